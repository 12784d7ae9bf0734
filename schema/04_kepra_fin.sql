-- KEPRA_FIN: finance.
CREATE TABLE kepra_fin.homologacao_boleto (
  id_especie_cobranca       numeric(10) NOT NULL,
  sequencial_conta_corrente numeric(10) NOT NULL,
  versao_patch              varchar(30),
  homologado                numeric(1),
  chave_boleto              varchar(200)
);

-- Releases of a short due term of a payable title.
CREATE TABLE kepra_fin.liberacao_vencimento_pagar (
  codigo_empresa    numeric(5)   NOT NULL,
  codigo_fornecedor numeric(10)  NOT NULL,
  numero_titulo     varchar(30)  NOT NULL,
  usuario_liberado  varchar(30)  NOT NULL,
  data_vencimento   timestamp(0) NOT NULL
);

-- KEPRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR: 1 when the due date of
-- the title was released for that user, else 0.
CREATE FUNCTION kepra_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_numero_titulo text,
  p_usuario_liberado text, p_data_vencimento timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM kepra_fin.liberacao_vencimento_pagar l
            WHERE l.codigo_empresa = p_codigo_empresa
              AND l.codigo_fornecedor = p_codigo_fornecedor
              AND l.numero_titulo = p_numero_titulo
              AND l.usuario_liberado = p_usuario_liberado
              AND l.data_vencimento = date_trunc('day', p_data_vencimento))
         THEN 1 ELSE 0 END
$$;

-- KEPRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER: the title number
-- with its instalment, the instalment zero-padded to the width of the format
-- ("00" gives 01, 02 ...), joined by the separator.
CREATE FUNCTION kepra_fin.pkg_titulo_receber__formatanumerotituloreceber(
  p_codigo_empresa numeric, p_numero_titulo text, p_parcela numeric,
  p_separador text, p_formato text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_parcela IS NULL THEN p_numero_titulo
              ELSE p_numero_titulo || coalesce(p_separador, '')
                   || lpad(p_parcela::bigint::text, greatest(length(coalesce(p_formato, '')), length(p_parcela::bigint::text)), '0')
         END
$$;

GRANT SELECT ON kepra_fin.homologacao_boleto, kepra_fin.liberacao_vencimento_pagar TO kepra_user;
