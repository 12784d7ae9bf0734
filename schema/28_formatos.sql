-- The edit masks of the CNPJ and CPF the windows show a favoured party's
-- document through ("mask;saveLiterals;blank"). Added only when absent.
ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS mascara_cnpj varchar(40);
ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS mascara_cpf varchar(40);
