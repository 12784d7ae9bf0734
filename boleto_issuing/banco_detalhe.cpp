// The bank record form and its history dialog (banco_detalhe.h).
#include "boleto_issuing/banco_detalhe.h"

#include "boleto_issuing/banco_consulta.h"
#include "boleto_issuing/banco_lista.h"
#include "boleto_issuing/config_boleto.h"
#include "boleto_issuing/tipo_codbar.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "payables/cheques/posicao_cheque.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kf::boleto_issuing {

namespace {

// Captions and messages here carry accents, so their literals are read as UTF-8; fromLatin1 is
// used for object names, field names and SQL in plain ASCII.
QString t8(const char* s) { return QString::fromUtf8(s); }

// Typed text becomes lower case (the generators' export names).
class Minusculas : public QValidator {
public:
    using QValidator::QValidator;
    // The text is rewritten in place, and QLineEdit shows what the validator leaves in input, so
    // no separate signal is needed. The answer is Acceptable whatever was typed, so no character
    // is refused here; the length is limited by the edit itself.
    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

// Approval rows of the bank's accounts, and of accounts whose correspondent
// account is one of the bank's.
const char* const kHomologacao =
    "SELECT COUNT(1) FROM KEPRA_FIN.HOMOLOGACAO_BOLETO H\n"
    " WHERE H.SEQUENCIAL_CONTA_CORRENTE IN (\n"
    "       SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE C\n"
    "         JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
    "        WHERE A.CODIGO_BANCO = :BANCO)\n"
    "    OR H.SEQUENCIAL_CONTA_CORRENTE IN (\n"
    "       SELECT C.SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE C\n"
    "        WHERE C.SEQ_CONTA_CORRESPONDENTE IN (\n"
    "              SELECT K.SEQUENCIAL_CONTA_CORRENTE FROM KEPRA_FIN.CONTA_CORRENTE K\n"
    "                JOIN KEPRA_FIN.AGENCIA G ON G.SEQUENCIAL_AGENCIA = K.SEQUENCIAL_AGENCIA\n"
    "               WHERE G.CODIGO_BANCO = :BANCO_CORRESPONDENTE))";

// The movement kind of a bank history ("C" or "D"); null when none.
const char* const kTipoHistorico =
    "SELECT E.TIPO FROM KEPRA_FIN.HISTORICO_BANCARIO H\n"
    "  JOIN KEPRA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
    " WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO";

// The drawn cheque's buttons: caption, part, place in the drawing.
struct BotaoCheque {
    const char* nome;
    const char* legenda;
    payables::ParteCheque parte;
    // Row, first column and number of columns covered in montaCheque's grid, which is four columns
    // wide: B_Extenso1 with 1, 0, 4 fills the whole second row, and B_Valor with 0, 3, 1 sits at
    // the right end of the first.
    int linha, coluna, colunas;
};
// The order matters: montaCheque hands the buttons to its member pointers by position, so a row
// added, removed or moved here needs the same change in its botoes array.
const BotaoCheque kBotoesCheque[] = {
    {"B_Valor", "&R$ 1.234,78", payables::ParteCheque::Valor, 0, 3, 1},
    {"B_Extenso1", "&Um mil, duzentos e trinta e quatro reais e setenta e oito centavos",
     payables::ParteCheque::Extenso1, 1, 0, 4},
    {"B_Extenso2", "******************************************* Extenso &2", payables::ParteCheque::Extenso2, 2, 0,
     4},
    {"B_Nominal", "No&me da Empresa", payables::ParteCheque::Nominal, 3, 0, 4},
    {"B_Data", "C&idade, Dia de Mês ", payables::ParteCheque::Data, 4, 1, 1},
    {"B_Ano", "&Ano", payables::ParteCheque::Ano, 4, 2, 1},
    {"B_Vencimento", "&Vencimento", payables::ParteCheque::Vencimento, 0, 0, 1},
};

} // namespace

// ---------------------------------------------------------------- record form

TF_Banco_Detalhe::TF_Banco_Detalhe(TF_Banco* lista) : TF_DetailGrid2(lista), Lista(lista)
{
    setObjectName(QStringLiteral("F_Banco_Detalhe"));
    setWindowTitle(t8("Detalhes do Banco"));

    // The three sub-lists get only their statements here. They stay closed until AbreSubListas
    // binds :CODIGO_BANCO, because the bank to show is known only when the form is shown.
    Q_TipoCodBar = CreateDataset<db::Query>(QStringLiteral("Q_TipoCodBar"));
    Q_TipoCodBar->SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :CODIGO_BANCO\n"
                                            " ORDER BY ID_TIPO_CODBAR"));
    // Changed rows wait in the dataset and reach the table through the three statements of
    // UpdateSQL_TipoCodBar when the updates are applied.
    Q_TipoCodBar->SetCachedUpdates(true);
    UpdateSQL_TipoCodBar.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
        "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)")};
    // The row is found by :OLD_ID_TIPO_CODBAR, its key as it was read, because the statement also
    // writes ID_TIPO_CODBAR; a search by a changed value would miss the row.
    UpdateSQL_TipoCodBar.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
        "       DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO\n"
        " WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
    UpdateSQL_TipoCodBar.DeleteSQL =
        QStringList{QStringLiteral("DELETE FROM KEPRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
    Q_TipoCodBar->SetUpdateObject(&UpdateSQL_TipoCodBar);
    // A new row gets its key from the sequence at once, and the code the bank's record holds at
    // that moment, so the bank needs its final code before a row is added. CODIGO_BARRA_PADRAO
    // starts at 0 rather than null.
    Q_TipoCodBar->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TIPO_CODBAR")));
        d.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(CodigoBanco());
        d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).SetValue(0);
    };

    Q_Historico = CreateDataset<db::Query>(QStringLiteral("Q_Historico"));
    // Two left joins on the same table give the credit and the debit description, and keep a row
    // whose codes are null or unknown. DESC_HIST_CRE and DESC_HIST_DEB are for display: the insert
    // and update below do not write them, and VerificaHistorico sets them in the record after a
    // code is accepted.
    Q_Historico->SetSQLText(QStringLiteral(
        "SELECT H.*, HC.DESCRICAO AS DESC_HIST_CRE, HD.DESCRICAO AS DESC_HIST_DEB\n"
        "  FROM KEPRA_FIN.HISTORICO_CONCILIACAO_EXTRATO H\n"
        "  LEFT JOIN KEPRA_FIN.HISTORICO_BANCARIO HC ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO\n"
        "  LEFT JOIN KEPRA_FIN.HISTORICO_BANCARIO HD ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB\n"
        " WHERE H.CODIGO_BANCO = :CODIGO_BANCO\n"
        " ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO"));
    Q_Historico->SetCachedUpdates(true);
    UpdateSQL_Historico.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,\n"
        "       HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO,\n"
        "       FORMA_BUSCA_HIST_BANCARIO)\n"
        "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE, :CODIGO_HISTORICO_BANCARIO,\n"
        "       :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO, :FORMA_BUSCA_HIST_BANCARIO)")};
    // Neither the key nor CODIGO_BANCO is among the columns set, so an edited history stays with
    // its bank.
    UpdateSQL_Historico.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,\n"
        "       CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
        "       CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO,\n"
        "       FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO\n"
        " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    UpdateSQL_Historico.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    Q_Historico->SetUpdateObject(&UpdateSQL_Historico);
    // The defaults match the dialog's controls: ATUALIZA_EXTRATO 1 is the checked value of its
    // check box, and FORMA_BUSCA_HIST_BANCARIO 0 is the value of "Texto Exato".
    Q_Historico->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))
            .SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
        d.FieldByName(QStringLiteral("CODIGO_BANCO")).SetValue(CodigoBanco());
        d.FieldByName(QStringLiteral("ATUALIZA_EXTRATO")).SetValue(1);
        d.FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO")).SetValue(0);
    };

    // Unlike the other two lists, this one has no cached updates and no update statements:
    // VinculaProduto and ExcluiProdutoClick write the link table themselves and reopen the list.
    Q_Produto = CreateDataset<db::Query>(QStringLiteral("Q_Produto"));
    Q_Produto->SetSQLText(QStringLiteral(
        "SELECT BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO\n"
        "  FROM KEPRA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
        "  JOIN KEPRA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO\n"
        " WHERE BP.CODIGO_BANCO = :CODIGO_BANCO\n"
        " ORDER BY BP.ID_BANCO_PRODUTO_FINANCEIRO"));

    auto* layout = new QVBoxLayout(ClientArea());
    auto* cabecalho = new QWidget(ClientArea());
    montaCabecalho(cabecalho);
    layout->addWidget(cabecalho);
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab builders return widgets without a parent; adding them as tabs makes them part of
    // PageControl1, which then deletes them.
    PageControl1->addTab(montaPagamento(), t8("Pagamento Eletrônico"));
    PageControl1->addTab(montaCheque(), t8("Cheque"));
    PageControl1->addTab(montaTipos(), t8("Tipos de Códigos de Barra"));
    PageControl1->addTab(montaExtrato(), t8("Extrato Bancário"));
    PageControl1->addTab(montaProdutos(), t8("Produtos Financeiros"));
    layout->addWidget(PageControl1);
}

