// ValorLiquidoTitulo over 1,000,000 varied titles (late, discounted, with
// abatement, settled), best of three: rows per second. One figure per line.
#include "payables/valor_liquido.h"

#include <chrono>
#include <cstdio>
#include <vector>

// Builds all titles before timing, so only the calculation is measured. The differing divisors mix
// the cases: title 12 has a fine, a percentage discount and a daily one, but no abatement or slip
// fee.
int main()
{
    using namespace kf::payables;
    constexpr int kTitulos = 1000000;
    const QDate base(2026, 1, 1);
    std::vector<ValoresTitulo> titulos(kTitulos);
    for (int i = 0; i < kTitulos; ++i) {
        ValoresTitulo& t = titulos[size_t(i)];
        t.valor = 10000 + i % 90000;
        t.multa = i % 3 == 0 ? 200 : 0;
        t.moraDiaria = i % 5;
        t.abatimento = i % 7 == 0 ? 100 : 0;
        t.desconto = i % 4 == 0 ? 500 : 0;
        t.descontoPercentual = i % 8 != 0;
        t.descontoDiario = i % 6 == 0 ? 3 : 0;
        t.taxaBoleto = i % 2 ? 250 : 0;
        t.liquidado = i % 50 == 0;
        t.vencimentoOriginal = base.addDays(i % 365);
        t.dataDesconto = t.vencimentoOriginal.addDays(-5);
    }
    // Day 181 after the base, so offsets 0 to 180 are overdue and 182 to 364 not yet due.
    const QDate hoje(2026, 7, 1);
    double melhor = 0;
    long long soma = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const ValoresTitulo& t : titulos)
            soma += ValorLiquidoTitulo(t, hoje);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (kTitulos / s > melhor)
            melhor = kTitulos / s;
    }
    std::printf("valor_liquido_rows_per_s %.0f\n", melhor);
    // Using the sum stops the compiler from dropping the calls.
    std::fprintf(stderr, "(check %lld)\n", soma);
    return 0;
}
