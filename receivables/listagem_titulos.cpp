// The receivable list's listing, one-title report, CSV export and reopening
// (see the header for the decisions).
#include "receivables/listagem_titulos.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/print/arquivo_exportacao.h"
#include "core/report/colunas_listagem.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "core/util/private_folder.h"

#include <QTemporaryFile>
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstdio>

namespace kf::receivables {

namespace {

// ---------------------------------------------------------------- CSV

// The header as the users' spreadsheets know it, separators included.
constexpr const char* kCabecalhoCsv[] = {
    "Empresa ,", "Chave ,", "Espécie ,", "Titulo ,", "Descrição ,", "Cliente ,", "Empenho ,", "Emissão ,",
    "Vencimento ,", "Vencimento Original ,", "Valor ,", "Data Baixa ,", "Valor Baixa ,", "Tipo Baixa, ",
    "Espécie Cobrança ",
};

// Picks how a field becomes text. The CSV export and the one-title report both use it, but with
// different renderings: a value of 123456 cents is "1234.56" in the CSV and "1.234,56" on paper.
enum class Formato { Texto, Data, Valor };

// One CSV column: the dataset field it reads and the format that acrescentaCampo applies to it.
struct ColunaCsv {
    const char* campo;
    Formato formato;
};

// Paired with kCabecalhoCsv by position alone, so a column added, removed or moved here needs the
// same change there. Each name must also exist in the dataset given to GravaCsvTitulos.
constexpr ColunaCsv kColunasCsv[] = {
    {"CODIGO_EMPRESA", Formato::Texto}, {"CHAVE", Formato::Texto},
    {"CODIGO_ESPECIE", Formato::Texto}, {"NUMERO_TITULO", Formato::Texto},
    {"DESCRICAO_TITULO", Formato::Texto}, {"CODIGO_CLIENTE", Formato::Texto},
    {"CODIGO_EMPENHO", Formato::Texto}, {"DATA_EMISSAO", Formato::Data},
    {"DATA_VENCIMENTO", Formato::Data}, {"DATA_VENCIMENTO_ORIGINAL", Formato::Data},
    {"VALOR", Formato::Valor}, {"DATA_BAIXA", Formato::Data},
    {"VALOR_RECEBIDO", Formato::Valor}, {"CODIGO_TIPO_BAIXA", Formato::Texto},
    {"DESCRICAO_ESPECIE_COBRANCA", Formato::Texto},
};
// Compares only the two lengths. Two entries swapped in one of the tables still compile and put
// values under the wrong heading.
static_assert(std::size(kColunasCsv) == std::size(kCabecalhoCsv));

// The separator written after a column: ", " after CODIGO_TIPO_BAIXA, "," otherwise.
const char* separadorDepois(const char* campo) { return qstrcmp(campo, "CODIGO_TIPO_BAIXA") == 0 ? ", " : ","; }

// Windows-1252, keeping the line breaks a quoted field holds; plain ASCII
// (nearly every character of a title row) is copied as it is.
void acrescenta1252(QByteArray& saida, QStringView texto)
{
    // Walks UTF-16 units, not characters: a character outside the basic plane takes two units and
    // has to be put together before conversion.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        if (u < 0x80 && (u >= 0x20 || u == u'\r' || u == u'\n')) {
            // Below 0x80, Windows-1252 and Unicode share the same codes, so one unit is one byte.
            // Other control characters, such as a tab, miss this branch and go through
            // toWindows1252.
            saida.append(char(u));
        } else if (QChar::isHighSurrogate(u) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            // Both halves become a single code point. The extra step of i then skips the low half,
            // which would otherwise be converted a second time on its own. A half without its
            // partner falls to the last branch.
            saida.append(fixedwidth::toWindows1252(QChar::surrogateToUcs4(u, texto[i + 1].unicode())));
            ++i;
        } else {
            saida.append(fixedwidth::toWindows1252(u));
        }
    }
}

