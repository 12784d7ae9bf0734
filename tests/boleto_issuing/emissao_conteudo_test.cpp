// The content of a boleto from a title row, the approval key and the range
// warning, without a database: a row is a map of column texts as the data
// layer gives them.
#include "boleto_issuing/emissao_chave.h"
#include "boleto_issuing/emissao_conteudo.h"
#include "boleto_issuing/emissao_faixa.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using namespace kf::boleto_issuing;

// A row held in memory. A column that was not given reads as an empty text, so a test sets just
// the columns it needs. The map is public so that a test can change one column of a ready row.
class Linha : public LinhaEmissao {
public:
    Linha(std::initializer_list<std::pair<const char*, QString>> valores)
    {
        for (auto& [k, v] : valores)
            m[QString::fromLatin1(k)] = v;
    }
    QString texto(const char* coluna) const override { return m.value(QString::fromLatin1(coluna)); }
    QHash<QString, QString> m;
};

// Numbers have a decimal comma and no thousands point or fixed decimals, so the tests can tell a
// formatted value from a copied one: "1234,5" must come out as "1.234,50". Tests take a copy and
// change single columns.
Linha tituloBase()
{
    return Linha{{"CODIGO_BANCO", "237"},
                 {"VALOR", "1500,5"},
                 {"VALOR_DESCONTO", "15"},
                 {"DESCONTO_ABATIMENTO", "1234,5"},
                 {"MORA_DIARIA", "2"},
                 {"MULTA", "2"},
                 {"VALOR_MULTA", "30,01"},
                 {"DIAS_PROTESTO", "5"},
                 {"DATA_DESCONTO", "10/01/2027"},
                 {"DATA_PROTESTO", "15/01/2027"},
                 {"DATA_VENCIMENTO", "10/01/2027"},
                 {"NOTA_SAIDA", "4711"},
                 {"CODIGO_CLIENTE", "88"},
                 {"CODIGO_REPRESENTANTE", "7"},
                 {"CODIGO_CEDENTE", "12345"},
                 {"DIGITO_CEDENTE", "6"},
                 {"CODIGO_EMPRESA_BANCO", "998877"},
                 {"NOME_CEDENTE", "Conta Cedente"},
                 {"NOME_BENEFICIARIO", "Beneficiario 604"},
                 {"CARTEIRA", "09"},
                 {"NUMERO_TITULO", "NF/1"},
                 {"NOME_CLIENTE", "Cliente"},
                 {"CNPJ_CLIENTE", "12345678000199"}};
}

TEST(SubstituiVariaveisObservacao, EachPlaceholderInOrderAndCaseSensitive)
{
    struct Caso {
        const char* texto;
        int g;
        int opcao;
        const char* esperado;
        int flagAbatimento;
        int flagProtesto;
    };
    // With g at 0 the bare value goes in; with g at 1 the abatement and protest placeholders
    // become a whole sentence. Option 1 together with g at 1 removes the abatement text, yet its
    // flag is still raised. A different capital or a doubled blank is no match and stays in the
    // text as written.
    const Caso casos[] = {
        {"NF <numero nota> cli <codigo cliente> ag <codigo agente>", 0, 0, "NF 4711 cli 88 ag 7", 0, 0},
        {"<valor abatimento>", 0, 0, "1.234,50", 1, 0},
        {"<valor abatimento>", 1, 0, " Conceder Abatimento de R$1.234,50 sobre o Valor do Título", 1, 0},
        {"<valor abatimento>", 1, 1, "", 1, 0},
        {"<dias protesto>", 0, 0, "5", 0, 1},
        {"<dias protesto>", 1, 0, "Sujeito a Protesto após 5 dias do Vencimento", 0, 1},
        {"<valor_multa>/<valor multa>/<multa>/<percentual multa>", 0, 0, "30,01/30,01/2,00/2,00", 0, 0},
        {"<valor desconto> em <data desconto>, protesto <data protesto>", 0, 0, "15,00 em 10/01/2027, protesto 15/01/2027", 0, 0},
        {"<Numero Nota> <numero  nota>", 0, 0, "<Numero Nota> <numero  nota>", 0, 0},
    };
    for (const Caso& c : casos) {
        // The flags are handed back through this object, so a new one per case keeps a flag raised
        // earlier out of the next check.
        FlagsObservacao flags;
        EXPECT_EQ(SubstituiVariaveisObservacao(QString::fromUtf8(c.texto), tituloBase(), c.g, c.opcao, flags),
                  QString::fromUtf8(c.esperado))
            << c.texto;
        EXPECT_EQ(flags.valorAbatimento, c.flagAbatimento) << c.texto;
        EXPECT_EQ(flags.diasProtesto, c.flagProtesto) << c.texto;
    }
}

