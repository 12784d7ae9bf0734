// The receipt by conversion and the promissory notes on a real database: the
// proposed values and defaults, the checks before a new title is saved, OK's
// conversion and items, Cancel taking the new titles away, and the notes
// rendered to a PDF (pages, page size, words, the value that does not fit).
#include "cheque_conversao_fixture.h"
#include "pdf_tools.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "receivables/nota_promissoria_relatorio.h"

#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// The amount is spelled with its singular forms (101 cents give "um real e um centavo") and must
// fit the two lines of the note. Lines are filled up with stars, so the blank space can't take
// more words.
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

    // The separators group the digits as reais and cents: 777,777,777,777.77. At a width of 200
    // its words need more than two lines.
    const QString longa = TextoValor(777'777'777'777'77);
    const DuasLinhas d = PreencheDuasLinhas(longa, fonte, 200);
    EXPECT_FALSE(d.cabe);
    const QStringList linhas = QuebraLinhas(longa, fonte, 200);
    // Guards the two index accesses below and confirms why cabe is false: there is a third line
    // that the note has no room for.
    ASSERT_GT(linhas.size(), 2);
    EXPECT_TRUE(d.primeira.startsWith(linhas[0]));
    EXPECT_TRUE(d.segunda.startsWith(linhas[1]));
}

// Drives the conversion window and its dialog. A dialog's steps are registered before the click
// that opens it, and the click returns when the dialog has closed, so a test can add titles one
// after another and read the window in between.
class ConversaoTest : public test::ChequeConversaoTest {
protected:
    using Janela = TF_Recebimento_Titulo_Conversao;
    using Dialogo = TF_Recebimento_Titulo_Conversao_Detalhe;

    static db::Field& campo(Dialogo& d, const char* nome) { return d.MainTable->FieldByName(QLatin1String(nome)); }
    // The edits take a decimal comma: 70000 cents become 700,00.
    static QString valor(qint64 centavos) { return TextoCentavos(centavos).replace(QLatin1Char('.'), QLatin1Char(',')); }
    // "&Adiciona" with the dialog played by `passos`.
    static void adiciona(Janela& j, std::function<void(Dialogo&)> passos)
    {
        aoAbrir<Dialogo>(std::move(passos));
        j.b_adiciona->click();
    }
    // A new title of `centavos` due on `vencimento`, saved with "Grava".
    static void adicionaTitulo(Janela& j, qint64 centavos, const QDate& vencimento)
    {
        adiciona(j, [centavos, vencimento](Dialogo& d) {
            digita(d, "VALOR", valor(centavos));
            digita(d, "DATA_VENCIMENTO_ORIGINAL", vencimento.toString(QStringLiteral("dd/MM/yyyy")));
            d.B_Grava->click();
        });
    }
    // "Baixar" of the titles with the conversion window played by `passos`.
    TF_Recebimento_Titulo* recebe(const std::vector<qint64>& titulos, std::function<void(Janela&)> passos)
    {
        // Passes 6, which brings up the conversion window where the cheque tests pass 5. The
        // receipt window comes back to the caller, who can go on using it once the conversion is
        // done.
        return baixa(6, titulos, [&] { aoAbrir<Janela>(std::move(passos)); });
    }
};

