// The box window on its real controls, offscreen, on the move's database
// fixture: prefilled orders looked up and locked when shown, the arrows'
// states, the lists (SIF, weight format), a changed order resetting its
// side, product codes typed as text, a move of boxes picked with CTRL-click
// and all of them back (the source side out of reach meanwhile), a move to
// the master order and one it refuses (nothing moved, the lists shown
// again), the F3
// lookups (the product lookup's order bound), and the refusals of the exits
// and buttons, each leaving the boxes where they were.
#include "goods_returns/exportacao_caixas.h"

#include "caixas_fixture.h"
#include "core/app/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/num_edit.h"
#include "core/forms/pesquisa_global.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// Drives the box window offscreen with simulated typing, clicks and F3 keys, then compares what
// the controls show with what the box rows hold in the database. The helpers follow a user's path:
// the orders are prefilled and the window shown, a field is left so that its exit handler looks
// the value up, rows are picked, and an arrow button starts the move. Messages land in a recording
// service, so questions and refusals are checked as data. The arrows come alive once both lists
// are open and the sending side has boxes, so the tests fill both item fields before they click.
QString t8(const char* s) { return QString::fromUtf8(s); }

// The helpers are public because the table of lambdas in the refusals test reaches them through a
// JanelaCaixasTest&; the class TEST_F derives would be denied protected access through such a
// reference.
class JanelaCaixasTest : public kf::test::CaixasFixture {
public:
    // The base goes first because the statements here update orders it has already seeded; the
    // window comes last, once the clients and lots it will look up exist.
    void SetUp() override
    {
        CaixasFixture::SetUp();
        // The lots give the boxes different SIF cases: 501 has one lot with its own code, 502 a
        // lot that also points to planning item 1, 503 two lots with different codes, and 504 no
        // lot. Client 73 is added in the master schema, so finding that name shows the lookup went
        // there.
        exec(R"(
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (71, 'Casa de Carnes Sul'), (72, 'Mercado Norte');
          UPDATE kepra_ven.pedido SET codigo_cliente = CASE sequencial_pedido WHEN 1 THEN 71 ELSE 72 END;
          INSERT INTO master_kepra_fin.cliente (codigo_cliente, razao_social) VALUES (73, 'Filial Matriz');
          UPDATE master_kepra_ven.pedido SET codigo_cliente = 73;
          INSERT INTO kepra_pcp.item_tabela_pcp (id_item_tabela_pcp, sif) VALUES (1, 4410);
          INSERT INTO kepra_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_sif, id_item_tabela_pcp) VALUES
            (1, 501, 1234, NULL), (2, 502, 1234, 1), (3, 503, 1100, NULL), (4, 503, 1210, NULL);
        )");
        janela_ = std::make_unique<TF_ExportacaoProdutosExpedidos>();
    }
    // The window is destroyed before the base tears down the database its lists read from.
    void TearDown() override
    {
        janela_.reset();
        CaixasFixture::TearDown();
    }
    // Dereferences on each call, so it follows janela_ when a test replaces the window; a
    // reference kept across such a replacement would dangle.
    TF_ExportacaoProdutosExpedidos& j() { return *janela_; }

    // The window shown with both orders prefilled, as the wizard opens it.
    void abre(qint64 origem, qint64 destino)
    {
        // The numbers must be in place before show(), which looks prefilled orders up and locks
        // their fields. A 0 is not looked up and leaves its field open, which the tests that type
        // an order afterwards rely on.
        j().nedtPedOrigem->setText(QString::number(origem));
        j().nedtPedDestino->setText(QString::number(destino));
        j().show();
        j().activateWindow();
        (void)QTest::qWaitForWindowActive(&j());
    }
    // Types into an edit and leaves it: its exit handler runs.
    void digita(QLineEdit* campo, const QString& texto)
    {
        // Focus is taken before the text is set, so that leaving the field afterwards counts as a
        // real exit with the new value in it.
        campo->setFocus(Qt::TabFocusReason);
        campo->setText(texto);
        // With focus gained, dropping the active control makes the field lose it, and the exit
        // handler runs by the normal route; returning here keeps it from running a second time
        // below.
        if (campo->hasFocus()) {
            j().SetActiveControl(nullptr);
            return;
        }
        // If the field could not take focus there is no focus loss to trigger anything, so the
        // handler is called directly, inside guarded. The cast is needed because OnExit belongs to
        // TWinControl, not to QLineEdit.
        if (auto* c = dynamic_cast<forms::TWinControl*>(campo); c && c->OnExit)
            guarded([&] { c->OnExit(campo); });
    }
    // CTRL-clicks the rows of the boxes named, in that order.
    static void seleciona(forms::TDBGrid* grade, std::initializer_list<int> caixas)
    {
        // The search runs over the dataset, where the box number is field 3, while the grid shows
        // it in column 0. A box that is not listed gets no click and raises no failure, so callers
        // must check the outcome.
        db::Dataset& d = *grade->DataSet();
        for (const int caixa : caixas)
            for (int registro = 0; registro < d.RecordCount(); ++registro)
                if (d.valueAt(registro, 3).toInt() == caixa) {
                    // A record's position need not be its grid row, so RowOfRecord translates it
                    // before the click point is computed. CTRL adds the row to the selection; a
                    // second click on the same row would take it out again.
                    const QRect r = grade->visualRect(grade->model()->index(grade->RowOfRecord(registro), 0));
                    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
                }
    }
    // The box numbers a grid shows, in its order.
    static QString caixas(forms::TDBGrid* grade)
    {
        // An empty result stands for a list without rows, whether its query is closed or found
        // nothing; tests that must tell these apart look at Active().
        QStringList v;
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
            v << grade->model()->index(linha, 0).data().toString();
        return v.join(QLatin1Char(','));
    }
    // One digit per arrow, 1 for enabled: picked boxes to the destination, all to the destination,
    // picked boxes to the origin, all to the origin. "1100" therefore means that just the origin
    // has boxes to send.
    QString setas() const
    {
        QString v;
        for (QToolButton* b : {janela_->btnOrigemDestino, janela_->btnOrigemDestinoTodos, janela_->btnDestinoOrigem,
                               janela_->btnDestinoOrigemTodos})
            v += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return v;
    }

    std::unique_ptr<TF_ExportacaoProdutosExpedidos> janela_;
};

