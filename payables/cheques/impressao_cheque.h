// The cheque-printing window "Impressão dos Cheques": the user picks bank,
// agency and account, reviews the unprinted cheques of the account, corrects
// a payee or drops a cheque, gives the range of numbers and prints the faces,
// backs and text copies. The work rows and the runs are trabalho_cheque.h;
// the layout is cheque_layout.h; this file holds the controls and the order
// of the questions.
//
// Decisions a reader might question:
// - The text printer and the port are the window's own members, set from the
//   installation's settings when the window is made; a caller (the host's
//   batch command, a test) may replace their destination before a run.
// - The copy "Cheque.txt" is written into the per-user private folder and
//   handed to the raw port; a failed hand-over is shown, not ignored.
// - A print run that fails stops before the work rows are numbered: nothing
//   is half done, and the cheques stay in the list for another try.
#pragma once

#include "core/forms/base_forms.h"
#include "core/report/text_printer.h"
#include "core/routines/show_form.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace kf::payables::cheques {

class TrabalhoCheque;
class TF_Impressao_Cheque_Modifica_Ferolis;

class TF_Impressao_Cheque_Ferolis : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Ferolis(QWidget* owner = nullptr);
    ~TF_Impressao_Cheque_Ferolis() override;

    QSpinBox* AdrockSpinEdit1 = nullptr; // bank code
    QLineEdit* Edit2 = nullptr;          // bank name
    QLineEdit* Edit1 = nullptr;          // agency code
    QLineEdit* Edit3 = nullptr;          // agency name
    QLineEdit* AdrockSpinEdit2 = nullptr; // account number
    QLineEdit* Edit4 = nullptr;          // account name
    QSpinBox* AdrockSpinEdit3 = nullptr; // initial number
    QSpinBox* AdrockSpinEdit4 = nullptr; // final number
    QLineEdit* ValorTotal = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QToolButton* b_executa = nullptr;
    QToolButton* b_adiciona = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    QToolButton* B_Print = nullptr;
    QToolButton* b_verso = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* B_selecionar = nullptr;
    QToolButton* SpeedButton2 = nullptr; // receipts
    QToolButton* b_relacao = nullptr;
    // Lookups of bank, agency and account (F3 in their fields).
    QToolButton* b_conta = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    // The payee dialog, created with the window.
    TF_Impressao_Cheque_Modifica_Ferolis* F_Modifica = nullptr;
    // The lookup: the statement and its values bound by name in, the first
    // field of the row chosen out (Null: cancelled). The global lookup
    // dialog by default; tests replace it.
    std::function<QVariant(const QString& sql, const QVariantMap& valores)> PerguntaPesquisa;

    // The text printer of faces and backs, and the port of the copy.
    report::TextPrinter RDprint1;
    report::RawPrinterPort portaCopia;

    qint64 seq_conta = 0;
    qint64 contador = 0;
    qint64 inicial_cheque = 0;
    // The movements numbered or listed last (never spliced into SQL).
    std::vector<qint64> clausula_in_movimento;
    // The last copy file handed to the port.
    QString arquivoCopia;

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;

    // Leaving the bank, agency and account fields.
    bool AdrockSpinEdit1Exit();
    bool Edit1Exit();
    bool AdrockSpinEdit2Exit();
    // The lookups: the value chosen into the field, then its exit rule;
    // false when cancelled or refused.
    bool b_contaClick();
    bool SpeedButton3Click();
    bool SpeedButton4Click();
    void b_executaClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void B_selecionarClick();
    void B_PrintClick();
    void b_versoClick();
    void SpeedButton1Click();
    // The issued-cheque list of the rows a print run of the range takes.
    void b_relacaoClick();
    // The receipts of the selected rows, written to "recibo_cheque.pdf" in
    // the private folder and opened; answers the file (empty: none).
    QString SpeedButton2Click();

    TrabalhoCheque& Trabalho() { return *trabalho_; }

private:
    void montaControles();
    void ligaPesquisas();
    void atualizaLista();
    void habilitaAcoes(bool ligado);
    bool validaFaixa();
    void imprimeVersos();
    void imprimeCopias(int primeiraCopia);
    void mostraRelacao();
    qint64 movimentoAtual() const;

    std::unique_ptr<TrabalhoCheque> trabalho_;
    qint64 agencia_ = 0;
};

extern TF_Impressao_Cheque_Ferolis* F_Impressao_Cheque_Ferolis;

// The export's body: the window made into F_Impressao_Cheque_Ferolis and
// shown modally (refused when the clocks disagree) or modeless.
void MostraImpressaoCheque(bool modal, const FormClocks& clocks = defaultFormClocks());

} // namespace kf::payables::cheques
