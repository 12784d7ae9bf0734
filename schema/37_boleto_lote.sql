-- Storage of the PDFs the boleto batch writes: each boleto's record and its
-- e-mail attachment. A boleto PDF is mostly deflated streams, which pglz (the
-- server's default) spends its time trying to compress again on every insert;
-- lz4 gives up on such data quickly and still packs what compresses. What is
-- read back is the same bytes. A server built without lz4 keeps its default.
DO $$
BEGIN
  ALTER TABLE kepra_fin.titulo_receber_boleto ALTER COLUMN boleto_impresso SET COMPRESSION lz4;
  ALTER TABLE kepra.notificacao_anexo ALTER COLUMN anexo SET COMPRESSION lz4;
EXCEPTION WHEN feature_not_supported THEN
  NULL;
END
$$;
