// The bank tabs' small rules wired to the modality window's controls: the
// clearing house with PIX, the PagFor DOC sub-tab's defaults, HSBC's finality,
// the DDA document type, the favoured party's person type, the FGTS boxes,
// the clear buttons and the " Tipo Lay-Out " groups. The rules are
// payables/modality/grupos_abas.h; this file makes the controls they use that
// the tabs lack (named as the rules name them, bound to the row's columns)
// and connects them.
//
// Decisions a reader might question:
// - A control is made only when the window has none of that name: the tabs'
//   own controls are wired as they are.
// - The boleto pages' clear buttons take the names the rules give them; what
//   they clear is the same.
// - Exits of data controls run after the control wrote its field (OnExit);
//   plain controls are watched for the focus leaving them.
#include "payables/modalidade_janela.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "payables/modality/grupos_abas.h"
#include "payables/modality/leiaute_banco.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace kf::payables {

using namespace modality;

namespace {
// Captions are looked up in one fixed context; Qt hands back the source text when it finds no
// translation, so a caption missing from the catalogue still shows as written. Accented captions
// such as "Poupança" must go through here as UTF-8, not through nome.
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }
// Latin-1 conversion suits the plain ASCII object names, column names and stored values of these
// tables; text with accents would come out garbled.
QString nome(const char* n) { return QString::fromLatin1(n); }

// The controls the rules need that the tabs lack, by the widget that holds them.
enum class Tipo { Edit, Rotulo, Botao, Painel, Grupo, Caixa };
// One row describes one control to make. MontaControlesGrupos reads the rows in order and looks
// the parent up by name at that moment, so a control that holds others must be listed before them.
struct ControleNovo {
    // Object name of the holder; when the window has no widget of that name the row is passed over
    // silently.
    const char* pai;
    const char* nome;
    Tipo tipo;
    // For a Grupo it also picks the kind: with a column it becomes a bound group that stores
    // values, without one it becomes a " Tipo Lay-Out " group that only remembers which item is
    // chosen.
    const char* campo;  // the row's column (nullptr: unbound)
};

// Expands to the eight controls of one tribute page. Only three are bound to a column: the
// reference number, the payment code and the exercise year edit; the labels and the button carry
// none.
#define KF_TRIBUTO(pai, ref, edRef, cod, edCod, btn, desc, ex, edEx)                                                \
    {pai, ref, Tipo::Rotulo, nullptr}, {pai, edRef, Tipo::Edit, "NUMERO_REFERENCIA_TRIBUTO"},                       \
        {pai, cod, Tipo::Rotulo, nullptr}, {pai, edCod, Tipo::Edit, "CODIGO_PARAMETRO_PAG_INSS"},                   \
        {pai, btn, Tipo::Botao, nullptr}, {pai, desc, Tipo::Rotulo, nullptr}, {pai, ex, Tipo::Rotulo, nullptr},     \
        {pai, edEx, Tipo::Edit, "EXERCICIO"}
// Adjacent string literals are joined by the compiler, so prefix "EdtLinDig" and suffix
// "SicoobCtaTriComCodigoBarra" give EdtLinDig1SicoobCtaTriComCodigoBarra up to
// EdtLinDig4SicoobCtaTriComCodigoBarra, bound to blocks 1 to 4 of the digitable line.
#define KF_BLOCOS(pai, prefixo, sufixo)                                                                              \
    {pai, prefixo "1" sufixo, Tipo::Edit, "LINHA_DIGITAVEL_BLOCO1"},                                                 \
        {pai, prefixo "2" sufixo, Tipo::Edit, "LINHA_DIGITAVEL_BLOCO2"},                                             \
        {pai, prefixo "3" sufixo, Tipo::Edit, "LINHA_DIGITAVEL_BLOCO3"},                                             \
        {pai, prefixo "4" sufixo, Tipo::Edit, "LINHA_DIGITAVEL_BLOCO4"}

