// One bank instruction given to 1,000 selected titles in the bulk instruction
// window (plain mode): the seconds of Add and of Confirm, and how many times
// Add rebuilt the title list. Offscreen; one figure per line.
//
// Needs a database with the schema (PGDATABASE), e.g. through scripts/bench.
#include "bench/core_db/bench_session.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "receivables/instrucao_titulo.h"

#include <QApplication>

#include <cstdio>

namespace {

// Add and Confirm are printed as seconds for the whole selection, so changing this makes the
// figures incomparable with earlier ones.
constexpr int kTitulos = 1000;

using kf::bench::seconds;

// Empties the instruction and receivable title tables entirely, not just the rows of this bench,
// so it belongs on a disposable database. The supporting rows are kept if they already exist.
void carrega(PGconn* conn)
{
    // Title g = 1 is worth 1.25 and falls due in 2 days; at g = 300 the remainder is 0 and the due
    // date returns to tomorrow.
    kf::host::exec(conn, R"(
      DELETE FROM kepra_fin.instrucao_titulo;
      DELETE FROM kepra_fin.titulo_receber;
      INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1)
        ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
        VALUES (1, 'DM', 'Duplicata') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, complemento,
          tipo_complemento) VALUES (1, 'PRORROGAR VENCIMENTO', 'V', 1, 'D') ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          codigo_empenho, sequencial_especie_titulo, numero_titulo, valor, data_emissao, data_vencimento, origem)
        SELECT g, 1, 1, 10, 1, 'T' || g, (g % 5000) + 0.25, current_date - 10, current_date + 1 + g % 300, 'D'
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
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    int reconstrucoes = 0;
    double adiciona = 0, confirma = 0;
    {
        // The block destroys the window before the message service and the database handle are
        // withdrawn below.
        kf::receivables::TF_Instrucao_Titulo janela;
        janela.FormShow();
        janela.Edit_Instrucao->SetText(QStringLiteral("1"));
        // Called by hand, since setting the text in code moves no focus out of the field.
        janela.SaiInstrucao();
        // Fills the selection straight from the query, one key per title, before any timing.
        for (janela.Q_Titulo.First(); !janela.Q_Titulo.Eof(); janela.Q_Titulo.Next())
            janela.selecionados.insert(janela.Q_Titulo.FieldByName(QStringLiteral("Chave")).AsLargeInt());
        // Stands in for the detail window: it enters the date the instruction takes as its
        // complement and presses OK, handing that result back to Adiciona.
        janela.mostraDetalhe = [](kf::receivables::TF_Instrucao_Titulo_Detalhe& d) {
            d.Complemento->SetText(QStringLiteral("15/03/2030"));
            return d.B_OKClick();
        };
        // Preparing the window may already have built the list, so only the difference across
        // Adiciona counts; it is read before Confirmar can add to it.
        const int antes = janela.reconstrucoes;
        auto t0 = std::chrono::steady_clock::now();
        janela.Adiciona();
        adiciona = seconds(t0);
        reconstrucoes = janela.reconstrucoes - antes;
        auto t1 = std::chrono::steady_clock::now();
        janela.Confirmar();
        confirma = seconds(t1);
    }
    // The service holds a pointer to a local object, so it is cleared before main returns; the
    // handle is likewise detached while the connection is still open.
    kf::setMessageService(nullptr);
    database.attachHandle(nullptr);
    std::printf("instrucoes_titles %d\n", kTitulos);
    std::printf("instrucoes_add_s %.3f\n", adiciona);
    std::printf("instrucoes_confirm_s %.3f\n", confirma);
    std::printf("instrucoes_list_rebuilds_per_add %d\n", reconstrucoes);
    return 0;
}
