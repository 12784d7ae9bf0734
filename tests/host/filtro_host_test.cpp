// kepra-host filtro through the real libkeprafin.so on the demo data: the
// list's filter road with the dialog hidden, the buttons clicked in turn.
// Prints the built SQL and the reopened list's row count; refusals give
// their message on standard error and exit 1, bad usage exits 2.
#include "db_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Fixture for the filtro command. roda() runs the host as a child process on the test's own
// database and returns its exit code and both output streams, which the test compares with a table
// of cases.
class FiltroHostTest : public kf::test::DatabaseTest {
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
        p.setProcessEnvironment(env);
        p.start(KF_HOST_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        // The exit code means something only after a normal exit, so a crash is told apart from a
        // refusal here.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(FiltroHostTest, TheFilterRoadThroughTheLibrary)
{
    // Loaded once for all the cases, since none of them may change the data.
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // Both values are needed: the first nextval on a new sequence leaves last_value as it is and
    // only turns is_called to true. A rollback does not undo nextval either, so this catches a
    // call that a row count would miss.
    const std::string sequencia = "select last_value || ' ' || is_called from kepra_fin.sq_log_remessa_pagfor";
    const std::string antes = scalar(sequencia);
    const std::string bancosAntes = scalar("select count(*) from kepra_fin.banco");
    // The demo's banks grow with every bank layout: the cases count over a
    // fixed four of them.
    const QString bancos = QStringLiteral("select * from kepra_fin.banco where codigo_banco in (1, 237, 341, 399)");
    const struct {
        // Order matters, as each option is a step in the dialog: an operator, its field, its
        // value, then perhaps OU and the next condition. Itaú by name or codes starting with 23
        // gives banks 341 and 237, so 2 rows.
        QStringList args;
        int codigo;
        // The built SQL, then the row count on a line of its own. A period from 1 to 300 over
        // banks 1, 237, 341 and 399 finds 1 and 237, hence 2. The --extra condition sits in an
        // inner select, so a criterion that is true for every row still counts only bank 1. A
        // quote inside a value is doubled and stays part of the text, which matches no bank.
        const char* saida;    // the whole standard output
        const char* mensagem; // part of the standard error
    } cases[] = {
        {{"--sql", "select * from kepra_fin.banco", "--extra", "codigo_banco = 1", "--criterio", "1=1) OR (1=1"}, 0,
         "SELECT * FROM ( SELECT * FROM ( select * from kepra_fin.banco) X where (codigo_banco = 1)) X"
         " where (1=1) OR (1=1)\n1\n",
         ""},
        {{"--sql", bancos, "--operador", "=", "--campo", "nome", "--valor", "Itaú Unibanco S.A.", "--operador", "OU",
          "--operador", "Iniciado por", "--campo", "codigo_banco", "--valor", "23", "--ordem", "\"codigo_banco desc\""},
         0,
         "SELECT * FROM ( select * from kepra_fin.banco where codigo_banco in (1, 237, 341, 399)) X where ( \"nome\" = 'Itaú Unibanco S.A.' OR "
         " TO_CHAR(\"codigo_banco\") like '23%')/* Clausula ORDER BY */ order by \"codigo_banco\" desc\n2\n",
         ""},
        {{"--sql", bancos, "--operador", "Período", "--campo", "codigo_banco", "--valor", "1", "--valor", "300"}, 0,
         "SELECT * FROM ( select * from kepra_fin.banco where codigo_banco in (1, 237, 341, 399)) X where ( \"codigo_banco\" BETWEEN 1 AND 300)\n2\n", ""},
        {{"--sql", "select * from kepra_fin.banco where codigo_banco >= :minimo", "--param", "minimo=237",
          "--operador", "<", "--campo", "codigo_banco", "--valor", "300"},
         0,
         "SELECT * FROM ( select * from kepra_fin.banco where codigo_banco >= :minimo) X where ( \"codigo_banco\" < "
         "300)\n1\n",
         ""},
        {{"--sql", bancos, "--operador", "=", "--campo", "nome", "--valor", "x' or '1'='1"}, 0,
         "SELECT * FROM ( select * from kepra_fin.banco where codigo_banco in (1, 237, 341, 399)) X where ( \"nome\" = 'x'' or ''1''=''1')\n0\n", ""},
        {{"--sql", bancos, "--operador", ">", "--campo", "codigo_banco", "--valor", "1 or 1=1"}, 1, "",
         "Valor numérico inválido!"},
        {{"--sql", bancos, "--operador", "=", "--valor", "1"}, 1, "", "Selecione um campo disponível!"},
        {{"--sql", bancos, "--operador", "Contendo", "--valor", "1"}, 1, "", "Nenhum campo foi selecionado !"},
        {{"--sql", bancos, "--criterio", "nome = = 1"}, 1, "",
         "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"},
        {{"--sql", bancos, "--criterio", "nextval('kepra_fin.sq_log_remessa_pagfor') > 0"}, 1, "",
         "read-only transaction"},
        {{"--sql", bancos, "--operador", "~", "--campo", "nome"}, 2, "", "Operador de filtro desconhecido: ~"},
        {{"--sql", bancos, "--campo", "nome"}, 2, "", "uso: kepra-host filtro"},
        {{"--sql", bancos, "--param", "=1"}, 2, "", "uso: kepra-host filtro"},
        {{"--criterio", "1=1"}, 2, "", "uso: kepra-host filtro"},
        {{"--sql", bancos, "--sql", bancos}, 2, "", "uso: kepra-host filtro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Saida s = roda(QStringList{"filtro"} + c.args);
        EXPECT_EQ(s.codigo, c.codigo) << s.err.toStdString();
        // Compared whole, so a refusal must leave standard output empty.
        EXPECT_EQ(s.out, QString::fromUtf8(c.saida));
        // An empty mensagem is contained in any text, so the cases that succeed say nothing about
        // standard error.
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensagem))) << s.err.toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from kepra_fin.banco"), bancosAntes) << "nothing written";
    // One case calls nextval in its criterion; the unchanged sequence shows that the read-only
    // transaction stopped it before it took a number.
    EXPECT_EQ(scalar(sequencia), antes) << "nothing written";
}

} // namespace