// Binds the edit to the list window's DS_Banco, so this form and the list work on one and the same
// bank record and nothing has to be copied back. A maxLength of 0 or less leaves the edit's own
// limit in force.
forms::TDBEdit* TF_Banco_Detalhe::edita(QWidget* parent, const QString& name, const char* field, int maxLength)
{
    auto* e = new forms::TDBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(Lista->DS_Banco);
    e->SetDataField(QString::fromLatin1(field));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

void TF_Banco_Detalhe::montaCabecalho(QWidget* area)
{
    auto* f = new QFormLayout(area);
    DBEditCodigo = edita(area, QStringLiteral("DBEditCodigo"), "CODIGO_BANCO");
    // The code takes at most five digits. The validator is a child of the edit and is deleted with
    // it.
    DBEditCodigo->setValidator(new QIntValidator(0, 99999, DBEditCodigo));
    DBEditCodigo->OnExit = [this](QObject*) { DBEditCodigoExit(); };
    DBEditNome = edita(area, QStringLiteral("DBEditNome"), "NOME", 60);
    DBEditHomePage = edita(area, QStringLiteral("DBEditHomePage"), "HOME_PAGE", 100);
    DBCheckBoxCorrespondente = new forms::TDBCheckBox(area);
    DBCheckBoxCorrespondente->setObjectName(QStringLiteral("DBCheckBoxCorrespondente"));
    DBCheckBoxCorrespondente->setText(t8("Banco Correspondente"));
    // The field holds 1 or 0 rather than a Boolean; these texts tie the two states of the check
    // box to those values.
    DBCheckBoxCorrespondente->SetValueChecked(QStringLiteral("1"));
    DBCheckBoxCorrespondente->SetValueUnchecked(QStringLiteral("0"));
    DBCheckBoxCorrespondente->SetDataSource(Lista->DS_Banco);
    DBCheckBoxCorrespondente->SetDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    f->addRow(t8("Banco"), DBEditCodigo);
    f->addRow(t8("Nome"), DBEditNome);
    f->addRow(t8("Página Web"), DBEditHomePage);
    f->addRow(QString(), DBCheckBoxCorrespondente);
}

QWidget* TF_Banco_Detalhe::montaPagamento()
{
    auto* area = new QWidget;
    auto* f = new QFormLayout(area);
    DBEditRemessa = edita(area, QStringLiteral("DBEditRemessa"), "REMESSA_PAGAMENTO_ELETRONICO", 100);
    DBEditRemessa->setValidator(new Minusculas(DBEditRemessa));
    DBEditRetorno = edita(area, QStringLiteral("DBEditRetorno"), "RETORNO_PAGAMENTO_ELETRONICO", 100);
    DBEditRetorno->setValidator(new Minusculas(DBEditRetorno));
    DBComboBoxLeiaute = new forms::TDBComboBox(area);
    DBComboBoxLeiaute->setObjectName(QStringLiteral("DBComboBoxLeiaute"));
    // Not editable, so the user can pick only one of the five texts listed below.
    DBComboBoxLeiaute->setEditable(false);
    DBComboBoxLeiaute->addItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                                 QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")});
    DBComboBoxLeiaute->SetDataSource(Lista->DS_Banco);
    DBComboBoxLeiaute->SetDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    DBEditISPB = edita(area, QStringLiteral("DBEditISPB"), "CODIGO_ISPB");
    // Digits only; once the edit holds text it takes at most 8.
    DBEditISPB->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), DBEditISPB));
    connect(DBEditISPB, &QLineEdit::textChanged, DBEditISPB, [this](const QString& texto) {
        if (!texto.isEmpty())
            DBEditISPB->setMaxLength(8);
    });
    DBEditVersao = edita(area, QStringLiteral("DBEditVersao"), "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 3);
    DBEditDensidade = edita(area, QStringLiteral("DBEditDensidade"), "DENSIDADE_GRAVACAO_PAGFOR", 5);
    DBEditNumeroInicial = edita(area, QStringLiteral("DBEditNumeroInicial"), "NUMERO_INICIAL_REMESSA_PAGFOR", 5);
    // Zero can be typed, but Grava turns it into 1 before saving.
    DBEditNumeroInicial->setValidator(new QIntValidator(0, 99999, DBEditNumeroInicial));
    f->addRow(t8("Gera Remessa"), DBEditRemessa);
    f->addRow(t8("Processa Retorno"), DBEditRetorno);
    f->addRow(t8("Leiaute"), DBComboBoxLeiaute);
    f->addRow(t8("Codigo ISPB"), DBEditISPB);
    f->addRow(t8("Versão Layout Arquivo"), DBEditVersao);
    f->addRow(t8("Densidade Gravação Remessa"), DBEditDensidade);
    f->addRow(t8("Número Inícial Remessa"), DBEditNumeroInicial);
    return area;
}

