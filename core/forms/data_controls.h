// The controls of the record windows: plain and data-aware edits, memos,
// combo boxes, the lookup combo box and check boxes, and the data source they
// are bound through. They stand on Qt widgets but keep the platform's class
// tree, because the windows' code asks "is a TCustomEdit" (descendants count)
// and "is exactly TDBEdit" (the class itself only): IsA<T> and IsExactly<T>.
//
// Class map (platform class: the Qt widget it is; what it "is a" besides itself).
// The VCL and RX classes follow the platform's tree, the DevExpress ones
// (TcxDB..., Tcx...) theirs; a DB variant of a DevExpress editor is a sibling
// of the plain one, never its descendant, as in that pack.
//   TControl           (no widget)      every control here, windowed or not
//   TWinControl        (no widget)      a TControl: every control but TSpeedButton;
//                                       OnEnter, OnExit, OnChange, TabStop, Color
//   TCustomEdit        (no widget)      a TWinControl: the VCL and RX edits and memos
//   TCustomMemo        (no widget)      a TCustomEdit
//   TEdit              QLineEdit        a TCustomEdit
//   TDBEdit            QLineEdit        a TCustomEdit (not a TEdit, as on the platform)
//   TNumEdit           QLineEdit        a TCustomEdit (num_edit.h)
//   TDBDateEdit        QDateEdit        a TCustomEdit (the RX date edit is a mask edit)
//   TMemo              QPlainTextEdit   a TCustomMemo, TCustomEdit
//   TDBMemo            QPlainTextEdit   a TCustomMemo, TCustomEdit (not a TMemo)
//   TCustomComboBox    QComboBox        a TWinControl
//   TComboBox          QComboBox        a TCustomComboBox
//   TDBComboBox        QComboBox        a TCustomComboBox (not a TComboBox)
//   TDBLookupComboBox  QComboBox        a TWinControl only (the platform's lookup
//                                       control is no combo box)
//   TCustomCheckBox    QCheckBox        a TWinControl
//   TCheckBox          QCheckBox        a TCustomCheckBox
//   TDBCheckBox        QCheckBox        a TCustomCheckBox (not a TCheckBox)
//   TButton            QPushButton      a TWinControl
//   TSpeedButton       QToolButton      a TControl only (a graphic control: no
//                                       focus, no TabStop); the toolbar buttons
//   TCustomRadioGroup  QGroupBox        a TWinControl; its items are inner radio buttons
//   TRadioGroup        QGroupBox        a TCustomRadioGroup
//   TcxCustomEdit      (no widget)      a TWinControl: the DevExpress editors, whose
//                                       read-only flag is their properties' (ReadOnly)
//                                       and whose style colour is Color
//   TcxCustomTextEdit  (no widget)      a TcxCustomEdit with a text
//   TcxCustomDateEdit  QDateEdit        a TcxCustomTextEdit
//   TcxDateEdit        QDateEdit        a TcxCustomDateEdit
//   TcxDBDateEdit      QDateEdit        a TcxCustomDateEdit (not a TcxDateEdit)
//   TcxDBCalcEdit      QLineEdit        a TcxCustomTextEdit
//   TcxDBMemo          QPlainTextEdit   a TcxCustomTextEdit
//   TcxCustomCheckBox  QCheckBox        a TcxCustomEdit (not a TCustomCheckBox)
//   TcxDBCheckBox      QCheckBox        a TcxCustomCheckBox
//   TcxCustomRadioGroup QGroupBox       a TcxCustomEdit (not a TCustomRadioGroup)
//   TcxRadioGroup      QGroupBox        a TcxCustomRadioGroup
//   TcxDBRadioGroup    QGroupBox        a TcxCustomRadioGroup (not a TcxRadioGroup)
//   TcxGrid            QFrame           a TWinControl holding its table views (grid.h)
// Only these classes are controls to the windows' code: the widgets Qt builds
// inside them (a date edit's line, a group's radio buttons, a grid's view) are
// never visited as controls of their own. Null dates show as an empty box.
// The data-aware ones (TDB...) are also a TDataControl: DataSource, DataField.
//
// Events: OnEnter and OnExit run when the focus moves between controls, not
// when the window is deactivated or a pop-up opens (a message box shown over
// the window leaves the edit as it is). Every handler runs under kf::guarded,
// so an exception reaches the application's error handler and never the event
// loop. OnChange runs on every change of the control's value, a field shown
// again included, as on the platform. A lookup that writes its choice and runs
// the exit itself marks it (ExitDone), so that leaving the control does not run
// the exit a second time for the same value.
//
// Writing to the field, as the platform's data links do:
// - an edit, memo, date or typed combo text is pending while the control has the
//   focus; it is written when the control loses the focus (before OnExit),
//   and by the dataset's Post, which first asks every bound control for its
//   pending text. Until then the field, and so RegistroAlterado, does not see it.
// - picking a combo item, a lookup item, a radio item or toggling a check box
//   writes at once (the platform's check box and combo box wait for the focus
//   to leave; a choice the user made is then seen by a close question asked
//   meanwhile).
// - the first change typed into a control whose dataset is browsing puts the
//   dataset into edit state (the data source's AutoEdit, on by default).
// - an empty text writes NULL (as Oracle takes an empty text).
// A write that fails (a text that is no number for a numeric field) reaches
// the error handler and the focus goes back to the control, its text kept.
// Clearing the window's active control (TForm::SetActiveControl(nullptr)) is
// a focus change: the edit writes its field and runs OnExit; code that must
// write without the handler detaches OnExit first and runs it itself.
//
// Read-only combo boxes, lookups and check boxes stay enabled and take the
// focus, but no change from the user; edits and memos are read-only as Qt's.
#pragma once

