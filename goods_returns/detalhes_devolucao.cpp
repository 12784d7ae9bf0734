// The returned-order details view (detalhes_devolucao.h).
#include "goods_returns/detalhes_devolucao.h"

#include "core/app/errors.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/digitacao_pedido.h"
#include "goods_returns/tela_devolucao.h"
#include "receivables/janelas_receber.h"
#include "receivables/titulo_receber_lista.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace kf::goods_returns {

// Shows the details of a returned receivable title in a read-only window with header fields, three
// tabs and commission totals. Four queries feed it: the title finds its order, and the order key
// then drives the returned items and the commission account. It works in two modes: from the
// approval screen it follows that screen's current title, and in history mode the title and the
// order entry window are handed in before it is shown. The helpers at the end open that history
// view and show an order with its controls disabled. This pointer is set just while the history
// view exists.
TF_AprovacaoTituloPagarDetalhe* F_AprovacaoTituloPagarDetalhe = nullptr;

namespace {

// A title can be linked to several orders, and MIN settles on the lowest key. Both subqueries must
// choose the same way, or the invoice note shown could belong to another order than the one in the
// header. The CASE keeps a title without a representative from showing a bare " - "; code 45 would
// show as "00000045 - " and the name.
const char* const kDetalhes =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO,\n"
    "       (SELECT MIN(RT.SEQUENCIAL_PEDIDO) FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
    "         WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) SEQUENCIAL_PEDIDO,\n"
    "       CASE WHEN R.CODIGO_REPRESENTANTE IS NULL THEN NULL\n"
    "            ELSE LPAD(TO_CHAR(R.CODIGO_REPRESENTANTE), 8, '0') || ' - ' || R.RAZAO_SOCIAL END REPRESENTANTE,\n"
    "       SUBSTR(KEPRA_VEN.NOTAS_PEDIDO((SELECT MIN(RT.SEQUENCIAL_PEDIDO) FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
    "                                       WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)), 1, 100) NOTA_SAIDA\n"
    "  FROM KEPRA_FIN.TITULO_RECEBER T\n"
    "  LEFT JOIN KEPRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE\n"
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber";

// The collection instruction is an inner join, so an entry without its catalogue row is not
// listed; remittance, return and user are optional. The user name falls back to the database
// account when the creation user is null. The second sort key keeps entries of the same date in a
// fixed order.
const char* const kInstrucao =
    "SELECT IT.DATA, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO, IT.SEQUENCIAL_INSTRUCAO_RECEBER,\n"
    "       IT.SEQUENCIAL_TITULO_RECEBER, NVL(IT.USUARIO_CRIACAO, U.USERNAME) USERNAME, IC.DESCRICAO,\n"
    "       RM.NUMERO_REMESSA, RM.DATA_REMESSA, RT.DATA_RETORNO, IT.SEQUENCIAL_RETORNO,\n"
    "       SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, IT.OBSERVACAO\n"
    "  FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
    "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN ALL_USERS U ON U.USER_ID = IT.USUARIO\n"
    "  LEFT JOIN KEPRA_FIN.REMESSA RM ON RM.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA\n"
    "  LEFT JOIN KEPRA_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO\n"
    " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
    " ORDER BY IT.DATA, IT.SEQUENCIAL_INSTRUCAO_RECEBER";

// The order's returned items with a discount (the return's discount of the
// item, DESCONTO_DEVOLUCAO, which the return's package writes); the agent's
// debit of the item from the commission account (species of operation "D" or
// none).
const char* const kComissao =
    "SELECT P.DESCRICAO \"Produto\", IP.QUANTIDADE_DEVOLVIDA \"Qtd Devolvida\", IP.DESCONTO_DEVOLUCAO \"Desconto\",\n"
    "       SUM(IP.DESCONTO_DEVOLUCAO) OVER () DESCONTO_TOTAL, DV.DESCRICAO \"Motivo\",\n"
    "       NVL((SELECT SUM(CC.VALOR) FROM KEPRA_FIN.CONTA_CORRENTE_AGENTE CC\n"
    "              LEFT JOIN KEPRA_FIN.ESPECIE_COMISSAO EC ON EC.CODIGO_ESPECIE_COMISSAO = CC.CODIGO_ESPECIE_COMISSAO\n"
    "             WHERE CC.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND CC.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "               AND NVL(EC.OPERACAO, 'D') = 'D'), 0) \"Desc. Comissão\",\n"
    "       CASE IP.TIPO_DEVOLUCAO WHEN 'D' THEN 'Devolução' WHEN 'B' THEN 'Bonificação'\n"
    "            WHEN 'Q' THEN 'Quebra de Peso' WHEN 'R' THEN 'Refaturamento' END \"TIPO_DEVOLUÇÃO\"\n"
    "  FROM KEPRA_VEN.ITEM_PEDIDO IP\n"
    "  JOIN KEPRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA DV ON DV.CODIGO_MOTIVO_DEVOLUCAO_VENDA = IP.CODIGO_MOTIVO_DEVOLUCAO\n"
    " WHERE IP.SEQUENCIAL_PEDIDO = :sequencial_pedido AND IP.DESCONTO_DEVOLUCAO <> 0\n"
    " ORDER BY P.CODIGO_PRODUTO, IP.SEQUENCIAL_ITEM_PEDIDO";

