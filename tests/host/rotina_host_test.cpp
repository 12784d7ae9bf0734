// kepra-host rotina through the real libkeprafin.so: each sub-command's one
// line and exit code (0 answered, 1 refused, 2 bad usage), the scrambler's
// key from the installation's setting, and the joined PDF in the private
// folder of the temporary folder.
#include "pdf_fixture.h"
#include "pdf_tools.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct Saida {
    int code = -1;
    QString out, err;
};

class RotinaHostTest : public ::testing::Test {
protected:
    // Runs the program as a child process and returns its exit code with both output streams
    // decoded as UTF-8. Entries of `ambiente` are laid over the defaults set here: a null QString
    // removes the variable, while an empty but non-null one leaves it set to nothing.
    Saida rotina(const QStringList& args, const QMap<QString, QString>& ambiente = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the child's temporary files inside the fixture's folder, where
        // JoinsPdfsIntoThePrivateFolder looks for the result.
        env.insert("TMPDIR", tmp_.path());
        env.insert("KF_CONFIG", tmp_.filePath("sem-configuracao.ini"));
        env.insert("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        // Removed so that a value inherited from the shell running the tests cannot reach the
        // child.
        env.remove("KF_BATCH");
        // Must come after the defaults above, otherwise a test could not replace or remove them.
        for (auto it = ambiente.begin(); it != ambiente.end(); ++it)
            it.value().isNull() ? env.remove(it.key()) : env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, QStringList{"rotina"} + args);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a Saida.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // GoogleTest builds a new fixture for each test, so each test gets its own folder, removed
    // with its contents at the end.
    QTemporaryDir tmp_;
};

TEST_F(RotinaHostTest, EachSubCommandAnswersOneLineWithItsExitCode)
{
    // Code 2 marks arguments of the wrong form, code 1 a well-formed request that is refused:
    // "1.00,5" has a two-digit thousands group and gets 2, while "-1,00" parses and gets 1. An
    // invalid e-mail address is the one code 1 that answers on standard output and leaves the
    // error stream empty. 1048577 is 1024 * 1024 + 1 and still prints as 1 Mb.
    const struct {
        QStringList args;
        int code;
        const char* out;
        const char* errStart;
    } cases[] = {
        {{"extenso", "1.001,01"}, 0, "mil e um reais e um centavo\n", ""},
        {{"extenso", "1.200.000"}, 0, "um milhão e duzentos mil reais\n", ""},
        {{"extenso", "0,5"}, 0, "cinquenta centavos\n", ""},
        {{"extenso", "-1,00"}, 1, "", "O valor -1,00 não pode ser escrito por extenso"},
        {{"extenso", "1.000.000.000.000.000,00"}, 1, "", "O valor 1.000.000.000.000.000,00 não pode"},
        {{"extenso", "1.00,5"}, 2, "", "uso: kepra-host rotina extenso"},
        {{"extenso", "1,234"}, 2, "", "uso: kepra-host rotina extenso"},
        {{"extenso"}, 2, "", "uso: kepra-host rotina extenso"},
        {{"criptografa", "D", "103A"}, 0, "A\n", ""},
        {{"criptografa", "D", "103"}, 1, "", "'103' não tem um número par de dígitos hexadecimais"},
        {{"criptografa", "e", "x"}, 2, "", "uso: kepra-host rotina criptografa"},
        {{"nome-estacao", "x"}, 2, "", "uso: kepra-host rotina nome-estacao"},
        {{"junta-pdfs", "x.pdf"}, 2, "", "uso: kepra-host rotina junta-pdfs"},
        {{"junta-pdfs", "sub/x.pdf", "a.pdf"}, 1, "", "O nome do arquivo PDF de saída \"sub/x.pdf\""},
        {{"email-valido", "financeiro@frigorifico.com.br"}, 0, "true\n", ""},
        {{"email-valido", "financeiro.@frigorifico.com.br"}, 1, "false\n", ""},
        {{"email-valido"}, 2, "", "uso: kepra-host rotina email-valido"},
        {{"tamanho-arquivo", "1024"}, 0, "1024 bytes\n", ""},
        {{"tamanho-arquivo", "1048577"}, 0, "1 Mb\n", ""},
        {{"tamanho-arquivo", "-1"}, 2, "", "uso: kepra-host rotina tamanho-arquivo"},
        {{"tamanho-arquivo", "1k"}, 2, "", "uso: kepra-host rotina tamanho-arquivo"},
        {{"desconhecida"}, 2, "", "uso: kepra-host rotina "},
        {{}, 2, "", "uso: kepra-host rotina "},
    };
    for (const auto& c : cases) {
        const Saida s = rotina(c.args);
        EXPECT_EQ(s.code, c.code) << c.args.join(' ').toStdString() << ": " << s.err.toStdString();
        EXPECT_EQ(s.out, QString::fromUtf8(c.out)) << c.args.join(' ').toStdString();
        const QString errStart = QString::fromUtf8(c.errStart);
        // `errStart` is only a prefix of the expected message; when empty, the error stream must
        // be empty too.
        EXPECT_TRUE(errStart.isEmpty() ? s.err.isEmpty() : s.err.startsWith(errStart))
            << c.args.join(' ').toStdString() << ": " << s.err.toStdString();
    }
}

TEST_F(RotinaHostTest, ScramblesWithTheInstallationsKeyOnly)
{
    const Saida e = rotina({"criptografa", "E", "Ação 123"});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    // Two leading hex digits plus two per character: "Ação 123" has 8 characters, so 18 digits.
    // Its UTF-8 form has 10 bytes and would give 22, so accented letters must count as one.
    EXPECT_EQ(e.out.trimmed().size(), 2 + 2 * 8);
    const Saida d = rotina({"criptografa", "D", e.out.trimmed()});
    EXPECT_EQ(d.out, "Ação 123\n");
    // The null QString makes `rotina` remove the key from the environment instead of setting it
    // empty.
    const Saida semChave = rotina({"criptografa", "E", "x"}, {{"KF_CHAVE_CRIPTOGRAFIA", QString()}});
    EXPECT_EQ(semChave.code, 1);
    EXPECT_EQ(semChave.out, "");
    EXPECT_TRUE(semChave.err.startsWith("A configuração chave_criptografia não foi informada")) << semChave.err.toStdString();
}

TEST_F(RotinaHostTest, NamesTheStation)
{
    EXPECT_EQ(rotina({"nome-estacao"}, {{"ClientName", "term-12"}}).out, "TERM-12\n");
    EXPECT_EQ(rotina({"nome-estacao"}, {{"CLIENTNAME", "caixa-3"}}).out, "CAIXA-3\n");
}

TEST_F(RotinaHostTest, JoinsPdfsIntoThePrivateFolder)
{
    QTemporaryDir entradas;
    QStringList arquivos;
    for (const char* texto : {"PRIMEIRO", "SEGUNDO"}) {
        arquivos << entradas.filePath(QString(texto) + ".pdf");
        ASSERT_TRUE(kf::test::escrevePdfDeUmaPagina(arquivos.last(), texto));
    }
    // Passed in reverse, so page order must follow the arguments; sorting by file name would put
    // PRIMEIRO first.
    const Saida s = rotina(QStringList{"junta-pdfs", "boletos.pdf"} + QStringList{arquivos[1], arquivos[0]});
    ASSERT_EQ(s.code, 0) << s.err.toStdString();
    // The child runs under the same effective user as the test, so both arrive at the same folder
    // name, such as keprafin-1000 for user id 1000.
    const QString esperado = QDir(tmp_.path()).filePath(QStringLiteral("keprafin-%1/boletos.pdf").arg(geteuid()));
    EXPECT_EQ(s.out, esperado + "\n");
    EXPECT_EQ(kf::test::pdfInfo(esperado).pages, 2);
    EXPECT_EQ(kf::test::pdfText(esperado, 1).trimmed(), "SEGUNDO");
    EXPECT_EQ(kf::test::pdfText(esperado, 2).trimmed(), "PRIMEIRO");
}

} // namespace
