-- Accounts receivable: receivable titles and what their list and detail
-- windows join or check (clients, species, empenhos, cost objects, currency
-- indexes, invoices and orders), the agencies through which an account
-- reaches its bank, and the stand-ins of the database routines the windows
-- call. Each stand-in states its rule; in the field these live in the
-- installation's database.

-- ---------------------------------------------------------------------------
-- Agencies. An account reaches its bank through its agency. The account keeps
-- CODIGO_BANCO (the remittance reads it), held equal to the agency's bank by
-- a composite key: an account with an agency carries that agency's bank, and
-- a change of the agency's bank moves its accounts along. An account without
-- agency (SEQUENCIAL_AGENCIA null) is not checked. A bank deleted takes its
-- agencies along (refused while an account still points at one).
CREATE TABLE kepra_fin.agencia (
  sequencial_agencia numeric(10) PRIMARY KEY,
  codigo_banco       numeric(5) NOT NULL REFERENCES kepra_fin.banco ON DELETE CASCADE,
  codigo_agencia     varchar(10),
  digito_agencia     varchar(2),
  nome               varchar(60),
  CONSTRAINT agencia_banco_uk UNIQUE (sequencial_agencia, codigo_banco)
);
CREATE INDEX agencia_banco ON kepra_fin.agencia (codigo_banco);

ALTER TABLE kepra_fin.conta_corrente
  ADD COLUMN sequencial_agencia numeric(10),
  ADD COLUMN nome               varchar(60),
  ADD COLUMN ativa              varchar(1) DEFAULT 'S',
  ADD CONSTRAINT conta_corrente_agencia_banco_fk FOREIGN KEY (sequencial_agencia, codigo_banco)
      REFERENCES kepra_fin.agencia (sequencial_agencia, codigo_banco) ON UPDATE CASCADE;
CREATE INDEX conta_corrente_agencia ON kepra_fin.conta_corrente (sequencial_agencia, codigo_banco);

-- ---------------------------------------------------------------------------
-- Configuration and companies.
ALTER TABLE kepra.config_kepra
  ADD COLUMN moeda_nacional           numeric(5),
  ADD COLUMN moeda_estrangeira1       numeric(5),
  ADD COLUMN moeda_estrangeira2       numeric(5),
  ADD COLUMN calculo_faturamento      varchar(10),
  ADD COLUMN utiliza_replicacao_dados numeric(1) DEFAULT 0,
  ADD COLUMN plano_contas_unificado   numeric(1) DEFAULT 0,
  ADD COLUMN utiliza_academico        numeric(1) DEFAULT 0;

ALTER TABLE kepra_fis.empresa ADD COLUMN codigo_indice numeric(5);

-- Which companies a database user (in upper case, as USER gives it) may see:
-- a user without rows sees every company; a user with rows sees those alone.
CREATE TABLE kepra.usuario_empresa (
  username       varchar(30) NOT NULL,
  codigo_empresa numeric(5) NOT NULL,
  PRIMARY KEY (username, codigo_empresa)
);

-- KEPRA.PERMISSAO_EMPRESA(code): 1 when the current user may see the company.
CREATE FUNCTION kepra.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM kepra.usuario_empresa u WHERE u.username = upper(session_user))
                OR EXISTS (SELECT 1 FROM kepra.usuario_empresa u
                            WHERE u.username = upper(session_user) AND u.codigo_empresa = p_codigo_empresa)
              THEN 1 ELSE 0 END
$$;

-- KEPRA.EMPRESAS_PERMITIDAS: the codes of the companies the user may see.
CREATE VIEW kepra.empresas_permitidas AS
  SELECT e.codigo_empresa FROM kepra_fis.empresa e WHERE kepra.permissao_empresa(e.codigo_empresa) = 1;

