// Bank 224 ("BANCO FIBRA"): the texts the boleto prints. Nosso-número digit and
// bar-code free field are its family's: agency, wallet, agreement and a
// ten-digit nosso número (blFamilias.h). The bank use is printed as stored.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco224 : FamiliaAgenciaCarteiraConvenio {
    static constexpr char codigo[] = "224";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("BANCO FIBRA"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + t.Cedente.DigitoCodigoCedente;
        b.nn = nossoNumeroAgenciaCarteira(t, F(c.CodigoAgencia, 4), "-");
        textosCarteira3(t, b, false);
    }
};

void registrarTblBanco224(TblRegistroBancos& r) { registrar<TblBanco224>(r); }

} // namespace kf::boleto::bancos
