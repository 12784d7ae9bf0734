// The title lists' shared search pieces: a block's operator replaced once per
// designed text and only on its tagged lines, a converted content bound with
// its own type, a typed number kept as its exact decimal, an operator outside
// the fixed list refused, and the situation lookup over a list's own table.
#include "core/routines/pesquisa_lista.h"

#include "core/app/errors.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace kf;

// Runs the search helpers on a small Query, a lone Param or plain text and checks what each one is
// left holding. An operator word is turned into SQL inside its block's tagged line, while a typed
// value is wrapped in wildcards or parsed to an exact decimal and then bound to a Param. The hash
// of applied operators belongs to the caller and goes with one SQL text: a block already recorded
// in it is left as it is. An unknown operator is reported by an exception, an unreadable number by
// the ok flag.
TEST(PesquisaLista, TheOperatorReplacesTheBlocksEqualsOncePerDesignedText)
{
    db::Query q;
    // SQL() counts lines from 0, so the two blocks stand at 1 and 2. The doubled == is the mark
    // that gets replaced: "NOME == :NOME" with Contendo becomes "NOME LIKE :NOME".
    q.SetSQLText(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1\n"
                                "/*CRITERIO-00(I)*/ AND NOME == :NOME /*CRITERIO-00(F)*/\n"
                                "/*CRITERIO-01(I)*/ AND CHAVE == :CHAVE /*CRITERIO-01(F)*/"));
    QHash<QString, QString> aplicados;
    AplicaOperadorDoBloco(q, aplicados, QStringLiteral("CRITERIO-00"), QStringLiteral("Contendo"));
    // A second search on the same text keeps the first operator.
    AplicaOperadorDoBloco(q, aplicados, QStringLiteral("CRITERIO-00"), QStringLiteral("<>"));
    AplicaOperadorDoBloco(q, aplicados, QStringLiteral("CRITERIO-01"), QStringLiteral(">="));
    EXPECT_EQ(q.SQL().at(1), QStringLiteral("/*CRITERIO-00(I)*/ AND NOME LIKE :NOME /*CRITERIO-00(F)*/"));
    EXPECT_EQ(q.SQL().at(2), QStringLiteral("/*CRITERIO-01(I)*/ AND CHAVE >= :CHAVE /*CRITERIO-01(F)*/"));
    EXPECT_EQ(aplicados.value(QStringLiteral("CRITERIO-00")), QStringLiteral("Contendo"));
}

TEST(PesquisaLista, AConvertedContentIsBoundWithItsOwnType)
{
    struct Caso {
        QVariant valor;
        db::FieldType tipo;
    };
    const Caso casos[] = {
        {QVariant(12.5), db::FieldType::Float},
        {QVariant(QDate(2025, 2, 22)), db::FieldType::Date},
        {QVariant(QStringLiteral("%ABC%")), db::FieldType::String},
        // A number typed into a text field stays text.
        {QVariant(QStringLiteral("123")), db::FieldType::String},
    };
    for (const Caso& c : casos) {
        db::Param p(QStringLiteral("P"));
        // The Param takes its type from the QVariant's own type and not from how the text looks,
        // so "123" must not turn into a number here.
        AtribuiConteudo(p, c.valor);
        EXPECT_EQ(p.DataType(), c.tipo) << c.valor.toString().toStdString();
        EXPECT_EQ(p.Value(), c.valor) << c.valor.toString().toStdString();
    }
}

