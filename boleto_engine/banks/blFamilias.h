// Bank families: banks whose manuals give the same free field and the same
// nosso-número digit. The family's table and digit are written here once; a
// bank of the family derives its class from the family and its file says
// only what its own manual adds or changes (name, collection files, printed
// texts, and a digit rule of its own where it has one: a static
// CalcularDigitoNossoNumero in the bank's class hides the family's).
// Included only by the bank files, after blBanco.h.
#pragma once

#include "boleto_engine/banks/blBanco.h"

namespace kf::boleto::bancos {

// Banks 707, 246, 212, 643, 224 and 604: agency, wallet, agreement and a
// ten-digit nosso número, then its digit (modulo 10 of agency, wallet and
// nosso número).
inline constexpr PosicaoLivre kCampoLivreAgenciaCarteiraConvenio[] = {
    campo(1, 4, Agencia),
    campo(5, 3, Carteira),
    campo(8, 7, Convenio),
    campo(15, 10, NossoNumero),
    digitoNossoNumero(25),
};
static_assert(cobreCampoLivre(kCampoLivreAgenciaCarteiraConvenio));

struct FamiliaAgenciaCarteiraConvenio {
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoModulo10(t, {{Agencia, 4}, {Carteira, 3}, {NossoNumero, 10}});
    }
    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, kCampoLivreAgenciaCarteiraConvenio, o);
    }
};

// Banks 329 and 457: agency, a two-digit wallet, an eleven-digit nosso
// número, account and a fixed "0"; the digit is the P rule over wallet and
// nosso número. Bank 237 takes the same free field where the account has no
// correspondent bank (its digit and its other layouts are its own).
inline constexpr PosicaoLivre kCampoLivreCarteiraNossoNumeroConta[] = {
    campo(1, 4, Agencia),
    campo(5, 2, Carteira),
    campo(7, 11, NossoNumero),
    campo(18, 7, Conta),
    fixo(25, "0"),
};
static_assert(cobreCampoLivre(kCampoLivreCarteiraNossoNumeroConta));

struct FamiliaCarteiraNossoNumeroConta {
    static TblDigito CalcularDigitoNossoNumero(const TblTitulo& t)
    {
        return digitoRegraP(t, {{Carteira, 2}, {NossoNumero, 11}});
    }
    static void GetCampoLivreCodigoBarra(const TblTitulo& t, char* o)
    {
        escreverCampoLivre(t, kCampoLivreCarteiraNossoNumeroConta, o);
    }
};

} // namespace kf::boleto::bancos
