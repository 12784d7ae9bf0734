// Bank 104 ("Caixa Econ. Federal"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// Its CNAB 240 and CNAB 400 collection files come with the collection-file
// work; until then the class publishes no file operations.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco104 {
    static constexpr char codigo[] = "104";
    static constexpr auto arquivos = ArquivosCobranca::NaoPublica;
    static QString GetNomeBanco() { return QStringLiteral("Caixa Econ. Federal"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoModulo11(t.NossoNumero, 17); }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        if (t.Cedente.Cedente7posicoes) {
            fz(o, t.Cedente.CodigoCedente, 7);
        } else {
            fz(o, t.Cedente.CodigoCedente, 6);
            fz(o + 6, t.Cedente.DigitoCodigoCedente, 1);
        }
        Texto<17> n;
        n.F(t.NossoNumero, 17);
        const char* N = n.d;
        o[7] = N[2]; o[8] = N[3]; o[9] = N[4];
        o[10] = N[0];
        o[11] = N[5]; o[12] = N[6]; o[13] = N[7];
        o[14] = N[1];
        for (int i = 0; i < 9; ++i)
            o[15 + i] = N[8 + i];
        o[24] = char('0' + detail::modulo11(std::string_view(o, 24), 9));
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, t.Cedente.Cedente7posicoes ? 7 : 6);
        b.nn = F(t.NossoNumero, 17) + "-" + digitoTexto(t);
        b.cart = BL(t.Carteira, 2);
        b.esp = especie104(t.EspecieDocumento);
        b.uso = aparar(conta(t).UsoBanco);
    }
};

void registrarTblBanco104(TblRegistroBancos& r) { registrar<TblBanco104>(r); }

} // namespace kf::boleto::bancos
