// The receivable-title list on 100,000 open titles, the default search (open,
// due today or later) as the window opens it: the seconds until the grid can
// show its first 100 rows, the whole load through the dataset and the grid's
// model in rows per second, the statement alone (its rows read by libpq), and
// the memory per row. Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "receivables/titulo_receber_lista.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kTitulos = 100000;

using kf::bench::rssKib;
using kf::bench::seconds;

void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.titulo_receber;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.indice VALUES (1, 'Real', '', 'R$') ON CONFLICT DO NOTHING;
      UPDATE kepra.config_kepra SET moeda_nacional = 1;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, nome_fantazia)
        SELECT g, 'Cliente ' || g, 'C' || g FROM generate_series(1, 1000) g ON CONFLICT DO NOTHING;
      INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber)
        VALUES (999999, 'Bench', upper(session_user), 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao,
          data_vencimento, origem, codigo_indice)
        SELECT g, 1, 1, 10, 1, 1 + g % 1000, 'T' || g, (g % 5000) + 0.25, current_date - 10,
               current_date + 1 + g % 300, 'D', 1
          FROM generate_series(1, )" + std::to_string(kTitulos) + R"() g;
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

    auto* lista = kf::forms::CreateForm<kf::receivables::TF_Titulo_Receber_Novo>();
    const long antes = rssKib();
    auto t0 = std::chrono::steady_clock::now();
    lista->B_PesquisaClick(nullptr);
    kf::forms::TcxGridDBBandedTableView* grade = lista->view_TituloReceber;
    QAbstractItemModel* modelo = grade->model();
    // The first 100 rows as the grid shows them (reading on demand, as a
    // grid scrolling down asks the model for more).
    auto leAte = [modelo](int linhas) {
        while (modelo->rowCount() < linhas && modelo->canFetchMore({}))
            modelo->fetchMore({});
    };
    long long soma = 0;
    leAte(100);
    for (int r = 0; r < 100 && r < modelo->rowCount(); ++r)
        for (int c = 0; c < modelo->columnCount(); ++c)
            soma += modelo->data(modelo->index(r, c)).toString().size();
    const double primeiras = seconds(t0);
    // Every row through the model.
    for (int r = 100; leAte(r + 1), r < modelo->rowCount(); ++r)
        for (int c = 0; c < modelo->columnCount(); ++c)
            soma += modelo->data(modelo->index(r, c)).toString().size();
    const double tudo = seconds(t0);
    const int linhas = modelo->rowCount();
    const long depois = rssKib();

    // The statement alone, as the list sends it, read forward only (no rows kept).
    kf::db::Query consultaSo;
    consultaSo.SetSQLText(lista->Q_Titulo_Receber->SQLText());
    for (const char* p : {"HOJE", "ABERTO", "LIQUIDADO", "VENCIDO", "CHAVE", "EMPRESA", "USUARIO"}) {
        const kf::db::Param& origem = lista->Q_Titulo_Receber->ParamByName(QString::fromLatin1(p));
        kf::db::Param& destino = consultaSo.ParamByName(QString::fromLatin1(p));
        destino.SetDataType(origem.DataType());
        destino.SetValue(origem.Value());
        destino.SetDataType(origem.DataType());
    }
    consultaSo.SetUniDirectional(true);
    auto t1 = std::chrono::steady_clock::now();
    consultaSo.Open();
    int linhasConsulta = 0;
    for (; !consultaSo.Eof(); consultaSo.Next())
        ++linhasConsulta;
    const double consulta = seconds(t1);
    consultaSo.Close();
    lista->Free();
    database.attachHandle(nullptr);
    std::printf("lista_titulos_rows %d\n", linhas);
    std::printf("lista_titulos_first_100_rows_s %.3f\n", primeiras);
    std::printf("lista_titulos_full_load_s %.3f\n", tudo);
    std::printf("lista_titulos_full_load_rows_per_s %.0f\n", linhas / tudo);
    std::printf("lista_titulos_query_alone_rows_per_s %.0f\n", linhasConsulta / consulta);
    std::printf("lista_titulos_bytes_per_row %.0f\n", linhas ? (depois - antes) * 1024.0 / linhas : 0.0);
    std::fprintf(stderr, "(check %lld)\n", soma);
    return 0;
}
