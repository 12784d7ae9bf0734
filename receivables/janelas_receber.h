// Connects the receivable windows that open one another through hand-over
// points (the receipt window's "Detalhes", and the kinds' own windows as they
// come). Called by the library's entry at load and at DBSync, and by the host
// for the windows it runs in its own process; installing twice is harmless.
#pragma once

namespace kf::receivables {

void InstalaJanelasReceber();

// The payables approval's road, also the receipt window's "Detalhes": the
// list's detail window over its current title with every control off but
// "Sair", without "Novo", "Grava" and the instalments, the origin read-only.
class TF_Titulo_Receber_Novo;
void MostraTituloSomenteLeitura(TF_Titulo_Receber_Novo& lista);

} // namespace kf::receivables
