// Per-bank nosso-número digits and free fields, one table for all 28 banks.
// Every case starts from the same title (agency 1234-5, post 07, account
// 12345-6, beneficiary 7654321-8, due 25/07/2024, document date 01/07/2024,
// amount 123,45) and changes only what the case names. The comments give the
// working: the text each digit routine runs over, with its weighted sum and
// remainder (weights from the right, 2 up to the highest weight).
#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blCodigoBarras.h"
#include "boleto_engine/blModelo.h"
#include "boleto_teste.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kf::boleto;

namespace {

// Checks the nosso-número digit and the 44-digit bar code that a title yields for each bank,
// mostly through tables of small adjustments. tituloBase builds a fresh title for every case, so
// no case sees another's changes; the case then sets its bank and fields, and the digit, bar code
// or printed text is read from the result. The first test runs the whole kCasos table against
// literal values, and the later ones look at single rules: field positions, blank or overlong
// values, the year used, refusals and leading zeros. Offsets count from zero, with the free field
// starting at 19.
TblTitulo tituloBase()
{
    TblTitulo t = teste::tituloComConta();
    t.DataVencimento = QDate(2024, 7, 25);
    // Given in cents: 12345 appears in the bar code as the ten digits 0000012345, right before the
    // free field.
    t.ValorDocumento = TblMoeda::fromCentavos(12345);
    // A clock far from the document date: a rule that used it would show.
    t.setRelogio([] { return QDate(2031, 3, 3); });
    return t;
}

// One row of the bank table. ajustar gets the title and, as a second reference, the account inside
// that same title, so a row can set fields of either without the long path through
// Cedente.ContaBancaria.
struct CasoBanco {
    const char* nome;
    std::function<void(TblTitulo&, TblContaBancaria&)> ajustar;
    // Text and not a number, because the result may be the letter P or two digits (bank 021 gives
    // 90). What remainder 1 gives depends on the bank: with the same sum of 254, bank 237 through
    // 229 gives P while bank 001 gives 0.
    QString digito;
    // The last 25 characters of the bar code, laid out differently by bank. The first row splits
    // into agency 1234, carteira 09, nosso número 00000000001, account 0012345 and a closing 0.
    QString campoLivre;
};

// The sums in the rows can be redone by hand. For nosso número 1 the text is 0900000000001: the
// final 1 weighs 2 and the 9, twelfth from the right, weighs 7 after two turns of 2 to 7, so 2 +
// 63 = 65, remainder 10 and digit 11 - 10 = 1. Number 2 gives 4 + 63 = 67 and remainder 1, where
// 11 - 1 = 10 does not fit in one digit and P stands instead. A bank may have several rows, as a
// correspondent, an agreement or the registration changes its result.
const CasoBanco kCasos[] = {
    {"237 sem correspondente: Cart 9, NN 1",
     // Modulo11(0900000000001, 7): sum 65, r = 10
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); t.Carteira = "9"; t.NossoNumero = "1"; },
     "1", "1234090000000000100123450"},
    {"237 sem correspondente, resto 1 dá P",
     // Modulo11(0900000000002, 7): sum 67, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); t.Carteira = "9"; t.NossoNumero = "2"; },
     "P", "1234090000000000200123450"},
    {"237 correspondente 320",
     // Modulo11(0955123456789, 7): sum 292, r = 6
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); c.BancoCorrespondente = "320"; c.CodigoAgenciaCorrespondente = "55"; t.Carteira = "9"; t.NossoNumero = "123456789"; },
     "5", "1234090012345678900123450"},
    {"237 correspondente 422, documento de 2024",
     // Modulo11Variante(12345678, 9) = 9
     // Modulo11(0924123456789, 7): sum 269, r = 5
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); c.BancoCorrespondente = "422"; t.Carteira = "9"; t.NossoNumero = "12345678"; },
     "6", "1234092412345678900123450"},
    {"237 correspondente 422, documento de 2025",
     // Modulo11Variante(12345678, 9) = 9
     // Modulo11(0925123456789, 7): sum 274, r = 10
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); c.BancoCorrespondente = "422"; t.Carteira = "9"; t.NossoNumero = "12345678"; t.DataDocumento = QDate(2025, 1, 2); },
     "1", "1234092512345678900123450"},
    {"237 correspondente 229: o código do cedente",
     // Modulo11(0698765432101, 7): sum 254, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); c.BancoCorrespondente = "229"; t.Carteira = "6"; t.NossoNumero = "98765432101"; },
     "P", "1234069876543210176543210"},
    {"237 correspondente 707: o código do cedente",
     // Modulo11(0698765432101, 7): sum 254, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("237"); c.BancoCorrespondente = "707"; t.Carteira = "6"; t.NossoNumero = "98765432101"; },
     "P", "1234069876543210176543210"},
    {"001 convênio de 7",
     // Modulo11(12345678901234567, 9): sum 314, r = 6
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("001"); t.Cedente.CodigoConvenio = "1234567"; t.NossoNumero = "12345678901234567"; t.Carteira = "17"; },
     "5", "0000001234567890123456717"},
    {"001 convênio de 6",
     // Modulo11(12345678901, 9): sum 254, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("001"); t.Cedente.CodigoConvenio = "123456"; t.NossoNumero = "12345678901"; t.Carteira = "18"; },
     "0", "1234567890112340765432118"},
    {"004",
     // Modulo11(1234567, 9): sum 112, r = 2
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("004"); t.NossoNumero = "1234567"; t.Carteira = "21"; },
     "9", "1234001234561234567921000"},
    {"275",
     // Modulo10(00123456789012312340012345): digit sum 84 -> 6
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("275"); t.NossoNumero = "1234567890123"; t.Carteira = "1"; },
     "6", "1234001234561234567890123"},
    {"356",
     // Modulo10(00123456789012312340012345): digit sum 84 -> 6
     // Modulo10(123456789012312340012345): digit sum 84 -> 6
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("356"); t.NossoNumero = "1234567890123"; t.Carteira = "20"; },
     "6", "1234001234561234567890123"},
    {"033 nosso número longo",
     // Modulo11(123456789012, 9): sum 272, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("033"); t.NossoNumero = "123456789012"; t.Carteira = "101"; },
     "3", "9765432112345678901230101"},
    {"033 nosso número de 7",
     // Modulo11(1234567, 9): sum 112, r = 2
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("033"); t.NossoNumero = "1234567"; t.Carteira = "102"; },
     "9", "9765432100000123456790102"},
    {"341",
     // Modulo10(12341234510912345678): digit sum 86 -> 4
     // Modulo10(123412345): digit sum 29 -> 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("341"); t.NossoNumero = "12345678"; t.Carteira = "109"; },
     "4", "1091234567841234123451000"},
    {"453 resto 0 dá 0",
     // Modulo10Pesos1973(023412123456780000002) = 0 (the first digit weighs 0)
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("453"); c.CodigoAgencia = "0234"; t.NossoNumero = "2"; c.TipoContrato = "12"; c.NumeroContrato = "1234567"; c.DigitoContrato = "8"; },
     "0", "0234121234567800000020000"},
    {"453 resto 3 dá 7",
     // Modulo10Pesos1973(023412123456780000003) = 3 (the first digit weighs 0)
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("453"); c.CodigoAgencia = "0234"; t.NossoNumero = "3"; c.TipoContrato = "12"; c.NumeroContrato = "1234567"; c.DigitoContrato = "8"; },
     "7", "0234121234567800000037000"},
    {"422",
     // Modulo11Variante(12345678, 9): sum 156, r = 2
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("422"); t.NossoNumero = "12345678"; t.Carteira = "2"; },
     "9", "7012340001234581234567892"},
    {"399 registrada",
     // Modulo11(1234567890, 7): sum 195, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("399"); t.NossoNumero = "1234567890"; },
     "3", "1234567890312341234506001"},
    {"399 registrada, correspondente 637 e dígito de 1",
     // Modulo11(1234567890, 7): sum 195, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("399"); t.NossoNumero = "1234567890"; c.BancoCorrespondente = "637"; },
     "3", "1234567890312340123456001"},
    {"399 registrada, correspondente 637 e dígito de 2",
     // Modulo11(1234567890, 7): sum 195, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("399"); t.NossoNumero = "1234567890"; c.BancoCorrespondente = "637"; c.DigitoConta = "61"; },
     "3", "1234567890312341234561001"},
    {"399 sem registro",
     // Modulo11(1234567890123, 9): sum 286, r = 0
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("399"); t.NossoNumero = "1234567890123"; t.DataJuliana = "2254"; t.CobrancaRegistrada = 0; },
     "0", "7654321000123456789022542"},
    {"479",
     // Modulo11(78901234, 9): sum 220, r = 0
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("479"); t.NossoNumero = "12345678901234"; },
     "0", "0076543211234567890123408"},
    {"409",
     // Modulo11(1234567890, 9): sum 231, r = 0
     // Modulo11(112345678900, 9): sum 257, r = 4
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("409"); t.NossoNumero = "1234567890"; },
     "0", "0424072512345123456789007"},
    {"347",
     // Modulo11(12123456, 9): sum 102, r = 3
     // Modulo10(000000012345612347654321): digit sum 61 -> 9
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("347"); t.NossoNumero = "123456"; t.Carteira = "12"; },
     "8", "1234765432190000000123456"},
    {"653",
     // Modulo10(12345678): digit sum 38 -> 2
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("653"); t.NossoNumero = "12345678"; t.Cedente.CodigoEmpresaBanco = "87654321"; },
     "2", "3000012345678876543210000"},
    {"745",
     // Modulo11(12345678901, 9): sum 254, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("745"); t.NossoNumero = "12345678901"; t.Carteira = "112"; t.Cedente.CodigoConvenio = " 123456789 "; },
     "0", "3112123456789123456789010"},
    {"748 registrada",
     // Modulo11(1234071234524123456, 9): sum 278, r = 3
     // Modulo11(132412345681234071234510, 9): sum 436, r = 7
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("748"); t.Cedente.CodigoCedente = "12345"; t.NossoNumero = "24123456"; t.Carteira = "3"; },
     "8", "1324123456812340712345104"},
    {"748 cedente zerado: a conta",
     // Modulo11(1234071234524123456, 9): sum 278, r = 3
     // Modulo11(332412345681234071234510, 9): sum 454, r = 3
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("748"); t.Cedente.CodigoCedente = "00000"; t.NossoNumero = "24123456"; t.Carteira = "3"; t.CobrancaRegistrada = 0; },
     "8", "3324123456812340712345108"},
    {"756 parcela 1",
     // Sicoob(123400000123451234567): weights 3,1,9,7 from the left, sum 261, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("756"); t.Cedente.CodigoCedente = "0001234"; t.Cedente.DigitoCodigoCedente = "5"; t.NossoNumero = "1234567"; t.Carteira = "1"; t.Parcela = "1"; },
     "3", "1123401001234512345673001"},
    {"756 parcela 001",
     // Sicoob(123400000123451234567): weights 3,1,9,7 from the left, sum 261, r = 8
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("756"); t.Cedente.CodigoCedente = "0001234"; t.Cedente.DigitoCodigoCedente = "5"; t.NossoNumero = "1234567"; t.Carteira = "1"; t.Parcela = "001"; },
     "3", "1123401001234512345673001"},
    {"104 cedente de 6 e dígito",
     // Modulo11(14000000000000123, 9): sum 54, r = 10
     // Modulo11(123456700010004000000123, 9): sum 175, r = 10
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("104"); t.Cedente.CodigoCedente = "123456"; t.Cedente.DigitoCodigoCedente = "7"; t.NossoNumero = "14000000000000123"; },
     "1", "1234567000100040000001231"},
    {"104 cedente de 7 posições",
     // Modulo11(24000000000000456, 9): sum 83, r = 6
     // Modulo11(123456700020004000000456, 9): sum 209, r = 0
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("104"); t.Cedente.CodigoCedente = "1234567"; t.Cedente.Cedente7posicoes = true; t.NossoNumero = "24000000000000456"; },
     "5", "1234567000200040000004560"},
    {"021",
     // Modulo11(12345678, 9): sum 156, r = 2
     // Modulo11(123456789, 10): sum 210, r = 1
     // ASBACE digits of 12345678000123456784021 = 03
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("021"); t.NossoNumero = "12345678"; c.NumeroConta = "1234567"; c.DigitoConta = "8"; },
     "90", "1234567800012345678402103"},
    {"707",
     // Modulo10(12341211234567890): digit sum 67 -> 3
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("707"); t.NossoNumero = "1234567890"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "3", "1234121765432112345678903"},
    {"246",
     // Modulo10(12341211234567890): digit sum 67 -> 3
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("246"); t.NossoNumero = "1234567890"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "3", "1234121765432112345678903"},
    {"212",
     // Modulo10(12341211234567891): digit sum 69 -> 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("212"); t.NossoNumero = "1234567891"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "1", "1234121765432112345678911"},
    {"643",
     // Modulo10(12341211234567892): digit sum 71 -> 9
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("643"); t.NossoNumero = "1234567892"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "9", "1234121765432112345678929"},
    {"224",
     // Modulo10(12341211234567893): digit sum 73 -> 7
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("224"); t.NossoNumero = "1234567893"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "7", "1234121765432112345678937"},
    {"604",
     // Modulo10(12341211234567894): digit sum 75 -> 5
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("604"); t.NossoNumero = "1234567894"; t.Carteira = "121"; t.Cedente.CodigoConvenio = "7654321"; },
     "5", "1234121765432112345678945"},
    {"329",
     // Modulo11(0912345678901, 7): sum 275, r = 0
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("329"); t.NossoNumero = "12345678901"; t.Carteira = "9"; },
     "0", "1234091234567890100123450"},
    {"329 resto 1 dá P",
     // Modulo11(0900000000002, 7): sum 67, r = 1
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("329"); t.NossoNumero = "2"; t.Carteira = "9"; },
     "P", "1234090000000000200123450"},
    {"457",
     // Modulo11(0912345678902, 7): sum 277, r = 2
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("457"); t.NossoNumero = "12345678902"; t.Carteira = "9"; },
     "9", "1234091234567890200123450"},
    {"094",
     // Modulo11(091234567890, 7): sum 249, r = 7
     [](TblTitulo& t, TblContaBancaria& c) { c.Banco.setCodigo("094"); t.NossoNumero = "1234567890"; t.Carteira = "9"; t.Cedente.CodigoCedente = "123456789012"; },
     "4", "1234567890121234567890093"},};

