-- Columns the electronic-payment return readers look up: the payment
-- modality's id carried by each item, the return mark of items and transfers
-- (an item or transfer marked "O" is not matched again), and the reader a
-- bank's return files take. The transfer key the remittance writes after "T"
-- is SEQUENCIAL_ITEM_PAGAMENTO; ID_ITEM_PAGAMENTO_TRANSF is generated equal to
-- it, so the lookups by that name and the remittance's key cannot disagree.
ALTER TABLE kepra_fin.titulo_pagar_modalidade
  ADD COLUMN id_titulo_pagar_modalidade numeric(12) UNIQUE;
ALTER TABLE kepra_fin.item_pagamento_eletronico
  ADD COLUMN id_titulo_pagar_modalidade numeric(12),
  ADD COLUMN retorno varchar(1);
ALTER TABLE kepra_fin.item_pagamento_transferencia
  ADD COLUMN retorno varchar(1),
  ADD COLUMN id_item_pagamento_transf numeric(12) GENERATED ALWAYS AS (sequencial_item_pagamento) STORED UNIQUE;
ALTER TABLE kepra_fin.banco
  ADD COLUMN retorno_pagamento_eletronico varchar(100);
