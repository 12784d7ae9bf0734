// The bases of the report option dialogs: TF_Print_Form (first family) and
// TF_Print_Form5 (second family, with the exports of a query to a
// spreadsheet and of a report to PDF).
//
// The guard. A descendant binds its preview and print handlers to
// EventoVisualizaFilho and EventoImprimeFilho (or overrides B_VisualizaClick
// and B_ImprimeClick, which those slots call by default). The buttons never
// call them directly: every click goes through ExecutaVisualiza or
// ExecutaImprime, which clear the active control (the edited control posts)
// and run the handler unless a guarded handler of this form is still
// running (BotaoClicado, shared by both buttons): a second click then is
// ignored silently. Since the buttons are bound to the guard itself, a
// handler bound at any time, not only at creation, runs guarded.
//
// The exports return whether a file was written; each tells the user what
// happened in the boxes the window's design names. Each writes through a
// hidden file beside the chosen one (see arquivo_exportacao.h), asks before
// replacing an existing file, and names what failed ("Erro ao Gerar
// Arquivo! " + the failure). A spreadsheet is opened only when the user asks
// and never in batch mode.
#pragma once

#include "core/forms/form.h"

#include <QPrintDialog>

#include <functional>

namespace kf::db {
class Dataset;
}
namespace kf::report {
class Report;
}

namespace kf::forms {
class TsiLang;
}

namespace kf::print {

using forms::TNotifyEvent;

// What both print forms share: the three buttons of the strip, the guard and
// the print dialog.
class PrintFormBase : public forms::TForm {
    Q_OBJECT
public:
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Sair = nullptr;

    // A guarded click is running.
    bool BotaoClicado = false;
    // The descendant's preview and print handlers; by default they call
    // B_VisualizaClick and B_ImprimeClick.
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;

    // The guarded clicks of B_Visualiza and B_Imprime.
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);

    // Empty: the descendant's handlers go here or into the Evento slots.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    // Runs PrintDialog1 (a descendant binds it to a button of its own).
    virtual void B_ConfiguraClick(QObject* Sender);
    // Closes the form.
    virtual void B_SairClick(QObject* Sender);
    // Lets pending events be processed; BotaoClicado <- false.
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key) = 0;

    // The print dialog (page numbers allowed), made on first use. Shown
    // through ExibePrintDialog, which tests replace.
    QPrintDialog* PrintDialog1();
    std::function<int(QPrintDialog&)> ExibePrintDialog;

protected:
    struct Textos {
        const char* visualizaHint;
        const char* imprimeHint;
        const char* sairHint;
    };
    PrintFormBase(forms::ToolBarFamily family, const Textos& textos, QWidget* parent);

private:
    void executaProtegido(QObject* Sender, const TNotifyEvent& handler);
    QPrintDialog* printDialog_ = nullptr;
};

class TF_Print_Form : public PrintFormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget* parent = nullptr);

    QWidget* ToolButton7 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Visualiza1 = nullptr; // Ctrl+L, no handler in the base
    QAction* Imprime1 = nullptr;   // Ctrl+P, no handler in the base
    QAction* N1 = nullptr;
    QAction* Sair1 = nullptr;      // Esc, no handler in the base

    // Enables B_Imprime and B_Visualiza as the form's print permission allows.
    void FormShow(QObject* Sender) override;
    // Plain Enter navigation.
    void FormKeyPress(QObject* Sender, QChar& Key) override;
};

class TF_Print_Form5 : public PrintFormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    QToolButton* B_Exportar = nullptr; // hidden, no handler in the base
    QToolButton* B_Envia = nullptr;    // hidden, no handler in the base
    QWidget* ToolButton1 = nullptr;
    forms::TsiLang* siLang_F_Print_Form5 = nullptr;

    // Memo-aware Enter navigation.
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    // Closes the form, as B_SairClick.
    void ToolButton6Click(QObject* Sender);

    // Shows the report in the viewer (TF_Preview), modally; the viewer is
    // released also on failure.
    void Preview(QObject* Sender, report::Report& Report);
    // Shows the export dialog for the query and the report; released after.
    void exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);

    // The query to a spreadsheet: one sheet "Relatório", a header of display
    // names, Float and Currency as numbers, Integer and LargeInt as integers,
    // Date and DateTime as date-times, the rest as display text.
    bool exportar_excel2(db::Dataset& Q_Registro, const QString& caminho);
    // The report to a PDF file at caminho (as given).
    bool exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // The query to a spreadsheet read by its texts: the first
    // NumeroTotalColunas fields (0: all), widths after the texts, each value
    // a number, a date-time or a text as its text reads (planilha.h).
    bool exportar_excel(db::Dataset& Q_Registro, const QString& caminho, int NumeroTotalColunas);

    // Opens a spreadsheet file with the desktop's program; the warning box
    // when none opens it.
    void AbrePlanilha(const QString& caminho);
    // How a file is opened (the desktop's program by default); tests replace it.
    std::function<bool(const QString& caminho)> AbreArquivo;

private:
    // The overwrite question for an existing file; false: leave it.
    bool podeGravar(const QString& caminho);
};

} // namespace kf::print
