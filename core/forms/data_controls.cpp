// Data source, field links and the controls' events. The rules the controls
// follow are at the head of data_controls.h.
#include "core/forms/data_controls.h"

#include "core/forms/grid.h"

#include <QKeyEvent>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace kf::forms {

// ---------------------------------------------------------------- data source

TDataLink::~TDataLink()
{
    if (source_)
        source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this),
                              source_->links_.end());
}

void TDataLink::SetDataSource(TDataSource* source)
{
    // Setting the same source again changes nothing, which keeps a link in the source's list at
    // most once.
    if (source == source_)
        return;
    if (source_)
        source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this),
                              source_->links_.end());
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
    // The link is told directly, also when the source is now null, so a lookup empties its list
    // and a field control shows empty.
    dataSetChanged();
    recordChanged(-1);
}

db::Dataset* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const
{
    db::Dataset* ds = DataSet();
    return ds && ds->Active();
}

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource()
{
    if (dataset_)
        dataset_->removeObserver(this);
    // Links may outlive their source. Clearing the pointer keeps a link's destructor from reaching
    // into the freed list; the controls are not told, so they keep what they show.
    for (TDataLink* l : links_)
        l->source_ = nullptr;
}

template <class F> void TDataSource::forEach(F f)
{
    // A link may go (its control freed) while the others are told.
    const std::vector<TDataLink*> links = links_;
    // Each link is looked up again in the live list before its call, so one freed by an earlier
    // call is skipped. A link added during the round is not told.
    for (TDataLink* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end())
            f(l);
}

void TDataSource::SetDataSet(db::Dataset* dataset)
{
    if (dataset == dataset_)
        return;
    if (dataset_)
        dataset_->removeObserver(this);
    dataset_ = dataset;
    if (dataset_)
        dataset_->addObserver(this);
    datasetReset();
}

// Two rounds, in this order: the lookups rebuild their lists first, then the controls show their
// fields, so a key is searched for in the new list.
void TDataSource::datasetReset()
{
    forEach([](TDataLink* l) { l->dataSetChanged(); });
    if (!quiet_)
        forEach([](TDataLink* l) { l->recordChanged(-1); });
}

void TDataSource::rowsChanged()
{
    // Only the lists are rebuilt here; field controls do not react to dataSetChanged and wait for
    // recordChanged.
    forEach([](TDataLink* l) { l->dataSetChanged(); });
}

void TDataSource::datasetDestroyed()
{
    // Cleared before the links are told, so that they find no dataset instead of reading one that
    // is being destroyed.
    dataset_ = nullptr;
    datasetReset();
}

void TDataSource::recordChanged(int field)
{
    if (!quiet_)
        forEach([field](TDataLink* l) { l->recordChanged(field); });
}

void TDataSource::updateRecord()
{
    // An exception from one control's write ends the round and reaches the caller, so the controls
    // after it keep their text pending.
    forEach([](TDataLink* l) { l->updateRecord(); });
}

void TDataSource::beginEdit()
{
    // Does nothing when the dataset is already editing, inserting or closed, so callers may call
    // it before each write.
    if (!dataset_ || !autoEdit_ || dataset_->State() != db::DataSetState::Browse)
        return;
    {
        // Edit reports a changed record, and showing it again would wipe the text just typed and
        // its modified flag. While quiet_ is set those reports are not passed on.
        quiet_ = true;
        // The guard lifts the silence also when Edit throws; otherwise the controls would stop
        // following the dataset. The editBegun round is then skipped.
        auto loud = qScopeGuard([this] { quiet_ = false; });
        dataset_->Edit();
    }
    // Makes up for the silenced reports: controls without a pending value show their field again,
    // the others keep their text.
    forEach([](TDataLink* l) { l->editBegun(); });
}

// ---------------------------------------------------------------- field link

class TDataControl::Link : public TDataLink {
public:
    explicit Link(TDataControl* owner) : owner_(owner) {}
    QString fieldName;
    bool modified = false;
    // True while reload runs; it tells a value shown from the field from a change made by the
    // user.
    bool loading = false;
    // Cleared when the owner is being destroyed: nothing more is shown.
    TDataControl* owner_;

protected:
    void recordChanged(int field) override
    {
        if (!owner_)
            return;
        if (field < 0) {
            owner_->reload();
            return;
        }
        // A change to another field leaves this control alone, and with it any text still pending
        // here.
        db::Field* mine = owner_->Field();
        if (mine && mine->Index() == field)
            owner_->reload();
    }
    void updateRecord() override
    {
        if (owner_)
            owner_->UpdateRecord();
    }
    void editBegun() override
    {
        if (owner_ && !modified)
            owner_->reload();
    }
};

