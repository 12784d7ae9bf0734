// The boleto options dialog: one function per step of a click, the
// validation messages as worded for the user, and in batch mode every
// failure of the emission steps recorded as the title's inconsistency.
#include "boleto_issuing/opcoes_boleto.h"

#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/webservice_plugboleto.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/routines/database_routines.h"

#include <QGridLayout>
#include <QLabel>

namespace kf::boleto_issuing {

namespace {

// A borrowed pointer: nothing here deletes it, so whoever installs it keeps it alive while the
// dialog can run. It stays null until InstalaReceberBoleto is called, and the code below tests it
// before each use. Without it the first due date comes from the database, and choices and
// inconsistencies are not passed on.
ReceberBoleto* g_receber = nullptr;

// These texts hold accented UTF-8 bytes, so they are turned into QString with fromUtf8; a Latin-1
// conversion would garble them.
const char* const kAvisoDataBase = "ATENÇÃO: É necessário informar a Data Base. Por favor verifique.";
const char* const kAvisoJustificativa =
    "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.";
// The e-mail button's own wording of the same warning.
const char* const kAvisoJustificativaEnvia =
    "ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.";
const char* const kNotificacaoGerada = "Notificação de Envio de E-mail gerado com sucesso!";

// A refusal of the emission steps shown as information outside batch mode.
struct RecusaInformativa {
    QString texto;
};

// Answers an invalid date when the title has no row or its due date is null. Callers test
// isValid() and then fall back to the server's date.
QDate primeiroVencimentoDoTitulo(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DATA_VENCIMENTO_ORIGINAL FROM KEPRA_FIN.TITULO_RECEBER"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).IsNull())
        return {};
    return q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDate();
}

} // namespace

void InstalaReceberBoleto(ReceberBoleto* receber) { g_receber = receber; }
ReceberBoleto* receberBoleto() { return g_receber; }

// Hands out a reference to the one function object, so assigning to the result installs the
// service. Until then it is empty, and passosEmissao tests it before calling.
ServicoBoleto& servicoBoleto()
{
    static ServicoBoleto servico;
    return servico;
}

// The inner join leaves no row for a title without a current account. The empty answer then fails
// RegistraPeloServico, which sends the title down the local generation road. Trimming matters
// because the codes are compared exactly: "PM " would otherwise miss.
QString TipoRemessaTitulo(double titulo)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT CC.TIPO_REMESSA FROM KEPRA_FIN.CONTA_CORRENTE CC"
                                " JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE"
                                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(qint64(titulo));
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("TIPO_REMESSA")).AsString().trimmed();
}

