-- Demo data of the modality window's rules: a supplier with a PIX e-mail key
-- (for a new Banrisul "45" row) and the demo station's reader row (its port
-- is a setting the user changes; kepra-host leitor-codbar takes --porta).
-- Loads after the payable-title demo and can load again: it removes its own
-- supplier first (keys 5401 to 5499); the station row is kept when present,
-- as the cheque reader shares it.
DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 5401 AND 5499;
INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, tipo_pessoa, cgc_fornecedor,
    situacao, bloqueado, codigo_banco, codigo_agencia, digito_agencia, conta_corrente, digito_conta_corrente,
    tipo_chave, chave_pix)
  VALUES
  (5401, 'Distribuidora Pampa Ltda', 'PAMPA', 'J', '44.555.666/0001-20', 'A', 0, 41, '0100', '1', '0123456', '7',
   '02', 'FINANCEIRO@PAMPA.COM.BR');

INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)
  VALUES (1, 'CAIXA-DEMO', 'S', 'COM2', 9600, 8, 1, 'Nenhum', 'Hardware') ON CONFLICT DO NOTHING;
