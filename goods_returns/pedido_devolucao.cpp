// The re-invoicing order record: its query, update object, defaults and the
// fifteen checks before a post.
#include "goods_returns/pedido_devolucao.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/formato_exibicao.h"
#include "core/db/unit_of_work.h"
#include "core/routines/database_routines.h"

#include <QDate>
#include <QScopeGuard>

#include <utility>

namespace kf::goods_returns {

namespace {

// One branch of the order query: the order with its registers and totals.
// `equipe` joins the sales team (the second branch) or gives its columns empty.
QString ramo(bool equipe)
{
    // Both branches meet in a UNION ALL, so each must give the same number of columns with
    // matching types. The branch without a team therefore gives typed nulls in place of the two
    // team columns.
    const QString colunasEquipe = equipe ? QStringLiteral("EV.CODIGO_EQUIPE_VENDA, EV.DESCRICAO DESCRICAO_EQUIPE_VENDA")
                                         : QStringLiteral("CAST(NULL AS NUMERIC(10)) CODIGO_EQUIPE_VENDA, "
                                                          "CAST(NULL AS VARCHAR(60)) DESCRICAO_EQUIPE_VENDA");
    // %1 takes the team columns, %2 the team join and %3 the team condition. An order either has a
    // team or has none, so it falls in just one branch and the UNION ALL does not double it.
    // VALOR_TOTAL multiplies by net weight for unit 'U': 10 units of weight 2.5 at 4.00 give 100,
    // while another unit type gives 10 * 4.00 = 40. PESO works the other way round: 'P' takes the
    // quantity as it is, other types take quantity times weight, here 25. The plain joins drop an
    // order whose register row is missing, while ROMANEIO and SECAO_COMERCIAL may be absent.
    return QStringLiteral(
               "SELECT /* PRG #5123 */ PEDIDO.*, TRUNC(PEDIDO.DATA_EMISSAO) EMISSAO, RV.NOME REGIAO_VENDA,\n"
               "       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, CLIENTE.CGC CGC_CLIENTE,\n"
               "       CLIENTE.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,\n"
               "       CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE, CLIENTE.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,\n"
               "       SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO,\n"
               "       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,\n"
               "       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, REPRESENTANTE.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,\n"
               "       REPRESENTANTE.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE, ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
               "       CAT.DESCRICAO DESCRICAO_CATEGORIA,\n"
               "       (SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * PR.PESO_LIQUIDO * I.VALOR_UNITARIO\n"
               "                            ELSE I.QUANTIDADE * I.VALOR_UNITARIO END), 0)\n"
               "          FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
               "         WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) VALOR_TOTAL,\n"
               "       NVL((SELECT ECR.PEDIDO_MINIMO FROM KEPRA_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
               "             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
               "               AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,\n"
               "       (SELECT COUNT(*) FROM KEPRA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,\n"
               "       (SELECT COUNT(*) FROM KEPRA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA,\n"
               "       (SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ELSE PR.PESO_LIQUIDO * I.QUANTIDADE END), 0)\n"
               "          FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
               "         WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) PESO,\n"
               "       ROM.NUMERO_LACRE, EMP.RAZAO_SOCIAL, SEC.DESCRICAO DESCRICAO_SECAO_COMERCIAL,\n"
               "       REPRESENTANTE.PERCENTUAL_LIMITE_PEDIDO, %1\n"
               "  FROM KEPRA_VEN.PEDIDO PEDIDO\n"
               "  JOIN KEPRA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
               "  JOIN KEPRA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
               "  JOIN KEPRA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO\n"
               "  JOIN KEPRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
               "  JOIN KEPRA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
               "  JOIN KEPRA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE\n"
               "  JOIN KEPRA_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
               "  JOIN KEPRA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE\n"
               "  JOIN KEPRA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = CLIENTE.ID_ENTIDADE\n"
               "  JOIN KEPRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA\n"
               "  JOIN KEPRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA\n"
               "%2"
               "  LEFT JOIN KEPRA_VEN.ROMANEIO ROM ON ROM.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO\n"
               "  LEFT JOIN KEPRA_VEN.SECAO_COMERCIAL SEC ON SEC.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL\n"
               " WHERE %3 AND PEDIDO.SEQUENCIAL_PEDIDO > 0 AND PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n")
        .arg(colunasEquipe,
             equipe ? QStringLiteral("  JOIN KEPRA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n") : QString(),
             equipe ? QStringLiteral("PEDIDO.ID_EQUIPE_VENDA IS NOT NULL") : QStringLiteral("PEDIDO.ID_EQUIPE_VENDA IS NULL"));
}

// The three levels: the two branches, the order's state and the window sums,
// then only orders not cancelled.
QString sqlPedido()
{
    // SITUACAO_PEDIDO is computed here and is not the stored SITUACAO that the last WHERE tests.
    // It gives 'C' when the order has items and reaches the minimum, so a total of 80 against a
    // minimum of 100 gives 'E'. An outgoing invoice makes CONDICAO_PEDIDO 'FATURADO' whether or
    // not there is a ROMANEIO. The NVL keeps orders whose SITUACAO is null, since comparing null
    // with 'C' would otherwise drop them.
    return QStringLiteral(
               "SELECT * FROM (\n"
               "SELECT X.*,\n"
               "       CASE WHEN X.QUANTIA_ITENS > 0 AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'C' ELSE 'E' END SITUACAO_PEDIDO,\n"
               "       CASE WHEN X.NOTA_SAIDA > 0 THEN 'FATURADO' WHEN X.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'\n"
               "            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO,\n"
               "       SUM(X.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL, SUM(X.PESO) OVER () TOTAL_PESO,\n"
               "       COUNT(*) OVER () TOTAL_PEDIDO\n"
               "  FROM (\n%1 UNION ALL\n%2) X) Y\n"
               " WHERE NVL(Y.SITUACAO, ' ') <> 'C'")
        .arg(ramo(false), ramo(true));
}

// The parameters carry the names of the query's fields, so a column added here needs a field of
// that name in the query. Discounts left null are stored as 0 and a missing client order number as
// 'S/N'. MERCADO has no fallback here because Padroes fills it on a new record.
const char* const kInsere =
    "INSERT INTO /* PRG #5123 */ KEPRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO,\n"
    "  SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
    "  CODIGO_REPRESENTANTE, DATA_CHEGADA, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA,\n"
    "  DESCONTO_ESPECIAL, PEDIDO_CLIENTE, OBSERVACAO, OBSERVACAO_NOTA, USUARIO_DIGITACAO, FORMA_PEDIDO,\n"
    "  ID_ESPECIE_COBRANCA, SITUACAO, MERCADO, ORDEM_CARREGAMENTO, SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO,\n"
    "  DATA_ENTREGA, ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA)\n"
    "VALUES (:SEQUENCIAL_PEDIDO, :NUMERO_PEDIDO, :CODIGO_EMPRESA, :DATA_EMISSAO, :SEQUENCIAL_CATEGORIA_PEDIDO,\n"
    "  :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :SEQUENCIAL_CONDICAO_PAGAMENTO, :CODIGO_REPRESENTANTE, :DATA_CHEGADA,\n"
    "  NVL(:DESCONTO_PROMOCIONAL, 0), NVL(:DESCONTO_CONCEDIDO, 0), NVL(:DESCONTO_DUPLICATA, 0), NVL(:DESCONTO_ESPECIAL, 0),\n"
    "  NVL(:PEDIDO_CLIENTE, 'S/N'), :OBSERVACAO, :OBSERVACAO_NOTA, :USUARIO_DIGITACAO, :FORMA_PEDIDO,\n"
    "  :ID_ESPECIE_COBRANCA, :SITUACAO, :MERCADO, :ORDEM_CARREGAMENTO, :SEQUENCIAL_REGIAO_VENDA, :DATA_CANCELAMENTO,\n"
    "  :DATA_ENTREGA, :ID_SECAO_COMERCIAL, :ID_EQUIPE_VENDA)";

// SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SITUACAO and ORDEM_CARREGAMENTO are not in the
// SET list, so a change to them in the record does not reach the table through this statement. The
// row is found by the OLD_ key, the value it had before the edit.
const char* const kAltera =
    "UPDATE /* PRG #5123 */ KEPRA_VEN.PEDIDO SET DATA_EMISSAO = :DATA_EMISSAO,\n"
    "  SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE = :CODIGO_CLIENTE,\n"
    "  SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
    "  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, COMISSAO = NVL(:COMISSAO, 0), DATA_CHEGADA = :DATA_CHEGADA,\n"
    "  SEQUENCIAL_COTA = :SEQUENCIAL_COTA, SEQUENCIAL_REDESPACHO = :SEQUENCIAL_REDESPACHO,\n"
    "  DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), DESCONTO_CONCEDIDO = NVL(:DESCONTO_CONCEDIDO, 0),\n"
    "  DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),\n"
    "  PEDIDO_CLIENTE = NVL(:PEDIDO_CLIENTE, 'S/N'), PREFERENCIA_FATURAMENTO = :PREFERENCIA_FATURAMENTO,\n"
    "  MERCADO = NVL(:MERCADO, 'I'), OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = :OBSERVACAO_NOTA,\n"
    "  VALOR_FRETE = :VALOR_FRETE, CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,\n"
    "  CODIGO_NATUREZA_REMESSA = :CODIGO_NATUREZA_REMESSA, USUARIO_DIGITACAO = :USUARIO_DIGITACAO,\n"
    "  FORMA_PEDIDO = :FORMA_PEDIDO, ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,\n"
    "  SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA, DATA_CANCELAMENTO = :DATA_CANCELAMENTO,\n"
    "  DATA_ENTREGA = :DATA_ENTREGA, ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA\n"
    " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO";

// This removes the order row alone. Items and occurrence rows are not touched by this statement.
const char* const kExclui = "DELETE /* PRG #5123 */ FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO";

// Both dates come from the database server's clock and both states start at 0. Padroes runs this
// as soon as a new record begins, so the row exists before the order it names; DescartaNovo takes
// it away again if the order is never saved.
const char* const kOcorrencia =
    "BEGIN INSERT INTO /* PRG #5123 */ KEPRA_VEN.OCORRENCIA_PEDIDO (ID_OCORRENCIA_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,\n"
    "  DATA_ULT_ALTERACAO, STATUS_PEDIDO, USUARIO_ULT_ALT_PEDIDO, STATUS_FATURAMENTO, DATA_PEDIDO)\n"
    "  VALUES (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, SYSDATE, 0, :usuario_ult_alt_pedido, 0, SYSDATE); END;";

// The start of the three sales-team messages.
QString usuarioEntreAspas() { return QStringLiteral("O usuário \"%1\" ").arg(UsuarioBanco()); }

// It never returns: SilentAbort leaves by an exception after the user has read the message. The
// checks rely on this and go on after a call to it as if the condition had held. Called from
// BeforePost, it stops the post.
[[noreturn]] void recusa(const QString& texto, MsgType tipo)
{
    MessageDlg(texto, tipo, mbOK);
    SilentAbort();
}

// Answers whether the query gives at least one row; the selected columns are not read. Each pair
// binds one parameter by name, and the names must match those in the SQL without the colon.
bool temLinha(const QString& sql, const std::initializer_list<std::pair<const char*, QVariant>>& parametros)
{
    db::Query q;
    q.SetSQLText(sql);
    for (const auto& [nome, v] : parametros)
        q.ParamByName(QString::fromLatin1(nome)).SetValue(v);
    q.Open();
    return !q.IsEmpty();
}

// Null, empty text and "0" all count as not filled in, since a number field left at zero means
// that no code was given. The test works on the text of the value, not on its number.
bool definido(const QVariant& v) { return !v.isNull() && v.toString().trimmed() != QLatin1String("0") && !v.toString().isEmpty(); }

} // namespace

// The company is handed over as a function and not as a number: Padroes calls it for each new
// record, so an order takes the company in force when it is begun, not the one at construction.
// The handlers set below capture this object, so it must not move or die while its query can still
// fire them.
PedidoDevolucao::PedidoDevolucao(qint64& pedido, int& controlaNumeracao, std::function<qint64()> empresa)
    : pedido_(pedido), controlaNumeracao_(controlaNumeracao), empresa_(std::move(empresa))
{
    // The query joins, unites and computes, so it cannot say by itself how a row is written back.
    // The three statements of the update object do that, against KEPRA_VEN.PEDIDO alone.
    Q_Pedido.SetSQLText(sqlPedido());
    UPD_Pedido.InsertSQL = QStringList{QString::fromUtf8(kInsere)};
    UPD_Pedido.ModifySQL = QStringList{QString::fromUtf8(kAltera)};
    UPD_Pedido.DeleteSQL = QStringList{QString::fromUtf8(kExclui)};
    // With cached updates a Post keeps the row in memory and ApplyUpdates sends it. Grava depends
    // on this split: it posts first, with the checks, and writes later inside its unit of work.
    Q_Pedido.SetCachedUpdates(true);
    Q_Pedido.SetUpdateObject(&UPD_Pedido);
    // Runs on each Insert of the query and draws a key, so beginning a record already has effects
    // in the database. Grava takes this handler off while it rebuilds a refused new order.
    Q_Pedido.OnNewRecord = [this](db::Dataset&) { Padroes(); };
    Q_Pedido.AfterOpen = [](db::Dataset& d) {
        db::AplicaFormato(d, QStringLiteral(",0.00"), {"VALOR_TOTAL", "VALOR_TOTAL_GERAL"});
        db::AplicaFormato(d, QStringLiteral(",0.0"), {"TOTAL_PESO"});
    };
    // Hooked to the query, not to Grava, so a post started elsewhere, for instance by a bound
    // control, goes through the same checks.
    Q_Pedido.BeforePost = [this](db::Dataset&) { VerificaAntesDeGravar(); };
}

PedidoDevolucao::~PedidoDevolucao() = default;

// Without a context the checks read vazio_, so they can use ctx() with no null test of their own.
// What they then do depends on the default values of ContextoDigitacao.
const ContextoDigitacao& PedidoDevolucao::ctx() const { return contexto ? *contexto : vazio_; }
db::Field& PedidoDevolucao::campo(const char* nome) { return Q_Pedido.FieldByName(QString::fromLatin1(nome)); }
QVariant PedidoDevolucao::valor(const char* nome) { return campo(nome).Value(); }
qint64 PedidoDevolucao::numero(const char* nome) { return campo(nome).AsLargeInt(); }

// Positions the record on one order by its key. The query asks for a key above 0, so opening with
// 0 gives an empty but open record, as does a key that is not found or belongs to an order with
// SITUACAO 'C'.
void PedidoDevolucao::Abre(qint64 sequencialPedido)
{
    // The query is closed before the parameter changes, since the new key takes effect at the next
    // open. The key travels as a double, which holds whole numbers exactly up to 9007199254740992.
    Q_Pedido.Close();
    Q_Pedido.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(double(sequencialPedido));
    Q_Pedido.Open();
}

void PedidoDevolucao::Edita()
{
    // Nothing happens when the record is already in insert or edit, so what has been typed stays,
    // nor when the result is empty and there is no row to edit. Callers may therefore call this
    // without asking for the state first.
    if (Q_Pedido.State() == db::DataSetState::Browse && !Q_Pedido.IsEmpty())
        Q_Pedido.Edit();
}

// Post and apply as one unit: a failed write leaves nothing and the record
// back in its state (the post's checks abort before anything is written). A
// new order the database refused goes back into insert with every value the
// user typed, its key and defaults kept: the new-record defaults do not run
// again, so no further key or occurrence row is drawn.
void PedidoDevolucao::Grava(const std::function<void()>& junto)
{
    // Read before the Post, because a successful Post leaves the insert state and the catch block
    // could no longer tell a new order from an edited one.
    const bool novo = Q_Pedido.State() == db::DataSetState::Insert;
    // Kept outside the unit and the try: a check may wait on a question to the user, and no
    // transaction of this unit should be open meanwhile. A refusal leaves from here with the
    // record still in insert or edit, so there is nothing to rebuild.
    Q_Pedido.Post();
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_pedido_devolucao"));
    try {
        // The order goes first and the caller's extra work follows in the same unit, so junto can
        // rely on the order row being there. If junto throws, the order is rolled back with it.
        Q_Pedido.ApplyUpdates();
        if (junto)
            junto();
        unidade.commit();
    } catch (...) {
        unidade.rollback();
        // An edited order needs no rebuilding: the rollback has undone the write, and
        // CommitUpdates below is not reached. A new order was turned from an insert into a posted
        // row by the Post, so it has to be put back.
        if (novo) {
            // Numbers as their decimal text, so that nothing passes through a double.
            QVariantList digitados;
            // The copy must be complete before CancelUpdates, which throws away the posted row and
            // its values with it. A null field is kept as an invalid QVariant so that the list
            // stays in step with the field indexes.
            for (int i = 0; i < Q_Pedido.FieldCount(); ++i) {
                const db::Field& f = Q_Pedido.Fields(i);
                const bool numero = f.DataType() == db::FieldType::Float || f.DataType() == db::FieldType::Currency;
                digitados << (f.IsNull() ? QVariant() : numero ? QVariant(f.AsString()) : f.Value());
            }
            Q_Pedido.CancelUpdates();
            // Taking the handler off is what keeps the key: with Padroes in place the Insert would
            // draw another sequence value, change pedido_ and, when orders are numbered, write a
            // second occurrence row.
            const auto padroes = std::exchange(Q_Pedido.OnNewRecord, nullptr);
            // The guard puts the handler back even when the Insert or a SetValue throws. Otherwise
            // the next new order would start without a key and without its defaults.
            const auto religa = qScopeGuard([&] { Q_Pedido.OnNewRecord = padroes; });
            Q_Pedido.Insert();
            // The query has not changed, so index i is the same field it was when copied. Nulls
            // are skipped because the fresh row has no value there yet. The key comes back with
            // the rest and still equals pedido_.
            for (int i = 0; i < Q_Pedido.FieldCount(); ++i)
                if (!digitados.at(i).isNull())
                    Q_Pedido.Fields(i).SetValue(digitados.at(i));
        }
        // The caller still gets the failure; the rebuilt record is there for the user to correct
        // and save again.
        throw;
    }
    // Reached after the commit, when the written row can be taken as the saved state. Done
    // earlier, a failed commit would leave the cache believing that the order was stored.
    Q_Pedido.CommitUpdates();
}

// Gives up an order that was begun and not saved. The sequence value it drew is not given back, so
// the numbering keeps a gap.
void PedidoDevolucao::DescartaNovo()
{
    if (Q_Pedido.State() == db::DataSetState::Insert)
        Q_Pedido.Cancel();
    // Zero means that no key has been drawn, so there is no occurrence row to look for.
    if (pedido_ == 0)
        return;
    db::Query q;
    // The NOT EXISTS protects saved orders, since pedido_ still holds the key after a successful
    // save. If 5001 was drawn and never written, its occurrence goes; if order 5001 is in the
    // table, nothing is deleted. A second call finds nothing more to delete.
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                "   AND NOT EXISTS (SELECT 1 FROM KEPRA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO)"));
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(pedido_));
    q.ExecSQL();
}

