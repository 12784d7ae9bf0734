// Check digits, due-date factor and field formatting of the boleto engine.
// The public routines work on text and return text. The `detail` routines are
// the same rules on plain ASCII buffers: the bank rules and the bar code use
// them so that a boleto is computed without building intermediate strings.
#pragma once

#include "core/util/bar_code_digit.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <string_view>

namespace kf::boleto {

// FEBRABAN due-date factor: n = days from 07/10/1997; n <= 9999 gives n,
// otherwise ((n - 10000) mod 9000) + 1000, so the factor restarts at 1000 after
// 9999 and always fits four digits. Dates before 07/10/1997 give the negative
// day count (the bar code refuses them). A null date is refused.
QString CalcularFatorVencimento(const QDate& vencimento);

QString Modulo10(QStringView digitos);
// With `somenteResto` the remainder ("0".."10"); otherwise 11 - r, 0 when r is 0 or 1.
QString Modulo11(QStringView digitos, int pesoMaximo = 9, bool somenteResto = false);
QString Modulo11Peso9(QStringView digitos);
// Digit mode: r = 0 gives 1, r = 1 gives 0, otherwise 11 - r.
QString Modulo11Variante(QStringView digitos, int pesoMaximo = 9, bool somenteResto = false);
// Weights 0,1,9,7,3,1,9,7,... from the left over at most 21 digits; the sum mod 10.
QString Modulo10Pesos1973(QStringView digitos);

// Fixed-width, upper-case, unaccented field (see the .cpp for the steps).
QString FormatarCampo(QStringView texto, int largura, bool alinharEsquerda, QChar preenchimento);
// F(x, n): right-aligned, zero-filled; FL(x, n): left-aligned, zero-filled.
QString F(QStringView texto, int largura);
QString FL(QStringView texto, int largura);
// B(x, n) / BL(x, n): the same with blank fill.
QString B(QStringView texto, int largura);
QString BL(QStringView texto, int largura);

// Edit-mask formatting ("mask;saveLiterals;blank"), as the layouts use it for
// CNPJ, CPF and postal codes.
QString FormatarMascara(QStringView mascara, QStringView texto);

// The text from its first "-" or digit 1-9 on.
QString RemoverZerosEsquerda(QStringView texto);

int DigitoAsbace1(QStringView digitos);
int DigitoAsbace2(QStringView digitos, int& primeiroDigito);
QString CalcularDigitosAsbace(QStringView digitos);

// Bank 756: agency F(4) + client F(10) + nosso número F(7), weights 3,1,9,7 from
// the left; 11 - (sum mod 11), 0 when the remainder is 0 or 1.
QString CalcularDigitoSicoob(QStringView agencia, QStringView cliente, QStringView nossoNumero);

namespace detail {

[[noreturn]] void erroInteiroInvalido(QChar c);
// Plain letter (or blank) of a non-ASCII character after upper-casing.
char mapearUnicode(char16_t u);
// ASCII after upper-casing and replacement: letters upper-cased, printable
// characters but "?" kept, anything else a blank.
struct MapaAscii {
    char m[128];
    constexpr MapaAscii() : m()
    {
        for (int c = 0; c < 128; ++c) {
            if (c >= 'a' && c <= 'z')
                m[c] = char(c - 'a' + 'A');
            else if (c >= 0x20 && c <= 0x7E && c != '?')
                m[c] = char(c);
            else
                m[c] = ' ';
        }
    }
};
inline constexpr MapaAscii kMapaAscii;

inline char mapear(char16_t u) { return u < 0x80 ? kMapaAscii.m[u] : mapearUnicode(u); }

// The bounds [b, e) of the text without blanks and control characters at
// both ends.
inline void aparar(const char16_t* s, qsizetype tamanho, qsizetype& b, qsizetype& e)
{
    b = 0;
    e = tamanho;
    while (b < e && s[b] <= 0x20)
        ++b;
    while (e > b && s[e - 1] <= 0x20)
        --e;
}

// Writes characters [b, e) of s formatted to largura into out.
inline void escreverFormatado(const char16_t* s, qsizetype b, qsizetype e, int largura, bool esquerda, char fill,
                              char* out)
{
    const qsizetype n = e - b;
    if (n >= largura) {
        const qsizetype from = esquerda ? b : e - largura;
        for (int i = 0; i < largura; ++i)
            out[i] = mapear(s[from + i]);
        return;
    }
    const int d = largura - int(n);
    char* p = out;
    if (!esquerda)
        for (int i = 0; i < d; ++i)
            *p++ = fill;
    for (qsizetype i = 0; i < n; ++i)
        *p++ = mapear(s[b + i]);
    if (esquerda)
        for (int i = 0; i < d; ++i)
            *p++ = fill;
}

// Writes FormatarCampo(texto, largura, esquerda, fill) into out[0..largura);
// `fill` must already be an upper-case ASCII digit or letter, or a blank.
inline void formatarDireto(QStringView texto, int largura, bool esquerda, char fill, char* out)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(texto.data());
    qsizetype b, e;
    aparar(s, texto.size(), b, e);
    escreverFormatado(s, b, e, largura, esquerda, fill, out);
}

// Refuses a value that does not fit its place, naming the field.
[[noreturn]] void erroNaoCabe(std::string_view campo, QStringView texto, int largura);

// F(texto, largura) zero-filled into out[0..largura) (FL when `esquerda`),
// refusing, naming `campo`, a value F would change into another: right-aligned
// only leading zeros may be dropped, left-aligned nothing may.
inline void formatarSemPerda(QStringView texto, int largura, bool esquerda, std::string_view campo, char* out)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(texto.data());
    qsizetype b, e;
    aparar(s, texto.size(), b, e);
    if (e - b > largura) [[unlikely]] {
        if (esquerda)
            erroNaoCabe(campo, texto, largura);
        for (qsizetype i = b; i < e - largura; ++i)
            if (s[i] != u'0')
                erroNaoCabe(campo, texto, largura);
    }
    escreverFormatado(s, b, e, largura, esquerda, '0', out);
}