#include "core/app/application.h"
#include "core/db/dataset.h"
#include "core/util/mascara_edicao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace kf::forms {

using TControlNotifyEvent = std::function<void(QObject* Sender)>;

// ---------------------------------------------------------------- class tests

// "is a": the class or a descendant.
template <class T, class O> bool IsA(const O* object)
{
    return object && dynamic_cast<const T*>(object) != nullptr;
}
// "exactly": the object's own class, no descendant.
template <class T, class O> bool IsExactly(const O* object)
{
    return object && typeid(*object) == typeid(T);
}

// ---------------------------------------------------------------- data source

class TDataSource;

// The tie of something to a data source; the source tells it what its
// dataset did.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    // The source's dataset; nullptr when none.
    db::Dataset* DataSet() const;
    // The dataset is open.
    bool Active() const;

protected:
    friend class TDataSource;
    // Opened, closed, rows inserted, removed or changed.
    virtual void dataSetChanged() {}
    // The current record (field -1) or one of its fields changed.
    virtual void recordChanged(int field) { (void)field; }
    // Post is about to store the edit.
    virtual void updateRecord() {}
    // A control began the edit of the browsing record: the values are the
    // same, only a new record's defaults may differ.
    virtual void editBegun() {}

private:
    TDataSource* source_ = nullptr;
};

// The data source of the windows: the dataset a group of controls shows.
class TDataSource : public QObject, private db::DatasetObserver {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    db::Dataset* DataSet() const { return dataset_; }
    void SetDataSet(db::Dataset* dataset);
    // Typing into a control of a browsing dataset begins its edit.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }
    // Every bound control writes its pending text (what Post does first).
    void UpdateRecord() { updateRecord(); }

private:
    friend class TDataLink;
    friend class TDataControl;
    void datasetReset() override;
    void rowChanged(int) override { rowsChanged(); }
    void rowInserted(int) override { rowsChanged(); }
    void rowRemoved(int) override { rowsChanged(); }
    void rowsChanged();
    void datasetDestroyed() override;
    void recordChanged(int field) override;
    void updateRecord() override;
    template <class F> void forEach(F f);
    // Begins the edit of the browsing record for a control, keeping what the
    // controls show.
    void beginEdit();

    db::Dataset* dataset_ = nullptr;
    bool autoEdit_ = true;
    // Set while a control begins the edit itself: the values shown stay.
    bool quiet_ = false;
    std::vector<TDataLink*> links_;
};

