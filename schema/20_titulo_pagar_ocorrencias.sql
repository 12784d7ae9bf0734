-- What the payable detail's data tabs read beyond the cost lines: the
-- occurrence history's columns (extends 14's HISTORICO_OCORRENCIA and
-- OCORRENCIA_PAGAR), the per-user delete right, logistics links, the
-- accounting histories, the entry-invoice date setting and the invoice's
-- cost shares, and stand-ins of the database routines the tabs call
-- (PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO, PROCURA_CONTA_EMPENHO,
-- PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR) and the trigger that
-- applies a title-updating occurrence to its title and undoes it when the
-- occurrence is deleted.

ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS data_sistema_custo_ne timestamp(0);

CREATE TABLE IF NOT EXISTS kepra_fis.historico (
  id_historico     numeric(10) PRIMARY KEY,
  codigo_historico varchar(10) NOT NULL UNIQUE,
  descricao        varchar(100)
);

ALTER TABLE kepra_rh.funcionario ADD COLUMN IF NOT EXISTS permite_excluir_ocorrencia numeric(1) DEFAULT 0;

ALTER TABLE kepra_fin.ocorrencia_pagar ADD COLUMN IF NOT EXISTS complemento numeric(1) DEFAULT 0;

-- The users a type is restricted to; a type without rows is everyone's.
CREATE TABLE IF NOT EXISTS kepra_fin.ocorrencia_pagar_usuario (
  codigo_ocorrencia numeric(10) NOT NULL REFERENCES kepra_fin.ocorrencia_pagar ON DELETE CASCADE,
  username          varchar(30) NOT NULL,
  PRIMARY KEY (codigo_ocorrencia, username)
);

CREATE OR REPLACE FUNCTION kepra_fin.pkg_ocorrencia_pagar__permissao_usuario(p_codigo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM kepra_fin.ocorrencia_pagar_usuario u WHERE u.codigo_ocorrencia = p_codigo)
                OR EXISTS (SELECT 1 FROM kepra_fin.ocorrencia_pagar_usuario u
                            WHERE u.codigo_ocorrencia = p_codigo AND u.username = upper(current_user))
              THEN 1 ELSE 0 END
$$;

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_historico_ocorrencia START 1000;
ALTER TABLE kepra_fin.historico_ocorrencia
  ADD COLUMN IF NOT EXISTS data                    timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario                 varchar(30),
  ADD COLUMN IF NOT EXISTS complemento             varchar(100),
  ADD COLUMN IF NOT EXISTS observacao              varchar(1024),
  ADD COLUMN IF NOT EXISTS data_criacao            timestamp(0) DEFAULT LOCALTIMESTAMP(0),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric(10),
  ADD COLUMN IF NOT EXISTS origem                  varchar(1),
  -- What a title-updating occurrence replaced, given back when it is deleted.
  ADD COLUMN IF NOT EXISTS valor_anterior          varchar(100);

