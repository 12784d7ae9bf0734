// The payment receipts and the cheque request from the payable-title list,
// offscreen on a real database, driven through the list's grid and buttons:
// the layout table and the texts' rules as tables; the selection refusals;
// layout B's two payees in two copies each with the amount paid in figures
// and in words; layout C's "total", "final" and "parcial" through the date
// dialog; layout F's two receipts of one payee with their closing
// sentences; layout C's four payment lines and D's every line; layout A
// per title; a payee paid nothing refused; the cheque
// request marking its titles only once printed; the logo read once per
// dialog.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "db_fixture.h"
#include "payables/recibo_acoes_lista.h"
#include "payables/recibo_data_pagamento.h"
#include "payables/recibo_leiautes.h"
#include "payables/titulo_pagar_lista.h"
#include "pdf_tools.h"

#include <QBuffer>
#include <QImage>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

TEST(ReciboPagarRegras, LayoutsAndTexts)
{
    // The configured text must match exactly, including its case. Anything else, such as an empty
    // text, "layout_b" or an unknown letter, falls back to layout A instead of being refused.
    struct Leiaute {
        const char* configuracao;
        LeiauteRecibo leiaute;
        const char* relatorio;
        bool pedeData;
    } leiautes[] = {
        {"LAYOUT_B", LeiauteRecibo::B, "ppReport1", false}, {"LAYOUT_C", LeiauteRecibo::C, "ppReport2", true},
        {"LAYOUT_D", LeiauteRecibo::D, "ppReport3", true},  {"LAYOUT_E", LeiauteRecibo::E, "ppReport5", false},
        {"LAYOUT_F", LeiauteRecibo::F, "ppRLayout_F", false}, {"", LeiauteRecibo::A, "ppReport4", false},
        {"layout_b", LeiauteRecibo::A, "ppReport4", false},   {"LAYOUT_G", LeiauteRecibo::A, "ppReport4", false},
    };
    for (const Leiaute& l : leiautes) {
        const DefinicaoLeiaute& d = leiauteDoRecibo(QString::fromLatin1(l.configuracao));
        EXPECT_EQ(d.leiaute, l.leiaute) << l.configuracao;
        EXPECT_STREQ(d.relatorio, l.relatorio) << l.configuracao;
        EXPECT_EQ(d.pedeData, l.pedeData) << l.configuracao;
    }

    const QDate pago(2024, 3, 20);
    // The wording depends on whether the settlement date equals the payment date. If it does, one
    // payment is "total" and several are "final"; a missing or different date gives "parcial"
    // whatever the count. With no payments the text is empty.
    struct Referencia {
        int baixas;
        QDate baixa;
        const char* texto;
    } referencias[] = {
        {1, pago, "referente ao pagamento total do(s):"},  {1, QDate(), "referente ao pagamento parcial do(s):"},
        {1, pago.addDays(1), "referente ao pagamento parcial do(s):"}, {2, pago, "referente ao pagamento final do(s):"},
        {3, QDate(), "referente ao pagamento parcial do(s):"}, {0, pago, ""},
    };
    for (const Referencia& r : referencias)
        EXPECT_EQ(textoReferencia(r.baixas, r.baixa, pago), QString::fromUtf8(r.texto)) << r.baixas;

    EXPECT_EQ(fechoLeiauteF(QStringLiteral("1")),
              QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, "
                             "nada mais tendo a receber. "));
    EXPECT_EQ(fechoLeiauteF(QStringLiteral("0")), QStringLiteral("Por ser verdade, firmo o presente recibo. "));
    // Amounts are whole cents: 123456789 is 1.234.567,89. For -5 the whole part is zero, so the
    // minus sign has to be written separately from it.
    EXPECT_EQ(valorRecibo(123456789), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(valorRecibo(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(extensoRecibo(10550), QStringLiteral("(cento e cinco reais e cinquenta centavos)"));
    EXPECT_EQ(dataPorExtenso(QDate(2024, 3, 5)), QStringLiteral("05 de MARÇO de 2024"));
}

// Holds what the receipt tests share: a seeded database, recorded messages and a report viewer
// that writes a PDF instead of opening a window. A test inserts its titles and payments, calls
// abreLista and then recibo, and checks the text returned together with paginas_, dataMostrada_
// and the messages.
class ReciboPagarTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements and conn() below need its connection.
        DatabaseTest::SetUp();
        // Payees 10 and 12 carry a 14-digit and an 11-digit document so that both masks can be
        // checked. Settlement kind 1 is the default of pagamento(); kind 2 differs in its type and
        // serves as the one the receipts leave out.
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_nacional = 1, recibo_titulo_pagar = 1;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice, cidade, uf, cnpj, tipo_pessoa,
            endereco, numero, cep, fone, inscricao_estadual)
            VALUES (1, 'Matriz Alimentos', 1, 'Chapecó', 'SC', '12345678000195', 'J', 'Rua A', '10', '89800-000',
                    '(49) 3322-0000', '251234567');
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.especie_titulo VALUES (2, 'TIT', 'Título');
          INSERT INTO kepra_fin.especie_titulo_usuario VALUES (2, upper(current_user));
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, bloqueado, tipo_pessoa,
            cgc, endereco, numero, cidade, uf, codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor,
            digito_conta_corrente, fone)
            VALUES (10, 'Transportes Serra', 'A', 0, 'J', '11222333000181', 'Rua B', '5', 'Xaxim', 'SC', 237, '3377', '1',
                    '52010', '0', '(49) 1111-2222'),
                   (12, 'Embalagens Oeste', 'A', 0, 'F', '12345678909', 'Rua C', '7', 'Concórdia', 'SC', NULL, NULL,
                    NULL, NULL, NULL, NULL),
                   (13, 'Madeireira Sul', 'A', 0, 'J', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
                   (14, 'Posto Norte', 'A', 0, 'J', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
            VALUES (1, 'Demo', upper(current_user), 1);
          INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, pagar)
            VALUES (1, 'Pagamento', 'B', 0, 1), (2, 'Compensação', 'X', 0, 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        // The forms work on the same connection as exec(), so they see the rows a test inserts and
        // the company chosen for the session just above.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        pdf_ = pasta_.filePath(QStringLiteral("recibo.pdf"));
        // The viewer is global to the process, so the previous one is kept for TearDown to put
        // back. The replacement captures this fixture and must not outlive it.
        visualizador_ = report::reportViewer();
        report::reportViewer() = [this](report::Report& r, QWidget*) { paginas_ = report::renderToPdf(r, pdf_); };
    }
    void TearDown() override
    {
        // The list goes first, while the database it queries still exists. Then the global viewer
        // and message service are released, since both point into this fixture, and the
        // connection's owner is torn down last.
        if (lista_)
            lista_->Free();
        report::reportViewer() = visualizador_;
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // valor, baixa and obs are pasted into the statement as SQL, so a text brings its own quotes
    // and a date its DATE keyword, as in "DATE '2024-03-20'". The default NULL for baixa leaves
    // the title open. Title 7 gets the number NF7.
    void titulo(int chave, int fornecedor, const char* valor, const char* baixa = "NULL", const char* obs = "NULL")
    {
        exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, "
             "codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, "
             "data_baixa, origem, sequencial_especie_titulo, codigo_indice, usuario_criacao, situacao_aprovacao, "
             "observacao) VALUES (" + std::to_string(chave) + ", 1, 1, " + std::to_string(fornecedor) + ", 'NF" +
             std::to_string(chave) + "', " + valor + ", DATE '2024-02-01', DATE '2024-03-15', DATE '2024-03-15', " +
             baixa + ", 'D', 2, 1, upper(current_user), 'N', " + obs + ")");
    }
    // Here data is a bare date that the helper quotes, while obs is still SQL with its own quotes.
    // The paid and the net amount receive the same value, so these tests do not tell the two
    // apart.
    void pagamento(int id, int chave, const char* data, const char* valor, int tipo = 1, const char* obs = "NULL")
    {
        exec("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, "
             "valor_pago, valor_liquido, codigo_tipo_baixa, observacao) VALUES (" + std::to_string(id) + ", " +
             std::to_string(chave) + ", DATE '" + data + "', " + valor + ", " + valor + ", " + std::to_string(tipo) +
             ", " + obs + ")");
    }
    // May be called while the list is open: the layout is looked up again for each receipt, which
    // the test of layouts C and D relies on.
    void leiaute(const char* valor)
    {
        exec(std::string("UPDATE kepra.config_kepra SET imprime_recibo_pagar = '") + valor + "'");
    }

    // The list shown with every title, the rows of `chaves` selected and the
    // one of `atual` current.
    void abreLista(std::initializer_list<int> chaves, int atual)
    {
        // Meant for one call per test, because lista_ keeps a single form for TearDown to free.
        // Titles inserted later need another search before they can be selected.
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        lista_->show();
        // The three boxes are cleared before the search runs, so that no situation condition hides
        // a title.
        lista_->CheckBox1->setChecked(false);
        lista_->CheckBox2->setChecked(false);
        lista_->CheckBox3->setChecked(false);
        lista_->B_PesquisaClick(lista_->B_Pesquisa);
        seleciona(chaves, atual);
    }
    // Walking the query to find the rows moves its current record, so the current row is set last,
    // in the query and in the grid alike. A key in chaves that the list does not hold is passed
    // over silently, but a missing atual fails the test.
    void seleciona(std::initializer_list<int> chaves, int atual)
    {
        forms::TDBGrid* grade = lista_->Grid;
        db::Query* q = lista_->Q_TituloPagar;
        // Rows are added to the selection one by one below, so what an earlier call selected has
        // to go first.
        grade->selectionModel()->clearSelection();
        int linhaAtual = -1;
        for (q->First(); !q->Eof(); q->Next()) {
            const int chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
            // Record numbers start at 1 while the grid's record index starts at 0, hence the -1
            // here and the +1 on the way back. The grid translates between records and rows, so
            // the two orders need not agree.
            const int linha = grade->RowOfRecord(q->RecNo() - 1);
            if (chave == atual)
                linhaAtual = linha;
            if (std::find(chaves.begin(), chaves.end(), chave) != chaves.end())
                grade->selectionModel()->select(grade->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // A value of -1 means the title is not in the list; stopping here keeps it out of the row
        // conversion below.
        ASSERT_GE(linhaAtual, 0);
        q->SetRecNo(grade->RecordOfRow(linhaAtual) + 1);
        // NoUpdate moves the current cell without touching the selection. With a selecting flag,
        // the case of a current row outside the selection could not be set up.
        grade->selectionModel()->setCurrentIndex(grade->model()->index(linhaAtual, 0), QItemSelectionModel::NoUpdate);
        ASSERT_EQ(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), atual);
    }
    // Needs an open list: call it after abreLista.
    AcoesRecibo& acoes() { return *AcoesDaLista(*lista_); }
    // The receipt button, the date dialog answered OK (or cancelled) when it
    // shows; the receipts' text.
    QString recibo(bool confirmaData = true)
    {
        TF_Titulo_Pagar_DataPagamento* dialogo = acoes().F_Titulo_Pagar_DataPagamento;
        dataMostrada_ = QDate();
        // Queued before the click because the click does not return while the modal dialog is
        // open; the dialog's own event loop runs this. The dialog's date is read before a button
        // is pressed, so a test sees what was proposed.
        QTimer::singleShot(0, dialogo, [this, dialogo, confirmaData] {
            // Layouts without a date, and refusals before the dialog, leave it hidden. Nothing is
            // pressed then and dataMostrada_ stays invalid, which is how the tests know it did not
            // show.
            if (!dialogo->isVisible())
                return;
            dataMostrada_ = dialogo->Data();
            confirmaData ? dialogo->B_OKClick(nullptr) : dialogo->B_CancelaClick(nullptr);
        });
        // Minus one means the viewer was not called. Together with removing the old PDF, it keeps
        // a refused receipt from returning the text of the one before.
        paginas_ = -1;
        QFile::remove(pdf_);
        lista_->B_Recibo->click();
        return paginas_ > 0 ? kf::test::pdfText(pdf_).simplified() : QString();
    }
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Released through Free() in TearDown, before the database.
    TF_Titulo_Pagar* lista_ = nullptr;
    QTemporaryDir pasta_;
    QString pdf_;
    int paginas_ = -1;
    QDate dataMostrada_;
    report::ReportViewer visualizador_;
};

TEST_F(ReciboPagarTest, TheReceiptButtonAsksForASelectionThatHoldsTheCurrentRow)
{
    leiaute("LAYOUT_B");
    titulo(1, 10, "100");
    titulo(2, 12, "200");
    pagamento(1, 1, "2024-03-20", "100");
    // Two ways to be refused with the same message: nothing selected at all, then a selection of
    // title 2 while title 1 is current.
    abreLista({}, 1);
    EXPECT_TRUE(lista_->B_Recibo->isVisible());
    EXPECT_TRUE(recibo().isEmpty());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Information);
    seleciona({2}, 1);
    messages_.shown.clear();
    EXPECT_TRUE(recibo().isEmpty());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    // The refusals come before the selected keys are written to the auxiliary table, so no row is
    // left under key 0.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave = 0"), "0");

    // Selected with the current row: the payee of title 2 was paid nothing.
    seleciona({2}, 2);
    messages_.shown.clear();
    EXPECT_TRUE(recibo().isEmpty());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não existe pagamento para o título NF2!"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Warning);
    // An accepted selection has been written by now, although the receipt itself was refused for
    // lack of a payment.
    EXPECT_EQ(scalar("SELECT string_agg(numero::text, ',') FROM kepra.clausula_in WHERE chave = 0"), "2");
}

