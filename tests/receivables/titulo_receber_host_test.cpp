// kepra-host titulo-receber on the demo data: the search road in the host's
// process (rows printed, refusals on standard error with exit 1, bad usage
// exit 2) and the export road through the real libkeprafin.so, modeless and
// modal, closed once shown in batch mode (the grid's rows counted). The demo data loads twice (the
// remittance's file and this one replace their own rows). The list's
// "&Boleto" pressed through the library for one title, the confirmation
// answered from KF_BATCH_ANSWERS.
#include "db_fixture.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TituloReceberHostTest : public kf::test::DatabaseTest {
protected:
    struct Saida {
        int codigo = -1;
        QString out, err;
    };
    Saida roda(const QStringList& args, const QMap<QString, QString>& extra = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGDATABASE", QString::fromStdString(db_->name()));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    static QStringList linhas(const QString& texto)
    {
        QStringList l = texto.split(QLatin1Char('\n'));
        l.sort();
        return l;
    }
    static QString dia(int deslocamento)
    {
        return QDate::currentDate().addDays(deslocamento).toString(QStringLiteral("dd/MM/yyyy"));
    }
};

TEST_F(TituloReceberHostTest, SearchRoadInTheHostsProcess)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const struct {
        QStringList args;
        int codigo;
        QString saida;
        const char* mensagem;
    } casos[] = {
        {{"pesquisa"}, 0,
         "3001\tDEMO-001\t" + dia(15) + "\t1500,00\tSim\n" + "3002\tDEMO-002\t" + dia(0) + "\t2750,50\tNão\n" +
             "3005\tDEMO-005\t" + dia(30) + "\t800,00\tNão\n" + "3006\tDEMO-006\t" + dia(5) + "\t310,25\tNão\n",
         ""},
        {{"pesquisa", "--empresa", "1", "--vencidos", "--liquidados"}, 0,
         "3003\tDEMO-003\t" + dia(-12) + "\t980,00\tNão\n" + "3004\tDEMO-004\t" + dia(-20) + "\t4200,00\tSim\n", ""},
        {{"pesquisa", "--abertos", "--vencidos", "--campo", "Favorecido", "--operador", "Contendo", "--texto", "Antigo",
          "--caixa", "identico"},
         0, "3003\tDEMO-003\t" + dia(-12) + "\t980,00\tNão\n", ""},
        {{"pesquisa", "--abertos", "--periodo", dia(0), dia(5)}, 0,
         "3002\tDEMO-002\t" + dia(0) + "\t2750,50\tNão\n" + "3006\tDEMO-006\t" + dia(5) + "\t310,25\tNão\n", ""},
        {{"pesquisa", "--campo", "Chave", "--operador", "=", "--texto", "abc"}, 1, "",
         "'ABC' não é um valor de ponto flutuante válido"},
        {{"pesquisa", "--empresa", "9"}, 1, "", "Empresa 9 não encontrada ou não permitida"},
        {{"pesquisa", "--caixa", "grande"}, 2, "", "uso: kepra-host titulo-receber"},
        {{"outro"}, 2, "", "uso: kepra-host titulo-receber"},
    };
    for (const auto& c : casos) {
        const Saida s = roda(QStringList{"titulo-receber"} + c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString() << s.err.toStdString();
        // The list has no ordering of its own until the user sorts it.
        EXPECT_EQ(linhas(s.out), linhas(c.saida)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << s.err.toStdString();
    }
}

TEST_F(TituloReceberHostTest, ExportRoadThroughTheLibrary)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    for (const QStringList& args : {QStringList{"titulo-receber"}, QStringList{"titulo-receber", "--modal"}}) {
        const Saida s = roda(args, {{"KF_BATCH", "1"}});
        EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
        EXPECT_EQ(s.out, QStringLiteral("4 título(s)\n"));
    }
    EXPECT_EQ(roda({"titulo-receber", "--janela"}).codigo, 2);
}

