// The payable-title detail window (see the header for the decisions).
#include "payables/titulo_pagar_detalhe.h"
#include "payables/rateio_aba.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "payables/formatos_titulo_pagar.h"
#include "payables/titulo_pagar_detalhe_moedas.h"
#include "payables/detalhe_abas_pagar.h"
#include "payables/historico_abas.h"
#include "payables/rateio_aba.h"
#include "core/util/extenso.h"
#include "core/util/string_utils.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// Builds the window that shows and edits one payable title, working directly on the list's query
// Q_TituloPagar, so both windows share the same current row. The constructor creates the controls,
// then fills two step lists: one run at each show, one at each tab change; other tabs add their
// own steps. One table enables the controls by the title's situation, and later steps narrow the
// result. Field exits check and derive values, and lookups end by running the same exits. Saving
// runs the pending exits before the rules object writes, and closing asks about changes, checks
// the allocation and restores the controls.
struct AbaDesenhada {
    // The object name given to the page. Aba() and the page steps find tabs by this text, so
    // renaming one here means changing the literals used there too.
    const char* nome;
    // Written in UTF-8 and decoded with fromUtf8; fromLatin1 would break the accented letters.
    const char* legenda;
};

// The tabs in display order. The order matters for the first one: the show step "documento" and
// the minimum-term check both go back to index 0, which must stay "Documento". Captions and
// visibility of some tabs change later with the title, so they are looked up by name.
constexpr AbaDesenhada kAbas[] = {
    {"TabSheet1", "Documento"},
    {"TabSheet2", "Distribuição Financeira"},
    {"tbFavorecido", "Favorecido"},
    {"TabSheet4", "Modalidade Pagamento"},
    {"TabSheet3", "Histórico Pagamento"},
    {"TabSheet5", "Ocorrências"},
    {"tabAnexos", "Anexos"},
    {"TabSheet6", "Nota Entrada"},
    {"TabSheet7", "Histórico Cancelamento PagFor"},
    {"tbs_Conversao", "Conversão"},
    {"tabTitulosAdiantamento", "Títulos de Adiantamento"},
    {"tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa"},
    {"tbsHistoricoAprovacao", "Histórico Aprovação"},
};

// One choice of the origin group. The letter is both the value compared with the ORIGEM field and
// the last part of the radio button's object name.
struct Origem {
    char valor;
    const char* legenda;
};

// The order is relied on. desabilita_origem_avulso and habilita_origem_previsao take the first
// seven letters of the group, and D must be among them because they remove it from that text and
// enable it apart.
constexpr Origem kOrigens[] = {
    {'M', "Notas de Entradas"}, {'T', "Contratos"}, {'A', "Adiantamento"}, {'D', "Outras Despesas"},
    {'P', "Previsões"},         {'C', "Acadêmico"}, {'O', "Conversão"},    {'L', "Folha Pagamento"},
};

// The bound edits: control name and field (the header's and the "Documento" tab's).
struct Editor {
    // The control's object name, by which the exits, lookups, enabling table and closing code find
    // it.
    const char* nome;
    // The field of Q_TituloPagar shown and edited by the control.
    const char* campo;
    // True puts the edit in the header Panel1, false in the "Documento" tab. The exchange and
    // "Favorecido" lists do not use it, since their loops name the parent themselves.
    bool cabecalho;
};

// The position in this list also gives the place in the grid: row index / 3, column 1 + index % 3.
// DBDateEdit1 is at index 7, so it goes to row 2, column 2. Header and tab share one count, so
// inserting an entry moves the ones after it. restauraControles walks the same list to enable the
// edits again.
constexpr Editor kEditores[] = {
    {"DBEdit13", "CODIGO_EMPRESA_LOCAL", true}, {"DBEdit20", "CODIGO_EMPRESA", true},
    {"DBEdit15", "CODIGO_ESPECIE", true},       {"DBEdit1", "NUMERO_TITULO", true},
    {"DBEdit2", "CODIGO_FORNECEDOR", true},     {"DBEdit18", "ID_CONTRATO", true},
    {"dbdtDocumento", "DOCUMENTO", true},       {"DBDateEdit1", "DATA_EMISSAO", false},
    {"DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", false}, {"DBDateEdit3", "DATA_VENCIMENTO", false},
    {"DBDateEdit4", "DATA_DESCONTO", false},    {"DBEdit7", "VALOR", false},
    {"DBEdit4", "CODIGO_INDICE", false},        {"AdrockDBCalcEdit4", "DESCONTO", false},
    {"DBComboBox1", "DESC_TIPO_DESCONTO", false}, {"DBEdit16", "DESCONTO_DIARIO", false},
    {"DBEdit14", "DESPESAS", false},            {"dbMultaPerc", "JUROS_MULTA", false},
    {"DBEdit8", "MULTA", false},                {"dbMoraPerc", "JUROS_MORA", false},
    {"DBEdit9", "MORA_DIARIA", false},          {"DBEdit12", "VALOR_JUROS", false},
    {"DBEdit10", "CODIGO_BANCO", false},        {"DBEdit11", "NUMERO_TITULO_BANCO", false},
    {"dbEdtTaxaBoleto", "TAXA_BOLETO", false},
};

// Kept apart from the main list because these two live in pnlFechamentoCambio, which
// AjustaFechamentoCambio shows or hides as a whole.
constexpr Editor kEditoresCambio[] = {
    {"DBDateEdit5", "DATA_FECHAMENTO_CAMBIO", false}, {"DBEdit3", "VALOR_FECHAMENTO_CAMBIO", false}};

// The "Favorecido" tab: the code first, then what its exit shows.
constexpr Editor kEditoresFavorecido[] = {
    {"edtFavorecido", "CODIGO_FAVORECIDO", false}, {"DBEdit21", "RAZAO_FAVORECIDO", false},
    {"DBEdit22", "CGC_FAVORECIDO", false},         {"DBEdit23", "BANCO_FAV", false},
    {"DBEdit24", "CODIGO_AGENCIA_FAV", false},     {"DBEdit25", "CONTA_CORRENTE_FAV", false},
};

// The header's small buttons. Those that open a lookup must have the same name as the "botao" of
// their row in Pesquisas(), because ligaPesquisas connects them by it. All are enabled again when
// the window closes.
constexpr const char* kBotoes[] = {"B_Local", "b_Empresa", "B_Especie", "b_Fornecedor", "B_Contrato", "b_Matricula",
                                   "b_indice", "b_Banco", "b_adiciona", "b_modifica", "b_exclui"};

} // namespace

// The letters of the origin group as one text, in the order of kOrigens: "MTADPCOL" with the
// academic module, "MTADPOL" without it. The radio buttons are built from it and the enabling
// rules cut it by position.
QString origensDoGrupo(bool academico)
{
    QString r;
    for (const Origem& o : kOrigens)
        if (academico || o.valor != 'C')
            r += QLatin1Char(o.valor);
    return r;
}

// The order of the calls matters. The controls must exist before the exits and lookups are tied to
// them by name, and passosPadrao assigns the whole step lists, so whatever adds a step has to come
// after it.
TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& lista, QWidget* parent)
    : TF_DetailGrid2(parent), lista_(lista)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    // The base form and this window work on the list's own query. What is typed here changes the
    // list's current row, and no second copy of the title has to be kept in step.
    MainTable = lista_.Q_TituloPagar;
    // Must be set before criaControles, which makes a radio button only for the letters found
    // here.
    origens_ = origensDoGrupo(ConfigKepra(QStringLiteral("UTILIZA_ACADEMICO")).toInt() == 1);
    criaControles();
    passosPadrao();
    ligaSaidas();
    ligaPesquisas();
    ligaOrigem();
    // The tabs' own controls and steps come after the standard steps and before the summary step
    // below, which needs the history tab's queries.
    MontaAbasDoDetalhe(*this, lista_);
    // After the history tab has read the payments.
    AdicionaPassoShow({QStringLiteral("valores do resumo"), [this] { ValoresDoResumo(); }});
    // After a save of the list's title (the rules keep their own handlers).
    std::function<void(db::Dataset&)> anterior = lista_.Q_TituloPagar->AfterPost;
    // Replaces the handler with one that calls the former first. The rules attached to the query
    // thus keep working, and DepoisDeGravar sees the row as they left it.
    lista_.Q_TituloPagar->AfterPost = [this, anterior](db::Dataset& ds) {
        if (anterior)
            anterior(ds);
        DepoisDeGravar();
    };
    // Runs the builders registered through Montadores(). One registered after this window was
    // constructed has no effect on it.
    for (const auto& monta : Montadores())
        monta(*this);
    // After every step the tabs added, so that none enables its controls again.
    AdicionaPassoShow({QStringLiteral("tributacao da nota de entrada"), [this] { TravaTributacao(); }});
    // The lock is repeated on each tab change because other page steps may have enabled something
    // in between. Among the "*" steps it is added last, and those run in the order they were
    // added.
    AdicionaPassoPagina(QStringLiteral("*"), {QStringLiteral("tributacao da nota de entrada"), [this] { TravaTributacao(); }});
}

// The list is a static inside the function, so it is created at the first call. A builder can
// therefore be registered during static initialization of another source file, whatever the order
// in which the files are initialized.
std::vector<std::function<void(TF_Titulo_Pagar_Detalhe&)>>& TF_Titulo_Pagar_Detalhe::Montadores()
{
    static std::vector<std::function<void(TF_Titulo_Pagar_Detalhe&)>> montadores;
    return montadores;
}