// The one test for quoting, shared by CampoCsv and acrescentaCampo, so that both agree on which
// texts are quoted. Spaces do not count: "Rua A" stays bare while "Rua A, 10" is quoted.
bool precisaAspas(QStringView texto)
{
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// dd/mm/yyyy without going through a formatted string.
void acrescentaData(QByteArray& saida, const QDate& d)
{
    char b[16];
    // The widths are minimums padded with zeros, so 5 March 2024 gives "05/03/2024".
    const int n = std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    saida.append(b, n);
}

// "0.00": a point, no thousands separator.
void acrescentaValor(QByteArray& saida, qint64 centavos)
{
    // The sign is taken off first and printed by itself, because whole and cents are formatted
    // separately. For -5 cents, a is 5, a / 100 is 0 and a % 100 is 5, giving "-0.05"; dividing
    // the signed number would lose the minus in the zero whole part.
    const qint64 a = centavos < 0 ? -centavos : centavos;
    char b[32];
    const int n = std::snprintf(b, sizeof b, "%s%lld.%02lld", centavos < 0 ? "-" : "", (long long)(a / 100),
                                (long long)(a % 100));
    saida.append(b, n);
}

void acrescentaCampo(QByteArray& saida, const db::Field& f, Formato formato)
{
    // A null adds no bytes. The caller still writes the separators around it, so the row keeps its
    // number of columns.
    if (f.IsNull())
        return;
    // Dates and values hold only digits, slashes, a point or a minus, so they skip the quoting
    // test. A decimal comma in acrescentaValor would split the value into two columns.
    switch (formato) {
    case Formato::Data:
        acrescentaData(saida, f.AsDate());
        return;
    case Formato::Valor:
        acrescentaValor(saida, f.AsCents());
        return;
    case Formato::Texto: {
        // CampoCsv returns a text without special characters unchanged, so both branches write
        // what CampoCsv defines; the test here merely spares the plain case the call.
        const QString texto = f.AsString();
        if (precisaAspas(texto))
            acrescenta1252(saida, CampoCsv(texto));
        else
            acrescenta1252(saida, texto);
        return;
    }
    }
}

void gravaTudo(QFile& f, const QByteArray& bytes, const QString& destino)
{
    // QFile::write gives -1 on failure or the count it accepted, so a short write counts as an
    // error too. The message names the file the user chose, not the temporary one being written.
    // QFile buffers, so some failures show up only at the flush in GravaCsvTitulos.
    if (f.write(bytes) != bytes.size())
        throw Error(print::falhaGravacao(destino, errno));
}

// ---------------------------------------------------------------- reports

QString formatoData(const db::Field& f) { return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("dd/MM/yyyy")); }

// "#,0.00;-#,0.00" in the pt-BR separators.
QString formatoValor(const db::Field& f)
{
    // Turns cents into units with two decimals: 123456 becomes "1.234,56". A null prints as blank,
    // which keeps it apart from a real zero, "0,00".
    return f.IsNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(f.AsCents()) / 100.0, 'f', 2);
}

// Builds a right-aligned amount. The text is replaced at print time from the context's dataset, so
// it follows the row being printed. The lambda holds its own copy of campo, since it runs long
// after this function's reference argument may be gone.
report::Element valor(const QString& nome, double left, double top, double width, const QString& campo)
{
    report::Element e = report::dbText(nome, left, top, width, 17, campo);
    e.alignment = Qt::AlignRight | Qt::AlignTop;
    e.onPrint = [campo](report::Element&, const report::PrintContext& ctx, QString& texto) {
        texto = formatoValor(ctx.dataset->FieldByName(campo));
    };
    return e;
}

// The date counterpart of valor(): same print-time replacement and captured field name, but with
// the default alignment of dbText.
report::Element data(const QString& nome, double left, double top, double width, const QString& campo)
{
    report::Element e = report::dbText(nome, left, top, width, 17, campo);
    e.onPrint = [campo](report::Element&, const report::PrintContext& ctx, QString& texto) {
        texto = formatoData(ctx.dataset->FieldByName(campo));
    };
    return e;
}

// A footer label "prefix" + the printing date in `formato`.
report::Element emissao(const QString& nome, double left, double top, double width, const QString& formato)
{
    report::Element e = report::label(nome, left, top, width, 17, QStringLiteral("Emissão:"));
    // The date comes from the print context rather than from the moment the report is built, so a
    // clock set on the report afterwards, as GravaRelatorioAprovacao does, can still govern it.
    e.onPrint = [formato](report::Element&, const report::PrintContext& ctx, QString& texto) {
        texto = QStringLiteral("Emissão: ") + ctx.printedAt.toString(formato);
    };
    return e;
}

// The one-title report's header: label and field, one line each.
struct LinhaCabecalho {
    const char* rotulo;
    const char* campo;
    Formato formato;
};