TDataControl::TDataControl() : link_(new Link(this)) {}

TDataControl::~TDataControl()
{
    // Reloading calls the owner's pure virtual showField, which can no longer run once the derived
    // part is gone.
    link_->owner_ = nullptr;
    delete link_;
}

TDataSource* TDataControl::DataSource() const { return link_->DataSource(); }

void TDataControl::SetDataSource(TDataSource* source)
{
    link_->SetDataSource(source);
    reload();
}

const QString& TDataControl::DataField() const { return link_->fieldName; }

void TDataControl::SetDataField(const QString& fieldName)
{
    link_->fieldName = fieldName;
    reload();
}

// The field is looked up by name on each call and never kept, so the source, the field name and
// the dataset can be set in any order and the dataset reopened.
db::Field* TDataControl::Field() const
{
    db::Dataset* ds = link_->DataSet();
    if (!ds || !ds->Active() || link_->fieldName.isEmpty())
        return nullptr;
    return ds->FindField(link_->fieldName);
}

bool TDataControl::Modified() const { return link_->modified; }

bool TDataControl::loading() const { return link_->loading; }

// Shows the field and drops whatever was pending. The loading flag makes DataAware::valueChanged
// skip userChanged, so showing a value never begins an edit.
void TDataControl::reload()
{
    link_->loading = true;
    // Runs after showField, also when it throws: the change signals raised while the value is
    // being set must still find loading true.
    auto done = qScopeGuard([this] {
        link_->loading = false;
        link_->modified = false;
    });
    showField(Field());
}

void TDataControl::UpdateRecord()
{
    if (!link_->modified)
        return;
    db::Field* field = Field();
    // Nothing is bound or the dataset is closed, so there is nowhere to write and the pending
    // value is given up.
    if (!field) {
        link_->modified = false;
        return;
    }
    // Taken before the edit begins: beginning it shows the record again.
    const QVariant value = pendingValue();
    // The source cannot be null here, since Field() found the dataset through it.
    link_->DataSource()->beginEdit();
    field->SetValue(value);
    // Not reached when the edit or SetValue throws, so a refused value stays pending and can be
    // corrected.
    link_->modified = false;
}

void TDataControl::userChanged()
{
    // Set before the edit begins, because editBegun reloads each control that is not modified and
    // would overwrite the first character typed.
    link_->modified = true;
    if (!Field())
        return;
    try {
        link_->DataSource()->beginEdit();
    } catch (...) {
        // A record that cannot be edited keeps its value on screen.
        reload();
        // Passed on to the guarded call in DataAware::valueChanged, which reports it; OnChange
        // still runs afterwards.
        throw;
    }
}

void TDataControl::userPicked()
{
    // UpdateRecord writes only when this flag is set, so a pick has to raise it first.
    link_->modified = true;
    try {
        UpdateRecord();
    } catch (...) {
        // A refused pick is undone on screen, unlike a refused text, which stays in its control
        // for correction.
        reload();
        throw;
    }
}

// ---------------------------------------------------------------- events

namespace {
// A pick by the user, then OnClick once the pick went through; a failure
// of either reaches the error handler.
template <class F> void pickThenClick(F pick, const TControlNotifyEvent& onClick, QObject* sender)
{
    // guarded keeps the exception to itself, so this flag is the only sign that the pick went
    // through.
    bool written = false;
    guarded([&] {
        pick();
        written = true;
    });
    if (written && onClick)
        guarded([&] { onClick(sender); });
}
} // namespace

// Remembers the value and not just a flag, so a later change makes the exit run again. A control
// with no exit value leaves no mark.
void TWinControl::ExitDone() { exitDoneFor_ = exitValue(); }

bool TWinControl::TakeExitDone()
{
    // Reading the mark also clears it. For example, marked with 12 and left with 12 gives true and
    // OnExit is skipped; left with 15 gives false and it runs.
    const std::optional<QVariant> feita = std::exchange(exitDoneFor_, std::nullopt);
    if (!feita)
        return false;
    const std::optional<QVariant> agora = exitValue();
    return agora && *agora == *feita;
}

