// kepra-host titulo-pagar parcelas on the demo data, the road a user takes:
// instalments of a title every 30 days and of an entry-invoice title by the
// fixed day (the last taking the invoice's remainder, its lines adjusted),
// the same run again refused with exit 1 and nothing written, bad usage
// exit 2; a file attached through the attachments tab's "&Adiciona" and its
// dialog (the file chooser answered through the batch file answers) and
// opened by a click on its name, from the private folder; a file that
// cannot be read stores nothing, nor does a title open for reading only. The
// demo loads twice.
//
// Also the cost-line and occurrence tabs through kepra-host titulo-pagar
// rateio and ocorrencia: an apportionment table typed into the cost tab and
// applied (the right first, then its question), lines typed into the cost dialog (the
// unified chart's single cost object filled in), a refused line leaving
// nothing, occurrences typed into their dialog (a date stored as digits and
// applied to the title, a number change), the older title-updating
// occurrence refused on delete and the newer one deleted with the title
// given back, bad usage; the payment history's report written to a PDF
// and an advance's balance through titulo-pagar historico, with the demo
// advance's payments on its tabs.
#include "db_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ParcelasHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        env.insert("KF_BATCH", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!tmpdir_.isEmpty())
            env.insert("TMPDIR", tmpdir_);
        if (!respostas_.isEmpty())
            env.insert("KF_BATCH_ANSWERS", respostas_);
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // "number date amount" of the rows after the output's keys, as written.
    static QStringList semChaves(const QString& out)
    {
        QStringList linhas;
        for (const QString& l : out.trimmed().split(QLatin1Char('\n')))
            linhas << l.section(QLatin1Char('\t'), 1);
        return linhas;
    }
    std::string titulos() const { return scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"); }
    QString tmpdir_; // the child's temporary folder when set
    QString respostas_; // the child's dialog answers when set
};

