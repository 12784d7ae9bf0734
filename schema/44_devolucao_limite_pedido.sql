-- Goods returns: the representative's order limit percentage, which the
-- re-invoicing order's query reads as PERCENTUAL_LIMITE_PEDIDO. A column of
-- kepra_fin.representante (schema 07's table); empty when not set.
ALTER TABLE kepra_fin.representante
  ADD COLUMN IF NOT EXISTS percentual_limite_pedido numeric(7,4);
