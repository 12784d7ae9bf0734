// The re-invoicing order entry window: its controls, the showing steps, the
// header exits, "&Novo", "&Grava" and the closing. The items and the price
// rule are in itens_pedido_devolucao.cpp.
#include "goods_returns/digitacao_pedido.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "core/routines/database_routines.h"
#include "goods_returns/devolucao_assistente.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

// Handles the entry of one re-invoicing order: it builds the window from tables of header fields,
// lookups, grid columns and discounts, checks a field when the user leaves it, and settles on
// closing what becomes of the order. The order's dataset belongs to the wizard's PedidoDevolucao;
// the window reaches it through its reference to the wizard, and the two share a context object
// attached while the window lives. A header value comes in by typing or from a lookup, and both
// ways end in the same exit method, which fills the descriptive fields beside the code. The
// dataset must be in its insert or edit state before the showing, which reads that state to decide
// what is enabled. Closing works as one unit that may delete the order or make a load list.
TF_DevolucaoDigitacaoPedido* F_DevolucaoDigitacaoPedido = nullptr;

namespace {

// Shows the message and then leaves through SilentAbort, so nothing after a call runs. The exits
// count on this: SaiCondicao, for one, writes the description right after its check without an
// else branch. Focus changes must therefore be made before the call.
[[noreturn]] void recusa(const QString& texto, MsgType tipo)
{
    MessageDlg(texto, tipo, mbOK);
    SilentAbort();
}

// Null, an empty text and the text "0" all count as unset, so a code of 0 is treated like a field
// nobody filled. The comparison is made on the text: 7 gives true, 0 gives false.
bool definido(const QVariant& v) { return !v.isNull() && !v.toString().isEmpty() && v.toString() != QLatin1String("0"); }

// One bound parameter, its name written without the colon. Calls list these in braces after the
// SQL text.
struct Parametro {
    const char* nome;
    QVariant valor;
};

// Puts a new text into a query, binds the listed parameters and opens it, returning the same
// query. A parameter used twice in the text, like :CLIENTE in the blocking check of SaiCliente, is
// listed once.
db::Query& abre(db::Query& q, const QString& sql, std::initializer_list<Parametro> parametros)
{
    // Closing comes first so that text and parameters change on a closed query. SaiCliente depends
    // on this when it runs its checks one after another through the same q.
    q.Close();
    q.SetSQLText(sql);
    for (const Parametro& p : parametros)
        q.ParamByName(QString::fromLatin1(p.nome)).SetValue(p.valor);
    q.Open();
    return q;
}

// The header's data controls: name, field, caption, the window's member, and
// the panel of the row when the showing hides it.
struct CampoCabecalho {
    // Becomes the edit's object name.
    const char* nome;
    const char* campo;
    const char* legenda;
    // A pointer to member, so that one loop in criaJanela can store each edit it makes in the
    // right field of the window.
    forms::TDBEdit* TF_DevolucaoDigitacaoPedido::*membro;
    // Null for a row that is not hidden as a whole. When it is set, membroPainel must be set too,
    // because criaJanela writes through that pointer as soon as a panel name is present.
    const char* painel = nullptr;
    QWidget* TF_DevolucaoDigitacaoPedido::*membroPainel = nullptr;
};
using J = TF_DevolucaoDigitacaoPedido;
// The order here is the order of the rows on the screen. A new row gets a lookup button only if
// kPesquisas names the same member, and it is checked on leaving only if an exit is connected to
// it at the end of criaJanela.
const CampoCabecalho kCabecalho[] = {
    {"DBEdit2", "CODIGO_EMPRESA", "Empresa", &J::DBEdit2},
    {"DBEdit9", "ID_SECAO_COMERCIAL", "Seção Comercial", &J::DBEdit9, "PanelSecao", &J::PanelSecao},
    {"DBEdit3", "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", &J::DBEdit3},
    {"DBEdit5", "NUMERO_TABELA", "Tabela de Preço", &J::DBEdit5},
    {"DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", "Condição de Pagamento", &J::DBEdit6},
    {"DBEdit11", "ID_ESPECIE_COBRANCA", "Espécie de Pagamento", &J::DBEdit11},
    {"DBEdit4", "CODIGO_ENTIDADE_CLIENTE", "Cliente", &J::DBEdit4},
    {"DBEdit1", "CODIGO_ENTIDADE_REPRESENTANTE", "Agente", &J::DBEdit1},
    {"dbEquipeVenda", "CODIGO_EQUIPE_VENDA", "Equipe de Venda", &J::dbEquipeVenda, "PanelEquipeVenda", &J::PanelEquipeVenda},
    {"DBEdit7", "SEQUENCIAL_REGIAO_VENDA", "Região de Venda", &J::DBEdit7, "PanelRegiao", &J::PanelRegiao},
};

// The items grid: its columns in order, and which belong to the billing
// criterion of the company.
struct ColunaItem {
    const char* campo;
    const char* legenda;
    int largura;
    // True for the columns that MostraColunasFaturamento switches by the company's
    // HABILITA_CRITERIO_FATURAMENTO setting; the others stay as they were created.
    bool faturamento;
};
// The field name serves twice: it binds the column and ends its object name, so QUANTIDADE gives
// ColunaQUANTIDADE. MostraColunasFaturamento also finds the columns again by field name, so a
// field should stand here once.
const ColunaItem kColunasItens[] = {
    {"CODIGO_PRODUTO", "Produto", 70, false},
    {"NOME", "Descrição", 220, false},
    {"DATA_VALIDADE", "Validade", 75, false},
    {"QUANTIDADE", "Quantidade", 75, false},
    {"TIPO_UNIDADE_MEDIDA", "Und", 35, false},
    {"VALOR_UNITARIO", "Unitário", 75, false},
    {"VALOR_TOTAL", "Total", 90, false},
    {"UNIDADE_MEDIDA_FATURAMENTO", "Unidade Faturamento", 110, true},
    {"QUANTIDADE_FATURAMENTO", "Quantidade Faturamento", 130, true},
    {"VALOR_UNITARIO_FATURAMENTO", "Vr. Unitário Faturamento", 140, true},
};

// The discounts: caption, order field, the window's member, the names of the
// caption, the spin edit and its "%".
struct CampoDesconto {
    const char* legenda;
    // Bound to the spin edit, and read back from it by regraDesconto when a discount that is not
    // allowed has to be set to 0.
    const char* campo;
    TF_DevolucaoDigitacaoPedido::Desconto TF_DevolucaoDigitacaoPedido::*membro;
    const char* nomeLegenda;
    const char* nomeEdit;
    const char* nomePorcento;
};
// The order here gives the rows of the tab. The field names do not match the permission flags one
// to one: the financial discount is stored in DESCONTO_DUPLICATA, while regraDesconto allows it by
// the agent's DESCONTO_CONCEDIDO.
const CampoDesconto kDescontos[] = {
    {"Desconto Promocional", "DESCONTO_PROMOCIONAL", &J::DescontoPromocional, "LabelDescontoPromocional",
     "SpinEditDescontoPromocional", "LabelPorcentoPromocional"},
    {"Desconto Especial", "DESCONTO_ESPECIAL", &J::DescontoEspecial, "LabelDescontoEspecial", "SpinEditDescontoEspecial",
     "LabelPorcentoEspecial"},
    {"Desconto Financeiro", "DESCONTO_DUPLICATA", &J::DescontoFinanceiro, "LabelDescontoFinanceiro",
     "SpinEditDescontoFinanceiro", "LabelPorcentoFinanceiro"},
};

// The grey of closed edits is the palette's button colour, so it follows the application's style
// instead of being a fixed value.
QColor cinza() { return QPalette().color(QPalette::Button); }

// The lookups' values reach SQL bound through key lists of their own (the
// dialog takes SQL without parameters); a value not set leaves its list empty.
struct ListaPesquisa {
    // The number that marks this value's rows in KEPRA.CLAUSULA_IN. One statement may read two
    // lists, as sqlCategoria does with company and agent, so two values must not share a number.
    int chave;
    // The field of the order from which the value is read.
    const char* campo;
};
// The two agent lists read different fields of the order. sqlCategoria, sqlTabela and sqlEspecie
// filter by CODIGO_REPRESENTANTE, sqlCliente by CODIGO_ENTIDADE_REPRESENTANTE. Key 0 must stay out
// of this set, because criaRomaneio reads the orders of the load list from it.
constexpr ListaPesquisa kEmpresa{51101, "CODIGO_EMPRESA"}, kCliente{51102, "CODIGO_CLIENTE"},
    kRepresentante{51103, "CODIGO_REPRESENTANTE"}, kEntidadeRepresentante{51104, "CODIGO_ENTIDADE_REPRESENTANTE"},
    kRegiao{51105, "SEQUENCIAL_REGIAO_VENDA"}, kEquipe{51106, "CODIGO_EQUIPE_VENDA"};

// Reads the order's current record, so a lookup works with the values entered in the window so
// far.
QVariant valorPedido(const J& j, const char* campo)
{
    return j.OrdemPedido().FieldByName(QString::fromLatin1(campo)).Value();
}

// Fills the key list with the order's value and returns the IN clause over it.
QString lista(const J& j, const ListaPesquisa& l)
{
    // The list is emptied even when there is no new value; otherwise the value of an earlier
    // lookup would still be found by the IN clause.
    LimpaClausulaIn(l.chave);
    const QVariant v = valorPedido(j, l.campo);
    // With an unset field the list stays empty and the IN clause matches no row. A section lookup
    // without a client, for example, offers nothing.
    if (!v.isNull() && !v.toString().isEmpty())
        InsereClausulaIn(l.chave, v);
    // The number of the list is the one thing written into the text. For the client it ends in
    // CHAVE = 51102, and the caller puts the column name in front.
    return QStringLiteral("IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %1)").arg(l.chave);
}

// The order is not used; the parameter is there to fit the function pointer of PesquisaCabecalho.
// Oracle's TO_CHAR with '09' keeps a blank for the sign, so company 5 is listed as "( 05) "
// followed by its name, and a search on column 2 must match that text.
QString sqlEmpresa(const J&)
{
    return QStringLiteral("SELECT /*PRG #5122*/ CODIGO_EMPRESA \"Código Empresa\",\n"
                          "       '('||TO_CHAR(CODIGO_EMPRESA,'09')||') '||RAZAO_SOCIAL \"Razão Social\"\n"
                          "  FROM KEPRA_FIS.EMPRESA WHERE KEPRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1");
}

// Offers the sections linked to the order's client. The code is the second column, which is the
// one kPesquisas names as the result, so the column order must stay in step with that table.
QString sqlSecao(const J& j)
{
    return QStringLiteral("SELECT /*PRG #5122*/ S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\"\n"
                          "  FROM KEPRA_VEN.SECAO_COMERCIAL S\n"
                          " WHERE EXISTS (SELECT 1 FROM KEPRA_VEN.SECAO_COMERCIAL_CLIENTE C\n"
                          "                WHERE C.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL AND C.CODIGO_CLIENTE %1)")
        .arg(lista(j, kCliente));
}

// Categories by the company filter: of the agent, of the client, or both
// tagged "R" and "C" in the two orderings of filters 2 and 3.
QString sqlCategoria(const J& j)
{
    // A category whose PERMISSAO_EMPRESA is 0 or Null is open to any company; with 1 it needs a
    // row for the order's company. If the order has no company, the categories marked 1 drop out.
    const QString permitida =
        QStringLiteral("(NVL(C.PERMISSAO_EMPRESA, 0) = 0 OR (C.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM\n"
                       "   KEPRA_VEN.CATEGORIA_PEDIDO_EMPRESA E WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                       "   AND E.CODIGO_EMPRESA %1)))")
            .arg(lista(j, kEmpresa));
    // Builds the SELECT over one link table. With a tag it has a fourth column, which the
    // orderings of the UNION refer to by number; with a null tag it has three, and column 3 is the
    // default flag.
    const auto de = [&](const char* tipo, const char* tabela, const char* coluna, const ListaPesquisa& l) {
        // The values go in through one arg call, which replaces the places in a single pass. In a
        // chain of calls, a %n inside an inserted text would be taken for a place to fill.
        return QStringLiteral("SELECT /*PRG#270*/ C.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", C.DESCRICAO \"Descrição\",\n"
                              "       C.CATEGORIA_DEFAULT \"Default\"%1\n"
                              "  FROM KEPRA_VEN.CATEGORIA_PEDIDO C\n"
                              " WHERE %2\n"
                              "   AND EXISTS (SELECT 1 FROM KEPRA_VEN.%3 L WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                              "               AND L.%4 %5)")
            .arg(tipo ? QStringLiteral(", '%1' \"Tipo\"").arg(QLatin1String(tipo)) : QString(), permitida,
                 QLatin1String(tabela), QLatin1String(coluna), lista(j, l));
    };
    // Filter 0 asks the agent's categories and filter 1 the client's, in both cases with the
    // highest default flag first. SaiCategoria branches on the same values, so a change here has
    // to be made there too.
    switch (j.vFiltroCategoriaVenda) {
    case 0:
        return de(nullptr, "CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE", kRepresentante) +
               QStringLiteral("\n ORDER BY 3 DESC");
    case 1:
        return de(nullptr, "CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE", kCliente) + QStringLiteral("\n ORDER BY 3 DESC");
    // A category linked to both agent and client is listed twice, because the tag makes the two
    // rows differ and UNION merges equal rows only. Filter 2 sorts by the tag descending, so the
    // "R" rows come before the "C" rows; otherwise "C" comes first.
    default:
        return de("R", "CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE", kRepresentante) +
               QStringLiteral("\nUNION\n") + de("C", "CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE", kCliente) +
               (j.vFiltroCategoriaVenda == 2 ? QStringLiteral("\n ORDER BY 4 DESC, 3 DESC, 1 DESC")
                                             : QStringLiteral("\n ORDER BY 4, 3, 1 DESC"));
    }
}

