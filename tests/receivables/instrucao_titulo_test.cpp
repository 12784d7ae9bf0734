// The bulk instruction window on a real database, offscreen, with the
// recording message fake: permission refusals, the lookup limit, several
// titles at once, the charge-species change with its account and the fine and
// interest recalculation, a confirmation that fails half way (plain mode and
// inside the goods-return screen's transaction), and return mode on a fake
// goods-return screen (proposals, the closing check and its withdrawal).
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "host/host_windows.h"
#include "receivables/instrucao_titulo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// The title list as the goods-return screen supplies it. The window reads it by these aliases,
// "Chave" being the title key, and the proposals compare against VALOR_ABERTO. Titles with a
// DATA_BAIXA are left out, and the order number has to be bound before opening.
const char* const kTitulosDevolucao =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",\n"
    "       T.CODIGO_ESPECIE \"Especie\", T.DESCRICAO_TITULO \"Favorecido\", T.DATA_VENCIMENTO \"Vencimento\",\n"
    "       T.VALOR \"Valor\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO,\n"
    "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.V_TITULO_RECEBER T\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// Base of the window tests. SetUp seeds companies, accounts, species, instructions and three
// titles, then builds the window on the fixture's own connection. The tests act through the
// window's fields and methods and check the tables with exec and scalar, which therefore see the
// same transaction.
class InstrucaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The rows are chosen to contrast. Company 2 is a branch of 1, while 3 is unrelated.
        // Account 51 has the right bank but the wrong company, 52 the right company but the wrong
        // bank. Species 7 is electronic with bank 237, 8 is of another kind, and 9 lacks its bank.
        // Instruction 6 is denied to the connected user.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz'), (2, 'Filial'), (3, 'Outra');
          INSERT INTO kepra_fis.filial VALUES (1, 2);
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um');
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (237, 'Bradesco');
          INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES
            (1, 237, '1234', 'Centro'), (2, 1, '0001', 'Praça');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, nome,
                                                sequencial_agencia) VALUES
            (50, 1, 237, '5555', 'Cobrança Bradesco', 1), (51, 3, 237, '6666', 'Outra empresa', 1),
            (52, 1, 1, '7777', 'Banco do Brasil', 2);
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao, codigo_banco, percentual_mora_diaria,
                                                  multa, cobranca_eletronica) VALUES
            (7, 'CO', 'Cobrança Bradesco', 237, 1.5, 2, 1), (8, 'CA', 'Carteira', NULL, 0, 0, 0),
            (9, 'CO', 'Sem banco', NULL, 0, 0, 0);
          INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, complemento,
                                                    tipo_complemento) VALUES
            (1, 'PRORROGAR VENCIMENTO', 'V', 1, 'D'), (2, 'CONCEDER ABATIMENTO', 'A', 1, 'N'), (3, 'PROTESTAR', 'P', 0, NULL),
            (4, 'ALTERAR ESPECIE', 'I', 0, NULL), (6, 'NEGADA', 'X', 0, NULL), (60, 'SUSTAR PROTESTO', 'S', 0, NULL);
          INSERT INTO kepra_fin.instrucao_cobranca_negada VALUES (upper(session_user), 6);
          INSERT INTO kepra_fin.parametros (codigo_empresa, codigo_instrucao_integral) VALUES (1, 2);
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, sequencial_especie_titulo,
              codigo_empresa, codigo_empresa_local, codigo_cliente, numero_titulo, valor, abatimento, data_vencimento,
              origem, codigo_banco) VALUES
            (1001, 10, 1, 1, 1, 1, 'T1', 250.00, 0, '2030-01-10', 'D', 1),
            (1002, 10, 1, 1, 1, 1, 'T2', 100.00, 0, '2030-01-10', 'D', 237),
            (1003, 10, 1, 1, 1, 1, 'T3', 300.50, 0, '2030-01-10', 'F', 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        // The window works on the fixture's connection, so a BEGIN issued by a test also encloses
        // what the window writes.
        database_->attachHandle(conn());
        // The recorder replaces the real message boxes, which would wait for a click. It keeps the
        // texts shown and gives the answers a test has queued.
        setMessageService(&mensagens_);
        // Built after the database and the message service are in place, since the window uses
        // both.
        janela_ = std::make_unique<TF_Instrucao_Titulo>();
        // Instead of the modal dialog: accepted as each test filled it, after its checks.
        janela_->mostraDetalhe = [](TF_Instrucao_Titulo_Detalhe& d) { return d.B_OKClick(); };
    }
    void TearDown() override
    {
        // The window goes first, while its database still exists. The two global pointers are
        // cleared next, because they would otherwise keep pointing into this fixture after it is
        // destroyed.
        janela_.reset();
        F_DevolucaoMercadoria = nullptr;
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    TF_Instrucao_Titulo& j() { return *janela_; }
    // Gives an empty text when nothing was shown, so a failed comparison reports the missing
    // message instead of reading past an empty list.
    QString ultimaMensagem() const { return mensagens_.shown.empty() ? QString() : mensagens_.shown.back().text; }
    // The count comes back as text, which is why the tests compare it with "2" and not 2.
    std::string conta(const std::string& condicao)
    {
        return scalar("SELECT count(*) FROM kepra_fin.instrucao_titulo WHERE " + condicao);
    }
    // Walks the title query itself, not the grid, and leaves the cursor at the end. Keys come in
    // the query's order, so comparisons also check the ordering.
    QList<qint64> chavesDaLista()
    {
        QList<qint64> l;
        for (j().Q_Titulo.First(); !j().Q_Titulo.Eof(); j().Q_Titulo.Next())
            l << j().Q_Titulo.FieldByName(QStringLiteral("Chave")).AsLargeInt();
        return l;
    }
    // Typing a code and leaving the field, as a user would. SaiInstrucao does the lookup and
    // raises Abort for a denied or unknown code, which passes through to the test.
    void instrucao(const char* codigo)
    {
        j().Edit_Instrucao->SetText(QString::fromLatin1(codigo));
        j().SaiInstrucao();
    }
    // The wizard's opening steps on the fake screen.
    void abreDevolucao()
    {
        // Titles 1001 and 1002 are tied to order 500 and 1003 is not, so the return's list holds
        // two titles.
        exec("INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (500);"
             "INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES"
             " (1001, 500), (1002, 500)");
        tela_.sqlTitulo = QString::fromLatin1(kTitulosDevolucao);
        tela_.SEQUENCIAL_PEDIDO = 500;
        // The return's own key, under which the confirmed instructions are recorded in
        // devolucao_pedido_instrucao.
        tela_.ID_DEVOLUCAO_PEDIDO = 77;
        // Kind 0 and extent 1, an integral return, is the starting point. Tests that need another
        // combination move these two groups afterwards.
        tela_.AdrockRadioGroup1->SetItemIndex(0);
        tela_.AdrockRadioGroup2->SetItemIndex(1);
        itens(QStringLiteral("150.00"), QStringLiteral("100.00"), QStringLiteral("20.00"), QStringLiteral("400.00"),
              QStringLiteral("12.345"));
        // Company 1's parameters are read here once, so a test that changes them does so before
        // calling this helper.
        tela_.Q_Parametros->SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        tela_.Q_Parametros->Open();
        composicao(QStringLiteral("N"));
        F_DevolucaoMercadoria = &tela_;
        // The flag and the screen pointer are set before FormShow, which has to find the window
        // already in return mode.
        j().devolucao = true;
        j().Q_Titulo.Close();
        j().Q_Titulo.SetSQLText(tela_.sqlTitulo);
        // Bound after the SQL is replaced, because the parameter belongs to the new statement.
        j().Q_Titulo.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsInteger(500);
        j().Q_Titulo.Open();
        // The instruction arrives already chosen, code and description together, without going
        // through SaiInstrucao.
        j().Edit_Instrucao->SetText(QStringLiteral("2"));
        j().Label_Instrucao->setText(QStringLiteral("CONCEDER ABATIMENTO"));
        j().FormShow();
    }
    // Replaces the totals of the return by one literal row. The over-price discount keeps four
    // decimals so that 12.345 reaches the rounding intact; with two, the database would round it
    // first and the test would prove nothing about Truncar.
    void itens(const QString& desconto, const QString& desconto2, const QString& icms, const QString& geral,
               const QString& sobrepreco)
    {
        tela_.Q_WorkItemPedido->Close();
        tela_.Q_WorkItemPedido->SetSQLText(
            QStringLiteral("SELECT CAST(%1 AS NUMERIC(15,2)) TOTAL_DESCONTO, CAST(%2 AS NUMERIC(15,2)) TOTAL_DESCONTO_2, "
                           "CAST(%3 AS NUMERIC(15,2)) TOTAL_VALOR_ICMS_ST, CAST(%4 AS NUMERIC(15,2)) TOTAL_GERAL, "
                           "CAST(%5 AS NUMERIC(15,4)) DESCONTO_SOBREPRECO FROM DUAL")
                .arg(desconto, desconto2, icms, geral, sobrepreco));
        tela_.Q_WorkItemPedido->Open();
    }
    // Swaps the representative's COMPOSICAO. "O" makes the proposal use the over-price discount,
    // "N" the totals.
    void composicao(const QString& c)
    {
        tela_.Q_Representante->Close();
        tela_.Q_Representante->SetSQLText(QStringLiteral("SELECT '%1' COMPOSICAO FROM DUAL").arg(c));
        tela_.Q_Representante->Open();
    }

    // Held by pointer so that TearDown can release it after the window and before the base class
    // finishes.
    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    std::unique_ptr<TF_Instrucao_Titulo> janela_;
    TF_DevolucaoMercadoria tela_;
};