// The defaults of a new order: its key from the company's sequence, the
// company, user, dates, state, and the occurrence row when orders are numbered.
void PedidoDevolucao::Padroes()
{
    const qint64 empresa = empresa_();
    // Each company may name its own sequence in PARAMETROS. A missing, empty or blank name falls
    // back to the common one, so a company without the setting can still enter orders.
    const QVariant sequencia = BuscaValor(QStringLiteral("KEPRA_VEN.PARAMETROS"), QStringLiteral("SQ_PEDIDO"),
                                          QStringLiteral("CODIGO_EMPRESA"), QVariant(qlonglong(empresa)));
    const QString nome = sequencia.isNull() || sequencia.toString().trimmed().isEmpty() ? QStringLiteral("Kepra_Ven.SQ_Pedido")
                                                                                        : sequencia.toString().trimmed();
    // Drawn first because the record's key, its number and the occurrence row all use it. It is
    // also kept in pedido_, which DescartaNovo needs after the record itself has been cancelled.
    pedido_ = ProximoSequencial(nome);
    campo("SEQUENCIAL_PEDIDO").SetAsFloat(double(pedido_));
    campo("CODIGO_EMPRESA").SetAsFloat(double(empresa));
    campo("USUARIO_DIGITACAO").SetAsString(UsuarioBanco());
    campo("MERCADO").SetAsString(QStringLiteral("I"));
    campo("SITUACAO").SetAsString(QStringLiteral("A"));
    campo("DATA_CHEGADA").SetValue(QDate::currentDate());
    campo("DATA_EMISSAO").SetValue(QDate::currentDate());
    campo("PERCENTUAL_FATURAMENTO").SetAsString(QStringLiteral("0"));
    campo("PERCENTUAL_RECEBIMENTO").SetAsString(QStringLiteral("0"));
    // The order number is the key written as text, so key 5001 gives number "5001".
    campo("NUMERO_PEDIDO").SetAsString(QString::number(pedido_));
    campo("ORDEM_CARREGAMENTO").SetAsInteger(0);
    // Read again for each new order, so a changed setting counts from the next one. Text that is
    // not a number, or no value, becomes 0 and no occurrence row is written.
    controlaNumeracao_ = ConfigKepra(QStringLiteral("CONTROLA_NUMERACAO_PEDIDO")).toInt();
    if (controlaNumeracao_ == 1) {
        // This insert runs at once and not through the cached updates, so cancelling the record
        // does not undo it and neither does a rollback in Grava. DescartaNovo is its counterpart.
        db::Query ocorrencia;
        ocorrencia.SetSQLText(QString::fromUtf8(kOcorrencia));
        ocorrencia.ParamByName(QStringLiteral("id_ocorrencia_pedido"))
            .SetAsFloat(double(ProximoSequencial(QStringLiteral("KEPRA_VEN.SQ_OCORRENCIA_PEDIDO"))));
        ocorrencia.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(double(pedido_));
        ocorrencia.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(double(empresa));
        ocorrencia.ParamByName(QStringLiteral("usuario_ult_alt_pedido")).SetAsString(UsuarioBanco());
        ocorrencia.ExecSQL();
    }
}

