// The receipt by conversion and the promissory notes on a real database: the
// proposed values and defaults, the checks before a new title is saved, OK's
// conversion and items, Cancel taking the new titles away, and the notes
// rendered to a PDF (pages, page size, words, the value that does not fit).
#include "cheque_conversao_fixture.h"
#include "pdf_tools.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "receivables/nota_promissoria_relatorio.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

TEST(NotaPromissoria, WordsAndFilledLines)
{
    EXPECT_EQ(TextoDataVencimento(15, QStringLiteral("Março"), 2025),
              "quinze dia(s) do mês de Março do ano de dois mil e vinte e cinco");
    EXPECT_EQ(TextoValor(100000), "mil reais");
    EXPECT_EQ(TextoValor(101), "um real e um centavo");

    const QFont fonte(QStringLiteral("Arial"), 10);
    const DuasLinhas curta = PreencheDuasLinhas(QStringLiteral("mil reais"), fonte, 508);
    EXPECT_TRUE(curta.cabe);
    EXPECT_TRUE(curta.primeira.startsWith("mil reais * *"));
    EXPECT_TRUE(curta.segunda.startsWith("* * *")) << "short words leave the second line to the stars";
    EXPECT_FALSE(curta.segunda.contains(QLatin1String("reais")));

    const QString longa = TextoValor(777'777'777'777'77);
    const DuasLinhas d = PreencheDuasLinhas(longa, fonte, 200);
    EXPECT_FALSE(d.cabe);
    const QStringList linhas = QuebraLinhas(longa, fonte, 200);
    ASSERT_GT(linhas.size(), 2);
    EXPECT_TRUE(d.primeira.startsWith(linhas[0]));
    EXPECT_TRUE(d.segunda.startsWith(linhas[1]));
}

class ConversaoTest : public test::ChequeConversaoTest {};

