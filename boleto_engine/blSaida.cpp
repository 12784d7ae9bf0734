// The output hook and what the output reads of the title alone.
#include "boleto_engine/blSaida.h"

#include <QRegularExpression>

#include <cstdio>

namespace kf::boleto {

namespace {

// Forwards the title's viewing, printing, PDF and image calls to the one installed output, and
// holds the text rules that need no output. The forwarding methods go through saida(), so the
// pointer behind saidaBoletos() must be set before the first of them runs; otherwise they throw
// EblErro. NomeArquivoPDF, VerificarNossoNumero and ModuloHsbc work without it, and the last two
// share lerDecimal, which throws on text that is not a decimal number.
TblSaidaBoleto& saida()
{
    TblSaidaBoleto* s = saidaBoletos();
    if (!s)
        throw EblErro(QStringLiteral("A saída de boletos não está disponível"));
    return *s;
}

[[noreturn]] void erroNumero(const QString& texto)
{
    throw EblErro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
}

// A decimal number with a decimal comma (the Brazilian format on any machine).
long double lerDecimal(const QString& texto)
{
    // Checked first because strtold stops quietly at a bad character and would read "12a" as 12.
    // "1," and ",5" pass; "1.5", with a dot, is refused.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)\\s*$"));
    if (!numero.match(texto).hasMatch())
        erroNumero(texto);
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    return std::strtold(t.toLatin1().constData(), nullptr);
}

bool inseguro(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0) ||
        QStringView(u"/\\:*?\"<>|").contains(c);
}

} // namespace

TblSaidaBoleto*& saidaBoletos()
{
    static TblSaidaBoleto* instalada = nullptr;
    return instalada;
}

QString NomeArquivoPDF(const TblTitulo& titulo, const QDateTime& agora)
{
    QString momento = agora.date().toString(QStringLiteral("dd/MM/yyyy"));
    // 05/03/2024 14:07:09 ends up as the digits 05032024140709, exact midnight as 05032024.
    if (agora.time() != QTime(0, 0))
        momento += agora.time().toString(QStringLiteral(" HH:mm:ss"));
    QString digitos;
    for (QChar c : momento)
        if (c.isDigit())
            digitos += c;
    QString nome = QStringLiteral("Tit") + titulo.NossoNumero + titulo.NumeroDocumento + digitos;
    for (QChar& c : nome)
        if (inseguro(c))
            c = u'_';
    return nome + QStringLiteral(".pdf");
}

void VerificarNossoNumero(const TblTitulo& titulo)
{
    const QString& nn = titulo.NossoNumero;
    // Empty text is tested first, since lerDecimal would refuse it with the conversion error
    // instead. "000" and "0,00" both count as zero.
    if (nn.isEmpty() || lerDecimal(nn) == 0)
        throw EblErro(QStringLiteral("Nosso Número em branco ou Inválido (") + nn + QStringLiteral(")!"));
}

void TblTitulo::Visualizar() { saida().Visualizar(*this); }
void TblTitulo::Imprimir() { saida().Imprimir(*this); }
QString TblTitulo::GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao)
{
    return saida().GerarPDF(*this, Operacao, OrigemGeracao, MensagemInstrucao);
}
QImage TblTitulo::ImagemBoleto() { return saida().ImagemBoleto(*this); }
QImage TblTitulo::ImagemFichaCompensacao() { return saida().ImagemFichaCompensacao(*this); }

// Extended precision, then the general format of at most 15 significant
// digits with a decimal comma and no trailing zeros.
QString TblTitulo::ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const
{
    const long double soma = lerDecimal(Valor1) + lerDecimal(Valor2) + lerDecimal(Valor3);
    char buf[64];
    // Fifteen digits hide the binary rounding of the sum: 0,1 + 0,2 + 0 gives "0,3".
    std::snprintf(buf, sizeof buf, "%.15Lg", soma);
    QString s = QString::fromLatin1(buf);
    s.replace(u'.', u',');
    return s;
}

} // namespace kf::boleto
