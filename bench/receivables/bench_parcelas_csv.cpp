// Two receivable-title actions at the sizes users meet: 120 instalments of
// one title in one generation (seconds), and the CSV export of 100,000 loaded
// titles (rows per second, and the memory the writing added, which should be
// flat: the file is written in blocks). Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "receivables/listagem_titulos.h"
#include "receivables/parcelas_titulo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kTitulos = 100000;
// The number of instalments requested in one call; the printed label uses the count of keys really
// returned.
constexpr int kParcelas = 120;

using kf::bench::rssKib;
using kf::bench::seconds;

// Empties the whole title table, so it belongs on a scratch database. The separator is forced to
// '-' even where the parameters row exists, to match the loaded numbers such as 'T1-1'. For g = 1
// the title is of client 2, worth 1.25 and due in two days. The explicit keys do not advance the
// sequence, so setval moves it past them: the next value is 1000001, clear of 1 to 100000.
void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.titulo_receber;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.parametros (codigo_empresa, separador_sufixo_parcela) VALUES (1, '-')
        ON CONFLICT (codigo_empresa) DO UPDATE SET separador_sufixo_parcela = '-';
      INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, nome_fantazia)
        SELECT g, 'Cliente ' || g, 'C' || g FROM generate_series(1, 1000) g ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao,
          data_vencimento_original, data_vencimento, origem)
        SELECT g, 1, 1, 10, 1, 1 + g % 1000, 'T' || g || '-1', (g % 5000) + 0.25, current_date - 10,
               current_date + 1 + g % 300, current_date + 1 + g % 300, 'D'
          FROM generate_series(1, )" + std::to_string(kTitulos) + R"() g;
      SELECT setval('kepra_fin.sq_titulo_receber', 1000000);
      ANALYZE kepra_fin.titulo_receber;
    )");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());

    kf::receivables::PedidoParcelas pedido;
    // Key 1 exists because carrega numbers the titles from 1; its number is 'T1-1'.
    pedido.chave = 1;
    pedido.quantidade = kParcelas;
    pedido.vencimento = QDate::currentDate();
    // Only the generation lies between the two clock readings; the request is filled in before.
    auto t0 = std::chrono::steady_clock::now();
    const kf::receivables::ParcelasGeradas geradas = kf::receivables::GeraParcelas(pedido);
    const double parcelas = seconds(t0);

    kf::db::Query titulos;
    // There is no WHERE, so the row count is whatever the table holds after the generation, not
    // necessarily kTitulos. The constant description puts a comma and a non-ASCII letter in every
    // row.
    titulos.SetSQLText(QStringLiteral(
        "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER CHAVE, E.CODIGO_ESPECIE, T.NUMERO_TITULO, "
        "C.RAZAO_SOCIAL DESCRICAO_TITULO, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, "
        "T.DATA_VENCIMENTO_ORIGINAL, T.VALOR, T.DATA_BAIXA, T.VALOR_RECEBIDO, T.CODIGO_TIPO_BAIXA, "
        "CAST('Cobrança, Simples' AS VARCHAR(60)) DESCRICAO_ESPECIE_COBRANCA "
        "FROM KEPRA_FIN.TITULO_RECEBER T JOIN KEPRA_FIN.ESPECIE_TITULO E "
        "ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"));
    titulos.Open();
    // The empty loop walks to the end so that the rows are fetched before the clock and the memory
    // reading start. Without it the cost of loading would be counted as cost of writing the file.
    for (titulos.First(); !titulos.Eof(); titulos.Next()) {
    }
    QTemporaryDir pasta;
    // Taken with the dataset already loaded, so the difference from depois is what the writing
    // added. It can be negative if the process gives memory back meanwhile.
    const long antes = rssKib();
    auto t1 = std::chrono::steady_clock::now();
    kf::receivables::GravaCsvTitulos(titulos, pasta.filePath(QStringLiteral("titulos.csv")));
    const double csv = seconds(t1);
    const long depois = rssKib();
    // Read while the dataset is still open, since it is closed on the next line and the rate below
    // needs the count.
    const int linhas = titulos.RecordCount();
    titulos.Close();
    database.attachHandle(nullptr);
    // A label such as parcelas_120_s shows that all the requested instalments came back; another
    // number in it means the time is for a different amount of work.
    std::printf("parcelas_%d_s %.3f\n", int(geradas.chaves.size()), parcelas);
    std::printf("csv_titulos_rows %d\n", linhas);
    std::printf("csv_titulos_rows_per_s %.0f\n", linhas / csv);
    std::printf("csv_titulos_memory_added_kib %ld\n", depois - antes);
    return 0;
}
