-- KEPRA_FIS: companies (and, later, accounting).
CREATE TABLE kepra_fis.empresa (
  codigo_empresa numeric(5) PRIMARY KEY,
  razao_social   varchar(100),
  logotipo       bytea,
  ramo_atividade varchar(100)
);
GRANT SELECT ON kepra_fis.empresa TO kepra_user;
