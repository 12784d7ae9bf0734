// The pick-list dialogs on a real database: the search word and the search
// value are bound (an apostrophe or SQL words are searched for, never run),
// each search mode and operator filters as the user expects, OK, Cancel and
// the results, title-click ordering, the ordered subquery, the row identifier
// hidden, and the variant that picks a single match by itself.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "db_fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;

namespace {

// Gives each test a small table and a Database on the fixture's own connection, so that statements
// run by the test and by the dialogs share one session. The third name carries an apostrophe and
// SQL words, to be found as plain data.
class PesquisaTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first, as it provides the connection used by exec and conn().
        DatabaseTest::SetUp();
        exec("create table t_pessoa (codigo integer, nome varchar(40), nascimento timestamp(0))");
        exec("insert into t_pessoa values (1, 'Abel', '2000-01-05'), (2, 'Ana Abreu', '1999-03-07'),"
             " (3, 'O''Brien; delete from t_pessoa --', '1980-12-25'), (4, 'Fabiana', '2001-05-01')");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Messages are recorded instead of shown. A real message box inside a modal dialog would
        // wait for an answer and hang the test.
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        // Torn down in the reverse order: the global service lets go of the member, then the
        // Database is released while its connection still exists, and the base comes last.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Runs the steps once the modal dialog is up; the last step closes it.
    static void quandoAberto(QWidget* dialog, std::function<void()> steps)
    {
        QTimer::singleShot(0, dialog, [steps] { steps(); });
    }

