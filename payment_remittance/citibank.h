// Citibank's "PAY"/"TRL" electronic-payment remittance (bank 745), behind
// the export ex_gera_pagamento_eletronico_citibank.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace citibank {
PerfilGerador perfil();
// The generator's own checks of a payable title (transfers are not checked).
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace citibank

} // namespace kf::remittance
