// The items of the re-invoicing order: copying the returned products into the
// order, the composition, the item edits, the checks and prices before an
// item is written (the price rule), and deleting. Money is compared in exact
// cents: R2 reads the value's decimal text and rounds halves to the even
// neighbour, never through binary floating point.
#include "goods_returns/digitacao_pedido.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/formato_exibicao.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "core/util/string_utils.h"
#include "goods_returns/devolucao_assistente.h"
#include "receivables/titulo_receber_regras.h"

#include <QToolButton>

#include <initializer_list>

namespace kf::goods_returns {

namespace {

// The list behind the grid. The stored one-letter unit is read as the two-letter text on screen (U
// as UN, P as KG), so it has to be turned back before a write. For U the price applies to weight,
// so the quantity is first multiplied by PESO_LIQUIDO: 10 units of 1.5 at 4.00 give 60.00.
// VALOR_TOTAL_GERAL is a window sum without a partition, so each row carries the total of the
// order. It is rounded once, after adding: two rows of 1.004 show 1.00 each but 2.01 together.
const char* const kItens =
    "SELECT /*PRG #5122*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PEDIDO, I.QUANTIDADE,\n"
    "       I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, I.DESCONTO, I.DATA_VALIDADE, I.PRECO_CUSTO,\n"
    "       I.QUANTIDADE_FATURAMENTO, I.UNIDADE_MEDIDA_FATURAMENTO, I.VALOR_UNITARIO_FATURAMENTO,\n"
    "       I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO,\n"
    "       CAST(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', I.TIPO_UNIDADE_MEDIDA) AS VARCHAR(2)) TIPO_UNIDADE_MEDIDA,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO NOME, P.PESO_BRUTO,\n"
    "       ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * P.PESO_LIQUIDO * I.VALOR_UNITARIO\n"
    "                  ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2) VALOR_TOTAL,\n"
    "       ROUND(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * P.PESO_LIQUIDO * I.VALOR_UNITARIO\n"
    "                      ELSE I.QUANTIDADE * I.VALOR_UNITARIO END) OVER (), 2) VALOR_TOTAL_GERAL\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE I.SEQUENCIAL_ITEM_PEDIDO > 0 AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";

// Sent by ApplyUpdates for an edited row, with OLD_ binding the key as it was read. The unit is
// written as the row holds it, which is why ItemAntesDeGravar restores the one-letter code before
// the post. DESCONTO, DATA_VALIDADE and the totals are read by the list but not written here, so a
// value put in them lasts only until the list is reopened.
const char* const kAlteraItem =
    "UPDATE /*PRG #5122*/ KEPRA_VEN.ITEM_PEDIDO SET QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,\n"
    "       VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, PRECO_CUSTO = :PRECO_CUSTO,\n"
    "       TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO,\n"
    "       UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = :QUANTIDADE_FATURAMENTO,\n"
    "       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO\n"
    " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";

// Sent by ApplyUpdates after ExcluiItem has marked the row as deleted in the cache. The key alone
// picks the row.
const char* const kExcluiItem =
    "DELETE /*PRG #5122*/ FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";

// The link of the order to the return: one row per order and return.
const char* const kLigaDevolucao =
    "INSERT INTO /*PRG #5122*/ KEPRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO_REFATURADO, ID_DEVOLUCAO_PEDIDO,\n"
    "       SEQUENCIAL_PEDIDO)\n"
    "SELECT KEPRA_VEN.SQ_DEVOLUCAO_PEDIDO_REFATURADO.NEXTVAL, :ID_DEVOLUCAO_PEDIDO, :SEQUENCIAL_PEDIDO FROM DUAL\n"
    " WHERE NOT EXISTS (SELECT 1 FROM KEPRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO L\n"
    "                    WHERE L.ID_DEVOLUCAO_PEDIDO = :ID_DEVOLUCAO_PEDIDO AND L.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";

// A returned product entering the order, its key drawn inside the statement
// (one prepared statement for every item). The table price column is written
// only under "Refaturamento" (the second statement).
QString sqlNovoItem(bool comPrecoTabela)
{
    // %1 and %2 are filled or left empty together, so the column list and the value list keep the
    // same length. The text with the table price has one parameter more, and InsereDevolvidos must
    // set it under the same condition that chose the text. MODO_EMBARQUE and EXPEDIDO are fixed
    // for items entering this way.
    return QStringLiteral("INSERT INTO /*PRG #5122*/ KEPRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,\n"
                          "       SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE,\n"
                          "       PERMITE_CARREGAR_PRODUCAO_DIA, EXPEDIDO, UNIDADE_MEDIDA_FATURAMENTO,\n"
                          "       VALOR_UNITARIO_FATURAMENTO, QUANTIDADE_FATURAMENTO%1)\n"
                          "VALUES (KEPRA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :QUANTIDADE,\n"
                          "       :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA, 'B', :PERMITE_CARREGAR_PRODUCAO_DIA, 1,\n"
                          "       :UNIDADE_MEDIDA_FATURAMENTO, :VALOR_UNITARIO_FATURAMENTO, :QUANTIDADE_FATURAMENTO%2)")
        .arg(comPrecoTabela ? QStringLiteral(", VALOR_UNITARIO_TABELA") : QString(),
             comPrecoTabela ? QStringLiteral(", :VALOR_UNITARIO_TABELA") : QString());
}

QString mensagemMinimo(qint64 centavos)
{
    // RegraPreco passes the limit that was actually applied (minimum, base, released or
    // promotional price), so the user reads the lowest price that would be accepted.
    return QStringLiteral("Valor unitário não pode ser menor que %1 !").arg(TextoCentavos(centavos, QLatin1Char(',')));
}

// The exact product of decimal texts (an empty one counts as 0), as decimal
// text: the digits multiplied as integers, their decimals added up, so no
// binary rounding reaches the total.
QString produtoExato(std::initializer_list<QString> fatores)
{
    // The running product is kept in 128 bits because two 64-bit factors can already exceed 64.
    // Worked example: 2.5 and 1.25 become 25 and 125 with 1 and 2 decimals, giving 3125 with 3
    // decimals, that is 3.125.
    __int128 digitos = 1;
    int casas = 0;
    for (const QString& fator : fatores) {
        QString t = fator.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        // One empty factor makes the whole product 0 at once, and the factors after it are not
        // looked at.
        if (t.isEmpty())
            return QStringLiteral("0");
        const qsizetype ponto = t.indexOf(QLatin1Char('.'));
        bool ok = false;
        // The number is parsed with its point taken out, so the sign stays in front: -0.5 becomes
        // -05, that is -5. Text with a thousands separator fails here: 1.234,56 has two points
        // after the replacement, one of them remains, and the conversion error is thrown. Digits
        // beyond the range of qint64 end the same way.
        const qint64 n = (ponto < 0 ? t : t.left(ponto) + t.mid(ponto + 1)).toLongLong(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(fator));
        digitos *= n;
        casas += ponto < 0 ? 0 : int(t.size() - ponto - 1);
    }
    const bool negativo = digitos < 0;
    // The sign is set aside and the magnitude taken as unsigned, because negating the lowest
    // signed value would overflow.
    unsigned __int128 resto = negativo ? -static_cast<unsigned __int128>(digitos) : static_cast<unsigned __int128>(digitos);
    QString texto;
    // A do loop, so that a product of 0 still yields one digit.
    do {
        texto.prepend(QChar(u'0' + char16_t(resto % 10)));
        resto /= 10;
    } while (resto != 0);
    // Pads with zeros until at least one digit stands before the point. 0.05 times 0.1 gives the
    // digit 5 with 3 decimals: the text grows to 0005 and becomes 0.005 below.
    while (texto.size() <= casas)
        texto.prepend(QLatin1Char('0'));
    if (casas > 0)
        texto.insert(texto.size() - casas, QLatin1Char('.'));
    return negativo ? QStringLiteral("-") + texto : texto;
}

[[noreturn]] void recusa(const QString& texto, MsgType tipo)
{
    // The message comes first and the abort second. The callers have no return after this call and
    // rely on it not coming back: in ItemAntesDeGravar that is what keeps a refused item from
    // being posted.
    MessageDlg(texto, tipo, mbOK);
    SilentAbort();
}

} // namespace

qint64 CentavosR2(const QVariant& valor)
{
    // A null price counts as 0 cents, so in RegraPreco a missing limit refuses nothing unless the
    // unit price is negative. A double goes through nine fixed decimals: 2.675 is held in binary
    // as slightly less, but is written as 2.675000000 and rounds to 268 cents, where rounding the
    // binary value would give 267. Other types pass on their own text untouched.
    if (valor.isNull())
        return 0;
    // A binary value (a number the caller computed) is written with enough
    // digits that its decimal text is the value's.
    return receivables::centavosMeioParaPar(valor.typeId() == QMetaType::Double ? QString::number(valor.toDouble(), 'f', 9)
                                                                                 : valor.toString());
}

std::optional<RecusaPreco> RegraPreco(const LinhaPreco& l)
{
    // Both sides of each comparison with the unit price are cents, so prices that look equal at
    // two decimals are equal here. A price equal to its limit is accepted.
    const qint64 unitario = CentavosR2(l.unitario);
    // With a base table the limits come from that table alone, and precoMinimo is not consulted. A
    // null or 0 table key leads to the plain minimum at the end.
    if (l.tabelaPrecoBase.toLongLong() != 0) {
        if (l.sequencialProdutoBase.isNull() || l.sequencialProdutoBase.toString().isEmpty())
            return RecusaPreco{QStringLiteral("O Produto %1 não está informado na Tabela Base %2 .Verifique!")
                                   .arg(l.codigoProduto, l.numeroTabelaBase.toString())};
        // Below the base price a released price, when there is one, is the floor; otherwise the
        // promotional price is; without either the base price itself is. With a base of 10.00 and
        // a unit price of 9.00, a released price of 8.50 accepts the item, one of 9.50 refuses it
        // naming 9.50, and no released or promotional price refuses it naming 10.00.
        if (CentavosR2(l.precoBase) > unitario) {
            const qint64 liberado = CentavosR2(l.precoLiberado);
            if (!l.precoLiberado.isNull() && l.precoLiberado.toDouble() > 0) {
                if (liberado > unitario)
                    return RecusaPreco{mensagemMinimo(liberado)};
            } else {
                // Reached only without a released price above 0. A promotional price of 0 or null
                // means there is no promotion, so the message names the base price.
                const qint64 promocao = CentavosR2(l.precoPromocao);
                if (promocao <= 0)
                    return RecusaPreco{mensagemMinimo(CentavosR2(l.precoBase))};
                if (promocao > unitario)
                    return RecusaPreco{mensagemMinimo(promocao)};
            }
        }
        // The price is at or above the base price, or below it but covered by a released or
        // promotional price.
        return std::nullopt;
    }
    const qint64 minimo = CentavosR2(l.precoMinimo);
    if (minimo > unitario)
        return RecusaPreco{mensagemMinimo(minimo)};
    return std::nullopt;
}

void TF_DevolucaoDigitacaoPedido::AbreItens()
{
    // The empty SQL text marks the first call. Statements, events and cached mode are set up once,
    // and later calls only reopen the query.
    if (Q_Item_Pedido.SQLText().isEmpty()) {
        Q_Item_Pedido.SetSQLText(QString::fromUtf8(kItens));
        UpdQ_Item_Pedido.ModifySQL = QStringList{QString::fromUtf8(kAlteraItem)};
        UpdQ_Item_Pedido.DeleteSQL = QStringList{QString::fromUtf8(kExcluiItem)};
        // With cached updates a post changes only the local row. The database is reached by
        // ApplyUpdates, which takes its statements from UpdQ_Item_Pedido, so each post or delete
        // in this file is followed by ApplyUpdates and CommitUpdates.
        Q_Item_Pedido.SetCachedUpdates(true);
        Q_Item_Pedido.SetUpdateObject(&UpdQ_Item_Pedido);
        // Puts the unit conversion and the price rule in front of every post of this dataset,
        // whichever control or method starts it.
        Q_Item_Pedido.BeforePost = [this](db::Dataset&) { ItemAntesDeGravar(); };
        Q_Item_Pedido.AfterOpen = [](db::Dataset& d) {
            db::AplicaFormato(d, QStringLiteral("#,###,###,##0.00"), {"VALOR_TOTAL", "DESCONTO"});
            db::AplicaFormato(d, QStringLiteral("###,##0.00"),
                              {"VALOR_UNITARIO", "VALOR_TOTAL_GERAL", "PRECO_CUSTO", "QUANTIDADE", "VALOR_UNITARIO_FATURAMENTO",
                               "QUANTIDADE_FATURAMENTO"});
        };
    }
    // The order key is bound between closing and opening, so the rows belong to the wizard's
    // current order. Callers that need the same row afterwards must save its key first and locate
    // it again, as GravaItem does.
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(double(assistente_.pedido));
    Q_Item_Pedido.Open();
}

// Every returned product the order has not got yet, with one prepared
// statement; products already present are skipped.
void TF_DevolucaoDigitacaoPedido::InsereDevolvidos()
{
    // Index 1 is "Refaturamento". The same flag picks the statement here and decides below whether
    // the table price parameter is set.
    const bool refaturamento = tela().AdrockRadioGroup1->ItemIndex() == 1;
    db::Query insere;
    insere.SetSQLText(sqlNovoItem(refaturamento));
    db::Query existe;
    // The left join starts from the product, so it answers two questions at once: a null item key
    // means the order lacks the product, and the production flag comes along for the insert.
    existe.SetSQLText(QStringLiteral("SELECT /*PRG #5122*/ I.SEQUENCIAL_ITEM_PEDIDO, P.PERMITE_CARREGAR_PRODUCAO_DIA\n"
                                     "  FROM KEPRA_VEN.PRODUTO P LEFT JOIN KEPRA_VEN.ITEM_PEDIDO I\n"
                                     "    ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                     " WHERE P.SEQUENCIAL_PRODUTO = :PRODUTO"));
    db::Dataset& devolvidos = *tela().Q_WorkItemPedido;
    // Walks the goods-return screen's own dataset, not a copy, so its cursor stands at the end
    // when the loop is done.
    for (devolvidos.First(); !devolvidos.Eof(); devolvidos.Next()) {
        const QVariant produto = devolvidos.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
        existe.Close();
        existe.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(assistente_.pedido));
        existe.ParamByName(QStringLiteral("PRODUTO")).SetValue(produto);
        existe.Open();
        // The check runs for each returned row, so a product listed twice finds the item inserted
        // a moment before and is skipped: the order keeps one item, with the quantity of the first
        // row. It also makes a second run add only what is missing.
        if (!existe.IsEmpty() && !existe.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).IsNull())
            continue;
        const QString unidade = devolvidos.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).AsString();
        const QVariant unidadeFaturamento = devolvidos.FieldByName(QStringLiteral("UNIDADE_MEDIDA_FATURAMENTO")).Value();
        const auto p = [&](const char* nome) -> db::Param& { return insere.ParamByName(QString::fromLatin1(nome)); };
        p("SEQUENCIAL_PEDIDO").SetAsFloat(double(assistente_.pedido));
        p("SEQUENCIAL_PRODUTO").SetValue(produto);
        // Items held by unit take the number of boxes as their quantity, the others take
        // QUANTIDADE.
        p("QUANTIDADE").SetValue(devolvidos.FieldByName(unidade == QLatin1String("U") ? QStringLiteral("QUANTIDADE_CAIXAS")
                                                                                      : QStringLiteral("QUANTIDADE"))
                                     .Value());
        // Without a billing unit the item enters at price 0 and the price is left to be typed.
        // RegraPreco judges it only when the item is posted, since this insert goes straight to
        // the table and not through Q_Item_Pedido.
        if (unidadeFaturamento.isNull() || unidadeFaturamento.toString().isEmpty())
            p("VALOR_UNITARIO").SetAsFloat(0);
        else
            p("VALOR_UNITARIO").SetValue(devolvidos.FieldByName(QStringLiteral("VALOR_UNITARIO")).Value());
        p("TIPO_UNIDADE_MEDIDA").SetAsString(unidade);
        // A product not found in the register gives an empty result, and the flag is then written
        // as null.
        p("PERMITE_CARREGAR_PRODUCAO_DIA")
            .SetValue(existe.IsEmpty() ? QVariant() : existe.FieldByName(QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA")).Value());
        p("UNIDADE_MEDIDA_FATURAMENTO").SetAsString(unidadeFaturamento.toString());
        p("VALOR_UNITARIO_FATURAMENTO").SetValue(devolvidos.FieldByName(QStringLiteral("VALOR_UNITARIO_FATURAMENTO")).Value());
        p("QUANTIDADE_FATURAMENTO").SetValue(devolvidos.FieldByName(QStringLiteral("QUANTIDADE_FATURAMENTO")).Value());
        // Only the "Refaturamento" statement contains this parameter.
        if (refaturamento)
            p("VALOR_UNITARIO_TABELA").SetValue(devolvidos.FieldByName(QStringLiteral("VALOR_UNITARIO_TABELA")).Value());
        insere.ExecSQL();
    }
}

// Runs one step of the item buttons or the closing as one unit of work: a
// failure undoes the header, the link row, every item and row the step
// wrote, and the items are read again from the database before the error
// goes on.
void TF_DevolucaoDigitacaoPedido::NaUnidadeDosItens(const std::function<void()>& passo)
{
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_itens_pedido_devolucao"));
    try {
        passo();
        // Reached only when the step returns normally; an exception or an abort inside it goes to
        // the handler instead.
        unidade.commit();
    } catch (...) {
        // The rollback has to come before the list is reopened, otherwise the query would still
        // read the rows that are about to disappear.
        unidade.rollback();
        // A list that was not open yet stays closed.
        if (Q_Item_Pedido.Active())
            AbreItens();
        // The error goes on to the caller, so the code after a call of this method runs only when
        // the step was committed.
        throw;
    }
}

// "&Adiciona Itens": the header posted and linked once, then every returned
// product the order has not got yet, with one prepared statement.
void TF_DevolucaoDigitacaoPedido::b_adicionaClick()
{
    // A hidden or disabled button inserts nothing, and a direct call then only refreshes the list
    // and the weight.
    if (b_adiciona->isEnabled() && b_adiciona->isVisibleTo(this)) {
        db::Query& ordem = OrdemPedido();
        // A header still being edited is saved together with the link and the items. One already
        // posted needs only the items, since the link is written along with the header.
        if (ordem.State() == db::DataSetState::Edit || ordem.State() == db::DataSetState::Insert) {
            TerminaEdicao(false);
            // The state of the price table button is taken before Grava runs.
            contexto_.tabelaPrecoHabilitada = B_TabelaPreco->isEnabled();
            NaUnidadeDosItens([&] {
                // The link and the items are handed to Grava as a step, which keeps them in the
                // same unit of work as the header: an insert that fails takes the header back with
                // it.
                Pedido().Grava([&] {
                    db::Query liga;
                    liga.SetSQLText(QString::fromUtf8(kLigaDevolucao));
                    liga.ParamByName(QStringLiteral("ID_DEVOLUCAO_PEDIDO")).SetAsFloat(double(tela().ID_DEVOLUCAO_PEDIDO));
                    liga.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(double(assistente_.pedido));
                    liga.ExecSQL();
                    InsereDevolvidos();
                });
            });
            // Back to editing, so the user can go on with the header. It stands outside the unit
            // because it must follow the commit.
            Pedido().Edita();
        } else {
            NaUnidadeDosItens([&] { InsereDevolvidos(); });
        }
    }
    AbreItens();
    AbrePeso();
    // With no item there is nothing to edit: the add button keeps its state and the composition
    // button is not enabled.
    if (Q_Item_Pedido.IsEmpty())
        return;
    // The dataset is left in edit because GravaItem and TeclaUnidade act only in that state.
    Q_Item_Pedido.Edit();
    EditQuantidade->setFocus();
    // Adding stays off until ExcluiItem removes an item, when there may again be a returned
    // product missing from the order.
    b_adiciona->setEnabled(false);
    b_Composicao->setEnabled(true);
}

// "&Composição": the current item replaced by its product's components.
void TF_DevolucaoDigitacaoPedido::b_ComposicaoClick()
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() || Q_Item_Pedido.State() == db::DataSetState::Insert)
        return;
    // The header, the removal of the item and its components: one unit.
    bool semComposicao = false;
    // Kept as one function because it runs either inside Grava, with a header being edited, or
    // directly in a unit of its own. It reports a product without components through semComposicao
    // instead of throwing, so the header saved in the same unit is still committed.
    const auto compoe = [&] {
        // Read before ExcluiItem, which takes the current row away.
        const QVariant produto = Q_Item_Pedido.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).Value();
        db::Query componentes;
        componentes.SetSQLText(QStringLiteral("SELECT C.SEQUENCIAL_PRODUTO_FILHO, C.QUANTIDADE, P.PERMITE_CARREGAR_PRODUCAO_DIA\n"
                                              "  FROM KEPRA_VEN.COMPOSICAO C JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO\n"
                                              " WHERE C.SEQUENCIAL_PRODUTO = :PRODUTO ORDER BY C.SEQUENCIAL_PRODUTO_FILHO"));
        componentes.ParamByName(QStringLiteral("PRODUTO")).SetValue(produto);
        componentes.Open();
        // Tested before anything is deleted, so a product without components keeps its item.
        if (componentes.IsEmpty()) {
            semComposicao = true;
            return;
        }
        const QString unidade = tela().Q_WorkItemPedido->FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).AsString();
        // The item goes first and its components follow in the same unit. If one of the inserts
        // fails, the rollback brings the deleted item back.
        ExcluiItem();
        db::Query insere;
        insere.SetSQLText(QStringLiteral(
            "INSERT INTO /*PRG #5122*/ KEPRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,\n"
            "       QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, PERMITE_CARREGAR_PRODUCAO_DIA)\n"
            "VALUES (KEPRA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :PEDIDO, :PRODUTO, 0, 0, :UNIDADE, 'B', :PERMITE)"));
        // The components enter with quantity 0 and price 0, to be typed by the user. They are
        // inserted directly, so the checks of ItemAntesDeGravar meet each one only when it is
        // posted from the list.
        for (componentes.First(); !componentes.Eof(); componentes.Next()) {
            insere.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(assistente_.pedido));
            insere.ParamByName(QStringLiteral("PRODUTO")).SetValue(componentes.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).Value());
            insere.ParamByName(QStringLiteral("UNIDADE")).SetAsString(unidade);
            insere.ParamByName(QStringLiteral("PERMITE"))
                .SetValue(componentes.FieldByName(QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA")).Value());
            insere.ExecSQL();
        }
    };
    db::Query& ordem = OrdemPedido();
    if (ordem.State() == db::DataSetState::Edit || ordem.State() == db::DataSetState::Insert) {
        TerminaEdicao(false);
        NaUnidadeDosItens([&] { Pedido().Grava(compoe); });
        Pedido().Edita();
    } else {
        NaUnidadeDosItens(compoe);
    }
    // The message waits until the unit is finished, so the dialog does not keep it open. The list
    // was not changed, so it is not reopened.
    if (semComposicao) {
        MessageDlg(QStringLiteral("Este produto não possui composição!"), MsgType::Information, mbOK);
        return;
    }
    AbreItens();
    AbrePeso();
    if (!Q_Item_Pedido.IsEmpty())
        Q_Item_Pedido.Edit();
    EditQuantidade->setFocus();
}