TEST_F(InstrucaoTest, DeniedCodeRefusedTypedAndOnAdd)
{
    j().FormShow();
    // The seed denies the code to whoever is connected, so the expected name is read from the
    // session too.
    const QString esperada = QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de "
                                            "cobrança: \"NEGADA\".  Por favor, verifique")
                                 .arg(QString::fromStdString(scalar("SELECT upper(session_user)")));
    // The refused code stays in the edit. Adiciona below relies on that: it checks the permission
    // again for itself and refuses with the same text.
    EXPECT_THROW(instrucao("6"), Abort);
    EXPECT_EQ(ultimaMensagem(), esperada);
    EXPECT_EQ(mensagens_.shown.back().type, MsgType::Information);
    j().selecionados = {1001};
    EXPECT_THROW(j().Adiciona(), Abort);
    EXPECT_EQ(ultimaMensagem(), esperada);
    EXPECT_TRUE(j().pendentes.empty());
    // No instruction 99 exists, which gives a different message from a denied one.
    j().Edit_Instrucao->SetText(QStringLiteral("99"));
    EXPECT_THROW(j().SaiInstrucao(), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Instrução cobrança inválida !"));
}

TEST_F(InstrucaoTest, CompanyLimitRestrictsTheLookup)
{
    // Wraps the lookup SQL in order to sort it. ORDER BY 2 and Fields(1) mean the same column, the
    // code, as SQL counts from one and Fields from zero.
    auto codigos = [&] {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT * FROM (") + j().SqlPesquisaInstrucao() + QStringLiteral(") X ORDER BY 2"));
        q.Open();
        QStringList l;
        for (; !q.Eof(); q.Next())
            l << q.Fields(1).AsString();
        return l.join(QLatin1Char(',')).toStdString();
    };
    j().FormShow();
    // Code 6 is missing although it exists: the lookup already leaves out what the user is denied.
    EXPECT_EQ(codigos(), "1,2,3,4,60");
    exec("UPDATE kepra_fin.parametros SET codigo_instrucao_cobranca = 50");
    // The window is shown again after the company's limit changes. With a limit of 50, code 60
    // drops out and the lower codes stay.
    j().FormShow();
    EXPECT_EQ(codigos(), "1,2,3,4");
}

TEST_F(InstrucaoTest, ThreeTitlesGetOneInstructionAlike)
{
    j().FormShow();
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001, 1002, 1003}));
    instrucao("1");
    EXPECT_EQ(j().Label_Instrucao->text(), QStringLiteral("PRORROGAR VENCIMENTO"));
    int dialogos = 0;
    // Stands in for the user at the dialog. The date mask has to be there already, since it comes
    // from instruction 1 being of kind "D".
    j().mostraDetalhe = [&](TF_Instrucao_Titulo_Detalhe& d) {
        ++dialogos;
        EXPECT_EQ(d.Complemento->EditMask(), QStringLiteral("99/99/0000"));
        d.Complemento->SetText(QStringLiteral("15/03/2030"));
        d.Observacao->SetText(QStringLiteral("pedido do cliente"));
        return d.B_OKClick();
    };
    j().selecionados = {1001, 1002, 1003};
    // Counts list rebuilds around the addition: three titles must cost one rebuild, not three.
    const int antes = j().reconstrucoes;
    j().Adiciona();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(j().reconstrucoes, antes + 1);
    ASSERT_EQ(j().pendentes.size(), 3u);
    // One dialog serves the whole selection, so the pending rows share complement, note and even
    // the timestamp.
    for (const InstrucaoPendente& p : j().pendentes) {
        EXPECT_EQ(p.complemento, QStringLiteral("15/03/2030"));
        EXPECT_EQ(p.observacao, QStringLiteral("pedido do cliente"));
        EXPECT_EQ(p.data, j().pendentes.front().data);
        EXPECT_EQ(p.codigoInstrucao, 1);
    }
    // In cents: 25000 + 10000 + 30050 = 65050.
    EXPECT_EQ(j().valor_total, 65050);
    // A title with a pending instruction leaves the list, so it cannot be picked twice.
    EXPECT_TRUE(chavesDaLista().isEmpty());
    EXPECT_TRUE(j().B_Confirmar->isEnabled() && j().B_Remove->isEnabled());

    j().pendenteAtual = 1; // 1002
    // Removing takes the title's 10000 cents off the total and puts the title back in the list,
    // ready to be added again.
    j().Remove();
    EXPECT_EQ(j().valor_total, 55050);
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1002}));

    j().Confirmar();
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Operação confirmada !"));
    EXPECT_EQ(conta("complemento = '15/03/2030' AND codigo_instrucao_cobranca = 1"), "2");
    // The keys of the rows just written stay available after the pending list is emptied.
    EXPECT_EQ(j().chavesGravadas.size(), 2u);
    EXPECT_TRUE(j().pendentes.empty());
    EXPECT_FALSE(j().B_Confirmar->isEnabled());
}

