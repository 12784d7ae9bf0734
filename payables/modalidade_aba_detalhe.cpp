// The payable detail's modality tab; see modalidade_aba_detalhe.h.
#include "payables/modalidade_aba_detalhe.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/db/dataset.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/util/string_utils.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QAction>
#include <QScopeGuard>

#include <algorithm>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables {

namespace {
// The bank-layout code uses this same translation context, so a caption shared by both is
// translated once. With no translation loaded, Qt returns the source text itself, read as UTF-8.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// The list grid's columns: bank, modality, description, value, payee bank, agency and account.
struct Coluna {
    const char* campo;
    const char* legenda;
};
// The array order is the grid's column order. Two columns carry the caption "Dígito", one for the
// agency and one for the account, so tell them apart by campo and not by legenda.
constexpr Coluna kColunas[] = {
    {"CODIGO_BANCO_MODALIDADE", "Banco"},
    {"MODALIDADE_PAGAMENTO", "Modalidade"},
    {"DESCRICAO_MODALIDADE", "Descrição"},
    {"VALOR", "Valor"},
    {"CODIGO_BANCO_FORNECEDOR", "Banco Favorecido"},
    {"CODIGO_AGENCIA_FORNECEDOR", "Agência"},
    {"DIGITO_AGENCIA_FORNECEDOR", "Dígito"},
    {"CONTA_CORRENTE_FORNECEDOR", "Conta Corrente"},
    {"DIGITO_CONTA_FORNECEDOR", "Dígito"},
};

} // namespace

AbaModalidadePagar::AbaModalidadePagar(TF_Titulo_Pagar_Detalhe& detalhe) : QObject(&detalhe), detalhe_(detalhe)
{
    // AbaModalidadeDe finds the tab by this name. If the two strings differ, MontaAbaModalidade no
    // longer sees the mounted tab and builds a second one.
    setObjectName(QStringLiteral("AbaModalidadePagar"));
    QWidget* aba = detalhe.Aba(QStringLiteral("TabSheet4"));
    if (!aba)
        throw Error(tr("A janela do título não tem a aba de modalidades!"));
    auto* l = qobject_cast<QVBoxLayout*>(aba->layout());
    if (!l)
        l = new QVBoxLayout(aba);
    auto* botoes = new QHBoxLayout;
    l->addLayout(botoes);
    // The buttons are parented to the tab page, and the object name lets other code find them with
    // findChild.
    const auto botao = [&](const char* nome, const char* legenda) {
        auto* b = new QToolButton(aba);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(tr(legenda));
        botoes->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", "Ad&iciona");
    SpeedButton2 = botao("SpeedButton2", "&Modifica");
    SpeedButton3 = botao("SpeedButton3", "Excl&ui");
    botoes->addStretch();
    Grade = new forms::TDBGrid(aba);
    Grade->setObjectName(QStringLiteral("DBGridModalidade"));
    for (const Coluna& c : kColunas)
        Grade->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), tr(c.legenda));
    // The grid is given the address of the member dataset, so AbreModalidades reopens that same
    // object rather than replacing it.
    Grade->SetDataSet(&Linhas.Q_Titulo_Modalidade);
    l->addWidget(Grade);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([&] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        guarded([&] {
            if (SpeedButton3->isEnabled())
                SpeedButton3Click();
        });
    });
    // The pop-up menu's items and their shortcuts; "Adiciona" reaches its
    // handler even with the button disabled.
    const auto item = [&](const char* legenda, const QKeySequence& atalho, std::function<void()> f) {
        auto* a = new QAction(tr(legenda), Grade);
        a->setShortcut(atalho);
        // The shortcut fires only while the grid or one of its children has the focus, so Enter
        // and Ctrl+Del keep their usual meaning in the detail's other fields.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Grade->addAction(a);
        // The handler is captured by value because the parameter f is gone once item returns, long
        // before the action is triggered.
        connect(a, &QAction::triggered, this, [f] { guarded(f); });
    };
    // With this policy Qt builds the pop-up from the grid's own actions, so the same QAction
    // serves both the menu and the shortcut.
    Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    item("Ad&iciona", QKeySequence(Qt::Key_Insert), [this] { SpeedButton1Click(); });
    // The action stays enabled when the button is disabled, so the button's state has to be tested
    // here. The deletion item below needs the same test.
    item("&Modifica", QKeySequence(Qt::Key_Return), [this] {
        if (SpeedButton2->isEnabled())
            SpeedButton2Click();
    });
    item("Excl&ui", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
        if (SpeedButton3->isEnabled())
            SpeedButton3Click();
    });
    // The view emits doubleClicked whatever the state of the button, hence the test.
    connect(Grade, &QAbstractItemView::doubleClicked, this, [this] {
        guarded([&] {
            if (SpeedButton2->isEnabled())
                SpeedButton2Click();
        });
    });

    F_Titulo_Pagar_Detalhe_Modalidade = forms::CreateForm<TF_Titulo_Pagar_Detalhe_Modalidade>(&detalhe);
    // With "Ad&iciona" locked on a title generated from taxes, the window
    // opened on "&Modifica" offers no "&Novo" either.
    auto& passos = F_Titulo_Pagar_Detalhe_Modalidade->PassosShow;
    // The new step goes right after "B_Novo", so its setEnabled(false) comes after whatever that
    // step set. If no step has that name, it goes at the end.
    auto novo = std::find_if(passos.begin(), passos.end(),
                             [](const auto& p) { return p.nome == QLatin1String("B_Novo"); });
    passos.insert(novo == passos.end() ? novo : novo + 1, {QStringLiteral("B_Novo da tributacao"), [this] {
                      if (detalhe_.TituloDaTributacao())
                          F_Titulo_Pagar_Detalhe_Modalidade->B_Novo->setEnabled(false);
                  }});

    // The same reopening is hooked to the showing of the window and to entering the page, so the
    // buttons and the balance are worked out again at both moments.
    detalhe.AdicionaPassoShow({QStringLiteral("modalidades"), [this] { AbreModalidades(); }});
    detalhe.AdicionaPassoPagina(QStringLiteral("TabSheet4"), {QStringLiteral("modalidades"), [this] { AbreModalidades(); }});
}

