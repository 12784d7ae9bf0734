// The payable-title list over 100,000 titles (20,000 open, 300,000 payments):
// the list opened with "Abertos" as the window opens it and every row read
// through the grid's model, in seconds, at 1,000 and at 100,000 titles. The
// list is one statement whatever the rows (the database routines run inside
// it), so only the time grows with them.
// Offscreen; one figure per line. Needs a database with the schema
// (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/db/database.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "payables/titulo_pagar_lista.h"

#include <QApplication>

#include <cstdio>

namespace {

// The list is measured from the click that opens it to the last cell read, once for each table
// size. Each pass replaces the titles and payments of the one before, then builds a new window, so
// no rows or window state carry over. The open time is a reading taken midway on the same clock,
// hence already part of the total.
void carrega(PGconn* conn, int titulos)
{
    const std::string n = std::to_string(titulos);
    // All payments are deleted, not just those of earlier runs, because the new ones reuse ids
    // from 1. A title is open when g is divisible by 5: 200 of 1,000, or 20,000 of 100,000.
    // Payments wrap around the titles with 1 + g % n, so each title gets exactly three; with n =
    // 1000, payments 1000, 2000 and 3000 all fall on title 1000001. The title type and the
    // employee row are tied to the session's user in upper case.
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.pagamento_titulo;
      DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 1000000;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.indice VALUES (1, 'Real', '', 'R$') ON CONFLICT DO NOTHING;
      UPDATE kepra.config_kepra SET moeda_nacional = 1;
      INSERT INTO kepra_fin.especie_titulo VALUES (1, 'TIT', 'Título') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo_usuario VALUES (1, upper(session_user)) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
        VALUES (999999, 'Bench', upper(session_user), 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao)
        SELECT g, 'Fornecedor ' || g, 'A' FROM generate_series(1, 1000) g ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
          codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original,
          data_baixa, origem, sequencial_especie_titulo, codigo_indice, usuario_criacao, situacao_aprovacao)
        SELECT 1000000 + g, 1, 1, 1 + g % 1000, 'T' || g, (g % 5000) + 0.25, current_date - 30,
               current_date + g % 60, current_date + g % 60,
               CASE WHEN g % 5 = 0 THEN NULL ELSE current_date - 1 END, 'D', 1, 1, upper(session_user), 'N'
          FROM generate_series(1, )" + n + R"() g;
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago)
        SELECT g, 1000000 + 1 + g % )" + n + R"(, current_date - 1, 1 FROM generate_series(1, )" +
                                   std::to_string(titulos * 3) + R"() g;
      ANALYZE kepra_fin.titulo_pagar;
      ANALYZE kepra_fin.pagamento_titulo;
    )");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    for (int titulos : {1000, 100000}) {
        carrega(conn.get(), titulos);
        // Built after the load and before the clock starts, so creating the form is not part of
        // either time.
        auto* lista = kf::forms::CreateForm<kf::payables::TF_Titulo_Pagar>();
        const auto t0 = std::chrono::steady_clock::now();
        lista->B_PesquisaClick(nullptr);
        const double abertura = kf::bench::seconds(t0);
        QAbstractItemModel* modelo = lista->Grid->model();
        long long soma = 0;
        // The row count is asked again on each pass, so rows the model might add while being read
        // are still visited. Converting each value to text includes the cost of formatting.
        for (int r = 0; r < modelo->rowCount(); ++r)
            for (int c = 0; c < modelo->columnCount(); ++c)
                soma += modelo->data(modelo->index(r, c)).toString().size();
        const double s = kf::bench::seconds(t0);
        std::printf("lista_titulos_pagar_%d_abertos_rows %d\n", titulos, modelo->rowCount());
        std::printf("lista_titulos_pagar_%d_abertos_open_s %.3f\n", titulos, abertura);
        std::printf("lista_titulos_pagar_%d_abertos_s %.3f\n", titulos, s);
        // Printing the sum keeps the reads from being optimised away, and lets two runs be
        // compared for equal content.
        std::fprintf(stderr, "(check %lld)\n", soma);
        // The window goes before the next load deletes its rows, and before the handle is
        // detached.
        lista->Free();
    }
    database.attachHandle(nullptr);
    return 0;
}
