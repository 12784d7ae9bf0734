-- Demo data of the payable-title list: the demo company with its payment
-- local, two suppliers (one blocked) and a favoured party with its account,
-- the species "DUP", "TIT" and "NFE" linked to the demo user, a contract, and
-- an approved and a pending title. It loads after the receivable files (the
-- company, the currency and the employee row are theirs) and can load again:
-- it removes its own rows first (keys 5001 to 5099).
DELETE FROM kepra_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.contrato WHERE id_contrato BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.tipo_contrato WHERE id_tipo_contrato BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade BETWEEN 5001 AND 5099;
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 5001 AND 5099;
DELETE FROM kepra_ven.entidade WHERE id_entidade BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.especie_titulo_usuario WHERE id_especie_titulo BETWEEN 5001 AND 5099;
DELETE FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo BETWEEN 5001 AND 5099;

UPDATE kepra_fin.parametros SET codigo_empresa_local_tit_pagar = 1, altera_titulo_pagar = 0 WHERE codigo_empresa = 1;
UPDATE kepra.config_kepra SET aprovacao_pagamento = 1, ativa_log_auditoria = 1;
UPDATE kepra_rh.funcionario SET visualizar_titulo_pagar = 1 WHERE username = upper(session_user);

INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (5001, 'DUP', 'Duplicata'), (5002, 'TIT', 'Título'), (5003, 'NFE', 'Nota fiscal de entrada')
  ON CONFLICT (codigo_especie) DO NOTHING;
INSERT INTO kepra_fin.especie_titulo_usuario (id_especie_titulo, usuario)
  SELECT e.sequencial_especie_titulo, upper(session_user) FROM kepra_fin.especie_titulo e
   WHERE e.codigo_especie IN ('DUP', 'TIT', 'NFE')
  ON CONFLICT DO NOTHING;

INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES
  (5001, 'Transportes Serra Azul Ltda', 1), (5002, 'Embalagens Oeste SA', 1), (5003, 'Fomento Sul Ltda', 1);
INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc,
    situacao, id_entidade, bloqueado, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente)
  VALUES
  (5001, 'Transportes Serra Azul Ltda', 'SERRA AZUL', 'J', '11.222.333/0001-81', 'A', 5001, 0, NULL, NULL, NULL, NULL, NULL),
  (5002, 'Embalagens Oeste SA', 'OESTE', 'J', '22.333.444/0001-05', 'A', 5002, 1, NULL, NULL, NULL, NULL, NULL),
  (5003, 'Fomento Sul Ltda', 'FOMENTO', 'J', '33.444.555/0001-10', 'A', 5003, 0, NULL, NULL, NULL, NULL, NULL);
INSERT INTO kepra_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,
    codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa)
  VALUES (5001, 5001, 5003, NULL, '1234', '5', '998877', '1', 'J');

INSERT INTO kepra_fin.tipo_contrato (id_tipo_contrato, tipo) VALUES (5001, 'FO');
INSERT INTO kepra_fin.contrato (id_contrato, id_tipo_contrato, codigo_fornecedor, descricao)
  VALUES (5001, 5001, 5001, 'Frete mensal');

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao, modalidade_pagamento, tipo_desconto, numero_titulo_banco,
    codigo_favorecido)
SELECT t.chave, 1, 1, 5001, t.numero, t.valor, current_date - 10, current_date + t.vence, current_date + t.vence, 'D',
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'TIT'),
       1, upper(session_user), t.situacao, '00', 'P', '.', t.favorecido
  FROM (VALUES (5001, 'FRETE-1001', 1250.00, 15, 'A', 5003), (5002, 'FRETE-1002', 980.40, -3, 'N', NULL))
       AS t(chave, numero, valor, vence, situacao, favorecido);
INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario)
  VALUES (5001, 5001, 'A', upper(session_user));
UPDATE kepra_fin.titulo_pagar SET id_conta_corrente_entidade = 5001 WHERE sequencial_titulo_pagar = 5001;
