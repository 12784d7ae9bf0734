// Bank 275 ("Banco Real S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 356 (see blCobranca.cpp); this
// bank carries the account digit in position 12 of the free field.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco275 : FamiliaReal {
    static constexpr char codigo[] = "275";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Real S.A."); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        campoLivreFamiliaReal(t, o);
        fz(o + 11, conta(t).DigitoConta, 1);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-" + c.DigitoConta;
        b.nn = F(t.NossoNumero, 15) + "-" + digitoTexto(t);
        b.cart = F(t.Carteira, 1);
        b.esp = QString();
        b.uso = aparar(c.UsoBanco);
    }
};

void registrarTblBanco275(TblRegistroBancos& r) { registrar<TblBanco275>(r); }

} // namespace kf::boleto::bancos
