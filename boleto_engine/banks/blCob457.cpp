// Bank 457 ("UY3"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are shared with bank 329 (see blBanco.h).
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco457 : Familia329 {
    static constexpr char codigo[] = "457";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("UY3"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, larguraCedente(t));
        b.nn = F(t.Carteira, 2) + "/" + F(t.NossoNumero, 11) + "-" + digitoTexto(t);
        b.cart = F(t.Carteira, 2);
        b.esp = QStringLiteral("DM");
        b.uso = conta(t).UsoBanco;
    }
};

void registrarTblBanco457(TblRegistroBancos& r) { registrar<TblBanco457>(r); }

} // namespace kf::boleto::bancos
