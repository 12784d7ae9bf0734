// The collection-file container and its owning title list (blArquivos.h).
#include "boleto_engine/blArquivos.h"

#include "boleto_engine/blCobranca.h"
#include "boleto_engine/blDigitos.h"
#include "core/fixedwidth/fixed_width.h"
#include "core/fixedwidth/line_source.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace kf::boleto {

// ---- TblTituloList ----------------------------------------------------------

void TblTituloList::verificarIndice(int Index, int limite) const
{
    // The limit is inclusive. Insert passes Count() so that it can append; GetItem and SetItem
    // pass Count() - 1, which is -1 on an empty list and refuses every index.
    if (Index < 0 || Index > limite)
        throw EblErro(QStringLiteral("Índice da lista de títulos fora dos limites (%1)").arg(Index));
}

int TblTituloList::Add(const TblTitulo& ATitulo)
{
    // The copy is complete before it enters the list, so a failure in Assign leaves the list as it
    // was. The vector holds pointers, so references from GetItem stay valid when it grows.
    auto copia = std::make_unique<TblTitulo>();
    copia->Assign(ATitulo);
    m_itens.push_back(std::move(copia));
    return Count() - 1;
}

void TblTituloList::Insert(int Index, TblTitulo* ATitulo)
{
    // This check throws before the list takes ownership, so after a bad index the caller still
    // owns ATitulo.
    verificarIndice(Index, Count());
    m_itens.insert(m_itens.begin() + Index, std::unique_ptr<TblTitulo>(ATitulo));
}

TblTitulo& TblTituloList::GetItem(int Index) const
{
    verificarIndice(Index, Count() - 1);
    return *m_itens[size_t(Index)];
}

void TblTituloList::SetItem(int Index, TblTitulo* ATitulo)
{
    verificarIndice(Index, Count() - 1);
    // Without this test, reset would free the title and leave the list holding a dangling pointer
    // to it.
    if (m_itens[size_t(Index)].get() == ATitulo)
        return;
    m_itens[size_t(Index)].reset(ATitulo);
}

int TblTituloList::IndexOf(const TblTitulo* ATitulo) const
{
    for (size_t i = 0; i < m_itens.size(); ++i)
        if (m_itens[i].get() == ATitulo)
            return int(i);
    return -1;
}

int TblTituloList::Remove(const TblTitulo* ATitulo)
{
    const int i = IndexOf(ATitulo);
    // erase frees the title, so ATitulo must not be used once an index other than -1 comes back.
    if (i >= 0)
        m_itens.erase(m_itens.begin() + i);
    return i;
}

int TblTituloList::FindInstanceOf(const QMetaObject* AClass, bool AExact, int AStartAt) const
{
    // Every item is a TblTitulo (the class has no subclasses).
    const QMetaObject* classe = &TblTitulo::staticMetaObject;
    // A null AClass matches nothing in either mode. As all items share one class, the rest of the
    // answer depends on the start index alone.
    const bool serve = AExact ? classe == AClass : (AClass && classe->inherits(AClass));
    if (!serve || AStartAt >= Count())
        return -1;
    return AStartAt < 0 ? 0 : AStartAt;
}

// ---- TblCobranca: remittance --------------------------------------------------

namespace {

void exigirTitulos(const TblCobranca& c)
{
    if (c.Titulos().Count() == 0)
        throw EblErro(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
}

void forcarTipoRemessa(TblCobranca& c)
{
    // A test remittance keeps its kind; any other value, such as the default tmRetorno, becomes
    // tmRemessa.
    if (c.TipoMovimento != tmRemessa && c.TipoMovimento != tmRemessaTeste)
        c.TipoMovimento = tmRemessa;
}

// Every line in Windows-1252 followed by CR LF, through a temporary file
// renamed over the target when complete.
void gravarLinhas(const QString& nome, const QStringList& linhas)
{
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString& l : linhas)
        total += l.size() + 2;
    bytes.reserve(total);
    for (const QString& l : linhas) {
        bytes += fixedwidth::encodeWindows1252(l);
        bytes += "\r\n";
    }
    QSaveFile arquivo(nome);
    // commit comes last in the chain, so a failed open or a short write skips it, and QSaveFile
    // then discards the temporary file.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw EblErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nome, arquivo.errorString()));
}

} // namespace