// Printed from top to bottom in this order. Each field must be a column or alias of
// sqlRelatorioTituloReceber; the band's height is worked out from the number of entries, so a new
// line needs no change to the layout.
constexpr LinhaCabecalho kCabecalhoRelatorio[] = {
    {"Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", Formato::Texto},
    {"Empresa", "RAZAO_SOCIAL_EMPRESA", Formato::Texto},
    {"Chave", "CHAVE", Formato::Texto},
    {"Número", "NUMERO_TITULO", Formato::Texto},
    {"Espécie", "DESCRICAO_ESPECIE_TITULO", Formato::Texto},
    {"Cliente", "RAZAO_SOCIAL_CLIENTE", Formato::Texto},
    {"Emitente", "RAZAO_SOCIAL_EMITENTE", Formato::Texto},
    {"Agente", "RAZAO_SOCIAL_REPRESENTANTE", Formato::Texto},
    {"Conta Contábil", "DESCRICAO_EMPENHO", Formato::Texto},
    {"Banco", "NOME_BANCO", Formato::Texto},
    {"Conta Corrente", "NOME_CONTA_CORRENTE", Formato::Texto},
    {"Movimento", "DATA_EMISSAO", Formato::Data},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", Formato::Data},
    {"Vencimento", "DATA_VENCIMENTO", Formato::Data},
    {"Moeda", "DESCRICAO_INDICE", Formato::Texto},
    {"Valor", "VALOR", Formato::Valor},
    {"Multa", "MULTA", Formato::Valor},
    {"Mora Diária", "MORA_DIARIA", Formato::Valor},
    {"Desconto", "DESCONTO", Formato::Valor},
    {"Data Desconto", "DATA_DESCONTO", Formato::Data},
    {"Abatimento", "ABATIMENTO", Formato::Valor},
    {"Valor Atualizado", "VALOR_ATUALIZADO", Formato::Valor},
    {"Criação", "CRIACAO", Formato::Texto},
};

// The listing's columns: caption, field, kind, left, width.
constexpr report::ColunaListagem kColunasListagem[] = {
    {"Emp.", "CODIGO_EMPRESA", report::FormatoColuna::Texto, 0, 30},
    {"Chave", "CHAVE", report::FormatoColuna::Texto, 32, 50},
    {"Esp.", "CODIGO_ESPECIE", report::FormatoColuna::Texto, 84, 30},
    {"Número", "NUMERO_TITULO", report::FormatoColuna::Texto, 116, 80},
    {"Favorecido", "DESCRICAO_TITULO", report::FormatoColuna::Texto, 198, 170},
    {"Emissão", "DATA_EMISSAO", report::FormatoColuna::Data, 370, 64},
    {"Vencimento", "DATA_VENCIMENTO", report::FormatoColuna::Data, 436, 64},
    {"Vr. Original", "VALOR", report::FormatoColuna::Valor, 502, 80},
    {"Vr. Recebido", "VALOR_RECEBIDO_GRID", report::FormatoColuna::Valor, 584, 80},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", report::FormatoColuna::Valor, 666, 80},
};
// The three amounts are the last three columns.
constexpr size_t kValoresListagem = 3;

using report::CaixaMarcada;

// ARQUIVO is made by the query from the title's key and the database clock, so title 123 stored on
// 5 March 2024 at 14:15:30 is named "TR123_05032024_141530.PDF".
QString arquivoRelatorio(db::Query& q) { return q.FieldByName(QStringLiteral("ARQUIVO")).AsString() + QStringLiteral(".PDF"); }

// Leaves q open with the title's row, or empty when the key finds none; callers test IsEmpty()
// before building a report. The statement is replaced while the query is closed, and both
// parameters are set before it opens.
void abreRelatorio(db::Query& q, qint64 chave, const QDate& hoje)
{
    q.Close();
    q.SetSQLText(sqlRelatorioTituloReceber());
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q.ParamByName(QStringLiteral("HOJE")).SetAsDate(hoje);
    q.Open();
}

// Writes the attachment row of the title: updated, or inserted when none.
void gravaAnexo(qint64 chave, const QString& nome, const QByteArray& pdf)
{
    db::Query u;
    u.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_RECEBER_ANEXO SET NOME_RELATORIO = :nome, "
                                "RELATORIO_APROVACAO = :pdf WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
    u.ParamByName(QStringLiteral("nome")).SetAsString(nome);
    u.ParamByName(QStringLiteral("pdf")).SetAsBlob(pdf);
    u.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    u.ExecSQL();
    // A count of zero means that the title has no attachment row yet, since Oracle counts matched
    // rows even when the values do not change. Without this return a second row would be inserted
    // for the same title.
    if (u.RowsAffected() > 0)
        return;
    db::Query i;
    // The row's own id comes from the sequence, while :chave is the title's key. The insert runs
    // on the same terms as the update, with no commit here, so the caller decides whether it
    // stays.
    i.SetSQLText(QStringLiteral("INSERT INTO KEPRA_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, "
                                "SEQUENCIAL_TITULO_RECEBER, NOME_RELATORIO, RELATORIO_APROVACAO) VALUES "
                                "(KEPRA_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, :chave, :nome, :pdf)"));
    i.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    i.ParamByName(QStringLiteral("nome")).SetAsString(nome);
    i.ParamByName(QStringLiteral("pdf")).SetAsBlob(pdf);
    i.ExecSQL();
}

