// The issued-cheque list (see relacao_cheques.h).
#include "payables/cheques/relacao_cheques.h"

#include "core/db/query.h"
#include "payables/cheques/cheque_layout.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QCoreApplication>

namespace kf::payables::cheques {

namespace {

// Lists the marked cheques of a window with a sum per supplier group and a grand total. The query
// opens when printing starts, and its order makes the groups. A group header clears the group sum,
// each detail row adds its value to both sums, and the footer and summary print them, so the
// result depends on the bands running in that order. Both sums are kept in whole cents and cleared
// at the start of each run.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

// The first half gives a row per title payment, the second a row per movement that has none, with
// code 0 and the movement's value. NOT EXISTS keeps the halves apart: a cheque paying titles of
// 60.00 and 40.00 gives those two rows and no third of 100.00. ORDER BY counts columns (11 date, 4
// supplier or client code, 1 document), so moving a column changes the sorting and with it the
// groups.
constexpr const char* kRelacao =
    "SELECT m.documento, CASE WHEN t.codigo_cliente IS NOT NULL THEN c.codigo_conta_contabil"
    " ELSE f.codigo_conta_contabil END codigo_conta_contabil,"
    " CASE WHEN t.codigo_fornecedor IS NULL THEN c.razao_social ELSE f.razao_social END razao_social_fornecedor,"
    " NVL(t.codigo_fornecedor, t.codigo_cliente) codigo_fornecedor, m.nominal, p.valor_liquido valor,"
    " t.sequencial_titulo_pagar, t.numero_titulo, t.numero_titulo_banco, t.data_vencimento, m.data"
    " FROM work_cheque w"
    " JOIN kepra_fin.movimento_bancario m ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"
    " JOIN kepra_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"
    " JOIN kepra_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
    " LEFT JOIN kepra_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
    " LEFT JOIN kepra_fin.cliente c ON c.codigo_cliente = t.codigo_cliente"
    " WHERE w.janela = :janela AND w.selecionado = 1"
    " UNION ALL "
    "SELECT m.documento, 0, m.nominal, 0, m.nominal, m.valor, 0, NULL, NULL, NULL, m.data"
    " FROM work_cheque w"
    " JOIN kepra_fin.movimento_bancario m ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"
    " WHERE w.janela = :janela AND w.selecionado = 1"
    " AND NOT EXISTS (SELECT 1 FROM kepra_fin.pagamento_titulo p"
    " WHERE p.sequencial_movimento_bancario = m.sequencial_movimento_bancario)"
    " ORDER BY 11, 4, 1";

// One entry places both the head and the detail field, so they cannot drift apart. The field's
// name also becomes part of the element names and selects the formats for VALOR and DATA.
struct Coluna {
    const char* titulo;
    const char* campo;
    double esquerda;
    double largura;
};
// Heads and detail fields side by side, in 96-dpi pixels.
constexpr Coluna kColunas[] = {
    {"Cta. Contabil", "CODIGO_CONTA_CONTABIL", 0, 70},  {"No. Título", "NUMERO_TITULO", 72, 90},
    {"No. Tit. Banco", "NUMERO_TITULO_BANCO", 164, 90}, {"Data", "DATA", 256, 70},
    {"Cheque", "DOCUMENTO", 328, 60},                   {"Favorecido", "NOMINAL", 390, 230},
    {"Valor", "VALOR", 622, 96},
};

QString somaFormatada(qint64 centavos) { return formataValor(centavos); }

} // namespace

TF_Rel_Cheque_Emitido::TF_Rel_Cheque_Emitido(const TrabalhoCheque& trabalho, const QString& nomeBanco)
    : consulta_(std::make_unique<db::Query>())
{
    // The columns end at 718 (622 plus 96), which the page's printable width has to hold.
    page = report::PageFormat::letter();
    lastPageFooter = false;
    Q_Relatorio = consulta_.get();
    Q_Relatorio->SetSQLText(QString::fromUtf8(kRelacao));
    Q_Relatorio->ParamByName(QStringLiteral("janela")).SetValue(trabalho.janela());
    dataset = Q_Relatorio;
    title = tr("Relação Cheques Emitidos");
    // These elements come from the base report and may be absent, hence the null tests. The title
    // is set first, because the label copies it.
    if (QRLabel1)
        QRLabel1->text = title;
    if (QRBand4)
        QRBand4->enabled = false;
    montaBandas(nomeBanco);
}

// Stands here for the same reason as the include of query.h: deleting the owned query needs its
// full type.
TF_Rel_Cheque_Emitido::~TF_Rel_Cheque_Emitido() = default;

void TF_Rel_Cheque_Emitido::montaBandas(const QString& nomeBanco)
{
    using namespace report;
    Band& cabeca = addBand(BandType::ColumnHeader, QStringLiteral("QRBand1"), 40);
    // The bank's name is fixed into the label when the report is built, unlike the row data, so
    // another bank needs a new report.
    cabeca.add(label(QStringLiteral("QRLabel2"), 0, 2, 400, 16, tr("Banco: ") + nomeBanco));
    for (const Coluna& c : kColunas) {
        Element e = label(QStringLiteral("QRLabelCab_%1").arg(QLatin1String(c.campo)), c.esquerda, 22, c.largura, 16,
                          tr(c.titulo));
        e.font.setBold(true);
        cabeca.add(e);
    }
    Band& grupo = addBand(BandType::GroupHeader, QStringLiteral("QRGroup1"), 20);
    // A change in this code between neighbouring rows starts a new group, and the footer below
    // must watch the same field. Otherwise the sum would be printed and cleared at different
    // places.
    grupo.groupField = QStringLiteral("CODIGO_FORNECEDOR");
    grupo.add(label(QStringLiteral("QRLabelFornecedor"), 0, 2, 80, 16, tr("Fornecedor")));
    grupo.add(dbText(QStringLiteral("QRDBTextFornecedor"), 82, 2, 500, 16, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")));
    // Clears the sum before the group's first detail row is added; without it each footer would
    // also hold the groups before it.
    grupo.beforePrint = [this](Band&, const PrintContext&, bool&) { somaGrupo_ = 0; };

    Band& detalhe = addBand(BandType::Detail, QStringLiteral("QRBand3"), 18);
    for (const Coluna& c : kColunas) {
        Element e = dbText(QStringLiteral("QRDBText_%1").arg(QLatin1String(c.campo)), c.esquerda, 1, c.largura, 16,
                           QString::fromLatin1(c.campo));
        // The names are plain char pointers, so they are wrapped to compare the text; a bare ==
        // would compare addresses.
        if (QLatin1String(c.campo) == QLatin1String("VALOR")) {
            e.displayFormat = QStringLiteral("#,##0.00");
            e.alignment = Qt::AlignRight | Qt::AlignTop;
        }
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            e.displayFormat = QStringLiteral("dd/MM/yyyy");
        detalhe.add(e);
    }
    // The adding hangs on the band's print event, so the sums are right only if it fires once per
    // row. Rows of 60.00 and 40.00 add 6000 and 4000 and give 10000 cents.
    detalhe.beforePrint = [this](Band&, const PrintContext& ctx, bool&) {
        const qint64 valor = ctx.dataset->FieldByName(QLatin1String("VALOR")).AsCents();
        somaGrupo_ += valor;
        somaTotal_ += valor;
    };

    Band& rodape = addBand(BandType::GroupFooter, QStringLiteral("QRBand5"), 20);
    rodape.groupField = QStringLiteral("CODIGO_FORNECEDOR");
    Element somaGrupo = label(QStringLiteral("QRExprGrupo"), 622, 2, 96, 16, {});
    somaGrupo.alignment = Qt::AlignRight | Qt::AlignTop;
    // Reads the sum at print time, after the group's rows and before the next header clears it.
    // Its place, 622 and 96 wide, is that of the value column.
    somaGrupo.onPrint = [this](Element&, const PrintContext&, QString& texto) { texto = somaFormatada(somaGrupo_); };
    rodape.add(somaGrupo);

    Band& resumo = addBand(BandType::Summary, QStringLiteral("QRBand6"), 22);
    Element total = label(QStringLiteral("QRExprTotal"), 622, 2, 96, 16, {});
    total.alignment = Qt::AlignRight | Qt::AlignTop;
    total.font.setBold(true);
    total.onPrint = [this](Element&, const PrintContext&, QString& texto) { texto = somaFormatada(somaTotal_); };
    resumo.add(total);
    // This assignment takes the event over, so the base report's own handling has to be called
    // from inside it. Clearing the sums lets one report be rendered twice: a total of 250.00 would
    // otherwise come out as 500.00 the second time.
    beforePrint = [this](Report& r, bool& imprime) {
        somaGrupo_ = 0;
        somaTotal_ = 0;
        F_Relatorio_DefaultBeforePrint(r, imprime);
        Q_Relatorio->Close();
        Q_Relatorio->Open();
    };
}

} // namespace kf::payables::cheques
