// The layout-approval key and its comparison; see emissao_chave.h.
#include "boleto_issuing/emissao_chave.h"

#include "core/util/string_utils.h"

#include <array>

namespace kf::boleto_issuing {

namespace {

using O = OrigemChave;

// Builds a boleto's approval key and compares two split keys, both driven by one table of 58
// pieces. For each row the builder picks the value from the source named in origem, and the
// comparison uses the position to find the two texts and the label to name a difference. Rows with
// an empty column take a ready-made text, and the Agencia rows arrive together as one joined text.
// A row's place is part of the recorded format: moving or inserting one makes keys recorded
// earlier compare wrongly.
constexpr std::array<PecaChave, 58> kPecas = {{
    {1, O::Boleto, "NUMERO_DOCUMENTO_BOLETO", 0, "Número Documento"},
    {2, O::Boleto, "IMPRESSAO_VENCIMENTO_FAT", 0, "Impressão Vencimento"},
    {3, O::Boleto, "COMPLEMENTO_CEDENTE", 0, "Complemento Cedente"},
    {4, O::Boleto, "VALOR_MINIMO_BOLETO", 0, "Valor Mínimo Boleto"},
    {5, O::Boleto, "NAO_EMITE_BOLETO_FATURAMENTO", 0, "Não Imprimir/Enviar Boleto no Faturamento"},
    {6, O::Boleto, "TAXA_ADICIONAL", 0, "Taxa Adicional"},
    {7, O::Boleto, "PERCENTUAL_MORA_DIARIA", 0, "Mora Diária"},
    {8, O::Boleto, "LOCAL_PAGAMENTO", 0, "Local Pagamento"},
    {9, O::Boleto, "CARTEIRA", 0, "Carteira"},
    {10, O::Boleto, "CARTEIRA_IMPRESSAO", 0, "Carteira Boleto"},
    {11, O::Boleto, "ESPECIE_BOLETO", 0, "Espécie Boleto"},
    {12, O::Boleto, "NOME_CEDENTE", 0, "Nome Cedente"},
    {13, O::Boleto, "IMPRIME_ENDERECO_CEDENTE", 0, "Imprime Endereço Cedente"},
    {14, O::Boleto, "ENDERECO_CEDENTE", 0, "Endereço Cedente"},
    {15, O::Boleto, "IMPRIME_SACADOR_AVALISTA", 0, "Imprime Sacador Avalista"},
    {16, O::Boleto, "USO_BANCO_COBRANCA", 0, "Uso Banco"},
    {17, O::Boleto, "IMPRIME_DIGITO_VERIFICADOR", 0, "Imprime Dígito Verificador"},
    {18, O::Boleto, "NOSSO_NUMERO_REGRA_PADRAO", 0, "Seguir Regra Padrão para o Nosso Número"},
    {19, O::Boleto, "ACEITE_COBRANCA", 0, "Aceite"},
    {20, O::Boleto, "CODIGO_CEDENTE_FORMATADO", 0, "Código Cedente Formatado"},
    {21, O::Boleto, "CODIGO_CEDENTE", 0, "Código Cedente"},
    {22, O::Boleto, "DIGITO_CEDENTE", 0, "Dígito Cedente"},
    {23, O::Boleto, "CODIGO_EMPRESA_BANCO", 0, "Código Empresa Banco"},
    {24, O::Boleto, "IDENTIFICACAO_EMPRESA_COBRANCA", 0, "Identificação Empresa"},
    {25, O::Boleto, "SEQ_CONTA_CORRENTE_DEFAULT", 0, "Sequencial Conta Corrente Default"},
    {26, O::Boleto, "CONTA_CORRENTE_DEFAULT", 0, "Conta Corrente Default"},
    {27, O::Boleto, "DIGITO_CONTA_CORRENTE_DEFAULT", 0, "Dígito Conta Corrente Default"},
    {28, O::Boleto, "TIPO_CONTA", 0, "Tipo Conta"},
    {29, O::Boleto, "MULTA", 0, "Multa"},
    {30, O::Boleto, "TIPO_IDENTIFICADOR_BOLETO", 0, "Tipo Identificador Boleto"},
    {31, O::Boleto, "COBRANCA_REGISTRADA", 0, "Cobrança Registrada"},
    {32, O::Boleto, "TIPO_COBRANCA_CARTEIRA", 0, "Tipo Cobrança"},
    {33, O::Boleto, "CIP", 0, "CIP"},
    {34, O::Boleto, "BOLETO_RESPONSABILIDADE", 0, "Responsabilidade Boleto"},
    {35, O::Boleto, "DIAS_PROTESTO", 0, "Dias Protesto"},
    {36, O::Boleto, "CODIGO_CONVENIO_PAGAMENTO", 0, "Convênio Pagamento"},
    {37, O::Boleto, "LINHA_DIGITAVEL_RECIB_PAGADOR", 0, "Imprime Linha Digitável no Recibo do Pagador"},
    {38, O::Boleto, "OPERACAO_DAYCOVAL", 0, "Operação DAYCOVAL"},
    {39, O::Boleto, "CODIGO_CEDENTE_DAYCOVAL", 0, "Código Cedente DAYCOVAL"},
    {40, O::Boleto, "DIGITO_CEDENTE_DAYCOVAL", 0, "Dígito Cedente DAYCOVAL"},
    {41, O::Boleto, "NOME_BENEFICIARIO", 0, "Nome Beneficiário"},
    {42, O::Financeiro, "IMPRIME_COMPROVANTE_ENTREGA", 0, "Imprime Comprovante Entrega"},
    {43, O::Observacao, "", 0, "Observação"},
    {44, O::Posto, "", 0, "Posto Agência"},
    {45, O::Boleto, "SEQ_CONTA_CORRESPONDENTE", 0, "Conta Correspondente"},
    {46, O::Boleto, "BANCO_CORRESPONDENTE", 0, "Banco Correspondente"},
    {47, O::Agencia, "CODIGO_AGENCIA_DEFAULT", 0, "Agencia Default"},
    {48, O::Agencia, "DIGITO_AGENCIA_DEFAULT", 1, "Dígito Agência Default"},
    {49, O::Agencia, "CODIGO_AGENCIA_CORRESPONDENTE", 2, "Agência Correspondente"},
    {50, O::Agencia, "DIGITO_AGENCIA_CORRESPONDENTE", 3, "Dígito Agência Correspondente"},
    {51, O::Agencia, "NUMERO_CONTA_CORRESPONDENTE", 4, "Conta Correspondente"},
    {52, O::Agencia, "DIGITO_CONTA_CORRESPONDENTE", 5, "Dígito Conta Correspondente"},
    {53, O::Vendas, "DESCONTO_ABATIMENTO_BOLETO", 0, "Desconto Abatimento Boleto"},
    {54, O::Boleto, "NOSSO_NUMERO_INI", 0, "Início Faixa"},
    {55, O::Boleto, "NOSSO_NUMERO_FIM", 0, "Fim Faixa"},
    {56, O::Boleto, "PREFIXO_BOLETO", 0, "Prefixo/Código Convenio"},
    {57, O::Boleto, "QUANTIDADE_RESTA_MSG", 0, "Quantidade para Aviso"},
    {58, O::Boleto, "FLAG_MENSAGEM", 0, "Exibir Aviso de Término da Faixa"},
}};

// Walks the table at compile time, expecting row 0 to hold position 1 and row 57 position 58. A
// duplicate, a gap or a swap makes it false.
constexpr bool posicoesEmOrdem()
{
    for (size_t i = 0; i < kPecas.size(); ++i)
        if (kPecas[i].posicao != int(i) + 1)
            return false;
    return true;
}
// Stops the build when the table is out of order. The builder joins by row order while the
// comparison indexes by posicao, so the two agree only as long as this holds.
static_assert(posicoesEmOrdem(), "the key's pieces must be positions 1 to 58 in order");

} // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it
// without copying.
std::span<const PecaChave> pecasChave() { return kPecas; }

// Appends the pieces in table order and joins them. Empty values are appended as well, since
// leaving one out would shift every later position.
QString MontaChaveHomologacaoBoleto(const FontesChave& f)
{
    QStringList pecas;
    for (const PecaChave& p : kPecas) {
        switch (p.origem) {
        case O::Boleto: pecas << f.boleto.texto(p.coluna); break;
        case O::Financeiro: pecas << f.financeiro.texto(p.coluna); break;
        case O::Vendas: pecas << f.vendas.texto(p.coluna); break;
        case O::Observacao: pecas << f.observacao; break;
        case O::Posto: pecas << f.posto; break;
        // The six agency values are already joined by bars, so the rows with parte 1 to 5 add
        // nothing. That leaves 58 - 5 = 53 list entries and 52 joining bars; the five inside the
        // agency text bring it to 57, which split into 58 pieces. A text with another number of
        // bars would move positions 53 to 58.
        case O::Agencia:
            // V_DadosAgenciaBoleto goes in whole at its first position.
            if (p.parte == 0)
                pecas << f.dadosAgencia;
            break;
        }
    }
    return pecas.join(QLatin1Char('|'));
}

// Undoes the join of MontaChaveHomologacaoBoleto. Recorded and current key should both be split
// here, because line breaks inside an observation are removed and would otherwise count as a
// difference.
QStringList DivideChave(const QString& chave) { return DivideLinhas(chave, QStringLiteral("|")); }

std::vector<Divergencia> ComparaCamposChaveHomologacao(const QStringList& gravadas, const QStringList& atuais)
{
    std::vector<Divergencia> r;
    // With different counts the positions no longer line up, and nearly every field after the gap
    // would be reported. A single row with both counts is returned instead: 57 against 58 gives
    // "57" and "58".
    if (gravadas.size() != atuais.size()) {
        r.push_back({kCampoQuantidadeChave, QString::number(gravadas.size()), QString::number(atuais.size())});
        return r;
    }
    for (const PecaChave& p : kPecas) {
        const int i = p.posicao - 1;
        // Equal lists may still be shorter than the table; two lists of 40 pieces are compared up
        // to position 40. Two empty lists give no divergence. This also guards the index into both
        // lists, whose sizes are equal here.
        if (i >= gravadas.size())
            break;
        // The texts are compared exactly, so "10,5" and "10,50" diverge although the amounts are
        // the same. Recorded and current values must therefore be formatted alike.
        if (gravadas[i] != atuais[i])
            r.push_back({QString::fromUtf8(p.rotulo), gravadas[i], atuais[i]});
    }
    return r;
}

} // namespace kf::boleto_issuing