// Order matters where a row's parent is itself made here: pnlBanrisulPix comes before
// ckb_Banrisul_tipo_conta_pix, and pnlSafraCamaraCompensacao before rgpSafraCamaraCompensacao.
// Several tabs bind the same column, so an edit made for one bank and its counterpart for another
// work on the same value of the row.
const ControleNovo kNovos[] = {
    // Banrisul
    {"tabBanrisulContaCorrente", "edtBanrisulFavorecido", Tipo::Edit, "RAZAO_SOCIAL_FAVORECIDO"},
    {"tabBanrisulContaCorrente", "edtBanrisulAgenciaFornecedor", Tipo::Edit, "CODIGO_AGENCIA_FORNECEDOR"},
    {"tabBanrisulContaCorrente", "edtBanrisulDigitoAgenciaFornecedor", Tipo::Edit, "DIGITO_AGENCIA_FORNECEDOR"},
    {"tabBanrisulContaCorrente", "edtBanrisulContaCorrenteFornecedor", Tipo::Edit, "CONTA_CORRENTE_FORNECEDOR"},
    {"tabBanrisulContaCorrente", "edtBanrisulDigitoContaCorrenteFornecedor", Tipo::Edit, "DIGITO_CONTA_FORNECEDOR"},
    {"tabBanrisulContaCorrente", "pnlBanrisulPix", Tipo::Painel, nullptr},
    {"pnlBanrisulPix", "ckb_Banrisul_tipo_conta_pix", Tipo::Grupo, "TIPO_CONTA"},
    {"tabBanrisulTT", "edtBanrisulBancoFornecedorTT", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"tabBanrisulTT", "LblBancoFornBanrisul", Tipo::Rotulo, nullptr},
    {"tabBanrisulTT", "LblTipoCodigoBarraBanrisul", Tipo::Rotulo, nullptr},
    {"tabBanrisulContasTributosComCodigoBarras", "RdGTipoLayoutTributosBanrisul", Tipo::Grupo, nullptr},
    {"tabBanrisulContasTributosComCodigoBarras", "EdtCodBarraBanrisulCtaTriComCodigoBarra", Tipo::Edit,
     "CODIGO_BARRA_BOLETO"},
    {"tabBanrisulContasTributosComCodigoBarras", "SpeedButton39", Tipo::Botao, nullptr},
    {"tabBanrisulContasTributosComCodigoBarras", "btnBanrisulCodBrrasLimpaLinhaDigitavel", Tipo::Botao, nullptr},
    {"tabBanrisulContasTributosComCodigoBarras", "cxDBCheckBox2", Tipo::Caixa, "PAGAMENTO_FGTS"},
    KF_TRIBUTO("tabBanrisulTributo", "lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
               "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento",
               "ettBanrisulTributoCodPagamento", "LblExercicioBanrisul", "edtExercicioBanrisul"),
    // Safra
    {"tabSafraContaCorrente", "pnlSafraCamaraCompensacao", Tipo::Painel, nullptr},
    {"pnlSafraCamaraCompensacao", "rgpSafraCamaraCompensacao", Tipo::Grupo, "CODIGO_COMPENSACAO"},
    {"tabSafraContaCorrente", "edtSafraBancoFornecedor", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"tabSafraContaCorrente", "edtSafraAgenciaFornecedor", Tipo::Edit, "CODIGO_AGENCIA_FORNECEDOR"},
    {"tabSafraContaCorrente", "edtSafraDigitoAgenciaFornecedor", Tipo::Edit, "DIGITO_AGENCIA_FORNECEDOR"},
    {"tabSafraContaCorrente", "edtSafraContaCorrenteFornecedor", Tipo::Edit, "CONTA_CORRENTE_FORNECEDOR"},
    {"tabSafraContaCorrente", "edtSafraDigitoContaCorrenteFornecedor", Tipo::Edit, "DIGITO_CONTA_FORNECEDOR"},
    {"tabSafraContaCorrente", "btnSafraBancoFornecedor", Tipo::Botao, nullptr},
    {"tabSafraContaCorrente", "rgSafraTipoDocumento", Tipo::Grupo, "TIPO_DOCUMENTO"},
    {"tabSafraContaCorrente", "rgSafraCodigoOcorrencia", Tipo::Grupo, "INDICATIVO_FORMA_PAGAMENTO"},
    {"tabSafraContaCorrente", "edtSafraFavorecido", Tipo::Edit, "RAZAO_SOCIAL_FAVORECIDO"},
    {"tabSafraTitulo", "edtSafraBancoFornecedorTT", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"tabSafraTitulo", "LblTipoCodigoBarraSafra", Tipo::Rotulo, nullptr},
    {"tabSafraTitulo", "rgSafraTipoDocumentoTT", Tipo::Grupo, "TIPO_DOCUMENTO"},
    {"tabSafraTitulo", "rgSafraCodigoOcorrenciaTT", Tipo::Grupo, "INDICATIVO_FORMA_PAGAMENTO"},
    // Sofisa
    {"tabSofisaContaCorrente", "rgpSofisaCamaraCompensacao", Tipo::Grupo, "CODIGO_COMPENSACAO"},
    {"tabSofisaContaCorrente", "edtSofisaBancoFornecedor", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"tabSofisaContaCorrente", "edtSofisaFavorecido", Tipo::Edit, "RAZAO_SOCIAL_FAVORECIDO"},
    {"tabSofisaTT", "edtSofisaBancoFornecedorTT", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"tabSofisaTT", "LblTipoCodigoBarraSofisa", Tipo::Rotulo, nullptr},
    {"tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa", Tipo::Grupo, nullptr},
    {"tabSofisaContasTributosComCodigoBarras", "EdtCodBarraSofisaCtaTriComCodigoBarra", Tipo::Edit,
     "CODIGO_BARRA_BOLETO"},
    {"tabSofisaContasTributosComCodigoBarras", "btnCodBarraSofisaCtaTriComCodigoBarra", Tipo::Botao, nullptr},
    {"tabSofisaContasTributosComCodigoBarras", "btnSofisaCodBrrasLimpaLinhaDigitavel", Tipo::Botao, nullptr},
    {"tabSofisaContasTributosComCodigoBarras", "cxDBCheckBox1", Tipo::Caixa, "PAGAMENTO_FGTS"},
    KF_TRIBUTO("tabSofisaTributo", "lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia",
               "lblSofisaTributoCodPagamento", "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento",
               "ettSofisaTributoCodPagamento", "LblExercicioSofisa", "edtExercicioSofisa"),
    {"tabSofisaPIX", "edt_sofisa_pix_qrcode", Tipo::Edit, "PIX_QRCODE"},
    {"tabSofisaPIX", "ckb_sofisa_tipo_do_pagamento", Tipo::Grupo, "FINALIDADE_DOC"},
    // SICOOB
    {"TbSCreditoCCSicoob", "cxDBRadioGroup28", Tipo::Grupo, "CODIGO_COMPENSACAO"},
    {"TbSCreditoCCSicoob", "DBEdit156", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"TbSDupBancariaSicoob", "DBEdtCodBancoFornSicoob", Tipo::Edit, "CODIGO_BANCO_FORNECEDOR"},
    {"TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob", Tipo::Grupo, nullptr},
    {"TbSContasTributosComCodigoBarrasSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra", Tipo::Edit,
     "CODIGO_BARRA_BOLETO"},
    {"TbSContasTributosComCodigoBarrasSicoob", "SpeedButton30", Tipo::Botao, nullptr},
    KF_BLOCOS("TbSContasTributosComCodigoBarrasSicoob", "EdtLinDig", "SicoobCtaTriComCodigoBarra"),
    {"TbSContasTributosComCodigoBarrasSicoob", "SpeedButton32", Tipo::Botao, nullptr},
    {"TbSContasTributosComCodigoBarrasSicoob", "CkBPgtoFGTSSicoob", Tipo::Caixa, "PAGAMENTO_FGTS"},
    KF_TRIBUTO("TbSTributoSicoob", "Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob",
               "SpBCodigoPagamentoSicoob", "DBText25", "LblExercicioSicoob", "DBEditExercicioSicoob"),
    // Bradesco CNAB 240 and Santander bills and tributes
    {"TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra", Tipo::Grupo, nullptr},
    {"TabContasTributosComCodigoBarras", "edtCodBarraBradescoCtaTriComCodigoBarra", Tipo::Edit, "CODIGO_BARRA_BOLETO"},
    {"TabContasTributosComCodigoBarras", "SpeedButton27", Tipo::Botao, nullptr},
    KF_BLOCOS("TabContasTributosComCodigoBarras", "edtLinDig", "BradescoCtaTriComCodigoBarra"),
    {"TabContasTributosComCodigoBarras", "SpeedButton13", Tipo::Botao, nullptr},
    {"TabContasTributosComCodigoBarrasSantander", "rgTipoLayoutSantanderCtaTriComCodigoBarra", Tipo::Grupo, nullptr},
    {"TabContasTributosComCodigoBarrasSantander", "edtCodBarraSantanderCtaTriComCodigoBarra", Tipo::Edit,
     "CODIGO_BARRA_BOLETO"},
    {"TabContasTributosComCodigoBarrasSantander", "SpeedButton24", Tipo::Botao, nullptr},
    KF_BLOCOS("TabContasTributosComCodigoBarrasSantander", "edtLinDig", "SantanderCtaTriComCodigoBarra"),
    {"TabContasTributosComCodigoBarrasSantander", "SpeedButton28", Tipo::Botao, nullptr},
    // Bradesco PagFor, DDA and HSBC
    {"TabBradesco", "DBEdit32", Tipo::Edit, "RAZAO_SOCIAL_FAVORECIDO"},
    {"TabSheet_doc", "AdrockDBRadioGroup1", Tipo::Grupo, "TIPO_CONTA"},
    {"TabDDA", "cxDBRadioGroup10", Tipo::Grupo, "TIPO_CONTA"},
    {"TabDDA", "cxDBRadioGroup18", Tipo::Grupo, "TIPO_DOCUMENTO"},
    {"TabSheet1", "AdrockDBRadioGroup6", Tipo::Grupo, "TIPO_CONTA"},
    {"TabSheet1", "DBEdit5", Tipo::Edit, "CNPJ_CPF_FAVORECIDO"},
    {"TabSheet1", "DBEdit4", Tipo::Edit, "RAZAO_SOCIAL_FAVORECIDO"},
};
#undef KF_TRIBUTO
#undef KF_BLOCOS

