// kepra-host devolucao on the demo data, loaded twice: the screen shown in
// batch mode; a return of kind 0 run through its steps and concluded (the
// return row and the item updates committed); the same road cancelled after
// the update (nothing left); an unregistered reason; bad usage.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using DevolucaoHostTest = kf::test::HostBatchTest;

TEST_F(DevolucaoHostTest, ReturnConcludedCancelledAndRefused)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QStringList base = {"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "0",
                              "--item", "101:2", "--item", "102:1:0.50"};
    Saida s = roda(base);
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), QStringLiteral("2 item(ns)"));

    // Cancelled after the update: rolled back.
    s = roda(base + QStringList{"--passos", "motivo=1,avanca,atualiza,cancela"});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("concluido false")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido"), "0");
    EXPECT_EQ(scalar("SELECT sum(quantidade_devolvida)::int FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6001"), "0");

    // Concluded: committed.
    s = roda(base + QStringList{"--passos", "motivo=1,avanca,atualiza,avanca,instrucao,conclui"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("concluido true")));
    EXPECT_EQ(scalar("SELECT count(*) || ':' || max(tipo_devolucao) FROM kepra_ven.devolucao_pedido"), "1:D");
    EXPECT_TRUE(s.out.contains(QStringLiteral("id_devolucao_pedido ") +
                               QString::fromStdString(scalar("SELECT max(id_devolucao_pedido) FROM kepra_ven.devolucao_pedido"))));
    EXPECT_EQ(scalar("SELECT string_agg(quantidade_devolvida::int::text, ',' ORDER BY sequencial_produto) "
                     "FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6001"),
              "2,1,0");

    // An unregistered reason keeps Avançar disabled: the road fails, nothing stays.
    s = roda(base + QStringList{"--passos", "motivo=77,avanca"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Motivo de devolução não cadastrado!"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido"), "1");

    EXPECT_EQ(roda({"devolucao", "--pedido", "6001"}).codigo, 2);
    EXPECT_EQ(roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "9"}).codigo, 2);
    // A discount is an amount of at most two decimals; a quantity a plain
    // positive decimal of at most three.
    for (const char* item : {"102:1:0.505", "102:1:abc", "102:x", "102:nan", "102:inf", "102:-1", "102:1e2", "102:0",
                             "102:0.000", "102:1.2345", "102:1,5", "102:+1", "102: 1", "102:"})
        EXPECT_EQ(roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "0", "--item", item}).codigo, 2) << item;
    for (const char* item : {"102:1", "102:0.5", "102:1.125", "102:003"})
        EXPECT_EQ(roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "0", "--item", item}).codigo, 0) << item;
    // The same product twice is refused.
    EXPECT_EQ(roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "0", "--item", "102:1", "--item", "102:2"})
                  .codigo,
              2);
}

// The abatement the instruction window proposes for the current title comes
// from the return's item totals: partial, the return's value (items less
// their discounts); integral, the same value (no ICMS ST on the items). An
// item sold by unit is worth quantity × the product's net weight × price.
TEST_F(DevolucaoHostTest, TheInstructionProposesTheReturnsValue)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    struct Caso {
        bool integral;
        bool unidade;
        const char* complemento;
    };
    // 2 × 2,12 + 1 × 2,38 − 0,50; by unit: 1 × 2,5 kg × 2,38 = 5,95.
    for (const Caso& c : {Caso{false, false, "6,12"}, Caso{true, false, "6,12"}, Caso{false, true, "9,69"},
                          Caso{true, true, "9,69"}}) {
        SCOPED_TRACE(std::string(c.integral ? "integral" : "parcial") + (c.unidade ? " U" : " P"));
        exec(std::string("UPDATE kepra_ven.item_pedido SET tipo_unidade_medida = '") + (c.unidade ? "U" : "P") +
             "' WHERE sequencial_item_pedido = 60012; UPDATE kepra_ven.produto SET peso_liquido = 2.5 "
             "WHERE sequencial_produto = 102");
        QStringList args = {"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "0", "--item", "101:2",
                            "--item", "102:1:0.50", "--passos", "motivo=1,avanca,atualiza,avanca,instrucao=proposta,conclui"};
        if (c.integral)
            args << "--integral";
        const Saida s = roda(args);
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_TRUE(s.out.contains(QStringLiteral("complemento ") + QLatin1String(c.complemento))) << s.out.toStdString();
        exec("DELETE FROM kepra_ven.item_devolucao_pedido; DELETE FROM kepra_ven.devolucao_pedido; "
             "UPDATE kepra_ven.item_pedido SET quantidade_devolvida = 0 WHERE sequencial_pedido = 6001; "
             "UPDATE kepra_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 6001");
    }
}