// Returns 0 when there is no open title. AbreModalidades reads that 0 as "not saved yet".
qint64 AbaModalidadePagar::chave() const
{
    db::Query* t = detalhe_.MainTable;
    return t && t->Active() ? t->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsLargeInt() : 0;
}

bool AbaModalidadePagar::tituloEditando() const
{
    db::Query* t = detalhe_.MainTable;
    return t && (t->State() == db::DataSetState::Edit || t->State() == db::DataSetState::Insert);
}

// Saves through the detail and returns the title to edit if the save left it in browse. MainTable
// must not be null here.
void AbaModalidadePagar::gravaTitulo()
{
    detalhe_.Grava();
    if (detalhe_.MainTable->State() == db::DataSetState::Browse)
        detalhe_.MainTable->Edit();
}

// Reopens the rows, then derives from them the button states, the balance and the title's
// VALOR_CARTEIRA. The three button handlers end by calling it.
void AbaModalidadePagar::AbreModalidades()
{
    Linhas.Abre(chave());
    db::AplicaFormato(Linhas.Q_Titulo_Modalidade, QStringLiteral("##,###,##0.00"),
                      {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                       "VALOR_OUTRAS_ENTIDADES"});
    db::Query* t = detalhe_.MainTable;
    // A key other than 0 proves that t is not null, so the test order protects the State() call.
    const bool guardado = chave() != 0 && t->State() != db::DataSetState::Insert;
    // On an unsaved title "Ad&iciona" stays available because its handler saves the title first.
    // Saldo and Resto keep the values of the previous opening on this path.
    if (!guardado) {
        SpeedButton1->setEnabled(true);
        SpeedButton2->setEnabled(false);
        SpeedButton3->setEnabled(false);
        detalhe_.TravaTributacao();
        return;
    }
    const ValoresTituloModalidade v = LeValoresTitulo(chave());
    const TotaisModalidade totais = LeTotaisModalidade(chave());
    // For a net value of 100000 cents with 20000 paid outside any modality, Saldo is 80000. Rows
    // adding up to 50000 leave a Resto of 30000, so another row may be added.
    Saldo = v.liquido - v.pagoSemModalidade;
    Resto = Saldo - totais.valorTotal();
    SpeedButton1->setEnabled(Resto > 0);
    const bool comLinhas = !Linhas.Q_Titulo_Modalidade.IsEmpty();
    SpeedButton2->setEnabled(comLinhas);
    SpeedButton3->setEnabled(comLinhas);
    if (!v.liquidado && (!comLinhas || Saldo > 0)) {
        // Rows may exceed the balance: with Saldo 80000 and rows of 90000, Resto is -10000 and the
        // carteira becomes 0.
        const qint64 carteira = std::max<qint64>(0, comLinhas ? Resto : Saldo);
        db::Field* f = t->FindField(QStringLiteral("VALOR_CARTEIRA"));
        // The title is saved only when its carteira changes.
        if (f && (f->IsNull() || f->AsCents() != carteira)) {
            // Insert was ruled out above, so a title in browse has to enter edit before its field
            // can be written.
            if (t->State() == db::DataSetState::Browse)
                t->Edit();
            f->SetValue(TextoCentavos(carteira));
            // The net value is computed again before the save so that both changes are stored
            // together. This is skipped when the detail's parent is not the list or has no Regras.
            if (auto* lista = qobject_cast<TF_Titulo_Pagar*>(detalhe_.parent()); lista && lista->Regras)
                lista->Regras->Calcula_Valor_Liquido();
            gravaTitulo();
        }
    }
    // The favoured party is chosen only while the title has no modality row.
    for (const char* nome : {"edtFavorecido", "btnFavorecido"})
        if (auto* w = detalhe_.findChild<QWidget*>(QString::fromLatin1(nome)))
            w->setEnabled(!comLinhas);
    // A title generated from taxes keeps its lock: no "Ad&iciona", no favoured party.
    detalhe_.TravaTributacao();
}

