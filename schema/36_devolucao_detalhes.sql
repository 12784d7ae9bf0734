-- Goods returns: what the returned-order details view reads. The returned
-- item's reason and type (kepra_ven.item_pedido, schema 26's table, and its
-- master copy), the agent's commission account of an order and its species,
-- and the stand-in of the sales system's KEPRA_VEN.NOTAS_PEDIDO.
ALTER TABLE kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS codigo_motivo_devolucao numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_devolucao          varchar(1);
ALTER TABLE master_kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS codigo_motivo_devolucao numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_devolucao          varchar(1);

-- Commission species; OPERACAO "D" debits the agent.
CREATE TABLE IF NOT EXISTS kepra_fin.especie_comissao (
  codigo_especie_comissao numeric(5) PRIMARY KEY,
  descricao               varchar(60),
  operacao                varchar(1)
);

-- The agent's account: a row per commission credited or debited on an order
-- (TIPO_LIBERACAO "D" a debit), for the whole order or one of its products.
CREATE TABLE IF NOT EXISTS kepra_fin.conta_corrente_agente (
  id_conta_corrente_agente numeric(12) PRIMARY KEY,
  codigo_representante     numeric(10),
  sequencial_pedido        numeric(15),
  sequencial_produto       numeric(10),
  codigo_especie_comissao  numeric(5),
  tipo_liberacao           varchar(1),
  data_criacao             timestamp(0) DEFAULT localtimestamp(0),
  usuario_criacao          varchar(30),
  data                     date,
  documento                varchar(30),
  valor                    numeric(15, 2),
  valor_base               numeric(15, 2),
  aliquota_comissao        numeric(7, 4)
);
CREATE INDEX IF NOT EXISTS conta_corrente_agente_pedido ON kepra_fin.conta_corrente_agente (sequencial_pedido);

-- KEPRA_VEN.NOTAS_PEDIDO: the invoice numbers of an order, in order, ", " apart.
CREATE OR REPLACE FUNCTION kepra_ven.notas_pedido(p_sequencial_pedido numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(n.nota_saida::text, ', ' ORDER BY n.nota_saida)::varchar
    FROM kepra_mat.nota_saida n
   WHERE n.sequencial_pedido = p_sequencial_pedido
$$;

GRANT SELECT ON kepra_fin.especie_comissao, kepra_fin.conta_corrente_agente TO kepra_user;
GRANT EXECUTE ON FUNCTION kepra_ven.notas_pedido(numeric) TO kepra_user;
