// The base forms under the offscreen platform: keys sent as key events, the
// Enter-key rules of the plain and memo-aware bases, the design texts later
// windows rely on, creation/destruction handlers and translation.
#include "core/app/data_module.h"
#include "core/app/errors.h"
#include "core/forms/base_forms.h"
#include "core/forms/entry_grid.h"
#include "core/forms/grid.h"
#include "core/forms/translation.h"
#include "qt_print.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kf::forms;

namespace {

// Counts the handlers the keys should reach.
struct Detail7 : TCF_DetailGrid7 {
    int novo = 0, grava = 0, shows = 0;
    QObject* showSender = nullptr;
    Detail7()
    {
        // Counts real clicks, so Ctrl+S has to act through the button to be seen here.
        connect(B_Grava, &QToolButton::clicked, this, [this] { ++grava; });
    }
    void B_NovoClick(QObject* s) override
    {
        ++novo;
        // The base handler still has to run: it is what calls OnShow again with the button as
        // sender, which a later test checks.
        TCF_DetailGrid7::B_NovoClick(s);
    }
};

// A window with a line edit, so that keys have a focused control.
struct Shown {
    std::unique_ptr<TForm> form;
    QLineEdit* edit = nullptr;
    // Takes ownership of the form. Passing false for showNow lets a derived struct add its
    // controls first and call show() itself.
    explicit Shown(TForm* f, bool showNow = true) : form(f)
    {
        auto* layout = new QVBoxLayout(form->ClientArea());
        edit = new QLineEdit(QStringLiteral("alpha beta"), form->ClientArea());
        edit->setObjectName(QStringLiteral("edit"));
        layout->addWidget(edit);
        if (showNow)
            show();
    }
    void show()
    {
        // The form may come from plain new instead of CreateForm, so its creation handler is run
        // here, before the window appears.
        form->RunCreate();
        form->show();
        form->activateWindow();
        // Activation arrives through the event loop. Focus and shortcuts depend on an active
        // window, so the focus is set after this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        edit->setFocus();
        // The cursor position decides what Ctrl+Del removes: from 0 it takes "alpha " and leaves
        // "beta", the text the last key case expects.
        edit->setCursorPosition(0);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods)
    {
        // Keys go to the focused control, as they would from a keyboard, and to the form itself
        // when nothing has focus.
        QWidget* target = form->focusWidget() ? form->focusWidget() : form.get();
        QTest::keyClick(target, k, mods);
    }
};

struct KeyCase {
    const char* name;
    // A factory and not a form, because the table is built before the tests run; each case then
    // gets a fresh window that Shown owns.
    std::function<TForm*()> make;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // Whether the form is hidden after the key.
    bool closes;
    int novo;  // B_NovoClick runs (TCF_DetailGrid7 only)
    int grava; // B_Grava clicks (TCF_DetailGrid7 only)
    bool childMenuOnEdit = false; // the edit carries Child_PopupMenu
    // The default is the edit's starting text, so a case that leaves it out also checks that the
    // key did not change the control.
    QString editAfter = QStringLiteral("alpha beta");
};

const Qt::KeyboardModifiers none = Qt::NoModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Gives a factory for a default-constructed T. The caller must take ownership of the form it
// returns.
template <class T> std::function<TForm*()> make()
{
    return [] { return new T(); };
}

const KeyCase keyCases[] = {
    {"single form: Esc closes through Sair1", make<TF_Single_Form>(), Qt::Key_Escape, none, true, 0, 0},
    {"consult form inherits Esc", make<TF_Consult_Form>(), Qt::Key_Escape, none, true, 0, 0},
    {"single form 5: Esc closes", make<TF_Single_Form5>(), Qt::Key_Escape, none, true, 0, 0},
    {"consult form 5 inherits Esc", make<TF_Consult_Form5>(), Qt::Key_Escape, none, true, 0, 0},
    {"global form: Esc does nothing", make<TF_Global_Form>(), Qt::Key_Escape, none, false, 0, 0},
    {"global form 5: Esc does nothing", make<TF_Global_Form5>(), Qt::Key_Escape, none, false, 0, 0},
    {"global form 7: Esc does nothing", make<TCF_Global_Form7>(), Qt::Key_Escape, none, false, 0, 0},
    {"filter: Esc does nothing", make<TFilter>(), Qt::Key_Escape, none, false, 0, 0},
    {"detail 7: Esc does nothing", make<Detail7>(), Qt::Key_Escape, none, false, 0, 0},
    {"detail 7: Ctrl+F4 (Sair1, no handler) does nothing", make<Detail7>(), Qt::Key_F4, ctrl, false, 0, 0},
    {"detail 7: Ins clicks B_Novo", make<Detail7>(), Qt::Key_Insert, none, false, 1, 0},
    {"detail 7: Ctrl+S clicks B_Grava", make<Detail7>(), Qt::Key_S, ctrl, false, 0, 1},
    // The child-grid items have no handlers: inside a control that carries
    // their menu the keys are taken and nothing happens (Ctrl+Del would
    // otherwise delete the edit's first word).
    {"detail 7: Ctrl+Del on a child control does nothing", make<Detail7>(), Qt::Key_Delete, ctrl, false, 0, 0, true},
    {"detail 7: Ctrl+Ins on a child control does nothing", make<Detail7>(), Qt::Key_Insert, ctrl, false, 0, 0, true},
    {"detail 7: Ctrl+Enter on a child control does nothing", make<Detail7>(), Qt::Key_Return, ctrl, false, 0, 0, true},
    // Without the child menu the key is the control's own.
    {"detail 7: Ctrl+Del elsewhere reaches the control", make<Detail7>(), Qt::Key_Delete, ctrl, false, 0, 0, false,
     QStringLiteral("beta")},
};

} // namespace

