// Bradesco's PagFor electronic-payment remittance of 500 columns (bank 237,
// layout name "CNAB 500"), behind the export
// ex_gera_pagamento_eletronico_bradesco.
#pragma once

#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_data.h"
#include "payment_remittance/remittance_run.h"

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kf::remittance {

void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco** formEnvio, TF_Enviar_Pagamento_Banco_Senha* formSenha);

namespace pagfor {
PerfilGerador perfil();
// The generator's own checks of one item ("D" and "T" alike), each failure one log row.
void verificaItem(const ItemRemessa& item, const ContaPagadora& conta, const PagamentoEnviado& pagamento,
                  const QDate& hoje, LogRemessa& log);
} // namespace pagfor

} // namespace kf::remittance