// The digit and the free field are compared separately because a layout need not carry the digit.
// In the rows of bank 237 the free field holds no nosso-número digit, so a wrong one would show
// only in the first comparison.
TEST(Bancos, DigitoECampoLivrePorBanco)
{
    std::set<QString> cobertos;
    for (const CasoBanco& caso : kCasos) {
        TblTitulo t = tituloBase();
        caso.ajustar(t, t.Cedente.ContaBancaria);
        // Read after ajustar, since the row itself sets the bank. The set keeps one entry per
        // code, so the many rows of 237 count once.
        cobertos.insert(t.Cedente.ContaBancaria.Banco.Codigo());
        EXPECT_EQ(t.DigitoNossoNumero(), caso.digito) << caso.nome;
        const QString codigo = t.CodigoBarra().Codigo;
        // 19 is 3 for the bank, 1 for the currency, 1 for the general check digit, 4 for the
        // due-date factor and 10 for the amount.
        EXPECT_EQ(codigo.mid(19), caso.campoLivre) << caso.nome;
        EXPECT_EQ(codigo.left(3), t.Cedente.ContaBancaria.Banco.Codigo()) << caso.nome;
        // The two comparisons above leave out the middle of the code. This one covers the general
        // check digit, which is worked over the other 43 digits and so ties the factor and the
        // amount to the rest.
        EXPECT_TRUE(ValidaCodigoBarras(codigo)) << caso.nome;
    }
    // Removing a bank's only row, or typing another listed bank's code in it, makes the count fall
    // below 28. A new bank needs both a row and a new total here.
    EXPECT_EQ(cobertos.size(), 28u);
}

