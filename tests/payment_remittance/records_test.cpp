// The CNAB 240 records against golden files written from the layout tables:
// segments A+B, J+J-52 (stored and rebuilt bar code), N for each tax
// modality, O and O+W; the width of every record table; the kind of account
// of segment A; a date a field cannot hold; the item amounts, the modality 18
// share and the batch layout version.
#include "payment_remittance/cnab240_records.h"
#include "qt_print.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kf::remittance;
using namespace kf::remittance::cnab240;

namespace {

// KF_GOLDEN_DIR has to be a string literal, since it is joined to "/" at compile time. The open is
// checked with EXPECT because gtest's ASSERT macros need a void function; a missing file is
// reported here, and the empty bytes returned then fail the caller's comparison too.
QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(KF_GOLDEN_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Returned by value, so a caller can change its copy without touching the one arquivo() keeps.
// That kept copy is handed to every segment written here, so a changed value may call for new
// golden files.
ContaPagadora conta()
{
    ContaPagadora c;
    c.existe = true;
    c.CODIGO_BANCO = "1";
    c.BANCO = "Banco do Brasil S.A.";
    c.CODIGO_AGENCIA = "1234";
    c.DIGITO_AGENCIA = "5";
    c.NUMERO_CONTA = "98765";
    c.DIGITO_CONTA = "x";
    c.CODIGO_CONVENIO_PAGAMENTO = "000123456";
    c.TIPO_INSCRICAO_EMPRESA = "02";
    c.CNPJ_EMPRESA = "12.345.678/0001-95";
    c.RAZAO_SOCIAL_EMPRESA = QString::fromUtf8("Frigorífico Águia Ltda");
    c.ENDERECO = "Rua das Flores 100";
    c.CIDADE = QString::fromUtf8("Chapecó");
    c.UF = "SC";
    c.CEP = "89801";
    c.COMPLEMENTO_CEP = "000";
    c.VERSAO_LEIAUTE_ARQUIVO_PAGFOR = "089";
    c.DENSIDADE_GRAVACAO_PAGFOR = "01600";
    return c;
}

// The payment falls on 14 March, one day after kHoje, so a calculation that takes one date for the
// other gives a different result.
PagamentoEnviado pagamento()
{
    PagamentoEnviado p;
    p.SEQUENCIAL_PAGAMENTO = 77;
    p.DATA_PAGAMENTO = QDate(2025, 3, 14);
    p.NUMERO_PAGAMENTO = "12";
    p.CODIGO_BANCO = "1";
    return p;
}

// The modality is the batch's, not the item's: segments N and A are tested by passing the same
// kind of item with a different batch.
Lote lote(int n, const char* modalidade)
{
    Lote l;
    l.NUMERO_LOTE = n;
    l.MODALIDADE_PAGAMENTO = modalidade;
    l.FINALIDADE_DOC = "01";
    l.QTDE_LOTES = "6";
    return l;
}

// A fixed day instead of the clock, as the golden files and the daily discount would otherwise
// change with the date of the run.
const QDate kHoje(2025, 3, 13);

// The file's context of every record here: the run on kHoje.
const ArquivoEmEscrita& arquivo()
{
    // Static because the function returns a reference that outlives the call. The account and the
    // payment are declared first, since the context is built from them.
    static const ContaPagadora c = conta();
    static const PagamentoEnviado p = pagamento();
    static const ArquivoEmEscrita a{c, p, QDateTime(kHoje, QTime(9, 5, 7))};
    return a;
}

// Writes one segment of the item as record `registro` of the batch.
void segmento(void (*escreve)(QByteArray&, const Detalhe&), QByteArray& out, const Lote& l, int registro,
              const ItemRemessa& i)
{
    // The record is appended to `out`, so successive calls build a run of records to compare with
    // one golden file. The caller numbers them; nothing here counts.
    escreve(out, Detalhe{arquivo(), l, i, registro});
}

TEST(Cnab240Records, EveryTableCoversTheRecordExactly)
{
    // EXPECT instead of ASSERT, so one faulty table does not hide the others. layoutFault gives an
    // empty text when the table is right, and otherwise the text shown.
    for (const kf::fixedwidth::Layout* l : layouts())
        EXPECT_TRUE(kf::fixedwidth::layoutFault(*l).isEmpty()) << kf::fixedwidth::layoutFault(*l).toStdString();
}

// One item feeds both records, B numbered right after A in the same batch. Its values are
// deliberately uneven (accents, a punctuated CNPJ, a lower-case state, a digit with blanks around
// it), so the golden file also fixes how the segments normalise text.
TEST(Cnab240Records, SegmentsAAndB)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "501";
    i.CODIGO_COMPENSACAO = "18";
    i.CODIGO_BANCO_FORNECEDOR = "341";
    i.CODIGO_AGENCIA_FORNECEDOR = "4321";
    i.DIGITO_AGENCIA_FORNECEDOR = "0";
    i.CONTA_CORRENTE = "55555";
    i.DIGITO_CONTA_CORRENTE = " 12 ";
    i.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("José Açougue ME");
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "11.222.333/0001-81";
    i.COMP_TIPO_SERVICO = "10";
    i.FINALIDADE_DOC = "01";
    i.ENDERECO_FORNECEDOR = "Av. Brasil 55";
    i.BAIRRO_FORNECEDOR = "Centro";
    i.CIDADE_FORNECEDOR = QString::fromUtf8("São Miguel");
    i.CEP_FORNECEDOR = "89900-000";
    i.UF_FORNECEDOR = "sc";
    i.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 10);
    i.VALOR_BRUTO = 150000;
    i.ABATIMENTO = 1000;
    i.VALOR_MORA = 250;
    QByteArray out;
    segmento(segmentA, out, lote(1, "01"), 1, i);
    segmento(segmentB, out, lote(1, "01"), 2, i);
    EXPECT_EQ(out, golden("segmentos_a_b.txt"));
}

