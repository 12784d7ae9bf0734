// The host's side of the sending dialog: the SQL of its queries as the
// dialog defines them, and opening the batch to send. Q_Arquivo's text ends
// with its outer query, so that the generators can append their batch filter
// ("WHERE V. ...") and then the order of the rows (ORDER BY V.TIPO,
// V.SEQUENCIAL_ITEM_PAGAMENTO), which makes a file the same on every run; an
// order inside the sub-query would not bind the outer query.
#include "host/host_windows.h"

namespace {

// Filters on the batch key and on its situation together, so a batch that exists but is in another
// situation gives no row, just like an unknown key; AbrePagamento tests for that with IsEmpty. The
// payment date comes twice: as a date through V.*, and as text in DATA_PAGAMENTO_ARQUIVO, where 5
// March 2024 reads 20240305.
const char* const kPagamento =
    "SELECT V.*, TO_CHAR(V.DATA_PAGAMENTO, 'YYYYMMDD') DATA_PAGAMENTO_ARQUIVO\n"
    "  FROM KEPRA_FIN.V_PAGAMENTO_ELETRONICO V\n"
    " WHERE V.TIPO = 'E'\n"
    "   AND V.SITUACAO = :SITUACAO\n"
    "   AND V.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO";

// The situation of the batches the dialog lists: those still to send (a
// batch sent is "E").
const char* const kSituacaoAEnviar = "A";

// The account and its bank are inner joins, so without either there is no row; a missing company
// only leaves its own columns empty, and TIPO_INSCRICAO_EMPRESA then falls to '01'. The CEP is cut
// after its hyphen is removed: 01310-100 gives 01310 and 100. For the HSBC pair, account 34567
// with digit 12 becomes 345671 and 2. The Santander code joins bank, agency and the company
// identification padded to 12: bank 33, agency 1234 and identification 123 give
// 331234000000000123. Bank and agency are cut to a maximum length but not padded.
const char* const kParametro =
    "SELECT P.DIRETORIO_ARQUIVO_REMESSA, P.SEQUENCIAL_PAGA_ELETRONICO,\n"
    "       C.IDENTIFICACAO_EMPRESA, C.CODIGO_CONVENIO_PAGAMENTO, C.CONTA_COMPLEMENTAR,\n"
    "       CASE WHEN E.TIPO_PESSOA = 'J' THEN '02' ELSE '01' END TIPO_INSCRICAO_EMPRESA,\n"
    "       C.CNPJ CNPJ_EMPRESA, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
    "       TRIM(NVL(E.ENDERECO, ' ') || ' ' || NVL(E.NUMERO, ' ')) ENDERECO, E.CIDADE, E.UF,\n"
    "       SUBSTR(REPLACE(E.CEP, '-', ''), 1, 5) CEP, SUBSTR(REPLACE(E.CEP, '-', ''), 6, 3) COMPLEMENTO_CEP,\n"
    "       C.CODIGO_BANCO, B.NOME BANCO, C.CODIGO_AGENCIA, C.DIGITO_AGENCIA, C.NUMERO_CONTA, C.DIGITO_CONTA,\n"
    "       CASE WHEN LENGTH(C.DIGITO_CONTA) > 1\n"
    "            THEN C.NUMERO_CONTA || SUBSTR(C.DIGITO_CONTA, 1, LENGTH(C.DIGITO_CONTA) - 1)\n"
    "            ELSE C.NUMERO_CONTA END NUMERO_CONTA_HSBC,\n"
    "       CASE WHEN LENGTH(C.DIGITO_CONTA) > 1 THEN SUBSTR(C.DIGITO_CONTA, LENGTH(C.DIGITO_CONTA), 1)\n"
    "            ELSE C.DIGITO_CONTA END DIGITO_CONTA_HSBC,\n"
    "       SUBSTR(TO_CHAR(C.CODIGO_BANCO), 1, 3) || SUBSTR(C.CODIGO_AGENCIA, 1, 5)\n"
    "         || CASE WHEN LENGTH(TRIM(C.IDENTIFICACAO_EMPRESA)) > 0\n"
    "                 THEN LPAD(C.IDENTIFICACAO_EMPRESA, 12, '0') ELSE '' END CODIGO_CONVENIO_SANTANDER,\n"
    "       B.VERSAO_LEIAUTE_ARQUIVO_PAGFOR, B.DENSIDADE_GRAVACAO_PAGFOR\n"
    "  FROM KEPRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO P\n"
    "  JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE\n"
    "  JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "  LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    " WHERE P.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE";

// Days late: from the initial due date to the payment date; paid on a Monday,
// a due date on a Saturday or Sunday counts from the Monday after it, however
// many weeks lie between ('D': 1 Sunday ... 7 Saturday).
#define KF_DIAS_ATRASO                                                                                          \
    "CASE WHEN T.DATA_VENCIMENTO_ORIGINAL IS NULL OR :DATA_PAGAMENTO IS NULL THEN 0\n"                          \
    "     ELSE ROUND(CAST(TRUNC(:DATA_PAGAMENTO) AS DATE) - CAST(TRUNC(T.DATA_VENCIMENTO_ORIGINAL) AS DATE))\n"   \
    "          - CASE WHEN TO_CHAR(:DATA_PAGAMENTO, 'D') <> '2' THEN 0\n"                                        \
    "                 WHEN TO_CHAR(T.DATA_VENCIMENTO_ORIGINAL, 'D') = '7' THEN 2\n"                              \
    "                 WHEN TO_CHAR(T.DATA_VENCIMENTO_ORIGINAL, 'D') = '1' THEN 1\n"                              \
    "                 ELSE 0 END END"

// The digits of a CNPJ or CPF as stored (without ".", "-" and "/").
#define KF_DIGITOS(c) "REPLACE(REPLACE(REPLACE(" c ", '.', ''), '-', ''), '/', '')"
// CPF_FORNECEDOR and CPF_FAVORECIDO: the digits but the last two
// right-padded with "0" to 13, then the last two (15 characters).
#define KF_CPF_15(c)                                                                                             \
    "CASE WHEN LENGTH(" KF_DIGITOS(c) ") >= 2 THEN RPAD(SUBSTR(" KF_DIGITOS(c) ", 1, LENGTH(" KF_DIGITOS(c)       \
    ") - 2), 13, '0') || SUBSTR(" KF_DIGITOS(c) ", LENGTH(" KF_DIGITOS(c) ") - 1, 2) END"
// An account whose digit has more than one character: the number followed by
// all but the digit's last character, and that last character alone.
#define KF_CONTA_HSBC(n, d) "CASE WHEN LENGTH(" d ") > 1 THEN " n " || SUBSTR(" d ", 1, LENGTH(" d ") - 1) ELSE " n " END"
// The counterpart of KF_CONTA_HSBC, and both must split at the same place or a character would be
// lost or doubled. Account 12345 with digit 67 gives 123456 there and 7 here; a digit of one
// character, or a null one, takes the ELSE branch in both and passes unchanged. The argument is
// pasted into the SQL several times, so give it a plain column name.
#define KF_DIGITO_HSBC(d) "CASE WHEN LENGTH(" d ") > 1 THEN SUBSTR(" d ", LENGTH(" d "), 1) ELSE " d " END"

// Each payment item reads its own modality row; an item written before items
// carried their row falls back to its title's first row (the lowest key), so
// a title with several rows still gives one line per item.
#define KF_MODALIDADE_DO_ITEM                                                                              \
    "(M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE OR (I.ID_TITULO_PAGAR_MODALIDADE IS NULL " \
    "AND M.ID_TITULO_PAGAR_MODALIDADE = (SELECT MIN(M1.ID_TITULO_PAGAR_MODALIDADE) "                      \
    "FROM KEPRA_FIN.TITULO_PAGAR_MODALIDADE M1 WHERE M1.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR)))"

// The favoured party of the modality row; only for the banks 399, 341 and 1
// the supplier's value stands in for a missing one.
#define KF_FAVORECIDO(coluna, fornecedor, saida)                                                              \
    "CASE WHEN M.CODIGO_BANCO_MODALIDADE IN (399, 341, 1) THEN NVL(M." coluna ", " fornecedor ") ELSE M." coluna \
    " END " saida

// Three levels, each using the aliases of the one inside. The innermost joins title items ('D')
// with account transfers ('T'); UNION ALL matches columns by position, so a column added to one
// branch needs its partner at the same place in the other. The middle level counts and sums the
// whole batch before any filter appended to the outer query, so QTD_PAGAMENTOS and VALOR_TOTAL do
// not shrink with it. The outer level charges VALOR_MORA: due Saturday the 1st and paid Monday the
// 3rd is 2 - 2 = 0 days and no charge; 3 days at 1.50 is 4.50.
const char* const kArquivo =
    "SELECT V.*, CASE WHEN V.DIAS_ATRASO > 0 THEN V.DIAS_ATRASO * V.MORA_DIARIA ELSE 0 END VALOR_MORA\n"
    "  FROM (SELECT X.*, COUNT(*) OVER () QTD_PAGAMENTOS, SUM(X.VALOR_BRUTO) OVER () VALOR_TOTAL,\n"
    "               " KF_CPF_15("X.CGC_FORNECEDOR") " CPF_FORNECEDOR,\n"
    "               " KF_CPF_15("X.CNPJ_FAVORECIDO") " CPF_FAVORECIDO,\n"
    "               " KF_CONTA_HSBC("X.CONTA_CORRENTE", "X.DIGITO_CONTA_CORRENTE") " CONTA_CORRENTE_HSBC,\n"
    "               " KF_DIGITO_HSBC("X.DIGITO_CONTA_CORRENTE") " DIGITO_CONTA_CORRENTE_HSBC,\n"
    "               LPAD(NVL(" KF_DIGITOS("X.CNPJ_FAVORECIDO") ", ''), 14, '0') || NVL(X.CODIGO_ISPB_FAVORECIDO, '')\n"
    "                 || NVL(X.TIPO_CONTA_TITULO_PAGAR, '') INFORMACAO_PIX\n"
    "          FROM (SELECT 'D' TIPO, I.SEQUENCIAL_ITEM_PAGAMENTO, T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR,\n"
    "                       T.NUMERO_TITULO, F.CGC CGC_FORNECEDOR, F.TIPO_PESSOA, M.MODALIDADE_PAGAMENTO,\n"
    "                       M.FINALIDADE_DOC, M.TIPO_DOCUMENTO, M.COMP_TIPO_SERVICO,\n"
    "                       BF.CODIGO_COMPENSACAO, M.CODIGO_BANCO_MODALIDADE,\n"
    "                       NVL(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR,\n"
    "                       NVL(M.CODIGO_AGENCIA_FORNECEDOR, F.CODIGO_AGENCIA) CODIGO_AGENCIA_FORNECEDOR,\n"
    "                       NVL(M.DIGITO_AGENCIA_FORNECEDOR, F.DIGITO_AGENCIA) DIGITO_AGENCIA_FORNECEDOR,\n"
    "                       NVL(M.CONTA_CORRENTE_FORNECEDOR, F.CONTA_CORRENTE_FORNECEDOR) CONTA_CORRENTE,\n"
    "                       NVL(M.DIGITO_CONTA_FORNECEDOR, F.DIGITO_CONTA_CORRENTE) DIGITO_CONTA_CORRENTE,\n"
    "                       M.TIPO_CONTA TIPO_CONTA_TITULO_PAGAR,\n"
    "                       CASE WHEN M.CODIGO_BANCO_MODALIDADE = 33 THEN M.TIPO_CONTA\n"
    "                            WHEN M.TIPO_CONTA = 'CC' THEN '1' WHEN M.TIPO_CONTA = 'PP' THEN '2'\n"
    "                            ELSE M.TIPO_CONTA END TIPO_CONTA,\n"
    "                       "
    KF_FAVORECIDO("RAZAO_SOCIAL_FAVORECIDO", "F.RAZAO_SOCIAL", "RAZAO_SOCIAL_FAVORECIDO") ",\n"
    "                       " KF_FAVORECIDO("TIPO_PESSOA_FAVORECIDO", "F.TIPO_PESSOA", "TIPO_PESSOA_FAVORECIDO") ",\n"
    "                       " KF_FAVORECIDO("CNPJ_CPF_FAVORECIDO", "F.CGC", "CNPJ_FAVORECIDO") ",\n"
    "                       TRIM(NVL(F.ENDERECO, ' ') || ' ' || NVL(F.NUMERO, ' ')) ENDERECO_FORNECEDOR,\n"
    "                       F.BAIRRO BAIRRO_FORNECEDOR, F.CIDADE CIDADE_FORNECEDOR, F.CEP CEP_FORNECEDOR,\n"
    "                       F.UF UF_FORNECEDOR,\n"
    "                       TO_CHAR(T.DATA_EMISSAO, 'YYYYMMDD') DATA_EMISSAO, T.DATA_EMISSAO DATA_EMISSAO_SEM_FORMATO,\n"
    "                       CASE WHEN M.CODIGO_BANCO_MODALIDADE = 399 THEN TO_CHAR(T.DATA_VENCIMENTO, 'DDMMYYYY')\n"
    "                            ELSE TO_CHAR(T.DATA_VENCIMENTO, 'YYYYMMDD') END DATA_VENCIMENTO,\n"
    "                       T.DATA_VENCIMENTO DATA_VENCIMENTO_SEM_FORMATO, T.DATA_VENCIMENTO_ORIGINAL,\n"
    "                       " KF_DIAS_ATRASO " DIAS_ATRASO,\n"
    "                       T.MORA_DIARIA, M.VALOR VALOR_BRUTO, M.VALOR_DOCUMENTO,\n"
    "                       T.ABATIMENTO, T.DESCONTO, T.TIPO_DESCONTO, TO_CHAR(T.DATA_DESCONTO1, 'YYYYMMDD') DATA_DESCONTO,\n"
    "                       T.DATA_DESCONTO1, T.DESCONTO_DIARIO, T.DESPESAS, T.TAXA_BOLETO, T.MULTA,\n"
    "                       M.CODIGO_INDICE CODIGO_MOEDA,\n"
    "                       CASE WHEN M.CODIGO_INDICE = 1 THEN 9 ELSE M.CODIGO_INDICE END CODIGO_INDICE,\n"
    "                       M.DIGITO_CODIGO_BARRA, M.FATOR_VENCIMENTO, M.CAMPO_LIVRE, M.CARTEIRA, M.NOSSO_NUMERO,\n"
    "                       M.TIPO_PESSOA_PAGADOR, M.CNPJ_CPF_PAGADOR, M.RAZAO_SOCIAL_PAGADOR,\n"
    "                       M.TIPO_PESSOA_SACADOR, M.CNPJ_CPF_SACADOR, M.RAZAO_SOCIAL_SACADOR,\n"
    "                       M.NOME_CONTRIBUINTE, M.CODIGO_RECEITA_TRIBUTO, M.TIPO_CONTRIBUINTE, M.ID_CONTRIBUINTE,\n"
    "                       M.EXERCICIO, M.NUMERO_REFERENCIA_TRIBUTO, M.VALOR_RECEITA_BRUTA_ACUMULADA,\n"
    "                       M.VALOR_OUTRAS_ENTIDADES, M.CODIGO_BARRA_BOLETO, M.DATA_VENCIMENTO_BOLETO,\n"
    "                       M.DATA_PAGAMENTO_BOLETO, M.PAGAMENTO_FGTS, M.NUMERO_LACRE_CONECT_SOCIAL,\n"
    "                       M.DIGITO_LACRE_CONECT_SOCIAL,\n"
    "                       M.TIPO_CHAVE, M.CHAVE_PIX, M.PIX_QRCODE, M.ID_FGTS,\n"
    "                       M.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRIBUTO,\n"
    "                       M.CODIGO_DIVIDA_ATIVA, M.NUMERO_PARCELA_NOTIFICACAO,\n"
    "                       CASE WHEN M.MODALIDADE_PAGAMENTO IN ('45', '47') THEN 1 ELSE 0 END REMESSA_PIX,\n"
    "                       :DATA_PAGAMENTO DATA_PAGAMENTO_SEM_FORMATO,\n"
    "                       TO_CHAR(M.HORA_CONSULTA_SALDO, 'HH24MI') HORA_CONSULTA_SALDO, T.ORIGEM,\n"
    "                       BF.CODIGO_ISPB CODIGO_ISPB_FAVORECIDO, BF.CODIGO_ISPB,\n"
    "                       M.LINHA_DIGITAVEL_BOLETO,\n"
    "                       F.EMAIL EMAIL_FORNECEDOR, F.FONE FONE_FORNECEDOR, M.CODIGO_PARAMETRO_PAG_INSS,\n"
    "                       M.RENAVAM, M.UNIDADE_FEDERATIVA, M.CODIGO_MUNICIPIO, M.PLACA, M.VALOR_HONORARIO,\n"
    "                       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, M.CODIGO_RASTREAMENTO, M.INSTRUCAO, M.MOEDA,\n"
    "                       M.RECONHECIMENTO_DIVIDA, M.CODIGO_MOTIVO_ALEGACAO, M.INDICATIVO_FORMA_PAGAMENTO,\n"
    "                       M.CODIGO_FILIAL,\n"
    "                       M.NOVO_RENAVAM, M.OBSERVACAO_PAGFOR,\n"
    "                       M.DESCRICAO_MODALIDADE, T.NUMERO_TITULO_BANCO, BF.NOME NOME_BANCO_FORNECEDOR,\n"
    "                       I.ID_TITULO_PAGAR_MODALIDADE\n"
    "                  FROM KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
    "                  JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR\n"
    "                  LEFT JOIN KEPRA_FIN.TITULO_PAGAR_MODALIDADE M ON " KF_MODALIDADE_DO_ITEM "\n"
    "                  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
    "                  LEFT JOIN KEPRA_FIN.BANCO BF ON BF.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO)\n"
    "                 WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
    "                UNION ALL\n"
    "                SELECT 'T' TIPO, R.SEQUENCIAL_ITEM_PAGAMENTO, 0 SEQUENCIAL_TITULO_PAGAR,\n"
    "                       C.CODIGO_EMPRESA CODIGO_FORNECEDOR, NULL NUMERO_TITULO, E.CNPJ CGC_FORNECEDOR,\n"
    "                       NVL(E.TIPO_PESSOA, 'J') TIPO_PESSOA, R.MODALIDADE_PAGAMENTO, R.FINALIDADE_DOC,\n"
    "                       '01' TIPO_DOCUMENTO, NULL COMP_TIPO_SERVICO, BC.CODIGO_COMPENSACAO,\n"
    "                       C.CODIGO_BANCO CODIGO_BANCO_MODALIDADE, C.CODIGO_BANCO CODIGO_BANCO_FORNECEDOR,\n"
    "                       C.CODIGO_AGENCIA CODIGO_AGENCIA_FORNECEDOR, C.DIGITO_AGENCIA DIGITO_AGENCIA_FORNECEDOR,\n"
    "                       C.NUMERO_CONTA CONTA_CORRENTE, C.DIGITO_CONTA DIGITO_CONTA_CORRENTE,\n"
    "                       'CC' TIPO_CONTA_TITULO_PAGAR, '1' TIPO_CONTA,\n"
    "                       E.RAZAO_SOCIAL RAZAO_SOCIAL_FAVORECIDO, NVL(E.TIPO_PESSOA, 'J') TIPO_PESSOA_FAVORECIDO,\n"
    "                       E.CNPJ CNPJ_FAVORECIDO,\n"
    "                       TRIM(NVL(E.ENDERECO, ' ') || ' ' || NVL(E.NUMERO, ' ')) ENDERECO_FORNECEDOR,\n"
    "                       E.BAIRRO BAIRRO_FORNECEDOR, E.CIDADE CIDADE_FORNECEDOR, E.CEP CEP_FORNECEDOR,\n"
    "                       E.UF UF_FORNECEDOR,\n"
    "                       '00000000' DATA_EMISSAO, NULL DATA_EMISSAO_SEM_FORMATO,\n"
    "                       TO_CHAR(:DATA_PAGAMENTO, 'YYYYMMDD') DATA_VENCIMENTO,\n"
    "                       :DATA_PAGAMENTO DATA_VENCIMENTO_SEM_FORMATO, :DATA_PAGAMENTO DATA_VENCIMENTO_ORIGINAL,\n"
    "                       0 DIAS_ATRASO, 0 MORA_DIARIA, R.VALOR VALOR_BRUTO, R.VALOR VALOR_DOCUMENTO,\n"
    "                       0 ABATIMENTO, 0 DESCONTO, NULL TIPO_DESCONTO, '00000000' DATA_DESCONTO,\n"
    "                       NULL DATA_DESCONTO1, 0 DESCONTO_DIARIO, 0 DESPESAS, 0 TAXA_BOLETO, 0 MULTA,\n"
    "                       9 CODIGO_MOEDA, 9 CODIGO_INDICE,\n"
    "                       NULL DIGITO_CODIGO_BARRA, NULL FATOR_VENCIMENTO, R.TIPO_DOCUMENTO CAMPO_LIVRE,\n"
    "                       NULL CARTEIRA, NULL NOSSO_NUMERO,\n"
    "                       NULL TIPO_PESSOA_PAGADOR, NULL CNPJ_CPF_PAGADOR, NULL RAZAO_SOCIAL_PAGADOR,\n"
    "                       NULL TIPO_PESSOA_SACADOR, NULL CNPJ_CPF_SACADOR, NULL RAZAO_SOCIAL_SACADOR,\n"
    "                       NULL NOME_CONTRIBUINTE, NULL CODIGO_RECEITA_TRIBUTO, NULL TIPO_CONTRIBUINTE,\n"
    "                       NULL ID_CONTRIBUINTE, NULL EXERCICIO, NULL NUMERO_REFERENCIA_TRIBUTO,\n"
    "                       NULL VALOR_RECEITA_BRUTA_ACUMULADA, 0 VALOR_OUTRAS_ENTIDADES, NULL CODIGO_BARRA_BOLETO,\n"
    "                       NULL DATA_VENCIMENTO_BOLETO, NULL DATA_PAGAMENTO_BOLETO, 0 PAGAMENTO_FGTS,\n"
    "                       NULL NUMERO_LACRE_CONECT_SOCIAL, NULL DIGITO_LACRE_CONECT_SOCIAL,\n"
    "                       NULL TIPO_CHAVE, NULL CHAVE_PIX, NULL PIX_QRCODE, NULL ID_FGTS,\n"
    "                       NULL INSCRICAO_ESTADUAL_TRIBUTO, NULL CODIGO_DIVIDA_ATIVA, NULL NUMERO_PARCELA_NOTIFICACAO,\n"
    "                       0 REMESSA_PIX, :DATA_PAGAMENTO DATA_PAGAMENTO_SEM_FORMATO,\n"
    "                       NULL HORA_CONSULTA_SALDO, 'X' ORIGEM, BC.CODIGO_ISPB CODIGO_ISPB_FAVORECIDO,\n"
    "                       BC.CODIGO_ISPB, NULL LINHA_DIGITAVEL_BOLETO, NULL EMAIL_FORNECEDOR, NULL FONE_FORNECEDOR,\n"
    "                       NULL CODIGO_PARAMETRO_PAG_INSS, NULL RENAVAM, NULL UNIDADE_FEDERATIVA,\n"
    "                       NULL CODIGO_MUNICIPIO, NULL PLACA, 0 VALOR_HONORARIO,\n"
    "                       E.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, NULL CODIGO_RASTREAMENTO, NULL INSTRUCAO,\n"
    "                       NULL MOEDA, NULL RECONHECIMENTO_DIVIDA, NULL CODIGO_MOTIVO_ALEGACAO,\n"
    "                       NULL INDICATIVO_FORMA_PAGAMENTO, NULL CODIGO_FILIAL, NULL NOVO_RENAVAM,\n"
    "                       NULL OBSERVACAO_PAGFOR,\n"
    "                       NULL DESCRICAO_MODALIDADE, NULL NUMERO_TITULO_BANCO, BC.NOME NOME_BANCO_FORNECEDOR,\n"
    "                       TO_NUMBER(NULL) ID_TITULO_PAGAR_MODALIDADE\n"
    "                  FROM KEPRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA R\n"
    "                  JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_DESTINO\n"
    "                  LEFT JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    "                  LEFT JOIN KEPRA_FIN.BANCO BC ON BC.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "                 WHERE R.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) X) V";

// The next remittance number of a day, taken from the last two characters of the file names
// already stored for it. TRANSLATE turns each digit into 0, so the comparison with '00' admits
// only names that end in two digits: a name ending in 07 passes, one ending in .REM does not, and
// TO_NUMBER is applied to digits alone. With names ending in 00 and 07 the result is 8. With no
// matching name MAX is null, NVL gives -1 and the first number is 0. The time of day in :data does
// not matter, as both sides are truncated.
const char* const kRemessa =
    "SELECT NVL(MAX(TO_NUMBER(SUBSTR(NOME_ARQUIVO, LENGTH(NOME_ARQUIVO) - 1, 2))), -1) + 1 REMESSA\n"
    "  FROM KEPRA_FIN.PAGAMENTO_ELETRONICO\n"
    " WHERE TRUNC(DATA_PAGAMENTO) = TRUNC(:data)\n"
    "   AND LENGTH(NOME_ARQUIVO) >= 2\n"
    "   AND TRANSLATE(SUBSTR(NOME_ARQUIVO, LENGTH(NOME_ARQUIVO) - 1, 2), '0123456789', '0000000000') = '00'";

// One row for each distinct pair of modality and purpose in the batch. UNION without ALL removes
// duplicates within and between its two halves, so two titles and a transfer sharing 41/01, plus a
// title with 03/05, give two lots: 1 is 03/05 and 2 is 41/01, with QTDE_LOTES 2 on both rows.
// ORDER BY 3 sorts by NUMERO_LOTE. Items with a blank purpose form no lot, nor does a title item
// without a modality row, since the join here is an inner one while Q_Arquivo keeps such an item.
const char* const kLote =
    "SELECT L.MODALIDADE_PAGAMENTO, L.FINALIDADE_DOC,\n"
    "       ROW_NUMBER() OVER (ORDER BY L.MODALIDADE_PAGAMENTO, L.FINALIDADE_DOC) NUMERO_LOTE,\n"
    "       COUNT(*) OVER () QTDE_LOTES\n"
    "  FROM (SELECT M.MODALIDADE_PAGAMENTO, M.FINALIDADE_DOC\n"
    "          FROM KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
    "          JOIN KEPRA_FIN.TITULO_PAGAR_MODALIDADE M ON " KF_MODALIDADE_DO_ITEM "\n"
    "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
    "           AND LENGTH(TRIM(M.FINALIDADE_DOC)) > 0\n"
    "        UNION\n"
    "        SELECT R.MODALIDADE_PAGAMENTO, R.FINALIDADE_DOC\n"
    "          FROM KEPRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA R\n"
    "         WHERE R.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
    "           AND LENGTH(TRIM(R.FINALIDADE_DOC)) > 0) L\n"
    " ORDER BY 3";

// The title rows behind the batch's title items. Transfers between accounts have no title and do
// not appear, so this can return fewer rows than Q_Arquivo. The join does not remove duplicates: a
// title with two items in the batch comes back twice.
const char* const kTitulo =
    "SELECT T.* FROM KEPRA_FIN.TITULO_PAGAR T\n"
    "  JOIN KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO I ON I.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO";

} // namespace

