-- Oracle's meaning for forms the system's SQL uses where orafce (schema
-- oracle, first in every session's search path) gives another meaning or
-- none: date minus date in days, TO_CHAR and TO_NUMBER under the Brazilian
-- session's conventions (decimal comma, point between thousands, Portuguese
-- month and day names; TO_CHAR of a text read as a number, a number inside
-- ||), ADD_MONTHS of a bound date-time, NVL of a date-time and what TO_DATE
-- gives, the catalogue views ALL_TAB_COLUMNS and ALL_USERS, and the session
-- settings of KEPRA's NLS and replication packages.
--
-- Decisions a reader might question:
-- - The conventions are session settings (kepra.nls_numeric_characters:
--   decimal then group character; kepra.nls_date_language), set by
--   KEPRA.SET_NLS_PARAMETERS. A session that never set them gets the
--   Brazilian ones, which every session of the system has in the field.
-- - Where orafce has a function of the same signature (to_char(numeric),
--   to_number(text), the subtraction of two oracle.date) it is replaced here;
--   every other stand-in is an overload in schema oracle, found before
--   pg_catalog's function or operator of the same signature.
-- - Bodies name pg_catalog's operators and functions explicitly: they run
--   under the caller's search path, where "-" between two date-times is the
--   number of days defined here.

-- ---- Session conventions ---------------------------------------------------

-- KEPRA.SET_NLS_PARAMETERS: day/month/year dates, decimal comma, Portuguese names.
CREATE FUNCTION kepra.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('DateStyle', 'ISO, DMY', false);
  SELECT set_config('kepra.nls_numeric_characters', ',.', false);
  SELECT set_config('kepra.nls_date_language', 'PORTUGUESE', false);
$$;

-- Decimal character then group character, as NLS_NUMERIC_CHARACTERS.
CREATE FUNCTION oracle.kf_nls_numeric_characters() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('kepra.nls_numeric_characters', true), ''), ',.')
$$;

CREATE FUNCTION oracle.kf_nls_date_language() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(nullif(current_setting('kepra.nls_date_language', true), ''), 'PORTUGUESE')
$$;

-- The value of one NLS parameter in a TO_CHAR parameter text
-- ('NLS_DATE_LANGUAGE = PORTUGUESE', 'NLS_NUMERIC_CHARACTERS = '',.'''); NULL when absent.
CREATE FUNCTION oracle.kf_nls_parameter(p_params text, p_name text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(trim(both ' ''"' FROM
           substring(p_params FROM '(?i)' || p_name || '\s*=\s*(''[^'']*''|"[^"]*"|[A-Za-z_ ]+)')), '')
$$;

-- ---- Dates -----------------------------------------------------------------

-- Date minus date is the number of days between them, fractional as Oracle's.
CREATE FUNCTION oracle.kf_days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT pg_catalog.date_part('epoch', a OPERATOR(pg_catalog.-) b)::numeric OPERATOR(pg_catalog./) 86400
$$;

CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = oracle.kf_days_between);

-- orafce's own oracle.date subtraction reads "-" through the caller's path.
CREATE OR REPLACE FUNCTION oracle.subtract(oracle.date, oracle.date) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$
  SELECT oracle.kf_days_between($1::timestamp, $2::timestamp)::double precision
$$;

