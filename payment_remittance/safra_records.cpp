// Field tables and writers of Safra's 400-column remittance. The detail is
// a common part (columns 1-142 and 395-400) joined to the form's columns
// 143-394; static_assert checks that every table covers 400 columns.
//
// Decisions a reader might question:
// - Columns 4-17 carry the digits of the company's CNPJ (first 14), not the
//   text as stored, whose "." and "/" would land in a numeric field.
// - The form is chosen as the layout has it, by the code occurring inside
//   a fixed text ("DO" is part of "CC, DOC, TED"); the amount at 127-139 by a
//   test of its own, so a code such as "D, C" takes form 3 with G.
// - The trailer's additions total stands under the detail's deductions and
//   its deductions total under the detail's additions, as the layout prints
//   them.
#include "payment_remittance/safra_records.h"

#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/valores_titulo.h"

namespace kf::remittance::safra {

using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// Short names keep each table at one field per line: start column, width, kind, name, constant
// text, fit. A start plus its width must give the next start (27 + 8 = 35), so resizing one field
// means moving or resizing its neighbours.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D6 = Kind::DateDMY6, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
// For values that may be longer than their columns and are then shortened to fit. A field without
// it keeps the default fit of Field.
constexpr Fit CUT = Fit::Cut;

// The writer finds a field by its name, so a name changed here must change in cabecalho() too.
// Constants and blanks come from the table alone. The sequence is a constant because the header is
// always record 1.
constexpr Field kHeader[] = {
    {1, 1, K, "tipo de registro", "0"},
    {2, 1, K, "operação", "1"},
    {3, 7, K, "literal", "REMESSA"},
    {10, 2, K, "tipo de serviço", "11"},
    {12, 15, K, "literal do serviço", "PAGTOS FORNECED"},
    {27, 8, N, "IDENTIFICACAO_EMPRESA", {}, CUT},
    {35, 1, K, "", "S"},
    {36, 2, B, ""},
    {38, 7, N, "CODIGO_AGENCIA", {}, CUT},
    {45, 2, B, ""},
    {47, 30, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {77, 3, N, "CODIGO_BANCO", {}, CUT},
    {80, 15, X, "BANCO", {}, CUT},
    {95, 6, D6, "data de gravação"},
    {101, 287, B, ""},
    {388, 1, K, "", "S"},
    {389, 6, N, "NUMERO_PAGAMENTO", {}, CUT},
    {395, 6, K, "sequência", "000001"},
};
static_assert(fixedwidth::coversExactly(kHeader, 400));

// The declared size must follow the number of rows: a larger one would leave empty fields at the
// end. The last field ends at column 142 (140 + 3 = 143), where each form's own table starts.
constexpr std::array<Field, 20> kInicio = {{
    {1, 1, K, "tipo de registro", "1"},
    {2, 2, N, "TIPO_INSCRICAO_EMPRESA"},
    {4, 14, N, "CNPJ_EMPRESA", {}, CUT},
    {18, 8, N, "IDENTIFICACAO_EMPRESA", {}, CUT},
    {26, 3, B, ""},
    {29, 7, N, "CODIGO_AGENCIA", {}, CUT},
    {36, 2, B, ""},
    {38, 25, X, "seu número"},
    {63, 14, N, "inscrição do favorecido", {}, CUT},
    {77, 3, X, "TIPO_DOCUMENTO"},
    {80, 10, X, "NUMERO_TITULO"},
    {90, 1, K, "", "1"},
    {91, 16, B, ""},
    {107, 1, X, "tipo de pessoa"},
    {108, 1, K, "", "C"},
    {109, 2, N, "INDICATIVO_FORMA_PAGAMENTO"},
    {111, 10, N, "SEQUENCIAL_TITULO_PAGAR"},
    {121, 6, D6, "DATA_VENCIMENTO_SEM_FORMATO"},
    {127, 13, V, "valor a pagar"},
    {140, 3, X, "MODALIDADE_PAGAMENTO", {}, CUT},
}};
// Kept apart because it comes after the form's columns; join() puts the tables together in the
// order given.
constexpr std::array<Field, 1> kFim = {{{395, 6, N, "sequência"}}};

// Columns 248-263 and 348-360 are zeros here, while a boleto carries its bank, D and A there.
// somas() therefore returns zeros for this form.
constexpr std::array<Field, 19> kTransferencia = {{
    {143, 3, N, "CODIGO_BANCO_FORNECEDOR"},
    {146, 7, N, "CODIGO_AGENCIA_FORNECEDOR", {}, CUT},
    {153, 3, K, "", "000"},
    {156, 10, N, "CONTA_CORRENTE", {}, CUT},
    {166, 20, B, ""},
    {186, 7, N, "CODIGO_AGENCIA", {}, CUT},
    {193, 16, B, ""},
    {209, 8, N, "CODIGO_ISPB", {}, CUT},
    {217, 31, B, ""},
    {248, 16, K, "", "0000000000000000"},
    {264, 30, X, "nome do favorecido", {}, CUT},
    {294, 54, B, ""},
    {348, 13, K, "", "0000000000000"},
    {361, 6, D6, "DATA_PAGAMENTO_SEM_FORMATO"},
    {367, 13, V, "VALOR_BRUTO"},
    {380, 4, K, "moeda", "R$  "},
    {384, 8, B, ""},
    {392, 1, X, "DIGITO_AGENCIA_FORNECEDOR", {}, CUT},
    {393, 2, B, ""},
}};

// A cheque names no bank account, so the account columns of the transfer form (143-165) and the
// paying agency (186-192) are zeros.
constexpr std::array<Field, 12> kCheque = {{
    {143, 23, K, "", "00000000000000000000000"},
    {166, 20, B, ""},
    {186, 7, K, "", "0000000"},
    {193, 55, B, ""},
    {248, 16, K, "", "0000000000000000"},
    {264, 30, X, "nome do favorecido", {}, CUT},
    {294, 54, B, ""},
    {348, 13, K, "", "0000000000000"},
    {361, 6, D6, "DATA_PAGAMENTO_SEM_FORMATO"},
    {367, 13, V, "VALOR_BRUTO"},
    {380, 4, K, "moeda", "R$  "},
    {384, 11, B, ""},
}};

// The only form that carries A and D, and so the only one that adds to the trailer's SA and SD.
// The supplier's bank is written twice, at 143 and again at 248 before D.
constexpr std::array<Field, 18> kBoleto = {{
    {143, 3, N, "CODIGO_BANCO_FORNECEDOR", {}, CUT},
    {146, 7, K, "", "0000000"},
    {153, 3, K, "", "000"},
    {156, 10, K, "", "0000000000"},
    {166, 20, B, ""},
    {186, 7, N, "CODIGO_AGENCIA", {}, CUT},
    {193, 16, N, "NOSSO_NUMERO"},
    {209, 39, B, ""},
    {248, 3, N, "banco do boleto"},
    {251, 13, V, "D"},
    {264, 30, X, "nome do favorecido", {}, CUT},
    {294, 10, B, ""},
    {304, 44, N, "CODIGO_BARRA_BOLETO", {}, CUT},
    {348, 13, V, "A"},
    {361, 6, D6, "DATA_PAGAMENTO_SEM_FORMATO"},
    {367, 13, V, "VALOR_BRUTO"},
    {380, 4, K, "moeda", "R$  "},
    {384, 11, B, ""},
}};

// The three details differ only in the middle table, so a change to kInicio or kFim reaches all of
// them.
constexpr auto kDetalhe1 = fixedwidth::join(fixedwidth::join(kInicio, kTransferencia), kFim);
constexpr auto kDetalhe2 = fixedwidth::join(fixedwidth::join(kInicio, kCheque), kFim);
constexpr auto kDetalhe3 = fixedwidth::join(fixedwidth::join(kInicio, kBoleto), kFim);
static_assert(fixedwidth::coversExactly(kDetalhe1, 400));
static_assert(fixedwidth::coversExactly(kDetalhe2, 400));
static_assert(fixedwidth::coversExactly(kDetalhe3, 400));

// Totals are 15 columns wide against the detail's 13 and end in the same columns as the amounts
// above them: 125 + 15 and 127 + 13 both give 140, 249 + 15 and 251 + 13 both give 264.
constexpr Field kTrailer[] = {
    {1, 1, K, "tipo de registro", "9"},
    {2, 123, B, ""},
    {125, 15, V, "ValorTotalGerado"},
    {140, 109, B, ""},
    {249, 15, V, "SA"},
    {264, 82, B, ""},
    {346, 15, V, "SD"},
    {361, 4, B, ""},
    {365, 15, V, "ValorTotalGerado repetido"},
    {380, 15, B, ""},
    {395, 6, N, "sequência"},
};
static_assert(fixedwidth::coversExactly(kTrailer, 400));

// These refer to the tables above and live as long as the program, so the pointers layouts()
// returns stay valid.
constexpr Layout kHeaderL{"Safra header", 400, kHeader};
constexpr Layout kDetalhe1L{"Safra detalhe forma 1", 400, kDetalhe1};
constexpr Layout kDetalhe2L{"Safra detalhe forma 2", 400, kDetalhe2};
constexpr Layout kDetalhe3L{"Safra detalhe forma 3", 400, kDetalhe3};
constexpr Layout kTrailerL{"Safra trailer", 400, kTrailer};

// The code occurs as a part of the text; an empty code occurs in none.
bool ocorreEm(const QString& codigo, QLatin1StringView texto)
{
    // contains() is true for an empty string, so without the first test an item with no modality
    // would be written as a transfer. The comparison is case-sensitive.
    return !codigo.isEmpty() && QString(texto).contains(codigo);
}

// One test decides name, registration number and person type together, so a record never mixes
// payee and supplier. A payee number stored without a payee name is ignored.
bool favorecido(const ItemRemessa& i) { return !i.RAZAO_SOCIAL_FAVORECIDO.trimmed().isEmpty(); }

QString nomeFavorecido(const ItemRemessa& i)
{
    // 30 is the width of the name field in all three forms.
    return upperPlain(favorecido(i) ? i.RAZAO_SOCIAL_FAVORECIDO : i.RAZAO_SOCIAL_FORNECEDOR, 30);
}

// Columns 1-142 of every form.
RecordWriter inicio(const Layout& layout, QByteArray& out, const ItemEmEscrita& r, const ValoresSafra& v, Forma f)
{
    const ItemRemessa& i = r.item;
    const ContaPagadora& c = r.arquivo.conta;
    // Only transfers state the person type; column 107 gets an empty text for cheques and boletos.
    const QString pessoa = f == Forma::Transferencia
                               ? cnab240::pessoa(favorecido(i) ? i.TIPO_PESSOA_FAVORECIDO : i.TIPO_PESSOA)
                               : QString();
    // The record is handed back open: the caller must add its form's fields and call end(). The
    // layout must be the one for f, since f itself only affects the person type.
    RecordWriter w(layout, out);
    // In "seu número" a one-letter TIPO and the 24 characters of the item number fill the 25
    // columns exactly.
    w.number("TIPO_INSCRICAO_EMPRESA", c.TIPO_INSCRICAO_EMPRESA)
        .number("CNPJ_EMPRESA", SoNumeros(c.CNPJ_EMPRESA))
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("seu número", i.TIPO.trimmed() + PreencheZeros(i.SEQUENCIAL_ITEM_PAGAMENTO.trimmed(), 24))
        .number("inscrição do favorecido", favorecido(i) ? i.CPF_FAVORECIDO : i.CPF_FORNECEDOR)
        .text("TIPO_DOCUMENTO", cnab240::plain(cnab240::upper(i.TIPO_DOCUMENTO)))
        .text("NUMERO_TITULO", cnab240::numeroTitulo10(i))
        .text("tipo de pessoa", pessoa)
        .number("INDICATIVO_FORMA_PAGAMENTO", i.INDICATIVO_FORMA_PAGAMENTO)
        .number("SEQUENCIAL_TITULO_PAGAR", i.SEQUENCIAL_TITULO_PAGAR)
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .amount("valor a pagar", v.escrito)
        .text("MODALIDADE_PAGAMENTO", i.MODALIDADE_PAGAMENTO);
    return w;
}

} // namespace

std::vector<const Layout*> layouts() { return {&kHeaderL, &kDetalhe1L, &kDetalhe2L, &kDetalhe3L, &kTrailerL}; }

Forma forma(const QString& modalidade)
{
    const QString m = modalidade.trimmed();
    // The order matters for codes found in both texts: "C" occurs in this one and in "CHQ", and is
    // taken as a transfer.
    if (ocorreEm(m, QLatin1StringView("CC, DOC, TED")))
        return Forma::Transferencia;
    if (ocorreEm(m, QLatin1StringView("CHQ")))
        return Forma::Cheque;
    // Unknown codes end here as well, so a new transfer or cheque code has to be added to the
    // texts above.
    return Forma::Boleto;
}

ValoresSafra valores(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    ValoresSafra v;
    v.G = i.VALOR_BRUTO;
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    const QString m = i.MODALIDADE_PAGAMENTO;
    const bool boletoSemDocumento = i.TIPO.trimmed() == QLatin1String("D") &&
                                    (m == QLatin1String("COB") || m == QLatin1String("CAB")) && i.VALOR_DOCUMENTO == 0;
    // For a "COB" or "CAB" title whose document value is zero, A and D keep their initial 0 and
    // the amount written is G.
    if (!boletoSemDocumento) {
        v.A = ad.A();
        v.D = ad.D();
    }
    // With G = 100000, A = 2000 and D = 500 cents, "COB" gives 98500, while "TED" gives 100000
    // because A and D are left out.
    v.escrito = ocorreEm(m.trimmed(), QLatin1StringView("CC, DOC, TED, CHQ")) ? v.G : v.G - v.A + v.D;
    return v;
}

void cabecalho(QByteArray& out, const ArquivoEmEscrita& a)
{
    const ContaPagadora& c = a.conta;
    // The lengths 30 and 15 given to upperPlain match the widths of the two text fields. end()
    // closes the record.
    RecordWriter(kHeaderL, out)
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 30))
        .number("CODIGO_BANCO", c.CODIGO_BANCO)
        .text("BANCO", upperPlain(c.BANCO, 15))
        .date("data de gravação", a.hoje)
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .end();
}