CREATE TABLE IF NOT EXISTS kepra_fin.ocorrencia_logistica (
  id_ocorrencia_logistica numeric(12) PRIMARY KEY,
  id_historico_ocorrencia numeric(12) REFERENCES kepra_fin.historico_ocorrencia ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ocorrencia_logistica_historico ON kepra_fin.ocorrencia_logistica (id_historico_ocorrencia);

-- A title-updating type changes its title: "D" the due date (the complement's
-- digits ddmmyyyy), "C" with "U" the number, with "R" the bank's number.
CREATE OR REPLACE FUNCTION kepra_fin.historico_ocorrencia_atualiza_titulo() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  t record;
  h record;
BEGIN
  IF TG_OP = 'INSERT' THEN h := NEW; ELSE h := OLD; END IF;
  SELECT o.tipo_complemento, o.campo_modificacao INTO t FROM kepra_fin.ocorrencia_pagar o
   WHERE o.codigo_ocorrencia = h.codigo_ocorrencia AND o.atualiza_titulo = 1;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'INSERT' THEN
    IF t.tipo_complemento = 'D' THEN
      UPDATE kepra_fin.historico_ocorrencia SET valor_anterior =
             (SELECT to_char(data_vencimento, 'DDMMYYYY') FROM kepra_fin.titulo_pagar
               WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar)
       WHERE id_historico_ocorrencia = h.id_historico_ocorrencia;
      UPDATE kepra_fin.titulo_pagar SET data_vencimento = to_timestamp(h.complemento, 'DDMMYYYY')
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    ELSIF t.tipo_complemento = 'C' AND t.campo_modificacao = 'U' THEN
      UPDATE kepra_fin.historico_ocorrencia SET valor_anterior =
             (SELECT numero_titulo FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar)
       WHERE id_historico_ocorrencia = h.id_historico_ocorrencia;
      UPDATE kepra_fin.titulo_pagar SET numero_titulo = h.complemento
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    ELSIF t.tipo_complemento = 'C' AND t.campo_modificacao = 'R' THEN
      UPDATE kepra_fin.historico_ocorrencia SET valor_anterior =
             (SELECT numero_titulo_banco FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar)
       WHERE id_historico_ocorrencia = h.id_historico_ocorrencia;
      UPDATE kepra_fin.titulo_pagar SET numero_titulo_banco = h.complemento
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    END IF;
  ELSIF h.valor_anterior IS NOT NULL THEN
    IF t.tipo_complemento = 'D' THEN
      UPDATE kepra_fin.titulo_pagar SET data_vencimento = to_timestamp(h.valor_anterior, 'DDMMYYYY')
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    ELSIF t.tipo_complemento = 'C' AND t.campo_modificacao = 'U' THEN
      UPDATE kepra_fin.titulo_pagar SET numero_titulo = h.valor_anterior
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    ELSIF t.tipo_complemento = 'C' AND t.campo_modificacao = 'R' THEN
      UPDATE kepra_fin.titulo_pagar SET numero_titulo_banco = h.valor_anterior
       WHERE sequencial_titulo_pagar = h.sequencial_titulo_pagar;
    END IF;
  END IF;
  RETURN NULL;
END $$;
DROP TRIGGER IF EXISTS historico_ocorrencia_atualiza_titulo ON kepra_fin.historico_ocorrencia;
CREATE TRIGGER historico_ocorrencia_atualiza_titulo AFTER INSERT OR DELETE ON kepra_fin.historico_ocorrencia
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.historico_ocorrencia_atualiza_titulo();

-- KEPRA_FIN.PROCURA_CONTA_EMPENHO(commitment, company, cost object): the
-- account number of the commitment for the company or its head company.
CREATE OR REPLACE FUNCTION kepra_fin.procura_conta_empenho(p_empenho numeric, p_empresa numeric, p_objeto numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT min(c.conta) FROM kepra_fis.conta_contabil c
   WHERE c.conta = p_empenho
     AND (c.codigo_empresa = p_empresa
          OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM kepra_fis.filial f WHERE f.codigo_empresa_filial = p_empresa))
$$;

-- An entry invoice's cost shares, in percent of each title's value.
CREATE TABLE IF NOT EXISTS kepra_mat.nota_entrada_custo (
  id_nota_entrada_custo   numeric(10) PRIMARY KEY,
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES kepra_mat.nota_entrada ON DELETE CASCADE,
  codigo_empenho          numeric(10) NOT NULL REFERENCES kepra_ger.empenho,
  codigo_objeto_custo     numeric(10) REFERENCES kepra_ger.objeto_custo,
  percentual              numeric(7,4) NOT NULL
);
CREATE INDEX IF NOT EXISTS nota_entrada_custo_nota ON kepra_mat.nota_entrada_custo (sequencial_nota_entrada);
CREATE INDEX IF NOT EXISTS nota_entrada_custo_empenho ON kepra_mat.nota_entrada_custo (codigo_empenho);
CREATE INDEX IF NOT EXISTS nota_entrada_custo_objeto ON kepra_mat.nota_entrada_custo (codigo_objeto_custo);

-- KEPRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(invoice, title,
-- due date): the title's lines replaced by the invoice's shares of its
-- value, origin "A"; the greatest share takes what the rounding left.
CREATE OR REPLACE FUNCTION kepra_mat.pkg_nota_entrada_custo__gera_custo_titulo_pagar(
  p_nota numeric, p_titulo numeric, p_vencimento timestamp) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_valor  numeric;
  v_soma   numeric := 0;
  v_parte  numeric;
  v_ultimo numeric;
  r        record;
BEGIN
  SELECT valor INTO v_valor FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  DELETE FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  SELECT max(id_nota_entrada_custo) INTO v_ultimo FROM kepra_mat.nota_entrada_custo WHERE sequencial_nota_entrada = p_nota;
  FOR r IN SELECT * FROM kepra_mat.nota_entrada_custo WHERE sequencial_nota_entrada = p_nota
           ORDER BY id_nota_entrada_custo LOOP
    IF r.id_nota_entrada_custo = v_ultimo THEN
      v_parte := coalesce(v_valor, 0) - v_soma;
    ELSE
      v_parte := round(coalesce(v_valor, 0) * r.percentual / 100, 2);
    END IF;
    v_soma := v_soma + v_parte;
    INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
                                              codigo_objeto_custo, valor, origem)
    VALUES (nextval('kepra_fin.sq_custo_titulo_pagar'), p_titulo, r.codigo_empenho, r.codigo_objeto_custo, v_parte, 'A');
  END LOOP;
END $$;

-- KEPRA_FIN.PKG_TITULO_PAGAR_ANEXOS.ACRESCENTA_ARQUIVO(attachment, part):
-- appends a part to a stored file (a large file is stored part by part).
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar_anexos__acrescenta_arquivo(p_id numeric, p_parte bytea)
RETURNS void LANGUAGE sql AS $$
  UPDATE kepra_fin.titulo_pagar_anexos SET arquivo = coalesce(arquivo, ''::bytea) || p_parte
   WHERE id_titulo_pagar_anexos = p_id
