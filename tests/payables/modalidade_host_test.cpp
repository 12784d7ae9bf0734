// kepra-host titulo-pagar modalidade on the demo data, the road a user takes:
// on the demo title of 1,000.00 with a row of 600.00, a Banco do Brasil "31"
// row by typeable line defaults to 400.00 and is split by the bank's layout
// (amount exact); 400.01 is refused with the title's-value message and
// nothing written; a line with a wrong general digit is refused; bad usage
// exits 2; "&Atualizar Fornecedor" writes the Itaú PIX row's key or a Banco
// do Brasil row's account into the supplier, answered No nothing. The demo batch whose item points at the row the host added writes
// that row's segment J; an Itaú row is split by Itaú's layout.
#include "db_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kLinha1000 = "00190500954014481606906809350314299990000100000";

class ModalidadeHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args, const QString& saida = {}, const QString& respostas = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        if (!saida.isEmpty())
            env.insert("KF_DEMO_OUT", saida);
        env.insert("KF_BATCH", "1");
        if (!respostas.isEmpty())
            env.insert("KF_BATCH_ANSWERS", respostas);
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

    Saida s = roda(modalidade({"--linha", kLinha1000, "VALOR=400,01"}));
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
    EXPECT_EQ(scalar("SELECT valor || ' ' || valor_documento || ' ' || campo_livre || ' ' || "
                     "fator_vencimento || ' ' || finalidade_doc FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = $1",
                     {chave.toStdString()}),
              "400.00 1000.00 0500940144816060680935031 9999 98");

    // Through the detail's tab: the title's carteira is what is left, nothing now.
    EXPECT_EQ(scalar("SELECT valor_carteira FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5301"), "0.00");
    s = roda(modalidade({"--linha", kLinha1000}));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("O título 5301 não tem valor a lançar em modalidades!"))) << s.err.toStdString();
    EXPECT_EQ(linhas(), "2");

    EXPECT_EQ(roda({"titulo-pagar", "modalidade", "--chave", "5301"}).codigo, 2);
}

TEST_F(ModalidadeHostTest, OSegmentoJDoLoteVemDaLinhaAdicionada)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // The boleto's bank, Banco do Brasil, is the payee's bank the form takes.
    const Saida s = roda(modalidade({"--linha", kLinha1000, "VALOR=400,00", "CODIGO_BANCO_FORNECEDOR=1"}));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const std::string chave = s.out.section(u'\n', 0, 0).toStdString();
    // The demo batch's item now points at the new row.
    exec("UPDATE kepra_fin.item_pagamento_eletronico SET id_titulo_pagar_modalidade = " + chave
         + " WHERE sequencial_pagamento = 5301");
    QTemporaryDir pasta;
    exec("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = '"
         + QDir(pasta.path()).absolutePath().toStdString() + "/' WHERE sequencial_conta_corrente = 10");
    const Saida r = roda({"remessa", "cnab240", "--pagamento", "5301"});
    ASSERT_EQ(r.codigo, 0) << r.err.toStdString() << r.out.toStdString();
    const QStringList arquivos = QDir(pasta.path()).entryList({"*.REM"}, QDir::Files);
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList segmentosJ;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.size() > 14 && l.at(13) == 'J' && l.mid(17, 2) != "52")
            segmentosJ << QString::fromLatin1(l.trimmed());
    ASSERT_EQ(segmentosJ.size(), 1);
    // The bar code rebuilt from the line, the boleto's value and the row's 400.00.
    EXPECT_EQ(segmentosJ[0].mid(17, 44), QStringLiteral("00192999900001000000500940144816060680935031"));
    EXPECT_TRUE(segmentosJ[0].contains(QStringLiteral("000000000040000"))) << segmentosJ[0].toStdString();
}

