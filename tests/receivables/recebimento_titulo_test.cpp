// The receipt window on a real database: the work-row proposal as a table,
// a bank receipt of several titles (movement, receipt rows, document, key
// drawn at show, refusals, a failing insert), the single-title receipts, the
// work table kept per window and inside the host's transaction, the
// cancellations and their permission, the charge-species check on the
// focused title, and return mode inside the goods-return screen's transaction.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "db_fixture.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/janelas_receber.h"
#include "receivables/recebimento_banco.h"
#include "receivables/recebimento_titulo.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kf;
using namespace kf::receivables;

namespace {

// Checks the proposal as a plain calculation, without a database. Amounts are in cents and the
// discount is in hundredths of a percent. The switches decide which of the four addition and
// deduction columns an amount lands in; the net is taken over as it is and never rebuilt from
// those columns.
TEST(PropostaRecebimento, AmountsByOverdueDiscountDateAndSwitches)
{
    const QDate base(2030, 3, 10);
    TituloAberto titulo;
    titulo.chave = 7;
    titulo.valorAberto = 100000; // 1.000,00
    titulo.valorAtualizado = 103500;
    titulo.valorMulta = 2000;
    titulo.valorMora = 1500;
    titulo.abatimento = 500;
    titulo.descontoCentesimos = 250; // 2,50 %
    // Sends the fine and the interest to the first addition, and the discount and the rebate to
    // the first deduction, so both columns have to add two sources.
    ParametrosRecebimento todos;
    todos.acrescimo1Multa = todos.acrescimo1Mora = true;
    todos.desconto1DescontoAte = todos.desconto1Abatimento = true;
    todos.contaAcrescimo1 = 3101;
    todos.contaDesconto1 = 3102;
    ParametrosRecebimento segundo; // the second addition and deduction only
    segundo.acrescimo2Mora = true;
    segundo.desconto2Abatimento = true;
    // The parameters are held by reference, which works because both sets are locals that outlive
    // the table. With 5 days overdue the addition is 2000 + 1500 = 3500. On the discount date the
    // deduction is 100000 x 250 / 10000 = 2500 plus the rebate of 500. With the second switches
    // just the interest and the rebate appear, since neither the fine nor the discount is switched
    // on.
    const struct {
        const char* nome;
        int diasAtraso;
        QDate dataDesconto;
        const ParametrosRecebimento& parametros;
        qint64 acrescimo1, acrescimo2, desconto1, desconto2;
    } casos[] = {
        {"overdue: fine plus interest", 5, QDate(), todos, 3500, 0, 500, 0},
        {"not overdue: no addition", 0, QDate(), todos, 0, 0, 500, 0},
        {"base date on the discount date", 0, base, todos, 0, 0, 2500 + 500, 0},
        {"a day after the discount date", 0, base.addDays(-1), todos, 0, 0, 500, 0},
        {"second switches", 5, base, segundo, 0, 1500, 0, 500},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TituloAberto t = titulo;
        t.diasAtraso = c.diasAtraso;
        t.dataDesconto = c.dataDesconto;
        // The last argument is the write-off type, which is passed through into the row unchanged.
        const LinhaTrabalho l = PropoeLinha(t, c.parametros, base, 4);
        EXPECT_EQ(l.titulo, 7);
        EXPECT_EQ(l.movimento, 1);
        EXPECT_EQ(l.cheque, 1);
        EXPECT_EQ(l.bruto, 100000);
        EXPECT_EQ(l.liquido, 103500) << "the net value is the database's updated value";
        EXPECT_EQ(l.acrescimo1, c.acrescimo1);
        EXPECT_EQ(l.acrescimo2, c.acrescimo2);
        EXPECT_EQ(l.desconto1, c.desconto1);
        EXPECT_EQ(l.desconto2, c.desconto2);
        EXPECT_EQ(l.tipoBaixa, 4);
        EXPECT_EQ(l.data, base);
    }
    // A discount of a fraction of a cent rounds half away from zero.
    TituloAberto meio = titulo;
    // Worked in cents: 1010 x 250 / 10000 = 25.25, which gives 25, and 1020 gives 25.5, which goes
    // up to 26. The rebate of 500 is added after the rounding.
    meio.valorAberto = 1010; // 10,10 at 2,50 % = 0,2525
    meio.dataDesconto = base;
    EXPECT_EQ(PropoeLinha(meio, todos, base, 1).desconto1, 25 + 500);
    meio.valorAberto = 1020; // 0,255
    EXPECT_EQ(PropoeLinha(meio, todos, base, 1).desconto1, 26 + 500);
}

// Seeds a small company and opens receipt windows on it through abre. The windows that "Baixar"
// opens are modal, so a test first queues the user's steps with banco or detalhe and then calls
// the click handler, which returns once those steps have closed the window.
class RecebimentoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Title 503 differs from the other two in its client and in its charge species 2, which
        // the pair (2, 1) bars for write-off type 1. Types 1 and 4 are bank types, with and
        // without an account of their own; account 6 is inactive. The parameters send fine and
        // interest to the first addition, account 100, and the rebate to the first deduction,
        // account 101. Just 502 has a rebate.
        exec(R"(
          INSERT INTO kepra_fin.indice (codigo_indice, descricao) VALUES (1, 'Real');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1),
            (2, 'Filial', 1);
          INSERT INTO kepra_fis.filial VALUES (1, 2);
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_fin.especie_cobranca VALUES (1, 'CO', 'Carteira'), (2, 'CO', 'Cartório');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um'), (2, 'Cliente Dois');
          INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
            (100, 1, 3101, 'Juros recebidos'), (101, 1, 3102, 'Descontos concedidos');
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco Um');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta,
            nome, ativa) VALUES (5, 1, 1, '1234', 'Movimento', 'S'), (6, 1, 1, '9999', 'Encerrada', 'N');
          INSERT INTO kepra_fin.especie_movimento VALUES ('CRE', 'Crédito', 'C');
          INSERT INTO kepra_fin.historico_bancario VALUES (10, 'Recebimento de títulos', 'CRE', 0);
          UPDATE kepra_fis.empresa SET codigo_historico_recebimento = 10;
          INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
            permite_alterar_conta, codigo_historico_bancario, permite_alterar_historico) VALUES
            (1, 'Banco', 'B', 1, 5, 1, 10, 0), (2, 'A Vista', 'D', 1, NULL, 0, NULL, 0),
            (3, 'Cancelamento', 'N', 1, NULL, 0, NULL, 0), (4, 'Banco sem conta', 'B', 1, NULL, 1, 10, 0),
            (5, 'Cheque', 'C', 1, NULL, 0, NULL, 0), (6, 'Conversão', 'V', 1, NULL, 0, NULL, 0);
          INSERT INTO kepra_fin.tipo_baixa_especie_cobranca VALUES (2, 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa, rec_acrescimo1, rec_desconto1, rec_acrescimo1_multa,
            rec_acrescimo1_mora, rec_desconto1_abatimento) VALUES (1, 100, 101, 1, 1, 1);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, cancelar_liquidacao) VALUES
            (1, 'Usuário', upper(session_user), 1);
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, codigo_cliente,
            sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, data_vencimento, valor, numero_titulo,
            id_especie_cobranca, abatimento) VALUES
            (501, 10, 1, 1, 1, 1, current_date + 10, 100.00, 'T1', 1, 0),
            (502, 10, 1, 1, 1, 1, current_date + 10, 200.00, 'T2', 1, 5.00),
            (503, 10, 2, 1, 1, 1, current_date + 10, 300.00, 'T3', 2, 0);
        )");
        // The window's database object borrows the fixture's connection, so exec and conta see the
        // window's uncommitted work and a BEGIN from a test is the transaction the window finds
        // open.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
    }
    // The windows are freed while the message service and the database object they use still
    // exist; after that the service pointer is cleared and the database object dropped, before the
    // base class tears down.
    void TearDown() override
    {
        for (auto* j : janelas_)
            j->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // A receipt window on the titles of client 1 or 2, with write-off type
    // `tipo`. In return mode the opener's steps: both company boxes on the
    // row 0, the base date today, the criterion "Cliente" with the return's
    // client, the selection locked, then the window shown.
    TF_Recebimento_Titulo* abre(int tipo, qint64 cliente = 1, bool devolucao = false)
    {
        auto* j = forms::CreateForm<TF_Recebimento_Titulo>();
        // Registered straight away, so TearDown frees the window even when one of the steps below
        // raises.
        janelas_.push_back(j);
        j->devolucao = devolucao;
        if (devolucao) {
            // The local-company box takes its rows from the same text as the company box, and it
            // has to be open before a row can be chosen in it.
            j->Q_Local->SetSQLText(j->Q_Empresa->SQLText());
            j->Q_Local->Open();
            TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox1, 0);
            TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox3, 0);
            j->DataBase->SetDate(QDate::currentDate());
            j->ComboBox1->setCurrentIndex(2);
            j->ComboBox1Change(j->ComboBox1);
            j->Edit2->setText(QString::number(cliente));
            j->Edit2Exit(j->Edit2);
            for (QWidget* w : std::initializer_list<QWidget*>{j->DBLookupComboBox1, j->DBLookupComboBox3, j->DataBase,
                                                              j->ComboBox1, j->Edit2, j->Edit_Mes, j->b_cliente})
                w->setEnabled(false);
            // In return mode the criteria are set and locked before the show; in the plain mode
            // below the window is shown first and then filled in, ending with a search.
            j->FormShow(nullptr);
        } else {
            j->FormShow(nullptr);
            TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox1, 1);
            TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox3, 0);
            j->ComboBox1->setCurrentIndex(2);
            j->Edit2->setText(QString::number(cliente));
            j->b_executaClick(j->b_executa);
        }
        // Only the text is set here; the type's exit handler is not run, so a test that needs its
        // effects calls it. The permission is written after the show because FormShow reads it
        // from the employee row and would overwrite it.
        j->Edit3->setText(QString::number(tipo));
        j->permite_cancelar = 1;
        return j;
    }
    // Plays the user in the modal window of class T that the next step shows;
    // a window the steps leave open is closed unanswered.
    template <class T> static void aoAbrir(std::function<void(T&)> passos)
    {
        // A zero timer fires once the modal window's own event loop runs, so this has to be called
        // before the step that shows the window. The steps may capture the test's locals by
        // reference, since the modal call returns before the test does.
        QTimer::singleShot(0, qApp, [passos = std::move(passos)] {
            // The cast gives null both when no modal window is up and when the active one is of
            // another class.
            auto* janela = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!janela) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " shown";
                return;
            }
            try {
                // Abort is the normal way a handler refuses and is let go. Anything else is
                // recorded as a failure here, because an exception must not escape through the Qt
                // event loop.
                passos(*janela);
            } catch (const Abort&) {
            } catch (...) {
                ADD_FAILURE() << "the user's steps raised";
            }
            // Without this a window the steps did not close would keep its modal loop running and
            // the test would never return.
            if (janela->isVisible())
                janela->SetModalResult(mrCancel);
        });
    }
    static void banco(std::function<void(TF_Recebimento_Titulo_Banco&)> passos)
    {
        aoAbrir<TF_Recebimento_Titulo_Banco>(std::move(passos));
    }
    static void detalhe(std::function<void(TF_Recebimento_Titulo_Banco_Detalhe&)> passos)
    {
        aoAbrir<TF_Recebimento_Titulo_Banco_Detalhe>(std::move(passos));
    }
    // OK in the bank window: true when it closed (the receipt posted).
    static bool ok(TF_Recebimento_Titulo_Banco& b)
    {
        // A refused OK leaves the window on the screen, so visibility tells a posted receipt from
        // a refused one.
        b.B_OKClick(b.B_OK);
        return !b.isVisible();
    }
    // Reads the dialog's dataset in cents, not the text of the edit, so it shows what would be
    // saved.
    static qint64 campo(TF_Recebimento_Titulo_Banco_Detalhe& d, const char* nome)
    {
        return d.MainTable->FieldByName(QLatin1String(nome)).AsCents();
    }
    // The window's open titles narrowed to one title, added by key.
    static void soTitulo(TF_Recebimento_Titulo* j, qint64 chave)
    {
        // abre leaves criterion 2 selected, and changing it to 0 drops the titles listed so far;
        // leaving the key edit then adds the one title.
        j->ComboBox1->setCurrentIndex(0);
        j->Edit1->setText(QString::number(chave));
        j->Edit1Exit(j->Edit1);
    }
    // Gives an empty text when nothing was shown, so a test can also expect silence.
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }
    std::string conta(const char* sql) const { return scalar(sql); }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Holds each window abre made until TearDown frees it; the tests never free them.
    std::vector<TF_Recebimento_Titulo*> janelas_;
};

