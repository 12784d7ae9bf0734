// Spreadsheet files and the reading of a cell's text (see the header).
#include "core/print/planilha.h"

#include "core/app/errors.h"
#include "core/db/value.h"
#include "core/print/arquivo_exportacao.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>

namespace kf::print {

namespace {

const QRegularExpression& numeroRx()
{
    static const QRegularExpression rx(QStringLiteral("^-?(\\d+)(?:[,.](\\d+))?(?:[eE][+-]?\\d+)?$"));
    return rx;
}

const QRegularExpression& dataRx()
{
    static const QRegularExpression rx(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    return rx;
}

// A number a double keeps as typed: no leading zero before other digits,
// at most kDigitosExatos digits.
bool numeroExato(const QRegularExpressionMatch& m)
{
    const QString inteira = m.captured(1);
    if (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0')))
        return false;
    return inteira.size() + m.captured(2).size() <= kDigitosExatos;
}

} // namespace

LeituraCelula leTextoCelula(const QString& texto)
{
    LeituraCelula l;
    const QString t = texto.trimmed();
    const QRegularExpressionMatch n = numeroRx().match(t);
    if (n.hasMatch() && numeroExato(n)) {
        QString ponto = t;
        ponto.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        l.numero = ponto.toDouble(&ok);
        if (ok) {
            l.tipo = TipoCelula::Numero;
            return l;
        }
    }
    const QRegularExpressionMatch d = dataRx().match(t);
    if (d.hasMatch()) {
        const QDate data(d.captured(3).toInt(), d.captured(2).toInt(), d.captured(1).toInt());
        const QTime hora = d.captured(4).isEmpty()
                               ? QTime(0, 0)
                               : QTime(d.captured(4).toInt(), d.captured(5).toInt(), d.captured(6).toInt());
        if (data.isValid() && hora.isValid()) {
            l.tipo = TipoCelula::DataHora;
            l.dataHora = db::naiveDateTime(data, hora);
            return l;
        }
    }
    return l;
}

Planilha::Planilha(const QString& arquivo, const QString& folha, const QString& destino) : destino_(destino)
{
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    const QByteArray nome = QFile::encodeName(arquivo);
    errno = 0;
    livro_ = workbook_new_opt(nome.constData(), &opcoes);
    if (!livro_)
        throw Error(falhaGravacao(destino_, errno ? errno : EIO));
    const QByteArray nomeFolha = folha.toUtf8();
    folha_ = workbook_add_worksheet(livro_, nomeFolha.constData());
    data_ = workbook_add_format(livro_);
    format_set_num_format(data_, "dd/mm/yyyy");
    dataHora_ = workbook_add_format(livro_);
    format_set_num_format(dataHora_, "dd/mm/yyyy hh:mm:ss");
    if (!folha_) {
        workbook_close(livro_);
        livro_ = nullptr;
        throw Error(falhaGravacao(destino_, EIO));
    }
}

Planilha::~Planilha()
{
    // A workbook left unclosed after a failure: closing frees it (what it
    // writes goes to the export's hidden file, which is then removed).
    if (livro_)
        workbook_close(livro_);
}

void Planilha::confere(int resultado)
{
    if (resultado != LXW_NO_ERROR)
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                        .arg(destino_, QString::fromUtf8(lxw_strerror(lxw_error(resultado)))));
}

void Planilha::numero(int linha, int coluna, double valor)
{
    confere(worksheet_write_number(folha_, lxw_row_t(linha), lxw_col_t(coluna), valor, nullptr));
}

void Planilha::inteiro(int linha, int coluna, qint64 valor)
{
    const QString digitos = QString::number(valor);
    if (digitos.size() - (valor < 0 ? 1 : 0) > kDigitosExatos)
        texto(linha, coluna, digitos);
    else
        numero(linha, coluna, double(valor));
}

void Planilha::dataHora(int linha, int coluna, const QDateTime& valor, bool comHora)
{
    const QDate d = valor.date();
    const QTime t = valor.time();
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    confere(worksheet_write_datetime(folha_, lxw_row_t(linha), lxw_col_t(coluna), &dt, comHora ? dataHora_ : data_));
}

void Planilha::texto(int linha, int coluna, const QString& valor)
{
    const QByteArray utf8 = valor.toUtf8();
    confere(worksheet_write_string(folha_, lxw_row_t(linha), lxw_col_t(coluna), utf8.constData(), nullptr));
}

void Planilha::largura(int coluna, double caracteres)
{
    confere(worksheet_set_column(folha_, lxw_col_t(coluna), lxw_col_t(coluna), caracteres, nullptr));
}

void Planilha::fecha()
{
    lxw_workbook* livro = livro_;
    livro_ = nullptr;
    errno = 0;
    const lxw_error r = workbook_close(livro);
    if (r == LXW_NO_ERROR)
        return;
    // A write that failed for a reason the system names (a full disk) says so.
    if (errno != 0 && r != LXW_ERROR_MEMORY_MALLOC_FAILED)
        throw Error(falhaGravacao(destino_, errno));
    confere(r);
}

} // namespace kf::print
