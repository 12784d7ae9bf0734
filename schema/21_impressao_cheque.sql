-- Cheque printing: the bank movements that cheques pay, the link from a
-- title payment to the movement that paid it, the bank's default account and
-- the company's choice of the amount in figures inside the amount in words.
--
-- The window's work rows are not a table of this schema: each session makes
-- its own temporary WORK_CHEQUE when it first needs it (see
-- payables/cheques/trabalho_cheque.cpp), so two windows of one database user
-- never share or rebuild each other's rows.
-- The receipt's movements (schema 16) come first: the cheque's columns are
-- added to them.
ALTER TABLE kepra_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS nominal        varchar(40),
  ADD COLUMN IF NOT EXISTS imprime_recibo numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS movimento_bancario_conta_cheque
  ON kepra_fin.movimento_bancario (sequencial_conta_corrente, codigo_especie_movimento, documento);

ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS sequencial_movimento_bancario numeric(12) REFERENCES kepra_fin.movimento_bancario,
  ADD COLUMN IF NOT EXISTS valor_liquido                 numeric(15,2);
CREATE INDEX IF NOT EXISTS pagamento_titulo_movimento ON kepra_fin.pagamento_titulo (sequencial_movimento_bancario);

ALTER TABLE kepra_fin.banco
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10);

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS imprimir_valor_extenso numeric(1) DEFAULT 0;

GRANT SELECT, UPDATE ON kepra_fin.movimento_bancario TO kepra_user;

-- What a cheque receipt sums per payment, and the configuration that leaves
-- out titles without a bank.
ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS valor_bruto numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS acrescimo1  numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS acrescimo2  numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto1   numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto2   numeric(15,2) DEFAULT 0;
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS obrigatorio_banco_pagar numeric(1) DEFAULT 0;

-- The titles a cheque movement pays, as its receipt refers to them:
-- species + "-" + title number, separated by ", ", in title-number order.
CREATE OR REPLACE FUNCTION kepra_fin.f_titulos_pagos_cheque(p_movimento numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(trim(coalesce(e.codigo_especie, '')) || '-' || trim(t.numero_titulo), ', '
                    ORDER BY t.numero_titulo, p.id_pagamento_titulo)
    FROM kepra_fin.pagamento_titulo p
    JOIN kepra_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
    LEFT JOIN kepra_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
   WHERE p.sequencial_movimento_bancario = p_movimento
$$;
GRANT EXECUTE ON FUNCTION kepra_fin.f_titulos_pagos_cheque(numeric) TO kepra_user;

-- The ledger account the issued-cheque list shows for a supplier or client.
ALTER TABLE kepra_mat.fornecedor ADD COLUMN IF NOT EXISTS codigo_conta_contabil numeric(10);
ALTER TABLE kepra_fin.cliente ADD COLUMN IF NOT EXISTS codigo_conta_contabil numeric(10);

-- ---------------------------------------------------------------------------
-- Payment receipts of payable titles: the layout setting, the kinds of
-- settlement a receipt counts, invoice payments, payment reversals and the
-- amount occurrences listed among the forms of payment, and the database
-- routines the receipt queries call (their real bodies are the host's; these
-- stand-ins give what the receipts need of them).
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS imprime_recibo_pagar varchar(20);
ALTER TABLE kepra_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS pagar numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa numeric(3),
  ADD COLUMN IF NOT EXISTS observacao        varchar(2000);
ALTER TABLE kepra_fis.empresa
  ADD COLUMN IF NOT EXISTS fone               varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20);
ALTER TABLE kepra_fin.ocorrencia_pagar
  ADD COLUMN IF NOT EXISTS complemento numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.historico_ocorrencia
  ADD COLUMN IF NOT EXISTS data_historico timestamp(0);

CREATE TABLE IF NOT EXISTS kepra_fin.pagamento_fatura (
  id_pagamento_fatura     numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento          timestamp(0),
  codigo_tipo_baixa       numeric(3),
  valor_liquido           numeric(15,2),
  observacao              varchar(2000)
);
CREATE INDEX IF NOT EXISTS pagamento_fatura_titulo ON kepra_fin.pagamento_fatura (sequencial_titulo_pagar);

CREATE TABLE IF NOT EXISTS kepra_fin.estorno_pagamento (
  id_estorno_pagamento   numeric(12) PRIMARY KEY,
  data_estorno           timestamp(0),
  id_movimento_estornado numeric(12) REFERENCES kepra_fin.movimento_bancario,
  id_movimento_gerado    numeric(12) REFERENCES kepra_fin.movimento_bancario
);
CREATE INDEX IF NOT EXISTS estorno_pagamento_estornado ON kepra_fin.estorno_pagamento (id_movimento_estornado);
CREATE INDEX IF NOT EXISTS estorno_pagamento_gerado ON kepra_fin.estorno_pagamento (id_movimento_gerado);
CREATE TABLE IF NOT EXISTS kepra_fin.estorno_pagamento_titulo (
  id_estorno_pagamento_titulo numeric(12) PRIMARY KEY,
  id_estorno_pagamento        numeric(12) NOT NULL REFERENCES kepra_fin.estorno_pagamento ON DELETE CASCADE,
  sequencial_titulo_pagar     numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  valor_liquido               numeric(15,2)
);
CREATE INDEX IF NOT EXISTS estorno_pagamento_titulo_estorno ON kepra_fin.estorno_pagamento_titulo (id_estorno_pagamento);
CREATE INDEX IF NOT EXISTS estorno_pagamento_titulo_titulo ON kepra_fin.estorno_pagamento_titulo (sequencial_titulo_pagar);
-- The receipts find a payee's titles by client as well as by supplier.
CREATE INDEX IF NOT EXISTS titulo_pagar_cliente ON kepra_fin.titulo_pagar (codigo_cliente);
GRANT SELECT ON kepra_fin.pagamento_fatura, kepra_fin.estorno_pagamento, kepra_fin.estorno_pagamento_titulo TO kepra_user;

