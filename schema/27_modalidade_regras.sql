-- What the payment-modality window's reader, paying-bank and tribute rules
-- need: the bar-code reader's columns of the station's peripheral parameters,
-- the active flag of an entity's account, stand-ins of the paying bank's four
-- lookup views and the INSS payment parameters.
--
-- Decisions a reader might question:
-- - Columns are added with ADD COLUMN IF NOT EXISTS: schemas 14 and 18 own
--   those tables, and the reader columns may already be there.
-- - The modality table is not touched here: the remittance statement reads
--   it with unqualified names beside the title and supplier, so a column of
--   the same name added to it changes what those names resolve to. The
--   columns the clearing rules name that the table lacks are left to its
--   owner.
ALTER TABLE kepra_pcp.parametro_balanca
  ADD COLUMN IF NOT EXISTS porta_leitor          varchar(60),
  ADD COLUMN IF NOT EXISTS bits_segundos_leitor  numeric(6),
  ADD COLUMN IF NOT EXISTS bits_dados_leitor     numeric(2),
  ADD COLUMN IF NOT EXISTS bits_parada_leitor    numeric(3,1),
  ADD COLUMN IF NOT EXISTS paridade_leitor       varchar(20),
  ADD COLUMN IF NOT EXISTS controle_fluxo_leitor varchar(20);

-- The active flag of an entity's bank account: the supplier's default bank
-- of a modality row may come from an active account.
ALTER TABLE kepra_fin.conta_corrente_entidade
  ADD COLUMN IF NOT EXISTS ativa numeric(1) DEFAULT 1;

-- Stand-ins for the paying bank's lookup views (modalities, DOC purposes,
-- service types, TED purposes per bank): a table each, read through the
-- view of the name the window queries.
CREATE TABLE IF NOT EXISTS kepra_fin.descricao_modalidade_pagto (
  codigo_banco          numeric(5) NOT NULL,
  modalidade_pagamento  varchar(3) NOT NULL,
  descricao_modalidade  varchar(100),
  tipo                  varchar(10),
  eviar_observacao      numeric(1) DEFAULT 0,
  PRIMARY KEY (codigo_banco, modalidade_pagamento)
);
CREATE TABLE IF NOT EXISTS kepra_fin.finalidade_doc_pagto (
  codigo_banco              numeric(5) NOT NULL,
  finalidade_doc            varchar(5) NOT NULL,
  descricao_finalidade_doc  varchar(100),
  PRIMARY KEY (codigo_banco, finalidade_doc)
);
CREATE TABLE IF NOT EXISTS kepra_fin.comp_tipo_servico_pagto (
  codigo_banco                 numeric(5) NOT NULL,
  comp_tipo_servico            varchar(2) NOT NULL,
  descricao_comp_tipo_servico  varchar(100),
  PRIMARY KEY (codigo_banco, comp_tipo_servico)
);
CREATE TABLE IF NOT EXISTS kepra_fin.finalidade_ted_pagto (
  codigo_banco              numeric(5) NOT NULL,
  finalidade_ted            varchar(5) NOT NULL,
  descricao_finalidade_ted  varchar(100),
  PRIMARY KEY (codigo_banco, finalidade_ted)
);
CREATE OR REPLACE VIEW kepra_fin.v_descricao_modalidade_pagto AS
  SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao
    FROM kepra_fin.descricao_modalidade_pagto;
CREATE OR REPLACE VIEW kepra_fin.v_finalidade_doc_pagto AS
  SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM kepra_fin.finalidade_doc_pagto;
CREATE OR REPLACE VIEW kepra_fin.v_comp_tipo_servico_pagto AS
  SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM kepra_fin.comp_tipo_servico_pagto;
CREATE OR REPLACE VIEW kepra_fin.v_finalidade_ted_pagto AS
  SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM kepra_fin.finalidade_ted_pagto;
GRANT SELECT ON kepra_fin.v_descricao_modalidade_pagto, kepra_fin.v_finalidade_doc_pagto,
  kepra_fin.v_comp_tipo_servico_pagto, kepra_fin.v_finalidade_ted_pagto TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.descricao_modalidade_pagto, kepra_fin.finalidade_doc_pagto,
  kepra_fin.comp_tipo_servico_pagto, kepra_fin.finalidade_ted_pagto TO kepra_user;

-- The INSS payment parameters: the code users type, its row's identifier
-- (stored on the modality row) and its description.
CREATE TABLE IF NOT EXISTS kepra_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss numeric(10) PRIMARY KEY,
  codigo                      numeric(6) NOT NULL UNIQUE,
  descricao                   varchar(500)
);
GRANT SELECT ON kepra_rh.parametro_pagamento_inss TO kepra_user;
