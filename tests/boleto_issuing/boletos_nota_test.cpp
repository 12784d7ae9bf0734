// The pre-printed invoice boletos, in process on a fresh database: the
// Banco do Brasil page model of three rows from 1000, the amount's end
// column of every job, Bradesco's fee line, the Credinosp/Real invoice line,
// and what must not happen: a failure on a row, a failing printer port or a
// cancelled set-up leaves every title as it was and prints nothing.
#include "boleto_issuing/boletos_nota.h"
#include "core/app/errors.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/report/text_printer.h"
#include "core/util/conversion_error.h"
#include "db_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kf::report::TextoPagina;
using kf::report::negrito;
using kf::report::comp12;

// Each test adjusts the rows in public.boleto_linha, the query or the printer's settings, then
// calls roda, which runs one bank's print job over the dataset. Results are read from two places:
// the pages the printer keeps of its job, through em and temLinha, and the titles table, through
// titulos. A successful run gives a title its bank number and moves situacao from A to I; a run
// that fails or is cancelled must leave both alone. Database and query work on the connection of
// the base fixture, so they are created after its SetUp and released before its TearDown.
class BoletosNotaTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The host's dataset: one text column per field, so a test can put a
        // bad value in any of them.
        exec("CREATE TABLE public.boleto_linha (ordem int, numero_primeiro_boleto text, "
             "sequencial_titulo_receber text, numero_titulo text, data_emissao date, data_vencimento date, "
             "valor text, mora_diaria text, mora text, valor_desconto text, data_desconto date, "
             "valor_minimo_boleto text, taxa_adicional text, observacao_especie text, cnpj text, "
             "nome_cgc_cliente text, razao_social text, cnpj_cliente text, endereco text, bairro text, cep text, "
             "cidade text, uf text, codigo_cliente_representante text, codigo_cliente text, "
             "codigo_representante text)");
        // What a receivable title cannot be without: its company, empenho
        // and title species.
        exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz')");
        exec("INSERT INTO kepra_ger.empenho (codigo_empenho, descricao) VALUES (10, 'Vendas')");
        exec("INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) "
             "VALUES (1, 'DM', 'Duplicata')");
        // The same first number, 1000, stands in all three rows, so the numbers 1001 and 1002 must
        // come from counting rows. The keys are also 1000 to 1002, which is why titulos shows
        // pairs such as 1001:1001. The titles themselves get a NULL valor: the printed 1.234,50
        // can come only from the dataset's text '1234.5'.
        for (int i = 0; i < 3; ++i) {
            const std::string k = std::to_string(1000 + i);
            insereTitulo(k, "'T" + k + "'", "NULL");
            exec("INSERT INTO public.boleto_linha VALUES (" + std::to_string(i) + ", '1000', '" + k + "', 'T" + k +
                 "', DATE '2025-03-10', DATE '2025-04-10', '1234.5', '0.41', '0.0033', '10', DATE '2025-04-01', "
                 "'0', '2.5', 'DM', '12.345.678/0001-95', 'CLIENTE UM - 123', 'CLIENTE UM', '123', 'RUA A, 1', "
                 "'CENTRO', '89000-000', 'BLUMENAU', 'SC', '77/8', '77', '8')");
        }
        database_ = std::make_unique<kf::db::Database>();
        // The library is given the fixture's own connection instead of opening one, so rows
        // inserted by exec and marks written by the job meet in the same session.
        database_->attachHandle(conn());
        query_ = std::make_unique<kf::db::Query>();
        query_->SetSQLText("SELECT * FROM public.boleto_linha ORDER BY ordem");
        impressora_ = std::make_unique<kf::report::TextPrinter>();
        // Answers the printer set-up without a dialog; the cancel test replaces it with a refusal.
        impressora_->confirmaSetup = [] { return true; };
    }
    // A receivable title of the fixture's company, empenho and species,
    // open (SITUACAO "A"); numero and valor are SQL literals.
    void insereTitulo(const std::string& chave, const std::string& numero, const std::string& valor)
    {
        exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
             "codigo_empenho, sequencial_especie_titulo, numero_titulo, valor, situacao) VALUES (" +
             chave + ", 1, 1, 10, 1, " + numero + ", " + valor + ", 'A')");
    }
    void TearDown() override
    {
        // Reverse order of creation: the query goes before its database, and both before the base
        // fixture ends the connection they borrow.
        query_.reset();
        database_.reset();
        DatabaseTest::TearDown();
    }
    void roda(const kf::boleto_issuing::PerfilBoletoNota& perfil)
    {
        // Without the close, a second roda in the same test could print rows fetched before an
        // UPDATE; the loops that change a column between runs depend on this.
        query_->Close(); // the host reopens its dataset for each call
        // The job takes pointers to the host's pointers, so both need a named variable whose
        // address stays valid during the call.
        kf::db::Query* q = query_.get();
        kf::report::TextPrinter* p = impressora_.get();
        kf::boleto_issuing::ImprimeBoletosNota(perfil, &q, &p);
    }
    std::string titulos()
    {
        // A missing bank number becomes '-', since a NULL would make the whole concatenation NULL
        // and string_agg would drop that title. The ORDER BY keeps the text comparable: an
        // untouched first title reads 1000:-:A.
        return scalar("SELECT string_agg(sequencial_titulo_receber || ':' || coalesce(numero_titulo_banco, '-') || ':' || "
                      "situacao, ',' ORDER BY sequencial_titulo_receber) FROM kepra_fin.titulo_receber");
    }
    const std::vector<kf::report::PaginaTexto>& paginas() const { return impressora_->trabalho().paginas; }
    // The text at that line on that page whose column is given; empty when none.
    QString em(size_t pagina, int linha, int coluna) const
    {
        // at() throws on a page that was not printed, so a short job fails the test instead of
        // reading past the end.
        for (const TextoPagina& t : paginas().at(pagina).textos)
            if (t.linha == linha && t.coluna == coluna)
                return t.texto;
        return {};
    }
    bool temLinha(size_t pagina, int linha) const
    {
        // Tells an absent line from one printed with empty text or at another column, which em
        // alone reports as an empty string.
        for (const TextoPagina& t : paginas().at(pagina).textos)
            if (t.linha == linha)
                return true;
        return false;
    }

    std::unique_ptr<kf::db::Database> database_;
    std::unique_ptr<kf::db::Query> query_;
    std::unique_ptr<kf::report::TextPrinter> impressora_;
};

