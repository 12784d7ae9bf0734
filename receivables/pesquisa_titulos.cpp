// The search tables of the receivable-title list (pesquisa_titulos.h).
#include "receivables/pesquisa_titulos.h"

#include "core/routines/pesquisa_lista.h"
#include "core/util/conversion_error.h"

#include <array>

namespace kf::receivables {

namespace {

// Code elsewhere in this file addresses the entries by position. The last two must stay "Boleto
// Gerado" (20) and the period (21), because indiceBoletoGerado and indicePeriodo count back from
// the end; a field appended after them would shift both meanings.
constexpr std::array<CampoPesquisa, 22> kCampos = {{
    {"Numero Titulo", "NUMERO_TITULO", Conversao::Texto},
    {"Chave", "CHAVE", Conversao::Numero},
    {"Codigo Especie", "CODIGO_ESPECIE", Conversao::Texto},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", Conversao::Texto},
    {"Favorecido", "FAVORECIDO", Conversao::Texto},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", Conversao::Texto},
    {"Nota Saida", "NOTA_SAIDA", Conversao::Numero},
    {"Data Emissao", "DATA_EMISSAO", Conversao::Data},
    {"Data Vencimento", "DATA_VENCIMENTO", Conversao::Data},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", Conversao::Data},
    {"Data Baixa", "DATA_BAIXA", Conversao::Data},
    {"Valor", "VALOR", Conversao::Numero},
    {"Agente", "AGENTE", Conversao::Texto},
    {"Conta Contabil - Empenho", "EMPENHO", Conversao::Texto},
    {"Borderô", "BORDERO", Conversao::NumeroOuZero},
    {"Código Cliente", "CODIGO_CLIENTE", Conversao::Texto},
    {"Invoice", "NUMERO_INVOICE", Conversao::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Conversao::NumeroOuZero},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO", Conversao::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Conversao::Texto},
    {"Boleto Gerado", "GERADO", Conversao::Texto},
    {"Data Vencimento (Período)", "", Conversao::Periodo},
}};

// The situation table: the three boxes and the blocks switched on.
constexpr LinhaSituacao kSituacoes[] = {
    {true, false, false, {"CRITERIO-A", "CRITERIO-B"}}, // open, due today or later
    {true, true, false, {"CRITERIO-F", nullptr}},       // due today or later, or settled
    {true, false, true, {"CRITERIO-A", nullptr}},       // every open title
    {false, true, false, {"CRITERIO-D", nullptr}},      // settled
    {false, true, true, {"CRITERIO-C", nullptr}},       // due before today
    {false, false, true, {"CRITERIO-A", "CRITERIO-C"}}, // open and overdue
    {true, true, true, {nullptr, nullptr}},             // all
    {false, false, false, {nullptr, nullptr}},          // all
};

constexpr const char* kBlocosFixos[] = {"CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D",
                                        "CRITERIO-E", "CRITERIO-F", "CRITERIO-U"};

} // namespace

// The span points at the constant table, which lasts for the whole program, so callers may keep
// it.
std::span<const CampoPesquisa> camposPesquisa() { return kCampos; }

// With 22 entries this gives 21, the last position.
int indicePeriodo() { return int(kCampos.size()) - 1; }
int indiceBoletoGerado() { return int(kCampos.size()) - 2; }

QString blocoDoCampo(int indice) { return BlocoDoCampo(indice); }

// Derives the operators from the field's conversion, so a new field in kCampos needs no entry
// here.
QStringList operadoresDoCampo(int indice)
{
    // An index outside the table, such as -1 for no selection, gets the full list instead of
    // reading past the array.
    if (indice < 0 || indice >= int(kCampos.size()))
        return OperadoresTextuais() + OperadoresRelacionais();
    if (kCampos[size_t(indice)].conversao == Conversao::Periodo)
        return {QStringLiteral("Entre")};
    // Text fields take both groups, with the text operators first; numbers and dates fall through
    // to the relational ones, as LIKE patterns do not suit their converted values.
    if (kCampos[size_t(indice)].conversao == Conversao::Texto)
        return OperadoresTextuais() + OperadoresRelacionais();
    return OperadoresRelacionais();
}

bool operadorDeTexto(const QString& operador) { return OperadoresTextuais().contains(operador); }

QString operadorSQL(const QString& operador)
{
    return OperadorSQL(operador);
}

QString preparaTexto(int indice, const QString& texto, Caixa caixa, const QString& operador)
{
    // "Boleto Gerado" skips the chosen casing, since its values are mixed case ("Sim", "Não") and
    // upper-casing would stop them matching.
    const QString t = indice == indiceBoletoGerado() ? texto.trimmed() : AplicaCaixa(texto, caixa).trimmed();
    // Wrapping comes after trimming; the other way round, typed outer spaces would be enclosed by
    // the "%" signs and become part of the pattern.
    return EnvolveParaOperador(t, operador);
}

// Turns the prepared text into a typed value by the field's Conversao. The index is not checked,
// so it must lie between 0 and 21.
QVariant converteTexto(int indice, const QString& preparado)
{
    switch (kCampos[size_t(indice)].conversao) {
    case Conversao::Texto:
        return preparado;
    case Conversao::Numero: {
        bool ok = false;
        const NumeroDecimal v = NumeroDoTexto(preparado, ok);
        // An empty text is handled like any other that NumeroDoTexto rejects: the search stops
        // with the message instead of running with a made-up number.
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(preparado));
        return QVariant::fromValue(v);
    }
    case Conversao::NumeroOuZero: {
        bool ok = false;
        const NumeroDecimal v = NumeroDoTexto(preparado, ok);
        // For these fields a text such as "abc" searches for 0 and raises no error.
        return QVariant::fromValue(ok ? v : NumeroDecimal{QStringLiteral("0")});
    }
    case Conversao::Data: {
        // The calendar is checked as well as the shape: "31/02/2024" fits the pattern but gives an
        // invalid date and so raises the error.
        const QDate d = QDate::fromString(preparado, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw ConversionError(QStringLiteral("'%1' não é uma data válida").arg(preparado));
        return d;
    }
    // The period has no single value, so an invalid QVariant is returned; its dates come from the
    // two date edits.
    case Conversao::Periodo:
        break;
    }
    return {};
}

QString normalizaBoletoGerado(const QString& texto)
{
    // Only the comparison uses the trimmed, lower-cased copy; a text matching neither answer is
    // returned exactly as typed.
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("sim"))
        return QStringLiteral("Sim");
    if (t == QStringLiteral("não") || t == QLatin1String("nao"))
        return QStringLiteral("Não");
    return texto;
}

QStringList blocosDaSituacao(bool aberto, bool liquidado, bool vencido)
{
    return BlocosDaSituacao(kSituacoes, aberto, liquidado, vencido);
}

QStringList todosOsBlocos()
{
    return TodosOsBlocos(kBlocosFixos, int(kCampos.size()));
}

CoresDaLinha coresDaLinha(bool liquidado, const QDate& vencimento, const QDate& hoje, bool selecionada)
{
    // The order of the tests is the precedence: selection hides the other states, and a settled
    // title stays black even when its due date has passed.
    if (selecionada)
        return {QColor(Qt::white), QColor(0, 0, 128)};
    if (liquidado)
        return {QColor(Qt::black), QColor()};
    // Strictly before today, so a title due today is still blue; one without a valid due date is
    // blue too.
    if (vencimento.isValid() && vencimento < hoje)
        return {QColor(Qt::red), QColor()};
    return {QColor(Qt::blue), QColor()};
}

// The comparison is exact, accent and capital included, so "NÃO" or "nao" would not show the
// button.
bool botaoGerado(const QString& gerado, int inconsistencias)
{
    return gerado == QStringLiteral("Não") && inconsistencias > 0;
}

} // namespace kf::receivables