TEST(BaseFormKeys, KeyTable)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        Shown s(c.make());
        // Null for forms other than Detail7, so the counters are compared for that type alone. A
        // row that sets childMenuOnEdit must build a Detail7, since the menu is read through this
        // pointer without a test.
        auto* detail = dynamic_cast<Detail7*>(s.form.get());
        if (c.childMenuOnEdit)
            s.form->SetControlPopupMenu(s.edit, detail->Child_PopupMenu);
        s.key(c.key, c.mods);
        EXPECT_EQ(!s.form->isVisible(), c.closes);
        EXPECT_EQ(s.edit->text(), c.editAfter);
        if (detail) {
            EXPECT_EQ(detail->novo, c.novo);
            EXPECT_EQ(detail->grava, c.grava);
        }
    }
}

TEST(BaseFormKeys, NovoReRunsTheShowHandlerWithTheButtonAsSender)
{
    auto* f = new Detail7();
    QObject* sender = nullptr;
    int shows = 0;
    // Set before Shown is constructed, because that constructor shows the form and the first run
    // must be counted. The lambda holds references to the two locals, which are declared before s
    // and so outlive the form.
    f->OnShow = [&](QObject* s) {
        ++shows;
        sender = s;
    };
    Shown s(f);
    // The first show ran the handler once, with the form as sender. Insert must bring the count to
    // 2 and change the sender to B_Novo.
    ASSERT_EQ(shows, 1);
    EXPECT_EQ(sender, f);
    s.key(Qt::Key_Insert, none);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(sender, f->B_Novo);
}

TEST(BaseFormKeys, DisabledItemLeavesTheKeyToTheControl)
{
    Shown s(new TF_Single_Form());
    auto* f = static_cast<TF_Single_Form*>(s.form.get());
    // An enabled Sair1 closes this form on Esc, as the key table shows. Once disabled it must not
    // consume the key or close the window, and the line edit does nothing visible with Esc.
    f->Sair1->setEnabled(false);
    s.key(Qt::Key_Escape, none);
    EXPECT_TRUE(f->isVisible());
}

// ---------------------------------------------------------------- Enter