TEST_F(ReciboPagarTest, LayoutBGivesEachPayeeTwoCopiesWithTheAmountPaid)
{
    leiaute("LAYOUT_B");
    // Title 1 was paid with additions: 105,50 for a value of 100,00.
    titulo(1, 10, "100", "DATE '2024-03-20'");
    titulo(2, 12, "200");
    titulo(3, 13, "300");
    // The payment differs from the title's value on purpose, so a receipt that printed the value
    // instead of the amount paid would show "(cem reais)".
    pagamento(1, 1, "2024-03-20", "105.50");
    // Two payments on different days, 120 and 80, must add up to the 200 on the receipt; this
    // layout does not restrict them to one date.
    pagamento(2, 2, "2024-03-18", "120");
    pagamento(3, 2, "2024-03-19", "80");
    abreLista({1, 2}, 1);
    const QString texto = recibo();
    ASSERT_EQ(paginas_, 2) << ultimaMensagem().toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("1ª Via")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("2ª Via")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("(cento e cinco reais e cinquenta centavos)")), 2);
    // Four over two copies: the figures stand twice on each copy, the words once.
    EXPECT_EQ(texto.count(QStringLiteral("105,50")), 4);
    EXPECT_FALSE(texto.contains(QStringLiteral("(cem reais)")));
    EXPECT_EQ(texto.count(QStringLiteral("(duzentos reais)")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma Matriz Alimentos")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Transportes Serra")));
    EXPECT_TRUE(texto.contains(QStringLiteral("11.222.333/0001-81")));
    EXPECT_TRUE(texto.contains(QStringLiteral("123.456.789-09")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Madeireira Sul")));
    // No receipt date: issued today.
    EXPECT_TRUE(texto.contains(QStringLiteral("Chapecó, ") + dataPorExtenso(QDate::currentDate())));
    // An invalid date here proves that this layout printed without opening the date dialog.
    EXPECT_FALSE(dataMostrada_.isValid());
}

TEST_F(ReciboPagarTest, LayoutCNamesThePaymentTotalFinalOrPartialOnTheDateGiven)
{
    leiaute("LAYOUT_C");
    // One title for each wording on 20/03: title 1 is settled by its one payment, title 5 by its
    // second, and title 6 has a payment but no settlement date.
    titulo(1, 10, "100", "DATE '2024-03-20'");
    titulo(5, 13, "300", "DATE '2024-03-20'");
    titulo(6, 14, "400");
    pagamento(1, 1, "2024-03-20", "100", 1, "'pago no caixa'");
    pagamento(2, 5, "2024-03-10", "100");
    pagamento(3, 5, "2024-03-20", "200");
    pagamento(4, 6, "2024-03-20", "150");
    pagamento(5, 6, "2024-03-21", "5", 2); // a kind of settlement the receipts do not count
    abreLista({1, 5, 6}, 1);
    const QString texto = recibo();
    // The dialog came up with this date already filled in. It is not the 21st, the day of the
    // payment whose kind is not counted.
    EXPECT_EQ(dataMostrada_, QDate(2024, 3, 20));
    ASSERT_EQ(paginas_, 3) << ultimaMensagem().toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("referente ao pagamento total do(s):")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("referente ao pagamento final do(s):")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("referente ao pagamento parcial do(s):")), 2);
    // Guards against a heading that lost the word total, final or parcial.
    EXPECT_FALSE(texto.contains(QStringLiteral("referente ao pagamento do(s):")));
    // The payee's net total of the date, in figures and words; one line per payment of that date.
    EXPECT_EQ(texto.count(QStringLiteral("(duzentos reais)")), 2);
    // Title 6 shows 150: the 5 of the uncounted kind is not added.
    EXPECT_EQ(texto.count(QStringLiteral("(cento e cinquenta reais)")), 2);
    // Three payees with one payment line each, in two copies, make six. The payments have no
    // cheque number or bank, and both print as 0. Title 5's payment of the 10th gets no line, as
    // it is from another date.
    EXPECT_EQ(texto.count(QStringLiteral("Pagamento Nº 0 do Banco 0")), 6);
    // With a single payment on the date the line leaves out its amount; the test with five
    // payments shows the other case.
    EXPECT_FALSE(texto.contains(QStringLiteral("no valor de")));
    EXPECT_EQ(texto.count(QStringLiteral("pago no caixa")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("Título No. NF1:")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("Chapecó, 20 de MARÇO de 2024")));

    // Cancelling the date prints nothing; a title never paid is refused first.
    EXPECT_TRUE(recibo(false).isEmpty());
    // Still -1, so the viewer was not reached after the cancel.
    EXPECT_EQ(paginas_, -1);
    titulo(7, 14, "10");
    // The grid holds the result of the last search, so title 7 can be selected only after
    // searching again.
    lista_->B_PesquisaClick(lista_->B_Pesquisa);
    seleciona({7}, 7);
    EXPECT_TRUE(recibo().isEmpty());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não existe Pagamento nesta data!"));
    EXPECT_FALSE(dataMostrada_.isValid());
}

