// The record forms: TF_DetailGrid2 (first family) and TF_DetailGrid5 (second
// family) edit, show or delete the current row of a list form's query in
// place. A list form keeps one record form for its lifetime and calls
// NovoRegistro, AlteraRegistro, ExcluiRegistro or ConsultaRegistro with its
// query; saving posts the row, applies the query's cached updates through its
// update object and commits.
//
// Decisions a reader may question:
// - Saving and deleting run in a unit of work (core/db/unit_of_work.h). "In a
//   transaction" is the session's state, so the host's transaction (or one a
//   calling window began) counts: the form commits or rolls back only a
//   transaction it began itself; inside another one it works under a savepoint
//   of its own name (kf_grava_registro, kf_exclui_registro; units nest) and
//   leaves the commit to the transaction's owner.
// - Without the update right, Grava refuses a record in edit state; without
//   the insert right, Novo, B_Novo and Novo1 refuse (B_Novo before its save,
//   so that the record is not saved and then left without its new one). The
//   refusal is raised before anything is written ("Usuário sem permissão para
//   esta operação!", in the active language). ExcluiRegistro reads no rights: the list form
//   enables its delete button by them.
// - Read-only mode records the states of the buttons, menu items and plain
//   grids only when no earlier record is held, so two read-only openings in a
//   row keep the states from before the first one, and the next NovoRegistro
//   gives back exactly those. The whole window tree is walked (no limit on the
//   number of components).
// - Component classes are matched exactly, as the platform's class names are:
//   "TSpeedButton" is a plain QToolButton (what AddSpeedButton makes; Qt's own
//   inner buttons of tab bars are not the window's), "TMenuItem" a plain
//   QAction of a menu (separators and PopupMenu2's items included, a menu's own
//   title action not), "TDBGrid" exactly TDBGrid. A grid is read-only when it
//   opens no editor (no edit triggers).
// - OnCommit runs inside the saving transaction with 0 after a save and 1
//   after a delete; it may be any callable (the platform's plain procedure).
#pragma once

#include "core/db/query.h"
#include "core/forms/form.h"

#include <QAbstractItemView>
#include <QPointer>

#include <functional>
#include <vector>

namespace kf::forms {

class GridColumn;
class TsiLang;

// A state recorded by read-only mode. Entry 0 holds the form's show handler;
// the others a button, a menu item or a grid.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    // What ReadOnly restores a grid to: the edit triggers it had.
    QAbstractItemView::EditTriggers EditTriggers;
};

// The hook run inside the saving transaction (0 save, 1 delete).
using TCommitEvent = std::function<void(quint8 Kind)>;

// What both record forms share: fields, components, the rights query, read-only
// mode and its restoring, the saving and deleting units, and the handlers that
// are the same in both families. Not a window of its own.
class TF_RecordForm : public TForm {
    Q_OBJECT
public:
    // The record's dataset: the caller's list query, set by the entry operations.
    db::Query* MainTable = nullptr;
    // The control focused when the form is shown.
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false, NO_Update = false, NO_Delete = false;
    // The next activation switches to read-only mode.
    bool SaveObjectsNow = false;
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    TCommitEvent OnCommit;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Sair1 = nullptr;
    // For child grids of descendants (SetControlPopupMenu); no handlers here.
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // Edit the current record: reads the rights, re-attaches the show handler
    // an earlier read-only opening detached, enters edit state and shows the
    // form modally; read-only mode follows at activation without the update
    // right. A pending insert or edit is cancelled afterwards.
    void AlteraRegistro(db::Query*& MTable);

    // MainTable edit.
    void Altera();
    // Cancels every cached update of MainTable, the current edit included.
    void Cancela();
    // Reads the user's rights into NO_Insert, NO_Update and NO_Delete.
    void LeDireitos();

