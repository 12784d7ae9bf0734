// The data model: defaults, capacities, the bank code, money and copies.
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf::boleto;

namespace {

// Code that fills in a title relies on these values for each field it does not set, so a changed
// default changes boletos whose callers never mention the field.
TEST(Modelo, DefaultsDeUmTituloNovo)
{
    TblTitulo t;
    EXPECT_EQ(t.LocalPagamento, QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"));
    EXPECT_TRUE(t.OcorrenciaOriginal.isEmpty());
    EXPECT_EQ(t.TipoOcorrencia, toRemessaRegistrar);
    EXPECT_EQ(t.EspecieDocumento, edRecibo);
    EXPECT_EQ(t.AceiteDocumento, adNao);
    EXPECT_EQ(t.ImprimeComprovanteEntrega, aNao);
    EXPECT_EQ(t.ImprimeFichaRegistro, tNao);
    EXPECT_EQ(t.EmissaoBoleto, ebClienteEmite);
    EXPECT_EQ(t.CobrancaRegistrada, 1);
    EXPECT_EQ(t.TipoIdentificadorBoleto, 4);
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 0);
    // An invalid date stands for "not given"; there is no default due date.
    EXPECT_FALSE(t.DataVencimento.isValid());
    EXPECT_EQ(t.ValorDocumento.raw(), 0);
    EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 0);
    EXPECT_EQ(t.Cedente.ContaBancaria.NossoNumeroRegraPadrao, 0);
    EXPECT_FALSE(t.Cedente.Cedente7posicoes);
    EXPECT_TRUE(t.Cedente.ContaBancaria.Banco.Codigo().isEmpty());
    EXPECT_TRUE(t.Instrucoes.isEmpty());
}

// The numbers are fixed on purpose: inserting a value in the middle of an enumeration shifts the
// ones after it and fails here. New values keep the old ordinals when they go at the end.
TEST(Modelo, OrdinaisDasEnumeracoes)
{
    EXPECT_EQ(int(tiOutro), 2);
    EXPECT_EQ(int(ebBancoNaoReemite), 3);
    EXPECT_EQ(int(laOutro), 2);
    EXPECT_EQ(int(tmOutro), 4);
    EXPECT_EQ(int(edDuplicataMercantil), 9);
    EXPECT_EQ(int(edFatura), 14);
    EXPECT_EQ(int(edRecibo), 27);
    EXPECT_EQ(int(edWarrant), 30);
    EXPECT_EQ(int(toRemessaOutrasOcorrencias), 13);
    EXPECT_EQ(int(toRetornoRegistroConfirmado), 14);
    EXPECT_EQ(int(toRetornoOutrasOcorrencias), 70);
    // Pins the one-byte storage of the enumeration, which a change of its underlying type would
    // alter.
    EXPECT_EQ(sizeof(TEspecieDocumento), 1u);
}

// Text beyond the capacity is cut without an error. The hyphen takes one of the eight places of
// the CEP, so "12345-678" keeps its first eight characters.
TEST(Modelo, CapacidadeDeEstadoECep)
{
    TblEndereco e;
    e.setEstado("SPX");
    e.setCEP("12345-678");
    EXPECT_EQ(e.Estado(), "SP");
    EXPECT_EQ(e.CEP(), "12345-67");
}

// Setting the code trims blanks, pads with zeros to three characters, keeps the last three of a
// longer text and turns letters to upper case. A code made up of zeros becomes empty, the same as
// no bank.
TEST(Modelo, CodigoDoBancoNormalizado)
{
    const struct {
        QString entrada;
        QString codigo;
        // The digits agree with modulus 11 using weights 2, 3 and 4 from the right. For 341: 1*2 +
        // 4*3 + 3*4 = 26, remainder 4, digit 11 - 4 = 7. Results of 10 and 11 give 0, as for 345
        // (remainder 1) and 756 (remainder 0).
        QString digito;
    } casos[] = {
        {"1", "001", "9"}, {" 341 ", "341", "7"}, {"12345", "345", "0"}, {"abc", "ABC", ""},
        {"", "", ""}, {"0", "", ""}, {"000", "", ""}, {"41", "041", "8"},
        {"033", "033", "7"}, {"104", "104", "0"}, {"237", "237", "2"}, {"399", "399", "9"}, {"756", "756", "0"},
    };
    for (const auto& c : casos) {
        TblBanco b;
        b.setCodigo(c.entrada);
        EXPECT_EQ(b.Codigo(), c.codigo) << c.entrada.toStdString();
        // A code with letters is accepted when set but has no digit: asking for it throws, which
        // is checked after the loop.
        if (c.codigo != "ABC") {
            EXPECT_EQ(b.Digito(), c.digito) << c.entrada.toStdString();
        }
    }
    TblBanco letras;
    letras.setCodigo("abc");
    EXPECT_THROW(letras.Digito(), EblErro);
    // A code with more than three significant characters is kept aside for
    // the bar code to refuse; leading zeros are not significant.
    for (const char* longo : {"12345", "1341", "a341"}) {
        TblBanco b;
        b.setCodigo(longo);
        EXPECT_EQ(b.CodigoRecusado(), longo);
        // The same object is reused so that a valid code is seen to clear the refused one;
        // otherwise the bar code would go on refusing a corrected bank.
        b.setCodigo("341");
        EXPECT_TRUE(b.CodigoRecusado().isEmpty()) << longo;
    }
    for (const char* curto : {"0341", " 000341 ", "41", ""}) {
        TblBanco b;
        b.setCodigo(curto);
        EXPECT_TRUE(b.CodigoRecusado().isEmpty()) << curto;
    }
}

