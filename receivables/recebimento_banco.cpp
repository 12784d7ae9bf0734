// The bank receipt window and the receipt detail dialog. See
// recebimento_banco.h for the unit of work of OK and the return-mode rules.
#include "receivables/recebimento_banco.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/controles_painel.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace kf::receivables {

// Each points to the window built last: the constructor sets it and the destructor clears it. They
// own nothing and are null while no such window exists.
TF_Recebimento_Titulo_Banco_Detalhe* F_Recebimento_Titulo_Banco_Detalhe = nullptr;
TF_Recebimento_Titulo_Banco* F_Recebimento_Titulo_Banco = nullptr;

namespace {

// Resolves the shared connection by name at each use, so no pointer to it is kept between calls.
db::Database& base() { return db::Database::require(QStringLiteral("Data_Base")); }

// Returns a query that is not opened yet, so callers can set its parameters first; it is destroyed
// with the caller's scope.
std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetSQLText(sql);
    return q;
}

// Zero counts as no account because posta() stores missing accounts as 0 through NVL; null and
// blank texts count the same.
bool semConta(const db::Field& numero) { return numero.IsNull() || numero.AsString().trimmed().isEmpty() || numero.AsLargeInt() == 0; }

// The platform colours the windows paint locked and unlocked edits with.
QColor corJanela() { return QPalette().color(QPalette::Base); }
QColor corFaceBotao() { return QPalette().color(QPalette::Button); }
QColor corMenu() { return QPalette().color(QPalette::Window); }

// Short name for the TDBEdit version of CampoDeDados. As a function pointer it carries no default
// arguments, so each call passes all four.
constexpr auto campo = &forms::CampoDeDados<forms::TDBEdit>;

using forms::Botao;
using forms::Rotulo;

} // namespace

// ---------------------------------------------------------------------------
// Receipt detail dialog.

// One account of the dialog: its field, amount, lookup, caption and the
// parameter switches that unlock them.
struct TF_Recebimento_Titulo_Banco_Detalhe::Conta {
    // Pointers to members rather than to widgets: one static table serves every dialog instance,
    // and this->* picks the instance's own control.
    forms::TDBEdit* TF_Recebimento_Titulo_Banco_Detalhe::*valor;
    forms::TDBEdit* TF_Recebimento_Titulo_Banco_Detalhe::*numero;
    QToolButton* TF_Recebimento_Titulo_Banco_Detalhe::*pesquisa;
    QLabel* TF_Recebimento_Titulo_Banco_Detalhe::*descricao;
    // Column names of KEPRA_FIN.PARAMETROS; FormShow unlocks the matching control only when the
    // column holds 1.
    const char* permiteValor;
    const char* permiteConta;
};

// Gives the controls of one account row: 0 and 1 are the additions, 2 and 3 the discounts. The
// index is not checked, so callers must stay within 0 to 3.
const TF_Recebimento_Titulo_Banco_Detalhe::Conta& TF_Recebimento_Titulo_Banco_Detalhe::conta(int indice) const
{
    using D = TF_Recebimento_Titulo_Banco_Detalhe;
    static const Conta contas[4] = {
        {&D::DBEdit7, &D::DBEdit11, &D::b_ca1, &D::Label_CA1, "REC_ACRESCIMO1_PERMITE_VALOR",
         "REC_ACRESCIMO1_PERMITE_CONTA"},
        {&D::DBEdit8, &D::DBEdit12, &D::b_ca2, &D::Label_CA2, "REC_ACRESCIMO2_PERMITE_VALOR",
         "REC_ACRESCIMO2_PERMITE_CONTA"},
        {&D::DBEdit9, &D::DBEdit13, &D::b_cd1, &D::Label_CD1, "REC_DESCONTO1_PERMITE_VALOR",
         "REC_DESCONTO1_PERMITE_CONTA"},
        {&D::DBEdit10, &D::DBEdit14, &D::b_cd2, &D::Label_CD2, "REC_DESCONTO2_PERMITE_VALOR",
         "REC_DESCONTO2_PERMITE_CONTA"},
    };
    return contas[indice];
}

