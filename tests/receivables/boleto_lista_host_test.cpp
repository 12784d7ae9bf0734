// kepra-host boleto-lista on the demo data, in the host's process: a title
// issued through the options dialog with the command's values (its record
// printed, exit 0), a non-collection title refused as its inconsistency
// (exit 1) and bad usage (exit 2).
#include "db_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BoletoListaHostTest : public kf::test::DatabaseTest {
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
        env.insert("TMPDIR", dir_.path());
        env.insert("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir_;
};

TEST_F(BoletoListaHostTest, IssuesRefusesAndChecksItsUsage)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec(R"(
      INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (41009, 'DE', 'Depósito');
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
        codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento,
        valor, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
      VALUES (41006, 41001, 41001, 41001, 41001, 41001, '7006/1', DATE '2025-10-01', current_date + 20, 150, 341,
              41002, 41009, 'A');
    )");
    const Saida ok = roda({"boleto-lista", "--titulos", "41002", "--imprime", "--justificativa", "lote pelo host"});
    EXPECT_EQ(ok.codigo, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.startsWith("41002 boleto ")) << ok.out.toStdString();
    EXPECT_EQ(scalar("SELECT justificativa FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002"),
              "lote pelo host");

    const Saida recusa = roda({"boleto-lista", "--titulos", "41006", "--visualiza", "--justificativa", "lote pelo host"});
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_EQ(recusa.out.trimmed(),
              "41006 inconsistencia Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");

    const Saida uso = roda({"boleto-lista", "--titulos", "41002"});
    EXPECT_EQ(uso.codigo, 2);
    EXPECT_TRUE(uso.err.startsWith("uso: kepra-host boleto-lista")) << uso.err.toStdString();
}

} // namespace