// Creates the whole control tree by code and names each control, because the rest of the class
// finds most of them with findChild. The tabs come before criaResumo, which places its panel
// inside TabSheet3.
void TF_Titulo_Pagar_Detalhe::criaControles()
{
    auto* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    auto* cabecalho = new QWidget(area);
    cabecalho->setObjectName(QStringLiteral("Panel1"));
    auto* grade = new QGridLayout(cabecalho);
    coluna->addWidget(cabecalho);
    RG_Origem = new QGroupBox(QStringLiteral("Origem"), cabecalho);
    RG_Origem->setObjectName(QStringLiteral("RG_Origem"));
    auto* itens = new QVBoxLayout(RG_Origem);
    for (const Origem& o : kOrigens) {
        // Leaves out the academic origin where the setting is off. Code that enables origins must
        // then allow for a button that does not exist, as habilitaOrigens does.
        if (!origens_.contains(QLatin1Char(o.valor)))
            continue;
        auto* r = new QRadioButton(QString::fromUtf8(o.legenda), RG_Origem);
        r->setObjectName(QStringLiteral("RG_Origem_") + QLatin1Char(o.valor));
        // An advance cannot be chosen by hand here. The later steps that touch this item also turn
        // it off.
        r->setEnabled(o.valor != 'A');
        itens->addWidget(r);
    }
    grade->addWidget(RG_Origem, 0, 0, 4, 1);
    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const AbaDesenhada& a : kAbas) {
        auto* aba = new QWidget(PageControl1);
        aba->setObjectName(QString::fromLatin1(a.nome));
        PageControl1->addTab(aba, QString::fromUtf8(a.legenda));
    }
    coluna->addWidget(PageControl1, 1);
    QWidget* documento = Aba(QStringLiteral("TabSheet1"));
    auto* campos = new QGridLayout(documento);
    // One data source serves the edits and memos created here, so they follow the same current row
    // of the list's query.
    auto* fonte = new forms::TDataSource(this);
    fonte->SetDataSet(lista_.Q_TituloPagar);
    // The field is also the control's "DataField" property, by which the
    // host's typing road finds it.
    const auto editorLigado = [fonte](QWidget* pai, const Editor& e) {
        // The parent is a parameter because the same function fills the header, two tabs and the
        // exchange panel. The edit belongs to that parent in the Qt tree and is deleted with it.
        auto* ed = new forms::TDBEdit(pai);
        ed->setObjectName(QString::fromLatin1(e.nome));
        ed->SetDataSource(fonte);
        ed->SetDataField(QString::fromLatin1(e.campo));
        ed->setProperty("DataField", QString::fromLatin1(e.campo));
        return ed;
    };
    int linha = 0;
    for (const Editor& e : kEditores) {
        // The flag chooses the parent, and the next line must choose the matching layout: a widget
        // added to the layout of another widget would be moved to that one.
        auto* ed = editorLigado(e.cabecalho ? cabecalho : documento, e);
        (e.cabecalho ? grade : campos)->addWidget(ed, linha / 3, 1 + linha % 3);
        ++linha;
    }
    // The emission date's caption ("Movimento" under METODO_C) and the day's
    // quotation of a third currency.
    auto* emissao = new QLabel(QStringLiteral("Emissão"), documento);
    emissao->setObjectName(QStringLiteral("lbEmissao"));
    campos->addWidget(emissao, 0, 0);
    auto* cotacao = new QLabel(QStringLiteral("Cotação Dia"), documento);
    cotacao->setObjectName(QStringLiteral("lbCotacaoDia"));
    campos->addWidget(cotacao, linha / 3, 0);
    auto* cotacaoDia = editorLigado(documento, {"dbCotacaoDia", "COTACAO_DIA", false});
    // The quotation is shown and cannot be typed; cotacaoDoDia decides whether it is seen at all.
    cotacaoDia->SetReadOnly(true);
    campos->addWidget(cotacaoDia, linha / 3, 1);
    ++linha;
    pgcObservacao = new QTabWidget(documento);
    pgcObservacao->setObjectName(QStringLiteral("pgcObservacao"));
    for (const auto& [nome, campo, legenda] :
         {std::tuple{"edmObservacao", "OBSERVACAO", "Observação"},
          std::tuple{"edmObservacaoPagEletronico", "OBSERVACAO_PAGFOR", "Observação Pagamento Eletrônico"}}) {
        auto* memo = new forms::TDBMemo(pgcObservacao);
        memo->setObjectName(QString::fromLatin1(nome));
        memo->SetDataSource(fonte);
        memo->SetDataField(QString::fromLatin1(campo));
        memo->setProperty("DataField", QString::fromLatin1(campo));
        pgcObservacao->addTab(memo, QString::fromUtf8(legenda));
    }
    // Placed below the last row of edits, across all four columns. After the 25 edits and the
    // quotation linha is 26, so 26 / 3 + 1 gives row 9, and the exchange panel takes row 10.
    campos->addWidget(pgcObservacao, linha / 3 + 1, 0, 1, 4);
    pnlFechamentoCambio = new QWidget(documento);
    pnlFechamentoCambio->setObjectName(QStringLiteral("pnlFechamentoCambio"));
    auto* cambio = new QHBoxLayout(pnlFechamentoCambio);
    for (const Editor& e : kEditoresCambio)
        cambio->addWidget(editorLigado(pnlFechamentoCambio, e));
    campos->addWidget(pnlFechamentoCambio, linha / 3 + 2, 0, 1, 4);
    QWidget* favorecido = Aba(QStringLiteral("tbFavorecido"));
    auto* dadosFavorecido = new QGridLayout(favorecido);
    int f = 0;
    for (const Editor& e : kEditoresFavorecido) {
        auto* ed = editorLigado(favorecido, e);
        // Only the code is typed; the rest shows what its exit found.
        ed->SetReadOnly(f > 0);
        dadosFavorecido->addWidget(ed, f++, 1);
    }
    forms::FlatButton(favorecido, QStringLiteral("btnFavorecido"), QStringLiteral("..."));
    // Row 2 is the row of DBEdit22, the third entry of the list. The text is a starting value:
    // paginaDoFavorecido sets CNPJ or CPF each time the tab is opened.
    auto* cnpj = new QLabel(QStringLiteral("CNPJ"), favorecido);
    cnpj->setObjectName(QStringLiteral("lblCNPJ"));
    dadosFavorecido->addWidget(cnpj, 2, 0);
    // Needs TabSheet3 to exist already, since Aba() would give a null parent before the tabs are
    // made.
    criaResumo();
    for (const char* b : kBotoes)
        forms::FlatButton(cabecalho, QString::fromLatin1(b), QStringLiteral("..."));
    b_parcela = forms::FlatButton(this, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"));
    QObject::connect(b_parcela, &QToolButton::clicked, this, [this] { guarded([this] { b_parcelaClick(); }); });
    // Connected after the tabs were added. QTabWidget signals a change when its first page becomes
    // current, and the page steps have no business running while the window is being built.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this,
                     [this](int i) { guarded([this, i] { PageControl1Change(i); }); });
}

// Builds the four summary panels of the payment history, side by side, out of name and text pairs.
// The labels with an empty text are places for values: ValoresDoResumo writes the amounts and
// MostraMoedasDoResumo the currency symbols, both by object name.
void TF_Titulo_Pagar_Detalhe::criaResumo()
{
    Panel3 = new QWidget(Aba(QStringLiteral("TabSheet3")));
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* paineis = new QHBoxLayout(Panel3);
    // Makes one panel with its labels stacked in the order given. The order of the pairs is thus
    // what puts a caption above its value.
    const auto painel = [&](const char* nome, std::initializer_list<std::pair<const char*, const char*>> rotulos) {
        auto* p = new QWidget(Panel3);
        p->setObjectName(QString::fromLatin1(nome));
        auto* coluna = new QVBoxLayout(p);
        for (const auto& [objeto, texto] : rotulos) {
            auto* l = new QLabel(QString::fromUtf8(texto), p);
            l->setObjectName(QString::fromLatin1(objeto));
            coluna->addWidget(l);
        }
        paineis->addWidget(p);
    };
    // Each caption is followed by its value (filled once the history is read).
    painel("pLegenda", {{"Label40", "Liquidado"}, {"Label41", "Em Aberto"}});
    painel("pMoedaNacional", {{"lbMoedaNacional", "Moeda Nacional"}, {"LbNacional", "Liquidado"},
                              {"DBTextNacional", ""}, {"DBText11", ""}});
    painel("pCotacao", {{"lbCotacao", "Cotação"}});
    painel("pMoedaEstrangeira", {{"lbMoedaEstrangeira", ""}, {"LbEstrangeira1", "Liquidado"}, {"DBText27", ""},
                                 {"LbEstrangeira2", "Liquidado"}, {"DBText15", ""}, {"Label42", "Em Aberto"}});
}

// Searches the pages by object name, so a tab can be moved without touching its users. An unknown
// name gives null, and callers such as tabelaDeRateio use the result without a test, so the name
// must be one of kAbas.
QWidget* TF_Titulo_Pagar_Detalhe::Aba(const QString& nome) const
{
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->objectName() == nome)
            return PageControl1->widget(i);
    return nullptr;
}

// ---------------------------------------------------------------- steps

void TF_Titulo_Pagar_Detalhe::passosPadrao()
{
    // In the order of the show; the enabling rules of the state, approval,
    // AtivaDesativaControle, payments, payroll, advance, edit from the list,
    // entry-invoice taxes, forecast, entry invoice and emission date are one
    // table (habilitacao_detalhe.h), applied at "habilitacao". The queries
    // of the tabs other work fills are opened by the steps it adds.
    PassosShow = {
        {QStringLiteral("observacao"), [this] { pgcObservacao->setCurrentIndex(0); }},
        {QStringLiteral("nota de entrada ou compensacao"), [this] { legendaNotaEntrada(); }},
        {QStringLiteral("rotulo da emissao"), [this] { rotuloEmissao(); }},
        {QStringLiteral("primeiro campo"), [this] { focaPrimeiroCampo(); }},
        {QStringLiteral("documento"), [this] {
             // Read at each show, and before the step "tabela de rateio" that depends on it.
             plano_contas_unificado = ConfigKepra(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
             // Moving to the first page runs the page steps at once if another page was open; if
             // the first was already current, no signal comes and they do not run.
             PageControl1->setCurrentIndex(0);
         }},
        {QStringLiteral("formato dos valores"), [this] { FormatoDeValorNosValores(*lista_.Q_TituloPagar); }},
        {QStringLiteral("moedas do resumo"), [this] { MostraMoedasDoResumo(); }},
        {QStringLiteral("cotacao do dia"), [this] { cotacaoDoDia(); }},
        {QStringLiteral("historicos"), [this] { abaDeAprovacao(); }},
        {QStringLiteral("origem padrao"), [this] {
             // A title being edited without an origin is given M. This must come before
             // "habilitacao", which reads the origin, and before DefineLocalCobranca, which acts
             // on origin M alone. A title merely being viewed is left as it is.
             db::Query* q = lista_.Q_TituloPagar;
             if (editando() && q->FieldByName(QStringLiteral("ORIGEM")).AsString().isEmpty())
                 q->FieldByName(QStringLiteral("ORIGEM")).SetValue(QStringLiteral("M"));
         }},
        {QStringLiteral("pedido de cheque"), [this] { avisoPedidoCheque(); }},
        {QStringLiteral("habilitacao"), [this] { gerou_parcela = 0; AtivaDesativaControle(); }},
        {QStringLiteral("devolucao"), [this] { valoresDaDevolucao(); }},
        {QStringLiteral("DefineLocalCobranca"), [this] { DefineLocalCobranca(); }},
        {QStringLiteral("tabela de rateio"), [this] { tabelaDeRateio(); }},
        {QStringLiteral("itens de origem"), [this] { itensDeOrigem(); }},
        {QStringLiteral("AjustaFechamentoCambio"), [this] { AjustaFechamentoCambio(); }},
        {QStringLiteral("desabilita_origem_avulso"), [this] { desabilita_origem_avulso(); }},
        {QStringLiteral("habilita_origem_previsao"), [this] { habilita_origem_previsao(); }},
        {QStringLiteral("conversao"), [this] { abaDeConversao(); }},
        {QStringLiteral("barra de contratos"), [this] { barraDeContratos(); }},
        {QStringLiteral("cores"), [this] { coresDosCampos(); }},
    };
    // The steps of a tab change, each tied to a tab's object name, or to "*" for any tab.
    PassosPagina = {
        {QStringLiteral("TabSheet3"), {QStringLiteral("paineis de moeda"), [this] { paginaDoHistorico(); }}},
        {QStringLiteral("tbFavorecido"), {QStringLiteral("CNPJ ou CPF"), [this] { paginaDoFavorecido(); }}},
        {QStringLiteral("*"), {QStringLiteral("desabilita_origem_avulso"), [this] { desabilita_origem_avulso(); }}},
    };
}

// Puts a step right after the named one, or at the end when the name is not found, as with an
// empty name. Two steps added after the same name end up in reverse order: X, then Y, both after
// "documento", run as documento, Y, X.
void TF_Titulo_Pagar_Detalhe::AdicionaPassoShow(const PassoDetalhe& passo, const QString& depoisDe)
{
    auto it = std::find_if(PassosShow.begin(), PassosShow.end(), [&](const PassoDetalhe& p) { return p.nome == depoisDe; });
    PassosShow.insert(it == PassosShow.end() ? it : it + 1, passo);
}

// Appends the step, so steps for the same tab run in the order they were added. Use "*" for a step
// meant for any tab; it runs after those of the tab itself.
void TF_Titulo_Pagar_Detalhe::AdicionaPassoPagina(const QString& aba, const PassoDetalhe& passo)
{
    PassosPagina.emplace_back(aba, passo);
}

void TF_Titulo_Pagar_Detalhe::FormShow(QObject* Sender)
{
    // The last title's lock is given back before this one's steps run.
    travaTributacao_.Restaura();
    // The base form shows first, then the steps run in list order. Later steps build on earlier
    // ones: the enabling table sets the controls, and the origin, local and contract steps correct
    // its result.
    TF_DetailGrid2::FormShow(Sender);
    for (const PassoDetalhe& p : PassosShow)
        p.executa();
}

void TF_Titulo_Pagar_Detalhe::PageControl1Change(int indice)
{
    // Without a page at this index the name is empty, and just the "*" steps run.
    const QString aba = PageControl1->widget(indice) ? PageControl1->widget(indice)->objectName() : QString();
    // Two passes: first the steps of this tab, then the "*" ones, wherever they stand in the list.
    // Opening TabSheet3 runs paginaDoHistorico first, then desabilita_origem_avulso, and the tax
    // lock after that.
    for (const QString& alvo : {aba, QStringLiteral("*")})
        for (const auto& [nome, passo] : PassosPagina)
            if (nome == alvo)
                passo.executa();
}

// Asks the database for the mark by the title's key rather than relying on the list's row. A new
// title with no stored row finds nothing, which converts to 0 and gives no message.
void TF_Titulo_Pagar_Detalhe::avisoPedidoCheque()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active() || q->IsEmpty())
        return;
    const QVariant pedido = BuscaValor(QStringLiteral("KEPRA_FIN.TITULO_PAGAR"), QStringLiteral("PEDIDO_CHEQUE"),
                                       QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                       q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    if (pedido.toInt() == 1)
        MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"),
                   MsgType::Information, mbOK);
}