TEST_F(InstrucaoTest, ComplementChecksKeepTheDialogOpen)
{
    j().FormShow();
    const struct {
        const char* codigo;
        const char* texto;
        const char* mensagem;
    } casos[] = {{"2", "-1", "Não são permitidos valores negativos!"}, {"1", "31/02/2025", "Data inválida. Por favor, verifique!"}};
    for (const auto& c : casos) {
        instrucao(c.codigo);
        // B_OKClick shows the message and returns false, which the addition takes as a dialog not
        // accepted: nothing becomes pending.
        j().mostraDetalhe = [&](TF_Instrucao_Titulo_Detalhe& d) {
            d.Complemento->SetText(QString::fromLatin1(c.texto));
            return d.B_OKClick();
        };
        j().selecionados = {1001};
        j().Adiciona();
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(j().pendentes.empty());
    }
    // An instruction without a complement gets "." and a disabled edit.
    instrucao("3");
    j().mostraDetalhe = [&](TF_Instrucao_Titulo_Detalhe& d) {
        EXPECT_FALSE(d.Complemento->isEnabled());
        EXPECT_TRUE(d.Complemento->EditMask().isEmpty());
        return d.B_OKClick();
    };
    j().selecionados = {1001};
    j().Adiciona();
    // Stops here if the addition failed, as the next line indexes the first element.
    ASSERT_EQ(j().pendentes.size(), 1u);
    EXPECT_EQ(j().pendentes[0].complemento, QStringLiteral("."));
}

TEST_F(InstrucaoTest, SpeciesChangeNeedsLocalCompanyAndAnAccountOfItsBank)
{
    j().FormShow();
    instrucao("4");
    EXPECT_TRUE(j().Edit_Especie->isEnabled());
    j().Edit_Especie->SetText(QStringLiteral("7"));
    j().SaiEspecie();
    // Species 7 is of kind "CO" and has a bank, so the account fields appear.
    EXPECT_FALSE(j().Panel_Conta->isHidden());
    // The checks run in this order: local company, account given, account found. 6666 fails by its
    // company and 7777 by its bank, 1 instead of 237, yet both get the same text.
    const struct {
        const char* local;
        const char* conta;
        const char* mensagem;
    } casos[] = {{"", "5555", "Informe a Empresa Local!"},
                 {"1", "", "Conta Corrente não Informada!\rPreenchimento obrigatório para Instruções de alteração de "
                           "Espécie de Cobrança."},
                 {"1", "6666", "Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"},
                 {"1", "7777", "Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"}};
    for (const auto& c : casos) {
        j().Edit_Local->SetText(QString::fromLatin1(c.local));
        j().Edit_Conta->SetText(QString::fromLatin1(c.conta));
        // The selection is set again for each case, so no row depends on what the previous refusal
        // did to it.
        j().selecionados = {1002};
        j().Adiciona();
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem)) << c.local << c.conta;
        EXPECT_EQ(mensagens_.shown.back().caption, QStringLiteral(".:: Atenção ::."));
        EXPECT_TRUE(j().pendentes.empty());
    }
    // The branch 2 reaches its head company's account.
    j().Edit_Local->SetText(QStringLiteral("2"));
    j().Edit_Conta->SetText(QStringLiteral("5555"));
    j().selecionados = {1001};
    j().Adiciona();
    ASSERT_EQ(j().pendentes.size(), 1u);
    // The pending row holds the account's key, 50, not the number typed, 5555.
    EXPECT_EQ(j().pendentes[0].contaCorrente, 50);
    // For a species change the complement is the code of the new species.
    EXPECT_EQ(j().pendentes[0].complemento, QStringLiteral("7"));
    EXPECT_EQ(j().Label_Banco->text(), QStringLiteral("237 - Bradesco"));
    EXPECT_EQ(j().Label_Agencia->text(), QStringLiteral("1234 - Centro"));
    // Confirming also recalculates title 1001, whose bank 1 differs from the species' 237. The
    // fine is stored as the percentage, 2.00, and the daily interest as an amount: 1.5% of 250.00
    // is 3.7500.
    j().Confirmar();
    EXPECT_EQ(scalar("SELECT seq_conta_corrente FROM kepra_fin.instrucao_titulo WHERE sequencial_titulo_receber = 1001"), "50");
    // A manual title of another bank: fine and interest by the species.
    EXPECT_EQ(scalar("SELECT multa || ' ' || mora_diaria FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1001"),
              "2.00 3.7500");
}

TEST_F(InstrucaoTest, SpeciesWithoutBankOrAccountSteps)
{
    j().FormShow();
    instrucao("4");
    // The checks of the species itself, in turn: none typed, one that does not exist, and one of
    // kind "CO" without a bank to match accounts against.
    const struct {
        const char* especie;
        const char* mensagem;
    } casos[] = {{"", "Informe a Epécie de Cobrança!"},
                 {"99", "Espécie de Cobrança não cadastrada!"},
                 {"9", "Banco não informado na Epécie de Cobrança!"}};
    for (const auto& c : casos) {
        j().Edit_Especie->SetText(QString::fromLatin1(c.especie));
        // A valid local company is given so that its own check cannot be the one that answers.
        j().Edit_Local->SetText(QStringLiteral("1"));
        EXPECT_FALSE(j().VerificaContaCorrente(false));
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem));
    }
}

