-- The payable detail's demo: a "visto" on the approved title before its
-- approval, so the list shows who saw and who approved it, and two
-- approvals asked of the company, so the detail shows its approval history
-- tab. Keys 5500 to 5599; it removes its own rows first.
DELETE FROM kepra_fin.titulo_pagar_aprovacao WHERE id_titulo_pagar_aprovacao BETWEEN 5500 AND 5599;

INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
  VALUES (5500, 5001, 'V', 'DEMO.VISTO', current_date - 2);
UPDATE kepra_fin.parametros SET qtde_aprovacao_financeira = 2 WHERE codigo_empresa = 1;
