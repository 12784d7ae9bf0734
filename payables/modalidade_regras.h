// The checks made before a payment-modality row of a payable title is
// posted, the rounding of amounts, and the counting of a title's rows into
// launched, rejected and paid totals. Pure functions over a typed row, so the
// bank and PIX rules read as tables and are tested without a window; the
// modality window fills the row from its dataset, runs the checks and writes
// back what they changed (account type, agency and account digits, the boleto
// bank, cleared columns).
//
// Decisions a reader might question:
// - Amounts are integer cents. `ArredondaValor` rounds halves to even.
// - A row is counted once whatever number of remittance items point at it:
//   rejected when one item says "R" and none says "O" or still awaits its
//   return, paid when one says "O" (a row rejected twice frees its amount once).
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kf::payables {

// The columns of a modality row the checks read or change.
struct LinhaModalidade {
    std::optional<int> bancoModalidade;  // CODIGO_BANCO_MODALIDADE
    QString modalidade;                  // MODALIDADE_PAGAMENTO
    QString tipoChave;                   // TIPO_CHAVE
    QString chavePix;                    // CHAVE_PIX
    QString tipoConta;                   // TIPO_CONTA
    QString finalidadeDoc;               // FINALIDADE_DOC
    QString pixQrcode;                   // PIX_QRCODE
    QString razaoSocialFavorecido;       // RAZAO_SOCIAL_FAVORECIDO
    QString tipoPessoaFavorecido;        // TIPO_PESSOA_FAVORECIDO
    QString cnpjCpfFavorecido;           // CNPJ_CPF_FAVORECIDO
    std::optional<int> bancoFornecedor;  // CODIGO_BANCO_FORNECEDOR
    QString agenciaFornecedor;           // CODIGO_AGENCIA_FORNECEDOR
    QString digitoAgenciaFornecedor;     // DIGITO_AGENCIA_FORNECEDOR
    QString contaFornecedor;             // CONTA_CORRENTE_FORNECEDOR
    QString digitoContaFornecedor;       // DIGITO_CONTA_FORNECEDOR
    qint64 valor = 0;                    // VALOR, cents
    std::optional<qint64> valorDocumento;  // VALOR_DOCUMENTO, cents
    QString codigoBarraBoleto;           // CODIGO_BARRA_BOLETO
    std::optional<int> codigoBanco;      // CODIGO_BANCO (the boleto's)
    QDate dataVencimentoBoleto;          // DATA_VENCIMENTO_BOLETO
    QDate dataPagamentoBoleto;           // DATA_PAGAMENTO_BOLETO
    QString numeroReferenciaTributo;     // NUMERO_REFERENCIA_TRIBUTO
    QString codigoParametroPagInss;      // CODIGO_PARAMETRO_PAG_INSS
    QString descricaoParametroPagInss;   // DESCRICAO_PARAMETRO_PAG_INSS
    std::optional<qint64> idParametroPagamentoInss;  // ID_PARAMETRO_PAGAMENTO_INSS
};

// What the checks need beside the row.
struct ContextoModalidade {
    bool validarCnpjCpf = false;      // CONFIG_KEPRA.VALIDAR_CNPJ_CPF = 1
    QString leiautePagfor;            // the modality bank's LEIAUTE_PAGFOR
    qint64 totalMenosBaixada = 0;     // Q_Total_Modalidade: VALOR_TOTAL - VALOR_MODALIDADE_BAIXADA
    std::optional<qint64> valorAntigo;  // the row's VALOR before this edit (none: a new row)
    qint64 valorLiquidoTitulo = 0;    // the title's VALOR_LIQUIDO
    qint64 valorTitulo = 0;           // VALOR
    qint64 valorAbertoTitulo = 0;     // VALOR_ABERTO
    qint64 valorAtualizadoTitulo = 0; // VALOR_ATUALIZADO
};

// The control a refusal puts the focus on.
enum class FocoRecusa { Nenhum, Valor, ValorDocumento };

struct RecusaModalidade {
    QString mensagem;
    bool aviso = true;  // warning dialog; false: error dialog
    FocoRecusa foco = FocoRecusa::Nenhum;
};

// Runs the bank and PIX rules, then the common rules, in their order; the
// first refusal stops. Adjusts the row where the rules say so.
std::optional<RecusaModalidade> ChecaModalidadeAntesDeGravar(LinhaModalidade& linha, const ContextoModalidade& contexto);

// The payee's CPF/CNPJ check; nothing when the setting is off or the payee
// has neither name nor number.
std::optional<RecusaModalidade> ValidaCpfCnpjFavorecido(const LinhaModalidade& linha, bool validarCnpjCpf);

// A value of `escala` decimals (integer) rounded to `casas` decimals, halves
// to the even neighbour, still expressed in `escala` decimals.
qint64 ArredondaValor(int casas, qint64 valor, int escala);

// The remittance items of one modality row: RETORNO of each ("O", "R" or
// empty while awaiting the return).
struct SituacaoRemessa {
    bool paga = false;
    bool rejeitada = false;
};
SituacaoRemessa SituacaoDaLinha(const std::vector<QString>& retornosDosItens);

namespace mensagens_modalidade {
QString valorMaiorQueTitulo();  // "O valor a pagar não pode ser maior que o valor do título!"
QString cnpjInvalido();         // "CNPJ do Favorecido inválido !"
QString cpfInvalido();          // "CPF do Favorecido inválido !"
QString semBanco();             // "É necessário informar o Banco! "
} // namespace mensagens_modalidade

} // namespace kf::payables