// A Null in CANCELADO counts as not cancelled. The company condition is added when the setting is
// 1, the same test that SaiTabela makes, so a table chosen here also meets that exit's conditions.
QString sqlTabela(const J& j)
{
    return QStringLiteral("SELECT /*PRG #5122*/ T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\"\n"
                          "  FROM KEPRA_VEN.TABELA_PRECO T\n"
                          " WHERE NVL(T.CANCELADO, 0) <> 1\n"
                          "   AND EXISTS (SELECT 1 FROM KEPRA_VEN.TABELA_PRECO_REPRESENTANTE R\n"
                          "                WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE %1)")
               .arg(lista(j, kRepresentante)) +
           (j.tabela_preco_descentralizada == 1 ? QStringLiteral("\n   AND T.CODIGO_EMPRESA %1").arg(lista(j, kEmpresa))
                                                : QString());
}

// The conditions hang on the client's situation, not on the client itself: the situation links to
// the conditions it admits. A client without a situation gets none, since Null equals nothing.
// CODIGO_CLIENTE is the field that SaiCliente fills, so the client has to be settled before this
// lookup offers anything.
QString sqlCondicao(const J& j)
{
    return QStringLiteral("SELECT /*PRG #5122*/ P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\"\n"
                          "  FROM KEPRA_VEN.CONDICAO_PAGAMENTO P, KEPRA_FIN.CONDICAO_SITUACAO S, KEPRA_FIN.CLIENTE C\n"
                          " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                          "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE %1")
        .arg(lista(j, kCliente));
}

// The species of the client or of the agent, the kind shown by its name.
QString sqlEspecie(const J& j)
{
    // The flag is set by SaiCliente when the client has species of its own. It switches table,
    // column and key list together; changing one alone would compare an agent's code with a
    // client's.
    const bool doCliente = j.especie_pagamento_cliente == 1;
    // A TIPO outside the listed codes is shown by its own code.
    return QStringLiteral("SELECT /*PRG #5122*/ E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\",\n"
                          "       CASE E.TIPO WHEN 'CO' THEN 'Cobrança' WHEN 'CA' THEN 'Carteira' WHEN 'CH' THEN 'Cheque-Pré'\n"
                          "                   WHEN 'AV' THEN 'À Vista' ELSE E.TIPO END \"Tipo\"\n"
                          "  FROM KEPRA_FIN.ESPECIE_COBRANCA E, KEPRA_FIN.%1 L\n"
                          " WHERE L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND L.%2 %3")
        .arg(doCliente ? QStringLiteral("ESPECIE_COBRANCA_CLIENTE") : QStringLiteral("ESPECIE_COBRANCA_REPRES"),
             doCliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_REPRESENTANTE"),
             lista(j, doCliente ? kCliente : kRepresentante));
}

// Clients linked to an agent: of the order's agent in its region under the
// region filter, else of the order's agent when set, else of any agent.
QString sqlCliente(const J& j)
{
    // The region filter changes two things at once: the agent condition becomes compulsory, and
    // the client's own region must match the order's.
    const bool porRegiao = j.vFiltro_digitacao_pedido == QLatin1String("R");
    QString condicao;
    // Under the region filter the condition is added even without an agent; its list is then empty
    // and no client is found. Under another filter an unset agent leaves the condition out, and a
    // link to some agent is enough.
    if (porRegiao || definido(valorPedido(j, kEntidadeRepresentante.campo)))
        condicao += QStringLiteral(" AND R.CODIGO_REPRESENTANTE %1").arg(lista(j, kEntidadeRepresentante));
    QString regiao;
    // This condition stands outside the EXISTS and tests the region of the client, while the agent
    // condition goes inside it and tests the link row.
    if (porRegiao)
        regiao = QStringLiteral("\n   AND C.SEQUENCIAL_REGIAO_VENDA %1").arg(lista(j, kRegiao));
    return QStringLiteral("SELECT /*PRG#270*/ E.CODIGO_ENTIDADE \"Código\", E.NOME \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\",\n"
                          "       C.CGC \"CNPJ\"\n"
                          "  FROM KEPRA_FIN.CLIENTE C, KEPRA_VEN.ENTIDADE E\n"
                          " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                          "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.CLIENTE_REPRESENTANTE R WHERE R.CODIGO_CLIENTE = E.CODIGO_ENTIDADE%1)%2\n"
                          " ORDER BY 2")
        .arg(condicao, regiao);
}

// Agents of the order's region (the user's regions unless he sees all) under
// the region filter, else of the user's sales teams (the order's team when set).
QString sqlAgente(const J& j)
{
    // Both branches add a further condition to this beginning, which already holds a WHERE.
    const QString inicio = QStringLiteral("SELECT /*PRG #5122*/ E.CODIGO_ENTIDADE \"Código\", E.NOME \"Nome Fantasia\"\n"
                                          "  FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_VEN.ENTIDADE E\n"
                                          " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE\n");
    // An order without a region gives an empty list and so no agent. The condition on the user's
    // regions is left out when VisualizarPedidos is not 0. Agents are tested with EXISTS, so one
    // that serves a region through several rows is still listed once.
    if (j.vFiltro_digitacao_pedido == QLatin1String("R"))
        return inicio +
               QStringLiteral("   AND EXISTS (SELECT 1 FROM KEPRA_FIN.REGIAO_REPRESENTANTE G, KEPRA_FIN.REGIAO_VENDA V\n"
                              "                WHERE G.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                              "                  AND V.SEQUENCIAL_REGIAO_VENDA = G.SEQUENCIAL_REGIAO_VENDA\n"
                              "                  AND V.SEQUENCIAL_REGIAO_VENDA %1%2)")
                   .arg(lista(j, kRegiao),
                        j.VisualizarPedidos() != 0
                            ? QString()
                            : QStringLiteral("\n                  AND EXISTS (SELECT 1 FROM KEPRA_FIN.REGIAO_USUARIO U\n"
                                             "                               WHERE U.SEQUENCIAL_REGIAO_VENDA = V.SEQUENCIAL_REGIAO_VENDA\n"
                                             "                                 AND UPPER(U.USUARIO) = UPPER(USER))"));
    // The link to the user's teams is always required here; the team typed in the order narrows it
    // further. Through EXISTS an agent who belongs to two of the user's teams comes once.
    return inicio +
           QStringLiteral("   AND EXISTS (SELECT 1 FROM KEPRA_VEN.EQUIPE_VENDA_MEMBRO M, KEPRA_VEN.EQUIPE_VENDA V,\n"
                          "                      KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                          "                WHERE M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND V.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA\n"
                          "                  AND U.ID_EQUIPE_VENDA = V.ID_EQUIPE_VENDA AND UPPER(U.USERNAME) = UPPER(USER)%1)")
               .arg(definido(valorPedido(j, kEquipe.campo))
                        ? QStringLiteral("\n                  AND V.CODIGO_EQUIPE_VENDA %1").arg(lista(j, kEquipe))
                        : QString());
}

// The same condition as in SaiEquipe: the user must be registered in the team, the names being
// compared in capitals.
QString sqlEquipe(const J&)
{
    return QStringLiteral("SELECT /*PRG#270*/ V.CODIGO_EQUIPE_VENDA \"Código\", V.DESCRICAO \"Descrição\"\n"
                          "  FROM KEPRA_VEN.EQUIPE_VENDA V\n"
                          " WHERE EXISTS (SELECT 1 FROM KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                          "                WHERE U.ID_EQUIPE_VENDA = V.ID_EQUIPE_VENDA AND UPPER(U.USERNAME) = UPPER(USER))\n"
                          " ORDER BY 2");
}

// Without the right to see every order the user is offered his own regions. SaiRegiao makes the
// same distinction on the value 0, so the list and the check agree.
QString sqlRegiao(const J& j)
{
    return QStringLiteral("SELECT /*PRG #5122*/ R.SEQUENCIAL_REGIAO_VENDA \"Código\", R.NOME \"Nome\"\n"
                          "  FROM KEPRA_FIN.REGIAO_VENDA R") +
           (j.VisualizarPedidos() != 0
                ? QString()
                : QStringLiteral("\n WHERE EXISTS (SELECT 1 FROM KEPRA_FIN.REGIAO_USUARIO U\n"
                                 "                WHERE U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                                 "                  AND UPPER(U.USUARIO) = UPPER(USER))"));
}

// The header's lookups: the edit, its button, the SQL, the column returned,
// the column searched and the operator the dialog starts with; F3 in the
// edit opens it, for some only while the button is enabled.
struct PesquisaCabecalho {
    // Identifies the edit; pesquisaDe compares this member with the object at hand.
    forms::TDBEdit* TF_DevolucaoDigitacaoPedido::*controle;
    const char* botao;
    // Called each time the lookup opens, because both the text and the key lists depend on what
    // the order holds at that moment.
    QString (*sql)(const J&);
    // The columns are counted from 1 in the SELECT. sqlSecao has the description first and the
    // code second, so its row says 2 for the result and 1 for the search.
    int resultado, campoPadrao, operador;
    // When true, F3 does nothing while the button is disabled; when false, F3 opens the lookup in
    // that case too. The key is used up either way.
    bool f3SoComBotao;
};
// The column numbers follow the SELECT lists of the functions above. Whoever reorders the columns
// of one of them must change its row here, or the lookup would write a description into a code
// field.
const PesquisaCabecalho kPesquisas[] = {
    {&J::DBEdit2, "B_Empresa", &sqlEmpresa, 1, 2, 1, true},
    {&J::DBEdit9, "B_Secao", &sqlSecao, 2, 1, 3, true},
    {&J::DBEdit3, "B_Categoria", &sqlCategoria, 1, 1, 3, false},
    {&J::DBEdit5, "B_TabelaPreco", &sqlTabela, 2, 1, 1, false},
    {&J::DBEdit6, "B_Condicao", &sqlCondicao, 2, 1, 1, false},
    {&J::DBEdit11, "B_Especie", &sqlEspecie, 2, 1, 1, false},
    {&J::DBEdit4, "B_Cliente", &sqlCliente, 1, 2, 1, false},
    {&J::DBEdit1, "B_Agente", &sqlAgente, 1, 2, 1, false},
    {&J::dbEquipeVenda, "B_EquipeVenda", &sqlEquipe, 1, 2, 1, true},
    {&J::DBEdit7, "B_Regiao", &sqlRegiao, 1, 2, 1, true},
};

// Recognises an edit by the window's member, so it finds nothing until that member is assigned. It
// returns null for an object without a lookup, which eventFilter relies on when it asks about
// whatever object received the key.
const PesquisaCabecalho* pesquisaDe(const J& j, const QObject* controle)
{
    for (const PesquisaCabecalho& p : kPesquisas)
        if (j.*p.controle == controle)
            return &p;
    return nullptr;
}

} // namespace

