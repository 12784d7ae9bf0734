// A payable title paid through two modality rows in one batch: each item is
// read from its own row (the host's Q_Arquivo joins the item's row), the
// batch check does not take the second item for the title sent twice, and the
// file is written with both.
#include "core/app/errors.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/remittance_run.h"
#include "remessa_fixture.h"

#include <QDir>

#include <vector>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;

namespace {

class ModalidadeItensTest : public kf::test::RemessaBancoTest {};

TEST_F(ModalidadeItensTest, CadaItemDaSuaLinha)
{
    exec(R"(
      UPDATE kepra_fin.titulo_pagar_modalidade SET id_titulo_pagar_modalidade = 9001 WHERE sequencial_titulo_pagar = 1001;
      UPDATE kepra_fin.item_pagamento_eletronico SET id_titulo_pagar_modalidade = 9001 WHERE sequencial_item_pagamento = 501;
      INSERT INTO kepra_fin.titulo_pagar_modalidade
        SELECT (jsonb_populate_record(m, '{"id_titulo_pagar_modalidade": 9777, "valor": 12.34}')).*
          FROM kepra_fin.titulo_pagar_modalidade m WHERE m.id_titulo_pagar_modalidade = 9001;
      INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento,
                                                       sequencial_titulo_pagar, id_titulo_pagar_modalidade)
        VALUES (509, 1, 1001, 9777);
    )");
    envio_.AbrePagamento(1);
    abreItens(envio_);
    std::map<QString, qint64> valores;
    for (envio_.Q_Arquivo.First(); !envio_.Q_Arquivo.Eof(); envio_.Q_Arquivo.Next()) {
        const ItemRemessa i = lerItem(envio_.Q_Arquivo);
        if (i.SEQUENCIAL_TITULO_PAGAR == 1001)
            valores[i.SEQUENCIAL_ITEM_PAGAMENTO] = i.VALOR_BRUTO;
    }
    ASSERT_EQ(valores.size(), 2u);
    EXPECT_EQ(valores.at("509"), 1234);
    EXPECT_NE(valores.at("501"), 1234);

    const kf::test::Banco generico{"CNAB 240", GeraPagamentoEletronicoCNAB240, 1, 10};
    EXPECT_TRUE(run(generico)) << texts().join(u'\n').toStdString();
    EXPECT_FALSE(report_.join(u'\n').contains(QStringLiteral("mais de uma vez"))) << report_.join(u'\n').toStdString();
    EXPECT_EQ(situacao(generico).substr(0, 2), "E/");
}

// An item written before items carried their row reads its title's first
// row only: a title with two rows still gives one line of the first row's
// amount, counted once in the batch.
TEST_F(ModalidadeItensTest, ItemAntigoLeSoAPrimeiraLinhaDoTitulo)
{
    exec(R"(
      UPDATE kepra_fin.titulo_pagar_modalidade SET id_titulo_pagar_modalidade = 9001, valor = 56.78
       WHERE sequencial_titulo_pagar = 1001;
      UPDATE kepra_fin.item_pagamento_eletronico SET id_titulo_pagar_modalidade = NULL WHERE sequencial_item_pagamento = 501;
      INSERT INTO kepra_fin.titulo_pagar_modalidade
        SELECT (jsonb_populate_record(m, '{"id_titulo_pagar_modalidade": 9777, "valor": 12.34}')).*
          FROM kepra_fin.titulo_pagar_modalidade m WHERE m.id_titulo_pagar_modalidade = 9001;
    )");
    envio_.AbrePagamento(1);
    abreItens(envio_);
    std::vector<qint64> doTitulo;
    int linhas = 0, itens = 0;
    qint64 soma = 0;
    for (envio_.Q_Arquivo.First(); !envio_.Q_Arquivo.Eof(); envio_.Q_Arquivo.Next()) {
        const ItemRemessa i = lerItem(envio_.Q_Arquivo);
        ++linhas;
        soma += i.VALOR_BRUTO;
        if (envio_.Q_Arquivo.FieldByName(QStringLiteral("TIPO")).AsString() == u"D")
            ++itens;
        if (i.SEQUENCIAL_TITULO_PAGAR == 1001)
            doTitulo.push_back(i.VALOR_BRUTO);
    }
    EXPECT_EQ(doTitulo, std::vector<qint64>{5678});
    envio_.Q_Arquivo.First();
    EXPECT_EQ(envio_.Q_Arquivo.FieldByName(QStringLiteral("QTD_PAGAMENTOS")).AsInteger(), linhas);
    EXPECT_EQ(envio_.Q_Arquivo.FieldByName(QStringLiteral("VALOR_TOTAL")).AsCents(), soma);
    EXPECT_EQ(std::to_string(itens), scalar("SELECT count(*) FROM kepra_fin.item_pagamento_eletronico "
                                             "WHERE sequencial_pagamento = 1"));

    const kf::test::Banco generico{"CNAB 240", GeraPagamentoEletronicoCNAB240, 1, 10};
    EXPECT_TRUE(run(generico)) << texts().join(u'\n').toStdString();
    EXPECT_EQ(situacao(generico).substr(0, 2), "E/");
}

// A row keeps three banks apart: the remittance's (CODIGO_BANCO_MODALIDADE),
// the payee's (CODIGO_BANCO_FORNECEDOR, named from the bank register, the
// supplier's when the row has none) and the boleto's; the item reads the
// first two under the names the writers know.
TEST_F(ModalidadeItensTest, OsBancosDaLinhaSaoLidosEmSeparado)
{
    const std::string doFornecedor = scalar("SELECT f.codigo_banco FROM kepra_mat.fornecedor f "
                                            "  JOIN kepra_fin.titulo_pagar t ON t.codigo_fornecedor = f.codigo_fornecedor "
                                            " WHERE t.sequencial_titulo_pagar = 1001");
    ASSERT_NE(doFornecedor, "");
    ASSERT_NE(doFornecedor, "237");
    const struct {
        const char* fornecedor;  // the row's CODIGO_BANCO_FORNECEDOR
        std::string lido;        // the item's payee bank
    } casos[] = {{"237", "237"}, {"NULL", doFornecedor}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 341, "
                         "codigo_banco = 1, codigo_banco_fornecedor = ")
             + c.fornecedor + " WHERE sequencial_titulo_pagar = 1001");
        envio_.AbrePagamento(1);
        abreItens(envio_);
        bool achou = false;
        for (envio_.Q_Arquivo.First(); !envio_.Q_Arquivo.Eof(); envio_.Q_Arquivo.Next()) {
            db::Query& q = envio_.Q_Arquivo;
            if (q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString() != u"1001")
                continue;
            achou = true;
            EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsString(), QStringLiteral("341"));
            EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsString().toStdString(), c.lido)
                << c.fornecedor;
            EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_BANCO_FORNECEDOR")).AsString().toStdString(),
                      scalar("SELECT coalesce(max(nome), '') FROM kepra_fin.banco WHERE codigo_banco = " + c.lido))
                << c.fornecedor;
        }
        EXPECT_TRUE(achou) << c.fornecedor;
    }
}

} // namespace
