// The receipt by post-dated cheques on a real database: the reader's line
// cut into the fields, the cheque rules ("Adiciona", "Novo", the totals), the
// rows OK writes, the receipt as one unit of work (Cancel, a session that
// sees nothing before OK, a failing OK leaving the window open), the
// account resolved among the acceptable ones, and the serial reader on a
// pseudo-terminal pair.
#include "cheque_conversao_fixture.h"
#include "core/serial/pacote_dados.h"

#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "receivables/recebimento_banco.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// The three CMC-7 groups of a Bradesco cheque, with the reader's separators.
const QString kGrupos = QStringLiteral("23712345<0181234567>900001234560");
// Wraps the line as it travels on the wire: byte 0x02 and "<" in front, ":" and byte 0x03 behind.
// The serial test writes this form, while the tests that call the packet handler or type the code
// use the bare kGrupos.
const QString kPacote = QStringLiteral("\x02<") + kGrupos + QStringLiteral(":\x03");

// Field positions count from the line with its separators already removed. Without "<" and ">"
// kGrupos keeps 8 + 10 + 12 = 30 characters: 237 is the bank, the next four, 1234, the agency, and
// the first 123456 follows the 018 that opens the second group.
TEST(LeituraCheque, PositionsOfTheCmc7Line)
{
    // Expected fields stand beside each input, so a refused line can be checked too: it has to
    // leave the five texts empty. For "23712" the bank takes 237 and the agency the two characters
    // left, with no error for the missing rest.
    const struct {
        const char* nome;
        QString linha;
        bool aceita;
        QString banco, agencia, cheque, conta, codigo;
    } casos[] = {
        {"three groups with separators", kGrupos, true, "237", "1234", "123456", "123456",
         "237123450181234567900001234560"},
        {"a short line gives what is there", "23712", true, "237", "12", "", "", "23712"},
        {"the seven invalid characters go", "2!3?7ÇçAB>", true, "237", "AB", "", "", "237AB"},
        {"over 1024 characters is refused", QString(1025, QLatin1Char('1')), false, "", "", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh LeituraCheque for each row keeps one case's fields from showing up in the next.
        LeituraCheque l;
        EXPECT_EQ(LeCheque(c.linha, l), c.aceita);
        EXPECT_EQ(l.banco, c.banco);
        EXPECT_EQ(l.agencia, c.agencia);
        EXPECT_EQ(l.cheque, c.cheque);
        EXPECT_EQ(l.conta, c.conta);
        EXPECT_EQ(l.codigoBarra, c.codigo);
    }
}

// Takes cents and gives a comma between thousands and a point before the decimals, so 123456789
// becomes 1,234,567.89. The labels of the window use the opposite signs (1.000,00), so the two
// forms must not be compared with each other.
TEST(LeituraCheque, TotalsAsTextsWithTwoDecimals)
{
    EXPECT_EQ(TextoTotal(100000), "1,000.00");
    EXPECT_EQ(TextoTotal(123456789), "1,234,567.89");
    EXPECT_EQ(TextoTotal(0), "0.00");
}

// Helpers that drive the real windows. Steps for a window are handed over before the click that
// opens it, and the click returns once that window is done, so a test can read its results on the
// next line. The SQL helpers work on the same session as the receipt and see its uncommitted rows.
class ChequeTest : public test::ChequeConversaoTest {
protected:
    using Janela = TF_Recebimento_Titulo_Cheque;
    using Dialogo = TF_Recebimento_Titulo_Cheque_Detalhe;

    static QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
    static db::Field& campo(Dialogo& d, const char* nome) { return d.MainTable->FieldByName(QLatin1String(nome)); }
    // One cheque typed into the dialog: bank 1, `valor` cents, due in ten days.
    static void preenche(Dialogo& d, qint64 valor, const QString& numero)
    {
        // Goes through digita, as a user would type, instead of setting the dataset's values, so
        // that the checks made on leaving a field take part.
        digita(d, "CODIGO_BANCO", QStringLiteral("1"));
        digita(d, "CODIGO_AGENCIA", QStringLiteral("0001"));
        digita(d, "NUMERO_CONTA", QStringLiteral("777"));
        digita(d, "NUMERO_CHEQUE", numero);
        // The edits expect a decimal comma while TextoCentavos gives a point: 59999 cents are
        // typed as 599,99.
        digita(d, "VALOR", TextoCentavos(valor).replace(QLatin1Char('.'), QLatin1Char(',')));
        // Counts from the real current date, not from a clock installed in the dialog. A test that
        // installs a later date has to expect the past-due warning from this line as well.
        digita(d, "VENCIMENTO_ORIGINAL", data(QDate::currentDate().addDays(10)));
    }
    // "Adiciona" with the dialog played by `passos`.
    static void adiciona(Janela& j, std::function<void(Dialogo&)> passos)
    {
        // Must come before the click: the dialog runs inside click(), and steps registered
        // afterwards would find no dialog to play in.
        aoAbrir<Dialogo>(std::move(passos));
        j.SpeedButton1->click();
    }
    // A cheque typed and saved with "Grava".
    static void adicionaCheque(Janela& j, qint64 valor, const QString& numero)
    {
        adiciona(j, [valor, numero](Dialogo& d) {
            preenche(d, valor, numero);
            d.B_Grava->click();
        });
    }
    // "Baixar" of the titles with the cheque window played by `passos`.
    void recebe(const std::vector<qint64>& titulos, std::function<void(Janela&)> passos)
    {
        // The 5 makes the cheque window open; the conversion tests pass 6 to the same helper and
        // get theirs. The window's steps are registered in the callback that baixa receives.
        baixa(5, titulos, [&] { aoAbrir<Janela>(std::move(passos)); });
    }
    // Three counts in one text: cheques, receipt rows, links. "3 1 3" reads as three cheques, one
    // receipt row and three links. Called while a receipt is open, it counts that receipt's
    // pending rows too.
    std::string linhas() const
    {
        return scalar("SELECT (SELECT count(*) FROM kepra_fin.cheque_pre) || ' ' ||"
                      " (SELECT count(*) FROM kepra_fin.recebimento_titulo_cheque) || ' ' ||"
                      " (SELECT count(*) FROM kepra_fin.link_recebimento_cheque)");
    }
};

// Either side may be plural, but not both: two titles close Adiciona after one cheque, one title
// leaves it open for more. Title 501 is worth 600.00 and 502 is worth 400.00, which gives the
// proposals of 60000 and 100000 cents, and the cheques of each case add up to the same amount so
// that OK accepts them.
TEST_F(ChequeTest, SeveralTitlesTakeOneChequeOneTitleSeveral)
{
    const struct {
        const char* nome;
        std::vector<qint64> titulos;
        std::vector<qint64> cheques;
        std::string linhas;
        bool adicionaNoFim;
        qint64 proposto;
    } casos[] = {
        {"two titles, one cheque: two rows, two links", {501, 502}, {100000}, "1 2 2", false, 100000},
        {"one title, three cheques: one row, three links", {501}, {20000, 30000, 10000}, "3 1 3", true, 60000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected counts are absolute, so each case has to start with the three tables empty.
        exec("DELETE FROM kepra_fin.link_recebimento_cheque; DELETE FROM kepra_fin.recebimento_titulo_cheque;"
             "DELETE FROM kepra_fin.cheque_pre");
        std::vector<qint64> propostos;
        bool adicionaHabilitado = true, fechou = false;
        recebe(c.titulos, [&](Janela& j) {
            EXPECT_EQ(j.Edit3->text(), "1234");
            EXPECT_TRUE(j.Edit3->ReadOnly()) << "the type does not let the account change";
            EXPECT_FALSE(j.b_conta->isEnabled());
            EXPECT_EQ(j.DBGrid1->model()->rowCount(), int(c.titulos.size()));
            for (std::size_t n = 0; n < c.cheques.size(); ++n)
                adiciona(j, [&, n](Dialogo& d) {
                    // Read before preenche types over it; afterwards the field would hold the
                    // test's own value and not the proposal.
                    propostos.push_back(campo(d, "VALOR").AsCents());
                    EXPECT_EQ(campo(d, "CODIGO_CLIENTE").AsLargeInt(), 1);
                    EXPECT_EQ(campo(d, "CODIGO_EMPENHO").AsLargeInt(), 10);
                    EXPECT_EQ(d.lbCliente->text(), "Cliente Um");
                    EXPECT_TRUE(d.DBEdit6->ReadOnly()) << "the client comes from the work row";
                    // Without a reader: no lamp, the bar code read-only until B_CodigoBarra.
                    EXPECT_FALSE(d.B_Porta->isVisibleTo(&d));
                    EXPECT_FALSE(d.ComLed1->isVisibleTo(&d));
                    EXPECT_TRUE(d.DBEdit4->ReadOnly());
                    EXPECT_FALSE(d.B_CodigoBarra->isEnabled());
                    EXPECT_EQ(d.Label_Empenho->text(), "Empenho");
                    // Numbers run 100, 101, 102, so that the cheques of one case differ from one
                    // another.
                    preenche(d, c.cheques[n], QString::number(100 + n));
                    d.B_Grava->click();
                });
            EXPECT_EQ(j.DBGrid2->model()->rowCount(), int(c.cheques.size()));
            // Taken before OK, while the window still reflects the cheques just entered.
            adicionaHabilitado = j.SpeedButton1->isEnabled();
            j.B_OK->click();
            fechou = !j.isVisible();
        });
        EXPECT_TRUE(fechou);
        EXPECT_EQ(linhas(), c.linhas);
        EXPECT_EQ(adicionaHabilitado, c.adicionaNoFim);
        // Stops the test here if no dialog was ever played, since front() on an empty vector is
        // undefined.
        ASSERT_FALSE(propostos.empty());
        EXPECT_EQ(propostos.front(), c.proposto) << "the first cheque is proposed with the work rows' total";
        for (std::size_t i = 1; i < propostos.size(); ++i)
            EXPECT_EQ(propostos[i], 0) << "later cheques come without a value";
        // DISTINCT folds equal cheques into one entry, so a single "5/1/F/3" proves that account,
        // client, person type and species agree on the whole set; one differing cheque would add a
        // second entry after a comma.
        EXPECT_EQ(scalar("SELECT string_agg(DISTINCT sequencial_conta_corrente::text || '/' || codigo_cliente || '/' ||"
                         " tipo_pessoa || '/' || sequencial_especie_titulo, ',') FROM kepra_fin.cheque_pre"),
                  "5/1/F/3");
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE data_baixa IS NOT NULL"),
                  std::to_string(c.titulos.size()));
        // Both cases receive title 501, so besides the rows the settlement itself is taken back: a
        // title that keeps its data_baixa would no longer be open for the second case.
        exec("DELETE FROM kepra_fin.link_recebimento_cheque; DELETE FROM kepra_fin.recebimento_titulo_cheque;"
             "DELETE FROM kepra_fin.cheque_pre; UPDATE kepra_fin.titulo_receber SET data_baixa = NULL,"
             " valor_recebido = 0, codigo_tipo_baixa = NULL");
    }
}

// Novo saves the current cheque and then starts another, which a receipt of several titles can't
// take. The saved cheque stays, the started one goes, and the dataset rests in Browse.
TEST_F(ChequeTest, NovoOnSeveralTitlesDropsTheSecondCheque)
{
    int mostrados = 0;
    int cheques = 0;
    bool adicionaHabilitado = true, adicionaDepois = false;
    recebe({501, 502}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            ++mostrados;
            preenche(d, 100000, QStringLiteral("55"));
            d.B_Novo->click();
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Browse)
                << "the new cheque of a receipt of several titles is dropped";
        });
        cheques = j.QuantidadeCheques();
        adicionaHabilitado = j.SpeedButton1->isEnabled();
        // The delete button asks for confirmation, so the answer is queued before the click.
        messages_.answers = {mrYes};
        j.SpeedButton3->click();
        adicionaDepois = j.SpeedButton1->isEnabled();
        j.B_Cancela->click();
    });
    EXPECT_EQ(mostrados, 1);
    EXPECT_EQ(cheques, 1);
    EXPECT_FALSE(adicionaHabilitado);
    EXPECT_TRUE(adicionaDepois) << "deleting the cheque enables Adiciona again";
    EXPECT_EQ(linhas(), "0 0 0");
}

