// The rules of the control-state routines, as tables tested in order: the
// first row whose class test matches a control applies.
#include "core/forms/control_state.h"

#include "core/forms/data_controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <span>
#include <typeinfo>

namespace kf::forms {

QColor clWhite() { return QColor(Qt::white); }

// Read from the application palette on each call, so a locked control takes the window colour in
// force at that moment.
QColor clMenu() { return QApplication::palette().color(QPalette::Window); }

bool IsContainer(const QWidget* widget)
{
    // Tested before the Qt classes, so a `TControl` counts as a control even when it is built on a
    // frame or another container class.
    if (!widget || IsA<TControl>(widget))
        return false;
    if (IsA<QGroupBox>(widget) || IsA<QTabWidget>(widget) || IsA<QStackedWidget>(widget) || IsA<QSplitter>(widget)
        || IsA<QScrollArea>(widget) || IsA<QDialog>(widget))
        return true;
    // A plain frame or panel; not the scrolling views and labels Qt builds on QFrame.
    if (IsA<QFrame>(widget))
        return !IsA<QAbstractScrollArea>(widget) && !IsA<QLabel>(widget);
    // Exact class only: an unlisted `QWidget` subclass is no container, and the routines below do
    // not descend into it.
    return IsExactly<QWidget>(widget);
}

// Direct children only; callers recurse. Null or a non-container gives an empty list. Tab, stack
// and scroll widgets yield their pages or content, because their `children()` would give Qt's
// internal helper widgets instead.
QWidgetList ChildControls(QWidget* container)
{
    QWidgetList children;
    if (!IsContainer(container))
        return children;
    if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
        for (int i = 0; i < tabs->count(); ++i)
            children << tabs->widget(i);
        return children;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(container)) {
        for (int i = 0; i < stack->count(); ++i)
            children << stack->widget(i);
        return children;
    }
    if (auto* area = qobject_cast<QScrollArea*>(container)) {
        if (area->widget())
            children << area->widget();
        return children;
    }
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // `isWindow()` keeps out dialogs that merely have the container as parent.
        if (w && !w->isWindow() && (IsA<TControl>(w) || IsContainer(w)))
            children << w;
    }
    return children;
}