// The items of the groups made here (caption, stored value).
struct ItensGrupo {
    // Must equal the ControleNovo name exactly; the match is a case-sensitive qstrcmp.
    const char* grupo;
    std::initializer_list<std::pair<const char*, const char*>> itens;
};
// A group of kNovos bound to a column needs a row here. One without a row falls back to the
// lay-out captions, which bring no stored values, so its column would have nothing to be matched
// against. The same caption can store different codes per bank: TED is "02" for Safra and "018"
// for Sofisa.
const ItensGrupo kItens[] = {
    {"ckb_Banrisul_tipo_conta_pix", {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}}},
    {"rgpSafraCamaraCompensacao", {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}}},
    {"rgSafraTipoDocumento", {{"Outros", "OUT"}}},
    {"rgSafraTipoDocumentoTT", {{"Outros", "OUT"}}},
    {"rgSafraCodigoOcorrencia", {{"Inclusão", "01"}}},
    {"rgSafraCodigoOcorrenciaTT", {{"Inclusão", "01"}}},
    {"rgpSofisaCamaraCompensacao", {{"DOC", "700"}, {"TED", "018"}}},
    {"cxDBRadioGroup28", {{"DOC", "700"}, {"TED", "018"}}},
    {"ckb_sofisa_tipo_do_pagamento", {{" Crédito em Conta", "01"}}},
    {"AdrockDBRadioGroup1",
     {{"Conta Corrente Individual", "01"}, {"02", "02"}, {"03", "03"}, {"11", "11"}, {"12", "12"}, {"13", "13"}}},
    {"cxDBRadioGroup10", {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}}},
    {"AdrockDBRadioGroup6", {{"1 - Conta Corrente", "1"}, {"2 - Poupança", "2"}}},
    {"cxDBRadioGroup18",
     {{"01- Nota Fiscal / Fatura", "01"}, {"02", "02"}, {"03", "03"}, {"04", "04"}, {"05 - Outros", "05"}}},
};
// Only the captions are used, because lay-out groups are unbound; the empty second halves just
// keep the pair shape of the other item lists. The position is what counts: 0 is the bar code, 1
// the digitable line.
const std::pair<const char*, const char*> kItensLeiaute[] = {{"Código de Barra", ""}, {"Linha Digitável", ""}};

