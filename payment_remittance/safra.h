// Safra's 400-column electronic-payment remittance (bank 422, layout name
// "CNAB 400"), behind the export ex_gera_pagamento_eletronico_safra.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace safra {
PerfilGerador perfil();
// The generator's own checks of a payable title (transfers are not checked).
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace safra

} // namespace kf::remittance