// Three titles go into one movement with three receipt rows. The rebate of title 502 is recorded
// in its row as a deduction, yet the movement's value stays the sum of the net values.
TEST_F(RecebimentoTest, BankReceiptOfThreeTitles)
{
    // Charge species 1 on every title keeps type 1 from being refused because of title 503.
    exec("UPDATE kepra_fin.titulo_receber SET id_especie_cobranca = 1");
    TF_Recebimento_Titulo* j = abre(1);
    j->SelecionaTitulos({501, 502});
    // The list was read while 503 still belonged to client 2, so the search has to run again
    // before that title can be selected. The selection made before it does not survive, which is
    // checked next.
    exec("UPDATE kepra_fin.titulo_receber SET codigo_cliente = 1 WHERE sequencial_titulo_receber = 503");
    j->b_executaClick(j->b_executa);
    EXPECT_EQ(j->TitulosSelecionados(), QList<qint64>{501}) << "a new search forgets the selection but the focused row";
    j->SelecionaTitulos({501, 502, 503});
    QString documento, total;
    int linhas = 0;
    // The texts are copied out while the window is open and compared after the click returns, when
    // it is gone.
    banco([&](TF_Recebimento_Titulo_Banco& b) {
        documento = b.Edit7->text();
        total = b.Label9->text();
        linhas = b.DBGrid1->model()->rowCount();
        EXPECT_TRUE(ok(b));
    });
    j->b_baixarClick(j->b_baixar);
    EXPECT_EQ(linhas, 3) << "the selected titles in the bank window's grid";
    EXPECT_EQ(documento, QStringLiteral("DIVERSOS"));
    // 100 + 200 - 5 of rebate + 300 (no deduction in the net: the database's updated value).
    EXPECT_EQ(total, QStringLiteral("600,00"));
    EXPECT_EQ(conta("SELECT count(*) || ' ' || max(valor) || ' ' || max(origem) || ' ' || max(documento) || ' ' || "
                    "max(codigo_empresa) || ' ' || max(sequencial_conta_corrente) FROM kepra_fin.movimento_bancario"),
              "1 600.00 R DIVERSOS 1 5");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.recebimento_titulo r JOIN kepra_fin.movimento_bancario m "
                    "USING (sequencial_movimento_bancario)"),
              "3");
    // Just 502 has an amount in its first deduction, so only its row carries account 101.
    EXPECT_EQ(conta("SELECT string_agg(conta_acrescimo1 || '/' || conta_desconto1 || '/' || desconto1, ',' ORDER BY "
                    "sequencial_titulo_receber) FROM kepra_fin.recebimento_titulo"),
              "0/0/0.00,0/101/5.00,0/0/0.00")
        << "an empty account is written as 0";
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.titulo_receber WHERE data_baixa IS NOT NULL"), "3");
    EXPECT_TRUE(j->Q_Titulo_Aberto->IsEmpty()) << "the open titles are refreshed";
}

// With the sequence option on, the movement key is drawn when the bank window shows and is
// proposed as the document, so the stored key and document must be the same text. The refusals
// that follow each use a new window and must leave that single movement as it was.
TEST_F(RecebimentoTest, BankReceiptDrawsTheKeyAtShowAndRefusesWhatIsMissing)
{
    exec("UPDATE kepra.config_kepra SET gera_doc_sequencial_bancario = 1");
    TF_Recebimento_Titulo* j = abre(1);
    QString documento;
    banco([&](TF_Recebimento_Titulo_Banco& b) {
        documento = b.Edit7->text();
        EXPECT_EQ(QString::number(b.seq_movimento_bancario), b.Edit7->text());
        EXPECT_TRUE(ok(b));
    });
    // This settles one of client 1's two titles. The other stays open through all the refusals and
    // gives each later window a title to work on.
    j->b_baixarClick(j->b_baixar); // the focused title alone
    EXPECT_FALSE(documento.isEmpty());
    EXPECT_EQ(conta("SELECT sequencial_movimento_bancario || ' ' || documento FROM kepra_fin.movimento_bancario"),
              (documento + QLatin1Char(' ') + documento).toStdString());

    // The order matters, because the last two cases change the database for good. The first of
    // them moves account 5 to company 3; the next switches the company check off again and lists
    // just account 6 for type 1, so that account 5 now fails for a different reason. The case on
    // the used document takes the one drawn above.
    const struct {
        const char* nome;
        int tipo;
        std::function<void(TF_Recebimento_Titulo_Banco&)> usuario;
        QString mensagem;
    } casos[] = {
        {"no account", 4, {}, QStringLiteral("Número de Conta Corrente Inválido !")},
        {"inactive account", 1, [](auto& b) { b.Edit3->setText(QStringLiteral("9999")); },
         QStringLiteral("Número de Conta Corrente Inválido !")},
        {"no standard text", 1, [](auto& b) { b.Edit5->clear(); }, QStringLiteral("Falta Dados !")},
        {"every work row deleted", 1,
         [](auto& b) {
             // Each click deletes the current work row of the opener's query, so the loop ends
             // when none is left, and the total follows down to zero.
             while (!F_Recebimento_Titulo->Q_Recebimento_Titulo->IsEmpty())
                 b.b_excluiClick(b.b_exclui);
             EXPECT_EQ(b.Label9->text(), QStringLiteral("0,00"));
         },
         QStringLiteral("Falta Dados !")},
        {"document used", 1, [&](auto& b) { b.Edit7->setText(documento); },
         QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !")},
        {"account of another company under UTILIZA_EMPRESA_LOCAL", 1,
         [&](auto&) {
             // The change is made after the window has opened, so the refusal has to come from a
             // check made at OK and not from what was read at show.
             exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Outra');"
                  "UPDATE kepra_fin.conta_corrente SET codigo_empresa = 3 WHERE sequencial_conta_corrente = 5;"
                  "UPDATE kepra.config_kepra SET utiliza_empresa_local = 1");
         },
         QStringLiteral("Número de Conta Corrente Inválido !")},
        {"account not permitted for the type", 1,
         [&](auto&) {
             exec("UPDATE kepra.config_kepra SET utiliza_empresa_local = 0;"
                  "INSERT INTO kepra_fin.tipo_baixa_conta_corrente VALUES (1, 6)");
         },
         QStringLiteral("Número de Conta Corrente Inválido !")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_Recebimento_Titulo* k = abre(c.tipo);
        banco([&](TF_Recebimento_Titulo_Banco& b) {
            if (c.usuario)
                c.usuario(b);
            EXPECT_FALSE(ok(b)) << "the window stays open";
        });
        // Drops earlier messages, so the text compared below comes from this attempt.
        messages_.shown.clear();
        k->b_baixarClick(k->b_baixar);
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
        EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "1") << "nothing written";
    }
}

