-- Demo data of bank instructions: one instruction of each complement kind, a
-- charge-species change, a pair of title-updating instructions, a code the
-- demo user may not use, a code above the company's limit of 50, a "CO"
-- species of Bradesco (whose accounts lie in company 1 and its branch 2, from
-- 30_receber.sql), a closed load list and an instruction sent in a
-- remittance. It replaces its own rows, so it loads twice; only into a demo
-- database.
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
DELETE FROM kepra_ven.devolucao_pedido_instrucao WHERE sequencial_instrucao_receber BETWEEN 3200 AND 3299;
DELETE FROM kepra_fin.instrucao_titulo WHERE sequencial_instrucao_receber BETWEEN 3200 AND 3299;
DELETE FROM kepra_fin.instrucao_cobranca_negada WHERE codigo_instrucao_cobranca = 16;
DELETE FROM kepra_fin.instrucao_cobranca WHERE codigo_instrucao_cobranca IN (11, 12, 13, 14, 15, 16, 17, 18, 61);
DELETE FROM kepra_fin.remessa WHERE sequencial_remessa = 3201;
DELETE FROM kepra_ven.item_romaneio WHERE sequencial_romaneio = 3201;
DELETE FROM kepra_ven.romaneio WHERE sequencial_romaneio = 3201;
DELETE FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca IN (3201, 3202);

INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, complemento,
    tipo_complemento, gera_remessa, atualiza_titulo, visivel_titulo_receber, necessita_aprovacao) VALUES
  (11, 'PRORROGAR VENCIMENTO', 'V', 1, 'D', 1, 1, 1, 0),
  (12, 'CONCEDER ABATIMENTO', 'A', 1, 'N', 1, 1, 1, 0),
  (13, 'ALTERAR OBSERVAÇÃO', 'O', 1, 'C', 0, 0, 1, 0),
  (14, 'BAIXAR TÍTULO', 'B', 1, 'V', 1, 0, 1, 1),
  (15, 'ALTERAR ESPÉCIE DE COBRANÇA', 'I', 0, NULL, 1, 0, 1, 0),
  (16, 'PROTESTAR', 'P', 0, NULL, 1, 0, 1, 0),
  (17, 'ALTERAR EMPRESA LOCAL', 'L', 0, NULL, 0, 0, 1, 0),
  (18, 'CANCELAR DESCONTO', 'T', 0, NULL, 1, 0, 1, 0),
  (61, 'SUSTAR PROTESTO', 'S', 0, NULL, 1, 0, 1, 0);
-- The demo user may not protest.
INSERT INTO kepra_fin.instrucao_cobranca_negada (username, codigo_instrucao_cobranca) VALUES (upper(session_user), 16);

INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao, codigo_banco, percentual_mora_diaria,
    multa, cobranca_eletronica) VALUES
  (3201, 'CO', 'Cobrança Bradesco', 237, 0.0333, 2, 1),
  (3202, 'CA', 'Carteira própria', NULL, 0, 0, 0);

UPDATE kepra_fin.parametros SET codigo_instrucao_cobranca = 50, codigo_instrucao_parcial = 12,
    codigo_instrucao_integral = 12, instrucao_parcial_deposito = 12, instrucao_integral_deposito = 12,
    classificacao_sem_envio = 13, classificacao_com_envio = 13, devolucao_outra_venda_c_envio = 12,
    devolucao_outra_venda_s_envio = 12, codigo_bonificacao = 12
  WHERE codigo_empresa IN (1, 2);
UPDATE kepra_rh.funcionario SET permite_excluir_instrucoes = 1 WHERE id_funcionario = 3001;

-- A closed load list with the order of title DEMO-002.
INSERT INTO kepra_ven.romaneio (sequencial_romaneio, data_baixa) VALUES (3201, current_date - 2);
INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (3201) ON CONFLICT DO NOTHING;
INSERT INTO kepra_ven.item_romaneio (sequencial_romaneio, sequencial_pedido) VALUES (3201, 3201);
INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (3002, 3201);

-- DEMO-001: two title-updating instructions (the newer one goes first when
-- deleting) and one sent in a remittance.
INSERT INTO kepra_fin.remessa (sequencial_remessa, numero_remessa, data_remessa) VALUES (3201, 17, current_date - 1);
INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca, sequencial_titulo_receber,
    data, usuario, complemento, observacao, data_criacao, usuario_criacao, sequencial_remessa) VALUES
  (3201, 11, 3001, current_date - 5, 0, to_char(current_date + 30, 'DD/MM/YYYY'), 'Prorrogado a pedido do cliente',
   current_date - 5, upper(session_user), NULL),
  (3202, 12, 3001, current_date - 3, 0, '50,00', 'Abatimento por avaria', current_date - 3, upper(session_user), NULL),
  (3203, 61, 3001, current_date - 1, 0, '.', 'Sustado', current_date - 1, upper(session_user), 3201);
