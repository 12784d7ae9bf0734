// The batch loop of every CNAB 240 remittance, written once: file header
// before the first batch; per batch its header, the detail segments of each
// item, its trailer with the batch's record count and total; the file
// trailer with the number of batches and of records. A generator gives only
// its records: the writers of its headers and trailers, and per batch
// modality the table of segment writers of one item. The counters the file
// check compares (records, control records, details, value written) are
// kept here, so no generator counts for itself. Layouts without batches
// (a header, a record per item, a trailer) get the same from escreveItens.
//
// Decisions a reader might question:
// - The batches and items come from a source (FonteLotes): the run's source
//   reads the host's Q_Lote and Q_Arquivo; a test hands over plain rows, so
//   the loop and its counts are tested without a database.
// - Every writer takes one typed record (Detalhe, CabecalhoLote, ...), never
//   a list of loose values, so a value cannot reach a writer in another
//   value's place.
// - A batch header may be written from the batch's first item (a layout
//   whose header repeats item fields): the first item is then read before
//   the header, and a batch without items gets a header from no item.
// - The generic layout's header takes a field of the last item read before
//   it (the item the items query stood on); the writer hands that item over.
// - A layout may give each segment of an item the item's number (HSBC)
//   instead of the segment's record number, and say what an item adds to
//   its batch trailer (a written value other than VALOR_BRUTO, and sums of
//   its own such as Itaú's tax additions); ValorTotalGerado takes each
//   item's VALOR_BRUTO whatever the layout writes.
#pragma once

#include "core/fixedwidth/fixed_width.h"
#include "payment_remittance/remittance_data.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <functional>
#include <span>

