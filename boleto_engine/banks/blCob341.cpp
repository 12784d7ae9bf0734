// Bank 341 ("Banco Itaú S.A."): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Its CNAB 400 collection files come with the collection-file work; until
// then the class publishes no file operations.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco341 {
    static constexpr char codigo[] = "341";
    static constexpr auto arquivos = ArquivosCobranca::NaoPublica;
    static QString GetNomeBanco() { return QStringLiteral("Banco Itaú S.A."); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<20> x;
        x.F(c.CodigoAgencia, 4).F(c.NumeroConta, 5).F(t.Carteira, 3).F(t.NossoNumero, 8);
        return digito(detail::modulo10(x.v()));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, t.Carteira, 3);
        fz(o + 3, t.NossoNumero, 8);
        o[11] = DigitoNossoNumeroDe(t).c[0];
        fz(o + 12, c.CodigoAgencia, 4);
        fz(o + 16, c.NumeroConta, 5);
        o[21] = char('0' + detail::modulo10(std::string_view(o + 12, 9)));
        o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, 5);
        b.nn = F(t.Carteira, 3) + "/" + F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 3);
    }
};

void registrarTblBanco341(TblRegistroBancos& r) { registrar<TblBanco341>(r); }

} // namespace kf::boleto::bancos
