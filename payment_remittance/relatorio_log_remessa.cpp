// Layout of the remittance inconsistency report, one line per element as the
// report designer lists them (see the header).
#include "payment_remittance/relatorio_log_remessa.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace kf::remittance {

using namespace report;

namespace {

Element fonte(Element e, int points, bool negrito = false)
{
    e.font = QFont(QStringLiteral("Arial"), points, negrito ? QFont::Bold : QFont::Normal);
    return e;
}

// Text is measured on a device of the layout's resolution (96 dpi).
QImage& dispositivoLeiaute()
{
    // Fonts are sized in points, so their pixel size depends on the device: 3780 dots per metre ×
    // 0.0254 is about 96 per inch, which makes 8 points about 10.7 pixels. The static image is
    // built once and reused for each measurement.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

} // namespace

TF_Relatorio_Log_Remessa_Pagfor::TF_Relatorio_Log_Remessa_Pagfor(qint64 idExecucao) : id_(idExecucao)
{
    title = QStringLiteral("Inconsistências Arquivo Remessa Pag-For");
    QRLabel1->text = title;
    const double w = page.bandWidth();

    // Page header: the base's logo and title, three bold lines and the rule below them.
    QRLabel2 = &QRBand2->add(fonte(label(QStringLiteral("QRLabel2"), 0, 58, w, 16, {}), 9, true));
    QRLabel11 = &QRBand2->add(fonte(label(QStringLiteral("QRLabel11"), 0, 74, w, 16, {}), 9, true));
    QRLabel3 = &QRBand2->add(fonte(label(QStringLiteral("QRLabel3"), 0, 90, w, 16, {}), 9, true));
    QRShape1->top = 108;
    // Set before corpo is computed below, which subtracts this height; changing it later would
    // leave the row limit wrong.
    QRBand2->height = 112;

    struct Coluna {
        const char* titulo;
        const char* campo;
        double left, width;
        bool quebra;
        double larguraTitulo = 0; // the caption's width when it spans more than its column
    };
    // A null title gives a column without a caption. The "Fornecedor" caption is 242 wide, so it
    // runs from 172 to 414, the right edge of the name column (224 + 190), and heads both code and
    // name.
    const Coluna colunas[] = {
        {"Chave", "SEQUENCIAL_TITULO_PAGAR", 0, 60, false},
        {"Título", "NUMERO_TITULO", 66, 100, false},
        {"Fornecedor", "CODIGO_FORNECEDOR", 172, 48, false, 242},
        {nullptr, "RAZAO_SOCIAL", 224, 190, true},
        {"Observação", "OBSERVACAO", 420, w - 420, true},
    };
    Band& cabecalho = addBand(BandType::ColumnHeader, QStringLiteral("QRBand3"), 18);
    Band& detalhe = addBand(BandType::Detail, QStringLiteral("QRBand1"), 15);
    // Captions take QRLabel7 to QRLabel10; a fifth one would repeat the name QRLabel11 used in the
    // page header.
    int n = 7, d = 1;
    for (const Coluna& c : colunas) {
        if (c.titulo) {
            const double largura = c.larguraTitulo ? c.larguraTitulo : c.width;
            cabecalho.add(fonte(label(QStringLiteral("QRLabel%1").arg(n++), c.left, 2, largura, 14, QString::fromUtf8(c.titulo)), 8));
        }
        Element e =
            fonte(dbText(QStringLiteral("QRDBText%1").arg(d++), c.left, 1, c.width, 13, QString::fromUtf8(c.campo)), 8);
        e.wordWrap = c.quebra;
        detalhe.add(e);
    }
    // The wrapped columns set the line's height (up to one page body).
    const double corpo = page.bandAreaHeight() - QRBand2->height - cabecalho.height - QRBand4->height;
    // Captures corpo by value because the callback runs after the constructor has returned. The
    // height restarts at 13 for each row, so a tall row does not stretch the next one.
    detalhe.beforePrint = [corpo](Band& band, const PrintContext& c, bool&) {
        double altura = 13;
        for (Element& e : band.elements) {
            if (!e.wordWrap || !c.dataset)
                continue;
            QFontMetricsF fm(e.font, &dispositivoLeiaute());
            const QString texto = c.dataset->FieldByName(e.field).AsString();
            // The 1e6 height leaves only the column width to limit the text. A measured 39.6
            // rounds up to 40 and gives a band of 42.
            altura = std::max(altura, std::ceil(fm.boundingRect(QRectF(0, 0, e.width, 1e6), Qt::TextWordWrap, texto).height()));
        }
        // The 2 taken off here is added back to the band below, so the band never exceeds corpo.
        altura = std::min(altura, corpo - 2);
        for (Element& e : band.elements)
            e.height = altura;
        band.height = altura + 2;
    };

    // The supplier's name is reached through the title, while the code printed comes from the log
    // row itself.
    Q_Relatorio.SetSQLText(QStringLiteral(
        "SELECT L.*, T.NUMERO_TITULO, F.RAZAO_SOCIAL\n"
        "  FROM KEPRA_FIN.LOG_REMESSA_PAGFOR L\n"
        "  LEFT JOIN KEPRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = L.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KEPRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        " WHERE L.ID_EXECUCAO = :ID_EXECUCAO"));
    // The query is only prepared here, not opened. Rows still pending in LogRemessa are not in the
    // table until its flush() runs.
    Q_Relatorio.ParamByName(QStringLiteral("ID_EXECUCAO")).SetAsInteger(idExecucao);
    dataset = &Q_Relatorio;
}

} // namespace kf::remittance
