// A station's peripheral parameters (KEPRA_PCP.PARAMETRO_BALANCA, one row per
// company and station): the reader's kind and its port settings.
#pragma once

#include "core/serial/configuracao_porta.h"

#include <optional>

namespace kf::serial {

struct ParametrosPerifericos {
    QString tipoLeitor; // TIPO_LEITOR: "S" serial, "L" typed into the field
    ParametrosLeitor leitor;
};

// The row of the company and station (the station compared upper-case); nullopt without one.
std::optional<ParametrosPerifericos> LeParametrosPerifericos(int codigoEmpresa, const QString& estacao);

} // namespace kf::serial
