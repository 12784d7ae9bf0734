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
        SELECT (jsonb_populate_record(m, '{"id_titulo_pagar_modalidade": 9777, "valor_pagamento": 12.34}')).*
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

} // namespace
