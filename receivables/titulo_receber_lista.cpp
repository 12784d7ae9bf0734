// The receivable-title list (see the header for the decisions).
#include "receivables/titulo_receber_lista.h"

#include "core/app/messages.h"
#include "core/db/formato_exibicao.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "core/routines/pesquisa_lista.h"
#include "receivables/boleto_lote.h"
#include "receivables/detalhe_abas.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_regras.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace kf::receivables {

namespace {

// The grid's visible columns in order: caption and field.
struct ColunaGrade {
    // Holds accented text, so criaGrade passes it through tr8. The field names are plain ASCII and
    // go through fromLatin1.
    const char* legenda;
    const char* campo;
};

// The order here is the order in which criaGrade creates the columns. Code that needs one column
// finds it by field name, so entries can be moved, but renaming a field also means changing the
// lookups of "check", "GERADO" and the money columns.
constexpr ColunaGrade kColunas[] = {
    {"Empresa", "CODIGO_EMPRESA"},
    {"Chave", "CHAVE"},
    {"Esp.", "CODIGO_ESPECIE"},
    {"Número", "NUMERO_TITULO"},
    {"Cliente", "CODIGO_CLIENTE"},
    {"Favorecido", "DESCRICAO_TITULO"},
    {"Cidade", "CIDADE_CLIENTE"},
    {"Vencimento", "DATA_VENCIMENTO"},
    {"Moeda", "CIFRA"},
    {"Valor", "VALOR"},
    {"Gerar", "check"},
    {"Gerado", "GERADO"},
    {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"},
    {"Valor Cancelado", "VALOR_CANCELADO"},
    {"Valor Recebido", "VALOR_RECEBIDO_GRID"},
    {"Valor Atualizado", "VALOR_ATUALIZADO"},
    {"Emissão", "DATA_EMISSAO"},
    {"Tipo Baixa", "CODIGO_TIPO_BAIXA"},
    {"Empenho", "CODIGO_EMPENHO"},
    {"Liquidacao", "DATA_BAIXA"},
    {"Borderô", "SEQUENCIAL_BORDERO"},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA"},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO"},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE"},
};

// Created as columns and then hidden. TemBotaoGerado reads QTDE_INCONSISTENCIAS and
// contaSelecionados reads QTDE_BOLETOS from the dataset itself, so both fields must stay in the
// query.
constexpr const char* kColunasOcultas[] = {"TIPO_COBRANCA", "QTDE_INCONSISTENCIAS", "QTDE_BOLETOS"};

// The grid's money columns, negative amounts with the currency sign.
constexpr const char* kColunasDinheiro[] = {"VALOR", "VALOR_CANCELADO", "VALOR_RECEBIDO_GRID", "VALOR_ATUALIZADO"};
// The part after the semicolon is for negative values. criaGrade sets this on the columns, while
// formatosDaLista sets a format without the sign on the fields.
const QString kFormatoColunaDinheiro = QStringLiteral(",0.00;-R$ ,0.00");

// After opening: amounts with two decimals, rates and quotations with four.
void formatosDaLista(db::Dataset& ds)
{
    // Runs as the query's AfterOpen, so the formats are set again at every opening, including
    // those caused by a new ordering or company.
    db::AplicaFormato(ds, QStringLiteral(",0.00"),
                      {"VALOR", "VALOR_CONVERTIDO", "VALOR_CANCELADO", "VALOR_RECEBIDO", "VALOR_LUCRO_PERDA",
                       "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO", "VALOR_ABERTO", "VALOR_RECEBIDO_GRID",
                       "VALOR_TOTAL_CONVERTIDO", "VALOR_ATUALIZADO_DOLAR", "VALOR_ABERTO_DOLAR"});
    db::AplicaFormato(ds, QStringLiteral(",0.0000"),
                      {"MORA_DIARIA", "VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"});
}

// A place mark written as an SQL comment: if no ordering replaces it, the statement still runs
// with the mark in it.
const QString kOrdenacao = QStringLiteral("/*ORDENACAO*/");

// The selection column and its two values.
const QString kCampoSelecao = QStringLiteral("check");
// Kept as text: the check box column, marcaLinha and the counting code all compare or write these
// same two strings.
const QString kMarcado = QStringLiteral("1");
const QString kDesmarcado = QStringLiteral("0");

// Paints a row by the title's situation (coresDaLinha), the due date read
// from the row, as the grid shows it, against the client's date.
class CoresDaGrade : public QStyledItemDelegate {
public:
    // The dataset is borrowed, not owned. The parent owns the delegate.
    CoresDaGrade(db::Dataset* dados, QObject* parent) : QStyledItemDelegate(parent), dados_(dados) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view can ask for a cell while the query is closed or before its row has been
        // fetched. Such a cell keeps the default look.
        if (!dados_->Active() || index.row() >= dados_->FetchedCount())
            return;
        const db::Field* baixa = dados_->FindField(QStringLiteral("DATA_BAIXA"));
        const db::Field* vencimento = dados_->FindField(QStringLiteral("DATA_VENCIMENTO"));
        if (!baixa || !vencimento)
            return;
        // A title counts as settled as soon as its row has a write-off date, whatever that date
        // is.
        const bool liquidado = !dados_->valueAt(index.row(), baixa->Index()).isNull();
        const QDate vence = dados_->valueAt(index.row(), vencimento->Index()).toDate();
        const CoresDaLinha cores = coresDaLinha(liquidado, vence, QDate::currentDate(),
                                                option->state.testFlag(QStyle::State_Selected));
        // Both text roles get the same colour, because the style draws selected cells with
        // HighlightedText and the others with Text.
        option->palette.setColor(QPalette::Text, cores.texto);
        option->palette.setColor(QPalette::HighlightedText, cores.texto);
        // An invalid colour means the row has no background of its own, so the style's normal
        // background and highlight stay.
        if (cores.fundo.isValid()) {
            option->palette.setColor(QPalette::Highlight, cores.fundo);
            option->backgroundBrush = cores.fundo;
        }
    }

private:
    db::Dataset* dados_;
};

