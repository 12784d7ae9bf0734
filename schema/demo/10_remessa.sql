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
DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento IN (1, 2, 3, 4);
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento IN (1, 2, 3, 4);
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento IN (1, 2, 3, 4);
-- The modality demo's batch on account 10.
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1299;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1299;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente IN (10, 11, 12, 13);
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente IN (10, 11, 12, 13);
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 100 AND 199;
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento IN (320, 321);
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento IN (320, 321);
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3201 AND 3299;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 3201 AND 3299;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente IN (320, 321);
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente IN (320, 321);
DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento BETWEEN 350 AND 354;
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento BETWEEN 350 AND 354;
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 350 AND 354;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3501 AND 3549;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 3501 AND 3549;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente BETWEEN 350 AND 354;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 350 AND 354;
DELETE FROM kepra_fin.banco WHERE codigo_banco IN (422, 745);
DELETE FROM kepra_fin.banco WHERE codigo_banco IN (1, 237, 341, 399);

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

INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero,
    bairro, cidade, uf, cep, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente) VALUES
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
    tipo_documento, comp_tipo_servico, codigo_banco_modalidade, tipo_conta, valor) VALUES
  (1001, '01', '01', '01', '01', 341, 'CC', 15000.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    codigo_banco_modalidade, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre,
    carteira, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador,
    tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador,
    razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido) VALUES
  (1002, '31', '01', 237, 2560.40, 2560.40, 9, '1', '1020', '1234090000000012345678900',
   '09', '00000001234', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05',
   'Distribuidora de Embalagens Sul Ltda',
   'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio,
    numero_referencia_tributo, valor_outras_entidades) VALUES
  (1003, '16', '01', 3210.55, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', NULL, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    valor, razao_social_favorecido, codigo_barra_boleto, data_vencimento_boleto, data_pagamento_boleto,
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

-- Bradesco CNAB 240 (bank 237, this generator's own export) and Banco do
-- Brasil CNAB 240, each on an account of its own (320 and 321) with its
-- parameters and a batch (320 and 321, paid 14/03/2025) holding one title of
-- every modality its generator writes: credits to accounts (A and B), PIX by
-- key and by QR code (Bradesco: A, B, J and J-52), boletos (J and J-52) with
-- their bar code rebuilt from the due date, an FGTS bill (O and W) and the
-- taxes without bar code (N). Their rows are deleted at the head of this
-- file, before the banks they refer to.
UPDATE kepra_fin.banco SET codigo_ispb = '60701190' WHERE codigo_banco = 341;
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj) VALUES
  (320, 1, 237, '2856', '4', '123456', '7x', '000987654', '000987654321', '12.345.678/0001-95'),
  (321, 1, 1, '3210', '7', '45679', '0', '000123457', '123456', '12.345.678/0001-95');
INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (320, '/tmp/', 0),
  (321, '/tmp/', 0);
INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (320, 1, 320, 320, '2025-03-14', 'E', 'A', 1),
  (321, 1, 321, 321, '2025-03-14', 'E', 'A', 0);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria) VALUES
  (3201, 1, 100, '4521-1', '2025-03-01', '2025-03-20', '2025-03-20', 1010.50, 0, 0, 0),
  (3202, 1, 100, '4522', '2025-03-01', '2025-03-20', '2025-03-20', 1021.00, 0, 0, 0),
  (3203, 1, 100, '4523', '2025-03-01', '2025-03-20', '2025-03-20', 1031.50, 0, 0, 0),
  (3204, 1, 100, '4524', '2025-03-01', '2025-03-20', '2025-03-20', 1042.00, 0, 0, 0),
  (3205, 1, 100, '4525', '2025-03-01', '2025-03-20', '2025-03-20', 1052.50, 0, 0, 0),
  (3206, 1, 100, '4526', '2025-03-01', '2025-03-20', '2025-03-20', 1063.00, 0, 0, 0),
  (3207, 1, 100, '4527', '2025-03-01', '2025-03-20', '2025-03-20', 1073.50, 0, 0, 0),
  (3208, 1, 100, '4528', '2025-03-01', '2025-03-20', '2025-03-20', 1084.00, 0, 0, 0),
  (3209, 1, 101, 'NF88124', '2025-03-01', '2025-03-20', '2025-03-20', 1094.50, 0, 0, 0),
  (3210, 1, 100, '4529', '2025-03-01', '2025-03-20', '2025-03-20', 1105.00, 0, 0, 0),
  (3211, 1, 102, 'FGTS-0225', '2025-03-01', '2025-03-20', '2025-03-20', 1115.50, 0, 0, 0),
  (3212, 1, 102, 'DARF-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1126.00, 0, 0, 0),
  (3213, 1, 102, 'GPS-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1136.50, 0, 0, 0),
  (3214, 1, 102, 'DAS-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1147.00, 0, 0, 0),
  (3215, 1, 102, 'NF-0325/4', '2025-03-01', '2025-03-20', '2025-03-20', 1157.50, 0, 0, 0),
  (3216, 1, 102, 'GARE22-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1168.00, 0, 0, 0),
  (3217, 1, 102, 'GARE23-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1178.50, 0, 0, 0),
  (3218, 1, 102, 'GARE24-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1189.00, 0, 0, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, tipo_documento, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3201, '01', '01', '01', 341, 'CC', 1010.50);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor)
  VALUES (3202, '02', '01', 341, 1021.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3203, '03', '10', 341, '12', 1031.50);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3204, '41', '10', 341, 'CC', 1042.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3205, '43', '10', 341, 'PP', 1052.50);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3206, '44', '10', 341, 'CC', 1063.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido, tipo_chave, chave_pix)
  VALUES (3207, '45', '01', 341, 'CC', 1073.50, 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'Açougue São João Ltda', 'J', '11.222.333/0001-81', '03', 'financeiro@acouguesaojoao.com.br');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido, tipo_chave, chave_pix, pix_qrcode)
  VALUES (3208, '47', '01', 341, 'CC', 1084.00, 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'Açougue São João Ltda', 'J', '11.222.333/0001-81', '04', 'pix@acouguesaojoao.com.br', '00020126580014BR.GOV.BCB.PIX01');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido)
  VALUES (3209, '30', '01', 237, 1094.50, 0.00, 9, '1', '1026', '1234090000000012345678900', '09', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05', 'Distribuidora de Embalagens Sul Ltda', 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido)
  VALUES (3210, '31', '01', 341, 1105.00, 0.00, 9, '1', '1026', '1090000012345678901234560', '09', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '11.222.333/0001-81', 'Açougue São João Ltda', 'Açougue São João Ltda', 'J', '11.222.333/0001-81');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, razao_social_favorecido, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, codigo_barra_boleto, data_vencimento_boleto, data_pagamento_boleto, pagamento_fgts, numero_lacre_conect_social, digito_lacre_conect_social, id_fgts)
  VALUES (3211, '11', '01', 1115.50, 'Caixa Econômica Federal', '0115', '1', '12.345.678/0001-95', '85810000001234500240123456789012345678901234', '2025-03-20', '2025-03-14', 1, '123456789', '01', '1234567890123456');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, numero_referencia_tributo, valor_outras_entidades)
  VALUES (3212, '16', '01', 1126.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', '1234567', 0.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades)
  VALUES (3213, '17', '01', 1136.50, 'Frigorífico Demonstração Ltda', '2100', '01', '12.345.678/0001-95', '032025', 120.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_receita_bruta_acumulada, valor_outras_entidades)
  VALUES (3214, '18', '01', 1147.00, 'Frigorífico Demonstração Ltda', '6106', '01', '12.345.678/0001-95', '20250228', 100000.00, 0.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual)
  VALUES (3215, '21', '01', 1157.50, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '12.345.678');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3216, '22', '01', 1168.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3217, '23', '01', 1178.50, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3218, '24', '01', 1189.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar) VALUES
  (32001, 320, 3201),
  (32002, 320, 3202),
  (32003, 320, 3203),
  (32004, 320, 3204),
  (32005, 320, 3205),
  (32006, 320, 3206),
  (32007, 320, 3207),
  (32008, 320, 3208),
  (32009, 320, 3209),
  (32010, 320, 3210),
  (32011, 320, 3211),
  (32012, 320, 3212),
  (32013, 320, 3213),
  (32014, 320, 3214),
  (32015, 320, 3215),
  (32016, 320, 3216),
  (32017, 320, 3217),
  (32018, 320, 3218);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria) VALUES
  (3251, 1, 100, '5521', '2025-03-01', '2025-03-20', '2025-03-20', 2007.25, 0, 0, 0),
  (3252, 1, 100, '5522', '2025-03-01', '2025-03-20', '2025-03-20', 2017.75, 0, 0, 0),
  (3253, 1, 100, '5523', '2025-03-01', '2025-03-20', '2025-03-20', 2028.25, 0, 0, 0),
  (3254, 1, 100, '5524', '2025-03-01', '2025-03-20', '2025-03-20', 2038.75, 0, 0, 0),
  (3255, 1, 100, '5525', '2025-03-01', '2025-03-20', '2025-03-20', 2049.25, 0, 0, 0),
  (3256, 1, 100, '5526', '2025-03-01', '2025-03-20', '2025-03-20', 2059.75, 0, 0, 0),
  (3257, 1, 101, 'NF88125', '2025-03-01', '2025-03-20', '2025-03-20', 2070.25, 0, 0, 0),
  (3258, 1, 100, '5527', '2025-03-01', '2025-03-20', '2025-03-20', 2080.75, 0, 0, 0),
  (3259, 1, 102, 'FGTS-0325', '2025-03-01', '2025-03-20', '2025-03-20', 2091.25, 0, 0, 0),
  (3260, 1, 102, 'DARF-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2101.75, 0, 0, 0),
  (3261, 1, 102, 'GPS-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2112.25, 0, 0, 0),
  (3262, 1, 102, 'DAS-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2122.75, 0, 0, 0),
  (3263, 1, 102, 'NF-0425/4', '2025-03-01', '2025-03-20', '2025-03-20', 2133.25, 0, 0, 0),
  (3264, 1, 102, 'GARE22-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2143.75, 0, 0, 0),
  (3265, 1, 102, 'GARE23-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2154.25, 0, 0, 0),
  (3266, 1, 102, 'GARE24-0425', '2025-03-01', '2025-03-20', '2025-03-20', 2164.75, 0, 0, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3251, '01', '01', 341, 'CC', 2007.25);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor)
  VALUES (3252, '02', '01', 341, 2017.75);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3253, '03', '01', 341, 'CC', 2028.25);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor)
  VALUES (3254, '04', '30', 341, 2038.75);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, tipo_conta, valor)
  VALUES (3255, '05', '01', 341, 'PP', 2049.25);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor)
  VALUES (3256, '10', '01', 341, 2059.75);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido)
  VALUES (3257, '30', '98', 237, 2070.25, 0.00, 9, '1', '1026', '1234090000000012345678900', '09', '00000001234', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05', 'Distribuidora de Embalagens Sul Ltda', 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, codigo_banco_modalidade, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido)
  VALUES (3258, '31', '98', 341, 2080.75, 0.00, 9, '1', '1026', '1090000012345678901234560', '09', '12345678', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '11.222.333/0001-81', 'Açougue São João Ltda', 'Açougue São João Ltda', 'J', '11.222.333/0001-81');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, razao_social_favorecido, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, codigo_barra_boleto, data_vencimento_boleto, data_pagamento_boleto, pagamento_fgts, numero_lacre_conect_social, digito_lacre_conect_social, id_fgts)
  VALUES (3259, '11', '01', 2091.25, 'Caixa Econômica Federal', '0115', '1', '12.345.678/0001-95', '85810000001234500240123456789012345678901234', '2025-03-20', '2025-03-14', 1, '123456789', '01', '1234567890123456');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, numero_referencia_tributo, valor_outras_entidades)
  VALUES (3260, '16', '01', 2101.75, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', '1234567', 0.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades)
  VALUES (3261, '17', '01', 2112.25, 'Frigorífico Demonstração Ltda', '2100', '01', '12.345.678/0001-95', '032025', 120.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_receita_bruta_acumulada, valor_outras_entidades)
  VALUES (3262, '18', '01', 2122.75, 'Frigorífico Demonstração Ltda', '6106', '01', '12.345.678/0001-95', '20250228', 100000.00, 0.00);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual)
  VALUES (3263, '21', '01', 2133.25, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '12.345.678');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3264, '22', '01', 2143.75, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3265, '23', '01', 2154.25, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, valor_outras_entidades, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao)
  VALUES (3266, '24', '01', 2164.75, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', 0.00, '254.123.456', '0001234567890', '0000000000012');
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar) VALUES
  (32101, 321, 3251),
  (32102, 321, 3252),
  (32103, 321, 3253),
  (32104, 321, 3254),
  (32105, 321, 3255),
  (32106, 321, 3256),
  (32107, 321, 3257),
  (32108, 321, 3258),
  (32109, 321, 3259),
  (32110, 321, 3260),
  (32111, 321, 3261),
  (32112, 321, 3262),
  (32113, 321, 3263),
  (32114, 321, 3264),
  (32115, 321, 3265),
  (32116, 321, 3266);

