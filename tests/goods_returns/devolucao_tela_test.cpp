// The host's goods-return screen on a real database, offscreen: the returned
// items read from the order's items, the totals every row carries (the
// return's value and the part of the items' prices above their table price)
// and those totals summed again when an item leaves the list, by the screen's
// "&Remove Item" and by the remove-item action the wizard's cancel repeats.
#include "core/db/database.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "host/host_windows.h"
#include "receivables/instrucao_regras.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using namespace kf;

namespace {

class TelaDevolucaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Item prices against their table prices: 101 above, 102 below, 103
        // without one, 104 above and sold by unit (2,5 kg a unit), 105 above
        // by a fraction of a cent.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social) VALUES (1, 'Cliente Um');
          INSERT INTO kepra_fin.representante (codigo_representante, razao_social) VALUES (1, 'Rep Um');
          INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao)
            VALUES (500, 1, 1, 1, 'F');
          INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, peso_liquido) VALUES
            (101, 'P101', 1), (102, 'P102', 1), (103, 'P103', 1), (104, 'P104', 2.5), (105, 'P105', 1);
          INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                             valor_unitario, valor_unitario_tabela, tipo_unidade_medida) VALUES
            (5001, 500, 101, 10, 2.50, 2.125, 'P'), (5002, 500, 102, 10, 3.00, 3.20, 'P'),
            (5003, 500, 103, 10, 4.10, NULL, 'P'), (5004, 500, 104, 10, 2.38, 2.30, 'U'),
            (5005, 500, 105, 10, 2.13, 2.1234, 'P');
        )");
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->attachHandle(conn());
        tela_ = std::make_unique<TF_DevolucaoMercadoria>();
        tela_->CarregaPedido(1, 500);
    }
    void TearDown() override
    {
        tela_.reset();
        database_.reset();
        DatabaseTest::TearDown();
    }
    db::Dataset& itens() { return *tela_->Q_WorkItemPedido; }
    // The totals of every row, "products: value in cents / over-price in
    // ten-thousandths", with the return's value in cents.
    std::string totais()
    {
        QStringList produtos, linhas;
        for (itens().First(); !itens().Eof(); itens().Next()) {
            produtos << itens().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsString();
            const auto sobrepreco =
                receivables::DecimosMilesimos(itens().FieldByName(QStringLiteral("DESCONTO_SOBREPRECO")).AsString());
            linhas << QStringLiteral("%1/%2")
                          .arg(itens().FieldByName(QStringLiteral("TOTAL_GERAL")).AsCents())
                          .arg(sobrepreco ? QString::number(*sobrepreco) : QStringLiteral("?"));
        }
        linhas.removeDuplicates();
        return (produtos.join(QLatin1Char(',')) + QStringLiteral(": ") + linhas.join(QLatin1Char(' ')) +
                QStringLiteral(" = %1").arg(tela_->valor_devolucao))
            .toStdString();
    }
    // Picks the product's row in the screen's grid, as the user clicks it.
    void escolhe(qint64 produto)
    {
        auto* grade = tela_->Janela()->findChild<forms::TDBGrid*>();
        ASSERT_TRUE(grade);
        ASSERT_TRUE(itens().Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), {produto}));
        const int linha = itens().RecNo() - 1;
        itens().First();
        grade->setCurrentIndex(grade->model()->index(linha, 0));
        ASSERT_EQ(itens().FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsLargeInt(), produto);
    }

    std::unique_ptr<db::Database> database_;
    std::unique_ptr<TF_DevolucaoMercadoria> tela_;
};

// Each item alone, then all of them: the value is quantity × price (an item
// sold by unit also × its net weight) less the discount, in cents; the
// over-price is the same quantity × the part of the price above the table
// price, nothing for a price at or below it or without one.
TEST_F(TelaDevolucaoTest, EachRowCarriesTheReturnsValueAndItsOverPrice)
{
    struct Caso {
        qint64 produto;
        const char* quantidade;
        qint64 desconto;
        const char* esperado;
    };
    const Caso casos[] = {
        {101, "4", 50, "101: 950/15000 = 950"},    // 4 × 2,50 − 0,50; 4 × 0,375
        {102, "2", 0, "102: 600/0 = 600"},         // below its table price
        {103, "1.5", 0, "103: 615/0 = 615"},       // no table price
        {104, "3", 0, "104: 1785/6000 = 1785"},    // 3 × 2,5 kg × 2,38; 3 × 2,5 × 0,08
        {105, "0.333", 0, "105: 71/22 = 71"},      // 0,333 × 0,0066 = 0,0021978
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        tela_->CarregaPedido(1, 500);
        tela_->AdicionaItem(c.produto, QString::fromLatin1(c.quantidade), c.desconto);
        EXPECT_EQ(totais(), c.esperado);
    }
    tela_->CarregaPedido(1, 500);
    for (const Caso& c : casos)
        tela_->AdicionaItem(c.produto, QString::fromLatin1(c.quantidade), c.desconto);
    EXPECT_EQ(totais(), "101,102,103,104,105: 4021/21022 = 4021");
    EXPECT_EQ(itens().FieldByName(QStringLiteral("TOTAL_DESCONTO")).AsCents(), 4021);
    EXPECT_EQ(itens().FieldByName(QStringLiteral("TOTAL_DESCONTO_2")).AsCents(), 4021);
    EXPECT_EQ(itens().FieldByName(QStringLiteral("TOTAL_VALOR_ICMS_ST")).AsCents(), 0);
}

// "&Remove Item" on the row picked in the screen's grid: the rows left carry
// the new sums and the return's value follows. The wizard's cancel takes the
// rows out through the screen's remove-item action: the value follows it
// down to 0, so a wizard shown again from the same screen finds no stale value.
TEST_F(TelaDevolucaoTest, RemovingAnItemSumsTheTotalsAgain)
{
    tela_->AdicionaItem(101, QStringLiteral("4"), 50);
    tela_->AdicionaItem(104, QStringLiteral("3"), 0);
    tela_->AdicionaItem(105, QStringLiteral("0.333"), 0);
    tela_->CriaJanela();
    ASSERT_EQ(totais(), "101,104,105: 2806/21022 = 2806");

    escolhe(104);
    tela_->B_RemoveItem->click();
    EXPECT_EQ(totais(), "101,105: 1021/15022 = 1021");
    escolhe(101);
    tela_->B_RemoveItem->click();
    EXPECT_EQ(totais(), "105: 71/22 = 71");

    // The action as the wizard's cancel calls it, on the screen it was given.
    tela_->AdicionaItem(102, QStringLiteral("2"), 0);
    goods_returns::TelaDevolucao& acao = *tela_;
    escolhe(105);
    acao.RemoveItem();
    EXPECT_EQ(totais(), "102: 600/0 = 600");
    acao.RemoveItem();
    EXPECT_TRUE(itens().IsEmpty());
    EXPECT_EQ(tela_->valor_devolucao, 0);
}

} // namespace
