// The receipt by post-dated cheques: the cheque receipt window ("Detalhes
// Recebimento", on TFilter) over the receipt window's work rows and its
// cheque list, and the cheque dialog ("Detalhe Recebimento Cheque", on
// TF_DetailGrid2) with its optional cheque reader.
//
// Decisions a reader might question:
// - The receipt is one unit of work from showing the window to OK or Cancel:
//   a transaction of its own in plain mode, a savepoint inside the
//   goods-return screen's (or the host's) transaction. Each save or delete of
//   a cheque is a nested savepoint of its own name (kf_cheque_<key>) around
//   the record form's; OK writes its rows under one more. So Cancel, closing,
//   or a session that dies mid-receipt leaves no cheque of no receipt in
//   KEPRA_FIN.CHEQUE_PRE. The window is modal while the unit is open and
//   takes no lock beyond the rows it writes.
// - A failing statement of OK undoes OK's savepoint at once; the window stays
//   open with its cheques.
// - A new cheque's account is the one this window resolved among the
//   acceptable accounts (the bank receipt's resolution), never another
//   account that happens to carry the same number.
// - The cheque list (Q_Cheque_Pre) is this window's: it opens empty and holds
//   only the cheques entered here, written through its update object.
// - Past due dates warn and do not block the save.
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "core/forms/grid.h"
#include "core/serial/lampada_porta.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/porta_serial.h"
#include "receivables/cheque_pre_leitura.h"
#include "receivables/recebimento_titulo.h"

#include <QDate>
#include <QLabel>

#include <functional>

