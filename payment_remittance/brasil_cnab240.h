// The Banco do Brasil CNAB 240 electronic-payment remittance generator,
// behind the export ex_gera_pagamento_eletronico_brasil.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

// formEnvio: the address of the host's variable that holds its sending
// dialog; formSenha: the host's password dialog.
void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace brasil240 {
// This generator's profile on the shared run.
PerfilGerador perfil();
// The generator's own checks of one item (before the run's modality check);
// each failure one log row.
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace brasil240

} // namespace kf::remittance