    // Reads one column as displayed text from top to bottom, so a comparison checks the filter and
    // the order together.
    static QStringList coluna(forms::DataGrid* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

    static void clicaTitulo(forms::DataGrid* grid, int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        // The section's position already allows for scrolling. Five pixels in lies within the
        // title, and the click goes to the header's viewport, where Qt expects it.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }

    static int linhasCom(const QStringList& sql, const QString& start)
    {
        int n = 0;
        for (const QString& l : sql)
            n += l.startsWith(start) ? 1 : 0;
        return n;
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};

// Accented letters stay as they are, unlike with QString::toUpper, which would also turn ç into Ç.
// Code that compares the result with database text has to keep this in mind.
TEST(PesquisaTexto, LettersAToZChangeCaseOnly)
{
    EXPECT_EQ(MaiusculasAZ(QStringLiteral("ab çé Z1")), QStringLiteral("AB çé Z1"));
    EXPECT_EQ(MinusculasAZ(QStringLiteral("AB ÇÉ z1")), QStringLiteral("ab ÇÉ z1"));
}

// The predicate comes in two parts, the comparison with its placeholder and the value to bind. The
// wildcards belong to the value, so the text that reaches the SQL is the same whatever the user
// types.
TEST(PesquisaTexto, PredicadoBindsThePatternOfEachOperator)
{
    const struct {
        const char* op;
        const char* comparison;
        const char* value;
    } cases[] = {
        {"Contendo", "LIKE :VALOR_PESQUISA", "%a b%"}, {"Iniciado", "LIKE :VALOR_PESQUISA", "a b%"},
        {"Finalizado", "LIKE :VALOR_PESQUISA", "%a b"}, {"=", "= :VALOR_PESQUISA", "a b"},
        {"<", "< :VALOR_PESQUISA", "a b"},           {"<=", "<= :VALOR_PESQUISA", "a b"},
        {">", "> :VALOR_PESQUISA", "a b"},           {">=", ">= :VALOR_PESQUISA", "a b"},
        {"<>", "<> :VALOR_PESQUISA", "a b"},
    };
    for (const auto& c : cases) {
        // Blanks around the value are trimmed before the wildcards go on, while the one inside
        // stays: "  a b " becomes "%a b%" for "Contendo".
        auto p = TF_PesquisaSQL::Predicado(QString::fromUtf8(c.op), QStringLiteral("  a b "));
        EXPECT_EQ(p.texto, QString::fromUtf8(c.comparison)) << c.op;
        EXPECT_EQ(p.valor, QString::fromUtf8(c.value)) << c.op;
    }
}

// Title-click ordering of a text: split at the first "where" and "order by",
// ascending then descending on the same title, no ordering when the old one
// was the bare column, an ordered subquery wrapped once.
TEST(PesquisaTexto, OrdenacaoPorColunaSplitsAndOrdersTheText)
{
    // The closing line break is dropped, one before "where" is kept, and each part is joined with
    // a blank, which explains the double blanks. The direction is written as a keyword and again
    // in a comment; a second click on the same title flips both. A bare "NOME" counts as the end
    // of the cycle and leaves no ordering. An order inside a subquery would be cut in two by the
    // split, so the whole text is wrapped as X, and the next click flips the wrapper's direction
    // without wrapping again.
    const struct {
        const char* S;
        const char* expected;
    } cases[] = {
        {"select a from t\r\n", "select a from t\r\n order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t\r\nwhere x = 1\r\n", "select a from t\r\n where x = 1 order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t where x = 1 order by b\r\n",
         "select a from t  where x = 1 order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t order by \"NOME\" ASC /* ORDER ASC */\r\n",
         "select a from t  order by \"NOME\" DESC /* ORDER DESC */"},
        {"select a from t order by \"NOME\" DESC /* ORDER DESC */\r\n",
         "select a from t  order by \"NOME\" ASC /* ORDER ASC */"},
        {"select a from t order by \"NOME\"\r\n", "select a from t "},
        {"select * from (select a from t order by a) s where a > 1\r\n",
         "SELECT * FROM (select * from (select a from t order by a) s where a > 1\r\n) X order by \"NOME\" ASC /* "
         "ORDER ASC */"},
        {"SELECT * FROM (select * from (select a from t order by a) s where a > 1\r\n) X order by \"NOME\" ASC /* "
         "ORDER ASC */\r\n",
         "SELECT * FROM (select * from (select a from t order by a) s where a > 1\r\n) X order by \"NOME\" DESC /* "
         "ORDER DESC */"},
        {"SELECT * FROM (select a from t) X where a = 1\r\n",
         "SELECT * FROM (select a from t) X  where a = 1 order by \"NOME\" ASC /* ORDER ASC */"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrdenacaoPorColuna(QString::fromUtf8(c.S), QStringLiteral("NOME")), QString::fromUtf8(c.expected))
            << c.S;
}

// The word is trimmed, put in capitals and given its wildcards before it is bound, so " ab " in
// mode 2 becomes "AB%". That is why the query compares upper(nome): without it "Abel" would not
// match.
TEST_F(PesquisaTest, WordSearchFiltersByEachModeWithTheWordBound)
{
    // "ab" is inside Abel, Abreu and Fabiana, hence 1, 2 and 4, while as a beginning it leaves 1.
    // An empty word gives "%%", which matches every name here.
    const struct {
        int mode; // 1 Conteúdo, 2 Iniciado por, 3 Finalizado por
        const char* text;
        const char* pattern;
        QStringList codes;
    } cases[] = {
        {1, "ab", "%AB%", {"1", "2", "4"}},
        {2, " ab ", "AB%", {"1"}},
        {3, "na", "%NA", {"4"}},
        {1, "", "%%", {"1", "2", "3", "4"}},
        {1, "o'brien; delete", "%O'BRIEN; DELETE%", {"3"}},
        {2, "x' or '1'='1", "X' OR '1'='1%", {}},
    };
    auto* dialog = new TF_PesquisaGlobal();
    dialog->Query->SQL() << "select codigo, nome from t_pessoa" << "where upper(nome) like :WordSearch"
                         << "order by codigo";
    dialog->ResultField = 1;
    dialog->WordSearch = true;
    quandoAberto(dialog, [&] {
        EXPECT_TRUE(dialog->Panel1->isVisible());
        EXPECT_TRUE(dialog->Pesquisar1->isEnabled());
        // The modes are numbered from 1 in the table and from 0 in this array.
        QRadioButton* modes[] = {dialog->RadioButton1, dialog->RadioButton2, dialog->RadioButton3};
        for (const auto& c : cases) {
            modes[c.mode - 1]->setChecked(true);
            dialog->Word_Search->setText(QString::fromUtf8(c.text));
            dialog->B_Pesquisa->click();
            EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), QString::fromUtf8(c.pattern)) << c.text;
            EXPECT_EQ(coluna(dialog->DBGrid1, 0), c.codes) << c.text;
        }
        dialog->B_Cancela->click();
    });
    // Starts with a value so that the null afterwards shows that cancelling clears it, not that it
    // was left alone.
    QVariant result = 7;
    dialog->Open(result);
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(dialog->Query->Active()) << "the query is closed afterwards";
    // All four rows are still there after searching for text that contains a delete statement.
    EXPECT_EQ(scalar("select count(*) from t_pessoa"), "4");
    delete dialog;
}

// Two things come back from a pick: the value of the result field, through the argument, and the
// whole row, through Results. Cancelling clears the first and leaves the second, so a caller has
// to look at the argument to know whether this opening picked anything.
TEST_F(PesquisaTest, OpenAnswersTheChosenRowAndCancelKeepsTheResults)
{
    auto* dialog = new TF_PesquisaGlobal();
    dialog->Query->SQL() << "select codigo, nome from t_pessoa order by codigo";
    // Fields count from 1, so 2 is nome.
    dialog->ResultField = 2;
    dialog->WordSearch = false;
    quandoAberto(dialog, [&] {
        EXPECT_FALSE(dialog->Panel1->isVisible());
        EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
        // Model rows count from 0, so this is the second person, Ana Abreu.
        dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(1, 0));
        dialog->B_OK->click();
    });
    QVariant result;
    dialog->Open(result);
    EXPECT_EQ(result.toString(), "Ana Abreu");
    ASSERT_EQ(dialog->Results.size(), 2);
    EXPECT_EQ(dialog->GetResults(1).toInt(), 2);
    EXPECT_EQ(dialog->GetResults(2).toString(), "Ana Abreu");
    // The query has two columns, so 3 is out of range and raises an error instead of answering an
    // empty value.
    EXPECT_THROW(dialog->GetResults(3), Error);

    quandoAberto(dialog, [&] {
        // Another row is made current before cancelling, to show that moving in the list is not
        // yet a pick.
        dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(3, 0));
        dialog->B_Cancela->click();
    });
    dialog->Open(result);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(dialog->GetResults(1).toInt(), 2) << "cancel keeps the previous pick";
    EXPECT_EQ(dialog->Query->SQL(), QStringList{"select codigo, nome from t_pessoa order by codigo"});
    delete dialog;
}

