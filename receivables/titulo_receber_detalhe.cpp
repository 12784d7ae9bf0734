// The receivable-title detail window (see the header for the decisions).
#include "receivables/titulo_receber_detalhe.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"
#include "receivables/boleto_aba.h"
#include "receivables/conta_contabil_titulo.h"
#include "receivables/detalhe_abas.h"
#include "receivables/detalhe_comum.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/instrucao_aba.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

// Points at the window built last and is null while there is none. The constructor sets it as its
// final act, so code reading it does not meet a half-built window.
TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe = nullptr;

using detalhe::campo;
using detalhe::clBtnFace;
using detalhe::s;
using detalhe::texto;

// Caption and stored code of each origin, in screen order. The order matters: emitente() takes
// item 0 to be "D", and itensDeOrigem() pairs the radio buttons with the codes by position.
// "Mensalidades" goes in before "Conversão", so "O" sits at index 5 without the academic module
// and at index 6 with it.
QList<QPair<QString, QString>> itensOrigem(bool academico)
{
    QList<QPair<QString, QString>> itens{{s("Diversos"), s("D")},    {s("Previsões"), s("P")},
                                         {s("Faturamento"), s("F")}, {s("Contrato"), s("T")},
                                         {s("Adiantamento"), s("A")}};
    if (academico)
        itens.append({s("Mensalidades"), s("M")});
    itens.append({s("Conversão"), s("O")});
    return itens;
}