namespace {

QString textoDaLinha(db::Query* q, const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); }

// Tells whether a query gives at least one row. The callback runs between setting the SQL and
// opening it, the moment to bind the parameters.
bool temLinhas(const QString& sql, const std::function<void(db::Query&)>& liga)
{
    db::Query q;
    q.SetSQLText(sql);
    liga(q);
    q.Open();
    return !q.IsEmpty();
}

} // namespace

void TF_Titulo_Pagar_Detalhe::legendaNotaEntrada()
{
    // An advance's tab lists what compensated it.
    db::Query* q = lista_.Q_TituloPagar;
    // The caption is set in both cases, not just for an advance, because the same window is shown
    // again for other titles and would keep the former text.
    const bool adiantamento = q->Active() && textoDaLinha(q, "ORIGEM") == QLatin1String("A");
    PageControl1->setTabText(PageControl1->indexOf(Aba(QStringLiteral("TabSheet6"))),
                             adiantamento ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
}

// The caption alone changes under METODO_C; the edit stays bound to DATA_EMISSAO.
void TF_Titulo_Pagar_Detalhe::rotuloEmissao()
{
    const bool movimento = ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C");
    findChild<QLabel*>(QStringLiteral("lbEmissao"))
        ->setText(movimento ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
}

void TF_Titulo_Pagar_Detalhe::focaPrimeiroCampo()
{
    // The first enabled control in this order wins and ends the search, even if it cannot take the
    // focus just then. A disabled origin group, as a conversion has, passes the turn to DBEdit13.
    for (const char* nome : {"RG_Origem", "DBEdit13", "DBEdit20", "DBEdit15"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(nome)); w && w->isEnabled()) {
            if (PodeFocar(w))
                w->setFocus();
            return;
        }
}

// The currency's symbol from its index code; text without content when the index is not found.
QString TF_Titulo_Pagar_Detalhe::CifraMoeda(const QVariant& indice)
{
    return BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("CIFRA"), QStringLiteral("CODIGO_INDICE"), indice)
        .toString();
}

// Compares codes as text. With "1" as the national currency, a title in "2" is foreign, and one in
// "1" or with no index is not. A closed query also counts as national.
bool TF_Titulo_Pagar_Detalhe::moedaEstrangeira() const
{
    db::Query* q = lista_.Q_TituloPagar;
    // A title without an index is in the national currency.
    const QString indice = q->Active() ? textoDaLinha(q, "CODIGO_INDICE") : QString();
    return !indice.isEmpty() && indice != ConfigKepra(QStringLiteral("MOEDA_NACIONAL")).toString();
}

// National figures stay visible for all titles; the quotation and foreign panels appear for a
// foreign title alone. The national panel gives them room by shrinking from 608 to 409 pixels.
void TF_Titulo_Pagar_Detalhe::AjustaPaineisMoeda(bool estrangeira)
{
    for (const char* nome : {"pLegenda", "pMoedaNacional"})
        Panel3->findChild<QWidget*>(QString::fromLatin1(nome))->setVisible(true);
    for (const char* nome : {"pCotacao", "pMoedaEstrangeira"})
        Panel3->findChild<QWidget*>(QString::fromLatin1(nome))->setVisible(estrangeira);
    Panel3->findChild<QWidget*>(QStringLiteral("pMoedaNacional"))->setFixedWidth(estrangeira ? 409 : 608);
}

// Gathers what is known about the currencies into one structure, lets resumoMoedas decide texts,
// visible rows and height, then applies its answer. The rules of the summary belong there; this
// method reads and writes.
void TF_Titulo_Pagar_Detalhe::MostraMoedasDoResumo()
{
    db::Query* q = lista_.Q_TituloPagar;
    MoedasDoTitulo m;
    db::Query config;
    // Left joins keep the settings row even when a currency has no index record; its symbol is
    // then empty instead of the whole configuration seeming to be missing.
    config.SetSQLText(QStringLiteral(
        "SELECT N.CIFRA NACIONAL, E.CIFRA ESTRANGEIRA1, NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA, C.MOEDA_NACIONAL\n"
        "  FROM KEPRA.CONFIG_KEPRA C\n"
        "  LEFT JOIN KEPRA_FIN.INDICE N ON N.CODIGO_INDICE = C.MOEDA_NACIONAL\n"
        "  LEFT JOIN KEPRA_FIN.INDICE E ON E.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1"));
    config.Open();
    m.configuracao = !config.IsEmpty();
    if (m.configuracao) {
        m.cifraNacional = config.FieldByName(QStringLiteral("NACIONAL")).AsString();
        m.cifraEstrangeira1 = config.FieldByName(QStringLiteral("ESTRANGEIRA1")).AsString();
        m.contaMoedaInternacional = config.FieldByName(QStringLiteral("CONTA")).AsInteger();
        // With no title at hand only the configured symbols are filled, and those of the title and
        // its payments stay empty.
        if (q->Active() && !q->IsEmpty()) {
            m.cifraTitulo = moedaEstrangeira() ? CifraMoeda(q->FieldByName(QStringLiteral("CODIGO_INDICE")).Value())
                                               : textoDaLinha(q, "CIFRA");
            // The foreign currencies paid, in the order of their first movement.
            db::Query pagas;
            // Grouping gives each currency once, however many payments used it. With payments in
            // X, Y and X at movements 5, 7 and 9, the smallest movements are 5 and 7, so the order
            // is X, Y.
            pagas.SetSQLText(QStringLiteral(
                "SELECT I.CIFRA FROM KEPRA_FIN.PAGAMENTO_TITULO P\n"
                " INNER JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = P.MOEDA_PAGAMENTO\n"
                " WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND P.MOEDA_PAGAMENTO <> :NACIONAL\n"
                " GROUP BY P.MOEDA_PAGAMENTO, I.CIFRA\n"
                " ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO_BANCARIO), P.MOEDA_PAGAMENTO"));
            pagas.ParamByName(QStringLiteral("CHAVE")).SetValue(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
            pagas.ParamByName(QStringLiteral("NACIONAL")).SetValue(config.FieldByName(QStringLiteral("MOEDA_NACIONAL")).Value());
            pagas.Open();
            // The summary has two foreign rows, so the first two currencies are taken and a third
            // is not read.
            if (!pagas.IsEmpty()) {
                m.cifraPaga1 = pagas.Fields(0).AsString();
                pagas.Next();
                if (!pagas.Eof())
                    m.cifraPaga2 = pagas.Fields(0).AsString();
            }
        }
        AjustaPaineisMoeda(moedaEstrangeira());
    }
    // Called even without a settings row, so the labels get a defined text and do not keep those
    // of the title shown before.
    const ResumoMoedas r = resumoMoedas(m);
    const auto rotulo = [this](const char* nome) { return Panel3->findChild<QLabel*>(QString::fromLatin1(nome)); };
    rotulo("lbMoedaNacional")->setText(r.moedaNacional);
    rotulo("lbMoedaEstrangeira")->setText(r.moedaEstrangeira);
    rotulo("LbEstrangeira1")->setText(r.estrangeira1);
    rotulo("LbEstrangeira2")->setText(r.estrangeira2);
    // A foreign row shows or hides as a whole, caption and value.
    for (const char* nome : {"LbEstrangeira1", "DBText27"})
        rotulo(nome)->setVisible(r.linha1);
    for (const char* nome : {"LbEstrangeira2", "DBText15"})
        rotulo(nome)->setVisible(r.linha2);
    // The height comes with the answer because it depends on how many foreign rows are shown.
    Panel3->setFixedHeight(r.alturaPainel);
}

// Fills the amounts of the summary. The constructor adds it as a show step after the tabs have
// added theirs, so the history queries are already open for this title when it runs.
void TF_Titulo_Pagar_Detalhe::ValoresDoResumo()
{
    // The sums the history tab read (its Q_Resumo and Q_Baixa, not read again).
    auto* historico = findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    // A missing, closed or empty query counts as 0 cents, so a title without payments shows zeros.
    // Amounts stay whole cents until they are formatted.
    const auto centavos = [](db::Query* d, const char* campo) {
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QLatin1String(campo)).AsCents() : qint64(0);
    };
    db::Query* resumo = historico ? historico->Q_Resumo.get() : nullptr;
    db::Query* baixas = historico ? historico->Q_Baixa.get() : nullptr;
    const auto escreve = [this](const char* nome, qint64 valor) {
        Panel3->findChild<QLabel*>(QString::fromLatin1(nome))->setText(FormataCentavos(valor));
    };
    escreve("DBTextNacional", centavos(resumo, "VALOR_LIQUIDADO_N"));
    escreve("DBText27", centavos(resumo, "VALOR_LIQUIDADO1_E"));
    escreve("DBText15", centavos(resumo, "VALOR_LIQUIDADO2_E"));
    // What is open: the history's figure once there are payments, else the
    // title's updated value.
    const bool pagamentos = baixas && baixas->Active() && !baixas->IsEmpty();
    db::Query* q = lista_.Q_TituloPagar;
    // A title of 100.00 with no payment shows its VALOR_ATUALIZADO as open; after a first payment
    // the figure is the VALOR_ABERTO of the history, which takes payments into account.
    escreve("DBText11", pagamentos ? centavos(baixas, "VALOR_ABERTO") : centavos(q, "VALOR_ATUALIZADO"));
}

// Repeats the currency test on each visit to the tab, since the index may have been changed in
// DBEdit4 after the show.
void TF_Titulo_Pagar_Detalhe::paginaDoHistorico()
{
    db::Query* q = lista_.Q_TituloPagar;
    const bool estrangeira = moedaEstrangeira();
    AjustaPaineisMoeda(estrangeira);
    if (estrangeira)
        Panel3->findChild<QLabel*>(QStringLiteral("lbMoedaEstrangeira"))
            ->setText(CifraMoeda(q->FieldByName(QStringLiteral("CODIGO_INDICE")).Value()));
    // Nothing open: no quotation to show.
    if (editando() && q->FieldByName(QStringLiteral("VALOR_ABERTO")).AsCents() == 0)
        q->FieldByName(QStringLiteral("COTACAO_HOJE")).SetValue(0);
}

// Caption and edit mask follow the same test, so they cannot disagree. J gives CNPJ; any other
// value, an empty one included, is treated as a person and gives CPF.
void TF_Titulo_Pagar_Detalhe::paginaDoFavorecido()
{
    db::Query* q = lista_.Q_TituloPagar;
    const bool juridica = q->Active() && textoDaLinha(q, "TIPO_PESSOA_FAVORECIDO_CCE") == QLatin1String("J");
    findChild<QLabel*>(QStringLiteral("lblCNPJ"))->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    findChild<forms::TDBEdit*>(QStringLiteral("DBEdit22"))
        ->SetEditMask(MascaraDoFavorecido(juridica ? QStringLiteral("J") : QStringLiteral("F")));
}

// Shows the day's quotation for a currency that is neither the national nor the first foreign one.
// With "1" and "2" in those settings, index "3" shows the two controls, while "1", "2" or none
// hides them.
void TF_Titulo_Pagar_Detalhe::cotacaoDoDia()
{
    db::Query* q = lista_.Q_TituloPagar;
    const QString indice = q->Active() ? textoDaLinha(q, "CODIGO_INDICE") : QString();
    const bool terceira = !indice.isEmpty() && indice != ConfigKepra(QStringLiteral("MOEDA_NACIONAL")).toString() &&
                          indice != ConfigKepra(QStringLiteral("MOEDA_ESTRANGEIRA1")).toString();
    for (const char* nome : {"lbCotacaoDia", "dbCotacaoDia"})
        findChild<QWidget*>(QString::fromLatin1(nome))->setVisible(terceira);
}

void TF_Titulo_Pagar_Detalhe::abaDeAprovacao()
{
    // The largest number of approvals of the title's company (every company
    // for none), a missing value counting as 1.
    db::Query* q = lista_.Q_TituloPagar;
    db::Query parametros;
    parametros.SetSQLText(QStringLiteral(
        "SELECT MAX(NVL(P.QTDE_APROVACAO_FINANCEIRA, 1)) FROM KEPRA_FIN.PARAMETROS P\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA OR NVL(:EMPRESA, 0) = 0"));
    // With the query closed a null is bound, and NVL turns it into 0, so the second condition
    // accepts all companies.
    parametros.ParamByName(QStringLiteral("EMPRESA"))
        .SetValue(q->Active() ? q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value() : QVariant());
    parametros.Open();
    // The tab is worth showing when more than one approval is needed. Values null and 3 give a
    // maximum of 3 and show it; a null alone counts as 1 and hides it.
    const bool varias = !parametros.IsEmpty() && parametros.Fields(0).AsInteger() > 1;
    PageControl1->setTabVisible(PageControl1->indexOf(Aba(QStringLiteral("tbsHistoricoAprovacao"))), varias);
}

void TF_Titulo_Pagar_Detalhe::valoresDaDevolucao()
{
    // The goods-return flow's title: its company, client as supplier, value
    // and today's emission; no other new title from here.
    if (lista_.utiliza_devolucao != 1)
        return;
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando())
        q->Edit();
    // The wizard keeps its codes as floating-point numbers; rounding gives the whole number the
    // code field and the lookup need.
    const qint64 fornecedor = qRound64(lista_.v_ClienteDevolucao);
    q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(qRound64(lista_.v_EmpresaDevolucao));
    q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(fornecedor);
    // The supplier's name is filled by hand because the code is set here by program, which does
    // not run the exit of DBEdit2.
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_FORNECEDOR"), fornecedor));
    // The wizard's value is cents: written as exact decimal text.
    q->FieldByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(lista_.v_ValorDevolucao));
    // The server's clock, so the emission date does not depend on the workstation's.
    q->FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(DataHoraServidor());
    B_Novo->setEnabled(false);
    if (auto* w = findChild<QWidget*>(QStringLiteral("DBEdit1")); w && PodeFocar(w))
        w->setFocus();
}