// Builds the dialog over the receipt window's own data source, so its edits work on the same row
// that the bank window's grid shows. Which amounts and accounts are open for editing is left to
// FormShow, since it depends on the company's parameters.
TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(TF_Recebimento_Titulo& recebimento,
                                                                         QWidget* parent)
    : TF_DetailGrid2(parent), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
    setWindowTitle(tr("Detalhes Recebimento Título"));
    forms::TDataSource* ds = recebimento.DS_Recebimento_Titulo;
    QWidget* area = ClientArea();
    auto* grade = new QGridLayout(area);

    DBEdit_Especie = campo(area, "DBEdit_Especie", ds, "CODIGO_ESPECIE");
    DBEdit_Titulo = campo(area, "DBEdit_Titulo", ds, "NUMERO_TITULO");
    DBDateEdit_Vencimento = new forms::TDBDateEdit(area);
    DBDateEdit_Vencimento->setObjectName(QStringLiteral("DBDateEdit_Vencimento"));
    DBDateEdit_Vencimento->SetDataSource(ds);
    DBDateEdit_Vencimento->SetDataField(QStringLiteral("DATA_VENCIMENTO"));
    DBEdit_Valor = campo(area, "DBEdit_Valor", ds, "VALOR");
    DBEdit_ValorAberto = campo(area, "DBEdit_ValorAberto", ds, "VALOR_ABERTO");
    // The casts give the list one element type, as the date edit and the plain edits share only
    // the base class. These five describe the title itself and are not changed by a receipt.
    for (forms::TCustomEdit* e : {static_cast<forms::TCustomEdit*>(DBEdit_Especie),
                                  static_cast<forms::TCustomEdit*>(DBEdit_Titulo),
                                  static_cast<forms::TCustomEdit*>(DBDateEdit_Vencimento),
                                  static_cast<forms::TCustomEdit*>(DBEdit_Valor),
                                  static_cast<forms::TCustomEdit*>(DBEdit_ValorAberto)})
        e->SetReadOnly(true);
    grade->addWidget(Rotulo(area, tr("Título")), 0, 0);
    grade->addWidget(DBEdit_Especie, 0, 1);
    grade->addWidget(DBEdit_Titulo, 0, 2);
    grade->addWidget(Rotulo(area, tr("Vencimento")), 1, 0);
    grade->addWidget(DBDateEdit_Vencimento, 1, 1);
    grade->addWidget(Rotulo(area, tr("Valor")), 2, 0);
    grade->addWidget(DBEdit_Valor, 2, 1);
    grade->addWidget(Rotulo(area, tr("Valor em Aberto")), 2, 2);
    grade->addWidget(DBEdit_ValorAberto, 2, 3);

    RadioButton1 = new QRadioButton(tr("&Bruto"), area);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Gross is the side typed by default, with net calculated from it; Atualiza_Valor reads this
    // choice.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(tr("&Líquido"), area);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // clicked is emitted by the user's action and not by setChecked, so the default chosen above
    // does not run Verifica_Opcao during construction.
    for (QRadioButton* r : {RadioButton1, RadioButton2})
        connect(r, &QRadioButton::clicked, this, [this](bool) { guarded([&] { Verifica_Opcao(sender()); }); });
    DBEdit1 = campo(area, "DBEdit1", ds, "VALOR_BRUTO");
    DBEdit6 = campo(area, "DBEdit6", ds, "VALOR_LIQUIDO");
    grade->addWidget(RadioButton1, 3, 0);
    grade->addWidget(DBEdit1, 3, 1);
    grade->addWidget(RadioButton2, 3, 2);
    grade->addWidget(DBEdit6, 3, 3);

    DBEdit7 = campo(area, "DBEdit7", ds, "ACRESCIMO1");
    DBEdit8 = campo(area, "DBEdit8", ds, "ACRESCIMO2");
    DBEdit9 = campo(area, "DBEdit9", ds, "DESCONTO1");
    DBEdit10 = campo(area, "DBEdit10", ds, "DESCONTO2");
    DBEdit11 = campo(area, "DBEdit11", ds, "CONTA_CA1");
    DBEdit12 = campo(area, "DBEdit12", ds, "CONTA_CA2");
    DBEdit13 = campo(area, "DBEdit13", ds, "CONTA_CD1");
    DBEdit14 = campo(area, "DBEdit14", ds, "CONTA_CD2");
    b_ca1 = Botao(area, "b_ca1", QStringLiteral("..."));
    b_ca2 = Botao(area, "b_ca2", QStringLiteral("..."));
    b_cd1 = Botao(area, "b_cd1", QStringLiteral("..."));
    b_cd2 = Botao(area, "b_cd2", QStringLiteral("..."));
    Label_CA1 = Rotulo(area, QString(), "Label_CA1");
    Label_CA2 = Rotulo(area, QString(), "Label_CA2");
    Label_CD1 = Rotulo(area, QString(), "Label_CD1");
    Label_CD2 = Rotulo(area, QString(), "Label_CD2");
    // In the order of conta(): the index that picks a caption here also picks the controls below.
    const QString legendas[4] = {tr("Acréscimo"), tr("Acréscimo"), tr("Desconto"), tr("Desconto")};
    for (int i = 0; i < 4; ++i) {
        // The table's members are dereferenced here, so the edits, buttons and labels must already
        // have been created; moving this loop above them would add null widgets.
        const Conta& c = conta(i);
        // The four accounts take grid rows 4 to 7, between the gross and net line (3) and the date
        // (8).
        grade->addWidget(Rotulo(area, legendas[i]), 4 + i, 0);
        grade->addWidget(this->*c.valor, 4 + i, 1);
        grade->addWidget(this->*c.numero, 4 + i, 2);
        grade->addWidget(this->*c.pesquisa, 4 + i, 3);
        grade->addWidget(this->*c.descricao, 4 + i, 4);
        (this->*c.numero)->OnExit = [this, i](QObject*) { ContaExit(i); };
        // The index is captured by value, since i is gone by the time the button is clicked.
        connect(this->*c.pesquisa, &QToolButton::clicked, this, [this, i] { guarded([&] { ContaClick(i); }); });
        LigaF3(this->*c.numero, this->*c.pesquisa);
    }
    // Leaving any of the amounts recalculates the side that is not typed. The account edits are
    // not in this list; their OnExit only refreshes the description.
    for (forms::TDBEdit* e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10})
        e->OnExit = [this](QObject*) { Atualiza_Valor(); };

    DBDateEdit1 = new forms::TDBDateEdit(area);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->SetDataSource(ds);
    DBDateEdit1->SetDataField(QStringLiteral("DATA"));
    // The date is not typed here: posta() writes the bank window's date to all the work rows.
    DBDateEdit1->setEnabled(false);
    DBMemo1 = new forms::TDBMemo(area);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(ds);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    grade->addWidget(Rotulo(area, tr("Data")), 8, 0);
    grade->addWidget(DBDateEdit1, 8, 1);
    grade->addWidget(Rotulo(area, tr("Observações")), 9, 0);
    grade->addWidget(DBMemo1, 9, 1, 1, 4);
    F_Recebimento_Titulo_Banco_Detalhe = this;
}

TF_Recebimento_Titulo_Banco_Detalhe::~TF_Recebimento_Titulo_Banco_Detalhe()
{
    // A newer dialog may have taken the global since, and then it must be left alone.
    if (F_Recebimento_Titulo_Banco_Detalhe == this)
        F_Recebimento_Titulo_Banco_Detalhe = nullptr;
}

// Read from the receipt window at each call, so no copy of the mode can fall out of step.
bool TF_Recebimento_Titulo_Banco_Detalhe::devolucao() const { return recebimento_.devolucao; }

// Locks the six amounts and leaves the account edits as they are. Atualiza_Valor checks the same
// flag, so amounts are not recalculated while only accounts may change.
void TF_Recebimento_Titulo_Banco_Detalhe::SomenteContas(bool on)
{
    somenteContas_ = on;
    for (forms::TDBEdit* e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10})
        e->SetReadOnly(on);
}

// Sets state and colour together. The colour for a locked control is button face or menu, as the
// caller asks; an enabled one has the window colour.
void TF_Recebimento_Titulo_Banco_Detalhe::pinta(QWidget* controle, bool habilitado, bool faceBotao) const
{
    controle->setEnabled(habilitado);
    // Only controls derived from TWinControl can be coloured; for other widgets the cast gives
    // null and just the enabled state changes.
    if (auto* w = dynamic_cast<forms::TWinControl*>(controle))
        w->SetColor(habilitado ? corJanela() : faceBotao ? corFaceBotao() : corMenu());
}

