// Bank 643 ("Banco Pine S/A"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those of the family of 707 (see blBanco.h); the
// printed texts are its own: no separator before the digit, the bank use as
// stored.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco643 : Familia707 {
    static constexpr char codigo[] = "643";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Pine S/A"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 7);
        b.nn = nossoNumero(t, F(c.CodigoAgencia, 4), "");
        textosFinais(t, b, false);
    }
};

void registrarTblBanco643(TblRegistroBancos& r) { registrar<TblBanco643>(r); }

} // namespace kf::boleto::bancos
