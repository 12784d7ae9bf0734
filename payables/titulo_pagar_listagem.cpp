// The payable-title listing (see the header for the decisions).
#include "payables/titulo_pagar_listagem.h"

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "payables/titulo_pagar_lista.h"

#include <QComboBox>
#include <QLocale>

#include <array>

namespace kf::payables {

namespace {

enum class Formato { Texto, Data, Valor };

// Caption, field, kind, left and width of a column.
struct ColunaListagem {
    const char* legenda;
    const char* campo;
    Formato formato;
    double left, width;
};

constexpr ColunaListagem kColunas[] = {
    {"Emp.", "CODIGO_EMPRESA", Formato::Texto, 0, 30},
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", Formato::Texto, 32, 50},
    {"Esp.", "CODIGO_ESPECIE", Formato::Texto, 84, 30},
    {"Número", "NUMERO_TITULO", Formato::Texto, 116, 80},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", Formato::Texto, 198, 170},
    {"Emissão", "DATA_EMISSAO", Formato::Data, 370, 64},
    {"Vencimento", "DATA_VENCIMENTO", Formato::Data, 436, 64},
    {"Vr. Original", "VALOR", Formato::Valor, 502, 76},
    {"Vr. Aberto", "VALOR_ABERTO", Formato::Valor, 580, 76},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", Formato::Valor, 658, 76},
    {"Vr.Pago", "VALOR_PAGO", Formato::Valor, 736, 76},
};
// The four amounts are the last four columns.
constexpr size_t kValores = 4;

QString centavosFormatados(qint64 centavos)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

QString caixa(bool marcada, const char* legenda)
{
    return (marcada ? QStringLiteral("[X] ") : QStringLiteral("[ ] ")) + QString::fromUtf8(legenda);
}

report::Element celula(const QString& nome, const ColunaListagem& c)
{
    const QString campo = QString::fromLatin1(c.campo);
    report::Element e = report::dbText(nome, c.left, 0, c.width, 17, campo);
    if (c.formato == Formato::Texto)
        return e;
    if (c.formato == Formato::Valor)
        e.alignment = Qt::AlignRight | Qt::AlignTop;
    const Formato formato = c.formato;
    e.onPrint = [campo, formato](report::Element&, const report::PrintContext& ctx, QString& texto) {
        const db::Field& f = ctx.dataset->FieldByName(campo);
        texto = f.IsNull()                    ? QString()
                : formato == Formato::Valor ? centavosFormatados(f.AsCents())
                                            : f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    return e;
}

} // namespace

std::unique_ptr<report::Report> ListagemTitulosPagar(db::Dataset& titulos, const FiltroListagemPagar& filtro)
{
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Listagem de Títulos a Pagar");
    r->dataset = &titulos;
    r->setOrientation(report::Orientation::Landscape);
    report::Band& topo = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 74);
    if (const std::optional<QImage> logo = LogotipoEmpresa())
        topo.add(report::image(QStringLiteral("ppImage1"), 680, 0, 120, 50, *logo));
    report::Element titulo = report::label(QStringLiteral("ppTitulo"), 0, 0, 500, 24, r->title);
    titulo.font.setPointSize(14);
    topo.add(titulo);
    const std::pair<bool, const char*> caixas[] = {
        {filtro.abertos, "Abertos"}, {filtro.liquidados, "Liquidados"}, {filtro.vencidos, "Vencidos"}, {filtro.pagFor, "PagFor"}};
    int n = 0;
    for (const auto& [marcada, legenda] : caixas) {
        topo.add(report::label(QStringLiteral("ppCaixa%1").arg(n + 1), n * 100.0, 28, 96, 17, caixa(marcada, legenda)));
        ++n;
    }
    topo.add(report::label(QStringLiteral("ppEmpresa"), 410, 28, 400, 17, QStringLiteral("Empresa: ") + filtro.empresa));
    n = 0;
    report::Band& linha = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), 18);
    for (const ColunaListagem& c : kColunas) {
        ++n;
        report::Element l = report::label(QStringLiteral("ppLabelColuna%1").arg(n), c.left, 54, c.width, 17,
                                          QString::fromUtf8(c.legenda));
        if (c.formato == Formato::Valor)
            l.alignment = Qt::AlignRight | Qt::AlignTop;
        topo.add(l);
        linha.add(celula(QStringLiteral("ppDBText%1").arg(n), c));
    }
    const auto* valores = std::end(kColunas) - kValores;
    auto totais = std::make_shared<std::array<qint64, kValores>>();
    linha.beforePrint = [totais, valores](report::Band&, const report::PrintContext& ctx, bool&) {
        for (size_t i = 0; i < kValores; ++i)
            (*totais)[i] += ctx.dataset->FieldByName(QLatin1String(valores[i].campo)).AsCents();
    };
    report::Band& resumo = r->addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"), 20);
    resumo.add(report::label(QStringLiteral("ppTotal"), 436, 0, 64, 17, QStringLiteral("Total")));
    for (size_t i = 0; i < kValores; ++i) {
        report::Element t =
            report::label(QStringLiteral("ppTotal%1").arg(i + 1), valores[i].left, 0, valores[i].width, 17, {});
        t.alignment = Qt::AlignRight | Qt::AlignTop;
        t.onPrint = [totais, i](report::Element&, const report::PrintContext&, QString& texto) {
            texto = centavosFormatados((*totais)[i]);
        };
        resumo.add(t);
    }
    report::Band& rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"), 20);
    rodape.add(report::label(QStringLiteral("ppProduto"), 0, 0, 180, 17, QStringLiteral("Kepra Financeiro")));
    report::Element emissao = report::label(QStringLiteral("ppEmissao"), 190, 0, 220, 17, QStringLiteral("Emissão:"));
    emissao.onPrint = [](report::Element&, const report::PrintContext& ctx, QString& texto) {
        texto = QStringLiteral("Emissão: ") + ctx.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    rodape.add(emissao);
    rodape.add(report::sysData(QStringLiteral("ppPagina"), 420, 0, 100, 17, report::SysDataKind::PageNumber,
                               QStringLiteral("Página: ")));
    rodape.add(report::label(QStringLiteral("ppNomeUsuario"), 600, 0, 250, 17, QStringLiteral("Usuário: ") + filtro.usuario));
    return r;
}

void ImprimeListagem(TF_Titulo_Pagar& lista)
{
    FiltroListagemPagar filtro;
    filtro.abertos = lista.CheckBox1->isChecked();
    filtro.liquidados = lista.CheckBox2->isChecked();
    filtro.vencidos = lista.CheckBox3->isChecked();
    filtro.pagFor = lista.CheckBox4->isChecked();
    filtro.empresa = lista.Combo_Empresa->currentText();
    filtro.usuario = UsuarioBanco().trimmed();
    std::unique_ptr<report::Report> r = ListagemTitulosPagar(*lista.Q_TituloPagar, filtro);
    report::previewReport(*r, &lista);
}

} // namespace kf::payables
