// The payable-title list (see the header for the decisions).
#include "payables/titulo_pagar_lista.h"
#include "payables/recibo_acoes_lista.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "core/routines/pesquisa_lista.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/formatos_titulo_pagar.h"
#include "payables/historico_abas.h"
#include "payables/titulo_pagar_listagem.h"
#include "payables/titulo_pagar_regras.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// The width the "PagFor" column keeps: its icons are drawn at a fixed place.
constexpr int kLarguraPagFor = 40;

// DBGrid1's columns in order: field, title and width in design pixels (0:
// the grid's default width, where the design gives none).
struct ColunaGrade {
    const char* campo;
    const char* legenda;
    int largura;
};

// The order here is the order on the screen, since criaControles creates the columns by walking
// this table. The painter recognises the icon column by its caption "PagFor", so changing that
// caption here alone would lose the icons.
constexpr ColunaGrade kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 46},
    {"SEQUENCIAL_TITULO_PAGAR", "Chave", 59},
    {"CODIGO_ESPECIE", "Espécie", 0},
    {"NUMERO_TITULO", "Número", 93},
    {"CODIGO_FORNECEDOR", "Fornecedor", 70},
    {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 280},
    {"DATA_VENCIMENTO", "Vencimento", 63},
    {"CIFRA", "Moeda", 40},
    {"VALOR", "Valor", 68},
    {"SITUACAO", "Situação", 67},
    {"RETORNO", "PagFor", kLarguraPagFor},
    {"VALOR_ATUALIZADO", "Valor Atualizado", 89},
    {"VALOR_PAGO", "Valor Pago", 81},
    {"NUMERO_TITULO_BANCO", "Nº Título Banco", 93},
    {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 82},
    {"DATA_BAIXA", "Liquidação", 0},
    {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 0},
    {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 199},
    {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 98},
    {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 107},
    {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 140},
    {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 139},
    {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 109},
    {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 144},
    {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 155},
};

// Captions are plain char literals with accents, so they are read as UTF-8; the ASCII field names
// can go through fromLatin1.
QString u8(const char* s) { return QString::fromUtf8(s); }

const QString kColunaPagFor = QStringLiteral("RETORNO");

// Two decimals with Brazilian separators, whatever the system's locale: 1234.5 gives "1.234,50".
QString valorFormatado(const db::Field& f)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.AsFloat(), 'f', 2);
}

QString dataFormatada(const db::Field& f)
{
    return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The query is created first because the grid and its painter are handed Q_TituloPagar in
// criaControles; the rules come last because they receive the whole window.
TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar"));
    setWindowTitle(QStringLiteral("Título a Pagar"));
    Q_TituloPagar = CreateDataset<db::Query>(QStringLiteral("Q_TituloPagar"));
    Q_TituloPagar->SetSQLText(sqlTituloPagar());
    Q_TituloPagar->SetCachedUpdates(true);
    // The search criteria are switched in this hook rather than in the search button, so a
    // reopening by the company combo or by a caller that set the parameters itself goes through
    // the same steps.
    Q_TituloPagar->BeforeOpen = [this](db::Dataset& ds) { antesDeAbrir(ds); };
    Q_TituloPagar->AfterOpen = FormatosDaListaPagar;
    Q_TituloPagar->AfterEdit = FormatoDoValorLiquido;
    defineParametros();
    Q_Empresa = CreateDataset<db::Query>(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetSQLText(forms::SqlEmpresasDaPesquisa());
    criaControles();
    Regras = std::make_unique<RegrasTituloPagar>(*this);
}

// Defined here, where RegrasTituloPagar is a complete type, as destroying the owned rules
// requires.
TF_Titulo_Pagar::~TF_Titulo_Pagar() = default;

void TF_Titulo_Pagar::defineParametros()
{
    // The parameters a caller may set before any search, with their types.
    ParametrosIniciaisDaPesquisa(*Q_TituloPagar);
    // Gives antesDeAbrir a defined value to compare with 1 when the list is opened before a search
    // has set it.
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).SetAsInteger(0);
}

