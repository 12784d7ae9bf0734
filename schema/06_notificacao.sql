-- E-mail notifications: the library writes them as unsent rows (ENVIADO = 0)
-- with their attachments; a mail service of the installation sends them.
-- Also the entities' e-mail addresses by type, the employees whose login
-- names give the sender's own addresses, and the processes and templates a
-- notification belongs to.

-- The entity's code as users know it (CODIGO_CLIENTE of the recipients).
ALTER TABLE kepra_ven.entidade ADD COLUMN codigo_entidade numeric(10);

-- One address of an entity, by type: FI Financeiro, FA Faturamento,
-- CO Comercial, EX Exportação, PE Pessoal, CP Compras (others: file transfer).
CREATE SEQUENCE kepra_ven.sq_entidade_email;
CREATE TABLE kepra_ven.entidade_email (
  id_entidade_email numeric(10) PRIMARY KEY,
  id_entidade       numeric(10) NOT NULL REFERENCES kepra_ven.entidade (id_entidade),
  tipo_mail         varchar(2),
  email             varchar(200)
);
CREATE INDEX entidade_email_entidade_ix ON kepra_ven.entidade_email (id_entidade, tipo_mail);

CREATE TABLE kepra_rh.funcionario (
  id_funcionario numeric(10) PRIMARY KEY,
  id_entidade    numeric(10) REFERENCES kepra_ven.entidade (id_entidade),
  nome           varchar(100),
  username       varchar(30)
);
CREATE INDEX funcionario_entidade_ix ON kepra_rh.funcionario (id_entidade);

-- A notification process and the sender it uses by default.
CREATE TABLE kepra.processo_notificacao (
  id_processo_notificacao numeric(10) PRIMARY KEY,
  descricao               varchar(100),
  remetente_default       varchar(200)
);

-- Subject and message templates of a process.
CREATE TABLE kepra.auto_texto (
  id_auto_texto           numeric(10) PRIMARY KEY,
  id_processo_notificacao numeric(10) NOT NULL REFERENCES kepra.processo_notificacao (id_processo_notificacao),
  assunto                 varchar(200),
  mensagem                varchar(4000)
);
CREATE INDEX auto_texto_processo_ix ON kepra.auto_texto (id_processo_notificacao);

CREATE SEQUENCE kepra.sq_notificacao;
CREATE TABLE kepra.notificacao (
  id_notificacao          numeric(12) PRIMARY KEY,
  id_processo_notificacao numeric(10) REFERENCES kepra.processo_notificacao (id_processo_notificacao),
  data_criacao            timestamp(0) NOT NULL,
  usuario_criacao         varchar(30) NOT NULL,
  tipo                    varchar(1) NOT NULL,
  remetente               varchar(200) NOT NULL,
  destinatario            varchar(4000) NOT NULL,
  assunto                 varchar(400),
  mensagem                text,
  enviado                 numeric(1) DEFAULT 0 NOT NULL,
  tabela                  varchar(60),
  chave                   varchar(60),
  codigo_empresa          numeric(5)
);
CREATE INDEX notificacao_processo_ix ON kepra.notificacao (id_processo_notificacao);
CREATE INDEX notificacao_pendente_ix ON kepra.notificacao (enviado, id_notificacao);

CREATE SEQUENCE kepra.sq_notificacao_anexo;
CREATE TABLE kepra.notificacao_anexo (
  id_notificacao_anexo numeric(12) PRIMARY KEY,
  id_notificacao       numeric(12) NOT NULL REFERENCES kepra.notificacao (id_notificacao),
  anexo                bytea,
  nome_arquivo         varchar(260)
);
CREATE INDEX notificacao_anexo_notificacao_ix ON kepra.notificacao_anexo (id_notificacao);

GRANT SELECT ON kepra_rh.funcionario, kepra.processo_notificacao, kepra.auto_texto TO kepra_user;
GRANT SELECT, INSERT ON kepra_ven.entidade_email, kepra.notificacao, kepra.notificacao_anexo TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_ven.sq_entidade_email, kepra.sq_notificacao, kepra.sq_notificacao_anexo TO kepra_user;
