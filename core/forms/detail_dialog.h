// The record dialog: a small modal window for one record of an open dataset
// of any kind, without transactions or user rights. The caller positions the
// dataset and opens the dialog in a mode: new ('N'), edit ('A') or view
// ('C'). OK posts the record (and in new mode begins the next one), Cancel or
// closing the window cancels it.
//
// Decisions a reader may question:
// - The mode step (insert, edit, or the view lock) runs once per entry
//   operation, on the first activation after it. The window is activated
//   again whenever the user comes back to it (from the error dialog of a
//   rejected post, from another application); doing the step then would
//   insert again, posting or dropping the pending row.
// - In view mode the controls below the toolbar strip are disabled, never
//   the strip: B_OK and B_Cancela stay reachable.
// - Closing cancels whatever is still being edited or inserted, also after
//   OK was used in new mode (the record begun for the next entry).
#pragma once

#include "core/forms/form.h"

#include <QChar>
#include <QPointer>

namespace kf::db {
class Dataset;
}

namespace kf::forms {

class TF_Detail_Grid : public TForm {
    Q_OBJECT
public:
    explicit TF_Detail_Grid(QWidget* parent = nullptr);

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    db::Dataset* MainTable = nullptr;
    QChar operation;
    bool press_ok = false;
    // The control focused in new and edit modes; set by the descendant.
    QPointer<QWidget> FirstTabField;

    // Each sets the mode and the dataset and shows the dialog modally; the
    // result is the dialog's modal result.
    int NovoRegistro(db::Dataset* CurrentTable);
    int AlteraRegistro(db::Dataset* CurrentTable);
    int ConsultaRegistro(db::Dataset* CurrentTable);

    virtual void FormActivate(QObject* Sender);
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    // Memo-aware Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

private:
    int abre(QChar mode, db::Dataset* table);
    // The mode's step: insert or edit and focus FirstTabField, or lock the view.
    void entraNoModo();
    void travaConsulta();
    void focaPrimeiroCampo();
    bool modePending_ = false;
};

} // namespace kf::forms