TEST(PesquisaLista, TheSituationRowOfTheThreeBoxesAndTheTextWrapping)
{
    // A row matches when its three flags equal the three boxes exactly. A nullptr ends the block
    // list early, so the second row yields one name.
    constexpr LinhaSituacao tabela[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {false, true, false, {"CRITERIO-D", nullptr}},
    };
    EXPECT_EQ(BlocosDaSituacao(tabela, true, false, false), QStringList({"CRITERIO-A", "CRITERIO-B"}));
    EXPECT_EQ(BlocosDaSituacao(tabela, false, true, false), QStringList({"CRITERIO-D"}));
    // No row has the three boxes ticked together, and the lookup answers an empty list instead of
    // the nearest row.
    EXPECT_TRUE(BlocosDaSituacao(tabela, true, true, true).isEmpty());
    constexpr const char* fixos[] = {"CRITERIO-A"};
    // The count of 2 adds the numbered blocks 00 and 01 after the fixed ones, with two digits and
    // starting from zero.
    EXPECT_EQ(TodosOsBlocos(fixos, 2), QStringList({"CRITERIO-A", "CRITERIO-00", "CRITERIO-01"}));
    const std::pair<const char*, const char*> envolvidos[] = {
        {"Contendo", "%abc%"}, {"Iniciado", "abc%"}, {"Finalizado", "%abc"}, {"=", "abc"}};
    for (const auto& [operador, esperado] : envolvidos)
        EXPECT_EQ(EnvolveParaOperador(QStringLiteral("abc"), QString::fromLatin1(operador)), QString::fromLatin1(esperado));
}

TEST(PesquisaLista, ATypedNumberIsKeptAsItsExactDecimal)
{
    // A comma is the decimal mark. A lone dot groups thousands when three digits follow, so
    // "1.234" is 1234, yet "1234.56" keeps its dot as the decimal mark. Grouping must be regular:
    // "12.34,5" is refused.
    const std::pair<const char*, const char*> casos[] = {
        {"0,10", "0.10"},          {"1.234,56", "1234.56"}, {"1234.56", "1234.56"}, {"1.234", "1234"},
        {" -007,5 ", "-7.5"},      {",5", "0.5"},           {"100", "100"},
        {"12345678901234567,89", "12345678901234567.89"},
        // Refused: ok false.
        {"cem", nullptr},          {"1,2,3", nullptr},      {"12.34,5", nullptr},    {"1e3", nullptr},
        {"", nullptr},             {"-", nullptr},          {"1.2.3", nullptr},
    };
    for (const auto& [texto, esperado] : casos) {
        bool ok = true;
        const NumeroDecimal n = NumeroDoTexto(QString::fromLatin1(texto), ok);
        EXPECT_EQ(ok, esperado != nullptr) << texto;
        if (esperado)
            EXPECT_EQ(n.texto, QString::fromLatin1(esperado)) << texto;
    }
    // Bound typed numeric with the exact text, not through a double.
    db::Param p(QStringLiteral("VALOR"));
    // The value has 19 significant digits. A double of this size moves in steps of 2 and would
    // lose the cents.
    AtribuiConteudo(p, QVariant::fromValue(NumeroDecimal{QStringLiteral("12345678901234567.89")}));
    EXPECT_EQ(p.DataType(), db::FieldType::Float);
    EXPECT_EQ(p.bound().text, std::optional<QByteArray>("12345678901234567.89"));
}

TEST(PesquisaLista, AnOperatorOutsideTheFixedListIsRefusedAndNothingWritten)
{
    db::Query q;
    const QString linha = QStringLiteral("/*CRITERIO-00(I)*/ AND VALOR == :VALOR /*CRITERIO-00(F)*/");
    q.SetSQLText(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1\n") + linha);
    for (const char* operador : {"= 1 OR 1 =", "LIKE", "Entre", ""}) {
        // A fresh hash for each operator, so a refusal cannot be hidden by a block recorded
        // earlier. The Query is shared, because each round must leave its text untouched for the
        // next.
        QHash<QString, QString> aplicados;
        try {
            AplicaOperadorDoBloco(q, aplicados, QStringLiteral("CRITERIO-00"), QString::fromLatin1(operador));
            // This only records a failure and does not leave the loop, so the checks on the hash
            // and the text still run.
            ADD_FAILURE() << "accepted " << operador;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Operador de pesquisa inválido: %1").arg(QString::fromLatin1(operador)));
        }
        EXPECT_TRUE(aplicados.isEmpty()) << operador;
        EXPECT_EQ(q.SQL().at(1), linha) << operador;
    }
}