// The "Gerado" column: the row's colours, and for a title not generated with
// inconsistencies a read-only button at the cell's right whose click opens
// the inconsistency window.
class BotaoGerado : public CoresDaGrade {
public:
    // The base class takes the query from the list here, so the list must have created
    // Q_Titulo_Receber before this delegate is made.
    BotaoGerado(TF_Titulo_Receber_Novo* lista, QObject* parent)
        : CoresDaGrade(lista->Q_Titulo_Receber, parent), lista_(lista)
    {
    }

    // A square as high as the cell, flush with its right edge. QRect::right() is the last pixel
    // inside, hence the + 1: with right 199 and height 20 the square starts at 180 and ends at
    // 199.
    static QRect botao(const QRect& celula) { return QRect(celula.right() - celula.height() + 1, celula.top(), celula.height(), celula.height()); }

protected:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is painted first and the button over it, so the row's colours and the text
        // remain visible to the left of the button.
        CoresDaGrade::paint(painter, option, index);
        if (!lista_->TemBotaoGerado(index.row()))
            return;
        QStyleOptionButton b;
        b.rect = botao(option.rect);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
    }
    // Qt offers mouse events to the delegate before it looks at the edit triggers, so the button
    // answers although the grid is set to NoEditTriggers.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The square is computed by the same botao() that paint uses, and the row is tested by the
        // same TemBotaoGerado, so a click counts exactly where a button is drawn.
        if (event->type() == QEvent::MouseButtonRelease &&
            botao(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint()) &&
            lista_->TemBotaoGerado(index.row())) {
            // The row number is copied, so the lambda does not depend on the model index while the
            // click is handled.
            const int linha = index.row();
            guarded([this, linha] { lista_->GeradoClick(linha); });
            // True marks the event as handled, so the base delegate does not get it as well.
            return true;
        }
        return CoresDaGrade::editorEvent(event, model, option, index);
    }

private:
    TF_Titulo_Receber_Novo* lista_;
};

