// The history tabs' controls, queries and handlers (see detalhe_abas.h for
// the decisions); the write-off and summary statements are in
// detalhe_baixas.cpp.
#include "receivables/detalhe_abas.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/entry_grid.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "receivables/detalhe_comum.h"
#include "receivables/inconsistencia_titulo.h"
#include "receivables/instrucao_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

using detalhe::campo;
using detalhe::s;
using detalhe::texto;

namespace {

// The pointers are borrowed, not copied, so a pair must be built from string literals or from
// storage that lasts as long as the list that holds it.
struct Coluna {
    const char* campo;
    const char* legenda;
};

// Builds a grid bound to a dataset, with its columns in the order of the list. A field name serves
// as both the column's name and its source, so it must match a column or alias of the dataset's
// statement. The parent widget owns the grid.
forms::TDBGrid* grade(QWidget* pai, const char* nome, db::Dataset* dados, std::initializer_list<Coluna> colunas)
{
    auto* g = new forms::TDBGrid(pai);
    g->setObjectName(s(nome));
    g->SetDataSet(dados);
    for (const Coluna& c : colunas)
        g->CreateColumn(s(c.campo), s(c.campo), s(c.legenda));
    // Grids start read-only because most of these tabs show history. A tab whose lines are typed
    // in place has to turn the edit triggers back on after this call, as criaObservacoes does.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Creates a flat button at the end of the row and ties its click to the action. The row's stretch
// must be added after the last button, or later buttons land to the right of it.
QToolButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const char* legenda, std::function<void()> acao)
{
    QToolButton* b = forms::FlatButton(pai, s(nome), s(legenda));
    linha->addWidget(b);
    // The page is the connection's context object, so Qt drops the connection when the page is
    // destroyed. The action runs inside guarded, the same wrapper used for the grids' signals
    // below, so handlers can be written without one of their own.
    QObject::connect(b, &QToolButton::clicked, pai, [acao = std::move(acao)] { guarded(acao); });
    return b;
}

// Appends a tab after those already in the control, so the order of the calls in the constructor
// is the order of the tabs: Comissão, then Hist. Cancelamento Baixa, then Conversão.
QWidget* novaPagina(QTabWidget* abas, const char* nome, const char* legenda)
{
    auto* p = new QWidget(abas);
    p->setObjectName(s(nome));
    abas->addTab(p, s(legenda));
    return p;
}

// Shared by the message boxes that refuse a change or a deletion of a comment.
const char* const kTituloMensagem = "Mensagem do Sistema";

// The borderô's labelled values, in the tab's order.
const Coluna kCamposBordero[] = {
    {"SEQUENCIAL_BORDERO", "Borderô"},     {"DATA", "Data"},
    {"NOME_BANCO", "Banco"},               {"FACTORING", "Factoring"},
    {"CODIGO_EMPRESA_COLIGADA", "Coligada"}, {"CARTEIRA", "Carteira"},
    {"CONTA_CORRENTE", "Conta Corrente"},  {"PRODUTO_FINANCEIRO", "Produto Financeiro"},
    {"CODIGO_REPRESENTANTE", "Agente"},    {"QTD_TITULOS", "Qtd. Títulos"},
    {"TAXA", "Taxa"},                      {"CUSTO_REGISTRO", "Custo Registro"},
    {"VALOR_TAXA_BANCO", "Taxa Banco"},    {"VALOR_BRUTO", "Valor Bruto"},
    {"VALOR_JUROS", "Juros"},              {"VALOR_TARIFA", "Tarifa"},
    {"RECOMPRA", "Recompra"},              {"OUTRAS_TAXAS", "Outras Taxas"},
    {"VALOR_LIQUIDO", "Valor Líquido"},
};

// The summary panels' captions: national, quotation, foreign currency.
const char* const kResumoNacional[] = {"Original", "Em Aberto", "Atualizado", "Liquidado"};
// An array passed as a pointer loses its length, so the painel calls in criaHistorico give the
// number of captions by hand: 4, 1 and 4. Adding a caption here means raising that number too.
const char* const kResumoCotacao[] = {"Cotação"};
// The "(Moeda)" suffix is more than wording. ValorResumo finds a label by its caption across the
// whole page, so "Em Aberto" and "Em Aberto (Moeda)" must stay different.
const char* const kResumoEstrangeira[] = {"Original (Moeda)", "Em Aberto (Moeda)", "Atualizado (Moeda)",
                                          "Liquidado (Moeda)"};

} // namespace

// The new object is a QObject child of the window, which therefore owns it. The returned pointer
// is for use, not for deletion.
AbasDoDetalhe* MontaAbasDetalhe(TF_Titulo_Receber_Novo_Detalhe& janela) { return new AbasDoDetalhe(janela); }

// Builds the tabs one by one and wires them last. The order matters: liga uses the grids and pages
// that the cria methods create, and would pass null or unset pointers if it ran earlier.
AbasDoDetalhe::AbasDoDetalhe(TF_Titulo_Receber_Novo_Detalhe& janela) : QObject(&janela), janela_(janela)
{
    setObjectName(s("AbasDoDetalhe"));
    preparaConsultas();
    criaHistorico();
    criaNegociacao();
    criaObservacoes();
    criaComentarios();
    criaComissao();
    criaCancelamento();
    criaConversao();
    liga();
}

// The window releases its controls, then its datasets, then this object:
// the update objects outlive the datasets that name them.
AbasDoDetalhe::~AbasDoDetalhe()
{
    delete updObservacao_;
    delete updComentario_;
}

// This is the list window's own dataset, not a copy. Editing or posting through it acts on the
// record the list stands on.
db::Dataset& AbasDoDetalhe::titulo() const { return *janela_.Lista().Q_Titulo_Receber; }

// Read from the current record at each call, so the value follows the list when it moves. It needs
// a list that is open and has a row; AbreDetalhesDaLista tests for that before calling it.
qint64 AbasDoDetalhe::chave() const { return campo(titulo(), "CHAVE").AsLargeInt(); }

// ---------------------------------------------------------------- "Histórico Recebimento"

