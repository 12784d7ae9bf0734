// The platform form every window of the library stands on (in place of the
// platform's form class): event slots bound to the window's handlers, the
// form's pop-up menu whose item shortcuts work anywhere in the window, key
// preview, the active control, and the toolbar strip the base forms share.
//
// Handlers take the event's sender, as the windows' handlers are written.
// Creation and destruction handlers need the whole object: a window is made
// with CreateForm<T>(...), which runs OnCreate once constructed, and freed
// with Free() or deleteLater(), which run OnDestroy first (a plain delete
// skips it). Every handler runs under kf::guarded when Qt calls it, so no
// exception crosses the event loop; OnCreate failures reach CreateForm's
// caller, as a failing creation does.
//
// The form is a QDialog so that it can be shown modally, but the dialog's own
// keys are switched off: Esc and Enter do only what the window binds.
#pragma once

#include "core/app/application.h"

#include <QAction>
#include <QChar>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace kf::db {
class Dataset;
}

namespace kf::forms {

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum class BorderStyle { Single, Sizeable };
// Enter-key navigation: the plain rule, or the one that leaves Enter to memos.
enum class EnterRule { Plain, MemoAware };

class TForm;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

// The toolbar strip of the base forms.
enum class ToolBarFamily {
    First,  // caption-only buttons
    Second, // glyph above the caption, Panel_Separator_1
    Third,  // as the second, with Template_Separator1 at the left end
};

class TForm : public QDialog, public Freeable {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Event slots, bound by each base to its handlers.
    TNotifyEvent OnCreate, OnShow, OnDestroy, OnActivate;
    TKeyPressEvent OnKeyPress;
    TCloseEvent OnClose;

    // Runs OnCreate (once); CreateForm calls it.
    void RunCreate();
    // Runs OnDestroy, then frees the window (kf::freeWindow comes here).
    void Free() override;

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    // The form's pop-up menu (its item shortcuts work anywhere in the window).
    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu);
    // A control's own pop-up menu; its shortcuts work while focus is inside it.
    void SetControlPopupMenu(QWidget* control, QMenu* menu);

    // The control that has the focus inside the window (nullptr: none).
    QWidget* ActiveControl() const;
    // nullptr takes the focus from every control (the edited one posts).
    void SetActiveControl(QWidget* control);
    // Moves the focus to the next control in tab order.
    void SelectNextControl(bool forward = true);

    // Closes the window as the user would (OnClose decides).
    void Close() { close(); }

    int ModalResult() const { return modalResult_; }
    // A result other than 0 closes the window.
    void SetModalResult(int result);

    BorderStyle Border() const { return border_; }
    void SetBorderStyle(BorderStyle style);
    // The system menu and close icon are always there.
    void SetBorderIcons(bool minimize, bool maximize);

    // The area below the toolbar strip where the window's controls go.
    QWidget* ClientArea() const { return clientArea_; }

    // Named datasets owned by the window; they outlive every control of the
    // window (grids observe them), so windows keep their queries here.
    template <class T> T* CreateDataset(const QString& name)
    {
        auto holder = std::make_unique<Holder<T>>(name);
        T* dataset = &holder->dataset;
        datasets_.push_back(std::move(holder));
        return dataset;
    }
    db::Dataset* FindDataset(const QString& name) const;

    // The Enter rule of the base forms (what FormKeyPress of each base does).
    void EnterKeyNavigation(QChar& Key, EnterRule rule);

    // Toolbar strip: Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel
    // and, by family, Panel_Separator_1 and Template_Separator1.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr; // a row of speed buttons and dividers
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;
    QWidget* Template_Separator1 = nullptr;

protected:
    void CreateToolBarStrip(ToolBarFamily family);
    // A flat speed button of ToolBar1, bound to handler (which may be empty).
    QToolButton* AddSpeedButton(const QString& name, const QString& caption, const QString& hint, TNotifyEvent handler,
                                bool visible = true);
    // A divider of ToolBar1 of the given width (96-dpi pixels).
    QWidget* AddDivider(const QString& name, int width96 = 8);
    // Moves a button or divider of ToolBar1 to its right end.
    void MoveToolBarItemToEnd(QWidget* item);
    // A menu item; handler may be empty (the item then does nothing).
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut,
                         TNotifyEvent handler);
    QAction* AddMenuSeparator(QMenu* menu, const QString& name);
    ToolBarFamily family_ = ToolBarFamily::First;
    QMenu* CreatePopupMenu(const QString& name);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual db::Dataset* get() = 0;
        QString name;
    };
    template <class T> struct Holder : HolderBase {
        explicit Holder(const QString& n) { name = n; }
        db::Dataset* get() override { return &dataset; }
        T dataset;
    };
    bool previewKey(QWidget* receiver, QKeyEvent* event);
    bool tryShortcut(QKeyEvent* event);
    void runDestroy();

    bool keyPreview_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool shownOnce_ = false;
    int modalResult_ = 0;
    BorderStyle border_ = BorderStyle::Sizeable;
    QMenu* popupMenu_ = nullptr;
    QHash<QWidget*, QPointer<QMenu>> controlMenus_;
    QWidget* clientArea_ = nullptr;
    std::vector<std::unique_ptr<HolderBase>> datasets_;
};

// A flat button of a panel of a window (the toolbar strip has its own).
QToolButton* FlatButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});

// Makes a window and runs its creation handler; a failing handler frees the
// window and the failure reaches the caller.
template <class T, class... Args> T* CreateForm(Args&&... args)
{
    T* form = new T(std::forward<Args>(args)...);
    try {
        form->RunCreate();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

} // namespace kf::forms
