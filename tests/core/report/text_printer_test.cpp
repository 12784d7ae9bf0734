// The text printer and the raw printer port: the ESC/P bytes of one small
// page written by hand, the port's argument list, its spool numbering, a
// failing print command, a job without destination refused at its start, and
// Setup answered through the message service.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/report/text_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf::report;

namespace {

// A file that cannot be opened is recorded as a failure, but the test goes on with an empty array.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

TEST(TextPrinter, BytesOfOneSmallPage)
{
    TextPrinter p;
    p.FonteTamanhoPadrao = Pitch::S12cpp;
    p.TamanhoQteLinhas = 24;
    p.Abrir();
    p.Imp(1, 1, QStringLiteral("A"));
    p.ImpF(2, 11, QStringLiteral("B"), negrito);
    // Set after column 11 yet expected before it in the bytes: a line is put out in column order,
    // not in the order of the calls.
    p.ImpF(2, 3, QStringLiteral("é"), comp17);
    p.Fechar();
    // The lengths are given because some pieces contain zero bytes, at which a plain C string
    // would end. Literals are split after \x1b where a hex digit follows, since the escape would
    // swallow it. ESC $ takes the position in 1/60 inch: at 12 characters per inch a column is 5
    // units, so column 3 is 10 (0x0a) and column 11 is 50 (0x32). The 24 lines appear as 0x18
    // after ESC C, and é is the single byte 0xe9.
    const QByteArray esperado = QByteArray("\x1b@" "\x1b" "2" "\x1b" "C\x18" "\x1bM\x12", 10) +
                                QByteArray("\x1b$\x00\x00" "A", 5) + "\r\n" +
                                QByteArray("\x1b$\x0a\x00" "\x1bP\x0f" "\xe9" "\x1bM\x12", 11) +
                                QByteArray("\x1b$\x32\x00" "\x1b" "E" "B" "\x1b" "F", 9) + "\r\f";
    EXPECT_EQ(bytesEscP(p.trabalho()), esperado);
}

TEST(TextPrinter, EightLinesPerInchAndAFormFeedPerPage)
{
    TextPrinter p;
    p.TamanhoQteLPP = Lpp::Oito;
    p.TamanhoQteLinhas = 32;
    p.Abrir();
    p.Imp(1, 1, QStringLiteral("1"));
    p.Novapagina();
    p.Imp(3, 1, QStringLiteral("2"));
    p.Fechar();
    const QByteArray b = bytesEscP(p.trabalho());
    EXPECT_TRUE(b.startsWith(QByteArray("\x1b@\x1b" "0\x1b" "C\x20", 7)));
    // One form feed comes from Novapagina and one from Fechar.
    EXPECT_EQ(b.count('\f'), 2);
    EXPECT_TRUE(b.endsWith(QByteArray("\r\n\r\n\x1b$\x00\x00" "2\r\f", 11)));
}

TEST(RawPrinterPort, ArgumentListNamesQueueAndFile)
{
    RawPrinterPort porta;
    // Blanks and a semicolon in the queue name must stay within one list entry, as must the blank
    // in the file's path.
    porta.fila = QStringLiteral("matricial; rm -rf /");
    EXPECT_EQ(porta.argumentos(QStringLiteral("/tmp/x y.prn")),
              (QStringList{"-d", "matricial; rm -rf /", "-o", "raw", "/tmp/x y.prn"}));
}

TEST(RawPrinterPort, FailingPrintCommandIsTheError)
{
    QTemporaryDir dir;
    RawPrinterPort porta;
    porta.fila = QStringLiteral("fila");
    // The Unix command false does nothing but exit with code 1, the code the message must show.
    porta.programa = QStringLiteral("false");
    try {
        porta.enviaBytes("abc", QStringLiteral("teste.prn"));
        FAIL() << "no error";
    } catch (const kf::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A impressão na fila fila falhou (código 1)"))) << e.what();
    }
}

TEST(RawPrinterPort, SpoolFolderNumbersTheJobs)
{
    QTemporaryDir dir;
    TextPrinter p;
    p.destino = TextPrinter::Destino::Porta;
    // The folder does not exist yet; the first job has to create it.
    p.porta.pasta = dir.filePath(QStringLiteral("spool"));
    // One printer object is opened and closed twice, and the number goes on from 000001 to 000002
    // without replacing the first file.
    for (const char* texto : {"um", "dois"}) {
        p.Abrir();
        p.Imp(1, 1, QString::fromLatin1(texto));
        p.Fechar();
    }
    EXPECT_EQ(p.ultimoArquivo(), QDir(p.porta.pasta).filePath(QStringLiteral("000002.prn")));
    EXPECT_TRUE(le(QDir(p.porta.pasta).filePath(QStringLiteral("000001.prn"))).contains("um"));
    EXPECT_TRUE(le(p.ultimoArquivo()).contains("dois"));
}

// Two jobs of one user open at once (two windows, or two processes sharing
// the private folder) each write a work file of their own.
TEST(RawPrinterPort, TwoJobsAtOnceKeepTheirOwnPages)
{
    QTemporaryDir dir;
    TextPrinter a, b, c;
    // All three jobs are opened before any of them writes, so their work files exist side by side.
    for (TextPrinter* p : {&a, &b, &c}) {
        p->destino = TextPrinter::Destino::Porta;
        p->porta.pasta = dir.filePath(QStringLiteral("spool"));
        p->Abrir();
    }
    a.Imp(1, 1, QStringLiteral("primeiro"));
    b.Imp(1, 1, QStringLiteral("segundo"));
    c.Imp(1, 1, QStringLiteral("terceiro"));
    c.Cancelar(); // removes its own work file only
    // Closed in a different order from the opening, after c was cancelled, so neither may depend
    // on being the latest job.
    b.Fechar();
    a.Fechar();
    const QByteArray doB = le(b.ultimoArquivo()), doA = le(a.ultimoArquivo());
    EXPECT_TRUE(doB.contains("segundo") && !doB.contains("primeiro"));
    EXPECT_TRUE(doA.contains("primeiro") && !doA.contains("segundo"));
}

TEST(RawPrinterPort, NoDestinationFailsAtAbrir)
{
    TextPrinter p;
    p.destino = TextPrinter::Destino::Porta;
    // The port has neither queue nor folder, and the job is refused before any text is printed.
    // The printer must not count as open afterwards.
    EXPECT_THROW(p.Abrir(), kf::Error);
    EXPECT_FALSE(p.aberto());
}

TEST(RawPrinterPort, FileNamesStayInsideTheFolder)
{
    // Of a path the last part remains, and blanks and semicolons are dropped. A name of two dots
    // gets a prefix so that it no longer means the parent folder, and an empty one gets a default.
    const struct {
        const char* nome;
        const char* seguro;
    } casos[] = {{"Dup.txt", "Dup.txt"}, {"../../etc/passwd", "passwd"}, {"a b;c", "abc"}, {"..", "impressao.."}, {"", "impressao"}};
    for (const auto& c : casos)
        EXPECT_EQ(nomeSeguro(QString::fromUtf8(c.nome)), QString::fromUtf8(c.seguro)) << c.nome;
}

TEST(TextPrinter, SetupAsksTheMessageService)
{
    kf::RecordingMessageService mensagens;
    kf::setMessageService(&mensagens);
    // Answers the first question alone, so the second call has to fall back to the default.
    mensagens.answers = {kf::mrCancel};
    TextPrinter p;
    EXPECT_FALSE(p.Setup());
    EXPECT_TRUE(p.Setup()); // no answer left: the first button, OK
    // The recorder is a local object, so the global pointer is reset before it goes away, and
    // ahead of the ASSERT, which could leave the test early.
    kf::setMessageService(nullptr);
    ASSERT_EQ(mensagens.shown.size(), 2u);
    EXPECT_EQ(mensagens.shown[0].text, QStringLiteral("Confirma a impressão?"));
}

} // namespace
