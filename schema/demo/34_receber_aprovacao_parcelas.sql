-- Demo data of the approval request and the instalments: the demo company
-- asks approval of its manual titles and numbers instalments with "-"; its
-- branch does neither (so the approval button shows for one company only).
-- Loads after 30_receber.sql, whose company rows it updates; only into a
-- demo database, and twice without harm.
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
UPDATE kepra_fin.parametros SET separador_sufixo_parcela = '-', formato_sufixo_parcela = '',
       obrig_aprov_receber_manuais = 1
 WHERE codigo_empresa = 1;
UPDATE kepra_fin.parametros SET separador_sufixo_parcela = '-', formato_sufixo_parcela = '',
       obrig_aprov_receber_manuais = 0
 WHERE codigo_empresa = 2;
-- A manual title of the approving company still in editing, to be sent.
UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = 3006;
