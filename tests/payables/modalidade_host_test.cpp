// kepra-host titulo-pagar modalidade on the demo data, the road a user takes:
// on the demo title of 1,000.00 with a row of 600.00, a Banco do Brasil "31"
// row by typeable line defaults to 400.00 and is split by the bank's layout
// (amount exact); 400.01 is refused with the title's-value message and
// nothing written; a line with a wrong general digit is refused; bad usage
// exits 2.
#include "db_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char* const kLinha1000 = "00190500954014481606906809350314299990000100000";

class ModalidadeHostTest : public kf::test::DatabaseTest {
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
    std::string linhas() const
    {
        return scalar("SELECT count(*) FROM kepra_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 5301");
    }
    static QStringList modalidade(QStringList extra)
    {
        return QStringList{"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "1", "--modalidade", "31"}
               + extra;
    }
};

} // namespace

TEST_F(ModalidadeHostTest, LinhaDoBancoDoBrasilPorUmUsuario)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);

    Saida s = roda(modalidade({"--linha", kLinha1000, "VALOR_PAGAMENTO=400,01"}));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!")))
        << s.err.toStdString();
    EXPECT_EQ(linhas(), "1");

    QString errada = QString::fromLatin1(kLinha1000);
    errada[32] = u'3';
    s = roda(modalidade({"--linha", errada}));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Atenção! Linha Digitável Incorreta!"))) << s.err.toStdString();
    EXPECT_EQ(linhas(), "1");

    s = roda(modalidade({"--linha", kLinha1000}));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QString chave = s.out.section(u'\n', 0, 0);
    EXPECT_TRUE(s.out.contains(QStringLiteral("\nmodalidade_pagamento=31\n"))) << s.out.toStdString();
    EXPECT_EQ(linhas(), "2");
    EXPECT_EQ(scalar("SELECT valor_pagamento || ' ' || valor_documento || ' ' || campo_livre || ' ' || "
                     "fator_vencimento || ' ' || finalidade_doc FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = $1",
                     {chave.toStdString()}),
              "400.00 1000.00 0500940144816060680935031 9999 98");

    EXPECT_EQ(roda({"titulo-pagar", "modalidade", "--chave", "5301"}).codigo, 2);
}
