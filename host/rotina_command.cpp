// kepra-host rotina (see the header). The library answers the exit code and
// hands its lines back through a callback, so no memory or exception crosses
// the boundary.
#include "host/rotina_command.h"

#include "host/library_loader.h"

#include <vector>

namespace kf::host {

namespace {

struct Saidas {
    QTextStream& out;
    QTextStream& err;
};

void escreve(void* contexto, int fluxo, const char* texto)
{
    auto* s = static_cast<Saidas*>(contexto);
    (fluxo == 1 ? s->out : s->err) << QString::fromUtf8(texto);
}

} // namespace

int runRotinaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    using Export = int (*)(int, const char* const*, void (*)(void*, int, const char*), void*);
    LoadedLibrary lib;
    auto rotina = reinterpret_cast<Export>(lib.symbol("ex_rotina"));
    std::vector<QByteArray> utf8;
    for (const QString& a : args)
        utf8.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& a : utf8)
        argv.push_back(a.constData());
    Saidas saidas{out, err};
    const int codigo = rotina(int(argv.size()), argv.data(), escreve, &saidas);
    out.flush();
    err.flush();
    return codigo;
}

} // namespace kf::host