// Takes away the origins a user may not choose. A title that is itself a conversion has the whole
// group locked, which keeps its own item selected; otherwise just the item O is turned off.
// Payroll is closed while the row is being edited, and advances in all cases.
void TF_Titulo_Pagar_Detalhe::itensDeOrigem()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active())
        return;
    if (textoDaLinha(q, "ORIGEM") != QLatin1String("O"))
        habilitaOrigens(QStringLiteral("O"), false);
    else
        RG_Origem->setEnabled(false);
    if (editando())
        habilitaOrigens(QStringLiteral("L"), false);
    habilitaOrigens(QStringLiteral("A"), false);
}

// Shows a tab when the query finds a row for this title. A closed query or a title without a key
// hides the tab without asking the database. The SQL must have the parameter :CHAVE.
void TF_Titulo_Pagar_Detalhe::abaComLinhas(const char* aba, const QString& sql)
{
    db::Query* q = lista_.Q_TituloPagar;
    const QVariant chave = q->Active() ? q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value() : QVariant();
    const bool linhas =
        !chave.isNull() && temLinhas(sql, [&](db::Query& c) { c.ParamByName(QStringLiteral("CHAVE")).SetValue(chave); });
    PageControl1->setTabVisible(PageControl1->indexOf(Aba(QString::fromLatin1(aba))), linhas);
}

