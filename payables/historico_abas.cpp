// The history tabs of the payable-title detail and the payment-history report (see the header).
#include "payables/historico_abas.h"

#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"
#include "payables/anexos_pagar.h"
#include "payables/titulo_pagar_detalhe.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// Gives texts outside any QObject class a translation context of their own. Inside the QDialog
// classes below, an unqualified tr finds the inherited QObject::tr first, so their texts do not
// pass through here.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Historico", texto); }

// One row per payment of the title. The two surcharges and the two discounts are each summed with
// NVL, because in SQL a null part would make the whole sum null. VALOR_ABERTO is computed from the
// title and :HOJE alone, so the same figure repeats in every row and a reader may take it from
// whichever row is current. A payment without a currency index shows the symbol of the national
// currency.
const char* const kSqlBaixa =
    "SELECT P.ID_PAGAMENTO_TITULO, P.CONCILIADO, P.DATA_PAGAMENTO DATA, P.CODIGO_TIPO_BAIXA, I.CIFRA,\n"
    "       P.VALOR_BRUTO, NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0) ACRESCIMOS,\n"
    "       NVL(P.DESCONTO1, 0) + NVL(P.DESCONTO2, 0) DESCONTOS, P.VALOR_LIQUIDO, P.VALOR_COTACAO, P.CODIGO_BANCO,\n"
    "       P.CODIGO_AGENCIA, P.CONTA_CORRENTE, P.SITUACAO, P.DOCUMENTO, P.OBSERVACAO, P.USUARIO, P.DATA_CRIACAO,\n"
    "       NVL(P.ESTORNO, 0) ESTORNO, KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(P.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.PAGAMENTO_TITULO P\n"
    "  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = NVL(P.CODIGO_INDICE, (SELECT MOEDA_NACIONAL FROM KEPRA.CONFIG_KEPRA))\n"
    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial /*FILTRO*/\n"
    " ORDER BY P.DATA_PAGAMENTO, P.ID_PAGAMENTO_TITULO";

// The net of the payments by currency: the national one and the two foreign.
// An invoice payment counts by the title's index: national unless that index
// is the configuration's first foreign currency, and in each foreign sum
// whose currency it is.
#define PAGAMENTOS(CONDICAO)                                                                               \
    "NVL((SELECT SUM(P.VALOR_LIQUIDO) FROM KEPRA_FIN.PAGAMENTO_TITULO P\n"                                  \
    "      WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial AND " CONDICAO "), 0)\n"
// Begins with a plus sign, so it has to follow PAGAMENTOS directly in the text. The condition must
// be a string literal, since the pieces are joined by literal concatenation, and it can use the
// aliases F and T, while the one given to PAGAMENTOS uses P. NVL turns a sum over no rows into 0,
// which keeps the addition from becoming null.
#define FATURAS(CONDICAO)                                                                                  \
    " + NVL((SELECT SUM(F.VALOR_LIQUIDO) FROM KEPRA_FIN.PAGAMENTO_FATURA F\n"                              \
    "         INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"  \
    "        WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial AND " CONDICAO "), 0)\n"

// Payments and invoice payments in one currency, as a single sum. A null MOEDA makes both
// comparisons unknown, so no row matches and the result is 0, not an error; the caller counts on
// this when it binds fewer than two paid currencies. The text has no outer parentheses, which
// works beside <> because the addition binds tighter than the comparison.
#define SOMA_NA_MOEDA(MOEDA) PAGAMENTOS("P.CODIGO_INDICE = " MOEDA) FATURAS("T.CODIGO_INDICE = " MOEDA)
// A foreign sum: the configuration's currency when it does not count the
// currencies paid (CONTA_MOEDA_INTERNACIONAL 0) and its sum is not zero,
// else the currency the title was paid in, bound by the caller.
#define USA_CONFIGURADA(CONFIGURADA)                                                                       \
    "NVL(K.CONTA_MOEDA_INTERNACIONAL, 0) = 0 AND " SOMA_NA_MOEDA(CONFIGURADA) " <> 0\n"
// With the setting at 0 and 300.00 paid in the configured currency, the CASE gives 300.00. With
// the setting at 0, nothing in the configured currency and 150.00 in the one bound as PAGA, it
// falls to ELSE and gives 150.00. With the setting at 1 the ELSE branch is taken even if the
// configured currency has a sum.
#define SOMA_ESTRANGEIRA(CONFIGURADA, PAGA)                                                                \
    "CASE WHEN " USA_CONFIGURADA(CONFIGURADA) "     THEN " SOMA_NA_MOEDA(CONFIGURADA) " ELSE " SOMA_NA_MOEDA(PAGA) " END"
// The symbol of the currency that sum is taken in, for its caption.
#define CIFRA_ESTRANGEIRA(CONFIGURADA, PAGA)                                                               \
    "(SELECT I.CIFRA FROM KEPRA_FIN.INDICE I WHERE I.CODIGO_INDICE =\n"                                     \
    "   CASE WHEN " USA_CONFIGURADA(CONFIGURADA) " THEN " CONFIGURADA " ELSE " PAGA " END)"

// The macros name the configuration by the alias K, so the outer table must keep that alias. A
// payment without an index counts as national through NVL. The symbol column repeats the same test
// as the first foreign sum, so caption and amount come from the same currency; a change to one
// choice has to go into both, which USA_CONFIGURADA ensures as long as both use it.
const char* const kSqlResumo =
    "SELECT " PAGAMENTOS("NVL(P.CODIGO_INDICE, K.MOEDA_NACIONAL) = K.MOEDA_NACIONAL")
    FATURAS("(T.CODIGO_INDICE IS NULL OR K.MOEDA_ESTRANGEIRA1 IS NULL OR T.CODIGO_INDICE <> K.MOEDA_ESTRANGEIRA1)")
    "         VALOR_LIQUIDADO_N,\n"
    "       " SOMA_ESTRANGEIRA("K.MOEDA_ESTRANGEIRA1", ":moeda_internacional1") " VALOR_LIQUIDADO1_E,\n"
    "       " SOMA_ESTRANGEIRA("K.MOEDA_ESTRANGEIRA2", ":moeda_internacional2") " VALOR_LIQUIDADO2_E,\n"
    "       " CIFRA_ESTRANGEIRA("K.MOEDA_ESTRANGEIRA1", ":moeda_internacional1") " CIFRA_LIQUIDADO1_E\n"
    "  FROM KEPRA.CONFIG_KEPRA K";

// What every selection of an advance but the payments one asks of the title.
#define CONDICOES_ADIANTAMENTO(CUSTO)                                                                         \
    " T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"                                              \
    "   AND EXISTS (SELECT 1 FROM KEPRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR)\n"     \
    "   AND EXISTS (SELECT 1 FROM KEPRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA)\n"              \
    "   AND EXISTS (SELECT 1 FROM KEPRA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR" \
    CUSTO ")\n"                                                                                                \
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.ADIANTAMENTO_FORNECEDOR AV\n"                                  \
    "        INNER JOIN KEPRA_VEN.ADIANTAMENTO_VIAGEM V ON V.ID_ADIANTAMENTO_FORNECEDOR = AV.ID_ADIANTAMENTO_FORNECEDOR\n" \
    "        WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
// Usable only as the argument of CONDICOES_ADIANTAMENTO, because it refers to the alias C of the
// cost subquery there. With it, at least one cost row of the title must point to an existing
// EMPENHO; with an empty argument, having a cost row is enough.
#define COM_EMPENHO " AND EXISTS (SELECT 1 FROM KEPRA_GER.EMPENHO EM WHERE EM.CODIGO_EMPENHO = C.CODIGO_EMPENHO)"

const char* const kSqlTotal =
    "SELECT VALOR_ADIANTAMENTO, SUM(NVL(COMPENSADO, 0)) T_COMPENSADO, SUM(NVL(RESARCIDO, 0)) T_RESARCIDO,\n"
    "       VALOR_ADIANTAMENTO - (SUM(NVL(COMPENSADO, 0)) + SUM(NVL(RESARCIDO, 0))) SALDO\n"
    "  FROM (\n"
    "SELECT AF.VALOR_ADIANTAMENTO, 0 COMPENSADO,\n"
    "       R.VALOR - KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, SYSDATE) RESARCIDO\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
    " INNER JOIN KEPRA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND" CONDICOES_ADIANTAMENTO(COM_EMPENHO)
    "UNION ALL\n"
    "SELECT T.VALOR, V.VALOR_PAGO, 0\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND" CONDICOES_ADIANTAMENTO(COM_EMPENHO)
    "UNION ALL\n"
    "SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM KEPRA_MAT.VENCIMENTOS_NOTA V\n"
    "                                WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    "   AND PA.OCORRENCIA_ADIANTAMENTO = H.CODIGO_OCORRENCIA\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND" CONDICOES_ADIANTAMENTO("")
    "UNION ALL\n"
    "SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), 0\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "   AND" CONDICOES_ADIANTAMENTO(COM_EMPENHO)
    "UNION ALL\n"
    "SELECT T.VALOR, PT.VALOR_PAGO, 0\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PT ON PT.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave\n"
    "UNION ALL\n"
    "SELECT T.VALOR, NULL, NULL\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.ADIANTAMENTO_FORNECEDOR AF\n"
    "        INNER JOIN KEPRA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
    "        WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "   AND" CONDICOES_ADIANTAMENTO(COM_EMPENHO)
    ") X\n"
    " GROUP BY VALOR_ADIANTAMENTO\n"
    " ORDER BY VALOR_ADIANTAMENTO";

