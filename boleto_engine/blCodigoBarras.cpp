// Typeable line, interleaved 2 of 5 pattern and bar image of a 44-digit code.
#include "boleto_engine/blCodigoBarras.h"

#include "boleto_engine/blDigitos.h"
#include "boleto_engine/blTipos.h"

#include <QPainter>

namespace kf::boleto {

namespace detail {

// Rearranges the code rather than encoding it: 25 free-field digits move to the front, split over
// three fields that each gain a modulo 10 digit, while the general digit and the factor with
// amount go last. The caller supplies 54 characters of room; no terminating zero is written.
void linhaDigitavel(const char* c, int tamanho, char* o)
{
    bool ok = tamanho == 44;
    // A wrong length leaves ok false, so no character is read before the refusal.
    for (int i = 0; ok && i < 44; ++i)
        ok = c[i] >= '0' && c[i] <= '9';
    if (!ok)
        throw EblErro(QStringLiteral("O código de barras deve ter 44 dígitos para gerar a linha digitável: \"%1\"")
                          .arg(QString::fromLatin1(c, tamanho)));
    // Field 1: positions 1-4 and 20-24, its digit; AAAAA.AAAAA
    char f1[9];
    for (int i = 0; i < 4; ++i)
        f1[i] = c[i];
    for (int i = 0; i < 5; ++i)
        f1[4 + i] = c[19 + i];
    // The rightmost digit is doubled first: 001900000 sums 2 + 9 = 11, remainder 1, so the digit
    // is 9.
    const int d1 = modulo10(std::string_view(f1, 9));
    int k = 0;
    for (int i = 0; i < 5; ++i)
        o[k++] = f1[i];
    o[k++] = '.';
    for (int i = 5; i < 9; ++i)
        o[k++] = f1[i];
    o[k++] = char('0' + d1);
    o[k++] = ' ';
    // Fields 2 and 3: positions 25-34 and 35-44, their digits; BBBBB.BBBBBB
    for (int inicio : {24, 34}) {
        const int d = modulo10(std::string_view(c + inicio, 10));
        for (int i = 0; i < 5; ++i)
            o[k++] = c[inicio + i];
        o[k++] = '.';
        for (int i = 5; i < 10; ++i)
            o[k++] = c[inicio + i];
        o[k++] = char('0' + d);
        o[k++] = ' ';
    }
    // The general digit and the 14 digits after it carry no field digit of their own.
    o[k++] = c[4];
    o[k++] = ' ';
    for (int i = 5; i < 19; ++i)
        o[k++] = c[i];
}

} // namespace detail

namespace {

// Indexed by digit value; "1" marks a wide element. Each digit has two wide and three narrow ones,
// so it takes 9 px in the image.
constexpr const char* kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                      "10100", "01100", "00011", "10010", "01010"};

} // namespace

QString TblCobCodBar::LinhaDigitavel() const
{
    char c[44];
    const qsizetype n = Codigo.size();
    // A character outside ASCII becomes "?", which the digit check in detail::linhaDigitavel
    // refuses. With fewer than 44 characters the rest of c stays unset, so the length test must
    // come before its use.
    for (qsizetype i = 0; i < n && i < 44; ++i) {
        const char16_t u = Codigo[i].unicode();
        c[i] = u < 0x80 ? char(u) : '?';
    }
    if (n != 44)
        throw EblErro(QStringLiteral("O código de barras deve ter 44 dígitos para gerar a linha digitável: \"%1\"")
                          .arg(Codigo));
    char o[54];
    detail::linhaDigitavel(c, 44, o);
    return QString::fromLatin1(o, 54);
}

QString TblCobCodBar::LinhaDigitavelNumeros() const
{
    QString s = LinhaDigitavel();
    s.remove(u'.');
    s.remove(u' ');
    return s;
}