// Every account row of the order; the three sums on each row for the footer.
const char* const kContaCorrente =
    "SELECT CASE WHEN CC.TIPO_LIBERACAO = 'D' THEN 'D' ELSE 'C' END TIPO, CC.DATA_CRIACAO, CC.USUARIO_CRIACAO, CC.DATA,\n"
    "       CC.DOCUMENTO, CC.VALOR, CC.VALOR_BASE, CC.ALIQUOTA_COMISSAO, CC.ID_CONTA_CORRENTE_AGENTE,\n"
    "       SUM(CASE WHEN NVL(CC.TIPO_LIBERACAO, 'C') <> 'D' THEN CC.VALOR_BASE ELSE 0 END) OVER () VALOR_PEDIDO,\n"
    "       SUM(CASE WHEN NVL(CC.TIPO_LIBERACAO, 'C') <> 'D' THEN CC.VALOR ELSE 0 END) OVER () VALOR_COMISSAO,\n"
    "       SUM(CASE WHEN CC.TIPO_LIBERACAO = 'D' THEN CC.VALOR ELSE 0 END) OVER () EXTORNO_COMISSAO\n"
    "  FROM KEPRA_FIN.CONTA_CORRENTE_AGENTE CC\n"
    " WHERE CC.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
    " ORDER BY CC.DATA_CRIACAO, CC.ID_CONTA_CORRENTE_AGENTE";

// Grouped digits with two decimals; the 0 before the point keeps a leading zero, so a null-free
// zero shows as 0.00.
const char* const kFormatoValor = "##,###,##0.00";

// A grid's columns: field and caption.
struct Coluna {
    // Must equal the column name or alias in the query, accents and spaces included, as the grid
    // finds its field by this text.
    const char* campo;
    const char* legenda;
    int largura;
};
// Uses the 250-character cut of the note, not the full OBSERVACAO that the query also returns.
constexpr Coluna kColunasInstrucao[] = {
    {"DATA", "Data", 80}, {"USERNAME", "Usuário", 90}, {"DESCRICAO", "Descrição", 180},
    {"COMPLEMENTO", "Complemento", 90}, {"OBSERVACAO_MOSTRAR", "Observação", 240},
};
// The query returns DESCONTO_TOTAL and "Desc. Comissão" as well; they have no column here.
constexpr Coluna kColunasItens[] = {
    {"Produto", "Produto", 200}, {"Qtd Devolvida", "Qtde Devolvida", 90}, {"Desconto", "Desconto", 80},
    {"Motivo", "Motivo", 160},   {"TIPO_DEVOLUÇÃO", "Tipo", 100},
};
// The captions differ from the field names: "Comissão" shows VALOR, the commission itself, "Valor
// Base" the amount it is calculated on, and "Liberação" shows DATA.
constexpr Coluna kColunasConta[] = {
    {"TIPO", "Tipo", 40},          {"DATA_CRIACAO", "Data Criação", 110}, {"USUARIO_CRIACAO", "Usuário", 90},
    {"DATA", "Liberação", 80},     {"DOCUMENTO", "Documento", 90},       {"VALOR", "Comissão", 80},
    {"VALOR_BASE", "Valor Base", 90}, {"ALIQUOTA_COMISSAO", "Alíquota", 60},
};

