-- What the payment-modality window's PIX, reader and clearing rules need
-- beside the modality table: the columns the per-bank clearing writes that
-- the table still lacked, a document type wide enough for Safra's "OUT", and
-- the bar-code reader's columns of the station's peripheral parameters.
--
-- Decisions a reader might question:
-- - Every column is added with ADD COLUMN IF NOT EXISTS: schemas 04 and 18
--   own the tables, and the reader columns may already be there.
-- - TIPO_DOCUMENTO is widened, never narrowed: its two-character codes stay.
ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ADD COLUMN IF NOT EXISTS linha_digitavel_bloco1       varchar(20),
  ADD COLUMN IF NOT EXISTS linha_digitavel_bloco2       varchar(20),
  ADD COLUMN IF NOT EXISTS linha_digitavel_bloco3       varchar(20),
  ADD COLUMN IF NOT EXISTS linha_digitavel_bloco4       varchar(20),
  ADD COLUMN IF NOT EXISTS descricao_parametro_pag_inss varchar(100),
  ADD COLUMN IF NOT EXISTS banco_credito                numeric(5),
  ADD COLUMN IF NOT EXISTS indicativo_forma_pagamento   varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_compensacao           varchar(3),
  ADD COLUMN IF NOT EXISTS finalidade_ted               varchar(5),
  ADD COLUMN IF NOT EXISTS codigo_banco_fornecedor      numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_agencia_fornecedor    varchar(10),
  ADD COLUMN IF NOT EXISTS digito_agencia_fornecedor    varchar(2),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor    varchar(20),
  ADD COLUMN IF NOT EXISTS digito_conta_fornecedor      varchar(2);
ALTER TABLE kepra_fin.titulo_pagar_modalidade ALTER COLUMN tipo_documento TYPE varchar(3);

ALTER TABLE kepra_pcp.parametro_balanca
  ADD COLUMN IF NOT EXISTS porta_leitor          varchar(60),
  ADD COLUMN IF NOT EXISTS bits_segundos_leitor  numeric(6),
  ADD COLUMN IF NOT EXISTS bits_dados_leitor     numeric(2),
  ADD COLUMN IF NOT EXISTS bits_parada_leitor    numeric(3,1),
  ADD COLUMN IF NOT EXISTS paridade_leitor       varchar(20),
  ADD COLUMN IF NOT EXISTS controle_fluxo_leitor varchar(20);
