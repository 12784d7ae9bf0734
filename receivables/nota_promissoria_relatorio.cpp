// The promissory notes (nota_promissoria_relatorio.h).
#include "receivables/nota_promissoria_relatorio.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

namespace kf::receivables {

namespace {

using report::Element;

// The leading space makes each star a word of its own, so the word wrap in QuebraLinhas can break
// a line between any two of them.
const QString kEstrelas = QStringLiteral(" *");
const QString kReferente = QStringLiteral("Nota Promissória referente ao(s) Título(s) :");

// Turns each run of whitespace into one space and cuts both ends, so " quinze   dia(s) " becomes
// "quinze dia(s)". The wording built below depends on it, because blank currency names leave extra
// spaces behind. The pattern is static, so it is compiled once.
QString umEspaco(const QString& texto)
{
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    return QString(texto).replace(espacos, QStringLiteral(" ")).trimmed();
}

// With `moeda` false the four currency names are blanked before the text is read, which leaves a
// bare number in words. The argument is still in cents, so a caller that wants a plain number must
// multiply it by 100.
QString porExtenso(qint64 centavos, bool moeda)
{
    TExtenso extenso;
    if (!moeda)
        extenso.MoedaSingular = extenso.MoedaPlural = extenso.CentavoSingular = extenso.CentavoPlural =
            QStringLiteral(" ");
    extenso.SetCentavos(centavos);
    return umEspaco(extenso.Text());
}

QString formataValor(qint64 centavos) { return FormataCentavos(centavos); }

// The note band's elements, top to bottom.
void montaNota(report::Band& b)
{
    // The frame is as wide as the printable area: 210.1 mm less two 10 mm margins is 190.1 mm,
    // about 718 pixels at 96 dpi. The list starts at 310, just below the frame's lower edge at
    // 299.
    b.add(report::shape(QStringLiteral("QRShape1"), 0, 0, 718, 299, report::ShapeKind::Rectangle));
    QFont titulo(QStringLiteral("Arial"), 14, QFont::Bold);
    Element t = report::label(QStringLiteral("QRLabel2"), 10, 8, 260, 24, QStringLiteral("NOTA PROMISSÓRIA"));
    t.font = titulo;
    b.add(t);
    // Labels created with an empty text are placeholders. antesDaNota looks them up by these names
    // and uses the result without a test, so a name changed here must change there too.
    Element venc = report::label(QStringLiteral("LabelVencimento"), 400, 10, 308, 18, {});
    venc.alignment = Qt::AlignRight | Qt::AlignTop;
    b.add(venc);
    b.add(report::label(QStringLiteral("LabelNumero"), 10, 38, 300, 18, {}));
    Element valor = report::label(QStringLiteral("LabelValor"), 460, 38, 248, 18, {});
    valor.alignment = Qt::AlignRight | Qt::AlignTop;
    valor.font.setBold(true);
    b.add(valor);
    b.add(report::label(QStringLiteral("QRLabel3"), 10, 66, 40, 18, QStringLiteral("Ao (s)")));
    b.add(report::label(QStringLiteral("Linha1ExtensoData"), 52, 66, 656, 18, {}));
    b.add(report::label(QStringLiteral("Linha2ExtensoData"), 10, 86, 380, 18, {}));
    b.add(report::label(QStringLiteral("QRLabel4"), 392, 86, 316, 18,
                        QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA")));
    b.add(report::label(QStringLiteral("LabelEmpresa"), 10, 110, 698, 18, {}));
    b.add(report::label(QStringLiteral("QRLabel5"), 10, 132, 190, 18, QStringLiteral("ou à sua ordem, a quantia de")));
    // Both lines of the value are broken at this width of 508, since the first line shares its row
    // with QRLabel5. Linha2ValorExtenso is wider (698), so a line that fits here also fits there.
    // Making the second line narrower than the first would upset the check in Abre.
    b.add(report::label(QStringLiteral("Linha1ValorExtenso"), 200, 132, 508, 18, {}));
    b.add(report::label(QStringLiteral("Linha2ValorExtenso"), 10, 152, 698, 18, {}));
    b.add(report::label(QStringLiteral("LabelPraca"), 10, 176, 698, 18, {}));
    b.add(report::label(QStringLiteral("LabelEmitente"), 10, 206, 420, 18, {}));
    Element emissao = report::label(QStringLiteral("LabelEmissao"), 440, 206, 268, 18, {});
    emissao.alignment = Qt::AlignHCenter | Qt::AlignTop;
    b.add(emissao);
    b.add(report::shape(QStringLiteral("QRShape2"), 440, 246, 268, 2, report::ShapeKind::HorizontalLine));
    b.add(report::label(QStringLiteral("LabelDocumento"), 10, 230, 420, 18, {}));
    b.add(report::label(QStringLiteral("LabelEndereco"), 10, 254, 698, 18, {}));
    // The titles it refers to.
    constexpr double topoLista = 310;
    b.add(report::shape(QStringLiteral("QRShape3"), 0, topoLista, 718, 20, report::ShapeKind::Rectangle));
    b.add(report::label(QStringLiteral("QRLabel6"), 300, topoLista + 2, 130, 16, QStringLiteral("Número Título")));
    b.add(report::label(QStringLiteral("QRLabel7"), 440, topoLista + 2, 120, 16, QStringLiteral("Valor Título")));
    b.add(report::label(QStringLiteral("QRLabel8"), 580, topoLista + 2, 130, 16, QStringLiteral("Valor Liquidado")));
    b.add(report::label(QStringLiteral("LabelReferente"), 4, topoLista + 24, 290, 16, kReferente));
    // The left edges repeat those of the three column headings, so a column that moves must be
    // changed in both places. Each memo runs from 334 to 424, just above the closing line at 428.
    for (const auto& [nome, esquerda] : {std::pair{"MemoNumeros", 300.0}, {"MemoValores", 440.0},
                                         {"MemoLiquidados", 580.0}}) {
        Element m = report::memo(QLatin1String(nome), esquerda, topoLista + 24, 130, 90, {});
        // The numbers stay left-aligned; the two money columns to their right line up on the right
        // edge.
        if (esquerda > 300)
            m.alignment = Qt::AlignRight | Qt::AlignTop;
        b.add(m);
    }
    b.add(report::shape(QStringLiteral("QRShape4"), 0, topoLista + 118, 718, 2, report::ShapeKind::HorizontalLine));
}

} // namespace

QStringList QuebraLinhas(const QString& texto, const QFont& fonte, double largura)
{
    // A 96-dpi device: the unit the report lays its elements out in.
    static QImage dispositivo = [] {
        // One pixel is enough because nothing is drawn: the image only lends its resolution to the
        // font metrics. Qt takes it in dots per metre, so 96 / 0.0254 = 3779.5 is rounded to 3780.
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(96 / 0.0254));
        i.setDotsPerMeterY(qRound(96 / 0.0254));
        return i;
    }();
    QTextLayout layout(texto, fonte, &dispositivo);
    QTextOption opcao;
    // WordWrap breaks between words only, so a single word wider than `largura` stays whole on its
    // line.
    opcao.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opcao);
    QStringList linhas;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        // A line's length is settled by its width, so this must come before textLength() is read
        // and before the next createLine(), which starts where this line ended.
        linha.setLineWidth(largura);
        // The layout counts the space at the break as part of the line; trimming drops it.
        linhas << texto.mid(linha.textStart(), linha.textLength()).trimmed();
    }
    layout.endLayout();
    return linhas;
}

