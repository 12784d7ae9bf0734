// The search tables of the receivable-title list: text preparation by case
// and operator, conversions by field, the "Boleto Gerado" normalisation, the
// operators each field offers and the situation rows.
#include "core/util/conversion_error.h"
#include "receivables/pesquisa_titulos.h"

#include <gtest/gtest.h>

using namespace kf::receivables;

namespace {

// Finds a field by its entry text so that the tables below do not depend on its position. A miss
// records a failure but does not stop the test, and the caller carries on with -1.
int indiceDe(const char* entrada)
{
    const auto campos = camposPesquisa();
    for (size_t i = 0; i < campos.size(); ++i)
        if (QString::fromUtf8(campos[i].entrada) == QString::fromUtf8(entrada))
            return int(i);
    ADD_FAILURE() << "no field " << entrada;
    return -1;
}

// The text is trimmed before the wildcards go on: " abc " becomes abc, then ABC, then %ABC%.
// "Contendo" wraps both ends, "Iniciado" adds the trailing sign, "Finalizado" the leading one, and
// "=" adds none. An apostrophe passes through undoubled and accented letters change case too.
TEST(PesquisaTitulos, TextIsCasedTrimmedAndWrappedByTheOperator)
{
    const struct {
        const char* campo;
        const char* texto;
        Caixa caixa;
        const char* operador;
        const char* esperado;
    } casos[] = {
        {"Favorecido", " abc ", Caixa::Maiusculas, "Contendo", "%ABC%"},
        {"Favorecido", "abc", Caixa::Identico, "Contendo", "%abc%"},
        {"Favorecido", "AbC", Caixa::Minusculas, "Iniciado", "abc%"},
        {"Numero Titulo", "nf1", Caixa::Maiusculas, "Finalizado", "%NF1"},
        {"Numero Titulo", "nf1", Caixa::Maiusculas, "=", "NF1"},
        {"Favorecido", "d'Ávila", Caixa::Maiusculas, "=", "D'ÁVILA"},
        // "Boleto Gerado" keeps the typed case.
        {"Boleto Gerado", " Não ", Caixa::Maiusculas, "=", "Não"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(preparaTexto(indiceDe(c.campo), QString::fromUtf8(c.texto), c.caixa, QString::fromUtf8(c.operador)),
                  QString::fromUtf8(c.esperado))
            << c.campo << " " << c.texto;
}

// Numbers come back as decimal text with a point, whatever comma was typed. Bad text is handled by
// field: "Borderô" and "No. Ordem Venda" turn it into 0, while "Chave" and "Nota Saida" refuse it.
// The client code stays text, so a wildcard in it survives.
TEST(PesquisaTitulos, ConversionsPerField)
{
    EXPECT_EQ(converteTexto(indiceDe("Valor"), QStringLiteral("1234,56")).value<kf::NumeroDecimal>().texto, QStringLiteral("1234.56"));
    EXPECT_EQ(converteTexto(indiceDe("Chave"), QStringLiteral("42")).value<kf::NumeroDecimal>().texto, QStringLiteral("42"));
    EXPECT_EQ(converteTexto(indiceDe("Borderô"), QStringLiteral("x")).value<kf::NumeroDecimal>().texto, QStringLiteral("0"));
    EXPECT_EQ(converteTexto(indiceDe("No. Ordem Venda"), QStringLiteral("abc")).value<kf::NumeroDecimal>().texto, QStringLiteral("0"));
    EXPECT_EQ(converteTexto(indiceDe("Data Vencimento"), QStringLiteral("05/03/2025")).toDate(), QDate(2025, 3, 5));
    EXPECT_EQ(converteTexto(indiceDe("Código Cliente"), QStringLiteral("12%")).toString(), QStringLiteral("12%"));
    const struct {
        const char* campo;
        const char* texto;
        const char* mensagem;
    } recusados[] = {
        {"Chave", "abc", "'abc' não é um valor de ponto flutuante válido"},
        {"Nota Saida", "1x", "'1x' não é um valor de ponto flutuante válido"},
        {"Data Emissao", "31/02/2025", "'31/02/2025' não é uma data válida"},
    };
    // Returning normally is the failure here: the line after the call is reached only when the
    // text was accepted. 31/02/2025 has the right shape but is no calendar day.
    for (const auto& r : recusados) {
        try {
            converteTexto(indiceDe(r.campo), QString::fromUtf8(r.texto));
            ADD_FAILURE() << r.campo << " accepted " << r.texto;
        } catch (const kf::ConversionError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.mensagem));
        }
    }
}

// The match ignores case and accepts "nao" without its accent; a text that is neither answer is
// returned as typed.
TEST(PesquisaTitulos, BoletoGeradoNormalisation)
{
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {{"sim", "Sim"}, {"SIM", "Sim"}, {"NAO", "Não"}, {"nao", "Não"}, {"NÃO", "Não"}, {"talvez", "talvez"}};
    for (const auto& c : casos)
        EXPECT_EQ(normalizaBoletoGerado(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

// The two index lists and 21 together cover the fields 0 to 21 once each. The lists are compared
// in order, so the sequence in which operators are offered is checked as well.
TEST(PesquisaTitulos, OperatorsOfEachKindOfField)
{
    const QStringList relacionais = {"=", "<", "<=", ">", ">=", "<>"};
    const QStringList todos = QStringList{"Contendo", "Iniciado", "Finalizado"} + relacionais;
    for (int i : {1, 6, 7, 8, 9, 10, 11, 14, 17})
        EXPECT_EQ(operadoresDoCampo(i), relacionais) << i;
    for (int i : {0, 2, 3, 4, 5, 12, 13, 15, 16, 18, 19, 20})
        EXPECT_EQ(operadoresDoCampo(i), todos) << i;
    EXPECT_EQ(operadoresDoCampo(21), QStringList{"Entre"});
    EXPECT_EQ(operadorSQL(QStringLiteral("Iniciado")), QStringLiteral("LIKE"));
    EXPECT_EQ(operadorSQL(QStringLiteral("<=")), QStringLiteral("<="));
    EXPECT_EQ(blocoDoCampo(7), QStringLiteral("CRITERIO-07"));
}

// The rows go through the eight combinations of the three switches. Setting all of them and
// setting none both yield no block, so neither adds a criterion.
TEST(PesquisaTitulos, SituationRows)
{
    const struct {
        bool a, l, v;
        QStringList blocos;
    } linhas[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},
        {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},
        {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
        {false, false, false, {}},
    };
    for (const auto& l : linhas)
        EXPECT_EQ(blocosDaSituacao(l.a, l.l, l.v), l.blocos) << l.a << l.l << l.v;
}

// A settled row is black even 30 days after its due date, a row due today still counts as not
// overdue, and selection wins over both: the overdue row turns from red to white on navy. "Gerado"
// needs "Não" together with a second argument that is not 0.
TEST(PesquisaTitulos, RowColoursAndTheGeradoButton)
{
    // Today is passed in as a fixed date, so the expected colours do not depend on the day of the
    // run.
    const QDate hoje(2026, 12, 19);
    const struct {
        bool liquidado;
        QDate vencimento;
        bool selecionada;
        QColor texto;
    } casos[] = {
        {false, hoje.addDays(-1), false, Qt::red},   {false, hoje, false, Qt::blue},
        {false, hoje.addDays(3), false, Qt::blue},   {true, hoje.addDays(-30), false, Qt::black},
        {false, hoje.addDays(-1), true, Qt::white},
    };
    for (const auto& c : casos)
        EXPECT_EQ(coresDaLinha(c.liquidado, c.vencimento, hoje, c.selecionada).texto, c.texto)
            << c.liquidado << c.vencimento.toString().toStdString() << c.selecionada;
    EXPECT_EQ(coresDaLinha(false, hoje, hoje, true).fundo, QColor(0, 0, 128));
    EXPECT_TRUE(botaoGerado(QStringLiteral("Não"), 2));
    EXPECT_FALSE(botaoGerado(QStringLiteral("Não"), 0));
    EXPECT_FALSE(botaoGerado(QStringLiteral("Sim"), 2));
}

} // namespace
