// The manual export of shipped products on a real database, offscreen, its
// real controls typed into while the window is shown modally: the first order
// of key list 0, a typed row written at once with the quantity also to
// invoice, closing while typing, an order key without an order, new rows
// dropped, a refused write put back, the lookup, and the wizard's button.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/num_edit.h"
#include "core/forms/pesquisa_global.h"
#include "core/routines/database_routines.h"
#include "db_fixture.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/exportacao_manual.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// Each test fills key list 0 with `lista`, drives the window through `mostra` and compares what it
// copied out with the database afterwards. `item` reads the stored row, not the window's own copy,
// so a value that only looks right on screen does not pass.
class ExportacaoManualTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Item 1 is product 102 and item 2 is product 101, so for order 700 the order by product
        // code is the reverse of the order by item key. Order 702 has no items and no test puts it
        // in the key list.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um'), (2, 'Cliente Dois');
          INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (101, '101', 'Picanha'), (102, '102', 'Costela');
          INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, data_emissao) VALUES
            (700, 1, 1, DATE '2026-12-01'), (701, 1, 2, DATE '2026-12-02'), (702, 1, 1, DATE '2026-12-03');
          INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
            VALUES (1, 700, 102, 5), (2, 700, 101, 10), (3, 701, 101, 3);
        )");
        database_ = std::make_unique<db::Database>();
        // The window's database object works over the fixture's own connection, so it has to be
        // released before the base class tears down.
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
    }
    void TearDown() override
    {
        // The service is taken out while `mensagens_` still exists; left in place, the global
        // would point to a destroyed member.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    void lista(std::initializer_list<qint64> pedidos)
    {
        // The list is kept outside the fixture, so clearing it first keeps the keys of an earlier
        // test out. The keys go in as given; an empty argument leaves the list empty.
        LimpaClausulaIn(0);
        for (qint64 p : pedidos)
            InsereClausulaIn(0, QVariant(qlonglong(p)));
    }
    // Shows the window modally and runs `passos` inside its loop; the window
    // is closed afterwards as the user closes it.
    void mostra(const std::function<void(TF_DevolucaoExportacaoProdutosManual&)>& passos)
    {
        auto* j = forms::CreateForm<TF_DevolucaoExportacaoProdutosManual>();
        // Queued before `exec()`, the steps run once the modal loop turns. A failed `ASSERT_`
        // inside `passos` returns from that lambda only, so the `close()` below still runs and the
        // loop ends.
        QTimer::singleShot(0, j, [j, passos] {
            j->activateWindow();
            (void)QTest::qWaitForWindowActive(j);
            // The user moves to the grid: the order edit's exit has run.
            j->DBGrid1->setFocus();
            passos(*j);
            j->close();
        });
        // Blocks until the steps have closed the window, which is why they may capture the test's
        // locals by reference. The window is released right after, so tests copy what they check
        // into those locals.
        j->exec();
        j->Free();
    }
    // Types into a data edit and leaves it (the field written, its exit run).
    static void digita(forms::TForm& j, QLineEdit* controle, const QString& texto)
    {
        controle->setFocus();
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        controle->selectAll();
        QTest::keyClicks(controle, texto);
        // Taking the focus away is what counts as leaving the control. Typing alone keeps the text
        // in the edit.
        j.SetActiveControl(nullptr);
    }
    std::string item(int chave)
    {
        // Gives shipped quantity, quantity to invoice and weight, with "-" for NULL; without the
        // coalesce one NULL would make the whole text NULL. An untouched item reads "0.000 - -".
        return scalar("SELECT coalesce(quantidade_expedido::text, '-') || ' ' || coalesce(quantidade_faturar::text, '-') || ' '"
                      "       || coalesce(quantidade_peso::text, '-')"
                      " FROM kepra_ven.item_pedido WHERE sequencial_item_pedido = " + std::to_string(chave));
    }
    static QString codigos(db::Dataset& d)
    {
        QStringList c;
        for (d.First(); !d.Eof(); d.Next())
            c << d.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
        // The walk leaves the cursor on the first row whatever row was current before, so a test
        // locates its row after calling this.
        d.First();
        return c.join(QLatin1Char(' '));
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
};

TEST_F(ExportacaoManualTest, TypedRowIsWrittenAtOnceWithTheQuantityToInvoice)
{
    // The keys go in with 701 first. Taking the first one inserted would show "Cliente Dois", so
    // the expected "Cliente Um" proves the choice does not follow insertion order.
    lista({701, 700});
    QString cliente, produtos, mostrado;
    std::string antesDeSair, depoisDaLinha;
    mostra([&](TF_DevolucaoExportacaoProdutosManual& j) {
        cliente = j.Label4->text();
        produtos = codigos(j.Q_Item_Pedido);
        ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), {2}));
        // Only the shipped quantity is typed; the same 12 must turn up as quantity to invoice. It
        // is above the 10 ordered and is accepted all the same.
        digita(j, j.EditQuantidade, QStringLiteral("12"));
        digita(j, j.EditPeso, QStringLiteral("250,5"));
        // Read while the window is still open, because closing also stores a row in edit and would
        // hide a missing write here.
        depoisDaLinha = item(2);
        mostrado = j.EditPeso->text();
    });
    EXPECT_EQ(cliente, QStringLiteral("Cliente Um")) << "the first order of key list 0 is 700";
    EXPECT_EQ(produtos, QStringLiteral("101 102")) << "ordered by product code";
    EXPECT_EQ(depoisDaLinha, "12.000 12.000 250.500") << "written as the row was left, before closing";
    EXPECT_EQ(mostrado, QStringLiteral("250,50"));
    EXPECT_EQ(item(1), "0.000 - -") << "the other item is untouched";
}

