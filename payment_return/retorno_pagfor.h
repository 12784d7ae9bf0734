// Bradesco's PagFor payment return reader: 500-column records, a header, the
// details, a trailer. Its records are matched three ways: a transfer by the
// key after "T", a boleto of modality "30" by its tracking code (and then its
// payment item through the host's Q_LocalizaPagamento), anything else as a
// payment item.
//
// Decisions a reader of this code would question:
// - A boleto found by tracking code is not listed when the payment item that
//   Q_LocalizaPagamento gives is already returned (RETORNO "O"), checked as
//   the items are; without an item it is listed with NUMERO_PAGAMENTO "0".
// - Numeric keys are the trimmed field holding digits only.
// - The details are the lines between the header and the trailer; a last
//   non-blank line that is no trailer stops the run naming it.
#pragma once

#include <QByteArrayView>

class TF_Processar_Retorno;

namespace kf::payment_return {

void ProcessaRetornoBradesco(TF_Processar_Retorno** formRetorno);

// The first reading alone, over a file's bytes: the detail records and their
// keys (what the benchmark measures); its stops throw as in a run.
int registrosPagFor(QByteArrayView bytes);

} // namespace kf::payment_return
