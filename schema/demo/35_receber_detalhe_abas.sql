-- Demo data of the receivable detail's history tabs, on company 2 (the
-- branch) so the company-1 searches of other demo steps are left as they
-- were, both settled so no open list grows:
--   3511 "DEMO-HIST-1": settled directly, sold in borderô 3511, an invoice
--        receipt awaiting approval;
--   3512 "DEMO-HIST-2": settled directly (its one "BAI" row).
-- Receipts of the other sources are left to the receipt windows' own demo
-- steps: their tests count the receipt tables whole.
-- Keys 3511-3519. Loads after 33_recebimento.sql (write-off types, account
-- 3301); only into a demo database, and twice without harm (09_receber_limpeza.sql
-- removes these rows before the demo client they name).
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

INSERT INTO kepra_fin.factoring (codigo_factoring, razao_social) VALUES (3511, 'Fomento Demonstração S.A.')
  ON CONFLICT (codigo_factoring) DO UPDATE SET razao_social = EXCLUDED.razao_social;
INSERT INTO kepra_fin.bordero (sequencial_bordero, codigo_banco, codigo_empresa, taxa, data, custo_registro,
    sequencial_conta_corrente, valor_bruto, valor_juros, valor_tarifa, recompra, outras_taxas, valor_liquido)
  VALUES (3511, 933, 2, 2.5, current_date - 20, 3.9, 3301, 1000, 25, 3.9, 0, 0, 971.1);

INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
    sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, valor_recebido, data_emissao,
    data_vencimento_original, data_vencimento, data_baixa, usuario_baixa, origem, manual, codigo_indice,
    sequencial_bordero)
SELECT t.chave, 2, 2, 3001, (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'DM'),
       3001, t.numero, t.valor, t.valor, current_date - 30, current_date + 10, current_date + 10,
       current_date - t.baixa, 'DEMO', 'D', 1, 1, t.bordero
  FROM (VALUES (3511, 'DEMO-HIST-1', 1000.00, 4, 3511), (3512, 'DEMO-HIST-2', 250.00, 3, NULL))
       AS t(chave, numero, valor, baixa, bordero);
INSERT INTO kepra_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber, codigo_tipo_baixa,
    situacao, valor_bruto, valor_liquido, data, usuario)
  VALUES (3511, 3511, 34, 'P', 50, 50, current_date - 2, 'COBRANCA');
