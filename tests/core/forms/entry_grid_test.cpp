// The list form on a real database: the user's rights on the buttons, the
// filter round trip and AplicaFiltro's extra condition, criteria that try to
// write, leave a session setting or lift the extra condition (alone and
// inside the host's transaction), title-click ordering (ascending,
// descending, ascending; wrapped once), and re-reading one row without
// writing anything or touching the other rows' pending changes.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/entry_grid.h"
#include "core/forms/filtro_global.h"
#include "core/forms/grid.h"
#include "db_fixture.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::forms;

namespace {

// Each test starts from the same four people, an empty t_log and an unused sequence. database_ is
// attached to the connection the test's own SQL goes through, so a setting or a transaction made
// with scalar or exec is in force for the list too. Tests open one list at a time through
// abreLista, drive it directly or through filtroPelaJanela, and read the outcome with coluna and
// messages_.
class ListaTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_pessoa (codigo integer primary key, nome varchar(40), valor numeric(15,2))");
        exec("insert into t_pessoa values (1, 'Abel', 30), (2, 'Ana Abreu', 10), (3, 'Carla', 20), (4, 'Bia', 40)");
        exec("create table t_log (n integer)");
        exec("create sequence t_seq");
        // Called from a where clause, this function inserts a row with n = 1, which lets a plain
        // criterion attempt a write. The value 1 also tells its rows apart from the 7 that the
        // host's transaction inserts.
        exec("create function t_grava() returns integer language sql volatile as "
             "'insert into t_log values (1) returning n'");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // With the recorder installed, a refusal ends up in messages_.shown, where tests can count
        // and read it.
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        // The order matters: the list goes first because its query works on database_, and the
        // message service is unset before messages_ is destroyed with the fixture. Tests that free
        // their own list set lista_ to null, so it is not freed twice.
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // A list over t_pessoa with its grid, shown as FormShow shows it.
    TF_EntryGrid2& abreLista(const QString& sql = QStringLiteral("select codigo, nome, valor from t_pessoa"))
    {
        // The previous pointer is overwritten without being freed, so a test that opens several
        // lists must free the old one and null lista_ before calling again.
        lista_ = CreateForm<TF_EntryGrid2>();
        db::Query* q = lista_->CreateDataset<db::Query>(QStringLiteral("MainTable"));
        q->SetSQLText(sql);
        // MainTable has to be set before FormShow, which raises an error without it. Nothing here
        // opens the query explicitly; the tests expect it to be active once FormShow has returned.
        lista_->MainTable = q;
        lista_->Grid = new TDBGrid(lista_->ClientArea());
        lista_->Grid->SetDataSet(q);
        lista_->FormShow(lista_);
        return *lista_;
    }

    // Collects one field from every row in the query's current order, so comparing the result
    // checks both which rows are present and how they are sorted. It moves the cursor and leaves
    // it on the first row; a test that depends on the current row must position it again.
    QStringList coluna(const char* campo) const
    {
        QStringList out;
        db::Query* q = lista_->MainTable;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QString::fromUtf8(campo)).AsString();
        q->First();
        return out;
    }

    // Clicks the list's filter button; `passos` runs in the shown dialog.
    void filtroPelaJanela(std::function<void(TF_FiltroGlobal&)> passos)
    {
        // click() does not return while the modal dialog is open, so the steps are queued
        // beforehand and run from the dialog's own event loop. They must end by closing the
        // dialog, or the click never returns.
        QTimer::singleShot(0, lista_, [passos] {
            auto* dialogo = qobject_cast<TF_FiltroGlobal*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, not the test that called the helper.
            ASSERT_NE(dialogo, nullptr);
            passos(*dialogo);
        });
        lista_->B_Filtro->click();
    }

    std::unique_ptr<db::Database> database_;
    // Messages accumulate over a whole test unless it clears them, so an expected size of 1 also
    // says that the earlier steps showed nothing.
    RecordingMessageService messages_;
    // Null while no list is open. The form is released with Free(), never through a smart pointer.
    TF_EntryGrid2* lista_ = nullptr;
};

