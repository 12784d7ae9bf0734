// The print forms and their exports (see the header).
#include "core/print/print_form.h"

#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/forms/error_dialog.h"
#include "core/forms/translation.h"
#include "core/print/arquivo_exportacao.h"
#include "core/print/planilha.h"
#include "core/print/preview.h"
#include "core/print/relatorio_exportar.h"
#include "core/report/renderer.h"
#include "core/routines/database_routines.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace kf::print {

namespace {

// A function, not a namespace-scope QString: the library runs no initialiser of its own at load.
QString sucesso() { return QStringLiteral("Relatório exportado com sucesso"); }

// The dataset on its first record (a forward-only one read before is opened again).
void noPrimeiroRegistro(db::Dataset& ds)
{
    // A forward-only dataset cannot step back, so one that has moved past its start is closed here
    // and opened again by the next check. One still at its beginning stays open, which avoids
    // running the query twice.
    if (ds.UniDirectional() && ds.Active() && !ds.Bof())
        ds.Close();
    // Covers both a dataset the caller never opened and the one closed just above.
    if (!ds.Active())
        ds.Open();
    ds.First();
}

// An export's failure: the box with what failed. The silent stop goes on.
void mostraFalha(std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const Abort&) {
        // Leaves the export's own catch block too, so its "return false" is not reached for an
        // Abort.
        throw;
    } catch (...) {
        MessageDlg(mensagemErroArquivo(exceptionText(std::current_exception())), MsgType::Information, mbOK);
    }
}

// The wait cursor while rows are written, restored also on failure.
struct CursorEspera {
    // Qt keeps override cursors on a stack, so this push needs exactly one restore, which the
    // destructor gives.
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop an entry that belongs to someone else.
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// One cell of exportar_excel2, by the field's type.
void celulaTipada(Planilha& p, int linha, int coluna, const db::Field& f)
{
    // A null leaves the cell unwritten, so it is not mistaken for a zero or an empty text.
    if (f.IsNull())
        return;
    switch (f.DataType()) {
    case db::FieldType::Float:
    case db::FieldType::Currency: p.numero(linha, coluna, f.AsFloat()); break;
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: p.inteiro(linha, coluna, f.AsLargeInt()); break;
    // The last argument tells whether the time of day belongs to the value: false for Date, true
    // for DateTime.
    case db::FieldType::Date: p.dataHora(linha, coluna, f.AsDateTime(), false); break;
    case db::FieldType::DateTime: p.dataHora(linha, coluna, f.AsDateTime(), true); break;
    default: p.texto(linha, coluna, f.AsString()); break;
    }
}

// One cell of exportar_excel, by how its text reads.
void celulaLida(Planilha& p, int linha, int coluna, const QString& texto)
{
    // Only the text decides here, not the field's type, so a text field whose content reads as a
    // number becomes a numeric cell.
    const LeituraCelula l = leTextoCelula(texto);
    switch (l.tipo) {
    case TipoCelula::Numero: p.numero(linha, coluna, l.numero); break;
    // A time of 00:00 counts as no time: a text read as a day at midnight is written as a plain
    // date, one at 14:30 with its time.
    case TipoCelula::DataHora: p.dataHora(linha, coluna, l.dataHora, l.dataHora.time() != QTime(0, 0)); break;
    case TipoCelula::Texto: p.texto(linha, coluna, texto); break;
    }
}

// A spreadsheet's default column width, in characters.
constexpr double kLarguraPadrao = 8.43;

// Row 0 takes the headers and records start at row 1, so an empty query still gives a sheet with
// its header. The dataset is left at its end, and closing the sheet is up to the caller.
void escreveExcel2(db::Dataset& q, Planilha& p)
{
    noPrimeiroRegistro(q);
    const int n = q.FieldCount();
    for (int i = 0; i < n; ++i)
        p.texto(0, i, q.Fields(i).DisplayLabel());
    // Sheet row and record advance together; a Next elsewhere in the body would skip records.
    for (int linha = 1; !q.Eof(); ++linha, q.Next())
        for (int i = 0; i < n; ++i)
            celulaTipada(p, linha, i, q.Fields(i));
}

// Writes the sheet in one pass and gathers the column widths on the way, since they depend on
// texts not known until the last record has been read.
void escreveExcel(db::Dataset& q, Planilha& p, int numeroColunas)
{
    noPrimeiroRegistro(q);
    // Zero or a negative count means every field, and a count too large is cut down: with 8
    // fields, 0 gives 8, 3 gives 3 and 12 gives 8.
    const int n = numeroColunas <= 0 ? q.FieldCount() : std::min(numeroColunas, q.FieldCount());
    // The default width is also the minimum, as the code below only ever widens a column.
    std::vector<double> larguras(size_t(n), kLarguraPadrao);
    for (int c = 0; c < n; ++c) {
        const QString nome = q.Fields(c).DisplayLabel();
        p.texto(0, c, nome);
        // A header of 8 characters keeps 8.43; one of 9 exceeds it and gives 9 + 3 = 12.
        if (larguras[size_t(c)] < nome.size())
            larguras[size_t(c)] = nome.size() + 3;
    }
    for (int linha = 1; !q.Eof(); ++linha, q.Next()) {
        for (int c = 0; c < n; ++c) {
            const db::Field& f = q.Fields(c);
            if (f.IsNull())
                continue;
            const QString texto = f.AsString();
            // The extra 10 spares later small increases, and makes the width depend on record
            // order. From 12, a text of 13 gives 23 and a following one of 20 still fits; had the
            // 20 come first, the width would be 30.
            if (texto.size() > larguras[size_t(c)])
                larguras[size_t(c)] = texto.size() + 10;
            celulaLida(p, linha, c, texto);
        }
    }
    for (int c = 0; c < n; ++c)
        p.largura(c, larguras[size_t(c)]);
}

} // namespace

