// The move of shipped boxes between orders (caixas_transferencia.h).
#include "goods_returns/caixas_transferencia.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

#include <initializer_list>
#include <map>
#include <set>
#include <utility>

namespace kf::goods_returns {

namespace {

// Carries shipped boxes from the items of one order to those of another with SQL sent to the local
// schema or, through an @MASTER suffix, to the master database. TransfereCaixas runs its refusals
// first, then opens a unit of work in which each box is read, paired with an item of the target
// order, moved and noted in the control table. The old and new item keys gather in two key lists
// in the database, which the recalculation reads after the loop. The replication mode is session
// state shared by the moves, so the failure path switches it off after the rollback.
QString t8(const char* s) { return QString::fromUtf8(s); }

using Parametros = std::initializer_list<std::pair<const char*, QVariant>>;

// A statement with "%M" where a master table takes "@MASTER".
QString noLado(const char* sql, const QString& link)
{
    // Each "%M" in the text is replaced, so one call covers joins and subqueries: "ITEM_PEDIDO%M"
    // becomes "ITEM_PEDIDO@MASTER" for kRemoto and "ITEM_PEDIDO" otherwise. A link that is empty
    // or unknown therefore means the local side.
    return QString::fromLatin1(sql).replace(QStringLiteral("%M"), link == kRemoto ? QStringLiteral("@MASTER") : QString());
}

// Binds by name, so a parameter that a statement uses several times is passed once. Parametros is
// an initializer_list, which does not own its elements: it may be passed down or kept in a local
// variable, but not stored or returned.
void liga(db::Query& q, const QString& sql, Parametros parametros)
{
    q.SetSQLText(sql);
    for (const auto& [nome, valor] : parametros)
        q.ParamByName(QString::fromLatin1(nome)).SetValue(valor);
}

// Runs a statement whose result nobody reads. The package functions called as SELECT ... FROM DUAL
// go through here too, as they are called for what they do and not for their answer.
void executa(const QString& sql, Parametros parametros)
{
    db::Query q;
    liga(q, sql, parametros);
    q.ExecSQL();
}

// The first column of every row.
std::vector<QVariant> coluna(const QString& sql, Parametros parametros)
{
    // The rows are copied out before the function returns, so a caller can loop over them and run
    // further statements without a cursor of this query in the way, as recalcula does. No rows
    // gives an empty vector, which callers use as an existence test; a row with a null first
    // column still counts as one element.
    db::Query q;
    liga(q, sql, parametros);
    q.Open();
    std::vector<QVariant> v;
    for (q.First(); !q.Eof(); q.Next())
        v.push_back(q.Fields(0).Value());
    return v;
}

// The callers rely on this never returning: LocalizaPedido and LocalizaItem end in it without a
// return value, and TransfereCaixas goes on as if the refused case could not occur.
[[noreturn]] void recusa(const char* texto)
{
    MessageDlg(t8(texto), MsgType::Error, mbOK);
    SilentAbort();
}

// What the move needs of a box, read on its side.
struct Caixa {
    // numero is the box number that the control and consistency rows use, while id is the row key,
    // which changes when the box crosses to the other side. item is the source item before the
    // move. produtoExpedido is the product shipped, which may be a component of the product on the
    // order's item.
    qint64 id = 0, numero = 0, item = 0, produtoExpedido = 0;
    QString produto;
};

// Must run before the box moves: the move overwrites the item key or deletes the row, and both the
// key lists and the control row need the old values.
Caixa leCaixa(qint64 id, const QString& link)
{
    db::Query q;
    // The outer join keeps a box whose product row is missing. Oracle's LPAD pads a short code and
    // also cuts a long one: "123" gives "00000123 - ..." and "123456789" gives "12345678 - ...".
    liga(q,
         noLado("SELECT L.NUMERO_CAIXA, L.SEQUENCIAL_ITEM_PEDIDO, L.SEQUENCIAL_PRODUTO,\n"
                "       SUBSTR(LPAD(PE.CODIGO_PRODUTO, 8, '0') || ' - ' || PE.DESCRICAO, 1, 250) PRODUTO\n"
                "  FROM KEPRA_VEN.ITEM_PEDIDO_LOTE%M L\n"
                "  LEFT JOIN KEPRA_VEN.PRODUTO%M PE ON PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
                " WHERE L.ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE",
                link),
         {{"ID_ITEM_PEDIDO_LOTE", id}});
    q.Open();
    // The row can have gone since the list was loaded. The error is raised inside the unit of
    // work, so boxes moved earlier in the same run go back as well.
    if (q.IsEmpty())
        throw Error(t8("Caixa %1 não encontrada no pedido de origem!").arg(id));
    Caixa c;
    c.id = id;
    c.numero = q.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsLargeInt();
    c.item = q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).AsLargeInt();
    c.produtoExpedido = q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsLargeInt();
    c.produto = q.FieldByName(QStringLiteral("PRODUTO")).AsString();
    return c;
}

// The item of the target order taking the product: itself, or a product
// having it as a component, one or two levels down.
QVariant itemDestino(qint64 produto, qint64 pedido, qint64 item, const QString& link)
{
    // An item key of 0 switches the item filter off. The two subqueries climb the composition: if
    // product 30 is a component of 20 and 20 of 10, a box of 30 fits an item selling 30, 20 (first
    // subquery) or 10 (C2 finds 20, C1 finds 10). The lowest item key wins, not the closest level,
    // so item 5 selling 10 is taken before item 8 selling 30.
    const auto itens = coluna(
        noLado("SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM KEPRA_VEN.ITEM_PEDIDO%M IP\n"
               " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
               "   AND (:SEQUENCIAL_ITEM_PEDIDO = 0 OR IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)\n"
               "   AND (IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_EXPEDIDO\n"
               "        OR IP.SEQUENCIAL_PRODUTO IN (SELECT C.SEQUENCIAL_PRODUTO FROM KEPRA_VEN.COMPOSICAO%M C\n"
               "                                      WHERE C.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_EXPEDIDO)\n"
               "        OR IP.SEQUENCIAL_PRODUTO IN (SELECT C1.SEQUENCIAL_PRODUTO\n"
               "                                       FROM KEPRA_VEN.COMPOSICAO%M C1, KEPRA_VEN.COMPOSICAO%M C2\n"
               "                                      WHERE C1.SEQUENCIAL_PRODUTO_FILHO = C2.SEQUENCIAL_PRODUTO\n"
               "                                        AND C2.SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_EXPEDIDO))\n"
               " ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO",
               link),
        {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", item}, {"SEQUENCIAL_PRODUTO_EXPEDIDO", produto}});
    // A null answer means that the target order has no item for the product. TransfereCaixas keeps
    // that null as well, so such a product is not looked up again for its next box.
    return itens.empty() ? QVariant() : itens.front();
}

// The copy of a box row on the other side: a new key, the target item,
// the box's own data, the reception and account links cleared.
const char* const kCopiaCaixa =
    "INSERT INTO KEPRA_VEN.ITEM_PEDIDO_LOTE%P (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, NUMERO_CAIXA,\n"
    "       DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DISTRIBUIDO,\n"
    "       ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, SEQUENCIAL_CONTA_CORRENTE, DATA_DEVOLUCAO,\n"
    "       ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO, USUARIO_CRIACAO)\n"
    "SELECT KEPRA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL%P, :SEQ_ITEM_PEDIDO_DESTINO, ID_LOTE, PESO, NUMERO_CAIXA,\n"
    "       DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DISTRIBUIDO,\n"
    "       ID_LOTE_VALIDADE, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO, NULL, NULL, NULL, NULL, NULL, 1, USER\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO_LOTE%D WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE";

// Local goes first, then master, as two separate statements. If the second fails the first has
// already taken effect, which is why the switch-off after a failure treats each side separately.
void replicacao(bool ligar, bool local, bool master)
{
    const QString acao = ligar ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    if (local)
        executa(QStringLiteral("SELECT KEPRA.PKG_RPL.%1_REPLICATION_MODE FROM DUAL").arg(acao), {});
    if (master)
        executa(QStringLiteral("SELECT KEPRA.PKG_RPL.%1_REPLICATION_MODE@MASTER FROM DUAL").arg(acao), {});
}

// The move of one box to the target item, by the two sides, inside the
// replication mode when it crosses to or works in the master database. A
// failure leaves the mode to the move's rollback (desligaReplicacao).
void moveCaixa(qint64 caixa, const QVariant& item, const QString& de, const QString& para)
{
    // The two flags give three cases: local to local needs no mode, master to master needs it on
    // the master alone, and a crossing needs it on both sides. desligaReplicacao repeats these
    // conditions and must change together with them.
    const bool local = de != para;
    const bool replica = de != para || de == kRemoto;
    // Named so that the UPDATE and the copy can share it; the underlying array lives as long as
    // this variable.
    const Parametros parametros = {{"ID_ITEM_PEDIDO_LOTE", caixa}, {"SEQ_ITEM_PEDIDO_DESTINO", item}};
    if (replica)
        replicacao(true, local, true);
    // On one side the row stays and keeps its key; changing its item is the whole move.
    if (de == para) {
        executa(noLado("UPDATE KEPRA_VEN.ITEM_PEDIDO_LOTE%M SET SEQUENCIAL_ITEM_PEDIDO = :SEQ_ITEM_PEDIDO_DESTINO\n"
                       " WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE",
                       de),
                parametros);
        // Comes after the UPDATE because it receives just the box key: what it reads of the row
        // must already show the new item.
        executa(noLado("SELECT KEPRA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO%M(:ID_ITEM_PEDIDO_LOTE)"
                       " FROM DUAL",
                       de),
                {{"ID_ITEM_PEDIDO_LOTE", caixa}});
    } else {
        // Two sides meet in one statement, so noLado's single marker is not enough: %P is the
        // target side and %D the source. From local to master the INSERT and the sequence carry
        // @MASTER, while the final FROM reads the local table.
        QString copia = QString::fromLatin1(kCopiaCaixa);
        copia.replace(QStringLiteral("%P"), para == kRemoto ? QStringLiteral("@MASTER") : QString());
        copia.replace(QStringLiteral("%D"), de == kRemoto ? QStringLiteral("@MASTER") : QString());
        // The copy selects from the source row, so it has to run before the DELETE; the other way
        // round it would insert nothing and the box would be lost.
        executa(copia, parametros);
        executa(noLado("DELETE FROM KEPRA_VEN.ITEM_PEDIDO_LOTE%M WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE", de),
                {{"ID_ITEM_PEDIDO_LOTE", caixa}});
    }
    // Reached on success alone. An exception above skips it and leaves the mode on until
    // desligaReplicacao runs.
    if (replica)
        replicacao(false, local, true);
}

// After the move's rollback: the replication mode off on each side the move
// switched on, each tried on its own; a failure here is not the move's error.
void desligaReplicacao(const PedidoCaixas& p) noexcept
{
    const bool cruza = p.linkDe != p.linkPara;
    // The first member of each pair picks the side, true for local and false for master, and the
    // second tells whether the move uses the mode there. With master to master the pairs are
    // {true, false} and {false, true}, so just the master is switched off. It is also sent when
    // the failure came before the first box switched the mode on.
    for (const auto& [lado, ligado] : {std::pair{true, cruza}, std::pair{false, cruza || p.linkDe == kRemoto}})
        if (ligado) {
            // The function is noexcept and runs inside the handler of the move's error: an
            // exception leaving it would end the program. One try per side lets the master be
            // attempted even when the local call fails.
            try {
                replicacao(false, lado, !lado);
            } catch (...) {
            }
        }
}

bool geraConsistencia(qint64 pedido)
{
    const auto v = coluna(QStringLiteral("SELECT C.GERA_CONSISTENCIA_ENTRADA FROM KEPRA_VEN.CATEGORIA_PEDIDO C, KEPRA_VEN.PEDIDO P\n"
                                         " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                         "   AND P.SEQUENCIAL_PEDIDO = :PEDIDO"),
                          {{"PEDIDO", pedido}});
    // An order without a row, or one whose category has a null flag, answers false, as a null
    // value converts to 0.
    return !v.empty() && v.front().toInt() == 1;
}

void escreveControle(qint64 numeroCaixa, qint64 de, qint64 para, const QDateTime& quando)
{
    // A box going back cancels its earlier record instead of adding another: moving box 7 from
    // order 10 to 20 inserts a row, and moving it from 20 to 10 finds that row, deletes it and
    // stops here.
    if (TransferenciaCaixas::ExcluiControleEtiqueta(numeroCaixa, de, para))
        return;
    executa(QStringLiteral("INSERT INTO KEPRA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA,\n"
                           "       SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA)\n"
                           "VALUES (KEPRA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :CAIXA, :DE, :PARA, :DATA, USER)"),
            {{"CAIXA", numeroCaixa}, {"DE", de}, {"PARA", para}, {"DATA", quando}});
}

// The recalculation of the items the move touched: the source items (key
// list 1) on a local origin, the target items (key list 2) on their side.
void recalcula(const PedidoCaixas& p, bool devolucao)
{
    // %1 takes the link suffix: an empty string calls the local package and @MASTER the one in the
    // master database.
    const QString calcula = QStringLiteral("SELECT KEPRA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO%1(:ITEM) FROM DUAL");
    // coluna has read the whole list before the first call, so the recalculation may change the
    // item rows it came from.
    if (!devolucao && p.linkDe == kLocal)
        for (const QVariant& item : coluna(QStringLiteral("SELECT SEQUENCIAL_ITEM_PEDIDO FROM KEPRA_VEN.ITEM_PEDIDO\n"
                                                          " WHERE SEQUENCIAL_ITEM_PEDIDO IN\n"
                                                          "       (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 1)"),
                                           {}))
            executa(calcula.arg(QString()), {{"ITEM", item}});
    const QString master = p.linkPara == kRemoto ? QStringLiteral("@MASTER") : QString();
    for (const QVariant& item :
         coluna(QStringLiteral("SELECT DISTINCT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO"), {})) {
        // The item is marked as shipped before its recalculation, so the package function works on
        // a row that already carries the flag.
        executa(QStringLiteral("UPDATE KEPRA_VEN.ITEM_PEDIDO%1 SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM").arg(master),
                {{"ITEM", item}});
        executa(calcula.arg(master), {{"ITEM", item}});
    }
}

} // namespace

// Trims but does not normalise: " 007 " becomes "007" and stays text, while blank input becomes
// "0".
QString CodigoDoProduto(const QString& digitado)
{
    const QString codigo = digitado.trimmed();
    return codigo.isEmpty() ? QStringLiteral("0") : codigo;
}

// An exact text comparison, so "00" and an empty string do not count as all products. Typed text
// has to pass through CodigoDoProduto first.
bool TodosOsProdutos(const QString& codigo) { return codigo == QLatin1String("0"); }

bool TransferenciaCaixas::ExcluiControleEtiqueta(qint64 numeroCaixa, qint64 pedidoDe, qint64 pedidoPara)
{
    // One statement: the oldest row of the box linking the two orders goes.
    db::Query q;
    // With no matching row MIN yields null, the comparison with null holds for no row, and the
    // count is 0. If rows 3 and 9 both link the orders, 3 goes and 9 stays.
    liga(q,
         QStringLiteral("DELETE FROM KEPRA_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA =\n"
                        "       (SELECT MIN(ID_CONTROLE_ETIQUETA) FROM KEPRA_VEN.CONTROLE_ETIQUETA\n"
                        "         WHERE NUMERO_CAIXA = :NUMERO_CAIXA\n"
                        "           AND ((SEQUENCIAL_PEDIDO_ORIGEM = :DE AND SEQUENCIAL_PEDIDO_DESTINO = :PARA)\n"
                        "             OR (SEQUENCIAL_PEDIDO_ORIGEM = :PARA AND SEQUENCIAL_PEDIDO_DESTINO = :DE)))"),
         {{"NUMERO_CAIXA", numeroCaixa}, {"DE", pedidoDe}, {"PARA", pedidoPara}});
    q.ExecSQL();
    return q.RowsAffected() > 0;
}

TransferenciaCaixas::PedidoDoLado TransferenciaCaixas::LocalizaPedido(qint64 pedido, bool destino)
{
    // The outer join keeps an order whose client row is missing. An order with a null SITUACAO is
    // found by neither statement, as SQL does not treat a comparison with null as true.
    const char* const sql = destino ? "SELECT C.RAZAO_SOCIAL, P.CODIGO_EMPRESA FROM KEPRA_VEN.PEDIDO%M P\n"
                                      "  LEFT JOIN KEPRA_FIN.CLIENTE%M C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                      " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SITUACAO NOT IN ('F', 'C')"
                                    : "SELECT C.RAZAO_SOCIAL, P.CODIGO_EMPRESA FROM KEPRA_VEN.PEDIDO%M P\n"
                                      "  LEFT JOIN KEPRA_FIN.CLIENTE%M C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                                      " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SITUACAO <> 'F'";
    // Local comes first, so a number present on both sides is taken as the local order.
    for (const QString& lado : {kLocal, kRemoto}) {
        const auto clientes = coluna(noLado(sql, lado), {{"SEQUENCIAL_PEDIDO", pedido}});
        // The test is on the row and not on the name: an order with a null client name is still
        // found and returns an empty string.
        if (!clientes.empty())
            return {lado, clientes.front().toString()};
    }
    if (destino)
        recusa("Pedido Inexistente, Cancelado ou já Faturado!");
    recusa("Pedido Inexistente ou já Faturado!");
}

// Compares the numbers alone, so the same number on the local and the master side is refused too.
void TransferenciaCaixas::ConfereOrigemDestino(qint64 pedidoDestino, qint64 pedidoOrigem)
{
    if (pedidoDestino == pedidoOrigem)
        recusa("Pedido de Origem e Destino iguais, verifique!");
}

TransferenciaCaixas::ItemDoLado TransferenciaCaixas::LocalizaItem(qint64 pedido, const QString& codigoProduto, bool destino)
{
    // The destination's local lookup keeps an order without items (each
    // product then pairs with the order, its item null).
    const char* const local = destino
        ? "SELECT PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO FROM KEPRA_VEN.PEDIDO P\n"
          "  LEFT JOIN KEPRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
          "  JOIN KEPRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = NVL(I.SEQUENCIAL_PRODUTO, PR.SEQUENCIAL_PRODUTO)\n"
          " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
          "   AND (:CODIGO_PRODUTO = '0' OR PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)\n"
          " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"
        : nullptr;
    // Inner joins, so an order without items yields no row here. The origin uses this statement on
    // both sides, the destination on the master side.
    const char* const itens = "SELECT PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO\n"
                              "  FROM KEPRA_VEN.PRODUTO%M PR, KEPRA_VEN.ITEM_PEDIDO%M I, KEPRA_VEN.PEDIDO%M P\n"
                              " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                              "   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                              "   AND (:CODIGO_PRODUTO = '0' OR PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)\n"
                              " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";
    for (const QString& lado : {kLocal, kRemoto}) {
        db::Query q;
        // The special local text has no %M, so noLado returns it unchanged.
        liga(q, noLado(lado == kLocal && local ? local : itens, lado),
             {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_PRODUTO", codigoProduto}});
        q.Open();
        // The first row stands for the order: with code "0" and several items, the lowest item key
        // supplies the description and the key.
        if (!q.IsEmpty())
            return {lado, q.Fields(0).AsString(), q.Fields(1).Value()};
    }
    recusa("Item Pedido inexistente!");
}

void TransferenciaCaixas::ConfereProdutosDaOrigem(qint64 pedido, const QString& link)
{
    const Parametros p = {{"SEQUENCIAL_PEDIDO", pedido}};
    // The composition function is named without a marker, so it is not sent through the link even
    // when the items are read from the master.
    if (!coluna(noLado("SELECT 1 FROM KEPRA_VEN.ITEM_PEDIDO%M I, KEPRA_VEN.PRODUTO%M PR\n"
                       " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                       "   AND (PR.ROMANEIO_COMPOSICAO = 1 OR KEPRA_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) = 1)",
                       link),
                p)
             .empty())
        recusa("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!");
    // A product counts as similar on either side of the group: as the member or as the product it
    // replaces.
    if (!coluna(noLado("SELECT 1 FROM KEPRA_VEN.ITEM_PEDIDO%M I, KEPRA_VEN.GRUPO_PRODUTO%M G\n"
                       " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                       "   AND (G.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO OR G.PRODUTO_SUBSTITUIDO = I.SEQUENCIAL_PRODUTO)",
                       link),
                p)
             .empty())
        recusa("O Pedido Origem possui itens com produto similar! É necessário transferir item a item!");
}

ResultadoCaixas TransferenciaCaixas::TransfereCaixas(const PedidoCaixas& p) const
{
    // Emptied before anything else, since recalcula works on whatever the two lists hold and keys
    // left by an earlier run would be recalculated as part of this one.
    LimpaClausulaIn(1);
    LimpaClausulaIn(2);
    if (p.caixasDaLista.empty())
        recusa("Nenhum Registro encontrado para transferir !");
    // Boxes chosen by one origin product need a named target; the opposite case, all products into
    // one chosen item, passes.
    if (!TodosOsProdutos(p.produtoOrigem) && TodosOsProdutos(p.produtoDestino))
        recusa("Selecione o item de destino!");
    const std::vector<qint64>& caixas = p.todas ? p.caixasDaLista : p.selecionadas;
    if (caixas.empty())
        recusa("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
    if (p.pedidoDe == 0)
        recusa("É necessário selecionar o pedido onde se encontram as etiquetas !");
    if (p.pedidoPara == 0)
        recusa("É necessário selecionar o pedido para onde serão movidas as etiquetas !");
    // LocalizaPedido refuses an invoiced origin too, but the order's state can change between that
    // lookup and the move.
    if (!executandoDevolucao
        && !coluna(QStringLiteral("SELECT 1 FROM KEPRA_VEN.PEDIDO WHERE SITUACAO = 'F'\n"
                                  "   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO_ORIGEM"),
                   {{"SEQUENCIAL_PEDIDO_ORIGEM", p.pedidoDe}})
                .empty())
        recusa("Não é permitido exportar caixas de Pedidos já Faturados!");

    db::Database& base = db::Database::require(QStringLiteral("Data_Base"));
    ResultadoCaixas r;
    // Opened after the refusals, so a message box waiting for the user does not hold a transaction
    // opened here.
    db::UnitOfWork unidade(base, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_transfere_caixas"));
    try {
        const bool limpaConsistencia = geraConsistencia(p.pedidoDe);
        // The target item of each product and the keys already listed: the
        // target order's items do not change during the move, and a key
        // listed twice counts once.
        std::map<qint64, QVariant> itens;
        // These mirror key lists 1 (source items) and 2 (target items): insert().second is true
        // the first time a key appears, and that is when it goes to the database.
        std::set<qint64> lista1, lista2;
        for (const qint64 id : caixas) {
            const Caixa c = leCaixa(id, p.linkDe);
            // With 1000 boxes of 3 products itemDestino runs 3 times. The cache holds for one
            // call, as its answers depend on the target order, the chosen item and the side.
            auto achado = itens.find(c.produtoExpedido);
            if (achado == itens.end())
                achado = itens.emplace(c.produtoExpedido, itemDestino(c.produtoExpedido, p.pedidoPara, p.itemDestino, p.linkPara))
                             .first;
            const QVariant item = achado->second;
            // A box that stays leaves the loop here, before the key lists, the control row and the
            // clean-up, so nothing is recalculated on its account.
            if (item.isNull()) {
                // Each product once, in the order first met.
                if (!r.naoMovidos.contains(c.produto))
                    r.naoMovidos << c.produto;
                continue;
            }
            moveCaixa(id, item, p.linkDe, p.linkPara);
            if (lista1.insert(c.item).second)
                InsereClausulaIn(1, c.item);
            if (lista2.insert(item.toLongLong()).second)
                InsereClausulaIn(2, item);
            r.movidas.push_back(id);
            // Uses the box number, as the row key read above no longer exists once a box has
            // crossed sides.
            escreveControle(c.numero, p.pedidoDe, p.pedidoPara, agora());
            if (limpaConsistencia)
                executa(QStringLiteral("DELETE FROM KEPRA_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                                       " WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                        {{"NUMERO_CAIXA", c.numero}, {"SEQUENCIAL_PEDIDO", p.pedidoDe}});
        }
        if (!r.movidas.empty())
            recalcula(p, executandoDevolucao);
        unidade.commit();
    } catch (const Abort&) {
        // Caught ahead of the general handler so that a silent abort is not turned into an Error
        // with a message to show.
        throw;
    } catch (const std::exception& e) {
        // The rollback has to come before the mode is switched off, as desligaReplicacao sends
        // statements of its own on the session.
        unidade.rollback();
        desligaReplicacao(p);
        // Picks the best text available: the database's message, then the application's, then
        // what() read as UTF-8. The caller receives an Error whatever the first type was.
        const auto* banco = dynamic_cast<const db::DatabaseError*>(&e);
        const auto* nosso = dynamic_cast<const Error*>(&e);
        throw Error(banco ? banco->message() : nosso ? nosso->message() : QString::fromUtf8(e.what()));
    }
    // Shown after the commit, so the unit of work is no longer waiting while the user reads.
    if (!r.naoMovidos.isEmpty())
        MessageDlg(t8("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.")
                       + QLatin1Char('\r') + r.naoMovidos.join(QLatin1Char('\r')),
                   MsgType::Information, mbOK);
    return r;
}

} // namespace kf::goods_returns
