-- The boleto issuing run: what a boleto reads of the bank, the account, the
-- charge species and its wallet, the boleto records it writes, the layout
-- approval (key, history, divergence rows) and the stand-ins of the packages
-- it calls. Columns of tables that other features own are added only when
-- missing.

-- ---------------------------------------------------------------------------
-- Settings a boleto reads.
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS calculo_mora  varchar(10),
  ADD COLUMN IF NOT EXISTS calculo_multa varchar(10);

ALTER TABLE kepra_fin.banco
  ADD COLUMN IF NOT EXISTS numero_documento_boleto varchar(1),
  ADD COLUMN IF NOT EXISTS local_pagamento         varchar(200),
  ADD COLUMN IF NOT EXISTS tipo_numeracao_boleto   varchar(1),
  ADD COLUMN IF NOT EXISTS numero_boleto           numeric(20),
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco    varchar(30),
  ADD COLUMN IF NOT EXISTS digito_empresa_banco    varchar(5),
  ADD COLUMN IF NOT EXISTS observacao_boleto       varchar(4000),
  ADD COLUMN IF NOT EXISTS html_boleto_cobrebemx   text,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10);

ALTER TABLE kepra_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS id_tipo_conta                  varchar(5),
  ADD COLUMN IF NOT EXISTS nome_beneficiario              varchar(100),
  ADD COLUMN IF NOT EXISTS uso_banco_cobranca             varchar(20),
  ADD COLUMN IF NOT EXISTS imprime_digito_verificador     numeric(1),
  ADD COLUMN IF NOT EXISTS nosso_numero_regra_padrao      numeric(1),
  ADD COLUMN IF NOT EXISTS aceite_cobranca                varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco           varchar(30),
  ADD COLUMN IF NOT EXISTS identificacao_empresa_cobranca varchar(30),
  ADD COLUMN IF NOT EXISTS linha_digitavel_recib_pagador  varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_cobrebemx              numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS nosso_numero_ini               numeric(20),
  ADD COLUMN IF NOT EXISTS nosso_numero_fim               numeric(20),
  ADD COLUMN IF NOT EXISTS prefixo_boleto                 varchar(20),
  ADD COLUMN IF NOT EXISTS quantidade_resta_msg           numeric(10),
  ADD COLUMN IF NOT EXISTS flag_mensagem                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cip                            varchar(3),
  ADD COLUMN IF NOT EXISTS imprime_endereco_cedente       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS endereco                       varchar(60),
  ADD COLUMN IF NOT EXISTS numero                         varchar(10),
  ADD COLUMN IF NOT EXISTS bairro                         varchar(40),
  ADD COLUMN IF NOT EXISTS cidade                         varchar(60),
  ADD COLUMN IF NOT EXISTS uf                             varchar(2),
  ADD COLUMN IF NOT EXISTS cep                            varchar(9),
  ADD COLUMN IF NOT EXISTS codigo_cedente                 varchar(20),
  ADD COLUMN IF NOT EXISTS digito_cedente                 varchar(5),
  ADD COLUMN IF NOT EXISTS codigo_operacao                varchar(20),
  ADD COLUMN IF NOT EXISTS imprime_sacador_avalista       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sacador_avalista               varchar(100),
  ADD COLUMN IF NOT EXISTS sacador_avalista_cnpj          varchar(18),
  ADD COLUMN IF NOT EXISTS boleto_responsabilidade        varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_observacao_boleto      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS observacao_boleto              varchar(4000),
  ADD COLUMN IF NOT EXISTS gerar_obs_padrao_variaveis     numeric(1),
  ADD COLUMN IF NOT EXISTS numero_boleto                  numeric(20),
  ADD COLUMN IF NOT EXISTS posto_agencia                  varchar(10);

ALTER TABLE kepra_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS multa                        numeric(15, 4),
  ADD COLUMN IF NOT EXISTS percentual_mora_diaria       numeric(15, 4),
  ADD COLUMN IF NOT EXISTS taxa_adicional               numeric(15, 2),
  ADD COLUMN IF NOT EXISTS nao_emite_boleto_faturamento numeric(1),
  ADD COLUMN IF NOT EXISTS impressao_vencimento_fat     varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_identificador_boleto    numeric(2),
  ADD COLUMN IF NOT EXISTS cobranca_registrada          numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_carteira              varchar(10);

