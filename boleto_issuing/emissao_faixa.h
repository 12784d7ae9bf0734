// The nosso-número range check: before a boleto is numbered, warn when the
// account's range has run out or, when the account asks for it, is about to.
// It only warns; any failure inside it is swallowed so the issue goes on.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace kf::boleto_issuing {

// The row the check reads (bank with agency and account).
struct FaixaNossoNumero {
    QString tipoNumeracao;   // "B" bank counter, "C" account counter
    qint64 numeroBoleto = 0; // last number used (0 for another kind)
    QString nomeBanco;
    QString nomeConta;       // number-digit(name)
    std::optional<qint64> fim; // null: no range
    QString fimTexto;          // NOSSO_NUMERO_FIM as its column text
    int flagMensagem = 0;
    qint64 quantidadeRestaMsg = 0;
};

// The warning text, or nothing to show. CR is the single character 13.
std::optional<QString> MensagemFaixaNossoNumero(const FaixaNossoNumero& faixa);

// Reads the range of the bank and account; nothing without a row.
std::optional<FaixaNossoNumero> LeFaixaNossoNumero(const QVariant& codigoBanco, const QVariant& contaCorrente);

// How the warning reaches the user (TF_MensagemNossoNumero in a window, the
// standard error in batch mode). Replaceable by tests.
using ExibeMensagemNossoNumero = std::function<void(const QString& texto, const QVariant& conta)>;
ExibeMensagemNossoNumero& exibicaoMensagemNossoNumero();

// The whole check; never raises.
void VerificaFaixaNossoNumero(const QVariant& codigoBanco, const QVariant& contaCorrente);

} // namespace kf::boleto_issuing
