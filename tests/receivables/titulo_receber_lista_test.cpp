// The receivable-title list on a real database: the situation rows against
// open-future, due-today, overdue and settled titles, CHAVE set, "<Todas>"
// and the company block, the user block (no employee row), the search table
// through the window (case, apostrophes, "NAO", Borderô, the period), the
// operator kept over a company change, the ordering rules, CliqueCheck, the
// values by currency and the show-form road of the export.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "grid_click.h"
#include "pesquisa_lista_fixture.h"
#include "receivables/titulo_receber_export.h"
#include "receivables/titulo_receber_lista.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace kf;
using namespace kf::receivables;

namespace {

// Runs the receivable-title list form against seeded PostgreSQL rows and compares the titles, SQL
// text, field values and grid ticks that result. The form's database object is attached to the
// same connection that exec writes through, so rows changed by a test are there when the query
// next opens. A test either drives the form's controls and handlers or sets the query parameters
// itself, then reads the listed keys back. Messages go to a recorder, which lets a refusal be
// checked by its text. The five seeded titles serve the whole fixture: changing one date, client
// or company shifts the expected sets of several tests.
class ListaTitulosTest : public kf::test::DatabaseTest {
protected:
    // The order matters: rows first, then the database object and the message service, and the
    // form last, because creating it already fills the company list from the seeded companies.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), (2, 'Outra');
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, nome_fantazia) VALUES
            (1, 'Abc Carnes', 'ABC'), (2, 'd''Ávila e Filhos', 'Ávila');
          INSERT INTO kepra_fin.bordero VALUES (7, current_date);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
            VALUES (1, 'Demo', upper(current_user), 1);
        )");
        // 1 open, due later; 2 due today; 3 overdue; 4 settled; 5 another
        // company's, due later, created by another user.
        titulo(1, 1, "current_date + 5", "NULL", "NF1", 1);
        // The due-today title is the one of client 2, whose name holds an apostrophe; the search
        // table finds it through that name alone.
        titulo(2, 1, "current_date", "NULL", "NF2", 2);
        titulo(3, 1, "current_date - 5", "NULL", "NF3", 1);
        // Settled three days ago but due ten days ago: the two dates differ so that the period
        // test can tell a filter on the due date from one on the settlement date.
        titulo(4, 1, "current_date - 10", "current_date - 3", "NF4", 1);
        titulo(5, 2, "current_date + 1", "NULL", "NF5", 1, "'OUTRO'");
        // Title 3 becomes the one hit for borderô 7, and title 1 below the one title with a
        // boleto.
        exec("UPDATE kepra_fin.titulo_receber SET sequencial_bordero = 7 WHERE sequencial_titulo_receber = 3");
        exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber) VALUES (1)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Receber_Novo>();
    }
    // Undoes SetUp in reverse: the form goes while its database still exists, and the recorder is
    // unhooked before the fixture that owns it is destroyed.
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Inserts one title whose amounts follow from its key: title 3 is worth 300, and received is 0
    // while open or the full value once baixa is given. Dates and usuario are spliced in as SQL
    // expressions, so a literal user must bring its own quotes, as 'OUTRO' does; numero is quoted
    // here. The company fills both company columns.
    void titulo(int chave, int empresa, const char* vencimento, const char* baixa, const char* numero, int cliente,
                const char* usuario = "upper(current_user)")
    {
        exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
             "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, valor_recebido, "
             "data_emissao, data_vencimento, data_baixa, origem, usuario_criacao) VALUES (" +
             std::to_string(chave) + ", " + std::to_string(empresa) + ", " + std::to_string(empresa) + ", 10, 1, " +
             std::to_string(cliente) + ", '" + numero + "', " + std::to_string(chave * 100) + ", " +
             (std::string(baixa) == "NULL" ? "0" : std::to_string(chave * 100)) + ", current_date - 20, " +
             vencimento + ", " + baixa + ", 'D', " + usuario + ")");
    }

    // A set drops order and repetition, so these comparisons say which titles are listed and
    // nothing about their sequence; the ordering test reads the first record instead.
    std::set<int> chaves() const { return kf::test::ChavesDaLista(*lista_->Q_Titulo_Receber, QStringLiteral("CHAVE")); }

    // The search as the user plays it.
    std::set<int> pesquisa(bool abertos, bool liquidados, bool vencidos, int campo = 0, const QString& texto = {},
                           const QString& operador = QStringLiteral("="), QRadioButton* caixa = nullptr)
    {
        // With the default empty text the situation boxes, the company and the user are what
        // narrow the list.
        kf::test::PesquisaNaLista(*lista_, abertos, liquidados, vencidos, campo, texto, operador, caixa);
        return chaves();
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Created in SetUp and released with Free() in TearDown, hence a raw pointer.
    TF_Titulo_Receber_Novo* lista_ = nullptr;
};

