// The box move on a real database with both schema families: local to
// local (items, stand-in calls, shipped flag, one control row per box, the
// way back, a box's second move), the four ways between the two databases
// (the replication mode while each row changes and after, the copied row),
// local to master (master key, a failure inside an open transaction leaving
// nothing and the transaction usable, a failing switch-off not hiding the
// error), boxes whose product the target lacks (each product named once,
// the others moved with their control rows and consistency clean-up),
// product codes as text and the refusals.
#include "goods_returns/caixas_transferencia.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "caixas_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <libpq-fe.h>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// The expected messages hold accented letters, so they are decoded as UTF-8 before they are
// compared with the recorded text.
QString t8(const char* s) { return QString::fromUtf8(s); }

// Adds request builders and a move with a fixed clock to the fixture, whose SetUp inserts the
// orders, items and boxes before a test body runs.
class CaixasTest : public kf::test::CaixasFixture {
protected:
    // The origin is local here, and so is the destination unless linkPara says otherwise. It is
    // static so that the captureless lambdas in Refusals can call it.
    static PedidoCaixas pedido(qint64 de, qint64 para, std::vector<qint64> caixas, const QString& linkPara = kLocal)
    {
        return entre(kLocal, de, linkPara, para, std::move(caixas));
    }
    // The numbers in caixas are row keys (id_item_pedido_lote), not box numbers: {1, 2} means
    // boxes 501 and 502.
    static PedidoCaixas entre(const QString& linkDe, qint64 de, const QString& linkPara, qint64 para,
                              std::vector<qint64> caixas)
    {
        PedidoCaixas p;
        p.pedidoDe = de;
        p.pedidoPara = para;
        p.linkDe = linkDe;
        p.linkPara = linkPara;
        // The listed boxes and the selected ones start equal, as if the whole list were selected.
        // Refusals empties one or the other to reach the separate checks.
        p.caixasDaLista = caixas;
        p.selecionadas = caixas;
        return p;
    }
    // A new TransferenciaCaixas for each call keeps state of one move out of the next.
    // executandoDevolucao is left at its default, so the refusal of an invoiced origin applies.
    ResultadoCaixas move(const PedidoCaixas& p)
    {
        TransferenciaCaixas t;
        // A fixed time lets the test compare data_transferencia as exact text.
        t.agora = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); };
        return t.TransfereCaixas(p);
    }
};