// The proposal for a new title is what the origin total still lacks. From 1000.00, titles of
// 700.00, 200.00 and 100.00 give the proposals 1000.00, 300.00, 100.00 and finally zero. OK then
// writes the conversion with its items, settles the origin titles, and the notes are printed from
// the conversion's number.
TEST_F(ConversaoTest, ProposalsTotalsAndTheRowsOfOk)
{
    std::vector<qint64> propostos;
    QString especie, cliente, origem, destino;
    bool vencimentoHabilitado = true, fechou = false;
    qint64 depois = -1, conversao = 0;
    const std::vector<qint64> valores = {70000, 20000, 10000};
    recebe({501, 502}, [&](Janela& j) {
        cliente = j.lbCliente->text();
        origem = j.Label_Total->text();
        for (std::size_t n = 0; n < valores.size(); ++n)
            adiciona(j, [&, n](Dialogo& d) {
                // Taken before the test types its own value over the proposal.
                propostos.push_back(campo(d, "VALOR").AsCents());
                especie = campo(d, "CODIGO_ESPECIE").AsString();
                digita(d, "VALOR", valor(valores[n]));
                // One month apart for each title: 15/03, 15/04 and 15/05 of 2030, so that the rows
                // can be told apart by date as well as by value.
                digita(d, "DATA_VENCIMENTO_ORIGINAL",
                       QDate(2030, 3, 15).addMonths(int(n)).toString(QStringLiteral("dd/MM/yyyy")));
                EXPECT_FALSE(d.DBDateEdit3->isEnabled()) << "Vencimento follows the original date";
                d.B_Grava->click();
            });
        // A fourth opening just to read the proposal after the total is reached; No on leaving
        // discards the title, and the count of new titles stays at three.
        adiciona(j, [&](Dialogo& d) {
            depois = campo(d, "VALOR").AsCents();
            vencimentoHabilitado = d.DBDateEdit3->isEnabled();
            messages_.answers = {mrNo};
            d.B_Sair->click();
        });
        destino = j.lbTotalTitulo->text();
        j.B_OK->click();
        fechou = !j.isVisible();
        // Kept for the queries and the printing below, which need the number after the window has
        // closed.
        conversao = j.conversao();
    });
    EXPECT_TRUE(fechou);
    EXPECT_EQ(cliente, "1 - Cliente Um");
    EXPECT_EQ(origem, "1.000,00");
    EXPECT_EQ(propostos, (std::vector<qint64>{100000, 30000, 10000}));
    EXPECT_EQ(depois, 0) << "once the origin total is reached";
    EXPECT_FALSE(vencimentoHabilitado) << "Vencimento stays disabled while the window exists";
    EXPECT_EQ(destino, "1.000,00");
    EXPECT_EQ(especie, "NPR");
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(codigo_cliente) FROM kepra_fin.conversao_titulo_receber"), "1 1");
    // An item without an origin title is shown as D, so the text gives both the kind and the order
    // of the items: two origins, then the three new titles.
    EXPECT_EQ(scalar("SELECT string_agg(coalesce(sequencial_titulo_origem::text, 'D'), ',' ORDER BY "
                     "sequencial_item_conversao) FROM kepra_fin.item_conversao_receber WHERE sequencial_conversao = " +
                     std::to_string(conversao)),
              "501,502,D,D,D")
        << "the origin items first";
    // The two origin titles are 501 and 502, so a higher number means a title made by this
    // conversion. Sorting by value puts the last one typed, 100.00, first.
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
    // Turns millimetres into points, 72 to the inch of 25.4 mm: 210.1 mm are about 595.6 points
    // and 137.6 mm about 390.0. One point of tolerance absorbs the rounding of the page size.
    EXPECT_NEAR(info.widthPt, 210.1 / 25.4 * 72, 1.0);
    EXPECT_NEAR(info.heightPt, 137.6 / 25.4 * 72, 1.0);
    // simplified() turns line breaks into single spaces, so a phrase that wraps on the note is
    // still found as one text. Page 1 belongs to the title of 700.00 due on 15 March.
    const QString texto = test::pdfText(pdf, 1).simplified();
    EXPECT_TRUE(texto.contains("setecentos reais")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("quinze dia(s) do mês de Março do ano de dois mil e trinta")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Cliente Um"));
    EXPECT_TRUE(texto.contains("Curitiba/PR"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave = 0"), "3");
}

// New titles are written when the dialog saves them, ahead of OK, so Cancel has real rows to
// remove. Each title is first refused with commitment 20 and then saved with 10; the setting
// plano_contas_unificado changes the wording of the label and the message, while the rule stays
// the same.
TEST_F(ConversaoTest, CancelTakesTheNewTitlesAwayAndTheChecksRefuse)
{
    exec("UPDATE kepra_fin.titulo_receber SET codigo_empenho = 20 WHERE sequencial_titulo_receber = 502");
    const struct {
        const char* nome;
        int plano;
        QString mensagem;
    } casos[] = {
        {"a commitment outside the revenue groups", 0,
         "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !"},
        {"the same on the unified chart", 1,
         "A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE kepra.config_kepra SET plano_contas_unificado = " + std::to_string(c.plano));
        QString legenda, mensagem;
        bool aberta = false;
        std::string durante;
        int titulos = 0;
        recebe({501}, [&](Janela& j) {
            for (int n = 0; n < 2; ++n)
                adiciona(j, [&](Dialogo& d) {
                    legenda = d.Label_Empenho->text();
                    digita(d, "CODIGO_EMPENHO", QStringLiteral("20"));
                    d.B_Grava->click();
                    mensagem = ultimaMensagem();
                    // Read between the two attempts: after the refusal the dialog must still be
                    // open, or the correction to 10 could not be typed.
                    aberta = d.isVisible();
                    digita(d, "CODIGO_EMPENHO", QStringLiteral("10"));
                    d.B_Grava->click();
                });
            titulos = j.DBGrid2->model()->rowCount();
            // Counted before Cancel on the window's own session: the two titles of the fixture
            // plus the two new ones give 4.
            durante = scalar("SELECT count(*) FROM kepra_fin.titulo_receber");
            j.B_Cancela->click();
        });
        EXPECT_EQ(legenda, c.plano ? "Conta Contábil" : "Empenho");
        EXPECT_EQ(mensagem, c.mensagem);
        EXPECT_TRUE(aberta) << "the title is not saved, the dialog stays";
        EXPECT_EQ(titulos, 2);
        EXPECT_EQ(durante, "4");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "2") << "Cancel: the new titles are gone";
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.conversao_titulo_receber"), "0");
    }
}

// Follows one conversion through its smaller rules: an origin title is taken out, the discount
// date depends on a discount, and a note can be printed for a single title before OK.
TEST_F(ConversaoTest, OriginDeleteDiscountDateAndTheNoteOfOneTitle)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("uma.pdf"));
    int paginas = 0;
    int origens = 0;
    QString origem;
    qint64 segundo = -1;
    bool dataHabilitadaAoEntrar = false, dataHabilitadaDepois = true, dataVazia = false;
    recebe({501, 502}, [&](Janela& j) {
        // Selects the second origin title, 502, whose 400.00 leave the total; what remains is
        // 600,00.
        j.DBGrid1->setCurrentIndex(j.DBGrid1->model()->index(1, 0));
        messages_.answers = {mrYes};
        j.b_exclui_origem->click();
        origens = j.DBGrid1->model()->rowCount();
        origem = j.Label_Total->text();
        adiciona(j, [&](Dialogo& d) {
            // Calls the enter handler directly, so the result doesn't depend on which control
            // really holds the focus.
            d.DBEdit7->OnEnter(d.DBEdit7);
            dataHabilitadaAoEntrar = d.DBDateEdit4->isEnabled();
            // Puts a date there on purpose while the discount is empty, so that entering the date
            // field has something to clear.
            campo(d, "DATA_DESCONTO").SetValue(QDate(2030, 1, 1));
            d.DBDateEdit4->OnEnter(d.DBDateEdit4); // no discount: the date goes
            dataHabilitadaDepois = d.DBDateEdit4->isEnabled();
            dataVazia = campo(d, "DATA_DESCONTO").IsNull();
            digita(d, "DATA_VENCIMENTO_ORIGINAL", QStringLiteral("15/06/2030"));
            d.B_Grava->click();
        });
        adiciona(j, [&](Dialogo& d) {
            // The first title already took the full 600.00, so this one is proposed and saved with
            // zero. It still counts as a new title and gets its own item in the conversion.
            segundo = campo(d, "VALOR").AsCents();
            d.B_Grava->click();
        });
        // The user puts the cursor on the title of 600.00.
        db::Query& destinos = *j.Q_Titulo_Destino;
        // Eof is tested before the value is read, so the search ends cleanly when no title
        // matches. The zero title is in the list too, which is why the cursor must be placed on
        // the right one.
        for (destinos.First(); !destinos.Eof() && destinos.FieldByName(QStringLiteral("VALOR")).AsCents() != 60000;)
            destinos.Next();
        paginas = j.B_ImprimeClick(pdf);
        j.B_OK->click();
    });
    EXPECT_EQ(origens, 1);
    EXPECT_EQ(origem, "600,00");
    EXPECT_TRUE(dataHabilitadaAoEntrar) << "entering the discount enables its date";
    EXPECT_FALSE(dataHabilitadaDepois);
    EXPECT_TRUE(dataVazia);
    EXPECT_EQ(segundo, 0);
    EXPECT_EQ(paginas, 1) << "one note: the title under the cursor";
    EXPECT_TRUE(test::pdfText(pdf, 1).contains(QLatin1String("seiscentos reais"))) << test::pdfText(pdf, 1).toStdString();
    // One origin title is left and two new ones were added, which makes three items.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.item_conversao_receber"), "3");
    EXPECT_EQ(scalar("SELECT data_baixa IS NULL FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 502"),
              "t")
        << "the origin taken out is not converted";
}

