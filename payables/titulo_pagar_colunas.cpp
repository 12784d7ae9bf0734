// The stored columns of a payable title (titulo_pagar_colunas.h).
#include "payables/titulo_pagar_colunas.h"

#include <array>

namespace kf::payables {

namespace {

using R = Regra;

// The one list of what is stored of a payable title: column name, write rule and whether an update
// writes it too. The order is that of the insert statement, so a new column must take its right
// place here. The array size must grow with it: a size left too large would compile and leave
// entries with a null name at the end. Five columns are written by the insert alone, among them
// the key SEQUENCIAL_TITULO_PAGAR. VALOR_DOCUMENTO and VALOR_FECHAMENTO_CAMBIO are opposites: a
// null becomes 0 on insert for the first, on update for the second.
constexpr std::array<ColunaTitulo, 67> kColunas = {{
    {"SEQUENCIAL_TITULO_PAGAR", R::Valor, false},
    {"CODIGO_EMPENHO", R::Valor, true},
    {"CODIGO_FORNECEDOR", R::Valor, true},
    {"DATA_EMISSAO", R::Data, true},
    {"DATA_VENCIMENTO_ORIGINAL", R::Data, true},
    {"DATA_VENCIMENTO", R::Data, true},
    {"VALOR", R::Valor, true},
    {"NUMERO_TITULO", R::Valor, true},
    {"MULTA", R::ZeroSeNulo, true},
    {"MORA_DIARIA", R::ZeroSeNulo, true},
    {"DESCONTO", R::Valor, true},
    {"DATA_DESCONTO", R::Data, true},
    {"SEQUENCIAL_ESPECIE_TITULO", R::Valor, true},
    {"ORIGEM", R::Valor, true},
    {"ABATIMENTO", R::ZeroSeNulo, true},
    {"DESPESAS", R::ZeroSeNulo, true},
    {"CODIGO_EMPRESA", R::Valor, true},
    {"CODIGO_INDICE", R::Valor, true},
    {"NUMERO_TITULO_BANCO", R::PontoSeNulo, true},
    {"CODIGO_OBJETO_CUSTO", R::Valor, true},
    {"CODIGO_BANCO", R::Valor, true},
    {"DESCONTO_DIARIO", R::ZeroSeNulo, true},
    {"JUROS_MULTA", R::ZeroSeNulo, true},
    {"JUROS_MORA", R::ZeroSeNulo, true},
    {"CODIGO_USUARIO", R::Valor, false},
    {"ID_CONTRATO", R::Valor, true},
    {"VALOR_JUROS", R::ZeroSeNulo, true},
    {"OBSERVACAO", R::Valor, true},
    {"USUARIO_CRIACAO", R::Valor, true},
    {"CODIGO_EMPRESA_LOCAL", R::Valor, true},
    {"MODALIDADE_PAGAMENTO", R::Valor, true},
    {"CAMPO_LIVRE", R::Valor, true},
    {"CODIGO_AGENCIA_FORNECEDOR", R::Valor, true},
    {"DIGITO_AGENCIA_FORNECEDOR", R::Valor, true},
    {"CODIGO_BANCO_FORNECEDOR", R::Valor, true},
    {"CONTA_CORRENTE_FORNECEDOR", R::Valor, true},
    {"DIGITO_CONTA_FORNECEDOR", R::Valor, true},
    {"TIPO_DOCUMENTO", R::Valor, true},
    {"FINALIDADE_DOC", R::Valor, true},
    {"TIPO_CONTA", R::Valor, true},
    {"INSTRUCAO", R::Valor, true},
    {"CARTEIRA", R::Valor, true},
    {"FATOR_VENCIMENTO", R::Valor, true},
    {"DIGITO_CODIGO_BARRA", R::Valor, true},
    {"NOSSO_NUMERO", R::Valor, true},
    {"RAZAO_SOCIAL_FAVORECIDO", R::Valor, true},
    {"TIPO_PESSOA_FAVORECIDO", R::Valor, true},
    {"CNPJ_CPF_FAVORECIDO", R::Valor, true},
    {"VALOR_DOCUMENTO", R::ZeroNaInclusao, true},
    {"VALOR_CARTEIRA", R::Valor, true},
    {"DOCUMENTO", R::Valor, true},
    {"TAXA_BOLETO", R::Valor, true},
    {"TIPO_DESCONTO", R::Valor, true},
    {"SEQUENCIAL_NOTA_ENTRADA", R::Valor, false},
    {"DATA_FECHAMENTO_CAMBIO", R::Valor, true},
    {"VALOR_FECHAMENTO_CAMBIO", R::ZeroNaAlteracao, true},
    {"COMPRA_GADO_APROVADA", R::Valor, true},
    {"ID_BOLETIM_OCORRENCIA_DEV", R::Valor, true},
    {"ID_BOLETIM_OCORRENCIA_GNRE", R::Valor, true},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", R::Valor, true},
    {"CODIGO_FAVORECIDO", R::Valor, true},
    {"ID_CTE_VIAGEM", R::Valor, true},
    {"ID_ADIANTAMENTO_FORNECEDOR", R::Valor, false},
    {"SEQUENCIAL_ROMANEIO", R::Valor, false},
    {"OBSERVACAO_PAGFOR", R::Valor, true},
    {"ID_CONTA_CORRENTE_ENTIDADE", R::Valor, true},
    {"ID_CONTRATO_CAMBIO", R::Valor, true},
}};

} // namespace

// Hands out a view of the constant table, not a copy. The table has static storage, so the span
// stays valid for the whole run and callers may keep it. Its entries are read-only, which lets the
// select and the writes walk the same list in the same order.
std::span<const ColunaTitulo> colunasTituloPagar() { return kColunas; }

} // namespace kf::payables
