// Bank 707 ("DAYCOVAL"): the texts the boleto prints. Nosso-número digit and
// bar-code free field are its family's: agency, wallet, agreement and a
// ten-digit nosso número (blFamilias.h). The printed texts carry the agency
// digit as stored and the bank use as stored.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco707 : FamiliaAgenciaCarteiraConvenio {
    static constexpr char codigo[] = "707";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("DAYCOVAL"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = agenciaDigitoCedente(t, 7);
        b.nn = nossoNumeroAgenciaCarteira(t, F(c.CodigoAgencia, 4) + c.DigitoAgencia, "-");
        textosCarteira3(t, b, false);
    }
};

void registrarTblBanco707(TblRegistroBancos& r) { registrar<TblBanco707>(r); }

} // namespace kf::boleto::bancos