TEST(Bancos, Exemplo001DaLinhaDigitavel)
{
    TblTitulo t = tituloBase();
    t.Cedente.ContaBancaria.Banco.setCodigo("001");
    t.Cedente.CodigoConvenio = "1234567";
    t.NossoNumero = "12345678901234567";
    t.Carteira = "17";
    // Reads as bank 001, currency 9, check digit 6, factor 9788 (the days from 07/10/1997 to
    // 25/07/2024), 0000012345 cents, then the free field: six zeros, the 17-digit number and
    // carteira 17. The check digit comes from the other 43 digits, weighted 2 to 9 from the right:
    // sum 786, remainder 5, 11 - 5 = 6.
    EXPECT_EQ(t.CodigoBarra().Codigo, "00196978800000123450000001234567890123456717");
}

TEST(Bancos, Banco104PosicoesDoNossoNumero)
{
    TblTitulo t = tituloBase();
    t.Cedente.ContaBancaria.Banco.setCodigo("104");
    t.Cedente.CodigoCedente = "123456";
    t.NossoNumero = "14000000000000123";
    // The number 14000000000000123 is not copied whole into the free field. Its first two digits
    // are set apart, the 1 at offset 10 and the 4 at offset 14, each behind a group of three
    // digits, and its last nine digits follow at 15. Offsets 0 to 6 hold the beneficiary code with
    // its digit and offset 24 a closing check digit, which are compared in the kCasos rows.
    const QString livre = t.CodigoBarra().Codigo.mid(19);
    EXPECT_EQ(livre.mid(7, 3), "000");
    EXPECT_EQ(livre.mid(10, 1), "1");
    EXPECT_EQ(livre.mid(11, 3), "000");
    EXPECT_EQ(livre.mid(14, 1), "4");
    EXPECT_EQ(livre.mid(15, 9), "000000123");
}