namespace {

using ClassTest = bool (*)(const QWidget*);
using Action = void (*)(QWidget*, bool);

// A rule: any of its class tests matching applies its action.
struct Rule {
    // A view, not a copy: the test arrays must outlive the rule, which the namespace-level tables
    // do.
    std::span<const ClassTest> tests;
    Action action;
};

template <class T> constexpr ClassTest isA = &IsA<T, QWidget>;

void setEnabled(QWidget* w, bool on) { w->setEnabled(on); }
// `on` means usable, so it is inverted: true clears read-only.
template <class T> void setReadOnlyInverse(QWidget* w, bool on) { static_cast<T*>(w)->SetReadOnly(!on); }
void editControl(QWidget* w, bool edit) { HabilitaEdicaoControle(w, edit); }

// Separate from `kCustomEdit` so that `kControlesRules` can test it earlier: a `TEdit` turns
// read-only, while a remaining `TCustomEdit` is disabled. Swapping those rows would disable any
// control that matches both.
constexpr ClassTest kEdit[] = {isA<TEdit>};
constexpr ClassTest kDBEdit[] = {isA<TDBEdit>};
constexpr ClassTest kCustomEdit[] = {isA<TCustomEdit>};
// Switched by Enabled in both routines, in this order.
constexpr ClassTest kButtonsAndChoices[] = {isA<TButton>,   isA<TSpeedButton>, isA<TCustomRadioGroup>,
                                            isA<TCheckBox>, isA<TDBCheckBox>,  isA<TcxRadioGroup>};
constexpr ClassTest kMoreEnabled[] = {isA<TcxDBRadioGroup>, isA<TcxDateEdit>, isA<TcxDBDateEdit>,
                                      isA<TDBLookupComboBox>, isA<TcxGrid>, isA<TcxDBCheckBox>};
// `HabilitaControles` switches this class by Enabled, `HabilitaEdicao` by read-only.
constexpr ClassTest kDBRadioGroup[] = {isA<TcxDBRadioGroup>};
constexpr ClassTest kOtherEditors[] = {isA<TcxDateEdit>, isA<TcxDBDateEdit>, isA<TDBLookupComboBox>, isA<TcxDBCalcEdit>,
                                       isA<TDBComboBox>};

// HabilitaControles, step 2 (after descending into a container).
const Rule kControlesRules[] = {
    {kEdit, &setReadOnlyInverse<TEdit>},
    {kDBEdit, &setReadOnlyInverse<TDBEdit>},
    {kCustomEdit, &setEnabled},
    {kButtonsAndChoices, &setEnabled},
    {kMoreEnabled, &setEnabled},
};

// HabilitaEdicao, for a control (containers are descended into instead).
const Rule kEdicaoRules[] = {
    {kCustomEdit, &editControl},
    {kButtonsAndChoices, &setEnabled},
    {kDBRadioGroup, &setReadOnlyInverse<TcxDBRadioGroup>},
    {kOtherEditors, &editControl},
};

// Stops at the first matching rule; a control that matches none is left as it is.
template <size_t N> void applyFirst(const Rule (&rules)[N], QWidget* w, bool on)
{
    for (const Rule& r : rules)
        if (std::any_of(r.tests.begin(), r.tests.end(), [w](ClassTest test) { return test(w); })) {
            r.action(w, on);
            return;
        }
}

// What HabilitaEdicaoControle does to one exact class.
struct EditRow {
    const std::type_info& type;
    void (*setReadOnly)(QWidget*, bool);
    bool touchesEnabled;  // unlocking enables it
    bool touchesTabStop;  // TabStop follows the state
    bool tabStopLocked;   // the TabStop a locked control keeps
};

template <class T> void setReadOnly(QWidget* w, bool on) { static_cast<T*>(w)->SetReadOnly(on); }

template <class T> EditRow row(bool touchesEnabled, bool touchesTabStop, bool tabStopLocked)
{
    return {typeid(T), &setReadOnly<T>, touchesEnabled, touchesTabStop, tabStopLocked};
}

// Compares the exact dynamic type, unlike the `IsA` tests of the rules. A subclass of `TEdit` can
// therefore pass the `kCustomEdit` rule and still find no row here, which leaves it unchanged.
// `control` must not be null.
const EditRow* editRowOf(const QWidget* control)
{
    static const EditRow rows[] = {
        row<TEdit>(true, true, false),
        row<TDBEdit>(true, true, false),
        row<TDBLookupComboBox>(true, true, false),
        row<TDBDateEdit>(true, true, false),
        row<TDBComboBox>(true, true, false),
        row<TMemo>(true, true, true),
        row<TDBMemo>(true, true, true),
        row<TcxDateEdit>(true, true, false),
        row<TcxDBDateEdit>(true, true, false),
        row<TcxDBCalcEdit>(true, true, false),
        row<TcxDBMemo>(false, false, false),
    };
    for (const EditRow& r : rows)
        if (typeid(*control) == r.type)
            return &r;
    return nullptr;
}

} // namespace

void HabilitaControles(QWidget* container, bool enable)
{
    for (QWidget* child : ChildControls(container)) {
        // For a plain control the child list is empty, so this call does nothing and only the rule
        // below acts.
        HabilitaControles(child, enable);
        applyFirst(kControlesRules, child, enable);
    }
}

void HabilitaEdicao(QWidget* container, bool edit)
{
    for (QWidget* child : ChildControls(container)) {
        // A container is only passed through; its own state does not change.
        if (IsContainer(child))
            HabilitaEdicao(child, edit);
        else
            applyFirst(kEdicaoRules, child, edit);
    }
}

// Unlocking a `TEdit` enables it, clears read-only, makes it a tab stop and paints it white.
// Locking makes it read-only, drops the tab stop and paints it in the menu colour, but does not
// disable it. A locked `TMemo` stays a tab stop (false || true), and a `TcxDBMemo` changes only
// read-only and colour.
void HabilitaEdicaoControle(QWidget* control, bool edit)
{
    if (!control)
        return;
    const EditRow* r = editRowOf(control);
    if (!r)
        return;
    // `w` is used below without a test, so each class added to the row table must derive from
    // `TWinControl`.
    auto* w = dynamic_cast<TWinControl*>(control);
    if (edit && r->touchesEnabled)
        control->setEnabled(true);
    r->setReadOnly(control, !edit);
    if (r->touchesTabStop)
        w->SetTabStop(edit || r->tabStopLocked);
    w->SetColor(edit ? clWhite() : clMenu());
}

void HabilitaEdicaoCampo(QWidget* control, bool edit) { HabilitaEdicaoControle(control, edit); }

} // namespace kf::forms
