// The record forms (detail_grid.h): what both share first, then each family's
// components and handlers.
#include "core/forms/detail_grid.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/forms/translation.h"
#include "core/routines/database_routines.h"
#include "core/routines/direitos.h"

#include <QScopeGuard>
#include <QToolButton>

#include <utility>

namespace kf::forms {

namespace {

// platformClass returns these constants, and EntraSomenteLeitura and RestauraEstados choose their
// cast by comparing with them. A further kind of component needs a branch in all three.
const QString kSpeedButton = QStringLiteral("TSpeedButton");
const QString kMenuItem = QStringLiteral("TMenuItem");
const QString kDBGrid = QStringLiteral("TDBGrid");

// The savepoints of the record forms inside a transaction they did not begin.
const QString kSavepointGrava = QStringLiteral("kf_grava_registro");
const QString kSavepointExclui = QStringLiteral("kf_exclui_registro");

// The questions (the second family translates them as IDS_0 and IDS_1).
const QString kPerguntaExclui = QStringLiteral("Deseja excluir registro?");
const QString kPerguntaGrava = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// The platform class name read-only mode knows the component by; empty for
// any other component.
QString platformClass(const QObject* o)
{
    if (IsExactly<TSpeedButton>(o))
        return kSpeedButton;
    if (IsExactly<QAction>(o)) {
        // A QMenu is also the parent of its own title action, so the parent test alone would
        // accept that action as an item. Comparing with menuAction() leaves it out.
        const auto* menu = qobject_cast<const QMenu*>(o->parent());
        if (menu && menu->menuAction() != o)
            return kMenuItem;
    }
    if (IsExactly<TDBGrid>(o))
        return kDBGrid;
    return {};
}

// A button's own Enabled, not its parent's.
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// False for a null dataset, so callers may pass MainTable without testing it first.
bool editing(const db::Dataset* ds)
{
    return ds && (ds->State() == db::DataSetState::Edit || ds->State() == db::DataSetState::Insert);
}

void emptyHook(quint8) {}

// Captions in Portuguese (as designed), Spanish and English.
struct Legenda {
    const char* componente;
    const char* portugues;
    const char* espanhol;
    const char* ingles;
};
// Both families translate these menu items; the second also its buttons.
constexpr Legenda kLegendasMenus[] = {
    {"Adiciona1", "&Adiciona", "&Añade", "&Adds"},
    {"Exclui1", "&Exclui", "&Borra", "&Delete"},
    {"Novo1", "&Novo", "&Nuevo", "&New"},
    {"Sair1", "&Sair", "&Salir", "E&xit"},
};
constexpr Legenda kLegendasBotoes5[] = {
    {"B_Novo", "&Novo", "&Nuevo", "&New"},
    {"B_Sair", "&Sair", "&Salir", "E&xit"},
};

// N is deduced from the table, so a row can be added without changing a count. The first field
// must equal the object name given in CriaComponentes, and fromUtf8 keeps accented captions such
// as "&Añade" intact.
template <size_t N> void adicionaLegendas(TsiLang* lang, const Legenda (&legendas)[N])
{
    for (const Legenda& l : legendas)
        lang->AddCaption(QString::fromUtf8(l.componente), QString::fromUtf8(l.portugues), QString::fromUtf8(l.espanhol),
                         QString::fromUtf8(l.ingles));
}

} // namespace

// ---------------------------------------------------------------- common ground

TF_RecordForm::TF_RecordForm(QWidget* parent) : TForm(parent) {}

QString TF_RecordForm::SemPermissao()
{
    return TranslatedText(QStringLiteral("Usuário sem permissão para esta operação!"),
                          QStringLiteral("Usuario sin permiso para esta operación!"),
                          QStringLiteral("User without permission for this operation!"));
}

// Called ahead of the first change to the dataset, so that a refusal leaves the record as it was.
void TF_RecordForm::RecusaSem(bool prohibited)
{
    if (prohibited)
        throw Error(SemPermissao());
}

// Run from the constructors of both families after CreateToolBarStrip, since the buttons go into
// that strip. The lambdas call virtual handlers only when an event arrives, so an override in a
// descendant is reached although the binding is made during construction.
void TF_RecordForm::CriaComponentes(const Hints& hints, const QKeySequence& modifica)
{
    B_Novo = AddSpeedButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QString::fromUtf8(hints.novo),
                            [this](QObject* s) { B_NovoClick(s); });
    B_Grava = AddSpeedButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QString::fromUtf8(hints.grava),
                             [this](QObject* s) { B_GravaClick(s); });
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QString::fromUtf8(hints.sair),
                            [this](QObject* s) { B_SairClick(s); });

    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Novo1 = AddMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert),
                        [this](QObject* s) { Novo1Click(s); });
    Grava1 = AddMenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), [this](QObject* s) { Grava1Click(s); });
    N1 = AddMenuSeparator(PopupMenu1, QStringLiteral("N1"));
    Sair1 = AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape),
                        [this](QObject* s) { Sair1Click(s); });
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = CreatePopupMenu(QStringLiteral("PopupMenu2"));
    Adiciona1 = AddMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                            QKeySequence(Qt::Key_Insert), {});
    Modifica1 = AddMenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), modifica, {});
    Exclui1 = AddMenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), {});

    SetKeyPreview(true);
    SetBorderIcons(true, false);
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