TEST_F(ReciboPagarTest, LayoutFGivesSettledAndOpenTitlesTheirOwnClosingSentence)
{
    leiaute("LAYOUT_F");
    // Both titles belong to payee 10, one settled and one open. The payee therefore gets two
    // receipts, and what separates them is the settlement, not the payee.
    titulo(1, 10, "100", "DATE '2024-03-20'", "'frete de março'");
    titulo(2, 10, "50");
    pagamento(1, 1, "2024-03-20", "100");
    pagamento(2, 2, "2024-03-21", "20");
    // The open title is the current row, so the settled receipt coming first below is not an
    // effect of the current row.
    abreLista({1, 2}, 2);
    const QString texto = recibo();
    ASSERT_EQ(paginas_, 2) << ultimaMensagem().toStdString();
    const QString longo = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável "
                                         "quitação, nada mais tendo a receber.");
    const QString curto = QStringLiteral("Por ser verdade, firmo o presente recibo. ");
    // The sentences part at "recibo," and "recibo.", so neither count includes the other. Each
    // sentence appears in the two copies of its own receipt.
    EXPECT_EQ(texto.count(longo), 2);
    EXPECT_EQ(texto.count(curto), 2);
    // Settled first: the first page ends with the long sentence.
    EXPECT_TRUE(kf::test::pdfText(pdf_, 1).simplified().contains(longo));
    EXPECT_TRUE(kf::test::pdfText(pdf_, 2).simplified().contains(curto));
    // The total is the payee's, 100 + 20, and is printed on both receipts: two receipts in two
    // copies give four. The counts of four below show that title 1 is also listed on both.
    EXPECT_EQ(texto.count(QStringLiteral("(cento e vinte reais)")), 4);
    EXPECT_EQ(texto.count(QStringLiteral("Data: 20/03/2024")), 4);
    EXPECT_EQ(texto.count(QStringLiteral("Valor : 100,00")), 4);
    EXPECT_EQ(texto.count(QStringLiteral("frete de março")), 4);
    EXPECT_TRUE(texto.contains(QStringLiteral("ter recebido da empresa Matriz Alimentos")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Chapecó - SC, ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("12.345.678/0001-95")));
    EXPECT_TRUE(texto.contains(QStringLiteral("251.234.567")));
}