// N comes from the array itself, so a column added to a table above appears without a count to
// update. The grid keeps a pointer to q, which must outlive it; the callers pass queries that are
// members of the window.
template <size_t N> forms::TDBGrid* grade(QWidget* pagina, const char* nome, db::Query& q, const Coluna (&colunas)[N])
{
    auto* g = new forms::TDBGrid(pagina);
    g->setObjectName(QString::fromLatin1(nome));
    g->SetDataSet(&q);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column names are made of grid and field name, such as "GridItensProduto", which keeps them
    // distinct between the three grids.
    for (const Coluna& c : colunas)
        g->CreateColumn(QString::fromLatin1(nome) + QString::fromUtf8(c.campo), QString::fromUtf8(c.campo),
                        QString::fromUtf8(c.legenda), c.largura);
    (new QVBoxLayout(pagina))->addWidget(g);
    return g;
}

// A read-only data edit with its caption, in a row of the grid layout.
forms::TDBEdit* campo(QGridLayout* l, int linha, int coluna, const char* legenda, forms::TDataSource* ds,
                      const char* nome, const char* campoDados)
{
    // The layout must already be installed on a widget, because its parent becomes the parent of
    // the label and the edit; painel creates it that way.
    QWidget* pai = l->parentWidget();
    l->addWidget(new QLabel(QString::fromUtf8(legenda), pai), linha, coluna);
    auto* e = new forms::TDBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(campoDados));
    e->SetReadOnly(true);
    e->setAccessibleName(QString::fromUtf8(legenda));
    // A field takes two cells, caption and edit, so callers place fields at columns 0, 2 and 4.
    l->addWidget(e, linha, coluna + 1);
    return e;
}

// Closes first so that the new key takes effect on the next Open, which also fires AfterOpen and
// sets the display formats again.
void reabre(db::Query& q, const char* parametro, qint64 valor)
{
    q.Close();
    db::Param& p = q.ParamByName(QString::fromLatin1(parametro));
    // Key 0 stands for no record and is bound as null. A comparison with null matches no row, so
    // the query opens empty and the bound controls go blank instead of keeping the previous
    // record. Other keys travel as double, which is exact for whole numbers up to
    // 9,007,199,254,740,992.
    if (valor != 0)
        p.SetAsFloat(double(valor));
    else {
        p.SetAsFloat(0);
        p.Clear();
    }
    q.Open();
}

qint64 chaveDe(db::Dataset* d, const char* campo)
{
    // A missing dataset, a closed one and an empty one end in the same message, whichever key was
    // asked for, the company's included.
    if (!d || !d->Active() || d->IsEmpty())
        throw Error(QStringLiteral("Nenhum título selecionado!"));
    return d->FieldByName(QString::fromLatin1(campo)).AsLargeInt();
}

// The receivable list made hidden on one title of one company (0: any), its
// detail shown read-only; the list released afterwards, also on failure.
void consultaTitulo(QWidget* dono, qint64 empresa, qint64 titulo)
{
    auto* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>(dono);
    // Declared right after the form is created, so each exit from here on, the exceptions below
    // included, frees it.
    struct Libera {
        receivables::TF_Titulo_Receber_Novo* l;
        ~Libera() { l->Free(); }
    } libera{lista};
    db::Query& titulos = *lista->Q_Titulo_Receber;
    // The list may have opened its query on its own terms, so it is closed before the company and
    // the title are set and opened again on them.
    titulos.Close();
    titulos.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    titulos.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(double(titulo));
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        titulos.ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
    titulos.Open();
    // Checked before the detail is shown, so a title that is not found ends in a message and not
    // in an empty view.
    if (titulos.IsEmpty())
        throw Error(QStringLiteral("Título %1 não encontrado!").arg(titulo));
    // The list is freed when this function ends, so the call has to be finished with it by the
    // time it returns.
    receivables::MostraTituloSomenteLeitura(*lista);
}

} // namespace

