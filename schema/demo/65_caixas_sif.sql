-- Box window demo: the SIF of the demo's shipped boxes. Box 9001's lot
-- carries its own code; 9002's lot points to a planning item whose SIF
-- stands over the lot's; 9003 has two lots (the greatest shows).
INSERT INTO kepra_pcp.item_tabela_pcp (id_item_tabela_pcp, sif) VALUES (6501, 4410) ON CONFLICT DO NOTHING;
INSERT INTO kepra_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_sif, id_item_tabela_pcp) VALUES
  (6501, 9001, 1234, NULL), (6502, 9002, 1234, 6501), (6503, 9003, 1100, NULL), (6504, 9003, 1210, NULL)
  ON CONFLICT DO NOTHING;
