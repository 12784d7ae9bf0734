// Remittance runs as separate kepra-host processes through the real library,
// the way two users send at once: two runs of one batch, two batches of one
// payment date, a run killed while its marking waits, a marking that waits
// too long, the file-size limit of a child process, a batch already sent, the
// existing-file answer of batch mode, the host's own refusals, and the demo
// database marker. A run is held at its marking by the test's own connection
// holding the payment date's advisory lock; the test waits until the runs are
// queued behind it.
#include "db_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProcessTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        exec(readFile(QStringLiteral(KF_DEMO_SQL)).toStdString());
        scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1", {dir_.path().toStdString()});
    }
    // A second batch of the demo's payment date with the same titles and transfer.
    void segundoLote()
    {
        exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
             "numero_pagamento, data_pagamento) VALUES (2, 1, 10, 2, '2025-03-14')");
        exec("INSERT INTO kepra_fin.item_pagamento_eletronico SELECT sequencial_item_pagamento + 100, 2, "
             "sequencial_titulo_pagar FROM kepra_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 1");
        exec("INSERT INTO kepra_fin.item_pagamento_transferencia SELECT sequencial_item_pagamento + 100, 2, "
             "sequencial_conta_destino, modalidade_pagamento, finalidade_doc, tipo_documento, valor "
             "FROM kepra_fin.item_pagamento_transferencia WHERE sequencial_pagamento = 1");
    }
    std::unique_ptr<QProcess> inicia(const QStringList& args, const QStringList& env = {}, const QString& shell = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        for (const QString& kv : env)
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        p->setProcessEnvironment(e);
        if (shell.isEmpty()) {
            p->start(KF_HOST_PROGRAM, args);
        } else {
            // A shell in front, for limits of the child alone ("ulimit ..."); the arguments follow "$@".
            p->start("/bin/bash", QStringList{"-c", shell + "; exec \"$0\" \"$@\"", KF_HOST_PROGRAM} + args);
        }
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    struct Fim {
        int codigo;
        QString saida, erros;
    };
    static Fim termina(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QStringList remessa(const char* pagamento) { return {"remessa", "cnab240", "--pagamento", pagamento}; }
    // Holds the names of the demo's payment date from the test's connection.
    void seguraData() { exec("SELECT pg_advisory_lock(kepra_fin.pkg_remessa__chave_data_pagamento('2025-03-14'))"); }
    void liberaData() { exec("SELECT pg_advisory_unlock(kepra_fin.pkg_remessa__chave_data_pagamento('2025-03-14'))"); }
    // Waits until n sessions wait for the payment date's lock.
    void esperaNaFila(int n)
    {
        QElapsedTimer t;
        t.start();
        // pg_locks shows every database of the cluster: only this test's count.
        while (scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND database = "
                      "(SELECT oid FROM pg_database WHERE datname = current_database())") != std::to_string(n)) {
            ASSERT_LT(t.elapsed(), 60000) << "the runs never reached the marking: "
                                          << scalar("SELECT string_agg(wait_event_type || '/' || wait_event || ': ' || "
                                                    "left(query, 60), ' | ') FROM pg_stat_activity WHERE datname = "
                                                    "current_database() AND pid <> pg_backend_pid()");
            QThread::msleep(20);
        }
    }
    QStringList arquivos() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    std::string marca(int pagamento)
    {
        return scalar("SELECT situacao || '/' || coalesce(nome_arquivo, '-') FROM kepra_fin.pagamento_eletronico "
                      "WHERE sequencial_pagamento = " + std::to_string(pagamento));
    }
    std::string enviados()
    {
        return scalar("SELECT sequencial_paga_eletronico FROM kepra_fin.parametro_pagamento_eletronico "
                      "WHERE sequencial_conta_corrente = 10");
    }

    QTemporaryDir dir_;
};

// Two runs of one batch at once: one file, the batch marked with its name,
// the other run refused naming that file.
TEST_F(ProcessTest, TwoRunsOfOneBatchLeaveOneFile)
{
    seguraData();
    auto a = inicia(remessa("1"));
    auto b = inicia(remessa("1"));
    esperaNaFila(2);
    liberaData();
    const Fim fa = termina(*a), fb = termina(*b);
    const QStringList files = arquivos();
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString() << fa.erros.toStdString() << fb.erros.toStdString();
    const QString nome = QFileInfo(files[0]).completeBaseName();
    EXPECT_TRUE(files[0].endsWith(".REM"));
    EXPECT_EQ(marca(1), "E/" + nome.toStdString());
    EXPECT_EQ(enviados(), "1");
    EXPECT_EQ(fa.codigo + fb.codigo, 1) << fa.erros.toStdString() << fb.erros.toStdString();
    const Fim& recusado = fa.codigo ? fa : fb;
    EXPECT_TRUE(recusado.erros.contains("O pagamento 1 já foi enviado no arquivo " + nome + "! Envio do arquivo cancelado !"))
        << recusado.erros.toStdString();
}

