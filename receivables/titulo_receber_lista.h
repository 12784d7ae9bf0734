// The receivable-title list ("Títulos a Receber"): the titles of the
// companies the user may see, searched by one field and by situation, in a
// grid with a selection column. It owns the title's main query, whose
// before-open handler builds the search from the window's state; callers
// that never show the window (the goods-return wizard, the payables
// approval) set the query's parameters and open it, and that handler runs
// for them as well.
//
// Decisions a reader might question:
// - Every search starts from the designed SQL; a search field's "==" is
//   replaced once, so an opening without a new search (a company change, a
//   sorting) keeps the last search's operator.
// - Removing every sorting clears the ordering (the list is then in the
//   database's order again), rather than keeping the last one in force.
// - The selection is the rows' `check` field, ticked in the grid's "Gerar"
//   check box or by the select-all buttons, and posted with `vSelecao` set so
//   that no record rule runs for it. The field is local to the dataset: its
//   post is never a pending update, so a later save of the detail window
//   cannot write the ticked rows. A new opening clears it (the query's 0).
// - The company choice is a plain combo box filled from Q_Empresa.
// - The "Gerado" cell's button opens the inconsistency window installed in
//   AbreInconsistencias; without one, the title's messages in a message box.
#pragma once

#include "core/db/query.h"
#include "core/forms/entry_grid.h"
#include "core/forms/linha_pesquisa_titulos.h"
#include "receivables/pesquisa_titulos.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QComboBox;

namespace kf::forms {
class TCheckBox;
class TcxDateEdit;
class TcxGridDBBandedTableView;
} // namespace kf::forms

namespace kf::receivables {

class RegrasTituloReceber;
class TF_Titulo_Receber_Novo_Detalhe;

// The designed SQL of Q_Titulo_Receber.
QString sqlTituloReceber();

class TF_Titulo_Receber_Novo : public forms::TF_EntryGrid2, public forms::LinhaPesquisaTitulos {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo(QWidget* parent = nullptr);
    ~TF_Titulo_Receber_Novo() override;

    db::Query* Q_Titulo_Receber = nullptr;
    db::Query* Q_Empresa = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;
    // The search row (ComboBox1 .. CheckBox3, B_Pesquisa) comes from
    // forms::LinhaPesquisaTitulos.
    QWidget* pnlPeriodo = nullptr;
    forms::TcxDateEdit* edtDataInicial = nullptr;
    forms::TcxDateEdit* edtDataFinal = nullptr;
    forms::TCheckBox* ToggleSwitchFiltros = nullptr; // "Opções de filtragem"
    forms::TcxGridDBBandedTableView* view_TituloReceber = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    // The record rules of Q_Titulo_Receber (defaults, checks, effects, update object).
    std::unique_ptr<RegrasTituloReceber> Regras;
    // The detail window, made with the list and owned by it.
    TF_Titulo_Receber_Novo_Detalhe* Detalhe = nullptr;

    QString sql_anterior;
    QString OrdenacaoCxGrid;
    bool vSelecao = false;
    QString CALCULO_FATURAMENTO;
    double id_adiantamento_fornecedor = 0;

    // The boleto action's state (boleto_lote.h): the selected titles without
    // a boleto, and the choices of the batch's options dialog for the titles
    // after the first ("V" preview, "I" print, empty: no choice made yet).
    int BoletosNovos = 0;
    QString ImprimeVisualiza;
    QDate ImpressaoBoletoDataBase;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;

    // The detail window on a new title (instalments offered) or on the
    // current one.
    void B_NovoClick(QObject* Sender) override;
    void B_AlteraClick(QObject* Sender) override;

    void B_PesquisaClick(QObject* Sender);
    void ComboBox1Change(QObject* Sender);
    void Word_SearchExit(QObject* Sender);
    // A click on one of the situation boxes.
    void CliqueCheck(forms::TCheckBox* clicado);
    void DBLookupComboBox1Click(QObject* Sender);
    // The grid's sorted columns (field, descending), in sort order.
    void OrdenacaoAlterada(const QList<QPair<QString, bool>>& colunas);

    // Selection column "Gerar": over the rows the view shows.
    void MarcaTodos(int valor);
    void InverteSelecao();
    // Whether the current row is selected ("1").
    bool Selecionado() const;
    // Selects or clears the title of that key, which becomes the current row;
    // nothing when the list does not hold it.
    void SetSelecionado(qint64 chave, bool sim);
    int QtdeSelecionados() const;
    int QtdeBoletosNovos() const;

    // The button of a "Gerado" cell (a title not generated, with
    // inconsistencies): opens the title's inconsistency window. The window
    // is installed here by its own work; until then a list of the messages.
    void GeradoClick(int linha);
    bool TemBotaoGerado(int linha) const;
    std::function<void(qint64 chave)> AbreInconsistencias;

    // The detail window's refresh: the current title shows its stored values
    // again and stays in edit; nothing is written (no key list, no statement).
    void AtualizaTitulo();

    // The grid mode: rows read as the grid asks (switch off) or all at once.
    bool ModoGrade() const;

    // The list's actions (listagem_titulos.cpp): the listing, the CSV export
    // (button and popup item "Exportar") and the reopening, whose button is
    // created hidden and disabled.
    QToolButton* b_exportar = nullptr;
    QAction* Exportar1 = nullptr;
    QToolButton* b_reabertura = nullptr;
    void B_PrintClick(QObject* Sender) override;
    void b_exportarClick(QObject* Sender);
    void b_reaberturaClick(QObject* Sender);

    // "&Boleto": boletos for the selected titles (BoletoLista).
    QToolButton* b_Boleto = nullptr;
    void b_BoletoClick(QObject* Sender);

private:
    void criaControles();
    void criaAcoes(); // listagem_titulos.cpp
    void criaGrade();
    // The handler of Q_Titulo_Receber's opening, one function per step.
    void antesDeAbrir(db::Dataset& ds);
    void desligaBlocos();
    void aplicaUsuario();
    void aplicaSituacaoOuChave();
    void aplicaTextoPesquisa();
    void aplicaPeriodo();
    void aplicaOrdenacao();
    void aplicaOperador(const QString& bloco);
    // VISUALIZAR_TITULO_RECEBER of the user's employee row is 0 (or no row).
    bool SomenteTitulosDoUsuario() const;

    // The current row takes the selection value, posted as a selection.
    void marcaLinha(const QString& valor);
    // The selected rows of the view; only those without a boleto when `semBoleto`.
    int contaSelecionados(bool semBoleto) const;
    // The operator put in place of each block's "==" since the designed text
    // was restored.
    QHash<QString, QString> operadoresAplicados_;
};

} // namespace kf::receivables