void TF_Titulo_Pagar::criaControles()
{
    auto* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);
    auto* linha = new QHBoxLayout;
    coluna->addLayout(linha);
    Combo_Empresa = new QComboBox(area);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    CriaLinhaPesquisa(area, Entradas(camposPesquisaPagar()), operadoresDoCampoPagar(0));
    CheckBox4 = new forms::TCheckBox(area);
    CheckBox4->setText(QStringLiteral("PagFor"));
    CheckBox4->OnClick = [this](QObject* s) { CheckBox4Click(s); };
    CheckBox2->OnClick = [this](QObject* s) { CheckBox2Click(s); };
    CriaBotaoPesquisa(area);
    B_Recibo = forms::FlatButton(area, QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"),
                                 QStringLiteral("Imprime o recibo de pagamento"));
    B_Recibo->hide();
    // The order of this list is the left-to-right order of the search row.
    for (QWidget* w : std::initializer_list<QWidget*>{Combo_Empresa, ComboBox1, ComboBox2, Word_Search, RadioMaiuscula,
                                                      RadioMinuscula, RadioIdentico, CheckBox1, CheckBox2, CheckBox3,
                                                      CheckBox4, B_Pesquisa, B_Recibo})
        linha->addWidget(w);
    QObject::connect(B_Pesquisa, &QToolButton::clicked, this, [this] { guarded([this] { B_PesquisaClick(B_Pesquisa); }); });
    // QComboBox emits activated only for a choice by the user, so code that sets the index has to
    // call ComboBox1Change itself, as FormShow does.
    QObject::connect(ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { ComboBox1Change(ComboBox1); }); });
    QObject::connect(Combo_Empresa, &QComboBox::activated, this,
                     [this] { guarded([this] { Combo_EmpresaCloseUp(Combo_Empresa); }); });
    // A QShortcut on the window answers whichever of its controls has the focus, so F9 also
    // searches from inside the grid or the text field.
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    QObject::connect(f9, &QShortcut::activated, this, [this] { guarded([this] { FormKeyDown(Qt::Key_F9); }); });
    auto* grade = new forms::TDBGrid(area);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    Grid = grade;
    for (const ColunaGrade& c : kColunas) {
        // This coluna is a grid column and hides the outer coluna, the vertical layout, until the
        // loop ends; the addWidget that closes this method uses the layout again.
        forms::GridColumn* coluna = grade->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                                                        u8(c.legenda));
        if (c.largura > 0)
            coluna->SetWidth(c.largura);
    }
    grade->ColumnByFieldName(kColunaPagFor)->SetAlignment(Qt::AlignHCenter);
    grade->SetDataSet(Q_TituloPagar);
    QObject::connect(grade, &forms::DataGrid::MouseUp, this, [this] { guarded([this] { DBGrid1MouseUp(); }); });
    // The grid is passed as the parent for two reasons: the painter finds the view through
    // parent(), and setItemDelegate takes no ownership, so it is the parent that deletes it.
    Pintura = new PinturaDaGrade(Q_TituloPagar, grade);
    grade->setItemDelegate(Pintura);
    // Image1 stands for a RETORNO of zero and Image2 for any other value, as iconePagFor decides.
    // The icons come from the application's current style.
    Image1 = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    Image2 = QApplication::style()->standardIcon(QStyle::SP_BrowserReload);
    QObject::connect(grade, &QAbstractItemView::doubleClicked, this,
                     [this] { guarded([this] { B_AlteraClick(B_Altera); }); });
    // The stretch of 1 gives the grid all the height the search row leaves.
    coluna->addWidget(grade, 1);
}

void TF_Titulo_Pagar::DBGrid1MouseUp()
{
    // A user's drag of the column's border is undone as the button is released.
    if (auto* grade = qobject_cast<forms::DataGrid*>(Grid))
        if (forms::GridColumn* pagFor = grade->ColumnByFieldName(kColunaPagFor))
            pagFor->SetWidth(kLarguraPagFor);
}

