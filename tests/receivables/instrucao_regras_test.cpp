// The instruction rules that need no database: Truncar, the complements as
// amounts and dates, the complement kinds, the permission texts, the
// return-mode proposal table and the search predicate.
#include "core/app/errors.h"
#include "core/util/conversion_error.h"
#include "receivables/instrucao_regras.h"
#include "receivables/instrucao_titulo.h"

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

// DecimosMilesimos turns the text into whole ten-thousandths and Truncar brings that down to
// cents. Despite its name it rounds half away from zero: 1.235 gives 124, -1.235 gives -124, and
// 2.999 carries over to 300.
TEST(InstrucaoRegras, TruncarRoundsAtTheThirdDecimal)
{
    const struct {
        const char* valor;
        qint64 centavos;
    } casos[] = {{"1.234", 123}, {"1.235", 124}, {"1.2349", 123}, {"2.999", 300}, {"0", 0}, {"10", 1000}, {"-1.235", -124}};
    for (const auto& c : casos) {
        const std::optional<qint64> v = DecimosMilesimos(QString::fromLatin1(c.valor));
        // An assertion that stops the test, because the next line dereferences the optional.
        ASSERT_TRUE(v) << c.valor;
        EXPECT_EQ(Truncar(*v), c.centavos) << c.valor;
    }
    // Four decimals are the limit. A fifth makes the text unreadable instead of being rounded off,
    // so the caller gets an empty optional, as it does for letters.
    EXPECT_FALSE(DecimosMilesimos(QStringLiteral("1.23456")));
    EXPECT_FALSE(DecimosMilesimos(QStringLiteral("abc")));
}

TEST(InstrucaoRegras, ComplementsAsAmounts)
{
    EXPECT_EQ(ComplementoDeCentavos(123456), QStringLiteral("1234,56"));
    // The cents are padded to two digits and the units get a zero, so 5 cents reads 0,05 and not
    // 0,5.
    EXPECT_EQ(ComplementoDeCentavos(5), QStringLiteral("0,05"));
    EXPECT_EQ(ComplementoDeCentavos(-100), QStringLiteral("-1,00"));
    // With a comma present, the point groups thousands: "1.234,56" is 123456 cents. Without one, a
    // single point is the decimal mark, so "1234.56" gives the same amount. More than two
    // decimals, a second point without a comma, or no digits at all give an empty optional, not
    // zero.
    const struct {
        const char* texto;
        std::optional<qint64> centavos;
    } casos[] = {{"1234,56", 123456}, {"1.234,56", 123456}, {"1234.56", 123456}, {"12", 1200}, {"-1", -100},
                 {"0,5", 50},         {"1,234", {}},        {"1.23.4", {}},      {"abc", {}},  {".", {}},
                 {"", {}}};
    for (const auto& c : casos)
        EXPECT_EQ(CentavosDoComplemento(QString::fromLatin1(c.texto)), c.centavos) << c.texto;
    // Every amount written reads back as itself.
    for (qint64 v : {0LL, 1LL, 99LL, 100000LL, 123456789LL})
        EXPECT_EQ(CentavosDoComplemento(ComplementoDeCentavos(v)), v);
}

// ValidaComplemento answers with the text to show, and an empty string means the complement is
// accepted. Kind "N" refuses negatives, "D" wants a date that exists, and "C" takes free text.
TEST(InstrucaoRegras, ComplementChecksByKind)
{
    EXPECT_EQ(ValidaComplemento(QStringLiteral("N"), QStringLiteral("-1")), QStringLiteral("Não são permitidos valores negativos!"));
    EXPECT_EQ(ValidaComplemento(QStringLiteral("N"), QStringLiteral("10,50")), QString());
    // Text that is no number leaves by exception, not by a returned message, so a caller has to
    // handle both ways out.
    EXPECT_THROW(ValidaComplemento(QStringLiteral("N"), QStringLiteral("dez")), ConversionError);
    EXPECT_EQ(ValidaComplemento(QStringLiteral("D"), QStringLiteral("31/02/2025")), QStringLiteral("Data inválida. Por favor, verifique!"));
    // This is what a date mask holds before anything is typed. It counts as an invalid date, not
    // as an omitted one.
    EXPECT_EQ(ValidaComplemento(QStringLiteral("D"), QStringLiteral("  /  /    ")), QStringLiteral("Data inválida. Por favor, verifique!"));
    EXPECT_EQ(ValidaComplemento(QStringLiteral("D"), QStringLiteral("28/02/2025")), QString());
    EXPECT_EQ(DataDoComplemento(QStringLiteral("28/02/2025")), QDate(2025, 2, 28));
    EXPECT_EQ(ValidaComplemento(QStringLiteral("C"), QStringLiteral("qualquer")), QString());
}

