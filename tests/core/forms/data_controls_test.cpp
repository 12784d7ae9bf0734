// Data-aware controls over a real query with cached updates: what is written
// into the record and when (focus loss, Post, a pick), what the record shows
// back, the class tree the windows' code asks about, and that no handler's
// exception crosses the event loop.
#include "core/app/application.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <QApplication>
#include <QTest>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace kf;
using namespace kf::forms;

namespace {

// ---------------------------------------------------------------- class tree

struct OwnDBEdit : TDBEdit {};
// Both descendants add nothing to their bases. They show that IsA still answers true one level
// down, while IsExactly turns false as soon as the class is a descendant.
struct OwnEdit : TEdit {};

// One class to build and the answers expected for it. Rows are filled by position, so a field
// added or moved here must be moved in every row too.
struct ClassRow {
    const char* name;
    // Builds a new widget on each call. The loop takes ownership, so no row shares an object with
    // another.
    std::function<QWidget*()> make;
    // Expected IsA answers. Several may be true at once, because a class answers for its ancestors
    // as well: TDBMemo is a TCustomEdit, a TCustomMemo and a TDataControl.
    bool customEdit, customMemo, edit, dbEdit, memo, customCombo, customCheck, dataControl;
    // Expected IsExactly answers, true just for the class itself and not for its descendants.
    bool exactlyDBEdit, exactlyEdit;
};

// The table pins siblings as well as ancestors. TDBEdit is a TCustomEdit but not a TEdit, so code
// that asks for TEdit does not catch the data-aware edit, and TDBLookupComboBox is no
// TCustomComboBox at all.
TEST(DataControlClassTree, IsAAndExactlyAsOnThePlatform)
{
    const ClassRow rows[] = {
        // name              make                                        cEdit  cMemo  TEdit  TDBEdit TMemo  cCombo cCheck data   =DBEdit =Edit
        {"TEdit", [] { return new TEdit; }, true, false, true, false, false, false, false, false, false, true},
        {"TDBEdit", [] { return new TDBEdit; }, true, false, false, true, false, false, false, true, true, false},
        {"OwnDBEdit", [] { return new OwnDBEdit; }, true, false, false, true, false, false, false, true, false, false},
        {"OwnEdit", [] { return new OwnEdit; }, true, false, true, false, false, false, false, false, false, false},
        {"TMemo", [] { return new TMemo; }, true, true, false, false, true, false, false, false, false, false},
        {"TDBMemo", [] { return new TDBMemo; }, true, true, false, false, false, false, false, true, false, false},
        {"TComboBox", [] { return new TComboBox; }, false, false, false, false, false, true, false, false, false, false},
        {"TDBComboBox", [] { return new TDBComboBox; }, false, false, false, false, false, true, false, true, false, false},
        {"TDBLookupComboBox", [] { return new TDBLookupComboBox; }, false, false, false, false, false, false, false, true,
         false, false},
        {"TCheckBox", [] { return new TCheckBox; }, false, false, false, false, false, false, true, false, false, false},
        {"TDBCheckBox", [] { return new TDBCheckBox; }, false, false, false, false, false, false, true, true, false, false},
        {"QLineEdit", [] { return new QLineEdit; }, false, false, false, false, false, false, false, false, false, false},
    };
    for (const ClassRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<QWidget> w(r.make());
        // Asking through a plain QObject pointer makes the answer depend on the object's run-time
        // class and not on the pointer's static type.
        const QObject* o = w.get();
        EXPECT_EQ(IsA<TCustomEdit>(o), r.customEdit);
        EXPECT_EQ(IsA<TCustomMemo>(o), r.customMemo);
        EXPECT_EQ(IsA<TEdit>(o), r.edit);
        EXPECT_EQ(IsA<TDBEdit>(o), r.dbEdit);
        EXPECT_EQ(IsA<TMemo>(o), r.memo);
        EXPECT_EQ(IsA<TCustomComboBox>(o), r.customCombo);
        EXPECT_EQ(IsA<TCustomCheckBox>(o), r.customCheck);
        EXPECT_EQ(IsA<TDataControl>(o), r.dataControl);
        EXPECT_EQ(IsExactly<TDBEdit>(o), r.exactlyDBEdit);
        EXPECT_EQ(IsExactly<TEdit>(o), r.exactlyEdit);
        // Each row is a QWidget, so the name decides here: the bare QLineEdit must be refused as a
        // TWinControl, and the other eleven rows must be accepted.
        EXPECT_EQ(IsA<TWinControl>(o), IsA<QWidget>(o) && std::string(r.name) != "QLineEdit");
    }
    // A null object is no class: both questions answer false instead of failing, so callers may
    // ask about a pointer they have not tested.
    EXPECT_FALSE(IsA<TCustomEdit>(static_cast<const QObject*>(nullptr)));
    EXPECT_FALSE(IsExactly<TDBEdit>(static_cast<const QObject*>(nullptr)));
}

// The classes added for the windows' other packs: "is a" follows each pack's
// tree, and a DevExpress DB editor is a sibling of the plain one.
struct PackRow {
    const char* name;
    std::function<QWidget*()> make;
    // Positional like the rows of the first table. cxDateEdit stands for TcxCustomDateEdit, the
    // common base of the plain and the DB date editor, not for TcxDateEdit itself.
    bool winControl, customEdit, cxEdit, customRadio, cxRadio, cxDateEdit, customCheck, dataControl;
};

// The packs must not leak into each other. TcxDBMemo is a TcxCustomEdit and not a TCustomEdit,
// while TDBDateEdit is the reverse, and TcxDBRadioGroup is not a TcxRadioGroup.
TEST(DataControlClassTree, TheOtherPacksFollowTheirOwnTrees)
{
    const PackRow rows[] = {
        // name             make                                   win   cEdit  cxEdit cRadio cxRad  cxDate cCheck data
        {"TButton", [] { return new TButton; }, true, false, false, false, false, false, false, false},
        {"TSpeedButton", [] { return new TSpeedButton; }, false, false, false, false, false, false, false, false},
        {"TRadioGroup", [] { return new TRadioGroup; }, true, false, false, true, false, false, false, false},
        {"TcxRadioGroup", [] { return new TcxRadioGroup; }, true, false, true, false, true, false, false, false},
        {"TcxDBRadioGroup", [] { return new TcxDBRadioGroup; }, true, false, true, false, false, false, false, true},
        {"TcxDateEdit", [] { return new TcxDateEdit; }, true, false, true, false, false, true, false, false},
        {"TcxDBDateEdit", [] { return new TcxDBDateEdit; }, true, false, true, false, false, true, false, true},
        {"TDBDateEdit", [] { return new TDBDateEdit; }, true, true, false, false, false, false, false, true},
        {"TcxDBCalcEdit", [] { return new TcxDBCalcEdit; }, true, false, true, false, false, false, false, true},
        {"TcxDBMemo", [] { return new TcxDBMemo; }, true, false, true, false, false, false, false, true},
        {"TcxDBCheckBox", [] { return new TcxDBCheckBox; }, true, false, true, false, false, false, false, true},
        {"TcxGrid", [] { return new TcxGrid; }, true, false, false, false, false, false, false, false},
    };
    for (const PackRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<QWidget> w(r.make());
        const QObject* o = w.get();
        // TControl is the wider class: TSpeedButton passes here and is refused as a TWinControl on
        // the next check.
        EXPECT_TRUE(IsA<TControl>(o));
        EXPECT_EQ(IsA<TWinControl>(o), r.winControl);
        EXPECT_EQ(IsA<TCustomEdit>(o), r.customEdit);
        EXPECT_EQ(IsA<TcxCustomEdit>(o), r.cxEdit);
        EXPECT_EQ(IsA<TCustomRadioGroup>(o), r.customRadio);
        EXPECT_EQ(IsA<TcxRadioGroup>(o), r.cxRadio);
        // Taken from the name because one row alone may pass: TcxDBDateEdit shares the custom base
        // with TcxDateEdit but does not descend from it.
        EXPECT_EQ(IsA<TcxDateEdit>(o), std::string(r.name) == "TcxDateEdit");
        EXPECT_EQ(IsA<TcxCustomDateEdit>(o), r.cxDateEdit);
        EXPECT_EQ(IsA<TCustomCheckBox>(o), r.customCheck);
        EXPECT_EQ(IsA<TDataControl>(o), r.dataControl);
    }
}

// ---------------------------------------------------------------- on the database

class DataControlsTest : public kf::test::DatabaseTest {
protected:
    // Builds the state each test starts from: two open queries, one control per field on the first
    // record, an active window, and the focus on an edit bound to no field. The base set-up runs
    // first because exec and conn depend on the fixture's connection.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_pais (codigo integer primary key, nome varchar(20))");
        exec("insert into t_pais values (10, 'Brasil'), (20, 'Chile'), (30, 'Peru')");
        exec("create table t_banco (codigo integer primary key, nome varchar(30), obs text, tipo varchar(10),"
             " ativo numeric(1), codigo_pais integer, valor numeric(15,2))");
        // The second row leaves obs and ativo NULL, so one Next is enough to test how empty values
        // are shown.
        exec("insert into t_banco values (1, 'Um', 'nota', 'A', 1, 10, 5), (2, 'Dois', null, 'B', null, 20, 7)");
        database_ = std::make_unique<db::Database>();
        // The queries work over the fixture's own connection, so rows written by exec are visible
        // to them and applied rows are visible to scalar.
        database_->attachHandle(conn());
        q_.SetSQLText(QStringLiteral("select codigo, nome, obs, tipo, ativo, codigo_pais, valor from t_banco order by codigo"));
        // With cached updates a Post stays in the client. The table changes when ApplyUpdates runs
        // the statement below, which is why saved makes three calls.
        q_.SetCachedUpdates(true);
        // The OLD_ prefix takes the key as it was read, so the row is still found if codigo itself
        // was edited.
        update_.ModifySQL = QStringList{QStringLiteral(
            "update t_banco set nome = :nome, obs = :obs, tipo = :tipo, ativo = :ativo, codigo_pais = :codigo_pais,"
            " valor = :valor where codigo = :OLD_codigo")};
        q_.SetUpdateObject(&update_);
        q_.Open();
        paises_.SetSQLText(QStringLiteral("select codigo, nome from t_pais order by codigo"));
        paises_.Open();
        source_.SetDataSet(&q_);
        listSource_.SetDataSet(&paises_);