// `cabe` and the two strings come from separate breaks. Even when `cabe` is false the strings hold
// the first two lines, so the caller has to test the flag to notice the lost words.
DuasLinhas PreencheDuasLinhas(const QString& texto, const QFont& fonte, double largura)
{
    DuasLinhas d;
    // Measured without the stars, which would push nearly any text past two lines.
    d.cabe = QuebraLinhas(texto, fonte, largura).size() <= 2;
    // The stars are broken along with the text, so they take up whatever room the words leave. A
    // text of half a line gives a first line of words and stars and a second line of stars alone.
    const QStringList linhas = QuebraLinhas(texto + kEstrelas.repeated(300), fonte, largura);
    // The extra stars run the line past the right edge of its element, which cuts them off, so no
    // gap is left where the wrap stopped short. value() yields an empty string if the line does
    // not exist.
    d.primeira = linhas.value(0) + kEstrelas.repeated(80);
    d.segunda = linhas.value(1) + kEstrelas.repeated(80);
    return d;
}

QString TextoDataVencimento(int dia, const QString& mes, int ano)
{
    // Day and year go in as cents: 15 becomes 1500 and 2025 becomes 202500, so the whole number is
    // spoken and the cents are zero.
    return umEspaco(porExtenso(qint64(dia) * 100, false) + QStringLiteral(" dia(s) do mês de ") + mes +
                    QStringLiteral(" do ano de ") + porExtenso(qint64(ano) * 100, false));
}

// Abre measures this text and antesDaNota prints it. Both must keep using the same function, or
// the check would no longer speak for what is printed.
QString TextoValor(qint64 centavos) { return porExtenso(centavos, true); }

TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria()
{
    // Size and margins come first because the band's height is taken from them below: 137.6 mm
    // less 20 mm leaves 117.6 mm, about 444 pixels at 96 dpi. The note's last element ends at 430,
    // so little room is left for additions.
    page.widthMm = 210.1;
    page.heightMm = 137.6;
    page.marginsMm = QMarginsF(10, 10, 10, 10);
    QRBand2->enabled = false;
    QRBand4->enabled = false;
    printIfEmpty = true;
    // The due date comes in three text parts so that the label can show "05" while the wording
    // reads the same column as the integer 5. 'Month' pads the name with blanks, hence RTRIM, and
    // the fixed date language keeps it in Portuguese whatever the session uses. The inner joins
    // drop a title that has no matching client or company.
    Q_Relatorio.SetSQLText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, TO_CHAR(T.DATA_VENCIMENTO, 'DD') DIA_VENCIMENTO,\n"
        " RTRIM(TO_CHAR(T.DATA_VENCIMENTO, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) MES_VENCIMENTO,\n"
        " TO_CHAR(T.DATA_VENCIMENTO, 'YYYY') ANO_VENCIMENTO, T.NUMERO_TITULO, T.VALOR,\n"
        " E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CNPJ CGC_EMPRESA, E.CIDADE || '/' || E.UF CIDADE_UF,\n"
        " C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CGC CGC_CLIENTE, 'RG: ' || C.INSCRICAO_ESTADUAL RG_CLIENTE,\n"
        " C.ENDERECO || ' ' || C.NUMERO || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || '/' || C.UF ENDERECO_CLIENTE,\n"
        " E.CIDADE || '/' || E.UF || ', ' || TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO\n"
        "FROM KEPRA_FIN.TITULO_RECEBER T\n"
        "JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 0)"));
    // Two different titles are involved: L's key is the note being printed, the parameter, while
    // R's key is the title that was settled through the linked receipt. The number and value
    // listed are those of the settled title.
    Q_Titulos.SetSQLText(QStringLiteral(
        "SELECT T.NUMERO_TITULO, T.VALOR, R.VALOR_LIQUIDO\n"
        "FROM KEPRA_FIN.LINK_RECEBIMENTO_NOTA L\n"
        "JOIN KEPRA_FIN.RECEBIMENTO_TITULO R ON R.ID_RECEBIMENTO_TITULO = L.ID_RECEBIMENTO_TITULO\n"
        "JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "WHERE L.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        "ORDER BY T.NUMERO_TITULO"));
    dataset = &Q_Relatorio;
    // One note per page: the note and its list fill the band area.
    report::Band& nota = addBand(report::BandType::Detail, QStringLiteral("DetailBand1"), page.bandAreaHeight());
    montaNota(nota);
    nota.beforePrint = [this](report::Band& b, const report::PrintContext& c, bool& p) { antesDaNota(b, c, p); };
    // These can be looked up only after montaNota has added the elements. Abre needs their font
    // and width before any band is printed.
    Linha1ExtensoData = element(QStringLiteral("Linha1ExtensoData"));
    Linha2ExtensoData = element(QStringLiteral("Linha2ExtensoData"));
    Linha1ValorExtenso = element(QStringLiteral("Linha1ValorExtenso"));
    Linha2ValorExtenso = element(QStringLiteral("Linha2ValorExtenso"));
}

void TF_RRelatorioNotaPromissoria::Abre()
{
    // Closing first makes the query run again, so it sees the key list as it stands now.
    Q_Relatorio.Close();
    Q_Relatorio.Open();
    // Every note is checked before the first one is rendered, so a value that does not fit leaves
    // no partly printed batch. The check stops at the first such title and names that one alone.
    for (Q_Relatorio.First(); !Q_Relatorio.Eof(); Q_Relatorio.Next()) {
        const QString valor = TextoValor(Q_Relatorio.FieldByName(QStringLiteral("VALOR")).AsCents());
        if (!PreencheDuasLinhas(valor, Linha1ValorExtenso->font, Linha1ValorExtenso->width).cabe) {
            MessageDlg(QStringLiteral("O valor por extenso do título %1 não cabe na nota promissória!")
                           .arg(Q_Relatorio.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()),
                       MsgType::Error, mbOK);
            SilentAbort();
        }
    }
    // The loop ends past the last row; rendering has to start from the first.
    Q_Relatorio.First();
}

