// Bank 246 ("ABC do Brasil"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit, free field and printed texts are those of the family of 707 (see
// blBanco.h), the same as bank 212's.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco246 : Familia707 {
    static constexpr char codigo[] = "246";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("ABC do Brasil"); }
};

void registrarTblBanco246(TblRegistroBancos& r) { registrar<TblBanco246>(r); }

} // namespace kf::boleto::bancos
