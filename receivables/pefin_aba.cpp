// The detail's PEFIN tab (see the header): its two queries and grids as
// tables of columns, and the page-change step.
#include "receivables/pefin_aba.h"

#include "core/app/errors.h"
#include "core/db/formato_exibicao.h"
#include "core/db/query.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "receivables/boleto_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

namespace {

// The titles of the boleto item (INDICADOR_TIPO_COMUNICADO "B") that holds
// this title, each once, by company and key.
const char* const kSqlOrigemSerasa = R"SQL(
SELECT DISTINCT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, I.DESCRICAO AS DESCRICAO_INDICE, E.CODIGO_ESPECIE,
       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM KEPRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN KEPRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE D.ID_SERASA_PEFIN_ITEM IN (SELECT PI.ID_SERASA_PEFIN_ITEM
                                    FROM KEPRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO PD
                                    JOIN KEPRA_FIN.SERASA_PEFIN_ITEM PI ON PI.ID_SERASA_PEFIN_ITEM = PD.ID_SERASA_PEFIN_ITEM
                                   WHERE PD.SEQUENCIAL_TITULO_RECEBER = :CHAVE
                                     AND PI.INDICADOR_TIPO_COMUNICADO = 'B')
 ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER
)SQL";

// The title's boleto items with their remittance's closing.
const char* const kSqlBoletoSerasa = R"SQL(
SELECT I.CODIGO_EMPRESA, I.DATA_EMISSAO, I.DATA_VENCIMENTO, I.VALOR_BOLETO, I.ID_ESPECIE_COBRANCA,
       I.ID_SERASA_PEFIN_ITEM, I.SEQUENCIAL_TITULO_GERADO, I.NUMERO_TITULO, I.NUMERO_TITULO_BANCO, I.DATA_BASE,
       P.DATA_FECHAMENTO, P.USUARIO_FECHAMENTO, P.NUMERO_REMESSA
  FROM KEPRA_FIN.SERASA_PEFIN_ITEM I
  JOIN KEPRA_FIN.SERASA_PEFIN P ON P.ID_SERASA_PEFIN = I.ID_SERASA_PEFIN
 WHERE I.INDICADOR_TIPO_COMUNICADO = 'B'
   AND I.ID_SERASA_PEFIN_ITEM IN (SELECT D.ID_SERASA_PEFIN_ITEM FROM KEPRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D
                                   WHERE D.SEQUENCIAL_TITULO_RECEBER = :CHAVE)
 ORDER BY I.ID_SERASA_PEFIN_ITEM
)SQL";

// Pairs a query field with its grid caption; campo must match a column name or alias of the grid's
// SELECT, and legenda holds UTF-8 text because the captions carry accents.
struct Coluna {
    const char* campo;
    const char* legenda;
};

// These names must stay in step with kSqlOrigemSerasa, aliases included: the index description is
// found as DESCRICAO_INDICE, not as plain DESCRICAO.
const Coluna kColunasOrigem[] = {
    {"CODIGO_EMPRESA", "Empresa"},       {"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"DESCRICAO_INDICE", "Índice"},
    {"CODIGO_ESPECIE", "Espécie"},       {"NUMERO_TITULO", "Número Título"},     {"DATA_VENCIMENTO", "Vencimento"},
    {"VALOR", "Valor"},
};

// Shows only part of what kSqlBoletoSerasa selects; ID_SERASA_PEFIN_ITEM has no column here but
// must stay in the query, since btnVisualizaBoletoSerasaClick reads it.
const Coluna kColunasBoleto[] = {
    {"CODIGO_EMPRESA", "Empresa"},  {"NUMERO_TITULO", "Número Título"}, {"NUMERO_TITULO_BANCO", "Número Título Banco"},
    {"DATA_EMISSAO", "Emissão"},    {"DATA_VENCIMENTO", "Vencimento"},  {"VALOR_BOLETO", "Valor"},
};

// The amounts of both grids show as money (",0.00": "1.234,50"); a close
// drops the format, so it is given again at every opening.
void formatoDoValor(db::Query& consulta, const char* campo)
{
    // The handler already set on the query is kept and run first, so adding the format does not
    // replace other work done at opening.
    const auto anterior = consulta.AfterOpen;
    // campo is captured as a bare pointer, so the text must live as long as the query; the
    // constructor passes string literals, which do.
    consulta.AfterOpen = [anterior, campo](db::Dataset& dados) {
        if (anterior)
            anterior(dados);
        db::AplicaFormato(dados, QStringLiteral(",0.00"), {campo});
    };
}

// Builds one of the tab's grids from a column table. Taking the array by reference lets the
// compiler deduce N, so a new entry in the table needs no count changed here.
template <std::size_t N>
forms::TDBGrid* grade(QWidget* pai, const char* nome, db::Query* consulta, const Coluna (&colunas)[N])
{
    auto* g = new forms::TDBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSet(consulta);
    // The field name doubles as the column's own name and is plain ASCII, hence fromLatin1; the
    // caption goes through fromUtf8, without which "Índice" would show garbled.
    for (const Coluna& c : colunas)
        g->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), QString::fromUtf8(c.legenda));
    // No user action opens a cell editor, so both grids are for display only.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

