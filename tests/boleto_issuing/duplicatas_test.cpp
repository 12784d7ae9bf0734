// The duplicata jobs in process, on a fresh database with the demo data and
// the invoice window built as the host builds it. Crestfield: the golden
// "Dup.txt" of two duplicatas (written by hand from the line table), the
// empty and marchant cases, a long amount in words, marks rolled back with
// the host's transaction. Belvarina: the conditions asked once, the page,
// "C/Apresen.", the masks, a cancelled set-up, the no-digit message.
#include "boleto_issuing/duplicatas.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/routines/database_routines.h"
#include "db_fixture.h"
#include "host/host_windows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value. A file that
// cannot be opened marks the test failed and comes back as empty bytes, so the comparison after it
// fails too.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class DuplicatasTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        exec(le(KF_DEMO_BOLETOS_NOTA_SQL).toStdString());
        database_ = std::make_unique<kf::db::Database>();
        // The jobs run on the fixture's own connection. That is why scalar() can see marks that
        // are not yet committed in the rollback test.
        database_->attachHandle(conn());
        form_ = std::make_unique<TF_Nota_Faturada>();
        form_->FormCreate();
        // Stands in for the user accepting the printer set-up. The cancelled case replaces it with
        // one that answers false.
        form_->RDPrintDup.confirmaSetup = [] { return true; };
        qputenv("TMPDIR", dir_.filePath("tmp").toUtf8());
        // QTemporaryDir creates its root folder but no subfolder, so the folder named in TMPDIR
        // has to be made here.
        QDir().mkpath(dir_.filePath("tmp"));
        qputenv("KF_PASTA_IMPRESSORA_TEXTO", spool().toUtf8());
        kf::setMessageService(&mensagens_);
    }
    void TearDown() override
    {
        // The service is a member of this fixture, so the global pointer must be cleared before
        // the object goes. After that the form and the database are released in reverse order of
        // creation, ahead of the connection they use.
        kf::setMessageService(nullptr);
        qunsetenv("KF_PASTA_IMPRESSORA_TEXTO");
        qunsetenv("TMPDIR");
        form_.reset();
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString spool() const { return dir_.filePath("spool"); }
    // List 0 takes invoice numbers and is cleared first, so that nothing from an earlier call is
    // printed again. The current invoice is opened separately because it decides between the
    // ordinary and the marchant SQL: {4002} with 4002 open prints title 4004.
    void crestfield(std::initializer_list<int> notas, qint64 notaAtual)
    {
        kf::LimpaClausulaIn(0);
        for (int n : notas)
            kf::InsereClausulaIn(0, n);
        form_->AbreNota(notaAtual);
        TF_Nota_Faturada* f = form_.get();
        kf::boleto_issuing::ImprimeDuplicataCrestfield(&f);
    }
    // List 2 takes title numbers, not invoices, and no current invoice is opened for this job.
    void belvarina(std::initializer_list<int> titulos)
    {
        kf::LimpaClausulaIn(2);
        for (int t : titulos)
            kf::InsereClausulaIn(2, t);
        TF_Nota_Faturada* f = form_.get();
        kf::boleto_issuing::ImprimeDuplicataBelvarina(&f);
    }
    // Gives the marks as one ordered text such as "4001:I,4002:G". A title whose mark is NULL
    // would drop out of it, since string_agg skips nulls.
    std::string situacoes()
    {
        return scalar("SELECT string_agg(sequencial_titulo_receber || ':' || situacao_duplicata, ',' ORDER BY sequencial_titulo_receber) "
                      "FROM kepra_fin.titulo_receber");
    }
    // Looks on the first page for a text that starts exactly at this line and column. The result
    // is empty both when nothing is there and when the text itself is empty. A job without a page
    // makes at(0) fail.
    QString em(int linha, int coluna) const
    {
        for (const kf::report::TextoPagina& t : form_->RDPrintDup.trabalho().paginas.at(0).textos)
            if (t.linha == linha && t.coluna == coluna)
                return t.texto;
        return {};
    }

    QTemporaryDir dir_;
    kf::RecordingMessageService mensagens_;
    std::unique_ptr<kf::db::Database> database_;
    std::unique_ptr<TF_Nota_Faturada> form_;
};