// The dataset enters edit state before the window is shown, so an error from Edit reaches the list
// form and no window opens. This also happens without the update right; the edit state is then
// cancelled by MostraModal.
void TF_RecordForm::AlteraRegistro(db::Query*& MTable)
{
    MainTable = MTable;
    LeDireitos();
    // Entry 0 is read but not removed. The record stays held, so a following read-only activation
    // does not take the already disabled components for the original states.
    if (!OnShow && SavedObjectsCount > 0)
        OnShow = SavedObjects[0].OnShow;
    // Only a request: FormActivate carries it out once the window is active.
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal();
}

void TF_RecordForm::InsereNovo()
{
    RecusaSem(NO_Insert);
    Tabela().Insert();
}

// Turns a save, insert or edit before any entry operation into an error naming the form, instead
// of a null dereference.
db::Query& TF_RecordForm::Tabela() const
{
    if (!MainTable)
        throw Error(QStringLiteral("O formulário %1 não tem tabela principal (MainTable)!").arg(objectName()));
    return *MainTable;
}

void TF_RecordForm::Altera() { Tabela().Edit(); }

void TF_RecordForm::Cancela()
{
    if (MainTable)
        MainTable->CancelUpdates();
}

void TF_RecordForm::LeDireitos()
{
    const DireitosUsuario direitos = LeDireitosUsuario();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

bool TF_RecordForm::PodeFocar(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// Disables the buttons and menu items and closes the grids to editing, noting each former state.
// It walks all descendants of the window, so components added by a descendant form are covered as
// well.
void TF_RecordForm::EntraSomenteLeitura()
{
    raise();
    // A record still held (an earlier read-only opening not yet restored)
    // keeps the states from before it: recording again would keep the
    // disabled ones.
    const bool records = SavedObjectsCount == 0;
    if (records) {
        SavedObjects.assign(1, TSavedObject{});
        // The handler must be copied before OnShow is cleared below. In a second read-only opening
        // the copy is skipped and entry 0 still holds the handler from before the first.
        SavedObjects[0].OnShow = OnShow;
        SavedObjectsCount = 1;
    }
    OnShow = nullptr;
    for (QObject* o : findChildren<QObject*>()) {
        // The exit button and its menu item stay enabled so that the user can leave the window.
        if (o == B_Sair || o == Sair1)
            continue;
        TSavedObject saved;
        saved.SavedObject = o;
        saved.SavedClass = platformClass(o);
        if (saved.SavedClass == kSpeedButton) {
            auto* button = static_cast<QToolButton*>(o);
            // isEnabled() would also be false when only a parent is disabled. Restoring that value
            // would disable the button itself, and it would stay off after the parent is enabled
            // again.
            saved.Enabled = ownEnabled(button);
            button->setEnabled(false);
        } else if (saved.SavedClass == kMenuItem) {
            auto* item = static_cast<QAction*>(o);
            saved.Enabled = item->isEnabled();
            item->setEnabled(false);
        } else if (saved.SavedClass == kDBGrid) {
            auto* grid = static_cast<TDBGrid*>(o);
            saved.EditTriggers = grid->editTriggers();
            saved.ReadOnly = saved.EditTriggers == QAbstractItemView::NoEditTriggers;
            // Removing the edit triggers still lets the user scroll and select rows, which a
            // disabled grid would not.
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            continue;
        }
        if (records) {
            SavedObjects.push_back(std::move(saved));
            ++SavedObjectsCount;
        }
    }
    // The window is activated again each time the user returns to it; clearing the request keeps
    // the walk to one per opening.
    SaveObjectsNow = false;
}

// Does nothing when no record is held, so NovoRegistro calls it every time without asking whether
// a read-only opening came before.
void TF_RecordForm::RestauraEstados()
{
    for (int i = 0; i < SavedObjectsCount; ++i) {
        const TSavedObject& saved = SavedObjects[size_t(i)];
        // Entry 0 has no component, only the show handler, so it is handled before the pointer
        // test that would skip it.
        if (i == 0) {
            OnShow = saved.OnShow;
            continue;
        }
        // The QPointer is null when the component was destroyed since it was recorded; such an
        // entry is passed over.
        QObject* o = saved.SavedObject.data();
        if (!o)
            continue;
        if (saved.SavedClass == kSpeedButton)
            static_cast<QToolButton*>(o)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == kMenuItem)
            static_cast<QAction*>(o)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == kDBGrid)
            static_cast<TDBGrid*>(o)->setEditTriggers(saved.ReadOnly ? QAbstractItemView::NoEditTriggers
                                                                     : saved.EditTriggers);
    }
    // Both are emptied together: a count of 0 is what makes the next EntraSomenteLeitura record
    // afresh.
    SavedObjects.clear();
    SavedObjectsCount = 0;
}

