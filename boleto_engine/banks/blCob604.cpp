// Bank 604 ("BANCO INDUSTRIAL DO BRASIL"): the texts the boleto prints.
// Nosso-número digit and bar-code free field are its family's: agency, wallet,
// agreement and a ten-digit nosso número (blFamilias.h).
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco604 : FamiliaAgenciaCarteiraConvenio {
    static constexpr char codigo[] = "604";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        const QString agencia = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1);
        b.ag = agencia + "/" + F(t.Cedente.CodigoCedente, 8) + F(t.Cedente.DigitoCodigoCedente, 1);
        b.nn = nossoNumeroAgenciaCarteira(t, agencia, "-");
        textosCarteira3(t, b, true);
    }
};

void registrarTblBanco604(TblRegistroBancos& r) { registrar<TblBanco604>(r); }

} // namespace kf::boleto::bancos
