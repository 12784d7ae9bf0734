// The list form (see the header for the decisions).
#include "core/forms/entry_grid.h"

#include "core/app/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/filtro_global.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "core/report/listagem.h"
#include "core/report/report_preview.h"
#include "core/routines/direitos.h"

#include <QApplication>
#include <QRegularExpression>

namespace kf::forms {

namespace {

// Runs a list window over a main query: user rights, filtering, ordering by title, printing and
// the re-reading of one row. FormShow needs MainTable set by then; it keeps the starting SQL,
// applies the rights to the buttons and opens the list. Filtering goes through filtra, which hands
// the saved criterion, ordering and extra condition to a dialog, then puts the returned SQL into
// MainTableFiltro and saves the new state. A title click rewrites the text of the column's query
// from the ordering marker on and, on a list form, saves its field, so the next filter dialog
// starts from that ordering.
const QString marcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
const QString ordemAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString ordemDesc = QStringLiteral(" DESC /* ORDER DESC */");

// The list form whose filter query this is, when the column's grid sits on one.
TF_EntryGrid2* listaDoFiltro(GridColumn* column, db::Query* query)
{
    // Null when the grid sits on another kind of window or shows a query other than the filtered
    // one; the ordering still works then, but no form remembers it.
    auto* lista = qobject_cast<TF_EntryGrid2*>(column->Grid()->window());
    return lista && lista->MainTableFiltro == query ? lista : nullptr;
}

// Orders the column's query by its field: replaces what follows the ordering
// marker, or wraps the SQL once when it has none, and reopens it read-only.
// With a direction, ascending unless it is ordered ascending by that field.
void ordenaPelaColuna(GridColumn* column, bool comDirecao)
{
    db::Query* query = queryOfColumn(column);
    if (!query)
        return;
    SqlWaitCursor wait;
    const QString q = quotedFieldName(datasetFieldName(column));
    QString texto = query->SQLText();
    QString direcao;
    // The direction must be read before the old ordering is cut off below. The search is
    // case-sensitive and includes the ASC comment, so an "order by" written by the filter dialog,
    // or one made without a direction, does not match and the first title click gives ascending.
    if (comDirecao)
        direcao = texto.contains(QStringLiteral("ORDER BY ") + q + ordemAsc) ? ordemDesc : ordemAsc;
    // The filter dialog writes this same marker before its own ordering, so both spellings must
    // stay equal. "SELECT * FROM T" becomes "SELECT * FROM (SELECT * FROM T) X" plus the marker on
    // the first click; the second click finds the marker, keeps what stands before it and adds no
    // further wrapping.
    const qsizetype marca = texto.indexOf(marcaOrderBy);
    texto = marca >= 0 ? texto.left(marca) : QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X");
    query->Close();
    query->SetSQLText(texto);
    query->SQL() << marcaOrderBy << QStringLiteral("ORDER BY ") + q + direcao;
    ReabreSomenteLeitura(*query);
    // The field is saved without its direction, in the form SetOrdemCommaText reads when the
    // filter dialog is next prepared.
    if (TF_EntryGrid2* lista = listaDoFiltro(column, query))
        lista->ULTIMO_ORDER_BY_Filtro = q;
}

// The printed listing's view of a grid.
report::GridDescription descricaoDaGrade(const DataGrid& grid, report::GridKind kind)
{
    report::GridDescription d;
    d.kind = kind;
    d.dataset = grid.DataSet();
    for (const GridColumnInfo& c : grid.ColumnInfo()) {
        report::GridColumn coluna;
        coluna.caption = c.caption;
        coluna.fieldName = c.fieldName;
        coluna.width = c.width;
        coluna.visible = c.visible;
        coluna.alignment = c.alignment;
        coluna.bandCaption = c.bandCaption;
        d.columns.push_back(coluna);
    }
    return d;
}

template <class Listagem> void visualiza(const DataGrid& grid, report::GridKind kind, const QString& titulo)
{
    // The report lives on the stack, so nothing may hold on to it once previewReport has returned.
    // Listagem can be a class that has CriaRelatorio and a QRLabel1 with a text.
    Listagem listagem;
    listagem.CriaRelatorio(descricaoDaGrade(grid, kind));
    listagem.QRLabel1->text = titulo;
    report::previewReport(listagem);
}

// Frees the dialog however the filter ends.
struct LiberaDialogo {
    // Must not be null, and nothing else may free it: the destructor calls Free unconditionally,
    // also while an exception passes through.
    TF_FiltroGlobal* dialogo;
    ~LiberaDialogo() { dialogo->Free(); }
};

} // namespace

void OrdenaPorColuna(QWidget*, GridColumn* Column)
{
    ordenaPelaColuna(Column, false);
}

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    CreateToolBarStrip(ToolBarFamily::First);
    B_Novo = AddSpeedButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"),
                            [this](QObject* s) { B_NovoClick(s); });
    B_Altera = AddSpeedButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                              QStringLiteral("Altera o registro corrente"), [this](QObject* s) { B_AlteraClick(s); });
    B_Exclui = AddSpeedButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                              QStringLiteral("Exclui o registro corrente"), [this](QObject* s) { B_ExcluiClick(s); });
    ToolButton5 = AddDivider(QStringLiteral("ToolButton5"));
    B_Filtro = AddSpeedButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"),
                              [this](QObject* s) { B_FiltroClick(s); });
    B_Print = AddSpeedButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprime relatório de conferência"), [this](QObject* s) { B_PrintClick(s); });
    // A disabled button ignores click(), so the Imprime1 menu item has no effect either until the
    // button is enabled.
    B_Print->setEnabled(false);
    ToolButton6 = AddDivider(QStringLiteral("ToolButton6"));
    B_Sair = AddSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                            [this](QObject* s) { B_SairClick(s); });

    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Novo1 = AddMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert),
                        [this](QObject* s) { Novo1Click(s); });
    Altera1 = AddMenuItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                          QKeySequence(Qt::ALT | Qt::Key_Return), [this](QObject* s) { Altera1Click(s); });
    Exclui1 = AddMenuItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), [this](QObject* s) { Exclui1Click(s); });
    N1 = AddMenuSeparator(PopupMenu1, QStringLiteral("N1"));
    Filtro1 = AddMenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                          QKeySequence(Qt::CTRL | Qt::Key_F), [this](QObject* s) { Filtro1Click(s); });
    Imprime1 = AddMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), [this](QObject* s) { Imprime1Click(s); });
    N2 = AddMenuSeparator(PopupMenu1, QStringLiteral("N2"));
    Sair1 = AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4),
                        [this](QObject* s) { Sair1Click(s); });
    N3 = AddMenuSeparator(PopupMenu1, QStringLiteral("N3"));
    Permisses1 = AddMenuItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"), QKeySequence(),
                             {});
    SetPopupMenu(PopupMenu1);

    SetKeyPreview(true);
    // The hooks are stored here and run later. Calling FormCreate directly from this constructor
    // would reach the base's empty version, because the descendant is not built yet; through the
    // hook its override runs.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