// The tabs' own plain groups bound here to a column: the value of each button.
struct GrupoDaAba {
    // Ties a group of ordinary radio buttons to a column in both directions: MontaControlesGrupos
    // makes a click write the value, and MostraGruposDaAba checks the button that matches the row.
    const char* grupo;
    const char* coluna;
    // Matched to the buttons by position, in the order botoes returns them; reordering the buttons
    // on the tab shifts the stored codes. Surplus values are ignored when the tab has fewer
    // buttons.
    std::initializer_list<const char*> valores;
    // May be shorter than valores; the buttons past the last caption keep the text the tab gave
    // them.
    std::initializer_list<const char*> legendas;  // captions given here (the first ones)
};
// AdrockRadioGroup3 and AdrockRadioGroup4 share FINALIDADE_DOC. A row holding "12" checks the
// twelfth button of the first and the second of the other; a row holding "5" checks one in the
// full group and none in the short one.
const GrupoDaAba kGruposDaAba[] = {
    {"rgpBanrisulCamaraCompensacao", "CODIGO_COMPENSACAO", {"700", "018", "009"}, {}},
    {"AdrockRadioGroup2", "CAMPO_LIVRE", {"C", "D"}, {"C (Outra Titularidade)", "D (Mesma Titularidade)"}},
    {"AdrockRadioGroup3",
     "FINALIDADE_DOC",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "99"},
     {"Crédito em Conta Corrente"}},
    {"AdrockRadioGroup4", "FINALIDADE_DOC", {"1", "12"}, {"Crédito em Conta Corrente", "DOC para Depósito Judicial"}},
};

// Searches the whole subtree, so buttons nested in inner widgets count too. A null group gives an
// empty list, which lets callers loop without testing for a missing control.
QList<QRadioButton*> botoes(QWidget* grupo)
{
    return grupo ? grupo->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
}

// Gives the chosen position for either kind of group, or -1 when nothing is checked or the group
// is missing; rules that take an index must accept -1.
int indiceMarcado(QWidget* grupo)
{
    // A data group keeps its own index, so it is asked directly; the scan below is for plain
    // groups.
    if (auto* g = dynamic_cast<forms::TcxDBRadioGroup*>(grupo))
        return g->ItemIndex();
    const auto b = botoes(grupo);
    for (int i = 0; i < b.size(); ++i)
        if (b[i]->isChecked())
            return i;
    return -1;
}

// The bounds test covers both the -1 of an empty choice and an index with no matching button; in
// those cases the text is empty.
QString textoMarcado(QWidget* grupo)
{
    const int i = indiceMarcado(grupo);
    const auto b = botoes(grupo);
    return i >= 0 && i < b.size() ? b[i]->text() : QString();
}

// Watches a plain control (and, for a group, its buttons) for the focus
// leaving it, as a data control's OnExit does.
class Saida : public QObject {
public:
    // The filter is a child of the control it watches, so Qt deletes it along with the control and
    // the bare pointer kept here does not outlive its target. The buttons need the filter as well,
    // because in a group the focus sits on a button, not on the box.
    Saida(QWidget* controle, std::function<void()> f) : QObject(controle), controle_(controle), f_(std::move(f))
    {
        controle->installEventFilter(this);
        for (QWidget* b : botoes(controle))
            b->installEventFilter(this);
    }
    // Returns false on all paths: it only observes, and returning true would swallow the event
    // before the control handled its own loss of focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Switching to another window or opening a popup takes the focus away without the user
        // having left the field, so the exit rule must not run, write defaults or move the focus
        // then.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(event)->reason();
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return false;
        // Qt has already recorded the new focus widget when it delivers FocusOut, so this is where
        // the focus went. Going from the first to the second button of a group finds a descendant
        // of controle_ and is ignored; going to an edit elsewhere runs the rule. No focus widget
        // at all counts as leaving.
        QWidget* foco = QApplication::focusWidget();
        if (foco && foco != watched && (foco == controle_ || controle_->isAncestorOf(foco)))
            return false;  // moving inside the group is not leaving it
        // The rule can raise exceptions, and Qt does not support letting them pass through its
        // event delivery; hence the call goes through guarded.
        guarded([&] { f_(); });
        return false;
    }

private:
    QWidget* controle_;
    std::function<void()> f_;
};

// Hooks an exit rule by the means the control offers: OnExit for a data control, a focus filter
// for anything else. A missing control is skipped, so callers may name controls that a given
// window does not have.
void aoSair(QWidget* controle, std::function<void()> f)
{
    if (!controle)
        return;
    if (auto* dados = dynamic_cast<forms::TWinControl*>(controle)) {
        // OnExit holds a single handler, so the current one is copied before being replaced and is
        // called first by the new one. Wiring two rules to one control therefore runs both, in the
        // order they were wired.
        forms::TControlNotifyEvent anterior = dados->OnExit;
        dados->OnExit = [anterior, f](QObject* s) {
            if (anterior)
                anterior(s);
            f();
        };
        return;
    }
    // Not a leak: the control becomes the parent and owner of the filter.
    new Saida(controle, std::move(f));
}