// Type 1 has a free account and a locked text, type 4 no account, and type 10 the reverse locks of
// type 1. Each lock closes both the edit and its search button. Text 11 differs from 10 in its
// last column, and with it the movement kind can be changed.
TEST_F(RecebimentoTest, TheBankWindowProposesTheTypesAccountAndTextWithTheirLocks)
{
    exec(R"(
      INSERT INTO kepra_fin.historico_bancario VALUES (11, 'Crédito avulso', 'CRE', 1);
      INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
        permite_alterar_conta, codigo_historico_bancario, permite_alterar_historico) VALUES
        (10, 'Banco fixo', 'B', 1, 5, 0, 11, 1);
    )");
    const struct {
        int tipo;
        const char* conta;
        bool contaLivre;
        const char* historico;
        bool historicoLivre;
        const char* descricao;
        bool especieLivre;
    } casos[] = {
        {1, "1234", true, "10", false, "Recebimento de títulos", false},
        {4, "", true, "10", false, "Recebimento de títulos", false},
        {10, "1234", false, "11", true, "Crédito avulso", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        TF_Recebimento_Titulo* j = abre(c.tipo);
        banco([&](TF_Recebimento_Titulo_Banco& b) {
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Recebimento Título"));
            EXPECT_EQ(b.Edit3->text(), QLatin1String(c.conta));
            EXPECT_EQ(b.Edit3->ReadOnly(), !c.contaLivre);
            EXPECT_EQ(b.b_conta->isEnabled(), c.contaLivre);
            EXPECT_EQ(b.Edit5->text(), QLatin1String(c.historico)) << "the type's text replaces the company's";
            EXPECT_EQ(b.Edit5->ReadOnly(), !c.historicoLivre);
            EXPECT_EQ(b.b_historico->isEnabled(), c.historicoLivre);
            EXPECT_EQ(b.Label12->text(), QString::fromUtf8(c.descricao));
            EXPECT_EQ(b.Edit6->text(), QStringLiteral("CRE"));
            EXPECT_EQ(b.Edit6->ReadOnly(), !c.especieLivre);
            EXPECT_EQ(b.b_especie->isEnabled(), c.especieLivre);
            EXPECT_EQ(b.Label_NomeConta->text(), QStringLiteral("-")) << "resolved on leaving the field";
            // Type 4 proposes no account, so there is nothing to resolve on leaving the field.
            if (*c.conta) {
                EXPECT_TRUE(b.Edit3Exit(true));
                EXPECT_EQ(b.Label_NomeConta->text(), QStringLiteral("Movimento"));
                EXPECT_EQ(b.Label_NomeBanco->text(), QStringLiteral("Banco Um"));
            }
            // A code that names no standard text empties and locks the kind.
            b.Edit5->setText(QStringLiteral("77"));
            EXPECT_TRUE(b.Edit5Exit(true));
            EXPECT_TRUE(b.Label12->text().isEmpty());
            EXPECT_TRUE(b.Edit6->text().isEmpty());
            EXPECT_TRUE(b.Edit6->ReadOnly());
            EXPECT_FALSE(b.b_especie->isEnabled());
            // Cancelling writes no movement, so the same titles are still open for the next case.
            b.B_CancelaClick(b.B_Cancela);
            EXPECT_FALSE(b.isVisible());
        });
        j->b_baixarClick(j->b_baixar);
        EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0");
    }
}

// The added constraint lets the movement through and rejects the receipt row, since each title is
// worth more than 50. Finding no movement afterwards shows that both are written as one unit even
// when no transaction was open before.
TEST_F(RecebimentoTest, AFailingReceiptRowLeavesNothing)
{
    TF_Recebimento_Titulo* j = abre(1);
    // The work row's title gone from under it: the receipt row cannot be written.
    exec("ALTER TABLE kepra_fin.recebimento_titulo ADD CONSTRAINT falha CHECK (valor_bruto < 50)");
    banco([&](TF_Recebimento_Titulo_Banco& b) {
        // The error is caught inside the steps; if it got out, aoAbrir would report it as a
        // failure of the user's steps.
        EXPECT_ANY_THROW(b.B_OKClick(b.B_OK));
        EXPECT_TRUE(b.isVisible()) << "the window stays open";
    });
    j->b_baixarClick(j->b_baixar);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.recebimento_titulo"), "0");
}

// The dialog proposes the amounts and the opener posts them only if it was saved. A typed
// deduction of 10,00 on the 100,00 title gives a net of 90,00 and brings in deduction account 101.
// A full return starts from a gross of zero and no accounts, which are stored as 0.
TEST_F(RecebimentoTest, SingleTitleReceiptsWriteTheDialogsAmountsWhenSaved)
{
    const struct {
        const char* nome;
        int tipo;
        bool integral;
        bool grava;
        const char* esperado;
    } casos[] = {
        {"D saved with a typed rebate", 2, false, true, "1 501 2 100.00 90.00 10.00 101 0"},
        {"N saved", 3, false, true, "1 501 3 100.00 90.00 10.00 101 0"},
        {"D left", 2, false, false, "0"},
        {"D of a full return: zeros", 2, true, true, "1 501 2 0.00 0.00 0.00 0 0"},
    };
    // Opens the first deduction's amount for typing.
    exec("UPDATE kepra_fin.parametros SET rec_desconto1_permite_valor = 1");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the previous case's receipt, because a title that is still settled cannot be
        // added by key again.
        exec("DELETE FROM kepra_fin.recebimento_fatura");
        TF_Recebimento_Titulo* j = abre(c.tipo);
        soTitulo(j, 501);
        j->devolucao_integral = c.integral;
        int tag = -1;
        detalhe([&](TF_Recebimento_Titulo_Banco_Detalhe& d) {
            EXPECT_TRUE(d.DBDateEdit1->isEnabled()) << "the date is the caller's to open";
            if (c.integral) {
                EXPECT_EQ(campo(d, "VALOR_BRUTO"), 0);
                EXPECT_TRUE(d.MainTable->FieldByName(QStringLiteral("CONTA_CD1")).IsNull());
            } else {
                d.DBEdit9->setText(QStringLiteral("10,00"));
            }
            messages_.answers = {mrNo};
            // Tag ends at 1 after a save and at 0 after leaving; in the second case the table
            // stays empty.
            c.grava ? d.B_GravaClick(d.B_Grava) : d.B_SairClick(d.B_Sair);
            tag = d.Tag;
        });
        j->b_baixarClick(j->b_baixar);
        EXPECT_EQ(tag, c.grava ? 1 : 0);
        // With no row the max is null and the coalesce leaves just the count, which is why the
        // case of the abandoned dialog expects a single 0.
        EXPECT_EQ(conta("SELECT count(*) || coalesce(max(' ' || sequencial_titulo_receber || ' ' || codigo_tipo_baixa "
                        "|| ' ' || valor_bruto || ' ' || valor_liquido || ' ' || desconto1 || ' ' || conta_desconto1 "
                        "|| ' ' || conta_acrescimo1), '') FROM kepra_fin.recebimento_fatura"),
                  c.esperado);
    }
}

// An amount in an addition needs an account. The account is removed from the parameters, so typing
// 1,00 makes the save refuse, and putting 0 back lifts the need.
TEST_F(RecebimentoTest, AnAdditionWithoutItsAccountIsRefused)
{
    exec("UPDATE kepra_fin.parametros SET rec_acrescimo1 = NULL");
    TF_Recebimento_Titulo* j = abre(2);
    soTitulo(j, 501);
    // Set after the window is open and the title chosen, so the dialog has to read the switches
    // when it is created.
    exec("UPDATE kepra_fin.parametros SET rec_acrescimo2_permite_conta = 1, rec_desconto1_permite_valor = 1");
    detalhe([&](TF_Recebimento_Titulo_Banco_Detalhe& d) {
        // Of the eight switches only the two set open their fields.
        const forms::TDBEdit* valores[4] = {d.DBEdit7, d.DBEdit8, d.DBEdit9, d.DBEdit10};
        // The four arrays run in parallel: first addition, second addition, first deduction,
        // second deduction. The two switches set above open the amount of the third and the
        // account of the second.
        const forms::TDBEdit* contas[4] = {d.DBEdit11, d.DBEdit12, d.DBEdit13, d.DBEdit14};
        const QToolButton* pesquisas[4] = {d.b_ca1, d.b_ca2, d.b_cd1, d.b_cd2};
        const bool abertos[4] = {false, false, true, false};
        const bool contasAbertas[4] = {false, true, false, false};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(valores[i]->isEnabled(), abertos[i]) << i;
            EXPECT_EQ(contas[i]->isEnabled(), contasAbertas[i]) << i;
            EXPECT_EQ(pesquisas[i]->isEnabled(), contasAbertas[i]) << i;
        }
        EXPECT_TRUE(d.DBEdit1->isEnabled() && !d.DBEdit6->isEnabled()) << "\"&Bruto\" chosen at creation";
        // Setting the text from code works on a disabled edit, which is how an amount gets into a
        // field the user could not reach.
        d.DBEdit7->setText(QStringLiteral("1,00"));
        EXPECT_THROW(d.B_GravaClick(d.B_Grava), Abort);
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("Falta Conta Acréscimo 1 !"));
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        d.DBEdit7->setText(QStringLiteral("0"));
        // The second radio button lets the net be typed in place of the gross. With no additions
        // or deductions a net of 90,00 gives a gross of 9000 cents.
        d.RadioButton2->click();
        EXPECT_TRUE(d.DBEdit6->isEnabled() && !d.DBEdit1->isEnabled());
        d.DBEdit6->setText(QStringLiteral("90,00"));
        d.B_GravaClick(d.B_Grava);
        EXPECT_EQ(campo(d, "VALOR_BRUTO"), 9000) << "the gross recomputed from the net";
    });
    j->b_baixarClick(j->b_baixar);
    EXPECT_EQ(conta("SELECT valor_bruto || ' ' || valor_liquido FROM kepra_fin.recebimento_fatura"), "90.00 90.00");
}

