-- Goods returns: the re-invoicing order of a return. The order and item
-- columns the order entry writes (the order and item tables belong to the
-- boleto-from-invoice file, 09, and the return file, 26_devolucao), the sales
-- registers its checks read (price tables, payment conditions, species,
-- regions, sections, categories by agent and client, blocking history), the
-- order occurrences, the link of a return to its re-invoicing order, the
-- shipped boxes of an order, and stand-ins of the price package.
--
-- KEPRA_VEN.PKG_TABELA_PRECO is stored code of the sales system: the stand-in
-- PPL_TABELA_PRECO gives the table's row of the product (its minimum, base,
-- released and promotional prices) and valor_unitario_tabela its table price.

ALTER TABLE kepra_ven.pedido
  ADD COLUMN IF NOT EXISTS data_chegada                  date,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco       numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric(10),
  ADD COLUMN IF NOT EXISTS desconto_promocional          numeric(7, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_concedido            numeric(7, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_duplicata            numeric(7, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_especial             numeric(7, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS comissao                      numeric(7, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS pedido_cliente                varchar(20),
  ADD COLUMN IF NOT EXISTS observacao                    varchar(2000),
  ADD COLUMN IF NOT EXISTS observacao_nota               varchar(2000),
  ADD COLUMN IF NOT EXISTS usuario_digitacao             varchar(30),
  ADD COLUMN IF NOT EXISTS forma_pedido                  varchar(2),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca           numeric(10),
  ADD COLUMN IF NOT EXISTS mercado                       varchar(1) DEFAULT 'I',
  ADD COLUMN IF NOT EXISTS ordem_carregamento            numeric(5) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda       numeric(10),
  ADD COLUMN IF NOT EXISTS data_cancelamento             date,
  ADD COLUMN IF NOT EXISTS data_entrega                  date,
  ADD COLUMN IF NOT EXISTS id_secao_comercial            numeric(10),
  ADD COLUMN IF NOT EXISTS id_equipe_venda               numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio           numeric(15),
  ADD COLUMN IF NOT EXISTS sequencial_cota               numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_redespacho         numeric(10),
  ADD COLUMN IF NOT EXISTS preferencia_faturamento       varchar(1),
  ADD COLUMN IF NOT EXISTS valor_frete                   numeric(15, 2),
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao      numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_natureza_remessa       numeric(10),
  ADD COLUMN IF NOT EXISTS percentual_faturamento        numeric(7, 4),
  ADD COLUMN IF NOT EXISTS percentual_recebimento        numeric(7, 4);

CREATE TABLE IF NOT EXISTS kepra_ven.produto (
  sequencial_produto            numeric(10) PRIMARY KEY,
  codigo_produto                varchar(20) NOT NULL,
  descricao                     varchar(100),
  peso_bruto                    numeric(15, 4) DEFAULT 0,
  peso_liquido                  numeric(15, 4) DEFAULT 0,
  permite_carregar_producao_dia numeric(1) DEFAULT 0
);

ALTER TABLE kepra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela         numeric(15, 4),
  ADD COLUMN IF NOT EXISTS desconto                      numeric(15, 2) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_validade                 date,
  ADD COLUMN IF NOT EXISTS preco_custo                   numeric(15, 4),
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida           varchar(1) DEFAULT 'P',
  ADD COLUMN IF NOT EXISTS quantidade_faturamento        numeric(15, 3),
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento    varchar(3),
  ADD COLUMN IF NOT EXISTS valor_unitario_faturamento    numeric(15, 4),
  ADD COLUMN IF NOT EXISTS peso_minimo_negociado         numeric(15, 3),
  ADD COLUMN IF NOT EXISTS valor_unitario_minimo         numeric(15, 4),
  ADD COLUMN IF NOT EXISTS modo_embarque                 varchar(1),
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1),
  ADD COLUMN IF NOT EXISTS expedido                      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_caixas             numeric(10) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_expedido           numeric(15, 3) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS quantidade_peso               numeric(15, 3),
  ADD COLUMN IF NOT EXISTS quantidade_faturar            numeric(15, 3);
CREATE INDEX IF NOT EXISTS item_pedido_pedido ON kepra_ven.item_pedido (sequencial_pedido);
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_item_pedido START 2000000;
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_pedido START 2000000;

ALTER TABLE kepra_ven.parametros
  ADD COLUMN IF NOT EXISTS sq_pedido                     varchar(60),
  ADD COLUMN IF NOT EXISTS filtro_categoria_pedido       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS filtro_digitacao_pedido       varchar(1),
  ADD COLUMN IF NOT EXISTS tabela_preco_descentralizada  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS habilita_criterio_faturamento numeric(1) DEFAULT 0;

ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS controla_numeracao_pedido   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS limite_itens_pedido         numeric(5) DEFAULT 999,
  ADD COLUMN IF NOT EXISTS utiliza_tabela_preco        numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS condicao_pagamento_vista    numeric(10),
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela_preco varchar(1);

-- The client's sales data.
CREATE TABLE IF NOT EXISTS kepra_fin.regiao_venda (
  sequencial_regiao_venda numeric(10) PRIMARY KEY,
  nome                    varchar(60)
);
CREATE TABLE IF NOT EXISTS kepra_fin.situacao_cliente (
  sequencial_situacao_cliente numeric(10) PRIMARY KEY,
  descricao                   varchar(60)
);
ALTER TABLE kepra_fin.cliente
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda     numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_situacao_cliente numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco     numeric(10),
  ADD COLUMN IF NOT EXISTS permitir_desconto_especial  numeric(1) DEFAULT 0;
ALTER TABLE kepra_fin.representante
  ADD COLUMN IF NOT EXISTS venda_padrao         varchar(2),
  ADD COLUMN IF NOT EXISTS id_tipo_comissao     numeric(10),
  ADD COLUMN IF NOT EXISTS desconto_promocional numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_concedido   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS desconto_especial    numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS kepra_fin.historico_bloqueio_cliente (
  codigo_cliente numeric(10) NOT NULL,
  data           timestamp(0) NOT NULL,
  tipo           varchar(1) NOT NULL
);
CREATE INDEX IF NOT EXISTS historico_bloqueio_cliente_cliente ON kepra_fin.historico_bloqueio_cliente (codigo_cliente);
CREATE TABLE IF NOT EXISTS kepra_fin.regiao_representante (
  codigo_representante    numeric(10) NOT NULL,
  sequencial_regiao_venda numeric(10) NOT NULL,
  PRIMARY KEY (codigo_representante, sequencial_regiao_venda)
);
CREATE TABLE IF NOT EXISTS kepra_fin.regiao_usuario (
  usuario                 varchar(60) NOT NULL,
  sequencial_regiao_venda numeric(10) NOT NULL,
  PRIMARY KEY (usuario, sequencial_regiao_venda)
);
CREATE TABLE IF NOT EXISTS kepra_fin.tipo_comissao (
  id_tipo_comissao numeric(10) PRIMARY KEY,
  composicao       varchar(1)
);

-- Price tables and their products.
CREATE TABLE IF NOT EXISTS kepra_ven.tabela_preco (
  sequencial_tabela_preco numeric(10) PRIMARY KEY,
  numero_tabela           numeric(10) NOT NULL,
  descricao               varchar(60),
  codigo_empresa          numeric(5),
  tipo_preco              varchar(2),
  tabela_preco_base       numeric(10) DEFAULT 0,
  cancelado               numeric(1) DEFAULT 0
);
CREATE TABLE IF NOT EXISTS kepra_ven.item_preco (
  sequencial_tabela_preco numeric(10) NOT NULL,
  sequencial_produto      numeric(10) NOT NULL,
  preco_minimo            numeric(15, 4),
  preco_liberado          numeric(15, 4) DEFAULT 0,
  preco_promocao          numeric(15, 4) DEFAULT 0,
  peso_minimo_negociado   numeric(15, 3),
  PRIMARY KEY (sequencial_tabela_preco, sequencial_produto)
);
CREATE TABLE IF NOT EXISTS kepra_ven.tabela_preco_representante (
  sequencial_tabela_preco numeric(10) NOT NULL,
  codigo_representante    numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_tabela_preco, codigo_representante)
);

-- Payment conditions by client situation; collection species by client and agent.
CREATE TABLE IF NOT EXISTS kepra_ven.condicao_pagamento (
  sequencial_condicao_pagamento numeric(10) PRIMARY KEY,
  codigo_condicao_pagamento     numeric(10) NOT NULL,
  descricao                     varchar(60)
);
CREATE TABLE IF NOT EXISTS kepra_fin.condicao_situacao (
  sequencial_condicao_pagamento numeric(10) NOT NULL,
  sequencial_situacao_cliente   numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_condicao_pagamento, sequencial_situacao_cliente)
);
CREATE TABLE IF NOT EXISTS kepra_fin.especie_cobranca_repres (
  id_especie_cobranca  numeric(10) NOT NULL,
  codigo_representante numeric(10) NOT NULL,
  pedido_minimo        numeric(15, 2) DEFAULT 0,
  PRIMARY KEY (id_especie_cobranca, codigo_representante)
);
CREATE TABLE IF NOT EXISTS kepra_fin.especie_cobranca_cliente (
  id_especie_cobranca numeric(10) NOT NULL,
  codigo_cliente      numeric(10) NOT NULL,
  padrao              numeric(1) DEFAULT 0,
  PRIMARY KEY (id_especie_cobranca, codigo_cliente)
);

-- Commercial sections, sales teams, categories by company, agent and client.
CREATE TABLE IF NOT EXISTS kepra_ven.secao_comercial (
  id_secao_comercial numeric(10) PRIMARY KEY,
  descricao          varchar(60)
);
CREATE TABLE IF NOT EXISTS kepra_ven.secao_comercial_cliente (
  id_secao_comercial      numeric(10) NOT NULL,
  codigo_cliente          numeric(10) NOT NULL,
  sequencial_tabela_preco numeric(10),
  PRIMARY KEY (id_secao_comercial, codigo_cliente)
);
CREATE TABLE IF NOT EXISTS kepra_ven.equipe_venda (
  id_equipe_venda     numeric(10) PRIMARY KEY,
  codigo_equipe_venda numeric(10) NOT NULL,
  descricao           varchar(60)
);
CREATE TABLE IF NOT EXISTS kepra_ven.equipe_venda_membro (
  id_equipe_venda      numeric(10) NOT NULL,
  codigo_representante numeric(10) NOT NULL,
  PRIMARY KEY (id_equipe_venda, codigo_representante)
);
CREATE TABLE IF NOT EXISTS kepra_ven.equipe_venda_usuario (
  id_equipe_venda numeric(10) NOT NULL,
  username        varchar(60) NOT NULL,
  PRIMARY KEY (id_equipe_venda, username)
);
ALTER TABLE kepra_ven.categoria_pedido ADD COLUMN IF NOT EXISTS permissao_empresa numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS categoria_default numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS kepra_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_empresa              numeric(5) NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_empresa)
);
CREATE TABLE IF NOT EXISTS kepra_ven.categoria_pedido_representante (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_representante        numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_representante)
);
CREATE TABLE IF NOT EXISTS kepra_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_cliente              numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_cliente)
);
CREATE TABLE IF NOT EXISTS kepra_ven.composicao (
  sequencial_produto       numeric(10) NOT NULL,
  sequencial_produto_filho numeric(10) NOT NULL,
  quantidade               numeric(15, 3),
  PRIMARY KEY (sequencial_produto, sequencial_produto_filho)
);

