-- KEPRA_MAT: suppliers (and, later, entry invoices).
CREATE TABLE kepra_mat.fornecedor (
  codigo_fornecedor      numeric(10) PRIMARY KEY,
  razao_social           varchar(100),
  tipo_pessoa            varchar(1),
  cgc                    varchar(18),
  endereco               varchar(60),
  numero                 varchar(10),
  bairro                 varchar(40),
  cidade                 varchar(60),
  uf                     varchar(2),
  cep                    varchar(9),
  codigo_banco           numeric(5),
  codigo_agencia         varchar(10),
  digito_agencia         varchar(2),
  conta_corrente_fornecedor varchar(20),
  digito_conta_corrente  varchar(2),
  email                  varchar(100),
  fone                   varchar(20)
);
GRANT SELECT ON kepra_mat.fornecedor TO kepra_user;
