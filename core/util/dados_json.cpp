// The dataset-to-JSON column map (see the header): the five lists as tables.
#include "core/util/dados_json.h"

#include <array>

namespace kf {

namespace {

using enum TJSONTipoCampo;

// A row of a list whose key is the dataset column; nullptr: no column feeds it.
struct CampoColuna {
    // May be null; listaPorColuna turns that into an empty key and an empty column name.
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo;
};
// A row of a list whose key is the JSON field name.
struct CampoApi {
    // Becomes the list key and is not stored again in the mapping.
    const char* api;
    TJSONTipoCampo tipo;
};

// Row order becomes list order, so moving a row changes the index Strings and Objects use for it.
// The rows without a column all share the empty key: IndexOf with an empty string finds just the
// first of them, TituloCodDesconto at index 25, and the rest are reached by index. VALOR is the
// one row with a kind other than tpString; dates and rates are also marked as strings.
constexpr CampoColuna kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {nullptr, "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {nullptr, "TituloCodDesconto2", tpString},
    {nullptr, "TituloDataDesconto2", tpString},
    {nullptr, "TituloValorDescontoTaxa2", tpString},
    {nullptr, "TituloCodigoJuros", tpString},
    {nullptr, "TituloDataJuros", tpString},
    {nullptr, "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {nullptr, "TituloCodBaixaDevolucao", tpString},
    {nullptr, "TituloPrazoBaixa", tpString},
    {nullptr, "TituloSacadorAvalista", tpString},
    {nullptr, "TituloSacadorAvalistaEndereco", tpString},
    {nullptr, "TituloSacadorAvalistaCidade", tpString},
    {nullptr, "TituloSacadorAvalistaCEP", tpString},
    {nullptr, "TituloSacadorAvalistaUF", tpString},
    {nullptr, "TituloInscricaoSacadorAvalista", tpString},
    {nullptr, "TituloEmissaoBoleto", tpString},
    {nullptr, "TituloCategoria", tpString},
    {nullptr, "TituloPostagemBoleto", tpString},
    {nullptr, "TituloCodEmissaoBloqueto", tpString},
    {nullptr, "TituloOutrosAcrescimos", tpString},
    {nullptr, "TituloInformacoesAdicionais", tpString},
    {nullptr, "TituloInstrucoes", tpString},
    {nullptr, "TituloParcela", tpString},
    {nullptr, "TituloVariacaoCarteira", tpString},
    {nullptr, "TituloCodigoReferencia", tpString},
    {nullptr, "TituloTipoCobranca", tpString},
};

// One row, yet kept as a table so that it goes through the same builder as kTitulo.
constexpr CampoColuna kImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

// Rows read left to right, then down; that is the order the entries get in the list.
constexpr CampoApi kCedente[] = {
    {"CedenteRazaoSocial", tpString},        {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},            {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},     {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},     {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr CampoApi kConta[] = {
    {"ContaCodigoBanco", tpString},        {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},          {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},           {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString}, {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},    {"ContaImpressaoAtualizada", tpBoolean},
};

// Keys are matched whole, so "Conta" here is an entry of its own, unrelated to the prefix of the
// names in kConta.
constexpr CampoApi kConvenio[] = {
    {"ConvenioNumero", tpString},          {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},        {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},      {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},   {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},                  {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},           {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},       {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// The array's size is deduced, so a row added to a table is picked up without changing a count.
template <size_t N> std::unique_ptr<ListaCamposJSON> listaPorColuna(const CampoColuna (&tabela)[N])
{
    auto lista = std::make_unique<ListaCamposJSON>();
    for (const CampoColuna& c : tabela) {
        // The text is read as Latin-1, so table names must stay within it; a UTF-8 accented letter
        // would turn into two characters.
        const QString coluna = c.coluna ? QString::fromLatin1(c.coluna) : QString();
        // The column goes in twice, as key and inside the mapping: {"VALOR", "TituloValor",
        // tpMoney} gives key "VALOR", NomeColunaDataSet "VALOR" and NomeColunaAPI "TituloValor".
        lista->Add(coluna, std::make_unique<TDeDadosParaJSON>(coluna, QString::fromLatin1(c.api), c.tipo));
    }
    return lista;
}

// Both names in the mapping stay empty, so a reader of these lists must take the field name from
// Strings(i); NomeColunaAPI would give an empty text.
template <size_t N> std::unique_ptr<ListaCamposJSON> listaPorApi(const CampoApi (&tabela)[N])
{
    auto lista = std::make_unique<ListaCamposJSON>();
    for (const CampoApi& c : tabela)
        lista->Add(QString::fromLatin1(c.api), std::make_unique<TDeDadosParaJSON>(QString(), QString(), c.tipo));
    return lista;
}

// The five variables, in the order they are built and freed.
struct Listas {
    // Indexed by the enum below; the size must grow with it. Every pointer is null until
    // ConstroiListasCamposJSON fills it.
    std::array<std::unique_ptr<ListaCamposJSON>, 5> listas;
};

// The static inside the function is created on first use, so the getters work whichever unit's
// static initialisers run first. Creating it builds no list; it only provides five null pointers.
Listas& listas()
{
    static Listas l;
    return l;
}

// Unscoped so that the names index the array directly. Their order is also the order in which
// LiberaListasCamposJSON frees the lists.
enum { Titulo, Impressao, Cedente, Conta, Convenio };

} // namespace

void ListaCamposJSON::Add(const QString& chave, std::unique_ptr<TDeDadosParaJSON> mapeamento)
{
    // Appends without looking for the key, which is what lets repeated and empty keys coexist. The
    // list takes ownership of the mapping.
    itens_.emplace_back(chave, std::move(mapeamento));
}

int ListaCamposJSON::IndexOf(const QString& chave) const
{
    // A linear search from the front, case-sensitive; later entries with a repeated key are never
    // returned.
    for (size_t i = 0; i < itens_.size(); ++i)
        if (itens_[i].first == chave)
            return int(i);
    return -1;
}

// The getters lend a pointer and keep ownership. It dangles once LiberaListasCamposJSON has run,
// so callers should ask again rather than store it across a release.
const ListaCamposJSON* ListaCamposTitulo() { return listas().listas[Titulo].get(); }
const ListaCamposJSON* ListaCamposImpressao() { return listas().listas[Impressao].get(); }
const ListaCamposJSON* ListaCamposCedente() { return listas().listas[Cedente].get(); }
const ListaCamposJSON* ListaCamposConta() { return listas().listas[Conta].get(); }
const ListaCamposJSON* ListaCamposConvenio() { return listas().listas[Convenio].get(); }

void ConstroiListasCamposJSON()
{
    auto& l = listas().listas;
    // The first list stands for all five, since they are built together and released together.
    // After a release it is null again, so a new call rebuilds them.
    if (l[Titulo])
        return;
    l[Titulo] = listaPorColuna(kTitulo);
    l[Impressao] = listaPorColuna(kImpressao);
    l[Cedente] = listaPorApi(kCedente);
    l[Conta] = listaPorApi(kConta);
    l[Convenio] = listaPorApi(kConvenio);
}

void LiberaListasCamposJSON()
{
    // Each variable is cleared before its list (and the mappings it owns) goes.
    for (auto& lista : listas().listas) {
        // Moving from a unique_ptr leaves it null, so the matching getter already returns nullptr
        // while the list is being destroyed. For a list never built, or already freed, both steps
        // do nothing, which makes a repeated call harmless.
        std::unique_ptr<ListaCamposJSON> liberada = std::move(lista);
        liberada.reset();
    }
}

} // namespace kf