-- Branches: CODIGO_EMPRESA is the head company, CODIGO_EMPRESA_FILIAL its branch.
CREATE TABLE kepra_fis.filial (
  codigo_empresa        numeric(5) NOT NULL REFERENCES kepra_fis.empresa,
  codigo_empresa_filial numeric(5) NOT NULL REFERENCES kepra_fis.empresa (codigo_empresa),
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
CREATE INDEX filial_empresa_filial ON kepra_fis.filial (codigo_empresa_filial);

CREATE TABLE kepra_fis.parametro_contabil (
  nome    varchar(60) PRIMARY KEY,
  valor_n numeric,
  valor_c varchar(200)
);

-- Employees: whether a user sees every receivable title (1) or only his own.
ALTER TABLE kepra_rh.funcionario ADD COLUMN visualizar_titulo_receber numeric(1) DEFAULT 1;

-- ---------------------------------------------------------------------------
-- Chart of accounts, empenhos and cost objects.
CREATE TABLE kepra_ger.grupo_empenho (
  codigo_grupo_empenho numeric(10) PRIMARY KEY,
  descricao            varchar(60),
  tipo                 varchar(1)
);

CREATE TABLE kepra_ger.empenho (
  codigo_empenho           numeric(10) PRIMARY KEY,
  descricao                varchar(100),
  codigo_grupo_empenho     numeric(10) REFERENCES kepra_ger.grupo_empenho,
  ativo                    numeric(1) DEFAULT 1,
  tipo_empenho_financeiro  numeric(1) DEFAULT 1
);
CREATE INDEX empenho_grupo ON kepra_ger.empenho (codigo_grupo_empenho);

CREATE TABLE kepra_ger.objeto_custo (
  codigo_objeto_custo numeric(10) PRIMARY KEY,
  descricao           varchar(100),
  ativo               numeric(1) DEFAULT 1
);

CREATE TABLE kepra_fis.conta_contabil (
  codigo_conta_contabil numeric(10) PRIMARY KEY,
  codigo_empresa        numeric(5) NOT NULL REFERENCES kepra_fis.empresa,
  conta                 numeric(10),
  descricao             varchar(100),
  codigo_conta_pai      numeric(10) REFERENCES kepra_fis.conta_contabil (codigo_conta_contabil),
  possui_centro_custo   numeric(1) DEFAULT 1
);
CREATE INDEX conta_contabil_empresa ON kepra_fis.conta_contabil (codigo_empresa);
CREATE INDEX conta_contabil_pai ON kepra_fis.conta_contabil (codigo_conta_pai);
CREATE INDEX conta_contabil_conta ON kepra_fis.conta_contabil (conta);

CREATE TABLE kepra_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil numeric(10) NOT NULL REFERENCES kepra_fis.conta_contabil,
  codigo_objeto_custo   numeric(10) NOT NULL REFERENCES kepra_ger.objeto_custo,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);
CREATE INDEX conta_contabil_objeto_custo_objeto ON kepra_fis.conta_contabil_objeto_custo (codigo_objeto_custo);

-- KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(account): 1 when another account
-- names it as its parent (a synthetic account), else 0.
CREATE FUNCTION kepra_fis.pkg_conta_contabil__possui_filhos(p_codigo_conta_contabil numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM kepra_fis.conta_contabil c WHERE c.codigo_conta_pai = p_codigo_conta_contabil)
              THEN 1 ELSE 0 END
$$;

-- ---------------------------------------------------------------------------
-- Parties, places, species and indexes.
CREATE TABLE kepra_fin.cidade (
  codigo_cidade numeric(10) PRIMARY KEY,
  descricao     varchar(60),
  uf            varchar(2)
);

CREATE TABLE kepra_fin.cep (
  cep           varchar(9) PRIMARY KEY,
  codigo_cidade numeric(10) REFERENCES kepra_fin.cidade
);
CREATE INDEX cep_cidade ON kepra_fin.cep (codigo_cidade);

CREATE TABLE kepra_fin.cliente (
  codigo_cliente numeric(10) PRIMARY KEY,
  razao_social   varchar(100),
  nome_fantazia  varchar(60),
  id_entidade    numeric(10) REFERENCES kepra_ven.entidade (id_entidade),
  cgc            varchar(18),
  cep            varchar(9) REFERENCES kepra_fin.cep
);
CREATE INDEX cliente_entidade ON kepra_fin.cliente (id_entidade);
CREATE INDEX cliente_cep ON kepra_fin.cliente (cep);

CREATE TABLE kepra_fin.representante (
  codigo_representante numeric(10) PRIMARY KEY,
  razao_social         varchar(100),
  id_entidade          numeric(10) REFERENCES kepra_ven.entidade (id_entidade)
);
CREATE INDEX representante_entidade ON kepra_fin.representante (id_entidade);

CREATE TABLE kepra_fin.especie_titulo (
  sequencial_especie_titulo numeric(10) PRIMARY KEY,
  codigo_especie            varchar(5) NOT NULL UNIQUE,
  descricao                 varchar(60)
);