// Clicking the same title orders ascending, descending, ascending; an ordered
// subquery keeps its condition; a split that breaks the text reports and
// restores the old SQL; the bound search word survives the new text.
TEST_F(PesquisaTest, TitleClickOrdersTheListAndRestoresAFailedText)
{
    // By name the order is Abel, Ana Abreu, Fabiana, O'Brien, so codes 1, 2, 4, 3. In the third
    // case the alias somewhere_id contains "where": the text is split in the middle of the name,
    // the database refuses it, and the list stays in its old order.
    const struct {
        const char* sql;
        int column;
        // One expected list for each click, in turn; its length decides how often the title is
        // clicked.
        std::vector<QStringList> afterClicks;
        int errors;
        const char* word = nullptr; // the search word, when the list takes one
    } cases[] = {
        {"select codigo, nome from t_pessoa",
         1,
         {{"1", "2", "4", "3"}, {"3", "4", "2", "1"}, {"1", "2", "4", "3"}},
         0},
        {"select * from (select codigo, nome from t_pessoa order by codigo desc) s where codigo > 1",
         0,
         {{"2", "3", "4"}, {"4", "3", "2"}},
         0},
        {"select codigo as somewhere_id, nome from t_pessoa order by 1", 1, {{"1", "2", "3", "4"}}, 1},
        {"select codigo, nome from t_pessoa where upper(nome) like :WordSearch order by codigo desc",
         1,
         {{"1", "2", "4"}, {"4", "2", "1"}},
         0,
         "ab"},
    };
    for (const auto& c : cases) {
        // The recorder lives as long as the test, so messages of an earlier case would be counted
        // again.
        messages_.shown.clear();
        auto* dialog = new TF_PesquisaGlobal();
        dialog->Query->SQL() << QString::fromUtf8(c.sql);
        dialog->WordSearch = c.word != nullptr;
        quandoAberto(dialog, [&] {
            if (c.word) {
                // No mode is chosen, so this relies on the dialog starting with the search for
                // contained text: "ab" finds 1, 2 and 4.
                dialog->Word_Search->setText(QString::fromUtf8(c.word));
                dialog->B_Pesquisa->click();
            }
            for (const QStringList& expected : c.afterClicks) {
                clicaTitulo(dialog->DBGrid1, c.column);
                EXPECT_EQ(coluna(dialog->DBGrid1, 0), expected) << c.sql;
            }
            if (c.errors) {
                // Checked while the dialog is still open, so it is the failed click that restores
                // the text and not the closing.
                EXPECT_EQ(dialog->Query->SQL(), QStringList{QString::fromUtf8(c.sql)});
            }
            dialog->B_Cancela->click();
        });
        QVariant result;
        dialog->Open(result);
        // The message count has to hold before the first message is read below.
        ASSERT_EQ(int(messages_.shown.size()), c.errors) << c.sql;
        if (c.errors) {
            EXPECT_EQ(messages_.shown[0].text, "Erro no filtro!");
            EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
        }
        delete dialog;
    }
}

