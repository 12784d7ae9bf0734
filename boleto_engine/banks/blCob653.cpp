// Bank 653 ("Banco Indusval S. A. - Voiter"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The nosso-número digit is not part of the free field. Its CNAB 400
// collection files come with the collection-file work; until then the class
// publishes no file operations.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco653 {
    static constexpr char codigo[] = "653";
    static constexpr auto arquivos = ArquivosCobranca::NaoPublica;
    static QString GetNomeBanco() { return QStringLiteral("Banco Indusval S. A. - Voiter"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<8> x;
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo10(x.v()));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        for (int i = 0; i < 5; ++i)
            o[i] = i == 0 ? '3' : '0';
        fz(o + 5, t.NossoNumero, 8);
        fz(o + 13, t.Cedente.CodigoEmpresaBanco, 8);
        o[21] = o[22] = o[23] = o[24] = '0';
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, 9);
        b.nn = F(t.NossoNumero, 8);
        textosPadrao(t, b, 3);
    }
};

void registrarTblBanco653(TblRegistroBancos& r) { registrar<TblBanco653>(r); }

} // namespace kf::boleto::bancos