// The same for any fill character (normalised first).
void formatar(QStringView texto, int largura, bool esquerda, char fill, char* out);

// Digit value of an ASCII character; throws the invalid-integer error otherwise.
inline int valorDigito(char c)
{
    const unsigned v = unsigned(static_cast<unsigned char>(c)) - '0';
    if (v > 9) [[unlikely]]
        erroInteiroInvalido(QChar::fromLatin1(c));
    return int(v);
}

// The bar code's general check digit over the 44 characters of c (position 5
// not read), with this engine's rule for a non-digit: the invalid-integer error.
inline int digitoGeralCodigoBarras(const char* c)
{
    return barcode::digitoGeral([c](int i) { return valorDigito(c[i]); });
}

inline int modulo10(std::string_view d)
{
    // Digit sums of 2 x d for d = 0..9.
    constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int soma = 0;
    bool dobra = true;
    for (size_t i = d.size(); i-- > 0;) {
        const int v = valorDigito(d[i]);
        soma += dobra ? kDobro[v] : v;
        dobra = !dobra;
    }
    const int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
}

inline int modulo11Resto(std::string_view d, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (size_t i = d.size(); i-- > 0;) {
        soma += valorDigito(d[i]) * peso;
        peso = peso >= pesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

int modulo11(std::string_view d, int pesoMaximo); // digit mode
int modulo11Variante(std::string_view d, int pesoMaximo); // digit mode
int modulo10Pesos1973(std::string_view d);
int digitoAsbace2(std::string_view d, int& primeiro);
int sicoob(std::string_view agencia4, std::string_view cliente10, std::string_view nn7);

// Day count from 07/10/1997 and the FEBRABAN factor of a day count.
qint64 diasDesdeBase(const QDate& d);
int fatorDeDias(qint64 dias);

// A small ASCII text built on the stack.
template <int N>
struct Texto {
    char d[N];
    int n = 0;
    Texto& F(QStringView x, int w) { formatarDireto(x, w, false, '0', d + n); n += w; return *this; }
    Texto& FL(QStringView x, int w) { formatarDireto(x, w, true, '0', d + n); n += w; return *this; }
    Texto& add(std::string_view s) { for (char c : s) d[n++] = c; return *this; }
    Texto& add(char c) { d[n++] = c; return *this; }
    Texto& digito(int v) { d[n++] = char('0' + v); return *this; }
    std::string_view v() const { return std::string_view(d, size_t(n)); }
    std::string_view sub(int pos, int len) const { return std::string_view(d + pos, size_t(len)); }
    QString str() const { return QString::fromLatin1(d, n); }
};

} // namespace detail
} // namespace kf::boleto