// ID_DOCUMENTO is compared with the title's key only together with TIPO = 'P'; dropping that
// condition would let in rows of other types that carry the same number.
const char* const kSqlCancelamento =
    "SELECT DATA_CRIACAO, USUARIO, DATA, VALOR FROM KEPRA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA\n"
    " WHERE TIPO = 'P' AND ID_DOCUMENTO = :sequencial_titulo ORDER BY DATA_CRIACAO DESC";

// The cancelled electronic payments of the title's modality rows, newest
// cancellation first; a row whose remittance is gone still shows.
const char* const kSqlCancelamentoPagFor =
    "SELECT H.ID_HISTORICO_CANCELAMENTO_PAGFOR, H.DATA_CANCELAMENTO, H.USUARIO, H.SEQUENCIAL_PAGAMENTO,\n"
    "       P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, P.NOME_ARQUIVO, M.ID_TITULO_PAGAR_MODALIDADE,\n"
    "       CASE H.RETORNO WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado'\n"
    "                      WHEN 'F' THEN 'Finalizado' END RETORNO\n"
    "  FROM KEPRA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE\n"
    "  LEFT JOIN KEPRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO\n"
    " WHERE M.SEQUENCIAL_TITULO_PAGAR = :chave\n"
    " ORDER BY H.DATA_CANCELAMENTO DESC, H.ID_HISTORICO_CANCELAMENTO_PAGFOR DESC";

// The first branch makes a creation row out of the title itself, with order 1, so an existing
// title has a line even before an approval step. The approval rows use their own id as order, and
// the date settles ties. ORDER BY goes by position because the two branches name their columns
// differently; a TIPO outside V, A, R and N reads as 'Pendente'.
const char* const kSqlAprovacao =
    "SELECT 1 ORDEM, 'Criação' TIPO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :chave\n"
    "UNION ALL\n"
    "SELECT A.ID_TITULO_PAGAR_APROVACAO,\n"
    "       CASE A.TIPO WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' WHEN 'R' THEN 'Redirecionada'\n"
    "                   WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END, A.USUARIO, A.DATA\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :chave\n"
    " ORDER BY 1, 4";

// A title that pays a livestock settlement lists the settlement's invoices.
#define FORA_DE_ACERTO                                                                                     \
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_PEC.ACERTO_FORMA_PAGAMENTO AP\n"                                \
    "                    WHERE AP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)\n"
// The leading columns shared by the branches of kSqlNotaEntrada. It ends in a comma, so the amount
// paid, the advance and the purchase orders must follow it, in that order in every branch, or
// UNION ALL would pair the wrong columns. It reads the aliases N and C, so the FROM clause needs
// CATEGORIA_DA_NOTA as well.
#define COLUNAS_DA_NOTA                                                                                    \
    "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,\n"  \
    "       N.CATEGORIA || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL,\n"
// A left join, so an invoice whose category is not registered keeps its row; its DESC_CATEGORIA
// then ends after the dash, because Oracle joins a null as empty text.
#define CATEGORIA_DA_NOTA "  LEFT JOIN KEPRA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.CATEGORIA = N.CATEGORIA\n"
// The joined list of orders is cut to 250 characters, so an invoice with very many orders shows
// just the start of it. This is the last column of a branch and therefore has no comma at its end.
#define ORDENS_DA_NOTA \
    "       SUBSTR(KEPRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), 1, 250) ORDEM_COMPRA\n"

// Three ways from a title to its invoices: the invoice it came from, when that invoice has no
// instalment links; the invoices linked to it by instalments; and the invoices of the settlement
// it pays. FORA_DE_ACERTO keeps settlement titles out of the first two, so an invoice is not
// listed twice. The result takes its column names from the first branch. In the third, an advance
// of 50.00 in a settlement of 3 invoices shows as 150.00 on each row.
const char* const kSqlNotaEntrada =
    COLUNAS_DA_NOTA
    "       N.VALOR_TOTAL VALOR_PAGO,\n"
    "       CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM KEPRA_MAT.VENCIMENTOS_NOTA VA\n"
    "                  WHERE VA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) THEN T.VALOR ELSE 0 END ADIANTAMENTO,\n"
    ORDENS_DA_NOTA
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"
    " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    CATEGORIA_DA_NOTA
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
    FORA_DE_ACERTO
    "UNION ALL\n"
    COLUNAS_DA_NOTA
    "       V.VALOR_PAGO,\n"
    "       NVL((SELECT SUM(A.VALOR_PAGO) FROM KEPRA_MAT.VENCIMENTOS_NOTA A\n"
    "             INNER JOIN KEPRA_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
    "             WHERE A.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND TA.ORIGEM = 'A'), 0),\n"
    ORDENS_DA_NOTA
    "  FROM KEPRA_MAT.VENCIMENTOS_NOTA V\n"
    " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"
    CATEGORIA_DA_NOTA
    " WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    FORA_DE_ACERTO
    "UNION ALL\n"
    COLUNAS_DA_NOTA
    "       N.VALOR_TOTAL,\n"
    "       AC.VALOR_ADIANTAMENTO * (SELECT COUNT(*) FROM KEPRA_PEC.ACERTO_NOTA_FISCAL AX\n"
    "             INNER JOIN KEPRA_MAT.NOTA_ENTRADA NX ON NX.SEQUENCIAL_NOTA_ENTRADA = AX.SEQUENCIAL_NOTA_ENTRADA\n"
    "             WHERE AX.ID_ACERTO = AC.ID_ACERTO),\n"
    "       AC.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(AC.DATA, 'DD/MM/YYYY')\n"
    "  FROM KEPRA_PEC.ACERTO_FORMA_PAGAMENTO AP\n"
    " INNER JOIN KEPRA_PEC.ACERTO AC ON AC.ID_ACERTO = AP.ID_ACERTO\n"
    " INNER JOIN KEPRA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AC.ID_ACERTO\n"
    " INNER JOIN KEPRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA\n"
    CATEGORIA_DA_NOTA
    " WHERE AP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY 1";

// The payments made with an advance, and the advances that paid a title.
const char* const kSqlTipoBaixa =
    "SELECT PT.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA, PT.VALOR_PAGO\n"
    "  FROM KEPRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PT\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PT.SEQUENCIAL_TITULO_PAGAR\n"
    "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    " WHERE PT.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE\n"
    " ORDER BY PT.ID_PAGAMENTO_TIT_COM_ADIANTAMENTO";

// The reverse direction of kSqlTipoBaixa: here :CHAVE is the title that was paid, there it is the
// advance. SUM with an empty OVER adds up the whole result without grouping it, so the total
// repeats in each row: payments of 200.00 and 300.00 both show 500.00.
const char* const kSqlTitulosAdiantamento =
    "SELECT PT.SEQUENCIAL_TITULO_ADIANTAMENTO, A.NUMERO_TITULO, A.VALOR, A.DATA_BAIXA, F.RAZAO_SOCIAL, PT.VALOR_PAGO,\n"
    "       SUM(PT.VALOR_PAGO) OVER () TOTAL_PAGO\n"
    "  FROM KEPRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PT\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = PT.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
    "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
    " WHERE PT.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    " ORDER BY PT.ID_PAGAMENTO_TIT_COM_ADIANTAMENTO";

// The titles of a conversion on one side of its items, of the conversion's
// company: a source with the value converted from it, a destination with
// its own value.
#define TITULOS_DA_CONVERSAO(SELECAO, VALOR, LADO)                                                        \
    SELECAO " T.SEQUENCIAL_TITULO_PAGAR, FO.RAZAO_SOCIAL, T.DATA_EMISSAO, T.DATA_VENCIMENTO, " VALOR " VALOR,\n" \
    "       T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE\n" \
    "  FROM KEPRA_FIN.CONVERSAO_TITULO_PAGAR C\n"                                                          \
    " INNER JOIN KEPRA_FIN.ITEM_CONVERSAO_PAGAR I ON I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO\n"     \
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I." LADO "\n"                     \
    "   AND T.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"                                                         \
    "  LEFT JOIN KEPRA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"                  \
    "  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n" \
    " WHERE C.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO\n"                                              \
    " ORDER BY 1"

// No DISTINCT on the source side: a title that takes part in the conversion through two items
// shows twice, each time with the value converted by that item.
const char* const kSqlConversaoOrigem = TITULOS_DA_CONVERSAO("SELECT", "I.VALOR_CONVERTIDO", "SEQUENCIAL_TITULO_ORIGEM");
// DISTINCT is needed because the join yields one row per item. Three sources converted into one
// destination give three identical rows, which collapse into one with the destination's own value.
const char* const kSqlConversaoDestino =
    TITULOS_DA_CONVERSAO("SELECT DISTINCT", "T.VALOR", "SEQUENCIAL_TITULO_DESTINO");