// A plain TEST without the database fixture is enough, because each operation has to stop at the
// missing query before it needs a connection. All three must give the same message, which names
// the list.
TEST(Lista, WithoutItsQueryEveryOperationSaysSo)
{
    TF_EntryGrid2* lista = CreateForm<TF_EntryGrid2>();
    const QString mensagem = QStringLiteral("A lista F_EntryGrid2 não tem consulta principal (MainTable)");
    const std::function<void()> operacoes[] = {
        [&] { lista->FormShow(lista); },
        [&] { lista->AplicaFiltro(QStringLiteral("1 = 1")); },
        [&] { lista->AtualizaValueFields(QStringLiteral("codigo")); },
    };
    for (const auto& operacao : operacoes) {
        try {
            operacao();
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), mensagem);
        }
    }
    lista->Free();
}

// A setting of exactly "1" takes the right away; "0", "2" and an empty text leave it. The last
// case shows this: insert "2" and update "" change nothing, while delete "1" disables B_Exclui.
// Losing the update right changes the caption to "&Visualiza".
TEST_F(ListaTest, FormShowSetsTheButtonsByTheUserRights)
{
    const struct {
        const char* insert;
        const char* update;
        const char* del;
        bool novo;
        const char* altera;
        bool exclui;
    } cases[] = {
        {"0", "0", "0", true, "&Altera", true},
        {"1", "0", "0", false, "&Altera", true},
        {"0", "1", "0", true, "&Visualiza", true},
        {"0", "0", "1", true, "&Altera", false},
        {"2", "", "1", true, "&Altera", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.insert) + c.update + c.del);
        // The false argument makes the setting last for the session, beyond this statement. Each
        // case therefore writes all three settings, so none carries over from the case before, and
        // does so before the list opens.
        scalar("select set_config('kepra.no_insert', $1, false)", {c.insert});
        scalar("select set_config('kepra.no_update', $1, false)", {c.update});
        scalar("select set_config('kepra.no_delete', $1, false)", {c.del});
        TF_EntryGrid2& lista = abreLista();
        EXPECT_EQ(lista.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(lista.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(lista.B_Altera->text(), QString::fromUtf8(c.altera));
        EXPECT_EQ(lista.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(lista.Exclui1->isEnabled(), c.exclui);
        EXPECT_TRUE(lista.MainTable->Active());
        // abreLista never assigns MainTableFiltro, so this checks that it falls back to the list's
        // main query.
        EXPECT_EQ(lista.MainTableFiltro, lista.MainTable);
        EXPECT_EQ(lista.GetSQLPrincipal(), QStringLiteral("select codigo, nome, valor from t_pessoa"));
        EXPECT_FALSE(lista.B_Print->isEnabled());
        lista_->Free();
        lista_ = nullptr;
    }
}

// With the values 30, 10, 20 and 40, "valor > 15" keeps three rows, "valor > 35" only code 4 and
// "valor < 15" only code 2. Each step can thus be recognised by its rows as well as by its SQL.
TEST_F(ListaTest, TheFilterDialogReplacesTheListSqlAndCancelLeavesItAlone)
{
    TF_EntryGrid2& lista = abreLista();
    filtroPelaJanela([](TF_FiltroGlobal& d) {
        d.MemoWhere->SetText(QStringLiteral("valor > 15"));
        d.B_OK->click();
    });
    EXPECT_EQ(lista.MainTable->RecordCount(), 3);
    EXPECT_EQ(lista.GetCriterioFiltro(), QStringLiteral("valor > 15"));
    // Kept as the reference for the next two steps, which must leave the SQL exactly as it is
    // here.
    const QString filtrado = lista.MainTable->SQLText();

    filtroPelaJanela([](TF_FiltroGlobal& d) {
        EXPECT_EQ(d.MemoWhere->Text(), QStringLiteral("valor > 15")) << "the last criterion is offered";
        d.MemoWhere->SetText(QStringLiteral("valor > 35"));
        d.B_Cancela->click();
    });
    EXPECT_EQ(lista.MainTable->SQLText(), filtrado);
    EXPECT_EQ(lista.GetCriterioFiltro(), QStringLiteral("valor > 15"));
    EXPECT_EQ(lista.MainTable->RecordCount(), 3);

    // The same SQL but for letter case changes nothing, not even the criterion kept.
    filtroPelaJanela([](TF_FiltroGlobal& d) {
        d.MemoWhere->SetText(QStringLiteral("VALOR > 15"));
        d.B_OK->click();
    });
    EXPECT_EQ(lista.MainTable->SQLText(), filtrado);
    EXPECT_EQ(lista.GetCriterioFiltro(), QStringLiteral("valor > 15"));

    // A refused criterion keeps the dialog open for correction.
    bool abertoAposRecusa = false;
    filtroPelaJanela([&](TF_FiltroGlobal& d) {
        d.MemoWhere->SetText(QStringLiteral("valor >"));
        d.B_OK->click();
        // The click runs synchronously, so visibility read right after it tells whether OK closed
        // the dialog. The same dialog then takes the corrected criterion.
        abertoAposRecusa = d.isVisible();
        d.MemoWhere->SetText(QStringLiteral("valor > 35"));
        d.B_OK->click();
    });
    EXPECT_TRUE(abertoAposRecusa);
    // Only the refused criterion may have produced a message; the accepted ones, the cancel and
    // the letter-case change add none.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.startsWith(QStringLiteral("Erro no filtro!")));
    EXPECT_EQ(coluna("codigo"), (QStringList{"4"}));

    // Every filter starts from the list's own SQL: they replace each other.
    filtroPelaJanela([](TF_FiltroGlobal& d) {
        d.MemoWhere->SetText(QStringLiteral("valor < 15"));
        d.B_OK->click();
    });
    EXPECT_EQ(lista.MainTable->SQLText(),
              QStringLiteral("SELECT * FROM ( select codigo, nome, valor from t_pessoa) X where (valor < 15)"));
    EXPECT_EQ(coluna("codigo"), (QStringList{"2"}));
}

// The extra condition restricts an inner query, and the dialog's criterion is applied around it.
// "1=1) OR (1=1" closes the outer parenthesis and is true for every row, yet only codes 1 to 3
// reach it, so code 4 stays out.
TEST_F(ListaTest, AplicaFiltroKeepsItsExtraConditionForLaterFilters)
{
    TF_EntryGrid2& lista = abreLista();
    lista.AplicaFiltro(QStringLiteral("codigo <= 3"));
    EXPECT_EQ(lista.MainTable->RecordCount(), 3);
    EXPECT_EQ(lista.ULTIMA_CONDICAO_EXTRA, QStringLiteral("codigo <= 3"));
    filtroPelaJanela([](TF_FiltroGlobal& d) {
        EXPECT_EQ(d.CONDICAO_EXTRA, QStringLiteral("codigo <= 3"));
        d.MemoWhere->SetText(QStringLiteral("1=1) OR (1=1"));
        d.B_OK->click();
    });
    EXPECT_EQ(coluna("codigo"), (QStringList{"1", "2", "3"})) << "the criterion cannot lift the extra condition";

    // A criterion the check refuses: its message, a silent stop, the list kept.
    const QString antes = lista.MainTable->SQLText();
    // AplicaFiltro takes the criterion from this field and shows no dialog, so setting the field
    // is enough to exercise the check.
    lista.ULTIMO_CRITERIO_Filtro = QStringLiteral("valor >");
    EXPECT_THROW(lista.AplicaFiltro(QStringLiteral("codigo > 1")), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.startsWith(QStringLiteral("Erro no filtro!")));
    // Neither the SQL nor the stored condition may move to "codigo > 1": the new condition is kept
    // only once the filter has been accepted.
    EXPECT_EQ(lista.MainTable->SQLText(), antes);
    EXPECT_EQ(lista.ULTIMA_CONDICAO_EXTRA, QStringLiteral("codigo <= 3"));
}

// Whatever a criterion asks, the check and the reopened list leave nothing:
// no write, no session setting, and the extra condition holds. Alone and
// inside the host's transaction, which stays open with its own work.
TEST_F(ListaTest, ACriterionCannotWriteLeaveASettingOrEscape)
{
    // The accepted cases still call set_config. In the third it returns '99', which differs from
    // every name, so all four rows stay although the setting must not. In the fourth it returns
    // '1', the criterion is true, and "codigo = 2" leaves one row.
    const struct {
        const char* criterio;
        const char* extra;
        int linhas; // -1: refused by the check
        // A fragment to look for in the refusal. An empty one is contained in every text, so the
        // case then requires a refusal without fixing its wording.
        const char* mensagem;
    } cases[] = {
        {"t_grava() = 1", "", -1, "read-only transaction"},
        {"nextval('t_seq') > 0", "", -1, "read-only transaction"},
        {"nome <> set_config('kepra.empresa', '99', false)", "", 4, ""},
        {"set_config('kepra.no_insert', '1', true) = '1'", "codigo = 2", 1, ""},
        {"1=1) OR (1=1", "codigo = 1", 1, ""},
        {"codigo = 1; delete from t_pessoa", "", -1, ""},
    };
    for (const bool transacaoDoHost : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.criterio) + (transacaoDoHost ? " (host transaction)" : ""));
            messages_.shown.clear();
            // Set before BEGIN, so it does not belong to the host's transaction and the later
            // ROLLBACK cannot undo it. Every case starts from '1'.
            scalar("select set_config('kepra.empresa', '1', false)");
            if (transacaoDoHost) {
                exec("BEGIN");
                // The row with n = 7 stands for the host's own uncommitted work. It must still be
                // there after the filter has been accepted or refused.
                exec("insert into t_log values (7)");
            }
            TF_EntryGrid2& lista = abreLista();
            lista.ULTIMO_CRITERIO_Filtro = QString::fromUtf8(c.criterio);
            if (c.linhas < 0) {
                // Refused by the check (its message, then a silent stop) or,
                // where the check's "1 = 0" spares the call, by the reopening.
                QString recusa;
                try {
                    lista.AplicaFiltro(QString::fromUtf8(c.extra));
                    ADD_FAILURE() << "not refused";
                } catch (const Abort&) {
                    ASSERT_EQ(messages_.shown.size(), 1u);
                    recusa = messages_.shown[0].text;
                } catch (const std::exception& e) {
                    // A refusal on reopening arrives as an ordinary exception, so its text is
                    // taken from there and no message may have been shown.
                    EXPECT_TRUE(messages_.shown.empty());
                    recusa = QString::fromUtf8(e.what());
                }
                EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.mensagem))) << recusa.toStdString();
            } else {
                lista.AplicaFiltro(QString::fromUtf8(c.extra));
                EXPECT_EQ(lista.MainTable->RecordCount(), c.linhas);
                EXPECT_TRUE(messages_.shown.empty());
            }
            // Inside the host's transaction these reads prove one thing more: PostgreSQL rejects
            // queries in an aborted transaction, so they work only if the refused criterion did
            // not leave it in that state.
            EXPECT_EQ(scalar("select count(*) from t_log where n = 1"), "0");
            EXPECT_EQ(scalar("select count(*) from t_pessoa"), "4");
            EXPECT_EQ(scalar("select current_setting('kepra.empresa')"), "1");
            // The true argument makes current_setting return null for a setting never made, where
            // it would otherwise raise an error; coalesce turns that into the empty text compared
            // here.
            EXPECT_EQ(scalar("select coalesce(current_setting('kepra.no_insert', true), '')"), "");
            lista_->Free();
            lista_ = nullptr;
            if (transacaoDoHost) {
                EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS) << "the host's transaction is left open";
                EXPECT_EQ(scalar("select count(*) from t_log where n = 7"), "1");
                // Removes the row with n = 7, so the next case again counts exactly one.
                exec("ROLLBACK");
            }
        }
    }
    // PostgreSQL does not take back sequence values on rollback, so getting 1 here proves that no
    // criterion ever advanced t_seq, not merely that it was undone. It comes last because the
    // check itself advances the sequence.
    EXPECT_EQ(scalar("select nextval('t_seq')"), "1");
}

