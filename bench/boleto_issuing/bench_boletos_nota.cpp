// Pre-printed invoice boletos against the database named by PGDATABASE:
// a Banco do Brasil job of 1,000 and 10,000 seeded titles into a spool
// folder, numbering and marking included, committed (titles per second and
// the peak memory after each size), then the page model to ESC/P bytes alone
// (pages per second, best of three). The seeded titles get a company, an
// empenho and a title species of their own when the database has none.
#include "boleto_issuing/boletos_nota.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/report/text_printer.h"
#include "host/host_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace kf;

namespace {

// Only the key, number, dates and value come from the table; the other columns are constants, so
// no customer rows are needed. Both ends of the BETWEEN are included.
const char* const kSql =
    "SELECT 1000 numero_primeiro_boleto, tr.sequencial_titulo_receber, tr.numero_titulo NUMERO_TITULO,\n"
    "       tr.data_emissao DATA_EMISSAO, tr.data_vencimento DATA_VENCIMENTO, tr.valor VALOR, 0.41 MORA_DIARIA,\n"
    "       '12.345.678/0001-95' CNPJ, 'CLIENTE DE TESTE - 123.456.789-09' NOME_CGC_CLIENTE, 'RUA A 1' ENDERECO,\n"
    "       'CENTRO' BAIRRO, '89000-000' CEP, 'BLUMENAU' CIDADE, '77/8' CODIGO_CLIENTE_REPRESENTANTE\n"
    "  FROM kepra_fin.titulo_receber tr\n"
    " WHERE tr.sequencial_titulo_receber BETWEEN :de AND :ate\n"
    " ORDER BY tr.sequencial_titulo_receber";

// Prints n titles starting at base. As the range is inclusive, the last key is base + n - 1: 1000
// titles from 1000000 end at 1000999. The query is not opened here before the clock starts, so
// running it counts towards the time.
double job(int n, qint64 base, const QString& pasta)
{
    db::Query q;
    q.SetSQLText(QString::fromLatin1(kSql));
    q.ParamByName(QStringLiteral("de")).SetAsInteger(base);
    q.ParamByName(QStringLiteral("ate")).SetAsInteger(base + n - 1);
    report::TextPrinter p;
    p.destino = report::TextPrinter::Destino::Porta;
    p.porta.pasta = pasta;
    // Answers the setup confirmation with yes, so the job runs without anyone at the screen.
    p.confirmaSetup = [] { return true; };
    // The routine takes the addresses of pointers, so these two need names. The query and the
    // printer stay owned by this function and outlive the call.
    db::Query* qp = &q;
    report::TextPrinter* pp = &p;
    QElapsedTimer t;
    t.start();
    boleto_issuing::ImprimeBoletosNotaSaidaBancoDoBrasil(&qp, &pp);
    return t.nsecsElapsed() / 1e9;
}

// Times the conversion of the page model alone, with no database and no spool file. The job is
// built once, outside the clock, and converted three times.
double bytesPorSegundo(int paginas)
{
    report::TrabalhoTexto t;
    t.pitch = report::Pitch::S12cpp;
    t.colunas = 82;
    t.linhas = 24;
    report::PaginaTexto modelo;
    for (int l = 2; l <= 17; ++l)
        modelo.textos.push_back({l, 2 + l, QStringLiteral("Texto da linha %1 com acentuação").arg(l), l % 3 ? 0u : unsigned(report::comp12)});
    t.paginas.assign(size_t(paginas), modelo);
    double melhor = 1e99;
    qsizetype tamanho = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer c;
        c.start();
        // Summing the sizes uses each result, and the return value depends on the sum: a
        // conversion that gives no bytes reports 0 pages per second.
        tamanho += report::bytesEscP(t).size();
        melhor = std::min(melhor, c.nsecsElapsed() / 1e9);
    }
    return tamanho > 0 ? paginas / melhor : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    host::Conn conn = host::connect("");
    const qint64 base = 1'000'000;
    // The benchmark claims all keys from 1000000 up. It empties that range here, so rows left by
    // an interrupted run cannot clash with the insert, and again at the end.
    host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 1000000");
    // The company, empenho and species come before the titles that refer to them. Existing rows
    // are kept as they are, and rows added here remain after the run.
    host::exec(conn.get(), "INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa') "
                           "ON CONFLICT DO NOTHING");
    host::exec(conn.get(), "INSERT INTO kepra_ger.empenho (codigo_empenho, descricao) VALUES (4901, 'Vendas') "
                           "ON CONFLICT DO NOTHING");
    host::exec(conn.get(), "INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) "
                           "VALUES (4901, 'BNC', 'Duplicata') ON CONFLICT DO NOTHING");
    // generate_series includes both ends, so this makes 11,000 titles, keys 1000000 to 1010999:
    // exactly the 1,000 and the 10,000 that the two jobs use.
    host::exec(conn.get(),
               "INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
               "codigo_empenho, sequencial_especie_titulo, numero_titulo, data_emissao, data_vencimento, valor, situacao) "
               "SELECT 1000000 + g, 1, 1, 4901, 4901, 'B' || g, DATE '2025-03-10', DATE '2025-04-10', 1234.5 + g, 'A' "
               "FROM generate_series(0, 10999) g");
    db::Database database;
    database.attachHandle(conn.get());
    QTemporaryDir dir;
    // The second job starts at 1001000, past the first job's last key, so it meets no title that
    // is already numbered and marked. The smaller job goes first because the peak memory read
    // after each one cannot go down.
    for (const auto& [n, inicio] : {std::pair{1000, base}, std::pair{10000, base + 1000}}) {
        const double s = job(n, inicio, dir.path());
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("boletos_nota_bb_%d_titles_per_s %.0f\n", n, n / s);
        std::printf("boletos_nota_bb_%d_peak_rss_kib %ld\n", n, ru.ru_maxrss);
    }
    std::printf("text_printer_escp_pages_per_s %.0f\n", bytesPorSegundo(10000));
    // Detached before the cleanup, which uses conn directly; conn still holds the connection.
    database.attachHandle(nullptr);
    host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber >= 1000000");
    return 0;
}