// The current item deleted and applied at once.
void TF_DevolucaoDigitacaoPedido::ExcluiItem()
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    // Drops the values typed in the row, which would otherwise still be in edit when the deletion
    // starts.
    if (Q_Item_Pedido.State() == db::DataSetState::Edit)
        Q_Item_Pedido.Cancel();
    Q_Item_Pedido.Delete();
    // The deletion so far exists only in the cache. ApplyUpdates runs kExcluiItem, and
    // CommitUpdates then empties the cache so that a later apply does not send it again. No unit
    // of work is opened here, which lets b_ComposicaoClick include the deletion in its own.
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
    AbrePeso();
    // The returned product may now be missing from the order, and InsereDevolvidos can bring it
    // back.
    b_adiciona->setEnabled(true);
}

// The grid's own delete asks first; the deletion is then the button's.
void TF_DevolucaoDigitacaoPedido::ExcluiItemDaGrade()
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    // Any answer other than yes, closing the dialog included, keeps the item.
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    ExcluiItem();
}

bool TF_DevolucaoDigitacaoPedido::TeclaUnidade(QChar tecla)
{
    // The result tells the caller whether the key was dealt with here. Outside the unit column, or
    // with the row not in edit, it is false and the key is left to the grid.
    const forms::GridColumn* coluna = DBGrid1->ColumnAt(DBGrid1->currentIndex().column());
    if (!coluna || coluna->FieldName().compare(QLatin1String("TIPO_UNIDADE_MEDIDA"), Qt::CaseInsensitive) != 0 ||
        Q_Item_Pedido.State() != db::DataSetState::Edit)
        return false;
    const QChar t = tecla.toUpper();
    // Any letter of KG or UN chooses that unit, and so do the stored code P for KG and U for UN.
    // Typing k puts KG in the field, and ItemAntesDeGravar turns it into P when the row is posted.
    const QString unidade = (t == QLatin1Char('G') || t == QLatin1Char('K') || t == QLatin1Char('P')) ? QStringLiteral("KG")
                            : (t == QLatin1Char('N') || t == QLatin1Char('U'))                        ? QStringLiteral("UN")
                                                                                                       : QString();
    if (!unidade.isEmpty())
        Q_Item_Pedido.FieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).SetAsString(unidade);
    // Other keys also count as handled: they change nothing, so no free text gets into the unit
    // column.
    return true;
}