namespace kf::receivables {

class TF_Recebimento_Titulo_Cheque;
class TF_Recebimento_Titulo_Banco_Detalhe;

class TF_Recebimento_Titulo_Cheque_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(TF_Recebimento_Titulo_Cheque& janela, QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

    int utiliza_leitor_cheque = 0;
    bool mostra_valor = false;
    QString Tipo_Leitor;

    forms::TDBEdit* DBEdit1 = nullptr;  // CODIGO_BANCO
    QToolButton* b_banco = nullptr;
    forms::TDBEdit* DBEdit_Banco = nullptr; // BANCO, the bank's name
    forms::TDBEdit* DBEdit2 = nullptr;  // CODIGO_AGENCIA
    forms::TDBEdit* DBEdit3 = nullptr;  // NUMERO_CONTA
    forms::TDBEdit* DBEdit5 = nullptr;  // NUMERO_CHEQUE
    forms::TDBEdit* DBEdit4 = nullptr;  // CODIGO_BARRA
    QToolButton* B_CodigoBarra = nullptr;
    forms::TDBEdit* DBEdit6 = nullptr;  // CODIGO_CLIENTE
    QToolButton* b_cliente = nullptr;  // hidden and disabled
    QLabel* lbCliente = nullptr;
    QLabel* Label_Empenho = nullptr;   // "Empenho" or "Conta Contábil"
    forms::TDBEdit* DBEdit7 = nullptr;  // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;  // hidden and disabled
    forms::TDBEdit* DBEdit_Empenho = nullptr; // EMPENHO
    forms::TDBDateEdit* DBDateEdit1 = nullptr; // VENCIMENTO_ORIGINAL
    forms::TDBDateEdit* DBDateEdit2 = nullptr; // VENCIMENTO
    forms::TDBEdit* DBEdit9 = nullptr;  // VALOR
    forms::TDBEdit* DBEdit10 = nullptr; // PORTADOR
    forms::TDBEdit* DBEdit12 = nullptr; // CODIGO_ESPECIE
    QToolButton* B_Especie = nullptr;
    forms::TDBEdit* DBEdit_Especie = nullptr; // DESCRICAO_ESPECIE
    QToolButton* B_Porta = nullptr;     // "Configurar"
    serial::TComLed* ComLed1 = nullptr;

    serial::TComPort ComPort;
    serial::TComDataPacket ComDataPacket1;

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;
    void ConfiguraLeitor();
    // A reader's packet or a typed line: ignored unless this dialog is the active window.
    void ComDataPacket1Packet(const QString& pacote);
    void DBEdit1Exit();
    void b_bancoClick();
    void B_EspecieClick();
    void DBEdit12Exit();
    // The bar-code field left; false when refused (focus back on it).
    bool DBEdit4Exit();
    void B_CodigoBarraClick();
    bool DBDateEdit1Exit();
    bool DBDateEdit2Exit();
    void B_PortaClick();
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    // Saves under a savepoint of the cheque's own name around the record form's.
    void Grava() override;

    // A cheque is being added (else modified).
    bool Inserindo() const;
    // The dialog is the active window (packets reach it only then).
    bool Ativa() const;

    // Today, for the due-date checks (injected by tests).
    static void InstalaRelogio(std::function<QDate()> hoje);

private:
    void propoe();
    // The show's steps 8 and 9: the controls with and without a reader.
    void semLeitor();
    void comLeitor();

    TF_Recebimento_Titulo_Cheque& janela_;
    bool fechaSemPergunta_ = false;
};

class TF_Recebimento_Titulo_Cheque : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Cheque(TF_Recebimento_Titulo& recebimento, QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Cheque() override;

    QString operacao_cheque = QStringLiteral("N");
    QString operacao;
    double seq_conta = 0;

    forms::TDBGrid* DBGrid1 = nullptr; // the work rows
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    QLabel* Label_Total = nullptr;     // the work rows' total
    forms::TEdit* Edit3 = nullptr;     // "Conta"
    QToolButton* b_conta = nullptr;
    QLabel* Label_NomeConta = nullptr;
    QLabel* Label_CodigoBanco = nullptr;
    QLabel* Label_NomeBanco = nullptr;
    QLabel* Label_CodigoAgencia = nullptr;
    QLabel* Label_NomeAgencia = nullptr;
    forms::TDBGrid* DBGrid2 = nullptr; // "Cheques"
    QToolButton* SpeedButton1 = nullptr; // "Adiciona"
    QToolButton* SpeedButton2 = nullptr; // "Modifica"
    QToolButton* SpeedButton3 = nullptr; // "Exclui"
    QLabel* lbTotalCheque = nullptr;
    QMenu* PopupMenu1 = nullptr; // the work rows' grid
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the cheques' grid
    QAction* Adiciona1 = nullptr;
    QAction* Modifica2 = nullptr;
    QAction* Exclui2 = nullptr;

    // The cheque list and its update object.
    db::Query* Q_Cheque_Pre = nullptr;
    db::UpdateSQL Upd_Cheque_Pre;
    forms::TDataSource* DS_Cheque_Pre = nullptr;

    TF_Recebimento_Titulo& recebimento() { return recebimento_; }
    TF_Recebimento_Titulo_Cheque_Detalhe& detalhe() { return *detalhe_; }

    void FormShow(QObject* Sender);
    bool Edit3Exit(bool deControle = true);
    void b_contaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void RegraAdiciona();
    void Valor_Total_Cheque();
    // Posts the receipt; the window stays open when refused or failed.
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;

    // Shows the window modally inside the receipt's unit of work; true when
    // OK posted it.
    bool Executa();

    // The work rows' total (VALOR_LIQUIDO) and the cheques' (VALOR), in cents.
    qint64 TotalTrabalho() const;
    qint64 TotalCheques();
    int QuantidadeCheques();

protected:
    // F4 is swallowed, so that Alt+F4 does not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void criaDados();
    bool posta();
    void atualizaTotal();
    void mostraConta(const QStringList& textos);
    // A new cheque row's values (the receipt window's proposals).
    void novoCheque(db::Dataset& cheque);
    // Before a cheque row is posted: its agency and species keys.
    void resolveCheque(db::Dataset& cheque);
    // The account of a new cheque resolves, else the message and false.
    bool contaParaNovoCheque();

    TF_Recebimento_Titulo& recebimento_;
    TF_Recebimento_Titulo_Cheque_Detalhe* detalhe_ = nullptr;
    TF_Recebimento_Titulo_Banco_Detalhe* detalheTrabalho_ = nullptr;
    bool postado_ = false;
    qint64 totalCheques_ = 0; // cents, as TotalCheques read it last
};

extern TF_Recebimento_Titulo_Cheque* F_Recebimento_Titulo_Cheque;
extern TF_Recebimento_Titulo_Cheque_Detalhe* F_Recebimento_Titulo_Cheque_Detalhe;

// Money totals that must agree, as texts with two decimals and separators.
QString TextoTotal(qint64 centavos);
// A total as the cheque and conversion windows show it: the display format
// ",0.00" with the Brazilian separators ("1.000,00").
QString TextoExibido(qint64 centavos);

// What the receipt window's "Baixar" does for the kind "C": the cheque
// receipt window, modal, for the work rows; the receipt window's lists are
// refreshed once OK posted (installed by InstalaJanelasReceber).
void AbreRecebimentoCheque(TF_Recebimento_Titulo& recebimento);

} // namespace kf::receivables