TEST_F(ExportacaoManualTest, ClosingWhileTypingStoresTheRow)
{
    lista({700});
    mostra([&](TF_DevolucaoExportacaoProdutosManual& j) {
        ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), {1}));
        digita(j, j.EditPeso, QStringLiteral("19,25"));
        // Typed and not left: the window closes with the row in edit.
        j.EditQuantidade->setFocus();
        j.EditQuantidade->selectAll();
        QTest::keyClicks(j.EditQuantidade, QStringLiteral("4"));
    });
    EXPECT_EQ(item(1), "4.000 4.000 19.250");
}

TEST_F(ExportacaoManualTest, EmptyKeyListOpensOnOrderZeroAndTheLookupListsNothing)
{
    lista({});
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    // The starting values "?" and true differ from the expected ones, so steps that never ran
    // cannot pass as a result.
    QString pedido, rotulo, listados = QStringLiteral("?");
    bool aberta = true;
    mostra([&](TF_DevolucaoExportacaoProdutosManual& j) {
        pedido = j.EditPedido->text();
        rotulo = j.Label4->text();
        aberta = j.Q_Item_Pedido.Active();
        // Queued before the click, because `click()` returns only when the lookup has closed; this
        // step runs inside it and cancels.
        QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
            listados = QString::number(F_PesquisaGlobal2->Query->RecordCount());
            F_PesquisaGlobal2->B_Cancela->click();
        });
        j.b_pedido->click();
    });
    EXPECT_EQ(pedido, QStringLiteral("0"));
    EXPECT_EQ(rotulo, QStringLiteral("-"));
    EXPECT_FALSE(aberta) << "the grid stays empty";
    EXPECT_EQ(listados, QStringLiteral("0"));
}