void TWinControl::enter(QWidget* self)
{
    exitDoneFor_.reset();
    if (OnEnter)
        guarded([&] { OnEnter(self); });
}

void TWinControl::exit(QWidget* self)
{
    bool written = false;
    guarded([&] {
        writePending();
        written = true;
    });
    // The flag stays false when the write threw. OnExit is then skipped, as its checks would run
    // on a field that lacks the value.
    if (!written) {
        // The value stays pending in the control, which takes the focus back.
        QPointer<QWidget> control = self;
        // Queued, because the focus is still moving to the other control at this point; it is
        // taken back once the event loop runs again. The QPointer covers a control freed in
        // between.
        QMetaObject::invokeMethod(
            self,
            [control] {
                if (control && control->isVisible() && control->isEnabled())
                    control->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return;
    }
    // Asked after the write, so a data-aware control compares the value its field holds now.
    if (OnExit && !TakeExitDone())
        guarded([&] { OnExit(self); });
}

void TWinControl::valueChanged(QWidget* self)
{
    if (OnChange)
        guarded([&] { OnChange(self); });
}

bool TWinControl::TabStop() const { return self()->focusPolicy() & Qt::TabFocus; }

// Off still leaves focus by mouse click; the control is only passed over by the Tab key.
void TWinControl::SetTabStop(bool on) { self()->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

// The colour as set, whatever the enabled state (a disabled widget's own
// palette group shows another Base).
QColor TWinControl::Color() const { return self()->palette().color(QPalette::Active, QPalette::Base); }

void TWinControl::SetColor(const QColor& color)
{
    QWidget* w = self();
    QPalette pal = w->palette();
    // Without a colour group this sets all of them, so the disabled state gets the colour too and
    // Color() reads the same one back.
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

// ---------------------------------------------------------------- combo boxes

void detail::ComboBase::SetReadOnly(bool on)
{
    readOnly_ = on;
    // Only an editable combo box has a line edit. For the others the flag alone blocks the list,
    // the keys and the wheel.
    if (QLineEdit* line = lineEdit())
        line->setReadOnly(on);
}

void detail::ComboBase::showPopup()
{
    if (!readOnly_)
        Control::showPopup();
}

void detail::ComboBase::keyPressEvent(QKeyEvent* event)
{
    // Tab and the window's keys still travel; nothing that picks or types.
    if (readOnly_ && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    Control::keyPressEvent(event);
}

void detail::ComboBase::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        // An ignored wheel event goes on to the parent, so a scroll area around the combo box
        // still scrolls.
        event->ignore();
        return;
    }
    Control::wheelEvent(event);
}

TCustomComboBox::TCustomComboBox(QWidget* parent) : detail::ComboBase(parent)
{
    // A pick changes the index and the edit text: one change for one text.
    auto changed = [this] {
        if (currentText() == shownText_)
            return;
        // Stored before the handlers run: the second signal of the same pick finds an equal text
        // and stops. Picking "B" over "A" gives one OnChange, not two.
        shownText_ = currentText();
        valueChanged(this);
    };
    connect(this, &QComboBox::currentIndexChanged, this, changed);
    connect(this, &QComboBox::editTextChanged, this, changed);
    // Qt sends activated only for a choice by the user, so showing a field never counts as a pick.
    connect(this, &QComboBox::activated, this, [this] { guarded([this] { picked(); }); });
}

TDBComboBox::TDBComboBox(QWidget* parent) : detail::DBComboBase(parent) { setEditable(true); }

void TDBComboBox::picked() { userPicked(); }

void TDBComboBox::showField(db::Field* field)
{
    const QString text = field ? field->AsString() : QString();
    // A text that is not among the items gives index -1. The edit text is set afterwards because
    // changing the index replaces it; a list-only box then shows nothing.
    setCurrentIndex(findText(text));
    if (isEditable())
        setEditText(text);
}

QVariant TDBComboBox::pendingValue() const
{
    const QString text = currentText();
    // An empty text becomes NULL; blanks are not trimmed and are stored as typed.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// ---------------------------------------------------------------- lookup

class TDBLookupComboBox::ListLink : public TDataLink {
public:
    explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}
    TDBLookupComboBox* owner_;

protected:
    // Moving to another record of the list's dataset does not come here, so the list is not
    // rebuilt for it.
    void dataSetChanged() override
    {
        if (owner_)
            owner_->rebuildList();
    }
};

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// Keys of the list and of the field: numbers by value (an integer column and
// a numeric one hold the same key), anything else by its text.
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // An integer 7 and a double 7.0 are the same key. A text "07" against the number 7 is compared
    // as text and differs.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : detail::DBLookupBase(parent), list_(new ListLink(this))
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { valueChanged(this); });
    connect(this, &QComboBox::activated, this, [this] {
        pickThenClick([this] { userPicked(); }, OnClick, this);
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // Cleared first so that the link cannot call rebuildList on a control that is being destroyed.
    list_->owner_ = nullptr;
    delete list_;
}

TDataSource* TDBLookupComboBox::ListSource() const { return list_->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource* source) { list_->SetDataSource(source); }

void TDBLookupComboBox::SetKeyField(const QString& name)
{
    keyField_ = name;
    // Each setter rebuilds, so the key field, list field and source may come in any order; the
    // list stays empty until the key field is found.
    rebuildList();
}

void TDBLookupComboBox::SetListField(const QString& name)
{
    listField_ = name;
    rebuildList();
}

void TDBLookupComboBox::rebuildList()
{
    {
        // Clearing the list and adding its first item both move the current index. Unblocked,
        // those signals would pass for a change by the user and put the record into edit.
        const QSignalBlocker quiet(this);
        clear();
        db::Dataset* ds = list_->DataSet();
        db::Field* key = ds && ds->Active() ? ds->FindField(keyField_) : nullptr;
        // Without a list field the key itself is shown.
        db::Field* shown = ds && ds->Active() ? ds->FindField(listField_.isEmpty() ? keyField_ : listField_) : nullptr;
        // A forward-only dataset holds one row at a time: no list to offer.
        if (key && shown && !ds->UniDirectional())
            for (int row = 0; row < ds->RecordCount(); ++row)
                addItem(ds->displayTextAt(row, shown->Index()), ds->valueAt(row, key->Index()));
    }
    // Outside the blocker, so OnChange hears of a new index. It replaces the first item, which Qt
    // had made current, by the field's key; an unbound lookup ends with nothing picked.
    reload();
}

QVariant TDBLookupComboBox::KeyValue() const { return pendingValue(); }

void TDBLookupComboBox::showField(db::Field* field)
{
    const QVariant key = field ? field->Value() : QVariant();
    int at = -1;
    // The first matching row wins. A null key is not searched for, so it picks nothing even when a
    // row of the list has a null key.
    for (int i = 0; i < count() && at < 0 && !key.isNull(); ++i)
        if (sameKey(itemData(i), key))
            at = i;
    setCurrentIndex(at);
}

QVariant TDBLookupComboBox::pendingValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

// ---------------------------------------------------------------- check boxes

template <class Mixin> detail::CheckControl<Mixin>::CheckControl(QWidget* parent) : Control<QCheckBox, Mixin>(parent)
{
    // stateChanged also follows changes made by code, while clicked below comes from the user;
    // only the latter writes the field and runs OnClick.
    QObject::connect(this, &QCheckBox::stateChanged, this, [this] { this->valueChanged(this); });
    QObject::connect(this, &QCheckBox::clicked, this, [this] {
        pickThenClick([this] { toggledByUser(); }, OnClick, this);
    });
}

template <class Mixin> void detail::CheckControl<Mixin>::SetAllowGrayed(bool on)
{
    allowGrayed_ = on;
    this->setTristate(on);
}

template <class Mixin> void detail::CheckControl<Mixin>::nextCheckState()
{
    if (allowGrayed_) {
        QCheckBox::nextCheckState();
        return;
    }
    // A grey box (a NULL field) becomes checked; the user never reaches grey.
    this->setCheckState(this->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

template <class Mixin> bool detail::CheckControl<Mixin>::hitButton(const QPoint& pos) const
{
    // Reporting no hit makes Qt disregard the mouse press, so the box stays enabled without
    // toggling.
    return !readOnly_ && QCheckBox::hitButton(pos);
}

template <class Mixin> void detail::CheckControl<Mixin>::keyPressEvent(QKeyEvent* event)
{
    // Space is the key that toggles a check box; the others still work, so the user can leave the
    // box.
    if (readOnly_ && event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

// The template bodies are in this file only, so each mixin used elsewhere must be instantiated
// here or the program does not link.
template class detail::CheckControl<TWinControl>;
template class detail::CheckControl<TcxCustomEdit>;

namespace {

bool matchesOneOf(const QString& text, const QString& values)
{
    // The texts are not trimmed: "S; Y" matches "S" and " Y" but not "Y".
    const QStringList list = values.split(QLatin1Char(';'));
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& v) { return v.compare(text, Qt::CaseInsensitive) == 0; });
}

QString firstOf(const QString& values) { return values.section(QLatin1Char(';'), 0, 0); }

} // namespace

template <class Base> void detail::DBCheck<Base>::SetValueChecked(const QString& values)
{
    valueChecked_ = values;
    this->reload();
}

template <class Base> void detail::DBCheck<Base>::SetValueUnchecked(const QString& values)
{
    valueUnchecked_ = values;
    this->reload();
}

template <class Base> void detail::DBCheck<Base>::showField(db::Field* field)
{
    // With no field bound the box stays unchecked; grey is kept for NULL and for texts in neither
    // list.
    Qt::CheckState state = Qt::Unchecked;
    if (field && field->IsNull())
        state = Qt::PartiallyChecked;
    else if (field && field->DataType() == db::FieldType::Boolean)
        state = field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
    else if (field) {
        const QString text = field->AsString();
        // The checked list is asked first, so a text found in both lists shows as checked.
        state = matchesOneOf(text, valueChecked_) ? Qt::Checked
            : matchesOneOf(text, valueUnchecked_) ? Qt::Unchecked
                                                  : Qt::PartiallyChecked;
    }
    this->setCheckState(state);
    // Qt turns the third state on by itself when a box is set to grey. It is turned off again once
    // the field has a definite value, unless grey is allowed.
    if (state != Qt::PartiallyChecked && !this->AllowGrayed())
        this->setTristate(false);
}

template <class Base> QVariant detail::DBCheck<Base>::pendingValue() const
{
    const Qt::CheckState state = this->checkState();
    if (state == Qt::PartiallyChecked)
        return QVariant();
    db::Field* field = this->Field();
    if (field && field->DataType() == db::FieldType::Boolean)
        return state == Qt::Checked;
    // Only the first text of a list is written: with "S;Y" a checked box stores "S", though "Y"
    // also shows as checked.
    const QString text = firstOf(state == Qt::Checked ? valueChecked_ : valueUnchecked_);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

template class detail::DBCheck<TCustomCheckBox>;
template class detail::DBCheck<TcxCustomCheckBox>;

// ---------------------------------------------------------------- buttons

TButton::TButton(QWidget* parent) : Control(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            guarded([&] { OnClick(this); });
    });
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    // A click leaves the focus in the edit being typed in, so its text is still pending and its
    // OnExit has not run when the button's handler starts.
    setFocusPolicy(Qt::NoFocus);
}

// ---------------------------------------------------------------- radio groups

template <class Mixin>
detail::RadioGroupControl<Mixin>::RadioGroupControl(QWidget* parent)
    : Control<QGroupBox, Mixin>(parent), group_(new QButtonGroup(this))
{
    // The layout installs itself on the group box; SetItems reaches it through layout().
    new QVBoxLayout(this);
    QObject::connect(group_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // A move from item 0 to item 2 sends two signals, 0 off and 2 on. Counting only the second
        // gives one OnChange.
        if (on)
            this->valueChanged(this);
    });
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this] {
        pickThenClick([this] { pickedByUser(); }, OnClick, this);
    });
}

template <class Mixin> QStringList detail::RadioGroupControl<Mixin>::Items() const
{
    QStringList captions;
    for (QAbstractButton* b : group_->buttons())
        captions << b->text();
    return captions;
}

template <class Mixin> void detail::RadioGroupControl<Mixin>::SetItems(const QStringList& captions)
{
    // buttons() returns a copy, so buttons can be removed during the loop. The old pick goes with
    // them, without an OnChange, and ItemIndex is -1 afterwards.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // The radio buttons receive the mouse and keys, not the group box, so read-only has to be
        // enforced on each of them.
        b->installEventFilter(this);
        // The id is the item's position, which is what lets ItemIndex and SetItemIndex use the
        // group's ids directly.
        group_->addButton(b, i);
        this->layout()->addWidget(b);
    }
}