namespace {

// edit1, memo, plain grid (three columns), table view, edit2 in tab order.
struct EnterWindow : Shown {
    QLineEdit* edit2;
    QPlainTextEdit* memo;
    TDBGrid* grid;
    TcxGridDBTableView* view;
    // Passes false so that the base constructor does not show a window that still lacks the memo,
    // the grid, the view and the second edit.
    explicit EnterWindow(TForm* f) : Shown(f, false)
    {
        auto* layout = form->ClientArea()->layout();
        // Qt appends widgets to the focus chain as they are created, so the order of these
        // constructions gives the tab order the Enter cases rely on. Adding them to the layout
        // only places them.
        memo = new QPlainTextEdit(QStringLiteral("x"), form->ClientArea());
        grid = new TDBGrid(form->ClientArea());
        // Gives the grid three field columns, with indexes 0 to 2. The Enter cases depend on that
        // count.
        for (const char* field : {"A", "B", "C"})
            grid->CreateColumn(QString(), QString::fromLatin1(field));
        view = new TcxGridDBTableView(form->ClientArea());
        edit2 = new QLineEdit(form->ClientArea());
        for (QWidget* w : std::initializer_list<QWidget*>{memo, grid, view, edit2})
            layout->addWidget(w);
        // Runs last, when the whole tab order exists, and leaves the focus on the first edit.
        show();
    }
};

// Where the focus is when Enter is pressed. The two grid values also choose the selected column.
enum class Start { Edit, Memo, GridFirst, GridLast, View };
// The effect expected from Enter. Both grid results keep the focus in the grid and differ in the
// column reached.
enum class After { NextControl, MemoNewLine, GridNextColumn, GridFirstColumn };

struct EnterCase {
    const char* name;
    std::function<TForm*()> make;
    Start start;
    After after;
};

// The list form's show handler opens its query; without a database, none runs.
TForm* listaSemConsulta()
{
    auto* lista = new TF_EntryGrid2();
    // Cleared before EnterWindow shows the form, since showing is what runs the handler.
    lista->OnShow = nullptr;
    return lista;
}

const EnterCase enterCases[] = {
    {"plain form: edit -> next control", make<TF_Single_Form>(), Start::Edit, After::NextControl},
    {"plain form: memo -> next control", make<TF_Single_Form>(), Start::Memo, After::NextControl},
    {"plain form: grid -> next column", make<TF_Single_Form>(), Start::GridFirst, After::GridNextColumn},
    {"plain form: grid last column -> first", make<TF_Single_Form>(), Start::GridLast, After::GridFirstColumn},
    {"plain form: table view is not the plain grid", make<TF_Single_Form>(), Start::View, After::NextControl},
    {"form 7 is plain: memo -> next control", make<TCF_Global_Form7>(), Start::Memo, After::NextControl},
    {"form 7: grid last column -> first", make<TCF_Global_Form7>(), Start::GridLast, After::GridFirstColumn},
    {"memo-aware form: edit -> next control", make<TF_Single_Form5>(), Start::Edit, After::NextControl},
    {"memo-aware form: memo gets a new line", make<TF_Single_Form5>(), Start::Memo, After::MemoNewLine},
    {"memo-aware form: grid -> next column", make<TF_Single_Form5>(), Start::GridFirst, After::GridNextColumn},
    {"filter is memo-aware: memo gets a new line", make<TFilter>(), Start::Memo, After::MemoNewLine},
    {"filter: grid last column -> first", make<TFilter>(), Start::GridLast, After::GridFirstColumn},
    {"list form: memo -> next control", listaSemConsulta, Start::Memo, After::NextControl},
    {"list form: plain grid -> next control", listaSemConsulta, Start::GridFirst, After::NextControl},
};

} // namespace

