// The cheque-printing window offscreen on a real database: the account
// choice proposing the numeric next number, the two range refusals, a run
// answered No that numbers the work rows only, a run printing faces and the
// copy through the spool folder, and the modal window refused when the
// clocks disagree.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "db_fixture.h"
#include "payables/cheques/adiciona_cheque.h"
#include "payables/cheques/impressao_cheque.h"
#include "payables/cheques/modifica_cheque.h"
#include "payables/cheques/recibo_cheque.h"
#include "pdf_tools.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::cheques;

namespace {

// Builds a window with one bank, one account and five cheque movements, and sends its two outputs
// and its messages to places a test can read. SetUp seeds the tables before the window exists and
// redirects the printer before anything can print. TearDown goes the other way, so the window is
// freed while its database and message service are still there. A test normally calls escolheConta
// first, presses a button handler directly, then checks the grid, the recorded messages, the
// movement table or the spooled files.
class ImpressaoChequeTest : public kf::test::DatabaseTest {
protected:
    // The base SetUp comes first because the seed and conn() need its connection. The message
    // service is set before the window is created, so a message shown during creation is recorded
    // as well.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Movements 1 to 3 carry numbers and so count as printed; 4 and 5 carry '-' and are still
        // to print. Only movement 4 has a payment, which leads to title 70 of supplier 7, while
        // movement 5 has just a payee. The bank gets its default account in a separate UPDATE
        // because the account row, which names the bank, is inserted after it. Many tests depend
        // on these exact ids and amounts.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cidade) VALUES (1, 'Matriz', 'Chapecó');
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.banco (codigo_banco, nome, largura, quantidade_cheques, quantidade_linhas,
            linha_valor, coluna_valor, linha_extenso1, coluna_extenso1, linha_extenso2, coluna_extenso2,
            linha_nominal, coluna_nominal, linha_data, coluna_data, linha_ano, coluna_ano)
            VALUES (237, 'Bradesco', 60, 3, 22, 2, 40, 5, 3, 7, 1, 9, 4, 11, 20, 11, 50);
          INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (1, 237, '1234', 'Centro');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, sequencial_agencia,
            codigo_agencia, numero_conta, nome) VALUES (10, 1, 237, 1, '1234', '5555', 'Movimento');
          UPDATE kepra_fin.banco SET sequencial_conta_corrente = 10;
          INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CHE', 'Cheque', 'D');
          INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, codigo_empresa,
            codigo_especie_movimento, documento, nominal, valor, data) VALUES
            (1, 10, 1, 'CHE', '98', 'A', 10, DATE '2024-03-01'),
            (2, 10, 1, 'CHE', '99', 'B', 10, DATE '2024-03-01'),
            (3, 10, 1, 'CHE', '100', 'C', 10, DATE '2024-03-01'),
            (4, 10, 1, 'CHE', '-', 'Fornecedor Um', 150.25, DATE '2024-03-05'),
            (5, 10, 1, 'CHE', '-', 'Fornecedor Dois', 80, DATE '2024-03-05');
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, bloqueado) VALUES (7, 'Fornecedor Um', 'A', 0);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DUP', 'Duplicata');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
            sequencial_especie_titulo, numero_titulo_banco) VALUES (70, 1, 7, 'NF-70', 1, '.');
          INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, valor_pago, valor_liquido,
            sequencial_movimento_bancario) VALUES (1, 70, 150.25, 150.25, 4);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        janela_ = forms::CreateForm<TF_Impressao_Cheque_Ferolis>();
        janela_->RDprint1.destino = report::TextPrinter::Destino::Porta;
        janela_->RDprint1.porta.pasta = spool_.filePath(QStringLiteral("spool"));
        // With the queue name empty, the output stays in the spool folder, where the tests count
        // and read the files.
        janela_->RDprint1.porta.fila.clear();
        // Answers the printer setup step at once, so that a run never waits for a person.
        janela_->RDprint1.confirmaSetup = [] { return true; };
        // The copy has a port of its own. It is assigned only after the folder and the queue are
        // set, so the copy lands in the same spool folder as the faces.
        janela_->portaCopia = janela_->RDprint1.porta;
    }
    // The window goes first, since it may still use the database or show messages while it is
    // freed. The service pointer is then cleared because messages_ dies with the fixture, and the
    // wrapper is dropped before the base class closes down the connection it was given.
    void TearDown() override
    {
        // SetUp may have stopped before the window was created, and TearDown runs even then.
        if (janela_)
            janela_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Types the bank and runs its exit handler by hand, since setValue alone moves no focus. The
    // exit fills in the bank's default agency and account, and b_executaClick then lists the
    // unprinted cheques of that account. The ASSERT returns from this helper only; the calling
    // test goes on after a failure.
    void escolheConta()
    {
        janela_->AdrockSpinEdit1->setValue(237);
        ASSERT_TRUE(janela_->AdrockSpinEdit1Exit());
        janela_->b_executaClick();
    }
    // Joins the numbers of movements 4 and 5 in id order, whatever order they were printed in.
    // "102,101" therefore means that movement 4 got 102 and movement 5 got 101.
    std::string documentos() const
    {
        return scalar("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario)"
                      " FROM kepra_fin.movimento_bancario WHERE sequencial_movimento_bancario IN (4, 5)");
    }

    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // spool.
    QTemporaryDir spool_;
    std::unique_ptr<db::Database> database_;
    // Keeps each message in shown and replies to questions from answers. Tests clear shown before
    // a step whose messages they count.
    RecordingMessageService messages_;
    // Not owned by a smart pointer: TearDown ends it through Free().
    TF_Impressao_Cheque_Ferolis* janela_ = nullptr;
};