TEST_F(InstrucaoTest, OtherSpeciesKindAsksNoAccountAndMethodCKeepsThePercentage)
{
    // Method C swaps what is stored: the fine becomes an amount, 2% of 250.00 = 5.00, while the
    // interest stays the percentage, 1.5000.
    exec("UPDATE kepra.config_kepra SET calculo_mora = 'metodo_c', calculo_multa = 'metodo_c'");
    j().FormShow();
    instrucao("4");
    j().Edit_Especie->SetText(QStringLiteral("8"));
    j().SaiEspecie();
    // Species 8 is of kind "CA": no account is asked, and the row is written with a null account.
    EXPECT_TRUE(j().Panel_Conta->isHidden());
    j().selecionados = {1001};
    j().Adiciona();
    ASSERT_EQ(j().pendentes.size(), 1u);
    j().Confirmar();
    EXPECT_EQ(conta("sequencial_titulo_receber = 1001 AND seq_conta_corrente IS NULL"), "1");
    // Species "CA" changes nothing of the title.
    EXPECT_EQ(scalar("SELECT multa || ' ' || mora_diaria FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1001"),
              "0.00 0.0000");

    // Second round on the same window, now with the electronic species. Title 1001 is instructed
    // once more, which its earlier confirmed instruction does not prevent.
    instrucao("4");
    j().Edit_Especie->SetText(QStringLiteral("7"));
    j().SaiEspecie();
    j().Edit_Local->SetText(QStringLiteral("1"));
    j().Edit_Conta->SetText(QStringLiteral("5555"));
    // Both titles go through the same confirmation, so the difference in the results below comes
    // from their banks alone.
    j().selecionados = {1001, 1002};
    j().Adiciona();
    j().Confirmar();
    // 1001 (bank 1) recalculated with method C; 1002 is already of the species' bank.
    EXPECT_EQ(scalar("SELECT multa || ' ' || mora_diaria FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1001"),
              "5.00 1.5000");
    EXPECT_EQ(scalar("SELECT multa || ' ' || mora_diaria FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1002"),
              "0.00 0.0000");
}

TEST_F(InstrucaoTest, FailureHalfWayLeavesNothingAndConfirmingAgainWritesOnce)
{
    // The second row's fine and interest update raises.
    exec(R"(
      UPDATE kepra_fin.titulo_receber SET origem = 'D' WHERE sequencial_titulo_receber = 1003;
      CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION 'título bloqueado'; END $$;
      CREATE TRIGGER recusa BEFORE UPDATE ON kepra_fin.titulo_receber FOR EACH ROW
        WHEN (OLD.sequencial_titulo_receber = 1003) EXECUTE FUNCTION public.recusa();
    )");
    // Title 1003 was made manual beforehand because the recalculation applies to such titles. That
    // change comes before the trigger is created, which would otherwise refuse the setup's own
    // update.
    j().FormShow();
    instrucao("4");
    j().Edit_Especie->SetText(QStringLiteral("7"));
    j().SaiEspecie();
    j().Edit_Local->SetText(QStringLiteral("1"));
    j().Edit_Conta->SetText(QStringLiteral("5555"));
    j().selecionados = {1001, 1003};
    j().Adiciona();
    ASSERT_EQ(j().pendentes.size(), 2u);
    // By the time 1003 is refused, 1001 has its instruction and its new fine. The checks below
    // show both undone together with the failing row.
    EXPECT_ANY_THROW(j().Confirmar());
    EXPECT_EQ(conta("true"), "0");
    EXPECT_EQ(scalar("SELECT multa FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1001"), "0.00");
    // The pending rows survive the failure, so the user can confirm again without redoing the
    // selection.
    EXPECT_EQ(j().pendentes.size(), 2u);
    EXPECT_TRUE(j().B_Confirmar->isEnabled());

    exec("DROP TRIGGER recusa ON kepra_fin.titulo_receber");
    j().Confirmar();
    // Exactly one row for each title: the failed attempt left nothing that the second could
    // double.
    EXPECT_EQ(conta("sequencial_titulo_receber = 1001"), "1");
    EXPECT_EQ(conta("sequencial_titulo_receber = 1003"), "1");
}

