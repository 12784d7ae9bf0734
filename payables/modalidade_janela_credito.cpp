// The modality window's credit sub-tabs: the supplier's bank edit of each
// tab (its exit fills BANCO_CREDITO by the tab's family, its lookup), the
// "Cadastrar Bancos" buttons that open the bank register, and the one table
// saying when F3 opens the lookup of every entry of the window.
//
// Decisions a reader might question:
// - An edit or button of a name the window already carries is wired as it
//   is; the rest are made here, the edit bound to CODIGO_BANCO_FORNECEDOR
//   with a read-only edit on BANCO_CREDITO beside it showing the name.
// - The layout step of banks 41, 422, 637 and 756 runs the strict exit too:
//   a bank that does not exist shows its message and clears the name, but
//   does not abort the layout (the user is not leaving the edit).
// - F3 "always" opens the lookup even while its button is disabled, as the
//   member table says, but never from a read-only edit: the lookup would
//   write a value the user cannot type there (Banrisul's bank data while a
//   PIX key type is chosen). A button counts as visible when neither it nor
//   a panel around it on its page is hidden (the page itself is the tab's).
// - Every "Cadastrar Bancos" button shows the register through
//   MostraCadastroBancos: created into F_Banco, shown modally, released on
//   every return, a failing show included.
#include "payables/modalidade_janela.h"

#include "boleto_issuing/banco_lista.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "payables/modalidade_consultas.h"
#include "payables/modalidade_janela_colunas.h"
#include "payables/modality/banco_credito.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