void TF_Titulo_Pagar_Detalhe::abaDeConversao()
{
    // A conversion this title belongs to that has destinations; the advances
    // that paid this title.
    abaComLinhas("tbs_Conversao",
                 QStringLiteral("SELECT 1 FROM KEPRA_FIN.ITEM_CONVERSAO_PAGAR I\n"
                                " WHERE I.SEQUENCIAL_TITULO_DESTINO IS NOT NULL\n"
                                "   AND (I.SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR I.SEQUENCIAL_TITULO_DESTINO = :CHAVE)"));
    abaComLinhas("tabTitulosAdiantamento",
                 QStringLiteral("SELECT 1 FROM KEPRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO A\n"
                                " WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
}

void TF_Titulo_Pagar_Detalhe::barraDeContratos()
{
    // A contract's titles are made by the contract: no new one from here.
    db::Query* q = lista_.Q_TituloPagar;
    const bool contrato = q->Active() && textoDaLinha(q, "ORIGEM") == QLatin1String("T");
    // Visibility is set both ways, since the window is shown again for other titles. Enabling is
    // just taken away: the step "habilitacao" has already run, and turning the button on here
    // would overrule it.
    B_Novo->setVisible(!contrato);
    if (contrato)
        B_Novo->setEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::tabelaDeRateio()
{
    // The apportionment table and the account column belong to the unified
    // chart of accounts; without it the column is the commitment.
    const bool unificado = plano_contas_unificado == 1;
    // The panel and the grid below are made by the code of the tab, so each is looked up and
    // passed over when absent.
    if (auto* painel = Aba(QStringLiteral("TabSheet2"))->findChild<QWidget*>(QStringLiteral("Panel12")))
        painel->setVisible(unificado);
    if (auto* grade = Aba(QStringLiteral("TabSheet2"))->findChild<forms::DataGrid*>(QStringLiteral("DBGrid2")))
        if (forms::GridColumn* coluna = grade->ColumnAt(2))
            coluna->SetCaption(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

// Paints the fields by their final state, so it stands last among the standard steps. isEnabled
// also counts a disabled parent, so an edit inside a locked panel is painted as disabled too.
void TF_Titulo_Pagar_Detalhe::coresDosCampos()
{
    for (const char* nome : {"DBEdit20", "DBEdit15", "DBEdit1", "DBDateEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7",
                             "DBEdit2", "DBEdit4"})
        if (auto* e = findChild<forms::TDBEdit*>(QString::fromLatin1(nome)))
            e->SetColor(e->isEnabled() ? QColor(Qt::white) : palette().color(QPalette::Button));
}

// ---------------------------------------------------------------- enabling

SituacaoDetalhe TF_Titulo_Pagar_Detalhe::Situacao() const
{
    // Collects in one plain structure what the enabling rules need: state of the query, settings,
    // the row, the user's rights and the stored title. The rules in controlesHabilitados then need
    // no database or window of their own.
    db::Query* q = lista_.Q_TituloPagar;
    SituacaoDetalhe s;
    s.estado = q->State() == db::DataSetState::Insert ? EstadoTitulo::Insercao
               : q->State() == db::DataSetState::Edit ? EstadoTitulo::Edicao
                                                       : EstadoTitulo::Consulta;
    s.ativaOuDesativa = AtivaOuDesativa;
    s.aprovacaoEmUso = ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    s.replicacao = ConfigKepra(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1;
    s.listaMostrada = lista_.isVisible();
    // Without a row just the state and the general settings are filled, and the rest keeps its
    // defaults. An insert goes on, because its row may not count yet for IsEmpty.
    if (!q->Active() || (q->IsEmpty() && s.estado != EstadoTitulo::Insercao))
        return s;
    const auto texto = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
    // An empty approval situation counts as N, so the rules have one value fewer to deal with.
    s.situacaoAprovacao = texto("SITUACAO_APROVACAO").isEmpty() ? QStringLiteral("N") : texto("SITUACAO_APROVACAO");
    s.origem = texto("ORIGEM");
    s.tributacaoEntrada = !q->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).IsNull();
    // A company without parameters gives a null, which converts to 0 and so means no permission.
    s.alteraTituloPagar = BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                                     QStringLiteral("CODIGO_EMPRESA"), q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value())
                              .toInt() != 0;
    s.alteraDistribuicao = BuscaValor(QStringLiteral("KEPRA_RH.FUNCIONARIO"), QStringLiteral("ALTERAR_DISTRIBUICAO"),
                                      QStringLiteral("USERNAME"), UsuarioBanco().trimmed())
                               .toInt() != 0;
    // Looks the key up by itself: the value found is of no interest, but its being there proves
    // that at least one payment exists.
    s.possuiPagamentos = !BuscaValor(QStringLiteral("KEPRA_FIN.PAGAMENTO_TITULO"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                     QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                     q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value())
                              .isNull();
    s.emissaoHabilitada = lista_.Regras->habilitarDataEmissao(*q) && lista_.Regras->EditorEmissaoHabilitado;
    // The integration's marks and what the METODO_C rules read come from the
    // stored title, not from what the row now holds.
    s.metodoC = ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QLatin1String("METODO_C");
    // A title being inserted has no stored row to read, and the marks below keep their defaults.
    if (s.estado != EstadoTitulo::Insercao) {
        db::Query gravado;
        gravado.SetSQLText(QStringLiteral(
            "SELECT T.DATA_INTEGRACAO, NVL(T.NUMERO_RECNO_DATAFLEX, 0) RECNO, T.SITUACAO_APROVACAO\n"
            "  FROM KEPRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
        gravado.ParamByName(QStringLiteral("CHAVE")).SetValue(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        gravado.Open();
        if (!gravado.IsEmpty()) {
            s.recnoGravado = gravado.FieldByName(QStringLiteral("RECNO")).AsInteger() != 0;
            // Both marks are required. A date of integration with RECNO 0 does not count as
            // integrated.
            s.integracao = s.recnoGravado && !gravado.FieldByName(QStringLiteral("DATA_INTEGRACAO")).IsNull();
            s.situacaoGravada = gravado.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
        }
    }
    if (s.metodoC) {
        const QDate original = q->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate();
        // Counts from the server's date to the original due date. From the 10th to the 15th of the
        // same month it is 5; a date already past gives a negative number, and no date gives 0.
        s.diasAteVencimentoOriginal = original.isValid() ? int(DataHoraServidor().date().daysTo(original)) : 0;
    }
    return s;
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() { aplicaHabilitacao(); }

// Applies the enabling table. Each control the table knows is set on or off, so nothing is left
// over from the previous title; controls outside it are not touched, and names not found are
// skipped. B_Novo is taken from its member instead of being searched by name.
void TF_Titulo_Pagar_Detalhe::aplicaHabilitacao()
{
    const QSet<QString> ligados = controlesHabilitados(Situacao());
    for (const QString& nome : controlesDoDetalhe())
        if (QWidget* w = nome == QLatin1String("B_Novo") ? B_Novo : findChild<QWidget*>(nome))
            w->setEnabled(ligados.contains(nome));
}

// Sets the origin items of the given letters. A letter without a button, such as C without the
// academic module, is passed over, so callers need not check which items exist.
void TF_Titulo_Pagar_Detalhe::habilitaOrigens(const QString& valores, bool ligado)
{
    for (QChar v : valores)
        if (auto* r = RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + v))
            r->setEnabled(ligado);
}

// A letter without a button counts as not enabled.
bool TF_Titulo_Pagar_Detalhe::OrigemHabilitada(const QString& valor) const
{
    auto* r = RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + valor);
    // The item's own state, whatever the group's.
    return r && r->isEnabledTo(RG_Origem);
}

// The choices after a save. A conversion gets the whole group locked. For other titles the
// academic group loses O and L; the shorter group has no C button, so the first call changes
// nothing there and the second turns O off. The rule for D and P comes last and may change the
// items again.
void TF_Titulo_Pagar_Detalhe::OpcoesDeOrigem()
{
    db::Query* q = lista_.Q_TituloPagar;
    const bool academico = origens_.contains(QLatin1Char('C'));
    if (q->FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("O"))
        habilitaOrigens(academico ? QStringLiteral("O") : QStringLiteral("C"), false);
    else
        RG_Origem->setEnabled(false);
    habilitaOrigens(academico ? QStringLiteral("L") : QStringLiteral("O"), false);
    habilitaOrigens(QStringLiteral("A"), false);
    desabilita_origem_avulso();
}

// Runs after each post of the list's title, behind the handler that was there before. The cost
// lines come first, then the locks.
void TF_Titulo_Pagar_Detalhe::DepoisDeGravar()
{
    // An entry-invoice title's lines from its invoice, by the save applying this post.
    if (AbaDistribuicao* custo = AbaDistribuicaoDe(*this))
        custo->GeraCustoAposPostar();
    db::Query* q = lista_.Q_TituloPagar;
    // With replication in use, a title that has a company must keep it once posted: the edit
    // becomes read-only and its button is turned off, so neither typing nor the lookup can change
    // it.
    if (ConfigKepra(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1 &&
        !q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).IsNull()) {
        if (auto* empresa = findChild<forms::TDBEdit*>(QStringLiteral("DBEdit20"))) {
            empresa->SetReadOnly(true);
            empresa->SetColor(palette().color(QPalette::Button));
        }
        if (auto* botao = findChild<QWidget*>(QStringLiteral("b_Empresa")))
            botao->setEnabled(false);
    }
    OpcoesDeOrigem();
}

// For a title of origin D or P the user is left with D, apart from the item beyond the first
// seven. It runs at the show, after a save and on each tab change, and does nothing while the list
// is not visible.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!lista_.isVisible() || !q->Active())
        return;
    const QString origem = q->FieldByName(QStringLiteral("ORIGEM")).AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    // Items 0, 1, 2, 4, 5 and 6 off, item 3 on; the eighth keeps its state.
    habilitaOrigens(origens_.left(7).remove(QLatin1Char('D')), false);
    habilitaOrigens(QStringLiteral("D"), true);
}

// The same set of items, but for a forecast being edited whose approval is N or V, and whether or
// not the list is visible. The field is read as it stands here, without turning an empty value
// into N as Situacao does. The academic group "MTADPCOL" gives "MTAPCO" off and D on.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (q->State() != db::DataSetState::Edit || q->FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("P"))
        return;
    const QString situacao = q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    if (situacao != QLatin1String("N") && situacao != QLatin1String("V"))
        return;
    habilitaOrigens(origens_.left(7).remove(QLatin1Char('D')), false);
    habilitaOrigens(QStringLiteral("D"), true);
}

// True for a title that came from the taxes of an entry invoice. FindField is used because it
// allows for a query without that column. An empty result counts while a row is being inserted.
bool TF_Titulo_Pagar_Detalhe::TituloDaTributacao() const
{
    db::Query* q = lista_.Q_TituloPagar;
    const db::Field* tributacao = q->Active() ? q->FindField(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")) : nullptr;
    return tributacao && !tributacao->IsNull() && (!q->IsEmpty() || editando());
}

void TF_Titulo_Pagar_Detalhe::TravaTributacao()
{
    if (!TituloDaTributacao())
        return;
    // The table's controls keep what its rules (the lock's included) gave them.
    travaTributacao_.Trava({findChild<QWidget*>(QStringLiteral("Panel1")), PageControl1}, controlesDoDetalhe());
    // Has to follow the lock, since it opens again what a locked title may still use. FormShow
    // restores the controls before the next title's steps, so the lock does not pass from one
    // title to another.
    travaTributacao_.Libera(PageControl1, liberadosNaTributacao());
}

// ---------------------------------------------------------------- saving and closing

bool TF_Titulo_Pagar_Detalhe::editando() const
{
    // The states in which fields may be written. The exits test it first so that leaving a field
    // of a title merely viewed does not start a change.
    const db::DataSetState e = lista_.Q_TituloPagar->State();
    return e == db::DataSetState::Edit || e == db::DataSetState::Insert;
}

// The saving shared by the save button and the question at closing. It throws when something is
// refused, so callers run what depends on a good save after it.
void TF_Titulo_Pagar_Detalhe::Grava()
{
    db::Query* q = lista_.Q_TituloPagar;
    // The condition is about changing an existing title; a new one does not meet it, even with
    // NO_Update set.
    RecusaSem(NO_Update && q->State() == db::DataSetState::Edit);
    // The field still in use may not have run its exit yet, and the exits are what check and
    // complete the row.
    ExecutaOnExit();
    // The goods-return flow takes Gravar instead of Grava, because it decides its own transaction.
    if (lista_.utiliza_devolucao != 0)
        lista_.Regras->Gravar();
    else
        lista_.Regras->Grava();
}

// The exits run before the checks, since they can change what is checked: SaiNumero may rewrite
// the number. A failed check throws before anything is saved, and the window stays open because
// Close is not reached.
void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject*)
{
    ExecutaOnExit();
    db::Query* q = lista_.Q_TituloPagar;
    if (q->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString().trimmed().isEmpty())
        throw Error(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"));
    if (q->FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString().trimmed().isEmpty())
        throw Error(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    // Puts a title merely viewed into edit, so that Grava finds the row open for writing.
    if (!editando())
        q->Edit();
    Grava();
    Close();
}

// Settles the current title first: its cost lines are generated and the apportionment is verified.
// An exception from either stops here, and no new row is started on top of an unfinished one.
void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* Sender)
{
    if (AbaDistribuicao* custo = AbaDistribuicaoDe(*this)) {
        custo->GeraCustoTituloPagar();
        custo->Verifica_Rateio();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

// Closing goes through the question about changes, the apportionment, the list's refresh after
// instalments and the minimum term. Any of them can keep the window open, so the controls are
// restored and a pending edit is dropped at the very end.
void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, forms::TCloseAction& Action)
{
    db::Query* q = lista_.Q_TituloPagar;
    if (lista_.utiliza_devolucao != 0) {
        // The goods-return flow decides its own transaction: Yes or No only.
        if (TemAlteracoes() &&
            MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), MsgType::Confirmation, mbYes | mbNo) == mrYes)
            lista_.Regras->Gravar();
    } else if (!NO_Update && TemAlteracoes()) {
        switch (MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), MsgType::Confirmation,
                           mbYes | mbNo | mbCancel)) {
        case mrYes: Grava(); break;
        // Besides undoing the changes, this records in nao_gravou that the user chose not to save.
        case mrNo:
            Cancela();
            nao_gravou = true;
            break;
        // Cancel, or closing the question, keeps the window open and skips all the steps below.
        default: Action = forms::caNone; return;
        }
    }
    // These checks belong to a window in which the enabling rules are active; otherwise closing
    // goes straight to the restoring of the controls.
    if (AtivaOuDesativa) {
        // A refused allocation keeps the window open (the close handler's throw).
        if (AbaDistribuicao* custo = AbaDistribuicaoDe(*this))
            custo->Verifica_Rateio();
        // Instalments add titles that the list's query does not hold, so its filters are reset and
        // the search is made anew.
        if (gerou_parcela == 1) {
            // Back to the list's first search.
            q->Close();
            q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
            // findData gives -1 when there is no entry with value 0; qMax then selects the first
            // entry instead of leaving the combo empty.
            lista_.Combo_Empresa->setCurrentIndex(qMax(0, lista_.Combo_Empresa->findData(qint64(0))));
            lista_.CheckBox1->setChecked(true);
            lista_.CheckBox2->setChecked(false);
            lista_.CheckBox3->setChecked(false);
            lista_.ComboBox1->setCurrentIndex(0);
            lista_.ComboBox2->setCurrentIndex(0);
            lista_.Word_Search->clear();
            lista_.B_PesquisaClick(lista_.B_Pesquisa);
        }
        if (prazoMinimoRecusado()) {
            Action = forms::caNone;
            return;
        }
    }
    // Reached when nothing has kept the window open. Doing it earlier would free the locked fields
    // of a title still on screen.
    restauraControles();
    // Drops what is still pending, such as the goods-return changes the user answered No to, for
    // which Cancela was not called.
    if (editando())
        q->Cancel();
}

// True when the due date is too close to the emission date and the user must correct it. The
// company's minimum applies unless a commitment of the title's cost lines has its own. Unchanged
// titles, conversion targets and rows with changes not yet posted are let through.
bool TF_Titulo_Pagar_Detalhe::prazoMinimoRecusado()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active() || q->IsEmpty())
        return false;
    db::Query prazo;
    // TRUNC removes the time, so the difference is in whole days.
    prazo.SetSQLText(QStringLiteral(
        "SELECT NVL(P.DIAS_MINIMO_VENCIMENTO, 0) MINIMO,\n"
        "       TRUNC(:VENCIMENTO) - TRUNC(:EMISSAO) DIAS\n"
        "  FROM KEPRA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :LOCAL"));
    const auto data = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsDateTime().date(); };
    prazo.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(data("DATA_VENCIMENTO"));
    prazo.ParamByName(QStringLiteral("EMISSAO")).SetAsDate(data("DATA_EMISSAO"));
    prazo.ParamByName(QStringLiteral("LOCAL")).SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).Value());
    prazo.Open();
    qint64 minimo = prazo.IsEmpty() ? 0 : prazo.FieldByName(QStringLiteral("MINIMO")).AsLargeInt();
    const qint64 dias = prazo.IsEmpty() ? 0 : prazo.FieldByName(QStringLiteral("DIAS")).AsLargeInt();
    // An old title that was just looked at must not be held back by a minimum set later.
    if (!(q->UpdatesPending() || RegistroAlterado(q)))
        return false;
    const QVariant chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    db::Query empenho;
    // An aggregate without GROUP BY gives one row even when nothing matches, so the field can be
    // read without a test; -1 then stands for no minimum found.
    empenho.SetSQLText(QStringLiteral(
        "SELECT NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM KEPRA_FIN.CUSTO_TITULO_PAGAR C\n"
        " INNER JOIN KEPRA_FIN.PARAMETROS_EMPENHO PE ON PE.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
        "   AND PE.CODIGO_EMPRESA = :EMPRESA\n"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    empenho.ParamByName(QStringLiteral("EMPRESA")).SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    empenho.ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    empenho.Open();
    // The commitment's minimum replaces the company's, even when it is smaller. With 10 for the
    // company and 3 for the commitment the minimum is 3; a 0 in the commitment switches the check
    // off.
    if (const qint64 m = empenho.Fields(0).AsLargeInt(); m >= 0)
        minimo = m;
    // Emission on the 1st and due on the 6th gives 5 days: accepted with a minimum of 5, held back
    // with 7.
    if (minimo <= 0 || dias >= minimo)
        return false;
    const bool destinoDeConversao =
        !BuscaValor(QStringLiteral("KEPRA_FIN.ITEM_CONVERSAO_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_DESTINO"),
                    QStringLiteral("SEQUENCIAL_TITULO_DESTINO"), chave)
             .isNull();
    // A change still in the record (not posted) is the user's to finish.
    if (destinoDeConversao || (editando() && RegistroAlterado(q)))
        return false;
    MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo), MsgType::Information, mbOK);
    // The page must be changed before the focus, since a control on a hidden page cannot take it.
    PageControl1->setCurrentIndex(0);
    if (auto* w = findChild<QWidget*>(QStringLiteral("DBDateEdit2")); w && PodeFocar(w))
        w->setFocus();
    return true;
}

