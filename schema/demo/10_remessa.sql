-- Demo data of the electronic-payment remittance: one company with its bank
-- account at Banco do Brasil and the account's remittance parameters, three
-- suppliers, and payment batch 1 (paid 14/03/2025) with a credit to a
-- supplier's account (segments A and B), a boleto (J and J-52), a federal tax
-- (N), a utility bill by bar code (O) and a transfer to the company's other
-- account. Loading it again replaces it, and so it is loaded only into a
-- database marked as a demo database (kepra-host db init marks the databases
-- it makes): in any other it would delete real rows.
DO $$
DECLARE
  marcado bigint := 0;
BEGIN
  IF to_regclass('kepra.banco_demonstracao') IS NOT NULL THEN
    EXECUTE 'SELECT count(*) FROM kepra.banco_demonstracao' INTO marcado;
  END IF;
  IF marcado = 0 THEN
    RAISE EXCEPTION 'O banco % não está marcado como banco de demonstração: os dados de demonstração não foram gravados!',
      current_database();
  END IF;
END
$$;
DELETE FROM kepra_fin.log_remessa_pagfor;
DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento IN (1, 2);
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento IN (1, 2);
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento IN (1, 2);
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1099;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1099;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente IN (10, 11);
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente IN (10, 11);
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 100 AND 199;
DELETE FROM kepra_fin.banco WHERE codigo_banco IN (1, 237, 341);

INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, ramo_atividade) VALUES
  (1, 'Frigorífico Demonstração Ltda', 'Abate de bovinos') ON CONFLICT (codigo_empresa) DO NOTHING;
UPDATE kepra_fis.empresa
   SET cnpj = '12.345.678/0001-95', tipo_pessoa = 'J', endereco = 'Rodovia SC 283', numero = 'km 5',
       bairro = 'Distrito Industrial', cidade = 'Chapecó', uf = 'SC', cep = '89801-970'
 WHERE codigo_empresa = 1;

INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor,
                             versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, remessa_pagamento_eletronico) VALUES
  (1, 'Banco do Brasil S.A.', 1, 'CNAB 240', '089', '01600', 'ex_gera_pagamento_eletronico_cnab240'),
  (237, 'Banco Bradesco S.A.', 237, 'CNAB 240', '089', '01600', 'ex_gera_pagamento_eletronico_bradescocnab240'),
  (341, 'Itaú Unibanco S.A.', 341, 'CNAB 240', '089', '01600', 'ex_gera_pagamento_eletronico_itau');

INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj) VALUES
  (10, 1, 1, '3210', '7', '45678', '9', '000123456', '000123456', '12.345.678/0001-95'),
  (11, 1, 341, '0457', '1', '22334', '5', NULL, NULL, '12.345.678/0001-95');

INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (10, '/tmp/', 0);

INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, numero,
    bairro, cidade, uf, cep, codigo_banco, codigo_agencia, digito_agencia, conta_corrente, digito_conta_corrente) VALUES
  (100, 'Açougue São João Ltda', 'J', '11.222.333/0001-81', 'Rua Getúlio Vargas', '1200', 'Centro', 'Xanxerê',
   'SC', '89820-000', 341, '1234', '0', '56789', '12'),
  (101, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05', 'Av. Fernando Machado', '88', 'Passo dos Fortes',
   'Chapecó', 'SC', '89805-203', 237, NULL, NULL, NULL, NULL),
  (102, 'Receita Federal do Brasil', 'J', '00.394.460/0058-87', 'Esplanada dos Ministérios', 'Bloco P', 'Zona Cívico-Administrativa',
   'Brasília', 'DF', '70048-900', NULL, NULL, NULL, NULL, NULL);

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria) VALUES
  (1001, 1, 100, '4521/1', '2025-02-12', '2025-03-14', '2025-03-14', 15000.00, 0, 0, 0),
  (1002, 1, 101, 'NF88123', '2025-02-20', '2025-03-14', '2025-03-14', 2560.40, 0, 0, 0),
  (1003, 1, 102, 'DARF-0225', '2025-03-01', '2025-03-20', '2025-03-20', 3210.55, 0, 0, 0),
  (1004, 1, 102, 'CELESC-03', '2025-03-01', '2025-03-17', '2025-03-17', 845.10, 0, 0, 0);

INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    tipo_documento, comp_tipo_servico, codigo_banco, tipo_conta, valor_pagamento) VALUES
  (1001, '01', '01', '01', '01', 341, 'CC', 15000.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    codigo_banco, valor_pagamento, valor_documento, codigo_moeda, digito_codigo_barra, fator_vencimento, campo_livre,
    carteira, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador,
    tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador,
    razao_social_favorecido, tipo_pessoa_favorecido, cnpj_favorecido) VALUES
  (1002, '31', '01', 237, 2560.40, 2560.40, 9, '1', '1020', '1234090000000012345678900',
   '09', '00000001234', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05',
   'Distribuidora de Embalagens Sul Ltda',
   'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    valor_pagamento, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio,
    numero_referencia_tributo, valor_outras_entidades) VALUES
  (1003, '16', '01', 3210.55, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', NULL, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    valor_pagamento, razao_social_favorecido, codigo_barra_boleto, data_vencimento_boleto, data_pagamento_boleto,
    nosso_numero, pagamento_fgts) VALUES
  (1004, '11', '01', 845.10, 'Celesc Distribuição S.A.', '83670000008451000820000123456789012345678901',
   '2025-03-17', '2025-03-14', NULL, 0);

INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (1, 1, 10, 1, '2025-03-14', 'E', 'A', 0);
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar) VALUES
  (501, 1, 1001), (502, 1, 1002), (503, 1, 1003), (504, 1, 1004);
INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento,
    sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor) VALUES
  (505, 1, 11, '01', '01', 'TED', 5000.00);