TEST(BaseFormKeys, EnterTable)
{
    for (const EnterCase& c : enterCases) {
        SCOPED_TRACE(c.name);
        EnterWindow w(c.make());
        QWidget* start = nullptr;
        // Stays null for GridLast. This is harmless while those rows expect GridFirstColumn, which
        // does not read it; a GridLast row expecting NextControl would have to set it.
        QWidget* next = nullptr;
        switch (c.start) {
        // The expected successor follows the creation order: edit, memo, grid, view, edit2.
        case Start::Edit: start = w.edit, next = w.memo; break;
        case Start::Memo: start = w.memo, next = w.grid; break;
        case Start::GridFirst: start = w.grid, next = w.view, w.grid->SetSelectedIndex(0); break;
        // Index 2 is the last of the three columns, so Enter must wrap to 0 and not leave the
        // grid.
        case Start::GridLast: start = w.grid, w.grid->SetSelectedIndex(2); break;
        case Start::View: start = w.view, next = w.edit2; break;
        }
        start->setFocus();
        // If the focus did not land on the start control, the checks after the key would say
        // nothing about Enter, so the test stops here.
        ASSERT_EQ(w.form->ActiveControl(), start);
        // With the cursor at the end a new line turns "x" into "x\n"; at the start it would give
        // "\nx".
        w.memo->moveCursor(QTextCursor::End);
        w.key(Qt::Key_Return, none);
        switch (c.after) {
        case After::NextControl:
            EXPECT_EQ(w.form->ActiveControl(), next);
            // The unchanged text shows that Enter moved the focus without also reaching the memo
            // as input.
            EXPECT_EQ(w.memo->toPlainText(), "x");
            break;
        case After::MemoNewLine:
            EXPECT_EQ(w.form->ActiveControl(), w.memo);
            EXPECT_EQ(w.memo->toPlainText(), "x\n");
            break;
        case After::GridNextColumn:
            EXPECT_EQ(w.form->ActiveControl(), w.grid);
            // GridFirst selected column 0, so one step leads to 1.
            EXPECT_EQ(w.grid->SelectedIndex(), 1);
            break;
        case After::GridFirstColumn:
            EXPECT_EQ(w.form->ActiveControl(), w.grid);
            EXPECT_EQ(w.grid->SelectedIndex(), 0);
            break;
        }
    }
}

TEST(BaseFormKeys, GridColumnTestCountsVisibleFieldColumns)
{
    EnterWindow w(new TF_Single_Form());
    // With the third column hidden, index 1 is the last visible one, and Enter must wrap from 1 to
    // 0. Counting the hidden column as well would make 1 a middle column.
    w.grid->Columns()[2]->SetVisible(false); // two field columns left
    w.grid->setFocus();
    w.grid->SetSelectedIndex(1);
    w.key(Qt::Key_Return, none);
    EXPECT_EQ(w.grid->SelectedIndex(), 0);
}

// ---------------------------------------------------------------- design texts

namespace {

struct TextCase {
    const char* name;
    std::function<TForm*()> make;
    // The object name that findChild looks up, so renaming a component breaks its row.
    const char* component;
    QString caption;
    QString hint;
    // Compared for widgets alone; for an action such as Sair1 the value is not read.
    bool visible;
};

QString captionOf(QObject* o)
{
    // Buttons and actions share no base class with a text() method, so each is tried in turn.
    // Other objects give an empty string.
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    return {};
}

QString hintOf(QObject* o)
{
    // Actions are left out on purpose of the comparison: QAction falls back to its own text when
    // no tooltip is set, so asking one would return a caption. Rows for Sair1 therefore expect an
    // empty hint.
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->toolTip();
    return {};
}

const TextCase textCases[] = {
    {"first family keeps its Spanish texts", make<TF_Single_Form>(), "B_Sair", "&Sair", "Cerra la pantalla", true},
    {"", make<TF_Single_Form>(), "Sair1", "&Salir", "", true},
    {"", make<TF_Consult_Form>(), "b_legenda", "&Legenda", "", false},
    {"", make<TF_Consult_Form>(), "b_grafico", "&Gráfico", "Exibe gráfico", false},
    {"", make<TF_Consult_Form>(), "b_detalhe", "&Detalhes", "Exibe detalhes", true},
    {"", make<TF_Consult_Form>(), "b_imprime", "&Imprime", "Imprime os dados", true},
    {"", make<TF_Single_Form5>(), "B_Sair", "&Sair", "Fechar a tela", true},
    {"", make<TF_Single_Form5>(), "Sair1", "&Sair", "", true},
    {"", make<TF_Consult_Form5>(), "B_Sair", "&Sair", "Fechar a janela", true},
    {"", make<TF_Consult_Form5>(), "B_Localiza", "&Localizar", "Localiza um registro", true},
    {"", make<TF_Consult_Form5>(), "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", true},
    {"", make<TF_Consult_Form5>(), "b_imprime", "&Imprime", "Imprimir os dados da consulta", true},
    {"", make<TF_Consult_Form5>(), "b_grafico", "&Gráfico", "Exibir o gráfico da consulta", false},
    {"", make<TCF_DetailGrid7>(), "B_Novo", "&Novo", "Gravar e inserir um registro", true},
    {"", make<TCF_DetailGrid7>(), "B_Grava", "&Grava", "Gravar e fechar a tela", true},
    {"", make<TCF_DetailGrid7>(), "B_Sair", "&Sair", "Fechar a janela", true},
    {"", make<TFilter>(), "B_OK", "&OK", "", true},
    {"", make<TFilter>(), "B_Cancela", "&Cancela", "", true},
};

} // namespace

