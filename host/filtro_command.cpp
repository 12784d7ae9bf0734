// kepra-host filtro (filtro_command.h): reads the options into the library's
// request, loads the library on the host's session in batch mode and calls
// its filter road.
#include "host/filtro_command.h"

#include "core/app/errors.h"
#include "core/forms/filtro_lote.h"
#include "host/host_connection.h"
#include "host/library_loader.h"

#include <deque>
#include <string>
#include <vector>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host filtro --sql \"<select>\" [--param NOME=valor ...] [--criterio <texto>]\n"
    "       [--operador <legenda> [--campo <campo>] [--valor <v> ...] ...] [--ordem \"<texto com vírgulas>\"]\n"
    "       [--extra <condição>]\n";

// One button press. temCampo is kept apart from campo so that an empty --campo reaches the library
// as an empty string, while an absent one becomes a null pointer.
struct Passo {
    std::string operador;
    std::string campo;
    bool temCampo = false;
    std::vector<std::string> valores;
};

// The tem flags record that an option was given, even with an empty value: they refuse a repeat in
// le and choose between text and null when the request is built.
struct Opcoes {
    std::string sql, criterio, ordem, extra;
    bool temSql = false, temCriterio = false, temOrdem = false, temExtra = false;
    std::vector<std::string> parametros;
    std::deque<Passo> passos;
};

// Reads the options; false on anything the usage does not allow.
bool le(const QStringList& args, Opcoes& o)
{
    // Every option takes a value, so each turn consumes two arguments and a name left last is
    // refused. The value is taken as it stands, even when it starts with "--".
    for (int i = 0; i < args.size(); ++i) {
        const QString& nome = args[i];
        if (i + 1 >= args.size())
            return false;
        const std::string valor = args[++i].toStdString();
        const auto unico = [&](bool& tem, std::string& destino) {
            if (tem)
                return false;
            tem = true;
            destino = valor;
            return true;
        };
        bool ok = true;
        if (nome == QLatin1String("--sql"))
            ok = unico(o.temSql, o.sql);
        else if (nome == QLatin1String("--criterio"))
            ok = unico(o.temCriterio, o.criterio);
        else if (nome == QLatin1String("--ordem"))
            ok = unico(o.temOrdem, o.ordem);
        else if (nome == QLatin1String("--extra"))
            ok = unico(o.temExtra, o.extra);
        else if (nome == QLatin1String("--param")) {
            // The name before the first '=' may not be empty, but the value may: "ANO=" passes and
            // "=5" is refused.
            ok = valor.find('=') != std::string::npos && valor.find('=') > 0;
            o.parametros.push_back(valor);
        } else if (nome == QLatin1String("--operador")) {
            o.passos.push_back(Passo{valor, {}, false, {}});
        } else if (nome == QLatin1String("--campo")) {
            // --campo and --valor belong to the latest --operador, so either one before any
            // --operador is refused. A step takes one --campo at most, while its --valor answers
            // may repeat and keep their order.
            ok = !o.passos.empty() && !o.passos.back().temCampo;
            if (ok) {
                o.passos.back().temCampo = true;
                o.passos.back().campo = valor;
            }
        } else if (nome == QLatin1String("--valor")) {
            ok = !o.passos.empty();
            if (ok)
                o.passos.back().valores.push_back(valor);
        }
        else
            ok = false;
        if (!ok)
            return false;
    }
    return o.temSql && !QString::fromStdString(o.sql).trimmed().isEmpty();
}

void escreveLinha(void* contexto, const char* linha)
{
    *static_cast<QTextStream*>(contexto) << QString::fromUtf8(linha) << Qt::endl;
}

using Export = int (*)(const KfFiltroPedido*);

} // namespace

int runFiltroCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Opcoes o;
    if (!le(args, o)) {
        err << kUso;
        return 2;
    }
    // The texts stay where they are while the library reads them.
    std::vector<const char*> parametros;
    for (const std::string& p : o.parametros)
        parametros.push_back(p.c_str());
    std::vector<std::vector<const char*>> valores;
    std::vector<KfFiltroPasso> passos;
    for (const Passo& p : o.passos) {
        valores.emplace_back();
        for (const std::string& v : p.valores)
            valores.back().push_back(v.c_str());
    }
    // Pointers into the inner lists are taken only now that those lists are full, since a later
    // push_back could move their storage. With "--operador A --valor 1 --valor 2 --operador B",
    // the first step gets two answers and the second a count of 0.
    for (size_t i = 0; i < o.passos.size(); ++i) {
        const Passo& p = o.passos[i];
        passos.push_back(KfFiltroPasso{p.operador.c_str(), p.temCampo ? p.campo.c_str() : nullptr,
                                       valores[i].data(), int(valores[i].size())});
    }
    // The request only borrows its texts and arrays: o, parametros, valores and passos must stay
    // alive and unchanged until the library call returns.
    KfFiltroPedido pedido{};
    pedido.sql = o.sql.c_str();
    pedido.parametros = parametros.data();
    pedido.quantidadeParametros = int(parametros.size());
    pedido.criterio = o.temCriterio ? o.criterio.c_str() : nullptr;
    pedido.passos = passos.data();
    pedido.quantidadePassos = int(passos.size());
    pedido.ordem = o.temOrdem ? o.ordem.c_str() : nullptr;
    pedido.extra = o.temExtra ? o.extra.c_str() : nullptr;
    pedido.escreve = escreveLinha;
    pedido.contexto = &out;

    Conn conn = connect("");
    qputenv("KF_BATCH", "1");
    LoadedLibrary lib;
    lib.DBSync(conn.get());
    // Stays 1 when the call throws, so a refusal reported below exits 1; otherwise the library's
    // own return value becomes the exit code.
    int codigo = 1;
    try {
        codigo = reinterpret_cast<Export>(lib.symbol("ex_filtro_lista"))(&pedido);
    } catch (const kf::Error& e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << Qt::endl;
    }
    // Reached after a normal return and after either catch, so the lines already written come out
    // and the library is closed before lib and conn are destroyed.
    out.flush();
    lib.LibExit();
    return codigo;
}

} // namespace kf::host