// Every attachment around an invoice: its own, then those of the titles that
// came from it (not those a livestock settlement pays), are linked to it, or
// pay a livestock settlement of it.
const char* const kSqlNotaEntradaAnexos =
    "SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS,\n"
    "       A.SEQUENCIAL_NOTA_ENTRADA, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO\n"
    "  FROM KEPRA_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, NULL, NULL, A.ID_TITULO_PAGAR_ANEXOS\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS A\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_PEC.ACERTO_FORMA_PAGAMENTO AP\n"
    "                    WHERE AP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, NULL, NULL, A.ID_TITULO_PAGAR_ANEXOS\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS A\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "UNION ALL\n"
    "SELECT 'T', 'Título - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, NULL, NULL, A.ID_TITULO_PAGAR_ANEXOS\n"
    "  FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS A\n"
    " INNER JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_PEC.ACERTO_FORMA_PAGAMENTO AP ON AP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " INNER JOIN KEPRA_PEC.ACERTO AC ON AC.ID_ACERTO = AP.ID_ACERTO\n"
    " INNER JOIN KEPRA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = AC.ID_ACERTO\n"
    " WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";

// The titles of an invoice, with their origin as text.
#define TITULOS_DA_NOTA(LIGACAO)                                                                          \
    "SELECT CASE T.ORIGEM WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contatos' WHEN 'A' THEN 'Adiantamentos'\n" \
    "         WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões' WHEN 'C' THEN 'Acadêmico'\n"           \
    "         WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de Pagamento' END ORIGEM,\n"                       \
    "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,\n" \
    "       KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, SYSDATE) VALOR_ABERTO,\n"         \
    "       KEPRA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO\n"                  \
    "  FROM KEPRA_FIN.TITULO_PAGAR T\n"                                                                       \
    "  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n" LIGACAO

// The first half takes titles that came from the invoice and have no instalment link; the second
// takes those linked to it. Because the first refuses a title with a link, one that has both
// relations appears once. The condition goes in as the macro's argument since it must stand after
// the last join. Positions 5 and 6 in ORDER BY are the issue and due dates, so a new column before
// them would change the sorting.
const char* const kSqlVencimentosNota =
    TITULOS_DA_NOTA(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_MAT.VENCIMENTOS_NOTA V\n"
                    "                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n")
    "UNION ALL\n"
    TITULOS_DA_NOTA(" INNER JOIN KEPRA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                    " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n")
    " ORDER BY 5, 6";

// The label belongs to the given parent. The object name is what lets code without the member
// pointer find it, so it should stay equal to the member's name.
QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// Shared by the full load and by ReabreTotal. Closing first matters: the parameter changes while
// the query is closed, and the opening then runs it with the new key and fresh data.
void abreTotal(db::Query& total, qint64 chave)
{
    total.Close();
    total.ParamByName(QStringLiteral("Chave")).SetAsInteger(chave);
    total.Open();
}

// Reads an amount of the current row as whole cents, so later sums and comparisons with zero are
// exact. A query that is closed or has no rows gives 0, which lets the labels be filled without
// testing each query first.
qint64 centavos(db::Query& q, const char* campo)
{
    return q.Active() && !q.IsEmpty() ? q.FieldByName(QLatin1String(campo)).AsCents() : 0;
}

// The summary's lines, top to bottom, in inches from the band's top.
constexpr double kPolegada = 96.0;
// The lines are one sixth of an inch apart, 16 units at 96 to the inch: this one falls at 0.6979 *
// 96 = 67, the next at 83 and the last at 99. AjustaLinhas uses the same three constants, so lines
// that move up land exactly where a hidden one was.
constexpr double kLinhaNacional = 0.6979;
// Place of the foreign amount when both settled lines print. When just one of them prints, the
// open balance moves up to this line.
constexpr double kLinhaEstrangeira = 0.8646;
// Place of the open balance under two settled lines. It starts at 99 and is 16 high, so it ends at
// 115, inside the band's 124.8; another line below it would need a taller band.
constexpr double kLinhaEmAberto = 1.0313;

} // namespace

// The focused selection is tested first, so a reversed payment also turns white there, where red
// would be hard to read on the highlight. A row selected in a grid without focus keeps its red or
// black.
QColor CorDaBaixa(bool selecionadaNaGradeComFoco, bool estorno)
{
    if (selecionadaNaGradeComFoco)
        return QColor(Qt::white);
    return estorno ? QColor(Qt::red) : QColor(Qt::black);
}

// Gives the option a cell would be painted with, without painting it. The state has to be set
// before initStyleOption, which derives the colours from it. Through the virtual call the
// subclass's Estiliza has already run on the result.
QStyleOptionViewItem PinturaDeLinha::OpcaoDaCelula(const QModelIndex& index, QStyle::State estado) const
{
    QStyleOptionViewItem opcao;
    opcao.state = estado;
    initStyleOption(&opcao, index);
    return opcao;
}

// Lets Qt fill in the text, font and palette from the model, then hands the option to the
// subclass's Estiliza. Estiliza comes last so that its colours and font prevail over those the
// model supplies.
void PinturaDeLinha::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Kept before the base call because the base may change the state, and the decision below must
    // rest on what the caller passed.
    const QStyle::State estado = option->state;
    QStyledItemDelegate::initStyleOption(option, index);
    // Restores the caller's bits and accepts those the base added, except selection and focus.
    // These two can therefore come from the caller alone: a cell passed as selected without focus
    // cannot leave here with focus.
    option->state = estado | (option->state & ~QStyle::State_Selected & ~QStyle::State_HasFocus);
    // Both bits must be set. Selection without focus, as when the user has moved to another
    // control, counts as not selected for the colours.
    Estiliza(*option, index.row(), (estado & QStyle::State_Selected) && (estado & QStyle::State_HasFocus));
}

// Reads a field of a given row by its number instead of moving the data set to it, since painting
// must not change the current row. A null or closed data set, an unknown field or a row not
// fetched yet gives an invalid QVariant, which the painters read as 0 or as null.
QVariant PinturaDeLinha::ValorDaLinha(db::Dataset* dados, const char* campo, int linha)
{
    if (!dados || !dados->Active())
        return {};
    db::Field* f = dados->FindField(QLatin1String(campo));
    // The view can ask for a row while the data set is being reopened or is still fetching; the
    // comparison with FetchedCount keeps such a row from being read.
    return f && linha < dados->FetchedCount() ? dados->valueAt(linha, f->Index()) : QVariant();
}

// The painter only borrows the data set, which must stay alive for as long as the grid can paint.
PinturaDaBaixa::PinturaDaBaixa(db::Dataset* baixas, QObject* parent) : PinturaDeLinha(parent), baixas_(baixas) {}

// Paints the text of one payment row. A value that cannot be read converts to 0, so such a row
// appears as an ordinary payment, not as a reversal.
void PinturaDaBaixa::Estiliza(QStyleOptionViewItem& option, int linha, bool selecionadaComFoco) const
{
    const QColor cor = CorDaBaixa(selecionadaComFoco, ValorDaLinha(baixas_, "ESTORNO", linha).toInt() == 1);
    option.palette.setColor(QPalette::Text, cor);
    // Styles draw selected text with HighlightedText and the rest with Text. Setting both keeps a
    // reversed payment red when its row is selected but the grid has no focus.
    option.palette.setColor(QPalette::HighlightedText, cor);
}

// As with payments, the focused selection wins, and it also drops the bold. Otherwise the title
// open in the window stands out in bold dark blue among the others of the conversion.
EstiloDaConversao EstiloDaCelulaDeConversao(bool selecionadaNaGradeComFoco, bool tituloAtual)
{
    if (selecionadaNaGradeComFoco)
        return {QColor(Qt::white), false};
    return tituloAtual ? EstiloDaConversao{QColor(Qt::darkBlue), true} : EstiloDaConversao{QColor(Qt::black), false};
}

// Takes a function instead of a key because the window can move to another title while the painter
// lives; the function is asked again for each cell painted.
PinturaDaConversao::PinturaDaConversao(db::Dataset* titulos, std::function<qint64()> tituloAtual, QObject* parent)
    : PinturaDeLinha(parent), titulos_(titulos), tituloAtual_(std::move(tituloAtual))
{
}

void PinturaDaConversao::Estiliza(QStyleOptionViewItem& option, int linha, bool selecionadaComFoco) const
{
    // A null key converts to 0 and could then equal a current title whose key is 0, so null is
    // excluded before the comparison.
    const QVariant chave = ValorDaLinha(titulos_, "SEQUENCIAL_TITULO_PAGAR", linha);
    const EstiloDaConversao estilo =
        EstiloDaCelulaDeConversao(selecionadaComFoco, !chave.isNull() && chave.toLongLong() == tituloAtual_());
    option.palette.setColor(QPalette::Text, estilo.cor);
    option.palette.setColor(QPalette::HighlightedText, estilo.cor);
    // Set in both cases, so a bold font that the model may have supplied does not remain on the
    // other titles.
    option.font.setBold(estilo.negrito);
}

