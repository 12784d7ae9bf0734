// The control-state routines on a window holding one control of every
// mapped class: what HabilitaControles and HabilitaEdicao do to each (the
// class tests "is a" and "exactly"), unlocking again, the containers both
// descend into (a one-edit and a two-edit panel, group box, tab page, scroll
// area) and Qt's own widgets, which never count.
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/num_edit.h"

#include <QApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace kf::forms;

namespace {

struct OwnEdit : TEdit {
    explicit OwnEdit(QWidget* parent) : TEdit(parent) {}
};

// The state the routines change; a flag the class lacks is nullopt.
struct State {
    bool enabled = true;
    std::optional<bool> readOnly;
    bool tabStop = true;
    bool menuColour = false;
};

std::optional<bool> readOnlyOf(QWidget* w)
{
    if (auto* e = dynamic_cast<TCustomEdit*>(w))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TcxCustomEdit*>(w))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<detail::ComboBase*>(w))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TCustomCheckBox*>(w))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TCustomRadioGroup*>(w))
        return e->ReadOnly();
    return std::nullopt;
}

State stateOf(QWidget* w)
{
    State s;
    s.enabled = w->isEnabled();
    s.readOnly = readOnlyOf(w);
    auto* win = dynamic_cast<TWinControl*>(w);
    s.tabStop = win ? win->TabStop() : false;
    s.menuColour = win && win->Color() == clMenu();
    return s;
}

// What a routine leaves: E enabled or - disabled; R read-only or w writable
// (. no such flag); T tab stop or n none; M menu colour or W not.
State expected(const char* code)
{
    State s;
    s.enabled = code[0] == 'E';
    if (code[1] != '.')
        s.readOnly = code[1] == 'R';
    s.tabStop = code[2] == 'T';
    s.menuColour = code[3] == 'M';
    return s;
}

struct ClassRow {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    const char* afterControles; // HabilitaControles(false)
    const char* afterEdicao;    // HabilitaEdicao(false)
};

template <class T> std::function<QWidget*(QWidget*)> make()
{
    return [](QWidget* parent) {
        auto* w = new T(parent);
        if constexpr (std::is_base_of_v<TWinControl, T>)
            w->SetTabStop(true);
        return w;
    };
}

const ClassRow kRows[] = {
    // class               make                          Controles  Edicao
    {"TEdit", make<TEdit>(), "ERTW", "ERnM"},
    {"TDBEdit", make<TDBEdit>(), "ERTW", "ERnM"},
    {"OwnEdit (a TEdit)", make<OwnEdit>(), "ERTW", "EwTW"},
    {"TNumEdit", make<TNumEdit>(), "-wTW", "EwTW"},
    {"TMemo", make<TMemo>(), "-wTW", "ERTM"},
    {"TDBMemo", make<TDBMemo>(), "-wTW", "ERTM"},
    {"TDBDateEdit", make<TDBDateEdit>(), "-wTW", "ERnM"},
    {"TComboBox", make<TComboBox>(), "EwTW", "EwTW"},
    {"TDBComboBox", make<TDBComboBox>(), "EwTW", "ERnM"},
    {"TDBLookupComboBox", make<TDBLookupComboBox>(), "-wTW", "ERnM"},
    {"TCheckBox", make<TCheckBox>(), "-wTW", "-wTW"},
    {"TDBCheckBox", make<TDBCheckBox>(), "-wTW", "-wTW"},
    {"TButton", make<TButton>(), "-.TW", "-.TW"},
    {"TSpeedButton", make<TSpeedButton>(), "-.nW", "-.nW"},
    {"TRadioGroup", make<TRadioGroup>(), "-wTW", "-wTW"},
    {"TcxRadioGroup", make<TcxRadioGroup>(), "-wTW", "-wTW"},
    {"TcxDBRadioGroup", make<TcxDBRadioGroup>(), "-wTW", "ERTW"},
    {"TcxDateEdit", make<TcxDateEdit>(), "-wTW", "ERnM"},
    {"TcxDBDateEdit", make<TcxDBDateEdit>(), "-wTW", "ERnM"},
    {"TcxDBCalcEdit", make<TcxDBCalcEdit>(), "EwTW", "ERnM"},
    {"TcxDBMemo", make<TcxDBMemo>(), "EwTW", "EwTW"},
    {"TcxDBCheckBox", make<TcxDBCheckBox>(), "-wTW", "EwTW"},
    {"TcxGrid", make<TcxGrid>(), "-.TW", "E.TW"},
    {"QLineEdit (not ours)", [](QWidget* p) { return new QLineEdit(p); }, "E.nW", "E.nW"},
};

void expectState(QWidget* w, const char* code)
{
    const State want = expected(code), got = stateOf(w);
    EXPECT_EQ(got.enabled, want.enabled);
    EXPECT_EQ(got.readOnly, want.readOnly);
    if (dynamic_cast<TWinControl*>(w)) {
        EXPECT_EQ(got.tabStop, want.tabStop);
    }
    EXPECT_EQ(got.menuColour, want.menuColour);
}

// A window holding one control of every row, directly on it.
struct Window {
    QWidget window;
    std::vector<QWidget*> controls;
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        for (const ClassRow& r : kRows) {
            controls.push_back(r.make(&window));
            layout->addWidget(controls.back());
        }
    }
};

TEST(ControlState, HabilitaControlesOnEveryMappedClass)
{
    Window w;
    HabilitaControles(&w.window, false);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        expectState(w.controls[i], kRows[i].afterControles);
    }
    // Enabling again gives back the editable state.
    HabilitaControles(&w.window, true);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        EXPECT_TRUE(w.controls[i]->isEnabled());
        EXPECT_NE(readOnlyOf(w.controls[i]), std::optional<bool>(true));
    }
}

