// Bank 756 ("SICOOB"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A numeric instalment (Parcela) is right-aligned and zero-filled in the free
// field ("1" gives "001"); any other text is left-aligned as before.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {
namespace {

QStringView semZerosEsquerda(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u'-' || (s[i] >= u'1' && s[i] <= u'9'))
            return s.mid(i);
    return QStringView();
}

bool parcelaNumerica(const QString& p)
{
    const QString a = aparar(p);
    if (a.isEmpty())
        return false;
    for (QChar c : a)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

struct TblBanco756 {
    static constexpr char codigo[] = "756";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("SICOOB"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<21> x;
        x.F(c.CodigoAgencia, 4);
        // client = F(F(beneficiary, 9) + F(its digit, 1), 10): exactly those ten
        x.F(t.Cedente.CodigoCedente, 9).F(t.Cedente.DigitoCodigoCedente, 1);
        x.F(t.NossoNumero, 7);
        return digito(detail::sicoob(x.sub(0, 4), x.sub(4, 10), x.sub(14, 7)));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        fz(o, t.Carteira, 1);
        fz(o + 1, c.CodigoAgencia, 4);
        fz(o + 5, t.Carteira, 2);
        fz(o + 7, semZerosEsquerda(t.Cedente.CodigoCedente), 6);
        fz(o + 13, t.Cedente.DigitoCodigoCedente, 1);
        fz(o + 14, t.NossoNumero, 7);
        o[21] = DigitoNossoNumeroDe(t).c[0];
        // A numeric instalment is right-aligned and zero-filled ("1" gives "001").
        detail::formatarDireto(t.Parcela, 3, !parcelaNumerica(t.Parcela), '0', o + 22);
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "/" + F(RemoverZerosEsquerda(t.Cedente.CodigoCedente), 6) + t.Cedente.DigitoCodigoCedente;
        b.nn = F(t.NossoNumero, 7);
        if (c.ImprimirDigitoBoleto == 1)
            b.nn += QStringLiteral("-") + digitoTexto(t);
        textosPadrao(t, b, 1);
    }
};

void registrarTblBanco756(TblRegistroBancos& r) { registrar<TblBanco756>(r); }

} // namespace kf::boleto::bancos
