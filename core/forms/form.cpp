/*
 * Gives every window its base behaviour: a client area, an optional toolbar strip above it, and
 * handler calls made at fixed points of its life. The creation handler runs at most once, at the
 * latest before the window is first made visible, and the destruction handler runs before a Free
 * or a deferred delete. Key presses arrive through a filter on the application, which tries menu
 * shortcuts first and then offers the character to OnKeyPress; what neither takes goes on to the
 * focused control. The toolbar helpers insert into ToolBar1, so CreateToolBarStrip has to run
 * before them.
 */
#include "core/forms/form.h"

#include "core/app/application.h"
#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/forms/translation.h"
#include "core/forms/units96.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kf::forms {

TForm::TForm(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The client area is the one stretching item of the layout, so it takes whatever height the
    // toolbar strip leaves.
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(clientArea_, 1);
    SetBorderIcons(true, false);
    // Key preview and the form's menu shortcuts see a key before the control.
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    // The filter goes first, so key events raised while the children are torn down no longer reach
    // this half-destroyed window.
    qApp->removeEventFilter(this);
    // Controls first: grids observe the window's datasets.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // QWidget would delete its children only after this class's members, datasets_ included, are
    // gone, so the direct children and all they contain are deleted here.
    for (QWidget* w : children)
        delete w;
    datasets_.clear();
}

void TForm::RunCreate()
{
    if (created_)
        return;
    // Set before the handler runs: a handler that shows the window comes back here through
    // setVisible and must not start a second run. A handler that throws is not run again either.
    created_ = true;
    if (OnCreate)
        OnCreate(this);
}

void TForm::runDestroy()
{
    if (destroyed_)
        return;
    // Set first, so a nested or later request to destroy the window returns at once.
    destroyed_ = true;
    if (OnDestroy)
        guarded([&] { OnDestroy(this); });
}

void TForm::Free()
{
    // The handler may use the whole object, so it runs before the destructor starts. The caller's
    // pointer is dead once this returns.
    runDestroy();
    delete this;
}

// Compares names without regard to case, in order of creation. If two datasets share a name the
// earlier one is found, and nullptr means there is none.
db::Dataset* TForm::FindDataset(const QString& name) const
{
    for (const auto& h : datasets_)
        if (h->name.compare(name, Qt::CaseInsensitive) == 0)
            return h->get();
    return nullptr;
}

void TForm::SetPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Without this, each call would leave one more connection behind and a single right click
    // would pop the menu up several times.
    disconnect(this, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu)
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) {
                    if (popupMenu_)
                        popupMenu_->popup(mapToGlobal(pos));
                });
}

void TForm::SetControlPopupMenu(QWidget* control, QMenu* menu)
{
    // tryShortcut reads this map as it walks up from the focused control. The entry turns null by
    // itself when the menu is deleted, and null entries are skipped there.
    controlMenus_.insert(control, menu);
    control->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (menu)
        connect(control, &QWidget::customContextMenuRequested, this, [control, menu](const QPoint& pos) {
            menu->popup(control->mapToGlobal(pos));
        });
}

QWidget* TForm::ActiveControl() const
{
    // For a window, Qt remembers the child that last took the focus, so this also answers while
    // another window is active.
    QWidget* f = focusWidget();
    return f && f != this ? f : nullptr;
}

void TForm::SetActiveControl(QWidget* control)
{
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* f = focusWidget())
        f->clearFocus();
}

void TForm::SelectNextControl(bool forward)
{
    // Uses Qt's own tab chain, which wraps round at either end.
    focusNextPrevChild(forward);
}

void TForm::SetModalResult(int result)
{
    // Stored before closing, so the close handler can already read it. If that handler refuses to
    // close, the value stays.
    modalResult_ = result;
    if (result != 0)
        close();
}

// The style is read at the first showing, where showEvent freezes the size for Single, so it has
// to be chosen before then.
void TForm::SetBorderStyle(BorderStyle style)
{
    border_ = style;
}