// The windows share one session and one work table, so each must read back only its own rows: 501
// for the first and 503 for the second. The second half posts a receipt inside a transaction
// opened by the host and rolls it back from outside.
TEST_F(RecebimentoTest, TwoWindowsKeepTheirWorkRowsAndTheHostsTransactionStaysOpen)
{
    exec("UPDATE kepra_fin.titulo_receber SET id_especie_cobranca = 1");
    TF_Recebimento_Titulo* a = abre(1);
    soTitulo(a, 501);
    // Cancelling the bank window leaves the work rows in place, which is what lets them be counted
    // below.
    banco([](TF_Recebimento_Titulo_Banco& janela) { janela.B_CancelaClick(janela.B_Cancela); });
    a->b_baixarClick(a->b_baixar);
    TF_Recebimento_Titulo* b = abre(1, 2);
    banco([](TF_Recebimento_Titulo_Banco& janela) { janela.B_CancelaClick(janela.B_Cancela); });
    b->b_baixarClick(b->b_baixar);
    ASSERT_EQ(a->LinhasTrabalho().size(), 1u);
    ASSERT_EQ(b->LinhasTrabalho().size(), 1u);
    EXPECT_EQ(a->LinhasTrabalho().front().titulo, 501);
    EXPECT_EQ(b->LinhasTrabalho().front().titulo, 503);

    // The rows of the first two windows were written before this BEGIN, so the ROLLBACK further
    // down cannot take them away.
    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Pendente do host')");
    TF_Recebimento_Titulo* c = abre(1, 1);
    banco([](TF_Recebimento_Titulo_Banco& janela) { EXPECT_TRUE(ok(janela)); });
    // The movement is visible on the connection right after the click, although the window must
    // leave the commit to the host.
    c->b_baixarClick(c->b_baixar);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "1");
    exec("ROLLBACK");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.cliente WHERE codigo_cliente = 9"), "0")
        << "nothing committed the host's work";
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0");
    EXPECT_EQ(a->LinhasTrabalho().size(), 1u) << "the work rows survive the host's rollback";
}

TEST_F(RecebimentoTest, AnotherSessionHasAWorkTableOfItsOwn)
{
    exec("UPDATE kepra_fin.titulo_receber SET id_especie_cobranca = 1");
    TF_Recebimento_Titulo* a = abre(1);
    // No steps are needed; aoAbrir closes the window unanswered once the work rows exist.
    banco([](TF_Recebimento_Titulo_Banco&) {});
    a->b_baixarClick(a->b_baixar);
    // The same program on a second session (another user's desktop).
    host::Conn outra = db_->connect();
    // Moves the shared database object to the second connection, so the window opened next creates
    // and fills its work table there. It is moved back before the first session's rows are read,
    // which also means that TearDown frees both windows on the fixture's connection.
    database_->attachHandle(outra.get());
    TF_Recebimento_Titulo* b = abre(1, 2);
    banco([](TF_Recebimento_Titulo_Banco&) {});
    b->b_baixarClick(b->b_baixar);
    // Counted directly on the second connection: the table has the same name in both sessions, and
    // this one holds a single row.
    EXPECT_EQ(host::scalar(outra.get(), "SELECT count(*) FROM work_recebimento"), "1");
    database_->attachHandle(conn());
    EXPECT_EQ(conta("SELECT string_agg(sequencial_titulo_receber::text, ',') FROM work_recebimento"),
              std::to_string(a->LinhasTrabalho().front().titulo))
        << "each session sees only its own rows";
}

// Picks a write-off type in the second tab's filter, as the user does.
void EscolheTipo(TF_Recebimento_Titulo* j, int tipo)
{
    // Looks the type up by the code stored with the item, not by position; code 0 is the entry for
    // all types.
    j->ComboBox_TipoBaixa->setCurrentIndex(j->ComboBox_TipoBaixa->findData(tipo));
}

// Adds a ready-made bank receipt for the tests that cancel or change receipts. These read the list
// through LeBaixas or through the second tab and then act on one row of it.
class CancelamentoTest : public RecebimentoTest {
protected:
    // A bank receipt of 501 and 502.
    LinhaBaixa recebe(TF_Recebimento_Titulo* j)
    {
        j->SelecionaTitulos({501, 502});
        banco([](TF_Recebimento_Titulo_Banco& b) { EXPECT_TRUE(ok(b)); });
        j->b_baixarClick(j->b_baixar);
        // Reads back today's receipts of all types, as 0 sets no filter. Callers rely on the
        // single row found here.
        const auto baixas = j->LeBaixas(QDate::currentDate(), QDate::currentDate(), 0);
        EXPECT_EQ(baixas.size(), 1u);
        // The size check above does not stop the test, so the empty case has to be handled before
        // taking the first row.
        return baixas.empty() ? LinhaBaixa() : baixas.front();
    }
};

// Covers reading the list and cancelling from it. The bank receipt counts 30000 cents, the net of
// both titles, without the rebate taken off.
TEST_F(CancelamentoTest, CancellingABankReceipt)
{
    TF_Recebimento_Titulo* j = abre(1);
    const LinhaBaixa baixa = recebe(j);
    EXPECT_EQ(baixa.tipo(), LinhaBaixa::Tipo::Movimento);
    EXPECT_EQ(baixa.valor, 30000);
    // A title receipt beside it: the totals cover both rows.
    exec("INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto, "
         "valor_liquido, data) VALUES (503, 2, 300, 290, current_date)");
    // The totals are repeated on each row, so they are checked on the first and on the last. The
    // title receipt enters with its net of 290, not its gross of 300: 30000 + 29000 = 59000.
    const auto baixas = j->LeBaixas(QDate::currentDate(), QDate::currentDate(), 0);
    ASSERT_EQ(baixas.size(), 2u);
    EXPECT_EQ(baixas.front().valorTotal, 59000);
    EXPECT_EQ(baixas.back().quantidadeTotal, 2);
    EXPECT_EQ(j->LeBaixas(QDate::currentDate(), QDate::currentDate(), 2).size(), 1u) << "filtered by type";
    EXPECT_TRUE(j->LeBaixas(QDate::currentDate().addDays(1), QDate::currentDate().addDays(2), 0).empty());
    // The answers are used up one per question, so each click needs its own.
    messages_.answers = {mrNo};
    j->b_cancelarClick(baixa);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "1") << "only Yes cancels";
    messages_.answers = {mrYes};
    j->b_cancelarClick(baixa);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0");
    // Title 503 must not appear here, because its receipt was not the one cancelled.
    EXPECT_EQ(conta("SELECT string_agg(sequencial_titulo_receber::text, ',' ORDER BY 1) FROM kepra_fin.titulo_receber "
                    "WHERE data_baixa IS NULL"),
              "501,502")
        << "the bank receipt's titles reopen; the title receipt stays";
}

// The receipts are planted by SQL. Titles 502 and 503 are the origins of conversion 9 and 601 and
// 602 its destinations. The two conversion receipts fold into a single line, so with the cash
// receipt the list has two rows, and the value of 50000 comes from 2 x 250.00.
TEST_F(CancelamentoTest, CancellingATitleReceiptAndAConversion)
{
    exec(R"(
      INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto,
        valor_liquido, data) VALUES (501, 2, 100, 100, current_date), (502, 6, 200, 200, current_date),
        (503, 6, 300, 300, current_date);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, codigo_cliente,
        sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, data_vencimento, valor, numero_titulo)
        VALUES (601, 10, 1, 1, 1, 1, current_date + 30, 250.00, 'N1'), (602, 10, 1, 1, 1, 1, current_date + 60, 250.00, 'N2');
      INSERT INTO kepra_fin.conversao_titulo_receber VALUES (9, current_date);
      INSERT INTO kepra_fin.item_conversao_receber VALUES (9, 502, 'O'), (9, 503, 'O'), (9, 601, 'D'), (9, 602, 'D');
    )");
    TF_Recebimento_Titulo* j = abre(1);
    const auto baixas = j->LeBaixas(QDate::currentDate(), QDate::currentDate(), 0);
    ASSERT_EQ(baixas.size(), 2u);
    // The rows are searched by kind, so the test does not rest on the order of the list.
    const auto conversao = std::find_if(baixas.begin(), baixas.end(),
                                        [](const LinhaBaixa& b) { return b.tipo() == LinhaBaixa::Tipo::Conversao; });
    const auto titulo = std::find_if(baixas.begin(), baixas.end(),
                                     [](const LinhaBaixa& b) { return b.tipo() == LinhaBaixa::Tipo::Titulo; });
    // Both must be found before they are dereferenced below.
    ASSERT_NE(conversao, baixas.end());
    ASSERT_NE(titulo, baixas.end());
    EXPECT_EQ(conversao->especie, QStringLiteral("CONV."));
    EXPECT_EQ(conversao->documento, QStringLiteral("9"));
    EXPECT_EQ(conversao->valor, 50000) << "the destination titles' sum";
    EXPECT_EQ(conversao->historico, QStringLiteral("CONVERSÃO DE TÍTULOS"));
    EXPECT_EQ(titulo->especie, QStringLiteral("T I T"));
    messages_.answers = {mrYes, mrYes};
    j->b_cancelarClick(*titulo);
    j->b_cancelarClick(*conversao);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.conversao_titulo_receber"), "0");
    // The limit of 600 keeps the conversion's destination titles out of the check, leaving the
    // three that were settled before.
    EXPECT_EQ(conta("SELECT string_agg(sequencial_titulo_receber::text, ',' ORDER BY 1) FROM kepra_fin.titulo_receber "
                    "WHERE data_baixa IS NULL AND sequencial_titulo_receber < 600"),
              "501,502,503");
}

