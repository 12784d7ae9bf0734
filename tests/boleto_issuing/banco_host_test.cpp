// kepra-host banco on the demo data: the list shown and closed in batch mode,
// a new bank saved through the record form, a layout copied by the copy
// dialog, the refusals (exit 1, the message as worded) and bad usage (exit 2).
#include "db_fixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class BancoHostTest : public kf::test::DatabaseTest {
protected:
    struct Fim {
        int codigo;
        QString saida, erros;
    };
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_EQ(host({"db", "demo"}).codigo, 0);
    }
    Fim host(const QStringList& args, bool lote = false)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.remove("KF_BATCH");
        if (lote)
            e.insert("KF_BATCH", "1");
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(BancoHostTest, TheListIsShownAndClosedInBatchMode)
{
    const Fim f = host({"banco", "--codigo", "341"}, true);
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const int bancos = std::stoi(scalar("SELECT count(*) FROM kepra_fin.banco"));
    EXPECT_EQ(f.saida, QStringLiteral("%1 banco(s)\n").arg(bancos));
}

TEST_F(BancoHostTest, ANewBankIsSavedWithItsDefaultsAndTheDemoLoadsAgain)
{
    const Fim f = host({"banco", "novo", "--codigo", "905", "--nome", "Banco Teste"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    EXPECT_EQ(f.saida, QString::fromUtf8("CODIGO_BANCO=905;NOME=Banco Teste;BANCO_CORRESPONDENTE=0;LEIAUTE_PAGFOR=CNAB 240;"
                                         "NUMERO_INICIAL_REMESSA_PAGFOR=1;TIPO_NUMERACAO_BOLETO=B;"
                                         "NUMERO_DOCUMENTO_BOLETO=T;ANO_QUANTIDADE_CASAS=4;"
                                         "DESCRICAO_VENCIMENTO=BOM PARA \n"));
    const Fim repetido = host({"banco", "novo", "--codigo", "905", "--nome", "Outro"});
    EXPECT_EQ(repetido.codigo, 1);
    EXPECT_FALSE(repetido.erros.isEmpty());
    EXPECT_EQ(scalar("SELECT nome FROM kepra_fin.banco WHERE codigo_banco = 905"), "Banco Teste");
    EXPECT_EQ(host({"db", "demo"}).codigo, 0);
}

TEST_F(BancoHostTest, TheStandardLayoutIsCopiedToAnotherBank)
{
    const Fim f = host({"banco", "copia-tipo", "--tipo", "4501", "--destino", "104"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    const QStringList partes = f.saida.trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[1], "5");
    EXPECT_EQ(scalar("SELECT codigo_banco || '|' || codigo_barra_padrao FROM kepra_fin.tipo_codbar"
                     " WHERE id_tipo_codbar = $1",
                     {partes[0].toStdString()}),
              "104|0");
}

TEST_F(BancoHostTest, UnknownDestinationIsRefusedAndBadUsageIsTwo)
{
    const std::string antes = scalar("SELECT count(*) FROM kepra_fin.tipo_codbar");
    const Fim f = host({"banco", "copia-tipo", "--tipo", "4501", "--destino", "998"});
    EXPECT_EQ(f.codigo, 1);
    EXPECT_TRUE(f.erros.contains(QString::fromUtf8("Banco Destino informado (998) não encontrado !\rInforme um Banco válido!")))
        << f.erros.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.tipo_codbar"), antes);
    const Fim semTipo = host({"banco", "copia-tipo", "--tipo", "4999", "--destino", "104"});
    EXPECT_EQ(semTipo.codigo, 1);
    EXPECT_TRUE(semTipo.erros.contains(QString::fromUtf8("Tipo de CodBar 4999 não encontrado!"))) << semTipo.erros.toStdString();
    const QStringList usos[] = {{"banco", "xyz"},
                                {"banco", "--codigo", "abc"},
                                {"banco", "novo", "--codigo", "7"},
                                {"banco", "copia-tipo", "--tipo", "4501"},
                                {"banco", "copia-tipo", "--tipo", "x", "--destino", "1"}};
    for (const QStringList& uso : usos)
        EXPECT_EQ(host(uso).codigo, 2) << uso.join(' ').toStdString();
}

} // namespace
