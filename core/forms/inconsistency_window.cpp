// The accounting inconsistency window: a single-record form of the second
// family with a table view over this session's inconsistencies and the print
// button. The rows are the session's own because the table itself is (a view
// keyed by the database session).
#include "core/forms/inconsistency_window.h"

#include "core/app/application.h"
#include "core/app/session.h"
#include "core/db/query.h"
#include "core/forms/error_dialog.h"
#include "core/report/renderer.h"
#include "core/routines/database_routines.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QVBoxLayout>

#include <cstdio>

namespace kf {

// Shows the session's accounting inconsistencies in a grid, prints them, or writes them as text in
// batch mode. MostraJanelaInconsistencias creates the form, runs its query again, picks dialog or
// text when there are rows, and frees the form even after an exception. The constructor builds the
// query and the controls; FormCreate opens the query and reads the texts for the report's header.
// Grid, text and report share that one query, so code that moves its cursor should put it back, as
// TextoLinhas does.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

std::function<void(QPrinter&)>& TF_ProcessarContabilizacaoInconsistencia::ConfiguraImpressora()
{
    // Empty until a caller assigns through the returned reference; B_ImprimeClick tests it before
    // calling.
    static std::function<void(QPrinter&)> configura;
    return configura;
}

namespace {

// One column for both the grid and TextoLinhas, so a row added to kColunas appears in the two. The
// texts hold accents and are read with fromUtf8.
struct Coluna {
    const char* nome;
    const char* campo;
    const char* titulo;
    int largura;
};
// The view's columns, in their order.
constexpr Coluna kColunas[] = {
    {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 60},
    {"cxGrid1DBTableView1DATA", "DATA", "Data", 80},
    {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 110},
    {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 70},
    {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 100},
    {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 400},
};

QString textoCampo(db::Field& field)
{
    // Tested before the type, so a null date gives an empty text and is not formatted.
    if (field.IsNull())
        return {};
    if (field.DataType() == db::FieldType::DateTime || field.DataType() == db::FieldType::Date)
        return field.AsDate().toString(ShortDateFormat());
    return field.AsString();
}

void writeStderr(const QString& text)
{
    // Goes out as UTF-8 whatever the console's encoding, and is flushed so that it does not wait
    // in a buffer.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool MostraJanelaInconsistencias()
{
    auto* janela = forms::CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
    F_ProcessarContabilizacaoInconsistencia = janela;
    Application::instance().adopt(janela);
    bool mostrou = false;
    std::exception_ptr falha;
    try {
        // Closing first makes Open run the select again, even where FormCreate has already opened
        // the query.
        janela->Q_Inconsistencia().Close();
        janela->Q_Inconsistencia().Open();
        mostrou = !janela->Q_Inconsistencia().IsEmpty();
        // Batch mode writes the rows in place of the modal window. With no rows neither branch
        // runs and the result is false.
        if (mostrou && TF_Erro::ModoLote())
            writeStderr(janela->windowTitle() + QLatin1Char('\n') + janela->TextoLinhas().join(QLatin1Char('\n')));
        else if (mostrou)
            TF_Erro::Exibe(*janela);
    } catch (...) {
        // Held until the form is released, so that success and failure share the cleanup below.
        falha = std::current_exception();
    }
    // Cleared before Free, so the global does not point to a released form.
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    janela->Free();
    if (falha)
        std::rethrow_exception(falha);
    return mostrou;
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(760, 420);

    B_Imprime = AddSpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir o relatório"), [this](QObject* s) { B_ImprimeClick(s); });
    // Keeps B_Sair behind the B_Imprime button just added.
    MoveToolBarItemToEnd(B_Sair);

    Q_Inconsistencia_ = CreateDataset<db::Query>(QStringLiteral("Q_Inconsistencia"));
    // The grid shows the cut descricao, while i.* still brings the whole descricao_erro for the
    // report.
    Q_Inconsistencia_->SetSQLText(QStringLiteral(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao from kepra_fis.inconsistencia_contabilizacao i "
        "order by i.data, i.especie"));

    cxGrid1DBTableView1 = new forms::TcxGridDBTableView(ClientArea());
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSet(Q_Inconsistencia_);
    for (const Coluna& c : kColunas)
        cxGrid1DBTableView1->CreateColumn(QString::fromUtf8(c.nome), QString::fromUtf8(c.campo),
                                          QString::fromUtf8(c.titulo), c.largura);
    cxGrid1DBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1Footer = new QLabel(ClientArea());
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1DBTableView1, 1);
    layout->addWidget(cxGrid1Footer);
    // Recounts the footer whenever the grid's model is reset. Having the window as context ends
    // the connection with it.
    connect(cxGrid1DBTableView1->model(), &QAbstractItemModel::modelReset, this,
            [this] { guarded([&] { AtualizaRodape(); }); });
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    Q_Inconsistencia_->Open();
    AtualizaRodape();
    sEmpresaContabil = NomeEmpresa(EmpresaAtual());
    const QString formato = ShortDateFormat();
    // Both ends come from the current DataHoraServidor, so the period normally names a single day.
    sPeriodoContabil = DataHoraServidor().toString(formato) + QStringLiteral(" a ") + DataHoraServidor().toString(formato);
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    std::unique_ptr<report::Report> relatorio = RelatorioInconsistencias(*this);
    QPrinter printer(QPrinter::HighResolution);
    // Runs after the printer exists and before rendering, so its settings apply to this job.
    if (ConfiguraImpressora())
        ConfiguraImpressora()(printer);
    report::renderToPrinter(*relatorio, printer);
}

// Counts 0 while the query is closed. The Brazilian locale groups thousands with a point: 1234
// rows give "Total:1.234".
QString TF_ProcessarContabilizacaoInconsistencia::RodapeTotal() const
{
    const int n = Q_Inconsistencia_->Active() ? Q_Inconsistencia_->RecordCount() : 0;
    return QStringLiteral("Total:") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

void TF_ProcessarContabilizacaoInconsistencia::AtualizaRodape() { cxGrid1Footer->setText(RodapeTotal()); }

// Two rows give four lines: captions, the rows and the footer. A closed query gives just the
// captions and "Total:0".
QStringList TF_ProcessarContabilizacaoInconsistencia::TextoLinhas()
{
    QStringList titulos;
    for (const Coluna& c : kColunas)
        titulos << QString::fromUtf8(c.titulo);
    QStringList linhas{titulos.join(QLatin1Char('\t'))};
    db::Query& q = *Q_Inconsistencia_;
    if (q.Active()) {
        // The loop moves the cursor of the grid's own query, so the current record is noted here
        // and restored afterwards if there was one.
        const int atual = q.RecNo();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const Coluna& c : kColunas)
                valores << textoCampo(q.FieldByName(QString::fromUtf8(c.campo)));
            linhas << valores.join(QLatin1Char('\t'));
        }
        if (atual > 0)
            q.SetRecNo(atual);
    }
    linhas << RodapeTotal();
    return linhas;
}

} // namespace kf
