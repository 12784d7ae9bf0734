/*
 * Sets up the toolbars, pop-up menus and event bindings of the base forms. Base constructors run
 * first, so each level adds to, or replaces, what the level above it set, such as the title,
 * border icons and object name. Clicks and key presses arrive through lambdas that call virtual
 * methods on `this`, so a descendant's override is what runs. Menu items that have a handler click
 * the matching tool button, so the button and its shortcut share one route. The third family also
 * keeps a table of field flags per dataset, held in the form and not in the dataset.
 */
#include "core/forms/base_forms.h"

#include "core/db/dataset.h"
#include "core/forms/grid.h"

#include <QCoreApplication>
#include <QPrinter>

namespace kf::forms {

namespace {

// Placeholder title that the root form of each family sets; it stays on screen until a derived
// constructor or the window itself sets another.
QString noTitle() { return QStringLiteral("<Inserir um Título>"); }

} // namespace

// ---------------------------------------------------------------- first family

TF_Global_Form::TF_Global_Form(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(noTitle());
    SetBorderStyle(BorderStyle::Single);
    // The strip is made in the root constructor because the derived constructors, which run later,
    // add their buttons to it.
    CreateToolBarStrip(ToolBarFamily::First);
}

void TF_Global_Form::B_SairClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Cerra la pantalla"),
                            [this](QObject* s) { B_SairClick(s); });
    PopupMenu3 = CreatePopupMenu(QStringLiteral("PopupMenu3"));
    Sair1 = AddMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"), QKeySequence(Qt::Key_Escape),
                        [this](QObject* s) { Sair1Click(s); });
    SetPopupMenu(PopupMenu3);
    SetKeyPreview(true);
    SetBorderStyle(BorderStyle::Sizeable);
    SetBorderIcons(true, false);
    // The lambdas call the virtual methods, so a descendant only overrides `FormCreate` or
    // `FormShow`. Assigning `OnShow` anew replaces this binding, and `FormShow` is then no longer
    // reached through it.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_Single_Form::B_SairClick(QObject* Sender)
{
    // The root's handler closes; the close of this level is the same request
    // (a modal window ends once), so the window's close question is asked once.
    TF_Global_Form::B_SairClick(Sender);
}

void TF_Single_Form::Sair1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Goes through the button and not straight to `B_SairClick`: `click()` does nothing on a
    // disabled button, so disabling `B_Sair` also stops Esc from closing the window.
    B_Sair->click();
}

void TF_Single_Form::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Pending events are delivered inside this call, so other handlers can run before it returns.
    // An override that calls the base first must expect that its own setup has not been done yet
    // at that moment.
    QCoreApplication::processEvents();
}

// Does nothing itself; it is bound to `OnShow` so that an override is enough to react to the
// event.
void TF_Single_Form::FormShow(QObject* Sender) { Q_UNUSED(Sender); }

void TF_Single_Form::FormDestroy(QObject* Sender) { Q_UNUSED(Sender); }

void TF_Single_Form::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, EnterRule::Plain);
}

TF_Consult_Form::TF_Consult_Form(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form"));
    // These four buttons get an empty handler; a descendant has to bind the ones it uses.
    b_legenda = AddSpeedButton(QStringLiteral("b_legenda"), QStringLiteral("&Legenda"), QString(), {}, false);
    b_grafico = AddSpeedButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"), QStringLiteral("Exibe gráfico"),
                               {}, false);
    b_detalhe = AddSpeedButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                               QStringLiteral("Exibe detalhes"), {});
    b_imprime = AddSpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprime os dados"), {});
    ToolButton1 = AddDivider(QStringLiteral("ToolButton1"));
    // `B_Sair` was added by the `TF_Single_Form` constructor and so stands first. Moving it gives
    // the order legenda, grafico, detalhe, imprime, divider, Sair.
    MoveToolBarItemToEnd(B_Sair);
    setWindowTitle(QStringLiteral("F_Consult_Form"));
    SetBorderIcons(true, true);
}

