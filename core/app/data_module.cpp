/*
 * Sets up the library's database component and grid texts, and prepares each new connection for
 * use. The constructor fills the connection parameters from the settings, hooks
 * Database1AfterConnect to the connect event and loads the translation file. When the database
 * connects, the hook proves the role password, takes the role, and then sets the language
 * parameters and the company, in that order. Queries find the connection by the name "Data_Base",
 * while GridText reaches the localizer through the global module pointer.
 */
#include "core/app/data_module.h"

#include "core/app/errors.h"
#include "core/app/settings.h"
#include "core/db/query.h"
#include "core/fixedwidth/fixed_width.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFile>

namespace kf {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

} // namespace

// Salt and challenge are decoded from hexadecimal and hashed as raw bytes; the inner digest also
// enters the outer hash as raw bytes, and only the final one is written as hexadecimal. Input that
// does not split into exactly two parts at the colon, such as an empty string, gives an empty
// answer.
QString RespostaSenhaPapel(const QString& desafio, const QString& senha)
{
    const QStringList partes = desafio.split(QLatin1Char(':'));
    if (partes.size() != 2)
        return {};
    const QByteArray sal = QByteArray::fromHex(partes[0].toLatin1());
    const QByteArray unico = QByteArray::fromHex(partes[1].toLatin1());
    return QString::fromLatin1(sha256(unico + sha256(sal + senha.toUtf8())).toHex());
}

// The members are assigned only at the end, so a file that cannot be opened or has no section
// leaves the earlier texts and the active state as they were.
bool GridLocalizer::loadFromFile(const QString& path, int languageIndex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Sections are languages, in the order the file holds them. The host's
    // files are written in Windows-1252.
    QList<QPair<QString, QHash<QString, QString>>> languages;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QString line = fixedwidth::decodeWindows1252(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        // Lines without a key, or before the first section, are dropped. The key is trimmed but
        // the value keeps its leading blanks: "a = b" stores " b" under "a". A key repeated within
        // a section keeps its last value.
        int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !languages.isEmpty())
            languages.last().second.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    if (languages.isEmpty())
        return false;
    // Index 1 picks the second section; in a file with a single section it is clamped to 0 and
    // picks that one.
    const auto& chosen = languages[std::clamp(languageIndex, 0, int(languages.size()) - 1)];
    language_ = chosen.first;
    texts_ = chosen.second;
    active_ = true;
    return true;
}

QString GridLocalizer::text(const QString& key, const QString& builtIn) const
{
    if (!active_)
        return builtIn;
    auto it = texts_.constFind(key);
    return it == texts_.constEnd() ? builtIn : *it;
}

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), database1_(std::make_unique<db::Database>(QStringLiteral("Data_Base"))),
      dispatcher_(new TsiLangDispatcher(this))
{
    // The parameters and the connect hook must be in place before the first connection, because
    // the hook reads DEFAULT COMPANY back from those parameters.
    setObjectName(QStringLiteral("DataModule_Library"));
    database1_->setParams(defaultParams());
    database1_->afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::defaultParams()
{
    return {
        QStringLiteral("SERVER NAME=") + setting(QString::fromLatin1(settings::ServerAlias)),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + setting(QString::fromLatin1(settings::LoginName)),
        QStringLiteral("PASSWORD=") + setting(QString::fromLatin1(settings::LoginPassword)),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::hostProgramFolder()
{
    // applicationDirPath needs an application object; without one the folder comes from Linux's
    // link to the running executable, with symbolic links resolved.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString GridText(const QString& key, const QString& builtIn)
{
    return DataModule_Library ? DataModule_Library->cxLocalizer().text(key, builtIn) : builtIn;
}

void TDataModule_Library::DataModuleCreate()
{
    QString path = hostProgramFolder() + QStringLiteral("/traducaodevexpress.ini");
    // A missing file is not an error: the grid keeps its built-in texts.
    localizer_.loadFromFile(path, 1);
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    db::Query q(sender.databaseName());
    // PostgreSQL grants the role by membership; the configured role password
    // is checked by the database before the role is taken. The password itself
    // never leaves the library: the database hands out the stored salt and a
    // one-time challenge, and receives only the answer to it.
    q.SetSQLText(QStringLiteral("SELECT kepra.role_password_challenge('KEPRA_USER') desafio FROM dual"));
    q.Open();
    const QString desafio = q.FieldByName(QStringLiteral("desafio")).AsString();
    q.Close();
    q.SetSQLText(QStringLiteral("SELECT kepra.check_role_password('KEPRA_USER', :resposta) ok FROM dual"));
    q.ParamByName(QStringLiteral("resposta"))
        .SetAsString(RespostaSenhaPapel(desafio, setting(QString::fromLatin1(settings::RolePassword))));
    q.Open();
    bool ok = q.FieldByName(QStringLiteral("ok")).AsBoolean();
    q.Close();
    // Throwing here keeps the role, the language parameters and the company from being set after a
    // refused answer.
    if (!ok)
        throw Error(QStringLiteral("Senha do papel KEPRA_USER inválida"));
    q.SetSQLText(QStringLiteral("SET ROLE KEPRA_USER"));
    q.ExecSQL();
    q.SetSQLText(QStringLiteral("BEGIN KEPRA.SET_NLS_PARAMETERS; END;"));
    q.ExecSQL();
    q.SetSQLText(QStringLiteral("BEGIN KEPRA.PKG_KEPRA.SET_EMPRESA(:empresa); END;"));
    // A missing or unreadable DEFAULT COMPANY falls back to company 1.
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(paramAsFloat(sender, QStringLiteral("DEFAULT COMPANY"), 1));
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    db::Query q(QStringLiteral("Data_Base"));
    q.SetSQLText(QStringLiteral("BEGIN KEPRA.PKG_KEPRA.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    q.ExecSQL();
}

int paramAsInteger(const db::Database& database, const QString& name, int defaultValue)
{
    bool ok = false;
    int v = database.paramValue(name).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

double paramAsFloat(const db::Database& database, const QString& name, double defaultValue)
{
    QString t = database.paramValue(name).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? v : defaultValue;
}

} // namespace kf
