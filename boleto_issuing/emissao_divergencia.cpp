// The divergence report's query and layout; see emissao_divergencia.h.
#include "boleto_issuing/emissao_divergencia.h"

#include "core/db/query.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"

#include <QFont>

namespace kf::boleto_issuing {

using namespace report;

namespace {

// The session's divergence rows with their account, title, company,
// species, agency and bank (inner joins), by changed field.
const char* const kSql = R"SQL(
SELECT D.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO AS ESPECIE,
       '(' || LPAD(E.CODIGO_EMPRESA::text, 2, '0') || ')' || E.RAZAO_SOCIAL AS EMPRESA,
       B.CODIGO_BANCO || ' - ' || B.NOME AS BANCO,
       AG.CODIGO_AGENCIA || ' - ' || AG.NOME AS AGENCIA,
       CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA || ' - ' || CC.NOME AS CONTA,
       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO
  FROM KEPRA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D
  JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER
  JOIN KEPRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA
  JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = AG.CODIGO_BANCO
 ORDER BY D.CAMPO_ALTERADO
)SQL";

// Takes the element by value and returns the changed copy, so a builder call such as label or
// dbText can be wrapped in place and the result passed straight to add. Text is 8 points unless
// the caller asks for another size.
Element fonte(Element e, bool negrito, int pontos = 8)
{
    e.font = QFont(QStringLiteral("Arial"), pontos, negrito ? QFont::Bold : QFont::Normal);
    return e;
}

} // namespace

// Only the SQL text is set here; nothing runs against the database until Open is called, by
// Pr_ImprimeDivergenciaHomologacao or by a caller through Q_DivergenciaHomologacaoBoleto.
TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao() : consulta_(std::make_unique<db::Query>())
{
    consulta_->SetSQLText(QString::fromUtf8(kSql));
}

TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao() = default;