TEST_F(JanelaCaixasTest, ShowLooksThePrefilledOrdersUpAndTheListsShowTheBoxes)
{
    // Both orders are prefilled, so the two lookups run inside show() and the labels are ready
    // without a field being left.
    abre(1, 2);
    EXPECT_EQ(j().windowTitle(), t8("Exportação de Produtos Expedidos"));
    EXPECT_FALSE(j().nedtPedOrigem->isEnabled());
    EXPECT_FALSE(j().nedtPedDestino->isEnabled());
    EXPECT_EQ(j().lblPedidoOrigem->text(), QStringLiteral("Casa de Carnes Sul"));
    EXPECT_EQ(j().lblPedidoDestino->text(), QStringLiteral("Mercado Norte"));
    EXPECT_EQ(j().link_PedidoOrigem, kLocal);
    EXPECT_EQ(j().link_PedidoDestino, kLocal);
    EXPECT_EQ(j().pedidoOrigemAntigo, 1);
    // Orders alone open no list; the arrows wait for the item fields.
    EXPECT_EQ(setas(), QStringLiteral("0000"));

    digita(j().Edt_ItemOrigem, QStringLiteral("0"));
    EXPECT_EQ(j().lb_ItemOrigem->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("501,502,503,504,505"));
    EXPECT_EQ(setas(), QStringLiteral("0000")) << "the destination list is not open yet";
    digita(j().Edt_ItemDestino, QStringLiteral("101"));
    EXPECT_EQ(j().Lb_ItemDestino->text(), QStringLiteral("Picanha"));
    // Product 101 resolves to the order's own item row, 21 in order 2; a move writes that key to
    // the box, not the product code.
    EXPECT_EQ(j().nSeqItemPedidoDestino, 21);
    EXPECT_EQ(caixas(j().GridDestino), QString());
    // Both lists are open now, but the destination is empty, so there is nothing to send back and
    // its two arrows stay off.
    EXPECT_EQ(setas(), QStringLiteral("1100"));

    // The seven columns; the SIF is the greatest of the box's lots, a
    // planning item's standing over the lot's own; the weight formatted.
    QStringList titulos;
    for (int c = 0; c < j().GridOrigem->model()->columnCount(); ++c)
        titulos << j().GridOrigem->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos.join(QLatin1Char('|')), t8("Número Caixa|Produto|Data Produção|Peso|Qtde|SIF|Seq Item Lote"));
    const auto celula = [&](int linha, int coluna) { return j().GridOrigem->model()->index(linha, coluna).data().toString(); };
    // The product code is padded with zeros to eight characters: 101 becomes 00000101.
    EXPECT_EQ(celula(0, 1), QStringLiteral("00000101 - Picanha"));
    EXPECT_EQ(celula(0, 3), QStringLiteral("10,5"));
    // Box by box: 501 shows its lot's 1234; 502 shows 4410 from the planning item, not its own
    // 1234; 503 shows 1210, the greater of 1100 and 1210; 504 has no lot and stays blank, hence
    // the trailing comma.
    EXPECT_EQ(celula(0, 5) + QLatin1Char(',') + celula(1, 5) + QLatin1Char(',') + celula(2, 5) + QLatin1Char(',') +
                  celula(3, 5),
              QStringLiteral("1234,4410,1210,"));
    // The last column is the key of the box row, 1 for box 501; ultimaTransferencia.movidas lists
    // moved boxes by the same keys.
    EXPECT_EQ(celula(0, 6), QStringLiteral("1"));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(JanelaCaixasTest, AChangedOrderResetsItsSideAndTheArrows)
{
    // Opening with 0 and 0 leaves the order fields unlocked, without which an order could not be
    // changed later in the test.
    abre(0, 0);
    digita(j().nedtPedOrigem, QStringLiteral("1"));
    digita(j().Edt_ItemOrigem, QStringLiteral("101"));
    digita(j().nedtPedDestino, QStringLiteral("2"));
    digita(j().Edt_ItemDestino, QStringLiteral("101"));
    ASSERT_EQ(setas(), QStringLiteral("1100"));
    ASSERT_EQ(j().nSeqItemPedidoDestino, 21);

    // Item 21 belongs to order 2. If it outlived the change to order 3, a move would put boxes on
    // an item of the order just left, so the item key, its label and the list must go together.
    digita(j().nedtPedDestino, QStringLiteral("3"));
    EXPECT_FALSE(j().Q_Destino.Active());
    EXPECT_EQ(setas(), QStringLiteral("0000"));
    EXPECT_EQ(j().nSeqItemPedidoDestino, 0);
    EXPECT_EQ(j().Lb_ItemDestino->text(), QString());
    EXPECT_EQ(j().nSeqItemPedidoOrigem, 11) << "the other side keeps its item";

    // The same code 101 now resolves to item 31, which shows that the item is looked up again
    // within the new order.
    digita(j().Edt_ItemDestino, QStringLiteral("101"));
    EXPECT_EQ(j().nSeqItemPedidoDestino, 31);
    EXPECT_EQ(setas(), QStringLiteral("1100"));
    // The destination is order 3 by now, so taking 2 as the origin does not run into the refusal
    // of equal orders.
    digita(j().nedtPedOrigem, QStringLiteral("2"));
    EXPECT_FALSE(j().Q_Origem.Active());
    EXPECT_EQ(setas(), QStringLiteral("0000"));
    EXPECT_EQ(j().nSeqItemPedidoOrigem, 0);
    EXPECT_EQ(j().lb_ItemOrigem->text(), QString());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(JanelaCaixasTest, ProductCodesAreTypedAsText)
{
    // Product 106 has the code '00106' and product 107 the code 'X7', so neither code equals its
    // product key. Of the two new items just 15 gets a box, 507.
    exec("INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES"
         " (106, '00106', 'Fraldinha'), (107, 'X7', 'Cupim');"
         "INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES"
         " (14, 1, 106), (15, 1, 107);"
         "INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,"
         " sequencial_produto, peso, quantidade) VALUES (7, 15, 507, 107, 5, 1)");
    abre(1, 2);
    // Typed key by key, as a user does.
    const auto tecla = [&](const char* texto) {
        // Key clicks pass through the field's own key handling, which setText would bypass, so a
        // field that took digits alone would lose the X. The digita call then sets the same text
        // again and leaves the field.
        j().Edt_ItemOrigem->setFocus(Qt::TabFocusReason);
        j().Edt_ItemOrigem->clear();
        QTest::keyClicks(j().Edt_ItemOrigem, QString::fromLatin1(texto));
        digita(j().Edt_ItemOrigem, j().Edt_ItemOrigem->text());
    };
    // The leading zeros count: '00106' is matched as text and finds item 14.
    tecla("00106");
    EXPECT_EQ(j().lb_ItemOrigem->text(), QStringLiteral("Fraldinha"));
    EXPECT_EQ(j().nSeqItemPedidoOrigem, 14);
    tecla("X7");
    EXPECT_EQ(j().Edt_ItemOrigem->text(), QStringLiteral("X7"));
    EXPECT_EQ(j().lb_ItemOrigem->text(), QStringLiteral("Cupim"));
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("507"));
    EXPECT_EQ(j().GridOrigem->model()->index(0, 1).data().toString(), QStringLiteral("000000X7 - Cupim"));
    EXPECT_TRUE(messages_.shown.empty());
    // Without the zeros there is no match, although 106 is both the numeric value of '00106' and
    // the key of that product: the lookup uses neither.
    tecla("106");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Item Pedido inexistente!"));
}

