// The cost of translate() on a statement of the size the windows send, with
// most rewrites in it: every text new, and the same text again (kept).
// Prints one figure per line; needs no database.
#include "core/db/dialect.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRounds = 20000;

const char* const kStatement =
    "SELECT /*PRG #1*/ P.CODIGO_EMPRESA, E.NOME, SUBSTR(REPLACE(E.CEP, '-', ''), 1, 5) CEP,\n"
    "       DECODE(P.TIPO, 'A', 1, 'B', 2, 3) T, NVL(ROUND(NVL(:VALOR_LIQUIDO_E1,0) * :COTACAO_HOJE,2),0) V,\n"
    "       'x' || P.NOME || '-' || E.NOME N, GREATEST(P.DATA, E.DATA) D\n"
    "  FROM KEPRA_FIN.PAGAMENTO P, KEPRA_FIS.EMPRESA E, KEPRA_FIN.ITEM I\n"
    " WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND I.ID(+) = P.ID AND P.NOME LIKE :N || '%'\n"
    "   AND P.CODIGO_EMPRESA = KEPRA.PKG_KEPRA.GET_EMPRESA AND ROWNUM <= :MAX AND P.DATA < SYSDATE\n"
    "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.X X WHERE X.ID = P.ID AND ROWNUM = 1) ORDER BY 1";

double microsecondsPerStatement(bool sameText)
{
    const QString base = QString::fromUtf8(kStatement);
    size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        const QString sql = sameText ? base : base + QStringLiteral(" -- ") + QString::number(i);
        written += kf::db::dialect::translate(sql).front().text.size();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return written > 0 ? us / kRounds : 0;
}

} // namespace

int main()
{
    std::printf("translate_new_text_us_per_statement %.2f\n", microsecondsPerStatement(false));
    std::printf("translate_same_text_us_per_statement %.2f\n", microsecondsPerStatement(true));
    return 0;
}