TEST(Bancos, Banco399SemRegistro)
{
    TblTitulo t = tituloBase();
    t.Cedente.ContaBancaria.Banco.setCodigo("399");
    // Zero selects the unregistered layout, which carries DataJuliana and ends in 2. The
    // registered rows of kCasos, where this field is left alone, end in 001.
    t.CobrancaRegistrada = 0;
    t.NossoNumero = "1234567890123";
    t.DataJuliana = "2254";
    const QString livre = t.CodigoBarra().Codigo.mid(19);
    // The beneficiary 7654321 fills offsets 0 to 6, so the number starts at 7. Its first ten
    // digits, 1234567890, stand in 13 places behind three zeros; the final 123 does not enter the
    // free field.
    EXPECT_EQ(livre.mid(7, 13), "0001234567890");
    EXPECT_EQ(livre.mid(20, 4), "2254");
    EXPECT_EQ(livre.right(1), "2");
}

// Bank 399 through 637: the account digit as a fixed-width column gives it
// (padded with blanks) is read trimmed, so " 5" is the one-digit case; an
// empty digit, or one of more than two characters, is refused naming the
// field; any other correspondent writes F(digit, 2).
TEST(Bancos, Banco399Via637DigitoDaConta)
{
    const struct {
        QString correspondente;
        QString digito;
        // Account and digit together take seven places. Through 637 a one-digit 5 gives 012345 and
        // 5, while the two-digit 61 gives 12345 and 61. Without a correspondent the digit has two
        // places of its own, so 5 gives 12345 and 05, and an empty digit gives 12345 and 00.
        QString posicoes16a22; // empty: refused
    } casos[] = {
        {"637", "5", "0123455"},
        {"637", " 5", "0123455"},
        {"637", "5 ", "0123455"},
        {"637", "61", "1234561"},
        {"637", " 61 ", "1234561"},
        {"637", "", ""},
        {"637", "  ", ""},
        {"637", "123", ""},
        {"", "5", "1234505"},
        {"", " 5", "1234505"},
        {"", "", "1234500"},
    };
    for (const auto& c : casos) {
        TblTitulo t = tituloBase();
        t.Cedente.ContaBancaria.Banco.setCodigo("399");
        t.Cedente.ContaBancaria.BancoCorrespondente = c.correspondente;
        t.Cedente.ContaBancaria.DigitoConta = c.digito;
        t.NossoNumero = "1234567890";
        // The digit is quoted so that a failure shows its blanks, which are all that tells some
        // rows apart.
        const std::string nome = (c.correspondente + "/\"" + c.digito + "\"").toStdString();
        if (c.posicoes16a22.isEmpty()) {
            // Only the thrown message matters here, so the lambda drops the bar code. mensagemDe
            // returns "<no error>" when nothing is thrown, which makes a missing refusal fail the
            // next check too. The loop then moves on, because the checks below need a bar code
            // that a refused row does not have.
            const QString m = teste::mensagemDe([&] { t.CodigoBarra(); });
            EXPECT_TRUE(m.startsWith(u"Cedente.ContaBancaria.DigitoConta:")) << nome << " " << m.toStdString();
            continue;
        }
        const QString codigo = t.CodigoBarra().Codigo;
        // Position 16 of the free field is offset 15 within it, and 19 characters come before the
        // free field.
        EXPECT_EQ(codigo.mid(19 + 15, 7), c.posicoes16a22) << nome;
        EXPECT_TRUE(ValidaCodigoBarras(codigo)) << nome;
        // The printed agency text splits the account where the bar code does.
        QString ag, nn, cart, esp, uso;
        FormatarBoletoDe(t, ag, nn, cart, esp, uso);
        // mid(5) drops the four-digit agency and the character after it; what is left, without its
        // hyphen, must be the same seven digits. For digit 61 that is 1234561, so a form and its
        // bar code cannot show different accounts.
        EXPECT_EQ(ag.mid(5).remove(u'-'), c.posicoes16a22) << nome << " " << ag.toStdString();
    }
}

