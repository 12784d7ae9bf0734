-- Receivable-title detail window, header fields: the setting that limits the
-- representative lookup to the client's own agents, and the table linking a
-- client to its representatives.
--
-- IF NOT EXISTS throughout: another schema file may have added them first.

ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS filtra_agente_titulo_receber numeric(1) DEFAULT 0;

CREATE TABLE IF NOT EXISTS kepra_fin.cliente_representante (
  codigo_cliente       numeric(10) NOT NULL REFERENCES kepra_fin.cliente ON DELETE CASCADE,
  codigo_representante numeric(10) NOT NULL REFERENCES kepra_fin.representante ON DELETE CASCADE,
  PRIMARY KEY (codigo_cliente, codigo_representante)
);
CREATE INDEX IF NOT EXISTS cliente_representante_representante
  ON kepra_fin.cliente_representante (codigo_representante);

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.cliente_representante TO kepra_user;

-- The comments (collection follow-up notes) of a title.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_comentario_titulo_receber;
CREATE TABLE IF NOT EXISTS kepra_fin.comentario_titulo_receber (
  id_comentario_titulo_receber numeric(10) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_comentario_titulo_receber'),
  sequencial_titulo_receber    numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  data_ocorrencia              timestamp(0) DEFAULT localtimestamp(0),
  data_prox_ocorrencia         date,
  comentario                   varchar(4000),
  usuario                      varchar(30) DEFAULT upper(session_user)
);
ALTER TABLE kepra_fin.comentario_titulo_receber
  ADD COLUMN IF NOT EXISTS id_ocorrencia_titulo_receber numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_cheque_pre        numeric(10);
CREATE INDEX IF NOT EXISTS comentario_titulo_receber_titulo
  ON kepra_fin.comentario_titulo_receber (sequencial_titulo_receber);
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.comentario_titulo_receber TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_comentario_titulo_receber TO kepra_user;

-- The bank a collection ("CO") charge species forces on a title.
ALTER TABLE kepra_fin.especie_cobranca ADD COLUMN IF NOT EXISTS codigo_banco numeric(5);
