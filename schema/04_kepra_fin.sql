-- KEPRA_FIN: finance.
CREATE TABLE kepra_fin.homologacao_boleto (
  id_especie_cobranca       numeric(10) NOT NULL,
  sequencial_conta_corrente numeric(10) NOT NULL,
  versao_patch              varchar(30),
  homologado                numeric(1),
  chave_boleto              varchar(200)
);

-- Releases of a short due term of a payable title.
CREATE TABLE kepra_fin.liberacao_vencimento_pagar (
  codigo_empresa    numeric(5)   NOT NULL,
  codigo_fornecedor numeric(10)  NOT NULL,
  numero_titulo     varchar(30)  NOT NULL,
  usuario_liberado  varchar(30)  NOT NULL,
  data_vencimento   timestamp(0) NOT NULL
);

-- KEPRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR: 1 when the due date of
-- the title was released for that user, else 0.
CREATE FUNCTION kepra_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_numero_titulo text,
  p_usuario_liberado text, p_data_vencimento timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM kepra_fin.liberacao_vencimento_pagar l
            WHERE l.codigo_empresa = p_codigo_empresa
              AND l.codigo_fornecedor = p_codigo_fornecedor
              AND l.numero_titulo = p_numero_titulo
              AND l.usuario_liberado = p_usuario_liberado
              AND l.data_vencimento = date_trunc('day', p_data_vencimento))
         THEN 1 ELSE 0 END
$$;

-- KEPRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER: the title number
-- with its instalment, the instalment zero-padded to the width of the format
-- ("00" gives 01, 02 ...), joined by the separator.
CREATE FUNCTION kepra_fin.pkg_titulo_receber__formatanumerotituloreceber(
  p_codigo_empresa numeric, p_numero_titulo text, p_parcela numeric,
  p_separador text, p_formato text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_parcela IS NULL THEN p_numero_titulo
              ELSE p_numero_titulo || coalesce(p_separador, '')
                   || lpad(p_parcela::bigint::text, greatest(length(coalesce(p_formato, '')), length(p_parcela::bigint::text)), '0')
         END
$$;

GRANT SELECT ON kepra_fin.homologacao_boleto, kepra_fin.liberacao_vencimento_pagar TO kepra_user;

-- ---------------------------------------------------------------------------
-- Electronic payments: banks, paying accounts and their remittance
-- parameters, payable titles with their payment modality, payment batches
-- with their items and own-account transfers, and the remittance
-- inconsistency log.

CREATE TABLE kepra_fin.banco (
  codigo_banco                   numeric(5) PRIMARY KEY,
  nome                           varchar(60),
  codigo_compensacao             varchar(3),
  codigo_ispb                    varchar(8),
  leiaute_pagfor                 varchar(20),
  versao_leiaute_arquivo_pagfor  varchar(3),
  densidade_gravacao_pagfor      varchar(5),
  remessa_pagamento_eletronico   varchar(100)
);

CREATE TABLE kepra_fin.conta_corrente (
  sequencial_conta_corrente  numeric(10) PRIMARY KEY,
  codigo_empresa             numeric(5) NOT NULL,
  codigo_banco               numeric(5) NOT NULL REFERENCES kepra_fin.banco,
  codigo_agencia             varchar(10),
  digito_agencia             varchar(2),
  numero_conta               varchar(20),
  digito_conta               varchar(2),
  identificacao_empresa      varchar(20),
  codigo_convenio_pagamento  varchar(30),
  conta_complementar         varchar(20),
  cnpj                       varchar(18)
);
CREATE INDEX conta_corrente_banco ON kepra_fin.conta_corrente (codigo_banco);

CREATE TABLE kepra_fin.parametro_pagamento_eletronico (
  sequencial_conta_corrente   numeric(10) PRIMARY KEY REFERENCES kepra_fin.conta_corrente,
  diretorio_arquivo_remessa   varchar(255),
  diretorio_arquivo_retorno   varchar(255),
  sequencial_paga_eletronico  numeric(10)
);

CREATE TABLE kepra_fin.titulo_pagar (
  sequencial_titulo_pagar   numeric(12) PRIMARY KEY,
  codigo_empresa            numeric(5) NOT NULL,
  codigo_fornecedor         numeric(10) NOT NULL,
  numero_titulo             varchar(30) NOT NULL,
  data_emissao              timestamp(0),
  data_vencimento           timestamp(0),
  data_vencimento_original  timestamp(0),
  data_baixa                timestamp(0),
  valor_titulo              numeric(15,2),
  abatimento                numeric(15,2) DEFAULT 0,
  desconto                  numeric(15,2) DEFAULT 0,
  tipo_desconto             varchar(1),
  data_desconto1            timestamp(0),
  desconto_diario           numeric(15,2) DEFAULT 0,
  despesas                  numeric(15,2) DEFAULT 0,
  taxa_boleto               numeric(15,2) DEFAULT 0,
  multa                     numeric(15,2) DEFAULT 0,
  mora_diaria               numeric(15,2) DEFAULT 0,
  origem                    varchar(1),
  numero_titulo_banco       varchar(30)
);

-- How a payable title is paid: modality, favoured party and bank data,
-- boleto bar-code parts, tax fields. Three banks are kept apart: the bank
-- whose remittance layout carries the payment (CODIGO_BANCO_MODALIDADE), the
-- payee's bank (CODIGO_BANCO_FORNECEDOR, with the payee's agency and account)
-- and the bank of the boleto or guide (CODIGO_BANCO).
CREATE TABLE kepra_fin.titulo_pagar_modalidade (
  sequencial_titulo_pagar        numeric(12) PRIMARY KEY REFERENCES kepra_fin.titulo_pagar,
  modalidade_pagamento           varchar(3),
  finalidade_doc                 varchar(5),
  tipo_documento                 varchar(2),
  comp_tipo_servico              varchar(2),
  codigo_banco_modalidade        numeric(5),
  codigo_banco_fornecedor        numeric(5),
  codigo_agencia_fornecedor      varchar(10),
  digito_agencia_fornecedor      varchar(2),
  conta_corrente_fornecedor      varchar(20),
  digito_conta_fornecedor        varchar(2),
  tipo_conta                     varchar(2),
  razao_social_favorecido        varchar(100),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_cpf_favorecido            varchar(18),
  valor                          numeric(15,2),
  codigo_indice                  numeric(2),
  digito_codigo_barra            varchar(1),
  fator_vencimento               varchar(4),
  codigo_banco                   numeric(5),
  valor_documento                numeric(15,2) DEFAULT 0,
  campo_livre                    varchar(25),
  carteira                       varchar(3),
  nosso_numero                   varchar(20),
  tipo_pessoa_pagador            varchar(1),
  cnpj_cpf_pagador               varchar(18),
  razao_social_pagador           varchar(100),
  tipo_pessoa_sacador            varchar(1),
  cnpj_cpf_sacador               varchar(18),
  razao_social_sacador           varchar(100),
  nome_contribuinte              varchar(100),
  codigo_receita_tributo         varchar(6),
  tipo_contribuinte              varchar(2),
  id_contribuinte                varchar(20),
  exercicio                      varchar(8),
  numero_referencia_tributo      varchar(20),
  valor_receita_bruta_acumulada  numeric(15,2),
  valor_outras_entidades         numeric(15,2) DEFAULT 0,
  codigo_barra_boleto            varchar(48),
  data_vencimento_boleto         timestamp(0),
  data_pagamento_boleto          timestamp(0),
  pagamento_fgts                 numeric(1) DEFAULT 0,
  numero_lacre_conect_social     varchar(9),
  digito_lacre_conect_social     varchar(2),
  chave_pix                      varchar(100),
  hora_consulta_saldo            timestamp(0),
  linha_digitavel_boleto         varchar(48),
  tipo_chave                     varchar(3),
  pix_qrcode                     varchar(500),
  codigo_parametro_pag_inss      varchar(4),
  inscricao_estadual             varchar(20),
  codigo_divida_ativa            varchar(20),
  numero_parcela_notificacao     varchar(20),
  renavam                        varchar(12),
  novo_renavam                   varchar(12),
  observacao_pagfor              varchar(100),
  unidade_federativa             varchar(2),
  codigo_municipio               varchar(7),
  placa                          varchar(8),
  valor_honorario                numeric(15,2) DEFAULT 0,
  id_fgts                        varchar(16),
  codigo_rastreamento            varchar(25),
  instrucao                      varchar(40),
  moeda                          varchar(1),
  reconhecimento_divida          varchar(2),
  codigo_motivo_alegacao         varchar(4),
  indicativo_forma_pagamento     varchar(2),
  codigo_filial                  varchar(3),
  descricao_modalidade           varchar(60)
);

CREATE TABLE kepra_fin.pagamento_eletronico (
  sequencial_pagamento       numeric(12) PRIMARY KEY,
  codigo_empresa             numeric(5) NOT NULL,
  sequencial_conta_corrente  numeric(10) NOT NULL REFERENCES kepra_fin.conta_corrente,
  numero_pagamento           numeric(10),
  data_pagamento             timestamp(0) NOT NULL,
  tipo                       varchar(1) DEFAULT 'E',
  situacao                   varchar(1) DEFAULT 'A',
  nome_arquivo               varchar(100),
  remessa_pix                numeric(1) DEFAULT 0
);
CREATE INDEX pagamento_eletronico_conta ON kepra_fin.pagamento_eletronico (sequencial_conta_corrente);

