// Attachments of a payable title on a real database: the bytes round trip
// (empty and 5 MB) through the update after the row, a description change
// keeping them, a stored name with a folder opened inside the private
// folder without execute bits, the invoice's table chosen by its kind, and a
// launch that fails shown by name.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/util/private_folder.h"
#include "db_fixture.h"
#include "payables/anexos_pagar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

// Fixture that seeds attachment rows, lends the fixture's connection to a `db::Database`, and
// records messages in `messages_` instead of showing them. Files go into a temporary folder that
// is removed with the fixture.
class AnexosPagarTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Title attachments 1 and 2 start with no bytes, and the first has a stored name with a
        // parent folder in it. The invoice attachment also has id 1, so the id alone cannot tell
        // the two tables apart.
        exec(R"(
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, valor)
            VALUES (1, 1, 10, 'A-1', 10);
          INSERT INTO kepra_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo)
            VALUES (1, 1, 'Nota', '../x.pdf'), (2, 1, 'Vazio', 'vazio.txt');
          INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, valor_total) VALUES (7, 10);
          INSERT INTO kepra_mat.nota_entrada_anexos VALUES (1, 7, 'Da nota', 'nota.xml', '\x3c6e6f74612f3e'::bytea);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        ASSERT_TRUE(pasta_.isValid());
    }
    void TearDown() override
    {
        // The service pointer is cleared while `messages_` still exists, and `database_` goes
        // before the base class tears down the connection it was attached to.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString arquivo(const QString& nome, const QByteArray& bytes) const
    {
        const QString caminho = QDir(pasta_.path()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        // The marker keeps a missing file distinct from an empty one, which the check on
        // attachment 2 depends on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    QTemporaryDir pasta_;
};

TEST_F(AnexosPagarTest, BytesIdaEVoltaNaPastaPrivada)
{
    QByteArray grande(5 * 1024 * 1024, '\0');
    // The `i / 251` term stops the pattern repeating every 256 bytes: index 0 gives 0, but index
    // 256 gives 1793 & 0xff = 1. A shifted or repeated block would therefore show up in the
    // comparison.
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char((i * 7 + i / 251) & 0xff);
    GravaArquivoDoAnexo(1, arquivo(QStringLiteral("origem.pdf"), grande));
    GravaArquivoDoAnexo(2, arquivo(QStringLiteral("vazio.txt"), QByteArray()));
    // A description change alone keeps the stored bytes.
    exec("UPDATE kepra_fin.titulo_pagar_anexos SET descricao = 'Nota corrigida' WHERE id_titulo_pagar_anexos = 1");

    std::vector<QString> abertos;
    // Records the path and reports success, so no outside program is started.
    const auto lancador = [&](const QString& c) {
        abertos.push_back(c);
        return true;
    };
    const QString base = QDir(pasta_.path()).filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(base));
    const QString privada = privateFolder(base);
    const QString caminho = AbreAnexo(OrigemAnexo::TituloPagar, 1, base, lancador);
    // The stored `../x.pdf` must be reduced to `x.pdf` within the private folder.
    EXPECT_EQ(caminho, QDir(privada).filePath(QStringLiteral("x.pdf")));
    EXPECT_EQ(le(caminho), grande);
    EXPECT_FALSE(QFile::permissions(caminho) &
                 (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther | QFileDevice::ExeUser));
    EXPECT_FALSE(QFile::exists(QDir(base).filePath(QStringLiteral("x.pdf"))));
    EXPECT_EQ(le(AbreAnexo(OrigemAnexo::TituloPagar, 2, base, lancador)), QByteArray());
    // Same id 1 as the title's PDF, so getting the XML proves that kind `N` selected the invoice's
    // table.
    EXPECT_EQ(le(AbreAnexo(OrigemDoTipo(QStringLiteral("N")), 1, base, lancador)), QByteArray("<nota/>"));
    EXPECT_EQ(abertos.size(), 3u);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(AnexosPagarTest, LancamentoQueFalhaDizONome)
{
    AbreAnexo(OrigemAnexo::TituloPagar, 2, pasta_.path(), [](const QString&) { return false; });
    // Stops the test here if nothing was recorded, since the next line indexes the first message.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Não foi possível abrir o arquivo vazio.txt!"));
}

} // namespace