// Leaves stopping the timer to the caller; it just guarantees the start.
void ConsultaTituloReceber(const JanelaAprovacao& aprovacao)
{
    // The refresh timer runs again afterwards, also on failure.
    struct Liga {
        QTimer* timer;
        ~Liga()
        {
            // The timer is optional. As the guard is built before the keys are read, it also
            // starts the timer when no title is selected and chaveDe throws.
            if (timer)
                timer->start();
        }
    } liga{aprovacao.timer};
    // C++ does not fix which of the two keys is read first; it makes no difference here, as both
    // fail with the same message.
    consultaTitulo(aprovacao.janela, chaveDe(aprovacao.empresa, "CODIGO_EMPRESA"),
                   chaveDe(aprovacao.titulo, "SEQUENCIAL_TITULO_RECEBER"));
}

// Builds the window on the base form's toolbar, giving two inherited buttons new captions and
// actions. The queries get their SQL and handlers here but stay closed; FormShow or AbreConsultas
// opens them once the title is known.
TF_AprovacaoTituloPagarDetalhe::TF_AprovacaoTituloPagarDetalhe(QWidget* parent) : forms::TF_Consult_Form(parent)
{
    setObjectName(QStringLiteral("F_AprovacaoTituloPagarDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes da Devolução"));
    b_detalhe->setText(QStringLiteral("&Título Receber"));
    b_imprime->setText(QStringLiteral("&Pedido"));
    connect(b_detalhe, &QToolButton::clicked, this, [this] { guarded([this] { b_detalheClick(); }); });
    connect(b_imprime, &QToolButton::clicked, this, [this] { guarded([this] { b_imprimeClick(); }); });
    TituloReceber1 = AddMenuItem(PopupMenu3, QStringLiteral("TituloReceber1"), QStringLiteral("Título Receber"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T), [this](QObject*) { b_detalheClick(); });
    Pedido1 = AddMenuItem(PopupMenu3, QStringLiteral("Pedido1"), QStringLiteral("Pedido"),
                          QKeySequence(Qt::CTRL | Qt::Key_P), {});

    // Read as UTF-8 because the statements carry accented aliases and texts; Latin-1 would garble
    // them and the grid columns would no longer find their fields.
    Q_Detalhes.SetSQLText(QString::fromUtf8(kDetalhes));
    Q_Instrucao.SetSQLText(QString::fromUtf8(kInstrucao));
    Q_Comissao.SetSQLText(QString::fromUtf8(kComissao));
    Q_ContaCorrente.SetSQLText(QString::fromUtf8(kContaCorrente));
    // Attached before the first Open, so the formats are in place from the first time the data is
    // shown.
    Q_Comissao.AfterOpen = [this](db::Dataset& d) { Q_ComissaoAfterOpen(d); };
    Q_ContaCorrente.AfterOpen = [this](db::Dataset& d) { Q_ContaCorrenteAfterOpen(d); };
    // With AutoEdit off, typing in a bound control does not put the query into edit mode. The
    // sources are children of the window and go with it.
    const auto fonte = [this](db::Query& q) {
        auto* ds = new forms::TDataSource(this);
        ds->SetDataSet(&q);
        ds->SetAutoEdit(false);
        return ds;
    };
    DS_Detalhes = fonte(Q_Detalhes);
    DS_Instrucao = fonte(Q_Instrucao);
    DS_Comissao = fonte(Q_Comissao);
    DS_ContaCorrente = fonte(Q_ContaCorrente);

    auto* v = new QVBoxLayout(ClientArea());
    // Each call adds a panel to the vertical layout at once, so the order of the calls is the
    // order on screen: header, tabs, totals.
    const auto painel = [this, v](const char* nome) {
        auto* p = new QWidget(ClientArea());
        p->setObjectName(QString::fromLatin1(nome));
        v->addWidget(p);
        return new QGridLayout(p);
    };
    auto* gc = painel("Panel1");
    DBEditPedido = campo(gc, 0, 0, "Pedido", DS_Detalhes, "DBEditPedido", "SEQUENCIAL_PEDIDO");
    DBEditNotaFiscal = campo(gc, 0, 2, "Nota Fiscal", DS_Detalhes, "DBEditNotaFiscal", "NOTA_SAIDA");
    DBEditTitulo = campo(gc, 1, 0, "Título", DS_Detalhes, "DBEditTitulo", "NUMERO_TITULO");
    DBEditAgente = campo(gc, 1, 2, "Agente", DS_Detalhes, "DBEditAgente", "REPRESENTANTE");

    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Tabs appear in the order of the calls. Each page is handed to grade, which installs the
    // page's layout, so a page must not have one before.
    const auto pagina = [this](const char* nome, const char* legenda) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QString::fromLatin1(nome));
        PageControl1->addTab(p, QString::fromUtf8(legenda));
        return p;
    };
    TabInstrucoes = pagina("TabInstrucoes", "Instruções");
    TabItens = pagina("TabItens", "Itens Devolvidos");
    TabContaCorrente = pagina("TabContaCorrente", "Conta Corrente");
    GridInstrucoes = grade(TabInstrucoes, "GridInstrucoes", Q_Instrucao, kColunasInstrucao);
    GridItens = grade(TabItens, "GridItens", Q_Comissao, kColunasItens);
    GridContaCorrente = grade(TabContaCorrente, "GridContaCorrente", Q_ContaCorrente, kColunasConta);
    // The stretch factor gives spare height to the tabs, while the two panels keep their natural
    // size.
    v->addWidget(PageControl1, 1);

    auto* gr = painel("Panel2");
    // The totals are repeated on each account row, so the footer does not change as the user moves
    // through the grid. An order without account rows leaves the three fields blank.
    DBEditValorBase = campo(gr, 0, 0, "Total Valor Base", DS_ContaCorrente, "DBEditValorBase", "VALOR_PEDIDO");
    DBEditComissao = campo(gr, 0, 2, "Comissão", DS_ContaCorrente, "DBEditComissao", "VALOR_COMISSAO");
    DBEditExtorno = campo(gr, 0, 4, "Extorno Comissão", DS_ContaCorrente, "DBEditExtorno", "EXTORNO_COMISSAO");
    resize(720, 460);
}

