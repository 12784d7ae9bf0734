// Data source, field links and the controls' events. The rules the controls
// follow are at the head of data_controls.h.
#include "core/forms/data_controls.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWheelEvent>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>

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
    if (source == source_)
        return;
    if (source_)
        source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this),
                              source_->links_.end());
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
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
    for (TDataLink* l : links_)
        l->source_ = nullptr;
}

template <class F> void TDataSource::forEach(F f)
{
    // A link may go (its control freed) while the others are told.
    const std::vector<TDataLink*> links = links_;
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

void TDataSource::datasetReset()
{
    forEach([](TDataLink* l) { l->dataSetChanged(); });
    if (!quiet_)
        forEach([](TDataLink* l) { l->recordChanged(-1); });
}

void TDataSource::rowsChanged()
{
    forEach([](TDataLink* l) { l->dataSetChanged(); });
}

void TDataSource::datasetDestroyed()
{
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
    forEach([](TDataLink* l) { l->updateRecord(); });
}

void TDataSource::beginEdit()
{
    if (!dataset_ || !autoEdit_ || dataset_->State() != db::DataSetState::Browse)
        return;
    {
        quiet_ = true;
        auto loud = qScopeGuard([this] { quiet_ = false; });
        dataset_->Edit();
    }
    forEach([](TDataLink* l) { l->editBegun(); });
}

// ---------------------------------------------------------------- field link

class TDataControl::Link : public TDataLink {
public:
    explicit Link(TDataControl* owner) : owner_(owner) {}
    QString fieldName;
    bool modified = false;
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

db::Field* TDataControl::Field() const
{
    db::Dataset* ds = link_->DataSet();
    if (!ds || !ds->Active() || link_->fieldName.isEmpty())
        return nullptr;
    return ds->FindField(link_->fieldName);
}

bool TDataControl::Modified() const { return link_->modified; }

bool TDataControl::loading() const { return link_->loading; }

void TDataControl::reload()
{
    link_->loading = true;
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
    if (!field) {
        link_->modified = false;
        return;
    }
    // Taken before the edit begins: beginning it shows the record again.
    const QVariant value = pendingValue();
    link_->DataSource()->beginEdit();
    field->SetValue(value);
    link_->modified = false;
}

void TDataControl::userChanged()
{
    link_->modified = true;
    if (!Field())
        return;
    try {
        link_->DataSource()->beginEdit();
    } catch (...) {
        // A record that cannot be edited keeps its value on screen.
        reload();
        throw;
    }
}

void TDataControl::userPicked()
{
    link_->modified = true;
    try {
        UpdateRecord();
    } catch (...) {
        reload();
        throw;
    }
}

// ---------------------------------------------------------------- events

void TWinControl::enter(QWidget* self)
{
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
    if (!written) {
        // The value stays pending in the control, which takes the focus back.
        QPointer<QWidget> control = self;
        QMetaObject::invokeMethod(
            self,
            [control] {
                if (control && control->isVisible() && control->isEnabled())
                    control->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return;
    }
    if (OnExit)
        guarded([&] { OnExit(self); });
}

void TWinControl::valueChanged(QWidget* self)
{
    if (OnChange)
        guarded([&] { OnChange(self); });
}

bool TWinControl::TabStop() const { return self()->focusPolicy() & Qt::TabFocus; }

void TWinControl::SetTabStop(bool on) { self()->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

QColor TWinControl::Color() const { return self()->palette().color(QPalette::Base); }

void TWinControl::SetColor(const QColor& color)
{
    QWidget* w = self();
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

// ---------------------------------------------------------------- combo boxes

void detail::ComboBase::SetReadOnly(bool on)
{
    readOnly_ = on;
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
        shownText_ = currentText();
        valueChanged(this);
    };
    connect(this, &QComboBox::currentIndexChanged, this, changed);
    connect(this, &QComboBox::editTextChanged, this, changed);
    connect(this, &QComboBox::activated, this, [this] { guarded([this] { picked(); }); });
}

TDBComboBox::TDBComboBox(QWidget* parent) : detail::DBComboBase(parent) { setEditable(true); }

void TDBComboBox::picked() { userPicked(); }

void TDBComboBox::showField(db::Field* field)
{
    const QString text = field ? field->AsString() : QString();
    setCurrentIndex(findText(text));
    if (isEditable())
        setEditText(text);
}

QVariant TDBComboBox::pendingValue() const
{
    const QString text = currentText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// ---------------------------------------------------------------- lookup

class TDBLookupComboBox::ListLink : public TDataLink {
public:
    explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}
    TDBLookupComboBox* owner_;

protected:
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
        bool written = false;
        guarded([&] {
            userPicked();
            written = true;
        });
        if (written && OnClick)
            guarded([&] { OnClick(this); });
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    list_->owner_ = nullptr;
    delete list_;
}

TDataSource* TDBLookupComboBox::ListSource() const { return list_->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource* source) { list_->SetDataSource(source); }

void TDBLookupComboBox::SetKeyField(const QString& name)
{
    keyField_ = name;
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
        const QSignalBlocker quiet(this);
        clear();
        db::Dataset* ds = list_->DataSet();
        db::Field* key = ds && ds->Active() ? ds->FindField(keyField_) : nullptr;
        db::Field* shown = ds && ds->Active() ? ds->FindField(listField_.isEmpty() ? keyField_ : listField_) : nullptr;
        // A forward-only dataset holds one row at a time: no list to offer.
        if (key && shown && !ds->UniDirectional())
            for (int row = 0; row < ds->RecordCount(); ++row)
                addItem(ds->displayTextAt(row, shown->Index()), ds->valueAt(row, key->Index()));
    }
    reload();
}

QVariant TDBLookupComboBox::KeyValue() const { return pendingValue(); }

void TDBLookupComboBox::showField(db::Field* field)
{
    const QVariant key = field ? field->Value() : QVariant();
    int at = -1;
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

TCustomCheckBox::TCustomCheckBox(QWidget* parent) : detail::CheckBase(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { valueChanged(this); });
    connect(this, &QCheckBox::clicked, this, [this] {
        bool written = false;
        guarded([&] {
            toggledByUser();
            written = true;
        });
        if (written && OnClick)
            guarded([&] { OnClick(this); });
    });
}

void TCustomCheckBox::SetAllowGrayed(bool on)
{
    allowGrayed_ = on;
    setTristate(on);
}

void TCustomCheckBox::nextCheckState()
{
    if (allowGrayed_) {
        QCheckBox::nextCheckState();
        return;
    }
    // A grey box (a NULL field) becomes checked; the user never reaches grey.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool TCustomCheckBox::hitButton(const QPoint& pos) const { return !readOnly_ && QCheckBox::hitButton(pos); }

void TCustomCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_ && event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

namespace {

bool matchesOneOf(const QString& text, const QString& values)
{
    const QStringList list = values.split(QLatin1Char(';'));
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& v) { return v.compare(text, Qt::CaseInsensitive) == 0; });
}

QString firstOf(const QString& values) { return values.section(QLatin1Char(';'), 0, 0); }

} // namespace

void TDBCheckBox::SetValueChecked(const QString& values)
{
    valueChecked_ = values;
    reload();
}

void TDBCheckBox::SetValueUnchecked(const QString& values)
{
    valueUnchecked_ = values;
    reload();
}

void TDBCheckBox::toggledByUser() { userPicked(); }

void TDBCheckBox::showField(db::Field* field)
{
    Qt::CheckState state = Qt::Unchecked;
    if (field && field->IsNull())
        state = Qt::PartiallyChecked;
    else if (field && field->DataType() == db::FieldType::Boolean)
        state = field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
    else if (field) {
        const QString text = field->AsString();
        state = matchesOneOf(text, valueChecked_) ? Qt::Checked
            : matchesOneOf(text, valueUnchecked_) ? Qt::Unchecked
                                                  : Qt::PartiallyChecked;
    }
    setCheckState(state);
    if (state != Qt::PartiallyChecked && !AllowGrayed())
        setTristate(false);
}

QVariant TDBCheckBox::pendingValue() const
{
    const Qt::CheckState state = checkState();
    if (state == Qt::PartiallyChecked)
        return QVariant();
    db::Field* field = Field();
    if (field && field->DataType() == db::FieldType::Boolean)
        return state == Qt::Checked;
    const QString text = firstOf(state == Qt::Checked ? valueChecked_ : valueUnchecked_);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace kf::forms
