-- Demo data of the receipts by post-dated cheque and by conversion: the
-- demo station's cheque reader ("CAIXA-DEMO", a reader typing into the
-- bar-code field), the species "NPR" and the cheque species, and a
-- conversion whose notes are the open titles of the receivable demo's client
-- 3001 (DEMO-001, DEMO-002; 30_receber.sql). No title, movement or receipt
-- row of its own: the other demos count and list theirs; so the conversion
-- has no origin, and its notes list no settled title (the links name
-- receipt rows, which only a bank movement carries). Every row is its own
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
INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)
  VALUES (1, 'CAIXA-DEMO', 'L', 'COM2', 2400, 7, 1, 'Nenhum', 'Nenhum') ON CONFLICT DO NOTHING;

INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (3601, 'NPR', 'Nota promissória de conversão'), (3602, 'CHP', 'Cheque pré-datado')
  ON CONFLICT DO NOTHING;
UPDATE kepra_fin.parametros SET sequencial_especie_cheque = 3602
 WHERE codigo_empresa = 1 AND sequencial_especie_cheque IS NULL
   AND EXISTS (SELECT 1 FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo = 3602);

INSERT INTO kepra_fin.conversao_titulo_receber (sequencial_conversao, data, codigo_cliente)
  SELECT 3601, current_date, 3001 WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_destino)
  SELECT 3601, t.sequencial_titulo_receber FROM kepra_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber IN (3001, 3002)
     AND EXISTS (SELECT 1 FROM kepra_fin.conversao_titulo_receber WHERE sequencial_conversao = 3601)
  ON CONFLICT DO NOTHING;
