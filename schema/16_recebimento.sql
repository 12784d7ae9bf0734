-- Receipts of receivable titles: write-off types, bank movements, the receipt
-- rows of a title, post-dated cheques and conversions, the parameters and
-- switches the receipt window reads, and the stand-ins of the database
-- routines it calls. Each stand-in states its rule.
--
-- Settlement: in the field the database settles a title when its receipt
-- rows reach its open value, and reopens it when they go. Here one trigger
-- function does it for both receipt tables: after a row is written or
-- deleted, the title's received amount is the sum of its receipt rows; when
-- that covers VALOR the title gets DATA_BAIXA, CODIGO_TIPO_BAIXA and
-- USUARIO_BAIXA, otherwise they are cleared.
--
-- The receipt window's work table is not here: it is a temporary table of
-- each session, created by the window (receivables/recebimento_titulo.cpp).

-- ---------------------------------------------------------------------------
-- Configuration, companies, parameters, employees.
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS gera_doc_sequencial_bancario numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_empresa_local        numeric(1) DEFAULT 0;

ALTER TABLE kepra_fis.empresa ADD COLUMN IF NOT EXISTS codigo_historico_recebimento numeric(5);

-- The representative's trade name, shown by the receipt window's lookup.
ALTER TABLE kepra_fin.representante ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60);

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS rec_acrescimo1 numeric(10) REFERENCES kepra_fis.conta_contabil (codigo_conta_contabil),
  ADD COLUMN IF NOT EXISTS rec_acrescimo2 numeric(10) REFERENCES kepra_fis.conta_contabil (codigo_conta_contabil),
  ADD COLUMN IF NOT EXISTS rec_desconto1  numeric(10) REFERENCES kepra_fis.conta_contabil (codigo_conta_contabil),
  ADD COLUMN IF NOT EXISTS rec_desconto2  numeric(10) REFERENCES kepra_fis.conta_contabil (codigo_conta_contabil),
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_multa numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_mora  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_multa numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_mora  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_desconto_ate numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_abatimento   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_desconto_ate numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_abatimento   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_permite_valor numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_permite_valor numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_permite_valor  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_permite_valor  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_permite_conta numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_permite_conta numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_permite_conta  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_permite_conta  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_especie_cheque numeric(10) REFERENCES kepra_fin.especie_titulo;
CREATE INDEX IF NOT EXISTS parametros_especie_cheque ON kepra_fin.parametros (sequencial_especie_cheque);
CREATE INDEX IF NOT EXISTS parametros_rec_acrescimo1 ON kepra_fin.parametros (rec_acrescimo1);
CREATE INDEX IF NOT EXISTS parametros_rec_acrescimo2 ON kepra_fin.parametros (rec_acrescimo2);
CREATE INDEX IF NOT EXISTS parametros_rec_desconto1 ON kepra_fin.parametros (rec_desconto1);
CREATE INDEX IF NOT EXISTS parametros_rec_desconto2 ON kepra_fin.parametros (rec_desconto2);

-- 1: the employee may cancel receipts.
ALTER TABLE kepra_rh.funcionario ADD COLUMN IF NOT EXISTS cancelar_liquidacao numeric(1) DEFAULT 0;

