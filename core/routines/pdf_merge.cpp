// JuntaPDFs by qpdf (see station_routines.h for the decisions). Every input is
// read before the output is written; the pages are copied from them in list
// order, their streams passed through as they are (no decoding and
// recompressing), into a temporary file in the private folder that is renamed
// to the requested name only once it is complete.
#include "core/routines/station_routines.h"

#include "core/app/errors.h"
#include "core/util/private_folder.h"

#include <QDir>
#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace kf {

bool mergeDePdfFunciona();

namespace {

QString falhaJuntando(const QString& saida, const QString& motivo)
{
    return QStringLiteral("Não foi possível juntar os arquivos PDF em %1: %2").arg(saida, motivo);
}

void verificaNome(const QString& nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")
        || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome.contains(QChar(0)))
        throw Error(QStringLiteral("O nome do arquivo PDF de saída \"%1\" deve ser um nome de arquivo simples, "
                                   "sem pasta!")
                        .arg(nome));
}

// A file of this user in the folder, with a name of its own; removed unless kept.
class ArquivoTemporario {
public:
    explicit ArquivoTemporario(const QString& pasta, const QString& nome)
    {
        QByteArray modelo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".") + nome + ".XXXXXX"));
        const int fd = mkstemp(modelo.data());
        if (fd < 0)
            throw Error(falhaJuntando(QDir(pasta).filePath(nome), QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        caminho_ = modelo;
    }
    ~ArquivoTemporario()
    {
        if (!caminho_.isEmpty())
            ::unlink(caminho_.constData());
    }
    const QByteArray& caminho() const { return caminho_; }
    void mantem() { caminho_.clear(); }

private:
    QByteArray caminho_;
};

// Each input is read whole into memory and parsed from there: qpdf reading a
// file itself seeks and reads it a few bytes at a time, hundreds of system calls
// for one boleto. The bytes stay alive until the output is written.
void escreveJuntos(const QStringList& arquivos, const char* saida)
{
    std::vector<QByteArray> conteudos;
    conteudos.reserve(std::size_t(arquivos.size()));
    std::vector<std::unique_ptr<QPDF>> entradas;
    QPDF junto;
    junto.emptyPDF();
    QPDFPageDocumentHelper paginas(junto);
    for (const QString& arquivo : arquivos) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QFile::encodeName(arquivo).toStdString() + ": " + f.errorString().toStdString());
        conteudos.push_back(f.readAll());
        const QByteArray& bytes = conteudos.back();
        auto entrada = std::make_unique<QPDF>();
        entrada->setSuppressWarnings(true);
        entrada->processMemoryFile(QFile::encodeName(arquivo).constData(), bytes.constData(), std::size_t(bytes.size()));
        for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*entrada).getAllPages())
            paginas.addPage(pagina, false);
        entradas.push_back(std::move(entrada));
    }
    QPDFWriter escritor(junto, saida);
    escritor.setDecodeLevel(qpdf_dl_none);
    escritor.setCompressStreams(false);
    escritor.setObjectStreamMode(qpdf_o_preserve);
    escritor.write();
}

} // namespace

bool mergeDePdfFunciona()
{
    static const bool funciona = [] {
        try {
            QPDF vazio;
            vazio.emptyPDF();
            QPDFWriter escritor(vazio);
            escritor.setOutputMemory();
            escritor.write();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }();
    return funciona;
}

QString JuntaPDFs(const QStringList& arquivos, const QString& nome, const QString& pastaBase)
{
    verificaNome(nome);
    QString pasta;
    try {
        pasta = privateFolder(pastaBase);
    } catch (const PrivateFolderError& e) {
        throw Error(e.message());
    }
    const QString saida = QDir(pasta).filePath(nome);
    if (arquivos.isEmpty())
        throw Error(falhaJuntando(saida, QStringLiteral("nenhum arquivo foi informado")));
    ArquivoTemporario temporario(pasta, nome);
    try {
        escreveJuntos(arquivos, temporario.caminho().constData());
    } catch (const std::exception& e) {
        throw Error(falhaJuntando(saida, QString::fromLocal8Bit(e.what())));
    }
    // A file of that name is removed first: renaming over an existing file
    // makes ext4 write the new file's data to disk before the rename returns
    // (its replace-by-rename safeguard), a disk write for every boleto of a
    // batch, while the file is a work copy that needs no such guarantee.
    if (::unlink(QFile::encodeName(saida).constData()) != 0 && errno != ENOENT)
        throw Error(falhaJuntando(saida, QString::fromLocal8Bit(std::strerror(errno))));
    if (std::rename(temporario.caminho().constData(), QFile::encodeName(saida).constData()) != 0)
        throw Error(falhaJuntando(saida, QString::fromLocal8Bit(std::strerror(errno))));
    temporario.mantem();
    return saida;
}

} // namespace kf