// The form is the dialog's parent and deletes it, so callers must not. Later calls return the same
// dialog object.
QPrintDialog* TF_Consult_Form::PrintDialog1()
{
    if (!printDialog_) {
        printDialog_ = new QPrintDialog(this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

// ---------------------------------------------------------------- second family

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(noTitle());
    SetBorderStyle(BorderStyle::Single);
    CreateToolBarStrip(ToolBarFamily::Second);
}

// Parallel to `TF_Single_Form` but not related to it by inheritance: a change to one family's
// exit, menu or key handling has to be repeated in the other.
TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                            [this](QObject* s) { B_SairClick(s); });
    PopupMenu3 = CreatePopupMenu(QStringLiteral("PopupMenu3"));
    Sair1 = AddMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape),
                        [this](QObject* s) { Sair1Click(s); });
    SetPopupMenu(PopupMenu3);
    SetKeyPreview(true);
    SetBorderStyle(BorderStyle::Sizeable);
    SetBorderIcons(true, false);
    // `setColor` without a colour group covers the active, inactive and disabled groups alike, so
    // disabled text drawn from these two roles is black as well. Child widgets inherit the roles
    // unless they set their own.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

// The virtual starts at this level, since `TF_Global_Form5` has no exit handler; it therefore
// closes directly instead of calling a base.
void TF_Single_Form5::B_SairClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TF_Single_Form5::Sair1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    // As in the first family, a disabled `B_Sair` makes the menu item and its Esc key do nothing.
    B_Sair->click();
}

void TF_Single_Form5::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject* Sender) { Q_UNUSED(Sender); }

void TF_Single_Form5::FormDestroy(QObject* Sender) { Q_UNUSED(Sender); }

void TF_Single_Form5::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    // This rule is what sets the key handling apart from `TF_Single_Form`, which uses
    // `EnterRule::Plain`.
    EnterKeyNavigation(Key, EnterRule::MemoAware);
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    B_Localiza = AddSpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localiza um registro"), [this](QObject* s) { B_LocalizaClick(s); });
    b_detalhe = AddSpeedButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                               QStringLiteral("Exibir detalhes do item selecionado"), {});
    b_imprime = AddSpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprimir os dados da consulta"), {});
    b_grafico = AddSpeedButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                               QStringLiteral("Exibir o gráfico da consulta"), {}, false);
    ToolButton1 = AddDivider(QStringLiteral("ToolButton1"));
    // Puts the exit button behind the ones added above: Localiza, detalhe, imprime, grafico,
    // divider, Sair.
    MoveToolBarItemToEnd(B_Sair);
    // Replaces the hint "Fechar a tela" given by the `TF_Single_Form5` constructor.
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    SetBorderIcons(true, true);
}

QPrintDialog* TF_Consult_Form5::PrintDialog1()
{
    if (!printDialog_) {
        printDialog_ = new QPrintDialog(this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_;
}

// Performs no search; that belongs in an override, which calls this first so that the active
// control is already cleared when the search starts.
void TF_Consult_Form5::B_LocalizaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(GridColumn* Column)
{
    OrdenaGridPorTitulo(Column);
}

// ---------------------------------------------------------------- third family

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(noTitle());
    CreateToolBarStrip(ToolBarFamily::Third);
    SetKeyPreview(true);
    // Bound at the root of this family, so `TCF_DetailGrid7` gets Enter navigation without a
    // binding of its own. The create, show and destroy events stay unbound here.
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TCF_Global_Form7::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, EnterRule::Plain);
}

// Finds or creates the entry for a field. The dataset's address and the lower-cased name form the
// key, so "Codigo" and "CODIGO" share one entry, and a new entry starts with the defaults of
// `FieldFlags`. Use the reference before the next call: an insertion can rehash the table and
// invalidate it.
TCF_Global_Form7::FieldFlags& TCF_Global_Form7::flagsOf(const db::Dataset& DataSet, const QString& field)
{
    return fieldFlags_[&DataSet][field.toLower()];
}

void TCF_Global_Form7::SetFlagField(db::Dataset& DataSet, const QStringList& Field, TProviderFlags Flags)
{
    for (const QString& name : Field) {
        // Looking the field up first rejects unknown names before an entry is made. Names are
        // handled one by one, so with A, X, B and an unknown X, A is already changed when the
        // error is raised and B is not.
        FieldFlags& f = flagsOf(DataSet, DataSet.FieldByName(name).FieldName());
        f.flags = Flags;
        f.required = false;
    }
}

