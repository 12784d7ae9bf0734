// kepra-host notifica (see notifica_command.h). The request crosses into the
// real libkeprafin.so as plain C data through ex_notifica; the library's
// messages go to standard error as worded (batch mode), the confirmation is
// answered from KF_BATCH_ANSWERS (yes when none is given).
#include "host/notifica_command.h"

#include "core/notify/notifica_lote.h"
#include "host/host_connection.h"
#include "host/library_loader.h"

#include <QMap>

#include <string>
#include <vector>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host notifica --processo <n> --entidade <id>... --assunto <t> --mensagem <t> [--anexo <arquivo>...] "
    "[--tag <nome>=<valor>...]\n";

// The options: each name with the values that follow it up to the next
// option; a list option (--entidade, --anexo, --tag) may also be repeated.
bool leOpcoes(const QStringList& args, QMap<QString, QStringList>& opcoes)
{
    static const QStringList nomes = {QStringLiteral("processo"), QStringLiteral("entidade"),
                                      QStringLiteral("assunto"),  QStringLiteral("mensagem"),
                                      QStringLiteral("anexo"),    QStringLiteral("tag")};
    QString atual;
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--"))) {
            atual = a.mid(2);
            if (!nomes.contains(atual))
                return false;
            opcoes[atual];
        } else if (atual.isEmpty()) {
            return false;
        } else {
            opcoes[atual] << a;
        }
    }
    for (const QString& nome : opcoes.keys())
        if (opcoes[nome].isEmpty())
            return false;
    const auto uma = [&](const char* nome) { return opcoes.value(QLatin1String(nome)).size() == 1; };
    return uma("processo") && uma("assunto") && uma("mensagem") && opcoes.contains(QStringLiteral("entidade"));
}

// Keeps the UTF-8 texts alive for the call.
struct Textos {
    std::vector<std::string> guardados;
    std::vector<const char*> ponteiros;
    explicit Textos(const QStringList& lista)
    {
        for (const QString& t : lista)
            guardados.push_back(t.toStdString());
        for (const std::string& t : guardados)
            ponteiros.push_back(t.c_str());
    }
};

using Export = int (*)(const KfPedidoNotificacao*);

} // namespace

int runNotificaCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QMap<QString, QStringList> o;
    if (!leOpcoes(args, o)) {
        err << kUso;
        return 2;
    }
    bool numero = false;
    const int processo = o[QStringLiteral("processo")].first().toInt(&numero);
    std::vector<long long> entidades;
    for (const QString& e : o[QStringLiteral("entidade")]) {
        bool ok = false;
        entidades.push_back(e.toLongLong(&ok));
        numero = numero && ok;
    }
    QStringList variaveis, valores;
    for (const QString& tag : o.value(QStringLiteral("tag"))) {
        const qsizetype igual = tag.indexOf(QLatin1Char('='));
        numero = numero && igual > 0;
        variaveis << tag.left(igual);
        valores << tag.mid(igual + 1);
    }
    if (!numero) {
        err << kUso;
        return 2;
    }
    const std::string assunto = o[QStringLiteral("assunto")].first().toStdString();
    const std::string mensagem = o[QStringLiteral("mensagem")].first().toStdString();
    const Textos anexos(o.value(QStringLiteral("anexo")));
    const Textos tagVariaveis(variaveis);
    const Textos tagValores(valores);

    std::vector<long long> gravadas;
    KfPedidoNotificacao pedido{};
    pedido.processo = processo;
    pedido.entidades = entidades.data();
    pedido.numEntidades = int(entidades.size());
    pedido.assunto = assunto.c_str();
    pedido.mensagem = mensagem.c_str();
    pedido.anexos = anexos.ponteiros.data();
    pedido.numAnexos = int(anexos.ponteiros.size());
    pedido.tagVariaveis = tagVariaveis.ponteiros.data();
    pedido.tagValores = tagValores.ponteiros.data();
    pedido.numTags = int(tagValores.ponteiros.size());
    pedido.gravada = [](void* contexto, long long id) { static_cast<std::vector<long long>*>(contexto)->push_back(id); };
    pedido.contexto = &gravadas;

    Conn conn = connect("");
    qputenv("KF_BATCH", "1");
    int escrito = 0;
    {
        LoadedLibrary lib;
        lib.DBSync(conn.get());
        try {
            escrito = reinterpret_cast<Export>(lib.symbol("ex_notifica"))(&pedido);
        } catch (const std::exception& e) {
            // The library writes nothing it could not finish; say why.
            err << QString::fromUtf8(e.what()) << Qt::endl;
            gravadas.clear();
        }
        lib.LibExit();
    }
    for (long long id : gravadas)
        out << id << Qt::endl;
    return escrito ? 0 : 1;
}

} // namespace kf::host
