-- Demo data of the electronic-payment return: the payment modalities of the
-- demo batch 1 get their ids, its items carry them, nothing of the batch is
-- marked as returned yet, and each demo bank names the reader of its return
-- files. schema/demo/retorno/<bank>.ret answer this batch (items 501 to 504,
-- transfer 505). Loaded only into a database marked as a demo database, as
-- the remittance demo data it completes.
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
UPDATE kepra_fin.titulo_pagar_modalidade SET id_titulo_pagar_modalidade = 9000 + (sequencial_titulo_pagar - 1000)
 WHERE sequencial_titulo_pagar BETWEEN 1001 AND 1004;
UPDATE kepra_fin.item_pagamento_eletronico I
   SET id_titulo_pagar_modalidade = M.id_titulo_pagar_modalidade, retorno = NULL
  FROM kepra_fin.titulo_pagar_modalidade M
 WHERE M.sequencial_titulo_pagar = I.sequencial_titulo_pagar AND I.sequencial_pagamento = 1;
UPDATE kepra_fin.item_pagamento_transferencia SET retorno = NULL WHERE sequencial_pagamento = 1;
UPDATE kepra_fin.banco SET retorno_pagamento_eletronico = 'ex_processar_retorno_brasil' WHERE codigo_banco = 1;
UPDATE kepra_fin.banco SET retorno_pagamento_eletronico = 'ex_processar_retorno_bradescocnab240' WHERE codigo_banco = 237;
