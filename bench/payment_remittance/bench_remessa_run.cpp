// A whole CNAB 240 run of N payment items (segments A and B) against the
// database in PGDATABASE: seconds, peak memory, and the statements the run
// sent (from the server's per-session statement counter when
// pg_stat_statements is not available: the session's prepared statements).
// The generator is the generic one, Itaú's or HSBC's, each on its demo batch
// and paying account, so that the file check is the bank's own.
// Usage: bench_remessa_run [cnab240|itau|hsbc]... [items...] (default all three, 1000 10000).
#include "core/app/messages.h"
#include "core/db/database.h"
#include "host/host_connection.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/hsbc.h"
#include "payment_remittance/itau.h"
#include "payment_remittance/remittance_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace kf;

namespace {

// The generators, their demo batch and the bank of its items' accounts.
struct Gerador {
    const char* nome;
    void (*gera)(TF_Enviar_Pagamento_Banco**, TF_Enviar_Pagamento_Banco_Senha*);
    int pagamento;
    const char* bancoItens;
};
constexpr Gerador kGeradores[] = {
    {"cnab240", remittance::GeraPagamentoEletronicoCNAB240, 1, "341"},
    {"itau", remittance::GeraPagamentoEletronicoItau, 3, "341"},
    {"hsbc", remittance::GeraPagamentoEletronicoHSBC, 4, "399"},
};

void prepara(PGconn* c, const Gerador& g, int itens, const QString& dir)
{
    QFile f(QStringLiteral(KF_DEMO_SQL));
    f.open(QIODevice::ReadOnly);
    host::exec(c, f.readAll().toStdString());
    const std::string pagamento = std::to_string(g.pagamento);
    host::exec(c, "DELETE FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = " + pagamento);
    host::exec(c, "DELETE FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = " + pagamento);
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar >= 100000");
    host::exec(c, "DELETE FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar >= 100000");
    const std::string n = std::to_string(itens);
    host::exec(c, "INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, "
                  "numero_titulo, data_vencimento, data_vencimento_original, valor_titulo) "
                  "SELECT 100000 + g, 1, 100, 'NF' || g, '2025-03-14', '2025-03-14', 10 + g FROM generate_series(1, " + n + ") g");
    host::exec(c, std::string("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, modalidade_pagamento, "
                  "finalidade_doc, tipo_documento, codigo_banco, valor_pagamento) "
                  "SELECT 100000 + g, '01', '01', '02', ") + g.bancoItens + ", 10 + g FROM generate_series(1, " + n + ") g");
    host::exec(c, "INSERT INTO kepra_fin.item_pagamento_eletronico SELECT 100000 + g, " + pagamento + ", 100000 + g "
                  "FROM generate_series(1, " + n + ") g");
    host::scalar(c, "UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1 RETURNING 1",
                 {dir.toStdString()});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    QList<const Gerador*> geradores;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        bool numero = false;
        const int n = a.toInt(&numero);
        if (numero) {
            sizes << n;
            continue;
        }
        const Gerador* g = nullptr;
        for (const Gerador& x : kGeradores)
            if (a == QLatin1String(x.nome))
                g = &x;
        geradores << g;
        if (!g) {
            std::fprintf(stderr, "uso: bench_remessa_run [cnab240|itau|hsbc] [itens...]\n");
            return 2;
        }
    }
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    RecordingMessageService messages;
    setMessageService(&messages);
    if (geradores.isEmpty())
        for (const Gerador& x : kGeradores)
            geradores << &x;
    for (const Gerador* g : geradores) {
        for (int itens : sizes) {
            QTemporaryDir dir;
            host::Conn conn = host::connect("");
            prepara(conn.get(), *g, itens, dir.path());
            db::Database database;
            database.attachHandle(conn.get());
            TF_Enviar_Pagamento_Banco envio;
            TF_Enviar_Pagamento_Banco_Senha senha;
            envio.FormCreate();
            envio.AbrePagamento(g->pagamento);
            const std::string antes = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
            TF_Enviar_Pagamento_Banco* variavel = &envio;
            QElapsedTimer t;
            t.start();
            g->gera(&variavel, &senha);
            const double s = double(t.nsecsElapsed()) / 1e9;
            const std::string depois = host::scalar(conn.get(), "SELECT count(*) FROM pg_prepared_statements");
            struct rusage ru;
            getrusage(RUSAGE_SELF, &ru);
            std::printf("%s_run_%d_items_s %.3f\n", g->nome, itens, s);
            std::printf("%s_run_%d_items_distinct_statements %d\n", g->nome, itens, std::stoi(depois) - std::stoi(antes));
            std::printf("%s_run_%d_items_peak_rss_kib %ld\n", g->nome, itens, ru.ru_maxrss);
            std::printf("%s_run_%d_items_messages %s\n", g->nome, itens,
                        messages.shown.empty() ? "-" : messages.shown.back().text.toUtf8().constData());
            messages.shown.clear();
            envio.Q_Pagamento.Close();
            envio.Q_Parametro.Close();
            envio.Q_Arquivo.Close();
            envio.Q_Remessa.Close();
            envio.Q_Lote.Close();
            database.attachHandle(nullptr);
        }
    }
    setMessageService(nullptr);
    return 0;
}
