// The 25-position free field of the bar code as the banks' manuals print it:
// a declarative table per bank (and per variant), one row per field with its
// 1-based position, length, source and filling, checked at compile time to
// cover positions 1 to 25 with no gap or overlap. One generic writer serves
// every table.
//
// Filling: a field is F(source, length) (right-aligned, zero-filled) unless
// the row says otherwise. A source longer than its place would lose its
// leading characters and the bar code would silently become another title's;
// so the writer accepts the loss only of leading zeros and otherwise refuses,
// naming the source by its property path. Rows computed from other positions
// (check digits of the free field, the ASBACE key) run after every other row,
// in table order, so they may read positions further right.
#pragma once

#include "boleto_engine/blCobranca.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace kf::boleto::bancos {

using regras::digito;
using regras::regraP;

// A field of the title, by the property path that a refusal names.
struct Fonte {
    std::string_view nome;
    QStringView (*valor)(const TblTitulo&);
};

namespace fontes {
// clang-format off
inline constexpr Fonte NossoNumero{"NossoNumero", [](const TblTitulo& t) { return QStringView(t.NossoNumero); }};
inline constexpr Fonte Carteira{"Carteira", [](const TblTitulo& t) { return QStringView(t.Carteira); }};
inline constexpr Fonte Parcela{"Parcela", [](const TblTitulo& t) { return QStringView(t.Parcela); }};
inline constexpr Fonte DataJuliana{"DataJuliana", [](const TblTitulo& t) { return QStringView(t.DataJuliana); }};
inline constexpr Fonte Agencia{"Cedente.ContaBancaria.CodigoAgencia", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.CodigoAgencia); }};
inline constexpr Fonte DigitoAgencia{"Cedente.ContaBancaria.DigitoAgencia", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.DigitoAgencia); }};
inline constexpr Fonte Posto{"Cedente.ContaBancaria.PostoAgencia", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.PostoAgencia); }};
inline constexpr Fonte Conta{"Cedente.ContaBancaria.NumeroConta", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.NumeroConta); }};
inline constexpr Fonte DigitoConta{"Cedente.ContaBancaria.DigitoConta", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.DigitoConta); }};
inline constexpr Fonte TipoContrato{"Cedente.ContaBancaria.TipoContrato", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.TipoContrato); }};
inline constexpr Fonte NumeroContrato{"Cedente.ContaBancaria.NumeroContrato", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.NumeroContrato); }};
inline constexpr Fonte DigitoContrato{"Cedente.ContaBancaria.DigitoContrato", [](const TblTitulo& t) { return QStringView(t.Cedente.ContaBancaria.DigitoContrato); }};
inline constexpr Fonte Cedente{"Cedente.CodigoCedente", [](const TblTitulo& t) { return QStringView(t.Cedente.CodigoCedente); }};
inline constexpr Fonte DigitoCedente{"Cedente.DigitoCodigoCedente", [](const TblTitulo& t) { return QStringView(t.Cedente.DigitoCodigoCedente); }};
inline constexpr Fonte Convenio{"Cedente.CodigoConvenio", [](const TblTitulo& t) { return QStringView(t.Cedente.CodigoConvenio); }};
inline constexpr Fonte CodigoEmpresaBanco{"Cedente.CodigoEmpresaBanco", [](const TblTitulo& t) { return QStringView(t.Cedente.CodigoEmpresaBanco); }};
// clang-format on
} // namespace fontes

enum class Preenche : quint8 {
    Direita,   // F(source, length): right-aligned, zero-filled
    Trecho,    // positions de .. de + length - 1 of F(source, largura)
    Fixo,      // the row's text
    Digito,    // the nosso-número check digit (two characters for bank 021)
    Regra,     // the row's function, after every other row
};

// Writes a computed row: `campo` is the whole free field, `saida` the row's
// first position in it.
using RegraCampoLivre = void (*)(const TblTitulo& t, char* campo, char* saida);

struct PosicaoLivre {
    int inicio = 0; // 1-based
    int tamanho = 0;
    Preenche preenche = Preenche::Fixo;
    const Fonte* fonte = nullptr;
    std::string_view texto = {}; // Fixo: the text; Regra: what it computes
    int largura = 0; // Trecho: the width the source is formatted to
    int de = 0; // Trecho: first position taken (1-based)
    RegraCampoLivre regra = nullptr;
};

