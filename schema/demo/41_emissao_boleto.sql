-- Demo data of the boleto issuing run (keys from 41000; the titles are past
-- due, so the receivable list's default search leaves them out): company
-- 41001 sending boleto e-mails with a template, banks 237, 341 and 104 (each with an
-- agency, a default account and a collection species with its wallet), and
-- one open title per bank for client 41001, whose entity has two "FI"
-- addresses:
-- - 41001 (237): account 41001 in homologation (HOMOLOGADO null);
-- - 41002 (341): account 41002 approved with a key recorded when the title
--   was first issued (the key is recorded by the run itself, so the demo
--   leaves it empty: the first run records it, HOMOLOGADO 0);
-- - 41003 (104): account 41003 on the ActiveX road, its range 1 to 100 at 95.
-- The banks' counters sit at the end of their ranges: bank 237's range ends
-- at 10 with the counter at 9.
-- Loading it again replaces it; 09_receber_limpeza.sql removes its titles and
-- accounts before the remittance demo replaces the banks. Only into a demo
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
DELETE FROM kepra.notificacao_anexo WHERE id_notificacao IN
  (SELECT id_notificacao FROM kepra.notificacao WHERE tabela = 'KEPRA_FIN.TITULO_RECEBER' AND chave BETWEEN '41000' AND '41999');
DELETE FROM kepra.notificacao WHERE tabela = 'KEPRA_FIN.TITULO_RECEBER' AND chave BETWEEN '41000' AND '41999';
DELETE FROM kepra_fin.historico_homologacao WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.homologacao_boleto WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 41000 AND 41999;
UPDATE kepra_fin.banco SET sequencial_conta_corrente = NULL WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.agencia WHERE sequencial_agencia BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.carteira WHERE codigo_carteira LIKE 'D41%';
DELETE FROM kepra_fin.especie_cobranca WHERE id_especie_cobranca BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.cliente WHERE codigo_cliente BETWEEN 41000 AND 41999;
DELETE FROM kepra_ven.entidade_email WHERE id_entidade BETWEEN 41000 AND 41999;
DELETE FROM kepra_ven.entidade WHERE id_entidade BETWEEN 41000 AND 41999;
DELETE FROM kepra.auto_texto WHERE id_auto_texto BETWEEN 41000 AND 41999;
DELETE FROM kepra.processo_notificacao WHERE id_processo_notificacao BETWEEN 41000 AND 41999;
DELETE FROM kepra_ven.parametros WHERE codigo_empresa BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.parametros WHERE codigo_empresa BETWEEN 41000 AND 41999;
DELETE FROM kepra_fin.especie_titulo WHERE sequencial_especie_titulo BETWEEN 41000 AND 41999;
DELETE FROM kepra_ger.empenho WHERE codigo_empenho BETWEEN 41000 AND 41999;
DELETE FROM kepra_fis.empresa WHERE codigo_empresa BETWEEN 41000 AND 41999;

INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cnpj, endereco, numero, bairro, cidade, uf, cep, email_financeiro)
VALUES (41001, 'Frigorífico Demonstração Ltda', '11.222.333/0001-81', 'Rua das Indústrias', '100', 'Distrito Industrial',
        'Blumenau', 'SC', '89010-000', 'financeiro@demo.invalid');
INSERT INTO kepra_ger.empenho (codigo_empenho, descricao) VALUES (41001, 'Venda a prazo');
INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (41001, 'D41', 'Duplicata');

INSERT INTO kepra.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (41001, 'Boletos', 'cobranca@demo.invalid');
INSERT INTO kepra.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (41001, 41001, 'Boleto <EMPRESA_RAZAO_SOCIAL>',
        'Prezado <CLIENTE_RAZAO_SOCIAL>, segue o boleto com vencimento em <TITULO_DATA_VENCIMENTO>: <LISTA_ANEXO>');
INSERT INTO kepra_fin.parametros (codigo_empresa, imprime_comprovante_entrega, caminho_imagens_cobrebemx,
                                  enviar_email_boleto, id_auto_texto)
VALUES (41001, 0, '/opt/cobrebemx/imagens', 1, 41001);
INSERT INTO kepra_ven.parametros (codigo_empresa, valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto)
VALUES (41001, 5, 0, 1);