// The window keeps a reference to the wizard, which must therefore outlive it. criaJanela already
// binds the edits to the wizard's order dataset, so the reference has to be valid from the start.
TF_DevolucaoDigitacaoPedido::TF_DevolucaoDigitacaoPedido(TF_DevolucaoMercadoriaAssistente& assistente, QWidget* parent)
    : TF_DetailGrid2(parent), assistente_(assistente)
{
    setObjectName(QStringLiteral("F_DevolucaoDigitacaoPedido"));
    setWindowTitle(QStringLiteral("Digitação Pedido"));
    FormCreate(this);
    criaJanela();
    // From here on the order's rules can see this window's settings. The controls exist by now,
    // which matters because the function set next puts the focus on one of them.
    Pedido().contexto = &contexto_;
    contexto_.focaEquipeVenda = [this] { dbEquipeVenda->setFocus(); };
}

// The context is a member of this window, so the order's data must not keep a pointer to it. It is
// detached only while it is still this one: if a later window has attached its own, clearing that
// would cut the newer window off.
TF_DevolucaoDigitacaoPedido::~TF_DevolucaoDigitacaoPedido()
{
    if (Pedido().contexto == &contexto_)
        Pedido().contexto = nullptr;
}

// The order belongs to the wizard and outlasts this window. The window's code goes through these
// accessors and holds no copy.
PedidoDevolucao& TF_DevolucaoDigitacaoPedido::Pedido() const { return assistente_.PedidoDados(); }
db::Query& TF_DevolucaoDigitacaoPedido::OrdemPedido() const { return Pedido().Q_Pedido; }
TelaDevolucao& TF_DevolucaoDigitacaoPedido::tela() const { return assistente_.Tela(); }
QVariant TF_DevolucaoDigitacaoPedido::campo(const char* nome) const
{
    return OrdemPedido().FieldByName(QString::fromLatin1(nome)).Value();
}
// An empty QVariant clears the field; the exits use this to remove a name that no longer fits its
// code.
void TF_DevolucaoDigitacaoPedido::poe(const char* nome, const QVariant& valor)
{
    OrdemPedido().FieldByName(QString::fromLatin1(nome)).SetValue(valor);
}

// Builds the controls from top to bottom. The sequence matters in two places: a data source must
// exist before the edits bound to it, and the header loop must have filled the edit members and
// botoesPesquisa_ before the button shortcuts and the exits read them.
void TF_DevolucaoDigitacaoPedido::criaJanela()
{
    DS_Pedido = new forms::TDataSource(this);
    DS_Pedido->SetDataSet(&OrdemPedido());
    auto* v = new QVBoxLayout(ClientArea());
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Pedido"), ClientArea()));
    LabelNumeroPedido = new QLabel(ClientArea());
    LabelNumeroPedido->setObjectName(QStringLiteral("LabelNumeroPedido"));
    QFont grande = LabelNumeroPedido->font();
    grande.setPointSize(grande.pointSize() * 2);
    LabelNumeroPedido->setFont(grande);
    topo->addWidget(LabelNumeroPedido);
    topo->addStretch();
    v->addLayout(topo);
    // Each header field is a row of its own (caption, edit, lookup button),
    // so a panel the showing hides takes its caption and button with it.
    auto* cabecalho = new QVBoxLayout;
    for (const CampoCabecalho& c : kCabecalho) {
        auto* painel = new QWidget(ClientArea());
        // Rows without a panel name are built the same way, but their container is not kept in a
        // member, so the showing cannot hide them.
        if (c.painel) {
            painel->setObjectName(QString::fromLatin1(c.painel));
            this->*c.membroPainel = painel;
        }
        auto* linhaCampo = new QHBoxLayout(painel);
        linhaCampo->setContentsMargins(0, 0, 0, 0);
        auto* legenda = new QLabel(QString::fromUtf8(c.legenda), painel);
        legenda->setMinimumWidth(150);
        linhaCampo->addWidget(legenda);
        auto* e = new forms::TDBEdit(painel);
        e->setObjectName(QString::fromLatin1(c.nome));
        e->SetDataSource(DS_Pedido);
        e->SetDataField(QString::fromLatin1(c.campo));
        // This must come before the call to pesquisaDe, which recognises the edit by this very
        // member. Assigned later, no row would match and no lookup button would be made.
        this->*c.membro = e;
        linhaCampo->addWidget(e);
        if (const PesquisaCabecalho* p = pesquisaDe(*this, e)) {
            auto* b = new QToolButton(painel);
            b->setObjectName(QString::fromLatin1(p->botao));
            b->setText(QStringLiteral("..."));
            linhaCampo->addWidget(b);
            // Kept under the edit, so that eventFilter and BotaoPesquisa find the button from the
            // control.
            botoesPesquisa_.insert(e, b);
            // The filter is installed on edits that have a lookup. The special keys of DBEdit4 and
            // DBEdit11 depend on it as well, so removing their rows from kPesquisas would also
            // take away Esc and Enter.
            e->installEventFilter(this);
            // The lambda holds the edit, so one Pesquisa method serves all the header buttons.
            connect(b, &QToolButton::clicked, this, [this, e] { guarded([this, e] { Pesquisa(e); }); });
        }
        cabecalho->addWidget(painel);
    }
    // These three are switched by the rules of the showing. value() gives null for an edit without
    // a row in kPesquisas, and the later setEnabled calls do not test for that.
    B_TabelaPreco = botoesPesquisa_.value(DBEdit5);
    B_Agente = botoesPesquisa_.value(DBEdit1);
    B_Condicao = botoesPesquisa_.value(DBEdit6);
    auto* entrega = new QHBoxLayout;
    CheckBox1 = new forms::TCheckBox(ClientArea());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setText(QStringLiteral("Data Entrega"));
    CheckBox1->OnClick = [this](QObject*) { guarded([this] { CheckBox1Click(); }); };
    entrega->addWidget(CheckBox1);
    AdrockDBDateTimeEdit1 = new forms::TDBDateEdit(ClientArea());
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->SetDataSource(DS_Pedido);
    AdrockDBDateTimeEdit1->SetDataField(QStringLiteral("DATA_ENTREGA"));
    entrega->addWidget(AdrockDBDateTimeEdit1);
    entrega->addStretch();
    cabecalho->addLayout(entrega);
    auto* credito = new QFormLayout;
    const auto rotulo = [&](const char* nome, const char* legenda) {
        auto* l = new QLabel(ClientArea());
        l->setObjectName(QString::fromLatin1(nome));
        credito->addRow(QString::fromUtf8(legenda), l);
        return l;
    };
    LabelLimiteCredito = rotulo("LabelLimiteCredito", "Limite Crédito");
    LabelDebito = rotulo("LabelDebito", "Débito");
    LabelSaldo = rotulo("LabelSaldo", "Saldo");
    LabelSituacao = rotulo("LabelSituacao", "Situação do Cliente ");
    LabelLimitePedido = rotulo("LabelLimitePedido", "Limite p/ Pedido");
    topo->addLayout(credito);
    v->addLayout(cabecalho);
    FirstTabField = DBEdit2;

    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* produtos = new QWidget(PageControl1);
    produtos->setObjectName(QStringLiteral("TabProdutos"));
    auto* pv = new QVBoxLayout(produtos);
    DS_Item_Pedido = new forms::TDataSource(this);
    DS_Item_Pedido->SetDataSet(&Q_Item_Pedido);
    DBGrid1 = new forms::TDBGrid(produtos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(&Q_Item_Pedido);
    // Lets eventFilter take Ctrl+Del and the unit keys before the grid handles them.
    DBGrid1->installEventFilter(this);
    montaColunasItens();
    pv->addWidget(DBGrid1);
    auto* linha = new QHBoxLayout;
    // Makes an item edit with its caption. The last parameter is true for quantity and price,
    // whose change affects the item's total: leaving them runs SaiItem. The billing edits get no
    // exit.
    const auto editItem = [&](const char* nome, const char* campoItem, const char* legenda, bool total) {
        linha->addWidget(new QLabel(QString::fromUtf8(legenda), produtos));
        auto* e = new forms::TDBEdit(produtos);
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(DS_Item_Pedido);
        e->SetDataField(QString::fromLatin1(campoItem));
        // Entering the edit opens the current item for change, but only from the browse state and
        // with a row present. An empty grid therefore gets no new item, and an item already being
        // edited or inserted is left as it is.
        e->OnEnter = [this](QObject*) { guarded([this] {
            if (Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() && Q_Item_Pedido.State() == db::DataSetState::Browse)
                Q_Item_Pedido.Edit();
        }); };
        if (total) {
            e->OnExit = [this](QObject*) { guarded([this] { SaiItem(); }); };
            // Registered here too, so that Digita can run the same exit without a change of focus.
            saidas_.insert(e, &TF_DevolucaoDigitacaoPedido::SaiItem);
        }
        linha->addWidget(e);
        return e;
    };
    EditQuantidade = editItem("EditQuantidade", "QUANTIDADE", "Quantidade", true);
    EditUnitario = editItem("EditUnitario", "VALOR_UNITARIO", "Unitário", true);
    EditUnidadeFaturamento = editItem("EditUnidadeFaturamento", "UNIDADE_MEDIDA_FATURAMENTO", "Unidade Faturamento", false);
    EditQuantidadeFaturamento =
        editItem("EditQuantidadeFaturamento", "QUANTIDADE_FATURAMENTO", "Quantidade Faturamento", false);
    EditUnitarioFaturamento =
        editItem("EditUnitarioFaturamento", "VALOR_UNITARIO_FATURAMENTO", "Vr. Unitário Faturamento", false);
    // The handler is passed as a pointer to member, and guarded wraps its call, as it does for the
    // other events of the window.
    const auto botao = [&](const char* nome, const char* legenda, void (TF_DevolucaoDigitacaoPedido::*metodo)()) {
        auto* b = new QToolButton(produtos);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(legenda));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, [this, metodo] { guarded([this, metodo] { (this->*metodo)(); }); });
        linha->addWidget(b);
        return b;
    };
    b_adiciona = botao("b_adiciona", "&Adiciona Itens", &TF_DevolucaoDigitacaoPedido::b_adicionaClick);
    b_Composicao = botao("b_Composicao", "&Composição", &TF_DevolucaoDigitacaoPedido::b_ComposicaoClick);
    b_Composicao->setToolTip(QStringLiteral("Inclui Produto Composição"));
    b_Composicao->setEnabled(false);
    b_ExcluiItem = botao("b_ExcluiItem", "Exclui Item", &TF_DevolucaoDigitacaoPedido::ExcluiItem);
    pv->addLayout(linha);
    // The order's totals under the grid, read-only.
    auto* totais = new QHBoxLayout;
    // The weight has a query of its own, so this edit shows what AbrePeso last read and does not
    // follow the items by itself.
    DS_Peso = new forms::TDataSource(this);
    DS_Peso->SetDataSet(&Q_Peso);
    // Read-only and out of the Tab order, so Tab stays on the fields that can be typed in.
    const auto total = [&](const char* nome, const char* legenda, forms::TDataSource* fonte, const char* campoTotal) {
        totais->addWidget(new QLabel(QString::fromUtf8(legenda), produtos));
        auto* e = new forms::TDBEdit(produtos);
        e->setObjectName(QString::fromLatin1(nome));
        e->SetDataSource(fonte);
        e->SetDataField(QString::fromLatin1(campoTotal));
        e->SetReadOnly(true);
        e->SetTabStop(false);
        totais->addWidget(e);
        return e;
    };
    DBEditValorTotalPedido = total("DBEditValorTotalPedido", "Valor Total Pedido", DS_Item_Pedido, "VALOR_TOTAL_GERAL");
    DBEditPesoTotalPedido = total("DBEditPesoTotalPedido", "Peso Total Pedido", DS_Peso, "PESO_BRUTO");
    totais->addStretch();
    pv->addLayout(totais);
    PageControl1->addTab(produtos, QStringLiteral("&Produtos"));
    montaObservacoes(PageControl1);
    montaDescontos(PageControl1);
    v->addWidget(PageControl1);

    // Starts hidden and disabled; FormShow switches both by Historico_Pedido.
    B_Devolucao = AddSpeedButton(QStringLiteral("B_Devolucao"), QStringLiteral("&Devolução"), {}, {});
    B_Devolucao->setVisible(false);
    B_Devolucao->setEnabled(false);

    // Header exits.
    const auto sai = [this](forms::TDBEdit* e, void (TF_DevolucaoDigitacaoPedido::*metodo)()) {
        e->OnExit = [this, metodo](QObject*) { guarded([this, metodo] { (this->*metodo)(); }); };
        saidas_.insert(e, metodo);
    };
    sai(DBEdit2, &TF_DevolucaoDigitacaoPedido::SaiEmpresa);
    sai(DBEdit9, &TF_DevolucaoDigitacaoPedido::SaiSecao);
    sai(DBEdit3, &TF_DevolucaoDigitacaoPedido::SaiCategoria);
    sai(DBEdit5, &TF_DevolucaoDigitacaoPedido::SaiTabela);
    sai(DBEdit6, &TF_DevolucaoDigitacaoPedido::SaiCondicao);
    sai(DBEdit11, &TF_DevolucaoDigitacaoPedido::SaiEspecie);
    sai(DBEdit4, &TF_DevolucaoDigitacaoPedido::SaiCliente);
    sai(DBEdit1, &TF_DevolucaoDigitacaoPedido::SaiAgente);
    sai(dbEquipeVenda, &TF_DevolucaoDigitacaoPedido::SaiEquipe);
    sai(DBEdit7, &TF_DevolucaoDigitacaoPedido::SaiRegiao);
}

