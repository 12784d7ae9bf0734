-- Demo data of cheque printing: bank 237 with its cheque positions (three
-- cheques a row, 60 columns each, 22 lines), an account whose printed cheques
-- are "98", "99" and "100", and three unprinted cheque movements, one of them
-- paying 20 titles of the demo supplier. It loads after the payable-title
-- demo (supplier 5001, species "DUP") and can load again: the clean-up file
-- removes its rows (keys 5201 to 5299) before the banks are replaced.
DELETE FROM kepra_fin.pagamento_titulo WHERE id_pagamento_titulo BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 5201 AND 5299;
UPDATE kepra_fin.banco SET sequencial_conta_corrente = NULL WHERE sequencial_conta_corrente BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.agencia WHERE sequencial_agencia BETWEEN 5201 AND 5299;

UPDATE kepra_fis.empresa SET cidade = coalesce(cidade, 'Chapecó') WHERE codigo_empresa = 1;

INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome)
  VALUES (5201, 237, '3377', '1', 'Chapecó Centro');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
    codigo_agencia, digito_agencia, numero_conta, digito_conta, nome)
  VALUES (5201, 1, 237, 5201, '3377', '1', '52010', '0', 'Conta Movimento Cheques');
UPDATE kepra_fin.banco
   SET largura = 60, quantidade_cheques = 3, quantidade_linhas = 22, impressao_oitavos = 0,
       linha_valor = 2, coluna_valor = 42, linha_extenso1 = 5, coluna_extenso1 = 3,
       linha_extenso2 = 7, coluna_extenso2 = 1, linha_nominal = 9, coluna_nominal = 4,
       linha_data = 11, coluna_data = 22, linha_ano = 11, coluna_ano = 52,
       sequencial_conta_corrente = 5201
 WHERE codigo_banco = 237;

INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CHE', 'Cheque', 'D')
  ON CONFLICT (codigo_especie_movimento) DO NOTHING;

INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa,
    codigo_especie_movimento, documento, nominal, valor, data, imprime_recibo) VALUES
  (5201, 5201, 1, 'CHE', '98', 'Transportes Serra Azul Ltda', 310.00, DATE '2024-02-20', 1),
  (5202, 5201, 1, 'CHE', '99', 'Transportes Serra Azul Ltda', 420.00, DATE '2024-02-27', 1),
  (5203, 5201, 1, 'CHE', '100', 'Transportes Serra Azul Ltda', 530.00, DATE '2024-03-01', 1),
  (5204, 5201, 1, 'CHE', '-', 'Transportes Serra Azul Ltda', 2002.10, DATE '2024-03-05', 1),
  (5205, 5201, 1, 'CHE', '-', 'Embalagens Oeste SA', 845.37, DATE '2024-03-05', 0),
  (5206, 5201, 1, 'CHE', '-', 'Aluguel do depósito', 3200.00, DATE '2024-03-05', 0);

-- Twenty titles paid by cheque 5204 (100,01 to 100,20).
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, valor_titulo, data_emissao, data_vencimento_original, data_vencimento, origem,
    sequencial_especie_titulo, codigo_indice, usuario_criacao, numero_titulo_banco)
SELECT 5200 + n, 1, 1, 5001, 'CT-' || (5000 + n), 100 + n / 100.0, 100 + n / 100.0, DATE '2024-02-01',
       DATE '2024-03-05', DATE '2024-03-05', 'D',
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'DUP'),
       1, upper(session_user), '.'
  FROM generate_series(1, 20) AS n;
INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
    valor_liquido, sequencial_movimento_bancario)
SELECT 5200 + n, 5200 + n, DATE '2024-03-05', 100 + n / 100.0, 100 + n / 100.0, 5204
  FROM generate_series(1, 20) AS n;

-- Payment receipts: the list's "&Recibo" shown, layout B configured; a
-- settled title paid with additions (512,30 for 500,00) and an open one
-- partly paid, both of supplier 5001, and a title of supplier 5003 settled
-- by two payments, the last on 20/03/2024 (layouts C and D: "final").
UPDATE kepra.config_kepra SET recibo_titulo_pagar = 1, imprime_recibo_pagar = 'LAYOUT_B';
INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, pagar)
  VALUES (52, 'Pagamento em banco', 'B', 0, 1)
  ON CONFLICT (codigo_tipo_baixa) DO NOTHING;
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, valor_titulo, data_emissao, data_vencimento_original, data_vencimento, data_baixa, origem,
    sequencial_especie_titulo, codigo_indice, usuario_criacao, numero_titulo_banco, observacao)
SELECT k, 1, 1, f, 'RC-' || k, v, v, DATE '2024-02-10', DATE '2024-03-20', DATE '2024-03-20', b, 'D',
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'DUP'),
       1, upper(session_user), '.', o
  FROM (VALUES (5231, 5001, 500.00, DATE '2024-03-20', 'Frete de fevereiro'),
               (5232, 5001, 300.00, NULL::date, NULL),
               (5233, 5003, 750.00, DATE '2024-03-20', NULL)) AS t(k, f, v, b, o);
INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
    valor_liquido, codigo_tipo_baixa)
  VALUES (5231, 5231, DATE '2024-03-20', 512.30, 512.30, 52),
         (5232, 5232, DATE '2024-03-20', 100.00, 100.00, 52),
         (5233, 5233, DATE '2024-03-10', 400.00, 400.00, 52),
         (5234, 5233, DATE '2024-03-20', 350.00, 350.00, 52);
