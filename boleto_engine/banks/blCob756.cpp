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

// The beneficiary code from its first "-" or digit 1-9 on.
inline constexpr Fonte CedenteSemZeros{"Cedente.CodigoCedente",
                                       [](const TblTitulo& t) { return semZerosEsquerda(t.Cedente.CodigoCedente); }};

// Positions 23-25: a numeric instalment right-aligned and zero-filled ("1"
// gives "001"), any other text left-aligned.
void parcela(const TblTitulo& t, char*, char* saida)
{
    detail::formatarSemPerda(t.Parcela, 3, !parcelaNumerica(t.Parcela), Parcela.nome, saida);
}

constexpr PosicaoLivre kCampoLivre[] = {
    campo(1, 1, Carteira),
    campo(2, 4, Agencia),
    campo(6, 2, Carteira),
    campo(8, 6, CedenteSemZeros),
    campo(14, 1, DigitoCedente),
    campo(15, 7, NossoNumero),
    digitoNossoNumero(22),
    regra(23, 3, "Parcela", parcela),
};
static_assert(cobreCampoLivre(kCampoLivre));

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

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { escreverCampoLivre(t, kCampoLivre, o); }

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