// A percentage field bound to the dataset, with two decimals between 0 and 100. Qt clamps a value
// outside the range, so a stored 120 would be shown as 100.
TDBSpinEdit::TDBSpinEdit(QWidget* parent) : DataAware(parent)
{
    setDecimals(2);
    setRange(0, 100);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The inner valueChanged takes the control, not a number, so it is not the Qt signal of the
    // same name: it belongs to the data-aware base, which learns in this way that the user changed
    // the value.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] { this->valueChanged(this); });
}

void TDBSpinEdit::showField(db::Field* field)
{
    setValue(field && !field->IsNull() ? field->AsString().toDouble() : 0);
}

// Hands the value over as text with a decimal point and two places, independent of the locale:
// 12.5 becomes "12.50".
QVariant TDBSpinEdit::pendingValue() const { return QString::number(value(), 'f', decimals()); }

// Caption, edit and percent sign go together. montaDescontos must have run before, since the three
// pointers are used without a test.
void TF_DevolucaoDigitacaoPedido::Desconto::mostra(bool sim) const
{
    legenda->setVisible(sim);
    edit->setVisible(sim);
    porcento->setVisible(sim);
}

void TF_DevolucaoDigitacaoPedido::montaColunasItens()
{
    for (const ColunaItem& c : kColunasItens)
        DBGrid1->CreateColumn(QStringLiteral("Coluna") + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                              QString::fromUtf8(c.legenda), c.largura);
}

// Columns and edits switch together so that grid and entry line show the same set. The columns
// come from the table but the edits are named here, so a new billing field needs a change in both
// places.
void TF_DevolucaoDigitacaoPedido::MostraColunasFaturamento(bool sim)
{
    for (const ColunaItem& c : kColunasItens)
        if (c.faturamento)
            DBGrid1->ColumnByFieldName(QString::fromLatin1(c.campo))->SetVisible(sim);
    for (forms::TDBEdit* e : {EditUnidadeFaturamento, EditQuantidadeFaturamento, EditUnitarioFaturamento})
        e->setVisible(sim);
}

// " Obs. Faturamento " and " Obs. Expedição " are the order's notes; the
// load list's " Obs. Romaneio " is no field of the order.
void TF_DevolucaoDigitacaoPedido::montaObservacoes(QTabWidget* paginas)
{
    auto* observacoes = new QWidget(paginas);
    observacoes->setObjectName(QStringLiteral("TabObservacoes"));
    auto* ov = new QVBoxLayout(observacoes);
    // The memo is passed as a reference to the window's pointer, so the lambda fills that member
    // while returning the group box.
    const auto caixa = [&](const char* nome, const char* titulo, const char* nomeMemo, const char* campo,
                           forms::TDBMemo*& memo) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), observacoes);
        g->setObjectName(QString::fromLatin1(nome));
        auto* gv = new QVBoxLayout(g);
        memo = new forms::TDBMemo(g);
        memo->setObjectName(QString::fromLatin1(nomeMemo));
        memo->SetDataSource(DS_Pedido);
        memo->SetDataField(QString::fromLatin1(campo));
        gv->addWidget(memo);
        ov->addWidget(g);
        return g;
    };
    // The two notes are easily confused: the invoicing note is kept in OBSERVACAO_NOTA, the
    // dispatch note in OBSERVACAO.
    GroupBoxObsFaturamento =
        caixa("GroupBoxObsFaturamento", " Obs. Faturamento ", "DBMemoObsFaturamento", "OBSERVACAO_NOTA", DBMemoObsFaturamento);
    GroupBoxObsExpedicao =
        caixa("GroupBoxObsExpedicao", " Obs. Expedição ", "DBMemoObsExpedicao", "OBSERVACAO", DBMemoObsExpedicao);
    ov->addWidget(new QLabel(QStringLiteral(" Obs. Romaneio "), observacoes));
    // A plain text box bound to no dataset. criaRomaneio reads its text on closing and writes it
    // to the load list; without a load list the text goes nowhere.
    Memo1 = new QPlainTextEdit(observacoes);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    ov->addWidget(Memo1);
    paginas->addTab(observacoes, QStringLiteral("&Observações"));
}

void TF_DevolucaoDigitacaoPedido::montaDescontos(QTabWidget* paginas)
{
    // The tab is built whole, with the three discounts. What is shown of it is decided later by
    // regraDesconto and FormShow, which need this pointer to find the tab's index.
    TabDescontos = new QWidget(paginas);
    TabDescontos->setObjectName(QStringLiteral("TabDescontos"));
    auto* grade = new QGridLayout(TabDescontos);
    int linha = 0;
    for (const CampoDesconto& c : kDescontos) {
        // A reference, so the widgets made below land in the window's own member.
        Desconto& d = this->*c.membro;
        d.legenda = new QLabel(QString::fromUtf8(c.legenda), TabDescontos);
        d.legenda->setObjectName(QString::fromLatin1(c.nomeLegenda));
        d.edit = new TDBSpinEdit(TabDescontos);
        d.edit->setObjectName(QString::fromLatin1(c.nomeEdit));
        d.edit->SetDataSource(DS_Pedido);
        d.edit->SetDataField(QString::fromLatin1(c.campo));
        d.porcento = new QLabel(QStringLiteral("%"), TabDescontos);
        d.porcento->setObjectName(QString::fromLatin1(c.nomePorcento));
        grade->addWidget(d.legenda, linha, 0);
        grade->addWidget(d.edit, linha, 1);
        grade->addWidget(d.porcento, linha, 2);
        ++linha;
    }
    // The empty row after the last discount and the empty fourth column take up the spare space,
    // which keeps the edits together at the top left.
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(3, 1);
    paginas->addTab(TabDescontos, QStringLiteral("Descontos"));
}

// A ticked "Data Entrega" enables and focuses the date; an unticked one
// clears, disables and greys it.
void TF_DevolucaoDigitacaoPedido::mostraDataEntrega()
{
    const bool marcada = CheckBox1->isChecked();
    AdrockDBDateTimeEdit1->setEnabled(marcada);
    AdrockDBDateTimeEdit1->SetColor(marcada ? forms::clWhite() : cinza());
    if (marcada) {
        AdrockDBDateTimeEdit1->setFocus();
        return;
    }
    db::Query& ordem = OrdemPedido();
    // FormShow calls this in whatever state the order is, and the field can be written only while
    // the record is edited or inserted. The test for Null saves a write that would change nothing.
    const bool editando = ordem.State() == db::DataSetState::Edit || ordem.State() == db::DataSetState::Insert;
    if (editando && !campo("DATA_ENTREGA").isNull())
        poe("DATA_ENTREGA", QVariant());
}

// The box clicked: the same, and unticking it moves on to the agent (a new
// order) or to the category.
void TF_DevolucaoDigitacaoPedido::CheckBox1Click()
{
    // Kept apart from the jump of focus below because FormShow needs the same state of the date
    // without that jump.
    mostraDataEntrega();
    if (!CheckBox1->isChecked())
        (OrdemPedido().State() == db::DataSetState::Insert ? DBEdit1 : DBEdit3)->setFocus();
}

void TF_DevolucaoDigitacaoPedido::AbreCliente()
{
    // Assigned once, before the first opening. From then on each reopening of the client's query
    // applies the section rule, whoever asked for it.
    if (!Q_Cliente.AfterOpen)
        Q_Cliente.AfterOpen = [this](db::Dataset&) { ClienteDepoisDeAbrir(); };
    // An entity code may name several entities: the client's comes first.
    abre(Q_Cliente,
         QStringLiteral("SELECT /*PRG #5122*/ E.ID_ENTIDADE,\n"
                        "       (SELECT COUNT(*) FROM KEPRA_VEN.SECAO_COMERCIAL_CLIENTE S\n"
                        "         WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO\n"
                        "  FROM KEPRA_VEN.ENTIDADE E LEFT JOIN KEPRA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
                        " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
                        " ORDER BY CASE WHEN C.CODIGO_CLIENTE IS NULL THEN 1 ELSE 0 END, E.ID_ENTIDADE"),
         {{"CODIGO_ENTIDADE", campo("CODIGO_ENTIDADE_CLIENTE")}});
}

// While the order is edited: the section panel shows for a client with
// sections, and a new order's price table is typed only for one without.
void TF_DevolucaoDigitacaoPedido::ClienteDepoisDeAbrir()
{
    const db::DataSetState estado = OrdemPedido().State();
    // In the browse state panel and price table stay as they are.
    if (estado != db::DataSetState::Edit && estado != db::DataSetState::Insert)
        return;
    const int secoes = Q_Cliente.IsEmpty() ? 0 : Q_Cliente.FieldByName(QStringLiteral("TEM_SECAO")).AsInteger();
    PanelSecao->setVisible(secoes > 0);
    // With two sections, for example, the price table is closed and grey, because SaiSecao brings
    // it from the chosen section; with none it is open and white. An order in the edit state
    // changes the panel only.
    if (estado == db::DataSetState::Insert)
        habilitaTabelaPreco(secoes <= 0, secoes > 0);
}

// The two parameters are independent: the first opens edit and button and is passed to the order's
// rules through the context, the second merely sets the colour. FormShow uses this for an order
// that already has items, whose table can be enabled and still look grey.
void TF_DevolucaoDigitacaoPedido::habilitaTabelaPreco(bool sim, bool cinzento)
{
    DBEdit5->setEnabled(sim);
    B_TabelaPreco->setEnabled(sim);
    DBEdit5->SetColor(cinzento ? cinza() : forms::clWhite());
    contexto_.tabelaPrecoHabilitada = sim;
}

