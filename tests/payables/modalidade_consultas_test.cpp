// A title's modality totals and a bar-code layout read on a real database:
// a row rejected once frees its amount, rejected twice frees it once, and
// rejected then sent again frees nothing; a settled row counts as settled;
// layout fields come in their order with bound type and kind.
#include "core/db/database.h"
#include "db_fixture.h"
#include "payables/modalidade_consultas.h"

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

class ModalidadeConsultasTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (341, 'Itaú');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco) VALUES (1, 1, 1);
          INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
                                                      data_pagamento)
            VALUES (1, 1, 1, DATE '2026-03-02'), (2, 1, 1, DATE '2026-03-09'), (3, 1, 1, DATE '2026-03-16');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
                                                         modalidade_pagamento, valor)
            VALUES (10, 501, '01', 600.00), (10, 502, '31', 150.00), (10, 503, '01', 50.00);
        )");
    }
    void TearDown() override
    {
        database_.reset();
        DatabaseTest::TearDown();
    }
    void item(int sequencial, int pagamento, int modalidade, const char* retorno)
    {
        exec("INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
             "sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES (" +
             std::to_string(sequencial) + ", " + std::to_string(pagamento) + ", 10, " + std::to_string(modalidade) +
             ", " + (retorno ? "'" + std::string(retorno) + "'" : std::string("NULL")) + ")");
    }
    std::unique_ptr<db::Database> database_;
};

} // namespace

TEST_F(ModalidadeConsultasTest, CadaLinhaContaUmaVez)
{
    TotaisModalidade t = LeTotaisModalidade(10);
    EXPECT_EQ(t.linhas, 3);
    EXPECT_EQ(t.lancado, 80000);
    EXPECT_EQ(t.rejeitado, 0);

    // Row 502 rejected once: its 150.00 is free again.
    item(1, 1, 502, "R");
    EXPECT_EQ(LeTotaisModalidade(10).rejeitado, 15000);
    EXPECT_EQ(LeTotaisModalidade(10).valorTotal(), 65000);

    // Rejected a second time in another batch: still freed once.
    item(2, 2, 502, "R");
    EXPECT_EQ(LeTotaisModalidade(10).rejeitado, 15000);

    // Sent again and awaiting its return: launched again, nothing freed.
    item(3, 3, 502, nullptr);
    EXPECT_EQ(LeTotaisModalidade(10).rejeitado, 0);
    EXPECT_EQ(LeTotaisModalidade(10).valorTotal(), 80000);

    // Paid: counted as paid, never as rejected.
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET retorno = 'O' WHERE sequencial_item_pagamento = 3");
    t = LeTotaisModalidade(10);
    EXPECT_EQ(t.rejeitado, 0);
    EXPECT_EQ(t.liquidado, 15000);

    exec("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, valor_pago, "
         "id_titulo_pagar_modalidade) VALUES (1, 10, 50.00, 503), (2, 10, 0.01, 503)");
    EXPECT_EQ(LeTotaisModalidade(10).baixado, 5000);

    EXPECT_EQ(LeTotaisModalidade(99).linhas, 0);
    EXPECT_EQ(LeTotaisModalidade(99).lancado, 0);
}

TEST_F(ModalidadeConsultasTest, LeiauteNaOrdemEPorTipo)
{
    exec(R"(
      INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
        VALUES (7, 1, 'Padrão BB', 1), (8, 341, 'Itaú', 1);
      INSERT INTO kepra_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, nome_campo,
                                           descricao, posicao, tamanho, tipo)
        VALUES (1, 7, 1, 2, 'valor_documento', 'Valor', 10, 10, 0),
               (2, 7, 1, 1, 'CODIGO_BANCO', 'Banco', 1, 3, 0),
               (3, 7, 1, 1, 'CAMPO_LIVRE', 'Campo livre', 20, 25, 1),
               (4, 8, 341, 1, 'NOSSO_NUMERO', 'Nosso número', 23, 8, 0);
    )");
    const auto campos = LeLeiauteCodigoBarra(7, TipoLeiaute::CodigoBarra);
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0].nomeCampo, QStringLiteral("CODIGO_BANCO"));
    EXPECT_EQ(campos[1].nomeCampo, QStringLiteral("VALOR_DOCUMENTO"));
    EXPECT_EQ(campos[1].posicao, 10);
    EXPECT_EQ(campos[1].tamanho, 10);
    EXPECT_EQ(LeLeiauteCodigoBarra(7, TipoLeiaute::LinhaDigitavel).size(), 1u);
    EXPECT_TRUE(LeLeiauteCodigoBarra(9, TipoLeiaute::CodigoBarra).empty());

    // The split of a demo bar code by the layout read.
    const Separacao s = SeparaCodigoBarra(campos, QStringLiteral("00193373700000001000500940144816060680935031"),
                                          TipoLeiaute::CodigoBarra);
    ASSERT_TRUE(s.mensagem.isEmpty());
    EXPECT_EQ(s.valores.at(0).texto, QStringLiteral("001"));
    EXPECT_EQ(s.valores.at(1).valorCentavos, 100);
}
