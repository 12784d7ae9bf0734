-- Demo data of the bank register (keys from 4500): bank 104 with an agency
-- and two accounts; the statement histories and their credit and debit bank
-- histories; financial products, two linked to bank 1; on bank 341 a standard
-- bar-code layout of five fields and a plain one of two; an approval row on
-- account 3002 (Bradesco), whose correspondent account 3001 is Banco do
-- Brasil's, so both banks open with code and name read-only.
-- Loading it again replaces it. The rows hanging on banks 1, 237 and 341 go
-- with them when the remittance's demo file replaces those banks.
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
DELETE FROM kepra_fin.config_boleto WHERE sequencial_config_boleto BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.tipo_codbar WHERE id_tipo_codbar BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.banco_produto_financeiro WHERE id_banco_produto_financeiro BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.produto_financeiro WHERE id_produto_financeiro BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.historico_conciliacao_extrato WHERE id_histor_conciliacao_extrato BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.historico_bancario WHERE codigo_historico_bancario BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.especie_movimento WHERE codigo_especie_movimento IN ('DEMOC', 'DEMOD');
DELETE FROM kepra_fin.homologacao_boleto WHERE id_especie_cobranca = 4501;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 4500 AND 4599;
DELETE FROM kepra_fin.agencia WHERE sequencial_agencia BETWEEN 4500 AND 4599;

INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor) VALUES
  (104, 'Caixa Econômica Federal', '104', 'CNAB 240')
ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE kepra_fin.banco SET home_page = 'www.caixa.gov.br', codigo_ispb = '00360305' WHERE codigo_banco = 104;
UPDATE kepra_fin.banco SET home_page = 'www.bb.com.br' WHERE codigo_banco = 1;
UPDATE kepra_fin.banco SET home_page = 'www.bradesco.com.br' WHERE codigo_banco = 237;
UPDATE kepra_fin.banco SET home_page = 'www.itau.com.br', linha_valor = 2, coluna_valor = 60, linha_extenso1 = 4,
       coluna_extenso1 = 12, linha_extenso2 = 5, coluna_extenso2 = 2, linha_nominal = 6, coluna_nominal = 8,
       linha_data = 8, coluna_data = 30, linha_ano = 8, coluna_ano = 62, quantidade_linhas = 22, largura = 80,
       quantidade_cheques = 1
 WHERE codigo_banco = 341;

INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome) VALUES
  (4501, 104, '0423', '5', 'Caixa Chapecó');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
    codigo_agencia, digito_agencia, numero_conta, digito_conta, nome, ativa) VALUES
  (4501, 1, 104, 4501, '0423', '5', '00045001', '2', 'Caixa Movimento', 'S'),
  (4502, 1, 104, 4501, '0423', '5', '00045002', '0', 'Caixa Aplicação', 'S');

-- The approval row of the correspondent account (no key column is written:
-- the issuing run gives the table its key).
INSERT INTO kepra_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, homologado)
SELECT 4501, 3002, 0 WHERE EXISTS (SELECT 1 FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente = 3002);

INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DEMOC', 'Crédito em conta', 'C'),
  ('DEMOD', 'Débito em conta', 'D');
INSERT INTO kepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (4501, 'Depósito em dinheiro', 'DEMOC'),
  (4502, 'Crédito de cobrança', 'DEMOC'),
  (4503, 'Tarifa bancária', 'DEMOD'),
  (4504, 'Pagamento de título', 'DEMOD');
INSERT INTO kepra_fin.historico_conciliacao_extrato (id_histor_conciliacao_extrato, codigo_banco,
    historico_correspondente, codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato,
    forma_busca_hist_bancario) VALUES
  (4501, 1, 'DEPOSITO', 4501, NULL, 1, 0),
  (4502, 1, 'TAR ', NULL, 4503, 1, 1),
  (4503, 341, 'LIQUIDACAO COBRANCA', 4502, 4504, 0, 1);

INSERT INTO kepra_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES
  (4501, 'CDB Pós-fixado'),
  (4502, 'Conta Garantida'),
  (4503, 'Cobrança Registrada'),
  (4504, 'Folha de Pagamento');
INSERT INTO kepra_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco) VALUES
  (4501, 4501, 1),
  (4502, 4503, 1);

INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
  (4501, 341, 'Boleto Itaú', 1),
  (4502, 341, 'Concessionárias', 0);
INSERT INTO kepra_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, nome_campo,
    descricao, posicao, tamanho, tipo) VALUES
  (4501, 4501, 341, 1, 'CODIGO_BANCO', 'Banco', 1, 3, 0),
  (4502, 4501, 341, 2, 'MOEDA', 'Moeda', 4, 1, 0),
  (4503, 4501, 341, 3, 'DIGITO_CODIGO_BARRA', 'Dígito', 5, 1, 0),
  (4504, 4501, 341, 4, 'FATOR_VENCIMENTO', 'Fator de vencimento', 6, 4, 0),
  (4505, 4501, 341, 5, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0),
  (4506, 4502, 341, 1, 'VALOR_DOCUMENTO', 'Valor', 5, 11, 0),
  (4507, 4502, 341, 1, 'LINHA_DIGITAVEL_BOLETO', 'Linha', 1, 47, 1);

-- New keys start past the demo's.
SELECT setval('kepra_fin.sq_tipo_codbar', greatest(5000, (SELECT last_value FROM kepra_fin.sq_tipo_codbar)));
SELECT setval('kepra_fin.sq_config_boleto', greatest(5000, (SELECT last_value FROM kepra_fin.sq_config_boleto)));
SELECT setval('kepra_fin.sq_histor_conciliacao_extrato',
              greatest(5000, (SELECT last_value FROM kepra_fin.sq_histor_conciliacao_extrato)));
SELECT setval('kepra_fin.sq_banco_produto_financeiro',
              greatest(5000, (SELECT last_value FROM kepra_fin.sq_banco_produto_financeiro)));