// ---------------------------------------------------------------- grid painting

QColor corDaCelula(bool selecionada, bool gradeComFoco, bool liquidado, const QDate& vencimento, const QDate& hoje)
{
    // Being selected is not enough: when the focus leaves the grid, the selected row goes back to
    // the colour of its situation.
    if (selecionada && gradeComFoco)
        return QColor(Qt::white);
    // An invalid colour tells initStyleOption to leave the palette alone, so a settled title keeps
    // the grid's normal text colour.
    if (liquidado)
        return {};
    // The comparison is strict: with today at 10 March, a title due on the 9th is red and one due
    // on the 10th is still blue. A title without a due date is blue too.
    return vencimento.isValid() && vencimento < hoje ? QColor(Qt::red) : QColor(Qt::blue);
}

QString iconePagFor(const QVariant& retorno)
{
    // A null RETORNO converts to 0 and so gets Image1.
    return retorno.toInt() != 0 ? QStringLiteral("Image2") : QStringLiteral("Image1");
}

PinturaDaGrade::PinturaDaGrade(db::Dataset* dados, QObject* parent) : QStyledItemDelegate(parent), dados_(dados) {}

// Puts together the option for one cell and runs it through initStyleOption, so the colour, icon
// and text of a cell can be read without drawing it.
QStyleOptionViewItem PinturaDaGrade::OpcaoDaCelula(const QModelIndex& index) const
{
    // As the grid hands a cell over to be drawn: its selection, its focus.
    QStyleOptionViewItem opcao;
    auto* grade = qobject_cast<QAbstractItemView*>(parent());
    opcao.widget = grade;
    if (grade && grade->selectionModel() && grade->selectionModel()->isSelected(index))
        opcao.state |= QStyle::State_Selected;
    if (grade && grade->hasFocus() && grade->currentIndex() == index)
        opcao.state |= QStyle::State_HasFocus;
    initStyleOption(&opcao, index);
    return opcao;
}

void PinturaDaGrade::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base fills in the model's text and palette first; the colour, icon and text set below
    // would be overwritten if it ran later.
    QStyledItemDelegate::initStyleOption(option, index);
    // A row that has not been fetched has no values to judge, so it keeps the base look.
    if (!dados_->Active() || index.row() >= dados_->FetchedCount())
        return;
    // Reads by the grid's row and not from the current record, since each visible row is painted
    // while the dataset stands on just one. A field the query lacks reads as null, so without
    // DATA_BAIXA a title counts as open.
    const auto valor = [this, &index](const QString& campo) {
        const db::Field* f = dados_->FindField(campo);
        return f ? dados_->valueAt(index.row(), f->Index()) : QVariant();
    };
    const QColor cor = corDaCelula(option->state.testFlag(QStyle::State_Selected),
                                   option->widget && option->widget->hasFocus(),
                                   !valor(QStringLiteral("DATA_BAIXA")).isNull(),
                                   valor(QStringLiteral("DATA_VENCIMENTO")).toDate(), Hoje());
    if (cor.isValid()) {
        // Both roles are set because Qt draws a selected cell's text with HighlightedText and the
        // others with Text.
        option->palette.setColor(QPalette::Text, cor);
        option->palette.setColor(QPalette::HighlightedText, cor);
    }
    auto* grade = qobject_cast<forms::TDBGrid*>(parent());
    // The icons belong to the list window, reached through the grid. In any other window this is
    // null and the cell gets no icon from here.
    const auto* lista = grade ? qobject_cast<const TF_Titulo_Pagar*>(grade->window()) : nullptr;
    const QVariant cabecalho = index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
    if (cabecalho.toString() != QStringLiteral("PagFor"))
        return;
    const QVariant retorno = valor(kColunaPagFor);
    option->displayAlignment = Qt::AlignCenter;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
    if (lista)
        option->icon = iconePagFor(retorno) == QLatin1String("Image2") ? lista->Image2 : lista->Image1;
    option->text = retorno.toString();
}

