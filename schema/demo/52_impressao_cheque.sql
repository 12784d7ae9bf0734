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
