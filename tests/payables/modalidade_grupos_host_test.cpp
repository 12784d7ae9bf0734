// kepra-host titulo-pagar modalidade through the real library on the demo:
// a row typed with Safra's three-letter document type is saved whole (the
// column held two characters), and the row's derived supplier-bank name is
// typed into without reaching the table; the four blocks of a
// bills-and-tributes line typed on Bradesco's CNAB 240 sub-tab are saved as
// the row's line, bar code, value and due date; a Banrisul row takes its
// entry form from the paying bank's list of modalities and saves what the
// tab's layout step set; a new Banrisul "45" row takes the supplier's key.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char* const kLinha1000 = "00190500954014481606906809350314299990000100000";

class ModalidadeGruposHostTest : public kf::test::HostBatchTest {
protected:
};

} // namespace

TEST_F(ModalidadeGruposHostTest, LinhaGuardaOTipoDeDocumentoDeTresLetras)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida s = roda({"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "1", "--modalidade", "31",
                          "--linha", kLinha1000, "TIPO_DOCUMENTO=OUT", "BANCO_CREDITO=Outro nome"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const std::string chave = s.out.section(u'\n', 0, 0).toStdString();
    EXPECT_EQ(scalar("SELECT tipo_documento FROM kepra_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = $1",
                     {chave}),
              "OUT");
    EXPECT_TRUE(s.out.contains(QStringLiteral("\ntipo_documento=OUT\n"))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("banco_credito"))) << s.out.toStdString();
}

TEST_F(ModalidadeGruposHostTest, BlocosDigitadosSaoGravadosComoLinha)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QStringList base{"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "237", "--modalidade", "11"};
    const Saida s = roda(base + QStringList{"--blocos", "826500000011,234500012021,612311111118,111111111113",
                                            "DATA_PAGAMENTO_BOLETO=2026-12-20"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const std::string chave = s.out.section(u'\n', 0, 0).toStdString();
    EXPECT_EQ(scalar("SELECT linha_digitavel_boleto || '/' || codigo_barra_boleto || '/' || valor || '/' || "
                     "to_char(data_vencimento_boleto, 'YYYY-MM-DD') FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = $1",
                     {chave}),
              "826500000011234500012021612311111118111111111113/82650000001234500012026123111111111111111111/"
              "123.45/2026-12-31");

    // A block with a wrong digit is refused and nothing is saved; three blocks are bad usage.
    const Saida r = roda(base + QStringList{"--blocos", "826500000011,234500012029,612311111118,111111111113"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Atenção! Dígito Verificardo não confere!"))) << r.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 5301"),
              "2");
    EXPECT_EQ(roda(base + QStringList{"--blocos", "826500000011,234500012021,612311111118"}).codigo, 2);
}

TEST_F(ModalidadeGruposHostTest, LinhaDoBanrisulPelaListaDoBanco)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida s = roda({"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "41", "--modalidade", "41",
                          "CODIGO_BANCO_FORNECEDOR=341", "CODIGO_AGENCIA_FORNECEDOR=1234",
                          "DIGITO_AGENCIA_FORNECEDOR=5", "CONTA_CORRENTE_FORNECEDOR=98765",
                          "DIGITO_CONTA_FORNECEDOR=0"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    const QString linha = s.out;
    EXPECT_TRUE(linha.contains(QStringLiteral("\nmodalidade_pagamento=41\n"))) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral("\ndescricao_modalidade=TED\n"))) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral("\ncodigo_compensacao=018\n"))) << linha.toStdString();
    // The new row's defaults of the tab's clearing step.
    EXPECT_TRUE(linha.contains(QStringLiteral("\nindicativo_forma_pagamento=01\n"))) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral("\ncomp_tipo_servico=01\n"))) << linha.toStdString();
}

// A new Banrisul "45" row takes the title supplier's PIX key and key type
// (the clearing step of a new row), with PIX's clearing code, and saves them.
TEST_F(ModalidadeGruposHostTest, PixNovoDoBanrisulLevaAChaveDoFornecedor)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec("UPDATE kepra_fin.titulo_pagar SET codigo_fornecedor = 5401 WHERE sequencial_titulo_pagar = 5301");
    const Saida s = roda({"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "41", "--modalidade", "45",
                          "VALOR=100,00"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("\ntipo_chave=02\n"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("\nchave_pix=FINANCEIRO@PAMPA.COM.BR\n"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("\ncodigo_compensacao=009\n"))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT tipo_chave || ' ' || chave_pix || ' ' || codigo_compensacao "
                     "FROM kepra_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = $1",
                     {s.out.section(u'\n', 0, 0).toStdString()}),
              "02 FINANCEIRO@PAMPA.COM.BR 009");
}
