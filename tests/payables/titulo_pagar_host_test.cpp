// kepra-host titulo-pagar on the demo data, the road a user takes: the list
// shown and closed in batch mode ("<n> título(s)"), a new title through the
// supplier's exit and the number normalisation, a blocked supplier and an
// approved title refused with exit 1 and nothing written, a change and a
// delete of the pending title (confirmed; refused without the delete right),
// bad usage exit 2 (amounts and dates included). The demo loads twice. The
// demo's tax-generated title keeps its amounts locked, takes a note and an
// occurrence.
#include "db_fixture.h"
#include "host_batch_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class TituloPagarHostTest : public kf::test::HostBatchTest {
protected:
    std::string titulos() const { return scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE codigo_fornecedor > 5000"); }
};

TEST_F(TituloPagarHostTest, ListaNovoAlteraExclui)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    // "Abertos" only: the overdue pending title is not listed (the other two
    // are the cost-line demo's open titles of its own species).
    Saida s = roda({"titulo-pagar", "--empresa", "1"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("3 título(s)\n"));
    // The columns the list reads from the approvals and payments.
    s = roda({"titulo-pagar", "--empresa", "1", "--colunas",
              "SEQUENCIAL_TITULO_PAGAR,USUARIO_VISTO,EXISTE_APROVACAO,CODIGO_BANCO_PAGAMENTO"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("3 título(s)\n5001\tDEMO.VISTO\t1\t0\n5101\t\t0\t0\n5102\t\t0\t0\n"));

    s = roda({"titulo-pagar", "novo", "--fornecedor", "5001", "--numero", "Título nº 5", "--valor", "123,45",
              "--vencimento", "10/01/2030", "--favorecido", "5003"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QStringList partes = s.out.trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(partes.size(), 2);
    EXPECT_EQ(partes[1], QStringLiteral("Titulo n. 5"));
    EXPECT_EQ(scalar("SELECT numero_titulo || '|' || valor || '|' || id_conta_corrente_entidade || '|' || "
                     "(SELECT codigo_especie FROM kepra_fin.especie_titulo e WHERE e.sequencial_especie_titulo = "
                     "t.sequencial_especie_titulo) FROM kepra_fin.titulo_pagar t WHERE sequencial_titulo_pagar = " +
                     partes[0].toStdString()),
              "Titulo n. 5|123.45|5001|DUP");

    const std::string antes = titulos();
    const struct {
        QStringList args;
        int codigo;
        const char* mensagem;
    } recusas[] = {
        {{"titulo-pagar", "novo", "--fornecedor", "5002", "--numero", "X", "--valor", "1", "--vencimento", "10/01/2030"},
         1, "Não é possível realizar esta operação com um fornecedor bloqueado"},
        {{"titulo-pagar", "exclui", "--chave", "5001"}, 1, "Atenção! Não é permitido excluir um título já aprovado!"},
        {{"titulo-pagar", "altera", "--chave", "5001", "CODIGO_FAVORECIDO="}, 1, "Título 5001 aprovado: somente consulta"},
        // The detail window locks the number of a title edited from the shown list.
        {{"titulo-pagar", "altera", "--chave", "5002", "NUMERO_TITULO=FRETE-9"}, 1, "Campo não editável na janela: NUMERO_TITULO"},
        {{"titulo-pagar", "novo", "--fornecedor", "5001"}, 2, "uso: kepra-host titulo-pagar"},
        {{"titulo-pagar", "exclui", "--chave", "x"}, 2, "uso: kepra-host titulo-pagar"},
        // Amounts and dates are read before anything runs.
        {{"titulo-pagar", "novo", "--fornecedor", "5001", "--numero", "X", "--valor", "1e3", "--vencimento", "10/01/2030"},
         2, "uso: kepra-host titulo-pagar"},
        {{"titulo-pagar", "novo", "--fornecedor", "5001", "--numero", "X", "--valor", "12,345", "--vencimento", "10/01/2030"},
         2, "uso: kepra-host titulo-pagar"},
        {{"titulo-pagar", "novo", "--fornecedor", "5001", "--numero", "X", "--valor", "1", "--vencimento", "31/02/2030"},
         2, "uso: kepra-host titulo-pagar"},
    };
    for (const auto& r : recusas) {
        s = roda(r.args);
        EXPECT_EQ(s.codigo, r.codigo) << r.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(r.mensagem))) << s.err.toStdString();
    }
    EXPECT_EQ(titulos(), antes);

    s = roda({"titulo-pagar", "altera", "--chave", "5002", "DESPESAS=2,50", "MULTA="});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT despesas || '|' || multa FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5002"),
              "2.50|0.00");
    // The demo turns the audit on: the change left its row.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.log_kepra WHERE observacao LIKE 'Chave: 5002;%'"), "1");
    // Without the delete right the button is disabled: refused, nothing printed or deleted.
    s = roda({"titulo-pagar", "exclui", "--chave", "5002"}, QStringLiteral("-c kepra.no_delete=1"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Botão \"&Exclui\" desabilitado"))) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty()) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5002"), "1");
    s = roda({"titulo-pagar", "exclui", "--chave", "5002"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Deseja excluir registro?"))) << s.err.toStdString();
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("5002\t"))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 5002"), "0");
}