// A partial re-invoicing of an item sold by unit: the new order takes the
// boxes of the quantity returned (a unit a box), not all the boxes of the
// original item.
TEST_F(DevolucaoHostTest, AUnitItemReinvoicesTheReturnedBoxes)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec("UPDATE kepra_ven.item_pedido SET tipo_unidade_medida = 'U', quantidade_caixas = 5 WHERE sequencial_item_pedido = 60012");
    const Saida s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--item", "102:2", "--passos",
                          "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,preco=102:3.00,grava,avanca,avanca,"
                          "avanca,instrucao,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    const std::string pedido = scalar("SELECT max(sequencial_pedido) FROM kepra_ven.pedido WHERE sequencial_pedido >= 2000000");
    EXPECT_EQ(scalar("SELECT quantidade::int || ':' || tipo_unidade_medida FROM kepra_ven.item_pedido"
                     " WHERE sequencial_produto = 102 AND sequencial_pedido = " + pedido),
              "2:U");
}

} // namespace

namespace {

// Kind 1 ("Refaturamento", integral) to the end: the return, the new order
// typed with its items priced and saved, its load list, the boxes moved to
// it, the instruction, the conclusion; all committed. Kind 8 to the end: the
// abatement order of the same client, the update, the instruction.
TEST_F(DevolucaoHostTest, ReinvoicingAndAbatementRunToTheEnd)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec("UPDATE kepra.config_kepra SET calculo_faturamento = 'METODO_E'"); // the manual export is offered
    Saida s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--integral", "--item", "101:2",
                    "--item", "103:1", "--passos",
                    "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,preco=101:2.20,preco=103:16.00,grava,avanca,"
                    "caixas,manual=101:2:21.5,manual=103:1:12,avanca,avanca,instrucao,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("concluido true")));
    const std::string pedido = scalar("SELECT max(sequencial_pedido) FROM kepra_ven.pedido WHERE sequencial_pedido >= 2000000");
    EXPECT_TRUE(s.out.contains(QStringLiteral("pedido ") + QString::fromStdString(pedido))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT tipo_devolucao FROM kepra_ven.devolucao_pedido"), "R");
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto || ':' || valor_unitario, ',' ORDER BY sequencial_produto)"
                     " FROM kepra_ven.item_pedido WHERE sequencial_pedido = " + pedido),
              "101:2.20,103:16.00");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_refaturado WHERE sequencial_pedido = " + pedido), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido p JOIN kepra_ven.romaneio r"
                     " ON r.sequencial_romaneio = p.sequencial_romaneio WHERE p.sequencial_pedido = " + pedido),
              "1");
    EXPECT_TRUE(s.out.contains(QStringLiteral("romaneio ") + QString::fromStdString(scalar(
                                   "SELECT sequencial_romaneio FROM kepra_ven.pedido WHERE sequencial_pedido = " + pedido))))
        << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(l.numero_caixa::text, ',' ORDER BY l.numero_caixa) FROM kepra_ven.item_pedido_lote l"
                     " JOIN kepra_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
                     " WHERE i.sequencial_pedido = " + pedido),
              "9001,9002,9004,600101,600102,600103")
        << "every box of a product the new order has";
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_produto || ':' || quantidade_expedido::int || ':' || quantidade_peso || ':' ||"
                     " quantidade_faturar::int, ',' ORDER BY sequencial_produto) FROM kepra_ven.item_pedido"
                     " WHERE sequencial_pedido = " + pedido),
              "101:2:21.500:2,103:1:12.000:1")
        << "typed by hand in the manual export";

    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "8", "--item", "102:1", "--passos",
              "motivo=1,avanca,abatimento=6002,avanca,atualiza,avanca,instrucao,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT tipo_devolucao || ':' || sequencial_pedido_abatimento FROM kepra_ven.devolucao_pedido"
                     " WHERE tipo_devolucao = 'O'"),
              "O:6002");

    // Kind 7: the payable title of the return through the payable detail,
    // linked to the return. Kind 4 (not a bonus category): the receivable
    // title through the receivable detail.
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "7", "--item", "101:2", "--passos",
              "motivo=1,avanca,atualiza,titulo-pagar=DEV-77:10/02/2027,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const std::string titulo = scalar("SELECT max(sequencial_titulo_pagar) FROM kepra_ven.devolucao_pedido_pagar");
    EXPECT_TRUE(s.out.contains(QStringLiteral("titulo_pagar ") + QString::fromStdString(titulo))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT numero_titulo || ':' || valor || ':' || codigo_fornecedor || ':' ||"
                     " to_char(data_vencimento, 'DD/MM/YYYY') FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = " +
                     titulo),
              "DEV-77:4.24:" +
                  scalar("SELECT min(f.codigo_fornecedor) FROM kepra_mat.fornecedor f JOIN kepra_fin.cliente c"
                         " ON c.cgc = f.cgc WHERE c.codigo_cliente = 3001") +
                  ":10/02/2027")
        << "the supplier of the client's CNPJ";
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "4", "--item", "101:1", "--passos",
              "motivo=1,avanca,atualiza,avanca,instrucao,avanca,titulo-receber=2.12:20/01/2027,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT valor || ':' || codigo_cliente || ':' || to_char(data_vencimento, 'DD/MM/YYYY')"
                     " FROM kepra_fin.titulo_receber WHERE numero_titulo LIKE 'DEV-%'"),
              "2.12:3001:20/01/2027");
    EXPECT_TRUE(s.out.contains(QStringLiteral("titulo_receber ") +
                               QString::fromStdString(scalar("SELECT sequencial_titulo_receber FROM kepra_fin.titulo_receber"
                                                             " WHERE numero_titulo LIKE 'DEV-%'"))))
        << s.out.toStdString();

    // Without the billing method "METODO_E" the manual export is not offered.
    exec("UPDATE kepra.config_kepra SET calculo_faturamento = NULL");
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--item", "102:1", "--passos",
              "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,grava,avanca,manual=102:1:1"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("O botão b_ExpManual do assistente não está disponível"))) << s.err.toStdString();

    // The same re-invoicing cancelled after the order: nothing of it stays.
    const std::string pedidos = scalar("SELECT count(*) FROM kepra_ven.pedido");
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--item", "102:1", "--passos",
              "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,preco=102:3.00,grava,cancela"});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido"), pedidos);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido"), "4");
}

} // namespace

