// The receivable list's CSV export read back, the one-title report stored as
// an attachment and the listing, both read as PDF text, and the reopening of
// a title.
#include "acoes_titulo_fixture.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/routines/database_routines.h"
#include "core/util/private_folder.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "receivables/listagem_titulos.h"
#include "receivables/titulo_receber_lista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// Writes the bytes to lido.pdf in the given folder, overwriting the copy of an earlier call, and
// returns what pdftotext prints. If the program cannot start, the result is an empty string, so
// the checks for expected words fail rather than pass unnoticed.
QString textoDoPdf(const QByteArray& pdf, const QTemporaryDir& pasta)
{
    const QString caminho = pasta.filePath(QStringLiteral("lido.pdf"));
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    // The layout option keeps the columns of a printed row on the same text line, and the final
    // dash sends the text to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    // The output is read only after the process ends; read earlier, it could be partial.
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A minimal CSV reader: quoted fields with doubled quotes and line breaks.
QList<QStringList> leCsv(const QString& texto)
{
    // Starts with one empty row, so that last() is valid before the first field is stored.
    QList<QStringList> linhas{{}};
    QString campo;
    bool aspas = false;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            // Inside quotes, two quotes in a row give one quote and both are consumed: "a ""b"""
            // reads as a "b". A quote not followed by another closes the quoted part. Commas and
            // line breaks met here are plain text.
            if (c == QLatin1Char('"') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"'))
                campo += c, ++i;
            else if (c == QLatin1Char('"'))
                aspas = false;
            else
                campo += c;
        } else if (c == QLatin1Char('"')) {
            aspas = true;
        } else if (c == QLatin1Char(',')) {
            // A field is stored when its separator arrives, so two commas in a row give an empty
            // field, and the last field of a row needs the CRLF after it.
            linhas.last() << campo;
            campo.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto[i + 1] == QLatin1Char('\n')) {
            // Only CRLF outside quotes ends a row. A lone line feed falls to the last branch and
            // becomes part of the field, so an export that ended its rows with it would fail the
            // row count.
            linhas.last() << campo;
            campo.clear();
            linhas << QStringList{};
            ++i;
        } else {
            campo += c;
        }
    }
    // The CRLF that ends the last row has already opened another one; it is dropped so that the
    // size counts real rows.
    if (linhas.last().isEmpty() && campo.isEmpty())
        linhas.removeLast();
    return linhas;
}

// Adds to the shared fixture a query that plays the part of the grid's rows and a folder for the
// files of one test.
class ListagemTest : public kf::test::AcoesTituloTest {
protected:
    // Opens one row per title, in key order (ORDER BY 2 is CHAVE), with the same description on
    // each. The aliases are the field names the export and the listing are run against, so
    // renaming one here can break them; the updated value is simply VALOR.
    void abreLinhas(const QString& descricao)
    {
        linhas_.SetSQLText(QStringLiteral(
            "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE, E.CODIGO_ESPECIE, T.NUMERO_TITULO, "
            "CAST(:descricao AS VARCHAR(200)) DESCRICAO_TITULO, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.DATA_EMISSAO, "
            "T.DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL, T.VALOR, T.DATA_BAIXA, T.VALOR_RECEBIDO, "
            "T.CODIGO_TIPO_BAIXA, CAST('Cobrança Simples' AS VARCHAR(60)) DESCRICAO_ESPECIE_COBRANCA, "
            "T.VALOR_RECEBIDO VALOR_RECEBIDO_GRID, T.VALOR VALOR_ATUALIZADO "
            "FROM KEPRA_FIN.TITULO_RECEBER T JOIN KEPRA_FIN.ESPECIE_TITULO E "
            "ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO ORDER BY 2"));
        // Bound as a parameter, so quotes and line breaks in the description reach the rows
        // without any escaping in the SQL.
        linhas_.ParamByName(QStringLiteral("descricao")).SetAsString(descricao);
        linhas_.Open();
    }
    QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    db::Query linhas_;
    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir pasta_;
};

