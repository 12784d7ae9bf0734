-- The boleto options dialog and the receivable windows' boleto work: the
-- account's remittance kind (the boleto service's "PM"/"PA"), the title's
-- service identifier, and the stand-ins of the packages those windows call.
-- Columns of tables other features own are added only when missing.

ALTER TABLE kepra_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS tipo_remessa varchar(2);

ALTER TABLE kepra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS id_integracao_plugboleto varchar(60);

ALTER TABLE kepra_ven.parametros
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cancelamento numeric(5);

-- The electronic invoice of an outgoing invoice: its SITUACAO ("A"
-- authorised) decides whether the invoice's titles may have boletos.
CREATE TABLE IF NOT EXISTS kepra_nfe.nota_fiscal (
  id_nota_fiscal   numeric(15) PRIMARY KEY,
  numero_documento varchar(20),
  situacao         varchar(2)
);
ALTER TABLE kepra_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_nota_fiscal numeric(15);
CREATE INDEX IF NOT EXISTS nota_saida_nota_fiscal ON kepra_mat.nota_saida (id_nota_fiscal);
GRANT SELECT ON kepra_nfe.nota_fiscal TO kepra_user;