TEST(SubstituiVariaveisObservacao, AFailingStepLeavesItsPlaceholderAndTheNextGoesOn)
{
    Linha l = tituloBase();
    // Neither text can be converted, so both placeholders remain, while the valid protest date
    // after them is still put in.
    l.m["DATA_DESCONTO"] = "não é data";
    l.m["DIAS_PROTESTO"] = "x";
    FlagsObservacao flags;
    EXPECT_EQ(SubstituiVariaveisObservacao("<data desconto>|<dias protesto>|<data protesto>", l, 0, 0, flags),
              "<data desconto>|<dias protesto>|15/01/2027");
    // The flag reports that the placeholder was found, not that its value could be put in.
    EXPECT_EQ(flags.diasProtesto, 1);
}

TEST(OitoLinhasInstrucao, CutAtEachPointAndAt70)
{
    // With its point this sentence has 81 characters. The line keeps the first 70, and the other
    // 11 are dropped, not carried over to the next line.
    const QString longa = QString(80, QLatin1Char('a')) + ".";
    // Line breaks are removed and each piece is trimmed outside, so "Segunda ." keeps its inner
    // blank. The tail after the last point is lost. The second argument is not used, because the
    // observation has text.
    auto l = OitoLinhasInstrucao(" Primeira.\r\nSegunda . " + longa + " resto sem ponto", {"x"});
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[0], "Primeira.");
    EXPECT_EQ(l[1], "Segunda .");
    EXPECT_EQ(l[2], QString(70, QLatin1Char('a')));
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(l[i], "");

    // A text without a point gives eight empty lines. It still counts as an observation, so the
    // given lines do not take its place.
    auto semPonto = OitoLinhasInstrucao("texto sem ponto", {"a"});
    EXPECT_EQ(semPonto, QStringList(8, QString()));

    // A blank observation lets the given lines through. They are not trimmed, as the two blanks
    // show, but they are cut at 70, so 75 letters become 70.
    auto semObservacao = OitoLinhasInstrucao("  ", {"  ", QString(75, QLatin1Char('b'))});
    EXPECT_EQ(semObservacao[0], "  ");
    EXPECT_EQ(semObservacao[1], QString(70, QLatin1Char('b')));
    EXPECT_EQ(semObservacao[2], "");
}

TEST(ConteudoBoleto, BankCodesWalletsAndGuarantorDocument)
{
    // Codes 107 and 741 are handled under 237; a code without such a rule passes unchanged.
    EXPECT_EQ(CodigoBancoMotor("107"), "237");
    EXPECT_EQ(CodigoBancoMotor("741"), "237");
    EXPECT_EQ(CodigoBancoMotor("341"), "341");

    struct Caso {
        const char* banco;
        const char* carteiraImpressao;
        const char* registrada;
        const char* metodo;
        const char* esperada;
    };
    // Bank 741 gives 19 whatever the print wallet says, and bank 399 chooses CSB or CNR by the
    // registered flag even when a print wallet is set. Bank 237 takes the print wallet. Bank 422
    // gives 02 under METODO_H and otherwise falls back to the row's own wallet.
    const Caso casos[] = {
        {"741", "11", "1", "", "19"},  {"399", "11", "1", "", "CSB"},   {"399", "11", "0", "", "CNR"},
        {"237", "11", "1", "", "11"},  {"453", "", "1", "", "CS-46"},   {"422", "", "1", "METODO_H", "02"},
        {"422", "", "1", "", "09"},    {"399", "", "0", "", "CNR"},     {"741", "", "1", "", "19"},
    };
    for (const Caso& c : casos) {
        // Every row has wallet 09, so a result of 09 shows that the fallback was taken.
        Linha l{{"CODIGO_BANCO", c.banco}, {"CARTEIRA_IMPRESSAO", c.carteiraImpressao},
                {"COBRANCA_REGISTRADA", c.registrada}, {"CARTEIRA", "09"}};
        EXPECT_EQ(CarteiraBoleto(l, c.metodo), c.esperada) << c.banco << " " << c.carteiraImpressao;
    }

    // Punctuation is removed and short numbers are filled with zeros on the left up to 14 digits.
    // A text with no digit gives zeros.
    EXPECT_EQ(FormataDocumentoAvalista("12.345.678/0001-99"), "12345678000199");
    EXPECT_EQ(FormataDocumentoAvalista("123"), "00000000000123");
    EXPECT_EQ(FormataDocumentoAvalista("sem"), "000000000000000");
}

