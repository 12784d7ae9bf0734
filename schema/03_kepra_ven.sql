-- KEPRA_VEN: sales, entities and orders.
CREATE TABLE kepra_ven.entidade (
  id_entidade numeric(10) PRIMARY KEY,
  nome        varchar(100),
  ativa       numeric(1) DEFAULT 1
);
GRANT SELECT ON kepra_ven.entidade TO kepra_user;