-- The wallets of a bank, as a charge species names them.
CREATE TABLE IF NOT EXISTS kepra_fin.carteira (
  codigo_banco    numeric(5) NOT NULL REFERENCES kepra_fin.banco ON DELETE CASCADE,
  codigo_carteira varchar(10) NOT NULL,
  PRIMARY KEY (codigo_banco, codigo_carteira)
);
ALTER TABLE kepra_fin.carteira
  ADD COLUMN IF NOT EXISTS carteira_impressao varchar(10),
  ADD COLUMN IF NOT EXISTS especie_boleto     varchar(5),
  ADD COLUMN IF NOT EXISTS dias_protesto      numeric(5),
  ADD COLUMN IF NOT EXISTS tipo_cobranca      numeric(1);

ALTER TABLE kepra_fis.empresa ADD COLUMN IF NOT EXISTS email_financeiro varchar(100);

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS imprime_comprovante_entrega numeric(1),
  ADD COLUMN IF NOT EXISTS caminho_imagens_cobrebemx   varchar(255),
  ADD COLUMN IF NOT EXISTS enviar_email_boleto         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_auto_texto               numeric(10);

CREATE TABLE IF NOT EXISTS kepra_ven.parametros (
  codigo_empresa numeric(5) PRIMARY KEY REFERENCES kepra_fis.empresa
);
ALTER TABLE kepra_ven.parametros
  ADD COLUMN IF NOT EXISTS valor_minimo_boleto        numeric(15, 2),
  ADD COLUMN IF NOT EXISTS taxa_adicional             numeric(15, 2),
  ADD COLUMN IF NOT EXISTS desconto_abatimento_boleto numeric(1);

ALTER TABLE kepra_rh.funcionario ADD COLUMN IF NOT EXISTS modo_emissao_documento_edoc varchar(1);

ALTER TABLE kepra_ven.pedido ADD COLUMN IF NOT EXISTS numero_pedido numeric(10);

ALTER TABLE kepra_fin.instrucao_titulo ADD COLUMN IF NOT EXISTS complemento varchar(100);
ALTER TABLE kepra_fin.instrucao_cobranca
  ADD COLUMN IF NOT EXISTS tipo_complemento varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_modificacao varchar(1);
CREATE TABLE IF NOT EXISTS kepra_fin.instrucao_banco (
  id_instrucao_cobranca numeric(10) NOT NULL,
  codigo_banco          numeric(5) NOT NULL,
  PRIMARY KEY (id_instrucao_cobranca, codigo_banco)
);
ALTER TABLE kepra_fin.instrucao_banco ADD COLUMN IF NOT EXISTS nao_enviar numeric(1) DEFAULT 0;

ALTER TABLE kepra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS supplier_codigo_autorizacao varchar(60),
  ADD COLUMN IF NOT EXISTS linha_digitavel_boleto      varchar(60);

-- ---------------------------------------------------------------------------
-- The boleto records: the newest (DATA_CRIACAO) is the title's current one.
ALTER TABLE kepra_fin.titulo_receber_boleto
  ADD COLUMN IF NOT EXISTS nome_arquivo      varchar(255),
  ADD COLUMN IF NOT EXISTS boleto_impresso   bytea,
  ADD COLUMN IF NOT EXISTS usuario_criacao   varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao      timestamp(0),
  ADD COLUMN IF NOT EXISTS origem            varchar(1),
  ADD COLUMN IF NOT EXISTS valor_boleto      numeric(15, 2),
  ADD COLUMN IF NOT EXISTS linha_instrucao_1 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_2 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_3 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_4 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_5 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_6 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_7 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_8 varchar(70),
  ADD COLUMN IF NOT EXISTS mensagem_completa text,
  ADD COLUMN IF NOT EXISTS justificativa     varchar(4000);
CREATE INDEX IF NOT EXISTS titulo_receber_boleto_criacao
  ON kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, data_criacao);