TEST_F(ModalidadeHostTest, LinhaDoItauPeloLeiauteDoItau)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // Itaú's demo layout takes the wallet and the value from the typed line.
    const Saida s = roda({"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "341", "--modalidade", "31",
                          "--linha", kLinha1000, "ID_TIPO_CODBAR=5302"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const std::string chave = s.out.section(u'\n', 0, 0).toStdString();
    EXPECT_EQ(scalar("SELECT codigo_banco_modalidade || ' ' || modalidade_pagamento || ' ' || carteira || ' ' "
                     "|| valor_documento || ' ' "
                     "|| valor || ' ' || descricao_modalidade FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = $1",
                     {chave}),
              "341 31 050 1000.00 400.00 PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS");
}

TEST_F(ModalidadeHostTest, ChavePixConferidaComoNoMemo)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::string antes = linhas();
    const QStringList pix{"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "341", "--modalidade", "45"};
    // A CPF/CNPJ key of 12 digits is refused as the key memo refuses it: nothing is written.
    Saida s = roda(pix + QStringList{"--pix", "03:123456789012"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!")))
        << s.err.toStdString();
    EXPECT_EQ(linhas(), antes);
    // A passing e-mail key is stored upper-cased with its type.
    s = roda(pix + QStringList{"--pix", "02:fin@kepra.com", "FINALIDADE_DOC=01", "VALOR=400,00"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT tipo_chave || ' ' || chave_pix FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = $1",
                     {s.out.section(u'\n', 0, 0).toStdString()}),
              "02 FIN@KEPRA.COM");
    // An unknown key type or no key separator is bad usage.
    for (const char* errado : {"09:123", "02"})
        EXPECT_EQ(roda(pix + QStringList{"--pix", errado}).codigo, 2) << errado;
}

TEST_F(ModalidadeHostTest, AtualizaFornecedorPelaJanela)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::string fornecedor =
        scalar("SELECT codigo_fornecedor FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5301");
    const auto doFornecedor = [&](const char* colunas) {
        return scalar(std::string("SELECT ") + colunas + " FROM kepra_mat.fornecedor WHERE codigo_fornecedor = $1",
                      {fornecedor});
    };
    const QStringList pix{"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "341", "--modalidade", "45",
                          "--pix", "02:pix@fornecedor.com", "FINALIDADE_DOC=01", "VALOR=100,00",
                          "--atualiza-fornecedor"};
    // Answered No: the row is saved, the supplier keeps its key.
    const std::string chave = doFornecedor("coalesce(tipo_chave, '') || ' ' || coalesce(chave_pix, '')");
    Saida s = roda(pix, {}, QStringLiteral("no"));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("no cadastro do fornecedor?"))) << s.err.toStdString();
    EXPECT_EQ(doFornecedor("coalesce(tipo_chave, '') || ' ' || coalesce(chave_pix, '')"), chave);
    // Yes: the key alone, with no confirmation after it.
    s = roda(pix);
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(doFornecedor("tipo_chave || ' ' || chave_pix"), "02 PIX@FORNECEDOR.COM");
    EXPECT_FALSE(s.err.contains(QStringLiteral("Dados atualizados!"))) << s.err.toStdString();
    // A Banco do Brasil credit row: its bank, agency and account, then "Dados atualizados!".
    s = roda({"titulo-pagar", "modalidade", "--chave", "5301", "--banco", "1", "--modalidade", "01",
              "CODIGO_BANCO_FORNECEDOR=237", "CODIGO_AGENCIA_FORNECEDOR=0100", "DIGITO_AGENCIA_FORNECEDOR=7",
              "CONTA_CORRENTE_FORNECEDOR=12345", "DIGITO_CONTA_FORNECEDOR=6", "VALOR=100,00",
              "--atualiza-fornecedor"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Dados atualizados!"))) << s.err.toStdString();
    EXPECT_EQ(doFornecedor("codigo_banco || ' ' || codigo_agencia || '-' || digito_agencia"), "237 0100-7");
}
