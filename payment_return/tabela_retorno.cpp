// The row writer of the result table (see tabela_retorno.h).
#include "payment_return/tabela_retorno.h"

#include "core/util/conversion_error.h"

#include <stdexcept>

namespace kf::payment_return {

// Writes one row of the result table, passing numbers through text. Integers and cents are
// formatted first and handed to the text setter, which looks the column up by name and cuts,
// normalises or parses the value by the column's type; an unknown name throws there before the
// field is touched. A row begins with an append in the constructor and ends with grava, or is
// cancelled by the destructor.
const ColunaRetorno& colunaRetorno(std::string_view nome)
{
    for (const ColunaRetorno& c : kColunasRetorno)
        if (c.nome == nome)
            return c;
    throw std::out_of_range("coluna de Q_Retorno desconhecida: " + std::string(nome));
}

QString decimalSimples(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    auto falha = [&] { return ConversionError(QStringLiteral("'%1' não é um valor numérico válido").arg(t)); };
    qsizetype i = 0;
    QString sinal;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        if (t[0] == QLatin1Char('-'))
            sinal = QStringLiteral("-");
        ++i;
    }
    QString inteira, fracao;
    bool virgula = false;
    // The first point or comma switches from whole digits to fraction digits; a second one is
    // refused, so "1.234,56" throws.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (virgula ? fracao : inteira).append(c);
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !virgula)
            virgula = true;
        else
            throw falha();
    }
    // Refuses a lone sign or separator, while ",5" passes and becomes "0.5".
    if (inteira.isEmpty() && fracao.isEmpty())
        throw falha();
    // Stops at one digit, so "000" gives "0" and not an empty text.
    while (inteira.size() > 1 && inteira[0] == QLatin1Char('0'))
        inteira.remove(0, 1);
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    QString r = inteira;
    if (!fracao.isEmpty())
        r += QLatin1Char('.') + fracao;
    // Drops the sign of zero: "-0,00" gives "0".
    if (r == QLatin1String("0"))
        return r;
    return sinal + r;
}

QString decimalDeCentavos(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // Adding 1 before negating keeps the lowest qint64 from overflowing; -5 goes through 4 and
    // back to 5.
    const quint64 v = negativo ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    QString r = QString::number(v / 100);
    const quint64 c = v % 100;
    // Padded to two digits so that 1205 gives "12.05" and not "12.5"; whole amounts get no point.
    if (c)
        r += QLatin1Char('.') + QString::number(c).rightJustified(2, QLatin1Char('0'));
    // The test for a point protects whole amounts: 1250 becomes "12.5", but 10000 stays "100".
    while (r.contains(QLatin1Char('.')) && r.endsWith(QLatin1Char('0')))
        r.chop(1);
    return negativo ? QLatin1Char('-') + r : r;
}

// Appended: the rows keep the order of the file.
LinhaRetorno::LinhaRetorno(db::Dataset& tabela) : tabela_(tabela) { tabela_.Append(); }

LinhaRetorno::~LinhaRetorno()
{
    // The state is checked too, so Cancel runs only while the row is still being inserted.
    if (!gravada_ && tabela_.State() == db::DataSetState::Insert)
        tabela_.Cancel();
}

db::Field& LinhaRetorno::campo(std::string_view coluna) const
{
    return tabela_.FieldByName(QLatin1String(coluna.data(), qsizetype(coluna.size())));
}

void LinhaRetorno::texto(std::string_view coluna, const QString& valor)
{
    const ColunaRetorno& c = colunaRetorno(coluna);
    switch (c.tipo) {
    // A supplier name of 30 characters keeps its first 26.
    case TipoColuna::Texto: campo(coluna).SetValue(valor.left(c.largura)); break;
    case TipoColuna::Numero: {
        const QString n = decimalSimples(valor);
        // The plain decimal text is what the number's column keeps.
        campo(coluna).SetValue(n.isEmpty() ? QVariant() : QVariant(n));
        break;
    }
    // A text not in dd/MM/yyyy form gives an invalid date and so an empty column, not an error.
    case TipoColuna::Data: data(coluna, QDate::fromString(valor.trimmed(), QStringLiteral("dd/MM/yyyy"))); break;
    }
}

void LinhaRetorno::inteiro(std::string_view coluna, qint64 valor) { texto(coluna, QString::number(valor)); }

void LinhaRetorno::centavos(std::string_view coluna, qint64 valor) { texto(coluna, decimalDeCentavos(valor)); }

void LinhaRetorno::data(std::string_view coluna, const QDate& valor)
{
    campo(coluna).SetValue(valor.isValid() ? QVariant(valor) : QVariant());
}

QString LinhaRetorno::lido(std::string_view coluna) const { return valorSimples(campo(coluna)); }

void LinhaRetorno::grava()
{
    tabela_.Post();
    // Set only after Post returns: if Post throws, the destructor can still cancel the row.
    gravada_ = true;
}

} // namespace kf::payment_return
