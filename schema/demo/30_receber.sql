-- Demo data of accounts receivable: the company and its branch, agencies of
-- the remittance's banks with accounts (Bradesco's answers for Banco do
-- Brasil as correspondent, its titles pointing to Banco do Brasil's account),
-- the agencies of the remittance's own accounts, active and inactive clients,
-- accounting accounts with 0, 1 and 3 cost objects, the demo user's employee
-- row, and open, overdue and settled titles dated from today. The banks are
-- the remittance's (10_remessa.sql), so that the demo has no other bank; the
-- rows this file adds are removed by 09_receber_limpeza.sql, which loads
-- before the remittance's file replaces its banks. Like every demo file it
-- is loaded only into a demo database.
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
INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Demonstração Ltda') ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cidade, uf) VALUES
  (2, 'Frigorífico Demonstração Ltda - Filial Xanxerê', 'Xanxerê', 'SC') ON CONFLICT (codigo_empresa) DO NOTHING;
INSERT INTO kepra_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 2);

INSERT INTO kepra_fin.indice (codigo_indice, descricao, mascara, cifra) VALUES
  (1, 'Real', ',0.00', 'R$'), (2, 'Dólar comercial', ',0.0000', 'US$')
  ON CONFLICT (codigo_indice) DO NOTHING;
INSERT INTO kepra_fin.cotacao_indice (codigo_indice, data, valor) VALUES
  (2, current_date - 60, 5.4321), (2, current_date - 1, 5.6789);
UPDATE kepra.config_kepra SET moeda_nacional = 1, moeda_estrangeira1 = 2, plano_contas_unificado = 1;
UPDATE kepra_fis.empresa SET codigo_indice = 1 WHERE codigo_empresa IN (1, 2);
INSERT INTO kepra_fin.parametros (codigo_empresa, obrigatorio_objeto_custo) VALUES (1, 0), (2, 0);
INSERT INTO kepra_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5);

-- Agencies and accounts. Account 3002 (Bradesco) answers for Banco do Brasil:
-- its titles carry Banco do Brasil's account 3001 as the correspondent's.
INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome) VALUES
  (3001, 1, '0412', '3', 'Chapecó Centro'),
  (3002, 237, '3069', NULL, 'Bradesco Oeste'),
  (3003, 1, '3210', '7', 'Chapecó'),
  (3004, 341, '0457', '1', 'Chapecó');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
    codigo_agencia, digito_agencia, numero_conta, digito_conta, nome, ativa) VALUES
  (3001, 1, 1, 3001, '0412', '3', '00012345', '6', 'BB Cobrança', 'S'),
  (3002, 1, 237, 3002, '3069', NULL, '778899', '0', 'Bradesco Correspondente', 'S'),
  (3003, 1, 1, 3001, '0412', '3', '00099999', '1', 'BB Encerrada', 'N'),
  (3004, 2, 237, 3002, '3069', NULL, '112233', '4', 'Bradesco Filial', 'S');
UPDATE kepra_fin.banco SET banco_correspondente = 1 WHERE codigo_banco = 237;
UPDATE kepra_fin.conta_corrente SET seq_conta_correspondente = 3001 WHERE sequencial_conta_corrente = 3002;
UPDATE kepra_fin.conta_corrente SET sequencial_agencia = 3003 WHERE sequencial_conta_corrente = 10 AND codigo_banco = 1;
UPDATE kepra_fin.conta_corrente SET sequencial_agencia = 3004 WHERE sequencial_conta_corrente = 11 AND codigo_banco = 341;

-- Parties: active and inactive clients, a representative.
INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES
  (3001, 'Açougue Estrela do Oeste Ltda', 1), (3002, 'Supermercado Antigo S.A.', 0), (3003, 'Carlos Representações', 1);
INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, nome_fantazia, id_entidade, cgc) VALUES
  (3001, 'Açougue Estrela do Oeste Ltda', 'Estrela do Oeste', 3001, '11.222.333/0001-81'),
  (3002, 'Supermercado Antigo S.A.', 'Antigo', 3002, '44.555.666/0001-72'),
  (3003, 'Cliente sem Entidade', 'Sem Entidade', NULL, NULL);
INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade) VALUES
  (3001, 'Carlos Representações', 3003);

-- Empenhos and accounting accounts with 0, 1 and 3 cost objects.
INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES
  (3001, 'Receitas', 'R'), (3002, 'Despesas', 'D');
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES
  (3001, 'Venda de carne bovina', 3001), (3002, 'Venda de subprodutos', 3001),
  (3003, 'Receitas diversas', 3001), (3004, 'Despesas bancárias', 3002);
INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (3001, 'Abate', 1), (3002, 'Desossa', 1), (3003, 'Expedição', 1), (3004, 'Graxaria', 1), (3005, 'Antigo', 0);
INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
  (3001, 1, 3001, 'Venda de carne bovina'), (3002, 1, 3002, 'Venda de subprodutos'),
  (3003, 1, 3003, 'Receitas diversas');
INSERT INTO kepra_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (3002, 3004), (3003, 3001), (3003, 3002), (3003, 3003);

INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (3001, 'DM', 'Duplicata mercantil'), (3002, 'NP', 'Nota promissória')
  ON CONFLICT (codigo_especie) DO NOTHING;
INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES
  (3001, 'B', 'Cobrança bancária'), (3002, 'C', 'Carteira');

-- The demo user sees every title.
INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
  SELECT 3001, 'Usuário da Demonstração', upper(session_user), 1
   WHERE NOT EXISTS (SELECT 1 FROM kepra_rh.funcionario WHERE username = upper(session_user));

-- Titles: open and due later, due today, overdue, settled; one in dollars;
-- one through the correspondent's account.
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
    sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, valor_recebido, data_emissao,
    data_vencimento_original, data_vencimento, data_baixa, origem, manual, codigo_indice, id_especie_cobranca,
    codigo_banco, sequencial_conta_corrente, seq_conta_correspondente, banco_correspondente, situacao_aprovacao)
SELECT t.chave, t.empresa, t.empresa, 3001,
       (SELECT sequencial_especie_titulo FROM kepra_fin.especie_titulo WHERE codigo_especie = 'DM'),
       t.cliente, t.numero, t.valor, t.recebido, current_date - 30,
       current_date + t.vence, current_date + t.vence,
       CASE WHEN t.baixa IS NULL THEN NULL ELSE current_date + t.baixa END,
       'D', 1, t.indice, 3001, t.banco, t.conta, t.corres, t.banco_corres, NULL
  FROM (VALUES
    (3001, 1, 3001, 'DEMO-001', 1500.00, 0.00, 15, NULL::int, 1, 1, 3001, NULL::int, NULL::int),
    (3002, 1, 3001, 'DEMO-002', 2750.50, 0.00, 0, NULL, 1, 1, 3001, NULL, NULL),
    (3003, 1, 3002, 'DEMO-003', 980.00, 0.00, -12, NULL, 1, 237, 3002, 3001, 1),
    (3004, 1, 3001, 'DEMO-004', 4200.00, 4200.00, -20, -18, 1, 1, 3001, NULL, NULL),
    (3005, 2, 3001, 'DEMO-005', 800.00, 0.00, 30, NULL, 2, 237, 3004, NULL, NULL),
    (3006, 1, 3003, 'DEMO-006', 310.25, 0.00, 5, NULL, 1, NULL, NULL, NULL, NULL)
  ) AS t(chave, empresa, cliente, numero, valor, recebido, vence, baixa, indice, banco, conta, corres, banco_corres);
INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber) VALUES (3001), (3004);
INSERT INTO kepra_fin.titulo_receb_inconsistencia (sequencial_titulo_receber, mensagem) VALUES
  (3003, 'Conta do banco correspondente sem convênio de cobrança');