// OK fails twice for different reasons. At first there is no new title and the totals differ, then
// the database refuses an item. In both cases the window stays, and after the second the title
// already entered is still there for a last OK that passes.
TEST_F(ConversaoTest, AFailingOkIsUndoneAtOnceAndTheWindowKeepsItsTitles)
{
    QString mensagem;
    bool abertaSemTitulo = false, abertaNaFalha = false;
    std::string conversoes, recebimentos;
    int titulos = 0;
    recebe({501}, [&](Janela& j) {
        j.B_OK->click();
        abertaSemTitulo = j.isVisible();
        mensagem = ultimaMensagem();
        // Saves the proposal as it stands, 600.00, which makes the totals agree.
        adiciona(j, [](Dialogo& d) { d.B_Grava->click(); });
        // Refuses an item that names a new title, so OK breaks while it is writing. The counts
        // below must then be zero, which shows that the failed OK left neither a conversion nor a
        // settlement behind.
        exec("ALTER TABLE kepra_fin.item_conversao_receber ADD CONSTRAINT recusa CHECK (sequencial_titulo_destino IS NULL)");
        j.B_OK->click();
        abertaNaFalha = j.isVisible();
        conversoes = scalar("SELECT count(*) FROM kepra_fin.conversao_titulo_receber");
        recebimentos = scalar("SELECT count(*) FROM kepra_fin.recebimento_fatura");
        titulos = j.DBGrid2->model()->rowCount();
        exec("ALTER TABLE kepra_fin.item_conversao_receber DROP CONSTRAINT recusa");
        j.B_OK->click();
    });
    EXPECT_TRUE(abertaSemTitulo) << "no new title: the totals differ";
    EXPECT_EQ(mensagem, "Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\r"
                        "Processamento Cancelado.");
    EXPECT_TRUE(abertaNaFalha);
    EXPECT_EQ(conversoes, "0");
    EXPECT_EQ(recebimentos, "0") << "the origin is not settled";
    EXPECT_EQ(titulos, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.item_conversao_receber"), "2");
}

// NPR is the species a new title proposes when it exists. With it deleted the field starts empty
// and the dialog still works: another species is typed, and the saved title is opened again and
// changed.
TEST_F(ConversaoTest, WithoutNprNoSpeciesAndModificaChangesTheTitle)
{
    exec("DELETE FROM kepra_fin.especie_titulo WHERE codigo_especie = 'NPR'");
    QString especie, total;
    bool vencimentoNaAlteracao = true, inserindo = true;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            especie = campo(d, "CODIGO_ESPECIE").AsString();
            digita(d, "CODIGO_ESPECIE", QStringLiteral("DM"));
            EXPECT_EQ(campo(d, "DESCRICAO_ESPECIE_TITULO").AsString(), "Duplicata") << "the species' exit";
            digita(d, "DATA_VENCIMENTO_ORIGINAL", QStringLiteral("15/06/2030"));
            d.B_Grava->click();
        });
        aoAbrir<Dialogo>([&](Dialogo& d) {
            // False tells that Modifica opened the saved title for editing; the same dialog class
            // serves both uses.
            inserindo = d.Inserindo();
            vencimentoNaAlteracao = d.DBDateEdit3->isEnabled();
            digita(d, "VALOR", QStringLiteral("500,00"));
            d.B_Grava->click();
        });
        j.b_modifica->click();
        // 500,00 and not 1.100,00: the changed value replaces the 600.00 first saved.
        total = j.lbTotalTitulo->text();
        j.B_Cancela->click();
    });
    EXPECT_TRUE(especie.isEmpty()) << "without the species NPR a new title comes without one";
    EXPECT_FALSE(inserindo);
    EXPECT_FALSE(vencimentoNaAlteracao) << "Vencimento stays disabled, also when a title is modified";
    EXPECT_EQ(total, "500,00");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "2") << "Cancel took the title away";
}

