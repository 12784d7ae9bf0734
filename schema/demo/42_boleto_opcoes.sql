-- Demo data of the receivables' boleto work (keys from 42000): a PEFIN
-- remittance already closed with one boleto item for the issuing demo's
-- title 41002 (approved account, bank 341), and an open remittance whose
-- item cannot show its boleto yet; title 42101 on account 42101 (bank 341,
-- remittance kind "PA"), which registers its boleto through the boleto
-- service, without a nosso número yet; title 42102 with a boleto, part of
-- its value received and the company's withdrawal instruction (42001), which
-- may get a complementary boleto. The rows point to the issuing demo's
-- title by key only, so either file reloads on its own. Loading it again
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
-- The titles made from them by complementary or substitute boletos go first.
WITH itens AS (DELETE FROM kepra_fin.item_conversao_receber
                WHERE origem = 'B' AND sequencial_titulo_origem BETWEEN 42000 AND 42999
            RETURNING sequencial_titulo_destino AS chave),
     boletos AS (DELETE FROM kepra_fin.titulo_receber_boleto
                  WHERE sequencial_titulo_receber IN (SELECT chave FROM itens) RETURNING 1)
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (SELECT chave FROM itens);
DELETE FROM kepra_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
UPDATE kepra_ven.parametros SET codigo_instrucao_cancelamento = NULL WHERE codigo_instrucao_cancelamento = 42001;
DELETE FROM kepra_fin.instrucao_cobranca WHERE id_instrucao_cobranca = 42001;
DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.historico_homologacao WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.homologacao_boleto WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.serasa_pefin_item_documento WHERE id_serasa_pefin_item BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.serasa_pefin_item WHERE id_serasa_pefin_item BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.serasa_pefin WHERE id_serasa_pefin BETWEEN 42000 AND 42999;

INSERT INTO kepra_fin.serasa_pefin (id_serasa_pefin, codigo_empresa, numero_remessa, data_fechamento, usuario_fechamento)
VALUES (42001, 41001, 4201, LOCALTIMESTAMP(0), 'DEMO'), (42002, 41001, 4202, NULL, NULL);
INSERT INTO kepra_fin.serasa_pefin_item (id_serasa_pefin_item, id_serasa_pefin, sequencial_titulo_receber,
  indicador_tipo_comunicado, codigo_empresa, data_emissao, data_vencimento, data_base, valor_boleto, numero_titulo)
VALUES (42001, 42001, 41002, 'B', 41001, current_date, current_date + 15, current_date, 845.60, 'PEFIN-42001'),
       (42002, 42002, 41002, 'B', 41001, current_date, current_date + 15, current_date, 845.60, 'PEFIN-42002');
INSERT INTO kepra_fin.serasa_pefin_item_documento (id_serasa_pefin_item, sequencial_titulo_receber)
VALUES (42001, 41002), (42002, 41002);

INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
  numero_conta, digito_conta, nome, codigo_cedente, digito_cedente, codigo_empresa_banco, nosso_numero_ini,
  nosso_numero_fim, quantidade_resta_msg, flag_mensagem, numero_boleto, utiliza_cobrebemx, aceite_cobranca,
  imprime_endereco_cedente, utiliza_observacao_boleto, observacao_boleto, gerar_obs_padrao_variaveis, tipo_remessa)
VALUES (42101, 41001, 341, 41002, '54321', '0', 'Cobrança Itaú registrada', '54321', '0', '42101', 1, 99999999, 10, 1,
        700, 0, 'N', 0, 1, 'Pagável em qualquer banco. Multa de R$ <valor_multa> após o vencimento.', 0, 'PA');
INSERT INTO kepra_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, homologado, chave_boleto)
VALUES (41002, 42101, 0, NULL);
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
  sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, multa, mora_diaria,
  codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
VALUES (42101, 41001, 41001, 41001, 41001, 41001, '7101/1', DATE '2025-10-01', DATE '2025-11-25', 1234.50, 2, 0.40,
        341, 42101, 41002, 'A');

INSERT INTO kepra_fin.instrucao_cobranca (id_instrucao_cobranca, descricao) VALUES (42001, 'Retirada do banco');
UPDATE kepra_ven.parametros SET codigo_instrucao_cancelamento = 42001 WHERE codigo_empresa = 41001;
INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
  sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, valor_recebido, multa,
  mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
VALUES (42102, 41001, 41001, 41001, 41001, 41001, '7102/1', DATE '2025-10-01', DATE '2025-11-28', 900.00, 300.00, 2,
        0.30, 341, 41002, 41002, 'A');
INSERT INTO kepra_fin.titulo_receber_boleto (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo,
  data_criacao, origem, valor_boleto, justificativa)
VALUES (nextval('kepra_fin.sq_titulo_receber_boleto'), 42102, 'boleto_42102.pdf', LOCALTIMESTAMP(0), 'M', 900.00, 'boleto de demonstração');
INSERT INTO kepra_fin.instrucao_titulo (id_instrucao_titulo, sequencial_titulo_receber, id_instrucao_cobranca)
VALUES (42102, 42102, 42001);