TEST_F(ConversaoTest, ProposalsTotalsAndTheRowsOfOk)
{
    std::vector<qint64> propostos;
    QString especie;
    const std::vector<qint64> valores = {70000, 20000, 10000};
    std::size_t n = 0;
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
        propostos.push_back(d.titulo.valor);
        especie = d.titulo.especie;
        d.titulo.valor = valores[n];
        d.titulo.vencimentoOriginal = QDate(2030, 3, 15).addMonths(int(n));
        d.AdrockDBDateTimeEdit2Exit();
        EXPECT_TRUE(d.B_GravaClick());
    });
    qint64 conversao = 0;
    TF_Recebimento_Titulo_Conversao::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao& j) {
        EXPECT_EQ(j.lbCliente, "1 - Cliente Um");
        EXPECT_EQ(j.Label_Total, "1,000.00");
        for (n = 0; n < valores.size(); ++n)
            j.b_adicionaClick();
        EXPECT_EQ(j.NovoTitulo().valor, 0) << "once the origin total is reached";
        EXPECT_FALSE(j.vencimentoHabilitado);
        EXPECT_EQ(j.lbTotalTitulo, "1,000.00");
        EXPECT_TRUE(j.B_OKClick());
        conversao = j.conversao;
    });
    baixa(6, {501, 502});
    EXPECT_EQ(propostos, (std::vector<qint64>{100000, 30000, 10000}));
    EXPECT_EQ(especie, "NPR");
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(codigo_cliente) FROM kepra_fin.conversao_titulo_receber"), "1 1");
    EXPECT_EQ(scalar("SELECT string_agg(coalesce(sequencial_titulo_origem::text, 'D'), ',' ORDER BY "
                     "sequencial_item_conversao) FROM kepra_fin.item_conversao_receber WHERE sequencial_conversao = " +
                     std::to_string(conversao)),
              "501,502,D,D,D")
        << "the origin items first";
    EXPECT_EQ(scalar("SELECT string_agg(valor || '/' || origem || '/' || codigo_empresa || '/' || "
                     "to_char(data_vencimento, 'DD/MM') || '/' || numero_titulo_banco, ',' ORDER BY valor) FROM "
                     "kepra_fin.titulo_receber WHERE sequencial_titulo_receber > 502"),
              "100.00/D/1/15/05/.,200.00/D/1/15/04/.,700.00/D/1/15/03/.");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber IN (501, 502) "
                     "AND data_baixa IS NOT NULL"),
              "2")
        << "the origin titles are settled";

    // Their notes: three pages of 210.1 × 137.6 mm with their words.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("notas.pdf"));
    EXPECT_EQ(ImprimeNotasConversao(conversao, pdf), 3);
    const test::PdfInfo info = test::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 3);
    EXPECT_NEAR(info.widthPt, 210.1 / 25.4 * 72, 1.0);
    EXPECT_NEAR(info.heightPt, 137.6 / 25.4 * 72, 1.0);
    const QString texto = test::pdfText(pdf, 1).simplified();
    EXPECT_TRUE(texto.contains("setecentos reais")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("quinze dia(s) do mês de Março do ano de dois mil e trinta")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Cliente Um"));
    EXPECT_TRUE(texto.contains("Curitiba/PR"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave = 0"), "3");
}

TEST_F(ConversaoTest, CancelTakesTheNewTitlesAwayAndTheChecksRefuse)
{
    exec("UPDATE kepra_fin.titulo_receber SET codigo_empenho = 20 WHERE sequencial_titulo_receber = 502");
    const struct {
        const char* nome;
        int plano;
        QString mensagem;
    } casos[] = {
        {"a commitment outside the revenue groups",  0,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"},
        {"the same on the unified chart", 1,
         "A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE kepra.config_kepra SET plano_contas_unificado = " + std::to_string(c.plano));
        TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
            d.titulo.empenho = 20;
            EXPECT_FALSE(d.B_GravaClick());
            EXPECT_EQ(ultimaMensagem(), c.mensagem);
            EXPECT_TRUE(d.aberta) << "the title is not saved, the dialog stays";
            d.titulo.empenho = 10;
            EXPECT_TRUE(d.B_GravaClick());
        });
        TF_Recebimento_Titulo_Conversao::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao& j) {
            j.b_adicionaClick();
            j.b_adicionaClick();
            EXPECT_EQ(j.destinos.size(), 2u);
            EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "4");
            j.B_CancelaClick();
        });
        baixa(6, {501});
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "2") << "Cancel: the new titles are gone";
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.conversao_titulo_receber"), "0");
    }
}

TEST_F(ConversaoTest, OriginDeleteDiscountDateAndTheNoteOfOneTitle)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("uma.pdf"));
    int paginas = 0;
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
        d.DBEdit7Enter();
        EXPECT_TRUE(d.dataDescontoHabilitada);
        d.titulo.dataDesconto = QDate(2030, 1, 1);
        d.DBDateEdit4Enter(); // no discount: the date goes
        EXPECT_FALSE(d.dataDescontoHabilitada);
        EXPECT_FALSE(d.titulo.dataDesconto.isValid());
        d.titulo.vencimentoOriginal = d.titulo.vencimento = QDate(2030, 6, 15);
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Conversao::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao& j) {
        messages_.answers = {mrYes};
        j.b_exclui_origemClick(502);
        EXPECT_EQ(j.origens.size(), 1u);
        EXPECT_EQ(j.Label_Total, "600.00");
        j.b_adicionaClick();
        j.b_adicionaClick();
        ASSERT_EQ(j.destinos.size(), 2u);
        EXPECT_EQ(j.destinos[1].valor, 0);
        paginas = j.B_ImprimeClick(0, pdf);
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(6, {501, 502});
    EXPECT_EQ(paginas, 1) << "one note: the title under the cursor";
    EXPECT_TRUE(test::pdfText(pdf, 1).contains(QLatin1String("seiscentos reais")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.item_conversao_receber"), "3");
    EXPECT_EQ(scalar("SELECT data_baixa IS NULL FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 502"),
              "t")
        << "the origin taken out is not converted";
}

TEST_F(ConversaoTest, AFailingOkIsUndoneAtOnceAndTheWindowKeepsItsTitles)
{
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao(
        [](TF_Recebimento_Titulo_Conversao_Detalhe& d) { EXPECT_TRUE(d.B_GravaClick()); });
    TF_Recebimento_Titulo_Conversao::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao& j) {
        EXPECT_FALSE(j.B_OKClick()) << "no new title: the totals differ";
        EXPECT_EQ(ultimaMensagem(), "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\r"
                                    "Processamento Cancelado.");
        j.b_adicionaClick();
        exec("ALTER TABLE kepra_fin.item_conversao_receber ADD CONSTRAINT recusa CHECK (sequencial_titulo_destino IS NULL)");
        EXPECT_FALSE(j.B_OKClick());
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.conversao_titulo_receber"), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.recebimento_fatura"), "0") << "the origin is not settled";
        EXPECT_EQ(j.destinos.size(), 1u);
        exec("ALTER TABLE kepra_fin.item_conversao_receber DROP CONSTRAINT recusa");
        EXPECT_TRUE(j.B_OKClick());
    });
    baixa(6, {501});
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.item_conversao_receber"), "2");
}

