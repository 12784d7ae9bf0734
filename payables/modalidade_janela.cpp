// The payment-modality window; see modalidade_janela.h.
#include "payables/modalidade_janela.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/util/string_utils.h"
#include "payables/codigo_barras_leiaute.h"
#include "payables/modalidade_consultas.h"
#include "payables/modality/banco_nome.h"
#include "payables/modality/banco_pagador.h"
#include "payables/modality/leitor_codbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace kf::payables {

namespace {
// Looks a text up in one fixed context, so captions held as data in the bank tables translate like
// those written in place. A text without a translation comes back unchanged.
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// The bank whose remittance layout carries the row's payment.
const QString kBancoModalidade = QStringLiteral("CODIGO_BANCO_MODALIDADE");
const QString kModalidade = QStringLiteral("MODALIDADE_PAGAMENTO");

// The modality codes each boleto tab checks when its code edit is left, by
// bank and layout (237 has a tab per layout). The last four banks test whether
// the modality occurs inside a text and first ask for the supplier's bank,
// read from their own bank edit.
struct ChecagemCodigo {
    int banco;
    bool cnab240;
    std::initializer_list<const char*> modalidades;
    const char* contidaEm = "";          // the modality tested as contained in this text
    const char* bancoFornecedor = "";    // the supplier-bank edit checked first
};
// CodigoBarraExit finds its entry here by bank and layout; a modality that its entry does not
// accept leaves the code unverified. Bank 237 shows why the layout is part of the key: with
// modality "30" the CNAB 240 tab verifies the code and the PagFor tab does not.
const ChecagemCodigo kChecagens[] = {
    {1, false, {"30", "31"}},
    {33, false, {"11", "30", "31"}},
    {237, false, {"31"}},
    {237, true, {"19", "30", "31"}},
    {341, false, {"13", "19", "28", "30", "31"}},
    {356, false, {"30", "31"}},
    {399, false, {"31"}},
    {409, false, {"30", "31"}},
    {745, false, {"081"}},
    {41, false, {}, "30, 31", "edtBanrisulBancoFornecedorTT"},
    {422, false, {}, "CAB, COB", "edtSafraBancoFornecedorTT"},
    {637, false, {}, "30, 31", "edtSofisaBancoFornecedorTT"},
    {756, false, {}, "30, 31", "DBEdtCodBancoFornSicoob"},
};

// Both keys must match. A null result means that the bank has no check, and CodigoBarraExit then
// neither verifies the code nor asks for the supplier's bank.
const ChecagemCodigo* checagemDaAba(int banco, bool cnab240)
{
    for (const auto& c : kChecagens)
        if (c.banco == banco && c.cnab240 == cnab240)
            return &c;
    return nullptr;
}

bool checaModalidade(const ChecagemCodigo& c, const QString& modalidade)
{
    // The containment test needs the empty modality ruled out first, because an empty string is
    // contained in any text and would otherwise count as a match. For bank 41, "31" is found in
    // "30, 31" and passes.
    if (*c.contidaEm)
        return !modalidade.isEmpty() && QString::fromLatin1(c.contidaEm).contains(modalidade);
    for (const char* m : c.modalidades)
        if (modalidade == QLatin1String(m))
            return true;
    return false;
}

// Controls a tab carries besides its frame, by the page that holds them
// ("" the tab itself). The kind follows the name: panels, labels, radio
// groups (with their button count), check boxes, buttons, else edits.
struct Controles {
    const char* aba;
    const char* pagina;
    std::initializer_list<const char*> nomes;
};
// Layout settings reach these controls by object name, and `aplica` skips a name it cannot find.
// Renaming an entry here without renaming it in the bank's layout table therefore makes its
// settings vanish without an error. A name that `controleDeConsulta` claims is not built from this
// table.
const Controles kControles[] = {
    {"TabBrasil", "", {"dbeCodBancoForn", "pnlTipoServPagBB", "rgTipoServicoBB"}},
    {"TabBrasil", "TabDupBancariaBB", {"rgTipoServicoDupBB", "ckPagFGTSBB"}},
    {"TabBrasil", "TabTributoBB", {"pnlTipoServicoTributoBB", "pnlFGTSBB"}},
    {"TabSantander", "", {"dbeCodBancoFornSantander", "psqBancoSantander1"}},
    {"TabSantander", "TabCreditoCCSantander",
     {"pnlFGTSSantander", "pnlTipoContaSantander", "pnlCamaraCompensacaoSantander", "pnlTipoServicoSantander"}},
    {"TabSantander", "TabTributoSantander",
     {"pnlTipoServicoTributoSantander", "lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"}},
    {"TabBradescoCNAB240", "",
     {"lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco",
      "rgTipoServicoBradesco"}},
    {"TabBradescoCNAB240", "TabDupBancariaBradesco", {"rgTipoServicoDupBradesco"}},
    {"TabBradescoCNAB240", "TabTributoBradesco",
     {"pnlTipoServicoTributoBradesco", "pnlHonorarioBradesco", "pnlCodigoPagamentoBradesco",
      "pnlNumReferenciaBradesco"}},
    {"TabBradescoCNAB240", "TabPix",
     {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode", "cxDBRG_tipo_do_pagamento"}},
    {"TabItau", "",
     {"lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau", "rgTipoServicoItau"}},
    {"TabItau", "TabDupBancariaItau", {"pnlPagadorItau", "rgTipoServicoDupItau"}},
    {"TabItau", "TabTributoItau",
     {"pnlTipoServicoTributoItau", "pnlHonorarioItau", "pnlCodigoPagamento", "pnlNumReferenciaItau"}},
    {"TabItau", "tbPIX", {"cxTipoChave", "memoChave", "memoQRCode", "cxDBRG_itau_pix"}},
    {"TabReal", "", {"dbeCodBancoFornReal", "psqBancoReal1"}},
    {"TabReal", "TabDupBancariaReal", {"ckPagFGTSReal", "rgTipoServicoDupReal"}},
    {"TabReal", "TabTributoReal",
     {"pnlTipoServicoTributoReal", "lblReferenciaTributo", "dbeReferenciaTributo", "pnlFGTSReal"}},
    {"TabReal", "TabIpvaReal", {"pnlParcelaIpvaReal"}},
    {"TabUnibanco", "", {"rgCamaraCompensacaoUnb", "rgTipoServicoUnb"}},
    {"TabUnibanco", "TabTributoUnb",
     {"pnlTipoServicoTributoUnb", "pnlFGTSUnb", "pnlTipoDocumentoTribUnb", "lblReferenciaTributoUnb",
      "dbeReferenciaTributoUnb", "psqCodPagGPSUnb"}},
    {"TabCitibank", "TabCreditoCCCtb", {"pnlFilialCCCtb"}},
    {"TabBradesco", "", {"DBEdit1", "Edit1", "edBanco"}},
    {"TabBradesco", "TabSheet_cc", {"Label45", "AdrockRadioGroup5", "Label3", "AdrockDBDateTimeEdit1", "DBEdit19"}},
    {"TabBradesco", "TabSheet_doc",
     {"AdrockRadioGroup2", "AdrockRadioGroup3", "AdrockRadioGroup4", "Label2", "AdrockDBDateTimeEdit4"}},
    {"TabBradesco", "TabDDA", {"Panel14"}},
    {"TabHSBC", "TabSheet1",
     {"AdrockDBRadioGroup12", "DBEdit6", "DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10", "DBEdit3", "Label17",
      "DBEdit11", "DBText4", "SpeedButton9"}},
    {"TabHSBC", "TabSheet2", {"DBEdit13"}},
    {"tabBanrisul", "", {"PnlBanrisulFavorecido", "edt_Banrisul_chave_pix", "edtBanrisulBancoFornecedor"}},
    {"tabSafra", "", {"PnlSafraFavorecido"}},
    {"tabSofisa", "", {"pnlSofisaFavorecido", "ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix"}},
    {"TbSSicoob", "", {"PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob"}},
};

// Radio groups and their items (captions of the items where they matter).
struct Grupo {
    const char* nome;
    std::initializer_list<const char*> itens;
    int botoes;  // when no captions are given
};
// The number and order of the buttons matter, since layout settings address a button by its
// position from 0. A group of 10 has positions 0 to 9; a setting for position 10 is ignored by
// `aplica`. Captions and a button count are alternatives: groups with captions carry a count of 0.
const Grupo kGrupos[] = {
    {"rgpBanrisulCamaraCompensacao", {"DOC", "TED", "PIX"}, 0},
    {"ckb_Banrisul_tipo_chave_pix", {"Telefone", "E-mail", "CPF/CNPJ", "Chave Aleatória", "Dados Bancários"}, 0},
    {"rgTipoServicoBB", {}, 10},
    {"rgTipoServicoDupBB", {}, 4},
    {"rgTipoServicoItau", {}, 11},
    {"rgTipoServicoDupItau", {}, 3},
    {"rgTipoServicoBradesco", {}, 19},
    {"rgTipoServicoDupBradesco", {}, 3},
    {"rgTipoServicoDupReal", {}, 4},
    {"rgCamaraCompensacaoUnb", {}, 3},
    {"rgTipoServicoUnb", {}, 6},
    {"cxDBRG_itau_pix", {}, 3},
    {"cxDBRG_tipo_chave_pix", {"Telefone", "E-mail", "CPF/CNPJ", "Chave Aleatória"}, 0},
    {"cxTipoChave", {"Telefone", "E-mail", "CPF/CNPJ", "Chave Aleatória"}, 0},
    {"ckb_Sofisa_tipo_chave_pix", {"Telefone", "E-mail", "CPF/CNPJ", "Chave Aleatória"}, 0},
    {"cxDBRG_tipo_do_pagamento", {}, 2},
    {"AdrockRadioGroup5", {}, 5},
    {"AdrockRadioGroup2", {}, 2},
    {"AdrockRadioGroup3", {}, 15},
    {"AdrockRadioGroup4", {}, 2},
    {"AdrockDBRadioGroup12", {}, 19},
};

bool comeca(const QString& nome, std::initializer_list<const char*> prefixos)
{
    for (const char* p : prefixos)
        if (nome.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// The group table is consulted before the prefixes. That order matters for names such as
// "ckb_Banrisul_tipo_chave_pix", which would otherwise become a check box through the prefix "ck".
// A name that matches nothing becomes a plain line edit, which covers the date and memo names too.
// The new control joins the parent's layout only if the parent has one.
QWidget* criaControle(QWidget* pai, const QString& nome)
{
    QWidget* w = nullptr;
    for (const auto& g : kGrupos)
        if (nome == QLatin1String(g.nome)) {
            auto* caixa = new QGroupBox(pai);
            auto* l = new QVBoxLayout(caixa);
            int n = 0;
            for (const char* item : g.itens) {
                l->addWidget(new QRadioButton(traduz(item), caixa));
                ++n;
            }
            // `n` carries on from the captions already added, so a group without captions gets
            // buttons labelled "0" up to its count less one, and a captioned group with count 0
            // gets no extra ones.
            for (; n < g.botoes; ++n)
                l->addWidget(new QRadioButton(QString::number(n), caixa));
            w = caixa;
        }
    if (w) {
    } else if (comeca(nome, {"pnl", "Pnl", "Panel"})) {
        // The panel gets its own layout at once, so that controls later created with it as parent
        // are placed inside it by the same helper functions.
        auto* f = new QFrame(pai);
        new QVBoxLayout(f);
        w = f;
    } else if (comeca(nome, {"lbl", "Label", "DBText"})) {
        w = new QLabel(pai);
    } else if (comeca(nome, {"ck"})) {
        w = new QCheckBox(pai);
    } else if (comeca(nome, {"psq", "SpeedButton"})) {
        w = new QToolButton(pai);
    } else {
        w = new QLineEdit(pai);
    }
    w->setObjectName(nome);
    if (pai->layout())
        pai->layout()->addWidget(w);
    return w;
}

// The unchecked cast holds only for names that start with "pnl", "Pnl" or "Panel" and are not in
// `kGrupos`; for those `criaControle` builds a QFrame. Any other name would make the cast invalid.
QFrame* painel(QWidget* pai, const QString& nome) { return static_cast<QFrame*>(criaControle(pai, nome)); }

// The row's bound edits: a data-aware edit, its field also its "DataField".
forms::TDBEdit* editLigado(QWidget* pai, const QString& nome, const QString& campo, forms::TDataSource* ds)
{
    auto* e = new forms::TDBEdit(pai);
    e->setObjectName(nome);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->setProperty("DataField", campo);
    if (pai->layout())
        pai->layout()->addWidget(e);
    return e;
}

// Exact, case-sensitive membership in a short list of codes. The codes are text, so "01" and "1"
// are different values.
bool e(const QString& valor, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (valor == QLatin1String(c))
            return true;
    return false;
}
} // namespace

struct TF_Titulo_Pagar_Detalhe_Modalidade::AbaBanco {
    // A reference into the list that `AbasDeBanco` returns, not a copy. `aba` identifies a tab by
    // comparing this address, so the list has to outlive the window and its elements must not
    // move.
    const AbaDeBanco& def;
    QWidget* aba = nullptr;
    QComboBox* combo = nullptr;
    QTabWidget* paginas = nullptr;
    QLineEdit* codigo = nullptr;
    QRadioButton* barra = nullptr;
    QRadioButton* linha = nullptr;
    TDBCtrlGrid* grade = nullptr;
    bool semDigitacao = false;  // an entry-form list that takes no key
};

// Builds the widgets for every bank once; which tab is seen is decided later by MostraTabBanco.
// The data source is created first because the bound edits and criaAbaBanco need it. The last step
// only stores the show steps: nothing is read from the row until FormShow runs them, when
// MainTable is expected to be set.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(traduz("Modalidade de Pagamento"));
    resize(886, 629);
    auto* ds = new forms::TDataSource(this);
    ds->setObjectName(QStringLiteral("DS_Titulo_Modalidade"));
    auto* layout = new QVBoxLayout(ClientArea());
    QWidget* cliente = ClientArea();

    // B_Novo, B_Grava and B_Sair are the family's; these two follow them.
    B_AtualizaCadForn = AddSpeedButton(QStringLiteral("B_AtualizaCadForn"), traduz("&Atualizar Fornecedor"),
                                       traduz("Atualizar dados de conta corrente no cadastro do fornecedor"),
                                       [this](QObject*) { B_AtualizaCadFornClick(); });
    B_Leitor = AddSpeedButton(QStringLiteral("B_Leitor"), traduz("&Leitor"),
                              traduz("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"), [this](QObject*) {
                                  // The reader is normally opened by the show steps. A click
                                  // before that opens it here first, because the next statement
                                  // dereferences `leitor_`.
                                  if (!leitor_)
                                      AbrirLeitorCodBar();
                                  leitor_->B_LeitorClick(this);
                              });

    auto* panel1 = new QFrame(cliente);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* pl = new QHBoxLayout(panel1);
    pl->addWidget(new QLabel(traduz("Banco"), panel1));
    DBEdit2 = editLigado(panel1, QStringLiteral("DBEdit2"), kBancoModalidade, ds);
    static_cast<forms::TDBEdit*>(DBEdit2)->OnExit = [this](QObject*) { DBEdit2Exit(); };
    auto* valor = editLigado(panel1, QStringLiteral("DBEditValor"), QStringLiteral("VALOR"), ds);
    (void)valor;
    layout->addWidget(panel1);

    PageControl1 = new QTabWidget(cliente);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // A tab change lays the bank's tab out again, but only with an open row, since the layout
    // reads its bank and modality. The tests inside the handler matter because a QTabWidget also
    // reports a change when pages are added or hidden, not only when the user clicks.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (MainTable && MainTable->Active())
            guarded([&] { AjustaAbasModalidade(); });
    });
    QFrame* observacao = painel(cliente, QStringLiteral("pnlObservacao"));
    observacao->layout()->addWidget(new QLabel(traduz("Observação"), observacao));
    auto* obs = new QLineEdit(observacao);
    obs->setObjectName(QStringLiteral("edtObservacaoPagFor"));
    obs->setReadOnly(true);
    observacao->layout()->addWidget(obs);

    // Adding the first page to an empty tab control makes it current and emits currentChanged. The
    // signals stay blocked until all the bank tabs exist, so the handler cannot run against a
    // half-built window.
    PageControl1->blockSignals(true);
    for (const AbaDeBanco& a : AbasDeBanco())
        criaAbaBanco(a);
    PageControl1->blockSignals(false);
    criaEntradas();
    criaConsultasBanco();
    ligaChavesPix();
    MontaControlesGrupos();
    MontaControlesTributo();
    MontaEntradasCredito();
    modality::MontaIndicadoresLeitor(this);
    passosPadrao();
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() = default;

// Creates the widgets of one bank tab from its definition and the tables above, in the order
// frame, entry-form list, favoured-party panels, pages, boleto page, tax panels and the bank's
// extra controls. The pages must come before what is placed on them, because `pagina` finds them
// by name. The handlers capture the bank number and look the tab up again when they fire, so bank
// 237 resolves to the tab of the layout then in force.
void TF_Titulo_Pagar_Detalhe_Modalidade::criaAbaBanco(const AbaDeBanco& def)
{
    // The vector holds pointers, so `a` and the pointers kept to this object stay valid when later
    // tabs make the vector grow.
    auto& a = *abas_.emplace_back(std::make_unique<AbaBanco>(AbaBanco{def}));
    auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade"));
    const QString s = QString::fromLatin1(def.sufixo);
    a.aba = new QWidget(PageControl1);
    a.aba->setObjectName(QString::fromLatin1(def.aba));
    auto* l = new QVBoxLayout(a.aba);
    PageControl1->addTab(a.aba, traduz(def.legenda));

    a.combo = new QComboBox(a.aba);
    a.combo->setObjectName(QString::fromLatin1(def.formas));
    for (const auto& item : FormasLancamento(def.banco, def.cnab240 ? QStringLiteral("CNAB 240") : QString()))
        a.combo->addItem(traduz(item.legenda));
    // A combo box selects its first item when items are added to an empty list. Index -1 leaves it
    // blank, so no entry form looks chosen before the row's description is shown.
    a.combo->setCurrentIndex(-1);
    l->addWidget(a.combo);
    // The Bradesco (PagFor), HSBC and Banco do Brasil lists take no typing
    // (eventFilter; the form filters every key of the application already).
    a.semDigitacao = e(QString::fromLatin1(def.formas), {"DBComboBox1", "DBComboBox2", "dbFormaLancamento"});
    const int banco = def.banco;
    // `activated` fires for a user's choice only, not for setCurrentIndex. MostraTabBanco can thus
    // show the stored description without starting the change handler and rewriting the row.
    connect(a.combo, &QComboBox::activated, this, [this, banco](int) { guarded([&] { FormaLancamentoChange(banco); }); });

    // The favoured party's name panel holds its CNPJ/CPF panel.
    const bool comSubAbas = def.subAbas.size() == 6;
    if (comSubAbas) {
        QFrame* favorecido = painel(a.aba, QStringLiteral("pnlFavorecido") + s);
        editLigado(favorecido, QStringLiteral("dbRazaoFavorecido") + s, QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), ds);
        // The identity panel is a child of the name panel, so hiding the outer one takes both off
        // the screen. Each still keeps its own hidden flag, and padroesFavorecido reads the two
        // flags separately.
        QFrame* dados = painel(favorecido, QStringLiteral("pnlDadosFavorecido") + s);
        editLigado(dados, QStringLiteral("dbCnpjFavorecido") + s, QStringLiteral("CNPJ_CPF_FAVORECIDO"), ds);
        const std::pair<const char*, const char*> contas[] = {{"dbAgForn", "CODIGO_AGENCIA_FORNECEDOR"},
                                                              {"dbDigAgForn", "DIGITO_AGENCIA_FORNECEDOR"},
                                                              {"dbCcForn", "CONTA_CORRENTE_FORNECEDOR"},
                                                              {"dbDigCcForn", "DIGITO_CONTA_FORNECEDOR"}};
        for (const auto& [nome, campo] : contas)
            editLigado(a.aba, QString::fromLatin1(nome) + s, QString::fromLatin1(campo), ds);
    }
    if (*def.paginas) {
        a.paginas = new QTabWidget(a.aba);
        a.paginas->setObjectName(QString::fromLatin1(def.paginas));
        l->addWidget(a.paginas);
        for (const char* p : def.subAbas) {
            if (!*p)
                continue;
            auto* w = new QWidget(a.paginas);
            w->setObjectName(QString::fromLatin1(p));
            new QVBoxLayout(w);
            a.paginas->addTab(w, QString::fromLatin1(p));
        }
    }
    // Gives the named page, or the tab itself when the name is empty, the bank has no page control
    // or the page does not exist. Callers can therefore use the result as a parent without a null
    // test.
    const auto pagina = [&](const char* nome) -> QWidget* {
        QWidget* w = *nome && a.paginas ? a.paginas->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
        return w ? w : a.aba;
    };

    // The boleto page: the code edit, its layout group, the clear button, the field grid.
    QWidget* boleto = pagina(def.paginaBoleto);
    a.codigo = new QLineEdit(boleto);
    a.codigo->setObjectName(QString::fromLatin1(def.codigo));
    // The limit is the length of the typed line, the longer of the two layout kinds, so the same
    // edit takes a scanned bar code as well.
    a.codigo->setMaxLength(kTamanhoLinhaDigitavel);
    boleto->layout()->addWidget(a.codigo);
    auto* g = new QGroupBox(traduz(" Tipo Lay-Out "), boleto);
    g->setObjectName(QString::fromLatin1(def.grupoLeiaute));
    auto* gl = new QVBoxLayout(g);
    a.barra = new QRadioButton(traduz("Código de Barra"), g);
    a.linha = new QRadioButton(traduz("Linha Digitável"), g);
    // Set before the toggle handler is connected, so the initial choice does not ask for a grid
    // rebuild.
    a.barra->setChecked(true);
    gl->addWidget(a.barra);
    gl->addWidget(a.linha);
    boleto->layout()->addWidget(g);
    // Choosing a layout kind rebuilds the grid of that kind (the PagFor group
    // decides in its click whether to rebuild or look the supplier's bank up).
    if (qstrcmp(def.grupoLeiaute, "rg_Linha_Barra") != 0) {
        // Listening to one of the two buttons is enough: they exclude each other, so `toggled` of
        // this one fires once for a change in either direction.
        connect(a.linha, &QRadioButton::toggled, this, [this](bool) {
            if (MainTable && MainTable->Active())
                guarded([&] { MontaGridCamposBoleto(); });
        });
    }
    auto* apaga = new QPushButton(traduz("Limpar"), boleto);
    apaga->setObjectName(QStringLiteral("btnApagaCodBar") + (s.isEmpty() ? QStringLiteral("Bradesco") : s));
    boleto->layout()->addWidget(apaga);
    connect(apaga, &QPushButton::clicked, this, [this, banco] { guarded([&] { ApagaCodigoBarra(banco); }); });
    a.grade = new TDBCtrlGrid(boleto);
    a.grade->setObjectName(QStringLiteral("DBCtrlGrid") + QString::fromLatin1(def.aba));
    boleto->layout()->addWidget(a.grade);
    a.grade->aoSair = [this](int linha, const QString& valor) {
        guarded([&] {
            db::Query& q = grade_.Q_Grid;
            if (!q.Active() || linha >= q.RecordCount())
                return;
            q.SetRecNo(linha + 1);
            q.Edit();
            q.FieldByName(QStringLiteral("VALOR_CAMPO")).SetValue(valor);
            q.Post();
            SetaValorCampoBoleto(false);
        });
    };

    // The tax panels the layout shows per code.
    if (comSubAbas && *def.subAbas[2]) {
        QWidget* tributo = pagina(def.subAbas[2]);
        // Bank 356 names its exercise panel and label without the suffix. The other tabs add
        // theirs, so suffix "BB" gives "pnlDataExercicioBB" and "lblExercicioBB". The five panels
        // created below carry the suffix for every bank.
        const bool real = def.banco == 356;
        QFrame* exercicio = painel(tributo, real ? QStringLiteral("pnlDataExercicio") : QStringLiteral("pnlDataExercicio") + s);
        auto* rotulo = new QLabel(exercicio);
        rotulo->setObjectName(real ? QStringLiteral("lblExercicio") : QStringLiteral("lblExercicio") + s);
        exercicio->layout()->addWidget(rotulo);
        for (const char* n : {"pnlParcelaTributo", "pnlReceitaTributo", "pnlValorOutrasEntidades", "pnlIeTributo",
                              "pnlDividaAtivaTributo"})
            painel(tributo, QString::fromLatin1(n) + s);
    }
    for (const Controles& c : kControles)
        if (qstrcmp(c.aba, def.aba) == 0)
            for (const char* nome : c.nomes)
                if (!controleDeConsulta(QString::fromLatin1(nome)))  // the entries make their own
                    criaControle(pagina(c.pagina), QString::fromLatin1(nome));
    if (def.banco == 41)
        for (const char* nome : {"rgpBanrisulCamaraCompensacao", "ckb_Banrisul_tipo_chave_pix"})
            criaControle(a.aba, QString::fromLatin1(nome));
}

// ---------------------------------------------------------------- access

const TF_Titulo_Pagar_Detalhe_Modalidade::AbaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::aba(int banco) const
{
    const AbaDeBanco* def = AbaDoBanco(banco, leiaute_pagfor);
    for (const auto& a : abas_)
        if (&a->def == def)
            return a.get();
    return nullptr;
}

const TF_Titulo_Pagar_Detalhe_Modalidade::AbaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::abaDaLinha() const
{
    return aba(bancoDaLinha());
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::codigoBarra(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->codigo : nullptr;
}

QRadioButton* TF_Titulo_Pagar_Detalhe_Modalidade::linhaDigitavel(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->linha : nullptr;
}

QComboBox* TF_Titulo_Pagar_Detalhe_Modalidade::formaLancamento(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->combo : nullptr;
}

QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::abaBanco(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->aba : nullptr;
}

TDBCtrlGrid* TF_Titulo_Pagar_Detalhe_Modalidade::gradeCampos(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->grade : nullptr;
}

int TF_Titulo_Pagar_Detalhe_Modalidade::bancoDaLinha() const
{
    return MainTable && MainTable->Active() ? MainTable->FieldByName(kBancoModalidade).AsInteger() : 0;
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::linhaNova() const
{
    return MainTable && MainTable->State() == db::DataSetState::Insert;
}

// A title that is not open, a missing column and a null value all give an invalid QVariant.
// Converted to a number that is 0 and to text it is empty, which lets callers test "no favoured
// party" with a plain comparison to 0.
QVariant TF_Titulo_Pagar_Detalhe_Modalidade::doTitulo(const char* coluna) const
{
    db::Field* f = Titulo && Titulo->Active() ? Titulo->FindField(QString::fromLatin1(coluna)) : nullptr;
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// A column that the row's query does not carry is skipped without an error, so the layout tables
// may name columns that a given query leaves out. The cost is that a misspelt column name also
// goes unnoticed.
void TF_Titulo_Pagar_Detalhe_Modalidade::escreve(const QString& coluna, const QVariant& valor)
{
    if (db::Field* f = MainTable ? MainTable->FindField(coluna) : nullptr)
        f->SetValue(valor);
}

// Collects the inputs of the layout tables in one value, so the tables never touch widgets or data
// sets. It needs a non-null, open MainTable. The text shown in the entry-form list wins over the
// stored description, because right after a choice the list is ahead of the row.
SituacaoAbas TF_Titulo_Pagar_Detalhe_Modalidade::situacao() const
{
    SituacaoAbas s;
    s.banco = bancoDaLinha();
    s.modalidade = MainTable->FieldByName(kModalidade).AsString();
    s.pagamentoFgts = MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1;
    s.leiautePagfor = leiaute_pagfor;
    s.linhaNova = linhaNova();
    s.temFavorecido = doTitulo("CODIGO_FAVORECIDO").toLongLong() != 0;
    s.bancoFornecedor = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger();
    const AbaBanco* a = abaDaLinha();
    s.descricao = a && !a->combo->currentText().isEmpty()
                      ? a->combo->currentText()
                      : MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).AsString();
    return s;
}

// ---------------------------------------------------------------- showing

void TF_Titulo_Pagar_Detalhe_Modalidade::passosPadrao()
{
    const auto limpa = [this](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            escreve(QString::fromLatin1(c), QVariant());
    };
    PassosShow = {
        {QStringLiteral("tabela principal"),
         [this] {
             FirstTabField = DBEdit2;
             if (auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade")))
                 ds->SetDataSet(MainTable);
         }},
        {QStringLiteral("B_Novo"), [this] { B_Novo->setEnabled(utiliza_devolucao == 0); }},
        {QStringLiteral("leiaute_pagfor"),
         [this] {
             // `aba` chooses between the two Bradesco tabs by this text, so it has to be known
             // before MostraTabBanco. A new row has no stored layout yet and keeps the value
             // already set in the window.
             if (!linhaNova())
                 if (db::Field* f = MainTable->FindField(QStringLiteral("LEIAUTE_PAGFOR")))
                     leiaute_pagfor = f->AsString();
         }},
        {QStringLiteral("pnlPagadorItau"),
         [this] {
             if (auto* p = findChild<QWidget*>(QStringLiteral("pnlPagadorItau")))
                 p->hide();
         }},
        {QStringLiteral("MostraTabBanco"), [this] { MostraTabBanco(); }},
        {QStringLiteral("exibicao da familia"), [this] { TF_DetailGrid2::FormShow(this); }},
        {QStringLiteral("Q_Grid"), [this] { grade_.Fecha(); }},
        {QStringLiteral("banco de credito"), [this] { MostraBancoCredito(); }},
        {QStringLiteral("codigos de barras"),
         [this] {
             // The code edits are not bound to the row, so text from the row shown before would
             // stay. Each tab is reset, not just the visible one, because the bank can change
             // while the window is open.
             for (const auto& a : abas_) {
                 a->codigo->clear();
                 a->barra->setChecked(true);
             }
         }},
        {QStringLiteral("PagFor e HSBC"),
         [this] {
             const QString m = MainTable->FieldByName(kModalidade).AsString();
             const AbaBanco* a = abaDaLinha();
             if (!a)
                 return;
             // The PagFor and HSBC tabs take their whole table here, since the general layout step
             // applies it in part or not at all. With a supplier's bank already in the row, the
             // boleto modalities also run the exit of the bank edit, as if the user had just left
             // it.
             if (a->def.banco == 237 && !a->def.cnab240) {
                 SituacaoAbas s = situacao();
                 aplica(TabelaPagFor(s), *a);
                 if (m == u"01") {
                     if (auto* e = a->aba->findChild<QLineEdit*>(QStringLiteral("Edit1")))
                         e->clear();
                     escreve(QStringLiteral("INSTRUCAO"), QVariant());
                     if (linhaNova())
                         escreve(QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("05"));
                 }
                 if (m == u"31" && bancoFornecedor() > 0)
                     SaiDaEntrada(QStringLiteral("edBanco"));
             } else if (a->def.banco == 399) {
                 aplica(TabelaHsbc(m), *a);
                 if (e(m, {"30", "31"}) && bancoFornecedor() > 0)
                     SaiBancoFornecedorDaAba(QStringLiteral("DBEdit13"));
             }
         }},
        {QStringLiteral("AjustaAbasModalidade"),
         [this] {
             if (auto* pix = findChild<QTabWidget*>(QStringLiteral("pgFormaLancBradesco")))
                 if (auto* w = pix->findChild<QWidget*>(QStringLiteral("TabPix")))
                     pix->setTabVisible(pix->indexOf(w), false);
             SetaPadroesModalidade();
             AjustaAbasModalidade();
         }},
        {QStringLiteral("dados do fornecedor"), [this] { dadosDoFornecedor(); }},
        {QStringLiteral("PIX"),
         [this, limpa] {
             const QString m = MainTable->FieldByName(kModalidade).AsString();
             // Runs after the supplier's account was copied into a new row, because a PIX payment
             // must not keep it. With "45" the account columns and the QR code are emptied and the
             // key stays; with "47" on a stored row the account, the key and the key type are
             // emptied and the QR code stays. A new "47" row is left as it is.
             if (m == u"45" || (m == u"47" && !linhaNova())) {
                 limpa({"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                        "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "BANCO_CREDITO"});
                 limpa(m == u"45" ? std::initializer_list<const char*>{"PIX_QRCODE"}
                                  : std::initializer_list<const char*>{"TIPO_CHAVE", "CHAVE_PIX"});
             }
         }},
        {QStringLiteral("B_AtualizaCadForn"),
         [this] { B_AtualizaCadForn->setEnabled(doTitulo("CODIGO_FAVORECIDO").toLongLong() == 0); }},
        {QStringLiteral("AbrirLeitorCodBar"), [this] { AbrirLeitorCodBar(); }},
        {QStringLiteral("favorecido"), [this] { favorecidoSomenteLeitura(); }},
        {QStringLiteral("NovoCodBanco"),
         [this] { NovoCodBanco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsLargeInt(); }},
    };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(QObject*)
{
    if (!MainTable)
        return;
    // A step that throws stops the ones after it.
    for (const Passo& p : PassosShow)
        p.executa();
}

// A new row takes the supplier's bank account where it has none (each column
// on its own: a failed look-up leaves that column).
void TF_Titulo_Pagar_Detalhe_Modalidade::dadosDoFornecedor()
{
    const QVariant fornecedor = doTitulo("CODIGO_FORNECEDOR");
    if (!linhaNova() || fornecedor.isNull())
        return;
    const std::pair<const char*, const char*> colunas[] = {{"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"},
                                                           {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
                                                           {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"},
                                                           {"CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"},
                                                           {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_CORRENTE"}};
    for (const auto& [coluna, doFornecedor] : colunas) {
        db::Field* f = MainTable->FindField(QString::fromLatin1(coluna));
        // A column that already has a value is kept, so only gaps are filled. An account can
        // therefore be partly the row's and partly the supplier's.
        if (!f || !f->IsNull())
            continue;
        try {
            db::Query q;
            // The column name comes from the fixed table above and is the only text put into the
            // statement; the supplier's code is bound. Column names cannot be bound as parameters.
            q.SetSQLText(QStringLiteral("SELECT %1 FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO")
                             .arg(QString::fromLatin1(doFornecedor)));
            q.ParamByName(QStringLiteral("CODIGO")).SetValue(fornecedor);
            q.Open();
            if (!q.IsEmpty() && !q.Fields(0).IsNull())
                f->SetValue(q.Fields(0).AsString());
        } catch (const std::exception&) {
            // A supplier without that column keeps the row's own.
        }
    }
}

// With a favoured party on the title the payee's bank and identity are the
// favoured party's: read-only and greyed.
void TF_Titulo_Pagar_Detalhe_Modalidade::favorecidoSomenteLeitura()
{
    const bool favorecido = doTitulo("CODIGO_FAVORECIDO").toLongLong() > 0;
    if (!favorecido)
        return;
    for (auto* b : findChildren<QToolButton*>())
        if (b->objectName().startsWith(QLatin1String("psqBanco")) || b->objectName() == u"SpeedButton29"
            || b->objectName() == u"SpeedButton2" || b->objectName() == u"SpeedButton8")
            b->setEnabled(false);
    static const QStringList campos{"CODIGO_BANCO_FORNECEDOR",   "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                    "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",   "RAZAO_SOCIAL_FAVORECIDO",
                                    "CNPJ_CPF_FAVORECIDO"};
    // The edits are found by the column they are bound to, not by object name, so the matching
    // edits of every bank tab are covered, hidden tabs included. Using the palette's own button
    // colour as the background keeps the greying in step with the desktop theme.
    for (auto* e : findChildren<forms::TDBEdit*>())
        if (campos.contains(e->DataField(), Qt::CaseInsensitive)) {
            e->setReadOnly(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            e->setPalette(p);
        }
}

// ---------------------------------------------------------------- tabs

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    if (auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade")))
        ds->SetDataSet(MainTable);
    const AbaBanco* mostrada = MainTable && MainTable->Active() ? abaDaLinha() : nullptr;
    PageControl1->blockSignals(true);
    for (const auto& a : abas_)
        PageControl1->setTabVisible(PageControl1->indexOf(a->aba), a.get() == mostrada);
    if (mostrada) {
        PageControl1->setCurrentWidget(mostrada->aba);
        // The entry-form list shows the row's description.
        if (!mostrada->def.subAbas.empty())
            mostrada->combo->setCurrentIndex(
                mostrada->combo->findText(MainTable->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).AsString()));
    }
    PageControl1->blockSignals(false);
    if (auto* obs = findChild<QLineEdit*>(QStringLiteral("edtObservacaoPagFor")))
        obs->setText(doTitulo("OBSERVACAO_PAGFOR").toString());
    V_ModalidadePagamento.clear();
    if (mostrada && e(QString::number(mostrada->def.banco), {"41", "422", "637", "756"}))
        AbreConsultasBanco();
    if (mostrada) {
        mostraChavePix();
        AjustaAbasModalidade();
    }
}

// Carries a layout out on the widgets of one tab. Settings run in list order, so a later one for
// the same control overrides an earlier one. Names that do not exist on the tab are skipped, which
// lets one table serve tabs with different controls. The columns are written last and do not
// depend on any control having been found.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplica(const LeiauteAba& leiaute, const AbaBanco& a)
{
    QTabWidget* paginas = a.paginas;
    if (paginas && leiaute.controlePaginasVisivel)
        paginas->setVisible(*leiaute.controlePaginasVisivel);
    if (paginas && !leiaute.paginaAtiva.isEmpty())
        if (auto* w = paginas->findChild<QWidget*>(leiaute.paginaAtiva))
            paginas->setCurrentWidget(w);
    for (const auto& [pagina, visivel] : leiaute.abasPaginas)
        if (auto* w = paginas ? paginas->findChild<QWidget*>(pagina) : nullptr)
            paginas->setTabVisible(paginas->indexOf(w), visivel);
    for (const auto& ajuste : leiaute.ajustes) {
        auto* w = a.aba->findChild<QWidget*>(ajuste.controle);
        // The observation panel sits below the tabs, outside every one of them, so it is the one
        // name also looked up in the whole window.
        if (!w && ajuste.controle == u"pnlObservacao")
            w = findChild<QWidget*>(ajuste.controle);
        if (!w)
            continue;
        const auto botoes = w->findChildren<QRadioButton*>();
        switch (ajuste.tipo) {
        case AjusteControle::Tipo::Visivel: w->setVisible(ajuste.valor.toBool()); break;
        case AjusteControle::Tipo::Habilitado: w->setEnabled(ajuste.valor.toBool()); break;
        case AjusteControle::Tipo::Legenda:
            if (auto* r = qobject_cast<QLabel*>(w))
                r->setText(ajuste.valor.toString());
            break;
        case AjusteControle::Tipo::LegendaAba:
            // indexOf gives -1 for a widget that is not a page of this control, so the caption
            // change is limited to the bank's own pages.
            if (paginas && paginas->indexOf(w) >= 0)
                paginas->setTabText(paginas->indexOf(w), ajuste.valor.toString());
            break;
        case AjusteControle::Tipo::SomenteLeitura:
            if (auto* ed = qobject_cast<QLineEdit*>(w))
                ed->setReadOnly(ajuste.valor.toBool());
            else
                w->setEnabled(!ajuste.valor.toBool());
            break;
        case AjusteControle::Tipo::BotaoHabilitado:
            // The position comes from the table and may exceed the buttons that the group has.
            // With 3 buttons, positions 0 to 2 act and 3 is ignored.
            if (ajuste.botao >= 0 && ajuste.botao < botoes.size())
                botoes[ajuste.botao]->setEnabled(ajuste.valor.toBool());
            break;
        case AjusteControle::Tipo::Indice:
            if (ajuste.valor.toInt() >= 0 && ajuste.valor.toInt() < botoes.size())
                botoes[ajuste.valor.toInt()]->setChecked(true);
            break;
        }
    }
    for (const auto& [coluna, valor] : leiaute.colunas)
        escreve(coluna, valor);
}

// Lays the row's tab out again from its present bank and modality. The situation is read once,
// before `aplica` writes columns, so those writes do not influence the table that produced them.
// The defaults at the end depend on which panels are hidden and must follow the layout. It may run
// many times for one row.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaAbasModalidade()
{
    const AbaBanco* a = abaDaLinha();
    if (!a || !MainTable)
        return;
    // First the Bradesco PIX page and the observation hidden, then the bank's table.
    if (auto* pix = findChild<QTabWidget*>(QStringLiteral("pgFormaLancBradesco")))
        if (auto* w = pix->findChild<QWidget*>(QStringLiteral("TabPix")))
            pix->setTabVisible(pix->indexOf(w), false);
    // Hidden on each pass, so that a modality whose table does not mention the panel does not
    // inherit it from the one chosen before.
    findChild<QWidget*>(QStringLiteral("pnlObservacao"))->hide();
    const LeiauteAba leiaute = payables::AjustaAbasModalidade(situacao());
    aplica(leiaute, *a);
    filialCitibankVisivel(*a);
    if (!leiaute.leiauteTributo.isEmpty())
        SetaLayoutTributo(leiaute.leiauteTributo);
    if (leiaute.montaGrid)
        MontaGridCamposBoleto();
    AjustaAbaBanco();
    LimpaCamposModalidade();
    // Then the favoured-party and payer defaults.
    padroesFavorecido();
}

// Citibank's credit sub-tab shows the row's branch name as its exit does.
void TF_Titulo_Pagar_Detalhe_Modalidade::filialCitibankVisivel(const AbaBanco& a)
{
    if (a.def.banco != 745 || !a.paginas)
        return;
    auto* credito = a.paginas->findChild<QWidget*>(QStringLiteral("TabCreditoCCCtb"));
    if (credito && a.paginas->isTabVisible(a.paginas->indexOf(credito)))
        SaiDaEntrada(QStringLiteral("dbeFilialCitiBank"));
}

namespace {
// Tests the panel's own hidden flag and not isVisible, which would be false for every panel while
// the window is not on screen or its page is not the current one. The layout steps run in both
// situations.
bool mostrado(QWidget* raiz, const char* nome)
{
    auto* w = raiz->findChild<QWidget*>(QString::fromLatin1(nome));
    return w && !w->isHidden();
}
} // namespace

// Fills payee, drawer and payer according to which panels the layout left showing. Later steps see
// what earlier ones wrote: a name filled in at the start is removed again at the end if its panel
// is hidden. Some steps act on new rows only, while the Itaú ones also complete a stored row whose
// columns are empty.
void TF_Titulo_Pagar_Detalhe_Modalidade::padroesFavorecido()
{
    const AbaBanco* a = abaDaLinha();
    const bool nova = linhaNova();
    const auto vazio = [this](const char* c) {
        db::Field* f = MainTable->FindField(QString::fromLatin1(c));
        // A column missing from the query counts as empty. The write that follows is then skipped
        // by `escreve`, so no separate test is needed.
        return !f || f->AsString().trimmed().isEmpty();
    };
    const auto abaVisivel = [this](const char* nome) {
        auto* w = findChild<QWidget*>(QString::fromLatin1(nome));
        return w && PageControl1->isTabVisible(PageControl1->indexOf(w));
    };
    // 1. The supplier's name where a favoured panel shows.
    if (nova && vazio("RAZAO_SOCIAL_FAVORECIDO")) {
        bool algum = abaVisivel("TabBradesco") || abaVisivel("TabBradescoCNAB240") || abaVisivel("TabHSBC");
        for (const char* p : {"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
                              "pnlFavorecidoUnb", "pnlFavorecidoCtb", "PnlFavorecidoSicoob"})
            algum = algum || (a && mostrado(a->aba, p));
        if (algum)
            escreve(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), doTitulo("RAZAO_SOCIAL_FORNECEDOR"));
    }
    // 2. Itaú: drawer from the payee, payer from the local company.
    if (a && mostrado(a->aba, "pnlFavorecidoItau")) {
        // Copied only into an empty drawer name, so a drawer the user typed survives repeated
        // layout passes.
        if (vazio("RAZAO_SOCIAL_SACADOR"))
            escreve(QStringLiteral("RAZAO_SOCIAL_SACADOR"), MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).Value());
        const QVariant local = doTitulo("CODIGO_EMPRESA_LOCAL");
        // The look-up runs only while the payer's name is empty. Once it is filled, further layout
        // passes cost no query.
        if (!local.isNull() && vazio("RAZAO_SOCIAL_PAGADOR")) {
            db::Query q;
            q.SetSQLText(QStringLiteral("SELECT CNPJ CGC, RAZAO_SOCIAL, TIPO_PESSOA FROM KEPRA_FIS.EMPRESA "
                                        "WHERE CODIGO_EMPRESA = :codigo_empresa"));
            q.ParamByName(QStringLiteral("codigo_empresa")).SetValue(local);
            q.Open();
            if (!q.IsEmpty()) {
                escreve(QStringLiteral("RAZAO_SOCIAL_PAGADOR"), q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
                escreve(QStringLiteral("TIPO_PESSOA_PAGADOR"), q.FieldByName(QStringLiteral("TIPO_PESSOA")).Value());
                escreve(QStringLiteral("CNPJ_CPF_PAGADOR"), q.FieldByName(QStringLiteral("CGC")).Value());
            }
        }
    }
    // 3. The supplier's person type and number where a data panel shows.
    if (nova && vazio("CNPJ_CPF_FAVORECIDO")) {
        bool algum = abaVisivel("TabHSBC") || abaVisivel("TabBradesco");
        for (const char* p : {"pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
                              "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco",
                              "PnlFavorecidoSicoob"})
            algum = algum || (a && mostrado(a->aba, p));
        if (algum) {
            escreve(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), doTitulo("TIPO_PESSOA_FORNECEDOR"));
            escreve(QStringLiteral("CNPJ_CPF_FAVORECIDO"), doTitulo("CGC_FORNECEDOR"));
        }
    }
    // 4. Itaú: the drawer's number from the payee's.
    if (a && mostrado(a->aba, "pnlFavorecidoItau") && vazio("CNPJ_CPF_SACADOR")) {
        escreve(QStringLiteral("TIPO_PESSOA_SACADOR"), MainTable->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).Value());
        escreve(QStringLiteral("CNPJ_CPF_SACADOR"),
                MainTable->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO")).Value());
    }
    // 5. A favoured party on the title gives the payee.
    if (nova && doTitulo("CODIGO_FAVORECIDO").toLongLong() != 0) {
        const std::pair<const char*, const char*> colunas[] = {
            {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FORNECEDOR"},
            {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"},
            {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},
            {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"},
            {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"}};
        for (const auto& [coluna, doTitulo_] : colunas)
            escreve(QString::fromLatin1(coluna), doTitulo(doTitulo_));
    }
    if (!nova || !a)
        return;
    // 6 and 7. A hidden favoured panel leaves a new row without a payee.
    const auto oculto = [&](const char* nome) {
        // Names that begin with "Tab" are bank tabs, whose state belongs to the outer page
        // control; other names are panels inside the current tab. A panel that does not exist
        // counts as not hidden, so its absence never clears the payee.
        if (qstrncmp(nome, "Tab", 3) == 0)
            return !abaVisivel(nome);
        auto* w = a->aba->findChild<QWidget*>(QString::fromLatin1(nome));
        return w && w->isHidden();
    };
    struct Paineis {
        int banco;
        bool cnab240;
        const char* nome;
        const char* dados;
    };
    // For each tab, the control that stands for the payee's name and the one that stands for the
    // person type and number. They are tested separately: on the Itaú tab a layout may hide
    // pnlDadosFavorecidoItau alone, and then the number is cleared while the name stays.
    static const Paineis paineis[] = {
        {341, false, "pnlFavorecidoItau", "pnlDadosFavorecidoItau"},
        {237, false, "TabBradesco", "TabBradesco"},
        {237, true, "pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"},
        {1, false, "pnlFavorecidoBB", "pnlDadosFavorecidoBB"},
        {33, false, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"},
        {41, false, "PnlBanrisulFavorecido", "PnlBanrisulFavorecido"},
        {422, false, "PnlSafraFavorecido", "PnlSafraFavorecido"},
        {356, false, "pnlFavorecidoReal", "pnlDadosFavorecidoReal"},
        {409, false, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"},
        {745, false, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"},
        {399, false, "TabHSBC", "TabHSBC"},
        {637, false, "pnlSofisaFavorecido", "pnlSofisaFavorecido"},
        {756, false, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"},
    };
    for (const auto& p : paineis) {
        if (p.banco != a->def.banco || p.cnab240 != a->def.cnab240)
            continue;
        if (!vazio("RAZAO_SOCIAL_FAVORECIDO") && oculto(p.nome))
            escreve(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), QVariant());
        if (!vazio("CNPJ_CPF_FAVORECIDO") && oculto(p.dados)) {
            escreve(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QVariant());
            escreve(QStringLiteral("CNPJ_CPF_FAVORECIDO"), QVariant());
        }
    }
}

// Applies the choice writes of bank 1 to the entry form already shown, before the show steps lay
// the tab out. Other banks return at once. The tab must exist, since its list is read without a
// null test.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaPadroesModalidade()
{
    if (!MainTable || bancoDaLinha() != 1)
        return;
    const AbaBanco* a = aba(1);
    for (const auto& [coluna, valor] : EscolheFormaLancamento(1, a->combo->currentText(), linhaNova(),
                                                              MainTable->FieldByName(kModalidade).AsString()))
        escreve(coluna, valor);
}

// Turns the user's choice into column writes and then into a layout. The list-specific handler
// goes first and ends the matter if it takes the choice. Otherwise the columns are written before
// the layout, because the layout tables read the modality from the row. PagFor and HSBC return
// after their own table, so AjustaAbasModalidade and the payee defaults in it do not run for them
// here.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(int banco)
{
    if (ModalidadeDaListaChange(banco))
        return;
    const AbaBanco* a = aba(banco);
    if (!a || !MainTable)
        return;
    const bool nova = linhaNova();
    for (const auto& [coluna, valor] :
         EscolheFormaLancamento(banco, a->combo->currentText(), nova, MainTable->FieldByName(kModalidade).AsString(),
                                leiaute_pagfor, MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1))
        escreve(coluna, valor);
    const QString m = MainTable->FieldByName(kModalidade).AsString();
    // A PIX transfer takes the supplier's key and key type where the row has none.
    if (m == u"45" && (banco == 341 || (banco == 237 && a->def.cnab240)) && !doTitulo("CODIGO_FORNECEDOR").isNull()) {
        db::Query f;
        f.SetSQLText(QStringLiteral("SELECT TIPO_CHAVE, CHAVE_PIX FROM KEPRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"));
        f.ParamByName(QStringLiteral("CODIGO")).SetValue(doTitulo("CODIGO_FORNECEDOR"));
        f.Open();
        for (const char* c : {"CHAVE_PIX", "TIPO_CHAVE"})
            if (!f.IsEmpty() && MainTable->FieldByName(QString::fromLatin1(c)).AsString().isEmpty())
                escreve(QString::fromLatin1(c), f.FieldByName(QString::fromLatin1(c)).Value());
    }
    mostraChavePix();
    // The PIX items make their page active.
    if (m == u"45" || m == u"47") {
        const char* pix = banco == 341 ? "tbPIX" : (banco == 237 ? "TabPix" : "");
        if (a->paginas && *pix)
            if (auto* w = a->paginas->findChild<QWidget*>(QString::fromLatin1(pix))) {
                // The page is shown before it is made current, since a hidden tab cannot be the
                // selected one. AjustaAbasModalidade hides the Bradesco page again and leaves it
                // to the bank's table to show it.
                a->paginas->setTabVisible(a->paginas->indexOf(w), true);
                a->paginas->setCurrentWidget(w);
            }
    }
    // The PagFor and HSBC lists apply their table directly.
    if (banco == 237 && !a->def.cnab240) {
        aplica(TabelaPagFor(situacao()), *a);
        if (m == u"31" && bancoFornecedor() > 0)
            SaiDaEntrada(QStringLiteral("edBanco"));
        return;
    }
    if (banco == 399) {
        aplica(TabelaHsbc(m), *a);
        if (!a->combo->currentText().trimmed().isEmpty())
            hsbcBancoFornecedor(m);
        return;
    }
    // The supplier's bank is settled before the layout runs, because the layout reads it from the
    // row.
    if (banco == 33)
        santanderBancoFornecedor(*a, m);
    if (banco == 33 && !e(m, {"01", "03", "05", "10", "20"}) && !doTitulo("OBSERVACAO_PAGFOR").toString().isEmpty())
        MessageDlg(traduz("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não "
                          "permite o envio.\nPor Favor verificar."),
                   MsgType::Warning, mbOK);
    AjustaAbasModalidade();
}

qint64 TF_Titulo_Pagar_Detalhe_Modalidade::bancoFornecedor() const
{
    return MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsLargeInt();
}

// HSBC's transfers to its own accounts default the supplier's bank to 399 and
// name it; a boleto of other banks cannot be HSBC's.
void TF_Titulo_Pagar_Detalhe_Modalidade::hsbcBancoFornecedor(const QString& m)
{
    const bool credito = e(m, {"01", "02", "05", "07", "34"});
    if (credito || m == u"30") {
        if (MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).IsNull())
            escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 399);
        SaiBancoFornecedorDaAba(credito ? QStringLiteral("DBEdit6") : QStringLiteral("DBEdit13"));
    } else if (m == u"31" && bancoFornecedor() == 399) {
        escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QVariant());
    }
}

// Santander: any item but the first looks the supplier's bank up again (the
// stored row's, else the supplier's, else its entity's first active account;
// 0 when none has one) and names it; its own-account credit needs a
// Santander account.
void TF_Titulo_Pagar_Detalhe_Modalidade::santanderBancoFornecedor(const AbaBanco& a, const QString& m)
{
    const auto estado = MainTable->State();
    if ((estado != db::DataSetState::Edit && estado != db::DataSetState::Insert) || bancoDaLinha() != 33)
        return;
    // Index 0 is the first item and -1 a blank list; neither starts the look-up.
    if (a.combo->currentIndex() > 0) {
        const modality::BancoFornecedorDoTitulo padrao = modality::ConsultaBancoFornecedor(
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(),
            MainTable->FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).Value());
        // When the look-up reports that the title is not stored, the row's bank stays as it is. A
        // stored title without a bank gives 0, which replaces what the row had.
        if (padrao.tituloGravado) {
            const qint64 codigo = padrao.banco.isNull() ? 0 : padrao.banco.toLongLong();
            escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), codigo);
            escreve(QStringLiteral("BANCO_CREDITO"), modality::NomeBanco(codigo));
        }
    }
    // Runs after the look-up, so it judges the bank that is going to be used. A row with bank 341
    // and modality "01" gets the message and then 33 in its place.
    if (m == u"01" && bancoFornecedor() != 33) {
        MessageBox(traduz("Atenção !\n\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para "
                          "efetuar o pagamento!!"),
                   traduz(".:: Somente Transferência Bancária ::."), MsgType::Information, mbOK);
        escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 33);
    }
}

// ---------------------------------------------------------------- codes and grid

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraExit(int banco)
{
    const AbaBanco* a = aba(banco);
    if (!a || !MainTable)
        return;
    const TipoLeiaute leiaute = a->linha->isChecked() ? TipoLeiaute::LinhaDigitavel : TipoLeiaute::CodigoBarra;
    const QString modalidade = MainTable->FieldByName(kModalidade).AsString();
    const ChecagemCodigo* checagem = checagemDaAba(banco, a->def.cnab240);
    if (checagem && *checagem->bancoFornecedor)
        exigeBancoFornecedor(*a, QString::fromLatin1(checagem->bancoFornecedor));
    if (checagem && checaModalidade(*checagem, modalidade) && !a->codigo->text().isEmpty()) {
        if (const auto recusa = VerificaCodigoBoleto(a->codigo->text(), leiaute)) {
            MessageDlg(*recusa, MsgType::Error, mbOK);
            a->codigo->setFocus();
            SilentAbort();
        }
        // Santander's remittance reads the boleto's bar code from the row.
        if (banco == 33)
            escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), leiaute == TipoLeiaute::LinhaDigitavel
                                                               ? LinhaDigitavelParaCodigoBarra(a->codigo->text())
                                                               : a->codigo->text());
    }
    if (leiaute == TipoLeiaute::LinhaDigitavel)
        CodigoBarraEnter(banco);
}

// A code typed on the tabs that pay other banks' boletos needs the supplier's bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::exigeBancoFornecedor(const AbaBanco& a, const QString& edit)
{
    auto* banco = findChild<QLineEdit*>(edit);
    // The edit's text is preferred because it may not have reached the row yet. The column is read
    // only when the edit does not exist.
    const QString texto = banco ? banco->text()
                                : MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsString();
    // With an empty code there is nothing to pay, so the bank is not asked for and the user can
    // pass through the edit.
    if (!texto.trimmed().isEmpty() || a.codigo->text().trimmed().isEmpty())
        return;
    MessageBox(traduz("Informe o banco do fornecedor/pagamento para continuar!"), traduz(".:: Advertência ::."),
               MsgType::Warning, mbOK);
    if (banco)
        banco->setFocus();
    SilentAbort();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraEnter(int banco)
{
    const AbaBanco* a = aba(banco);
    if (!a)
        return;
    // The Citibank edit is trimmed first: a blank text counts as empty.
    if (banco == 745 && a->codigo->text() != a->codigo->text().trimmed())
        a->codigo->setText(a->codigo->text().trimmed());
    // A text of just "!" is treated like an empty edit, here and in SetarCodBarraBoleto.
    if (!a->codigo->text().isEmpty() && a->codigo->text() != u"!")
        SetarCodBarraBoleto();
}

// Splits the code into the row's columns by the layout that ID_TIPO_CODBAR and the chosen kind
// select. It works on the tab of the row's bank, whichever edit started it. A split that reports a
// message stops before the first write, so the columns keep their earlier values.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const AbaBanco* a = abaDaLinha();
    if (!a || !MainTable)
        return;
    const QString codigo = a->codigo->text();
    if (codigo.isEmpty() || codigo == u"!")
        return;
    // Whatever happens, the grid is rebuilt from the row at the end.
    struct Reconstroi {
        TF_Titulo_Pagar_Detalhe_Modalidade* janela;
        ~Reconstroi() { guarded([&] { janela->MontaGridCamposBoleto(); }); }
    } reconstroi{this};
    const db::Field& tipo = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    if (tipo.IsNull())
        return;
    const TipoLeiaute leiaute = a->linha->isChecked() ? TipoLeiaute::LinhaDigitavel : TipoLeiaute::CodigoBarra;
    const Separacao s = SeparaCodigoBarra(LeLeiauteCodigoBarra(tipo.AsLargeInt(), leiaute), codigo, leiaute);
    if (!s.mensagem.isEmpty()) {
        MessageDlg(s.mensagem, MsgType::Error, mbOK);
        SilentAbort();
    }
    // Cleared before the new values go in, so a field that the new code does not fill cannot keep
    // a value from the previous code.
    for (const QString& coluna : s.limpas)
        MainTable->FieldByName(coluna).Clear();
    // Amounts are held in cents and converted to text for the column; the other fields are written
    // as they were cut from the code.
    for (const auto& v : s.valores)
        MainTable->FieldByName(v.coluna).SetValue(v.centavos ? QVariant(TextoCentavos(v.valorCentavos)) : QVariant(v.texto));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto()
{
    const AbaBanco* a = abaDaLinha();
    if (!a || !MainTable || MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).IsNull())
        return;
    grade_.Monta(*MainTable, a->linha->isChecked() ? TipoLeiaute::LinhaDigitavel : TipoLeiaute::CodigoBarra);
    // All the tabs' grids show the same query. Each is refreshed, so the one that becomes visible
    // after a change of bank is up to date.
    for (const auto& outra : abas_)
        outra->grade->Mostra(&grade_.Q_Grid);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos)
{
    if (MainTable)
        grade_.SetaValorCampoBoleto(*MainTable, todosCampos);
}

// Empties the edit only. The columns already split from the code, and the grid, keep their values
// until another code is processed.
void TF_Titulo_Pagar_Detalhe_Modalidade::ApagaCodigoBarra(int banco)
{
    if (QLineEdit* e = codigoBarra(banco)) {
        e->clear();
        e->setFocus();
    }
}

// The reader puts each line into the code edit of the row's bank, modality
// and remembered layout; opened once, re-opened on a later call.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbrirLeitorCodBar()
{
    if (leitor_) {
        leitor_->AbrirLeitorCodBar();
        return;
    }
    // The function handed over is called when the reader needs the row, so it sees the bank and
    // modality of that moment. Without an open row it answers with nothing, and a null bank leaves
    // the default in LinhaLeitor.
    leitor_ = modality::AbreLeitorDaJanela(this, [this]() -> std::optional<modality::LinhaLeitor> {
        if (!MainTable || !MainTable->Active())
            return std::nullopt;
        const db::Field& banco = MainTable->FieldByName(kBancoModalidade);
        modality::LinhaLeitor l;
        if (!banco.IsNull())
            l.banco = banco.AsInteger();
        l.modalidade = MainTable->FieldByName(kModalidade).AsString();
        l.leiaute = leiaute_pagfor;
        return l;
    });
}

// ---------------------------------------------------------------- saving

namespace {
QString texto(db::Dataset& d, const char* c) { return d.FieldByName(QString::fromLatin1(c)).AsString(); }
// Keeps an empty column apart from a stored 0, which the checks could not tell from the number
// alone.
template <class T> std::optional<T> opcional(db::Dataset& d, const char* c)
{
    const db::Field& f = d.FieldByName(QString::fromLatin1(c));
    return f.IsNull() ? std::nullopt : std::optional<T>(T(f.AsLargeInt()));
}
} // namespace

// A snapshot of the row for the checks, which may change it without touching the data set.
// ConfereAntesDeGravar writes the adjusted members back, so a new member that a check adjusts has
// to be added there as well. Amounts are in cents, and the document value stays unset when its
// column is null.
LinhaModalidade TF_Titulo_Pagar_Detalhe_Modalidade::LinhaAtual() const
{
    db::Dataset& d = *MainTable;
    LinhaModalidade l;
    l.bancoModalidade = opcional<int>(d, "CODIGO_BANCO_MODALIDADE");
    l.bancoFornecedor = opcional<int>(d, "CODIGO_BANCO_FORNECEDOR");
    l.modalidade = texto(d, "MODALIDADE_PAGAMENTO");
    l.tipoChave = texto(d, "TIPO_CHAVE");
    l.chavePix = texto(d, "CHAVE_PIX");
    l.tipoConta = texto(d, "TIPO_CONTA");
    l.finalidadeDoc = texto(d, "FINALIDADE_DOC");
    l.pixQrcode = texto(d, "PIX_QRCODE");
    l.razaoSocialFavorecido = texto(d, "RAZAO_SOCIAL_FAVORECIDO");
    l.tipoPessoaFavorecido = texto(d, "TIPO_PESSOA_FAVORECIDO");
    l.cnpjCpfFavorecido = texto(d, "CNPJ_CPF_FAVORECIDO");
    l.agenciaFornecedor = texto(d, "CODIGO_AGENCIA_FORNECEDOR");
    l.digitoAgenciaFornecedor = texto(d, "DIGITO_AGENCIA_FORNECEDOR");
    l.contaFornecedor = texto(d, "CONTA_CORRENTE_FORNECEDOR");
    l.digitoContaFornecedor = texto(d, "DIGITO_CONTA_FORNECEDOR");
    l.valor = d.FieldByName(QStringLiteral("VALOR")).AsCents();
    if (!d.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).IsNull())
        l.valorDocumento = d.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsCents();
    l.codigoBarraBoleto = texto(d, "CODIGO_BARRA_BOLETO");
    l.codigoBanco = opcional<int>(d, "CODIGO_BANCO");
    l.dataVencimentoBoleto = d.FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).AsDate();
    l.dataPagamentoBoleto = d.FieldByName(QStringLiteral("DATA_PAGAMENTO_BOLETO")).AsDate();
    l.numeroReferenciaTributo = texto(d, "NUMERO_REFERENCIA_TRIBUTO");
    l.codigoParametroPagInss = texto(d, "CODIGO_PARAMETRO_PAG_INSS");
    l.idParametroPagamentoInss = opcional<qint64>(d, "ID_PARAMETRO_PAGAMENTO_INSS");
    return l;
}

// Banrisul takes PIX only for its PIX transfer, and a key for the key types
// that have one.
void TF_Titulo_Pagar_Detalhe_Modalidade::checaBanrisul()
{
    if (bancoDaLinha() != 41)
        return;
    const QString legenda = traduz(".:: Opção Não Disponível ::.");
    const auto recusa = [&](const char* texto) {
        MessageBox(traduz(texto), legenda, MsgType::Information, mbOK);
        SilentAbort();
    };
    const QString m = MainTable->FieldByName(kModalidade).AsString();
    const bool pix = !m.isEmpty() && QStringLiteral("45").contains(m);
    auto* camara = findChild<QWidget*>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    const auto botoes = camara->findChildren<QRadioButton*>();
    // The stored clearing code and the chosen button are both looked at, since the button may be
    // ahead of the row. Position 2 is the "PIX" item of the three in `kGrupos`.
    const bool camaraPix = MainTable->FieldByName(QStringLiteral("CODIGO_COMPENSACAO")).AsString() == u"009"
                           || (botoes.size() == 3 && botoes[2]->isChecked());
    if (camaraPix && !pix)
        recusa("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
    if (!pix)
        return;
    const QString tipo = MainTable->FieldByName(QStringLiteral("TIPO_CHAVE")).AsString();
    if (tipo.isEmpty())
        recusa("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" "
               "prenchido! Por favor verifique");
    auto* chave = findChild<QLineEdit*>(QStringLiteral("edt_Banrisul_chave_pix"));
    const QString texto = chave && !chave->text().isEmpty() ? chave->text()
                                                            : MainTable->FieldByName(QStringLiteral("CHAVE_PIX")).AsString();
    // Of the key types, these four demand a key. Another type, such as the group's fifth item for
    // bank details, passes without one.
    if (e(tipo, {"01", "02", "03", "04"}) && texto.trimmed().isEmpty())
        recusa("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" "
               "prenchido! Por favor verifique");
}

// The pre-post checks see the payee's bank as the user left it: the boleto's
// bank is entered on its own edit, never read from the code here, so the
// bank-33 value exemption and Bradesco's account digits follow that entry.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfereAntesDeGravar(const ContextoModalidade& contexto)
{
    for (auto* c : findChildren<forms::TDBEdit*>())
        c->UpdateRecord();
    checaBanrisul();
    SetaValorCampoBoleto(true);
    LinhaModalidade linha = LinhaAtual();
    if (const auto recusa = ChecaModalidadeAntesDeGravar(linha, contexto)) {
        MessageDlg(recusa->mensagem, recusa->aviso ? MsgType::Warning : MsgType::Error, mbOK);
        focoDaRecusa(recusa->foco);
        SilentAbort();
    }
    // What the checks adjusted goes back into the row.
    escreve(QStringLiteral("TIPO_CONTA"), linha.tipoConta);
    escreve(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), linha.digitoAgenciaFornecedor);
    escreve(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), linha.digitoContaFornecedor);
    escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), linha.codigoBarraBoleto);
    escreve(QStringLiteral("CODIGO_BANCO"), linha.codigoBanco ? QVariant(*linha.codigoBanco) : QVariant());
    escreve(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO"), linha.numeroReferenciaTributo);
    escreve(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), linha.codigoParametroPagInss);
    escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"),
            linha.idParametroPagamentoInss ? QVariant(*linha.idParametroPagamentoInss) : QVariant());
}