TEST_F(TituloReceberHostTest, NewChangeAndLookThroughTheCallersRoad)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const QStringList base = {"CODIGO_EMPRESA=1", "CODIGO_EMPENHO=3001", "NUMERO_TITULO=H1", "VALOR=10,50",
                              "DATA_VENCIMENTO=04/01/2031", "CODIGO_CLIENTE=3001"};
    // A Saturday due date is stored as the Monday after.
    const Saida novo = roda(QStringList{"titulo-receber", "novo"} + base);
    ASSERT_EQ(novo.codigo, 0) << novo.err.toStdString();
    const std::string chave = novo.out.trimmed().toStdString();
    EXPECT_EQ(scalar("SELECT valor || ' ' || to_char(data_vencimento, 'DD/MM/YYYY') || ' ' || manual || ' ' || origem "
                     "FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + chave),
              "10.50 06/01/2031 1 D");
    // Refused: the inactive client's message, nothing written.
    const Saida recusado = roda({"titulo-receber", "novo", "CODIGO_EMPRESA=1", "CODIGO_EMPENHO=3001", "NUMERO_TITULO=H2",
                                 "CODIGO_CLIENTE=3002"});
    EXPECT_EQ(recusado.codigo, 1);
    EXPECT_TRUE(recusado.err.contains(
        QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")))
        << recusado.err.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE numero_titulo = 'H2'"), "0");
    // A manual title out of editing opens locked: its value cannot be typed.
    const Saida travado = roda({"titulo-receber", "altera", "--chave", QString::fromStdString(chave), "VALOR=12,00"});
    EXPECT_EQ(travado.codigo, 1);
    EXPECT_TRUE(travado.err.contains(QStringLiteral("Campo não editável na janela: VALOR"))) << travado.err.toStdString();
    // Back in editing it is changed, then looked up by key whatever its situation (a settled title).
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = " + chave);
    EXPECT_EQ(roda({"titulo-receber", "altera", "--chave", QString::fromStdString(chave), "VALOR=12,00"}).out,
              QString::fromStdString(chave) + "\n");
    EXPECT_EQ(scalar("SELECT valor FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + chave), "12.00");
    EXPECT_EQ(roda({"titulo-receber", "consulta", "--chave", "3004"}).out,
              "3004\tDEMO-004\t" + dia(-20) + "\t4200,00\tSim\n");
    const Saida ausente = roda({"titulo-receber", "consulta", "--chave", "1"});
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_TRUE(ausente.err.contains(QStringLiteral("Título 1 não encontrado")));
    EXPECT_EQ(roda({"titulo-receber", "altera", "VALOR=1"}).codigo, 2);
    EXPECT_EQ(roda({"titulo-receber", "novo"}).codigo, 2);
}

TEST_F(TituloReceberHostTest, NewTitleThroughTheLibraryAnswersTheCloseQuestion)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const auto novo = [this](const char* numero, const char* respostas) {
        return roda({"titulo-receber", "novo", "--exportacao", "CODIGO_EMPRESA=1", "CODIGO_EMPENHO=3001",
                     QStringLiteral("NUMERO_TITULO=") + numero,
                     "VALOR=10,50", "DATA_VENCIMENTO=06/01/2031", "CODIGO_CLIENTE=3001"},
                    {{"KF_BATCH_ANSWERS", respostas}});
    };
    // "yes" to "Dados alterados. Deseja gravar o registro?" saves the typed title.
    const Saida salvo = novo("X1", "yes");
    ASSERT_EQ(salvo.codigo, 0) << salvo.err.toStdString();
    EXPECT_TRUE(salvo.err.contains(QStringLiteral("Dados alterados. Deseja gravar o registro?"))) << salvo.err.toStdString();
    EXPECT_EQ(scalar("SELECT sequencial_titulo_receber || ' ' || valor || ' ' || codigo_cliente FROM kepra_fin.titulo_receber "
                     "WHERE numero_titulo = 'X1'"),
              salvo.out.trimmed().toStdString() + " 10.50 3001");
    // "no" leaves nothing behind.
    const Saida desistiu = novo("X2", "no");
    EXPECT_EQ(desistiu.codigo, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber WHERE numero_titulo = 'X2'"), "0");
}

// A changed title through the library's list and detail window: the title
// chosen in the grid, the value typed, "yes" saves; "no" stores nothing.
TEST_F(TituloReceberHostTest, ChangedTitleThroughTheLibraryAnswersTheCloseQuestion)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida novo = roda({"titulo-receber", "novo", "CODIGO_EMPRESA=1", "CODIGO_EMPENHO=3001", "NUMERO_TITULO=A1",
                             "VALOR=10,50", "DATA_VENCIMENTO=06/01/2031", "CODIGO_CLIENTE=3001"});
    ASSERT_EQ(novo.codigo, 0) << novo.err.toStdString();
    const QString chave = novo.out.trimmed();
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = " +
         chave.toStdString());
    const auto altera = [&](const char* valor, const char* resposta) {
        return roda({"titulo-receber", "altera", "--exportacao", "--chave", chave, QStringLiteral("VALOR=") + valor},
                    {{"KF_BATCH_ANSWERS", resposta}});
    };
    const Saida salvo = altera("12,00", "yes");
    ASSERT_EQ(salvo.codigo, 0) << salvo.err.toStdString();
    EXPECT_EQ(salvo.out, chave + "\n");
    EXPECT_EQ(scalar("SELECT valor FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + chave.toStdString()),
              "12.00");
    const Saida desistiu = altera("13,00", "no");
    EXPECT_EQ(desistiu.codigo, 1);
    EXPECT_TRUE(desistiu.err.contains(QStringLiteral("Título %1 não alterado").arg(chave))) << desistiu.err.toStdString();
    EXPECT_EQ(scalar("SELECT valor FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + chave.toStdString()),
              "12.00");
    const Saida ausente = roda({"titulo-receber", "altera", "--exportacao", "--chave", "1", "VALOR=1"},
                               {{"KF_BATCH_ANSWERS", "yes"}});
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_TRUE(ausente.err.contains(QStringLiteral("Título 1 não encontrado na lista"))) << ausente.err.toStdString();
    EXPECT_EQ(roda({"titulo-receber", "altera", "--exportacao", "--chave", chave}).codigo, 2);
}

// The detail's write-off history through the library's list and detail
// window on the demo titles: a directly settled title's "BAI" row, beside an
// invoice receipt awaiting approval. The demo data loads twice.
TEST_F(TituloReceberHostTest, WriteOffHistoryThroughTheLibrary)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida pendente = roda({"titulo-receber", "historico", "--chave", "3511"});
    ASSERT_EQ(pendente.codigo, 0) << pendente.err.toStdString();
    EXPECT_EQ(pendente.out, dia(-4) + "\tBAI\tDEMO-HIST-1\tAprovação\t1000\n" + dia(-2) +
                                "\tFAT\tDEMO-HIST-1\tAguardando Aprovação\t50\n");
    const Saida direta = roda({"titulo-receber", "historico", "--chave", "3512"});
    ASSERT_EQ(direta.codigo, 0) << direta.err.toStdString();
    EXPECT_EQ(direta.out, dia(-3) + "\tBAI\tDEMO-HIST-2\tAprovação\t250\n");
    EXPECT_EQ(roda({"titulo-receber", "historico", "--chave", "1"}).codigo, 1);
    EXPECT_EQ(roda({"titulo-receber", "historico"}).codigo, 2);
}

// Reopening a title, and the reopened one again, in the detail window on the
// new record, where the user completes it: "-1" appended each time, the
// previous key and the user's id kept.
TEST_F(TituloReceberHostTest, ReopeningTwiceOpensTheDetailOnTheNewRecord)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::string usuario = scalar("SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user");
    QString anterior = QStringLiteral("3001");
    QString numero = QStringLiteral("DEMO-001");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        // The new record takes the session's company; the user gives it one.
        const Saida r = roda({"titulo-receber", "reabre", "--chave", anterior, "CODIGO_EMPRESA=1"});
        ASSERT_EQ(r.codigo, 0) << r.err.toStdString();
        const QString nova = r.out.trimmed();
        numero += QStringLiteral("-1");
        EXPECT_EQ(scalar("SELECT numero_titulo || ' ' || sequencial_titulo_anterior || ' ' || usuario_reabertura || ' ' || "
                         "origem || ' ' || to_char(data_reabertura, 'DD/MM/YYYY') FROM kepra_fin.titulo_receber "
                         "WHERE sequencial_titulo_receber = " + nova.toStdString()),
                  (numero + " " + anterior).toStdString() + " " + usuario + " D " + dia(0).toStdString());
        anterior = nova;
    }
    const Saida ausente = roda({"titulo-receber", "reabre", "--chave", "1"});
    EXPECT_EQ(ausente.codigo, 1);
    EXPECT_TRUE(ausente.err.contains(QStringLiteral("Título 1 não encontrado"))) << ausente.err.toStdString();
    EXPECT_EQ(roda({"titulo-receber", "reabre"}).codigo, 2);
}

// Typing a collection charge species and the value into the detail window of
// the loaded library runs their exits: the species forces its bank and the
// value gets the species' 2 % daily interest and its fine of 10.
TEST_F(TituloReceberHostTest, TypedChargeSpeciesAndValueSetBankAndRates)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const Saida salvo = roda({"titulo-receber", "novo", "--exportacao", "CODIGO_EMPRESA=1", "CODIGO_EMPENHO=3001",
                              "NUMERO_TITULO=CO1", "ID_ESPECIE_COBRANCA=3501", "VALOR=250,00",
                              "DATA_VENCIMENTO=06/01/2031", "CODIGO_CLIENTE=3001"},
                             {{"KF_BATCH_ANSWERS", "yes"}});
    ASSERT_EQ(salvo.codigo, 0) << salvo.err.toStdString();
    EXPECT_EQ(scalar("SELECT valor || ' ' || mora_diaria || ' ' || multa || ' ' || codigo_banco "
                     "FROM kepra_fin.titulo_receber WHERE numero_titulo = 'CO1'"),
              "250.00 5.0000 10.00 237");
}