TEST_F(InstrucaoTest, ReturnModeProposalsAndTheScreensEarlierWorkStays)
{
    abreDevolucao();
    // Proposals for title 1001 (open 250.00) and 1002 (open 100.00).
    const struct {
        int agrupado;
        int extensao;
        const char* composicao;
        qint64 titulo;
        const char* complemento;
    } casos[] = {{0, 1, "O", 1001, "12,35"},   // the over-price discount, Truncar
                 {0, 1, "N", 1002, "100,00"},  // V = 120.00 above the open value
                 {0, 1, "N", 1001, "120,00"},  // V within the open value
                 {0, 0, "N", 1001, "400,00"},  // partial: TOTAL_GERAL
                 {1, 0, "N", 1002, "100,00"},  // grouped: value below TOTAL_DESCONTO + rebate
                 {1, 0, "N", 1001, "150,00"}}; // grouped: TOTAL_DESCONTO
    // In the integral cases V is TOTAL_DESCONTO_2 plus the ICMS ST, 100.00 + 20.00 = 120.00, cut
    // to the open value when that is lower. The partial case proposes the 400.00 as it is, even
    // above the 250.00 open. When grouped, 1002 is held to its 100.00, below the 150.00 of
    // TOTAL_DESCONTO.
    for (const auto& c : casos) {
        tela_.pedido_agrupado = c.agrupado;
        tela_.AdrockRadioGroup2->SetItemIndex(c.extensao);
        composicao(QString::fromLatin1(c.composicao));
        j().selecionados = {c.titulo};
        j().Adiciona();
        // The default dialog accepts without typing, so the complement found here is the proposal
        // itself.
        ASSERT_FALSE(j().pendentes.empty());
        EXPECT_EQ(j().pendentes.back().complemento, QString::fromLatin1(c.complemento)) << c.agrupado << c.composicao << c.titulo;
        // Puts the title back in the list, as the following cases use the same two titles.
        j().Remove();
    }
    EXPECT_TRUE(j().pendentes.empty());
    EXPECT_EQ(j().valor_total, 0);

    // Inside the screen's transaction: a failing confirmation leaves its earlier work.
    exec("BEGIN; INSERT INTO kepra_ven.romaneio (sequencial_romaneio) VALUES (9)");
    // The last case left the order marked as grouped; the flag is reset before the part about the
    // transaction.
    tela_.pedido_agrupado = 0;
    composicao(QStringLiteral("N"));
    j().selecionados = {1001, 1002};
    j().Adiciona();
    ASSERT_EQ(j().pendentes.size(), 2u);
    // Refuses 1002 on insert, after 1001 went in. RETURN NEW matters: a BEFORE trigger that
    // returned null would silently skip the other rows.
    exec("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
         " IF NEW.sequencial_titulo_receber = 1002 THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER recusa BEFORE INSERT ON kepra_fin.instrucao_titulo FOR EACH ROW EXECUTE FUNCTION public.recusa()");
    EXPECT_ANY_THROW(j().Confirmar());
    // That this query runs at all is part of the proof. PostgreSQL rejects further statements in a
    // failed transaction until it is rolled back, at least to a savepoint, and the romaneio row
    // shows the outer transaction was kept.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.romaneio"), "1");
    EXPECT_EQ(conta("true"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_instrucao"), "0");
    // The list of instructed titles is undone as well; left behind, it would hide titles that got
    // no instruction.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave = 5"), "0");
    exec("DROP TRIGGER recusa ON kepra_fin.instrucao_titulo");
    j().Confirmar();
    EXPECT_EQ(conta("codigo_instrucao_cobranca = 2"), "2");
    // Each written instruction is also tied to return 77, which is how a later withdrawal tells
    // them from others.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_instrucao WHERE id_devolucao_pedido = 77"), "2");
    EXPECT_TRUE(chavesDaLista().isEmpty()); // instructed titles leave the list
    // Ends the transaction the test opened itself. Confirmar worked inside it and did not close
    // it.
    exec("COMMIT");
}

TEST_F(InstrucaoTest, ReturnModeSpeciesProposesTheInstruction)
{
    // Done before the helper opens the parameters. The distinct codes 1, 2, 3 and 60 let every
    // outcome be told apart.
    exec("UPDATE kepra_fin.parametros SET instrucao_integral_deposito = 1, devolucao_outra_venda_c_envio = 3,"
         " devolucao_outra_venda_s_envio = 60");
    abreDevolucao();
    // Species 7 is electronic and 8 is not, and the extent is integral. Kind 0 thus takes
    // codigo_instrucao_integral (2) or instrucao_integral_deposito (1), and kind 8 takes 3 or 60.
    // The order counts: the last row expects the 60 left by the one before it.
    const struct {
        int tipo;
        const char* especie;
        const char* codigo;
        const char* descricao;
    } casos[] = {{0, "7", "2", "CONCEDER ABATIMENTO"}, {0, "8", "1", "PRORROGAR VENCIMENTO"},
                 {8, "7", "3", "PROTESTAR"},           {8, "8", "60", "SUSTAR PROTESTO"},
                 {2, "8", "60", "SUSTAR PROTESTO"}}; // other kinds keep the instruction
    for (const auto& c : casos) {
        tela_.AdrockRadioGroup1->SetItemIndex(c.tipo);
        j().Edit_Especie->SetText(QString::fromLatin1(c.especie));
        j().SaiEspecie();
        EXPECT_EQ(j().Edit_Instrucao->Text(), QString::fromLatin1(c.codigo)) << c.tipo << c.especie;
        EXPECT_EQ(j().Label_Instrucao->text(), QString::fromLatin1(c.descricao)) << c.tipo << c.especie;
    }
    // In return mode leaving the species empty is refused with Abort, because the proposal depends
    // on it.
    j().Edit_Especie->clear();
    EXPECT_THROW(j().SaiEspecie(), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("É necessário selecionar uma Espécie Cobrança!"));
}

TEST_F(InstrucaoTest, ClosingCheckOfAFullReturn)
{
    abreDevolucao();
    // Nothing confirmed yet: asked with 0,00; No keeps the window open.
    mensagens_.answers = {mrNo};
    // The expected total is TOTAL_DESCONTO, 150.00. With no instruction written the sum is zero,
    // so the question appears.
    EXPECT_FALSE(j().PodeFechar());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Valor da Instrução (R$ 0,00) não confere com o Valor Total da Devolução "
                                               "(R$ 150,00). Deseja Continuar!"));
    // Closing the window asks the same question; No keeps it open.
    j().show();
    mensagens_.answers = {mrNo};
    // Compares the number of messages to show that close() asked once, since the text would be the
    // same as before.
    const size_t perguntas = mensagens_.shown.size();
    EXPECT_FALSE(j().close());
    EXPECT_EQ(mensagens_.shown.size(), perguntas + 1);
    EXPECT_TRUE(j().isVisible());
    j().hide();

    // An instruction given earlier for another reason, with the integral code.
    exec("INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca,"
         " sequencial_titulo_receber, complemento) VALUES (10, 2, 1001, '30,00')");
    // Each title is now proposed 60,00, being 60.00 plus no ICMS ST, and both open values are
    // above that.
    itens(QStringLiteral("150.00"), QStringLiteral("60.00"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0"));
    j().selecionados = {1001, 1002};
    j().Adiciona();
    j().Confirmar();
    // 30,00 + 60,00 + 60,00 = 150,00: closes without a question.
    const size_t antes = mensagens_.shown.size();
    // The earlier instruction counts in the sum although it does not belong to this return, as it
    // has the integral code and one of its titles.
    EXPECT_TRUE(j().PodeFechar());
    EXPECT_EQ(mensagens_.shown.size(), antes);

    // Not adding up: No withdraws this return's instructions only.
    itens(QStringLiteral("1234.56"), QStringLiteral("60.00"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("0"));
    // The total is raised to 1234.56 while the instructions still add up to 150,00. Answering No
    // does more than keep the window open: it also deletes what this return had written.
    mensagens_.answers = {mrNo};
    EXPECT_FALSE(j().PodeFechar());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Valor da Instrução (R$ 150,00) não confere com o Valor Total da Devolução "
                                               "(R$ 1.234,56). Deseja Continuar!"));
    EXPECT_EQ(conta("true"), "1");
    EXPECT_EQ(conta("sequencial_instrucao_receber = 10"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_instrucao"), "0");

    // A complement the check cannot read is named.
    exec("UPDATE kepra_fin.instrucao_titulo SET complemento = 'trinta' WHERE sequencial_instrucao_receber = 10");
    // No answer is queued here, because this is a refusal and not a question: without a sum there
    // is nothing to confirm.
    EXPECT_FALSE(j().PodeFechar());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("O complemento \"trinta\" da instrução 10 não é um valor: a soma das "
                                               "instruções não pode ser conferida."));
    mensagens_.answers = {mrYes};
    // Readable again but still far from 1.234,56, so the question returns, and this time Yes lets
    // the window close.
    exec("UPDATE kepra_fin.instrucao_titulo SET complemento = '1,00' WHERE sequencial_instrucao_receber = 10");
    EXPECT_TRUE(j().PodeFechar());
}

// carregaDados fills the object from the account's key, joining the branch's name from agencia.
// The account number is stored as text but comes out as a number.
TEST_F(InstrucaoTest, AccountLoadedByKey)
{
    TContaCorrente c;
    c.carregaDados(50);
    EXPECT_EQ(c.getSequencialContaCorrente(), 50);
    EXPECT_EQ(c.numeroConta, 5555);
    EXPECT_EQ(c.codigoBanco, 237);
    EXPECT_EQ(c.descricaoConta, QStringLiteral("Cobrança Bradesco"));
    EXPECT_EQ(c.nomeAgencia, QStringLiteral("Centro"));
    // An unknown key raises nothing. It resets the object, key 0 included, so the data of account
    // 50 cannot pass for the new one.
    c.carregaDados(999);
    EXPECT_EQ(c.getSequencialContaCorrente(), 0);
    EXPECT_TRUE(c.descricaoConta.isEmpty());
    EXPECT_EQ(c.codigoBanco, 0);
}

TEST_F(InstrucaoTest, SearchesByPeriodAndClosedFolders)
{
    // Load list 1 has a date and counts as closed; list 2 has none. Titles 1001 and 1002 hang on
    // the first and 1003 on the second. 1001 also has an instruction marked gera_remessa, which
    // takes it out of the closed-folder search.
    exec(R"(
      UPDATE kepra_fin.titulo_receber SET data_vencimento = '2030-06-01' WHERE sequencial_titulo_receber = 1003;
      INSERT INTO kepra_ven.romaneio VALUES (1, '2029-12-01'), (2, NULL);
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (600), (601), (602);
      INSERT INTO kepra_ven.item_romaneio VALUES (1, 600), (1, 601), (2, 602);
      INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES
        (1001, 600), (1002, 601), (1003, 602);
      UPDATE kepra_fin.especie_titulo SET remessa_bancaria = 1;
      UPDATE kepra_fin.titulo_receber SET id_especie_cobranca = 7;
      UPDATE kepra_fin.instrucao_cobranca SET gera_remessa = 1 WHERE codigo_instrucao_cobranca = 3;
      INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca, sequencial_titulo_receber)
        VALUES (5, 3, 1001);
    )");
    j().FormShow();
    j().campoPesquisa = QStringLiteral("Numero");
    j().operadorPesquisa = QStringLiteral("Iniciado");
    // Lower case on purpose: it still finds T1 and T2. T3 would match as well but falls due in
    // June, outside the period.
    j().textoPesquisa = QStringLiteral("t");
    j().periodo = true;
    j().dataInicial = QDate(2030, 1, 1);
    j().dataFinal = QDate(2030, 1, 31);
    j().Pesquisar();
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001, 1002}));
    // The same period read against the issue date, which none of the matching titles has in
    // January 2030.
    j().porEmissao = true;
    j().Pesquisar();
    EXPECT_TRUE(chavesDaLista().isEmpty());
    // Closed load lists only, without an instruction that goes to the bank.
    j().periodo = false;
    j().pastasFechadas = true;
    j().Pesquisar();
    // 1003 is out because its load list is open, 1001 because its instruction goes to the bank.
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1002}));
    // The species box narrows the closed-folder search further. The titles are "DM", so "NP"
    // leaves nothing.
    j().filtraEspecie = true;
    j().especieTitulo = QStringLiteral("NP");
    j().Pesquisar();
    EXPECT_TRUE(chavesDaLista().isEmpty());
    // A quote in the value is compared, not run.
    j().pastasFechadas = false;
    j().operadorPesquisa = QStringLiteral("=");
    j().textoPesquisa = QStringLiteral("T1' OR '1'='1");
    j().Pesquisar();
    EXPECT_TRUE(chavesDaLista().isEmpty());
    // A field name that is no column of the list ends in Error, not in an empty result.
    j().campoPesquisa = QStringLiteral("Numero\" FROM X --");
    EXPECT_THROW(j().Pesquisar(), Error);
}

