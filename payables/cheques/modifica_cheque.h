// The payee dialog of the cheque-printing window ("Modificar Cheque"): the
// current work row's number and value shown read-only, its payee editable
// and focused first. OK keeps the typed payee for the window to write;
// cancelling or closing discards it.
#pragma once

#include "core/forms/base_forms.h"

class QLineEdit;

namespace kf::payables::cheques {

class TF_Impressao_Cheque_Modifica_Ferolis : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Modifica_Ferolis(QWidget* owner = nullptr);

    QLineEdit* DBEdit1 = nullptr; // "Nº"
    QLineEdit* DBEdit2 = nullptr; // "Nominal", at most 40 characters
    QLineEdit* DBEdit3 = nullptr; // "Valor"

    // Fills the dialog with a work row and shows it modally; true when OK
    // was pressed, with the payee typed in `nominal`.
    bool AlteraRegistro(const QString& documento, QString& nominal, const QString& valor);

    void B_OKClick(QObject* Sender) override;
};

} // namespace kf::payables::cheques