CREATE TABLE IF NOT EXISTS kepra_fin.serasa_pefin_item (
  id_serasa_pefin_item numeric(15) PRIMARY KEY
);
ALTER TABLE kepra_fin.serasa_pefin_item
  ADD COLUMN IF NOT EXISTS sequencial_titulo_receber numeric(10),
  ADD COLUMN IF NOT EXISTS boleto_impresso   bytea,
  ADD COLUMN IF NOT EXISTS nome_arquivo      varchar(255),
  ADD COLUMN IF NOT EXISTS linha_digitavel   varchar(60),
  ADD COLUMN IF NOT EXISTS linha_instrucao_1 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_2 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_3 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_4 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_5 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_6 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_7 varchar(70),
  ADD COLUMN IF NOT EXISTS linha_instrucao_8 varchar(70),
  ADD COLUMN IF NOT EXISTS local_pagamento   varchar(70);

-- ---------------------------------------------------------------------------
-- Layout approval. CHAVE_BOLETO is text: a scrambled 58-piece key is far
-- longer than 200 characters.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_homologacao_boleto;
ALTER TABLE kepra_fin.homologacao_boleto
  ADD COLUMN IF NOT EXISTS id_homologacao_boleto numeric(10) DEFAULT nextval('kepra_fin.sq_homologacao_boleto'),
  ADD COLUMN IF NOT EXISTS data_chave_boleto     timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_chave_boleto  varchar(30),
  ADD COLUMN IF NOT EXISTS versao_chave_boleto   numeric(5);
ALTER TABLE kepra_fin.homologacao_boleto ALTER COLUMN chave_boleto TYPE text;
UPDATE kepra_fin.homologacao_boleto SET id_homologacao_boleto = nextval('kepra_fin.sq_homologacao_boleto')
 WHERE id_homologacao_boleto IS NULL;
ALTER TABLE kepra_fin.homologacao_boleto ALTER COLUMN id_homologacao_boleto SET NOT NULL;
CREATE UNIQUE INDEX IF NOT EXISTS homologacao_boleto_id ON kepra_fin.homologacao_boleto (id_homologacao_boleto);
CREATE UNIQUE INDEX IF NOT EXISTS homologacao_boleto_conta_especie
  ON kepra_fin.homologacao_boleto (sequencial_conta_corrente, id_especie_cobranca);

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_historico_homologacao;
CREATE TABLE IF NOT EXISTS kepra_fin.historico_homologacao (
  id_historico_homologacao  numeric(12) PRIMARY KEY DEFAULT nextval('kepra_fin.sq_historico_homologacao'),
  sequencial_conta_corrente numeric(10),
  id_especie_cobranca       numeric(10),
  tipo                      varchar(1),
  sequencial_titulo_receber numeric(10),
  usuario                   varchar(30),
  data                      timestamp(0)
);
CREATE INDEX IF NOT EXISTS historico_homologacao_conta
  ON kepra_fin.historico_homologacao (sequencial_conta_corrente, id_especie_cobranca);

-- Divergence rows are private to the database session, as the session rows
-- are: two users checking at once never empty or read each other's rows.
CREATE TABLE IF NOT EXISTS kepra_fin.divergencia_homologacao_row (
  session_key               text NOT NULL DEFAULT kepra.session_key(),
  sequencial_conta_corrente numeric(10),
  id_especie_cobranca       numeric(10),
  sequencial_titulo_receber numeric(10),
  campo_alterado            varchar(200),
  valor_antigo              text,
  valor_novo                text
);
CREATE INDEX IF NOT EXISTS divergencia_homologacao_row_key
  ON kepra_fin.divergencia_homologacao_row (session_key, sequencial_conta_corrente, id_especie_cobranca);
CREATE OR REPLACE VIEW kepra_fin.divergencia_homologacao_boleto WITH (security_barrier) AS
  SELECT sequencial_conta_corrente, id_especie_cobranca, sequencial_titulo_receber,
         campo_alterado, valor_antigo, valor_novo
    FROM kepra_fin.divergencia_homologacao_row
   WHERE session_key = kepra.session_key();

-- ---------------------------------------------------------------------------
-- Stand-ins of the packages the run calls.

