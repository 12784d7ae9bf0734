-- Demo data of the notification dialog: the process 1 (a boleto sent to a
-- client) with its default sender and a template, the process 2 (purchases)
-- without one, two client entities with "FI" (financial) and "PE" (personal)
-- addresses, and the database user as an employee with an address of their
-- own (the second sender the dialog offers). Loaded by kepra-host db demo,
-- which refuses a database not marked as a demo database; loading it again
-- replaces it, the notifications written on its processes included.
DELETE FROM kepra.notificacao_anexo
 WHERE id_notificacao IN (SELECT id_notificacao FROM kepra.notificacao WHERE id_processo_notificacao IN (1, 2));
DELETE FROM kepra.notificacao WHERE id_processo_notificacao IN (1, 2);
DELETE FROM kepra.auto_texto WHERE id_processo_notificacao IN (1, 2);
DELETE FROM kepra.processo_notificacao WHERE id_processo_notificacao IN (1, 2);
DELETE FROM kepra_rh.funcionario WHERE id_funcionario = 900;
DELETE FROM kepra_ven.entidade_email WHERE id_entidade IN (901, 902, 903);
DELETE FROM kepra_ven.entidade WHERE id_entidade IN (901, 902, 903);

INSERT INTO kepra.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES
  (1, 'Envio de boleto ao cliente', 'financeiro@frigorifico-demo.com.br'),
  (2, 'Envio de pedido ao fornecedor', NULL);

INSERT INTO kepra.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES
  (1, 1, 'Boleto - <EMPRESA_RAZAO_SOCIAL>',
   'Prezado cliente, segue em anexo o boleto emitido por <EMPRESA_RAZAO_SOCIAL> (CNPJ <EMPRESA_CNPJ>).'
   || chr(10) || 'Arquivos: <LISTA_ANEXO>');

INSERT INTO kepra_ven.entidade (id_entidade, codigo_entidade, nome, ativa) VALUES
  (901, 5001, 'Açougue Bom Corte Ltda', 1),
  (902, 5002, 'Mercado Vale Verde S.A.', 1),
  (903, 9001, 'Usuário da Demonstração', 1);

INSERT INTO kepra_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (nextval('kepra_ven.sq_entidade_email'), 901, 'FI', 'financeiro@bomcorte.com.br'),
  (nextval('kepra_ven.sq_entidade_email'), 901, 'PE', 'joao.silva@bomcorte.com.br'),
  (nextval('kepra_ven.sq_entidade_email'), 901, 'FI', 'cobranca@bomcorte.com.br'),
  (nextval('kepra_ven.sq_entidade_email'), 902, 'FI', 'contas.receber@valeverde.com.br'),
  (nextval('kepra_ven.sq_entidade_email'), 902, 'PE', 'maria.souza@valeverde.com.br'),
  (nextval('kepra_ven.sq_entidade_email'), 903, 'PE', 'usuario.demo@frigorifico-demo.com.br');

INSERT INTO kepra_rh.funcionario (id_funcionario, id_entidade, nome, username) VALUES
  (900, 903, 'Usuário da Demonstração', upper(session_user));