// Sets the controls up for the current row: which of gross and net can be typed, and which
// additions, discounts and accounts the company's parameters open.
void TF_Recebimento_Titulo_Banco_Detalhe::FormShow(QObject* Sender)
{
    DBEdit6->setEnabled(true);
    // Picks a control that will be enabled: the date if it is open, else whichever of gross and
    // net the radio button selects.
    FirstTabField = DBDateEdit1->isEnabled() ? static_cast<QWidget*>(DBDateEdit1)
                    : RadioButton1->isChecked() ? static_cast<QWidget*>(DBEdit1)
                                                : static_cast<QWidget*>(DBEdit6);
    // Rows come from the titles selected in the receipt window, so none can be added in this
    // dialog.
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    if (DBDateEdit1->isEnabled())
        pinta(DBDateEdit1, true, false);
    pinta(DBEdit6, !RadioButton1->isChecked(), true);
    pinta(DBEdit1, RadioButton1->isChecked(), true);
    // One row of switches for the local company; without such a row all four amounts and accounts
    // stay locked.
    auto q = consulta(QStringLiteral("SELECT * FROM KEPRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :LOCAL"));
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento_.EmpresaLocal());
    q->Open();
    for (int i = 0; i < 4; ++i) {
        const Conta& c = conta(i);
        // IsEmpty is tested first so that no field is read from an empty result. Null or any value
        // but 1 keeps the control locked.
        const bool valor = !q->IsEmpty() && q->FieldByName(QLatin1String(c.permiteValor)).AsInteger() == 1;
        const bool numero = !q->IsEmpty() && q->FieldByName(QLatin1String(c.permiteConta)).AsInteger() == 1;
        pinta(this->*c.valor, valor, true);
        pinta(this->*c.numero, numero, true);
        (this->*c.pesquisa)->setEnabled(numero);
        // Fills the description for the account already stored in the row, before the user has
        // visited the edit.
        ContaExit(i);
    }
    // Last, so that the base class finds FirstTabField and the enabled states already decided.
    TF_DetailGrid2::FormShow(Sender);
}

// Keeps exactly one of gross and net open for typing, as the other is calculated. The sender is
// ignored; the state of RadioButton1 decides.
void TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao(QObject*)
{
    const bool bruto = RadioButton1->isChecked();
    pinta(DBEdit1, bruto, false);
    pinta(DBEdit6, !bruto, false);
}

void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor()
{
    // In Browse state the row is not being edited, so its fields must not be written. The null
    // test covers a call made before the dialog has a dataset.
    if (!MainTable || MainTable->State() == db::DataSetState::Browse || somenteContas_)
        return;
    // What is typed in the edits counts, also in the one still focused.
    recebimento_.DS_Recebimento_Titulo->UpdateRecord();
    db::Query& q = *MainTable;
    // Amounts are added as whole cents, so the sums carry no binary rounding: 0.10 + 0.20 is 10 +
    // 20.
    const auto c = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)).AsCents(); };
    const qint64 acrescimos = c("ACRESCIMO1") + c("ACRESCIMO2");
    const qint64 descontos = c("DESCONTO1") + c("DESCONTO2");
    if (RadioButton1->isChecked())
        q.FieldByName(QLatin1String("VALOR_LIQUIDO")).SetAsString(TextoCentavos(c("VALOR_BRUTO") + acrescimos - descontos));
    else
        q.FieldByName(QLatin1String("VALOR_BRUTO")).SetAsString(TextoCentavos(c("VALOR_LIQUIDO") - acrescimos + descontos));
}