// Bank 756: a numeric instalment is right-aligned and zero-filled.
TEST(Bancos, Banco756Parcela)
{
    // Blanks around the number are dropped before it is filled, so " 7 " gives 007. An empty
    // instalment is not refused: it gives 000.
    const struct {
        QString parcela;
        QString posicoes23a25;
    } casos[] = {{"1", "001"}, {"001", "001"}, {"12", "012"}, {"", "000"}, {" 7 ", "007"}};
    for (const auto& c : casos) {
        TblTitulo t = tituloBase();
        t.Cedente.ContaBancaria.Banco.setCodigo("756");
        t.Cedente.CodigoCedente = "0001234";
        t.NossoNumero = "1234567";
        t.Carteira = "1";
        t.Parcela = c.parcela;
        // The instalment closes the free field and the free field closes the bar code, so
        // positions 23 to 25 are the last three characters of the whole text.
        EXPECT_EQ(t.CodigoBarra().Codigo.right(3), c.posicoes23a25) << c.parcela.toStdString();
    }
    // Any other text stays left-aligned, and as a non-digit in the free field
    // it makes the general check digit fail.
    TblTitulo t = tituloBase();
    t.Cedente.ContaBancaria.Banco.setCodigo("756");
    t.Cedente.CodigoCedente = "0001234";
    t.Parcela = "A";
    // One letter fits in the three places, so its length is no reason for this refusal. The
    // four-letter ABCD in CampoMaiorQueSeuLugarERecusado is the case refused by the name of the
    // field.
    EXPECT_THROW(t.CodigoBarra(), EblErro);
}

