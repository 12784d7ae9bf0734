// Shared CNAB 240 text rules, checks and messages (see the header).
#include "payment_remittance/cnab240_comum.h"

#include "core/util/check_digit.h"
#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/verificacao_lote.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace kf::remittance::cnab240 {

QString upper(QString s)
{
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

QString plain(const QString& s) { return RemoveAcentos(s); }

QString upperPlain(const QString& s, int n) { return plain(upper(s.left(n))); }

QString plainUpper(const QString& s, int n) { return upper(plain(s).left(n)); }

QString charAt(const QString& s, int i) { return i < s.size() ? s.mid(i, 1) : QString(); }

QString pessoa(const QString& tipo) { return tipo.trimmed() == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2"); }

QString comoNumero(const QString& s)
{
    bool ok = false;
    qint64 n = s.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : s.trimmed();
}

qint64 roundHalfAway(qint64 num, qint64 den)
{
    const bool neg = (num < 0) != (den < 0);
    qint64 a = num < 0 ? -num : num, b = den < 0 ? -den : den;
    qint64 q = (a + b / 2) / b;
    return neg ? -q : q;
}

bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

bool codigoBarrasValido(const QString& codigo)
{
    if (codigo.size() != 44 ||
        !std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    try {
        return ValidaCodigoBarras(codigo);
    } catch (const std::exception&) {
        return false;
    }
}

qint64 percentualReceitaBruta(qint64 valor, qint64 receitaBruta)
{
    // Exact: valor * 10000 / receita, the remainder deciding; a half goes to the even quotient.
    __int128 num = __int128(valor) * 10000;
    __int128 den = receitaBruta;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        q += 1;
    return qint64(q);
}

QString codigoBarrasDasPartes(const ItemRemessa& i, bool digitoVazioComoZero)
{
    const QString digito = digitoVazioComoZero ? PreencheZeros(i.DIGITO_CODIGO_BARRA.left(1), 1) : i.DIGITO_CODIGO_BARRA.left(1);
    return PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 3) + QLatin1Char('9') + digito + PreencheZeros(i.FATOR_VENCIMENTO, 4) +
           PreencheZeros(QString::number(i.VALOR_DOCUMENTO), 10) + PreencheBrancos(upper(plain(i.CAMPO_LIVRE)), 25);
}

// Numeric fields of the item's records that are written as their column
// holds it: a column with anything but digits would put those characters
// into a numeric field (or, stripped, another number), so it is refused
// naming the field. Each field once per item, in record order.
void verificaCamposNumericos(const std::vector<const fixedwidth::Layout*>& layouts, const ItemRemessa& i,
                             const ContaPagadora& conta, const std::function<void(const QString&)>& falha)
{
    std::vector<std::string_view> vistos;
    for (const fixedwidth::Layout* l : layouts)
        for (const fixedwidth::Field& f : l->fields) {
            if (f.kind != fixedwidth::Kind::Numeric)
                continue;
            const QString* valor = colunaNumerica(f.source, i, conta);
            if (!valor || std::find(vistos.begin(), vistos.end(), f.source) != vistos.end())
                continue;
            vistos.push_back(f.source);
            if (std::any_of(valor->begin(), valor->end(), [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }))
                falha(QStringLiteral("O campo %1 do título %2 só pode conter dígitos (está \"%3\")!")
                          .arg(QString::fromUtf8(f.source.data(), qsizetype(f.source.size())), nomeDoTitulo(i), *valor));
        }
}

QString mensagemModalidadeSemRegistro(const ItemRemessa& i)
{
    return QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo CNAB 240 (título %2)!")
        .arg(i.MODALIDADE_PAGAMENTO.trimmed(), nomeDoTitulo(i));
}

QString mensagemFinalidadeVazia(const ItemRemessa& i)
{
    return QStringLiteral("Finalidade DOC não preenchida: o título %1 da modalidade de pagamento %2 ficaria fora do arquivo!")
        .arg(nomeDoTitulo(i), i.MODALIDADE_PAGAMENTO.trimmed());
}

QString mensagemReceitaBrutaZero(const ItemRemessa& i)
{
    return QStringLiteral("O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                          "pagamento 18 (título %1)!")
        .arg(nomeDoTitulo(i));
}

QString mensagemCodigoBarrasInvalido(const ItemRemessa& i)
{
    return QStringLiteral("O código de barras do título %1 não tem 44 dígitos com o dígito verificador correto!")
        .arg(nomeDoTitulo(i));
}

QString mensagemValorNegativo(const ItemRemessa& i)
{
    return QStringLiteral("O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!")
        .arg(nomeDoTitulo(i));
}

QString mensagemValorDocumentoNegativo(const ItemRemessa& i)
{
    return QStringLiteral("Os acréscimos do título %1 são maiores que o valor a pagar somado aos descontos: o valor "
                          "do documento não pode ser negativo!")
        .arg(nomeDoTitulo(i));
}

} // namespace kf::remittance::cnab240
