// Bank 329 ("QI SCD"): the texts the boleto prints. Nosso-número digit and
// bar-code free field are its family's: agency, wallet, an eleven-digit nosso
// número and account (blFamilias.h). The printed number is the eleven places
// the bar code carries.
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco329 : FamiliaCarteiraNossoNumeroConta {
    static constexpr char codigo[] = "329";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("QI SCD"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, larguraCedente(t));
        b.nn = F(t.NossoNumero, 11) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 3);
    }
};

void registrarTblBanco329(TblRegistroBancos& r) { registrar<TblBanco329>(r); }

} // namespace kf::boleto::bancos