// Brings edits, buttons, memos and the origin group back to enabled, so that the next title starts
// from the same state whatever this one had locked. The summary's captions are reset for the same
// reason.
void TF_Titulo_Pagar_Detalhe::restauraControles()
{
    for (const Editor& e : kEditores)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(e.nome)))
            w->setEnabled(true);
    for (const char* b : kBotoes)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(b)))
            w->setEnabled(true);
    for (const char* m : {"edmObservacao", "edmObservacaoPagEletronico"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(m)))
            w->setEnabled(true);
    // Frees the group as a whole, which a conversion locks; the single items keep their own
    // states.
    RG_Origem->setEnabled(true);
    // The summary's captions back to their base texts.
    for (const auto& [nome, texto] : {std::pair{"LbNacional", "Liquidado"}, std::pair{"LbEstrangeira1", "Liquidado"},
                                      std::pair{"LbEstrangeira2", "Liquidado"},
                                      std::pair{"lbMoedaNacional", "Moeda Nacional"}})
        Panel3->findChild<QLabel*>(QString::fromLatin1(nome))->setText(QString::fromLatin1(texto));
}

// ---------------------------------------------------------------- local and exchange

void TF_Titulo_Pagar_Detalhe::DefineLocalCobranca()
{
    // The local company registered for the user and the title's company. It concerns titles of
    // origin M alone; for others neither the fields nor the controls are touched.
    db::Query* q = lista_.Q_TituloPagar;
    if (!q->Active() || q->FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("M"))
        return;
    db::Query local;
    local.SetSQLText(QStringLiteral(
        "SELECT P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KEPRA_FIN.PARAMETRO_LOCAL_COBRANCA P\n"
        " INNER JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.USUARIO = UPPER(:USUARIO)"));
    local.ParamByName(QStringLiteral("EMPRESA")).SetValue(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
    local.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed());
    local.Open();
    const bool achou = !local.IsEmpty();
    // Fills in the registered local for a new title, or for one that has none or 0. A local
    // already stored in an existing title is kept.
    if (achou && (q->State() == db::DataSetState::Insert ||
                  q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat() == 0)) {
        if (!editando())
            q->Edit();
        q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).SetValue(local.Fields(0).Value());
        q->FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL")).SetValue(local.Fields(1).Value());
    }
    // A registered local may not be changed by hand; without one the user chooses. At the show
    // this comes after the enabling table, so for these two controls it has the last word.
    for (const char* c : {"DBEdit13", "B_Local"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(c)))
            w->setEnabled(!achou);
}

void TF_Titulo_Pagar_Detalhe::AjustaFechamentoCambio()
{
    db::Query* q = lista_.Q_TituloPagar;
    bool mostra = false;
    try {
        const QVariant nacional = ConfigKepra(QStringLiteral("MOEDA_NACIONAL"));
        mostra = q->Active() && !nacional.isNull() &&
                 q->FieldByName(QStringLiteral("CODIGO_INDICE")).AsString() != nacional.toString();
    } catch (const std::exception&) {
        mostra = false; // any doubt hides the panel
    }
    // While the panel is visible its values belong to the user. Once hidden, whatever it holds is
    // cleared below, so a title in the national currency does not keep an exchange closing nobody
    // can see.
    pnlFechamentoCambio->setVisible(mostra);
    if (mostra || !q->Active() || (q->IsEmpty() && !editando()))
        return;
    db::Field& data = q->FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO"));
    db::Field& valor = q->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"));
    if (data.IsNull() && valor.AsFloat() == 0)
        return; // nothing to clear: no edit started for it
    // Viewing a title can thus start an edit, which is why the test above first makes sure there
    // is something to clear.
    if (!editando())
        q->Edit();
    data.Clear();
    valor.SetValue(0);
}

// ---------------------------------------------------------------- field exits

void TF_Titulo_Pagar_Detalhe::ligaSaidas()
{
    // The handlers keep this plain pointer, so the rules object of the list must live as long as
    // this window and not be replaced meanwhile.
    RegrasTituloPagar* regras = lista_.Regras.get();
    // Turns a rule's false into an abort of the exit. The rule is expected to have told the user
    // why, so nothing is shown here.
    const auto recusa = [](bool aceito) {
        if (!aceito)
            SilentAbort();
    };
    // The exits by control name. Some go straight to the rules object, others to a method of this
    // window that also needs its controls. DBEdit7 and DBEdit3 share SaiValor, so a change of
    // either value works the amounts out again.
    const std::pair<const char*, std::function<void()>> saidas[] = {
        {"DBEdit20", [this] { SaiEmpresa(); }},
        {"DBEdit13", [this] { SaiLocal(); }},
        {"DBEdit15", [regras, recusa] { recusa(regras->SaiEspecie()); }},
        {"DBEdit1", [this] { SaiNumero(); }},
        {"DBEdit2", [regras, recusa] { recusa(regras->SaiFornecedor()); }},
        {"DBEdit18", [this] { SaiContrato(); }},
        {"DBEdit10", [this] { SaiBanco(); }},
        {"DBEdit4", [this] { SaiMoeda(); }},
        {"DBDateEdit2", [this] { SaiVencimentoOriginal(); }},
        {"DBDateEdit3", [this] { SaiVencimento(); }},
        {"DBEdit7", [this] { SaiValor(); }},
        {"DBEdit3", [this] { SaiValor(); }},
        {"dbMultaPerc", [regras] { regras->SaiMultaPercentual(); }},
        {"dbMoraPerc", [regras] { regras->SaiMoraPercentual(); }},
        {"DBEdit12", [regras] { regras->SaiValorJuros(); }},
        {"DBEdit9", [regras] { regras->Calcula_Valor_Liquido(); }},
        {"DBEdit16", [regras] { regras->SaiDescontoDiario(); }},
        {"DBEdit8", [regras, recusa] { recusa(regras->SaiDataDesconto()); }},
        {"DBDateEdit4", [regras, recusa] { recusa(regras->SaiDataDesconto()); }},
        {"DBComboBox1", [this] { SaiTipoDesconto(); }},
        {"dbEdtTaxaBoleto", [this] { SaiTaxaBoleto(); }},
        {"edtFavorecido", [regras, recusa] { recusa(regras->SaiFavorecido()); }},
    };
    // Controls that are absent or not a TWinControl are passed over. The function is copied into
    // the handler, because the table is local and gone once this method returns.
    for (const auto& [nome, saida] : saidas)
        if (auto* c = dynamic_cast<forms::TWinControl*>(findChild<QWidget*>(QString::fromLatin1(nome))))
            c->OnExit = [saida](QObject*) { saida(); };
}

// ---------------------------------------------------------------- lookups