// What a data-aware control does for its field link.
class TDataControl {
public:
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    const QString& DataField() const;
    void SetDataField(const QString& fieldName);
    // The bound field of the open dataset; nullptr when there is none.
    db::Field* Field() const;
    // A value is pending in the control, not yet written into the field.
    bool Modified() const;
    // Writes the pending value into the field (nothing when none is pending).
    void UpdateRecord();

protected:
    TDataControl();
    virtual ~TDataControl();
    // Shows the field's value (nullptr: nothing bound; show empty).
    virtual void showField(db::Field* field) = 0;
    // The value to write: a text (empty means NULL), a Boolean or a key.
    virtual QVariant pendingValue() const = 0;
    // The user changed the value: pending from now on.
    void userChanged();
    // The user picked a value: written at once.
    void userPicked();
    // True while the control shows a field's value (changes are not the user's).
    bool loading() const;
    // Shows the field again.
    void reload();

private:
    class Link;
    Link* link_;
};

// ---------------------------------------------------------------- event mixins

// Every control of the windows (the marker the class tests look for).
class TControl {
public:
    virtual ~TControl() = default;
};

class TWinControl : public TControl {
public:
    TControlNotifyEvent OnEnter, OnExit, OnChange;
    // A lookup that wrote its choice into the control and ran the control's
    // exit itself (and the exit passed) says so here: the focus leaving the
    // control then runs OnExit only when the value changed meanwhile, so an
    // exit's checks and questions come once per value. The mark lasts until
    // the control is next entered or left.
    void ExitDone();
    // True, once, when OnExit already ran for the value the control holds
    // (ExitDone); the mark is cleared either way.
    bool TakeExitDone();
    // In the Tab order.
    bool TabStop() const;
    void SetTabStop(bool on);
    // The background colour.
    QColor Color() const;
    void SetColor(const QColor& color);

protected:
    virtual QWidget* self() = 0;
    const QWidget* self() const { return const_cast<TWinControl*>(this)->self(); }
    // The control got the focus from another control.
    void enter(QWidget* self);
    // The control lost the focus to another control (or the form cleared it):
    // a data-aware control writes its field, then OnExit runs.
    void exit(QWidget* self);
    // The value changed.
    virtual void valueChanged(QWidget* self);
    // A data-aware control writes its pending value here.
    virtual void writePending() {}
    // The value an exit runs for (ExitDone); none: the control cannot tell,
    // and its exit always runs.
    virtual std::optional<QVariant> exitValue() const { return std::nullopt; }

private:
    std::optional<QVariant> exitDoneFor_;
};

// An edit or memo.
class TCustomEdit : public TWinControl {
public:
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool on) = 0;
};

class TCustomMemo : public TCustomEdit {};

// A DevExpress editor: the read-only flag of its properties.
class TcxCustomEdit : public TWinControl {
public:
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool on) = 0;
};

// A DevExpress editor with a text.
class TcxCustomTextEdit : public TcxCustomEdit {
public:
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};

