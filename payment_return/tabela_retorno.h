// The result table of the return window as the readers fill it. The data
// layer keeps whatever a field is given, so this one writer gives the table
// the behaviour of the host's columns: a text longer than its column is cut
// to the column's width, a numeric column given a text takes the text's
// numeric value (an empty text leaves it empty, a text that is no number
// stops the run with a conversion error), and a numeric column is read back
// in plain decimal form (point, no leading zeros), which is how the readers
// build CAMPO_TOTAL from the values the row gives back. Numbers travel as
// exact decimal text, never through floating point.
#pragma once

#include "core/db/dataset.h"

#include <QDate>
#include <QString>

#include <array>
#include <string_view>

namespace kf::payment_return {

enum class TipoColuna { Numero, Texto, Data };

struct ColunaRetorno {
    std::string_view nome;
    TipoColuna tipo;
    int largura; // texts only
};

// The 28 columns, in the host query's order.
inline constexpr std::array<ColunaRetorno, 28> kColunasRetorno = {{
    {"ID", TipoColuna::Numero, 0},
    {"SITUACAO", TipoColuna::Texto, 26},
    {"CGC", TipoColuna::Texto, 26},
    {"FORNECEDOR", TipoColuna::Texto, 26},
    {"BANCO", TipoColuna::Numero, 0},
    {"AGENCIA", TipoColuna::Texto, 26},
    {"DIGITO_AGENCIA", TipoColuna::Texto, 26},
    {"CONTA_CORRENTE", TipoColuna::Numero, 0},
    {"DIGITO_CONTA_CORRENTE", TipoColuna::Texto, 26},
    {"CAMPO_TOTAL", TipoColuna::Texto, 51},
    {"NUMERO_PAGAMENTO", TipoColuna::Texto, 26},
    {"VALOR_DOCUMENTO", TipoColuna::Numero, 0},
    {"VALOR_PAGAMENTO", TipoColuna::Numero, 0},
    {"TIPO_DOCUMENTO", TipoColuna::Numero, 0},
    {"FORMA_PAGAMENTO", TipoColuna::Numero, 0},
    {"DATA_VENCIMENTO", TipoColuna::Data, 0},
    {"DATA_PAGAMENTO", TipoColuna::Data, 0},
    {"IR1", TipoColuna::Texto, 26},
    {"IR2", TipoColuna::Texto, 26},
    {"IR3", TipoColuna::Texto, 26},
    {"IR4", TipoColuna::Texto, 26},
    {"IR5", TipoColuna::Texto, 26},
    {"NUMERO_TITULO", TipoColuna::Texto, 26},
    {"TIPO", TipoColuna::Texto, 1},
    {"CODIGO_BANCO", TipoColuna::Numero, 0},
    {"ID_TITULO_PAGAR_MODALIDADE", TipoColuna::Numero, 0},
    {"PROCESSAR", TipoColuna::Numero, 0},
    {"AGENDAMENTO", TipoColuna::Numero, 0},
}};

// The column of that name; std::out_of_range when the table has none.
const ColunaRetorno& colunaRetorno(std::string_view nome);

// A text as a number in plain decimal form: optional sign, digits, an
// optional decimal point or comma; leading zeros and trailing fraction zeros
// dropped ("000123" -> "123", "12,50" -> "12.5"). Empty (or blank) gives
// empty; anything else throws kf::ConversionError.
QString decimalSimples(const QString& texto);
// Cents as a plain decimal ("12345" -> "123.45").
QString decimalDeCentavos(qint64 centavos);

// One new row of the table, from Insert to Post. A row not posted is
// cancelled when the writer goes, so a run that stops while filling it
// leaves no half-filled row.
class LinhaRetorno {
public:
    explicit LinhaRetorno(db::Dataset& tabela);
    ~LinhaRetorno();
    LinhaRetorno(const LinhaRetorno&) = delete;
    LinhaRetorno& operator=(const LinhaRetorno&) = delete;

    // A text for any column: cut to a text column's width, taken as a number
    // by a numeric column (see decimalSimples).
    void texto(std::string_view coluna, const QString& valor);
    void inteiro(std::string_view coluna, qint64 valor);
    void centavos(std::string_view coluna, qint64 valor);
    // An invalid date leaves the column empty.
    void data(std::string_view coluna, const QDate& valor);
    // The value as the row gives it back: a number in plain decimal form, a
    // date dd/mm/yyyy, NULL as empty.
    QString lido(std::string_view coluna) const;
    void grava();

private:
    db::Field& campo(std::string_view coluna) const;
    db::Dataset& tabela_;
    bool gravada_ = false;
};

// A field's value in plain decimal form (numbers), dd/mm/yyyy (dates), the
// text otherwise; empty for NULL. Inline: the host prints the table with it.
inline QString valorSimples(const db::Field& campo)
{
    if (campo.IsNull())
        return {};
    switch (campo.DataType()) {
    case db::FieldType::Float:
    case db::FieldType::Currency: {
        QString t = campo.AsString();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return t;
    }
    case db::FieldType::Date:
    case db::FieldType::DateTime: return campo.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return campo.AsString();
    }
}

} // namespace kf::payment_return