// Taking 501 out reduces the movement from 300.00 to 200.00 and reopens the title with nothing
// received. Once 502 goes as well no title is left, and an empty movement is not kept.
TEST_F(CancelamentoTest, TakingTitlesOutOfABankReceipt)
{
    TF_Recebimento_Titulo* j = abre(1);
    const LinhaBaixa baixa = recebe(j);
    j->SpeedButton2Click(baixa.movimentoBancario, 501);
    EXPECT_EQ(conta("SELECT valor FROM kepra_fin.movimento_bancario"), "200.00") << "the other's net value";
    EXPECT_EQ(conta("SELECT coalesce(data_baixa::text, 'aberto') || ' ' || valor_recebido FROM kepra_fin.titulo_receber "
                    "WHERE sequencial_titulo_receber = 501"),
              "aberto 0.00");
    j->SpeedButton2Click(baixa.movimentoBancario, 502);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0") << "the only title takes the movement";
}

TEST_F(CancelamentoTest, WithoutPermissionBothHandlersRefuse)
{
    TF_Recebimento_Titulo* j = abre(1);
    const LinhaBaixa baixa = recebe(j);
    exec("UPDATE kepra_rh.funcionario SET cancelar_liquidacao = 0");
    // abre forced the permission on, so the window is shown again to read the changed employee
    // row.
    j->FormShow(nullptr);
    EXPECT_EQ(j->permite_cancelar, 0);
    EXPECT_THROW(j->b_cancelarClick(baixa), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Usuário sem permissão para esta operação!"));
    EXPECT_THROW(j->SpeedButton2Click(baixa.movimentoBancario, 501), Abort);
    // Both receipt rows are still there, so the refusals came before anything was written.
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.recebimento_titulo"), "2");
}

// The trigger makes deleting the cheque fail in the middle of a cancellation. In PostgreSQL a
// failed statement blocks its transaction until it is rolled back at least to a savepoint, so the
// SELECT that follows can succeed only if the window undid just its own part.
TEST_F(CancelamentoTest, AFailingChequeProcedureUndoesItsCancellationAlone)
{
    exec(R"(
      INSERT INTO kepra_fin.cheque_pre (sequencial_cheque_pre, numero_cheque, valor, data) VALUES (77, 123, 100, current_date);
      INSERT INTO kepra_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber,
        codigo_tipo_baixa, valor_bruto, valor_liquido, data) VALUES (1, 501, 5, 100, 100, current_date);
      INSERT INTO kepra_fin.link_recebimento_cheque VALUES (1, 77);
      CREATE FUNCTION kepra_fin.falha_cheque() RETURNS trigger LANGUAGE plpgsql AS
        $$ BEGIN RAISE EXCEPTION 'cheque compensado'; END $$;
      CREATE TRIGGER falha BEFORE DELETE ON kepra_fin.cheque_pre FOR EACH ROW EXECUTE FUNCTION kepra_fin.falha_cheque();
    )");
    TF_Recebimento_Titulo* j = abre(5, 1, true);
    const auto baixas = j->LeBaixas(QDate::currentDate(), QDate::currentDate(), 0);
    ASSERT_EQ(baixas.size(), 1u);
    EXPECT_EQ(baixas.front().tipo(), LinhaBaixa::Tipo::Cheque);
    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Trabalho da tela')");
    messages_.answers = {mrYes};
    EXPECT_ANY_THROW(j->b_cancelarClick(baixas.front()));
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.cliente WHERE codigo_cliente = 9"), "1")
        << "the screen's earlier work survives";
    // The transaction can still be committed, and the cheque is there afterwards.
    exec("COMMIT");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.cheque_pre"), "1");
}

// Codes 0, 99, 8 (not for receivables) and 9 (reserved for another user) are refused silently.
// Code 7 exists but its kind X is not among the supported ones, which brings up the message. An
// accepted type also decides the selection: one title for type 2, several for types 1 and 6.
TEST_F(RecebimentoTest, WriteOffTypeCheck)
{
    exec(R"(
      INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber) VALUES
        (7, 'Outra letra', 'X', 1), (8, 'Só a pagar', 'B', 0), (9, 'De outro usuário', 'D', 1);
      INSERT INTO kepra_fin.tipo_baixa_usuario VALUES (9, 'OUTRO');
    )");
    const QString duasLinhas = QStringLiteral(
        "Tipo de baixa inválida !\rSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', 'Cancelamento', "
        "'Desconto Folha', 'Conversão' e 'A Vista'.");
    const struct {
        const char* codigo;
        bool aceito;
        bool multiSelecao;
        QString mensagem;
    } casos[] = {
        {"0", false, false, {}},   {"99", false, false, {}}, {"8", false, false, {}}, {"9", false, false, {}},
        {"7", false, false, duasLinhas}, {"2", true, false, {}}, {"1", true, true, {}}, {"6", true, true, {}},
    };
    TF_Recebimento_Titulo* j = abre(1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        messages_.shown.clear();
        j->Edit3->setText(QString::fromLatin1(c.codigo));
        EXPECT_EQ(j->Edit3Exit(nullptr), c.aceito);
        EXPECT_EQ(j->b_baixar->isEnabled(), c.aceito);
        if (c.aceito)
            EXPECT_EQ(j->MultiSelecao(), c.multiSelecao);
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
    }
    // The exit handler is skipped on purpose: "Baixar" checks the type again by itself, and here
    // it does say why it refuses.
    j->Edit3->setText(QStringLiteral("0"));
    j->b_baixarClick(nullptr);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Tipo de baixa inválida !"));
}

// The three ways of adding a title collect into a list that lasts until the criterion changes. Key
// and number accept open titles only, while the bank number also accepts a settled one.
TEST_F(RecebimentoTest, TitlesAddedByKeyNumberOrBankNumber)
{
    exec("UPDATE kepra_fin.titulo_receber SET numero_titulo_banco = '0001' || sequencial_titulo_receber");
    exec("UPDATE kepra_fin.titulo_receber SET data_baixa = current_date WHERE sequencial_titulo_receber = 503");
    TF_Recebimento_Titulo* j = abre(1);
    j->ComboBox1->setCurrentIndex(0);
    for (const char* chave : {"501", "501"}) {
        j->Edit1->setText(QLatin1String(chave));
        j->Edit1Exit(j->Edit1);
        EXPECT_TRUE(j->Edit1->text().isEmpty()) << "the key edit is cleared for the next one";
    }
    EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), 1) << "a key entered twice shows its title once";
    j->InsereChave(502);
    EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), 2);
    const struct {
        int criterio;
        std::function<void()> insere;
        QString mensagem;
    } recusas[] = {
        {0, [&] { j->InsereChave(503); }, QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !")},
        {1, [&] { j->InsereNumero(QStringLiteral("T3")); },
         QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!")},
        {4, [&] { j->InsereNumero(QStringLiteral("999")); }, QStringLiteral("Título receber inexistente nesta empresa!")},
    };
    for (const auto& r : recusas) {
        j->ComboBox1->setCurrentIndex(r.criterio);
        // Called by hand because setting the index it already has emits no signal, as happens with
        // criterion 0 in the first case.
        j->ComboBox1Change(nullptr);
        EXPECT_THROW(r.insere(), Abort);
        EXPECT_EQ(ultimaMensagem(), r.mensagem);
    }
    // A criterion change forgot the keys gathered so far.
    j->ComboBox1->setCurrentIndex(1);
    j->ComboBox1Change(nullptr);
    // The spaces around the number are ignored.
    j->InsereNumero(QStringLiteral(" T2 "));
    EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), 1);
    j->ComboBox1->setCurrentIndex(4);
    j->ComboBox1Change(nullptr);
    j->InsereNumero(QStringLiteral("0001503")); // settled titles count by bank number, the list shows open ones
    j->InsereNumero(QStringLiteral("0001501"));
    EXPECT_EQ(j->Q_Titulo_Aberto->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("T1"));
    EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), 1);
}

// Month 0 means every month. The due date is 10 days ahead, and the month after it never equals
// it, so that search must come back empty. Criterion 5 reads the code as a representative, which
// just title 503 has. The period takes both clients, hence three rows.
TEST_F(RecebimentoTest, SearchByPeriodAndByClientAndMonth)
{
    exec("INSERT INTO kepra_fin.representante (codigo_representante, razao_social) VALUES (7, 'Representante');"
         "UPDATE kepra_fin.titulo_receber SET codigo_representante = 7 WHERE sequencial_titulo_receber = 503");
    TF_Recebimento_Titulo* j = abre(1);
    const QDate vencimento = QDate::currentDate().addDays(10);
    const struct {
        const char* nome;
        int criterio;
        qint64 codigo;
        int mes;
        QDate inicial, final;
        int linhas;
    } casos[] = {
        {"client 1, every month", 2, 1, 0, {}, {}, 2},
        {"client 1, the due month", 2, 1, vencimento.month(), {}, {}, 2},
        {"client 1, another month", 2, 1, vencimento.addMonths(1).month(), {}, {}, 0},
        {"representative 7", 5, 7, 0, {}, {}, 1},
        {"period around the due date", 3, 0, 0, vencimento, vencimento, 3},
        {"period before it", 3, 0, 0, vencimento.addDays(-5), vencimento.addDays(-1), 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The fields are filled for every case, including those its criterion does not use, so no
        // value from the case before is left behind.
        j->ComboBox1->setCurrentIndex(c.criterio);
        j->ComboBox1Change(nullptr);
        j->Edit2->setText(QString::number(c.codigo));
        j->Edit_Mes->setText(QString::number(c.mes));
        j->DateEdit1->SetDate(c.inicial);
        j->DateEdit2->SetDate(c.final);
        j->b_executaClick(j->b_executa);
        EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), c.linhas);
    }
    // The two dates are swapped by one day; the search is refused before it runs.
    j->DateEdit1->SetDate(vencimento);
    j->DateEdit2->SetDate(vencimento.addDays(-1));
    EXPECT_THROW(j->b_executaClick(j->b_executa), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Data Inicial não pode ser maior que Data Final !"));
    EXPECT_FALSE(j->DateEdit1->Date().isValid()) << "the initial date is cleared";
}