// Notes, as each message shows, whether the origin side's controls can be
// reached.
class EstadoNaMensagem : public RecordingMessageService {
public:
    // Plain pointers to the window's controls, not owned; their order here fixes the position of
    // each digit in estados.
    std::vector<QWidget*> controles;
    std::vector<QString> estados;
    // The state is noted before the base records the message, so estados[i] belongs to shown[i],
    // and the base's answer is passed back for the window to act on.
    int show(const Message& m) override
    {
        QString v;
        for (QWidget* c : controles)
            v += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        estados.push_back(v);
        return RecordingMessageService::show(m);
    }
};

TEST_F(JanelaCaixasTest, TheSourceSideIsOutOfReachWhileItsBoxesMove)
{
    abre(1, 2);
    digita(j().Edt_ItemOrigem, QStringLiteral("0"));
    digita(j().Edt_ItemDestino, QStringLiteral("0"));
    // This service stands in for the fixture's while the test runs, so the messages are read from
    // m.shown and not from messages_.
    EstadoNaMensagem m;
    m.controles = {j().nedtPedOrigem, j().btnPsqPedOrigem, j().Edt_ItemOrigem, j().b_item_origem, j().GridOrigem};
    setMessageService(&m);
    // Costela (503) stays: the message shows while the move runs.
    seleciona(j().GridOrigem, {503, 501});
    // Two messages are expected: the question before the move, and the information about box 503,
    // whose product has no item in order 2, while 501 goes on to item 21.
    QTest::mouseClick(j().btnOrigemDestino, Qt::LeftButton);
    ASSERT_EQ(m.shown.size(), 2u);
    EXPECT_EQ(m.shown[1].type, MsgType::Information);
    EXPECT_EQ(m.estados[0], QStringLiteral("01111")) << "asking: the prefilled order stays locked";
    // By the second message the move is under way and the whole origin side is disabled, so the
    // selection and the order being read cannot change under it.
    EXPECT_EQ(m.estados[1], QStringLiteral("00000"));
    EXPECT_EQ(itemDaCaixa(501), "21");
    const auto agora = [&] {
        QString v;
        for (QWidget* c : m.controles)
            v += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return v;
    };
    // The first digit stays 0 after the move: the controls return to the state they had, and the
    // prefilled order is not unlocked by mistake.
    EXPECT_EQ(agora(), QStringLiteral("01111"));
    // A failure gives every control back too.
    exec("ALTER TABLE kepra_ven.item_pedido_lote ADD CONSTRAINT sem_502 CHECK (numero_caixa <> 502 OR sequencial_item_pedido = 11)");
    // The constraint just added accepts box 502 on item 11, where it stands, and makes its move to
    // item 21 fail. The selection is cleared first because a CTRL-click adds to whatever is still
    // picked.
    j().GridOrigem->clearSelection();
    seleciona(j().GridOrigem, {502});
    QTest::mouseClick(j().btnOrigemDestino, Qt::LeftButton);
    EXPECT_EQ(itemDaCaixa(502), "11");
    EXPECT_EQ(agora(), QStringLiteral("01111"));
    // The fixture's service goes back in before m is destroyed at the end of the test, so that no
    // later message reaches a dead object.
    setMessageService(&messages_);
}

