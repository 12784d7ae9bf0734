-- Bank instructions of receivable titles: the instruction catalogue, the
-- instructions given to titles, the remittances and returns they travel in,
-- the seen/approved marks, the load lists, the return parameters and the
-- stand-ins of the database routines the instruction windows call.
--
-- The pre-printed duplicata jobs created a small INSTRUCAO_COBRANCA and
-- INSTRUCAO_TITULO keyed by ID_ columns before these tables had their real
-- keys. Both names are kept: a trigger keeps ID_INSTRUCAO_COBRANCA equal to
-- CODIGO_INSTRUCAO_COBRANCA and ID_INSTRUCAO_TITULO equal to
-- SEQUENCIAL_INSTRUCAO_RECEBER, whichever a writer fills.

ALTER TABLE kepra_fin.instrucao_cobranca
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cobranca numeric(10),
  ADD COLUMN IF NOT EXISTS descricao               varchar(60),
  ADD COLUMN IF NOT EXISTS complemento             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_complemento        varchar(1),
  ADD COLUMN IF NOT EXISTS gera_remessa            numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS atualiza_titulo         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS visivel_titulo_receber  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS necessita_aprovacao     numeric(1) DEFAULT 0;
CREATE UNIQUE INDEX IF NOT EXISTS instrucao_cobranca_codigo ON kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca);

CREATE OR REPLACE FUNCTION kepra_fin.instrucao_cobranca_chaves() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.codigo_instrucao_cobranca := coalesce(NEW.codigo_instrucao_cobranca, NEW.id_instrucao_cobranca);
  NEW.id_instrucao_cobranca := coalesce(NEW.id_instrucao_cobranca, NEW.codigo_instrucao_cobranca);
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS instrucao_cobranca_chaves ON kepra_fin.instrucao_cobranca;
CREATE TRIGGER instrucao_cobranca_chaves BEFORE INSERT OR UPDATE ON kepra_fin.instrucao_cobranca
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.instrucao_cobranca_chaves();

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_instrucao_titulo START 1000;

CREATE TABLE IF NOT EXISTS kepra_fin.remessa (
  sequencial_remessa numeric(10) PRIMARY KEY,
  numero_remessa     numeric(10),
  data_remessa       timestamp(0)
);
ALTER TABLE kepra_fin.remessa
  ADD COLUMN IF NOT EXISTS numero_remessa numeric(10),
  ADD COLUMN IF NOT EXISTS data_remessa   timestamp(0);

CREATE TABLE IF NOT EXISTS kepra_fin.retorno (
  sequencial_retorno numeric(10) PRIMARY KEY,
  data_retorno       timestamp(0)
);
ALTER TABLE kepra_fin.retorno ADD COLUMN IF NOT EXISTS data_retorno timestamp(0);

ALTER TABLE kepra_fin.instrucao_titulo
  ADD COLUMN IF NOT EXISTS sequencial_instrucao_receber numeric(15),
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cobranca   numeric(10),
  ADD COLUMN IF NOT EXISTS data                        timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario                     numeric(10),
  ADD COLUMN IF NOT EXISTS complemento                 varchar(30),
  ADD COLUMN IF NOT EXISTS observacao                  varchar(1024),
  ADD COLUMN IF NOT EXISTS seq_conta_corrente          numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_remessa          numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_retorno          numeric(10),
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev   numeric(15),
  ADD COLUMN IF NOT EXISTS data_criacao                timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_criacao             varchar(30),
  ADD COLUMN IF NOT EXISTS situacao_aprovacao          varchar(1);