// The title was due yesterday, with a fine of 2,00 and interest of 0,10 a day. A base date 9 days
// from now is 10 days late, so 200 cents of fine and 10 x 10 = 100 cents of interest are added.
TEST_F(RecebimentoTest, TheBaseDateRefreshesAndTheLocalBoxSetsTheCompany)
{
    exec("UPDATE kepra_fin.titulo_receber SET multa = 2.00, mora_diaria = 0.10, data_vencimento = current_date - 1");
    TF_Recebimento_Titulo* j = abre(1);
    soTitulo(j, 501);
    const auto atualizado = [&] { return j->Q_Titulo_Aberto->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsCents(); };
    // Plays entering the edit, changing the date and leaving it; the list is read again by the
    // leaving handler, so all three steps are needed in this order.
    const auto mudaData = [&](const QDate& data) {
        j->DataBaseEnter(j->DataBase);
        j->DataBase->SetDate(data);
        j->DataBaseExit(j->DataBase);
    };
    mudaData(QDate::currentDate().addDays(-1));
    EXPECT_EQ(atualizado(), 10000) << "due on the base date: nothing added";
    mudaData(QDate::currentDate().addDays(9));
    EXPECT_EQ(atualizado(), 10000 + 200 + 100);
    TF_Recebimento_Titulo::EscolheEmpresa(j->DBLookupComboBox3, 0);
    // The argument tells the handler that the focus moved to a date edit, and then the company
    // stays at 0. In the other case it becomes 1, the company abre chose in the box being left.
    j->DBLookupComboBox1Exit(true);
    EXPECT_EQ(j->Empresa(), 0) << "the focus went to a date edit";
    j->DBLookupComboBox1Exit(false);
    EXPECT_EQ(j->Empresa(), 1);
}

// The defaults come from several places: company and date from the window, the representative from
// the title, the species from the parameters and the account from its number. An unknown account
// number is refused with a message before the row is filled.
TEST_F(RecebimentoTest, DefaultsOfANewChequeRow)
{
    exec(R"(
      INSERT INTO kepra_fin.especie_titulo VALUES (2, 'CH', 'Cheque');
      UPDATE kepra_fin.parametros SET sequencial_especie_cheque = 2;
      INSERT INTO kepra_fin.representante (codigo_representante, razao_social) VALUES (7, 'Representante');
      UPDATE kepra_fin.titulo_receber SET codigo_representante = 7;
      INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (40, 1, '0123');
    )");
    TF_Recebimento_Titulo* j = abre(5);
    j->b_baixarClick(j->b_baixar); // the work rows; the cheque window is not installed
    ChequePre cheque;
    EXPECT_FALSE(j->NovoChequePre(QStringLiteral("0000"), cheque));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Número de Conta Corrente Inválido !"));
    ASSERT_TRUE(j->NovoChequePre(QStringLiteral("1234"), cheque));
    EXPECT_EQ(cheque.tipoPessoa, QStringLiteral("F"));
    EXPECT_EQ(cheque.empresa, 1);
    EXPECT_EQ(cheque.empresaLocal, 1);
    EXPECT_EQ(cheque.data, QDate::currentDate());
    EXPECT_GE(cheque.sequencial, 1000);
    EXPECT_EQ(cheque.representante, 7);
    EXPECT_EQ(cheque.contaCorrente.toLongLong(), 5);
    EXPECT_EQ(cheque.codigoEspecie, QStringLiteral("CH"));
    EXPECT_EQ(cheque.descricaoEspecie, QStringLiteral("Cheque"));
    // The same cheque goes through the cases in turn, so the branch found for bank 1 has to be
    // emptied again for the next one. A bank code that is not a number finds no branch either. The
    // species is resolved each time, independently of the branch.
    const struct {
        const char* banco;
        const char* agencia;
        QVariant esperado;
    } casos[] = {{"1", "0123", qint64(40)}, {"2", "0123", {}}, {"1 OR 1=1", "0123", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        cheque.codigoBanco = QString::fromLatin1(c.banco);
        cheque.codigoAgencia = QString::fromLatin1(c.agencia);
        TF_Recebimento_Titulo::ResolveChequePre(cheque);
        EXPECT_EQ(cheque.agencia, c.esperado);
        EXPECT_EQ(cheque.especieTitulo.toLongLong(), 2);
    }
}

// The accounts are given by their numbers and stored by their keys: 3101 becomes 100 and 3102
// becomes 101. A null and a 0 both end up as an empty account, and the amounts stay as received.
TEST_F(CancelamentoTest, ModificaChangesOnlyTheAccountKeys)
{
    TF_Recebimento_Titulo* j = abre(1);
    const LinhaBaixa baixa = recebe(j);
    j->b_modificaClick(baixa, 501, 3101, QVariant(), 3102, 0);
    EXPECT_EQ(scalar("SELECT conta_acrescimo1 || ' ' || coalesce(conta_acrescimo2::text, '-') || ' ' || conta_desconto1 "
                     "|| ' ' || coalesce(conta_desconto2::text, '-') || ' ' || valor_bruto || ' ' || valor_liquido "
                     "FROM kepra_fin.recebimento_titulo WHERE sequencial_titulo_receber = 501"),
              "100 - 101 - 100.00 100.00");
}

// A row's kind follows from which keys are filled. A title receipt has both a receipt key and a
// title, whereas a conversion has the first without the second. Taking out a title needs a bank
// movement and the permission; changing accounts does not depend on the permission, but is off for
// a conversion, which alone can be printed.
TEST(BotoesBaixa, ByKindOfReceiptRow)
{
    const auto baixa = [](qint64 fatura, qint64 titulo, qint64 movimento, qint64 cheque) {
        LinhaBaixa b;
        b.recebimentoFatura = fatura;
        b.titulo = titulo;
        b.movimentoBancario = movimento;
        b.chequePre = cheque;
        return b;
    };
    const struct {
        const char* nome;
        LinhaBaixa linha;
        int permite;
        bool modifica, cancelar, imprime;
    } casos[] = {
        {"title receipt", baixa(4, 501, 0, 0), 1, true, false, false},
        {"bank movement", baixa(0, 0, 1000, 0), 1, true, true, false},
        {"bank movement, no permission", baixa(0, 0, 1000, 0), 0, true, false, false},
        {"cheque", baixa(0, 0, 0, 77), 1, true, false, false},
        {"conversion", baixa(9, 0, 0, 0), 1, false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const BotoesBaixa b = BotoesDaBaixa(c.linha, c.permite);
        EXPECT_EQ(b.modifica, c.modifica);
        EXPECT_EQ(b.cancelarTitulo, c.cancelar);
        EXPECT_EQ(b.imprime, c.imprime);
    }
}

// The refusal names the title's number and comes before the work rows are written, so nothing is
// left behind.
TEST_F(RecebimentoTest, AForbiddenPairOnTheFocusedTitleIsRefused)
{
    TF_Recebimento_Titulo* j = abre(1, 2); // title 503, species 2, forbidden for type 1
    ASSERT_FALSE(j->Q_Titulo_Aberto->IsEmpty());
    EXPECT_THROW(j->b_baixarClick(j->b_baixar), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie de "
                                               "cobrança do(s) título(s): T3!"));
    EXPECT_TRUE(j->LinhasTrabalho().empty());
}

// Cheque and conversion receipts are run by functions installed from outside. Without one for
// cheques the user gets a message; for conversions the test installs its own to see when it is
// called and with how many rows.
TEST_F(RecebimentoTest, KindsWithoutAWindowAndConversionOfTwoClients)
{
    TF_Recebimento_Titulo* j = abre(5);
    j->b_baixarClick(j->b_baixar);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("O recebimento por cheque pré-datado não está instalado nesta versão!"));
    int chamado = 0;
    // The function captures a local by reference and stays installed beyond this window, so it has
    // to be removed before the test ends.
    InstalaRecebimentoConversao([&](TF_Recebimento_Titulo& r) { chamado = int(r.LinhasTrabalho().size()); });
    exec("UPDATE kepra_fin.titulo_receber SET id_especie_cobranca = 1");
    TF_Recebimento_Titulo* v = abre(6);
    TF_Recebimento_Titulo::EscolheEmpresa(v->DBLookupComboBox3, 0);
    // The period criterion brings titles of both clients into one list, which the client criterion
    // used by abre cannot do.
    v->ComboBox1->setCurrentIndex(3);
    v->DateEdit1->SetDate(QDate::currentDate());
    v->DateEdit2->SetDate(QDate::currentDate().addDays(30));
    v->b_executaClick(v->b_executa);
    // Runs the type check, which turns on multiple selection for type 6.
    v->Edit3Exit(v->Edit3);
    v->SelecionaTitulos({501, 503});
    v->b_baixarClick(v->b_baixar);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"));
    EXPECT_EQ(chamado, 0);
    EXPECT_EQ(v->LinhasTrabalho().size(), 2u) << "the work rows stay written";
    // With one client the conversion goes ahead. It sees 2 rows and not 4, so the rows of the
    // refused attempt were replaced.
    v->SelecionaTitulos({501, 502});
    v->b_baixarClick(v->b_baixar);
    EXPECT_EQ(chamado, 2);
    InstalaRecebimentoConversao({});
}