TEST_F(ImpressaoChequeTest, TheBanksDefaultAccountProposesTheNumericNextNumber)
{
    escolheConta();
    EXPECT_EQ(janela_->Edit1->text(), QStringLiteral("1234"));
    EXPECT_EQ(janela_->Edit4->text(), QStringLiteral("Movimento"));
    EXPECT_EQ(janela_->seq_conta, 10);
    // The numbers in use are 98, 99, 100 and '-'. Compared as text the highest would be "99",
    // which would propose 100, a number already taken; compared as numbers it is 100, which gives
    // 101.
    EXPECT_EQ(janela_->AdrockSpinEdit3->value(), 101);
    EXPECT_EQ(janela_->DBGrid1->rowCount(), 2);
    // 150.25 for movement 4 plus 80 for movement 5; the printed movements 1 to 3 add nothing.
    EXPECT_EQ(janela_->ValorTotal->text(), QStringLiteral("230,25"));
    EXPECT_TRUE(janela_->B_Print->isEnabled());
}

TEST_F(ImpressaoChequeTest, RangeRefusals)
{
    escolheConta();
    // The first case has a zero start that is not above its end, so only the zero rule applies; in
    // the second both ends are nonzero and only the order is wrong.
    struct Caso {
        int inicial, final;
        const char* mensagem;
    } casos[] = {
        {0, 5, "Número inicial e/ou final não pode ser ZERO !"},
        {10, 5, "Número inicial não pode ser maior que o final !"},
    };
    for (const Caso& c : casos) {
        // Without this the second case would also count the message left by the first.
        messages_.shown.clear();
        janela_->AdrockSpinEdit3->setValue(c.inicial);
        janela_->AdrockSpinEdit4->setValue(c.final);
        janela_->B_PrintClick();
        ASSERT_EQ(messages_.shown.size(), 1u) << c.mensagem;
        EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.mensagem));
        // A refusal must stop the run before any row leaves the list, so both cheques are still
        // there for the next attempt.
        EXPECT_EQ(janela_->DBGrid1->rowCount(), 2);
    }
}

TEST_F(ImpressaoChequeTest, AnsweringNoNumbersTheWorkRowsAndKeepsTheMovements)
{
    escolheConta();
    // One reply for each question the run may ask, all of them No.
    messages_.answers = {mrNo, mrNo, mrNo, mrNo};
    janela_->B_PrintClick();
    EXPECT_EQ(janela_->DBGrid1->rowCount(), 0);
    // The list is in run order, with movement 5 ahead of 4, and is filled even though nothing was
    // confirmed as printed.
    EXPECT_EQ(janela_->clausula_in_movimento, (std::vector<qint64>{5, 4}));
    // The movement table still has '-' for both, so the cheques can be listed and printed again
    // later.
    EXPECT_EQ(documentos(), "-,-");
    // entryList also returns an empty list when the folder does not exist, so the check holds
    // whether or not the run created it.
    EXPECT_EQ(QDir(spool_.filePath(QStringLiteral("spool"))).entryList(QDir::Files).size(), 0);
}