TEST_F(CaixasTest, LocalMoveOfSelectedBoxesAndTheWayBack)
{
    // Both boxes hold product 101, which is item 11 in order 1 and item 21 in order 2. Their
    // quantities are 1 and 2, so item 21 must end with 3 shipped and item 11 with 0.
    const ResultadoCaixas r = move(pedido(1, 2, {1, 2}));
    EXPECT_EQ(r.movidas, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(itemDaCaixa(501), "21");
    EXPECT_EQ(itemDaCaixa(502), "21");
    EXPECT_EQ(scalar("SELECT string_agg(consistencia_recalculada::text, ',' ORDER BY id_item_pedido_lote)"
                     " FROM kepra_ven.item_pedido_lote WHERE id_item_pedido_lote IN (1, 2)"),
              "1,1");
    // The source item recalculated to nothing, the target to both boxes.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_item_pedido || '=' || quantidade_expedido::int || '/' || expedido,"
                     " ',' ORDER BY sequencial_item_pedido) FROM kepra_ven.item_pedido WHERE sequencial_item_pedido IN (11, 21)"),
              "11=0/0,21=3/1");
    EXPECT_EQ(controles(), "501:1>2,502:1>2");
    // The fixture gave box 501 a consistency row, which must go when the box moves.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.consistencia_item_recepcao WHERE numero_caixa = 501"), "0");
    EXPECT_EQ(scalar("SELECT max(data_transferencia)::text FROM kepra_ven.controle_etiqueta"), "2026-12-19 10:30:00");

    // Moving back deletes the 1>2 rows instead of adding 2>1 rows, so a round trip leaves the
    // control table empty.
    move(pedido(2, 1, {1, 2}));
    EXPECT_EQ(itemDaCaixa(501), "11");
    EXPECT_EQ(controles(), "");

    // A box moved 1>2, then 2>3, then back to 2: the 2>3 row goes, 1>2 stays.
    move(pedido(1, 2, {1}));
    move(pedido(2, 3, {1}));
    EXPECT_EQ(controles(), "501:1>2,501:2>3");
    // The row to delete is found by box and opposite direction. Moving 3>2 matches 2>3 and must
    // leave the older 1>2 row of the same box alone.
    move(pedido(3, 2, {1}));
    EXPECT_EQ(controles(), "501:1>2");
    EXPECT_EQ(itemDaCaixa(501), "21");
    // Each box found an item in its target order, so no list of missing products may appear.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(CaixasTest, BoxWhoseProductTheTargetLacksStaysNamedOnce)
{
    // 503 and 505 (Costela) have no item in order 2; 504 (Alcatra) reaches
    // item 22 two composition levels up.
    const ResultadoCaixas r = move(pedido(1, 2, {3, 5, 4, 1}));
    // Boxes 3 and 5 come first and cannot move, yet 4 and 1 still do. The result keeps the order
    // of the request.
    EXPECT_EQ(r.movidas, (std::vector<qint64>{4, 1}));
    EXPECT_EQ(itemDaCaixa(503), "13");
    // Box 504 holds product 102, which is part of 104, which is part of 105, the product of item
    // 22. A search one level up would stop at 104, which order 2 does not have.
    EXPECT_EQ(itemDaCaixa(504), "22");
    EXPECT_EQ(itemDaCaixa(501), "21");
    // controles() sorts by box number, so 501 comes first although box 504 was asked for before
    // it.
    EXPECT_EQ(controles(), "501:1>2,504:1>2");
    // The rows of 501 and 504 went with their moves. The row of 503 stays because the clean-up
    // must not touch a box left behind.
    EXPECT_EQ(scalar("SELECT string_agg(numero_caixa::text, ',') FROM kepra_ven.consistencia_item_recepcao"), "503");
    ASSERT_EQ(messages_.shown.size(), 1u);
    // The product code is padded with zeros to eight characters, 103 giving 00000103, and a
    // carriage return separates the heading from the products.
    EXPECT_EQ(messages_.shown.back().text,
              t8("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.\r"
                 "00000103 - Costela"));

    // Products A, B, A, none in order 3: each named once, in their order; a
    // code with letters padded as the list shows it.
    exec("INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (107, 'X7', 'Cupim');"
         "INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES (15, 1, 107);"
         "INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,"
         " sequencial_produto, peso, quantidade) VALUES (7, 15, 507, 107, 5, 1), (8, 15, 508, 107, 5, 1)");
    // Drops the message of the first move, so the count below covers the next one alone.
    messages_.shown.clear();
    // Order 3 has product 101 and nothing else, so none of these boxes can move. That gives an
    // empty result and a message, not an exception.
    EXPECT_TRUE(move(pedido(1, 3, {7, 3, 8})).movidas.empty());
    ASSERT_EQ(messages_.shown.size(), 1u);
    // Keys 7, 3, 8 hold products X7, 103, X7. The repeat is dropped and the order of first
    // appearance kept, so X7 stands before 103.
    EXPECT_EQ(messages_.shown.back().text,
              t8("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.\r"
                 "000000X7 - Cupim\r00000103 - Costela"));
}