// Shows the description of the account in row indice, or clears the label. It writes no field, so
// FormShow and ContaClick can call it freely.
void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(int indice)
{
    const Conta& c = conta(indice);
    QLabel* descricao = this->*c.descricao;
    // The field is found through the edit's own DataField, so the binding made in the constructor
    // is the single place that names it. A closed dataset counts as no account.
    const db::Field* numero = MainTable && MainTable->Active() ? MainTable->FindField((this->*c.numero)->DataField())
                                                               : nullptr;
    if (!numero || semConta(*numero)) {
        descricao->clear();
        return;
    }
    // The same company condition limits the search in ContaClick, so an account found there can
    // also be described here.
    descricao->setText(BuscaValor(QStringLiteral("KEPRA_FIS.CONTA_CONTABIL"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CONTA"), numero->AsLargeInt(),
                                  CondicaoContaDaEmpresaLocal(recebimento_.EmpresaLocal()))
                           .toString());
}

// Lets the user pick an account by description and stores it in the row as if it had been typed.
void TF_Recebimento_Titulo_Banco_Detalhe::ContaClick(int indice)
{
    const Conta& c = conta(indice);
    forms::TDBEdit* numero = this->*c.numero;
    numero->setFocus();
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    // Only the company condition is built into the SQL text; the typed words reach it through the
    // :WordSearch parameter.
    pesquisa.Query->SetSQLText(
        QStringLiteral("SELECT DESCRICAO \"Descrição\", CONTA \"Conta Contábil\" FROM KEPRA_FIS.CONTA_CONTABIL\n"
                       "WHERE %1 AND UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO")
            .arg(CondicaoContaDaEmpresaLocal(recebimento_.EmpresaLocal())));
    // Counted from 1: the value returned is the second selected column, CONTA, not the
    // description.
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    // A null result means nothing was chosen, and the stored account is kept.
    if (escolhida.isNull() || !MainTable)
        return;
    // A field can be written only while the row is being edited, and the user may have opened the
    // search before typing anything.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    MainTable->FieldByName(numero->DataField()).SetValue(escolhida);
    // The value was set from code and not by leaving the edit, so the description is refreshed
    // explicitly.
    ContaExit(indice);
}

// Brings the amounts and their totals up to date, refuses an amount without its account, saves the
// row and closes without the closing question.
void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick(QObject*)
{
    ExecutaOnExit();
    // Must follow the exit step and precede the totals, so the stored gross and net agree with the
    // last amounts typed.
    Atualiza_Valor();
    db::Query& q = *MainTable;
    // Writing the totals needs an editing state; Atualiza_Valor does nothing in Browse, so the row
    // may still be there.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    const auto c = [&](const char* nome) { return q.FieldByName(QLatin1String(nome)).AsCents(); };
    // The bank window's grid shows these two sums and not the four parts, so they are stored at
    // each save: 10.00 and 2.50 give ACRESCIMOS 12.50.
    q.FieldByName(QLatin1String("ACRESCIMOS")).SetAsString(TextoCentavos(c("ACRESCIMO1") + c("ACRESCIMO2")));
    q.FieldByName(QLatin1String("DESCONTOS")).SetAsString(TextoCentavos(c("DESCONTO1") + c("DESCONTO2")));
    // Each amount beside the account it requires and the message for it; the order is the order in
    // which the user is told.
    const struct {
        const char* valor;
        const char* conta;
        const char* mensagem;
    } verificacoes[] = {
        {"ACRESCIMO1", "CONTA_CA1", "Falta Conta Acréscimo 1 !"},
        {"ACRESCIMO2", "CONTA_CA2", "Falta Conta Acréscimo 2 !"},
        {"DESCONTO1", "CONTA_CD1", "Falta Conta Desconto 1 !"},
        {"DESCONTO2", "CONTA_CD2", "Falta Conta Desconto 2 !"},
    };
    // Only a positive amount needs an account; zero passes without one.
    for (const auto& v : verificacoes)
        if (c(v.valor) > 0 && semConta(q.FieldByName(QLatin1String(v.conta)))) {
            // The abort comes before Grava, so the row is not saved and the dialog stays open for
            // the account to be filled in.
            MessageDlg(tr(v.mensagem), MsgType::Error, mbOK);
            SilentAbort();
        }
    // Saved in both modes: inside the screen's transaction in return mode
    // the record form leaves the commit to it.
    Grava();
    // 1 tells that the dialog was left by saving; B_SairClick sets 0.
    Tag = 1;
    // Raised only around this Close, where FormClose reads it. The row is saved already, so there
    // is nothing to ask; left on, it would also silence later closings.
    semPergunta_ = true;
    Close();
    semPergunta_ = false;
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick(QObject* Sender)
{
    ExecutaOnExit();
    Atualiza_Valor();
    // In return mode the dialog is left without asking; otherwise the base class handles the
    // closing and its question.
    semPergunta_ = devolucao();
    TF_DetailGrid2::B_SairClick(Sender);
    semPergunta_ = false;
    // A row saved through the closing question still leaves as "Sair".
    Tag = 0;
}

// Skipping the base version is what suppresses the question, either for one closing (semPergunta_)
// or for the whole return mode.
void TF_Recebimento_Titulo_Banco_Detalhe::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    if (semPergunta_ || devolucao())
        return;
    TF_DetailGrid2::FormClose(Sender, Action);
}

// ---------------------------------------------------------------------------
// Bank receipt window.

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TF_Recebimento_Titulo& recebimento, QWidget* parent)
    : TFilter(parent), recebimento_(recebimento)
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco"));
    setWindowTitle(tr("Recebimento Título"));
    SetBorderIcons(false, false);
    QWidget* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);

    auto* grupo = new QGroupBox(tr("Títulos Selecionados"), area);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* linhaGrade = new QHBoxLayout(grupo);
    DBGrid1 = new forms::TDBGrid(grupo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shares the receipt window's dataset with the detail dialog, so a row changed there
    // appears here without copying.
    DBGrid1->SetDataSet(recebimento.Q_Recebimento_Titulo);
    DBGrid1->CreateColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("CODIGO_ESPECIE"), tr("Espécie"), 50);
    DBGrid1->CreateColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("NUMERO_TITULO"), tr("Título"), 90);
    DBGrid1->CreateColumn(QStringLiteral("VALOR_BRUTO"), QStringLiteral("VALOR_BRUTO"), tr("Bruto"), 80);
    DBGrid1->CreateColumn(QStringLiteral("ACRESCIMOS"), QStringLiteral("ACRESCIMOS"), tr("Acréscimos"), 80);
    DBGrid1->CreateColumn(QStringLiteral("DESCONTOS"), QStringLiteral("DESCONTOS"), tr("Descontos"), 80);
    DBGrid1->CreateColumn(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("VALOR_LIQUIDO"), tr("Líquido"), 80);
    linhaGrade->addWidget(DBGrid1, 1);
    auto* botoes = new QVBoxLayout();
    b_modifica = Botao(grupo, "b_modifica", tr("Modifica"));
    b_exclui = Botao(grupo, "b_exclui", tr("Exclui"));
    botoes->addWidget(b_modifica);
    botoes->addWidget(b_exclui);
    botoes->addStretch();
    linhaGrade->addLayout(botoes);
    coluna->addWidget(grupo, 1);
    connect(b_modifica, &QToolButton::clicked, this, [this] { guarded([&] { b_modificaClick(b_modifica); }); });
    connect(b_exclui, &QToolButton::clicked, this, [this] { guarded([&] { b_excluiClick(b_exclui); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { b_modificaClick(DBGrid1); }); });
    PopupMenu1 = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    Modifica1 = AddMenuItem(PopupMenu1, QStringLiteral("Modifica1"), tr("&Modifica"), QKeySequence(Qt::Key_Return),
                            [this](QObject* s) { b_modificaClick(s); });
    // Shares b_excluiClick with the button, so both ways of deleting refresh the total.
    Exclui1 = AddMenuItem(PopupMenu1, QStringLiteral("Exclui1"), tr("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          [this](QObject* s) {
                              // The shortcut works apart from the button, so the button's state is
                              // tested here; FormShow disables it when operacao is not "N".
                              if (b_exclui->isEnabled())
                                  b_excluiClick(s);
                          });
    SetControlPopupMenu(DBGrid1, PopupMenu1);

    auto* campos = new QGridLayout();
    // Creates a named edit and leaves its placing to the caller, unlike Botao and Rotulo, which
    // also set a text.
    const auto edita = [&](const char* nome) {
        auto* e = new forms::TEdit(area);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    // Creates the account controls and stores them in this window's members. It must run before
    // Edit3 and b_conta are used below, and it fills grid rows 0 to 2, so the next field starts at
    // row 3.
    MontaControlesConta(area, campos, {Edit3, b_conta, Label_NomeConta, Label_CodigoBanco, Label_NomeBanco,
                                       Label_CodigoAgencia, Label_NomeAgencia});
    Edit5 = edita("Edit5");
    b_historico = Botao(area, "b_historico", QStringLiteral("..."));
    Label12 = Rotulo(area, QStringLiteral("-"), "Label12");
    campos->addWidget(Rotulo(area, tr("Histórico")), 3, 0);
    campos->addWidget(Edit5, 3, 1);
    campos->addWidget(b_historico, 3, 2);
    campos->addWidget(Label12, 3, 3);
    Edit6 = edita("Edit6");
    b_especie = Botao(area, "b_especie", QStringLiteral("..."));
    campos->addWidget(Rotulo(area, tr("Espécie")), 4, 0);
    campos->addWidget(Edit6, 4, 1);
    campos->addWidget(b_especie, 4, 2);
    Edit7 = edita("Edit7");
    campos->addWidget(Rotulo(area, tr("Documento")), 5, 0);
    campos->addWidget(Edit7, 5, 1);
    DateEdit1 = new forms::TcxDateEdit(area);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    campos->addWidget(Rotulo(area, tr("Data")), 6, 0);
    campos->addWidget(DateEdit1, 6, 1);
    Label9 = Rotulo(area, QString(), "Label9");
    Label14 = Rotulo(area, QString(), "Label14");
    campos->addWidget(Rotulo(area, tr("Total")), 7, 0);
    campos->addWidget(Label9, 7, 1);
    campos->addWidget(Label14, 7, 3);
    coluna->addLayout(campos);

    // The argument true makes the check tell the user about a bad value; FormShow passes false to
    // the history check to fill the window quietly.
    Edit3->OnExit = [this](QObject*) { Edit3Exit(true); };
    Edit5->OnExit = [this](QObject*) { Edit5Exit(true); };
    Edit7->OnExit = [this](QObject*) { Edit7Exit(); };
    connect(b_conta, &QToolButton::clicked, this, [this] { guarded([&] { b_contaClick(b_conta); }); });
    connect(b_historico, &QToolButton::clicked, this, [this] { guarded([&] { b_historicoClick(b_historico); }); });
    connect(b_especie, &QToolButton::clicked, this, [this] { guarded([&] { b_especieClick(b_especie); }); });
    LigaF3(Edit3, b_conta);
    LigaF3(Edit5, b_historico);
    LigaF3(Edit6, b_especie);

    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, forms::TCloseAction& a) { FormClose(s, a); };
    // The detail dialog lives as long as this window.
    detalhe_ = new TF_Recebimento_Titulo_Banco_Detalhe(recebimento_, this);
    detalhe_->RunCreate();
    F_Recebimento_Titulo_Banco = this;
}