// Removes a work file however the step that uses it ends.
} // namespace

// ---------------------------------------------------------------- CSV

QString NomeArquivoCsv(const QString& escolhido)
{
    // "titulos.CSV" is kept as it is, "titulos" becomes "titulos.csv", and "titulos.txt" becomes
    // "titulos.txt.csv", because another extension is not replaced.
    return escolhido.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? escolhido
                                                                            : escolhido + QStringLiteral(".csv");
}

// Inner quotes are doubled before the outer pair is added; the other order would double the outer
// ones as well. For example, Bar "Sol", Centro becomes "Bar ""Sol"", Centro".
QString CampoCsv(const QString& texto)
{
    if (!precisaAspas(texto))
        return texto;
    QString t = texto;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The dataset must be open, as its fields are looked up and its rows walked through its own
// cursor. Everything goes to the temporary path, and conclui() is reached only if no step has
// raised.
void GravaCsvTitulos(db::Dataset& titulos, const QString& arquivo)
{
    print::ArquivoExportacao saida(arquivo);
    QFile f(saida.temporario());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(print::falhaGravacao(arquivo, errno));
    // The headings carry their own commas, so they are joined with nothing between them. They are
    // UTF-8 literals and pass through the same conversion as the rows.
    QByteArray linha;
    for (const char* c : kCabecalhoCsv)
        acrescenta1252(linha, QString::fromUtf8(c));
    linha.append("\r\n");
    gravaTudo(f, linha, arquivo);

    // Fields are looked up once, before the loop, instead of by name for every row. The pointers
    // are read again after each Next(), so the loop must not close or reopen the dataset.
    std::vector<db::Field*> campos;
    for (const ColunaCsv& c : kColunasCsv)
        campos.push_back(&titulos.FieldByName(QLatin1String(c.campo)));
    QByteArray bloco;
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
        // The separator is written ahead of each column but the first and depends on the column
        // before it. Thus ", " falls between CODIGO_TIPO_BAIXA and DESCRICAO_ESPECIE_COBRANCA, and
        // the row ends without a trailing comma.
        for (size_t i = 0; i < std::size(kColunasCsv); ++i) {
            if (i > 0)
                bloco.append(separadorDepois(kColunasCsv[i - 1].campo));
            acrescentaCampo(bloco, *campos[i], kColunasCsv[i].formato);
        }
        bloco.append("\r\n");
        // Rows gather in memory and are written once they reach 65536 bytes, which keeps memory
        // bounded on long lists without one write per row. The test comes after a whole row, so a
        // block can run slightly over.
        if (bloco.size() >= 1 << 16) {
            gravaTudo(f, bloco, arquivo);
            bloco.clear();
        }
    }
    // Writes what remains below the block size. With nothing left, zero bytes are written and zero
    // expected, so no error is raised.
    gravaTudo(f, bloco, arquivo);
    // Pushes out QFile's buffer while a failure, such as a full disk, can still be reported. It
    // has to come before conclui(), or an incomplete file could take the place of the older one.
    if (!f.flush())
        throw Error(print::falhaGravacao(arquivo, errno));
    f.close();
    // The file is closed first, so that the finished export is not replaced while this handle
    // still holds it open.
    saida.conclui();
}

// The file is asked for before the titles are checked, so an empty list is reported only after a
// name is chosen. No file is created until all the checks pass.
void ExportaTitulosCsv(db::Dataset& titulos)
{
    FileDialogRequest pedido;
    pedido.filter = QStringLiteral("*.csv");
    const std::optional<QString> escolhido = messages().chooseFile(pedido);
    // Cancelling the dialog ends quietly; a blank name, tested next, is an error that the user is
    // told about.
    if (!escolhido)
        return;
    if (escolhido->trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), MsgType::Error, mbOK);
        return;
    }
    // Active() is tested first, so IsEmpty() is not asked of a closed dataset.
    if (!titulos.Active() || titulos.IsEmpty()) {
        MessageDlg(QStringLiteral("Não há dados para serem gerados !"), MsgType::Information, mbOK);
        return;
    }
    // Only Error becomes a message here; other exceptions pass on to the caller. The return in the
    // handler keeps the success message from following a failure.
    try {
        GravaCsvTitulos(titulos, NomeArquivoCsv(*escolhido));
    } catch (const Error& e) {
        MessageDlg(print::mensagemErroArquivo(e.message()), MsgType::Error, mbOK);
        return;
    }
    MessageDlg(QStringLiteral("Arquivo gerado !"), MsgType::Information, mbOK);
}

