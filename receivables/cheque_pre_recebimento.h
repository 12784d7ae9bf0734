// The receipt by post-dated cheques: the cheque receipt window ("Detalhes
// Recebimento") over the receipt window's work rows, and the cheque dialog
// ("Detalhe Recebimento Cheque") with its optional cheque reader.
//
// Decisions a reader might question:
// - The receipt is one unit of work from showing the window to OK or Cancel:
//   a transaction of its own in plain mode, a savepoint inside the
//   goods-return screen's transaction. Each save or delete of a cheque is a
//   nested savepoint of its own name; OK writes its rows under one more. So
//   Cancel, closing, or a session that dies mid-receipt leaves no cheque of
//   no receipt in KEPRA_FIN.CHEQUE_PRE. The window is modal while the unit is
//   open and takes no lock beyond the rows it writes.
// - A failing statement of OK undoes OK's savepoint at once; the window stays
//   open with its cheques.
// - A new cheque's account is the one this window resolved among the
//   acceptable accounts (the bank receipt's resolution), never another
//   account that happens to carry the same number.
// - Past due dates warn and do not block the save.
// - The user's interaction is a hook (ShowModal), as in the bank receipt:
//   the widget layer or a test plays the user through the handlers. Without
//   one the batch road presses OK at once.
#pragma once

#include "core/serial/lampada_porta.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/porta_serial.h"
#include "receivables/cheque_pre_leitura.h"
#include "receivables/recebimento_titulo.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kf::db {
class UnitOfWork;
}

namespace kf::receivables {

// One cheque of the receipt (a row of KEPRA_FIN.CHEQUE_PRE).
struct ChequeRecebimento {
    ChequePre proposta; // the receipt window's defaults (key, company, account, species ...)
    QString banco, nomeBanco, agencia, conta, numero, codigoBarra;
    qint64 cliente = 0;
    qint64 empenho = 0;
    QDate vencimentoOriginal, vencimento;
    qint64 valor = 0; // cents
    QString portador;
    bool gravado = false; // saved in CHEQUE_PRE
};

class TF_Recebimento_Titulo_Cheque;

class TF_Recebimento_Titulo_Cheque_Detalhe : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(TF_Recebimento_Titulo_Cheque& janela);
    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

    int utiliza_leitor_cheque = 0;
    bool mostra_valor = false;
    QString Tipo_Leitor;

    ChequeRecebimento cheque; // the cheque edited
    bool inserindo = false;   // added (else modified)
    bool ativa = true;        // the dialog is the active window
    bool aberta = false;      // shown, not yet closed

    // Controls' states.
    bool camposEditaveis = true;     // bank, agency, account, cheque number
    bool codigoBarraEditavel = false;
    bool b_CodigoBarraHabilitado = false;
    bool leitorVisivel = false;      // "Configurar" and the lamp
    bool novoHabilitado = true;
    QString lbCliente, labelEmpenho, EMPENHO;
    QString focado; // the control that has the focus

    serial::TComPort ComPort;
    serial::TComDataPacket ComDataPacket1;
    serial::TComLed ComLed1;

    void FormShow();
    void ConfiguraLeitor();
    void ComDataPacket1Packet(const QString& pacote);
    void DBEdit1Exit();
    // The bar-code field left; false when refused (focus back on it).
    bool DBEdit4Exit();
    void B_CodigoBarraClick();
    bool DBDateEdit1Exit();
    bool DBDateEdit2Exit();
    void B_PortaClick();
    // Saves the cheque (a savepoint of its own) and closes; false when refused or failed.
    bool B_GravaClick();
    // Saves, then proposes a new cheque.
    bool B_NovoClick();
    void B_SairClick();

    using Interacao = std::function<void(TF_Recebimento_Titulo_Cheque_Detalhe&)>;
    static void InstalaInteracao(Interacao interacao);
    // Today, for the due-date checks (injected by tests).
    static void InstalaRelogio(std::function<QDate()> hoje);

private:
    friend class TF_Recebimento_Titulo_Cheque;
    bool grava();
    void propoe();

    TF_Recebimento_Titulo_Cheque& janela_;
};

class TF_Recebimento_Titulo_Cheque : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque(TF_Recebimento_Titulo& recebimento);
    ~TF_Recebimento_Titulo_Cheque() override;

    QString operacao_cheque = QStringLiteral("N");
    QString operacao;
    QString Edit3; // the deposit account's number
    qint64 seq_conta = 0;
    bool contaEditavel = true;
    bool adicionaHabilitado = true, excluiHabilitado = true, excluiLinhaHabilitado = true;
    QString Label_Total, lbTotalCheque = QStringLiteral("0.00");

    std::vector<ChequeRecebimento> cheques; // the cheque list
    std::unique_ptr<TF_Recebimento_Titulo_Cheque_Detalhe> detalhe;

    TF_Recebimento_Titulo& recebimento() { return recebimento_; }

    void FormShow();
    bool Edit3Exit(bool deControle = true);
    // Work row "Exclui".
    void b_excluiClick(qint64 titulo);
    // Cheque "Adiciona", "Modifica" (by position), "Exclui".
    void SpeedButton1Click();
    void SpeedButton2Click(std::size_t indice);
    void SpeedButton3Click(std::size_t indice);
    void RegraAdiciona();
    void Valor_Total_Cheque();
    // Posts the receipt; false when refused or failed (the window stays open).
    bool B_OKClick();
    void B_CancelaClick();

    // The receipt's unit of work around the user; true when OK posted it.
    bool ShowModal();
    using Interacao = std::function<void(TF_Recebimento_Titulo_Cheque&)>;
    static void InstalaInteracao(Interacao interacao);

    // The work rows' total (VALOR_LIQUIDO), in cents.
    qint64 TotalTrabalho() const;

private:
    friend class TF_Recebimento_Titulo_Cheque_Detalhe;
    // A new cheque with the receipt window's proposals; nullopt when refused.
    std::optional<ChequeRecebimento> novoCheque();
    void abreDetalhe(bool novo);

    TF_Recebimento_Titulo& recebimento_;
    bool postado_ = false;
    bool fechada_ = false;
};

// Money totals that must agree, as texts with two decimals and separators.
QString TextoTotal(qint64 centavos);

// The hand-over of the kinds "C" and "V" into the receipt window (part of
// InstalaJanelasReceber).
void InstalaRecebimentosChequeConversao();

} // namespace kf::receivables
