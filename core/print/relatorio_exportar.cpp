// The export dialog (see the header).
#include "core/print/relatorio_exportar.h"

#include "core/app/messages.h"
#include "core/print/arquivo_exportacao.h"
#include "core/print/print_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kf::print {

namespace {

// The name is both the text shown in the combo and the key formatoDe searches by; the extension is
// kept without its dot.
struct Formato {
    const char* nome;
    const char* extensao;
    const char* filtro;
};

// The order here is the order in the combo. Exporta sends every name but "PDF" to the spreadsheet
// export, so a further format needs a branch there as well.
constexpr Formato kFormatos[] = {
    {"Excel", "xlsx", "Pasta de trabalho do Excel (*.xlsx)"},
    {"PDF", "pdf", "Documento PDF (*.pdf)"},
};

// An unknown or empty name, as from a combo with nothing selected, falls back to Excel, so callers
// need no check. The reference points into the constant table and stays valid.
const Formato& formatoDe(const QString& nome)
{
    for (const Formato& f : kFormatos)
        if (nome == QLatin1String(f.nome))
            return f;
    return kFormatos[0];
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    // The inherited search button serves as the save button, which is why saving is in
    // B_LocalizaClick.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    auto* grade = new QGridLayout(ClientArea());
    Label1 = new QLabel(QStringLiteral("Formato"), ClientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    cxComboFormaExportar = new QComboBox(ClientArea());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // Filled before the signal is connected: adding the first item already changes the current
    // index and would otherwise call formatoMudou.
    for (const Formato& f : kFormatos)
        cxComboFormaExportar->addItem(QString::fromUtf8(f.nome));
    Label2 = new QLabel(QStringLiteral("Caminho"), ClientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    caminho = new QLineEdit(ClientArea());
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setMinimumWidth(360);
    b_arquivo = new QToolButton(ClientArea());
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(cxComboFormaExportar, 0, 1, 1, 2);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(caminho, 1, 1);
    grade->addWidget(b_arquivo, 1, 2);
    grade->setRowStretch(2, 1);

    connect(b_arquivo, &QToolButton::clicked, this, [this] { guarded([&] { b_arquivoClick(b_arquivo); }); });
    connect(cxComboFormaExportar, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { formatoMudou(); }); });
}

// The print form is created for its export methods and lives until FormDestroy; Exporta uses it
// without a null test, so it must run between the two.
void TF_RelatorioExportar::FormCreate(QObject* Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    F_Print_Form5 = forms::CreateForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    TF_Print_Form5* form = F_Print_Form5;
    // Cleared before the release, so the member never points to a form being destroyed.
    F_Print_Form5 = nullptr;
    freeWindow(form);
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    // Every showing starts on Excel. If PDF was selected before, this change also runs
    // formatoMudou, and a path left ending in .pdf turns into .xlsx.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

QString TF_RelatorioExportar::DefaultExt() const
{
    return QString::fromUtf8(formatoDe(cxComboFormaExportar->currentText()).extensao);
}

void TF_RelatorioExportar::formatoMudou()
{
    // A path ending in the other format's extension takes this one's.
    const QString atual = caminho->text();
    // The suffix is what follows the last dot, so "jan.2024.pdf" gives "pdf".
    const QFileInfo info(atual);
    for (const Formato& f : kFormatos) {
        if (info.suffix().compare(QLatin1String(f.extensao), Qt::CaseInsensitive) == 0) {
            // With Excel chosen, "vendas.PDF" has 10 characters; dropping the 3 of its suffix
            // leaves "vendas." and gives "vendas.xlsx". A path with another extension, or none, is
            // left as typed.
            caminho->setText(atual.left(atual.size() - info.suffix().size()) + DefaultExt());
            return;
        }
    }
}

void TF_RelatorioExportar::b_arquivoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const Formato& f = formatoDe(cxComboFormaExportar->currentText());
    FileDialogRequest pedido;
    pedido.save = true;
    pedido.fileName = caminho->text();
    pedido.filter = QString::fromUtf8(f.filtro);
    const std::optional<QString> escolhido = messages().chooseFile(pedido);
    // Cancelling keeps the path already in the box.
    if (!escolhido || escolhido->isEmpty())
        return;
    // The save dialog's default extension goes to a name chosen without one.
    QString nome = *escolhido;
    // With PDF chosen, "vendas" becomes "vendas.pdf", while "vendas.txt" keeps the extension the
    // user gave.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QLatin1Char('.') + QString::fromUtf8(f.extensao);
    caminho->setText(nome);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    Exporta();
}

// True only when a file was written: an empty path, a refused overwrite and a reported failure all
// give false.
bool TF_RelatorioExportar::Exporta()
{
    const QString texto = caminho->text();
    if (texto.isEmpty()) {
        MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                   MsgType::Information, mbOK);
        caminho->setFocus();
        return false;
    }
    // A PDF path goes through comExtensaoPdf, a spreadsheet path is passed on as typed. If the
    // source the format needs was not set, the result is false and no box appears.
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF"))
        return ppRelatorio && F_Print_Form5->exportar_pdf(*ppRelatorio, comExtensaoPdf(texto));
    return Q_Registro && F_Print_Form5->exportar_excel2(*Q_Registro, texto);
}

} // namespace kf::print
