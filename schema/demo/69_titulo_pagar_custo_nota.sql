-- Demo data of an entry invoice's distribution reaching its payable title:
-- the invoice 6901 of 500,00 for goods (commitment 6901) shared 70 % to the
-- distribution centre and 30 % to the shop (cost objects 6901 and 6902), and
-- its title 6901 (overdue, so the list's first search leaves it out) still
-- without cost lines. Saving the title through its window gives it the
-- invoice's lines. The lines of entry-invoice titles come from the invoice
-- from five days ago on (an earlier setting is kept), so the older demo
-- titles keep theirs. It loads after the payable-title file (supplier 5001
-- and the species are its) and can load again: it removes its own rows first
-- (keys 6901 to 6999).
DELETE FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 6901 AND 6999;
DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 6901 AND 6999;
DELETE FROM kepra_mat.nota_entrada_custo WHERE id_nota_entrada_custo BETWEEN 6901 AND 6999;
DELETE FROM kepra_mat.nota_entrada WHERE sequencial_nota_entrada BETWEEN 6901 AND 6999;
DELETE FROM kepra_ger.objeto_custo WHERE codigo_objeto_custo BETWEEN 6901 AND 6999;
DELETE FROM kepra_ger.empenho WHERE codigo_empenho BETWEEN 6901 AND 6999;
DELETE FROM kepra_ger.grupo_empenho WHERE codigo_grupo_empenho BETWEEN 6901 AND 6999;

UPDATE kepra.config_kepra SET data_sistema_custo_ne = current_date - 5 WHERE data_sistema_custo_ne IS NULL;

INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (6901, 'Compras', 'D');
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (6901, 'Mercadorias', 6901);
INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (6901, 'Centro de distribuição', 1), (6902, 'Loja centro', 1);

INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, data_entrada, valor_total)
  VALUES (6901, 'M', current_date - 5, 500.00);
INSERT INTO kepra_mat.nota_entrada_custo (id_nota_entrada_custo, sequencial_nota_entrada, codigo_empenho,
    codigo_objeto_custo, percentual) VALUES (6901, 6901, 6901, 6901, 70), (6902, 6901, 6901, 6902, 30);

INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
    numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem, sequencial_especie_titulo,
    codigo_indice, usuario_criacao, situacao_aprovacao, sequencial_nota_entrada)
VALUES
  (6901, 1, 1, 5001, 'NE-69', 500.00, current_date - 5, current_date - 1, current_date - 1, 'M',
   (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'TIT'), 1,
   upper(session_user), 'N', 6901);