// ---------------------------------------------------------------- reports

QString sqlRelatorioTituloReceber()
{
    // The left joins keep the title when a lookup is missing; CONFIG_KEPRA is an inner join, so it
    // must hold exactly one row to give one row per title. The CASEs leave optional names null
    // rather than printing a lone " - ". For an index other than MOEDA_NACIONAL, VALOR_ATUALIZADO
    // is the unsettled part times the index at HOJE: 100.00 less 40.00 settled, at 5, gives
    // 300.00. Otherwise the package function computes it and HOJE has no effect.
    return QStringLiteral(R"(SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.NUMERO_TITULO,
       '(' || TO_CHAR(T.CODIGO_EMPRESA_LOCAL, 'fm00') || ') ' || EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       '(' || TO_CHAR(T.CODIGO_EMPRESA, 'fm00') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       CASE WHEN T.CODIGO_CLIENTE_EMITENTE IS NOT NULL THEN T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL END RAZAO_SOCIAL_EMITENTE,
       CASE WHEN T.CODIGO_REPRESENTANTE IS NOT NULL THEN T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL END RAZAO_SOCIAL_REPRESENTANTE,
       T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO DESCRICAO_EMPENHO,
       CASE WHEN T.CODIGO_BANCO IS NOT NULL THEN T.CODIGO_BANCO || ' - ' || B.NOME END NOME_BANCO,
       CASE WHEN T.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CC.NUMERO_CONTA || ' - ' || CC.NOME END NOME_CONTA_CORRENTE,
       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, I.DESCRICAO DESCRICAO_INDICE,
       T.VALOR, T.MULTA, T.MORA_DIARIA, T.DESCONTO, T.DATA_DESCONTO, MN.CIFRA CIFRA_MOEDA_NACIONAL, T.ABATIMENTO,
       CASE WHEN T.CODIGO_INDICE IS NOT NULL AND T.CODIGO_INDICE <> K.MOEDA_NACIONAL
            THEN (T.VALOR - ROUND(KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER, :HOJE, T.CODIGO_INDICE), 2))
                 * KEPRA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)
            ELSE KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) END VALOR_ATUALIZADO,
       T.USUARIO_CRIACAO || ' ' || TO_CHAR(T.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') CRIACAO,
       T.OBSERVACAO,
       'TR' || T.SEQUENCIAL_TITULO_RECEBER || '_' || TO_CHAR(SYSDATE, 'ddmmyyyy_hh24miss') ARQUIVO
  FROM KEPRA_FIN.TITULO_RECEBER T
  JOIN KEPRA.CONFIG_KEPRA K ON 1 = 1
  LEFT JOIN KEPRA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL
  LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN KEPRA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE
  LEFT JOIN KEPRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT JOIN KEPRA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN KEPRA_FIN.INDICE MN ON MN.CODIGO_INDICE = K.MOEDA_NACIONAL
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)");
}

