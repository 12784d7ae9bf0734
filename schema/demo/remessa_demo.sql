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
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1299;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1299;
DELETE FROM kepra_fin.parametro_pagamento_eletronico WHERE sequencial_conta_corrente IN (10, 11, 12, 13);
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente IN (10, 11, 12, 13);
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 100 AND 199;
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

INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, numero,
    bairro, cidade, uf, cep, codigo_banco, codigo_agencia, digito_agencia, conta_corrente, digito_conta_corrente,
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
    codigo_banco, tipo_conta, valor_pagamento, valor_documento, codigo_moeda, digito_codigo_barra, fator_vencimento,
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
       cnpj_favorecido = '22.333.444/0001-05'
 WHERE sequencial_titulo_pagar IN (1103, 1104, 1112);
-- A boleto of bank 399 names the favoured party's account at the bank.
UPDATE kepra_fin.titulo_pagar_modalidade
   SET codigo_agencia = '0987', conta_corrente = '5544332', digito_conta_corrente = '10'
 WHERE sequencial_titulo_pagar = 1205;
-- Modality 47's PIX QR code is 77 characters at most.
UPDATE kepra_fin.titulo_pagar_modalidade SET pix_qrcode = substr(pix_qrcode, 1, 77) WHERE sequencial_titulo_pagar = 1104;

-- A bill by its typeable line, and taxes (Itaú), social security (HSBC).
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, finalidade_doc,
    codigo_banco, valor_pagamento, linha_digitavel_boleto, nome_contribuinte, codigo_receita_tributo,
    tipo_contribuinte, id_contribuinte, exercicio, numero_referencia_tributo, valor_receita_bruta_acumulada,
    codigo_parametro_pag_inss, inscricao_estadual_tributo, codigo_divida_ativa, numero_parcela_notificacao,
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
