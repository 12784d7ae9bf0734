// Bank 356 ("Banco Real ABN AMRO"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 275 (see blCobranca.cpp); this
// bank computes position 12 of the free field (bank 275 carries the account
// digit there).
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco356 : FamiliaReal {
    static constexpr char codigo[] = "356";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco Real ABN AMRO"); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        campoLivreFamiliaReal(t, o);
        Texto<24> x;
        x.F(t.NossoNumero, 13).F(c.CodigoAgencia, 4).F(c.NumeroConta, 7);
        o[11] = char('0' + detail::modulo10(x.v()));
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(c.NumeroConta, 7) + "-"
            + Modulo10(F(t.NossoNumero, 7) + F(c.CodigoAgencia, 4) + F(c.NumeroConta, 7));
        b.nn = F(t.NossoNumero, 7);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco356(TblRegistroBancos& r) { registrar<TblBanco356>(r); }

} // namespace kf::boleto::bancos
