// The goods-return wizard's window and its steps.
#include "goods_returns/devolucao_assistente.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/pesquisa_global.h"
#include "core/forms/tecla_consulta.h"
#include "core/routines/database_routines.h"
#include "goods_returns/digitacao_pedido.h"
#include "goods_returns/exportacao_caixas.h"
#include "goods_returns/exportacao_manual.h"
#include "goods_returns/motivos_devolucao.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "receivables/instrucao_titulo.h"
#include "receivables/titulo_receber_lista.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::goods_returns {

namespace {

// Put by cancela(true), which goes on only when the answer is Yes. The reason page's Cancelar
// calls cancela(false) and skips this question.
const char* const kCancelaPergunta = "Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ";

// Where a button sits on its page: with the step's controls, or in the
// bottom bar (Cancelar, Voltar, Avançar or Concluir).
enum class Lugar { Passo, Barra };

// Every button of the notebook: its page, name, first caption and place.
struct BotaoPagina {
    // Index into Notebook1 and into the `partes` vector of criaJanela, so it must lie between 0
    // and 11.
    int pagina;
    // Becomes the button's objectName and its key in botoes_, so a name must appear once in the
    // table; a second row with the same name would replace the first in that map.
    const char* nome;
    // Steps overwrite captions while the wizard runs, and FormShow puts these back. Three handlers
    // also compare a caption with "&Concluir" to decide what a press does, so the text is part of
    // the logic, not just display.
    const char* legenda;
    Lugar lugar;
};
// Rows of one page are created in this order, which is therefore their left-to-right order in the
// step row or in the bar. Pages 2 and 3 have no rows. A new button needs a row here before
// criaJanela can connect it with liga.
constexpr BotaoPagina kBotoes[] = {
    {0, "B_GerarPedido", "&Atualiza Pedido Devolvido", Lugar::Passo},
    {0, "SpeedButton25", "&Cancelar", Lugar::Barra},
    {0, "SpeedButton1", "< &Voltar", Lugar::Barra},
    {0, "SpeedButton2", "&Avançar >", Lugar::Barra},
    {1, "B_Instrucao", "&Instrução", Lugar::Passo},
    {1, "SpeedButton26", "&Cancelar", Lugar::Barra},
    {1, "SpeedButton5", "< &Voltar", Lugar::Barra},
    {1, "SpeedButton3", "&Concluir", Lugar::Barra},
    {4, "b_Pedido", "&Gerar Pedido", Lugar::Passo},
    {4, "SpeedButton27", "&Cancelar", Lugar::Barra},
    {4, "SpeedButton16", "< &Voltar", Lugar::Barra},
    {4, "SpeedButton15", "&Avançar >", Lugar::Barra},
    {5, "SpeedButton4", "&Instrução", Lugar::Passo},
    {5, "SpeedButton30", "&Cancelar", Lugar::Barra},
    {5, "SpeedButton11", "< &Voltar", Lugar::Barra},
    {5, "SpeedButton8", "&Concluir", Lugar::Barra},
    {6, "SpeedButton17", "...", Lugar::Passo},
    {6, "SpeedButton21", "&Motivos", Lugar::Passo},
    {6, "SpeedButton13", "&Cancelar", Lugar::Barra},
    {6, "SpeedButton14", "&Avançar>", Lugar::Barra},
    {7, "SpeedButton20", "&Título a Receber", Lugar::Passo},
    {7, "SpeedButton31", "&Cancelar", Lugar::Barra},
    {7, "SpeedButton19", "< &Voltar", Lugar::Barra},
    {7, "SpeedButton18", "&Concluir", Lugar::Barra},
    {8, "SpeedButton22", "Exportação dos Produtos Expedidos", Lugar::Passo},
    {8, "b_ExpManual", "Exportação dos Produtos - Manual", Lugar::Passo},
    {8, "SpeedButton32", "&Cancelar", Lugar::Barra},
    {8, "SpeedButton24", "< &Voltar", Lugar::Barra},
    {8, "SpeedButton23", "&Avançar >", Lugar::Barra},
    {9, "SpeedButton33", "&Instrução", Lugar::Passo},
    {9, "SpeedButton37", "&Título Pagar", Lugar::Passo},
    {9, "SpeedButton36", "&Cancelar", Lugar::Barra},
    {9, "SpeedButton35", "< &Voltar", Lugar::Barra},
    {9, "SpeedButton34", "&Concluir", Lugar::Barra},
    {10, "SpeedButton38", "...", Lugar::Passo},
    {10, "SpeedButton41", "&Cancelar", Lugar::Barra},
    {10, "SpeedButton40", "< &Voltar", Lugar::Barra},
    {10, "SpeedButton39", "&Avançar >", Lugar::Barra},
    {11, "SpeedButton44", "&Cancelar", Lugar::Barra},
    {11, "SpeedButton43", "< &Voltar", Lugar::Barra},
    {11, "SpeedButton42", "&Avançar >", Lugar::Barra},
};

// The buttons that run the cancel with its question (Cancelar of every page
// but the reason's).
constexpr const char* kCancelar[] = {"SpeedButton25", "SpeedButton26", "SpeedButton27", "SpeedButton30", "SpeedButton31",
                                     "SpeedButton32", "SpeedButton36", "SpeedButton41", "SpeedButton44"};

// The texts of each page in reading order: the instruction lines, then the
// caption of the page's field (beside its edit).
enum class Texto { Instrucao, Campo };
// One label on a page. Instrucao texts stack vertically above the controls, while a Campo text
// joins the horizontal row of edits and buttons.
struct RotuloPagina {
    int pagina;
    Texto tipo;
    const char* texto;
};
// The labels are laid out before the edits and buttons, which puts "Motivo" and "Pedido" to the
// left of their fields. Lines of one page appear in the order listed, so a sentence split over
// several rows must keep its rows together.
constexpr RotuloPagina kRotulos[] = {
    {0, Texto::Instrucao, "Clique no Botão Atualiza Pedido Devolvido para atualizar"},
    {0, Texto::Instrucao, "os Valores de Desconto e quantidade devolvida no "},
    {0, Texto::Instrucao, "Pedido que está sendo devolvido."},
    {0, Texto::Instrucao, "Clique em Avançar  para continuar, e Cancelar para encerrar."},
    {1, Texto::Instrucao, "Clique no Botão Instrução para realizar o a Concessão de "},
    {1, Texto::Instrucao, "Abatimento."},
    {4, Texto::Instrucao, "Clique no Botão Gerar Pedido para Gerar um Novo Pedido"},
    {4, Texto::Instrucao, "para os produtos devolvidos."},
    {5, Texto::Instrucao, "Clique no Botão Instrução para realizar a Instrução desejada."},
    {6, Texto::Instrucao, "Informe o motivo da Devolução:"},
    {6, Texto::Campo, "Motivo"},
    {7, Texto::Instrucao, "Clique no botão abaixo para lançar o Título a Receber:"},
    {8, Texto::Instrucao, "Se desejar tranportar os Produtos Expedidos do Pedido"},
    {8, Texto::Instrucao, "Devolvido para o Pedido a ser Refaturado, clique no"},
    {8, Texto::Instrucao, "botão abaixo."},
    {9, Texto::Instrucao, "Clique no Botão Instrução para realizar a Concessão de "},
    {9, Texto::Instrucao, "Abatimento, ou no Botão Titulo Pagar para fazer um "},
    {9, Texto::Instrucao, "lançamento no valor do desconto."},
    {10, Texto::Instrucao, "Informe o Pedido de Venda para Abatimento:"},
    {10, Texto::Campo, "Pedido"},
};

// The instruction proposed by kind, extent and weight break: the column of
// the screen's parameters row, first match.
QString colunaInstrucao(int tipo, bool integral, bool quebraPeso)
{
    // Tested first so that a weight break wins over the extent: kind 0 with the break marked and
    // an integral return gives CLASSIFICACAO_SEM_ENVIO, not CODIGO_INSTRUCAO_INTEGRAL. For kind 1
    // the break is ignored and the next test decides.
    if ((tipo == 0 && quebraPeso) || tipo == 6)
        return QStringLiteral("CLASSIFICACAO_SEM_ENVIO");
    if (tipo == 0 || tipo == 1)
        return integral ? QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL") : QStringLiteral("CODIGO_INSTRUCAO_PARCIAL");
    if (tipo == 3 || tipo == 4)
        return QStringLiteral("CODIGO_BONIFICACAO");
    if (tipo == 8)
        return QStringLiteral("DEVOLUCAO_OUTRA_VENDA_S_ENVIO");
    // Kinds 2, 5 and 7 end here. The empty name tells instrucao() to propose nothing and leave the
    // instruction field as the window made it.
    return {};
}

// Goes from the returned order, found among the items of a distribution, to the distribution's own
// order and its outgoing invoice. The joins are inner and the EXISTS asks for a receivable title,
// so a distribution order lacking either gives no row. The ORDER BY matters because
// pedidoAgrupado() takes the first row, the lowest order number.
const char* const kPedidoAgrupado =
    "SELECT /* PRG #5123 */ D.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL\n"
    "  FROM KEPRA_VEN.DISTRIBUICAO_PEDIDO D, KEPRA_VEN.ITEM_DISTRIBUICAO_PEDIDO IP, KEPRA_MAT.NOTA_SAIDA N\n"
    " WHERE D.ID_DISTRIBUICAO_PEDIDO = IP.ID_DISTRIBUICAO_PEDIDO\n"
    "   AND N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
    "   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.TITULO_RECEBER T, KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "                WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "                  AND R.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO)\n"
    " ORDER BY D.SEQUENCIAL_PEDIDO";

// Q_ValidaPedido in two pieces: the orders with an open receivable title, and
// the conditions on the client, the representative and the order. The
// abatement lookup takes the first piece with conditions of its own. The
// returned order itself never takes its own abatement.
const char* const kValidaPedidoBase =
    "SELECT /* PRG #5123 */ p.sequencial_pedido \"Pedido\", p.codigo_empresa \"Empresa\",\n"
    "       p.sequencial_romaneio \"Romaneio\", p.data_emissao \"Emissão\"\n"
    "  FROM KEPRA_VEN.PEDIDO p\n"
    " WHERE EXISTS (SELECT 1 FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER r, KEPRA_FIN.TITULO_RECEBER t\n"
    "                WHERE t.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER\n"
    "                  AND r.SEQUENCIAL_PEDIDO = p.SEQUENCIAL_PEDIDO AND t.DATA_BAIXA IS NULL)\n";
// Starts with AND because it continues the WHERE of kValidaPedidoBase. When the candidate is the
// returned order itself, the last two conditions contradict each other and the query comes back
// empty, which SaiPedidoAbatimento treats as a refusal.
const char* const kValidaPedidoCondicoes =
    "   AND p.codigo_cliente = :codigo_cliente\n"
    "   AND p.codigo_representante = :codigo_representante\n"
    "   AND p.sequencial_pedido = :sequencial_pedido\n"
    "   AND p.sequencial_pedido <> :pedido_devolvido";

// The lookup's client and representative conditions: key lists, so that the
// values are bound and never written into the text the dialog runs.
constexpr int kListaCliente = 51231, kListaRepresentante = 51232, kListaPedidoDevolvido = 51233;
// The markers %1 to %3 take the three list keys. All three lists must be filled before the dialog
// opens: ANY over an empty list matches no order, while <> ALL over an empty list is true for
// every order and would let the returned one in.
const char* const kPesquisaPedidoCondicoes =
    "   AND p.codigo_cliente = ANY (ARRAY(SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %1))\n"
    "   and p.codigo_representante = ANY (ARRAY(SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %2))\n"
    "   AND p.sequencial_pedido <> ALL (ARRAY(SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = %3))";

// The reason typed or chosen: only an active one of the register is taken.
const char* const kMotivo =
    "SELECT /* PRG #5123 */ DESCRICAO, ATIVO FROM KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA\n"
    " WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :CODIGO";

// The inner join yields no row for an order without a category, and categoriaBonificacao() then
// answers false.
const char* const kVerificaCategoria =
    "SELECT /* PRG #5123 */ PEDIDO.SEQUENCIAL_PEDIDO, CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,\n"
    "       CATEGORIA_PEDIDO.OPERACAO OPERACAO_CATEGORIA\n"
    "  FROM KEPRA_VEN.PEDIDO PEDIDO\n"
    "  JOIN KEPRA_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO\n"
    "    ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    " WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// P_ID_DEVOLUCAO_PEDIDO carries the new return's id back: atualizaPedido binds 0 to it, executes,
// then reads the parameter again.
const char* const kIncluiDevolucao =
    "BEGIN /* PRG #5123 */ KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO(:P_SEQUENCIAL_PEDIDO,\n"
    "  :P_SEQUENCIAL_NOTA_SAIDA, :P_CODIGO_MOTIVO_DEVOLUCAO, :P_TIPO_DEVOLUCAO, :P_SEQUENCIAL_PEDIDO_ABATIMENTO,\n"
    "  :P_ID_DEVOLUCAO_PEDIDO); END;";

// Executed once per returned item. Only sequencial_produto, desconto and quantidade_devolvida
// change between calls; the other values describe the return and stay bound.
const char* const kAtualizaPedido =
    "BEGIN /* PRG #5123 */ KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO(:id_devolucao_pedido, :sequencial_pedido,\n"
    "  :codigo_motivo_devolucao, :sequencial_produto, :tipo_devolucao, :desconto, :quantidade_devolvida,\n"
    "  :sequencial_pedido_abatimento); END;";

// Ties the payable title to the return. Its own key comes from the sequence, so each execution
// adds another link row, and tituloPagar runs it once for a saved title.
const char* const kLigaTituloPagar =
    " INSERT INTO /*PRG #5123*/ kepra_ven.devolucao_pedido_pagar "
    "(ID_DEVOLUCAO_PEDIDO_PAGAR, ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_TITULO_PAGAR) "
    "VALUES (KEPRA_VEN.SQ_DEVOLUCAO_PEDIDO_PAGAR.NEXTVAL, :ID_DEVOLUCAO_PEDIDO, :SEQUENCIAL_TITULO_PAGAR)";

// Binds the abatement order, where 0 means that there is none. The procedures then receive null
// instead of an order numbered 0.
void ligaAbatimento(db::Param& p, qint64 abatimento)
{
    if (abatimento != 0)
        p.SetAsFloat(double(abatimento));
    else {
        p.SetAsFloat(0);
        // Clear must come last, since a value set after it would replace the null.
        p.Clear();
    }
}

} // namespace

