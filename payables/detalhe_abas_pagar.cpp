// The payable-title detail's data tabs: the shared part and the mounting
// (see the header).
#include "payables/detalhe_abas_pagar.h"

#include "payables/anexos_aba.h"
#include "payables/historico_abas.h"
#include "payables/ocorrencias_aba.h"
#include "payables/rateio_aba.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include "core/db/formato_exibicao.h"
#include "core/forms/data_controls.h"
#include "core/app/errors.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

namespace kf::payables {

// The detail is the QObject parent, so it destroys the tab, and the object name is what abaDe
// searches for later. Renaming a tab here without changing RecarregaAbasDoDetalhe would leave it
// out of the reload.
AbaDoTitulo::AbaDoTitulo(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista, const QString& nome)
    : QObject(&detalhe), detalhe_(detalhe), lista_(lista)
{
    setObjectName(nome);
}

void AbaDoTitulo::FormatoAoAbrir(db::Dataset& dados, const QString& formato, std::vector<const char*> campos)
{
    // The earlier handler is copied before it is replaced and runs first in the new one. Calls
    // therefore stack: a second call with another format keeps the first, and where both name the
    // same field the later format is applied last.
    std::function<void(db::Dataset&)> anterior = dados.AfterOpen;
    dados.AfterOpen = [anterior, formato, campos](db::Dataset& d) {
        if (anterior)
            anterior(d);
        for (const char* campo : campos)
            db::AplicaFormato(d, formato, {campo});
    };
}

void AbaDoTitulo::LigaAoBotao(QAction* item, QToolButton* botao)
{
    // The button is the connection's context object, so the connection goes away with the button
    // and the captured pointer is not used after that. The enabled state is read at each trigger,
    // not when the menu is built.
    QObject::connect(item, &QAction::triggered, botao, [botao] {
        if (botao->isEnabled())
            botao->click();
    });
}

QMenu* AbaDoTitulo::MenuDaGrade(QWidget* grade, const char* nome, std::initializer_list<ItemDoMenu> itens)
{
    // The menu belongs to the grid and its actions to the menu, so all of them are destroyed with
    // the grid.
    auto* menu = new QMenu(grade);
    menu->setObjectName(QString::fromLatin1(nome));
    for (const ItemDoMenu& i : itens) {
        auto* item = new QAction(QCoreApplication::translate("kf::payables::Abas", i.legenda), menu);
        item->setObjectName(QString::fromLatin1(i.nome));
        item->setShortcut(i.atalho);
        // Widget scope keeps the shortcut from acting across the whole window, where the same key
        // on two grids would be ambiguous.
        item->setShortcutContext(Qt::WidgetShortcut);
        menu->addAction(item);
        LigaAoBotao(item, i.botao);
    }
    detalhe_.SetControlPopupMenu(grade, menu);
    return menu;
}

db::Query& AbaDoTitulo::Titulo() { return *lista_.Q_TituloPagar; }

bool AbaDoTitulo::Devolucao() const { return lista_.utiliza_devolucao != 0; }

// A title being inserted counts as current even if the dataset still reports itself empty, which
// is why the state is tested along with IsEmpty. A closed dataset is ruled out first, before any
// field is read.
qint64 AbaDoTitulo::ChaveTitulo()
{
    db::Query& t = Titulo();
    if (!t.Active() || (t.IsEmpty() && t.State() != db::DataSetState::Insert))
        return 0;
    return t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt();
}

// Uses the same test for a current title as ChaveTitulo; keep the two in step. The value comes
// from the live record, so during an edit it may differ from the stored one.
qint64 AbaDoTitulo::ValorTituloCentavos()
{
    db::Query& t = Titulo();
    if (!t.Active() || (t.IsEmpty() && t.State() != db::DataSetState::Insert))
        return 0;
    return t.FieldByName(QStringLiteral("VALOR")).AsCents();
}

bool AbaDoTitulo::Editando(const db::Dataset& d)
{
    return d.State() == db::DataSetState::Edit || d.State() == db::DataSetState::Insert;
}

// If applying fails, the pending delete is cancelled before the exception goes on to the caller,
// so it does not linger in the query and go out with a later apply. CommitUpdates is reached only
// after ApplyUpdates has succeeded.
void AbaDoTitulo::ExcluiAplicando(db::Query& q)
{
    q.Delete();
    try {
        q.ApplyUpdates();
    } catch (...) {
        q.CancelUpdates();
        throw;
    }
    q.CommitUpdates();
}

void AbaDoTitulo::PreparaGrade(forms::DataGrid* grade, const QString& nome, db::Dataset* dados,
                               std::initializer_list<ColunaGrade> colunas)
{
    grade->setObjectName(nome);
    grade->SetDataSet(dados);
    // Each column is named by the grid's name followed by the field: grid "G" with field "VALOR"
    // gives "GVALOR".
    for (const ColunaGrade& c : colunas)
        grade->CreateColumn(nome + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                            QCoreApplication::translate("kf::payables::Abas", c.legenda), c.largura);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QVariant AbaDoTitulo::PerguntaNaPesquisaGlobal(db::Query& consulta, int resultado)
{
    // The dialog is a shared global created elsewhere; calling before it exists raises an error
    // instead of using a null pointer.
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("Janelas de pesquisa não criadas"));
    TF_PesquisaGlobal& dialogo = *F_PesquisaGlobal;
    // The dialog's query is reused between lookups, so it is closed before its statement changes.
    // The statement must be set before the values are copied, because each value is matched by
    // name against the dialog's own parameters; a name not found there is skipped.
    dialogo.Query->Close();
    dialogo.Query->SetSQLText(consulta.SQLText());
    db::Params& de = consulta.GetParams();
    for (int i = 0; i < de.Count(); ++i)
        if (db::Param* para = dialogo.Query->GetParams().FindParam(de[i].Name()))
            *para = de[i];
    dialogo.ResultField = resultado;
    dialogo.WordSearch = true;
    // Starts as an invalid QVariant, which is what the caller gets if Open puts nothing in it.
    QVariant escolha;
    dialogo.Open(escolha);
    return escolha;
}

namespace {
// Shared body of EditorLigado and MemoLigado. A new kind of bound control can use it if it is
// built from a parent widget and has SetDataSource and SetDataField.
template <class Controle>
Controle* ligado(QWidget* pai, const char* nome, forms::TDataSource* fonte, const char* campo)
{
    auto* c = new Controle(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetDataSource(fonte);
    c->SetDataField(QString::fromLatin1(campo));
    c->setProperty("DataField", QString::fromLatin1(campo));
    return c;
}
} // namespace

forms::TDBEdit* AbaDoTitulo::EditorLigado(QWidget* pai, const char* nome, forms::TDataSource* fonte, const char* campo)
{
    return ligado<forms::TDBEdit>(pai, nome, fonte, campo);
}

forms::TDBMemo* AbaDoTitulo::MemoLigado(QWidget* pai, const char* nome, forms::TDataSource* fonte, const char* campo)
{
    return ligado<forms::TDBMemo>(pai, nome, fonte, campo);
}

void MontaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
{
    // Owned by the window (their QObject parent).
    new AbaDistribuicao(detalhe, lista);
    new AbaOcorrencias(detalhe, lista);
    new AbaAnexos(detalhe, lista);
    new AbaHistorico(detalhe, lista);
}

namespace {

// Only direct children are searched, which suffices because AbaDoTitulo's constructor parents each
// tab to the detail. The result is null when no tab of that type and name is mounted, and callers
// must test for it.
template <class Aba> Aba* abaDe(TF_Titulo_Pagar_Detalhe& detalhe, const char* nome)
{
    return detalhe.findChild<Aba*>(QString::fromLatin1(nome), Qt::FindDirectChildrenOnly);
}

} // namespace

// A tab that is not mounted is skipped. Call this after the title query is on its new row, as
// b_parcelaClick does once it has reopened it.
void RecarregaAbasDoDetalhe(TF_Titulo_Pagar_Detalhe& detalhe)
{
    if (auto* custo = abaDe<AbaDistribuicao>(detalhe, "AbaDistribuicao"))
        custo->AbreLinhas();
    if (auto* ocorrencias = abaDe<AbaOcorrencias>(detalhe, "AbaOcorrencias"))
        ocorrencias->AbreHistorico();
    if (auto* anexos = abaDe<AbaAnexos>(detalhe, "AbaAnexos"))
        anexos->AbreAnexos();
    if (auto* historico = abaDe<AbaHistorico>(detalhe, "AbaHistorico"))
        historico->AbreHistorico();
}

} // namespace kf::payables