namespace detail {

// Focus events of a control, as the platform counts them.
template <class Widget, class Mixin> class Control : public Widget, public Mixin {
public:
    explicit Control(QWidget* parent) : Widget(parent) {}

protected:
    QWidget* self() override { return this; }
    static bool betweenControls(Qt::FocusReason reason)
    {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
    void focusInEvent(QFocusEvent* event) override
    {
        Widget::focusInEvent(event);
        if (betweenControls(event->reason()))
            this->enter(this);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Widget::focusOutEvent(event);
        if (betweenControls(event->reason()))
            this->exit(this);
    }
};

// The text of a line edit or a plain-text memo.
template <class Widget, class Mixin> class EditControl : public Control<Widget, Mixin> {
public:
    explicit EditControl(QWidget* parent) : Control<Widget, Mixin>(parent)
    {
        if constexpr (std::is_base_of_v<QLineEdit, Widget>)
            QObject::connect(this, &QLineEdit::textChanged, this, [this] { this->valueChanged(this); });
        else
            QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { this->valueChanged(this); });
    }
    QString Text() const override
    {
        if constexpr (std::is_base_of_v<QLineEdit, Widget>)
            return this->text();
        else
            return this->toPlainText();
    }
    void SetText(const QString& text) override
    {
        if constexpr (std::is_base_of_v<QLineEdit, Widget>)
            this->setText(text);
        else
            this->setPlainText(text);
    }
    bool ReadOnly() const override { return this->isReadOnly(); }
    void SetReadOnly(bool on) override { this->setReadOnly(on); }

protected:
    std::optional<QVariant> exitValue() const override { return QVariant(Text()); }
};

// The field link of a data-aware control: its value is shown from the field
// and written back by the rules at the head of this file.
template <class Base> class DataAware : public Base, public TDataControl {
public:
    explicit DataAware(QWidget* parent) : Base(parent) {}

protected:
    void valueChanged(QWidget* self) override
    {
        if (!loading())
            guarded([&] { userChanged(); });
        Base::valueChanged(self);
    }
    void writePending() override { UpdateRecord(); }
    std::optional<QVariant> exitValue() const override
    {
        if (const db::Field* f = this->Field())
            return f->Value();
        return std::nullopt;
    }
};

// A data-aware edit or memo: the field's text. Without focus it shows the
// field's display text (its display format), with the focus the plain value
// for typing. An edit mask shows the value laid into the mask at all times
// and stores what was typed, without the literals when the mask says so.
template <class Base> class TextDataAware : public DataAware<Base> {
public:
    explicit TextDataAware(QWidget* parent) : DataAware<Base>(parent) {}

    // "mask;saveLiterals;blank" (core/util/mascara_edicao.h); empty: none.
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask)
    {
        editMask_ = mask;
        if (!this->Modified())
            this->reload();
    }

protected:
    void showField(db::Field* field) override { this->SetText(field ? shown(*field) : QString()); }
    QVariant pendingValue() const override
    {
        QString text = this->Text();
        if (!editMask_.isEmpty())
            text = util::MascaraEdicao(editMask_).valor(text);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // Entering and leaving switch between the plain and the formatted value.
    void focusInEvent(QFocusEvent* event) override
    {
        DataAware<Base>::focusInEvent(event);
        if (formatted() && !this->Modified())
            this->reload();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        DataAware<Base>::focusOutEvent(event);
        if (formatted() && !this->Modified())
            this->reload();
    }

private:
    bool formatted() const
    {
        const db::Field* f = this->Field();
        return f && editMask_.isEmpty() && !f->DisplayFormat().isEmpty();
    }
    QString shown(const db::Field& field) const
    {
        if (!editMask_.isEmpty())
            return util::MascaraEdicao(editMask_).formatar(field.AsString());
        return this->hasFocus() ? field.AsString() : field.DisplayText();
    }

    QString editMask_;
};

using EditBase = EditControl<QLineEdit, TCustomEdit>;
using MemoBase = EditControl<QPlainTextEdit, TCustomMemo>;
using DBEditBase = TextDataAware<EditControl<QLineEdit, TCustomEdit>>;
using DBMemoBase = TextDataAware<EditControl<QPlainTextEdit, TCustomMemo>>;
// A combo box the user can be kept from changing (read-only), still enabled.
class ComboBase : public Control<QComboBox, TWinControl> {
public:
    explicit ComboBase(QWidget* parent) : Control(parent) {}
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool readOnly_ = false;
};
// A check box: the grey state, read-only, OnClick on a toggle by the user.
template <class Mixin> class CheckControl : public Control<QCheckBox, Mixin> {
public:
    explicit CheckControl(QWidget* parent);
    // The grey state is one the user can click to.
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool on);
    // The user cannot toggle it; it stays enabled.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

    // Runs when the user toggles the box.
    TControlNotifyEvent OnClick;

protected:
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void toggledByUser() {}

private:
    bool allowGrayed_ = false;
    bool readOnly_ = false;
};

} // namespace detail

// ---------------------------------------------------------------- edits and memos

class TEdit : public detail::EditBase {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr) : detail::EditBase(parent) {}
};

class TDBEdit : public detail::DBEditBase {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr) : detail::DBEditBase(parent) {}
};

class TMemo : public detail::MemoBase {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr) : detail::MemoBase(parent) {}
};

class TDBMemo : public detail::DBMemoBase {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr) : detail::DBMemoBase(parent) {}
};

// ---------------------------------------------------------------- combo boxes

class TCustomComboBox : public detail::ComboBase {
    Q_OBJECT
public:
    explicit TCustomComboBox(QWidget* parent = nullptr);

protected:
    // An item picked from the list (not typed).
    virtual void picked() {}

private:
    QString shownText_;
};

class TComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr) : TCustomComboBox(parent) {}
};

namespace detail {
using DBComboBase = DataAware<TCustomComboBox>;
}