// In return mode the goods-return screen owns the transaction. The window may post, refuse or fail
// inside it, but must neither commit nor lose what the screen wrote before. The three parts try a
// refused and then accepted OK, a failing insert, and a cash receipt after that failure.
TEST_F(RecebimentoTest, ReturnModeWorksInsideTheScreensTransaction)
{
    // Leaves client 1 with title 501 alone, which makes the record counts below easy to tell
    // apart.
    exec("UPDATE kepra_fin.titulo_receber SET codigo_cliente = 2 WHERE sequencial_titulo_receber = 502");
    TelaDevolucaoMercadoria tela; // its open-titles text left to the window's own
    F_DevolucaoMercadoria = &tela;
    TF_Recebimento_Titulo* j = abre(1, 1, true);
    EXPECT_EQ(j->Q_Titulo_Aberto->RecordCount(), 1) << "EMPRESA and LOCAL 0 restrict neither company";
    // The screen's own text, when it gives one, is the window's.
    tela.sqlTitulosAbertos = QStringLiteral(
        "SELECT V.*, 0 VALOR_MULTA, 0 VALOR_MORA, V.VALOR_ABERTO VALOR_ATUALIZADO FROM KEPRA_FIN.V_TITULO_RECEBER_ABERTO V\n"
        "WHERE V.SEQUENCIAL_TITULO_RECEBER <> 501 AND (V.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0)\n"
        "AND :DATA_BASE IS NOT NULL AND (V.CODIGO_EMPRESA_LOCAL = :LOCAL OR :LOCAL = 0)");
    // The screen's text excludes 501, so an empty list shows that it was used in place of the
    // window's own. Clearing it brings the window's text back for the rest of the test.
    j->b_executaClick(j->b_executa);
    EXPECT_TRUE(j->Q_Titulo_Aberto->IsEmpty());
    tela.sqlTitulosAbertos.clear();
    j->b_executaClick(j->b_executa);

    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Trabalho da tela')");
    banco([](TF_Recebimento_Titulo_Banco& b) {
        // The refused OK and the accepted one happen in the same window, so a refusal must not
        // close it or spoil the transaction for the next attempt.
        b.Edit3->setText(QStringLiteral("0000")); // a refused OK
        EXPECT_FALSE(ok(b));
        b.Edit3->setText(QStringLiteral("1234"));
        EXPECT_TRUE(ok(b));
    });
    j->b_baixarClick(j->b_baixar);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "1");
    exec("ROLLBACK");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.movimento_bancario"), "0") << "gone with the screen's rollback";

    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Trabalho da tela')");
    // Table changes are transactional in PostgreSQL, so this constraint goes away with the
    // ROLLBACK at the end. The client row can be inserted again because the first ROLLBACK removed
    // it.
    exec("ALTER TABLE kepra_fin.movimento_bancario ADD CONSTRAINT falha CHECK (valor < 0)");
    TF_Recebimento_Titulo* e = abre(1, 1, true);
    bool falhou = false;
    banco([&](TF_Recebimento_Titulo_Banco& b) {
        EXPECT_ANY_THROW(b.B_OKClick(b.B_OK));
        // Set after the expected error, so the check below also fails if the steps never ran.
        falhou = true;
    });
    e->b_baixarClick(e->b_baixar);
    EXPECT_TRUE(falhou);
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.cliente WHERE codigo_cliente = 9"), "1")
        << "a failed OK keeps the screen's earlier work";

    // Works in the transaction where the insert has just failed. The 100,00 title less the typed
    // 15,00 leaves 85.00.
    TF_Recebimento_Titulo* d = abre(2, 1, true);
    int tag = -1;
    detalhe([&](TF_Recebimento_Titulo_Banco_Detalhe& dialogo) {
        dialogo.DBEdit9->setText(QStringLiteral("15,00"));
        dialogo.B_GravaClick(dialogo.B_Grava);
        tag = dialogo.Tag;
    });
    d->b_baixarClick(d->b_baixar);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(conta("SELECT valor_liquido || ' ' || desconto1 FROM kepra_fin.recebimento_fatura"), "85.00 15.00")
        << "the typed amounts are posted";
    exec("ROLLBACK");
    EXPECT_EQ(conta("SELECT count(*) FROM kepra_fin.recebimento_fatura"), "0") << "nothing committed";
    // The screen is a local of this test, while the windows are freed later in TearDown; the
    // global pointer must not outlive it.
    F_DevolucaoMercadoria = nullptr;
}

