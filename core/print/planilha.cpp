// Spreadsheet files and the reading of a cell's text (see the header).
#include "core/print/planilha.h"

#include "core/app/errors.h"
#include "core/db/value.h"
#include "core/print/arquivo_exportacao.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kf::print {

namespace {

// The texts are scanned by hand: a workbook reads every cell's text, and a
// pattern match per cell would cost half the export's time.
struct Cursor {
    const QChar* p;
    const QChar* end;
    bool at(char c) const { return p < end && *p == QLatin1Char(c); }
    int digits()
    {
        const QChar* start = p;
        while (p < end && p->unicode() >= '0' && p->unicode() <= '9')
            ++p;
        return int(p - start);
    }
};

// "-?d+([,.]d+)?([eE][+-]?d+)?" with no leading zero before other digits
// and at most kDigitosExatos digits; the number in `valor`.
bool leNumero(QStringView t, double& valor)
{
    Cursor c{t.data(), t.data() + t.size()};
    if (c.at('-'))
        ++c.p;
    const QChar* inteira = c.p;
    const int nInteira = c.digits();
    if (nInteira == 0 || (nInteira > 1 && *inteira == QLatin1Char('0')))
        return false;
    int nFracao = 0;
    qsizetype separador = -1;
    if (c.at(',') || c.at('.')) {
        separador = c.p - t.data();
        ++c.p;
        if ((nFracao = c.digits()) == 0)
            return false;
    }
    if (c.at('e') || c.at('E')) {
        ++c.p;
        if (c.at('+') || c.at('-'))
            ++c.p;
        if (c.digits() == 0)
            return false;
    }
    if (c.p != c.end || nInteira + nFracao > kDigitosExatos)
        return false;
    QByteArray ascii = t.toLatin1();
    if (separador >= 0)
        ascii[separador] = '.';
    bool ok = false;
    valor = ascii.toDouble(&ok);
    return ok;
}

// "dd/mm/aaaa", "dd/mm/aaaa hh:mm" or "dd/mm/aaaa hh:mm:ss", a valid one.
bool leDataHora(QStringView t, QDateTime& valor)
{
    if (t.size() != 10 && t.size() != 16 && t.size() != 19)
        return false;
    auto numero = [&](qsizetype from, qsizetype n, int& out) {
        out = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < '0' || ch > '9')
                return false;
            out = out * 10 + (ch - '0');
        }
        return true;
    };
    int d, mo, y, h = 0, mi = 0, se = 0;
    if (t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/') || !numero(0, 2, d) || !numero(3, 2, mo) ||
        !numero(6, 4, y))
        return false;
    if (t.size() > 10 && (t[10] != QLatin1Char(' ') || t[13] != QLatin1Char(':') || !numero(11, 2, h) ||
                          !numero(14, 2, mi)))
        return false;
    if (t.size() > 16 && (t[16] != QLatin1Char(':') || !numero(17, 2, se)))
        return false;
    const QDate data(y, mo, d);
    const QTime hora(h, mi, se);
    if (!data.isValid() || !hora.isValid())
        return false;
    valor = db::naiveDateTime(data, hora);
    return true;
}