bool RegistraPeloServico(const QString& tipoRemessa)
{
    return tipoRemessa == QLatin1String("PM") || tipoRemessa == QLatin1String("PA");
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget* parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"));
    setWindowTitle(QStringLiteral("Impressão Boleto"));
    ClientArea()->setMinimumSize(612, 293);

    auto* grade = new QGridLayout(ClientArea());
    grade->addWidget(new QLabel(QStringLiteral("Data Base"), ClientArea()), 0, 0);
    edtDataBase = new forms::TcxDateEdit(ClientArea());
    edtDataBase->setObjectName(QStringLiteral("edtDataBase"));
    grade->addWidget(edtDataBase, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Justificativa"), ClientArea()), 1, 0);
    mmJustificativa = new forms::TMemo(ClientArea());
    mmJustificativa->setObjectName(QStringLiteral("mmJustificativa"));
    grade->addWidget(mmJustificativa, 1, 1);
    rdgValorDocumento = new forms::TcxRadioGroup(ClientArea());
    rdgValorDocumento->setObjectName(QStringLiteral("rdgValorDocumento"));
    rdgValorDocumento->setTitle(QStringLiteral("Valor Documento"));
    rdgValorDocumento->SetItems({QStringLiteral("Valor Original"), QStringLiteral("Valor Em Aberto"),
                                 QStringLiteral("Valor Atualizado")});
    rdgValorDocumento->OnClick = [this](QObject* s) { rdgValorDocumentoClick(s); };
    grade->addWidget(rdgValorDocumento, 2, 0, 1, 2);

    qryParametrosFinanceiro = CreateDataset<db::Query>(QStringLiteral("qryParametrosFinanceiro"));
    qryParametrosFinanceiro->SetSQLText(QStringLiteral(
        "SELECT P.ENVIAR_EMAIL_BOLETO FROM KEPRA_FIN.PARAMETROS P\n"
        "  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"));

    // The click runs inside guarded because B_EnviaClick, unlike emite, catches nothing of its
    // own. Naming this as the context drops the connection when the dialog is destroyed.
    connect(B_Envia, &QToolButton::clicked, this, [this] { guarded([&] { B_EnviaClick(B_Envia); }); });
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto() = default;

// Creates the hidden issuing window as a child of the dialog, so it goes away with it. The click
// handlers use emissao_ without a null test and therefore need this to have run first.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(QObject* Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    emissao_ = new TF_eDocImpressaoBoleto(this);
}

// Uses the replaceable clock when one is set, otherwise the database server's date, so a wrong
// station clock cannot move the date limits.
QDate TF_Titulo_Receber_Novo_Detalhe_Boleto::dataServidor() const
{
    return hoje ? hoje() : DataHoraServidor().date();
}

// SequencialTitulo must be set before the dialog is shown, because the e-mail setting is looked up
// through the title's company. Date, justification and value option go back to their defaults on
// each show.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(QObject* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    edtDataBase->SetDate(dataServidor());
    mmJustificativa->SetText(QString());
    rdgValorDocumento->SetItemIndex(0);
    qryParametrosFinanceiro->Close();
    qryParametrosFinanceiro->ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsInteger(qint64(SequencialTitulo));
    qryParametrosFinanceiro->Open();
    // A missing parameter row counts as sending off, as does a value other than 1.
    const bool envia = !qryParametrosFinanceiro->IsEmpty() &&
                       qryParametrosFinanceiro->FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO")).AsInteger() == 1;
    // The strip's layout closes the gap of a hidden button.
    B_Envia->setEnabled(envia);
    B_Envia->setVisible(envia);
}

// Key list 10 feeds the boleto statement of the issuing window, so it is emptied and refilled with
// this title alone. Changing SequencialTitulo directly would leave the run working on the earlier
// title.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double titulo)
{
    SequencialTitulo = titulo;
    LimpaClausulaIn(10);
    InsereClausulaIn(10, qint64(titulo));
}

// Locking empties the base date, returns the value option to the first item and disables the
// group; unlocking puts back the server's date. The read-only state set here is also what
// validaEntrada reads to decide whether a date is required.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::travaDataBase(bool trava)
{
    edtDataBase->SetReadOnly(trava);
    edtDataBase->SetColor(trava ? forms::clMenu() : forms::clWhite());
    edtDataBase->SetTabStop(!trava);
    if (trava)
        edtDataBase->SetDate(QDate());
    else
        edtDataBase->SetDate(dataServidor());
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->setEnabled(!trava);
}

// True locks here, whereas HabilitaDesabilitaComponentes unlocks on true. The justification is
// left as it is.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilita) { travaDataBase(habilita); }

// Disabling the memo also lifts the justification check of the e-mail button, which follows the
// memo's enabled state.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilita)
{
    travaDataBase(!habilita);
    mmJustificativa->setEnabled(habilita);
    mmJustificativa->SetColor(habilita ? forms::clWhite() : forms::clMenu());
}

// Only the third option proposes a date: the later of the first due date and today. With today 10
// March, a due date of 25 March proposes 25 March, and one of 1 March proposes 10 March. Both pass
// verificaDataOpcao2 on that day.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const QDate hojeServidor = dataServidor();
    const QDate primeiro = g_receber ? g_receber->PrimeiroVencimento(SequencialTitulo)
                                     : primeiroVencimentoDoTitulo(SequencialTitulo);
    edtDataBase->SetDate(primeiro.isValid() && primeiro >= hojeServidor ? primeiro : hojeServidor);
}