void TF_AprovacaoTituloPagarDetalhe::FormCreate(QObject* Sender)
{
    TF_Consult_Form::FormCreate(Sender);
    // Approval mode is the starting state. AbreDetalhesHistorico sets the flag once the form has
    // been created; running this again later would undo it.
    titulo_historico = false;
}

// Returns 0 while the details are closed or empty; reabre turns that 0 into null and
// b_imprimeClick into an error message.
qint64 TF_AprovacaoTituloPagarDetalhe::PedidoDoTitulo() const
{
    if (!Q_Detalhes.Active() || Q_Detalhes.IsEmpty())
        return 0;
    // FieldByName is not const, hence the cast; the query is just read.
    return const_cast<db::Query&>(Q_Detalhes).FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt();
}

// Reads the order from the entry window each time it is called, so DigitacaoPedido must be set
// before the history view is shown and its window must still exist then.
qint64 TF_AprovacaoTituloPagarDetalhe::pedidoHistorico() const
{
    if (!DigitacaoPedido)
        throw Error(QStringLiteral("A digitação do pedido não está aberta!"));
    return DigitacaoPedido->OrdemPedido().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt();
}

// Takes title and order separately, as history mode gets the order from the entry window and not
// from the title's link, which could name a different one.
void TF_AprovacaoTituloPagarDetalhe::AbreConsultas(qint64 titulo, qint64 pedido)
{
    reabre(Q_Detalhes, "sequencial_titulo_receber", titulo);
    reabre(Q_Instrucao, "SEQUENCIAL_TITULO_RECEBER", titulo);
    reabre(Q_Comissao, "sequencial_pedido", pedido);
    reabre(Q_ContaCorrente, "sequencial_pedido", pedido);
}

