-- What the receivable-title detail window reads beyond the list: the
-- settings that shape its showing, the company parameters of its header,
-- the user's right to change titles, the bank's default account and the
-- integration date of invoiced titles.
ALTER TABLE kepra.config_kepra
  ADD COLUMN IF NOT EXISTS utiliza_empresa_local   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS controla_lucro_perda    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_emitente_titulo numeric(1) DEFAULT 0;

ALTER TABLE kepra_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_especie_cobranca     numeric(10) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS juros_mora                  numeric(15, 4) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS obrig_aprov_receber_manuais numeric(1) DEFAULT 0;

-- "1": the user may change the titles of origins other than invoicing,
-- monthly fees and forecasts.
ALTER TABLE kepra_rh.funcionario ADD COLUMN IF NOT EXISTS alterar_titulo varchar(1);

-- The bank's default account, proposed when a title's bank changes.
ALTER TABLE kepra_fin.banco
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente numeric(10);

ALTER TABLE kepra_fin.titulo_receber ADD COLUMN IF NOT EXISTS data_integracao timestamp(0);

-- The "Documento Origem" of an invoiced title: the outgoing invoice's number,
-- else the export invoice's.
CREATE OR REPLACE VIEW kepra_fin.v_relacionamento_titulo_receb AS
  SELECT r.sequencial_titulo_receber, r.sequencial_nota_saida, r.sequencial_pedido,
         coalesce(r.id_invoice, c.id_invoice) AS id_invoice, i.numero_invoice, i.id_ordem_venda,
         coalesce(n.nota_saida::varchar, i.numero_invoice::varchar) AS numero_documento
    FROM kepra_fin.relacionamento_titulo_receber r
    LEFT JOIN kepra_ven.container c ON c.sequencial_pedido = r.sequencial_pedido
    LEFT JOIN kepra_ven.invoice i ON i.id_invoice = coalesce(r.id_invoice, c.id_invoice)
    LEFT JOIN kepra_mat.nota_saida n ON n.sequencial_nota_saida = r.sequencial_nota_saida;