        auto* layout = new QVBoxLayout(&window_);
        nome_ = add<TDBEdit>(layout, "nome");
        obs_ = add<TDBMemo>(layout, "obs");
        tipo_ = add<TDBComboBox>(layout, "tipo");
        tipo_->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        ativo_ = add<TDBCheckBox>(layout, "ativo");
        // These texts link the box to the numeric field: "1" ticks it, "0" clears it, and the same
        // texts are written back on a click. NULL matches neither and shows grey.
        ativo_->SetValueChecked(QStringLiteral("1"));
        ativo_->SetValueUnchecked(QStringLiteral("0"));
        pais_ = add<TDBLookupComboBox>(layout, "codigo_pais");
        // The lookup has two sources. The data source gives the key in codigo_pais, and the list
        // source gives the rows: key 10 is found in t_pais and shown as "Brasil".
        pais_->SetListSource(&listSource_);
        pais_->SetKeyField(QStringLiteral("codigo"));
        pais_->SetListField(QStringLiteral("nome"));
        valor_ = add<TDBEdit>(layout, "valor");
        other_ = new TEdit(&window_);
        layout->addWidget(other_);

        // Exceptions that the controls pass to the application are collected as text, so a test
        // can check both that none came and which ones came, in order.
        Application::instance().setExceptionHandler([this](std::exception_ptr e) { reported_ << exceptionText(e); });
        window_.show();
        QApplication::setActiveWindow(&window_);
        // Focus events reach the controls only while their window is the active one, and nearly
        // all the writing tested here hangs on focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        // The first control took the focus with the window: start elsewhere.
        other_->setFocus();
    }
    // Undoes the set-up from the outside in: handler, queries, database object, then the base,
    // which needs to come last because the others use its connection.
    void TearDown() override
    {
        // The handler captures this fixture, and the application object outlives it, so it must be
        // removed before the fixture is destroyed.
        Application::instance().setExceptionHandler(nullptr);
        // Off the host's session before the fixture closes it.
        q_.Close();
        paises_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Creates a control bound to one field of source_. The window is its parent and deletes it, so
    // the pointers kept by the fixture own nothing.
    template <class T> T* add(QVBoxLayout* layout, const char* field)
    {
        auto* c = new T(&window_);
        c->SetDataSource(&source_);
        c->SetDataField(QString::fromLatin1(field));
        layout->addWidget(c);
        return c;
    }

    // Reads the record in the dataset, not the control. Comparing the two is how the tests tell
    // pending text from written text.
    QString field(const char* name) { return q_.FieldByName(QString::fromLatin1(name)).AsString(); }
    // The order matters: Post moves the record into the cache, ApplyUpdates sends the cache to the
    // server, and CommitUpdates then clears what was applied.
    void saved()
    {
        q_.Post();
        q_.ApplyUpdates();
        q_.CommitUpdates();
    }
    // Asks the server about row 1 only, so a test that has moved to row 2 still reads the first.
    // NULL comes back as "<null>", which keeps it apart from an empty text.
    std::string stored(const char* column)
    {
        return scalar(std::string("select coalesce(") + column + "::text, '<null>') from t_banco where codigo = 1");
    }

    // Members are destroyed in reverse order: the window and its controls go before the sources
    // they point to, and the sources before the queries.
    std::unique_ptr<db::Database> database_;
    db::Query q_, paises_;
    db::UpdateSQL update_;
    TDataSource source_, listSource_;
    QWidget window_;
    TDBEdit* nome_ = nullptr;
    TDBMemo* obs_ = nullptr;
    TDBComboBox* tipo_ = nullptr;
    TDBCheckBox* ativo_ = nullptr;
    TDBLookupComboBox* pais_ = nullptr;
    TDBEdit* valor_ = nullptr;
    TEdit* other_ = nullptr;
    // Texts of the exceptions that reached the application handler, oldest first.
    QStringList reported_;
};

} // namespace

