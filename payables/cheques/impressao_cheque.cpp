// The cheque-printing window (see impressao_cheque.h).
#include "payables/cheques/impressao_cheque.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/forms/form.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "core/util/private_folder.h"
#include "core/routines/station_routines.h"
#include "payables/cheques/adiciona_cheque.h"
#include "payables/cheques/cheque_layout.h"
#include "payables/cheques/modifica_cheque.h"
#include "payables/cheques/recibo_cheque.h"
#include "payables/cheques/relacao_cheques.h"
#include "core/report/report_preview.h"
#include "payables/cheques/trabalho_cheque.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace kf::payables::cheques {

// Set by MostraImpressaoCheque and cleared by the destructor of the window it points to, so it is
// null while no window opened that way is alive.
TF_Impressao_Cheque_Ferolis* F_Impressao_Cheque_Ferolis = nullptr;

namespace {

// The payee dialog translates in this same context, so the two windows share one set of
// translations.
QString tr(const char* texto) { return QCoreApplication::translate("ImpressaoCheque", texto); }

// Anything but Yes counts as a refusal, including closing the box.
bool confirma(const char* pergunta) { return MessageDlg(tr(pergunta), MsgType::Confirmation, mbYes | mbNo) == mrYes; }

void erro(const QString& texto) { MessageDlg(texto, MsgType::Error, mbOK); }

// The grid's columns: caption and width (96-dpi pixels).
struct Coluna {
    const char* titulo;
    int largura;
};
// The order matters beyond the captions: atualizaLista fills these columns by index, and
// b_modificaClick reads number, payee and value from 0, 1 and 2.
constexpr Coluna kColunas[] = {{"Documento", 94}, {"Nominal", 248}, {"Valor", 109}};

// Returns the query already opened, so a caller tests Eof() straight away and then reads the first
// row. Values are bound by name and never become part of the SQL text.
std::unique_ptr<db::Query> consulta(const char* sql, std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(QString::fromUtf8(sql));
    for (const auto& [nome, valor] : valores)
        q->ParamByName(QString::fromLatin1(nome)).SetValue(valor);
    q->Open();
    return q;
}

} // namespace

TF_Impressao_Cheque_Ferolis::TF_Impressao_Cheque_Ferolis(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_Impressao_Cheque_Ferolis"));
    setWindowTitle(tr("Impressão dos Cheques"));
    montaControles();
    // These are defaults that a caller may replace between construction and a run, so nothing is
    // opened here.
    RDprint1.destino = report::TextPrinter::Destino::Porta;
    RDprint1.porta = report::RawPrinterPort::daConfiguracao();
    RDprint1.nomeTrabalho = QStringLiteral("cheque.prn");
    // The text copy starts on the same port as the faces and backs, but as a separate member:
    // changing RDprint1.porta later does not move it.
    portaCopia = RDprint1.porta;
}

TF_Impressao_Cheque_Ferolis::~TF_Impressao_Cheque_Ferolis()
{
    // A window made later may already have taken the global pointer, and destroying this one must
    // not clear it.
    if (F_Impressao_Cheque_Ferolis == this)
        F_Impressao_Cheque_Ferolis = nullptr;
}

