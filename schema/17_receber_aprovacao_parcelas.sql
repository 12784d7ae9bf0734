-- Receivable titles: the approval attachment, the company parameters of the
-- approval request and of the instalments, and the instalment-number
-- stand-in reading them.
--
-- Every statement may meet a column or table another schema file added first
-- (the detail window's), hence IF NOT EXISTS throughout.

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS separador_sufixo_parcela    varchar(1),
  ADD COLUMN IF NOT EXISTS formato_sufixo_parcela      varchar(10),
  ADD COLUMN IF NOT EXISTS obrig_aprov_receber_manuais numeric(1) DEFAULT 0;

-- The approval report of a title: one row per title, the report's PDF.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_titulo_receber_anexo;
CREATE TABLE IF NOT EXISTS kepra_fin.titulo_receber_anexo (
  id_titulo_receber_anexo   numeric(10) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_titulo_receber_anexo'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE
);
ALTER TABLE kepra_fin.titulo_receber_anexo
  ADD COLUMN IF NOT EXISTS nome_relatorio      varchar(200),
  ADD COLUMN IF NOT EXISTS relatorio_aprovacao bytea;
CREATE INDEX IF NOT EXISTS titulo_receber_anexo_titulo ON kepra_fin.titulo_receber_anexo (sequencial_titulo_receber);

-- KEPRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER: the title number
-- with its instalment. An empty separator or format takes the company's
-- SEPARADOR_SUFIXO_PARCELA and FORMATO_SUFIXO_PARCELA (the instalments pass
-- both empty); the instalment is zero-padded to the format's width ("00"
-- gives 01, 02 ...); an empty number text gives the instalment alone.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__formatanumerotituloreceber(
  p_codigo_empresa numeric, p_numero_titulo text, p_parcela numeric,
  p_separador text, p_formato text) RETURNS text
LANGUAGE sql STABLE AS $$
  WITH p AS (
    SELECT coalesce(nullif(p_separador, ''), (SELECT separador_sufixo_parcela FROM kepra_fin.parametros
                                                WHERE codigo_empresa = p_codigo_empresa), '') AS sep,
           coalesce(nullif(p_formato, ''), (SELECT formato_sufixo_parcela FROM kepra_fin.parametros
                                              WHERE codigo_empresa = p_codigo_empresa), '') AS fmt)
  SELECT CASE WHEN p_parcela IS NULL THEN p_numero_titulo
              ELSE CASE WHEN coalesce(p_numero_titulo, '') = '' THEN '' ELSE p_numero_titulo || p.sep END
                   || lpad(p_parcela::bigint::text, greatest(length(p.fmt), length(p_parcela::bigint::text)), '0')
         END
    FROM p
$$;

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.titulo_receber_anexo TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_titulo_receber_anexo TO kepra_user;
