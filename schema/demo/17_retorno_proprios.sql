-- Demo data of the own-layout return files (Safra, Bradesco PagFor,
-- Unibanco): the boleto of item 502 gets the tracking code by which
-- schema/demo/retorno/bradesco.ret answers it. Loaded only into a database
-- marked as a demo database, as the remittance demo data it completes.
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
UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_rastreamento = '237000001234'
 WHERE sequencial_titulo_pagar = 1002;