// A line edit is made read-only instead of disabled, so its text can still be selected and copied;
// other widgets are enabled or disabled. Null is ignored.
void editavel(QWidget* w, bool sim)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(!sim);
    else if (w)
        w->setEnabled(sim);
}
} // namespace

// ---------------------------------------------------------------- controls

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaControlesGrupos()
{
    // The steps depend on each other: pages first, since controls may be placed on them, then the
    // missing controls, then the wiring, which finds everything by name. Call it once per window:
    // existing controls are not made again, but the signals of plain buttons are connected on each
    // call, and a second pass would run their rules twice.
    auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade"));
    // The inner page controls of banks 41, 422, 637 and 756.
    for (int banco : {41, 422, 637, 756}) {
        QWidget* aba = abaBanco(banco);
        // A bank without a tab, or whose tab already has its page control, is left as it is.
        if (!aba || aba->findChild<QTabWidget*>(nome(ControlePaginasDoBanco(banco))))
            continue;
        auto* paginas = new QTabWidget(aba);
        paginas->setObjectName(nome(ControlePaginasDoBanco(banco)));
        for (const PaginaBanco& p : PaginasDoBanco(banco)) {
            auto* w = new QWidget(paginas);
            w->setObjectName(nome(p.nome));
            // The layout is needed later: a control made for this page is placed through
            // pai->layout(), and without one it would be a child with no position.
            new QVBoxLayout(w);
            paginas->addTab(w, traduz(p.legenda));
        }
        if (aba->layout())
            aba->layout()->addWidget(paginas);
        // Hidden at creation, because building the pages says nothing yet about which bank the row
        // is paid through.
        paginas->hide();
    }
    for (const ControleNovo& n : kNovos) {
        // The name is searched in the whole window, not just under the intended parent, so a
        // control of that name on another tab also prevents a new one.
        if (findChild<QWidget*>(nome(n.nome)))
            continue;
        QWidget* pai = findChild<QWidget*>(nome(n.pai));
        if (!pai)
            continue;
        QWidget* w = nullptr;
        switch (n.tipo) {
        case Tipo::Edit: {
            auto* e = new forms::TDBEdit(pai);
            e->SetDataSource(ds);
            e->SetDataField(nome(n.campo));
            // The column name is also kept as a dynamic property, so it can be read from a plain
            // QWidget pointer without knowing the control's class.
            e->setProperty("DataField", nome(n.campo));
            w = e;
            break;
        }
        case Tipo::Rotulo: w = new QLabel(pai); break;
        case Tipo::Botao: w = new QToolButton(pai); break;
        case Tipo::Painel: {
            auto* f = new QFrame(pai);
            // The frame gets a layout because later rows of the table put controls inside it.
            new QVBoxLayout(f);
            w = f;
            break;
        }
        case Tipo::Grupo: {
            auto* g = new forms::TcxDBRadioGroup(pai);
            QStringList legendas, valores;
            bool achou = false;
            // Captions and values are appended together, so both lists keep the same length and
            // item i of one belongs to item i of the other.
            for (const ItensGrupo& i : kItens)
                if (qstrcmp(i.grupo, n.nome) == 0) {
                    for (const auto& [legenda, valor] : i.itens) {
                        legendas << traduz(legenda);
                        valores << nome(valor);
                    }
                    achou = true;
                }
            // No row in kItens means a lay-out group; valores stays empty, which is harmless since
            // such a group is not bound.
            if (!achou)
                for (const auto& [legenda, valor] : kItensLeiaute)
                    legendas << traduz(legenda);
            g->SetItems(legendas);
            if (n.campo) {
                g->SetValues(valores);
                g->SetDataSource(ds);
                g->SetDataField(nome(n.campo));
                g->setProperty("DataField", nome(n.campo));
            } else {
                g->setTitle(traduz(" Tipo Lay-Out "));
                // The bar code is the starting choice. The click rules are attached further down,
                // so setting the index here cannot trigger them.
                g->SetItemIndex(0);
            }
            w = g;
            break;
        }
        case Tipo::Caixa: {
            auto* c = new forms::TcxDBCheckBox(pai);
            c->setText(traduz("Pagamento de FGTS"));
            // Same stored values, 1 and 0, that the click handler of a plain FGTS box writes
            // further down; the two must stay in step.
            c->SetValueChecked(QStringLiteral("1"));
            c->SetValueUnchecked(QStringLiteral("0"));
            c->SetDataSource(ds);
            c->SetDataField(nome(n.campo));
            c->setProperty("DataField", nome(n.campo));
            w = c;
            break;
        }
        }
        // Named before the next row is read, since that row may look this control up as its
        // parent.
        w->setObjectName(nome(n.nome));
        if (pai->layout())
            pai->layout()->addWidget(w);
    }
    // The tabs' plain groups: captions, and a click writes the button's value.
    for (const GrupoDaAba& g : kGruposDaAba) {
        // A missing group yields no buttons, and both loops below then do nothing.
        QWidget* grupo = findChild<QWidget*>(nome(g.grupo));
        const auto b = botoes(grupo);
        int i = 0;
        for (const char* legenda : g.legendas)
            if (i < b.size())
                b[i++]->setText(traduz(legenda));
        i = 0;
        for (const char* valor : g.valores) {
            if (i >= b.size())
                break;
            // Copied per button, because the lambda outlives the loop and must own its column and
            // value.
            const QString coluna = nome(g.coluna);
            const QString v = nome(valor);
            // The clicked signal comes from the user's action and not from setChecked, so
            // MostraGruposDaAba can check buttons without writing back into the row. Outside Edit
            // state or a new row the click changes only the screen.
            connect(b[i++], &QRadioButton::clicked, this, [this, coluna, v] {
                if (MainTable && (MainTable->State() == db::DataSetState::Edit || linhaNova()))
                    escreve(coluna, v);
            });
        }
    }
    // Attaches a rule to a click in either kind of group. A data group has one OnClick, which is
    // replaced, not chained; a plain group needs a connection on each of its buttons.
    const auto clique = [this](const char* grupo, std::function<void()> f) {
        QWidget* w = findChild<QWidget*>(nome(grupo));
        if (auto* g = dynamic_cast<forms::TcxDBRadioGroup*>(w)) {
            g->OnClick = [f](QObject*) { f(); };
            return;
        }
        for (QRadioButton* b : botoes(w))
            connect(b, &QRadioButton::clicked, this, [f] { guarded([&] { f(); }); });
    };
    // For a plain Banrisul group the connection that writes CODIGO_COMPENSACAO was made earlier,
    // and Qt calls slots in connection order, so the column already holds the new clearing house
    // when this rule runs.
    clique("rgpBanrisulCamaraCompensacao", [this] { rgpBanrisulCamaraCompensacaoClick(); });
    clique("rgpSafraCamaraCompensacao", [this] { rgpBanrisulCamaraCompensacaoClick(); });
    clique("AdrockRadioGroup2", [this] { AdrockRadioGroup2Click(); });
    const auto sai = [this](const char* controle, std::function<void()> f) {
        aoSair(findChild<QWidget*>(nome(controle)), std::move(f));
    };
    sai("AdrockDBDateTimeEdit4", [this] { AdrockDBDateTimeEdit4Exit(); });
    sai("AdrockRadioGroup2", [this] { AdrockRadioGroup2Exit(); });
    sai("AdrockRadioGroup3", [this] { AdrockRadioGroup3Exit(); });
    sai("AdrockDBRadioGroup6", [this] { FinalidadeHsbcExit(); });
    sai("DBEdit5", [this] { FinalidadeHsbcExit(); });
    sai("cxDBRadioGroup10", [this] { cxDBRadioGroup10Exit(); });
    // An edit that already received an exit rule above keeps it: aoSair chains the handlers, and
    // the person type is worked out after the earlier rule.
    for (const EditFavorecido& e : EditsFavorecido())
        sai(e.edit, [this] { FavorecidoExit(); });
    // The FGTS boxes: a data box has written its column; a plain one writes it here.
    for (const CaixaFgts& c : CaixasFgts()) {
        QWidget* w = findChild<QWidget*>(nome(c.caixa));
        // The data box is tested first so that it never gets the extra write of the plain branch.
        if (auto* dados = dynamic_cast<forms::TcxDBCheckBox*>(w)) {
            dados->OnClick = [this](QObject*) { PagamentoFgtsChange(); };
        } else if (auto* caixa = qobject_cast<QCheckBox*>(w)) {
            // The column is written before the rule is called, because PagamentoFgtsChange works
            // from the row and not from the box.
            connect(caixa, &QCheckBox::clicked, this, [this](bool marcada) {
                guarded([&] {
                    if (MainTable && (MainTable->State() == db::DataSetState::Edit || linhaNova()))
                        escreve(QStringLiteral("PAGAMENTO_FGTS"), marcada ? 1 : 0);
                    PagamentoFgtsChange();
                });
            });
        }
    }
    // The clear buttons; a boleto page's own clear button takes its name.
    for (const BotaoLimpa& b : BotoesLimpa()) {
        // Looked up as QAbstractButton, since the buttons made here are QToolButton while a boleto
        // page's own are QPushButton. If none has the name, a clear button beside the first edit
        // is adopted; that path calls front(), so each BotaoLimpa must list at least one edit.
        auto* botao = findChild<QAbstractButton*>(nome(b.botao));
        if (!botao)
            if (QWidget* edit = findChild<QWidget*>(nome(b.edits.front())))
                for (auto* p : edit->parentWidget()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                    if (p->objectName().startsWith(QLatin1String("btnApagaCodBar"))) {
                        // After the renaming, a search by the rule's name finds the page's button;
                        // code that looks for its former name no longer would.
                        p->setObjectName(nome(b.botao));
                        botao = p;
                        break;
                    }
        if (botao) {
            // LimpaClick finds what to clear from this name, so the handler carries its own copy
            // and does not depend on who sent the click.
            const QString n = nome(b.botao);
            connect(botao, &QAbstractButton::clicked, this, [this, n] { guarded([&] { LimpaClick(n); }); });
        }
    }
    // The " Tipo Lay-Out " groups: the boleto ones with their label beside the code edit.
    for (const GrupoLeiauteBoleto& g : GruposLeiauteBoleto()) {
        QWidget* grupo = findChild<QWidget*>(nome(g.grupo));
        if (!grupo)
            continue;
        // The label starts with the same caption as the first lay-out item and is rewritten by
        // TipoLeiauteBoletoClick when another is chosen.
        if (!findChild<QLabel*>(nome(g.rotulo))) {
            auto* rotulo = new QLabel(traduz("Código de Barra"), grupo->parentWidget());
            rotulo->setObjectName(nome(g.rotulo));
            if (grupo->parentWidget()->layout())
                grupo->parentWidget()->layout()->addWidget(rotulo);
        }
        const QString n = nome(g.grupo);
        for (QRadioButton* b : botoes(grupo))
            connect(b, &QRadioButton::clicked, this, [this, n] { guarded([&] { TipoLeiauteBoletoClick(n); }); });
    }
    // These may be data groups made above or groups of the tab itself, so they are wired through
    // clique, which handles both.
    for (const char* g : GruposLeiauteTributo()) {
        const QString n = nome(g);
        clique(g, [this, n] { TipoLeiauteTributoClick(n); });
    }
}

// The tabs' plain groups show the row's values (their clicks stay quiet).
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraGruposDaAba()
{
    if (!MainTable || !MainTable->Active())
        return;
    for (const GrupoDaAba& g : kGruposDaAba) {
        const auto b = botoes(findChild<QWidget*>(nome(g.grupo)));
        // A column the dataset lacks is treated like an empty value: the group is shown with no
        // button checked instead of raising an error.
        const db::Field* f = MainTable->FindField(nome(g.coluna));
        // Padding is trimmed, so "C " still matches "C". The comparison is textual, though: "01"
        // does not match "1".
        const QString valor = f ? f->AsString().trimmed() : QString();
        int i = 0;
        for (const char* v : g.valores) {
            if (i >= b.size())
                break;
            // Qt does not let the checked button of an exclusive group be unchecked. Lifting the
            // exclusivity for the moment lets a row with an empty or unknown value clear the
            // choice left by the previous row.
            b[i]->setAutoExclusive(false);
            b[i]->setChecked(valor == QLatin1String(v));
            b[i]->setAutoExclusive(true);
            ++i;
        }
    }
}

// ---------------------------------------------------------------- handlers

namespace {
// Gate for the handlers that put defaults into the row: a null dataset or one only being browsed
// counts as not changing, so merely passing through the fields leaves the row untouched.
bool alterando(const db::Dataset* d)
{
    return d && (d->State() == db::DataSetState::Edit || d->State() == db::DataSetState::Insert);
}
} // namespace

// The rule is given the group's state, the modality and whether the row is being changed, and
// answers with what to do; this handler only carries the answer out. The steps run in order:
// enable or disable PIX, clear the key, then show the refusal.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick()
{
    if (!MainTable || !MainTable->Active())
        return;
    QWidget* grupo = findChild<QWidget*>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    const CliqueCamaraPix r =
        CamaraCompensacaoClick(grupo && grupo->isEnabled(), indiceMarcado(grupo),
                               MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(),
                               alterando(MainTable));
    // This tests whether the rule gave an answer, not whether it is true: an empty optional leaves
    // the PIX controls as they are, while a contained false disables them.
    if (r.pixHabilitado) {
        for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            if (QWidget* w = findChild<QWidget*>(nome(c)))
                w->setEnabled(*r.pixHabilitado);
        editavel(findChild<QWidget*>(QStringLiteral("edt_Banrisul_chave_pix")), *r.pixHabilitado);
    }
    // Key and key type are cleared together, so that no type is left describing a key that is
    // gone; the display is refreshed afterwards.
    if (r.limpaChave) {
        escreve(QStringLiteral("CHAVE_PIX"), QVariant());
        escreve(QStringLiteral("TIPO_CHAVE"), QVariant());
        mostraChavePix();
    }
    if (r.recusa) {
        MessageBox(*r.recusa, TituloOpcaoNaoDisponivel(), MsgType::Information, mbOK);
        // Comes last on purpose: by now the controls are adjusted, the key is cleared and the user
        // has read the message.
        SilentAbort();
    }
}

// First link of a chain of exits that leads through the DOC sub-tab: date, type
// (AdrockRadioGroup2), finality (AdrockRadioGroup3 or AdrockRadioGroup4), and from
// AdrockRadioGroup3 on to the account type. The links fill defaults and pass the focus on.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockDBDateTimeEdit4Exit()
{
    // The default is written only into a row being edited; the focus moves on in every case.
    if (alterando(MainTable)) {
        ColunasDataset linha(*MainTable);
        PadraoTipoDocTed(linha);
        // Plain groups are not bound to the row, so a default written by a rule appears on them
        // only after this call.
        MostraGruposDaAba();
    }
    if (QWidget* g = findChild<QWidget*>(QStringLiteral("AdrockRadioGroup2")))
        g->setFocus();
}

// The two finality groups edit the same column and take turns: whatever the index, including -1,
// one is shown and the other hidden.
void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Click()
{
    const bool curta = FinalidadeCurta(indiceMarcado(findChild<QWidget*>(QStringLiteral("AdrockRadioGroup2"))));
    if (QWidget* g = findChild<QWidget*>(QStringLiteral("AdrockRadioGroup4")))
        g->setVisible(curta);
    if (QWidget* g = findChild<QWidget*>(QStringLiteral("AdrockRadioGroup3")))
        g->setVisible(!curta);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup2Exit()
{
    if (!alterando(MainTable))
        return;
    ColunasDataset linha(*MainTable);
    // "1" is the one default that suits both finality groups, as it is the first value of each.
    // When the rule returns false, the focus stays where the user put it.
    if (!PadraoFinalidadeDoc(linha, QStringLiteral("1")))
        return;
    MostraGruposDaAba();
    QWidget* completo = findChild<QWidget*>(QStringLiteral("AdrockRadioGroup3"));
    QWidget* curto = findChild<QWidget*>(QStringLiteral("AdrockRadioGroup4"));
    // isHidden reports whether the group itself was hidden, as AdrockRadioGroup2Click does,
    // regardless of whether its tab is on screen; isVisible would also be false for a group on a
    // page not being shown.
    QWidget* destino = completo && !completo->isHidden() ? completo : curto;
    if (destino)
        destino->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AdrockRadioGroup3Exit()
{
    if (!alterando(MainTable))
        return;
    ColunasDataset linha(*MainTable);
    // The focus moves to the account type only when the rule returns true; otherwise the user's
    // own move stands.
    if (PadraoTipoContaPagFor(linha))
        if (QWidget* g = findChild<QWidget*>(QStringLiteral("AdrockDBRadioGroup1")))
            g->setFocus();
}

// Serves the exits of both the account type group and the CNPJ/CPF edit, so the default is offered
// whichever is left first. It uses the same rule as the DOC sub-tab, with "20" instead of "1", and
// leaves the focus alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::FinalidadeHsbcExit()
{
    if (!alterando(MainTable))
        return;
    ColunasDataset linha(*MainTable);
    PadraoFinalidadeDoc(linha, QStringLiteral("20"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cxDBRadioGroup10Exit()
{
    QWidget* tipo = findChild<QWidget*>(QStringLiteral("cxDBRadioGroup18"));
    // A hidden document type is neither given a default nor focused, since the user could not see
    // or correct it.
    if (!tipo || tipo->isHidden() || !alterando(MainTable))
        return;
    ColunasDataset linha(*MainTable);
    PadraoTipoDocumentoDda(linha);
    tipo->setFocus();
}

// Shared by all edits listed in EditsFavorecido; it works from the row's columns, so it need not
// know which edit was left.
void TF_Titulo_Pagar_Detalhe_Modalidade::FavorecidoExit()
{
    if (!alterando(MainTable))
        return;
    ColunasDataset linha(*MainTable);
    TipoPessoaDoFavorecido(linha);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsChange()
{
    if (!MainTable || !MainTable->Active())
        return;
    // linhaNova is asked first, so a new row counts as an insertion even when the dataset state
    // alone would say Edit. Anything else is passed as a mere consultation, leaving the rule to
    // decide what it may do.
    const EstadoLinha estado = linhaNova()                                      ? EstadoLinha::Insercao
                               : MainTable->State() == db::DataSetState::Edit ? EstadoLinha::Edicao
                                                                               : EstadoLinha::Consulta;
    ColunasDataset linha(*MainTable);
    // The tabs are laid out again only when the rule reports a change.
    if (MudaPagamentoFgts(linha, estado))
        AjustaAbasModalidade();
}

// Empties the edits of one clear button and, when the rule names one, its column. On a row that is
// not being changed only the screen is cleared.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaClick(const QString& botao)
{
    const BotaoLimpa* b = BotaoLimpaDe(botao);
    if (!b)
        return;
    QLineEdit* primeiro = nullptr;
    for (const char* nomeEdit : b->edits) {
        auto* e = findChild<QLineEdit*>(nome(nomeEdit));
        if (!e)
            continue;
        e->clear();
        // Clearing the widget is not enough for a bound edit; the empty text is passed to the
        // field at once, and only while the row accepts changes.
        if (auto* dados = dynamic_cast<forms::TDBEdit*>(e); dados && alterando(MainTable))
            dados->UpdateRecord();
        // Remembers the first edit that exists, which need not be the first listed, as the target
        // for the focus.
        if (!primeiro)
            primeiro = e;
    }
    // Needed for edits that are not bound: nothing else would carry their emptying to the row.
    if (b->coluna && alterando(MainTable))
        escreve(nome(b->coluna), QVariant());
    if (b->foco && primeiro)
        primeiro->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLeiauteBoletoClick(const QString& grupo)
{
    // Groups and labels are paired by the rule table; the label takes the caption of the chosen
    // button, such as "Linha Digitável". A group not in the table changes no label, but the code
    // below still runs.
    for (const GrupoLeiauteBoleto& g : GruposLeiauteBoleto())
        if (grupo == QLatin1String(g.grupo))
            if (auto* rotulo = findChild<QLabel*>(nome(g.rotulo)))
                rotulo->setText(textoMarcado(findChild<QWidget*>(grupo)));
    // The PagFor group with a supplier bank runs that bank's exit, which
    // brings its bar-code type and grid; without one the grid is rebuilt.
    if (grupo == u"rg_Linha_Barra" && MainTable
        && !MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).IsNull()) {
        SaiDaEntrada(QStringLiteral("edBanco"));
        return;
    }
    MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLeiauteTributoClick(const QString& grupo)
{
    // The position is turned into a lay-out by the rule: 0 for the first button, 1 for the second,
    // and -1 when none is checked or the group is missing.
    SetaLayoutTributo(LeiauteTributoDoIndice(indiceMarcado(findChild<QWidget*>(grupo))));
}

} // namespace kf::payables