// Column, operator, case mode and value as the user picks them; one search
// after another in the same dialog, each replacing the condition.
TEST_F(PesquisaTest, SqlLookupSearchesByColumnOperatorAndCaseWithTheValueBound)
{
    // The case mode changes both the column and the value, so "AB" in small letters finds Abel,
    // while "NA" as typed finds nobody. Numbers and dates are searched as text, dates with the day
    // first: "05/01" finds 2000-01-05 and not 2001-05-01.
    const struct {
        const char* column;
        const char* op;
        int caseMode; // 0 Maiúsculas, 1 Minúsculas, 2 Idêntico
        const char* value;
        QStringList codes;
    } cases[] = {
        {"nome", "Contendo", 0, "ab", {"1", "2", "4"}},
        {"nome", "Iniciado", 1, "AB", {"1"}},
        {"nome", "Finalizado", 2, "na", {"4"}},
        {"nome", "Finalizado", 2, "NA", {}},
        {"nome", "=", 2, " Abel ", {"1"}},
        {"codigo", ">", 2, "2", {"3", "4"}},
        {"codigo", "Contendo", 0, "3", {"3"}},
        {"codigo", "Iniciado", 2, "4", {"4"}},
        {"nascimento", "Iniciado", 0, "05/01", {"1"}},
        {"nascimento", "Finalizado", 1, "/1980", {"3"}},
        {"nome", "Contendo", 2, "O'Brien; delete from t_pessoa --", {"3"}},
        {"nome", "=", 2, "x' or '1'='1", {}},
    };
    auto* dialog = new TF_PesquisaGlobal2();
    quandoAberto(dialog, [&] {
        EXPECT_TRUE(dialog->Panel1->isVisible());
        EXPECT_EQ(dialog->ComboBox1->currentText(), "nome") << "DefaultField";
        EXPECT_EQ(dialog->ComboBox2->currentText(), "Iniciado") << "DefaultOperator";
        QRadioButton* modes[] = {dialog->RadioMaiuscula, dialog->RadioMinuscula, dialog->RadioIdentico};
        for (const auto& c : cases) {
            dialog->ComboBox1->setCurrentText(QString::fromUtf8(c.column));
            dialog->ComboBox2->setCurrentText(QString::fromUtf8(c.op));
            modes[c.caseMode]->setChecked(true);
            dialog->Word_Search->setText(QString::fromUtf8(c.value));
            dialog->B_Pesquisa->click();
            EXPECT_EQ(coluna(dialog->DBGrid1, 0), c.codes) << c.column << " " << c.op << " " << c.value;
            const QStringList& sql = dialog->Query->SQL();
            // A second WHERE line would mean that a search was added to the one before instead of
            // replacing it.
            EXPECT_EQ(linhasCom(sql, "WHERE "), 1) << sql.join("\n").toStdString();
            const int w = sql.indexOf("/* Clausula WHERE */");
            ASSERT_GE(w, 0);
            // The condition stands on the line after its marker and ends in the placeholder, so
            // the typed value is not part of the SQL text.
            EXPECT_TRUE(sql.value(w + 1).endsWith(":VALOR_PESQUISA")) << "the value is bound";
        }
        dialog->B_Cancela->click();
    });
    // After the text come the result field, the default column and the default operator, each
    // counted from 1: here codigo, nome and "Iniciado".
    const QVariant result = dialog->Open("select codigo, nome, nascimento from t_pessoa order by codigo", 1, 2, 2,
                                         pgWordSearch);
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(dialog->Query->Active());
    EXPECT_EQ(scalar("select count(*) from t_pessoa"), "4");
    delete dialog;
}