ContextoEmissao contexto()
{
    ContextoEmissao c;
    c.cedente = "Empresa Cedente";
    c.cgcCedente = "11222333000181";
    c.numeroBoletoTitulo = "12345";
    // A fixed moment, before the due date of the base title, keeps the results independent of the
    // day the tests run.
    c.agora = QDateTime(QDate(2026, 12, 19), QTime(10, 0));
    c.descontoAbatimentoBoleto = 1;
    return c;
}

TEST(PreencheBoleto, BeneficiaryCodesByBank)
{
    struct Caso {
        const char* banco;
        const char* codigo;
        const char* codigoEsperado;
        const char* convenioEsperado;
        const char* nomeEsperado;
    };
    // Codes are filled with zeros to nine places, except that bank 33 uses seven when the code
    // fits: 12345 gives 0012345, but 12345678 gives 012345678. Bank 707 takes both code and
    // agreement from the DAYCOVAL columns, bank 224 just the agreement. Bank 604 prints the
    // beneficiary's name instead of the account holder's.
    const Caso casos[] = {
        {"707", "12345", "000000321", "OP1", "Conta Cedente"},
        {"224", "12345", "000012345", "OP1", "Conta Cedente"},
        {"33", "12345", "0012345", "998877", "Conta Cedente"},
        {"33", "12345678", "012345678", "998877", "Conta Cedente"},
        {"1", "12345", "000012345", "998877", "Conta Cedente"},
        {"604", "12345", "000012345", "998877", "Beneficiario 604"},
    };
    for (const Caso& c : casos) {
        Linha l = tituloBase();
        l.m["CODIGO_BANCO"] = c.banco;
        l.m["CODIGO_CEDENTE"] = c.codigo;
        // Set for every bank in the list, so the cases also prove that the others ignore these two
        // columns.
        l.m["CODIGO_CEDENTE_DAYCOVAL"] = "321";
        l.m["OPERACAO_DAYCOVAL"] = "OP1";
        auto r = PreencheBoleto(l, contexto());
        EXPECT_EQ(r.titulo.Cedente.CodigoCedente, c.codigoEsperado) << c.banco;
        EXPECT_EQ(r.titulo.Cedente.CodigoConvenio, c.convenioEsperado) << c.banco;
        EXPECT_EQ(r.titulo.Cedente.Nome, c.nomeEsperado) << c.banco;
    }
}

TEST(PreencheBoleto, ValueOptionTwoSetsNoDiscountAbatementNorInterest)
{
    ContextoEmissao c = contexto();
    // Option 2 means the amount already includes interest and deductions. These fields must be
    // zero although the row has values for them, and the last instruction says so. The document
    // amount itself does not change.
    c.opcaoValor = 2;
    auto r = PreencheBoleto(tituloBase(), c);
    EXPECT_EQ(r.titulo.ValorDesconto.raw(), 0);
    EXPECT_EQ(r.titulo.ValorAbatimento.raw(), 0);
    EXPECT_EQ(r.titulo.ValorMoraJuros.raw(), 0);
    EXPECT_EQ(r.titulo.DescontoAbatimento.raw(), 0);
    EXPECT_EQ(r.titulo.ValorDocumento, kf::boleto::TblMoeda::fromCentavos(150050));
    ASSERT_GE(r.titulo.Instrucoes.size(), 2);
    EXPECT_EQ(r.titulo.Instrucoes.last(), "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");

    // Back to option 0 on the same row, so the values that were zero above must now appear. Under
    // METODO_C the rate of 2 is read as a percentage of the amount.
    c.opcaoValor = 0;
    c.calculoMora = "METODO_C";
    auto juros = PreencheBoleto(tituloBase(), c);
    // 1.500,50 × 2 / 100
    EXPECT_EQ(juros.titulo.ValorMoraJuros, kf::boleto::TblMoeda::fromCentavos(3001));
    EXPECT_EQ(juros.titulo.ValorDesconto, kf::boleto::TblMoeda::fromCentavos(1500));
    EXPECT_EQ(juros.titulo.DescontoAbatimento, kf::boleto::TblMoeda::fromCentavos(123450));
}

