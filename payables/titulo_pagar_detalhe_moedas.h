// The currency captions and rows of the payable-title detail's payment
// summary ("Histórico Pagamento"), as a pure rule of what the configuration
// and the title's payments give: which foreign "Liquidado" rows show, what
// each caption reads and where the "Em Aberto" row goes. Captions are always
// built from their base texts, so showing the window again never repeats a
// symbol.
#pragma once

#include <QString>

namespace kf::payables {

// What the configuration and the payments answer for one title.
struct MoedasDoTitulo {
    bool configuracao = false;        // KEPRA.CONFIG_KEPRA gave a row
    QString cifraNacional;            // MOEDA_NACIONAL's symbol
    QString cifraEstrangeira1;        // MOEDA_ESTRANGEIRA1's symbol
    int contaMoedaInternacional = 0;  // CONTA_MOEDA_INTERNACIONAL
    QString cifraTitulo;              // the title's own currency symbol
    QString cifraPaga1, cifraPaga2;   // first and second foreign currencies paid
};

struct ResumoMoedas {
    QString moedaNacional;       // lbMoedaNacional
    QString moedaEstrangeira;    // lbMoedaEstrangeira
    bool linha1 = false, linha2 = false;
    QString estrangeira1, estrangeira2; // LbEstrangeira1, LbEstrangeira2
    int topoEmAberto = 68;       // the "Em Aberto" row's top
    int alturaPainel = 83;       // the summary panel's height
};

// A caption with a symbol: base + " (" + symbol + ") "; the base alone
// without one.
QString legendaComCifra(const QString& base, const QString& cifra);

ResumoMoedas resumoMoedas(const MoedasDoTitulo& m);

} // namespace kf::payables