// The checks before every post, in their order.
void PedidoDevolucao::VerificaAntesDeGravar()
{
    using P = PedidoDevolucao;
    // The order matters because some steps fill fields that later ones read: regiaoVenda supplies
    // the region that agenteDaRegiao looks up, and tabelaPreco resolves the key that
    // tabelaDoRepresentante tests. A new step belongs after those whose fields it needs.
    static constexpr void (P::*kPassos[])() = {
        &P::formaPedido,     &P::mesmoDia,          &P::clienteBloqueado, &P::clienteDoRepresentante,
        &P::regiaoVenda,     &P::equipeVenda,       &P::categoria,        &P::tabelaPreco,
        &P::tabelaDoRepresentante, &P::condicaoPagamento, &P::especieCobranca, &P::agenteDaRegiao,
        &P::clienteDoAgente, &P::clausulaIn,        &P::secaoComercial,
    };
    // A refusal leaves the loop by exception, so the remaining steps do not run. Fields that
    // earlier steps have already set keep their new values in the record, and the next post starts
    // again from the first step.
    for (auto passo : kPassos)
        (this->*passo)();
}

int PedidoDevolucao::parametroEmpresa(const char* coluna)
{
    // The lookup uses the company of the order itself, not the one currently selected. A null
    // result becomes 0, which the callers read as "not decentralised" for price tables and as the
    // agent filter for categories.
    return BuscaValor(QStringLiteral("KEPRA_VEN.PARAMETROS"), QString::fromLatin1(coluna), QStringLiteral("CODIGO_EMPRESA"),
                      valor("CODIGO_EMPRESA"))
        .toInt();
}