// The literals with accents are stored as UTF-8. Reading them as Latin-1 would garble the
// captions.
QString tr8(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The order matters: the query comes before criaGrade, which binds the grid and its delegates to
// it, and the rules object is made last, when the form it receives has its query, controls and
// grid.
TF_Titulo_Receber_Novo::TF_Titulo_Receber_Novo(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo"));
    setWindowTitle(QStringLiteral("Títulos a Receber"));
    Q_Titulo_Receber = CreateDataset<db::Query>(QStringLiteral("Q_Titulo_Receber"));
    Q_Titulo_Receber->SetSQLText(sqlTituloReceber());
    Q_Titulo_Receber->SetCachedUpdates(true);
    // Every opening passes through antesDeAbrir, whoever asks for it, so callers set parameters
    // and controls and leave the switching of SQL blocks to that method.
    Q_Titulo_Receber->BeforeOpen = [this](db::Dataset& ds) { antesDeAbrir(ds); };
    Q_Titulo_Receber->AfterOpen = formatosDaLista;
    // The parameters a caller may set before any search, with their types.
    ParametrosIniciaisDaPesquisa(*Q_Titulo_Receber);
    Q_Empresa = CreateDataset<db::Query>(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetSQLText(forms::SqlEmpresasDaPesquisa());
    criaControles();
    criaGrade();
    criaAcoes();
    b_Boleto = AddSpeedButton(QStringLiteral("b_Boleto"), tr("&Boleto"), tr("Gerar os boletos dos títulos selecionados"),
                              [this](QObject* s) { b_BoletoClick(s); });
    Regras = std::make_unique<RegrasTituloReceber>(*this);
}

// Defined in this file, where RegrasTituloReceber is a complete type, which the unique_ptr needs
// to delete it.
TF_Titulo_Receber_Novo::~TF_Titulo_Receber_Novo() = default;

void TF_Titulo_Receber_Novo::criaControles()
{
    auto* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    auto* linha = new QHBoxLayout;
    coluna->addLayout(linha);
    DBLookupComboBox1 = new QComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The operators start as those of field 0, the field FormShow selects. The field list comes
    // from camposPesquisa(), so a position in ComboBox1 is also an index into that table.
    CriaLinhaPesquisa(area, Entradas(camposPesquisa()), operadoresDoCampo(0));
    for (forms::TCheckBox* c : {CheckBox1, CheckBox2, CheckBox3})
        c->OnClick = [this, c](QObject*) { CliqueCheck(c); };
    pnlPeriodo = new QWidget(area);
    auto* periodo = new QHBoxLayout(pnlPeriodo);
    edtDataInicial = new forms::TcxDateEdit(pnlPeriodo);
    edtDataFinal = new forms::TcxDateEdit(pnlPeriodo);
    periodo->addWidget(edtDataInicial);
    periodo->addWidget(edtDataFinal);
    // Hidden until ComboBox1Change finds the period field selected; it then takes the place of the
    // text box.
    pnlPeriodo->hide();
    ToggleSwitchFiltros = new forms::TCheckBox(area);
    ToggleSwitchFiltros->setText(QStringLiteral("Opções de filtragem"));
    CriaBotaoPesquisa(area);
    for (QWidget* w : std::initializer_list<QWidget*>{DBLookupComboBox1, ComboBox1, ComboBox2, Word_Search, pnlPeriodo,
                                                      RadioMaiuscula, RadioMinuscula, RadioIdentico, CheckBox1,
                                                      CheckBox2, CheckBox3, ToggleSwitchFiltros, B_Pesquisa})
        linha->addWidget(w);
    QObject::connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([this] { B_PesquisaClick(B_Pesquisa); }); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. FormShow can
    // therefore reset the field without running ComboBox1Change.
    QObject::connect(ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { ComboBox1Change(ComboBox1); }); });
    QObject::connect(Word_Search, &QLineEdit::editingFinished, this,
                     [this] { guarded([this] { Word_SearchExit(Word_Search); }); });
    // For the same reason, filling the company list in FormCreate does not reopen the query.
    QObject::connect(DBLookupComboBox1, &QComboBox::activated, this,
                     [this] { guarded([this] { DBLookupComboBox1Click(DBLookupComboBox1); }); });
    view_TituloReceber = new forms::TcxGridDBBandedTableView(area);
    view_TituloReceber->setObjectName(QStringLiteral("view_TituloReceber"));
    // The stretch of 1 gives the grid all the spare height; the rows of controls above and below
    // keep their own.
    coluna->addWidget(view_TituloReceber, 1);
    auto* rodape = new QHBoxLayout;
    coluna->addLayout(rodape);
    b_SelecionarTodos = forms::FlatButton(area, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = forms::FlatButton(area, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = forms::FlatButton(area, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    for (QToolButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        rodape->addWidget(b);
    QObject::connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { guarded([this] { MarcaTodos(1); }); });
    QObject::connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { guarded([this] { MarcaTodos(0); }); });
    QObject::connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { guarded([this] { InverteSelecao(); }); });
}

void TF_Titulo_Receber_Novo::criaGrade()
{
    cxGridBandTV = view_TituloReceber;
    for (const ColunaGrade& c : kColunas)
        view_TituloReceber->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), tr8(c.legenda));
    for (const char* c : kColunasOcultas)
        view_TituloReceber->CreateColumn(QString::fromLatin1(c), QString::fromLatin1(c))->SetVisible(false);
    for (const char* c : kColunasDinheiro)
        view_TituloReceber->ColumnByFieldName(QString::fromLatin1(c))->SetDisplayFormat(kFormatoColunaDinheiro);
    // Read-only but for "Gerar", whose edit is a selection: no rule runs for its post.
    view_TituloReceber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    forms::GridColumn* gerar = view_TituloReceber->ColumnByFieldName(kCampoSelecao);
    gerar->SetCheckBox(kMarcado, kDesmarcado);
    // The tick is a local field of the dataset, so it has to be declared before the grid is bound
    // to the query below.
    Q_Titulo_Receber->SetLocalFields({kCampoSelecao});
    // Ticking through the grid raises the same flag that marcaLinha raises, so the rules can tell
    // a selection from a real edit of the title.
    const auto selecao = [this] { vSelecao = true; };
    QObject::connect(gerar, &forms::GridColumn::Change, this, selecao);
    QObject::connect(gerar, &forms::GridColumn::EditValueChanged, this, selecao);
    view_TituloReceber->SetDataSet(Q_Titulo_Receber);
    // Qt does not take ownership in setItemDelegate, so the view is also given as parent and
    // deletes the delegate with itself.
    view_TituloReceber->setItemDelegate(new CoresDaGrade(Q_Titulo_Receber, view_TituloReceber));
    // The position is looked up, not fixed, so it stays right if kColunas is reordered.
    const int gerado = int(view_TituloReceber->Columns().indexOf(view_TituloReceber->ColumnByFieldName(QStringLiteral("GERADO"))));
    // A column delegate replaces the view's own delegate for that column. BotaoGerado derives from
    // CoresDaGrade, which keeps the row colours there.
    view_TituloReceber->setItemDelegateForColumn(gerado, new BotaoGerado(this, view_TituloReceber));
    // A double click on a cell opens the title as "Altera" does; on "Gerar"
    // its two clicks are ticks.
    QObject::connect(view_TituloReceber, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& celula) {
        const forms::GridColumn* coluna = view_TituloReceber->ColumnAt(celula.column());
        if (coluna && !coluna->IsCheckBox())
            guarded([this] { B_AlteraClick(B_Altera); });
    });
}