// Follows one dataset through a move, a change by code and a cancel. The controls are never told
// to refresh; they have to react to the dataset through their source.
TEST_F(DataControlsTest, ControlsShowTheCurrentRecordAndFollowIt)
{
    EXPECT_EQ(nome_->Text(), "Um");
    EXPECT_EQ(obs_->Text(), "nota");
    EXPECT_EQ(tipo_->currentText(), "A");
    EXPECT_EQ(ativo_->checkState(), Qt::Checked);
    EXPECT_EQ(pais_->currentText(), "Brasil");
    // The text is what the user reads and KeyValue is what the field stores: "Brasil" on screen,
    // 10 in the record.
    EXPECT_EQ(pais_->KeyValue().toInt(), 10);
    q_.Next();
    EXPECT_EQ(nome_->Text(), "Dois");
    EXPECT_EQ(obs_->Text(), "");
    EXPECT_EQ(ativo_->checkState(), Qt::PartiallyChecked); // NULL is grey
    EXPECT_EQ(pais_->currentText(), "Chile");
    // A field set by code shows; Cancel shows the record as it was.
    q_.Edit();
    q_.FieldByName("nome").SetAsString("Outro");
    EXPECT_EQ(nome_->Text(), "Outro");
    q_.Cancel();
    EXPECT_EQ(nome_->Text(), "Dois");
    // Text that came from the record does not count as the user's change. If it did, the next loss
    // of focus or Post would write it back.
    EXPECT_FALSE(nome_->Modified());
}

