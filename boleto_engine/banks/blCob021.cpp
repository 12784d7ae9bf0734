// Bank 021 ("BANESTES"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// The free field is the ASBACE key, ending in its two digits; the nosso
// número has a two-digit check.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco021 {
    static constexpr char codigo[] = "021";
    static constexpr auto arquivos = ArquivosCobranca::Recusa;
    static QString GetNomeBanco() { return QStringLiteral("BANESTES"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        Texto<9> x;
        x.F(t.NossoNumero, 8);
        const int d1 = detail::modulo11(x.v(), 9);
        x.digito(d1);
        const int d2 = detail::modulo11(x.v(), 10);
        TblDigito d;
        d.c[0] = char('0' + d1);
        d.c[1] = char('0' + d2);
        d.n = 2;
        return d;
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, t.NossoNumero, 8);
        // F(first 11 characters of the account followed by its digit, 11)
        char16_t ct[80];
        const qsizetype n = qMin<qsizetype>(c.NumeroConta.size(), 11);
        for (qsizetype i = 0; i < n; ++i)
            ct[i] = c.NumeroConta[i].unicode();
        const qsizetype m = qMin<qsizetype>(c.DigitoConta.size(), 60);
        for (qsizetype i = 0; i < m; ++i)
            ct[n + i] = c.DigitoConta[i].unicode();
        fz(o + 8, QStringView(ct, n + m), 11);
        o[19] = '4';
        o[20] = '0';
        o[21] = '2';
        o[22] = '1';
        const std::string_view chave(o, 23);
        int primeiro = detail::modulo10(chave);
        const int segundo = detail::digitoAsbace2(chave, primeiro);
        o[23] = char('0' + primeiro);
        o[24] = char('0' + segundo);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        b.ag = agenciaCedente(t, 11);
        b.nn = F(t.NossoNumero, 8) + "-" + digitoTexto(t);
        textosPadrao(t, b, 2);
    }
};

void registrarTblBanco021(TblRegistroBancos& r) { registrar<TblBanco021>(r); }

} // namespace kf::boleto::bancos
