// The values a remittance file is written from, as plain data read once from
// the sending dialog's queries: the paying account's parameters, the payment
// batch, one batch (pair of modality and purpose) and one item. The record
// writers take these, so that a record can be built and tested without a
// database. Money is in cents, dates are dates.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kf::db {
class Dataset;
}

namespace kf::remittance {

// Q_Parametro: the paying account's electronic-payment parameters.
struct ContaPagadora {
    bool existe = false;
    QString DIRETORIO_ARQUIVO_REMESSA;
    QString CODIGO_BANCO;
    QString BANCO;
    QString CODIGO_AGENCIA;
    QString DIGITO_AGENCIA;
    QString NUMERO_CONTA;
    QString DIGITO_CONTA;
    QString CODIGO_CONVENIO_PAGAMENTO;
    QString TIPO_INSCRICAO_EMPRESA;
    QString CNPJ_EMPRESA;
    QString RAZAO_SOCIAL_EMPRESA;
    QString ENDERECO;
    QString CIDADE;
    QString UF;
    QString CEP;
    QString COMPLEMENTO_CEP;
    QString VERSAO_LEIAUTE_ARQUIVO_PAGFOR;
    QString DENSIDADE_GRAVACAO_PAGFOR;
    QString IDENTIFICACAO_EMPRESA;
    QString CONTA_COMPLEMENTAR;
    QString NUMERO_CONTA_HSBC;  // the account and all but the last character of a longer digit
    QString DIGITO_CONTA_HSBC;  // the digit's last character
    // The bank (3), the agency (5) and, when the account has one, its company
    // identification zero-filled to 12.
    QString CODIGO_CONVENIO_SANTANDER;
};

// Q_Pagamento: the payment batch being sent.
struct PagamentoEnviado {
    qint64 SEQUENCIAL_PAGAMENTO = 0;
    QDate DATA_PAGAMENTO;
    QString NUMERO_PAGAMENTO;
    QString RAZAO_SOCIAL_EMPRESA;
    qint64 SEQUENCIAL_CONTA_CORRENTE = 0;
    QString CODIGO_BANCO;
    QString LEIAUTE_PAGFOR;
    bool REMESSA_PIX = false;
};

// One row of Q_Lote.
struct Lote {
    QString MODALIDADE_PAGAMENTO; // as the batch query gives it
    QString FINALIDADE_DOC;
    int NUMERO_LOTE = 0;
    QString QTDE_LOTES;
};

// One row of Q_Arquivo (a payable title "D" or a transfer "T").
struct ItemRemessa {
    QString TIPO;
    QString SEQUENCIAL_ITEM_PAGAMENTO;
    qint64 SEQUENCIAL_TITULO_PAGAR = 0;
    qint64 ID_TITULO_PAGAR_MODALIDADE = 0;  // the item's modality row (0: none carried)
    qint64 CODIGO_FORNECEDOR = 0;
    QString NUMERO_TITULO;
    QString MODALIDADE_PAGAMENTO;
    QString FINALIDADE_DOC;
    QString TIPO_DOCUMENTO;
    QString CODIGO_COMPENSACAO;
    QString CODIGO_BANCO_FORNECEDOR;
    QString CODIGO_AGENCIA_FORNECEDOR;
    QString DIGITO_AGENCIA_FORNECEDOR;
    QString CONTA_CORRENTE;
    QString DIGITO_CONTA_CORRENTE;
    QString TIPO_CONTA_TITULO_PAGAR;
    QString COMP_TIPO_SERVICO;
    QString RAZAO_SOCIAL_FAVORECIDO;
    QString TIPO_PESSOA_FAVORECIDO;
    QString CNPJ_FAVORECIDO;
    QString ENDERECO_FORNECEDOR;
    QString BAIRRO_FORNECEDOR;
    QString CIDADE_FORNECEDOR;
    QString CEP_FORNECEDOR;
    QString UF_FORNECEDOR;
    QDate DATA_VENCIMENTO_SEM_FORMATO;
    QDate DATA_VENCIMENTO_ORIGINAL;
    qint64 VALOR_BRUTO = 0;
    qint64 VALOR_DOCUMENTO = 0;
    bool VALOR_DOCUMENTO_VAZIO = false; // VALOR_DOCUMENTO holds no value (0 is a value)
    qint64 ABATIMENTO = 0;
    qint64 DESCONTO = 0; // an amount, or a percentage in hundredths when TIPO_DESCONTO is "P"
    QString TIPO_DESCONTO;
    QDate DATA_DESCONTO1;
    qint64 DESCONTO_DIARIO = 0;
    qint64 DESPESAS = 0;
    qint64 TAXA_BOLETO = 0;
    qint64 VALOR_MORA = 0;
    qint64 MULTA = 0;
    QString DIGITO_CODIGO_BARRA;
    QString FATOR_VENCIMENTO;
    QString CAMPO_LIVRE;
    QString CARTEIRA;
    QString NOSSO_NUMERO;
    QString CODIGO_INDICE;
    QString TIPO_PESSOA_PAGADOR;
    QString CNPJ_CPF_PAGADOR;
    QString RAZAO_SOCIAL_PAGADOR;
    QString TIPO_PESSOA_SACADOR;
    QString CNPJ_CPF_SACADOR;
    QString RAZAO_SOCIAL_SACADOR;
    QString NOME_CONTRIBUINTE;
    QString CODIGO_RECEITA_TRIBUTO;
    QString TIPO_CONTRIBUINTE;
    QString ID_CONTRIBUINTE;
    QString EXERCICIO;
    QString NUMERO_REFERENCIA_TRIBUTO;
    qint64 VALOR_RECEITA_BRUTA_ACUMULADA = 0; // 0 also when empty
    qint64 VALOR_OUTRAS_ENTIDADES = 0;
    QString CODIGO_BARRA_BOLETO;
    QDate DATA_VENCIMENTO_BOLETO;
    QDate DATA_PAGAMENTO_BOLETO;
    QString PAGAMENTO_FGTS;
    QString NUMERO_LACRE_CONECT_SOCIAL;
    QString DIGITO_LACRE_CONECT_SOCIAL;
    qint64 VALOR_TOTAL = 0;
    QString CONTA_CORRENTE_HSBC; // split as the paying account's NUMERO_CONTA_HSBC
    QString DIGITO_CONTA_CORRENTE_HSBC;
    qint64 DIAS_ATRASO = 0;
    qint64 MORA_DIARIA = 0;
    QDate DATA_PAGAMENTO_SEM_FORMATO;
    QString LINHA_DIGITAVEL_BOLETO;
    QString CODIGO_ISPB; // of the favoured party's bank
    QString CHAVE_PIX;
    QString TIPO_CHAVE;
    QString PIX_QRCODE;
    QString EMAIL_FORNECEDOR;
    QString FONE_FORNECEDOR;
    QString CODIGO_PARAMETRO_PAG_INSS;
    QString INSCRICAO_ESTADUAL_TRIBUTO;
    QString CODIGO_DIVIDA_ATIVA;
    QString NUMERO_PARCELA_NOTIFICACAO;
    QString RENAVAM;
    QString NOVO_RENAVAM;
    QString OBSERVACAO_PAGFOR; // the payment's note to the bank
    QString UNIDADE_FEDERATIVA;
    QString CODIGO_MUNICIPIO;
    QString PLACA;
    qint64 VALOR_HONORARIO = 0;
    // The PIX payment's information and the FGTS complement's identifier.
    QString INFORMACAO_PIX;
    QString ID_FGTS;
    // The supplier's own name (RAZAO_SOCIAL_FAVORECIDO is the modality's party).
    QString RAZAO_SOCIAL_FORNECEDOR;
    QString CGC_FORNECEDOR; // as stored
    QString TIPO_PESSOA;    // the supplier's; "F" a natural person
    // The CNPJ or CPF digits but the last two right-padded with "0" to 13,
    // then the last two (15 characters).
    QString CPF_FORNECEDOR;
    QString CPF_FAVORECIDO;
    QString TIPO_CONTA; // "1" checking, "2" savings (as stored for the modality bank 33)
    QString HORA_CONSULTA_SALDO; // HH24MI
    QString ORIGEM;
    QDate DATA_EMISSAO_SEM_FORMATO;
    QString CODIGO_RASTREAMENTO;
    QString INSTRUCAO;
    QString MOEDA;
    QString RECONHECIMENTO_DIVIDA;
    QString CODIGO_MOTIVO_ALEGACAO;
    QString INDICATIVO_FORMA_PAGAMENTO;
    QString CODIGO_FILIAL; // the branch a cashier's cheque goes to
    QString DESCRICAO_MODALIDADE;  // the modality's name, for the messages that name it
    QString NUMERO_TITULO_BANCO;   // the title's number at the favoured bank
    QString NOME_BANCO_FORNECEDOR; // the favoured bank's name
    QString QTD_PAGAMENTOS;        // the number of items of the batch, as the query counts them
};

// Readers of the current row of the dialog's queries (column names as above;
// a column the query lacks reads as empty).
ContaPagadora lerContaPagadora(db::Dataset& qParametro);
PagamentoEnviado lerPagamento(db::Dataset& qPagamento);
Lote lerLote(db::Dataset& qLote);
ItemRemessa lerItem(db::Dataset& qArquivo);

// The modality as a two-digit code ("1" and "01" are "01"; "073" is "73");
// text that is not a number comes back trimmed.
QString modalidadeNormalizada(const QString& modalidade);

} // namespace kf::remittance