// A title with all the stored parts of its bar code: bank 3, currency 1, check digit 1, factor 4,
// value 10 and free field 25 make the 44 digits. The stored factor 9876 is not the one the due
// date of 21 February 2025 would give (9999), and the document value differs from the gross one,
// so a recalculated code would show.
ItemRemessa boleto()
{
    ItemRemessa i;
    i.TIPO = "D";
    i.SEQUENCIAL_ITEM_PAGAMENTO = "502";
    i.CODIGO_BANCO_FORNECEDOR = "237";
    i.DIGITO_CODIGO_BARRA = "5";
    i.FATOR_VENCIMENTO = "9876";
    i.VALOR_DOCUMENTO = 25000;
    i.CAMPO_LIVRE = "1234567890123456789012345";
    i.RAZAO_SOCIAL_FAVORECIDO = "Distribuidora Sul Ltda";
    i.TIPO_PESSOA_FAVORECIDO = "J";
    i.CNPJ_FAVORECIDO = "22.333.444/0001-05";
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 2, 21);
    i.VALOR_BRUTO = 26000;
    i.MULTA = 500;
    i.VALOR_MORA = 500;
    i.CODIGO_INDICE = "9";
    i.TIPO_PESSOA_PAGADOR = "J";
    i.CNPJ_CPF_PAGADOR = "12.345.678/0001-95";
    i.RAZAO_SOCIAL_PAGADOR = QString::fromUtf8("Frigorífico Águia Ltda");
    i.TIPO_PESSOA_SACADOR = "F";
    i.CNPJ_CPF_SACADOR = "123.456.789-09";
    i.RAZAO_SOCIAL_SACADOR = QString::fromUtf8("Márcio Lima");
    return i;
}

// The first title brings its bar code's digit, factor and document value; the second lacks all
// three, so its code has to be rebuilt from the due date and the amount. The record number runs on
// through the batch: J, its J-52, then the next J.
TEST(Cnab240Records, SegmentsJAndJ52WithStoredAndRebuiltBarCode)
{
    const ItemRemessa i = boleto();
    ItemRemessa r;
    r.TIPO = "D";
    r.SEQUENCIAL_ITEM_PAGAMENTO = "503";
    r.CODIGO_BANCO_FORNECEDOR = "1";
    r.CAMPO_LIVRE = "9999999999999999999999999";
    r.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Elétrica Norte");
    // The factor was set back to 1000 on 22 February 2025; 20 March is 26 days later.
    r.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 20); // factor 1026, after the restart at 1000
    r.VALOR_BRUTO = 9990;
    r.CODIGO_INDICE = "9";
    QByteArray out;
    segmento(segmentJ, out, lote(2, "31"), 1, i);
    segmento(segmentJ52, out, lote(2, "31"), 2, i);
    segmento(segmentJ, out, lote(2, "31"), 3, r);
    EXPECT_EQ(out, golden("segmentos_j_j52.txt"));
    // A due date before the factor's base cannot be rebuilt.
    r.DATA_VENCIMENTO_ORIGINAL = QDate(1997, 10, 6);
    EXPECT_TRUE(codigoBarrasSegmentoJ(r, r.DATA_VENCIMENTO_ORIGINAL).isEmpty());
    // Nor the base day itself: its factor 0 means no factor.
    r.DATA_VENCIMENTO_ORIGINAL = QDate(1997, 10, 7);
    EXPECT_TRUE(codigoBarrasSegmentoJ(r, r.DATA_VENCIMENTO_ORIGINAL).isEmpty());
}