// The single test for the button, asked when painting, on a mouse release and again in
// GeradoClick. It refuses a closed query, a row out of range and a missing field, so it can be
// called with any row number.
bool TF_Titulo_Receber_Novo::TemBotaoGerado(int linha) const
{
    db::Query* q = Q_Titulo_Receber;
    if (!q->Active() || linha < 0 || linha >= q->RecordCount())
        return false;
    const db::Field* gerado = q->FindField(QStringLiteral("GERADO"));
    const db::Field* qtde = q->FindField(QStringLiteral("QTDE_INCONSISTENCIAS"));
    return gerado && qtde &&
           botaoGerado(q->valueAt(linha, gerado->Index()).toString(), q->valueAt(linha, qtde->Index()).toInt());
}

void TF_Titulo_Receber_Novo::GeradoClick(int linha)
{
    if (!TemBotaoGerado(linha))
        return;
    // The key is taken from the clicked row through valueAt, because that row need not be the
    // dataset's current one.
    const qint64 chave = Q_Titulo_Receber->valueAt(linha, Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE")).Index())
                             .toLongLong();
    // When this hook is set, it receives the title's key and replaces the message box below.
    if (AbreInconsistencias) {
        AbreInconsistencias(chave);
        return;
    }
    // The messages recorded for the title, one a line.
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT MENSAGEM FROM KEPRA_FIN.TITULO_RECEB_INCONSISTENCIA\n"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
                                " ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"));
    // The key travels as a double, which is exact for whole numbers up to 2 to the power 53.
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(double(chave));
    q.Open();
    QStringList mensagens;
    for (q.First(); !q.Eof(); q.Next())
        mensagens << q.FieldByName(QStringLiteral("MENSAGEM")).AsString();
    MessageBox(mensagens.join(QLatin1Char('\n')), QStringLiteral("Detalhes Inconsistência"), MsgType::Information, mbOK);
}

