// Layout B of the payment receipts for 1,000 payees (one paid title each,
// key list 0 holding the 1,000 titles) written to one PDF, twice in one
// process: seconds of each run and resident memory after each (KiB), so
// that growth from the first run to the second shows. Offscreen; one figure
// per line. Needs a database with the schema (PGDATABASE), e.g. through
// scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/report/renderer.h"
#include "core/routines/database_routines.h"
#include "payables/recibo_data_pagamento.h"
#include "payables/recibo_leiautes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPagadores = 1000;

void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 930001 AND 931000;
      DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 930001 AND 931000;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, cidade, uf) VALUES (1, 'Matriz', 'Chapecó', 'SC')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, pagar)
        VALUES (930, 'Pagamento', 'B', 0, 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc, endereco, numero, cidade)
        SELECT 930000 + g, 'Fornecedor ' || g, 'J', '11222333000181', 'Rua ' || g, g::text, 'Chapecó'
          FROM generate_series(1, 1000) g;
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor,
          data_emissao, data_vencimento, data_baixa, origem)
        SELECT 930000 + g, 1, 930000 + g, 'RB-' || g, 100 + g, DATE '2024-02-01', DATE '2024-03-20', DATE '2024-03-20', 'D'
          FROM generate_series(1, 1000) g;
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
          valor_liquido, codigo_tipo_baixa)
        SELECT 930000 + g, 930000 + g, DATE '2024-03-20', 100.5 + g, 100.5 + g, 930 FROM generate_series(1, 1000) g;
      SELECT kepra.pkg_kepra__set_empresa(1);
    )");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    kf::LimpaClausulaIn(0);
    for (int g = 1; g <= kPagadores; ++g)
        kf::InsereClausulaIn(0, 930000 + g);
    // A live database has statistics of its tables; freshly loaded ones not yet.
    kf::host::exec(conn.get(), "ANALYZE kepra.clausula_in_row; ANALYZE kepra_fin.titulo_pagar;"
                               " ANALYZE kepra_fin.pagamento_titulo; ANALYZE kepra_mat.fornecedor");
    QTemporaryDir pasta;
    for (int rodada = 1; rodada <= 2; ++rodada) {
        auto* dialogo = new kf::payables::TF_Titulo_Pagar_DataPagamento();
        const auto t0 = std::chrono::steady_clock::now();
        dialogo->AbreEmpresa(1);
        dialogo->AbreRecibo(QDate(2024, 3, 20));
        auto recibo = kf::payables::CriaReciboPagar(*dialogo, kf::payables::LeiauteRecibo::B, QDate(2024, 3, 20));
        const int paginas = kf::report::renderToPdf(*recibo, pasta.filePath(QStringLiteral("recibos.pdf")));
        std::printf("recibo_leiaute_b_1000_pagadores_s %.3f\n", kf::bench::seconds(t0));
        recibo.reset();
        delete dialogo;
        std::printf("recibo_leiaute_b_memoria_kib_%d %ld\n", rodada, kf::bench::rssKib());
        std::fprintf(stderr, "(%d páginas)\n", paginas);
    }
    database.attachHandle(nullptr);
    kf::host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 930001 AND 931000;"
                               " DELETE FROM kepra_mat.fornecedor WHERE codigo_fornecedor BETWEEN 930001 AND 931000");
    return 0;
}
