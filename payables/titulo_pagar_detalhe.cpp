// The payable-title detail window (see the header for the decisions).
#include "payables/titulo_pagar_detalhe.h"

#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

struct AbaDesenhada {
    const char* nome;
    const char* legenda;
};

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

struct Origem {
    char valor;
    const char* legenda;
};

constexpr Origem kOrigens[] = {
    {'M', "Notas de Entradas"}, {'T', "Contratos"}, {'A', "Adiantamento"}, {'D', "Outras Despesas"},
    {'P', "Previsões"},         {'C', "Acadêmico"}, {'O', "Conversão"},    {'L', "Folha Pagamento"},
};

// The bound edits: control name and field (the header's and the "Documento" tab's).
struct Editor {
    const char* nome;
    const char* campo;
    bool cabecalho;
};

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

constexpr const char* kBotoes[] = {"B_Local", "b_Empresa", "B_Especie", "b_Fornecedor", "B_Contrato", "b_Matricula",
                                   "b_indice", "b_Banco", "b_adiciona", "b_modifica", "b_exclui"};

} // namespace

QString origensDoGrupo(bool academico)
{
    QString r;
    for (const Origem& o : kOrigens)
        if (academico || o.valor != 'C')
            r += QLatin1Char(o.valor);
    return r;
}

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& lista, QWidget* parent)
    : TF_DetailGrid2(parent), lista_(lista)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    setWindowTitle(QStringLiteral("Título Pagar Detalhe"));
    MainTable = lista_.Q_TituloPagar;
    origens_ = origensDoGrupo(ConfigKepra(QStringLiteral("UTILIZA_ACADEMICO")).toInt() == 1);
    criaControles();
    passosPadrao();
}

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
        if (!origens_.contains(QLatin1Char(o.valor)))
            continue;
        auto* r = new QRadioButton(QString::fromUtf8(o.legenda), RG_Origem);
        r->setObjectName(QStringLiteral("RG_Origem_") + QLatin1Char(o.valor));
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
    auto* fonte = new forms::TDataSource(this);
    fonte->SetDataSet(lista_.Q_TituloPagar);
    int linha = 0;
    for (const Editor& e : kEditores) {
        auto* ed = new forms::TDBEdit(e.cabecalho ? cabecalho : documento);
        ed->setObjectName(QString::fromLatin1(e.nome));
        ed->SetDataSource(fonte);
        ed->SetDataField(QString::fromLatin1(e.campo));
        (e.cabecalho ? grade : campos)->addWidget(ed, linha / 3, 1 + linha % 3);
        ++linha;
    }
    pgcObservacao = new QTabWidget(documento);
    pgcObservacao->setObjectName(QStringLiteral("pgcObservacao"));
    for (const auto& [nome, campo, legenda] :
         {std::tuple{"edmObservacao", "OBSERVACAO", "Observação"},
          std::tuple{"edmObservacaoPagEletronico", "OBSERVACAO_PAGFOR", "Observação Pagamento Eletrônico"}}) {
        auto* memo = new forms::TDBMemo(pgcObservacao);
        memo->setObjectName(QString::fromLatin1(nome));
        memo->SetDataSource(fonte);
        memo->SetDataField(QString::fromLatin1(campo));
        pgcObservacao->addTab(memo, QString::fromUtf8(legenda));
    }
    campos->addWidget(pgcObservacao, linha / 3 + 1, 0, 1, 4);
    for (const char* b : kBotoes)
        forms::FlatButton(cabecalho, QString::fromLatin1(b), QStringLiteral("..."));
    b_parcela = forms::FlatButton(this, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"));
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this,
                     [this](int i) { guarded([this, i] { PageControl1Change(i); }); });
}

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
    PassosShow = {
        {QStringLiteral("observacao"), [this] { pgcObservacao->setCurrentIndex(0); }},
        {QStringLiteral("documento"), [this] { PageControl1->setCurrentIndex(0); }},
        {QStringLiteral("pedido de cheque"), [this] { avisoPedidoCheque(); }},
        {QStringLiteral("habilitacao"), [this] { gerou_parcela = 0; AtivaDesativaControle(); }},
        {QStringLiteral("desabilita_origem_avulso"), [this] { desabilita_origem_avulso(); }},
        {QStringLiteral("habilita_origem_previsao"), [this] { habilita_origem_previsao(); }},
    };
    PassosPagina = {{QStringLiteral("*"), {QStringLiteral("desabilita_origem_avulso"), [this] { desabilita_origem_avulso(); }}}};
}

