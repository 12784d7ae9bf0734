// How one receivable title becomes the content of a boleto: the beneficiary,
// account, payer, dates, values and wallet of the engine's TblTitulo, the
// bank observation with its placeholders filled, the fixed instruction lines
// of the billing method and the eight instruction lines kept with the boleto
// record.
//
// Decisions a reader might question:
// - The title row is read by column name through `LinhaEmissao`, as text the
//   way the data layer gives it (null empty, decimals with a comma and no
//   trailing zeros). Amounts are parsed exactly from that text, never through
//   binary floating point.
// - Every title starts from a fresh TblTitulo: a property a title does not set
//   holds the engine's default, never the value of the title before it.
// - A placeholder step that fails (a text that is not a number or a date)
//   leaves the text as it was, and the next step goes on.
#pragma once

#include "boleto_engine/blModelo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kf::boleto_issuing {

// A title row read by column name, as text (null: empty).
class LinhaEmissao {
public:
    virtual ~LinhaEmissao() = default;
    virtual QString texto(const char* coluna) const = 0;
    bool vazio(const char* coluna) const { return texto(coluna).trimmed().isEmpty(); }
    // The column as an exact amount; empty as 0; nullopt when it is no number.
    std::optional<boleto::TblMoeda> valor(const char* coluna) const;
    // The column as a whole number; empty as 0; nullopt when it is no number.
    std::optional<qint64> inteiro(const char* coluna) const;
};

// The per-title flags the placeholders set.
struct FlagsObservacao {
    int valorAbatimento = 0; // "<valor abatimento>" was present
    int diasProtesto = 0;    // "<dias protesto>" was present
};

// The placeholder replacement, in its fixed order; shared with the ActiveX road.
QString SubstituiVariaveisObservacao(const QString& texto, const LinhaEmissao& linha, int gerarObsPadrao,
                                     int opcaoValor, FlagsObservacao& flags);

// The eight instruction lines of the boleto record: cut at each "." of the
// observation (CR and LF removed) when it is not blank, else the first eight
// instruction entries; each at most 70 characters.
QStringList OitoLinhasInstrucao(const QString& observacaoSubstituida, const QStringList& instrucoes);

// The engine's bank code: 107 and 741 print as 237.
QString CodigoBancoMotor(const QString& codigoBanco);

// The wallet printed on the boleto.
QString CarteiraBoleto(const LinhaEmissao& linha, const QString& metodoFaturamento);

// The guarantor's document: its digits with at least 14 of them; 15 zeros
// when the text has no digit.
QString FormataDocumentoAvalista(const QString& texto);

// Amounts as the boleto prints them: "####0.00" (no grouping) and ",0.00"
// (grouped), with the Brazilian separators, rounded half away from zero.
QString formataDuasCasas(boleto::TblMoeda valor);
QString formataAgrupado(boleto::TblMoeda valor);

// What the window knows besides the title row.
struct ContextoEmissao {
    QString metodoFaturamento; // KEPRA.CONFIG_KEPRA.CALCULO_FATURAMENTO
    QString calculoMora;       // ConfigKepra("calculo_mora")
    int opcaoValor = 0;
    int descontoAbatimentoBoleto = 0;               // Q_Parametros
    std::optional<int> imprimeComprovanteEntrega;   // Q_ParametrosFinanceiro, when it has a row
    // Q_DadosCedente
    QString cedente, cgcCedente, enderecoCedente, cepCedente, bairroCedente, cidadeCedente, ufCedente;
    // Q_AgenciaBoleto
    QString codigoAgenciaDefault, digitoAgenciaDefault, codigoAgenciaCorrespondente,
        digitoAgenciaCorrespondente, numeroContaCorrespondente, digitoContaCorrespondente, postoAgencia;
    // Q_Observacao_Banco
    std::optional<QString> observacaoBoleto;
    int gerarObsPadraoVariaveis = 0;
    QString numeroBoletoTitulo;
    QDateTime agora;
};

struct ConteudoBoleto {
    boleto::TblTitulo titulo;
    FlagsObservacao flags;
    QString observacaoSubstituida; // empty without an observation
    QStringList linhasInstrucao;   // always eight
    QString localPagamento;        // at most 70 characters
    QString dadosAgenciaBoleto;    // V_DadosAgenciaBoleto
    QString postoAgencia;          // V_PostoAgencia
    QString observacaoBoleto;      // V_ObservacaoBoleto, as read
};

// Fills a fresh boleto from the title row. Raises the conversion error
// naming the column when an amount the boleto needs is no number.
ConteudoBoleto PreencheBoleto(const LinhaEmissao& linha, const ContextoEmissao& contexto);

} // namespace kf::boleto_issuing