void TForm::SetBorderIcons(bool minimize, bool maximize)
{
    // CustomizeWindowHint turns off the platform's default set of title bar buttons, so only those
    // listed here appear.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint;
    if (minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    // Qt hides a visible window when its flags change, so call this before showing the window, or
    // show it again afterwards.
    setWindowFlags(flags);
}

// ---------------------------------------------------------------- keys

namespace {

// The character a key press stands for, as the platform's key-press event
// gives it (Enter is 13; Ctrl+Enter is not a plain Enter).
QChar keyChar(const QKeyEvent* e)
{
    // Shift and the keypad flag are ignored: Shift+Enter and the keypad's Enter both give 13,
    // while Ctrl+Enter gives the null character.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return mods == Qt::NoModifier ? QChar(13) : QChar();
    if (e->key() == Qt::Key_Escape)
        return mods == Qt::NoModifier ? QChar(27) : QChar();
    const QString text = e->text();
    // Arrows and function keys have no single character of text and give null too, which
    // previewKey takes as nothing to offer.
    return text.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier)) ? text[0] : QChar();
}

// Folds the keypad's Enter into Return and drops the keypad flag, so one shortcut answers to both
// keys.
QKeySequence keySequenceOf(const QKeyEvent* e)
{
    int key = e->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// Searches depth first in menu order and returns the first match, enabled or not. An item that
// opens a submenu is never a match itself, and a partly typed chord does not count.
QAction* findShortcut(const QMenu* menu, const QKeySequence& seq)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* sub = findShortcut(a->menu(), seq))
                return sub;
            continue;
        }
        if (!a->isSeparator() && !a->shortcut().isEmpty() && a->shortcut().matches(seq) == QKeySequence::ExactMatch)
            return a;
    }
    return nullptr;
}

bool isMemo(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

} // namespace

bool TForm::tryShortcut(QKeyEvent* event)
{
    // A modifier pressed on its own is only the start of a combination.
    if (event->key() == Qt::Key_unknown || event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift
        || event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta)
        return false;
    const QKeySequence seq = keySequenceOf(event);
    // The focused control's menu and its parents' come before the form's.
    std::vector<QMenu*> menus;
    for (QWidget* w = ActiveControl(); w && w != this; w = w->parentWidget())
        if (QMenu* m = controlMenus_.value(w))
            menus.push_back(m);
    if (popupMenu_)
        menus.push_back(popupMenu_);
    for (QMenu* m : menus)
        if (QAction* a = findShortcut(m, seq)) {
            // A disabled match ends the search, so the same shortcut in an outer menu does not
            // fire in its place; the key then goes on to OnKeyPress.
            if (!a->isEnabled())
                return false;
            a->trigger();
            return true;
        }
    return false;
}

// Returns true when the key is used up. Shortcuts work even with key preview off; the character
// handler needs both keyPreview_ and a bound OnKeyPress.
bool TForm::previewKey(QWidget* receiver, QKeyEvent* event)
{
    Q_UNUSED(receiver);
    if (tryShortcut(event))
        return true;
    if (!keyPreview_ || !OnKeyPress)
        return false;
    QChar key = keyChar(event);
    if (key.isNull())
        return false;
    guarded([&] { OnKeyPress(this, key); });
    // The handler takes the key by setting its reference to null. Enter arrives as 13,
    // EnterKeyNavigation nulls it, and the true returned here keeps it from the control.
    return key.isNull();
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and is called for events of other windows too, so the
    // cheap tests come first.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this)
        return false;
    // A key press travels up from the focused control when it is ignored:
    // only its first receiver is previewed.
    QWidget* focus = focusWidget();
    if (w != (focus ? focus : this))
        return false;
    bool consumed = false;
    // If the preview throws, consumed stays false and the key goes on to the control.
    guarded([&] { consumed = previewKey(w, static_cast<QKeyEvent*>(event)); });
    return consumed;
}

