// The receivable list's boleto action against the database named by
// PGDATABASE: N seeded titles of the demo's approved account, none with a
// boleto, all selected, the options given once in the first dialog. Prints
// titles per second, the statements per title (executions of the session's
// prepared statements, which every statement of the data layer is) and the
// server's transactions per title, both constant when the batch scales, and
// the peak memory, at 100 and 1,000 titles in one process.
#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_faixa.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "host/host_connection.h"
#include "receivables/boleto_aba.h"
#include "receivables/boleto_lote.h"
#include "receivables/titulo_receber_lista.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace kf;

namespace {

// These are counters of the whole database, not of this session: other activity on the server's
// database during a batch would enter the figure. Commits and rollbacks are added, so a
// transaction counts however it ends.
qint64 transacoes(PGconn* c)
{
    return std::stoll(host::scalar(c, "SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = current_database()"));
}

// Each execution of a prepared statement uses either a generic or a custom plan, so the two
// counters add up to the executions. The view covers this session alone, and coalesce turns the
// null sum of an empty view into 0.
long execucoes(PGconn* c)
{
    return std::stol(host::scalar(c, "SELECT coalesce(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements"));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KF_BATCH", "1");
    if (!qEnvironmentVariableIsSet("KF_CHAVE_CRIPTOGRAFIA"))
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Temporary files that later code creates under Qt's temporary path land in this directory and
    // are removed with it.
    qputenv("TMPDIR", dir.path().toUtf8());
    host::Conn conn = host::connect("");
    QFile demo(QStringLiteral(KF_DEMO_EMISSAO_SQL));
    demo.open(QIODevice::ReadOnly);
    host::exec(conn.get(), "CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0))");
    host::exec(conn.get(), "INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
    host::exec(conn.get(), demo.readAll().toStdString());
    // Account 41002, in this range, serves all 1,100 titles of the two batches. The update must
    // follow the demo script, which loads the accounts.
    host::exec(conn.get(), "UPDATE kepra_fin.conta_corrente SET nosso_numero_fim = NULL WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999");
    // MarcaTodos marks what the list shows, so these demo titles could otherwise join the batch
    // and its time.
    host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 41001 AND 41003");
    boleto::saida::InstalaSaidaBoletos();
    // Replaced by a function that does nothing, so no message waits for a user.
    boleto_issuing::exibicaoMensagemNossoNumero() = [](const QString&, const QVariant&) {};
    RecordingMessageService mensagens;
    setMessageService(&mensagens);
    receivables::InstalaBoletoReceber();
    // Takes the place of showing the dialog: it fills in the justification and triggers printing
    // itself. The launcher reports success without opening anything.
    receivables::exibicaoDialogoBoleto() = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        d.Emissao()->lancador = [](const QString&, const QString&) { return true; };
        d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
        d.ExecutaImprime(d.B_Imprime);
    };
    db::Database database;
    database.attachHandle(conn.get());
    // Titles are numbered from here: the first batch takes 5,100,000 to 5,100,099 and the second
    // 5,100,100 to 5,101,099.
    qint64 base = 5'100'000;
    for (int n : {100, 1000}) {
        // The limit is the fixed start, not base, so the second pass also clears the first batch
        // and the list holds no titles from it. Boletos go before their titles.
        host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber >= 5100000; "
                               "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 5100000");
        // g runs from 0 to n - 1. Due dates spread over 10 to 69 days from today and start over
        // after 60 titles: g = 59 gives 69 days, g = 60 gives 10 again.
        host::exec(conn.get(),
                   "INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
                   "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, "
                   "valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao) "
                   "SELECT " + std::to_string(base) + " + g, 41001, 41001, 41001, 41001, 41001, 'L' || g || '/1', DATE '2026-12-01', "
                   "current_date + 10 + g % 60, 100 + g, 2, 0.1, 341, 41002, 41002, 'A' "
                   "FROM generate_series(0, " + std::to_string(n - 1) + ") g");
        auto* lista = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
        // The search must follow the insert to find the new titles. Loading and marking stay
        // outside the timed part.
        lista->B_PesquisaClick(nullptr);
        lista->MarcaTodos(1);
        // Assigned anew in each pass, so an answer left unused by one batch cannot reach the next.
        mensagens.answers = {mrYes};
        // Both counters are read before the clock starts and again after the time is taken, so
        // their queries cost no measured time. Any transactions those readings add do not grow
        // with the batch.
        const qint64 antes = transacoes(conn.get());
        const long comandosAntes = execucoes(conn.get());
        QElapsedTimer t;
        t.start();
        receivables::BoletoLista(*lista);
        const double s = t.nsecsElapsed() / 1e9;
        const qint64 depois = transacoes(conn.get());
        const long comandos = execucoes(conn.get()) - comandosAntes;
        // The rates below divide by n, the titles selected, and not by this count, so they
        // describe a complete batch only when the two agree.
        const int feitos = std::stoi(host::scalar(
            conn.get(), "SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber >= " +
                            std::to_string(base)));
        lista->Free();
        rusage ru{};
        // The peak of a process never falls, so the small batch has to run first; the figure for
        // 1,000 titles includes whatever the first pass reached.
        getrusage(RUSAGE_SELF, &ru);
        std::printf("boleto_lista_%d_boletos %d\n", n, feitos);
        std::printf("boleto_lista_%d_titles_per_s %.1f\n", n, n / s);
        std::printf("boleto_lista_%d_statements_per_title %.2f\n", n, double(comandos) / n);
        std::printf("boleto_lista_%d_server_transactions_per_title %.2f\n", n, double(depois - antes) / n);
        std::printf("boleto_lista_%d_peak_rss_kib %ld\n", n, ru.ru_maxrss);
        base += n;
    }
    database.attachHandle(nullptr);
    // The notifications of the seeded titles go too: the demo's reload
    // replaces the notification process they point to.
    host::exec(conn.get(),
               "DELETE FROM kepra.notificacao_anexo WHERE id_notificacao IN (SELECT id_notificacao FROM kepra.notificacao "
               "WHERE tabela = 'KEPRA_FIN.TITULO_RECEBER' AND length(chave) >= 7 AND chave >= '5100000'); "
               "DELETE FROM kepra.notificacao WHERE tabela = 'KEPRA_FIN.TITULO_RECEBER' AND length(chave) >= 7 "
               "AND chave >= '5100000'; "
               "DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber >= 5100000; "
               "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 5100000");
    return 0;
}