TEST_F(DuplicatasTest, CrestfieldGoldenFileOfTwoDuplicatas)
{
    // Two invoices of one duplicata each, so the order by invoice is total.
    exec("UPDATE kepra_fin.relacionamento_titulo_receber SET sequencial_nota_saida = 4002 "
         "WHERE sequencial_titulo_receber = 4002 AND sequencial_nota_saida = 4001");
    // Title 4003 would be a second duplicata of invoice 4001. Title 4004 stays "G" below although
    // invoice 4002 is in the list, because it prints when the marchant SQL runs.
    exec("DELETE FROM kepra_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber = 4003");
    crestfield({4001, 4002}, 4001);
    const QByteArray golden = le(KF_GOLDEN_DIR "/dup_duas.txt");
    // The private folder carries the user's uid, so the expected path is worked out at run time.
    EXPECT_EQ(form_->ArquivoDuplicata, QDir(dir_.filePath("tmp")).filePath(
                                           QString("keprafin-%1/Dup.txt").arg(getuid())));
    EXPECT_EQ(le(form_->ArquivoDuplicata), golden);
    // The spool folder is new for this test, so the first job is number 000001. It must hold the
    // same bytes as Dup.txt.
    EXPECT_EQ(le(QDir(spool()).filePath("000001.prn")), golden);
    EXPECT_EQ(situacoes(), "4001:I,4002:I,4003:G,4004:G");
    // The field keeps the words of the last duplicata printed, 123,45 of title 4002, in lower
    // case. Title 4001 is worth 1.234,56.
    EXPECT_EQ(form_->LinhaExtenso1, "cento e vinte e três reais e quarenta e cinco centavos");
}

TEST_F(DuplicatasTest, CrestfieldEmptyWithoutMarchantSendsTheClosingLineOnly)
{
    crestfield({9999}, 4001);
    // With no duplicata found a job still goes to the printer, holding just these closing bytes.
    EXPECT_EQ(le(QDir(spool()).filePath("000001.prn")), QByteArray("\x1b\x12\r\n"));
    EXPECT_EQ(situacoes(), "4001:G,4002:G,4003:G,4004:G");
}

TEST_F(DuplicatasTest, CrestfieldMarchantSqlServesThatCallOnly)
{
    // Taken before the call, to show that the marchant SQL is put back afterwards and the next
    // ordinary invoice gets the usual one.
    const QString base = form_->SQL_Duplicata;
    crestfield({4002}, 4002);
    EXPECT_EQ(situacoes(), "4001:G,4002:G,4003:G,4004:I");
    EXPECT_TRUE(le(form_->ArquivoDuplicata).contains("124/1"));
    EXPECT_EQ(form_->SQL_Duplicata, base);
}

TEST_F(DuplicatasTest, CrestfieldLongAmountInWordsIsSlicedBy90)
{
    exec("UPDATE kepra_fin.titulo_receber SET valor = 4457457457457.57 WHERE sequencial_titulo_receber = 4001");
    // Leaves invoice 4001 with one title, so the line numbers below count from the top of a single
    // block.
    exec("DELETE FROM kepra_fin.relacionamento_titulo_receber WHERE sequencial_titulo_receber IN (4002, 4003)");
    crestfield({4001}, 4001);
    kf::TExtenso e;
    // The same amount in centavos: 4457457457457,57 is 445745745745757.
    e.SetCentavos(445745745745757);
    const QString palavras = e.Text();
    // More than 180 letters are needed for the third slice of 90 to hold text. With fewer, the
    // check of that line would prove nothing.
    ASSERT_GT(palavras.size(), 180);
    EXPECT_EQ(form_->TextoExtenso, palavras);
    const QStringList linhas = QString::fromLatin1(le(form_->ArquivoDuplicata)).split("\r\n");
    const QString margem(47, ' ');
    // Index 24 is the 25th printed line. The words start after 47 blanks and are cut at 90 letters
    // even inside a word, with no padding at the right.
    EXPECT_EQ(linhas[24], margem + QString::fromLatin1(palavras.mid(0, 90).toUpper().toLatin1()));
    EXPECT_EQ(linhas[25], margem + QString::fromLatin1(palavras.mid(90, 90).toUpper().toLatin1()));
    EXPECT_EQ(linhas[26], margem + QString::fromLatin1(palavras.mid(180, 90).toUpper().toLatin1()));
    EXPECT_EQ(linhas.size(), 36 + 2); // one block, the closing line, the empty rest
}

