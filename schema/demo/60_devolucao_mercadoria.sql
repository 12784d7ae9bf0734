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
