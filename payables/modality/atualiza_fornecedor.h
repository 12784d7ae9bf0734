// "&Atualizar Fornecedor" of the payment-modality window: copies the modality
// row's PIX key, or its bank, agency and account, into the title supplier's
// register at once, on statements of their own (outside the title's cached
// updates, so nothing waits for the title to be saved).
//
// Decisions a reader might question:
// - Every value is bound by name; the supplier as a number. Agency and
//   account are bound as text, as the register keeps them: a number would
//   drop the leading zeros of an agency such as "0100".
// - The account goes to the register's CONTA_CORRENTE_FORNECEDOR, the column the
//   remittance reads the supplier's account from.
// - A key refused by the PIX check shows its own message, then the failure
//   message, and nothing is written. The window passes its own key exit (the
//   memo of the row's bank), so the key checked is the key the user sees.
// - An update that reaches no supplier (a title without one) is a failure,
//   as any error of the statements is: "Dados atualizados!" only follows a
//   written register.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QVariant>

#include <functional>

namespace kf::payables::modality {

enum class AtualizacaoFornecedor {
    NaoConfirmada,  // the question answered with anything but Yes
    ChavePix,       // TIPO_CHAVE and CHAVE_PIX written
    Conta,          // bank, agency and account written ("Dados atualizados!")
    Falhou,         // refused or failed: the failure message shown, nothing written
};

// Whether the paying bank and modality update the PIX key (341, 237, 41, 637
// with "45" or "47") rather than the account.
bool AtualizaChavePix(const QVariant& bancoModalidade, const QString& modalidade);

// B_AtualizaCadFornClick for the row (CODIGO_BANCO_MODALIDADE,
// MODALIDADE_PAGAMENTO, TIPO_CHAVE, CHAVE_PIX, CODIGO_BANCO_FORNECEDOR,
// CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR,
// CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR) and the title's supplier.
// `checaChave` is the key check of the PIX road: false when it refused the
// key (it has shown its own message); without one, the key-type rules of
// the row's TIPO_CHAVE run.
AtualizacaoFornecedor AtualizaFornecedor(const ColunasModalidade& linha, const QVariant& codigoFornecedor,
                                         const std::function<bool()>& checaChave = {});

} // namespace kf::payables::modality
