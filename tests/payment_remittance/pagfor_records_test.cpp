// The Bradesco PagFor records: a golden file of one detail per modality
// block (01, 02, 03, 05, 30 at another bank and at 237, 31 at 237 and at
// another bank, a transfer), written once from the layout tables and checked
// by hand against the layout's positions; the layout's own cases at their
// columns (a batch of one title, a rebate with a late charge, the rebate
// taking the discount with the daily discount on top, a favoured party, a
// boleto without document value, a title number too long, the plain dates
// written YYYYMMDD); the counts; the file check of the written file.
#include "payment_remittance/bradesco_pagfor_records.h"
#include "payment_remittance/remittance_common.h"
#include "qt_print.h"
#include "remessa_memoria.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kf::remittance;
using kf::test::colunas;
using kf::test::escreveArquivoSemLotes;
using kf::test::linhas;

namespace {

// Checks the PagFor records by building items in memory, writing them as a file and reading the
// lines back by column. conta() and pagamento() supply the paying side, titulo() a plain item that
// boleto() and the cases alter, and arquivoDe() turns a list of items into the bytes of a file.
// Columns handed to colunas count from 1 and include both ends. The fixed date below feeds the
// header and the count of discount days, so moving it changes the golden file and the expected
// amounts.
const QDate kHoje(2025, 3, 13);

ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "237";
    c.IDENTIFICACAO_EMPRESA = "1234567";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Indústria São João");
    c.CONTA_COMPLEMENTAR = "4455";
    return c;
}

// The payment date is one day after kHoje, so the two cannot be mistaken for each other: the
// detail carries 20250314 where the header carries 20250313.
PagamentoEnviado pagamento()
{
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 350;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "35";
    p.CODIGO_BANCO = "237";
    p.LEIAUTE_PAGFOR = "CNAB 500";
    return p;
}

// All three amounts are the same 100000 cents and no rebate, discount or charge is set, so
// whatever a case adds stands out in its columns. A change here moves the golden file too.
ItemRemessa titulo(const char* modalidade)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "35001";
    i.SEQUENCIAL_TITULO_PAGAR = 3501;
    i.CODIGO_FORNECEDOR = 100;
    i.NUMERO_TITULO = "12-3/45678";
    i.MODALIDADE_PAGAMENTO = modalidade;
    i.FINALIDADE_DOC = "1";
    i.TIPO_DOCUMENTO = "01";
    i.TIPO_PESSOA = "J";
    i.CGC_FORNECEDOR = "11.222.333/0001-81";
    i.CPF_FORNECEDOR = "112223330001" "081";
    i.RAZAO_SOCIAL_FORNECEDOR = QString::fromUtf8("Açougue São João Ltda");
    i.ENDERECO_FORNECEDOR = QString::fromUtf8("Rua Getúlio Vargas 1200");
    i.CEP_FORNECEDOR = "89820-000";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "1234";
    i.DIGITO_AGENCIA_FORNECEDOR = "0";
    i.CONTA_CORRENTE = "56789";
    i.DIGITO_CONTA_CORRENTE = " 12 ";
    i.TIPO_CONTA = "1";
    i.TIPO_CONTA_TITULO_PAGAR = "1";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20);
    i.DATA_EMISSAO_SEM_FORMATO = QDate(2025, 3, 1);
    i.VALOR_BRUTO = 100000;
    i.VALOR_DOCUMENTO = 100000;
    i.VALOR_TOTAL = 100000;
    i.ORIGEM = "L";
    return i;
}

// The bank selects the path: "237" is the paying bank itself, while with "001" the agency, account
// and wallet are left out of the line although the item has them.
ItemRemessa boleto(const char* banco)
{
    ItemRemessa i = titulo("31");
    i.CODIGO_BANCO_FORNECEDOR = banco;
    i.CARTEIRA = "09";
    i.NOSSO_NUMERO = "00000001234";
    i.CAMPO_LIVRE = "1234090000000012345678900";
    i.DIGITO_CODIGO_BARRA = "7";
    i.CODIGO_INDICE = "9";
    i.FATOR_VENCIMENTO = "1020";
    i.VALOR_DOCUMENTO = 100000;
    return i;
}

