// The cost-account check shared by the detail and the complementary window
// (see the header).
#include "receivables/conta_contabil_titulo.h"

#include "core/db/query.h"

namespace kf::receivables {

namespace {

// The aggregates without GROUP BY give one row even when nothing matches, with its columns null.
// The EMPRESA parameter appears twice: once for the company's own accounts and once for accounts
// of the company it is a branch of.
const char* const kSqlContaUnificada = R"SQL(
SELECT MAX(KEPRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL)) FILHOS,
       MAX(E.ATIVO) ATIVO, MAX(E.TIPO_EMPENHO_FINANCEIRO) FINANCEIRO
  FROM KEPRA_GER.EMPENHO E
 INNER JOIN KEPRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA
        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F
                                  WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))
)SQL";

// Returns the same three columns as the other query, with FILHOS fixed at 0. Without aggregates,
// an unknown code gives no row here, and the empty test in `valor` turns that into 0.
const char* const kSqlEmpenho = R"SQL(
SELECT 0 FILHOS, E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO FINANCEIRO FROM KEPRA_GER.EMPENHO E
 WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO
)SQL";

} // namespace

QString RecusaContaContabil(double codigo, const QString& digitado, double empresa, int planoContasUnificado)
{
    const bool conta = planoContasUnificado != 0;
    db::Query q;
    q.SetSQLText(QString::fromUtf8(conta ? kSqlContaUnificada : kSqlEmpenho));
    // Only the unified query has this parameter, so it is set under the same condition that chose
    // the text.
    if (conta)
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
    q.ParamByName(QStringLiteral("CODIGO_EMPENHO")).SetAsFloat(codigo);
    q.Open();
    const auto valor = [&](const char* c) { return q.IsEmpty() ? 0 : q.FieldByName(QLatin1String(c)).AsInteger(); };
    // The first failing check gives the answer: level, then active, then finance. An inactive
    // account with sub-accounts is therefore refused for its level.
    if (conta && valor("FILHOS") > 0)
        return QStringLiteral("Não pode haver lançamentos para conta ") + digitado +
               QStringLiteral(" porque ela não é do Ultimo Nível");
    if (valor("ATIVO") == 0)
        return conta ? QStringLiteral("Conta Contábil Desativada!!") : QStringLiteral("Empenho Desativado!!");
    if (valor("FINANCEIRO") == 0)
        return conta ? QStringLiteral("Conta Contábil não ativada para Financeiro!!")
                     : QStringLiteral("Empenho não ativado para Financeiro!!");
    return {};
}

} // namespace kf::receivables