// The report holds a pointer to the dataset, not its rows, so the dataset must stay open and
// outlive it until printing ends. The fields expected are those of sqlRelatorioTituloReceber.
std::unique_ptr<report::Report> RelatorioTituloReceber(db::Dataset& relatorio, const QString& usuario)
{
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Título a Receber Manual");
    r->dataset = &relatorio;
    report::Band& topo = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 60);
    // Without a logo the space stays blank: the title starts at 130 either way, clear of the
    // image's 120 of width.
    if (const std::optional<QImage> logo = LogotipoEmpresa()) {
        report::Element img = report::image(QStringLiteral("ppImage1"), 0, 0, 120, 50, *logo);
        img.stretch = img.keepAspect = true;
        topo.add(img);
    }
    report::Element titulo = report::label(QStringLiteral("ppTitulo"), 130, 10, 400, 24, r->title);
    titulo.font.setPointSize(14);
    topo.add(titulo);

    // Each header line takes 20 and the note needs the last 80. With the 23 lines of the table the
    // band is 540 high; the note starts at 460 and, being 70 high, ends at 530.
    report::Band& corpo = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"),
                                     20.0 * double(std::size(kCabecalhoRelatorio)) + 80);
    double top = 0;
    int n = 0;
    for (const LinhaCabecalho& l : kCabecalhoRelatorio) {
        const QString campo = QString::fromLatin1(l.campo);
        ++n;
        corpo.add(report::label(QStringLiteral("ppLabel%1").arg(n), 0, top, 150, 17, QString::fromUtf8(l.rotulo)));
        const QString nome = QStringLiteral("ppDBText%1").arg(n);
        // Amounts get right alignment and the Brazilian format, dates get day/month/year, and the
        // rest prints the field's text in a wider box for names.
        corpo.add(l.formato == Formato::Valor  ? valor(nome, 160, top, 120, campo)
                  : l.formato == Formato::Data ? data(nome, 160, top, 120, campo)
                                               : report::dbText(nome, 160, top, 520, 17, campo));
        top += 20;
    }
    corpo.add(report::label(QStringLiteral("ppLabelObservacao"), 0, top, 150, 17, QStringLiteral("Observação")));
    // After the loop, top stands just below the last line, so the note moves down by itself as the
    // table grows.
    report::Element obs = report::dbText(QStringLiteral("ppDBMemo1"), 160, top, 520, 70, QStringLiteral("OBSERVACAO"));
    obs.wordWrap = true;
    corpo.add(obs);

    report::Band& rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"), 20);
    rodape.add(emissao(QStringLiteral("ppEmissao"), 0, 0, 200, QStringLiteral("dd/MM/yyyy hh:mm")));
    rodape.add(report::sysData(QStringLiteral("ppPagina"), 300, 0, 100, 17, report::SysDataKind::PageNumber,
                               QStringLiteral("Página: ")));
    rodape.add(report::label(QStringLiteral("ppUsuario"), 450, 0, 250, 17, QStringLiteral("Usuário: ") + usuario));
    return r;
}

// Borrows the dataset as RelatorioTituloReceber does. The filter is only printed in the heading;
// it selects no rows, so it has to describe the titles the dataset already holds.
std::unique_ptr<report::Report> ListagemTitulos(db::Dataset& titulos, const FiltroListagem& filtro)
{
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Listagem de Títulos a Receber");
    r->dataset = &titulos;
    r->setOrientation(report::Orientation::Landscape);
    report::Band& topo = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 70);
    report::Element titulo = report::label(QStringLiteral("ppTitulo"), 0, 0, 500, 24, r->title);
    titulo.font.setPointSize(14);
    topo.add(titulo);
    topo.add(report::label(QStringLiteral("ppAbertos"), 0, 28, 110, 17, CaixaMarcada(filtro.abertos, "Abertos")));
    topo.add(report::label(QStringLiteral("ppLiquidados"), 115, 28, 110, 17, CaixaMarcada(filtro.liquidados, "Liquidados")));
    topo.add(report::label(QStringLiteral("ppVencidos"), 230, 28, 110, 17, CaixaMarcada(filtro.vencidos, "Vencidos")));
    topo.add(report::label(QStringLiteral("ppEmpresa"), 350, 28, 400, 17, QStringLiteral("Empresa: ") + filtro.empresa));
    report::Band& linha = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), 18);
    // Headings and row fields come from the same column table, which keeps each caption tied to
    // its field.
    report::AdicionaColunas(topo, 50, linha, kColunasListagem);
    // last() takes the final entries of the table: VALOR, VALOR_RECEBIDO_GRID and
    // VALOR_ATUALIZADO. A column added after them would be totalled in place of VALOR.
    report::AdicionaTotais(*r, linha, std::span(kColunasListagem).last(kValoresListagem));
    report::Band& rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"), 20);
    rodape.add(emissao(QStringLiteral("ppEmissao"), 0, 0, 220, QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    rodape.add(report::sysData(QStringLiteral("ppPagina"), 400, 0, 100, 17, report::SysDataKind::PageNumber,
                               QStringLiteral("Página: ")));
    rodape.add(report::label(QStringLiteral("ppUsuario"), 600, 0, 250, 17, filtro.usuario));
    return r;
}

// Renders the PDF to a file, reads it back and stores its bytes. Nothing is committed here, and an
// exception at any step before gravaAnexo leaves the attachment untouched.
bool GravaRelatorioAprovacao(qint64 chave, const QDate& hoje, const std::function<QDateTime()>& relogio)
{
    db::Query q;
    abreRelatorio(q, chave, hoje);
    if (q.IsEmpty())
        return false;
    const QString nome = arquivoRelatorio(q);
    // A work file of its own: two sessions of one user may store the same
    // title's report at once; the attachment keeps the title's name.
    QTemporaryFile pdf(QDir(privateFolder()).filePath(QStringLiteral("relatorio-XXXXXX.pdf")));
    // Opening is what creates the file and settles its unique name. It is then closed so that
    // renderToPdf can write to it by name; the QTemporaryFile object deletes it when the function
    // ends, by return or by exception.
    if (!pdf.open())
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(pdf.fileTemplate(), pdf.errorString()));
    pdf.close();
    std::unique_ptr<report::Report> r = RelatorioTituloReceber(q, UsuarioBanco().trimmed());
    // Set before rendering. An empty function leaves the report's own clock in place.
    if (relogio)
        r->clock = relogio;
    report::renderToPdf(*r, pdf.fileName());
    // Read through a second handle, because the renderer wrote by name and not through the
    // temporary file object.
    QFile f(pdf.fileName());
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(pdf.fileName(), f.errorString()));
    const QByteArray bytes = f.readAll();
    f.close();
    gravaAnexo(chave, nome, bytes);
    return true;
}

