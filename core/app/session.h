// The library's life cycle: start-up when the host loads it, DBSync binding it
// to the host's session and reading the session rows the host left for it,
// and LibExit taking it down.
#pragma once

#include <libpq-fe.h>

#include <QString>

namespace kf {

// The start-up block: module initialisation in a fixed order, the global
// dialogs and the data module, the short date format.
void IniciaBiblioteca();
// Attaches the library to the host's session (PGconn*).
void DBSyncImpl(PGconn* handle);
// Reads and deletes this session's "*BDE*" rows; lines name=value, CR LF ended.
QString LeParametrosSessao();
void LibExitImpl();
// Hands an error text of the host (UTF-8) to the application object's
// exception handler, the one DBSync installs (the error dialog's Translate).
void MostraErro(const char* mensagem);
// At unload: frees what the application object still keeps.
void FinalizaBiblioteca();

// The library-wide short date format, written as Qt writes it ("MM" are the
// months; "mm" would be minutes).
inline QString ShortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }

} // namespace kf
