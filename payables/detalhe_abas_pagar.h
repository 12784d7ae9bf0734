// The payable-title detail's data tabs (cost lines, occurrences,
// attachments, history): what they share, and their mounting into the window's named
// containers. The detail's constructor calls MontaAbasDoDetalhe once; each
// tab adds its own show and page steps.
#pragma once

#include "core/db/query.h"

#include <QKeySequence>
#include <QObject>

#include <initializer_list>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace kf::forms {
class DataGrid;
class TDataSource;
class TDBEdit;
class TDBMemo;
} // namespace kf::forms

namespace kf::payables {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe;

// A tab of the detail: the list's title it works on and the road it is on.
class AbaDoTitulo : public QObject {
    Q_OBJECT
public:
    AbaDoTitulo(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista, const QString& nome);

    TF_Titulo_Pagar_Detalhe& Detalhe() { return detalhe_; }
    // The list's current title (Q_TituloPagar).
    db::Query& Titulo();
    // The goods-return wizard drives the windows (the list's utiliza_devolucao).
    bool Devolucao() const;
    // The title's key; 0 without a current title.
    qint64 ChaveTitulo();
    // The title's value in cents; 0 without a current title.
    qint64 ValorTituloCentavos();

    // The dataset is in edit or insert state.
    static bool Editando(const db::Dataset& d);

    // A read-only grid of the tab on `dados`: its columns by field, caption
    // and width, in order.
    struct ColunaGrade {
        const char* campo;
        const char* legenda;
        int largura;
    };
    static void PreparaGrade(forms::DataGrid* grade, const QString& nome, db::Dataset* dados,
                             std::initializer_list<ColunaGrade> colunas);

    // The global lookup dialog (TF_PesquisaGlobal, word search) over
    // `consulta`'s statement with its bound values; the chosen row's
    // column `resultado` (1-based), null when cancelled.
    static QVariant PerguntaNaPesquisaGlobal(db::Query& consulta, int resultado);

    // A data edit or memo of a tab's dialog bound to `campo` of `fonte`; the
    // field is also its "DataField" property, by which the host's typing
    // road finds it.
    static forms::TDBEdit* EditorLigado(QWidget* pai, const char* nome, forms::TDataSource* fonte, const char* campo);
    static forms::TDBMemo* MemoLigado(QWidget* pai, const char* nome, forms::TDataSource* fonte, const char* campo);

    // An item of a tab's pop-up menu: it clicks its button, and so does
    // nothing while the button is disabled.
    struct ItemDoMenu {
        const char* nome;
        const char* legenda;
        QKeySequence atalho;
        QToolButton* botao;
    };
    // Every opening of `dados` gives the named fields the display format
    // (after the dataset's own after-open work, which is kept).
    static void FormatoAoAbrir(db::Dataset& dados, const QString& formato, std::vector<const char*> campos);

    // The action clicks the button when the button is enabled.
    static void LigaAoBotao(QAction* item, QToolButton* botao);

protected:
    // The grid's pop-up menu; the detail dispatches the items' shortcuts
    // while the grid has the focus.
    QMenu* MenuDaGrade(QWidget* grade, const char* nome, std::initializer_list<ItemDoMenu> itens);

    // The goods-return path's delete: the current row removed and applied at
    // once, inside the wizard's transaction, with no commit of its own.
    static void ExcluiAplicando(db::Query& q);

    TF_Titulo_Pagar_Detalhe& detalhe_;
    TF_Titulo_Pagar& lista_;
};

void MontaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);

// Reopens the tabs' data for the list's current title: cost lines and their
// totals, occurrences, attachments, payment history.
void RecarregaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe);

} // namespace kf::payables