void TF_AprovacaoTituloPagarDetalhe::FormShow(QObject* Sender)
{
    TF_Consult_Form::FormShow(Sender);
    if (titulo_historico)
        AbreConsultas(TituloHistorico, pedidoHistorico());
    else {
        // The order of these steps matters: the details must be open before the title and order
        // keys can be taken from them. If the title is not found, both keys are 0 and the other
        // three queries open empty instead of showing the previous title.
        reabre(Q_Detalhes, "sequencial_titulo_receber", chaveDe(Aprovacao.titulo, "SEQUENCIAL_TITULO_RECEBER"));
        const qint64 titulo = Q_Detalhes.IsEmpty()
                                  ? 0
                                  : Q_Detalhes.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt();
        const qint64 pedido = PedidoDoTitulo();
        reabre(Q_Instrucao, "SEQUENCIAL_TITULO_RECEBER", titulo);
        reabre(Q_Comissao, "sequencial_pedido", pedido);
        reabre(Q_ContaCorrente, "sequencial_pedido", pedido);
    }
    // Each showing starts on the instructions, whichever tab was left open before.
    PageControl1->setCurrentWidget(TabInstrucoes);
    // In history mode the user came from the order's own window, so opening the order again from
    // here is switched off.
    b_imprime->setEnabled(!titulo_historico);
}

void TF_AprovacaoTituloPagarDetalhe::b_detalheClick()
{
    // The approval route takes its title from the approval screen at the moment of the click and
    // starts that screen's timer afterwards. History mode has no such screen, so it goes straight
    // to the title with the current company.
    if (!titulo_historico) {
        ConsultaTituloReceber(Aprovacao);
        return;
    }
    consultaTitulo(this, EmpresaAtual(), TituloHistorico);
}

void TF_AprovacaoTituloPagarDetalhe::b_imprimeClick()
{
    // Repeats the rule of the disabled button for a call that does not come through it, and leaves
    // without a message.
    if (titulo_historico)
        return;
    const qint64 pedido = PedidoDoTitulo();
    if (pedido == 0)
        throw Error(QStringLiteral("O título não tem pedido relacionado!"));
    // No prepara is passed, so the order opens with "&Devolução" disabled and this view cannot be
    // opened again from inside it.
    MostraPedidoSomenteLeitura(this, pedido);
}

void TF_AprovacaoTituloPagarDetalhe::Q_ComissaoAfterOpen(db::Dataset& d)
{
    // Field names with accents: looked up as UTF-8.
    for (const char* campo : {"Qtd Devolvida", "Desconto", "Desc. Comissão"})
        d.FieldByName(QString::fromUtf8(campo)).SetDisplayFormat(QString::fromLatin1(kFormatoValor));
}

// The formats belong to the fields of the open dataset, so they are applied after each Open. The
// three totals are included because the footer edits show the same fields.
void TF_AprovacaoTituloPagarDetalhe::Q_ContaCorrenteAfterOpen(db::Dataset& d)
{
    db::AplicaFormato(d, QString::fromLatin1(kFormatoValor),
                      {"VALOR", "VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_PEDIDO", "VALOR_COMISSAO", "EXTORNO_COMISSAO"});
}

void AbreDetalhesHistorico(TF_DevolucaoDigitacaoPedido& janela, qint64 titulo)
{
    F_AprovacaoTituloPagarDetalhe = forms::CreateForm<TF_AprovacaoTituloPagarDetalhe>(&janela);
    // The global is cleared before the form is freed, so code running during the release does not
    // find a pointer to a window that is going away. If CreateForm throws, this guard does not
    // exist yet and nothing is released.
    struct Libera {
        ~Libera()
        {
            TF_AprovacaoTituloPagarDetalhe* v = F_AprovacaoTituloPagarDetalhe;
            F_AprovacaoTituloPagarDetalhe = nullptr;
            v->Free();
        }
    } libera;
    TF_AprovacaoTituloPagarDetalhe& v = *F_AprovacaoTituloPagarDetalhe;
    // FormShow reads these fields when the window appears, so they must be set before exec.
    // Without the flag it would look for a title in the approval screen's dataset.
    v.titulo_historico = true;
    v.TituloHistorico = titulo;
    v.DigitacaoPedido = &janela;
    v.AbreConsultas(titulo, janela.OrdemPedido().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt());
    // Has to block until the window is closed, as the guard frees the window on return.
    v.exec();
}

