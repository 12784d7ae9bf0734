// What the collection-file layouts of every bank share: a record writer that
// formats each value to its field (FormatarCampo: trimmed, upper case,
// unaccented; N right-aligned and zero-filled keeping the last characters,
// A left-aligned and blank-filled keeping the first) and hands it to the
// shared fixed-width writer by the field's name; the remittance refusals
// that name the title; and the return-line reader whose conversion errors
// name the line.
//
// Amounts and periods are checked before they are written: a value a field
// would cut or lengthen (a negative amount, one with more digits than the
// field) is refused rather than written into another title's meaning.
#pragma once

#include "boleto_engine/blArquivos.h"
#include "boleto_engine/blModelo.h"
#include "core/fixedwidth/fixed_width.h"

#include <QByteArray>
#include <QStringList>
#include <string_view>

namespace kf::boleto::bancos {

namespace fw = kf::fixedwidth;

constexpr fw::Field K(int start, int length, std::string_view source, std::string_view constant)
{
    return fw::Field{start, length, fw::Kind::Constant, source, constant};
}
constexpr fw::Field N(int start, int length, std::string_view source)
{
    return fw::Field{start, length, fw::Kind::Numeric, source};
}
constexpr fw::Field X(int start, int length, std::string_view source)
{
    return fw::Field{start, length, fw::Kind::Alpha, source};
}
constexpr fw::Field V(int start, int length, std::string_view source)
{
    return fw::Field{start, length, fw::Kind::Amount, source};
}
constexpr fw::Field D(int start, std::string_view source) { return fw::Field{start, 8, fw::Kind::Date, source}; }
constexpr fw::Field Brancos(int start, int length) { return fw::Field{start, length, fw::Kind::Blank, "brancos"}; }

// The CNAB 400 trailer of banks 341, 653 and 104: "9", blanks, the sequence.
inline constexpr fw::Field kTrailer400Campos[] = {
    K(1, 1, "tipoRegistro", "9"),
    Brancos(2, 393),
    N(395, 6, "sequencia"),
};
static_assert(fw::coversExactly(kTrailer400Campos, 400));
inline constexpr fw::Layout kTrailer400{"trailer CNAB 400", 400, kTrailer400Campos};

// One record: each call formats its value to the width of the field of that
// name (the next value field of the table) and writes it.
class Registro {
public:
    Registro(const fw::Layout& layout, QStringList& saida);
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

    Registro& N(std::string_view campo, QStringView texto);  // F: right-aligned, zeros
    Registro& FL(std::string_view campo, QStringView texto); // left-aligned, zeros
    Registro& A(std::string_view campo, QStringView texto);  // left-aligned, blanks
    Registro& B(std::string_view campo, QStringView texto);  // right-aligned, blanks
    Registro& num(std::string_view campo, qint64 v);          // F(decimal digits): N, keeping the last
    Registro& codigo(std::string_view campo, const char* c);  // a code of the layout's tables, N
    Registro& data6(std::string_view campo, const QDate& d);  // DDMMYY; "000000" for no date
    Registro& data8(std::string_view campo, const QDate& d);  // DDMMYYYY; zeros for no date
    Registro& hora(std::string_view campo, const QTime& t);   // HHMMSS
    Registro& valor(std::string_view campo, qint64 centavos);
    // Adds the record to the output list.
    void fim();

private:
    int largura(std::string_view campo);
    Registro& formatado(std::string_view campo, QStringView texto, bool esquerda, char fill);

    const fw::Layout& m_layout;
    QStringList& m_saida;
    QByteArray m_linha;
    fw::RecordWriter m_escritor;
    size_t m_cursor = 0;
};

// "<oQue> em remessa - Nosso número: %s / Seu número: %s".
[[noreturn]] void recusarTitulo(const char* oQue, const TblTitulo& t);
// The amount in whole cents when it fits `digitos` digits and is not
// negative; otherwise "Valor inválido em remessa - ...".
qint64 centavosDe(TblMoeda m, int digitos, const TblTitulo& t);

// A line of a return file: fields by 1-based positions, conversion errors
// as "Linha <n>: " + the error's text.
class LinhaRetorno {
public:
    LinhaRetorno(const QString& linha, int numero) : m_linha(linha), m_numero(numero) {}

    QString texto(int inicio, int fim) const { return m_linha.mid(inicio - 1, fim - inicio + 1); }
    QString aparado(int inicio, int fim) const { return texto(inicio, fim).trimmed(); }
    QChar em(int posicao) const { return posicao <= m_linha.size() ? m_linha[posicao - 1] : QChar(); }
    int inteiro(int inicio, int fim) const;
    // Cents read as a number; blanks are zero.
    TblMoeda valor(int inicio, int fim) const;
    // DDMMYY (a year above 69 is 19YY) or DDMMYYYY; zeros or blanks are no date.
    QDate data6(int inicio) const;
    QDate data8(int inicio) const;
    int numero() const { return m_numero; }

private:
    [[noreturn]] void erro(const QString& texto) const;
    QDate data(int inicio, int largura) const;

    const QString& m_linha;
    int m_numero;
};

template <class T>
struct Codigo {
    int codigo;
    T valor;
};

// The value of a code by its table; `outro` for a code not in it.
template <class T, size_t Tamanho>
T porCodigo(const Codigo<T> (&tabela)[Tamanho], int codigo, T outro)
{
    for (const Codigo<T>& c : tabela)
        if (c.codigo == codigo)
            return c.valor;
    return outro;
}

// "01" / "1" style registration kinds read from a return.
TTipoInscricao inscricaoLida(QStringView codigo, QStringView fisica, QStringView juridica);

// The payer's street, number and complement joined by single blanks.
QString enderecoLinha(const TblEndereco& e);

} // namespace kf::boleto::bancos