// Two batches of one payment date at once: two numbers, two files, each batch
// marked with the file that holds its own items.
TEST_F(ProcessTest, TwoBatchesOfOneDateGetTwoFiles)
{
    segundoLote();
    seguraData();
    auto a = inicia(remessa("1"));
    auto b = inicia(remessa("2"));
    esperaNaFila(2);
    liberaData();
    const Fim fa = termina(*a), fb = termina(*b);
    EXPECT_EQ(fa.codigo, 0) << fa.erros.toStdString();
    EXPECT_EQ(fb.codigo, 0) << fb.erros.toStdString();
    const QStringList files = arquivos();
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].endsWith("00.REM") && files[1].endsWith("01.REM")) << files.join(' ').toStdString();
    for (int pagamento : {1, 2}) {
        const std::string m = marca(pagamento);
        ASSERT_EQ(m.substr(0, 2), "E/");
        const QString nome = QString::fromStdString(m.substr(2));
        // The first segment A of the file names the batch's first item (D501 or D601).
        const QList<QByteArray> linhas = readFile(dir_.filePath(nome + ".REM")).split('\n');
        ASSERT_GT(linhas.size(), 3) << nome.toStdString();
        EXPECT_EQ(linhas[2].mid(73, 4), pagamento == 1 ? "D501" : "D601") << nome.toStdString();
    }
    EXPECT_NE(marca(1), marca(2));
    EXPECT_EQ(enviados(), "2");
}

// A run killed while its marking waits leaves no file at all and no mark.
TEST_F(ProcessTest, ARunKilledWhileTheMarkingWaitsLeavesNoFile)
{
    seguraData();
    auto a = inicia(remessa("1"));
    esperaNaFila(1);
    ::kill(pid_t(a->processId()), SIGKILL);
    a->waitForFinished(60000);
    liberaData();
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(' ').toStdString();
    EXPECT_EQ(marca(1), "A/-");
    EXPECT_EQ(enviados(), "0");
}

// A marking that cannot take its lock in time stops saying so.
TEST_F(ProcessTest, AMarkingThatWaitsTooLongStops)
{
    seguraData();
    auto a = inicia(remessa("1"), {"KF_REMESSA_ESPERA_BLOQUEIO=1"});
    const Fim f = termina(*a);
    liberaData();
    EXPECT_EQ(f.codigo, 1);
    EXPECT_TRUE(f.erros.contains("Outro envio do pagamento 1 ou da data de pagamento 14/03/2025 não terminou em 1 segundo: "
                                 "nenhum arquivo foi gravado e nada foi marcado como enviado! Envio do arquivo cancelado !"))
        << f.erros.toStdString();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(marca(1), "A/-");
}

// A child process with a small file-size limit: the run says so, and leaves
// no file and no mark.
TEST_F(ProcessTest, AFileSizeLimitSaysSo)
{
    auto a = inicia(remessa("1"), {}, "ulimit -f 2");
    const Fim f = termina(*a);
    EXPECT_EQ(f.codigo, 1);
    EXPECT_TRUE(f.erros.contains("o arquivo ultrapassou o tamanho máximo de arquivo permitido!")) << f.erros.toStdString();
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(' ').toStdString();
    EXPECT_EQ(marca(1), "A/-");
}

// A batch sent is not listed any more: a second send is refused naming its
// file; a name taken in batch mode without --arquivo claims no other name.
TEST_F(ProcessTest, ASecondSendIsRefusedAndBatchModeChoosesNoName)
{
    segundoLote();
    const Fim primeiro = termina(*inicia(remessa("1")));
    ASSERT_EQ(primeiro.codigo, 0) << primeiro.erros.toStdString();
    const std::string m = marca(1);
    const Fim segundo = termina(*inicia(remessa("1")));
    EXPECT_EQ(segundo.codigo, 1);
    EXPECT_TRUE(segundo.erros.contains(QString::fromStdString("O pagamento 1 já foi enviado no arquivo " + m.substr(2) + "!")))
        << segundo.erros.toStdString();
    EXPECT_EQ(arquivos().size(), 1);

    // Batch 2 meets its planned name taken by a stray file.
    const QString nome = QString::fromStdString(m.substr(2));
    const QString proximo = dir_.filePath(nome.left(nome.size() - 2) + "01.REM");
    QFile estranho(proximo);
    ASSERT_TRUE(estranho.open(QIODevice::WriteOnly));
    estranho.close();
    const Fim terceiro = termina(*inicia(remessa("2")));
    EXPECT_EQ(terceiro.codigo, 1);
    EXPECT_TRUE(terceiro.erros.contains("O arquivo " + proximo + " já existe no diretório! Por favor, digite outro nome!"))
        << terceiro.erros.toStdString();
    EXPECT_FALSE(terceiro.erros.contains("escolhido")) << terceiro.erros.toStdString();
    EXPECT_EQ(marca(2), "A/-");
}

