// The shared CNAB 240 batch loop and its counts (see the header).
#include "payment_remittance/escrita_lotes.h"

#include "host/host_windows.h"
#include "payment_remittance/remittance_common.h"
#include "payment_remittance/remittance_run.h"

namespace kf::remittance {

namespace {

// The buffer goes to the file in chunks of about this size.
constexpr qsizetype kDescarga = 1 << 16;

// Batches from the host's Q_Lote; each batch's items from Q_Arquivo rebuilt
// with the batch's filter.
class FonteDoHost : public FonteLotes {
public:
    FonteDoHost(TF_Enviar_Pagamento_Banco** formEnvio, qint64 pagamento) : formEnvio_(formEnvio), pagamento_(pagamento) {}

    // The first call opens Q_Lote for this payment and takes the row it stands on; each later call
    // steps forward once. A successful call also leaves Q_Arquivo ready for the new batch, so its
    // items must be read before the next batch is asked for.
    bool proximoLote(Lote& lote) override
    {
        db::Query& q = (*formEnvio_)->Q_Lote;
        if (!aberto_) {
            q.Close();
            q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsInteger(pagamento_);
            q.Open();
            aberto_ = true;
        } else {
            q.Next();
        }
        if (q.Eof())
            return false;
        lote = lerLote(q);
        // The item query depends on the batch's modality and purpose, so it is opened only after
        // lote has been filled.
        abreItens(**formEnvio_, &lote.MODALIDADE_PAGAMENTO, &lote.FINALIDADE_DOC);
        primeiroItem_ = true;
        return true;
    }