TEST_F(CaixasTest, TheFourWaysBetweenTheDatabases)
{
    // Box 601 in the master on order 9; master order 8 takes Picanha too.
    // The local keys go past the fixture's.
    exec(R"(
      SELECT setval('kepra_ven.sq_item_pedido_lote', 100);
      INSERT INTO master_kepra_ven.pedido (sequencial_pedido, situacao) VALUES (8, 'A');
      INSERT INTO master_kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
        VALUES (81, 8, 101);
      INSERT INTO master_kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso,
          numero_caixa, data_producao, sequencial_produto, quantidade, peso_embalagem, distribuido, codigo_almoxarifado,
          sequencial_conta_corrente, data_devolucao, id_item_recepcao_produto, liberado, usuario_criacao)
        VALUES (601, 91, 8, 12.5, 601, DATE '2026-11-30', 101, 3, 0.5, 1, 4, 77, DATE '2026-12-01', 55, 0, 'OUTRO');
      UPDATE kepra_ven.item_pedido_lote SET sequencial_conta_corrente = 66, data_producao = DATE '2026-11-29',
          peso_embalagem = 0.25, codigo_almoxarifado = 3 WHERE id_item_pedido_lote = 1;
      DELETE FROM public.modo_na_mudanca;
    )");
    // The row each way leaves: its item, the data copied, the links cleared.
    const std::string copia =
        " sequencial_item_pedido || ':' || id_lote || ':' || peso || ':' || to_char(data_producao, 'YYYY-MM-DD') || ':' || quantidade || ':' ||"
        " peso_embalagem || ':' || codigo_almoxarifado || ':' || coalesce(sequencial_conta_corrente::text, '-') || ':' ||"
        " coalesce(data_devolucao::text, '-') || ':' || coalesce(id_item_recepcao_produto::text, '-') || ':' ||"
        " liberado || ':' || coalesce((usuario_criacao = upper(session_user::text))::text, '-')";
    // The rows depend on their order: box 501 goes from order 1 to 2, then 9, then 8, each case
    // starting where the earlier one left it. A change of database clears the account, return and
    // reception links and sets liberado to 1 and the creating user. A move within the local
    // database keeps account 66 and liberado 0.
    const struct {
        const char* caminho;
        PedidoCaixas p;
        const char* tabela; // where the box is afterwards
        qint64 numero;
        // Expected text of the columns listed in copia, in that order, with "-" for null.
        const char* linha;
        // Expected trigger notes as table.operation=local:master. Crossing between databases needs
        // both modes on for the insert and the delete. An update inside the master needs the
        // master's alone, and a local update needs neither.
        const char* modos;
    } casos[] = {
        {"local to local", entre(kLocal, 1, kLocal, 2, {1}), "kepra_ven", 501,
         "21:7:10.500:2026-11-29:1.000:0.250:3:66:-:-:0:-", "kepra_ven.UPDATE=0:0"},
        {"local to master", entre(kLocal, 2, kRemoto, 9, {1}), "master_kepra_ven", 501,
         "91:7:10.500:2026-11-29:1.000:0.250:3:-:-:-:1:true", "kepra_ven.DELETE=1:1,master_kepra_ven.INSERT=1:1"},
        {"master to local", entre(kRemoto, 9, kLocal, 2, {601}), "kepra_ven", 601,
         "21:8:12.500:2026-11-30:3.000:0.500:4:-:-:-:1:true", "kepra_ven.INSERT=1:1,master_kepra_ven.DELETE=1:1"},
        {"master to master", entre(kRemoto, 9, kRemoto, 8, {-1}), "master_kepra_ven", 501,
         "81:7:10.500:2026-11-29:1.000:0.250:3:-:-:-:1:true", "master_kepra_ven.UPDATE=0:1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        // Empties the trigger notes, so that the modes compared below belong to this case.
        exec("DELETE FROM public.modo_na_mudanca");
        // Worked on as a copy because the cases are const and -1 has to be replaced. The master
        // gives box 501 its key during the second case, so the key is unknown when the table is
        // built.
        PedidoCaixas p = c.p;
        // Box 501 as it stands in the master after the second way.
        if (p.selecionadas.front() == -1)
            p.selecionadas = p.caixasDaLista = {std::stoll(scalar(
                "SELECT id_item_pedido_lote FROM master_kepra_ven.item_pedido_lote WHERE numero_caixa = 501"))};
        const ResultadoCaixas r = move(p);
        EXPECT_EQ(r.movidas.size(), 1u);
        EXPECT_EQ(scalar("SELECT" + copia + " FROM " + c.tabela + ".item_pedido_lote WHERE numero_caixa = " +
                         std::to_string(c.numero)),
                  c.linha);
        // A crossing is an insert in one database and a delete in the other. If the delete were
        // missed, the box would join with itself here and the count would be 1.
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido_lote l, master_kepra_ven.item_pedido_lote m"
                         " WHERE l.numero_caixa = " + std::to_string(c.numero) + " AND m.numero_caixa = l.numero_caixa"),
                  "0")
            << "one row per box";
        // The notes are distinct and sorted, so repeated updates under one mode count once, while
        // another operation or mode would change the text.
        EXPECT_EQ(modosNaMudanca(), c.modos);
        // The modes must be off again after the move, or later changes on this connection would
        // run under the wrong mode.
        EXPECT_EQ(modoAgora(), "0:0");
    }
    // Control rows are kept in the local table even for a move inside the master. 501:2>9 and
    // 601:9>2 have opposite directions but different boxes, so neither cancels the other.
    EXPECT_EQ(controles(), "501:1>2,501:2>9,501:9>8,601:9>2");
}

