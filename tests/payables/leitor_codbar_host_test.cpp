// kepra-host leitor-codbar on the demo data (loaded twice): the demo
// station's reader opened on a pseudo-terminal prints the edit and the
// trimmed text of the first CR LF line; a bank without a reader target gives
// its message and exit 1; a device that is no port, exit 1 with the two-line
// message; bad usage, exit 2.
#include "db_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

class LeitorCodBarHostTest : public kf::test::DatabaseTest {
protected:
    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ClientName", "CAIXA-DEMO");
        return env;
    }
    int roda(const QStringList& args, QString* err = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    struct Leitura {
        int codigo = -1;
        QString out, err;
    };
    // Runs the reader on a fresh pseudo-terminal, writing `linha` until it ends.
    Leitura le(const QStringList& opcoes, const QByteArray& linha) const
    {
        int master = -1, slave = -1;
        char nome[256];
        EXPECT_EQ(openpty(&master, &slave, nome, nullptr, nullptr), 0);
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(KF_HOST_PROGRAM, QStringList{"leitor-codbar", "--porta", QString::fromLocal8Bit(nome), "--espera",
                                             "20"} + opcoes);
        EXPECT_TRUE(p.waitForStarted());
        // Write until the reader has opened its port and read the line.
        while (!p.waitForFinished(300))
            EXPECT_EQ(::write(master, linha.constData(), size_t(linha.size())), linha.size());
        ::close(master);
        ::close(slave);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(LeitorCodBarHostTest, LeUmaLinhaParaOEditDaAba)
{
    ASSERT_EQ(roda({"db", "demo"}), 0);
    ASSERT_EQ(roda({"db", "demo"}), 0);
    const struct {
        QStringList opcoes;
        int codigo;
        const char* saida;
        const char* mensagem;
    } casos[] = {
        {{"--banco", "237", "--modalidade", "11", "--leiaute", "CNAB 240"}, 0,
         "edit edtCodBarraBradescoCtaTriComCodigoBarra\ntexto 83620000001234\n", ""},
        {{"--banco", "756", "--modalidade", "31"}, 0, "edit EdtCodBarraSicoob\ntexto 83620000001234\n", ""},
        {{"--banco", "104", "--modalidade", "31"}, 1, "", "Informe o Banco da Modalidade para Ler o Codbar!"},
    };
    for (const auto& c : casos) {
        const Leitura l = le(c.opcoes, "  83620000001234  \r\n");
        EXPECT_EQ(l.codigo, c.codigo) << c.opcoes.join(' ').toStdString() << l.err.toStdString();
        EXPECT_EQ(l.out, QString::fromUtf8(c.saida));
        EXPECT_TRUE(l.err.contains(QString::fromUtf8(c.mensagem))) << l.err.toStdString();
    }

    QString err;
    EXPECT_EQ(roda({"leitor-codbar", "--porta", "/dev/null", "--banco", "237", "--modalidade", "31"}, &err), 1);
    EXPECT_TRUE(err.contains("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações"))
        << err.toStdString();
    for (const QStringList& uso : {QStringList{"leitor-codbar"}, QStringList{"leitor-codbar", "--porta", "x"},
                                   QStringList{"leitor-codbar", "--porta", "x", "--banco", "a", "--modalidade", "31"},
                                   QStringList{"leitor-codbar", "--porta", "x", "--banco", "1", "--modalidade", "31",
                                               "--outra", "y"}})
        EXPECT_EQ(roda(uso), 2) << uso.join(' ').toStdString();
}

TEST_F(LeitorCodBarHostTest, SemLinhaDeParametrosNadaLe)
{
    ASSERT_EQ(roda({"db", "demo"}), 0);
    exec("DELETE FROM kepra_pcp.parametro_balanca");
    const Leitura l = le({"--banco", "237", "--modalidade", "31"}, "123\r\n");
    EXPECT_EQ(l.codigo, 1);
    EXPECT_TRUE(l.out.isEmpty());
    EXPECT_TRUE(l.err.isEmpty()) << "the reader stays off without a message: " << l.err.toStdString();
}

} // namespace