-- Order occurrences, the re-invoicing link, the load list's columns.
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_ocorrencia_pedido START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.ocorrencia_pedido (
  id_ocorrencia_pedido   numeric(15) PRIMARY KEY,
  sequencial_pedido      numeric(15) NOT NULL,
  codigo_empresa         numeric(5),
  data_ult_alteracao     timestamp(0),
  status_pedido          numeric(2),
  usuario_ult_alt_pedido varchar(30),
  status_faturamento     numeric(2),
  data_pedido            timestamp(0)
);
CREATE INDEX IF NOT EXISTS ocorrencia_pedido_pedido ON kepra_ven.ocorrencia_pedido (sequencial_pedido);
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_devolucao_pedido_refaturado START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.devolucao_pedido_refaturado (
  id_devolucao_pedido_refaturado numeric(15) PRIMARY KEY,
  id_devolucao_pedido            numeric(15) NOT NULL,
  sequencial_pedido              numeric(15) NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_romaneio START 900000;
ALTER TABLE kepra_ven.romaneio
  ADD COLUMN IF NOT EXISTS codigo_empresa            numeric(5),
  ADD COLUMN IF NOT EXISTS data                      timestamp(0),
  ADD COLUMN IF NOT EXISTS data_saida                date,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda   numeric(10),
  ADD COLUMN IF NOT EXISTS usuario_visto             varchar(30),
  ADD COLUMN IF NOT EXISTS observacoes               varchar(2000),
  ADD COLUMN IF NOT EXISTS placa_veiculo             varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre              varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric(10),
  ADD COLUMN IF NOT EXISTS liberado                  numeric(1);

-- The shipped boxes of an order's items, one row per box.
CREATE SEQUENCE IF NOT EXISTS kepra_ven.sq_item_pedido_lote START 1;
CREATE TABLE IF NOT EXISTS kepra_ven.item_pedido_lote (
  id_item_pedido_lote       numeric(15) PRIMARY KEY,
  sequencial_item_pedido    numeric(15) NOT NULL,
  id_lote                   numeric(15),
  peso                      numeric(15, 3),
  numero_caixa              numeric(15) NOT NULL,
  data_producao             date,
  sequencial_produto        numeric(10),
  quantidade                numeric(15, 3),
  data_movimentacao         timestamp(0),
  peso_embalagem            numeric(15, 3),
  distribuido               numeric(1),
  id_lote_validade          numeric(15),
  id_item_prateleira        numeric(15),
  codigo_almoxarifado       numeric(10),
  sequencial_conta_corrente numeric(15),
  data_devolucao            date,
  id_item_recepcao_produto  numeric(15),
  id_item_saida_produto     numeric(15),
  conta_corrente_cancelada  numeric(15),
  liberado                  numeric(1),
  usuario_criacao           varchar(30),
  -- Counts the stand-in's reception-consistency recalculations of the box.
  consistencia_recalculada  numeric(10) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item ON kepra_ven.item_pedido_lote (sequencial_item_pedido);

-- KEPRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO: the product's row of the table,
-- with the base table's row when the table derives from one.
CREATE OR REPLACE FUNCTION kepra_ven.pkg_tabela_preco__ppl_tabela_preco(
  p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,
  p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric, p_sequencial_regiao_venda numeric,
  p_codigo_representante numeric, p_seq_especie_cobranca numeric, p_id_secao_comercial numeric, p_peso numeric)
RETURNS TABLE (preco_minimo numeric, tabela_preco_base numeric, sequencial_produto_base numeric,
               numero_tabela_base numeric, preco_base numeric, preco_liberado numeric, preco_promocao numeric,
               peso_minimo_negociado numeric)
LANGUAGE sql STABLE AS $$
  SELECT i.preco_minimo, coalesce(t.tabela_preco_base, 0), b.sequencial_produto, tb.numero_tabela, b.preco_minimo,
         i.preco_liberado, i.preco_promocao, i.peso_minimo_negociado
    FROM kepra_ven.item_preco i
    JOIN kepra_ven.tabela_preco t ON t.sequencial_tabela_preco = i.sequencial_tabela_preco
    LEFT JOIN kepra_ven.tabela_preco tb ON tb.sequencial_tabela_preco = t.tabela_preco_base
    LEFT JOIN kepra_ven.item_preco b ON b.sequencial_tabela_preco = t.tabela_preco_base
                                    AND b.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_tabela_preco = p_seq_tabela_preco AND i.sequencial_produto = p_seq_produto
$$;

-- KEPRA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela: the product's table price.
CREATE OR REPLACE FUNCTION kepra_ven.pkg_tabela_preco__valor_unitario_tabela(
  p_seq_tabela_preco numeric, p_seq_produto numeric, p_sequencial_linha numeric, p_seq_condicao_pagamento numeric,
  p_codigo_cliente numeric, p_sequencial_regiao_venda numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT preco_minimo FROM kepra_ven.item_preco
   WHERE sequencial_tabela_preco = p_seq_tabela_preco AND sequencial_produto = p_seq_produto
$$;

GRANT SELECT ON kepra_ven.produto, kepra_fin.regiao_venda, kepra_fin.situacao_cliente,
  kepra_fin.historico_bloqueio_cliente, kepra_fin.tipo_comissao, kepra_fin.regiao_representante,
  kepra_fin.regiao_usuario, kepra_ven.equipe_venda_membro, kepra_ven.tabela_preco, kepra_ven.item_preco,
  kepra_ven.tabela_preco_representante, kepra_ven.condicao_pagamento, kepra_fin.condicao_situacao,
  kepra_fin.especie_cobranca_repres, kepra_fin.especie_cobranca_cliente, kepra_ven.secao_comercial,
  kepra_ven.secao_comercial_cliente, kepra_ven.equipe_venda, kepra_ven.equipe_venda_usuario,
  kepra_ven.categoria_pedido_empresa, kepra_ven.categoria_pedido_representante, kepra_ven.categoria_pedido_cliente,
  kepra_ven.composicao, kepra_ven.parametros TO kepra_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_ven.ocorrencia_pedido, kepra_ven.devolucao_pedido_refaturado,
  kepra_ven.romaneio, kepra_ven.item_pedido_lote TO kepra_user;
GRANT USAGE ON SEQUENCE kepra_ven.sq_item_pedido, kepra_ven.sq_pedido, kepra_ven.sq_ocorrencia_pedido,
  kepra_ven.sq_devolucao_pedido_refaturado, kepra_ven.sq_romaneio, kepra_ven.sq_item_pedido_lote TO kepra_user;
GRANT EXECUTE ON FUNCTION kepra_ven.pkg_tabela_preco__ppl_tabela_preco, kepra_ven.pkg_tabela_preco__valor_unitario_tabela
  TO kepra_user;

ALTER TABLE kepra_rh.funcionario
  ADD COLUMN IF NOT EXISTS visualizar_pedidos numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS alterar_pedidos    numeric(1) DEFAULT 0;

-- The client's credit as the order entry shows it.
ALTER TABLE kepra_fin.cliente
  ADD COLUMN IF NOT EXISTS limite_credito numeric(15, 2),
  ADD COLUMN IF NOT EXISTS limite_pedido  numeric(15, 2);

-- KEPRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES: the value of the client's other
-- orders of the company that are neither invoiced nor cancelled.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_cliente__pedidos_pendentes(p_cliente numeric, p_empresa numeric, p_pedido numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * pr.peso_liquido * i.valor_unitario
                           ELSE i.quantidade * i.valor_unitario END), 0)
    FROM kepra_ven.pedido p
    JOIN kepra_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
    JOIN kepra_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE p.codigo_cliente = p_cliente AND p.codigo_empresa = p_empresa AND p.sequencial_pedido <> p_pedido
     AND coalesce(p.situacao, 'A') NOT IN ('C', 'F')
     AND NOT EXISTS (SELECT 1 FROM kepra_mat.nota_saida n WHERE n.sequencial_pedido = p.sequencial_pedido)
$$;
GRANT EXECUTE ON FUNCTION kepra_fin.pkg_cliente__pedidos_pendentes TO kepra_user;

-- The agent type of a representative ("S" and "G" may type orders for other agents).
ALTER TABLE kepra_fin.representante ADD COLUMN IF NOT EXISTS tipo_agente varchar(1);

-- KEPRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(client, date): what the client still
-- owes in post-dated cheques received by that date (value plus additions less
-- discounts and what was cleared, never below 0). A cheque reaches its client
-- through the receipts that link it to the client's receivable titles.
CREATE OR REPLACE FUNCTION kepra_fin.pkg_cheque_pre__valor_aberto(p_cliente numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(greatest(coalesce(c.valor, 0) + coalesce(c.acrescimo, 0) - coalesce(c.desconto, 0)
                               - coalesce(c.valor_baixado, 0), 0)), 0)
    FROM kepra_fin.cheque_pre c
   WHERE coalesce(c.data, p_data) <= p_data
     AND EXISTS (SELECT 1 FROM kepra_fin.link_recebimento_cheque l
                   JOIN kepra_fin.recebimento_titulo_cheque r ON r.id_recebimento_titulo_cheque = l.id_recebimento_titulo_cheque
                   JOIN kepra_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
                  WHERE l.sequencial_cheque_pre = c.sequencial_cheque_pre AND t.codigo_cliente = p_cliente)
$$;
GRANT EXECUTE ON FUNCTION kepra_fin.pkg_cheque_pre__valor_aberto TO kepra_user;