TEST_F(DuplicatasTest, CrestfieldMarksGoBackWithTheHostsTransaction)
{
    database_->startTransaction();
    crestfield({4001}, 4001);
    // The three titles of invoice 4001 are marked inside the host's open transaction. If the job
    // committed by itself, the rollback below could not bring back "G".
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE situacao_duplicata = 'I'"), "3");
    database_->rollback();
    EXPECT_EQ(situacoes(), "4001:G,4002:G,4003:G,4004:G");
}

TEST_F(DuplicatasTest, CrestfieldWithoutPrinterFailsBeforeMarking)
{
    qunsetenv("KF_PASTA_IMPRESSORA_TEXTO");
    // The missing printer folder must raise the error before the first mark is written, so that no
    // title counts as printed without paper.
    EXPECT_THROW(crestfield({4001}, 4001), kf::Error);
    EXPECT_EQ(situacoes(), "4001:G,4002:G,4003:G,4004:G");
}

TEST_F(DuplicatasTest, BelvarinaAsksOnceAndPrintsThePage)
{
    belvarina({4001});
    // The second run finds the conditions already given and does not ask again, hence one request
    // for two jobs.
    belvarina({4001});
    ASSERT_EQ(mensagens_.inputRequests.size(), 1u);
    EXPECT_EQ(mensagens_.inputRequests[0].caption, "Condições Especiais");
    EXPECT_EQ(mensagens_.inputRequests[0].prompt, "");
    EXPECT_EQ(mensagens_.inputRequests[0].defaultText, "5,00%");
    const QString condicoes = "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES";
    EXPECT_EQ(form_->CondicoesEspeciais, condicoes);
    EXPECT_EQ(em(7, 56), "10 DE MARÇO DE 2025");
    EXPECT_EQ(em(9, 7), "MARÇO");
    EXPECT_EQ(em(9, 22), "2025");
    EXPECT_EQ(em(11, 29), "123/1");
    // Amounts are right-aligned in ten places: two blanks before "1.234,56", four before "411,52".
    EXPECT_EQ(em(11, 41), "  1.234,56");
    EXPECT_EQ(em(11, 62), "10/04/2025");
    EXPECT_EQ(em(13, 36), "R$ 12,5 REF. ACORDO COMERCIAL");
    EXPECT_EQ(em(13, 2), "NF");
    EXPECT_EQ(em(14, 5), "102");
    EXPECT_EQ(em(15, 13), "PARCELA 3");
    EXPECT_EQ(em(15, 17), "    411,52");
    EXPECT_EQ(em(14, 38), condicoes);
    // The conditions are 50 characters long and start at column 38, so this blank stands at column
    // 90.
    EXPECT_EQ(em(14, int(condicoes.size()) + 40), " ");
    EXPECT_EQ(em(17, 39), " BLUMENAU ");
    EXPECT_EQ(em(17, 77), "SC ");
    EXPECT_EQ(em(18, 39), "RUA DAS PALMEIRAS 20 - CEP.89036-000 - BLUMENAU-SC");
    EXPECT_EQ(em(19, 39), "VELHA");
    EXPECT_EQ(em(20, 39), "12.345.678/0001-95");
    EXPECT_EQ(em(22, 38), "MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQ");
    EXPECT_EQ(em(24, 38), QString(43, '*'));
    EXPECT_EQ(em(31, 29), "10");
    EXPECT_EQ(em(32, 29), "DUPLICATA MERCANTIL");
    EXPECT_EQ(em(33, 29), "REPRESENTANTE.: 4001 - JOAO VENDEDOR");
    EXPECT_EQ(form_->RDPrintDup.trabalhosFechados(), 2);
    EXPECT_EQ(situacoes(), "4001:I,4002:G,4003:G,4004:G");
}

