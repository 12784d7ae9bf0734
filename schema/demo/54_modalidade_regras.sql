-- Demo data of the modality window's rules: a supplier with a PIX e-mail key
-- (for a new Banrisul "45" row), the demo station's reader row (its port is a
-- setting the user changes; kepra-host leitor-codbar takes --porta), and the
-- paying banks' lookup lists of Banrisul, Safra, Sofisa and SICOOB.
-- Loads after the payable-title demo and can load again: it removes its own
-- supplier (keys 5401 to 5499) and the four banks' lists first; the station
-- row is kept when present, as the cheque reader shares it.
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 5401 AND 5499;
INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc,
    situacao, bloqueado, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente,
    tipo_chave, chave_pix)
  VALUES
  (5401, 'Distribuidora Pampa Ltda', 'PAMPA', 'J', '44.555.666/0001-20', 'A', 0, 41, '0100', '1', '0123456', '7',
   '02', 'FINANCEIRO@PAMPA.COM.BR');

INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)
  VALUES (1, 'CAIXA-DEMO', 'S', 'COM2', 9600, 8, 1, 'Nenhum', 'Hardware') ON CONFLICT DO NOTHING;

DELETE FROM kepra_fin.descricao_modalidade_pagto WHERE codigo_banco IN (41, 422, 637, 756);
DELETE FROM kepra_fin.finalidade_doc_pagto WHERE codigo_banco IN (41, 422, 637, 756);
DELETE FROM kepra_fin.comp_tipo_servico_pagto WHERE codigo_banco IN (41, 422, 637, 756);
DELETE FROM kepra_fin.finalidade_ted_pagto WHERE codigo_banco IN (41, 422, 637, 756);
INSERT INTO kepra_fin.descricao_modalidade_pagto (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo) VALUES
  (41, '01', 'Crédito em Conta Corrente', 'CC'), (41, '03', 'DOC', 'CC'), (41, '41', 'TED', 'CC'),
  (41, '45', 'PIX Transferência', 'PIX'), (41, '11', 'Contas e Tributos com Código de Barras', 'TRI'),
  (41, '31', 'Liquidação de Títulos de Outros Bancos', 'TT'), (41, '17', 'GPS', 'TRI'),
  (422, 'CC', 'Crédito em Conta', 'CC'), (422, 'DOC', 'DOC', 'CC'), (422, 'TED', 'TED', 'CC'),
  (422, 'CHQ', 'Cheque Administrativo', 'CC'), (422, 'COB', 'Liquidação de Cobrança', 'TT'),
  (637, '01', 'Crédito em Conta Corrente', 'CC'), (637, '41', 'TED', 'CC'), (637, '31', 'Títulos de Outros Bancos', 'TT'),
  (637, '45', 'PIX Transferência', 'PIX'), (637, '47', 'PIX QR Code', 'PIX'),
  (756, '01', 'Crédito em Conta Corrente', 'CC'), (756, '41', 'TED', 'CC'), (756, '30', 'Títulos do Próprio Banco', 'TT'),
  (756, '11', 'Contas e Tributos com Código de Barras', 'TRI'), (756, '16', 'DARF Normal', 'TRI');
INSERT INTO kepra_fin.finalidade_doc_pagto (codigo_banco, finalidade_doc, descricao_finalidade_doc) VALUES
  (41, '01', 'Crédito em Conta Corrente'), (637, '01', 'Crédito em Conta Corrente'), (756, '01', 'Crédito em Conta Corrente'),
  (422, '01', 'Crédito em Conta Corrente');
INSERT INTO kepra_fin.comp_tipo_servico_pagto (codigo_banco, comp_tipo_servico, descricao_comp_tipo_servico) VALUES
  (41, '01', 'Crédito em Conta'), (637, '01', 'Crédito em Conta'), (756, '01', 'Crédito em Conta'),
  (422, '01', 'Crédito em Conta');
INSERT INTO kepra_fin.finalidade_ted_pagto (codigo_banco, finalidade_ted, descricao_finalidade_ted) VALUES
  (41, '5', 'Pagamento a Fornecedores'), (637, '5', 'Pagamento a Fornecedores'), (756, '5', 'Pagamento a Fornecedores'),
  (422, '5', 'Pagamento a Fornecedores');

-- INSS payment parameters of the tribute sub-tabs.
DELETE FROM kepra_rh.parametro_pagamento_inss WHERE id_parametro_pagamento_inss BETWEEN 5401 AND 5499;
INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) VALUES
  (5401, 2100, 'Empresas em Geral CNPJ'), (5402, 2208, 'Empresas em Geral CEI'),
  (5403, 1007, 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP')
ON CONFLICT (codigo) DO NOTHING;