// The amount refusal points at the value, the boleto-value one at the PagFor
// entry-form list, each when it can take the focus (enabled, on a shown page).
void TF_Titulo_Pagar_Detalhe_Modalidade::focoDaRecusa(FocoRecusa foco)
{
    const char* nome = foco == FocoRecusa::Valor            ? "DBEditValor"
                       : foco == FocoRecusa::ValorDocumento ? "DBComboBox1"
                                                            : "";
    auto* w = *nome ? findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
    // isVisibleTo ignores whether the window itself is on screen and asks only whether the control
    // would show within it. A control on a page that is not current fails the test and the focus
    // stays where it is.
    if (w && w->isEnabled() && w->isVisibleTo(this))
        w->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava(const ContextoModalidade& contexto)
{
    if (!MainTable)
        return;
    ConfereAntesDeGravar(contexto);
    MainTable->Post();
}

ContextoModalidade TF_Titulo_Pagar_Detalhe_Modalidade::contextoGravacao() const
{
    // The hook is optional; without it the checks get a default-constructed context.
    return ContextoGravacao ? ContextoGravacao() : ContextoModalidade{};
}

// Unlike the overload with a context, which posts the row directly, this one first runs the
// pending exit handlers and leaves the storing to GravaNaTransacao. The exits come before the
// checks because they can still change columns.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    Tabela();
    ExecutaOnExit();
    ConfereAntesDeGravar(contextoGravacao());
    GravaNaTransacao();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject* Sender)
{
    db::Query& linha = Tabela();
    // The key is checked before the two save paths part, so a refused key stops either of them
    // with nothing posted.
    if (linha.FieldByName(kModalidade).AsString() == u"45" && !ChecaChavePix())
        SilentAbort();
    if (utiliza_devolucao != 1) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    // Goods-return mode: posted and applied only; the detail's save commits.
    if (!ChecaChavePix())
        SilentAbort();
    ExecutaOnExit();
    ConfereAntesDeGravar(contextoGravacao());
    try {
        linha.Post();
        linha.ApplyUpdates();
    } catch (...) {
        // After a failed post or apply, the row is put back into edit state so that the user can
        // correct it, and the error goes on to the caller. The window stays open because Close is
        // not reached.
        linha.Edit();
        throw;
    }
    // Clears the cached changes once they have been applied. It is not a database commit, which in
    // this mode is left to the detail's own save.
    linha.CommitUpdates();
    Close();
}

// Handles the keys and focus changes of every bank tab in one place. The PIX key filter goes first
// and may consume the event. For the code edits the event is only observed and still reaches the
// family's filter, so leaving the edit and pressing Enter keep their normal effect. In the lists
// without typing, arrow keys are swallowed too, and a choice is made with the mouse.
bool TF_Titulo_Pagar_Detalhe_Modalidade::eventFilter(QObject* watched, QEvent* event)
{
    if (filtroChavePix(watched, event))
        return true;
    for (const auto& a : abas_) {
        if (watched == a->combo && a->semDigitacao && event->type() == QEvent::KeyPress)
            return true;  // the key is swallowed
        if (watched != a->codigo)
            continue;
        const int banco = a->def.banco;
        if (event->type() == QEvent::FocusOut)
            guarded([&] { CodigoBarraExit(banco); });
        else if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both
            // are tested.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
                guarded([&] { CodigoBarraEnter(banco); });
        }
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}

} // namespace kf::payables
