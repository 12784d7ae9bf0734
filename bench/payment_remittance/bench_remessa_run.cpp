// A whole CNAB 240 run of N payment items (segments A and B) against the
// database in PGDATABASE, per generator: seconds, peak memory, and the
// statements the run sent (from the server's per-session statement counter
// when pg_stat_statements is not available: the session's prepared
// statements). Each generator runs in a process of its own, so that its peak
// memory is its own; the file check is the generator's bank's own.
// Usage: bench_remessa_run [--gerador cnab240|bradescocnab240|brasil|itau|hsbc|real|santander|unibanco|
//                           bradesco|safra|citibank] [items...]
// (default: every generator, 1000 and 10000 items).
#include "core/app/messages.h"
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "payment_remittance/bradesco_cnab240.h"
#include "payment_remittance/bradesco_pagfor.h"
#include "payment_remittance/brasil_cnab240.h"
#include "payment_remittance/citibank.h"
#include "payment_remittance/safra.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/hsbc.h"
#include "payment_remittance/itau.h"
#include "payment_remittance/real.h"
#include "payment_remittance/santander.h"
#include "payment_remittance/remittance_run.h"
#include "payment_remittance/unibanco.h"

#include <QCoreApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace kf;

namespace {

// The generators: name, worker, the demo batch it sends, the bank of its
// items' accounts and what its run needs beyond the demo data.
struct Gerador {
    // Serves both as the value of --gerador and as the prefix of each printed figure, so renaming
    // one breaks comparison with earlier figures.
    const char* nome;
    void (*gera)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);
    // An existing batch of the demo data; its items are replaced by the generated ones.
    int pagamento;
    // Spliced unquoted into the SQL for both bank columns, so it must be numeric text.
    const char* bancoItens;
    // SQL run after the demo script, which could otherwise overwrite it. Null means nothing to
    // adjust.
    const char* ajuste = nullptr;
};
const Gerador kGeradores[] = {
    {"cnab240", remittance::GeraPagamentoEletronicoCNAB240, 1, "341"},
    {"bradescocnab240", remittance::GeraPagamentoEletronicoBradescoCNAB240, 320, "341"},
    {"brasil", remittance::GeraPagamentoEletronicoBrasil, 321, "341"},
    {"itau", remittance::GeraPagamentoEletronicoItau, 3, "341"},
    {"hsbc", remittance::GeraPagamentoEletronicoHSBC, 4, "399"},
    {"real", remittance::GeraPagamentoEletronicoReal, 340, "341"},
    {"santander", remittance::GeraPagamentoEletronicoSantander, 341, "341"},
    {"unibanco", remittance::GeraPagamentoEletronicoUnibanco, 355, "341"},
    {"bradesco", remittance::GeraPagamentoEletronicoBradesco, 350, "341",
     "UPDATE kepra_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237"},
    {"safra", remittance::GeraPagamentoEletronicoSafra, 351, "341"},
    {"citibank", remittance::GeraPagamentoEletronicoCitiBank, 352, "341"},
};

// The steps depend on their order: the demo data first, then the generator's adjustment, then the
// batch emptied and refilled. Afterwards the batch holds exactly the requested number of items.
void prepara(PGconn* c, int itens, const QString& dir, const Gerador& g)
{
    const int pagamento = g.pagamento;
    QFile f(QStringLiteral(KF_DEMO_SQL));
    f.open(QIODevice::ReadOnly);
    host::exec(c, f.readAll().toStdString());
    if (g.ajuste)
        host::exec(c, g.ajuste);
    const std::string pag = std::to_string(pagamento);
    // Rows that refer to a title are removed before the titles themselves. Ids from 100000 up
    // belong to the bench, so the demo's lower ones stay.
    host::exec(c, "DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = " + pag);
    host::exec(c, "DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " + pag);
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar >= 100000");
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 100000");
    const std::string n = std::to_string(itens);
    // Amounts rise by one per title, from 11 for title 100001, so a run of 1,000 items totals
    // 510,500.
    host::exec(c, "INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, "
                  "numero_titulo, data_vencimento, data_vencimento_original, valor_titulo) "
                  "SELECT 100000 + g, 1, 100, 'NF' || g, '2025-03-14', '2025-03-14', 10 + g FROM generate_series(1, " + n + ") g");
    // The amount repeats the title's 10 + g, so title and payment method agree.
    host::exec(c, std::string("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, "
                              "finalidade_doc, tipo_documento, codigo_banco_modalidade, codigo_banco_fornecedor, valor) "
                              "SELECT 100000 + g, '01', '01', '02', ") +
                      g.bancoItens + ", " + g.bancoItens + ", 10 + g FROM generate_series(1, " + n + ") g");
    // The values go in by column position: the item id, the batch, then the title, with item and
    // title sharing one number.
    host::exec(c, "INSERT INTO kepra_fin.item_pagamento_eletronico SELECT 100000 + g, " + pag + ", 100000 + g "
                  "FROM generate_series(1, " + n + ") g");
    // The path is passed as a parameter, so quotes in it need no escaping. RETURNING gives the
    // scalar call a value to read. Every parameter row is changed, whichever one the run uses.
    host::scalar(c, "UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1 RETURNING 1",
                 {dir.toStdString()});
}