-- ---------------------------------------------------------------------------
-- Standard texts of bank movements (the bank register's tables): whether a
-- receipt may change the movement kind the text proposes.
ALTER TABLE kepra_fin.historico_bancario ADD COLUMN IF NOT EXISTS permite_alterar_especie numeric(1) DEFAULT 0;

-- ---------------------------------------------------------------------------
-- Write-off types. TIPO: "B" bank, "C" post-dated cheque, "V" conversion,
-- "D" cash, "F" payroll deduction, "N" cancellation.
CREATE TABLE kepra_fin.tipo_baixa (
  codigo_tipo_baixa          numeric(3) PRIMARY KEY,
  descricao                  varchar(60),
  tipo                       varchar(1),
  receber                    numeric(1) DEFAULT 1,
  sequencial_conta_corrente  numeric(10) REFERENCES kepra_fin.conta_corrente,
  permite_alterar_conta      numeric(1) DEFAULT 0,
  codigo_historico_bancario  numeric(5) REFERENCES kepra_fin.historico_bancario,
  permite_alterar_historico  numeric(1) DEFAULT 0
);
CREATE INDEX tipo_baixa_conta ON kepra_fin.tipo_baixa (sequencial_conta_corrente);
CREATE INDEX tipo_baixa_historico ON kepra_fin.tipo_baixa (codigo_historico_bancario);

-- The charge species for which a write-off type may not be used.
CREATE TABLE kepra_fin.tipo_baixa_especie_cobranca (
  id_especie_cobranca numeric(10) NOT NULL REFERENCES kepra_fin.especie_cobranca ON DELETE CASCADE,
  codigo_tipo_baixa   numeric(3) NOT NULL REFERENCES kepra_fin.tipo_baixa,
  PRIMARY KEY (id_especie_cobranca, codigo_tipo_baixa)
);
CREATE INDEX tipo_baixa_especie_cobranca_tipo ON kepra_fin.tipo_baixa_especie_cobranca (codigo_tipo_baixa);

-- The write-off types a database user may use, and the accounts a type may
-- post to. A type without rows in either table is open to everyone / every
-- account; a type with rows, to those alone.
CREATE TABLE kepra_fin.tipo_baixa_usuario (
  codigo_tipo_baixa numeric(3) NOT NULL REFERENCES kepra_fin.tipo_baixa,
  username          varchar(30) NOT NULL,
  PRIMARY KEY (codigo_tipo_baixa, username)
);
CREATE TABLE kepra_fin.tipo_baixa_conta_corrente (
  codigo_tipo_baixa         numeric(3) NOT NULL REFERENCES kepra_fin.tipo_baixa,
  sequencial_conta_corrente numeric(10) NOT NULL REFERENCES kepra_fin.conta_corrente,
  PRIMARY KEY (codigo_tipo_baixa, sequencial_conta_corrente)
);
CREATE INDEX tipo_baixa_conta_corrente_conta ON kepra_fin.tipo_baixa_conta_corrente (sequencial_conta_corrente);

-- PKG_TIPO_BAIXA.PERMISSAO_USUARIO(type): 1 when the current user may use it.
CREATE FUNCTION kepra_fin.pkg_tipo_baixa__permissao_usuario(p_tipo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM kepra_fin.tipo_baixa_usuario u WHERE u.codigo_tipo_baixa = p_tipo)
                OR EXISTS (SELECT 1 FROM kepra_fin.tipo_baixa_usuario u
                            WHERE u.codigo_tipo_baixa = p_tipo AND u.username = upper(session_user))
              THEN 1 ELSE 0 END
$$;

-- PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(type, account): 1 when the type may post to it.
CREATE FUNCTION kepra_fin.pkg_tipo_baixa__permissao_conta_corrente(p_tipo numeric, p_conta numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM kepra_fin.tipo_baixa_conta_corrente c WHERE c.codigo_tipo_baixa = p_tipo)
                OR EXISTS (SELECT 1 FROM kepra_fin.tipo_baixa_conta_corrente c
                            WHERE c.codigo_tipo_baixa = p_tipo AND c.sequencial_conta_corrente = p_conta)
              THEN 1 ELSE 0 END
$$;

-- ---------------------------------------------------------------------------
-- Bank movements and the receipt rows tied to them.
CREATE SEQUENCE kepra_fin.sq_movimento_bancario START 1000;

CREATE TABLE kepra_fin.movimento_bancario (
  sequencial_movimento_bancario numeric(12) PRIMARY KEY,
  sequencial_conta_corrente     numeric(10) NOT NULL REFERENCES kepra_fin.conta_corrente,
  data                          timestamp(0),
  codigo_historico              numeric(5) REFERENCES kepra_fin.historico_bancario (codigo_historico_bancario),
  codigo_especie_movimento      varchar(5) REFERENCES kepra_fin.especie_movimento,
  documento                     varchar(30),
  origem                        varchar(1),
  valor                         numeric(15, 2) DEFAULT 0,
  codigo_empresa                numeric(5) REFERENCES kepra_fis.empresa,
  data_conciliacao              timestamp(0),
  data_estorno                  timestamp(0),
  observacao                    varchar(512)
);
CREATE INDEX movimento_bancario_conta ON kepra_fin.movimento_bancario (sequencial_conta_corrente, documento);
CREATE INDEX movimento_bancario_historico ON kepra_fin.movimento_bancario (codigo_historico);
CREATE INDEX movimento_bancario_especie ON kepra_fin.movimento_bancario (codigo_especie_movimento);
CREATE INDEX movimento_bancario_empresa ON kepra_fin.movimento_bancario (codigo_empresa);

CREATE TABLE kepra_fin.recebimento_titulo (
  sequencial_movimento_bancario numeric(12) NOT NULL REFERENCES kepra_fin.movimento_bancario,
  sequencial_titulo_receber     numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber,
  conta_acrescimo1              numeric(10),
  codigo_tipo_baixa             numeric(3) REFERENCES kepra_fin.tipo_baixa,
  valor_bruto                   numeric(12, 2) DEFAULT 0,
  valor_liquido                 numeric(12, 2) DEFAULT 0,
  acrescimo1                    numeric(8, 2) DEFAULT 0,
  acrescimo2                    numeric(8, 2) DEFAULT 0,
  desconto1                     numeric(8, 2) DEFAULT 0,
  desconto2                     numeric(8, 2) DEFAULT 0,
  data                          timestamp(0),
  conta_acrescimo2              numeric(10),
  conta_desconto1               numeric(10),
  conta_desconto2               numeric(10),
  PRIMARY KEY (sequencial_movimento_bancario, sequencial_titulo_receber)
);
CREATE INDEX recebimento_titulo_titulo ON kepra_fin.recebimento_titulo (sequencial_titulo_receber);
CREATE INDEX recebimento_titulo_tipo ON kepra_fin.recebimento_titulo (codigo_tipo_baixa);

-- Title receipts of the kinds "D", "F", "N" (and the origin titles of a conversion).
CREATE SEQUENCE kepra_fin.sq_recebimento_fatura;
CREATE TABLE kepra_fin.recebimento_fatura (
  sequencial_recebimento_fatura numeric(12) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_recebimento_fatura'),
  sequencial_titulo_receber     numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber,
  conta_acrescimo1              numeric(10),
  codigo_tipo_baixa             numeric(3) REFERENCES kepra_fin.tipo_baixa,
  valor_bruto                   numeric(12, 2) DEFAULT 0,
  valor_liquido                 numeric(12, 2) DEFAULT 0,
  acrescimo1                    numeric(8, 2) DEFAULT 0,
  acrescimo2                    numeric(8, 2) DEFAULT 0,
  desconto1                     numeric(8, 2) DEFAULT 0,
  desconto2                     numeric(8, 2) DEFAULT 0,
  data                          timestamp(0),
  conta_acrescimo2              numeric(10),
  conta_desconto1               numeric(10),
  conta_desconto2               numeric(10),
  observacao                    varchar(512)
);
CREATE INDEX recebimento_fatura_titulo ON kepra_fin.recebimento_fatura (sequencial_titulo_receber);
CREATE INDEX recebimento_fatura_tipo ON kepra_fin.recebimento_fatura (codigo_tipo_baixa);

-- ---------------------------------------------------------------------------
-- Post-dated cheques and the receipts they pay; conversions of titles.
CREATE SEQUENCE kepra_fin.sq_cheque_pre START 1000;
CREATE TABLE kepra_fin.cheque_pre (
  sequencial_cheque_pre     numeric(12) PRIMARY KEY,
  sequencial_conta_corrente numeric(10) REFERENCES kepra_fin.conta_corrente,
  sequencial_agencia        numeric(10) REFERENCES kepra_fin.agencia,
  sequencial_especie_titulo numeric(10) REFERENCES kepra_fin.especie_titulo,
  codigo_empresa            numeric(5) REFERENCES kepra_fis.empresa,
  codigo_empresa_local      numeric(5) REFERENCES kepra_fis.empresa (codigo_empresa),
  codigo_representante      numeric(10) REFERENCES kepra_fin.representante,
  codigo_banco              numeric(5),
  codigo_agencia            varchar(10),
  numero_cheque             numeric(10),
  numero_cobranca           numeric(10) DEFAULT 0,
  tipo_pessoa               varchar(1),
  data                      timestamp(0),
  data_vencimento           timestamp(0),
  valor                     numeric(15, 2) DEFAULT 0,
  valor_baixado             numeric(15, 2) DEFAULT 0,
  acrescimo                 numeric(15, 2) DEFAULT 0,
  desconto                  numeric(15, 2) DEFAULT 0
);
CREATE INDEX cheque_pre_conta ON kepra_fin.cheque_pre (sequencial_conta_corrente);
CREATE INDEX cheque_pre_agencia ON kepra_fin.cheque_pre (sequencial_agencia);
CREATE INDEX cheque_pre_especie ON kepra_fin.cheque_pre (sequencial_especie_titulo);
CREATE INDEX cheque_pre_empresa ON kepra_fin.cheque_pre (codigo_empresa);
CREATE INDEX cheque_pre_empresa_local ON kepra_fin.cheque_pre (codigo_empresa_local);
CREATE INDEX cheque_pre_representante ON kepra_fin.cheque_pre (codigo_representante);

CREATE SEQUENCE kepra_fin.sq_recebimento_titulo_cheque;
CREATE TABLE kepra_fin.recebimento_titulo_cheque (
  id_recebimento_titulo_cheque numeric(12) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_recebimento_titulo_cheque'),
  sequencial_titulo_receber    numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber,
  conta_acrescimo1             numeric(10),
  codigo_tipo_baixa            numeric(3) REFERENCES kepra_fin.tipo_baixa,
  valor_bruto                  numeric(12, 2) DEFAULT 0,
  valor_liquido                numeric(12, 2) DEFAULT 0,
  acrescimo1                   numeric(8, 2) DEFAULT 0,
  acrescimo2                   numeric(8, 2) DEFAULT 0,
  desconto1                    numeric(8, 2) DEFAULT 0,
  desconto2                    numeric(8, 2) DEFAULT 0,
  data                         timestamp(0),
  conta_acrescimo2             numeric(10),
  conta_desconto1              numeric(10),
  conta_desconto2              numeric(10)
);
CREATE INDEX recebimento_titulo_cheque_titulo ON kepra_fin.recebimento_titulo_cheque (sequencial_titulo_receber);
CREATE INDEX recebimento_titulo_cheque_tipo ON kepra_fin.recebimento_titulo_cheque (codigo_tipo_baixa);

CREATE TABLE kepra_fin.link_recebimento_cheque (
  id_recebimento_titulo_cheque numeric(12) NOT NULL REFERENCES kepra_fin.recebimento_titulo_cheque ON DELETE CASCADE,
  sequencial_cheque_pre        numeric(12) NOT NULL REFERENCES kepra_fin.cheque_pre ON DELETE CASCADE,
  PRIMARY KEY (id_recebimento_titulo_cheque, sequencial_cheque_pre)
);
CREATE INDEX link_recebimento_cheque_cheque ON kepra_fin.link_recebimento_cheque (sequencial_cheque_pre);

-- V_CHEQUE_PRE: the cheques with their bank's and species' codes.
CREATE VIEW kepra_fin.v_cheque_pre AS
  SELECT c.*, e.codigo_especie, e.descricao AS descricao_especie
    FROM kepra_fin.cheque_pre c
    LEFT JOIN kepra_fin.especie_titulo e ON e.sequencial_especie_titulo = c.sequencial_especie_titulo;

CREATE TABLE kepra_fin.conversao_titulo_receber (
  sequencial_conversao numeric(12) PRIMARY KEY,
  data                 timestamp(0)
);
CREATE TABLE kepra_fin.item_conversao_receber (
  sequencial_conversao      numeric(12) NOT NULL REFERENCES kepra_fin.conversao_titulo_receber,
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber,
  origem_destino            varchar(1) NOT NULL, -- "O" origin, "D" destination
  PRIMARY KEY (sequencial_conversao, sequencial_titulo_receber)
);
CREATE INDEX item_conversao_receber_titulo ON kepra_fin.item_conversao_receber (sequencial_titulo_receber);

-- ---------------------------------------------------------------------------
-- Settlement (see the head of this file).
CREATE FUNCTION kepra_fin.liquida_titulo_receber(p_chave numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  recebido  numeric;
  fatura    boolean;
  tipo      numeric;
  data_rec  timestamp;
  liquidado boolean;
BEGIN
  SELECT coalesce(sum(r.valor_bruto), 0), max(r.codigo_tipo_baixa), max(r.data) INTO recebido, tipo, data_rec
    FROM (SELECT valor_bruto, codigo_tipo_baixa, data FROM kepra_fin.recebimento_titulo
           WHERE sequencial_titulo_receber = p_chave
          UNION ALL
          SELECT valor_bruto, codigo_tipo_baixa, data FROM kepra_fin.recebimento_fatura
           WHERE sequencial_titulo_receber = p_chave
          UNION ALL
          SELECT valor_bruto, codigo_tipo_baixa, data FROM kepra_fin.recebimento_titulo_cheque
           WHERE sequencial_titulo_receber = p_chave) r;
  -- A title receipt ("D", "F", "N") settles its one title whatever its amount.
  fatura := EXISTS (SELECT 1 FROM kepra_fin.recebimento_fatura WHERE sequencial_titulo_receber = p_chave);
  UPDATE kepra_fin.titulo_receber t
     SET valor_recebido = recebido,
         data_baixa = NULL, codigo_tipo_baixa = NULL, usuario_baixa = NULL
   WHERE t.sequencial_titulo_receber = p_chave
   RETURNING fatura OR (recebido > 0 AND recebido >= coalesce(t.valor, 0)) INTO liquidado;
  IF liquidado THEN
    UPDATE kepra_fin.titulo_receber
       SET data_baixa = coalesce(data_rec, LOCALTIMESTAMP(0)), codigo_tipo_baixa = tipo::varchar,
           usuario_baixa = upper(session_user)
     WHERE sequencial_titulo_receber = p_chave;
  END IF;
END
$$;

CREATE FUNCTION kepra_fin.recebimento_liquida() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'DELETE' THEN
    PERFORM kepra_fin.liquida_titulo_receber(OLD.sequencial_titulo_receber);
    RETURN OLD;
  END IF;
  PERFORM kepra_fin.liquida_titulo_receber(NEW.sequencial_titulo_receber);
  RETURN NEW;
END
$$;
CREATE TRIGGER recebimento_titulo_liquida AFTER INSERT OR DELETE ON kepra_fin.recebimento_titulo
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.recebimento_liquida();
CREATE TRIGGER recebimento_fatura_liquida AFTER INSERT OR DELETE ON kepra_fin.recebimento_fatura
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.recebimento_liquida();
CREATE TRIGGER recebimento_titulo_cheque_liquida AFTER INSERT OR DELETE ON kepra_fin.recebimento_titulo_cheque
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.recebimento_liquida();

-- An origin title leaving a conversion takes its conversion receipt along
-- (which reopens it).
CREATE FUNCTION kepra_fin.item_conversao_reabre() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.origem_destino = 'O' THEN
    DELETE FROM kepra_fin.recebimento_fatura f
     WHERE f.sequencial_titulo_receber = OLD.sequencial_titulo_receber
       AND f.codigo_tipo_baixa IN (SELECT b.codigo_tipo_baixa FROM kepra_fin.tipo_baixa b WHERE b.tipo = 'V');
  END IF;
  RETURN OLD;
END
$$;
CREATE TRIGGER item_conversao_reabre AFTER DELETE ON kepra_fin.item_conversao_receber
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.item_conversao_reabre();

-- PKG_CHEQUE_PRE.EXCLUIR(cheque): deletes the cheque with its links and the
-- receipt rows only it paid (which reopens their titles).
CREATE FUNCTION kepra_fin.pkg_cheque_pre__excluir(p_cheque numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  recebimentos numeric[];
BEGIN
  SELECT array_agg(l.id_recebimento_titulo_cheque) INTO recebimentos
    FROM kepra_fin.link_recebimento_cheque l WHERE l.sequencial_cheque_pre = p_cheque;
  DELETE FROM kepra_fin.cheque_pre WHERE sequencial_cheque_pre = p_cheque;
  DELETE FROM kepra_fin.recebimento_titulo_cheque r
   WHERE r.id_recebimento_titulo_cheque = ANY (coalesce(recebimentos, '{}'))
     AND NOT EXISTS (SELECT 1 FROM kepra_fin.link_recebimento_cheque l
                      WHERE l.id_recebimento_titulo_cheque = r.id_recebimento_titulo_cheque);
END
$$;

-- ---------------------------------------------------------------------------
-- Amounts of an open title on a base date. Days overdue count from the due
-- date to the base date; the fine is MULTA once overdue, the interest
-- MORA_DIARIA per day overdue (rounded to cents).
CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_multa(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_vencimento::date < p_data::date THEN coalesce(t.multa, 0) ELSE 0 END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_mora(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_vencimento::date < p_data::date
                               THEN round(coalesce(t.mora_diaria, 0) * (p_data::date - t.data_vencimento::date), 2)
                               ELSE 0 END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- VALOR_ATUALIZADO(key, base date) is the boleto issuing's (schema 12): the
-- open amount plus the fine and interest above once the due day has passed.

-- DESCRICAO_TITULO_RECEBER(key): the client's name of the title.
CREATE FUNCTION kepra_fin.descricao_titulo_receber(p_chave numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT c.razao_social FROM kepra_fin.titulo_receber t
    JOIN kepra_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
   WHERE t.sequencial_titulo_receber = p_chave
$$;

-- V_TITULO_RECEBER_ABERTO: one row per open title (no settlement date).
-- DIAS_ATRASO counts to today; ACRESCIMO1 and DESCONTO1 are the title's own
-- fine and discount amounts as the list shows them.
CREATE VIEW kepra_fin.v_titulo_receber_aberto AS
  SELECT t.sequencial_titulo_receber, t.codigo_empresa, t.codigo_empresa_local, e.codigo_especie, t.numero_titulo,
         c.razao_social AS descricao, t.data_vencimento, t.valor, t.valor_recebido,
         kepra_fin.pkg_titulo_receber__valor_aberto(t.sequencial_titulo_receber) AS valor_aberto,
         greatest(current_date - t.data_vencimento::date, 0) AS dias_atraso, t.desconto, t.data_desconto,
         t.abatimento, t.multa AS acrescimo1, t.desconto AS desconto1, t.codigo_cliente, t.codigo_representante,
         t.id_especie_cobranca
    FROM kepra_fin.titulo_receber t
    JOIN kepra_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
    LEFT JOIN kepra_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
   WHERE t.data_baixa IS NULL;

GRANT SELECT ON kepra_fin.especie_movimento, kepra_fin.historico_bancario, kepra_fin.tipo_baixa,
  kepra_fin.tipo_baixa_especie_cobranca, kepra_fin.tipo_baixa_usuario, kepra_fin.tipo_baixa_conta_corrente,
  kepra_fin.v_cheque_pre, kepra_fin.v_titulo_receber_aberto TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.movimento_bancario, kepra_fin.recebimento_titulo,
  kepra_fin.recebimento_fatura, kepra_fin.cheque_pre, kepra_fin.recebimento_titulo_cheque,
  kepra_fin.link_recebimento_cheque, kepra_fin.conversao_titulo_receber, kepra_fin.item_conversao_receber
  TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_movimento_bancario, kepra_fin.sq_recebimento_fatura, kepra_fin.sq_cheque_pre,
  kepra_fin.sq_recebimento_titulo_cheque TO kepra_user;