namespace {

// A re-invoicing cancelled on page 11 after its payable title was saved
// through the real detail: the title, its link to the return, the new order
// and the return all go. A return of kind 7 pays the return's value to the
// cent: items of 0,10 and 0,20 make a title of 0,30, shown filled in. An
// abatement order the lookup does not list cannot be taken.
TEST_F(DevolucaoHostTest, CancelAfterThePayableTitleLeavesNothingAndItsValueIsExact)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::string pedidos = scalar("SELECT count(*) FROM kepra_ven.pedido");
    const std::string titulos = scalar("SELECT count(*) FROM kepra_fin.titulo_pagar");
    Saida s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "1", "--item", "102:1", "--passos",
                    "motivo=1,avanca,atualiza,avanca,pedido=6001:60:60:3001,preco=102:3.00,grava,avanca,avanca,"
                    "titulo-pagar=DEV-CANC:10/02/2027,cancela"});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("concluido false"))) << s.out.toStdString();
    // The title and the order were saved before the cancel, then rolled
    // back: no key of them is printed, nor the return's.
    EXPECT_FALSE(s.out.contains(QStringLiteral("titulo_pagar "))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("pedido "))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("id_devolucao_pedido "))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido"), pedidos);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), titulos);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE numero_titulo = 'DEV-CANC'"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_pagar"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido"), "0");
    EXPECT_EQ(scalar("SELECT sum(quantidade_devolvida)::int FROM kepra_ven.item_pedido WHERE sequencial_pedido = 6001"), "0");

    // 1 × 2,12 less 2,02 and 1 × 2,38 less 2,18.
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "7", "--item", "101:1:2.02", "--item",
              "102:1:2.18", "--passos", "motivo=1,avanca,atualiza,titulo-pagar=DEV-030:10/02/2027,conclui"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT valor::text FROM kepra_fin.titulo_pagar WHERE numero_titulo = 'DEV-030'"), "0.30");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.devolucao_pedido_pagar l JOIN kepra_fin.titulo_pagar t"
                     " ON t.sequencial_titulo_pagar = l.sequencial_titulo_pagar WHERE t.numero_titulo = 'DEV-030'"),
              "1");

    // The abatement order is picked in its lookup: an order whose titles are
    // settled is not listed there, and the road stops on page 10.
    s = roda({"devolucao", "--empresa", "1", "--pedido", "6001", "--tipo", "8", "--item", "102:1", "--passos",
              "motivo=1,avanca,abatimento=6601,avanca"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Pedido 6601 não listado para abatimento"))) << s.err.toStdString();
}

} // namespace
