-- Pre-printed invoice boletos and duplicatas: the receivable titles they
-- number and mark, the titles' observations, the cooperative code, and what
-- the duplicata pages read (clients, species, representatives, the outgoing
-- invoice, the point-of-sale sale's rural property, the agreement
-- instruction). Tables and columns that other features may create too are
-- created only when missing.

ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS codigo_cooperativa numeric(10);
ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS impressao_vencimento_fat varchar(1);

-- The receivable title, its client, representative, charge species, the
-- outgoing invoice and the title's relationships are the receivables'
-- tables; these jobs add only the columns those lack.
ALTER TABLE kepra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS situacao varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_duplicata varchar(1);

CREATE TABLE IF NOT EXISTS kepra_fin.titulo_receber_observacao (
  id_titulo_receber_observacao numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_fin.titulo_receber_observacao
  ADD COLUMN IF NOT EXISTS sequencial_titulo_receber numeric(15),
  ADD COLUMN IF NOT EXISTS observacao1 varchar(100),
  ADD COLUMN IF NOT EXISTS observacao2 varchar(100),
  ADD COLUMN IF NOT EXISTS observacao3 varchar(100),
  ADD COLUMN IF NOT EXISTS observacao4 varchar(100);
CREATE INDEX IF NOT EXISTS titulo_receber_observacao_titulo
  ON kepra_fin.titulo_receber_observacao (sequencial_titulo_receber);

ALTER TABLE kepra_fin.cliente
  ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1),
  ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20),
  ADD COLUMN IF NOT EXISTS endereco varchar(60),
  ADD COLUMN IF NOT EXISTS numero varchar(10),
  ADD COLUMN IF NOT EXISTS bairro varchar(40),
  ADD COLUMN IF NOT EXISTS cidade varchar(60),
  ADD COLUMN IF NOT EXISTS uf varchar(2),
  ADD COLUMN IF NOT EXISTS endereco_cobranca varchar(60),
  ADD COLUMN IF NOT EXISTS numero_cobranca varchar(10),
  ADD COLUMN IF NOT EXISTS bairro_cobranca varchar(40),
  ADD COLUMN IF NOT EXISTS cidade_cobranca varchar(60),
  ADD COLUMN IF NOT EXISTS uf_cobranca varchar(2),
  ADD COLUMN IF NOT EXISTS cep_cobranca varchar(9);

ALTER TABLE kepra_mat.nota_saida
  ADD COLUMN IF NOT EXISTS data_saida date,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric(10);

ALTER TABLE kepra_fin.relacionamento_titulo_receber ADD COLUMN IF NOT EXISTS id_venda_pdv numeric(15);

CREATE TABLE IF NOT EXISTS kepra_coop.propriedade_rural (
  id_propriedade_rural numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS inscricao_produtor varchar(20),
  ADD COLUMN IF NOT EXISTS endereco varchar(60),
  ADD COLUMN IF NOT EXISTS cidade varchar(60),
  ADD COLUMN IF NOT EXISTS cep varchar(9),
  ADD COLUMN IF NOT EXISTS uf varchar(2);

CREATE TABLE IF NOT EXISTS kepra_fin.venda_pdv (
  id_venda_pdv numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_fin.venda_pdv ADD COLUMN IF NOT EXISTS id_propriedade_rural numeric(15);

CREATE TABLE IF NOT EXISTS kepra_fin.instrucao_cobranca (
  id_instrucao_cobranca numeric(10) PRIMARY KEY
);
ALTER TABLE kepra_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS campo_modificacao varchar(1);

CREATE TABLE IF NOT EXISTS kepra_fin.instrucao_titulo (
  id_instrucao_titulo numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_fin.instrucao_titulo
  ADD COLUMN IF NOT EXISTS sequencial_titulo_receber numeric(15),
  ADD COLUMN IF NOT EXISTS id_instrucao_cobranca numeric(10);

CREATE TABLE IF NOT EXISTS kepra_ven.pedido (
  sequencial_pedido numeric(15) PRIMARY KEY
);
CREATE TABLE IF NOT EXISTS kepra_ven.item_pedido (
  sequencial_item_pedido numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_pedido numeric(15),
  ADD COLUMN IF NOT EXISTS desconto_contratual numeric(15,2);

-- The romaneio's orders and their representatives (the marchant check).
CREATE TABLE IF NOT EXISTS kepra_ven.pedido_romaneio (
  sequencial_romaneio numeric(15) NOT NULL,
  sequencial_pedido numeric(15) NOT NULL
);
ALTER TABLE kepra_fin.representante ADD COLUMN IF NOT EXISTS marchant numeric(1) DEFAULT 0;

GRANT SELECT ON kepra_fin.titulo_receber_observacao, kepra_coop.propriedade_rural, kepra_fin.venda_pdv,
  kepra_fin.instrucao_cobranca, kepra_fin.instrucao_titulo, kepra_ven.pedido, kepra_ven.item_pedido, kepra_ven.pedido_romaneio TO kepra_user;
GRANT USAGE ON SCHEMA kepra_coop TO kepra_user;
ALTER TABLE kepra_ven.pedido ADD COLUMN IF NOT EXISTS codigo_representante numeric(10);
