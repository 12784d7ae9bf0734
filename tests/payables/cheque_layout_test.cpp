// Cheque layout: faces three a row, the amount-in-words lines of both
// settings, the refusal of words that do not fit, the backs, the copy file of
// a cheque paying 20 titles against its golden file, the month names and the
// next cheque number of an account.
#include "payables/cheques/cheque_layout.h"

#include "core/app/errors.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kf::payables::cheques;
using kf::report::TextoPagina;
using kf::report::TextPrinter;

namespace {

GeometriaBanco tresPorFileira()
{
    GeometriaBanco b;
    b.largura = 60;
    b.quantidadeCheques = 3;
    b.quantidadeLinhas = 22;
    b.oitavos = true;
    b.linhaValor = 2;
    b.colunaValor = 40;
    b.linhaExtenso1 = 5;
    b.colunaExtenso1 = 3;
    b.linhaExtenso2 = 7;
    b.colunaExtenso2 = 1;
    b.linhaNominal = 9;
    b.colunaNominal = 4;
    b.linhaData = 11;
    b.colunaData = 20;
    b.linhaAno = 11;
    b.colunaAno = 50;
    return b;
}

// Finds a text by its exact starting position, or gives nullptr. The pointer leads into the page's
// own list, so the page must outlive it.
const TextoPagina* textoEm(const kf::report::PaginaTexto& pagina, int linha, int coluna)
{
    for (const TextoPagina& t : pagina.textos)
        if (t.linha == linha && t.coluna == coluna)
            return &t;
    return nullptr;
}

// Four cheques at three a row make two pages, and the fourth starts again at column 40 with no
// offset.
TEST(ChequeFaces, ThreeARowWidthSixtyAndTheFourthOnANewPage)
{
    const GeometriaBanco banco = tresPorFileira();
    std::vector<FaceCheque> cheques;
    // Amounts are in centavos: the second cheque's 20000 prints as "(200,00)".
    for (int i = 0; i < 4; ++i)
        cheques.push_back({(i + 1) * 10000, QString(40, QLatin1Char('N')), QDate(2024, 3, 5), QStringLiteral("Curitiba"), false});
    TextPrinter impressora;
    // Sets the size on the printer before the job is opened: 3 x 60 = 180 columns by 22 lines, at
    // eight lines per inch because of oitavos.
    dimensionaTrabalho(impressora, banco);
    impressora.Abrir();
    imprimeFaces(impressora, banco, cheques);
    impressora.Fechar();
    const auto& trabalho = impressora.trabalho();
    EXPECT_EQ(trabalho.colunas, 180);
    EXPECT_EQ(trabalho.linhas, 22);
    EXPECT_EQ(trabalho.lpp, kf::report::Lpp::Oito);
    ASSERT_EQ(trabalho.paginas.size(), 2u);
    const auto& p1 = trabalho.paginas[0];
    ASSERT_NE(textoEm(p1, 2, 100), nullptr);
    EXPECT_EQ(textoEm(p1, 2, 100)->texto, QStringLiteral("(200,00)"));
    // The third cheque: 40 + 2 x 60.
    ASSERT_NE(textoEm(p1, 2, 160), nullptr);
    // The name is filled with stars up to 55 characters: 40 letters and 15 stars.
    EXPECT_EQ(textoEm(p1, 9, 4)->texto, QString(40, QLatin1Char('N')) + QString(15, QLatin1Char('*')));
    // City, two-digit day and month are one text, while the year is a text of its own at its own
    // column.
    EXPECT_EQ(textoEm(p1, 11, 20)->texto, QStringLiteral("Curitiba, 05    Março"));
    EXPECT_EQ(textoEm(p1, 11, 50)->texto, QStringLiteral("2024"));
    // Six texts per cheque: value, two lines of words, name, date and year, times three.
    EXPECT_EQ(p1.textos.size(), 18u);
    const auto& p2 = trabalho.paginas[1];
    ASSERT_NE(textoEm(p2, 2, 40), nullptr);
    EXPECT_EQ(textoEm(p2, 2, 40)->texto, QStringLiteral("(400,00)"));
    EXPECT_EQ(p2.textos.size(), 6u);
}

TEST(ChequeFaces, SixLinesPerInchUnlessEighths)
{
    GeometriaBanco banco = tresPorFileira();
    banco.oitavos = false;
    TextPrinter impressora;
    dimensionaTrabalho(impressora, banco);
    EXPECT_EQ(impressora.TamanhoQteLPP, kf::report::Lpp::Seis);
}

TEST(ChequeWords, LinesOfBothSettings)
{
    const QString e30(30, QLatin1Char('E'));
    const QString e80 = QString(55, QLatin1Char('A')) + QString(25, QLatin1Char('B'));
    const QString e60 = QString(44, QLatin1Char('A')) + QString(16, QLatin1Char('B'));
    // Passed in both settings, but it may appear in the lines only when comValor is true.
    const QString v = QStringLiteral("1.234,56");
    struct Caso {
        const char* nome;
        QString extenso;
        bool comValor;
        QString linha1;
        QString linha2;
    } casos[] = {
        {"closed on line 1", e30, false,
         "(" + e30 + QString(23, '*') + ")", "(" + QString(54, '*') + ")"},
        {"closed on line 1 with figures", e30, true,
         "(" + v + ")(" + e30 + QString(12, '*') + ")", "(" + QString(57, '*') + ")"},
        {"over two lines", e80, false,
         "(" + e80.left(55), e80.mid(55) + QString(28, '*') + ")"},
        {"over two lines with figures", e60, true,
         "(" + v + ")(" + e60.left(44), e60.mid(44) + QString(37, '*') + ")"},
        {"no room for stars", QString(53, 'E'), false,
         "(" + QString(53, 'E') + ")", "(" + QString(55, '*') + ")"},
    };
    for (const Caso& c : casos) {
        const LinhasExtenso l = linhasExtenso(c.extenso, v, c.comValor);
        EXPECT_EQ(l.linha1, c.linha1) << c.nome;
        EXPECT_EQ(l.linha2, c.linha2) << c.nome;
    }
    EXPECT_EQ(linhasExtenso(e30, v, false).linha1.size(), 55);
}

TEST(ChequeWords, WordsPastOneHundredTenAreRefused)
{
    EXPECT_NO_THROW(verificaExtenso(123456));
    const qint64 grande = 777'777'777'777'77;
    // Makes sure the sample really is past the limit; otherwise the refusal below would prove
    // nothing.
    ASSERT_GT(extensoMaiusculo(grande).size(), 110);
    // Caught by hand because the message, with the formatted amount in it, is checked as well as
    // the type.
    try {
        verificaExtenso(grande);
        FAIL() << "a cheque whose words do not fit was accepted";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O valor por extenso do cheque de 777.777.777.777,77 não cabe no cheque!"));
    }
}

// The third field replaces the title number when it holds a real bank number: "NF", "77", "B-9"
// gives "NF-B-9". "." and "-" count as no bank number, so "123" and "5" are kept.
TEST(ChequeBacks, TitlesOnTheBackAndTheBankNumberRule)
{
    EXPECT_EQ(textoVerso({{"DUP", "123", "."}, {"NF", "77", "B-9"}, {"BOL", "5", "-"}}),
              QStringLiteral("DUP-123, NF-B-9, BOL-5"));
    GeometriaBanco banco = tresPorFileira();
    banco.quantidadeCheques = 2;
    // Twelve titles of 8 characters with ", " between them make 118 characters, enough to run over
    // three lines of the back.
    std::vector<TituloVerso> muitos;
    for (int i = 0; i < 12; ++i)
        muitos.push_back({"DUP", QStringLiteral("%1").arg(1000 + i), "."});
    const QString texto = textoVerso(muitos);
    TextPrinter impressora;
    impressora.Abrir();
    // The second cheque has no titles and takes no place: "NF-1" moves up beside the first one, at
    // column 46 + 60 = 106, and "NF-2" opens the second page.
    imprimeVersos(impressora, banco, {muitos, {}, {{"NF", "1", "."}}, {{"NF", "2", "."}}});
    impressora.Fechar();
    const auto& paginas = impressora.trabalho().paginas;
    ASSERT_EQ(paginas.size(), 2u);
    EXPECT_EQ(textoEm(paginas[0], 5, 5)->texto, QStringLiteral("Este cheque destina-se ao pagamento de: "));
    // The first line has room for 20 characters after the opening sentence. The next two hold up
    // to 60 each, here 60 and the remaining 38.
    EXPECT_EQ(textoEm(paginas[0], 5, 46)->texto, texto.left(20));
    EXPECT_EQ(textoEm(paginas[0], 6, 5)->texto, texto.mid(20, 60));
    EXPECT_EQ(textoEm(paginas[0], 7, 5)->texto, texto.mid(80, 60));
    EXPECT_EQ(textoEm(paginas[0], 5, 106)->texto, QStringLiteral("NF-1"));
    EXPECT_EQ(textoEm(paginas[1], 5, 46)->texto, QStringLiteral("NF-2"));
}

// Twenty titles of 100,01 to 100,20, which add up to 2.002,10. The texts are padded to 10 and 40
// characters, and the golden file depends on these exact values.
CopiaCheque chequeDeVinteTitulos()
{
    CopiaCheque c;
    c.nomeBanco = QStringLiteral("BANCO BRADESCO S.A.");
    c.agencia = QStringLiteral("1234");
    c.data = QDate(2024, 3, 5);
    c.documento = QStringLiteral("101");
    c.nominal = QStringLiteral("FORNECEDOR DE PEÇAS LTDA");
    for (int i = 1; i <= 20; ++i) {
        c.linhas.push_back({QStringLiteral("DUP"), QStringLiteral("%1").arg(5000 + i).leftJustified(10),
                            QStringLiteral("TITULO %1").arg(i).leftJustified(40), 10000 + i});
        c.centavos += 10000 + i;
    }
    return c;
}

// A page is 34 lines, so the second one starts at index 34. In "7/2" the 7 is the copy number
// passed in and the 2 is the page within that cheque's copy.
TEST(ChequeCopy, TwentyTitlesMakeTwoPagesOfTheGoldenFile)
{
    const QStringList linhas = linhasCopia({chequeDeVinteTitulos()}, 7);
    ASSERT_EQ(linhas.size(), 68);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("Copia: 7/1")));
    EXPECT_EQ(linhas[30], QStringLiteral("       CONTINUA NA PROXIMA COPIA"));
    EXPECT_TRUE(linhas[34].endsWith(QStringLiteral("Copia: 7/2")));
    EXPECT_TRUE(linhas[34].startsWith(QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR")));

    QFile golden(QStringLiteral(KF_TEST_DATA "/cheque_copia_20_titulos.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so line ends and character encoding count too; the file is opened
    // without text mode to keep them as stored.
    EXPECT_EQ(bytesCopia({chequeDeVinteTitulos()}, 7), golden.readAll());
}

// The cheque without titles comes first, yet the next one is still numbered 1. It also adds no
// lines: 68 is two pages of 34.
TEST(ChequeCopy, ShortCopiesTakeThirtyFourLinesAndEmptyChequesNoNumber)
{
    CopiaCheque um = chequeDeVinteTitulos();
    um.linhas.resize(3);
    CopiaCheque vazio = um;
    vazio.linhas.clear();
    const QStringList linhas = linhasCopia({vazio, um, um}, 1);
    ASSERT_EQ(linhas.size(), 68);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("Copia: 1/1")));
    EXPECT_TRUE(linhas[34].endsWith(QStringLiteral("Copia: 2/1")));
}

// As text "99" would be the largest of the first list and give 100; as numbers it is 100, giving
// 101. Documents that are not numbers are skipped, and a list with none left starts at 1.
TEST(ChequeNumbers, NextNumberIsTheNumericMaximumPlusOne)
{
    struct Caso {
        QStringList documentos;
        qint64 esperado;
    } casos[] = {
        {{"98", "99", "100"}, 101},
        {{"7", "ABC", "5"}, 8},
        {{}, 1},
        {{"X"}, 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(proximoNumeroCheque(c.documentos), c.esperado) << c.documentos.join(',').toStdString();
}

// Months run from 1 to 12; a number on either side gives an empty name, not an error.
TEST(ChequeMonths, NamesAndUpperCase)
{
    EXPECT_EQ(MesPorExtenso(3), QStringLiteral("Março"));
    EXPECT_EQ(MesPorExtenso(12), QStringLiteral("Dezembro"));
    EXPECT_EQ(MesPorExtensoMaiusculo(3), QStringLiteral("MARÇO"));
    EXPECT_TRUE(MesPorExtenso(0).isEmpty());
    EXPECT_TRUE(MesPorExtenso(13).isEmpty());
}

} // namespace