// Calls QWidget's version, because QDialog's would reject the dialog on Esc and click the default
// button on Enter.
void TForm::keyPressEvent(QKeyEvent* event)
{
    // Not the dialog's keys: Esc and Enter do what the window binds, no more.
    QWidget::keyPressEvent(event);
}

// Meant to be called from a key handler: nulling Key marks Enter as used, leaving it at 13 lets
// the control have it.
void TForm::EnterKeyNavigation(QChar& Key, EnterRule rule)
{
    if (Key != QChar(13))
        return;
    QWidget* control = ActiveControl();
    // The plain grid keeps the key and moves across its columns, wrapping.
    for (QWidget* w = control; w && w != this; w = w->parentWidget())
        if (auto* grid = qobject_cast<TDBGrid*>(w)) {
            // With three visible columns the indices are 0 to 2: from 1 it moves to 2, and at 2
            // the test 2 < 2 fails and it returns to 0.
            if (grid->SelectedIndex() < grid->FieldCount() - 1)
                grid->SetSelectedIndex(grid->SelectedIndex() + 1);
            else
                grid->SetSelectedIndex(0);
            return;
        }
    // The focus may be on a child of the memo, so the parent is asked as well.
    if (rule == EnterRule::MemoAware && control
        && (isMemo(control) || (control->parentWidget() && isMemo(control->parentWidget()))))
        return;
    // Cleared before the focus moves on, so the control being left does not also act on Enter.
    Key = QChar();
    SelectNextControl(true);
}

// ---------------------------------------------------------------- life cycle events

void TForm::setVisible(bool visible)
{
    // A window made without CreateForm still runs its creation handler first.
    if (visible && !created_)
        RunCreate();
    // An exception from the creation handler passes through to whoever shows the window, and this
    // line is then not reached.
    QDialog::setVisible(visible);
}

bool TForm::event(QEvent* event)
{
    // deleteLater ends up here while the object is still whole, the last moment at which the
    // destruction handler can use it.
    if (event->type() == QEvent::DeferredDelete)
        runDestroy();
    else if (event->type() == QEvent::WindowActivate && OnActivate)
        guarded([&] { OnActivate(this); });
    // For a deferred delete the base call destroys this object, so no member may be touched after
    // it.
    return QDialog::event(event);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimized
    // window, and must not run OnShow again.
    if (event->spontaneous())
        return;
    // Centred only once, so a position the user chose survives hiding and showing. A frame 800
    // wide on a screen 1920 wide starts at 560.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        if (border_ == BorderStyle::Single)
            setFixedSize(size());
    }
    // Translation runs at each showing made by the program and before OnShow, so the handler has
    // the last word on captions.
    for (TsiLang* lang : findChildren<TsiLang*>())
        guarded([&] { lang->Translate(); });
    if (OnShow)
        guarded([&] { OnShow(this); });
}

void TForm::closeEvent(QCloseEvent* event)
{
    // With no close handler the window is hidden and stays alive.
    TCloseAction action = caHide;
    if (OnClose) {
        bool failed = true;
        guarded([&] {
            OnClose(this, action);
            failed = false;
        });
        // A failing close handler keeps the window open.
        if (failed)
            action = caNone;
    }
    if (action == caNone) {
        event->ignore();
        return;
    }
    // Ignoring the event keeps the window open, so it can be minimized.
    if (action == caMinimize) {
        event->ignore();
        showMinimized();
        return;
    }
    QDialog::closeEvent(event);
    // Deletion is deferred because this window's own close event is still on the stack; event()
    // then runs the destruction handler.
    if (action == caFree && event->isAccepted())
        deleteLater();
}

// ---------------------------------------------------------------- toolbar strip

