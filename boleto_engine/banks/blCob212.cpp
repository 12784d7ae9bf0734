// Bank 212 (" Banco Original S/A"): the texts the boleto prints. Nosso-número
// digit and bar-code free field are its family's: agency, wallet, agreement and
// a ten-digit nosso número (blFamilias.h). The name starts with a blank, as the
// bank's refusal messages show it.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco212 : FamiliaAgenciaCarteiraConvenio {
    static constexpr char codigo[] = "212";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral(" Banco Original S/A"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + t.Cedente.DigitoCodigoCedente;
        b.nn = nossoNumeroAgenciaCarteira(t, F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1), "-");
        textosCarteira3(t, b, true);
    }
};

void registrarTblBanco212(TblRegistroBancos& r) { registrar<TblBanco212>(r); }

} // namespace kf::boleto::bancos
