// The text steps, shared tables and item checks of every CNAB 240 remittance
// (see the header).
#include "payment_remittance/cnab240_comum.h"

#include "core/util/check_digit.h"
#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_records.h"
#include "payment_remittance/verificacao_lote.h"

#include <algorithm>
#include <string_view>

namespace kf::remittance::cnab240 {

using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

constexpr Kind N = Kind::Numeric, X = Kind::Alpha, K = Kind::Constant, B = Kind::Blank;
constexpr fixedwidth::Fit CUT = fixedwidth::Fit::Cut;

// The quoted names are the keys segmentoW fills by, so a rename here must be made there too. The
// constant and blank fields take their content from the table and no caller sets them.
constexpr Field kSegmentoW[] = {
    {1, 3, N, "CODIGO_BANCO"},
    {4, 4, N, "NUMERO_LOTE"},
    {8, 1, K, "tipo de registro", "3"},
    {9, 5, N, "registro no lote"},
    {14, 1, K, "segmento", "W"},
    {15, 1, K, "complemento", "1"},
    {16, 1, K, "uso das informações", "1"},
    {17, 80, B, ""},
    {97, 80, B, ""},
    {177, 2, K, "identificador FGTS", "01"},
    {179, 6, X, "CODIGO_RECEITA_TRIBUTO", {}, CUT},
    {185, 2, X, "TIPO_CONTRIBUINTE", {}, CUT},
    {187, 14, X, "ID_CONTRIBUINTE", {}, CUT},
    {201, 16, X, "ID_FGTS", {}, CUT},
    {217, 9, N, "NUMERO_LACRE_CONECT_SOCIAL", {}, CUT},
    {226, 2, N, "DIGITO_LACRE_CONECT_SOCIAL", {}, CUT},
    {228, 1, B, ""},
    {229, 2, B, ""},
    {231, 10, B, ""},
};
// Each start is the previous start plus its width, and the last field ends at 231 + 10 - 1 = 240.
// Widening a field means moving the starts after it, or the build stops here.
static_assert(fixedwidth::coversExactly(kSegmentoW, 240));
constexpr Layout kSegmentoWL{"CNAB 240 segmento W (FGTS)", 240, kSegmentoW};

bool quarentaEQuatroDigitos(const QString& codigo)
{
    // The length is tested first because all_of is true for an empty text. The range '0' to '9' is
    // spelled out since QChar::isDigit also accepts the decimal digits of other scripts.
    return codigo.size() == 44 &&
           std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

namespace {

// The first n characters of s (all when n is negative or beyond the end, as
// QString::left has it), each through f: one pass and at most one copy; a
// text that comes out the same is returned without one.
template <class F> QString mapeiaInicio(const QString& s, int n, F f)
{
    // The number of characters to keep: n = 30 on a text of 12 gives 12, n = -1 gives the whole
    // text.
    const qsizetype k = n < 0 || n >= s.size() ? s.size() : n;
    const QChar* c = s.constData();
    qsizetype first = 0;
    // Finds the first character that f would change; everything before it can be copied as it is.
    while (first < k && f(c[first]) == c[first])
        ++first;
    // Nothing to change: the whole text comes back sharing its buffer with s, a shortened one as a
    // plain cut.
    if (first == k)
        return k == s.size() ? s : s.first(k);
    // data() gives r a buffer of its own, so writing through it leaves s untouched. Each character
    // is replaced by exactly one other, so the length stays k and column positions do not move.
    QString r = s.first(k);
    QChar* o = r.data();
    for (qsizetype j = first; j < k; ++j)
        o[j] = f(o[j]);
    return r;
}

} // namespace

// The lambda resolves to the overload for a single QChar, so this does not call itself; -1 asks
// for the whole text.
QString upper(QString s) { return mapeiaInicio(s, -1, [](QChar c) { return upper(c); }); }

QString plain(const QString& s) { return RemoveAcentos(s); }

// Keeps at most n characters and does not pad a shorter text.
QString upperPlain(const QString& s, int n) { return mapeiaInicio(s, n, [](QChar c) { return upperPlain(c); }); }

QString plainUpper(const QString& s, int n) { return mapeiaInicio(s, n, [](QChar c) { return plainUpper(c); }); }

// Counts from 0: position 2 of "123" is "3", position 3 is an empty text and not an error.
QString charAt(const QString& s, int i) { return i < s.size() ? s.mid(i, 1) : QString(); }

// Anything other than "F", an empty type included, comes out as "2".
QString pessoa(const QString& tipo) { return tipo.trimmed() == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("2"); }

// Drops leading zeros when the text is a whole number: " 0012 " becomes "12". A text that does not
// convert, such as "12-3", an empty one or one too large for 64 bits, is returned trimmed but
// otherwise as stored.
QString comoNumero(const QString& s)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : s.trimmed();
}

// Only the outer blanks go: a blank stored at the end of TIPO stays between the two parts.
QString referencia(const ItemRemessa& item) { return (item.TIPO + item.SEQUENCIAL_ITEM_PAGAMENTO).trimmed(); }

// Divides the magnitudes and puts the sign back, because integer division alone would cut toward
// zero: -5 / 2 gives (5 + 1) / 2 = 3, hence -3. den must not be zero.
qint64 roundHalfAway(qint64 num, qint64 den)
{
    const bool neg = (num < 0) != (den < 0);
    qint64 a = num < 0 ? -num : num, b = den < 0 ? -den : den;
    qint64 q = (a + b / 2) / b;
    return neg ? -q : q;
}

// Blanks alone count as empty; a stored "0" counts as filled.
bool vazio(const QString& s) { return s.trimmed().isEmpty(); }

// An exact comparison without trimming, so the caller passes a code already trimmed or normalized.
bool umDe(const QString& codigo, std::initializer_list<const char*> codigos)
{
    return std::any_of(codigos.begin(), codigos.end(), [&](const char* c) { return codigo == QLatin1String(c); });
}

// The share of valor in receitaBruta in hundredths of a percent: 1234 of 100000 gives 123, that is
// 1.23%. receitaBruta must not be zero, since it is the divisor; the product is taken in 128 bits
// because valor * 10000 can exceed 64.
qint64 percentualReceitaBruta(qint64 valor, qint64 receitaBruta)
{
    // Exact: valor * 10000 / receita, the remainder deciding; a half goes to the even quotient.
    __int128 num = __int128(valor) * 10000;
    __int128 den = receitaBruta;
    // Moves the sign to the numerator, so that the remainder is compared with a positive divisor
    // below.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den, r = num % den;
    // Division cuts toward zero and leaves a negative remainder; this turns it into a floor. -25 /
    // 10 goes from -2 remainder -5 to -3 remainder 5, a half on an odd quotient, which then rounds
    // to -2.
    if (r < 0) {
        q -= 1;
        r += den;
    }
    // A half moves only an odd quotient: 2.5 stays 2, while 3.5 becomes 4.
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        q += 1;
    return qint64(q);
}

// Joins the parts in bar code order: 3 + 1 + 1 + 4 + 10 + 25 = 44 characters when each fills its
// width. The value goes in as cents, so 12345 takes the ten places as 0000012345.
QString codigoBarrasDasPartes(const ItemRemessa& i, bool digitoVazioComoZero)
{
    // Without digitoVazioComoZero an empty digit adds nothing, which leaves the code one character
    // short and makes codigoBarrasValido refuse it.
    const QString digito = digitoVazioComoZero ? PreencheZeros(i.DIGITO_CODIGO_BARRA.left(1), 1) : i.DIGITO_CODIGO_BARRA.left(1);
    return PreencheZeros(i.CODIGO_BANCO_FORNECEDOR, 3) + QLatin1Char('9') + digito + PreencheZeros(i.FATOR_VENCIMENTO, 4) +
           PreencheZeros(QString::number(i.VALOR_DOCUMENTO), 10) + PreencheBrancos(upper(plain(i.CAMPO_LIVRE)), 25);
}

// Starts a detail record and returns the writer still open: the caller adds the segment's own
// fields and must call end(). This overload does not write CODIGO_BANCO; the one below does.
RecordWriter detalhe(const Layout& l, QByteArray& out, const Detalhe& d)
{
    RecordWriter w(l, out);
    w.number("NUMERO_LOTE", qint64(d.lote.NUMERO_LOTE)).number("registro no lote", qint64(d.registro));
    return w;
}

RecordWriter detalhe(const Layout& l, QByteArray& out, const Detalhe& d, QStringView banco)
{
    RecordWriter w(l, out);
    w.number("CODIGO_BANCO", banco)
        .number("NUMERO_LOTE", qint64(d.lote.NUMERO_LOTE))
        .number("registro no lote", qint64(d.registro));
    return w;
}

bool codigoBarrasValido(const QString& codigo)
{
    if (!quarentaEQuatroDigitos(codigo))
        return false;
    // An exception from the digit check counts as an invalid code, so the item is reported through
    // falha and the checking of the others can go on.
    try {
        return ValidaCodigoBarras(codigo);
    } catch (const std::exception&) {
        return false;
    }
}

QString mensagemModalidadeSemRegistro(const ItemRemessa& i)
{
    // Both texts go into one arg() call, which replaces them in a single pass: a "%2" inside a
    // stored value is not taken for a placeholder.
    return QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo CNAB 240 (título %2)!")
        .arg(i.MODALIDADE_PAGAMENTO.trimmed(), nomeDoTitulo(i));
}

QString mensagemFinalidadeVazia(const ItemRemessa& i)
{
    return QStringLiteral("Finalidade DOC não preenchida: o título %1 da modalidade de pagamento %2 ficaria fora do arquivo!")
        .arg(nomeDoTitulo(i), i.MODALIDADE_PAGAMENTO.trimmed());
}

QString mensagemCodigoBarrasInvalido(const ItemRemessa& i)
{
    return QStringLiteral("O código de barras do título %1 não tem 44 dígitos com o dígito verificador correto!")
        .arg(nomeDoTitulo(i));
}

// Gives at most one message per item. The caller decides temRegistro from its layout's choice of
// segments; the DOC purpose is looked at only when there is a record to write.
void verificaRegistroDoItem(const ItemRemessa& i, bool temRegistro, const Falha& falha)
{
    if (vazio(i.MODALIDADE_PAGAMENTO))
        return; // the run's modality check names it
    if (!temRegistro)
        falha(mensagemModalidadeSemRegistro(i));
    else if (vazio(i.FINALIDADE_DOC))
        falha(mensagemFinalidadeVazia(i));
}

// Zero is refused because the revenue is the divisor in percentualReceitaBruta; a negative revenue
// is left to verificaValores.
void verificaReceitaBruta(const ItemRemessa& i, const Falha& falha)
{
    if (modalidadeNormalizada(i.MODALIDADE_PAGAMENTO) == QLatin1String("18") && i.VALOR_RECEITA_BRUTA_ACUMULADA == 0)
        falha(QStringLiteral("O campo \"Valor Receita Bruta Acumulada\" não pode ser zero, para títulos com modalidade "
                             "pagamento 18 (título %1)!")
                  .arg(nomeDoTitulo(i)));
}

void verificaCodigoBarrasJ(const ItemRemessa& i, const QDate& vencimento, const Falha& falha)
{
    // With a document value the due date is passed on but not tested, and a wrong code is the only
    // possible fault.
    if (i.VALOR_DOCUMENTO != 0) {
        if (!codigoBarrasValido(codigoBarrasSegmentoJ(i, vencimento)))
            falha(QStringLiteral("O código de barras do título %1 não confere com o seu dígito verificador!")
                      .arg(nomeDoTitulo(i)));
        return;
    }
    // Rebuilt from the due date: factor 0 (07/10/1997) or none counts as missing.
    if (!vencimento.isValid() || vencimento <= QDate(1997, 10, 7))
        falha(QStringLiteral("A data de vencimento do título %1 não permite calcular o fator de vencimento do "
                             "código de barras!")
                  .arg(nomeDoTitulo(i)));
    else if (!codigoBarrasValido(codigoBarrasSegmentoJ(i, vencimento)))
        falha(QStringLiteral("O código de barras montado para o título %1 não tem 44 dígitos com o dígito "
                             "verificador correto!")
                  .arg(nomeDoTitulo(i)));
}

// Gives at most one message, negative amounts before a negative document value. A null
// valorDocumento leaves the second test out.
void verificaValores(const ItemRemessa& i, const std::vector<qint64>& valores, const qint64* valorDocumento,
                     const Falha& falha)
{
    if (std::any_of(valores.begin(), valores.end(), [](qint64 x) { return x < 0; }))
        falha(QStringLiteral("O valor a pagar do título %1, seus acréscimos e descontos não podem ser negativos!")
                  .arg(nomeDoTitulo(i)));
    else if (valorDocumento && *valorDocumento < 0)
        falha(QStringLiteral("Os acréscimos do título %1 são maiores que o valor a pagar somado aos descontos: o valor "
                             "do documento não pode ser negativo!")
                  .arg(nomeDoTitulo(i)));
}

void verificaValoresDoItem(const ItemRemessa& i, const PagamentoEnviado& pagamento, const QDate& hoje,
                           bool comDocumento, const Falha& falha)
{
    const ValoresItem v = valoresDoItem(i, pagamento, hoje);
    // Takes the surcharges back out of the amount to pay and returns the deductions: 10300 - 500 +
    // 200 = 10000. Surcharges larger than the other two together make it negative.
    const qint64 documento = v.valor - v.acrescimos + v.descontos;
    // Tests the amounts of all segment kinds whatever the item's modality, so a negative MULTA is
    // refused even for an item whose records do not carry it.
    verificaValores(i,
                    {v.valor, i.ABATIMENTO, v.descontos, v.acrescimos, i.VALOR_MORA, i.MULTA,
                     i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES, i.VALOR_OUTRAS_ENTIDADES,
                     i.VALOR_RECEITA_BRUTA_ACUMULADA},
                    comDocumento ? &documento : nullptr, falha);
}

void verificaCamposNumericos(const std::vector<const Layout*>& layouts, const ItemRemessa& i, const ContaPagadora& conta,
                             const Falha& falha)
{
    // Columns already examined: one that appears in several of the item's tables is reported once.
    std::vector<std::string_view> vistos;
    for (const Layout* l : layouts)
        for (const Field& f : l->fields) {
            if (f.kind != Kind::Numeric)
                continue;
            // A null result means the field has no stored column to check here, and it is skipped.
            const QString* valor = colunaNumerica(f.source, i, conta);
            if (!valor || std::find(vistos.begin(), vistos.end(), f.source) != vistos.end())
                continue;
            vistos.push_back(f.source);
            // Nothing is trimmed, so a blank counts as a non-digit, while an empty text passes.
            if (std::any_of(valor->begin(), valor->end(), [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }))
                falha(QStringLiteral("O campo %1 do título %2 só pode conter dígitos (está \"%3\")!")
                          .arg(QString::fromUtf8(f.source.data(), qsizetype(f.source.size())), nomeDoTitulo(i), *valor));
        }
}

// Cuts to ten characters before removing the first hyphen and the first slash, so the result can
// be shorter than ten: "12345-67/89" is cut to "12345-67/8" and gives "12345678". A second hyphen
// or slash stays.
QString numeroTitulo10(const ItemRemessa& i)
{
    QString n = i.NUMERO_TITULO.left(10);
    if (const qsizetype h = n.indexOf(QLatin1Char('-')); h >= 0)
        n.remove(h, 1);
    if (const qsizetype b = n.indexOf(QLatin1Char('/')); b >= 0)
        n.remove(b, 1);
    return n;
}

void verificaNumeroTitulo01(const ItemRemessa& i, const Falha& falha)
{
    const QString tipo = i.TIPO_DOCUMENTO.trimmed();
    if (i.TIPO.trimmed() != QLatin1String("D") || modalidadeNormalizada(i.MODALIDADE_PAGAMENTO) != QLatin1String("01") ||
        (tipo != QLatin1String("01") && tipo != QLatin1String("03")))
        return;
    // Ten characters fit in 64 bits, so the conversion fails only for an empty number or one with
    // something other than digits and a sign, such as the hyphen left over from "1-2-3".
    bool ok = false;
    numeroTitulo10(i).trimmed().toLongLong(&ok);
    if (!ok)
        falha(QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"));
}

void verificaLinhaDigitavel31(const ItemRemessa& i, const Falha& falha)
{
    if (modalidadeNormalizada(i.MODALIDADE_PAGAMENTO) != QLatin1String("31"))
        return;
    // Bank 237 is checked by its NOSSO_NUMERO, any other bank by CAMPO_LIVRE. This test and the
    // due-date factor's are independent, so one item can get both messages.
    const QString chave =
        (i.CODIGO_BANCO_FORNECEDOR.trimmed() == QLatin1String("237") ? i.NOSSO_NUMERO : i.CAMPO_LIVRE).trimmed();
    if (chave.size() < 5 || vazio(i.DIGITO_CODIGO_BARRA) || vazio(i.CODIGO_INDICE))
        falha(QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"));
    if (vazio(i.FATOR_VENCIMENTO))
        falha(QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"));
}

const Layout& layoutSegmentoW() { return kSegmentoWL; }

// banco fills columns 1-3, which lets several layouts share the table. ID_CONTRIBUINTE loses its
// punctuation first: a formatted CNPJ has 18 characters, its digits alone the 14 of the column.
void segmentoW(QByteArray& out, const Detalhe& d, QStringView banco)
{
    const ItemRemessa& i = d.item;
    detalhe(kSegmentoWL, out, d, banco)
        .text("CODIGO_RECEITA_TRIBUTO", i.CODIGO_RECEITA_TRIBUTO)
        .text("TIPO_CONTRIBUINTE", i.TIPO_CONTRIBUINTE)
        .text("ID_CONTRIBUINTE", SoAlfanumericos(i.ID_CONTRIBUINTE))
        .text("ID_FGTS", i.ID_FGTS)
        .number("NUMERO_LACRE_CONECT_SOCIAL", i.NUMERO_LACRE_CONECT_SOCIAL)
        .number("DIGITO_LACRE_CONECT_SOCIAL", i.DIGITO_LACRE_CONECT_SOCIAL)
        .end();
}

// Adds only the tax fields to a writer the caller has already started; the caller's table must
// have fields of these names, and the caller still has to call end().
void escreveTributo21(RecordWriter& w, const ItemRemessa& i)
{
    w.number("INSCRICAO_ESTADUAL_TRIBUTO", SoNumeros(i.INSCRICAO_ESTADUAL_TRIBUTO))
        .number("NUMERO_TITULO", SoNumeros(i.NUMERO_TITULO))
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .amount("VALOR_MORA", i.VALOR_MORA)
        .amount("MULTA", i.MULTA)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .number("EXERCICIO", i.EXERCICIO);
}

// Works on an open writer as escreveTributo21 does, but writes VALOR_MORA and
// VALOR_OUTRAS_ENTIDADES as one amount: 150 and 50 give 200. The modality comes from the argument,
// not from the item, so the caller settles its form.
void escreveTributo22(RecordWriter& w, const ItemRemessa& i, const QString& modalidade)
{
    w.number("MODALIDADE_PAGAMENTO", modalidade)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .number("INSCRICAO_ESTADUAL_TRIBUTO", SoNumeros(i.INSCRICAO_ESTADUAL_TRIBUTO))
        .number("CODIGO_DIVIDA_ATIVA", SoNumeros(i.CODIGO_DIVIDA_ATIVA))
        .number("EXERCICIO", i.EXERCICIO)
        .number("NUMERO_PARCELA_NOTIFICACAO", SoNumeros(i.NUMERO_PARCELA_NOTIFICACAO))
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .amount("VALOR_MORA + VALOR_OUTRAS_ENTIDADES", i.VALOR_MORA + i.VALOR_OUTRAS_ENTIDADES)
        .amount("MULTA", i.MULTA);
}

int registrosDoItem(const RegistrosLotes& registros, const ItemRemessa& item)
{
    // A stand-alone batch made from the item, with only the two fields set here; the layout's
    // choice of segments sees defaults in the rest.
    Lote lote;
    lote.MODALIDADE_PAGAMENTO = item.MODALIDADE_PAGAMENTO;
    lote.FINALIDADE_DOC = item.FINALIDADE_DOC;
    int n = 0;
    // A segment without a condition counts for every item, one with a condition only when it
    // accepts this item. No segments for the modality gives 0.
    for (const Segmento& s : registros.segmentos(lote))
        if (!s.escrito || s.escrito(item))
            ++n;
    return n;
}

} // namespace kf::remittance::cnab240