// Each criterion shows its own controls and hides the others. Changing it also empties the key
// edits, closes the list of open titles and switches the details button off, so titles found under
// one criterion cannot be carried into another.
TEST_F(RecebimentoTest, EachCriterionShowsItsControlsAndForgetsTheTitles)
{
    TF_Recebimento_Titulo* j = abre(1);
    ASSERT_FALSE(j->Q_Titulo_Aberto->IsEmpty());
    EXPECT_TRUE(j->b_detalhes->isEnabled());
    // The names are collected in this order, so the expected texts have to follow it.
    const std::pair<const char*, QWidget*> controles[] = {
        {"Edit1", j->Edit1},         {"Edit4", j->Edit4},         {"Edit2", j->Edit2},
        {"b_cliente", j->b_cliente}, {"Label2", j->Label2},       {"Label_Mes", j->Label_Mes},
        {"Edit_Mes", j->Edit_Mes},   {"DateEdit1", j->DateEdit1}, {"DateEdit2", j->DateEdit2},
        {"b_executa", j->b_executa}};
    const struct {
        int criterio;
        const char* visiveis;
    } casos[] = {
        {0, "Edit1"},
        {1, "Edit4"},
        {2, "Edit2 b_cliente Label2 Label_Mes Edit_Mes b_executa"},
        {3, "DateEdit1 DateEdit2 b_executa"},
        {4, "Edit4"},
        {5, "Edit2 b_cliente Label2 Label_Mes Edit_Mes b_executa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.criterio);
        // Filled before the change, so that finding the edits empty afterwards proves something.
        // Each case picks an index different from the one before, which makes the combo box emit
        // its signal.
        j->Edit1->setText(QStringLiteral("x"));
        j->Edit4->setText(QStringLiteral("x"));
        j->ComboBox1->setCurrentIndex(c.criterio);
        QStringList visiveis;
        // isHidden looks at the control's own flag; isVisible would also depend on whether the
        // window itself is on the screen.
        for (const auto& [nome, controle] : controles)
            if (!controle->isHidden())
                visiveis << QLatin1String(nome);
        EXPECT_EQ(visiveis.join(' '), QLatin1String(c.visiveis));
        EXPECT_TRUE(j->Edit1->text().isEmpty() && j->Edit4->text().isEmpty()) << "the edits are cleared";
        EXPECT_FALSE(j->Q_Titulo_Aberto->Active()) << "the open titles are closed";
        EXPECT_FALSE(j->b_detalhes->isEnabled());
    }
    // Insert in the key edit adds the title, as leaving it does.
    j->ComboBox1->setCurrentIndex(0);
    j->Edit1->setText(QStringLiteral("502"));
    QKeyEvent insere(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(j->Edit1, &insere);
    ASSERT_TRUE(j->Q_Titulo_Aberto->Active());
    EXPECT_EQ(j->Q_Titulo_Aberto->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("T2"));
    EXPECT_TRUE(j->b_detalhes->isEnabled());
}

// F3 clicks the lookup button, which runs the global search window modally. The queued steps
// search for "banco", take the second row and confirm; the type's code then lands in the edit and
// its exit handler runs.
TEST_F(RecebimentoTest, F3InTheTypeEditLooksTheTypeUp)
{
    TF_Recebimento_Titulo* j = abre(1);
    j->Edit3->clear();
    auto* pesquisa = new TF_PesquisaGlobal();
    F_PesquisaGlobal = pesquisa;
    QTimer::singleShot(0, pesquisa, [pesquisa] {
        pesquisa->Word_Search->setText(QStringLiteral("banco"));
        pesquisa->B_Pesquisa->click();
        EXPECT_EQ(pesquisa->DBGrid1->model()->rowCount(), 2) << "the two bank types";
        pesquisa->DBGrid1->setCurrentIndex(pesquisa->DBGrid1->model()->index(1, 0));
        pesquisa->B_OK->click();
    });
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(j->Edit3, &f3);
    EXPECT_EQ(j->Edit3->text(), QStringLiteral("4")) << "\"Banco sem conta\", the second by description";
    EXPECT_EQ(j->Label_TipoBaixa->text(), QStringLiteral("Banco sem conta"));
    EXPECT_TRUE(j->b_baixar->isEnabled()) << "the type's exit handler ran";
    // No steps are queued this time: with the button off the key must open nothing.
    j->b_tipobaixa->setEnabled(false);
    j->Edit3->clear();
    QApplication::sendEvent(j->Edit3, &f3);
    EXPECT_TRUE(j->Edit3->text().isEmpty()) << "a disabled lookup is not clicked";
    // The global pointer is cleared before the search window it refers to is deleted.
    F_PesquisaGlobal = nullptr;
    delete pesquisa;
}

// Follows the second tab from its empty state to a cancellation. The current row's kind decides
// which detail query feeds the lower grid and which buttons work, and the other query is closed so
// that its old rows cannot be acted on.
TEST_F(CancelamentoTest, TheSecondTabListsTheReceiptsWithTheirTitlesAndButtons)
{
    TF_Recebimento_Titulo* j = abre(1);
    recebe(j);
    exec("INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto, "
         "valor_liquido, data) VALUES (503, 2, 300, 290, current_date)");
    // A second window on the same data shows the tab before a period is typed: its query is open
    // but finds nothing, although receipts exist.
    TF_Recebimento_Titulo* nova = abre(1);
    nova->PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(nova->b_detalhes->isEnabled());
    EXPECT_EQ(nova->ComboBox_TipoBaixa->currentText(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(nova->Q_Baixa->Active() && nova->Q_Baixa->IsEmpty()) << "with no period nothing is found";
    EXPECT_FALSE(nova->b_cancelar->isEnabled());
    j->PageControl1->setCurrentIndex(1);
    j->DateEdit3->SetDate(QDate::currentDate());
    j->DateEdit4->SetDate(QDate::currentDate());
    j->SpeedButton1Click(j->SpeedButton1);
    EXPECT_EQ(j->DBGrid2->model()->rowCount(), 2);
    // The 300,00 of the bank receipt plus the 290,00 net of the title receipt.
    EXPECT_EQ(j->Label_ValorTotal->text(), QStringLiteral("590,00"));
    EXPECT_EQ(j->Label_Quantidade->text(), QStringLiteral("2"));
    EXPECT_TRUE(j->b_cancelar->isEnabled());
    // Each row's kind picks the lower list and the buttons.
    for (j->Q_Baixa->First(); !j->Q_Baixa->Eof(); j->Q_Baixa->Next()) {
        const bool movimento = j->BaixaAtual().tipo() == LinhaBaixa::Tipo::Movimento;
        SCOPED_TRACE(movimento ? "bank movement" : "title receipt");
        EXPECT_EQ(j->DBGrid3->DataSet(), movimento ? j->Q_Recebimento : j->Q_Recebimento_Fatura);
        EXPECT_EQ(j->DBGrid3->model()->rowCount(), movimento ? 2 : 1);
        EXPECT_EQ(j->SpeedButton2->isEnabled(), movimento);
        EXPECT_TRUE(j->b_modifica->isEnabled());
        EXPECT_TRUE(j->B_Imprime->isHidden());
        EXPECT_FALSE((movimento ? j->Q_Recebimento_Fatura : j->Q_Recebimento)->Active()) << "the other list closed";
    }
    EscolheTipo(j, 2);
    j->SpeedButton1Click(j->SpeedButton1);
    EXPECT_EQ(j->DBGrid2->model()->rowCount(), 1) << "filtered by the type";
    EscolheTipo(j, 0);
    j->SpeedButton1Click(j->SpeedButton1);
    // "Cancelar" of the bank receipt's title current in the lower grid.
    j->Q_Baixa->First();
    while (!j->Q_Baixa->Eof() && j->BaixaAtual().tipo() != LinhaBaixa::Tipo::Movimento)
        j->Q_Baixa->Next();
    // The button acts on the title current in the lower grid, so the row has to be found first; a
    // failure stops the test before another title is taken out.
    ASSERT_TRUE(j->Q_Recebimento->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {501}));
    j->SpeedButton2Click(j->SpeedButton2);
    EXPECT_EQ(conta("SELECT valor FROM kepra_fin.movimento_bancario"), "200.00");
    // Without the 100,00 of title 501 the total of 590,00 falls to 490,00.
    EXPECT_EQ(j->Label_ValorTotal->text(), QStringLiteral("490,00")) << "the receipts read again";
}

// The same change as through the direct call, but typed into the dialog, which opens with its
// amounts locked. Account numbers are typed and keys are stored, 3101 as 100 and 3102 as 101. Only
// the row current in the lower grid is written.
TEST_F(CancelamentoTest, ModificaThroughTheDialogChangesOnlyTheAccounts)
{
    exec("UPDATE kepra_fin.parametros SET rec_acrescimo1_permite_conta = 1, rec_desconto1_permite_conta = 1");
    TF_Recebimento_Titulo* j = abre(1);
    recebe(j);
    j->PageControl1->setCurrentIndex(1);
    j->DateEdit3->SetDate(QDate::currentDate());
    j->DateEdit4->SetDate(QDate::currentDate());
    j->SpeedButton1Click(j->SpeedButton1);
    ASSERT_TRUE(j->Q_Recebimento->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {501}));
    detalhe([&](TF_Recebimento_Titulo_Banco_Detalhe& d) {
        EXPECT_TRUE(d.DBEdit1->ReadOnly() && d.DBEdit6->ReadOnly() && d.DBEdit7->ReadOnly()) << "amounts read only";
        EXPECT_EQ(d.DBEdit_Titulo->text(), QStringLiteral("T1"));
        d.DBEdit11->setText(QStringLiteral("3101"));
        d.DBEdit13->setText(QStringLiteral("3102"));
        d.DBEdit1->setText(QStringLiteral("1,00")); // refused by the edit; the amounts stay
        d.B_GravaClick(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    j->b_modificaClick(j->b_modifica);
    EXPECT_EQ(scalar("SELECT conta_acrescimo1 || ' ' || coalesce(conta_acrescimo2::text, '-') || ' ' || conta_desconto1 "
                     "|| ' ' || coalesce(conta_desconto2::text, '-') || ' ' || valor_bruto || ' ' || valor_liquido "
                     "FROM kepra_fin.recebimento_titulo WHERE sequencial_titulo_receber = 501"),
              "100 - 101 - 100.00 100.00");
    EXPECT_EQ(scalar("SELECT conta_acrescimo1 || ' ' || conta_desconto1 FROM kepra_fin.recebimento_titulo "
                     "WHERE sequencial_titulo_receber = 502"),
              "0 101")
        << "the other title's row untouched";
}

// The detail window is reached through an installed function that gets the title list already
// opened on the title. With none installed a message appears; with one that raises, the error
// passes on to the caller and the list is still released.
TEST_F(RecebimentoTest, DetalhesShowsTheInstalledDetailOrSaysItIsMissing)
{
    TF_Recebimento_Titulo* j = abre(1);
    soTitulo(j, 502);
    j->b_detalhesClick(j->b_detalhes);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("A janela de detalhes do título não está instalada nesta versão!"));
    qint64 mostrado = 0;
    QPointer<TF_Titulo_Receber_Novo> lista;
    InstalaDetalheTitulo([&](TF_Titulo_Receber_Novo& l) {
        lista = &l;
        mostrado = l.Q_Titulo_Receber->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
        throw Error(QStringLiteral("falha da janela de detalhes"));
    });
    EXPECT_THROW(j->b_detalhesClick(j->b_detalhes), Error);
    // The list is released by a deferred delete, which needs the event loop. Sending those events
    // here lets the guarded pointer turn null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mostrado, 502) << "the list opened on the title";
    EXPECT_TRUE(lista.isNull()) << "the list released also after an error";
    // The function holds references to locals of this test and would otherwise stay installed for
    // the next ones.
    InstalaDetalheTitulo({});
}

// The shipped hand-over: the title's detail window, shown on the title with
// every control off but its exit, and the list released afterwards.
TEST_F(RecebimentoTest, DetalhesShowsTheTitleReadOnlyInTheDetailWindow)
{
    InstalaJanelasReceber();
    TF_Recebimento_Titulo* j = abre(1);
    soTitulo(j, 502);
    qint64 mostrado = 0;
    // Both start at the opposite of what is expected, so the test also fails if the queued steps
    // never run.
    bool editavel = true, sairHabilitado = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TF_Titulo_Receber_Novo_Detalhe*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        mostrado = d->Lista().Q_Titulo_Receber->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
        // Either being disabled or being read only counts as not editable.
        editavel = d->AdrockDBRadioGroup1->isEnabled() && !d->AdrockDBRadioGroup1->ReadOnly();
        sairHabilitado = d->B_Sair->isEnabled();
        d->B_SairClick(d->B_Sair);
    });
    j->b_detalhesClick(j->b_detalhes);
    // InstalaJanelasReceber filled these hand-overs for the whole program. They are emptied again
    // because other tests here expect the messages shown when nothing is installed.
    InstalaDetalheTitulo({});
    InstalaRecebimentoCheque({});
    InstalaRecebimentoConversao({});
    InstalaImpressaoPromissoria({});
    EXPECT_EQ(mostrado, 502);
    EXPECT_FALSE(editavel);
    EXPECT_TRUE(sairHabilitado);
}

// The conversion is the only receipt of the day, so it is the current row after the search. For
// that kind the print button appears, changing accounts is off and the lower grid reads the
// conversion's own query.
TEST_F(CancelamentoTest, ImprimeHandsTheConversionOver)
{
    exec(R"(
      INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto,
        valor_liquido, data) VALUES (502, 6, 200, 200, current_date);
      INSERT INTO kepra_fin.conversao_titulo_receber VALUES (9, current_date);
      INSERT INTO kepra_fin.item_conversao_receber VALUES (9, 502, 'O');
    )");
    TF_Recebimento_Titulo* j = abre(1);
    j->PageControl1->setCurrentIndex(1);
    j->DateEdit3->SetDate(QDate::currentDate());
    j->DateEdit4->SetDate(QDate::currentDate());
    j->SpeedButton1Click(j->SpeedButton1);
    ASSERT_EQ(j->BaixaAtual().tipo(), LinhaBaixa::Tipo::Conversao);
    EXPECT_FALSE(j->B_Imprime->isHidden());
    EXPECT_FALSE(j->b_modifica->isEnabled());
    EXPECT_EQ(j->DBGrid3->DataSet(), j->Q_Recebimento_Conversao);
    j->B_ImprimeClick(j->B_Imprime);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("A impressão da nota promissória não está instalada nesta versão!"));
    qint64 conversao = 0;
    // The installed function receives the conversion's key, 9, from the current row, and has to be
    // removed again because it writes to a local.
    InstalaImpressaoPromissoria([&](TF_Recebimento_Titulo&, qint64 c) { conversao = c; });
    j->B_ImprimeClick(j->B_Imprime);
    EXPECT_EQ(conversao, 9);
    InstalaImpressaoPromissoria({});
}

} // namespace