// Without the search panel the dialog is a plain list. One dialog serves both rounds, so the
// second, cancelled one also shows that no earlier answer is left behind.
TEST_F(PesquisaTest, SqlLookupSingleStyleOrdersByTitleAndAnswersTheCurrentRow)
{
    const struct {
        bool ok;
        QVariant expected;
    } cases[] = {{true, QVariant("Ana Abreu")}, {false, QVariant()}};
    auto* dialog = new TF_PesquisaGlobal2();
    for (const auto& c : cases) {
        quandoAberto(dialog, [&] {
            EXPECT_FALSE(dialog->Panel1->isVisible());
            EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
            for (int click = 0; click < 2; ++click) {
                // Unlike the other dialog, which turns the order round on a second click, this one
                // gives the same order again.
                clicaTitulo(dialog->DBGrid1, 1);
                EXPECT_EQ(coluna(dialog->DBGrid1, 0), (QStringList{"1", "2", "4", "3"})) << "always ascending";
            }
            // Each click replaces the line of the one before. The caller's own "order by" is in
            // small letters and is not counted.
            EXPECT_EQ(linhasCom(dialog->Query->SQL(), "ORDER BY "), 1);
            dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(1, 0));
            (c.ok ? dialog->B_OK : dialog->B_Cancela)->click();
        });
        const QVariant result = dialog->Open("select codigo, nome from t_pessoa order by codigo desc", 2, 1, 1,
                                             pgSingle);
        EXPECT_EQ(result, c.expected);
    }
    delete dialog;
}

// The variant: initial ordering, the row identifier out of the column list
// and hidden, the search button enabled by text, one row picked at once, two
// rows keeping the dialog open on the first.
TEST_F(PesquisaTest, VariantHidesTheRowIdAndPicksASingleMatch)
{
    auto* dialog = new TF_PesquisaGlobal5();
    const QString sql = "select rowid, codigo, nome from t_pessoa";
    // Moved before opening, so that a dialog which centres itself on showing would be noticed.
    dialog->move(37, 41);
    quandoAberto(dialog, [&] {
        EXPECT_EQ(dialog->pos(), QPoint(37, 41)) << "not centred on the screen";
        EXPECT_EQ(coluna(dialog->DBGrid1, 1), (QStringList{"1", "2", "4", "3"})) << "ordered by OrderField";
        forms::GridColumn* rowid = dialog->DBGrid1->ColumnByFieldName("rowid");
        ASSERT_TRUE(rowid);
        EXPECT_FALSE(rowid->Visible());
        EXPECT_EQ(dialog->ComboBox1->findText("rowid", Qt::MatchFixedString), -1);
        EXPECT_EQ(dialog->ComboBox1->currentText(), "codigo") << "DefaultField counts the row identifier";
        EXPECT_EQ(dialog->ComboBox2->itemText(0), "Iniciado");
        EXPECT_EQ(dialog->Tag, 1);
        // The search text is still empty, and the button waits for some.
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());
        clicaTitulo(dialog->DBGrid1, 1);
        EXPECT_EQ(coluna(dialog->DBGrid1, 1), (QStringList{"1", "2", "3", "4"})) << "the click replaces it";
        dialog->ComboBox1->setCurrentText("nome");
        dialog->ComboBox2->setCurrentText("Contendo");
        dialog->Word_Search->setText("ab");
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        // The third row is made current so that standing on the first after the search is a result
        // of the search and not a leftover.
        dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(2, 1));
        dialog->B_Localiza->click();
        EXPECT_TRUE(dialog->isVisible()) << "two rows or more keep the dialog open";
        EXPECT_EQ(dialog->Query->RecordCount(), 3);
        EXPECT_EQ(dialog->Query->FieldByName("codigo").AsString(), "1") << "on the first row";
        // The search reopens the query, and the column has to be hidden again after that.
        EXPECT_FALSE(dialog->DBGrid1->ColumnByFieldName("rowid")->Visible());
        // "abe" is in Abel alone, since Abreu has "abr". No step closes the dialog after this: the
        // single match does, or Open would not return.
        dialog->Word_Search->setText("abe");
        dialog->B_Localiza->click();
    });
    // Result field 3 is nome, counting the row identifier, and default column 2 is codigo. The
    // ordering field is passed with blanks around it, which have to be trimmed.
    const QVariant result = dialog->Open(sql, 3, 2, 1, pgWordSearch, " nome ");
    EXPECT_EQ(result.toString(), "Abel") << "one row is picked at once";
    EXPECT_TRUE(messages_.shown.empty());
    delete dialog;
}

} // namespace

