-- Demo data of a payable title's cost lines, instalments and history tabs: two
-- commitments and two cost objects linked to the demo company and user, an
-- apportionment table of two shares, an entry invoice of 2.800,00 with a
-- title of 1.000,00 whose lines came from the invoice, and a title whose
-- species requires the allocation with lines adding up to its value, an
-- advance of 1.500,00 compensated by two invoices (700,00 and 500,00) and
-- reimbursed 250,00 by a settled receivable of the branch, and a title paid in dollars with a
-- reversal (both overdue, so the list's first search leaves them out). It
-- loads after the payable-title file (the company, supplier 5001 and the
-- species are its) and can load again: it removes its own rows first (keys
-- 5101 to 5199).
DELETE FROM kepra_fin.adiantamento_resarcimento WHERE id_adiantamento_fornecedor BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.adiantamento_fornecedor WHERE id_adiantamento_fornecedor BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 5101 AND 5199;
DELETE FROM kepra_mat.vencimentos_nota WHERE sequencial_vencimento BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 5101 AND 5199
   OR id_custo_titulo_pagar BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 5101 AND 5199
   OR sequencial_nota_entrada BETWEEN 5101 AND 5199;
DELETE FROM kepra_mat.nota_entrada WHERE sequencial_nota_entrada BETWEEN 5101 AND 5199;
DELETE FROM kepra_ger.tabela_rateio_item WHERE id_tabela_rateio BETWEEN 5101 AND 5199;
DELETE FROM kepra_ger.tabela_rateio WHERE id_tabela_rateio BETWEEN 5101 AND 5199;
DELETE FROM kepra_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil BETWEEN 5101 AND 5199;
DELETE FROM kepra_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 5101 AND 5199;
DELETE FROM kepra_ger.objeto_custo WHERE codigo_objeto_custo BETWEEN 5101 AND 5199;
DELETE FROM kepra_ger.empenho WHERE codigo_empenho BETWEEN 5101 AND 5199;
DELETE FROM kepra_ger.grupo_empenho WHERE codigo_grupo_empenho BETWEEN 5101 AND 5199;
DELETE FROM kepra_mat.nota_entrada_custo WHERE id_nota_entrada_custo BETWEEN 5101 AND 5199;
-- Occurrences the demo steps recorded with these types (title 6801 among them).
DELETE FROM kepra_fin.historico_ocorrencia WHERE codigo_ocorrencia BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.ocorrencia_pagar WHERE codigo_ocorrencia BETWEEN 5101 AND 5199;
DELETE FROM kepra_fis.historico WHERE id_historico BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.especie_titulo_usuario WHERE id_especie_titulo BETWEEN 5101 AND 5199;
DELETE FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo BETWEEN 5101 AND 5199;

UPDATE kepra_rh.funcionario SET permite_excluir_distrib_fin = 1, alterar_distribuicao = 1, permite_excluir_ocorrencia = 1
 WHERE username = upper(session_user);

INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (5101, 'Despesas operacionais', 'D');
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES
  (5101, 'Fretes sobre compras', 5101), (5102, 'Manutenção de frota', 5101);
INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (5101, 'Centro de distribuição', 1), (5102, 'Loja centro', 1);
INSERT INTO kepra_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo)
  SELECT e, 1, o FROM (VALUES (5101), (5102)) AS a(e), (VALUES (5101), (5102)) AS b(o);
INSERT INTO kepra_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario)
  SELECT o, f.id_funcionario FROM (VALUES (5101), (5102)) AS b(o), kepra_rh.funcionario f
   WHERE f.username = upper(session_user)
  ON CONFLICT DO NOTHING;

-- With the unified chart the commitments are leaf accounts of the company:
-- freight with both cost objects, fleet upkeep with the shop only.
INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo) VALUES
  (5101, 1, 5101, 'Fretes sobre compras', 1), (5102, 1, 5102, 'Manutenção de frota', 1);
INSERT INTO kepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (5101, 5101), (5101, 5102), (5102, 5102);

INSERT INTO kepra_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (5101, 'Fretes: CD 60% e loja 40%');
INSERT INTO kepra_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, codigo_objeto_custo,
    percentual) VALUES (5101, 5101, 5101, 5101, 60), (5102, 5101, 5101, 5102, 40);

INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar)
  VALUES (5101, 'RAT', 'Título com rateio obrigatório', 1);