TEST_F(ChequeTest, NovoOnOneTitleSavesAndProposesLikeTheLastAdiciona)
{
    std::vector<qint64> propostos;
    int cheques = 0;
    QString total;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            propostos.push_back(campo(d, "VALOR").AsCents());
            preenche(d, 20000, QStringLiteral("31"));
            d.B_Novo->click();
            EXPECT_TRUE(d.Inserindo()) << "a new cheque follows the saved one";
            propostos.push_back(campo(d, "VALOR").AsCents());
            EXPECT_EQ(campo(d, "CODIGO_CLIENTE").AsLargeInt(), 1);
            preenche(d, 40000, QStringLiteral("32"));
            d.B_Grava->click();
        });
        cheques = j.QuantidadeCheques();
        total = j.lbTotalCheque->text();
        j.B_OK->click();
    });
    EXPECT_EQ(propostos, (std::vector<qint64>{60000, 60000})) << "Novo repeats the proposal of the last Adiciona";
    EXPECT_EQ(cheques, 2);
    EXPECT_EQ(total, "600,00");
    EXPECT_EQ(linhas(), "2 1 2");
}

// Cheques are written to the database as soon as they are saved in the dialog, but inside the
// receipt's transaction. Two sessions show it: the one the window uses counts 2, the other one
// counts 0. The second half breaks OK on purpose and repeats it in the same window.
TEST_F(ChequeTest, TheReceiptIsOneUnitOfWork)
{
    // Cancel after two cheques: none stays; meanwhile another session sees none.
    auto outra = db_->connect();
    std::string vistoPorOutra, vistoAqui;
    recebe({501}, [&](Janela& j) {
        adicionaCheque(j, 30000, QStringLiteral("7"));
        adicionaCheque(j, 30000, QStringLiteral("17"));
        // Both counts are taken before Cancel, while the cheques are pending; after it the two
        // sessions would agree on zero and prove nothing.
        vistoAqui = scalar("SELECT count(*) FROM kepra_fin.cheque_pre");
        vistoPorOutra = host::scalar(outra.get(), "SELECT count(*) FROM kepra_fin.cheque_pre");
        j.B_Cancela->click();
    });
    EXPECT_EQ(vistoAqui, "2");
    EXPECT_EQ(vistoPorOutra, "0") << "a session that dies mid-receipt leaves no cheque";
    EXPECT_EQ(linhas(), "0 0 0");

    // A failing OK is undone at once; the window stays open with its cheques, and OK then passes.
    bool abertaDepoisDaFalha = false;
    std::string linhasDaFalha;
    int chequesDaFalha = 0;
    recebe({501}, [&](Janela& j) {
        adicionaCheque(j, 60000, QStringLiteral("8"));
        // PostgreSQL checks existing rows when a constraint is added, which passes because the
        // cancelled receipt left this table empty. The row OK then writes has a positive gross
        // value and is refused.
        exec("ALTER TABLE kepra_fin.recebimento_titulo_cheque ADD CONSTRAINT recusa CHECK (valor_bruto < 0)");
        j.B_OK->click();
        abertaDepoisDaFalha = j.isVisible();
        linhasDaFalha = scalar("SELECT count(*) FROM kepra_fin.recebimento_titulo_cheque");
        chequesDaFalha = j.QuantidadeCheques();
        // The constraint must still exist here, though it was added inside the open receipt:
        // undoing the failed OK goes back to the start of that OK and not to the start of the
        // receipt, which also keeps the cheque.
        exec("ALTER TABLE kepra_fin.recebimento_titulo_cheque DROP CONSTRAINT recusa");
        j.B_OK->click();
    });
    EXPECT_TRUE(abertaDepoisDaFalha);
    EXPECT_EQ(linhasDaFalha, "0");
    EXPECT_EQ(chequesDaFalha, 1);
    EXPECT_EQ(linhas(), "1 1 1");
}

