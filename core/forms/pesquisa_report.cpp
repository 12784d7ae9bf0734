// The multi-select lookup (see the header for the decisions).
#include "core/forms/pesquisa_report.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace kf {

namespace {

// Kept in capitals because field names are put in capitals before being compared with it.
constexpr QLatin1String campoSel("SEL");

// The dialog's cell colours applied over the grid's style sheet.
class CoresDasCelulas : public QStyledItemDelegate {
public:
    // The form is the QObject parent and so deletes the delegate; a view does not take ownership
    // of the delegate set on it.
    explicit CoresDasCelulas(TF_PesquisaGlobal5Report* form) : QStyledItemDelegate(form), form_(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills text, features and palette from the model, so it runs first; run later it
        // could overwrite the changes made below.
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selecionada = option->state.testFlag(QStyle::State_Selected);
        const auto cor = form_->cxGrid1DBTableView1CustomDrawCell(index.row(), selecionada);
        // The check column shows SEL as a check box (1 ticked, 0 not).
        if (index.column() == 0 && form_->pnlMultiplasSelecao->isVisibleTo(form_)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = index.data().toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
            option->text.clear();
        }
        if (selecionada) {
            option->palette.setColor(QPalette::Highlight, cor.fundo);
            option->palette.setColor(QPalette::HighlightedText, cor.texto);
        } else {
            option->palette.setColor(QPalette::Text, cor.texto);
        }
    }

private:
    TF_PesquisaGlobal5Report* form_;
};

// A button or check box with its caption and component name.
template <class T> T* controle(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new T(caption, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaSQL(QStringLiteral("F_PesquisaGlobal5Report"), perfilLocaliza(false), QStringLiteral("B_Localiza"),
                     QStringLiteral("Localiza um registro"), QStringLiteral("&Localizar"), parent)
{
    B_Localiza = B_Busca;
    ligaLocaliza([this](QObject* s) { B_LocalizaClick(s); }, [this](QObject* s) { Word_SearchChange(s); });
    Query->SetCachedUpdates(true);
    Query->SetUpdateObject(&UPD_Query);
    Query->AfterOpen = [this](db::Dataset&) { configuraColunas(); };
    montaGradeDeSelecao();
    montaPainelAtivo();
    montaPainelSelecao();
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, forms::TCloseAction& action) {
        bool podeFechar = true;
        FormCloseQuery(s, podeFechar);
        if (!podeFechar)
            action = forms::caNone;
    };
    FormCreate(this);
}

// The list's grid: styled by "Default", whole rows selected, the dialog's
// colours, its own double click, and the check column ticked by a click.
void TF_PesquisaGlobal5Report::montaGradeDeSelecao()
{
    cxGrid1DBTableView1 = DBGrid1;
    DBGrid1->SetStyles(&forms::StyleRepository::instance().Default());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setItemDelegate(new CoresDasCelulas(this));
    // Removes any double-click connection already made to this form, or one double click could run
    // two handlers. It has to come before the connect below, which it would otherwise undo.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([&] { cxGrid1DBTableView1DblClick(DBGrid1); }); });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        guarded([&] {
            if (index.column() == 0 && pnlMultiplasSelecao->isVisibleTo(this) && !Query->IsEmpty())
                marcaLinhaAtual(Query->FieldByName(campoSel).AsInteger() == 1 ? 0 : 1);
        });
    });
}