namespace {

void paintWhite(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    // Child widgets do not paint their window colour by default, so the palette alone would show
    // nothing.
    w->setAutoFillBackground(true);
}

QFrame* panel(QWidget* parent, const QString& name, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::NoFrame);
    f->setFixedHeight(height);
    paintWhite(f);
    return f;
}

} // namespace

void TForm::CreateToolBarStrip(ToolBarFamily family)
{
    family_ = family;
    // Of the 37 units, 5 go to the top panel and 3 to the bevel, which leaves 29 for ToolBar1, or
    // 28 where the 1-unit separator is added.
    Panel_ToolBar = panel(this, QStringLiteral("Panel_ToolBar"), px96(37, this));
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    Panel_TopToolBar = panel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), px96(5, this));
    strip->addWidget(Panel_TopToolBar);

    ToolBar1 = new QFrame(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    paintWhite(ToolBar1);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The closing stretch keeps the items to the left. It has to remain the last item, because the
    // helpers insert just before it.
    row->addStretch(1);
    strip->addWidget(ToolBar1, 1);

    if (family != ToolBarFamily::First) {
        Panel_Separator_1 = panel(Panel_ToolBar, QStringLiteral("Panel_Separator_1"), px96(1, this));
        strip->addWidget(Panel_Separator_1);
    }
    // Added while the row holds nothing but the stretch, which puts it at the left end.
    if (family == ToolBarFamily::Third)
        Template_Separator1 = AddDivider(QStringLiteral("Template_Separator1"), 4);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(px96(3, this));
    strip->addWidget(Bevel_Panel);

    // Index 0 places the strip above the client area. The cast relies on the layout made in the
    // constructor.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Panel_ToolBar);
}

QToolButton* TForm::AddSpeedButton(const QString& name, const QString& caption, const QString& hint,
                                   TNotifyEvent handler, bool visible)
{
    auto* b = new TSpeedButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // Read from family_, so buttons added before CreateToolBarStrip would have no row and no
    // settled style.
    b->setToolButtonStyle(family_ == ToolBarFamily::First ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    b->setMinimumHeight(px96(family_ == ToolBarFamily::First ? 25 : 26, this));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setBold(true);
    b->setFont(f);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 0x80)); // navy
    b->setPalette(pal);
    b->setVisible(visible);
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // With two buttons and the stretch the count is 3, so the new button goes in at index 2, ahead
    // of the stretch.
    row->insertWidget(row->count() - 1, b);
    if (handler)
        connect(b, &QToolButton::clicked, this, [b, handler] { guarded([&] { handler(b); }); });
    return b;
}

QToolButton* FlatButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

QWidget* TForm::AddDivider(const QString& name, int width96)
{
    auto* d = new QFrame(ToolBar1);
    d->setObjectName(name);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    d->setFixedWidth(px96(width96, this));
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    row->insertWidget(row->count() - 1, d);
    return d;
}

void TForm::MoveToolBarItemToEnd(QWidget* item)
{
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // The count drops with the removal: three items and the stretch leave 3, so the item goes back
    // in at index 2, last before the stretch.
    row->removeWidget(item);
    row->insertWidget(row->count() - 1, item);
}

// The form owns the menu, but it opens and answers to shortcuts only after SetPopupMenu or
// SetControlPopupMenu binds it.
QMenu* TForm::CreatePopupMenu(const QString& name)
{
    auto* m = new QMenu(this);
    m->setObjectName(name);
    return m;
}

QAction* TForm::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                            TNotifyEvent handler)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    // The window dispatches the shortcut itself (see tryShortcut); Qt's own
    // shortcut map would only see it while the menu is open.
    a->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(a);
    // A click and tryShortcut both end in this signal, so the handler runs the same way for
    // either, with the action as its sender.
    if (handler)
        connect(a, &QAction::triggered, this, [a, handler] { guarded([&] { handler(a); }); });
    return a;
}

QAction* TForm::AddMenuSeparator(QMenu* menu, const QString& name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    return a;
}

} // namespace kf::forms