TEST(ControlState, HabilitaEdicaoOnEveryMappedClass)
{
    Window w;
    HabilitaEdicao(&w.window, false);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        expectState(w.controls[i], kRows[i].afterEdicao);
    }
    // Unlocking: editable, tab stop, white, enabled (a disabled edit too).
    w.controls[0]->setEnabled(false);
    HabilitaEdicao(&w.window, true);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        QWidget* c = w.controls[i];
        EXPECT_TRUE(c->isEnabled());
        EXPECT_NE(readOnlyOf(c), std::optional<bool>(true));
        if (kRows[i].afterEdicao[3] == 'M') {
            EXPECT_EQ(dynamic_cast<TWinControl*>(c)->Color(), clWhite());
        }
    }
    EXPECT_TRUE(dynamic_cast<TEdit*>(w.controls[0])->TabStop());
}

TEST(ControlState, HabilitaEdicaoControleTable)
{
    QWidget window;
    // TcxDBMemo: only its flag and colour; Enabled and TabStop stay as they were.
    auto* cxMemo = new TcxDBMemo(&window);
    cxMemo->setEnabled(false);
    cxMemo->SetTabStop(false);
    HabilitaEdicaoControle(cxMemo, false);
    expectState(cxMemo, "-RnM");
    HabilitaEdicaoCampo(cxMemo, true);
    expectState(cxMemo, "-wnW");
    EXPECT_EQ(cxMemo->Color(), clWhite());
    // Locking a TMemo keeps its tab stop; locking a TEdit removes it.
    auto* memo = new TMemo(&window);
    auto* edit = new TEdit(&window);
    HabilitaEdicaoCampo(memo, false);
    HabilitaEdicaoCampo(edit, false);
    EXPECT_TRUE(memo->TabStop());
    EXPECT_FALSE(edit->TabStop());
    // Locking never changes Enabled.
    auto* disabled = new TDBEdit(&window);
    disabled->setEnabled(false);
    HabilitaEdicaoControle(disabled, false);
    expectState(disabled, "-RnM");
    // A descendant of an exact class is left alone, and so is a null control.
    auto* own = new OwnEdit(&window);
    HabilitaEdicaoControle(own, false);
    expectState(own, "EwTW");
    HabilitaEdicaoControle(nullptr, false);
}

// Containers: a panel with one edit, one with two, a group box, a tab page and
// a scroll area, nested; each routine reaches every edit inside them.
struct Containers {
    QWidget window;
    QFrame* onePanel;
    QFrame* twoPanel;
    TEdit* single;
    TEdit* first;
    TEdit* second;
    TEdit* inGroup;
    TEdit* inTab;
    TEdit* inScroll;
    TEdit* nested;
    QLineEdit* qtEdit;
    TcxDateEdit* date;
    Containers()
    {
        auto* layout = new QVBoxLayout(&window);
        onePanel = new QFrame(&window);
        single = new TEdit(onePanel);
        twoPanel = new QFrame(&window);
        first = new TEdit(twoPanel);
        second = new TEdit(twoPanel);
        auto* group = new QGroupBox(&window);
        inGroup = new TEdit(group);
        auto* tabs = new QTabWidget(&window);
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Página"));
        inTab = new TEdit(page);
        auto* area = new QScrollArea(&window);
        auto* inner = new QWidget;
        inScroll = new TEdit(inner);
        auto* deeper = new QFrame(inner);
        nested = new TEdit(deeper);
        area->setWidget(inner);
        qtEdit = new QLineEdit(&window);
        date = new TcxDateEdit(&window);
        for (QWidget* w : {static_cast<QWidget*>(onePanel), static_cast<QWidget*>(twoPanel), static_cast<QWidget*>(group),
                           static_cast<QWidget*>(tabs), static_cast<QWidget*>(area), static_cast<QWidget*>(qtEdit),
                           static_cast<QWidget*>(date)})
            layout->addWidget(w);
    }
    std::vector<TEdit*> edits() const { return {single, first, second, inGroup, inTab, inScroll, nested}; }
};

TEST(ControlState, BothRoutinesDescendIntoEveryContainer)
{
    {
        Containers c;
        HabilitaEdicao(&c.window, false);
        for (TEdit* e : c.edits()) {
            EXPECT_TRUE(e->ReadOnly());
            EXPECT_EQ(e->Color(), clMenu());
        }
        // The panels themselves keep their state.
        EXPECT_TRUE(c.onePanel->isEnabled());
        EXPECT_TRUE(c.twoPanel->isEnabled());
    }
    {
        Containers c;
        HabilitaControles(&c.window, false);
        for (TEdit* e : c.edits())
            EXPECT_TRUE(e->ReadOnly());
        EXPECT_TRUE(c.onePanel->isEnabled());
    }
}

TEST(ControlState, QtWidgetsInsideControlsNeverCount)
{
    Containers c;
    QLineEdit* dateLine = c.date->findChild<QLineEdit*>();
    ASSERT_NE(dateLine, nullptr);
    HabilitaControles(&c.window, false);
    HabilitaEdicao(&c.window, false);
    EXPECT_FALSE(c.qtEdit->isReadOnly());
    EXPECT_TRUE(c.qtEdit->isEnabledTo(&c.window));
    // The date edit is switched as one control; its inner line is not touched.
    EXPECT_FALSE(c.date->isEnabled());
    EXPECT_FALSE(dateLine->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(ChildControls(c.date).isEmpty());
    EXPECT_FALSE(IsContainer(c.date));
    EXPECT_FALSE(IsContainer(c.qtEdit));
    EXPECT_TRUE(IsContainer(c.onePanel));
}

} // namespace