// The raw value counts ten-thousandths, so 100 raw units make one centavo. Adding 50 and dividing
// would be right for positive amounts only: -12350 would become -12300 / 100 = -123 instead of
// -124.
TEST(Moeda, ArredondaMeioParaLongeDoZero)
{
    EXPECT_EQ(TblMoeda::fromRaw(1234500).centavos(), 12345); // 123,45
    EXPECT_EQ(TblMoeda::fromRaw(12349).centavos(), 123);     // 1,2349
    EXPECT_EQ(TblMoeda::fromRaw(12350).centavos(), 124);     // 1,2350 -> half up
    EXPECT_EQ(TblMoeda::fromRaw(-12350).centavos(), -124);   // away from zero
    EXPECT_EQ(TblMoeda::fromRaw(-12349).centavos(), -123);
    TblMoeda m;
    ASSERT_TRUE(TblMoeda::parse("1.234,5678", &m));
    EXPECT_EQ(m.raw(), 12345678);
    ASSERT_TRUE(TblMoeda::parse("123.45", &m));
    EXPECT_EQ(m.raw(), 1234500);
    ASSERT_TRUE(TblMoeda::parse("-7", &m));
    EXPECT_EQ(m.raw(), -70000);
    // Refused are an empty text, more than four decimals, a stray letter, a comma lacking digits
    // on either side, and repeated dots without a comma.
    for (const char* ruim : {"", "1,23456", "12a", ",5", "1,", "1.2.3"})
        EXPECT_FALSE(TblMoeda::parse(ruim, &m)) << ruim;
    EXPECT_EQ(TblMoeda::fromRaw(1234500).toString(), "123,4500");
}

// Amounts as typed: with a decimal comma, dots before it group thousands
// and nothing else; without one, a dot is the decimal point unless exactly
// three digits follow it (1.234 could be either, so it is refused).
TEST(Moeda, PontosEVirgulaDoValorDigitado)
{
    const struct {
        const char* texto;
        // -1 can serve as the mark because no accepted row is negative.
        qint64 raw; // -1: refused
    } casos[] = {
        {"1.234,56", 12345600},
        {"12.345.678,9", 123456789000},
        {"1234,5", 12345000},
        {"1,234", 12340},
        {"1.23", 12300},
        {"1.2", 12000},
        {"1.2345", 12345},
        {"999", 9990000},
        {"1.234", -1},
        {"1.234.567", -1},
        {"12.34.5,00", -1},
        {"1.2345,00", -1},
        {"1234.567,00", -1},
        {".123,00", -1},
        {"1.,00", -1},
        {"1,2.3", -1},
        {"1,234.5", -1},
        {"1.23.4", -1},
    };
    for (const auto& c : casos) {
        // The odd starting value shows that a refused text leaves the caller's amount untouched;
        // with zero, a parser that cleared its output would go unnoticed.
        TblMoeda m = TblMoeda::fromRaw(-99);
        const bool lido = TblMoeda::parse(QString::fromUtf8(c.texto), &m);
        if (c.raw < 0) {
            EXPECT_FALSE(lido) << c.texto;
            EXPECT_EQ(m.raw(), -99) << c.texto;
        } else {
            EXPECT_TRUE(lido) << c.texto;
            EXPECT_EQ(m.raw(), c.raw) << c.texto;
        }
    }
}