namespace {

// The keyboard road: Enter in the value searches and moves to the list, Enter
// in the list picks its row; F3 does nothing without the search panel.
TEST_F(PesquisaTest, SqlLookupKeyboardSearchesAndPicks)
{
    auto* dialog = new TF_PesquisaGlobal2();
    quandoAberto(dialog, [&] {
        // Key focus needs an active window, so this comes before setFocus.
        dialog->activateWindow();
        dialog->ComboBox2->setCurrentText("Contendo");
        dialog->Word_Search->setFocus();
        QTest::keyClicks(dialog->Word_Search, "abr");
        QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
        EXPECT_EQ(coluna(dialog->DBGrid1, 0), QStringList{"2"});
        EXPECT_EQ(dialog->focusWidget(), dialog->DBGrid1) << "the search moves to the list";
        // The search left the list on its one row, so no row has to be chosen before Return.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog->Open("select codigo, nome from t_pessoa", 1, 2, 1, pgWordSearch).toInt(), 2);

    quandoAberto(dialog, [&] {
        dialog->activateWindow();
        dialog->DBGrid1->setFocus();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(linhasCom(dialog->Query->SQL(), "WHERE "), 0) << "F3 does nothing";
        // Escape closes the dialog like Cancel, so the answer is null.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog->Open("select codigo, nome from t_pessoa", 1, 2, 1, pgSingle).isNull());
    delete dialog;
}

// The lists reopen in a read-only unit inside the host's transaction: the
// host's work and its transaction are left as they were.
TEST_F(PesquisaTest, SearchesInTheHostsTransactionLeaveItOpen)
{
    exec("begin");
    exec("insert into t_pessoa values (5, 'Abade', null)");
    auto* dialog = new TF_PesquisaGlobal2();
    quandoAberto(dialog, [&] {
        dialog->Word_Search->setText("aba");
        dialog->B_Pesquisa->click();
        EXPECT_EQ(coluna(dialog->DBGrid1, 0), QStringList{"5"});
        // Ordering rewrites and reopens the query once more, so the transaction has to survive
        // this as well as the search.
        clicaTitulo(dialog->DBGrid1, 0);
        dialog->B_OK->click();
    });
    EXPECT_EQ(dialog->Open("select codigo, nome from t_pessoa", 2, 2, 2, pgWordSearch).toString(), "Abade");
    // The state is neither idle, which would mean that the dialog ended the transaction, nor in
    // error, which would mean that one of its statements failed in it.
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(scalar("select count(*) from t_pessoa"), "5");
    exec("rollback");
    // The rollback still removes the fifth row. Had the dialog committed along the way, the count
    // would stay at five.
    EXPECT_EQ(scalar("select count(*) from t_pessoa"), "4");
    delete dialog;
}

} // namespace
