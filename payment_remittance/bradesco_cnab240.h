// The Bradesco CNAB 240 electronic-payment remittance generator (with PIX,
// taxes and bills), behind the export
// ex_gera_pagamento_eletronico_bradescocnab240.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

// formEnvio: the address of the host's variable that holds its sending
// dialog; formSenha: the host's password dialog.
void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco** formEnvio,
                                            TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace bradesco240 {
// This generator's profile on the shared run.
PerfilGerador perfil();
// The generator's own checks of one item, after the run's settled-title
// and modality checks; each failure one log row.
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace bradesco240

} // namespace kf::remittance
