-- Goods returns: the reason register's columns, sequence and sectors.
ALTER TABLE kepra_ven.motivo_devolucao_venda
  ADD COLUMN IF NOT EXISTS quebra_peso                    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS confirmar_motivo               numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS id_setor_ocorrencia_devolucao  numeric(10),
  ADD COLUMN IF NOT EXISTS ativo                          numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS gera_entrada_estoque           numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS efetua_abatimento_titulo       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_baixa_devolucao         numeric(5),
  ADD COLUMN IF NOT EXISTS deduzir_cota_venda             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gera_debito_comissao_agente    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS instrucao_cobranca_com_envio   numeric(5),
  ADD COLUMN IF NOT EXISTS instrucao_cobranca_sem_envio   numeric(5);

CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_motivo_devolucao_venda START 1;

CREATE TABLE IF NOT EXISTS kepra_ven.setor_ocorrencia_devolucao (
  id_setor_ocorrencia_devolucao numeric(10) PRIMARY KEY,
  descricao                     varchar(60) NOT NULL
);

GRANT SELECT ON kepra_ven.setor_ocorrencia_devolucao TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_ven.motivo_devolucao_venda TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_ven.sq_motivo_devolucao_venda TO kepra_user;

-- ---- shipped boxes ----------------------------------------------------------
-- Products and their compositions, the boxes of the order items, the control
-- rows of moved boxes and the reception-consistency rows.
ALTER TABLE kepra_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_material     numeric(10),
  ADD COLUMN IF NOT EXISTS romaneio_composicao numeric(1) DEFAULT 0;