// When a transaction is already open on the session, the receipt may neither commit it nor roll it
// back. Client 9 is the witness: it has to survive Cancel, and after an accepted OK the final
// ROLLBACK still has to remove the receipt's rows.
TEST_F(ChequeTest, InsideTheHostsTransactionTheReceiptIsASavepoint)
{
    exec("BEGIN");
    exec("INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (9, 'Pendente do host')");
    bool cancelar = true;
    // Captures cancelar by reference, so the same steps cancel in the first run and confirm in the
    // second, after the flag is changed.
    const auto joga = [&](Janela& j) {
        adicionaCheque(j, 60000, QStringLiteral("12"));
        (cancelar ? j.B_Cancela : j.B_OK)->click();
    };
    recebe({501}, joga);
    EXPECT_EQ(linhas(), "0 0 0") << "Cancel undoes the receipt alone";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.cliente WHERE codigo_cliente = 9"), "1")
        << "the host's own work stays, its transaction open";
    cancelar = false;
    recebe({501}, joga);
    EXPECT_EQ(linhas(), "1 1 1");
    exec("ROLLBACK");
    EXPECT_EQ(linhas(), "0 0 0") << "nothing committed the host's transaction";
}

// Three comparisons at the edge: one cent short (599.99 against 600.00) is refused, a difference
// beyond the second decimal passes, and zero against zero passes without a cheque.
TEST_F(ChequeTest, TotalsMustAgree)
{
    // A difference writes nothing and shows both lines.
    QString total, mensagem;
    bool aberta = false;
    recebe({501}, [&](Janela& j) {
        EXPECT_EQ(j.Label_Total->text(), "600,00");
        adicionaCheque(j, 59999, QStringLiteral("9"));
        total = j.lbTotalCheque->text();
        j.B_OK->click();
        aberta = j.isVisible();
        // Copied before Cancel, so that it is surely the message OK gave.
        mensagem = ultimaMensagem();
        j.B_Cancela->click();
    });
    EXPECT_EQ(total, "599,99");
    EXPECT_TRUE(aberta);
    EXPECT_EQ(mensagem, "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\r"
                        "Processamento Cancelado.");
    EXPECT_EQ(linhas(), "0 0 0");

    // Work rows of 100.004 against a cheque of 100.00 pass (texts with two decimals).
    exec("UPDATE kepra_fin.titulo_receber SET valor = 100.004 WHERE sequencial_titulo_receber = 501");
    recebe({501}, [&](Janela& j) {
        adicionaCheque(j, 10000, QStringLiteral("19"));
        j.B_OK->click();
    });
    EXPECT_EQ(linhas(), "1 1 1");
    // Frees title 501 for a third receipt. Its value stays at 100.004, which does no harm there
    // because the net amounts are set to zero by hand.
    exec("DELETE FROM kepra_fin.link_recebimento_cheque; DELETE FROM kepra_fin.recebimento_titulo_cheque;"
         "DELETE FROM kepra_fin.cheque_pre; UPDATE kepra_fin.titulo_receber SET data_baixa = NULL,"
         " valor_recebido = 0, codigo_tipo_baixa = NULL");

    // No cheque against work rows of 0.00: the rows, no link.
    recebe({501, 502}, [&](Janela& j) {
        // The loop variable is a copy, so changing liquido alone would have no effect; the row has
        // to be written back under the window's key. With the rows at 0.00 and no cheque, OK
        // writes two receipt rows and nothing else, hence "0 2 0".
        for (LinhaTrabalho l : j.recebimento().LinhasTrabalho()) {
            l.liquido = 0;
            tabelaTrabalhoAtualiza(j.recebimento().chaveJanela(), l);
        }
        j.B_OK->click();
    });
    EXPECT_EQ(linhas(), "0 2 0");
}