void TF_RecordForm::GravaNaTransacao()
{
    db::Query& tabela = Tabela();
    // Tested before Post, because posting ends the edit state this check depends on. A record in
    // insert state passes; its right was checked by InsereNovo.
    RecusaSem(NO_Update && tabela.State() == db::DataSetState::Edit);
    // Its own transaction when the session has none; else a savepoint in the
    // open one, whose commit stays with its owner.
    db::UnitOfWork unidade(db::Database::require(tabela.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           kSavepointGrava);
    try {
        // Post moves the row into the query's cache and ApplyUpdates writes the cache to the
        // database. The hook comes next, so it finds the row written, and an exception from it
        // undoes the row too.
        tabela.Post();
        tabela.ApplyUpdates();
        if (OnCommit)
            OnCommit(0);
        unidade.commit();
    } catch (...) {
        unidade.rollback();
        // Back into edit state with the user's values, the cache kept.
        Altera();
        throw;
    }
    // Clears the cache only after the unit has succeeded. Done earlier, a failing hook or commit
    // would roll the database back while the pending changes were already forgotten, and a second
    // attempt would have nothing to apply.
    tabela.CommitUpdates();
}

// Same order as GravaNaTransacao, but a failure cancels the cached deletion instead of going back
// to edit state, as there is no user input to keep.
void TF_RecordForm::ExcluiNaTransacao()
{
    db::Query& tabela = Tabela();
    db::UnitOfWork unidade(db::Database::require(tabela.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           kSavepointExclui);
    try {
        tabela.Delete();
        tabela.ApplyUpdates();
        if (OnCommit)
            OnCommit(1);
        unidade.commit();
    } catch (...) {
        unidade.rollback();
        // The deleted row comes back.
        Cancela();
        throw;
    }
    tabela.CommitUpdates();
}

void TF_RecordForm::MostraModal()
{
    // exec returns only when the window has closed, after FormClose has asked its question. A row
    // it left alone, for example in a dataset without cached updates, can still be in edit or
    // insert state and would otherwise stay open in the list form's query.
    exec();
    if (editing(MainTable))
        MainTable->Cancel();
}

// False without cached updates, so closing then asks nothing. UpdatesPending covers rows already
// posted to the cache; RegistroAlterado is asked about the current record, which may not have been
// posted yet.
bool TF_RecordForm::TemAlteracoes() const
{
    return MainTable && MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable));
}

// Saving comes in as a callable because the families differ: the first calls its virtual Grava,
// the second its own. Action changes only in the last branch, so after Yes or No the closing goes
// on as the caller set it.
void TF_RecordForm::PerguntaAoFechar(const QString& text, TCloseAction& Action, const std::function<void()>& grava)
{
    switch (MessageDlg(text, MsgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case mrYes: grava(); break;
    case mrNo: Cancela(); break;
    default: Action = caNone; break;
    }
}

void TF_RecordForm::TerminaEdicao(bool anyControl)
{
    // Both are QPointers because exit handlers run below and may destroy the control; each later
    // use tests them again.
    QPointer<QWidget> ativo = ActiveControl();
    // Null when the active control is not a TDBEdit. With a memo focused, anyControl false returns
    // here, while true goes on and takes the focus away without any handler to detach.
    QPointer<TDBEdit> caixa = dynamic_cast<TDBEdit*>(ativo.data());
    if (!ativo || (!caixa && !anyControl))
        return;
    // Detached, so that leaving the box writes its text without the handler.
    TControlNotifyEvent guardado = caixa ? std::exchange(caixa->OnExit, nullptr) : TControlNotifyEvent();
    // The guard also runs when writing the value or the handler throws, so the box never loses its
    // handler. Focus goes back only if the control still exists and can take it, as a handler may
    // have disabled or hidden it.
    auto religa = qScopeGuard([&] {
        if (caixa)
            caixa->OnExit = guardado;
        if (PodeFocar(ativo))
            SetActiveControl(ativo);
    });
    // Giving up the focus is what makes the control write its value.
    SetActiveControl(nullptr);
    // OnExit is still detached during this call, so a handler that moves the focus does not start
    // itself again.
    if (caixa && guardado && !caixa->TakeExitDone())
        guardado(caixa);
}

void TF_RecordForm::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    // A missing or unfocusable field is skipped: nothing here can fail.
    if (PodeFocar(FirstTabField))
        SetActiveControl(FirstTabField);
}

