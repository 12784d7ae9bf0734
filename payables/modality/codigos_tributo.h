// Tribute codes of the modality tabs: the INSS payment code looked up in the
// INSS payment parameters (the standard exit with its message, and HSBC's
// silent one), the GPS payment codes with the document type each requires,
// and the Citibank branches. The two fixed lists are tables here; the lookup
// dialog shows them through `SqlLista`.
//
// Decisions a reader might question:
// - HSBC's exit clears identifier and description for a code that does not
//   exist, as the other tabs do, but shows no message (its exit never did).
// - The code is bound as a number; the lists' statements are built from
//   these tables only, never from typed text.
// - GPS descriptions are kept for the codes whose wording is settled here;
//   the others show their code and document type only.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QString>

#include <optional>
#include <vector>

namespace kf::payables::modality {

// A code of the INSS payment parameters (KEPRA_RH.PARAMETRO_PAGAMENTO_INSS).
struct ParametroInss {
    qint64 id = 0;
    QString descricao;
};
std::optional<ParametroInss> LeParametroInss(qint64 codigo);

// Leaving an INSS payment-code edit (CODIGO_PARAMETRO_PAG_INSS): fills
// ID_PARAMETRO_PAGAMENTO_INSS and DESCRICAO_PARAMETRO_PAG_INSS, or clears
// both and returns the message ("Atenção! " CR "Código de Pagamento não
// localizado!"); the code stays as typed. Null or 0: nothing.
std::optional<QString> SaiCodigoPagamentoInss(ColunasModalidade& linha);
// HSBC's exit: the same fill and clear, no message, database errors ignored.
void SaiCodigoPagamentoInssHsbc(ColunasModalidade& linha);

struct CodigoGps {
    int codigo;
    const char* tipoDocumento;  // one digit: the identifier the code requires
    const char* descricao;      // empty where not settled
};
const std::vector<CodigoGps>& CodigosGps();
const CodigoGps* CodigoGpsDe(int codigo);

struct FilialCitibank {
    const char* codigo;
    const char* filial;
};
const std::vector<FilialCitibank>& FiliaisCitibank();
// The branch name of a code ("010" -> "CURITUBA"); empty for an unknown or empty code.
QString NomeFilialCitibank(const QString& codigo);

// The lookup dialog's statements of the two lists, constant rows from dual:
// GPS ("Código", "Descrição", "Tipo documento", ordered by the type) and the
// branches ("Código", "Filial", in their order).
QString SqlCodigosGps();
QString SqlFiliaisCitibank();

} // namespace kf::payables::modality