TEST_F(ConversaoTest, AValueWhoseWordsDoNotFitIsRefused)
{
    exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, codigo_cliente,"
         " sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, data_emissao, data_vencimento, valor,"
         " numero_titulo) VALUES (900, 10, 1, 2, 1, 1, current_date, current_date, 7777777777777.77, 'N900');"
         "INSERT INTO kepra_fin.conversao_titulo_receber (sequencial_conversao, data) VALUES (1, current_date);"
         "INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_destino) VALUES (1, 900)");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("nota.pdf"));
    EXPECT_THROW(ImprimeNotasConversao(1, pdf), Abort);
    EXPECT_EQ(ultimaMensagem(), "O valor por extenso do título N900 não cabe na nota promissória!");
    EXPECT_FALSE(QFile::exists(pdf));
}

// The shipped "Imprime" of the receipt window's second tab previews the
// notes of the conversion listed there.
TEST_F(ConversaoTest, ImprimeOfTheListedConversionPreviewsItsNotes)
{
    const std::vector<qint64> valores = {60000, 40000};
    std::size_t n = 0;
    TF_Recebimento_Titulo_Conversao_Detalhe::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
        d.titulo.valor = valores[n];
        d.titulo.vencimentoOriginal = QDate(2030, 3, 15);
        d.AdrockDBDateTimeEdit2Exit();
        EXPECT_TRUE(d.B_GravaClick());
    });
    TF_Recebimento_Titulo_Conversao::InstalaInteracao([&](TF_Recebimento_Titulo_Conversao& j) {
        for (n = 0; n < valores.size(); ++n)
            j.b_adicionaClick();
        EXPECT_TRUE(j.B_OKClick());
    });
    TF_Recebimento_Titulo* j = baixa(6, {501, 502});
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("previa.pdf"));
    int paginas = 0;
    report::ReportViewer anterior = report::reportViewer();
    report::reportViewer() = [&](report::Report& r, QWidget*) { paginas = report::renderToPdf(r, pdf); };
    j->PageControl1->setCurrentIndex(1);
    j->DateEdit3->SetDate(QDate::currentDate());
    j->DateEdit4->SetDate(QDate::currentDate());
    j->SpeedButton1Click(j->SpeedButton1);
    j->Q_Baixa->First();
    while (!j->Q_Baixa->Eof() && j->BaixaAtual().tipo() != LinhaBaixa::Tipo::Conversao)
        j->Q_Baixa->Next();
    ASSERT_EQ(j->BaixaAtual().tipo(), LinhaBaixa::Tipo::Conversao);
    j->B_ImprimeClick(j->B_Imprime);
    report::reportViewer() = anterior;
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(test::pdfText(pdf, 1).simplified().contains("seiscentos reais"));
}

} // namespace