// Here the name goes to a label, lbBanco, where the cheque dialog keeps it in a field. The dialog
// is left with No and the window cancelled, so the title is not kept.
TEST_F(ConversaoTest, F3InTheBankFieldLooksTheBankUp)
{
    QString banco, nome;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            f3Escolhe(d.DBEdit27, QStringLiteral("brad"));
            banco = campo(d, "CODIGO_BANCO").AsString();
            nome = d.lbBanco->text();
            messages_.answers = {mrNo};
            d.B_Sair->click();
        });
        j.B_Cancela->click();
    });
    EXPECT_EQ(banco, "237");
    EXPECT_EQ(nome, "Bradesco");
}

// Words that don't fit must stop the printing before a file exists: the user gets the message with
// the title's number, Abort is thrown, and no PDF is left.
TEST_F(ConversaoTest, AValueWhoseWordsDoNotFitIsRefused)
{
    // Builds title, conversion and item by SQL, since the printing needs no more than the
    // conversion's number. An amount of 7777777777777.77 is long enough in words to overflow the
    // two lines.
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
    // The receipt window returned here stays usable after the conversion, and the listing below is
    // done on it. The amounts of 600.00 and 400.00 match the 1000.00 of the origin titles, so OK
    // accepts them.
    TF_Recebimento_Titulo* j = recebe({501, 502}, [&](Janela& c) {
        adicionaTitulo(c, 60000, QDate(2030, 3, 15));
        adicionaTitulo(c, 40000, QDate(2030, 3, 15));
        c.B_OK->click();
    });
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("previa.pdf"));
    int paginas = 0;
    // The viewer is one shared hook for the program. It is kept here and put back after the click,
    // so that later reports find the viewer they had.
    report::ReportViewer anterior = report::reportViewer();
    // Renders to a PDF in place of a preview window, which would wait for a user; the page count
    // comes out through paginas.
    report::reportViewer() = [&](report::Report& r, QWidget*) { paginas = report::renderToPdf(r, pdf); };
    j->PageControl1->setCurrentIndex(1);
    // Both ends of the period are today, the day on which the conversion was just made.
    j->DateEdit3->SetDate(QDate::currentDate());
    j->DateEdit4->SetDate(QDate::currentDate());
    j->SpeedButton1Click(j->SpeedButton1);
    j->Q_Baixa->First();
    // The list can hold other kinds of settlement, so the cursor is moved to the row of the
    // conversion. Eof comes first in the test because there is no current row to ask once the end
    // is reached.
    while (!j->Q_Baixa->Eof() && j->BaixaAtual().tipo() != LinhaBaixa::Tipo::Conversao)
        j->Q_Baixa->Next();
    ASSERT_EQ(j->BaixaAtual().tipo(), LinhaBaixa::Tipo::Conversao);
    j->B_ImprimeClick(j->B_Imprime);
    report::reportViewer() = anterior;
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(test::pdfText(pdf, 1).simplified().contains("seiscentos reais"));
}