-- Itaú (341) and HSBC (399): a paying account of each with its remittance
-- parameters, and a batch of each with every form of record its generator
-- writes: batch 3 at Itaú (paid 17/03/2025) with credits to an Itaú account
-- and to another bank's, a PIX transfer and a PIX QR code, a bill by its
-- typeable line, the six taxes of segment N, a boleto and a transfer; batch
-- 4 at HSBC (paid 18/03/2025) with a credit to an HSBC account, a DOC, a
-- credit by card (07), a social-security payment (34), a boleto and a
-- transfer.
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor,
                             versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, remessa_pagamento_eletronico) VALUES
  (399, 'HSBC Bank Brasil S.A.', '399', 'CNAB 240', '020', '01600', 'ex_gera_pagamento_eletronico_hsbc');
UPDATE kepra_fin.banco SET codigo_ispb = CASE codigo_banco WHEN 1 THEN '00000000' WHEN 237 THEN '60746948'
                                                          WHEN 341 THEN '60701190' WHEN 399 THEN '01701201' END
 WHERE codigo_banco IN (1, 237, 341, 399);

INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj) VALUES
  (12, 1, 341, '1500', '0', '12345', '6', NULL, NULL, '12.345.678/0001-95'),
  (13, 1, 399, '0123', '4', '1234567', '89', '123456', NULL, '12.345.678/0001-95');
INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (12, '/tmp/', 0),
  (13, '/tmp/', 0);

INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero,
    bairro, cidade, uf, cep, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente,
    email, fone) VALUES
  (103, 'Transportes Oeste Ltda', 'J', '33.444.555/0001-81', 'Rua Nereu Ramos', '410', 'Centro', 'Concórdia',
   'SC', '89700-000', 1, '4321', '9', '998877', 'X', 'financeiro@transoeste.com.br', '(49) 3442-1100'),
  (104, 'Cooperativa Agrícola Vale Ltda', 'J', '44.555.666/0001-81', 'Av. Getúlio Vargas', '3000', 'Jardim América',
   'Chapecó', 'SC', '89803-000', 399, '0987', '1', '5544332', '10', 'contas@coopvale.com.br', '(49) 3321-7000');
UPDATE kepra_mat.fornecedor SET email = 'tributos@rfb.gov.br', fone = '(61) 3412-5000' WHERE codigo_fornecedor = 102;

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria) VALUES
  (1101, 1, 100, 'IT-0101', '2025-03-01', '2025-03-17', '2025-03-17', 1500.00, 0, 0, 0),
  (1102, 1, 103, 'IT-0103', '2025-03-01', '2025-03-17', '2025-03-17', 820.00, 0, 0, 0),
  (1103, 1, 101, 'IT-0145', '2025-03-01', '2025-03-17', '2025-03-17', 310.25, 0, 0, 0),
  (1104, 1, 101, 'IT-0147', '2025-03-01', '2025-03-17', '2025-03-17', 99.90, 0, 0, 0),
  (1105, 1, 102, 'IT-0113', '2025-03-01', '2025-03-17', '2025-03-17', 845.10, 0, 0, 0),
  (1106, 1, 102, 'IT-0116', '2025-03-01', '2025-03-20', '2025-03-20', 3210.55, 0, 0, 0),
  (1107, 1, 102, 'IT-0117', '2025-03-01', '2025-03-20', '2025-03-20', 1890.00, 0, 0, 0),
  (1108, 1, 102, 'IT-0118', '2025-03-01', '2025-03-20', '2025-03-20', 450.00, 0, 0, 0),
  (1109, 1, 102, 'IT-0122', '2025-03-01', '2025-03-20', '2025-03-20', 640.00, 0, 0, 0),
  (1110, 1, 102, 'IT-0125', '2025-03-01', '2025-03-31', '2025-03-31', 1234.56, 10.00, 0, 0),
  (1111, 1, 102, 'IT-0127', '2025-03-01', '2025-03-31', '2025-03-31', 110.38, 0, 0, 0),
  (1112, 1, 101, 'IT-0131', '2025-03-01', '2025-03-20', '2025-03-20', 2560.40, 0, 0, 0),
  (1201, 1, 104, 'HS-0101', '2025-03-01', '2025-03-18', '2025-03-18', 1750.00, 0, 0, 0),
  (1202, 1, 103, 'HS-0103', '2025-03-01', '2025-03-18', '2025-03-18', 430.00, 0, 0, 0),
  (1203, 1, 103, 'HS-0107', '2025-03-01', '2025-03-18', '2025-03-18', 275.00, 0, 0, 0),
  (1204, 1, 102, 'HS-0134', '2025-03-01', '2025-03-20', '2025-03-20', 1320.00, 0, 0, 0),
  (1205, 1, 101, 'HS-0131', '2025-03-01', '2025-03-22', '2025-03-22', 990.00, 0, 0, 0);