    // Focuses FirstTabField when it is set and can take the focus.
    virtual void FormShow(QObject* Sender);
    // Read-only mode, when SaveObjectsNow is set.
    virtual void FormActivate(QObject* Sender);
    // Memo-aware Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick(QObject* Sender);
    // Click B_Novo, B_Grava and B_Sair.
    virtual void Novo1Click(QObject* Sender);
    virtual void Grava1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void FormCreate(QObject* Sender) = 0;
    virtual void FormClose(QObject* Sender, TCloseAction& Action) = 0;
    virtual void B_NovoClick(QObject* Sender) = 0;
    virtual void B_GravaClick(QObject* Sender) = 0;

    // The refusal of an operation the user has no right to.
    static QString SemPermissao();

protected:
    explicit TF_RecordForm(QWidget* parent);

    struct Hints {
        const char* novo;
        const char* grava;
        const char* sair;
    };
    // B_Novo, B_Grava, B_Sair (appended to ToolBar1), the two menus and the
    // handlers' bindings. Modifica1's shortcut differs between the families.
    void CriaComponentes(const Hints& hints, const QKeySequence& modifica);

    // MainTable; raises when the form has none (no entry operation set it).
    db::Query& Tabela() const;
    // Raises the refusal when prohibited.
    static void RecusaSem(bool prohibited);
    // MainTable insert, refused without the insert right.
    void InsereNovo();

    // Read-only mode (the activation handler).
    void EntraSomenteLeitura();
    // Gives back what read-only mode recorded and empties the record.
    void RestauraEstados();

    // Saving and deleting, each one unit of work.
    void GravaNaTransacao();
    void ExcluiNaTransacao();

    // Shows the form modally, then cancels a pending insert or edit.
    void MostraModal();
    // The record has changes worth asking about on closing.
    bool TemAlteracoes() const;
    // The close question; Yes saves with `grava`, No cancels, anything else
    // keeps the form open.
    void PerguntaAoFechar(const QString& text, TCloseAction& Action, const std::function<void()>& grava);
    // Takes the focus from the active control so that it writes its value; a
    // data-aware edit box's exit handler is detached meanwhile and run once
    // afterwards, unless it already ran for that value (TWinControl::ExitDone).
    // `anyControl` false touches only such edit boxes.
    void TerminaEdicao(bool anyControl);

    // The control can take the focus.
    static bool PodeFocar(const QWidget* control);
};

// The record form of the first family. Novo and Grava are virtual: every
// handler and operation of the base calls them through the virtual table.
class TF_DetailGrid2 : public TF_RecordForm {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    TsiLang* siLang_F_DetailGrid2 = nullptr;
    // A hook for descendants, set to an empty one by FormCreate and never run here.
    TCommitEvent OnCancel;
    // The audit text describing the record.
    QString LogKepra;

    // Entry operations on the caller's query (AlteraRegistro is the base's).
    void NovoRegistro(db::Query*& MTable);
    void ExcluiRegistro(db::Query*& MTable);
    void ConsultaRegistro(db::Query*& MTable);

    // MainTable insert.
    virtual void Novo();
    // Save: finishes the active edit, then posts, applies, OnCommit(0), commits.
    virtual void Grava();
    // Writes the focused data-aware edit box's text without its exit handler,
    // then runs the handler once; other controls are not touched.
    void ExecutaOnExit();

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
};

// The record form of the second family. Novo and Grava are not virtual: the
// base's buttons and close question call this class's own.
class TF_DetailGrid5 : public TF_RecordForm {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    QWidget* Template_Separator2 = nullptr;
    TsiLang* siLang_F_DetailGrid5 = nullptr;

    void NovoRegistro(db::Query*& MTable);
    // Deletes when the answer is Yes (6): asked when Pergunta, else Retorno.
    void ExcluiRegistro(db::Query*& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(db::Query*& MTable);

    void Novo();
    // Save without finishing the active edit (the buttons do that first).
    void Grava();
    // Takes the focus from the active control of any class, so that it posts
    // its value; a data-aware edit box's exit handler runs once afterwards.
    void ExecutaOnExit();
    // Orders a grid by the clicked column (bind a grid's TitleClick to it).
    void CliqueTitulo(GridColumn* Column);

    void FormCreate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
};

} // namespace kf::forms