// Assigns the SQL texts only and opens nothing. It has to run before AbrePagamento, which sets
// parameters named in the texts of Q_Pagamento and Q_Parametro.
void TF_Enviar_Pagamento_Banco::FormCreate()
{
    Q_Pagamento.SetSQLText(QString::fromUtf8(kPagamento));
    Q_Parametro.SetSQLText(QString::fromUtf8(kParametro));
    Q_Titulo.SetSQLText(QString::fromUtf8(kTitulo));
    // Kept beside the query because filters are appended to the SQL text: starting again from this
    // copy avoids adding a second WHERE to a text that already has one. It must stay equal to what
    // Q_Arquivo receives here.
    SQL_Inicial_Arquivo = QString::fromUtf8(kArquivo);
    Q_Arquivo.SetSQLText(SQL_Inicial_Arquivo);
    Q_Remessa.SetSQLText(QString::fromUtf8(kRemessa));
    Q_Lote.SetSQLText(QString::fromUtf8(kLote));
}

// Opens the batch first and then its account's parameters, because the account key is read from
// the batch row. A batch that is missing or no longer waiting to be sent raises nothing in this
// method: Q_Pagamento is left empty, so the caller has to test it before generating a file.
// Q_Titulo, Q_Arquivo, Q_Remessa and Q_Lote are neither bound nor opened here.
void TF_Enviar_Pagamento_Banco::AbrePagamento(qint64 sequencialPagamento)
{
    // Closed before the new key is bound, so that a second call on the same window runs the query
    // again instead of keeping the rows of the earlier batch.
    Q_Pagamento.Close();
    Q_Pagamento.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(sequencialPagamento);
    Q_Pagamento.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromLatin1(kSituacaoAEnviar));
    Q_Pagamento.Open();
    Q_Parametro.Close();
    // Without a batch row there is no account to read, so 0 is bound instead. Q_Parametro then
    // opens without a row as long as no account carries the key 0, and parameters of an earlier
    // batch do not linger.
    Q_Parametro.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetAsInteger(Q_Pagamento.IsEmpty() ? 0
                                            : Q_Pagamento.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt());
    Q_Parametro.Open();
}

