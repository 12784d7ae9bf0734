// The pick-list dialogs: their windows, the search conditions they bind and
// the title-click orderings they write (see the header for the decisions).
#include "core/forms/pesquisa_global.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/grid.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace kf {

namespace {

// Runs the modal lookup windows: a query fills a grid, the user may narrow or reorder it, and the
// chosen row's value goes back to the caller. One dialog binds a pattern to a parameter of a query
// it is given; the SQL family wraps the caller's SELECT and rewrites its condition on each search.
// The searches and orderings share one cycle: close the query, change its text or parameters,
// reopen it inside a read-only unit of work. Accepting or cancelling just sets the modal result,
// which the opening method reads once the window ends; a scope guard then closes the query.
const QString marcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString marcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
const QString parametroValor = QStringLiteral("VALOR_PESQUISA");
// The trailing SQL comment tells an ordering written by a title click from one in the caller's own
// text. OrdenacaoPorColuna searches for it to decide the next direction, so both strings must stay
// exactly as written into the query.
const QString ordemAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString ordemDesc = QStringLiteral(" DESC /* ORDER DESC */");
// Start and end of the wrapper put around an ordered subquery. The same two strings are used to
// recognise text wrapped on an earlier click, which keeps the wrappers from nesting deeper with
// each click.
const QString envoltorioInicio = QStringLiteral("SELECT * FROM (");
const QString envoltorioFim = QStringLiteral(") X");

// The copies are held by value, so they outlive the replacement of the SQL text and can be put
// back afterwards, also when the new text fails and the old one returns.
std::vector<db::Param> copiaParametros(db::Query& query)
{
    std::vector<db::Param> copia;
    db::Params& params = query.GetParams();
    for (int i = 0; i < params.Count(); ++i)
        copia.push_back(params[i]);
    return copia;
}

// Matches by name, not position: a parameter that the current text no longer has is skipped, and
// one that is new to it keeps the value it has.
void devolveParametros(db::Query& query, const std::vector<db::Param>& copia)
{
    for (const db::Param& p : copia)
        if (db::Param* atual = query.GetParams().FindParam(p.Name()))
            *atual = p;
}

// The last line holding the marker; -1 when none does.
int ultimaLinhaCom(const QStringList& sql, const QString& marca)
{
    // Scans to the end rather than stopping at the first hit, because the caller's SELECT sits
    // above the dialog's own markers and might contain the same words.
    int linha = -1;
    for (int i = 0; i < sql.size(); ++i)
        if (sql[i].contains(marca))
            linha = i;
    return linha;
}

// Shifts just the UTF-16 units within de..ate; digits, signs and accented letters stay as they
// are. With 'a', 'z' and a shift of -32, "ação 1" becomes "AçãO 1".
QString trocaLetras(const QString& text, char de, char ate, int desloca)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= ushort(de) && c.unicode() <= ushort(ate))
            c = QChar(ushort(c.unicode() + desloca));
    return out;
}

QHBoxLayout* linha(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

QRadioButton* radio(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setToolTip(hint);
    return r;
}

} // namespace

// Closes the query on each way out of the opening method: accepted, cancelled or an exception. A
// return expression is evaluated before this runs, so a field value can still be read in the
// return statement.
FechaAoSair::~FechaAoSair()
{
    q->Close();
}

// The unit of work is created before the query is closed, so an exception while finding the
// database or starting the unit leaves the current rows open. The unit lasts until this function
// returns and thus covers the whole Open.
void ReabreSomenteLeitura(db::Query& query)
{
    db::UnitOfWork unidade(db::Database::require(query.DatabaseName()), db::UnitOfWork::Mode::ReadOnly);
    query.Close();
    query.Open();
}