QWidget* TF_Banco_Detalhe::montaCheque()
{
    auto* area = new QWidget;
    auto* h = new QHBoxLayout(area);
    auto* cheque = new QFrame(area);
    cheque->setObjectName(QStringLiteral("Panel_Cheque"));
    cheque->setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(cheque);
    // Same order as kBotoesCheque: i walks along both, so the first row, B_Valor, fills &B_Valor
    // and the seventh fills &B_Vencimento. Both lists hold seven entries and have to stay equally
    // long.
    QPushButton** botoes[] = {&B_Valor, &B_Extenso1, &B_Extenso2, &B_Nominal, &B_Data, &B_Ano, &B_Vencimento};
    int i = 0;
    for (const BotaoCheque& b : kBotoesCheque) {
        auto* botao = new QPushButton(t8(b.legenda), cheque);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setFlat(true);
        g->addWidget(botao, b.linha, b.coluna, 1, b.colunas);
        const payables::ParteCheque parte = b.parte;
        connect(botao, &QPushButton::clicked, this,
                [this, parte] { guarded([&] { payables::MostraPosicaoCheque(parte, this, Lista->DS_Banco); }); });
        *botoes[i++] = botao;
    }
    h->addWidget(cheque, 1);
    auto* lado = new QWidget(area);
    auto* f = new QFormLayout(lado);
    DBEditLinhas = edita(lado, QStringLiteral("DBEditLinhas"), "QUANTIDADE_LINHAS");
    DBEditLargura = edita(lado, QStringLiteral("DBEditLargura"), "LARGURA");
    DBEditDigito = edita(lado, QStringLiteral("DBEditDigito"), "DIGITO_IMPRESSORA_CHEQUE", 5);
    DBEditCheques = edita(lado, QStringLiteral("DBEditCheques"), "QUANTIDADE_CHEQUES");
    // DIGITO_IMPRESSORA_CHEQUE is left out: it takes up to five characters of any kind, while
    // these three are whole numbers from 0 to 99999.
    for (forms::TDBEdit* e : {DBEditLinhas, DBEditLargura, DBEditCheques})
        e->setValidator(new QIntValidator(0, 99999, e));
    f->addRow(t8("Quantidade Linhas"), DBEditLinhas);
    f->addRow(t8("Largura"), DBEditLargura);
    f->addRow(t8("Digito Impressora"), DBEditDigito);
    f->addRow(t8("Quantidade Cheques"), DBEditCheques);
    h->addWidget(lado);
    return area;
}

