// Santander's CNAB 240 electronic-payment remittance (bank 033), behind the
// export ex_gera_pagamento_eletronico_santander.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco** formEnvio,
                                      TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace santander {
PerfilGerador perfil();
// The generator's own checks of one item, each failure one log row.
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace santander

} // namespace kf::remittance