// Gives the SQL expression that lets a column be compared with typed text. Text columns, and those
// of unknown type, pass unchanged; a date and time column is reduced to its day, so 5 March 2024
// at 14:30 compares as "05/03/2024". Other types use the database's default TO_CHAR form.
QString ColunaComoTexto(const QString& coluna, db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::String:
    case db::FieldType::Memo:
    case db::FieldType::Unknown:
        return coluna;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return QStringLiteral("TO_CHAR(%1, 'DD/MM/YYYY')").arg(coluna);
    default:
        return QStringLiteral("TO_CHAR(%1)").arg(coluna);
    }
}

QString MaiusculasAZ(const QString& text)
{
    return trocaLetras(text, 'a', 'z', 'A' - 'a');
}

QString MinusculasAZ(const QString& text)
{
    return trocaLetras(text, 'A', 'Z', 'a' - 'A');
}

// ---------------------------------------------------------------- ordering

QString OrdenacaoPorColuna(const QString& S, const QString& fieldName)
{
    // The same quoted form is used for writing the ordering and for finding it again, so the
    // comparisons below work on identical text.
    const QString F = forms::quotedFieldName(fieldName);
    const qsizetype fim = qMax<qsizetype>(0, S.size() - 2); // before the final CR LF
    const auto trecho = [&](qsizetype de, qsizetype ate) { return de < ate ? S.mid(de, ate - de) : QString(); };
    const QString porF = QStringLiteral(" order by ");

    // The statement is taken apart into head, condition C and ordering R, then put together with
    // the new ordering. S must end in CR LF, as fim drops its last two characters; the returned
    // text has no such ending, and the caller adds it on the next click.
    QString head, C, R;
    const QString corpo = S.left(fim);
    const qsizetype envolto = corpo.lastIndexOf(envoltorioFim);
    const QString resto = envolto >= 0 ? corpo.mid(envolto + envoltorioFim.size()) : QString();
    const QString lower = S.toLower();
    const qsizetype w = lower.indexOf(QStringLiteral("where"));
    const qsizetype o = lower.indexOf(QStringLiteral("order by"));
    // The text after the last ") X" must be empty or an outer ordering. Otherwise those characters
    // belong to something else in the statement and the general cases below apply.
    if (S.startsWith(envoltorioInicio) && envolto > 0 && (resto.isEmpty() || resto.startsWith(porF))) {
        // A text wrapped before: only the outer ordering changes.
        head = corpo.left(envolto + envoltorioFim.size());
        R = resto.mid(porF.size());
    } else if (o >= 0 && w >= 0 && o < w) {
        // An ordered subquery: split at those words it would lose its condition.
        head = envoltorioInicio + S + envoltorioFim;
    } else if (w >= 0 && o < 0) {
        // The 6 skips "where" and the blank after it; likewise the 9 used below skips "order by"
        // and its blank. trecho gives an empty string when the keyword ends the text.
        C = trecho(w + 6, fim);
        head = S.left(w);
    } else if (o >= 0 && w < 0) {
        R = trecho(o + 9, fim);
        head = S.left(o);
    } else if (w >= 0 && o >= 0) {
        C = trecho(w + 6, o);
        R = trecho(o + 9, fim);
        head = S.left(w);
    } else {
        head = S;
    }

    QString T = head;
    if (!C.trimmed().isEmpty())
        T += QStringLiteral(" where ") + C.trimmed();
    // Direction alternates on one column: the first click writes ASC, the second finds that mark
    // and writes DESC, the third finds no ASC mark and writes ASC again. Clicking another column
    // starts at ASC, since the mark is searched together with the column name.
    const QString D = S.contains(porF + F + ordemAsc) ? ordemDesc : ordemAsc;
    // When the present ordering is just the bare column, with no direction after it, the text
    // comes back without an ordering. The orderings written here carry a direction and so never
    // equal F.
    if (R != F)
        T += porF + F + D;
    return T;
}