// Once the list is open the new titles' amounts have two decimals and the
// daily interest four; leaving "Moeda" gives VALOR the index's mask, MULTA
// and DESPESAS taking it too, in the dialog's edits and the list's grid.
TEST_F(ConversaoTest, TheNewTitlesShowTheirAmountsInTheIndexsMask)
{
    // Index 1 shows two decimals and index 2 four, so a change of mask is visible in the text. The
    // mask is a pattern; the signs that appear are the local ones, as in 1.000,0000.
    exec("UPDATE kepra_fin.indice SET mascara = ',0.00' WHERE codigo_indice = 1;"
         "INSERT INTO kepra_fin.indice (codigo_indice, descricao, mascara) VALUES (2, 'Dólar', ',0.0000')");
    // The array's name hides the fixture's aoAbrir inside this test; adiciona still reaches the
    // helper, as it uses it in the class.
    const struct {
        const char* campo;
        const char* formato;
    } aoAbrir[] = {{"VALOR", ",0.00"},    {"DESPESAS", ",0.00"}, {"ABATIMENTO", ",0.00"},
                   {"DESCONTO", ",0.00"}, {"MULTA", ",0.00"},    {"MORA_DIARIA", ",0.0000"}};
    const struct {
        const char* nome;
        const char* indice;
        qint64 valor;
        // Expected texts of the dialog (value, fine, expenses) and of the grid, whose rows are
        // joined with a bar. In the second case the row saved as 700,0000 is expected as 700,00:
        // the mask belongs to the column, so the last index chosen applies to the earlier titles
        // too.
        const char *proposto, *multa, *despesas, *grade;
    } casos[] = {
        {"the dollar's four decimals", "2", 70000, "1.000,0000", "0,0000", "0,0000", "700,0000"},
        {"back to the real's two", "1", 30000, "300,00", "0,00", "0,00", "300,00|700,00"},
    };
    QStringList formatos, mostrados;
    recebe({501, 502}, [&](Janela& j) {
        for (const auto& c : aoAbrir)
            formatos << j.Q_Titulo_Destino->FieldByName(QLatin1String(c.campo)).DisplayFormat();
        for (const auto& c : casos) {
            adiciona(j, [&](Dialogo& d) {
                digita(d, "CODIGO_INDICE", QLatin1String(c.indice));
                // Read after Moeda is left, which applies the mask, and before a value is typed.
                // VALOR is therefore still the proposal: 1000.00 at first, then the 300.00 left
                // after a title of 700.00.
                QStringList vistos{campo(d, "VALOR").DisplayText(), d.DBEdit6->Text(), d.DBEdit14->Text()};
                digita(d, "VALOR", valor(c.valor));
                digita(d, "DATA_VENCIMENTO_ORIGINAL", QStringLiteral("15/03/2030"));
                d.B_Grava->click();
                mostrados << vistos.join(' ');
            });
            QStringList grade;
            QAbstractItemModel* m = j.DBGrid2->model();
            for (int linha = 0; linha < m->rowCount(); ++linha)
                grade << m->index(linha, 5).data().toString();
            grade.sort(); // the rows in any order: the column's format counts
            mostrados << grade.join('|');
        }
        j.B_Cancela->click();
    });
    // value() gives an empty text for an index beyond the list, so a missing format shows as a
    // failed comparison and not as a crash.
    for (std::size_t n = 0; n < std::size(aoAbrir); ++n)
        EXPECT_EQ(formatos.value(int(n)), QLatin1String(aoAbrir[n].formato)) << aoAbrir[n].campo;
    // Two entries per case, the dialog's line and then the grid's, in the order in which the loop
    // above records them.
    QStringList esperados;
    for (const auto& c : casos)
        esperados << QStringLiteral("%1 %2 %3").arg(QLatin1String(c.proposto), QLatin1String(c.multa),
                                                      QLatin1String(c.despesas))
                  << QLatin1String(c.grade);
    EXPECT_EQ(mostrados.join('\n').toStdString(), esperados.join('\n').toStdString());
}

} // namespace
