-- Demo data of the receipts by post-dated cheque and by conversion: the
-- demo station's cheque reader ("CAIXA-DEMO", a reader typing into the
-- bar-code field), the species "NPR" and the cheque species, a client of its
-- own with three open titles, and a conversion of a settled title into two
-- promissory notes with the links the notes list. Every row is its own
-- (keys 3601 on), each insert skips what is there, so the file loads twice.
-- Only into a demo database.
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
INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Demonstração Ltda') ON CONFLICT (codigo_empresa) DO NOTHING;
UPDATE kepra_fis.empresa SET cidade = coalesce(cidade, 'Blumenau'), uf = coalesce(uf, 'SC') WHERE codigo_empresa = 1;

INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)
  VALUES (1, 'CAIXA-DEMO', 'L', 'COM2', 2400, 7, 1, 'Nenhum', 'Nenhum') ON CONFLICT DO NOTHING;

INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (3601, 'NPR', 'Nota promissória de conversão'), (3602, 'CHP', 'Cheque pré-datado')
  ON CONFLICT DO NOTHING;
UPDATE kepra_fin.parametros SET sequencial_especie_cheque = 3602
 WHERE codigo_empresa = 1 AND sequencial_especie_cheque IS NULL
   AND EXISTS (SELECT 1 FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo = 3602);

INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (3601, 'Receitas de conversão', 'R')
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (3601, 'Vendas a prazo', 3601)
  ON CONFLICT DO NOTHING;
-- On the unified chart the commitment is an accounting account of the company.
INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao)
  VALUES (3601, 1, 3601, 'Vendas a prazo') ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, cgc, inscricao_estadual, endereco, numero, bairro,
    cidade, uf) VALUES (3601, 'Açougue Demonstração Conversão', '98.765.432/0001-10', '250.123.456', 'Rua XV de Novembro',
    '360', 'Centro', 'Blumenau', 'SC') ON CONFLICT DO NOTHING;

INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, codigo_cliente,
    sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, data_emissao, data_vencimento_original,
    data_vencimento, valor, numero_titulo, origem)
  SELECT v.chave, 3601, 3601, 3601, 1, 1, current_date, v.vencimento, v.vencimento, v.valor, v.numero, 'D'
    FROM (VALUES (3601, current_date + 15, 600.00, 'DEMO-CH1'), (3602, current_date + 30, 400.00, 'DEMO-CH2'),
                 (3603, current_date + 45, 250.00, 'DEMO-CV1'), (3604, current_date - 5, 1000.00, 'DEMO-CV0'),
                 (3605, date '2030-03-15', 600.00, 'DEMO-NP1'), (3606, date '2030-04-15', 400.00, 'DEMO-NP2'))
         AS v (chave, vencimento, valor, numero)
  ON CONFLICT DO NOTHING;

-- The conversion of DEMO-CV0 into two notes; the notes list the receipt row
-- they came from (written outside the system in production).
INSERT INTO kepra_fin.conversao_titulo_receber (sequencial_conversao, data, codigo_cliente)
  VALUES (3601, current_date - 5, 3601) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_origem)
  VALUES (3601, 3604) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_destino)
  VALUES (3601, 3605), (3601, 3606) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data, valor,
    documento, origem, codigo_empresa)
  SELECT 3601, 3301, current_date - 5, 0, 'DEMO-NOTA', 'R', 1
   WHERE EXISTS (SELECT 1 FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente = 3301)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.recebimento_titulo (sequencial_movimento_bancario, sequencial_titulo_receber, valor_bruto,
    valor_liquido, data, id_recebimento_titulo)
  SELECT 3601, 3604, 0, 1000.00, current_date - 5, 3601
   WHERE EXISTS (SELECT 1 FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario = 3601)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.link_recebimento_nota (sequencial_titulo_receber, id_recebimento_titulo)
  VALUES (3605, 3601), (3606, 3601) ON CONFLICT DO NOTHING;