// The list's "&Boleto" through the loaded library for one demo title: No to
// the confirmation issues nothing; Yes issues its boleto through the options
// dialog with the justification typed, and the reopened list shows it
// generated.
TEST_F(TituloReceberHostTest, TheListsBoletoButtonIssuesTheSelectedTitleThroughTheLibrary)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QMap<QString, QString> ambiente = {
        {"TMPDIR", tmp.path()}, {"KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789"}};
    const QStringList args = {"titulo-receber", "boleto", "--chave", "41002", "--imprime", "--justificativa",
                              "boleto pela lista"};
    const auto boletos = [this] {
        return scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
    };

    QMap<QString, QString> nao = ambiente;
    nao.insert("KF_BATCH_ANSWERS", "no");
    const Saida recusado = roda(args, nao);
    EXPECT_EQ(recusado.codigo, 1) << recusado.err.toStdString();
    EXPECT_EQ(boletos(), "0");

    QMap<QString, QString> sim = ambiente;
    sim.insert("KF_BATCH_ANSWERS", "yes");
    const Saida feito = roda(args, sim);
    ASSERT_EQ(feito.codigo, 0) << feito.err.toStdString() << feito.out.toStdString();
    EXPECT_EQ(feito.out, QStringLiteral("41002\tSim\n"));
    EXPECT_EQ(boletos(), "1");
    EXPECT_EQ(scalar("SELECT justificativa FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002"),
              "boleto pela lista");

    EXPECT_EQ(roda({"titulo-receber", "boleto", "--chave", "41002"}).codigo, 2);
}

} // namespace
