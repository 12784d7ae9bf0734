-- Demo data of the goods returns: an invoiced order of three items (keys 6001
-- on) for the receivable demo's client and representative, its invoice, the
-- company's return parameters, a category and the return reasons. Each insert
-- skips what is there, so the file loads twice. Only into a demo database.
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

INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES
  (6001, 'Venda', 'V'), (6002, 'Bonificação', 'B') ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao) VALUES
  (1, 'Produto avariado'), (2, 'Pedido em duplicidade'), (3, 'Quebra de peso') ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
    sequencial_categoria_pedido, situacao, data_emissao)
  SELECT 6001, 6001, 1, 3001, 3001, 6001, 'F', DATE '2026-12-01'
   WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
  SELECT i.chave, 6001, i.produto, i.quantidade, i.valor
    FROM (VALUES (60011, 101, 10.000, 2.12), (60012, 102, 5.000, 2.38), (60013, 103, 20.000, 15.90))
         AS i (chave, produto, quantidade, valor)
   WHERE EXISTS (SELECT 1 FROM kepra_ven.pedido WHERE sequencial_pedido = 6001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, especie, serie, sequencial_pedido, valor_total)
  VALUES (6001, 6001, 'NF', '1', 6001, 351.10) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.parametros (codigo_empresa) SELECT 1 WHERE EXISTS (SELECT 1 FROM kepra_fis.empresa WHERE codigo_empresa = 1)
  ON CONFLICT DO NOTHING;

-- The re-invoicing order's registers: products, the client's region and
-- situation, a price table of the representative with its prices, a payment
-- condition, the species of the representative, the category of the
-- representative, the company's sales parameters, the shipped boxes of the
-- returned order, and a second open order of the same client for the
-- abatement (kind 8) with its open title.
INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto, peso_liquido) VALUES
  (101, '101', 'Picanha bovina', 1.0000, 1.0000), (102, '102', 'Costela bovina', 1.0000, 1.0000),
  (103, '103', 'Alcatra bovina', 1.0000, 1.0000) ON CONFLICT DO NOTHING;
UPDATE kepra_ven.item_pedido SET tipo_unidade_medida = 'P', unidade_medida_faturamento = 'KG'
 WHERE sequencial_item_pedido IN (60011, 60012, 60013);
INSERT INTO kepra_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (6001, 'Oeste Catarinense') ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.situacao_cliente (sequencial_situacao_cliente, descricao) VALUES (6001, 'Liberado') ON CONFLICT DO NOTHING;
UPDATE kepra_fin.cliente SET sequencial_regiao_venda = 6001, sequencial_situacao_cliente = 6001 WHERE codigo_cliente = 3001;
UPDATE kepra_ven.entidade SET codigo_entidade = 3001 WHERE id_entidade IN (3001, 3003) AND codigo_entidade IS NULL;
UPDATE kepra_fin.representante SET venda_padrao = 'N' WHERE codigo_representante = 3001;
INSERT INTO kepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
  VALUES (6001, 60, 'Tabela Oeste', 1, 'NO') ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco_minimo) VALUES
  (6001, 101, 2.125), (6001, 102, 2.375), (6001, 103, 15.00) ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)
  SELECT 6001, 3001 WHERE EXISTS (SELECT 1 FROM kepra_fin.representante WHERE codigo_representante = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao)
  VALUES (6001, 60, '30 dias') ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.condicao_situacao (sequencial_condicao_pagamento, sequencial_situacao_cliente)
  VALUES (6001, 6001) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.especie_cobranca_repres (id_especie_cobranca, codigo_representante)
  SELECT 3001, 3001 WHERE EXISTS (SELECT 1 FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante)
  VALUES (6001, 3001) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.cliente_representante (codigo_cliente, codigo_representante)
  SELECT 3001, 3001 WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.parametros (codigo_empresa) SELECT 1 WHERE EXISTS (SELECT 1 FROM kepra_fis.empresa WHERE codigo_empresa = 1)
  ON CONFLICT DO NOTHING;
UPDATE kepra_ven.parametros SET filtro_categoria_pedido = 0, filtro_digitacao_pedido = 'N', tabela_preco_descentralizada = 0
 WHERE codigo_empresa = 1;
INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, numero_caixa, peso,
    quantidade)
  SELECT c.chave, i.sequencial_item_pedido, c.produto, c.caixa, c.peso, 1
    FROM (VALUES (6001, 101, 600101, 10.500), (6002, 101, 600102, 9.800), (6003, 103, 600103, 12.000))
         AS c (chave, produto, caixa, peso)
    JOIN LATERAL (SELECT min(sequencial_item_pedido) sequencial_item_pedido FROM kepra_ven.item_pedido
                   WHERE sequencial_pedido = 6001 AND sequencial_produto = c.produto) i ON i.sequencial_item_pedido IS NOT NULL
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
    sequencial_categoria_pedido, situacao, data_emissao)
  SELECT 6002, 6002, 1, 3001, 3001, 6001, 'F', DATE '2026-12-05'
   WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (6001), (6002) ON CONFLICT DO NOTHING;
INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido)
  SELECT r.titulo, r.pedido FROM (VALUES (3001, 6001), (3002, 6002)) AS r (titulo, pedido)
   WHERE EXISTS (SELECT 1 FROM kepra_fin.titulo_receber t WHERE t.sequencial_titulo_receber = r.titulo)
     AND NOT EXISTS (SELECT 1 FROM kepra_fin.relacionamento_titulo_receber x
                      WHERE x.sequencial_titulo_receber = r.titulo AND x.sequencial_pedido = r.pedido);
