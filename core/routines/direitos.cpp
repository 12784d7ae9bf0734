// The rights query of the list and record forms (direitos.h).
#include "core/routines/direitos.h"

#include "core/db/query.h"

namespace kf {

DireitosUsuario LeDireitosUsuario(const QString& databaseName)
{
    db::Query query(databaseName);
    // NVL turns a null answer into 0, so a flag the package leaves null reads as not prohibited.
    query.SetSQLText(QStringLiteral(
        "SELECT NVL(kepra.pkg_kepra.get_NO_INSERT,0) NO_INSERT, NVL(kepra.pkg_kepra.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(kepra.pkg_kepra.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.Open();
    // Exactly 1 prohibits. The names looked up are the SELECT's aliases, so both must change
    // together.
    const auto proibido = [&](const char* coluna) { return query.FieldByName(QLatin1String(coluna)).AsInteger() == 1; };
    DireitosUsuario direitos;
    direitos.NO_Insert = proibido("NO_INSERT");
    direitos.NO_Update = proibido("NO_UPDATE");
    direitos.NO_Delete = proibido("NO_DELETE");
    query.Close();
    return direitos;
}

} // namespace kf