// The flags are open, settled and overdue, in that order. A title due today counts as open, so
// open alone gives 1, 2 and 5, and overdue alone gives 3. With no flag set the result is the same
// as with the three set.
TEST_F(ListaTitulosTest, SituationRowsAgainstTheFourKindsOfTitle)
{
    const struct {
        bool a, l, v;
        std::set<int> chaves;
    } linhas[] = {
        {true, false, false, {1, 2, 5}},     {true, true, false, {1, 2, 4, 5}}, {true, false, true, {1, 2, 3, 5}},
        {false, true, false, {4}},           {false, true, true, {3, 4}},       {false, false, true, {3}},
        {true, true, true, {1, 2, 3, 4, 5}}, {false, false, false, {1, 2, 3, 4, 5}},
    };
    for (const auto& l : linhas)
        EXPECT_EQ(pesquisa(l.a, l.l, l.v), l.chaves) << l.a << l.l << l.v;
}

TEST_F(ListaTitulosTest, AKeyIgnoresTheSituationButNotTheCompanyNorTheUser)
{
    db::Query* q = lista_->Q_Titulo_Receber;
    // Opens the list through its parameters, without the search button. The query is closed first
    // because the new values take effect when it opens again.
    const auto abre = [&](qint64 empresa, qint64 chave) {
        q->Close();
        q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q->ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
        q->Open();
        return chaves();
    };
    // The headless callers: FormShow never ran.
    EXPECT_EQ(abre(1, 4), std::set<int>{4});
    EXPECT_EQ(lista_->ComboBox2->currentText(), QStringLiteral("="));
    // Title 4 belongs to company 1, so asking for it under company 2 finds nothing: the key
    // narrows the company filter and does not replace it.
    EXPECT_EQ(abre(2, 4), std::set<int>{});
    // Company 0 stands for no company filter, which is how title 5 of company 2 is reached.
    EXPECT_EQ(abre(0, 5), std::set<int>{5});
    exec("UPDATE kepra_rh.funcionario SET visualizar_titulo_receber = 0");
    // Title 5 was created by OUTRO; without the permission to view others' titles it disappears
    // even when asked for by key, while title 1, the user's own, stays.
    EXPECT_EQ(abre(0, 5), std::set<int>{});
    EXPECT_EQ(abre(0, 1), std::set<int>{1});
}

TEST_F(ListaTitulosTest, CompaniesAndTheUserBlock)
{
    // The companies the user may see and "<Todas>", by name; "<Todas>" chosen.
    ASSERT_EQ(lista_->DBLookupComboBox1->count(), 3);
    EXPECT_EQ(lista_->DBLookupComboBox1->itemText(0), QStringLiteral("(01) Matriz"));
    EXPECT_EQ(lista_->DBLookupComboBox1->itemText(1), QStringLiteral("(02) Outra"));
    EXPECT_EQ(lista_->DBLookupComboBox1->itemText(2), QStringLiteral("<Todas>"));
    EXPECT_EQ(lista_->DBLookupComboBox1->currentIndex(), 2);
    EXPECT_EQ(pesquisa(true, true, true), (std::set<int>{1, 2, 3, 4, 5}));
    // Setting the index from code is not a user's click, so the click handler is called by hand to
    // make the list follow the chosen company.
    lista_->DBLookupComboBox1->setCurrentIndex(1);
    lista_->DBLookupComboBox1Click(lista_->DBLookupComboBox1);
    EXPECT_EQ(chaves(), std::set<int>{5});
    // No employee row: only the user's own titles.
    exec("DELETE FROM kepra_rh.funcionario");
    lista_->DBLookupComboBox1->setCurrentIndex(2);
    // Title 5 drops out although "<Todas>" is chosen, because OUTRO created it.
    EXPECT_EQ(pesquisa(true, true, true), (std::set<int>{1, 2, 3, 4}));
    // A company the user may not see is not listed at all.
    exec("INSERT INTO kepra.usuario_empresa VALUES (upper(current_user), 2)");
    // Both blocks act together here: the new row limits the user to company 2, whose one title is
    // number 5, and the user block hides that one.
    EXPECT_EQ(pesquisa(true, true, true), std::set<int>{});
}