// The date check compares with an installable clock and merely warns. Later the same cheque is
// opened again with SpeedButton2, changed and saved, and it must remain one row instead of
// becoming two.
TEST_F(ChequeTest, APastDueDateWarnsAndAModifiedChequeIsSavedAgain)
{
    // Fixes the dialog's today at 10/01/2031, so that 09/01/2031 is past due by a single day
    // whatever the day of the run.
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio([] { return QDate(2031, 1, 10); });
    QString total;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            preenche(d, 10000, QStringLiteral("11"));
            digita(d, "VENCIMENTO_ORIGINAL", QStringLiteral("09/01/2031"));
            EXPECT_EQ(ultimaMensagem(), "Data de vencimento não pode ser menor que a data atual!");
            EXPECT_EQ(d.focusWidget(), d.DBDateEdit1) << "the focus goes back to the date";
            d.B_Grava->click(); // the warning does not block saving
        });
        ASSERT_EQ(j.QuantidadeCheques(), 1);
        aoAbrir<Dialogo>([&](Dialogo& d) {
            EXPECT_FALSE(d.Inserindo());
            digita(d, "VALOR", QStringLiteral("600,00"));
            // Empties the list first, since the earlier warnings are still in it and the next
            // check asks for no message at all.
            messages_.shown.clear();
            digita(d, "VENCIMENTO", QStringLiteral("01/02/2031"));
            EXPECT_TRUE(messages_.shown.empty());
            d.B_Grava->click();
        });
        j.SpeedButton2->click();
        total = j.lbTotalCheque->text();
        j.B_OK->click();
    });
    // The clock belongs to the class and not to one dialog, so it would outlast this test; an
    // empty function takes the fixed date out again.
    TF_Recebimento_Titulo_Cheque_Detalhe::InstalaRelogio({});
    EXPECT_EQ(total, "600,00");
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(valor) || ' ' || to_char(max(data_vencimento), 'DD/MM/YYYY') "
                     "FROM kepra_fin.cheque_pre"),
              "1 600.00 01/02/2031");
    EXPECT_EQ(linhas(), "1 1 1");
}