// ---------------------------------------------------------------- shared base

PrintFormBase::PrintFormBase(forms::ToolBarFamily family, const Textos& textos, QWidget* parent) : TForm(parent)
{
    CreateToolBarStrip(family);
    setWindowTitle(QStringLiteral("Relatorio"));
    SetBorderStyle(forms::BorderStyle::Single);
    SetBorderIcons(false, false);
    SetKeyPreview(true);
    // The lambda looks up the slot only when clicked, through the guard. The hints arrive as plain
    // UTF-8 bytes with accents, hence fromUtf8.
    B_Visualiza = AddSpeedButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                 QString::fromUtf8(textos.visualizaHint), [this](QObject* s) { ExecutaVisualiza(s); });
    B_Imprime = AddSpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QString::fromUtf8(textos.imprimeHint), [this](QObject* s) { ExecutaImprime(s); });
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QString::fromUtf8(textos.sairHint),
                            [this](QObject* s) { B_SairClick(s); });
    // The default slots make virtual calls, so a descendant's override is reached. Assigning a
    // slot replaces that call, and the override then no longer runs from the button.
    EventoVisualizaFilho = [this](QObject* s) { B_VisualizaClick(s); };
    EventoImprimeFilho = [this](QObject* s) { B_ImprimeClick(s); };
    // These are bound as lambdas because a virtual call made directly in this constructor would
    // not reach the descendant's override, and FormKeyPress has no body in this class.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

// The one path by which both buttons run a handler. A handler that opens a modal window lets
// further clicks arrive while it is still running; the shared flag turns those away.
void PrintFormBase::executaProtegido(QObject* Sender, const TNotifyEvent& handler)
{
    // Comes before the flag is tested, so even a click that is then ignored takes the focus from
    // the edited control.
    SetActiveControl(nullptr);
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // Clears the flag on return and on an exception alike; otherwise one failed report would leave
    // both buttons dead. It refers to the member itself, so the form must outlive the handler.
    struct Libera {
        bool& clicado;
        ~Libera() { clicado = false; }
    } libera{BotaoClicado};
    // A slot may be set empty; the click then does nothing.
    if (handler)
        handler(Sender);
}

void PrintFormBase::ExecutaVisualiza(QObject* Sender) { executaProtegido(Sender, EventoVisualizaFilho); }
void PrintFormBase::ExecutaImprime(QObject* Sender) { executaProtegido(Sender, EventoImprimeFilho); }
void PrintFormBase::B_VisualizaClick(QObject* Sender) { Q_UNUSED(Sender); }
void PrintFormBase::B_ImprimeClick(QObject* Sender) { Q_UNUSED(Sender); }

// The dialog's result is not used: the choices stay in the dialog object, which PrintDialog1 hands
// out again on the next call.
void PrintFormBase::B_ConfiguraClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QPrintDialog* d = PrintDialog1();
    if (ExibePrintDialog)
        ExibePrintDialog(*d);
    else
        d->exec();
}