void LigaHistoricoPedido(TF_DevolucaoDigitacaoPedido& janela, qint64 titulo)
{
    janela.Historico_Pedido = true;
    // Drops the button's existing connections to the window; otherwise a click would run the
    // former action as well as the history view. A second call also replaces the handler of the
    // first, so the last title given is the one that opens.
    QObject::disconnect(janela.B_Devolucao, nullptr, &janela, nullptr);
    // The window is the connection's context, so the handler and its reference to the window go
    // away together with it.
    QObject::connect(janela.B_Devolucao, &QToolButton::clicked, &janela,
                     [&janela, titulo] { guarded([&janela, titulo] { AbreDetalhesHistorico(janela, titulo); }); });
}

void MostraPedidoSomenteLeitura(QWidget* dono, qint64 pedido,
                                const std::function<void(TF_DevolucaoDigitacaoPedido&)>& prepara)
{
    // No goods-return screen: the order's own company.
    auto tela = std::make_unique<TelaDevolucaoPropria>();
    // The order number is set before the wizard is built on this object. An order that is not
    // found leaves the company at 0 and is reported by the check on Q_Pedido below.
    tela->SEQUENCIAL_PEDIDO = pedido;
    tela->codigo_empresa =
        BuscaValor(QStringLiteral("KEPRA_VEN.PEDIDO"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                   QVariant(qlonglong(pedido)))
            .toLongLong();
    // The wizard receives a plain pointer to the screen, and the entry window a reference to the
    // wizard. Declared in this order, they are destroyed in reverse, so neither outlives what it
    // refers to.
    auto assistente = std::make_unique<TF_DevolucaoMercadoriaAssistente>(dono, tela.get());
    // Loads the order that the emptiness check and the final AlteraRegistro call depend on.
    assistente->PedidoDados().Abre(pedido);
    if (assistente->Q_Pedido->IsEmpty())
        throw Error(QStringLiteral("Pedido %1 não encontrado!").arg(pedido));
    auto janela = std::make_unique<TF_DevolucaoDigitacaoPedido>(*assistente, dono);
    TF_DevolucaoDigitacaoPedido& j = *janela;
    // Held in the global while shown; cleared before the window goes.
    F_DevolucaoDigitacaoPedido = &j;
    // Declared after the window, so it is destroyed first and the global is null before the window
    // is destroyed, also when something below throws.
    struct Solta {
        ~Solta() { F_DevolucaoDigitacaoPedido = nullptr; }
    } solta;
    // Runs before the controls are locked, so that a prepara which calls LigaHistoricoPedido has
    // set Historico_Pedido by the time the lock reads it.
    if (prepara)
        prepara(j);
    // Every control off but "&Sair" and, in history mode, "&Devolução".
    const auto somenteLeitura = [&j] {
        // Everything is switched off first and the two exceptions are switched on afterwards; in
        // the other order the loop over the buttons would disable them again.
        forms::HabilitaControles(&j, false);
        for (QToolButton* b : j.findChildren<QToolButton*>())
            b->setEnabled(false);
        // The discount spin edits are the window's own controls.
        for (TDBSpinEdit* s : j.findChildren<TDBSpinEdit*>())
            s->setEnabled(false);
        j.B_Sair->setEnabled(true);
        j.B_Devolucao->setEnabled(j.Historico_Pedido);
    };
    // After the window's own showing steps, which enable some controls.
    const forms::TNotifyEvent mostra = j.OnShow;
    // The former handler was copied out above because assigning here replaces it; the copy is what
    // lets the window's own steps still run, followed by the lock.
    j.OnShow = [mostra, somenteLeitura](QObject* s) {
        if (mostra)
            mostra(s);
        somenteLeitura();
    };
    // Closing only closes: no save question, no settling of the order.
    j.OnClose = {};
    // Also applied at once, so the controls are already locked before the window is first shown.
    somenteLeitura();
    db::Query* q = assistente->Q_Pedido;
    // The window, the wizard and the screen are local to this function, so they last no longer
    // than this call.
    j.AlteraRegistro(q);
}

} // namespace kf::goods_returns