TF_Recebimento_Titulo_Banco::~TF_Recebimento_Titulo_Banco()
{
    // Cleared only if no later window has replaced it in the global.
    if (F_Recebimento_Titulo_Banco == this)
        F_Recebimento_Titulo_Banco = nullptr;
}

// Formats whole cents without going through a floating value: 123456 gives "1.234,56" and 5 gives
// "0,05".
QString TF_Recebimento_Titulo_Banco::FormataTotal(qint64 centavos)
{
    // "#,###,###,##0.00" in the Brazilian separators.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString inteiro = br.toString(qAbs(centavos) / 100);
    // The sign is written apart from the number: for -50 cents the whole part is 0 and would lose
    // it, while this gives "-0,50".
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString(), inteiro)
        .arg(qAbs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

// The settlement type comes from the receipt window's Edit3, not from this window's edit of the
// same name. A text that is no number gives 0.
int TF_Recebimento_Titulo_Banco::tipoBaixa() const { return recebimento_.Edit3->text().trimmed().toInt(); }

// Switches two things together: FormShow proposes the document number, and Edit7Exit refuses one
// that is already used.
bool TF_Recebimento_Titulo_Banco::geraDocSequencial() const
{
    return ConfigKepra(QStringLiteral("GERA_DOC_SEQUENCIAL_BANCARIO")).toInt() == 1;
}

// Sums the net of the work rows in cents, the same sum that posta() writes as the movement's
// value.
void TF_Recebimento_Titulo_Banco::atualizaTotal()
{
    qint64 total = 0;
    for (const LinhaTrabalho& l : recebimento_.LinhasTrabalho())
        total += l.liquido;
    Label9->setText(FormataTotal(total));
}

// Prepares the window from the settlement type: its account and history are filled in and locked
// unless the type allows changing them.
void TF_Recebimento_Titulo_Banco::FormShow(QObject*)
{
    // The sequence value drawn here serves twice: as the proposed document number and, in posta(),
    // as the movement's key. One is used up at each showing, even if the user then cancels.
    if (geraDocSequencial()) {
        seq_movimento_bancario = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_MOVIMENTO_BANCARIO"));
        Edit7->setText(QString::number(seq_movimento_bancario));
    }
    const bool nova = operacao == QLatin1String("N");
    for (QWidget* w : std::initializer_list<QWidget*>{Edit3, Edit6, DateEdit1, b_especie, b_exclui})
        w->setEnabled(nova);
    // The account is joined with LEFT JOIN, so a type without a fixed account still returns its
    // switches and history.
    auto q = consulta(QStringLiteral(
        "SELECT TB.PERMITE_ALTERAR_CONTA, TB.CODIGO_HISTORICO_BANCARIO, TB.PERMITE_ALTERAR_HISTORICO, C.NUMERO_CONTA\n"
        "FROM KEPRA_FIN.TIPO_BAIXA TB\n"
        "LEFT JOIN KEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = TB.SEQUENCIAL_CONTA_CORRENTE\n"
        "WHERE TB.CODIGO_TIPO_BAIXA = :TIPO"));
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipoBaixa());
    q->Open();
    // An unknown settlement type returns no row and leaves both account and history locked and
    // blank.
    const bool contaEditavel = !q->IsEmpty() && q->FieldByName(QLatin1String("PERMITE_ALTERAR_CONTA")).AsInteger() != 0;
    const bool historicoEditavel =
        !q->IsEmpty() && q->FieldByName(QLatin1String("PERMITE_ALTERAR_HISTORICO")).AsInteger() != 0;
    Edit3->setText(q->IsEmpty() ? QString() : q->FieldByName(QLatin1String("NUMERO_CONTA")).AsString());
    Edit3->SetReadOnly(!contaEditavel);
    Edit3->SetColor(contaEditavel ? corJanela() : corFaceBotao());
    Edit5->setText(q->IsEmpty() ? QString() : q->FieldByName(QLatin1String("CODIGO_HISTORICO_BANCARIO")).AsString());
    // Called with false so that a type without a history opens the window without the "Histórico
    // Inexistente !" message. It also fills the movement species that goes with the history.
    Edit5Exit(false);
    Edit5->SetReadOnly(!historicoEditavel);
    Edit5->SetColor(historicoEditavel ? corJanela() : corFaceBotao());
    b_historico->setEnabled(historicoEditavel);
    // Searching an account needs both a new receipt and a type that allows another account; either
    // alone is not enough.
    b_conta->setEnabled(nova && contaEditavel);
    // The account's details show as dashes until Edit3Exit has resolved the number, which posta()
    // does again in any case.
    mostraConta({});
}