template <class Mixin> int detail::RadioGroupControl<Mixin>::ItemIndex() const { return group_->checkedId(); }

template <class Mixin> void detail::RadioGroupControl<Mixin>::SetItemIndex(int index)
{
    // An index that no button has, -1 included, falls through and clears the pick.
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // None picked: the group lets no button go unchecked on its own.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
        // Called by hand, because the toggle handler ignores a button that goes off.
        this->valueChanged(this);
    }
}

template <class Mixin> bool detail::RadioGroupControl<Mixin>::eventFilter(QObject* watched, QEvent* event)
{
    if (readOnly_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Space and the arrow keys would move the pick, so all keys but Tab and Backtab are
            // swallowed.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                return true;
            break;
        }
        default: break;
        }
    }
    return Control<QGroupBox, Mixin>::eventFilter(watched, event);
}

template class detail::RadioGroupControl<TWinControl>;
template class detail::RadioGroupControl<TcxCustomEdit>;

void TcxDBRadioGroup::SetValues(const QStringList& values)
{
    values_ = values;
    reload();
}

QString TcxDBRadioGroup::valueOf(int item) const
{
    // With the items "Yes" and "No" and the single value "Y", item 0 gives "Y" and item 1 its
    // caption "No". The item must not be negative; both callers see to that.
    return item < values_.size() && !values_[item].isEmpty() ? values_[item] : Items().value(item);
}