TEST_F(DuplicatasTest, BelvarinaConditionsFromTheAnswer)
{
    // No answer keeps the offered 5,00%, a typed answer goes in as it is, and an answer of blanks
    // gives no conditions at all.
    const struct {
        std::optional<QString> resposta;
        const char* condicoes;
    } casos[] = {{std::nullopt, "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"},
                 {QString("3%"), "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 3% AO MES"},
                 {QString("  "), ""}};
    for (const auto& c : casos) {
        // Without this reset the second and third cases would keep the text of the first.
        form_->CondicoesEspeciaisInformadas = false;
        mensagens_.inputs = {c.resposta};
        belvarina({4003});
        EXPECT_EQ(form_->CondicoesEspeciais, c.condicoes);
        bool linha14 = false;
        for (const auto& t : form_->RDPrintDup.trabalho().paginas.at(0).textos)
            linha14 = linha14 || t.linha == 14;
        EXPECT_EQ(linha14, *c.condicoes != 0);
    }
}

TEST_F(DuplicatasTest, BelvarinaSameDayIsCApresenAndThePropertyWins)
{
    belvarina({4002});
    // A title due on its day of issue shows this text in place of the due date.
    EXPECT_EQ(em(11, 62), "C/Apresen.");
    EXPECT_EQ(em(13, 38), "10");
    EXPECT_EQ(em(13, 60), "05/03/2025");
    EXPECT_EQ(em(16, 39), "LINHA TIROL KM 3");
    EXPECT_EQ(em(17, 66), "89107-500");
    EXPECT_EQ(em(19, 39), " - ");
    EXPECT_EQ(em(20, 39), "123.456.789-09");
    EXPECT_EQ(em(20, 66), "PR-4455");
}

TEST_F(DuplicatasTest, BelvarinaCancelledSetupLeavesG)
{
    // No job is closed after a refused set-up, so neither title may be marked.
    form_->RDPrintDup.confirmaSetup = [] { return false; };
    belvarina({4001, 4002});
    EXPECT_EQ(form_->RDPrintDup.trabalhosFechados(), 0);
    EXPECT_EQ(situacoes(), "4001:G,4002:G,4003:G,4004:G");
}

TEST_F(DuplicatasTest, BelvarinaNumberWithoutDigitsStopsWithTheTitle)
{
    // The client of title 123/2 now has a document number without digits. Title 4001 comes first
    // and is already printed and marked when the error is raised. Its mark stays, and the printer
    // must not be left open.
    exec("UPDATE kepra_fin.cliente SET cgc = 'ISENTO' WHERE codigo_cliente = 4002");
    try {
        belvarina({4001, 4002});
        FAIL() << "no error";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), "O CNPJ/CPF do cliente do título 123/2 não contém dígitos!");
    }
    EXPECT_FALSE(form_->RDPrintDup.aberto());
    EXPECT_EQ(situacoes(), "4001:I,4002:G,4003:G,4004:G");
}

TEST(FormataCgc, MasksPadShortNumbers)
{
    // Separators are dropped, zeros are added on the left up to 14 or 11 digits, then the mask is
    // laid on: "1" becomes "000.000.000-01". A number already masked comes out unchanged.
    const struct {
        bool cnpj;
        const char* entrada;
        const char* saida;
    } casos[] = {{true, "12345678000195", "12.345.678/0001-95"},
                 {true, "12.345.678/0001-95", "12.345.678/0001-95"},
                 {true, "345678000195", "00.345.678/0001-95"},
                 {false, "12345678909", "123.456.789-09"},
                 {false, "456.789-09", "000.456.789-09"},
                 {false, "1", "000.000.000-01"}};
    for (const auto& c : casos) {
        // The functions write the result back into their argument, so each case needs its own
        // QString.
        QString t = c.entrada;
        const QString r = c.cnpj ? kf::boleto_issuing::FormataCNPJ(t) : kf::boleto_issuing::FormataCPF(t);
        EXPECT_EQ(r, c.saida) << c.entrada;
        EXPECT_EQ(t, c.saida) << "the argument holds the result";
    }
}

} // namespace
