// Bank 707 ("DAYCOVAL"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Digit and free field are those of the family of 707 (see blBanco.h); the
// printed texts are its own, with the agency digit as stored and the bank
// use as stored.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco707 : Familia707 {
    static constexpr char codigo[] = "707";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("DAYCOVAL"); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = agenciaDigitoCedente(t, 7);
        b.nn = nossoNumero(t, F(c.CodigoAgencia, 4) + c.DigitoAgencia, "-");
        textosFinais(t, b, false);
    }
};

void registrarTblBanco707(TblRegistroBancos& r) { registrar<TblBanco707>(r); }

} // namespace kf::boleto::bancos
