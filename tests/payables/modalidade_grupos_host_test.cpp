// kepra-host titulo-pagar modalidade through the real library on the demo:
// a row typed with Safra's three-letter document type is saved whole (the
// column held two characters), and the row's derived supplier-bank name is
// typed into without reaching the table; a Banrisul row takes its entry form
// from the paying bank's list of modalities and saves what the tab's layout
// step set.
#include "db_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char* const kLinha1000 = "00190500954014481606906809350314299990000100000";

class ModalidadeGruposHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("KF_BATCH", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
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