CREATE TABLE kepra_fin.especie_cobranca (
  id_especie_cobranca numeric(10) PRIMARY KEY,
  tipo                varchar(2),   -- "CO" for collection species
  descricao           varchar(60)
);

CREATE TABLE kepra_fin.indice (
  codigo_indice numeric(5) PRIMARY KEY,
  descricao     varchar(60),
  mascara       varchar(30),
  cifra         varchar(5)
);

CREATE TABLE kepra_fin.cotacao_indice (
  codigo_indice numeric(5) NOT NULL REFERENCES kepra_fin.indice,
  data          date NOT NULL,
  valor         numeric(18, 6) NOT NULL,
  PRIMARY KEY (codigo_indice, data)
);

-- KEPRA_FIN.VALOR_INDICE(index, date): the quotation of the index on the day,
-- else the last one before it; 1 for the national currency; 0 when none.
CREATE FUNCTION kepra_fin.valor_indice(p_codigo_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_codigo_indice = (SELECT moeda_nacional FROM kepra.config_kepra LIMIT 1) THEN 1
              ELSE coalesce((SELECT c.valor FROM kepra_fin.cotacao_indice c
                              WHERE c.codigo_indice = p_codigo_indice AND c.data <= p_data
                              ORDER BY c.data DESC LIMIT 1), 0) END
$$;

CREATE TABLE kepra_fin.bordero (
  sequencial_bordero numeric(10) PRIMARY KEY,
  data_bordero       date
);

CREATE TABLE kepra_mat.nota_saida (
  sequencial_nota_saida numeric(10) PRIMARY KEY,
  nota_saida            numeric(10),
  especie               varchar(5),
  serie                 varchar(5)
);

CREATE TABLE kepra_ven.ordem_venda (
  id_ordem_venda                numeric(10) PRIMARY KEY,
  numero_referencia_frigorifico varchar(30),
  numero_referencia_cliente     varchar(30)
);

CREATE TABLE kepra_ven.invoice (
  id_invoice     numeric(10) PRIMARY KEY,
  numero_invoice varchar(30),
  id_ordem_venda numeric(10) REFERENCES kepra_ven.ordem_venda
);
CREATE INDEX invoice_ordem_venda ON kepra_ven.invoice (id_ordem_venda);

CREATE TABLE kepra_ven.container (
  sequencial_pedido numeric(10) PRIMARY KEY,
  id_invoice        numeric(10) REFERENCES kepra_ven.invoice
);
CREATE INDEX container_invoice ON kepra_ven.container (id_invoice);

-- KEPRA_VEN.V_ENTIDADE: the entities with their activity flag.
CREATE VIEW kepra_ven.v_entidade AS
  SELECT e.id_entidade, e.nome, e.ativa FROM kepra_ven.entidade e;

CREATE TABLE kepra_fin.parametros (
  codigo_empresa           numeric(5) PRIMARY KEY REFERENCES kepra_fis.empresa,
  obrigatorio_objeto_custo numeric(1) DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Receivable titles.
CREATE SEQUENCE kepra_fin.sq_titulo_receber START 1000;

CREATE TABLE kepra_fin.titulo_receber (
  sequencial_titulo_receber   numeric(10) PRIMARY KEY,
  sequencial_cobranca         numeric(10),
  sequencial_nota_saida       numeric(10) REFERENCES kepra_mat.nota_saida,
  sequencial_transportadora   numeric(10),
  codigo_empenho              numeric(10) NOT NULL REFERENCES kepra_ger.empenho,
  codigo_cliente              numeric(10) REFERENCES kepra_fin.cliente,
  sequencial_especie_titulo   numeric(10) NOT NULL REFERENCES kepra_fin.especie_titulo,
  codigo_tipo_baixa           varchar(3),
  codigo_representante        numeric(10) REFERENCES kepra_fin.representante,
  codigo_empresa              numeric(5) NOT NULL REFERENCES kepra_fis.empresa,
  sequencial_titulo_anterior  numeric(10),
  sequencial_bordero          numeric(10) REFERENCES kepra_fin.bordero,
  data_emissao                timestamp(0),
  data_vencimento_original    timestamp(0),
  data_vencimento             timestamp(0),
  valor                       numeric(15, 2) DEFAULT 0,
  numero_titulo               varchar(30),
  multa                       numeric(15, 2) DEFAULT 0,
  mora_diaria                 numeric(15, 4) DEFAULT 0,
  desconto                    numeric(15, 2) DEFAULT 0,
  data_desconto               timestamp(0),
  data_baixa                  timestamp(0),
  valor_recebido              numeric(15, 2) DEFAULT 0,
  origem                      varchar(1),
  justificativa               varchar(400),
  usuario_baixa               varchar(30),
  comissao                    numeric(15, 2) DEFAULT 0,
  termo_responsabilidade      numeric(15, 2) DEFAULT 0,
  usuario_reabertura          varchar(30),
  data_reabertura             timestamp(0),
  data_comissao               timestamp(0),
  abatimento                  numeric(15, 2) DEFAULT 0,
  despesas                    numeric(15, 2) DEFAULT 0,
  numero_cobranca             numeric(10) DEFAULT 0,
  numero_recno_dataflex       numeric(10),
  codigo_representante_baixa  numeric(10),
  sequencial_ad               numeric(10),
  codigo_indice               numeric(5) REFERENCES kepra_fin.indice,
  codigo_banco                numeric(5) REFERENCES kepra_fin.banco,
  data_lucro_perda            timestamp(0),
  codigo_indice_lucro_perda   numeric(5),
  valor_lucro_perda           numeric(15, 2) DEFAULT 0,
  id_contrato                 numeric(10),
  id_especie_cobranca         numeric(10) REFERENCES kepra_fin.especie_cobranca,
  codigo_empresa_local        numeric(5) NOT NULL REFERENCES kepra_fis.empresa (codigo_empresa),
  observacao                  varchar(2000),
  codigo_cliente_emitente     numeric(10) REFERENCES kepra_fin.cliente (codigo_cliente),
  codigo_objeto_custo         numeric(10) REFERENCES kepra_ger.objeto_custo,
  sequencial_conta_corrente   numeric(10) REFERENCES kepra_fin.conta_corrente,
  seq_conta_correspondente    numeric(10) REFERENCES kepra_fin.conta_corrente (sequencial_conta_corrente),
  banco_correspondente        numeric(5) REFERENCES kepra_fin.banco (codigo_banco),
  data_fechamento_cambio      timestamp(0),
  valor_fechamento_cambio     numeric(15, 4) DEFAULT 0,
  sequencial_romaneio         numeric(10),
  manual                      numeric(1) DEFAULT 0,
  codigo_cedente              numeric(10) REFERENCES kepra_fin.cliente (codigo_cliente),
  numero_titulo_banco         varchar(30),
  situacao_aprovacao          varchar(1),
  data_aprovacao              timestamp(0),
  usuario_aprovacao           varchar(30),
  data_criacao                timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  usuario_criacao             varchar(30) DEFAULT upper(session_user),
  retornado_carteira_cobranca numeric(1),
  valor_cambio_faturamento    numeric(15, 6)
);
CREATE INDEX titulo_receber_nota ON kepra_fin.titulo_receber (sequencial_nota_saida);
CREATE INDEX titulo_receber_empenho ON kepra_fin.titulo_receber (codigo_empenho);
CREATE INDEX titulo_receber_cliente ON kepra_fin.titulo_receber (codigo_cliente);
CREATE INDEX titulo_receber_especie ON kepra_fin.titulo_receber (sequencial_especie_titulo);
CREATE INDEX titulo_receber_representante ON kepra_fin.titulo_receber (codigo_representante);
CREATE INDEX titulo_receber_empresa ON kepra_fin.titulo_receber (codigo_empresa, data_vencimento);
CREATE INDEX titulo_receber_bordero ON kepra_fin.titulo_receber (sequencial_bordero);
CREATE INDEX titulo_receber_indice ON kepra_fin.titulo_receber (codigo_indice);
CREATE INDEX titulo_receber_banco ON kepra_fin.titulo_receber (codigo_banco);
CREATE INDEX titulo_receber_especie_cobranca ON kepra_fin.titulo_receber (id_especie_cobranca);
CREATE INDEX titulo_receber_empresa_local ON kepra_fin.titulo_receber (codigo_empresa_local);
CREATE INDEX titulo_receber_emitente ON kepra_fin.titulo_receber (codigo_cliente_emitente);
CREATE INDEX titulo_receber_objeto_custo ON kepra_fin.titulo_receber (codigo_objeto_custo);
CREATE INDEX titulo_receber_conta ON kepra_fin.titulo_receber (sequencial_conta_corrente);
CREATE INDEX titulo_receber_conta_corres ON kepra_fin.titulo_receber (seq_conta_correspondente);
CREATE INDEX titulo_receber_banco_corres ON kepra_fin.titulo_receber (banco_correspondente);
CREATE INDEX titulo_receber_cedente ON kepra_fin.titulo_receber (codigo_cedente);
CREATE INDEX titulo_receber_vencimento ON kepra_fin.titulo_receber (data_vencimento);

CREATE TABLE kepra_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  sequencial_nota_saida     numeric(10) REFERENCES kepra_mat.nota_saida,
  sequencial_pedido         numeric(10) REFERENCES kepra_ven.container,
  id_invoice                numeric(10) REFERENCES kepra_ven.invoice
);
CREATE INDEX relacionamento_titulo_receber_titulo ON kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX relacionamento_titulo_receber_nota ON kepra_fin.relacionamento_titulo_receber (sequencial_nota_saida);
CREATE INDEX relacionamento_titulo_receber_pedido ON kepra_fin.relacionamento_titulo_receber (sequencial_pedido);
CREATE INDEX relacionamento_titulo_receber_invoice ON kepra_fin.relacionamento_titulo_receber (id_invoice);

-- KEPRA_FIN.V_RELACIONAMENTO_TITULO_RECEB: a title's relationship rows with the
-- invoice's and the order's numbers.
CREATE VIEW kepra_fin.v_relacionamento_titulo_receb AS
  SELECT r.sequencial_titulo_receber, r.sequencial_nota_saida, r.sequencial_pedido,
         coalesce(r.id_invoice, c.id_invoice) AS id_invoice, i.numero_invoice, i.id_ordem_venda
    FROM kepra_fin.relacionamento_titulo_receber r
    LEFT JOIN kepra_ven.container c ON c.sequencial_pedido = r.sequencial_pedido
    LEFT JOIN kepra_ven.invoice i ON i.id_invoice = coalesce(r.id_invoice, c.id_invoice);

CREATE SEQUENCE kepra_fin.sq_titulo_receb_inconsistencia;
CREATE TABLE kepra_fin.titulo_receb_inconsistencia (
  id_titulo_receb_inconsistencia numeric(10) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_titulo_receb_inconsistencia'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  mensagem                  varchar(4000)
);
CREATE INDEX titulo_receb_inconsistencia_titulo ON kepra_fin.titulo_receb_inconsistencia (sequencial_titulo_receber);

CREATE SEQUENCE kepra_fin.sq_titulo_receber_boleto;
CREATE TABLE kepra_fin.titulo_receber_boleto (
  id_titulo_receber_boleto  numeric(10) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_titulo_receber_boleto'),
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  data_geracao              timestamp(0) DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX titulo_receber_boleto_titulo ON kepra_fin.titulo_receber_boleto (sequencial_titulo_receber);

-- Supplier advances a receivable title reimburses, and the payments of the
-- advance's payable title.
CREATE TABLE kepra_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor numeric(10) PRIMARY KEY,
  valor_adiantamento         numeric(15, 2),
  data_criacao               timestamp(0),
  sequencial_titulo_pagar    numeric(10)
);

CREATE TABLE kepra_fin.adiantamento_resarcimento (
  sequencial_titulo_receber  numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  id_adiantamento_fornecedor numeric(10) NOT NULL REFERENCES kepra_fin.adiantamento_fornecedor,
  PRIMARY KEY (sequencial_titulo_receber, id_adiantamento_fornecedor)
);
CREATE INDEX adiantamento_resarcimento_adiantamento ON kepra_fin.adiantamento_resarcimento (id_adiantamento_fornecedor);

CREATE TABLE kepra_mat.vencimentos_nota (
  sequencial_vencimento   numeric(10) PRIMARY KEY,
  sequencial_titulo_pagar numeric(10),
  valor_pago              numeric(15, 4)
);
CREATE INDEX vencimentos_nota_titulo_pagar ON kepra_mat.vencimentos_nota (sequencial_titulo_pagar);

-- ---------------------------------------------------------------------------
-- Stand-ins of KEPRA_FIN.PKG_TITULO_RECEBER and KEPRA_FIN.PKG_FINANCEIRO.
-- A title is settled from DATA_BAIXA on; a settlement of kind "CAN" cancels
-- (its amount counts as cancelled, not as received).

-- VALOR_LIQUIDADO(key, date, index): the amount received up to the date.
CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_liquidado(p_chave numeric, p_data timestamp, p_indice numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= p_data
                                AND coalesce(t.codigo_tipo_baixa, '') <> 'CAN'
                               THEN coalesce(t.valor_recebido, 0) ELSE 0 END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- VALOR_CANCELADO(key): the amount of a cancelling settlement, else 0.
CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_cancelado(p_chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.codigo_tipo_baixa = 'CAN' THEN coalesce(t.valor_recebido, 0) ELSE 0 END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- VALOR_ABERTO(key): VALOR less what was received and cancelled; 0 once settled.
CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_aberto(p_chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
                               ELSE coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- VALOR_ATUALIZADO(key): the open amount plus, when overdue, the fine and the
-- daily interest for each day past the due date (rounded to cents).
CREATE FUNCTION kepra_fin.pkg_titulo_receber__valor_atualizado(p_chave numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
                               WHEN t.data_vencimento < current_date
                               THEN round(coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) + coalesce(t.multa, 0)
                                          + coalesce(t.mora_diaria, 0) * (current_date - t.data_vencimento::date), 2)
                               ELSE coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- KEPRA_FIN.VALOR_TITULO_LUCRO_PERDA(key, date): the profit/loss amount in its
-- own index, converted at the index's value on the date.
CREATE FUNCTION kepra_fin.valor_titulo_lucro_perda(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT round(coalesce(t.valor_lucro_perda, 0)
                                * kepra_fin.valor_indice(t.codigo_indice_lucro_perda, p_data), 2)
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(local company, date): a due date on a
-- Saturday or a Sunday moves to the Monday after; any other day stays.
CREATE FUNCTION kepra_fin.pkg_financeiro__vencimento_prorrogado(p_empresa numeric, p_data timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE extract(isodow FROM p_data)
           WHEN 6 THEN date_trunc('day', p_data) + interval '2 days'
           WHEN 7 THEN date_trunc('day', p_data) + interval '1 day'
           ELSE date_trunc('day', p_data) END
$$;

GRANT SELECT ON kepra.usuario_empresa, kepra.empresas_permitidas, kepra_fis.filial, kepra_fis.parametro_contabil,
  kepra_ger.grupo_empenho, kepra_ger.empenho, kepra_ger.objeto_custo, kepra_fis.conta_contabil,
  kepra_fis.conta_contabil_objeto_custo, kepra_fin.cidade, kepra_fin.cep, kepra_fin.cliente, kepra_fin.representante,
  kepra_fin.especie_titulo, kepra_fin.especie_cobranca, kepra_fin.indice, kepra_fin.cotacao_indice,
  kepra_fin.bordero, kepra_mat.nota_saida, kepra_ven.ordem_venda, kepra_ven.invoice, kepra_ven.container,
  kepra_ven.v_entidade, kepra_fin.parametros, kepra_fin.agencia, kepra_fin.v_relacionamento_titulo_receb,
  kepra_fin.relacionamento_titulo_receber, kepra_fin.titulo_receber_boleto, kepra_fin.adiantamento_fornecedor,
  kepra_fin.adiantamento_resarcimento, kepra_mat.vencimentos_nota TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.titulo_receber, kepra_fin.titulo_receb_inconsistencia TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_titulo_receber, kepra_fin.sq_titulo_receb_inconsistencia TO kepra_user;

-- ---------------------------------------------------------------------------
-- Correspondent banks: a bank flagged BANCO_CORRESPONDENTE = 1 collects
-- through accounts that point (SEQ_CONTA_CORRESPONDENTE) to an account of
-- another bank.
ALTER TABLE kepra_fin.banco ADD COLUMN banco_correspondente numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.conta_corrente
  ADD COLUMN seq_conta_correspondente numeric(10) REFERENCES kepra_fin.conta_corrente (sequencial_conta_corrente);
CREATE INDEX conta_corrente_correspondente ON kepra_fin.conta_corrente (seq_conta_correspondente);
ALTER TABLE kepra.config_kepra ADD COLUMN conta_corrente_titulo_receber numeric(1) DEFAULT 1;