-- The payable titles as the reports read them: every column of the title and
-- its net amount (what was paid, when paid; else its value).
CREATE OR REPLACE VIEW kepra_fin.v_titulo_pagar AS
  SELECT t.*,
         coalesce((SELECT sum(coalesce(p.valor_liquido, p.valor_pago)) FROM kepra_fin.pagamento_titulo p
                    WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar), t.valor) AS valor_liquido
    FROM kepra_fin.titulo_pagar t;
GRANT SELECT ON kepra_fin.v_titulo_pagar TO kepra_user;

-- KEPRA.FORMATA_CNPJ / FORMATA_CPF / FORMATA_RG_INSCRICAO: the digits in the
-- usual masks; anything of another length as it came.
CREATE OR REPLACE FUNCTION kepra.formata_cnpj(p_numero varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 14
              THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4)
                   || '-' || substr(d, 13, 2)
              ELSE p_numero END
    FROM (SELECT regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g') AS d) x
$$;
CREATE OR REPLACE FUNCTION kepra.formata_cpf(p_numero varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 11
              THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2)
              ELSE p_numero END
    FROM (SELECT regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g') AS d) x
$$;
CREATE OR REPLACE FUNCTION kepra.formata_rg_inscricao(p_numero varchar, p_tipo_pessoa varchar, p_uf varchar)
RETURNS varchar LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN coalesce(p_tipo_pessoa, 'J') = 'J' AND length(d) = 9
              THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3)
              ELSE p_numero END
    FROM (SELECT regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g') AS d) x
$$;
GRANT EXECUTE ON FUNCTION kepra.formata_cnpj(varchar), kepra.formata_cpf(varchar),
  kepra.formata_rg_inscricao(varchar, varchar, varchar) TO kepra_user;

-- PKG_TITULO_PAGAR.CONCATENA_*(payee, date): the selected titles (key list 0)
-- of the payee (client when the title has one, else supplier), with a
-- payment on the date when one is given, in title-number order, joined by
-- ", ": numbers, emission dates, due dates, notes.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__titulos_recibo(p_pagador numeric, p_data timestamp)
RETURNS SETOF kepra_fin.titulo_pagar LANGUAGE sql STABLE AS $$
  SELECT t.* FROM kepra_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM kepra.clausula_in c WHERE c.chave = 0)
     AND (t.codigo_cliente = p_pagador OR (t.codigo_cliente IS NULL AND t.codigo_fornecedor = p_pagador))
     AND (p_data IS NULL OR EXISTS (SELECT 1 FROM kepra_fin.pagamento_titulo p
                                     WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                                       AND p.data_pagamento::date = p_data::date))
$$;
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__concatena_numero_titulo(p_pagador numeric, p_data timestamp)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT string_agg(trim(t.numero_titulo), ', ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar)
    FROM kepra_fin.pkg_titulo_pagar__titulos_recibo(p_pagador, p_data) t
$$;
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__concatena_data_emissao(p_pagador numeric, p_data timestamp)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT ' ' || string_agg(to_char(t.data_emissao, 'DD/MM/YYYY'), ', ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar) || ' '
    FROM kepra_fin.pkg_titulo_pagar__titulos_recibo(p_pagador, p_data) t
$$;
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__concatena_data_vencimento(p_pagador numeric, p_data timestamp)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(t.data_vencimento, 'DD/MM/YYYY'), ', ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar)
    FROM kepra_fin.pkg_titulo_pagar__titulos_recibo(p_pagador, p_data) t
$$;
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__concatena_obs_titulo_recibo(p_pagador numeric, p_data timestamp)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT ' ' || string_agg(trim(t.observacao), ', ' ORDER BY t.numero_titulo, t.sequencial_titulo_pagar) || ' '
    FROM kepra_fin.pkg_titulo_pagar__titulos_recibo(p_pagador, p_data) t
   WHERE trim(t.observacao) <> ''
$$;
GRANT EXECUTE ON FUNCTION kepra_fin.pkg_titulo_pagar__titulos_recibo(numeric, timestamp),
  kepra_fin.pkg_titulo_pagar__concatena_numero_titulo(numeric, timestamp),
  kepra_fin.pkg_titulo_pagar__concatena_data_emissao(numeric, timestamp),
  kepra_fin.pkg_titulo_pagar__concatena_data_vencimento(numeric, timestamp),
  kepra_fin.pkg_titulo_pagar__concatena_obs_titulo_recibo(numeric, timestamp) TO kepra_user;