-- Credits, PIX and boletos (Itaú, then HSBC).
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    codigo_banco_modalidade, tipo_conta, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento,
    campo_livre, carteira, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador,
    tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, tipo_chave, chave_pix, pix_qrcode) VALUES
  (1101, '01', '01', 341, 'CC', 1500.00, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (1102, '03', '01', NULL, 'CC', 820.00, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (1103, '45', '01', 237, NULL, 310.25, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   '02', 'financeiro@embalagenssul.com.br', NULL),
  (1104, '47', '01', 237, NULL, 99.90, 0, 9, NULL, NULL, NULL, NULL, NULL, 'J', '12.345.678/0001-95',
   'Frigorífico Demonstração Ltda', NULL, NULL, NULL, '02', 'financeiro@embalagenssul.com.br',
   '00020126580014br.gov.bcb.pix0131financeiro@embalagenssul.com.br5204000053039865802BR'),
  (1112, '31', '01', 237, NULL, 2560.40, 2560.40, 9, '1', '1020', '1234090000000012345678900', '09',
   '00000001234', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05',
   'Distribuidora de Embalagens Sul Ltda', NULL, NULL, NULL),
  (1201, '01', '01', 399, 'CC', 1750.00, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (1202, '03', '01', NULL, 'CC', 430.00, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (1203, '07', '01', NULL, 'CC', 275.00, 0, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (1205, '31', '01', 399, NULL, 990.00, 990.00, 9, '1', '1030', '3991234567890123456789012', '01',
   '0000000000123', 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', NULL, NULL, NULL, NULL, NULL, NULL);
-- The favoured party of a modality row of another bank than 399, 341 and 1
-- is the row's own.
UPDATE kepra_fin.titulo_pagar_modalidade
   SET razao_social_favorecido = 'Distribuidora de Embalagens Sul Ltda', tipo_pessoa_favorecido = 'J',
       cnpj_cpf_favorecido = '22.333.444/0001-05'
 WHERE sequencial_titulo_pagar IN (1103, 1104, 1112);
-- A boleto of bank 399 names the favoured party's account at the bank.
UPDATE kepra_fin.titulo_pagar_modalidade
   SET codigo_agencia_fornecedor = '0987', conta_corrente_fornecedor = '5544332', digito_conta_fornecedor = '10'
 WHERE sequencial_titulo_pagar = 1205;
-- Modality 47's PIX QR code is 77 characters at most.
UPDATE kepra_fin.titulo_pagar_modalidade SET pix_qrcode = substr(pix_qrcode, 1, 77) WHERE sequencial_titulo_pagar = 1104;

-- A bill by its typeable line, and taxes (Itaú), social security (HSBC).
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    codigo_banco_modalidade, valor, linha_digitavel_boleto, nome_contribuinte, codigo_receita_tributo,
    tipo_contribuinte, id_contribuinte, exercicio, numero_referencia_tributo, valor_receita_bruta_acumulada,
    codigo_parametro_pag_inss, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao,
    renavam, unidade_federativa, codigo_municipio, placa, valor_honorario) VALUES
  (1105, '13', '01', NULL, 845.10, '836700000082451000820008012345678901234567890127', 'Celesc Distribuição S.A.',
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (1106, '16', '01', NULL, 3210.55, NULL, 'Frigorífico Demonstração Ltda', '0561', '2', '12.345.678/0001-95',
   '20250228', '0000000000000001', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (1107, '17', '01', NULL, 1890.00, NULL, 'Frigorífico Demonstração Ltda', NULL, '1', '12.345.678/0001-95',
   '032025', NULL, NULL, '2100', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (1108, '18', '01', NULL, 450.00, NULL, 'Frigorífico Demonstração Ltda', '6106', '2', '12.345.678/0001-95',
   '20250228', NULL, 10000.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (1109, '22', '01', NULL, 640.00, NULL, 'Frigorífico Demonstração Ltda', '0462', '2', '12.345.678/0001-95',
   '032025', NULL, NULL, NULL, '255.123.456', '1234567890123', '1', NULL, NULL, NULL, NULL, 12.50),
  (1110, '25', '01', NULL, 1224.56, NULL, 'Frigorífico Demonstração Ltda', NULL, '2', '12.345.678/0001-95',
   '2025', NULL, NULL, NULL, NULL, NULL, '1', '00123456789', 'SC', '4204202', 'ABC1D23', 0),
  (1111, '27', '01', NULL, 110.38, NULL, 'Frigorífico Demonstração Ltda', NULL, '2', '12.345.678/0001-95',
   '2025', NULL, NULL, NULL, NULL, NULL, '1', '00123456789', 'SC', '4204202', 'ABC1D23', 0),
  (1204, '34', '01', 399, 1320.00, NULL, 'Frigorífico Demonstração Ltda', NULL, NULL, NULL, NULL, NULL, NULL,
   '2100', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);

INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (3, 1, 12, 3, '2025-03-17', 'E', 'A', 1),
  (4, 1, 13, 4, '2025-03-18', 'E', 'A', 0);
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar)
  SELECT 1500 + (t - 1100), 3, t FROM generate_series(1101, 1112) t
  UNION ALL
  SELECT 1600 + (t - 1200), 4, t FROM generate_series(1201, 1205) t;
INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento,
    sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor) VALUES
  (1520, 3, 11, '01', '01', 'TED', 2000.00),
  (1620, 4, 12, '03', '01', 'DOC', 300.00);

-- Real CNAB 240 (bank 356) and Santander CNAB 240 (bank 33): a paying
-- account of each (340 and 341) with its remittance parameters, and a batch
-- of each (340 and 341, paid 14/03/2025) holding one title of every modality
-- its generator writes. Real: credits to an account (01, and 20 with an
-- abatement and a discount), a boleto with its bar code rebuilt from the due
-- date (30), an FGTS bill (O and W) and the taxes of segment N (16-18,
-- 22-27; 19 has no record here). Santander: a credit (A and B), an OCT
-- transfer (I), a boleto by its stored bar code (J and J-52), a bill by bar
-- code (O) and the taxes of segment N with their segment B (16-18, 22-24,
-- 26). This section deletes its own rows before writing them.
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento BETWEEN 340 AND 349;
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 340 AND 349;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3401 AND 3499;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 3401 AND 3499;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente BETWEEN 340 AND 349;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 340 AND 349;
DELETE FROM kepra_fin.banco WHERE codigo_banco IN (33, 356);
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor,
                             versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, remessa_pagamento_eletronico) VALUES
  (33, 'Banco Santander (Brasil) S.A.', 33, 'CNAB 240', '060', '00000', 'ex_gera_pagamento_eletronico_santander'),
  (356, 'Banco ABN AMRO Real S.A.', 356, 'CNAB 240', '040', '00000', 'ex_gera_pagamento_eletronico_real');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj) VALUES
  (340, 1, 356, '0732', '5', '1234567', '89', NULL, NULL, '12.345.678/0001-95'),
  (341, 1, 33, '04571', NULL, '13000456', NULL, NULL, NULL, '12.345.678/0001-95');
INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (340, '/tmp/', 0),
  (341, '/tmp/', 0);
INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (340, 1, 340, 340, '2025-03-14', 'E', 'A', 0),
  (341, 1, 341, 341, '2025-03-14', 'E', 'A', 0);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, desconto, data_desconto1,
    multa, mora_diaria) VALUES
  (3401, 1, 100, '3401', '2025-03-01', '2025-03-20', '2025-03-20', 1010.50, 0, 0, NULL, 0, 0),
  (3402, 1, 100, '3402', '2025-03-01', '2025-03-20', '2025-03-20', 1020.00, 10.00, 5.00, '2025-03-14', 0, 0),
  (3403, 1, 101, 'NF3403', '2025-03-01', '2025-03-20', '2025-03-20', 1030.00, 0, 0, NULL, 0, 0),
  (3404, 1, 102, 'FGTS-3404', '2025-03-01', '2025-03-20', '2025-03-20', 1040.00, 0, 0, NULL, 0, 0),
  (3405, 1, 102, 'DARF-3405', '2025-03-01', '2025-03-20', '2025-03-20', 1050.00, 0, 0, NULL, 0, 0),
  (3406, 1, 102, 'GPS-3406', '2025-03-01', '2025-03-20', '2025-03-20', 1060.00, 0, 0, NULL, 0, 0),
  (3407, 1, 102, 'DAS-3407', '2025-03-01', '2025-03-20', '2025-03-20', 1070.00, 0, 0, NULL, 0, 0),
  (3408, 1, 102, 'GARE22-3408', '2025-03-01', '2025-03-20', '2025-03-20', 1080.00, 0, 0, NULL, 0, 0),
  (3409, 1, 102, 'GARE23-3409', '2025-03-01', '2025-03-20', '2025-03-20', 1090.00, 0, 0, NULL, 0, 0),
  (3410, 1, 102, 'GARE24-3410', '2025-03-01', '2025-03-20', '2025-03-20', 1100.00, 0, 0, NULL, 0, 0),
  (3411, 1, 102, 'IPVA-3411', '2025-03-01', '2025-03-20', '2025-03-20', 1110.00, 0, 0, NULL, 0, 0),
  (3412, 1, 102, 'DPVAT-3412', '2025-03-01', '2025-03-20', '2025-03-20', 1120.00, 0, 0, NULL, 0, 0),
  (3413, 1, 102, 'LIC-3413', '2025-03-01', '2025-03-20', '2025-03-20', 1130.00, 0, 0, NULL, 0, 0),
  (3451, 1, 100, '3451', '2025-03-01', '2025-03-20', '2025-03-20', 2010.50, 0, 0, NULL, 0, 0),
  (3452, 1, 100, '3452', '2025-03-01', '2025-03-20', '2025-03-20', 2020.00, 0, 0, NULL, 0, 0),
  (3453, 1, 100, '3453', '2025-03-01', '2025-03-20', '2025-03-20', 1105.00, 0, 0, NULL, 0, 0),
  (3454, 1, 102, 'CONTA-3454', '2025-03-01', '2025-03-20', '2025-03-20', 2040.00, 0, 0, NULL, 0, 0),
  (3455, 1, 102, 'DARF-3455', '2025-03-01', '2025-03-20', '2025-03-20', 2050.00, 0, 0, NULL, 0, 0),
  (3456, 1, 102, 'GPS-3456', '2025-03-01', '2025-03-20', '2025-03-20', 2060.00, 0, 0, NULL, 0, 0),
  (3457, 1, 102, 'DAS-3457', '2025-03-01', '2025-03-20', '2025-03-20', 2070.00, 0, 0, NULL, 0, 0),
  (3458, 1, 102, 'GARE22-3458', '2025-03-01', '2025-03-20', '2025-03-20', 2080.00, 0, 0, NULL, 0, 0),
  (3459, 1, 102, 'GARE23-3459', '2025-03-01', '2025-03-20', '2025-03-20', 2090.00, 0, 0, NULL, 0, 0),
  (3460, 1, 102, 'GARE24-3460', '2025-03-01', '2025-03-20', '2025-03-20', 2100.00, 0, 0, NULL, 0, 0),
  (3461, 1, 102, 'DPVAT-3461', '2025-03-01', '2025-03-20', '2025-03-20', 2110.00, 0, 0, NULL, 0, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, tipo_documento, codigo_banco_modalidade, tipo_conta, valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira, nosso_numero, codigo_barra_boleto, observacao_pagfor, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador, tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido) VALUES
  (3401, '01', '01', '01', 341, 'CC', 1010.50, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3402, '20', '01', '01', 341, 'CC', 1020.00, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3403, '30', '01', NULL, 237, NULL, 1030.00, 0.00, 9, '1', '1026', '1234090000000012345678900', '09', '00012345', NULL, NULL, 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '22.333.444/0001-05', 'Distribuidora de Embalagens Sul Ltda', 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3451, '01', '01', '01', 341, 'CC', 2010.50, 0, NULL, NULL, NULL, NULL, NULL, '000000000000345100', NULL, 'Pagamento de março', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3452, '35', '01', '01', 341, 'CC', 2020.00, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3453, '30', '01', NULL, 33, NULL, 1105.00, 1105.00, 9, NULL, NULL, NULL, NULL, NULL, '03391100000001105009123456700000012345670101', NULL, 'J', '12.345.678/0001-95', 'Frigorífico Demonstração Ltda', 'J', '11.222.333/0001-81', 'Açougue São João Ltda', 'Açougue São João Ltda', 'J', '11.222.333/0001-81');
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, razao_social_favorecido, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, codigo_barra_boleto, pagamento_fgts, numero_lacre_conect_social, digito_lacre_conect_social, id_fgts) VALUES
  (3404, '11', '01', 1040.00, 'Caixa Econômica Federal', NULL, '0115', '1', '12.345.678/0001-95', '85810000001040000240123456789012345678901234', 1, '123456789', '01', '1234567890123456'),
  (3454, '11', '01', 2040.00, 'Companhia de Energia', 'Frigorífico Demonstração Ltda', NULL, NULL, NULL, '83640000002040000240123456789012345678901234', 0, NULL, NULL, NULL);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc, valor, nome_contribuinte, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, exercicio, numero_referencia_tributo, valor_receita_bruta_acumulada, inscricao_estadual, codigo_divida_ativa, numero_parcela_notificacao, renavam, unidade_federativa, codigo_municipio, placa, novo_renavam) VALUES
  (3405, '16', '01', 1050.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', '1234567', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3406, '17', '01', 1060.00, 'Frigorífico Demonstração Ltda', '2100', '01', '12.345.678/0001-95', '032025', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3407, '18', '01', 1070.00, 'Frigorífico Demonstração Ltda', '6106', '01', '12.345.678/0001-95', '20250228', NULL, 100000.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3408, '22', '01', 1080.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3409, '23', '01', 1090.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3410, '24', '01', 1100.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3411, '25', '01', 1110.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '2025', NULL, NULL, NULL, NULL, '1', '123456789', 'SC', '4204202', 'MLK1234', '00123456789'),
  (3412, '26', '01', 1120.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '2025', NULL, NULL, NULL, NULL, '1', '123456789', 'SC', '4204202', 'MLK1234', '00123456789'),
  (3413, '27', '01', 1130.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '2025', NULL, NULL, NULL, NULL, '1', '123456789', 'SC', '4204202', 'MLK1234', '00123456789'),
  (3455, '16', '01', 2050.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '20250228', '1234567', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3456, '17', '01', 2060.00, 'Frigorífico Demonstração Ltda', '2100', '01', '12.345.678/0001-95', '032025', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3457, '18', '01', 2070.00, 'Frigorífico Demonstração Ltda', '6106', '01', '12.345.678/0001-95', '20250228', NULL, 100000.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3458, '22', '01', 2080.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3459, '23', '01', 2090.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3460, '24', '01', 2100.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '032025', NULL, NULL, '254.123.456', '0001234567890', '0000000000012', NULL, NULL, NULL, NULL, NULL),
  (3461, '26', '01', 2110.00, 'Frigorífico Demonstração Ltda', '0561', '01', '12.345.678/0001-95', '2025', NULL, NULL, NULL, NULL, '1', '123456789', 'SC', '4204202', 'MLK1234', '00123456789');
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar) VALUES
  (34001, 340, 3401), (34002, 340, 3402), (34003, 340, 3403), (34004, 340, 3404), (34005, 340, 3405),
  (34006, 340, 3406), (34007, 340, 3407), (34008, 340, 3408), (34009, 340, 3409), (34010, 340, 3410),
  (34011, 340, 3411), (34012, 340, 3412), (34013, 340, 3413),
  (34051, 341, 3451), (34052, 341, 3452), (34053, 341, 3453), (34054, 341, 3454), (34055, 341, 3455),
  (34056, 341, 3456), (34057, 341, 3457), (34058, 341, 3458), (34059, 341, 3459), (34060, 341, 3460),
  (34061, 341, 3461);
-- Bradesco PagFor (bank 237; `remessa bradesco --demo` names its layout
-- "CNAB 500"), Safra 400 (bank 422, "CNAB 400") and Citibank PAY/TRL (bank
-- 745), each on an account of its own (350, 351, 352) with its parameters
-- and a batch (350, 351, 352, paid 14/03/2025) of every modality its
-- generator writes: PagFor credits to accounts (01, 05), a DOC (02), TED and
-- the like (03, 07, 08), a boleto of another bank (30), a Bradesco boleto
-- (31) and a transfer; Safra's account transfers (CC, DOC, TED), a cheque
-- (CHQ), boletos with and without document value (COB, CAB) and a
-- transfer; Citibank's payees at another bank and at Citibank and a
-- cashier's cheque (073) with its branch. Their rows are deleted at the
-- head of this file, before the banks they refer to.
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor, codigo_ispb,
                             versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, remessa_pagamento_eletronico) VALUES
  (422, 'Banco Safra S.A.', '422', 'CNAB 400', '58160789', NULL, NULL, 'ex_gera_pagamento_eletronico_safra'),
  (745, 'Banco Citibank S.A.', '745', 'PAY/TRL', '33479023', NULL, NULL, 'ex_gera_pagamento_eletronico_citibank');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj,
    conta_complementar) VALUES
  (350, 1, 237, '2857', '2', '334455', '6', '01234567', NULL, '12.345.678/0001-95', '0004455'),
  (351, 1, 422, '0123', '1', '987654', '3', '07654321', NULL, '12.345.678/0001-95', NULL),
  (352, 1, 745, '0001', '0', '9876543', '2', NULL, NULL, '12.345.678/0001-95', NULL);
INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (350, '/tmp/', 0),
  (351, '/tmp/', 0),
  (352, '/tmp/', 0);
INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (350, 1, 350, 350, '2025-03-14', 'E', 'A', 0),
  (351, 1, 351, 351, '2025-03-14', 'E', 'A', 0),
  (352, 1, 352, 352, '2025-03-14', 'E', 'A', 0);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria) VALUES
  (3501, 1, 100, '3501-1', '2025-03-01', '2025-03-20', '2025-03-20', 1501.00, 0, 0, 0),
  (3502, 1, 100, '3502', '2025-03-01', '2025-03-20', '2025-03-20', 1502.00, 0, 0, 0),
  (3503, 1, 100, '3503', '2025-03-01', '2025-03-20', '2025-03-20', 1503.00, 0, 0, 0),
  (3504, 1, 100, '3504', '2025-03-01', '2025-03-20', '2025-03-20', 1504.00, 0, 0, 0),
  (3505, 1, 100, '3505', '2025-03-01', '2025-03-20', '2025-03-20', 1505.00, 0, 0, 0),
  (3506, 1, 100, '3506', '2025-03-01', '2025-03-20', '2025-03-20', 1506.00, 0, 0, 0),
  (3507, 1, 101, 'NF3507', '2025-03-01', '2025-03-20', '2025-03-20', 1507.00, 0, 0, 0),
  (3508, 1, 101, 'NF3508', '2025-03-01', '2025-03-20', '2025-03-20', 1508.00, 0, 0, 0),
  (3511, 1, 100, '12-3/45678901', '2025-03-01', '2025-03-20', '2025-03-20', 1511.00, 0, 0, 0),
  (3512, 1, 100, '3512', '2025-03-01', '2025-03-20', '2025-03-20', 1512.00, 0, 0, 0),
  (3513, 1, 100, '3513', '2025-03-01', '2025-03-20', '2025-03-20', 1513.00, 0, 0, 0),
  (3514, 1, 100, '3514', '2025-03-01', '2025-03-20', '2025-03-20', 1514.00, 0, 0, 0),
  (3515, 1, 101, 'NF3515', '2025-03-01', '2025-03-20', '2025-03-20', 1515.00, 0, 0, 0),
  (3516, 1, 101, 'NF3516', '2025-03-01', '2025-03-20', '2025-03-20', 1516.00, 0, 0, 0),
  (3521, 1, 100, '3521', '2025-03-01', '2025-03-20', '2025-03-20', 1521.00, 0, 0, 0),
  (3522, 1, 100, '3522', '2025-03-01', '2025-03-20', '2025-03-20', 1522.00, 0, 0, 0),
  (3523, 1, 100, '3523', '2025-03-01', '2025-03-20', '2025-03-20', 1523.00, 0, 0, 0);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    tipo_documento, codigo_banco_modalidade, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor, tipo_conta,
    valor, valor_documento, codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, carteira,
    nosso_numero, instrucao, codigo_rastreamento, moeda, reconhecimento_divida, codigo_motivo_alegacao,
    codigo_barra_boleto, indicativo_forma_pagamento, codigo_filial, linha_digitavel_boleto,
    razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido) VALUES
  (3501, '01', '01', '01', 341, NULL, NULL, NULL, NULL, 'CC', 1501.00, 1501.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3502, '02', '01', '04', 341, NULL, NULL, NULL, NULL, 'CC', 1502.00, 1502.00, 9, NULL, NULL, NULL, NULL,
   NULL, 'Depositar até às 16h', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3503, '03', '01', '04', 341, NULL, NULL, NULL, NULL, 'CC', 1503.00, 1503.00, 9, NULL, NULL, 'C', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3504, '05', '01', '04', 341, NULL, NULL, NULL, NULL, 'PP', 1504.00, 1504.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3505, '07', '01', '04', 341, NULL, NULL, NULL, NULL, 'CC', 1505.00, 1505.00, 9, NULL, NULL, 'C', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3506, '08', '01', '04', 341, NULL, NULL, NULL, NULL, 'CC', 1506.00, 1506.00, 9, NULL, NULL, 'C', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3507, '30', NULL, '04', 341, NULL, NULL, NULL, NULL, NULL, 1507.00, 1507.00, 9, '4', '1020',
   '1234567890123456789012345', NULL, NULL, NULL, 'RASTRO3507', '9', 'S', '0012', NULL, NULL, NULL, NULL, NULL,
   NULL, NULL),
  (3508, '31', NULL, '04', 237, '2856', '4', '777', '1', NULL, 1508.00, 1508.00, 9, '1', '1020',
   '1234090000000012345678900', '09', '00000003508', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL),
  (3511, 'CC', NULL, 'NF', 341, NULL, NULL, NULL, NULL, 'CC', 1511.00, 1511.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, '01', NULL, NULL, NULL, NULL, NULL),
  (3512, 'DOC', NULL, 'NF', 341, NULL, NULL, NULL, NULL, 'CC', 1512.00, 1512.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, '02', NULL, NULL, NULL, NULL, NULL),
  (3513, 'TED', NULL, 'NF', 341, NULL, NULL, NULL, NULL, 'CC', 1513.00, 1513.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, '03', NULL, NULL, NULL, NULL, NULL),
  (3514, 'CHQ', NULL, 'NF', NULL, NULL, NULL, NULL, NULL, NULL, 1514.00, 1514.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, '04', NULL, NULL, NULL, NULL, NULL),
  (3515, 'COB', NULL, 'DP', 237, NULL, NULL, NULL, NULL, NULL, 1515.00, 1515.00, 9, NULL, NULL, NULL, NULL,
   '12345678901234567890', NULL, NULL, NULL, NULL, NULL, '23793102000001515001234090000000012345678900', '05', NULL,
   NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3516, 'CAB', NULL, 'DP', 237, NULL, NULL, NULL, NULL, NULL, 1516.00, 0, 9, NULL, NULL, NULL, NULL,
   '12345678901234567890', NULL, NULL, NULL, NULL, NULL, '23791102000001516001234090000000012345678900', '05', NULL,
   NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3521, '01', NULL, '01', 341, NULL, NULL, NULL, NULL, 'CC', 1521.00, 1521.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3522, '01', NULL, '01', 745, '0001', '0', '12345', '6', 'CC', 1522.00, 1522.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Açougue São João Ltda', 'J', '11.222.333/0001-81'),
  (3523, '073', NULL, '01', 745, NULL, NULL, NULL, NULL, NULL, 1523.00, 1523.00, 9, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '012', '74590001234567890123456789012345678901234567890',
   'Açougue São João Ltda', 'J', '11.222.333/0001-81');
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar)
  SELECT 35000 + (t - 3500), 350, t FROM generate_series(3501, 3508) t;
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar)
  SELECT 35100 + (t - 3510), 351, t FROM generate_series(3511, 3516) t;
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar)
  SELECT 35200 + (t - 3520), 352, t FROM generate_series(3521, 3523) t;
INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento,
    sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor) VALUES
  (35009, 350, 351, '01', '01', 'TED', 509.00),
  (35119, 351, 352, 'CC', NULL, 'TED', 519.00);
-- Unibanco 320 columns (bank 409): account 355 with its parameters, and
-- batch 355 (paid 14/03/2025) holding one title of each of the nine
-- modalities the layout writes (credit to an account, DOC or TED, order of
-- credit, credit without account, the three tax records, Unibanco's own
-- boleto and another bank's boleto by its bar code) and a transfer of
-- modality 03 to the company's other Unibanco account (356; the section's
-- accounts are at bank 409 only, so that reloading the file, which deletes
-- the other banks first, meets no account of theirs). Bank 409 clears by TED
-- ("7"), as its modalities 02 to 04 ask of the favoured bank.
DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento BETWEEN 355 AND 359;
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento BETWEEN 355 AND 359;
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 355 AND 359;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3551 AND 3599;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 3551 AND 3599;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente BETWEEN 355 AND 359;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 355 AND 359;
DELETE FROM kepra_fin.banco WHERE codigo_banco = 409;
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor, remessa_pagamento_eletronico) VALUES
  (409, 'Unibanco - União de Bancos Brasileiros S.A.', '7', 'CNAB 320', 'ex_gera_pagamento_eletronico_unibanco');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
    digito_agencia, numero_conta, digito_conta, identificacao_empresa, codigo_convenio_pagamento, cnpj) VALUES
  (355, 1, 409, '0123', '4', '456789', '3', NULL, NULL, '12.345.678/0001-95'),
  (356, 1, 409, '0456', '1', '654321', '0', NULL, NULL, '12.345.678/0001-95');
