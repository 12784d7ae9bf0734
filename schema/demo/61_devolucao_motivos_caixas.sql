-- Goods returns demo: return sectors and reasons (one weight loss, one
-- inactive); the reason sequence starts past the rows here.
INSERT INTO kepra_ven.setor_ocorrencia_devolucao (id_setor_ocorrencia_devolucao, descricao) VALUES
  (1, 'Expedição'), (2, 'Comercial'), (3, 'Transporte') ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao) VALUES
  (4, 'Cliente desistiu') ON CONFLICT DO NOTHING;
UPDATE kepra_ven.motivo_devolucao_venda m
   SET quebra_peso = v.quebra, confirmar_motivo = v.confirmar, id_setor_ocorrencia_devolucao = v.setor, ativo = v.ativo
  FROM (VALUES (1, 0, 1, 1, 1), (2, 0, 0, 2, 1), (3, 1, 1, 3, 1), (4, 0, 1, 2, 0))
       AS v(codigo, quebra, confirmar, setor, ativo)
 WHERE m.codigo_motivo_devolucao_venda = v.codigo;
SELECT setval('kepra_ven.sq_motivo_devolucao_venda',
              GREATEST((SELECT max(codigo_motivo_devolucao_venda)::bigint FROM kepra_ven.motivo_devolucao_venda),
                       (SELECT last_value FROM kepra_ven.sq_motivo_devolucao_venda)));

-- Shipped boxes: the returned order 6001's items carry boxes; 6101 is a
-- local order with a box of its own and 6201 a master order to move them to. Product 104 is made
-- of 101 (a composition), and the sales category makes reception
-- consistency rows for the boxes it ships.
INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao, romaneio_composicao) VALUES
  (101, 101, 'Picanha', 0), (102, 102, 'Alcatra', 0), (103, 103, 'Costela', 0), (104, 104, 'Kit churrasco', 0)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.composicao VALUES (104, 101) ON CONFLICT DO NOTHING;
INSERT INTO master_kepra_ven.produto SELECT * FROM kepra_ven.produto p
 WHERE p.sequencial_produto BETWEEN 101 AND 104
   AND NOT EXISTS (SELECT 1 FROM master_kepra_ven.produto m WHERE m.sequencial_produto = p.sequencial_produto);
UPDATE kepra_ven.categoria_pedido SET gera_consistencia_entrada = 1 WHERE sequencial_categoria_pedido = 6001;

INSERT INTO kepra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
    sequencial_categoria_pedido, situacao, data_emissao)
  SELECT 6101, 6101, 1, 3001, 6001, 'A', DATE '2026-12-10'
   WHERE EXISTS (SELECT 1 FROM kepra_fin.cliente WHERE codigo_cliente = 3001)
  ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
  SELECT i.chave, 6101, i.produto, 0
    FROM (VALUES (61011, 101), (61012, 104)) AS i (chave, produto)
   WHERE EXISTS (SELECT 1 FROM kepra_ven.pedido WHERE sequencial_pedido = 6101)
  ON CONFLICT DO NOTHING;

INSERT INTO master_kepra_fin.cliente (codigo_cliente, razao_social)
  SELECT codigo_cliente, razao_social FROM kepra_fin.cliente c
   WHERE c.codigo_cliente = 3001
     AND NOT EXISTS (SELECT 1 FROM master_kepra_fin.cliente m WHERE m.codigo_cliente = 3001);
INSERT INTO master_kepra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,
    data_emissao)
  SELECT 6201, 6201, 1, 3001, 'A', DATE '2026-12-11'
   WHERE NOT EXISTS (SELECT 1 FROM master_kepra_ven.pedido WHERE sequencial_pedido = 6201);
INSERT INTO master_kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
  SELECT i.chave, 6201, i.produto, 0
    FROM (VALUES (62011, 102), (62012, 103), (62013, 101)) AS i (chave, produto)
   WHERE NOT EXISTS (SELECT 1 FROM master_kepra_ven.item_pedido m WHERE m.sequencial_item_pedido = i.chave);

INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, sequencial_produto,
    peso, quantidade, data_producao, liberado)
  SELECT b.chave, b.item, b.caixa, b.produto, b.peso, 1, DATE '2026-11-28', 1
    FROM (VALUES (610001, 60011, 9001, 101, 12.5), (610002, 60011, 9002, 101, 13.1),
                 (610003, 60012, 9003, 102, 9.8), (610004, 60013, 9004, 103, 20.4),
                 (610005, 61011, 9005, 101, 11.7))
         AS b (chave, item, caixa, produto, peso)
   WHERE EXISTS (SELECT 1 FROM kepra_ven.item_pedido WHERE sequencial_item_pedido = b.item)
  ON CONFLICT DO NOTHING;
INSERT INTO master_kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
    sequencial_produto, peso, quantidade, data_producao, liberado)
  SELECT 620001, 62012, 9101, 103, 18.0, 1, DATE '2026-11-29', 1
   WHERE NOT EXISTS (SELECT 1 FROM master_kepra_ven.item_pedido_lote WHERE id_item_pedido_lote = 620001);
INSERT INTO kepra_ven.consistencia_item_recepcao (numero_caixa, sequencial_pedido, ocorrencia)
  SELECT c.caixa, 6001, 'Caixa aguardando recepção'
    FROM (VALUES (9001), (9002)) AS c (caixa)
   WHERE EXISTS (SELECT 1 FROM kepra_ven.pedido WHERE sequencial_pedido = 6001)
     AND NOT EXISTS (SELECT 1 FROM kepra_ven.consistencia_item_recepcao r
                      WHERE r.numero_caixa = c.caixa AND r.sequencial_pedido = 6001);
SELECT setval('kepra_ven.sq_item_pedido_lote',
              GREATEST((SELECT coalesce(max(id_item_pedido_lote), 1)::bigint FROM kepra_ven.item_pedido_lote),
                       (SELECT last_value FROM kepra_ven.sq_item_pedido_lote)));