// "Ativos" and "Inativos" below the search panel; each click searches again.
void TF_PesquisaGlobal5Report::montaPainelAtivo()
{
    pnlAtivo = new QFrame(ClientArea());
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* linha = new QHBoxLayout(pnlAtivo);
    chkAtivos = controle<QCheckBox>(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
    chkInativos = controle<QCheckBox>(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
    linha->addWidget(chkAtivos);
    linha->addWidget(chkInativos);
    linha->addStretch();
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { guarded([&] { chkAtivosClick(chkAtivos); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { guarded([&] { chkInativosClick(chkInativos); }); });
    // Index 1 puts the panel right after the layout's first item. The cast is unchecked, so the
    // client area's layout must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(ClientArea()->layout())->insertWidget(1, pnlAtivo);
}

// The buttons that tick all, none or the inverse, below the grid.
void TF_PesquisaGlobal5Report::montaPainelSelecao()
{
    pnlMultiplasSelecao = new QFrame(ClientArea());
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* linha = new QHBoxLayout(pnlMultiplasSelecao);
    const struct {
        QPushButton*& botao;
        const char* nome;
        QString titulo;
        void (TF_PesquisaGlobal5Report::*clique)(QObject*);
    } botoes[] = {
        {b_SelecionarTodos, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"),
         &TF_PesquisaGlobal5Report::b_SelecionarTodosClick},
        {b_DesmarcarTodos, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
         &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick},
        {b_InverterSelecao, "b_InverterSelecao", QStringLiteral("Inverter Seleção"),
         &TF_PesquisaGlobal5Report::b_InverterSelecaoClick},
    };
    for (const auto& b : botoes) {
        QPushButton* botao = controle<QPushButton>(pnlMultiplasSelecao, QString::fromLatin1(b.nome), b.titulo);
        b.botao = botao;
        linha->addWidget(botao);
        // Copied out of the table because the table is gone by the time the button is clicked; the
        // lambda must not hold a reference to b.
        const auto clique = b.clique;
        connect(botao, &QPushButton::clicked, this, [this, botao, clique] { guarded([&] { (this->*clique)(botao); }); });
    }
    linha->addStretch();
    static_cast<QVBoxLayout*>(ClientArea()->layout())->addWidget(pnlMultiplasSelecao);
}

void TF_PesquisaGlobal5Report::ResetaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*)
{
    ResetaParametros();
}

// An exception from abreLista becomes a null answer. The record is reset here on failure, by
// abreLista after OK and by FormCloseQuery on another close, so the next caller starts from the
// defaults.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    try {
        return abreLista();
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        Query->Close();
        ResetaParametros();
        Application::instance().handleException(erro);
        return nullptr;
    }
}

// A key missing from the map keeps the record's current value: after a reset, a map with just Sql
// and ResultField opens with DefaultField 2 and DefaultOperator 3. nomeCampoAtivo is not converted
// and must come in capitals.
QVariant TF_PesquisaGlobal5Report::Open(const QVariantMap& parametros)
{
    TParametrosPesquisa& p = parametrosPesquisa;
    p.Sql = parametros.value(QStringLiteral("Sql"), p.Sql).toString();
    p.ResultField = parametros.value(QStringLiteral("ResultField"), p.ResultField);
    p.DefaultField = parametros.value(QStringLiteral("DefaultField"), p.DefaultField);
    p.DefaultOperator = parametros.value(QStringLiteral("DefaultOperator"), p.DefaultOperator);
    p.nomeCampoAtivo = parametros.value(QStringLiteral("nomeCampoAtivo"), p.nomeCampoAtivo).toString();
    p.Style = pgStyle(parametros.value(QStringLiteral("Style"), int(p.Style)).toInt());
    p.utilizaMultiplasSelecao =
        parametros.value(QStringLiteral("utilizaMultiplasSelecao"), p.utilizaMultiplasSelecao).toBool();
    const std::unique_ptr<QStringList> resposta = Open();
    // OK with no ticks among several rows gives a valid QVariant holding an empty list, which the
    // host can tell from the null one.
    return resposta ? QVariant(*resposta) : QVariant();
}

void TF_PesquisaGlobal5Report::escreveSqlEnvolvido()
{
    // The caller's SQL is one list item and each marker another, so a search can find the marker
    // by an exact match and insert its condition just below.
    Query->SQL() = QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                               marcadorWhere(), marcadorOrderBy()};
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::abreLista()
{
    // Declared first so that the query closes on every way out, but only after the answer has been
    // read from it.
    FechaAoSair fecha{Query};
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multipla);
    // With no name given, ATIVO is assumed when that text appears in the SQL, in any case. The
    // name is settled before reabre because the opening runs configuraColunas, which counts the
    // fields by it.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

    Query->Close();
    escreveSqlEnvolvido();
    // This first opening has no condition; it supplies the field names for ComboBox1 and the open
    // fields the search reads. The search posted by FormShow then reopens the list with the
    // panel's condition.
    reabre();

    // The extra field allowed with multi-select is SEL. The exception ends in Open, which answers
    // none.
    const int maximo = multipla ? 10 : 9;
    if (Query->FieldCount() > maximo)
        throw Error(QStringLiteral("A pesquisa mostra no máximo %1 campos, e a consulta tem %2!")
                        .arg(maximo)
                        .arg(Query->FieldCount()));
    ComboBox1->clear();
    for (const QString& nome : Query->FieldNames())
        if (nome.toUpper() != p.nomeCampoAtivo && nome.toUpper() != campoSel)
            ComboBox1->addItem(nome);
    // Positions count from 1 within the combo, where SEL and the active column are left out. With
    // fields SEL, ID, NOME, ATIVO it holds ID and NOME, so DefaultField 2 gives index 1, NOME. A 0
    // gives -1, which selects nothing.
    ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
    ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
    Tag = 1;

    // The instance is reused, so the result of an earlier use must not be taken for this one's.
    SetModalResult(0);
    exec();
    if (ModalResult() != mrOk)
        return nullptr;
    std::unique_ptr<QStringList> lista = resposta();
    ResetaParametros();
    return lista;
}