void PedidoDevolucao::formaPedido()
{
    // Checks nothing: it copies the agent's VENDA_PADRAO into the order at each post, so a value
    // put in FORMA_PEDIDO by other means is overwritten, and a changed agent brings its own.
    campo("FORMA_PEDIDO")
        .SetAsString(BuscaValor(QStringLiteral("KEPRA_FIN.REPRESENTANTE"), QStringLiteral("VENDA_PADRAO"),
                                QStringLiteral("CODIGO_REPRESENTANTE"), valor("CODIGO_REPRESENTANTE"))
                         .toString());
}

void PedidoDevolucao::mesmoDia()
{
    // A saved order would find itself in the search below, so the question is for new ones. The
    // state is still insert here because this runs before the post. After a refused write Grava
    // puts the order back into insert, and the question comes again on the next try.
    if (Q_Pedido.State() != db::DataSetState::Insert)
        return;
    // TRUNC cuts the time off both dates, so orders of 09:00 and 14:30 on one day count as the
    // same day. Today is the server's date. The client alone is compared, so an order of another
    // company or agent also raises the question.
    if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_VEN.PEDIDO WHERE CODIGO_CLIENTE = :CLIENTE\n"
                                 "   AND TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE)"),
                  {{"CLIENTE", valor("CODIGO_CLIENTE")}}))
        return;
    // Anything but Yes stops the post, closing the dialog included. No further message follows,
    // since the user has just answered.
    if (MessageDlg(QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?"),
                   MsgType::Confirmation, mbYes | mbNo) != mrYes)
        SilentAbort();
}

