// Bank 104's collection files: CNAB 240 and CNAB 400 remittance, and the
// return in either layout.
#pragma once

#include "boleto_engine/blArquivos.h"

#include <QStringList>

namespace kf::boleto::bancos {

bool gerarRemessa104(TblCobranca* ACobranca, QStringList& Remessa);
bool lerRetorno104(TblCobranca* ACobranca, const QStringList& Retorno);

} // namespace kf::boleto::bancos
