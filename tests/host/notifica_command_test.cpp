// The demo loader (every file directly in the folder, in name order, each in
// a transaction of its own, only into a demo database) and kepra-host
// notifica through the real libkeprafin.so: the ids printed are the rows
// written, a refused send writes nothing, bad usage is told apart.
#include "db_fixture.h"
#include "host/schema_loader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the demo loader and the notifica command. The loader is called directly on the
// fixture's connection, while commands run as child processes on the same database, so the rows
// they commit can be checked from here.
class NotificaCommandTest : public kf::test::DatabaseTest {
protected:
    struct Fim {
        int codigo = -1;
        QString saida, erros;
    };
    // Each entry of ambiente is NAME=value, cut at the first equals sign, so a value may hold
    // further ones.
    Fim roda(const QStringList& args, const QStringList& ambiente = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        // Taken out before the entries of ambiente go in, so a case that sets its own answers
        // keeps them and the others do not inherit any from the caller.
        env.remove("KF_BATCH_ANSWERS");
        for (const QString& a : ambiente)
            env.insert(a.section('=', 0, 0), a.section('=', 1));
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Creates the parent folders too, as sub/00_nao.sql needs. ASSERT requires a void function,
    // and a failure leaves only this helper, not the test that called it.
    static void escreve(const QString& caminho, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The table name is joined to the SQL as it stands, so pass only fixed names.
    int linhas(const char* tabela) const { return std::stoi(scalar(std::string("SELECT count(*) FROM ") + tabela)); }
};

TEST_F(NotificaCommandTest, DemoFilesLoadInNameOrderEachInItsOwnTransaction)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Written before the file that creates its table, so loading in order of creation would fail.
    escreve(d.filePath("20_usa.sql"), "INSERT INTO demo_t VALUES (20);");
    escreve(d.filePath("10_cria.sql"), "CREATE TABLE demo_t (n int); INSERT INTO demo_t VALUES (10);");
    // The insert succeeds and the division by zero then fails; the 30 may not remain, which shows
    // that a file is undone as a whole.
    escreve(d.filePath("30_falha.sql"), "INSERT INTO demo_t VALUES (30); SELECT 1/0;");
    escreve(d.filePath("40_depois.sql"), "INSERT INTO demo_t VALUES (40);");
    // It would sort first by its own name, so its table would exist if subfolders were read.
    escreve(d.filePath("sub/00_nao.sql"), "CREATE TABLE demo_sub (n int);");
    escreve(d.filePath("leia.txt"), "not SQL");
    try {
        kf::host::loadDemo(conn(), dir.path());
        ADD_FAILURE() << "the failing file stops the load";
    } catch (const std::exception& e) {
        // The error starts with the name of the file that failed.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("30_falha.sql: ")) << e.what();
    }
    EXPECT_EQ(scalar("SELECT string_agg(n::text, ',' ORDER BY n) FROM demo_t"), "10,20")
        << "the files before stay, the failing one is undone, the later ones are not run";
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'demo_sub'"), "0") << "subfolders are not loaded";

    QFile::remove(d.filePath("30_falha.sql"));
    // 10_cria.sql creates this table again and would fail if it were still there.
    exec("DROP TABLE demo_t");
    EXPECT_EQ(kf::host::loadDemo(conn(), dir.path()), QStringList({"10_cria.sql", "20_usa.sql", "40_depois.sql"}));

    // The rows of this table mark a demo database; without them the loader must refuse.
    exec("DELETE FROM kepra.banco_demonstracao");
    // With the table gone, its absence at the end shows that not even the first file was run.
    exec("DROP TABLE demo_t");
    try {
        kf::host::loadDemo(conn(), dir.path());
        ADD_FAILURE() << "an unmarked database is refused";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "O banco " + QString::fromStdString(db_->name())
                      + " não está marcado como banco de demonstração: os dados de demonstração não foram gravados!");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_tables WHERE tablename = 'demo_t'"), "0");
}

TEST_F(NotificaCommandTest, DbDemoLoadsTheRemittanceAndTheNotificationRows)
{
    const Fim f = roda({"db", "demo"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.pagamento_eletronico WHERE sequencial_pagamento = 1"), "1");
    // Entity 5001 has two FI addresses and one PE, entity 5002 one of each. The sending test below
    // relies on the two FI addresses of 901.
    EXPECT_EQ(scalar("SELECT string_agg(e.codigo_entidade || ' ' || m.tipo_mail, ',' ORDER BY m.id_entidade_email)"
                     " FROM kepra_ven.entidade e JOIN kepra_ven.entidade_email m ON m.id_entidade = e.id_entidade"
                     " WHERE e.id_entidade IN (901, 902)"),
              "5001 FI,5001 PE,5001 FI,5002 FI,5002 PE");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.auto_texto WHERE id_processo_notificacao = 1"), "1");
    EXPECT_EQ(roda({"db", "demo"}).codigo, 0) << "loading again replaces the rows";
}

TEST_F(NotificaCommandTest, NotificaPrintsTheIdsItWroteThroughTheRealLibrary)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    QTemporaryDir dir;
    const QString boleto = QDir(dir.path()).filePath("boleto.pdf");
    const QString termos = QDir(dir.path()).filePath("termos.txt");
    // 100 * 1024 is 102400 bytes, the length expected of the stored attachment further down;
    // termos.txt holds 6.
    escreve(boleto, QByteArray(100 * 1024, '\x7f'));
    escreve(termos, "termos");
    // A list option takes several values, or is repeated.
    const Fim f = roda({"notifica", "--processo", "1", "--entidade", "901", "902", "--assunto", "Boleto <EMPRESA>",
                        "--mensagem", "Em anexo: <lista_anexo> (<PRAZO>)", "--anexo", boleto, "--tag",
                        "<EMPRESA>=Frigo", "--anexo", termos, "--tag", "<PRAZO>=a=b"});
    ASSERT_EQ(f.codigo, 0) << f.erros.toStdString();
    EXPECT_TRUE(f.erros.contains("Notificações Geradas com Sucesso!")) << f.erros.toStdString();
    // One id to a line. Two are expected for three FI addresses, because a notification is written
    // per entity and the two addresses of 901 share its row.
    const QStringList ids = f.saida.trimmed().split('\n');
    ASSERT_EQ(ids.size(), 2) << f.saida.toStdString();
    // Joined in id order, so the printed ids must match the rows in order as well as in value.
    EXPECT_EQ(QString::fromStdString(scalar("SELECT string_agg(id_notificacao::text, ',' ORDER BY id_notificacao)"
                                            " FROM kepra.notificacao")),
              ids.join(','));
    // The tags are replaced in the subject and in the message, and lista_anexo becomes the file
    // names joined with a semicolon. The tag <PRAZO>=a=b is cut at its first equals sign and gives
    // a=b.
    EXPECT_EQ(scalar("SELECT string_agg(chave || ' ' || destinatario || ' ' || assunto || ' ' || mensagem, ','"
                     " ORDER BY id_notificacao) FROM kepra.notificacao"),
              "901 financeiro@bomcorte.com.br;cobranca@bomcorte.com.br Boleto Frigo Em anexo: boleto.pdf; termos.txt (a=b),"
              "902 contas.receber@valeverde.com.br Boleto Frigo Em anexo: boleto.pdf; termos.txt (a=b)");
    // Each notification has its own copy of both files, so 2 entities with 2 attachments make 4
    // rows.
    EXPECT_EQ(scalar("SELECT string_agg(nome_arquivo || ' ' || length(anexo), ',' ORDER BY id_notificacao_anexo)"
                     " FROM kepra.notificacao_anexo"),
              "boleto.pdf 102400,termos.txt 6,boleto.pdf 102400,termos.txt 6");
}

TEST_F(NotificaCommandTest, ARefusedSendWritesNothingAndExitsOne)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // The part the cases share. Each adds a process and an entity, and differs in the one thing
    // that stops the send.
    const QStringList base = {"notifica", "--assunto", "Boleto", "--mensagem", "Segue."};
    const struct {
        const char* caso;
        QStringList args;
        // Extra environment for the child. The last case has arguments that could be sent and is
        // stopped only by the answer no.
        QStringList ambiente;
        const char* mensagem;
    } casos[] = {
        {"an attachment that is not there", {"--processo", "1", "--entidade", "901", "--anexo", "/nao/existe.pdf"}, {},
         "Erro: Erro ao gerar Anexo Notificação. Erro: Não foi possível ler o arquivo /nao/existe.pdf"},
        {"no address of the process's type", {"--processo", "2", "--entidade", "901"}, {},
         "Aviso: É Necessário informar o Email para a Entidade: 901 - Açougue Bom Corte Ltda!"},
        {"no such entity", {"--processo", "1", "--entidade", "999"}, {},
         "Aviso: ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."},
        {"the confirmation answered no", {"--processo", "1", "--entidade", "901"}, {"KF_BATCH_ANSWERS=no"},
         "Confirmação: Deseja Enviar as Notificações?"},
    };
    for (const auto& c : casos) {
        const Fim f = roda(base + c.args, c.ambiente);
        EXPECT_EQ(f.codigo, 1) << c.caso << ": " << f.erros.toStdString();
        // No id may be printed when nothing was sent.
        EXPECT_TRUE(f.saida.trimmed().isEmpty()) << c.caso;
        // The last message says why (batch mode: "<caption>: <text>").
        EXPECT_TRUE(f.erros.trimmed().section('\n', -1).startsWith(QString::fromUtf8(c.mensagem)))
            << c.caso << ": " << f.erros.toStdString();
        EXPECT_FALSE(f.erros.contains("Notificações Geradas com Sucesso!")) << c.caso;
        // Both tables are counted after each case, so a notification left without its attachment,
        // or the reverse, would show up under the case that caused it.
        EXPECT_EQ(linhas("kepra.notificacao"), 0) << c.caso;
        EXPECT_EQ(linhas("kepra.notificacao_anexo"), 0) << c.caso;
    }
}

TEST_F(NotificaCommandTest, BadUsageExitsTwo)
{
    // A complete and valid set of arguments; the cases that build on it are wrong only in what
    // they add.
    const QStringList ok = {"--processo", "1", "--entidade", "901", "--assunto", "a", "--mensagem", "m"};
    // The cases cover missing options, numbers that are not numbers, a list without values, two
    // values for an option that takes one, tags without an equals sign or a name, an unknown
    // option, a repeated single option, and a word before the first option.
    const QStringList casos[] = {
        {},
        {"--processo", "x", "--entidade", "901", "--assunto", "a", "--mensagem", "m"},
        {"--processo", "1", "--entidade", "9a", "--assunto", "a", "--mensagem", "m"},
        {"--processo", "1", "--entidade", "--assunto", "a", "--mensagem", "m"},
        {"--processo", "1", "--entidade", "901", "--mensagem", "m"},
        {"--processo", "1", "2", "--entidade", "901", "--assunto", "a", "--mensagem", "m"},
        ok + QStringList{"--tag", "sem-igual"},
        ok + QStringList{"--tag", "=valor"},
        ok + QStringList{"--copia", "x"},
        ok + QStringList{"--assunto", "de novo"},
        QStringList{"solto"} + ok,
    };
    for (const QStringList& c : casos) {
        const Fim f = roda(QStringList{"notifica"} + c);
        EXPECT_EQ(f.codigo, 2) << c.join(' ').toStdString() << ": " << f.erros.toStdString();
        // The usage text must come first on standard error, with no other message ahead of it.
        EXPECT_TRUE(f.erros.startsWith("uso: kepra-host notifica")) << c.join(' ').toStdString();
    }
    EXPECT_EQ(linhas("kepra.notificacao"), 0);
}

} // namespace
