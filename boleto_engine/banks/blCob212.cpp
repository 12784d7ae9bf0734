// Bank 212 (" Banco Original S/A"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit, free field and printed texts are those of the family of 707 (see
// blBanco.h), the same as bank 246's.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco212 : Familia707 {
    static constexpr char codigo[] = "212";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral(" Banco Original S/A"); }
};

void registrarTblBanco212(TblRegistroBancos& r) { registrar<TblBanco212>(r); }

} // namespace kf::boleto::bancos
