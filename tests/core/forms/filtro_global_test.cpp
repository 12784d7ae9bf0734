// The filter dialog on a real database: every operator button appends a
// condition whose typed value is a literal (an apostrophe or SQL words are
// compared, never run; a date or a number that does not read is refused with
// its message), the OK step builds and checks the SQL (a broken criterion is
// refused with the database's message), the extra condition cannot be lifted
// by the criterion, and the order lists build the ORDER BY part.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/filtro_global.h"
#include "db_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kf;
using namespace kf::forms;

namespace {

// An item holding a blank, a comma or a quote goes between double quotes, with inner quotes
// doubled: di"to becomes "di""to". Every case is checked in both directions, so whatever is
// written reads back as the same list, and an empty list matches an empty text.
TEST(FiltroTexto, CommaTextQuotesItemsWithBlanksAndReadsThemBack)
{
    const struct {
        QStringList items;
        const char* text;
    } cases[] = {
        {{"CODIGO"}, "CODIGO"},
        {{"NOME desc", "CODIGO"}, "\"NOME desc\",CODIGO"},
        {{"a,b", "di\"to"}, "\"a,b\",\"di\"\"to\""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommaText(c.items), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(FromCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
    }
    // Blanks outside quotes separate items too, as the platform reads them.
    EXPECT_EQ(FromCommaText(QStringLiteral(" NOME desc , \"nome\"")), (QStringList{"NOME", "desc", "nome"}));
}

// In comma text the quotes enclose the whole item, so "NOME desc" would be a single column name to
// the database. The closing quote therefore moves in front of the direction, giving "NOME" desc.
// Items without a direction and the letter case of DESC stay as they are.
TEST(FiltroTexto, FormataOrdenacaoLeavesOnlyTheNameQuoted)
{
    const struct {
        const char* commaText;
        const char* ordering;
    } cases[] = {
        {"\"NOME desc\",CODIGO", "\"NOME\" desc,CODIGO"},
        {"CODIGO,\"NOME DESC\",\"VALOR desc\"", "CODIGO,\"NOME\" DESC,\"VALOR\" desc"},
        {"CODIGO", "CODIGO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormataOrdenacao(QString::fromUtf8(c.commaText)), QString::fromUtf8(c.ordering)) << c.commaText;
}

// Typed values become literals by the field's kind, or are refused with the
// kind's message.
TEST(FiltroTexto, LiteralDoValorByKind)
{
    const QString dataInvalida = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
    const QString numeroInvalido = QStringLiteral("Valor numérico inválido!");
    // The dot is the delicate part of the numbers. 1.234.567 reads as thousands groups, 1234.56
    // and 0.125 as decimals, and 1.234, which could be either, is refused. Text such as "1 or 1=1"
    // has to be a number as a whole or it yields no literal.
    const struct {
        const char* valor;
        db::FieldType tipo;
        // Empty means the value was refused, which differs from a literal holding an empty text.
        std::optional<QString> literal;
        QString mensagem;
    } cases[] = {
        {"O'Brien", db::FieldType::String, QStringLiteral("'O''Brien'"), {}},
        {"x' or '1'='1", db::FieldType::Memo, QStringLiteral("'x'' or ''1''=''1'"), {}},
        {"1; delete from t", db::FieldType::String, QStringLiteral("'1; delete from t'"), {}},
        {"5/1/2024", db::FieldType::DateTime, QStringLiteral("TO_DATE('05/01/2024', 'DD-MM-YYYY')"), {}},
        {"29/02/2024", db::FieldType::Date, QStringLiteral("TO_DATE('29/02/2024', 'DD-MM-YYYY')"), {}},
        {"29/02/2023", db::FieldType::Date, std::nullopt, dataInvalida},
        {"2024-01-05", db::FieldType::DateTime, std::nullopt, dataInvalida},
        {"1.234,56", db::FieldType::Currency, QStringLiteral("1234.56"), {}},
        {" -1234,5 ", db::FieldType::Float, QStringLiteral("-1234.5"), {}},
        {"1234.56", db::FieldType::Float, QStringLiteral("1234.56"), {}},
        {"1.234.567", db::FieldType::LargeInt, QStringLiteral("1234567"), {}},
        {"0.125", db::FieldType::Float, QStringLiteral("0.125"), {}},
        {"42", db::FieldType::Integer, QStringLiteral("42"), {}},
        {"1.234", db::FieldType::Float, std::nullopt, numeroInvalido},
        {"12,34.5", db::FieldType::Float, std::nullopt, numeroInvalido},
        {"1 or 1=1", db::FieldType::Integer, std::nullopt, numeroInvalido},
        {"0x10", db::FieldType::Integer, std::nullopt, numeroInvalido},
        {"", db::FieldType::Integer, std::nullopt, numeroInvalido},
        {"t", db::FieldType::Boolean, QStringLiteral("'t'"), {}},
    };
    for (const auto& c : cases) {
        RecordingMessageService messages;
        // The recorder lives for one iteration only, so it is unset right after the call. That
        // comes before the ASSERT below, which could otherwise leave the test with the service
        // pointing at a destroyed object.
        setMessageService(&messages);
        EXPECT_EQ(LiteralDoValor(QString::fromUtf8(c.valor), c.tipo), c.literal) << c.valor;
        setMessageService(nullptr);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.valor;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.valor;
            EXPECT_EQ(messages.shown[0].text, c.mensagem);
            EXPECT_EQ(messages.shown[0].type, MsgType::Error);
        }
    }
}

// lista_ plays the list's open query, and the tests run the dialog over it with filtra, then run
// the returned SQL in a separate query to see which rows it selects. messages_ both records what
// is shown and supplies the answers to the dialog's prompts.
class FiltroTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The columns cover text, date and number, since each kind turns a typed value into a
        // different literal. Row 3 has a name with an apostrophe and SQL words, and row 4 has a
        // null valor, which no numeric comparison matches.
        exec("create table t_pessoa (codigo integer, nome varchar(40), nascimento timestamp(0), valor numeric(15,2))");
        exec("insert into t_pessoa values (1, 'Abel', '2000-01-05', 1234.56), (2, 'Ana Abreu', '1999-03-07', 10),"
             " (3, 'O''Brien; delete from t_pessoa --', '1980-12-25', 0.5), (4, 'Fabiana', '2024-01-05', null)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        // lista_ is given no database explicitly, so database_ has to be attached before it is
        // opened.
        lista_.SetSQLText(QStringLiteral("select * from t_pessoa"));
        lista_.Open();
    }
    void TearDown() override
    {
        // lista_ is a member and is destroyed only after this method, so it is closed here while
        // database_ still exists.
        lista_.Close();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Runs the dialog hidden over the list, the steps playing the user's clicks.
    QString filtra(TF_FiltroGlobal& dialogo, std::function<void(TF_FiltroGlobal&)> passos = {})
    {
        // Set again on every call, so a dialog used several times in one test starts from the
        // list's own SQL and not from its previous result.
        dialogo.SQL_MAINTABLE = lista_.SQLText();
        // Assigned even when empty, which keeps the steps of an earlier call from running again.
        dialogo.AoPreparar = std::move(passos);
        db::Query* q = &lista_;
        // With true the dialog stays hidden: it runs the steps, then goes through OK by itself. A
        // refused criterion leaves this call as Abort.
        return dialogo.Filtro(q, true);
    }

    // Runs the SQL in a query of its own, so lista_ and its SQL remain as the dialog found them.
    int linhas(const QString& sql)
    {
        db::Query q;
        q.SetSQLText(sql);
        q.Open();
        return q.RecordCount();
    }

    // Keeps only the texts, in the order shown, so one comparison checks their number and their
    // wording.
    QStringList textos() const
    {
        QStringList out;
        for (const Message& m : messages_.shown)
            out << m.text;
        return out;
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    db::Query lista_;
};

// The row counts prove the literals work. "valor <= 10.5" finds 10 and 0.5 but not the null, so 2.
// "  Abr " is trimmed to '%Abr%' and finds Ana Abreu. Dates and numbers are turned into text for a
// pattern, so "/2024" matches the end of 05/01/2024.
TEST_F(FiltroTest, EachOperatorAppendsItsConditionWithTheValueAsALiteral)
{
    const QString semCampo = QStringLiteral("Selecione um campo disponível!");
    const struct {
        const char* campo; // "" selects none
        const char* botao;
        // Answers to the prompts, in order. They also fix how many are asked: BETWEEN stops at an
        // invalid first value, so "x" stands alone, and without a field it asks for nothing, while
        // "=" still asks for its value.
        std::vector<const char*> respostas;
        const char* acrescimo; // "" appends nothing
        QString mensagem;
        int linhas;
    } cases[] = {
        {"nome", "SpeedButton3", {"O'Brien; delete from t_pessoa --"},
         " \"nome\" = 'O''Brien; delete from t_pessoa --'", {}, 1},
        {"nome", "SpeedButton6", {"x' or '1'='1"}, " \"nome\" <> 'x'' or ''1''=''1'", {}, 4},
        {"nascimento", "SpeedButton3", {"5/1/2024"}, " \"nascimento\" = TO_DATE('05/01/2024', 'DD-MM-YYYY')", {}, 1},
        {"nascimento", "SpeedButton14", {"31/02/2024"}, "", QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"),
         0},
        {"valor", "SpeedButton15", {"1.234,56"}, " \"valor\" >= 1234.56", {}, 1},
        {"valor", "SpeedButton13", {"10.5"}, " \"valor\" <= 10.5", {}, 2},
        {"valor", "SpeedButton16", {"1; delete from t_pessoa"}, "", QStringLiteral("Valor numérico inválido!"), 0},
        {"valor", "SpeedButton16", {"1.234"}, "", QStringLiteral("Valor numérico inválido!"), 0},
        {"codigo", "SpeedButton16", {"-2"}, " \"codigo\" > -2", {}, 4},
        {"nome", "SpeedButton11", {"  Abr "}, " \"nome\" like '%Abr%'", {}, 1},
        {"nome", "SpeedButton7", {"O'B"}, " \"nome\" like 'O''B%'", {}, 1},
        {"nascimento", "SpeedButton10", {"/2024"}, " TO_CHAR(\"nascimento\", 'DD/MM/YYYY') like '%/2024'", {}, 1},
        {"codigo", "SpeedButton7", {"1"}, " TO_CHAR(\"codigo\") like '1%'", {}, 1},
        {"codigo", "SpeedButton12", {"2", "3"}, " \"codigo\" BETWEEN 2 AND 3", {}, 2},
        {"nascimento", "SpeedButton12", {"1/1/1990", "31/12/2000"},
         " \"nascimento\" BETWEEN TO_DATE('01/01/1990', 'DD-MM-YYYY') AND TO_DATE('31/12/2000', 'DD-MM-YYYY')", {}, 2},
        {"codigo", "SpeedButton12", {"x"}, "", QStringLiteral("Valor numérico inválido!"), 0},
        {"", "SpeedButton3", {"1"}, "", semCampo, 0},
        {"", "SpeedButton12", {}, "", semCampo, 0},
        {"nome", "SpeedButton3", {""}, "", {}, 0},
        {"nome", "SpeedButton11", {"   "}, "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.campo);
        messages_.shown.clear();
        // An answer left over from a failed case would otherwise be given to the next one.
        messages_.inputs.clear();
        for (const char* r : c.respostas)
            messages_.inputs.push_back(QString::fromUtf8(r));
        TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
        QString memo;
        const QString sql = filtra(*dialogo, [&](TF_FiltroGlobal& d) {
            d.SelecionaCampo(QString::fromUtf8(c.campo));
            d.findChild<QToolButton*>(QString::fromUtf8(c.botao))->click();
            // Read inside the steps, so it holds what the button appended before OK is processed.
            memo = d.MemoWhere->Text();
        });
        EXPECT_EQ(memo, QString::fromUtf8(c.acrescimo));
        EXPECT_EQ(textos(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        // An answer still in the queue would mean that the dialog asked for fewer values than the
        // case expects.
        EXPECT_TRUE(messages_.inputs.empty()) << "every answer was asked for";
        // Without a condition the list's SQL is still wrapped, but gets no where part. This covers
        // refused values, blank answers and a missing field.
        if (memo.isEmpty())
            EXPECT_EQ(sql, QStringLiteral("SELECT * FROM ( select * from t_pessoa) X"));
        else
            EXPECT_EQ(linhas(sql), c.linhas) << sql.toStdString();
        dialogo->Free();
    }
    // Several answers contain a delete statement; the four rows still present show that it was
    // only compared as text.
    EXPECT_EQ(scalar("select count(*) from t_pessoa"), "4");
}

// Each connector brings its own surrounding blanks, so four clicks give the double blanks seen in
// the expected text. They need no field, unlike the three pattern operators, which raise an error
// where the others show a message.
TEST_F(FiltroTest, ConnectorsAppendTheirTextAndPatternsWithoutAFieldRaise)
{
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    for (const char* b : {"SpeedButton4", "SpeedButton9", "SpeedButton8", "SpeedButton5"})
        dialogo->findChild<QToolButton*>(b)->click();
    EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral(" (  AND  OR  ) "));
    for (const char* legenda : {"Iniciado por", "Contendo", "Finalizado por"}) {
        try {
            // The operator is started by its caption, without a button, so the exception reaches
            // the test directly and does not have to pass through Qt's signal handling.
            dialogo->AcionaOperador(QString::fromUtf8(legenda));
            ADD_FAILURE() << legenda;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Nenhum campo foi selecionado !"));
        }
    }
    EXPECT_TRUE(messages_.inputRequests.empty()) << "no value is asked without a field";
    EXPECT_EQ(dialogo->Operadores().size(), 14u);
    dialogo->Free();
}

// filtra without steps amounts to pressing OK on the dialog as it stands. The criterion goes
// between parentheses as a whole, so its "or" stays inside them. The same dialog is reused, and
// every call builds its SQL anew.
TEST_F(FiltroTest, OkBuildsTheSqlAndChecksItWithoutReadingRows)
{
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    EXPECT_EQ(filtra(*dialogo), QStringLiteral("SELECT * FROM ( select * from t_pessoa) X"));
    EXPECT_EQ(dialogo->ModalResult(), mrOk);

    dialogo->MemoWhere->SetText(QStringLiteral("codigo = 1 or nome = 'Fabiana'"));
    EXPECT_EQ(filtra(*dialogo),
              QStringLiteral("SELECT * FROM ( select * from t_pessoa) X where (codigo = 1 or nome = 'Fabiana')"));

    // An extra condition restricts an inner query; the criterion cannot lift it.
    dialogo->CONDICAO_EXTRA = QStringLiteral("codigo > 2");
    dialogo->MemoWhere->SetText(QStringLiteral("1=1) OR (1=1"));
    // The outer condition becomes (1=1) OR (1=1), which holds for every row, but the inner query
    // has already limited them to codes above 2. That leaves 3 and 4, hence the two rows expected.
    const QString escapando = filtra(*dialogo);
    EXPECT_EQ(escapando, QStringLiteral("SELECT * FROM ( SELECT * FROM ( select * from t_pessoa) X where (codigo > 2)) X"
                                        " where (1=1) OR (1=1)"));
    EXPECT_EQ(linhas(escapando), 2);
    dialogo->MemoWhere->SetText({});
    EXPECT_EQ(linhas(filtra(*dialogo)), 2) << "the extra condition alone";
    EXPECT_TRUE(messages_.shown.empty());
    dialogo->Free();
}

// The dialog reports the failure itself and then throws Abort, so the caller must not show it a
// second time. The text starts with a fixed part and ends with the database's own message, of
// which only "syntax error" is checked.
TEST_F(FiltroTest, ABrokenCriterionIsRefusedWithTheDatabaseMessage)
{
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    dialogo->MemoWhere->SetText(QStringLiteral("codigo = = 1"));
    EXPECT_THROW(filtra(*dialogo), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    const QString texto = messages_.shown[0].text;
    EXPECT_TRUE(texto.startsWith(
        QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")));
    EXPECT_TRUE(texto.contains(QStringLiteral("syntax error"))) << texto.toStdString();
    // The result must not read as OK, since that is how an accepted filter is told from a refused
    // one.
    EXPECT_NE(dialogo->ModalResult(), mrOk);
    dialogo->Free();
}

// The criterion present when the dialog starts is kept in StrWhere. SpeedButton1 empties the memo,
// SpeedButton4 adds a parenthesis, and SpeedButton2 puts StrWhere back. A parenthesis left over
// would make the closing OK fail, so the call returning normally is part of the proof.
TEST_F(FiltroTest, RestaurarBringsBackTheStartingCriterion)
{
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    dialogo->MemoWhere->SetText(QStringLiteral("codigo = 1"));
    QString limpo;
    filtra(*dialogo, [&](TF_FiltroGlobal& d) {
        d.SpeedButton1->click();
        // Captured between the clicks, because the later ones overwrite the empty memo.
        limpo = d.MemoWhere->Text();
        d.SpeedButton4->click();
        d.SpeedButton2->click();
    });
    EXPECT_EQ(limpo, QString());
    EXPECT_EQ(dialogo->StrWhere, QStringLiteral("codigo = 1"));
    EXPECT_EQ(dialogo->MemoWhere->Text(), QStringLiteral("codigo = 1"));
    dialogo->Free();
}

// valor starts as the chosen field, so the other three are on offer. Adding nome with the
// descending box ticked, then codigo without it, and removing valor leaves "nome desc" and codigo
// chosen, with valor back among the available fields.
TEST_F(FiltroTest, OrderListsMoveFieldsAndBuildTheOrdering)
{
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    dialogo->SetOrdemCommaText(QStringLiteral("valor"));
    QStringList disponiveis, depoisDeRemover;
    const QString sql = filtra(*dialogo, [&](TF_FiltroGlobal& d) {
        for (int i = 0; i < d.ListFieldOrder->count(); ++i)
            disponiveis << d.ListFieldOrder->item(i)->text();
        // Makes the item both current and selected, as a user's click would. The text must be in
        // the list: otherwise item is null and setSelected would go through a null pointer.
        const auto seleciona = [](QListWidget* l, const QString& texto) {
            QListWidgetItem* item = l->findItems(texto, Qt::MatchExactly).value(0);
            l->setCurrentItem(item);
            item->setSelected(true);
        };
        seleciona(d.ListFieldOrder, "nome");
        // The box counts at the moment a field is added, so it is ticked for nome and cleared
        // again before codigo.
        d.ckDesc->setChecked(true);
        d.B_adiciona->click();
        d.ckDesc->setChecked(false);
        seleciona(d.ListFieldOrder, "codigo");
        d.B_adiciona->click();
        seleciona(d.ListFieldOrderSelect, "valor");
        d.B_Remove->click();
        for (int i = 0; i < d.ListFieldOrder->count(); ++i)
            depoisDeRemover << d.ListFieldOrder->item(i)->text();
    });
    EXPECT_EQ(disponiveis, (QStringList{"codigo", "nascimento", "nome"})) << "sorted, the chosen field left out";
    EXPECT_EQ(depoisDeRemover, (QStringList{"nascimento", "valor"}));
    EXPECT_EQ(dialogo->OrdemCommaText(), QStringLiteral("\"nome desc\",codigo"));
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM ( select * from t_pessoa) X"
                                  "/* Clausula ORDER BY */ order by \"nome\" desc,codigo"));
    db::Query q;
    q.SetSQLText(sql);
    q.Open();
    // Names in descending order begin with the O'Brien row, code 3, which shows that the database
    // accepts the ordering and applies it.
    EXPECT_EQ(q.FieldByName("codigo").AsInteger(), 3);
    dialogo->Free();
}

// The list's own SQL has a parameter, which the wrapped SQL still contains. The dialog therefore
// keeps each name, value and type for whoever runs the result. Codes 3 and 4 satisfy the minimum,
// and row 4 has no valor, so one row remains.
TEST_F(FiltroTest, TheListParametersKeepTheirValuesAndTypes)
{
    // The query is closed before its SQL changes, and the parameter gets its value before it is
    // opened again.
    lista_.Close();
    lista_.SetSQLText(QStringLiteral("select * from t_pessoa where codigo >= :minimo"));
    lista_.ParamByName("minimo").SetAsInteger(3);
    lista_.Open();
    TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
    dialogo->MemoWhere->SetText(QStringLiteral("valor is not null"));
    const QString sql = filtra(*dialogo);
    // An ASSERT, because the next lines index the first entry and need it to exist.
    ASSERT_EQ(dialogo->ParametersCount, 1);
    EXPECT_EQ(dialogo->ParametersValues[0].nome, QStringLiteral("minimo"));
    EXPECT_EQ(dialogo->ParametersValues[0].valor.toInt(), 3);
    EXPECT_EQ(dialogo->ParametersValues[0].tipo, db::FieldType::Integer);
    db::Query q;
    q.SetSQLText(sql);
    // The returned text holds only the parameter's name, so a new query has to be given the value
    // again before it opens.
    q.ParamByName("minimo").SetAsInteger(3);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    dialogo->Free();
}

// Shown, the dialog returns the built SQL after OK and the query's own SQL
// after Cancel.
TEST_F(FiltroTest, ShownItReturnsTheQuerySqlUnlessOk)
{
    for (const bool ok : {false, true}) {
        TF_FiltroGlobal* dialogo = CreateForm<TF_FiltroGlobal>();
        dialogo->SQL_MAINTABLE = lista_.SQLText();
        // Filtro with false shows the dialog modally and does not return until it closes, so the
        // clicks are queued first. The dialog is the timer's context, which drops the call if the
        // dialog is destroyed earlier.
        QTimer::singleShot(0, dialogo, [dialogo, ok] {
            dialogo->MemoWhere->SetText(QStringLiteral("codigo = 2"));
            (ok ? dialogo->B_OK : dialogo->B_Cancela)->click();
        });
        db::Query* q = &lista_;
        const QString sql = dialogo->Filtro(q, false);
        // Both runs type the same criterion. After Cancel it is ignored, and the SQL comes back
        // without even the wrapper.
        EXPECT_EQ(sql, ok ? QStringLiteral("SELECT * FROM ( select * from t_pessoa) X where (codigo = 2)")
                          : lista_.SQLText());
        dialogo->Free();
    }
}

} // namespace
