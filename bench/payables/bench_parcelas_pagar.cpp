// Instalments of a payable title with 20 cost lines: 30 and 120 instalments
// in one run, in seconds (the statements per instalment are a fixed five:
// the number check, the key, the insert, the lines' copy and their
// adjustment, so the time should grow in proportion); then a 50 MB attachment stored
// and opened from the private folder, in seconds, and the process's peak
// resident memory over the attachment's size.
// Offscreen; one figure per line. Needs a database with the schema
// (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "payables/anexos_pagar.h"
#include "payables/parcelas_pagar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 2000000 OR numero_titulo LIKE 'BENCH-%';
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar)
        VALUES (9001, 'BRT', 'Bench', 1) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor,
          data_vencimento_original, sequencial_especie_titulo, origem)
        VALUES (2000000, 1, 1, 'BENCH-1', 2000.00, DATE '2024-01-31', 9001, 'D');
      INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, valor)
        SELECT 2000000 + g, 2000000, g, 100.00 FROM generate_series(1, 20) g;
    )");
}

double picoMb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    kf::host::Conn conn = kf::bench::session();
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    for (int n : {30, 120}) {
        carrega(conn.get());
        kf::payables::PedidoParcelasPagar pedido;
        pedido.chave = 2000000;
        pedido.quantidade = n;
        pedido.modo = kf::payables::ModoVencimento::DiaFixo;
        pedido.inicio = QDate(2024, 1, 31);
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = kf::payables::GeraParcelasPagar(pedido);
        std::printf("parcelas_pagar_%d_x20_linhas_s %.3f\n", n, kf::bench::seconds(t0));
        std::fprintf(stderr, "(%zu parcelas)\n", r.parcelas.size());
    }

    QTemporaryDir pasta;
    const qint64 tamanho = 50LL * 1024 * 1024;
    const QString origem = QDir(pasta.path()).filePath(QStringLiteral("grande.bin"));
    {
        QFile f(origem);
        f.open(QIODevice::WriteOnly);
        const QByteArray bloco(1024 * 1024, 'k');
        for (int i = 0; i < 50; ++i)
            f.write(bloco);
    }
    kf::host::exec(conn.get(), "INSERT INTO kepra_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, "
                               "descricao, nome_arquivo) VALUES (2000000, 2000000, 'Grande', 'grande.bin')");
    const double antes = picoMb();
    const auto t0 = std::chrono::steady_clock::now();
    kf::payables::GravaArquivoDoAnexo(2000000, origem);
    kf::payables::AbreAnexo(kf::payables::OrigemAnexo::TituloPagar, 2000000, pasta.path(),
                            [](const QString&) { return true; });
    std::printf("anexo_50mb_grava_abre_s %.3f\n", kf::bench::seconds(t0));
    std::printf("anexo_50mb_pico_memoria_sobre_tamanho %.2f\n", (picoMb() - antes) * 1024 * 1024 / double(tamanho));
    kf::host::exec(conn.get(), "DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 2000000 "
                               "OR numero_titulo LIKE 'BENCH-%'");
    database.attachHandle(nullptr);
    kf::setMessageService(nullptr);
    return 0;
}