const std::string kIntactos = "1000:-:A,1001:-:A,1002:-:A";

TEST_F(BoletosNotaTest, BancoDoBrasilThreeRowsFrom1000)
{
    roda(kf::boleto_issuing::perfilBancoDoBrasil());
    ASSERT_EQ(paginas().size(), 3u);
    EXPECT_EQ(impressora_->trabalhosFechados(), 1);
    EXPECT_EQ(impressora_->trabalho().pitch, kf::report::Pitch::S12cpp);
    EXPECT_EQ(impressora_->trabalho().colunas, 82);
    EXPECT_EQ(impressora_->trabalho().linhas, 24);
    const std::vector<TextoPagina> primeira = {
        {2, 67, "10/04/2025", negrito | comp12},
        {5, 2, "10/03/2025", 0},
        {5, 14, "T1000", 0},
        {5, 38, "DM", 0},
        {5, 47, "N", 0},
        {5, 51, "10/03/2025", 0},
        {6, 73, "1.234,50", 0},
        {8, 2, "1.000", 0},
        {9, 2, "Permanencia por dia: R$ 0,41", 0},
        {10, 2, "Apos o vencimento pagar somente no Banco do Brasil.", 0},
        {11, 2, "CNPJ cedente : 12.345.678/0001-95", 0},
        {12, 2, "PROTESTAR 05 DIAS APÓS O VENCIMENTO", 0},
        {15, 6, "CLIENTE UM - 123", 0},
        {16, 6, "RUA A, 1 - CENTRO", 0},
        {17, 6, "89000-000 - BLUMENAU", 0},
        {17, 77, "77/8", 0},
    };
    // The vectors are compared whole, so an extra text, a changed style or another print order
    // fails as well as a wrong column.
    EXPECT_EQ(paginas()[0].textos, primeira);
    EXPECT_EQ(em(1, 8, 2), "1.001");
    EXPECT_EQ(em(2, 8, 2), "1.002");
    EXPECT_EQ(titulos(), "1000:1000:I,1001:1001:I,1002:1002:I");
}