TEST_F(InstrucaoTest, SearchAndIncludeGathersForTheWindowsLife)
{
    j().FormShow();
    instrucao("3");
    j().campoPesquisa = QStringLiteral("Numero");
    j().operadorPesquisa = QStringLiteral("=");
    // Two separate searches, and the second adds to the first. The dialog is accepted each time
    // without typing, as instruction 3 has no complement.
    for (const char* numero : {"T1", "T3"}) {
        j().textoPesquisa = QString::fromLatin1(numero);
        j().PesquisarEIncluir();
    }
    ASSERT_EQ(j().pendentes.size(), 2u);
    EXPECT_EQ(j().pendentes[0].titulo, 1001);
    EXPECT_EQ(j().pendentes[1].titulo, 1003);
    // The titles gathered are kept in clausula_in under key 0, so they are in the database and not
    // just in the window.
    EXPECT_EQ(scalar("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM kepra.clausula_in WHERE chave = 0"),
              "1001,1003");
    EXPECT_TRUE(chavesDaLista().isEmpty()); // gathered and pending
    j().pendenteAtual = 0;
    j().Remove();
    // The removed title shows up in the list again, while T3 stays hidden because it is still
    // pending.
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001}));
    // Showing again empties both key lists.
    j().FormShow();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in WHERE chave IN (0, 5)"), "0");
}

TEST_F(InstrucaoTest, OrderingByAColumnReplacesThePreviousOne)
{
    j().FormShow();
    // By value the order is 100.00, 250.00, 300.50, so 1002 comes first; by number it returns to
    // the order of the keys.
    j().OrdenaTitulosPorColuna(QStringLiteral("Valor"));
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1002, 1001, 1003}));
    j().OrdenaTitulosPorColuna(QStringLiteral("Numero"));
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001, 1002, 1003}));
    // The marker finds the clause to replace. A second ORDER BY added after the first would make
    // the statement invalid.
    EXPECT_EQ(j().Q_Titulo.SQLText().count(QStringLiteral("/* Clausula ORDER BY T */")), 1);
}