// Fills the band from the current row of Q_Relatorio. The same elements serve each note, so
// whatever varies must be set again here, or the previous note's text would stay.
void TF_RRelatorioNotaPromissoria::antesDaNota(report::Band& b, const report::PrintContext&, bool&)
{
    const auto campo = [this](const char* nome) { return Q_Relatorio.FieldByName(QLatin1String(nome)); };
    const auto texto = [&](const char* elemento, const QString& valor) { b.find(QLatin1String(elemento))->text = valor; };
    texto("LabelVencimento", QStringLiteral("Vencimento %1 de %2 de %3")
                                 .arg(campo("DIA_VENCIMENTO").AsString(), campo("MES_VENCIMENTO").AsString(),
                                      campo("ANO_VENCIMENTO").AsString()));
    texto("LabelNumero", QStringLiteral("Nº %1").arg(campo("NUMERO_TITULO").AsString()));
    texto("LabelValor", QStringLiteral("R$") + formataValor(campo("VALOR").AsCents()));
    // Both values go into one arg() call, which replaces them in a single pass, so a "%2" inside a
    // company name is printed as it stands.
    texto("LabelEmpresa", QStringLiteral("ao %1  CPF/CNPJ %2")
                              .arg(campo("RAZAO_SOCIAL_EMPRESA").AsString(), campo("CGC_EMPRESA").AsString()));
    texto("LabelPraca", QStringLiteral("em moeda corrente deste país, pagável em ") + campo("CIDADE_UF").AsString());
    texto("LabelEmitente", QStringLiteral("Emitente: ") + campo("RAZAO_SOCIAL_CLIENTE").AsString());
    texto("LabelEmissao", campo("DATA_EMISSAO").AsString());
    texto("LabelDocumento", QStringLiteral("CPF/CNPJ: %1  %2")
                                .arg(campo("CGC_CLIENTE").AsString(), campo("RG_CLIENTE").AsString()));
    texto("LabelEndereco", QStringLiteral("Endereço: ") + campo("ENDERECO_CLIENTE").AsString());

    // Font and width are those of the first line, and both lines are broken by them.
    const DuasLinhas data = PreencheDuasLinhas(
        TextoDataVencimento(campo("DIA_VENCIMENTO").AsInteger(), campo("MES_VENCIMENTO").AsString(),
                            campo("ANO_VENCIMENTO").AsInteger()),
        Linha1ExtensoData->font, Linha1ExtensoData->width);
    Linha1ExtensoData->text = data.primeira;
    Linha2ExtensoData->text = data.segunda;
    const DuasLinhas valor =
        PreencheDuasLinhas(TextoValor(campo("VALOR").AsCents()), Linha1ValorExtenso->font, Linha1ValorExtenso->width);
    Linha1ValorExtenso->text = valor.primeira;
    Linha2ValorExtenso->text = valor.segunda;

    // The list depends on the note, so the query is closed, given this note's key and opened again
    // for each one.
    Q_Titulos.Close();
    Q_Titulos.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        .SetAsInteger(campo("SEQUENCIAL_TITULO_RECEBER").AsLargeInt());
    Q_Titulos.Open();
    // The three lists grow together: entry n of each belongs to the same title, which keeps the
    // memo columns level.
    QStringList numeros, valores, liquidados;
    for (Q_Titulos.First(); !Q_Titulos.Eof(); Q_Titulos.Next()) {
        numeros << Q_Titulos.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
        valores << formataValor(Q_Titulos.FieldByName(QStringLiteral("VALOR")).AsCents());
        liquidados << formataValor(Q_Titulos.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsCents());
    }
    // The label stands on the list's first line only.
    b.find(QStringLiteral("LabelReferente"))->visible = !numeros.isEmpty();
    // Assigned even when empty, which clears the list of the note before.
    b.find(QStringLiteral("MemoNumeros"))->lines = numeros;
    b.find(QStringLiteral("MemoValores"))->lines = valores;
    b.find(QStringLiteral("MemoLiquidados"))->lines = liquidados;
}

// Abre runs before either output is chosen, so a refused value stops the PDF and the preview
// alike. The page count is returned for a PDF only; a preview answers 0.
int ImprimeNotasClausula(const QString& arquivoPdf)
{
    TF_RRelatorioNotaPromissoria relatorio;
    relatorio.Abre();
    if (!arquivoPdf.isEmpty())
        return report::renderToPdf(relatorio, arquivoPdf);
    report::previewReport(relatorio);
    return 0;
}

int ImprimeNotasConversao(qint64 conversao, const QString& arquivoPdf)
{
    // Key list 0 is what the report prints, so keys left from an earlier use must go before this
    // conversion's are added.
    LimpaClausulaIn(0);
    db::Query itens;
    // Items without a destination title have no note to print and would put a null key in the
    // list.
    itens.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TITULO_DESTINO FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER\n"
                                    "WHERE SEQUENCIAL_CONVERSAO = :CONVERSAO AND SEQUENCIAL_TITULO_DESTINO IS NOT NULL\n"
                                    "ORDER BY SEQUENCIAL_ITEM_CONVERSAO"));
    itens.ParamByName(QStringLiteral("CONVERSAO")).SetAsInteger(conversao);
    itens.Open();
    for (itens.First(); !itens.Eof(); itens.Next())
        InsereClausulaIn(0, itens.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_DESTINO")).AsLargeInt());
    return ImprimeNotasClausula(arquivoPdf);
}

} // namespace kf::receivables