TEST_F(JanelaCaixasTest, MovesPickedBoxesAndAllOfThemBack)
{
    abre(1, 2);
    digita(j().Edt_ItemOrigem, QStringLiteral("0"));
    digita(j().Edt_ItemDestino, QStringLiteral("0"));
    // The boxes are clicked in reverse order on purpose: movidas must read 2, 1, the row keys of
    // 502 and 501 in click order, not in list order.
    seleciona(j().GridOrigem, {502, 501});
    QTest::mouseClick(j().btnOrigemDestino, Qt::LeftButton);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              t8("Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?"));
    EXPECT_EQ(messages_.shown[0].caption, t8(".:: Confirmação ::."));
    // nTodos tells which kind of move was asked for: 0 for picked boxes, 1 for all from the
    // origin, 2 for all from the destination.
    EXPECT_EQ(j().nTodos, 0);
    EXPECT_EQ(j().ultimaTransferencia.movidas, (std::vector<qint64>{2, 1}));
    EXPECT_EQ(itemDaCaixa(501), "21");
    EXPECT_EQ(itemDaCaixa(502), "21");
    // Each entry reads box:origin order>destination order, so 501:1>2 records box 501 leaving
    // order 1 for order 2.
    EXPECT_EQ(controles(), "501:1>2,502:1>2");
    // The destination item's own shipped figures change with the move, not just the item key on
    // the boxes.
    EXPECT_EQ(scalar("SELECT quantidade_expedido::int || '/' || expedido FROM kepra_ven.item_pedido"
                     " WHERE sequencial_item_pedido = 21"),
              "3/1");
    // Both lists shown again.
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("503,504,505"));
    EXPECT_EQ(caixas(j().GridDestino), QStringLiteral("501,502"));
    EXPECT_TRUE(j().GridOrigem->isEnabled());
    // Both lists hold boxes after the move, so the four arrows are enabled.
    EXPECT_EQ(setas(), QStringLiteral("1111"));

    messages_.shown.clear();
    QTest::mouseClick(j().btnDestinoOrigemTodos, Qt::LeftButton);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              t8("Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?"));
    EXPECT_EQ(j().nTodos, 2);
    EXPECT_EQ(itemDaCaixa(501), "11");
    EXPECT_EQ(itemDaCaixa(502), "11");
    // Bringing the boxes back to the order they came from removes their entries instead of adding
    // a second pair for the return.
    EXPECT_EQ(controles(), "");
    EXPECT_EQ(caixas(j().GridDestino), QString());
    EXPECT_EQ(setas(), QStringLiteral("1100"));

    // "No" moves nothing.
    messages_.answers = {mrNo};
    QTest::mouseClick(j().btnOrigemDestinoTodos, Qt::LeftButton);
    // nTodos is already 1 although the answer was no: it is set before the question and tells
    // which button was pressed, not that boxes moved.
    EXPECT_EQ(j().nTodos, 1);
    EXPECT_EQ(itemDaCaixa(501), "11");
}