// Walks the dataset's own fields, so a name in `Keys` that the dataset lacks is passed over
// without an error, unlike in `SetFlagField`. From the default 3 (in-update 1, in-where 2), a key
// field becomes 1 + 2 + 4 = 7 and another field drops to 1. A key of an earlier call that is no
// longer named goes from 7 to 5, so it keeps in-key. The required marks are not touched.
void TCF_Global_Form7::SetFlagKey(db::Dataset& DataSet, const QStringList& Keys)
{
    for (const QString& name : DataSet.FieldNames()) {
        FieldFlags& f = flagsOf(DataSet, name);
        if (Keys.contains(name, Qt::CaseInsensitive))
            f.flags = pfInUpdate | pfInWhere | pfInKey;
        else
            f.flags &= ~TProviderFlags(pfInWhere);
    }
}

// `value()` returns a default entry when the dataset or field is not in the table, so an untouched
// field reads as in-update plus in-where, and the query adds nothing to the table.
TProviderFlags TCF_Global_Form7::ProviderFlags(const db::Dataset& DataSet, const QString& field) const
{
    return fieldFlags_.value(&DataSet).value(field.toLower()).flags;
}

bool TCF_Global_Form7::Required(const db::Dataset& DataSet, const QString& field) const
{
    return fieldFlags_.value(&DataSet).value(field.toLower()).required;
}

// The name is not checked against the dataset; an unknown one simply gets an entry.
void TCF_Global_Form7::SetRequired(const db::Dataset& DataSet, const QString& field, bool required)
{
    flagsOf(DataSet, field).required = required;
}

TCF_DetailGrid7::TCF_DetailGrid7(QWidget* parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_DetailGrid7"));
    // The menu items below reach these buttons by `click()`, so binding a button in a descendant
    // also serves its shortcut.
    B_Novo = AddSpeedButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                            QStringLiteral("Gravar e inserir um registro"), [this](QObject* s) { B_NovoClick(s); });
    B_Grava = AddSpeedButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"),
                             {});
    Template_Separator2 = AddDivider(QStringLiteral("Template_Separator2"));
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                            [this](QObject* s) { B_SairClick(s); });

    Detail_PopupMenu = CreatePopupMenu(QStringLiteral("Detail_PopupMenu"));
    Novo1 = AddMenuItem(Detail_PopupMenu, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert),
                        [this](QObject* s) { B_Novo2Click(s); });
    Grava1 = AddMenuItem(Detail_PopupMenu, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), [this](QObject* s) { B_Grava2Click(s); });
    N1 = AddMenuSeparator(Detail_PopupMenu, QStringLiteral("N1"));
    Sair1 = AddMenuItem(Detail_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                        QKeySequence(Qt::CTRL | Qt::Key_F4), {});
    SetPopupMenu(Detail_PopupMenu);

    // Only created here, not attached: the form's own menu is `Detail_PopupMenu`, and the three
    // items have no handlers until a descendant binds them.
    Child_PopupMenu = CreatePopupMenu(QStringLiteral("Child_PopupMenu"));
    Adiciona1 = AddMenuItem(Child_PopupMenu, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                            QKeySequence(Qt::CTRL | Qt::Key_Insert), {});
    Modifica1 = AddMenuItem(Child_PopupMenu, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                            QKeySequence(Qt::CTRL | Qt::Key_Return), {});
    Exclui1 = AddMenuItem(Child_PopupMenu, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), {});
}

void TCF_DetailGrid7::B_NovoClick(QObject* Sender)
{
    // Calls the handler as a plain function; the window is not shown again and nothing is saved
    // here. The test is needed because this family's constructors assign no `OnShow`.
    if (OnShow)
        OnShow(Sender);
}

void TCF_DetailGrid7::B_Novo2Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    B_Novo->click();
}

void TCF_DetailGrid7::B_Grava2Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    // `B_Grava` has no handler in this class, so Ctrl+S has an effect only once a descendant has
    // bound the button.
    B_Grava->click();
}

void TCF_DetailGrid7::B_SairClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

// ---------------------------------------------------------------- filter dialog

TFilter::TFilter(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    SetBorderStyle(BorderStyle::Single);
    CreateToolBarStrip(ToolBarFamily::First);
    B_OK = AddSpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), [this](QObject* s) { B_OKClick(s); });
    B_Cancela = AddSpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                               [this](QObject* s) { B_CancelaClick(s); });
    SetKeyPreview(true);
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

// Ends the dialog exactly as `B_CancelaClick` does, so an override must record the choice itself
// for its caller to tell OK from Cancel.
void TFilter::B_OKClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TFilter::B_CancelaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TFilter::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, EnterRule::MemoAware);
}

} // namespace kf::forms