TEST(BaseForms, DesignTexts)
{
    for (const TextCase& c : textCases) {
        // Traces by component, because most rows have an empty name.
        SCOPED_TRACE(c.component);
        std::unique_ptr<TForm> f(c.make());
        // isVisible() is false for a child while its window is hidden, so the form has to be shown
        // before the visibility check.
        f->show();
        QObject* o = f->findChild<QObject*>(QString::fromLatin1(c.component));
        // Stops the test at a missing component, since the helpers below would just return empty
        // strings for it.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(captionOf(o), c.caption);
        EXPECT_EQ(hintOf(o), c.hint);
        if (auto* w = qobject_cast<QWidget*>(o)) {
            EXPECT_EQ(w->isVisible(), c.visible);
        }
    }
    struct Title {
        std::function<TForm*()> make;
        QString title;
    } titles[] = {{make<TF_Global_Form>(), "<Inserir um Título>"}, {make<TF_Single_Form>(), "<Inserir um Título>"},
                  {make<TF_Consult_Form>(), "F_Consult_Form"},      {make<TF_Global_Form5>(), "<Inserir um Título>"},
                  {make<TF_Consult_Form5>(), "F_Consult_Form5"},    {make<TCF_Global_Form7>(), "<Inserir um Título>"},
                  {make<TFilter>(), "Filter"}};
    for (const Title& t : titles) {
        std::unique_ptr<TForm> f(t.make());
        // Read without showing the form: the title and the toolbar height must already be in place
        // after construction.
        EXPECT_EQ(f->windowTitle(), t.title);
        EXPECT_EQ(f->Panel_ToolBar->height(), 37);
    }
}

TEST(BaseForms, ToolbarStripByFamily)
{
    // One form from each family. The four names checked in the loop are common to them, while the
    // separators below tell the families apart: the first lacks Panel_Separator_1, the second has
    // it, and the third has Template_Separator1.
    std::unique_ptr<TForm> first(new TF_Single_Form()), second(new TF_Single_Form5()), third(new TCF_DetailGrid7());
    for (TForm* f : {first.get(), second.get(), third.get()})
        for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
            EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(first->findChild<QWidget*>("Panel_Separator_1"), nullptr);
    EXPECT_NE(second->findChild<QWidget*>("Panel_Separator_1"), nullptr);
    EXPECT_EQ(second->findChild<QWidget*>("Template_Separator1"), nullptr);
    EXPECT_NE(third->findChild<QWidget*>("Template_Separator1"), nullptr);
    EXPECT_TRUE(first->KeyPreview());
    // The single form previews keys and the global form does not. The temporary owner deletes the
    // form once the check is done.
    EXPECT_FALSE(std::unique_ptr<TForm>(new TF_Global_Form())->KeyPreview());
}

// ---------------------------------------------------------------- life cycle

namespace {

struct Counting : TF_Single_Form {
    // References to the test's own counters, because destroys is read after the form has been
    // freed.
    int &creates, &destroys;
    Counting(int& c, int& d) : creates(c), destroys(d) {}
    void FormCreate(QObject* s) override
    {
        // The base handler runs first, so a creation is counted only if the base part did not
        // throw.
        TF_Single_Form::FormCreate(s);
        ++creates;
    }
    void FormDestroy(QObject* s) override
    {
        TF_Single_Form::FormDestroy(s);
        ++destroys;
    }
};

struct FailingCreate : TF_Single_Form {
    void FormCreate(QObject*) override { throw kf::Error(QStringLiteral("falhou")); }
};

} // namespace

