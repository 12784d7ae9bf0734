// The database reads of the payment-modality rows: a title's totals (what is
// launched, rejected, paid and settled through its rows) and the fields of a
// bar-code layout. Every value is bound; nothing of a row reaches SQL text.
//
// A row is counted once however many remittance items point at it: rejected
// when one of its items came back "R" and none came back "O" or still awaits
// its return; paid when one came back "O". So a row rejected twice frees its
// amount once, and a row sent again after a rejection counts as launched.
#pragma once

#include "payables/codigo_barras_leiaute.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace kf::payables {

// The bank pick list of the modality window's bank edits (word search on the
// name; the 1-based result column 2 is the code). `soRemessa` offers only the
// banks with an electronic-payment remittance routine (the paying bank).
inline QString SqlConsultaBancos(bool soRemessa = false)
{
    return QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KEPRA_FIN.BANCO WHERE ") +
           (soRemessa ? QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND ") : QString()) +
           QStringLiteral("NOME LIKE :WordSearch");
}

struct TotaisModalidade {
    qint64 lancado = 0;         // VALOR_TOTAL_LANCADO: every row of the title
    qint64 rejeitado = 0;       // VALOR_TOTAL_REJEITADO
    qint64 liquidado = 0;       // VALOR_TOTAL_LIQUIDADO
    qint64 baixado = 0;         // VALOR_MODALIDADE_BAIXADA: rows a payment of the title settled
    int linhas = 0;

    // Q_Total_Modalidade's VALOR_TOTAL: launched less rejected.
    qint64 valorTotal() const { return lancado - rejeitado; }
};

// The SQL of the totals, parameter SEQUENCIAL_TITULO_PAGAR.
QString SqlTotaisModalidade();
// The SQL of a layout's fields, parameters ID_TIPO_CODBAR and TIPO.
QString SqlLeiauteCodigoBarra();

// Both read through the "Data_Base" connection.
TotaisModalidade LeTotaisModalidade(qint64 sequencialTituloPagar);
std::vector<CampoLeiaute> LeLeiauteCodigoBarra(qint64 idTipoCodbar, TipoLeiaute tipo);

} // namespace kf::payables
