// The "Distribuição Financeira" tab of the payable-title detail: the title's
// cost lines (Q_Custo_Titulo_Pagar, cached, with their totals
// Q_Total_Custo), the add, change and delete commands, the apportionment
// table, the invoice generator GeraCustoTituloPagar, and the line dialog
// TF_Titulo_Pagar_Detalhe_Custo ("Distribuição Financeira") with its exits
// and its save.
//
// Decisions a reader might question:
// - The tab mounts itself into the detail's named container and uses the
//   detail's own b_adiciona, b_modifica and b_exclui (their enabling is the
//   detail's rule table); it owns no title data of its own.
// - The user's right is read in each handler before it writes, never left to
//   the buttons' state.
// - On the goods-return path a removed line is applied at once (inside the
//   wizard's transaction, with no commit of its own) instead of waiting in
//   the cache for a later save that a reopening would discard.
// - The invoice generator runs only when nothing is waiting in the lines'
//   cache, so a posted line is never dropped before it is applied; the
//   commands run it again after the dialog closes.
#pragma once

#include "core/db/query.h"
#include "core/forms/detail_grid.h"
#include "payables/detalhe_abas_pagar.h"

#include <QObject>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBMemo;
} // namespace kf::forms

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe;
class AbaDistribuicao;

class TF_Titulo_Pagar_Detalhe_Custo : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(AbaDistribuicao& aba, QWidget* parent);

    int plano_contas_unificado = 0;
    forms::TDBEdit* DBEdit1 = nullptr; // VALOR
    forms::TDBEdit* DBEdit3 = nullptr; // CODIGO_EMPENHO
    forms::TDBEdit* DBEdit2 = nullptr; // CODIGO_OBJETO_CUSTO
    forms::TDBEdit* DBEdit4 = nullptr; // CODIGO_HISTORICO
    forms::TDBMemo* DBMemo1 = nullptr; // OBSERVACAO
    QToolButton* b_empenho = nullptr;
    QToolButton* b_objeto = nullptr;
    QToolButton* btn_historico = nullptr;
    QWidget* Panelhistorico = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* L_Conta_Contabil = nullptr;
    QLabel* LDescricaoEmpenho = nullptr;
    QLabel* LDescricaoObjeto = nullptr;
    QLabel* LDescricaoHistorico = nullptr;
    QLabel* LDistribuido = nullptr;
    QLabel* LADistribuir = nullptr;
    // possui_objeto_custo of the account as verifica_conta_contabil last read it.
    int possui_objeto_custo = 0;

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;

    // A lookup of the dialog: its statement (":EMPRESA", ":USUARIO" and
    // ":EMPENHO" bound by name) and the 1-based column it answers.
    struct PesquisaCusto {
        QString sql;
        int resultado;
    };
    // The lookup of a button ("b_empenho", "b_objeto", "btn_historico") by the chart setting.
    PesquisaCusto PesquisaDoBotao(const QString& botao) const;
    // Asks the global lookup dialog (a test may replace it); null: cancelled.
    std::function<QVariant(db::Query& consulta, int resultado)> PerguntaPesquisa;
    // The button's click (F3 in its field): the chosen value written into the
    // field and the field's exit run; a cancel changes nothing.
    void Pesquisar(const QString& botao);

    void verifica_conta_contabil(const QVariant& empenho);
    void SaiEmpenho();
    void SaiObjeto();
    void SaiHistorico();
    // The totals and descriptions shown, from the lines' current row.
    void MostraTotais();

private:
    AbaDistribuicao& aba_;
};

class AbaDistribuicao : public AbaDoTitulo {
    Q_OBJECT
public:
    AbaDistribuicao(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);
    ~AbaDistribuicao() override;


    std::unique_ptr<db::Query> Q_Custo_Titulo_Pagar;
    std::unique_ptr<db::Query> Q_Total_Custo;
    db::UpdateSQL Upd_Custo_Titulo_Pagar;
    forms::TDataSource* DS_Custo_Titulo_Pagar = nullptr;
    forms::TDBGrid* DBGrid2 = nullptr;
    QLabel* LValorTitulo = nullptr;
    QLabel* LDistribuido = nullptr;
    QLabel* LADistribuir = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label44 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    TF_Titulo_Pagar_Detalhe_Custo* F_Custo = nullptr;

    void AbreLinhas();
    void AbreTotais();
    // "A Distribuir": the totals' A_DISTRIBUIR, else the title's VALOR (cents).
    qint64 ADistribuirCentavos();
    qint64 DistribuidoCentavos();

    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void Edit2Exit();
    // The apportionment tables' lookup (SpeedButton4, F3 in Edit2) on the
    // SQL lookup dialog TF_PesquisaGlobal5: a chosen id is written into
    // Edit2 and its exit runs; a cancel changes nothing.
    void SpeedButton4Click();
    void SpeedButton5Click();
    // Regenerates an entry-invoice title's lines from its invoice when they
    // are missing or the value changed (see the header's last decision).
    void GeraCustoTituloPagar();
    // After a post of the list's title: when the invoice's lines are due,
    // the save applying the post generates them inside its unit of work and
    // the lines are read again (payables/gera_custo.h). Nothing while this
    // tab's own generator saves the title, so the package runs once.
    void GeraCustoAposPostar();
    // The close of the detail and its B_Novo: a title whose species requires
    // the allocation and whose lines do not add up to its value to the cent
    // is put in edit, the instalment window's last key goes back to 0, the
    // error is shown and the caller stops (kf::Abort).
    void Verifica_Rateio();

private:
    void criaControles();
    void antesDeGravar(db::Dataset& linhas);
    void salvaTituloSeAlterado(bool tambemEmEdicao);
    bool valorAlterado();
    // Set while GeraCustoTituloPagar runs.
    bool gerando_ = false;

};

// The tab of the detail window, or nullptr before it is mounted.
AbaDistribuicao* AbaDistribuicaoDe(TF_Titulo_Pagar_Detalhe& detalhe);

} // namespace kf::payables