const std::vector<TF_Titulo_Pagar_Detalhe::Pesquisa>& TF_Titulo_Pagar_Detalhe::Pesquisas()
{
    // Shared by the company and the local company. It offers companies from EMPRESAS_PERMITIDAS,
    // the same source the exits test, so a company picked here also passes there.
    static const QString empresas = QStringLiteral(
        "SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KEPRA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KEPRA.EMPRESAS_PERMITIDAS P)");
    // One row per lookup button, naming the edit and the field that receive the choice. The
    // markers :FORNECEDOR_TITULO and :EMPRESA_TITULO are no real parameters: Pesquisar replaces
    // them in the text. :USUARIO is bound by perguntaAoDialogo. The column positions in each row
    // refer to its select list and must be changed along with it.
    static const std::vector<Pesquisa> tabela = {
        {QStringLiteral("b_Empresa"), QStringLiteral("DBEdit20"), QStringLiteral("CODIGO_EMPRESA"), true, empresas, 1, 2, 1, true},
        {QStringLiteral("B_Local"), QStringLiteral("DBEdit13"), QStringLiteral("CODIGO_EMPRESA_LOCAL"), true, empresas, 1, 2, 1, true},
        {QStringLiteral("B_Especie"), QStringLiteral("DBEdit15"), QStringLiteral("CODIGO_ESPECIE"), false,
         QStringLiteral("SELECT E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" FROM KEPRA_FIN.ESPECIE_TITULO E\n"
                        " WHERE EXISTS (SELECT 1 FROM KEPRA_FIN.ESPECIE_TITULO_USUARIO U\n"
                        "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO\n"
                        "                  AND U.USUARIO = UPPER(TRIM(:USUARIO)))\n"
                        " ORDER BY E.DESCRICAO"),
         2, 0, 0, false},
        {QStringLiteral("b_Fornecedor"), QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_FORNECEDOR"), true,
         QStringLiteral("SELECT F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\",\n"
                        "       F.NOME_FANTASIA \"Nome Fantasia\"\n"
                        "  FROM KEPRA_MAT.FORNECEDOR F\n"
                        " INNER JOIN KEPRA_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = F.ID_ENTIDADE\n"
                        " WHERE F.SITUACAO = 'A'"),
         2, 1, 1, true},
        {QStringLiteral("b_Banco"), QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_BANCO"), false,
         QStringLiteral("SELECT B.NOME \"Banco\", B.CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO B\n"
                        " WHERE UPPER(B.NOME) LIKE UPPER(:WordSearch) ORDER BY B.NOME"),
         2, 0, 0, true},
        {QStringLiteral("b_indice"), QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_INDICE"), false,
         QStringLiteral("SELECT I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\" FROM KEPRA_FIN.INDICE I"), 2, 0, 0, false},
        // The contracts a title of the supplier may name; the supplier shown
        // is the contract's, or its type's when it has none.
        {QStringLiteral("B_Contrato"), QStringLiteral("DBEdit18"), QStringLiteral("ID_CONTRATO"), true,
         QStringLiteral("SELECT C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", F.RAZAO_SOCIAL \"Fornecedor\",\n"
                        "       C.DATA \"Emissão\", C.DATA_VENCIMENTO \"Vencimento\", C.VALOR \"Valor\"\n"
                        "  FROM KEPRA_FIN.CONTRATO C\n"
                        " INNER JOIN KEPRA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
                        " INNER JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, TC.CODIGO_FORNECEDOR_TIT)\n"
                        " WHERE TC.TIPO IN ('FO', 'DP', 'CG')\n"
                        "   AND (C.CODIGO_FORNECEDOR = :FORNECEDOR_TITULO OR C.CODIGO_FORNECEDOR IS NULL)\n"
                        " ORDER BY C.ID_CONTRATO"),
         2, 3, 1, true, false},
        {QStringLiteral("b_Matricula"), QStringLiteral("dbdtDocumento"), QStringLiteral("DOCUMENTO"), true,
         QStringLiteral("SELECT M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", P.ID_PESSOA \"Código\", P.NOME \"Aluno\",\n"
                        "       M.SITUACAO \"Situação\"\n"
                        "  FROM KEPRA_ACAD.MATRICULA M\n"
                        " INNER JOIN KEPRA_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA_MATRICULADA\n"
                        " INNER JOIN KEPRA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE\n"
                        " INNER JOIN KEPRA_ACAD.CURSO CU ON CU.ID_CURSO = S.ID_CURSO\n"
                        " WHERE CU.CODIGO_EMPRESA = :EMPRESA_TITULO\n"
                        " ORDER BY P.NOME, M.ANO"),
         1, 4, 1, true},
        // The favoured parties registered for the title's supplier.
        {QStringLiteral("btnFavorecido"), QStringLiteral("edtFavorecido"), QStringLiteral("CODIGO_FAVORECIDO"), true,
         QStringLiteral("SELECT FV.CODIGO_FORNECEDOR \"Código\", FV.RAZAO_SOCIAL \"Razão Social\",\n"
                        "       CCE.CONTA || '-' || CCE.DIGITO_CONTA \"Conta\",\n"
                        "       CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", FV.CGC \"CNPJ\"\n"
                        "  FROM KEPRA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
                        " INNER JOIN KEPRA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
                        " INNER JOIN KEPRA_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
                        " WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR_TITULO"),
         1, 2, 1, true},
    };
    return tabela;
}

// Asks one of the two shared search dialogs, by the row's global5 mark, and gives back the value
// chosen. A null result is taken by Pesquisar as no choice.
QVariant TF_Titulo_Pagar_Detalhe::perguntaAoDialogo(const Pesquisa& p)
{
    // Both dialogs are required, whichever the lookup uses, so a start-up without them shows at
    // the first search.
    if (!F_PesquisaGlobal5 || !F_PesquisaGlobal)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    if (p.global5)
        return F_PesquisaGlobal5->Open(p.sql, p.campoResultado, p.campoPadrao, p.operadorPadrao, pgWordSearch, QString());
    TF_PesquisaGlobal& dialogo = *F_PesquisaGlobal;
    // The dialog is shared with other searches, so its query is closed before it gets the new SQL.
    dialogo.Query->Close();
    dialogo.Query->SetSQLText(p.sql);
    // Bound just when the text has it, since the other searches of this dialog have no such
    // parameter.
    if (p.sql.contains(QLatin1String(":USUARIO")))
        dialogo.Query->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    dialogo.ResultField = p.campoResultado;
    dialogo.WordSearch = p.palavra;
    QVariant escolha;
    dialogo.Open(escolha);
    return escolha;
}

void TF_Titulo_Pagar_Detalhe::ligaPesquisas()
{
    // The question is a replaceable function, so a lookup can be answered without opening a
    // dialog; this is the normal way.
    PerguntaPesquisa = [this](const Pesquisa& p) { return perguntaAoDialogo(p); };
    for (const Pesquisa& p : Pesquisas()) {
        const QString botao = p.botao;
        if (auto* b = findChild<QToolButton*>(botao))
            QObject::connect(b, &QToolButton::clicked, this, [this, botao] { guarded([this, botao] { Pesquisar(botao); }); });
        if (auto* campo = findChild<QWidget*>(p.controle)) {
            // F3 belongs to the edit and works while that edit has the focus, so the same key can
            // open a different lookup in each field.
            auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(f3, &QShortcut::activated, this, [this, botao] {
                auto* b = findChild<QToolButton*>(botao);
                // The key obeys the button: where the enabling rules turned the button off, F3
                // must not open the lookup by another way.
                if (b && b->isEnabled())
                    guarded([this, botao] { Pesquisar(botao); });
            });
        }
    }
}

// Runs a lookup from question to field: finds its row, completes the SQL with the title's codes,
// asks, writes the choice and runs the field's exit as if it had been typed. An unknown button
// does nothing.
void TF_Titulo_Pagar_Detalhe::Pesquisar(const QString& botao)
{
    const auto& tabela = Pesquisas();
    const auto it = std::find_if(tabela.begin(), tabela.end(), [&](const Pesquisa& p) { return p.botao == botao; });
    if (it == tabela.end())
        return;
    db::Query* q = lista_.Q_TituloPagar;
    // The favoured parties are those of the supplier, so without one the search could not find
    // any.
    if (botao == QLatin1String("btnFavorecido") && textoDaLinha(q, "CODIGO_FORNECEDOR").trimmed().isEmpty())
        throw Error(QStringLiteral("Informe o Fornecedor!"));
    // The edit gets the focus before the dialog opens, so the exit of the field left behind comes
    // first and the user returns to the right field.
    QWidget* campo = findChild<QWidget*>(it->controle);
    if (campo && PodeFocar(campo))
        campo->setFocus();
    // A copy, because the table is shared and constant; replacing the markers there would fix one
    // title's codes for all later searches.
    Pesquisa pedida = *it;
    // Gives digits or the word NULL, nothing else, since it goes into the SQL text. Supplier 42
    // makes "= 42". With no supplier "= NULL" matches no row, and the contract search is left with
    // the contracts that name no supplier.
    const auto codigo = [q](const char* c) {
        db::Field& f = q->FieldByName(QString::fromLatin1(c));
        return f.IsNull() ? QStringLiteral("NULL") : QString::number(f.AsLargeInt());
    };
    pedida.sql.replace(QStringLiteral(":FORNECEDOR_TITULO"), codigo("CODIGO_FORNECEDOR"));
    pedida.sql.replace(QStringLiteral(":EMPRESA_TITULO"), codigo("CODIGO_EMPRESA"));
    const QVariant escolha = PerguntaPesquisa(pedida);
    // No choice: leave before Edit, so that an abandoned search does not mark the title as being
    // changed.
    if (escolha.isNull())
        return;
    if (!editando())
        q->Edit();
    // This field takes its value as text, whatever type the search returned.
    if (it->campo == QLatin1String("DOCUMENTO"))
        q->FieldByName(it->campo).SetAsString(escolha.toString());
    else
        q->FieldByName(it->campo).SetValue(escolha);
    // Setting the field by program does not run the exit, so it is called here to check the code
    // and fill the names that go with it. A row with saida off skips this.
    if (auto* c = dynamic_cast<forms::TWinControl*>(campo); it->saida && c && c->OnExit)
        c->OnExit(campo);
}

// Puts the user back in the field and ends the exit silently, the message having been shown by the
// caller. Callers such as SaiMoeda rely on not coming back from here, as their next lines need a
// valid value.
void TF_Titulo_Pagar_Detalhe::focaERecusa(const char* controle)
{
    if (auto* w = findChild<QWidget*>(QString::fromLatin1(controle)); w && PodeFocar(w))
        w->setFocus();
    SilentAbort();
}

namespace {

// "Empresa não permitida!" when the company is not among the user's.
bool empresaPermitida(const QVariant& codigo)
{
    return !BuscaValor(QStringLiteral("KEPRA.EMPRESAS_PERMITIDAS"), QStringLiteral("CODIGO_EMPRESA"),
                       QStringLiteral("CODIGO_EMPRESA"), codigo)
                .isNull();
}

} // namespace

void TF_Titulo_Pagar_Detalhe::SaiEmpresa()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando() || textoDaLinha(q, "CODIGO_EMPRESA").isEmpty())
        return;
    // Checked at the exit because a code can also be typed, without passing through the lookup's
    // filtered list. The focus goes back before the error is raised.
    if (!empresaPermitida(q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value())) {
        if (auto* w = findChild<QWidget*>(QStringLiteral("DBEdit20")); w && PodeFocar(w))
            w->setFocus();
        throw Error(QStringLiteral("Empresa não permitida!"));
    }
    // The registered local depends on the company, so it is looked up again for the new one.
    DefineLocalCobranca();
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_EMPRESA"), q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()));
}