// The complemento flag is looked at before the kind: with 0 even a "D" instruction gets a disabled
// edit holding ".". With 1, "D" brings the date mask and "V" a read-only ".".
TEST(InstrucaoRegras, ComplementRuleOfTheInstruction)
{
    const struct {
        int complemento;
        const char* tipo;
        bool habilitado, somenteLeitura;
        const char* mascara;
        // An empty optional means the rule supplies no text, which differs from supplying an empty
        // one.
        std::optional<QString> texto;
    } casos[] = {{1, "D", true, false, "99/99/0000", {}},
                 {1, "C", true, false, "", {}},
                 {1, "N", true, false, "", {}},
                 {1, "V", true, true, "", QStringLiteral(".")},
                 {0, "D", false, false, "", QStringLiteral(".")}};
    for (const auto& c : casos) {
        InstrucaoCobranca i;
        i.complemento = c.complemento;
        i.tipoComplemento = QString::fromLatin1(c.tipo);
        const RegraComplemento r = RegraDoComplemento(i);
        EXPECT_EQ(r.habilitado, c.habilitado) << c.tipo << c.complemento;
        EXPECT_EQ(r.somenteLeitura, c.somenteLeitura) << c.tipo;
        EXPECT_EQ(r.mascara, QString::fromLatin1(c.mascara)) << c.tipo;
        EXPECT_EQ(r.texto, c.texto) << c.tipo;
    }
}

// Users see these texts word for word, so the comparison covers the double spaces and the endings
// too: the first stops at "verifique", the second ends with "!".
TEST(InstrucaoRegras, PermissionTexts)
{
    EXPECT_EQ(MensagemPermissao(QStringLiteral("JOAO"), QStringLiteral("PRORROGAR VENCIMENTO")),
              QStringLiteral("Operação não permitida! Usuário: \"JOAO\", não tem permissão na instrução de cobrança: "
                             "\"PRORROGAR VENCIMENTO\".  Por favor, verifique"));
    EXPECT_EQ(MensagemPermissaoExclusao(QStringLiteral("JOAO")),
              QStringLiteral("Operação não permitida! Usuário: \"JOAO\", não tem permissão na instrução de cobrança.  "
                             "Por favor, verifique!"));
}

// ParametroProposto picks the parameter column that holds the proposed instruction. Kind 0 with
// quebra, and kind 6 without it, go to the CLASSIFICACAO pair, and kind 8 to the
// DEVOLUCAO_OUTRA_VENDA pair, both split by eletronica. Kinds 0 and 1 without quebra combine
// extensao (0 partial, 1 integral) with eletronica. Kinds 2 and 3 propose nothing.
TEST(InstrucaoRegras, ReturnProposalTable)
{
    const struct {
        int tipo, extensao;
        bool quebra, eletronica;
        const char* parametro;
    } casos[] = {
        {0, 0, true, true, "CLASSIFICACAO_COM_ENVIO"},      {0, 1, true, false, "CLASSIFICACAO_SEM_ENVIO"},
        {6, 1, false, true, "CLASSIFICACAO_COM_ENVIO"},     {0, 0, false, true, "CODIGO_INSTRUCAO_PARCIAL"},
        {1, 0, false, false, "INSTRUCAO_PARCIAL_DEPOSITO"}, {0, 1, false, true, "CODIGO_INSTRUCAO_INTEGRAL"},
        {1, 1, false, false, "INSTRUCAO_INTEGRAL_DEPOSITO"}, {8, 1, false, true, "DEVOLUCAO_OUTRA_VENDA_C_ENVIO"},
        {8, 0, true, false, "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"}, {3, 1, false, true, ""},
        {2, 0, true, true, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TF_Instrucao_Titulo::ParametroProposto(c.tipo, c.extensao, c.quebra, c.eletronica),
                  QString::fromLatin1(c.parametro))
            << c.tipo << " " << c.extensao << " " << c.quebra << " " << c.eletronica;
}

// The value never enters the SQL text. Predicado trims it, adds the wildcards the operator calls
// for and hands it back through the last argument, to be bound to :VALOR_PESQUISA. " O'B " with
// "Contendo" becomes %O'B%.
TEST(InstrucaoRegras, PredicateBindsTheValue)
{
    const struct {
        const char* operador;
        const char* sql;
        const char* valor;
    } casos[] = {{"Contendo", "CAST(\"Numero\" AS VARCHAR(4000)) LIKE :VALOR_PESQUISA", "%O'B%"},
                 {"Iniciado", "CAST(\"Numero\" AS VARCHAR(4000)) LIKE :VALOR_PESQUISA", "O'B%"},
                 {"Finalizado", "CAST(\"Numero\" AS VARCHAR(4000)) LIKE :VALOR_PESQUISA", "%O'B"},
                 {"<=", "\"Numero\" <= :VALOR_PESQUISA", "O'B"}};
    for (const auto& c : casos) {
        QString valor;
        EXPECT_EQ(Predicado(QStringLiteral("Numero"), QString::fromLatin1(c.operador), QStringLiteral(" O'B "), valor),
                  QString::fromLatin1(c.sql));
        EXPECT_EQ(valor, QString::fromLatin1(c.valor));
    }
    QString valor;
    // Operators come from a known set. Other text raises Error, since an operator cannot be bound
    // as a parameter and would have to go into the SQL itself.
    EXPECT_THROW(Predicado(QStringLiteral("Numero"), QStringLiteral("; DROP"), QStringLiteral("x"), valor), Error);
    // A quote in a column name stays inside the identifier.
    EXPECT_EQ(Predicado(QStringLiteral("a\"b"), QStringLiteral("="), QStringLiteral("x"), valor),
              QStringLiteral("\"a\"\"b\" = :VALOR_PESQUISA"));
}
