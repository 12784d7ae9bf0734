/*
 * Serves the tax codes of the modality window from two places. INSS payment codes are read from
 * the database, and their exits copy the parameter's id and description into the row. GPS codes
 * and Citibank branches are constant tables, offered both as direct lookups and as SELECT
 * statements built from the same entries, so a lookup list and a check by code cannot disagree.
 */
#include "payables/modality/codigos_tributo.h"

#include "core/db/errors.h"
#include "core/db/query.h"

#include <QCoreApplication>

namespace kf::payables::modality {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// The GPS payment codes by the document type they require:
// 1 DEBCAD, 2 reference, 3 CNPJ, 6 CEI, 7 NIT/PIS/PASEP, 8 NB, 9 collection title.
std::vector<CodigoGps> montaGps()
{
    const std::pair<const char*, std::vector<int>> porTipo[] = {
        {"1", {1201, 3204, 4006, 6440}},
        {"2", {6009, 6106, 6203, 6300, 8001, 8109, 8133, 8141, 8150, 8168, 8176, 8206, 8257}},
        {"3", {2003, 2011, 2020, 2100, 2119, 2305, 2402, 2437, 2445, 2500, 2607, 2615, 2631, 2640, 2909,
               2917, 3000, 4103, 4316, 5037, 5045, 5053, 5061, 5088, 5096, 5100, 5118, 5126, 5134, 6408}},
        {"6", {2208, 2216, 2321, 2429, 2658, 2682, 2704, 2712, 2801, 2810, 3107, 6432}},
        {"7", {1007, 1104, 1120, 1147, 1406, 1457, 1503, 1554, 1600, 1651, 1708, 6467}},
        {"8", {6459, 9008, 9016}},
        {"9", {4200, 4308}},
    };
    // Only some codes have a description; the others get an empty text in the loop below.
    const std::pair<int, const char*> descricoes[] = {
        {1007, "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
        {2100, "Empresas em Geral CNPJ"},
        {2208, "Empresas em Geral CEI"},
        {2631, "Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"},
        {4200, "Pagamento de Débito Administrativo Número do Título de Cobrança (Preenchimento exclusivo pelo INSS)"},
        {6459, "Conversão em Receita de Depósito Judicial - casos anteriores à Lei No 9.703 -98 NB"},
        {9008, "Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)"},
    };
    std::vector<CodigoGps> v;
    // Entries come out grouped by document type: 2100 is found under "3" and joined with "Empresas
    // em Geral CNPJ".
    for (const auto& [tipo, codigos] : porTipo)
        for (int c : codigos) {
            const char* d = "";
            for (const auto& [codigo, descricao] : descricoes)
                if (codigo == c)
                    d = descricao;
            v.push_back({c, tipo, d});
        }
    return v;
}

const std::vector<FilialCitibank> kFiliais{
    {"001", "SÃO PAULO"}, {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},      {"006", "RECIFE"},
    {"007", "SALVADOR"},  {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
    {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
};

std::optional<qint64> codigoDaLinha(const ColunasModalidade& l)
{
    bool ok = false;
    const qint64 c = l.Valor(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).toString().trimmed().toLongLong(&ok);
    // Zero counts as no code, like blank or non-numeric text; both exits then return without a
    // lookup or a write.
    return ok && c != 0 ? std::optional<qint64>(c) : std::nullopt;
}

// Fills the identifier and description; false (both cleared) for an unknown code.
bool preenche(ColunasModalidade& l, qint64 codigo)
{
    // The read comes before both writes, so a database error leaves the two columns as they were.
    const auto p = LeParametroInss(codigo);
    l.Escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"), p ? QVariant(p->id) : QVariant());
    l.Escreve(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"), p ? QVariant(p->descricao) : QVariant());
    return p.has_value();
}

// A constant of the tables above as an SQL text literal.
QString literal(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

// Nothing means the code is not registered; a database error is thrown on to the exits, which
// treat it differently from an unknown code.
std::optional<ParametroInss> LeParametroInss(qint64 codigo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO "
                                "  FROM KEPRA_RH.PARAMETRO_PAGAMENTO_INSS  WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS"));
    q.ParamByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).SetAsInteger(codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return ParametroInss{q.FieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")).AsInteger(),
                         q.FieldByName(QStringLiteral("DESCRICAO")).AsString()};
}

// Returns a message only for a code that was looked up and not found, and by then the id and
// description have been cleared. No code, a known code and a failed lookup all return nothing.
std::optional<QString> SaiCodigoPagamentoInss(ColunasModalidade& l)
{
    const auto codigo = codigoDaLinha(l);
    try {
        // The order matters: the first test keeps an empty optional from being dereferenced.
        if (!codigo || preenche(l, *codigo))
            return std::nullopt;
    } catch (const db::DatabaseError&) {
        return std::nullopt;  // a failed lookup is ignored: the row stays as it was
    }
    return tr("Atenção! \rCódigo de Pagamento não localizado!");
}

void SaiCodigoPagamentoInssHsbc(ColunasModalidade& l)
{
    const auto codigo = codigoDaLinha(l);
    if (!codigo)
        return;
    try {
        // The result is dropped on purpose: an unknown code still clears the id and description,
        // but without a message.
        preenche(l, *codigo);
    } catch (const db::DatabaseError&) {
        // This exit shows nothing; the save checks still judge the row.
    }
}

const std::vector<CodigoGps>& CodigosGps()
{
    // Built on the first call and kept until the program ends, so the pointers CodigoGpsDe hands
    // out stay valid.
    static const std::vector<CodigoGps> codigos = montaGps();
    return codigos;
}

const CodigoGps* CodigoGpsDe(int codigo)
{
    for (const auto& c : CodigosGps())
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

const std::vector<FilialCitibank>& FiliaisCitibank() { return kFiliais; }

QString NomeFilialCitibank(const QString& codigo)
{
    for (const auto& f : kFiliais)
        if (codigo.trimmed() == QLatin1String(f.codigo))
            return QString::fromUtf8(f.filial);
    return {};
}

QString SqlCodigosGps()
{
    QStringList linhas;
    // One SELECT per code, for example 2100, 'Empresas em Geral CNPJ' and '3'. The number fills %1
    // first, then the two quoted texts fill %2 and %3 together.
    for (const auto& c : CodigosGps())
        linhas << QStringLiteral("SELECT %1 \"Código\", %2 \"Descrição\", %3 \"Tipo documento\" FROM dual")
                      .arg(c.codigo)
                      .arg(literal(QString::fromUtf8(c.descricao)), literal(QString::fromLatin1(c.tipoDocumento)));
    // Sorting by document type first puts 1201 of type "1" ahead of 1007 of type "7".
    return QStringLiteral("SELECT /*PRG #6018 */ * FROM (") + linhas.join(QStringLiteral(" UNION ALL "))
        + QStringLiteral(") gps ORDER BY \"Tipo documento\", \"Código\"");
}

QString SqlFiliaisCitibank()
{
    QStringList linhas;
    int ordem = 0;
    // Each branch carries its position in the table, 1 for "001" up to 11 for "021", because UNION
    // ALL by itself promises no order.
    for (const auto& f : kFiliais)
        linhas << QStringLiteral("SELECT %1 \"Código\", %2 \"Filial\", %3 ordem FROM dual")
                      .arg(literal(QString::fromLatin1(f.codigo)), literal(QString::fromUtf8(f.filial)))
                      .arg(++ordem);
    // The outer SELECT sorts by that position but leaves it out of the columns shown.
    return QStringLiteral("SELECT /*PRG #6018 */ \"Código\", \"Filial\" FROM (")
        + linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") filiais ORDER BY ordem");
}

} // namespace kf::payables::modality