CREATE UNIQUE INDEX IF NOT EXISTS instrucao_titulo_sequencial ON kepra_fin.instrucao_titulo (sequencial_instrucao_receber);
CREATE INDEX IF NOT EXISTS instrucao_titulo_titulo ON kepra_fin.instrucao_titulo (sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS instrucao_titulo_codigo ON kepra_fin.instrucao_titulo (codigo_instrucao_cobranca);

CREATE OR REPLACE FUNCTION kepra_fin.instrucao_titulo_chaves() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  NEW.sequencial_instrucao_receber := coalesce(NEW.sequencial_instrucao_receber, NEW.id_instrucao_titulo);
  NEW.id_instrucao_titulo := coalesce(NEW.id_instrucao_titulo, NEW.sequencial_instrucao_receber);
  NEW.codigo_instrucao_cobranca := coalesce(NEW.codigo_instrucao_cobranca, NEW.id_instrucao_cobranca);
  NEW.id_instrucao_cobranca := coalesce(NEW.id_instrucao_cobranca, NEW.codigo_instrucao_cobranca);
  RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS instrucao_titulo_chaves ON kepra_fin.instrucao_titulo;
CREATE TRIGGER instrucao_titulo_chaves BEFORE INSERT OR UPDATE ON kepra_fin.instrucao_titulo
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.instrucao_titulo_chaves();

-- Seen ("V") and approved ("A") marks of an instruction, in schema 14's
-- approval table.
ALTER TABLE kepra_fin.titulo_pagar_aprovacao
  ADD COLUMN IF NOT EXISTS sequencial_instrucao_receber numeric(15),
  ADD COLUMN IF NOT EXISTS tipo    varchar(1),
  ADD COLUMN IF NOT EXISTS usuario varchar(30),
  ADD COLUMN IF NOT EXISTS data    timestamp(0);
-- The table holds the payable titles' approvals too (schema 14): a row is
-- either a payable title's or an instruction's.
ALTER TABLE kepra_fin.titulo_pagar_aprovacao ALTER COLUMN sequencial_titulo_pagar DROP NOT NULL;
CREATE INDEX IF NOT EXISTS titulo_pagar_aprovacao_instrucao
  ON kepra_fin.titulo_pagar_aprovacao (sequencial_instrucao_receber, tipo);

-- Charge species: the bank, the rates and the electronic flag.
ALTER TABLE kepra_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS codigo_banco           numeric(5),
  ADD COLUMN IF NOT EXISTS percentual_mora_diaria numeric(9, 4),
  ADD COLUMN IF NOT EXISTS multa                  numeric(9, 4),
  ADD COLUMN IF NOT EXISTS cobranca_eletronica    numeric(1) DEFAULT 0;

ALTER TABLE kepra_fin.especie_titulo ADD COLUMN IF NOT EXISTS remessa_bancaria numeric(1) DEFAULT 0;

-- The finance parameters the instruction window reads.
ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cobranca     numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_instrucao_parcial      numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_instrucao_integral     numeric(10),
  ADD COLUMN IF NOT EXISTS instrucao_parcial_deposito    numeric(10),
  ADD COLUMN IF NOT EXISTS instrucao_integral_deposito   numeric(10),
  ADD COLUMN IF NOT EXISTS classificacao_sem_envio       numeric(10),
  ADD COLUMN IF NOT EXISTS classificacao_com_envio       numeric(10),
  ADD COLUMN IF NOT EXISTS devolucao_outra_venda_c_envio numeric(10),
  ADD COLUMN IF NOT EXISTS devolucao_outra_venda_s_envio numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_bonificacao            numeric(10);

ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS calculo_mora         varchar(20),
  ADD COLUMN IF NOT EXISTS calculo_multa        varchar(20),
  ADD COLUMN IF NOT EXISTS aprovacao_pagamento  numeric(1) DEFAULT 0;

ALTER TABLE kepra_rh.funcionario ADD COLUMN IF NOT EXISTS permite_excluir_instrucoes numeric(1) DEFAULT 0;

-- Load lists and their orders; a list is closed once DATA_BAIXA is filled.
CREATE TABLE IF NOT EXISTS kepra_ven.romaneio (
  sequencial_romaneio numeric(15) PRIMARY KEY,
  data_baixa          timestamp(0)
);
CREATE TABLE IF NOT EXISTS kepra_ven.item_romaneio (
  sequencial_romaneio numeric(15) NOT NULL REFERENCES kepra_ven.romaneio,
  sequencial_pedido   numeric(15) NOT NULL
);
CREATE INDEX IF NOT EXISTS item_romaneio_romaneio ON kepra_ven.item_romaneio (sequencial_romaneio);
CREATE INDEX IF NOT EXISTS item_romaneio_pedido ON kepra_ven.item_romaneio (sequencial_pedido);

-- The link between a goods return and the instructions given for it.
CREATE TABLE IF NOT EXISTS kepra_ven.devolucao_pedido_instrucao (
  id_devolucao_pedido          numeric(15) NOT NULL,
  sequencial_instrucao_receber numeric(15) NOT NULL,
  PRIMARY KEY (id_devolucao_pedido, sequencial_instrucao_receber)
);

-- Denials of instructions per database user (upper case); without a row the
-- user may use the instruction.
CREATE TABLE IF NOT EXISTS kepra_fin.instrucao_cobranca_negada (
  username                  varchar(30) NOT NULL,
  codigo_instrucao_cobranca numeric(10) NOT NULL,
  PRIMARY KEY (username, codigo_instrucao_cobranca)
);

-- KEPRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(code): 1 unless the
-- connected user has a denial row for the code.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_instrucao_cobranca__permissao_usuario(p_codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM kepra_fin.instrucao_cobranca_negada n
                            WHERE n.username = upper(session_user) AND n.codigo_instrucao_cobranca = p_codigo)
              THEN 0 ELSE 1 END
$$;

-- KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO: links the instruction to
-- the goods return.
CREATE OR REPLACE PROCEDURE kepra_ven.pkg_devolucao_pedido__relaciona_instrucao(
  id_devolucao_pedido numeric, sequencial_instrucao_receber numeric)
LANGUAGE sql AS $$
  INSERT INTO kepra_ven.devolucao_pedido_instrucao (id_devolucao_pedido, sequencial_instrucao_receber)
  VALUES (id_devolucao_pedido, sequencial_instrucao_receber)
$$;

-- KEPRA_FIN.DESCRICAO_TITULO_RECEBER(key): the client's name of the title.
CREATE OR REPLACE FUNCTION kepra_fin.descricao_titulo_receber(p_chave numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT c.razao_social::text FROM kepra_fin.titulo_receber t
    LEFT JOIN kepra_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
   WHERE t.sequencial_titulo_receber = p_chave
$$;

-- KEPRA_FIN.V_TITULO_RECEBER: the titles with what the instruction window
-- lists of them.
CREATE OR REPLACE VIEW kepra_fin.v_titulo_receber AS
  SELECT t.sequencial_titulo_receber, t.numero_titulo, t.codigo_empresa, t.codigo_empresa_local,
         e.codigo_especie, kepra_fin.descricao_titulo_receber(t.sequencial_titulo_receber) descricao_titulo,
         t.data_vencimento, t.data_emissao, t.valor, t.codigo_cliente, t.origem, t.codigo_banco,
         t.abatimento, t.numero_titulo_banco, t.sequencial_bordero, t.data_baixa, t.id_especie_cobranca,
         t.multa, t.mora_diaria
    FROM kepra_fin.titulo_receber t
    JOIN kepra_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo;

GRANT SELECT ON kepra_fin.instrucao_cobranca, kepra_fin.remessa, kepra_fin.retorno, kepra_fin.titulo_pagar_aprovacao,
  kepra_ven.romaneio, kepra_ven.item_romaneio, kepra_fin.instrucao_cobranca_negada, kepra_fin.v_titulo_receber
  TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.instrucao_titulo, kepra_ven.devolucao_pedido_instrucao TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_instrucao_titulo TO kepra_user;
