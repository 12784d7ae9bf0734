// Safra's payment return reader: 400-column lines of the bank's own layout
// (header, one line per payment or transfer, trailer).
//
// Decisions a reader of this code would question:
// - A run starts by setting ArquivoAgendamento to 0 and Label8 to
//   "Confirmação de Pagamentos": the file confirms payments, and the caption
//   and button then follow this file, not what an earlier file left.
// - The occurrence codes at 109-110 that reject a line are a list of exact
//   codes; such a line is "REJEITADO" whatever the codes after it hold.
// - Form "L" carries its amount paid at 218-230 and its bank data at
//   247-269, so its rejection text ends at 217 (16 codes of three, the
//   last column unused); the other forms read it to 273.
// - A line for which no lookup is made (form "A", a key of 0 or no number,
//   form "K" with "11") gives no row.
// - An amount that is no number stops the run; a blank amount is 0.
// - The details are the lines between the header and the trailer; a last
//   non-blank line that is no trailer stops the run naming it.
#pragma once

class TF_Processar_Retorno;

namespace kf::payment_return {

void ProcessaRetornoSafra(TF_Processar_Retorno** formRetorno);

} // namespace kf::payment_return
