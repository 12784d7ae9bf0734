// The boleto issuing run against the database named by PGDATABASE: the demo
// banks' titles (237 in homologation, 341 approved-to-be) seeded N at a
// time, issued in one run into one merged PDF, records and notifications
// committed. Prints boletos per second, the statements the server ran per
// title (from pg_stat_database, constant when the run scales) and the peak
// memory, at 100 and 1,000 titles in one process. Run on one core
// (taskset -c 0) for the figure the goal names.
#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_janela.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/routines/database_routines.h"
#include "host/host_connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace kf;

namespace {

qint64 transacoes(PGconn* c)
{
    return std::stoll(host::scalar(c, "SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = current_database()"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KF_BATCH", "1");
    if (!qEnvironmentVariableIsSet("KF_CHAVE_CRIPTOGRAFIA"))
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    host::Conn conn = host::connect("");
    QFile demo(QStringLiteral(KF_DEMO_EMISSAO_SQL));
    demo.open(QIODevice::ReadOnly);
    host::exec(conn.get(), "CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0))");
    host::exec(conn.get(), "INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
    host::exec(conn.get(), demo.readAll().toStdString());
    // No range warnings and no ActiveX title in the seeded runs.
    host::exec(conn.get(), "UPDATE kepra_fin.conta_corrente SET nosso_numero_fim = NULL WHERE sequencial_conta_corrente BETWEEN 41000 AND 41999");
    boleto::saida::InstalaSaidaBoletos();
    RecordingMessageService mensagens;
    setMessageService(&mensagens);
    db::Database database;
    database.attachHandle(conn.get());
    qint64 base = 5'000'000;
    for (int n : {100, 1000}) {
        host::exec(conn.get(),
                   "INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
                   "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento, "
                   "valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao) "
                   "SELECT " + std::to_string(base) + " + g, 41001, 41001, 41001, 41001, 41001, 'B' || g || '/1', DATE '2026-12-01', "
                   "DATE '2027-01-10' + g % 60, 100 + g, 2, 0.1, CASE g % 2 WHEN 0 THEN 237 ELSE 341 END, "
                   "CASE g % 2 WHEN 0 THEN 41001 ELSE 41002 END, CASE g % 2 WHEN 0 THEN 41001 ELSE 41002 END, 'A' "
                   "FROM generate_series(0, " + std::to_string(n - 1) + ") g");
        LimpaClausulaIn(10);
        host::exec(conn.get(), "INSERT INTO kepra.clausula_in (chave, numero) SELECT 10, " + std::to_string(base) +
                                   " + g FROM generate_series(0, " + std::to_string(n - 1) + ") g");
        boleto_issuing::TF_eDocImpressaoBoleto janela;
        janela.lancador = [](const QString&, const QString&) { return true; };
        const qint64 antes = transacoes(conn.get());
        QElapsedTimer t;
        t.start();
        const bool ok = janela.GerarBoleto("M", "V", 0, QDate(2026, 12, 19), QString(), false, false, false);
        const double s = t.nsecsElapsed() / 1e9;
        const qint64 depois = transacoes(conn.get());
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("gerar_boleto_%d_ok %d\n", n, ok ? 1 : 0);
        std::printf("gerar_boleto_%d_boletos_per_s %.0f\n", n, n / s);
        std::printf("gerar_boleto_%d_server_transactions_per_title %.2f\n", n, double(depois - antes) / n);
        std::printf("gerar_boleto_%d_peak_rss_kib %ld\n", n, ru.ru_maxrss);
        base += n;
    }
    database.attachHandle(nullptr);
    host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 5000000");
    return 0;
}