QWidget* TF_Banco_Detalhe::montaTipos()
{
    auto* area = new QWidget;
    auto* v = new QVBoxLayout(area);
    GridTipoCodBar = new forms::TcxGridDBTableView(area);
    GridTipoCodBar->setObjectName(QStringLiteral("GridTipoCodBar"));
    GridTipoCodBar->SetDataSet(Q_TipoCodBar);
    GridTipoCodBar->CreateColumn(QStringLiteral("GridTipoCodBarID"), QStringLiteral("ID_TIPO_CODBAR"), t8("Código"), 60);
    GridTipoCodBar->CreateColumn(QStringLiteral("GridTipoCodBarDESCRICAO"), QStringLiteral("DESCRICAO"), t8("Descrição"),
                                 300);
    // Nothing is typed in the grid; a double click goes to ModificaTipoClick, as the button does,
    // and the record is changed in F_TipoCodBar.
    GridTipoCodBar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTipoCodBar->setItemDelegate(new DestaquePadrao(Q_TipoCodBar, GridTipoCodBar));
    connect(GridTipoCodBar, &forms::DataGrid::TitleClick, this,
            [this](forms::GridColumn* c) { guarded([&] { forms::OrdenaPorColuna(GridTipoCodBar, c); }); });
    connect(GridTipoCodBar, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { ModificaTipoClick(); }); });
    v->addWidget(GridTipoCodBar);
    auto* legenda = new QHBoxLayout;
    auto* quadrado = new QLabel(area);
    quadrado->setObjectName(QStringLiteral("ShapePadrao"));
    quadrado->setFixedSize(12, 12);
    quadrado->setStyleSheet(QStringLiteral("background-color: blue;"));
    LabelPadrao = new QLabel(t8("Código de Barra Padrão"), area);
    LabelPadrao->setObjectName(QStringLiteral("LabelPadrao"));
    legenda->addWidget(quadrado);
    legenda->addWidget(LabelPadrao);
    legenda->addStretch();
    auto* botoes = new QHBoxLayout;
    PopupMenuTipo = new QMenu(area);
    PopupMenuTipo->setObjectName(QStringLiteral("PopupMenuTipo"));
    struct Comando {
        QPushButton** botao;
        const char* nome;
        const char* legenda;
        const char* item;
        void (TF_Banco_Detalhe::*acao)();
    };
    // One row feeds both a button and its menu item, so both run the same method. The captions are
    // separate because the button's "&Copia" carries a keyboard mark while the menu shows "Cópia".
    const Comando comandos[] = {
        {&B_AdicionaTipo, "B_AdicionaTipo", "Adiciona", "Adiciona", &TF_Banco_Detalhe::AdicionaTipoClick},
        {&B_ModificaTipo, "B_ModificaTipo", "Modifica", "Modifica", &TF_Banco_Detalhe::ModificaTipoClick},
        {&B_ExcluiTipo, "B_ExcluiTipo", "Exclui", "Exclui", &TF_Banco_Detalhe::ExcluiTipoClick},
        {&B_CopiaTipo, "B_CopiaTipo", "&Copia", "Cópia", &TF_Banco_Detalhe::CopiaTipoClick},
    };
    for (const Comando& c : comandos) {
        auto* b = new QPushButton(t8(c.legenda), area);
        b->setObjectName(QString::fromLatin1(c.nome));
        // comandos ends with this method while the clicks come later, so the lambdas take the
        // member pointer by value and do not refer to c.
        const auto acao = c.acao;
        connect(b, &QPushButton::clicked, this, [this, acao] { guarded([&] { (this->*acao)(); }); });
        // The menu item acts only while its button is usable.
        QAction* item = PopupMenuTipo->addAction(t8(c.item));
        connect(item, &QAction::triggered, this, [this, b, acao] {
            guarded([&] {
                if (usavel(b))
                    (this->*acao)();
            });
        });
        botoes->addWidget(b);
        *c.botao = b;
    }
    SetControlPopupMenu(GridTipoCodBar, PopupMenuTipo);
    botoes->addStretch();
    v->addLayout(legenda);
    v->addLayout(botoes);
    return area;
}