INSERT INTO kepra_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, diretorio_arquivo_remessa,
    sequencial_paga_eletronico) VALUES
  (355, '/tmp/', 0);
INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (355, 1, 355, 355, '2025-03-14', 'E', 'A', 0);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
    data_emissao, data_vencimento, data_vencimento_original, valor_titulo, abatimento, multa, mora_diaria,
    numero_titulo_banco) VALUES
  (3551, 1, 100, '4601', '2025-03-01', '2025-03-20', '2025-03-20', 1500.00, 0, 0, 0, NULL),
  (3552, 1, 101, 'NF88201', '2025-03-01', '2025-03-20', '2025-03-20', 820.00, 0, 0, 0, NULL),
  (3553, 1, 101, 'NF88202', '2025-03-01', '2025-03-20', '2025-03-20', 640.00, 0, 0, 0, 'OC-4471'),
  (3554, 1, 101, 'NF88203', '2025-03-01', '2025-03-20', '2025-03-20', 310.00, 0, 0, 0, NULL),
  (3555, 1, 102, 'DARFS-0325', '2025-03-01', '2025-03-20', '2025-03-20', 450.00, 0, 0, 0, NULL),
  (3556, 1, 102, 'DARF-0325', '2025-03-01', '2025-03-20', '2025-03-20', 3210.55, 0, 0, 0, NULL),
  (3557, 1, 102, 'GPS-0325', '2025-03-01', '2025-03-20', '2025-03-20', 1136.50, 0, 0, 0, NULL),
  (3558, 1, 101, 'NF88204', '2025-03-01', '2025-03-20', '2025-03-20', 990.00, 0, 0, 0, NULL),
  (3559, 1, 101, 'NF88205', '2025-03-01', '2025-03-20', '2025-03-20', 1234.56, 0, 0, 0, NULL);
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, descricao_modalidade,
    finalidade_doc, tipo_documento, codigo_banco_modalidade, codigo_agencia_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor,
    valor, valor_documento, nosso_numero, campo_livre, digito_codigo_barra, fator_vencimento,
    nome_contribuinte, tipo_contribuinte, id_contribuinte, codigo_receita_tributo, exercicio,
    numero_referencia_tributo, valor_receita_bruta_acumulada, razao_social_favorecido, tipo_pessoa_favorecido,
    cnpj_cpf_favorecido) VALUES
  (3551, '01', 'Crédito em conta corrente', '1', '01', 237, '1234', '56789', '12', 1500.00, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Cooperativa Agrícola Vale Ltda', 'J', '44.555.666/0001-81'),
  (3552, '02', 'DOC/TED', '2', '01', 409, '0987', '5544332', '1', 820.00, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3553, '03', 'Ordem de crédito', NULL, '01', 409, '0987', '5544332', '1', 640.00, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3554, '04', 'Crédito sem conta', '1', '01', 409, '0987', NULL, NULL, 310.00, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3555, '05', 'DARF Simples', '1', '01', NULL, NULL, NULL, NULL, 450.00, NULL, NULL, NULL, NULL, NULL,
   'Frigorífico Demonstração Ltda', '2', '12.345.678/0001-95', '6106', '20250228', NULL, 10000.00, NULL, NULL, NULL),
  (3556, '06', 'DARF', '1', '01', NULL, NULL, NULL, NULL, 3210.55, NULL, NULL, NULL, NULL, NULL,
   'Frigorífico Demonstração Ltda', '1', '12.345.678/0001-95', '0561', '20250228', '12345678901234567', NULL, NULL, NULL, NULL),
  (3557, '07', 'GPS', '1', '01', NULL, NULL, NULL, NULL, 1136.50, NULL, NULL, NULL, NULL, NULL,
   'Frigorífico Demonstração Ltda', '1', '12.345.678/0001-95', '2100', '032025', NULL, NULL, NULL, NULL, NULL),
  (3558, '30', 'Boleto Unibanco', '1', '01', 409, NULL, NULL, NULL, 990.00, 990.00, '12345678901',
   '1234567890123456789012345', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05'),
  (3559, '31', 'Boleto de outros bancos', '1', '01', 237, '2856', '123456', NULL, 1234.56, 1234.56, '00012345',
   '0900012345678901234567890', '5', '1005', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Distribuidora de Embalagens Sul Ltda', 'J', '22.333.444/0001-05');
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, sequencial_titulo_pagar)
  SELECT 35500 + (t - 3550), 355, t FROM generate_series(3551, 3559) t;
INSERT INTO kepra_fin.item_pagamento_transferencia (sequencial_item_pagamento, sequencial_pagamento,
    sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor) VALUES
  (35510, 355, 356, '03', '1', 'TED', 2000.00);

-- The demo's payees hold their accounts at the bank whose layout pays them.
UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = codigo_banco_modalidade
 WHERE codigo_banco_fornecedor IS NULL
   AND (sequencial_titulo_pagar BETWEEN 1001 AND 1299 OR sequencial_titulo_pagar BETWEEN 3201 AND 3299
        OR sequencial_titulo_pagar BETWEEN 3401 AND 3599);