TEST_F(ParcelasHostTest, GeraRecusaEUso)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QDate vence = QDate::fromString(QString::fromStdString(scalar(
        "SELECT to_char(data_vencimento_original, 'DD/MM/YYYY') FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5102")),
        QStringLiteral("dd/MM/yyyy"));

    Saida s = roda({"titulo-pagar", "parcelas", "--chave", "5102", "--quantidade", "2", "--dias", "30"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(semChaves(s.out),
              (QStringList{"MANUT-2\t" + vence.addDays(30).toString(QStringLiteral("dd/MM/yyyy")) + "\t450,00",
                           "MANUT-3\t" + vence.addDays(60).toString(QStringLiteral("dd/MM/yyyy")) + "\t450,00"}));
    EXPECT_EQ(scalar("SELECT string_agg(c.valor::text, ' ' ORDER BY t.numero_titulo) FROM kepra_fin.custo_titulo_pagar c "
                     "JOIN kepra_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE t.numero_titulo LIKE 'MANUT-%'"),
              "450.00 450.00 450.00");

    s = roda({"titulo-pagar", "parcelas", "--chave", "5101", "--quantidade", "2", "--dia-fixo", "--inicio", "31/01/2024"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(semChaves(s.out), (QStringList{"NE-2/3\t29/02/2024\t1.000,00", "NE-3/3\t31/03/2024\t800,00"}));
    EXPECT_EQ(scalar("SELECT string_agg(c.valor::text, ' ' ORDER BY c.id_custo_titulo_pagar) FROM kepra_fin.custo_titulo_pagar c "
                     "JOIN kepra_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE t.numero_titulo = 'NE-3/3'"),
              "600.00 200.00");

    const std::string antes = titulos();
    const struct {
        QStringList args;
        int codigo;
        const char* mensagem;
    } recusas[] = {
        {{"titulo-pagar", "parcelas", "--chave", "5102", "--quantidade", "3"}, 1,
         "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!"},
        {{"titulo-pagar", "parcelas", "--chave", "5102", "--quantidade", "dois"}, 1, "Digite a quantidade de parcelas !"},
        {{"titulo-pagar", "parcelas", "--chave", "5102", "--quantidade", "1", "--previsao", "1"}, 1,
         "É necessário informar data de Emissão!  "},
        {{"titulo-pagar", "parcelas", "--chave", "5102"}, 2, "uso:"},
        {{"titulo-pagar", "parcelas", "--chave", "5102", "--quantidade", "1", "--dias", "5", "--dia-fixo"}, 2, "uso:"},
    };
    for (const auto& r : recusas) {
        s = roda(r.args);
        EXPECT_EQ(s.codigo, r.codigo) << r.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(r.mensagem))) << s.err.toStdString();
    }
    EXPECT_EQ(titulos(), antes);
}

TEST_F(ParcelasHostTest, TabelaDeRateioConsultaODireito)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    exec("DELETE FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 5102");
    // Without the right to add lines: refused before the question, nothing written.
    exec("UPDATE kepra_rh.funcionario SET permite_excluir_distrib_fin = 0 WHERE username = upper(session_user)");
    Saida s = roda({"titulo-pagar", "rateio", "--chave", "5102", "--tabela", "5101"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Usuário não possui permissão para adicionar a Distribuição Financeira !")))
        << s.err.toStdString();
    EXPECT_FALSE(s.err.contains(QStringLiteral("Deseja incluir"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 5102"), "0");

    exec("UPDATE kepra_rh.funcionario SET permite_excluir_distrib_fin = 1 WHERE username = upper(session_user)");
    // The tab's question answered no: nothing is added.
    respostas_ = QStringLiteral("no");
    s = roda({"titulo-pagar", "rateio", "--chave", "5102", "--tabela", "5101"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Deseja incluir a Distribuição Financeira"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 5102"), "0");
    respostas_.clear();
    s = roda({"titulo-pagar", "rateio", "--chave", "5102", "--tabela", "5101"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela "
                                              "Fretes: CD 60% e loja 40%?")))
        << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("5101:5101:270,00\n5101:5102:180,00\n"));
    EXPECT_EQ(roda({"titulo-pagar", "rateio", "--chave", "5102"}).codigo, 2);
}

TEST_F(ParcelasHostTest, AnexaEAbreNaPastaPrivada)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    QTemporaryDir pasta;
    tmpdir_ = pasta.path();
    const QString origem = QDir(pasta.path()).filePath(QStringLiteral("recibo.pdf"));
    {
        QFile f(origem);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("%PDF-1.4 recibo\x00\x01", 17));
    }
    Saida s = roda({"titulo-pagar", "anexo", "--chave", "5102", "--arquivo", origem, "--descricao", "Recibo"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QString id = s.out.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(s.out.section(QLatin1Char('\t'), 1).trimmed(), QStringLiteral("recibo.pdf"));
    EXPECT_EQ(scalar("SELECT descricao || ' ' || nome_arquivo || ' ' || length(arquivo) FROM kepra_fin.titulo_pagar_anexos "
                     "WHERE id_titulo_pagar_anexos = " + id.toStdString()),
              "Recibo recibo.pdf 17");
    // A stored name with a folder opens inside the private folder.
    exec("UPDATE kepra_fin.titulo_pagar_anexos SET nome_arquivo = '../../recibo.pdf' WHERE id_titulo_pagar_anexos = " +
         id.toStdString());
    s = roda({"titulo-pagar", "anexo", "--chave", "5102", "--abre", id});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QString aberto = s.out.trimmed();
    EXPECT_TRUE(aberto.endsWith(QStringLiteral("/recibo.pdf"))) << aberto.toStdString();
    EXPECT_TRUE(QFileInfo(aberto).dir().dirName().startsWith(QStringLiteral("keprafin-"))) << aberto.toStdString();
    EXPECT_EQ(QFileInfo(QFileInfo(aberto).dir().absolutePath()).dir().absolutePath(), QDir(pasta.path()).absolutePath());
    EXPECT_TRUE(s.err.contains(QStringLiteral("Abrir arquivo: ") + aberto)) << s.err.toStdString();
    QFile lido(aberto);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), QByteArray("%PDF-1.4 recibo\x00\x01", 17));

    const std::string antes = scalar("SELECT count(*) FROM kepra_fin.titulo_pagar_anexos");
    const struct {
        QStringList args;
        int codigo;
        const char* mensagem;
    } recusas[] = {
        {{"titulo-pagar", "anexo", "--chave", "5102", "--arquivo", origem, "--descricao", " "}, 1,
         "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."},
        {{"titulo-pagar", "anexo", "--chave", "5102", "--arquivo", QDir(pasta.path()).filePath(QStringLiteral("falta.pdf")),
          "--descricao", "Falta"},
         1, "Não foi possível ler o arquivo"},
        // An approved title opens for reading only: the tab adds nothing.
        {{"titulo-pagar", "anexo", "--chave", "5001", "--arquivo", origem, "--descricao", "Recibo"}, 1,
         "Título 5001 somente para consulta: nenhum anexo adicionado"},
        {{"titulo-pagar", "anexo", "--chave", "5101", "--abre", id}, 1, "não encontrado"},
        {{"titulo-pagar", "anexo", "--chave", "5102"}, 2, "uso:"},
    };
    for (const auto& r : recusas) {
        s = roda(r.args);
        EXPECT_EQ(s.codigo, r.codigo) << r.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(r.mensagem))) << s.err.toStdString();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar_anexos"), antes);
}