// Wraps this window's members in the bundle that the shared function expects; the order must
// follow the fields of ControlesConta.
void TF_Recebimento_Titulo_Banco::mostraConta(const QStringList& textos)
{
    MostraControlesConta({Edit3, b_conta, Label_NomeConta, Label_CodigoBanco, Label_NomeBanco, Label_CodigoAgencia,
                          Label_NomeAgencia},
                         textos);
}

// Creates the account edit, its search button and five labels. The fields of c refer to the
// caller's own pointers, so assigning them here fills the caller's members although c is const.
void MontaControlesConta(QWidget* area, QGridLayout* grade, const ControlesConta& c)
{
    c.edit = new forms::TEdit(area);
    c.edit->setObjectName(QStringLiteral("Edit3"));
    c.botao = Botao(area, "b_conta", QStringLiteral("..."));
    c.nomeConta = Rotulo(area, QStringLiteral("-"), "Label_NomeConta");
    c.codigoBanco = Rotulo(area, QStringLiteral("-"), "Label_CodigoBanco");
    c.nomeBanco = Rotulo(area, QStringLiteral("-"), "Label_NomeBanco");
    c.codigoAgencia = Rotulo(area, QStringLiteral("-"), "Label_CodigoAgencia");
    c.nomeAgencia = Rotulo(area, QStringLiteral("-"), "Label_NomeAgencia");
    grade->addWidget(Rotulo(area, QObject::tr("Conta")), 0, 0);
    grade->addWidget(c.edit, 0, 1);
    grade->addWidget(c.botao, 0, 2);
    grade->addWidget(c.nomeConta, 0, 3);
    grade->addWidget(c.codigoBanco, 1, 1);
    grade->addWidget(c.nomeBanco, 1, 3);
    grade->addWidget(c.codigoAgencia, 2, 1);
    grade->addWidget(c.nomeAgencia, 2, 3);
}

// Writes the account's texts to its labels. An empty list resets them all to "-"; for a list that
// is too short, value(i) gives an empty text instead of failing.
void MostraControlesConta(const ControlesConta& c, const QStringList& textos)
{
    // This is the order callers must give the texts in: account name, bank code, branch code, bank
    // name, branch name. It differs from the order in which the labels are laid out.
    QLabel* rotulos[] = {c.nomeConta, c.codigoBanco, c.codigoAgencia, c.nomeBanco, c.nomeAgencia};
    for (int i = 0; i < 5; ++i)
        rotulos[i]->setText(textos.isEmpty() ? QStringLiteral("-") : textos.value(i));
}

// Looks up an account number under the receipt's rules: it must be active, allowed for the
// settlement type and, when so configured, belong to the local company. On false, conta is left
// untouched.
bool ResolveContaRecebimento(const TF_Recebimento_Titulo& recebimento, const QString& numero, ContaRecebimento& conta)
{
    const bool empresaLocal = ConfigKepra(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    // With :POR_LOCAL = 0 the company test is true for any account; with 1 the account must belong
    // to the local company or to one tied to it in FILIAL. The LEFT JOINs keep accounts that lack
    // a bank or branch record.
    auto q = consulta(QStringLiteral(
        "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA,\n"
        " A.NOME NOME_AGENCIA FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        "LEFT JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "LEFT JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "WHERE C.NUMERO_CONTA = :NUMERO AND C.ATIVA = 'S'\n"
        "AND (:POR_LOCAL = 0 OR C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN\n"
        " (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))\n"
        "AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO, C.SEQUENCIAL_CONTA_CORRENTE) = 1"));
    q->ParamByName(QStringLiteral("NUMERO")).SetAsString(numero.trimmed());
    q->ParamByName(QStringLiteral("POR_LOCAL")).SetAsInteger(empresaLocal ? 1 : 0);
    q->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento.EmpresaLocal());
    q->ParamByName(QStringLiteral("TIPO")).SetAsInteger(recebimento.Edit3->text().trimmed().toInt());
    q->Open();
    if (q->IsEmpty())
        return false;
    const auto texto = [&](const char* nome) { return q->FieldByName(QLatin1String(nome)).AsString(); };
    conta.chave = q->FieldByName(QLatin1String("SEQUENCIAL_CONTA_CORRENTE")).AsLargeInt();
    conta.nome = texto("NOME");
    conta.codigoBanco = texto("CODIGO_BANCO");
    conta.codigoAgencia = texto("CODIGO_AGENCIA");
    conta.nomeBanco = texto("NOME_BANCO");
    conta.nomeAgencia = texto("NOME_AGENCIA");
    return true;
}

// Validates the typed number and turns it into seq_conta, the key used by Edit7Exit and posta().
// Returns false when the number does not resolve.
bool TF_Recebimento_Titulo_Banco::Edit3Exit(bool deControle)
{
    ContaRecebimento conta;
    if (!ResolveContaRecebimento(recebimento_, Edit3->text(), conta)) {
        // Without this the key of the account accepted before would stay behind a number that is
        // no longer valid.
        seq_conta = 0;
        if (deControle)
            MessageDlg(tr("Número de Conta Corrente Inválido !"), MsgType::Error, mbOK);
        Edit3->setFocus();
        return false;
    }
    // Kept as a double and cast back to qint64 for the queries, which is exact for whole keys up
    // to 2^53.
    seq_conta = double(conta.chave);
    mostraConta({conta.nome, conta.codigoBanco, conta.codigoAgencia, conta.nomeBanco, conta.nomeAgencia});
    return true;
}