// Value 1 works without any window or message, while the others open the preview over parent. When
// the title has no row, 0 tells the user and values such as 2 return silently.
void GeraRelatorio(qint64 Chave, const QDate& Data, int GeraArquivo, QWidget* parent)
{
    if (GeraArquivo == 1) {
        // The commit is reached only if storing raised nothing. The result of
        // GravaRelatorioAprovacao is not examined, so a title without a row ends with nothing
        // stored and no notice.
        db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_relatorio_aprovacao"));
        GravaRelatorioAprovacao(Chave, Data);
        unidade.commit();
        return;
    }
    db::Query q;
    abreRelatorio(q, Chave, Data);
    if (q.IsEmpty()) {
        if (GeraArquivo == 0)
            MessageDlg(QStringLiteral("Não Existe dados para ser impresso."), MsgType::Information, mbOK);
        return;
    }
    std::unique_ptr<report::Report> r = RelatorioTituloReceber(q, UsuarioBanco().trimmed());
    // The report reads from q while it is shown, so q is closed only after the preview returns.
    report::previewReport(*r, parent);
    q.Close();
}

void ImprimeListagem(TF_Titulo_Receber_Novo& lista)
{
    // The filter is read from the list's controls at the moment of printing, not from the query's
    // parameters.
    FiltroListagem filtro;
    filtro.abertos = lista.CheckBox1->isChecked();
    filtro.liquidados = lista.CheckBox2->isChecked();
    filtro.vencidos = lista.CheckBox3->isChecked();
    filtro.usuario = UsuarioBanco().trimmed();
    filtro.empresa = lista.DBLookupComboBox1->currentText();
    db::Query& titulos = *lista.Q_Titulo_Receber;
    // Reruns the query before the report is built on it; without a grid ordering the rows already
    // loaded are used as they are.
    if (!lista.OrdenacaoCxGrid.isEmpty()) {
        titulos.Close();
        titulos.Open();
    }
    std::unique_ptr<report::Report> r = ListagemTitulos(titulos, filtro);
    report::previewReport(*r, &lista);
}

// ---------------------------------------------------------------- reopening