void TF_DevolucaoDigitacaoPedido::SaiItem()
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    // The total can only be set on a row in edit. The row then stays in edit, the state in which
    // GravaItem posts.
    if (Q_Item_Pedido.State() == db::DataSetState::Browse)
        Q_Item_Pedido.Edit();
    // The factors are taken as text so that produtoExato gets their decimal digits. With quantity
    // and price alone, 12.5 times 7.99 is exactly 99.875, and CentavosR2 rounds that half to the
    // even cent, 99.88.
    const auto texto = [this](const char* nome) { return Q_Item_Pedido.FieldByName(QString::fromLatin1(nome)).AsString(); };
    const bool porUnidade = texto("TIPO_UNIDADE_MEDIDA") == QLatin1String("U");
    const QString total = porUnidade ? produtoExato({texto("QUANTIDADE"), texto("PESO_BRUTO"), texto("VALOR_UNITARIO")})
                                     : produtoExato({texto("QUANTIDADE"), texto("VALOR_UNITARIO")});
    // Shown only until the post, when the query's own total replaces it.
    Q_Item_Pedido.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(TextoCentavos(CentavosR2(total)));
}

// Posts the current item, applies it, reopens the list on it, back in edit.
void TF_DevolucaoDigitacaoPedido::GravaItem()
{
    if (Q_Item_Pedido.State() != db::DataSetState::Edit)
        return;
    // Reopening the list loses the current row, so the key is saved to find it again.
    const QVariant chave = Q_Item_Pedido.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).Value();
    // The post runs ItemAntesDeGravar first. If that refuses the item, the abort leaves this
    // method here, and nothing is applied or reopened.
    Q_Item_Pedido.Post();
    // Must come before AbreItens: the reopened query reads the database and would not show a
    // change that is still only in the cache.
    Q_Item_Pedido.ApplyUpdates();
    Q_Item_Pedido.CommitUpdates();
    AbreItens();
    Q_Item_Pedido.Locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), {chave});
    Q_Item_Pedido.Edit();
    EditQuantidade->setFocus();
    AbrePeso();
}

