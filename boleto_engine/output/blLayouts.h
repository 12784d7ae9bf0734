// The four printed boleto layouts as report forms: TBoleto (every bank but
// the three below), TBoleto021 (Banestes), TBoleto104 (Caixa) and
// TBoletoSemRegistro (HSBC without registration). Each is a kf::report
// report built from element tables, one line per element; the three variants
// are difference tables applied to TBoleto's, never copies of it.
//
// Every text element is a fixed box with an opaque white background, its
// text cut to the box. Stacking: elements print by z; the bank-name box has
// z 0, the logos under it -1 and over it 1, a logo a filler brings to the top
// kTopo and an element it sends behind kFundo.
#pragma once

#include "boleto_engine/blModelo.h"
#include "core/report/report.h"

#include <QString>
#include <memory>

namespace kf::boleto::saida {

enum class Layout { TBoleto, TBoleto021, TBoleto104, TBoletoSemRegistro };

inline constexpr int kTopo = 100;
inline constexpr int kFundo = -100;

// The sections in print order, with the suffix their element names carry.
enum class Secao { Entrega, Recibo, Registro, Compensacao };
inline constexpr Secao kSecoes[] = {Secao::Entrega, Secao::Recibo, Secao::Registro, Secao::Compensacao};
QString nomeBanda(Secao s);
// An element's name in a section from its name in the payer's receipt (the
// section's suffix, and the few names the layouts spell their own way).
QString nomeEm(Secao s, QStringView base);

// bank 399 with CobrancaRegistrada 0, then 104, then 021, then any other.
Layout escolherLayout(const TblTitulo& titulo);
QString nomeLayout(Layout layout);

std::unique_ptr<report::Report> criarLayout(Layout layout);

// The logo elements of the standard layout: bank code and the element's name
// in each section (empty where the section has none).
struct LogoBanco {
    const char* banco;
    const char* nomes[4]; // Entrega, Recibo, Registro, Compensacao
};
const std::vector<LogoBanco>& logosTBoleto();

} // namespace kf::boleto::saida
