-- Demo data of the HSBC, Itaú and Santander return readers: each bank names
-- its reader (Santander's bank row is added when the remittance demo data
-- has none). schema/demo/retorno/{hsbc,itau,santander}.ret answer the demo
-- batch 1 of 10_remessa.sql. Loaded only into a database marked as a demo
-- database, after 15_retorno.sql, which checks the mark.
DO $$
BEGIN
  IF to_regclass('kepra.banco_demonstracao') IS NULL
     OR NOT EXISTS (SELECT 1 FROM kepra.banco_demonstracao) THEN
    RAISE EXCEPTION 'O banco % não está marcado como banco de demonstração: os dados de demonstração não foram gravados!',
      current_database();
  END IF;
END
$$;
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor)
VALUES (33, 'Banco Santander (Brasil) S.A.', '033', 'CNAB 240')
ON CONFLICT (codigo_banco) DO NOTHING;
UPDATE kepra_fin.banco SET retorno_pagamento_eletronico = 'ex_processar_retorno_itau' WHERE codigo_banco = 341;
UPDATE kepra_fin.banco SET retorno_pagamento_eletronico = 'ex_processar_retorno_hsbc' WHERE codigo_banco = 399;
UPDATE kepra_fin.banco SET retorno_pagamento_eletronico = 'ex_processar_retorno_santander' WHERE codigo_banco = 33;
