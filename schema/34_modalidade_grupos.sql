-- The payment-modality row's document type (schema 04's table) wide enough
-- for Safra's "OUT", which its credit and boleto sub-tabs write.
--
-- Decisions a reader might question:
-- - Widened, never narrowed: stored codes keep their text; the change needs
--   no rewrite of the table.
-- - The supplier bank's name (BANCO_CREDITO), the INSS code's description
--   (DESCRICAO_PARAMETRO_PAG_INSS) and the typed-line blocks are not stored:
--   the rows' query derives them from the columns they follow (the bank
--   code, the INSS identifier, the typeable line). Columns added here made
--   the row wider, and the remittance's item statement, planned on a table
--   never analysed, then read the whole table once per item.
DO $$
BEGIN
  IF (SELECT character_maximum_length FROM information_schema.columns
       WHERE table_schema = 'kepra_fin' AND table_name = 'titulo_pagar_modalidade'
         AND column_name = 'tipo_documento') < 3 THEN
    ALTER TABLE kepra_fin.titulo_pagar_modalidade ALTER COLUMN tipo_documento TYPE varchar(3);
  END IF;
END $$;