// After every opening: the fields after the remaining names hidden (the
// active column among them when it comes last), the check column without a
// caption, widths by the number of names.
void TF_PesquisaGlobal5Report::configuraColunas()
{
    const QString ativo = parametrosPesquisa.nomeCampoAtivo;
    // With SEL, ID, NOME, ATIVO and the active name ATIVO, restantes is 3: columns 0 to 2 show and
    // column 3 is hidden. With no active name every field counts.
    int restantes = 0;
    for (const QString& nome : Query->FieldNames())
        restantes += nome.toUpper() != ativo ? 1 : 0;
    const QList<forms::GridColumn*>& colunas = DBGrid1->Columns();
    for (int i = 0; i < colunas.size(); ++i)
        colunas[i]->SetVisible(i < restantes);
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    if (multipla && !colunas.isEmpty())
        colunas[0]->SetCaption(QStringLiteral(" "));
    // SEL is not counted as a name. Up to three names stretch to fill the grid; from four on, the
    // columns are sized to their contents and the user can drag them.
    const int nomes = restantes - (multipla ? 1 : 0);
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    if (nomes > 3) {
        titulos->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->resizeColumnsToContents();
    } else {
        titulos->setSectionResizeMode(QHeaderView::Stretch);
    }
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::resposta()
{
    Query->CheckBrowseMode();
    auto lista = std::make_unique<QStringList>();
    const int resultField = parametrosPesquisa.ResultField.toInt();
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        *lista << Query->Fields(resultField - 1).AsString();
        return lista;
    }
    // Counted from 0 among all fields: the ResultField-th field after SEL.
    db::Field& valor = Query->Fields(resultField);
    db::Field& sel = Query->FieldByName(campoSel);
    // A lone row is the answer whether ticked or not, because the search presses OK on it without
    // ticking it.
    if (Query->RecordCount() == 1) {
        Query->First();
        *lista << valor.AsString();
        return lista;
    }
    // Both references follow the current row as Next moves it. Answers come in list order, and no
    // ticks give an empty list, not nullptr.
    for (Query->First(); !Query->Eof(); Query->Next())
        if (sel.AsInteger() == 1)
            *lista << valor.AsString();
    return lista;
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // setChecked does not emit clicked, so these two lines start no search; the one posted below
    // does.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    // The handler is called directly because the button is disabled while the edit is empty. The
    // dialog may have closed before the timer fires, hence the isVisible test.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            guarded([&] { B_LocalizaClick(B_Localiza); });
    });
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool& CanClose)
{
    // After OK the record stays, because abreLista still reads the answer by it.
    if (ModalResult() != mrOk)
        ResetaParametros();
    CanClose = true;
}