void TF_DevolucaoDigitacaoPedido::AbrePeso()
{
    // Set once, so that the format with three decimals is applied again after each reopening.
    if (!Q_Peso.AfterOpen)
        Q_Peso.AfterOpen = [](db::Dataset& d) { db::AplicaFormato(d, QStringLiteral(",0.000"), {"PESO_BRUTO"}); };
    // An item in unit 'P' counts its quantity as the weight; another counts quantity times the
    // product's net weight. An item of 2.5 in 'P' and 4 units of 0.75 give 2.5 + 3 = 5.5. A
    // product without a net weight is skipped by the SUM, and an order without items gives 0.
    abre(Q_Peso,
         QStringLiteral("SELECT /*PRG #5122*/ ROUND(NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE\n"
                        "                                     ELSE I.QUANTIDADE * P.PESO_LIQUIDO END), 0), 3) PESO_BRUTO\n"
                        "  FROM KEPRA_VEN.ITEM_PEDIDO I JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                        " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
         {{"SEQUENCIAL_PEDIDO", QVariant(double(assistente_.pedido))}});
}

void TF_DevolucaoDigitacaoPedido::AbreNovo()
{
    // The new record is made in the wizard's dataset, so the wizard sees the same order that is
    // entered here.
    db::Query* q = &OrdemPedido();
    NovoRegistro(q);
}

namespace {
// A plain key (no modifier but the keypad's), Enter and Return alike.
bool teclaSimples(const QEvent* evento, Qt::Key tecla)
{
    // The type is tested before the cast, which is valid for key events only.
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(evento);
    // Qt reports the Enter of the number pad as Key_Enter and the main one as Key_Return; bringing
    // them together lets the caller ask for Key_Return alone.
    const int chave = k->key() == Qt::Key_Enter ? Qt::Key_Return : k->key();
    // Keys of the number pad carry a modifier of their own, which is masked out. Any other
    // modifier makes the key not plain, so Shift+Esc is not taken.
    return chave == tecla && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

bool TF_DevolucaoDigitacaoPedido::eventFilter(QObject* alvo, QEvent* evento)
{
    // Seen before the window's shortcuts, so Esc here does not close it.
    if (alvo == DBEdit4 && teclaSimples(evento, Qt::Key_Escape)) {
        DBEdit1->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The handler itself, not a click: it refreshes the items also while
    // the button is disabled.
    if (alvo == DBEdit11 && teclaSimples(evento, Qt::Key_Return)) {
        guarded([this] { b_adicionaClick(); });
        return true;
    }
    // Unlike the keys above, F3 is accepted with modifiers held.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3) {
        const PesquisaCabecalho* p = pesquisaDe(*this, alvo);
        if (QToolButton* b = botoesPesquisa_.value(alvo); p && b) {
            // The key is used up even if the button is disabled and nothing opens, so it reaches
            // no other handler.
            if (!p->f3SoComBotao || b->isEnabled())
                guarded([this, alvo] { Pesquisa(static_cast<forms::TDBEdit*>(alvo)); });
            return true;
        }
    }
    if (alvo == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // The modifiers must be Ctrl exactly: Ctrl+Shift+Del does not delete an item.
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::ControlModifier) {
            guarded([this] { ExcluiItemDaGrade(); });
            return true;
        }
        const QString texto = tecla->text();
        bool tomada = false;
        // Keys without text, such as the arrows, are not offered to TeclaUnidade. If it raises,
        // the flag is still false, so the key does not count as taken.
        if (!texto.isEmpty())
            guarded([&] { tomada = TeclaUnidade(texto.at(0)); });
        if (tomada)
            return true;
    }
    return TF_DetailGrid2::eventFilter(alvo, evento);
}

void TF_DevolucaoDigitacaoPedido::PreparaNovo()
{
    // The sequence is rights, main table, new record, display. MainTable is pointed at the
    // wizard's order before Novo starts the record, and the window appears last, so the showing
    // finds the dataset in the state Novo left it in.
    LeDireitos();
    MainTable = &OrdemPedido();
    Novo();
    show();
}

// Enters a value from code with the same effects as typing: the record is opened for change when
// it is being browsed, the text reaches the field, and the registered exit runs. An exit that
// refuses the value raises, and the refusal leaves through this call.
void TF_DevolucaoDigitacaoPedido::Digita(forms::TDBEdit* controle, const QString& texto)
{
    db::Dataset* dados = controle->DataSource() ? controle->DataSource()->DataSet() : nullptr;
    if (dados && dados->Active() && dados->State() == db::DataSetState::Browse && !dados->IsEmpty())
        dados->Edit();
    controle->SetText(texto);
    // The exits read the field of the dataset, not the text of the edit, so the text has to be in
    // the record before the exit runs.
    controle->UpdateRecord();
    if (const auto saida = saidas_.value(controle))
        (this->*saida)();
}

// Null for an edit without a lookup.
QToolButton* TF_DevolucaoDigitacaoPedido::BotaoPesquisa(forms::TDBEdit* controle) const
{
    return botoesPesquisa_.value(controle);
}

TF_DevolucaoDigitacaoPedido::SQLPesquisa TF_DevolucaoDigitacaoPedido::PreparaPesquisa(forms::TDBEdit* controle)
{
    // Calling the SQL function also refills the key lists in the database. The returned text is
    // thus tied to the order's values at this moment and should be used before they change.
    if (const PesquisaCabecalho* p = pesquisaDe(*this, controle))
        return {p->sql(*this), p->resultado, p->campoPadrao, p->operador};
    throw Error(QStringLiteral("O campo %1 não tem pesquisa").arg(controle->objectName()));
}

void TF_DevolucaoDigitacaoPedido::Pesquisa(forms::TDBEdit* controle)
{
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    // The focus moves before the SQL is prepared, so an edit that was being left has had its exit,
    // and the SQL is built from the order after that exit.
    controle->setFocus();
    const SQLPesquisa p = PreparaPesquisa(controle);
    const QVariant escolhido = F_PesquisaGlobal2->Open(p.sql, p.resultado, p.campoPadrao, p.operador, pgWordSearch);
    // Without a choice the order stays untouched and no exit runs.
    if (escolhido.isNull())
        return;
    db::Dataset* dados = controle->DataSource()->DataSet();
    // The field below can be written only in an editing state; a record already being edited or
    // inserted needs no change.
    if (dados->State() == db::DataSetState::Browse)
        dados->Edit();
    dados->FieldByName(controle->DataField()).SetValue(escolhido);
    // A chosen code goes through the same check as a typed one, and the exit is also what fills
    // the names beside it.
    if (const auto saida = saidas_.value(controle))
        (this->*saida)();
    // The exit ran for this value: leaving the edit does not run it again.
    controle->ExitDone();
}

void TF_DevolucaoDigitacaoPedido::FormShow(QObject* Sender)
{
    // The base class shows first; the rest sets the window by the company's settings, the state of
    // the order and the user's rights. Several later steps override earlier ones, so their
    // sequence should not be changed lightly.
    TF_DetailGrid2::FormShow(Sender);
    // The company of the screen. The settings read through parametroDoPedido go by the company
    // typed in the order, which may be another one.
    const QVariant empresa = QVariant(qlonglong(tela().codigo_empresa));
    db::Query parametros;
    abre(parametros,
         QStringLiteral("SELECT /*PRG #5122*/ FILTRO_CATEGORIA_PEDIDO, FILTRO_DIGITACAO_PEDIDO FROM KEPRA_VEN.PARAMETROS\n"
                        " WHERE CODIGO_EMPRESA = :EMPRESA"),
         {{"EMPRESA", empresa}});
    // Without this row there would be no category filter and no entry filter, on which the lookups
    // and exits branch, so the showing stops here.
    if (parametros.IsEmpty())
        throw Error(QStringLiteral("A empresa %1 não tem parâmetros de vendas (KEPRA_VEN.PARAMETROS)!").arg(tela().codigo_empresa));
    vFiltroCategoriaVenda = parametros.FieldByName(QStringLiteral("FILTRO_CATEGORIA_PEDIDO")).AsInteger();
    vFiltro_digitacao_pedido = parametros.FieldByName(QStringLiteral("FILTRO_DIGITACAO_PEDIDO")).AsString();
    contexto_.vFiltro_digitacao_pedido = vFiltro_digitacao_pedido;
    PanelEquipeVenda->setVisible(vFiltro_digitacao_pedido == QLatin1String("E"));
    // One of the two panels shows: the team under filter "E", the region under any other. isHidden
    // is asked because isVisible is also false for a child whose window is not yet on the screen.
    PanelRegiao->setVisible(PanelEquipeVenda->isHidden());
    // The settings of the company typed in the order.
    const auto parametroDoPedido = [&](const char* coluna) {
        // toInt turns a missing value into 0, so a setting that is not there counts as switched
        // off.
        return BuscaValor(QStringLiteral("KEPRA_VEN.PARAMETROS"), QString::fromLatin1(coluna), QStringLiteral("CODIGO_EMPRESA"),
                          campo("CODIGO_EMPRESA"))
            .toInt();
    };
    tabela_preco_descentralizada = parametroDoPedido("TABELA_PRECO_DESCENTRALIZADA");
    const QVariant limite = ConfigKepra(QStringLiteral("LIMITE_ITENS_PEDIDO"));
    bool ok = false;
    LimiteItensPedido = limite.toString().toInt(&ok);
    // The flag tells a real 0 from a text that is no number: "0" is accepted as a limit, while an
    // empty or wordy setting raises instead of passing for 0.
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um limite de itens válido (LIMITE_ITENS_PEDIDO)!").arg(limite.toString()));
    const bool editando = OrdemPedido().State() == db::DataSetState::Edit;
    const bool novo = OrdemPedido().State() == db::DataSetState::Insert;
    // Only an order being edited starts with the box ticked. A new order starts unticked, and
    // mostraDataEntrega then clears a delivery date the record may already carry.
    CheckBox1->setChecked(editando && !campo("DATA_ENTREGA").isNull());
    // regraDesconto writes to the order, so here it runs for an order in edit. For any other state
    // the tab is hidden; in a new order it can come up once SaiCliente or SaiAgente applies the
    // rule.
    if (editando)
        regraDesconto();
    else
        PageControl1->setTabVisible(PageControl1->indexOf(TabDescontos), false);
    mostraDataEntrega();
    // After mostraDataEntrega, which gives the focus to the date when the box is ticked. In the
    // other order the window would open on the date.
    DBEdit2->setFocus();
    // Hidden before AbreCliente, which shows the panel again for a client with sections while the
    // order is being edited. Done afterwards, this would undo that.
    PanelSecao->setVisible(false);
    LabelNumeroPedido->setText(campo("NUMERO_PEDIDO").toString());
    AbreCliente();
    AbreCredito();
    AbreItens();
    abre(Q_VerificaPermissao,
         QStringLiteral("SELECT /*PRG #5122*/ VISUALIZAR_PEDIDOS, ALTERAR_PEDIDOS FROM KEPRA_RH.FUNCIONARIO\n"
                        " WHERE USERNAME LIKE :USUARIO"),
         {{"USUARIO", UsuarioBanco()}});
    // A user without an employee row gets 0, the restricted case: the lookups and SaiRegiao then
    // keep him to his own regions.
    contexto_.visualizarPedidos =
        Q_VerificaPermissao.IsEmpty() ? 0 : Q_VerificaPermissao.FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS")).AsInteger();
    AbrePeso();
    // The price table is typed only for an order without the client's own
    // table; greyed also once the order has items.
    const bool semTabelaCliente = campo("TABELA_CLIENTE").isNull();
    // Comes after AbreCliente and AbreItens for two reasons: it replaces what the client's query
    // set for the price table, and it needs to know whether the order has items.
    habilitaTabelaPreco(semTabelaCliente, !Q_Item_Pedido.IsEmpty() || !semTabelaCliente);
    // The payment condition of a saved order only for a user who sees every order.
    const bool condicao = novo || contexto_.visualizarPedidos == 1;
    DBEdit6->SetReadOnly(!condicao);
    DBEdit6->SetColor(condicao ? forms::clWhite() : cinza());
    B_Condicao->setEnabled(condicao);
    PageControl1->setCurrentIndex(0);
    MostraColunasFaturamento(parametroDoPedido("HABILITA_CRITERIO_FATURAMENTO") == 1);
    B_Devolucao->setVisible(Historico_Pedido);
    B_Devolucao->setEnabled(Historico_Pedido);
    // Last, because it depends on the entry filter read above and may write the agent into a new
    // order.
    agenteDoUsuario();
}

// The database user as an agent: under the sales-team filter a new order
// takes him as its agent, and only agents of type "S" or "G" may change it.
void TF_DevolucaoDigitacaoPedido::agenteDoUsuario()
{
    db::Query q;
    abre(q,
         QStringLiteral("SELECT /*PRG #5122*/ E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, E.NOME, R.TIPO_AGENTE\n"
                        "  FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_VEN.ENTIDADE E, KEPRA_RH.FUNCIONARIO F\n"
                        " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND F.ID_ENTIDADE = E.ID_ENTIDADE\n"
                        "   AND UPPER(F.USERNAME) = UPPER(USER)"),
         {});
    // A row means that the user is an agent himself. SaiAgente reads this flag again to decide
    // where the focus goes after a refusal.
    vRepresentanteDigitando = !q.IsEmpty();
    vCodigoRepresentanteConectado = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).AsFloat();
    vTipoRepresentante = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIPO_AGENTE")).AsString();
    const bool novo = OrdemPedido().State() == db::DataSetState::Insert;
    const auto agenteLivre = [this](bool sim) {
        DBEdit1->SetReadOnly(!sim);
        DBEdit1->SetColor(sim ? forms::clWhite() : cinza());
        B_Agente->setEnabled(sim);
    };
    // A user who is no agent starts a new order without one and may type any, whatever the filter.
    if (!vRepresentanteDigitando) {
        if (novo)
            for (const char* c : {"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE"})
                poe(c, QVariant());
        agenteLivre(true);
        return;
    }
    // For a user who is an agent, a filter other than "E" leaves both the order's agent and the
    // state of the edit as they were.
    if (vFiltro_digitacao_pedido != QLatin1String("E"))
        return;
    if (novo) {
        // Code, representative and name are written together, because setting the fields from here
        // does not run SaiAgente, which would otherwise supply the last two.
        poe("CODIGO_ENTIDADE_REPRESENTANTE", q.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).Value());
        poe("CODIGO_REPRESENTANTE", q.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).Value());
        poe("NOME_FANTASIA_REPRESENTANTE", q.FieldByName(QStringLiteral("NOME")).Value());
    }
    agenteLivre(vTipoRepresentante == QLatin1String("S") || vTipoRepresentante == QLatin1String("G"));
}