// By name the order is Abel, Ana Abreu, Bia, Carla, giving codes 1, 2, 4, 3; by value it is 10,
// 20, 30, 40, giving 2, 3, 1, 4. Repeated clicks on one column alternate the direction, and a
// click on another column starts ascending again.
TEST_F(ListaTest, TitleClicksOrderAscendingDescendingAscendingWrappedOnce)
{
    TF_EntryGrid2& lista = abreLista();
    GridColumn* nome = lista.Grid->ColumnByFieldName(QStringLiteral("nome"));
    GridColumn* valor = lista.Grid->ColumnByFieldName(QStringLiteral("valor"));
    ASSERT_TRUE(nome && valor);
    const struct {
        GridColumn* coluna;
        const char* ultimaLinha;
        QStringList codigos;
    } cliques[] = {
        {nome, "ORDER BY \"nome\" ASC /* ORDER ASC */", {"1", "2", "4", "3"}},
        {nome, "ORDER BY \"nome\" DESC /* ORDER DESC */", {"3", "4", "2", "1"}},
        {nome, "ORDER BY \"nome\" ASC /* ORDER ASC */", {"1", "2", "4", "3"}},
        {valor, "ORDER BY \"valor\" ASC /* ORDER ASC */", {"2", "3", "1", "4"}},
    };
    for (const auto& c : cliques) {
        SCOPED_TRACE(c.ultimaLinha);
        lista.OnCliqueTitulo(c.coluna);
        const QStringList sql = lista.MainTable->SQL();
        EXPECT_EQ(sql.last(), QString::fromUtf8(c.ultimaLinha));
        // Four clicks rewrite the SQL four times. Counting the wrapper and the marker shows that
        // each click replaces the earlier ordering and does not nest another query around it.
        EXPECT_EQ(sql.join('\n').count(QStringLiteral("SELECT * FROM (")), 1) << "wrapped once";
        EXPECT_EQ(sql.join('\n').count(QStringLiteral("/* Clausula ORDER BY */")), 1);
        EXPECT_EQ(coluna("codigo"), c.codigos);
    }
    // Only the quoted column is stored, without a direction.
    EXPECT_EQ(lista.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"valor\""));

    // The standalone routine orders ascending, with no direction written.
    OrdenaPorColuna(nullptr, nome);
    EXPECT_EQ(lista.MainTable->SQL().last(), QStringLiteral("ORDER BY \"nome\""));
    EXPECT_EQ(coluna("codigo"), (QStringList{"1", "2", "4", "3"}));

    // A filtered list keeps its condition; the ordering follows the marker.
    lista.ULTIMO_CRITERIO_Filtro = QStringLiteral("valor > 15");
    lista.ULTIMO_ORDER_BY_Filtro = QStringLiteral("\"nome desc\"");
    lista.AplicaFiltro({});
    // "valor > 15" drops code 2, and descending names leave Carla, Bia, Abel: 3, 4, 1. The click
    // on valor then sorts the same three rows by 20, 30, 40: 3, 1, 4.
    EXPECT_EQ(coluna("codigo"), (QStringList{"3", "4", "1"}));
    lista.OnCliqueTitulo(valor);
    EXPECT_EQ(coluna("codigo"), (QStringList{"3", "1", "4"}));
    EXPECT_EQ(lista.MainTable->SQL().first(),
              QStringLiteral("SELECT * FROM ( select codigo, nome, valor from t_pessoa) X where (valor > 15)"));
}

