// The shared database routines on a real session.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/routines/database_routines.h"
#include "db_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

using namespace kf;

namespace {

// Runs the shared routines against a database session that the test also drives directly through
// exec and scalar. The Database object is attached to the fixture's own connection, so a
// transaction, session setting or current company set by a test is seen by the routines it calls.
// Messages go to a recording service, which lets a test check warnings without opening a dialog.
class RoutinesTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because conn() is handed to the Database object just below.
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the service is uninstalled while messages_ still exists, and
        // the Database object goes before the base class tears down its side of the connection.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};

TEST_F(RoutinesTest, BuscaValorFindsTheFirstRowOrNull)
{
    exec("insert into kepra_fis.empresa (codigo_empresa, razao_social, ramo_atividade) values "
         "(1, 'Alfa', 'Carnes'), (2, 'Beta', 'Carnes'), (3, 'Gama', 'Grãos')");
    EXPECT_EQ(BuscaValor("KEPRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2), QVariant("Beta"));
    // A floating-point 2.0 finds the same integer key as 2.
    EXPECT_EQ(BuscaValor("KEPRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 2.0), QVariant("Beta"));
    EXPECT_TRUE(BuscaValor("KEPRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", 9).isNull());
    // The column may be an expression and the last argument narrows the rows further. Alfa and
    // Beta both match "Carnes", but the condition drops company 1, so the minimum is Beta rather
    // than Alfa.
    EXPECT_EQ(BuscaValor("KEPRA_FIS.EMPRESA", "min(RAZAO_SOCIAL)", "RAMO_ATIVIDADE", "Carnes", "CODIGO_EMPRESA > 1"),
              QVariant("Beta"));
    auto registro = BuscaRegistro("KEPRA_FIS.EMPRESA e", "e.codigo_empresa, e.razao_social", "e.codigo_empresa", 3);
    ASSERT_TRUE(registro);
    EXPECT_EQ(registro->Count(), 2);
    EXPECT_EQ(registro->ParamByName("RAZAO_SOCIAL").AsString(), "Gama");
    EXPECT_FALSE(BuscaRegistro("KEPRA_FIS.EMPRESA", "*", "codigo_empresa", 99));
    // The self-join pairs company 1 with company 2 and selects two columns of the same name. The
    // record must keep both, which are then told apart by position.
    auto twice = BuscaRegistro("KEPRA_FIS.EMPRESA a JOIN KEPRA_FIS.EMPRESA b ON b.codigo_empresa = a.codigo_empresa + 1",
                               "a.razao_social, b.razao_social", "a.codigo_empresa", 1);
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->Count(), 2);
    EXPECT_EQ((*twice)[0].AsString(), "Alfa");
    EXPECT_EQ((*twice)[1].AsString(), "Beta");
}

TEST_F(RoutinesTest, ConfigKepraReadsOnePlainColumn)
{
    exec("update kepra.config_kepra set validar_cnpj_cpf = 1");
    EXPECT_EQ(ConfigKepra("VALIDAR_CNPJ_CPF").toInt(), 1);
    // This and the next argument would alter the select if pasted in as they stand, and both raise
    // Error. NAO_EXISTE is a well-formed name without a column and raises DatabaseError.
    EXPECT_THROW(ConfigKepra("1 validar_cnpj_cpf"), Error);
    EXPECT_THROW(ConfigKepra("validar_cnpj_cpf from kepra.dual --"), Error);
    EXPECT_THROW(ConfigKepra("NAO_EXISTE"), db::DatabaseError);
    // With the configuration row gone the result is null, not an exception.
    exec("delete from kepra.config_kepra");
    EXPECT_TRUE(ConfigKepra("VALIDAR_CNPJ_CPF").isNull());
}

TEST_F(RoutinesTest, CompanyAndUserOfTheSession)
{
    EXPECT_EQ(EmpresaAtual(), 0);
    scalar("select kepra.pkg_kepra__set_empresa(4)");
    EXPECT_EQ(EmpresaAtual(), 4);
    exec("insert into kepra_fis.empresa (codigo_empresa, razao_social, ramo_atividade) values (4, 'Frigorífico São João', 'Abate')");
    // Only the unaccented letters are expected in upper case; í and ã stay as stored.
    EXPECT_EQ(NomeEmpresa(4), "FRIGORíFICO SãO JOãO");
    // Codes of zero or below name all companies, whereas an unknown positive code such as 5 gives
    // an empty name.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
    EXPECT_EQ(NomeEmpresa(5), "");
    EXPECT_EQ(RamoAtividadeEmpresa(4), "Abate");
    EXPECT_EQ(RamoAtividadeEmpresa(5), "");
    EXPECT_FALSE(LogotipoEmpresa().has_value());
    EXPECT_EQ(UsuarioBanco(), QString::fromUtf8(PQuser(conn())).toUpper());
    EXPECT_GT(CodigoUsuarioBanco(), 0);
    // The check allows 4 * 3600 + 5 = 14405 seconds either way, so it holds even where the two
    // clocks read four hours apart.
    EXPECT_LE(std::abs(DataHoraServidor().secsTo(db::nowNaive())), 4 * 3600 + 5);
}

TEST_F(RoutinesTest, ProximoSequencialTrimsTheNameAndNamesItInTheError)
{
    exec("create sequence kepra.sq_teste start 10");
    // Surrounding blanks are ignored, and each call consumes a value: 10 here, 11 on the next.
    EXPECT_EQ(ProximoSequencial("  kepra.sq_teste "), 10);
    EXPECT_EQ(ProximoSequencial("kepra.sq_teste"), 11);
    // An unknown sequence, a name followed by a second statement and a name starting with a digit
    // all end in the same message, quoting the trimmed name. FAIL is reached only when nothing was
    // thrown.
    for (const char* bad : {" kepra.sq_nada ", "kepra.sq_teste; drop table x", "1x"}) {
        try {
            ProximoSequencial(bad);
            FAIL() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "Sequence " + QString(bad).trimmed() + " não existe!");
        }
    }
}

TEST_F(RoutinesTest, ProximoSequencialFailureInsideATransactionKeepsItUsable)
{
    exec("BEGIN");
    exec("insert into kepra.clausula_in (chave, numero) values (1, 1)");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back. The second insert and the final count of 2 show that a failed lookup does not leave
    // the caller's transaction in that state.
    EXPECT_THROW(ProximoSequencial("kepra.sq_nada"), Error);
    exec("insert into kepra.clausula_in (chave, numero) values (1, 2)");
    exec("COMMIT");
    EXPECT_EQ(scalar("select count(*) from kepra.clausula_in"), "2");
}

TEST_F(RoutinesTest, KeyListTakesEachValueInTheColumnOfItsType)
{
    LimpaClausulaIn(33);
    InsereClausulaIn(33, 7);
    // This value does not fit in 32 bits, so it must travel as a 64-bit integer.
    InsereClausulaIn(33, qint64(9000000000LL));
    InsereClausulaIn(33, 2.5);
    InsereClausulaIn(33, QDate(2024, 7, 25));
    InsereClausulaIn(33, db::naiveDateTime(QDate(2024, 7, 25), QTime(10, 30)));
    InsereClausulaIn(33, QString("O'Neil"));
    // A boolean, a null and a list have no column to go to and are refused. The list read below
    // shows that they left no row behind.
    for (const QVariant& bad : {QVariant(true), QVariant(), QVariant(QStringList{"a"})})
        EXPECT_THROW(InsereClausulaIn(33, bad), Error);
    // Each row is read from whichever of the three columns is filled. Sorting nulls last puts the
    // numbers first, then the dates, then the text; a plain date comes back as midnight.
    EXPECT_EQ(scalar("select string_agg(coalesce(numero::text, to_char(data, 'dd/mm/yyyy hh24:mi'), caracter), '|' "
                     "order by numero nulls last, data nulls last) from kepra.clausula_in where chave = 33"),
              "2.5|7|9000000000|25/07/2024 00:00|25/07/2024 10:30|O'Neil");
    LimpaClausulaIn(33);
    EXPECT_EQ(scalar("select count(*) from kepra.clausula_in"), "0");
}

TEST_F(RoutinesTest, LookupsAndKeyListsBindValuesAsOracleConvertsThem)
{
    // A number against a varchar key, and dates under a DateStyle the host
    // may have left month-first: each is read as Oracle reads it.
    exec("insert into kepra_fis.empresa (codigo_empresa, razao_social, numero) values (1, 'Alfa', '120')");
    exec("SET DateStyle = 'ISO, MDY'");
    const struct {
        QVariant valor;
        const char* texto;
    } cases[] = {
        {120, "120"},
        {2.5, "2.5"},
        {QDate(2024, 3, 5), "2024-03-05"},
        {db::naiveDateTime(QDate(2024, 3, 5), QTime(10, 30)), "2024-03-05 10:30:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textoDoValor(c.valor), c.texto);
    auto registro = BuscaRegistro("KEPRA_FIS.EMPRESA", "razao_social", "numero", 120);
    ASSERT_TRUE(registro);
    EXPECT_EQ(registro->ParamByName("razao_social").AsString(), "Alfa");
    EXPECT_EQ(BuscaValor("KEPRA_FIS.EMPRESA", "razao_social", "numero", 120), QVariant("Alfa"));
    InsereClausulaIn(34, QDate(2024, 3, 5));
    InsereClausulaIn(34, db::naiveDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    // The explicit to_char format keeps this check independent of the DateStyle set above. The
    // result must be 5 March, not 3 May.
    EXPECT_EQ(scalar("select string_agg(to_char(data, 'yyyy-mm-dd hh24:mi'), '|' order by data) "
                     "from kepra.clausula_in where chave = 34"),
              "2024-03-05 00:00|2024-03-05 10:30");
}

TEST_F(RoutinesTest, AlternaTrechosSqlSwitchesTheQuerysFragments)
{
    db::Query q;
    q.SetSQLText("select 1 x from dual where 1 = 1\n/*A(I)*/ and 2 = :p /*A(F)*/");
    // Switching a fragment off turns it into one SQL comment and doubles the colon of its
    // parameter, so the query opens without a value for p. Switching it on again brings the
    // parameter back, and with p = 3 the condition 2 = 3 leaves no rows.
    AlternaTrechosSQL(q, {"A"}, false);
    EXPECT_EQ(q.SQLText(), "select 1 x from dual where 1 = 1\n/*A(R) and 2 = ::p A(R)*/");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    q.Close();
    AlternaTrechosSQL(q, {"A"}, true);
    q.ParamByName("p").SetAsInteger(3);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(RoutinesTest, RegistroAlteradoByState)
{
    db::Query q;
    q.SetSQLText("select codigo_empresa, razao_social from kepra_fis.empresa");
    q.SetCachedUpdates(true);
    // Neither a null pointer nor a closed query counts as changed.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q));
    q.Open();
    q.Insert();
    // Entering insert or edit state is not a change by itself; only assigning a field makes the
    // result true.
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("razao_social").SetAsString("x");
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    exec("insert into kepra_fis.empresa (codigo_empresa, razao_social) values (1, 'x')");
    // Reopening fetches the row that was inserted outside the query, so there is a record to edit.
    q.Close();
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.Edit();
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName("razao_social").SetAsString("y");
    EXPECT_TRUE(RegistroAlterado(&q));
}

TEST_F(RoutinesTest, PackageCallsOfTheFinanceSchema)
{
    exec("insert into kepra_ven.entidade (id_entidade, ativa) values (8, 1)");
    EXPECT_EQ(EntidadeAtiva(8), 1);
    EXPECT_EQ(EntidadeAtiva(9), 0);
    exec("insert into kepra_fin.liberacao_vencimento_pagar values (1, 20, 'NF-1', 'ANA', '2024-07-25')");
    QDateTime due = db::naiveDateTime(QDate(2024, 7, 25));
    EXPECT_EQ(LiberacaoVencimentoPagar(1, 20, "NF-1", "ANA", due), 1);
    // Only the fourth argument differs from the stored row, and that is enough for 0.
    EXPECT_EQ(LiberacaoVencimentoPagar(1, 20, "NF-1", "BIA", due), 0);
    // The 2 is padded by the mask "00" and joined with the separator, giving "123/02". The same
    // call returns an empty string once the configuration row is deleted.
    EXPECT_EQ(FormataNumeroTituloReceber(1, "123", 2, "/", "00"), "123/02");
    exec("delete from kepra.config_kepra");
    EXPECT_EQ(FormataNumeroTituloReceber(1, "123", 2, "/", "00"), "");
}

TEST_F(RoutinesTest, BoletoHomologadoWarnsOnlyWhenAskedAndAnyRowCounts)
{
    // The fourth value of this row is 0, and the row still counts as a match for 3 and 10.
    exec("insert into kepra_fin.homologacao_boleto values (3, 10, '1.0', 0, 'k')");
    EXPECT_TRUE(BoletoHomologado("1234-5", true, 3, 10));
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_FALSE(BoletoHomologado("1234-5", false, 4, 10));
    EXPECT_TRUE(messages_.shown.empty());
    // The recorder keeps messages from earlier calls, so a size of exactly 1 also confirms that
    // the call with false stayed silent.
    EXPECT_FALSE(BoletoHomologado("1234-5", true, 4, 10));
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, ".:: Advertência ::.");
    EXPECT_EQ(messages_.shown[0].type, MsgType::Warning);
    // The code 4 appears padded to five digits, and the two blanks after it belong to the expected
    // text.
    EXPECT_EQ(messages_.shown[0].text,
              QString::fromUtf8("ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança 00004  e "
              "não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"));
    EXPECT_TRUE(RetornaUm("x", "y"));
}

TEST_F(RoutinesTest, AbreConsultaStoresTheOpenQueryInTheCallersVariable)
{
    std::unique_ptr<db::Query> q;
    // The caller's unique_ptr owns the query; the returned pointer is the same object and is valid
    // only while q holds it.
    db::Query* opened = AbreConsulta(q, "select 5 cinco from dual");
    EXPECT_EQ(opened, q.get());
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->FieldByName("CINCO").AsInteger(), 5);
}

} // namespace