TEST_F(ParcelasHostTest, LinhasDigitadasNoDialogoDeCusto)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"titulo-pagar", "rateio", "--chave", "5102", "--linha", "5101:5101:10,00", "--linha", "5102::5,00"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out.trimmed().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(s.out.contains(QStringLiteral("5101:5101:10,00\n")));
    // Account 5102 has one cost object: the dialog filled it in.
    EXPECT_TRUE(s.out.contains(QStringLiteral("5102:5102:5,00\n")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 5102"), "3");

    // An account that is no commitment of the company: the exit refuses it.
    s = roda({"titulo-pagar", "rateio", "--chave", "5102", "--linha", "999:5101:1,00"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Esta conta contábil pode não estar cadastrada"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 5102"), "3");

    for (const QStringList& uso : {QStringList{"titulo-pagar", "rateio", "--chave", "5102"},
                                   QStringList{"titulo-pagar", "rateio", "--chave", "5102", "--linha", "5101"},
                                   QStringList{"titulo-pagar", "rateio", "--chave", "5102", "--tabela", "5101", "--linha",
                                               "5101:5101:1"}})
        EXPECT_EQ(roda(uso).codigo, 2) << uso.join(' ').toStdString();
}

TEST_F(ParcelasHostTest, OcorrenciasDigitadasEExcluidasNaOrdem)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"titulo-pagar", "ocorrencia", "--chave", "5102", "--tipo", "5101", "--complemento", "15/03/2027"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.endsWith(QStringLiteral("titulo\tMANUT-1\t15/03/2027\n"))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT complemento FROM kepra_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 5102"),
              "15032027");
    // The second one a moment later, so the creation order is plain.
    exec("UPDATE kepra_fin.historico_ocorrencia SET data_criacao = data_criacao - interval '1 minute'");
    s = roda({"titulo-pagar", "ocorrencia", "--chave", "5102", "--tipo", "5103", "--complemento", "MANUT-1A"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.endsWith(QStringLiteral("titulo\tMANUT-1A\t15/03/2027\n"))) << s.out.toStdString();

    const QString antiga = QString::fromStdString(scalar(
        "SELECT id_historico_ocorrencia FROM kepra_fin.historico_ocorrencia WHERE codigo_ocorrencia = 5101"));
    const QString nova = QString::fromStdString(scalar(
        "SELECT id_historico_ocorrencia FROM kepra_fin.historico_ocorrencia WHERE codigo_ocorrencia = 5103"));
    s = roda({"titulo-pagar", "ocorrencia", "--chave", "5102", "--exclui", antiga});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Exclusão Não Permitida!"))) << s.err.toStdString();
    s = roda({"titulo-pagar", "ocorrencia", "--chave", "5102", "--exclui", nova});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.endsWith(QStringLiteral("titulo\tMANUT-1\t15/03/2027\n"))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 5102"), "1");

    EXPECT_EQ(roda({"titulo-pagar", "ocorrencia", "--chave", "5102"}).codigo, 2);
    EXPECT_EQ(roda({"titulo-pagar", "ocorrencia", "--chave", "5102", "--tipo", "1", "--exclui", "2"}).codigo, 2);
}

