-- Demo data of the modality window's credit sub-tabs: Banrisul as a paying
-- bank with an electronic-payment routine (its tab and its modality list,
-- which demo 54 holds), so a Banrisul row can be added to a demo title.
-- Loads again without error: the bank is added only when missing.
INSERT INTO kepra_fin.banco (codigo_banco, nome, codigo_compensacao, leiaute_pagfor, remessa_pagamento_eletronico)
  VALUES (41, 'Banco do Estado do Rio Grande do Sul S.A.', '041', 'CNAB 240', 'ex_gera_pagamento_eletronico_banrisul')
  ON CONFLICT (codigo_banco) DO NOTHING;
