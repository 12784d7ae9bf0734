// Bank 643 ("Banco Pine S/A"): the texts the boleto prints. Nosso-número digit
// and bar-code free field are its family's: agency, wallet, agreement and a
// ten-digit nosso número (blFamilias.h). The printed nosso número has no
// separator before its digit; the bank use is printed as stored.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco643 : FamiliaAgenciaCarteiraConvenio {
    static constexpr char codigo[] = "643";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Pine S/A"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 7);
        b.nn = nossoNumeroAgenciaCarteira(t, F(c.CodigoAgencia, 4), "");
        textosCarteira3(t, b, false);
    }
};

void registrarTblBanco643(TblRegistroBancos& r) { registrar<TblBanco643>(r); }

} // namespace kf::boleto::bancos
