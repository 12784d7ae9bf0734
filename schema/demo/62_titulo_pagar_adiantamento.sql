-- Demo data of an advance spent on payments: an advance of 1.000,00 to the
-- demo supplier (ADT-62) that paid two freight titles, 400,00 and 350,00,
-- so the advance's "Compensação" tab lists both payments (balance 250,00)
-- and each paid title shows its "Títulos de Adiantamento" tab. The titles
-- are settled or overdue, so the list's first search leaves them out. It
-- loads after the payable-title and cost-line files (company 1, supplier
-- 5001, commitment 5101, cost object 5101, write-off type 52 are theirs)
-- and can load again: it removes its own rows first (keys 6201 to 6299).
DELETE FROM kepra_fin.pagamento_tit_com_adiantamento WHERE id_pagamento_tit_com_adiantamento BETWEEN 6201 AND 6299;
DELETE FROM kepra_fin.pagamento_titulo WHERE id_pagamento_titulo BETWEEN 6201 AND 6299;
DELETE FROM kepra_fin.adiantamento_fornecedor WHERE id_adiantamento_fornecedor BETWEEN 6201 AND 6299;
DELETE FROM kepra_fin.custo_titulo_pagar WHERE id_custo_titulo_pagar BETWEEN 6201 AND 6299
   OR sequencial_titulo_pagar BETWEEN 6201 AND 6299;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 6201 AND 6299;

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, valor_pago, data_emissao, data_vencimento_original, data_vencimento, data_baixa, origem,
    sequencial_especie_titulo, codigo_indice, usuario_criacao, situacao_aprovacao)
VALUES
  (6201, 1, 1, 5001, 'ADT-62', 1000.00, NULL, current_date - 40, current_date - 10, current_date - 10, NULL, 'A',
   5101, 1, upper(session_user), 'N'),
  (6202, 1, 1, 5001, 'FRETE-62A', 400.00, 400.00, current_date - 20, current_date - 8, current_date - 8,
   current_date - 8, 'D', 5101, 1, upper(session_user), 'N'),
  (6203, 1, 1, 5001, 'FRETE-62B', 350.00, 350.00, current_date - 18, current_date - 6, current_date - 6,
   current_date - 6, 'D', 5101, 1, upper(session_user), 'N');

-- Each title's cost lines add up to its value (the species requires it).
INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
    codigo_objeto_custo, valor) VALUES
  (6201, 6201, 5101, 5101, 1000.00), (6202, 6202, 5101, 5101, 400.00), (6203, 6203, 5101, 5102, 350.00);

INSERT INTO kepra_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, valor_adiantamento, data_criacao,
    sequencial_titulo_pagar) VALUES (6201, 1000.00, current_date - 40, 6201);

-- The two freight titles settled with the advance.
INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
    valor_bruto, valor_liquido, codigo_indice, codigo_tipo_baixa, documento, usuario, data_criacao, estorno)
VALUES
  (6201, 6202, current_date - 8, 400.00, 400.00, 400.00, 1, 52, 'ADT-62', upper(session_user), current_date - 8, 0),
  (6202, 6203, current_date - 6, 350.00, 350.00, 350.00, 1, 52, 'ADT-62', upper(session_user), current_date - 6, 0);
INSERT INTO kepra_fin.pagamento_tit_com_adiantamento (id_pagamento_tit_com_adiantamento, sequencial_titulo_pagar,
    sequencial_titulo_adiantamento, valor_pago) VALUES
  (6201, 6202, 6201, 400.00), (6202, 6203, 6201, 350.00);
