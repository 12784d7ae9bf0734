-- The host's default edit masks of a CNPJ and a CPF: the digits are stored
-- without the literals, a blank marks a position not typed.
UPDATE kepra.config_kepra
   SET mascara_cnpj = '!00\.000\.000\/0000\-00;0; ',
       mascara_cpf = '!000\.000\.000\-00;0; ';
