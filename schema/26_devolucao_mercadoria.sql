-- Goods returns: the return record and its items, the return reasons, the
-- order categories, the link of a return to its payable titles, and the
-- stand-ins of the sales package the goods-return wizard calls.
--
-- KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO is stored code of the sales system; the
-- stand-ins below do what the wizard relies on: INCLUI_DEVOLUCAO makes the
-- return row and hands back its key, ATUALIZA_PEDIDO applies one returned
-- item to the order and takes the order out of situation "F" (invoiced), so
-- the box move may take it as its origin.

ALTER TABLE kepra_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_empresa              numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_cliente              numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric(10),
  ADD COLUMN IF NOT EXISTS situacao                    varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS data_emissao                date;

ALTER TABLE kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_produto   numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade           numeric(15, 3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_unitario       numeric(15, 2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_devolvida numeric(15, 3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_devolucao   numeric(15, 2) DEFAULT 0;

ALTER TABLE kepra_mat.nota_saida
  ADD COLUMN IF NOT EXISTS sequencial_pedido numeric(15),
  ADD COLUMN IF NOT EXISTS valor_total       numeric(15, 2);

-- Order categories; OPERACAO "B" marks a bonus category.
CREATE TABLE IF NOT EXISTS kepra_ven.categoria_pedido (
  sequencial_categoria_pedido numeric(10) PRIMARY KEY,
  descricao                   varchar(60),
  operacao                    varchar(1)
);

CREATE TABLE IF NOT EXISTS kepra_ven.motivo_devolucao_venda (
  codigo_motivo_devolucao_venda numeric(10) PRIMARY KEY,
  descricao                     varchar(60)
);

CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_devolucao_pedido START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.devolucao_pedido (
  id_devolucao_pedido            numeric(15) PRIMARY KEY,
  sequencial_pedido              numeric(15) NOT NULL,
  sequencial_nota_saida          numeric(15),
  codigo_motivo_devolucao        numeric(10),
  tipo_devolucao                 varchar(1) NOT NULL,
  sequencial_pedido_abatimento   numeric(15),
  data_devolucao                 timestamp(0) DEFAULT localtimestamp(0)
);

-- One row per returned item of a return.
CREATE TABLE IF NOT EXISTS kepra_ven.item_devolucao_pedido (
  id_devolucao_pedido    numeric(15) NOT NULL REFERENCES kepra_ven.devolucao_pedido,
  sequencial_produto     numeric(10) NOT NULL,
  quantidade_devolvida   numeric(15, 3) NOT NULL,
  desconto               numeric(15, 2),
  PRIMARY KEY (id_devolucao_pedido, sequencial_produto)
);

CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_devolucao_pedido_pagar START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.devolucao_pedido_pagar (
  id_devolucao_pedido_pagar numeric(15) PRIMARY KEY,
  id_devolucao_pedido       numeric(15) NOT NULL,
  sequencial_titulo_pagar   numeric(15) NOT NULL
);

-- Grouped orders: a distribution order and the orders whose items it carries.
CREATE TABLE IF NOT EXISTS kepra_ven.distribuicao_pedido (
  id_distribuicao_pedido numeric(15) PRIMARY KEY,
  sequencial_pedido      numeric(15) NOT NULL
);
CREATE TABLE IF NOT EXISTS kepra_ven.item_distribuicao_pedido (
  id_distribuicao_pedido numeric(15) NOT NULL REFERENCES kepra_ven.distribuicao_pedido,
  sequencial_pedido      numeric(15) NOT NULL
);
CREATE INDEX IF NOT EXISTS item_distribuicao_pedido_distribuicao ON kepra_ven.item_distribuicao_pedido (id_distribuicao_pedido);
CREATE INDEX IF NOT EXISTS item_distribuicao_pedido_pedido ON kepra_ven.item_distribuicao_pedido (sequencial_pedido);

-- KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO: the return row; its key out.
CREATE OR REPLACE PROCEDURE kepra_ven.pkg_devolucao_pedido__inclui_devolucao(
  p_sequencial_pedido numeric, p_sequencial_nota_saida numeric, p_codigo_motivo_devolucao numeric,
  p_tipo_devolucao varchar, p_sequencial_pedido_abatimento numeric, INOUT p_id_devolucao_pedido numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF p_tipo_devolucao IS NULL OR p_tipo_devolucao NOT IN ('D', 'R', 'B', 'O', 'Q') THEN
    RAISE EXCEPTION 'Tipo de devolução inválido: %', coalesce(p_tipo_devolucao, '(nulo)');
  END IF;
  p_id_devolucao_pedido := nextval('kepra_ven.sq_devolucao_pedido');
  INSERT INTO kepra_ven.devolucao_pedido (id_devolucao_pedido, sequencial_pedido, sequencial_nota_saida,
      codigo_motivo_devolucao, tipo_devolucao, sequencial_pedido_abatimento)
  VALUES (p_id_devolucao_pedido, p_sequencial_pedido, p_sequencial_nota_saida, p_codigo_motivo_devolucao,
      p_tipo_devolucao, p_sequencial_pedido_abatimento);
END $$;

-- KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO: one returned item applied to
-- the order; an item the order does not have, or more than it holds, fails.
CREATE OR REPLACE PROCEDURE kepra_ven.pkg_devolucao_pedido__atualiza_pedido(
  p_id_devolucao_pedido numeric, p_sequencial_pedido numeric, p_codigo_motivo_devolucao numeric,
  p_sequencial_produto numeric, p_tipo_devolucao varchar, p_desconto numeric, p_quantidade_devolvida numeric,
  p_sequencial_pedido_abatimento numeric)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE kepra_ven.item_pedido
     SET quantidade_devolvida = coalesce(quantidade_devolvida, 0) + p_quantidade_devolvida,
         desconto_devolucao = coalesce(p_desconto, 0),
         codigo_motivo_devolucao = p_codigo_motivo_devolucao, tipo_devolucao = p_tipo_devolucao
   WHERE sequencial_pedido = p_sequencial_pedido AND sequencial_produto = p_sequencial_produto
     AND coalesce(quantidade_devolvida, 0) + p_quantidade_devolvida <= quantidade;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Produto % não pode ser devolvido do pedido %', p_sequencial_produto, p_sequencial_pedido;
  END IF;
  INSERT INTO kepra_ven.item_devolucao_pedido (id_devolucao_pedido, sequencial_produto, quantidade_devolvida, desconto)
  VALUES (p_id_devolucao_pedido, p_sequencial_produto, p_quantidade_devolvida, p_desconto);
  UPDATE kepra_ven.pedido SET situacao = 'D' WHERE sequencial_pedido = p_sequencial_pedido AND situacao = 'F';
END $$;

GRANT SELECT ON kepra_ven.categoria_pedido, kepra_ven.motivo_devolucao_venda, kepra_ven.distribuicao_pedido,
  kepra_ven.item_distribuicao_pedido TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_ven.devolucao_pedido, kepra_ven.item_devolucao_pedido,
  kepra_ven.devolucao_pedido_pagar, kepra_ven.pedido, kepra_ven.item_pedido TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_ven.sq_devolucao_pedido, kepra_ven.sq_devolucao_pedido_pagar TO kepra_user;
GRANT EXECUTE ON PROCEDURE kepra_ven.pkg_devolucao_pedido__inclui_devolucao, kepra_ven.pkg_devolucao_pedido__atualiza_pedido
  TO kepra_user;
