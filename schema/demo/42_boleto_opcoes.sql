-- Demo data of the receivables' boleto work (keys from 42000): a PEFIN
-- remittance already closed with one boleto item for the issuing demo's
-- title 41002 (approved account, bank 341), and an open remittance whose
-- item cannot show its boleto yet. The rows point to the issuing demo's
-- title by key only, so either file reloads on its own. Loading it again
-- replaces it. Only into a demo database.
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
DELETE FROM kepra_fin.serasa_pefin_item_documento WHERE id_serasa_pefin_item BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.serasa_pefin_item WHERE id_serasa_pefin_item BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.serasa_pefin WHERE id_serasa_pefin BETWEEN 42000 AND 42999;

INSERT INTO kepra_fin.serasa_pefin (id_serasa_pefin, codigo_empresa, numero_remessa, data_fechamento, usuario_fechamento)
VALUES (42001, 41001, 4201, LOCALTIMESTAMP(0), 'DEMO'), (42002, 41001, 4202, NULL, NULL);
INSERT INTO kepra_fin.serasa_pefin_item (id_serasa_pefin_item, id_serasa_pefin, sequencial_titulo_receber,
  indicador_tipo_comunicado, codigo_empresa, data_emissao, data_vencimento, data_base, valor_boleto, numero_titulo)
VALUES (42001, 42001, 41002, 'B', 41001, current_date, current_date + 15, current_date, 845.60, 'PEFIN-42001'),
       (42002, 42002, 41002, 'B', 41001, current_date, current_date + 15, current_date, 845.60, 'PEFIN-42002');
INSERT INTO kepra_fin.serasa_pefin_item_documento (id_serasa_pefin_item, sequencial_titulo_receber)
VALUES (42001, 41002), (42002, 41002);