void TF_Titulo_Pagar_Detalhe::AdicionaPassoShow(const PassoDetalhe& passo, const QString& depoisDe)
{
    auto it = std::find_if(PassosShow.begin(), PassosShow.end(), [&](const PassoDetalhe& p) { return p.nome == depoisDe; });
    PassosShow.insert(it == PassosShow.end() ? it : it + 1, passo);
}

void TF_Titulo_Pagar_Detalhe::AdicionaPassoPagina(const QString& aba, const PassoDetalhe& passo)
{
    PassosPagina.emplace_back(aba, passo);
}

void TF_Titulo_Pagar_Detalhe::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    for (const PassoDetalhe& p : PassosShow)
        p.executa();
}

void TF_Titulo_Pagar_Detalhe::PageControl1Change(int indice)
{
    const QString aba = PageControl1->widget(indice) ? PageControl1->widget(indice)->objectName() : QString();
    for (const QString& alvo : {aba, QStringLiteral("*")})
        for (const auto& [nome, passo] : PassosPagina)
            if (nome == alvo)
                passo.executa();
}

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

// ---------------------------------------------------------------- enabling

SituacaoDetalhe TF_Titulo_Pagar_Detalhe::Situacao() const
{
    db::Query* q = lista_.Q_TituloPagar;
    SituacaoDetalhe s;
    s.estado = q->State() == db::DataSetState::Insert ? EstadoTitulo::Insercao
               : q->State() == db::DataSetState::Edit ? EstadoTitulo::Edicao
                                                       : EstadoTitulo::Consulta;
    s.ativaOuDesativa = AtivaOuDesativa;
    s.aprovacaoEmUso = ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    s.replicacao = ConfigKepra(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toInt() == 1;
    s.listaMostrada = lista_.isVisible();
    if (!q->Active() || (q->IsEmpty() && s.estado != EstadoTitulo::Insercao))
        return s;
    const auto texto = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
    s.situacaoAprovacao = texto("SITUACAO_APROVACAO").isEmpty() ? QStringLiteral("N") : texto("SITUACAO_APROVACAO");
    s.origem = texto("ORIGEM");
    s.tributacaoEntrada = !q->FieldByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).IsNull();
    s.alteraTituloPagar = BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                                     QStringLiteral("CODIGO_EMPRESA"), q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value())
                              .toInt() != 0;
    s.alteraDistribuicao = BuscaValor(QStringLiteral("KEPRA_RH.FUNCIONARIO"), QStringLiteral("ALTERAR_DISTRIBUICAO"),
                                      QStringLiteral("USERNAME"), UsuarioBanco().trimmed())
                               .toInt() != 0;
    s.possuiPagamentos = !BuscaValor(QStringLiteral("KEPRA_FIN.PAGAMENTO_TITULO"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                     QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                     q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value())
                              .isNull();
    s.emissaoHabilitada = lista_.Regras->habilitarDataEmissao(*q) && lista_.Regras->EditorEmissaoHabilitado;
    return s;
}

void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle() { aplicaHabilitacao(); }

void TF_Titulo_Pagar_Detalhe::aplicaHabilitacao()
{
    const QSet<QString> ligados = controlesHabilitados(Situacao());
    for (const QString& nome : controlesDoDetalhe())
        if (QWidget* w = nome == QLatin1String("B_Novo") ? B_Novo : findChild<QWidget*>(nome))
            w->setEnabled(ligados.contains(nome));
}

void TF_Titulo_Pagar_Detalhe::habilitaOrigens(const QString& valores, bool ligado)
{
    for (QChar v : valores)
        if (auto* r = RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + v))
            r->setEnabled(ligado);
}

bool TF_Titulo_Pagar_Detalhe::OrigemHabilitada(const QString& valor) const
{
    auto* r = RG_Origem->findChild<QRadioButton*>(QStringLiteral("RG_Origem_") + valor);
    // The item's own state, whatever the group's.
    return r && r->isEnabledTo(RG_Origem);
}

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

} // namespace kf::payables
