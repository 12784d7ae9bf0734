// Boleto and bills/tributes code checks; see codigo_barras_boleto.h.
#include "payables/codigo_barras_boleto.h"

#include "core/util/check_digit.h"

#include <QCoreApplication>

namespace kf::payables {

namespace {
// Checks boleto and bills/tributes codes typed as text, and reads the due date, value and 12-digit
// blocks out of the tributes ones. The order of tests is shared: length first, then characters,
// then check digits, because the later steps slice by fixed position and do digit arithmetic. A
// boleto line is turned into its bar code and put through that check as well. A tributes code is
// split into four blocks by one function, while another goes the opposite way and joins four typed
// blocks into the code. Nothing is kept between calls, and refusals come back as translated
// messages.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::CodigoBarras", texto); }
// Each half is translated on its own and joined by a bare carriage return, so both must exist as
// separate entries in the translation context.
QString duasLinhas(const char* primeira, const char* segunda) { return tr(primeira) + u'\r' + tr(segunda); }
} // namespace

namespace mensagens_codigo {
QString quantidadeLinha() { return tr("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"); }
QString linhaIncorreta()
{
    return duasLinhas("Atenção! Linha Digitável Incorreta!", "Dac´s da Linha Digitável não conferem!");
}
QString quantidadeCodigo() { return tr("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"); }
QString codigoIncorreto()
{
    return duasLinhas("Atenção! Código de Barra Incorreto!", "Dígito verificador do Código de Barras não confere!");
}
QString bancoFornecedor() { return tr("Informe o banco do fornecedor/pagamento para continuar!"); }
QString tituloAdvertencia() { return tr(".:: Advertência ::."); }
QString digitoTributo() { return tr("Atenção! Dígito Verificador não confere!"); }
QString blocoDozeDigitos()
{
    return tr("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
}
QString blocoUmPrimeiro()
{
    return tr("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
}
QString digitoBloco() { return tr("Atenção! Dígito Verificardo não confere!"); }
} // namespace mensagens_codigo

// Accepts only ASCII 0 to 9, because callers subtract u'0' from the characters. Empty text gives
// true, so callers test the length as well.
bool SoDigitos(const QString& texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// 1-based positions, as the layouts print them.
static QString posicoes(const QString& texto, int inicio, int fim) { return texto.mid(inicio - 1, fim - inicio + 1); }

QString LinhaDigitavelParaCodigoBarra(const QString& linha)
{
    // The pieces add up to 3+1+1+14+5+10+10 = 44 digits. Positions 10, 21 and 32 of the line are
    // dropped, and position 33 lands as the fifth digit of the bar code.
    return posicoes(linha, 1, 3) + posicoes(linha, 4, 4) + posicoes(linha, 33, 33) + posicoes(linha, 34, 47)
           + posicoes(linha, 5, 9) + posicoes(linha, 11, 20) + posicoes(linha, 22, 31);
}

// The text is all digits and of the right length here, so the check-digit
// utilities cannot raise their conversion error.
static std::optional<QString> verificaLinha(const QString& linha)
{
    if (linha.size() != kTamanhoLinhaDigitavel)
        return mensagens_codigo::quantidadeLinha();
    // The order matters: the digit test guards both check-digit calls. All three failures share
    // one message.
    if (!SoDigitos(linha) || !ValidaLinhaDigitavel(linha)
        || !ValidaCodigoBarras(LinhaDigitavelParaCodigoBarra(linha)))
        return mensagens_codigo::linhaIncorreta();
    return std::nullopt;
}

static std::optional<QString> verificaCodigo(const QString& codigo)
{
    if (codigo.size() != kTamanhoCodigoBarra)
        return mensagens_codigo::quantidadeCodigo();
    if (!SoDigitos(codigo) || !ValidaCodigoBarras(codigo))
        return mensagens_codigo::codigoIncorreto();
    return std::nullopt;
}

std::optional<QString> VerificaCodigoBoleto(const QString& texto, TipoLeiaute leiaute)
{
    if (texto.isEmpty())
        return std::nullopt;
    return leiaute == TipoLeiaute::LinhaDigitavel ? verificaLinha(texto) : verificaCodigo(texto);
}

// The same character is the third of the whole code and of block 1, so both ways of entering a
// code pick the same modulus. For example '6' gives 10 and '8' gives 11.
int ModuloTributo(QChar identificadorValor)
{
    return identificadorValor == u'6' || identificadorValor == u'7' ? 10 : 11;
}

QDate DataCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo)
{
    // mid counts from 0, so this is the second character; on a text too short it yields an empty
    // string instead of an invalid index.
    const int inicio = codigo.mid(1, 1) == u"6" ? 24 : 20;
    const QString aaaammdd = posicoes(codigo, inicio, inicio + 7);
    if (aaaammdd.size() != 8 || !SoDigitos(aaaammdd))
        return {};
    const QDate data = QDate::fromString(aaaammdd, QStringLiteral("yyyyMMdd"));
    // 20250230 is no calendar date and gives null. With emission 2024-05-10, 20240509 gives null
    // but 20240510 is kept; a null emission date skips the comparison.
    if (!data.isValid() || (emissaoTitulo.isValid() && emissaoTitulo > data))
        return {};
    return data;
}

bool ExtraiDataCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo)
{
    return codigo.size() == kTamanhoCodigoBarra && DataCodBarraTributo(codigo, emissaoTitulo).isValid();
}

// Adds the check digit as one character, turning 11 digits into a 12-digit block.
static QString comDigito(const QString& bloco, int modulo)
{
    return bloco + QChar(u'0' + DigitoModulo(bloco, modulo));
}

LeituraTributo ValidaCodBarraTributo(const QString& codigo, const QDate& emissaoTitulo)
{
    if (codigo.size() != kTamanhoCodigoBarra)
        return {std::nullopt, mensagens_codigo::quantidadeCodigo()};
    if (!SoDigitos(codigo))
        return {std::nullopt, mensagens_codigo::digitoTributo()};
    const int modulo = ModuloTributo(codigo[2]);
    // The general digit at position 4 is left out of its own calculation, which runs over the
    // other 43 digits.
    const int geral = DigitoModulo(posicoes(codigo, 1, 3) + posicoes(codigo, 5, 44), modulo);
    if (geral != codigo[3].unicode() - u'0')
        return {std::nullopt, mensagens_codigo::digitoTributo()};
    TCodBarFEBRABAN lido;
    lido.codigoBarra = codigo;
    lido.linhaDigitavelBloco1 = comDigito(posicoes(codigo, 1, 11), modulo);
    lido.linhaDigitavelBloco2 = comDigito(posicoes(codigo, 12, 22), modulo);
    lido.linhaDigitavelBloco3 = comDigito(posicoes(codigo, 23, 33), modulo);
    lido.linhaDigitavelBloco4 = comDigito(posicoes(codigo, 34, 44), modulo);
    // Eleven digits of cents: 00000012345 becomes 12345, that is 123.45.
    lido.valorCentavos = posicoes(codigo, 5, 15).toLongLong();
    // A code without a usable date is still accepted; its due date just stays null.
    lido.DataVencimento = DataCodBarraTributo(codigo, emissaoTitulo);
    return {lido, {}};
}

VerificacaoBloco VerificaBlocoTributo(const QString (&blocos)[4], int indice)
{
    VerificacaoBloco v;
    // indice counts from 1 and is used without a range test, so it must be 1 to 4.
    const QString& bloco = blocos[indice - 1];
    if (bloco.isEmpty())
        return v;
    if (bloco.size() != kTamanhoBloco) {
        v.mensagem = mensagens_codigo::blocoDozeDigitos();
        v.aviso = true;
        return v;
    }
    // Block 1 must be full before any other block is judged, since its third character selects the
    // modulus for all four.
    if (blocos[0].size() < kTamanhoBloco) {
        v.mensagem = mensagens_codigo::blocoUmPrimeiro();
        v.aviso = true;
        v.blocoUm = true;
        return v;
    }
    const int modulo = ModuloTributo(blocos[0][2]);
    if (!SoDigitos(bloco) || DigitoModulo(bloco.left(11), modulo) != bloco[11].unicode() - u'0') {
        v.mensagem = mensagens_codigo::digitoBloco();
        return v;
    }
    // Dropping each block's twelfth character leaves 4 x 11 = 44 digits. With only two blocks
    // filled the total is 24, not 48, and codigoRefeito stays empty.
    if ((blocos[0] + blocos[1] + blocos[2] + blocos[3]).size() == 4 * kTamanhoBloco)
        v.codigoRefeito = blocos[0].left(11) + blocos[1].left(11) + blocos[2].left(11) + blocos[3].left(11);
    return v;
}

} // namespace kf::payables