// `tela` may be null, as it is when the wizard comes from the factory of
// InstalaAssistenteDevolucao; Tela() then looks the screen up on each use. Nothing here calls
// Tela() directly, so the wizard can be built before that screen is open.
TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QObject* owner, TelaDevolucao* tela)
    : receivables::TF_DevolucaoMercadoriaAssistente(owner), tela_(tela)
{
    // The company is passed as a function that asks Tela() when it is called, so it is the
    // screen's company at that moment and not the one at construction.
    pedidoDados_ = std::make_unique<PedidoDevolucao>(pedido, v_controla_numeracao_pedido,
                                                     [this] { return qint64(Tela().codigo_empresa); });
    // Points into the object held by pedidoDados_, so it is valid only while that object lives;
    // replacing pedidoDados_ would require setting this pointer again.
    Q_Pedido = &pedidoDados_->Q_Pedido;
    // The three texts are set once. The methods that use these queries close them, bind and open
    // again, so each use reads fresh rows.
    Q_PedidoAgrupado.SetSQLText(QString::fromUtf8(kPedidoAgrupado));
    Q_Verifica_Categoria.SetSQLText(QString::fromUtf8(kVerificaCategoria));
    Q_ValidaPedido.SetSQLText(QString::fromUtf8(kValidaPedidoBase) + QString::fromUtf8(kValidaPedidoCondicoes));
    criaJanela();
    // The steps open their windows by calling these function members, so the code around a window
    // (preparing, releasing, setting buttons) stays the same whatever is assigned here. A
    // replacement must return only when the window is finished with, because the step releases the
    // window right afterwards.
    mostraPedido = [](TF_DevolucaoDigitacaoPedido& janela) { janela.AbreNovo(); };
    mostraCaixas = [](TF_ExportacaoProdutosExpedidos& janela) { janela.exec(); };
    mostraManual = [](TF_DevolucaoExportacaoProdutosManual& janela) { janela.exec(); };
    mostraInstrucao = [](receivables::TF_Instrucao_Titulo& janela) { janela.exec(); };
    // Gives the title's key. An empty optional and a key of 0 both mean that no title was saved,
    // and tituloReceber() treats them alike.
    novoTituloReceber = [this]() -> std::optional<qint64> { return TituloReceberPelaLista(); };
    novoTituloPagar = [this] { return TituloPagarPelaLista(); };
}