// Once account 7 is active, the number typed in the window no longer points to a single account.
// The row (5, 5) makes account 5 the acceptable one for this kind of receipt, and both the window
// and the saved cheque must use it.
TEST_F(ChequeTest, TheNewChequeTakesTheAccountResolvedAmongTheAcceptable)
{
    // Another bank's account carries the same number; the cheque keeps account 5.
    exec("UPDATE kepra_fin.conta_corrente SET ativa = 'S' WHERE sequencial_conta_corrente = 7;"
         "INSERT INTO kepra_fin.tipo_baixa_conta_corrente VALUES (5, 5)");
    double conta = 0;
    QString nomeConta;
    recebe({501}, [&](Janela& j) {
        conta = j.seq_conta;
        nomeConta = j.Label_NomeConta->text();
        adicionaCheque(j, 60000, QStringLiteral("10"));
        j.B_OK->click();
    });
    EXPECT_EQ(conta, 5);
    EXPECT_EQ(nomeConta, "Movimento");
    EXPECT_EQ(scalar("SELECT sequencial_conta_corrente FROM kepra_fin.cheque_pre"), "5");
}

// Modifica and Exclui act on the grid's current row, the second one here. Removing it takes the
// 400.00 of T2 away, which leaves 600,00 and a single title, and with a single title several
// cheques are allowed again, although one is already there.
TEST_F(ChequeTest, TheWorkRowsModificaAndExcluiGoThroughTheReceiptDetailDialog)
{
    QString modificado;
    bool adicionaDepois = false;
    int linhasDepois = 0;
    recebe({501, 502}, [&](Janela& j) {
        aoAbrir<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& d) {
            modificado = d.MainTable->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
            d.B_Sair->click();
        });
        // Row index 1 is the second title. Without this the buttons would work on whatever row the
        // grid had as current.
        j.DBGrid1->setCurrentIndex(j.DBGrid1->model()->index(1, 0));
        j.b_modifica->click();
        adicionaCheque(j, 100000, QStringLiteral("3"));
        messages_.answers = {mrYes};
        j.b_exclui->click();
        linhasDepois = int(j.recebimento().LinhasTrabalho().size());
        adicionaDepois = j.SpeedButton1->isEnabled();
        EXPECT_EQ(j.Label_Total->text(), "600,00");
        j.B_Cancela->click();
    });
    EXPECT_EQ(modificado, "T2") << "the current work row";
    EXPECT_EQ(linhasDepois, 1);
    EXPECT_TRUE(adicionaDepois) << "one work row left: Adiciona again";
}