// Each modality gets its own batch, hence record 1 every time. The items are copied in a chain, so
// a field changed in n16 reaches n17 and n18 unless they set it again. EXERCICIO comes as a full
// date for 16 and 18, but as year and month for 17.
TEST(Cnab240Records, SegmentNForEachTaxModality)
{
    ItemRemessa n16;
    n16.TIPO = "D";
    n16.SEQUENCIAL_ITEM_PAGAMENTO = "601";
    n16.NOME_CONTRIBUINTE = QString::fromUtf8("Frigorífico Águia Ltda");
    n16.VALOR_BRUTO = 123456;
    n16.CODIGO_RECEITA_TRIBUTO = "0190";
    n16.TIPO_CONTRIBUINTE = "01";
    n16.ID_CONTRIBUINTE = "12.345.678/0001-95";
    n16.EXERCICIO = "20250228";
    n16.NUMERO_REFERENCIA_TRIBUTO = "REF-1";
    n16.MULTA = 500;
    n16.VALOR_MORA = 250;
    n16.VALOR_OUTRAS_ENTIDADES = 100;
    n16.DATA_VENCIMENTO_SEM_FORMATO = QDate(2025, 3, 20);
    ItemRemessa n17 = n16;
    n17.SEQUENCIAL_ITEM_PAGAMENTO = "602";
    n17.VALOR_BRUTO = 50000;
    n17.CODIGO_RECEITA_TRIBUTO = "2100";
    n17.TIPO_CONTRIBUINTE = "1";
    n17.ID_CONTRIBUINTE = "12345678000195";
    n17.EXERCICIO = "202502";
    n17.VALOR_OUTRAS_ENTIDADES = 700;
    ItemRemessa n18 = n17;
    n18.SEQUENCIAL_ITEM_PAGAMENTO = "603";
    n18.VALOR_BRUTO = 1000000;
    n18.CODIGO_RECEITA_TRIBUTO = "6106";
    n18.EXERCICIO = "20250131";
    // With the value 1000000 this gives the share 289 (2.89 %), the same pair as in
    // ModalityEighteenShareRoundsHalvesToEven.
    n18.VALOR_RECEITA_BRUTA_ACUMULADA = 34567899;
    n18.MULTA = 0;
    n18.VALOR_MORA = 0;
    n18.VALOR_OUTRAS_ENTIDADES = 0;
    QByteArray out;
    segmento(segmentN, out, lote(3, "16"), 1, n16);
    segmento(segmentN, out, lote(4, "17"), 1, n17);
    segmento(segmentN, out, lote(5, "18"), 1, n18);
    EXPECT_EQ(out, golden("segmentos_n.txt"));
}

// The second item is a copy of the first turned into an FGTS payment, and W is written from that
// same item straight after its O.
TEST(Cnab240Records, SegmentOAloneAndWithW)
{
    ItemRemessa o;
    o.TIPO = "D";
    o.SEQUENCIAL_ITEM_PAGAMENTO = "701";
    o.CODIGO_BARRA_BOLETO = QStringLiteral("8") + QString(43, QLatin1Char('5')) + "9999"; // longer than 44: cut
    o.RAZAO_SOCIAL_FAVORECIDO = QString::fromUtf8("Prefeitura de Chapecó");
    o.DATA_VENCIMENTO_BOLETO = QDate(2025, 3, 15);
    o.DATA_PAGAMENTO_BOLETO = QDate(2025, 3, 14);
    o.VALOR_BRUTO = 4321;
    o.NOSSO_NUMERO = "NN123";
    ItemRemessa f = o;
    f.SEQUENCIAL_ITEM_PAGAMENTO = "702";
    f.RAZAO_SOCIAL_FAVORECIDO = "Caixa FGTS";
    f.DATA_VENCIMENTO_BOLETO = QDate(2025, 3, 7);
    // A null date covers a title without a payment date of its own.
    f.DATA_PAGAMENTO_BOLETO = QDate();
    f.VALOR_BRUTO = 88800;
    f.NOSSO_NUMERO = "";
    f.PAGAMENTO_FGTS = "1";
    f.NUMERO_LACRE_CONECT_SOCIAL = "123456789";
    f.DIGITO_LACRE_CONECT_SOCIAL = "07";
    QByteArray out;
    segmento(segmentO, out, lote(6, "11"), 1, o);
    segmento(segmentO, out, lote(6, "11"), 2, f);
    segmento(segmentW, out, lote(6, "11"), 3, f);
    EXPECT_EQ(out, golden("segmentos_o_w.txt"));
}