QWidget* TF_Banco_Detalhe::montaExtrato()
{
    auto* area = new QWidget;
    auto* v = new QVBoxLayout(area);
    GridHistorico = new forms::TDBGrid(area);
    GridHistorico->setObjectName(QStringLiteral("GridHistorico"));
    GridHistorico->SetDataSet(Q_Historico);
    const struct {
        const char* campo;
        const char* legenda;
        int largura;
    } colunas[] = {
        {"HISTORICO_CORRESPONDENTE", "Descrição Extrato", 200}, {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito", 80},
        {"DESC_HIST_CRE", "Descrição", 150},                    {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito", 80},
        {"DESC_HIST_DEB", "Descrição", 150},                    {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca", 70},
        {"ATUALIZA_EXTRATO", "Atualiza Extrato", 70},
    };
    // A column's object name is the grid's name plus its field, so DESC_HIST_CRE becomes
    // GridHistoricoDESC_HIST_CRE. Two columns share the caption "Descrição" and are told apart by
    // that name.
    for (const auto& c : colunas)
        GridHistorico->CreateColumn(QStringLiteral("GridHistorico") + QString::fromLatin1(c.campo),
                                    QString::fromLatin1(c.campo), t8(c.legenda), c.largura);
    GridHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(GridHistorico, &forms::DataGrid::TitleClick, this,
            [this](forms::GridColumn* c) { guarded([&] { forms::OrdenaPorColuna(GridHistorico, c); }); });
    connect(GridHistorico, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { ModificaHistoricoClick(); }); });
    v->addWidget(GridHistorico);
    auto* botoes = new QHBoxLayout;
    auto* menu = new QMenu(area);
    const struct {
        QPushButton** botao;
        const char* nome;
        const char* legenda;
        void (TF_Banco_Detalhe::*acao)();
    } comandos[] = {
        {&B_AdicionaHistorico, "B_AdicionaHistorico", "&Adiciona", &TF_Banco_Detalhe::AdicionaHistoricoClick},
        {&B_ModificaHistorico, "B_ModificaHistorico", "&Modifica", &TF_Banco_Detalhe::ModificaHistoricoClick},
        {&B_ExcluiHistorico, "B_ExcluiHistorico", "&Exclui", &TF_Banco_Detalhe::ExcluiHistoricoClick},
    };
    // The menu items here run the action straight away, without the usavel test that montaTipos
    // puts in front of its own.
    for (const auto& c : comandos) {
        auto* b = new QPushButton(t8(c.legenda), area);
        b->setObjectName(QString::fromLatin1(c.nome));
        const auto acao = c.acao;
        connect(b, &QPushButton::clicked, this, [this, acao] { guarded([&] { (this->*acao)(); }); });
        connect(menu->addAction(t8(c.legenda)), &QAction::triggered, this,
                [this, acao] { guarded([&] { (this->*acao)(); }); });
        botoes->addWidget(b);
        *c.botao = b;
    }
    SetControlPopupMenu(GridHistorico, menu);
    botoes->addStretch();
    v->addLayout(botoes);
    return area;
}

QWidget* TF_Banco_Detalhe::montaProdutos()
{
    auto* area = new QWidget;
    auto* v = new QVBoxLayout(area);
    GridProduto = new forms::TDBGrid(area);
    GridProduto->setObjectName(QStringLiteral("GridProduto"));
    GridProduto->SetDataSet(Q_Produto);
    // The grid shows the product's own id; the key of the link, ID_BANCO_PRODUTO_FINANCEIRO, stays
    // in the dataset for ExcluiProdutoClick.
    GridProduto->CreateColumn(QStringLiteral("GridProdutoID"), QStringLiteral("ID_PRODUTO_FINANCEIRO"), t8("Código"), 60);
    GridProduto->CreateColumn(QStringLiteral("GridProdutoDESCRICAO"), QStringLiteral("DESCRICAO"), t8("Descrição"), 300);
    GridProduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(GridProduto);
    auto* botoes = new QHBoxLayout;
    B_AdicionaProduto = new QPushButton(t8("Adiciona"), area);
    B_AdicionaProduto->setObjectName(QStringLiteral("B_AdicionaProduto"));
    B_ExcluiProduto = new QPushButton(t8("Exclui"), area);
    B_ExcluiProduto->setObjectName(QStringLiteral("B_ExcluiProduto"));
    connect(B_AdicionaProduto, &QPushButton::clicked, this, [this] { guarded([this] { AdicionaProdutoClick(); }); });
    connect(B_ExcluiProduto, &QPushButton::clicked, this, [this] { guarded([this] { ExcluiProdutoClick(); }); });
    botoes->addWidget(B_AdicionaProduto);
    botoes->addWidget(B_ExcluiProduto);
    botoes->addStretch();
    v->addLayout(botoes);
    return area;
}

void TF_Banco_Detalhe::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEditCodigo;
    // Both dialogs are made once with the form and used again for each record. F_Extrato's
    // constructor reads this form's Q_Historico, so it can be created only after our constructor
    // has made that dataset.
    F_TipoCodBar = forms::CreateForm<TF_TipoCodBar>(this);
    F_Extrato = forms::CreateForm<TF_Banco_Detalhe_Extrato_Bancario>(this);
}

void TF_Banco_Detalhe::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // The lists are reopened at each showing, so they follow the bank the list window now stands
    // on.
    AbreSubListas();
}

// Taken from the list's dataset and not from the edit, so it is the record's current value: for a
// new bank it stays null until a code has reached the field.
QVariant TF_Banco_Detalhe::CodigoBanco() const
{
    return Lista->Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
}

void TF_Banco_Detalhe::reabre(db::Query& q, const QVariant& codigo)
{
    // The rows already fetched belong to the former code, so the query is closed, bound and run
    // again. All three sub-list statements name their parameter CODIGO_BANCO, which this method
    // relies on. A null code gives an empty list, since a comparison with NULL is never true in
    // SQL.
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetValue(codigo);
    q.Open();
}

void TF_Banco_Detalhe::AbreSubListas()
{
    const QVariant codigo = CodigoBanco();
    reabre(*Q_TipoCodBar, codigo);
    reabre(*Q_Produto, codigo);
    reabre(*Q_Historico, codigo);
    // For a new bank the first test already decides and the count is not run. An existing bank can
    // have its identification changed only while no account tied to it has an approval row.
    HabilitaIdentificacao(Lista->Q_Banco->State() == db::DataSetState::Insert || !TemHomologacao(codigo));
}

bool TF_Banco_Detalhe::TemHomologacao(const QVariant& codigoBanco)
{
    if (codigoBanco.isNull())
        return false;
    // The same code goes in under two names because the statement names the parameters of its two
    // subqueries apart, and liga fills only the names it is given. One approval row is enough:
    // counts of 1 and 3 both answer true.
    return contagemDe(QString::fromLatin1(kHomologacao), {{"BANCO", codigoBanco}, {"BANCO_CORRESPONDENTE", codigoBanco}})
           > 0;
}

void TF_Banco_Detalhe::HabilitaIdentificacao(bool editavel)
{
    // The edits become read-only rather than disabled, so their text can still be selected and
    // copied, and the menu colour shows that they are locked. The check box is disabled instead.
    for (forms::TDBEdit* e : {DBEditCodigo, DBEditNome}) {
        e->SetReadOnly(!editavel);
        e->SetColor(editavel ? forms::clWhite() : forms::clMenu());
    }
    DBCheckBoxCorrespondente->setEnabled(editavel);
}

void TF_Banco_Detalhe::Grava()
{
    db::Query& banco = *Lista->Q_Banco;
    if (banco.State() == db::DataSetState::Insert || banco.State() == db::DataSetState::Edit) {
        // Text still pending in a control goes into the record first; without this the test below
        // would judge the number as it was before the last typing.
        Lista->DS_Banco->UpdateRecord();
        db::Field& numero = banco.FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
        // A null, 0 or negative number becomes 1, while 250 stays as typed, so the first
        // remittance number is saved as 1 or more.
        if (numero.IsNull() || numero.AsLargeInt() < 1)
            numero.SetValue(1);
    }
    TF_DetailGrid2::Grava();
}