// Bank 237 through 422: the document date's year, never the day of the read.
TEST(Bancos, Banco237Via422UsaOAnoDoDocumento)
{
    // Builds the same title each time with only the clock changed. DataDocumento stays at
    // 01/07/2024 from tituloBase, so the clock must not matter until a case clears or replaces
    // that date.
    auto titulo = [](QDate hoje) {
        TblTitulo t = tituloBase();
        t.Cedente.ContaBancaria.Banco.setCodigo("237");
        t.Cedente.ContaBancaria.BancoCorrespondente = "422";
        t.Carteira = "9";
        t.NossoNumero = "12345678";
        // hoje is captured by value because the title keeps the clock after this lambda has
        // returned; a reference would dangle.
        t.setRelogio([hoje] { return hoje; });
        return t;
    };
    // FormatarBoletoDe fills five strings through its arguments, and only the second, the printed
    // nosso número, is kept for comparison.
    auto impresso = [](const TblTitulo& t) {
        QString ag, nn, cart, esp, uso;
        FormatarBoletoDe(t, ag, nn, cart, esp, uso);
        return nn;
    };
    // A reprint in another year gives the same bar code and printed number.
    TblTitulo em2024 = titulo(QDate(2024, 12, 31));
    TblTitulo em2026 = titulo(QDate(2026, 1, 5));
    EXPECT_EQ(em2024.CodigoBarra().Codigo, em2026.CodigoBarra().Codigo);
    // The digit reveals the year it was worked with: 2024 gives sum 269, remainder 5 and digit 6,
    // while 2026 gives sum 279, remainder 4 and digit 7. Reading the clock in either title's place
    // would therefore break this equality.
    EXPECT_EQ(em2024.DigitoNossoNumero(), em2026.DigitoNossoNumero());
    EXPECT_EQ(impresso(em2024), impresso(em2026));
    // Offset 25 is 19 for the start of the free field, 4 for the agency and 2 for the carteira;
    // the two-digit year comes next, ahead of the number.
    EXPECT_EQ(em2024.CodigoBarra().Codigo.mid(25, 2), "24");
    // 09 / 24 + 12345678 + Modulo11Variante(12345678) = 9, then the digit 6.
    EXPECT_EQ(impresso(em2024), "09/24123456789-6");
    // A stored number longer than its 8 places is refused by the bar code
    // (it would carry another number); leading zeros beyond them are not.
    TblTitulo longo = titulo(QDate(2024, 12, 31));
    longo.NossoNumero = "123456789";
    EXPECT_TRUE(teste::mensagemDe([&] { longo.CodigoBarra(); }).startsWith(u"NossoNumero:"));
    longo.NossoNumero = "0012345678";
    EXPECT_EQ(longo.CodigoBarra().Codigo, em2024.CodigoBarra().Codigo);
    EXPECT_EQ(impresso(longo), impresso(em2024));

    // Without a document date the injected clock gives the year, for all three.
    TblTitulo semData = titulo(QDate(2026, 1, 5));
    // A default QDate is null, which is how a title without a document date is expressed.
    semData.DataDocumento = QDate();
    EXPECT_EQ(semData.CodigoBarra().Codigo.mid(25, 2), "26");
    EXPECT_TRUE(impresso(semData).startsWith(u"09/26"));
    // The clock says 2024 and the document 2026, the reverse of what the first two titles test.
    // Both this title and semData must work over 0926123456789 and give 7; taking 2024 from this
    // clock would give 6 and the digits would differ.
    TblTitulo doc2026 = titulo(QDate(2024, 1, 1));
    doc2026.DataDocumento = QDate(2026, 6, 6);
    EXPECT_EQ(semData.DigitoNossoNumero(), doc2026.DigitoNossoNumero());
}