-- The compositions are schema 26's table.
CREATE TABLE IF NOT EXISTS kepra_ven.grupo_produto (
  sequencial_produto  numeric(10) NOT NULL,
  produto_substituido numeric(10)
);
ALTER TABLE kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS expedido             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_expedido  numeric(15, 3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS peso_expedido        numeric(15, 3) DEFAULT 0;
ALTER TABLE kepra_ven.pedido ADD COLUMN IF NOT EXISTS numero_pedido numeric(15);
ALTER TABLE kepra_ven.categoria_pedido ADD COLUMN IF NOT EXISTS gera_consistencia_entrada numeric(1) DEFAULT 0;

-- The boxes themselves (KEPRA_VEN.ITEM_PEDIDO_LOTE) are made with the order's tables.

CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_controle_etiqueta START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.controle_etiqueta (
  id_controle_etiqueta      numeric(15) PRIMARY KEY,
  numero_caixa              numeric(15) NOT NULL,
  sequencial_pedido_origem  numeric(15) NOT NULL,
  sequencial_pedido_destino numeric(15) NOT NULL,
  data_transferencia        timestamp(0),
  usuario_transferencia     varchar(30)
);
CREATE INDEX IF NOT EXISTS controle_etiqueta_caixa ON kepra_ven.controle_etiqueta (numero_caixa);

CREATE TABLE IF NOT EXISTS kepra_ven.consistencia_item_recepcao (
  numero_caixa      numeric(15) NOT NULL,
  sequencial_pedido numeric(15) NOT NULL,
  ocorrencia        varchar(100)
);

-- The master database's copies of the tables a box move reaches.
CREATE TABLE IF NOT EXISTS master_kepra_ven.pedido (LIKE kepra_ven.pedido INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE TABLE IF NOT EXISTS master_kepra_ven.item_pedido (LIKE kepra_ven.item_pedido INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE TABLE IF NOT EXISTS master_kepra_ven.item_pedido_lote
  (LIKE kepra_ven.item_pedido_lote INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE TABLE IF NOT EXISTS master_kepra_ven.produto (LIKE kepra_ven.produto INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE TABLE IF NOT EXISTS master_kepra_ven.composicao (LIKE kepra_ven.composicao INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE TABLE IF NOT EXISTS master_kepra_ven.grupo_produto (LIKE kepra_ven.grupo_produto INCLUDING DEFAULTS);
CREATE TABLE IF NOT EXISTS master_kepra_fin.cliente (LIKE kepra_fin.cliente INCLUDING DEFAULTS INCLUDING INDEXES);
CREATE SEQUENCE IF NOT EXISTS master_kepra_ven.sq_item_pedido_lote START 1000000;

-- ---- stand-ins of the database's code ---------------------------------------
-- KEPRA_VEN.PKG_ITEM_PEDIDO_LOTE: an item's shipped quantity and weight are
-- the sums of its boxes; a box's reception consistency is counted as
-- recalculated. The master copies work on the master tables.
DO $$
DECLARE
  esquema text;
BEGIN
  FOREACH esquema IN ARRAY ARRAY['kepra_ven', 'master_kepra_ven'] LOOP
    EXECUTE format($f$
      CREATE OR REPLACE FUNCTION %1$I.pkg_item_pedido_lote__atualiza_item_pedido(p_item numeric) RETURNS void
      LANGUAGE sql AS $b$
        UPDATE %1$I.item_pedido i
           SET quantidade_expedido = coalesce((SELECT sum(l.quantidade) FROM %1$I.item_pedido_lote l
                                                WHERE l.sequencial_item_pedido = i.sequencial_item_pedido), 0),
               peso_expedido = coalesce((SELECT sum(l.peso) FROM %1$I.item_pedido_lote l
                                          WHERE l.sequencial_item_pedido = i.sequencial_item_pedido), 0)
         WHERE i.sequencial_item_pedido = p_item;
      $b$ $f$, esquema);
    EXECUTE format($f$
      CREATE OR REPLACE FUNCTION %1$I.pkg_item_pedido_lote__atualiza_consist_item_recepcao(p_lote numeric)
      RETURNS void LANGUAGE sql AS $b$
        UPDATE %1$I.item_pedido_lote SET consistencia_recalculada = consistencia_recalculada + 1
         WHERE id_item_pedido_lote = p_lote;
      $b$ $f$, esquema);
  END LOOP;
END
$$;

-- KEPRA.PKG_RPL on the master database: its own session setting.
CREATE OR REPLACE FUNCTION master_kepra.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('kepra.master_replication_mode', '1', false); $$;
CREATE OR REPLACE FUNCTION master_kepra.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('kepra.master_replication_mode', '0', false); $$;
CREATE OR REPLACE FUNCTION master_kepra.pkg_rpl__get_replication_mode() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('kepra.master_replication_mode', true), ''), '0')::numeric
$$;

-- KEPRA_MAT.COMPOSICAO_VIRTUAL: 1 when the material is made of others.
CREATE TABLE IF NOT EXISTS kepra_mat.material_composicao_virtual (
  codigo_material numeric(10) PRIMARY KEY
);
CREATE OR REPLACE FUNCTION kepra_mat.composicao_virtual(p_material numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM kepra_mat.material_composicao_virtual
                            WHERE codigo_material = p_material) THEN 1 ELSE 0 END::numeric
$$;

GRANT SELECT ON kepra_ven.produto, kepra_ven.composicao, kepra_ven.grupo_produto, kepra_ven.categoria_pedido,
  kepra_mat.material_composicao_virtual, master_kepra_ven.produto, master_kepra_ven.composicao,
  master_kepra_ven.grupo_produto, master_kepra_fin.cliente TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_ven.item_pedido_lote, kepra_ven.controle_etiqueta,
  kepra_ven.consistencia_item_recepcao, master_kepra_ven.pedido, master_kepra_ven.item_pedido,
  master_kepra_ven.item_pedido_lote TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_ven.sq_item_pedido_lote, kepra_ven.sq_controle_etiqueta,
  master_kepra_ven.sq_item_pedido_lote TO kepra_user;
GRANT EXECUTE ON FUNCTION master_kepra.pkg_rpl__enable_replication_mode(), master_kepra.pkg_rpl__disable_replication_mode(),
  master_kepra.pkg_rpl__get_replication_mode() TO kepra_user;