bool TF_Titulo_Receber_Novo_Detalhe_Boleto::validaEntrada(const QString& avisoJustificativa, Validacao validacao)
{
    // Visualiza and Imprime check both only while the base date is editable.
    // Envia checks each while its control takes input: a base date locked to
    // the title's value cannot be given, but the justification still can.
    const bool dataEditavel = !edtDataBase->ReadOnly();
    const bool pedeJustificativa =
        validacao == Validacao::Envia ? mmJustificativa->isEnabled() : dataEditavel;
    // The date is tested first and the first failure ends the check, so a click shows one warning
    // at a time.
    if (dataEditavel && !edtDataBase->Date().isValid()) {
        MessageDlg(QString::fromUtf8(kAvisoDataBase), MsgType::Warning, mbOK);
        return false;
    }
    // Nine characters are refused and ten pass, as the warning says; the limit and both texts must
    // change together.
    if (pedeJustificativa && mmJustificativa->Text().size() < 10) {
        MessageDlg(avisoJustificativa, MsgType::Warning, mbOK);
        return false;
    }
    return true;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    emite(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    emite(false);
}

// Runs one view or print click. The handlers reduce a failure to one text in falha, and the tail
// then either shows it and aborts, or in batch mode records it against the title and closes the
// dialog.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::emite(bool visualiza)
{
    // Copied before the steps because the issuing window picks its way of failing from it:
    // ImprimeBoletoGerado raises in a batch and shows a message otherwise.
    emissao_->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // A flag left true would make passosEmissao reprint a stored boleto instead of generating this
    // title's.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        NovoBoletoGerado = false;
    if (!validaEntrada(QString::fromUtf8(kAvisoJustificativa), Validacao::Emissao))
        return;
    // Remembered after validation but before the steps, so the choice is kept even when the
    // emission then fails.
    if (g_receber)
        g_receber->LembraEscolha({visualiza ? QStringLiteral("V") : QStringLiteral("I"), edtDataBase->Date(),
                                  mmJustificativa->Text(), rdgValorDocumento->ItemIndex()});
    // ImprimeBoletosGerados reads this for the merged file: 0 opens it, while 1 prints it unless
    // the user's preference is "V".
    emissao_->Imprimir = visualiza ? 0 : 1;
    QString falha;
    bool informativa = false;
    try {
        passosEmissao(visualiza);
        rdgValorDocumento->setEnabled(false);
        if (ImpressaoBoletoPelaTelaTituloReceber) {
            encerraLote();
            if (visualiza)
                Close();
            else
                B_SairClick(B_Sair);
        }
        return;
    } catch (const RecusaInformativa& r) {
        falha = r.texto;
        informativa = true;
    } catch (const FalhaServicoBoleto& f) {
        // Interactively the service's warning and its reason; in a batch the
        // one text that names both.
        if (!ImpressaoBoletoPelaTelaTituloReceber) {
            MostraFalhaServico(f);
            SilentAbort();
        }
        falha = f.message();
    } catch (const Error& e) {
        falha = e.message();
    } catch (const Abort&) {
        // Outside a batch the abort goes on unchanged, since a refusal there has already shown its
        // own box. In a batch it carries no text, so a general one is recorded.
        if (!ImpressaoBoletoPelaTelaTituloReceber)
            throw;
        falha = QStringLiteral("Boleto não gerado.");
    } catch (const std::exception&) {
        // The data layer's and the private folder's errors are the title's
        // failure as any other: the steps' own units rolled back, the batch
        // records it and goes on with the next title.
        falha = exceptionText(std::current_exception());
    }
    if (!ImpressaoBoletoPelaTelaTituloReceber) {
        MessageDlg(falha, informativa ? MsgType::Information : MsgType::Error, mbOK);
        // The abort leaves the method, so the lines below serve batch mode only.
        SilentAbort();
    }
    encerraLote();
    if (g_receber)
        g_receber->InsereInconsistencia(SequencialTitulo, falha);
    Close();
}

// Called on success and on failure alike. It only ever raises the mark, so a later title without
// divergence does not clear what an earlier one set.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::encerraLote()
{
    if (g_receber && emissao_->VDivergenciaHomologacao)
        g_receber->MarcaErroHomologacao(true);
}

// Repeats the limit of rdgValorDocumentoClick because the user can edit the proposed date. With
// today 10 March and a due date of 25 March, 24 March is refused and 25 March passes; with a due
// date of 1 March, 9 March is refused. It runs before anything is issued.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::verificaDataOpcao2()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const QDate hojeServidor = dataServidor();
    const QDate primeiro = g_receber ? g_receber->PrimeiroVencimento(SequencialTitulo)
                                     : primeiroVencimentoDoTitulo(SequencialTitulo);
    const QDate base = edtDataBase->Date();
    if (primeiro.isValid() && primeiro >= hojeServidor) {
        if (base < primeiro)
            throw RecusaInformativa{QStringLiteral("A Data Base não pode ser menor que a data de vencimento!")};
    } else if (base < hojeServidor) {
        throw RecusaInformativa{QStringLiteral("A Data Base não pode ser menor que a data corrente!")};
    }
}