// libxlsxwriter does not report a failed write of its constant-memory row
// file (a full temporary folder, a file-size limit): the workbook then closes
// without its last rows. The sheet as written is therefore read back from the
// file's end: its deflated stream is inflated (never kept whole) and the
// number of its last row compared with the rows written.
quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The last row number of the first sheet of an .xlsx; 0 when none is found.
long ultimaLinhaDaFolha(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22)
        return 0;
    const qint64 cauda = std::min<qint64>(f.size(), 65557);
    f.seek(f.size() - cauda);
    const QByteArray fim = f.read(cauda);
    const qsizetype eocd = fim.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > fim.size())
        return 0;
    const quint32 entradas = le(fim, eocd + 10, 2);
    const quint32 tamanhoCd = le(fim, eocd + 12, 4);
    f.seek(le(fim, eocd + 16, 4));
    const QByteArray cd = f.read(tamanhoCd);
    const QByteArray nome("xl/worksheets/sheet1.xml");
    qsizetype at = 0;
    for (quint32 i = 0; i < entradas && at + 46 <= cd.size(); ++i) {
        const quint32 nNome = le(cd, at + 28, 2), nExtra = le(cd, at + 30, 2), nComentario = le(cd, at + 32, 2);
        if (cd.mid(at + 46, nNome) == nome) {
            const quint32 metodo = le(cd, at + 10, 2);
            qint64 resta = le(cd, at + 20, 4);
            f.seek(le(cd, at + 42, 4));
            const QByteArray local = f.read(30);
            if (local.size() < 30)
                return 0;
            f.seek(f.pos() + le(local, 26, 2) + le(local, 28, 2));
            z_stream z{};
            if (metodo == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
                return 0;
            QByteArray ultimos; // the end of the sheet inflated so far
            char saida[65536];
            int r = Z_OK;
            while (resta > 0 && r != Z_STREAM_END) {
                QByteArray entrada = f.read(std::min<qint64>(resta, 65536));
                if (entrada.isEmpty())
                    break;
                resta -= entrada.size();
                if (metodo != 8) {
                    ultimos = (ultimos + entrada).right(4096);
                    continue;
                }
                z.next_in = reinterpret_cast<Bytef*>(entrada.data());
                z.avail_in = uInt(entrada.size());
                do {
                    z.next_out = reinterpret_cast<Bytef*>(saida);
                    z.avail_out = sizeof saida;
                    r = inflate(&z, Z_NO_FLUSH);
                    const qsizetype n = qsizetype(sizeof saida - z.avail_out);
                    ultimos = (ultimos + QByteArray::fromRawData(saida, n)).right(4096);
                } while (z.avail_in > 0 && r == Z_OK);
                if (r != Z_OK && r != Z_STREAM_END)
                    break;
            }
            if (metodo == 8)
                inflateEnd(&z);
            const qsizetype linha = ultimos.lastIndexOf("<row r=\"");
            return linha < 0 ? 0 : std::strtol(ultimos.constData() + linha + 8, nullptr, 10);
        }
        at += 46 + nNome + nExtra + nComentario;
    }
    return 0;
}

} // namespace

LeituraCelula leTextoCelula(const QString& texto)
{
    LeituraCelula l;
    const QStringView t = QStringView(texto).trimmed();
    if (leNumero(t, l.numero))
        l.tipo = TipoCelula::Numero;
    else if (leDataHora(t, l.dataHora))
        l.tipo = TipoCelula::DataHora;
    return l;
}

Planilha::Planilha(const QString& arquivo, const QString& folha, const QString& destino)
    : arquivo_(arquivo), destino_(destino)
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
    ultimaLinha_ = std::max(ultimaLinha_, linha);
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
    ultimaLinha_ = std::max(ultimaLinha_, linha);
    const QDate d = valor.date();
    const QTime t = valor.time();
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    confere(worksheet_write_datetime(folha_, lxw_row_t(linha), lxw_col_t(coluna), &dt, comHora ? dataHora_ : data_));
}

void Planilha::texto(int linha, int coluna, const QString& valor)
{
    ultimaLinha_ = std::max(ultimaLinha_, linha);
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
    if (r == LXW_NO_ERROR) {
        if (ultimaLinha_ >= 0 && ultimaLinhaDaFolha(arquivo_) != ultimaLinha_ + 1)
            throw Error(falhaIncompleta(destino_));
        return;
    }
    // A write that failed for a reason the system names (a full disk) says so.
    if (errno != 0 && r != LXW_ERROR_MEMORY_MALLOC_FAILED)
        throw Error(falhaGravacao(destino_, errno));
    confere(r);
}

} // namespace kf::print
