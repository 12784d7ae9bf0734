// The promissory notes of 1,000 new titles into one PDF, twice in one
// process: notes per second of each run, and the resident memory after each
// (flat: nothing kept per note or per run). Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/db/database.h"
#include "core/routines/database_routines.h"
#include "receivables/nota_promissoria_relatorio.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// carrega gives the titles the keys 910001 to 910000 + kNotas, and imprime selects the same range.
// The DELETE reaches 912000, so a value above 2000 would leave rows behind for the next run.
constexpr int kNotas = 1000;

using kf::bench::rssKib;
using kf::bench::seconds;

// Rows that already exist in the supporting tables are kept, so the notes may show that data
// instead of the values here. Amounts and due dates vary per title: g = 1 gives 101.37 due
// tomorrow, and g = 365 gives 465.37 due today.
void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 910001 AND 912000;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cidade, uf) VALUES (1, 'Matriz', 'Blumenau', 'SC')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo VALUES (1, 'NPR', 'Nota promissória') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, cgc, endereco, numero, bairro, cidade, uf)
        VALUES (1, 'Cliente', '123.456.789-00', 'Rua', '1', 'Centro', 'Blumenau', 'SC') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao,
          data_vencimento, origem)
        SELECT 910000 + g, 1, 1, 10, 1, 1, 'N' || g, 100 + g % 9000 + 0.37, current_date, current_date + g % 365, 'D'
          FROM generate_series(1, )" + std::to_string(kNotas) + R"() g;
    )");
}

double imprime(const QString& arquivo)
{
    // The printing call receives only the file name, so the titles reach it through list 0.
    // Emptying the list first lets the second run start from the same selection as the first.
    kf::LimpaClausulaIn(0);
    for (int g = 1; g <= kNotas; ++g)
        kf::InsereClausulaIn(0, qint64(910000 + g));
    // The clock starts once the selection is filled, so only the printing is measured.
    const auto t0 = std::chrono::steady_clock::now();
    const int paginas = kf::receivables::ImprimeNotasClausula(arquivo);
    const double s = seconds(t0);
    // One page per title is expected. A mismatch goes to stderr and the run continues, while main
    // still divides kNotas by the time, so the rates hold only without this message.
    if (paginas != kNotas)
        std::fprintf(stderr, "%d pages instead of %d\n", paginas, kNotas);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the QApplication is constructed, so this has to come
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KF_BATCH", "1");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    // The directory and both PDFs are removed when main returns.
    QTemporaryDir pasta;
    const double primeiro = imprime(pasta.filePath(QStringLiteral("notas1.pdf")));
    const long rss1 = rssKib();
    // The second run repeats the same work, so what the first loaded once is already resident and
    // growth from rss1 to rss2 points to memory kept per run.
    const double segundo = imprime(pasta.filePath(QStringLiteral("notas2.pdf")));
    const long rss2 = rssKib();
    database.attachHandle(nullptr);
    std::printf("nota_promissoria_per_s %.1f\n", kNotas / primeiro);
    std::printf("nota_promissoria_second_per_s %.1f\n", kNotas / segundo);
    std::printf("nota_promissoria_rss_after_first_kib %ld\n", rss1);
    std::printf("nota_promissoria_rss_after_second_kib %ld\n", rss2);
    return 0;
}
