// Bank 604 ("BANCO INDUSTRIAL DO BRASIL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those of the family of 707 (see blBanco.h); the
// agency text is its own.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco604 : Familia707 {
    static constexpr char codigo[] = "604";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANCO INDUSTRIAL DO BRASIL"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        const QString agencia = F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1);
        b.ag = agencia + "/" + F(t.Cedente.CodigoCedente, 8) + F(t.Cedente.DigitoCodigoCedente, 1);
        b.nn = nossoNumero(t, agencia, "-");
        textosFinais(t, b, true);
    }
};

void registrarTblBanco604(TblRegistroBancos& r) { registrar<TblBanco604>(r); }

} // namespace kf::boleto::bancos
