// What every bank file shares: the registry record built from a bank class's
// static operations, the three ways a bank answers for collection files, and
// the base classes of the banks that share their digit and free field.
// Included only by the bank files (banks/blCob<code>.cpp), so the rules
// namespace is brought in here once for all of them.
//
// A bank class is a struct of static functions with `codigo` (three digits),
// `arquivos`, GetNomeBanco, CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra
// and FormatarBoleto(titulo, textos); DataJuliano only where the bank has it.
// `registrar<B>` turns it into the record with the published operations'
// pointers, so a bank file says only what is its own.
#pragma once

#include "boleto_engine/blCobranca.h"

namespace kf::boleto::bancos {

using namespace regras;
using detail::Texto;

// What a bank does with collection files.
enum class ArquivosCobranca {
    Recusa, // both operations published; they refuse, naming the bank's code and name
    Nenhum, // both published; nothing is produced and nothing is read
    NaoPublica, // neither published: the files come with the collection-file work
};

namespace detail_banco {

template <class B>
void formatar(const TblTitulo& t, QString& ag, QString& nn, QString& cart, QString& esp, QString& uso)
{
    TblTextosBoleto textos{ag, nn, cart, esp, uso};
    B::FormatarBoleto(t, textos);
}

template <class B>
bool recusaRemessa(TblCobranca*, QStringList&)
{
    return recusarRemessa(QString::fromLatin1(B::codigo), B::GetNomeBanco());
}

template <class B>
bool recusaRetorno(TblCobranca*, const QStringList&)
{
    return recusarRetorno(QString::fromLatin1(B::codigo), B::GetNomeBanco());
}

inline bool semRemessa(TblCobranca*, QStringList&) { return false; }
inline bool semRetorno(TblCobranca*, const QStringList&) { return false; }

template <class B>
TblOperacoesBanco operacoes()
{
    TblOperacoesBanco o;
    o.GetNomeBanco = &B::GetNomeBanco;
    o.CalcularDigitoNossoNumero = &B::CalcularDigitoNossoNumero;
    o.GetCampoLivreCodigoBarra = &B::GetCampoLivreCodigoBarra;
    o.FormatarBoleto = &formatar<B>;
    if constexpr (B::arquivos == ArquivosCobranca::Recusa) {
        o.GerarRemessa = &recusaRemessa<B>;
        o.LerRetorno = &recusaRetorno<B>;
    } else if constexpr (B::arquivos == ArquivosCobranca::Nenhum) {
        o.GerarRemessa = &semRemessa;
        o.LerRetorno = &semRetorno;
    }
    if constexpr (requires { &B::DataJuliano; })
        o.DataJuliano = &B::DataJuliano;
    return o;
}

} // namespace detail_banco

// Registers class "TblBanco" + B::codigo.
template <class B>
void registrar(TblRegistroBancos& r)
{
    static const TblClasseBanco classe{QStringLiteral("TblBanco") + QString::fromLatin1(B::codigo),
                                       QString::fromLatin1(B::codigo), detail_banco::operacoes<B>()};
    r.registrar(classe);
}

// Banks 707, 246, 212, 643, 224 and 604: the digit over agency, wallet and
// nosso número, and the free field of the same with the agreement code. The
// printed texts are those of 212 and 246; the others print their own.
struct Familia707 {
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoFamilia707(t); }
    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { campoLivreFamilia707(t, o); }

    static void FormatarBoleto(const TblTitulo& t, TblTextosBoleto& b)
    {
        const auto& c = conta(t);
        b.ag = F(c.CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + t.Cedente.DigitoCodigoCedente;
        b.nn = nossoNumero(t, F(c.CodigoAgencia, 4) + F(c.DigitoAgencia, 1), "-");
        textosFinais(t, b, true);
    }

protected:
    // agency + "/" + F(wallet, 3) + "/" + F(nosso número, 10) + separator + digit.
    static QString nossoNumero(const TblTitulo& t, const QString& agencia, const char* separador)
    {
        return agencia + "/" + F(t.Carteira, 3) + "/" + F(t.NossoNumero, 10) + separador + digitoTexto(t);
    }
    // Wallet F(3), kind "DM" and the bank use, trimmed or as stored.
    static void textosFinais(const TblTitulo& t, TblTextosBoleto& b, bool apararUso)
    {
        b.cart = F(t.Carteira, 3);
        b.esp = QStringLiteral("DM");
        b.uso = apararUso ? aparar(conta(t).UsoBanco) : conta(t).UsoBanco;
    }
};

// Banks 329 and 457: the digit over wallet and an eleven-digit nosso número,
// and the free field of agency, wallet, nosso número and account.
struct Familia329 {
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoFamilia329(t, 11); }
    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o) { campoLivreFamilia329(t, o); }
};

// Banks 275 and 356 (Banco Real): the digit over nosso número, agency and
// account; the free field's position 12 is each bank's own.
struct FamiliaReal {
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t) { return digitoFamiliaReal(t); }
};

} // namespace kf::boleto::bancos