void PedidoDevolucao::clienteBloqueado()
{
    db::Query q;
    // The latest history row decides: a 'B' followed later by a row of another type no longer
    // blocks the client. A client with no history passes.
    q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ H.TIPO FROM KEPRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"
                                " WHERE H.CODIGO_CLIENTE = :CLIENTE\n"
                                "   AND H.DATA = (SELECT MAX(M.DATA) FROM KEPRA_FIN.HISTORICO_BLOQUEIO_CLIENTE M\n"
                                "                  WHERE M.CODIGO_CLIENTE = :CLIENTE)"));
    q.ParamByName(QStringLiteral("CLIENTE")).SetValue(valor("CODIGO_CLIENTE"));
    q.Open();
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("B"))
        recusa(QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!"), MsgType::Error);
}

void PedidoDevolucao::clienteDoRepresentante()
{
    if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_FIN.CLIENTE_REPRESENTANTE\n"
                                 " WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                  {{"CLIENTE", valor("CODIGO_CLIENTE")}, {"REPRESENTANTE", valor("CODIGO_REPRESENTANTE")}}))
        recusa(QStringLiteral("Esse Cliente não é desse Representante!"), MsgType::Error);
}

void PedidoDevolucao::regiaoVenda()
{
    // A region already on the order is kept and not compared with the client's own. Zero counts as
    // no region.
    if (definido(valor("SEQUENCIAL_REGIAO_VENDA")))
        return;
    const QVariant regiao = BuscaValor(QStringLiteral("KEPRA_FIN.CLIENTE"), QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                       QStringLiteral("CODIGO_CLIENTE"), valor("CODIGO_CLIENTE"));
    if (regiao.isNull())
        recusa(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente "
                              "ou informe uma região \r na tela de seleção de pedidos."),
               MsgType::Information);
    // Stored in the order itself, so it is written with it and is there for agenteDaRegiao. A
    // later change of region in the client's record does not alter this order.
    campo("SEQUENCIAL_REGIAO_VENDA").SetValue(regiao);
}

