// The one writer of the free-field tables (see blCampoLivre.h).
#include "boleto_engine/banks/blCampoLivre.h"

namespace kf::boleto::bancos {

// Works in two passes over the table, so computed rows find the other positions already written.
// campo needs room for all 25 characters, and no terminator is added.
void escreverCampoLivre(const TblTitulo& t, TabelaLivre tabela, char* campo)
{
    for (const PosicaoLivre& p : tabela) {
        char* saida = campo + p.inicio - 1;
        switch (p.preenche) {
        case Preenche::Direita:
            detail::formatarSemPerda(p.fonte->valor(t), p.tamanho, false, p.fonte->nome, saida);
            break;
        case Preenche::Trecho: {
            // Matches the largest largura that cobreCampoLivre accepts.
            char formatado[32];
            detail::formatarSemPerda(p.fonte->valor(t), p.largura, false, p.fonte->nome, formatado);
            // With largura 8, de 3 and tamanho 6, this copies formatado[2] to formatado[7].
            for (int i = 0; i < p.tamanho; ++i)
                saida[i] = formatado[p.de - 1 + i];
            break;
        }
        case Preenche::Fixo:
            for (int i = 0; i < p.tamanho; ++i)
                saida[i] = p.texto[size_t(i)];
            break;
        case Preenche::Digito: {
            const TblDigito d = DigitoNossoNumeroDe(t);
            for (int i = 0; i < p.tamanho; ++i)
                saida[i] = d.c[i];
            break;
        }
        case Preenche::Regra:
            // Left for the second loop, which may read positions further right.
            break;
        }
    }
    for (const PosicaoLivre& p : tabela)
        if (p.preenche == Preenche::Regra)
            p.regra(t, campo, campo + p.inicio - 1);
}

} // namespace kf::boleto::bancos
