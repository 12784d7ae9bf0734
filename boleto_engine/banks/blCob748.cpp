// Bank 748 ("SICREDI"): nosso-número digit, bar-code free field and the
// texts the boleto prints.
// A beneficiary code of zeros gives way to the account number in the digit
// and in the free field.
#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

struct TblBanco748 {
    static constexpr char codigo[] = "748";
    static constexpr auto arquivos = ArquivosCobranca::Nenhum;
    static QString GetNomeBanco() { return QStringLiteral("SICREDI"); }

    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        const auto& c = conta(t);
        Texto<19> x;
        x.F(c.CodigoAgencia, 4).F(c.PostoAgencia, 2).F(t.Cedente.CodigoCedente, 5);
        if (x.sub(6, 5) == "00000") {
            x.n = 6;
            x.F(c.NumeroConta, 5);
        }
        x.F(t.NossoNumero, 8);
        return digito(detail::modulo11(x.v(), 9));
    }

    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        const auto& c = conta(t);
        o[0] = t.CobrancaRegistrada == 1 ? '1' : '3';
        fz(o + 1, t.Carteira, 1);
        // F(nosso número followed by its digit, 9)
        char16_t nn[72];
        const qsizetype n = qMin<qsizetype>(t.NossoNumero.size(), 70);
        for (qsizetype i = 0; i < n; ++i)
            nn[i] = t.NossoNumero[i].unicode();
        const TblDigito d = DigitoNossoNumeroDe(t);
        nn[n] = char16_t(d.c[0]);
        fz(o + 2, QStringView(nn, n + 1), 9);
        fz(o + 11, c.CodigoAgencia, 4);
        fz(o + 15, c.PostoAgencia, 2);
        fz(o + 17, t.Cedente.CodigoCedente, 5);
        if (std::string_view(o + 17, 5) == "00000")
            fz(o + 17, c.NumeroConta, 5);
        o[22] = '1';
        o[23] = '0';
        o[24] = char('0' + detail::modulo11(std::string_view(o, 24), 9));
    }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 4) + "." + c.PostoAgencia + "." + F(t.Cedente.CodigoCedente, 5);
        b.nn = F(t.NossoNumero.left(2), 2) + "/" + F(t.NossoNumero.mid(2, 6), 6) + "-" + digitoTexto(t);
        textosUsoInformado(t, b, 3);
    }
};

void registrarTblBanco748(TblRegistroBancos& r) { registrar<TblBanco748>(r); }

} // namespace kf::boleto::bancos
