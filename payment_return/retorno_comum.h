// What the CNAB 240 return readers (generic, BB, Bradesco, Real, HSBC, Itaú,
// Santander) share beyond the steps of every reader (passos_retorno.h): the
// positions common to the layout, the segment table's row, and the writing of
// NUMERO_PAGAMENTO, the bank-data columns and CODIGO_BANCO of a row. They
// live in the generic run (retorno_cnab240.cpp); a bank's reader adds only
// its tables and rules, so a fix here reaches every CNAB 240 reader.
#pragma once

#include "payment_return/passos_retorno.h"
#include "payment_return/retorno_cnab240.h"
#include "payment_return/tabela_retorno.h"

#include <QByteArrayView>
#include <QString>

namespace kf::payment_return::comum {

enum class CampoTotal { DadosBancarios, BancoFornecedor, DadosBancariosSe356 };

// The fields of a taken detail segment. DadosBancariosSe356 reads the agency
// and account inside the bar code only for the bank a reader names.
struct Segmento {
    char letra;
    Posicoes documento, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Posicoes valor, vencimento, pagamento;
    CampoTotal campoTotal;
};

inline constexpr Posicoes kCodigoBanco{1, 3};
inline constexpr Posicoes kTipoRegistro{8, 8};
inline constexpr Posicoes kFormaPagamento{12, 13};
inline constexpr Posicoes kSegmento{14, 14};
inline constexpr Posicoes kPosicao15{15, 15};
inline constexpr Posicoes kRegistro52{18, 19};
inline constexpr Posicoes kOcorrencias[] = {{231, 232}, {233, 234}, {235, 236}, {237, 238}, {239, 240}};
inline constexpr const char* kColunasOcorrencia[] = {"IR1", "IR2", "IR3", "IR4", "IR5"};

// The transfers' lookup tag of the CNAB 240 readers.
inline constexpr QLatin1StringView kTagTransferencia{"/*PRG# 7328*/"};

// NUMERO_PAGAMENTO of a document field by the profile's key rule.
QString numeroPagamento(QByteArrayView campo, const PerfilRetorno& perfil);
// FORNECEDOR, the bank data and CAMPO_TOTAL of a segment.
void escreveDadosBancarios(LinhaRetorno& l, QByteArrayView linha, const Segmento& s, const QString& bancoComConta);
// CODIGO_BANCO from positions 1-3; a non-number is a conversion error.
void escreveCodigoBanco(LinhaRetorno& l, QByteArrayView linha);

} // namespace kf::payment_return::comum
