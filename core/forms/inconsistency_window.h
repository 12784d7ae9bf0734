// The window of the session's accounting inconsistencies that the error
// dialog opens for an error of the on-line accounting integration, and its
// report. It is built with the error dialog, on the base forms and the report
// layer, so the dialog calls it directly.
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/grid.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPrinter;

namespace kf::db {
class Query;
}
namespace kf::report {
class Report;
}

namespace kf {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Opens Q_Inconsistencia; reads the company and the period for the report.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Prints Relatorio on the printer, without preview.
    void B_ImprimeClick(QObject* Sender);
    // Puts the company and the period into pplbEmpresa and pplbPeriodo.
    void RelatorioBeforePrint(report::Report& relatorio);

    db::Query& Q_Inconsistencia() { return *Q_Inconsistencia_; }
    forms::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    QToolButton* B_Imprime = nullptr;

    const QString& EmpresaContabil() const { return sEmpresaContabil; }
    const QString& PeriodoContabil() const { return sPeriodoContabil; }
    // The grid's footer under "Empresa": "Total:" and the row count.
    QString RodapeTotal() const;
    // The rows as text (captions, one tab-separated line per row, the footer),
    // as batch mode writes them.
    QStringList TextoLinhas();

    // Adjusts the printer before B_Imprime prints (tests send it to a PDF file).
    static std::function<void(QPrinter&)>& ConfiguraImpressora();

private:
    void AtualizaRodape();

    db::Query* Q_Inconsistencia_ = nullptr;
    QLabel* cxGrid1Footer = nullptr;
    QString sEmpresaContabil;
    QString sPeriodoContabil;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

// The error dialog's accounting road: creates the window, shows it modally
// (its rows on standard error in batch mode) when the session has
// inconsistencies, releases it whatever happens, and tells whether it was shown.
bool MostraJanelaInconsistencias();

// The report "Relatorio" over the window's rows: "Relação Inconsistências
// Contabilização", company and period, column titles, one detail per row with
// the whole description, and a footer with the product line, "Emissão:" and "Pag.:".
std::unique_ptr<report::Report> RelatorioInconsistencias(TF_ProcessarContabilizacaoInconsistencia& form);

} // namespace kf
