// The export dialog: a query to a spreadsheet or a report to PDF, at a path
// typed or chosen in the save dialog. The exports are done by a print form
// of its own (F_Print_Form5).
//
// The save dialog proposes the extension of the chosen format and adds it to
// a name typed without one; switching the format swaps a ".xlsx" or ".pdf"
// already at the end of the path, so a path never ends "rel.xlsx.pdf". The
// PDF road appends ".pdf" only to a path that does not end in it (case
// ignored).
#pragma once

#include "core/forms/base_forms.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kf::db {
class Dataset;
}
namespace kf::report {
class Report;
}

namespace kf::print {

class TF_Print_Form5;

class TF_RelatorioExportar : public forms::TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // "Formato"
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* Label2 = nullptr; // "Caminho"
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;

    // Set by the caller.
    db::Dataset* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    // The print form that performs the exports (made at creation).
    TF_Print_Form5* F_Print_Form5 = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    // Selects "Excel".
    void FormShow(QObject* Sender) override;
    // The save dialog; when accepted, caminho takes the chosen file.
    void b_arquivoClick(QObject* Sender);
    // Exports (see Exporta).
    void B_LocalizaClick(QObject* Sender) override;

    // The export of the format chosen to the path typed; true when a file
    // was written. An empty path is refused with its message.
    bool Exporta();

    // The default extension of the save dialog for the format chosen.
    QString DefaultExt() const;

private:
    void formatoMudou();
};

} // namespace kf::print
