-- Demo data of the detail window's header fields: a collection charge
-- species that forces bank 237 with 2 % daily interest and a fine of 10,
-- the demo client's own agent (for the representative filter) and two
-- follow-up comments. Loads after 30_receber.sql; only into a demo
-- database, and twice without harm.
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
INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao, codigo_banco, percentual_mora_diaria, multa)
  VALUES (3501, 'CO', 'Cobrança registrada', 237, 2, 10)
  ON CONFLICT (id_especie_cobranca) DO UPDATE
     SET tipo = EXCLUDED.tipo, descricao = EXCLUDED.descricao, codigo_banco = EXCLUDED.codigo_banco,
         percentual_mora_diaria = EXCLUDED.percentual_mora_diaria, multa = EXCLUDED.multa;
INSERT INTO kepra_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (3001, 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.comentario_titulo_receber
    (id_comentario_titulo_receber, sequencial_titulo_receber, data_ocorrencia, data_prox_ocorrencia, comentario, usuario)
  SELECT v.id, 3001, v.data, v.prox, v.texto, v.usuario
    FROM (VALUES (3501, TIMESTAMP '2025-03-05 09:00:00', DATE '2025-03-12', 'Cliente pediu segunda via.', 'DEMO'),
                 (3502, TIMESTAMP '2025-03-12 14:07:09', NULL::date, 'Pagamento prometido para sexta.', 'COBRANCA'))
         AS v(id, data, prox, texto, usuario)
   WHERE EXISTS (SELECT 1 FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 3001)
  ON CONFLICT (id_comentario_titulo_receber) DO NOTHING;
SELECT setval('kepra_fin.sq_comentario_titulo_receber',
              greatest((SELECT max(id_comentario_titulo_receber) FROM kepra_fin.comentario_titulo_receber), 1)::bigint);