// The list is changed both in place and by appending after the assignment, so the title must hold
// its own value and not follow the caller's list.
TEST(Modelo, InstrucoesSaoCopiadas)
{
    TblTitulo t;
    QStringList minhas{"linha 1"};
    t.Instrucoes = minhas;
    minhas[0] = "mudou";
    minhas << "outra";
    EXPECT_EQ(t.Instrucoes, QStringList{"linha 1"});
}

// A title with everything the bar code and the printed boleto read that the
// old copy left behind: correspondent bank, print-digit flag, Julian date.
void preencher(TblTitulo& t)
{
    // Flags are set to values other than their defaults (1 where a new title has 0), since a copy
    // that skipped a field left at its default would look correct.
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo("399");
    c.CodigoAgencia = "1234";
    c.NumeroConta = "123456";
    c.DigitoConta = "7";
    c.BancoCorrespondente = "637";
    c.CodigoAgenciaCorrespondente = "55";
    c.CIP = "130";
    c.ImprimirDigitoBoleto = 1;
    c.NossoNumeroRegraPadrao = 1;
    c.BoletoResponsabilidade = "S";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.IdentificacaoEmpresa = "ID";
    t.Cedente.CodigoEmpresaBanco = "88";
    t.NossoNumero = "1234567890";
    t.DataJuliana = "2254";
    t.DataVencimento = QDate(2024, 7, 25);
    t.DataDocumento = QDate(2024, 7, 1);
    t.ValorDocumento = TblMoeda::fromCentavos(12345);
    t.Parcela = "2";
    t.Instrucoes = QStringList{"a", "b"};
}

TEST(Modelo, AssignCopiaTudoQueOBoletoLe)
{
    TblTitulo a;
    preencher(a);
    TblTitulo b;
    const TblCedente* cedenteAntes = &b.Cedente;
    b.Assign(a);
    EXPECT_EQ(&b.Cedente, cedenteAntes); // the target's sub-objects stay in place
    const auto& cb = b.Cedente.ContaBancaria;
    EXPECT_EQ(cb.BancoCorrespondente, "637");
    EXPECT_EQ(cb.CodigoAgenciaCorrespondente, "55");
    EXPECT_EQ(cb.CIP, "130");
    EXPECT_EQ(cb.ImprimirDigitoBoleto, 1);
    EXPECT_EQ(cb.NossoNumeroRegraPadrao, 1);
    EXPECT_EQ(cb.BoletoResponsabilidade, "S");
    EXPECT_EQ(b.Cedente.IdentificacaoEmpresa, "ID");
    EXPECT_EQ(b.Cedente.CodigoEmpresaBanco, "88");
    EXPECT_EQ(b.DataJuliana, "2254");
    EXPECT_EQ(b.Instrucoes, a.Instrucoes);

    // Registered and unregistered HSBC: the copy gives the same digits.
    for (int registrada : {1, 0}) {
        a.CobrancaRegistrada = registrada;
        // The source changed after the previous copy, so it is assigned again. This also exercises
        // Assign over a target that is already filled.
        b.Assign(a);
        EXPECT_EQ(b.CodigoBarra().Codigo, a.CodigoBarra().Codigo);
        EXPECT_EQ(b.DigitoNossoNumero(), a.DigitoNossoNumero());
    }
    // And the printed nosso número (print-digit flag of the account).
    a.Cedente.ContaBancaria.Banco.setCodigo("001");
    b.Assign(a);
    // The other texts are shared by both calls and end up holding those of the second; the nosso
    // número alone has a variable per title, as it is what gets compared.
    QString ag, nnA, nnB, cart, esp, uso;
    FormatarBoletoDe(a, ag, nnA, cart, esp, uso);
    FormatarBoletoDe(b, ag, nnB, cart, esp, uso);
    EXPECT_EQ(nnB, nnA);
    // Two equal texts could both lack the digit. The hyphen proves that the print-digit flag took
    // effect, so the comparison above really depends on it.
    EXPECT_TRUE(nnA.contains(u'-'));
}

TEST(Modelo, CadaLeituraDoCodigoDeBarrasEUmObjetoNovo)
{
    TblTitulo t;
    preencher(t);
    TblCobCodBar a = t.CodigoBarra();
    const TblCobCodBar b = t.CodigoBarra();
    // Changing one result must reach neither the one read before it nor a later read, so callers
    // may alter what they receive without harming the title.
    a.Codigo = "mudou";
    EXPECT_EQ(b.Codigo.size(), 44);
    EXPECT_EQ(t.CodigoBarra().Codigo, b.Codigo);
}

} // namespace