// No payment is inserted, yet the receipts print: this layout takes the amount from the title's
// value and does not require a payment. The two titles share one page.
TEST_F(ReciboPagarTest, LayoutAPrintsOneReceiptPerTitle)
{
    leiaute("");
    titulo(1, 10, "1234.56");
    titulo(2, 12, "200");
    abreLista({1, 2}, 2);
    const QString texto = recibo();
    ASSERT_EQ(paginas_, 1) << ultimaMensagem().toStdString();
    // pdftotext joins the spaced title's letters.
    EXPECT_EQ(texto.count(QStringLiteral("RECIBO")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("Recebemos de MATRIZ ALIMENTOS")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("(mil duzentos e trinta e quatro reais e cinquenta e seis centavos)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("VALOR ..................... R$ 1.234,56")));
    EXPECT_TRUE(texto.contains(QStringLiteral("3377-1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("52010-0")));
    EXPECT_TRUE(texto.contains(QStringLiteral("11.222.333/0001-81")));
    EXPECT_TRUE(texto.contains(QStringLiteral("123.456.789-09")));
    // The date is the title's due date, 15/03/2024, rather than its issue date or today. The month
    // is written "Março" here, not in capitals as in the other layouts.
    EXPECT_TRUE(texto.contains(QStringLiteral("CHAPECÓ, 15 de Março de 2024")));
}

// Runs the request three times, with the print dialog cancelled, with printing failing and with
// printing done, and reads the marks after each. Dialog and printer are replaceable functions of
// the actions object, so no real printer is needed.
TEST_F(ReciboPagarTest, TheChequeRequestMarksItsTitlesOnlyOncePrinted)
{
    titulo(1, 10, "100");
    titulo(2, 12, "200");
    titulo(3, 13, "300");
    abreLista({1, 3}, 1);
    AcoesRecibo& a = acoes();
    EXPECT_FALSE(a.b_solicitacao->isVisible());
    // Gives the marked keys in ascending order, or an empty text when there are none, because
    // string_agg over no rows is NULL.
    const auto marcados = [this] {
        return scalar("SELECT string_agg(sequencial_titulo_pagar::text, ',' ORDER BY sequencial_titulo_pagar) FROM kepra_fin.titulo_pagar "
                      "WHERE pedido_cheque = 1");
    };
    int impressos = 0;
    a.Imprime = [&impressos](report::Report& r, QPrinter&) {
        ASSERT_NE(r.dataset, nullptr);
        EXPECT_EQ(r.dataset->RecordCount(), 2);
        EXPECT_TRUE(r.bands().empty());
        ++impressos;
    };
    // Cancelling must stop before the print function, so the counter stays at 0 and no title is
    // marked.
    a.PrintDialog1 = [](QPrinter&) { return false; };
    a.b_solicitacao->click();
    EXPECT_EQ(impressos, 0);
    EXPECT_EQ(marcados(), "");

    a.PrintDialog1 = [](QPrinter&) { return true; };
    a.Imprime = [](report::Report&, QPrinter&) { throw kf::Error(QStringLiteral("Impressora indisponível")); };
    // The handler is called directly because Qt does not support exceptions passing through its
    // signal delivery, as they would with click().
    EXPECT_THROW(a.b_solicitacaoClick(), kf::Error);
    // The marks are written after printing returns, so a failure leaves the titles unmarked and
    // the request can be repeated.
    EXPECT_EQ(marcados(), "");

    a.Imprime = [&impressos](report::Report& r, QPrinter&) {
        EXPECT_EQ(r.dataset->RecordCount(), 2);
        ++impressos;
    };
    a.b_solicitacao->click();
    EXPECT_EQ(impressos, 1);
    // Title 2 is in the list but was not selected, so it stays unmarked.
    EXPECT_EQ(marcados(), "1,3");
}

// One title with five payments on the same day exceeds the four lines of layout C by exactly one.
// Both layouts run on the same open list, changing just the configuration between them.
TEST_F(ReciboPagarTest, LayoutCListsFourPaymentLinesAndLayoutDAllOfThem)
{
    titulo(1, 10, "1000", "DATE '2024-03-20'");
    for (int i = 1; i <= 5; ++i)
        pagamento(i, 1, "2024-03-20", (std::to_string(100 * i) + ".25").c_str(), 1,
                  ("'nota " + std::to_string(i) + "'").c_str());
    abreLista({1}, 1);
    // Expected per copy: payment lines and notes; vias is the number of copies. Layout C gives 4 x
    // 2 = 8 lines in the text, layout D 5 x 1 = 5 and no notes.
    struct Caso {
        const char* leiaute;
        int linhas, notas, vias;
    } casos[] = {{"LAYOUT_C", 4, 4, 2}, {"LAYOUT_D", 5, 0, 1}};
    for (const Caso& c : casos) {
        leiaute(c.leiaute);
        const QString texto = recibo();
        ASSERT_EQ(paginas_, 1) << c.leiaute << ultimaMensagem().toStdString();
        // Five payments of one title on the date: each line names its amount.
        EXPECT_EQ(texto.count(QStringLiteral(" no valor de R$")), c.linhas * c.vias) << c.leiaute;
        // The fifth payment's amount shows which line is dropped: it is absent from layout C and
        // present in layout D. The total in words still includes it in both, 1500 + 5 x 0,25 =
        // 1501,25.
        EXPECT_EQ(texto.count(QStringLiteral("no valor de R$500,25")), c.linhas == 5 ? c.vias : 0) << c.leiaute;
        EXPECT_EQ(texto.count(QStringLiteral("nota ")), c.notas * c.vias) << c.leiaute;
        // Layout C has a second copy and expects one such label; layout D has a single copy and
        // expects none.
        EXPECT_EQ(texto.count(QStringLiteral("2ª Via")), c.vias - 1) << c.leiaute;
        EXPECT_EQ(texto.count(QStringLiteral("Título No. NF1:")), c.notas ? c.vias : 0) << c.leiaute;
        // The payee's net total of the date: 100,25 + ... + 500,25.
        EXPECT_EQ(texto.count(QStringLiteral("(mil quinhentos e um reais e vinte e cinco centavos)")), c.vias) << c.leiaute;
    }
}

TEST_F(ReciboPagarTest, TheLogoIsReadOncePerDialog)
{
    titulo(1, 10, "100");
    abreLista({}, 1);
    TF_Titulo_Pagar_DataPagamento* dialogo = acoes().F_Titulo_Pagar_DataPagamento;
    // This first call settles the answer for the dialog: the company has no logo yet, and even
    // that empty result is kept.
    EXPECT_TRUE(dialogo->Logotipo().isNull());
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // The image goes in as hexadecimal text that decode() turns back into bytes, which avoids
    // quoting binary data in the statement.
    exec("UPDATE kepra_fis.empresa SET logotipo = decode('" + png.toHex().toStdString() + "', 'hex')");
    // Still null although the logo is now stored, so the dialog did not read it again. The new
    // dialog below reads it and gets the 8 x 4 image.
    EXPECT_TRUE(dialogo->Logotipo().isNull());
    auto* outro = forms::CreateForm<TF_Titulo_Pagar_DataPagamento>();
    EXPECT_EQ(outro->Logotipo().size(), QSize(8, 4));
    outro->Free();
}

} // namespace