void TF_RecordForm::FormActivate(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (SaveObjectsNow)
        EntraSomenteLeitura();
}

void TF_RecordForm::FormKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    EnterKeyNavigation(Key, EnterRule::MemoAware);
}

// Close leads to FormClose, where the user can still keep the window open.
void TF_RecordForm::B_SairClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

// Goes through the button instead of calling B_NovoClick: click() does nothing on a disabled
// button, so the menu item and its shortcut follow the button's state. Grava1Click and Sair1Click
// work the same way.
void TF_RecordForm::Novo1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    B_Novo->click();
}

void TF_RecordForm::Grava1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    B_Grava->click();
}

void TF_RecordForm::Sair1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    B_Sair->click();
}

// ---------------------------------------------------------------- first family

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : TF_RecordForm(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
    setWindowTitle(QStringLiteral("F_DetailGrid2"));
    CreateToolBarStrip(ToolBarFamily::First);
    CriaComponentes({"Grava e insere um novo registro", "Grava e fecha a tela", "Fechar a tela"},
                    QKeySequence(Qt::ALT | Qt::Key_Return));

    siLang_F_DetailGrid2 = new TsiLang(this, QStringLiteral("siLang_F_DetailGrid2"));
    adicionaLegendas(siLang_F_DetailGrid2, kLegendasMenus);
}

// Undoes an earlier read-only opening before the insert. InsereNovo raises the refusal before
// MostraModal, so without the insert right no window appears.
void TF_DetailGrid2::NovoRegistro(db::Query*& MTable)
{
    LeDireitos();
    RestauraEstados();
    MainTable = MTable;
    // AlteraRegistro may have set the request and then failed in Edit before any activation
    // consumed it; left set, it would lock the new record.
    SaveObjectsNow = false;
    Novo();
    MostraModal();
}

