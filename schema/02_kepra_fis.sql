-- KEPRA_FIS: companies (and, later, accounting).
CREATE TABLE kepra_fis.empresa (
  codigo_empresa numeric(5) PRIMARY KEY,
  razao_social   varchar(100),
  logotipo       bytea,
  ramo_atividade varchar(100),
  -- Registration and address, as remittance files carry them.
  cnpj           varchar(18),
  tipo_pessoa    varchar(1) DEFAULT 'J',
  endereco       varchar(60),
  numero         varchar(10),
  bairro         varchar(40),
  cidade         varchar(60),
  uf             varchar(2),
  cep            varchar(9)
);
GRANT SELECT ON kepra_fis.empresa TO kepra_user;

-- Accounting inconsistencies of the on-line accounting integration.
-- KEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL collects the inconsistencies a posting
-- finds (in the field, package state of the database session); the error
-- dialog has them recorded into INCONSISTENCIA_CONTABILIZACAO, lists them and
-- clears both again. In the field the table is private to the session; here
-- both lists carry the writing session's key (kepra.session_key()) and the
-- views (security barriers) show, change and delete only the current
-- session's rows, so that one user's error dialog never lists or clears
-- another user's inconsistencies. The tables themselves are granted to no one.
CREATE TABLE kepra_fis.inconsistencia_contabil_pendente_row (
  session_key    text NOT NULL DEFAULT kepra.session_key(),
  sequencia      bigserial,
  codigo_empresa numeric(5),
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(30),
  documento      varchar(60),
  descricao_erro varchar(4000)
);
CREATE INDEX inconsistencia_contabil_pendente_key ON kepra_fis.inconsistencia_contabil_pendente_row (session_key);

CREATE VIEW kepra_fis.inconsistencia_contabil_pendente WITH (security_barrier) AS
  SELECT sequencia, codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kepra_fis.inconsistencia_contabil_pendente_row
   WHERE session_key = kepra.session_key();

CREATE TABLE kepra_fis.inconsistencia_contabilizacao_row (
  session_key    text NOT NULL DEFAULT kepra.session_key(),
  codigo_empresa numeric(5),
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(30),
  documento      varchar(60),
  descricao_erro varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_key ON kepra_fis.inconsistencia_contabilizacao_row (session_key);

CREATE VIEW kepra_fis.inconsistencia_contabilizacao WITH (security_barrier) AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kepra_fis.inconsistencia_contabilizacao_row
   WHERE session_key = kepra.session_key();

-- KEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL
-- registra: the accounting side notes one inconsistency of the session.
CREATE FUNCTION kepra_fis.pkg_inconsistencia_contabil__registra(
  p_codigo_empresa numeric, p_data timestamp, p_chave text, p_especie text,
  p_documento text, p_descricao_erro text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO kepra_fis.inconsistencia_contabil_pendente
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  VALUES (p_codigo_empresa, p_data, p_chave, p_especie, p_documento, p_descricao_erro)
$$;

-- grava_inconsistencia: records the session's noted inconsistencies in the table.
CREATE FUNCTION kepra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  INSERT INTO kepra_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kepra_fis.inconsistencia_contabil_pendente
   ORDER BY sequencia
$$;

-- zera_inconsistencia: forgets the session's noted inconsistencies.
CREATE FUNCTION kepra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$ DELETE FROM kepra_fis.inconsistencia_contabil_pendente $$;

-- Rows of sessions that ended are never visible; this removes them. Security
-- definer, as kepra.kepra_session_purge: only then are the start times of
-- other logins' sessions visible, so that their live rows are kept.
CREATE FUNCTION kepra_fis.inconsistencia_contabil_purge() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM kepra_fis.inconsistencia_contabil_pendente_row WHERE session_key NOT IN (SELECT kepra.live_session_keys());
  DELETE FROM kepra_fis.inconsistencia_contabilizacao_row WHERE session_key NOT IN (SELECT kepra.live_session_keys());
$$;

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fis.inconsistencia_contabil_pendente,
  kepra_fis.inconsistencia_contabilizacao TO kepra_user;
REVOKE ALL ON kepra_fis.inconsistencia_contabil_pendente_row, kepra_fis.inconsistencia_contabilizacao_row
  FROM PUBLIC;
GRANT USAGE ON SEQUENCE kepra_fis.inconsistencia_contabil_pendente_row_sequencia_seq TO kepra_user;
