// A query: SQL held as lines (callers edit lines: markers, fragments, added
// conditions), named parameters (":empresa") bound with their type, and the
// dataset of its rows. The SQL is the system's Oracle SQL; the dialect module
// rewrites it for PostgreSQL once per distinct text. Values always travel as
// bound parameters, never inside the SQL text.
#pragma once

#include "core/db/dataset.h"
#include "core/db/dialect.h"
#include "core/db/plsql_block.h"

#include <QStringList>
#include <QVariant>

#include <deque>
#include <memory>
#include <vector>

namespace kf::db {

class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void SetDataType(FieldType type) { type_ = type; }
    const QVariant& Value() const { return value_; }
    bool IsNull() const { return value_.isNull(); }

    // The value's own type decides how it is bound.
    void SetValue(const QVariant& value);
    void SetAsString(const QString& value) { set(FieldType::String, value); }
    void SetAsInteger(qint64 value) { set(FieldType::Integer, value); }
    void SetAsFloat(double value) { set(FieldType::Float, value); }
    void SetAsCurrency(double value) { set(FieldType::Currency, value); }
    void SetAsDateTime(const QDateTime& value) { set(FieldType::DateTime, toNaive(value)); }
    void SetAsDate(const QDate& value) { set(FieldType::Date, value); }
    void SetAsBoolean(bool value) { set(FieldType::Boolean, value); }
    void SetAsBlob(const QByteArray& value) { set(FieldType::Blob, value); }
    void Clear() { value_ = QVariant(); }

    QString AsString() const { return value_.toString(); }

    BoundValue bound() const;

private:
    void set(FieldType type, const QVariant& value)
    {
        type_ = type;
        value_ = value;
    }
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};

class Params {
public:
    int Count() const { return int(items_.size()); }
    Param& operator[](int index) { return items_[size_t(index)]; }
    Param* FindParam(const QString& name);
    Param& ParamByName(const QString& name); // raises when missing
    // Rebuilds the list from names, keeping the values of names that stay.
    void rebuild(const std::vector<QString>& names);
    // Adds an entry, even when another has the same name.
    Param& append(const QString& name) { return items_.emplace_back(name); }
    // The values bound for the statement's parameters, in its order.
    std::vector<BoundValue> valuesFor(const dialect::Statement& statement);

private:
    std::deque<Param> items_;
};

class Query : public Dataset {
public:
    explicit Query(QString databaseName = QStringLiteral("Data_Base"));

    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    QString SQLText() const { return sql_.join(QLatin1Char('\n')); }
    void SetSQLText(const QString& text);

    Params& GetParams();
    Param& ParamByName(const QString& name) { return GetParams().ParamByName(name); }

    // Runs a statement that returns no rows, or a PL/SQL block; the values a
    // block writes (OUT parameters, RETURNING ... INTO) are in its parameters after.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

protected:
    void doOpen(Result& result, std::vector<FieldDef>& fields) override;

private:
    void refresh();

    QStringList sql_;
    QString translatedFrom_;
    bool translated_ = false;
    std::vector<dialect::Statement> statements_;
    std::shared_ptr<const plsql::Block> block_; // the text is a block (statements_ empty)
    Params params_;
    int rowsAffected_ = 0;
};

} // namespace kf::db