namespace {

// The result table of the return window: one row of empty values on DUAL,
// texts as blank literals of their width, numbers and dates as typed NULLs.
const char* const kRetorno =
    "SELECT /*PRG# 3756*/ TO_NUMBER(NULL) ID, '                          ' SITUACAO,\n"
    "       '                          ' CGC, '                          ' FORNECEDOR, TO_NUMBER(NULL) BANCO,\n"
    "       '                          ' AGENCIA, '                          ' DIGITO_AGENCIA,\n"
    "       TO_NUMBER(NULL) CONTA_CORRENTE, '                          ' DIGITO_CONTA_CORRENTE,\n"
    "       '                                                   ' CAMPO_TOTAL,\n"
    "       '                          ' NUMERO_PAGAMENTO, TO_NUMBER(NULL) VALOR_DOCUMENTO,\n"
    "       TO_NUMBER(NULL) VALOR_PAGAMENTO, TO_NUMBER(NULL) TIPO_DOCUMENTO, TO_NUMBER(NULL) FORMA_PAGAMENTO,\n"
    "       TO_DATE(NULL) DATA_VENCIMENTO, TO_DATE(NULL) DATA_PAGAMENTO,\n"
    "       '                          ' IR1, '                          ' IR2, '                          ' IR3,\n"
    "       '                          ' IR4, '                          ' IR5,\n"
    "       '                          ' NUMERO_TITULO, ' ' TIPO, TO_NUMBER(NULL) CODIGO_BANCO,\n"
    "       TO_NUMBER(NULL) ID_TITULO_PAGAR_MODALIDADE, 0 PROCESSAR, 0 AGENDAMENTO\n"
    "  FROM DUAL";

// The payment item of a title modality; the newest first, since a title sent
// again in a later batch is answered for that batch.
const char* const kLocalizaPagamento =
    "SELECT SEQUENCIAL_ITEM_PAGAMENTO FROM KEPRA_FIN.ITEM_PAGAMENTO_ELETRONICO\n"
    " WHERE ID_TITULO_PAGAR_MODALIDADE = :id_titulo_pagar_modalidade\n"
    " ORDER BY SEQUENCIAL_ITEM_PAGAMENTO DESC";

} // namespace

