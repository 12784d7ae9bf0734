// What every bank file shares: the registry record built from a bank class's
// static operations, the three ways a bank answers for collection files, and
// the free-field tables (blCampoLivre.h). Each bank file holds its own rules;
// banks whose manuals give the same free field and digit take them from their
// family (blFamilias.h) and say only what differs.
// Included only by the bank files (banks/blCob<code>.cpp), so the rules
// namespace is brought in here once for all of them.
//
// A bank class is a struct of static functions with `codigo` (three digits),
// `arquivos`, GetNomeBanco, CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra
// and FormatarBoleto(titulo, textos); DataJuliano only where the bank has it.
// Any of them may come from a family the class derives from.
// `registrar<B>` turns it into the record with the published operations'
// pointers, so a bank file says only what is its own.
#pragma once

#include "boleto_engine/banks/blCampoLivre.h"
#include "boleto_engine/blCobranca.h"

namespace kf::boleto::bancos {

using namespace regras;
using detail::Texto;
using namespace fontes;

// What a bank does with collection files.
enum class ArquivosCobranca {
    Recusa, // both operations published; they refuse, naming the bank's code and name
    Nenhum, // both published; nothing is produced and nothing is read
    NaoPublica, // neither published
    Proprios, // the class's own GerarRemessa and LerRetorno (banks 104, 341, 653)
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
    } else if constexpr (B::arquivos == ArquivosCobranca::Proprios) {
        o.GerarRemessa = &B::GerarRemessa;
        o.LerRetorno = &B::LerRetorno;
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

} // namespace kf::boleto::bancos