// Saving an entry invoice's title through its window (a change of its
// expenses) gives it the invoice's shares of its value, printed after its key
// and number; an ordinary title keeps its lines; a failing invoice package
// fails the save with the server's message, exit 1, the title unchanged.
TEST_F(TituloPagarHostTest, GravarTituloDaNotaTrazOsCustosDaNota)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    const std::string custos = "SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 6901";
    ASSERT_EQ(scalar(custos), "0");
    exec("CREATE FUNCTION public.recusa_custo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
         "  IF current_setting('kf.recusa_custo', true) = 'S' THEN"
         "    RAISE EXCEPTION 'Distribuição da nota recusada'; END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER recusa_custo BEFORE INSERT ON kepra_fin.custo_titulo_pagar"
         "  FOR EACH ROW EXECUTE FUNCTION public.recusa_custo()");
    Saida s = roda({"titulo-pagar", "altera", "--chave", "6901", "DESPESAS=1,00"}, QStringLiteral("-c kf.recusa_custo=S"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Distribuição da nota recusada"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT despesas FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 6901"), "0.00");
    EXPECT_EQ(scalar(custos), "0");

    s = roda({"titulo-pagar", "altera", "--chave", "6901", "DESPESAS=1,00"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("6901\tNE-69\n6901:6901:350,00\n6901:6902:150,00\n"));
    EXPECT_EQ(scalar("SELECT string_agg(origem, '') FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 6901"),
              "AA");
    s = roda({"titulo-pagar", "altera", "--chave", "5102", "DESPESAS=1,00"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(s.out, QStringLiteral("5102\tMANUT-1\n5102:5102:450,00\n"));
}

// The demo's title generated from an invoice's taxes through its detail: an
// amount of "Documento" is locked (exit 1, nothing written), the observation
// is written, an occurrence is added through the "Ocorrências" tab.
TEST_F(TituloPagarHostTest, TituloDaTributacaoSoMemosEOcorrencias)
{
    ASSERT_EQ(roda({"db", "demo"}).codigo, 0);
    Saida s = roda({"titulo-pagar", "altera", "--chave", "6801", "DESPESAS=2,50"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Campo não editável na janela: DESPESAS"))) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT coalesce(despesas, 0) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 6801"),
              "0.00");
    s = roda({"titulo-pagar", "altera", "--chave", "6801", "OBSERVACAO=ICMS conferido"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(scalar("SELECT observacao FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 6801"),
              "ICMS conferido");
    s = roda({"titulo-pagar", "ocorrencia", "--chave", "6801", "--tipo", "5102"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("\t5102\t.\n"))) << s.out.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 6801"), "1");
}

} // namespace