void PrintFormBase::B_SairClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

// The flag is reset after the pending events have run, so nothing they do to it carries over.
void PrintFormBase::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    QCoreApplication::processEvents();
    BotaoClicado = false;
}

void PrintFormBase::FormShow(QObject* Sender) { Q_UNUSED(Sender); }

// One dialog serves the form for its whole life, so its settings last between calls. The form is
// its Qt parent and deletes it; callers must not.
QPrintDialog* PrintFormBase::PrintDialog1()
{
    if (!printDialog_) {
        printDialog_ = new QPrintDialog(this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_;
}

// ---------------------------------------------------------------- first family

TF_Print_Form::TF_Print_Form(QWidget* parent)
    : PrintFormBase(forms::ToolBarFamily::First,
                    {"Exibe o relatório no vídeo", "Imprime o relatório", "Fecha a tela"}, parent)
{
    // The object name is also the key FormShow uses for the permission, so a descendant that sets
    // its own name is checked under that one.
    setObjectName(QStringLiteral("F_Print_Form"));
    ToolButton7 = AddDivider(QStringLiteral("ToolButton7"));
    // The base constructor has already added B_Sair, so the new divider lands after it; this puts
    // the exit button last again.
    MoveToolBarItemToEnd(B_Sair);
    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Visualiza1 = AddMenuItem(PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                             QKeySequence(Qt::CTRL | Qt::Key_L), {});
    Imprime1 = AddMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), {});
    N1 = AddMenuSeparator(PopupMenu1, QStringLiteral("N1"));
    Sair1 = AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape), {});
    SetPopupMenu(PopupMenu1);
}

// The permission is asked again at each showing, and the one answer governs both buttons: without
// it, previewing is disabled as well as printing.
void TF_Print_Form::FormShow(QObject* Sender)
{
    PrintFormBase::FormShow(Sender);
    const bool pode = RetornaUm(QStringLiteral("print"), objectName());
    B_Imprime->setEnabled(pode);
    B_Visualiza->setEnabled(pode);
}

void TF_Print_Form::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, forms::EnterRule::Plain);
}

// ---------------------------------------------------------------- second family