void TF_Titulo_Pagar::FormCreate(QObject* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_TituloPagar;
    v_origem = QStringLiteral("O");
    // Keeps the statement as it was before any opening, because antesDeAbrir and the operators
    // rewrite the query's text in place. B_PesquisaClick starts each search from this copy, so it
    // has to be taken before the first one.
    sql_titulo_pagar = Q_TituloPagar->SQLText();
    // The detail window works on this list's Q_TituloPagar and Regras, both made in the
    // constructor, so it can be created only now.
    F_Titulo_Pagar_Detalhe = forms::CreateForm<TF_Titulo_Pagar_Detalhe>(*this, this);
    // The payment-date dialog, B_Recibo's receipts and the cheque request.
    InstalaAcoesRecibo(*this);
    B_Print->setEnabled(true);
}

void TF_Titulo_Pagar::FormShow(QObject* Sender)
{
    // Reopened at every show so that the combo lists the companies as they are now. The combo must
    // be filled before the search below, which reads the chosen company from it.
    Q_Empresa->Close();
    Q_Empresa->Open();
    forms::PreencheEmpresas(*Combo_Empresa, *Q_Empresa);
    ComboBox1->setCurrentIndex(0);
    // Setting the index in code emits no activated signal, so the operators of the first field are
    // loaded by hand before the search reads ComboBox2.
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(B_Pesquisa);
    B_Recibo->setVisible(ConfigKepra(QStringLiteral("RECIBO_TITULO_PAGAR")).toInt() == 1);
    utiliza_devolucao = 0;
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar::FormDestroy(QObject* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->Free();
    // B_ExcluiClick tests this pointer before using the window, so it must not go on pointing at a
    // freed one.
    F_Titulo_Pagar_Detalhe = nullptr;
}

void TF_Titulo_Pagar::FormKeyDown(int key)
{
    if (key == Qt::Key_F9)
        B_PesquisaClick(B_Pesquisa);
}

// ---------------------------------------------------------------- buttons

void TF_Titulo_Pagar::NovoTitulo() { Q_TituloPagar->Append(); }

void TF_Titulo_Pagar::B_NovoClick(QObject* Sender)
{
    TF_EntryGrid2::B_NovoClick(Sender);
    // Both settings come before NovoRegistro so that they are in place when the window takes over.
    // Instalments can be generated for a new title, while B_AlteraClick turns the button off for
    // an existing one.
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(MainTable);
}

// A title with neither an approval nor a visto may always be changed. With either,
// ALTERA_TITULO_PAGAR of the title's own company decides, and a null or 0 there refuses: one
// approval and a parameter of 0 means consultation only.
bool TF_Titulo_Pagar::PodeAlterar()
{
    db::Query* q = Q_TituloPagar;
    if (q->FieldByName(QStringLiteral("EXISTE_APROVACAO")).AsInteger() <= 0 &&
        q->FieldByName(QStringLiteral("EXISTE_VISTO")).AsInteger() <= 0)
        return true;
    return BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("ALTERA_TITULO_PAGAR"),
                      QStringLiteral("CODIGO_EMPRESA"), q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value())
               .toInt() != 0;
}

QString TF_Titulo_Pagar::DescricaoAlteracao()
{
    db::Query* q = Q_TituloPagar;
    // The return type is spelled out because a lambda would otherwise deduce db::Field and return
    // a copy instead of the dataset's own field.
    const auto f = [q](const char* c) -> db::Field& { return q->FieldByName(QString::fromLatin1(c)); };
    return QStringLiteral("Chave: ") + f("SEQUENCIAL_TITULO_PAGAR").AsString() + QStringLiteral("; Emissao: ") +
           dataFormatada(f("DATA_EMISSAO")) + QStringLiteral("; Vencimento: ") + dataFormatada(f("DATA_VENCIMENTO")) +
           QStringLiteral("; Valor: ") + valorFormatado(f("VALOR")) + QStringLiteral("; Baixa: ") +
           dataFormatada(f("DATA_BAIXA")) + QStringLiteral("; Valor Pago: ") + valorFormatado(f("VALOR_PAGO")) +
           QStringLiteral("; Local de cobrança: ") + f("CODIGO_EMPRESA_LOCAL").AsString();
}

