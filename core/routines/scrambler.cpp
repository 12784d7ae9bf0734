// CriptografaTexto, the library's reversible text scrambler (an obfuscation;
// see station_routines.h). A scramble is a random first byte and then, for
// each character c, b = ((b + c) mod 255) XOR K[p], written as upper-case
// hexadecimal pairs; unscrambling undoes it pair by pair. The key cycles over
// the characters, starting at its first for the text's first character.
#include "core/routines/station_routines.h"

#include "core/app/errors.h"
#include "core/app/settings.h"
#include "core/util/conversion_error.h"

#include <QRandomGenerator>

namespace kf {

namespace {

constexpr int kTamanhoChave = 47;

// The caller's key followed by the site's key; refused when it could not read
// back what another station scrambled.
QString chaveCompleta(const QString& chaveDoChamador)
{
    const QString daInstalacao = setting(QLatin1String(settings::ChaveCriptografia));
    if (daInstalacao.isEmpty())
        throw Error(QStringLiteral("A configuração chave_criptografia não foi informada: sem ela nenhum texto "
                                   "pode ser criptografado ou lido de volta!"));
    if (daInstalacao.size() != kTamanhoChave)
        throw Error(QStringLiteral("A configuração chave_criptografia deve ter %1 caracteres (tem %2)!")
                        .arg(kTamanhoChave)
                        .arg(daInstalacao.size()));
    const QString chave = chaveDoChamador + daInstalacao;
    for (QChar c : chave)
        if (c.unicode() > 0xFF)
            throw Error(QStringLiteral("A chave de criptografia só pode ter caracteres até U+00FF!"));
    return chave;
}

void escreveByte(QString& saida, int b)
{
    static const char digitos[] = "0123456789ABCDEF";
    saida += QLatin1Char(digitos[(b >> 4) & 0xF]);
    saida += QLatin1Char(digitos[b & 0xF]);
}

int leByte(const QString& texto, qsizetype posicao)
{
    bool ok = false;
    const QString par = texto.mid(posicao, 2);
    const int b = par.toInt(&ok, 16);
    if (!ok || par.startsWith(QLatin1Char('+')) || par.startsWith(QLatin1Char('-')) || par.contains(QLatin1Char(' ')))
        throw ConversionError(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(par));
    return b;
}

QString embaralha(const QString& texto, const QString& K, const std::function<int()>& sorteia)
{
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto[i].unicode() > 0xFF)
            throw Error(QStringLiteral("O caractere \"%1\" (U+%2) na posição %3 não pode ser criptografado: "
                                       "só caracteres até U+00FF voltam como eram!")
                            .arg(texto[i])
                            .arg(texto[i].unicode(), 4, 16, QLatin1Char('0'))
                            .arg(i + 1));
    int b = (sorteia ? sorteia() : int(QRandomGenerator::global()->bounded(256))) & 0xFF;
    QString saida;
    saida.reserve(2 + 2 * texto.size());
    escreveByte(saida, b);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        b = ((b + texto[i].unicode()) % 255) ^ K[i % K.size()].unicode();
        escreveByte(saida, b);
    }
    return saida;
}

QString desembaralha(const QString& texto, const QString& K)
{
    if (texto.size() % 2 != 0)
        throw ConversionError(QStringLiteral("'%1' não tem um número par de dígitos hexadecimais").arg(texto));
    QString claro;
    if (texto.isEmpty())
        return claro;
    int b = leByte(texto, 0);
    for (qsizetype par = 1; par < texto.size() / 2; ++par) {
        const int c = leByte(texto, 2 * par);
        const int d = c ^ K[(par - 1) % K.size()].unicode();
        int codigo = b < d ? d - b : d - b + 255;
        // A clear text holds no 0: "ÿ" after a byte of 255 decodes to 0.
        if (codigo == 0)
            codigo = 255;
        claro += QChar(char16_t(codigo));
        b = c;
    }
    return claro;
}

} // namespace

QString CriptografaTexto(const QString& modo, const QString& texto, const QString& chave,
                         const std::function<int()>& sorteia)
{
    if (modo != QLatin1String("E") && modo != QLatin1String("D"))
        return {};
    const QString K = chaveCompleta(chave);
    return modo == QLatin1String("E") ? embaralha(texto, K, sorteia) : desembaralha(texto, K);
}

} // namespace kf