// Checks that the lookup looks its key up again when the list changes, and that this never turns
// into a write to the record.
TEST_F(DataControlsTest, TheLookupListFollowsItsDataset)
{
    // A key with no row in the list shows nothing; reopening the list finds it.
    q_.Edit();
    // The list holds 10, 20 and 30, so 40 finds no row. The field keeps 40 while the control has
    // no selection and a null KeyValue.
    q_.FieldByName("codigo_pais").SetAsInteger(40);
    EXPECT_EQ(pais_->currentIndex(), -1);
    EXPECT_TRUE(pais_->KeyValue().isNull());
    exec("insert into t_pais values (40, 'Uruguai')");
    // The open query does not see the row just inserted. Closing it empties the list, and opening
    // it again loads four rows, where 40 is found.
    paises_.Close();
    EXPECT_EQ(pais_->count(), 0);
    paises_.Open();
    EXPECT_EQ(pais_->count(), 4);
    EXPECT_EQ(pais_->currentText(), "Uruguai");
    EXPECT_EQ(pais_->KeyValue().toInt(), 40);
    // Nothing the list did was written into the record.
    EXPECT_EQ(field("codigo_pais"), "40");
    // Emptying and refilling a combo moves its selection. Had that been taken for a pick, the key
    // 40 could have been overwritten.
    EXPECT_FALSE(pais_->Modified());
}