// The discount flags of agent and client: the tab "Descontos" shows the
// discounts they allow, and a discount not allowed is 0 in the order.
void TF_DevolucaoDigitacaoPedido::regraDesconto()
{
    db::Query q;
    abre(q,
         QStringLiteral("SELECT R.DESCONTO_PROMOCIONAL, R.DESCONTO_CONCEDIDO, R.DESCONTO_ESPECIAL, C.PERMITIR_DESCONTO_ESPECIAL\n"
                        "  FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_FIN.CLIENTE C\n"
                        " WHERE R.CODIGO_REPRESENTANTE = :REPRESENTANTE AND C.CODIGO_CLIENTE = :CLIENTE"),
         {{"REPRESENTANTE", campo("CODIGO_REPRESENTANTE")}, {"CLIENTE", campo("CODIGO_CLIENTE")}});
    // Without a row, as when agent or client is still unset, each flag is false: the tab
    // disappears and the three discounts become 0.
    const auto flag = [&](const char* c) { return !q.IsEmpty() && q.FieldByName(QString::fromLatin1(c)).AsInteger() == 1; };
    // The special discount needs the consent of both sides. An agent flag of 1 with a client flag
    // of 0 hides it and sets it to 0.
    const bool promocional = flag("DESCONTO_PROMOCIONAL"), financeiro = flag("DESCONTO_CONCEDIDO"),
               especial = flag("DESCONTO_ESPECIAL") && flag("PERMITIR_DESCONTO_ESPECIAL");
    PageControl1->setTabVisible(PageControl1->indexOf(TabDescontos), promocional || financeiro || especial);
    const std::pair<const Desconto&, bool> descontos[] = {
        {DescontoPromocional, promocional}, {DescontoFinanceiro, financeiro}, {DescontoEspecial, especial}};
    for (const auto& [desconto, permitido] : descontos) {
        desconto.mostra(permitido);
        // Clears a discount typed for an earlier agent or client that the present pair does not
        // allow; hidden, it would otherwise stay in the order. This write needs a record in an
        // editing state.
        if (!permitido)
            poe(desconto.edit->DataField().toLatin1().constData(), 0);
    }
}