bool detalhe(QByteArray& out, const ItemEmEscrita& r)
{
    const ItemRemessa& i = r.item;
    const ContaPagadora& c = r.arquivo.conta;
    // Worked out once and used for both the common columns and the form's own, so the amounts
    // within one record agree.
    const ValoresSafra v = valores(i, r.arquivo.pagamento.DATA_PAGAMENTO, r.arquivo.hoje);
    const Forma f = forma(i.MODALIDADE_PAGAMENTO);
    switch (f) {
    case Forma::Transferencia:
        inicio(kDetalhe1L, out, r, v, f)
            .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
            .number("CODIGO_AGENCIA_FORNECEDOR", i.CODIGO_AGENCIA_FORNECEDOR)
            .number("CONTA_CORRENTE", i.CONTA_CORRENTE)
            .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
            .number("CODIGO_ISPB", i.CODIGO_ISPB)
            .text("nome do favorecido", nomeFavorecido(i))
            .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
            .amount("VALOR_BRUTO", v.G)
            .text("DIGITO_AGENCIA_FORNECEDOR", i.DIGITO_AGENCIA_FORNECEDOR)
            .number("sequência", r.registro)
            .end();
        // Every form writes exactly one record, so no path returns false.
        return true;
    case Forma::Cheque:
        inicio(kDetalhe2L, out, r, v, f)
            .text("nome do favorecido", nomeFavorecido(i))
            .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
            .amount("VALOR_BRUTO", v.G)
            .number("sequência", r.registro)
            .end();
        return true;
    case Forma::Boleto:
        break;
    }
    // mid(15) drops the first 15 characters of NOSSO_NUMERO: 31 stored characters leave the 16 the
    // field holds, and 15 or fewer leave an empty value.
    inicio(kDetalhe3L, out, r, v, f)
        .number("CODIGO_BANCO_FORNECEDOR", i.CODIGO_BANCO_FORNECEDOR)
        .number("CODIGO_AGENCIA", c.CODIGO_AGENCIA)
        .number("NOSSO_NUMERO", i.NOSSO_NUMERO.mid(15))
        .number("banco do boleto", i.CODIGO_BANCO_FORNECEDOR)
        .amount("D", v.D)
        .text("nome do favorecido", nomeFavorecido(i))
        .number("CODIGO_BARRA_BOLETO", i.CODIGO_BARRA_BOLETO)
        .amount("A", v.A)
        .date("DATA_PAGAMENTO_SEM_FORMATO", i.DATA_PAGAMENTO_SEM_FORMATO)
        .amount("VALOR_BRUTO", v.G)
        .number("sequência", r.registro)
        .end();
    return true;
}