// Called before work on a sub-list: it saves the bank's pending changes, so that a new bank is
// stored before rows that carry its code are added, and then leaves the bank in edit. When the
// bank is only being browsed there is nothing to save, and only the edit is opened.
void TF_Banco_Detalhe::SalvaBancoAntes()
{
    db::Query& banco = *Lista->Q_Banco;
    if (banco.State() == db::DataSetState::Insert || banco.State() == db::DataSetState::Edit) {
        db::Query* principal = MainTable;
        // The bank stands in MainTable while Grava runs, so that the inherited saving works on the
        // bank whatever dataset was there before.
        MainTable = &banco;
        Grava();
        MainTable = principal;
    }
    banco.Edit();
}

void TF_Banco_Detalhe::DBEditCodigoExit()
{
    db::Query& banco = *Lista->Q_Banco;
    if (banco.State() != db::DataSetState::Insert && banco.State() != db::DataSetState::Edit)
        return;
    const QVariant codigo = banco.FieldByName(QStringLiteral("CODIGO_BANCO")).Value();
    // Both start null and are looked up only when there is a code, so emptying the code clears the
    // name and the page too. Typing the code of a registered bank brings in the values stored for
    // it.
    QVariant nome, pagina;
    if (!codigo.isNull()) {
        nome = BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), codigo);
        pagina = BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("HOME_PAGE"), QStringLiteral("CODIGO_BANCO"),
                            codigo);
    }
    banco.FieldByName(QStringLiteral("NOME")).SetValue(nome);
    banco.FieldByName(QStringLiteral("HOME_PAGE")).SetValue(pagina);
}

// ---------------------------------------------------------------- histories

void TF_Banco_Detalhe::AdicionaHistoricoClick()
{
    // The save has to come before NovoRegistro, because the OnNewRecord of Q_Historico copies the
    // bank's code into the new row.
    SalvaBancoAntes();
    F_Extrato->NovoRegistro(Q_Historico);
}

void TF_Banco_Detalhe::ModificaHistoricoClick()
{
    SalvaBancoAntes();
    // An empty list has no record to change, so the dialog is not opened; the bank is left in edit
    // all the same.
    if (!Q_Historico->IsEmpty())
        F_Extrato->AlteraRegistro(Q_Historico);
}

void TF_Banco_Detalhe::ExcluiHistoricoClick()
{
    SalvaBancoAntes();
    if (!Q_Historico->IsEmpty())
        F_Extrato->ExcluiRegistro(Q_Historico);
}

// ---------------------------------------------------------------- products

void TF_Banco_Detalhe::AdicionaProdutoClick()
{
    // The bank is saved first because the link inserted later carries its code. The lookup then
    // offers only products that this bank is not linked to yet.
    SalvaBancoAntes();
    // The bank's code is a number: it enters the lookup's text as digits only.
    const QString sql = QStringLiteral(
                            "SELECT P.ID_PRODUTO_FINANCEIRO AS \"Código\", P.DESCRICAO AS \"Descrição\"\n"
                            "  FROM KEPRA_FIN.PRODUTO_FINANCEIRO P\n"
                            " WHERE NOT EXISTS (SELECT 1 FROM KEPRA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
                            "                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
                            "                      AND BP.CODIGO_BANCO = %1)")
                            .arg(CodigoBanco().toLongLong());
    // For bank 33 the condition reads BP.CODIGO_BANCO = 33. A null answer means that nothing was
    // chosen, and no link is made.
    const QVariant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, QString());
    if (!escolhido.isNull())
        VinculaProduto(escolhido);
}

void TF_Banco_Detalhe::VinculaProduto(const QVariant& idProduto)
{
    {
        // The inner block ends the unit of work before the list is read again, so the reopened
        // query finds the committed row. If the insert throws, neither the commit nor the
        // reopening is reached.
        db::UnitOfWork unidade(db::Database::require(Lista->Q_Banco->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_banco_produto"));
        // The key is drawn from the sequence inside the statement, as no dataset row has to know
        // it beforehand; the list reads it on reopening.
        executa(QStringLiteral("INSERT INTO KEPRA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO,\n"
                               "       ID_PRODUTO_FINANCEIRO, CODIGO_BANCO)\n"
                               "VALUES (KEPRA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO.NEXTVAL, :PRODUTO, :BANCO)"),
                {{"PRODUTO", idProduto}, {"BANCO", CodigoBanco()}});
        unidade.commit();
    }
    reabre(*Q_Produto, CodigoBanco());
    // A reopened query does not keep its former place, so the cursor is moved to the product just
    // linked.
    Q_Produto->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), {idProduto});
}