TEST_F(ImpressaoChequeTest, APrintedRunNumbersMovementsAndSpoolsFacesAndTheCopy)
{
    escolheConta();
    // Replies in the order the questions come. Changing that order in the window means changing
    // this list too, or the run takes another branch.
    messages_.answers = {mrYes, mrNo, mrYes, mrNo};
    janela_->B_PrintClick();
    // Anything other than a question, such as an error, fails here with its own text, which says
    // more than the number checks below.
    for (const Message& m : messages_.shown)
        EXPECT_EQ(m.type, MsgType::Confirmation) << m.text.toStdString();
    // Numbering starts at the proposed 101 and follows the run order: movement 5 takes 101 and
    // movement 4 takes 102.
    EXPECT_EQ(documentos(), "102,101");
    EXPECT_EQ(janela_->DBGrid1->rowCount(), 0);
    // QDir sorts by name by default, and the test relies on the faces sorting before the copy when
    // it takes first() and last(). The size assertion keeps both calls off an empty list.
    const QStringList arquivos = QDir(spool_.filePath(QStringLiteral("spool"))).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 2) << arquivos.join(',').toStdString();
    QFile faces(QDir(spool_.filePath(QStringLiteral("spool"))).filePath(arquivos.first()));
    ASSERT_TRUE(faces.open(QIODevice::ReadOnly));
    const QByteArray escp = faces.readAll();
    EXPECT_TRUE(escp.contains("(80,00)"));
    EXPECT_TRUE(escp.contains("(150,25)"));
    // The copy lists the rows still shown when it was asked for: both cheques,
    // one with its title (the other has none and is skipped).
    QFile copia(QDir(spool_.filePath(QStringLiteral("spool"))).filePath(arquivos.last()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    const QByteArray bytes = copia.readAll();
    // The file is compared as raw bytes, so the 46 leading spaces and the CRLF ending are part of
    // the expected layout.
    EXPECT_TRUE(bytes.startsWith(QByteArray(46, ' ') + "Copia: 1/1\r\n"));
    EXPECT_TRUE(bytes.contains("     DUP NF-70      Fornecedor Um"));
    // Counts line ends over the whole file, so a line added to or dropped from the copy layout
    // shows up here.
    EXPECT_EQ(bytes.count("\r\n"), 34);
}

TEST_F(ImpressaoChequeTest, TheAddDialogListsBothKindsAndRefusesAListedCheque)
{
    escolheConta();
    // The dialog works on the window's own work table, which is how it knows what is already
    // listed and how a cheque added here reaches the window.
    auto* dialogo = forms::CreateForm<TF_Impressao_Cheque_Adiciona_Ferolis>(janela_, janela_->Trabalho(), 10);
    // Both unprinted cheques are listed in the window already.
    ASSERT_TRUE(dialogo->b_executaClick());
    EXPECT_EQ(dialogo->DBGrid1->rowCount(), 0);
    // The period applies to printed cheques only, so its fields stay disabled until Impressos is
    // checked.
    EXPECT_FALSE(dialogo->AdrockDateTimeEdit1->isEnabled());

    dialogo->Impressos->setChecked(true);
    EXPECT_TRUE(dialogo->AdrockDateTimeEdit1->isEnabled());
    // An empty start and a start later than the end; both must be refused before any search is
    // made.
    struct Periodo {
        const char* de;
        const char* ate;
        const char* mensagem;
    } periodos[] = {
        {"", "31/03/2024", "Período inicial e/ou final não pode ficar em branco !"},
        {"31/03/2024", "01/03/2024", "Período inicial não pode ser maior que o final !"},
    };
    for (const Periodo& p : periodos) {
        messages_.shown.clear();
        dialogo->AdrockDateTimeEdit1->SetText(QString::fromLatin1(p.de));
        dialogo->AdrockDateTimeEdit2->SetText(QString::fromLatin1(p.ate));
        EXPECT_FALSE(dialogo->b_executaClick());
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(p.mensagem));
    }
    dialogo->AdrockDateTimeEdit1->SetText(QStringLiteral("01/03/2024"));
    dialogo->AdrockDateTimeEdit2->SetText(QStringLiteral("31/03/2024"));
    ASSERT_TRUE(dialogo->b_executaClick());
    // Movements 1 to 3 are all dated 01/03/2024, the first day of the period, so this also shows
    // that the start date itself is included.
    ASSERT_EQ(dialogo->DBGrid1->rowCount(), 3);
    EXPECT_EQ(dialogo->DBGrid1->item(0, 0)->text(), QStringLiteral("100"));
    // A printed cheque comes back with its old number and leaves the list.
    EXPECT_TRUE(dialogo->B_AdicionaClick());
    EXPECT_EQ(dialogo->DBGrid1->rowCount(), 2);
    dialogo->Free();
    // The addition went into the work table, so the window has to list again before its grid shows
    // the third row.
    janela_->b_executaClick();
    ASSERT_EQ(janela_->DBGrid1->rowCount(), 3);
    EXPECT_EQ(janela_->DBGrid1->item(2, 0)->text(), QStringLiteral("100"));

    messages_.shown.clear();
    // Takes movement 3, the cheque numbered 100, back out, leaving only movements 4 and 5 in the
    // work table.
    janela_->Trabalho().exclui(3);
    auto* outro = forms::CreateForm<TF_Impressao_Cheque_Adiciona_Ferolis>(janela_, janela_->Trabalho(), 10);
    // The search never offers a cheque that is already listed, so the row is made by hand. Its
    // item carries movement id 4 under Qt::UserRole, and the handler must find that id in the work
    // table and refuse it.
    outro->DBGrid1->setRowCount(1);
    auto* item = new QTableWidgetItem(QStringLiteral("-"));
    item->setData(Qt::UserRole, 4);
    outro->DBGrid1->setItem(0, 0, item);
    outro->DBGrid1->setCurrentCell(0, 0);
    EXPECT_FALSE(outro->B_AdicionaClick());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Este registro já existe !"));
    outro->Free();
}

