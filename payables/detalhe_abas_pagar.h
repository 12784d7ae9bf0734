// The payable-title detail's data tabs (cost lines, occurrences,
// attachments, history): what they share, and their mounting into the window's named
// containers. The detail's constructor calls MontaAbasDoDetalhe once; each
// tab adds its own show and page steps.
#pragma once

#include "core/db/query.h"

#include <QObject>

#include <initializer_list>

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

protected:
    // The goods-return path's delete: the current row removed and applied at
    // once, inside the wizard's transaction, with no commit of its own.
    static void ExcluiAplicando(db::Query& q);

    TF_Titulo_Pagar_Detalhe& detalhe_;
    TF_Titulo_Pagar& lista_;
};

void MontaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista);

} // namespace kf::payables
