/*
 * Runs a modal dialog in which one record of a caller's dataset is inserted, edited or viewed. The
 * public entry points differ only in the mode letter they hand to abre, which stores mode and
 * table and then blocks in the modal loop. The dataset changes state only once the window
 * activates, so the first activation must follow the storing of both. The buttons then post or
 * cancel, and closing the form cancels an edit or insert still open.
 */
#include "core/forms/detail_dialog.h"

#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"

namespace kf::forms {

TF_Detail_Grid::TF_Detail_Grid(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_Detail_Grid"));
    setWindowTitle(QStringLiteral("Inserir o nome"));
    SetBorderStyle(BorderStyle::Single);
    SetBorderIcons(false, false);
    CreateToolBarStrip(ToolBarFamily::First);
    B_OK = AddSpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), [this](QObject* s) { B_OKClick(s); });
    B_Cancela = AddSpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                               [this](QObject* s) { B_CancelaClick(s); });
    SetKeyPreview(true);
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

int TF_Detail_Grid::NovoRegistro(db::Dataset* CurrentTable) { return abre(u'N', CurrentTable); }

int TF_Detail_Grid::AlteraRegistro(db::Dataset* CurrentTable) { return abre(u'A', CurrentTable); }

int TF_Detail_Grid::ConsultaRegistro(db::Dataset* CurrentTable) { return abre(u'C', CurrentTable); }

int TF_Detail_Grid::abre(QChar mode, db::Dataset* table)
{
    operation = mode;
    MainTable = table;
    // Must be set before exec(), since FormActivate runs inside it and uses the flag to enter the
    // mode once.
    modePending_ = true;
    SetModalResult(mrNone);
    exec();
    modePending_ = false;
    // A dialog that ends without a result counts as cancelled, so callers never receive mrNone.
    return ModalResult() != mrNone ? ModalResult() : int(mrCancel);
}

void TF_Detail_Grid::FormActivate(QObject* Sender)
{
    Q_UNUSED(Sender);
    press_ok = false;
    // Once per entry operation: coming back to the window changes nothing.
    if (!modePending_)
        return;
    // Cleared before entering the mode: the error message there can take the activation and give
    // it back, which would otherwise enter the mode again.
    modePending_ = false;
    entraNoModo();
}

void TF_Detail_Grid::entraNoModo()
{
    if (!MainTable) {
        MessageDlg(QStringLiteral("Procedimento inválido de ativação do formulário."), MsgType::Error, mbOK);
        SetModalResult(mrCancel);
        return;
    }
    if (operation == u'A') {
        MainTable->Edit();
        focaPrimeiroCampo();
    } else if (operation == u'N') {
        MainTable->Insert();
        focaPrimeiroCampo();
    } else if (operation == u'C')
        travaConsulta();
}

void TF_Detail_Grid::travaConsulta()
{
    // Every control of the window below the toolbar strip; the strip stays usable.
    QWidgetList controls = ChildControls(ClientArea());
    // Only direct children are examined here; separate windows, the toolbar and the client area
    // itself are left out.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w != Panel_ToolBar && w != ClientArea() && (IsA<TControl>(w) || IsContainer(w)))
            controls << w;
    }
    for (QWidget* w : controls)
        w->setEnabled(false);
    B_OK->setEnabled(true);
}

void TF_Detail_Grid::focaPrimeiroCampo()
{
    if (FirstTabField)
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_Detail_Grid::B_OKClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    press_ok = true;
    // Viewing opened no edit, so there is nothing to post.
    if (operation == u'C' || !MainTable) {
        SetModalResult(mrOk);
        return;
    }
    MainTable->Post();
    // Posts kept in a dataset's cache are shown already; running it again would drop them.
    if (!MainTable->UpdatesPending())
        MainTable->Refresh();
    // New mode keeps the dialog open for serial entry: OK posts record 1 and begins record 2.
    // Leaving with B_Cancela then returns mrCancel although record 1 was posted, so callers can't
    // read that result as "nothing saved".
    if (operation == u'N') {
        MainTable->Insert();
        focaPrimeiroCampo();
        return;
    }
    SetModalResult(mrOk);
}

void TF_Detail_Grid::B_CancelaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (MainTable)
        MainTable->Cancel();
    SetModalResult(mrCancel);
}

// Also covers closing without either button; after B_CancelaClick the state check normally finds
// nothing left to cancel.
void TF_Detail_Grid::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    // What is still being edited or inserted is cancelled (also the record
    // begun by OK in new mode).
    if (MainTable
        && (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert))
        MainTable->Cancel();
}

// Depends on the key preview set in the constructor to see keys typed into the fields.
void TF_Detail_Grid::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, EnterRule::MemoAware);
}

} // namespace kf::forms