// Takes one of three roads: the registration service, a reprint of the stored boleto, or a new
// generation. The service is tested first, so its titles go through it even when NovoBoletoGerado
// is already true.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::passosEmissao(bool visualiza)
{
    verificaDataOpcao2();
    // No selection gives a negative index, which is treated as option 0, the original value.
    const int opcao = rdgValorDocumento->ItemIndex() < 0 ? 0 : rdgValorDocumento->ItemIndex();
    if (RegistraPeloServico(TipoRemessaTitulo(SequencialTitulo))) {
        if (!servicoBoleto())
            throw Error(QStringLiteral("O serviço de registro de boletos não está disponível."));
        servicoBoleto()(SequencialTitulo, edtDataBase->Date(), opcao, mmJustificativa->Text(), visualiza,
                        emissao_->lancador);
        // Reached only when the service call returns; an exception from it leaves the flag as it
        // was.
        NovoBoletoGerado = true;
        if (g_receber)
            g_receber->ReabreBoletos();
        return;
    }
    // A second click hands over the stored file, so the title does not get another boleto. The
    // answer is not needed: in a batch a failed hand-over arrives as an exception.
    if (NovoBoletoGerado) {
        emissao_->ImprimeBoletoGerado(SequencialTitulo, visualiza);
        return;
    }
    NovoBoletoGerado = emissao_->GerarBoleto(QStringLiteral("M"), visualiza ? QStringLiteral("V") : QStringLiteral("I"),
                                             opcao, edtDataBase->Date(), mmJustificativa->Text(), true, true, false);
}

// A boleto already generated in this dialog only gets its notification; otherwise one is validated
// and generated first.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!B_Envia->isEnabled())
        return;
    if (NovoBoletoGerado) {
        if (emissao_->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            MessageDlg(QString::fromUtf8(kNotificacaoGerada), MsgType::Information, mbOK);
        else
            MessageDlg(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do destinatário "
                                      "para o tipo Financeiro está preenchido!"),
                       MsgType::Error, mbOK);
        return;
    }
    if (!validaEntrada(QString::fromUtf8(kAvisoJustificativaEnvia), Validacao::Envia))
        return;
    const int opcao = rdgValorDocumento->ItemIndex() < 0 ? 0 : rdgValorDocumento->ItemIndex();
    // Generated with sending off: the one notification is recorded below.
    NovoBoletoGerado = emissao_->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), opcao, edtDataBase->Date(),
                                             mmJustificativa->Text(), true, false, false);
    // Without a generated boleto there is nothing to notify about.
    if (!NovoBoletoGerado)
        return;
    if (emissao_->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        MessageDlg(QString::fromUtf8(kNotificacaoGerada), MsgType::Information, mbOK);
    else
        MessageDlg(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."), MsgType::Error, mbOK);
}

} // namespace kf::boleto_issuing