// Unlike the text for a change, this one identifies the title by its number and leaves out the
// payment local.
QString TF_Titulo_Pagar::DescricaoExclusao()
{
    db::Query* q = Q_TituloPagar;
    const auto f = [q](const char* c) -> db::Field& { return q->FieldByName(QString::fromLatin1(c)); };
    return QStringLiteral("Número: ") + f("NUMERO_TITULO").AsString() + QStringLiteral("; Emissao: ") +
           dataFormatada(f("DATA_EMISSAO")) + QStringLiteral("; Vencimento: ") + dataFormatada(f("DATA_VENCIMENTO")) +
           QStringLiteral("; Valor: ") + valorFormatado(f("VALOR")) + QStringLiteral("; Baixa: ") +
           dataFormatada(f("DATA_BAIXA")) + QStringLiteral("; Valor Pago: ") + valorFormatado(f("VALOR_PAGO"));
}

// Returns false without touching the row when the list is empty or PodeAlterar refuses;
// B_AlteraClick then opens the window for consultation.
bool TF_Titulo_Pagar::AlteraTitulo()
{
    if (Q_TituloPagar->IsEmpty() || !PodeAlterar())
        return false; // consulted only: no edit starts
    // Taken before the edit starts, so the log text holds the values the title had before the user
    // changed them.
    Log_Kepra = DescricaoAlteracao();
    Regras->Altera();
    return true;
}

void TF_Titulo_Pagar::B_AlteraClick(QObject* Sender)
{
    if (Q_TituloPagar->IsEmpty())
        return;
    TF_EntryGrid2::B_AlteraClick(Sender);
    TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
    // The key is read before the detail window opens, because the user can move to a new row there
    // and the current record would then be another title.
    const qint64 chave = Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    if (AlteraTitulo()) {
        detalhe.AtivaOuDesativa = true;
        // Instalments are not generated from a title that already exists; B_NovoClick turns the
        // button on again.
        detalhe.b_parcela->setEnabled(false);
        // Already in edit with the rules' after-edit steps.
        detalhe.AlteraRegistro(MainTable);
    } else {
        // Consult mode: no edit starts, and "&Grava" and "&Novo" are off, so
        // the approved title cannot be saved again from here.
        detalhe.AtivaOuDesativa = false;
        detalhe.ConsultaRegistro(MainTable);
    }
    // Either way, the advance totals of the title just seen read again.
    if (auto* historico = detalhe.findChild<AbaHistorico*>(QStringLiteral("AbaHistorico")))
        historico->ReabreTotal(chave);
}

void TF_Titulo_Pagar::B_PrintClick(QObject*) { ImprimeListagem(*this); }

void TF_Titulo_Pagar::B_ExcluiClick(QObject* Sender)
{
    if (Q_TituloPagar->IsEmpty())
        return;
    // The button is disabled without the right; a direct call is refused the same.
    if (NO_Delete)
        throw Error(QStringLiteral("Usuário sem permissão para esta operação!"));
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The description is built while the row still exists, since its values cannot be read from
    // the list after the deletion.
    Log_Kepra = DescricaoExclusao();
    TF_EntryGrid2::B_ExcluiClick(Sender);
    // Any answer but Yes, closing the question included, leaves the title in place.
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    Regras->Exclui();
}

// ---------------------------------------------------------------- search