$$;

GRANT SELECT ON kepra_fis.historico, kepra_fin.ocorrencia_pagar_usuario, kepra_fin.ocorrencia_logistica,
  kepra_mat.nota_entrada_custo TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.historico_ocorrencia TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_historico_ocorrencia TO kepra_user;

-- The detail's history tabs: what a payment row shows (extends 14's
-- PAGAMENTO_TITULO), the invoice links of advances, payments made with an
-- advance, trip advances, cancelled payments and the advance occurrence of
-- the company's parameters.
ALTER TABLE kepra_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS conciliado        numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa numeric(3),
  ADD COLUMN IF NOT EXISTS codigo_indice     numeric(5),
  ADD COLUMN IF NOT EXISTS valor_cotacao     numeric(15,6),
  ADD COLUMN IF NOT EXISTS codigo_banco      numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_agencia    varchar(10),
  ADD COLUMN IF NOT EXISTS conta_corrente    varchar(20),
  ADD COLUMN IF NOT EXISTS situacao          varchar(20),
  ADD COLUMN IF NOT EXISTS documento         varchar(30),
  ADD COLUMN IF NOT EXISTS observacao        varchar(2000),
  ADD COLUMN IF NOT EXISTS usuario           varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao      timestamp(0),
  -- 1: a reversal of an earlier payment (its amounts negative).
  ADD COLUMN IF NOT EXISTS estorno           numeric(1) DEFAULT 0;

ALTER TABLE kepra_mat.vencimentos_nota ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric(10);
CREATE INDEX IF NOT EXISTS vencimentos_nota_nota ON kepra_mat.vencimentos_nota (sequencial_nota_entrada);

ALTER TABLE kepra_fin.parametros ADD COLUMN IF NOT EXISTS ocorrencia_adiantamento numeric(10);

CREATE TABLE IF NOT EXISTS kepra_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento numeric(12) PRIMARY KEY,
  sequencial_titulo_pagar           numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  sequencial_titulo_adiantamento    numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar ON DELETE CASCADE,
  valor_pago                        numeric(15,2)
);
CREATE INDEX IF NOT EXISTS pagamento_tit_com_adiantamento_titulo ON kepra_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS pagamento_tit_com_adiantamento_adiantamento
  ON kepra_fin.pagamento_tit_com_adiantamento (sequencial_titulo_adiantamento);

CREATE TABLE IF NOT EXISTS kepra_ven.adiantamento_viagem (
  id_adiantamento_viagem     numeric(10) PRIMARY KEY,
  id_adiantamento_fornecedor numeric(10) REFERENCES kepra_fin.adiantamento_fornecedor
);
CREATE INDEX IF NOT EXISTS adiantamento_viagem_adiantamento ON kepra_ven.adiantamento_viagem (id_adiantamento_fornecedor);

CREATE TABLE IF NOT EXISTS kepra_fin.historico_cancelamento_liquida (
  id_historico_cancelamento_liquida numeric(12) PRIMARY KEY,
  tipo                              varchar(1) NOT NULL,
  id_documento                      numeric(12) NOT NULL,
  data                              timestamp(0),
  valor                             numeric(15,2),
  usuario                           varchar(30),
  data_criacao                      timestamp(0)
);
CREATE INDEX IF NOT EXISTS historico_cancelamento_liquida_documento
  ON kepra_fin.historico_cancelamento_liquida (tipo, id_documento);

GRANT SELECT ON kepra_fin.pagamento_tit_com_adiantamento, kepra_ven.adiantamento_viagem,
  kepra_fin.historico_cancelamento_liquida TO kepra_user;

-- The entry invoice a title came from, as the detail's "Nota Entrada" tab
-- lists it (extends 20_titulo_pagar_custo's NOTA_ENTRADA).
ALTER TABLE kepra_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS numero_nota  varchar(20),
  ADD COLUMN IF NOT EXISTS especie      varchar(5),
  ADD COLUMN IF NOT EXISTS serie        varchar(5),
  ADD COLUMN IF NOT EXISTS data_emissao timestamp(0),
  ADD COLUMN IF NOT EXISTS categoria    numeric(5);
CREATE TABLE IF NOT EXISTS kepra_mat.categoria_nota_entrada (
  categoria numeric(5) PRIMARY KEY,
  descricao varchar(60)
);

-- KEPRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(invoice): the
-- purchase orders delivered by the invoice, as one text (none are kept here).
CREATE OR REPLACE FUNCTION kepra_mat.pkg_ordem_compra_entregue__concatena_ordem_compra(p_nota numeric)
RETURNS varchar LANGUAGE sql STABLE AS $$ SELECT NULL::varchar $$;

GRANT SELECT ON kepra_mat.categoria_nota_entrada TO kepra_user;

-- KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(title): what the title's payments settled.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_pagar__valor_pago(p_chave numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT sum(p.valor_pago) FROM kepra_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = p_chave), 0)
$$;
