// The boleto options dialog "Impressão Boleto" of one receivable title: base
// date, justification and document value, then preview, print or e-mail.
// Titles of an account registering through the boleto service go through
// the service road (ServicoBoleto); every other title through the issuing
// window the dialog owns.
//
// Decisions a reader might question:
// - What the dialog needs of the receivable windows (the list's current due
//   date, the batch's remembered choices, the title's inconsistencies, the
//   detail's boleto list and approval flag, the cost-account check) goes
//   through ReceberBoleto, which
//   the receivable windows install at load, so this folder stays below them.
//   Without one installed the dialog reads the due date from the title and
//   records nothing else.
// - A validation, date or refusal message of steps 4 to 7 is, in batch mode,
//   the title's inconsistency; outside it, the message box the step names.
// - "Envia" without a boleto generates with sending off and records the one
//   notification itself, whose result picks the message: one e-mail.
#pragma once

#include "boleto_issuing/emissao_janela.h"
#include "core/print/print_form.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace kf::forms {
class TcxDateEdit;
class TMemo;
class TcxRadioGroup;
} // namespace kf::forms

namespace kf::db {
class Query;
}

namespace kf::boleto_issuing {

class TF_eDocImpressaoBoleto;

// The choices of the first dialog of a batch, for the titles after it.
struct EscolhaBoleto {
    QString ImprimeVisualiza; // "V" or "I"
    QDate DataBase;
    QString Justificativa;
    int ValorDocumento = 0;
};

// What the boleto windows use of the receivable windows.
class ReceberBoleto {
public:
    virtual ~ReceberBoleto() = default;
    // DATA_VENCIMENTO_ORIGINAL of the list's current row (invalid: none).
    virtual QDate PrimeiroVencimento(double titulo) = 0;
    virtual void LembraEscolha(const EscolhaBoleto& escolha) = 0;
    virtual EscolhaBoleto EscolhaLembrada() const = 0;
    // Records a refusal of the title in the session's inconsistency rows.
    virtual void InsereInconsistencia(double titulo, const QString& mensagem) = 0;
    // The detail's boleto list, reopened after a new boleto.
    virtual void ReabreBoletos() = 0;
    // The batch's approval flag: once set it stays set until the list clears it.
    virtual void MarcaErroHomologacao(bool erro) = 0;
    // The cost account typed for a new title of the source title's company:
    // with the unified chart (planoContasUnificado 1) the detail's account
    // rule on the detail's title first, then the receivable title's account
    // check. The refusal text, empty when the account may be used; none (the
    // default) when the receivable side does not check, and the window's own
    // budget-item checks apply.
    virtual std::optional<QString> VerificaContaContabil(const QString& conta, double empresa, int planoContasUnificado)
    {
        Q_UNUSED(conta);
        Q_UNUSED(empresa);
        Q_UNUSED(planoContasUnificado);
        return std::nullopt;
    }
};
// Installs the receivable windows' side (nullptr: none).
void InstalaReceberBoleto(ReceberBoleto* receber);
ReceberBoleto* receberBoleto();

// The service road of a title: registers and prints its boleto (visualiza:
// open, else print, through the launcher), storing the PDF as a boleto
// record. Installed by InstalaServicoBoleto; without it such a title is
// refused.
using ServicoBoleto = std::function<void(double titulo, const QDate& dataBase, int opcaoValor,
                                         const QString& justificativa, bool visualiza,
                                         const LancadorArquivo& lancador)>;
ServicoBoleto& servicoBoleto();

// TIPO_REMESSA of the title's bank account ("" when none).
QString TipoRemessaTitulo(double titulo);
// "PM" and "PA" register through the service.
bool RegistraPeloServico(const QString& tipoRemessa);

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public print::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget* parent = nullptr);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

    bool NovoBoletoGerado = false;
    double SequencialTitulo = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;

    forms::TcxDateEdit* edtDataBase = nullptr;       // "Data Base"
    forms::TMemo* mmJustificativa = nullptr;         // "Justificativa"
    forms::TcxRadioGroup* rdgValorDocumento = nullptr; // "Valor Documento"
    db::Query* qryParametrosFinanceiro = nullptr;

    // The issuing window the dialog owns.
    TF_eDocImpressaoBoleto* Emissao() const { return emissao_; }

    void setSequencialTitulo(double titulo);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    void habilitaOpcaoValorDocumento(bool habilita);
    void HabilitaDesabilitaComponentes(bool habilita);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;
    void B_EnviaClick(QObject* Sender);
    void rdgValorDocumentoClick(QObject* Sender);

    // The server's date (date part of DataHoraServidor); tests replace it.
    std::function<QDate()> hoje;

private:
    void emite(bool visualiza);
    void passosEmissao(bool visualiza);
    enum class Validacao { Emissao, Envia };
    bool validaEntrada(const QString& avisoJustificativa, Validacao validacao);
    void verificaDataOpcao2();
    void travaDataBase(bool trava);
    void encerraLote();
    QDate dataServidor() const;

    TF_eDocImpressaoBoleto* emissao_ = nullptr;
};

} // namespace kf::boleto_issuing
