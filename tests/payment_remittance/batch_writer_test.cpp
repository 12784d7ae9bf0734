// The shared batch writer on plain rows: the order of the records, record
// numbers restarting in every batch, the batch and file trailers' counts and
// totals, a segment written only for some items, a batch without items and a
// file without batches, the counters the file check compares, and a batch
// header written from the batch's first item. The records are a small layout
// of this test, whose lines show what the writer handed to each writer.
#include "remessa_memoria.h"
#include "payment_remittance/escrita_lotes.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kf::remittance;
using kf::test::FonteEmMemoria;
using kf::test::LoteDeTeste;
using kf::test::numerados;

namespace {

ItemRemessa item(const char* chave, qint64 valor, const char* fgts = "0")
{
    ItemRemessa i;
    i.TIPO = QStringLiteral("D");
    i.SEQUENCIAL_ITEM_PAGAMENTO = QString::fromLatin1(chave);
    i.VALOR_BRUTO = valor;
    i.PAGAMENTO_FGTS = QString::fromLatin1(fgts);
    return i;
}

void linha(QByteArray& out, const QString& texto) { out += texto.toLatin1() + '\n'; }

void cabecalhoArquivo(QByteArray& out, const ArquivoEmEscrita&) { linha(out, QStringLiteral("arquivo")); }
void cabecalhoLote(QByteArray& out, const CabecalhoLote& c)
{
    linha(out, QStringLiteral("lote %1 primeiro=%2 anterior=%3")
                   .arg(c.lote.NUMERO_LOTE)
                   .arg(c.primeiroItem ? c.primeiroItem->SEQUENCIAL_ITEM_PAGAMENTO : QStringLiteral("-"))
                   .arg(c.ultimoItemLido ? c.ultimoItemLido->SEQUENCIAL_ITEM_PAGAMENTO : QStringLiteral("-")));
}
void segmentoX(QByteArray& out, const Detalhe& d)
{
    linha(out, QStringLiteral("  X %1 item %2").arg(d.registro).arg(d.item.SEQUENCIAL_ITEM_PAGAMENTO));
}
void segmentoY(QByteArray& out, const Detalhe& d)
{
    linha(out, QStringLiteral("  Y %1 item %2").arg(d.registro).arg(d.item.SEQUENCIAL_ITEM_PAGAMENTO));
}
void trailerLote(QByteArray& out, const TrailerLote& t)
{
    linha(out, QStringLiteral("fim do lote %1: %2 registros, %3").arg(t.lote.NUMERO_LOTE).arg(t.registros).arg(t.total));
}
// The trailer with the layout's own sums.
void trailerLoteComSomas(QByteArray& out, const TrailerLote& t)
{
    linha(out, QStringLiteral("fim do lote %1: %2 registros, %3 [%4 %5]")
                   .arg(t.lote.NUMERO_LOTE).arg(t.registros).arg(t.total).arg(t.somas[0]).arg(t.somas[1]));
}
// An item adds half its value to the total, its value to the first sum and 1 to the second.
ValorNoLote metade(const Detalhe& d) { return ValorNoLote{d.item.VALOR_BRUTO / 2, {d.item.VALOR_BRUTO, 1}}; }
void trailerArquivo(QByteArray& out, const TrailerArquivo& t)
{
    linha(out, QStringLiteral("fim: lotes '%1', %2 registros").arg(t.qtdeLotes).arg(t.registros));
}

bool fgts(const ItemRemessa& i) { return i.PAGAMENTO_FGTS == QLatin1String("1"); }

// Modality "XY": two segments; "XW": the second only for FGTS items; "--": none.
constexpr Segmento kXY[] = {{segmentoX, nullptr}, {segmentoY, nullptr}};
constexpr Segmento kXW[] = {{segmentoX, nullptr}, {segmentoY, nullptr, fgts}};
std::span<const Segmento> segmentos(const Lote& l)
{
    if (l.MODALIDADE_PAGAMENTO == QLatin1String("XY"))
        return kXY;
    if (l.MODALIDADE_PAGAMENTO == QLatin1String("XW"))
        return kXW;
    return {};
}

struct Escrito {
    QByteArray texto;
    ContagemLotes contagem;
    int descargas = 0;
};

Escrito escreve(std::vector<LoteDeTeste> lotes, bool doPrimeiroItem = false, bool somaValor = false)
{
    RegistrosLotes r{cabecalhoArquivo, cabecalhoLote, segmentos, trailerLote, trailerArquivo, doPrimeiroItem, somaValor};
    FonteEmMemoria fonte(numerados(std::move(lotes)));
    const ContaPagadora conta;
    const PagamentoEnviado pagamento;
    const ArquivoEmEscrita a{conta, pagamento, {}};
    Escrito e;
    QByteArray linhas;
    escreveLotes(fonte, r, a, linhas, [&] {
        e.texto += linhas;
        linhas.clear();
        ++e.descargas;
    }, e.contagem);
    e.texto += linhas;
    return e;
}

TEST(BatchWriter, WritesTheBatchesWithTheirCountsAndTotals)
{
    const Escrito e = escreve({{"XY", {item("1", 100), item("2", 250)}},
                               {"--", {item("3", 999)}},
                               {"XW", {item("4", 10, "1"), item("5", 20)}},
                               {"XY", {}}});
    EXPECT_EQ(e.texto, "arquivo\n"
                       "lote 1 primeiro=- anterior=-\n"
                       "  X 1 item 1\n"
                       "  Y 2 item 1\n"
                       "  X 3 item 2\n"
                       "  Y 4 item 2\n"
                       "fim do lote 1: 6 registros, 350\n"
                       "lote 2 primeiro=- anterior=2\n"
                       "fim do lote 2: 2 registros, 0\n" // its item has no segment: not written, not summed
                       "lote 3 primeiro=- anterior=3\n"
                       "  X 1 item 4\n"
                       "  Y 2 item 4\n"
                       "  X 3 item 5\n"
                       "fim do lote 3: 5 registros, 30\n"
                       "lote 4 primeiro=- anterior=5\n"
                       "fim do lote 4: 2 registros, 0\n"
                       "fim: lotes '4', 17 registros\n");
    // The counts the file check compares: every record, the control records
    // (file header and trailer, 4 batch headers and trailers), the details.
    EXPECT_EQ(e.contagem.QtdeLancamentosGerados, 17);
    EXPECT_EQ(e.contagem.QtdeRegistrosGerados, 10);
    EXPECT_EQ(e.contagem.QtdeDetalhesGerados, 7);
    EXPECT_EQ(e.contagem.ValorTotalGerado, 0); // this layout keeps no value total
    EXPECT_EQ(escreve({{"XY", {item("1", 100), item("2", 250)}}}, false, true).contagem.ValorTotalGerado, 350);
}

TEST(BatchWriter, AFileWithoutBatchesIsItsTrailerAlone)
{
    const Escrito e = escreve({});
    EXPECT_EQ(e.texto, "fim: lotes '', 1 registros\n");
    EXPECT_EQ(e.contagem.QtdeLancamentosGerados, 1);
    EXPECT_EQ(e.contagem.QtdeRegistrosGerados, 1);
    EXPECT_EQ(e.contagem.QtdeDetalhesGerados, 0);
}

TEST(BatchWriter, ABatchHeaderMayBeWrittenFromTheBatchsFirstItem)
{
    const Escrito e = escreve({{"XY", {item("1", 100), item("2", 250)}}, {"XY", {}}, {"XW", {item("3", 5)}}}, true);
    EXPECT_EQ(e.texto, "arquivo\n"
                       "lote 1 primeiro=1 anterior=-\n"
                       "  X 1 item 1\n"
                       "  Y 2 item 1\n"
                       "  X 3 item 2\n"
                       "  Y 4 item 2\n"
                       "fim do lote 1: 6 registros, 350\n"
                       "lote 2 primeiro=- anterior=2\n"
                       "fim do lote 2: 2 registros, 0\n"
                       "lote 3 primeiro=3 anterior=2\n"
                       "  X 1 item 3\n"
                       "fim do lote 3: 3 registros, 5\n"
                       "fim: lotes '3', 13 registros\n");
}

// A layout may number every segment of an item with the item's number, and
// give what an item adds to its batch's total and sums; ValorTotalGerado
// still takes each item's VALOR_BRUTO.
TEST(BatchWriter, ItemNumbersAndTheLayoutsOwnBatchSums)
{
    RegistrosLotes r{cabecalhoArquivo, cabecalhoLote, segmentos, trailerLoteComSomas, trailerArquivo, false, true,
                     metade, true};
    FonteEmMemoria fonte(numerados({{"XY", {item("1", 100), item("2", 250)}}, {"--", {item("3", 999)}}, {"XY", {item("4", 10)}}}));
    const ContaPagadora conta;
    const PagamentoEnviado pagamento;
    const ArquivoEmEscrita a{conta, pagamento, {}};
    QByteArray linhas;
    ContagemLotes c;
    escreveLotes(fonte, r, a, linhas, [] {}, c);
    EXPECT_EQ(linhas, "arquivo\n"
                      "lote 1 primeiro=- anterior=-\n"
                      "  X 1 item 1\n"
                      "  Y 1 item 1\n"
                      "  X 2 item 2\n"
                      "  Y 2 item 2\n"
                      "fim do lote 1: 6 registros, 175 [350 2]\n"
                      "lote 2 primeiro=- anterior=2\n"
                      "fim do lote 2: 2 registros, 0 [0 0]\n"
                      "lote 3 primeiro=- anterior=3\n"
                      "  X 1 item 4\n"
                      "  Y 1 item 4\n"
                      "fim do lote 3: 4 registros, 5 [10 1]\n"
                      "fim: lotes '3', 14 registros\n");
    EXPECT_EQ(c.ValorTotalGerado, 360);
    EXPECT_EQ(c.QtdeDetalhesGerados, 6);
}

TEST(BatchWriter, HandsLargeOutputToTheFileInChunks)
{
    std::vector<ItemRemessa> itens(3000, item("1234567890", 1));
    const Escrito e = escreve({{"XY", itens}});
    EXPECT_GT(e.descargas, 0);
    EXPECT_EQ(e.texto.count('\n'), 6004);
    EXPECT_TRUE(e.texto.endsWith("fim: lotes '1', 6004 registros\n"));
}

} // namespace