bool TblCobranca::GerarRemessa()
{
    // Must come before GetItem(0), which would otherwise fail with an index error, and before the
    // movement kind is changed.
    exigirTitulos(*this);
    QStringList linhas;
    forcarTipoRemessa(*this);
    // The first title alone chooses the bank; the banks of the other titles are not compared here.
    const QString codigo = F(m_titulos.GetItem(0).Cedente.ContaBancaria.Banco.Codigo(), 3);
    const bool gerou = GerarRemessaDe(codigo, this, linhas);
    if (gerou)
        gravarLinhas(NomeArquivo, linhas);
    return gerou;
}

// ---- TblCobranca: return ------------------------------------------------------

QStringList LinhasDoArquivo(QByteArrayView bytes)
{
    // Declared at this level because bytes becomes a view into it and is read until the loop below
    // ends.
    QByteArray convertidos;
    bool utf8 = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        utf8 = true;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 is cut into lines as UTF-8, so one line source serves all.
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        convertidos = QString(d(bytes.sliced(2))).toUtf8();
        bytes = convertidos;
        utf8 = true;
    }
    QStringList linhas;
    fixedwidth::LineSource fonte(bytes);
    while (fonte.next())
        linhas << (utf8 ? QString::fromUtf8(fonte.line()) : fixedwidth::decodeWindows1252(fonte.line()));
    return linhas;
}

namespace {

QStringList lerArquivo(const QString& nome)
{
    QFile arquivo(nome);
    // Tested apart from open so that a missing file, or a directory, gets its own message.
    if (!QFileInfo(nome).isFile())
        throw EblErro(QStringLiteral("O arquivo %1 não foi localizado").arg(nome));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EblErro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nome, arquivo.errorString()));
    try {
        return LinhasDoArquivo(fixedwidth::readAllOrThrow(arquivo));
    } catch (const std::runtime_error& e) {
        throw EblErro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nome, QString::fromUtf8(e.what())));
    }
}

// The bank code of a return by its first line, with its layout set.
QString codigoDoRetorno(TblCobranca& c, const QString& primeira)
{
    if (primeira.size() == 240) {
        c.LayoutArquivo = laCNAB240;
        // Index 142 is position 143 of the line. The layout is already set at this point, so it
        // stays changed when the file is refused.
        if (primeira[142] != u'2')
            throw EblErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        return primeira.left(3);
    }
    if (primeira.size() == 400) {
        c.LayoutArquivo = laCNAB400;
        if (!primeira.startsWith(u"02RETORNO01COBRANCA"))
            throw EblErro(c.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        // Index 76 for three characters is positions 77 to 79, where this layout carries the bank
        // code; the 240 layout has it at the start.
        return primeira.mid(76, 3);
    }
    c.LayoutArquivo = laOutro;
    throw EblErro(c.NomeArquivo
                  + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
}

} // namespace

bool TblCobranca::LerRetorno()
{
    // Emptied before the file is opened, so a missing or short file leaves no titles from an
    // earlier read.
    m_titulos.Clear();
    const QStringList linhas = lerArquivo(NomeArquivo);
    if (linhas.size() < 3)
        return false;
    const QString codigo = codigoDoRetorno(*this, linhas.first());
    // Set only once the first line has been accepted; a refused file leaves the movement kind
    // alone.
    TipoMovimento = tmRetorno;
    // The bank's own answer is not passed on: true means that its reader finished without
    // throwing.
    LerRetornoDe(codigo, this, linhas);
    return true;
}

} // namespace kf::boleto