TEST_F(ExportacaoManualTest, LookupAndOrderExit)
{
    lista({700, 701});
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    QString listados, depoisDaPesquisa, semPedido, depoisDoZero;
    mostra([&](TF_DevolucaoExportacaoProdutosManual& j) {
        QTimer::singleShot(0, F_PesquisaGlobal2, [&] {
            db::Query& q = *F_PesquisaGlobal2->Query;
            QStringList l;
            for (q.First(); !q.Eof(); q.Next())
                l << q.Fields(0).AsString() + QLatin1Char(' ') + q.Fields(2).AsString() + QLatin1Char(';');
            // Sorted here, so the test does not depend on the order in which the lookup lists its
            // rows.
            l.sort();
            listados = l.join(QString());
            ASSERT_TRUE(q.Locate(QStringLiteral("Pedido"), {701}));
            F_PesquisaGlobal2->B_OK->click();
        });
        j.b_pedido->click();
        // Read straight after the click: the chosen 701 has already replaced 700, with its
        // customer and its single item, product 101.
        depoisDaPesquisa = j.Label4->text() + QLatin1Char(' ') + codigos(j.Q_Item_Pedido);
        // An order key without an order, then 0: nothing changes on screen.
        for (auto [texto, destino] : {std::pair{"999", &semPedido}, std::pair{"0", &depoisDoZero}}) {
            // The edit needs the focus first, otherwise taking it away below would not be an exit
            // and the order would not be looked up.
            j.EditPedido->setFocus();
            j.EditPedido->setText(QString::fromLatin1(texto));
            j.SetActiveControl(nullptr);
            *destino = j.Label4->text() + QLatin1Char(' ') + codigos(j.Q_Item_Pedido);
        }
    });
    EXPECT_EQ(listados, QStringLiteral("700 Cliente Um;701 Cliente Dois;")) << "702 is not of the workflow";
    EXPECT_EQ(depoisDaPesquisa, QStringLiteral("Cliente Dois 101"));
    EXPECT_EQ(semPedido, depoisDaPesquisa);
    EXPECT_EQ(depoisDoZero, depoisDaPesquisa);
}

TEST_F(ExportacaoManualTest, NewRowsAreDroppedAndARefusedWriteIsPutBack)
{
    lista({700});
    int linhas = 0;
    bool recusada = false;
    QString mostrado, antes;
    // Starts as true, so the false expected at the end has to come from the dataset.
    bool pendente = true;
    mostra([&](TF_DevolucaoExportacaoProdutosManual& j) {
        j.Q_Item_Pedido.Append();
        // Order 700 has two items. A count of 3 would mean the appended row had stayed.
        linhas = j.Q_Item_Pedido.RecordCount();
        ASSERT_TRUE(j.Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), {2}));
        antes = j.Q_Item_Pedido.FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO")).AsString();
        j.Q_Item_Pedido.Edit();
        // More digits than the column holds: the database refuses the row.
        j.Q_Item_Pedido.FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO")).SetValue(QStringLiteral("1234567890123"));
        // The refusal comes out of `GravaLinha` as an exception. It is caught here because it must
        // not travel through Qt's event loop, which runs these steps.
        try {
            j.GravaLinha();
        } catch (...) {
            recusada = true;
        }
        mostrado = j.Q_Item_Pedido.FieldByName(QStringLiteral("QUANTIDADE_EXPEDIDO")).AsString();
        pendente = j.Q_Item_Pedido.UpdatesPending();
    });
    EXPECT_EQ(linhas, 2) << "the inserted row is discarded at once";
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido"), "3");
    EXPECT_TRUE(recusada);
    EXPECT_EQ(mostrado, antes) << "the row shows what the database holds";
    EXPECT_FALSE(pendente);
    // Read after the window closed, so closing did not write the refused value either.
    EXPECT_EQ(item(2), "0.000 - -");
}

TEST_F(ExportacaoManualTest, TheWizardsButtonOpensItOwnedByTheWizard)
{
    lista({700});
    TelaDevolucaoPropria tela;
    tela.tipo.SetItemIndex(1);
    tela.extensao.SetItemIndex(0);
    TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
    bool global = false, dono = false;
    QString cliente;
    // This hook takes over the showing of the window. It uses `show()` and `close()` without a
    // modal loop, so the whole check runs inside the button's click.
    w.mostraManual = [&](TF_DevolucaoExportacaoProdutosManual& j) {
        global = F_DevolucaoExportacaoProdutosManual == &j;
        dono = j.parentWidget() == w.Janela();
        j.show();
        cliente = j.Label4->text();
        j.close();
    };
    // Called directly, since the wizard itself is not put on screen in this test.
    w.FormShow();
    w.Botao(QStringLiteral("b_ExpManual"))->click();
    EXPECT_TRUE(global);
    EXPECT_TRUE(dono);
    EXPECT_EQ(cliente, QStringLiteral("Cliente Um"));
    // The global is set while the window is in use and must be null once the click returns, so no
    // later code finds a freed window through it.
    EXPECT_EQ(F_DevolucaoExportacaoProdutosManual, nullptr) << "released after the window closed";
}

} // namespace
