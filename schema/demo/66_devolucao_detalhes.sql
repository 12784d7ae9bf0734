-- Demo data of the returned-order details view (keys 66xx): a returned order
-- of the receivable demo's client and agent with two invoices and three
-- returned items (a return, a weight loss and an abatement on another sale),
-- the receivable title of the return with two instructions, the agent's
-- commission account of the order, and a return title without an order.
-- Each insert skips what is there, so the file loads twice. Only into a demo
-- database.
DO $$
DECLARE
  marcado bigint := 0;
BEGIN
  IF to_regclass('kepra.banco_demonstracao') IS NOT NULL THEN
    EXECUTE 'SELECT count(*) FROM kepra.banco_demonstracao' INTO marcado;
  END IF;
  IF marcado = 0 THEN
    RAISE EXCEPTION 'O banco % não está marcado como banco de demonstração: os dados de demonstração não foram gravados!',
      current_database();
  END IF;
END
$$;

INSERT INTO kepra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
    sequencial_categoria_pedido, situacao, data_emissao, sequencial_tabela_preco, sequencial_condicao_pagamento,
    id_especie_cobranca, sequencial_regiao_venda)
  SELECT 6601, 6601, 1, 3001, 3001, 6001, 'D', DATE '2026-12-02', 6001, 6001, 3001, 6001
   WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario,
    quantidade_devolvida, desconto_devolucao, codigo_motivo_devolucao, tipo_devolucao)
  SELECT i.chave, 6601, i.produto, i.quantidade, i.valor, i.devolvida, i.desconto, i.motivo, i.tipo
    FROM (VALUES (66011, 101, 10.000, 2.12, 2.000, 4.24, 1, 'D'), (66012, 102, 5.000, 2.38, 1.000, 2.38, 3, 'Q'),
                 (66013, 103, 20.000, 15.90, 0.500, 7.95, NULL, 'O'), (66014, 103, 4.000, 15.90, 0.000, 0.00, NULL, NULL))
         AS i (chave, produto, quantidade, valor, devolvida, desconto, motivo, tipo)
   WHERE EXISTS (SELECT 1 FROM kepra_ven.pedido WHERE sequencial_pedido = 6601)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, especie, serie, sequencial_pedido, valor_total)
  VALUES (6601, 6601, 'NF', '1', 6601, 351.10), (6602, 6610, 'NF', '1', 6601, 15.90) ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (6601) ON CONFLICT DO NOTHING;

-- The titles, settled, of the second company (so the receivable lists other
-- demos count keep their rows): DV-6601 of the order, DV-6602 without one.
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
    sequencial_especie_titulo, codigo_cliente, codigo_representante, numero_titulo, valor, valor_recebido, data_emissao,
    data_vencimento_original, data_vencimento, data_baixa, usuario_baixa, origem, manual, codigo_indice, id_especie_cobranca)
SELECT t.chave, 2, 2, 3001, (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'DM'),
       3001, 3001, t.numero, t.valor, t.valor, DATE '2026-12-10', DATE '2027-01-10', DATE '2027-01-10', DATE '2026-12-15',
       'DEMO', 'D', 1, 1, 3001
  FROM (VALUES (6601, 'DV-6601', 14.57), (6602, 'DV-6602', 9.80)) AS t (chave, numero, valor)
 WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido)
  SELECT 6601, 6601 WHERE EXISTS (SELECT 1 FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 6601)
     AND NOT EXISTS (SELECT 1 FROM kepra_fin.relacionamento_titulo_receber
                      WHERE sequencial_titulo_receber = 6601 AND sequencial_pedido = 6601);
INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca, sequencial_titulo_receber,
    data, usuario, complemento, observacao, data_criacao, usuario_criacao)
  SELECT i.chave, i.codigo, 6601, i.data, 0, i.complemento, i.observacao, i.data, 'DEMO'
    FROM (VALUES (6601, 12, DATE '2026-12-10', '14,57', 'Abatimento da devolução 6601'),
                 (6602, 13, DATE '2026-12-11', NULL, 'Cliente avisado da quebra de peso'))
         AS i (chave, codigo, data, complemento, observacao)
   WHERE EXISTS (SELECT 1 FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 6601)
  ON CONFLICT DO NOTHING;

-- The agent's account of the order: the sale's commission and two debits of
-- returned products.
INSERT INTO kepra_fin.especie_comissao (codigo_especie_comissao, descricao, operacao) VALUES
  (6601, 'Comissão de venda', 'C'), (6602, 'Estorno por devolução', 'D') ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.conta_corrente_agente (id_conta_corrente_agente, codigo_representante, sequencial_pedido,
    sequencial_produto, codigo_especie_comissao, tipo_liberacao, data_criacao, usuario_criacao, data, documento, valor,
    valor_base, aliquota_comissao) VALUES
  (6601, 3001, 6601, NULL, 6601, 'L', TIMESTAMP '2026-12-03 08:00:00', 'DEMO', DATE '2026-12-03', 'NF 6601', 17.56, 351.10, 5.0000),
  (6602, 3001, 6601, 101, 6602, 'D', TIMESTAMP '2026-12-10 09:30:00', 'DEMO', DATE '2026-12-10', 'DEV 6601', 0.21, 4.24, 5.0000),
  (6603, 3001, 6601, 102, 6602, 'D', TIMESTAMP '2026-12-10 09:31:00', 'DEMO', DATE '2026-12-10', 'DEV 6601', 0.12, 2.38, 5.0000)
ON CONFLICT DO NOTHING;