INSERT INTO kepra_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (5101, upper(session_user));

-- Occurrence types: a due-date change and a number change that update the
-- title, and a plain notice; an accounting history for the lines' notes.
INSERT INTO kepra_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, complemento, tipo_complemento, campo_modificacao,
    atualiza_titulo) VALUES
  (5101, 'Prorrogação de vencimento', 1, 'D', NULL, 1),
  (5102, 'Aviso ao fornecedor', 0, NULL, NULL, 0),
  (5103, 'Troca do número do título', 1, 'C', 'U', 1);
INSERT INTO kepra_fis.historico (id_historico, codigo_historico, descricao) VALUES (5101, 'FRT', 'Frete de compras');

INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, data_entrada, valor_total)
  VALUES (5101, 'M', current_date - 12, 2800.00);

-- The invoice's own distribution: 60 % to the distribution centre, 40 % to the shop.
INSERT INTO kepra_mat.nota_entrada_custo (id_nota_entrada_custo, sequencial_nota_entrada, codigo_empenho,
    codigo_objeto_custo, percentual) VALUES (5101, 5101, 5101, 5101, 60), (5102, 5101, 5101, 5102, 40);

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao, sequencial_nota_entrada)
VALUES
  (5101, 1, 1, 5001, 'NE-1/3', 1000.00, current_date - 12, current_date + 18, current_date + 18, 'M', 5101, 1,
   upper(session_user), 'N', 5101),
  (5102, 1, 1, 5001, 'MANUT-1', 450.00, current_date - 2, current_date + 28, current_date + 28, 'D', 5101, 1,
   upper(session_user), 'N', NULL);

INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
    codigo_objeto_custo, valor, origem, observacao) VALUES
  (5101, 5101, 5101, 5101, 600.00, 'A', 'Da nota de entrada'),
  (5102, 5101, 5101, 5102, 400.00, 'A', 'Da nota de entrada'),
  (5103, 5102, 5102, 5102, 450.00, NULL, 'Revisão do caminhão');

-- The advance and its uses.
INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, data_entrada, valor_total)
  VALUES (5102, 'M', current_date - 20, 700.00), (5103, 'M', current_date - 15, 500.00);
INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao)
VALUES
  (5103, 1, 1, 5001, 'ADT-1', 1500.00, current_date - 30, current_date - 5, current_date - 5, 'A', 5101, 1,
   upper(session_user), 'N'),
  (5104, 1, 1, 5001, 'IMP-1', 1000.00, current_date - 30, current_date - 5, current_date - 5, 'D', 5101, 2,
   upper(session_user), 'N');
INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
    codigo_objeto_custo, valor) VALUES (5104, 5103, 5101, 5101, 1500.00), (5105, 5104, 5102, 5102, 1000.00);
INSERT INTO kepra_mat.vencimentos_nota (sequencial_vencimento, sequencial_titulo_pagar, valor_pago, sequencial_nota_entrada)
  VALUES (5101, 5103, 700.00, 5102), (5102, 5103, 500.00, 5103);
INSERT INTO kepra_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, valor_adiantamento, data_criacao,
    sequencial_titulo_pagar) VALUES (5101, 1500.00, current_date - 30, 5103);
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, sequencial_especie_titulo, codigo_empresa,
    codigo_empresa_local, numero_titulo, valor, valor_recebido, data_emissao, data_vencimento, data_baixa)
  VALUES (5101, 5101, 5101, 2, 2, 'RES-ADT-1', 250.00, 250.00, current_date - 10, current_date - 2, current_date - 1);
INSERT INTO kepra_fin.adiantamento_resarcimento (sequencial_titulo_receber, id_adiantamento_fornecedor) VALUES (5101, 5101);

-- Paid 600,00 in dollars, reversed, then 400,00.
INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
    valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, documento, usuario, data_criacao, estorno)
VALUES
  (5101, 5104, current_date - 4, 600.00, 600.00, 600.00, 2, 52, 'SWIFT-1', upper(session_user), current_date - 4, 0),
  (5102, 5104, current_date - 3, -600.00, -600.00, -600.00, 2, 52, 'SWIFT-1', upper(session_user), current_date - 3, 1),
  (5103, 5104, current_date - 2, 400.00, 400.00, 400.00, 2, 52, 'SWIFT-2', upper(session_user), current_date - 2, 0);
