-- The tracking code of a boleto's payment modality, by which Bradesco's
-- PagFor return file answers a boleto paid through it. The own-layout
-- remittance may add the same column, hence IF NOT EXISTS; the index serves
-- the return reader's lookups by code.
ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ADD COLUMN IF NOT EXISTS codigo_rastreamento varchar(35);
CREATE INDEX IF NOT EXISTS titulo_pagar_modalidade_rastreamento
  ON kepra_fin.titulo_pagar_modalidade (codigo_rastreamento);