void PedidoDevolucao::equipeVenda()
{
    // Outside mode "E" orders carry no team. Clearing the field also drops a team kept from an
    // earlier edit, and the saved order is then read back by the branch without a team.
    if (ctx().vFiltro_digitacao_pedido != QLatin1String("E")) {
        campo("ID_EQUIPE_VENDA").Clear();
        return;
    }
    // Moving the focus is a courtesy to the form: the callback may be missing, and a failure in it
    // is swallowed so that the refusal still ends in SilentAbort and not in another error.
    const auto foca = [this] {
        if (ctx().focaEquipeVenda)
            try {
                ctx().focaEquipeVenda();
            } catch (...) {
            }
    };
    const QVariant codigo = valor("CODIGO_EQUIPE_VENDA");
    db::Query q;
    if (definido(codigo)) {
        // The team must exist and the user must be linked to it; one message covers both cases.
        // USER is the database session's user, compared without regard to case.
        q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ E.ID_EQUIPE_VENDA, E.DESCRICAO\n"
                                    "  FROM KEPRA_VEN.EQUIPE_VENDA E JOIN KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                                    "    ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA\n"
                                    " WHERE E.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA AND UPPER(U.USERNAME) = UPPER(USER)"));
        q.ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).SetValue(codigo);
        q.Open();
        if (q.IsEmpty()) {
            MessageDlg(usuarioEntreAspas() + QStringLiteral("não possui permissão de cadastro de pedidos\rna Equipe de Venda "
                                                            "informada ou a equipe de venda não existe.\r\rInforme uma "
                                                            "Equipe de Venda válida!"),
                       MsgType::Information, mbOK);
            // recusa is not used here because the focus has to move between the message and the
            // abort.
            foca();
            SilentAbort();
        }
        // The user types the team's code, but the order stores its ID. The description is set for
        // display; neither the insert nor the update writes it.
        campo("ID_EQUIPE_VENDA").SetValue(q.FieldByName(QStringLiteral("ID_EQUIPE_VENDA")).Value());
        campo("DESCRICAO_EQUIPE_VENDA").SetValue(q.FieldByName(QStringLiteral("DESCRICAO")).Value());
        return;
    }
    // No code was typed, so the user's own teams decide. The DISTINCT runs inside, before the
    // count, so two links of the user to one team still give QTDE_EQP 1 and do not force a choice.
    q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO,\n"
                                "       COUNT(*) OVER () QTDE_EQP\n"
                                "  FROM (SELECT DISTINCT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO\n"
                                "          FROM KEPRA_VEN.EQUIPE_VENDA E JOIN KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                                "            ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA\n"
                                "         WHERE UPPER(U.USERNAME) = UPPER(USER)) E"));
    q.Open();
    if (q.IsEmpty())
        recusa(usuarioEntreAspas() + QStringLiteral("não possui permissão de cadastro de pedidos\rem nenhuma Equipe de "
                                                    "Venda. Complemente o cadastro de Equipe de Vendas por usuários."),
               MsgType::Information);
    if (q.FieldByName(QStringLiteral("QTDE_EQP")).AsInteger() > 1) {
        MessageDlg(usuarioEntreAspas() + QStringLiteral("possui permissão de cadastro de pedidos \rem várias Equipes de "
                                                        "Vendas. Informe a Equipe de Vendas para continuar."),
                   MsgType::Information, mbOK);
        foca();
        SilentAbort();
    }
    // Just one team is left at this point, so it is taken without asking, and its code and
    // description are filled in so that the form shows what was chosen.
    campo("ID_EQUIPE_VENDA").SetValue(q.FieldByName(QStringLiteral("ID_EQUIPE_VENDA")).Value());
    campo("CODIGO_EQUIPE_VENDA").SetValue(q.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA")).Value());
    campo("DESCRICAO_EQUIPE_VENDA").SetValue(q.FieldByName(QStringLiteral("DESCRICAO")).Value());
}