void TF_Titulo_Pagar::B_PesquisaClick(QObject*)
{
    // The content is converted first: a refusal leaves the list as it was.
    const int indice = ComboBox1->currentIndex();
    if (!Word_Search->text().isEmpty()) {
        if (!operadorConhecido(ComboBox2->currentText()))
            throw Error(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(ComboBox2->currentText()));
        // The converted value is dropped: this call is made only for the error it raises on
        // content the field cannot take, while the old result is still open. aplicaTextoPesquisa
        // converts again when the query opens.
        converteConteudo(indice, preparaConteudo(Word_Search->text(), CaixaEscolhida(), ComboBox2->currentText()));
    }
    forms::SqlWaitCursor espera;
    Q_TituloPagar->Close();
    // Back to the untouched statement, which removes the blocks and operators the previous search
    // wrote into the text.
    Q_TituloPagar->SetSQLText(sql_titulo_pagar);
    // The remembered operators describe the text just replaced. If they stayed,
    // aplicaTextoPesquisa would prefer the old operator of a field to the one now chosen in
    // ComboBox2.
    operadoresAplicados_.clear();
    parametrosDaJanela();
    Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).SetAsInteger(CheckBox4->isChecked() ? 1 : 0);
    Q_TituloPagar->Open();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp(QObject*)
{
    // Reopens without restoring the SQL text, so the operators already applied stay in force.
    // After a search with "=", picking another operator and then another company still filters
    // with "=" until the next full search. RETORNO_PAGFOR also keeps the value of the last search.
    Q_TituloPagar->Close();
    parametrosDaJanela();
    Q_TituloPagar->Open();
}

void TF_Titulo_Pagar::parametrosDaJanela()
{
    db::Query* q = Q_TituloPagar;
    q->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(Combo_Empresa->currentData().toLongLong());
    q->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    // Zero means no single title is asked for, so aplicaSituacaoOuChave goes by the check boxes. A
    // key left by an earlier caller would otherwise override them.
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
    q->ParamByName(QStringLiteral("ABERTO")).SetAsString(forms::SimOuNao(*CheckBox1));
    q->ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(forms::SimOuNao(*CheckBox2));
    q->ParamByName(QStringLiteral("VENCIDO")).SetAsString(forms::SimOuNao(*CheckBox3));
}

void TF_Titulo_Pagar::antesDeAbrir(db::Dataset&)
{
    // The text still carries the blocks of the last opening, so all are switched off first and the
    // steps below switch on just what the current parameters ask for. Run in another order, this
    // line would undo them.
    AlternaTrechosSQL(*Q_TituloPagar, todosOsBlocosPagar(), false);
    aplicaUsuario();
    // Company 0 leaves CRITERIO-E off, so the list is not narrowed by company.
    if (Q_TituloPagar->ParamByName(QStringLiteral("EMPRESA")).Value().toLongLong() != 0)
        AlternaTrechosSQL(*Q_TituloPagar, {QStringLiteral("CRITERIO-E")}, true);
    if (Q_TituloPagar->ParamByName(QStringLiteral("RETORNO_PAGFOR")).Value().toInt() == 1)
        AlternaTrechosSQL(*Q_TituloPagar, {QStringLiteral("CRITERIO-R")}, true);
    aplicaSituacaoOuChave();
    aplicaTextoPesquisa();
}

void TF_Titulo_Pagar::aplicaUsuario()
{
    db::Query* q = Q_TituloPagar;
    // The date comes from the server, so a wrong clock on the workstation does not change which
    // titles the query treats as overdue.
    q->ParamByName(QStringLiteral("HOJE")).SetAsDate(DataHoraServidor().date());
    // Replaces the value set by parametrosDaJanela with the trimmed name, and also serves an
    // opening that did not pass through there.
    q->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed());
    // CRITERIO-U goes on only for a user limited to their own titles, while CRITERIO-U2 goes on at
    // every opening.
    if (SomenteTitulosDoUsuario())
        AlternaTrechosSQL(*q, {QStringLiteral("CRITERIO-U")}, true);
    AlternaTrechosSQL(*q, {QStringLiteral("CRITERIO-U2")}, true);
}