void AbasDoDetalhe::criaHistorico()
{
    // The history, negotiation, observations and comments pages already belong to the window and
    // are only filled here. The commission, cancellation and conversion pages are created by this
    // class.
    QWidget* pagina = janela_.PaginaHistorico;
    auto* coluna = new QVBoxLayout(pagina);
    DBGrid1 = grade(pagina, "DBGrid1", janela_.Q_Baixa,
                    {{"DATA", "Recebimento"},
                     {"DATA_LIQUIDACAO", "Crédito Conta"},
                     {"TIPO_BAIXA", "Tipo Baixa"},
                     {"DESCRICAO_BAIXA", "Descrição"},
                     {"ESPECIE", "Espécie"},
                     {"DOCUMENTO", "Documento"},
                     {"BANCO", "Banco"},
                     {"AGENCIA", "Agência"},
                     {"CONTA", "Conta"},
                     {"SITUACAO", "Situação"},
                     {"ID_TRANSACAO_LIQUIDACAO", "Código Transação"},
                     {"CIFRA", "Moeda"},
                     {"VALOR", "Valor"},
                     {"ACRESCIMOS", "Acréscimos"},
                     {"DESCONTOS", "Descontos"},
                     {"VALOR_LIQUIDO", "Valor Líquido"},
                     {"VALOR_COTACAO", "Cotação"},
                     {"USUARIO", "Usuário"},
                     {"DATA_CRIACAO", "Data Criação"},
                     {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção"},
                     {"DATA_PAGAMENTO", "Data Pagto"},
                     {"NUMERO_FATURA", "Fatura"},
                     {"OBSERVACAO", "Observação"}});
    coluna->addWidget(DBGrid1, 1);
    // The three panels are placed by MostraPaineisMoeda: no layout moves them.
    auto* area = new QWidget(pagina);
    area->setObjectName(s("pResumo"));
    // The minimum size must hold the panels at their fixed places: the rightmost one starts at 680
    // and is 220 wide, which ends at 900, and the panels are 126 high, within the 130 given here.
    area->setMinimumSize(900, 130);
    coluna->addWidget(area);
    // Builds one panel as a two-column grid: the caption on the left, an empty value label on the
    // right. The value label is named "valor_" plus its caption, which is the name ValorResumo
    // searches for, so renaming a caption also changes how its value is reached.
    const auto painel = [&](QWidget** destino, const char* nome, const char* const* legendas, int quantas, int x,
                            int largura) {
        auto* p = new QWidget(area);
        p->setObjectName(s(nome));
        auto* g = new QGridLayout(p);
        for (int i = 0; i < quantas; ++i) {
            g->addWidget(new QLabel(s(legendas[i]), p), i, 0);
            auto* valor = new QLabel(p);
            valor->setObjectName(s("valor_") + s(legendas[i]));
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(valor, i, 1);
        }
        // Coordinates are relative to the pResumo area, which has no layout and so leaves them as
        // set.
        p->setGeometry(x, 0, largura, 126);
        *destino = p;
    };
    // The national panel runs from 185 to 185 + 608 = 793, across the places of the other two,
    // which start at 602 and 680. They can't all be shown with these starting positions.
    painel(&pMoedaNacional, "pMoedaNacional", kResumoNacional, 4, 185, 608);
    painel(&pCotacao, "pCotacao", kResumoCotacao, 1, 602, 76);
    painel(&pMoedaEstrangeira, "pMoedaEstrangeira", kResumoEstrangeira, 4, 680, 220);
    // Both stay hidden until the summary step in liga asks MostraPaineisMoeda for the foreign
    // currency view.
    pCotacao->hide();
    pMoedaEstrangeira->hide();
}

// Finds a summary value by its visible caption, for example "Liquidado" gives the label named
// "valor_Liquidado". The result is null when no panel has that caption.
QLabel* AbasDoDetalhe::ValorResumo(const QString& legenda) const
{
    return janela_.PaginaHistorico->findChild<QLabel*>(s("valor_") + legenda);
}

// ---------------------------------------------------------------- "Negociação"

void AbasDoDetalhe::criaNegociacao()
{
    QWidget* pagina = janela_.PaginaNegociacao;
    // Two keys are bound: SEQUENCIAL selects the borderô, SEQUENCIAL_TITULO_RECEBER gives the
    // title's current portfolio. The left joins keep the borderô's row when it has no bank,
    // agency, product or factoring. In Oracle, joining text to a null keeps the text, so
    // NOME_BANCO and FACTORING come as a blank rather than null; tests for a missing bank or
    // factoring must use the code columns, as Q_BorderoAfterOpen does. The CASE expressions give a
    // real null for the account and the product.
    janela_.Q_Bordero->SetSQLText(s(R"(SELECT /*PRG #4050*/ B.SEQUENCIAL_BORDERO, B.SEQUENCIAL_AGENCIA, B.CODIGO_BANCO,
       B.CODIGO_BANCO || ' ' || BA.NOME NOME_BANCO, B.CODIGO_EMPRESA_COLIGADA, B.CODIGO_FACTORING,
       KEPRA_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER) || ' ' || CA.DESCRICAO CARTEIRA,
       B.CODIGO_EMPRESA, NVL(B.TAXA, 0) TAXA, B.DATA, NVL(B.CUSTO_REGISTRO, 0) CUSTO_REGISTRO, B.CODIGO_REPRESENTANTE,
       (SELECT COUNT(*) FROM KEPRA_FIN.TITULO_RECEBER X WHERE X.SEQUENCIAL_BORDERO = B.SEQUENCIAL_BORDERO) QTD_TITULOS,
       CASE WHEN AG.SEQUENCIAL_AGENCIA IS NULL THEN NULL
            ELSE 'Agência: ' || AG.CODIGO_AGENCIA || ' ' || CC.NOME END CONTA_CORRENTE,
       CASE WHEN PF.ID_PRODUTO_FINANCEIRO IS NULL THEN NULL
            ELSE PF.ID_PRODUTO_FINANCEIRO || ' - ' || PF.DESCRICAO END PRODUTO_FINANCEIRO,
       0 VALOR_TAXA_BANCO, NVL(B.VALOR_BRUTO, 0) VALOR_BRUTO, NVL(B.VALOR_JUROS, 0) VALOR_JUROS,
       NVL(B.VALOR_TARIFA, 0) VALOR_TARIFA, NVL(B.RECOMPRA, 0) RECOMPRA, NVL(B.OUTRAS_TAXAS, 0) OUTRAS_TAXAS,
       NVL(B.VALOR_LIQUIDO, 0) VALOR_LIQUIDO, B.CODIGO_FACTORING || ' ' || FA.RAZAO_SOCIAL FACTORING
  FROM KEPRA_FIN.BORDERO B
  LEFT JOIN KEPRA_FIN.BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO
  LEFT JOIN KEPRA_FIN.CARTEIRA CA ON CA.CODIGO_BANCO = B.CODIGO_BANCO
        AND CA.CODIGO_CARTEIRA = KEPRA_FIN.CARTEIRA_ATUAL(:SEQUENCIAL_TITULO_RECEBER)
  LEFT JOIN KEPRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = B.SEQUENCIAL_AGENCIA
  LEFT JOIN KEPRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN KEPRA_FIN.PRODUTO_FINANCEIRO PF ON PF.ID_PRODUTO_FINANCEIRO = B.ID_PRODUTO_FINANCEIRO
  LEFT JOIN KEPRA_FIN.FACTORING FA ON FA.CODIGO_FACTORING = B.CODIGO_FACTORING
 WHERE B.SEQUENCIAL_BORDERO = :SEQUENCIAL)"));
    auto* g = new QGridLayout(pagina);
    int linha = 0;
    // The 19 fields take rows 0 to 18. The counter then places the two radio buttons on row 19 and
    // the check box on row 20, so a field added to the table moves them down by itself.
    for (const Coluna& c : kCamposBordero) {
        g->addWidget(new QLabel(s(c.legenda), pagina), linha, 0);
        auto* valor = new QLabel(pagina);
        // The name is "bordero_" plus the column, the key by which ValorBordero finds the label
        // again.
        valor->setObjectName(s("bordero_") + s(c.campo));
        g->addWidget(valor, linha++, 1);
    }
    rbBanco = new QRadioButton(s("Banco"), pagina);
    rbBanco->setObjectName(s("rbBanco"));
    rbFactoring = new QRadioButton(s("Factoring"), pagina);
    rbFactoring->setObjectName(s("rbFactoring"));
    // Shown, not chosen: the borderô decides.
    for (QRadioButton* r : {rbBanco, rbFactoring}) {
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group. Without
        // this line Q_BorderoAfterOpen could not clear both buttons for a borderô that calls for
        // neither.
        r->setAutoExclusive(false);
        r->setEnabled(false);
    }
    g->addWidget(rbBanco, linha, 0);
    g->addWidget(rbFactoring, linha++, 1);
    cbRetornadoCarteira = new QCheckBox(s("Título retornado para a Carteira de Cobrança"), pagina);
    cbRetornadoCarteira->setObjectName(s("cbRetornadoCarteira"));
    // Filled from the title, not from the borderô, by the page step registered in liga.
    cbRetornadoCarteira->setEnabled(false);
    g->addWidget(cbRetornadoCarteira, linha, 0, 1, 2);
}

// Takes the column name, not the caption: "VALOR_LIQUIDO" gives the label named
// "bordero_VALOR_LIQUIDO". The result is null for a column that the tab doesn't show.
QLabel* AbasDoDetalhe::ValorBordero(const QString& coluna) const
{
    return janela_.PaginaNegociacao->findChild<QLabel*>(s("bordero_") + coluna);
}

// Runs at each opening of Q_Bordero and rewrites every label, so a title without a borderô clears
// what the previous one left on the tab.
void AbasDoDetalhe::Q_BorderoAfterOpen()
{
    db::Query& b = *janela_.Q_Bordero;
    const bool linha = !b.IsEmpty();
    // The amounts display as "##,###,##0.00".
    static const QStringList valores = {s("TAXA"),        s("CUSTO_REGISTRO"), s("VALOR_TAXA_BANCO"),
                                        s("VALOR_BRUTO"), s("VALOR_JUROS"),    s("VALOR_TARIFA"),
                                        s("RECOMPRA"),    s("OUTRAS_TAXAS"),   s("VALOR_LIQUIDO")};
    // The field list that created the labels also fills them, so the two stay in step. A new
    // amount must also be added to the list of amounts above, or it appears as plain field text.
    for (const Coluna& c : kCamposBordero) {
        QLabel* l = ValorBordero(s(c.campo));
        if (!l)
            continue;
        // The pointer is null both when the query brought no row and when it has no such column;
        // either way the label is left blank.
        const db::Field* f = linha ? b.FindField(s(c.campo)) : nullptr;
        l->setText(!f ? QString() : valores.contains(s(c.campo)) ? detalhe::valorExibido(f->AsCents()) : f->AsString());
    }
    // Both marks are cleared before the early return below, so no choice survives from the title
    // shown before.
    rbBanco->setChecked(false);
    rbFactoring->setChecked(false);
    // A borderô with an affiliated company is neither a bank's nor a factoring's for this tab, and
    // leaves both buttons unmarked even when it has a bank code.
    if (!linha || !campo(b, "CODIGO_EMPRESA_COLIGADA").IsNull())
        return;
    // The bank comes first: with both codes filled, Banco alone is marked.
    if (!campo(b, "CODIGO_BANCO").IsNull())
        rbBanco->setChecked(true);
    else if (!campo(b, "CODIGO_FACTORING").IsNull())
        rbFactoring->setChecked(true);
}

// ---------------------------------------------------------------- "Observações"

void AbasDoDetalhe::criaObservacoes()
{
    // The aliases DIA, N_NOTA, SERIE and VALOR stand for OBSERVACAO1 to OBSERVACAO4. The update
    // statements bind parameters by these same aliases and the grid names them too, so a renamed
    // alias has to change in all three places.
    Q_Observacao = janela_.CreateDataset<db::Query>(s("Q_Observacao"));
    Q_Observacao->SetSQLText(s("SELECT /*PRG #4050*/ ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,\n"
                               "       OBSERVACAO1 DIA, OBSERVACAO2 N_NOTA, OBSERVACAO3 SERIE, OBSERVACAO4 VALOR\n"
                               "  FROM KEPRA_FIN.TITULO_RECEBER_OBSERVACAO\n"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                               " ORDER BY ID_TITULO_RECEBER_OBSERVACAO"));
    // This object owns the update object and frees it in the destructor; the query just refers to
    // it.
    updObservacao_ = new db::UpdateSQL;
    updObservacao_->InsertSQL = QStringList{
        s("INSERT INTO KEPRA_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,"),
        s("       OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)"),
        s("VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR)")};
    // The OLD_ prefix binds the value the row had when it was fetched, which keeps the statement
    // on the stored row.
    updObservacao_->ModifySQL = QStringList{
        s("UPDATE KEPRA_FIN.TITULO_RECEBER_OBSERVACAO SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,"),
        s("       OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA, OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR"),
        s(" WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO")};
    updObservacao_->DeleteSQL = QStringList{
        s("DELETE FROM KEPRA_FIN.TITULO_RECEBER_OBSERVACAO"),
        s(" WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO")};
    // With cached updates, Post and Delete change the rows in memory, and the statements above are
    // sent by ApplyUpdates. This lets B_GravaClick write the lines and the title in one unit.
    Q_Observacao->SetCachedUpdates(true);
    Q_Observacao->SetUpdateObject(updObservacao_);
    Q_Observacao->OnNewRecord = [this](db::Dataset&) { Q_ObservacaoAfterInsert(); };
    Q_Observacao->AfterPost = [this](db::Dataset&) { Q_ObservacaoAfterPost(); };
    // The handlers below do not open this query themselves, which is why B_GravaClick tests
    // Active() each time before it touches the lines.
    janela_.RegistraConsultaAba(Q_Observacao);

    QWidget* pagina = janela_.PaginaObservacoes;
    auto* coluna = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    b_add_pagar = botao(pagina, botoes, "b_add_pagar", "Adiciona", [this] { b_add_pagarClick(); });
    b_modifica_pagar = botao(pagina, botoes, "b_modifica_pagar", "Modifica", [this] { b_modifica_pagarClick(); });
    b_exclui_pagar = botao(pagina, botoes, "b_exclui_pagar", "Exclui", [this] { b_exclui_pagarClick(); });
    botoes->addStretch();
    coluna->addLayout(botoes);
    DBGrid3 = grade(pagina, "DBGrid3", Q_Observacao,
                    {{"DIA", "Dia"}, {"N_NOTA", "Nota Nº"}, {"SERIE", "Série"}, {"VALOR", "Valor"}});
    // The lines are typed in the grid.
    DBGrid3->setEditTriggers(QAbstractItemView::AllEditTriggers);
    coluna->addWidget(DBGrid3, 1);
}

// Fills the key and the owning title as soon as a line is created, since the INSERT binds both as
// parameters and neither has a column in the grid. A sequence number drawn for a line that is
// later dropped is not reused.
void AbasDoDetalhe::Q_ObservacaoAfterInsert()
{
    campo(*Q_Observacao, "ID_TITULO_RECEBER_OBSERVACAO")
        .SetAsInteger(ProximoSequencial(s("kepra_fin.sq_titulo_receber_observacao")));
    campo(*Q_Observacao, "SEQUENCIAL_TITULO_RECEBER").SetAsInteger(chave());
}

// A line without its day or its value is not kept.
void AbasDoDetalhe::Q_ObservacaoAfterPost()
{
    // The test runs after the post, when the row is already in the update cache. Clearing the day
    // of a stored line therefore turns into a DELETE at the next ApplyUpdates. The note number and
    // the series may stay empty.
    if (campo(*Q_Observacao, "DIA").IsNull() || campo(*Q_Observacao, "VALOR").IsNull())
        Q_Observacao->Delete();
}

void AbasDoDetalhe::b_add_pagarClick()
{
    // A line needs the key of a title that exists, so a title still being inserted is saved before
    // the first line is added.
    if (titulo().State() == db::DataSetState::Insert) {
        // In a goods return the title waits in the wizard's transaction, and Grava is left out
        // here as it is in B_GravaClick.
        if (!janela_.TituloDevolucao())
            janela_.Grava();
        titulo().Edit();
    }
    Q_Observacao->Append();
    DBGrid3->setFocus();
}

// The change stays in the cache until B_GravaClick applies it, unlike a deletion, which is written
// at once.
void AbasDoDetalhe::b_modifica_pagarClick()
{
    Q_Observacao->Edit();
    DBGrid3->setFocus();
}

// Deletes the current line and writes the deletion immediately, without waiting for the title to
// be saved. No confirmation is asked.
void AbasDoDetalhe::b_exclui_pagarClick()
{
    if (Q_Observacao->IsEmpty())
        return;
    db::UnitOfWork unidade(db::Database::require(Q_Observacao->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           s("kf_observacao_titulo"));
    Q_Observacao->Delete();
    // ApplyUpdates works on the query's whole cache, not on one row, so other posted lines still
    // waiting there go out together with the deletion.
    Q_Observacao->ApplyUpdates();
    // Inside the goods-return wizard's transaction this only releases the
    // unit's savepoint: the wizard's own commit keeps the deletion.
    unidade.commit();
    // The cache is released after the commit has succeeded. Were it done earlier, a failed commit
    // would leave the screen believing the deletion was stored.
    Q_Observacao->CommitUpdates();
}

// Saves the lines and the title and closes the window. There are two routes: in a goods return the
// changes are applied and left for the wizard to commit, otherwise they are committed here in one
// unit. An exception on either route leaves the window open, because closing is the last step.
void AbasDoDetalhe::B_GravaClick()
{
    // The edit that has the focus hands its value (and its exit) to the title.
    janela_.ExecutaOnExit();
    db::Database& base = db::Database::require(Q_Observacao->DatabaseName());
    // The query may be closed if no observations were opened, and then there are no lines to post.
    if (Q_Observacao->Active()) {
        // The dataset is put into edit when it isn't already editing or inserting, so that Post,
        // and with it the check in Q_ObservacaoAfterPost, also runs for a line that was merely
        // selected. An incomplete line is thus removed before ApplyUpdates.
        if (Q_Observacao->State() != db::DataSetState::Edit && Q_Observacao->State() != db::DataSetState::Insert)
            Q_Observacao->Edit();
        Q_Observacao->Post();
    }
    if (janela_.TituloDevolucao()) {
        // The wizard commits: the lines and the title wait in its transaction.
        if (Q_Observacao->Active())
            Q_Observacao->ApplyUpdates();
        // The title is posted and applied directly instead of through Grava, and the cached
        // updates are not released here because nothing has been committed yet.
        titulo().Post();
        titulo().ApplyUpdates();
        janela_.close();
        return;
    }
    // The lines and the title in one unit: a refused title keeps no line.
    {
        // The braces end the unit before the cache is released below. If Grava throws, commit is
        // not reached, the lines already sent are undone with the unit, and the cache still holds
        // them for another attempt.
        db::UnitOfWork unidade(base, db::UnitOfWork::Mode::ReadWrite, s("kf_grava_titulo_observacao"));
        if (Q_Observacao->Active())
            Q_Observacao->ApplyUpdates();
        janela_.Grava();
        unidade.commit();
    }
    // Done after the commit for the same reason as in b_exclui_pagarClick: until then the rows
    // still count as pending.
    if (Q_Observacao->Active())
        Q_Observacao->CommitUpdates();
    // The instructions tab is optional, so its pointer is tested before each use.
    if (janela_.AbaInstrucoes)
        janela_.AbaInstrucoes->RecalculaTravas();
    janela_.Close();
}

// ---------------------------------------------------------------- "Comentários"

void AbasDoDetalhe::criaComentarios()
{
    // The window creates this query; here it receives its statement, its update object and its
    // new-record hook. It is opened by the page step registered in liga.
    db::Query& c = *janela_.Q_Comentario;
    c.SetSQLText(s("SELECT /*PRG #4050*/ DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, SUBSTR(COMENTARIO, 1, 200) COMENTARIO,\n"
                   "       USUARIO, ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER,\n"
                   "       ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE\n"
                   "  FROM KEPRA_FIN.COMENTARIO_TITULO_RECEBER\n"
                   " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
                   " ORDER BY DATA_OCORRENCIA DESC"));
    // An edit writes just the follow-up date and the text; the author, the date of the comment and
    // its title keep their stored values. Take a stored text of 350 characters: the query shows
    // 200, and if those 200 come back unchanged the CASE keeps all 350. If the user alters them,
    // the typed text replaces the whole. When both values are null the comparison is not true and
    // the ELSE branch writes null, which changes nothing.
    updComentario_ = new db::UpdateSQL;
    updComentario_->InsertSQL = QStringList{
        s("INSERT INTO KEPRA_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER,"),
        s("       DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, COMENTARIO, USUARIO, ID_OCORRENCIA_TITULO_RECEBER,"),
        s("       SEQUENCIAL_CHEQUE_PRE)"),
        s("VALUES (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA,"),
        s("        :COMENTARIO, :USUARIO, :ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_CHEQUE_PRE)")};
    // The shown text is cut to 200 characters: a longer stored text is kept
    // unless the user changed it.
    updComentario_->ModifySQL = QStringList{
        s("UPDATE KEPRA_FIN.COMENTARIO_TITULO_RECEBER SET DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA,"),
        s("       COMENTARIO = CASE WHEN :COMENTARIO = :OLD_COMENTARIO THEN COMENTARIO ELSE :COMENTARIO END"),
        s(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER")};
    updComentario_->DeleteSQL = QStringList{
        s("DELETE FROM KEPRA_FIN.COMENTARIO_TITULO_RECEBER"),
        s(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER")};
    // The button handlers pass this query to F_Acompanhamento and don't call ApplyUpdates on it
    // themselves.
    c.SetCachedUpdates(true);
    c.SetUpdateObject(updComentario_);
    c.OnNewRecord = [this](db::Dataset&) { Q_ComentarioAfterInsert(); };

    QWidget* pagina = janela_.PaginaComentarios;
    auto* coluna = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    b_add_adiciona = botao(pagina, botoes, "b_add_adiciona", "Adiciona", [this] { b_add_adicionaClick(); });
    b_Mod_Comentario = botao(pagina, botoes, "b_Mod_Comentario", "Modifica", [this] { b_Mod_ComentarioClick(); });
    b_exclui_comentario =
        botao(pagina, botoes, "b_exclui_comentario", "Exclui", [this] { b_exclui_comentarioClick(); });
    botoes->addStretch();
    coluna->addLayout(botoes);
    DBGrid4 = grade(pagina, "DBGrid4", &c,
                    {{"DATA_OCORRENCIA", "Data"},
                     {"COMENTARIO", "Comentário"},
                     {"DATA_PROX_OCORRENCIA", "Próx. Acompanhamento"},
                     {"USUARIO", "Usuário"}});
    // A double click takes the same path as the Modifica button, including the check of the
    // author.
    QObject::connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] {
        guarded([this] {
            if (!janela_.Q_Comentario->IsEmpty())
                b_Mod_ComentarioClick();
        });
    });
    coluna->addWidget(DBGrid4, 1);

    // The left join keeps the company's parameter row even when the user is not on the collection
    // list; U.USUARIO then comes null. That difference is how b_exclui_comentarioClick tells a
    // collection user from the others.
    QParametroVenda = janela_.CreateDataset<db::Query>(s("QParametroVenda"));
    QParametroVenda->SetSQLText(s("SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, U.USUARIO\n"
                                  "  FROM KEPRA_VEN.PARAMETROS P\n"
                                  "  LEFT JOIN KEPRA_VEN.PARAMETROS_USUARIO_COBRANCA U\n"
                                  "         ON U.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND U.USUARIO = :USUARIO\n"
                                  " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
}

// Completes a new comment before the user types in it. The user stored here is what later decides
// who may change or delete it.
void AbasDoDetalhe::Q_ComentarioAfterInsert()
{
    db::Query& c = *janela_.Q_Comentario;
    campo(c, "ID_COMENTARIO_TITULO_RECEBER").SetAsInteger(ProximoSequencial(s("KEPRA_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
    // The time comes from this computer's clock, not from the database server, and it also sets
    // the order of the list, newest first.
    campo(c, "DATA_OCORRENCIA").SetAsDateTime(QDateTime::currentDateTime());
    campo(c, "USUARIO").SetAsString(UsuarioBanco());
    campo(c, "SEQUENCIAL_TITULO_RECEBER").SetAsInteger(chave());
}

// The dialog receives the query itself and works on it; the key, author and title are filled by
// Q_ComentarioAfterInsert when the record is created.
void AbasDoDetalhe::b_add_adicionaClick() { janela_.F_Acompanhamento->NovoRegistro(janela_.Q_Comentario); }

void AbasDoDetalhe::b_Mod_ComentarioClick()
{
    db::Query& c = *janela_.Q_Comentario;
    if (c.IsEmpty())
        return;
    // Both names are trimmed, so padding spaces from the database don't make the author look like
    // someone else. The comparison still distinguishes upper and lower case.
    if (texto(c, "USUARIO").trimmed() != UsuarioBanco().trimmed()) {
        MessageBox(s("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!"),
                   s(kTituloMensagem), MsgType::Information, mbOK);
        return;
    }
    janela_.F_Acompanhamento->AlteraRegistro(janela_.Q_Comentario);
}

// Deletes a comment if the company's sales parameters allow it. Unlike a change, which belongs to
// the author alone, a deletion can be opened to collection users or closed even to the author.
void AbasDoDetalhe::b_exclui_comentarioClick()
{
    db::Query& c = *janela_.Q_Comentario;
    if (c.IsEmpty())
        return;
    const QString usuario = UsuarioBanco().trimmed();
    // Reopened at each click, so a change in the parameters takes effect without reopening the
    // window. The company is the title's own.
    QParametroVenda->Close();
    QParametroVenda->ParamByName(s("CODIGO_EMPRESA")).SetAsInteger(campo(titulo(), "CODIGO_EMPRESA").AsLargeInt());
    QParametroVenda->ParamByName(s("USUARIO")).SetAsString(usuario);
    QParametroVenda->Open();
    // A company without a parameter row reads as 0 for both permissions, which refuses the
    // deletion.
    const auto parametro = [&](const char* coluna) {
        return QParametroVenda->IsEmpty() ? 0 : QParametroVenda->FieldByName(s(coluna)).AsInteger();
    };
    const bool autor = texto(c, "USUARIO").trimmed() == usuario;
    const bool cobranca = !QParametroVenda->IsEmpty() && texto(*QParametroVenda, "USUARIO") == usuario;
    // Two independent grants, each needing its parameter at 1. With BO_PERMITE_USUARIO_EXCLUIR = 1
    // and BO_PERMITE_OUTROS_EXCLUIR = 0, the author may delete and a collection user may not
    // delete another's comment. With the values swapped, an author who is not on the collection
    // list is refused.
    const bool permitido = (parametro("BO_PERMITE_USUARIO_EXCLUIR") == 1 && autor) ||
                           (parametro("BO_PERMITE_OUTROS_EXCLUIR") == 1 && cobranca);
    if (!permitido) {
        MessageBox(s("Não foi possível excluir o comentário. Por favor, verifique os parametros de \"Crédito e "
                     "Cobrança\" nos Parâmetros de Vendas!"),
                   s(kTituloMensagem), MsgType::Information, mbOK);
        return;
    }
    janela_.F_Acompanhamento->ExcluiRegistro(janela_.Q_Comentario, true, 0);
}

// ---------------------------------------------------------------- "Comissão"

void AbasDoDetalhe::criaComissao()
{
    PaginaComissao = novaPagina(janela_.PageControl1, "PaginaComissao", "Comissão");
    Q_Comissao = janela_.CreateDataset<db::Query>(s("Q_Comissao"));
    // The quoted aliases are the field names, accents, spaces and case included. The grid below
    // repeats them letter for letter, so both must change together.
    Q_Comissao->SetSQLText(s(R"(SELECT V.ID_CONTA_CORRENTE_AGENTE "Conta Corrente Agente", V.CODIGO_EMPRESA "Empresa",
       V.DATA_CRIACAO "Criação", V.DATA_LIBERACAO "Liberação", V.STATUS "Status",
       V.CODIGO_ESPECIE_COMISSAO "Cód. Especie Comissão", V.DESCRICAO_ESPECIE "Descrição Espec. Comissão",
       V.DOCUMENTO "Documento", V.VALOR_BASE "Valor Base", V.ALIQUOTA "Aliquota", V.VALOR_COMISSAO "Comissão",
       V.TIPO_COMISSAO "Tipo Comissão", V.DESCRICAO_TIPO "Descrição Tipo Comissão", V.OPERACAO "Operação",
       V.PEDIDO "Pedido", V.CODIGO_INSTRUCAO "Cód. Instrução", V.DESCRICAO_INSTRUCAO "Descrição Instrução",
       V.SEQUENCIAL_TITULO_PAGAR "Titulo Pagar", V.EMISSAO_TITULO_PAGAR "Emissão Titulo Pagar",
       V.VENCIMENTO_TITULO_PAGAR "Vencimento Titulo Pagar", V.CODIGO_REPRESENTANTE "Agente",
       R.RAZAO_SOCIAL "Razão Social"
  FROM KEPRA_FIN.V_TITULO_CONTA_CORRENTE_AGENTE V
  LEFT JOIN KEPRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = V.CODIGO_REPRESENTANTE
 WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE
 ORDER BY V.ID_CONTA_CORRENTE_AGENTE)"));
    janela_.RegistraConsultaAba(Q_Comissao);
    Q_Comissao_Transferida = janela_.CreateDataset<db::Query>(s("Q_Comissao_Transferida"));
    // The item table is read twice. O finds the conversions in which this title was an origin and
    // D gives all the destinations of those conversions. If title 100 was converted into 201 and
    // 202, both are listed, provided the conversion's write-off type has GERAR_ESTORNO_COMISSAO =
    // 2. The title itself is left out, and IN keeps a destination reached through two conversions
    // from appearing twice.
    Q_Comissao_Transferida->SetSQLText(s(R"(SELECT V.NUMERO_TITULO, V.SEQUENCIAL_TITULO_RECEBER
  FROM KEPRA_FIN.V_TITULO_RECEBER V
 WHERE V.SEQUENCIAL_TITULO_RECEBER IN (
       SELECT D.SEQUENCIAL_TITULO_DESTINO
         FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER O
         JOIN KEPRA_FIN.CONVERSAO_TITULO_RECEBER C ON C.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO
         JOIN KEPRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = C.CODIGO_TIPO_BAIXA
         JOIN KEPRA_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO
        WHERE O.SEQUENCIAL_TITULO_ORIGEM = :P_SEQUENCIAL_TITULO_ORIGEM
          AND TB.GERAR_ESTORNO_COMISSAO = 2
          AND D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL
          AND D.SEQUENCIAL_TITULO_DESTINO <> :P_SEQUENCIAL_TITULO_ORIGEM)
 ORDER BY V.SEQUENCIAL_TITULO_RECEBER)"));
    // The key is bound just before opening, so a plain Close and Open is enough to follow the
    // current title. The cast holds because the hook is set on a db::Query.
    Q_Comissao_Transferida->BeforeOpen = [this](db::Dataset& d) {
        static_cast<db::Query&>(d).ParamByName(s("P_SEQUENCIAL_TITULO_ORIGEM")).SetAsInteger(chave());
    };

    auto* coluna = new QVBoxLayout(PaginaComissao);
    Pnl_ComissaoTransferida = new QWidget(PaginaComissao);
    Pnl_ComissaoTransferida->setObjectName(s("Pnl_ComissaoTransferida"));
    auto* painel = new QVBoxLayout(Pnl_ComissaoTransferida);
    lblComissaoTransferida = new QLabel(s("Comissão transferida para o(s) Título(s)"), Pnl_ComissaoTransferida);
    MemoComissaoTransferida = new QPlainTextEdit(Pnl_ComissaoTransferida);
    MemoComissaoTransferida->setObjectName(s("MemoComissaoTransferida"));
    MemoComissaoTransferida->setReadOnly(true);
    painel->addWidget(lblComissaoTransferida);
    painel->addWidget(MemoComissaoTransferida, 1);
    coluna->addWidget(Pnl_ComissaoTransferida);
    gridComissao = grade(PaginaComissao, "gridComissao", Q_Comissao,
                         {{"Conta Corrente Agente", "Conta Corrente Agente"},
                          {"Empresa", "Empresa"},
                          {"Criação", "Criação"},
                          {"Liberação", "Liberação"},
                          {"Status", "Status"},
                          {"Agente", "Agente"},
                          {"Razão Social", "Razão Social"},
                          {"Cód. Especie Comissão", "Cód. Especie Comissão"},
                          {"Descrição Espec. Comissão", "Descrição Espec. Comissão"},
                          {"Documento", "Documento"},
                          {"Valor Base", "Valor Base"},
                          {"Aliquota", "Aliquota"},
                          {"Comissão", "Comissão"},
                          {"Tipo Comissão", "Tipo Comissão"},
                          {"Descrição Tipo Comissão", "Descrição Tipo Comissão"},
                          {"Operação", "Operação"},
                          {"Pedido", "Pedido"},
                          {"Cód. Instrução", "Cód. Instrução"},
                          {"Descrição Instrução", "Descrição Instrução"},
                          {"Titulo Pagar", "Titulo Pagar"},
                          {"Emissão Titulo Pagar", "Emissão Titulo Pagar"},
                          {"Vencimento Titulo Pagar", "Vencimento Titulo Pagar"}});
    coluna->addWidget(gridComissao, 1);
    // The panel starts collapsed and the grid has the whole tab; AbreComissaoTransferida reverses
    // this when there is something to list.
    Pnl_ComissaoTransferida->setFixedHeight(0);
}

// Runs when the Comissão page is shown, after the step for all pages has collapsed the panel and
// shown the grid again. Returning early on an empty result therefore leaves the ordinary
// commission grid in view.
void AbasDoDetalhe::AbreComissaoTransferida()
{
    Q_Comissao_Transferida->Close();
    Q_Comissao_Transferida->Open();
    if (Q_Comissao_Transferida->IsEmpty())
        return;
    // The panel takes the tab; the grid gives way.
    Pnl_ComissaoTransferida->setMinimumHeight(0);
    // setFixedHeight(0) had set both the minimum and the maximum height to zero. The maximum must
    // be lifted as well, or the layout could not give the panel any room.
    Pnl_ComissaoTransferida->setMaximumHeight(QWIDGETSIZE_MAX);
    gridComissao->hide();
    // Builds one entry per destination title, its number followed by ", chave " and its key. The
    // carriage return ends an entry, and the text control starts a new paragraph there.
    QString linhas;
    for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof(); Q_Comissao_Transferida->Next())
        linhas += texto(*Q_Comissao_Transferida, "NUMERO_TITULO") + s(", chave ") +
                  texto(*Q_Comissao_Transferida, "SEQUENCIAL_TITULO_RECEBER") + QLatin1Char('\r');
    MemoComissaoTransferida->clear();
    MemoComissaoTransferida->setPlainText(linhas);
}

// Reopens the commission and the cancellation history for the title the list now stands on.
void AbasDoDetalhe::AbreDetalhesDaLista()
{
    // A closed or empty list has no current title: both tabs come up empty.
    const db::Dataset& lista = titulo();
    // Key 0 stands for no title. Calling chave() without this test would read a field of a record
    // that isn't there.
    const qint64 atual = lista.Active() && !lista.IsEmpty() ? chave() : 0;
    for (db::Query* consulta : {Q_Comissao, Q_HistCancelamentoBaixa}) {
        consulta->Close();
        consulta->ParamByName(s("CHAVE")).SetAsInteger(atual);
        consulta->Open();
    }
}

// ---------------------------------------------------------------- "Hist. Cancelamento Baixa"

void AbasDoDetalhe::criaCancelamento()
{
    PaginaCancelamento = novaPagina(janela_.PageControl1, "PaginaCancelamento", "Hist. Cancelamento Baixa");
    Q_HistCancelamentoBaixa = janela_.CreateDataset<db::Query>(s("Q_HistCancelamentoBaixa"));
    // As in the commission tab, the accented aliases are the field names that the grid's columns
    // refer to.
    Q_HistCancelamentoBaixa->SetSQLText(
        s("SELECT NUMERO_TITULO \"Título\", DATA_CANCELAMENTO \"Cancelamento\", USUARIO \"Usuário\",\n"
          "       DATA_BAIXA \"Baixa\", VALOR \"Valor\"\n"
          "  FROM KEPRA_FIN.V_CANCELAMENTO_TIT_RECEBER\n"
          " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE\n"
          " ORDER BY DATA_CANCELAMENTO"));
    janela_.RegistraConsultaAba(Q_HistCancelamentoBaixa);
    auto* coluna = new QVBoxLayout(PaginaCancelamento);
    gridCancelamento = grade(PaginaCancelamento, "gridCancelamento", Q_HistCancelamentoBaixa,
                             {{"Título", "Título"},
                              {"Cancelamento", "Cancelamento"},
                              {"Usuário", "Usuário"},
                              {"Baixa", "Baixa"},
                              {"Valor", "Valor"}});
    coluna->addWidget(gridCancelamento, 1);
}

// ---------------------------------------------------------------- "Conversão"

void AbasDoDetalhe::criaConversao()
{
    PaginaConversao = novaPagina(janela_.PageControl1, "PaginaConversao", "Conversão");
    Q_Conversao = janela_.CreateDataset<db::Query>(s("Q_Conversao"));
    // Gathers the conversions in which the title took part on either side. UNION drops the
    // repetition when it was both origin and destination of the same one. The ascending order is
    // part of the contract: AbreConversoes takes the last row as the conversion whose destinations
    // are shown.
    Q_Conversao->SetSQLText(s("SELECT SEQUENCIAL_CONVERSAO FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER\n"
                              " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE AND SEQUENCIAL_CONVERSAO IS NOT NULL\n"
                              "UNION\n"
                              "SELECT SEQUENCIAL_CONVERSAO FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER\n"
                              " WHERE SEQUENCIAL_TITULO_DESTINO = :CHAVE AND SEQUENCIAL_CONVERSAO IS NOT NULL\n"
                              " ORDER BY 1"));
    Q_Origem = janela_.CreateDataset<db::Query>(s("Q_Origem"));
    // This statement has no parameter of its own. It reads the conversion numbers that
    // AbreConversoes leaves in KEPRA.CLAUSULA_IN under key 50, so that key must be the same here
    // and in the calls there, and the list must be filled before the query is opened.
    Q_Origem->SetSQLText(s(R"(SELECT I.SEQUENCIAL_ITEM_CONVERSAO, I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM,
       I.SEQUENCIAL_TITULO_DESTINO, T.DATA_VENCIMENTO, T.VALOR, T.NUMERO_TITULO, T.CODIGO_EMPENHO, T.CODIGO_INDICE,
       T.CODIGO_EMPRESA, T.CODIGO_REPRESENTANTE, T.CODIGO_REPRESENTANTE_BAIXA, T.ID_ESPECIE_COBRANCA, T.CODIGO_BANCO,
       E.CODIGO_ESPECIE, IX.MASCARA, IX.DESCRICAO DESCRICAO_INDICE
  FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM
  LEFT JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KEPRA_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE I.SEQUENCIAL_CONVERSAO IN (SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 50)
 ORDER BY I.SEQUENCIAL_CONVERSAO, I.SEQUENCIAL_TITULO_ORIGEM)"));
    // Takes a single conversion, whereas Q_Origem covers all those in the list. A title with
    // several conversions therefore shows the origins of all of them and the destinations of one.
    Q_Destino = janela_.CreateDataset<db::Query>(s("Q_Destino"));
    Q_Destino->SetSQLText(s(R"(SELECT I.SEQUENCIAL_ITEM_CONVERSAO, I.SEQUENCIAL_CONVERSAO, V.CODIGO_EMPRESA_LOCAL,
       V.CODIGO_EMPRESA, I.SEQUENCIAL_TITULO_DESTINO, T.CODIGO_INDICE, V.CODIGO_ESPECIE, V.NUMERO_TITULO,
       V.DATA_VENCIMENTO, V.VALOR, IX.MASCARA
  FROM KEPRA_FIN.ITEM_CONVERSAO_RECEBER I
  JOIN KEPRA_FIN.V_TITULO_RECEBER V ON V.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
  JOIN KEPRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO
  LEFT JOIN KEPRA_FIN.INDICE IX ON IX.CODIGO_INDICE = T.CODIGO_INDICE
 WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO
 ORDER BY I.SEQUENCIAL_TITULO_DESTINO)"));
    auto* coluna = new QVBoxLayout(PaginaConversao);
    coluna->addWidget(new QLabel(s("Origem"), PaginaConversao));
    gridOrigem = grade(PaginaConversao, "gridOrigem", Q_Origem,
                       {{"CODIGO_EMPRESA", "Empresa"},
                        {"SEQUENCIAL_TITULO_ORIGEM", "Chave"},
                        {"DESCRICAO_INDICE", "Índice"},
                        {"CODIGO_ESPECIE", "Espécie"},
                        {"NUMERO_TITULO", "Número Título"},
                        {"DATA_VENCIMENTO", "Vencimento"},
                        {"VALOR", "Valor"}});
    coluna->addWidget(gridOrigem, 1);
    coluna->addWidget(new QLabel(s("Destino"), PaginaConversao));
    gridDestino = grade(PaginaConversao, "gridDestino", Q_Destino,
                        {{"CODIGO_EMPRESA_LOCAL", "Local"},
                         {"CODIGO_EMPRESA", "Empresa"},
                         {"SEQUENCIAL_TITULO_DESTINO", "Chave"},
                         {"CODIGO_INDICE", "Índice"},
                         {"CODIGO_ESPECIE", "Espécie"},
                         {"NUMERO_TITULO", "Número Título"},
                         {"DATA_VENCIMENTO", "Vencimento"},
                         {"VALOR", "Valor"}});
    coluna->addWidget(gridDestino, 1);
}

// Fills the Conversão tab in a fixed order: find the conversions, store their numbers, open the
// origins that read those numbers, then open the destinations. If the title took part in
// conversions 12 and 30, the upper grid lists the origins of both and the lower one the
// destinations of 30.
void AbasDoDetalhe::AbreConversoes()
{
    Q_Conversao->Close();
    Q_Conversao->ParamByName(s("CHAVE")).SetAsInteger(chave());
    Q_Conversao->Open();
    // The list is emptied first, or the numbers left by the title shown before would bring its
    // origins into this one.
    LimpaClausulaIn(50);
    for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next())
        InsereClausulaIn(50, Q_Conversao->FieldByName(s("SEQUENCIAL_CONVERSAO")).Value());
    // Closed and opened again because the statement's text doesn't change between titles; only a
    // new execution sees the new list.
    Q_Origem->Close();
    Q_Origem->Open();
    // The destinations of the conversion the walk ended on (the last one).
    Q_Destino->Close();
    // Without conversions the key is 0 and the lower grid is meant to stay empty, rather than keep
    // the destinations of the previous title.
    Q_Destino->ParamByName(s("SEQUENCIAL_CONVERSAO"))
        .SetAsInteger(Q_Conversao->IsEmpty() ? 0 : Q_Conversao->FieldByName(s("SEQUENCIAL_CONVERSAO")).AsLargeInt());
    Q_Destino->Open();
}

// ---------------------------------------------------------------- wiring

void AbasDoDetalhe::liga()
{
    // Connects the datasets, grids and page changes to the methods above. It runs at the end of
    // the constructor, when every control it names exists.
    janela_.Q_Bordero->AfterOpen = [this](db::Dataset&) { Q_BorderoAfterOpen(); };
    // A click on a column title sorts the grid by that column. Of the grids built here, the
    // write-offs and the observations have this.
    QObject::connect(DBGrid1, &forms::DataGrid::TitleClick, this,
                     [this](forms::GridColumn* c) { guarded([&] { forms::OrdenaPorColuna(DBGrid1, c); }); });
    QObject::connect(DBGrid3, &forms::DataGrid::TitleClick, this,
                     [this](forms::GridColumn* c) { guarded([&] { forms::OrdenaPorColuna(DBGrid3, c); }); });
    // The summary after the write-offs at every showing, and its panels.
    janela_.EstendePasso(s("resumoRecebimento"), [this] {
        AbreResumo();
        const db::Field& indice = campo(titulo(), "CODIGO_INDICE");
        janela_.MostraPaineisMoeda(!indice.IsNull() &&
                                   indice.AsFloat() != ConfigKepra(s("MOEDA_NACIONAL")).toDouble());
    });
    // The comments are read again for the current title whenever their page is shown.
    janela_.RegistraPassoPagina(janela_.PaginaComentarios, [this] {
        janela_.Q_Comentario->Close();
        janela_.Q_Comentario->ParamByName(s("CHAVE")).SetAsInteger(chave());
        janela_.Q_Comentario->Open();
    });
    // The conversion, transferred-commission and returned-to-portfolio steps are tied to their own
    // pages, so their work is done when the user goes there and not for every title that is
    // opened.
    janela_.RegistraPassoPagina(PaginaConversao, [this] { AbreConversoes(); });
    janela_.RegistraPassoPagina(PaginaComissao, [this] { AbreComissaoTransferida(); });
    janela_.RegistraPassoPagina(janela_.PaginaNegociacao, [this] {
        // The mark is set when the column holds 1; a null or any other value has to clear it,
        // since the check box is reused from title to title.
        cbRetornadoCarteira->setChecked(campo(titulo(), "RETORNADO_CARTEIRA_COBRANCA").AsInteger() == 1);
    });
    // 1. Before the page's own steps: the transferred-commission panel
    // collapsed (its page fills it again).
    janela_.RegistraPassoTodasPaginas(
        [this] {
            Pnl_ComissaoTransferida->setFixedHeight(0);
            // Undoes the hide() of AbreComissaoTransferida. Without it, a title with no
            // transferred commission would show neither the panel nor the grid after one that had
            // it.
            gridComissao->show();
        },
        true);
    // Registered without the flag that the step above passes, so this one runs after the page's
    // own step and sees what that step has loaded.
    janela_.RegistraPassoTodasPaginas([this] { PageControl1Change(); });
}

// The steps every page change runs after the page's own, whichever page is shown.
void AbasDoDetalhe::PageControl1Change()
{
    // 7. The instruction locks of the discount and the local company.
    if (janela_.AbaInstrucoes)
        janela_.AbaInstrucoes->RecalculaTravas();
    // 8. A paid title shows no quotation of today.
    zeraCotacaoPaga();
}

} // namespace kf::receivables
