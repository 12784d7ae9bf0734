// A bank receipt of 1,000 selected open titles as the user makes it: "Baixar"
// (work rows proposed and written, the bank window prepared) and OK (the
// movement and 1,000 receipt rows, the titles settled), twice in one process
// on two sets of titles: seconds of each, and the resident memory after each
// (flat: nothing kept per receipt). Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/db/database.h"
#include "core/app/messages.h"
#include "core/forms/form.h"
#include "receivables/recebimento_banco.h"
#include "receivables/recebimento_titulo.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// Titles per receipt, not in total: carrega inserts twice as many and splits them between clients
// 1 and 2. With 1000 the keys run from 900001 to 902000, exactly the range its DELETE clears, so a
// larger value needs a wider range there.
constexpr int kTitulos = 1000;

using kf::bench::rssKib;
using kf::bench::seconds;

// Clears all receipts and bank movements, not only those of earlier runs, so it belongs on a
// scratch database. Settlement type 901 ties together account 900001 and history 901, which in
// turn uses 'CRB'. Even g goes to client 1 and odd g to client 2. Due dates run from five days ago
// to 14 days ahead, so a quarter of the titles are overdue: g = 1 is worth 101.37, was due four
// days ago and has an abatement of 1.
void carrega(PGconn* conn)
{
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.recebimento_titulo;
      DELETE FROM kepra_fin.movimento_bancario;
      DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber BETWEEN 900001 AND 902000;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente'), (2, 'Outro')
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
        (900001, 1, 9001, 'Juros'), (900002, 1, 9002, 'Descontos') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1) ON CONFLICT DO NOTHING;
      UPDATE kepra_fin.parametros SET rec_acrescimo1 = 900001, rec_desconto1 = 900002, rec_acrescimo1_multa = 1,
        rec_acrescimo1_mora = 1, rec_desconto1_abatimento = 1 WHERE codigo_empresa = 1;
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (901, 'Banco') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta,
        ativa) VALUES (900001, 1, 901, '90001', 'S') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_movimento VALUES ('CRB', 'Crédito', 'C') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.historico_bancario VALUES (901, 'Recebimento', 'CRB', 0) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, sequencial_conta_corrente,
        codigo_historico_bancario) VALUES (901, 'Banco', 'B', 1, 900001, 901) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_vencimento, multa,
          mora_diaria, abatimento, origem)
        SELECT 900000 + g, 1, 1, 10, 1, 1 + g % 2, 'B' || g, 100 + g % 900 + 0.37, current_date - 5 + g % 20,
               1.50, 0.05, g % 3, 'D'
          FROM generate_series(1, )" + std::to_string(2 * kTitulos) + R"() g;
      ANALYZE kepra_fin.titulo_receber;
    )");
}

// One receipt of the titles of a client; the seconds it took.
double recebe(qint64 cliente)
{
    using kf::receivables::TF_Recebimento_Titulo;
    using kf::receivables::TF_Recebimento_Titulo_Banco;
    // The window is never shown here; its handlers are called directly in the order a user would
    // trigger them, which is why FormShow is called by hand.
    auto* janela = kf::forms::CreateForm<TF_Recebimento_Titulo>();
    janela->FormShow(nullptr);
    TF_Recebimento_Titulo::EscolheEmpresa(janela->DBLookupComboBox1, 1);
    TF_Recebimento_Titulo::EscolheEmpresa(janela->DBLookupComboBox3, 0);
    janela->ComboBox1->setCurrentIndex(2);
    janela->Edit2->setText(QString::number(cliente));
    // The search runs after the company and client filters are set, because it is what fills
    // Q_Titulo_Aberto with the titles collected below.
    janela->b_executaClick(janela->b_executa);
    janela->Edit3->setText(QStringLiteral("901"));
    // Setting the text does not move the focus, so the exit handler is called explicitly. 901 is
    // the settlement type created by carrega.
    janela->Edit3Exit(janela->Edit3);
    QSet<qint64> todos;
    for (janela->Q_Titulo_Aberto->First(); !janela->Q_Titulo_Aberto->Eof(); janela->Q_Titulo_Aberto->Next())
        todos.insert(janela->Q_Titulo_Aberto->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt());
    // The loop above left the dataset at its end, so it goes back to the first row before the
    // selection is made.
    janela->Q_Titulo_Aberto->First();
    janela->SelecionaTitulos(todos);
    bool ok = false;
    // The user presses OK in the bank window as soon as it shows.
    QTimer::singleShot(0, qApp, [&] {
        // The timer is queued before b_baixarClick because that call blocks while the bank window
        // is open; the window's own event loop then runs this. If another modal window is active,
        // the cast gives null and ok stays false.
        if (auto* b = qobject_cast<TF_Recebimento_Titulo_Banco*>(QApplication::activeModalWidget())) {
            b->B_OKClick(b->B_OK);
            // A nonzero movement is taken as the sign that the receipt was written.
            ok = b->movimento() != 0;
            // A window still open after OK has to be closed here, otherwise b_baixarClick would
            // not return and the run would hang.
            if (b->isVisible())
                b->SetModalResult(kf::mrCancel);
        }
    });
    // Search and selection are already done, so the time covers "Baixar" and OK together.
    const auto t0 = std::chrono::steady_clock::now();
    janela->b_baixarClick(janela->b_baixar);
    const double s = seconds(t0);
    if (!ok)
        std::fprintf(stderr, "the receipt was refused\n");
    janela->Free();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KF_BATCH", "1");
    QApplication app(argc, argv);
    kf::host::Conn conn = kf::bench::session();
    carrega(conn.get());
    kf::db::Database database(QStringLiteral("Data_Base"));
    database.attachHandle(conn.get());
    // Each run settles its own client's titles. The second uses client 2 because those of client 1
    // are no longer open.
    const double primeiro = recebe(1);
    // Read after recebe has freed its window, so the figure shows what remains afterwards.
    const long rss1 = rssKib();
    const double segundo = recebe(2);
    const long rss2 = rssKib();
    database.attachHandle(nullptr);
    std::printf("recebimento_banco_%d_titles_s %.3f\n", kTitulos, primeiro);
    std::printf("recebimento_banco_%d_titles_second_s %.3f\n", kTitulos, segundo);
    std::printf("recebimento_rss_after_first_kib %ld\n", rss1);
    std::printf("recebimento_rss_after_second_kib %ld\n", rss2);
    return 0;
}
