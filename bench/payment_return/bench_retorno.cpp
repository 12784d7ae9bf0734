// The CNAB 240 return reader on a generated file of N segment A records
// (default 100,000) answering N payment items seeded in the database in
// PGDATABASE: the first reading alone (MB/s, best of five), then a whole run
// of the generic reader (seconds, distinct statements the session prepared,
// rows, peak memory); the same for Itaú's reader on Itaú's file (itau_*).
// Usage: bench_retorno [records]
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "payment_return/retorno_banco.h"
#include "payment_return/retorno_cnab240.h"
#include "medicao_retorno.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace kf;

// Defined in its own source file and linked in; it opens its own window on the session main has
// attached and answers the items main has seeded, so it can run only between semeia and the
// detach.
void benchPagFor(int n); // bench_retorno_pagfor.cpp

namespace {

// A later pair overwrites an earlier one where they overlap, and a text running past column 240
// would lengthen the record, so texts must fit their columns.
QByteArray linha(std::initializer_list<std::pair<int, QByteArray>> campos) { return registroDe(240, campos); }

// The bank's file; a generic key carries the kind letter, Itaú's is bare.
QByteArray arquivo(int n, const QByteArray& banco = "001", const QByteArray& letra = "D")
{
    QByteArray f;
    // Two headers, n details and two trailers make n + 4 records of 242 bytes, line end included.
    // The cast comes before the product, which would overflow an int from about 8.9 million
    // records.
    f.reserve(qsizetype(n + 4) * 242);
    f += linha({{1, banco}, {4, "0000"}, {8, "0"}});
    f += linha({{1, banco}, {4, "0001"}, {8, "1"}, {12, "01"}});
    for (int i = 1; i <= n; ++i) {
        // The number semeia gives the item of the same index, which is how a record finds its
        // item: i = 1 gives D100001 in the generic file and 100001 in Itaú's.
        const QByteArray k = QByteArray::number(100000 + i);
        // The sequence number has five columns, so it wraps: record 99,999 carries 99999 and
        // record 100,000 carries 00000. Each seventh record has AG instead of 00 at column 231, so
        // a run meets both codes.
        f += linha({{1, banco}, {4, "0001"}, {8, "3"}, {9, QByteArray::number(i % 100000).rightJustified(5, '0')},
                    {14, "A"}, {15, "0"}, {21, "341"}, {24, "01234"}, {29, "5"}, {30, "000000123456"}, {42, "7"},
                    {44, "FORNECEDOR " + k}, {74, letra + k}, {94, "14032025"}, {120, QByteArray::number(i).rightJustified(15, '0')},
                    {155, "14032025"}, {163, QByteArray::number(i).rightJustified(15, '0')},
                    {231, i % 7 ? "00" : "AG"}});
    }
    f += linha({{1, banco}, {4, "0001"}, {8, "5"}});
    f += linha({{1, banco}, {4, "9999"}, {8, "9"}});
    return f;
}

// Loads the two demo scripts, then adds n titles, n modality rows and n items above the demo's
// numbers. The scripts must run first, since the new rows refer to company 1, supplier 100 and
// payment 1.
void semeia(PGconn* c, int n)
{
    for (const char* sql : {KF_DEMO_SQL, KF_DEMO_RETORNO_SQL}) {
        QFile f(QString::fromUtf8(sql));
        f.open(QIODevice::ReadOnly);
        host::exec(c, f.readAll().toStdString());
    }
    // Rows left by an earlier run, perhaps with a larger n, go first, or the inserts would meet
    // their numbers again. Items go before the modality rows and titles they refer to, and the
    // inserts below run in the opposite order.
    host::exec(c, "DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento > 100000");
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar > 100000");
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar > 100000");
    const std::string s = std::to_string(n);
    // The three inserts share g: for g = 1, item 100001 points to title 100001 and modality row
    // 200001. With n = 0 the series is empty and nothing is inserted.
    host::exec(c, "INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, "
                  "numero_titulo, data_vencimento, data_vencimento_original, valor_titulo) "
                  "SELECT 100000 + g, 1, 100, 'NF' || g, '2025-03-14', '2025-03-14', 10 + g FROM generate_series(1, " + s + ") g");
    host::exec(c, "INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, "
                  "finalidade_doc, codigo_banco_modalidade, codigo_banco_fornecedor, valor, id_titulo_pagar_modalidade) "
                  "SELECT 100000 + g, '01', '01', 341, 341, 10 + g, 200000 + g FROM generate_series(1, " + s + ") g");
    host::exec(c, "INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
                  "sequencial_titulo_pagar, id_titulo_pagar_modalidade) "
                  "SELECT 100000 + g, 1, 100000 + g, 200000 + g FROM generate_series(1, " + s + ") g");
    // Refreshes the planner's statistics after the bulk load, so that the timed lookups are not
    // planned on the table's earlier size.
    host::exec(c, "ANALYZE kepra_fin.item_pagamento_eletronico");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number becomes 0, which yields a file of headers and trailers
    // alone.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray bytes = arquivo(n);
    medeLeitura("retorno", n, bytes, [](const QByteArray& b) {
        return payment_return::registrosTomados(b, payment_return::perfilCNAB240());
    });

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("retorno.ret"));
    host::Conn conn = host::connect("");
    semeia(conn.get(), n);
    db::Database database;
    database.attachHandle(conn.get());
    TF_Processar_Retorno form;
    form.FormCreate();
    // pg_prepared_statements lists the statements of its own session only, so both counts must be
    // taken on the connection the reader uses.
    const std::string antes = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
    const double s = executaLeitor(form, caminho, bytes, payment_return::ProcessaRetornoCNAB240);
    const std::string depois = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
    struct rusage ru;
    // The peak covers the whole process so far, the generated bytes and the first readings
    // included. It is taken here so that Itaú's file and run do not raise it.
    getrusage(RUSAGE_SELF, &ru);
    std::printf("retorno_run_%d_records_s %.3f\n", n, s);
    std::printf("retorno_run_%d_records_distinct_statements %d\n", n, std::stoi(depois) - std::stoi(antes));
    std::printf("retorno_run_%d_records_rows %d\n", n, form.Q_Retorno.RecordCount());
    std::printf("retorno_run_%d_records_peak_rss_kib %ld\n", n, ru.ru_maxrss);

    // Itaú: the first reading alone, then a whole run in the same window.
    const QByteArray itau = arquivo(n, "341", "");
    medeLeitura("itau_retorno", n, itau, [](const QByteArray& b) {
        return payment_return::banco::registrosTomadosBanco(b, payment_return::banco::regrasItau());
    });
    std::printf("itau_retorno_run_%d_records_s %.3f\n", n,
                executaLeitor(form, caminho, itau, payment_return::ProcessaRetornoItau));
    std::printf("itau_retorno_run_%d_records_rows %d\n", n, form.Q_Retorno.RecordCount());
    // The query is closed while its session is still attached; PagFor then uses the same session,
    // and only afterwards is the handle taken away.
    form.Q_Retorno.Close();
    benchPagFor(n);
    database.attachHandle(nullptr);
    return 0;
}