namespace kf::remittance {

struct EscritaRemessa;

// The file's context: the paying account, the batch of payments and the
// moment of the run (header date and time; discounts per day count from its date).
struct ArquivoEmEscrita {
    ArquivoEmEscrita(const ContaPagadora& c, const PagamentoEnviado& p, const QDateTime& m)
        : conta(c), pagamento(p), momento(m), hoje(m.date())
    {
    }
    const ContaPagadora& conta;
    const PagamentoEnviado& pagamento;
    QDateTime momento;
    QDate hoje; // momento's date, read once (a local date-time computes it on every call)
};

// What a detail segment is written from; `registro` is its record number
// within the batch.
struct Detalhe {
    const ArquivoEmEscrita& arquivo;
    const Lote& lote;
    const ItemRemessa& item;
    int registro;
};

struct CabecalhoLote {
    const ArquivoEmEscrita& arquivo;
    const Lote& lote;
    const ItemRemessa* primeiroItem; // when the records ask for it and the batch has items
    const ItemRemessa* ultimoItemLido; // the last item read before this header (none before the first)
};

struct TrailerLote {
    const ArquivoEmEscrita& arquivo;
    const Lote& lote;
    int registros;  // batch header, details and this trailer
    qint64 total;   // cents: the values of the batch's items
    std::array<qint64, 2> somas{}; // cents: the layout's own sums of the batch (ValorNoLote)
};

// What one item adds to its batch's trailer: to the total, and to the
// layout's own sums (the taxes' additions, say).
struct ValorNoLote {
    qint64 total = 0;
    std::array<qint64, 2> somas{};
};

struct TrailerArquivo {
    const ArquivoEmEscrita& arquivo;
    QString qtdeLotes; // QTDE_LOTES of the last batch row (empty when there is none)
    int registros;     // every record of the file, this trailer included
};

// One detail segment of an item; `escrito` (when set) says for which items
// it is written (segment W only for FGTS payments).
// `layout` is its record table (the pre-checks read its fields).
struct Segmento {
    void (*escreve)(QByteArray& out, const Detalhe& d);
    const fixedwidth::Layout* layout;
    bool (*escrito)(const ItemRemessa& item) = nullptr;
};

// A generator's records, as the batch writer uses them.
struct RegistrosLotes {
    void (*cabecalhoArquivo)(QByteArray& out, const ArquivoEmEscrita& a);
    void (*cabecalhoLote)(QByteArray& out, const CabecalhoLote& c);
    // The segments of each item of a batch (empty: the batch gets its header
    // and trailer only; the pre-checks keep such items out).
    std::span<const Segmento> (*segmentos)(const Lote& lote);
    void (*trailerLote)(QByteArray& out, const TrailerLote& t);
    void (*trailerArquivo)(QByteArray& out, const TrailerArquivo& t);
    bool cabecalhoDoPrimeiroItem = false;
    // Adds each item's value to ValorTotalGerado (generators that keep value totals).
    bool somaValorGerado = false;
    // What an item adds to its batch's trailer; empty: its VALOR_BRUTO to the
    // total (ValorTotalGerado takes VALOR_BRUTO in any case).
    ValorNoLote (*valorNoLote)(const Detalhe& d) = nullptr;
    // Every segment of an item carries the item's number within the batch;
    // otherwise each segment carries its own record number.
    bool numeroPorItem = false;
};

// The batches and their items, in file order.
class FonteLotes {
public:
    virtual ~FonteLotes() = default;
    // The next batch row; false after the last.
    virtual bool proximoLote(Lote& lote) = 0;
    // The next item of the current batch; false after its last (the item
    // passed in is then left as it was).
    virtual bool proximoItem(ItemRemessa& item) = 0;
};

// What the writer counted (the password dialog's totals and the library's
// detail counter).
struct ContagemLotes {
    int QtdeRegistrosGerados = 0;   // file and batch headers and trailers
    int QtdeLancamentosGerados = 0; // every record
    int QtdeDetalhesGerados = 0;    // detail segments
    qint64 ValorTotalGerado = 0;    // cents, when the records keep it
};

// Writes the whole file into `linhas`, calling `descarrega` whenever the
// buffer has grown large (the caller hands it to the file).
void escreveLotes(FonteLotes& fonte, const RegistrosLotes& registros, const ArquivoEmEscrita& arquivo,
                  QByteArray& linhas, const std::function<void()>& descarrega, ContagemLotes& contagem);

// Layouts without batches: a file header, at most one record per item in
// the order of the items query, and a file trailer. The layout gives its
// three writers and how its counts reach the password dialog; the loop, the
// record numbers and the sums are kept here.
struct ItemEmEscrita {
    const ArquivoEmEscrita& arquivo;
    const ItemRemessa& item;
    int registro; // the item's record number in the file (the header is 1)
};

struct TrailerItens {
    const ArquivoEmEscrita& arquivo;
    const ItemRemessa* ultimoItem; // none when the file has no items
    int registro;                  // the trailer's own record number
    qint64 totalEscrito;           // cents: the values of the records written
};

// What the loop counted over one file.
struct ContagemItens {
    int itens = 0;              // items read
    int detalhes = 0;           // detail records written
    qint64 totalItens = 0;      // cents: the values of every item read
    qint64 totalEscrito = 0;    // cents: the values of the items whose record was written
};

struct RegistrosItens {
    void (*cabecalho)(QByteArray& out, const ArquivoEmEscrita& a);
    // Writes the item's record; false when the layout writes none for it.
    bool (*detalhe)(QByteArray& out, const ItemEmEscrita& d);
    void (*trailer)(QByteArray& out, const TrailerItens& t);
    // The item's value in the sums (the layout's payment value); empty: VALOR_BRUTO.
    qint64 (*valor)(const ItemEmEscrita& d) = nullptr;
    // The dialog's totals and the library's detail counter from the loop's counts.
    void (*totais)(const ContagemItens& c, ContagemLotes& dialogo, qint64& valorTotalArquivo) = nullptr;
};

// The items, in file order; false after the last.
using FonteItens = std::function<bool(ItemRemessa& item)>;

// Writes the whole file into `linhas`, calling `descarrega` whenever the
// buffer has grown large.
void escreveItens(const FonteItens& fonte, const RegistrosItens& registros, const ArquivoEmEscrita& arquivo,
                  QByteArray& linhas, const std::function<void()>& descarrega, ContagemItens& contagem);

// The run's writer for such a layout: the items from Q_Arquivo as the run
// opened it (no batch filter), the counts into the password dialog and the
// library's run state.
std::function<void(EscritaRemessa&)> escritaPorItem(const RegistrosItens& registros);

// The run's writer for a generator's records (PerfilGerador::escreve):
// batches from the host's Q_Lote, items from Q_Arquivo filtered per batch,
// counts into the password dialog and the library's run state. The records
// are kept by reference: a generator's static table.
std::function<void(EscritaRemessa&)> escritaEmLotes(const RegistrosLotes& registros);

} // namespace kf::remittance
