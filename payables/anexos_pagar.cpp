// Stored attachments of payable titles and entry invoices (see the header).
#include "payables/anexos_pagar.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/routines/station_routines.h"
#include "core/util/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kf::payables {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Anexos", texto); }

// A stored file is read back in parts of this size.
constexpr qint64 kParte = 4 * 1024 * 1024;

// Table and column names cannot be bound as parameters, so AbreAnexo puts them into the SQL text
// with arg(). They come only from the literals in tabelaDe; the row id is still bound.
struct TabelaAnexo {
    const char* tabela;
    const char* chave;
};

TabelaAnexo tabelaDe(OrigemAnexo origem)
{
    if (origem == OrigemAnexo::NotaEntrada)
        return {"KEPRA_MAT.NOTA_ENTRADA_ANEXOS", "ID_NOTA_ENTRADA_ANEXOS"};
    return {"KEPRA_FIN.TITULO_PAGAR_ANEXOS", "ID_TITULO_PAGAR_ANEXOS"};
}

} // namespace

OrigemAnexo OrigemDoTipo(const QString& tipo)
{
    // The comparison is exact: "n" or "N " counts as a payable title, like an empty kind.
    return tipo == QLatin1String("N") ? OrigemAnexo::NotaEntrada : OrigemAnexo::TituloPagar;
}

QString NomeSeguroDoAnexo(const QString& nome)
{
    // The order of the steps matters. Control and format characters go first, because one standing
    // between two dots would otherwise hide a ".." from the later loop. Example:
    // "C:\docs\..nota.pdf" becomes "C:/docs/..nota.pdf", then "..nota.pdf", ".nota.pdf" and at
    // last "nota.pdf".
    QString limpo;
    for (const QChar c : nome)
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            limpo += c;
    limpo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name that ends in a separator leaves an empty last part here and so ends up as "anexo".
    limpo = limpo.section(QLatin1Char('/'), -1);
    // One pass can leave a new pair ("..." becomes ".."), so it repeats until none is left.
    while (limpo.contains(QLatin1String("..")))
        limpo.replace(QLatin1String(".."), QLatin1String("."));
    while (limpo.startsWith(QLatin1Char('.')) || limpo.startsWith(QLatin1Char(' ')))
        limpo.remove(0, 1);
    return limpo.isEmpty() ? QStringLiteral("anexo") : limpo;
}

void GravaArquivoDoAnexo(qint64 idAnexo, const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Error(tr("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    // Part by part, each appended to the stored bytes, so the client holds
    // one part at a time; all parts or none (a savepoint inside an open unit).
    db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_arquivo_anexo"));
    // The UPDATE replaces whatever the row held, so it must take the first part; the package
    // function appends the later ones.
    db::Query primeira, seguinte;
    primeira.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :arquivo "
                                       "WHERE ID_TITULO_PAGAR_ANEXOS = :id"));
    seguinte.SetSQLText(QStringLiteral("SELECT KEPRA_FIN.PKG_TITULO_PAGAR_ANEXOS.ACRESCENTA_ARQUIVO(:id, :arquivo) "
                                       "FROM DUAL"));
    bool inicio = true;
    // The body runs at least once, so an empty file still replaces the old bytes. A file of 10 MB
    // goes as 4, 4 and 2 MB: one UPDATE and two appends.
    do {
        QByteArray parte = arquivo.read(kParte);
        // read() reports a failure only through error(); without this check a cut part would be
        // stored as if it were whole.
        if (arquivo.error() != QFileDevice::NoError)
            throw Error(tr("Não foi possível ler o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        db::Query& q = inicio ? primeira : seguinte;
        q.ParamByName(QStringLiteral("arquivo")).SetAsBlob(parte);
        q.ParamByName(QStringLiteral("id")).SetAsInteger(idAnexo);
        parte.clear();
        if (inicio) {
            q.ExecSQL();
        } else {
            // The append is a function called from a SELECT, so opening the query is what runs it.
            q.Open();
            q.Close();
        }
        // Otherwise the parameter would keep its part while the next one is read, and `primeira`
        // would keep the first until the end.
        q.ParamByName(QStringLiteral("arquivo")).SetAsBlob(QByteArray());
        inicio = false;
    } while (!arquivo.atEnd());
    unidade.commit();
}

QString AbreAnexo(OrigemAnexo origem, qint64 idAnexo, const QString& pastaBase,
                  const std::function<bool(const QString&)>& abre)
{
    const TabelaAnexo t = tabelaDe(origem);
    db::Query q;
    // NVL turns a row without bytes into size 0: the reading loop is then skipped and an empty
    // file is written.
    q.SetSQLText(QStringLiteral("SELECT NOME_ARQUIVO, NVL(LENGTH(ARQUIVO), 0) TAMANHO FROM %1 WHERE %2 = :id")
                     .arg(QLatin1String(t.tabela), QLatin1String(t.chave)));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(idAnexo);
    q.Open();
    if (q.IsEmpty())
        throw Error(tr("Anexo %1 não encontrado!").arg(idAnexo));
    const QString nome = NomeSeguroDoAnexo(q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString());
    const qint64 tamanho = q.FieldByName(QStringLiteral("TAMANHO")).AsLargeInt();
    const QString caminho = QDir(privateFolder(pastaBase)).filePath(nome);
    // QSaveFile writes to a temporary file and renames it in commit(), so a failure halfway leaves
    // an earlier file of this name as it was.
    QSaveFile arquivo(caminho);
    const auto falha = [&] {
        return Error(tr("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
    };
    if (!arquivo.open(QIODevice::WriteOnly))
        throw falha();
    // Read part by part, so the client never holds the whole file.
    db::Query parte;
    parte.SetSQLText(QStringLiteral("SELECT SUBSTR(ARQUIVO, :inicio, :tamanho) PARTE FROM %1 WHERE %2 = :id")
                         .arg(QLatin1String(t.tabela), QLatin1String(t.chave)));
    // SUBSTR counts from 1. For 10,000,000 bytes the parts start at 1, 4194305 and 8388609, and
    // the last one yields the remaining 1,611,392 bytes.
    for (qint64 inicio = 1; inicio <= tamanho; inicio += kParte) {
        parte.Close();
        parte.ParamByName(QStringLiteral("inicio")).SetAsInteger(inicio);
        parte.ParamByName(QStringLiteral("tamanho")).SetAsInteger(kParte);
        parte.ParamByName(QStringLiteral("id")).SetAsInteger(idAnexo);
        parte.Open();
        if (arquivo.write(parte.FieldByName(QStringLiteral("PARTE")).AsBytes()) < 0)
            throw falha();
    }
    parte.Close();
    if (!arquivo.commit())
        throw falha();
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A failed launch only shows a message; the file stays written and its path is still returned.
    const bool aberto = abre ? abre(caminho) : AbreArquivo(caminho);
    if (!aberto)
        MessageDlg(tr("Não foi possível abrir o arquivo %1!").arg(nome), MsgType::Error, mbOK);
    return caminho;
}

} // namespace kf::payables
