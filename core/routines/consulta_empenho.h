// The pick list of a receivable title's cost account (revenue commitments
// of the financial kind). Under the unified chart of accounts only leaf
// accounts of the company or of its branches are offered. Parameters by
// name: :WordSearch, :UNIFICADO, :CODIGO_EMPRESA. Shared by the receivable
// detail and the complementary boleto, which look up the same account.
#pragma once

namespace kf {

inline constexpr const char* kSqlConsultaEmpenhoReceber =
    "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"\n"
    "  FROM KEPRA_GER.EMPENHO E\n"
    " INNER JOIN KEPRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
    " WHERE G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
    "   AND UPPER(E.DESCRICAO) LIKE UPPER(:WordSearch)\n"
    "   AND (:UNIFICADO <> 1 OR EXISTS (\n"
    "        SELECT 1 FROM KEPRA_FIS.CONTA_CONTABIL CC\n"
    "         WHERE CC.CONTA = E.CODIGO_EMPENHO\n"
    "           AND KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
    "           AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "                OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
    "                                          WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))))\n"
    " ORDER BY E.CODIGO_EMPENHO";

} // namespace kf
