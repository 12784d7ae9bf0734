-- The goods-return demo's company takes its re-invoicing orders by sales
-- region: the agent typed in the order entry names the order's
-- representative only under the region ("R") or sales-team ("E") filter.
-- The demo's agent serves the client's region, and the user who loads the
-- demo may enter orders of it (the region check of the order's post).
UPDATE kepra_ven.parametros SET filtro_digitacao_pedido = 'R' WHERE codigo_empresa = 1;
INSERT INTO kepra_fin.regiao_representante (codigo_representante, sequencial_regiao_venda)
  SELECT 3001, 6001
   WHERE EXISTS (SELECT 1 FROM kepra_fin.representante WHERE codigo_representante = 3001)
     AND EXISTS (SELECT 1 FROM kepra_fin.regiao_venda WHERE sequencial_regiao_venda = 6001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.regiao_usuario (usuario, sequencial_regiao_venda)
  SELECT upper(session_user::text), 6001 WHERE EXISTS (SELECT 1 FROM kepra_fin.regiao_venda WHERE sequencial_regiao_venda = 6001)
  ON CONFLICT DO NOTHING;