TEST_F(ImpressaoChequeTest, ReceiptsOfTheSelectedCheques)
{
    escolheConta();
    // Nothing has been selected yet, so the handler gives back an empty result together with the
    // warning.
    EXPECT_TRUE(janela_->SpeedButton2Click().isEmpty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"));
    // Gross 160.25 less a discount of 10 gives the 150.25 of the cheque. The gross and the net now
    // differ, so the checks below can tell the figure 160,25 from the amount in words.
    exec("UPDATE kepra_fin.pagamento_titulo SET valor_bruto = 160.25, desconto1 = 10 WHERE id_pagamento_titulo = 1");
    exec("UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0001-81' WHERE codigo_fornecedor = 7");

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    janela_->Trabalho().seleciona({4, 5});
    // One receipt a page (the receipt takes more than half of one).
    ASSERT_EQ(gravaRecibosCheque(janela_->Trabalho(), 10, pdf), 2);
    // Collapses line breaks and runs of spaces, so a phrase is found even where the page layout
    // splits it.
    const QString texto = kf::test::pdfText(pdf).simplified();
    EXPECT_EQ(texto.count(QStringLiteral("Recebemos de MATRIZ")), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebemos de MATRIZ"))) << texto.toStdString();
    // The city and the month are printed in capitals although the seed has 'Chapecó', and the day
    // is the movement's date, 2024-03-05, not the current one.
    EXPECT_TRUE(texto.contains(QStringLiteral("CHAPECÓ, 05 de MARÇO de 2024"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("DUP-NF-70"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("11.222.333/0001-81"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("160,25"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CENTO E CINQUENTA REAIS E VINTE E CINCO CENTAVOS"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("OITENTA REAIS"))) << texto.toStdString();

    // Titles without a bank are left out when the configuration asks for one.
    exec("UPDATE kepra.config_kepra SET obrigatorio_banco_pagar = 1");
    // The seed gives title 70 just '.' as its bank number, so the receipt of movement 4 goes.
    // Movement 5 has no title to test and keeps its receipt.
    ASSERT_EQ(gravaRecibosCheque(janela_->Trabalho(), 10, pdf), 1);
    EXPECT_EQ(kf::test::pdfText(pdf).simplified().count(QStringLiteral("Recebemos de MATRIZ")), 1);
    EXPECT_FALSE(kf::test::pdfText(pdf).contains(QStringLiteral("NF-70")));
}

TEST_F(ImpressaoChequeTest, IssuedChequeListGroupsPerSupplierWithItsSums)
{
    // Splits the payment of movement 4 over two titles, 100.25 for title 70 and 50 for title 71.
    // The sum is still the 150.25 of the cheque, so the totals agree with the other tests.
    exec(R"(
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
        sequencial_especie_titulo, numero_titulo_banco, data_vencimento) VALUES (71, 1, 7, 'NF-71', 1, 'B-71', DATE '2024-03-10');
      UPDATE kepra_fin.pagamento_titulo SET valor_liquido = 100.25 WHERE id_pagamento_titulo = 1;
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, valor_pago, valor_liquido,
        sequencial_movimento_bancario) VALUES (2, 71, 50, 50, 4);
    )");
    escolheConta();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relacao.pdf"));
    // The viewer is shared by the whole program. It is replaced by one that writes the PDF without
    // opening a window, and put back right after the click because the lambda refers to the local
    // pdf.
    const auto antes = report::reportViewer();
    report::reportViewer() = [&pdf](report::Report& r, QWidget*) { report::renderToPdf(r, pdf); };
    janela_->b_relacaoClick();
    report::reportViewer() = antes;
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(janela_->clausula_in_movimento, (std::vector<qint64>{5, 4}));
    const QString texto = kf::test::pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação Cheques Emitidos"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Banco: Bradesco"))) << texto.toStdString();
    // The movement without payments (payee as supplier 0) and supplier 7
    // with its two titles and their sum; the summary sums both groups.
    EXPECT_TRUE(texto.contains(QStringLiteral("Fornecedor Fornecedor Dois"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Fornecedor Fornecedor Um"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("NF-71 B-71"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("150,25"))) << texto.toStdString();
    // 150.25 for supplier 7 plus 80 for the payee without payments.
    EXPECT_TRUE(texto.contains(QStringLiteral("230,25"))) << texto.toStdString();
}

TEST_F(ImpressaoChequeTest, TheModalWindowIsRefusedWhenTheClocksDisagree)
{
    // Both clocks are derived from this one instant, so they differ by exactly four hours however
    // slowly the test runs.
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    FormClocks relogios{[agora] { return agora.addSecs(4 * 3600); }, [agora] { return agora; }};
    MostraImpressaoCheque(true, relogios);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    // The fixture's own window is alive at this point but was made with CreateForm, so this global
    // pointer would be set only by the refused call.
    EXPECT_EQ(F_Impressao_Cheque_Ferolis, nullptr);
}

TEST_F(ImpressaoChequeTest, LookupsFillTheirFieldAndRunItsExit)
{
    struct Pergunta {
        QString sql;
        QVariantMap valores;
    };
    std::vector<Pergunta> perguntas;
    QVariant resposta;
    // Stands in for the search dialog: it records the SQL and the bound values and gives back
    // resposta. That variable is captured by reference, so each step sets it before it triggers a
    // lookup.
    janela_->PerguntaPesquisa = [&](const QString& sql, const QVariantMap& valores) {
        perguntas.push_back({sql, valores});
        return resposta;
    };
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and the result can be checked on the next line.
    const auto f3 = [](QWidget* campo) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(campo, &tecla);
    };
    // The bank: its name, then the bank's default agency and account.
    resposta = 237;
    f3(janela_->AdrockSpinEdit1);
    ASSERT_EQ(perguntas.size(), 1u);
    EXPECT_TRUE(perguntas[0].sql.contains(QLatin1String("KEPRA_FIN.BANCO")));
    EXPECT_TRUE(perguntas[0].sql.contains(QLatin1String(":WordSearch")));
    EXPECT_EQ(janela_->Edit2->text(), QStringLiteral("Bradesco"));
    EXPECT_EQ(janela_->Edit3->text(), QStringLiteral("Centro"));
    EXPECT_EQ(janela_->seq_conta, 10);

    // Cancelled: the fields stay as they are.
    resposta = QVariant();
    f3(janela_->Edit1);
    ASSERT_EQ(perguntas.size(), 2u);
    // The agency search is limited to the bank chosen before it, bound by name.
    EXPECT_EQ(perguntas[1].valores, (QVariantMap{{QStringLiteral("BANCO"), 237}}));
    EXPECT_EQ(janela_->Edit1->text(), QStringLiteral("1234"));

    // A refused choice keeps its message; the agency and account bound by name.
    resposta = QStringLiteral("9999");
    janela_->SpeedButton3->click();
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Agência Inexistente !"));
    resposta = QStringLiteral("1234");
    EXPECT_TRUE(janela_->SpeedButton3Click());
    EXPECT_EQ(janela_->Edit3->text(), QStringLiteral("Centro"));
    // The bank's exit has already filled in the account, so it is emptied here; otherwise the
    // check on 5555 could pass without the lookup.
    janela_->AdrockSpinEdit2->clear();
    resposta = QStringLiteral("5555");
    f3(janela_->AdrockSpinEdit2);
    // The agency is bound by its sequential id 1, not by the code 1234 that the field shows.
    EXPECT_EQ(perguntas.back().valores,
              (QVariantMap{{QStringLiteral("AGENCIA"), qint64(1)}, {QStringLiteral("EMPRESA"), 1}}));
    EXPECT_EQ(janela_->AdrockSpinEdit2->text(), QStringLiteral("5555"));
    EXPECT_EQ(janela_->Edit4->text(), QStringLiteral("Movimento"));
}

TEST_F(ImpressaoChequeTest, ThePayeeDialogChangesOnlyThePayeeAndOnlyOnOK)
{
    escolheConta();
    janela_->DBGrid1->setCurrentCell(0, 0);
    const QString antes = janela_->DBGrid1->item(0, 1)->text();
    // Cancel comes first, and a null esperado means that the text must still equal antes. After
    // the OK case antes would no longer match the grid.
    struct Caso {
        bool ok;
        const char* esperado;
    } casos[] = {{false, nullptr}, {true, "Fornecedor Renomeado"}};
    for (const Caso& c : casos) {
        bool visto = false;
        // Queued before the click because the click does not return until the dialog closes; the
        // timer fires inside the dialog's own event loop. For the same reason the captured
        // references are still valid when it runs.
        QTimer::singleShot(0, janela_, [&] {
            auto* d = qobject_cast<TF_Impressao_Cheque_Modifica_Ferolis*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            visto = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Modificar Cheque"));
            EXPECT_TRUE(d->DBEdit1->isReadOnly());
            EXPECT_TRUE(d->DBEdit3->isReadOnly());
            EXPECT_FALSE(d->DBEdit2->isReadOnly());
            EXPECT_EQ(d->DBEdit2->text(), antes);
            EXPECT_EQ(d->DBEdit2->maxLength(), 40);
            d->DBEdit2->setText(QStringLiteral("Fornecedor Renomeado"));
            c.ok ? d->B_OKClick(nullptr) : d->B_CancelaClick(nullptr);
        });
        janela_->b_modifica->click();
        // Fails if the timer never found the dialog, in which case the checks inside it were never
        // made.
        EXPECT_TRUE(visto);
        EXPECT_EQ(janela_->DBGrid1->item(0, 1)->text(), c.esperado ? QString::fromUtf8(c.esperado) : antes);
    }
    // The movement keeps its payee until the cheque is printed.
    EXPECT_EQ(scalar("SELECT string_agg(nominal, ',' ORDER BY nominal) FROM kepra_fin.movimento_bancario"
                     " WHERE sequencial_movimento_bancario IN (4, 5)"),
              "Fornecedor Dois,Fornecedor Um");
}

} // namespace
