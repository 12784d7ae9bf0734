-- Demo data of the payment-modality rows: bar-code layouts of Banco do
-- Brasil (bar code and typeable line) and of Itaú (typeable line), and a
-- payable title of 1,000.00 with one modality row of 600.00 (Banco do Brasil,
-- modality 31, a boleto of another bank) whose bar code and line are valid;
-- the title is overdue, so the payable list's open titles stay those of its
-- own demo.
-- Batch 5301 (paid today, on the remittance demo's Banco do Brasil account
-- 10) carries that row: its CNAB 240 remittance writes the boleto's segment
-- J from the row. The remittance demo deletes this batch before its account
-- when it loads again. Loads after the remittance, bank and payable-title
-- files (banks, account 10 and supplier 5001 are theirs) and can load again:
-- it removes its own rows first (keys 5301 to 5399).
DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.config_boleto WHERE sequencial_config_boleto BETWEEN 5301 AND 5399;
DELETE FROM kepra_fin.tipo_codbar WHERE id_tipo_codbar BETWEEN 5301 AND 5399;

-- Banco do Brasil's boleto: by bar code (type 0) and by typeable line (type 1).
INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
  (5301, 1, 'Boleto Banco do Brasil', 1),
  (5302, 341, 'Boleto Itaú (linha digitável)', 0);
INSERT INTO kepra_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, nome_campo,
    descricao, posicao, tamanho, tipo) VALUES
  (5301, 5301, 1, 1, 'DIGITO_CODIGO_BARRA', 'Dígito', 5, 1, 0),
  (5302, 5301, 1, 2, 'FATOR_VENCIMENTO', 'Fator de vencimento', 6, 4, 0),
  (5303, 5301, 1, 3, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0),
  (5304, 5301, 1, 4, 'CAMPO_LIVRE', 'Campo livre', 20, 25, 0),
  (5305, 5301, 1, 1, 'DIGITO_CODIGO_BARRA', 'Dígito', 33, 1, 1),
  (5306, 5301, 1, 2, 'FATOR_VENCIMENTO', 'Fator de vencimento', 34, 4, 1),
  (5307, 5301, 1, 3, 'VALOR_DOCUMENTO', 'Valor', 38, 10, 1),
  (5308, 5301, 1, 4, 'CAMPO_LIVRE', 'Campo livre', 5, 5, 1),
  (5309, 5301, 1, 5, 'CAMPO_LIVRE', 'Campo livre (2)', 11, 10, 1),
  (5310, 5301, 1, 6, 'CAMPO_LIVRE', 'Campo livre (3)', 22, 10, 1),
  (5311, 5302, 341, 1, 'CARTEIRA', 'Carteira', 5, 3, 1),
  (5312, 5302, 341, 2, 'VALOR_DOCUMENTO', 'Valor', 38, 10, 1);

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao, modalidade_pagamento, tipo_desconto)
SELECT 5301, 1, 1, 5001, 'BOLETO-5301', 1000.00, current_date - 30, current_date - 3, current_date - 3, 'D',
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'TIT'),
       1, upper(session_user), 'A', '31', 'P';
INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
    modalidade_pagamento, descricao_modalidade, finalidade_doc, codigo_banco_modalidade, codigo_banco_fornecedor,
    codigo_banco, valor, valor_documento,
    codigo_indice, digito_codigo_barra, fator_vencimento, campo_livre, codigo_barra_boleto, linha_digitavel_boleto,
    id_tipo_codbar, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido)
  VALUES (5301, 5301, '31', 'Pagamento de Títulos de outros Bancos', '98', 1, 1, 1, 600.00, 600.00, 9, '1', '9999',
          '0500940144816060680935031', '00191999900000600000500940144816060680935031',
          '00190500954014481606906809350314199990000060000', 5301,
          'Transportes Serra Azul Ltda', 'J', '11.222.333/0001-81');

INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
    numero_pagamento, data_pagamento, tipo, situacao, remessa_pix) VALUES
  (5301, 1, 10, 5301, current_date, 'E', 'A', 0);
INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento,
    sequencial_titulo_pagar, id_titulo_pagar_modalidade) VALUES
  (5301, 5301, 5301, 5301);

-- New rows of the window start past the demo's keys.
SELECT setval('kepra_fin.sq_titulo_pagar_modalidade',
              greatest(6000, (SELECT last_value FROM kepra_fin.sq_titulo_pagar_modalidade)));
