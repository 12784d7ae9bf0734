-- The bank register: the columns of every group of KEPRA_FIN.BANCO that the
-- register edits, writes back or reads; the statement reconciliation
-- histories with the bank-movement histories they point at; the financial
-- products a bank offers; and the bank's bar-code layouts (TIPO_CODBAR) with
-- their fields (CONFIG_BOLETO) and the view the payable modality reads them
-- through.
--
-- Decisions a reader might question:
-- - Columns are added with ADD COLUMN IF NOT EXISTS: the remittance, return
--   and issuing files own the table and some of its columns.
-- - KEPRA_FIN.HOMOLOGACAO_BOLETO is the approval table of schema 04; the
--   register only reads its SEQUENCIAL_CONTA_CORRENTE.
-- - A product is linked to a bank at most once (unique key); at most one
--   layout per bank is the standard one (partial unique index), so the rule
--   the layout form checks also holds for any other writer.
-- - A bank's histories, product links and layouts go with the bank (ON
--   DELETE CASCADE): they mean nothing without it, and the demo files that
--   replace a bank need not know them. A layout's fields go with the layout.
ALTER TABLE kepra_fin.banco
  ADD COLUMN IF NOT EXISTS home_page                     varchar(100),
  ADD COLUMN IF NOT EXISTS numero_inicial_remessa_pagfor numeric(5) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS quantidade_linhas             numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS largura                       numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS digito_impressora_cheque      varchar(5),
  ADD COLUMN IF NOT EXISTS quantidade_cheques            numeric(3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS impressao_oitavos             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_valor                   numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_valor                  numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_extenso1                numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso1               numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_extenso2                numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso2               numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_nominal                 numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_nominal                numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_data                    numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_data                   numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque2          numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque3          numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque2       numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque3       numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque2       numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque3       numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque2        numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque3        numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_data_cheque2           numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_data_cheque3           numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque2            numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque3            numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS linha_ano                     numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_ano                    numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS ano_quantidade_casas          numeric(1) DEFAULT 4,
  ADD COLUMN IF NOT EXISTS linha_vencimento              numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS coluna_vencimento             numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS descricao_vencimento          varchar(30) DEFAULT 'BOM PARA ',
  ADD COLUMN IF NOT EXISTS tipo_numeracao_boleto         varchar(1) DEFAULT 'B',
  ADD COLUMN IF NOT EXISTS numero_documento_boleto       varchar(1) DEFAULT 'T',
  ADD COLUMN IF NOT EXISTS taxa                          numeric(15,4),
  ADD COLUMN IF NOT EXISTS endereco                      varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                        varchar(60),
  ADD COLUMN IF NOT EXISTS cep                           varchar(10),
  ADD COLUMN IF NOT EXISTS sequencial_conta_garantida    numeric(10),
  ADD COLUMN IF NOT EXISTS incide_fluxo                  numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_conta_cobranca     numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente     numeric(10),
  ADD COLUMN IF NOT EXISTS procedure_imprime_boleto      varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco          varchar(20),
  ADD COLUMN IF NOT EXISTS digito_empresa_banco          varchar(2),
  ADD COLUMN IF NOT EXISTS pos_id_titulo_codigo_barra    numeric(3),
  ADD COLUMN IF NOT EXISTS tam_id_titulo_codigo_barra    numeric(3),
  ADD COLUMN IF NOT EXISTS observacao_boleto             varchar(500),
  ADD COLUMN IF NOT EXISTS numero_boleto                 numeric(20),
  ADD COLUMN IF NOT EXISTS remessa_cobranca_eletronica   varchar(100),
  ADD COLUMN IF NOT EXISTS retorno_cobranca_eletronica   varchar(100),
  ADD COLUMN IF NOT EXISTS prefixo_remessa               varchar(10),
  ADD COLUMN IF NOT EXISTS extensao_remessa              varchar(10),
  ADD COLUMN IF NOT EXISTS prefixo_retorno               varchar(10),
  ADD COLUMN IF NOT EXISTS extensao_retorno              varchar(10),
  ADD COLUMN IF NOT EXISTS local_pagamento               varchar(200),
  ADD COLUMN IF NOT EXISTS prefixo_boleto                varchar(10),
  ADD COLUMN IF NOT EXISTS versao_leiaute_arquivo        varchar(3),
  ADD COLUMN IF NOT EXISTS versao_leiaute_lote           varchar(3),
  ADD COLUMN IF NOT EXISTS densidade_gravacao            varchar(5);

-- Movement kinds ("C" credit, "D" debit) and the bank-movement histories.
CREATE TABLE kepra_fin.especie_movimento (
  codigo_especie_movimento varchar(5) PRIMARY KEY,
  descricao                varchar(60),
  tipo                     varchar(1) NOT NULL CHECK (tipo IN ('C', 'D'))
);
CREATE TABLE kepra_fin.historico_bancario (
  codigo_historico_bancario numeric(10) PRIMARY KEY,
  descricao                 varchar(60),
  codigo_especie_movimento  varchar(5) REFERENCES kepra_fin.especie_movimento
);
CREATE INDEX historico_bancario_especie ON kepra_fin.historico_bancario (codigo_especie_movimento);

CREATE SEQUENCE kepra_fin.sq_histor_conciliacao_extrato;
CREATE TABLE kepra_fin.historico_conciliacao_extrato (
  id_histor_conciliacao_extrato numeric(10) PRIMARY KEY,
  codigo_banco                  numeric(5) NOT NULL REFERENCES kepra_fin.banco ON DELETE CASCADE,
  historico_correspondente      varchar(100) NOT NULL,
  codigo_historico_bancario     numeric(10) REFERENCES kepra_fin.historico_bancario,
  codigo_historico_bancario_deb numeric(10) REFERENCES kepra_fin.historico_bancario,
  atualiza_extrato              numeric(1) DEFAULT 1,
  forma_busca_hist_bancario     numeric(1) DEFAULT 0
);
CREATE INDEX historico_conciliacao_banco ON kepra_fin.historico_conciliacao_extrato (codigo_banco);
CREATE INDEX historico_conciliacao_cre ON kepra_fin.historico_conciliacao_extrato (codigo_historico_bancario);
CREATE INDEX historico_conciliacao_deb ON kepra_fin.historico_conciliacao_extrato (codigo_historico_bancario_deb);

CREATE TABLE kepra_fin.produto_financeiro (
  id_produto_financeiro numeric(10) PRIMARY KEY,
  descricao             varchar(100)
);
CREATE SEQUENCE kepra_fin.sq_banco_produto_financeiro;
CREATE TABLE kepra_fin.banco_produto_financeiro (
  id_banco_produto_financeiro numeric(10) PRIMARY KEY,
  id_produto_financeiro       numeric(10) NOT NULL REFERENCES kepra_fin.produto_financeiro,
  codigo_banco                numeric(5) NOT NULL REFERENCES kepra_fin.banco ON DELETE CASCADE,
  CONSTRAINT banco_produto_financeiro_uk UNIQUE (codigo_banco, id_produto_financeiro)
);
CREATE INDEX banco_produto_financeiro_produto ON kepra_fin.banco_produto_financeiro (id_produto_financeiro);

-- Bar-code layouts of a bank and their fields.
CREATE SEQUENCE kepra_fin.sq_tipo_codbar;
CREATE TABLE kepra_fin.tipo_codbar (
  id_tipo_codbar      numeric(10) PRIMARY KEY,
  codigo_banco        numeric(5) NOT NULL REFERENCES kepra_fin.banco ON DELETE CASCADE,
  descricao           varchar(100),
  codigo_barra_padrao numeric(1) DEFAULT 0
);
CREATE INDEX tipo_codbar_banco ON kepra_fin.tipo_codbar (codigo_banco);
CREATE UNIQUE INDEX tipo_codbar_um_padrao ON kepra_fin.tipo_codbar (codigo_banco) WHERE codigo_barra_padrao = 1;

CREATE SEQUENCE kepra_fin.sq_config_boleto;
CREATE TABLE kepra_fin.config_boleto (
  sequencial_config_boleto numeric(10) PRIMARY KEY,
  id_tipo_codbar           numeric(10) NOT NULL REFERENCES kepra_fin.tipo_codbar ON DELETE CASCADE,
  codigo_banco             numeric(5) REFERENCES kepra_fin.banco ON DELETE CASCADE,
  ordem                    numeric(5),
  nome_campo               varchar(128),
  descricao                varchar(100),
  posicao                  numeric(3),
  tamanho                  numeric(3),
  tipo                     numeric(1) DEFAULT 0 CHECK (tipo IN (0, 1))
);
CREATE INDEX config_boleto_tipo ON kepra_fin.config_boleto (id_tipo_codbar);
CREATE INDEX config_boleto_banco ON kepra_fin.config_boleto (codigo_banco);

-- The fields of a layout with the description of their kind.
CREATE VIEW kepra_fin.v_config_boleto AS
  SELECT c.sequencial_config_boleto, c.id_tipo_codbar, c.codigo_banco, c.ordem, c.nome_campo,
         c.descricao, c.posicao, c.tamanho, c.tipo,
         (CASE c.tipo WHEN 0 THEN 'Código Barra' WHEN 1 THEN 'Linha Digitável' END)::varchar(20) AS descricao_tipo
    FROM kepra_fin.config_boleto c;

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.historico_conciliacao_extrato, kepra_fin.banco_produto_financeiro,
  kepra_fin.tipo_codbar, kepra_fin.config_boleto TO kepra_user;
GRANT INSERT, UPDATE, DELETE ON kepra_fin.banco TO kepra_user;
GRANT SELECT ON kepra_fin.especie_movimento, kepra_fin.historico_bancario, kepra_fin.produto_financeiro,
  kepra_fin.v_config_boleto TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_fin.sq_histor_conciliacao_extrato, kepra_fin.sq_banco_produto_financeiro,
  kepra_fin.sq_tipo_codbar, kepra_fin.sq_config_boleto TO kepra_user;
