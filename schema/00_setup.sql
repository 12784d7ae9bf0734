-- Cluster- and database-wide ground: the Oracle compatibility extension, the
-- application role and the schemas of the host's database.
CREATE EXTENSION IF NOT EXISTS orafce;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kepra_user') THEN
    CREATE ROLE kepra_user NOLOGIN;
  END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS kepra;
CREATE SCHEMA IF NOT EXISTS kepra_fin;
CREATE SCHEMA IF NOT EXISTS kepra_fis;
CREATE SCHEMA IF NOT EXISTS kepra_ven;
CREATE SCHEMA IF NOT EXISTS kepra_mat;
CREATE SCHEMA IF NOT EXISTS kepra_ger;
CREATE SCHEMA IF NOT EXISTS kepra_rh;
CREATE SCHEMA IF NOT EXISTS kepra_pcp;
CREATE SCHEMA IF NOT EXISTS kepra_pec;
CREATE SCHEMA IF NOT EXISTS kepra_acad;
CREATE SCHEMA IF NOT EXISTS kepra_nfe;
CREATE SCHEMA IF NOT EXISTS kepra_coop;

GRANT USAGE ON SCHEMA kepra, kepra_fin, kepra_fis, kepra_ven, kepra_mat, kepra_ger,
  kepra_rh, kepra_pcp, kepra_pec, kepra_acad, kepra_nfe, kepra_coop TO kepra_user;
