-- Removes the accounts-receivable demo rows (30_receber.sql) before the
-- remittance's demo file (10_remessa.sql) replaces the banks they point to;
-- 30_receber.sql writes them again. Only into a demo database.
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
-- The receipts made on the demo titles (or on the demo accounts) go first,
-- with the movements, cheques and conversions they belong to, so that the
-- titles can be written again after a receipt.
DO $$
DECLARE
  movimentos numeric[];
  cheques    numeric[];
  conversoes numeric[];
BEGIN
  SELECT array_agg(DISTINCT m.sequencial_movimento_bancario) INTO movimentos
    FROM kepra_fin.movimento_bancario m
   WHERE m.sequencial_conta_corrente BETWEEN 3001 AND 3099
      OR EXISTS (SELECT 1 FROM kepra_fin.recebimento_titulo r
                  WHERE r.sequencial_movimento_bancario = m.sequencial_movimento_bancario
                    AND r.sequencial_titulo_receber BETWEEN 3001 AND 3099);
  SELECT array_agg(DISTINCT c.sequencial_cheque_pre) INTO cheques
    FROM kepra_fin.cheque_pre c
   WHERE c.sequencial_conta_corrente BETWEEN 3001 AND 3099
      OR c.sequencial_agencia BETWEEN 3001 AND 3099
      OR c.codigo_representante BETWEEN 3001 AND 3099
      OR EXISTS (SELECT 1 FROM kepra_fin.link_recebimento_cheque l
                   JOIN kepra_fin.recebimento_titulo_cheque r
                     ON r.id_recebimento_titulo_cheque = l.id_recebimento_titulo_cheque
                  WHERE l.sequencial_cheque_pre = c.sequencial_cheque_pre
                    AND r.sequencial_titulo_receber BETWEEN 3001 AND 3099);
  SELECT array_agg(DISTINCT i.sequencial_conversao) INTO conversoes
    FROM kepra_fin.item_conversao_receber i
   WHERE i.sequencial_titulo_receber BETWEEN 3001 AND 3099;

  DELETE FROM kepra_fin.recebimento_titulo
   WHERE sequencial_titulo_receber BETWEEN 3001 AND 3099
      OR sequencial_movimento_bancario = ANY (movimentos);
  DELETE FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario = ANY (movimentos);
  DELETE FROM kepra_fin.recebimento_titulo_cheque r
   WHERE r.sequencial_titulo_receber BETWEEN 3001 AND 3099
      OR EXISTS (SELECT 1 FROM kepra_fin.link_recebimento_cheque l
                  WHERE l.id_recebimento_titulo_cheque = r.id_recebimento_titulo_cheque
                    AND l.sequencial_cheque_pre = ANY (cheques));
  DELETE FROM kepra_fin.cheque_pre WHERE sequencial_cheque_pre = ANY (cheques);
  DELETE FROM kepra_fin.item_conversao_receber
   WHERE sequencial_conversao = ANY (conversoes) OR sequencial_titulo_receber BETWEEN 3001 AND 3099;
  DELETE FROM kepra_fin.conversao_titulo_receber WHERE sequencial_conversao = ANY (conversoes);
  DELETE FROM kepra_fin.recebimento_fatura WHERE sequencial_titulo_receber BETWEEN 3001 AND 3099;
END
$$;
-- The detail tabs' demo titles (35_receber_detalhe_abas.sql) name the demo
-- client: they go first (their receipts awaiting approval with them).
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 3511 AND 3519;
DELETE FROM kepra_fin.bordero WHERE sequencial_bordero = 3511;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 6601 AND 6699;
DELETE FROM kepra_fin.cliente WHERE codigo_cliente BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.representante WHERE codigo_representante BETWEEN 3001 AND 3099;
DELETE FROM kepra_ven.entidade WHERE id_entidade BETWEEN 3001 AND 3099;
DELETE FROM kepra_fis.conta_contabil_objeto_custo WHERE codigo_conta_contabil BETWEEN 3001 AND 3099;
DELETE FROM kepra_fis.conta_contabil WHERE codigo_conta_contabil BETWEEN 3001 AND 3099;
DELETE FROM kepra_ger.objeto_custo WHERE codigo_objeto_custo BETWEEN 3001 AND 3099;
DELETE FROM kepra_ger.empenho WHERE codigo_empenho BETWEEN 3001 AND 3099;
DELETE FROM kepra_ger.grupo_empenho WHERE codigo_grupo_empenho BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.cotacao_indice WHERE codigo_indice IN (1, 2);
UPDATE kepra_fin.conta_corrente SET seq_conta_correspondente = NULL WHERE sequencial_conta_corrente BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 3001 AND 3099;
UPDATE kepra_fin.conta_corrente SET sequencial_agencia = NULL WHERE sequencial_agencia BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.agencia WHERE sequencial_agencia BETWEEN 3001 AND 3099;
DELETE FROM kepra_fin.parametros WHERE codigo_empresa IN (1, 2);
DELETE FROM kepra_fis.filial WHERE codigo_empresa_filial = 2;
DELETE FROM kepra_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';
DELETE FROM kepra_rh.funcionario WHERE id_funcionario = 3001;

-- The cheque-printing demo (52_impressao_cheque.sql) has an account on bank 237.
DELETE FROM kepra_fin.pagamento_titulo WHERE sequencial_movimento_bancario BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 5201 AND 5299;
DELETE FROM kepra_fin.agencia WHERE sequencial_agencia BETWEEN 5201 AND 5299;
-- The boleto options demo (42_boleto_opcoes.sql) has titles and an account on the issuing demo's rows.
-- The titles made from them by complementary or substitute boletos go first.
WITH itens AS (DELETE FROM kepra_fin.item_conversao_receber
                WHERE origem = 'B' AND sequencial_titulo_origem BETWEEN 42000 AND 42999
            RETURNING sequencial_titulo_destino AS chave),
     boletos AS (DELETE FROM kepra_fin.titulo_receber_boleto
                  WHERE sequencial_titulo_receber IN (SELECT chave FROM itens) RETURNING 1)
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (SELECT chave FROM itens);
DELETE FROM kepra_fin.instrucao_titulo WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.historico_homologacao WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.homologacao_boleto WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 42000 AND 42999;
-- The boleto list demo (74_boleto_lista.sql) has titles on the issuing demo's account.
DELETE FROM kepra_ger.recebimento_fatura_wf WHERE id_recebimento_fatura_wf BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.item_conversao_receber WHERE sequencial_item_conversao BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 7400 AND 7499;
-- The boleto issuing demo (41_emissao_boleto.sql) points to banks 237 and 341 too.
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
