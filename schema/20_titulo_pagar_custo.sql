-- The cost lines of payable titles and what their checks and generators
-- read: the line table and its sequence, the per-user distribution right,
-- the species' compulsory-allocation flag, the commitment links per company
-- and per user, apportionment tables, entry invoices and their lines, and
-- stand-ins of the database generators (the invoice's distribution and the
-- apportionment table's shares). Every foreign key is indexed.

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_custo_titulo_pagar START 1000;

CREATE TABLE IF NOT EXISTS kepra_fin.custo_titulo_pagar (
  id_custo_titulo_pagar   numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  codigo_empenho          numeric(10),
  codigo_objeto_custo     numeric(10),
  valor                   numeric(15,2) DEFAULT 0,
  origem                  varchar(1),
  observacao              varchar(500),
  id_historico            numeric(10)
);
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_titulo ON kepra_fin.custo_titulo_pagar (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_empenho ON kepra_fin.custo_titulo_pagar (codigo_empenho);
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_objeto ON kepra_fin.custo_titulo_pagar (codigo_objeto_custo);

ALTER TABLE kepra_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS obrigatorio_rateio_custo_pagar numeric(1) DEFAULT 0;

ALTER TABLE kepra_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_excluir_distrib_fin numeric(1) DEFAULT 0;

-- The cost objects a commitment may be used with, per company. The links go
-- with the commitment, the object or the employee they link.
CREATE TABLE IF NOT EXISTS kepra_ger.empenho_conta (
  codigo_empenho      numeric(10) NOT NULL REFERENCES kepra_ger.empenho ON DELETE CASCADE,
  codigo_empresa      numeric(5) NOT NULL,
  codigo_objeto_custo numeric(10) NOT NULL REFERENCES kepra_ger.objeto_custo ON DELETE CASCADE,
  PRIMARY KEY (codigo_empenho, codigo_empresa, codigo_objeto_custo)
);
CREATE INDEX IF NOT EXISTS empenho_conta_objeto ON kepra_ger.empenho_conta (codigo_objeto_custo);

-- The cost objects a user (employee) may use.
CREATE TABLE IF NOT EXISTS kepra_ger.objeto_custo_funcionario (
  codigo_objeto_custo numeric(10) NOT NULL REFERENCES kepra_ger.objeto_custo ON DELETE CASCADE,
  codigo_funcionario  numeric(10) NOT NULL REFERENCES kepra_rh.funcionario (id_funcionario) ON DELETE CASCADE,
  PRIMARY KEY (codigo_objeto_custo, codigo_funcionario)
);
CREATE INDEX IF NOT EXISTS objeto_custo_funcionario_funcionario ON kepra_ger.objeto_custo_funcionario (codigo_funcionario);

CREATE TABLE IF NOT EXISTS kepra_ger.tabela_rateio (
  id_tabela_rateio numeric(10) PRIMARY KEY,
  descricao        varchar(100)
);

-- A share of an apportionment table, in hundredths of a percent.
CREATE TABLE IF NOT EXISTS kepra_ger.tabela_rateio_item (
  id_tabela_rateio_item numeric(10) PRIMARY KEY,
  id_tabela_rateio      numeric(10) NOT NULL REFERENCES kepra_ger.tabela_rateio,
  codigo_empenho        numeric(10) NOT NULL REFERENCES kepra_ger.empenho,
  codigo_objeto_custo   numeric(10) REFERENCES kepra_ger.objeto_custo,
  percentual            numeric(7,4) NOT NULL
);
CREATE INDEX IF NOT EXISTS tabela_rateio_item_tabela ON kepra_ger.tabela_rateio_item (id_tabela_rateio);
CREATE INDEX IF NOT EXISTS tabela_rateio_item_empenho ON kepra_ger.tabela_rateio_item (codigo_empenho);
CREATE INDEX IF NOT EXISTS tabela_rateio_item_objeto ON kepra_ger.tabela_rateio_item (codigo_objeto_custo);

CREATE TABLE IF NOT EXISTS kepra_mat.nota_entrada (
  sequencial_nota_entrada numeric(10) PRIMARY KEY,
  origem                  varchar(1),
  data_entrada            timestamp(0),
  valor_total             numeric(15,2) DEFAULT 0
);

-- KEPRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(table, title):
-- one line per share of the table, its value the share of the title's value
-- rounded to the cent; the last line (greatest share key) takes what the
-- rounding left, so the lines add up to the title's value.
CREATE OR REPLACE FUNCTION kepra_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar(
  p_id_tabela_rateio numeric, p_sequencial_titulo_pagar numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_valor numeric;
  v_soma  numeric := 0;
  v_parte numeric;
  r       record;
  v_ultimo numeric;
BEGIN
  SELECT valor INTO v_valor FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  SELECT max(id_tabela_rateio_item) INTO v_ultimo FROM kepra_ger.tabela_rateio_item WHERE id_tabela_rateio = p_id_tabela_rateio;
  FOR r IN SELECT * FROM kepra_ger.tabela_rateio_item WHERE id_tabela_rateio = p_id_tabela_rateio
           ORDER BY id_tabela_rateio_item LOOP
    IF r.id_tabela_rateio_item = v_ultimo THEN
      v_parte := coalesce(v_valor, 0) - v_soma;
    ELSE
      v_parte := round(coalesce(v_valor, 0) * r.percentual / 100, 2);
    END IF;
    v_soma := v_soma + v_parte;
    INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
                                              codigo_objeto_custo, valor, origem)
    VALUES (nextval('kepra_fin.sq_custo_titulo_pagar'), p_sequencial_titulo_pagar, r.codigo_empenho,
            r.codigo_objeto_custo, v_parte, 'T');
  END LOOP;
END $$;

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.custo_titulo_pagar TO kepra_user;
GRANT SELECT ON kepra_ger.empenho_conta, kepra_ger.objeto_custo_funcionario, kepra_ger.tabela_rateio,
  kepra_ger.tabela_rateio_item, kepra_mat.nota_entrada TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_custo_titulo_pagar TO kepra_user;

-- Files attached to payable titles and to entry invoices, their bytes
-- stored in the row.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_titulo_pagar_anexos START 1000;

CREATE TABLE IF NOT EXISTS kepra_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos  numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  descricao               varchar(250) NOT NULL,
  nome_arquivo            varchar(255) NOT NULL,
  arquivo                 bytea
);
-- Uncompressed out of line, so a part of a file is read without the whole.
ALTER TABLE kepra_fin.titulo_pagar_anexos ALTER COLUMN arquivo SET STORAGE EXTERNAL;
CREATE INDEX IF NOT EXISTS titulo_pagar_anexos_titulo ON kepra_fin.titulo_pagar_anexos (sequencial_titulo_pagar);

CREATE TABLE IF NOT EXISTS kepra_mat.nota_entrada_anexos (
  id_nota_entrada_anexos  numeric(12) PRIMARY KEY,
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES kepra_mat.nota_entrada ON DELETE CASCADE,
  descricao               varchar(250),
  nome_arquivo            varchar(255),
  arquivo                 bytea
);
ALTER TABLE kepra_mat.nota_entrada_anexos ALTER COLUMN arquivo SET STORAGE EXTERNAL;
CREATE INDEX IF NOT EXISTS nota_entrada_anexos_nota ON kepra_mat.nota_entrada_anexos (sequencial_nota_entrada);

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.titulo_pagar_anexos TO kepra_user;
GRANT SELECT ON kepra_mat.nota_entrada_anexos TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_titulo_pagar_anexos TO kepra_user;
