// The property-path setter the command-line fronts share: writes one field of
// a title ("Cedente.ContaBancaria.Banco.Codigo", "ValorDocumento") from text,
// converted by the property's type.
#pragma once

#include "boleto_engine/blModelo.h"

#include <QString>

namespace kf::boleto {

// A path that does not exist or cannot be written, or a value that does not
// convert; the message names the path and the value.
struct ErroAtribuicao {
    QString mensagem;
};

void atribuir(TblTitulo& titulo, const QString& caminho, const QString& valor);

} // namespace kf::boleto
