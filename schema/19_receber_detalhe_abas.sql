-- Receivable-title detail window, history tabs: what the write-off history,
-- the receipt summary, the borderô, the observations, the comment rights,
-- the commissions, the cancelled write-offs and the conversions read.
--
-- Decisions a reader might question:
-- - Columns are added only when missing (IF NOT EXISTS): the receipt and
--   cheque files own these tables and may add the same columns.
-- - CODIGO_TRANSACAO, CARTEIRA_ATUAL and the two views are stand-ins for the
--   host's database objects: they read small tables of their own so the tabs
--   show what the host would give them.
-- - An invoice receipt is tied to an exchange-contract movement by the
--   movement's key on the receipt row.

-- ---------------------------------------------------------------- settings
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS conta_moeda_internacional numeric(1) DEFAULT 0;

-- ---------------------------------------------------------------- receipts
ALTER TABLE kepra_fin.recebimento_titulo
  ADD COLUMN IF NOT EXISTS moeda_recebimento           numeric(5),
  ADD COLUMN IF NOT EXISTS valor_cotacao               numeric(15, 6) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS numero_comprovante_retencao varchar(50),
  ADD COLUMN IF NOT EXISTS usuario                     varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao                timestamp(0) DEFAULT localtimestamp(0);
ALTER TABLE kepra_fin.recebimento_titulo_cheque
  ADD COLUMN IF NOT EXISTS moeda_recebimento           numeric(5),
  ADD COLUMN IF NOT EXISTS valor_cotacao               numeric(15, 6) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS numero_comprovante_retencao varchar(50),
  ADD COLUMN IF NOT EXISTS usuario                     varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao                timestamp(0) DEFAULT localtimestamp(0);

-- Exchange contracts of receivables and their settling movements.
ALTER TABLE kepra_fin.contrato_cambio
  ADD COLUMN IF NOT EXISTS numero_contrato varchar(30);
