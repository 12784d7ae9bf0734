// Field tables and writers of Bradesco's PagFor remittance. Each table lists
// the record's fields as the layout prints them (start, length, kind);
// static_assert checks that it covers 500 columns exactly.
//
// Decisions a reader might question:
// - The dates are written YYYYMMDD from the dates themselves, never from the
//   items query's text columns, whose due date is DDMMYYYY when the
//   modality row's bank is 399.
// - A modality outside the layout's list has no bank code and no block of
//   columns 374-413: the pre-check refuses it, and the writer, should it
//   still meet one, fails rather than write a short line.
// - "Deductions positive" and "surcharges positive" choose what columns
//   182-189, 220-234 and 235-249 carry, as the layout has it: with both, the
//   surcharges are not written (the document value at 195-204 keeps them).
#include "payment_remittance/bradesco_pagfor_records.h"

#include "core/app/errors.h"
#include "core/util/string_utils.h"
#include "payment_remittance/cnab240_comum.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/verificacao_lote.h"

namespace kf::remittance::pagfor {

using cnab240::charAt;
using cnab240::plainUpper;
using cnab240::umDe;
using cnab240::upper;
using cnab240::upperPlain;
using fixedwidth::Field;
using fixedwidth::Fit;
using fixedwidth::Kind;
using fixedwidth::Layout;
using fixedwidth::RecordWriter;

namespace {

// The writers pass a value for every field except the K and B ones; a K field's text is the fourth
// entry of its row.
constexpr Kind N = Kind::Numeric, X = Kind::Alpha, D8 = Kind::DateYMD, V = Kind::Amount, K = Kind::Constant,
               B = Kind::Blank;
constexpr Fit CUT = Fit::Cut;

// The sequence is the constant 000001 because the header is the file's first record; the detail
// and trailer take theirs from the running record number.
constexpr Field kHeader[] = {
    {1, 1, K, "tipo de registro", "0"},
    {2, 8, N, "IDENTIFICACAO_EMPRESA"},
    {10, 1, K, "tipo de inscrição", "2"},
    {11, 15, N, "CNPJ_EMPRESA"},
    {26, 40, X, "RAZAO_SOCIAL_EMPRESA", {}, CUT},
    {66, 2, K, "tipo de serviço", "20"},
    {68, 1, K, "código de origem", "1"},
    {69, 5, N, "NUMERO_PAGAMENTO"},
    {74, 5, K, "retorno", "00000"},
    {79, 8, D8, "data de gravação"},
    {87, 6, N, "hora de gravação"},
    {93, 5, B, ""},
    {98, 3, B, ""},
    {101, 5, B, ""},
    {106, 1, K, "", "0"},
    {107, 74, B, ""},
    {181, 80, B, ""},
    {261, 234, B, ""},
    {495, 6, K, "sequência", "000001"},
};
// Changing one length means moving every later start as well: the last field begins at 495 and its
// 6 columns end at 500, so a gap or overlap stops the build.
static_assert(fixedwidth::coversExactly(kHeader, 500));

// The quoted names are the keys that detalhe() uses to fill the record, so a field renamed here
// must be renamed there too. The document value has 10 columns, while the other three amounts have
// 15.
constexpr Field kDetalhe[] = {
    {1, 1, K, "tipo de registro", "1"},
    {2, 1, N, "tipo de inscrição"},
    {3, 15, N, "inscrição"},
    {18, 30, X, "nome", {}, CUT},
    {48, 40, X, "ENDERECO_FORNECEDOR", {}, CUT},
    {88, 8, N, "CEP_FORNECEDOR", {}, CUT},
    {96, 3, N, "banco"},
    {99, 5, N, "CODIGO_AGENCIA_FORNECEDOR"},
    {104, 1, X, "DIGITO_AGENCIA_FORNECEDOR"},
    {105, 13, N, "CONTA_CORRENTE"},
    {118, 2, X, "DIGITO_CONTA_CORRENTE", {}, CUT},
    {120, 16, X, "número do pagamento"},
    {136, 3, N, "CARTEIRA"},
    {139, 12, N, "NOSSO_NUMERO"},
    {151, 15, B, ""},
    {166, 8, D8, "DATA_VENCIMENTO_SEM_FORMATO"},
    {174, 8, D8, "DATA_EMISSAO_SEM_FORMATO"},
    {182, 8, D8, "data limite do desconto"},
    {190, 1, K, "", "0"},
    {191, 4, N, "FATOR_VENCIMENTO"},
    {195, 10, V, "valor do documento"},
    {205, 15, V, "VALOR_BRUTO"},
    {220, 15, V, "descontos"},
    {235, 15, V, "acréscimos"},
    {250, 2, N, "tipo de documento"},
    {252, 10, N, "número do documento"},
    {262, 2, B, ""},
    {264, 2, N, "MODALIDADE_PAGAMENTO"},
    {266, 8, D8, "DATA_PAGAMENTO"},
    {274, 3, B, ""},
    {277, 2, K, "", "01"},
    {279, 10, B, ""},
    {289, 1, N, "tipo de movimento"},
    {290, 2, K, "", "00"},
    {292, 4, X, "HORA_CONSULTA_SALDO"},
    {296, 15, B, ""},
    {311, 15, B, ""},
    {326, 6, B, ""},
    {332, 40, B, ""},
    {372, 1, B, ""},
    {373, 1, B, ""},
    {374, 40, X, "informações complementares"},
    {414, 2, K, "", "00"},
    {416, 35, X, "NUMERO_TITULO"},
    {451, 22, B, ""},
    {473, 5, N, "código de lançamento"},
    {478, 1, B, ""},
    {479, 1, N, "TIPO_CONTA"},
    {480, 7, N, "CONTA_COMPLEMENTAR"},
    {487, 8, B, ""},
    {495, 6, N, "sequência"},
};
static_assert(fixedwidth::coversExactly(kDetalhe, 500));

constexpr Field kTrailer[] = {
    {1, 1, K, "tipo de registro", "9"},
    {2, 6, N, "quantidade de registros"},
    {8, 17, V, "ValorTotalGerado"},
    {25, 470, B, ""},
    {495, 6, N, "sequência"},
};
static_assert(fixedwidth::coversExactly(kTrailer, 500));

constexpr Layout kHeaderL{"PagFor header", 500, kHeader};
constexpr Layout kDetalheL{"PagFor detalhe", 500, kDetalhe};
constexpr Layout kTrailerL{"PagFor trailer", 500, kTrailer};

// Compares as a number, so "0237" and " 237 " both match. Empty or non-numeric text leaves ok
// false and gives false.
bool banco237(const ItemRemessa& i)
{
    bool ok = false;
    return QStringView(i.CODIGO_BANCO_FORNECEDOR).trimmed().toLongLong(&ok) == 237 && ok;
}

// Modalities whose detail carries the supplier's agency and account.
bool contaDoFornecedor(const QString& m, bool b237)
{
    // Modality 02 is absent because detalhe() writes its agency and agency digit separately,
    // without an account. A 31 counts only when the supplier's bank is 237.
    return umDe(m, {"01", "03", "05", "07", "08"}) || (m == QLatin1String("31") && b237);
}

QString bancoDoDetalhe(const QString& m, const ItemRemessa& i)
{
    // These three carry 237 whatever bank the supplier's record holds.
    if (umDe(m, {"01", "02", "05"}))
        return QStringLiteral("237");
    if (umDe(m, {"03", "07", "08", "30", "31"}))
        return i.CODIGO_BANCO_FORNECEDOR;
    // The two lists above add up to the eight codes of modalidadeDoLeiaute(). A code added there
    // but not here would pass the pre-check and then throw in the middle of writing.
    throw Error(QStringLiteral("Modalidade de pagamento %1 não é gerada no arquivo PagFor (título %2)!")
                    .arg(i.MODALIDADE_PAGAMENTO.trimmed(), nomeDoTitulo(i)));
}

// A beneficiary name that is not blank switches the whole identification in detalhe(): person
// type, registration number and name come from the beneficiary instead of the supplier.
bool favorecido(const ItemRemessa& i) { return !QStringView(i.RAZAO_SOCIAL_FAVORECIDO).trimmed().isEmpty(); }

// Gives exactly one character even for an empty value, so the pieces that informacoes() joins
// after it keep their columns.
QString primeiroOuBranco(const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s.left(1); }

} // namespace

std::vector<const Layout*> layouts() { return {&kHeaderL, &kDetalheL, &kTrailerL}; }

bool modalidadeDoLeiaute(const QString& modalidade)
{
    // The list holds two-digit codes, hence the normalisation first.
    return umDe(modalidadeNormalizada(modalidade), {"01", "02", "03", "05", "07", "08", "30", "31"});
}

namespace {

// The amounts of an item whose normalised modality is m.
ValoresPagFor valoresDaModalidade(const ItemRemessa& i, const QString& m, const QDate& dataPagamento,
                                  const QDate& hoje)
{
    ValoresPagFor v;
    // Only items of TIPO "D" have amounts worked out here; the others return v as declared, and
    // detalhe() still writes their VALOR_BRUTO straight from the item.
    if (QStringView(i.TIPO).trimmed() != u"D")
        return v;
    const AcrescimosDescontos ad = acrescimosEDescontos(i, dataPagamento, hoje);
    const bool boleto31 = m == QLatin1String("31");
    // A 31 with no document value keeps its surcharges and deductions unset, and its document
    // value is then written as zero.
    if (!(boleto31 && i.VALOR_DOCUMENTO == 0)) {
        v.acrescimos = ad.A();
        v.deducoes = ad.D();
    }
    // Outside 31 the document value is worked back from the gross amount: gross 100, surcharges 5
    // and deductions 2 give 100 - 5 + 2 = 97. A 31 uses the item's own document value and is not
    // recalculated.
    v.documento = boleto31 ? i.VALOR_DOCUMENTO : i.VALOR_BRUTO - v.acrescimos + v.deducoes;
    return v;
}

} // namespace

// Entry point for the item check. It shares valoresDaModalidade() with detalhe(), so the amounts
// tested for being negative are the ones later written; a change to the calculation belongs in
// that shared function.
ValoresPagFor valores(const ItemRemessa& i, const QDate& dataPagamento, const QDate& hoje)
{
    return valoresDaModalidade(i, modalidadeNormalizada(i.MODALIDADE_PAGAMENTO), dataPagamento, hoje);
}

namespace {

// Columns 374-413 of modality m (normalised); b237: the supplier's bank is 237.
QString informacoes(const ItemRemessa& i, const QString& m, bool b237)
{
    // Stays empty for 01 and 05, and for 30 when the supplier's bank is 237, which leaves the 40
    // columns without content.
    QString r;
    if (m == QLatin1String("02")) {
        r = plainUpper(i.INSTRUCAO, 40);
    } else if (umDe(m, {"03", "07", "08"})) {
        // Eleven columns: 374 the free character, 375-380 zeros, 381-382 the DOC purpose, 383-384
        // the kind of account.
        r = primeiroOuBranco(plainUpper(i.CAMPO_LIVRE, 1)) + QStringLiteral("000000") +
            PreencheZeros(i.FINALIDADE_DOC.trimmed(), 2) + PreencheZeros(i.TIPO_CONTA_TITULO_PAGAR.trimmed(), 2);
    } else if (m == QLatin1String("31")) {
        // The free text is padded to 25 so that the barcode digit falls on column 399 and
        // CODIGO_INDICE on 400, however short the text is.
        r = PreencheBrancos(upper(i.CAMPO_LIVRE.left(25)), 25) + primeiroOuBranco(i.DIGITO_CODIGO_BARRA) +
            primeiroOuBranco(i.CODIGO_INDICE);
    } else if (m == QLatin1String("30") && !b237) {
        // Fills 33 columns: 374-398 free text, 399 barcode digit, 400 currency, 401-402
        // RECONHECIMENTO_DIVIDA, 403-406 CODIGO_MOTIVO_ALEGACAO. Each piece is padded because the
        // next one depends on its width.
        r = PreencheBrancos(plainUpper(i.CAMPO_LIVRE, 25), 25) + primeiroOuBranco(i.DIGITO_CODIGO_BARRA) +
            primeiroOuBranco(i.MOEDA) + PreencheBrancos(i.RECONHECIMENTO_DIVIDA, 2) +
            PreencheBrancos(i.CODIGO_MOTIVO_ALEGACAO, 4);
    } else if (!umDe(m, {"01", "05", "30"})) {
        // Called only for its exception: a modality that reaches this branch is in neither list of
        // bancoDoDetalhe(), so the call cannot return.
        bancoDoDetalhe(m, i); // fails naming the modality
    }
    return r; // the field fills it to 40
}

} // namespace

// Returns the block at its full 40 columns, while detalhe() passes the unpadded text to the field.
// Throws for a modality outside the layout.
QString informacoesComplementares(const ItemRemessa& i)
{
    return PreencheBrancos(informacoes(i, modalidadeNormalizada(i.MODALIDADE_PAGAMENTO), banco237(i)), 40);
}

void cabecalho(QByteArray& out, const ArquivoEmEscrita& a)
{
    const ContaPagadora& c = a.conta;
    RecordWriter(kHeaderL, out)
        .number("IDENTIFICACAO_EMPRESA", c.IDENTIFICACAO_EMPRESA)
        .number("CNPJ_EMPRESA", SoNumerosFormatado15(c.CNPJ_EMPRESA))
        .text("RAZAO_SOCIAL_EMPRESA", upperPlain(c.RAZAO_SOCIAL_EMPRESA, 40))
        .number("NUMERO_PAGAMENTO", a.pagamento.NUMERO_PAGAMENTO)
        .date("data de gravação", a.hoje)
        .number("hora de gravação", a.momento.time().toString(QStringLiteral("HHmmss")))
        .end();
}

// Writes one detail record per item and reports failure by throwing, never by returning false. The
// choices that depend on modality, beneficiary and bank are settled first, and the record is then
// filled in table order.
bool detalhe(QByteArray& out, const ItemEmEscrita& r)
{
    const ItemRemessa& i = r.item;
    const ContaPagadora& c = r.arquivo.conta;
    const QString m = modalidadeNormalizada(i.MODALIDADE_PAGAMENTO);
    const bool titulo = QStringView(i.TIPO).trimmed() == u"D";
    const bool fav = favorecido(i);
    // Anything other than "F" counts as a company: type 2 with the CNPJ rather than type 1 with
    // the CPF.
    const bool fisica = QStringView(fav ? i.TIPO_PESSOA_FAVORECIDO : i.TIPO_PESSOA).trimmed() == u"F";
    const QString inscricao = fav ? (fisica ? i.CPF_FAVORECIDO : SoNumerosFormatado15(i.CNPJ_FAVORECIDO))
                                  : (fisica ? i.CPF_FORNECEDOR : SoNumerosFormatado15(i.CGC_FORNECEDOR));
    const bool b237 = banco237(i);
    const bool conta = contaDoFornecedor(m, b237);
    const bool boleto237 = m == QLatin1String("31") && b237;
    // Three cases: the digit as stored when the account is written, zero-filled to one character
    // for 02, and empty for the rest.
    QString digitoAgencia;
    if (conta)
        digitoAgencia = i.DIGITO_AGENCIA_FORNECEDOR;
    else if (m == QLatin1String("02"))
        digitoAgencia = PreencheZeros(i.DIGITO_AGENCIA_FORNECEDOR, 1);
    const ValoresPagFor v = valoresDaModalidade(i, m, r.arquivo.pagamento.DATA_PAGAMENTO, r.arquivo.hoje);
    // A valid discount date is used as it is. When there are deductions but no such date, the due
    // date stands in, so that a discount is not written without a limit date.
    const QDate dataDesconto = (i.DATA_DESCONTO1.isValid() || v.deducoes <= 0) ? i.DATA_DESCONTO1
                                                                               : i.DATA_VENCIMENTO_SEM_FORMATO;
    const QStringView tipoDocumento = QStringView(i.TIPO_DOCUMENTO).trimmed();
    // Items other than "D" carry 01. For "D", modality 01 keeps the item's own document type and
    // every other modality carries 04.
    QString tipoDoc = QStringLiteral("01");
    if (titulo)
        tipoDoc = m == QLatin1String("01") ? i.TIPO_DOCUMENTO : QStringLiteral("04");
    // The document number goes out only for a "D" item of modality 01 whose type is 01 or 03;
    // otherwise the field gets an empty value.
    const bool comNumero = titulo && m == QLatin1String("01") &&
                           (tipoDocumento == u"01" || tipoDocumento == u"03");
    // Resolved before the RecordWriter exists, so an unsupported modality throws before any field
    // of this record is written.
    const QString banco = bancoDoDetalhe(m, i);
    // With deductions 2 and surcharges 5, the discount field gets 2 and the surcharge field 0;
    // with deductions 0 and surcharges 5, they get 0 and 5.
    RecordWriter(kDetalheL, out)
        .number("tipo de inscrição", fisica ? u"1" : u"2")
        .number("inscrição", inscricao)
        .text("nome", upperPlain(fav ? i.RAZAO_SOCIAL_FAVORECIDO : i.RAZAO_SOCIAL_FORNECEDOR, 30))
        .text("ENDERECO_FORNECEDOR", fav ? QString() : plainUpper(i.ENDERECO_FORNECEDOR, 40))
        .number("CEP_FORNECEDOR", fav ? QString() : SoNumerosFormatado8(i.CEP_FORNECEDOR))
        .number("banco", banco)
        .number("CODIGO_AGENCIA_FORNECEDOR", (conta || m == QLatin1String("02")) ? i.CODIGO_AGENCIA_FORNECEDOR : QString())
        .text("DIGITO_AGENCIA_FORNECEDOR", digitoAgencia)
        .number("CONTA_CORRENTE", conta ? i.CONTA_CORRENTE : QString())
        .text("DIGITO_CONTA_CORRENTE", conta ? i.DIGITO_CONTA_CORRENTE.trimmed() : QString())
        .text("número do pagamento", m == QLatin1String("30") ? i.CODIGO_RASTREAMENTO.trimmed() : cnab240::referencia(i))
        .number("CARTEIRA", boleto237 ? i.CARTEIRA : QString())
        .number("NOSSO_NUMERO", boleto237 ? i.NOSSO_NUMERO : QString())
        .date("DATA_VENCIMENTO_SEM_FORMATO", i.DATA_VENCIMENTO_SEM_FORMATO)
        .date("DATA_EMISSAO_SEM_FORMATO", i.DATA_EMISSAO_SEM_FORMATO)
        .date("data limite do desconto", dataDesconto)
        .number("FATOR_VENCIMENTO", m == QLatin1String("31") ? i.FATOR_VENCIMENTO : QString())
        .amount("valor do documento", v.documento)
        .amount("VALOR_BRUTO", i.VALOR_BRUTO)
        .amount("descontos", v.deducoes > 0 ? v.deducoes : 0)
        .amount("acréscimos", v.deducoes <= 0 && v.acrescimos > 0 ? v.acrescimos : 0)
        .number("tipo de documento", tipoDoc)
        .number("número do documento", comNumero ? cnab240::plain(cnab240::numeroTitulo10(i)) : QString())
        .number("MODALIDADE_PAGAMENTO", i.MODALIDADE_PAGAMENTO.trimmed())
        .date("DATA_PAGAMENTO", r.arquivo.pagamento.DATA_PAGAMENTO)
        .number("tipo de movimento", m == QLatin1String("30") ? u"5" : u"0")
        .text("HORA_CONSULTA_SALDO", i.HORA_CONSULTA_SALDO)
        .text("informações complementares", informacoes(i, m, b237))
        .text("NUMERO_TITULO", cnab240::plain(i.NUMERO_TITULO).trimmed())
        .number("código de lançamento", QStringView(i.ORIGEM).trimmed() == u"L" ? u"00298" : u"00000")
        .number("TIPO_CONTA", umDe(m, {"01", "05"}) ? i.TIPO_CONTA : QString())
        .number("CONTA_COMPLEMENTAR", c.CONTA_COMPLEMENTAR)
        .number("sequência", r.registro)
        .end();
    return true;
}

void trailer(QByteArray& out, const TrailerItens& t)
{
    // One number serves as both count and sequence: the header is record 1 and the trailer is the
    // last, so three details give 5 in both fields.
    RecordWriter(kTrailerL, out)
        .number("quantidade de registros", t.registro)
        .amount("ValorTotalGerado", t.totalEscrito)
        .number("sequência", t.registro)
        .end();
}

const RegistrosItens& registros()
{
    // The initialiser is positional: header, detail, trailer. Being static, the object outlives
    // the call, so the returned reference stays valid for the profile that receives it.
    static const RegistrosItens r{cabecalho, detalhe, trailer};
    return r;
}

} // namespace kf::remittance::pagfor