TEST_F(ListagemTest, CsvKeepsItsColumnsAndItsBytes)
{
    // 1234.5 shows the padding to two decimals and the absence of a thousands separator; the zero
    // shows that an amount of nothing is written as 0.00, not left blank.
    exec("UPDATE kepra_fin.titulo_receber SET valor = 1234.5, valor_recebido = 0");
    // A comma, quotes and a line break in one value: each of them would break the row if the field
    // were not quoted.
    abreLinhas(QStringLiteral("Abc, \"a\" Carnes\nfilial"));
    // The name handed to the export as the chosen file. Its upper-case extension must be accepted
    // as it is, with no second .csv added.
    messages_.files = {pasta_.filePath(QStringLiteral("x.CSV"))};
    ExportaTitulosCsv(linhas_);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Arquivo gerado !"));
    ASSERT_TRUE(QFileInfo::exists(pasta_.filePath(QStringLiteral("x.CSV"))));
    EXPECT_FALSE(QFileInfo::exists(pasta_.filePath(QStringLiteral("x.CSV.csv"))));

    const QByteArray bytes = le(pasta_.filePath(QStringLiteral("x.CSV")));
    // Accented letters take one byte each in Windows-1252. The literal is split after \xE9 because
    // the following c is a hexadecimal digit and would be read as part of the escape; the o after
    // \xE3 is not, so no split is needed there.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Empresa ,Chave ,Esp\xE9" "cie ,Titulo ,Descri\xE7\xE3o ,")));
    // The uneven spaces around the commas belong to the expected header, and so does the space
    // before the line end.
    EXPECT_TRUE(bytes.contains("Valor Baixa ,Tipo Baixa, Esp\xE9" "cie Cobran\xE7" "a \r\n"));
    const QList<QStringList> lido = leCsv(fixedwidth::decodeWindows1252(bytes));
    // The header and one title: the line break inside the description must not count as a row.
    ASSERT_EQ(lido.size(), 2);
    ASSERT_EQ(lido[1].size(), 15);
    EXPECT_EQ(lido[1][4], QStringLiteral("Abc, \"a\" Carnes\nfilial"));
    EXPECT_EQ(lido[1][7], QStringLiteral("05/01/2025"));
    EXPECT_EQ(lido[1][9], QStringLiteral("10/01/2025"));
    // The decimal mark is a point, so the amount needs no quoting in a file separated by commas.
    EXPECT_EQ(lido[1][10], QStringLiteral("1234.50"));
    EXPECT_EQ(lido[1][12], QStringLiteral("0.00"));
    // The leading space is part of the value, as in the header of the same column.
    EXPECT_EQ(lido[1][14], QStringLiteral(" Cobrança Simples"));

    // The extension is added only when it is missing, whatever its case.
    EXPECT_EQ(NomeArquivoCsv(QStringLiteral("a")), QStringLiteral("a.csv"));
    EXPECT_EQ(NomeArquivoCsv(QStringLiteral("a.Csv")), QStringLiteral("a.Csv"));
    EXPECT_EQ(CampoCsv(QStringLiteral("simples")), QStringLiteral("simples"));
}