// A grid that is null or not fed by a db::Query, or a null column, leaves everything untouched.
// Otherwise the new ordering is tried, and on failure the former text and parameters are restored
// and reopened before the action is aborted.
void OrdenaGridPorColuna(forms::DataGrid* grid, forms::GridColumn* column)
{
    forms::SqlWaitCursor wait;
    auto* query = grid ? dynamic_cast<db::Query*>(grid->DataSet()) : nullptr;
    if (!query || !column)
        return;
    // This is a copy of the lines, not a reference, because the query's own list is overwritten
    // below and the copy is the way back.
    const QStringList antigo = query->SQL();
    const QString S = antigo.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const std::vector<db::Param> parametros = copiaParametros(*query);
    const QString T = OrdenacaoPorColuna(S, forms::datasetFieldName(column));
    query->Close();
    // The whole statement becomes a single list entry that may hold line breaks; joining it again
    // on the next click gives the same text plus the final CR LF.
    query->SQL() = QStringList{T};
    devolveParametros(*query, parametros);
    try {
        ReabreSomenteLeitura(*query);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Erro no filtro!"), MsgType::Error, mbOK);
        query->Close();
        query->SQL() = antigo;
        devolveParametros(*query, parametros);
        ReabreSomenteLeitura(*query);
        SilentAbort();
    }
}

// ---------------------------------------------------------------- TF_PesquisaLista

TF_PesquisaLista::TF_PesquisaLista(const QString& name, QWidget* parent) : TForm(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    CreateToolBarStrip(forms::ToolBarFamily::First);
    B_OK = AddSpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, [this](QObject* s) { B_OKClick(s); });
    B_Cancela = AddSpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                               [this](QObject* s) { B_CancelaClick(s); });
    B_Tabela = AddSpeedButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {}, {}, false);
    Query = CreateDataset<db::Query>(QStringLiteral("Query"));
    Panel1 = new QFrame(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
}

// Called once from a derived constructor, after the query and Panel1 exist, since it sets the
// client area's layout and a Qt widget takes just one. The two handlers differ per dialog; the
// title click goes to the dialog's own DBGrid1TitleClick.
void TF_PesquisaLista::montaGrade(const QString& itemPesquisa, forms::TNotifyEvent pesquisar,
                                  forms::TNotifyEvent duploClique)
{
    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The rows are for choosing only; a double click therefore reaches the handler below instead
    // of opening a cell editor.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->SetDataSet(Query);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this, duploClique] { guarded([&] { duploClique(DBGrid1); }); });
    connect(DBGrid1, &forms::DataGrid::TitleClick, this, [this](forms::GridColumn* c) { DBGrid1TitleClick(c); });
    QMenu* menuGrade = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Pesquisar1 = AddMenuItem(menuGrade, QStringLiteral("Pesquisar1"), itemPesquisa, QKeySequence(Qt::Key_F3),
                             std::move(pesquisar));
    AddMenuSeparator(menuGrade, QStringLiteral("N1"));
    // In the grid's menu Return accepts the row, while the search area has a separate menu where
    // Return starts a search. Keep the two menus apart, or the key has two meanings in one place.
    OK1 = AddMenuItem(menuGrade, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                      [this](QObject* s) { B_OKClick(s); });
    Cancela1 = AddMenuItem(menuGrade, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                           QKeySequence(Qt::Key_Escape), [this](QObject* s) { B_CancelaClick(s); });
    SetControlPopupMenu(DBGrid1, menuGrade);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1);
}

void TF_PesquisaLista::B_OKClick(QObject*)
{
    SetModalResult(mrOk);
}

void TF_PesquisaLista::B_CancelaClick(QObject*)
{
    SetModalResult(mrCancel);
}

// Moves the focus to the rows after the search, so the next Return can accept one.
// QToolButton::click does nothing on a disabled button, and in that case only the focus moves.
void TF_PesquisaLista::pesquisaEVaiParaLista(QToolButton* busca)
{
    busca->click();
    DBGrid1->setFocus();
}

