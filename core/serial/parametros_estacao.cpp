/*
 * Looks up one station's peripheral row by company and station name and returns its reader columns
 * as untouched text, leaving their interpretation to AplicaParametros.
 */
#include "core/serial/parametros_estacao.h"

#include "core/db/query.h"

namespace kf::serial {

std::optional<ParametrosPerifericos> LeParametrosPerifericos(int codigoEmpresa, const QString& estacao)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /*PRG #6018 */ * FROM kepra_pcp.parametro_balanca "
                                "WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao"));
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(codigoEmpresa);
    // The comparison in SQL is exact, so a row is found only if its station name is stored in
    // capitals.
    q.ParamByName(QStringLiteral("estacao")).SetAsString(estacao.toUpper());
    q.Open();
    // No row gives nullopt, distinct from a row with empty columns.
    if (q.IsEmpty())
        return std::nullopt;
    auto texto = [&q](const char* coluna) { return q.FieldByName(QString::fromLatin1(coluna)).AsString(); };
    return ParametrosPerifericos{
        texto("TIPO_LEITOR"),
        {texto("PORTA_LEITOR"), texto("BITS_SEGUNDOS_LEITOR"), texto("BITS_DADOS_LEITOR"), texto("BITS_PARADA_LEITOR"),
         texto("PARIDADE_LEITOR"), texto("CONTROLE_FLUXO_LEITOR")},
    };
}

} // namespace kf::serial