// The field takes the text: picked from the items or typed (editable by
// default, as the platform's drop-down style; setEditable(false) keeps to the list).
class TDBComboBox : public detail::DBComboBase {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

protected:
    void picked() override;
    void showField(db::Field* field) override;
    QVariant pendingValue() const override;
};

namespace detail {
using DBLookupBase = DataAware<ComboBase>;
}

// The field takes the KeyField value of the row picked from ListSource's
// dataset; the list shows ListField. A field value with no row in the list
// shows nothing. OnClick runs after a pick was written.
class TDBLookupComboBox : public detail::DBLookupBase {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* source);
    const QString& KeyField() const { return keyField_; }
    void SetKeyField(const QString& name);
    const QString& ListField() const { return listField_; }
    void SetListField(const QString& name);
    // The key of the item shown (null when none).
    QVariant KeyValue() const;

    TControlNotifyEvent OnClick;

protected:
    void showField(db::Field* field) override;
    QVariant pendingValue() const override;

private:
    class ListLink;
    void rebuildList();
    ListLink* list_;
    QString keyField_, listField_;
};

// ---------------------------------------------------------------- check boxes

class TCustomCheckBox : public detail::CheckControl<TWinControl> {
    Q_OBJECT
public:
    explicit TCustomCheckBox(QWidget* parent = nullptr) : CheckControl(parent) {}
};

class TCheckBox : public TCustomCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr) : TCustomCheckBox(parent) {}
};

namespace detail {

// A Boolean field is checked when true; any other field when its text matches
// one of ValueChecked's texts (separated by ';', ignoring case), unchecked
// when it matches ValueUnchecked's, grey otherwise and when NULL. A toggle
// writes the first text of the state (or the Boolean).
template <class Base> class DBCheck : public DataAware<Base> {
public:
    explicit DBCheck(QWidget* parent) : DataAware<Base>(parent) {}
    const QString& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& values);
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& values);

protected:
    void toggledByUser() override { this->userPicked(); }
    void showField(db::Field* field) override;
    QVariant pendingValue() const override;

private:
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};

} // namespace detail

class TDBCheckBox : public detail::DBCheck<TCustomCheckBox> {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr) : DBCheck(parent) {}
};

class TcxCustomCheckBox : public detail::CheckControl<TcxCustomEdit> {
    Q_OBJECT
public:
    explicit TcxCustomCheckBox(QWidget* parent = nullptr) : CheckControl(parent) {}
};

// The DevExpress data-aware check box: the field rules of TDBCheckBox.
class TcxDBCheckBox : public detail::DBCheck<TcxCustomCheckBox> {
    Q_OBJECT
public:
    explicit TcxDBCheckBox(QWidget* parent = nullptr) : DBCheck(parent) {}
};

// ---------------------------------------------------------------- buttons

class TButton : public detail::Control<QPushButton, TWinControl> {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);
    TControlNotifyEvent OnClick;
};

// A flat button that takes no focus (the toolbar buttons of the windows).
class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
};

// ---------------------------------------------------------------- radio groups

namespace detail {

// A group box of radio buttons, one per item; ItemIndex -1 picks none. While
// read-only the user cannot pick (the group stays enabled).
template <class Mixin> class RadioGroupControl : public Control<QGroupBox, Mixin> {
public:
    explicit RadioGroupControl(QWidget* parent);
    QStringList Items() const;
    void SetItems(const QStringList& captions);
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    // Runs when the user picks an item.
    TControlNotifyEvent OnClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void pickedByUser() {}

private:
    QButtonGroup* group_;
    bool readOnly_ = false;
};

} // namespace detail

class TCustomRadioGroup : public detail::RadioGroupControl<TWinControl> {
    Q_OBJECT
public:
    explicit TCustomRadioGroup(QWidget* parent = nullptr) : RadioGroupControl(parent) {}
};

class TRadioGroup : public TCustomRadioGroup {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr) : TCustomRadioGroup(parent) {}
};

class TcxCustomRadioGroup : public detail::RadioGroupControl<TcxCustomEdit> {
    Q_OBJECT
public:
    explicit TcxCustomRadioGroup(QWidget* parent = nullptr) : RadioGroupControl(parent) {}
};

