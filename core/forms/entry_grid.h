// The base of the list windows: the rows of a main query in a grid, with new,
// change, delete, filter, print and exit. The base does not edit rows: a
// descendant pairs it with a record form and calls it from its own button
// handlers. The base gives the user's rights on the buttons, the filter and
// ordering dialog, ordering by a column title, the printed listing of the
// grid and the re-reading of one row.
//
// Decisions a reader might question:
// - Every reopening of the list whose SQL carries the user's choice (a
//   filter, a title-click ordering) runs in a read-only unit of work, always
//   rolled back: a criterion cannot write or leave a session setting behind.
// - The extra condition of AplicaFiltro restricts an inner query, so the
//   user's criterion cannot lift it (see filtro_global.h).
// - AtualizaValueFields stores the database's values as the current row's
//   committed state without writing anything; the pending changes of the
//   other rows stay. (Applying every cached update through a harmless
//   statement would drop them, and would write.)
#pragma once

#include "core/forms/form.h"

#include <QString>

#include <functional>

namespace kf::db {
class Query;
}

namespace kf::forms {

class GridColumn;
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TF_FiltroGlobal;

class TF_EntryGrid2 : public TForm {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* parent = nullptr);

    // Set by the descendant in its FormCreate.
    db::Query* MainTable = nullptr;
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    // The query the filter dialog rewrites (MainTable unless set).
    db::Query* MainTableFiltro = nullptr;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // A description of the record for the audit log, composed by descendants.
    QString Log_Kepra;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QWidget* ToolButton5 = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QWidget* ToolButton6 = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Permisses1 = nullptr;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Empty in the base: a descendant calls its record form here.
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    void Novo1Click(QObject* Sender);
    void Altera1Click(QObject* Sender);
    void Exclui1Click(QObject* Sender);
    void Filtro1Click(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    // Orders the column's query by it, ascending, and descending when it was
    // ordered ascending by it; for a grid's title click.
    void OnCliqueTitulo(GridColumn* Column);

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The saved criterion and ordering with Condicao as extra condition, the
    // dialog hidden; a criterion the check refuses shows its message and
    // aborts silently.
    void AplicaFiltro(const QString& Condicao);
    // The same, with `joga` playing the user's clicks on the prepared dialog
    // before its OK step; returns the dialog's SQL.
    QString AplicaFiltro(const QString& Condicao, const std::function<void(TF_FiltroGlobal&)>& joga);
    // Re-reads the current row of MainTable from the database by its unique
    // key column; a key no longer there changes nothing.
    void AtualizaValueFields(const QString& pChaveUnica);

private:
    void exigeConsulta(const db::Query* query) const;
    // The filter dialog over MainTableFiltro and the application of its SQL.
    QString filtra(const QString& extra, bool oculto, const std::function<void(TF_FiltroGlobal&)>& joga,
                   bool guardaExtra);
};

// Orders the query of any grid by the clicked column, ascending (the grid
// argument is not used); for title-click handlers of other windows.
void OrdenaPorColuna(QWidget* Grid, GridColumn* Column);

} // namespace kf::forms
