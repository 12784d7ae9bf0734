// Bank 001 ("Banco do Brasil SA"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// An agreement code of exactly seven characters selects the 17-digit
// nosso número.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco001 {
    static constexpr char codigo[] = "001";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("Banco do Brasil SA"); }

    static int larguraNossoNumero(const TblTitulo& t) { return t.Cedente.CodigoConvenio.size() == 7 ? 17 : 11; }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo11(t.NossoNumero, larguraNossoNumero(t));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        if (t.Cedente.CodigoConvenio.size() == 7) {
            for (int i = 0; i < 6; ++i)
                o[i] = '0';
            fz(o + 6, t.NossoNumero, 17);
        } else {
            fz(o, t.NossoNumero, 11);
            fz(o + 11, conta(t).CodigoAgencia, 4);
            fz(o + 15, t.Cedente.CodigoCedente, 8);
        }
        fz(o + 23, t.Carteira, 2);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaDigitoCedente(t, 8);
        b.nn = F(t.NossoNumero, larguraNossoNumero(t));
        if (conta(t).ImprimirDigitoBoleto == 1)
            b.nn += QStringLiteral("-") + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco001(TblRegistroBancos& r) { registrar<TblBanco001>(r); }

} // namespace kf::boleto::bancos
