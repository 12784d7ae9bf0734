// The payable-title listing (see the header for the decisions).
#include "payables/titulo_pagar_listagem.h"

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/report/colunas_listagem.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "payables/titulo_pagar_lista.h"

#include <QComboBox>

namespace kf::payables {

namespace {

using report::ColunaListagem;
using report::FormatoColuna;

// The two numbers lay the columns out from left to right: a column starts 2 units after the one
// before it ends (32 + 50 + 2 = 84), and the last ends at 736 + 76 = 812. Widening one means
// moving those to its right.
constexpr ColunaListagem kColunas[] = {
    {"Emp.", "CODIGO_EMPRESA", FormatoColuna::Texto, 0, 30},
    {"Chave", "SEQUENCIAL_TITULO_PAGAR", FormatoColuna::Texto, 32, 50},
    {"Esp.", "CODIGO_ESPECIE", FormatoColuna::Texto, 84, 30},
    {"Número", "NUMERO_TITULO", FormatoColuna::Texto, 116, 80},
    {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", FormatoColuna::Texto, 198, 170},
    {"Emissão", "DATA_EMISSAO", FormatoColuna::Data, 370, 64},
    {"Vencimento", "DATA_VENCIMENTO", FormatoColuna::Data, 436, 64},
    {"Vr. Original", "VALOR", FormatoColuna::Valor, 502, 76},
    {"Vr. Aberto", "VALOR_ABERTO", FormatoColuna::Valor, 580, 76},
    {"Vr. Atualizado", "VALOR_ATUALIZADO", FormatoColuna::Valor, 658, 76},
    {"Vr.Pago", "VALOR_PAGO", FormatoColuna::Valor, 736, 76},
};
// The four amounts are the last four columns.
constexpr size_t kValores = 4;

using report::CaixaMarcada;

} // namespace

// The report keeps a pointer to `titulos`, so the dataset must outlive it; the filter is read
// while building and goes into label texts. Captions and rows are both laid out from kColunas, so
// they stay aligned.
std::unique_ptr<report::Report> ListagemTitulosPagar(db::Dataset& titulos, const FiltroListagemPagar& filtro)
{
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Listagem de Títulos a Pagar");
    r->dataset = &titulos;
    r->setOrientation(report::Orientation::Landscape);
    report::Band& topo = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 74);
    // Without a logo the image is left out; the other elements have fixed positions and do not
    // move.
    if (const std::optional<QImage> logo = LogotipoEmpresa())
        topo.add(report::image(QStringLiteral("ppImage1"), 680, 0, 120, 50, *logo));
    report::Element titulo = report::label(QStringLiteral("ppTitulo"), 0, 0, 500, 24, r->title);
    titulo.font.setPointSize(14);
    topo.add(titulo);
    const std::pair<bool, const char*> caixas[] = {
        {filtro.abertos, "Abertos"}, {filtro.liquidados, "Liquidados"}, {filtro.vencidos, "Vencidos"}, {filtro.pagFor, "PagFor"}};
    int n = 0;
    for (const auto& [marcada, legenda] : caixas) {
        // The boxes stand 100 units apart and are 96 wide: ppCaixa4 runs from 300 to 396, clear of
        // the company label at 410. A fifth box would run into it.
        topo.add(report::label(QStringLiteral("ppCaixa%1").arg(n + 1), n * 100.0, 28, 96, 17, CaixaMarcada(marcada, legenda)));
        ++n;
    }
    topo.add(report::label(QStringLiteral("ppEmpresa"), 410, 28, 400, 17, QStringLiteral("Empresa: ") + filtro.empresa));
    report::Band& linha = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), 18);
    report::AdicionaColunas(topo, 54, linha, kColunas);
    // The amounts are picked by position, VALOR to VALOR_PAGO: a column added after them in
    // kColunas would push VALOR out of the totals.
    report::AdicionaTotais(*r, linha, std::span(kColunas).last(kValores));
    report::Band& rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"), 20);
    rodape.add(report::label(QStringLiteral("ppProduto"), 0, 0, 180, 17, QStringLiteral("Kepra Financeiro")));
    report::Element emissao = report::label(QStringLiteral("ppEmissao"), 190, 0, 220, 17, QStringLiteral("Emissão:"));
    // The label's first text is replaced when it prints, so the time shown is that of the
    // printing, not of the building.
    emissao.onPrint = [](report::Element&, const report::PrintContext& ctx, QString& texto) {
        texto = QStringLiteral("Emissão: ") + ctx.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    rodape.add(emissao);
    rodape.add(report::sysData(QStringLiteral("ppPagina"), 420, 0, 100, 17, report::SysDataKind::PageNumber,
                               QStringLiteral("Página: ")));
    rodape.add(report::label(QStringLiteral("ppNomeUsuario"), 600, 0, 250, 17, QStringLiteral("Usuário: ") + filtro.usuario));
    return r;
}

// The boxes and the company are read as they stand at the call, the rows from the query itself.
// The report belongs to this function and is gone when it returns.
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