// ---------------------------------------------------------------- TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TF_PesquisaLista(QStringLiteral("F_PesquisaGlobal"), parent)
{
    QHBoxLayout* painel = linha(Panel1);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = forms::FlatButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([&] { B_PesquisaClick(B_Pesquisa); }); });
    // The three buttons exclude one another because Qt groups radio buttons that share a parent;
    // placing one in another container would break that.
    RadioButton1 = radio(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = radio(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                         QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = radio(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                         QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    painel->addWidget(Word_Search);
    painel->addWidget(B_Pesquisa);
    painel->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    painel->addWidget(RadioButton1);
    painel->addWidget(RadioButton2);
    painel->addWidget(RadioButton3);
    QMenu* menuPainel = CreatePopupMenu(QStringLiteral("PopupMenu2"));
    Pesquisar2 = AddMenuItem(menuPainel, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                             QKeySequence(Qt::Key_Return), [this](QObject* s) { Pesquisar2Click(s); });
    SetControlPopupMenu(Panel1, menuPainel);

    montaGrade(QStringLiteral("&Pesquisar"), [this](QObject* s) { Pesquisar1Click(s); },
               [this](QObject* s) { DBGrid1DblClick(s); });
    OnShow = [this](QObject* s) { FormShow(s); };
}

// Builds the LIKE pattern from the trimmed, upper-cased text: " ana " gives "%ANA%" by content,
// "ANA%" by start and "%ANA" by end. Empty text gives just wildcards, and a "%" typed by the user
// keeps its LIKE meaning.
QString TF_PesquisaGlobal::Padrao(const QString& text) const
{
    const QString t = MaiusculasAZ(text).trimmed();
    const QString pct = QStringLiteral("%");
    if (RadioButton2->isChecked())
        return t + pct;
    if (RadioButton3->isChecked())
        return pct + t;
    return pct + t + pct;
}

// The query's text has to contain a parameter named WordSearch whenever the search panel is in
// use.
void TF_PesquisaGlobal::setSearchParameter()
{
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(Padrao(Word_Search->text()));
}

// The caller supplies the query's text beforehand; the rows are opened by FormShow when the window
// appears. Result receives the field at ResultField, counted from 1, or an invalid QVariant on
// cancel. Results is replaced only on acceptance, so after a cancel it still holds the previous
// pick.
void TF_PesquisaGlobal::Open(QVariant& Result)
{
    // Clears the outcome of an earlier use, since the same dialog object can be opened again.
    SetModalResult(0);
    FechaAoSair fecha{Query};
    exec();
    if (ModalResult() != mrOk) {
        Result = QVariant();
        return;
    }
    Result = Query->Fields(ResultField - 1).Value();
    QVariantList linha;
    // The values are copied into Results now because the guard closes the query on return, and
    // GetResults may be called later.
    for (int i = 0; i < Query->FieldCount(); ++i)
        linha.append(Query->Fields(i).Value());
    Results = linha;
}

// Index counts from 1, like ResultField: with three fields 1 to 3 are valid, and 0 or 4 throws.
// Before the first accepted pick every index throws.
QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        throw Error(QStringLiteral("Índice de resultado fora dos limites: %1").arg(index));
    return Results[index - 1];
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    // Clearing comes before the parameter is set, so each opening starts with a wildcard-only
    // pattern and not with the text of the last search.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    // Without the search panel the WordSearch parameter is not touched, so a query that lacks it
    // can still be listed.
    if (WordSearch) {
        Word_Search->setFocus();
        setSearchParameter();
    }
    ReabreSomenteLeitura(*Query);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    setSearchParameter();
    ReabreSomenteLeitura(*Query);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* Sender)
{
    B_OKClick(Sender);
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject*)
{
    if (Pesquisar1->isEnabled())
        B_Pesquisa->click();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject*)
{
    pesquisaEVaiParaLista(B_Pesquisa);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(forms::GridColumn* Column)
{
    OrdenaGridPorColuna(DBGrid1, Column);
}

// ---------------------------------------------------------------- SQL lookups

TF_PesquisaSQL::Comparacao TF_PesquisaSQL::Predicado(const QString& operador, const QString& valor)
{
    const QString v = valor.trimmed();
    const QString p = QStringLiteral(":") + parametroValor;
    const QString pct = QStringLiteral("%");
    if (operador == QStringLiteral("Contendo"))
        return {QStringLiteral("LIKE ") + p, pct + v + pct};
    if (operador == QStringLiteral("Iniciado"))
        return {QStringLiteral("LIKE ") + p, v + pct};
    if (operador == QStringLiteral("Finalizado"))
        return {QStringLiteral("LIKE ") + p, pct + v};
    static const QStringList comparacoes{"=", "<", "<=", ">", ">=", "<>"};
    if (comparacoes.contains(operador))
        return {operador + QLatin1Char(' ') + p, v};
    throw Error(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
}

// Assembles the search row and the grid but leaves the search button without a handler; each
// derived constructor connects its own. perfil has been moved from by the time the body runs, so
// the body reads perfil_.
TF_PesquisaSQL::TF_PesquisaSQL(const QString& name, PerfilPesquisaSQL perfil, const QString& botaoBusca,
                               const QString& dicaBusca, const QString& itemPesquisa, QWidget* parent)
    : TF_PesquisaLista(name, parent), perfil_(std::move(perfil))
{
    QHBoxLayout* painel = linha(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(perfil_.operadores);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = radio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    B_Busca = forms::FlatButton(Panel1, botaoBusca, itemPesquisa, dicaBusca);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Word_Search, RadioMaiuscula,
                                                      RadioMinuscula, RadioIdentico, B_Busca})
        painel->addWidget(w);
    // Return in the text box goes through the button, so it is ignored while the button is
    // disabled.
    connect(Word_Search, &QLineEdit::returnPressed, this, [this] { B_Busca->click(); });

    QMenu* menuLocalizar = CreatePopupMenu(QStringLiteral("PopupMenu2"));
    Localizar1 = AddMenuItem(menuLocalizar, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                             QKeySequence(Qt::Key_Return), [this](QObject* s) { Localizar1Click(s); });

    montaGrade(itemPesquisa, [this](QObject* s) { Pesquisar1Click(s); }, [this](QObject* s) { B_OKClick(s); });
    // The menu with the Return shortcut hangs either on the text box alone or on the whole panel,
    // as the profile says.
    SetControlPopupMenu(perfil_.localizarNoCampo ? static_cast<QWidget*>(Word_Search) : Panel1, menuLocalizar);
}

// The opening, the search and the title click all reopen through here, so the ROWID column is
// hidden again each time.
void TF_PesquisaSQL::reabre()
{
    ReabreSomenteLeitura(*Query);
    if (perfil_.ocultaRowid)
        ocultaRowid();
}

// Hides only the grid column. The field stays in the query, so it can still be the returned field
// and still counts in the field numbers.
void TF_PesquisaSQL::ocultaRowid()
{
    for (forms::GridColumn* c : DBGrid1->Columns())
        if (c->FieldName().toUpper() == QStringLiteral("ROWID"))
            c->SetVisible(false);
}

// Wraps the caller's SELECT, opens it and then shows the window. ResultField, DefaultField and
// DefaultOperator count from 1. Returns an invalid QVariant on cancel.
QVariant TF_PesquisaSQL::abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                              pgStyle Style, const QString& OrderField)
{
    FechaAoSair fecha{Query};
    Query->Close();
    // As the SELECT is a subquery, a condition can be added after it on its result columns, even
    // when it has a WHERE of its own. The two marker lines show pesquisa where that condition
    // goes; the optional ordering follows the second marker, so a search does not remove it.
    Query->SQL() = QStringList{envoltorioInicio, SQL, QStringLiteral(")"), marcaWhere, marcaOrderBy};
    if (!OrderField.trimmed().isEmpty())
        Query->SQL().append(QStringLiteral("ORDER BY ") + forms::quotedFieldName(OrderField.trimmed()));
    // The query must be open before the column list is filled, because the names come from its
    // fields.
    reabre();

    const bool busca = Style == pgWordSearch;
    B_Busca->setVisible(busca);
    Panel1->setVisible(busca);
    Pesquisar1->setEnabled(busca);
    Tag = busca ? 1 : 0;
    if (busca) {
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->addItem(Query->Fields(i).FieldName());
        // DefaultField 2 selects index 1. A value of 0 leaves nothing selected; for the operator
        // below that means an empty name, which Predicado rejects on searching.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // ROWID is removed after the selection so that DefaultField counts all the query's fields.
        // With ROWID, NOME, CIDADE and DefaultField 2, NOME is selected and stays so when ROWID
        // goes. The loop runs backwards because a removal shifts the later items.
        if (perfil_.ocultaRowid)
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).toUpper() == QStringLiteral("ROWID"))
                    ComboBox1->removeItem(i);
    }

    SetModalResult(0);
    exec();
    if (ModalResult() != mrOk)
        return QVariant();
    return Query->Fields(ResultField - 1).Value();
}