// The same check as for the company, on the local company's code. An empty code is allowed and
// ends the exit.
void TF_Titulo_Pagar_Detalhe::SaiLocal()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando() || textoDaLinha(q, "CODIGO_EMPRESA_LOCAL").isEmpty())
        return;
    const QVariant local = q->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).Value();
    if (!empresaPermitida(local)) {
        if (auto* w = findChild<QWidget*>(QStringLiteral("DBEdit13")); w && PodeFocar(w))
            w->setFocus();
        throw Error(QStringLiteral("Empresa não permitida!"));
    }
    q->FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                             QStringLiteral("CODIGO_EMPRESA"), local));
}

void TF_Titulo_Pagar_Detalhe::SaiNumero()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando())
        return;
    const QString digitado = textoDaLinha(q, "NUMERO_TITULO");
    const QString normal = NormalizaNumeroTitulo(digitado);
    // Written just when it differs, so passing through the field does not mark an unchanged title
    // as altered.
    if (normal != digitado)
        q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(normal);
}

// Shows the bank's name for the code typed. A code not found gives a null name, not an error.
void TF_Titulo_Pagar_Detalhe::SaiBanco()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando() || textoDaLinha(q, "CODIGO_BANCO").isEmpty())
        return;
    q->FieldByName(QStringLiteral("NOME_BANCO"))
        .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                             q->FieldByName(QStringLiteral("CODIGO_BANCO")).Value()));
}

// While editing, the currency is required and its description follows the code. The exchange panel
// is adjusted in any state, since it depends on the currency shown.
void TF_Titulo_Pagar_Detalhe::SaiMoeda()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (editando()) {
        if (textoDaLinha(q, "CODIGO_INDICE").isEmpty()) {
            MessageDlg(QStringLiteral("Moeda Inválida"), MsgType::Warning, mbOK);
            focaERecusa("DBEdit4");
        }
        q->FieldByName(QStringLiteral("DESCRICAO_INDICE"))
            .SetValue(BuscaValor(QStringLiteral("KEPRA_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_INDICE"), q->FieldByName(QStringLiteral("CODIGO_INDICE")).Value()));
    }
    AjustaFechamentoCambio();
}

void TF_Titulo_Pagar_Detalhe::SaiVencimentoOriginal()
{
    db::Query* q = lista_.Q_TituloPagar;
    auto* vencimento = findChild<QWidget*>(QStringLiteral("DBDateEdit3"));
    db::Field& original = q->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    // The due date is proposed just when the user can reach its field; where that is locked the
    // original date must not fill it unseen.
    if (!editando() || !vencimento || !PodeFocar(vencimento) || original.IsNull())
        return;
    db::Field& devido = q->FieldByName(QStringLiteral("DATA_VENCIMENTO"));
    // A due date already there is kept: it may have been changed on purpose after the original.
    if (devido.IsNull())
        devido.SetValue(original.Value());
}

// The due date is required while editing. When it is given, the rule of the discount date is run
// again, because a new due date can make the discount date invalid.
void TF_Titulo_Pagar_Detalhe::SaiVencimento()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando())
        return;
    if (q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull()) {
        MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), MsgType::Information, mbOK);
        focaERecusa("DBDateEdit3");
    }
    if (!lista_.Regras->SaiDataDesconto())
        SilentAbort();
}

double TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const QVariant& indice)
{
    db::Query taxa;
    taxa.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.VALOR_INDICE(:INDICE, TRUNC(:HOJE)) FROM DUAL"));
    taxa.ParamByName(QStringLiteral("INDICE")).SetValue(indice);
    taxa.ParamByName(QStringLiteral("HOJE")).SetAsDate(DataHoraServidor().date());
    taxa.Open();
    // No rate counts as 1, so multiplying by it leaves an amount as it was instead of turning it
    // into zero or null.
    return taxa.IsEmpty() || taxa.Fields(0).IsNull() ? 1.0 : taxa.Fields(0).AsFloat();
}

// Follows a change of the value. Cost lines, fine and interest are worked out in any state; the
// amounts in both currencies just for a title being inserted.
void TF_Titulo_Pagar_Detalhe::SaiValor()
{
    db::Query* q = lista_.Q_TituloPagar;
    // The invoice's cost lines follow the value, then the fine and interest.
    if (AbaDistribuicao* custo = AbaDistribuicaoDe(*this))
        custo->GeraCustoTituloPagar();
    lista_.Regras->SaiMultaPercentual();
    lista_.Regras->SaiMoraPercentual();
    if (q->State() != db::DataSetState::Insert || textoDaLinha(q, "VALOR").isEmpty())
        return;
    // The amounts in the title's currency and in the national one, exact:
    // the product is the database's numeric, rounded to the cent, at the
    // rate of the server's date. The exchange value and the quotation kept
    // with the title are those of its emission date.
    db::Query cambio;
    // With a value of 100.10 and a rate of 5.1234 the product is 512.85234 and CONVERTIDO becomes
    // 512.85. For origin T a VALOR_CAMBIO already present is kept; otherwise the rate of the
    // emission date is used. That rate may be null, while the one for the conversion falls back to
    // 1.
    cambio.SetSQLText(QStringLiteral(
        "SELECT ROUND(CAST(:VALOR AS NUMERIC) * R.TAXA, 2) CONVERTIDO,\n"
        "       KEPRA_FIN.VALOR_INDICE(:INDICE, TRUNC(:EMISSAO)) COTACAO_HOJE,\n"
        "       CASE WHEN CAST(:ORIGEM AS VARCHAR) = 'T' AND CAST(:CAMBIO AS VARCHAR) IS NOT NULL\n"
        "            THEN CAST(CAST(:CAMBIO AS VARCHAR) AS NUMERIC)\n"
        "            ELSE KEPRA_FIN.VALOR_INDICE(:INDICE, TRUNC(:EMISSAO)) END VALOR_CAMBIO\n"
        "  FROM (SELECT NVL(KEPRA_FIN.VALOR_INDICE(:INDICE, TRUNC(:HOJE)), 1) TAXA FROM DUAL) R"));
    // Bound as text and cast in the SQL, so the value does not pass through a floating-point
    // number on its way.
    cambio.ParamByName(QStringLiteral("VALOR")).SetAsString(textoDaLinha(q, "VALOR"));
    cambio.ParamByName(QStringLiteral("INDICE")).SetValue(q->FieldByName(QStringLiteral("CODIGO_INDICE")).Value());
    cambio.ParamByName(QStringLiteral("HOJE")).SetAsDate(DataHoraServidor().date());
    cambio.ParamByName(QStringLiteral("EMISSAO")).SetValue(q->FieldByName(QStringLiteral("DATA_EMISSAO")).Value());
    cambio.ParamByName(QStringLiteral("ORIGEM")).SetAsString(textoDaLinha(q, "ORIGEM"));
    const QString valorCambio = textoDaLinha(q, "VALOR_CAMBIO");
    // Empty must become a real null, or the CASE would try to turn an empty text into a number.
    if (valorCambio.isEmpty())
        cambio.ParamByName(QStringLiteral("CAMBIO")).SetValue(QVariant());
    else
        cambio.ParamByName(QStringLiteral("CAMBIO")).SetAsString(valorCambio);
    cambio.Open();
    const QVariant valor = q->FieldByName(QStringLiteral("VALOR")).Value();
    const QVariant convertido = cambio.FieldByName(QStringLiteral("CONVERTIDO")).Value();
    // The index decides which field gets which amount. With index 2, value 100.00 and rate 5,
    // VALOR_TOTAL is 100.00 and VALOR_TITULO 500.00; with index 1 the two are exchanged.
    // VALOR_ATUALIZADO takes the converted amount and VALOR_ABERTO the typed one in both cases.
    const bool indiceUm = textoDaLinha(q, "CODIGO_INDICE") == QLatin1String("1");
    q->FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(indiceUm ? convertido : valor);
    q->FieldByName(QStringLiteral("VALOR_TITULO")).SetValue(indiceUm ? valor : convertido);
    q->FieldByName(QStringLiteral("VALOR_ATUALIZADO")).SetValue(convertido);
    q->FieldByName(QStringLiteral("VALOR_ABERTO")).SetValue(valor);
    q->FieldByName(QStringLiteral("VALOR_CAMBIO")).SetValue(cambio.FieldByName(QStringLiteral("VALOR_CAMBIO")).Value());
    q->FieldByName(QStringLiteral("COTACAO_HOJE")).SetValue(cambio.FieldByName(QStringLiteral("COTACAO_HOJE")).Value());
}

// A contract number can be typed, so the exit repeats the conditions of the contract search:
// allowed types, and the title's supplier or none. Keep the two queries alike, or the search would
// offer contracts that this refuses.
void TF_Titulo_Pagar_Detalhe::SaiContrato()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (textoDaLinha(q, "ORIGEM") != QLatin1String("T") || textoDaLinha(q, "ID_CONTRATO").isEmpty())
        return;
    db::Query contrato;
    contrato.SetSQLText(QStringLiteral(
        "SELECT 1 FROM KEPRA_FIN.CONTRATO C\n"
        " INNER JOIN KEPRA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
        " WHERE C.ID_CONTRATO = :CONTRATO AND TC.TIPO IN ('FO', 'DP', 'CG')\n"
        "   AND (C.CODIGO_FORNECEDOR = :FORNECEDOR OR C.CODIGO_FORNECEDOR IS NULL)"));
    contrato.ParamByName(QStringLiteral("CONTRATO")).SetValue(q->FieldByName(QStringLiteral("ID_CONTRATO")).Value());
    contrato.ParamByName(QStringLiteral("FORNECEDOR")).SetValue(q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    contrato.Open();
    if (contrato.IsEmpty()) {
        MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), MsgType::Warning, mbOK);
        focaERecusa("DBEdit18");
    }
}

// A fixed discount and a daily one exclude each other. With DESCONTO 50 and DESCONTO_DIARIO 2, the
// daily one becomes 0 and the discount date is opened. With no fixed discount the date has no
// meaning, so it is cleared and closed.
void TF_Titulo_Pagar_Detalhe::SaiTipoDesconto()
{
    db::Query* q = lista_.Q_TituloPagar;
    if (!editando())
        return;
    auto* data = findChild<QWidget*>(QStringLiteral("DBDateEdit4"));
    if (q->FieldByName(QStringLiteral("DESCONTO")).AsFloat() != 0) {
        data->setEnabled(true);
        if (q->FieldByName(QStringLiteral("DESCONTO_DIARIO")).AsFloat() != 0)
            q->FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(0);
    } else {
        q->FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
        data->setEnabled(false);
    }
    // Last, because the net amount depends on the discounts just changed.
    lista_.Regras->Calcula_Valor_Liquido();
}

// A non-zero TAXA_BOLETO in a title being edited has the net amount worked out again, as the exits
// of the other amounts do.
void TF_Titulo_Pagar_Detalhe::SaiTaxaBoleto()
{
    if (editando() && lista_.Q_TituloPagar->FieldByName(QStringLiteral("TAXA_BOLETO")).AsFloat() != 0)
        lista_.Regras->Calcula_Valor_Liquido();
}

} // namespace kf::payables