QString TblCobCodBar::GetPadraoBarras() const
{
    for (QChar ch : Codigo)
        if (ch < u'0' || ch > u'9')
            return QStringLiteral("Erro");
    QString digitos = Codigo;
    // Digits are encoded in pairs, so an odd count needs a leading zero. An empty code passes and
    // yields only start and stop.
    if (digitos.size() % 2 == 1)
        digitos.prepend(u'0');
    QString r = QStringLiteral("0000");
    r.reserve(4 + digitos.size() * 5 + 3);
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2) {
        const char* barras = kPadroes[digitos[i].unicode() - '0'];
        const char* espacos = kPadroes[digitos[i + 1].unicode() - '0'];
        // The first digit of a pair sets the bars and the second the spaces between them: "01"
        // gives 0100101001.
        for (int e = 0; e < 5; ++e) {
            r += QChar::fromLatin1(barras[e]);
            r += QChar::fromLatin1(espacos[e]);
        }
    }
    r += QStringLiteral("100");
    return r;
}

TblImagemBarras TblCobCodBar::Imagem() const
{
    TblImagemBarras r;
    const QString padrao = GetPadraoBarras();
    // Must precede the width sum, which would count these letters as narrow elements.
    if (padrao == u"Erro") {
        r.texto = padrao;
        return r;
    }
    int largura = 0;
    // For 44 digits: 4 px of start, 44 x 9 of digits and 5 of stop, 405 px in all.
    for (QChar e : padrao)
        largura += e == u'1' ? 3 : 1;
    r.largura = largura;
    r.imagem = QImage(largura, r.altura, QImage::Format_RGB32);
    r.imagem.fill(Qt::white);
    QPainter p(&r.imagem);
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int w = padrao[i] == u'1' ? 3 : 1;
        // Even positions are bars and odd ones spaces. The four start elements and ten per pair
        // keep that parity through to the stop.
        if (i % 2 == 0)
            p.fillRect(x, 0, w, r.altura, Qt::black);
        x += w;
    }
    return r;
}

namespace {

// The 44 characters of a code as ASCII for the digit rule; a character
// outside ASCII is refused here with the same invalid-integer error.
void paraAscii(const QString& codigo, char* c44)
{
    // Reads 44 characters unconditionally, so callers check the length first. ASCII non-digits
    // pass through and are refused later by valorDigito.
    for (int i = 0; i < 44; ++i) {
        const char16_t u = codigo[i].unicode();
        if (u >= 0x80)
            detail::erroInteiroInvalido(codigo[i]);
        c44[i] = char(u);
    }
}

} // namespace

int DigitoCodigoBarras(const QString& codigo)
{
    if (codigo.size() != 44)
        throw EblErro(QStringLiteral("O código de barras deve ter 44 dígitos: \"%1\"").arg(codigo));
    char c[44];
    paraAscii(codigo, c);
    return detail::digitoGeralCodigoBarras(c);
}

// A wrong length returns false, but a non-digit throws, so callers must be ready for EblErro.
bool ValidaCodigoBarras(const QString& codigo)
{
    if (codigo.size() != 44)
        return false;
    char c[44];
    paraAscii(codigo, c);
    const int geral = detail::digitoGeralCodigoBarras(c);
    return geral == detail::valorDigito(c[4]);
}

namespace {

// Drops anything but 0-9 instead of refusing it, so both line formats reduce to the same 47
// digits.
QString soDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

} // namespace

bool ValidaLinhaDigitavel(const QString& linha)
{
    const QString d = soDigitos(linha);
    if (d.size() != 47)
        return false;
    // Fields start at 0, 10 and 21, with their digits at 9, 20 and 31. The general digit at 32 is
    // not compared here.
    return Modulo10(QStringView(d).mid(0, 9)) == d.mid(9, 1) && Modulo10(QStringView(d).mid(10, 10)) == d.mid(20, 1)
        && Modulo10(QStringView(d).mid(21, 10)) == d.mid(31, 1);
}

// Inverse of LinhaDigitavel: 4 + 1 + 14 + 5 + 10 + 10 = 44 digits. The three field digits are
// skipped without being checked; ValidaLinhaDigitavel does that.
QString CodigoBarrasDaLinha(const QString& linha)
{
    const QString d = soDigitos(linha);
    if (d.size() != 47)
        throw EblErro(QStringLiteral("A linha digitável deve ter 47 dígitos: \"%1\"").arg(linha));
    // bank+currency, general digit, factor+amount, free field in three pieces
    return d.mid(0, 4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

} // namespace kf::boleto