TEST_F(InstrucaoTest, ThroughTheHost)
{
    // The -1 cannot be mistaken for one of the program's exit codes checked here, 0, 1 and 2.
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    // Runs the host as a separate process with its own connection. It therefore sees just what is
    // committed, and the rows seeded for the test have to be.
    auto roda = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGDATABASE"), QString::fromStdString(db_->name()));
        env.insert(QStringLiteral("KF_BATCH"), QStringLiteral("1"));
        // No display is needed, so the test also runs on a build server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KF_HOST_PROGRAM), args);
        // A limit of 60 seconds turns a host that waits for input into a failed expectation
        // instead of a test that hangs.
        EXPECT_TRUE(p.waitForFinished(60000));
        return Saida{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    Saida s = roda({QStringLiteral("instrucoes")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), QStringLiteral("3 título(s)"));

    // Exit code 1 stands for a refusal by the rules, with the message on the error output and
    // nothing written.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("confirmar"), QStringLiteral("--instrucao"), QStringLiteral("6"),
              QStringLiteral("--titulos"), QStringLiteral("1001")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("não tem permissão na instrução de cobrança: \"NEGADA\"")))
        << s.err.toStdString();
    EXPECT_EQ(conta("true"), "0");

    // The complement check of the dialog applies here too, and refusing it leaves both titles
    // without an instruction.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("confirmar"), QStringLiteral("--instrucao"), QStringLiteral("2"),
              QStringLiteral("--titulos"), QStringLiteral("1001,1002"), QStringLiteral("--complemento"),
              QStringLiteral("-1")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não são permitidos valores negativos!"))) << s.err.toStdString();
    EXPECT_EQ(conta("true"), "0");

    // Titles can also come from a search instead of a key list. The prefix T matches all three,
    // and the output has one line for each.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("confirmar"), QStringLiteral("--instrucao"), QStringLiteral("2"),
              QStringLiteral("--pesquisa"), QStringLiteral("Numero"), QStringLiteral("Iniciado"), QStringLiteral("T"),
              QStringLiteral("--complemento"), QStringLiteral("10,00"), QStringLiteral("--observacao"),
              QStringLiteral("avaria")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed().split(QLatin1Char('\n')).size(), 3);
    EXPECT_EQ(conta("complemento = '10,00' AND observacao = 'avaria'"), "3");

    // Without an instruction the command line is incomplete, which exits with 2 and not with the 1
    // of a refusal.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("confirmar"), QStringLiteral("--titulos"), QStringLiteral("1001")});
    EXPECT_EQ(s.codigo, 2);

    // Through the detail's tab: a species change is refused there, a date instruction is written.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("titulo"), QStringLiteral("--chave"), QStringLiteral("1002"),
              QStringLiteral("--instrucao"), QStringLiteral("4")});
    // The message points to the window called "Cadastro de Instruções", where a species change can
    // be made.
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("\"Cadastro de Instruções\""))) << s.err.toStdString();
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("titulo"), QStringLiteral("--chave"), QStringLiteral("1002"),
              QStringLiteral("--instrucao"), QStringLiteral("1"), QStringLiteral("--complemento"), QStringLiteral("01/04/2030")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    // The command prints the key of the instruction it wrote, and --exclui below takes that same
    // key.
    const QString chave = s.out.trimmed();
    EXPECT_EQ(conta("sequencial_titulo_receber = 1002 AND complemento = '01/04/2030'"), "1");
    exec("UPDATE kepra_rh.funcionario SET permite_excluir_instrucoes = 1");
    // Deleting needs a permission on the employee whose username is the connected user, compared
    // in capitals, so such a row has to exist.
    exec("INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, permite_excluir_instrucoes)"
         " VALUES (1, 'Eu', upper(session_user), 1)");
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("titulo"), QStringLiteral("--chave"), QStringLiteral("1002"),
              QStringLiteral("--exclui"), chave});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(conta("sequencial_titulo_receber = 1002 AND complemento = '01/04/2030'"), "0");
    EXPECT_EQ(conta("sequencial_titulo_receber = 1002"), "1"); // the bulk window's stays
    // A title key alone, with neither an instruction nor a deletion, is incomplete as well.
    s = roda({QStringLiteral("instrucoes"), QStringLiteral("titulo"), QStringLiteral("--chave"), QStringLiteral("1002")});
    EXPECT_EQ(s.codigo, 2);
}

} // namespace

TEST_F(InstrucaoTest, TheWindowShowsItsControlsWithTheirCaptions)
{
    j().FormShow();
    EXPECT_EQ(j().windowTitle(), QStringLiteral("Instruções"));
    const struct {
        const char* nome;
        const char* legenda;
    } botoes[] = {{"B_Pesquisar", "&Pesquisar"},
                  {"B_PesquisarIncluir", "Pesquisar e &Incluir"},
                  {"B_SelecionarTodos", "Selecionar &Todos"},
                  {"B_Adiciona", "&Adiciona"},
                  {"B_Remove", "&Remove"},
                  {"B_Confirmar", "&Confirmar"},
                  {"RadioButton_Maiusculas", "&Maiúsculas"},
                  {"RadioButton_Minusculas", "Mi&núsculas"},
                  {"RadioButton_Identico", "&Idêntico"},
                  {"CheckBox_Periodo", "Período"},
                  {"RadioButton_Vencimento", "Vencimento"},
                  {"RadioButton_Emissao", "Emissão"},
                  {"CheckBox_PastasFechadas", "Todos os Títulos de Pastas Fechadas"},
                  {"CheckBox_Especie", "Espécie"}};
    // Looks the controls up by object name, so renaming one fails here. QAbstractButton covers
    // push buttons, radio buttons and check boxes alike; the "&" marks the shortcut letter and is
    // part of the caption.
    for (const auto& b : botoes) {
        auto* w = j().findChild<QAbstractButton*>(QString::fromLatin1(b.nome));
        ASSERT_NE(w, nullptr) << b.nome;
        EXPECT_EQ(w->text(), QString::fromUtf8(b.legenda)) << b.nome;
    }
    for (const char* edit : {"Edit_Instrucao", "Edit_Especie", "Edit_Local", "Edit_Conta", "Edit_EspecieTitulo"})
        EXPECT_NE(j().findChild<EditInstrucao*>(QString::fromLatin1(edit)), nullptr) << edit;
    // The state on showing.
    EXPECT_EQ(j().Label_Instrucao->text(), QStringLiteral("< Nenhum >"));
    EXPECT_EQ(j().Label_Especie->text(), QStringLiteral("< Nenhum >"));
    EXPECT_TRUE(j().Panel_Conta->isHidden());
    EXPECT_FALSE(j().Edit_Especie->isEnabled());
    EXPECT_TRUE(j().B_Adiciona->isEnabled());
    // Both have to be off: with no pending rows there is nothing to remove or confirm.
    EXPECT_FALSE(j().B_Remove->isEnabled() || j().B_Confirmar->isEnabled());
    EXPECT_EQ(j().ComboBox_Empresa->currentText(), QStringLiteral("<Todas>"));
    // Position 0 is the entry for all companies, so the companies themselves start at 1, with the
    // code padded to two digits.
    EXPECT_EQ(j().ComboBox_Empresa->itemText(1), QStringLiteral("[01] Matriz"));
    EXPECT_EQ(j().ComboBox_Operador->currentText(), QStringLiteral("Contendo"));
    EXPECT_EQ(j().ComboBox_Campo->currentText(), QStringLiteral("Favorecido")); // the fifth column
    QStringList titulos;
    for (forms::GridColumn* c : j().DBGrid_Titulo->Columns())
        titulos << c->Caption();
    EXPECT_EQ(titulos.join(QLatin1Char('|')),
              QStringLiteral("Empresa|Chave|Esp.|Número|No Titulo Banco|Favorecido|Vencimento|Valor"));
    QStringList pendentes;
    for (forms::GridColumn* c : j().DBGrid_Instrucao->Columns())
        pendentes << c->Caption();
    EXPECT_EQ(pendentes.join(QLatin1Char('|')),
              QStringLiteral("Chave|Número|No Título Banco|Vencimento|Valor|Instrução|Complemento|Observação"));
    // Adding works on several titles at once, which needs a grid that allows more than one
    // selected row.
    EXPECT_EQ(j().DBGrid_Titulo->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(InstrucaoTest, TheGridsSelectionIsWhatAddTakesAndThePendingGridFollows)
{
    j().FormShow();
    instrucao("3"); // no complement
    QItemSelectionModel* selecao = j().DBGrid_Titulo->selectionModel();
    auto seleciona = [&](int linha) {
        // Select without Clear adds the row to the current selection, like a click with Ctrl held.
        selecao->select(j().DBGrid_Titulo->model()->index(linha, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    seleciona(0);
    seleciona(2);
    // Rows 0 and 2 are turned into title keys. Since the selection is kept by key, it does not
    // depend on row positions.
    EXPECT_EQ(j().selecionados, (std::set<qint64>{1001, 1003}));
    j().mostraDetalhe = [](TF_Instrucao_Titulo_Detalhe& d) {
        EXPECT_FALSE(d.DBDateEdit1->isEnabled());
        EXPECT_FALSE(d.Complemento->isEnabled());
        EXPECT_EQ(d.Complemento->Text(), QStringLiteral("."));
        // The note is cut at 1024 characters on entry, so the pending row carries the same 1024
        // that the dialog showed.
        d.Observacao->SetText(QString(1100, QLatin1Char('o')));
        EXPECT_EQ(d.Observacao->Text().size(), 1024);
        return d.B_OKClick();
    };
    j().B_Adiciona->click();
    ASSERT_EQ(j().pendentes.size(), 2u);
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1002}));
    db::Query& q = j().Q_Instrucao;
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt(), 1001);
    q.Next();
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsCents(), 30050);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_INSTRUCAO")).AsString(), QStringLiteral("PROTESTAR"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("OBSERVACAO")).AsString().size(), 1024);
    // Null and not 0, because this instruction changes no species.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).IsNull());
    EXPECT_EQ(j().DBGrid_Instrucao->model()->rowCount(), 2);
    // 250.00 + 300.50, here with a decimal point, unlike the comma of the complements.
    EXPECT_EQ(j().Label_Total->text(), QStringLiteral("550.50"));
    EXPECT_TRUE(j().B_Remove->isEnabled() && j().B_Confirmar->isEnabled());
    // The current row of the pending grid is the one Remove takes.
    j().DBGrid_Instrucao->setCurrentIndex(j().DBGrid_Instrucao->model()->index(0, 0));
    j().B_Remove->click();
    ASSERT_EQ(j().pendentes.size(), 1u);
    EXPECT_EQ(j().pendentes[0].titulo, 1003);
    EXPECT_EQ(j().Q_Instrucao.RecordCount(), 1);
    EXPECT_EQ(j().Label_Total->text(), QStringLiteral("300.50"));
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001, 1002}));
    // Selects what the list shows at that moment: 1001, just put back, and 1002. 1003 is still
    // pending and not in the list.
    j().B_SelecionarTodos->click();
    EXPECT_EQ(j().selecionados, (std::set<qint64>{1001, 1002}));
}

