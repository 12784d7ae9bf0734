// notificar of 100 and 1,000 notifications with a 100 KB attachment each (a
// file of its own per notification), written as one batch against the
// database. Prints one figure per line: seconds and notifications per second
// of each size, and the peak resident memory of each, which stays the same
// when the attachments' bytes go with their statements.
//
// Each size runs in a child process of its own, so each peak memory figure
// belongs to one batch alone. Needs a database with the schema (PGDATABASE),
// e.g. through scripts/bench; the rows it wrote are deleted afterwards.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/notify/notificacoes.h"
#include "host/host_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kf;
using namespace kf::notify;

namespace {

constexpr int kTamanhoAnexo = 100 * 1024;
const int kLotes[] = {100, 1000};

QStringList criaAnexos(const QDir& pasta, int quantos)
{
    QStringList caminhos;
    QByteArray bytes(kTamanhoAnexo, '\0');
    for (int i = 0; i < quantos; ++i) {
        for (int b = 0; b < bytes.size(); ++b)
            bytes[b] = char((b * 31 + i * 7) & 0xff);
        const QString caminho = pasta.filePath(QStringLiteral("boleto_%1.pdf").arg(i));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("não foi possível escrever " + caminho.toStdString());
        caminhos << caminho;
    }
    return caminhos;
}

ListaNotificacoes lote(const QStringList& anexos, int quantos)
{
    ListaNotificacoes lista;
    for (int i = 0; i < quantos; ++i) {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = 901;
        n->nome = QStringLiteral("Cliente");
        n->tabela = QStringLiteral("KEPRA_VEN.ENTIDADE");
        n->remetente = QStringLiteral("financeiro@frigorifico-demo.com.br");
        n->destinatario = QStringLiteral("financeiro@bomcorte.com.br");
        n->assunto = QStringLiteral("Boleto <NUMERO>");
        n->mensagem = QStringLiteral("Segue o boleto <NUMERO>: <LISTA_ANEXO>");
        n->idProcesso = 1;
        n->codigoEmpresa = 1;
        n->Entidade->idEntidade = 901;
        n->Entidade->adicionarTag(QStringLiteral("<NUMERO>"), QString::number(i));
        n->Entidade->adicionarTag(kTagListaAnexo, QString());
        auto a = std::make_shared<TAnexo>();
        a->nomeArquivo = QFileInfo(anexos[i]).fileName();
        a->caminhoArquivo = anexos[i];
        a->idEntidade = 0;
        n->ListaAnexos.AddObject(a->nomeArquivo.toString(), a);
        lista.AddObject(QString::number(i), n);
    }
    return lista;
}

// One batch in this (child) process.
int rodaLote(const QStringList& anexos, int quantos)
{
    host::Conn conn = host::connect("");
    db::Database database;
    database.attachHandle(conn.get());
    // Messages go to standard error, as in the host's batch mode.
    BatchMessageService mensagens;
    setMessageService(&mensagens);
    const ListaNotificacoes lista = lote(anexos, quantos);
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<qint64> ids;
    const bool gravou = GravaNotificacoes(lista, &ids);
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    struct rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    std::printf("notificar_%d_s %.3f\n", quantos, segundos);
    std::printf("notificar_%d_per_s %.0f\n", quantos, quantos / segundos);
    std::printf("notificar_%d_peak_rss_kib %ld\n", quantos, uso.ru_maxrss);
    std::fflush(stdout);
    if (!ids.empty()) {
        const std::string de = std::to_string(ids.front()), ate = std::to_string(ids.back());
        for (const char* tabela : {"kepra.notificacao_anexo", "kepra.notificacao"})
            host::scalar(conn.get(),
                         std::string("DELETE FROM ") + tabela + " WHERE id_notificacao BETWEEN $1::numeric AND $2::numeric",
                         {de, ate});
    }
    setMessageService(nullptr);
    database.attachHandle(nullptr);
    return gravou && int(ids.size()) == quantos ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QStringList anexos = criaAnexos(QDir(pasta.path()), kLotes[std::size(kLotes) - 1]);
    {
        host::Conn conn = host::connect("");
        host::exec(conn.get(), "INSERT INTO kepra.processo_notificacao (id_processo_notificacao, descricao) "
                               "VALUES (1, 'bench') ON CONFLICT DO NOTHING");
    }
    int falhas = 0;
    for (int quantos : kLotes) {
        std::fflush(stdout);
        const pid_t filho = fork();
        if (filho == 0)
            _exit(rodaLote(anexos, quantos));
        int estado = 0;
        waitpid(filho, &estado, 0);
        falhas += !(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    return falhas ? 1 : 0;
}