TEST_F(BoletosNotaTest, AmountEndsInTheColumnOfEachJob)
{
    // fim is the last column the amount occupies. "1.234,50" has 8 characters, so it starts at fim
    // - 7: for Banco do Brasil 80 - 7 = 73, the column in the page model above.
    const struct {
        const kf::boleto_issuing::PerfilBoletoNota& perfil;
        int linha, fim;
    } casos[] = {
        {kf::boleto_issuing::perfilBancoDoBrasil(), 6, 80}, {kf::boleto_issuing::perfilBradesco(), 6, 77},
        {kf::boleto_issuing::perfilReal(), 7, 77},          {kf::boleto_issuing::perfilCredinosp(), 9, 69},
        {kf::boleto_issuing::perfilMorvani(), 7, 71},
    };
    for (const auto& c : casos) {
        roda(c.perfil);
        EXPECT_EQ(em(0, c.linha, c.fim - 7), "1.234,50") << c.perfil.nome;
    }
}

TEST_F(BoletosNotaTest, MorvaniKeepsTheHostsSettingsAndPrintsTheInterest)
{
    // Set before the run and expected back in the job: this profile leaves the page length to the
    // host, while the Banco do Brasil job had 24 lines.
    impressora_->TamanhoQteLinhas = 40;
    roda(kf::boleto_issuing::perfilMorvani());
    EXPECT_EQ(impressora_->trabalho().linhas, 40);
    EXPECT_EQ(impressora_->trabalho().pitch, kf::report::Pitch::S10cpp);
    // The factor is the mora column, not the ready-made mora_diaria of 0.41 that the Banco do
    // Brasil page prints.
    EXPECT_EQ(em(0, 9, 36), "R$ 4,07"); // 1234,50 * 0,0033 = 4,07385
}

TEST_F(BoletosNotaTest, BradescoFeeLineOnlyBelowTheMinimum)
{
    // The amount is 1234.50, so the three minimums lie one cent below, exactly on and one cent
    // above it. The comparison is strict: an amount equal to the minimum pays no fee.
    const struct {
        const char* minimo;
        bool linha;
    } casos[] = {{"1234.49", false}, {"1234.50", false}, {"1234.51", true}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE public.boleto_linha SET valor_minimo_boleto = '") + c.minimo + "'");
        roda(kf::boleto_issuing::perfilBradesco());
        EXPECT_EQ(em(0, 13, 1), c.linha ? "Taxa Adicional: 2,50" : "") << c.minimo;
        EXPECT_EQ(temLinha(0, 13), c.linha) << c.minimo;
        EXPECT_EQ(em(0, 10, 1), "1.000");
    }
}

TEST_F(BoletosNotaTest, InvoiceLineOnlyForACooperative)
{
    exec("INSERT INTO kepra_fin.titulo_receber_observacao (id_titulo_receber_observacao, sequencial_titulo_receber, "
         "observacao2) VALUES (1, 1000, '101'), (2, 1000, '102'), (3, 1000, '103')");
    const struct {
        const char* codigo;
        bool linha;
    } casos[] = {{"0", false}, {"NULL", false}, {"1", true}};
    // Both 0 and NULL mean no cooperative.
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra.config_kepra SET codigo_cooperativa = ") + c.codigo);
        for (const auto* perfil : {&kf::boleto_issuing::perfilCredinosp(), &kf::boleto_issuing::perfilReal()}) {
            roda(*perfil);
            // Comparing addresses works because the profile functions return references to a
            // lasting object, the same one at each call.
            const int linha = perfil == &kf::boleto_issuing::perfilCredinosp() ? 15 : 12;
            EXPECT_EQ(em(0, linha, 1), c.linha ? "Nota Fiscal: 101/102/103" : "") << c.codigo << perfil->nome;
            // The joined text has 24 characters, short enough for one line, so the continuation
            // line must not be printed at all.
            EXPECT_FALSE(temLinha(0, linha + 1)) << c.codigo;
            EXPECT_FALSE(temLinha(1, linha)) << "title 1001 has no observation";
        }
    }
}

