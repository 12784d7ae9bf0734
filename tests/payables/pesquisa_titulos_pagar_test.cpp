// The search tables of the payable-title list: all eight rows of the
// situation table, the 23 optional conditions, the operators per field, the
// preparation of the content, contents that do not convert (refused with the
// field's caption), the "PagFor" coupling, the row colours and the number
// normalisation of the title.
#include "core/app/errors.h"
#include "payables/pesquisa_titulos_pagar.h"
#include "payables/titulo_pagar_regras.h"

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

// The expected lists are compared as QStringList, so the order of the blocks counts as well as
// their names. Setting all three flags gives the same empty list as setting none: both mean no
// situation condition at all.
TEST(PesquisaTitulosPagar, TabelaDeSituacao)
{
    const struct {
        bool a, l, v;
        QStringList blocos;
    } casos[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},
        {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},
        {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
        {false, false, false, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(blocosDaSituacaoPagar(c.a, c.l, c.v), c.blocos) << c.a << c.l << c.v;
}

TEST(PesquisaTitulosPagar, VinteETresCondicoes)
{
    const QStringList todos = todosOsBlocosPagar();
    EXPECT_EQ(todos.size(), 23);
    // A list of 23 names with one repeated would pass the size check above. The set drops
    // duplicates, so 23 here proves the names distinct.
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 23);
    EXPECT_TRUE(todos.contains(QStringLiteral("CRITERIO-U2")));
    EXPECT_TRUE(todos.contains(QStringLiteral("CRITERIO-13")));
    EXPECT_EQ(camposPesquisaPagar().size(), 14u);
}

TEST(PesquisaTitulosPagar, OperadoresPorCampo)
{
    const QStringList relacionais = {"=", "<", "<=", ">", ">=", "<>"};
    const QStringList texto = QStringList{"Contendo", "Iniciado", "Finalizado"} + relacionais;
    // Fields 1 and 6 to 9 are the ones whose content must convert to a number or a date, so the
    // three text operators are not offered there. The others get those three ahead of the
    // relational ones, in that order.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(operadoresDoCampoPagar(i), (i == 1 || (i >= 6 && i <= 9)) ? relacionais : texto) << i;
    EXPECT_EQ(operadorSQLPagar(QStringLiteral("Contendo")), QStringLiteral("LIKE"));
    EXPECT_EQ(operadorSQLPagar(QStringLiteral(">=")), QStringLiteral(">="));
    // An operator must match a known one as a whole; a text that merely starts with "=" is not
    // accepted.
    EXPECT_FALSE(operadorConhecido(QStringLiteral("= 1 OR 1 =")));
}

TEST(PesquisaTitulosPagar, PreparacaoDoConteudo)
{
    // The blanks go before the wildcards are added; otherwise the pattern would be "% ABC %" and
    // miss values without those blanks.
    EXPECT_EQ(preparaConteudo(QStringLiteral(" abc "), Caixa::Maiusculas, QStringLiteral("Contendo")), "%ABC%");
    EXPECT_EQ(preparaConteudo(QStringLiteral("AbC"), Caixa::Minusculas, QStringLiteral("Iniciado")), "abc%");
    EXPECT_EQ(preparaConteudo(QStringLiteral("AbC"), Caixa::Identico, QStringLiteral("Finalizado")), "%AbC");
    // With "=" no wildcard is added, and the apostrophe stays single: the content is not escaped
    // as an SQL literal here.
    EXPECT_EQ(preparaConteudo(QStringLiteral("d'Ávila"), Caixa::Identico, QStringLiteral("=")), "d'Ávila");
}

TEST(PesquisaTitulosPagar, ConteudoQueNaoConverte)
{
    const struct {
        int campo;
        const char* conteudo;
        const char* mensagem; // empty: accepted
    } casos[] = {
        {1, "12a", "Conteúdo inválido para o campo Sequencial_Titulo_Pagar!"},
        {9, "cem", "Conteúdo inválido para o campo Valor!"},
        {6, "2026-12-01", "Conteúdo inválido para o campo Data_Emissao!"},
        {8, "31/02/2026", "Conteúdo inválido para o campo Data_Baixa!"},
        {9, "1.234,56", ""},
        {9, "100", ""},
        {7, "01/12/2026", ""},
        {0, "qualquer' texto", ""},
    };
    for (const auto& c : casos) {
        // Reaching the line after the call means the content was accepted, so a row that expects a
        // message fails there. A refused row is compared in the catch, where an empty expected
        // message fails too.
        try {
            converteConteudo(c.campo, QString::fromUtf8(c.conteudo));
            EXPECT_STREQ(c.mensagem, "") << c.conteudo;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem)) << c.conteudo;
        }
    }
    // The thousands point is dropped and the decimal comma becomes a point, so the number is
    // carried as text without passing through a binary float.
    EXPECT_EQ(converteConteudo(9, QStringLiteral("1.234,56")).value<NumeroDecimal>().texto, QStringLiteral("1234.56"));
}

TEST(PesquisaTitulosPagar, PagForMarcaAbertosEVencidos)
{
    // The fourth value couples the other three: when it is true they are overwritten, so the
    // settled mark given here is lost. When it is false, as below, they come back as they were
    // given.
    const Situacao s = clicaPagFor({false, true, false, true});
    EXPECT_TRUE(s.aberto);
    EXPECT_FALSE(s.liquidado);
    EXPECT_TRUE(s.vencido);
    const Situacao desmarcado = clicaPagFor({false, true, false, false});
    EXPECT_TRUE(desmarcado.liquidado);
    EXPECT_FALSE(desmarcado.aberto);
}

TEST(PesquisaTitulosPagar, CoresDasLinhas)
{
    // Today is passed in, so the border does not depend on the clock. A due date equal to today is
    // still blue and red starts one day earlier, while either flag takes precedence over an
    // overdue date.
    const QDate hoje(2026, 12, 19);
    EXPECT_EQ(corDaLinha(true, false, hoje.addDays(-1), hoje), CorLinha::Branca);
    EXPECT_EQ(corDaLinha(false, false, hoje.addDays(-1), hoje), CorLinha::Vermelha);
    EXPECT_EQ(corDaLinha(false, false, hoje, hoje), CorLinha::Azul);
    EXPECT_EQ(corDaLinha(false, true, hoje.addDays(-1), hoje), CorLinha::Padrao);
}

TEST(NumeroTitulo, Normalizacao)
{
    // Accented vowels lose their accent and each listed symbol becomes one point, so eight symbols
    // give eight points and "nº" gives "n.". The cedilla is kept: "Ação" turns into "Açao", not
    // "Acao".
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"Título nº 5", "Titulo n. 5"},
        {"ÀÉÎÕÜ àéîõü", "AEIOU aeiou"},
        {"$@^`~ª´º", "........"},
        {"Ação Ç", "Açao Ç"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizaNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado)) << c.digitado;
}

} // namespace
