-- What the payable-title detail window reads beyond the list: the user's
-- default payment local per company, the minimum due term of a company and
-- of a commitment, and the title pairs of a conversion. The cost lines it
-- reads (their commitment) are the table of 20_titulo_pagar_custo.sql.
-- Every table is created only when absent, so that work landing later with
-- the full tables keeps its own definition.
CREATE TABLE IF NOT EXISTS kepra_fin.parametro_local_cobranca (
  codigo_empresa       numeric(10)  NOT NULL REFERENCES kepra_fis.empresa,
  usuario              varchar(30)  NOT NULL,
  codigo_empresa_local numeric(10)  NOT NULL REFERENCES kepra_fis.empresa,
  PRIMARY KEY (codigo_empresa, usuario)
);
CREATE INDEX IF NOT EXISTS parametro_local_cobranca_local ON kepra_fin.parametro_local_cobranca (codigo_empresa_local);

ALTER TABLE kepra_fin.parametros ADD COLUMN IF NOT EXISTS dias_minimo_vencimento numeric(5) DEFAULT 0;

CREATE TABLE IF NOT EXISTS kepra_fin.parametros_empenho (
  codigo_empresa         numeric(10) NOT NULL,
  codigo_empenho         numeric(10) NOT NULL,
  dias_minimo_vencimento numeric(5),
  PRIMARY KEY (codigo_empresa, codigo_empenho)
);
CREATE INDEX IF NOT EXISTS parametros_empenho_empenho ON kepra_fin.parametros_empenho (codigo_empenho);

GRANT SELECT ON kepra_fin.parametro_local_cobranca, kepra_fin.parametros_empenho,
  kepra_fin.item_conversao_pagar TO kepra_user;

-- The contract and enrolment lookups' columns, the payment summary's
-- currencies, the number of approvals a company asks for, and the entry
-- invoice of a title's due-date rows (the list reaches its sales orders).
ALTER TABLE kepra_fin.contrato
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric(5),
  ADD COLUMN IF NOT EXISTS data            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vencimento timestamp(0),
  ADD COLUMN IF NOT EXISTS valor           numeric(15,2);
ALTER TABLE kepra_fin.tipo_contrato
  ADD COLUMN IF NOT EXISTS codigo_fornecedor_tit numeric(10) REFERENCES kepra_mat.fornecedor;
CREATE INDEX IF NOT EXISTS tipo_contrato_fornecedor ON kepra_fin.tipo_contrato (codigo_fornecedor_tit);

CREATE TABLE IF NOT EXISTS kepra_acad.pessoa (
  id_pessoa numeric(10) PRIMARY KEY,
  nome      varchar(100)
);
ALTER TABLE kepra_acad.matricula
  ADD COLUMN IF NOT EXISTS ano                   numeric(4),
  ADD COLUMN IF NOT EXISTS id_pessoa_matriculada numeric(10) REFERENCES kepra_acad.pessoa,
  ADD COLUMN IF NOT EXISTS situacao              varchar(20);
CREATE INDEX IF NOT EXISTS matricula_pessoa ON kepra_acad.matricula (id_pessoa_matriculada);
CREATE INDEX IF NOT EXISTS curso_empresa ON kepra_acad.curso (codigo_empresa);

ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS conta_moeda_internacional numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS moeda_pagamento numeric(5);
ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS qtde_aprovacao_financeira numeric(2);

GRANT SELECT ON kepra_acad.pessoa TO kepra_user;

-- The cancelled remittances of a title's modalities: the detail shows their
-- tab only when it has rows (the advances that paid a title are made with the
-- history tabs' tables).
CREATE TABLE IF NOT EXISTS kepra_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor numeric(12) PRIMARY KEY,
  id_titulo_pagar_modalidade       numeric(12) NOT NULL,
  sequencial_pagamento             numeric(12) REFERENCES kepra_fin.pagamento_eletronico,
  data_cancelamento                timestamp(0),
  usuario                          varchar(30),
  retorno                          varchar(1)
);
CREATE INDEX IF NOT EXISTS historico_cancelamento_pagfor_modalidade
  ON kepra_fin.historico_cancelamento_pagfor (id_titulo_pagar_modalidade);
CREATE INDEX IF NOT EXISTS historico_cancelamento_pagfor_pagamento
  ON kepra_fin.historico_cancelamento_pagfor (sequencial_pagamento);

GRANT SELECT ON kepra_fin.historico_cancelamento_pagfor, kepra_fin.pagamento_tit_com_adiantamento TO kepra_user;

-- A title received through the integration carries its date and the record
-- number of the system it came from; the detail opens its origin (and, under
-- METODO_C, its local and supplier) for them.
ALTER TABLE kepra_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS data_integracao       timestamp(0),
  ADD COLUMN IF NOT EXISTS numero_recno_dataflex numeric(10);