void TF_DetailGrid2::ExcluiRegistro(db::Query*& MTable)
{
    if (MessageDlg(kPerguntaExclui, MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // Assigned only after Yes, so a declined question leaves the form's previous table in place.
    MainTable = MTable;
    ExcluiNaTransacao();
}

// Calls exec directly and never puts the dataset into edit state, so there is no pending edit to
// cancel afterwards.
void TF_DetailGrid2::ConsultaRegistro(db::Query*& MTable)
{
    MainTable = MTable;
    const auto enableAll = [this](bool on) {
        for (QToolButton* b : {B_Grava, B_Novo})
            b->setEnabled(on);
        for (QAction* a : {Grava1, Novo1})
            a->setEnabled(on);
    };
    enableAll(false);
    // Runs on an exception from exec as well, so the form, which is kept for further openings,
    // does not stay locked.
    auto enable = qScopeGuard([&] { enableAll(true); });
    exec();
}

void TF_DetailGrid2::Novo() { InsereNovo(); }

void TF_DetailGrid2::Grava()
{
    // Text typed into the focused box reaches the dataset only when the box is left. Without this
    // step Post would store the field's previous value.
    ExecutaOnExit();
    GravaNaTransacao();
}

void TF_DetailGrid2::ExecutaOnExit() { TerminaEdicao(false); }

void TF_DetailGrid2::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Replaces any hook set before OnCreate runs, so a descendant or list form must assign its own
    // afterwards.
    OnCommit = emptyHook;
    OnCancel = emptyHook;
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    if (!MainTable || NO_Update || !TemAlteracoes())
        return;
    // Calls Grava through the virtual table, so a descendant's override also saves here.
    PerguntaAoFechar(kPerguntaGrava, Action, [this] { Grava(); });
}

void TF_DetailGrid2::B_NovoClick(QObject* Sender)
{
    // Refused before the save, so that nothing is half done.
    RecusaSem(NO_Insert);
    Grava();
    Novo();
    // The window is already visible and gets no new show event, so the handler is called by hand
    // to return the focus to FirstTabField for the next record. It is null while read-only mode
    // has it detached.
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Grava();
    // Reached only when Grava succeeded. An exception skips it, and the window stays open with the
    // record back in edit state.
    Close();
}

// ---------------------------------------------------------------- second family

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TF_RecordForm(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    CreateToolBarStrip(ToolBarFamily::Second);
    Template_Separator1 = AddDivider(QStringLiteral("Template_Separator1"), 5);
    CriaComponentes({"Gravar e inserir um registro", "Gravar e fechar a tela", "Fechar a janela"},
                    QKeySequence(Qt::Key_Return));
    Template_Separator2 = AddDivider(QStringLiteral("Template_Separator2"));
    // CriaComponentes adds B_Sair right after B_Grava. Moving it behind the divider just added
    // gives B_Novo, B_Grava, Template_Separator2, B_Sair.
    MoveToolBarItemToEnd(B_Sair);
    SetBorderStyle(BorderStyle::Single);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    // Qt passes a palette on to child widgets, so the black text also reaches controls that set no
    // colour of their own.
    setPalette(pal);

    siLang_F_DetailGrid5 = new TsiLang(this, QStringLiteral("siLang_F_DetailGrid5"));
    TsiLang* lang = siLang_F_DetailGrid5;
    adicionaLegendas(lang, kLegendasMenus);
    adicionaLegendas(lang, kLegendasBotoes5);
    // ExcluiRegistro looks its question up as IDS_0 and FormClose as IDS_1; the keys must agree
    // with those calls.
    lang->AddString(QStringLiteral("IDS_0"), kPerguntaExclui,
                    QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    lang->AddString(QStringLiteral("IDS_1"), kPerguntaGrava,
                    QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));
}

void TF_DetailGrid5::NovoRegistro(db::Query*& MTable)
{
    MainTable = MTable;
    LeDireitos();
    RestauraEstados();
    SaveObjectsNow = false;
    Novo();
    MostraModal();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query*& MTable, bool Pergunta, int Retorno)
{
    // With Pergunta false, a Retorno of 6 (mrYes) deletes without asking, and any other value,
    // such as 0, returns with MainTable untouched.
    const int resposta = Pergunta ? MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_0")),
                                               MsgType::Confirmation, mbYes | mbNo)
                                  : Retorno;
    if (resposta != mrYes)
        return;
    MainTable = MTable;
    ExcluiNaTransacao();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query*& MTable)
{
    MainTable = MTable;
    // What a descendant had disabled stays disabled afterwards.
    const bool grava = Grava1->isEnabled();
    const bool novo = Novo1->isEnabled();
    for (QToolButton* b : {B_Grava, B_Novo})
        b->setEnabled(false);
    for (QAction* a : {Grava1, Novo1})
        a->setEnabled(false);
    // Each button gets the state its menu item had. If a descendant had disabled Grava1, both
    // B_Grava and Grava1 end disabled, while the Novo pair is restored separately.
    auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(grava);
        Grava1->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Novo1->setEnabled(novo);
    });
    exec();
}

void TF_DetailGrid5::Novo() { InsereNovo(); }

void TF_DetailGrid5::Grava() { GravaNaTransacao(); }

void TF_DetailGrid5::ExecutaOnExit() { TerminaEdicao(true); }

void TF_DetailGrid5::CliqueTitulo(GridColumn* Column) { OrdenaGridPorTitulo(Column); }

// ActiveControl may be null; FormShow then leaves the focus alone. A descendant that wants another
// first field must set FirstTabField after this has run.
void TF_DetailGrid5::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    OnCommit = emptyHook;
    // The control the window was designed to start in (focused before it showed).
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    if (!MainTable || NO_Update)
        return;
    // An editor still holding its value posts it first, so the question sees it.
    if (editing(MainTable))
        ExecutaOnExit();
    // Asked after the active edit is finished, since before that a value still in the editor would
    // not count as a change.
    if (!TemAlteracoes())
        return;
    PerguntaAoFechar(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), Action,
                     [this] { TF_DetailGrid5::Grava(); });
}

void TF_DetailGrid5::B_NovoClick(QObject* Sender)
{
    RecusaSem(NO_Insert);
    // This family's Grava does not finish the active edit, so it must be done here before the
    // save, and after the refusal so that a refused click runs no exit handler.
    ExecutaOnExit();
    TF_DetailGrid5::Grava();
    TF_DetailGrid5::Novo();
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Finishes the active edit before saving; an exception from either step skips Close and keeps
    // the window open.
    ExecutaOnExit();
    TF_DetailGrid5::Grava();
    Close();
}

} // namespace kf::forms