// The checks and prices before an item is written, in their order.
void TF_DevolucaoDigitacaoPedido::ItemAntesDeGravar()
{
    db::Dataset& item = Q_Item_Pedido;
    const auto f = [&](const char* nome) -> db::Field& { return item.FieldByName(QString::fromLatin1(nome)); };
    const QString unidade = f("TIPO_UNIDADE_MEDIDA").AsString();
    // Back to the code the table stores. This has to come before the price search, which compares
    // the unit with P to work out the weight.
    if (unidade == QLatin1String("KG"))
        f("TIPO_UNIDADE_MEDIDA").SetAsString(QStringLiteral("P"));
    else if (unidade == QLatin1String("UN"))
        f("TIPO_UNIDADE_MEDIDA").SetAsString(QStringLiteral("U"));
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) QTD_ITENS FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(assistente_.pedido));
    q.Open();
    // The item being written is already in the table and is part of the count, so an order with
    // exactly LimiteItensPedido items still passes.
    if (q.FieldByName(QStringLiteral("QTD_ITENS")).AsInteger() > LimiteItensPedido)
        recusa(QStringLiteral("Quantidade de itens maior que a quantidade permitida."), MsgType::Warning);
    const QVariant tabela = campo("SEQUENCIAL_TABELA_PRECO");
    db::Query preco;
    preco.SetSQLText(QStringLiteral("SELECT 1 FROM KEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = :PRODUTO\n"
                                    "   AND SEQUENCIAL_TABELA_PRECO = :TABELA"));
    preco.ParamByName(QStringLiteral("PRODUTO")).SetValue(f("SEQUENCIAL_PRODUTO").Value());
    preco.ParamByName(QStringLiteral("TABELA")).SetValue(tabela);
    preco.Open();
    // Asked whether or not price tables are in use: the product needs a row in the price table of
    // the order header.
    if (preco.IsEmpty())
        recusa(QStringLiteral("Este produto não pertence à esta tabela! "), MsgType::Error);
    // Kept because the price search below overwrites the field, while "Refaturamento" must end
    // with the value the item had before.
    const QVariant precoTabelaAnterior = f("VALOR_UNITARIO_TABELA").Value();
    QVariant precoMinimo = 0;
    QVariant usaTabela;
    try {
        usaTabela = ConfigKepra(QStringLiteral("UTILIZA_TABELA_PRECO"));
    } catch (const std::exception&) {
    }
    // Any other value, null included, skips the price rule and leaves precoMinimo at 0.
    if (usaTabela.toInt() == 1) {
        db::Query tipo;
        tipo.SetSQLText(QStringLiteral("SELECT T.TIPO_PRECO, (SELECT CONDICAO_PAGAMENTO_VISTA FROM KEPRA.CONFIG_KEPRA) VISTA\n"
                                       "  FROM KEPRA_VEN.TABELA_PRECO T WHERE T.SEQUENCIAL_TABELA_PRECO = :TABELA"));
        tipo.ParamByName(QStringLiteral("TABELA")).SetValue(tabela);
        tipo.Open();
        qint64 condicao = 0;
        const QString tipoPreco = tipo.IsEmpty() ? QString() : tipo.FieldByName(QStringLiteral("TIPO_PRECO")).AsString();
        // For these two price types the search uses the CONDICAO_PAGAMENTO_VISTA of the
        // configuration. With other types, or when that value is 0, the payment condition of the
        // header is used.
        if (tipoPreco == QLatin1String("CA") || tipoPreco == QLatin1String("CO"))
            condicao = tipo.FieldByName(QStringLiteral("VISTA")).AsLargeInt();
        QVariant condicaoPreco = condicao != 0 ? QVariant(double(condicao)) : campo("SEQUENCIAL_CONDICAO_PAGAMENTO");
        const bool porPeso = f("TIPO_UNIDADE_MEDIDA").AsString() == QLatin1String("P");
        const double quantidade = f("QUANTIDADE").AsFloat();
        db::Query ppl;
        ppl.SetSQLText(QStringLiteral(
            "SELECT * FROM KEPRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,\n"
            "  :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,\n"
            "  :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO)"));
        const auto p = [&](const char* nome) -> db::Param& { return ppl.ParamByName(QString::fromLatin1(nome)); };
        p("SEQ_TABELA_PRECO").SetValue(tabela);
        p("SEQ_PRODUTO").SetValue(f("SEQUENCIAL_PRODUTO").Value());
        p("CODIGO_EMPRESA").SetValue(campo("CODIGO_EMPRESA"));
        p("CODIGO_CLIENTE").SetValue(campo("CODIGO_CLIENTE"));
        p("SEQ_CONDICAO_PAGAMENTO").SetValue(condicaoPreco);
        p("DATA").SetValue(campo("DATA_EMISSAO"));
        p("SEQUENCIAL_LINHA").SetAsFloat(double(sequencial_linha));
        p("SEQUENCIAL_REGIAO_VENDA").SetValue(campo("SEQUENCIAL_REGIAO_VENDA"));
        p("CODIGO_REPRESENTANTE").SetValue(campo("CODIGO_REPRESENTANTE"));
        p("SEQ_ESPECIE_COBRANCA").SetValue(campo("ID_ESPECIE_COBRANCA"));
        p("ID_SECAO_COMERCIAL").SetValue(campo("ID_SECAO_COMERCIAL"));
        // The function expects a weight. A quantity held by weight is passed as it is, another is
        // multiplied by the gross weight: 10 units of 1.2 are passed as 12.
        p("PESO").SetAsFloat(porPeso ? quantidade : quantidade * f("PESO_BRUTO").AsFloat());
        ppl.Open();
        // When the function returns no row each column reads as null. RegraPreco then sees no base
        // table and a minimum of 0, and the three price fields set below become null.
        const auto col = [&](const char* nome) { return ppl.IsEmpty() ? QVariant() : ppl.FieldByName(QString::fromLatin1(nome)).Value(); };
        // The values are matched by position, so this list must follow the member order of
        // LinhaPreco.
        LinhaPreco linha{f("VALOR_UNITARIO").Value(), col("PRECO_MINIMO"), col("TABELA_PRECO_BASE"),
                         col("SEQUENCIAL_PRODUTO_BASE"), col("NUMERO_TABELA_BASE"), col("PRECO_BASE"),
                         col("PRECO_LIBERADO"), col("PRECO_PROMOCAO"), f("CODIGO_PRODUTO").AsString()};
        // The rule is applied before any price field is changed, so a refused item keeps the table
        // price and the minimum it had.
        if (const auto recusada = RegraPreco(linha))
            recusa(recusada->mensagem, MsgType::Warning);
        precoMinimo = col("PRECO_MINIMO");
        f("VALOR_UNITARIO_TABELA").SetValue(precoMinimo);
        f("PESO_MINIMO_NEGOCIADO").SetValue(col("PESO_MINIMO_NEGOCIADO"));
        f("VALOR_UNITARIO_MINIMO").SetValue(precoMinimo);
    }
    // "Refaturamento" keeps the table price the item came with. If that was 10.00 and the search
    // found 9.50, the field returns to 10.00 while VALOR_UNITARIO_MINIMO stays at 9.50. The
    // commission part below is skipped.
    if (tela().AdrockRadioGroup1->ItemIndex() == 1) {
        f("VALOR_UNITARIO_TABELA").SetValue(precoTabelaAnterior);
        return;
    }
    db::Query comissao;
    comissao.SetSQLText(QStringLiteral("SELECT T.COMPOSICAO FROM KEPRA_FIN.TIPO_COMISSAO T JOIN KEPRA_FIN.REPRESENTANTE R\n"
                                       "    ON R.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO WHERE R.CODIGO_REPRESENTANTE = :codigo_representante"));
    comissao.ParamByName(QStringLiteral("codigo_representante")).SetValue(campo("CODIGO_REPRESENTANTE"));
    comissao.Open();
    // Only representatives whose commission type has composition O get the table price
    // recalculated. For the others the value set by the price search stands, or the earlier one if
    // no search was made.
    if (comissao.IsEmpty() || comissao.FieldByName(QStringLiteral("COMPOSICAO")).AsString() != QLatin1String("O"))
        return;
    // With T the table price comes from the package function. Otherwise it is the minimum found
    // above, which is 0 when price tables are not in use.
    if (ConfigKepra(QStringLiteral("VALOR_UNITARIO_TABELA_PRECO")).toString() == QLatin1String("T")) {
        db::Query v;
        v.SetSQLText(QStringLiteral(
            "SELECT KEPRA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela(:SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_PRODUTO,\n"
            "  :SEQUENCIAL_LINHA, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_CLIENTE, :SEQUENCIAL_REGIAO_VENDA) V FROM DUAL"));
        v.ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).SetValue(tabela);
        v.ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetValue(f("SEQUENCIAL_PRODUTO").Value());
        v.ParamByName(QStringLiteral("SEQUENCIAL_LINHA")).SetAsFloat(0);
        v.ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).SetValue(campo("SEQUENCIAL_CONDICAO_PAGAMENTO"));
        v.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(campo("CODIGO_CLIENTE"));
        v.ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).SetValue(campo("SEQUENCIAL_REGIAO_VENDA"));
        v.Open();
        f("VALOR_UNITARIO_TABELA").SetValue(v.FieldByName(QStringLiteral("V")).Value());
    } else
        f("VALOR_UNITARIO_TABELA").SetValue(precoMinimo);
}

} // namespace kf::goods_returns