CREATE TABLE kepra_fin.item_pagamento_eletronico (
  sequencial_item_pagamento  numeric(12) PRIMARY KEY,
  sequencial_pagamento       numeric(12) NOT NULL REFERENCES kepra_fin.pagamento_eletronico,
  sequencial_titulo_pagar    numeric(12) NOT NULL REFERENCES kepra_fin.titulo_pagar,
  -- A title is paid once per batch; the key's index also serves the batch's items.
  CONSTRAINT item_pagamento_eletronico_titulo_uk UNIQUE (sequencial_pagamento, sequencial_titulo_pagar)
);
-- Deleting a title looks up its items by this column.
CREATE INDEX item_pagamento_eletronico_titulo ON kepra_fin.item_pagamento_eletronico (sequencial_titulo_pagar);

-- Transfers between the company's own accounts inside a payment batch.
CREATE TABLE kepra_fin.item_pagamento_transferencia (
  sequencial_item_pagamento   numeric(12) PRIMARY KEY,
  sequencial_pagamento        numeric(12) NOT NULL REFERENCES kepra_fin.pagamento_eletronico,
  sequencial_conta_destino    numeric(10) NOT NULL REFERENCES kepra_fin.conta_corrente,
  modalidade_pagamento        varchar(3),
  finalidade_doc              varchar(5),
  tipo_documento              varchar(25),
  valor                       numeric(15,2) NOT NULL
);
CREATE INDEX item_pagamento_transferencia_pag ON kepra_fin.item_pagamento_transferencia (sequencial_pagamento);
CREATE INDEX item_pagamento_transferencia_destino ON kepra_fin.item_pagamento_transferencia (sequencial_conta_destino);

-- The inconsistency log: one table for all users; every run writes, counts,
-- reports and empties only the rows of its own run id.
CREATE SEQUENCE kepra_fin.sq_log_remessa_pagfor;
CREATE TABLE kepra_fin.log_remessa_pagfor (
  id_execucao              numeric(12) NOT NULL,
  sequencial_titulo_pagar  numeric(12),
  codigo_fornecedor        numeric(10),
  observacao               varchar(4000)
);
CREATE INDEX log_remessa_pagfor_execucao ON kepra_fin.log_remessa_pagfor (id_execucao);

CREATE VIEW kepra_fin.v_pagamento_eletronico AS
SELECT p.sequencial_pagamento, p.codigo_empresa, p.sequencial_conta_corrente, p.numero_pagamento,
       p.data_pagamento, p.tipo, p.situacao, p.nome_arquivo, p.remessa_pix,
       e.razao_social AS razao_social_empresa, c.codigo_banco, b.nome AS banco, b.leiaute_pagfor,
       b.remessa_pagamento_eletronico, c.codigo_agencia, c.numero_conta
  FROM kepra_fin.pagamento_eletronico p
  JOIN kepra_fin.conta_corrente c ON c.sequencial_conta_corrente = p.sequencial_conta_corrente
  JOIN kepra_fin.banco b ON b.codigo_banco = c.codigo_banco
  LEFT JOIN kepra_fis.empresa e ON e.codigo_empresa = p.codigo_empresa;

GRANT SELECT ON kepra_fin.banco, kepra_fin.conta_corrente, kepra_fin.titulo_pagar_modalidade,
  kepra_fin.item_pagamento_eletronico, kepra_fin.item_pagamento_transferencia, kepra_fin.v_pagamento_eletronico
  TO kepra_user;
GRANT SELECT, UPDATE ON kepra_fin.parametro_pagamento_eletronico, kepra_fin.pagamento_eletronico,
  kepra_fin.titulo_pagar TO kepra_user;
GRANT SELECT, INSERT, DELETE ON kepra_fin.log_remessa_pagfor TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_log_remessa_pagfor TO kepra_user;

-- KEPRA_FIN.PKG_REMESSA: the remittance files of one payment date are named
-- one run at a time, since their number counts the files of that date
-- whatever their account and bank. CHAVE_DATA_PAGAMENTO is the advisory-lock
-- key of a payment date; BLOQUEIA_DATA_PAGAMENTO holds it until the end of
-- the transaction; ESPERA_BLOQUEIO sets the transaction's lock timeout (as
-- lock_timeout reads it, e.g. '30000' milliseconds) and gives the one before.
CREATE FUNCTION kepra_fin.pkg_remessa__chave_data_pagamento(p_data timestamp) RETURNS bigint
LANGUAGE sql STABLE AS $$
  SELECT (1380795697::bigint << 32) | to_char(p_data, 'YYYYMMDD')::bigint
$$;

CREATE FUNCTION kepra_fin.pkg_remessa__bloqueia_data_pagamento(p_data timestamp) RETURNS void
LANGUAGE sql AS $$
  SELECT pg_advisory_xact_lock(kepra_fin.pkg_remessa__chave_data_pagamento(p_data))
$$;

CREATE FUNCTION kepra_fin.pkg_remessa__espera_bloqueio(p_espera text) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  antes text := current_setting('lock_timeout');
BEGIN
  PERFORM set_config('lock_timeout', p_espera, true);
  RETURN antes;
END
$$;
