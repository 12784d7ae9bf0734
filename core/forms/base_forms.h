// The base forms the library's windows derive from: the first family
// (TF_Global_Form -> TF_Single_Form -> TF_Consult_Form), the second
// (TF_Global_Form5 -> TF_Single_Form5 -> TF_Consult_Form5), the third
// (TCF_Global_Form7 -> TCF_DetailGrid7) and the OK/Cancel dialog base TFilter.
//
// Components carry their design names as object names (B_Sair, PopupMenu3,
// Sair1 ...). Handlers are virtual and take the sender; a descendant
// overrides one and calls the base's first, as the windows do. The texts are
// the design's own, word for word, including the Spanish "&Salir" and
// "Cerra la pantalla" of the first family.
//
// Keys: the items of the form's pop-up menu carry the window's shortcuts
// (Esc on Sair1 of TF_Single_Form and TF_Single_Form5 only; Ins, Ctrl+S,
// Ctrl+F4 on TCF_DetailGrid7; Ctrl+Ins, Ctrl+Enter, Ctrl+Del on its child-grid
// menu); an item without a handler takes its key and does nothing. Enter moves
// to the next control by the rule of each base (see TForm::EnterKeyNavigation).
#pragma once

#include "core/forms/form.h"

#include <QPrintDialog>
#include <QStringList>

#include <memory>

namespace kf::db {
class Dataset;
}

namespace kf::forms {

class GridColumn;

// ---------------------------------------------------------------- first family

class TF_Global_Form : public TForm {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);
    // Closes the form.
    virtual void B_SairClick(QObject* Sender);
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // The root's B_SairClick, then closes the form.
    void B_SairClick(QObject* Sender) override;
    // Clicks B_Sair.
    virtual void Sair1Click(QObject* Sender);
    // Lets the application process its pending events (repaint before a long creation).
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    // Plain Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

class TF_Consult_Form : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consult_Form(QWidget* parent = nullptr);

    QWidget* ToolButton1 = nullptr;
    QToolButton* b_legenda = nullptr;
    QToolButton* b_grafico = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    // The print dialog, made on first use (it needs a printer setup).
    QPrintDialog* PrintDialog1();

private:
    QPrintDialog* printDialog_ = nullptr;
};

// ---------------------------------------------------------------- second family

class TF_Global_Form5 : public TForm {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Closes the form.
    virtual void B_SairClick(QObject* Sender);
    // Clicks B_Sair.
    virtual void Sair1Click(QObject* Sender);
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    // Memo-aware Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QWidget* ToolButton1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;
    QPrintDialog* PrintDialog1();

    // Clears the active control, so that the control being edited posts its value.
    virtual void B_LocalizaClick(QObject* Sender);
    // Orders the grid's query by the clicked column (bind a grid's TitleClick to it).
    virtual void CliqueTitulo(GridColumn* Column);

private:
    QPrintDialog* printDialog_ = nullptr;
};

// ---------------------------------------------------------------- third family

// Provider flags of a dataset field (which statements of a resolver use it).
enum TProviderFlag : unsigned { pfInUpdate = 1u << 0, pfInWhere = 1u << 1, pfInKey = 1u << 2, pfHidden = 1u << 3 };
using TProviderFlags = unsigned;

class TCF_Global_Form7 : public TForm {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);

    // Plain Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // For each named field: its provider flags become Flags and its required
    // mark is cleared. A name the dataset does not have raises its error.
    void SetFlagField(db::Dataset& DataSet, const QStringList& Field, TProviderFlags Flags);
    // The named fields become the update key (in-update, in-where, in-key,
    // exactly); every other field loses in-where and keeps its other flags.
    void SetFlagKey(db::Dataset& DataSet, const QStringList& Keys);

    // The fields' flags as set here; a field starts with in-update and in-where, not required.
    TProviderFlags ProviderFlags(const db::Dataset& DataSet, const QString& field) const;
    bool Required(const db::Dataset& DataSet, const QString& field) const;
    void SetRequired(const db::Dataset& DataSet, const QString& field, bool required);

private:
    struct FieldFlags {
        TProviderFlags flags = pfInUpdate | pfInWhere;
        bool required = false;
    };
    FieldFlags& flagsOf(const db::Dataset& DataSet, const QString& field);
    QHash<const db::Dataset*, QHash<QString, FieldFlags>> fieldFlags_;
};

class TCF_DetailGrid7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget* parent = nullptr);

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr; // no click handler in the base: the descendant binds it
    QWidget* Template_Separator2 = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* Detail_PopupMenu = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Sair1 = nullptr; // Ctrl+F4, no handler
    QMenu* Child_PopupMenu = nullptr; // for child grids: SetControlPopupMenu(grid, Child_PopupMenu)
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // Runs the form's show handler again, if one is assigned, with the button as sender.
    virtual void B_NovoClick(QObject* Sender);
    // Click B_Novo and B_Grava (bound to Novo1 and Grava1).
    virtual void B_Novo2Click(QObject* Sender);
    virtual void B_Grava2Click(QObject* Sender);
    // Closes the form.
    virtual void B_SairClick(QObject* Sender);
};

// ---------------------------------------------------------------- filter dialog

class TFilter : public TForm {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    // Each closes the form; descendants keep their own result.
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    // Memo-aware Enter navigation.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

} // namespace kf::forms