class TcxRadioGroup : public TcxCustomRadioGroup {
    Q_OBJECT
public:
    explicit TcxRadioGroup(QWidget* parent = nullptr) : TcxCustomRadioGroup(parent) {}
};

namespace detail {
using DBRadioGroupBase = DataAware<TcxCustomRadioGroup>;
}

// The field holds the picked item's value (Values, by item; an item without
// one gives its caption). A field value no item has picks none. A pick is
// written at once.
class TcxDBRadioGroup : public detail::DBRadioGroupBase {
    Q_OBJECT
public:
    explicit TcxDBRadioGroup(QWidget* parent = nullptr) : detail::DBRadioGroupBase(parent) {}
    const QStringList& Values() const { return values_; }
    void SetValues(const QStringList& values);

protected:
    void pickedByUser() override { userPicked(); }
    void showField(db::Field* field) override;
    QVariant pendingValue() const override;

private:
    QString valueOf(int item) const;
    QStringList values_;
};

// ---------------------------------------------------------------- date edits

namespace detail {

// A date edit that can be empty (a NULL date): its lowest date stands for
// none and shows blank. Text is the date as dd/mm/yyyy, empty for none.
template <class Mixin> class DateEditControl : public Control<QDateEdit, Mixin> {
public:
    explicit DateEditControl(QWidget* parent);
    // The date; invalid when empty.
    QDate Date() const;
    void SetDate(const QDate& date);
    QString Text() const override;
    void SetText(const QString& text) override;
    bool ReadOnly() const override { return this->isReadOnly(); }
    void SetReadOnly(bool on) override { this->setReadOnly(on); }
};

// The field's date, written back as a date (NULL when empty).
template <class Base> class DateDataAware : public DataAware<Base> {
public:
    explicit DateDataAware(QWidget* parent) : DataAware<Base>(parent) {}

protected:
    void showField(db::Field* field) override
    {
        this->SetDate(field && !field->IsNull() ? field->AsDate() : QDate());
    }
    QVariant pendingValue() const override
    {
        const QDate date = this->Date();
        return date.isValid() ? QVariant(date) : QVariant();
    }
};

} // namespace detail

class TcxCustomDateEdit : public detail::DateEditControl<TcxCustomTextEdit> {
    Q_OBJECT
public:
    explicit TcxCustomDateEdit(QWidget* parent = nullptr) : DateEditControl(parent) {}
};

class TcxDateEdit : public TcxCustomDateEdit {
    Q_OBJECT
public:
    explicit TcxDateEdit(QWidget* parent = nullptr) : TcxCustomDateEdit(parent) {}
};

class TcxDBDateEdit : public detail::DateDataAware<TcxCustomDateEdit> {
    Q_OBJECT
public:
    explicit TcxDBDateEdit(QWidget* parent = nullptr) : DateDataAware(parent) {}
};

namespace detail {
class RxDateEdit : public DateEditControl<TCustomEdit> {
public:
    explicit RxDateEdit(QWidget* parent) : DateEditControl(parent) {}
};
} // namespace detail

// The RX data-aware date edit.
class TDBDateEdit : public detail::DateDataAware<detail::RxDateEdit> {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget* parent = nullptr) : DateDataAware(parent) {}
};

// ---------------------------------------------------------------- DevExpress text editors

namespace detail {
using CalcEditBase = TextDataAware<EditControl<QLineEdit, TcxCustomTextEdit>>;
using CxMemoBase = TextDataAware<EditControl<QPlainTextEdit, TcxCustomTextEdit>>;
} // namespace detail

// The calculator edit: the field's number as text, right-aligned.
class TcxDBCalcEdit : public detail::CalcEditBase {
    Q_OBJECT
public:
    explicit TcxDBCalcEdit(QWidget* parent = nullptr);
};

class TcxDBMemo : public detail::CxMemoBase {
    Q_OBJECT
public:
    explicit TcxDBMemo(QWidget* parent = nullptr) : detail::CxMemoBase(parent) {}
};

// ---------------------------------------------------------------- the pack's grid

class TcxGridDBTableView;

// The DevExpress grid control: it holds the table views, one above the other.
class TcxGrid : public detail::Control<QFrame, TWinControl> {
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    // A new table view of the grid (owned by it).
    TcxGridDBTableView* CreateView(const QString& name);
};

} // namespace kf::forms