// A user may save by shortcut without leaving the edit, so no focus loss writes the text. Post
// itself has to collect it from the focused control.
TEST_F(DataControlsTest, TextTypedInAFocusedEditIsSavedByPost)
{
    // Each row: the control typed into while it keeps the focus.
    struct Row {
        const char* name;
        QWidget* control;
        const char* column;
        // The stored text followed by the four letters typed, so the value before typing can be
        // had by cutting them off.
        const char* expected;
    };
    const Row rows[] = {{"edit", nome_, "nome", "UmNovo"}, {"memo", obs_, "obs", "notaNovo"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.control->setFocus();
        ASSERT_TRUE(r.control->hasFocus());
        // Moves the caret to the end first, so that the letters are appended: "Um" becomes
        // "UmNovo".
        QTest::keyClick(r.control, Qt::Key_End);
        QTest::keyClicks(r.control, QStringLiteral("Novo"));
        // Typing into a browsing record began its edit, but wrote nothing yet.
        EXPECT_EQ(q_.State(), db::DataSetState::Edit);
        // Cutting four characters from "UmNovo" leaves "Um", which the field must still hold
        // although the edit already shows the longer text.
        EXPECT_EQ(field(r.column), QString::fromLatin1(r.expected).chopped(4));
        // The record is in edit state but unchanged: text waiting in a control is not counted
        // until it is written to its field.
        EXPECT_FALSE(RegistroAlterado(&q_));
        ASSERT_TRUE(r.control->hasFocus());
        // Saving also ends the edit, so the next row starts from a browsing record and tests again
        // that typing opens it.
        saved();
        EXPECT_EQ(stored(r.column), r.expected);
        EXPECT_TRUE(r.control->hasFocus());
    }
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

// Three cases of leaving an edit: to another control, by deactivating the window, and with its
// text emptied.
TEST_F(DataControlsTest, AnEditWritesItsFieldWhenItLosesTheFocusThenRunsOnExit)
{
    q_.Edit();
    QStringList seen;
    // Records the field, not the control's text, so the list shows whether the write came before
    // the handler.
    nome_->OnExit = [&](QObject* sender) {
        EXPECT_EQ(sender, nome_);
        seen << q_.FieldByName("nome").AsString();
    };
    nome_->setFocus();
    QTest::keyClicks(nome_, QStringLiteral("X"));
    EXPECT_FALSE(RegistroAlterado(&q_));
    // The focus change does the work in order: write "UmX" to the field, clear the pending mark,
    // then call OnExit.
    other_->setFocus();
    EXPECT_EQ(seen, QStringList{"UmX"}); // OnExit sees the written field
    EXPECT_TRUE(RegistroAlterado(&q_));
    EXPECT_FALSE(nome_->Modified());
    // A window deactivated (a message box over it) is not a focus change.
    nome_->setFocus();
    seen.clear();
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // Nothing was recorded, so OnExit did not run. Without this rule each message box would fire
    // exit handlers for a control the user never left.
    EXPECT_TRUE(seen.isEmpty());
    // An empty text writes NULL.
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    nome_->setFocus();
    nome_->selectAll();
    QTest::keyClick(nome_, Qt::Key_Delete);
    other_->setFocus();
    // The field must be NULL and not an empty string, and the stored value is checked for the same
    // thing after the save.
    EXPECT_TRUE(q_.FieldByName("nome").IsNull());
    saved();
    EXPECT_EQ(stored("nome"), "<null>");
}

// Controls that pick a value write at once, since a pick is complete. Text typed into a combo is
// not, so it waits like an edit's.
TEST_F(DataControlsTest, ComboCheckAndLookupWriteTheirFields)
{
    q_.Edit();
    // Picked from the list: written at once.
    tipo_->setFocus();
    // One step down from "A" selects "B" without the list being opened.
    QTest::keyClick(tipo_, Qt::Key_Down);
    EXPECT_EQ(field("tipo"), "B");
    // Typed: written when the focus leaves.
    tipo_->lineEdit()->selectAll();
    QTest::keyClicks(tipo_, QStringLiteral("Z"));
    // The typed "Z" is not among the items and is still pending, so the field keeps the earlier
    // pick until the focus moves.
    EXPECT_EQ(field("tipo"), "B");
    other_->setFocus();
    EXPECT_EQ(field("tipo"), "Z");

    QStringList clicks;
    // Reads the field from inside the click handler: it sees "0", so the box writes its value
    // before it calls OnClick.
    ativo_->OnClick = [&](QObject*) { clicks << field("ativo"); };
    ativo_->click();
    EXPECT_EQ(field("ativo"), "0");
    EXPECT_EQ(clicks, QStringList{"0"});

    pais_->setFocus();
    // The list is ordered by codigo, so one step down goes from 10 to 20.
    QTest::keyClick(pais_, Qt::Key_Down);
    EXPECT_EQ(field("codigo_pais"), "20");
    EXPECT_EQ(pais_->currentText(), "Chile");

    saved();
    EXPECT_EQ(stored("tipo"), "Z");
    EXPECT_EQ(stored("ativo"), "0");
    EXPECT_EQ(stored("codigo_pais"), "20");

    // A NULL flag is grey; a click checks it.
    q_.Next();
    q_.Edit();
    ASSERT_EQ(ativo_->checkState(), Qt::PartiallyChecked);
    // Grey goes to checked, not to unchecked, so one click on a NULL flag gives "1".
    ativo_->click();
    EXPECT_EQ(field("ativo"), "1");
    EXPECT_EQ(ativo_->checkState(), Qt::Checked);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

// Each control gets the same user action twice, first read-only and then writable. The second pass
// proves that the action does change the field, so the unchanged value of the first pass means
// something.
TEST_F(DataControlsTest, ReadOnlyControlsStayEnabledAndKeepTheirFields)
{
    q_.Edit();
    struct Row {
        const char* name;
        QWidget* control;
        // A QWidget pointer has no SetReadOnly, so each row carries a call on its own control
        // type.
        std::function<void(bool)> setReadOnly;
        std::function<void()> userAction;
        const char* column;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {"edit", nome_, [this](bool on) { nome_->SetReadOnly(on); },
         [this] { QTest::keyClicks(nome_, QStringLiteral("Z")); }, "nome", "Um", "UmZ"},
        {"combo", tipo_, [this](bool on) { tipo_->SetReadOnly(on); },
         [this] { QTest::keyClick(tipo_, Qt::Key_Down); }, "tipo", "A", "B"},
        {"lookup", pais_, [this](bool on) { pais_->SetReadOnly(on); },
         [this] { QTest::keyClick(pais_, Qt::Key_Down); }, "codigo_pais", "10", "20"},
        {"check", ativo_, [this](bool on) { ativo_->SetReadOnly(on); },
         [this] { QTest::keyClick(ativo_, Qt::Key_Space); }, "ativo", "1", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.setReadOnly(true);
        r.control->setFocus();
        ASSERT_TRUE(r.control->hasFocus());
        r.userAction();
        // Leaving the control matters in both passes: the edit writes on focus loss, and a check
        // made before it would pass even if the text were taken.
        other_->setFocus();
        EXPECT_TRUE(r.control->isEnabled());
        EXPECT_EQ(field(r.column), r.before);
        r.setReadOnly(false);
        r.control->setFocus();
        r.userAction();
        other_->setFocus();
        EXPECT_EQ(field(r.column), r.after);
    }
    // Tab order and colour, as the control-state routines switch them.
    nome_->SetTabStop(false);
    EXPECT_FALSE(nome_->TabStop());
    // Without a tab stop the control is skipped by the Tab key but can still be entered with the
    // mouse.
    EXPECT_EQ(nome_->focusPolicy(), Qt::ClickFocus);
    ativo_->SetColor(Qt::white);
    EXPECT_EQ(ativo_->Color(), QColor(Qt::white));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

// Each kind of handler throws once, and the sequence of messages shows both that each was caught
// and when it ran.
TEST_F(DataControlsTest, HandlerExceptionsReachTheErrorHandlerNotTheEventLoop)
{
    q_.Edit();
    // Makes a handler that throws the given text. The handler keeps only the pointer, which is
    // fine for literals because they live as long as the program.
    auto raise = [](const char* text) { return [text](QObject*) { throw kf::Error(QString::fromUtf8(text)); }; };
    nome_->OnChange = raise("falha na alteração");
    nome_->OnEnter = raise("falha na entrada");
    nome_->OnExit = raise("falha na saída");
    ativo_->OnClick = raise("falha no clique");
    pais_->OnChange = raise("falha na escolha");

    nome_->setFocus();
    // A single key, so OnChange runs once and leaves one message.
    QTest::keyClicks(nome_, QStringLiteral("Y"));
    other_->setFocus();
    ativo_->click();
    pais_->setFocus();
    QTest::keyClick(pais_, Qt::Key_Down);
    // The order is that of the actions: enter, type, leave, click, pick. A missing message or a
    // second one from the same handler would break the comparison.
    EXPECT_EQ(reported_, (QStringList{"falha na entrada", "falha na alteração", "falha na saída", "falha no clique",
                                      "falha na escolha"}));
    // The work around the failing handlers was done.
    EXPECT_EQ(field("nome"), "UmY");
    EXPECT_EQ(field("ativo"), "0");
    EXPECT_EQ(field("codigo_pais"), "20");
}

// The text "abc" cannot become a number. The user's text must survive the failure, so that it can
// be corrected, and the record must keep its old value.
TEST_F(DataControlsTest, AWriteThatFailsKeepsTheTextPendingAndReportsIt)
{
    q_.Edit();
    valor_->setFocus();
    valor_->selectAll();
    QTest::keyClicks(valor_, QStringLiteral("abc"));
    // The failure happens inside a focus event, where no caller could catch it, so it goes to the
    // application handler.
    other_->setFocus();
    ASSERT_EQ(reported_.size(), 1);
    EXPECT_EQ(field("valor"), "5");
    EXPECT_TRUE(valor_->Modified());
    EXPECT_EQ(valor_->Text(), "abc");
    // Post meets the same text and fails the same way: nothing is stored.
    EXPECT_ANY_THROW(q_.Post());
    EXPECT_EQ(q_.State(), db::DataSetState::Edit);
    // A number with the decimal comma is taken.
    valor_->SetText(QStringLiteral("12,5"));
    saved();
    EXPECT_EQ(stored("valor"), "12.50");
}

TEST_F(DataControlsTest, ClearingTheActiveControlWritesTheEditWithItsExitHandlerDetached)
{
    // As a record window finishes the active edit before saving.
    TForm form;
    auto* layout = new QVBoxLayout(form.ClientArea());
    auto* edit = new TDBEdit(form.ClientArea());
    auto* next = new TEdit(form.ClientArea());
    layout->addWidget(edit);
    layout->addWidget(next);
    edit->SetDataSource(&source_);
    edit->SetDataField(QStringLiteral("obs"));
    int exits = 0;
    // Stands for a handler that derives one field from another. It is right only if obs has been
    // written before it runs.
    edit->OnExit = [&](QObject*) {
        ++exits;
        q_.FieldByName("nome").SetAsString(q_.FieldByName("obs").AsString().toUpper());
    };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    q_.Edit();
    form.SetActiveControl(edit);
    ASSERT_EQ(form.ActiveControl(), edit);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("!"));

    // Takes the handler out and leaves the edit with none, so the next focus loss writes the field
    // without running it.
    TControlNotifyEvent kept = std::exchange(edit->OnExit, nullptr);
    // Having no active control takes the focus from the edit, and that alone writes "nota!" to
    // obs.
    form.SetActiveControl(nullptr);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(field("obs"), "nota!");
    // The caller now runs the handler itself, once, with the field already written: nome becomes
    // "NOTA!".
    kept(edit);
    edit->OnExit = kept;
    form.SetActiveControl(edit);
    // Entering the edit again does not run OnExit, so the count stays at the one call made by
    // hand.
    EXPECT_EQ(exits, 1);
    saved();
    EXPECT_EQ(stored("obs"), "nota!");
    EXPECT_EQ(stored("nome"), "NOTA!");
}

// These editors are added beside the fixture's controls on the same fields, so each field has two
// controls that must stay in step.
TEST_F(DataControlsTest, TheOtherPacksEditorsShowAndWriteTheirFields)
{
    auto* layout = static_cast<QVBoxLayout*>(window_.layout());
    auto* calc = add<TcxDBCalcEdit>(layout, "valor");
    auto* memo = add<TcxDBMemo>(layout, "obs");
    auto* check = add<TcxDBCheckBox>(layout, "ativo");
    check->SetValueChecked(QStringLiteral("1"));
    check->SetValueUnchecked(QStringLiteral("0"));
    auto* radio = add<TcxDBRadioGroup>(layout, "tipo");
    radio->SetItems({QStringLiteral("Tipo A"), QStringLiteral("Tipo B"), QStringLiteral("Tipo C")});
    // Items are the captions and Values what the field stores, matched by position: "Tipo B" is
    // item 1 and writes "B".
    radio->SetValues({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Lets the new widgets be shown and laid out, since the mouse clicks below depend on their
    // real positions.
    QApplication::processEvents();
    EXPECT_EQ(calc->Text(), field("valor"));
    EXPECT_EQ(memo->Text(), "nota");
    EXPECT_EQ(check->checkState(), Qt::Checked);
    EXPECT_EQ(radio->ItemIndex(), 0);

    // A pick writes at once; a read-only group takes none.
    const QList<QRadioButton*> items = radio->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 3);
    // On the button's mark, where a click picks it.
    auto pick = [](QRadioButton* item) { QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2)); };
    pick(items[1]);
    EXPECT_EQ(field("tipo"), "B");
    radio->SetReadOnly(true);
    // A radio button normally checks itself when clicked, so both the shown item and the field are
    // tested to have stayed at "B".
    pick(items[2]);
    EXPECT_EQ(radio->ItemIndex(), 1);
    EXPECT_EQ(field("tipo"), "B");
    check->click();
    EXPECT_EQ(field("ativo"), "0");
    // Typed text waits for the focus to leave (or Post).
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral("X"));
    // Moving on writes the memo. The calculator edit keeps the focus, so its text is still pending
    // when saved calls Post, and both ways of writing are covered.
    calc->setFocus();
    calc->selectAll();
    QTest::keyClicks(calc, QStringLiteral("12.5"));
    saved();
    EXPECT_EQ(stored("tipo"), "B");
    EXPECT_EQ(stored("ativo"), "0");
    EXPECT_EQ(stored("obs"), "notaX");
    EXPECT_EQ(stored("valor"), "12.50");
    // A value no item has picks none.
    q_.Next();
    EXPECT_EQ(radio->ItemIndex(), 1); // "B" of the second row
    q_.Edit();
    q_.FieldByName("tipo").SetAsString("Q");
    // An unknown value clears the choice. Leaving "Tipo B" marked would show a value that the
    // record does not hold.
    EXPECT_EQ(radio->ItemIndex(), -1);
    q_.Cancel();
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}

// Two date editors of different packs share one field, so a date set in one must appear in the
// other once it is in the record.
TEST_F(DataControlsTest, DateEditsShowAndWriteTheirDateOrNull)
{
    exec("create table t_dia (id integer primary key, dia date)");
    exec("insert into t_dia values (1, date '2024-02-29'), (2, null)");
    db::Query dias;
    db::UpdateSQL update;
    dias.SetSQLText(QStringLiteral("select id, dia from t_dia order by id"));
    dias.SetCachedUpdates(true);
    update.ModifySQL = QStringList{QStringLiteral("update t_dia set dia = :dia where id = :OLD_id")};
    dias.SetUpdateObject(&update);
    dias.Open();
    TDataSource source;
    source.SetDataSet(&dias);
    auto* layout = static_cast<QVBoxLayout*>(window_.layout());
    auto* cx = new TcxDBDateEdit(&window_);
    auto* rx = new TDBDateEdit(&window_);
    cx->SetDataSource(&source);
    cx->SetDataField(QStringLiteral("dia"));
    rx->SetDataSource(&source);
    rx->SetDataField(QStringLiteral("dia"));
    layout->addWidget(cx);
    layout->addWidget(rx);
    EXPECT_EQ(cx->Date(), QDate(2024, 2, 29));
    EXPECT_EQ(rx->Text(), "29/02/2024");
    dias.Next();
    // NULL shows as an invalid date and an empty text, not as some default day.
    EXPECT_FALSE(cx->Date().isValid());
    EXPECT_EQ(cx->Text(), "");
    EXPECT_EQ(rx->Text(), "");
    // Set in the control: pending until Post asks for it.
    cx->SetDate(QDate(2025, 1, 31));
    EXPECT_EQ(dias.State(), db::DataSetState::Edit);
    EXPECT_TRUE(dias.FieldByName("dia").IsNull());
    dias.Post();
    EXPECT_EQ(dias.FieldByName("dia").AsDate(), QDate(2025, 1, 31));
    EXPECT_EQ(rx->Text(), "31/01/2025");
    // Emptied: NULL.
    dias.First();
    rx->SetText(QString());
    dias.Post();
    EXPECT_TRUE(dias.FieldByName("dia").IsNull());
    // Both posts are still in the cache, so this one call sends the changes of row 1 and row 2
    // together.
    dias.ApplyUpdates();
    dias.CommitUpdates();
    // Reads both rows in one text: the value of id 1 stands before the comma and that of id 2
    // after it.
    EXPECT_EQ(scalar("select coalesce(dia::text, '<null>') || ',' || coalesce((select dia::text from t_dia where id = 2), '')"
                     " from t_dia where id = 1"),
              "<null>,2025-01-31 00:00:00");
    dias.Close();
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join('\n').toStdString();
}