void TcxDBRadioGroup::showField(db::Field* field)
{
    int at = -1;
    // The comparison is exact, case included, and the first matching item wins; NULL or an unknown
    // text leaves -1, which clears the pick.
    if (field && !field->IsNull()) {
        const QString text = field->AsString();
        for (int i = 0; i < Items().size() && at < 0; ++i)
            if (valueOf(i) == text)
                at = i;
    }
    SetItemIndex(at);
}

QVariant TcxDBRadioGroup::pendingValue() const
{
    const int item = ItemIndex();
    return item >= 0 ? QVariant(valueOf(item)) : QVariant();
}

// ---------------------------------------------------------------- date edits

namespace {
// The lowest date of a date edit stands for none.
const QDate kNoDate(100, 1, 1);
// Shared by the display, Text and SetText, so a text read from the control can be set again.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
} // namespace

template <class Mixin> detail::DateEditControl<Mixin>::DateEditControl(QWidget* parent) : Control<QDateEdit, Mixin>(parent)
{
    this->setDisplayFormat(kDateFormat);
    this->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date. It has to be a blank, since an empty text
    // switches the feature off.
    this->setSpecialValueText(QStringLiteral(" "));
    this->setCalendarPopup(true);
    this->setDate(kNoDate);
    // Connected last, so the starting date set above raises no change.
    QObject::connect(this, &QDateEdit::dateChanged, this, [this] { this->valueChanged(this); });
}