// With RadioMaiuscula the typed text is turned to upper case but the stored text is not, so "nf"
// finds NF1 to NF5 while "abc" misses "Abc Carnes". RadioIdentico searches the text as typed. A
// borderô that is not a number gives an empty list and no error.
TEST_F(ListaTitulosTest, SearchTable)
{
    // Positions in the search-field list; a field inserted there before one of these shifts the
    // number and makes the table search another column.
    const int favorecido = 4, gerado = 20, bordero = 14, numero = 0, valor = 11;
    const struct {
        int campo;
        const char* texto;
        const char* operador;
        QRadioButton* caixa;
        std::set<int> chaves;
    } casos[] = {
        {favorecido, "abc", "Contendo", lista_->RadioMaiuscula, {}},  // '%ABC%' against "Abc Carnes"
        {favorecido, "Abc", "Contendo", lista_->RadioIdentico, {1, 3, 4, 5}},
        {favorecido, "d'Ávila", "Iniciado", lista_->RadioIdentico, {2}},
        {gerado, "NAO", "=", lista_->RadioMaiuscula, {2, 3, 4, 5}},
        {gerado, "sim", "=", lista_->RadioMaiuscula, {1}},
        {bordero, "x", "=", lista_->RadioMaiuscula, {}},
        {bordero, "7", "=", lista_->RadioMaiuscula, {3}},
        {numero, "nf", "Iniciado", lista_->RadioMaiuscula, {1, 2, 3, 4, 5}},
        {valor, "250,00", ">", lista_->RadioMaiuscula, {3, 4, 5}},
    };
    // The situation boxes are ticked for each row, so the text criterion alone decides. For
    // "250,00" with ">" the comma is read as the decimal mark, leaving the values 300, 400 and
    // 500.
    for (const auto& c : casos)
        EXPECT_EQ(pesquisa(true, true, true, c.campo, QString::fromUtf8(c.texto), QString::fromUtf8(c.operador),
                           c.caixa),
                  c.chaves)
            << c.campo << " " << c.texto;
}

TEST_F(ListaTitulosTest, PeriodIgnoresTheTextAndIncludesItsBounds)
{
    const QDate hoje = QDate::currentDate();
    lista_->ComboBox1->setCurrentIndex(indicePeriodo());
    // The change handler is what swaps the operator to "Entre", so it must run after the index is
    // set and before the search.
    lista_->ComboBox1Change(lista_->ComboBox1);
    EXPECT_EQ(lista_->ComboBox2->currentText(), QStringLiteral("Entre"));
    // No title carries this text; were it still used as a criterion, the result would be empty.
    lista_->Word_Search->setText(QStringLiteral("ignorado"));
    // The range runs from the due date of title 3 to that of title 2, both exactly on a bound.
    // Title 4 was settled inside the range but fell due before it, so its absence shows that the
    // due date is compared.
    lista_->edtDataInicial->SetDate(hoje.addDays(-5));
    lista_->edtDataFinal->SetDate(hoje);
    for (forms::TCheckBox* c : {lista_->CheckBox1, lista_->CheckBox2, lista_->CheckBox3})
        c->setChecked(true);
    lista_->B_PesquisaClick(lista_->B_Pesquisa);
    EXPECT_EQ(chaves(), (std::set<int>{2, 3}));
}