// Fills the description and movement species of the typed history. Only a blank code returns
// false; an unknown one returns true but leaves the species blank and locked, so posta() stops at
// "Falta Dados !".
bool TF_Recebimento_Titulo_Banco::Edit5Exit(bool deControle)
{
    // Edit and search button are locked together; otherwise a species the history fixes could
    // still be replaced through the search.
    const auto trava = [&](bool editavel) {
        Edit6->SetReadOnly(!editavel);
        Edit6->SetColor(editavel ? corJanela() : corFaceBotao());
        b_especie->setEnabled(editavel);
    };
    if (Edit5->text().trimmed().isEmpty()) {
        if (deControle)
            MessageDlg(tr("Histórico Inexistente !"), MsgType::Error, mbOK);
        Label12->setText(QStringLiteral("-"));
        Edit5->setFocus();
        return false;
    }
    auto q = consulta(QStringLiteral("SELECT DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE\n"
                                     "FROM KEPRA_FIN.HISTORICO_BANCARIO WHERE CODIGO_HISTORICO_BANCARIO = :CODIGO"));
    // Tells whether the whole text is a number; for "12a" it stays false, and codigo is 0 and must
    // not be searched.
    bool numero = false;
    const qint64 codigo = Edit5->text().trimmed().toLongLong(&numero);
    q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    if (numero)
        q->Open();
    // The left side is tested first, so IsEmpty is not asked of a query that was never opened.
    if (!numero || q->IsEmpty()) {
        Label12->clear();
        Edit6->clear();
        trava(false);
        return true;
    }
    Label12->setText(q->FieldByName(QLatin1String("DESCRICAO")).AsString());
    Edit6->setText(q->FieldByName(QLatin1String("CODIGO_ESPECIE_MOVIMENTO")).AsString());
    trava(q->FieldByName(QLatin1String("PERMITE_ALTERAR_ESPECIE")).AsInteger() != 0);
    return true;
}

// Returns false when the account already has a movement with this document and species. The check
// applies only when document numbers come from the sequence.
bool TF_Recebimento_Titulo_Banco::Edit7Exit()
{
    if (!geraDocSequencial())
        return true;
    auto q = consulta(QStringLiteral("SELECT 1 FROM KEPRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA\n"
                                     "AND DOCUMENTO = :DOCUMENTO AND CODIGO_ESPECIE_MOVIMENTO = :ESPECIE"));
    // Relies on seq_conta, so the account has to be resolved before the answer means anything.
    q->ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(seq_conta));
    q->ParamByName(QStringLiteral("DOCUMENTO")).SetAsString(Edit7->text().trimmed());
    q->ParamByName(QStringLiteral("ESPECIE")).SetAsString(Edit6->text().trimmed());
    q->Open();
    if (q->IsEmpty())
        return true;
    MessageDlg(tr("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"), MsgType::Error,
               mbOK);
    Edit7->setFocus();
    return false;
}

// Offers accounts under the same conditions as ResolveContaRecebimento; if the two drift apart,
// the user could pick an account that Edit3Exit then refuses.
void TF_Recebimento_Titulo_Banco::b_contaClick(QObject*)
{
    Edit3->setFocus();
    const bool empresaLocal = ConfigKepra(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    pesquisa.Query->SetSQLText(QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\" FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        "LEFT JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "WHERE C.ATIVA = 'S' AND UPPER(C.NOME) LIKE :WordSearch\n"
        "AND (:POR_LOCAL = 0 OR C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN\n"
        " (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))\n"
        "AND KEPRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO, C.SEQUENCIAL_CONTA_CORRENTE) = 1\n"
        "ORDER BY C.NOME"));
    pesquisa.Query->ParamByName(QStringLiteral("POR_LOCAL")).SetAsInteger(empresaLocal ? 1 : 0);
    pesquisa.Query->ParamByName(QStringLiteral("LOCAL")).SetAsInteger(recebimento_.EmpresaLocal());
    pesquisa.Query->ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipoBaixa());
    // The first selected column, NUMERO_CONTA, is returned, because Edit3 holds the number and not
    // the key.
    pesquisa.ResultField = 1;
    pesquisa.WordSearch = true;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    if (escolhida.isNull())
        return;
    Edit3->setText(escolhida.toString());
    // Runs the exit check directly, so seq_conta and the labels match the chosen account at once.
    Edit3Exit(true);
}

void TF_Recebimento_Titulo_Banco::b_historicoClick(QObject*)
{
    Edit5->setFocus();
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    pesquisa.Query->SetSQLText(QStringLiteral(
        "SELECT DESCRICAO \"Descrição\", CODIGO_HISTORICO_BANCARIO \"Código\" FROM KEPRA_FIN.HISTORICO_BANCARIO\n"
        "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY DESCRICAO"));
    // The code is the second selected column here, after the description.
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = true;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    if (escolhida.isNull())
        return;
    Edit5->setText(escolhida.toString());
    // Brings in the species and its lock for the chosen history, as if the code had been typed.
    Edit5Exit(true);
}

void TF_Recebimento_Titulo_Banco::b_especieClick(QObject*)
{
    Edit6->setFocus();
    TF_PesquisaGlobal& pesquisa = PesquisaGlobal();
    pesquisa.Query->SetSQLText(QStringLiteral("SELECT CODIGO_ESPECIE_MOVIMENTO \"Espécie\", TIPO \"Tipo\"\n"
                                              "FROM KEPRA_FIN.ESPECIE_MOVIMENTO WHERE TIPO = 'C'\n"
                                              "ORDER BY CODIGO_ESPECIE_MOVIMENTO"));
    pesquisa.ResultField = 1;
    // This SELECT has no :WordSearch parameter; it lists the species of TIPO 'C' without a text
    // filter.
    pesquisa.WordSearch = false;
    QVariant escolhida;
    pesquisa.Open(escolhida);
    if (!escolhida.isNull())
        Edit6->setText(escolhida.toString());
}