bool AbaModalidadePagar::devolucao() const
{
    // The list that made the detail tells the goods-return mode.
    auto* lista = qobject_cast<TF_Titulo_Pagar*>(detalhe_.parent());
    // The value must be exactly 1. A detail opened without the list works in normal mode.
    return lista && lista->utiliza_devolucao == 1;
}

// The window is reused from one opening to the next, so its title, mode and saving context are set
// again before each use.
TF_Titulo_Pagar_Detalhe_Modalidade& AbaModalidadePagar::preparaJanela()
{
    TF_Titulo_Pagar_Detalhe_Modalidade& janela = *F_Titulo_Pagar_Detalhe_Modalidade;
    janela.Titulo = detalhe_.MainTable;
    auto* lista = qobject_cast<TF_Titulo_Pagar*>(detalhe_.parent());
    janela.utiliza_devolucao = lista ? lista->utiliza_devolucao : 0;
    janela.ContextoGravacao = [this] { return Linhas.Contexto(); };
    return janela;
}

// Goods-return mode: the row is already in insert or edit; the window is
// shown on it, and a row it did not post is dropped.
void AbaModalidadePagar::mostraNaDevolucao()
{
    TF_Titulo_Pagar_Detalhe_Modalidade& janela = *F_Titulo_Pagar_Detalhe_Modalidade;
    janela.MainTable = &Linhas.Q_Titulo_Modalidade;
    db::Query& q = Linhas.Q_Titulo_Modalidade;
    // The guard also runs when exec throws, so the dataset is not left in the middle of an edit. A
    // posted row is no longer in edit or insert and is kept.
    auto descarta = qScopeGuard([&q] {
        if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert)
            q.Cancel();
    });
    janela.exec();
}