TEST(Bancos, NaoDigitoNoNossoNumeroFalha)
{
    for (const char* banco : {"237", "001", "341", "104", "756", "021"}) {
        TblTitulo t = tituloBase();
        t.Cedente.ContaBancaria.Banco.setCodigo(banco);
        // The blank lies inside the number, so trimming the ends cannot remove it. It has to be
        // refused, since skipping it would give the digit of 124, another number. The digit and
        // the bar code are asked for separately because a caller may need only one of them.
        t.NossoNumero = "12 4";
        EXPECT_THROW(t.DigitoNossoNumero(), EblErro) << banco;
        EXPECT_THROW(t.CodigoBarra(), EblErro) << banco;
    }
}

// A field longer than its place in the free field would lose its leading
// characters and the bar code would be another title's: refused, naming the
// field, unless what is lost is only leading zeros.
TEST(Bancos, CampoMaiorQueSeuLugarERecusado)
{
    // The values lose something other than zeros when cut. Agency 990167 cut to four places would
    // read 0167, which is agency 167, and instalment 1001 cut to three would read 001, the first
    // one. The 78-character values, a 1 and 77 zeros, are far beyond a 64-bit integer, so their
    // length has to be judged on the text. The 453 row adjusts nothing because the base agency
    // 1234 is itself refused there, while the kCasos rows pass with 0234.
    const struct {
        const char* nome;
        const char* banco;
        std::function<void(TblTitulo&, TblContaBancaria&)> ajustar;
        QString campo;
    } casos[] = {
        {"341 nosso número de 12", "341", [](TblTitulo& t, TblContaBancaria&) { t.NossoNumero = "999921897666"; }, "NossoNumero"},
        {"341 agência de 6", "341", [](TblTitulo&, TblContaBancaria& c) { c.CodigoAgencia = "990167"; }, "Cedente.ContaBancaria.CodigoAgencia"},
        {"código do banco de 4", "341", [](TblTitulo&, TblContaBancaria& c) { c.Banco.setCodigo("1341"); }, "Cedente.ContaBancaria.Banco.Codigo"},
        {"748 nosso número de 78", "748", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "12345"; t.NossoNumero = QString(77, u'0').prepend(u'1'); }, "NossoNumero"},
        {"748 nosso número de 9", "748", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "12345"; t.NossoNumero = "124123456"; }, "NossoNumero"},
        {"748 cedente de 6", "748", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "100000"; }, "Cedente.CodigoCedente"},
        {"021 conta de 78", "021", [](TblTitulo&, TblContaBancaria& c) { c.NumeroConta = QString(77, u'0').prepend(u'1'); }, "Cedente.ContaBancaria.NumeroConta"},
        {"021 conta e dígito de 12", "021", [](TblTitulo&, TblContaBancaria& c) { c.NumeroConta = "12345678901"; }, "Cedente.ContaBancaria.NumeroConta"},
        {"104 nosso número de 18", "104", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "123456"; t.NossoNumero = "123456789012345678"; }, "NossoNumero"},
        {"237 via 229 cedente de 8", "237", [](TblTitulo& t, TblContaBancaria& c) { c.BancoCorrespondente = "229"; t.Cedente.CodigoCedente = "17654321"; }, "Cedente.CodigoCedente"},
        {"399 sem registro, nosso número de 17", "399", [](TblTitulo& t, TblContaBancaria&) { t.CobrancaRegistrada = 0; t.NossoNumero = "12345678901234567"; }, "NossoNumero"},
        {"756 parcela de 4", "756", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "1234"; t.Parcela = "1001"; }, "Parcela"},
        {"756 parcela de texto", "756", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "1234"; t.Parcela = "ABCD"; }, "Parcela"},
        {"001 cedente de 9", "001", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoConvenio = "123456"; t.Cedente.CodigoCedente = "123456789"; }, "Cedente.CodigoCedente"},
        {"453 agência de 4", "453", [](TblTitulo&, TblContaBancaria&) {}, "Cedente.ContaBancaria.CodigoAgencia"},
    };
    for (const auto& caso : casos) {
        TblTitulo t = tituloBase();
        t.Cedente.ContaBancaria.Banco.setCodigo(caso.banco);
        // Set before ajustar so that a row about the number can replace it. The other rows keep
        // these seven digits, short enough that the refusal should name the row's own field.
        t.NossoNumero = "1234567";
        caso.ajustar(t, t.Cedente.ContaBancaria);
        const QString m = teste::mensagemDe([&] { t.CodigoBarra(); });
        // The colon is part of the comparison, so the message must begin with the full path of the
        // field and not merely with a longer name that starts the same way.
        EXPECT_TRUE(m.startsWith(caso.campo + u':')) << caso.nome << ": " << m.toStdString();
    }
}

