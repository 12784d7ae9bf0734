// TExtenso: an amount in Brazilian Portuguese words, as cheques, duplicatas
// and promissory notes print it ("mil e um reais e um centavo").
//
// Decisions a reader might question:
// - The amount is whole cents (int64). A number handed in as a double is read
//   through its shortest decimal text and rounded half away from zero there,
//   so 1.005 is 1,01 as typed, not 1,00 as its binary value would give.
// - Amounts below zero or above 999.999.999.999.999,99 are refused when set,
//   naming the amount; nothing is written for them.
// - A currency word that is blank (the promissory note's day and year use
//   blanks) is left out together with its "de": 15 gives "quinze".
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kf {

class ExtensoError : public std::runtime_error {
public:
    explicit ExtensoError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class TExtenso {
public:
    static constexpr qint64 LimiteCentavos = 99'999'999'999'999'999; // 999.999.999.999.999,99

    QString MoedaSingular = QStringLiteral("real");
    QString MoedaPlural = QStringLiteral("reais");
    QString CentavoSingular = QStringLiteral("centavo");
    QString CentavoPlural = QStringLiteral("centavos");

    qint64 Centavos() const { return centavos_; }
    // Raises ExtensoError outside 0 to LimiteCentavos.
    void SetCentavos(qint64 centavos);
    // The number rounded to cents half away from zero; refused as above.
    void SetValue(double value);

    QString Text() const;

private:
    qint64 centavos_ = 0;
};

// "1.234,56": cents written with the Brazilian separators.
QString FormataCentavos(qint64 centavos);

} // namespace kf
