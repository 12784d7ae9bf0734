/*
 * Turns a station's textual reader parameters into typed port settings. AplicaParametros
 * overwrites a configuration that already holds a reader's defaults, passing each text through a
 * helper that matches it against a table of accepted values. Speed, data bits and flow control
 * keep their earlier value when nothing matches, while stop bits and parity are always assigned.
 */
#include "core/serial/configuracao_porta.h"

#include <array>
#include <optional>
#include <utility>

namespace kf::serial {

namespace {

constexpr std::array kVelocidades{2400, 4800, 9600, 14400, 19200, 38400};
constexpr std::array kBitsDados{5, 6, 7, 8};

// Espaco has no entry here: AplicaParametros reaches it as the fallback for unmatched text.
const std::array<std::pair<const char*, Paridade>, 4> kParidades{{
    {"Nenhum", Paridade::Nenhuma},
    {"Par", Paridade::Par},
    {"Ímpar", Paridade::Impar},
    {"Marca", Paridade::Marca},
}};

const std::array<std::pair<const char*, ControleFluxo>, 3> kFluxos{{
    {"Nenhum", ControleFluxo::Nenhum},
    {"Hardware", ControleFluxo::Hardware},
    {"Software", ControleFluxo::Software},
}};

// A whole number among the accepted ones; nullopt otherwise.
template <std::size_t N> std::optional<int> aceito(const QString& texto, const std::array<int, N>& aceitos)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (int a : aceitos)
        if (a == valor)
            return valor;
    return std::nullopt;
}

template <class T, std::size_t N>
std::optional<T> porTexto(const QString& texto, const std::array<std::pair<const char*, T>, N>& tabela)
{
    // The match is exact, so case, accents and surrounding spaces count: "par" does not find
    // "Par".
    for (const auto& [nome, valor] : tabela)
        if (texto == QString::fromUtf8(nome))
            return valor;
    return std::nullopt;
}

// 1 and 1.5 (either decimal mark, trailing zeros allowed); anything else is two.
BitsParada bitsParada(const QString& texto)
{
    // "1,50" becomes "1.50" and gives UmEMeio; empty text fails to convert and gives Dois.
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && v == 1.0)
        return BitsParada::Um;
    if (ok && v == 1.5)
        return BitsParada::UmEMeio;
    return BitsParada::Dois;
}

} // namespace

ConfiguracaoPorta ConfiguracaoLeitorCheque() { return {}; }

ConfiguracaoPorta ConfiguracaoLeitorCodBar()
{
    // Port, stop bits and parity stay at the struct's own defaults.
    ConfiguracaoPorta c;
    c.bitsPorSegundo = 9600;
    c.bitsDados = 8;
    c.controleFluxo = ControleFluxo::Hardware;
    return c;
}

void AplicaParametros(ConfiguracaoPorta& c, const ParametrosLeitor& p)
{
    // The port name is copied unchecked, even when empty.
    c.porta = p.porta;
    if (auto v = aceito(p.bitsPorSegundo, kVelocidades))
        c.bitsPorSegundo = *v;
    if (auto v = aceito(p.bitsDados, kBitsDados))
        c.bitsDados = *v;
    c.bitsParada = bitsParada(p.bitsParada);
    c.paridade = porTexto(p.paridade, kParidades).value_or(Paridade::Espaco);
    if (auto v = porTexto(p.controleFluxo, kFluxos))
        c.controleFluxo = *v;
}

} // namespace kf::serial