namespace {

// The key (field `campo`) of the title that `dados` posts while `mostra`
// runs, 0 when none was posted or the row is not in `tabela` (key column
// `coluna`) afterwards: after an unsaved close the list's cursor rests on
// some other title, which must not be taken.
qint64 ChaveGravadaDurante(db::Dataset& dados, const QString& tabela, const QString& coluna, const QString& campo,
                           const std::function<void()>& mostra)
{
    // Holds the key of the latest post. If the dataset posts twice while `mostra` runs, the second
    // key replaces the first.
    qint64 postado = 0;
    // Puts the former handler back on every way out. The replacement refers to local variables of
    // this function, so leaving it installed after an exception would make a later post write to a
    // dead variable.
    struct Restaura {
        db::Dataset& d;
        std::function<void(db::Dataset&)> h;
        ~Restaura() { d.AfterPost = h; }
    } restaura{dados, dados.AfterPost};
    // The former handler runs first, so the key is read from the row as that handler leaves it.
    dados.AfterPost = [&postado, &campo, anterior = restaura.h](db::Dataset& d) {
        if (anterior)
            anterior(d);
        postado = d.FieldByName(campo).Value().toLongLong();
    };
    mostra();
    if (postado == 0)
        return 0;
    // Asks the table for the key by the key itself. A title posted as 512 whose row is not found
    // afterwards gives null here and so 0, the same answer as when nothing was posted.
    return BuscaValor(tabela, coluna, coluna, QVariant(postado)).isNull() ? 0 : postado;
}

} // namespace

