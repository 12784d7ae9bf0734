-- Cheque printing: the bank movements that cheques pay, the link from a
-- title payment to the movement that paid it, the bank's default account and
-- the company's choice of the amount in figures inside the amount in words.
--
-- The window's work rows are not a table of this schema: each session makes
-- its own temporary WORK_CHEQUE when it first needs it (see
-- payables/cheques/trabalho_cheque.cpp), so two windows of one database user
-- never share or rebuild each other's rows.
CREATE TABLE IF NOT EXISTS kepra_fin.movimento_bancario (
  sequencial_movimento_bancario numeric(12) PRIMARY KEY,
  sequencial_conta_corrente     numeric(10) NOT NULL REFERENCES kepra_fin.conta_corrente,
  codigo_empresa                numeric(5),
  codigo_especie_movimento      varchar(3) NOT NULL,
  documento                     varchar(10) DEFAULT '-' NOT NULL,
  nominal                       varchar(40),
  valor                         numeric(12,2) NOT NULL,
  data                          date,
  imprime_recibo                numeric(1) DEFAULT 0
);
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