TEST_F(ParcelasHostTest, HistoricoDePagamentoEmPdfEAdiantamento)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    QTemporaryDir pasta;
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("historico.pdf"));
    // Paid in dollars with a reversal: the national line is not shown.
    Saida s = roda({"titulo-pagar", "historico", "--chave", "5104", "--pdf", pdf});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Original\t1.000,00\n")));
    EXPECT_TRUE(s.out.contains(QStringLiteral("Liquidado US$\t400,00\n")));
    EXPECT_FALSE(s.out.contains(QStringLiteral("Liquidado R$")));
    EXPECT_TRUE(s.out.endsWith(QStringLiteral("pdf\t1\n")));
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5) == "%PDF-");

    // The advance: 1.500,00 less 1.200,00 compensated and 250,00 reimbursed;
    // without payments there is nothing to print.
    s = roda({"titulo-pagar", "historico", "--chave", "5103", "--pdf", pdf});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.out.contains(QStringLiteral("Compensado\t1.200,00\nRessarcido\t250,00\nSaldo\t50,00\n")))
        << s.out.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não há Dados para Imprimir! "))) << s.err.toStdString();
    EXPECT_EQ(roda({"titulo-pagar", "historico", "--chave", "5103"}).codigo, 2);
}

// The demo's advance spent on two payments: its "Compensação" tab lists both
// with the balance left, and each paid title lists the advance on its
// "Títulos de Adiantamento" tab.
TEST_F(ParcelasHostTest, AdiantamentoDoDemoComSeusPagamentos)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    QTemporaryDir pasta;
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("historico.pdf"));
    Saida s = roda({"titulo-pagar", "historico", "--chave", "6201", "--pdf", pdf});
    EXPECT_TRUE(s.out.contains(QStringLiteral("Compensado\t750,00\nRessarcido\t0,00\nSaldo\t250,00\n"
                                              "Tipo Baixa\t6202\tFRETE-62A\t400,00\n"
                                              "Tipo Baixa\t6203\tFRETE-62B\t350,00\n")))
        << s.out.toStdString() << s.err.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("Títulos de Adiantamento"))) << s.out.toStdString();

    const struct {
        const char* chave;
        const char* linha;
    } pagos[] = {
        {"6202", "Títulos de Adiantamento\t6201\tADT-62\t400,00\n"},
        {"6203", "Títulos de Adiantamento\t6201\tADT-62\t350,00\n"},
    };
    for (const auto& p : pagos) {
        s = roda({"titulo-pagar", "historico", "--chave", p.chave, "--pdf", pdf});
        EXPECT_EQ(s.codigo, 0) << p.chave << s.err.toStdString();
        EXPECT_TRUE(s.out.contains(QString::fromUtf8(p.linha))) << s.out.toStdString();
        EXPECT_FALSE(s.out.contains(QStringLiteral("Tipo Baixa"))) << s.out.toStdString();
    }
}

} // namespace