TEST_F(ListaTitulosTest, ACompanyChangeKeepsTheLastOperator)
{
    EXPECT_EQ(pesquisa(true, true, true, 0, QStringLiteral("NF"), QStringLiteral("Iniciado")),
              (std::set<int>{1, 2, 3, 4, 5}));
    // The combo now says "=", but no search is started with it. Had the company change picked it
    // up, NUMERO_TITULO = 'NF' would match nothing; the four titles of company 1 show that the
    // LIKE of the last search was kept.
    lista_->ComboBox2->setCurrentText(QStringLiteral("="));
    lista_->DBLookupComboBox1->setCurrentIndex(0);
    lista_->DBLookupComboBox1Click(lista_->DBLookupComboBox1);
    EXPECT_EQ(chaves(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(lista_->Q_Titulo_Receber->SQLText().contains(QStringLiteral("NUMERO_TITULO LIKE :NUMERO_TITULO")));
}

TEST_F(ListaTitulosTest, OrderingRules)
{
    pesquisa(true, true, true);
    // The flag beside each field means descending. The highest value is 500, so title 5 must come
    // first.
    lista_->OrdenacaoAlterada({{QStringLiteral("VALOR"), true}});
    EXPECT_EQ(lista_->OrdenacaoCxGrid, QStringLiteral("VALOR DESC "));
    lista_->Q_Titulo_Receber->First();
    EXPECT_EQ(lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).AsInteger(), 5);
    // The order of the entries is the order of precedence: company 1 comes before company 2, and
    // within it the lowest value, 100, is title 1.
    lista_->OrdenacaoAlterada({{QStringLiteral("CODIGO_EMPRESA"), false}, {QStringLiteral("VALOR"), false}});
    lista_->Q_Titulo_Receber->First();
    EXPECT_EQ(lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).AsInteger(), 1);
    // Removing every sorting clears the ordering.
    lista_->OrdenacaoAlterada({});
    EXPECT_EQ(lista_->OrdenacaoCxGrid, QString());
    EXPECT_FALSE(lista_->Q_Titulo_Receber->SQLText().contains(QStringLiteral("ORDER BY")));
    // The tag marks where the next ORDER BY goes, so it has to survive an empty ordering.
    EXPECT_TRUE(lista_->Q_Titulo_Receber->SQLText().contains(QStringLiteral("/*ORDENACAO*/")));
    // A text whose tag was lost has its ORDER BY cut and the tag put back.
    lista_->Q_Titulo_Receber->Close();
    // Builds the damaged text by putting a fixed ORDER BY where the tag stood; the repair is
    // expected when the query opens, not when the text is set.
    lista_->Q_Titulo_Receber->SetSQLText(
        sqlTituloReceber().replace(QStringLiteral("/*ORDENACAO*/"), QStringLiteral("ORDER BY 2")));
    lista_->Q_Titulo_Receber->Open();
    EXPECT_FALSE(lista_->Q_Titulo_Receber->SQLText().contains(QStringLiteral("ORDER BY 2")));
    EXPECT_TRUE(lista_->Q_Titulo_Receber->SQLText().endsWith(QStringLiteral("/*ORDENACAO*/")));
}

TEST_F(ListaTitulosTest, CliqueCheckNeverLeavesAllThreeClear)
{
    const struct {
        int clicado;
        bool a, l, v;
    } casos[] = {{1, false, true, false}, {2, true, false, false}, {3, true, false, false}};
    // The empty first slot lets the boxes be addressed as 1 to 3, like their names.
    forms::TCheckBox* caixas[] = {nullptr, lista_->CheckBox1, lista_->CheckBox2, lista_->CheckBox3};
    for (const auto& c : casos) {
        for (int i = 1; i <= 3; ++i)
            caixas[i]->setChecked(false);
        // The state is that of a user who has just cleared the last ticked box. Clearing the first
        // turns the second on; clearing the second or third turns the first on.
        lista_->CliqueCheck(caixas[c.clicado]);
        EXPECT_EQ(lista_->CheckBox1->isChecked(), c.a) << c.clicado;
        EXPECT_EQ(lista_->CheckBox2->isChecked(), c.l) << c.clicado;
        EXPECT_EQ(lista_->CheckBox3->isChecked(), c.v) << c.clicado;
    }
    // With the overdue box still ticked, clearing the first leaves one choice standing, so the
    // handler must not switch the second on.
    lista_->CheckBox3->setChecked(true);
    lista_->CheckBox1->setChecked(false);
    lista_->CheckBox2->setChecked(false);
    lista_->CliqueCheck(lista_->CheckBox1);
    EXPECT_FALSE(lista_->CheckBox2->isChecked());
}