// The category must be allowed for the company and linked to the agent, the
// client or either, by the company's filter.
void PedidoDevolucao::categoria()
{
    const int filtro = parametroEmpresa("FILTRO_CATEGORIA_PEDIDO");
    // %1 is the link table and %2 the condition on it, so the agent and client versions share the
    // company rule. PERMISSAO_EMPRESA 1 needs a row for the order's company, 0 allows all
    // companies, and another value matches nothing.
    const QString base = QStringLiteral(
        "SELECT /*PRG# 0263*/ CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", CP.CATEGORIA_DEFAULT \"Default\"\n"
        "  FROM KEPRA_VEN.CATEGORIA_PEDIDO CP, %1 L\n"
        " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "   AND L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND %2\n"
        "   AND ((CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM KEPRA_VEN.CATEGORIA_PEDIDO_EMPRESA CE\n"
        "          WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = :CODIGO_EMPRESA))\n"
        "        OR CP.PERMISSAO_EMPRESA = 0)");
    const QString agente = base.arg(QStringLiteral("KEPRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE"),
                                    QStringLiteral("L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
    const QString cliente =
        base.arg(QStringLiteral("KEPRA_VEN.CATEGORIA_PEDIDO_CLIENTE"), QStringLiteral("L.CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    QString sql, mensagem;
    switch (filtro) {
    case 0:
        sql = agente;
        mensagem = QStringLiteral("Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!");
        break;
    case 1:
        sql = cliente;
        mensagem = QStringLiteral("Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!");
        break;
    case 2:
    case 3:
        // One row from either half is enough, so a category linked to the client passes even if
        // the agent lacks it. Both halves use the same names for category and company, which are
        // bound once below.
        sql = agente + QStringLiteral("\nUNION ALL\n") + cliente;
        mensagem = QStringLiteral(
            "Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!");
        break;
    default:
        // No link is required under another filter value.
        return;
    }
    db::Query q;
    q.SetSQLText(sql);
    q.ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).SetValue(valor("SEQUENCIAL_CATEGORIA_PEDIDO"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(valor("CODIGO_EMPRESA"));
    // Each parameter is bound just where the chosen SQL has it: filter 0 has no client, filter 1
    // no agent, and 2 and 3 have both.
    if (filtro != 1)
        q.ParamByName(QStringLiteral("CODIGO_REPRESENTANTE")).SetValue(valor("CODIGO_REPRESENTANTE"));
    if (filtro != 0)
        q.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(valor("CODIGO_CLIENTE"));
    q.Open();
    if (q.IsEmpty())
        recusa(mensagem, MsgType::Information);
}

void PedidoDevolucao::tabelaPreco()
{
    // In decentralised mode a table number is looked up within the order's company, so the same
    // number may stand for different tables in two companies. Otherwise the number alone
    // identifies the table.
    const bool descentralizada = parametroEmpresa("TABELA_PRECO_DESCENTRALIZADA") == 1;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM KEPRA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO") +
                 (descentralizada ? QStringLiteral(" AND CODIGO_EMPRESA = :EMPRESA") : QString()));
    q.ParamByName(QStringLiteral("NUMERO")).SetValue(valor("NUMERO_TABELA"));
    if (descentralizada)
        q.ParamByName(QStringLiteral("EMPRESA")).SetValue(valor("CODIGO_EMPRESA"));
    q.Open();
    // An unknown number clears the key, so the order does not keep the table of an earlier number.
    // SQL matches no row against null, and tabelaDoRepresentante then refuses the order when that
    // check is on.
    campo("SEQUENCIAL_TABELA_PRECO").SetValue(q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).Value());
}

void PedidoDevolucao::tabelaDoRepresentante()
{
    // Applies while the context has the price table enabled; otherwise the table resolved above
    // stands without a test against the agent.
    if (!ctx().tabelaPrecoHabilitada)
        return;
    const bool descentralizada = parametroEmpresa("TABELA_PRECO_DESCENTRALIZADA") == 1;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_VEN.TABELA_PRECO_REPRESENTANTE R, KEPRA_VEN.TABELA_PRECO T\n"
                                " WHERE T.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO\n"
                                "   AND R.SEQUENCIAL_TABELA_PRECO = :TABELA AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE") +
                 (descentralizada ? QStringLiteral(" AND T.CODIGO_EMPRESA = :EMPRESA") : QString()));
    q.ParamByName(QStringLiteral("TABELA")).SetValue(valor("SEQUENCIAL_TABELA_PRECO"));
    q.ParamByName(QStringLiteral("REPRESENTANTE")).SetValue(valor("CODIGO_REPRESENTANTE"));
    if (descentralizada)
        q.ParamByName(QStringLiteral("EMPRESA")).SetValue(valor("CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty())
        recusa(QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"), MsgType::Error);
}

void PedidoDevolucao::condicaoPagamento()
{
    // The typed code is turned into the key on each post. An unknown code gives null, which
    // matches nothing in the query below, so it is refused with the same message as a condition
    // that is not allowed.
    campo("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(BuscaValor(QStringLiteral("KEPRA_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                             QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), valor("CODIGO_CONDICAO_PAGAMENTO")));
    // Conditions are granted to a client situation, not to single clients, so changing the
    // client's situation changes which conditions pass here.
    if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_FIN.CONDICAO_SITUACAO S, KEPRA_FIN.CLIENTE C\n"
                                 " WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                                 "   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND C.CODIGO_CLIENTE = :CLIENTE"),
                  {{"CONDICAO", valor("SEQUENCIAL_CONDICAO_PAGAMENTO")}, {"CLIENTE", valor("CODIGO_CLIENTE")}}))
        recusa(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"), MsgType::Error);
}

void PedidoDevolucao::especieCobranca()
{
    // The context decides whose list counts. The two are alternatives: with the client's list in
    // force, the agent's is not consulted.
    if (ctx().especie_pagamento_cliente) {
        if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                                     " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_CLIENTE = :CLIENTE"),
                      {{"ESPECIE", valor("ID_ESPECIE_COBRANCA")}, {"CLIENTE", valor("CODIGO_CLIENTE")}}))
            recusa(QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!"), MsgType::Error);
        return;
    }
    if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_FIN.ESPECIE_COBRANCA_REPRES\n"
                                 " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :REPRESENTANTE"),
                  {{"ESPECIE", valor("ID_ESPECIE_COBRANCA")}, {"REPRESENTANTE", valor("CODIGO_REPRESENTANTE")}}))
        recusa(QStringLiteral("Essa Espécie de Pagamento não é desse Representante!"), MsgType::Error);
}

