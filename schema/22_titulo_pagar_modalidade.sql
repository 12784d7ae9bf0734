-- What the payment-modality window of a payable title needs beside the
-- landed modality table: its own key (a title may be paid through several
-- rows), the sequence of that key, the bar-code type whose
-- layout splits a boleto code into the row's columns, the columns the entry
-- forms write, and the link from a title's payment to the modality row it
-- settled.
--
-- Decisions a reader might question:
-- - ID_TITULO_PAGAR_MODALIDADE becomes the primary key, filled from
--   SQ_TITULO_PAGAR_MODALIDADE when a writer leaves it out; the title stays a
--   foreign key, now with an index of its own.
-- - Columns are added with ADD COLUMN IF NOT EXISTS: schema 04 owns the table.
-- - A bar-code type that is deleted leaves the row without a type (SET NULL):
--   the codes already split into the row stay valid.
-- - The items of electronic payments are looked up by their modality row when
--   a title's totals are counted, so that column gets an index.
-- - A batch carries a modality row once (not a title once): a title paid
--   through two rows has two items in one batch.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_titulo_pagar_modalidade;

ALTER TABLE kepra_fin.titulo_pagar_modalidade
  DROP CONSTRAINT titulo_pagar_modalidade_pkey,
  DROP CONSTRAINT titulo_pagar_modalidade_id_titulo_pagar_modalidade_key;
ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ALTER COLUMN id_titulo_pagar_modalidade SET DEFAULT nextval('kepra_fin.sq_titulo_pagar_modalidade');
UPDATE kepra_fin.titulo_pagar_modalidade SET id_titulo_pagar_modalidade = DEFAULT
 WHERE id_titulo_pagar_modalidade IS NULL;
ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ADD CONSTRAINT titulo_pagar_modalidade_pkey PRIMARY KEY (id_titulo_pagar_modalidade);
CREATE INDEX titulo_pagar_modalidade_titulo ON kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);

ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ADD COLUMN IF NOT EXISTS id_tipo_codbar              numeric(10)
    REFERENCES kepra_fin.tipo_codbar ON DELETE SET NULL,
  ADD COLUMN IF NOT EXISTS codigo_compensacao          varchar(3),
  ADD COLUMN IF NOT EXISTS codigo_empresa_local        numeric(5),
  ADD COLUMN IF NOT EXISTS id_parametro_pagamento_inss numeric(10),
  ADD COLUMN IF NOT EXISTS finalidade_ted              varchar(5);
CREATE INDEX IF NOT EXISTS titulo_pagar_modalidade_tipo_codbar
  ON kepra_fin.titulo_pagar_modalidade (id_tipo_codbar);

ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS id_titulo_pagar_modalidade numeric(12);
CREATE INDEX IF NOT EXISTS pagamento_titulo_modalidade
  ON kepra_fin.pagamento_titulo (id_titulo_pagar_modalidade);
CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_modalidade
  ON kepra_fin.item_pagamento_eletronico (id_titulo_pagar_modalidade);
ALTER TABLE kepra_fin.item_pagamento_eletronico
  DROP CONSTRAINT item_pagamento_eletronico_titulo_uk,
  ADD CONSTRAINT item_pagamento_eletronico_modalidade_uk UNIQUE (sequencial_pagamento, id_titulo_pagar_modalidade);

GRANT USAGE ON SEQUENCE kepra_fin.sq_titulo_pagar_modalidade TO kepra_user;