// Saves a title being edited, or puts a browsed one in edit, then inserts the row through the
// window.
void AbaModalidadePagar::SpeedButton1Click()
{
    if (SpeedButton1->isEnabled()) {
        if (tituloEditando())
            gravaTitulo();
        else if (detalhe_.MainTable->State() == db::DataSetState::Browse)
            detalhe_.MainTable->Edit();
        TF_Titulo_Pagar_Detalhe_Modalidade& janela = preparaJanela();
        // The key is read after the save above, so the rows are opened for the title as stored.
        Linhas.Abre(chave());
        if (devolucao()) {
            Linhas.Novo();
            mostraNaDevolucao();
        } else {
            db::Query* linhas = &Linhas.Q_Titulo_Modalidade;
            janela.NovoRegistro(linhas);
        }
    }
    // Whether or not the button was enabled.
    if (detalhe_.MainTable->State() == db::DataSetState::Browse)
        detalhe_.MainTable->Edit();
    AbreModalidades();
}

// Unlike "Ad&iciona", this saves the title only when it is being inserted; a title already in edit
// is left unsaved.
void AbaModalidadePagar::SpeedButton2Click()
{
    if (detalhe_.MainTable->State() == db::DataSetState::Insert)
        gravaTitulo();
    if (Linhas.Q_Titulo_Modalidade.IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Modalidade& janela = preparaJanela();
    if (devolucao()) {
        Linhas.Q_Titulo_Modalidade.Edit();
        mostraNaDevolucao();
    } else {
        db::Query* linhas = &Linhas.Q_Titulo_Modalidade;
        janela.AlteraRegistro(linhas);
    }
    AbreModalidades();
}

void AbaModalidadePagar::SpeedButton3Click()
{
    db::Query& q = Linhas.Q_Titulo_Modalidade;
    if (q.IsEmpty())
        return;
    if (devolucao()) {
        // Applied at once, inside the wizard's transaction.
        q.Delete();
        // If applying fails, the pending deletion is dropped and the exception goes on to the
        // caller, so AbreModalidades is not reached.
        try {
            q.ApplyUpdates();
        } catch (...) {
            q.CancelUpdates();
            throw;
        }
        q.CommitUpdates();
    } else {
        db::Query* linhas = &q;
        preparaJanela().ExcluiRegistro(linhas);
    }
    AbreModalidades();
}

// Mounting twice on the same detail returns the existing tab. A new one is owned by the detail,
// its QObject parent.
AbaModalidadePagar* MontaAbaModalidade(TF_Titulo_Pagar_Detalhe& detalhe)
{
    if (AbaModalidadePagar* ja = AbaModalidadeDe(detalhe))
        return ja;
    return new AbaModalidadePagar(detalhe);
}

AbaModalidadePagar* AbaModalidadeDe(TF_Titulo_Pagar_Detalhe& detalhe)
{
    return detalhe.findChild<AbaModalidadePagar*>(QStringLiteral("AbaModalidadePagar"), Qt::FindDirectChildrenOnly);
}

namespace {
using Montador = void (*)(TF_Titulo_Pagar_Detalhe&);
void montaNoDetalhe(TF_Titulo_Pagar_Detalhe& d) { MontaAbaModalidade(d); }
// std::function::target gives a pointer only when the stored type is exactly Montador, so other
// kinds of callable yield null and are never taken for ours.
bool ehNosso(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& m)
{
    const Montador* f = m.target<Montador>();
    return f && *f == &montaNoDetalhe;
}
} // namespace

void InstalaAbaModalidade()
{
    auto& m = TF_Titulo_Pagar_Detalhe::Montadores();
    // The cast stores the entry as a Montador, the type ehNosso looks for. It is what keeps a
    // second call from adding a duplicate.
    if (std::none_of(m.begin(), m.end(), ehNosso))
        m.push_back(Montador(&montaNoDetalhe));
}

// Removes the entry for details made later; a detail already built keeps its tab.
void DesinstalaAbaModalidade()
{
    auto& m = TF_Titulo_Pagar_Detalhe::Montadores();
    m.erase(std::remove_if(m.begin(), m.end(), ehNosso), m.end());
}

} // namespace kf::payables