void PedidoDevolucao::agenteDaRegiao()
{
    // Needed in mode "R", where orders are entered by region; equipeVenda has its counterpart in
    // mode "E".
    if (ctx().vFiltro_digitacao_pedido != QLatin1String("R"))
        return;
    // With visualizarPedidos at 0 the region must also be linked to the current database user.
    // With other values it is enough that some user is linked to it, since the join to
    // REGIAO_USUARIO stays.
    const bool soDoUsuario = ctx().visualizarPedidos == 0;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ DISTINCT E.CODIGO_ENTIDADE, E.NOME FANTASIA\n"
                                "  FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_VEN.ENTIDADE E, KEPRA_FIN.REGIAO_REPRESENTANTE RR,\n"
                                "       KEPRA_FIN.REGIAO_USUARIO RU, KEPRA_FIN.REGIAO_VENDA RV\n"
                                " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                                "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
                                "   AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA\n"
                                "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA") +
                 (soDoUsuario ? QStringLiteral("\n   AND UPPER(RU.USUARIO) = UPPER(USER)") : QString()));
    q.ParamByName(QStringLiteral("CODIGO_ENTIDADE")).SetValue(valor("CODIGO_ENTIDADE_REPRESENTANTE"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).SetValue(valor("SEQUENCIAL_REGIAO_VENDA"));
    q.Open();
    if (q.IsEmpty())
        recusa(QStringLiteral("Este não é um agente válido! "), MsgType::Information);
}

void PedidoDevolucao::clienteDoAgente()
{
    // Unlike clienteDoRepresentante, which goes by the client's key, this one starts from the
    // entity code shown in the record. The two codes must therefore lead to a client of the same
    // agent.
    if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ E.CODIGO_ENTIDADE\n"
                                 "  FROM KEPRA_FIN.CLIENTE C, KEPRA_FIN.CLIENTE_REPRESENTANTE CR, KEPRA_VEN.ENTIDADE E\n"
                                 " WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                                 "   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
                                 " ORDER BY E.NOME"),
                  {{"CODIGO_ENTIDADE", valor("CODIGO_ENTIDADE_CLIENTE")}, {"REPRESENTANTE", valor("CODIGO_REPRESENTANTE")}}))
        recusa(QStringLiteral("Este Cliente não pertence ao Agente informado! "), MsgType::Information);
}

// Refuses nothing itself: it hands the order's key to InsereClausulaIn. It runs once the thirteen
// steps before it have passed, though secaoComercial can still stop the post afterwards.
void PedidoDevolucao::clausulaIn() { InsereClausulaIn(0, QVariant(qlonglong(numero("SEQUENCIAL_PEDIDO")))); }

void PedidoDevolucao::secaoComercial()
{
    db::Query q;
    // A COUNT without grouping gives one row even for a client with no sections, so N can be read
    // without testing for an empty result.
    q.SetSQLText(QStringLiteral("SELECT /* PRG #5123 */ COUNT(*) N FROM KEPRA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"));
    q.ParamByName(QStringLiteral("CLIENTE")).SetValue(valor("CODIGO_CLIENTE"));
    q.Open();
    const QVariant secao = valor("ID_SECAO_COMERCIAL");
    if (q.FieldByName(QStringLiteral("N")).AsInteger() > 0 && !secao.isNull()) {
        if (!temLinha(QStringLiteral("SELECT /* PRG #5123 */ 1 FROM KEPRA_VEN.SECAO_COMERCIAL_CLIENTE\n"
                                     " WHERE CODIGO_CLIENTE = :CLIENTE AND ID_SECAO_COMERCIAL = :SECAO"),
                      {{"CLIENTE", valor("CODIGO_CLIENTE")}, {"SECAO", secao}}))
            recusa(QStringLiteral("Seção inválida para o cliente informado !"), MsgType::Error);
        return;
    }
    // Reached when the client has no sections or the order names none. A section left over from
    // another client is thus dropped in silence when the new client has no sections, while a
    // client with sections gets a refusal for a wrong one.
    campo("ID_SECAO_COMERCIAL").Clear();
}

} // namespace kf::goods_returns