QString TF_PesquisaSQL::parametroPesquisa()
{
    return parametroValor;
}

QString TF_PesquisaSQL::marcadorWhere()
{
    return marcaWhere;
}

QString TF_PesquisaSQL::marcadorOrderBy()
{
    return marcaOrderBy;
}

// Combines column, operator and letter case into the WHERE line and the value to bind. With upper
// case, a text column NOME, "Contendo" and "ana", the line is WHERE UPPER(column) LIKE
// :VALOR_PESQUISA and the value "%ANA%".
TF_PesquisaSQL::Condicao TF_PesquisaSQL::condicaoPesquisa()
{
    const QString nome = ComboBox1->currentText();
    const QString coluna = forms::quotedFieldName(nome);
    // The field type is known only while the query is open. With no field found the type is
    // Unknown, and the column is used without conversion.
    const db::Field* field = Query->Active() ? Query->FindField(nome) : nullptr;
    const db::FieldType tipo = field ? field->DataType() : db::FieldType::Unknown;
    const QString operador = ComboBox2->currentText();
    // Called with an empty value just to learn whether the operator is a LIKE; an invalid operator
    // already throws here, before the query is changed.
    const bool semelhante = Predicado(operador, {}).texto.startsWith(QStringLiteral("LIKE"));

    QString expressao, valor;
    if (RadioMaiuscula->isChecked()) {
        expressao = QStringLiteral("UPPER(%1)").arg(ColunaComoTexto(coluna, tipo));
        valor = MaiusculasAZ(Word_Search->text());
    } else if (RadioMinuscula->isChecked()) {
        expressao = QStringLiteral("LOWER(%1)").arg(ColunaComoTexto(coluna, tipo));
        valor = MinusculasAZ(Word_Search->text());
    } else {
        // Without a letter-case change, a LIKE still needs the column as text, while the other
        // operators compare the column itself.
        expressao = semelhante ? ColunaComoTexto(coluna, tipo) : coluna;
        valor = Word_Search->text();
    }
    const Comparacao comparacao = Predicado(operador, valor);
    return {QStringLiteral("WHERE ") + expressao + QLatin1Char(' ') + comparacao.texto, comparacao.valor};
}

