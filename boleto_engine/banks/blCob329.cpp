// Bank 329 ("QI SCD"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 457 (see blBanco.h).
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco329 : Familia329 {
    static constexpr char codigo[] = "329";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("QI SCD"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, larguraCedente(t));
        b.nn = F(t.NossoNumero.left(11), 11) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 3);
    }
};

void registrarTblBanco329(TblRegistroBancos& r) { registrar<TblBanco329>(r); }

} // namespace kf::boleto::bancos