// Title 1 is in the national currency, title 2 in the configured foreign one, and title 5 in a
// currency the configuration does not name. The codes are stored before the search, as the
// converted amounts are read from the opened query.
TEST_F(ListaTitulosTest, ValuesByCurrency)
{
    exec(R"(
      INSERT INTO kepra_fin.indice VALUES (1, 'Real', '', 'R$'), (2, 'Dólar', '', 'US$'), (3, 'Euro', '', '€');
      UPDATE kepra.config_kepra SET moeda_nacional = 1, moeda_estrangeira1 = 2;
      INSERT INTO kepra_fin.cotacao_indice VALUES (2, current_date - 20, 5.0), (2, current_date - 1, 5.5),
                                                  (3, current_date - 20, 6.25);
      UPDATE kepra_fin.titulo_receber SET codigo_indice = 1 WHERE sequencial_titulo_receber = 1;
      UPDATE kepra_fin.titulo_receber SET codigo_indice = 2 WHERE sequencial_titulo_receber = 2;
      UPDATE kepra_fin.titulo_receber SET codigo_indice = 3 WHERE sequencial_titulo_receber = 5;
    )");
    pesquisa(true, false, false);
    db::Query* q = lista_->Q_Titulo_Receber;
    // Moves the query to the title before reading it, and a title missing from the list fails here
    // and is not mistaken for the current one.
    const auto campo = [&](int chave, const char* nome) {
        EXPECT_TRUE(q->Locate(QStringLiteral("CHAVE"), {chave}));
        return q->FieldByName(QString::fromLatin1(nome)).AsString();
    };
    const auto valor = [&](int chave, const char* nome) {
        EXPECT_TRUE(q->Locate(QStringLiteral("CHAVE"), {chave}));
        return q->FieldByName(QString::fromLatin1(nome)).AsFloat();
    };
    // National currency: the value itself; its open value through the package.
    EXPECT_EQ(valor(1, "VALOR_CONVERTIDO"), 100.0);
    EXPECT_EQ(valor(1, "VALOR_ABERTO"), 100.0);
    EXPECT_EQ(campo(1, "CIFRA_MOEDA_NACIONAL"), QStringLiteral("R$"));
    // A foreign currency of the three: at the emission rate; in dollars the
    // open value over the emission rate.
    EXPECT_EQ(valor(2, "VALOR_CONVERTIDO"), 1000.0);
    EXPECT_EQ(valor(2, "VALOR_ABERTO_DOLAR"), 40.0);
    // The text pairs today's date with the latest rate known, 5.5, although that rate was recorded
    // yesterday; rates are shown with five decimals.
    EXPECT_EQ(campo(2, "COTACAO_DIA"),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 5,50000"));
    EXPECT_EQ(campo(2, "COTACAO_EMISSAO"),
              QDate::currentDate().addDays(-20).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 5,00000"));
    // None of the three: the open amount times today's value.
    EXPECT_EQ(valor(5, "VALOR_ABERTO"), 3125.0);
    EXPECT_EQ(valor(5, "VALOR_ABERTO_DOLAR"), 500.0);
}

TEST_F(ListaTitulosTest, RefreshShowsTheStoredValuesAndWritesNothing)
{
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_Titulo_Receber;
    ASSERT_TRUE(q->Locate(QStringLiteral("CHAVE"), {2}));
    q->Edit();
    // Typed but not posted, so the refresh has something to discard.
    q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("DIGITADO"));
    // Another user changed the title meanwhile.
    exec("UPDATE kepra_fin.titulo_receber SET valor = 222.22 WHERE sequencial_titulo_receber = 2");
    // PostgreSQL keeps in xmin the transaction that wrote the row version, so comparing it also
    // reveals an update that stored the same values again.
    const std::string antes = scalar("SELECT numero_titulo || ' ' || valor || ' ' || xmin FROM kepra_fin.titulo_receber "
                                     "WHERE sequencial_titulo_receber = 2");
    lista_->AtualizaTitulo();
    // The refresh leaves the record in edit on the same title, but its fields hold what the table
    // holds: the typed number is gone and the other user's 222.22 has arrived.
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CHAVE")).AsInteger(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("NF2"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 222.22);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in_row"), "0");
    EXPECT_EQ(scalar("SELECT numero_titulo || ' ' || valor || ' ' || xmin FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = 2"),
              antes);
    // Were the refreshed values taken for edits, something would remain pending after the cancel.
    q->Cancel();
    EXPECT_FALSE(q->UpdatesPending());
}

