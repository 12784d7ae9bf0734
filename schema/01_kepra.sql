-- KEPRA: configuration, session rows, key lists and the session package.
-- Oracle package members become functions named <package>__<member>; package
-- state (the current company, the form rights) lives in session settings.

CREATE TABLE kepra.dual (dummy varchar(1));
INSERT INTO kepra.dual VALUES ('X');

-- One row of system-wide configuration; later modules add their columns.
CREATE TABLE kepra.config_kepra (
  validar_cnpj_cpf numeric(1) DEFAULT 0
);
INSERT INTO kepra.config_kepra DEFAULT VALUES;

-- Session rows. In the field this is a temporary table: each database session
-- sees only the rows it wrote. Here the rows carry the writing session's key
-- (backend pid and start time, which together are never reused) and the view
-- shows and deletes only the current session's rows.
CREATE TABLE kepra.kepra_session_row (
  session_key text NOT NULL,
  name        varchar(100),
  c_value     varchar(4000),
  n_value     numeric
);
CREATE INDEX kepra_session_row_key ON kepra.kepra_session_row (session_key);

-- Security definer: the session's start time is hidden from a role other than
-- the login's (after SET ROLE).
CREATE FUNCTION kepra.session_key() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT pg_backend_pid()::text || '@' || extract(epoch FROM backend_start)::text
    FROM pg_stat_get_activity(pg_backend_pid())
$$;

ALTER TABLE kepra.kepra_session_row ALTER COLUMN session_key SET DEFAULT kepra.session_key();

CREATE VIEW kepra.kepra_session AS
  SELECT name, c_value, n_value
    FROM kepra.kepra_session_row
   WHERE session_key = kepra.session_key();

-- Rows of sessions that ended are never visible; this removes them. Security
-- definer: only then are the start times of other logins' sessions visible,
-- so that their live rows are kept.
CREATE FUNCTION kepra.kepra_session_purge() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM kepra.kepra_session_row r
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) a
                      WHERE a.backend_start IS NOT NULL
                        AND r.session_key = a.pid::text || '@' || extract(epoch FROM a.backend_start)::text)
$$;

-- Key lists through which IN-lists reach SQL.
CREATE TABLE kepra.clausula_in (
  chave    integer NOT NULL,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
CREATE INDEX clausula_in_chave ON kepra.clausula_in (chave);

-- KEPRA.PKG_KEPRA
CREATE FUNCTION kepra.pkg_kepra__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('kepra.empresa', p_empresa::text, false); $$;

CREATE FUNCTION kepra.pkg_kepra__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('kepra.empresa', true), '')::numeric $$;

-- Rights of the current form: 1 = denied. The host sets kepra.no_insert,
-- kepra.no_update and kepra.no_delete for the session.
CREATE FUNCTION kepra.pkg_kepra__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('kepra.no_insert', true), ''), '0')::numeric $$;
CREATE FUNCTION kepra.pkg_kepra__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('kepra.no_update', true), ''), '0')::numeric $$;
CREATE FUNCTION kepra.pkg_kepra__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('kepra.no_delete', true), ''), '0')::numeric $$;

-- KEPRA.SET_NLS_PARAMETERS is with the session conventions it sets, in 01_oracle_session.sql.

-- KEPRA.PKG_ERRO.MENSAGEM_ERRO: the user message for a database error text.
-- Application errors raised as "ORA-2xxxx: <text>" show their text; any other
-- message is returned as it is.
CREATE FUNCTION kepra.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_mensagem ~ '^ORA-2[0-9]{4}: '
              THEN regexp_replace(p_mensagem, '^ORA-2[0-9]{4}: ', '')
              ELSE p_mensagem END
$$;

-- The role password check. PostgreSQL grants a role by membership; a
-- configured secret (its SHA-256, kept where only this function reads it)
-- must also match before the library sets the role itself.
CREATE TABLE kepra.role_secret (role_name text PRIMARY KEY, secret_sha256 bytea NOT NULL);
REVOKE ALL ON kepra.role_secret FROM PUBLIC;
CREATE FUNCTION kepra.check_role_password(p_role text, p_password text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT coalesce((SELECT s.secret_sha256 = sha256(convert_to(coalesce(p_password, ''), 'UTF8'))
                     FROM kepra.role_secret s WHERE s.role_name = lower(p_role)), true)
$$;

-- The session rows are reached through the view only, which shows and deletes
-- the current session's rows.
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra.kepra_session, kepra.clausula_in, kepra.config_kepra TO kepra_user;
REVOKE ALL ON kepra.kepra_session_row FROM PUBLIC;
REVOKE ALL ON FUNCTION kepra.check_role_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kepra.check_role_password(text, text) TO kepra_user;
GRANT SELECT ON kepra.dual TO kepra_user;