-- ADD_MONTHS of a date-time and any number (a bound integer is int8): the
-- time is kept; the last day of a month, or a day the new month lacks, gives
-- the new month's last day; the months are the number's integer part.
CREATE FUNCTION oracle.add_months(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN pg_catalog.date_trunc('day', d)
                   = pg_catalog.date_trunc('month', d) OPERATOR(pg_catalog.+) interval '1 month - 1 day'
              THEN pg_catalog.date_trunc('month', d)
                   OPERATOR(pg_catalog.+) pg_catalog.make_interval(months => pg_catalog.trunc(n)::int + 1)
                   OPERATOR(pg_catalog.-) interval '1 day'
                   OPERATOR(pg_catalog.+) d::time
              ELSE d OPERATOR(pg_catalog.+) pg_catalog.make_interval(months => pg_catalog.trunc(n)::int)
         END
$$;

-- NVL of two date-times. orafce's NVL(anyelement, anyelement) takes no
-- timestamp beside an oracle.date (what TO_DATE gives) nor a date beside one,
-- so NVL(data, TO_DATE('01/01/1900','DD/MM/YYYY')) would not resolve; every
-- date-time of the system is a timestamp, and so is the result.
CREATE FUNCTION oracle.nvl(timestamp, timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$;

-- TO_CHAR of a date-time with month and day names in the language given
-- (Portuguese, or the English of PostgreSQL's own to_char). Oracle writes a
-- name as the format writes it (MONTH, Month, month), pads it to the longest
-- name of its kind unless FM has switched padding off (each FM switches).
CREATE FUNCTION oracle.kf_to_char_named(d timestamp, fmt text, lang text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  months text[] := ARRAY['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho', 'agosto',
                         'setembro', 'outubro', 'novembro', 'dezembro'];
  short_months text[] := ARRAY['jan', 'fev', 'mar', 'abr', 'mai', 'jun', 'jul', 'ago', 'set', 'out', 'nov', 'dez'];
  days text[] := ARRAY['domingo', 'segunda-feira', 'terça-feira', 'quarta-feira', 'quinta-feira',
                       'sexta-feira', 'sábado'];
  short_days text[] := ARRAY['dom', 'seg', 'ter', 'qua', 'qui', 'sex', 'sáb'];
  result text := '';
  i int := 1;
  n int := length(fmt);
  fill boolean := true;
  element text;
  name text;
  width int;
  close_at int;
BEGIN
  IF d IS NULL OR fmt IS NULL THEN
    RETURN NULL;
  END IF;
  IF upper(coalesce(lang, '')) NOT IN ('PORTUGUESE', 'BRAZILIAN PORTUGUESE') THEN
    RETURN pg_catalog.to_char(d, fmt);
  END IF;
  WHILE i <= n LOOP
    element := NULL;
    IF substr(fmt, i, 1) = '"' THEN
      close_at := strpos(substr(fmt, i + 1), '"');
      close_at := CASE WHEN close_at = 0 THEN n ELSE i + close_at END;
      result := result || substr(fmt, i, close_at - i + 1);
      i := close_at + 1;
      CONTINUE;
    ELSIF upper(substr(fmt, i, 2)) = 'FM' THEN
      fill := NOT fill;
      result := result || substr(fmt, i, 2);
      i := i + 2;
      CONTINUE;
    ELSIF upper(substr(fmt, i, 2)) = 'DD' THEN
      -- DD, DDD: a day number, whatever follows (DDYY is DD then YY).
      result := result || substr(fmt, i, 2);
      i := i + 2;
      CONTINUE;
    ELSIF upper(substr(fmt, i, 5)) = 'MONTH' THEN
      element := substr(fmt, i, 5);
      name := months[extract(month FROM d)::int];
      width := 9;
    ELSIF upper(substr(fmt, i, 3)) = 'MON' THEN
      element := substr(fmt, i, 3);
      name := short_months[extract(month FROM d)::int];
      width := 3;
    ELSIF upper(substr(fmt, i, 3)) = 'DAY' THEN
      element := substr(fmt, i, 3);
      name := days[extract(dow FROM d)::int + 1];
      width := 13;
    ELSIF upper(substr(fmt, i, 2)) = 'DY' THEN
      element := substr(fmt, i, 2);
      name := short_days[extract(dow FROM d)::int + 1];
      width := 3;
    END IF;
    IF element IS NULL THEN
      result := result || substr(fmt, i, 1);
      i := i + 1;
      CONTINUE;
    END IF;
    -- Oracle's case rule: first letter lower -> lower; first two upper -> upper; else capitalised.
    IF substr(element, 1, 1) = lower(substr(element, 1, 1)) THEN
      name := lower(name);
    ELSIF substr(element, 2, 1) = upper(substr(element, 2, 1)) THEN
      name := upper(name);
    ELSE
      name := initcap(name);
    END IF;
    IF fill THEN
      name := rpad(name, width);
    END IF;
    result := result || '"' || name || '"';
    i := i + length(element);
  END LOOP;
  RETURN pg_catalog.to_char(d, result);
END
$$;

CREATE FUNCTION oracle.to_char(d timestamp, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT oracle.kf_to_char_named(d, fmt,
           coalesce(oracle.kf_nls_parameter(nls, 'NLS_DATE_LANGUAGE'), oracle.kf_nls_date_language()))
$$;

CREATE FUNCTION oracle.to_char(d timestamp, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN fmt !~* '(MON|DAY|DY)' THEN pg_catalog.to_char(d, fmt)
              ELSE oracle.kf_to_char_named(d, fmt, oracle.kf_nls_date_language()) END
$$;

-- A date-time with a zone (CURRENT_TIMESTAMP, a PostgreSQL date column) is
-- written as the session's wall clock.
CREATE FUNCTION oracle.to_char(d timestamptz, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(d::timestamp, fmt) $$;

CREATE FUNCTION oracle.to_char(d timestamptz, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(d::timestamp, fmt, nls) $$;

-- ---- Numbers ---------------------------------------------------------------

-- A number written by PostgreSQL (point, comma between thousands) with the
-- session's decimal and group characters.
CREATE FUNCTION oracle.kf_nls_number_text(t text, chars text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT translate(t, '.,', substr(chars, 1, 1) || substr(chars, 2, 1))
$$;

-- TO_CHAR(n, format): G and D are the session's group and decimal characters;
-- "," and "." in a format are written as they are, as Oracle writes them.
CREATE FUNCTION oracle.kf_to_char_number(n numeric, fmt text, chars text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN regexp_replace(fmt, '"[^"]*"', '', 'g') ~* '[GD]'
              THEN oracle.kf_nls_number_text(pg_catalog.to_char(n, fmt), chars)
              ELSE pg_catalog.to_char(n, fmt) END
$$;

CREATE FUNCTION oracle.to_char(n numeric, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.kf_to_char_number(n, fmt, oracle.kf_nls_numeric_characters()) $$;
CREATE FUNCTION oracle.to_char(n bigint, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.kf_to_char_number(n::numeric, fmt, oracle.kf_nls_numeric_characters()) $$;
CREATE FUNCTION oracle.to_char(n integer, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.kf_to_char_number(n::numeric, fmt, oracle.kf_nls_numeric_characters()) $$;
CREATE FUNCTION oracle.to_char(n double precision, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.kf_to_char_number(n::numeric, fmt, oracle.kf_nls_numeric_characters()) $$;

-- TO_CHAR(text, format): Oracle reads the text as a number first (under the
-- session's decimal character), as a bound '1234,5' or a varchar column.
CREATE FUNCTION oracle.to_char(v text, fmt text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(oracle.to_number(v), fmt) $$;

CREATE FUNCTION oracle.to_char(n numeric, fmt text, nls text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT oracle.kf_to_char_number(n, fmt,
           coalesce(oracle.kf_nls_parameter(nls, 'NLS_NUMERIC_CHARACTERS'), oracle.kf_nls_numeric_characters()))
$$;

-- TO_CHAR(n): the shortest text of the number, no zero before the decimal
-- character (Oracle writes 0,5 as ",5"), the session's decimal character.
CREATE OR REPLACE FUNCTION oracle.to_char(num numeric) RETURNS text
LANGUAGE sql STABLE STRICT AS $$
  SELECT oracle.kf_nls_number_text(regexp_replace(pg_catalog.trim_scale(num)::text, '^(-?)0\.', '\1.'),
                                   oracle.kf_nls_numeric_characters())
$$;
CREATE OR REPLACE FUNCTION oracle.to_char(num double precision) RETURNS text
LANGUAGE sql STABLE STRICT AS $$ SELECT oracle.to_char(num::numeric) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(num real) RETURNS text
LANGUAGE sql STABLE STRICT AS $$ SELECT oracle.to_char(num::numeric) $$;

-- A value inside ||, as Oracle writes it into text (the dialect writes each
-- operand but a text literal as kf_text(operand)): a number as TO_CHAR
-- without a format writes it, under the session's decimal character; a text
-- as itself; a date-time, and any other value, as PostgreSQL writes it. One
-- overload per type, so a text, an untyped parameter or a literal resolve to
-- text and every integer type finds its own.
CREATE FUNCTION oracle.kf_text(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION oracle.kf_text(v numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(v) $$;
CREATE FUNCTION oracle.kf_text(v double precision) RETURNS text LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(v::numeric) $$;
CREATE FUNCTION oracle.kf_text(v real) RETURNS text LANGUAGE sql STABLE AS $$ SELECT oracle.to_char(v::numeric) $$;
CREATE FUNCTION oracle.kf_text(v bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v smallint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v timestamptz) RETURNS text LANGUAGE sql STABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v date) RETURNS text LANGUAGE sql STABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v boolean) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v bytea) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v::text $$;
CREATE FUNCTION oracle.kf_text(v interval) RETURNS text LANGUAGE sql STABLE AS $$ SELECT v::text $$;

-- TO_NUMBER(text) reads the session's decimal character; a text with a point
-- and no comma is read as PostgreSQL reads it.
CREATE OR REPLACE FUNCTION oracle.to_number(str text) RETURNS numeric
LANGUAGE sql STABLE STRICT AS $$
  SELECT CASE WHEN position(',' IN str) > 0 AND position('.' IN str) = 0
                   AND substr(oracle.kf_nls_numeric_characters(), 1, 1) = ','
              THEN pg_catalog.replace(str, ',', '.')::numeric
              ELSE str::numeric END
$$;

-- ---- Catalogue views -------------------------------------------------------

-- The columns of the tables and views the session may use, names in upper
-- case as Oracle keeps them, types by their Oracle names.
CREATE VIEW oracle.all_tab_columns AS
  SELECT upper(c.table_schema)::varchar(128) AS owner,
         upper(c.table_name)::varchar(128) AS table_name,
         upper(c.column_name)::varchar(128) AS column_name,
         (CASE c.data_type
            WHEN 'character varying' THEN 'VARCHAR2'
            WHEN 'character' THEN 'CHAR'
            WHEN 'numeric' THEN 'NUMBER'
            WHEN 'integer' THEN 'NUMBER'
            WHEN 'bigint' THEN 'NUMBER'
            WHEN 'smallint' THEN 'NUMBER'
            WHEN 'double precision' THEN 'FLOAT'
            WHEN 'timestamp without time zone' THEN 'DATE'
            WHEN 'date' THEN 'DATE'
            WHEN 'text' THEN 'CLOB'
            WHEN 'bytea' THEN 'BLOB'
            ELSE upper(c.data_type) END)::varchar(128) AS data_type,
         (CASE WHEN c.character_maximum_length IS NOT NULL THEN c.character_maximum_length
               WHEN c.data_type IN ('timestamp without time zone', 'date') THEN 7
               WHEN c.numeric_precision IS NOT NULL THEN 22 END)::numeric AS data_length,
         c.numeric_precision::numeric AS data_precision,
         c.numeric_scale::numeric AS data_scale,
         (CASE c.is_nullable WHEN 'YES' THEN 'Y' ELSE 'N' END)::varchar(1) AS nullable,
         c.ordinal_position::numeric AS column_id
    FROM information_schema.columns c
   WHERE c.table_schema NOT IN ('pg_catalog', 'information_schema', 'oracle')
     AND c.table_schema NOT LIKE 'pg\_%';

-- Oracle's users are also its schemas (KEPRA_FIN ...): the login roles and
-- the schemas of the database, in upper case.
CREATE VIEW oracle.all_users AS
  SELECT upper(r.rolname)::varchar(128) AS username, r.oid::text::numeric AS user_id, NULL::timestamp(0) AS created
    FROM pg_catalog.pg_roles r
   WHERE r.rolcanlogin
  UNION
  SELECT upper(n.nspname)::varchar(128), n.oid::text::numeric, NULL::timestamp(0)
    FROM pg_catalog.pg_namespace n
   WHERE n.nspname NOT IN ('pg_catalog', 'information_schema', 'public', 'oracle', 'pg_toast')
     AND n.nspname NOT LIKE 'pg\_%'
     AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolcanlogin AND r.rolname = n.nspname);

GRANT SELECT ON oracle.all_tab_columns, oracle.all_users TO PUBLIC;

-- ---- KEPRA.PKG_RPL ---------------------------------------------------------

-- Replication mode of the session (what the replication triggers read).
CREATE FUNCTION kepra.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('kepra.replication_mode', '1', false); $$;

CREATE FUNCTION kepra.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('kepra.replication_mode', '0', false); $$;

-- 1 while the session is in replication mode, else 0.
CREATE FUNCTION kepra.pkg_rpl__get_replication_mode() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('kepra.replication_mode', true), ''), '0')::numeric $$;