void TF_Impressao_Cheque_Ferolis::montaControles()
{
    auto* raiz = new QVBoxLayout(ClientArea());
    auto* conta = new QFormLayout;
    // Builds one row of code field, lookup button and name. The code widget must exist before the
    // call because it is passed by value, while the name field and the button are created here and
    // handed back through the references. The name is read-only, so it changes just through the
    // exit rules.
    const auto linha = [&](const QString& rotulo, QWidget* codigo, QLineEdit*& nome, const char* nomeNome,
                           QToolButton*& pesquisa, const char* nomePesquisa) {
        nome = new QLineEdit(ClientArea());
        nome->setObjectName(QString::fromLatin1(nomeNome));
        nome->setReadOnly(true);
        pesquisa = forms::FlatButton(ClientArea(), QString::fromLatin1(nomePesquisa), QStringLiteral("..."));
        auto* h = new QHBoxLayout;
        h->addWidget(codigo);
        h->addWidget(pesquisa);
        h->addWidget(nome, 1);
        conta->addRow(rotulo, h);
    };
    AdrockSpinEdit1 = new QSpinBox(ClientArea());
    AdrockSpinEdit1->setObjectName(QStringLiteral("AdrockSpinEdit1"));
    // Zero stands for no bank chosen; AdrockSpinEdit1Exit accepts it without a query.
    AdrockSpinEdit1->setRange(0, 99999);
    linha(tr("Banco"), AdrockSpinEdit1, Edit2, "Edit2", b_conta, "b_conta");
    Edit1 = new QLineEdit(ClientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha(tr("Agência"), Edit1, Edit3, "Edit3", SpeedButton3, "SpeedButton3");
    AdrockSpinEdit2 = new QLineEdit(ClientArea());
    AdrockSpinEdit2->setObjectName(QStringLiteral("AdrockSpinEdit2"));
    linha(tr("Conta"), AdrockSpinEdit2, Edit4, "Edit4", SpeedButton4, "SpeedButton4");
    raiz->addLayout(conta);

    auto* numeracao = new QGroupBox(tr("Numeração de Cheques"), ClientArea());
    auto* faixa = new QFormLayout(numeracao);
    AdrockSpinEdit3 = new QSpinBox(numeracao);
    AdrockSpinEdit3->setObjectName(QStringLiteral("AdrockSpinEdit3"));
    // Nine digits still fit the int of a QSpinBox, whose largest value is 2147483647. Zero has to
    // be allowed because it marks a number not yet proposed.
    AdrockSpinEdit3->setRange(0, 999999999);
    AdrockSpinEdit4 = new QSpinBox(numeracao);
    AdrockSpinEdit4->setObjectName(QStringLiteral("AdrockSpinEdit4"));
    AdrockSpinEdit4->setRange(0, 999999999);
    AdrockSpinEdit4->setValue(999999);
    faixa->addRow(tr("Inicial"), AdrockSpinEdit3);
    faixa->addRow(tr("Final"), AdrockSpinEdit4);
    raiz->addWidget(numeracao);

    auto* botoes = new QHBoxLayout;
    b_executa = forms::FlatButton(ClientArea(), QStringLiteral("b_executa"), tr("Executa"), tr("Executa a consulta"));
    b_adiciona = forms::FlatButton(ClientArea(), QStringLiteral("b_adiciona"), tr("&Adiciona"));
    b_modifica = forms::FlatButton(ClientArea(), QStringLiteral("b_modifica"), tr("&Modifica"));
    b_exclui = forms::FlatButton(ClientArea(), QStringLiteral("b_exclui"), tr("&Exclui"));
    B_Print = forms::FlatButton(ClientArea(), QStringLiteral("B_Print"), tr("&Cheque"), tr("Imprime cheques"));
    b_verso = forms::FlatButton(ClientArea(), QStringLiteral("b_verso"), tr("&Verso"));
    SpeedButton1 = forms::FlatButton(ClientArea(), QStringLiteral("SpeedButton1"), tr("Cóp&ia "), tr("Imprime cópia de cheque"));
    B_selecionar = forms::FlatButton(ClientArea(), QStringLiteral("B_selecionar"), tr("Selecio&nar Todos"));
    SpeedButton2 = forms::FlatButton(ClientArea(), QStringLiteral("SpeedButton2"), tr("Reci&bo"), tr("Imprime recibo"));
    b_relacao = forms::FlatButton(ClientArea(), QStringLiteral("b_relacao"), tr("&Relação"));
    // The order of this list is the order on screen, and it differs from the order of creation
    // above.
    for (QToolButton* b :
         {b_executa, b_adiciona, b_modifica, b_exclui, B_Print, b_verso, SpeedButton1, b_relacao, SpeedButton2, B_selecionar})
        botoes->addWidget(b);
    botoes->addStretch();
    raiz->addLayout(botoes);

    DBGrid1 = new QTableWidget(0, int(std::size(kColunas)), ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Whole-row selection is what lets SpeedButton2Click use selectedRows(), which reports a row
    // when all its columns are selected. Cells cannot be edited in place, so a payee changes
    // through the dialog and reaches the work rows.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(std::size(kColunas)); ++i) {
        DBGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(tr(kColunas[i].titulo)));
        DBGrid1->setColumnWidth(i, kColunas[i].largura);
    }
    raiz->addWidget(DBGrid1, 1);
    auto* total = new QFormLayout;
    ValorTotal = new QLineEdit(ClientArea());
    ValorTotal->setObjectName(QStringLiteral("ValorTotal"));
    ValorTotal->setReadOnly(true);
    total->addRow(tr("Valor Total"), ValorTotal);
    raiz->addLayout(total);

    // Has to follow the creation of the three code fields and their lookup buttons, since it
    // installs event filters on the first and connects the second.
    ligaPesquisas();
    // editingFinished comes on Enter and on loss of focus. The result of the exit rule is dropped
    // here; it serves callers that must stop on a refusal, such as b_executaClick.
    connect(AdrockSpinEdit1, &QSpinBox::editingFinished, this, [this] { AdrockSpinEdit1Exit(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(AdrockSpinEdit2, &QLineEdit::editingFinished, this, [this] { AdrockSpinEdit2Exit(); });
    connect(b_executa, &QToolButton::clicked, this, [this] { b_executaClick(); });
    connect(b_adiciona, &QToolButton::clicked, this, [this] { b_adicionaClick(); });
    connect(b_modifica, &QToolButton::clicked, this, [this] { b_modificaClick(); });
    connect(b_exclui, &QToolButton::clicked, this, [this] { b_excluiClick(); });
    connect(B_Print, &QToolButton::clicked, this, [this] { B_PrintClick(); });
    connect(b_verso, &QToolButton::clicked, this, [this] { b_versoClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(B_selecionar, &QToolButton::clicked, this, [this] { B_selecionarClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(b_relacao, &QToolButton::clicked, this, [this] { b_relacaoClick(); });
    // A double click is a shortcut for the button and obeys its state.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (b_modifica->isEnabled())
            b_modificaClick();
    });
}

// The work rows object exists from here until FormDestroy, not from the constructor, and the
// button handlers dereference it without a test. The actions start disabled because the grid is
// still empty.
void TF_Impressao_Cheque_Ferolis::FormCreate(QObject* Sender)
{
    TF_Single_Form::FormCreate(Sender);
    habilitaAcoes(false);
    trabalho_ = std::make_unique<TrabalhoCheque>(db::Database::require(QStringLiteral("Data_Base")));
    F_Modifica = forms::CreateForm<TF_Impressao_Cheque_Modifica_Ferolis>(this);
}

void TF_Impressao_Cheque_Ferolis::FormDestroy(QObject* Sender)
{
    TF_Single_Form::FormDestroy(Sender);
    trabalho_.reset();
}

// b_executa and b_adiciona are left out on purpose: they are the ways to fill an empty list, so
// they must stay usable when the rest is off.
void TF_Impressao_Cheque_Ferolis::habilitaAcoes(bool ligado)
{
    for (QToolButton* b : {B_Print, SpeedButton1, b_modifica, b_exclui, SpeedButton2, b_verso, b_relacao, B_selecionar})
        b->setEnabled(ligado);
}

// Checks the bank, then fills in its default agency and account when it has one. Answers false
// after showing an error and returning the focus to the refused field.
bool TF_Impressao_Cheque_Ferolis::AdrockSpinEdit1Exit()
{
    // A zero initial number makes AdrockSpinEdit2Exit propose the next number of the account.
    // Without the reset, the number proposed for the previous account would stay.
    AdrockSpinEdit3->setValue(0);
    AdrockSpinEdit4->setValue(999999);
    if (AdrockSpinEdit1->value() == 0)
        return true;
    auto q = consulta("SELECT nome, codigo_banco, sequencial_conta_corrente FROM kepra_fin.banco WHERE codigo_banco = :banco",
                      {{"banco", AdrockSpinEdit1->value()}});
    if (q->Eof()) {
        erro(tr("Banco Inexistente !"));
        AdrockSpinEdit1->setFocus();
        return false;
    }
    Edit2->setText(q->FieldByName(QLatin1String("NOME")).AsString());
    // Agency and account belong to the previous bank, so their texts go before a default is looked
    // up.
    Edit1->clear();
    Edit3->clear();
    AdrockSpinEdit2->clear();
    Edit4->clear();
    // A bank without a default account is valid; the user then types the agency and account.
    if (q->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).IsNull())
        return true;
    // The bank row holds the internal key of the account, while the fields hold the codes a user
    // types. This join turns the key into those codes, so the default passes through the same exit
    // rules as typed input.
    auto padrao = consulta("SELECT a.codigo_agencia, c.numero_conta FROM kepra_fin.conta_corrente c"
                           " JOIN kepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"
                           " WHERE c.sequencial_conta_corrente = :conta",
                           {{"conta", q->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt()}});
    if (padrao->Eof())
        return true;
    Edit1->setText(padrao->FieldByName(QLatin1String("CODIGO_AGENCIA")).AsString());
    AdrockSpinEdit2->setText(padrao->FieldByName(QLatin1String("NUMERO_CONTA")).AsString());
    // The agency goes first because the account query filters by the agencia_ it sets. If the
    // agency is refused, the account is not tried.
    return Edit1Exit() && AdrockSpinEdit2Exit();
}

bool TF_Impressao_Cheque_Ferolis::Edit1Exit()
{
    // Cleared before the checks, so a blank or refused agency leaves no earlier key behind for the
    // account query and the account lookup.
    agencia_ = 0;
    if (Edit1->text().trimmed().isEmpty())
        return true;
    // The agency code is looked up within the chosen bank, so the bank must be settled first.
    auto q = consulta("SELECT nome, sequencial_agencia FROM kepra_fin.agencia WHERE codigo_banco = :banco"
                      " AND codigo_agencia = :agencia",
                      {{"banco", AdrockSpinEdit1->value()}, {"agencia", Edit1->text().trimmed()}});
    if (q->Eof()) {
        erro(tr("Agência Inexistente !"));
        Edit1->setFocus();
        return false;
    }
    agencia_ = q->FieldByName(QLatin1String("SEQUENCIAL_AGENCIA")).AsLargeInt();
    Edit3->setText(q->FieldByName(QLatin1String("NOME")).AsString());
    return true;
}

bool TF_Impressao_Cheque_Ferolis::AdrockSpinEdit2Exit()
{
    // Cleared first for the same reason as agencia_: after a blank or refused account, seq_conta
    // is 0 and not the key of the last one.
    seq_conta = 0;
    if (AdrockSpinEdit2->text().trimmed().isEmpty() || AdrockSpinEdit2->text().trimmed() == QLatin1String("0"))
        return true;
    auto q = consulta("SELECT nome, sequencial_conta_corrente FROM kepra_fin.conta_corrente"
                      " WHERE sequencial_agencia = :agencia AND numero_conta = :numero",
                      {{"agencia", agencia_}, {"numero", AdrockSpinEdit2->text().trimmed()}});
    if (q->Eof()) {
        erro(tr("Conta Inexistente !"));
        AdrockSpinEdit2->setFocus();
        return false;
    }
    Edit4->setText(q->FieldByName(QLatin1String("NOME")).AsString());
    seq_conta = q->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt();
    // Proposes a number just when none is set. A typed 1500 survives the repeated call from
    // b_executaClick, while 0 is replaced by the next number of the account.
    if (AdrockSpinEdit3->value() == 0)
        AdrockSpinEdit3->setValue(int(proximoNumeroConta(db::Database::require(QStringLiteral("Data_Base")), seq_conta)));
    return true;
}

// Redraws grid, buttons and total from the work rows. Handlers that change those rows call it
// afterwards, because the grid holds copies of their values.
void TF_Impressao_Cheque_Ferolis::atualizaLista()
{
    const auto linhas = trabalho_->listados(seq_conta);
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const ChequeTrabalho& c = linhas[size_t(i)];
        auto* documento = new QTableWidgetItem(c.documento);
        // The movement key travels hidden in the first column. movimentoAtual and
        // SpeedButton2Click read it back, so the row is identified by key and not by the displayed
        // number.
        documento->setData(Qt::UserRole, c.movimento);
        DBGrid1->setItem(i, 0, documento);
        DBGrid1->setItem(i, 1, new QTableWidgetItem(c.nominal));
        auto* valor = new QTableWidgetItem(formataValor(c.centavos));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 2, valor);
    }
    // The first row is current, not selected: the receipts print only the
    // rows the user selected.
    if (!linhas.empty())
        DBGrid1->selectionModel()->setCurrentIndex(DBGrid1->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    habilitaAcoes(!linhas.empty());
    // The total is asked of the work rows, not added up from the formatted texts in the grid.
    ValorTotal->setText(formataValor(trabalho_->total(seq_conta)));
}

// Answers 0 when there is no current row, which callers treat as nothing to act on.
qint64 TF_Impressao_Cheque_Ferolis::movimentoAtual() const
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || !DBGrid1->item(linha, 0))
        return 0;
    return DBGrid1->item(linha, 0)->data(Qt::UserRole).toLongLong();
}

void TF_Impressao_Cheque_Ferolis::b_executaClick()
{
    // The account is checked again because its fields may have changed since they were last left.
    // A refusal keeps the list as it was.
    if (!AdrockSpinEdit2Exit())
        return;
    atualizaLista();
}

// The dialog works on the window's own work rows, so the list is redrawn however it was closed.
void TF_Impressao_Cheque_Ferolis::b_adicionaClick()
{
    DBGrid1->setFocus();
    auto* dialogo = forms::CreateForm<TF_Impressao_Cheque_Adiciona_Ferolis>(this, *trabalho_, seq_conta);
    try {
        showModal(dialogo);
    } catch (...) {
        // showModal may throw, and the dialog has to be freed on that path too before the
        // exception goes on.
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    atualizaLista();
}

void TF_Impressao_Cheque_Ferolis::b_modificaClick()
{
    DBGrid1->setFocus();
    // The key is taken before the dialog opens, so the write goes to this movement whatever
    // happens to the grid meanwhile.
    const qint64 movimento = movimentoAtual();
    if (movimento == 0)
        return;
    const int linha = DBGrid1->currentRow();
    QString nominal = DBGrid1->item(linha, 1)->text();
    if (!F_Modifica->AlteraRegistro(DBGrid1->item(linha, 0)->text(), nominal, DBGrid1->item(linha, 2)->text()))
        return;
    // The cut to 40 characters matches the limit of the dialog's payee field and holds for the
    // write on its own.
    trabalho_->alteraNominal(movimento, nominal.left(40));
    atualizaLista();
}

void TF_Impressao_Cheque_Ferolis::b_excluiClick()
{
    DBGrid1->setFocus();
    if (!confirma("Deseja excluir o registro ?"))
        return;
    // With no current row nothing is deleted, though the list is still redrawn.
    if (const qint64 movimento = movimentoAtual())
        trabalho_->exclui(movimento);
    atualizaLista();
}

void TF_Impressao_Cheque_Ferolis::B_selecionarClick() { DBGrid1->selectAll(); }

// Both ends must be nonzero and in order. Equal ends pass: 100 to 100 is a range of one cheque.
// Any refusal puts the focus on the initial number.
bool TF_Impressao_Cheque_Ferolis::validaFaixa()
{
    if (AdrockSpinEdit3->value() == 0 || AdrockSpinEdit4->value() == 0) {
        erro(tr("Número inicial e/ou final não pode ser ZERO !"));
        AdrockSpinEdit3->setFocus();
        return false;
    }
    if (AdrockSpinEdit4->value() < AdrockSpinEdit3->value()) {
        erro(tr("Número inicial não pode ser maior que o final !"));
        AdrockSpinEdit3->setFocus();
        return false;
    }
    return true;
}

// Runs the whole sequence: faces, numbering, backs, copies, issued-cheque list, removal from the
// list. Each print has its own question, and a No skips that print alone.
void TF_Impressao_Cheque_Ferolis::B_PrintClick()
{
    const qint64 inicial = AdrockSpinEdit3->value();
    const qint64 final = AdrockSpinEdit4->value();
    inicial_cheque = inicial;
    // Both ends count: 101 to 110 gives 10.
    contador = final - inicial + 1;
    if (!validaFaixa())
        return;
    auto& db = db::Database::require(QStringLiteral("Data_Base"));
    // An exception at any step skips all the later ones, so a failed face run leaves the rows
    // unnumbered and a failed back or copy leaves them in the list. The message is shown and the
    // grid redrawn in either case.
    try {
        if (confirma("Deseja imprimir o(s) cheque(s) ?"))
            imprimeCheques(db, *trabalho_, RDprint1, AdrockSpinEdit1->value(), seq_conta, inicial, final);
        // Numbering follows a No to the faces as well. The keys it returns drive the issued-cheque
        // list and the removal below; an empty result means no cheque was numbered, and backs and
        // copies are then skipped.
        clausula_in_movimento = trabalho_->numera(seq_conta, inicial, final);
        const bool listados = !clausula_in_movimento.empty();
        if (confirma("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?") && listados)
            imprimeVersos();
        if (confirma("Deseja imprimir a(s) cópia(s) de cheque(s) ?") && listados)
            imprimeCopias(1);
        if (confirma("Deseja imprimir a relação de cheques emitidos ?"))
            mostraRelacao();
        // Comes last because imprimeVersos and imprimeCopias read the cheques through listados,
        // which must still hold them.
        trabalho_->retiraDaLista(clausula_in_movimento);
    } catch (const Error& e) {
        erro(e.message());
    } catch (const db::DatabaseError& e) {
        erro(e.message());
    }
    atualizaLista();
}

void TF_Impressao_Cheque_Ferolis::b_relacaoClick()
{
    try {
        std::vector<qint64> chaves;
        // The size of the range is passed along with the account, so 101 to 110 asks for 10.
        // Nothing is numbered here.
        for (const ChequeTrabalho& c : trabalho_->cheques(seq_conta, AdrockSpinEdit4->value() - AdrockSpinEdit3->value() + 1))
            chaves.push_back(c.movimento);
        clausula_in_movimento = chaves;
        mostraRelacao();
    } catch (const Error& e) {
        erro(e.message());
    } catch (const db::DatabaseError& e) {
        erro(e.message());
    }
}

void TF_Impressao_Cheque_Ferolis::mostraRelacao()
{
    if (clausula_in_movimento.empty())
        return;
    // The report receives the work rows object and not the keys, so the selection has to be made
    // before the report is built.
    trabalho_->seleciona(clausula_in_movimento);
    TF_Rel_Cheque_Emitido relacao(*trabalho_, Edit2->text());
    report::previewReport(relacao, this);
}

void TF_Impressao_Cheque_Ferolis::b_versoClick()
{
    try {
        imprimeVersos();
    } catch (const Error& e) {
        erro(e.message());
    }
}

// Prints the backs for every listed cheque of the account, whatever the range says. Expects the
// bank field to hold the bank whose geometry applies.
void TF_Impressao_Cheque_Ferolis::imprimeVersos()
{
    const GeometriaBanco banco = geometriaDoBanco(db::Database::require(QStringLiteral("Data_Base")), AdrockSpinEdit1->value());
    std::vector<std::vector<TituloVerso>> versos;
    for (const ChequeTrabalho& c : trabalho_->listados(seq_conta)) {
        std::vector<TituloVerso> titulos;
        for (const TituloPago& t : titulosDoMovimento(c.movimento))
            titulos.push_back({t.especie, t.numeroTitulo, t.numeroTituloBanco});
        // A cheque with no titles still adds an empty entry, which keeps one back per listed
        // cheque in list order.
        versos.push_back(std::move(titulos));
    }
    dimensionaTrabalho(RDprint1, banco);
    RDprint1.Abrir();
    // A refused setup cancels the opened job and returns without a message, so the caller goes on
    // as after a normal print.
    if (!RDprint1.Setup()) {
        RDprint1.Cancelar();
        return;
    }
    // Repeated after Setup so that the bank's dimensions are the last ones applied before
    // printing.
    dimensionaTrabalho(RDprint1, banco);
    // The qualification is needed: inside the class the bare name finds this member function, not
    // the free function of the namespace.
    cheques::imprimeVersos(RDprint1, banco, versos);
    RDprint1.Fechar();
}

void TF_Impressao_Cheque_Ferolis::SpeedButton1Click()
{
    QString numero = QStringLiteral("0");
    if (!InputQuery(tr("Informe o número da cópia cheque..."), tr("Cópia"), numero))
        return;
    bool ok = false;
    // Surrounding spaces are accepted, but blank text, "abc" or "2,5" fails the conversion and is
    // reported without printing.
    const int copia = numero.trimmed().toInt(&ok);
    if (!ok) {
        erro(ConversionError::notAnInteger(numero).message());
        return;
    }
    try {
        imprimeCopias(copia);
    } catch (const Error& e) {
        erro(e.message());
    }
}

// Collects the listed cheques with their titles, writes them as one text file and sends that file
// to the copy port. Failures leave as exceptions for the calling button to show.
void TF_Impressao_Cheque_Ferolis::imprimeCopias(int primeiraCopia)
{
    std::vector<CopiaCheque> copias;
    const QString nomeBanco = Edit2->text();
    for (const ChequeTrabalho& c : trabalho_->listados(seq_conta)) {
        CopiaCheque copia{nomeBanco, Edit1->text(), c.data, c.documento, c.centavos, c.nominal, {}};
        // leftJustified pads and does not cut: "123" gains seven spaces to fill 10 columns, while
        // a longer number keeps its full length.
        for (const TituloPago& t : titulosDoMovimento(c.movimento))
            copia.linhas.push_back({t.especie, t.numeroTitulo.leftJustified(10), t.descricao.leftJustified(40), t.valorLiquido});
        copias.push_back(std::move(copia));
    }
    QString pasta;
    // Turned into Error because that is what the callers catch.
    try {
        pasta = privateFolder();
    } catch (const PrivateFolderError& e) {
        throw Error(e.message());
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Cheque.txt"));
    QFile saida(arquivo);
    const QByteArray bytes = bytesCopia(copias, primeiraCopia);
    // The flush belongs to the check: QFile buffers writes, so a full disk may show up there and
    // not in write(). A short count fails as well.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(bytes) != bytes.size() || !saida.flush())
        throw Error(tr("Não foi possível gravar o arquivo %1: %2.").arg(arquivo, saida.errorString()));
    // Closed before the port is given the path, so the complete file is on disk when it is read.
    saida.close();
    portaCopia.verifica();
    // Assigned after envia returns, so a failed hand-over keeps the name of the previous copy.
    arquivoCopia = portaCopia.envia(arquivo);
}

// Works on the selected rows, not the current one, which is why a fresh list with nothing selected
// gets the notice. Every path without a file answers an empty string.
QString TF_Impressao_Cheque_Ferolis::SpeedButton2Click()
{
    std::vector<qint64> selecionados;
    for (const QModelIndex& linha : DBGrid1->selectionModel()->selectedRows())
        if (QTableWidgetItem* item = DBGrid1->item(linha.row(), 0))
            selecionados.push_back(item->data(Qt::UserRole).toLongLong());
    if (selecionados.empty()) {
        MessageDlg(tr("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"), MsgType::Information, mbOK);
        return {};
    }
    try {
        trabalho_->seleciona(selecionados);
        const QString arquivo = QDir(privateFolder()).filePath(QStringLiteral("recibo_cheque.pdf"));
        // Zero receipts written means there is nothing to open.
        if (gravaRecibosCheque(*trabalho_, seq_conta, arquivo) == 0)
            return {};
        AbreArquivo(arquivo);
        return arquivo;
    } catch (const PrivateFolderError& e) {
        erro(e.message());
    } catch (const Error& e) {
        erro(e.message());
    } catch (const db::DatabaseError& e) {
        erro(e.message());
    }
    return {};
}

void MostraImpressaoCheque(bool modal, const FormClocks& clocks)
{
    // A second call points the global at the new window while the earlier one may still be open;
    // the destructor's comparison allows for that.
    F_Impressao_Cheque_Ferolis = forms::CreateForm<TF_Impressao_Cheque_Ferolis>();
    MostraFormulario(F_Impressao_Cheque_Ferolis, modal, clocks);
}

} // namespace kf::payables::cheques