void TF_Recebimento_Titulo_Banco::b_modificaClick(QObject*)
{
    db::Query* q = recebimento_.Q_Recebimento_Titulo;
    // Double click and the menu arrive here as well, also when the grid has no row to change.
    if (!q->Active() || q->IsEmpty())
        return;
    detalhe_->AlteraRegistro(q);
    // Reads the rows again after the dialog, since a changed net alters the total.
    atualizaTotal();
}

void TF_Recebimento_Titulo_Banco::b_excluiClick(QObject*)
{
    db::Query* q = recebimento_.Q_Recebimento_Titulo;
    if (!q->Active() || q->IsEmpty())
        return;
    detalhe_->ExcluiRegistro(q);
    atualizaTotal();
}

// When posta() refuses, the window stays open with the values typed. After a successful post the
// receipt window runs its Reativa_Sql before this one closes.
void TF_Recebimento_Titulo_Banco::B_OKClick(QObject*)
{
    if (!posta())
        return;
    recebimento_.Reativa_Sql();
    Close();
}

// Checks the window and writes the receipt as one unit: a single bank movement for the total, the
// work rows marked with its key, then one receipt per work row. Returns false, with nothing
// written, when a check fails.
bool TF_Recebimento_Titulo_Banco::posta()
{
    // The order matters: Edit3Exit sets seq_conta, which the document check uses. Both run again
    // because OK can be reached without leaving the edits.
    if (!Edit3Exit(true) || !Edit7Exit())
        return false;
    const std::vector<LinhaTrabalho> linhas = recebimento_.LinhasTrabalho();
    // linhas.empty() is more than a courtesy to the user: linhas.front() below needs at least one
    // row.
    if (Edit3->text().trimmed().isEmpty() || Edit6->text().trimmed().isEmpty() || !DateEdit1->Date().isValid() ||
        Edit5->text().trimmed().isEmpty() || linhas.empty()) {
        MessageDlg(tr("Falta Dados !"), MsgType::Error, mbOK);
        return false;
    }
    // Added up from the rows read just now and not from Label9, so the movement equals the sum of
    // the titles being posted.
    qint64 total = 0;
    for (const LinhaTrabalho& l : linhas)
        total += l.liquido;

    db::Database& db = base();
    // In return mode the receipt joins the screen's transaction (opened when none is).
    if (recebimento_.devolucao && !db.inTransaction())
        db.startTransaction();
    // The three statements below belong together; an exception in any of them leaves before
    // commit() is reached.
    db::UnitOfWork unidade(db, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("kf_recebimento_banco"));
    // Reuses the number drawn by FormShow, so that the key and the proposed document number agree;
    // when that is zero, a new one is drawn here.
    const qint64 chave =
        seq_movimento_bancario ? seq_movimento_bancario : ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_MOVIMENTO_BANCARIO"));
    const QDate data = DateEdit1->Date();
    // The company is taken from the first work row's title through the SELECT, and TRUNC drops any
    // time of day. ORIGEM is the constant 'R'.
    auto m = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA,\n"
        " CODIGO_HISTORICO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, ORIGEM, VALOR, CODIGO_EMPRESA)\n"
        "SELECT :CHAVE, :CONTA, TRUNC(:DATA), :HISTORICO, :ESPECIE, :DOCUMENTO, 'R', :VALOR, T.CODIGO_EMPRESA\n"
        "FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    m->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    m->ParamByName(QStringLiteral("CONTA")).SetAsInteger(qint64(seq_conta));
    m->ParamByName(QStringLiteral("DATA")).SetAsDate(data);
    m->ParamByName(QStringLiteral("HISTORICO")).SetAsInteger(Edit5->text().trimmed().toLongLong());
    m->ParamByName(QStringLiteral("ESPECIE")).SetAsString(Edit6->text().trimmed());
    m->ParamByName(QStringLiteral("DOCUMENTO")).SetAsString(Edit7->text().trimmed());
    // Sent as text made from whole cents, so the amount is not passed through a floating value.
    m->ParamByName(QStringLiteral("VALOR")).SetAsString(TextoCentavos(total));
    m->ParamByName(QStringLiteral("TITULO")).SetAsInteger(linhas.front().titulo);
    m->ExecSQL();

    // Has to run before the next INSERT, which copies the movement key and date from these rows.
    // ID_JANELA limits it to the rows of this receipt window.
    auto w = consulta(QStringLiteral("UPDATE WORK_RECEBIMENTO SET SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE,\n"
                                     " DATA = TRUNC(:DATA) WHERE ID_JANELA = :JANELA"));
    w->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    w->ParamByName(QStringLiteral("DATA")).SetAsDate(data);
    w->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
    w->ExecSQL();

    // Copies the work rows as they stand; NVL turns missing amounts and accounts into 0, the value
    // semConta reads as no account.
    auto r = consulta(QStringLiteral(
        "INSERT INTO KEPRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER,\n"
        " CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1,\n"
        " DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)\n"
        "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, NVL(CONTA_ACRESCIMO1, 0), CODIGO_TIPO_BAIXA,\n"
        " NVL(VALOR_BRUTO, 0), NVL(VALOR_LIQUIDO, 0), NVL(ACRESCIMO1, 0), NVL(ACRESCIMO2, 0), NVL(DESCONTO1, 0),\n"
        " NVL(DESCONTO2, 0), DATA, NVL(CONTA_ACRESCIMO2, 0), NVL(CONTA_DESCONTO1, 0), NVL(CONTA_DESCONTO2, 0)\n"
        "FROM WORK_RECEBIMENTO WHERE ID_JANELA = :JANELA ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    r->ParamByName(QStringLiteral("JANELA")).SetAsInteger(recebimento_.chaveJanela());
    r->ExecSQL();
    unidade.commit();
    // Set only after the commit, so it names a movement that was really posted.
    movimento_ = chave;
    return true;
}

// Drops the pending changes that the detail dialog left in the work rows; the dataset may already
// be closed, hence the test.
void TF_Recebimento_Titulo_Banco::B_CancelaClick(QObject*)
{
    Close();
    if (recebimento_.Q_Recebimento_Titulo->Active())
        recebimento_.Q_Recebimento_Titulo->CancelUpdates();
}

void TF_Recebimento_Titulo_Banco::FormClose(QObject*, forms::TCloseAction&)
{
    // Nothing to undo: OK is a unit of work of its own, and the screen's
    // transaction (return mode) is not this window's to roll back.
}

} // namespace kf::receivables