// What the host says, in Portuguese, when it cannot run the batch: a batch
// not among those to send, a library that cannot be loaded.
TEST_F(ProcessTest, TheHostsRefusalsAreWordedForTheUser)
{
    struct Case {
        const char* name;
        QStringList args, env;
        QString mensagem;
    };
    const Case cases[] = {
        {"a batch not to send", remessa("9"), {},
         "Pagamento eletrônico 9 não encontrado entre os pagamentos a enviar!"},
        {"a library that cannot be loaded", remessa("1"), {"KF_LIBRARY=" + dir_.filePath("nenhuma.so")},
         "Não foi possível carregar a biblioteca financeira: "},
    };
    for (const Case& c : cases) {
        const Fim f = termina(*inicia(c.args, c.env));
        EXPECT_EQ(f.codigo, 1) << c.name;
        EXPECT_TRUE(f.erros.startsWith(c.mensagem)) << c.name << ": " << f.erros.toStdString();
        EXPECT_TRUE(arquivos().isEmpty()) << c.name;
        EXPECT_EQ(marca(1), "A/-") << c.name;
    }
}

// Demo data goes only into a database marked as a demo database, and a demo
// run deletes only the files demo runs wrote.
TEST_F(ProcessTest, DemoDataOnlyIntoADemoDatabase)
{
    QTemporaryDir saida;
    const QStringList demo = {"KF_DEMO_OUT=" + saida.path()};
    QFile alheio(QDir(saida.path()).filePath("alheio.REM"));
    ASSERT_TRUE(alheio.open(QIODevice::WriteOnly));
    alheio.close();
    for (int vez = 0; vez < 2; ++vez) {
        const Fim f = termina(*inicia({"remessa", "cnab240", "--demo"}, demo));
        EXPECT_EQ(f.codigo, 0) << vez << f.erros.toStdString();
        const QStringList rem = QDir(saida.path()).entryList({"*.REM"}, QDir::Files);
        EXPECT_EQ(rem.size(), 2) << vez << rem.join(' ').toStdString(); // the demo's file and the stranger's
        EXPECT_TRUE(rem.contains("alheio.REM")) << vez;
    }

    exec("DELETE FROM kepra.banco_demonstracao");
    exec("UPDATE kepra_fin.titulo_pagar SET numero_titulo = 'REAL' WHERE sequencial_titulo_pagar = 1001");
    const QString recusa = "O banco " + QString::fromStdString(db_->name()) +
                           " não está marcado como banco de demonstração: os dados de demonstração não foram gravados!";
    const QStringList comandos[] = {{"db", "demo"}, {"remessa", "cnab240", "--demo"}};
    for (const QStringList& c : comandos) {
        const Fim f = termina(*inicia(c, demo));
        EXPECT_EQ(f.codigo, 1) << c.join(' ').toStdString();
        EXPECT_TRUE(f.erros.contains(recusa)) << f.erros.toStdString();
        EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1001"), "REAL");
    }
}

// The Itaú and HSBC generators through kepra-host and the real library: each
// bank's demo batch is sent into the demo folder and marked; an inconsistent
// batch stops with its report and its message, exit 1, nothing marked.
TEST_F(ProcessTest, ItauAndHsbcRunThroughTheHost)
{
    QTemporaryDir saida;
    const struct {
        const char* subcomando;
        int pagamento;
        const char* banco;
    } casos[] = {{"itau", 3, "341"}, {"hsbc", 4, "399"}};
    for (const auto& c : casos) {
        const Fim f = termina(*inicia({"remessa", c.subcomando, "--demo"}, {"KF_DEMO_OUT=" + saida.path()}));
        EXPECT_EQ(f.codigo, 0) << c.subcomando << f.erros.toStdString();
        const QString nome = QString::fromStdString(marca(c.pagamento)).section('/', 1);
        EXPECT_TRUE(marca(c.pagamento).rfind("E/PG", 0) == 0) << c.subcomando;
        EXPECT_EQ(f.saida, QStringLiteral("Pagamento %1 enviado: %2\n").arg(c.pagamento).arg(nome)) << c.subcomando;
        EXPECT_TRUE(f.erros.contains("Arquivo " + QDir(saida.path()).filePath(nome + ".REM") + " gerado !"))
            << f.erros.toStdString();
        EXPECT_TRUE(readFile(QDir(saida.path()).filePath(nome + ".REM")).startsWith(c.banco)) << c.subcomando;
    }

    // The demo again as a user reloads it: the whole of it (a demo file
    // reloaded alone meets the other files' rows that refer to it).
    ASSERT_EQ(termina(*inicia({"db", "demo"})).codigo, 0);
    scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1", {dir_.path().toStdString()});
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET modalidade_pagamento = '1' WHERE sequencial_titulo_pagar = 1101");
    const Fim f = termina(*inicia({"remessa", "itau", "--pagamento", "3"}));
    EXPECT_EQ(f.codigo, 1);
    EXPECT_TRUE(f.erros.contains("Relatório: ")) << f.erros.toStdString();
    EXPECT_TRUE(f.erros.contains("Envio do arquivo cancelado !")) << f.erros.toStdString();
    EXPECT_EQ(marca(3), "A/-");
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.REM"}, QDir::Files).isEmpty());
}

} // namespace