void ReabreTitulo(TF_Titulo_Receber_Novo& lista)
{
    db::Query& titulos = *lista.Q_Titulo_Receber;
    if (!titulos.Active() || titulos.IsEmpty())
        return;
    // Fetched before the new row is begun, so a failure here leaves the list without a half-filled
    // title.
    const int usuario = CodigoUsuarioBanco();
    db::Query antigo;
    antigo.SetSQLText(QStringLiteral(
        "SELECT NUMERO_TITULO, CODIGO_CLIENTE, CODIGO_EMPENHO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, "
        "MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ABATIMENTO, DESPESAS, NUMERO_TITULO_BANCO, "
        "CODIGO_EMPRESA_ORIGEM, CODIGO_REPRESENTANTE, COMISSAO, TERMO_RESPONSABILIDADE, SEQUENCIAL_ESPECIE_TITULO "
        "FROM (SELECT T.*, T.CODIGO_EMPRESA_LOCAL CODIGO_EMPRESA_ORIGEM FROM KEPRA_FIN.TITULO_RECEBER T) X "
        "WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
    // The key and the kind's code are taken from the list now, because Append() makes the new,
    // blank row current. The code must come from here: the query on the old title brings only
    // SEQUENCIAL_ESPECIE_TITULO.
    const qint64 chave = titulos.FieldByName(QStringLiteral("CHAVE")).AsLargeInt();
    const QVariant especie = titulos.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value();
    antigo.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    antigo.Open();
    if (antigo.IsEmpty())
        return;
    // Reached only once the old title has been found. The row is filled but not posted in this
    // function, so it stays in insertion for the user to complete, save or cancel.
    titulos.Append();
    // Copies the raw value between fields of the same name, nulls included, so a null in the old
    // title overwrites any default in the new row.
    auto copia = [&](const char* campo) {
        titulos.FieldByName(QLatin1String(campo)).SetValue(antigo.FieldByName(QLatin1String(campo)).Value());
    };
    // Title "1234" becomes "1234-1", and reopening that one gives "1234-1-1": the suffix is
    // appended, not counted up.
    titulos.FieldByName(QStringLiteral("NUMERO_TITULO"))
        .SetAsString(antigo.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() + QStringLiteral("-1"));
    for (const char* campo : {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "DATA_VENCIMENTO",
                              "DATA_VENCIMENTO_ORIGINAL", "VALOR", "MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO",
                              "DESPESAS", "NUMERO_TITULO_BANCO", "CODIGO_REPRESENTANTE", "COMISSAO",
                              "TERMO_RESPONSABILIDADE"})
        copia(campo);
    // The old title's local company travels under the alias CODIGO_EMPRESA_ORIGEM, hence no
    // copia(), which needs equal names. CODIGO_EMPRESA, set at the end, is the current company
    // instead.
    titulos.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))
        .SetValue(antigo.FieldByName(QStringLiteral("CODIGO_EMPRESA_ORIGEM")).Value());
    titulos.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(especie);
    // Unlike the fields above, an empty discount date is not copied, so the new row keeps whatever
    // Append() gave it.
    if (!antigo.FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull())
        copia("DATA_DESCONTO");
    // With a valid date and a null time, QDateTime takes midnight, so issue and reopening carry
    // the same day with no time of day.
    const QDateTime hoje(QDate::currentDate(), QTime());
    // Links the new title to the one it was copied from; the old title itself is not changed here.
    titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_ANTERIOR")).SetAsInteger(chave);
    titulos.FieldByName(QStringLiteral("DATA_REABERTURA")).SetAsDateTime(hoje);
    titulos.FieldByName(QStringLiteral("DATA_EMISSAO")).SetAsDateTime(hoje);
    titulos.FieldByName(QStringLiteral("ORIGEM")).SetAsString(QStringLiteral("D"));
    titulos.FieldByName(QStringLiteral("USUARIO_REABERTURA")).SetAsString(QString::number(usuario));
    titulos.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(EmpresaAtual());
}

} // namespace kf::receivables

// ---------------------------------------------------------------- the list's controls

namespace kf::receivables {

// The button and the popup entry run the same handler, so a change to the export reaches both.
void TF_Titulo_Receber_Novo::criaAcoes()
{
    b_exportar = AddSpeedButton(QStringLiteral("b_exportar"), tr("Exportar"), tr("Exportar os títulos para CSV"),
                                [this](QObject* s) { b_exportarClick(s); });
    Exportar1 = AddMenuItem(PopupMenu1, QStringLiteral("Exportar1"), tr("Exportar"), {},
                            [this](QObject* s) { b_exportarClick(s); });
    // No right is named for the reopening: the button stays hidden and disabled.
    b_reabertura = AddSpeedButton(QStringLiteral("b_reabertura"), tr("&Reabertura"), tr("Reabrir o título"),
                                  [this](QObject* s) { b_reaberturaClick(s); }, false);
    b_reabertura->setEnabled(false);
}

// The base's print handler is not run: it would list the grid, and this
// window prints its own listing.
void TF_Titulo_Receber_Novo::B_PrintClick(QObject* Sender)
{
    // Acts only when the print button itself is the sender; a call with another sender does
    // nothing.
    if (Sender != B_Print)
        return;
    // A local object, so the wait cursor is in force until ImprimeListagem returns or raises.
    forms::SqlWaitCursor espera;
    ImprimeListagem(*this);
}

// Exports the list's own query, so the file holds the rows of the current search, and the export
// moves that query's cursor.
void TF_Titulo_Receber_Novo::b_exportarClick(QObject*) { ExportaTitulosCsv(*Q_Titulo_Receber); }

void TF_Titulo_Receber_Novo::b_reaberturaClick(QObject*)
{
    // criaAcoes leaves the button disabled, so a call arriving by another road stops here unless
    // something has enabled it since.
    if (!b_reabertura->isEnabled())
        return;
    ReabreTituloNoDetalhe(*this);
}

} // namespace kf::receivables