    bool proximoItem(ItemRemessa& item) override
    {
        db::Query& q = (*formEnvio_)->Q_Arquivo;
        // A freshly opened query already stands on its first row; stepping before the first read
        // would lose that item.
        if (!primeiroItem_)
            q.Next();
        primeiroItem_ = false;
        // On the end of the rows item stays untouched: escreveLotes still needs the last item
        // after its loop.
        if (q.Eof())
            return false;
        item = lerItem(q);
        return true;
    }

private:
    TF_Enviar_Pagamento_Banco** formEnvio_; // the host's variable, read at every use
    qint64 pagamento_;
    bool aberto_ = false;
    bool primeiroItem_ = false;
};

// One item's segments; false when the batch's records write none for it.
bool escreveItem(QByteArray& out, std::span<const Segmento> segmentos, const Detalhe& base, bool numeroPorItem,
                 int& registro, int& registrosLote, ContagemLotes& c)
{
    bool algum = false;
    for (const Segmento& s : segmentos) {
        // A segment that does not apply to the item takes no record number and enters no count.
        if (s.escrito && !s.escrito(base.item))
            continue;
        if (algum) {
            // Between two segments of one item.
            ++c.QtdeDetalhesGerados;
            // The first segment is counted after the loop and each further one here, so an item
            // with n segments adds n to the counts. Starting at registro 5, segments A and B carry
            // 5 and 6 and the caller goes on from 6; with numeroPorItem both carry 5 and registro
            // stays there.
            ++registrosLote;
            ++c.QtdeLancamentosGerados;
            if (!numeroPorItem)
                ++registro;
        }
        // Built anew for each segment, as registro may have moved on since base was made.
        s.escreve(out, Detalhe{base.arquivo, base.lote, base.item, registro});
        algum = true;
    }
    if (algum) {
        ++c.QtdeDetalhesGerados;
        ++registrosLote;
        ++c.QtdeLancamentosGerados;
    }
    return algum;
}

} // namespace

void escreveLotes(FonteLotes& fonte, const RegistrosLotes& r, const ArquivoEmEscrita& a, QByteArray& linhas,
                  const std::function<void()>& descarrega, ContagemLotes& c)
{
    bool cabecalhoArquivo = false;
    QString qtdeLotes;
    ItemRemessa item;
    // Kept apart from item, which may already hold the current batch's first item when the batch
    // header is written.
    ItemRemessa ultimo; // the last item read before the current batch
    bool haUltimo = false;
    Lote lote;
    while (fonte.proximoLote(lote)) {
        qtdeLotes = lote.QTDE_LOTES;
        if (!cabecalhoArquivo) {
            r.cabecalhoArquivo(linhas, a);
            ++c.QtdeRegistrosGerados;
            ++c.QtdeLancamentosGerados;
            cabecalhoArquivo = true;
        }
        // Starts at 1 so that the trailer can state a count that includes itself. Two items with
        // two segments each give 1 + 1 (header) + 4 = 6.
        int registrosLote = 1; // the batch trailer
        qint64 totalLote = 0;
        // The order of the operands matters: an item is taken from the source here only when the
        // header wants it, otherwise the first read happens after the header.
        bool haItem = r.cabecalhoDoPrimeiroItem && fonte.proximoItem(item);
        r.cabecalhoLote(linhas, CabecalhoLote{a, lote, haItem ? &item : nullptr, haUltimo ? &ultimo : nullptr});
        ++registrosLote;
        ++c.QtdeRegistrosGerados;
        ++c.QtdeLancamentosGerados;

        const std::span<const Segmento> segmentos = r.segmentos(lote);
        int registro = 0;
        ValorNoLote somasLote;
        bool leuAlgum = false;
        if (!r.cabecalhoDoPrimeiroItem)
            haItem = fonte.proximoItem(item);
        for (; haItem; haItem = fonte.proximoItem(item)) {
            leuAlgum = true;
            ++registro;
            // Keeps the number of the item's first segment, even after escreveItem has advanced
            // registro; valorNoLote sees that number.
            const Detalhe detalhe{a, lote, item, registro};
            if (!escreveItem(linhas, segmentos, detalhe, r.numeroPorItem, registro, registrosLote, c)) {
                // No segment was written, so the number goes back to the next item and the item's
                // value stays out of the totals.
                --registro;
                continue;
            }
            if (r.valorNoLote) {
                const ValorNoLote v = r.valorNoLote(detalhe);
                totalLote += v.total;
                for (size_t k = 0; k < v.somas.size(); ++k)
                    somasLote.somas[k] += v.somas[k];
            } else {
                totalLote += item.VALOR_BRUTO;
            }
            if (r.somaValorGerado)
                c.ValorTotalGerado += item.VALOR_BRUTO;
            // Checked between items only, so the buffer can pass the limit by one item's segments.
            // What remains at the end stays in linhas for the caller.
            if (linhas.size() > kDescarga)
                descarrega();
        }
        // An item that wrote no segment still counts as read. A batch without items leaves the
        // earlier batch's last item in place.
        if (leuAlgum) {
            ultimo = item;
            haUltimo = true;
        }
        r.trailerLote(linhas, TrailerLote{a, lote, registrosLote, totalLote, somasLote.somas});
        ++c.QtdeLancamentosGerados;
        ++c.QtdeRegistrosGerados;
    }
    // Counted before the write because the file trailer carries the record count, itself included.
    // From zero, one batch of two items with two segments each gives 1 + 1 + 4 + 1 + 1 = 8.
    ++c.QtdeLancamentosGerados;
    ++c.QtdeRegistrosGerados;
    r.trailerArquivo(linhas, TrailerArquivo{a, qtdeLotes, c.QtdeLancamentosGerados});
}

std::function<void(EscritaRemessa&)> escritaEmLotes(const RegistrosLotes& registros)
{
    return [&registros](EscritaRemessa& e) {
        FonteDoHost fonte(e.formEnvio, e.pagamento.SEQUENCIAL_PAGAMENTO);
        const ArquivoEmEscrita arquivo{e.conta, e.pagamento, e.momento};
        TF_Enviar_Pagamento_Banco_Senha& senha = *e.formSenha;
        // The dialog's counts go on from what it holds.
        ContagemLotes c{senha.QtdeRegistrosGerados, senha.QtdeLancamentosGerados, estado().QtdeDetalhesGerados,
                        senha.ValorTotalGerado};
        // Whatever ends the writing, the counts so far reach the dialog.
        struct Devolve {
            ContagemLotes& c;
            EscritaRemessa& e;
            ~Devolve()
            {
                // Assigned, not added: c was started from these same totals.
                e.formSenha->QtdeRegistrosGerados = c.QtdeRegistrosGerados;
                e.formSenha->QtdeLancamentosGerados = c.QtdeLancamentosGerados;
                e.formSenha->ValorTotalGerado = c.ValorTotalGerado;
                estado().QtdeDetalhesGerados = c.QtdeDetalhesGerados;
            }
        } devolve{c, e};
        escreveLotes(fonte, registros, arquivo, e.linhas, [&e] { e.commit(); }, c);
    };
}

void escreveItens(const FonteItens& fonte, const RegistrosItens& r, const ArquivoEmEscrita& a, QByteArray& linhas,
                  const std::function<void()>& descarrega, ContagemItens& c)
{
    r.cabecalho(linhas, a);
    // The header is record 1, so items start at 2. The number follows the items read, whatever
    // detalhe returns: three items take 2, 3 and 4, and the trailer 5.
    int registro = 1;
    ItemRemessa item;
    bool algum = false;
    while (fonte(item)) {
        algum = true;
        ++registro;
        ++c.itens;
        const ItemEmEscrita d{a, item, registro};
        // Worked out before the record is written, as totalItens takes it even when detalhe writes
        // none.
        const qint64 valor = r.valor ? r.valor(d) : item.VALOR_BRUTO;
        c.totalItens += valor;
        if (r.detalhe(linhas, d)) {
            ++c.detalhes;
            c.totalEscrito += valor;
        }
        if (linhas.size() > kDescarga)
            descarrega();
    }
    // The source leaves item alone at its end, so it still holds the last item read; without any,
    // the trailer gets a null pointer.
    r.trailer(linhas, TrailerItens{a, algum ? &item : nullptr, registro + 1, c.totalEscrito});
}

std::function<void(EscritaRemessa&)> escritaPorItem(const RegistrosItens& registros)
{
    return [&registros](EscritaRemessa& e) {
        // The items query reads forward only: it is opened again for the writing.
        abreItens(**e.formEnvio);
        db::Query& q = (*e.formEnvio)->Q_Arquivo;
        bool primeiro = true;
        const FonteItens fonte = [&q, &primeiro](ItemRemessa& item) {
            if (!primeiro)
                q.Next();
            primeiro = false;
            if (q.Eof())
                return false;
            item = lerItem(q);
            return true;
        };
        const ArquivoEmEscrita arquivo{e.conta, e.pagamento, e.momento};
        // Starts at zero, unlike the batch writer's counts, so the totals below are added to what
        // the dialog holds.
        ContagemItens c;
        // Whatever ends the writing, the counts so far reach the dialog.
        struct Devolve {
            const RegistrosItens& r;
            ContagemItens& c;
            EscritaRemessa& e;
            ~Devolve()
            {
                TF_Enviar_Pagamento_Banco_Senha& senha = *e.formSenha;
                ContagemLotes d{senha.QtdeRegistrosGerados, senha.QtdeLancamentosGerados, estado().QtdeDetalhesGerados,
                                senha.ValorTotalGerado};
                qint64 arquivo = senha.ValorTotalArquivo;
                // A layout's own totais receives the dialog's current totals and may change any of
                // them; valorTotalArquivo changes only this way.
                if (r.totais) {
                    r.totais(c, d, arquivo);
                } else {
                    // The 2 stands for the file header and trailer. Three detail records add 2 to
                    // the control records, 5 to all records and 3 to the details.
                    d.QtdeRegistrosGerados += 2;
                    d.QtdeLancamentosGerados += 2 + c.detalhes;
                    d.QtdeDetalhesGerados += c.detalhes;
                    d.ValorTotalGerado += c.totalEscrito;
                }
                senha.QtdeRegistrosGerados = d.QtdeRegistrosGerados;
                senha.QtdeLancamentosGerados = d.QtdeLancamentosGerados;
                senha.ValorTotalGerado = d.ValorTotalGerado;
                senha.ValorTotalArquivo = arquivo;
                estado().QtdeDetalhesGerados = d.QtdeDetalhesGerados;
            }
        } devolve{registros, c, e};
        escreveItens(fonte, registros, arquivo, e.linhas, [&e] { e.commit(); }, c);
    };
}

} // namespace kf::remittance
