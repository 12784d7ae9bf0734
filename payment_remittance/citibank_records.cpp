// Field tables and writers of Citibank's "PAY"/"TRL" remittance; each
// static_assert checks that a table covers its record's width (600, 100).
//
// Decisions a reader might question:
// - The "TRL" total is the sum of the gross values while each "PAY" carries
//   the net payment value: the two differ whenever an item has surcharges
//   or deductions, as the layout has it (the file check compares the gross
//   sum with the items' total).
// - The payee's bank is compared as text with "745": a payee at another
//   bank is given by bank, agency and account in columns 313-338; one at
//   Citibank by its account in columns 434-443.
#include "payment_remittance/citibank_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/valores_titulo.h"

namespace kf::remittance::citibank {

using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D6 = Kind::DateYMD6, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
constexpr Fit CUT = Fit::Cut;

constexpr Field kPay[] = {
    {1, 3, K, "tipo de registro", "PAY"},
    {4, 3, K, "", "076"},
    {7, 10, N, "NUMERO_CONTA", {}, CUT},
    {17, 6, D6, "DATA_PAGAMENTO"},
    {23, 3, N, "CODIGO_COMPENSACAO", {}, CUT},
    {26, 15, N, "SEQUENCIAL_ITEM_PAGAMENTO"},
    {41, 8, N, "número do registro"},
    {49, 14, N, "CNPJ_FAVORECIDO", {}, CUT},
    {63, 3, K, "moeda", "BRL"},
    {66, 10, B, ""},
    {76, 15, V, "valor do pagamento"},
    {91, 6, K, "", "000000"},
    {97, 30, B, ""},
    {127, 30, B, ""},
    {157, 6, K, "", "000000"},
    {163, 2, N, "TIPO_DOCUMENTO"},
    {165, 2, K, "", "01"},
    {167, 80, X, "RAZAO_SOCIAL_FAVORECIDO", {}, CUT},
    {247, 30, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {277, 15, X, "CIDADE_FORNECEDOR", {}, CUT},
    {292, 2, X, "UF_FORNECEDOR", {}, CUT},
    {294, 8, N, "CEP_FORNECEDOR"},
    {302, 11, K, "", "00000000000"},
    {313, 3, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {316, 4, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {320, 4, B, ""},
    {324, 15, N, "CONTA_CORRENTE", {}, CUT},
    {339, 1, B, ""},
    {340, 2, K, "", "01"},
    {342, 30, B, ""},
    {372, 15, B, ""},
    {387, 2, B, ""},
    {389, 10, K, "", "0000000000"},
    {399, 20, K, "", "00000000000000000000"},
    {419, 15, K, "", "000000000000000"},
    {434, 10, N, "conta no Citibank", {}, CUT},
    {444, 2, N, "tipo de conta no Citibank"},
    {446, 3, N, "CODIGO_FILIAL", {}, CUT},
    {449, 50, N, "LINHA_DIGITAVEL_BOLETO", {}, CUT},
    {499, 5, B, ""},
    {504, 45, B, ""},
    {549, 52, B, ""},
};
static_assert(fixedwidth::coversExactly(kPay, 600));

constexpr Field kTrl[] = {
    {1, 3, K, "tipo de registro", "TRL"},
    {4, 15, N, "QTD_PAGAMENTOS", {}, CUT},
    {19, 15, V, "ValorTotalGerado"},
    {34, 15, K, "", "000000000000000"},
    {49, 15, N, "QTD_PAGAMENTOS repetido", {}, CUT},
    {64, 37, B, ""},
};
static_assert(fixedwidth::coversExactly(kTrl, 100));

constexpr Layout kPayL{"Citibank PAY", 600, kPay};
constexpr Layout kTrlL{"Citibank TRL", 100, kTrl};

} // namespace

std::vector<const Layout*> layouts() { return {&kPayL, &kTrlL}; }

qint64 valorPagamento(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    return i.VALOR_BRUTO - ad.A() + ad.D();
}

bool detalhe(QByteArray& out, const ItemEmEscrita& r)
{
    const ItemRemessa& i = r.item;
    const bool outroBanco = i.CODIGO_BANCO_FORNECEDOR.trimmed() != QLatin1String("745");
    RecordWriter(kPayL, out)
        .number("NUMERO_CONTA", r.arquivo.conta.NUMERO_CONTA)
        .date("DATA_PAGAMENTO", r.arquivo.pagamento.DATA_PAGAMENTO)
        .number("CODIGO_COMPENSACAO", i.CODIGO_COMPENSACAO)
        .number("SEQUENCIAL_ITEM_PAGAMENTO", i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed())
        .number("número do registro", r.registro)
        .number("CNPJ_FAVORECIDO", SoNumeros(i.CNPJ_FAVORECIDO))
        .amount("valor do pagamento", valorPagamento(i, r.arquivo.pagamento.DATA_PAGAMENTO, r.arquivo.hoje))
        .number("TIPO_DOCUMENTO", i.TIPO_DOCUMENTO.trimmed())
        .text("RAZAO_SOCIAL_FAVORECIDO", upperPlain(i.RAZAO_SOCIAL_FAVORECIDO, 80))
        .text("ENDERECO_FORNECEDOR", upperPlain(i.ENDERECO_FORNECEDOR, 30))
        .text("CIDADE_FORNECEDOR", upperPlain(i.CIDADE_FORNECEDOR, 15))
        .text("UF_FORNECEDOR", upperPlain(i.UF_FORNECEDOR, 2))
        .number("CEP_FORNECEDOR", SoNumerosFormatado8(i.CEP_FORNECEDOR))
        .number("CODIGO_BANCO_FORNECEDOR", outroBanco ? i.CODIGO_BANCO_FORNECEDOR : QString())
        .number("CODIGO_AGENCIA_FORNECEDOR", outroBanco ? i.CODIGO_AGENCIA_FORNECEDOR : QString())
        .number("CONTA_CORRENTE", outroBanco ? i.CONTA_CORRENTE : QString())
        .number("conta no Citibank", outroBanco ? QString() : i.CONTA_CORRENTE)
        .number("tipo de conta no Citibank", outroBanco ? u"00" : u"01")
        .number("CODIGO_FILIAL", i.CODIGO_FILIAL)
        .number("LINHA_DIGITAVEL_BOLETO", i.LINHA_DIGITAVEL_BOLETO)
        .end();
    return true;
}

void trailer(QByteArray& out, const TrailerItens& t)
{
    const QString quantidade = t.ultimoItem ? t.ultimoItem->QTD_PAGAMENTOS.trimmed() : QStringLiteral("0");
    RecordWriter(kTrlL, out)
        .number("QTD_PAGAMENTOS", quantidade)
        .amount("ValorTotalGerado", t.totalEscrito)
        .number("QTD_PAGAMENTOS repetido", quantidade)
        .end();
}

namespace {

// No header; the TRL a control record and, as every line, a detail; the PAY
// records the entries.
void totais(const ContagemItens& c, ContagemLotes& d, qint64&)
{
    d.QtdeRegistrosGerados += 1;
    d.QtdeLancamentosGerados += c.detalhes;
    d.QtdeDetalhesGerados += c.detalhes + 1;
    d.ValorTotalGerado += c.totalEscrito;
}

} // namespace

const RegistrosItens& registros()
{
    static const RegistrosItens r{.cabecalho = nullptr, .detalhe = detalhe, .trailer = trailer, .totais = totais};
    return r;
}

} // namespace kf::remittance::citibank