// "Gerar" is the grid's only editable column. A click on its cell ticks that
// title alone and posts it as a selection (vSelecao set in both events), so a
// title that the record checks refuse still ticks, no effect after the post
// runs, vSelecao ends false and no update is pending; a second click
// unticks it. The counts follow the ticked rows.
TEST_F(ListaTitulosTest, TheGerarCellTicksItsTitleAloneAndRunsNoRule)
{
    // Moves title 3 to an empenho in a group of type D, which the record checks refuse; the tick
    // below has to get past exactly that title.
    exec(R"(
      INSERT INTO kepra_ger.grupo_empenho VALUES (2, 'Despesas', 'D');
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (11, 'Fretes', 2);
      UPDATE kepra_fin.titulo_receber SET codigo_empenho = 11 WHERE sequencial_titulo_receber = 3;
    )");
    // Clicks and keys are played on real cells, so the window is shown, and wide enough for the
    // columns.
    lista_->resize(1600, 600);
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_Titulo_Receber;
    // An ordinary post of title 3 is refused.
    ASSERT_TRUE(q->Locate(QStringLiteral("CHAVE"), {3}));
    // Proves first that the rule is active; otherwise a tick without a message would show nothing.
    // The cancel and the cleared messages then give the click a clean start.
    q->Edit();
    q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("NF3-A"));
    EXPECT_THROW(q->Post(), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"));
    q->Cancel();
    messages_.shown.clear();

    forms::TcxGridDBBandedTableView* grade = lista_->view_TituloReceber;
    forms::GridColumn* gerar = grade->ColumnByFieldName(QStringLiteral("check"));
    ASSERT_NE(gerar, nullptr);
    EXPECT_EQ(gerar->Caption(), QStringLiteral("Gerar"));
    const int coluna = int(grade->Columns().indexOf(gerar));
    std::vector<bool> selecaoNosEventos;
    // Notes the flag at each event. Qt runs slots in the order they were connected, so this sees
    // what the slots connected earlier have left in it.
    const auto anota = [&] { selecaoNosEventos.push_back(lista_->vSelecao); };
    QObject::connect(gerar, &forms::GridColumn::Change, grade, anota);
    QObject::connect(gerar, &forms::GridColumn::EditValueChanged, grade, anota);
    // Finding the row also moves the query to that title. RecNo counts from 1 and the grid's
    // records from 0, and RowOfRecord turns the record into its displayed row.
    const auto linha = [&](int chave) {
        EXPECT_TRUE(q->Locate(QStringLiteral("CHAVE"), {chave}));
        return grade->RowOfRecord(q->RecNo() - 1);
    };
    const auto marcado = [&](int chave) {
        return grade->model()->index(linha(chave), coluna).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };

    lista_->id_adiantamento_fornecedor = 7; // the effects after a post reset it
    kf::test::ClicaCelula(*grade, linha(3), coluna);
    EXPECT_EQ(selecaoNosEventos, (std::vector<bool>{true, true}));
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(lista_->vSelecao);
    EXPECT_EQ(lista_->id_adiantamento_fornecedor, 7);
    EXPECT_EQ(q->State(), db::DataSetState::Browse);
    // The tick has been posted, yet it leaves nothing to be written to the title table.
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->FieldByName(QStringLiteral("CHAVE")).AsInteger(), 3);
    EXPECT_TRUE(lista_->Selecionado());
    EXPECT_EQ(lista_->QtdeSelecionados(), 1);
    // Counts ticked titles without a boleto: title 3 has none. Ticking title 1 below raises the
    // first count to 2 and leaves this one at 1.
    EXPECT_EQ(lista_->QtdeBoletosNovos(), 1);
    for (int chave : {1, 2, 4, 5})
        EXPECT_FALSE(marcado(chave)) << chave;
    EXPECT_TRUE(marcado(3));

    // Title 1 already has a boleto; Space on its cell ticks it too.
    grade->setCurrentIndex(grade->model()->index(linha(1), coluna));
    QTest::keyClick(grade, Qt::Key_Space);
    EXPECT_EQ(lista_->QtdeSelecionados(), 2);
    EXPECT_EQ(lista_->QtdeBoletosNovos(), 1);

    kf::test::ClicaCelula(*grade, linha(3), coluna);
    EXPECT_FALSE(marcado(3));
    EXPECT_EQ(lista_->QtdeSelecionados(), 1);
    EXPECT_EQ(lista_->QtdeBoletosNovos(), 0);
    EXPECT_FALSE(lista_->vSelecao);
    EXPECT_TRUE(messages_.shown.empty());

    // Every other column stays read-only.
    const int valor = int(grade->Columns().indexOf(grade->ColumnByFieldName(QStringLiteral("VALOR"))));
    // The click, F2 and a digit are three ways to start editing; none may open an editor, change
    // the record's state or touch the ticks.
    kf::test::ClicaCelula(*grade, linha(2), valor);
    QTest::keyClick(grade, Qt::Key_F2);
    QTest::keyClicks(grade, QStringLiteral("9"));
    EXPECT_TRUE(grade->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "no editor open";
    EXPECT_EQ(q->State(), db::DataSetState::Browse);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(lista_->QtdeSelecionados(), 1);

    // A new search starts with nothing ticked.
    pesquisa(true, true, true);
    EXPECT_EQ(lista_->QtdeSelecionados(), 0);
}