void TF_Banco_Detalhe::ExcluiProdutoClick()
{
    // This comes before the checks, so the bank is in edit even when the list turns out empty or
    // the question is not answered with Yes.
    if (Lista->Q_Banco->State() == db::DataSetState::Browse)
        Lista->Q_Banco->Edit();
    if (Q_Produto->IsEmpty())
        return;
    if (MessageDlg(t8("Deseja excluir o registro ?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // This is the key of the link and not of the product: deleting by the product's id alone would
    // also remove the links of other banks.
    const QVariant chave = Q_Produto->FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO")).Value();
    {
        db::UnitOfWork unidade(db::Database::require(Lista->Q_Banco->DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_banco_produto"));
        executa(QStringLiteral("DELETE FROM KEPRA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :CHAVE"),
                {{"CHAVE", chave}});
        unidade.commit();
    }
    reabre(*Q_Produto, CodigoBanco());
}

// ---------------------------------------------------------------- layouts

bool TF_Banco_Detalhe::usavel(const QPushButton* b) const { return b->isEnabled() && !b->isHidden(); }

void TF_Banco_Detalhe::AdicionaTipoClick()
{
    // The save comes before the test, so the bank is saved and put in edit even when the button is
    // not usable; ExcluiTipoClick tests first.
    SalvaBancoAntes();
    if (usavel(B_AdicionaTipo))
        F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::ModificaTipoClick()
{
    SalvaBancoAntes();
    // A double click on the grid arrives here without passing through the button, so the button's
    // state is asked for explicitly, and an empty list opens nothing.
    if (usavel(B_ModificaTipo) && !Q_TipoCodBar->IsEmpty())
        F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::ExcluiTipoClick()
{
    if (!usavel(B_ExcluiTipo))
        return;
    ExcluiTipoCodBar(*this);
    // A bank that is being inserted or is already in edit keeps its state.
    if (Lista->Q_Banco->State() == db::DataSetState::Browse)
        Lista->Q_Banco->Edit();
}

void TF_Banco_Detalhe::CopiaTipoClick()
{
    if (!usavel(B_CopiaTipo))
        return;
    if (Q_TipoCodBar->IsEmpty()) {
        MessageBox(t8("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"), t8(".:: Advertência ::."),
                   MsgType::Warning, mbOK);
        return;
    }
    // The current layout's key is kept for two uses: it names the source of the copy, and it finds
    // the row again at the end, since reopening the list loses the place.
    const QVariant lembrado = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    auto* copia = forms::CreateForm<TF_Copia_Config_Boleto>(this);
    try {
        // The source bank and layout are set before MostraOrigem is called, as it depends on them.
        // exec returns only when the dialog is closed, so the reopening below also picks up what
        // was copied into this bank.
        copia->codigoBancoOrigem = CodigoBanco().toDouble();
        copia->idTipoCodBarOrigem = lembrado.toDouble();
        copia->MostraOrigem();
        copia->exec();
    } catch (...) {
        // The window is freed on both ways out. The error then goes on to the caller, and the list
        // is not reopened.
        freeWindow(copia);
        throw;
    }
    freeWindow(copia);
    reabre(*Q_TipoCodBar, CodigoBanco());
    Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), {lembrado});
}

// ---------------------------------------------------------------- history dialog

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe* banco)
    : TF_DetailGrid2(banco), Banco(banco)
{
    setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
    setWindowTitle(t8("Banco Extrato Bancário"));
    // The dialog has its own data source but no data of its own: it is bound to the bank form's
    // Q_Historico and edits the row on which that grid stands.
    DS_Historico = new forms::TDataSource(this);
    DS_Historico->SetDataSet(banco->Q_Historico);
    auto* f = new QFormLayout(ClientArea());
    const auto edit = [this](const QString& nome, const char* campo) {
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(nome);
        e->SetDataSource(DS_Historico);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    DBEditDescricao = edit(QStringLiteral("DBEditDescricao"), "HISTORICO_CORRESPONDENTE");
    DBEditDescricao->setMaxLength(100);
    DBEditCredito = edit(QStringLiteral("DBEditCredito"), "CODIGO_HISTORICO_BANCARIO");
    DBEditDebito = edit(QStringLiteral("DBEditDebito"), "CODIGO_HISTORICO_BANCARIO_DEB");
    LabelCredito = new QLabel(ClientArea());
    LabelCredito->setObjectName(QStringLiteral("LabelCredito"));
    LabelDebito = new QLabel(ClientArea());
    LabelDebito->setObjectName(QStringLiteral("LabelDebito"));
    // Builds the credit and the debit row alike. tipo, 'C' or 'D', is carried into the exit check,
    // the button and the shortcut, so each row checks and searches only histories of its own kind.
    const auto linha = [this](forms::TDBEdit* e, QLabel* descricao, char tipo) {
        e->setValidator(new QIntValidator(0, 999999999, e));
        // The answer is not used here: a refusal has already shown its message and put the focus
        // back in the edit.
        e->OnExit = [this, tipo](QObject*) { VerificaHistorico(tipo); };
        auto* w = new QWidget(ClientArea());
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto* busca = forms::FlatButton(w, QStringLiteral("B_Pesquisa") + QLatin1Char(tipo), QStringLiteral("..."));
        connect(busca, &QToolButton::clicked, this, [this, tipo] { guarded([&] { pesquisa(tipo); }); });
        // WidgetShortcut makes F3 work only while this edit has the focus. In the default
        // window-wide context the two F3 shortcuts would be ambiguous, and Qt would not emit
        // activated for either.
        connect(new QShortcut(QKeySequence(Qt::Key_F3), e, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
                this, [this, tipo] { guarded([&] { pesquisa(tipo); }); });
        h->addWidget(e);
        h->addWidget(busca);
        h->addWidget(descricao, 1);
        return w;
    };
    DBCheckBoxAtualiza = new forms::TDBCheckBox(ClientArea());
    DBCheckBoxAtualiza->setObjectName(QStringLiteral("DBCheckBoxAtualiza"));
    DBCheckBoxAtualiza->setText(t8("Atualiza Extrato"));
    DBCheckBoxAtualiza->SetValueChecked(QStringLiteral("1"));
    DBCheckBoxAtualiza->SetValueUnchecked(QStringLiteral("0"));
    DBCheckBoxAtualiza->SetDataSource(DS_Historico);
    DBCheckBoxAtualiza->SetDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    DBRadioGroupForma = new forms::TcxDBRadioGroup(ClientArea());
    DBRadioGroupForma->setObjectName(QStringLiteral("DBRadioGroupForma"));
    DBRadioGroupForma->setTitle(t8("Forma Busca"));
    DBRadioGroupForma->SetItems({t8("Texto Exato"), t8("Texto Iniciado Por")});
    // The values stand in the order of the items: "0" goes with "Texto Exato" and "1" with "Texto
    // Iniciado Por".
    DBRadioGroupForma->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    DBRadioGroupForma->SetDataSource(DS_Historico);
    DBRadioGroupForma->SetDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    f->addRow(t8("Descrição"), DBEditDescricao);
    f->addRow(t8("Histórico Bancário Crédito"), linha(DBEditCredito, LabelCredito, 'C'));
    f->addRow(t8("Histórico Bancário Débito"), linha(DBEditDebito, LabelDebito, 'D'));
    f->addRow(QString(), DBCheckBoxAtualiza);
    f->addRow(QString(), DBRadioGroupForma);
    // The label is not a data control, so the joined description is copied into it whenever the
    // text of the code changes, as when the dialog moves to another row. The test on FindField
    // covers a signal that arrives while the dataset has no such field. With LabelCredito as
    // context, the connection ends when the label is deleted.
    connect(DBEditCredito, &QLineEdit::textChanged, LabelCredito, [this] {
        if (auto* d = Banco->Q_Historico->FindField(QStringLiteral("DESC_HIST_CRE")))
            LabelCredito->setText(d->AsString());
    });
    connect(DBEditDebito, &QLineEdit::textChanged, LabelDebito, [this] {
        if (auto* d = Banco->Q_Historico->FindField(QStringLiteral("DESC_HIST_DEB")))
            LabelDebito->setText(d->AsString());
    });
}

void TF_Banco_Detalhe_Extrato_Bancario::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEditDescricao;
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    DBEditDescricao->setFocus();
}

void TF_Banco_Detalhe_Extrato_Bancario::Novo()
{
    TF_DetailGrid2::Novo();
    // Novo can run while the dialog is already on screen, where FormShow does not set the focus
    // again.
    DBEditDescricao->setFocus();
}

void TF_Banco_Detalhe_Extrato_Bancario::Grava()
{
    // Pending text enters the record first, or the test below would read the description as it was
    // before the last typing.
    DS_Historico->UpdateRecord();
    db::Query& q = *Banco->Q_Historico;
    // trimmed makes a description of blanks count as empty. A record that is only being browsed is
    // not tested, as there is no change to save.
    if ((q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit)
        && q.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).AsString().trimmed().isEmpty()) {
        MessageDlg(t8("Campo descrição precisa ser preenchido."), MsgType::Information, mbOK);
        // Refused: the form stays open with the record in edit.
        SilentAbort();
    }
    TF_DetailGrid2::Grava();
}

// Checks the record's code against the wanted kind. True means there is no objection: the record
// is not being changed, the code is empty, or it exists with the right kind. False comes after a
// message, with the focus back in the edit.
bool TF_Banco_Detalhe_Extrato_Bancario::VerificaHistorico(char tipo)
{
    db::Query& q = *Banco->Q_Historico;
    const bool credito = tipo == 'C';
    forms::TDBEdit* edit = credito ? DBEditCredito : DBEditDebito;
    const QString campoCodigo =
        credito ? QStringLiteral("CODIGO_HISTORICO_BANCARIO") : QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB");
    const QString campoDescricao = credito ? QStringLiteral("DESC_HIST_CRE") : QStringLiteral("DESC_HIST_DEB");
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit)
        return true;
    const QVariant codigo = q.FieldByName(campoCodigo).Value();
    // The code is optional, so an empty one is accepted. Its description is cleared, or it would
    // still name the former history.
    if (codigo.isNull() || codigo.toString().isEmpty()) {
        q.FieldByName(campoDescricao).Clear();
        return true;
    }
    const QVariant descricao = BuscaValor(QStringLiteral("KEPRA_FIN.HISTORICO_BANCARIO"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("CODIGO_HISTORICO_BANCARIO"), codigo);
    const auto recusa = [edit](const char* texto) {
        MessageDlg(t8(texto), MsgType::Information, mbOK);
        edit->setFocus();
        return false;
    };
    // A null description is taken as a code that is not registered. This test comes before the
    // kind is read, because a missing code has no kind either and would get the message about the
    // wrong kind.
    if (descricao.isNull())
        return recusa("Histórico Bancário Inexistente.");
    // No row gives a null value and so an empty text, which equals neither C nor D and is refused.
    // In the credit edit, a code whose kind is D is refused in the same way.
    const QString especie = valorDe(QString::fromLatin1(kTipoHistorico), {{"CODIGO", codigo}}).toString();
    if (especie != QLatin1String(credito ? "C" : "D"))
        return recusa(credito ? "Histórico Bancário não é do tipo 'Crédito'." : "Histórico Bancário não é do tipo 'Débito'.");
    q.FieldByName(campoDescricao).SetValue(descricao);
    return true;
}

void TF_Banco_Detalhe_Extrato_Bancario::pesquisa(char tipo)
{
    db::Query& q = *Banco->Q_Historico;
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->SetSQLText(QStringLiteral(
        "SELECT H.DESCRICAO AS \"Descrição\", H.CODIGO_HISTORICO_BANCARIO AS \"Código\"\n"
        "  FROM KEPRA_FIN.HISTORICO_BANCARIO H\n"
        "  JOIN KEPRA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE E.TIPO = :TIPO AND UPPER(H.DESCRICAO) LIKE UPPER(:WordSearch)\n"
        " ORDER BY H.DESCRICAO"));
    // The kind is bound, so the credit row's search lists only histories of kind C, and a pick
    // from it also passes the kind test of VerificaHistorico.
    p.Query->ParamByName(QStringLiteral("TIPO")).SetAsString(QString(QLatin1Char(tipo)));
    // The code is the second column of the statement, after the description.
    p.ResultField = 2;
    p.WordSearch = true;
    QVariant codigo;
    p.Open(codigo);
    if (codigo.isNull())
        return;
    // A field can be set only in insert or edit, so a record that is being browsed is opened for
    // editing first, and only after something was chosen.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    q.FieldByName(tipo == 'C' ? QStringLiteral("CODIGO_HISTORICO_BANCARIO") : QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"))
        .SetValue(codigo);
    // The code was set by the program and not by leaving the edit, so the check is called here to
    // fill in the description.
    VerificaHistorico(tipo);
}

} // namespace kf::boleto_issuing
