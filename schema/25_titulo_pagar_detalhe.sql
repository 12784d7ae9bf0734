-- What the payable-title detail window reads beyond the list: the user's
-- default payment local per company, the minimum due term of a company and
-- of a commitment, the cost lines of a title (their commitment only; the
-- allocation work completes them) and the title pairs of a conversion.
-- Every table is created only when absent, so that work landing later with
-- the full tables keeps its own definition.
CREATE TABLE IF NOT EXISTS kepra_fin.parametro_local_cobranca (
  codigo_empresa       numeric(10)  NOT NULL REFERENCES kepra_fis.empresa,
  usuario              varchar(30)  NOT NULL,
  codigo_empresa_local numeric(10)  NOT NULL REFERENCES kepra_fis.empresa,
  PRIMARY KEY (codigo_empresa, usuario)
);
CREATE INDEX IF NOT EXISTS parametro_local_cobranca_local ON kepra_fin.parametro_local_cobranca (codigo_empresa_local);

ALTER TABLE kepra_fin.parametros ADD COLUMN IF NOT EXISTS dias_minimo_vencimento numeric(5) DEFAULT 0;

CREATE TABLE IF NOT EXISTS kepra_fin.parametros_empenho (
  codigo_empresa         numeric(10) NOT NULL,
  codigo_empenho         numeric(10) NOT NULL,
  dias_minimo_vencimento numeric(5),
  PRIMARY KEY (codigo_empresa, codigo_empenho)
);
CREATE INDEX IF NOT EXISTS parametros_empenho_empenho ON kepra_fin.parametros_empenho (codigo_empenho);

CREATE TABLE IF NOT EXISTS kepra_fin.custo_titulo_pagar (
  sequencial_custo_titulo_pagar numeric(10) PRIMARY KEY,
  sequencial_titulo_pagar       numeric(10) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  codigo_empenho                numeric(10)
);
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_titulo ON kepra_fin.custo_titulo_pagar (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_empenho ON kepra_fin.custo_titulo_pagar (codigo_empenho);

CREATE TABLE IF NOT EXISTS kepra_fin.item_conversao_pagar (
  id_item_conversao_pagar   numeric(10) PRIMARY KEY,
  sequencial_titulo_origem  numeric(10) REFERENCES kepra_fin.titulo_pagar,
  sequencial_titulo_destino numeric(10) REFERENCES kepra_fin.titulo_pagar
);
CREATE INDEX IF NOT EXISTS item_conversao_pagar_origem ON kepra_fin.item_conversao_pagar (sequencial_titulo_origem);
CREATE INDEX IF NOT EXISTS item_conversao_pagar_destino ON kepra_fin.item_conversao_pagar (sequencial_titulo_destino);

GRANT SELECT ON kepra_fin.parametro_local_cobranca, kepra_fin.parametros_empenho, kepra_fin.custo_titulo_pagar,
  kepra_fin.item_conversao_pagar TO kepra_user;