TEST_F(BoletosNotaTest, LongInvoiceLineIsCutAt55And111)
{
    exec("UPDATE kepra.config_kepra SET codigo_cooperativa = 7");
    // Thirty numbers of 9 digits with 29 slashes make 299 characters, 312 with the "Nota Fiscal: "
    // prefix, enough to fill both printed lines.
    exec("INSERT INTO kepra_fin.titulo_receber_observacao (id_titulo_receber_observacao, sequencial_titulo_receber, "
         "observacao2) SELECT g, 1000, lpad(g::text, 9, '0') FROM generate_series(1, 30) g");
    roda(kf::boleto_issuing::perfilReal());
    const QString linha = "Nota Fiscal: " + [] {
        QStringList l;
        for (int g = 1; g <= 30; ++g)
            l << QString::number(g).rightJustified(9, '0');
        return l.join('/');
    }();
    EXPECT_EQ(em(0, 12, 1), linha.left(55));
    // 111 is a length, not an end position: the second line holds the characters at offsets 55 to
    // 165.
    EXPECT_EQ(em(0, 13, 1), linha.mid(55, 111));
}

TEST_F(BoletosNotaTest, FailureOnRowTwoPrintsNothingAndChangesNoTitle)
{
    // ordem counts from 0, so this spoils the second row, after the first has already been read as
    // valid.
    exec("UPDATE public.boleto_linha SET valor = '12x' WHERE ordem = 1");
    try {
        roda(kf::boleto_issuing::perfilBancoDoBrasil());
        FAIL() << "no error";
    } catch (const kf::ConversionError& e) {
        EXPECT_EQ(e.message(), "'12x' não é um valor de ponto flutuante válido");
    }
    // No job may be closed and the printer may not stay open, or the next run would start on a
    // half-written job.
    EXPECT_EQ(impressora_->trabalhosFechados(), 0);
    EXPECT_FALSE(impressora_->aberto());
    EXPECT_EQ(titulos(), kIntactos);
}

TEST_F(BoletosNotaTest, FailingPortMarksNothing)
{
    impressora_->destino = kf::report::TextPrinter::Destino::Porta;
    impressora_->porta.fila = "matricial";
    // The standard command false exits with a failure status, so the job is composed but its
    // delivery fails. Titles may therefore keep their marks only when the port has succeeded.
    impressora_->porta.programa = "false";
    EXPECT_THROW(roda(kf::boleto_issuing::perfilBancoDoBrasil()), kf::Error);
    EXPECT_EQ(titulos(), kIntactos);
}

TEST_F(BoletosNotaTest, PortSpoolFolderGetsTheJobAndTheMarksStay)
{
    QTemporaryDir dir;
    impressora_->destino = kf::report::TextPrinter::Destino::Porta;
    impressora_->porta.pasta = dir.path();
    roda(kf::boleto_issuing::perfilBancoDoBrasil());
    EXPECT_EQ(impressora_->ultimoArquivo(), dir.filePath("000001.prn"));
    EXPECT_EQ(titulos(), "1000:1000:I,1001:1001:I,1002:1002:I");
}

TEST_F(BoletosNotaTest, CancelledSetupPrintsAndNumbersNothing)
{
    impressora_->confirmaSetup = [] { return false; };
    roda(kf::boleto_issuing::perfilBradesco());
    EXPECT_EQ(impressora_->setups(), 1);
    EXPECT_EQ(impressora_->trabalhosFechados(), 0);
    EXPECT_EQ(titulos(), kIntactos);
}

