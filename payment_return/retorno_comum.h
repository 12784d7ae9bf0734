// The pieces of the CNAB 240 return run that every bank's reader uses: the
// positions common to the layout, the field readers, the reading of the file,
// the chunked lookups and the bank-data columns of a row. They live in the
// generic run (retorno_cnab240.cpp); a bank's reader adds only its tables and
// rules, so a fix here reaches every reader.
#pragma once

#include "payment_return/retorno_cnab240.h"
#include "payment_return/tabela_retorno.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class TF_Processar_Retorno;

namespace kf::payment_return::comum {

// A field's first and last column (1-based, both included); none when 0.
struct Posicoes {
    int primeira = 0;
    int ultima = 0;
    bool existe() const { return primeira > 0; }
};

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

struct Item {
    qint64 titulo = 0;
    QString modalidade;
    qint64 pagamento = 0;
};
struct Transferencia {
    qint64 pagamento = 0;
};

// The field trimmed of blanks; what the line holds of it.
QByteArrayView bruto(QByteArrayView linha, Posicoes p);
// The same decoded; empty for a field of none.
QString texto(QByteArrayView linha, Posicoes p);
QString linhaErro(int linha, const QString& texto);
bool soDigitosEm(QByteArrayView v);

// Step 1: the result table emptied. Step 2: the file named in Edit2 read
// whole (stops with the reading error), its lines counted (a line over the
// limit stops as no return file).
void esvaziaTabela(TF_Processar_Retorno& form);
QByteArray leArquivo(const TF_Processar_Retorno& form);
int contaLinhas(QByteArrayView bytes);
// The stop of a file whose N - 2 limit left a taken record unread.
[[noreturn]] void arquivoIncompleto(int linha);

// The items (tag of the profile) and transfers of the keys, by key; a
// database error stops the run.
std::map<qint64, Item> localizaItens(const std::vector<qint64>& chaves, const PerfilRetorno& perfil);
std::map<qint64, Transferencia> localizaTransferencias(const std::vector<qint64>& chaves, const PerfilRetorno& perfil);

// Whole cents of a field of digits cut by nothing; else a conversion error.
qint64 centavosDe(QByteArrayView linha, Posicoes p);
// DDMMYYYY; invalid for anything else.
QDate dataDe(QByteArrayView v);
// NUMERO_PAGAMENTO of a document field by the profile's key rule.
QString numeroPagamento(QByteArrayView campo, const PerfilRetorno& perfil);
// FORNECEDOR, the bank data and CAMPO_TOTAL of a segment.
void escreveDadosBancarios(LinhaRetorno& l, QByteArrayView linha, const Segmento& s, const QString& bancoComConta);

} // namespace kf::payment_return::comum
