-- Payable titles as the payable-title list and its record rules read and
-- write them: the title's columns, the supplier's situation and names, the
-- species a user may use, approval events, occurrences, contracts, the
-- favoured accounts, payments, the audit log, and stand-ins of the database
-- routines the list calls (PKG_TITULO_PAGAR, DESCRICAO_TITULO,
-- SITUACAO_FORNECEDOR). Every foreign key is indexed.

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_titulo_pagar START 100000;

ALTER TABLE kepra_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS codigo_empenho                numeric(10),
  ADD COLUMN IF NOT EXISTS valor                         numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_desconto                 timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo     numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_indice                 numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo           numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_banco                  numeric(5),
  ADD COLUMN IF NOT EXISTS juros_multa                   numeric(9,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS juros_mora                    numeric(9,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_usuario                numeric(10),
  ADD COLUMN IF NOT EXISTS id_contrato                   numeric(10),
  ADD COLUMN IF NOT EXISTS valor_juros                   numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS observacao                    varchar(2000),
  ADD COLUMN IF NOT EXISTS usuario_criacao               varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_empresa_local          numeric(5),
  ADD COLUMN IF NOT EXISTS modalidade_pagamento          varchar(3),
  ADD COLUMN IF NOT EXISTS campo_livre                   varchar(25),
  ADD COLUMN IF NOT EXISTS codigo_agencia_fornecedor     varchar(10),
  ADD COLUMN IF NOT EXISTS digito_agencia_fornecedor     varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_banco_fornecedor       numeric(5),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor     varchar(20),
  ADD COLUMN IF NOT EXISTS digito_conta_fornecedor       varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_documento                varchar(2),
  ADD COLUMN IF NOT EXISTS finalidade_doc                varchar(5),
  ADD COLUMN IF NOT EXISTS tipo_conta                    varchar(2),
  ADD COLUMN IF NOT EXISTS instrucao                     varchar(40),
  ADD COLUMN IF NOT EXISTS carteira                      varchar(3),
  ADD COLUMN IF NOT EXISTS fator_vencimento              varchar(4),
  ADD COLUMN IF NOT EXISTS digito_codigo_barra           varchar(1),
  ADD COLUMN IF NOT EXISTS nosso_numero                  varchar(20),
  ADD COLUMN IF NOT EXISTS razao_social_favorecido       varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_pessoa_favorecido        varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_favorecido           varchar(18),
  ADD COLUMN IF NOT EXISTS valor_documento               numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_carteira                numeric(15,2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS documento                     varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada       numeric(10),
  ADD COLUMN IF NOT EXISTS data_fechamento_cambio        timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_fechamento_cambio       numeric(15,4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS compra_gado_aprovada          numeric(1),
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev     numeric(10),
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_gnre    numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_tributacao_entrada numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_favorecido             numeric(10),
  ADD COLUMN IF NOT EXISTS id_cte_viagem                 numeric(10),
  ADD COLUMN IF NOT EXISTS id_adiantamento_fornecedor    numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio           numeric(10),
  ADD COLUMN IF NOT EXISTS observacao_pagfor             varchar(200),
  ADD COLUMN IF NOT EXISTS id_conta_corrente_entidade    numeric(10),
  ADD COLUMN IF NOT EXISTS id_contrato_cambio            numeric(10),
  ADD COLUMN IF NOT EXISTS valor_pago                    numeric(15,2),
  ADD COLUMN IF NOT EXISTS justificativa                 varchar(200),
  ADD COLUMN IF NOT EXISTS usuario_baixa                 varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_cliente                numeric(10),
  ADD COLUMN IF NOT EXISTS pedido_cheque                 numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS situacao_aprovacao            varchar(1) DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa             varchar(5),
  ADD COLUMN IF NOT EXISTS data_criacao                  timestamp(0) DEFAULT LOCALTIMESTAMP(0);

CREATE INDEX IF NOT EXISTS titulo_pagar_fornecedor ON kepra_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX IF NOT EXISTS titulo_pagar_especie ON kepra_fin.titulo_pagar (sequencial_especie_titulo);
CREATE INDEX IF NOT EXISTS titulo_pagar_empresa ON kepra_fin.titulo_pagar (codigo_empresa, data_baixa);
CREATE INDEX IF NOT EXISTS titulo_pagar_favorecido ON kepra_fin.titulo_pagar (codigo_favorecido);
CREATE INDEX IF NOT EXISTS titulo_pagar_nota_entrada ON kepra_fin.titulo_pagar (sequencial_nota_entrada);

ALTER TABLE kepra_mat.fornecedor
  ADD COLUMN IF NOT EXISTS situacao      varchar(1) DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60),
  ADD COLUMN IF NOT EXISTS id_entidade   numeric(10) REFERENCES kepra_ven.entidade (id_entidade),
  ADD COLUMN IF NOT EXISTS tipo_conta    varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_chave    varchar(2),
  ADD COLUMN IF NOT EXISTS chave_pix     varchar(100),
  ADD COLUMN IF NOT EXISTS bloqueado     numeric(1) DEFAULT 0;
CREATE INDEX IF NOT EXISTS fornecedor_entidade ON kepra_mat.fornecedor (id_entidade);

ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS ativa_log_auditoria numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS aprovacao_pagamento numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS recibo_titulo_pagar numeric(1) DEFAULT 0;

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_empresa_local_tit_pagar numeric(5),
  ADD COLUMN IF NOT EXISTS altera_titulo_pagar            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dias_vencimento_futuro_pagar   numeric(5) DEFAULT 0;

ALTER TABLE kepra_rh.funcionario
  ADD COLUMN IF NOT EXISTS visualizar_titulo_pagar numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS alterar_distribuicao    numeric(1) DEFAULT 0;

-- The species each database user (upper case) may use on payable titles.
CREATE TABLE IF NOT EXISTS kepra_fin.especie_titulo_usuario (
  id_especie_titulo numeric(10) NOT NULL REFERENCES kepra_fin.especie_titulo (sequencial_especie_titulo),
  usuario           varchar(30) NOT NULL,
  PRIMARY KEY (usuario, id_especie_titulo)
);
CREATE INDEX IF NOT EXISTS especie_titulo_usuario_especie ON kepra_fin.especie_titulo_usuario (id_especie_titulo);

-- Approval events of a title: "A" approved, "V" seen, "R" not approved.
CREATE TABLE IF NOT EXISTS kepra_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar   numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  tipo                      varchar(1) NOT NULL,
  usuario                   varchar(30),
  data                      timestamp(0) DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX IF NOT EXISTS titulo_pagar_aprovacao_titulo ON kepra_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar);

-- Occurrences of payable titles; an abatement occurrence has a numeric
-- complement that updates the title.
CREATE TABLE IF NOT EXISTS kepra_fin.ocorrencia_pagar (
  codigo_ocorrencia  numeric(10) PRIMARY KEY,
  descricao          varchar(60),
  tipo_complemento   varchar(1),
  campo_modificacao  varchar(1),
  tipo_modificacao   varchar(1),
  atualiza_titulo    numeric(1) DEFAULT 0
);
CREATE TABLE IF NOT EXISTS kepra_fin.historico_ocorrencia (
  id_historico_ocorrencia  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  codigo_ocorrencia        numeric(10) NOT NULL REFERENCES kepra_fin.ocorrencia_pagar,
  complemento_numerico     numeric(15,2)
);
CREATE INDEX IF NOT EXISTS historico_ocorrencia_titulo ON kepra_fin.historico_ocorrencia (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS historico_ocorrencia_ocorrencia ON kepra_fin.historico_ocorrencia (codigo_ocorrencia);

-- Contracts a contract-origin title belongs to.
CREATE TABLE IF NOT EXISTS kepra_fin.tipo_contrato (
  id_tipo_contrato numeric(10) PRIMARY KEY,
  tipo             varchar(2)
);
CREATE TABLE IF NOT EXISTS kepra_fin.contrato (
  id_contrato       numeric(10) PRIMARY KEY,
  id_tipo_contrato  numeric(10) REFERENCES kepra_fin.tipo_contrato,
  codigo_fornecedor numeric(10) REFERENCES kepra_mat.fornecedor,
  descricao         varchar(100)
);
CREATE INDEX IF NOT EXISTS contrato_tipo ON kepra_fin.contrato (id_tipo_contrato);
CREATE INDEX IF NOT EXISTS contrato_fornecedor ON kepra_fin.contrato (codigo_fornecedor);

CREATE TABLE IF NOT EXISTS kepra_fin.contrato_cambio (
  id_contrato_cambio       numeric(10) PRIMARY KEY,
  sequencial_titulo_pagar  numeric(12) REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  valor_cambio             numeric(15,6)
);
CREATE INDEX IF NOT EXISTS contrato_cambio_titulo ON kepra_fin.contrato_cambio (sequencial_titulo_pagar);

-- Bank accounts of an entity in favour of another entity.
CREATE TABLE IF NOT EXISTS kepra_fin.conta_corrente_entidade (
  id_conta_corrente_entidade numeric(10) PRIMARY KEY,
  id_entidade                numeric(10) NOT NULL REFERENCES kepra_ven.entidade (id_entidade),
  id_entidade_favorecido     numeric(10) NOT NULL REFERENCES kepra_ven.entidade (id_entidade),
  codigo_banco               numeric(5),
  agencia                    varchar(10),
  digito_agencia             varchar(2),
  conta                      varchar(20),
  digito_conta               varchar(2),
  tipo_pessoa                varchar(1)
);
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_entidade ON kepra_fin.conta_corrente_entidade (id_entidade, id_entidade_favorecido);
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_favorecido ON kepra_fin.conta_corrente_entidade (id_entidade_favorecido);

-- Payments of payable titles (what settles them).
CREATE TABLE IF NOT EXISTS kepra_fin.pagamento_titulo (
  id_pagamento_titulo     numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  data_pagamento          timestamp(0),
  valor_pago              numeric(15,2)
);
CREATE INDEX IF NOT EXISTS pagamento_titulo_titulo ON kepra_fin.pagamento_titulo (sequencial_titulo_pagar);

-- Enrolments of the academic module, by course company.
CREATE TABLE IF NOT EXISTS kepra_acad.curso (
  id_curso       numeric(10) PRIMARY KEY,
  codigo_empresa numeric(5)
);
CREATE TABLE IF NOT EXISTS kepra_acad.serie (
  id_serie numeric(10) PRIMARY KEY,
  id_curso numeric(10) REFERENCES kepra_acad.curso
);
CREATE INDEX IF NOT EXISTS serie_curso ON kepra_acad.serie (id_curso);
CREATE TABLE IF NOT EXISTS kepra_acad.matricula (
  id_matricula numeric(10) PRIMARY KEY,
  id_serie     numeric(10) REFERENCES kepra_acad.serie
);
CREATE INDEX IF NOT EXISTS matricula_serie ON kepra_acad.matricula (id_serie);

-- The audit log.
CREATE TABLE IF NOT EXISTS kepra.log_kepra (
  usuario    varchar(30),
  data       timestamp(0),
  form       varchar(100),
  action     varchar(100),
  observacao varchar(4000)
);

-- KEPRA_MAT.SITUACAO_FORNECEDOR(code): "B" for a blocked supplier, else "A".
CREATE OR REPLACE FUNCTION kepra_mat.situacao_fornecedor(p_codigo numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce((SELECT f.bloqueado FROM kepra_mat.fornecedor f WHERE f.codigo_fornecedor = p_codigo), 0) = 1
              THEN 'B' ELSE 'A' END
$$;

-- KEPRA_FIN.DESCRICAO_TITULO(key): the name the title is paid to (the
-- favoured supplier, else the supplier).
CREATE OR REPLACE FUNCTION kepra_fin.descricao_titulo(p_chave numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT coalesce(fv.razao_social, f.razao_social)
    FROM kepra_fin.titulo_pagar t
    LEFT JOIN kepra_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
    LEFT JOIN kepra_mat.fornecedor fv ON fv.codigo_fornecedor = t.codigo_favorecido
   WHERE t.sequencial_titulo_pagar = p_chave
$$;

-- PKG_TITULO_PAGAR's amounts. Each has a row form over the title's columns
-- and the amount paid up to the date (a bare expression, so PostgreSQL
-- inlines it into the statement that calls it: the list passes what one
-- grouped join of the payments gave) and the key form the Parts name, which
-- reads the row and the payments and gives them to the row form.

-- VALOR_LIQUIDADO: paid up to the date.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_liquidado_linha(p_pago numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(p_pago, 0)
$$;

-- VALOR_ABERTO: value less what was paid up to the date; 0 once settled.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_aberto_linha(p_valor numeric, p_baixa timestamp,
                                                                          p_pago numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_baixa IS NOT NULL THEN 0 ELSE coalesce(p_valor, 0) - coalesce(p_pago, 0) END
$$;

-- VALOR_ATUALIZADO: the open value plus, when overdue on the date, the fine
-- and the daily interest per day past the due date; 0 once settled.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_atualizado_linha(
    p_valor numeric, p_baixa timestamp, p_pago numeric, p_vencimento timestamp, p_multa numeric,
    p_mora_diaria numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_baixa IS NOT NULL THEN 0
              ELSE round(coalesce(p_valor, 0) - coalesce(p_pago, 0)
                         + CASE WHEN p_vencimento < p_data
                                THEN coalesce(p_multa, 0) + coalesce(p_mora_diaria, 0)
                                     * (p_data::date - p_vencimento::date)
                                ELSE 0 END, 2) END
$$;

-- The amount paid on a title up to a date.
CREATE OR REPLACE FUNCTION kepra_fin.titulo_pagar_pago_ate(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT sum(p.valor_pago) FROM kepra_fin.pagamento_titulo p
   WHERE p.sequencial_titulo_pagar = p_chave AND p.data_pagamento <= p_data
$$;

-- The key forms (key, date[, index]).
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_liquidado(p_chave numeric, p_data timestamp, p_indice numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT kepra_fin.pkg_titulo_pagar__valor_liquidado_linha(kepra_fin.titulo_pagar_pago_ate(p_chave, p_data))
$$;

CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_aberto(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT kepra_fin.pkg_titulo_pagar__valor_aberto_linha(
                            t.valor, t.data_baixa, kepra_fin.titulo_pagar_pago_ate(t.sequencial_titulo_pagar, p_data))
                     FROM kepra_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_chave), 0)
$$;

CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_atualizado(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT kepra_fin.pkg_titulo_pagar__valor_atualizado_linha(
                            t.valor, t.data_baixa, kepra_fin.titulo_pagar_pago_ate(t.sequencial_titulo_pagar, p_data),
                            t.data_vencimento, t.multa, t.mora_diaria, p_data)
                     FROM kepra_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_chave), 0)
$$;

GRANT SELECT ON kepra_fin.especie_titulo_usuario, kepra_fin.titulo_pagar_aprovacao, kepra_fin.ocorrencia_pagar,
  kepra_fin.historico_ocorrencia, kepra_fin.tipo_contrato, kepra_fin.contrato, kepra_fin.contrato_cambio,
  kepra_fin.conta_corrente_entidade, kepra_fin.pagamento_titulo, kepra_acad.curso, kepra_acad.serie,
  kepra_acad.matricula TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.titulo_pagar TO kepra_user;
GRANT INSERT ON kepra.log_kepra TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_titulo_pagar TO kepra_user;

-- The sales invoices an entry invoice pays (reaches the sales orders of a title).
CREATE TABLE IF NOT EXISTS kepra_mat.nota_entrada_invoice (
  sequencial_nota_entrada numeric(10) NOT NULL,
  id_invoice              numeric(10) NOT NULL REFERENCES kepra_ven.invoice,
  PRIMARY KEY (sequencial_nota_entrada, id_invoice)
);
CREATE INDEX IF NOT EXISTS nota_entrada_invoice_invoice ON kepra_mat.nota_entrada_invoice (id_invoice);
GRANT SELECT ON kepra_mat.nota_entrada_invoice TO kepra_user;