std::array<qint64, 2> somas(const ItemEmEscrita& r)
{
    // The empty braces give two zeros, so transfers and cheques leave both sums unchanged.
    if (forma(r.item.MODALIDADE_PAGAMENTO) != Forma::Boleto)
        return {};
    // The same inputs as in detalhe(), so the trailer's sums match the A and D printed in the
    // boletos.
    const ValoresSafra v = valores(r.item, r.arquivo.pagamento.DATA_PAGAMENTO, r.arquivo.hoje);
    // The order is fixed by trailer(), which prints index 0 as SA and index 1 as SD.
    return {v.A, v.D};
}

void trailer(QByteArray& out, const TrailerItens& t)
{
    // The total written appears twice, at 125 and 365. The second stands under the detail's
    // VALOR_BRUTO but repeats the sum of the amounts written, not a sum of G.
    RecordWriter(kTrailerL, out)
        .amount("ValorTotalGerado", t.totalEscrito)
        .amount("SA", t.somas[0])
        .amount("SD", t.somas[1])
        .amount("ValorTotalGerado repetido", t.totalEscrito)
        .number("sequência", t.registro)
        .end();
}

const RegistrosItens& registros()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the profile that perfil() builds from it.
    static const RegistrosItens r{.cabecalho = cabecalho, .detalhe = detalhe, .trailer = trailer, .somas = somas};
    return r;
}

} // namespace kf::remittance::safra