// Choosing from the search must fill the code and also the bank's name in the dialog's dataset.
// Leaving with No then drops the cheque.
TEST_F(ChequeTest, F3InTheBankFieldLooksTheBankUp)
{
    QString banco, nome;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            f3Escolhe(d.DBEdit1, QStringLiteral("brad"));
            banco = campo(d, "CODIGO_BANCO").AsString();
            nome = campo(d, "BANCO").AsString();
            messages_.answers = {mrNo};
            d.B_Sair->click();
        });
        j.B_Cancela->click();
    });
    EXPECT_EQ(banco, "237");
    EXPECT_EQ(nome, "Bradesco");
    EXPECT_EQ(linhas(), "0 0 0");
}

// The station's row decides how the bar code comes in. Without a row, or with a serial reader, the
// field is read-only until B_CodigoBarra unlocks it; with type 'L' it stays open for typing and
// the button is off.
TEST_F(ChequeTest, TheReaderFillsTheFieldsAndTheBarCodeIsChecked)
{
    exec("UPDATE kepra.config_kepra SET utiliza_leitor_cheque = 1");
    // Matches the estacao of the rows inserted below; the dialog finds its reader parameters
    // through this name.
    qputenv("ClientName", "CAIXA01");
    const struct {
        const char* nome;
        const char* parametros; // the station's row, or none
        bool codigoEditavel, botaoCodigo;
        bool mensagemPorta;
    } casos[] = {
        {"no parameters row: no port, bar code read-only", nullptr, false, true, false},
        {"a reader typing into the field", "'L', NULL", true, false, false},
        {"a serial reader whose port cannot open", "'S', '/dev/null'", false, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM kepra_pcp.parametro_balanca");
        if (c.parametros)
            exec(std::string("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, "
                             "porta_leitor) VALUES (1, 'CAIXA01', ") +
                 c.parametros + ")");
        messages_.shown.clear();
        recebe({501}, [&](Janela& j) {
            adiciona(j, [&](Dialogo& d) {
                EXPECT_TRUE(d.DBEdit1->ReadOnly());
                EXPECT_FALSE(d.b_banco->isEnabled());
                EXPECT_TRUE(d.B_Porta->isVisibleTo(&d));
                EXPECT_TRUE(d.ComLed1->isVisibleTo(&d));
                EXPECT_EQ(!d.DBEdit4->ReadOnly(), c.codigoEditavel);
                EXPECT_EQ(d.B_CodigoBarra->isEnabled(), c.botaoCodigo);
                EXPECT_FALSE(d.ComPort.Connected());
                // A packet while another window is active is dropped.
                QDialog outra(&d);
                // Fires as soon as the loop of exec() runs, thus while outra is the active window.
                // The reject() afterwards ends that loop, without which the test would hang.
                QTimer::singleShot(0, &outra, [&] {
                    d.ComDataPacket1Packet(kGrupos);
                    outra.reject();
                });
                outra.exec();
                EXPECT_TRUE(campo(d, "CODIGO_BARRA").AsString().isEmpty());
                // 29 characters on a new cheque.
                if (d.B_CodigoBarra->isEnabled())
                    d.B_CodigoBarra->click();
                // One character short of the 30 that a complete code has, so the length check must
                // answer.
                digita(d, "CODIGO_BARRA", QStringLiteral("237123450181234567900001234560").left(29));
                EXPECT_EQ(ultimaMensagem(), "Quantidade de caracteres inválida para o código de barras !");
                // Leaving the field locked it again, so a second entry needs the button once more.
                if (d.B_CodigoBarra->isEnabled())
                    d.B_CodigoBarra->click();
                // Typed with its separators, 32 characters in all; the length check passes because
                // the stored code has the 30 that remain.
                digita(d, "CODIGO_BARRA", kGrupos);
                EXPECT_EQ(campo(d, "CODIGO_BANCO").AsString(), "237");
                EXPECT_EQ(campo(d, "BANCO").AsString(), "Bradesco");
                EXPECT_EQ(campo(d, "CODIGO_AGENCIA").AsString(), "1234");
                EXPECT_EQ(campo(d, "NUMERO_CHEQUE").AsString(), "123456");
                EXPECT_EQ(campo(d, "NUMERO_CONTA").AsString(), "123456");
                EXPECT_EQ(campo(d, "CODIGO_BARRA").AsString(), "237123450181234567900001234560");
                EXPECT_EQ(d.DBEdit4->ReadOnly(), c.botaoCodigo) << "read-only again once left";
                messages_.answers = {mrNo};
                d.B_Sair->click();
            });
            j.B_Cancela->click();
        });
        // Searches the whole list instead of taking the last message, because the length warning
        // comes after the one about the port.
        const bool mostrou = std::any_of(messages_.shown.begin(), messages_.shown.end(), [](const Message& m) {
            return m.text == "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
                             "cadastro de parâmetros ou no botão \"Leitor\" desta Tela!";
        });
        EXPECT_EQ(mostrou, c.mensagemPorta);
    }
    // The environment belongs to the process, so the name would otherwise reach the tests that run
    // later.
    qunsetenv("ClientName");
    EXPECT_EQ(linhas(), "0 0 0");
}

// A pseudo-terminal pair: the test writes on the master as the reader would.
struct ParPty {
    // A value of -1 marks an end that was never opened; the destructor closes just the ends that
    // hold a descriptor.
    int master = -1, slave = -1;
    QString caminho;
    ParPty()
    {
        // Receives the path of the slave end. If openpty fails, caminho stays empty, and the test
        // checks that before using the pair.
        char nome[256];
        if (openpty(&master, &slave, nome, nullptr, nullptr) == 0)
            caminho = QString::fromLocal8Bit(nome);
    }
    ~ParPty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

// Sends a packet through a real port, from the bytes to the filled fields. Stored settings that
// don't map directly are part of it: 1200 baud ends as 2400, 0 stop bits as two, and the parity
// text 'Qualquer' as space.
TEST_F(ChequeTest, ASerialReaderOnAPseudoTerminal)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    exec("UPDATE kepra.config_kepra SET utiliza_leitor_cheque = 1");
    qputenv("ClientName", "CAIXA01");
    exec("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, "
         "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor) VALUES (1, 'CAIXA01', 'S', '" +
         pty.caminho.toStdString() + "', 1200, 8, 0, 'Qualquer')");
    serial::ConfiguracaoPorta aplicada;
    QString hintAberta, hintFechada, codigo, cheque;
    QWidget* foco = nullptr;
    // Hides the fixture's data() helper inside this test; here the name means the due date's edit.
    QWidget* data = nullptr;
    recebe({501}, [&](Janela& j) {
        adiciona(j, [&](Dialogo& d) {
            ASSERT_TRUE(d.ComPort.Connected());
            // Copied while the port is open, together with the tool tip, because leaving the
            // dialog closes it.
            aplicada = d.ComPort.Configuracao;
            hintAberta = d.ComLed1->toolTip();
            // Latin-1 gives one byte per character, so the frame bytes 0x02 and 0x03 reach the
            // port unchanged.
            const QByteArray bytes = kPacote.toLatin1();
            ASSERT_EQ(::write(pty.master, bytes.constData(), size_t(bytes.size())), bytes.size());
            QElapsedTimer t;
            t.start();
            // The port delivers its data through the event loop, so the test has to keep that loop
            // turning while it waits. The limit of 5 seconds turns a lost packet into a failed
            // check instead of an endless wait.
            while (campo(d, "CODIGO_BARRA").AsString().isEmpty() && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            codigo = campo(d, "CODIGO_BARRA").AsString();
            cheque = campo(d, "NUMERO_CHEQUE").AsString();
            foco = d.focusWidget();
            data = d.DBDateEdit1;
            messages_.answers = {mrNo};
            d.B_Sair->click();
        });
        // The dialog object outlives its closing, which lets the window's detalhe() still show the
        // lamp's last tool tip.
        hintFechada = j.detalhe().ComLed1->toolTip();
        j.B_Cancela->click();
    });
    qunsetenv("ClientName");
    EXPECT_EQ(codigo, "237123450181234567900001234560");
    EXPECT_EQ(cheque, "123456");
    EXPECT_EQ(foco, data) << "the original due date takes the focus";
    EXPECT_EQ(hintAberta, "Leitor Ativado");
    EXPECT_EQ(hintFechada, "Leitor Desativado") << "the port closes with the dialog";
    EXPECT_EQ(aplicada.bitsPorSegundo, 2400) << "1200 baud keeps the rate";
    EXPECT_EQ(aplicada.bitsDados, 8);
    EXPECT_EQ(aplicada.bitsParada, serial::BitsParada::Dois);
    EXPECT_EQ(aplicada.paridade, serial::Paridade::Espaco);
}

// Both totals show with a point between thousands and the decimal comma.
TEST_F(ChequeTest, TotalsShowWithThousandsAndTheDecimalComma)
{
    // Titles of 600.00 and 400.00 against one cheque of 1000.00: the amount has to pass a
    // thousand, or the point between thousands would not appear.
    QString trabalho, cheques;
    recebe({501, 502}, [&](Janela& j) {
        adicionaCheque(j, 100000, QStringLiteral("7"));
        trabalho = j.Label_Total->text();
        cheques = j.lbTotalCheque->text();
        j.B_Cancela->click();
    });
    EXPECT_EQ(trabalho, "1.000,00");
    EXPECT_EQ(cheques, "1.000,00");
}

// The window swallows F4, with Alt too, sent to it or travelling up from
// the focused control, so Alt+F4 does not close it; other keys go their way.
TEST_F(ChequeTest, TheWindowSwallowsF4)
{
    const struct {
        const char* nome;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool engolida;
    } casos[] = {
        {"F4", Qt::Key_F4, Qt::NoModifier, true},
        {"Alt+F4", Qt::Key_F4, Qt::AltModifier, true},
        {"F9 is not the window's", Qt::Key_F9, Qt::NoModifier, false},
    };
    QStringList vistos;
    recebe({501}, [&](Janela& j) {
        // Two ways in: straight to the window, and to Edit3, from which an ignored key climbs to
        // its parents.
        for (QWidget* alvo : {static_cast<QWidget*>(&j), static_cast<QWidget*>(j.Edit3)})
            for (const auto& c : casos) {
                // A new event for each round, so that the accepted flag of one key can't pass for
                // the result of the next.
                QKeyEvent tecla(QEvent::KeyPress, c.tecla, c.modificadores);
                QApplication::sendEvent(alvo, &tecla);
                vistos << QStringLiteral("%1 %2 %3 %4")
                              .arg(alvo->objectName(), QLatin1String(c.nome))
                              .arg(tecla.isAccepted())
                              .arg(j.isVisible());
            }
        j.B_Cancela->click();
    });
    // Built with the same nesting, targets outside and keys inside, because the lists are compared
    // in order. The closing 1 is the window's visibility, expected after each key, F9 included.
    QStringList esperados;
    for (const char* alvo : {"F_Recebimento_Titulo_Cheque", "Edit3"})
        for (const auto& c : casos)
            esperados << QStringLiteral("%1 %2 %3 1").arg(QLatin1String(alvo), QLatin1String(c.nome)).arg(c.engolida);
    EXPECT_EQ(vistos, esperados);
}

} // namespace
