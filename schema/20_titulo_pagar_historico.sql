-- What the payable detail's conversion and entry-invoice tabs read: the
-- conversion header and its items (the item table is defined here in full,
-- before 25 names it, so the conversion key and the converted value come
-- with it), and stand-ins of the livestock settlement tables whose payment
-- forms are payable titles (KEPRA_PEC.ACERTO, ACERTO_NOTA_FISCAL,
-- ACERTO_FORMA_PAGAMENTO), only with the columns the tabs read.

CREATE TABLE IF NOT EXISTS kepra_fin.conversao_titulo_pagar (
  sequencial_conversao numeric(12) PRIMARY KEY,
  codigo_empresa       numeric(5),
  data                 timestamp(0)
);

CREATE TABLE IF NOT EXISTS kepra_fin.item_conversao_pagar (
  id_item_conversao_pagar   numeric(10) PRIMARY KEY,
  sequencial_titulo_origem  numeric(10) REFERENCES kepra_fin.titulo_pagar,
  sequencial_titulo_destino numeric(10) REFERENCES kepra_fin.titulo_pagar
);
ALTER TABLE kepra_fin.item_conversao_pagar
  ADD COLUMN IF NOT EXISTS sequencial_conversao numeric(12) REFERENCES kepra_fin.conversao_titulo_pagar,
  ADD COLUMN IF NOT EXISTS valor_convertido     numeric(15,2);
CREATE INDEX IF NOT EXISTS item_conversao_pagar_conversao ON kepra_fin.item_conversao_pagar (sequencial_conversao);
CREATE INDEX IF NOT EXISTS item_conversao_pagar_origem ON kepra_fin.item_conversao_pagar (sequencial_titulo_origem);
CREATE INDEX IF NOT EXISTS item_conversao_pagar_destino ON kepra_fin.item_conversao_pagar (sequencial_titulo_destino);

CREATE TABLE IF NOT EXISTS kepra_pec.acerto (
  id_acerto              numeric(12) PRIMARY KEY,
  data                   timestamp(0),
  id_ordem_compra_gado   numeric(12),
  valor_adiantamento     numeric(15,2)
);
CREATE TABLE IF NOT EXISTS kepra_pec.acerto_nota_fiscal (
  id_acerto               numeric(12) NOT NULL REFERENCES kepra_pec.acerto ON DELETE CASCADE,
  sequencial_nota_entrada numeric(12) NOT NULL,
  PRIMARY KEY (id_acerto, sequencial_nota_entrada)
);
CREATE TABLE IF NOT EXISTS kepra_pec.acerto_forma_pagamento (
  id_acerto               numeric(12) NOT NULL REFERENCES kepra_pec.acerto ON DELETE CASCADE,
  sequencial_titulo_pagar numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  PRIMARY KEY (id_acerto, sequencial_titulo_pagar)
);
CREATE INDEX IF NOT EXISTS acerto_forma_pagamento_titulo ON kepra_pec.acerto_forma_pagamento (sequencial_titulo_pagar);

GRANT SELECT ON kepra_fin.conversao_titulo_pagar, kepra_fin.item_conversao_pagar, kepra_pec.acerto,
  kepra_pec.acerto_nota_fiscal, kepra_pec.acerto_forma_pagamento TO kepra_user;