TF_Print_Form5::TF_Print_Form5(QWidget* parent)
    : PrintFormBase(forms::ToolBarFamily::Second,
                    {"Exibir o relatório em vídeo", "Imprimir o relatório", "Fechar a janela"}, parent)
{
    // Must be set before the translations below, which use the object name as the key of the
    // window title.
    setObjectName(QStringLiteral("F_Print_Form5"));
    // The closing false creates the button hidden; a descendant that wants it must show it and
    // bind a handler.
    B_Exportar = AddSpeedButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                                {}, false);
    B_Envia = AddSpeedButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), {},
                             false);
    ToolButton1 = AddDivider(QStringLiteral("ToolButton1"));
    MoveToolBarItemToEnd(B_Sair);

    // Each entry is keyed by a control's object name and lists Portuguese, Spanish and English in
    // that order. Renaming a button means renaming its key here.
    auto* t = siLang_F_Print_Form5 = new forms::TsiLang(this, QStringLiteral("siLang_F_Print_Form5"));
    t->AddCaption(objectName(), QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report"));
    t->AddCaption(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("&Ver"),
                  QStringLiteral("&View"));
    t->AddCaption(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Imprime"),
                  QStringLiteral("&Print"));
    t->AddCaption(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send"));
    t->AddCaption(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit"));
    t->AddHint(QStringLiteral("B_Visualiza"), QStringLiteral("Exibir o relatório em vídeo"),
               QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video"));
    t->AddHint(QStringLiteral("B_Imprime"), QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
               QStringLiteral("Print the report"));
    t->AddHint(QStringLiteral("B_Envia"), QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"),
               QStringLiteral("Send E-mail"));
    t->AddHint(QStringLiteral("B_Sair"), QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
               QStringLiteral("Close the window"));

    // fromLocalFile turns a plain path, with spaces or a drive letter, into a valid URL. The
    // returned bool lets AbrePlanilha know whether to warn.
    AbreArquivo = [](const QString& caminho) { return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
}

void TF_Print_Form5::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, forms::EnterRule::MemoAware);
}

// Goes through the virtual B_SairClick, so a descendant that overrides closing is respected here
// too.
void TF_Print_Form5::ToolButton6Click(QObject* Sender) { B_SairClick(Sender); }

void TF_Print_Form5::Preview(QObject* Sender, report::Report& Report)
{
    Q_UNUSED(Sender);
    TF_Preview* F_Preview = forms::CreateForm<TF_Preview>();
    struct Libera {
        TF_Preview* janela;
        ~Libera() { freeWindow(janela); }
    } libera{F_Preview};
    F_Preview->Execute(Report);
}

// The query and the report are only borrowed, and either may be null: the dialog tests the one its
// chosen format needs. They are set before the window is shown, since saving reads them.
void TF_Print_Form5::exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas)
{
    TF_RelatorioExportar* F_RelatorioExportar = forms::CreateForm<TF_RelatorioExportar>();
    struct Libera {
        TF_RelatorioExportar* janela;
        ~Libera() { freeWindow(janela); }
    } libera{F_RelatorioExportar};
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    TF_Erro::Exibe(*F_RelatorioExportar);
}

// A path not in use passes without a question. For an existing file only Yes allows writing; the
// exports ask before creating anything, so a refusal leaves the old file as it was.
bool TF_Print_Form5::podeGravar(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return MessageDlg(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                      MsgType::Warning, mbYes | mbNo) == mrYes;
}

bool TF_Print_Form5::exportar_excel2(db::Dataset& Q_Registro, const QString& caminho)
{
    if (!podeGravar(caminho))
        return false;
    try {
        // Declared before the sheet and therefore destroyed after it, so on a failure the sheet is
        // gone before the temporary file's owner is.
        ArquivoExportacao arquivo(caminho);
        Planilha planilha(arquivo.temporario(), QStringLiteral("Relatório"), caminho);
        escreveExcel2(Q_Registro, planilha);
        // The sheet has to be finished before conclui, or an incomplete workbook would be put in
        // place.
        planilha.fecha();
        arquivo.conclui();
    } catch (...) {
        mostraFalha(std::current_exception());
        return false;
    }
    // Asked outside the try, with the file already written: the answer, or a failure to open it,
    // does not change the result.
    if (MessageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                   QStringLiteral(".:: Processo Concluído ::."), MsgType::Confirmation, mbYes | mbNo) == mrYes)
        AbrePlanilha(caminho);
    return true;
}

bool TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    if (!podeGravar(caminho))
        return false;
    try {
        ArquivoExportacao arquivo(caminho);
        // A result of 0 means there was nothing to print. Returning before conclui keeps an empty
        // document from replacing the chosen file.
        if (report::renderToPdf(ppRelatorio, arquivo.temporario()) == 0) {
            MessageDlg(QStringLiteral("Nenhum registro: o relatório não foi exportado."), MsgType::Information, mbOK);
            return false;
        }
        // Has to stand before conclui: an exception from this check goes to the failure box with
        // the target not yet replaced.
        arquivo.confirmaPdfCompleto();
        arquivo.conclui();
    } catch (...) {
        mostraFalha(std::current_exception());
        return false;
    }
    MessageDlg(sucesso(), MsgType::Information, mbOK);
    return true;
}

bool TF_Print_Form5::exportar_excel(db::Dataset& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!podeGravar(caminho))
        return false;
    try {
        ArquivoExportacao arquivo(caminho);
        Planilha planilha(arquivo.temporario(), QStringLiteral("Plan1"), caminho);
        {
            // The inner block ends the wait cursor before the success box, and unwinding ends it
            // before the catch shows the failure, so no box appears under a wait cursor.
            CursorEspera espera;
            escreveExcel(Q_Registro, planilha, NumeroTotalColunas);
        }
        planilha.fecha();
        arquivo.conclui();
    } catch (...) {
        mostraFalha(std::current_exception());
        return false;
    }
    MessageDlg(sucesso(), MsgType::Information, mbOK);
    return true;
}

void TF_Print_Form5::AbrePlanilha(const QString& caminho)
{
    // Batch mode opens no program: nobody is there to see it.
    if (TF_Erro::ModoLote())
        return;
    // An opener that is unset or reports failure leads to the warning below.
    if (AbreArquivo && AbreArquivo(caminho))
        return;
    MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                              "softwares estão instalado!"),
               QStringLiteral(".:: Advertência ::."), MsgType::Warning, mbOK);
}

} // namespace kf::print