template <class Mixin> QDate detail::DateEditControl<Mixin>::Date() const
{
    const QDate date = this->date();
    return date == kNoDate ? QDate() : date;
}

template <class Mixin> void detail::DateEditControl<Mixin>::SetDate(const QDate& date)
{
    this->setDate(date.isValid() ? date : kNoDate);
}

template <class Mixin> QString detail::DateEditControl<Mixin>::Text() const
{
    const QDate date = Date();
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

template <class Mixin> void detail::DateEditControl<Mixin>::SetText(const QString& text)
{
    // A text that does not parse gives an invalid date and so empties the control; no error is
    // raised.
    SetDate(QDate::fromString(text.trimmed(), kDateFormat));
}

template class detail::DateEditControl<TCustomEdit>;
template class detail::DateEditControl<TcxCustomTextEdit>;

// ---------------------------------------------------------------- calc edit, grid

TcxDBCalcEdit::TcxDBCalcEdit(QWidget* parent) : detail::CalcEditBase(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

TcxGrid::TcxGrid(QWidget* parent) : Control(parent)
{
    auto* layout = new QVBoxLayout(this);
    // Without margins the views fill the grid's frame to its edge.
    layout->setContentsMargins(0, 0, 0, 0);
}

TcxGridDBTableView* TcxGrid::CreateView(const QString& name)
{
    auto* view = new TcxGridDBTableView(this);
    view->setObjectName(name);
    // Each new view goes below the earlier ones. The grid is its parent and frees it, so callers
    // must not delete the pointer as their own.
    layout()->addWidget(view);
    return view;
}

} // namespace kf::forms
