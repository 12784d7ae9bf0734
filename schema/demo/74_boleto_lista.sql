-- Demo data of the receivable list's boleto button (keys from 7400): title
-- 7401 of a deposit charge species (not "CO"), which the button refuses as
-- its inconsistency; title 7402 with a boleto, made by a substitute boleto
-- (the destination of an ORIGEM "B" conversion item from 7401), which can
-- get neither a complementary nor a substitute boleto; and the received part
-- of the boleto demo's title 42102 as an invoice receipt awaiting approval,
-- the receipt history its complementary boleto asks for. Loading it again
-- replaces it. Only into a demo database.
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
DELETE FROM kepra_ger.recebimento_fatura_wf WHERE id_recebimento_fatura_wf BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.item_conversao_receber WHERE sequencial_item_conversao BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca = 7401;

INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (7401, 'DE', 'Depósito em conta');
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
  sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, multa, mora_diaria,
  codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
VALUES (7401, 41001, 41001, 41001, 41001, 41001, '7401/1', DATE '2025-10-01', DATE '2025-11-20', 150.00, 2, 0.10,
        341, 41002, 7401, 'A'),
       (7402, 41001, 41001, 41001, 41001, 41001, '7401/2', DATE '2025-10-05', DATE '2025-11-25', 150.00, 2, 0.10,
        341, 41002, 41002, 'A');
INSERT INTO kepra_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo,
  data_criacao, origem, valor_boleto, justificativa)
VALUES (nextval('kepra_fin.sq_titulo_receber_boleto'), 7402, 'boleto_7402.pdf', LOCALTIMESTAMP(0), 'M', 150.00,
        'boleto substituto do título 7401');
INSERT INTO kepra_fin.item_conversao_receber (sequencial_item_conversao, sequencial_titulo_receber, origem_destino,
  sequencial_titulo_origem, sequencial_titulo_destino, origem)
VALUES (7401, 7402, 'D', 7401, 7402, 'B');
INSERT INTO kepra_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber, situacao,
  valor_bruto, valor_liquido, data, usuario)
VALUES (7401, 42102, 'P', 300.00, 300.00, LOCALTIMESTAMP(0), 'DEMO');
