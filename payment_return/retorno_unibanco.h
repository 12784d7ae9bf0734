// Unibanco's payment return reader: a layout of the bank's own, a header,
// detail records of type "1" and of type "2" (by kind at position 65), read
// to the end of the file. It matches payment items only and fills the
// result table's PROCESSAR.
//
// Decisions a reader of this code would question:
// - A run starts by setting ArquivoAgendamento to 0 and Label8 to
//   "Confirmação de Pagamentos", so caption and button follow this file.
// - Two-digit years fall in the hundred years that start 50 years before
//   the current year (the century window of the short date format).
// - Keys are the trimmed field holding digits only.
#pragma once

class TF_Processar_Retorno;

namespace kf::payment_return {

void ProcessaRetornoUnibanco(TF_Processar_Retorno** formRetorno);

} // namespace kf::payment_return