// Builds the page, the two closed queries and the controls, then registers the step that opens
// them. Passing the detail as QObject parent makes it delete this object and lets AbaPefinDe find
// it.
AbaPefin::AbaPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe) : QObject(&detalhe), detalhe_(detalhe)
{
    // AbaPefinDe searches by exactly this name; if the two differ, MontaAbaPefin no longer sees
    // the existing tab and adds a second one.
    setObjectName(QStringLiteral("AbaPefin"));
    PaginaPefin = new QWidget(detalhe.PageControl1);
    PaginaPefin->setObjectName(QStringLiteral("PaginaPefin"));
    detalhe.PageControl1->addTab(PaginaPefin, QStringLiteral("Serasa/PEFIN"));
    auto* coluna = new QVBoxLayout(PaginaPefin);

    Q_OrigemSerasa = detalhe.CreateDataset<db::Query>(QStringLiteral("Q_OrigemSerasa"));
    Q_OrigemSerasa->SetSQLText(QString::fromUtf8(kSqlOrigemSerasa));
    Q_BoletoSerasa = detalhe.CreateDataset<db::Query>(QStringLiteral("Q_BoletoSerasa"));
    Q_BoletoSerasa->SetSQLText(QString::fromUtf8(kSqlBoletoSerasa));
    // Hooked before the first Open, because the format is applied from AfterOpen.
    formatoDoValor(*Q_OrigemSerasa, "VALOR");
    formatoDoValor(*Q_BoletoSerasa, "VALOR_BOLETO");

    coluna->addWidget(new QLabel(QStringLiteral("Origem"), PaginaPefin));
    GradeOrigem = grade(PaginaPefin, "GradeOrigem", Q_OrigemSerasa, kColunasOrigem);
    coluna->addWidget(GradeOrigem, 1);
    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(new QLabel(QStringLiteral("Boleto Destino"), PaginaPefin));
    cabecalho->addStretch();
    btnVisualizaBoletoSerasa = forms::FlatButton(PaginaPefin, QStringLiteral("btnVisualizaBoletoSerasa"),
                                                 QStringLiteral("Visualiza"));
    cabecalho->addWidget(btnVisualizaBoletoSerasa);
    coluna->addLayout(cabecalho);
    GradeBoletoDestino = grade(PaginaPefin, "GradeBoletoDestino", Q_BoletoSerasa, kColunasBoleto);
    coluna->addWidget(GradeBoletoDestino, 1);
    // Nothing is open yet, so the button starts disabled; AbreConsultas enables it once a boleto
    // item is found.
    btnVisualizaBoletoSerasa->setEnabled(false);

    connect(btnVisualizaBoletoSerasa, &QToolButton::clicked, this,
            [this] { guarded([&] { btnVisualizaBoletoSerasaClick(); }); });
    // The queries are not opened while the detail is being built; their first opening comes from
    // this step.
    detalhe.RegistraPassoPagina(PaginaPefin, [this] { AbreConsultas(); });
}

void AbaPefin::AbreConsultas()
{
    // The key is read from the list's current row at each call, so the tab follows the list when
    // another title becomes current.
    const qint64 chave = detalhe_.Lista().Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).AsLargeInt();
    for (db::Query* q : {Q_OrigemSerasa, Q_BoletoSerasa}) {
        // Closed first so that Open runs the SELECT again with the new key instead of keeping the
        // previous title's rows.
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q->Open();
    }
    // Runs after the loop because IsEmpty must describe the rows just read for this title.
    btnVisualizaBoletoSerasa->setEnabled(!Q_BoletoSerasa->IsEmpty());
}

void AbaPefin::btnVisualizaBoletoSerasaClick()
{
    // The method is public and can be called without the button, so it repeats the button's
    // condition and also returns when the query is closed.
    if (!btnVisualizaBoletoSerasa->isEnabled() || !Q_BoletoSerasa->Active() || Q_BoletoSerasa->IsEmpty())
        return;
    // Taken before AbreConsultas below closes the query and the current row is lost. A double
    // holds whole keys exactly up to 2^53.
    const double item = Q_BoletoSerasa->FieldByName(QStringLiteral("ID_SERASA_PEFIN_ITEM")).AsFloat();
    VisualizaBoletoPefin(detalhe_, item);
    // Reads both grids again after the viewing, so a change made to the item meanwhile shows up.
    AbreConsultas();
}

// Calling it again for the same detail returns the tab already mounted, so pages, queries and
// registered steps are not doubled.
AbaPefin* MontaAbaPefin(TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    if (AbaPefin* aba = AbaPefinDe(detalhe))
        return aba;
    return new AbaPefin(detalhe);
}

// Returns null when the tab was not mounted. Only direct children are searched, so an object of
// the same name deeper in the detail is not taken for it.
AbaPefin* AbaPefinDe(const TF_Titulo_Receber_Novo_Detalhe& detalhe)
{
    return detalhe.findChild<AbaPefin*>(QStringLiteral("AbaPefin"), Qt::FindDirectChildrenOnly);
}

} // namespace kf::receivables
