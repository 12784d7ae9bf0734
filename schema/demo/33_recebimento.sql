-- Demo data of the receipts: a bank of its own with an active and an
-- inactive account, the six write-off kinds (type 34 "À vista" forbidden for
-- the portfolio charge species, type 36 not permitted to the demo user), the
-- company's receipt parameters with accounts and switches, and an overdue
-- and a discounted title among the receivable demo's own. Every row written
-- is its own (keys 3301 on, bank 933), so the cleanings of the other demo
-- files never meet it; each insert skips what is there, so the file loads
-- twice. Only into a demo database.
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
INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (933, 'Banco Demonstração Recebimentos')
  ON CONFLICT (codigo_banco) DO NOTHING;
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, nome, ativa)
  VALUES (3301, 1, 933, '33010', 'Recebimentos', 'S'), (3302, 1, 933, '33020', 'Conta encerrada', 'N')
  ON CONFLICT (sequencial_conta_corrente) DO NOTHING;

INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
  (3301, 1, 33101, 'Multas recebidas'), (3302, 1, 33102, 'Juros recebidos'),
  (3303, 1, 33201, 'Descontos concedidos'), (3304, 1, 33202, 'Abatimentos concedidos')
  ON CONFLICT (codigo_conta_contabil) DO NOTHING;
UPDATE kepra_fin.parametros
   SET rec_acrescimo1 = 3301, rec_acrescimo2 = 3302, rec_desconto1 = 3303, rec_desconto2 = 3304,
       rec_acrescimo1_multa = 1, rec_acrescimo2_mora = 1, rec_desconto1_desconto_ate = 1, rec_desconto2_abatimento = 1,
       rec_acrescimo1_permite_valor = 1, rec_desconto1_permite_valor = 1, rec_acrescimo1_permite_conta = 1
 WHERE codigo_empresa = 1;
INSERT INTO kepra_fin.parametros (codigo_empresa, rec_acrescimo1, rec_acrescimo2, rec_desconto1, rec_desconto2,
    rec_acrescimo1_multa, rec_acrescimo2_mora, rec_desconto1_desconto_ate, rec_desconto2_abatimento)
  VALUES (1, 3301, 3302, 3303, 3304, 1, 1, 1, 1) ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('CRD', 'Crédito de cobrança', 'C') ON CONFLICT (codigo_especie_movimento) DO NOTHING;
INSERT INTO kepra_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
    permite_alterar_especie) VALUES (3301, 'Recebimento de títulos', 'CRD', 0)
  ON CONFLICT (codigo_historico_bancario) DO NOTHING;
UPDATE kepra_fis.empresa SET codigo_historico_recebimento = 3301 WHERE codigo_empresa = 1;

INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
    permite_alterar_conta, codigo_historico_bancario, permite_alterar_historico) VALUES
  (31, 'Banco', 'B', 1, 3301, 1, 3301, 0), (32, 'Cheque pré-datado', 'C', 1, NULL, 0, NULL, 0),
  (33, 'Conversão', 'V', 1, NULL, 0, NULL, 0), (34, 'À vista', 'D', 1, NULL, 0, NULL, 0),
  (35, 'Desconto em folha', 'F', 1, NULL, 0, NULL, 0), (36, 'Cancelamento', 'N', 1, NULL, 0, NULL, 0)
  ON CONFLICT (codigo_tipo_baixa) DO NOTHING;
INSERT INTO kepra_fin.tipo_baixa_usuario (codigo_tipo_baixa, username) VALUES (36, 'SUPERVISOR')
  ON CONFLICT DO NOTHING;

-- "À vista" is refused for titles charged through the portfolio ("Carteira",
-- 30_receber.sql; its cleaning takes the pair along).
INSERT INTO kepra_fin.tipo_baixa_especie_cobranca (id_especie_cobranca, codigo_tipo_baixa)
  SELECT 3002, 34 WHERE EXISTS (SELECT 1 FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca = 3002)
  ON CONFLICT DO NOTHING;

UPDATE kepra_rh.funcionario SET cancelar_liquidacao = 1 WHERE username = upper(session_user);

-- The receivable demo's own titles (30_receber.sql) get what a receipt
-- proposes from: DEMO-003, twelve days overdue, a fine and daily interest;
-- DEMO-006 a 2% discount up to three days from now and a rebate.
UPDATE kepra_fin.titulo_receber SET multa = 19.60, mora_diaria = 0.33 WHERE sequencial_titulo_receber = 3003;
UPDATE kepra_fin.titulo_receber SET desconto = 2.00, data_desconto = current_date + 3, abatimento = 10.00
 WHERE sequencial_titulo_receber = 3006;
