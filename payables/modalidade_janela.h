// The payment-modality window of a payable title, bound to the modality row
// (`MainTable`). This first build carries the Banco do Brasil and Itaú tabs:
// each with its entry-form list, its sub-tabs and panels laid out by the
// bank's table (modalidade_abas.h), and on its boleto sub-tab the code edit,
// its " Tipo Lay-Out " group and the clear button. Leaving the code edit
// checks the code (codigo_barras_boleto.h); Enter, or leaving it at
// "Linha Digitável", splits it into the row's columns by the layout of the
// row's bar-code type (codigo_barras_leiaute.h).
//
// Decisions a reader might question:
// - The layout result names controls by object name; the window applies each
//   setting to the child of that name and ignores names it does not carry.
// - A refusal shows its message, puts the focus back and ends the handler
//   with the silent abort; the row is not touched.
#pragma once

#include "payables/codigo_barras_boleto.h"
#include "payables/modalidade_abas.h"
#include "payables/modalidade_regras.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kf::db {
class Dataset;
}

namespace kf::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade : public QDialog {
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    db::Dataset* MainTable = nullptr;  // the modality row, in edit or insert

    // Shows the tab of the row's CODIGO_BANCO_MODALIDADE (at most one tab).
    void MostraTabBanco();
    // Lays out the visible bank tab for the row's bank and modality.
    void AjustaAbasModalidade();
    // The entry form chosen on the tab of `banco`: writes its columns, then lays out.
    void FormaLancamentoChange(int banco);
    // Leaving the boleto code edit of `banco`'s tab, and Enter in it.
    void CodigoBarraExit(int banco);
    void CodigoBarraEnter(int banco);
    // Splits the entered code into the row's columns (the bank of the row).
    void SetarCodBarraBoleto();
    void ApagaCodigoBarra(int banco);
    // "&Grava": runs the checks before posting the row (the title's amounts
    // and settings in `contexto`), writes back what they adjusted and posts.
    // A refusal shows its message and aborts with the row still in edit.
    void Grava(const ContextoModalidade& contexto);
    // The row's columns as the checks read them.
    LinhaModalidade LinhaAtual() const;

    // Controls of a bank tab, by bank code (null when the window has none).
    QLineEdit* codigoBarra(int banco) const;
    QRadioButton* linhaDigitavel(int banco) const;
    QComboBox* formaLancamento(int banco) const;
    QTabWidget* PageControl1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AbaBanco;
    void criaAbaBanco(int banco, const char* aba, const char* combo, const char* paginas, const char* sufixo,
                      const char* edit, const char* grupo);
    const AbaBanco* aba(int banco) const;
    int bancoDaLinha() const;
    void aplica(const LeiauteAba& leiaute, QWidget* raiz);
    void escreve(const QString& coluna, const QVariant& valor);

    std::vector<AbaBanco> abas_;
};

// "123.45": cents as a plain decimal, which a numeric column takes exactly.
QString TextoDecimal(qint64 centavos);

} // namespace kf::payables