-- PKG_TITULO_RECEBER.GERANOSSONUMERO(title): a title that holds a number
-- (other than ".") keeps it; otherwise the next number of the counter that
-- the bank's TIPO_NUMERACAO_BOLETO names ("B" the bank's, "C" the account's,
-- the title's account or else the bank's default one) goes into
-- NUMERO_TITULO_BANCO. The counter row is locked while it moves.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__geranossonumero(p_sequencial_titulo_receber numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_atual  varchar;
  v_banco  numeric;
  v_conta  numeric;
  v_tipo   varchar;
  v_numero numeric;
BEGIN
  SELECT t.numero_titulo_banco, t.codigo_banco, coalesce(t.sequencial_conta_corrente, b.sequencial_conta_corrente),
         coalesce(b.tipo_numeracao_boleto, 'B')
    INTO v_atual, v_banco, v_conta, v_tipo
    FROM kepra_fin.titulo_receber t LEFT JOIN kepra_fin.banco b ON b.codigo_banco = t.codigo_banco
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Título % não encontrado', p_sequencial_titulo_receber;
  END IF;
  IF coalesce(trim(v_atual), '') NOT IN ('', '.') THEN
    RETURN;
  END IF;
  IF v_tipo = 'C' THEN
    UPDATE kepra_fin.conta_corrente SET numero_boleto = coalesce(numero_boleto, 0) + 1
     WHERE sequencial_conta_corrente = v_conta RETURNING numero_boleto INTO v_numero;
  ELSE
    UPDATE kepra_fin.banco SET numero_boleto = coalesce(numero_boleto, 0) + 1
     WHERE codigo_banco = v_banco RETURNING numero_boleto INTO v_numero;
  END IF;
  IF v_numero IS NULL THEN
    RAISE EXCEPTION 'ORA-20002: Não há contador de nosso número para o título %', p_sequencial_titulo_receber;
  END IF;
  UPDATE kepra_fin.titulo_receber SET numero_titulo_banco = v_numero::bigint::text
   WHERE sequencial_titulo_receber = p_sequencial_titulo_receber;
END
$$;

-- VALOR_ABERTO(title, date) and VALOR_ATUALIZADO(title, date): the one-key
-- stand-ins of the receivables, with the date the run passes.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_aberto(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT kepra_fin.pkg_titulo_receber__valor_aberto(p_chave) $$;
CREATE OR REPLACE FUNCTION kepra_fin.pkg_titulo_receber__valor_atualizado(p_chave numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT CASE WHEN t.data_baixa IS NOT NULL THEN 0
                               WHEN t.data_vencimento::date < p_data::date
                               THEN round(coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) + coalesce(t.multa, 0)
                                          + coalesce(t.mora_diaria, 0) * (p_data::date - t.data_vencimento::date), 2)
                               ELSE coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0) END
                     FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave), 0)
$$;

-- KEPRA_FIN.PARCELA(title): the instalment the title number carries after
-- its last "/" or "-", three digits; "001" without one.
CREATE OR REPLACE FUNCTION kepra_fin.parcela(p_chave numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT lpad(coalesce(nullif(substring(t.numero_titulo FROM '[/-]([0-9]+)$'), ''), '1')::bigint::text, 3, '0')
    FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_chave
$$;

-- PKG_REMESSA.FORMATA_CODIGO_CEDENTE(bank, code): the code's digits as the
-- bank's files write them (left-padded to 7 for 104 and 33, else as given).
CREATE OR REPLACE FUNCTION kepra_fin.pkg_remessa__formata_codigo_cedente(p_banco numeric, p_codigo text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_banco IN (104, 33) THEN lpad(regexp_replace(coalesce(p_codigo, ''), '[^0-9]', '', 'g'), 7, '0')
              ELSE regexp_replace(coalesce(p_codigo, ''), '[^0-9]', '', 'g') END
$$;

GRANT SELECT ON kepra_fin.carteira, kepra_ven.parametros TO kepra_user;
GRANT SELECT, UPDATE ON kepra_fin.homologacao_boleto TO kepra_user;
GRANT SELECT, INSERT ON kepra_fin.titulo_receber_boleto, kepra_fin.historico_homologacao TO kepra_user;
GRANT SELECT, UPDATE ON kepra_fin.serasa_pefin_item TO kepra_user;
GRANT SELECT, INSERT, DELETE ON kepra_fin.divergencia_homologacao_boleto TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_historico_homologacao, kepra_fin.sq_titulo_receber_boleto TO kepra_user;