TEST_F(JanelaCaixasTest, MovesToTheMasterOrderThroughTheWindow)
{
    abre(1, 9);
    // Order 9 is found in the master schema, so its side is marked kRemoto and its client name is
    // read there too.
    EXPECT_EQ(j().link_PedidoDestino, kRemoto);
    EXPECT_EQ(j().lblPedidoDestino->text(), QStringLiteral("Filial Matriz"));
    digita(j().Edt_ItemOrigem, QStringLiteral("101"));
    EXPECT_EQ(j().nSeqItemPedidoOrigem, 11);
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("501,502"));
    digita(j().Edt_ItemDestino, QStringLiteral("101"));
    // The item key 91 is a key of the master's item table; the next query finds box 502 there
    // under it.
    EXPECT_EQ(j().nSeqItemPedidoDestino, 91);
    seleciona(j().GridOrigem, {502});
    QTest::mouseClick(j().btnOrigemDestino, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT sequencial_item_pedido FROM master_kepra_ven.item_pedido_lote WHERE numero_caixa = 502"), "91");
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("501"));
    EXPECT_EQ(caixas(j().GridDestino), QStringLiteral("502"));
    EXPECT_EQ(controles(), "502:1>9");

    // The master refuses the next box: nothing moves, the replication mode
    // ends off, the list is enabled again and both lists shown again.
    exec("ALTER TABLE master_kepra_ven.item_pedido_lote ADD CONSTRAINT sem_501 CHECK (numero_caixa <> 501)");
    // Box 501 is the one left in the list, and the constraint just added on the master's table
    // makes its insertion fail, so the local half of the move must be undone as well.
    seleciona(j().GridOrigem, {501});
    QTest::mouseClick(j().btnOrigemDestino, Qt::LeftButton);
    EXPECT_EQ(itemDaCaixa(501), "11");
    // The mode is read on both sides, local then master, because a move between the two schemas
    // must leave neither of them switched on after a failure.
    EXPECT_EQ(scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()"),
              "0:0");
    EXPECT_TRUE(j().GridOrigem->isEnabled());
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("501"));
    EXPECT_EQ(caixas(j().GridDestino), QStringLiteral("502"));
    EXPECT_EQ(controles(), "502:1>9");
}