// The receivable list made without showing it, on the first company's open,
// settled and overdue titles (key 0), and its "new" button pressed.
std::optional<qint64> TF_DevolucaoMercadoriaAssistente::TituloReceberPelaLista()
{
    // The guard below frees the list on every exit. ChaveGravadaDurante has already restored the
    // dataset's handler by then, because it returns or throws while the list is still alive.
    auto* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
    struct Libera {
        receivables::TF_Titulo_Receber_Novo* l;
        ~Libera() { l->Free(); }
    } libera{lista};
    // The company query must be open and on its first row before EMPRESA is bound from it below.
    lista->Q_Empresa->Open();
    lista->Q_Empresa->First();
    lista->Q_Titulo_Receber->Close();
    lista->Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA"))
        .SetAsFloat(lista->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    lista->Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        lista->Q_Titulo_Receber->ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
    lista->Q_Titulo_Receber->Open();
    // Two names for one key: the list's dataset calls the field CHAVE, while the table's column is
    // SEQUENCIAL_TITULO_RECEBER. The field is read at the post and the column is used to look the
    // row up again.
    return ChaveGravadaDurante(*lista->Q_Titulo_Receber, QStringLiteral("KEPRA_FIN.TITULO_RECEBER"),
                               QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("CHAVE"),
                               [lista] { lista->B_NovoClick(lista); });
}

// The payable list made without showing it, driven in its goods-return mode:
// a title inserted through it and its detail shown modally. The key taken is
// the title the detail saved (a row of the table), 0 when it saved none.
qint64 TF_DevolucaoMercadoriaAssistente::TituloPagarPelaLista()
{
    TelaDevolucao& t = Tela();
    auto* lista = forms::CreateForm<payables::TF_Titulo_Pagar>();
    struct Libera {
        payables::TF_Titulo_Pagar* l;
        ~Libera() { l->Free(); }
    } libera{lista};
    lista->Q_Empresa->Open();
    lista->Q_Empresa->First();
    // A reference into the list's own query, valid only until the guard above frees the list.
    db::Query& titulos = *lista->Q_TituloPagar;
    titulos.Close();
    titulos.ParamByName(QStringLiteral("EMPRESA"))
        .SetAsFloat(lista->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    titulos.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    titulos.Open();
    // Switches the list to its return mode and hands over the company, the party and the value.
    // v_ClienteDevolucao receives the screen's codigo_fornecedor, not its codigo_cliente. All of
    // it is set before Insert and before the detail is shown.
    lista->utiliza_devolucao = 1;
    lista->v_EmpresaDevolucao = double(t.codigo_empresa);
    lista->v_ClienteDevolucao = double(t.codigo_fornecedor);
    lista->v_ValorDevolucao = t.valor_devolucao;
    lista->F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The pointer is tested because the detail may have no such button.
    if (lista->F_Titulo_Pagar_Detalhe->b_parcela)
        lista->F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(false);
    // The row is put in insert state here, so the detail opens on a new title instead of the one
    // the cursor was on.
    titulos.Insert();
    const qint64 chave = ChaveGravadaDurante(titulos, QStringLiteral("KEPRA_FIN.TITULO_PAGAR"),
                                             QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                             [lista] { lista->F_Titulo_Pagar_Detalhe->exec(); });
    // A detail closed without saving can leave the row in Insert or Edit. The pending row is
    // dropped before the list is freed; the key was already taken above, so cancelling does not
    // change the result.
    if (titulos.State() == db::DataSetState::Insert || titulos.State() == db::DataSetState::Edit)
        titulos.Cancel();
    return chave;
}

// The window is created without a parent, so the wizard has to delete it. The click connections
// use the window as their context and end with it, so no click can reach a wizard that is gone.
TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente()
{
    delete janela_.data();
}

// Builds in a fixed order: pages with their layouts, labels, edits, buttons, then the connections.
// Layout order is creation order, and liga() needs the buttons already registered in botoes_.
void TF_DevolucaoMercadoriaAssistente::criaJanela()
{
    janela_ = new forms::TForm();
    janela_->setObjectName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    janela_->setWindowTitle(QStringLiteral("Assistente - Devolução Mercadoria"));
    // With CustomizeWindowHint only the hints named here apply, so the title bar has no close
    // button that would bypass Cancelar and Concluir, the buttons that set the screen's
    // `concluido`.
    janela_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    janela_->resize(498, 307);
    Notebook1 = new QStackedWidget(janela_);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // The form keeps a layout of its own (its toolbar strip); the notebook joins it.
    if (QLayout* layout = janela_->layout())
        layout->addWidget(Notebook1);
    else
        (new QVBoxLayout(janela_))->addWidget(Notebook1);
    // Each page: its instruction lines, a row with the page's field and step
    // buttons, and the bottom bar.
    struct Partes {
        // The instruction lines, one below the other at the top of the page.
        QVBoxLayout* texto;
        // The page's field and its step buttons, side by side.
        QHBoxLayout* linha;
        // The bottom bar. It begins with a stretch, which pushes its buttons to the right.
        QHBoxLayout* barra;
    };
    std::vector<Partes> partes;
    // The page number is the stacked widget's index and the index in `partes`, so all twelve are
    // created in order. Pages 2 and 3 stay blank and are never shown; leaving them out would shift
    // the later numbers used throughout the steps.
    for (int i = 0; i < 12; ++i) {
        auto* pagina = new QWidget(Notebook1);
        pagina->setObjectName(QStringLiteral("Pagina%1").arg(i));
        auto* v = new QVBoxLayout(pagina);
        Partes p{new QVBoxLayout(), new QHBoxLayout(), new QHBoxLayout()};
        v->addLayout(p.texto);
        v->addLayout(p.linha);
        v->addStretch(1);
        p.barra->addStretch();
        v->addLayout(p.barra);
        Notebook1->addWidget(pagina);
        partes.push_back(p);
    }
    for (const RotuloPagina& r : kRotulos) {
        auto* rotulo = new QLabel(QString::fromUtf8(r.texto), Notebook1->widget(r.pagina));
        (r.tipo == Texto::Instrucao ? static_cast<QBoxLayout*>(partes[size_t(r.pagina)].texto)
                                    : partes[size_t(r.pagina)].linha)
            ->addWidget(rotulo);
    }
    // The codes are whole numbers.
    const auto numero = [](QLineEdit* edit) {
        // Refuses signs, separators and letters while typing but accepts an empty field, which
        // converts to 0. Text placed by setText is not checked by a validator.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    };
    // Page 6: the reason and its description.
    CurrencyEdit1 = new QLineEdit(Notebook1->widget(6));
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    numero(CurrencyEdit1);
    partes[6].linha->addWidget(CurrencyEdit1);
    // Fires on Enter or when the field loses the focus, not on setText. Code that fills the field
    // itself must call SaiMotivo, as PesquisaMotivo does.
    QObject::connect(CurrencyEdit1, &QLineEdit::editingFinished, janela_, [this] { guarded([this] { SaiMotivo(); }); });
    // Page 10: the abatement order, filled only through its lookup.
    CurrencyEdit2 = new QLineEdit(Notebook1->widget(10));
    CurrencyEdit2->setObjectName(QStringLiteral("CurrencyEdit2"));
    CurrencyEdit2->setReadOnly(true);
    numero(CurrencyEdit2);
    partes[10].linha->addWidget(CurrencyEdit2);
    QObject::connect(CurrencyEdit2, &QLineEdit::editingFinished, janela_,
                     [this] { guarded([this] { SaiPedidoAbatimento(); }); });
    // Page 11: what follows the boxes of a re-invoicing.
    cxRadioGroup1 = new forms::TcxRadioGroup(Notebook1->widget(11));
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    // Item 0 leads to the instruction page and item 1 to the payable title; avancaPagina11 tests
    // these positions, so the order must not change.
    cxRadioGroup1->SetItems({QStringLiteral("Instrução"), QStringLiteral("Título a Pagar")});
    cxRadioGroup1->SetItemIndex(0);
    partes[11].linha->addWidget(cxRadioGroup1);

    for (const BotaoPagina& b : kBotoes) {
        auto* botao = new QToolButton(Notebook1->widget(b.pagina));
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setText(QString::fromUtf8(b.legenda));
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const Partes& p = partes[size_t(b.pagina)];
        (b.lugar == Lugar::Barra ? p.barra : p.linha)->addWidget(botao);
        // Registered by name so that the steps, liga() and Pressiona can reach a button through
        // Botao().
        botoes_.insert(botao->objectName(), botao);
    }
    // The reason's description follows its buttons; "-" until a reason is accepted.
    Label16 = new QLabel(QStringLiteral("-"), Notebook1->widget(6));
    Label16->setObjectName(QStringLiteral("Label16"));
    partes[6].linha->addWidget(Label16, 1);

    using W = TF_DevolucaoMercadoriaAssistente;
    for (const char* nome : kCancelar)
        liga(QString::fromLatin1(nome), &W::cancelaPergunta);
    // The reason page's Cancelar stands apart from the loop above because it leaves without a
    // question: no update has run when this page is passed for the first time.
    liga(QStringLiteral("SpeedButton13"), &W::cancelaMotivo);
    liga(QStringLiteral("SpeedButton14"), &W::avancaMotivo);
    liga(QStringLiteral("SpeedButton39"), &W::avancaAbatimento);
    liga(QStringLiteral("SpeedButton40"), &W::voltaAbatimento);
    liga(QStringLiteral("SpeedButton1"), &W::voltaPagina0);
    liga(QStringLiteral("SpeedButton2"), &W::avancaPagina0);
    // The Voltar buttons of pages 1, 5 and 9 share one handler, as the page to return to depends
    // on the kind and not on the page being left.
    liga(QStringLiteral("SpeedButton5"), &W::voltaInstrucao);
    liga(QStringLiteral("SpeedButton11"), &W::voltaInstrucao);
    liga(QStringLiteral("SpeedButton35"), &W::voltaInstrucao);
    liga(QStringLiteral("SpeedButton3"), &W::avancaPagina1);
    liga(QStringLiteral("SpeedButton19"), &W::voltaPagina7);
    liga(QStringLiteral("SpeedButton16"), &W::voltaPagina4);
    liga(QStringLiteral("SpeedButton15"), &W::avancaPagina4);
    liga(QStringLiteral("SpeedButton24"), &W::voltaPagina8);
    liga(QStringLiteral("SpeedButton23"), &W::avancaPagina8);
    liga(QStringLiteral("SpeedButton43"), &W::voltaPagina11);
    liga(QStringLiteral("SpeedButton42"), &W::avancaPagina11);
    liga(QStringLiteral("B_GerarPedido"), &W::atualizaPedido);
    liga(QStringLiteral("B_Instrucao"), &W::instrucao);
    liga(QStringLiteral("SpeedButton4"), &W::instrucao);
    liga(QStringLiteral("SpeedButton33"), &W::instrucao);
    liga(QStringLiteral("SpeedButton20"), &W::tituloReceber);
    liga(QStringLiteral("SpeedButton37"), &W::tituloPagarPagina9);
    liga(QStringLiteral("b_Pedido"), &W::geraPedido);
    liga(QStringLiteral("SpeedButton22"), &W::exportaCaixas);
    liga(QStringLiteral("b_ExpManual"), &W::exportaManual);
    liga(QStringLiteral("SpeedButton17"), &W::PesquisaMotivo);
    liga(QStringLiteral("SpeedButton38"), &W::PesquisaPedidoAbatimento);
    // The reason register, owned by the wizard's window.
    QObject::connect(Botao(QStringLiteral("SpeedButton21")), &QToolButton::clicked, janela_,
                     [this] { guarded([this] { MostraMotivosDevolucao(janela_); }); });
    // Links each field with its "..." button, so both fields and both buttons must exist at this
    // point.
    forms::TeclaConsulta::Liga(CurrencyEdit1, Botao(QStringLiteral("SpeedButton17")), janela_);
    forms::TeclaConsulta::Liga(CurrencyEdit2, Botao(QStringLiteral("SpeedButton38")), janela_);
    // These three end the wizard whatever their caption says. SpeedButton2, SpeedButton3 and
    // SpeedButton42 also can end it, but only while their caption is "&Concluir".
    liga(QStringLiteral("SpeedButton18"), &W::concluiBotao);
    liga(QStringLiteral("SpeedButton8"), &W::concluiBotao);
    liga(QStringLiteral("SpeedButton34"), &W::concluiBotao);
}

void TF_DevolucaoMercadoriaAssistente::liga(const QString& nome, void (TF_DevolucaoMercadoriaAssistente::*metodo)())
{
    // Botao() throws for an unknown name, so a misspelt one here stops the construction of the
    // wizard instead of leaving a dead button.
    QObject::connect(Botao(nome), &QToolButton::clicked, janela_, [this, metodo] { guarded([this, metodo] { (this->*metodo)(); }); });
}

QToolButton* TF_DevolucaoMercadoriaAssistente::Botao(const QString& nome) const
{
    QToolButton* b = botoes_.value(nome);
    if (!b)
        throw Error(QStringLiteral("O assistente não tem o botão %1").arg(nome));
    return b;
}

int TF_DevolucaoMercadoriaAssistente::Pagina() const { return Notebook1->currentIndex(); }

void TF_DevolucaoMercadoriaAssistente::habilita(const QString& nome, bool on) { Botao(nome)->setEnabled(on); }
void TF_DevolucaoMercadoriaAssistente::legenda(const QString& nome, const QString& texto) { Botao(nome)->setText(texto); }
void TF_DevolucaoMercadoriaAssistente::mostraPagina(int pagina) { Notebook1->setCurrentIndex(pagina); }

TelaDevolucao& TF_DevolucaoMercadoriaAssistente::Tela() const
{
    // A screen given at construction wins over the global one. The cast gives null both when no
    // screen is open and when the open one is not a TelaDevolucao, and both cases end in the same
    // error.
    TelaDevolucao* t = tela_ ? tela_ : dynamic_cast<TelaDevolucao*>(receivables::F_DevolucaoMercadoria);
    if (!t)
        throw Error(QStringLiteral("A tela de devolução de mercadoria não está aberta!"));
    return *t;
}

// The kind, extent and weight break are read from the screen on each call and never stored, so a
// change made there during the wizard would alter the path from the next step on.
int TF_DevolucaoMercadoriaAssistente::tipo() const { return Tela().AdrockRadioGroup1->ItemIndex(); }
bool TF_DevolucaoMercadoriaAssistente::integral() const { return Tela().AdrockRadioGroup2->ItemIndex() == 1; }
bool TF_DevolucaoMercadoriaAssistente::quebraPeso() const { return Tela().CheckBox1->isChecked(); }
// Empty text gives 0, as does a number too large for 64 bits, and SaiMotivo refuses 0.
qint64 TF_DevolucaoMercadoriaAssistente::motivo() const { return CurrencyEdit1->text().trimmed().toLongLong(); }

// Showing resets every public field (a wizard shown again starts clean) and
// opens the first page of the kind.
void TF_DevolucaoMercadoriaAssistente::FormShow()
{
    sequencial_pedido_abatimento = 0;
    atualiza_item = false;
    pedido = 0;
    gerou_titulo = 0;
    gerou_titulo_receber = 0;
    tipo_devolucao.clear();
    titulo_devolucao = false;
    v_controla_numeracao_pedido = 0;
    fechado_ = false;
    cxRadioGroup1->SetItemIndex(0);
    // Restores the state and caption that a former run left behind. Without it a SpeedButton2
    // still reading "&Concluir" would make kind 7 finish at once in avancaPagina0 instead of
    // offering a payable title.
    for (const BotaoPagina& b : kBotoes) {
        habilita(QString::fromLatin1(b.nome), true);
        legenda(QString::fromLatin1(b.nome), QString::fromUtf8(b.legenda));
    }
    // Kind 2 has neither a reason nor an update step: it starts on the instruction page, with no
    // way back, and instrucao() enables Concluir after its window closes. The other kinds start at
    // the reason, whose Avançar waits for SaiMotivo to accept a code.
    if (tipo() == 2) {
        mostraPagina(5);
        habilita(QStringLiteral("SpeedButton11"), false);
        legenda(QStringLiteral("SpeedButton8"), QStringLiteral("&Concluir"));
        habilita(QStringLiteral("SpeedButton8"), false);
    } else {
        mostraPagina(6);
        habilita(QStringLiteral("SpeedButton14"), false);
    }
    habilita(QStringLiteral("SpeedButton1"), false);
    Tela().assistente_ativo = 1;
}

void TF_DevolucaoMercadoriaAssistente::Executa()
{
    // Must run before the window is shown: it clears fechado_ and picks the first page from the
    // kind chosen on the screen.
    FormShow();
    janela_->exec();
}

void TF_DevolucaoMercadoriaAssistente::Pressiona(const QString& nome)
{
    QToolButton* b = Botao(nome);
    // Presses a button by name under the limits a user would have. isHidden looks at the button's
    // own state, so a button on a page that is not the current one still passes; b_ExpManual is
    // refused when avancaPagina4 has hidden it.
    if (!b->isEnabled() || b->isHidden() || fechado_)
        throw Error(QStringLiteral("O botão %1 do assistente não está disponível").arg(nome));
    b->click();
}

void TF_DevolucaoMercadoriaAssistente::conclui()
{
    // The result is stored before the window closes, so whoever waits for Executa finds it set.
    // fechado_ makes Pressiona refuse any press after this.
    Tela().concluido = true;
    fechado_ = true;
    janela_->close();
}

void TF_DevolucaoMercadoriaAssistente::cancela(bool pergunta)
{
    if (pergunta && MessageDlg(QString::fromUtf8(kCancelaPergunta), MsgType::Warning, mbYes | mbNo) != mrYes)
        return;
    TelaDevolucao& t = Tela();
    // Empties the screen's list of returned items one by one: three rows mean three calls. The
    // loop relies on RemoveItem taking a row away each time, otherwise it would not end. A list
    // that is missing or closed is skipped.
    if (t.Q_WorkItemPedido && t.Q_WorkItemPedido->Active())
        while (!t.Q_WorkItemPedido->IsEmpty())
            t.RemoveItem();
    t.concluido = false;
    fechado_ = true;
    janela_->close();
}

// Wrappers without parameters, because liga() accepts only methods of that form.
void TF_DevolucaoMercadoriaAssistente::cancelaPergunta() { cancela(true); }
void TF_DevolucaoMercadoriaAssistente::cancelaMotivo() { cancela(false); }
void TF_DevolucaoMercadoriaAssistente::concluiBotao() { conclui(); }

// The reason: 0 is refused, and so is a code not registered.
bool TF_DevolucaoMercadoriaAssistente::SaiMotivo()
{
    // Returns true only for a registered, active code. Avançar follows the result, so a code
    // accepted earlier cannot carry the wizard on after a refused one is entered.
    const qint64 codigo = motivo();
    if (codigo == 0) {
        MessageDlg(QStringLiteral("É necessário informar o motivo da Devolução! "), MsgType::Information, mbOK);
        habilita(QStringLiteral("SpeedButton14"), false);
        CurrencyEdit1->setFocus();
        return false;
    }
    db::Query q;
    q.SetSQLText(QString::fromUtf8(kMotivo));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    q.Open();
    // Empty means accepted. The missing row is tested first because ATIVO can be read only when
    // there is one.
    const QString recusa = q.IsEmpty() ? QStringLiteral("Motivo de devolução não cadastrado!")
                           : q.FieldByName(QStringLiteral("ATIVO")).AsInteger() != 1
                               ? QStringLiteral("Motivo de devolução inativo!")
                               : QString();
    if (!recusa.isEmpty()) {
        Label16->clear();
        MessageDlg(recusa, MsgType::Information, mbOK);
        habilita(QStringLiteral("SpeedButton14"), false);
        CurrencyEdit1->setFocus();
        return false;
    }
    const QString descricao = q.FieldByName(QStringLiteral("DESCRICAO")).AsString();
    Label16->setText(descricao);
    habilita(QStringLiteral("SpeedButton14"), true);
    return true;
}

qint64 TF_DevolucaoMercadoriaAssistente::representanteDoPedido() const
{
    // Looked up on each call from the returned order; a result without a value converts to 0.
    return BuscaValor(QStringLiteral("kepra_ven.pedido"), QStringLiteral("codigo_representante"),
                      QStringLiteral("sequencial_pedido"), QVariant(qlonglong(Tela().SEQUENCIAL_PEDIDO)))
        .toLongLong();
}

// The abatement order must have an open title and be of the same client and
// representative; the client and representative are bound.
void TF_DevolucaoMercadoriaAssistente::SaiPedidoAbatimento()
{
    const qint64 valor = CurrencyEdit2->text().trimmed().toLongLong();
    // An empty or zero field is not an error here: the function leaves both the stored order and
    // the button as they were.
    if (valor <= 0)
        return;
    db::Query& q = Q_ValidaPedido;
    q.Close();
    q.ParamByName(QStringLiteral("codigo_cliente")).SetAsInteger(Tela().codigo_cliente);
    q.ParamByName(QStringLiteral("codigo_representante")).SetAsInteger(representanteDoPedido());
    q.ParamByName(QStringLiteral("sequencial_pedido")).SetAsInteger(valor);
    q.ParamByName(QStringLiteral("pedido_devolvido")).SetAsInteger(Tela().SEQUENCIAL_PEDIDO);
    q.Open();
    // A row means that the order met all the conditions. Only then is it kept for the update step
    // and for the instruction, and only then does Avançar open.
    if (!q.IsEmpty()) {
        sequencial_pedido_abatimento = valor;
        habilita(QStringLiteral("SpeedButton39"), true);
    } else
        habilita(QStringLiteral("SpeedButton39"), false);
}

void TF_DevolucaoMercadoriaAssistente::avancaMotivo()
{
    const int k = tipo();
    // Kind 5 has no further step, so the wizard stays on the reason page.
    if (k == 5)
        return;
    // Kind 8 needs the abatement order before the update, because atualizaPedido passes it to both
    // procedures. Avançar stays off until SaiPedidoAbatimento accepts an order.
    if (k == 8) {
        mostraPagina(10);
        habilita(QStringLiteral("SpeedButton39"), false);
        habilita(QStringLiteral("SpeedButton40"), true);
        habilita(QStringLiteral("SpeedButton41"), true);
        return;
    }
    if (k == 0 || k == 1 || k == 3 || k == 4 || k == 6 || k == 7) {
        mostraPagina(0);
        habilita(QStringLiteral("SpeedButton1"), true);
        // Opens again when atualizaPedido succeeds, so the steps after this page can count on a
        // stored return.
        habilita(QStringLiteral("SpeedButton2"), false);
    }
}

void TF_DevolucaoMercadoriaAssistente::avancaAbatimento()
{
    mostraPagina(0);
    habilita(QStringLiteral("SpeedButton1"), true);
    habilita(QStringLiteral("SpeedButton2"), false);
}

void TF_DevolucaoMercadoriaAssistente::voltaAbatimento() { mostraPagina(6); }
// Lands on the reason for kind 8 too; going forward from there passes the abatement page again.
void TF_DevolucaoMercadoriaAssistente::voltaPagina0() { mostraPagina(6); }

void TF_DevolucaoMercadoriaAssistente::avancaPagina0()
{
    // From here the kinds part: 0 and 3 go to the instruction, 1 to the new order, 4 to the
    // instruction and then the receivable title, 6 to a choice of instruction or payable title, 7
    // to the payable title, and 8 to the instruction on page 5.
    switch (tipo()) {
    case 0:
    case 3:
        mostraPagina(1);
        habilita(QStringLiteral("SpeedButton5"), true);
        // This caption is what avancaPagina1 tests. With "&Concluir" the press ends the wizard;
        // kind 4 below sets "&Avançar >" and so goes on to page 7.
        legenda(QStringLiteral("SpeedButton3"), QStringLiteral("&Concluir"));
        habilita(QStringLiteral("SpeedButton3"), false);
        break;
    case 1:
        mostraPagina(4);
        habilita(QStringLiteral("SpeedButton16"), true);
        legenda(QStringLiteral("SpeedButton15"), QStringLiteral("&Avançar >"));
        habilita(QStringLiteral("SpeedButton15"), false);
        break;
    case 4:
        // A bonus order needs no instruction and no receivable title, so the wizard ends right
        // after the update.
        if (categoriaBonificacao()) {
            conclui();
            return;
        }
        mostraPagina(1);
        habilita(QStringLiteral("SpeedButton5"), true);
        legenda(QStringLiteral("SpeedButton3"), QStringLiteral("&Avançar >"));
        habilita(QStringLiteral("SpeedButton3"), false);
        break;
    case 6:
        mostraPagina(9);
        habilita(QStringLiteral("SpeedButton35"), true);
        habilita(QStringLiteral("SpeedButton34"), false);
        habilita(QStringLiteral("SpeedButton33"), true);
        habilita(QStringLiteral("SpeedButton37"), true);
        break;
    case 7:
        // Kind 7 uses the same button twice. The first press makes the payable title; once one is
        // saved botoesTituloPagar changes the caption to "&Concluir", and the second press
        // finishes. If none was saved the caption differs and a press tries again.
        if (Botao(QStringLiteral("SpeedButton2"))->text() == QStringLiteral("&Concluir"))
            conclui();
        else
            tituloPagar(0);
        break;
    case 8:
        mostraPagina(5);
        habilita(QStringLiteral("SpeedButton11"), true);
        legenda(QStringLiteral("SpeedButton8"), QStringLiteral("&Concluir"));
        habilita(QStringLiteral("SpeedButton8"), false);
        break;
    default:
        break;
    }
}

void TF_DevolucaoMercadoriaAssistente::voltaInstrucao()
{
    const int k = tipo();
    if (k == 2)
        return;
    // Kind 1 reached its instruction through the choice on page 11; the other kinds came straight
    // from the update page.
    mostraPagina(k == 1 ? 11 : 0);
}

void TF_DevolucaoMercadoriaAssistente::avancaPagina1()
{
    if (Botao(QStringLiteral("SpeedButton3"))->text() == QStringLiteral("&Concluir")) {
        conclui();
        return;
    }
    mostraPagina(7);
    habilita(QStringLiteral("SpeedButton18"), false);
}

void TF_DevolucaoMercadoriaAssistente::voltaPagina7()
{
    mostraPagina(1);
    habilita(QStringLiteral("SpeedButton5"), true);
    // Off again, so the instruction has to be run once more before page 7 can be reached a second
    // time.
    habilita(QStringLiteral("SpeedButton3"), false);
}

void TF_DevolucaoMercadoriaAssistente::voltaPagina4()
{
    if (tipo() == 1)
        mostraPagina(0);
}

void TF_DevolucaoMercadoriaAssistente::avancaPagina4()
{
    mostraPagina(8);
    // The manual export is offered only under one billing method. Visibility is set each time the
    // page is reached from page 4, since FormShow restores the enabled state and captions but not
    // the visibility.
    Botao(QStringLiteral("b_ExpManual"))
        ->setVisible(ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QStringLiteral("METODO_E"));
}

void TF_DevolucaoMercadoriaAssistente::voltaPagina8()
{
    mostraPagina(4);
    // Same state that geraPedido leaves: the order step is done, so the way back to the update
    // stays closed and the way forward open.
    habilita(QStringLiteral("SpeedButton16"), false);
    habilita(QStringLiteral("SpeedButton15"), true);
}

void TF_DevolucaoMercadoriaAssistente::avancaPagina8()
{
    if (tipo() != 1)
        return;
    mostraPagina(11);
    habilita(QStringLiteral("SpeedButton44"), true);
    habilita(QStringLiteral("SpeedButton43"), true);
    habilita(QStringLiteral("SpeedButton42"), true);
}

void TF_DevolucaoMercadoriaAssistente::voltaPagina11() { mostraPagina(8); }

void TF_DevolucaoMercadoriaAssistente::avancaPagina11()
{
    // The caption becomes "&Concluir" after a payable title was saved from this page. While none
    // is saved, the choice is read again on each press, so the user may still switch to the
    // instruction.
    if (Botao(QStringLiteral("SpeedButton42"))->text() == QStringLiteral("&Concluir")) {
        conclui();
        Tela().assistente_ativo = 0;
        return;
    }
    if (tipo() != 1)
        return;
    if (cxRadioGroup1->ItemIndex() == 0) {
        mostraPagina(1);
        habilita(QStringLiteral("SpeedButton5"), true);
        legenda(QStringLiteral("SpeedButton3"), QStringLiteral("&Concluir"));
        habilita(QStringLiteral("SpeedButton3"), false);
    } else if (cxRadioGroup1->ItemIndex() == 1)
        tituloPagar(11);
}

// Kind 4: whether the returned order's category is a bonus ("B").
bool TF_DevolucaoMercadoriaAssistente::categoriaBonificacao()
{
    db::Query& q = Q_Verifica_Categoria;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsInteger(Tela().SEQUENCIAL_PEDIDO);
    q.Open();
    // True as soon as one row has the operation "B". The value is read from OPERACAO;
    // DESCRICAO_CATEGORIA plays no part.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("OPERACAO_CATEGORIA")).AsString() == QStringLiteral("B"))
            return true;
    return false;
}

// A column of the grouped order's first distribution row; 0 without a row.
qint64 TF_DevolucaoMercadoriaAssistente::pedidoAgrupado(const QString& coluna)
{
    // `coluna` must be a column of kPedidoAgrupado. Both callers read 0 as "not found" and keep
    // the value they already had, so an order marked as grouped but without a distribution row
    // still works with its own invoice and titles.
    db::Query& q = Q_PedidoAgrupado;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsInteger(Tela().SEQUENCIAL_PEDIDO);
    q.Open();
    if (q.IsEmpty())
        return 0;
    q.First();
    return q.FieldByName(coluna).AsLargeInt();
}

// The update step: the return row and one call per returned item, all in one
// unit; an error undoes the whole step and is shown.
void TF_DevolucaoMercadoriaAssistente::atualizaPedido()
{
    // Sets the update button on every way out, the answer No and an exception included: off once
    // an update stands, on otherwise.
    struct Reabilita {
        TF_DevolucaoMercadoriaAssistente* w;
        ~Reabilita() { w->habilita(QStringLiteral("B_GerarPedido"), !w->atualiza_item); }
    } reabilita{this};
    if (MessageDlg(QStringLiteral("Confirma atualização do pedido? "), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    TelaDevolucao& t = Tela();
    const int k = tipo();
    // The tests run in order, so a weight break overrides the kind: kind 1 with the break marked
    // is stored as "Q", not "R". Kinds without a letter of their own, such as 0, 6 and 7, get "D".
    // instrucao() later compares this value with "O".
    tipo_devolucao = quebraPeso() ? QStringLiteral("Q")
                     : k == 1     ? QStringLiteral("R")
                     : (k == 3 || k == 4) ? QStringLiteral("B")
                     : k == 8     ? QStringLiteral("O")
                                  : QStringLiteral("D");
    // A grouped order was invoiced through its distribution's order, so that invoice replaces the
    // screen's when one is found.
    qint64 nota = t.sequencial_nota_saida;
    if (t.pedido_agrupado == 1) {
        const qint64 agrupada = pedidoAgrupado(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
        if (agrupada != 0)
            nota = agrupada;
    }
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_atualiza_devolucao"));
    // Kept because the screen's id is overwritten before the items are processed. On failure it is
    // put back, so the screen does not hold the id of a return that was rolled back.
    const qint64 idAnterior = t.ID_DEVOLUCAO_PEDIDO;
    try {
        db::Query inclui;
        inclui.SetSQLText(QString::fromUtf8(kIncluiDevolucao));
        inclui.ParamByName(QStringLiteral("P_SEQUENCIAL_PEDIDO")).SetAsFloat(double(t.SEQUENCIAL_PEDIDO));
        inclui.ParamByName(QStringLiteral("P_SEQUENCIAL_NOTA_SAIDA")).SetAsFloat(double(nota));
        inclui.ParamByName(QStringLiteral("P_CODIGO_MOTIVO_DEVOLUCAO")).SetAsFloat(double(motivo()));
        inclui.ParamByName(QStringLiteral("P_TIPO_DEVOLUCAO")).SetAsString(tipo_devolucao);
        ligaAbatimento(inclui.ParamByName(QStringLiteral("P_SEQUENCIAL_PEDIDO_ABATIMENTO")), sequencial_pedido_abatimento);
        inclui.ParamByName(QStringLiteral("P_ID_DEVOLUCAO_PEDIDO")).SetAsFloat(0);
        inclui.ExecSQL();
        // Must be read before the items are bound, since each item call refers to the new return
        // by this id.
        t.ID_DEVOLUCAO_PEDIDO = inclui.ParamByName(QStringLiteral("P_ID_DEVOLUCAO_PEDIDO")).Value().toLongLong();

        // One statement, prepared once, for every item.
        db::Query item;
        item.SetSQLText(QString::fromUtf8(kAtualizaPedido));
        item.ParamByName(QStringLiteral("id_devolucao_pedido")).SetAsFloat(double(t.ID_DEVOLUCAO_PEDIDO));
        item.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(double(t.SEQUENCIAL_PEDIDO));
        item.ParamByName(QStringLiteral("codigo_motivo_devolucao")).SetAsFloat(double(motivo()));
        item.ParamByName(QStringLiteral("tipo_devolucao")).SetAsString(tipo_devolucao);
        ligaAbatimento(item.ParamByName(QStringLiteral("sequencial_pedido_abatimento")), sequencial_pedido_abatimento);
        db::Dataset& itens = *t.Q_WorkItemPedido;
        // Walks the screen's own dataset, so its cursor is moved and rests at the end afterwards.
        for (itens.First(); !itens.Eof(); itens.Next()) {
            item.ParamByName(QStringLiteral("sequencial_produto"))
                .SetAsFloat(itens.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat());
            // The discount is money: bound as the field's exact value, an empty one as 0.
            const QVariant desconto = itens.FieldByName(QStringLiteral("DESCONTO")).Value();
            if (desconto.isNull())
                item.ParamByName(QStringLiteral("desconto")).SetAsFloat(0);
            else
                item.ParamByName(QStringLiteral("desconto")).SetValue(desconto);
            item.ParamByName(QStringLiteral("quantidade_devolvida"))
                .SetAsFloat(itens.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat());
            item.ExecSQL();
        }
        // Reached only when every item went through. If the third of three items is refused, the
        // return row and the first two items are undone with it.
        unidade.commit();
    } catch (const Abort&) {
        // Abort ends the operation without a message here: the step is undone and the exception
        // passed on. Other errors are shown below and go no further.
        unidade.rollback();
        t.ID_DEVOLUCAO_PEDIDO = idAnterior;
        throw;
    } catch (...) {
        // The rollback comes before the message, so no transaction stays open while the user reads
        // it.
        unidade.rollback();
        t.ID_DEVOLUCAO_PEDIDO = idAnterior;
        atualiza_item = false;
        habilita(QStringLiteral("SpeedButton2"), false);
        habilita(QStringLiteral("SpeedButton1"), true);
        MessageDlg(exceptionText(std::current_exception()), MsgType::Error, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Processamento Concluído!"), MsgType::Information, mbOK);
    // Closes the step: the guard above reads this flag and keeps the update button off, and with
    // Voltar off as well the return cannot be stored a second time.
    atualiza_item = true;
    habilita(QStringLiteral("SpeedButton1"), false);
    habilita(QStringLiteral("SpeedButton2"), true);
}

// The instruction window in return mode on the return's titles, with the
// proposed instruction.
void TF_DevolucaoMercadoriaAssistente::instrucao()
{
    // On page 9 the instruction and the payable title exclude each other; tituloPagarPagina9 does
    // the same to the instruction button.
    habilita(QStringLiteral("SpeedButton37"), false);
    TelaDevolucao& t = Tela();
    // Runs however the window ends, even when no instruction was given or an error was thrown:
    // going back from pages 1 and 9 is closed and finishing is opened. Buttons of the pages not in
    // use are set too, which changes nothing visible.
    struct Depois {
        TF_DevolucaoMercadoriaAssistente* w;
        ~Depois()
        {
            w->habilita(QStringLiteral("SpeedButton35"), false);
            w->habilita(QStringLiteral("SpeedButton34"), true);
            w->habilita(QStringLiteral("SpeedButton5"), false);
            w->habilita(QStringLiteral("SpeedButton3"), true);
            w->habilita(QStringLiteral("SpeedButton8"), true);
        }
    } depois{this};
    auto* janela = new receivables::TF_Instrucao_Titulo();
    struct Libera {
        receivables::TF_Instrucao_Titulo* j;
        ~Libera()
        {
            j->devolucao = false;
            delete j;
        }
    } libera{janela};
    janela->tela = &t;
    janela->devolucao = true;
    janela->Q_Titulo.Close();
    // The screen's query replaces the window's own text and must have a SEQUENCIAL_PEDIDO
    // parameter, bound below.
    janela->Q_Titulo.SetSQLText(t.sqlTitulo);
    // Picks the order whose titles are listed. With returned order 100, abatement order 250 and
    // distribution order 300, type "O" lists the titles of 250, a grouped order those of 300, and
    // any other return those of 100.
    qint64 pedidoTitulos = t.SEQUENCIAL_PEDIDO;
    if (tipo_devolucao == QStringLiteral("O"))
        pedidoTitulos = sequencial_pedido_abatimento;
    else if (t.pedido_agrupado == 1) {
        const qint64 agrupado = pedidoAgrupado(QStringLiteral("SEQUENCIAL_PEDIDO"));
        if (agrupado != 0)
            pedidoTitulos = agrupado;
    }
    janela->Q_Titulo.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(double(pedidoTitulos));
    janela->Q_Titulo.Open();
    // The search controls are switched off because the list must stay on the return's titles; a
    // new search would replace them.
    for (QWidget* w : std::initializer_list<QWidget*>{janela->ComboBox_Campo, janela->ComboBox_Operador,
                                                      janela->CheckBox_Periodo, janela->ComboBox_Empresa,
                                                      janela->B_Pesquisar, janela->B_SelecionarTodos})
        if (w)
            w->setEnabled(false);
    const QString coluna = colunaInstrucao(tipo(), integral(), quebraPeso());
    // Without an open parameters row nothing is proposed and the field keeps its content. With a
    // row whose column is null, the code and the description are both blanked.
    if (!coluna.isEmpty() && t.Q_Parametros && t.Q_Parametros->Active() && !t.Q_Parametros->IsEmpty()) {
        const QVariant codigo = t.Q_Parametros->FieldByName(coluna).Value();
        janela->Edit_Instrucao->SetText(codigo.isNull() ? QString() : QString::number(codigo.toLongLong()));
        janela->Label_Instrucao->setText(
            codigo.isNull() ? QString()
                            : BuscaValor(QStringLiteral("KEPRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                         QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigo)
                                  .toString());
    }
    mostraInstrucao(*janela);
}

void TF_DevolucaoMercadoriaAssistente::tituloReceber()
{
    if (!novoTituloReceber)
        throw Error(QStringLiteral("A lista de títulos a receber não está disponível"));
    titulo_devolucao = true;
    // A key is stored only when a title was saved; otherwise gerou_titulo_receber keeps its value.
    if (const std::optional<qint64> chave = novoTituloReceber(); chave && *chave != 0)
        gerou_titulo_receber = *chave;
    // Finishing is allowed whether or not a title was saved.
    habilita(QStringLiteral("SpeedButton18"), true);
}

void TF_DevolucaoMercadoriaAssistente::tituloPagarPagina9()
{
    // Switched off before the title is made, and not switched on again by botoesTituloPagar,
    // whatever the outcome.
    habilita(QStringLiteral("SpeedButton33"), false);
    tituloPagar(9);
}

// The payable title of the return: the key the detail saved (0 when none)
// and its link row are one unit of work, so a link the database refuses
// takes its title with it; the buttons follow the outcome in every case.
void TF_DevolucaoMercadoriaAssistente::tituloPagar(int origem)
{
    if (!novoTituloPagar)
        throw Error(QStringLiteral("A lista de títulos a pagar não está disponível"));
    // Declared before the unit of work, so it runs after the unit has ended and sees the final
    // gerou_titulo.
    struct Botoes {
        TF_DevolucaoMercadoriaAssistente* w;
        int origem;
        ~Botoes() { w->botoesTituloPagar(origem); }
    } botoes{this, origem};
    // Cleared first, so that an error anywhere below leaves 0 and the buttons are set as for a
    // title that was not made.
    gerou_titulo = 0;
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_titulo_pagar_devolucao"));
    const qint64 chave = novoTituloPagar();
    if (chave != 0) {
        db::Query q;
        q.SetSQLText(QString::fromUtf8(kLigaTituloPagar));
        q.ParamByName(QStringLiteral("ID_DEVOLUCAO_PEDIDO")).SetAsFloat(double(Tela().ID_DEVOLUCAO_PEDIDO));
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsFloat(double(chave));
        q.ExecSQL();
    }
    // Also reached with key 0, when no link was written.
    unidade.commit();
    // Stored only after the commit, so a nonzero value means that both the title and its link are
    // in the database.
    gerou_titulo = chave;
}

// The buttons after the payable step, by where it started. The update button
// comes back only while no update stands: pressing it again would store a
// second return and count every item twice.
void TF_DevolucaoMercadoriaAssistente::botoesTituloPagar(int origem)
{
    const bool gerou = gerou_titulo != 0;
    // After the update page with a title saved, only "&Concluir" is left: Voltar, Cancelar and the
    // update button are off. Without one, "&Avançar" lets the user try again and the other two
    // open. The comparison in avancaPagina0 looks only for "&Concluir", so the missing " >" is
    // harmless.
    if (origem == 0) {
        legenda(QStringLiteral("SpeedButton2"), gerou ? QStringLiteral("&Concluir") : QStringLiteral("&Avançar"));
        habilita(QStringLiteral("SpeedButton2"), true);
        habilita(QStringLiteral("SpeedButton1"), !gerou);
        habilita(QStringLiteral("SpeedButton25"), !gerou);
        habilita(QStringLiteral("B_GerarPedido"), !gerou && !atualiza_item);
    } else if (origem == 11) {
        legenda(QStringLiteral("SpeedButton42"), gerou ? QStringLiteral("&Concluir") : QStringLiteral("&Avançar"));
        habilita(QStringLiteral("SpeedButton42"), true);
        habilita(QStringLiteral("SpeedButton43"), !gerou);
        // Unlike the update page, Cancelar stays available here even when a title was saved.
        habilita(QStringLiteral("SpeedButton44"), true);
    } else {
        // Reached with origin 9. Finishing opens in both cases, and a saved title switches its own
        // button off, so a second one cannot be made from this page.
        habilita(QStringLiteral("SpeedButton35"), !gerou);
        habilita(QStringLiteral("SpeedButton34"), true);
        if (gerou)
            habilita(QStringLiteral("SpeedButton37"), false);
        else
            habilita(QStringLiteral("B_GerarPedido"), !atualiza_item);
    }
}

// The reason lookup: a chosen code goes into the reason and is checked.
void TF_DevolucaoMercadoriaAssistente::PesquisaMotivo()
{
    CurrencyEdit1->setFocus();
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        QStringLiteral("select /* PRG #5123 */ codigo_motivo_devolucao_venda \"Código\", descricao \"Descrição\" "
                       "from kepra_ven.motivo_devolucao_venda where ativo = 1"),
        1, 2, 1, pgWordSearch);
    // Nothing was chosen, so the code already in the field and its state remain.
    if (escolhido.isNull())
        return;
    CurrencyEdit1->setText(QString::number(escolhido.toLongLong()));
    SaiMotivo();
}

// The abatement order lookup over the client's and representative's orders
// with an open title. The dialog takes SQL without parameters, so both values
// reach it bound through key lists of their own (never written into the text).
void TF_DevolucaoMercadoriaAssistente::PesquisaPedidoAbatimento()
{
    CurrencyEdit2->setFocus();
    if (!F_PesquisaGlobal2)
        throw Error(QStringLiteral("A pesquisa global não está disponível"));
    // Each list is emptied before its one value goes in. A value left from an earlier lookup would
    // add another client's orders to the result.
    LimpaClausulaIn(kListaCliente);
    InsereClausulaIn(kListaCliente, QVariant(qlonglong(Tela().codigo_cliente)));
    LimpaClausulaIn(kListaRepresentante);
    InsereClausulaIn(kListaRepresentante, QVariant(qlonglong(representanteDoPedido())));
    LimpaClausulaIn(kListaPedidoDevolvido);
    InsereClausulaIn(kListaPedidoDevolvido, QVariant(qlonglong(Tela().SEQUENCIAL_PEDIDO)));
    // The three arg() calls apply to the conditions alone, not to the joined text, and fill the
    // markers in order with the list keys.
    const QString sql = QString::fromUtf8(kValidaPedidoBase) + QString::fromUtf8(kPesquisaPedidoCondicoes)
                                                                   .arg(kListaCliente)
                                                                   .arg(kListaRepresentante)
                                                                   .arg(kListaPedidoDevolvido);
    const QVariant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (escolhido.isNull())
        return;
    CurrencyEdit2->setText(QString::number(escolhido.toLongLong()));
    // Called directly because setText does not emit editingFinished. The chosen order passes the
    // same conditions once more, this time through Q_ValidaPedido.
    SaiPedidoAbatimento();
}

// The order step: the returned order read, key list 0 emptied, the entry
// window on a new order; released also on failure.
void TF_DevolucaoMercadoriaAssistente::geraPedido()
{
    // Applies even when the new order was left unsaved or the window failed: the way back closes
    // and the wizard can go on.
    struct Depois {
        TF_DevolucaoMercadoriaAssistente* w;
        ~Depois()
        {
            w->habilita(QStringLiteral("SpeedButton16"), false);
            w->habilita(QStringLiteral("SpeedButton15"), true);
        }
    } depois{this};
    pedidoDados_->Abre(Tela().SEQUENCIAL_PEDIDO);
    LimpaClausulaIn(0);
    auto janela = std::make_unique<TF_DevolucaoDigitacaoPedido>(*this);
    // Held in the global while shown; cleared before the window goes.
    F_DevolucaoDigitacaoPedido = janela.get();
    // Declared after the window, so it is destroyed first and the global never points to a deleted
    // window.
    struct Solta {
        ~Solta() { F_DevolucaoDigitacaoPedido = nullptr; }
    } solta;
    // A new order left unsaved takes its occurrence row with it, also when
    // the window fails.
    try {
        mostraPedido(*janela);
    } catch (...) {
        // Runs while the window still exists, before the exception unwinds it; the normal path
        // makes the same call after mostraPedido returns.
        pedidoDados_->DescartaNovo();
        throw;
    }
    pedidoDados_->DescartaNovo();
}

// The box export: for an integral re-invoicing every box of the returned
// order goes to the new order through the hidden window; otherwise the
// window is shown with both orders.
void TF_DevolucaoMercadoriaAssistente::exportaCaixas()
{
    TelaDevolucao& t = Tela();
    auto janela = std::make_unique<TF_ExportacaoProdutosExpedidos>();
    janela->executandoDevolucao = true;
    janela->nedtPedOrigem->setText(QString::number(t.SEQUENCIAL_PEDIDO));
    // The destination is the order made in geraPedido; FormShow resets `pedido` to 0, and 0 is
    // what is shown when none was made.
    janela->nedtPedDestino->setText(QString::number(pedido));
    if (tipo() == 1 && integral()) {
        if (MessageDlg(QStringLiteral("Deseja exportar todas as caixas do pedido origem (%1) para o pedido destino (%2) gerado?")
                           .arg(t.SEQUENCIAL_PEDIDO)
                           .arg(pedido),
                       MsgType::Confirmation, mbYes | mbNo) != mrYes)
            return;
        // setText does not run the exit handlers, so they are called by hand in the order a user
        // would leave the fields: origin, destination, item, then the button that moves
        // everything.
        janela->nedtPedOrigemExit();
        janela->nedtPedDestinoExit();
        // Showing and hiding at once lets the window do its work on showing without staying on the
        // screen.
        janela->show();
        janela->hide();
        janela->Edt_ItemOrigem->setText(QStringLiteral("0"));
        janela->Edt_ItemOrigemExit();
        janela->btnOrigemDestinoTodosClick();
        return;
    }
    mostraCaixas(*janela);
}

// The manual export, owned by the wizard's window and held in its global
// while shown; released also on failure.
void TF_DevolucaoMercadoriaAssistente::exportaManual()
{
    F_DevolucaoExportacaoProdutosManual = forms::CreateForm<TF_DevolucaoExportacaoProdutosManual>(janela_.data());
    struct Libera {
        // The global is cleared before the window is freed, so nothing can reach it through the
        // global while it is being destroyed.
        ~Libera()
        {
            TF_DevolucaoExportacaoProdutosManual* j = F_DevolucaoExportacaoProdutosManual;
            F_DevolucaoExportacaoProdutosManual = nullptr;
            j->Free();
        }
    } libera;
    mostraManual(*F_DevolucaoExportacaoProdutosManual);
}

void InstalaAssistenteDevolucao()
{
    // Registers how the receivables side gets this wizard, so it must run before that side asks
    // for one. No screen is passed, which leaves Tela() to find the open one.
    receivables::InstalaFabricaAssistente(
        [](QObject* owner) -> receivables::TF_DevolucaoMercadoriaAssistente* {
            return new TF_DevolucaoMercadoriaAssistente(owner);
        });
}

} // namespace kf::goods_returns