TEST_F(CaixasTest, MoveToTheMasterAndAFailureInsideAnOpenTransaction)
{
    move(pedido(1, 9, {1}, kRemoto));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.item_pedido_lote WHERE numero_caixa = 501"), "0");
    // The box gets a new key from the master, at least 1000000, instead of keeping local key 1.
    // Item 91 is product 101 in order 9.
    EXPECT_EQ(scalar("SELECT (id_item_pedido_lote >= 1000000) || ':' || sequencial_item_pedido || ':' || id_lote || ':' ||"
                     " liberado || ':' || (usuario_criacao = upper(session_user::text))"
                     " FROM master_kepra_ven.item_pedido_lote WHERE numero_caixa = 501"),
              "true:91:7:1:true");
    EXPECT_EQ(scalar("SELECT quantidade_expedido::int || '/' || expedido FROM master_kepra_ven.item_pedido"
                     " WHERE sequencial_item_pedido = 91"),
              "1/1");
    EXPECT_EQ(scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()"),
              "0:0");
    EXPECT_EQ(controles(), "501:1>9");

    // The return's transaction is open; the master refuses the box.
    exec("ALTER TABLE master_kepra_ven.item_pedido_lote ADD CONSTRAINT sem_502 CHECK (numero_caixa <> 502)");
    // The test opens the transaction itself, so the move has to work inside one it does not own.
    exec("BEGIN");
    // Stands for work the caller did earlier in the same transaction, which the failed move must
    // not undo.
    exec("INSERT INTO kepra_ven.consistencia_item_recepcao VALUES (999, 1, 'da devolução')");
    try {
        move(pedido(1, 9, {2}, kRemoto));
        ADD_FAILURE() << "moved";
    } catch (const Error& e) {
        // The constraint's name in the text shows that the database's own error reaches the
        // caller.
        EXPECT_TRUE(e.message().contains(QStringLiteral("sem_502"))) << e.message().toStdString();
    }
    // After a failed statement PostgreSQL keeps a transaction in the error state until it is
    // rolled back, wholly or to a savepoint. PQTRANS_INTRANS here, together with row 999 surviving
    // the commit, means that just the move's part was undone.
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(itemDaCaixa(502), "11");
    EXPECT_EQ(controles(), "501:1>9");
    EXPECT_EQ(scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()"),
              "0:0");
    exec("COMMIT");
    // Row 999 was written before the failure, so finding it after COMMIT proves that the caller's
    // transaction was not replaced by a new one.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.consistencia_item_recepcao WHERE numero_caixa = 999"), "1");

    // The master's switch-off fails too: the move's own error still shows.
    exec("ALTER FUNCTION master_kepra.pkg_rpl__disable_replication_mode() RENAME TO desliga_original;"
         "CREATE FUNCTION master_kepra.pkg_rpl__disable_replication_mode() RETURNS void LANGUAGE plpgsql AS"
         " $$ BEGIN RAISE EXCEPTION 'desligamento falhou'; END $$");
    // No outer transaction is open this time. Box 502 is still refused by the constraint, and then
    // the switch-off raises 'desligamento falhou', which must not replace the first error.
    try {
        move(pedido(1, 9, {2}, kRemoto));
        ADD_FAILURE() << "moved";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sem_502"))) << e.message().toStdString();
    }
    EXPECT_EQ(itemDaCaixa(502), "11");
    // The replaced function does nothing but raise, so the master's mode cannot have returned to 0
    // through it.
    EXPECT_EQ(modoAgora(), "0:0");
}

TEST_F(CaixasTest, Refusals)
{
    // The selection stays filled, so the empty list alone causes the refusal.
    const auto semCaixas = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.caixasDaLista.clear();
        return p;
    };
    const auto semSelecao = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.selecionadas.clear();
        return p;
    };
    // An origin product is given without a destination item, which asks for an item-to-item move
    // that lacks its target.
    const auto semItemDestino = [] {
        PedidoCaixas p = pedido(1, 2, {1});
        p.produtoOrigem = QStringLiteral("101");
        return p;
    };
    // Each request departs from an acceptable one in a single point, so the message tells which
    // check stopped it. Order 4 is invoiced and box key 6 is its box 506.
    const struct {
        PedidoCaixas p;
        const char* mensagem;
    } casos[] = {
        {semCaixas(), "Nenhum Registro encontrado para transferir !"},
        {semItemDestino(), "Selecione o item de destino!"},
        {semSelecao(), "Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !"},
        {pedido(0, 2, {1}), "É necessário selecionar o pedido onde se encontram as etiquetas !"},
        {pedido(1, 0, {1}), "É necessário selecionar o pedido para onde serão movidas as etiquetas !"},
        {pedido(4, 2, {6}), "Não é permitido exportar caixas de Pedidos já Faturados!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        messages_.shown.clear();
        // A refusal shows its message first and then throws Abort, so both are checked: one
        // message, of type Error, and no return to the caller.
        EXPECT_THROW(move(c.p), Abort);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.mensagem));
        EXPECT_EQ(messages_.shown.back().type, MsgType::Error);
    }
    // The refused requests named boxes 501 and 506, and both must still be on their first items.
    EXPECT_EQ(itemDaCaixa(501), "11");
    EXPECT_EQ(itemDaCaixa(506), "41");
    // Inside a return the invoiced origin may give its boxes.
    TransferenciaCaixas devolucao;
    // With this flag set, the same request that was refused in the table above goes through.
    devolucao.executandoDevolucao = true;
    devolucao.TransfereCaixas(pedido(4, 2, {6}));
    EXPECT_EQ(itemDaCaixa(506), "21");
}