TEST_F(JanelaCaixasTest, LookupsFillTheFieldsAndRunTheirExits)
{
    // The lookup dialog is one global object shared by the lookups, so it is created just when
    // nothing has made it yet.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    // Shown directly and not through abre, so both order fields are empty and enabled and can
    // receive F3.
    j().show();
    // Picks the row whose first column is `valor`, after noting what is listed.
    QString listados;
    // Must be called before the F3 key: the dialog runs its own event loop inside keyClick, and
    // the zero timer set here fires in that loop, lists the rows, picks one and presses OK. Set
    // afterwards, it would come too late to close the dialog.
    const auto escolhe = [&](const QString& valor) {
        QTimer::singleShot(0, F_PesquisaGlobal2, [&listados, valor] {
            db::Query& q = *F_PesquisaGlobal2->Query;
            listados.clear();
            for (q.First(); !q.Eof(); q.Next())
                listados += q.Fields(0).AsString() + QLatin1Char(' ');
            // Walking the rows for listados leaves the cursor at the end, so the wanted row has to
            // be located before OK takes the current one.
            q.Locate(q.Fields(0).FieldName(), {valor});
            F_PesquisaGlobal2->B_OK->click();
        });
    };
    escolhe(QStringLiteral("1"));
    QTest::keyClick(j().nedtPedOrigem, Qt::Key_F3);
    // Order 4 is left out because it is invoiced; order 5, though cancelled, is still offered as
    // an origin, while the destination's exit refuses it.
    EXPECT_EQ(listados, QStringLiteral("1 2 3 5 ")) << "orders not invoiced";
    EXPECT_EQ(j().nedtPedOrigem->ValueScaled(), 1);
    EXPECT_EQ(j().lblPedidoOrigem->text(), QStringLiteral("Casa de Carnes Sul"));

    escolhe(QStringLiteral("103"));
    QTest::keyClick(j().Edt_ItemOrigem, Qt::Key_F3);
    EXPECT_EQ(listados, QStringLiteral("101 102 103 ")) << "the products of order 1 only";
    EXPECT_EQ(j().Edt_ItemOrigem->text(), QStringLiteral("103"));
    EXPECT_EQ(j().lb_ItemOrigem->text(), QStringLiteral("Costela"));
    EXPECT_EQ(caixas(j().GridOrigem), QStringLiteral("503,505"));
    // The order that bounds the product lookup is handed over as a row in clausula_in under the
    // window's own key, here order 1.
    EXPECT_EQ(scalar("SELECT string_agg(numero::text, ',') FROM kepra.clausula_in WHERE chave = " +
                     std::to_string(TF_ExportacaoProdutosExpedidos::kListaPedidoProduto)),
              "1");

    // The product list opened below has no row 9, but it has a single row, so OK still takes
    // product 101.
    escolhe(QStringLiteral("9"));
    j().nedtPedDestino->setText(QStringLiteral("9"));
    // Leaving the order field runs its lookup first; the product lookup depends on it to know that
    // order 9 lies on the master side.
    digita(j().nedtPedDestino, QStringLiteral("9"));
    QTest::keyClick(j().Edt_ItemDestino, Qt::Key_F3);
    EXPECT_EQ(listados, QStringLiteral("101 ")) << "the master order's products";
    EXPECT_EQ(j().Lb_ItemDestino->text(), QStringLiteral("Picanha"));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(JanelaCaixasTest, RefusalsLeaveTheBoxesWhereTheyAre)
{
    // Order 1 lists 501 and 502 of product 101 before 503 of product 103, so the composite product
    // first appears in the third row: a check of the first row alone would miss it.
    exec("UPDATE kepra_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 103");
    // Each case prefills its two orders, with 0 leaving a field open for typing, then runs steps
    // that must end with exactly one error message in messages_.shown.
    const struct {
        const char* caso;
        qint64 origem, destino;
        std::function<void(JanelaCaixasTest&)> passos;
        const char* mensagem;
    } casos[] = {
        {"destination equal to origin", 2, 0,
         [](JanelaCaixasTest& t) { t.digita(t.j().nedtPedDestino, QStringLiteral("2")); },
         "Pedido de Origem e Destino iguais, verifique!"},
        {"0 and 0", 0, 0, [](JanelaCaixasTest& t) { t.digita(t.j().nedtPedDestino, QStringLiteral("0")); },
         "Pedido de Origem e Destino iguais, verifique!"},
        {"invoiced origin", 0, 0, [](JanelaCaixasTest& t) { t.digita(t.j().nedtPedOrigem, QStringLiteral("4")); },
         "Pedido Inexistente ou já Faturado!"},
        {"cancelled destination", 1, 0, [](JanelaCaixasTest& t) { t.digita(t.j().nedtPedDestino, QStringLiteral("5")); },
         "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"product not in the order", 1, 2,
         [](JanelaCaixasTest& t) { t.digita(t.j().Edt_ItemOrigem, QStringLiteral("105")); }, "Item Pedido inexistente!"},
        {"composite product in the third row", 1, 2,
         [](JanelaCaixasTest& t) { t.digita(t.j().Edt_ItemOrigem, QStringLiteral("0")); },
         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"},
        {"origin item without destination item", 1, 2,
         [](JanelaCaixasTest& t) {
             // One product is chosen at the origin but the whole order at the destination, so no
             // destination item is known to receive the boxes.
             t.digita(t.j().Edt_ItemOrigem, QStringLiteral("101"));
             t.digita(t.j().Edt_ItemDestino, QStringLiteral("0"));
             // What the setup steps may have shown is dropped here, and the question is dropped
             // after the click, so the loop's count of one message sees the refusal alone.
             t.messages_.shown.clear();
             t.j().btnOrigemDestinoTodos->click();
             t.messages_.shown.erase(t.messages_.shown.begin()); // the question
         },
         "Selecione o item de destino!"},
        {"nothing selected", 1, 2,
         [](JanelaCaixasTest& t) {
             // Both items are chosen here, so the missing selection is the one thing left to
             // refuse; the button for all boxes would not need it.
             t.digita(t.j().Edt_ItemOrigem, QStringLiteral("101"));
             t.digita(t.j().Edt_ItemDestino, QStringLiteral("101"));
             t.messages_.shown.clear();
             t.j().btnOrigemDestino->click();
             t.messages_.shown.erase(t.messages_.shown.begin());
         },
         "Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new window for each case keeps an order, item or list from the case before out of the
        // next one.
        janela_ = std::make_unique<TF_ExportacaoProdutosExpedidos>();
        abre(c.origem, c.destino);
        messages_.shown.clear();
        c.passos(*this);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.mensagem));
        EXPECT_EQ(messages_.shown.back().type, MsgType::Error);
    }
    EXPECT_EQ(controles(), "");
    // The whole box table is compared with its seeded state, including 506 on the invoiced order
    // 4, so a box moved by any of the cases would show.
    EXPECT_EQ(scalar("SELECT string_agg(numero_caixa || ':' || sequencial_item_pedido, ',' ORDER BY numero_caixa)"
                     " FROM kepra_ven.item_pedido_lote"),
              "501:11,502:11,503:13,504:12,505:13,506:41");
    // A refused order keeps the last value looked up and an empty label.
    janela_ = std::make_unique<TF_ExportacaoProdutosExpedidos>();
    abre(0, 0);
    EXPECT_EQ(j().link_PedidoOrigem, QString()) << "order 0 is not looked up";
    // A side not looked up yet shows "-", which differs from the empty label left by a refusal
    // further down.
    EXPECT_EQ(j().lblPedidoOrigem->text(), QStringLiteral("-"));
    digita(j().nedtPedOrigem, QStringLiteral("1"));
    // Order 1 is accepted, then invoiced order 4 is refused: pedidoOrigemAntigo stays at 1 because
    // just an accepted order updates it, while the label and the link are emptied so the side no
    // longer passes for order 1.
    digita(j().nedtPedOrigem, QStringLiteral("4"));
    EXPECT_EQ(j().pedidoOrigemAntigo, 1);
    EXPECT_EQ(j().lblPedidoOrigem->text(), QString());
    EXPECT_EQ(j().link_PedidoOrigem, QString());
}

} // namespace