namespace kf::payables {

namespace {

QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }
QString nome(const char* n) { return QString::fromLatin1(n); }

using modality::VarianteBancoCredito;

struct EntradaCredito {
    const char* aba;     // the bank tab
    const char* pagina;  // its credit sub-tab ("" the tab itself)
    const char* edit;
    const char* botao;
    VarianteBancoCredito variante;
    bool semSaida = false;  // DBEdit26: no exit; its lookup runs DBEdit19's
};

constexpr auto C = VarianteBancoCredito::C;
constexpr auto D = VarianteBancoCredito::D;

const EntradaCredito kCreditos[] = {
    {"TabBradesco", "TabSheet_cc", "DBEdit19", "SpeedButton2", VarianteBancoCredito::E},
    {"TabBradesco", "TabSheet_doc", "DBEdit26", "SpeedButton3", VarianteBancoCredito::E, true},
    {"TabBradesco", "TabDDA", "DBEdit115", "SpeedButton4", VarianteBancoCredito::EDda},
    {"TabHSBC", "TabSheet1", "DBEdit6", "SpeedButton8", VarianteBancoCredito::EHsbc},
    {"TabBrasil", "TabCreditoCCBB", "dbeCodBancoForn", "psqBancoBB1", VarianteBancoCredito::DBrasil},
    {"TabReal", "TabCreditoCCReal", "dbeCodBancoFornReal", "psqBancoReal1", D},
    {"TabUnibanco", "TabCreditoCCUnb", "dbeCodBancoFornUnb", "psqBancoUnb1", D},
    {"TabCitibank", "TabCreditoCCCtb", "dbeCodBancoFornCtb", "psqBancoCtb1", D},
    {"TabItau", "TabCreditoCCItau", "dbeCodBancoFornItau", "psqBancoItau1", D},
    {"TabSantander", "TabCreditoCCSantander", "dbeCodBancoFornSantander", "psqBancoSantander1", D},
    {"TabBradescoCNAB240", "TabCreditoCCBradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco",
     VarianteBancoCredito::DComVerificacao},
    {"TbSSicoob", "TbSCreditoCCSicoob", "DBEdit156", "SpeedButton29", C},
    {"tabSofisa", "tabSofisaContaCorrente", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", C},
    {"tabBanrisul", "tabBanrisulContaCorrente", "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", C},
    {"tabSafra", "tabSafraContaCorrente", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", C},
};

const EntradaCredito* creditoDoEdit(const QString& edit)
{
    for (const EntradaCredito& e : kCreditos)
        if (edit == QLatin1String(e.edit))
            return &e;
    return nullptr;
}

// The "Cadastrar Bancos" buttons, each beside the bank edit of its page.
struct BotaoCadastro {
    const char* botao;
    const char* aoLado;
};
const BotaoCadastro kCadastros[] = {
    {"SpeedButton5", "edBanco"},          {"SpeedButton7", "DBEdit2"},
    {"SpeedButton11", "DBEdit13"},        {"SpeedButton31", "DBEdtCodBancoFornSicoob"},
    {"SpeedButton36", "edtSofisaBancoFornecedorTT"}, {"SpeedButton35", "edtBanrisulBancoFornecedorTT"},
    {"btnCadastraBancoSafra", "edtSafraBancoFornecedorTT"},
    {"cadBanco", "dbtCodBancoFornBB"},    {"SpeedButton15", "dbtCodBancoFornReal"},
    {"SpeedButton17", "dbtCodBancoFornUnb"}, {"SpeedButton19", "dbtCodBancoFornCtb"},
    {"SpeedButton21", "dbtCodBancoFornItau"}, {"SpeedButton14", "dbtCodBancoFornSantander"},
    {"SpeedButton25", "dbtCodBancoFornBradesco"},
};

// When F3 opens an entry's lookup, by the entry's edit (not listed: always).
enum class CondicaoF3 { Sempre, EditHabilitado, BotaoHabilitado, BotaoVisivel, BotaoHabilitadoEVisivel };
struct F3DoEdit {
    const char* edit;
    CondicaoF3 condicao;
};
const F3DoEdit kF3[] = {
    // The boleto banks of the CNAB tabs.
    {"dbtCodBancoFornBB", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornReal", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornUnb", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornCtb", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornItau", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornSantander", CondicaoF3::EditHabilitado},
    {"dbtCodBancoFornBradesco", CondicaoF3::EditHabilitado},
    // Their bar-code types.
    {"dbtTipoCodBar", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarHSBC", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarBB", CondicaoF3::EditHabilitado},
    {"dbtTipoCodBarReal", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarUnb", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarCtb", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarItau", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarSantander", CondicaoF3::BotaoHabilitado},
    {"dbtTipoCodBarBradesco", CondicaoF3::BotaoHabilitado},
    {"edtSofisaTipoCodBarraTT", CondicaoF3::BotaoVisivel},
    {"edtBanrisulTipoCodBarraTT", CondicaoF3::BotaoVisivel},
    {"edtSafraTipoCodBarraTT", CondicaoF3::BotaoVisivel},
    // The INSS payment codes (HSBC's always), the GPS codes.
    {"dbtCodigoPagamentoItau", CondicaoF3::BotaoHabilitadoEVisivel},
    {"dbtCodigoPagamentoBradesco", CondicaoF3::BotaoHabilitadoEVisivel},
    {"Edt_CodigoPagamentoSicoob", CondicaoF3::BotaoHabilitadoEVisivel},
    {"edtSofisaTributoCodPagamento", CondicaoF3::BotaoHabilitadoEVisivel},
    {"edtBanrisulTributoCodPagamento", CondicaoF3::BotaoHabilitadoEVisivel},
    {"dbeTipoDocUnb", CondicaoF3::BotaoVisivel},
    {"dbeCodReceitaUnb", CondicaoF3::BotaoVisivel},
    // Banco Real's supplier bank.
    {"dbeCodBancoFornReal", CondicaoF3::BotaoHabilitado},
};

CondicaoF3 condicaoF3(const QString& edit)
{
    for (const F3DoEdit& f : kF3)
        if (edit == QLatin1String(f.edit))
            return f.condicao;
    return CondicaoF3::Sempre;
}

// Neither the button nor a panel around it on its page is hidden.
bool visivelNaPagina(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return true;  // a tab page: shown with its tab
        if (w->isHidden())
            return false;
    }
    return true;
}

bool permiteF3(CondicaoF3 c, const QWidget* edit, const QToolButton* botao)
{
    if (auto* e = qobject_cast<const QLineEdit*>(edit); e && e->isReadOnly())
        return false;
    switch (c) {
    case CondicaoF3::Sempre: return true;
    case CondicaoF3::EditHabilitado: return edit->isEnabled();
    case CondicaoF3::BotaoHabilitado: return botao->isEnabled();
    case CondicaoF3::BotaoVisivel: return visivelNaPagina(botao);
    case CondicaoF3::BotaoHabilitadoEVisivel: return botao->isEnabled() && visivelNaPagina(botao);
    }
    return false;
}

// F3 in an entry's edit: its lookup, when the member table allows it.
class TeclaF3 : public QObject {
public:
    TeclaF3(QWidget* edit, QToolButton* botao, std::function<void()> consulta, QObject* dono)
        : QObject(dono), edit_(edit), botao_(botao), consulta_(std::move(consulta)),
          condicao_(condicaoF3(edit->objectName()))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_F3)
            return QObject::eventFilter(alvo, evento);
        if (permiteF3(condicao_, edit_, botao_))
            guarded([&] { consulta_(); });
        return true;
    }

private:
    QWidget* edit_;
    QToolButton* botao_;
    std::function<void()> consulta_;
    CondicaoF3 condicao_;
};

const QString kSqlBancos = SqlConsultaBancos();

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaF3(QWidget* edit, QToolButton* botao, std::function<void()> consulta)
{
    new TeclaF3(edit, botao, std::move(consulta), this);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::controleDeCredito(const QString& nomeControle)
{
    for (const EntradaCredito& e : kCreditos)
        if (nomeControle == QLatin1String(e.edit) || nomeControle == QLatin1String(e.botao))
            return true;
    return false;
}

// ---------------------------------------------------------------- controls

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaEntradasCredito()
{
    auto* ds = findChild<forms::TDataSource*>(QStringLiteral("DS_Titulo_Modalidade"));
    for (const EntradaCredito& e : kCreditos) {
        QWidget* aba = findChild<QWidget*>(nome(e.aba));
        if (!aba)
            continue;
        QWidget* pai = *e.pagina ? aba->findChild<QWidget*>(nome(e.pagina)) : nullptr;
        if (!pai)
            pai = aba;
        const auto poe = [pai](QWidget* w) {
            if (pai->layout())
                pai->layout()->addWidget(w);
        };
        auto* edit = findChild<forms::TDBEdit*>(nome(e.edit));
        if (!edit) {
            edit = new forms::TDBEdit(pai);
            edit->setObjectName(nome(e.edit));
            edit->SetDataSource(ds);
            edit->SetDataField(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            edit->setProperty("DataField", QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            poe(edit);
        }
        auto* botao = findChild<QToolButton*>(nome(e.botao));
        if (!botao) {
            botao = forms::FlatButton(pai, nome(e.botao), QStringLiteral("..."), traduz("Pesquisa Banco"));
            poe(botao);
        }
        // The bank's name, shown from the row.
        auto* banco = new forms::TDBEdit(pai);
        banco->setObjectName(QStringLiteral("BancoCredito_") + nome(e.edit));
        banco->SetDataSource(ds);
        banco->SetDataField(QStringLiteral("BANCO_CREDITO"));
        banco->setProperty("DataField", QStringLiteral("BANCO_CREDITO"));
        banco->setReadOnly(true);
        banco->setFocusPolicy(Qt::NoFocus);
        poe(banco);

        const QString n = nome(e.edit);
        if (!e.semSaida) {
            forms::TControlNotifyEvent anterior = edit->OnExit;
            edit->OnExit = [this, n, anterior](QObject* s) {
                if (anterior)
                    anterior(s);
                SaiBancoCredito(n);
            };
        }
        connect(botao, &QToolButton::clicked, this, [this, n] { guarded([&] { ConsultaBancoCredito(n); }); });
        LigaF3(edit, botao, [this, n] { ConsultaBancoCredito(n); });
    }
    for (const BotaoCadastro& c : kCadastros) {
        auto* botao = findChild<QToolButton*>(nome(c.botao));
        if (!botao) {
            QWidget* aoLado = findChild<QWidget*>(nome(c.aoLado));
            if (!aoLado)
                continue;
            QWidget* pai = aoLado->parentWidget();
            botao = forms::FlatButton(pai, nome(c.botao), traduz("Cadastrar Bancos"), traduz("Cadastrar Bancos"));
            if (pai->layout())
                pai->layout()->addWidget(botao);
        }
        botao->setToolTip(traduz("Cadastrar Bancos"));
        connect(botao, &QToolButton::clicked, this, [this] { guarded([&] { CadastrarBancos(); }); });
    }
}

// ---------------------------------------------------------------- handlers

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiBancoCredito(const QString& edit)
{
    saiBancoCredito(edit, true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::saiBancoCredito(const QString& nomeEdit, bool saindo)
{
    const EntradaCredito* e = creditoDoEdit(nomeEdit);
    auto* edit = findChild<forms::TDBEdit*>(nomeEdit);
    if (!e || !edit || !MainTable || !MainTable->Active())
        return;
    if (saindo)
        edit->UpdateRecord();
    ColunasDaJanela linha(*MainTable);
    const modality::SaidaBancoCredito s = modality::SaiBancoCredito(linha, e->variante, edit->text());
    if (s.painelDda)
        if (QWidget* painel = findChild<QWidget*>(QStringLiteral("Panel14")))
            painel->setVisible(*s.painelDda);
    if (s.aviso) {
        MessageDlg(*s.aviso, MsgType::Error, mbOK);
        edit->setFocus();
    }
    if (s.recusa) {
        MessageDlg(*s.recusa, MsgType::Error, mbOK);
        if (saindo) {
            edit->setFocus();
            SilentAbort();
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConsultaBancoCredito(const QString& nomeEdit)
{
    const EntradaCredito* e = creditoDoEdit(nomeEdit);
    auto* edit = findChild<forms::TDBEdit*>(nomeEdit);
    if (!e || !edit || !MainTable || !MainTable->Active())
        return;
    edit->setFocus();
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    TF_PesquisaGlobal& dialogo = *F_PesquisaGlobal;
    dialogo.Query->Close();
    dialogo.Query->SetSQLText(kSqlBancos);
    dialogo.ResultField = 2;
    dialogo.WordSearch = true;
    QVariant escolha;
    dialogo.Open(escolha);
    if (escolha.isNull())
        return;
    bool ok = false;
    const qint64 banco = escolha.toString().trimmed().toLongLong(&ok);
    MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).SetValue(ok ? QVariant(banco) : QVariant());
    if (!e->semSaida) {
        saiBancoCredito(nomeEdit, false);
        return;
    }
    // The DOC sub-tab's bank has no exit: the credit sub-tab's names the bank.
    if (auto* cc = findChild<forms::TDBEdit*>(QStringLiteral("DBEdit19")); cc && !cc->text().trimmed().isEmpty())
        saiBancoCredito(QStringLiteral("DBEdit19"), false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraBancoCredito()
{
    if (!MainTable || !MainTable->Active()
        || (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert))
        return;
    const QString m = MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString();
    auto* cc = findChild<forms::TDBEdit*>(QStringLiteral("DBEdit19"));
    if (m != u"45" && m != u"47" && cc && !cc->text().trimmed().isEmpty())
        saiBancoCredito(QStringLiteral("DBEdit19"), false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CadastrarBancos() { boleto_issuing::MostraCadastroBancos(); }

void TF_Titulo_Pagar_Detalhe_Modalidade::SaiBancoFornecedorDaAba(const QString& edit) { saiBancoCredito(edit, false); }

} // namespace kf::payables