TEST(PreencheBoleto, MetodoBProtestLineAtThreeHundredAndAFreshBoletoPerTitle)
{
    ContextoEmissao c = contexto();
    c.metodoFaturamento = "METODO_B";
    // The limit belongs to the lower band: exactly 300 gets 20 days, and one centavo more gets 5.
    for (auto [valor, linha] : {std::pair{"300", "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"},
                                std::pair{"300,01", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"}}) {
        Linha l = tituloBase();
        l.m["EMPRESA_LOCAL"] = "1";
        l.m["VALOR"] = valor;
        l.m["CODIGO_CLIENTE_REPRESENTANTE"] = "88/7";
        auto r = PreencheBoleto(l, c);
        ASSERT_GE(r.titulo.Instrucoes.size(), 2);
        EXPECT_EQ(r.titulo.Instrucoes[1], linha) << valor;
        // The closing line joins the client and representative text with the invoice number.
        EXPECT_EQ(r.titulo.Instrucoes.last(), "(88/7) (NF: 4711)");
        EXPECT_EQ(r.linhasInstrucao.size(), 8);
    }

    // A title with a guarantor, then one without: the second has none.
    Linha com = tituloBase();
    // The base row lacks these columns. The title with a guarantor is filled first, so that a name
    // carried over into the next boleto would show.
    com.m["IMPRIME_SACADOR_AVALISTA"] = "1";
    com.m["SACADOR_AVALISTA"] = "Avalista";
    com.m["SACADOR_AVALISTA_CNPJ"] = "1";
    EXPECT_EQ(PreencheBoleto(com, contexto()).titulo.SacadoAvalista.Nome, "Avalista");
    EXPECT_EQ(PreencheBoleto(tituloBase(), contexto()).titulo.SacadoAvalista.Nome, "");
}

TEST(PreencheBoleto, AbatementPlaceholderZeroesDescontoAbatimento)
{
    ContextoEmissao c = contexto();
    // The abatement now stands in the text, so the amount field must be zero. The same row without
    // the placeholder gives 1.234,50.
    c.observacaoBoleto = "Abatimento <valor abatimento>. Protesto <dias protesto>.";
    auto r = PreencheBoleto(tituloBase(), c);
    EXPECT_EQ(r.flags.valorAbatimento, 1);
    EXPECT_EQ(r.titulo.DescontoAbatimento.raw(), 0);
    // The text as configured is kept apart from the one with values put in, which is in
    // observacaoSubstituida.
    EXPECT_EQ(r.observacaoBoleto, *c.observacaoBoleto);
    // The lines are cut at every ".", the thousands point of an amount too.
    EXPECT_EQ(r.linhasInstrucao[0], "Abatimento 1.");
    EXPECT_EQ(r.linhasInstrucao[1], "234,50.");
    EXPECT_EQ(r.linhasInstrucao[2], "Protesto 5.");
    // The instructions get the whole substituted text uncut, after a line of two blanks. The cut
    // version is in linhasInstrucao.
    EXPECT_EQ(r.titulo.Instrucoes, (QStringList{"  ", r.observacaoSubstituida}));
}

// The key's pieces from the rows; the row gives texts the way the data layer
// writes numbers ("10,5"), so a key recorded elsewhere compares equal.
TEST(ChaveHomologacao, FiftyEightPiecesAndTheirDivergences)
{
    Linha boleto{{"NUMERO_DOCUMENTO_BOLETO", "N"}, {"DIAS_PROTESTO", "5"}, {"MULTA", "10,5"},
                 {"FLAG_MENSAGEM", "1"}};
    Linha financeiro{{"IMPRIME_COMPROVANTE_ENTREGA", "1"}};
    Linha vendas{{"DESCONTO_ABATIMENTO_BOLETO", "0"}};
    // The last source is already a run of pieces joined by "|". It starts at piece 46, so "1234"
    // is there and "99" is four further on. The empty pieces between them count, which keeps later
    // positions fixed.
    FontesChave f{boleto, financeiro, vendas, "Obs", "P1", "1234|5|||99|"};
    const QString chave = MontaChaveHomologacaoBoleto(f);
    const QStringList pecas = DivideChave(chave);
    ASSERT_EQ(pecas.size(), 58);
    EXPECT_EQ(pecas[0], "N");
    EXPECT_EQ(pecas[28], "10,5");
    EXPECT_EQ(pecas[41], "1");
    EXPECT_EQ(pecas[42], "Obs");
    EXPECT_EQ(pecas[46], "1234");
    EXPECT_EQ(pecas[50], "99");
    EXPECT_EQ(pecas[57], "1");
    // A key compared with itself gives no divergence, so the single one found below comes from the
    // changed column.
    EXPECT_TRUE(ComparaCamposChaveHomologacao(pecas, pecas).empty());

    // The sources refer to the rows and do not copy them: changing the row here is enough for f to
    // give a new key. The rows must therefore outlive f.
    boleto.m["DIAS_PROTESTO"] = "7";
    auto d = ComparaCamposChaveHomologacao(pecas, DivideChave(MontaChaveHomologacaoBoleto(f)));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].campo, "Dias Protesto");
    EXPECT_EQ(d[0].valorAntigo, "5");
    EXPECT_EQ(d[0].valorNovo, "7");

    // An empty key has no pieces, not one empty piece. When the counts differ, the result is one
    // entry with both counts, and the fields are not compared one by one.
    auto vazio = ComparaCamposChaveHomologacao(DivideChave(""), pecas);
    ASSERT_EQ(vazio.size(), 1u);
    EXPECT_EQ(vazio[0].campo, kCampoQuantidadeChave);
    EXPECT_EQ(vazio[0].valorAntigo, "0");
    EXPECT_EQ(vazio[0].valorNovo, "58");

    // Line breaks are not pieces; a "|" in the observation is.
    FontesChave comQuebra{boleto, financeiro, vendas, "O\r\nbs", "P1", "1234|5|||99|"};
    EXPECT_EQ(DivideChave(MontaChaveHomologacaoBoleto(comQuebra)).size(), 58);
    // The separator is not escaped, so "O|bs" takes two places and moves the pieces after it by
    // one. The count becomes 59.
    FontesChave comBarra{boleto, financeiro, vendas, "O|bs", "P1", "1234|5|||99|"};
    EXPECT_EQ(DivideChave(MontaChaveHomologacaoBoleto(comBarra)).size(), 59);
}