bool TF_Titulo_Pagar::SomenteTitulosDoUsuario() const
{
    const QVariant v = BuscaValor(QStringLiteral("KEPRA_RH.FUNCIONARIO"), QStringLiteral("VISUALIZAR_TITULO_PAGAR"),
                                  QStringLiteral("USERNAME"), UsuarioBanco().trimmed());
    // The restricted view is the default: a user without a value here is treated like one with 0,
    // and only a non-zero value lifts the limit.
    return v.isNull() || v.toDouble() == 0;
}

void TF_Titulo_Pagar::aplicaSituacaoOuChave()
{
    db::Query* q = Q_TituloPagar;
    // A key takes precedence over the situation: with CHAVE at 1520, field 1 is compared with "="
    // and the open, settled and overdue choices are not applied.
    if (q->ParamByName(QStringLiteral("CHAVE")).Value().toLongLong() != 0) {
        AlternaTrechosSQL(*q, {blocoDoCampoPagar(1)}, true);
        aplicaOperador(blocoDoCampoPagar(1), QStringLiteral("="));
        return;
    }
    // The situation is read from the parameters and not from the check boxes, so a caller that
    // sets them directly gets the same filtering.
    const auto s = [q](const char* p) { return q->ParamByName(QString::fromLatin1(p)).AsString() == QLatin1String("S"); };
    const QStringList blocos = blocosDaSituacaoPagar(s("ABERTO"), s("LIQUIDADO"), s("VENCIDO"));
    // With no block to switch on, the situation blocks stay off as antesDeAbrir left them.
    if (!blocos.isEmpty())
        AlternaTrechosSQL(*q, blocos, true);
}

void TF_Titulo_Pagar::aplicaTextoPesquisa()
{
    const int indice = ComboBox1->currentIndex();
    // ComboBox1 has index -1 when nothing is chosen, and that must not reach the field table
    // below.
    if (Word_Search->text().isEmpty() || indice < 0)
        return;
    const QString bloco = blocoDoCampoPagar(indice);
    // An operator already written into this block wins over the combo, so the content is prepared
    // for the operator the SQL text really holds. After B_PesquisaClick the map is empty and the
    // combo decides.
    const QString operador = operadoresAplicados_.value(bloco, ComboBox2->currentText());
    AlternaTrechosSQL(*Q_TituloPagar, {bloco}, true);
    aplicaOperador(bloco, operador);
    const QVariant valor = converteConteudo(indice, preparaConteudo(Word_Search->text(), CaixaEscolhida(), operador));
    // One index serves the combo, the block and the parameter, so ComboBox1's items must keep the
    // order of camposPesquisaPagar.
    AtribuiConteudo(Q_TituloPagar->ParamByName(QString::fromLatin1(camposPesquisaPagar()[size_t(indice)].parametro)), valor);
}

void TF_Titulo_Pagar::aplicaOperador(const QString& bloco, const QString& operador)
{
    // The map goes along with the query so that the operator used for each block is remembered
    // until the next full search clears it.
    AplicaOperadorDoBloco(*Q_TituloPagar, operadoresAplicados_, bloco, operador);
}

// ---------------------------------------------------------------- controls

void TF_Titulo_Pagar::ComboBox1Change(QObject*)
{
    // The operators depend on the field, so the old ones are removed first and the new field
    // starts at its first operator.
    ComboBox2->clear();
    ComboBox2->addItems(operadoresDoCampoPagar(ComboBox1->currentIndex()));
    ComboBox2->setCurrentIndex(0);
}

void TF_Titulo_Pagar::CheckBox4Click(QObject*)
{
    // The rule receives the boxes as they stand after the click, PagFor's new state included, and
    // answers with the three situations to tick.
    const Situacao s = clicaPagFor({CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                                    CheckBox4->isChecked()});
    CheckBox1->setChecked(s.aberto);
    CheckBox2->setChecked(s.liquidado);
    CheckBox3->setChecked(s.vencido);
}

// A click on the settled box gives up the PagFor filter.
void TF_Titulo_Pagar::CheckBox2Click(QObject*) { CheckBox4->setChecked(false); }

} // namespace kf::payables
