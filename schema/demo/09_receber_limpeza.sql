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
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 3001 AND 3099;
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
-- The boleto issuing demo (41_emissao_boleto.sql) points to banks 237 and 341 too.
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