TEST_F(InstrucaoTest, TheSearchBoxesShowTheirControlsAndWriteTheSearch)
{
    j().FormShow();
    j().CheckBox_Periodo->setChecked(true);
    EXPECT_TRUE(j().periodo);
    EXPECT_FALSE(j().DateEdit_Inicial->isHidden() || j().RadioButton_Emissao->isHidden());
    // Ticking the box proposes today at both ends, so the period is valid before the user touches
    // it.
    EXPECT_EQ(j().dataInicial, QDate::currentDate());
    EXPECT_EQ(j().dataFinal, QDate::currentDate());
    j().RadioButton_Emissao->setChecked(true);
    EXPECT_TRUE(j().porEmissao);
    j().CheckBox_PastasFechadas->setChecked(true);
    // Period and closed folders exclude each other. Ticking the second unticks the first, clears
    // its flag and hides its dates.
    EXPECT_FALSE(j().CheckBox_Periodo->isChecked());
    EXPECT_FALSE(j().periodo);
    EXPECT_TRUE(j().DateEdit_Inicial->isHidden());
    EXPECT_FALSE(j().CheckBox_Especie->isHidden());
    // The species filter appears with the closed folders but starts switched off, and its edit
    // stays disabled until the box is ticked.
    EXPECT_FALSE(j().CheckBox_Especie->isChecked());
    EXPECT_FALSE(j().Edit_EspecieTitulo->isEnabled());
    j().CheckBox_Especie->setChecked(true);
    EXPECT_TRUE(j().Edit_EspecieTitulo->isEnabled() && j().filtraEspecie);
    j().Edit_EspecieTitulo->SetText(QStringLiteral("DM"));
    // The text reaches the search as it is typed, without leaving the field or pressing the
    // button.
    EXPECT_EQ(j().especieTitulo, QStringLiteral("DM"));
    j().CheckBox_PastasFechadas->setChecked(false);
    // The text is typed in capitals; the boxes write the field, operator and case.
    j().Edit_Pesquisa->SetText(QStringLiteral("t1"));
    EXPECT_EQ(j().Edit_Pesquisa->Text(), QStringLiteral("T1"));
    j().ComboBox_Campo->setCurrentText(QStringLiteral("Numero"));
    j().ComboBox_Operador->setCurrentText(QStringLiteral("="));
    j().RadioButton_Identico->setChecked(true);
    // The case setting applies to the text compared. The edit had already raised "t1" to "T1", so
    // the exact comparison finds title T1.
    EXPECT_EQ(j().caixa, TF_Instrucao_Titulo::Caixa::Identico);
    j().B_Pesquisar->click();
    EXPECT_EQ(chavesDaLista(), (QList<qint64>{1001}));
    // The company box filters the list.
    j().ComboBox_Empresa->setCurrentIndex(j().ComboBox_Empresa->findText(QStringLiteral("[02] Filial")));
    // The box shows "[02] Filial", but what the window keeps is the company code, 2.
    EXPECT_EQ(j().empresa, 2);
}

TEST(EditInstrucao, MaskAndLookupKey)
{
    EditInstrucao e;
    int pesquisas = 0;
    // F3 asks the owner to open its lookup through this callback; the edit knows nothing about the
    // lookup itself.
    e.OnPesquisa = [&] { ++pesquisas; };
    QTest::keyClick(&e, Qt::Key_F3);
    EXPECT_EQ(pesquisas, 1);
    // A disabled edit must not open a lookup, since its value could then change while the rules
    // keep it closed. The count stays at 1.
    e.setEnabled(false);
    QTest::keyClick(&e, Qt::Key_F3);
    EXPECT_EQ(pesquisas, 1);
    e.setEnabled(true);
    e.SetEditMask(QStringLiteral("99/99/0000"));
    EXPECT_EQ(e.EditMask(), QStringLiteral("99/99/0000"));
    EXPECT_EQ(e.Text(), QString()); // only the literals: nothing typed
    e.setFocus();
    // A masked edit fills from the cursor onwards, so typing has to start at the first position.
    e.setCursorPosition(0);
    // Just the digits are typed. The mask supplies the slashes, giving 15/03/2030.
    QTest::keyClicks(&e, QStringLiteral("15032030"));
    EXPECT_EQ(e.Text(), QStringLiteral("15/03/2030"));
    // The mask goes before the text: "." fits none of the digit positions and would be lost with
    // the date mask still on.
    e.SetEditMask(QString());
    e.SetText(QStringLiteral("."));
    EXPECT_EQ(e.Text(), QStringLiteral("."));
}