// Types 02 and 12 give PP; 01 and an empty type give CC. Outside modalities 41 and 43 the field
// stays blank whatever the type.
TEST(Cnab240Records, SegmentAWritesTheKindOfAccountOnlyForModalities41And43)
{
    struct Case {
        const char* modalidade;
        const char* tipoConta;
        const char* escrito;
    };
    const Case cases[] = {{"41", "02", "PP"}, {"43", "12", "PP"}, {"41", "01", "CC"}, {"43", "", "CC"}, {"01", "02", "  "},
                          {"05", "01", "  "}};
    for (const Case& c : cases) {
        ItemRemessa i;
        i.TIPO = "D";
        i.TIPO_CONTA_TITULO_PAGAR = c.tipoConta;
        QByteArray out;
        segmento(segmentA, out, lote(1, c.modalidade), 1, i);
        // mid counts from zero: offset 224 is columns 225-226 of the record.
        EXPECT_EQ(out.mid(224, 2), c.escrito) << c.modalidade << " " << c.tipoConta;
    }
}

// The year 12024 is a valid QDate, but with day and month it takes nine digits, and the field has
// eight columns.
TEST(Cnab240Records, ADateTheFieldCannotHoldNamesTheFieldOfTheRecord)
{
    ItemRemessa o;
    o.TIPO = "D";
    o.DATA_VENCIMENTO_BOLETO = QDate(12024, 7, 25);
    QByteArray out;
    try {
        segmento(segmentO, out, lote(6, "11"), 1, o);
        // Without this, a record written with no exception would let the test pass.
        ADD_FAILURE() << "written: " << out.toStdString();
    } catch (const kf::fixedwidth::FieldError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("O campo DATA_VENCIMENTO_BOLETO (colunas 92-99 do registro CNAB 240 "
                                                 "segmento O) não comporta a data 25/07/12024!"));
    }
}

// The share is the value over the revenue as a percentage with two decimals, that is, times 10000:
// 1/8 gives 1250, or 12.50 %. The ties tell the rounding apart: truncation would turn 1.5 into 1,
// and rounding halves up would turn 2.5 into 3.
TEST(Cnab240Records, ModalityEighteenShareRoundsHalvesToEven)
{
    struct Case {
        qint64 valor, receita, esperado;
    };
    const Case cases[] = {
        {1, 8, 1250},              // exact
        {1, 20000, 0},             // 0.5 -> 0 (even)
        {3, 20000, 2},             // 1.5 -> 2
        {5, 20000, 2},             // 2.5 -> 2
        {1000000, 34567899, 289},  // 289.28
        {123456789012, 1, 1234567890120000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentualReceitaBruta(c.valor, c.receita), c.esperado) << c.valor << "/" << c.receita;
}

// The additions are expenses, fee, interest and fine: 1 + 2 + 3 + 4 = 10. The discounts are the
// rebate 100, 2.50 % of 100000 = 2500, and 10 a day for 5 days, 2650 in all.
TEST(Cnab240Records, DiscountsAndAdditionsOfATitle)
{
    ItemRemessa i;
    i.TIPO = "D";
    i.VALOR_BRUTO = 100000;
    i.ABATIMENTO = 100;
    i.DESPESAS = 1;
    i.TAXA_BOLETO = 2;
    i.VALOR_MORA = 3;
    i.MULTA = 4;
    i.TIPO_DESCONTO = "P";
    i.DESCONTO = 250; // 2.50 %
    i.DATA_DESCONTO1 = QDate(2025, 3, 14);
    i.DESCONTO_DIARIO = 10;
    // The daily discount counts from kHoje: 13 to 18 March is 5 days, where the payment date would
    // give 4.
    i.DATA_VENCIMENTO_ORIGINAL = QDate(2025, 3, 18);
    ValoresItem v = valoresDoItem(i, pagamento(), kHoje);
    EXPECT_EQ(v.acrescimos, 10);
    EXPECT_EQ(v.descontos, 100 + 2500 + 10 * 5);
    i.DATA_DESCONTO1 = QDate(2025, 3, 13); // before the payment date: no discount
    i.TIPO = "T";                          // and a transfer has none at all
    v = valoresDoItem(i, pagamento(), kHoje);
    EXPECT_EQ(v.acrescimos, 0);
    EXPECT_EQ(v.descontos, 0);
}

// For bank 1 the version follows the modality and the account's own 089 is not used.
TEST(Cnab240Records, BatchLayoutVersionByModality)
{
    ContaPagadora c = conta();
    EXPECT_EQ(versaoLeiauteLote("01", c, ""), "045");
    EXPECT_EQ(versaoLeiauteLote("31", c, ""), "040");
    EXPECT_EQ(versaoLeiauteLote("18", c, ""), "012");
    // For bank 041 the account's version is taken instead, zero-filled to three digits: 42 becomes
    // 042.
    c.CODIGO_BANCO = "041";
    c.VERSAO_LEIAUTE_ARQUIVO_PAGFOR = "42";
    EXPECT_EQ(versaoLeiauteLote("41", c, ""), "042");
}

} // namespace