TEST(BaseForms, CreationAndDestructionHandlersRunOnceWithTheWholeObject)
{
    int creates = 0, destroys = 0;
    // A virtual call made inside the base constructor would not reach the override in Counting. A
    // count of 1 therefore shows that the handler runs once the whole object is built.
    auto* f = CreateForm<Counting>(creates, destroys);
    EXPECT_EQ(creates, 1);
    f->show(); // the creation handler does not run again
    EXPECT_EQ(creates, 1);
    // The form must not be used after this. The override has to run while the Counting part still
    // exists, as a call from the base destructor would miss it.
    f->Free();
    EXPECT_EQ(destroys, 1);
    // An exception from the creation handler must reach the caller of CreateForm with its type
    // kept.
    EXPECT_THROW(CreateForm<FailingCreate>(), kf::Error);
}

TEST(BaseForms, LocalizaTakesTheFocusFromTheEditedControl)
{
    Shown s(new TF_Consult_Form5());
    int finished = 0;
    QObject::connect(s.edit, &QLineEdit::editingFinished, [&] { ++finished; });
    ASSERT_EQ(s.form->ActiveControl(), s.edit);
    // Leaves an edit pending. QLineEdit emits editingFinished on Enter or on losing focus, so
    // typing alone keeps the count at 0.
    QTest::keyClicks(s.edit, "x"); // typed, not yet finished
    ASSERT_EQ(finished, 0);
    static_cast<TF_Consult_Form5*>(s.form.get())->B_Localiza->click();
    // The click clears the focus instead of moving it to another control, and that loss of focus
    // is what finishes the edit.
    EXPECT_EQ(s.form->ActiveControl(), nullptr);
    EXPECT_EQ(finished, 1);
}

// ---------------------------------------------------------------- translation

TEST(Translation, WindowsFollowTheDispatcher)
{
    auto* module = new kf::TDataModule_Library();
    // Published before the form is built, because the translations follow the dispatcher of this
    // global module.
    kf::DataModule_Library = module;
    auto* dispatcher = module->siLangDispatcher_Main();
    {
        // The inner block destroys the form before the module is deleted, so no translated window
        // outlives the dispatcher.
        std::unique_ptr<TF_Single_Form5> f(new TF_Single_Form5());
        auto* lang = new TsiLang(f.get(), QStringLiteral("siLang_F_Single_Form5"));
        // The three texts are in the order Portuguese, Spanish, English. Portuguese is active at
        // the start.
        lang->AddCaption("B_Sair", "&Sair", "&Salir", "E&xit");
        lang->AddCaption("Sair1", "&Sair", "&Salir", "E&xit");
        lang->AddHint("B_Sair", "Fechar a tela", "", "Close the window");
        // The form's own name as the key makes this row the window title.
        lang->AddCaption("F_Single_Form5", "Título", "Título ES", "Title");
        lang->AddString("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?");
        f->show(); // shown in the active language
        EXPECT_EQ(f->B_Sair->text(), "&Sair");
        EXPECT_EQ(f->windowTitle(), "Título");
        // The window is already visible and is not shown again, so the new texts must come from
        // the language change itself.
        dispatcher->SetActiveLanguage(kf::Spanish);
        EXPECT_EQ(f->B_Sair->text(), "&Salir");
        EXPECT_EQ(f->Sair1->text(), "&Salir");
        EXPECT_EQ(f->B_Sair->toolTip(), "Fechar a tela"); // empty cell: no translation
        EXPECT_EQ(lang->GetText("IDS_0"), "Desea borrar el registro?");
        dispatcher->SetActiveLanguage(kf::English);
        EXPECT_EQ(f->B_Sair->text(), "E&xit");
        EXPECT_EQ(f->B_Sair->toolTip(), "Close the window");
        EXPECT_EQ(f->windowTitle(), "Title");
        EXPECT_EQ(lang->GetText("IDS_0"), "Do you delete record?");
        // An unknown identifier gives an empty string, not an error.
        EXPECT_EQ(lang->GetText("IDS_9"), "");
        // The choice follows the dispatcher, which is on English now, so the third text is
        // returned.
        EXPECT_EQ(TranslatedText("a", "b", "c"), "c");
    }
    // Cleared before the delete so that the global does not point at a destroyed module. The last
    // check needs it null: without a module, TranslatedText returns its first text, although
    // English was active just before.
    kf::DataModule_Library = nullptr;
    delete module;
    EXPECT_EQ(TranslatedText("a", "b", "c"), "a");
}