TEST_F(BoletosNotaTest, EmptyDatasetStillRunsSetupAndFechar)
{
    // The fixture's ordem values start at 0, so no row matches.
    query_->SetSQLText("SELECT * FROM public.boleto_linha WHERE ordem < 0");
    roda(kf::boleto_issuing::perfilBancoDoBrasil());
    EXPECT_EQ(impressora_->setups(), 1);
    // A closed job is thus no proof that something was printed; the page list is what tells.
    EXPECT_EQ(impressora_->trabalhosFechados(), 1);
    EXPECT_TRUE(paginas().empty());
}

TEST_F(BoletosNotaTest, InsideTheHostsTransactionTheMarksStayInIt)
{
    database_->startTransaction();
    roda(kf::boleto_issuing::perfilBancoDoBrasil());
    EXPECT_TRUE(database_->inTransaction());
    // Undoing the host's transaction must take the marks with it, which would fail if the job
    // committed on its own.
    database_->rollback();
    EXPECT_EQ(titulos(), kIntactos);
}

TEST(FormatosBrasileiros, NumbersAndAmounts)
{
    using namespace kf::boleto_issuing;
    // Covers a point or a comma as decimal separator and rounding to the nearest cent, half a cent
    // up: 0.005 gives 1. -0.004 rounds to 0 and must lose its sign, printing 0,00.
    const struct {
        const char* texto;
        qint64 centavos;
        const char* valor;
        const char* moeda;
    } casos[] = {{"1234.5", 123450, "1.234,50", "R$ 1.234,50"}, {"1.23", 123, "1,23", "R$ 1,23"},
                 {"0.005", 1, "0,01", "R$ 0,01"},           {"-0.004", 0, "0,00", "R$ 0,00"},
                 {"1234567,891", 123456789, "1.234.567,89", "R$ 1.234.567,89"}};
    for (const auto& c : casos) {
        EXPECT_EQ(centavosDeTexto(c.texto), c.centavos) << c.texto;
        EXPECT_EQ(formataValor(c.centavos), c.valor) << c.texto;
        EXPECT_EQ(formataMoeda(c.centavos), c.moeda) << c.texto;
    }
    // Unreadable text gives no value rather than zero, so a bad amount cannot pass as 0,00.
    // Exponent notation is refused too.
    for (const char* ruim : {"", "abc", "1.2.3", "-", "1e5"})
        EXPECT_EQ(centavosDeTexto(ruim), std::nullopt) << ruim;
    EXPECT_EQ(formataInteiro(1000), "1.000");
    EXPECT_EQ(formataInteiro(999), "999");
    EXPECT_EQ(formataInteiro(1234567), "1.234.567");
}

} // namespace

namespace {

// Numeric columns arrive as numbers: a key or first number of seven digits
// is read whole, never in exponent notation.
TEST_F(BoletosNotaTest, NumericColumnsOfSevenDigits)
{
    // Key and boleto number differ here, unlike in the fixture's rows, so mixing them up would
    // show.
    insereTitulo("1000000", "NULL", "1234.5");
    query_->SetSQLText("SELECT 2000000.0 numero_primeiro_boleto, sequencial_titulo_receber, valor, "
                       "'' numero_titulo, NULL data_emissao, NULL data_vencimento, NULL mora_diaria, '' cnpj, "
                       "'' nome_cgc_cliente, '' endereco, '' bairro, '' cep, '' cidade, '' codigo_cliente_representante "
                       "FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1000000");
    roda(kf::boleto_issuing::perfilBancoDoBrasil());
    // With six significant digits, a common default for doubles, 2000000 would become 2e+06.
    EXPECT_EQ(em(0, 8, 2), "2.000.000");
    EXPECT_EQ(em(0, 6, 73), "1.234,50");
    EXPECT_EQ(scalar("SELECT numero_titulo_banco || situacao FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = 1000000"), "2000000I");
}

} // namespace
