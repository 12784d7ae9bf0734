// Writing a CNAB 240 file from plain rows, without a database: batches and
// their items handed to the shared batch writer (or the items of a layout
// without batches to its writer), the lines read back by
// their 1-based columns, and a golden file compared byte for byte. Shared
// by the record tests of the bank generators.
#pragma once

#include "payment_remittance/escrita_lotes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kf::test {

struct LoteEmMemoria {
    remittance::Lote lote;
    std::vector<remittance::ItemRemessa> itens;
};

class FonteEmMemoria : public remittance::FonteLotes {
public:
    explicit FonteEmMemoria(std::vector<LoteEmMemoria> lotes) : lotes_(std::move(lotes)) {}
    bool proximoLote(remittance::Lote& lote) override
    {
        if (++lote_ >= int(lotes_.size()))
            return false;
        item_ = -1;
        lote = lotes_[size_t(lote_)].lote;
        return true;
    }
    bool proximoItem(remittance::ItemRemessa& item) override
    {
        const auto& itens = lotes_[size_t(lote_)].itens;
        if (++item_ >= int(itens.size()))
            return false;
        item = itens[size_t(item_)];
        return true;
    }

private:
    std::vector<LoteEmMemoria> lotes_;
    int lote_ = -1;
    int item_ = -1;
};

// Batches given by their modality alone (DOC purpose "01"), numbered from 1
// in order, each knowing how many batches there are.
struct LoteDeTeste {
    QString modalidade;
    std::vector<remittance::ItemRemessa> itens;
};

inline std::vector<LoteEmMemoria> numerados(std::vector<LoteDeTeste> lotes)
{
    std::vector<LoteEmMemoria> r;
    for (LoteDeTeste& l : lotes)
        r.push_back({remittance::Lote{l.modalidade, QStringLiteral("01"), int(r.size()) + 1, QString::number(lotes.size())},
                     std::move(l.itens)});
    return r;
}

// The whole file of these batches, as the run writes it.
inline QByteArray escreveArquivo(const remittance::RegistrosLotes& registros, const remittance::ArquivoEmEscrita& arquivo,
                                 std::vector<LoteEmMemoria> lotes, remittance::ContagemLotes* contagem = nullptr)
{
    FonteEmMemoria fonte(std::move(lotes));
    QByteArray out;
    remittance::ContagemLotes c;
    remittance::escreveLotes(fonte, registros, arquivo, out, [] {}, c);
    if (contagem)
        *contagem = c;
    return out;
}

// The whole file of a layout without batches, from these items, and the
// dialog's counts after it (from zero).
inline QByteArray escreveArquivoSemLotes(const remittance::RegistrosItens& registros,
                                         const remittance::ArquivoEmEscrita& arquivo,
                                         const std::vector<remittance::ItemRemessa>& itens,
                                         remittance::ContagemLotes* contagem = nullptr)
{
    size_t proximo = 0;
    const remittance::FonteItens fonte = [&](remittance::ItemRemessa& item) {
        if (proximo >= itens.size())
            return false;
        item = itens[proximo++];
        return true;
    };
    QByteArray out;
    remittance::ContagemItens c;
    remittance::escreveItens(fonte, registros, arquivo, out, [] {}, c);
    remittance::ContagemLotes dialogo;
    qint64 valorTotalArquivo = 0;
    remittance::totaisDoArquivo(registros, c, dialogo, valorTotalArquivo);
    if (contagem)
        *contagem = dialogo;
    return out;
}

// The file's lines without their CR LF.
inline QList<QByteArray> linhas(const QByteArray& arquivo)
{
    QList<QByteArray> r = arquivo.split('\n');
    if (!r.isEmpty() && r.back().isEmpty())
        r.pop_back();
    for (QByteArray& l : r)
        if (l.endsWith('\r'))
            l.chop(1);
    return r;
}

// Columns first to last (1-based) of a line.
inline QByteArray colunas(const QByteArray& linha, int primeira, int ultima)
{
    return linha.mid(primeira - 1, ultima - primeira + 1);
}

// Compares with the golden file; on a difference the bytes written go to
// the temporary folder for a reader to compare (the golden file is never
// written by the test).
inline void comparaComGolden(const QByteArray& atual, const QString& nome)
{
    QFile f(QStringLiteral(KF_GOLDEN_DIR "/") + nome);
    const bool existe = f.open(QIODevice::ReadOnly);
    if (existe && atual == f.readAll())
        return;
    const QString copia = QDir::temp().filePath(nome + QStringLiteral(".atual"));
    QFile saida(copia);
    if (saida.open(QIODevice::WriteOnly))
        saida.write(atual);
    ADD_FAILURE() << nome.toStdString() << (existe ? " differs" : " is missing") << "; written: " << copia.toStdString();
}

} // namespace kf::test
