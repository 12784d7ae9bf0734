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

-- The key of a database session: its backend pid and start time.
CREATE FUNCTION kepra.session_key_of(p_pid integer, p_start timestamptz) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
  SELECT p_pid::text || '@' || extract(epoch FROM p_start)::text
$$;

-- The current session's key, read from the activity list and kept in the
-- setting kepra.session_key for the rest of the session. Security definer:
-- the session's start time is hidden from a role other than the login's
-- (after SET ROLE). Stable, though it writes the setting: it answers the same
-- key every time in a session, and kepra.session_key() must stay inlinable.
CREATE FUNCTION kepra.session_key_lookup() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
  SELECT set_config('kepra.session_key', kepra.session_key_of(pg_backend_pid(), backend_start), false)
    FROM pg_stat_get_activity(pg_backend_pid())
$$;

-- The current session's key. Every view over session rows asks for it, many
-- times a statement, and the activity list costs a copy of every backend's
-- entry: the key kept in the setting answers, when it names this backend's
-- pid. A session can write the setting itself, but a key of another pid is
-- passed over, so no session reaches a live session's rows; the key of an
-- ended session that had this pid has no rows left after the purge a host
-- session runs at its start. A rolled-back first transaction takes the
-- setting with it, and the next call reads the list again.
-- Plain SQL of one expression so the planner inlines it; it is then parsed
-- with the caller's search_path, hence every name is qualified.
CREATE FUNCTION kepra.session_key() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN pg_catalog.starts_with(pg_catalog.current_setting('kepra.session_key', true),
                                          pg_catalog.concat(pg_catalog.pg_backend_pid(), '@'))
              THEN pg_catalog.current_setting('kepra.session_key', true)
              ELSE kepra.session_key_lookup() END
$$;

-- The keys of the sessions alive now; for the purges, which run as security
-- definers (another login's start time is hidden from a plain login).
CREATE FUNCTION kepra.live_session_keys() RETURNS SETOF text
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT kepra.session_key_of(a.pid, a.backend_start)
    FROM pg_stat_get_activity(NULL) a
   WHERE a.backend_start IS NOT NULL
$$;
REVOKE ALL ON FUNCTION kepra.live_session_keys() FROM PUBLIC;

ALTER TABLE kepra.kepra_session_row ALTER COLUMN session_key SET DEFAULT kepra.session_key();

-- A security barrier: the session filter runs before any condition of the
-- caller, so a cheap function of another login never sees other sessions' rows.
CREATE VIEW kepra.kepra_session WITH (security_barrier) AS
  SELECT name, c_value, n_value
    FROM kepra.kepra_session_row
   WHERE session_key = kepra.session_key();

-- Key lists through which IN-lists reach SQL. In the field every session
-- fills and empties its own lists; here, as the session rows, the rows carry
-- the session's key and the view shows, changes and deletes only this
-- session's rows, so one user's LimpaClausulaIn never empties another's list.
CREATE TABLE kepra.clausula_in_row (
  session_key text NOT NULL DEFAULT kepra.session_key(),
  chave       integer NOT NULL,
  numero      numeric,
  data        timestamp(0),
  caracter    varchar(4000)
);
CREATE INDEX clausula_in_row_key ON kepra.clausula_in_row (session_key, chave);

CREATE VIEW kepra.clausula_in WITH (security_barrier) AS
  SELECT chave, numero, data, caracter
    FROM kepra.clausula_in_row
   WHERE session_key = kepra.session_key();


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
-- configured secret must also match before the library sets the role itself.
-- The check is advisory (a member of the role can SET ROLE without it; see the
-- README). The secret is kept salted, sha256(salt || password), where only
-- these functions read it. The clear password never travels: the library asks
-- for the salt and a one-time challenge of its session and answers
-- sha256(challenge || sha256(salt || password)), so a statement log holds no
-- secret and no answer that could be used again.
CREATE TABLE kepra.role_secret (
  role_name     text PRIMARY KEY,
  salt          bytea NOT NULL,
  secret_sha256 bytea NOT NULL
);
REVOKE ALL ON kepra.role_secret FROM PUBLIC;

CREATE TABLE kepra.role_challenge (
  session_key text PRIMARY KEY,
  role_name   text NOT NULL,
  challenge   bytea NOT NULL
);
REVOKE ALL ON kepra.role_challenge FROM PUBLIC;

-- 'salt:challenge' in hexadecimal for the session, or empty text when no
-- secret is kept for the role (membership alone rules then).
CREATE FUNCTION kepra.role_password_challenge(p_role text) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_salt      bytea;
  v_challenge bytea;
BEGIN
  SELECT s.salt INTO v_salt FROM kepra.role_secret s WHERE s.role_name = lower(p_role);
  IF NOT FOUND THEN
    RETURN '';
  END IF;
  v_challenge := decode(replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''), 'hex');
  INSERT INTO kepra.role_challenge (session_key, role_name, challenge)
       VALUES (kepra.session_key(), lower(p_role), v_challenge)
  ON CONFLICT (session_key) DO UPDATE SET role_name = excluded.role_name, challenge = excluded.challenge;
  RETURN encode(v_salt, 'hex') || ':' || encode(v_challenge, 'hex');
END
$$;

-- True when the answer (hexadecimal) matches the session's challenge, which
-- is used up by the check, or when no secret is kept for the role.
CREATE FUNCTION kepra.check_role_password(p_role text, p_answer text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  v_secret    bytea;
  v_challenge bytea;
BEGIN
  SELECT s.secret_sha256 INTO v_secret FROM kepra.role_secret s WHERE s.role_name = lower(p_role);
  IF NOT FOUND THEN
    RETURN true;
  END IF;
  DELETE FROM kepra.role_challenge c
   WHERE c.session_key = kepra.session_key() AND c.role_name = lower(p_role)
  RETURNING c.challenge INTO v_challenge;
  IF v_challenge IS NULL OR coalesce(p_answer, '') !~ '^[0-9a-f]{64}$' THEN
    RETURN false;
  END IF;
  RETURN sha256(v_challenge || v_secret) = decode(p_answer, 'hex');
END
$$;

-- Rows of sessions that ended are never visible; this removes them (session
-- rows, key lists and role-password challenges). Security definer: only then
-- are the start times of other logins' sessions visible, so that their live
-- rows are kept.
CREATE FUNCTION kepra.kepra_session_purge() RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog AS $$
  DELETE FROM kepra.kepra_session_row WHERE session_key NOT IN (SELECT kepra.live_session_keys());
  DELETE FROM kepra.clausula_in_row WHERE session_key NOT IN (SELECT kepra.live_session_keys());
  DELETE FROM kepra.role_challenge WHERE session_key NOT IN (SELECT kepra.live_session_keys());
$$;

-- The session rows and key lists are reached through their views only, which
-- show and delete the current session's rows.
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra.kepra_session, kepra.clausula_in, kepra.config_kepra TO kepra_user;
REVOKE ALL ON kepra.kepra_session_row, kepra.clausula_in_row FROM PUBLIC;
REVOKE ALL ON FUNCTION kepra.check_role_password(text, text), kepra.role_password_challenge(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kepra.check_role_password(text, text), kepra.role_password_challenge(text) TO kepra_user;
GRANT SELECT ON kepra.dual TO kepra_user;
