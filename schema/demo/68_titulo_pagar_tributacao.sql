-- Demo data of a payable title generated from the taxes of an entry invoice:
-- the ICMS of the invoice, 320,00 to the demo supplier, three days overdue
-- (so the list's first search leaves it out), with one modality row of
-- 200,00 (credit to the supplier's account). Opened from
-- the list, the detail keeps its header and tabs locked: only the modality
-- rows can be modified or deleted, the memos written and occurrences added
-- or deleted. It loads after the payable-title and cost-line files (company
-- 1, supplier 5001, species "TIT", bank 1, occurrence type 5102 are theirs)
-- and can load again: it removes its own rows first (titles 6801 to 6899;
-- the modality row takes its key from the window's sequence).
DELETE FROM kepra_fin.historico_ocorrencia WHERE sequencial_titulo_pagar BETWEEN 6801 AND 6899;
DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 6801 AND 6899;
DELETE FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 6801 AND 6899;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 6801 AND 6899;

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao, sequencial_tributacao_entrada, observacao)
SELECT 6801, 1, 1, 5001, 'ICMS-6801', 320.00, current_date - 33, current_date - 3, current_date - 3, 'D',
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'TIT'),
       1, upper(session_user), 'N', 6801, 'ICMS da nota de entrada';

INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
    modalidade_pagamento, descricao_modalidade, finalidade_doc, codigo_banco_modalidade, codigo_banco_fornecedor,
    valor, codigo_indice)
  VALUES (6801, nextval('kepra_fin.sq_titulo_pagar_modalidade'), '01', 'Crédito em Conta Corrente', '20', 1, 1, 200.00, 1);
