-- The inspection service (SIF) code of a shipped box, as the box window
-- lists it: the entry lots of production planning (one per box number) and
-- the planning table items whose SIF, when set, stands over the lot's own.
-- Only the columns the box lists read; always local (the master database
-- keeps no planning rows).
CREATE TABLE IF NOT EXISTS kepra_pcp.item_tabela_pcp (
  id_item_tabela_pcp  numeric(15) PRIMARY KEY,
  sif                 numeric(10)
);
CREATE TABLE IF NOT EXISTS kepra_pcp.lote_entrada (
  id_lote_entrada     numeric(15) PRIMARY KEY,
  numero_caixa        numeric(15) NOT NULL,
  codigo_sif          numeric(10),
  id_item_tabela_pcp  numeric(15) REFERENCES kepra_pcp.item_tabela_pcp (id_item_tabela_pcp)
);
CREATE INDEX IF NOT EXISTS lote_entrada_numero_caixa ON kepra_pcp.lote_entrada (numero_caixa);
CREATE INDEX IF NOT EXISTS lote_entrada_item_tabela_pcp ON kepra_pcp.lote_entrada (id_item_tabela_pcp);
GRANT SELECT ON kepra_pcp.item_tabela_pcp, kepra_pcp.lote_entrada TO kepra_user;