TEST_F(ListagemTest, CsvRefusalsAndAnUnwritableFolder)
{
    abreLinhas(QStringLiteral("x"));
    // No value at all ends the export silently, while an empty name gets a warning.
    const struct {
        std::optional<QString> escolhido;
        const char* mensagem; // nullptr: nothing shown
    } casos[] = {
        {std::nullopt, nullptr},
        {QString(), "ATENÇÃO: Escolha um arquivo de saída válido !"},
    };
    for (const auto& c : casos) {
        messages_.shown.clear();
        messages_.files = {c.escolhido};
        ExportaTitulosCsv(linhas_);
        if (!c.mensagem) {
            EXPECT_TRUE(messages_.shown.empty());
            continue;
        }
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.mensagem));
    }

    // A folder that cannot take the file (a missing one: a permission would
    // not stop a test run as root): the error, and no file.
    const QString ausente = pasta_.filePath(QStringLiteral("ausente/t"));
    messages_.shown.clear();
    messages_.files = {ausente};
    ExportaTitulosCsv(linhas_);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.startsWith(QStringLiteral("Erro ao Gerar Arquivo! ")))
        << messages_.shown[0].text.toStdString();
    // The chosen name has no extension, so the path to look for is the one with .csv added.
    EXPECT_FALSE(QFileInfo::exists(ausente + QStringLiteral(".csv")));

    // An old file survives a failed export: the write goes to a temporary name.
    const QString antigo = pasta_.filePath(QStringLiteral("antigo.csv"));
    {
        QFile f(antigo);
        f.open(QIODevice::WriteOnly);
        f.write("antes\r\n");
    }
    linhas_.Close();
    // Only the first of the needed columns is present, to make the export fail.
    linhas_.SetSQLText(QStringLiteral("SELECT 1 CODIGO_EMPRESA FROM DUAL"));
    linhas_.Open();
    messages_.shown.clear();
    messages_.files = {antigo};
    EXPECT_ANY_THROW(ExportaTitulosCsv(linhas_)); // a column missing: the export stops
    EXPECT_EQ(le(antigo), QByteArray("antes\r\n"));
    // Hidden files are counted too, so a temporary file left by this or an earlier failed export
    // would show up here.
    EXPECT_EQ(QDir(pasta_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Puts the full set of columns back, so that the next export meets an empty result and not a
    // missing column.
    abreLinhas(QStringLiteral("x"));

    linhas_.Close();
    exec("DELETE FROM kepra_fin.titulo_receber");
    // Opened again after the deletion, so that the query holds no rows.
    linhas_.Open();
    messages_.shown.clear();
    messages_.files = {pasta_.filePath(QStringLiteral("vazio"))};
    ExportaTitulosCsv(linhas_);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Não há dados para serem gerados !"));
    EXPECT_FALSE(QFileInfo::exists(pasta_.filePath(QStringLiteral("vazio.csv"))));
}

TEST_F(ListagemTest, ListingAsPdfText)
{
    // With the fixture's title of 150,00 this second one gives the 300,00 expected in the total.
    titulo(2, "55-1");
    abreLinhas(QStringLiteral("Abc Carnes"));
    FiltroListagem filtro;
    // The other situations stay unset, which is why Liquidados is expected with an empty box.
    filtro.abertos = true;
    filtro.empresa = QStringLiteral("(01) Matriz");
    filtro.usuario = QStringLiteral("DEMO");
    auto r = ListagemTitulos(linhas_, filtro);
    // A fixed clock makes the printed issue time predictable, down to the seconds.
    r->clock = [] { return QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)); };
    // A name other than lido.pdf, which textoDoPdf writes in the same folder.
    const QString caminho = pasta_.filePath(QStringLiteral("l.pdf"));
    report::renderToPdf(*r, caminho);
    const QString texto = textoDoPdf(le(caminho), pasta_);
    for (const char* esperado : {"Listagem de Títulos a Receber", "[X] Abertos", "[ ] Liquidados", "Empresa: (01) Matriz",
                                 "Vr. Original", "Vr. Recebido", "Vr. Atualizado", "Favorecido", "55-1", "Total",
                                 "300,00", "Emissão: 05/03/2025 14:07:09", "DEMO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(ListagemTest, ThePrintButtonListsTheTitlesReopenedInTheGridsOrder)
{
    // Ties an employee to the connected database user, with the flag for viewing titles set,
    // before the form is created.
    exec("INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber) "
         "VALUES (1, 'Demo', upper(current_user), 1)");
    auto* lista = forms::CreateForm<TF_Titulo_Receber_Novo>();
    lista->CheckBox1->setChecked(true);
    lista->CheckBox2->setChecked(true);
    lista->CheckBox3->setChecked(true);
    lista->B_PesquisaClick(lista->B_Pesquisa);
    // A title stored after the search shows only when the list is reopened.
    titulo(2, "77-1");
    // The viewer is a global hook. It is copied here and put back at the end, so that later tests
    // do not call the lambda below.
    const report::ReportViewer antes = report::reportViewer();
    const struct {
        // With no ordering, the print uses the rows already loaded and 77-1 is absent; with one,
        // the list is reopened in that order and 77-1 appears.
        const char* ordenacao;
        bool listada;
    } casos[] = {{"", false}, {"NUMERO_TITULO", true}};
    for (const auto& c : casos) {
        lista->OrdenacaoCxGrid = QString::fromLatin1(c.ordenacao);
        QString texto;
        // The lambda writes to a variable that lives for one turn of the loop, so the hook has to
        // be replaced before anything is printed after that turn.
        report::reportViewer() = [&](report::Report& r, QWidget*) {
            const QString caminho = pasta_.filePath(QStringLiteral("p.pdf"));
            report::renderToPdf(r, caminho);
            texto = textoDoPdf(le(caminho), pasta_);
        };
        lista->B_PrintClick(lista->B_Print);
        EXPECT_TRUE(texto.contains(QStringLiteral("Listagem de Títulos a Receber")));
        EXPECT_TRUE(texto.contains(QStringLiteral("[X] Liquidados")));
        EXPECT_TRUE(texto.contains(QStringLiteral("1234-1")));
        EXPECT_EQ(texto.contains(QStringLiteral("77-1")), c.listada) << c.ordenacao;
    }
    report::reportViewer() = antes;
    lista->Free();
}

TEST_F(ListagemTest, TheOneTitleReportStoredAsAttachment)
{
    // The last argument is the clock, which gives the 09:01 printed in the report. Key 99 has no
    // title, so the second call returns false and must leave no row behind.
    ASSERT_TRUE(GravaRelatorioAprovacao(1, QDate(2025, 3, 5), [] { return QDateTime(QDate(2025, 3, 5), QTime(9, 1)); }));
    EXPECT_FALSE(GravaRelatorioAprovacao(99, QDate(2025, 3, 5)));
    db::Query anexo;
    anexo.SetSQLText(QStringLiteral("SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM KEPRA_FIN.TITULO_RECEBER_ANEXO"));
    anexo.Open();
    ASSERT_EQ(anexo.RecordCount(), 1);
    const QString nome = anexo.FieldByName(QStringLiteral("NOME_RELATORIO")).AsString();
    EXPECT_TRUE(nome.startsWith(QStringLiteral("TR1_"))) << nome.toStdString();
    EXPECT_TRUE(nome.endsWith(QStringLiteral(".PDF")));
    const QByteArray pdf = anexo.FieldByName(QStringLiteral("RELATORIO_APROVACAO")).AsBytes();
    // The column holds the raw file, recognised by its opening signature, and not a path or an
    // encoded text.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QString texto = textoDoPdf(pdf, pasta_);
    for (const char* esperado : {"Título a Receber Manual", "Local", "(01) Matriz", "Número", "1234-1", "Espécie",
                                 "DM - Duplicata", "Cliente", "1 - Abc Carnes", "Vencimento Original", "10/01/2025",
                                 "150,00", "Emissão: 05/03/2025 09:01", "Usuário: "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The work file is gone from the private folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(privateFolder()).filePath(nome)));

    // A second report replaces the first in the same row.
    ASSERT_TRUE(GravaRelatorioAprovacao(1, QDate(2025, 3, 6)));
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber_anexo"), 1);

    // The other modes: shown in the viewer, or told that there is nothing.
    const report::ReportViewer antes = report::reportViewer();
    // With a title, modes 0 and 2 open the viewer and mode 1 does not. Without one, only mode 0
    // tells the user; the other two end silently.
    const struct {
        qint64 chave;
        int modo;
        bool mostrado;
        const char* mensagem;
    } casos[] = {{1, 0, true, nullptr}, {1, 2, true, nullptr}, {1, 1, false, nullptr},
                 {99, 0, false, "Não Existe dados para ser impresso."}, {99, 1, false, nullptr},
                 {99, 2, false, nullptr}};
    for (const auto& c : casos) {
        // Empty again for each case, so a title found in it proves that the viewer was called in
        // this turn.
        QString titulo;
        report::reportViewer() = [&](report::Report& r, QWidget*) { titulo = r.title; };
        messages_.shown.clear();
        GeraRelatorio(c.chave, QDate(2025, 3, 5), c.modo);
        EXPECT_EQ(titulo == QStringLiteral("Título a Receber Manual"), c.mostrado) << c.chave << " " << c.modo;
        if (c.mensagem) {
            ASSERT_EQ(messages_.shown.size(), 1u);
            EXPECT_EQ(messages_.shown[0].text, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(messages_.shown.empty());
        }
    }
    report::reportViewer() = antes;
    // None of the six calls added an attachment row.
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber_anexo"), 1);
}

TEST_F(ListagemTest, ReopeningCopiesTheTitleUnderANewNumber)
{
    exec("INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber) "
         "VALUES (1, 'Demo', upper(current_user), 1)");
    // Gives the title a fine, daily interest and a discount, so that the copy has values to carry
    // over.
    exec("UPDATE kepra_fin.titulo_receber SET numero_titulo = '1234-1', multa = 3, mora_diaria = 0.5, "
         "data_desconto = '2025-01-08', desconto = 2");
    auto* lista = forms::CreateForm<TF_Titulo_Receber_Novo>();
    lista->CheckBox1->setChecked(true);
    lista->CheckBox2->setChecked(true);
    lista->CheckBox3->setChecked(true);
    lista->B_PesquisaClick(lista->B_Pesquisa);
    // No right is named for the reopening: its button stays hidden and disabled.
    EXPECT_TRUE(lista->b_reabertura->isHidden());
    EXPECT_FALSE(lista->b_reabertura->isEnabled());
    db::Query& q = *lista->Q_Titulo_Receber;
    // The reopening works on the current row of the form's own query, so the title must be located
    // first.
    ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), {1}));
    ReabreTitulo(*lista);
    // The copy is a pending insert on the same query, so the fields read below are those of the
    // new title.
    ASSERT_EQ(q.State(), db::DataSetState::Insert);
    // A suffix is added to the whole old number: 1234-1 becomes 1234-1-1.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("1234-1-1"));
    // The link back to the title that was copied, by its key.
    EXPECT_EQ(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_ANTERIOR")).AsLargeInt(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("USUARIO_REABERTURA")).AsString(), QString::number(CodigoUsuarioBanco()));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("D"));
    // The issue date becomes today instead of being copied, unlike the discount date checked
    // below.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate(), QDate::currentDate());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_REABERTURA")).AsDate(), QDate::currentDate());
    // Amounts are compared in cents: 150.00 is 15000 and the fine of 3 is 300.
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsCents(), 15000);
    EXPECT_EQ(q.FieldByName(QStringLiteral("MULTA")).AsCents(), 300);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_DESCONTO")).AsDate(), QDate(2025, 1, 8));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(), QStringLiteral("DM"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), EmpresaAtual());
    EXPECT_NE(q.FieldByName(QStringLiteral("CHAVE")).AsLargeInt(), 1);
    // Drops the pending insert before the form is freed, so the copy is not stored.
    q.Cancel();
    lista->Free();
}

} // namespace
