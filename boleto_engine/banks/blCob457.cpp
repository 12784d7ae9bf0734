// Bank 457 ("UY3"): the texts the boleto prints. Nosso-número digit and
// bar-code free field are its family's: agency, wallet, an eleven-digit nosso
// número and account (blFamilias.h).
#include "boleto_engine/banks/blFamilias.h"

namespace kf::boleto::bancos {

struct TblBanco457 : FamiliaCarteiraNossoNumeroConta {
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
