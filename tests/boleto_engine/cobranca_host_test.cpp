// The cobranca command as a user runs it: kepra-host through the shipped
// library, with the demo title and return files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the host program as a child process with the cobranca subcommand and checks what a
// calling script would see: the exit code, both output streams and the size of a written file.
// Each test keeps its runs in a table, passes a row's arguments to executar and reads the Saida it
// returns. demo turns a sample file's name into its path. Files the tests write go into a
// temporary directory that is removed when the test ends.
struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

// The 60000 ms wait bounds a hung program; EXPECT records the timeout but still goes on to return
// what was read. Both streams are decoded as UTF-8, which the accented expected texts need in
// order to match.
Saida executar(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KF_HOST_PROGRAM), QStringList{"cobranca"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString demo(const char* nome) { return QStringLiteral(KF_DEMO_COBRANCA "/") + nome; }

} // namespace

TEST(CobrancaHost, RemessaDeCadaBancoERetornos)
{
    QTemporaryDir dir;
    const struct {
        const char* titulo;
        const char* layout;
        // 6 * 242 = 1452 bytes in the 240 layout and 3 * 402 = 1206 in the 400 one, so a missing
        // record or a bare LF changes the size.
        qsizetype bytes; // lines of 240 or 400 characters and CR LF
    } remessas[] = {
        {"titulo_104.txt", "240", 6 * 242},
        {"titulo_104.txt", "400", 3 * 402},
        {"titulo_341.txt", "400", 3 * 402},
        {"titulo_653.txt", "400", 3 * 402},
    };
    for (const auto& r : remessas) {
        // The layout is part of the name because titulo_104.txt runs twice, and the second file
        // must not replace the first.
        const QString arquivo = dir.filePath(QStringLiteral("%1_%2.rem").arg(r.titulo, r.layout));
        const Saida s = executar({"remessa", "--arquivo", arquivo, "--layout", r.layout, "--numero", "3", "--data",
                                  "19/12/2026 10:30:15", demo(r.titulo)});
        EXPECT_EQ(s.codigo, 0) << r.titulo << s.err.toStdString();
        EXPECT_EQ(QFileInfo(arquivo).size(), r.bytes) << r.titulo;
        EXPECT_TRUE(s.out.contains(QStringLiteral("Data do arquivo  : 19/12/2026 10:30:15"))) << s.out.toStdString();
        EXPECT_TRUE(s.out.contains(QStringLiteral("Tipo de movimento: Remessa\n")));
    }
    const struct {
        const char* arquivo;
        const char* linha;
    } retornos[] = {
        {"retorno_104_240.ret", "Layout do arquivo: CNAB240"},
        {"retorno_104_400.ret", "Tipo ocorrência  : O título foi liquidado"},
        {"retorno_341_400.ret", "Valor do crédito : 1.233,33"},
    };
    for (const auto& r : retornos) {
        const Saida s = executar({"retorno", demo(r.arquivo)});
        EXPECT_EQ(s.codigo, 0) << r.arquivo << s.err.toStdString();
        EXPECT_TRUE(s.out.contains(QString::fromUtf8(r.linha))) << r.arquivo << s.out.toStdString();
    }
}

TEST(CobrancaHost, CodigosDeSaida)
{
    QTemporaryDir dir;
    const QString curto = dir.filePath("curto.ret");
    {
        QFile f(curto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a\r\nb\r\n");
    }
    const QString ruim = dir.filePath("ruim.txt");
    {
        QFile f(ruim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NossoNumero=1\nNaoExiste=2\n");
    }
    const QString rem = dir.filePath("x.rem");
    const struct {
        QStringList args;
        // 1 when the return file or the titles are missing or too short, 2 when an option or the
        // content of a title file is wrong.
        int codigo;
        QString err;
    } casos[] = {
        {{"retorno", curto}, 1, QStringLiteral("O arquivo %1 tem menos de três linhas").arg(curto)},
        {{"retorno", dir.filePath("nada.ret")}, 1,
         QStringLiteral("O arquivo %1 não foi localizado").arg(dir.filePath("nada.ret"))},
        {{"remessa", "--arquivo", rem}, 1,
         QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia")},
        {{"remessa", "--arquivo", rem, "--layout", "300", demo("titulo_104.txt")}, 2,
         QStringLiteral("Valor inválido para --layout: \"300\" (240 ou 400)")},
        {{"remessa", "--arquivo", rem, ruim}, 2, ruim + QStringLiteral(":2: Propriedade inexistente: NaoExiste")},
        {{"remessa", demo("titulo_104.txt")}, 2, QStringLiteral("Falta --arquivo <caminho> do arquivo remessa")},
        {{"remessa", "--arquivo", rem, "--data", "31/02/2026", demo("titulo_104.txt")}, 2,
         QStringLiteral("Valor inválido para --data: \"31/02/2026\" (dd/mm/aaaa hh:mm:ss)")},
    };
    for (const auto& k : casos) {
        const Saida s = executar(k.args);
        EXPECT_EQ(s.codigo, k.codigo) << k.args.join(' ').toStdString();
        EXPECT_EQ(s.err.trimmed(), k.err) << k.args.join(' ').toStdString();
    }
    // The failing remessa runs that name an output share this path, so none of them may leave a
    // file behind.
    EXPECT_FALSE(QFile::exists(rem));
}