// Puts the window in the state a reader starts from: processing disabled, no scheduling file
// recognised, and both queries given their SQL but not opened. Calling it again also resets the
// button and the scheduling flag left by an earlier file.
void TF_Processar_Retorno::FormCreate()
{
    Label8.Caption = QStringLiteral("Confirmação de Agendamento");
    b_processa.Enabled = false;
    ArquivoAgendamento = 0;
    // The single DUAL row exists to give the dataset its column names, types and text widths, so
    // that a reader can fill it from a file without a table behind it. PROCESSAR and AGENDAMENTO
    // start at 0 rather than NULL.
    Q_Retorno.SetSQLText(QString::fromUtf8(kRetorno));
    // Rows written by a reader must stay in the cache, as DUAL offers no table to post them to.
    Q_Retorno.SetCachedUpdates(true);
    // This passes the address of the window's own member, which is one reason the class must stay
    // non-copyable: a copied query could refer to the update object of another window.
    Q_Retorno.SetUpdateObject(&U_Retorno);
    // A modality sent in several batches gives several rows, so the order matters to whoever reads
    // just the first: with items 10 and 25 the first row is 25.
    Q_LocalizaPagamento.SetSQLText(QString::fromUtf8(kLocalizaPagamento));
}

// Prepares two routes to the duplicata rows. SQL_Duplicata goes from title to invoice directly,
// Q_Duplicata_Marchant from title to order to romaneio to invoice, and Q_VerificaMarchant tells
// which case applies. Both routes select the same column names, so code reading the rows by name
// can serve either; keep the two lists in step. Nothing is opened here.
void TF_Nota_Faturada::FormCreate()
{
    // sequencial_romaneio is selected because Q_VerificaMarchant needs that key as its parameter;
    // nota_saida is the invoice's number as distinct from its key.
    Q_Nota_Fiscal.SetSQLText(QStringLiteral("SELECT nf.sequencial_nota_saida, nf.nota_saida, nf.sequencial_romaneio\n"
                                            "  FROM kepra_mat.nota_saida nf\n"
                                            " WHERE nf.sequencial_nota_saida = :sequencial_nota_saida"));
    // Held as text rather than given to a query, since it has no condition on the invoice yet. It
    // ends inside its WHERE clause, so an addition must begin with AND and may use the aliases tr,
    // r, nf and c. Run as it stands it would return the titles of every invoice. A title related
    // to two invoices gives a row for each. The client's city is delivered under the name
    // descricao, and street and number are joined with a space, as in Rua A 100.
    SQL_Duplicata = QStringLiteral(
        "SELECT tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.data_vencimento, tr.valor,\n"
        "       nf.nota_saida, c.razao_social, c.endereco || ' ' || c.numero endereco, c.cidade descricao, c.uf,\n"
        "       c.cep, c.cgc, c.inscricao_estadual\n"
        "  FROM kepra_fin.titulo_receber tr, kepra_fin.relacionamento_titulo_receber r, kepra_mat.nota_saida nf,\n"
        "       kepra_fin.cliente c\n"
        " WHERE r.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
        "   AND nf.sequencial_nota_saida = r.sequencial_nota_saida\n"
        "   AND c.codigo_cliente = tr.codigo_cliente");
    // COUNT without grouping returns one row even when nothing matches, so QUANTIDADE can be read
    // without an emptiness test. It counts the romaneio's orders whose representative is marked
    // marchant: of three orders, two of them so marked, it gives 2. Anything above 0 means at
    // least one such order, not that all are.
    Q_VerificaMarchant.SetSQLText(QStringLiteral(
        "SELECT COUNT(*) QUANTIDADE\n"
        "  FROM kepra_ven.pedido_romaneio pr, kepra_ven.pedido p, kepra_fin.representante rp\n"
        " WHERE pr.sequencial_romaneio = :SEQUENCIAL_ROMANEIO\n"
        "   AND p.sequencial_pedido = pr.sequencial_pedido\n"
        "   AND rp.codigo_representante = p.codigo_representante\n"
        "   AND rp.marchant = 1"));
    // A marchant romaneio's titles hang on its orders, not on the invoice.
    Q_Duplicata_Marchant.SetSQLText(QStringLiteral(
        "SELECT tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.data_vencimento, tr.valor,\n"
        "       nf.nota_saida, c.razao_social, c.endereco || ' ' || c.numero endereco, c.cidade descricao, c.uf,\n"
        "       c.cep, c.cgc, c.inscricao_estadual\n"
        "  FROM kepra_fin.titulo_receber tr, kepra_fin.relacionamento_titulo_receber r,\n"
        "       kepra_ven.pedido_romaneio pr, kepra_mat.nota_saida nf, kepra_fin.cliente c\n"
        " WHERE r.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
        "   AND pr.sequencial_pedido = r.sequencial_pedido\n"
        "   AND nf.sequencial_romaneio = pr.sequencial_romaneio\n"
        "   AND c.codigo_cliente = tr.codigo_cliente"));
}

// Needs the SQL set by FormCreate. It closes the dataset first so that the window can move from
// one invoice to another, and an unknown key is not reported here: the dataset simply holds no
// row. The duplicata queries are left untouched.
void TF_Nota_Faturada::AbreNota(qint64 sequencialNotaSaida)
{
    Q_Nota_Fiscal.Close();
    Q_Nota_Fiscal.ParamByName(QStringLiteral("sequencial_nota_saida")).SetAsInteger(sequencialNotaSaida);
    Q_Nota_Fiscal.Open();
}