CREATE TABLE IF NOT EXISTS kepra_fin.movimento_contrato_cambio (
  id_movimento_contrato_cambio numeric(12) PRIMARY KEY,
  id_contrato_cambio           numeric(10) NOT NULL REFERENCES kepra_fin.contrato_cambio ON DELETE CASCADE,
  valor                        numeric(15, 2) DEFAULT 0,
  taxa_conversao               numeric(15, 6) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS movimento_contrato_cambio_contrato
  ON kepra_fin.movimento_contrato_cambio (id_contrato_cambio);

ALTER TABLE kepra_fin.recebimento_fatura
  ADD COLUMN IF NOT EXISTS valor_cotacao                numeric(15, 6) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS numero_comprovante_retencao  varchar(50),
  ADD COLUMN IF NOT EXISTS data_pagamento               date,
  ADD COLUMN IF NOT EXISTS numero_fatura                varchar(30),
  ADD COLUMN IF NOT EXISTS usuario                      varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao                 timestamp(0) DEFAULT localtimestamp(0),
  ADD COLUMN IF NOT EXISTS id_movimento_contrato_cambio numeric(12)
    REFERENCES kepra_fin.movimento_contrato_cambio;
CREATE INDEX IF NOT EXISTS recebimento_fatura_movimento_cambio
  ON kepra_fin.recebimento_fatura (id_movimento_contrato_cambio);

-- Invoice receipts in the approval workflow (SITUACAO "P" pending).
CREATE TABLE IF NOT EXISTS kepra_ger.recebimento_fatura_wf (
  id_recebimento_fatura_wf     numeric(12) PRIMARY KEY,
  sequencial_titulo_receber    numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  codigo_tipo_baixa            numeric(3) REFERENCES kepra_fin.tipo_baixa,
  situacao                     varchar(1) DEFAULT 'P',
  valor_bruto                  numeric(12, 2) DEFAULT 0,
  valor_liquido                numeric(12, 2) DEFAULT 0,
  acrescimo1                   numeric(8, 2) DEFAULT 0,
  acrescimo2                   numeric(8, 2) DEFAULT 0,
  desconto1                    numeric(8, 2) DEFAULT 0,
  desconto2                    numeric(8, 2) DEFAULT 0,
  valor_cotacao                numeric(15, 6) DEFAULT 0,
  data                         timestamp(0),
  usuario                      varchar(30),
  data_criacao                 timestamp(0) DEFAULT localtimestamp(0),
  numero_comprovante_retencao  varchar(50),
  data_pagamento               date,
  numero_fatura                varchar(30),
  observacao                   varchar(512)
);
CREATE INDEX IF NOT EXISTS recebimento_fatura_wf_titulo ON kepra_ger.recebimento_fatura_wf (sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS recebimento_fatura_wf_tipo ON kepra_ger.recebimento_fatura_wf (codigo_tipo_baixa);

-- The settlement transaction of a cheque's write-off.
CREATE TABLE IF NOT EXISTS kepra_fin.transacao_tipo_baixa (
  id_transacao_tipo_baixa numeric(10) PRIMARY KEY,
  id_transacao_liquidacao numeric(10)
);
CREATE TABLE IF NOT EXISTS kepra_fin.transacao_baixas_efetuadas (
  id_transacao_baixas_efetuadas numeric(12) PRIMARY KEY,
  id_transacao_tipo_baixa       numeric(10) NOT NULL REFERENCES kepra_fin.transacao_tipo_baixa,
  sequencial_cheque_pre         numeric(12) REFERENCES kepra_fin.cheque_pre ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS transacao_baixas_efetuadas_tipo ON kepra_fin.transacao_baixas_efetuadas (id_transacao_tipo_baixa);
CREATE INDEX IF NOT EXISTS transacao_baixas_efetuadas_cheque ON kepra_fin.transacao_baixas_efetuadas (sequencial_cheque_pre);

-- The settlement transaction of a title by write-off kind (stand-in).
CREATE TABLE IF NOT EXISTS kepra_fin.transacao_titulo_receber (
  tipo                    varchar(1) PRIMARY KEY,
  id_transacao_liquidacao numeric(10) NOT NULL
);
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__codigo_transacao(p_chave numeric, p_tipo varchar)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT id_transacao_liquidacao FROM kepra_fin.transacao_titulo_receber WHERE tipo = p_tipo
$$;

-- ---------------------------------------------------------------- borderô
CREATE TABLE IF NOT EXISTS kepra_fin.factoring (
  codigo_factoring numeric(10) PRIMARY KEY,
  razao_social     varchar(60)
);
ALTER TABLE kepra_fin.bordero
  ADD COLUMN IF NOT EXISTS sequencial_agencia        numeric(10) REFERENCES kepra_fin.agencia,
  ADD COLUMN IF NOT EXISTS codigo_banco              numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_empresa_coligada   numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_factoring          numeric(10) REFERENCES kepra_fin.factoring,
  ADD COLUMN IF NOT EXISTS codigo_empresa            numeric(5),
  ADD COLUMN IF NOT EXISTS taxa                      numeric(15, 2),
  ADD COLUMN IF NOT EXISTS data                      timestamp(0),
  ADD COLUMN IF NOT EXISTS custo_registro            numeric(15, 2),
  ADD COLUMN IF NOT EXISTS codigo_representante      numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10) REFERENCES kepra_fin.conta_corrente,
  ADD COLUMN IF NOT EXISTS id_produto_financeiro     numeric(10),
  ADD COLUMN IF NOT EXISTS valor_bruto               numeric(15, 2),
  ADD COLUMN IF NOT EXISTS valor_juros               numeric(15, 2),
  ADD COLUMN IF NOT EXISTS valor_tarifa              numeric(15, 2),
  ADD COLUMN IF NOT EXISTS recompra                  numeric(15, 2),
  ADD COLUMN IF NOT EXISTS outras_taxas              numeric(15, 2),
  ADD COLUMN IF NOT EXISTS valor_liquido             numeric(15, 2);
CREATE INDEX IF NOT EXISTS bordero_agencia ON kepra_fin.bordero (sequencial_agencia);
CREATE INDEX IF NOT EXISTS bordero_factoring ON kepra_fin.bordero (codigo_factoring);
CREATE INDEX IF NOT EXISTS bordero_conta ON kepra_fin.bordero (sequencial_conta_corrente);

-- CARTEIRA_ATUAL(title): the wallet the title is in now (stand-in: the
-- wallet its charge species names).
ALTER TABLE kepra_fin.carteira ADD COLUMN IF NOT EXISTS descricao varchar(60);
CREATE OR REPLACE FUNCTION kepra_fin.carteira_atual(p_chave numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT e.codigo_carteira FROM kepra_fin.titulo_receber t
    JOIN kepra_fin.especie_cobranca e ON e.id_especie_cobranca = t.id_especie_cobranca
   WHERE t.sequencial_titulo_receber = p_chave
$$;

-- ---------------------------------------------------------------- observations
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_titulo_receber_observacao;

-- ---------------------------------------------------------------- comment rights
ALTER TABLE kepra_ven.parametros
  ADD COLUMN IF NOT EXISTS bo_permite_usuario_excluir numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS bo_permite_outros_excluir  numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS kepra_ven.parametros_usuario_cobranca (
  codigo_empresa numeric(5) NOT NULL REFERENCES kepra_fis.empresa,
  usuario        varchar(30) NOT NULL,
  PRIMARY KEY (codigo_empresa, usuario)
);

-- ---------------------------------------------------------------- commissions
CREATE TABLE IF NOT EXISTS kepra_fin.titulo_conta_corrente_agente (
  id_conta_corrente_agente  numeric(12) PRIMARY KEY,
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  codigo_empresa            numeric(5),
  codigo_representante      numeric(10),
  data_criacao              timestamp(0),
  data_liberacao            timestamp(0),
  status                    varchar(20),
  codigo_especie_comissao   numeric(5),
  descricao_especie         varchar(60),
  documento                 varchar(30),
  valor_base                numeric(15, 2),
  aliquota                  numeric(7, 4),
  valor_comissao            numeric(15, 2),
  tipo_comissao             varchar(3),
  descricao_tipo            varchar(60),
  operacao                  varchar(1),
  pedido                    numeric(10),
  codigo_instrucao          numeric(5),
  descricao_instrucao       varchar(60),
  sequencial_titulo_pagar   numeric(12),
  emissao_titulo_pagar      date,
  vencimento_titulo_pagar   date
);
CREATE INDEX IF NOT EXISTS titulo_conta_corrente_agente_titulo
  ON kepra_fin.titulo_conta_corrente_agente (sequencial_titulo_receber);
CREATE OR REPLACE VIEW kepra_fin.v_titulo_conta_corrente_agente AS
  SELECT * FROM kepra_fin.titulo_conta_corrente_agente;

ALTER TABLE kepra_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS gerar_estorno_comissao numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.conversao_titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa numeric(3) REFERENCES kepra_fin.tipo_baixa;
CREATE INDEX IF NOT EXISTS conversao_titulo_receber_tipo ON kepra_fin.conversao_titulo_receber (codigo_tipo_baixa);

-- ---------------------------------------------------------------- cancelled write-offs
CREATE TABLE IF NOT EXISTS kepra_fin.cancelamento_baixa_receber (
  id_cancelamento_baixa     numeric(12) PRIMARY KEY,
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  data_cancelamento         timestamp(0),
  usuario                   varchar(30),
  data_baixa                timestamp(0),
  valor                     numeric(15, 2)
);
CREATE INDEX IF NOT EXISTS cancelamento_baixa_receber_titulo
  ON kepra_fin.cancelamento_baixa_receber (sequencial_titulo_receber);
CREATE OR REPLACE VIEW kepra_fin.v_cancelamento_tit_receber AS
  SELECT c.sequencial_titulo_receber, t.numero_titulo, c.data_cancelamento, c.usuario, c.data_baixa, c.valor
    FROM kepra_fin.cancelamento_baixa_receber c
    JOIN kepra_fin.titulo_receber t ON t.sequencial_titulo_receber = c.sequencial_titulo_receber;

GRANT SELECT ON kepra_fin.movimento_contrato_cambio, kepra_ger.recebimento_fatura_wf, kepra_fin.transacao_tipo_baixa,
  kepra_fin.transacao_baixas_efetuadas, kepra_fin.transacao_titulo_receber, kepra_fin.factoring,
  kepra_ven.parametros_usuario_cobranca, kepra_fin.titulo_conta_corrente_agente,
  kepra_fin.v_titulo_conta_corrente_agente, kepra_fin.cancelamento_baixa_receber,
  kepra_fin.v_cancelamento_tit_receber TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.titulo_receber_observacao TO kepra_user;
GRANT USAGE, SELECT ON SEQUENCE kepra_fin.sq_titulo_receber_observacao TO kepra_user;
GRANT EXECUTE ON FUNCTION kepra_fin.pkg_titulo_receber__codigo_transacao(numeric, varchar),
  kepra_fin.carteira_atual(numeric) TO kepra_user;
