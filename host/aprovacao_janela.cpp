// The host's payables-approval window (aprovacao_janela.h).
#include "host/aprovacao_janela.h"

#include "core/app/errors.h"
#include "core/db/dataset.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "goods_returns/detalhes_devolucao.h"
#include "host/quando_modal.h"

#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::host {

namespace {

// One row per title: a title related to several orders with returned
// items shows once, with the first of them.
const char* const kTitulos =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA, T.NUMERO_TITULO, C.RAZAO_SOCIAL, T.VALOR,\n"
    "       D.SEQUENCIAL_PEDIDO\n"
    "  FROM KEPRA_FIN.TITULO_RECEBER T\n"
    "  JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, MIN(R.SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO\n"
    "          FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    "         WHERE EXISTS (SELECT 1 FROM KEPRA_VEN.ITEM_PEDIDO I\n"
    "                        WHERE I.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO AND I.QUANTIDADE_DEVOLVIDA > 0)\n"
    "         GROUP BY R.SEQUENCIAL_TITULO_RECEBER) D ON D.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "  LEFT JOIN KEPRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
    " ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER";

// Milliseconds between two readings of the title list: one minute.
constexpr int kRefrescoMs = 60000;

} // namespace

// Sets up the query text, grid and timer but reads nothing; the query opens and the timer starts
// in FormShow.
TF_AprovacaoTituloPagar::TF_AprovacaoTituloPagar(QWidget* parent) : forms::TF_Consult_Form(parent)
{
    setObjectName(QStringLiteral("F_AprovacaoTituloPagar"));
    setWindowTitle(QStringLiteral("Aprovação Financeiro"));
    b_detalhe->setText(QStringLiteral("Detalhes"));
    b_imprime->setVisible(false);
    connect(b_detalhe, &QToolButton::clicked, this, [this] { guarded([this] { b_detalheClick(); }); });
    Q_Titulo.SetSQLText(QString::fromUtf8(kTitulos));
    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(&Q_Titulo);
    const struct {
        const char* campo;
        const char* legenda;
    } colunas[] = {{"CODIGO_EMPRESA", "Empresa"}, {"NUMERO_TITULO", "Título"}, {"RAZAO_SOCIAL", "Cliente"},
                   {"VALOR", "Valor"},          {"SEQUENCIAL_PEDIDO", "Pedido"}};
    for (const auto& c : colunas)
        DBGrid1->CreateColumn(QStringLiteral("DBGrid1") + QLatin1String(c.campo), QLatin1String(c.campo),
                              QString::fromUtf8(c.legenda));
    (new QVBoxLayout(ClientArea()))->addWidget(DBGrid1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kRefrescoMs);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    resize(640, 360);
}

// Closing before opening makes a second show read the titles afresh. The timer starts after that
// first reading, so the first tick comes a full interval later.
void TF_AprovacaoTituloPagar::FormShow(QObject* Sender)
{
    TF_Consult_Form::FormShow(Sender);
    Q_Titulo.Close();
    Q_Titulo.Open();
    Timer1->start();
}

// Closing the query loses the row position, so the key is kept first and looked up again
// afterwards. Zero means there was no row to return to. A title that has left the list meanwhile
// is no error: Localiza returns false and the result is ignored.
void TF_AprovacaoTituloPagar::Timer1Timer()
{
    const qint64 atual = Q_Titulo.Active() && !Q_Titulo.IsEmpty()
                             ? Q_Titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsLargeInt()
                             : 0;
    Q_Titulo.Close();
    Q_Titulo.Open();
    if (atual != 0)
        Localiza(atual);
}

bool TF_AprovacaoTituloPagar::Localiza(qint64 chave)
{
    // A closed query answers false here without reaching Locate.
    return Q_Titulo.Active() && Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {chave});
}

void TF_AprovacaoTituloPagar::b_detalheClick()
{
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        throw Error(QStringLiteral("Nenhum título selecionado!"));
    // The view works on Q_Titulo itself, and exec() keeps handling events; a tick in that time
    // would close and reopen the query under the view.
    Timer1->stop();
    goods_returns::F_AprovacaoTituloPagarDetalhe = forms::CreateForm<goods_returns::TF_AprovacaoTituloPagarDetalhe>(this);
    struct Libera {
        TF_AprovacaoTituloPagar* janela;
        // Runs on normal return and on an exception alike. The global pointer is cleared before
        // the view is freed, so nobody can reach a dying view through it. A timer already running
        // again is left alone, because start() would begin its interval anew.
        ~Libera()
        {
            goods_returns::TF_AprovacaoTituloPagarDetalhe* v = goods_returns::F_AprovacaoTituloPagarDetalhe;
            goods_returns::F_AprovacaoTituloPagarDetalhe = nullptr;
            v->Free();
            if (!janela->Timer1->isActive())
                janela->Timer1->start();
        }
    } libera{this};
    goods_returns::TF_AprovacaoTituloPagarDetalhe& v = *goods_returns::F_AprovacaoTituloPagarDetalhe;
    // The mode and the approval links have to be in place before exec(), which returns only once
    // the view is closed.
    v.titulo_historico = false;
    v.Aprovacao = {this, &Q_Titulo, &Q_Titulo, Timer1};
    v.exec();
}

void ImprimeDetalhesDevolucao(goods_returns::TF_AprovacaoTituloPagarDetalhe& view, QTextStream& out)
{
    const auto campos = [&out](std::initializer_list<const forms::TDBEdit*> edits) {
        for (const forms::TDBEdit* e : edits)
            out << e->accessibleName() << ": " << e->text() << Qt::endl;
    };
    campos({view.DBEditPedido, view.DBEditNotaFiscal, view.DBEditTitulo, view.DBEditAgente});
    // The number is the page's index in PageControl1 and serves only to fetch the caption, so it
    // must stay in step with the grid beside it. Each grid needs a dataset, as the pointer is
    // dereferenced untested.
    const std::pair<int, forms::TDBGrid*> abas[] = {
        {0, view.GridInstrucoes}, {1, view.GridItens}, {2, view.GridContaCorrente}};
    for (const auto& [aba, grade] : abas) {
        out << view.PageControl1->tabText(aba) << Qt::endl;
        db::Dataset& d = *grade->DataSet();
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList celulas;
            // A column without a field still adds an empty cell, which keeps the positions fixed:
            // three columns with the middle one unbound print as "a;;c".
            for (forms::GridColumn* c : grade->Columns())
                celulas << (c->Field() ? c->Field()->DisplayText() : QString());
            out << celulas.join(QLatin1Char(';')) << Qt::endl;
        }
        // The loop leaves the dataset at its end; this puts the view back on the first row.
        d.First();
    }
    campos({view.DBEditValorBase, view.DBEditComissao, view.DBEditExtorno});
}

// The callback holds references to all three arguments, so the caller's variables must live until
// the view has been shown and closed.
void ImprimeAoMostrar(QTextStream& out, QString& falha, bool& mostrada)
{
    QuandoModal<goods_returns::TF_AprovacaoTituloPagarDetalhe>(
        [&out, &falha, &mostrada](goods_returns::TF_AprovacaoTituloPagarDetalhe& v) {
            // Set before printing, so a failure while printing still counts as shown and is
            // reported through falha.
            mostrada = true;
            try {
                ImprimeDetalhesDevolucao(v, out);
            } catch (...) {
                // The exception is kept as text rather than let through the event loop; the caller
                // raises it again after the click returns.
                falha = exceptionText(std::current_exception());
            }
            // Reached after success and failure alike; it ends the exec() that the button's click
            // is waiting in.
            v.close();
        });
}

} // namespace kf::host