// One generator's runs, in this process.
int mede(const Gerador& g, const QList<int>& sizes)
{
    RecordingMessageService messages;
    setMessageService(&messages);
    for (int itens : sizes) {
        // Each size gets its own folder and session. Prepared statements belong to a session, so
        // the count for 10,000 items does not include those left by 1,000.
        QTemporaryDir dir;
        host::Conn conn = host::connect("");
        prepara(conn.get(), itens, dir.path(), g);
        db::Database database;
        database.attachHandle(conn.get());
        TF_Enviar_Pagamento_Banco envio;
        TF_Enviar_Pagamento_Banco_Senha senha;
        envio.FormCreate();
        envio.AbrePagamento(g.pagamento);
        // Read after the form and batch are open, so their statements are left out. The difference
        // counts statements prepared, not executions: one prepared once and run for each item adds
        // just one.
        const std::string antes = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
        // The generators take the address of a form pointer, so a pointer variable is needed for
        // the form on the stack.
        TF_Enviar_Pagamento_Banco* variavel = &envio;
        QElapsedTimer t;
        t.start();
        g.gera(&variavel, &senha);
        const double s = double(t.nsecsElapsed()) / 1e9;
        const std::string depois = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
        // The peak belongs to the whole process and never falls, so a later size reports at least
        // the figure of an earlier one. Sizes should therefore be given in ascending order.
        struct rusage ru;
        getrusage(RUSAGE_SELF, &ru);
        std::printf("%s_run_%d_items_s %.3f\n", g.nome, itens, s);
        std::printf("%s_run_%d_items_distinct_statements %d\n", g.nome, itens, std::stoi(depois) - std::stoi(antes));
        std::printf("%s_run_%d_items_peak_rss_kib %ld\n", g.nome, itens, ru.ru_maxrss);
        std::printf("%s_run_%d_items_messages %s\n", g.nome, itens,
                    messages.shown.empty() ? "-" : messages.shown.back().text.toUtf8().constData());
        // Output going to a pipe or file is buffered, so flushing brings each size's figures out
        // as soon as they are ready.
        std::fflush(stdout);
        // Keeps a message of this size from being reported as the result of the next.
        messages.shown.clear();
        // The queries are closed while the connection is still attached, since the handle is
        // withdrawn next and the session ends with this pass.
        envio.Q_Pagamento.Close();
        envio.Q_Parametro.Close();
        envio.Q_Arquivo.Close();
        envio.Q_Remessa.Close();
        envio.Q_Lote.Close();
        database.attachHandle(nullptr);
    }
    setMessageService(nullptr);
    return 0;
}

} // namespace

// Works in two roles: with --gerador first it measures that generator itself, and without it
// starts this same program once per generator with the same sizes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString nome;
    if (args.size() >= 2 && args[0] == QLatin1String("--gerador")) {
        nome = args[1];
        args = args.mid(2);
    }
    QList<int> sizes;
    for (const QString& a : args)
        sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    if (!nome.isEmpty()) {
        for (const Gerador& g : kGeradores)
            if (nome == QLatin1String(g.nome))
                return mede(g, sizes);
        // Exit code 2 marks an unknown name, apart from the 1 returned when a child fails.
        std::fprintf(stderr, "gerador desconhecido: %s\n", nome.toUtf8().constData());
        return 2;
    }
    // Every generator, each in a process of its own.
    for (const Gerador& g : kGeradores) {
        QStringList filho{QStringLiteral("--gerador"), QLatin1String(g.nome)};
        for (int n : sizes)
            filho << QString::number(n);
        QProcess p;
        // The children write straight to this process's output, so their figures need no
        // collecting.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(app.applicationFilePath(), filho);
        // The default wait ends after 30 seconds, which a large run may exceed, so -1 removes the
        // limit. Waiting here also keeps the generators from running at the same time and
        // disturbing each other's figures. The first failure ends the whole run.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            return 1;
    }
    return 0;
}