void TF_EntryGrid2::exigeConsulta(const db::Query* query) const
{
    // A descendant that forgot its query gets a message, not a crash.
    if (!query)
        throw Error(QStringLiteral("A lista %1 não tem consulta principal (MainTable)").arg(objectName()));
}

void TF_EntryGrid2::FormCreate(QObject*) {}

void TF_EntryGrid2::FormShow(QObject*)
{
    // Checked first, since the lines below use MainTable without testing it again.
    exigeConsulta(MainTable);
    // A filter query chosen earlier, by the descendant or through SetMaintableFiltro, is kept.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Must be read before a filter or a title click rewrites the query. The dialog wraps this text
    // each time, so a new criterion replaces the previous one instead of piling up on it.
    SQL_INICIAL_Filtro = MainTableFiltro->SQLText();
    // Pending events, such as the painting of the window, are handled before the database calls
    // below.
    QApplication::processEvents();
    const DireitosUsuario direitos = LeDireitosUsuario(MainTable->DatabaseName());
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the button stays enabled and changes its caption; a descendant's
    // handler has to look at NO_Update to open the record for viewing.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    // The menu copies the state of the buttons, so these lines must follow the ones that set it.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(QObject*)
{
    // The form can be destroyed without a query, for example after exigeConsulta has refused it in
    // FormShow.
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    // Key is a reference: the caller gets a null character back in place of Enter, which here
    // means moving to the next control.
    Key = QChar();
    SelectNextControl(true);
}

void TF_EntryGrid2::B_NovoClick(QObject*) {}
void TF_EntryGrid2::B_AlteraClick(QObject*) {}
void TF_EntryGrid2::B_ExcluiClick(QObject*) {}

void TF_EntryGrid2::B_FiltroClick(QObject*)
{
    // Shows the dialog with the extra condition last given to AplicaFiltro. The final false keeps
    // that condition as saved, so a restriction set by code stays in force through the user's own
    // filters.
    filtra(ULTIMA_CONDICAO_EXTRA, false, {}, false);
}

void TF_EntryGrid2::B_PrintClick(QObject*)
{
    const QString titulo = QStringLiteral("Listagem ") + windowTitle();
    // The first grid set wins, in this order, and with none set nothing is printed. A TDBGrid uses
    // TF_Listagem, the two view kinds share TF_Listagem5.
    if (Grid)
        visualiza<report::TF_Listagem>(*Grid, report::GridKind::Grid, titulo);
    else if (cxGridTV)
        visualiza<report::TF_Listagem5>(*cxGridTV, report::GridKind::TableView, titulo);
    else if (cxGridBandTV)
        visualiza<report::TF_Listagem5>(*cxGridBandTV, report::GridKind::BandedView, titulo);
}

void TF_EntryGrid2::B_SairClick(QObject*)
{
    Close();
}

// The menu handlers click the button instead of calling its handler, so a button disabled for lack
// of rights blocks the menu path too, and a descendant's override serves both.
void TF_EntryGrid2::Novo1Click(QObject*) { B_Novo->click(); }
void TF_EntryGrid2::Altera1Click(QObject*) { B_Altera->click(); }
void TF_EntryGrid2::Exclui1Click(QObject*) { B_Exclui->click(); }
void TF_EntryGrid2::Filtro1Click(QObject*) { B_Filtro->click(); }
void TF_EntryGrid2::Imprime1Click(QObject*) { B_Print->click(); }
void TF_EntryGrid2::Sair1Click(QObject*) { B_Sair->click(); }

void TF_EntryGrid2::OnCliqueTitulo(GridColumn* Column)
{
    ordenaPelaColuna(Column, true);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    filtra(Condicao, true, {}, true);
}

QString TF_EntryGrid2::AplicaFiltro(const QString& Condicao, const std::function<void(TF_FiltroGlobal&)>& joga)
{
    return filtra(Condicao, true, joga, true);
}

// Works in two phases: the dialog produces and checks the SQL, then the query takes it. A refused
// criterion leaves by exception during the first phase, so the query and the saved state stay as
// they were.
QString TF_EntryGrid2::filtra(const QString& extra, bool oculto, const std::function<void(TF_FiltroGlobal&)>& joga,
                              bool guardaExtra)
{
    exigeConsulta(MainTableFiltro);
    const QString antigo = MainTableFiltro->SQLText();
    QString novo, criterio, ordem, extraDoDialogo;
    std::vector<ParametroFiltro> parametros;
    {
        LiberaDialogo libera{CreateForm<TF_FiltroGlobal>()};
        TF_FiltroGlobal& dialogo = *libera.dialogo;
        // This state must be in place before Filtro, which takes the criterion as the text to
        // restore and leaves the already chosen fields out of the available ones.
        dialogo.SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo.MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
        dialogo.CONDICAO_EXTRA = extra;
        dialogo.SetOrdemCommaText(ULTIMO_ORDER_BY_Filtro);
        dialogo.AoPreparar = joga;
        novo = dialogo.Filtro(MainTableFiltro, oculto);
        // Copied out before the end of the block, where the dialog is freed.
        parametros = dialogo.ParametersValues;
        criterio = dialogo.MemoWhere->Text();
        ordem = dialogo.OrdemCommaText();
        extraDoDialogo = dialogo.CONDICAO_EXTRA;
    }
    // Cancelling also ends here, because Filtro then returns the query's present text; what was
    // typed in the dialog is dropped with it.
    if (novo.compare(antigo, Qt::CaseInsensitive) == 0)
        return novo;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (guardaExtra)
        ULTIMA_CONDICAO_EXTRA = extraDoDialogo;
    SqlWaitCursor wait;
    MainTableFiltro->Close();
    MainTableFiltro->SQL() = QStringList{novo};
    // The new SQL wraps the starting one and so still holds its parameters; their values are set
    // by name before the query is reopened.
    for (const ParametroFiltro& p : parametros) {
        db::Param& param = MainTableFiltro->ParamByName(p.nome);
        param.SetDataType(p.tipo);
        param.SetValue(p.valor);
    }
    ReabreSomenteLeitura(*MainTableFiltro);
    return novo;
}

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    exigeConsulta(MainTable);
    // A column name cannot be a bound parameter and goes into the SQL as text, so the pattern
    // admits plain identifiers: ID_CLIENTE passes, while A.ID and 1ID are refused.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!identificador.match(pChaveUnica).hasMatch())
        throw Error(QStringLiteral("Nome de coluna inválido para a chave única: %1").arg(pChaveUnica));
    // A pending edit of the current record gives way to the database's values.
    MainTable->Cancel();
    db::Query temporaria(MainTable->DatabaseName());
    // Built on the starting SQL, so the row is found even when its new values no longer meet the
    // user's filter. A second query leaves MainTable open and on its row.
    temporaria.SQL() = QStringList{QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                                   QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")};
    db::Params& params = temporaria.GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        db::Param& p = params[i];
        // The starting SQL may bring parameters of its own. With ":EMP" in it, EMP is copied from
        // MainTable and pChaveUnica gets the key of the current row, read after the Cancel above.
        if (p.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::Field& chave = MainTable->FieldByName(pChaveUnica);
            p.SetValue(chave.Value());
            p.SetDataType(chave.DataType());
        } else {
            p = MainTable->ParamByName(p.Name());
        }
    }
    ReabreSomenteLeitura(temporaria);
    if (!temporaria.IsEmpty())
        MainTable->StoreCurrentRecord(temporaria);
    temporaria.Close();
}

} // namespace kf::forms