TEST(FaixaNossoNumero, WarnsAtTheEndAndBeforeIt)
{
    struct Caso {
        qint64 ultimo;
        int flag;
        const char* tipo;
        const char* inicio; // expected start of the text, empty: nothing shown
    };
    // The number tested is the one after the last used: 99 gives 100, which already reaches the
    // limit. Ten ahead means that 90 warns and 89 does not. The flag switches off the early
    // warning alone; the message at the end comes with flag 0 too. Type "C" names the account in
    // the text, type "B" does not.
    const Caso casos[] = {
        {99, 1, "B", "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 100\r Limite -> 100"},
        {100, 0, "B", "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 101"},
        {98, 1, "B", "A faixa de nosso-número atual está acabando!!\r"},
        {90, 1, "B", "A faixa de nosso-número atual está acabando!!\r"},
        {89, 1, "B", ""},
        {95, 0, "B", ""},
        {99, 0, "C", "A faixa de nosso-número da conta corrente 123-4(Conta) acabou!\r"},
    };
    for (const Caso& c : casos) {
        FaixaNossoNumero f;
        f.tipoNumeracao = c.tipo;
        f.numeroBoleto = c.ultimo;
        f.nomeBanco = "Banco X";
        f.nomeConta = "123-4(Conta)";
        f.fim = 100;
        f.fimTexto = "100";
        f.flagMensagem = c.flag;
        f.quantidadeRestaMsg = 10;
        auto texto = MensagemFaixaNossoNumero(f);
        if (QString::fromUtf8(c.inicio).isEmpty()) {
            EXPECT_FALSE(texto.has_value()) << c.ultimo;
            continue;
        }
        // ASSERT, because the text is read in the next two lines. They check its start and its end
        // and leave the middle open.
        ASSERT_TRUE(texto.has_value()) << c.ultimo;
        EXPECT_TRUE(texto->startsWith(QString::fromUtf8(c.inicio))) << texto->toStdString();
        EXPECT_TRUE(texto->endsWith("\r\rEntre em contato com o Banco Banco X, para obter uma nova faixa."));
    }
    // Without an end of range there is nothing to compare with, so even a high number gives no
    // message.
    FaixaNossoNumero semFim;
    semFim.numeroBoleto = 1000;
    EXPECT_FALSE(MensagemFaixaNossoNumero(semFim).has_value());
}

} // namespace
