// The payment summary's currency rule (titulo_pagar_detalhe_moedas.h).
#include "payables/titulo_pagar_detalhe_moedas.h"

namespace kf::payables {

QString legendaComCifra(const QString& base, const QString& cifra)
{
    return cifra.isEmpty() ? base : base + QStringLiteral(" (") + cifra + QStringLiteral(") ");
}

// Takes the cases from the least to the most specific and returns at the first that fits, so
// whatever a case leaves unset keeps the struct's defaults: both rows hidden, "Em Aberto" at 68,
// panel height 83.
ResumoMoedas resumoMoedas(const MoedasDoTitulo& m)
{
    const QString liquidado = QStringLiteral("Liquidado");
    ResumoMoedas r;
    r.moedaNacional = QStringLiteral("Moeda Nacional");
    r.estrangeira1 = r.estrangeira2 = liquidado;
    if (!m.configuracao)
        return r; // first foreign row hidden, "Em Aberto" in its place
    r.moedaNacional = legendaComCifra(r.moedaNacional, m.cifraNacional);
    r.moedaEstrangeira = m.cifraTitulo;
    const bool pagoEmEstrangeira = !m.cifraPaga1.isEmpty();
    if (m.cifraEstrangeira1.isEmpty() && m.contaMoedaInternacional == 0 && !pagoEmEstrangeira)
        return r;
    // Nothing was paid in a foreign currency here, so the row carries the configured symbol: "US$"
    // gives "Liquidado (US$) ".
    if (m.contaMoedaInternacional != 1 && !pagoEmEstrangeira) {
        r.linha1 = true;
        r.estrangeira1 = legendaComCifra(liquidado, m.cifraEstrangeira1);
        r.topoEmAberto = 94;
        r.alturaPainel = 110;
        return r;
    }
    // The first currency paid beside the title's (none paid: the title's alone).
    if (pagoEmEstrangeira)
        r.moedaEstrangeira += QStringLiteral(" (") + m.cifraPaga1 + QStringLiteral(") ");
    // With contaMoedaInternacional at 1 and no foreign payment, both rows stay hidden and the
    // default layout stands; a payment shows its own symbol instead of the configured one.
    r.linha1 = pagoEmEstrangeira;
    r.linha2 = !m.cifraPaga2.isEmpty();
    if (r.linha1)
        r.estrangeira1 = legendaComCifra(liquidado, m.cifraPaga1);
    if (r.linha2)
        r.estrangeira2 = legendaComCifra(liquidado, m.cifraPaga2);
    if (r.linha1 || r.linha2) {
        r.topoEmAberto = 94;
        r.alturaPainel = 93;
    }
    return r;
}

} // namespace kf::payables
