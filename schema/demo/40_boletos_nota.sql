-- Demo data of the pre-printed invoice boletos and duplicatas (keys from 4000):
-- invoice 4001 (nota 123) with three titles, 4001 to 4003, the first with the
-- observations 101, 102 and 103; a cooperative code; invoice 4002 of a
-- romaneio whose order has a marchant representative, its title 4004 hanging
-- on that order; an agreement instruction and a contractual discount on title
-- 4001; title 4002 sold at the point of sale to a rural property.
-- The titles carry a company, an empenho and a title species of their own,
-- so that the receivables' demo lists and clean-up never meet them; the
-- orders the titles hang on are containers too, as the title relationship
-- requires.
-- Loading it again replaces it.
DELETE FROM kepra_fin.venda_pdv WHERE id_venda_pdv BETWEEN 4000 AND 4999;
DELETE FROM kepra_coop.propriedade_rural WHERE id_propriedade_rural BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.instrucao_titulo WHERE id_instrucao_titulo BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.instrucao_cobranca WHERE id_instrucao_cobranca BETWEEN 4000 AND 4999;
DELETE FROM kepra_ven.pedido_romaneio WHERE sequencial_romaneio BETWEEN 4000 AND 4999;
DELETE FROM kepra_ven.item_pedido WHERE sequencial_item_pedido BETWEEN 4000 AND 4999;
DELETE FROM kepra_ven.pedido WHERE sequencial_pedido BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.titulo_receber_observacao WHERE id_titulo_receber_observacao BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 4000 AND 4999;
DELETE FROM kepra_mat.nota_saida WHERE sequencial_nota_saida BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.representante WHERE codigo_representante BETWEEN 4000 AND 4999;
DELETE FROM kepra_ven.container WHERE sequencial_pedido BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo BETWEEN 4000 AND 4999;
DELETE FROM kepra_ger.empenho WHERE codigo_empenho BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.cliente WHERE codigo_cliente BETWEEN 4000 AND 4999;
DELETE FROM kepra_fis.empresa WHERE codigo_empresa BETWEEN 4000 AND 4999;
DELETE FROM kepra_fin.cep WHERE cep IN ('89010-000', '89107-000')
  AND NOT EXISTS (SELECT 1 FROM kepra_fin.cliente c WHERE c.cep = kepra_fin.cep.cep);

UPDATE kepra.config_kepra SET codigo_cooperativa = 5;

INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cnpj) VALUES
  (4001, 'Frigorífico Demonstração Ltda - Faturamento', '12.345.678/0002-76');
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao) VALUES (4001, 'Venda faturada');
INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
VALUES (4001, 'DPL', 'Duplicata de nota');
INSERT INTO kepra_fin.cep (cep) VALUES ('89010-000'), ('89107-000') ON CONFLICT (cep) DO NOTHING;

INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, inscricao_estadual, endereco, numero,
  bairro, cidade, uf, cep, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca, cep_cobranca)
VALUES
  (4001, 'AÇOUGUE SÃO JOÃO LTDA', 'J', '12.345.678/0001-95', '250.123.456', 'RUA XV', '100', 'CENTRO', ' BLUMENAU ', 'SC',
   '89010-000', 'RUA DAS PALMEIRAS', '20', 'VELHA', 'BLUMENAU', 'SC', '89036-000'),
  (4002, 'JOSÉ DA SILVA', 'F', '123.456.789-09', 'ISENTO', 'ESTRADA GERAL', 'S/N', NULL, 'POMERODE', 'SC', '89107-000',
   NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao)
VALUES (4001, 'B', 'DUPLICATA MERCANTIL');
INSERT INTO kepra_fin.representante (codigo_representante, razao_social, marchant)
VALUES (4001, 'JOAO VENDEDOR', 0), (4002, 'MARCHANT DO OESTE', 1);

INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, data_saida, sequencial_romaneio)
VALUES (4001, 123, DATE '2025-03-10', 4001), (4002, 124, DATE '2025-03-11', 4002);

INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
  sequencial_especie_titulo, numero_titulo, codigo_cliente, codigo_representante, id_especie_cobranca, data_emissao,
  data_vencimento, data_vencimento_original, valor, desconto, data_desconto, abatimento, situacao, situacao_duplicata)
VALUES
  (4001, 4001, 4001, 4001, 4001, '123/1', 4001, 4001, 4001, DATE '2025-03-10', DATE '2025-04-10', DATE '2025-04-10', 1234.56, 0, NULL, 12.5, 'A', 'G'),
  (4002, 4001, 4001, 4001, 4001, '123/2', 4002, 4001, 4001, DATE '2025-03-10', DATE '2025-03-10', DATE '2025-03-10', 123.45, 10, DATE '2025-03-05', 0, 'A', 'G'),
  (4003, 4001, 4001, 4001, 4001, '123/3', 4001, NULL, 4001, DATE '2025-03-10', DATE '2025-06-10', DATE '2025-06-10', 99.9, 0, NULL, 0, 'A', 'G'),
  (4004, 4001, 4001, 4001, 4001, '124/1', 4001, 4002, 4001, DATE '2025-03-11', DATE '2025-04-11', DATE '2025-04-11', 500, 0, NULL, 0, 'A', 'G');

INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_representante) VALUES (4001, 4002), (4002, 4001);
INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (4001), (4002);

INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, id_venda_pdv,
  sequencial_pedido)
VALUES (4001, 4001, NULL, NULL), (4002, 4001, NULL, NULL), (4003, 4001, NULL, NULL), (4004, NULL, NULL, 4001),
       (4001, NULL, NULL, 4002), (4002, NULL, 4001, NULL);

INSERT INTO kepra_fin.titulo_receber_observacao (id_titulo_receber_observacao, sequencial_titulo_receber, observacao1,
  observacao2, observacao3, observacao4)
VALUES (4001, 4001, 'NF', '101', 'PARCELA 1', '411.52'), (4002, 4001, 'NF', '102', 'PARCELA 2', '411.52'),
       (4003, 4001, 'NF', '103', 'PARCELA 3', '411.52');

INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, desconto_contratual)
VALUES (4001, 4001, 0), (4002, 4002, 5);
INSERT INTO kepra_ven.pedido_romaneio (sequencial_romaneio, sequencial_pedido) VALUES (4002, 4001);

INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca, campo_modificacao) VALUES (4001, 'A');
INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, id_instrucao_cobranca)
VALUES (4001, 4001, 4001);

INSERT INTO kepra_coop.propriedade_rural (id_propriedade_rural, inscricao_produtor, endereco, cidade, cep, uf)
VALUES (4001, 'PR-4455', 'LINHA TIROL KM 3', 'POMERODE', '89107-500', 'SC');
INSERT INTO kepra_fin.venda_pdv (id_venda_pdv, id_propriedade_rural) VALUES (4001, 4001);