constexpr PosicaoLivre campo(int inicio, int tamanho, const Fonte& f)
{
    return {inicio, tamanho, Preenche::Direita, &f};
}
constexpr PosicaoLivre trecho(int inicio, int tamanho, const Fonte& f, int largura, int de)
{
    return {inicio, tamanho, Preenche::Trecho, &f, {}, largura, de};
}
constexpr PosicaoLivre fixo(int inicio, std::string_view texto)
{
    return {inicio, int(texto.size()), Preenche::Fixo, nullptr, texto};
}
constexpr PosicaoLivre digitoNossoNumero(int inicio, int tamanho = 1)
{
    return {inicio, tamanho, Preenche::Digito};
}
constexpr PosicaoLivre regra(int inicio, int tamanho, std::string_view descricao, RegraCampoLivre r)
{
    return {inicio, tamanho, Preenche::Regra, nullptr, descricao, 0, 0, r};
}

inline constexpr int kTamanhoCampoLivre = 25;
using TabelaLivre = std::span<const PosicaoLivre>;

// True when the rows follow each other from position 1 to 25 without gap or
// overlap, and every row has what its filling needs.
constexpr bool cobreCampoLivre(TabelaLivre tabela)
{
    int proxima = 1;
    for (const PosicaoLivre& p : tabela) {
        if (p.inicio != proxima || p.tamanho <= 0)
            return false;
        switch (p.preenche) {
        case Preenche::Direita:
            if (!p.fonte)
                return false;
            break;
        case Preenche::Trecho:
            if (!p.fonte || p.de < 1 || p.de + p.tamanho - 1 > p.largura || p.largura > 32)
                return false;
            break;
        case Preenche::Fixo:
            if (int(p.texto.size()) != p.tamanho)
                return false;
            break;
        case Preenche::Digito:
            if (p.tamanho > 2)
                return false;
            break;
        case Preenche::Regra:
            if (!p.regra)
                return false;
            break;
        }
        proxima += p.tamanho;
    }
    return proxima == kTamanhoCampoLivre + 1;
}

// Writes the 25 positions of the table into campo.
void escreverCampoLivre(const TblTitulo& t, TabelaLivre tabela, char* campo);

// A part of the text a nosso-número digit runs over: F(source, largura).
struct ParteDigito {
    const Fonte& fonte;
    int largura;
};

// The parts joined (at most 32 characters), as the digit routines read them.
inline detail::Texto<32> juntar(const TblTitulo& t, std::initializer_list<ParteDigito> partes)
{
    detail::Texto<32> x;
    for (const ParteDigito& p : partes)
        x.F(p.fonte.valor(t), p.largura);
    return x;
}

// Modulo10 of the parts.
inline TblDigito digitoModulo10(const TblTitulo& t, std::initializer_list<ParteDigito> partes)
{
    return digito(detail::modulo10(juntar(t, partes).v()));
}

// The P rule on the modulo-11 remainder (weights 2-7) of the parts.
inline TblDigito digitoRegraP(const TblTitulo& t, std::initializer_list<ParteDigito> partes)
{
    return regraP(detail::modulo11Resto(juntar(t, partes).v(), 7));
}

// Positions de .. ate of the free field (1-based, inclusive).
inline std::string_view posicoes(const char* campo, int de, int ate)
{
    return std::string_view(campo + de - 1, size_t(ate - de + 1));
}

// Rules over positions of the free field already written (1-based, inclusive).
template <int De, int Ate>
void modulo10Das(const TblTitulo&, char* campo, char* saida)
{
    *saida = char('0' + detail::modulo10(posicoes(campo, De, Ate)));
}

// Modulo10 over two ranges of positions, the first followed by the second.
template <int De1, int Ate1, int De2, int Ate2>
void modulo10DasFaixas(const TblTitulo&, char* campo, char* saida)
{
    detail::Texto<kTamanhoCampoLivre> x;
    x.add(posicoes(campo, De1, Ate1)).add(posicoes(campo, De2, Ate2));
    *saida = char('0' + detail::modulo10(x.v()));
}

template <int De, int Ate>
void modulo11Das(const TblTitulo&, char* campo, char* saida)
{
    *saida = char('0' + detail::modulo11(posicoes(campo, De, Ate), 9));
}

} // namespace kf::boleto::bancos