// One item of every modality block, in the golden file's order.
std::vector<ItemRemessa> itensDosBlocos()
{
    // The order is part of the golden file: an item inserted in the middle shifts the later lines
    // and their sequence numbers. The count of 9 and the total in the golden test follow this list
    // as well.
    std::vector<ItemRemessa> v;
    v.push_back(titulo("01"));
    ItemRemessa doc = titulo("02");
    doc.INSTRUCAO = QString::fromUtf8("Pagar na agência até às 16h");
    v.push_back(doc);
    ItemRemessa ted = titulo("03");
    ted.CAMPO_LIVRE = QString::fromUtf8("éxtra");
    v.push_back(ted);
    v.push_back(titulo("05"));
    ItemRemessa outro30 = titulo("30");
    outro30.CODIGO_RASTREAMENTO = "  RASTRO-77  ";
    outro30.CAMPO_LIVRE = QString::fromUtf8("livre ção");
    outro30.DIGITO_CODIGO_BARRA = "4";
    outro30.MOEDA = "9";
    outro30.RECONHECIMENTO_DIVIDA = "S";
    outro30.CODIGO_MOTIVO_ALEGACAO = "12";
    v.push_back(outro30);
    // A copy that differs in the bank alone, so the two modality 30 lines show what the bank
    // changes.
    ItemRemessa proprio30 = outro30;
    proprio30.CODIGO_BANCO_FORNECEDOR = "237";
    v.push_back(proprio30);
    v.push_back(boleto("237"));
    v.push_back(boleto("001"));
    // A transfer has no title behind it: sequence 0, an empty number and a null emission date,
    // whose written form the golden file fixes.
    ItemRemessa t = titulo("01");
    t.TIPO = "T";
    t.SEQUENCIAL_ITEM_PAGAMENTO = "35005";
    t.SEQUENCIAL_TITULO_PAGAR = 0;
    t.NUMERO_TITULO.clear();
    t.TIPO_DOCUMENTO = "01";
    t.ORIGEM = "X";
    t.DATA_EMISSAO_SEM_FORMATO = QDate();
    v.push_back(t);
    return v;
}

// The clock is fixed at 09:05:07 of kHoje, so the same items give the same bytes on each run. The
// counts come back through c, which may be left null.
QByteArray arquivoDe(const std::vector<ItemRemessa>& itens, ContagemLotes* c = nullptr)
{
    const ContaPagadora ct = conta();
    const PagamentoEnviado p = pagamento();
    const ArquivoEmEscrita a{ct, p, QDateTime(kHoje, QTime(9, 5, 7))};
    return escreveArquivoSemLotes(pagfor::registros(), a, itens, c);
}

TEST(PagForRecords, TablesCoverTheirWidth)
{
    for (const kf::fixedwidth::Layout* l : pagfor::layouts())
        EXPECT_EQ(kf::fixedwidth::layoutFault(*l), QString()) << l->name;
}

TEST(PagForRecords, OneDetailPerModalityBlockAsTheGoldenFile)
{
    ContagemLotes c;
    const QByteArray arquivo = arquivoDe(itensDosBlocos(), &c);
    kf::test::comparaComGolden(arquivo, QStringLiteral("pagfor_modalidades.txt"));
    for (const QByteArray& l : linhas(arquivo))
        EXPECT_EQ(l.size(), 500);
    EXPECT_EQ(c.QtdeDetalhesGerados, 9);
    // The file check gets the writer's own count and sum beside a total worked out here, 9 *
    // 100000 = 900000 cents; an empty list means it found nothing to report.
    TotaisRemessa t;
    t.QtdeDetalhesGerados = c.QtdeDetalhesGerados;
    t.ValorTotalGerado = c.ValorTotalGerado;
    t.ValorTotalArquivo = 9 * 100000;
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "237", "CNAB 500", t), QStringList());
}

// A batch of one title of modality 01: header, detail 000002, trailer with 3
// records and its own sequence 000003; the file check passes.
TEST(PagForRecords, OneTitleGivesThreeRecordsNumberedInSequence)
{
    ContagemLotes c;
    const QList<QByteArray> l = linhas(arquivoDe({titulo("01")}, &c));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(colunas(l[0], 1, 1) + colunas(l[0], 495, 500), "0000001");
    EXPECT_EQ(colunas(l[1], 1, 1) + colunas(l[1], 495, 500), "1000002");
    // The trailer opens with its type 9 and six digits for the number of records, header and
    // trailer included; the sum in cents follows in 17 digits.
    EXPECT_EQ(colunas(l[2], 1, 7), "9000003");
    EXPECT_EQ(colunas(l[2], 8, 24), "00000000000100000");
    EXPECT_EQ(colunas(l[2], 495, 500), "000003");
    EXPECT_EQ(colunas(l[0], 79, 92), "20250313090507");
    EXPECT_EQ(colunas(l[0], 11, 25), "012345678000195");
}