// Leading zeros beyond a field's place are no loss: the same bar code as the
// field without them.
TEST(Bancos, ZerosAEsquerdaSaoAceitos)
{
    // Each row writes one value in two forms. The row with an all-zero beneficiary for 748 goes a
    // step further: seven zeros must act like an empty code, the case in which kCasos expects the
    // account in the free field.
    const struct {
        const char* nome;
        const char* banco;
        std::function<void(TblTitulo&, TblContaBancaria&)> comZeros;
        // Left empty when the loop has already set the plain form, as it does for the bank code
        // row.
        std::function<void(TblTitulo&, TblContaBancaria&)> semZeros;
    } casos[] = {
        {"341 nosso número", "341", [](TblTitulo& t, TblContaBancaria&) { t.NossoNumero = "0000021897666"; },
         [](TblTitulo& t, TblContaBancaria&) { t.NossoNumero = "21897666"; }},
        {"341 agência", "341", [](TblTitulo&, TblContaBancaria& c) { c.CodigoAgencia = "000167"; },
         [](TblTitulo&, TblContaBancaria& c) { c.CodigoAgencia = "167"; }},
        {"código do banco", "341", [](TblTitulo&, TblContaBancaria& c) { c.Banco.setCodigo("000341"); },
         [](TblTitulo&, TblContaBancaria&) {}},
        {"748 nosso número de 78", "748", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "12345"; t.NossoNumero = QString(70, u'0') + "24123456"; },
         [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "12345"; t.NossoNumero = "24123456"; }},
        {"748 cedente zerado", "748", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "0000000"; },
         [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = ""; }},
        {"021 conta de 78", "021", [](TblTitulo&, TblContaBancaria& c) { c.NumeroConta = QString(71, u'0') + "1234567"; },
         [](TblTitulo&, TblContaBancaria& c) { c.NumeroConta = "1234567"; }},
        {"104 nosso número", "104", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "123456"; t.NossoNumero = "0014000000000000123"; },
         [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "123456"; t.NossoNumero = "14000000000000123"; }},
        {"756 parcela", "756", [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "1234"; t.Parcela = "0001"; },
         [](TblTitulo& t, TblContaBancaria&) { t.Cedente.CodigoCedente = "1234"; t.Parcela = "1"; }},
    };
    for (const auto& caso : casos) {
        TblTitulo a = tituloBase();
        a.Cedente.ContaBancaria.Banco.setCodigo(caso.banco);
        // Copied after the bank is set and before either adjustment, so both titles start equal
        // and the row's two forms are the only difference between them.
        TblTitulo b = a;
        caso.comZeros(a, a.Cedente.ContaBancaria);
        caso.semZeros(b, b.Cedente.ContaBancaria);
        // The two codes are compared with each other, so a row needs no literal; kCasos holds the
        // literal values.
        EXPECT_EQ(a.CodigoBarra().Codigo, b.CodigoBarra().Codigo) << caso.nome;
        // Surplus zeros could also move the weights. For 341 the digit runs over agency, account,
        // carteira and number (1234 12345 109 12345678), so the five extra zeros of 0000021897666
        // would push the digits before them to the other weight of Modulo10 and could change the
        // result.
        EXPECT_EQ(a.DigitoNossoNumero(), b.DigitoNossoNumero()) << caso.nome;
    }
}

} // namespace