// ---------------------------------------------------------------- report

RelatorioHistoricoPagamento::RelatorioHistoricoPagamento(db::Dataset& baixas, db::Dataset& titulo, db::Dataset& resumo)
{
    using namespace report;
    title = tr("Histórico Pagamento");
    // The report keeps references to the three data sets and reads them while printing, not here.
    // They must stay open and alive until the preview is over, and they must not be moved to
    // another title in between.
    dataset = &baixas;
    Band& cabecalho = addBand(BandType::PageHeader, QStringLiteral("QRBandCabecalho"), 120);
    // The company logo at the right of the title; no logo (or a failure
    // reading it) prints the header without one.
    if (const std::optional<QImage> logo = LogotipoEmpresa())
        cabecalho.add(image(QStringLiteral("QRImageLogotipo"), 600, 0, 120, 50, *logo));
    // Ends at 590, just short of the logo at 600, so a long title does not run into the image.
    Element nome = label(QStringLiteral("QRLabelTitulo"), 0, 0, 590, 24, tr("Histórico Pagamento"));
    nome.font.setBold(true);
    nome.font.setPointSize(14);
    cabecalho.add(nome);
    struct Campo {
        const char* rotulo;
        const char* campo;
        const char* formato;
    };
    // The format chooses how a value is read: one starting with d is a date, an empty one prints
    // the field's text, and anything else means an amount in cents. The numeric pattern itself is
    // not applied; FormataCentavos does the formatting. A new date format must therefore start
    // with a lower-case d.
    const Campo campos[] = {
        {"Empresa:", "RAZAO_SOCIAL_EMPRESA", ""}, {"N° Título:", "NUMERO_TITULO", ""},
        {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR", ""}, {"Vencimento:", "DATA_VENCIMENTO", "dd/MM/yyyy"},
        {"Valor:", "VALOR", "#,0.00;-#,0.00"},
    };
    // Five lines of 17 starting at 30 put the last at 98, ending at 114 inside the band's 120. A
    // sixth line would need a taller band.
    double topo = 30;
    for (const Campo& c : campos) {
        cabecalho.add(label(QStringLiteral("QRLabel_%1").arg(QLatin1String(c.campo)), 0, topo, 90, 16, tr(c.rotulo)));
        Element valor = label(QStringLiteral("QRDBText_%1").arg(QLatin1String(c.campo)), 95, topo, 500, 16, {});
        const QString campo = QString::fromLatin1(c.campo);
        const QString formato = QString::fromLatin1(c.formato);
        // The field name and the format are copied because the array they come from is gone when
        // the report prints, while the title's data set is held by reference. The value is thus
        // the one the title has at that moment.
        valor.onPrint = [&titulo, campo, formato](Element&, const PrintContext&, QString& texto) {
            db::Field* f = titulo.FindField(campo);
            // A field the title's query does not bring prints as empty text. This test has to come
            // first, since the other cases use the field.
            texto = !f ? QString()
                    : formato.startsWith(QLatin1Char('d')) ? f->AsDateTime().date().toString(formato)
                    : formato.isEmpty()                    ? f->AsString()
                                                           : FormataCentavos(f->AsCents());
        };
        cabecalho.add(valor);
        topo += 17;
    }
    struct Coluna {
        const char* legenda;
        const char* campo;
        double largura;
        bool valor;
    };
    // The widths and the 2-unit gaps add up: the last column starts at 628 and ends at 688.
    // Widening one column pushes those to its right by the same amount. The last flag marks
    // amounts, which are printed from cents and aligned right.
    const Coluna colunas[] = {
        {"Conc.", "CONCILIADO", 30, false},       {"Data", "DATA", 62, false},       {"Tipo", "CODIGO_TIPO_BAIXA", 34, false},
        {"Moeda", "CIFRA", 36, false},            {"Bruto", "VALOR_BRUTO", 62, true}, {"Acréscimos", "ACRESCIMOS", 62, true},
        {"Descontos", "DESCONTOS", 58, true},     {"Líquido", "VALOR_LIQUIDO", 62, true},
        {"Banco", "CODIGO_BANCO", 36, false},     {"Agência", "CODIGO_AGENCIA", 44, false},
        {"Conta", "CONTA_CORRENTE", 56, false},   {"Documento", "DOCUMENTO", 62, false},
        {"Usuário", "USUARIO", 60, false},
    };
    // This reference is still used after the next band is added, so addBand must not relocate the
    // bands it has already made.
    Band& colunasBanda = addBand(BandType::ColumnHeader, QStringLiteral("QRBandColunas"), 18);
    Band& detalhe = addBand(BandType::Detail, QStringLiteral("QRBandDetalhe"), 16);
    double esquerda = 0;
    // Heading and detail cell are made in the same pass from the same left edge and width, so the
    // two bands stay aligned when a column is added or resized.
    for (const Coluna& c : colunas) {
        Element cab = label(QStringLiteral("QRLabelColuna_%1").arg(QLatin1String(c.campo)), esquerda, 0, c.largura, 16,
                            tr(c.legenda));
        cab.font.setBold(true);
        cab.font.setPointSize(7);
        colunasBanda.add(cab);
        Element v = dbText(QStringLiteral("QRDBTextBaixa_%1").arg(QLatin1String(c.campo)), esquerda, 0, c.largura, 16,
                           QString::fromLatin1(c.campo));
        v.font.setPointSize(7);
        if (c.valor) {
            // "#,0.00;-#,0.00": exact cents, the sign before a negative amount.
            const QString campo = QString::fromLatin1(c.campo);
            // Reads through the context's data set, which stands on the row being printed. The
            // name is captured by copy because the column array does not outlive the constructor.
            v.onPrint = [campo](Element&, const PrintContext& ctx, QString& texto) {
                texto = FormataCentavos(ctx.dataset->FieldByName(campo).AsCents());
            };
            v.alignment = Qt::AlignRight | Qt::AlignTop;
        } else if (QLatin1String(c.campo) == QLatin1String("DATA")) {
            v.displayFormat = QStringLiteral("dd/MM/yyyy");
        }
        detalhe.add(v);
        // The extra 2 units separate a right-aligned amount from the text of the next column.
        esquerda += c.largura + 2;
    }
    Band& resumoBanda = addBand(BandType::Summary, QStringLiteral("QRBandResumo"), 1.3 * kPolegada);
    struct Linha {
        const char* nome;
        const char* legenda;
        double topo;
        // A function instead of a field name, because the lines draw on different data sets and
        // the open balance chooses its source when it prints.
        std::function<qint64()> valor;
    };
    // Builds a reader for one field of the title. Capturing the bare pointer is enough since the
    // names passed are string literals, which last as long as the program. A field that does not
    // exist gives 0.
    const auto doTitulo = [&titulo](const char* campo) {
        return [&titulo, campo] {
            db::Field* f = titulo.FindField(QLatin1String(campo));
            return f ? f->AsCents() : qint64(0);
        };
    };
    // As for the title, but the summary query may be closed or without rows, and then the line
    // prints zero.
    const auto doResumo = [&resumo](const char* campo) {
        return [&resumo, campo] {
            db::Field* f = resumo.Active() && !resumo.IsEmpty() ? resumo.FindField(QLatin1String(campo)) : nullptr;
            return f ? f->AsCents() : qint64(0);
        };
    };
    // The nome of each entry becomes part of two element names, QRLabel and QRValor plus the nome,
    // and AjustaLinhas looks them up by it. Renaming LiquidadoN, LiquidadoE or EmAberto here
    // requires the same change there.
    const Linha linhas[] = {
        {"Original", "Original", 0.3646, doTitulo("VALOR")},
        {"Atualizado", "Atualizado", 0.5312, doTitulo("VALOR_LIQUIDO")},
        {"LiquidadoN", "Liquidado", kLinhaNacional, doResumo("VALOR_LIQUIDADO_N")},
        {"LiquidadoE", "Liquidado", kLinhaEstrangeira, doResumo("VALOR_LIQUIDADO1_E")},
        {"EmAberto", "Em Aberto", kLinhaEmAberto, [&baixas, &titulo] {
             // The open balance comes with the payments, already computed for the server's date.
             // Each payment row carries the same figure, so it does not matter on which row the
             // detail band left the data set when the summary prints.
             if (baixas.Active() && !baixas.IsEmpty())
                 if (db::Field* f = baixas.FindField(QLatin1String("VALOR_ABERTO")))
                     return f->AsCents();
             // Without payments there is no row to take the balance from, so the title's updated
             // value stands in. The window's summary follows the same rule, and the two must
             // change together.
             db::Field* f = titulo.FindField(QLatin1String("VALOR_ATUALIZADO"));
             return f ? f->AsCents() : qint64(0);
         }},
    };
    for (const Linha& l : linhas) {
        resumoBanda.add(label(QStringLiteral("QRLabel%1").arg(QLatin1String(l.nome)), 400, l.topo * kPolegada, 120, 16,
                              tr(l.legenda)));
        Element v = label(QStringLiteral("QRValor%1").arg(QLatin1String(l.nome)), 520, l.topo * kPolegada, 150, 16, {});
        v.alignment = Qt::AlignRight | Qt::AlignTop;
        // A copy for the lambda: capturing l would leave a reference into the local array, which
        // no longer exists when the report prints.
        const auto valor = l.valor;
        v.onPrint = [valor](Element&, const PrintContext&, QString& texto) { texto = FormataCentavos(valor()); };
        resumoBanda.add(v);
    }
    Band& rodape = addBand(BandType::PageFooter, QStringLiteral("QRBandRodape"), 20);
    rodape.add(label(QStringLiteral("QRLabelProduto"), 0, 0, 250, 16, tr("Kepra Financeiro")));
    Element emissao = label(QStringLiteral("QRSysDataEmissao"), 260, 0, 250, 16, tr("Emissão : "));
    emissao.kind = ElementKind::SysData;
    emissao.sysData = SysDataKind::DateTime;
    rodape.add(emissao);
    Element pagina = label(QStringLiteral("QRSysDataPagina"), 600, 0, 100, 16, tr("Página "));
    pagina.kind = ElementKind::SysData;
    pagina.sysData = SysDataKind::PageNumber;
    rodape.add(pagina);
}

// Closes the gap left by a settled line the window does not show, so call it after construction
// and before printing. With the national line alone, the open balance moves up from 99 to 83. With
// the foreign line alone, that line also moves up, from 83 to 67. With both visible the positions
// stay as built. If both flags are false, the first case applies and the national line prints.
void RelatorioHistoricoPagamento::AjustaLinhas(bool nacionalVisivel, const QString& legendaNacional,
                                               bool estrangeiraVisivel, const QString& legendaEstrangeira)
{
    // Moves the caption and the amount together, so they cannot end up on different lines. An
    // element that is not found is skipped.
    const auto mostra = [this](const char* nome, bool visivel, double topo) {
        for (const QString& prefixo : {QStringLiteral("QRLabel"), QStringLiteral("QRValor")})
            if (report::Element* e = element(prefixo + QLatin1String(nome))) {
                e->visible = visivel;
                e->top = topo * kPolegada;
            }
    };
    if (!estrangeiraVisivel) {
        mostra("LiquidadoE", false, kLinhaEstrangeira);
        mostra("EmAberto", true, kLinhaEstrangeira);
        // The result of element is used without a test here, which relies on the constructor
        // having added a line with this nome.
        element(QStringLiteral("QRLabelLiquidadoN"))->text = legendaNacional;
    } else if (!nacionalVisivel) {
        mostra("LiquidadoN", false, kLinhaNacional);
        mostra("LiquidadoE", true, kLinhaNacional);
        mostra("EmAberto", true, kLinhaEstrangeira);
        element(QStringLiteral("QRLabelLiquidadoE"))->text = legendaEstrangeira;
    }
}

// ---------------------------------------------------------------- invoice attachments

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent)
    : QDialog(parent), Q_NotaEntradaAnexos(std::make_unique<db::Query>())
{
    // The object name keeps the F_ form without the T, as the other dialog does. The query is only
    // prepared here; it has no parameter value and stays closed until AbreAnexos.
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setWindowTitle(tr("Titulo Pagar Detalhe Anexos Nota Entrada"));
    Q_NotaEntradaAnexos->SetSQLText(QString::fromUtf8(kSqlNotaEntradaAnexos));
    auto* l = new QVBoxLayout(this);
    cxGridAnexos = new forms::TDBGrid(this);
    AbaDoTitulo::PreparaGrade(cxGridAnexos, QStringLiteral("cxGridAnexos"), Q_NotaEntradaAnexos.get(),
                              {{"ORIGEM", "Origem", 150}, {"DESCRICAO", "Descrição", 300}, {"NOME_ARQUIVO", "Arquivo", 200}});
    l->addWidget(cxGridAnexos);
    // A click opens the file only on the file name's column; elsewhere it just selects. ColumnAt
    // is tested because a position may have no column. AbreAnexoAtual reads the query's current
    // row, not the clicked index, so it depends on the grid having moved the query to the clicked
    // row.
    connect(cxGridAnexos, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        guarded([this, i] {
            if (forms::GridColumn* c = cxGridAnexos->ColumnAt(i.column()); c && c->FieldName() == QLatin1String("NOME_ARQUIVO"))
                AbreAnexoAtual();
        });
    });
}