// The client's credit: its limit, what it owes in open titles and open
// post-dated cheques, the value of its other pending orders, the balance, in
// exact cents.
void TF_DevolucaoDigitacaoPedido::AbreCredito()
{
    // Sums without rows become 0, so a client that owes nothing keeps its whole limit. The order's
    // own key is passed on with the company because the pending value is meant for the other
    // orders.
    abre(Q_Credito_Cliente,
         QStringLiteral("SELECT /*PRG #5122*/ NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO,\n"
                        "       NVL((SELECT SUM(KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER))\n"
                        "              FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
                        "               AND T.DATA_BAIXA IS NULL), 0)\n"
                        "       + NVL(KEPRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.CODIGO_CLIENTE, TRUNC(SYSDATE)), 0) LIMITE_DEBITO,\n"
                        "       NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO, S.DESCRICAO,\n"
                        "       KEPRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, :EMPRESA, :PEDIDO) PEDIDOS_PENDENTES\n"
                        "  FROM KEPRA_FIN.CLIENTE C LEFT JOIN KEPRA_FIN.SITUACAO_CLIENTE S\n"
                        "    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                        " WHERE C.CODIGO_CLIENTE = :CLIENTE"),
         {{"EMPRESA", campo("CODIGO_EMPRESA")}, {"PEDIDO", campo("SEQUENCIAL_PEDIDO")}, {"CLIENTE", campo("CODIGO_CLIENTE")}});
    // The amounts become fractions only for display: 1234567 cents are written as 12.345,67.
    const auto texto = [](qint64 centavos) {
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
    };
    const auto valor = [&](const char* c) {
        // Without a client row the amount is 0, so a new order shows 0,00 in each label instead of
        // keeping figures of an earlier client.
        return Q_Credito_Cliente.IsEmpty() ? 0 : CentavosR2(Q_Credito_Cliente.FieldByName(QString::fromLatin1(c)).Value());
    };
    const qint64 limite = valor("LIMITE_CREDITO"), debito = valor("LIMITE_DEBITO"), pendentes = valor("PEDIDOS_PENDENTES");
    LabelLimiteCredito->setText(texto(limite));
    LabelDebito->setText(texto(debito));
    // Computed in whole cents, so no rounding creeps in. A limit of 5.000,00 with 1.200,00 owed
    // and 800,00 pending gives 500000 - 120000 - 80000 = 300000, shown as 3.000,00. The balance
    // may be negative.
    LabelSaldo->setText(texto(limite - debito - pendentes));
    LabelSituacao->setText(Q_Credito_Cliente.IsEmpty() ? QString()
                                                       : Q_Credito_Cliente.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    LabelLimitePedido->setText(texto(valor("LIMITE_PEDIDO")));
}

void TF_DevolucaoDigitacaoPedido::SaiEmpresa()
{
    // No test for a changed record here: the exit just copies the name, and running it again gives
    // the same result.
    poe("RAZAO_SOCIAL", BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                   QStringLiteral("CODIGO_EMPRESA"), campo("CODIGO_EMPRESA")));
}

// The commercial section: the client's row of it with its price table fills
// the section's name and the table; a pair without a table fills nothing.
void TF_DevolucaoDigitacaoPedido::SaiSecao()
{
    // An empty section or a record without changes ends the exit, so passing through the field of
    // an untouched order does not replace its price table.
    if (campo("ID_SECAO_COMERCIAL").isNull() || !RegistroAlterado(&OrdemPedido()))
        return;
    db::Query q;
    abre(q,
         QStringLiteral("SELECT /*PRG #5122*/ S.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA\n"
                        "  FROM KEPRA_VEN.SECAO_COMERCIAL_CLIENTE C\n"
                        "  JOIN KEPRA_VEN.SECAO_COMERCIAL S ON S.ID_SECAO_COMERCIAL = C.ID_SECAO_COMERCIAL\n"
                        "  JOIN KEPRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO\n"
                        " WHERE C.ID_SECAO_COMERCIAL = :SECAO AND C.CODIGO_CLIENTE = :CLIENTE"),
         {{"SECAO", campo("ID_SECAO_COMERCIAL")}, {"CLIENTE", campo("CODIGO_CLIENTE")}});
    if (q.IsEmpty())
        return;
    poe("DESCRICAO_SECAO_COMERCIAL", q.FieldByName(QStringLiteral("DESCRICAO")).Value());
    // Replaces the table the order had. In a new order for a client with sections the table's edit
    // is closed, so this is where its table comes from.
    poe("NUMERO_TABELA", q.FieldByName(QStringLiteral("NUMERO_TABELA")).Value());
    poe("DESCRICAO_TABELA_PRECO", q.FieldByName(QStringLiteral("DESCRICAO_TABELA")).Value());
}

void TF_DevolucaoDigitacaoPedido::SaiCategoria()
{
    if (!definido(campo("SEQUENCIAL_CATEGORIA_PEDIDO")) || !RegistroAlterado(&OrdemPedido()))
        return;
    const QString agente = QStringLiteral("SELECT 1 FROM KEPRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE\n"
                                          " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CODIGO_REPRESENTANTE = :REPRESENTANTE");
    const QString cliente = QStringLiteral("SELECT 1 FROM KEPRA_VEN.CATEGORIA_PEDIDO_CLIENTE\n"
                                           " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND CODIGO_CLIENTE = :CLIENTE");
    // Filter 0 requires the agent's link and filter 1 the client's; with another filter either of
    // them is enough. UNION ALL will do, since the result is only tested for being empty.
    const QString sql = vFiltroCategoriaVenda == 0   ? agente
                        : vFiltroCategoriaVenda == 1 ? cliente
                                                     : agente + QStringLiteral("\nUNION ALL\n") + cliente;
    db::Query q;
    q.SetSQLText(QStringLiteral("/*PRG#270*/ ") + sql);
    q.ParamByName(QStringLiteral("CATEGORIA")).SetValue(campo("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // The parameters must match the chosen text: filter 1 has no REPRESENTANTE in it and filter 0
    // has no CLIENTE.
    if (vFiltroCategoriaVenda != 1)
        q.ParamByName(QStringLiteral("REPRESENTANTE")).SetValue(campo("CODIGO_REPRESENTANTE"));
    if (vFiltroCategoriaVenda != 0)
        q.ParamByName(QStringLiteral("CLIENTE")).SetValue(campo("CODIGO_CLIENTE"));
    q.Open();
    if (q.IsEmpty()) {
        // Before recusa, because recusa does not return.
        DBEdit3->setFocus();
        recusa(QStringLiteral("Essa Categoria não pertence a este Cliente ou Representante!"), MsgType::Warning);
    }
    poe("DESCRICAO_CATEGORIA", BuscaValor(QStringLiteral("KEPRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), campo("SEQUENCIAL_CATEGORIA_PEDIDO")));
}

void TF_DevolucaoDigitacaoPedido::SaiTabela()
{
    if (!definido(campo("NUMERO_TABELA")) || !RegistroAlterado(&OrdemPedido()))
        return;
    const bool descentralizada = tabela_preco_descentralizada == 1;
    db::Query q;
    // With decentralised tables the same number may stand for a table of another company, so the
    // company joins the condition. The added text and the binding below depend on the same flag
    // and must stay together.
    q.SetSQLText(QStringLiteral("SELECT /*PRG #5122*/ T.DESCRICAO FROM KEPRA_VEN.TABELA_PRECO_REPRESENTANTE R, KEPRA_VEN.TABELA_PRECO T\n"
                                " WHERE T.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO\n"
                                "   AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE") +
                 (descentralizada ? QStringLiteral(" AND T.CODIGO_EMPRESA = :EMPRESA") : QString()));
    q.ParamByName(QStringLiteral("NUMERO")).SetValue(campo("NUMERO_TABELA"));
    q.ParamByName(QStringLiteral("REPRESENTANTE")).SetValue(campo("CODIGO_REPRESENTANTE"));
    if (descentralizada)
        q.ParamByName(QStringLiteral("EMPRESA")).SetValue(campo("CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty())
        recusa(QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"), MsgType::Error);
    poe("DESCRICAO_TABELA_PRECO", q.FieldByName(QStringLiteral("DESCRICAO")).Value());
}

void TF_DevolucaoDigitacaoPedido::SaiCondicao()
{
    // Checked on each exit with a code present, even when the record has not changed.
    if (!definido(campo("CODIGO_CONDICAO_PAGAMENTO")))
        return;
    db::Query q;
    // A condition is authorised when the situation of the client lists it, the same chain that
    // sqlCondicao follows. Here the client is found by its entity code, there by CODIGO_CLIENTE.
    abre(q,
         QStringLiteral("SELECT /*PRG #5122*/ P.DESCRICAO FROM KEPRA_VEN.CONDICAO_PAGAMENTO P, KEPRA_FIN.CONDICAO_SITUACAO S,\n"
                        "       KEPRA_FIN.CLIENTE C, KEPRA_VEN.ENTIDADE E\n"
                        " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                        "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                        "   AND P.CODIGO_CONDICAO_PAGAMENTO = :CODIGO AND E.CODIGO_ENTIDADE = :CLIENTE"),
         {{"CODIGO", campo("CODIGO_CONDICAO_PAGAMENTO")}, {"CLIENTE", campo("CODIGO_ENTIDADE_CLIENTE")}});
    if (q.IsEmpty())
        recusa(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"), MsgType::Error);
    poe("DESCRICAO_CONDICAO_PAGAMENTO", q.FieldByName(QStringLiteral("DESCRICAO")).Value());
}

void TF_DevolucaoDigitacaoPedido::SaiEspecie()
{
    if (!definido(campo("ID_ESPECIE_COBRANCA")) || !RegistroAlterado(&OrdemPedido()))
        return;
    db::Query q;
    // The flag from SaiCliente decides who must authorise the species, client or agent. sqlEspecie
    // follows the same flag, so the lookup and this check consult the same table.
    if (especie_pagamento_cliente == 1) {
        abre(q, QStringLiteral("SELECT 1 FROM KEPRA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_CLIENTE = :CLIENTE"),
             {{"ESPECIE", campo("ID_ESPECIE_COBRANCA")}, {"CLIENTE", campo("CODIGO_ENTIDADE_CLIENTE")}});
        if (q.IsEmpty())
            recusa(QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!"), MsgType::Error);
    } else {
        abre(q, QStringLiteral("SELECT 1 FROM KEPRA_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :AGENTE"),
             {{"ESPECIE", campo("ID_ESPECIE_COBRANCA")}, {"AGENTE", campo("CODIGO_ENTIDADE_REPRESENTANTE")}});
        if (q.IsEmpty())
            recusa(QStringLiteral("Essa Espécie de Pagamento não é desse Representante!"), MsgType::Error);
    }
    poe("DESCRICAO_ESPECIE_COBRANCA", BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                                 QStringLiteral("ID_ESPECIE_COBRANCA"), campo("ID_ESPECIE_COBRANCA")));
}

// The client: same-day orders, blocking, the agent's client, then its code,
// name, own price table, single payment condition and default species.
void TF_DevolucaoDigitacaoPedido::SaiCliente()
{
    const QVariant entidade = campo("CODIGO_ENTIDADE_CLIENTE");
    if (entidade.isNull() || !RegistroAlterado(&OrdemPedido()))
        return;
    // Reopened first, so that the section panel and the price table follow the new client.
    // TEM_SECAO, read further down, also comes from this opening.
    AbreCliente();
    db::Query q;
    // TRUNC drops the time of day, so an order issued at any hour of today counts.
    abre(q, QStringLiteral("SELECT 1 FROM KEPRA_VEN.PEDIDO WHERE CODIGO_CLIENTE = :CLIENTE AND TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE)"),
         {{"CLIENTE", entidade}});
    // The question comes up only when such an order was found. Any answer but Yes leaves here,
    // before the order takes the client's code and name.
    if (!q.IsEmpty() && MessageDlg(QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?"),
                                   MsgType::Confirmation, mbYes | mbNo) != mrYes)
        SilentAbort();
    // The latest entry of the history decides. A client blocked once and released afterwards has a
    // newer row of another type and passes.
    abre(q,
         QStringLiteral("SELECT H.TIPO FROM KEPRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H WHERE H.CODIGO_CLIENTE = :CLIENTE\n"
                        "   AND H.DATA = (SELECT MAX(M.DATA) FROM KEPRA_FIN.HISTORICO_BLOQUEIO_CLIENTE M WHERE M.CODIGO_CLIENTE = :CLIENTE)"),
         {{"CLIENTE", entidade}});
    if (!q.IsEmpty() && q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("B"))
        recusa(QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!"), MsgType::Error);
    abre(q, QStringLiteral("SELECT 1 FROM KEPRA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_REPRESENTANTE = :AGENTE"),
         {{"CLIENTE", entidade}, {"AGENTE", campo("CODIGO_ENTIDADE_REPRESENTANTE")}});
    if (q.IsEmpty())
        recusa(QStringLiteral("Esse Cliente não é desse Representante!"), MsgType::Error);
    // Entity and client are joined firmly, the price table loosely: a client without a table, or
    // whose table is cancelled, still gives a row, with Null in the table's columns.
    abre(q,
         QStringLiteral("SELECT C.CODIGO_CLIENTE, E.NOME, C.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
                        "  FROM KEPRA_VEN.ENTIDADE E JOIN KEPRA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
                        "  LEFT JOIN KEPRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO AND NVL(T.CANCELADO, 0) <> 1\n"
                        " WHERE E.CODIGO_ENTIDADE = :ENTIDADE"),
         {{"ENTIDADE", entidade}});
    if (q.IsEmpty())
        return;
    poe("CODIGO_CLIENTE", q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
    poe("NOME_FANTASIA_CLIENTE", q.FieldByName(QStringLiteral("NOME")).Value());
    // Both this and AbreCredito read CODIGO_CLIENTE from the order, so they must follow its
    // assignment above; run earlier, they would work with the previous client.
    regraDesconto();
    AbreCredito();
    const int secoes = Q_Cliente.IsEmpty() ? 0 : Q_Cliente.FieldByName(QStringLiteral("TEM_SECAO")).AsInteger();
    // The client's own table is proposed when it has no sections and no table has been typed. If
    // there is one, it is filled in and the edit is closed and grey; if not, the edit is open for
    // typing.
    if (secoes == 0 && campo("NUMERO_TABELA").isNull()) {
        const bool temTabela = !q.FieldByName(QStringLiteral("NUMERO_TABELA")).IsNull();
        if (temTabela) {
            poe("NUMERO_TABELA", q.FieldByName(QStringLiteral("NUMERO_TABELA")).Value());
            poe("DESCRICAO_TABELA_PRECO", q.FieldByName(QStringLiteral("DESCRICAO")).Value());
        }
        habilitaTabelaPreco(!temTabela, temTabela);
    }
    if (campo("CODIGO_CONDICAO_PAGAMENTO").isNull()) {
        db::Query c;
        abre(c,
             QStringLiteral("SELECT P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO FROM KEPRA_VEN.CONDICAO_PAGAMENTO P,\n"
                            "       KEPRA_FIN.CONDICAO_SITUACAO S, KEPRA_FIN.CLIENTE C\n"
                            " WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                            "   AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = :CLIENTE"),
             {{"CLIENTE", campo("CODIGO_CLIENTE")}});
        // Taken only when there is no choice to make: with two authorised conditions the field
        // stays empty for the user.
        if (c.RecordCount() == 1) {
            poe("CODIGO_CONDICAO_PAGAMENTO", c.FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO")).Value());
            poe("DESCRICAO_CONDICAO_PAGAMENTO", c.FieldByName(QStringLiteral("DESCRICAO")).Value());
        }
    }
    if (campo("ID_ESPECIE_COBRANCA").isNull()) {
        db::Query e;
        abre(e, QStringLiteral("SELECT ID_ESPECIE_COBRANCA, PADRAO FROM KEPRA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"),
             {{"CLIENTE", campo("CODIGO_CLIENTE")}});
        // One row is enough to make the client's own list the rule for the species; without rows
        // the agent's list applies. sqlEspecie and SaiEspecie read the result. It is set here only
        // while the order has no species.
        especie_pagamento_cliente = e.IsEmpty() ? 0 : 1;
        // The order's rules read the flag from the context, so both copies must be changed
        // together.
        contexto_.especie_pagamento_cliente = especie_pagamento_cliente;
        QVariant padrao;
        int padroes = 0;
        // Keeps the last default found and counts them. With two rows marked as default the count
        // is 2 and none is taken, so the outcome does not depend on the order of the rows.
        for (e.First(); !e.Eof(); e.Next())
            if (e.FieldByName(QStringLiteral("PADRAO")).AsInteger() == 1) {
                ++padroes;
                padrao = e.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).Value();
            }
        if (especie_pagamento_cliente == 1 && padroes == 1) {
            poe("ID_ESPECIE_COBRANCA", padrao);
            poe("DESCRICAO_ESPECIE_COBRANCA", BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                                         QStringLiteral("ID_ESPECIE_COBRANCA"), padrao));
        }
    }
}

// The agent. Under the sales-team filter the agent must be of one of the
// user's teams (of the order's team when set) and gives the representative;
// under the region filter the entity's representative is taken unchecked;
// under any other filter the representative is left as it is. Always: the
// agent's default sale form and the discount rule.
void TF_DevolucaoDigitacaoPedido::SaiAgente()
{
    if (!definido(campo("CODIGO_ENTIDADE_REPRESENTANTE")) || !RegistroAlterado(&OrdemPedido()))
        return;
    db::Query q;
    if (vFiltro_digitacao_pedido == QLatin1String("E")) {
        // The order's team, when one is typed, adds its condition; an unset
        // team adds none (a Null bound alone has no type the server can infer).
        const bool doTime = definido(campo("CODIGO_EQUIPE_VENDA"));
        // An agent who belongs to two of the user's teams would come twice; DISTINCT leaves one
        // row.
        q.SetSQLText(
            QStringLiteral("SELECT DISTINCT R.CODIGO_REPRESENTANTE, E.NOME FROM KEPRA_FIN.REPRESENTANTE R, KEPRA_VEN.ENTIDADE E,\n"
                           "       KEPRA_VEN.EQUIPE_VENDA_MEMBRO M, KEPRA_VEN.EQUIPE_VENDA V, KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                           " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                           "   AND V.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND U.ID_EQUIPE_VENDA = V.ID_EQUIPE_VENDA\n"
                           "   AND UPPER(U.USERNAME) = UPPER(USER) AND E.CODIGO_ENTIDADE = :ENTIDADE") +
            QString::fromLatin1(doTime ? "\n   AND V.CODIGO_EQUIPE_VENDA = :EQUIPE" : ""));
        q.ParamByName(QStringLiteral("ENTIDADE")).SetValue(campo("CODIGO_ENTIDADE_REPRESENTANTE"));
        if (doTime)
            q.ParamByName(QStringLiteral("EQUIPE")).SetValue(campo("CODIGO_EQUIPE_VENDA"));
        q.Open();
        if (q.IsEmpty()) {
            // When the user is an agent himself the focus is not sent back to this edit, which may
            // be closed to him by agenteDoUsuario.
            if (!vRepresentanteDigitando)
                DBEdit1->setFocus();
            recusa(QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"),
                   MsgType::Warning);
        }
    } else if (vFiltro_digitacao_pedido == QLatin1String("R")) {
        // The outer join returns an entity that is no representative too. Its name is then filled
        // and the representative's code becomes Null. With several entities under one code, one
        // that is a representative comes first.
        abre(q,
             QStringLiteral("SELECT R.CODIGO_REPRESENTANTE, E.NOME FROM KEPRA_VEN.ENTIDADE E\n"
                            "  LEFT JOIN KEPRA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = E.ID_ENTIDADE\n"
                            " WHERE E.CODIGO_ENTIDADE = :ENTIDADE\n"
                            " ORDER BY CASE WHEN R.CODIGO_REPRESENTANTE IS NULL THEN 1 ELSE 0 END, E.ID_ENTIDADE"),
             {{"ENTIDADE", campo("CODIGO_ENTIDADE_REPRESENTANTE")}});
    }
    // The query was opened under these two filters only; under another it has neither text nor
    // rows, and must not be read.
    if (vFiltro_digitacao_pedido == QLatin1String("E") || vFiltro_digitacao_pedido == QLatin1String("R")) {
        poe("CODIGO_REPRESENTANTE", q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).Value());
        poe("NOME_FANTASIA_REPRESENTANTE", q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("NOME")).Value());
    }
    // The sale form is looked up by the representative's code, and regraDesconto reads that code
    // too, so both have to come after the block above.
    poe("FORMA_PEDIDO", BuscaValor(QStringLiteral("KEPRA_FIN.REPRESENTANTE"), QStringLiteral("VENDA_PADRAO"),
                                   QStringLiteral("CODIGO_REPRESENTANTE"), campo("CODIGO_REPRESENTANTE")));
    regraDesconto();
}

// The sales team: one of the user's fills its key and name; any other code
// empties them, without a message.
void TF_DevolucaoDigitacaoPedido::SaiEquipe()
{
    if (campo("CODIGO_EQUIPE_VENDA").isNull() || !RegistroAlterado(&OrdemPedido()))
        return;
    db::Query q;
    // The test on the user is the one sqlEquipe makes, so a team picked in the lookup passes here
    // as well.
    abre(q,
         QStringLiteral("SELECT /*PRG#270*/ V.ID_EQUIPE_VENDA, V.DESCRICAO FROM KEPRA_VEN.EQUIPE_VENDA V\n"
                        " WHERE V.CODIGO_EQUIPE_VENDA = :EQUIPE\n"
                        "   AND EXISTS (SELECT 1 FROM KEPRA_VEN.EQUIPE_VENDA_USUARIO U\n"
                        "                WHERE U.ID_EQUIPE_VENDA = V.ID_EQUIPE_VENDA AND UPPER(U.USERNAME) = UPPER(USER))"),
         {{"EQUIPE", campo("CODIGO_EQUIPE_VENDA")}});
    // The internal key is cleared along with the name, so that a refused code does not stay beside
    // the key of the team chosen before.
    poe("ID_EQUIPE_VENDA", q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("ID_EQUIPE_VENDA")).Value());
    poe("DESCRICAO_EQUIPE_VENDA", q.IsEmpty() ? QVariant() : q.FieldByName(QStringLiteral("DESCRICAO")).Value());
}

// The sales region's name. A user who does not see every order may take only
// a region of his own: another one keeps the focus, without its name and
// without a message. An unset region has no name.
void TF_DevolucaoDigitacaoPedido::SaiRegiao()
{
    const QVariant regiao = campo("SEQUENCIAL_REGIAO_VENDA");
    // An unset region ends here, before the check of the user's regions, so the field can be
    // emptied by anyone.
    if (!definido(regiao)) {
        poe("REGIAO_VENDA", QVariant());
        return;
    }
    if (contexto_.visualizarPedidos == 0) {
        db::Query q;
        abre(q,
             QStringLiteral("SELECT /*PRG #5122*/ 1 FROM KEPRA_FIN.REGIAO_USUARIO\n"
                            " WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO AND UPPER(USUARIO) = UPPER(USER)"),
             {{"REGIAO", regiao}});
        if (q.IsEmpty()) {
            // The name goes before the focus and the abort; after SilentAbort nothing runs, and
            // the former region's name would stay beside the refused code.
            poe("REGIAO_VENDA", QVariant());
            DBEdit7->setFocus();
            SilentAbort();
        }
    }
    poe("REGIAO_VENDA", BuscaValor(QStringLiteral("KEPRA_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                                   QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), regiao));
}

void TF_DevolucaoDigitacaoPedido::B_NovoClick(QObject* Sender)
{
    // Saves the present order and starts the next one in the same window. The right to insert is
    // tested before anything is written, and an error in one of the saving steps leaves before
    // Novo, so the order on the screen is not replaced.
    RecusaSem(NO_Insert);
    TerminaEdicao(false);
    Pedido().Edita();
    Pedido().Grava();
    Novo();
    // Run again by hand because the window is already open: colours, focus, credit and the user's
    // agent depend on the order being a new one.
    FormShow(Sender);
    b_adiciona->setEnabled(true);
}

void TF_DevolucaoDigitacaoPedido::B_GravaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Ends the editing in the controls first, then saves. If a step raises, neither the mark nor
    // the closing below is reached and the window stays open.
    TerminaEdicao(false);
    Pedido().Edita();
    Pedido().Grava();
    // Only a save that went through makes the load list on closing.
    efetivado = true;
    // Has to follow the mark above, since closing leads to acertaAoFechar, which reads it to
    // decide on the load list.
    Close();
}

// Deletes the order (its items first when asked) and its link to the return,
// with the occurrence row written for it, in one block. The window's datasets
// let the order go only once the closing has gone through (esqueceOrdem).
void TF_DevolucaoDigitacaoPedido::excluiPedido(bool itens)
{
    db::Query q;
    // The rows that carry the order's key go before the order itself. Without the flag the block
    // leaves the items alone, which fits the one call that passes false: it is made when the order
    // has no items.
    q.SetSQLText(QStringLiteral("BEGIN /*PRG #5122*/\n") +
                 (itens ? QStringLiteral("  DELETE FROM KEPRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;\n") : QString()) +
                 QStringLiteral("  DELETE FROM KEPRA_VEN.DEVOLUCAO_PEDIDO_REFATURADO\n"
                                "   WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO;\n"
                                "  DELETE FROM KEPRA_VEN.OCORRENCIA_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;\n"
                                "  DELETE FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;\n"
                                "END;"));
    // The 64-bit key travels as a double, which holds whole numbers exactly up to
    // 9007199254740992.
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsFloat(double(assistente_.pedido));
    q.ParamByName(QStringLiteral("DEVOLUCAO")).SetAsFloat(double(tela().ID_DEVOLUCAO_PEDIDO));
    q.ExecSQL();
}

void TF_DevolucaoDigitacaoPedido::esqueceOrdem()
{
    // Drops what the window still holds of an order that is gone from the database: the open
    // items, the record being typed and the pending changes. Were they kept, a later save could
    // try to write the deleted order again.
    Q_Item_Pedido.Close();
    if (OrdemPedido().State() == db::DataSetState::Edit || OrdemPedido().State() == db::DataSetState::Insert)
        OrdemPedido().Cancel();
    OrdemPedido().CancelUpdates();
}

// One load list for the orders of key list 0 that still exist.
void TF_DevolucaoDigitacaoPedido::criaRomaneio()
{
    db::Query existem;
    abre(existem, QStringLiteral("SELECT COUNT(*) N FROM KEPRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN\n"
                                 "  (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)"), {});
    // If the orders of the list have all been deleted, no load list is made and no number is drawn
    // from the sequence.
    if (existem.FieldByName(QStringLiteral("N")).AsInteger() == 0)
        return;
    // The load list's company, date and region: of the first order it carries
    // (the order of this window, unless that one was deleted on closing).
    db::Query primeiro;
    // The order of this window comes first if it still exists, otherwise the lowest key. With
    // orders 10, 12 and 15 and 12 in this window, 12 gives the data; with 12 deleted, 10 does.
    abre(primeiro, QStringLiteral("SELECT CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_REGIAO_VENDA FROM KEPRA_VEN.PEDIDO\n"
                                  " WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)\n"
                                  " ORDER BY CASE WHEN SEQUENCIAL_PEDIDO = :PEDIDO THEN 0 ELSE 1 END, SEQUENCIAL_PEDIDO"),
         {{"PEDIDO", QVariant(double(assistente_.pedido))}});
    const qint64 romaneio = ProximoSequencial(QStringLiteral("KEPRA_VEN.SQ_ROMANEIO"));
    db::Query q;
    // The load list is inserted before the orders are pointed at it, and both statements use the
    // same new key. The update covers the orders of key list 0, not just the one in this window.
    q.SetSQLText(QStringLiteral(
        "BEGIN /*PRG #5122*/\n"
        "  INSERT INTO KEPRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA,\n"
        "    USUARIO_VISTO, OBSERVACOES, PLACA_VEICULO, NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA, LIBERADO)\n"
        "  VALUES (:ROMANEIO, :EMPRESA, SYSDATE, :DATA_SAIDA, :REGIAO, :USUARIO, :OBSERVACOES, :PLACA, :LACRE,\n"
        "    :TRANSPORTADORA, 1);\n"
        "  UPDATE KEPRA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
        "   WHERE SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0);\n"
        "END;"));
    q.ParamByName(QStringLiteral("ROMANEIO")).SetAsFloat(double(romaneio));
    q.ParamByName(QStringLiteral("EMPRESA")).SetValue(primeiro.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    // The departure date is the issue date of the chosen order, while DATA takes the server's
    // present time.
    q.ParamByName(QStringLiteral("DATA_SAIDA")).SetValue(primeiro.FieldByName(QStringLiteral("DATA_EMISSAO")).Value());
    q.ParamByName(QStringLiteral("REGIAO")).SetValue(primeiro.FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).Value());
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    q.ParamByName(QStringLiteral("OBSERVACOES")).SetAsString(Memo1->toPlainText());
    q.ParamByName(QStringLiteral("PLACA")).SetAsString(tela().placa_veiculo);
    q.ParamByName(QStringLiteral("LACRE")).SetAsString(tela().numero_lacre);
    // On the screen 0 means that no carrier was chosen; it goes to the table as Null, not as a key
    // 0.
    q.ParamByName(QStringLiteral("TRANSPORTADORA"))
        .SetValue(tela().sequencial_transportadora ? QVariant(double(tela().sequencial_transportadora)) : QVariant());
    q.ExecSQL();
}

// The closing's steps run as one unit: a failure of any of them undoes the
// others, keeps the window open (the error goes to the application's error
// dialog) and leaves the order and its items as they were.
void TF_DevolucaoDigitacaoPedido::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    // The base class decides first. If it refuses the closing, nothing is deleted and no load list
    // is made.
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == forms::caNone)
        return;
    bool excluido = false;
    try {
        // Action is passed on by reference, because the steps may themselves decide to keep the
        // window open.
        NaUnidadeDosItens([&] { excluido = acertaAoFechar(Action); });
    } catch (...) {
        // Set before the error goes on, since Action is the caller's variable and would otherwise
        // still ask for the closing.
        Action = forms::caNone;
        throw;
    }
    // Outside the unit and only after it succeeded: clearing the datasets cannot be rolled back,
    // and after a failure the user still needs the order on the screen.
    if (excluido)
        esqueceOrdem();
}

// Without items the order goes; a zero price asks, and Yes takes the order
// with its items once and ends the walk (No keeps the window open); a saved
// order makes its load list. True when the order was deleted.
bool TF_DevolucaoDigitacaoPedido::acertaAoFechar(forms::TCloseAction& Action)
{
    bool excluido = false;
    // Reads the items again, so the decision to delete the order rests on a fresh reading and not
    // on what the grid last held.
    AbreItens();
    if (Q_Item_Pedido.IsEmpty()) {
        excluiPedido(false);
        excluido = true;
    } else
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            // The first item whose price is not above zero decides. With prices 10,00, 0,00 and
            // 0,00 the question comes at the second item and is not repeated for the third.
            if (Q_Item_Pedido.FieldByName(QStringLiteral("VALOR_UNITARIO")).AsCents() > 0)
                continue;
            if (MessageDlg(QStringLiteral("Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido "
                                          "será excluído. Deseja continuar?"),
                           MsgType::Confirmation, mbYes | mbNo) != mrYes) {
                // Returning here also skips the load list, which must not be made while the window
                // stays open. False tells FormClose that the order still exists and its data must
                // be kept.
                Action = forms::caNone;
                return false;
            }
            excluiPedido(true);
            excluido = true;
            // The walk must stop, because the rows it runs over have just been deleted.
            break;
        }
    // Also reached after a deletion: key list 0 may name other orders, and criaRomaneio itself
    // does nothing when none of them is left.
    if (efetivado)
        criaRomaneio();
    return excluido;
}

} // namespace kf::goods_returns