// The database's values become the current row's committed state; the row's
// pending change and nothing else is dropped, and nothing is written (the
// list has no update object, so applying anything would fail).
TEST_F(ListaTest, AtualizaValueFieldsRereadsOnlyTheCurrentRow)
{
    TF_EntryGrid2& lista = abreLista(QStringLiteral("select codigo, nome, valor from t_pessoa order by codigo"));
    db::Query& q = *lista.MainTable;
    // Cached updates are switched on while the query is closed, then it is reopened. From here on
    // Post keeps a change in memory as pending.
    q.Close();
    q.SetCachedUpdates(true);
    q.Open();
    const auto vaiPara = [&](int codigo) { ASSERT_TRUE(q.Locate("codigo", {codigo})); };
    const auto muda = [&](int codigo, const char* nome) {
        vaiPara(codigo);
        q.Edit();
        q.FieldByName("nome").SetAsString(QString::fromUtf8(nome));
        q.Post();
    };
    // Row 3 is the sibling whose pending change must survive. Row 1 is re-read later, so its own
    // pending change must give way.
    muda(3, "Pendente");
    muda(1, "Alterado aqui");
    // A second connection plays the other session. It opens no transaction, so each statement
    // commits at once and the list's rows become stale.
    kf::host::Conn outra = db_->connect();
    kf::host::exec(outra.get(), "update t_pessoa set nome = 'Ana Nova', valor = 11 where codigo = 2");
    kf::host::exec(outra.get(), "update t_pessoa set nome = 'Abel Novo' where codigo = 1");
    kf::host::exec(outra.get(), "delete from t_pessoa where codigo = 4");

    const struct {
        int codigo;
        const char* nome;
        db::UpdateStatus status;
    } cases[] = {
        {2, "Ana Nova", db::UpdateStatus::Unmodified},   // changed by another session
        {1, "Abel Novo", db::UpdateStatus::Unmodified},  // its own pending change gives way
        {4, "Bia", db::UpdateStatus::Unmodified},        // deleted by another session: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigo);
        vaiPara(c.codigo);
        // The argument names the key field by which the current row is found again in the
        // database.
        lista.AtualizaValueFields(QStringLiteral("codigo"));
        EXPECT_EQ(q.FieldByName("codigo").AsInteger(), c.codigo) << "the cursor stays on the row";
        EXPECT_EQ(q.FieldByName("nome").AsString(), QString::fromUtf8(c.nome));
        EXPECT_EQ(q.RecordUpdateStatus(), c.status);
    }
    vaiPara(2);
    EXPECT_EQ(q.FieldByName("valor").AsCents(), 1100);
    EXPECT_EQ(q.FieldByName("nome").OldValue().toString(), QStringLiteral("Ana Nova")) << "committed, not pending";
    vaiPara(3);
    EXPECT_EQ(q.FieldByName("nome").AsString(), QStringLiteral("Pendente")) << "a sibling's pending change stays";
    EXPECT_EQ(q.RecordUpdateStatus(), db::UpdateStatus::Modified);
    EXPECT_TRUE(q.UpdatesPending());
    // The list still holds four rows although the table now has three: re-reading the deleted row
    // neither removes it nor fails.
    EXPECT_EQ(q.RecordCount(), 4);
    // The database still says "Carla", so re-reading other rows did not write the pending
    // "Pendente".
    EXPECT_EQ(scalar("select nome from t_pessoa where codigo = 3"), "Carla");
    // A key that is not a field name raises an error.
    EXPECT_THROW(lista.AtualizaValueFields(QStringLiteral("codigo; drop table t_pessoa")), Error);
}

} // namespace
