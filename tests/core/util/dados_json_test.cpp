// The dataset-to-JSON column map: the five lists' sizes, order, keys and
// kinds as the web-service client reads them, and their life from building
// to freeing.
#include "core/util/dados_json.h"

#include <gtest/gtest.h>

using namespace kf;

namespace {

// Checks the maps that tie dataset columns to JSON fields, held as five process-wide lists reached
// through accessor functions. The fixture builds the lists before a test and frees them after it,
// so its tests can dereference what the accessors return. An entry pairs a key, read by Strings,
// with a mapping object, read by Objects at the same index, and IndexOf goes from a key to that
// index. The last test does without the fixture, because it has to see the lists before building
// and after freeing.
class DadosJsonTest : public ::testing::Test {
protected:
    // Runs before the body of each TEST_F, with TearDown after it. As the lists outlive a single
    // test object, freeing them each time lets the next test start from none.
    void SetUp() override { ConstroiListasCamposJSON(); }
    void TearDown() override { LiberaListasCamposJSON(); }
};

// Counts the entries whose key is the empty string. Such entries still hold a mapping object, so
// they count towards the list's size.
int chavesVazias(const ListaCamposJSON& l)
{
    int n = 0;
    for (int i = 0; i < l.Count(); ++i)
        n += l.Strings(i).isEmpty() ? 1 : 0;
    return n;
}

TEST_F(DadosJsonTest, ListsHoldTheirEntriesInOrder)
{
    // Expected size and end keys of each list. A new entry changes the count, and one put in the
    // middle also shifts the fixed indexes checked further down.
    const struct {
        const char* name;
        const ListaCamposJSON* lista;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {"Titulo", ListaCamposTitulo(), 58, "LOCAL_PAGAMENTO", ""},
        {"Impressao", ListaCamposImpressao(), 1, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO"},
        {"Cedente", ListaCamposCedente(), 11, "CedenteRazaoSocial", "CedenteEmail"},
        {"Conta", ListaCamposConta(), 10, "ContaCodigoBanco", "ContaImpressaoAtualizada"},
        {"Convenio", ListaCamposConvenio(), 15, "ConvenioNumero", "ConvenioNossoNumeroBanco"},
    };
    for (const auto& c : cases) {
        // ASSERT rather than EXPECT: a null list ends the test here, before the lines below
        // dereference it.
        ASSERT_TRUE(c.lista) << c.name;
        EXPECT_EQ(c.lista->Count(), c.count) << c.name;
        EXPECT_EQ(c.lista->Strings(0), c.first) << c.name;
        // Count is checked first, since the last index is derived from the expected one: 58
        // entries give index 57. With the single entry of Impressao, first and last are both index
        // 0.
        EXPECT_EQ(c.lista->Strings(c.count - 1), c.last) << c.name;
    }
    const ListaCamposJSON& titulo = *ListaCamposTitulo();
    // Keys need not be unique: 26 of the 58 title entries share the empty one, which leaves 32
    // with a key of their own.
    EXPECT_EQ(chavesVazias(titulo), 26);
    EXPECT_EQ(titulo.Objects(57)->NomeColunaAPI(), "TituloTipoCobranca");
    // With duplicate keys IndexOf gives the lowest index. Entry 25 is the first empty key and 26
    // already has a name again, so the empty keys do not stand in one block.
    EXPECT_EQ(titulo.IndexOf(""), 25) << "the first field no column feeds";
    EXPECT_EQ(titulo.Objects(25)->NomeColunaAPI(), "TituloCodDesconto");
    EXPECT_EQ(titulo.IndexOf("DATA_DESCONTO"), 26);
    EXPECT_EQ(titulo.IndexOf("DIAS_PROTESTO"), 38);
}

TEST_F(DadosJsonTest, TitleKeysAreTheDatasetColumns)
{
    const ListaCamposJSON& titulo = *ListaCamposTitulo();
    // For a title the key is the dataset column, and the mapping repeats it beside the JSON name.
    // The two may differ, as in VALOR and TituloValor, or be the same, as in SacadoTelefone.
    const struct {
        const char* key;
        const char* api;
        TJSONTipoCampo kind;
    } cases[] = {
        {"VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", TJSONTipoCampo::tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", TJSONTipoCampo::tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
        {"SacadoTelefone", "SacadoTelefone", TJSONTipoCampo::tpString},
        {"SacadoCelular", "SacadoCelular", TJSONTipoCampo::tpString},
        {"TituloDocEspecie", "TituloDocEspecie", TJSONTipoCampo::tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", TJSONTipoCampo::tpString},
        {"TituloDataMulta", "TituloDataMulta", TJSONTipoCampo::tpString},
        {"TituloCodProtesto", "TituloCodProtesto", TJSONTipoCampo::tpString},
    };
    for (const auto& c : cases) {
        const int i = titulo.IndexOf(c.key);
        // IndexOf gives a negative number for an unknown key, so the test stops here instead of
        // passing that number to Objects.
        ASSERT_GE(i, 0) << c.key;
        EXPECT_EQ(titulo.Objects(i)->NomeColunaDataSet(), c.key);
        EXPECT_EQ(titulo.Objects(i)->NomeColunaAPI(), c.api);
        EXPECT_EQ(titulo.Objects(i)->TipoDoCampoJSON(), c.kind) << c.key;
    }
    // Counts over the whole list, so a second money field fails the test even if it is not in the
    // table above.
    int money = 0;
    for (int i = 0; i < titulo.Count(); ++i)
        money += titulo.Objects(i)->TipoDoCampoJSON() == TJSONTipoCampo::tpMoney ? 1 : 0;
    EXPECT_EQ(money, 1) << "every other title field is written as text";
    const TDeDadosParaJSON& impressao = *ListaCamposImpressao()->Objects(0);
    EXPECT_EQ(impressao.NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(impressao.TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
}

// In the lists keyed by the JSON field, the mapping carries only the kind.
TEST_F(DadosJsonTest, FieldKeyedListsCarryOnlyTheKind)
{
    const struct {
        const ListaCamposJSON* lista;
        const char* key;
        TJSONTipoCampo kind;
    } cases[] = {
        {ListaCamposConvenio(), "Conta", TJSONTipoCampo::tpInteger},
        {ListaCamposConvenio(), "ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
        {ListaCamposConvenio(), "ConvenioReiniciarDiariamente", TJSONTipoCampo::tpBoolean},
        {ListaCamposConvenio(), "ConvenioUtilizaVan", TJSONTipoCampo::tpBoolean},
        {ListaCamposConvenio(), "ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
        {ListaCamposConvenio(), "ConvenioApiSecret", TJSONTipoCampo::tpString},
        {ListaCamposConta(), "ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
        {ListaCamposConta(), "ContaImpressaoAtualizada", TJSONTipoCampo::tpBoolean},
        {ListaCamposConta(), "ContaCodigoEmpresa", TJSONTipoCampo::tpString},
        {ListaCamposCedente(), "CedenteEnderecoCidadeIBGE", TJSONTipoCampo::tpString},
    };
    for (const auto& c : cases) {
        // Here the key is the JSON field's own name, so the lookup needs no dataset column.
        const int i = c.lista->IndexOf(c.key);
        ASSERT_GE(i, 0) << c.key;
        EXPECT_EQ(c.lista->Objects(i)->TipoDoCampoJSON(), c.kind) << c.key;
    }
    // Goes through all the entries of the three lists, not just those in the table: both names in
    // the mapping must be empty, and code that needs the field's name has to take it from Strings.
    for (const ListaCamposJSON* l : {ListaCamposCedente(), ListaCamposConta(), ListaCamposConvenio()})
        for (int i = 0; i < l->Count(); ++i) {
            EXPECT_TRUE(l->Objects(i)->NomeColunaDataSet().isEmpty()) << l->Strings(i).toStdString();
            EXPECT_TRUE(l->Objects(i)->NomeColunaAPI().isEmpty()) << l->Strings(i).toStdString();
        }
}

// A plain TEST, since the fixture would have built the lists already. The first check also relies
// on the tests before it having freed theirs.
TEST(DadosJsonLifeTest, ListsExistFromBuildingToFreeing)
{
    EXPECT_FALSE(ListaCamposTitulo());
    ConstroiListasCamposJSON();
    const ListaCamposJSON* titulo = ListaCamposTitulo();
    ASSERT_TRUE(titulo);
    // A second build keeps the existing lists, so pointers already handed out stay good. One
    // freeing then undoes both builds: the calls are not counted.
    ConstroiListasCamposJSON();
    EXPECT_EQ(ListaCamposTitulo(), titulo) << "built once";
    LiberaListasCamposJSON();
    // The accessors are asked again after freeing, because the pointer taken earlier no longer
    // leads to a list. All five must give null.
    for (const ListaCamposJSON* l : {ListaCamposTitulo(), ListaCamposImpressao(), ListaCamposCedente(),
                                     ListaCamposConta(), ListaCamposConvenio()})
        EXPECT_FALSE(l);
}

} // namespace