// An open query supplies its own spelling of the column; the capitals in the record serve when it
// is closed or has no such field.
QString TF_PesquisaGlobal5Report::colunaAtiva() const
{
    const QString& nome = parametrosPesquisa.nomeCampoAtivo;
    const db::Field* campo = Query->Active() ? Query->FindField(nome) : nullptr;
    return forms::quotedFieldName(campo ? campo->FieldName() : nome);
}

// Rewrites the whole text at each search, so earlier conditions do not pile up. A LIKE search on
// NOME with just Ativos ticked puts, quoting aside, WHERE NOME LIKE :VALOR_PESQUISA and then AND
// ATIVO = 1 between the markers.
void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    const bool filtroAtivo = pnlAtivo->isVisibleTo(this);
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    // Unticking the last box lands here too, and the list stays as it was.
    if (filtroAtivo && !ativos && !inativos) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), MsgType::Information,
                   mbOK);
        return;
    }
    forms::SqlWaitCursor wait;
    // Both calls read the open query's fields, so they must come before Close.
    const Condicao condicao = condicaoPesquisa();
    const QString coluna = colunaAtiva();
    Query->Close();
    escreveSqlEnvolvido();
    QStringList& sql = Query->SQL();
    const int w = int(sql.indexOf(marcadorWhere()));
    sql.insert(w + 1, condicao.linha);
    if (filtroAtivo) {
        // The line begins with AND, so it must follow the WHERE line. With both boxes ticked it is
        // empty, and rows whose flag is neither 0 nor 1 are listed as well.
        const QString situacao = ativos && inativos ? QString()
                                 : ativos           ? QStringLiteral("AND %1 = 1").arg(coluna)
                                                    : QStringLiteral("AND %1 = 0").arg(coluna);
        sql.insert(w + 2, situacao);
    }
    // The parameter comes with the inserted condition, so it is bound after the lines are in place
    // and before the reopening.
    Query->ParamByName(parametroPesquisa()).SetAsString(condicao.valor);
    reabre();
    // Must stay last: with two or more rows it ends in a silent abort, and nothing placed after it
    // would run.
    escolheUnicaOuPara();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*)
{
    B_LocalizaClick(chkAtivos);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*)
{
    B_LocalizaClick(chkInativos);
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*)
{
    habilitaBusca();
}

void TF_PesquisaGlobal5Report::marcaLinhaAtual(int valor)
{
    Query->Edit();
    Query->FieldByName(campoSel).SetAsInteger(valor);
    Query->Post();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* Sender)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // Set to 1, not inverted, so a double click on a row already ticked keeps it in the answer
    // along with the other ticked ones.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        marcaLinhaAtual(1);
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5Report::marcaTodos(const std::function<int(int atual)>& regra)
{
    if (!Query->Active())
        reabre();
    const int atual = Query->RecNo();
    db::Field& sel = Query->FieldByName(campoSel);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const int novo = regra(sel.AsInteger());
        Query->Edit();
        sel.SetAsInteger(novo);
        Query->Post();
    }
    // With no current row beforehand there is no position to go back to.
    if (atual > 0)
        Query->SetRecNo(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*)
{
    marcaTodos([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*)
{
    marcaTodos([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*)
{
    // Any value but 1 counts as unticked and becomes 1.
    marcaTodos([](int atual) { return atual == 1 ? 0 : 1; });
}

TF_PesquisaGlobal5Report::CorCelula TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row,
                                                                                              bool selected) const
{
    // Tested first, so a selected inactive row is white and not red. 6956042 is hex 6A240A in
    // blue, green, red order, hence #0A246A.
    if (selected)
        return {forms::colorFromBGR(6956042), QColor(Qt::white)};
    if (pnlAtivo->isVisibleTo(this) && Query->Active()) {
        const db::Field* ativo = Query->FindField(parametrosPesquisa.nomeCampoAtivo);
        // A missing column leaves the row black; any value but "1", an empty one included, makes
        // it red.
        if (ativo && Query->valueAt(row, ativo->Index()).toString() != QLatin1String("1"))
            return {QColor(), QColor(Qt::red)};
    }
    return {QColor(), QColor(Qt::black)};
}

} // namespace kf
