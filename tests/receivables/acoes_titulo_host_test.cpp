// kepra-host titulo-receber's action sub-commands on the demo data: the
// instalments (keys printed; a second run meets its own numbers and writes
// nothing), the approval request (state and attachment), the CSV in
// Windows-1252, the listing and the one-title report as PDF text, and bad
// usage.
#include "db_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the real program as a separate process, so exit codes, output streams and files are checked
// as a caller sees them. The test shares only the database and the temporary folder with it.
class AcoesHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        // Stays -1 until a process has ended, which none of the expected codes equals.
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child finds the test's own database through PGDATABASE, and the offscreen platform
        // lets it make its PDFs without a display.
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        // Up to one minute per run. A timeout is reported, but the test goes on to read what there
        // is.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    Saida titulo(const QStringList& args) const { return roda(QStringList{"titulo-receber"} + args); }
    static QString textoPdf(const QString& caminho)
    {
        QProcess p;
        // The "-" sends the text to standard output. If pdftotext is not installed the result is
        // empty, and the checks on the PDF text fail.
        p.start(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    int count(const std::string& sql) const { return std::stoi(scalar(sql)); }
    QTemporaryDir pasta_;
};

TEST_F(AcoesHostTest, ActionsOnTheDemoData)
{
    // Must come first: keys 3001 and 3006 and the DEMO numbers below come from this data. The
    // later steps also build on each other's rows, so their order matters.
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const int antes = count("SELECT count(*) FROM kepra_fin.titulo_receber");

    Saida s = titulo({"parcelas", "--chave", "3001", "--quantidade", "2", "--prazo", "30"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.split('\n', Qt::SkipEmptyParts).size(), 2);
    // In LIKE the underscore stands for exactly one character, so DEMO-2 and DEMO-3 match but the
    // title DEMO-001 does not.
    EXPECT_EQ(scalar("SELECT string_agg(numero_titulo, ' ' ORDER BY numero_titulo) FROM kepra_fin.titulo_receber "
                     "WHERE numero_titulo LIKE 'DEMO-_'"),
              "DEMO-2 DEMO-3");
    // The same title and quantity lead to the numbers DEMO-2 and DEMO-3 again, which now exist.
    // The count shows that the refused run added no title at all.
    s = titulo({"parcelas", "--chave", "3001", "--quantidade", "2", "--fixo"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Já existe um título a receber com este mesmo número")));
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), antes + 2);

    s = titulo({"aprovacao", "--chave", "3006"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed(), QStringLiteral("N"));
    EXPECT_EQ(scalar("SELECT situacao_aprovacao FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 3006"),
              "N");
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber_anexo WHERE sequencial_titulo_receber = 3006"), 1);
    // The request made just above is still pending, so going back is refused. Code 1 stands for an
    // action refused by its rules, code 2 further down for bad usage.
    s = titulo({"aprovacao", "--chave", "3006", "--retornar"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Existem Solicitações Pendentes de Aprovação")));

    // Given without an extension; the program adds ".csv" itself, as the name opened below shows.
    const QString csv = pasta_.filePath(QStringLiteral("titulos"));
    s = titulo({"csv", "--arquivo", csv, "--empresa", "1"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    QFile f(csv + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The byte E9 is the accented letter in Windows-1252; UTF-8 would need two bytes. The literal
    // is split after it because a hex escape takes in all hex digits that follow, and the "c" of
    // the next part is one.
    EXPECT_TRUE(bytes.startsWith("Empresa ,Chave ,Esp\xE9" "cie ,"));
    EXPECT_TRUE(bytes.contains(",DEMO-001,"));
    EXPECT_FALSE(bytes.contains(",DEMO-005,")); // the branch's title

    const QString listagem = pasta_.filePath(QStringLiteral("l.pdf"));
    s = titulo({"listagem", "--pdf", listagem});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(textoPdf(listagem).contains(QStringLiteral("Listagem de Títulos a Receber")));
    const QString relatorio = pasta_.filePath(QStringLiteral("r.pdf"));
    s = titulo({"relatorio", "--chave", "3001", "--pdf", relatorio});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(textoPdf(relatorio).contains(QStringLiteral("DEMO-001")));

    // In order: no quantity, both --prazo and --fixo, no file name, and a key that is not a
    // number. Each must end with code 2 and the usage text.
    for (const QStringList& ruim : {QStringList{"parcelas", "--chave", "3001"},
                                    QStringList{"parcelas", "--chave", "3001", "--quantidade", "2", "--prazo", "3",
                                                "--fixo"},
                                    QStringList{"csv"}, QStringList{"relatorio", "--chave", "x", "--pdf", "a"}}) {
        s = titulo(ruim);
        EXPECT_EQ(s.codigo, 2) << ruim.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("uso: kepra-host titulo-receber")));
    }
}

} // namespace
