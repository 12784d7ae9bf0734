// The cheque receipt (see recibo_cheque.h).
#include "payables/cheques/recibo_cheque.h"

#include "core/db/query.h"
#include "core/report/renderer.h"
#include "core/routines/database_routines.h"
#include "payables/cheques/cheque_layout.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QCoreApplication>

namespace kf::payables::cheques {

namespace {

// Prints one signed-receipt band per query row for the cheques marked in a window's work rows, and
// can write the result to a PDF. The constructor binds window, company and account, but the query
// opens only when printing starts, so the rows must be marked before rendering. It must run in the
// session that holds the temporary work table. The band is laid out once; its data fields and
// print callbacks then take their text from the current row each time it prints.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

// Movements with title payments, then movements without, by document and date.
constexpr const char* kRecibo =
    "SELECT m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,"
    " SUM(p.valor_bruto) valor_bruto, SUM(p.acrescimo1) acrescimo1, SUM(p.acrescimo2) acrescimo2,"
    " SUM(p.desconto1) desconto1, SUM(p.desconto2) desconto2, SUM(p.valor_liquido) valor_liquido,"
    " m.valor liquido, KEPRA_FIN.DESCRICAO_TITULO(t.sequencial_titulo_pagar) razao_social,"
    " f.endereco || ' ' || f.numero endereco, f.uf, f.cidade, f.cgc,"
    " e.razao_social razao_social_empresa, e.cidade cidade_empresa,"
    " KEPRA_FIN.F_TITULOS_PAGOS_CHEQUE(m.sequencial_movimento_bancario) relacao_titulos,"
    " b.codigo_banco || ' - ' || b.nome nome_banco"
    " FROM work_cheque w"
    " JOIN kepra_fin.movimento_bancario m ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"
    " JOIN kepra_fin.pagamento_titulo p ON p.sequencial_movimento_bancario = m.sequencial_movimento_bancario"
    " JOIN kepra_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
    " LEFT JOIN kepra_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo"
    " LEFT JOIN kepra_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor"
    " JOIN kepra_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"
    " JOIN kepra_fin.conta_corrente c ON c.sequencial_conta_corrente = m.sequencial_conta_corrente"
    " JOIN kepra_fin.banco b ON b.codigo_banco = c.codigo_banco"
    " WHERE w.janela = :janela AND w.selecionado = 1 AND t.codigo_empresa = :empresa"
    " AND m.sequencial_conta_corrente = :conta"
    " AND (NVL(et.codigo_especie, ' ') <> 'REC' OR t.origem = 'F')"
    " AND (NVL((SELECT k.obrigatorio_banco_pagar FROM kepra.config_kepra k), 0) <> 1 OR t.codigo_banco IS NOT NULL)"
    " GROUP BY m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data, m.valor,"
    " KEPRA_FIN.DESCRICAO_TITULO(t.sequencial_titulo_pagar), f.endereco, f.numero, f.uf, f.cidade, f.cgc,"
    " e.razao_social, e.cidade, b.codigo_banco, b.nome"
    " UNION ALL "
    "SELECT m.sequencial_movimento_bancario, m.codigo_especie_movimento, m.documento, m.data,"
    " m.valor, 0, 0, 0, 0, m.valor, m.valor, m.nominal, NULL, NULL, NULL, NULL,"
    " e.razao_social, e.cidade, KEPRA_FIN.F_TITULOS_PAGOS_CHEQUE(m.sequencial_movimento_bancario),"
    " b.codigo_banco || ' - ' || b.nome"
    " FROM work_cheque w"
    " JOIN kepra_fin.movimento_bancario m ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"
    " JOIN kepra_fis.empresa e ON e.codigo_empresa = :empresa"
    " JOIN kepra_fin.conta_corrente c ON c.sequencial_conta_corrente = m.sequencial_conta_corrente"
    " JOIN kepra_fin.banco b ON b.codigo_banco = c.codigo_banco"
    " WHERE w.janela = :janela AND w.selecionado = 1 AND m.sequencial_conta_corrente = :conta"
    " AND NOT EXISTS (SELECT 1 FROM kepra_fin.pagamento_titulo p WHERE p.sequencial_movimento_bancario ="
    " m.sequencial_movimento_bancario AND p.sequencial_titulo_pagar > 0)"
    " ORDER BY 3, 4";

// Reads the row the report stands on, so it is of use only inside a print callback, where the
// context carries the open dataset.
QString maiusculo(const report::PrintContext& ctx, const char* campo)
{
    return ctx.dataset->FieldByName(QLatin1String(campo)).AsString().toUpper();
}

} // namespace

// For 5 March 2024 the text is "05/03/2024": the first two characters give "05", the four from
// position 6 give "2024", and the month's name comes from the number 3. The date must be valid,
// since an invalid QDate gives an empty text and month 0.
QString localDataRecibo(const QString& cidade, const QDate& data)
{
    const QString texto = data.toString(QStringLiteral("dd/MM/yyyy"));
    return cidade.toUpper() + QStringLiteral(", ") + texto.left(2) + QStringLiteral(" de ")
        + MesPorExtensoMaiusculo(data.month()) + QStringLiteral(" de ") + texto.mid(6, 4);
}

TF_Recibo_Cheque::TF_Recibo_Cheque(const TrabalhoCheque& trabalho, qint64 conta)
    : consulta_(std::make_unique<db::Query>())
{
    // Q_Recibo is only a view of the query that consulta_ owns; it must not be deleted and is good
    // only while the report lives.
    Q_Recibo = consulta_.get();
    Q_Recibo->SetSQLText(QString::fromUtf8(kRecibo));
    // Several windows share the work table, so this key keeps their rows apart. The three names
    // occur in both halves of the UNION but are bound once each, by name.
    Q_Recibo->ParamByName(QStringLiteral("janela")).SetValue(trabalho.janela());
    Q_Recibo->ParamByName(QStringLiteral("empresa")).SetValue(kf::EmpresaAtual());
    Q_Recibo->ParamByName(QStringLiteral("conta")).SetValue(conta);
    dataset = Q_Recibo;
    // With no marked row that passes the query's filters there is nothing to sign, so an empty
    // result is not to be printed.
    printIfEmpty = false;
    title = tr("Recibo");
    // Closing and reopening makes each rendering read the marks as they are at that moment, even
    // if the report was built earlier. The callback holds this object's address.
    beforePrint = [this](report::Report&, bool&) {
        Q_Recibo->Close();
        Q_Recibo->Open();
    };
    montaBanda();
}

// Defined here, where db::Query is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
TF_Recibo_Cheque::~TF_Recibo_Cheque() = default;

// Called once, from the constructor: each call adds a further detail band. The positions below are
// computed in order through topo, so a new row in one block shifts the blocks after it.
void TF_Recibo_Cheque::montaBanda()
{
    using namespace report;
    // The height must hold the lowest element: topo ends at 400, the place and date stand at 440
    // and are 18 high, so they end at 458 of the 560.
    Band& banda = addBand(BandType::Detail, QStringLiteral("QRBand1"), 560);
    Element titulo = label(QStringLiteral("QRLabelTitulo"), 0, 8, 700, 24, tr("R E C I B O"));
    titulo.font.setBold(true);
    titulo.font.setPointSize(14);
    titulo.alignment = Qt::AlignHCenter | Qt::AlignTop;
    banda.add(titulo);
    // Created without text, because the sentence joins a fixed part with the row's company name
    // and so can only be built while printing.
    Element recebemos = label(QStringLiteral("QRLabel1"), 0, 48, 700, 18, {});
    recebemos.onPrint = [](Element&, const PrintContext& ctx, QString& texto) {
        texto = tr("Recebemos de ") + maiusculo(ctx, "RAZAO_SOCIAL_EMPRESA");
    };
    banda.add(recebemos);
    banda.add(label(QStringLiteral("QRLabelCgc"), 0, 72, 80, 18, tr("CNPJ/CPF")));
    banda.add(dbText(QStringLiteral("QRDBTextCgc"), 90, 72, 200, 18, QStringLiteral("CGC")));
    banda.add(label(QStringLiteral("QRLabelImportancia"), 0, 96, 140, 18, tr("A Importância de :")));
    Element extenso = label(QStringLiteral("QRRichText1"), 150, 96, 550, 36, {});
    extenso.wordWrap = true;
    extenso.onPrint = [](Element&, const PrintContext& ctx, QString& texto) {
        // LIQUIDO is the movement's own value, while the VALOR_LIQUIDO line further down is the
        // sum of the title payments. The amount is passed as whole cents, so no fraction is lost
        // on the way to words.
        texto = extensoMaiusculo(ctx.dataset->FieldByName(QLatin1String("LIQUIDO")).AsCents());
    };
    banda.add(extenso);
    struct Valor {
        const char* rotulo;
        const char* campo;
    };
    // The dotted captions continue the line above them: the second surcharge and the second
    // discount. The array's order is the printed order.
    const Valor valores[] = {
        {"VALOR............... R$", "VALOR_BRUTO"}, {"ACRÉSCIMOS.......... R$", "ACRESCIMO1"},
        {".....................R$", "ACRESCIMO2"},  {"DESCONTOS........... R$", "DESCONTO1"},
        {".....................R$", "DESCONTO2"},   {"LÍQUIDO............. R$", "VALOR_LIQUIDO"},
    };
    // The six rows stand at 144, 164 and so on to 244, which leaves topo at 264.
    double topo = 144;
    for (const Valor& v : valores) {
        // The element's name joins field and position, as in QRLabel_VALOR_BRUTO_144, which keeps
        // it distinct from the field element of the same row.
        banda.add(label(QStringLiteral("QRLabel_%1_%2").arg(QLatin1String(v.campo)).arg(int(topo)), 0, topo, 200, 18,
                        tr(v.rotulo)));
        Element numero = dbText(QStringLiteral("QRDBText_%1").arg(QLatin1String(v.campo)), 200, topo, 120, 18,
                                QString::fromLatin1(v.campo));
        numero.displayFormat = QStringLiteral("##,###,##0.00");
        numero.alignment = Qt::AlignRight | Qt::AlignTop;
        banda.add(numero);
        topo += 20;
    }
    banda.add(label(QStringLiteral("QRLabelReferente"), 0, topo + 8, 100, 18, tr("Referente a:")));
    Element relacao = dbText(QStringLiteral("QRDBTextRelacao"), 100, topo + 8, 600, 36, QStringLiteral("RELACAO_TITULOS"));
    relacao.wordWrap = true;
    banda.add(relacao);
    // The titles' text starts at 272 and may wrap within 36, so it ends at 308; the step of 56
    // puts the next block at 320, clear of it.
    topo += 56;
    // For a movement without title payments the query gives the cheque's payee as RAZAO_SOCIAL and
    // NULL for the other three, so only the name is known there.
    for (const char* campo : {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "UF"}) {
        banda.add(dbText(QStringLiteral("QRDBText_%1").arg(QLatin1String(campo)), 0, topo, 500, 18, QString::fromLatin1(campo)));
        topo += 20;
    }
    banda.add(label(QStringLiteral("QRLabelCheque"), 0, topo + 8, 150, 18, tr("NUMERO DO CHEQUE:")));
    Element documento = dbText(QStringLiteral("QRDBTextDocumento"), 150, topo + 8, 120, 18, QStringLiteral("DOCUMENTO"));
    documento.font.setBold(true);
    documento.font.setItalic(true);
    banda.add(documento);
    // Shares the line of the cheque number: that field ends at 270 and the bank starts at 300.
    Element banco = label(QStringLiteral("QRLabelBanco"), 300, topo + 8, 400, 18, {});
    banco.font.setBold(true);
    banco.font.setItalic(true);
    banco.onPrint = [](Element&, const PrintContext& ctx, QString& texto) {
        texto = tr("Banco: ") + ctx.dataset->FieldByName(QLatin1String("NOME_BANCO")).AsString();
    };
    banda.add(banco);
    Element local = label(QStringLiteral("QRLabel4"), 0, topo + 40, 700, 18, {});
    // The date is the movement's, not the day of printing, and the city is the company's, not the
    // payee's.
    local.onPrint = [](Element&, const PrintContext& ctx, QString& texto) {
        texto = localDataRecibo(ctx.dataset->FieldByName(QLatin1String("CIDADE_EMPRESA")).AsString(),
                                ctx.dataset->FieldByName(QLatin1String("DATA")).AsDate());
    };
    banda.add(local);
}

// Mark the rows on the work object before calling, as the report prints only those. The report
// lives just for this call, and the renderer's answer is returned as it is.
int gravaRecibosCheque(const TrabalhoCheque& trabalho, qint64 conta, const QString& arquivo)
{
    TF_Recibo_Cheque recibo(trabalho, conta);
    return report::renderToPdf(recibo, arquivo);
}

} // namespace kf::payables::cheques