// The returned report borrows from this object: its dataset is a plain pointer to consulta_ and
// its beforePrint captures this. The object must therefore outlive the report, and the query must
// be open before the report is rendered.
std::unique_ptr<Report> TF_Rel_DivergenciaHomologacao::Relatorio()
{
    auto r = std::make_unique<Report>();
    r->page = PageFormat::letter();
    r->title = QStringLiteral("Divergências Homologação Boleto");
    r->dataset = consulta_.get();
    // Every horizontal position below derives from this width, so a change of paper format moves
    // the columns with it.
    const double w = r->page.bandWidth();
    Band& cab = r->addBand(BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 150);
    cab.add(image(QStringLiteral("ppImage1"), 0, 0, 120, 40));
    Element titulo = fonte(label(QStringLiteral("ppLabelTitulo"), 130, 8, w - 130, 24, r->title), true, 14);
    titulo.alignment = Qt::AlignHCenter | Qt::AlignTop;
    cab.add(titulo);
    struct Linha {
        const char* rotulo;
        const char* campo;
    };
    const Linha linhas[] = {{"Empresa:", "EMPRESA"}, {"Banco:", "BANCO"}, {"Agência:", "AGENCIA"},
                            {"Conta Corrente:", "CONTA"}, {"Espécie Cobrança:", "ESPECIE"}};
    // The first line starts below the 40-high logo. With a step of 16 the five lines stand at 46,
    // 62, 78, 94 and 110; the last one ends at 124 and so clears the column headings at 132. A
    // sixth line would start at 126 and run into them.
    double y = 46;
    int n = 1;
    for (const Linha& l : linhas) {
        cab.add(fonte(label(QStringLiteral("ppLabel%1").arg(n), 0, y, 110, 14, QString::fromUtf8(l.rotulo)), true));
        cab.add(fonte(dbText(QStringLiteral("ppDBText%1").arg(n), 112, y, w - 112, 14, QString::fromLatin1(l.campo)), false));
        y += 16;
        ++n;
    }
    // The columns take 40, 30 and 30 percent of the width: at a width of 500 they start at 0, 200
    // and 350. The heading and the detail band share these two values, which keeps the headings
    // over their data.
    const double col2 = w * 0.4, col3 = w * 0.7;
    cab.add(fonte(label(QStringLiteral("ppLabelCampo"), 0, 132, col2, 14, QStringLiteral("Campo Alterado")), true));
    cab.add(fonte(label(QStringLiteral("ppLabelAntigo"), col2, 132, col3 - col2, 14, QStringLiteral("Valor Antigo")), true));
    cab.add(fonte(label(QStringLiteral("ppLabelNovo"), col3, 132, w - col3, 14, QStringLiteral("Valor Novo")), true));
    cab.add(shape(QStringLiteral("ppLine1"), 0, 148, w, 1, ShapeKind::HorizontalLine));

    Band& det = r->addBand(BandType::Detail, QStringLiteral("ppDetailBand1"), 16);
    det.add(fonte(dbText(QStringLiteral("ppDBCampo"), 0, 1, col2 - 4, 14, QStringLiteral("CAMPO_ALTERADO")), false));
    // Old and new value are wrapping memos because their texts can be longer than the column. They
    // are filled while printing, through onPrint, instead of being bound to a column like the
    // field name beside them.
    for (auto [nome, campo, left, width] :
         {std::tuple{"ppDBMemoAntigo", "VALOR_ANTIGO", col2, col3 - col2 - 4}, std::tuple{"ppDBMemoNovo", "VALOR_NOVO", col3, w - col3}}) {
        Element m = fonte(memo(QString::fromLatin1(nome), left, 1, width, 14, {}), false);
        m.wordWrap = true;
        const QString coluna = QString::fromLatin1(campo);
        // The column name is captured by value because the callback runs long after this loop
        // iteration has ended. Without a dataset the memo prints empty.
        m.onPrint = [coluna](Element&, const PrintContext& c, QString& text) {
            text = c.dataset ? c.dataset->FieldByName(coluna).AsString() : QString();
        };
        det.add(m);
    }

    Band& rod = r->addBand(BandType::PageFooter, QStringLiteral("ppFooterBand1"), 30);
    rod.add(shape(QStringLiteral("ppLine2"), 0, 2, w, 1, ShapeKind::HorizontalLine));
    rod.add(fonte(label(QStringLiteral("ppLabelUsuario"), 0, 8, 260, 14, QStringLiteral("Usuário: ") + UsuarioBanco()), false, 7));
    Element emissao = fonte(label(QStringLiteral("ppLabelEmissao"), 270, 8, 200, 14, {}), false, 7);
    // The time comes from the print context, so it is the moment of printing and not that of
    // building the layout. The hour has no leading zero, as in 9:05.
    emissao.onPrint = [](Element&, const PrintContext& c, QString& text) {
        text = QStringLiteral("Emissão: ") + c.printedAt.toString(QStringLiteral("dd/MM/yyyy H:mm"));
    };
    rod.add(emissao);
    // The page number ends at w - 60, exactly where the page count begins, so both read as one
    // phrase at the right margin. Move or resize them together.
    rod.add(fonte(sysData(QStringLiteral("ppSystemVariable1"), w - 150, 8, 90, 14, SysDataKind::PageNumber,
                          QStringLiteral("Página ")), false, 7));
    rod.add(fonte(sysData(QStringLiteral("ppSystemVariable2"), w - 60, 8, 60, 14, SysDataKind::PageCount,
                          QStringLiteral("de ")), false, 7));

    // ppR_DivergenciaHomologacaoBeforePrint: the company logo, loaded once;
    // a logo that cannot be loaded leaves the picture empty.
    r->beforePrint = [this](Report& rel, bool&) {
        Element* logo = rel.element(QStringLiteral("ppImage1"));
        if (!logo || !logo->visible || logotipoCarregado_)
            return;
        try {
            if (auto imagem = LogotipoEmpresa())
                logo->image = *imagem;
        } catch (const std::exception&) {
        }
        logotipoCarregado_ = true;
    };
    return r;
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    // An already open query is closed first, so that Open reads the rows as they are now.
    consulta_->Close();
    consulta_->Open();
    try {
        // The report is local to the try block, so it is destroyed before either Close below runs
        // and never points at a closed query.
        auto r = Relatorio();
        previewReport(*r);
    } catch (...) {
        // Closing here and rethrowing leaves the query closed on failure too, while the caller
        // still sees the original exception.
        consulta_->Close();
        throw;
    }
    consulta_->Close();
}

} // namespace kf::boleto_issuing