void TF_Titulo_Receber_Novo::FormCreate(QObject* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    vSelecao = false;
    id_adiantamento_fornecedor = 0;
    // Created before AfterScroll is assigned, because the handler captures a pointer to it.
    Detalhe = forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe>(*this);
    // The detail's commission and cancelled write-off tabs follow the current
    // row (an opening ends on its first row, so it is covered too). Reopened
    // once the event loop is reached: a walk over every row (selection, CSV)
    // costs one reopening for the row it ends on, not two queries per row.
    auto pendente = std::make_shared<bool>(false);
    // The flag is shared by the handler and the queued call. The first scroll finds false, sets it
    // and queues one call; later scrolls find true and return. A walk over 500 rows thus queues
    // one call, which runs after the walk on the row it ended at.
    Q_Titulo_Receber->AfterScroll = [this, pendente, detalhe = QPointer<TF_Titulo_Receber_Novo_Detalhe>(Detalhe)](db::Dataset&) {
        if (std::exchange(*pendente, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [pendente, detalhe] {
                *pendente = false;
                // The call runs later, when the detail form may already be gone or have no tabs,
                // so both are checked. The flag is cleared beforehand, so a scroll from here on
                // can queue another call.
                if (detalhe && detalhe->Abas)
                    guarded([&] { detalhe->Abas->AbreDetalhesDaLista(); });
            },
            Qt::QueuedConnection);
    };
    MainTable = Q_Titulo_Receber;
    // Keeps the designed text before any opening changes its blocks, operators or ordering.
    // B_PesquisaClick restarts from this copy, so it must be taken before the first opening.
    sql_anterior = Q_Titulo_Receber->SQLText();
    Q_Empresa->Open();
    // Reads the companies from Q_Empresa, so it has to follow the opening above.
    forms::PreencheEmpresas(*DBLookupComboBox1, *Q_Empresa);
    LimpaClausulaIn(33);
}

void TF_Titulo_Receber_Novo::FormShow(QObject* Sender)
{
    vSelecao = false;
    OrdenacaoCxGrid.clear();
    ComboBox1->setCurrentIndex(0);
    // The server's date, so a wrong clock on the workstation does not shift the default period.
    const QDate hoje = DataHoraServidor().date();
    edtDataInicial->SetDate(hoje);
    edtDataFinal->SetDate(hoje);
    // Cleared before the first search, because ModoGrade reads it at opening: unticked means rows
    // are fetched on demand.
    ToggleSwitchFiltros->setChecked(false);
    // The first search runs once the field, dates and switch have been reset, since antesDeAbrir
    // reads them all.
    B_PesquisaClick(B_Pesquisa);
    TF_EntryGrid2::FormShow(Sender);
    ComboBox2->setCurrentIndex(0);
    CALCULO_FATURAMENTO = ConfigKepra(QStringLiteral("CALCULO_FATURAMENTO")).toString();
    if (forms::GridColumn* c = view_TituloReceber->ColumnByFieldName(QStringLiteral("CODIGO_EMPENHO")))
        c->SetCaption(QStringLiteral("Empenho"));
    // Adds the maximized bit and keeps the other window states.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TF_Titulo_Receber_Novo::B_NovoClick(QObject* Sender)
{
    TF_EntryGrid2::B_NovoClick(Sender);
    // The button is enabled for a new title and disabled by B_AlteraClick. Both use the same
    // detail form, so each must set the state every time.
    Detalhe->b_parcela->setEnabled(true);
    Detalhe->NovoRegistro(Q_Titulo_Receber);
}

void TF_Titulo_Receber_Novo::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    // With no rows there is no title to load, so the detail is not opened. The base class handler
    // has already run by then.
    if (Q_Titulo_Receber->IsEmpty())
        return;
    Detalhe->b_parcela->setEnabled(false);
    Detalhe->AlteraRegistro(Q_Titulo_Receber);
}

// ---------------------------------------------------------------- search

void TF_Titulo_Receber_Novo::B_PesquisaClick(QObject*)
{
    // A tool button does not take the focus on a click by default, so editingFinished may not have
    // fired yet. The text is normalized here before the query uses it.
    if (!Word_Search->text().trimmed().isEmpty())
        Word_SearchExit(Word_Search);
    vSelecao = false;
    forms::SqlWaitCursor espera;
    Q_Titulo_Receber->Close();
    // Going back to the designed text drops the operators, blocks and ordering that earlier
    // openings wrote into it. A chosen ordering survives in OrdenacaoCxGrid and is put back by
    // aplicaOrdenacao.
    Q_Titulo_Receber->SetSQLText(sql_anterior);
    // This map describes the text just discarded. Kept, it would claim operators that the fresh
    // text does not have yet.
    operadoresAplicados_.clear();
    // An entry without data gives 0, and antesDeAbrir then leaves the company criterion off.
    const qint64 empresa = DBLookupComboBox1->currentData().toLongLong();
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
    // Zero means no search by key. A key left over from a caller would otherwise override the
    // situation check boxes in aplicaSituacaoOuChave.
    Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
    Q_Titulo_Receber->ParamByName(QStringLiteral("ABERTO")).SetAsString(forms::SimOuNao(*CheckBox1));
    Q_Titulo_Receber->ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(forms::SimOuNao(*CheckBox2));
    Q_Titulo_Receber->ParamByName(QStringLiteral("VENCIDO")).SetAsString(forms::SimOuNao(*CheckBox3));
    Q_Titulo_Receber->Open();
}

void TF_Titulo_Receber_Novo::antesDeAbrir(db::Dataset&)
{
    Q_Titulo_Receber->SetFetchOnDemand(ModoGrade());
    // The text may still have blocks switched on by the previous opening, as when only the company
    // or ordering changes. All are switched off first and the steps below switch on what this
    // opening needs, so their order after this line must be kept.
    desligaBlocos();
    aplicaUsuario();
    if (Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA")).Value().toLongLong() != 0)
        AlternaTrechosSQL(*Q_Titulo_Receber, {QStringLiteral("CRITERIO-E")}, true);
    aplicaSituacaoOuChave();
    aplicaTextoPesquisa();
    aplicaPeriodo();
    aplicaOrdenacao();
}

void TF_Titulo_Receber_Novo::desligaBlocos() { AlternaTrechosSQL(*Q_Titulo_Receber, todosOsBlocos(), false); }

void TF_Titulo_Receber_Novo::aplicaUsuario()
{
    // Set at each opening, so a window left open past midnight uses the new day at its next
    // search.
    Q_Titulo_Receber->ParamByName(QStringLiteral("HOJE")).SetAsDate(DataHoraServidor().date());
    const QString usuario = UsuarioBanco().trimmed();
    Q_Titulo_Receber->ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    if (SomenteTitulosDoUsuario())
        AlternaTrechosSQL(*Q_Titulo_Receber, {QStringLiteral("CRITERIO-U")}, true);
}

bool TF_Titulo_Receber_Novo::SomenteTitulosDoUsuario() const
{
    const QVariant v = BuscaValor(QStringLiteral("KEPRA_RH.FUNCIONARIO"), QStringLiteral("VISUALIZAR_TITULO_RECEBER"),
                                  QStringLiteral("USERNAME"), UsuarioBanco().trimmed());
    // The restriction is the default: a null or 0 limits the list to the user's own titles, and
    // any other number, such as 1, lifts it.
    return v.isNull() || v.toDouble() == 0;
}

void TF_Titulo_Receber_Novo::aplicaSituacaoOuChave()
{
    // A key takes the place of the situation filter, so the title is found whether open, settled
    // or overdue. The return leaves this method alone: text and period are still applied
    // afterwards.
    if (Q_Titulo_Receber->ParamByName(QStringLiteral("CHAVE")).Value().toLongLong() != 0) {
        AlternaTrechosSQL(*Q_Titulo_Receber, {blocoDoCampo(1)}, true);
        // Set before aplicaOperador, which reads the operator from this combo box. The key must
        // match exactly, whatever the user had chosen.
        ComboBox2->setCurrentText(QStringLiteral("="));
        aplicaOperador(blocoDoCampo(1));
        return;
    }
    const auto s = [this](const char* p) {
        return Q_Titulo_Receber->ParamByName(QString::fromLatin1(p)).AsString() == QLatin1String("S");
    };
    // An empty list means no situation filter at all, so no block is switched on.
    const QStringList blocos = blocosDaSituacao(s("ABERTO"), s("LIQUIDADO"), s("VENCIDO"));
    if (!blocos.isEmpty())
        AlternaTrechosSQL(*Q_Titulo_Receber, blocos, true);
}

void TF_Titulo_Receber_Novo::aplicaTextoPesquisa()
{
    const int indice = ComboBox1->currentIndex();
    // The period field has two dates instead of a text and is left to aplicaPeriodo. A combo box
    // with nothing selected gives -1, which must not reach the field table.
    if (Word_Search->text().isEmpty() || indice == indicePeriodo() || indice < 0)
        return;
    const QString bloco = blocoDoCampo(indice);
    AlternaTrechosSQL(*Q_Titulo_Receber, {bloco}, true);
    aplicaOperador(bloco);
    // Comes after aplicaOperador, because the operator read here is the one recorded for the block
    // in the SQL, not the one now shown in ComboBox2. Text and operator therefore always match.
    const QString texto = preparaTexto(indice, Word_Search->text(), CaixaEscolhida(), operadoresAplicados_.value(bloco));
    const QVariant valor = converteTexto(indice, texto);
    AtribuiConteudo(Q_Titulo_Receber->ParamByName(QString::fromLatin1(camposPesquisa()[size_t(indice)].parametro)), valor);
}

void TF_Titulo_Receber_Novo::aplicaPeriodo()
{
    if (ComboBox1->currentIndex() != indicePeriodo())
        return;
    // No operator is applied to this block; the two dates alone define it.
    AlternaTrechosSQL(*Q_Titulo_Receber, {blocoDoCampo(indicePeriodo())}, true);
    Q_Titulo_Receber->ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDate(edtDataInicial->Date());
    Q_Titulo_Receber->ParamByName(QStringLiteral("DATA_FINAL")).SetAsDate(edtDataFinal->Date());
}

// Suppose a search ran with "=" and the user then picks another operator and sorts a column: the
// reopened query still compares with "=". The new operator counts from the next B_PesquisaClick.
void TF_Titulo_Receber_Novo::aplicaOperador(const QString& bloco)
{
    // Replaced once per designed text: later openings keep the operator, and
    // the text is wrapped for the operator in force.
    AplicaOperadorDoBloco(*Q_Titulo_Receber, operadoresAplicados_, bloco, ComboBox2->currentText());
}

void TF_Titulo_Receber_Novo::aplicaOrdenacao()
{
    QString texto = Q_Titulo_Receber->SQLText();
    if (!texto.contains(kOrdenacao)) {
        // Cuts from the first ORDER BY to the end and puts the mark there: "SELECT ... ORDER BY
        // CHAVE" becomes "SELECT ..." and the mark on a new line. This also removes an ordering
        // written by the last opening. The outer ORDER BY must be the first in the text, or more
        // than the ordering is cut.
        const qsizetype order = texto.indexOf(QStringLiteral("ORDER BY"));
        texto = order >= 0 ? texto.left(order) + QStringLiteral("\n") + kOrdenacao : texto + QStringLiteral("\n") + kOrdenacao;
        Q_Titulo_Receber->SetSQLText(texto);
    }
    // Without a chosen ordering the mark stays as a comment and the rows come in whatever order
    // the server gives.
    if (!OrdenacaoCxGrid.isEmpty())
        SubstituiTextoSQL(*Q_Titulo_Receber, kOrdenacao, QStringLiteral(" ORDER BY ") + OrdenacaoCxGrid);
}

// ---------------------------------------------------------------- controls

void TF_Titulo_Receber_Novo::ComboBox1Change(QObject*)
{
    // A text typed for one field has no meaning for another, so it is cleared on every change of
    // field.
    Word_Search->clear();
    Word_Search->show();
    pnlPeriodo->hide();
    const int indice = ComboBox1->currentIndex();
    // Each field has its own operators. The list is rebuilt and its first entry selected at the
    // end.
    ComboBox2->clear();
    ComboBox2->addItems(operadoresDoCampo(indice));
    if (indice == indicePeriodo()) {
        const QDate hoje = DataHoraServidor().date();
        edtDataInicial->SetDate(hoje);
        edtDataFinal->SetDate(hoje);
        Word_Search->hide();
        pnlPeriodo->show();
    }
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Receber_Novo::Word_SearchExit(QObject*)
{
    // Can run twice on the same text, on leaving the box and again when searching, so
    // normalizaBoletoGerado has to leave its own result unchanged.
    if (ComboBox1->currentIndex() == indiceBoletoGerado())
        Word_Search->setText(normalizaBoletoGerado(Word_Search->text()));
}

void TF_Titulo_Receber_Novo::CliqueCheck(forms::TCheckBox* clicado)
{
    // Keeps at least one situation ticked. Clearing CheckBox1 as the last one ticks CheckBox2;
    // clearing either of the others as the last one ticks CheckBox1.
    if (CheckBox1->isChecked() || CheckBox2->isChecked() || CheckBox3->isChecked())
        return;
    (clicado == CheckBox1 ? CheckBox2 : CheckBox1)->setChecked(true);
}

void TF_Titulo_Receber_Novo::DBLookupComboBox1Click(QObject*)
{
    // Changes the company and keeps the other parameters of the last search, so check boxes
    // altered since then wait for B_PesquisaClick. The search text and period are read from the
    // controls again at this opening.
    Q_Titulo_Receber->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(DBLookupComboBox1->currentData().toLongLong());
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->Open();
}

void TF_Titulo_Receber_Novo::OrdenacaoAlterada(const QList<QPair<QString, bool>>& colunas)
{
    // VALOR descending and then CHAVE ascending gives "VALOR DESC ,CHAVE ASC". An empty list gives
    // an empty string, which means no ordering.
    QStringList partes;
    for (const auto& [campo, descendente] : colunas)
        partes << campo + (descendente ? QStringLiteral(" DESC ") : QStringLiteral(" ASC"));
    // The ordering tag was replaced by the last ordering: start from a text
    // that holds it again, so that an empty ordering clears it.
    if (!OrdenacaoCxGrid.isEmpty())
        SubstituiTextoSQL(*Q_Titulo_Receber, QStringLiteral(" ORDER BY ") + OrdenacaoCxGrid, kOrdenacao);
    // Assigned after the replacement above, which needs the old value to find the old ordering in
    // the text.
    OrdenacaoCxGrid = partes.join(QLatin1Char(','));
    Q_Titulo_Receber->Close();
    Q_Titulo_Receber->Open();
}

void TF_Titulo_Receber_Novo::AtualizaTitulo()
{
    // The row is read again through the query as it was opened (its blocks
    // and parameters), by its key.
    SQL_INICIAL_Filtro = Q_Titulo_Receber->SQLText();
    AtualizaValueFields(QStringLiteral("CHAVE"));
    // Leaves the row in edit state, so the caller has to post or cancel it.
    Q_Titulo_Receber->Edit();
}

void TF_Titulo_Receber_Novo::b_BoletoClick(QObject*) { BoletoLista(*this); }

bool TF_Titulo_Receber_Novo::ModoGrade() const { return !ToggleSwitchFiltros->isChecked(); }

// ---------------------------------------------------------------- selection

void TF_Titulo_Receber_Novo::marcaLinha(const QString& valor)
{
    // Works on the current row, so callers first check that the query is open and place it on the
    // row they mean.
    db::Query* q = Q_Titulo_Receber;
    q->Edit();
    // Raised before the post, so whatever runs during it already sees a selection.
    vSelecao = true;
    try {
        q->FieldByName(kCampoSelecao).SetValue(valor);
        q->Post();
    } catch (...) {
        // On failure the row leaves edit state and the flag is lowered before the error goes on to
        // the caller, so the next real edit is not taken for a selection.
        q->Cancel();
        vSelecao = false;
        throw;
    }
}

bool TF_Titulo_Receber_Novo::Selecionado() const
{
    db::Query* q = Q_Titulo_Receber;
    return q->Active() && !q->IsEmpty() && q->FieldByName(kCampoSelecao).AsString() == kMarcado;
}

void TF_Titulo_Receber_Novo::SetSelecionado(qint64 chave, bool sim)
{
    // Locate moves the current row to the title and it stays there. An unknown key, or a closed
    // query, changes nothing.
    if (Q_Titulo_Receber->Active() && Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {chave}))
        marcaLinha(sim ? kMarcado : kDesmarcado);
}

void TF_Titulo_Receber_Novo::MarcaTodos(int valor)
{
    db::Query* q = Q_Titulo_Receber;
    if (!q->Active())
        return;
    // Goes on to Eof, so rows not yet fetched are read and marked too, not just those on screen. A
    // value other than 1 clears the ticks.
    for (q->First(); !q->Eof(); q->Next())
        marcaLinha(valor == 1 ? kMarcado : kDesmarcado);
    // The walk ends past the last row; the list goes back to the first one, not to the row that
    // was current before.
    q->First();
}

void TF_Titulo_Receber_Novo::InverteSelecao()
{
    db::Query* q = Q_Titulo_Receber;
    if (!q->Active())
        return;
    // Each row is judged by its own tick, so a mixed selection is reversed row by row.
    for (q->First(); !q->Eof(); q->Next())
        marcaLinha(q->FieldByName(kCampoSelecao).AsString() == kDesmarcado ? kMarcado : kDesmarcado);
    q->First();
}

int TF_Titulo_Receber_Novo::contaSelecionados(bool semBoleto) const
{
    db::Query* q = Q_Titulo_Receber;
    if (!q->Active())
        return 0;
    // Rows are read by number through valueAt, which leaves the current row alone. Counting
    // therefore suits a const method and does not disturb the row the user is on.
    const int selecao = q->FieldByName(kCampoSelecao).Index();
    // The -1 is never used as an index: without semBoleto the condition below stops before reading
    // that column.
    const int boletos = semBoleto ? q->FieldByName(QStringLiteral("QTDE_BOLETOS")).Index() : -1;
    int n = 0;
    for (int linha = 0; linha < q->RecordCount(); ++linha)
        if (q->valueAt(linha, selecao).toString() == kMarcado
            && (!semBoleto || q->valueAt(linha, boletos).toLongLong() == 0))
            ++n;
    return n;
}

// For three ticked rows with QTDE_BOLETOS 0, 2 and 0 this returns 3, and QtdeBoletosNovos returns
// 2.
int TF_Titulo_Receber_Novo::QtdeSelecionados() const { return contaSelecionados(false); }

int TF_Titulo_Receber_Novo::QtdeBoletosNovos() const { return contaSelecionados(true); }

} // namespace kf::receivables