INSERT INTO kepra_ven.entidade (id_entidade, nome) VALUES (41001, 'Mercado Exemplo');
INSERT INTO kepra_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (41001, 41001, 'FI', 'contas@mercado.invalid'), (41002, 41001, 'FI', 'tesouraria@mercado.invalid'),
  (41003, 41001, 'CP', 'compras@mercado.invalid');
INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade, cgc, tipo_pessoa, endereco, numero, bairro,
                               cidade, uf)
VALUES (41001, 'Mercado Exemplo Ltda', 41001, '12.345.678/0001-95', 'J', 'Avenida Central', '55', 'Centro', 'Blumenau', 'SC');

INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (104, 'Caixa')
  ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE kepra_fin.banco SET tipo_numeracao_boleto = 'C', numero_documento_boleto = 'T'
 WHERE codigo_banco IN (237, 341, 104);
INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome) VALUES
  (41001, 237, '1234', '5', 'Centro'), (41002, 341, '0057', '', 'Centro'), (41003, 104, '1679', '', 'Centro');
INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
  numero_conta, digito_conta, nome, codigo_cedente, digito_cedente, codigo_empresa_banco, nosso_numero_ini,
  nosso_numero_fim, quantidade_resta_msg, flag_mensagem, numero_boleto, utiliza_cobrebemx, aceite_cobranca,
  imprime_endereco_cedente, endereco, numero, bairro, cidade, uf, cep, utiliza_observacao_boleto, observacao_boleto,
  gerar_obs_padrao_variaveis)
VALUES
  (41001, 41001, 237, 41001, '0012345', '6', 'Cobrança Bradesco', '0012345', '6', '41001', 1, 10, 3, 1, 9, 0, 'N',
   1, 'Rua das Indústrias', '100', 'Distrito Industrial', 'Blumenau', 'SC', '89010-000', 1,
   'Após o vencimento cobrar multa de R$ <valor multa>. <dias protesto>.', 1),
  (41002, 41001, 341, 41002, '12345', '7', 'Cobrança Itaú', '12345', '7', '41002', 1, 99999999, 10, 1, 500, 0, 'N',
   0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0),
  (41003, 41001, 104, 41003, '00012345', '0', 'Cobrança Caixa', '1234567', '8', '41003', 1, 100, 10, 1, 95, 1, 'N',
   0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0);
UPDATE kepra_fin.banco SET sequencial_conta_corrente = 41000 + CASE codigo_banco WHEN 237 THEN 1 WHEN 341 THEN 2 ELSE 3 END
 WHERE codigo_banco IN (237, 341, 104);

INSERT INTO kepra_fin.carteira (codigo_banco, codigo_carteira, carteira_impressao, especie_boleto, dias_protesto, tipo_cobranca)
VALUES (237, 'D41A', '09', 'DM', 5, 0), (341, 'D41B', '109', 'DM', 0, 0), (104, 'D41C', '1', 'DM', 0, 0);
INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao, multa, percentual_mora_diaria,
  tipo_identificador_boleto, cobranca_registrada, codigo_carteira)
VALUES (41001, 'CO', 'Cobrança Bradesco', 2, 0.033, 4, 1, 'D41A'),
       (41002, 'CO', 'Cobrança Itaú', 2, 0.033, 4, 1, 'D41B'),
       (41003, 'CO', 'Cobrança Caixa', 2, 0.033, 4, 1, 'D41C');

INSERT INTO kepra_fin.homologacao_boleto (id_especie_cobranca, sequencial_conta_corrente, homologado, chave_boleto)
VALUES (41001, 41001, NULL, NULL), (41002, 41002, 0, NULL);

INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
  sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, valor, multa, mora_diaria,
  codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
VALUES
  (41001, 41001, 41001, 41001, 41001, 41001, '7001/1', DATE '2025-10-01', DATE '2025-11-10', 1500.50, 2, 0.50, 237, 41001, 41001, 'A'),
  (41002, 41001, 41001, 41001, 41001, 41001, '7002/1', DATE '2025-10-01', DATE '2025-11-14', 820.00, 2, 0.30, 341, 41002, 41002, 'A'),
  (41003, 41001, 41001, 41001, 41001, 41001, '7003/1', DATE '2025-10-01', DATE '2025-11-20', 99.90, 2, 0.10, 104, 41003, 41003, 'A');