// ---------------------------------------------------------------- creation

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TF_Titulo_Receber_Novo& lista)
    : TF_DetailGrid2(&lista), lista_(lista)
{
    setObjectName(s("F_Titulo_Receber_Novo_Detalhe"));
    setWindowTitle(s("Detalhes do Título a Receber"));
    // Two queries on the same parameter table, with different bindings: Q_Parametros follows the
    // CODIGO_EMPRESA stored in the title, while Q_Parametro follows the company typed in DBEdit30
    // (see ReabreParametro).
    Q_Parametros = CreateDataset<db::Query>(s("Q_Parametros"));
    Q_Parametros->SetSQLText(s("SELECT CODIGO_ESPECIE_COBRANCA, JUROS_MORA, OBRIG_APROV_RECEBER_MANUAIS\n"
                               "  FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Parametro = CreateDataset<db::Query>(s("Q_Parametro"));
    Q_Parametro->SetSQLText(s("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    Q_Documento = CreateDataset<db::Query>(s("Q_Documento"));
    Q_Documento->SetSQLText(s("SELECT NUMERO_DOCUMENTO FROM KEPRA_FIN.V_RELACIONAMENTO_TITULO_RECEB\n"
                              " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    // No SQL is given to these two here. reabreAbas() binds CHAVE on the first, and SEQUENCIAL and
    // SEQUENCIAL_TITULO_RECEBER on the second, so their text must be set with those parameter
    // names before the window is first shown.
    Q_Baixa = CreateDataset<db::Query>(s("Q_Baixa"));
    Q_Bordero = CreateDataset<db::Query>(s("Q_Bordero"));
    // Example: VALOR_TOTAL 1000, movements adding up to 400 and a rate of 5 give 400 settled, 600
    // open and 3000 as VALOR_LIQUIDADO. With no movement SUM is null, so the open amount also
    // comes out as 0 and not as VALOR_TOTAL. COTACAO_HOJE falls back to the previous day's index
    // when today's is 0.
    Q_Cotacao = CreateDataset<db::Query>(s("Q_Cotacao"));
    // One aggregate row over the exchange-contract movements the title's
    // invoice receipts are tied to (no movement: the sums are 0).
    Q_Cotacao->SetSQLText(s(R"(SELECT NVL(SUM(MC.VALOR), 0) VALOR_LIQUIDADO_CONVERSAO,
       NVL(:VALOR_TOTAL - SUM(MC.VALOR), 0) VALOR_ABERTO_CONVERSAO,
       NVL(ROUND((:VALOR_TOTAL - SUM(MC.VALOR)) * :COTACAO_HOJE, 2), 0) VALOR_LIQUIDADO,
       NVL(ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE1_CONVERSAO,
       NVL(ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE2_CONVERSAO,
       CASE WHEN :ORIGEM = 'F' THEN NVL(:VALOR, KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE))
            ELSE KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,
       CASE WHEN KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) = 0
            THEN KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE - 1))
            ELSE KEPRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END COTACAO_HOJE
  FROM KEPRA_FIN.RECEBIMENTO_FATURA F
  JOIN KEPRA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON MC.ID_MOVIMENTO_CONTRATO_CAMBIO = F.ID_MOVIMENTO_CONTRATO_CAMBIO
  JOIN KEPRA_FIN.CONTRATO_CAMBIO CT ON CT.ID_CONTRATO_CAMBIO = MC.ID_CONTRATO_CAMBIO
 WHERE F.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"));
    Q_Comentario = CreateDataset<db::Query>(s("Q_Comentario"));
    // The order is binding: criaPaginas() needs the layout and Ds_Titulo made by criaControles(),
    // and ligaEventos() hooks the invoice edits that criaPaginas() creates. The tab builders come
    // after these because they receive the window itself.
    criaControles();
    criaPaginas();
    ligaEventos();
    ligaCampos();
    montaPecas();
    montaInstrucoes();
    MontaAbaBoleto(*this);
    // B_GravaClick() goes straight through this object, so saving depends on it being set here.
    Abas = MontaAbasDetalhe(*this);
    OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
    // The wizard lives as long as this window.
    assistente_ = CriaAssistente(this);
    F_Titulo_Receber_Novo_Detalhe = this;
}

TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe()
{
    // The tab reads the window through detalheInstrucoes_, released before
    // the window's children.
    delete AbaInstrucoes;
    // A newer window may have taken the pointer over; destroying the older one must not clear it.
    if (F_Titulo_Receber_Novo_Detalhe == this)
        F_Titulo_Receber_Novo_Detalhe = nullptr;
}

// Builds the header as one grid filled from top to bottom. The two local builders share the row
// counter, so the order of the calls below is the order on the screen, and moving a call moves the
// field.
void TF_Titulo_Receber_Novo_Detalhe::criaControles()
{
    Ds_Titulo = new forms::TDataSource(this);
    // The window has no record of its own: its controls are bound to the list's dataset, so what
    // is typed here changes the list's current title.
    Ds_Titulo->SetDataSet(lista_.Q_Titulo_Receber);
    auto* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    auto* cabecalho = new QWidget(area);
    cabecalho->setObjectName(s("PanelCabecalho"));
    auto* grade = new QGridLayout(cabecalho);
    coluna->addWidget(cabecalho);
    int linha = 0;
    // Labels made for a field are named "Label_" plus the field's object name; the findChild calls
    // below rely on that pattern.
    const auto rotulo = [&](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, cabecalho);
        l->setObjectName(s(nome));
        return l;
    };
    // Makes one row: label, bound edit and, when a button pointer is passed, a "..." lookup button
    // in the third column. The pointer and the button's name go together: a call gives both or
    // neither.
    const auto edit = [&](const char* nome, const char* campo, const char* legenda, QToolButton** botao = nullptr,
                          const char* nomeBotao = nullptr) {
        auto* e = new forms::TDBEdit(cabecalho);
        e->setObjectName(s(nome));
        e->SetDataSource(Ds_Titulo);
        e->SetDataField(s(campo));
        // Repeats the field name as a Qt dynamic property, which can be read from a plain QWidget
        // without knowing the control's class.
        e->setProperty("DataField", s(campo));
        QLabel* l = rotulo((std::string("Label_") + nome).c_str(), s(legenda));
        grade->addWidget(l, linha, 0);
        grade->addWidget(e, linha, 1);
        if (botao) {
            *botao = forms::FlatButton(cabecalho, s(nomeBotao), s("..."));
            grade->addWidget(*botao, linha, 2);
        }
        ++linha;
        return e;
    };
    const auto data = [&](const char* nome, const char* campo, const char* legenda) {
        auto* d = new forms::TDBDateEdit(cabecalho);
        d->setObjectName(s(nome));
        d->SetDataSource(Ds_Titulo);
        d->SetDataField(s(campo));
        d->setProperty("DataField", s(campo));
        grade->addWidget(rotulo((std::string("Label_") + nome).c_str(), s(legenda)), linha, 0);
        grade->addWidget(d, linha, 1);
        ++linha;
        return d;
    };
    // The title's key, shown, never typed.
    edtChave = edit("edtChave", "CHAVE", "Chave");
    edtChave->SetReadOnly(true);
    edtChave->setFocusPolicy(Qt::NoFocus);
    DBEdit11 = edit("DBEdit11", "CODIGO_EMPRESA_LOCAL", "Empresa Local", &b_Local, "b_Local");
    DBEdit30 = edit("DBEdit30", "CODIGO_EMPRESA", "Empresa", &b_empresa, "b_empresa");
    DBEdit12 = edit("DBEdit12", "CODIGO_ESPECIE", "Espécie", &B_Especie, "B_Especie");
    DBEdit1 = edit("DBEdit1", "NUMERO_TITULO", "Número");
    DBEdit2 = edit("DBEdit2", "CODIGO_CLIENTE", "Cliente", &b_cliente, "b_cliente");
    edtCedente = edit("edtCedente", "CODIGO_CEDENTE", "Cedente", &btnCedente, "btnCedente");
    DBEdit14 = edit("DBEdit14", "CODIGO_CLIENTE_EMITENTE", "Emitente", &b_emitente, "b_emitente");
    DBEdit16 = edit("DBEdit16", "CODIGO_REPRESENTANTE", "Agente", &b_representante, "b_representante");
    DBEdit3 = edit("DBEdit3", "CODIGO_EMPENHO", "Empenho", &b_empenho, "b_empenho");
    // Must run before the rename on the next line, after which "Label_DBEdit3" finds nothing. The
    // member is kept because leConfiguracao() changes the caption according to the chart of
    // accounts.
    Label4 = findChild<QLabel*>(s("Label_DBEdit3"));
    Label4->setObjectName(s("Label4"));
    DBEdit15 = edit("DBEdit15", "CODIGO_OBJETO_CUSTO", "Objeto de Custo", &b_objeto_custo, "b_objeto_custo");
    LabelObjetoCusto = findChild<QLabel*>(s("Label_DBEdit15"));
    DBEdit8 = edit("DBEdit8", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", &b_Especie_Cobranca, "b_Especie_Cobranca");
    DBEdit27 = edit("DBEdit27", "CODIGO_BANCO", "Banco", &b_banco, "b_banco");
    DBEdit17 = edit("DBEdit17", "NUMERO_CONTA", "Conta Corrente", &b_conta_corrente, "b_conta_corrente");
    LabelConta = findChild<QLabel*>(s("Label_DBEdit17"));
    DBEdit13 = edit("DBEdit13", "CODIGO_INDICE", "Moeda", &b_indice, "b_indice");
    DBEdit4 = edit("DBEdit4", "VALOR", "Valor");
    DBEdit5 = edit("DBEdit5", "MULTA", "Multa");
    DBEdit6 = edit("DBEdit6", "MORA_DIARIA", "Mora Diária");
    DBEdit7 = edit("DBEdit7", "DESCONTO", "Desconto");
    DBEdit9 = edit("DBEdit9", "DESPESAS", "Despesas");
    AdrockDBDateTimeEdit1 = data("AdrockDBDateTimeEdit1", "DATA_EMISSAO", "Emissão");
    // Kept for abreDocumentoEParametros(), which switches this caption between "Movimento" and
    // "Emissão".
    Label5 = findChild<QLabel*>(s("Label_AdrockDBDateTimeEdit1"));
    Label5->setObjectName(s("Label5"));
    AdrockDBDateTimeEdit2 = data("AdrockDBDateTimeEdit2", "DATA_VENCIMENTO_ORIGINAL", "Vencimento Original");
    AdrockDBDateTimeEdit3 = data("AdrockDBDateTimeEdit3", "DATA_VENCIMENTO", "Vencimento");
    AdrockDBDateTimeEdit4 = data("AdrockDBDateTimeEdit4", "DATA_DESCONTO", "Data Desconto");
    LabelCifra = rotulo("LabelCifra", QString());
    grade->addWidget(LabelCifra, linha++, 1);
    LabelCifra->hide();
    Label32 = rotulo("Label32", QString());
    grade->addWidget(Label32, linha++, 1);
    LabelCotacaoDia = rotulo("LabelCotacaoDia", s("Cotação Dia"));
    grade->addWidget(LabelCotacaoDia, linha++, 0);
    // Created without items: they depend on the configuration and are filled in by FormCreate().
    AdrockDBRadioGroup1 = new forms::TcxDBRadioGroup(area);
    AdrockDBRadioGroup1->setObjectName(s("AdrockDBRadioGroup1"));
    AdrockDBRadioGroup1->setTitle(s("Origem"));
    AdrockDBRadioGroup1->SetDataSource(Ds_Titulo);
    AdrockDBRadioGroup1->SetDataField(s("ORIGEM"));
    coluna->addWidget(AdrockDBRadioGroup1);
    // The correspondent bank: its bank and account with their names.
    Panel8 = new QWidget(area);
    // Visible when the title has a SEQ_CONTA_CORRESPONDENTE; MostraPainelCorrespondente() decides
    // it at each show.
    Panel8->setObjectName(s("Panel8"));
    auto* correspondente = new QGridLayout(Panel8);
    edtBancoCorrespondente = new forms::TDBEdit(Panel8);
    edtBancoCorrespondente->setObjectName(s("edtBancoCorrespondente"));
    edtBancoCorrespondente->SetDataSource(Ds_Titulo);
    edtBancoCorrespondente->SetDataField(s("BANCO_CORRESPONDENTE"));
    edtContaCorrespondente = new forms::TDBEdit(Panel8);
    edtContaCorrespondente->setObjectName(s("edtContaCorrespondente"));
    edtContaCorrespondente->SetDataSource(Ds_Titulo);
    edtContaCorrespondente->SetDataField(s("NUMERO_CONTA_CORRES"));
    correspondente->addWidget(new QLabel(s("Banco Correspondente"), Panel8), 0, 0);
    correspondente->addWidget(edtBancoCorrespondente, 0, 1);
    correspondente->addWidget(new QLabel(s("Conta Correspondente"), Panel8), 1, 0);
    correspondente->addWidget(edtContaCorrespondente, 1, 1);
    coluna->addWidget(Panel8);
    auto* botoes = new QWidget(area);
    auto* linhaBotoes = new QHBoxLayout(botoes);
    b_parcela = forms::FlatButton(botoes, s("b_parcela"), s("Gerar Parcelas"));
    B_EnviarAprovacao = forms::FlatButton(botoes, s("B_EnviarAprovacao"), s("Enviar Aprovação"));
    pnlSituacaoAprovacao = new QLabel(s("Aprovação"), botoes);
    pnlSituacaoAprovacao->setObjectName(s("pnlSituacaoAprovacao"));
    linhaBotoes->addWidget(b_parcela);
    linhaBotoes->addWidget(B_EnviarAprovacao);
    linhaBotoes->addWidget(pnlSituacaoAprovacao);
    coluna->addWidget(botoes);
    // Both start hidden, so nothing about approval appears before the show steps reach
    // dataEmissaoEAprovacao().
    B_EnviarAprovacao->hide();
    pnlSituacaoAprovacao->hide();
}

void TF_Titulo_Receber_Novo_Detalhe::criaPaginas()
{
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(s("PageControl1"));
    // Each row carries the address of the member to fill, so one loop creates the pages and stores
    // them. Later code finds a tab through indexOf(page) or by the page pointer, not by number, so
    // the rows can be reordered without breaking it.
    const struct {
        QWidget** pagina;
        const char* nome;
        const char* legenda;
    } paginas[] = {
        {&PaginaDocumento, "PaginaDocumento", "Documento"},
        {&PaginaHistorico, "PaginaHistorico", "Histórico Recebimento"},
        {&PaginaNegociacao, "PaginaNegociacao", "Negociação"},
        {&PaginaObservacoes, "PaginaObservacoes", "Observações"},
        {&PaginaComentarios, "PaginaComentarios", "Comentários"},
        {&PaginaInstrucoes, "PaginaInstrucoes", "Instruções"},
        {&PaginaBoletos, "PaginaBoletos", "Boleto"},
        {&PaginaLucrosPerdas, "PaginaLucrosPerdas", "Lucros e Perdas"},
    };
    for (const auto& p : paginas) {
        *p.pagina = new QWidget(PageControl1);
        (*p.pagina)->setObjectName(s(p.nome));
        PageControl1->addTab(*p.pagina, s(p.legenda));
    }
    // The invoice fields of the "Documento" page share the account-number handlers.
    auto* documento = new QGridLayout(PaginaDocumento);
    // The same table technique: the row order here is the order of the fields on the page.
    const struct {
        forms::TDBEdit** edit;
        const char* nome;
        const char* campo;
        const char* legenda;
    } nota[] = {
        {&edtNotaSaida, "edtNotaSaida", "NOTA_SAIDA", "Nota"},
        {&edtEspecieNota, "edtEspecieNota", "ESPECIE_NOTA", "Espécie"},
        {&edtSerieNota, "edtSerieNota", "SERIE_NOTA", "Série"},
    };
    int linha = 0;
    for (const auto& n : nota) {
        *n.edit = new forms::TDBEdit(PaginaDocumento);
        (*n.edit)->setObjectName(s(n.nome));
        (*n.edit)->SetDataSource(Ds_Titulo);
        (*n.edit)->SetDataField(s(n.campo));
        documento->addWidget(new QLabel(s(n.legenda), PaginaDocumento), linha, 0);
        documento->addWidget(*n.edit, linha++, 1);
    }
    // Spans both columns under the invoice fields; recolheComissao() collapses it to zero height
    // on every show.
    Pnl_ComissaoConversao = new QWidget(PaginaDocumento);
    Pnl_ComissaoConversao->setObjectName(s("Pnl_ComissaoConversao"));
    documento->addWidget(Pnl_ComissaoConversao, linha, 0, 1, 2);
    // The cast holds because criaControles() gave the client area a QVBoxLayout. Stretch 1 hands
    // the spare height to the pages and leaves the header at its natural size.
    static_cast<QVBoxLayout*>(ClientArea()->layout())->addWidget(PageControl1, 1);
    // Connected after the tabs are added: the first addTab makes a page current and emits
    // currentChanged, which would run page steps on a window still being built.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this,
                     [this] { guarded([this] { PageControl1Change(); }); });
}

void TF_Titulo_Receber_Novo_Detalhe::ligaEventos()
{
    DBEdit11->OnExit = [this](QObject*) { DBEdit11Exit(); };
    DBEdit2->OnExit = [this](QObject*) { DBEdit2Exit(); };
    DBEdit3->OnExit = [this](QObject*) { DBEdit3Exit(); };
    DBEdit27->OnEnter = [this](QObject*) { DBEdit27Enter(); };
    DBEdit27->OnExit = [this](QObject*) { DBEdit27Exit(); };
    DBEdit30->OnExit = [this](QObject*) { DBEdit30Exit(); };
    // The account number and the three invoice fields share one pair of handlers, so typing in any
    // of the four marks the account for a new search and leaving any of them runs the account
    // rule.
    for (forms::TDBEdit* e : {DBEdit17, edtNotaSaida, edtEspecieNota, edtSerieNota}) {
        e->OnChange = [this](QObject*) { DBEdit17Change(); };
        e->OnExit = [this](QObject*) { DBEdit17Exit(); };
    }
    // The cost-object exit refuses an inactive code and keeps the focus.
    DBEdit15->OnExit = [this](QObject*) {
        if (!lista_.Regras->SaiObjetoCusto(DBEdit15->Text()))
            DBEdit15->setFocus();
    };
}

void TF_Titulo_Receber_Novo_Detalhe::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // The academic origin is offered when UTILIZA_ACADEMICO is 1. Captions and codes are then
    // split into two lists that must keep the same length and order, since the group matches them
    // by index.
    const auto itens = itensOrigem(ConfigKepra(s("UTILIZA_ACADEMICO")).toInt() == 1);
    QStringList legendas, valores;
    for (const auto& [legenda, valor] : itens) {
        legendas << legenda;
        valores << valor;
    }
    AdrockDBRadioGroup1->SetItems(legendas);
    AdrockDBRadioGroup1->SetValues(valores);
    // Must be false for an ordinary show: while it is true, focoInicial() skips the base class's
    // show and focoEditavel() moves no focus.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    vErroHomologacao = false;
}

// Reached through OnDestroy. Clearing the pointer after the delete makes Assistente() return null
// and TituloDevolucao() return false from then on; deleting a null pointer does no harm if the
// wizard is already gone.
void TF_Titulo_Receber_Novo_Detalhe::FormDestroy(QObject*)
{
    delete assistente_.data();
    assistente_.clear();
}

TF_DevolucaoMercadoriaAssistente* TF_Titulo_Receber_Novo_Detalhe::Assistente() const { return assistente_.data(); }

// False as well when the wizard no longer exists, so callers need no test of their own.
bool TF_Titulo_Receber_Novo_Detalhe::TituloDevolucao() const { return assistente_ && assistente_->titulo_devolucao; }

// ---------------------------------------------------------------- pages and extensions

void TF_Titulo_Receber_Novo_Detalhe::RegistraPassoPagina(QWidget* pagina, Passo passo)
{
    // Steps add up: several can be registered for one page, and they run in the order of
    // registration when that page becomes current.
    passosPagina_[pagina].push_back(std::move(passo));
}

// The query must have a :CHAVE parameter, because reabreAbas() binds it and reopens the query at
// each show. Just the pointer is stored, so the query has to live as long as the window can be
// shown.
void TF_Titulo_Receber_Novo_Detalhe::RegistraConsultaAba(db::Query* consulta) { consultasAba_.push_back(consulta); }

// Adds work after a named show step, or at closing under the name "fechamento". The name is not
// checked: one that matches no step is stored and its extension does not run, so compare it with
// PassosExibicao().
void TF_Titulo_Receber_Novo_Detalhe::EstendePasso(const QString& nomePasso, Passo extra)
{
    extensoes_[nomePasso].push_back(std::move(extra));
}

// Runs the extensions of one step in the order they were added; a step without any is simply
// passed over.
void TF_Titulo_Receber_Novo_Detalhe::extensoes(const char* nomePasso)
{
    const auto it = extensoes_.constFind(s(nomePasso));
    if (it != extensoes_.constEnd())
        for (const Passo& p : *it)
            p();
}

// With antes true the step runs ahead of the page's own steps, otherwise after them, whichever
// page is chosen.
void TF_Titulo_Receber_Novo_Detalhe::RegistraPassoTodasPaginas(Passo passo, bool antes)
{
    (antes ? passosAntes_ : passosDepois_).push_back(std::move(passo));
}

// Runs three groups in a fixed order: the common steps before, those of the page now current, and
// the common steps after. A page with no steps of its own still gets both common groups.
void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change()
{
    for (const Passo& p : passosAntes_)
        p();
    const auto it = passosPagina_.constFind(PageControl1->currentWidget());
    if (it != passosPagina_.constEnd())
        for (const Passo& p : *it)
            p();
    for (const Passo& p : passosDepois_)
        p();
}

// ---------------------------------------------------------------- helpers

db::Dataset& TF_Titulo_Receber_Novo_Detalhe::titulo() const { return *lista_.Q_Titulo_Receber; }

// True in both the edit and the insert state. The field handlers test it before writing, since
// they also run while a title is merely being shown.
bool TF_Titulo_Receber_Novo_Detalhe::editando() const
{
    return titulo().State() == db::DataSetState::Edit || titulo().State() == db::DataSetState::Insert;
}

bool TF_Titulo_Receber_Novo_Detalhe::inserindo() const { return titulo().State() == db::DataSetState::Insert; }

QVariant TF_Titulo_Receber_Novo_Detalhe::config(const char* coluna) const { return ConfigKepra(s(coluna)); }

// Editable (white) or read-only in the given colour; a lookup button follows
// as enabled or disabled.
void TF_Titulo_Receber_Novo_Detalhe::DesligaControles()
{
    // While this flag is set, editavel() and habilita() return at once, so the rules that run
    // later cannot reopen a field. FormShow() also reads it to switch off again whatever its steps
    // enabled directly.
    desligado_ = true;
    forms::HabilitaControles(this, false);
    // The lookup buttons too: a pick would write into a locked field.
    for (QToolButton* b : ClientArea()->findChildren<QToolButton*>())
        b->setEnabled(false);
}

void TF_Titulo_Receber_Novo_Detalhe::LigaControles()
{
    // Lets the rules work again and enables everything, without recalling what each control was
    // before. Restrictions that come from the title return when the show steps or AplicaPerfil()
    // run again.
    desligado_ = false;
    forms::HabilitaControles(this, true);
    for (QToolButton* b : ClientArea()->findChildren<QToolButton*>())
        b->setEnabled(true);
}

// Edits are switched through ReadOnly and colour, so a locked text can still be focused and
// copied. Other widgets, such as the lookup buttons, are enabled or disabled and ignore the
// colour. A null control is ignored.
void TF_Titulo_Receber_Novo_Detalhe::editavel(QWidget* controle, bool sim, const QColor& corTravado)
{
    if (desligado_)
        return;
    // The enabled state stays as it is: a caller that switched the window's
    // controls off keeps them off.
    if (auto* e = dynamic_cast<forms::TCustomEdit*>(controle)) {
        e->SetReadOnly(!sim);
        e->SetColor(sim ? forms::clWhite() : corTravado);
    } else if (controle) {
        controle->setEnabled(sim);
    }
}

// Enabled (white) or disabled (grey).
void TF_Titulo_Receber_Novo_Detalhe::habilita(QWidget* controle, bool sim)
{
    // Unlike editavel(), this changes the enabled state and leaves ReadOnly alone: a field made
    // read-only by a profile does not become writable by being enabled here.
    if (!controle || desligado_)
        return;
    controle->setEnabled(sim);
    if (auto* e = dynamic_cast<forms::TWinControl*>(controle))
        e->SetColor(sim ? forms::clWhite() : clBtnFace());
}

// An edit has to be enabled and not read-only; any other widget just has to be enabled. A disabled
// parent counts too, because Qt then reports its children as disabled.
bool TF_Titulo_Receber_Novo_Detalhe::Editavel(const QWidget* controle)
{
    if (!controle || !controle->isEnabled())
        return false;
    if (auto* e = dynamic_cast<const forms::TCustomEdit*>(controle))
        return !e->ReadOnly();
    return true;
}

// The callers pair button i with code i of the group's Values(), so the buttons must come in the
// order in which the items were set.
QList<QWidget*> TF_Titulo_Receber_Novo_Detalhe::botoesOrigem() const
{
    QList<QWidget*> botoes;
    for (QRadioButton* r : AdrockDBRadioGroup1->findChildren<QRadioButton*>())
        botoes << r;
    return botoes;
}

// ---------------------------------------------------------------- showing

const std::vector<TF_Titulo_Receber_Novo_Detalhe::PassoNomeado>& TF_Titulo_Receber_Novo_Detalhe::passosExibicao()
{
    using T = TF_Titulo_Receber_Novo_Detalhe;
    // The order is part of the behaviour. leConfiguracao sets the chart-of-accounts mode that
    // contaContabilDoTitulo reads, abreDocumentoEParametros opens the parameters used by perfil,
    // and reabreAbas opens the receipts tested by indiceComBaixas. The steps after perfil, such as
    // bancoDaEspecie, numeroDataflex, romaneio and perfilDeAprovacao, correct what it set and
    // would be overwritten if moved before it. Each name is also an extension point.
    static const std::vector<PassoNomeado> passos = {
        {"iniciaEstado", &T::iniciaEstado},
        {"leConfiguracao", &T::leConfiguracao},
        {"abreDocumentoEParametros", &T::abreDocumentoEParametros},
        {"focoInicial", &T::focoInicial},
        {"contaContabilDoTitulo", &T::contaContabilDoTitulo},
        {"painelCorrespondente", &T::painelCorrespondente},
        {"reabreAbas", &T::reabreAbas},
        {"resumoRecebimento", &T::resumoRecebimento},
        {"cnpjDoCliente", &T::cnpjDoCliente},
        {"paginaDocumentoEHandlers", &T::paginaDocumentoEHandlers},
        {"abaLucrosPerdas", &T::abaLucrosPerdas},
        {"desconto", &T::desconto},
        {"perfil", &T::perfil},
        {"bancoDaEspecie", &T::bancoDaEspecie},
        {"zeraGeracoes", &T::zeraGeracoes},
        {"numeroDataflex", &T::numeroDataflex},
        {"emitente", &T::emitente},
        {"campoConta", &T::campoConta},
        {"cotacaoDia", &T::cotacaoDia},
        {"indiceComBaixas", &T::indiceComBaixas},
        {"rotulosMoeda", &T::rotulosMoeda},
        {"empresaEAdiantamento", &T::empresaEAdiantamento},
        {"lembraConta", &T::lembraConta},
        {"itensDeOrigem", &T::itensDeOrigem},
        {"empresaLocal", &T::empresaLocal},
        {"focoEditavel", &T::focoEditavel},
        {"boletosEParametrosVenda", &T::boletosEParametrosVenda},
        {"romaneio", &T::romaneio},
        {"dataEmissaoEAprovacao", &T::dataEmissaoEAprovacao},
        {"perfilDeAprovacao", &T::perfilDeAprovacao},
        {"recolheComissao", &T::recolheComissao},
    };
    return passos;
}

// Lists the step names in running order, which are the names EstendePasso() can use; "fechamento"
// is not among them because it belongs to closing.
QStringList TF_Titulo_Receber_Novo_Detalhe::PassosExibicao() const
{
    QStringList nomes;
    for (const PassoNomeado& p : passosExibicao())
        nomes << s(p.nome);
    return nomes;
}

void TF_Titulo_Receber_Novo_Detalhe::FormShow(QObject*)
{
    // Set before the steps and cleared by FormClose(). OpcoesOrigemNaEdicao() does nothing outside
    // that span.
    mostrando_ = true;
    // The extensions of a step run right after it and before the next one, so they see its result
    // and can prepare the state for what follows.
    for (const PassoNomeado& p : passosExibicao()) {
        (this->*p.passo)();
        extensoes(p.nome);
    }
    // Steps that enable a lookup or an origin item do not reopen a window
    // its caller switched off; the toolbar keeps what the caller enabled
    // after switching it off (its "Sair").
    if (desligado_) {
        // Limited to the client area, unlike DesligaControles(), which takes in the whole window;
        // this is what leaves the toolbar untouched.
        forms::HabilitaControles(ClientArea(), false);
        for (QToolButton* b : ClientArea()->findChildren<QToolButton*>())
            b->setEnabled(false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::iniciaEstado()
{
    // Drops a search request left over from the previous title, which DBEdit17Change() sets while
    // the account is edited.
    lista_.Regras->ContaCorrente.PesquisarConta = false;
    mora = 0;
    multa = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::leConfiguracao()
{
    // Read once per show and kept in members for the later steps and handlers. The account rules
    // get their own copy of the local-company setting, so the two values have to be set together.
    plano_contas_unificado = config("PLANO_CONTAS_UNIFICADO").toInt();
    nUtilizaEmpresaLocal = config("UTILIZA_EMPRESA_LOCAL").toInt();
    lista_.Regras->ContaCorrente.nUtilizaEmpresaLocal = nUtilizaEmpresaLocal;
    Label4->setText(plano_contas_unificado == 1 ? s("Conta Contábil") : s("Empenho"));
}

void TF_Titulo_Receber_Novo_Detalhe::abreDocumentoEParametros()
{
    // Each query is closed before its parameter is bound, so that Open() runs it for the title now
    // on screen.
    Q_Documento->Close();
    Q_Documento->ParamByName(s("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(campo(titulo(), "CHAVE").AsFloat());
    Q_Documento->Open();
    Q_Parametros->Close();
    Q_Parametros->ParamByName(s("CODIGO_EMPRESA")).SetAsFloat(campo(titulo(), "CODIGO_EMPRESA").AsFloat());
    Q_Parametros->Open();
    // A company with no parameter row is treated like one whose default charge species is 0.
    // AplicaPerfil() makes the same test to restrict locked titles.
    const bool semEspecie =
        Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(s("CODIGO_ESPECIE_COBRANCA")).AsFloat() == 0;
    Label5->setText(semEspecie ? s("Movimento") : s("Emissão"));
}

void TF_Titulo_Receber_Novo_Detalhe::focoInicial()
{
    // The base class's show runs here as a step, not at the top of FormShow(), so that the first
    // field is already set and the configuration and parameters have been read.
    FirstTabField = DBEdit11;
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(this);
}

void TF_Titulo_Receber_Novo_Detalhe::contaContabilDoTitulo()
{
    MainTable = lista_.Q_Titulo_Receber;
    // Applies to existing titles under the unified chart of accounts. The check runs first because
    // ObjetoCustoTravado, read on the next lines, is its answer for this commitment.
    if (!inserindo() && plano_contas_unificado == 1) {
        lista_.Regras->verifica_conta_contabil(campo(titulo(), "CODIGO_EMPENHO").AsFloat());
        editavel(DBEdit15, !lista_.Regras->ObjetoCustoTravado, clBtnFace());
        editavel(b_objeto_custo, !lista_.Regras->ObjetoCustoTravado, clBtnFace());
    }
}

void TF_Titulo_Receber_Novo_Detalhe::painelCorrespondente() { MostraPainelCorrespondente(); }

void TF_Titulo_Receber_Novo_Detalhe::MostraPainelCorrespondente()
{
    // Public apart from the show step, so the panel can be refreshed when the correspondent
    // account changes.
    Panel8->setVisible(!campo(titulo(), "SEQ_CONTA_CORRESPONDENTE").IsNull());
}

void TF_Titulo_Receber_Novo_Detalhe::reabreAbas()
{
    // Every query here depends on the title's key and has to be reopened at each show, or the tabs
    // would keep the rows of the previous title.
    const double chave = campo(titulo(), "CHAVE").AsFloat();
    Q_Baixa->Close();
    Q_Baixa->ParamByName(s("CHAVE")).SetAsFloat(chave);
    Q_Baixa->Open();
    Q_Bordero->Close();
    Q_Bordero->ParamByName(s("SEQUENCIAL")).SetAsFloat(campo(titulo(), "SEQUENCIAL_BORDERO").AsFloat());
    Q_Bordero->ParamByName(s("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(chave);
    Q_Bordero->Open();
    // The negotiation tab appears when the bordero query returns a row, so this must come after
    // the Open() above.
    PageControl1->setTabVisible(PageControl1->indexOf(PaginaNegociacao), !Q_Bordero->IsEmpty());
    for (db::Query* consulta : consultasAba_) {
        consulta->Close();
        consulta->ParamByName(s("CHAVE")).SetAsFloat(chave);
        consulta->Open();
    }
    PageControl1->setTabVisible(PageControl1->indexOf(PaginaObservacoes), config("CODIGO_COOPERATIVA").toDouble() > 0);
}

// The receipt summary's queries belong to the history page's work, which
// extends this step.
void TF_Titulo_Receber_Novo_Detalhe::resumoRecebimento() {}

void TF_Titulo_Receber_Novo_Detalhe::cnpjDoCliente()
{
    const QVariant cliente = campo(titulo(), "CODIGO_CLIENTE").Value();
    // A title with no client gets an empty text; otherwise the number of the client shown before
    // would stay on the label.
    Label32->setText(cliente.isNull() ? QString()
                                      : BuscaValor(s("KEPRA_FIN.CLIENTE"), s("CGC"), s("CODIGO_CLIENTE"), cliente).toString());
}

void TF_Titulo_Receber_Novo_Detalhe::paginaDocumentoEHandlers()
{
    // Emits currentChanged, and so runs the page steps, when the window was left on another tab.
    // If the document page is already current Qt emits nothing.
    PageControl1->setCurrentWidget(PaginaDocumento);
    if (!campo(titulo(), "CODIGO_EMPENHO").IsNull())
        DBEdit3Exit();
    // Enter followed at once by exit makes the old and new bank equal, so the exit refreshes the
    // bank's name but keeps the title's account. For bank 5 both values are 5 and DBEdit27Exit()
    // returns before looking up the default account.
    DBEdit27Enter();
    DBEdit27Exit();
    DBEdit30Exit();
}

void TF_Titulo_Receber_Novo_Detalhe::abaLucrosPerdas()
{
    PageControl1->setTabVisible(PageControl1->indexOf(PaginaLucrosPerdas), config("CONTROLA_LUCRO_PERDA").toInt() == 1);
}

void TF_Titulo_Receber_Novo_Detalhe::desconto()
{
    // An instruction on field "T" closes the discount and its date. The later profile step changes
    // ReadOnly and colour on the discount, not its enabled state, so a discount disabled here
    // stays disabled.
    const bool livre = !PossuiInstrucaoCampo(s("T"));
    for (QWidget* w : {static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(AdrockDBDateTimeEdit4)}) {
        if (desligado_)
            break;
        w->setEnabled(livre);
        if (auto* c = dynamic_cast<forms::TWinControl*>(w))
            c->SetColor(livre ? forms::clWhite() : forms::clMenu());
    }
    AjustaDataDesconto();
}

// A discount date makes sense with a discount. With 10 in an enabled DBEdit7 the date is left as
// it is; with 0 or null it is cleared, if the record is being edited, and locked. When the
// discount field itself is disabled the stored date is kept and the control is just locked.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto()
{
    if (DBEdit7->isEnabled()) {
        const db::Field& desconto = campo(titulo(), "DESCONTO");
        if (!desconto.IsNull() && desconto.AsFloat() != 0)
            return;
        if (editando())
            campo(titulo(), "DATA_DESCONTO").Clear();
    }
    AdrockDBDateTimeEdit4->SetReadOnly(true);
    AdrockDBDateTimeEdit4->SetColor(forms::clMenu());
}

void TF_Titulo_Receber_Novo_Detalhe::perfil() { AplicaPerfil(PerfilDoTitulo()); }

// The tests go from strongest to weakest. A new title is open whatever its origin; origins "F" and
// "M" are locked and "P" is a forecast, whatever the user's right. For the remaining origins the
// database user's ALTERAR_TITULO decides: "1" gives the full profile, and any other value or no
// value gives the one without the right.
PerfilEdicao TF_Titulo_Receber_Novo_Detalhe::PerfilDoTitulo() const
{
    if (inserindo())
        return PerfilEdicao::Insercao;
    const QString origem = texto(titulo(), "ORIGEM");
    if (origem == QLatin1String("F") || origem == QLatin1String("M"))
        return PerfilEdicao::Travado;
    if (origem == QLatin1String("P"))
        return PerfilEdicao::Previsao;
    const QVariant direito =
        BuscaValor(s("KEPRA_RH.FUNCIONARIO"), s("ALTERAR_TITULO"), s("USERNAME"), UsuarioBanco().trimmed());
    return direito.toString() == QLatin1String("1") ? PerfilEdicao::Completo : PerfilEdicao::SemDireito;
}

namespace {
// What a profile does to a row of controls.
enum Efeito : char {
    E = 'E', // editable, white; lookup enabled
    R = 'R', // read-only, button face; lookup disabled
    U = 'U', // unchanged
    D = 'D', // field disabled (grey), lookup disabled
    W = 'W', // field editable (white), lookup unchanged
    N = 'N', // a note of its own, applied after the table
};
} // namespace

// Applies a table of fields against profiles, then the exceptions it cannot express. Each string
// holds one letter per profile, so the enumerators of PerfilEdicao must keep the order insert,
// full, no-right, forecast, locked. Example: DBEdit12 has "EEUEU", so for a user without the right
// the letter at index 2 is U and the species stays as it was, while a forecast, index 3, opens it.
void TF_Titulo_Receber_Novo_Detalhe::AplicaPerfil(PerfilEdicao perfil)
{
    struct Linha {
        std::vector<QWidget*> campos;
        QWidget* botao;
        // Insert, full, no-right, forecast, locked.
        const char efeitos[6];
    };
    const Linha tabela[] = {
        {{DBEdit1}, nullptr, "EERER"},
        {{DBEdit2}, b_cliente, "EERRR"},
        {{DBEdit3}, b_empenho, "EEREN"},
        {{DBEdit16}, b_representante, "EEREN"},
        {{DBEdit15}, b_objeto_custo, "EERER"},
        {{DBEdit12}, B_Especie, "EEUEU"},
        {{DBEdit8}, b_Especie_Cobranca, "EEREN"},
        {{DBEdit13}, b_indice, "EERED"},
        {{DBEdit4}, nullptr, "EERER"},
        {{DBEdit6}, nullptr, "EEREN"},
        {{DBEdit5, DBEdit7, DBEdit9}, nullptr, "EUUUU"},
        {{DBEdit27}, b_banco, "EUUUW"},
        {{DBEdit30}, b_empresa, "ENNNN"},
        {{AdrockDBDateTimeEdit1, AdrockDBDateTimeEdit2, AdrockDBDateTimeEdit3}, nullptr, "EERER"},
    };
    const int coluna = int(perfil);
    for (const Linha& l : tabela) {
        // A copy, because the next test may replace N by R for two of the rows. The N of the
        // company row matches no case in the switch and is settled after the loop.
        char efeito = l.efeitos[coluna];
        // The commitment and the representative are read-only in the locked
        // profile; the note below may open the representative again.
        if (efeito == N && (l.campos.front() == DBEdit3 || l.campos.front() == DBEdit16))
            efeito = R;
        switch (efeito) {
        case E:
        case R:
            for (QWidget* c : l.campos)
                editavel(c, efeito == E, clBtnFace());
            // The buttons are set directly and do not look at desligado_; in a switched-off window
            // it is the end of FormShow() that disables them again.
            if (l.botao)
                l.botao->setEnabled(efeito == E);
            break;
        case D:
            for (QWidget* c : l.campos)
                habilita(c, false);
            if (l.botao)
                l.botao->setEnabled(false);
            break;
        case W:
            for (QWidget* c : l.campos)
                editavel(c, true, clBtnFace());
            break;
        default:
            break;
        }
    }
    // The company: editable unless the data are replicated.
    if (perfil != PerfilEdicao::Insercao) {
        // Also reached by the full profile: with replicated data the company of an existing title
        // cannot be changed from here, whatever the user's right.
        const bool livre = config("UTILIZA_REPLICACAO_DADOS").toInt() != 1;
        editavel(DBEdit30, livre, clBtnFace());
        b_empresa->setEnabled(livre);
    }
    if (perfil != PerfilEdicao::Travado)
        return;
    // Locked titles with no default charge species in the company parameters:
    // charge species and default interest read-only (the species lookup kept),
    // unless an invoice title came integrated from outside.
    const bool semEspecie =
        Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(s("CODIGO_ESPECIE_COBRANCA")).AsFloat() == 0;
    if (!semEspecie)
        return;
    // These calls come after the table, and the last call on a control wins. For an integrated
    // invoice title DBEdit8 is thus made read-only here and opened again a few lines below.
    editavel(DBEdit8, false, clBtnFace());
    editavel(DBEdit6, false, clBtnFace());
    if (texto(titulo(), "ORIGEM") == QLatin1String("F") && !campo(titulo(), "DATA_INTEGRACAO").IsNull() &&
        !campo(titulo(), "NUMERO_RECNO_DATAFLEX").IsNull()) {
        // Reopens the client, the agent, the charge species and the interest. Both the integration
        // date and the record number must be filled in; with just one of them the fields stay
        // locked.
        for (QWidget* c : std::initializer_list<QWidget*>{DBEdit2, b_cliente, DBEdit16, b_representante, DBEdit8,
                                                          b_Especie_Cobranca, DBEdit6})
            editavel(c, true, clBtnFace());
    }
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaCamposTitulo(bool habilita)
{
    // Goes straight to the insert or the locked profile, without asking the title's state, its
    // origin or the user's right.
    AplicaPerfil(habilita ? PerfilEdicao::Insercao : PerfilEdicao::Travado);
}

void TF_Titulo_Receber_Novo_Detalhe::bancoDaEspecie()
{
    // Concerns origin "D" with a charge species chosen; other titles keep the bank as the profile
    // left it.
    if (texto(titulo(), "ORIGEM") != QLatin1String("D") || campo(titulo(), "ID_ESPECIE_COBRANCA").IsNull())
        return;
    const QString tipo = BuscaValor(s("KEPRA_FIN.ESPECIE_COBRANCA"), s("TIPO"), s("ID_ESPECIE_COBRANCA"),
                                    campo(titulo(), "ID_ESPECIE_COBRANCA").Value())
                             .toString();
    // The bank is closed in a single case: species type "CO" and no correspondent bank on the
    // title. With a correspondent bank, or with any other type, it is open.
    const bool livre = !(tipo == QLatin1String("CO") && campo(titulo(), "BANCO_CORRESPONDENTE").IsNull());
    habilita(DBEdit27, livre);
    b_banco->setEnabled(livre);
}

void TF_Titulo_Receber_Novo_Detalhe::zeraGeracoes()
{
    // FormClose() reads both flags to decide which searches to run in the list; a 1 left from an
    // earlier title would start a search for nothing.
    gerou_parcela = 0;
    gerou_abatimento_integral = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::numeroDataflex()
{
    // Comes after the profile so that it can reopen a title number the profile made read-only, but
    // just under the "METODO_C" billing calculation.
    if (config("CALCULO_FATURAMENTO").toString() != QLatin1String("METODO_C"))
        return;
    db::Query q;
    q.SetSQLText(s("SELECT NUMERO_RECNO_DATAFLEX, DATA_INTEGRACAO, ORIGEM FROM KEPRA_FIN.TITULO_RECEBER\n"
                   " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    q.ParamByName(s("CHAVE")).SetAsFloat(campo(titulo(), "CHAVE").AsFloat());
    q.Open();
    // A title not yet stored has no row, and its number stays as the profile left it.
    if (q.IsEmpty())
        return;
    // Either a record number alone is enough, or an integration date together with origin "F".
    if (!q.FieldByName(s("NUMERO_RECNO_DATAFLEX")).IsNull() ||
        (!q.FieldByName(s("DATA_INTEGRACAO")).IsNull() && q.FieldByName(s("ORIGEM")).AsString() == QLatin1String("F")))
        editavel(DBEdit1, true, clBtnFace());
}

void TF_Titulo_Receber_Novo_Detalhe::emitente()
{
    // Index 0 is "Diversos", the first pair of itensOrigem(). For other origins the issuer field
    // is not touched here.
    if (AdrockDBRadioGroup1->ItemIndex() != 0)
        return;
    const bool usa = config("UTILIZA_EMITENTE_TITULO").toInt() != 0;
    habilita(DBEdit14, usa);
    b_emitente->setEnabled(usa);
}

void TF_Titulo_Receber_Novo_Detalhe::campoConta()
{
    // The same setting governs DBEdit27Exit(): where the account is hidden, a change of bank does
    // not fill it in.
    const bool visivel = config("CONTA_CORRENTE_TITULO_RECEBER").toInt() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit17, b_conta_corrente, LabelConta})
        w->setVisible(visivel);
}

void TF_Titulo_Receber_Novo_Detalhe::cotacaoDia()
{
    const db::Field& indice = campo(titulo(), "CODIGO_INDICE");
    // A rate is shown for a title in a currency other than the national one; a title with no
    // currency shows none.
    LabelCotacaoDia->setVisible(!indice.IsNull() && indice.AsFloat() != config("MOEDA_NACIONAL").toDouble());
    // Asks whether the label would be visible once the window is. isVisible() could still be false
    // here, as the steps run while the window is being shown, and the text would not be set.
    if (LabelCotacaoDia->isVisibleTo(this))
        LabelCotacaoDia->setText(s("Cotação Dia ") + texto(titulo(), "COTACAO_DIA"));
}

void TF_Titulo_Receber_Novo_Detalhe::indiceComBaixas()
{
    // A disabled lookup means the profile closed the currency, and then this step must not open
    // it. Otherwise the currency can change while the title has no receipts: one row in Q_Baixa
    // closes both field and button.
    if (!b_indice->isEnabled())
        return;
    const bool livre = Q_Baixa->IsEmpty();
    habilita(DBEdit13, livre);
    b_indice->setEnabled(livre);
}

// The currency panels and labels of the history page are that page's work,
// which extends this step.
void TF_Titulo_Receber_Novo_Detalhe::rotulosMoeda() {}

void TF_Titulo_Receber_Novo_Detalhe::empresaEAdiantamento()
{
    DBEdit30Exit();
    // A title being inserted or just browsed is not searched for a linked advance.
    if (titulo().State() != db::DataSetState::Edit)
        return;
    const QVariant adiantamento = BuscaValor(s("KEPRA_FIN.ADIANTAMENTO_RESARCIMENTO"), s("ID_ADIANTAMENTO_FORNECEDOR"),
                                             s("SEQUENCIAL_TITULO_RECEBER"), campo(titulo(), "CHAVE").Value());
    // The title came from an advance, so its client has to remain the one of that advance.
    if (!adiantamento.isNull()) {
        DBEdit2->SetReadOnly(true);
        b_cliente->setEnabled(false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::lembraConta() { lista_.Regras->ContaCorrente.Lembra(titulo()); }

void TF_Titulo_Receber_Novo_Detalhe::itensDeOrigem()
{
    // Just "D" and "P" can be chosen by hand, and just on a new title whose origin is not "F". An
    // index past the end of the codes yields an empty string, which leaves that button disabled.
    const bool manuais = inserindo() && texto(titulo(), "ORIGEM") != QLatin1String("F");
    const QStringList valores = AdrockDBRadioGroup1->Values();
    const QList<QWidget*> botoes = botoesOrigem();
    for (int i = 0; i < botoes.size(); ++i) {
        const QString v = valores.value(i);
        botoes[i]->setEnabled(manuais && (v == QLatin1String("D") || v == QLatin1String("P")));
    }
}

// This one closes options and opens none. "F", "T", "A" and "O" are disabled whatever the title,
// and "D" and "P" too when it is an invoice title; the button for "M" is left as it was.
void TF_Titulo_Receber_Novo_Detalhe::OpcoesOrigemNaEdicao()
{
    if (!mostrando_)
        return;
    const bool faturado = texto(titulo(), "ORIGEM") == QLatin1String("F");
    const QStringList valores = AdrockDBRadioGroup1->Values();
    const QList<QWidget*> botoes = botoesOrigem();
    for (int i = 0; i < botoes.size(); ++i) {
        const QString v = valores.value(i);
        if ((faturado && (v == QLatin1String("D") || v == QLatin1String("P"))) ||
            QStringList{s("F"), s("T"), s("A"), s("O")}.contains(v))
            botoes[i]->setEnabled(false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::empresaLocal()
{
    // An instruction on field "L" closes the local company, in the same way as "T" closes the
    // discount.
    const bool livre = !PossuiInstrucaoCampo(s("L"));
    habilita(DBEdit11, livre);
    b_Local->setEnabled(livre);
}

void TF_Titulo_Receber_Novo_Detalhe::focoEditavel()
{
    // Repeats the focusing now that the profile has run: the field focused by focoInicial() may
    // have been locked since.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        FocaPrimeiroCampo();
}

// The boleto list, the sales parameters and the follow-up window belong to
// the boleto and comments pages' work, which extends this step.
void TF_Titulo_Receber_Novo_Detalhe::boletosEParametrosVenda() {}

void TF_Titulo_Receber_Novo_Detalhe::romaneio()
{
    // A title tied to a romaneio keeps its origin, client and companies. Disabling the radio group
    // also blocks the buttons that itensDeOrigem() had enabled inside it.
    if (campo(titulo(), "SEQUENCIAL_ROMANEIO").AsFloat() == 0)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{AdrockDBRadioGroup1, DBEdit2, b_cliente, DBEdit11, b_Local,
                                                      DBEdit30, b_empresa})
        w->setEnabled(false);
}

void TF_Titulo_Receber_Novo_Detalhe::dataEmissaoEAprovacao()
{
    // Runs after the profile, because the date rule overrides the read-only state which the
    // profile gave the issue date.
    HabilitaDataEmissao();
    AtualizaBotaoAprovacao();
}

void TF_Titulo_Receber_Novo_Detalhe::perfilDeAprovacao()
{
    // A manual title of origin "D" gets the locked profile unless its approval situation is "P";
    // an empty situation is locked as well. Being one of the last steps, it replaces the profile
    // chosen earlier.
    if (campo(titulo(), "MANUAL").AsInteger() == 1 && texto(titulo(), "ORIGEM") == QLatin1String("D") &&
        texto(titulo(), "SITUACAO_APROVACAO") != QLatin1String("P"))
        HabilitaCamposTitulo(false);
    // Otherwise the boleto page's supplier restriction, which extends this step.
}

void TF_Titulo_Receber_Novo_Detalhe::recolheComissao()
{
    Pnl_ComissaoConversao->setMaximumHeight(0);
    // setFixedHeight fixes both the minimum and the maximum, so code that wants the panel visible
    // again must set a new height; calling show() is not enough.
    Pnl_ComissaoConversao->setFixedHeight(0);
}

// ---------------------------------------------------------------- routines

QWidget* TF_Titulo_Receber_Novo_Detalhe::PrimeiroCampoEditavel() const
{
    // The order of preference for the focus, with the dates left out. Fields on a tab page other
    // than the current one do not count, because Qt keeps such pages hidden. Returns null when
    // every candidate is locked, hidden or refuses focus, and FocaPrimeiroCampo() then leaves the
    // focus where it is.
    const std::initializer_list<QWidget*> ordem = {
        DBEdit11, DBEdit30, DBEdit12, DBEdit1,  DBEdit2,  DBEdit14, DBEdit16,
        DBEdit3,  DBEdit15, DBEdit8,  DBEdit27, DBEdit17, edtBancoCorrespondente, edtContaCorrespondente,
        edtNotaSaida, edtEspecieNota, edtSerieNota, DBEdit13, DBEdit4, DBEdit5, DBEdit6};
    for (QWidget* w : ordem)
        if (Editavel(w) && w->isVisibleTo(const_cast<TF_Titulo_Receber_Novo_Detalhe*>(this)) &&
            w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo()
{
    if (QWidget* w = PrimeiroCampoEditavel())
        w->setFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaDataEmissao()
{
    // The rule looks at the title and gives one answer that sets the enabled state, ReadOnly and
    // colour together. It does not check desligado_, so in a switched-off window the end of
    // FormShow() has the last word.
    const bool sim = lista_.Regras->habilitarDataEmissao(titulo());
    AdrockDBDateTimeEdit1->setEnabled(sim);
    AdrockDBDateTimeEdit1->SetReadOnly(!sim);
    AdrockDBDateTimeEdit1->SetColor(sim ? forms::clWhite() : clBtnFace());
}

// Key, number and name describe one account and must be emptied together, or the title would show
// a number that does not match its key. There is no editando() test here: the caller has to have
// the title in an editing state.
void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente()
{
    for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        campo(titulo(), c).Clear();
}

QString TF_Titulo_Receber_Novo_Detalhe::BuscaCifraMoeda(const QVariant& codigoMoeda) const
{
    return BuscaValor(s("KEPRA_FIN.INDICE"), s("CIFRA"), s("CODIGO_INDICE"), codigoMoeda).toString();
}

// ---------------------------------------------------------------- field handlers

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit()
{
    if (!editando() || DBEdit2->Text().isEmpty())
        return;
    // The client's name is written before the activity check, so after a refusal the record
    // already carries the name of the refused client.
    const QVariant cliente = campo(titulo(), "CODIGO_CLIENTE").Value();
    campo(titulo(), "RAZAO_SOCIAL_CLIENTE")
        .SetValue(BuscaValor(s("KEPRA_FIN.CLIENTE"), s("RAZAO_SOCIAL"), s("CODIGO_CLIENTE"), cliente));
    // A client without entity counts as inactive, as the record rules count it.
    const QVariant entidade = BuscaValor(s("KEPRA_FIN.CLIENTE"), s("ID_ENTIDADE"), s("CODIGO_CLIENTE"), cliente);
    if (entidade.isNull() || EntidadeAtiva(entidade.toDouble()) != 1) {
        MessageDlg(s("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                   MsgType::Error, mbOK);
        // The focus returns to the client, and the abort keeps the refused code from becoming the
        // default cedente further down.
        DBEdit2->setFocus();
        SilentAbort();
    }
    Label32->setText(BuscaValor(s("KEPRA_FIN.CLIENTE"), s("CGC"), s("CODIGO_CLIENTE"), cliente).toString());
    const db::Field& cedente = campo(titulo(), "CODIGO_CEDENTE");
    // The client becomes the cedente when there is none. With client 120 and cedente null or 0,
    // the cedente becomes 120 with the same name; a cedente 45 already chosen is kept.
    if (cedente.IsNull() || cedente.AsFloat() == 0) {
        campo(titulo(), "CODIGO_CEDENTE").SetValue(cliente);
        campo(titulo(), "RAZAO_SOCIAL_CEDENTE").SetValue(campo(titulo(), "RAZAO_SOCIAL_CLIENTE").Value());
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit()
{
    if (!editando())
        return;
    campo(titulo(), "RAZAO_SOCIAL_EMPRESA_ORIGEM")
        .SetValue(BuscaValor(s("KEPRA_FIS.Empresa"), s("Razao_Social"), s("codigo_empresa"),
                             campo(titulo(), "CODIGO_EMPRESA_LOCAL").Value()));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit()
{
    // paginaDocumentoEHandlers() also calls this during a show; for a title that is just being
    // browsed it ends here, without any message.
    if (!editando() || texto(titulo(), "CODIGO_EMPENHO").isEmpty())
        return;
    const QVariant codigo = campo(titulo(), "CODIGO_EMPENHO").Value();
    campo(titulo(), "DESCRICAO_EMPENHO")
        .SetValue(BuscaValor(s("KEPRA_GER.EMPENHO"), s("DESCRICAO"), s("CODIGO_EMPENHO"), codigo));
    // The commitment decides whether the cost object can be typed, so the lock is worked out again
    // as soon as the code changes.
    if (plano_contas_unificado == 1) {
        lista_.Regras->verifica_conta_contabil(codigo.toDouble());
        editavel(DBEdit15, !lista_.Regras->ObjetoCustoTravado, clBtnFace());
        editavel(b_objeto_custo, !lista_.Regras->ObjetoCustoTravado, clBtnFace());
    }
    // An empty message means the account is accepted. Otherwise the user is warned and sent back
    // to the field, with the commitment's description already written to the record.
    const QString mensagem =
        RecusaContaContabil(codigo.toDouble(), DBEdit3->Text(), campo(titulo(), "CODIGO_EMPRESA").AsFloat(),
                            plano_contas_unificado);
    if (mensagem.isEmpty())
        return;
    MessageDlg(mensagem, MsgType::Warning, mbOK);
    DBEdit3->setFocus();
    SilentAbort();
}

// Remembers the bank so that DBEdit27Exit() can tell a real change from merely passing through the
// field. Null counts as 0.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter()
{
    const db::Field& banco = campo(titulo(), "CODIGO_BANCO");
    OldCodBanco = banco.IsNull() ? 0 : banco.AsFloat();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit()
{
    const db::Field& banco = campo(titulo(), "CODIGO_BANCO");
    // Taken before the editing test, so that the pair of old and new values is up to date even
    // when nothing is written.
    NewCodBanco = banco.IsNull() ? 0 : banco.AsFloat();
    if (!editando() || banco.IsNull())
        return;
    campo(titulo(), "NOME_BANCO").SetValue(BuscaValor(s("KEPRA_FIN.BANCO"), s("NOME"), s("CODIGO_BANCO"), banco.Value()));
    // Without a change of bank the title keeps its account, which may differ from the bank's
    // default.
    if (config("CONTA_CORRENTE_TITULO_RECEBER").toInt() != 1 || NewCodBanco == OldCodBanco)
        return;
    // The bank's default account, of the title's company (or its head
    // company) when accounts go by company.
    db::Query q;
    q.SetSQLText(s("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME FROM KEPRA_FIN.BANCO B\n"
                   " INNER JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
                   " WHERE B.CODIGO_BANCO = :CODIGO_BANCO\n"
                   "   AND (:POR_EMPRESA = 0 OR C.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                   "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
                   "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"));
    q.ParamByName(s("CODIGO_BANCO")).SetAsFloat(NewCodBanco);
    // With 0 the company condition is true for every account; with 1 the account must belong to
    // the title's company or to one that has it as a branch in FILIAL.
    q.ParamByName(s("POR_EMPRESA")).SetAsInteger(nUtilizaEmpresaLocal == 1 ? 1 : 0);
    q.ParamByName(s("CODIGO_EMPRESA")).SetAsFloat(campo(titulo(), "CODIGO_EMPRESA").AsFloat());
    q.Open();
    // A bank without a usable default account leaves the title's current account in place.
    if (q.IsEmpty() || q.FieldByName(s("NUMERO_CONTA")).AsString().isEmpty())
        return;
    // The same three fields that LimpaContaCorrente() empties; they change together so that key,
    // number and name keep describing one account.
    campo(titulo(), "SEQUENCIAL_CONTA_CORRENTE").SetValue(q.FieldByName(s("SEQUENCIAL_CONTA_CORRENTE")).Value());
    campo(titulo(), "NUMERO_CONTA").SetValue(q.FieldByName(s("NUMERO_CONTA")).Value());
    campo(titulo(), "NOME_CONTA_CORRENTE").SetValue(q.FieldByName(s("NOME")).Value());
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit()
{
    if (editando())
        campo(titulo(), "RAZAO_SOCIAL_EMPRESA")
            .SetValue(BuscaValor(s("KEPRA_FIS.EMPRESA"), s("RAZAO_SOCIAL"), s("CODIGO_EMPRESA"),
                                 campo(titulo(), "CODIGO_EMPRESA").Value()));
    // Done outside editing as well, since the rule on the cost object below depends on the
    // company's parameters.
    ReabreParametro();
    const bool obrigatorio =
        !Q_Parametro->IsEmpty() && Q_Parametro->FieldByName(s("OBRIGATORIO_OBJETO_CUSTO")).AsInteger() == 1;
    // Can show the cost object but does not hide it: going to a company that does not require it
    // leaves the fields as they are.
    if (obrigatorio)
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit15, LabelObjetoCusto, b_objeto_custo})
            w->setVisible(true);
}

void TF_Titulo_Receber_Novo_Detalhe::ReabreParametro()
{
    Q_Parametro->Close();
    // Reads the text on screen and not the dataset field, so it follows what the user typed. Empty
    // or non-numeric text binds 0.
    Q_Parametro->ParamByName(s("CODIGO_EMPRESA")).SetAsFloat(DBEdit30->Text().toDouble());
    Q_Parametro->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change()
{
    // The text also changes when another record is loaded; the test keeps that from counting as an
    // edit by the user.
    if (editando())
        lista_.Regras->ContaCorrente.PesquisarConta = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit()
{
    if (editando())
        lista_.Regras->ContaCorrente.SaiNumeroConta(titulo());
}

void TF_Titulo_Receber_Novo_Detalhe::TravaEmpresaReplicada()
{
    // Requires a company already on the title, so that a new one can still receive it. This method
    // locks and does not unlock; B_NovoClick() opens the field again.
    if (config("UTILIZA_REPLICACAO_DADOS").toInt() != 1 || campo(titulo(), "CODIGO_EMPRESA").IsNull())
        return;
    editavel(DBEdit30, false, clBtnFace());
    b_empresa->setEnabled(false);
}

// ---------------------------------------------------------------- buttons, refresh, closing

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(QObject* Sender)
{
    // The base class goes first, and the lines after it clear what the previous title left behind:
    // the client's number, interest and fine, the company lock and the linked advance.
    TF_DetailGrid2::B_NovoClick(Sender);
    Label32->clear();
    b_parcela->setEnabled(true);
    mora = 0;
    multa = 0;
    editavel(DBEdit30, true, clBtnFace());
    b_empresa->setEnabled(true);
    lista_.id_adiantamento_fornecedor = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(QObject* Sender)
{
    // In a goods-return flow the window just closes, without the exit routine of the base class.
    if (TituloDevolucao()) {
        close();
        return;
    }
    TF_DetailGrid2::B_SairClick(Sender);
}

// Saving belongs wholly to the tabs object; the base class's own handler is not called.
void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(QObject*) { Abas->B_GravaClick(); }

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber() { RecarregaTituloReceber(0); }

// The argument is not used: whatever number is passed, the list refreshes its title.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber(int) { lista_.AtualizaTitulo(); }

void TF_Titulo_Receber_Novo_Detalhe::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    if (!TituloDevolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
        // The base class may keep the window open. Leaving here preserves the generation flags and
        // the linked advance for the close that does happen. A goods-return title skips this
        // question altogether.
        if (Action == forms::caNone)
            return;
    }
    mostrando_ = false;
    // An integral abatement repeats the search with the list's present filters, unlike generated
    // instalments, which replace them first.
    if (gerou_abatimento_integral == 1)
        lista_.B_PesquisaClick(lista_.B_Pesquisa);
    if (gerou_parcela == 1) {
        // Instalments were generated: the list's filters are reset and a search by title number is
        // made for the text in numero, so that the user returns to the new titles.
        lista_.Q_Titulo_Receber->ParamByName(s("CHAVE")).SetAsInteger(0);
        // findData gives -1 when the combo has no entry with value 0; qMax turns that into 0, the
        // first entry, instead of leaving nothing selected.
        lista_.DBLookupComboBox1->setCurrentIndex(qMax(0, lista_.DBLookupComboBox1->findData(qint64(0))));
        lista_.CheckBox1->setChecked(true);
        lista_.CheckBox2->setChecked(false);
        lista_.CheckBox3->setChecked(false);
        lista_.ComboBox1->setCurrentIndex(0); // "Numero Titulo"
        // Called after the field is chosen and before the operator and the text are set, so that
        // whatever it does to them cannot undo the two values that follow.
        lista_.ComboBox1Change(lista_.ComboBox1);
        lista_.ComboBox2->setCurrentText(s("Contendo"));
        lista_.Word_Search->setText(numero);
        lista_.B_PesquisaClick(lista_.B_Pesquisa);
    }
    // Runs after the list has been refreshed, and just when the window is really closing, since a
    // refused close returns above.
    extensoes("fechamento");
    lista_.id_adiantamento_fornecedor = 0;
}

} // namespace kf::receivables
