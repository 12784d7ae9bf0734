// The record forms on a real database, driven as a user drives them: a
// failed save rolled back and the form still in edit with the typed values;
// the host's transaction left open by a save inside it; a value still typed
// in the focused edit saved, its exit handler run once; the close question;
// read-only mode without the update right, twice, then a new record; the
// refusals without a right; deleting with its answers; viewing.
#include "core/app/application.h"
#include "core/app/data_module.h"
#include "core/app/errors.h"
#include "core/app/language.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "core/forms/grid.h"
#include "core/forms/translation.h"
#include "db_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <libpq-fe.h>

using namespace kf;
using namespace kf::forms;

namespace {

// A descendant as the windows build one: edits and a plain grid bound to the
// list's query through a data source.
template <class Base> class Janela : public Base {
public:
    explicit Janela(db::Query* query)
    {
        fonte = new TDataSource(this);
        fonte->SetDataSet(query);
        auto* layout = new QVBoxLayout(this->ClientArea());
        codigo = edit("DBEdit1", "codigo", layout);
        nome = edit("DBEdit2", "nome", layout);
        obs = new TDBMemo(this->ClientArea());
        obs->setObjectName(QStringLiteral("DBMemo1"));
        obs->SetDataSource(fonte);
        obs->SetDataField(QStringLiteral("obs"));
        layout->addWidget(obs);
        grade = new TDBGrid(this->ClientArea());
        grade->setObjectName(QStringLiteral("DBGrid1"));
        grade->SetDataSet(query);
        layout->addWidget(grade);
        nome->OnExit = [this](QObject*) {
            ++saidasNome;
            if (auto* obs = this->MainTable->FindField(QStringLiteral("obs")))
                obs->SetAsString(QStringLiteral("saiu"));
        };
    }
    void FormCreate(QObject* Sender) override
    {
        Base::FormCreate(Sender);
        this->FirstTabField = codigo;
    }

    TDataSource* fonte;
    TDBEdit* codigo;
    TDBEdit* nome;
    TDBMemo* obs;
    TDBGrid* grade;
    int saidasNome = 0;

private:
    TDBEdit* edit(const char* name, const char* field, QVBoxLayout* layout)
    {
        auto* e = new TDBEdit(this->ClientArea());
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(fonte);
        e->SetDataField(QString::fromLatin1(field));
        layout->addWidget(e);
        return e;
    }
};

class RegistroBase : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_banco (codigo integer primary key, nome varchar(30), obs varchar(30))");
        exec("insert into t_banco values (1, 'Um', null), (2, 'Dois', null)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select codigo, nome, obs from t_banco order by codigo"));
        q_.SetCachedUpdates(true);
        update_.ModifySQL = QStringList{
            QStringLiteral("update t_banco set codigo = :codigo, nome = :nome, obs = :obs where codigo = :OLD_codigo")};
        update_.InsertSQL =
            QStringList{QStringLiteral("insert into t_banco (codigo, nome, obs) values (:codigo, :nome, :obs)")};
        update_.DeleteSQL = QStringList{QStringLiteral("delete from t_banco where codigo = :OLD_codigo")};
        q_.SetUpdateObject(&update_);
        q_.Open();
        setMessageService(&messages_);
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
    }
    void TearDown() override
    {
        if (form_)
            form_->Free();
        Application::instance().setExceptionHandler(nullptr);
        setMessageService(nullptr);
        q_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Runs the steps once the modal form is up and active. The steps end by
    // closing it; should one fail first, the form is closed after them anyway.
    static void quandoAberto(QDialog* form, std::function<void()> steps)
    {
        QTimer::singleShot(0, form, [form, steps] {
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            steps();
            if (form->isVisible())
                form->reject();
        });
    }

    static void digita(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    bool emTransacao() const { return PQtransactionStatus(conn()) != PQTRANS_IDLE; }
    void direitos(const char* noInsert, const char* noUpdate)
    {
        exec(std::string("select set_config('kepra.no_insert', '") + noInsert
             + "', false), set_config('kepra.no_update', '" + noUpdate + "', false)");
    }
    std::string nomeDe(int codigo) const
    {
        return scalar("select coalesce(nome, '<null>') from t_banco where codigo = $1", {std::to_string(codigo)});
    }
    std::string linhas() const { return scalar("select count(*) from t_banco"); }

    std::unique_ptr<db::Database> database_;
    db::Query q_;
    db::UpdateSQL update_;
    db::Query* tabela_ = &q_;
    RecordingMessageService messages_;
    QStringList reported_;
    TForm* form_ = nullptr;
};

// ---------------------------------------------------------------- both families

template <class Base> class RegistroTest : public RegistroBase {
protected:
    Janela<Base>* cria()
    {
        auto* f = CreateForm<Janela<Base>>(&q_);
        form_ = f;
        return f;
    }
};

using Familias = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
TYPED_TEST_SUITE(RegistroTest, Familias);

// The failure of any step of the save: the unit is rolled back, the form is
// back in edit with what the user typed, and no transaction is left.
TYPED_TEST(RegistroTest, FailedSaveRollsBackAndStaysInEditWithTheTypedValues)
{
    const struct {
        const char* caso;
        const char* codigo;
        bool commitFalha;
    } casos[] = {
        {"duplicate key", "1", false},
        {"OnCommit raises", "7", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto* f = this->cria();
        if (c.commitFalha)
            f->OnCommit = [](quint8) { throw Error(QStringLiteral("recusado pelo gancho")); };
        this->reported_.clear();
        this->messages_.shown.clear();
        this->quandoAberto(f, [&] {
            this->digita(f->codigo, QString::fromLatin1(c.codigo));
            this->digita(f->nome, QStringLiteral("Novo"));
            f->B_Grava->click();
            EXPECT_EQ(this->reported_.size(), 1);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(this->q_.State(), db::DataSetState::Edit);
            EXPECT_EQ(this->q_.FieldByName("codigo").AsString(), QString::fromLatin1(c.codigo));
            EXPECT_EQ(this->q_.FieldByName("nome").AsString(), QStringLiteral("Novo"));
            EXPECT_FALSE(this->emTransacao());
            // Yes to the close question fails the same way: the form stays open.
            this->messages_.answers = {mrYes};
            f->B_Sair->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(this->reported_.size(), 2);
            EXPECT_EQ(this->q_.State(), db::DataSetState::Edit);
            EXPECT_FALSE(this->emTransacao());
            this->messages_.answers = {mrNo};
            f->B_Sair->click();
        });
        f->NovoRegistro(this->tabela_);
        EXPECT_FALSE(f->isVisible());
        ASSERT_EQ(this->messages_.shown.size(), 2u);
        for (const Message& m : this->messages_.shown) {
            EXPECT_EQ(m.text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            EXPECT_EQ(m.buttons, unsigned(mbYes | mbNo | mbCancel));
        }
        // No discarded the cached insert.
        EXPECT_EQ(this->q_.RecordCount(), 2);
        EXPECT_FALSE(this->q_.UpdatesPending());
        EXPECT_EQ(this->linhas(), "2");
        this->form_ = nullptr;
        f->Free();
    }
}

// Inside the host's transaction the form saves under a savepoint and leaves
// the commit to the host: a save stays undoable by the host, a failed save
// undoes only itself.
TYPED_TEST(RegistroTest, SaveInsideTheHostsTransactionLeavesItOpen)
{
    auto* f = this->cria();
    this->exec("begin");
    this->exec("insert into t_banco values (9, 'Hospedeiro', null)");
    this->quandoAberto(f, [&] {
        this->digita(f->nome, QStringLiteral("Alterado"));
        f->B_Grava->click();
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_TRUE(this->reported_.isEmpty()) << this->reported_.join('\n').toStdString();
    EXPECT_EQ(PQtransactionStatus(this->conn()), PQTRANS_INTRANS);
    EXPECT_EQ(this->nomeDe(1), "Alterado");

    // A failing save in the same transaction: the host's work is kept.
    this->q_.Last();
    this->quandoAberto(f, [&] {
        this->digita(f->codigo, QStringLiteral("1"));
        f->B_Grava->click();
        EXPECT_EQ(this->reported_.size(), 1);
        this->messages_.answers = {mrNo};
        f->B_Sair->click();
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_EQ(PQtransactionStatus(this->conn()), PQTRANS_INTRANS);
    EXPECT_EQ(this->nomeDe(9), "Hospedeiro");
    EXPECT_EQ(this->nomeDe(2), "Dois");

    this->exec("rollback");
    EXPECT_EQ(this->nomeDe(1), "Um");
    EXPECT_EQ(this->linhas(), "2");
}

// The text still pending in the focused edit is written and saved; the edit's
// exit handler runs exactly once and its own change is saved too.
TYPED_TEST(RegistroTest, ValueTypedInTheFocusedEditIsSaved)
{
    auto* f = this->cria();
    this->quandoAberto(f, [&] {
        this->digita(f->nome, QStringLiteral("Digitado"));
        ASSERT_EQ(f->ActiveControl(), f->nome);
        EXPECT_EQ(this->q_.FieldByName("nome").AsString(), QStringLiteral("Um")); // not yet written
        f->B_Grava->click();
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_TRUE(this->reported_.isEmpty()) << this->reported_.join('\n').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->saidasNome, 1);
    EXPECT_EQ(this->nomeDe(1), "Digitado");
    EXPECT_EQ(this->scalar("select obs from t_banco where codigo = 1"), "saiu");
    EXPECT_FALSE(this->q_.UpdatesPending());
    EXPECT_FALSE(this->emTransacao());
}

// A lookup writes its choice and runs the edit's exit itself, then marks it
// (ExitDone): leaving the edit, or saving while it has the focus, does not
// run the exit again for that value; a value changed since runs it, and the
// mark lasts only until the edit is next left.
TYPED_TEST(RegistroTest, AnExitRunByALookupRunsOncePerValue)
{
    auto* f = this->cria();
    const auto escolhe = [&](const char* nome) {
        f->nome->setFocus();
        this->q_.FieldByName("nome").SetAsString(QString::fromLatin1(nome));
        f->nome->OnExit(f->nome);
        f->nome->ExitDone();
    };
    this->quandoAberto(f, [&] {
        struct Caso {
            const char* nome;
            std::function<void()> passos;
            int saidas; // runs of the exit, counted from the start
        };
        const Caso casos[] = {
            {"chosen, then left", [&] { escolhe("Um"); f->codigo->setFocus(); }, 1},
            {"entered and left again", [&] { f->nome->setFocus(); f->codigo->setFocus(); }, 2},
            {"chosen, changed, left", [&] { escolhe("Dois"); QTest::keyClicks(f->nome, QStringLiteral("X")); f->codigo->setFocus(); }, 4},
            {"chosen, then saved", [&] { escolhe("Tres"); f->B_Grava->click(); }, 5},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            c.passos();
            EXPECT_EQ(f->saidasNome, c.saidas);
        }
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_TRUE(this->reported_.isEmpty()) << this->reported_.join('\n').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(this->nomeDe(1), "Tres");
}

// Closing after the value reached the record asks; Cancel keeps the form open
// with the change, No discards it.
TYPED_TEST(RegistroTest, CloseQuestionAfterTheValueReachedTheRecord)
{
    auto* f = this->cria();
    this->quandoAberto(f, [&] {
        this->digita(f->nome, QStringLiteral("Mudado"));
        f->codigo->setFocus(); // the edit is left: its value is written
        this->messages_.answers = {mrCancel};
        QTest::keyClick(f->codigo, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(this->q_.FieldByName("nome").AsString(), QStringLiteral("Mudado"));
        this->messages_.answers = {mrNo};
        QTest::keyClick(f->codigo, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_EQ(this->messages_.shown.size(), 2u);
    EXPECT_EQ(this->q_.FieldByName("nome").AsString(), QStringLiteral("Um"));
    EXPECT_FALSE(this->q_.UpdatesPending());
    EXPECT_EQ(this->nomeDe(1), "Um");
}

// Without the update right: every button but B_Sair and every menu item but
// Sair1 disabled, the plain grid read-only, no question on closing and the
// list left as it was; twice; then a new record gives back exactly the states
// from before, however many components the window has.
TYPED_TEST(RegistroTest, ReadOnlyTwiceThenNovoRegistroRestoresTheStates)
{
    auto* f = this->cria();
    std::vector<TSpeedButton*> extras;
    for (int i = 0; i < 600; ++i)
        extras.push_back(new TSpeedButton(f->ClientArea()));
    extras[0]->setEnabled(false);
    // Descendant classes are not "TSpeedButton" or "TDBGrid".
    struct OwnButton : TSpeedButton {
        using TSpeedButton::TSpeedButton;
    };
    struct OwnGrid : TDBGrid {
        using TDBGrid::TDBGrid;
    };
    auto* ownButton = new OwnButton(f->ClientArea());
    auto* ownGrid = new OwnGrid(f->ClientArea());
    f->Exclui1->setEnabled(false); // disabled by the descendant
    const auto triggers = f->grade->editTriggers();
    ASSERT_NE(triggers, QAbstractItemView::NoEditTriggers);
    const std::vector<QAction*> itens = [&] {
        std::vector<QAction*> v;
        for (QMenu* m : {f->PopupMenu1, f->PopupMenu2})
            for (QAction* a : m->actions())
                v.push_back(a);
        return v;
    }();

    this->direitos("0", "1");
    int registrados = 0;
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        this->messages_.shown.clear();
        this->quandoAberto(f, [&] {
            QTest::qWait(0);
            EXPECT_FALSE(f->B_Novo->isEnabled());
            EXPECT_FALSE(f->B_Grava->isEnabled());
            EXPECT_TRUE(f->B_Sair->isEnabled());
            for (QAction* a : itens)
                EXPECT_EQ(a->isEnabled(), a == f->Sair1) << a->objectName().toStdString();
            for (TSpeedButton* b : extras)
                EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(f->grade->editTriggers(), QAbstractItemView::NoEditTriggers);
            EXPECT_TRUE(ownButton->isEnabled());
            EXPECT_EQ(ownGrid->editTriggers(), triggers);
            EXPECT_FALSE(f->OnShow);
            if (vez == 1)
                registrados = f->SavedObjectsCount;
            EXPECT_EQ(f->SavedObjectsCount, registrados);
            this->digita(f->nome, QStringLiteral("Visto"));
            f->codigo->setFocus();
            f->B_Sair->click();
        });
        f->AlteraRegistro(this->tabela_);
        EXPECT_TRUE(this->messages_.shown.empty());
        EXPECT_EQ(this->q_.FieldByName("nome").AsString(), QStringLiteral("Um"));
        EXPECT_FALSE(this->q_.UpdatesPending());
    }
    // The show handler, 600 extra buttons, B_Novo, B_Grava, PopupMenu1 but
    // Sair1, PopupMenu2, the grid.
    EXPECT_EQ(registrados, 1 + 600 + 2 + 3 + 3 + 1);

    this->direitos("0", "0");
    this->quandoAberto(f, [&] {
        EXPECT_TRUE(f->B_Novo->isEnabled());
        EXPECT_TRUE(f->B_Grava->isEnabled());
        for (QAction* a : itens)
            EXPECT_EQ(a->isEnabled(), a != f->Exclui1) << a->objectName().toStdString();
        EXPECT_FALSE(extras[0]->isEnabled());
        EXPECT_TRUE(extras[1]->isEnabled());
        EXPECT_EQ(f->grade->editTriggers(), triggers);
        EXPECT_TRUE(f->OnShow);
        EXPECT_EQ(f->SavedObjectsCount, 0);
        f->B_Sair->click();
    });
    f->NovoRegistro(this->tabela_);
    EXPECT_EQ(this->q_.State(), db::DataSetState::Browse);
    EXPECT_EQ(this->q_.RecordCount(), 2);
}

// Each refusal: raised before anything is written, in the system's words.
TYPED_TEST(RegistroTest, RefusalsWithoutTheRight)
{
    const QString recusa = QStringLiteral("Usuário sem permissão para esta operação!");
    auto* f = this->cria();

    // Without the insert right a new record is refused and the form not shown.
    this->direitos("1", "0");
    bool mostrado = false;
    QTimer::singleShot(0, f, [&] {
        mostrado = f->isVisible();
        f->reject();
    });
    try {
        f->NovoRegistro(this->tabela_);
        ADD_FAILURE() << "NovoRegistro was not refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), recusa);
    }
    QTest::qWait(0);
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(this->q_.State(), db::DataSetState::Browse);

    // B_Novo and Novo1 are refused before saving the edited record.
    for (const char* caminho : {"B_Novo", "Novo1"}) {
        SCOPED_TRACE(caminho);
        this->reported_.clear();
        this->quandoAberto(f, [&] {
            this->digita(f->nome, QStringLiteral("Nao gravado"));
            if (std::string(caminho) == "B_Novo")
                f->B_Novo->click();
            else
                f->Novo1->trigger();
            EXPECT_EQ(this->reported_, QStringList{recusa});
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(this->nomeDe(1), "Um");
            this->messages_.answers = {mrNo};
            f->B_Sair->click();
        });
        f->AlteraRegistro(this->tabela_);
        EXPECT_EQ(this->nomeDe(1), "Um");
        EXPECT_EQ(this->linhas(), "2");
    }

    // Without the update right a record in edit state is not saved.
    this->direitos("0", "1");
    this->quandoAberto(f, [&] {
        this->q_.FieldByName("nome").SetAsString(QStringLiteral("Nao gravado"));
        try {
            f->Grava();
            ADD_FAILURE() << "Grava was not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), recusa);
        }
        EXPECT_FALSE(this->emTransacao());
        f->B_Sair->click();
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_EQ(this->nomeDe(1), "Um");
    EXPECT_FALSE(this->q_.UpdatesPending());
}

// ---------------------------------------------------------------- first family

class DetailGrid2Test : public RegistroBase {};

// Yes deletes inside one unit with OnCommit(1); No changes nothing; a failing
// hook brings the row back and leaves no transaction.
TEST_F(DetailGrid2Test, DeleteAsksAndDeletesOnYes)
{
    const struct {
        const char* caso;
        int resposta;
        bool commitFalha;
        int linhasNaLista;
        const char* linhasNoBanco;
        int chamadas;
    } casos[] = {
        {"Yes", mrYes, false, 1, "1", 1},
        {"No", mrNo, false, 2, "2", 0},
        {"Yes, hook raises", mrYes, true, 2, "2", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec("delete from t_banco");
        exec("insert into t_banco values (1, 'Um', null), (2, 'Dois', null)");
        q_.Close();
        q_.Open();
        std::unique_ptr<TF_DetailGrid2, void (*)(TF_DetailGrid2*)> f(CreateForm<TF_DetailGrid2>(),
                                                                     [](TF_DetailGrid2* p) { p->Free(); });
        int chamadas = 0;
        bool dentro = false;
        f->OnCommit = [&](quint8 kind) {
            ++chamadas;
            EXPECT_EQ(kind, 1);
            dentro = emTransacao();
            if (c.commitFalha)
                throw Error(QStringLiteral("recusado pelo gancho"));
        };
        messages_.shown.clear();
        messages_.answers = {c.resposta};
        if (c.commitFalha)
            EXPECT_THROW(f->ExcluiRegistro(tabela_), Error);
        else
            f->ExcluiRegistro(tabela_);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbYes | mbNo));
        EXPECT_EQ(chamadas, c.chamadas);
        EXPECT_EQ(dentro, c.chamadas > 0);
        EXPECT_EQ(q_.RecordCount(), c.linhasNaLista);
        EXPECT_FALSE(q_.UpdatesPending());
        EXPECT_EQ(linhas(), c.linhasNoBanco);
        EXPECT_FALSE(emTransacao());
    }
}

// ---------------------------------------------------------------- second family

class DetailGrid5Test : public RegistroBase {};

// Only a "yes" (6) deletes: the one the user gave when asked, or Retorno.
TEST_F(DetailGrid5Test, DeleteByPerguntaAndRetorno)
{
    const struct {
        bool pergunta;
        int retorno;
        int resposta; // the user's answer when asked
        bool apaga;
    } casos[] = {
        {true, mrNo, mrYes, true},   {true, mrYes, mrNo, false}, {false, mrYes, mrNo, true},
        {false, mrNo, mrYes, false}, {false, mrOk, mrYes, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pergunta << " " << c.retorno << " " << c.resposta);
        exec("delete from t_banco");
        exec("insert into t_banco values (1, 'Um', null), (2, 'Dois', null)");
        q_.Close();
        q_.Open();
        std::unique_ptr<TF_DetailGrid5, void (*)(TF_DetailGrid5*)> f(CreateForm<TF_DetailGrid5>(),
                                                                     [](TF_DetailGrid5* p) { p->Free(); });
        messages_.shown.clear();
        messages_.answers = {c.resposta};
        f->ExcluiRegistro(tabela_, c.pergunta, c.retorno);
        ASSERT_EQ(messages_.shown.size(), c.pergunta ? 1u : 0u);
        if (c.pergunta) {
            EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja excluir registro?"));
        }
        EXPECT_EQ(linhas(), c.apaga ? "1" : "2");
        EXPECT_EQ(q_.RecordCount(), c.apaga ? 1 : 2);
        EXPECT_FALSE(emTransacao());
    }
}

// The second family finishes the edit of any editor before its close
// question: a value still being typed is seen. The first family does not:
// nothing is asked.
TEST_F(RegistroBase, CloseWhileTypingAsksOnlyInTheSecondFamily)
{
    const auto caso = [this](auto* f, bool memo, bool pergunta) {
        SCOPED_TRACE(testing::Message() << f->objectName().toStdString() << (memo ? " memo" : " edit"));
        form_ = f;
        messages_.shown.clear();
        quandoAberto(f, [&] {
            QWidget* editor = memo ? static_cast<QWidget*>(f->obs) : f->nome;
            editor->setFocus();
            QTest::keyClicks(editor, QStringLiteral("Digitando"));
            messages_.answers = {mrNo};
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_FALSE(f->isVisible());
        });
        f->AlteraRegistro(tabela_);
        ASSERT_EQ(messages_.shown.size(), pergunta ? 1u : 0u);
        if (pergunta) {
            EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        }
        EXPECT_EQ(q_.FieldByName("nome").AsString(), QStringLiteral("Um"));
        EXPECT_TRUE(q_.FieldByName("obs").IsNull());
        EXPECT_FALSE(q_.UpdatesPending());
        form_ = nullptr;
        f->Free();
    };
    for (bool memo : {false, true}) {
        caso(CreateForm<Janela<TF_DetailGrid2>>(&q_), memo, false);
        caso(CreateForm<Janela<TF_DetailGrid5>>(&q_), memo, true);
    }
}

// B_Novo saves the record, begins a new one and runs the show handler again
// (the first field takes the focus).
TYPED_TEST(RegistroTest, NovoSavesAndBeginsANewRecord)
{
    auto* f = this->cria();
    f->nome->OnExit = nullptr; // its handler would fill the new record
    this->quandoAberto(f, [&] {
        this->digita(f->codigo, QStringLiteral("5"));
        this->digita(f->nome, QStringLiteral("Cinco"));
        f->B_Novo->click();
        EXPECT_TRUE(this->reported_.isEmpty()) << this->reported_.join('\n').toStdString();
        EXPECT_EQ(this->nomeDe(5), "Cinco");
        EXPECT_EQ(this->q_.State(), db::DataSetState::Insert);
        EXPECT_EQ(f->ActiveControl(), f->codigo);
        EXPECT_TRUE(f->codigo->text().isEmpty());
        f->B_Sair->click(); // an empty new record: nothing to ask
    });
    f->NovoRegistro(this->tabela_);
    EXPECT_TRUE(this->messages_.shown.empty());
    EXPECT_EQ(this->q_.State(), db::DataSetState::Browse);
    EXPECT_EQ(this->q_.RecordCount(), 3);
    EXPECT_EQ(this->linhas(), "3");
    EXPECT_FALSE(this->emTransacao());
}

// Enter moves to the next control but makes a new line in a memo; Ctrl+S
// (Grava1) saves and closes.
TYPED_TEST(RegistroTest, EnterMovesOnAndCtrlSSaves)
{
    auto* f = this->cria();
    f->nome->OnExit = nullptr; // its handler would write the memo's field
    this->quandoAberto(f, [&] {
        f->codigo->setFocus();
        QTest::keyClick(f->codigo, Qt::Key_Return);
        EXPECT_EQ(f->ActiveControl(), f->nome);
        f->obs->setFocus();
        QTest::keyClicks(f->obs, QStringLiteral("a"));
        QTest::keyClick(f->obs, Qt::Key_Return);
        QTest::keyClicks(f->obs, QStringLiteral("b"));
        EXPECT_EQ(f->ActiveControl(), f->obs);
        QTest::keyClick(f->obs, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(f->isVisible());
    });
    f->AlteraRegistro(this->tabela_);
    EXPECT_TRUE(this->reported_.isEmpty()) << this->reported_.join('\n').toStdString();
    EXPECT_EQ(this->scalar("select obs from t_banco where codigo = 1"), "a\nb");
}

// The first family's Grava is virtual: its buttons and close question use a
// descendant's own (which overrides it). The second family's is not: the
// base's buttons and question use the base's.
template <class Base> class GravaPropria : public Janela<Base> {
public:
    using Janela<Base>::Janela;
    void Grava()
    {
        ++chamadas;
        Base::Grava();
    }
    int chamadas = 0;
};

TEST_F(RegistroBase, DescendantsSaveRoutineIsUsedOnlyByTheFirstFamily)
{
    const auto caso = [this](auto* f, int esperadas) {
        form_ = f;
        quandoAberto(f, [&] {
            digita(f->nome, QStringLiteral("Pelo botao"));
            f->B_Grava->click();
        });
        f->AlteraRegistro(tabela_);
        quandoAberto(f, [&] {
            digita(f->nome, QStringLiteral("Pela pergunta"));
            f->codigo->setFocus();
            messages_.answers = {mrYes};
            f->B_Sair->click();
            EXPECT_FALSE(f->isVisible());
        });
        f->AlteraRegistro(tabela_);
        EXPECT_EQ(f->chamadas, esperadas);
        EXPECT_EQ(nomeDe(1), "Pela pergunta");
        form_ = nullptr;
        f->Free();
    };
    caso(CreateForm<GravaPropria<TF_DetailGrid2>>(&q_), 2);
    caso(CreateForm<GravaPropria<TF_DetailGrid5>>(&q_), 0);
}

// The second family starts in the control the window was designed to start in.
TEST_F(RegistroBase, SecondFamilyStartsInTheDesignedControl)
{
    struct Desenhada : Janela<TF_DetailGrid5> {
        explicit Desenhada(db::Query* q) : Janela<TF_DetailGrid5>(q) { nome->setFocus(); }
        void FormCreate(QObject* Sender) override { TF_DetailGrid5::FormCreate(Sender); }
    };
    auto* f = CreateForm<Desenhada>(&q_);
    form_ = f;
    EXPECT_EQ(f->FirstTabField, f->nome);
    quandoAberto(f, [&] {
        EXPECT_EQ(f->ActiveControl(), f->nome);
        f->B_Sair->click();
    });
    f->AlteraRegistro(tabela_);
}

// Viewing disables saving and new records while shown; afterwards the first
// family enables all four, the second gives back what Grava1 and Novo1 had.
TEST_F(RegistroBase, ConsultaRegistroDisablesSavingWhileShown)
{
    const auto caso = [this](auto* f, bool novoDepois) {
        form_ = f;
        f->Novo1->setEnabled(false);
        quandoAberto(f, [&] {
            EXPECT_FALSE(f->B_Grava->isEnabled());
            EXPECT_FALSE(f->B_Novo->isEnabled());
            EXPECT_FALSE(f->Grava1->isEnabled());
            EXPECT_FALSE(f->Novo1->isEnabled());
            EXPECT_EQ(q_.State(), db::DataSetState::Browse);
            f->B_Sair->click();
        });
        f->ConsultaRegistro(tabela_);
        EXPECT_TRUE(f->B_Grava->isEnabled());
        EXPECT_TRUE(f->Grava1->isEnabled());
        EXPECT_EQ(f->B_Novo->isEnabled(), novoDepois);
        EXPECT_EQ(f->Novo1->isEnabled(), novoDepois);
        form_ = nullptr;
        f->Free();
    };
    caso(CreateForm<Janela<TF_DetailGrid2>>(&q_), true);
    caso(CreateForm<Janela<TF_DetailGrid5>>(&q_), false);
}

// Saving a form no entry operation gave a query fails with a message, not a crash.
TEST_F(RegistroBase, SavingWithoutAMainTableIsRefusedWithAMessage)
{
    std::unique_ptr<TF_DetailGrid2, void (*)(TF_DetailGrid2*)> f(CreateForm<TF_DetailGrid2>(),
                                                                 [](TF_DetailGrid2* p) { p->Free(); });
    f->B_Grava->click();
    EXPECT_EQ(reported_,
              QStringList{QStringLiteral("O formulário F_DetailGrid2 não tem tabela principal (MainTable)!")});
    EXPECT_FALSE(emTransacao());
}

// ---------------------------------------------------------------- languages

TEST(DetailGridLanguage, TextsFollowTheActiveLanguage)
{
    auto* module = new TDataModule_Library();
    DataModule_Library = module;
    RecordingMessageService messages;
    setMessageService(&messages);
    {
        std::unique_ptr<TF_DetailGrid5, void (*)(TF_DetailGrid5*)> f5(CreateForm<TF_DetailGrid5>(),
                                                                      [](TF_DetailGrid5* p) { p->Free(); });
        std::unique_ptr<TF_DetailGrid2, void (*)(TF_DetailGrid2*)> f2(CreateForm<TF_DetailGrid2>(),
                                                                      [](TF_DetailGrid2* p) { p->Free(); });
        const struct {
            int language;
            const char* recusa;
            const char* exclui;
            const char* grava;
            const char* novo1;
        } casos[] = {
            {Portuguese, "Usuário sem permissão para esta operação!", "Deseja excluir registro?",
             "Dados alterados. Deseja gravar o registro?", "&Novo"},
            {Spanish, "Usuario sin permiso para esta operación!", "Desea borrar el registro?",
             "Desea gravar el registro?", "&Nuevo"},
            {English, "User without permission for this operation!", "Do you delete record?", "Do you save record?",
             "&New"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.language);
            module->siLangDispatcher_Main()->SetActiveLanguage(c.language);
            EXPECT_EQ(TF_RecordForm::SemPermissao(), QString::fromUtf8(c.recusa));
            EXPECT_EQ(f5->siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), QString::fromUtf8(c.grava));
            EXPECT_EQ(f2->Novo1->text(), QString::fromUtf8(c.novo1));
            EXPECT_EQ(f5->B_Novo->text(), QString::fromUtf8(c.novo1));
            EXPECT_EQ(f5->B_Grava->text(), QStringLiteral("&Grava")); // no translation
            // Asked in the active language; No deletes nothing (no query is needed).
            messages.shown.clear();
            messages.answers = {mrNo};
            db::Query* nenhuma = nullptr;
            f5->ExcluiRegistro(nenhuma, true, mrYes);
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.exclui));
        }
        module->siLangDispatcher_Main()->SetActiveLanguage(Portuguese);
    }
    setMessageService(nullptr);
    DataModule_Library = nullptr;
    delete module;
}

} // namespace