void TF_PesquisaSQL::pesquisa()
{
    forms::SqlWaitCursor wait;
    // Built before Close, as it reads field types from the open query; if it throws, the current
    // rows remain.
    const Condicao condicao = condicaoPesquisa();
    Query->Close();
    QStringList& sql = Query->SQL();
    int w = ultimaLinhaCom(sql, marcaWhere);
    const int o = ultimaLinhaCom(sql, marcaOrderBy);
    if (w < 0)
        w = int(sql.size());
    else if (o > w)
        sql.erase(sql.begin() + w, sql.begin() + o);
    sql.insert(w, marcaWhere);
    sql.insert(w + 1, condicao.linha);
    Query->ParamByName(parametroValor).SetAsString(condicao.valor);
    reabre();
}

// A single match is accepted at once, without a further choice. With two or more the cursor goes
// to the first row and the action is aborted, leaving the list for the user; with none the window
// simply stays open.
void TF_PesquisaSQL::escolheUnicaOuPara()
{
    const int linhas = Query->RecordCount();
    if (linhas == 1) {
        B_OKClick(B_Busca);
    } else if (linhas >= 2) {
        Query->First();
        SilentAbort();
    }
}

// Only emptiness counts: a single blank enables the button, though Predicado trims it away later.
void TF_PesquisaSQL::habilitaBusca()
{
    B_Busca->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaSQL::Pesquisar1Click(QObject*)
{
    if (Pesquisar1->isEnabled())
        B_Busca->click();
}

void TF_PesquisaSQL::Localizar1Click(QObject*)
{
    pesquisaEVaiParaLista(B_Busca);
}

void TF_PesquisaSQL::DBGrid1TitleClick(forms::GridColumn* Column)
{
    forms::SqlWaitCursor wait;
    // The name is read from the column before the query is closed and its text edited in place.
    const QString nome = forms::datasetFieldName(Column);
    Query->Close();
    forms::OrdenaSQLPorCampo(Query->SQL(), nome);
    reabre();
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaSQL(QStringLiteral("F_PesquisaGlobal2"),
                     {{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, false, false},
                     QStringLiteral("B_Pesquisa"), {}, QStringLiteral("&Pesquisar"), parent)
{
    B_Pesquisa = B_Busca;
    SetKeyPreview(true);
    // Found by the object name given in montaGrade, which the base constructor has already run;
    // renaming that menu would make this lookup return null.
    SetPopupMenu(findChild<QMenu*>(QStringLiteral("PopupMenu1")));
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([&] { B_PesquisaClick(B_Pesquisa); }); });
    OnShow = [this](QObject* s) { FormShow(s); };
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return abre(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    pesquisa();
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // isVisibleTo asks whether the box would show once the form does, so it works while the form
    // is still appearing and is false when the panel was hidden.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

PerfilPesquisaSQL TF_PesquisaSQL::perfilLocaliza(bool ocultaRowid)
{
    return {{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, ocultaRowid, true};
}

void TF_PesquisaSQL::ligaLocaliza(forms::TNotifyEvent clique, forms::TNotifyEvent mudou)
{
    // The text box starts empty and textChanged fires only on a change, so the button's first
    // state has to be set by hand.
    B_Busca->setEnabled(false);
    connect(B_Busca, &QToolButton::clicked, this, [this, clique] { guarded([&] { clique(B_Busca); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this, mudou] { guarded([&] { mudou(Word_Search); }); });
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TF_PesquisaSQL(QStringLiteral("F_PesquisaGlobal5"), perfilLocaliza(true), QStringLiteral("B_Localiza"),
                     QStringLiteral("Localiza um registro"), QStringLiteral("&Localizar"), parent)
{
    B_Localiza = B_Busca;
    ligaLocaliza([this](QObject* s) { B_LocalizaClick(s); }, [this](QObject* s) { Word_SearchChange(s); });
    // Hides ROWID after any opening of the query, also one that does not pass through reabre.
    Query->AfterOpen = [this](db::Dataset&) { QueryAfterOpen(); };
    OnShow = [this](QObject* s) { FormShow(s); };
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return abre(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    pesquisa();
    escolheUnicaOuPara();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    habilitaBusca();
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    // Tag was set to 1 by abre when searching is on. The text of the previous use is kept, so
    // selecting it lets the user type over it or search with it again.
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event)
{
    // Keeps the position the window had before the base class handled the event, undoing any move
    // made there.
    const QPoint lugar = pos();
    TF_PesquisaSQL::showEvent(event);
    move(lugar);
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    ocultaRowid();
}

} // namespace kf
