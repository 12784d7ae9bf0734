-- A station's peripheral parameters: the cheque reader and the bar-code reader
-- of a workstation, one row per company and station (the station's name
-- upper-case). Kept by hand by the users; the readers take unknown values as
-- their defaults.
CREATE TABLE IF NOT EXISTS kepra_pcp.parametro_balanca (
  codigo_empresa         numeric(4) NOT NULL,
  estacao                varchar(60) NOT NULL,
  tipo_leitor            varchar(1),
  porta_leitor           varchar(60),
  bits_segundos_leitor   numeric(6),
  bits_dados_leitor      numeric(2),
  bits_parada_leitor     numeric(3,1),
  paridade_leitor        varchar(20),
  controle_fluxo_leitor  varchar(20),
  PRIMARY KEY (codigo_empresa, estacao)
);
GRANT SELECT ON kepra_pcp.parametro_balanca TO kepra_user;
