// The column layout of the title listings (colunas_listagem.h).
#include "core/report/colunas_listagem.h"

#include "core/db/dataset.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace kf::report {

namespace {

// Lays a table of columns out as a caption row in one band and a cell row in another, and sums
// amount columns into a closing band. AdicionaColunas takes both rows' left and width from the
// same entry, so a caption stands over its cells. AdicionaTotais hooks the detail band to add up
// cents row by row; the total labels read those sums when they print, so the summary has to print
// after the rows.
Element celula(const QString& nome, const ColunaListagem& c)
{
    const QString campo = QString::fromLatin1(c.campo);
    Element e = dbText(nome, c.left, 0, c.width, 17, campo);
    if (c.formato == FormatoColuna::Texto)
        return e;
    if (c.formato == FormatoColuna::Valor)
        e.alignment = Qt::AlignRight | Qt::AlignTop;
    const FormatoColuna formato = c.formato;
    // Runs at print time for the dataset's current row, so it holds its own copies of the field
    // name and kind. Null is tested before either conversion, which leaves an empty date or amount
    // blank.
    e.onPrint = [campo, formato](Element&, const PrintContext& ctx, QString& texto) {
        const db::Field& f = ctx.dataset->FieldByName(campo);
        texto = f.IsNull()                          ? QString()
                : formato == FormatoColuna::Valor ? CentavosFormatados(f.AsCents())
                                                  : f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    return e;
}

} // namespace

QString CentavosFormatados(qint64 centavos)
{
    // Floating point serves only to display a finished amount: 123456 cents prints as 1.234,56.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

QString CaixaMarcada(bool marcada, const char* legenda)
{
    return (marcada ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + QString::fromUtf8(legenda);
}

void AdicionaColunas(Band& cabecalho, double top, Band& detalhe, std::span<const ColunaListagem> colunas)
{
    int n = 0;
    for (const ColunaListagem& c : colunas) {
        ++n;
        Element l = label(QStringLiteral("ppLabelColuna%1").arg(n), c.left, top, c.width, 17, QString::fromUtf8(c.legenda));
        if (c.formato == FormatoColuna::Valor)
            l.alignment = Qt::AlignRight | Qt::AlignTop;
        cabecalho.add(l);
        detalhe.add(celula(QStringLiteral("ppDBText%1").arg(n), c));
    }
}

void AdicionaTotais(Report& relatorio, Band& detalhe, std::span<const ColunaListagem> valores)
{
    // Shared by the row hook and the label hooks, which outlive this call.
    auto totais = std::make_shared<std::vector<qint64>>(valores.size(), 0);
    detalhe.beforePrint = [totais, valores](Band&, const PrintContext& ctx, bool&) {
        for (size_t i = 0; i < valores.size(); ++i)
            (*totais)[i] += ctx.dataset->FieldByName(QLatin1String(valores[i].campo)).AsCents();
    };
    Band& resumo = relatorio.addBand(BandType::Summary, QStringLiteral("ppSummaryBand1"), 20);
    resumo.add(label(QStringLiteral("ppTotal"), 436, 0, 64, 17, QStringLiteral("Total")));
    for (size_t i = 0; i < valores.size(); ++i) {
        Element t = label(QStringLiteral("ppTotal%1").arg(i + 1), valores[i].left, 0, valores[i].width, 17, {});
        t.alignment = Qt::AlignRight | Qt::AlignTop;
        // Reads the sum when the label prints, not now: rows of 1050 and 250 cents give 13,00.
        t.onPrint = [totais, i](Element&, const PrintContext&, QString& texto) { texto = CentavosFormatados((*totais)[i]); };
        resumo.add(t);
    }
}

} // namespace kf::report
