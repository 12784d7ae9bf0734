// The exports of the print form and the export dialog on a real query:
// spreadsheets read back (sheet, header, cell types, widths, texts a number
// would change), the overwrite question with each answer for the three
// exports, the PDF path with and without ".pdf", an unwritable path, an empty
// report, and the question to open the spreadsheet.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/print/print_form.h"
#include "core/print/relatorio_exportar.h"
#include "core/report/listagem.h"
#include "db_fixture.h"
#include "qt_print.h"
#include "xlsx_reader.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>

using namespace kf;
using namespace kf::print;

namespace {

// These texts are compared character for character, down to the space before "\r\n". Of the
// successful exports, exportar_excel2 ends with kVisualizar as a question, while exportar_excel
// and exportar_pdf end with the plain kSucesso.
const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QStringLiteral("Relatório exportado com sucesso");
const QString kVisualizar = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");

// Each test exports one small table through a real query and form. Boxes are recorded and answered
// from a list, and the step that would launch a spreadsheet program is replaced by a function that
// notes the path.
class ExportacaoTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec("create table t_exp (codigo integer, grande bigint, valor numeric(15,2), emissao pg_catalog.date, "
             "registro timestamp(0), nome varchar(40), cep varchar(8), barras varchar(44))");
        // The first row holds the awkward values: 19 digits, a leading zero, accents and a long
        // bar code. The second holds nulls and harmless counterparts in the same columns, so a
        // test can see whether a cell's type follows the column or the value.
        exec("insert into t_exp values (7, 1234567890123456789, 1234.50, '2025-03-05', '2025-03-05 14:30:15', "
             "'Fornecedor Ação', '01234567', '34191790010104351004791020150008291070026000'), "
             "(8, 12, -0.25, null, null, null, '12345678', null)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        form_.reset(forms::CreateForm<TF_Print_Form5>());
        // Stands in for opening the file. openWorks_ chooses the reply, so the failure warning can
        // be provoked without depending on what is installed.
        form_->AbreArquivo = [this](const QString& path) {
            opened_ << path;
            return openWorks_;
        };
        // The ordering fixes the cell addresses used below: codigo 7 is sheet row 2 and codigo 8
        // is row 3, under the header.
        query_.SetSQLText("select codigo, grande, valor, emissao, registro, nome, cep, barras from t_exp order by codigo");
    }
    void TearDown() override
    {
        // The form goes first and the query is closed while the database still exists. query_ is a
        // plain member and outlives TearDown, so it must not stay open on a database already gone.
        form_.reset();
        query_.Close();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Message& m : messages_.shown)
            out << (m.caption.isEmpty() ? m.text : m.caption + " | " + m.text);
        return out;
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // A file that cannot be opened reads as empty, so a missing export fails the content check of
    // the test instead of stopping it.
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because ASSERT needs it; a failure leaves only this helper, and the calling
    // test carries on.
    static void write(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Hidden files are included so that a temporary file left beside the target would be noticed.
    QStringList filesInDir() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    std::unique_ptr<TF_Print_Form5> form_;
    db::Query query_;
    QTemporaryDir dir_;
    QStringList opened_;
    bool openWorks_ = true;
};

TEST_F(ExportacaoTest, TheTypedSpreadsheetReadsBackWithItsTypes)
{
    // Declines the offer to open the sheet, which is why opened_ must stay empty.
    messages_.answers = {mrNo};
    ASSERT_TRUE(form_->exportar_excel2(query_, path("r.xlsx")));
    EXPECT_EQ(texts(), QStringList{".:: Processo Concluído ::. | " + kVisualizar});
    EXPECT_EQ(messages_.shown[0].type, MsgType::Confirmation);
    EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_TRUE(opened_.isEmpty());

    test::XlsxFile x(path("r.xlsx"));
    EXPECT_EQ(x.sheetNames(), QStringList{"Relatório"});
    auto c = x.cells();
    const QStringList header = {"codigo", "grande", "valor", "emissao", "registro", "nome", "cep", "barras"};
    for (int i = 0; i < header.size(); ++i) {
        const QString ref = QString(QChar('A' + i)) + "1";
        EXPECT_TRUE(c[ref].isText()) << ref.toStdString();
        EXPECT_EQ(c[ref].value, header[i]);
    }
    EXPECT_TRUE(c["A2"].isNumber());
    EXPECT_EQ(c["A2"].value, "7");
    // Spreadsheet numbers are doubles that keep 15 significant digits, so this 19-digit value
    // would lose its tail. The 12 in B3 is a number although it shares the column: the choice is
    // made per cell.
    EXPECT_TRUE(c["B2"].isText()) << "an integer beyond 15 digits stays exact";
    EXPECT_EQ(c["B2"].value, "1234567890123456789");
    EXPECT_TRUE(c["C2"].isNumber());
    EXPECT_EQ(c["C2"].value.toDouble(), 1234.5);
    // Dates are stored as day counts: 45658 is 1 January 2025, and 31 + 28 + 4 days later is 5
    // March, 45721.
    EXPECT_EQ(c["D2"].value.toDouble(), 45721);
    EXPECT_EQ(c["D2"].format, "dd/mm/yyyy");
    // The time is the fraction of a day: 14:30:15 is 52215 seconds, and 52215 / 86400 is about
    // 0.60434. The tolerance of 1e-9 day is under a tenth of a millisecond.
    EXPECT_NEAR(c["E2"].value.toDouble(), 45721 + (14 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
    EXPECT_EQ(c["E2"].format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(c["F2"].value, "Fornecedor Ação");
    EXPECT_TRUE(c["G2"].isText());
    EXPECT_EQ(c["G2"].value, "01234567");
    EXPECT_TRUE(c["H2"].isText());
    EXPECT_TRUE(c["B3"].isNumber());
    EXPECT_EQ(c["C3"].value.toDouble(), -0.25);
    // Asked with contains because indexing a map with [] would itself create the missing cell.
    EXPECT_FALSE(c.contains("D3")) << "a null is an empty cell";
    EXPECT_FALSE(c.contains("A4"));
}

TEST_F(ExportacaoTest, OpeningTheSpreadsheetOnYesAndTheWarningWhenNothingOpensIt)
{
    struct Case {
        bool opens;
        QStringList afterQuestion;
    };
    const Case cases[] = {
        {true, {}},
        {false,
         {".:: Advertência ::. | Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
          "destes softwares estão instalado!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        messages_.shown.clear();
        opened_.clear();
        openWorks_ = c.opens;
        messages_.answers = {mrYes};
        // A fresh name for each case keeps the overwrite question out of the expected messages.
        const QString file = path(c.opens ? "abre.xlsx" : "nao-abre.xlsx");
        ASSERT_TRUE(form_->exportar_excel2(query_, file));
        // The path is handed over in both cases; only the reply differs, and a failed opening adds
        // the warning without turning the export's result into false.
        EXPECT_EQ(opened_, QStringList{file});
        EXPECT_EQ(texts(), QStringList{".:: Processo Concluído ::. | " + kVisualizar} + c.afterQuestion);
        EXPECT_FALSE(contents(file).isEmpty()) << "the file is already saved";
    }
}

TEST_F(ExportacaoTest, TheWorkbookReadByItsTextsKeepsAsTextWhatANumberWouldChange)
{
    // The 0 sets no limit on the columns; the 2 further down keeps the first two.
    ASSERT_TRUE(form_->exportar_excel(query_, path("w.xlsx"), 0));
    EXPECT_EQ(texts(), QStringList{kSucesso});
    test::XlsxFile x(path("w.xlsx"));
    auto c = x.cells();
    EXPECT_EQ(c["A1"].value, "codigo");
    EXPECT_TRUE(c["A2"].isNumber());
    EXPECT_TRUE(c["B2"].isText()) << "19 digits";
    EXPECT_TRUE(c["C2"].isNumber());
    EXPECT_EQ(c["C2"].value.toDouble(), 1234.5);
    EXPECT_EQ(c["D2"].format, "dd/mm/yyyy");
    EXPECT_EQ(c["D2"].value.toDouble(), 45721);
    EXPECT_EQ(c["E2"].format, "dd/mm/yyyy hh:mm:ss");
    // In this export a cell's type follows from its text. In the same column "01234567" stays
    // text, since a number would drop the zero, while "12345678" becomes a number.
    EXPECT_TRUE(c["G2"].isText()) << "a leading zero";
    EXPECT_EQ(c["G2"].value, "01234567");
    EXPECT_TRUE(c["G3"].isNumber());
    EXPECT_TRUE(c["H2"].isText()) << "a bar code";
    const auto w = x.widths();
    EXPECT_NEAR(w.value(1), 8.43, 0.75);              // "codigo" fits the default width
    // Widths are keyed by column number from 1, so 5 is E. The longest value wins here: 19 + 10 =
    // 29 against 8 + 3 = 11 for the header.
    EXPECT_NEAR(w.value(5), 19 + 10, 0.75);           // "05/03/2025 14:30:15" is longer than "registro" + 3
    EXPECT_NEAR(w.value(8), 44 + 10, 0.75);           // the bar code
    // The length counts characters: the name has 15 of them but 17 bytes in UTF-8, and 27 would
    // fall outside the tolerance.
    EXPECT_NEAR(w.value(6), 15 + 10, 0.75);           // "Fornecedor Ação"

    ASSERT_TRUE(form_->exportar_excel(query_, path("duas.xlsx"), 2));
    c = test::XlsxFile(path("duas.xlsx")).cells();
    EXPECT_TRUE(c.contains("B2"));
    EXPECT_FALSE(c.contains("C1"));
    EXPECT_FALSE(c.contains("C2"));
}

TEST_F(ExportacaoTest, EachExportAsksBeforeReplacingAFileAndHonoursTheAnswer)
{
    report::TF_Listagem5 listagem;
    // Returns no image, so the report is built without a logo.
    listagem.logoProvider = [] { return std::optional<QImage>(); };
    listagem.CriaRelatorio(report::gridOfDataset(query_));
    struct Export {
        const char* name;
        std::function<bool(const QString&)> run;
        const char* magic;
        QStringList afterYes;
    };
    // The lambdas capture by reference, which holds because the listing and the form outlive the
    // loop. An xlsx file is a zip archive and begins with "PK"; a PDF begins with "%PDF".
    const Export exports[] = {
        {"exportar_excel2", [&](const QString& p) { return form_->exportar_excel2(query_, p); }, "PK",
         {".:: Processo Concluído ::. | " + kVisualizar}},
        {"exportar_excel", [&](const QString& p) { return form_->exportar_excel(query_, p, 0); }, "PK", {kSucesso}},
        {"exportar_pdf", [&](const QString& p) { return form_->exportar_pdf(listagem, p); }, "%PDF", {kSucesso}},
    };
    for (const Export& e : exports) {
        for (const int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(std::string(e.name) + (answer == mrYes ? " yes" : " no"));
            // Without an extension, which also shows that the export functions write to the path
            // exactly as given; adding ".pdf" is the dialog's job.
            const QString file = path("existente");
            // Written again on each pass, since the previous export may have replaced it.
            write(file, "antigo");
            messages_.shown.clear();
            // The first answer is for the overwrite question. The second is needed only when
            // exportar_excel2 goes on to ask about opening the sheet.
            messages_.answers = {answer, mrNo};
            EXPECT_EQ(e.run(file), answer == mrYes);
            ASSERT_FALSE(messages_.shown.empty());
            EXPECT_EQ(messages_.shown[0].text, kSobrescrever);
            EXPECT_EQ(messages_.shown[0].type, MsgType::Warning);
            EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbYes | mbNo));
            if (answer == mrYes) {
                EXPECT_TRUE(contents(file).startsWith(e.magic));
                EXPECT_EQ(texts().mid(1), e.afterYes);
            } else {
                EXPECT_EQ(contents(file), "antigo");
                EXPECT_EQ(messages_.shown.size(), 1u) << "no success text";
            }
            EXPECT_EQ(filesInDir(), QStringList{"existente"}) << "no hidden file left";
        }
    }
}

TEST_F(ExportacaoTest, AnUnwritablePathSaysWhatFailed)
{
    report::TF_Listagem5 listagem;
    listagem.logoProvider = [] { return std::optional<QImage>(); };
    listagem.CriaRelatorio(report::gridOfDataset(query_));
    // The folder is never created, so all three exports fail for the same reason and must give the
    // same text.
    const QString file = path("sem-pasta/r.xlsx");
    const QString expected =
        "Erro ao Gerar Arquivo! Não foi possível gravar o arquivo " + file + ": a pasta do arquivo não existe.";
    const std::pair<const char*, std::function<bool()>> exports[] = {
        {"exportar_excel2", [&] { return form_->exportar_excel2(query_, file); }},
        {"exportar_excel", [&] { return form_->exportar_excel(query_, file, 0); }},
        {"exportar_pdf", [&] { return form_->exportar_pdf(listagem, file); }},
    };
    for (const auto& [name, run] : exports) {
        SCOPED_TRACE(name);
        messages_.shown.clear();
        EXPECT_FALSE(run());
        EXPECT_EQ(texts(), QStringList{expected});
        // The failure is shown in an information box, not as an error type.
        EXPECT_EQ(messages_.shown[0].type, MsgType::Information);
    }
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ExportacaoTest, AReportWithNoPageIsNotExported)
{
    // The first family prints nothing for an empty dataset.
    query_.SetSQLText("select codigo, nome from t_exp where codigo < 0");
    report::TF_Listagem listagem;
    listagem.logoProvider = [] { return std::optional<QImage>(); };
    listagem.CriaRelatorio(report::gridOfDataset(query_));
    // An empty report counts as not exported: false, one message, and no file created.
    EXPECT_FALSE(form_->exportar_pdf(listagem, path("vazio.pdf")));
    EXPECT_EQ(texts(), QStringList{"Nenhum registro: o relatório não foi exportado."});
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST_F(ExportacaoTest, TheDialogsPdfRoadAppendsTheExtensionOnlyWhenMissing)
{
    report::TF_Listagem5 listagem;
    listagem.logoProvider = [] { return std::optional<QImage>(); };
    listagem.CriaRelatorio(report::gridOfDataset(query_));
    std::unique_ptr<TF_RelatorioExportar> dialogo(forms::CreateForm<TF_RelatorioExportar>());
    // The dialog keeps plain pointers to the query and the listing. It is declared after the
    // listing and so is destroyed before it.
    dialogo->Q_Registro = &query_;
    dialogo->ppRelatorio = &listagem;
    dialogo->cxComboFormaExportar->setCurrentText("PDF");
    // "rel" gains the extension, "outro.pdf" stays as it is, and "MAIUSCULO.PDF" shows that the
    // ending is recognised in any letter case.
    const std::pair<const char*, const char*> cases[] = {
        {"rel", "rel.pdf"}, {"outro.pdf", "outro.pdf"}, {"MAIUSCULO.PDF", "MAIUSCULO.PDF"}};
    QStringList written;
    for (const auto& [typed, file] : cases) {
        SCOPED_TRACE(typed);
        messages_.shown.clear();
        dialogo->caminho->setText(path(typed));
        dialogo->B_Localiza->click();
        EXPECT_EQ(texts(), QStringList{kSucesso});
        EXPECT_TRUE(contents(path(file)).startsWith("%PDF"));
        written << QString::fromUtf8(file);
    }
    // The directory listing comes sorted by name, whereas written follows the order of typing, so
    // it is sorted before comparing. Comparing the full lists also rules out extra files such as
    // "outro.pdf.pdf".
    written.sort();
    EXPECT_EQ(filesInDir(), written);
    // Excel takes the path as typed.
    dialogo->cxComboFormaExportar->setCurrentText("Excel");
    dialogo->caminho->setText(path("planilha"));
    // Declines the offer to open the sheet.
    messages_.answers = {mrNo};
    dialogo->B_Localiza->click();
    EXPECT_TRUE(contents(path("planilha")).startsWith("PK"));
}

// Neither the PDF writer nor the spreadsheet library's row file reports a
// failed write: each export checks the file it wrote.
TEST_F(ExportacaoTest, AFileSizeLimitIsNamedAndLeavesNothing)
{
    // 20000 rows make each output far larger than the 16 KiB allowed below, so the limit is hit in
    // the middle of writing.
    query_.SetSQLText("select g codigo, 'Fornecedor ' || g nome, g * 1.5 valor from generate_series(1, 20000) g");
    report::TF_Listagem5 listagem;
    listagem.logoProvider = [] { return std::optional<QImage>(); };
    listagem.CriaRelatorio(report::gridOfDataset(query_));
    struct Case {
        const char* name;
        std::function<bool(const QString&)> run;
        const char* reason;
    };
    const Case cases[] = {
        {"exportar_excel2", [&](const QString& p) { return form_->exportar_excel2(query_, p); },
         "a gravação ficou incompleta (disco cheio ou limite de tamanho de arquivo)"},
        {"exportar_pdf", [&](const QString& p) { return form_->exportar_pdf(listagem, p); },
         "a gravação ficou incompleta (disco cheio ou limite de tamanho de arquivo)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.shown.clear();
        const QString file = path("grande");
        struct rlimit before;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        // Only the soft limit is lowered, to 16384 bytes. The hard limit stays, which is what
        // allows an ordinary process to raise the soft one again.
        small.rlim_cur = 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and the limit restored before anything is checked. The limit applies
        // to the whole process, so an ASSERT leaving the test in between would keep it in force
        // for later tests and for the test log.
        const bool written = c.run(file);
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_FALSE(written);
        ASSERT_EQ(messages_.shown.size(), 1u) << texts().join('\n').toStdString();
        EXPECT_EQ(messages_.shown[0].text,
                  "Erro ao Gerar Arquivo! Não foi possível gravar o arquivo " + file + ": " + c.reason + ".");
        // The truncated file must be gone as well, under its own name or a hidden one.
        EXPECT_TRUE(filesInDir().isEmpty());
    }
}

} // namespace
