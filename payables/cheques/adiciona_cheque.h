// The add dialog of the cheque-printing window ("Adicionar Cheques"): lists
// the account's unprinted cheques, or its printed ones of a period, and adds
// the current one to the window's work rows; it stays open for further
// additions.
#pragma once

#include "core/forms/base_forms.h"

#include <QString>

class QRadioButton;
class QTableWidget;
class QToolButton;

namespace kf::forms {
class TcxDateEdit;
}

namespace kf::payables::cheques {

class TrabalhoCheque;

class TF_Impressao_Cheque_Adiciona_Ferolis : public forms::TF_Single_Form {
    Q_OBJECT
public:
    TF_Impressao_Cheque_Adiciona_Ferolis(QWidget* owner, TrabalhoCheque& trabalho, qint64 conta);

    QRadioButton* NaoImpressos = nullptr;
    QRadioButton* Impressos = nullptr;
    forms::TcxDateEdit* AdrockDateTimeEdit1 = nullptr; // dd/mm/aaaa, empty for none
    forms::TcxDateEdit* AdrockDateTimeEdit2 = nullptr;
    QToolButton* b_executa = nullptr;
    QToolButton* B_Adiciona = nullptr; // "&OK": adds the current row
    QToolButton* B_Cancela = nullptr;
    QTableWidget* DBGrid1 = nullptr;

    // Lists the chosen kind; false when the period is refused.
    bool b_executaClick();
    // Adds the current row; false when nothing was added.
    bool B_AdicionaClick();

private:
    void escolheTipo();
    TrabalhoCheque& trabalho_;
    qint64 conta_;
};

} // namespace kf::payables::cheques
