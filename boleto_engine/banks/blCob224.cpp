// Bank 224 ("BANCO FIBRA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those of the family of 707 (see blBanco.h); the
// printed texts are its own, with the bank use as stored.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco224 : Familia707 {
    static constexpr char codigo[] = "224";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("BANCO FIBRA"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(t.Cedente.CodigoCedente, 9) + t.Cedente.DigitoCodigoCedente;
        b.nn = nossoNumero(t, F(c.CodigoAgencia, 4), "-");
        textosFinais(t, b, false);
    }
};

void registrarTblBanco224(TblRegistroBancos& r) { registrar<TblBanco224>(r); }

} // namespace kf::boleto::bancos