TEST_F(CaixasTest, OrderLookupsAndProductChecks)
{
    // The second argument is false for an origin and true for a destination. The link returned
    // tells in which database the order was found: order 9 exists in the master alone.
    EXPECT_EQ(TransferenciaCaixas::LocalizaPedido(1, false).link, kLocal);
    EXPECT_EQ(TransferenciaCaixas::LocalizaPedido(9, true).link, kRemoto);
    EXPECT_NO_THROW(TransferenciaCaixas::ConfereOrigemDestino(9, 1));
    // This has to run before the updates below, which make order 1 fail the same check.
    EXPECT_NO_THROW(TransferenciaCaixas::ConfereProdutosDaOrigem(1, kLocal));
    // The composite product is the order's third row.
    exec("UPDATE kepra_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 103");
    // Product 101 now counts as similar. Order 1 holds it as well as composite product 103, and
    // the composite message is the one expected for it. Order 2 has 101 without 103 and gets the
    // similar one.
    exec("INSERT INTO kepra_ven.grupo_produto VALUES (101, NULL)");
    // The calls are wrapped in functions so that they run inside EXPECT_THROW and not while the
    // table is built. An origin and a destination get different texts for the same invoiced order
    // 4.
    const struct {
        const char* caso;
        std::function<void()> passo;
        const char* mensagem;
    } casos[] = {
        {"invoiced origin", [] { TransferenciaCaixas::LocalizaPedido(4, false); }, "Pedido Inexistente ou já Faturado!"},
        {"unknown origin", [] { TransferenciaCaixas::LocalizaPedido(77, false); }, "Pedido Inexistente ou já Faturado!"},
        {"cancelled destination", [] { TransferenciaCaixas::LocalizaPedido(5, true); },
         "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"invoiced destination", [] { TransferenciaCaixas::LocalizaPedido(4, true); },
         "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"destination equal to origin", [] { TransferenciaCaixas::ConfereOrigemDestino(2, 2); },
         "Pedido de Origem e Destino iguais, verifique!"},
        {"0 and 0", [] { TransferenciaCaixas::ConfereOrigemDestino(0, 0); }, "Pedido de Origem e Destino iguais, verifique!"},
        {"composite in any row", [] { TransferenciaCaixas::ConfereProdutosDaOrigem(1, kLocal); },
         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"},
        {"similar", [] { TransferenciaCaixas::ConfereProdutosDaOrigem(2, kLocal); },
         "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!"},
        {"product neither in the order nor in the master's",
         [] { TransferenciaCaixas::LocalizaItem(9, QStringLiteral("103"), false); }, "Item Pedido inexistente!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        messages_.shown.clear();
        EXPECT_THROW(c.passo(), Abort);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.back().text, t8(c.mensagem));
    }
    // The product code is given and the order's item key comes back: 105 in order 2 is item 22.
    EXPECT_EQ(TransferenciaCaixas::LocalizaItem(2, QStringLiteral("105"), false).item.toLongLong(), 22);
    // Codes are text: leading zeros and letters count, nothing else matches.
    exec("INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES"
         " (106, '00106', 'Fraldinha'), (107, 'X7', 'Cupim');"
         "INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES"
         " (14, 1, 106), (15, 1, 107)");
    // The code must match with its zeros. Read as a number it would be 106 and would not tell
    // '00106' from '106'.
    EXPECT_EQ(TransferenciaCaixas::LocalizaItem(1, QStringLiteral("00106"), false).item.toLongLong(), 14);
    EXPECT_EQ(TransferenciaCaixas::LocalizaItem(1, QStringLiteral("X7"), false).descricao, QStringLiteral("Cupim"));
    messages_.shown.clear();
    // Product key 106 exists, but its code is '00106', so the code '106' finds nothing and is
    // refused with one message.
    EXPECT_THROW(TransferenciaCaixas::LocalizaItem(1, QStringLiteral("106"), false), Abort);
    EXPECT_EQ(messages_.shown.size(), 1u);
}

} // namespace
