// kepra-host aprovacao-financeiro and devolucao-historico on the demo data,
// loaded twice: the approval window lists the return's title and its
// "Detalhes" prints the view; the order entry's "&Devolução" reaches the
// same view; refusals and bad usage; nothing is written; a title related to
// two orders is listed once.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the host program as a separate process over the demo data and compares its exit code,
// standard output and standard error. Both ways into the returned-order view have to print the
// same text, so one expected block serves the two commands. The demo data is loaded first, then
// the commands are run, and the items' returned quantities are compared before and after them.
// Last, a second order is linked to the title to check that the list still has one line.
class DetalhesHostTest : public kf::test::HostBatchTest {
protected:
    DetalhesHostTest() { esperaMs_ = 120000; }
};

// The footer follows from the account lines above it: the "C" line gives base 351,10 and
// commission 17,56, and the two "D" lines give 0,21 + 0,12 = 0,33. The third item has neither
// reason nor type text, so its line ends in two empty columns.
const char* const kDetalhes6601 =
    "Pedido: 6601\n"
    "Nota Fiscal: 6601, 6610\n"
    "Título: DV-6601\n"
    "Agente: 00003001 - Carlos Representações\n"
    "Instruções\n"
    "10/12/2026;DEMO;CONCEDER ABATIMENTO;14,57;Abatimento da devolução 6601\n"
    "11/12/2026;DEMO;ALTERAR OBSERVAÇÃO;;Cliente avisado da quebra de peso\n"
    "Itens Devolvidos\n"
    "Picanha bovina;2,00;4,24;Produto avariado;Devolução\n"
    "Costela bovina;1,00;2,38;Quebra de peso;Quebra de Peso\n"
    "Alcatra bovina;0,50;7,95;;\n"
    "Conta Corrente\n"
    "C;03/12/2026 08:00:00;DEMO;03/12/2026;NF 6601;17,56;351,10;5,00\n"
    "D;10/12/2026 09:30:00;DEMO;10/12/2026;DEV 6601;0,21;4,24;5,00\n"
    "D;10/12/2026 09:31:00;DEMO;10/12/2026;DEV 6601;0,12;2,38;5,00\n"
    "Total Valor Base: 351,10\n"
    "Comissão: 17,56\n"
    "Extorno Comissão: 0,33\n";

TEST_F(DetalhesHostTest, BothEntriesReachTheView)
{
    // The second load must succeed over the first. Rows doubled by it would change the list or the
    // printed view checked below.
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // Taken after both loads and before any view is opened, so a difference later on can only come
    // from the commands in between.
    const std::string itens = scalar("SELECT string_agg(sequencial_item_pedido || ':' || quantidade_devolvida, ',' "
                                     "ORDER BY 1) FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6601");
    // The exit codes fall into three groups: 0 when something is printed, 1 when the request is
    // understood but refused, such as title 6602 that is not on the list, and 2 for bad usage,
    // such as a key that is no number or a missing option.
    const struct {
        QStringList args;
        int codigo;
        QString saida;
        const char* mensagem;
    } casos[] = {
        {{"aprovacao-financeiro"}, 0, "6601;2;DV-6601\n", ""},
        {{"aprovacao-financeiro", "--titulo", "6601"}, 0, QString::fromUtf8(kDetalhes6601), ""},
        {{"devolucao-historico", "--pedido", "6601", "--titulo", "6601"}, 0, QString::fromUtf8(kDetalhes6601), ""},
        {{"aprovacao-financeiro", "--titulo", "6602"}, 1, "", "Título 6602 não está na lista da Aprovação Financeiro!"},
        {{"devolucao-historico", "--pedido", "6699", "--titulo", "6601"}, 1, "", "Pedido 6699 não encontrado!"},
        {{"aprovacao-financeiro", "--titulo", "x"}, 2, "", "uso: kepra-host aprovacao-financeiro"},
        {{"devolucao-historico", "--pedido", "6601"}, 2, "", "uso: kepra-host devolucao-historico"},
    };
    for (const auto& c : casos) {
        const Saida s = roda(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString() << "\n" << s.err.toStdString();
        // Standard output is compared whole, so a refusal may not print part of a view. Standard
        // error is only searched for its message, because a usage text may say more.
        EXPECT_EQ(s.out, c.saida) << c.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << s.err.toStdString();
    }
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_item_pedido || ':' || quantidade_devolvida, ',' ORDER BY 1) "
                     "FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6601"),
              itens)
        << "viewing writes nothing";

    // The title related to a second order with returned items: one row.
    exec(R"(
      CREATE TEMP TABLE outro_pedido AS SELECT * FROM kepra_ven.pedido WHERE sequencial_pedido = 6601;
      UPDATE outro_pedido SET sequencial_pedido = 6691;
      INSERT INTO kepra_ven.pedido SELECT * FROM outro_pedido;
      CREATE TEMP TABLE outros_itens AS SELECT * FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6601;
      UPDATE outros_itens SET sequencial_pedido = 6691, sequencial_item_pedido = sequencial_item_pedido + 900000;
      INSERT INTO kepra_ven.item_pedido SELECT * FROM outros_itens;
      INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (6691) ON CONFLICT DO NOTHING;
      INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (6601, 6691);
    )");
    // Joining over the related orders would now give the title twice. The line must be identical
    // to the one listed before the second order existed.
    const Saida lista = roda({"aprovacao-financeiro"});
    EXPECT_EQ(lista.codigo, 0) << lista.err.toStdString();
    EXPECT_EQ(lista.out, QStringLiteral("6601;2;DV-6601\n"));
}

} // namespace