// Defaulted here, where db::Query is a complete type, as the unique_ptr needs in order to destroy
// it.
TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() = default;

// Loads the attachments of one invoice and tells whether there are any, so that the caller can
// warn instead of showing an empty window. It can be called again for another invoice.
bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreAnexos(qint64 notaEntrada)
{
    Q_NotaEntradaAnexos->Close();
    Q_NotaEntradaAnexos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(notaEntrada);
    Q_NotaEntradaAnexos->Open();
    return !Q_NotaEntradaAnexos->IsEmpty();
}

// Opens the file of the current row. TIPO goes along with the id because the ids come from two
// tables: the same number can be an attachment of an invoice (N) and another of a title (T).
// Without rows it returns an empty string and opens nothing.
QString TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreAnexoAtual()
{
    db::Query& q = *Q_NotaEntradaAnexos;
    if (q.IsEmpty())
        return {};
    return AbreAnexo(OrigemDoTipo(q.FieldByName(QStringLiteral("TIPO")).AsString()),
                     q.FieldByName(QStringLiteral("ID_ANEXO")).AsLargeInt(), PastaBase, Abre);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* parent)
    : QDialog(parent), Q_VencimentosNotaEntrada(std::make_unique<db::Query>())
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setWindowTitle(tr("Vencimentos da Nota de Entrada"));
    Q_VencimentosNotaEntrada->SetSQLText(QString::fromUtf8(kSqlVencimentosNota));
    auto* l = new QVBoxLayout(this);
    DBGrid1 = new forms::TDBGrid(this);
    AbaDoTitulo::PreparaGrade(DBGrid1, QStringLiteral("DBGrid1"), Q_VencimentosNotaEntrada.get(),
                              {{"ORIGEM", "Origem", 120}, {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                               {"CODIGO_ESPECIE", "Espécie", 50}, {"NUMERO_TITULO", "Número Título", 100},
                               {"DATA_EMISSAO", "Emissão", 80}, {"DATA_VENCIMENTO", "Vencimento", 80},
                               {"VALOR", "Valor", 90}, {"VALOR_ABERTO", "Aberto", 90},
                               {"VALOR_LIQUIDADO", "Liquidado", 90}});
    AbaDoTitulo::FormatoAoAbrir(*Q_VencimentosNotaEntrada, QStringLiteral(",0.00"),
                                {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"});
    l->addWidget(DBGrid1);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() = default;

// The caller has to fill pb_Sequencial_Nota_Entrada first, since the key is taken from there and
// not from a parameter. Reopening with another key replaces the list.
void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::AbreVencimentos()
{
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(pb_Sequencial_Nota_Entrada);
    Q_VencimentosNotaEntrada->Open();
}

// Hands out the same text the payments tab runs, including the FILTRO mark, which as an SQL
// comment has no effect while it stays in place. Whoever runs it must bind both :sequencial and
// :HOJE.
QString SqlBaixaHistorico() { return QString::fromUtf8(kSqlBaixa); }

// ---------------------------------------------------------------- the tabs

AbaHistorico::AbaHistorico(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
    : AbaDoTitulo(detalhe, lista, QStringLiteral("AbaHistorico"))
{
    // Creates a query with its text set but still closed; the parameters are bound in
    // AbreHistorico and the methods it calls.
    const auto consulta = [](const char* sql) {
        auto q = std::make_unique<db::Query>();
        q->SetSQLText(QString::fromUtf8(sql));
        return q;
    };
    Q_Baixa = consulta(kSqlBaixa);
    Q_Resumo = consulta(kSqlResumo);
    Q_Total = consulta(kSqlTotal);
    Q_HistoricoCancelamento = consulta(kSqlCancelamento);
    Q_HistoricoCancelamentoPagFor = consulta(kSqlCancelamentoPagFor);
    Q_HistoricoAprovacao = consulta(kSqlAprovacao);
    Q_NotaEntrada = consulta(kSqlNotaEntrada);
    Q_TipoBaixa = consulta(kSqlTipoBaixa);
    Q_TitulosAdiantamento = consulta(kSqlTitulosAdiantamento);
    Q_ConversaoOrigem = consulta(kSqlConversaoOrigem);
    Q_ConversaoDestino = consulta(kSqlConversaoDestino);
    // " &Anexos" only while the invoice list has a current row.
    Q_NotaEntrada->AfterOpen = [this](db::Dataset& d) { B_AnexosNotaEntrada->setEnabled(!d.IsEmpty()); };
    // The amounts' display formats, at every opening.
    const QString decimal = QStringLiteral(",0.00");
    // The part after the semicolon is for negative amounts: it keeps the sign in front of the
    // number.
    const QString comSinal = QStringLiteral(",0.00;-,0.00");
    FormatoAoAbrir(*Q_Resumo, decimal, {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"});
    FormatoAoAbrir(*Q_NotaEntrada, decimal, {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"});
    FormatoAoAbrir(*Q_TipoBaixa, decimal, {"VALOR_PAGO"});
    FormatoAoAbrir(*Q_TitulosAdiantamento, comSinal, {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"});
    FormatoAoAbrir(*Q_ConversaoOrigem, comSinal, {"VALOR"});
    FormatoAoAbrir(*Q_ConversaoDestino, comSinal, {"VALOR"});
    FormatoAoAbrir(*Q_HistoricoCancelamento, QStringLiteral("##,###,##0.00"), {"VALOR"});
    // The click handlers prepare a window and pass it to these functions, which can be replaced.
    // The window is a local variable of the handler, so a replacement must be done with it on
    // returning; exec satisfies this because it returns when the window closes.
    MostraAnexosNota = [](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& janela) { janela.exec(); };
    MostraVencimentos = [](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& janela) { janela.exec(); };
    // The same rule holds for the report: it is a local of b_imprimirClick, so it must no longer
    // be needed when this returns.
    MostraRelatorio = [this](report::Report& r) { report::previewReport(r, &detalhe_); };
    // The queries have to exist by now: the grids and the painters receive plain pointers to them
    // and are not told of a later replacement.
    criaControles();
    criaGradesDeAdiantamentoEConversao();
    // Nothing is queried during construction. The loading is left to a step of the window's show,
    // by which time the labels, buttons and grids it fills have been created.
    detalhe_.AdicionaPassoShow({QStringLiteral("historicos"), [this] { AbreHistorico(); }});
}

AbaHistorico::~AbaHistorico() = default;

// Fills the tabs of the detail window, which are looked up by name. The payments and invoice tabs
// get buttons and totals of their own; the simple histories go through one helper at the end.
void AbaHistorico::criaControles()
{
    QWidget* pagamentos = detalhe_.Aba(QStringLiteral("TabSheet3"));
    auto* coluna = new QVBoxLayout(pagamentos);
    DBGrid1 = new forms::TDBGrid(pagamentos);
    PreparaGrade(DBGrid1, QStringLiteral("DBGrid1"), Q_Baixa.get(),
                 {{"CONCILIADO", "Conc.", 36}, {"DATA", "Data", 80}, {"CODIGO_TIPO_BAIXA", "Tipo", 40},
                  {"CIFRA", "Moeda", 44}, {"VALOR_BRUTO", "Bruto", 80}, {"ACRESCIMOS", "Acréscimos", 80},
                  {"DESCONTOS", "Descontos", 80}, {"VALOR_LIQUIDO", "Líquido", 80}, {"VALOR_COTACAO", "Cotação", 70},
                  {"CODIGO_BANCO", "Banco", 44}, {"CODIGO_AGENCIA", "Agência", 56}, {"CONTA_CORRENTE", "Conta", 70},
                  {"SITUACAO", "Situação", 70}, {"DOCUMENTO", "Documento", 80}, {"OBSERVACAO", "Observações", 160},
                  {"USUARIO", "Usuário", 70}, {"DATA_CRIACAO", "Data Criação", 110}});
    // setItemDelegate does not take ownership, so the grid is made the painter's parent and frees
    // it.
    Pintura = new PinturaDaBaixa(Q_Baixa.get(), DBGrid1);
    DBGrid1->setItemDelegate(Pintura);
    coluna->addWidget(DBGrid1, 1);
    auto* resumo = new QGridLayout;
    LOriginal = rotulo(pagamentos, "LOriginal");
    LAtualizado = rotulo(pagamentos, "LAtualizado");
    // The captions of the two settled lines are kept as members because their text carries a
    // currency symbol and they are hidden along with the amounts; the other captions are fixed.
    LLiquidadoNLegenda = rotulo(pagamentos, "LLiquidadoNLegenda");
    LLiquidadoN = rotulo(pagamentos, "LLiquidadoN");
    LLiquidado1ELegenda = rotulo(pagamentos, "LLiquidado1ELegenda");
    LLiquidado1E = rotulo(pagamentos, "LLiquidado1E");
    LEmAberto = rotulo(pagamentos, "LEmAberto");
    resumo->addWidget(new QLabel(tr("Original"), pagamentos), 0, 0);
    resumo->addWidget(LOriginal, 0, 1);
    resumo->addWidget(new QLabel(tr("Atualizado"), pagamentos), 1, 0);
    resumo->addWidget(LAtualizado, 1, 1);
    resumo->addWidget(LLiquidadoNLegenda, 2, 0);
    resumo->addWidget(LLiquidadoN, 2, 1);
    resumo->addWidget(LLiquidado1ELegenda, 3, 0);
    resumo->addWidget(LLiquidado1E, 3, 1);
    resumo->addWidget(new QLabel(tr("Em Aberto"), pagamentos), 4, 0);
    resumo->addWidget(LEmAberto, 4, 1);
    resumo->addWidget(new QLabel(tr("Legenda: Liquidação, Estorno"), pagamentos), 0, 2);
    b_imprimir = forms::FlatButton(pagamentos, QStringLiteral("b_imprimir"), tr("Im&prime"));
    resumo->addWidget(b_imprimir, 4, 2);
    coluna->addLayout(resumo);
    // The click goes through guarded, like the other buttons of these tabs, so b_imprimirClick can
    // abort without an exception travelling up into Qt's event loop.
    QObject::connect(b_imprimir, &QToolButton::clicked, this, [this] { guarded([this] { b_imprimirClick(); }); });
    MenuDaGrade(DBGrid1, "PopupMenuPagamentos", {{"Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), b_imprimir}});

    QWidget* nota = detalhe_.Aba(QStringLiteral("TabSheet6"));
    auto* colunaNota = new QVBoxLayout(nota);
    // Created first but added to the layout last, so it sits at the bottom of the tab.
    // mostraResumo shows it only for an advance.
    p_Total = new QWidget(nota);
    p_Total->setObjectName(QStringLiteral("p_Total"));
    auto* totais = new QFormLayout(p_Total);
    LValorAdiantamento = rotulo(p_Total, "LValorAdiantamento");
    LCompensado = rotulo(p_Total, "LCompensado");
    LRessarcido = rotulo(p_Total, "LRessarcido");
    LSaldo = rotulo(p_Total, "LSaldo");
    totais->addRow(tr("Valor Título"), LValorAdiantamento);
    totais->addRow(tr("Compensado"), LCompensado);
    totais->addRow(tr("Ressarcido"), LRessarcido);
    totais->addRow(tr("Saldo"), LSaldo);
    DBGridNotaEntrada = new forms::TDBGrid(nota);
    PreparaGrade(DBGridNotaEntrada, QStringLiteral("DBGridNotaEntrada"), Q_NotaEntrada.get(),
                 {{"NUMERO_NOTA", "Nota Entrada", 80}, {"ESPECIE", "Espécie", 50}, {"SERIE", "Série", 40},
                  {"DATA_ENTRADA", "Data Entrada", 80}, {"DATA_EMISSAO", "Data Emissão", 80},
                  {"DESC_CATEGORIA", "Categoria", 150}, {"VALOR_TOTAL", "Valor Total", 90},
                  {"VALOR_PAGO", "Valor Pago", 90}, {"ADIANTAMENTO", "Valor Adiantamento", 90},
                  {"ORDEM_COMPRA", "Ordem Compra", 150}});
    colunaNota->addWidget(DBGridNotaEntrada, 1);
    B_AnexosNotaEntrada = forms::FlatButton(nota, QStringLiteral("B_AnexosNotaEntrada"), tr(" &Anexos"));
    B_Vencimentos = forms::FlatButton(nota, QStringLiteral("B_Vencimentos"), tr("&Vencimentos"));
    auto* botoesNota = new QHBoxLayout;
    botoesNota->addWidget(B_Vencimentos);
    botoesNota->addWidget(B_AnexosNotaEntrada);
    botoesNota->addStretch();
    colunaNota->addLayout(botoesNota);
    QObject::connect(B_Vencimentos, &QToolButton::clicked, this, [this] { guarded([this] { B_VencimentosClick(); }); });
    MenuDaGrade(DBGridNotaEntrada, "PopupMenuNotaEntrada",
                {{"Vencimentos1", "&Vencimentos", QKeySequence(Qt::ALT | Qt::Key_V), B_Vencimentos}});
    QObject::connect(B_AnexosNotaEntrada, &QToolButton::clicked, this,
                     [this] { guarded([this] { B_AnexosNotaEntradaClick(); }); });
    // Lists the titles settled with this advance, so like the totals it is shown only when the
    // title is an advance.
    gbTipoBaixa = new QGroupBox(tr("Tipo Baixa"), nota);
    gbTipoBaixa->setObjectName(QStringLiteral("gbTipoBaixa"));
    auto* colunaTipoBaixa = new QVBoxLayout(gbTipoBaixa);
    DBGridTipoBaixa = new forms::TDBGrid(gbTipoBaixa);
    PreparaGrade(DBGridTipoBaixa, QStringLiteral("DBGridTipoBaixa"), Q_TipoBaixa.get(),
                 {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60}, {"NUMERO_TITULO", "Número", 100},
                  {"RAZAO_SOCIAL", "Fornecedor", 220}, {"DATA_BAIXA", "Data Baixa", 80}, {"VALOR_PAGO", "Valor Pago", 90}});
    colunaTipoBaixa->addWidget(DBGridTipoBaixa);
    colunaNota->addWidget(gbTipoBaixa, 1);
    colunaNota->addWidget(p_Total);

    // For tabs that hold a single grid. No pointer is kept: the tab owns the grid, and it can be
    // reached by its object name.
    const auto gradeDaAba = [](QWidget* aba, const QString& nome, db::Dataset* dados,
                               std::initializer_list<ColunaGrade> colunas) {
        auto* l = new QVBoxLayout(aba);
        auto* g = new forms::TDBGrid(aba);
        PreparaGrade(g, nome, dados, colunas);
        l->addWidget(g);
    };
    gradeDaAba(detalhe_.Aba(QStringLiteral("tbHistoricoCancelamentoBaixa")), QStringLiteral("DBGridCancelamento"),
               Q_HistoricoCancelamento.get(),
               {{"DATA_CRIACAO", "Cancelamento", 120}, {"USUARIO", "Usuário", 90}, {"DATA", "Baixa", 80},
                {"VALOR", "Valor", 90}});
    gradeDaAba(detalhe_.Aba(QStringLiteral("TabSheet7")), QStringLiteral("DBGridCancelamentoPagFor"),
               Q_HistoricoCancelamentoPagFor.get(),
               {{"DATA_CANCELAMENTO", "Cancelamento", 120}, {"USUARIO", "Usuário", 90},
                {"NUMERO_PAGAMENTO", "Pagamento", 80}, {"DATA_PAGAMENTO", "Data", 80}, {"NOME_ARQUIVO", "Arquivo", 160},
                {"RETORNO", "Retorno", 80}});
    gradeDaAba(detalhe_.Aba(QStringLiteral("tbsHistoricoAprovacao")), QStringLiteral("DBGridAprovacao"),
               Q_HistoricoAprovacao.get(), {{"TIPO", "Tipo", 100}, {"USUARIO", "Usuário", 100}, {"DATA", "Data", 120}});
}

void AbaHistorico::criaGradesDeAdiantamentoEConversao()
{
    QWidget* adiantamentos = detalhe_.Aba(QStringLiteral("tabTitulosAdiantamento"));
    auto* colunaAdiantamentos = new QVBoxLayout(adiantamentos);
    DBGrid7 = new forms::TDBGrid(adiantamentos);
    PreparaGrade(DBGrid7, QStringLiteral("DBGrid7"), Q_TitulosAdiantamento.get(),
                 {{"SEQUENCIAL_TITULO_ADIANTAMENTO", "Chave", 60}, {"NUMERO_TITULO", "Número Título", 100},
                  {"VALOR", "Valor Título", 90}, {"DATA_BAIXA", "Data Baixa", 80}, {"RAZAO_SOCIAL", "Fornecedor", 220},
                  {"VALOR_PAGO", "Valor Pago", 90}, {"TOTAL_PAGO", "Total Pago", 90}});
    colunaAdiantamentos->addWidget(DBGrid7);

    QWidget* conversao = detalhe_.Aba(QStringLiteral("tbs_Conversao"));
    auto* colunaConversao = new QVBoxLayout(conversao);
    auto* cabecalho = new QFormLayout;
    LConversao = rotulo(conversao, "LConversao");
    LDataConversao = rotulo(conversao, "LDataConversao");
    LValorConversao = rotulo(conversao, "LValorConversao");
    cabecalho->addRow(tr("Conversão"), LConversao);
    cabecalho->addRow(tr("Data"), LDataConversao);
    cabecalho->addRow(tr("Valor"), LValorConversao);
    colunaConversao->addLayout(cabecalho);
    // Builds one side of the conversion. The painter comes back through a reference to the member
    // pointer, so each call fills its own, and the grid owns it. Both grids have the same columns,
    // which requires the two queries to keep the same column names.
    const auto gradeDaConversao = [&](const QString& nome, db::Query* dados, PinturaDaConversao*& pintura) {
        auto* g = new forms::TDBGrid(conversao);
        PreparaGrade(g, nome, dados,
                     {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60}, {"RAZAO_SOCIAL", "Fornecedor", 200},
                      {"DATA_EMISSAO", "Emissão", 80}, {"DATA_VENCIMENTO", "Vencimento", 80}, {"VALOR", "Valor", 90},
                      {"CODIGO_EMPRESA_LOCAL", "Local", 40}, {"CODIGO_EMPRESA", "Empresa", 50},
                      {"NUMERO_TITULO", "Número Título", 100}, {"SEQUENCIAL_CONVERSAO", "Conversão", 60},
                      {"DATA", "Data", 80}, {"CODIGO_ESPECIE", "Esp", 40}});
        // The painter asks for the key while painting, so the bold row follows the title the
        // window holds. The title can be on either side of the conversion, so both grids get the
        // marking.
        pintura = new PinturaDaConversao(dados, [this] { return ChaveTitulo(); }, g);
        g->setItemDelegate(pintura);
        colunaConversao->addWidget(g, 1);
        return g;
    };
    DBGridConversaoOrigem = gradeDaConversao(QStringLiteral("DBGridConversaoOrigem"), Q_ConversaoOrigem.get(), PinturaOrigem);
    DBGridConversaoDestino =
        gradeDaConversao(QStringLiteral("DBGridConversaoDestino"), Q_ConversaoDestino.get(), PinturaDestino);
}

// Loads the advances and the conversion of the title. It is part of AbreHistorico and is given the
// same key, so the tabs cannot show different titles.
void AbaHistorico::abreAdiantamentosEConversao(qint64 chave)
{
    Q_TipoBaixa->Close();
    Q_TipoBaixa->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    Q_TipoBaixa->Open();
    Q_TitulosAdiantamento->Close();
    Q_TitulosAdiantamento->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    Q_TitulosAdiantamento->Open();
    db::Query item;
    // A title can be a source in one conversion and a destination in another; MAX picks the
    // highest number. As an aggregate without GROUP BY the query always returns one row, with null
    // when the title has no conversion, so the field can be read without an empty test.
    item.SetSQLText(QStringLiteral("SELECT MAX(SEQUENCIAL_CONVERSAO) FROM KEPRA_FIN.ITEM_CONVERSAO_PAGAR\n"
                                   " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE"));
    item.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    item.Open();
    const QVariant conversao = item.Fields(0).Value();
    for (db::Query* q : {Q_ConversaoOrigem.get(), Q_ConversaoDestino.get()}) {
        q->Close();
        // Bound as a variant so that a null stays null: the comparison then matches nothing and
        // both grids open empty, where an integer would have become 0.
        q->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).SetValue(conversao);
        q->Open();
    }
    db::Query& d = *Q_ConversaoDestino;
    // The heading is read from the row the destination query stands on after opening. Without
    // destinations the three texts are cleared, so nothing of a previously shown title remains.
    const bool comDestino = !d.IsEmpty();
    LConversao->setText(comDestino ? d.FieldByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).AsString() : QString());
    LDataConversao->setText(comDestino ? d.FieldByName(QStringLiteral("DATA")).AsDate().toString(QStringLiteral("dd/MM/yyyy"))
                                       : QString());
    LValorConversao->setText(comDestino ? FormataCentavos(d.FieldByName(QStringLiteral("VALOR")).AsCents()) : QString());
}

// Reloads every history of the current title. Each query is closed, bound and opened again, so a
// repeated show brings fresh data. The labels are filled at the very end, because they combine
// several of these queries.
void AbaHistorico::AbreHistorico()
{
    const qint64 chave = ChaveTitulo();
    Q_Baixa->Close();
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetAsInteger(chave);
    // The balance is computed for the server's date, so a wrong clock on the workstation does not
    // change it.
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetAsDate(DataHoraServidor().date());
    Q_Baixa->Open();
    // Printing needs at least one payment; b_imprimirClick checks this again for itself.
    b_imprimir->setEnabled(!Q_Baixa->IsEmpty());
    db::Query config;
    // Left joins, so a currency that is not configured leaves its symbol empty without losing the
    // row and the other symbol.
    config.SetSQLText(QStringLiteral("SELECT K.MOEDA_ESTRANGEIRA1, K.MOEDA_ESTRANGEIRA2, N.CIFRA NACIONAL, E.CIFRA ESTRANGEIRA\n"
                                     "  FROM KEPRA.CONFIG_KEPRA K\n"
                                     "  LEFT JOIN KEPRA_FIN.INDICE N ON N.CODIGO_INDICE = K.MOEDA_NACIONAL\n"
                                     "  LEFT JOIN KEPRA_FIN.INDICE E ON E.CODIGO_INDICE = K.MOEDA_ESTRANGEIRA1"));
    config.Open();
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial")).SetAsInteger(chave);
    // The first and second foreign currencies the title was paid in.
    db::Query pagas;
    // Grouping gives each foreign currency once, ordered by its earliest movement. A title paid in
    // currency 3, then 5, then 3 again yields 3 and 5. A payment without either currency field
    // drops out, since null compared with the national currency is not true.
    pagas.SetSQLText(QStringLiteral("SELECT NVL(P.MOEDA_PAGAMENTO, P.CODIGO_INDICE) MOEDA FROM KEPRA_FIN.PAGAMENTO_TITULO P\n"
                                    " CROSS JOIN KEPRA.CONFIG_KEPRA K\n"
                                    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :chave\n"
                                    "   AND NVL(P.MOEDA_PAGAMENTO, P.CODIGO_INDICE) <> K.MOEDA_NACIONAL\n"
                                    " GROUP BY NVL(P.MOEDA_PAGAMENTO, P.CODIGO_INDICE)\n"
                                    " ORDER BY MIN(P.SEQUENCIAL_MOVIMENTO_BANCARIO), MIN(P.ID_PAGAMENTO_TITULO)"));
    pagas.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    pagas.Open();
    // Takes at most two currencies; further ones are left out. When the rows run out, a null is
    // bound, so nothing of an earlier title stays in the parameter and the matching sum comes out
    // as 0.
    for (const char* moeda : {"moeda_internacional1", "moeda_internacional2"}) {
        Q_Resumo->ParamByName(QString::fromLatin1(moeda)).SetValue(pagas.Eof() ? QVariant() : pagas.Fields(0).Value());
        if (!pagas.Eof())
            pagas.Next();
    }
    // Opened only now, when the key and both currencies are bound.
    Q_Resumo->Open();
    // Kept in members because mostraResumo builds the captions from them after this function's
    // configuration query is out of reach.
    cifraNacional_ = config.FieldByName(QStringLiteral("NACIONAL")).AsString();
    cifraEstrangeira_ = config.FieldByName(QStringLiteral("ESTRANGEIRA")).AsString();
    abreTotal(*Q_Total, chave);
    Q_HistoricoCancelamento->Close();
    Q_HistoricoCancelamento->ParamByName(QStringLiteral("sequencial_titulo")).SetAsInteger(chave);
    Q_HistoricoCancelamento->Open();
    Q_HistoricoCancelamentoPagFor->Close();
    Q_HistoricoCancelamentoPagFor->ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    Q_HistoricoCancelamentoPagFor->Open();
    // Its tab only while the title has such rows.
    detalhe_.PageControl1->setTabVisible(detalhe_.PageControl1->indexOf(detalhe_.Aba(QStringLiteral("TabSheet7"))),
                                         !Q_HistoricoCancelamentoPagFor->IsEmpty());
    // Opening this query also enables or disables the attachments button, through the AfterOpen
    // set in the constructor.
    Q_NotaEntrada->Close();
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(chave);
    Q_NotaEntrada->Open();
    Q_HistoricoAprovacao->Close();
    Q_HistoricoAprovacao->ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
    Q_HistoricoAprovacao->Open();
    abreAdiantamentosEConversao(chave);
    // Must stay after the openings above: it reads the payments, the summary, the totals and the
    // two symbols.
    mostraResumo();
}

// Refreshes the advance's totals alone, without reloading the other tabs. The key comes from the
// caller, not from ChaveTitulo, and the four labels then show that title's figures.
void AbaHistorico::ReabreTotal(qint64 chave)
{
    abreTotal(*Q_Total, chave);
    mostraTotais();
}

// Reads the query as it stands, without reopening it. A title with no totals row, such as one that
// is not an advance, gets zeros here, and mostraResumo hides the panel.
void AbaHistorico::mostraTotais()
{
    LValorAdiantamento->setText(FormataCentavos(centavos(*Q_Total, "VALOR_ADIANTAMENTO")));
    LCompensado->setText(FormataCentavos(centavos(*Q_Total, "T_COMPENSADO")));
    LRessarcido->setText(FormataCentavos(centavos(*Q_Total, "T_RESARCIDO")));
    LSaldo->setText(FormataCentavos(SaldoCentavos()));
}

// Fills the summary under the payments and decides which settled lines show. Printing later reads
// these labels back, so the captions and visibility set here also shape the report.
void AbaHistorico::mostraResumo()
{
    db::Query& t = Titulo();
    // Differs from centavos in looking the field up with FindField, so a title query that lacks
    // the column gives 0.
    const auto doTitulo = [&t](const char* c) {
        db::Field* f = t.Active() && !t.IsEmpty() ? t.FindField(QLatin1String(c)) : nullptr;
        return f ? f->AsCents() : qint64(0);
    };
    LOriginal->setText(FormataCentavos(ValorTituloCentavos()));
    LAtualizado->setText(FormataCentavos(doTitulo("VALOR_ATUALIZADO")));
    const qint64 nacional = centavos(*Q_Resumo, "VALOR_LIQUIDADO_N");
    const qint64 estrangeira = centavos(*Q_Resumo, "VALOR_LIQUIDADO1_E");
    LLiquidadoNLegenda->setText(tr("Liquidado %1").arg(cifraNacional_));
    LLiquidadoN->setText(FormataCentavos(nacional));
    // The first foreign line is captioned with the currency its sum was taken
    // in: the configured one, or the one the title was paid in.
    const QString cifra = Q_Resumo->Active() && !Q_Resumo->IsEmpty()
                              ? Q_Resumo->FieldByName(QStringLiteral("CIFRA_LIQUIDADO1_E")).AsString()
                              : QString();
    // The summary gives no symbol when neither currency resolves to a registered one; the
    // configured foreign symbol is then used so that the caption is not left bare.
    LLiquidado1ELegenda->setText(tr("Liquidado %1").arg(cifra.isEmpty() ? cifraEstrangeira_ : cifra));
    LLiquidado1E->setText(FormataCentavos(estrangeira));
    // The sum decides, not the existence of payments: foreign payments that net to zero hide the
    // line.
    const bool estrangeiraVisivel = estrangeira != 0;
    // At least one settled line always shows. With 0 national and 0 foreign the national one
    // appears with zero; with 0 national and 150.00 foreign only the foreign one does; with both
    // amounts non-zero both do.
    const bool nacionalVisivel = nacional != 0 || !estrangeiraVisivel;
    for (QLabel* l : {LLiquidadoNLegenda, LLiquidadoN})
        l->setVisible(nacionalVisivel);
    for (QLabel* l : {LLiquidado1ELegenda, LLiquidado1E})
        l->setVisible(estrangeiraVisivel);
    // The balance comes in the payment rows, so a title without payments uses its updated value
    // instead, as the report does.
    LEmAberto->setText(FormataCentavos(Q_Baixa->IsEmpty() ? doTitulo("VALOR_ATUALIZADO") : centavos(*Q_Baixa, "VALOR_ABERTO")));
    mostraTotais();
    // The test for rows comes before the field is read, so with no title loaded both advance
    // panels are simply hidden.
    const bool adiantamento =
        t.Active() && !t.IsEmpty() && t.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    p_Total->setVisible(adiantamento);
    gbTipoBaixa->setVisible(adiantamento);
}

void AbaHistorico::B_AnexosNotaEntradaClick()
{
    // The button's state is tested too, since the method can be called by something other than a
    // click. Without a current invoice there is no key to read.
    if (!B_AnexosNotaEntrada->isEnabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada janela(&detalhe_);
    // The list is loaded before anything is shown, so an invoice without attachments leads to a
    // warning and not to an empty window.
    if (janela.AbreAnexos(Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsLargeInt()))
        MostraAnexosNota(janela);
    else
        MessageDlg(tr("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), MsgType::Warning, mbOK);
}

void AbaHistorico::B_VencimentosClick()
{
    if (!B_Vencimentos->isEnabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    const qint64 nota = Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsLargeInt();
    // A missing or zero key does not identify an invoice, so the window is not opened for it.
    if (nota < 1)
        return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada janela(&detalhe_);
    // Has to precede AbreVencimentos, which reads the key from this member.
    janela.pb_Sequencial_Nota_Entrada = int(nota);
    janela.AbreVencimentos();
    MostraVencimentos(janela);
}

// The balance from the last opening of the totals, 0 when there is no row. It does not query
// again, so after a change to the advance ReabreTotal has to run first.
qint64 AbaHistorico::SaldoCentavos() { return centavos(*Q_Total, "SALDO"); }

// Prints what the tab already holds: the open queries are passed on without being run again, so
// paper and screen show the same figures.
void AbaHistorico::b_imprimirClick()
{
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        MessageDlg(tr("Não há Dados para Imprimir! "), MsgType::Information, mbOK);
        // There is no return after this, so the code relies on SilentAbort not coming back;
        // otherwise a report without payments would be built below.
        SilentAbort();
    }
    RelatorioHistoricoPagamento relatorio(*Q_Baixa, Titulo(), *Q_Resumo);
    // isHidden tells whether mostraResumo hid the label itself. isVisible would also be false
    // while another tab is in front, and the report would then lose lines that belong to it.
    relatorio.AjustaLinhas(!LLiquidadoN->isHidden(), LLiquidadoNLegenda->text(), !LLiquidado1E->isHidden(),
                           LLiquidado1ELegenda->text());
    MostraRelatorio(relatorio);
}

} // namespace kf::payables