TEST(PagForRecords, TheLayoutsCasesAtTheirColumns)
{
    // The expected text must be exactly ultima - primeira + 1 characters long: columns 220 to 249
    // take 30, which are 15 of deductions and 15 of surcharges.
    struct Caso {
        const char* nome;
        ItemRemessa item;
        int primeira, ultima;
        QByteArray esperado;
    };
    // Runs of blanks and zeros keep the widths countable: the favoured name has 15 letters, so 15
    // + 15 + 40 + 8 = 78 fills columns 18 to 95.
    auto b = [](int n) { return QByteArray(n, ' '); };
    auto z = [](int n) { return QByteArray(n, '0'); };
    // The document value is the amount paid plus the rebate less the late charge: 100000 + 1000 -
    // 200 - 30 = 100770. VALOR_MORA enters once, not once for each of the 3 days.
    ItemRemessa multaEAbatimento = titulo("01");
    multaEAbatimento.ABATIMENTO = 1000;
    multaEAbatimento.DIAS_ATRASO = 3;
    multaEAbatimento.MULTA = 200;
    multaEAbatimento.VALOR_MORA = 30;
    // Expected deduction: 500 + 7 * 100 = 1200 cents.
    ItemRemessa descontoDiario = titulo("01"); // no rebate: the rebate takes the discount, the daily one on top
    descontoDiario.DATA_DESCONTO1 = QDate(2025, 3, 14);
    descontoDiario.DESCONTO = 500;
    descontoDiario.DESCONTO_DIARIO = 100; // 7 days from 13/03 to 20/03
    // Expected deduction: 1000 + 500 = 1500; with the daily discount it would be 2200.
    ItemRemessa descontoFixo = descontoDiario; // a rebate and a valid fixed discount: no daily discount
    descontoFixo.ABATIMENTO = 1000;
    ItemRemessa favorecido = titulo("01");
    favorecido.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Favorecida Ltda");
    favorecido.TIPO_PESSOA_FAVORECIDO = "F";
    favorecido.CPF_FAVORECIDO = "123456789000009";
    ItemRemessa semDocumento = boleto("237");
    semDocumento.VALOR_DOCUMENTO = 0;
    semDocumento.DESPESAS = 500;
    // D35001 is TIPO followed by the item's sequence. The free field joins the 25 digits of
    // CAMPO_LIVRE, DIGITO_CODIGO_BARRA 7 and CODIGO_INDICE 9, and 13 blanks fill it to 40.
    ItemRemessa outroBanco = boleto("001");
    // With type 03 the number 12-3/45678 loses its punctuation and is filled to ten digits,
    // 0012345678; with type 05 ten zeros stand there.
    ItemRemessa tipo03 = titulo("01");
    tipo03.TIPO_DOCUMENTO = "03";
    ItemRemessa tipo05 = titulo("01");
    tipo05.TIPO_DOCUMENTO = "05";
    const Caso casos[] = {
        {"rebate and late charge: deductions written, surcharges 0", multaEAbatimento, 220, 249,
         "000000000001000000000000000000"},
        {"document value keeps both", multaEAbatimento, 195, 204, "0000100770"},
        {"rebate takes the discount, daily discount on top", descontoDiario, 220, 234, "000000000001200"},
        {"discount date written", descontoDiario, 182, 189, "20250314"},
        {"a rebate with a fixed discount: no daily discount", descontoFixo, 220, 234, "000000000001500"},
        {"favoured party's type and CPF", favorecido, 2, 17, "1123456789000009"},
        {"favoured party's name, no address, no CEP", favorecido, 18, 95, "FAVORECIDA LTDA" + b(15 + 40) + z(8)},
        {"boleto without document value: zeros, nothing added", semDocumento, 195, 249,
         z(10) + "000000000100000" + z(30)},
        {"boleto of another bank: no agency, account, wallet", outroBanco, 96, 150,
         "001" + z(5) + b(1) + z(13) + b(2) + "D35001" + b(10) + z(3 + 12)},
        {"boleto of another bank: the free field", outroBanco, 374, 413, "123409000000001234567890079" + b(13)},
        {"document type 03 keeps the title number", tipo03, 250, 261, "030012345678"},
        {"other document types: no title number", tipo05, 250, 261, "050000000000"},
        {"due and emission dates YYYYMMDD", titulo("01"), 166, 181, "2025032020250301"},
        {"payment date YYYYMMDD", titulo("01"), 264, 273, "0120250314"},
        {"origin L and the complementary account", titulo("01"), 473, 486, "00298 10004455"},
    };
    for (const Caso& c : casos) {
        const QList<QByteArray> l = linhas(arquivoDe({c.item}));
        // Guards the index below: the detail is the second of three lines.
        ASSERT_EQ(l.size(), 3) << c.nome;
        EXPECT_EQ(colunas(l[1], c.primeira, c.ultima), c.esperado) << c.nome;
    }
}

// Values the layout does not cut lengthen the line, which the file check
// then names.
TEST(PagForRecords, ATitleNumberLongerThanItsFieldLengthensTheLine)
{
    ItemRemessa i = titulo("05");
    i.NUMERO_TITULO = QString(36, QLatin1Char('9'));
    const QByteArray arquivo = arquivoDe({i});
    EXPECT_EQ(linhas(arquivo)[1].size(), 501);
    TotaisRemessa t;
    t.QtdeDetalhesGerados = 1;
    t.ValorTotalGerado = t.ValorTotalArquivo = 100000;
    EXPECT_EQ(verificaArquivoRemessa(arquivo, "237", "CNAB 500", t),
              QStringList{"Arquivo com erro na linha 2 (Tamanho inválido).\rTente gerá-lo novamente!"});
}

} // namespace