TEST_F(ListaTitulosTest, TheExportRefusesAModalWindowWhenTheClocksDisagree)
{
    // Read once, so the two clocks differ by exactly the case's seconds.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    const struct {
        qint64 diferencaSegundos;
        bool recusada;
    } casos[] = {{3 * 3600 + 1, true}, {-(3 * 3600 + 1), true}};
    for (const auto& c : casos) {
        messages_.shown.clear();
        // One second beyond three hours, ahead and behind, so the sign of the difference must not
        // matter. The refusal returns at once; an opened modal window would hold the test here.
        FormClocks relogios{[&] { return agora.addSecs(c.diferencaSegundos); }, [&] { return agora; }};
        MostraTitulosReceber(true, relogios);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        // The fixture's own list is left out of the search for a window that opened in spite of
        // the refusal.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<TF_Titulo_Receber_Novo*>(w) && w->isVisible() && w != lista_);
    }
}

} // namespace

// After the search the amounts have two decimals and the rates four; the
// grid's money columns show a negative amount with the currency sign.
TEST_F(ListaTitulosTest, FormatosDosValoresNaListaENaGrade)
{
    // A negative amount with four integer digits brings sign, thousands point and decimal comma
    // into one text.
    exec("UPDATE kepra_fin.titulo_receber SET valor = -1234.5 WHERE sequencial_titulo_receber = 2");
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_Titulo_Receber;
    ASSERT_TRUE(q->Locate(QStringLiteral("CHAVE"), {2}));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("-1.234,50"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_ABERTO")).DisplayFormat(), QStringLiteral(",0.00"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("MORA_DIARIA")).DisplayFormat(), QStringLiteral(",0.0000"));
    forms::TcxGridDBBandedTableView* grade = lista_->view_TituloReceber;
    const int valor = int(grade->Columns().indexOf(grade->ColumnByFieldName(QStringLiteral("VALOR"))));
    // The texts are gathered from the displayed rows first, so the check does not depend on which
    // row a title lands on.
    QStringList mostrados;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        mostrados << grade->model()->index(linha, valor).data().toString();
    EXPECT_TRUE(mostrados.contains(QStringLiteral("-R$ 1.234,50"))) << mostrados.join('|').toStdString();
    // A positive amount appears without the currency sign; this one is title 1.
    EXPECT_TRUE(mostrados.contains(QStringLiteral("100,00"))) << mostrados.join('|').toStdString();
}
