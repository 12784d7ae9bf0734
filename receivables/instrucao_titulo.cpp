// The bulk instruction window (see the header for the decisions).
#include "receivables/instrucao_titulo.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/controles_painel.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "core/util/conversion_error.h"
#include "receivables/devolucao_mercadoria.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

// Searches open titles, gathers pending instructions for them in memory and stores them in one
// unit of work. A search composes the list's SQL and Montar_SQL_Titulo runs it without the titles
// already pending; Adiciona turns the selected keys into rows of pendentes, Remove takes one out
// and Confirmar inserts them. The pending grid is a picture of pendentes redrawn by
// mostraPendentes, and andando_ mutes the selection and scroll handlers while code moves the
// datasets. With devolucao set, the goods-return screen supplies the proposed values and
// PodeFechar compares sums before closing.
TF_Instrucao_Titulo* F_Instrucao_Titulo = nullptr;

namespace {

const QString kAtencao = QStringLiteral(".:: Atenção ::.");
const QString kNenhum = QStringLiteral("< Nenhum >");

// The open titles, with the list's captions as column names.
const QString kSqlTitulos = QStringLiteral(
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",\n"
    "       T.CODIGO_ESPECIE \"Especie\", T.DESCRICAO_TITULO \"Favorecido\", T.DATA_VENCIMENTO \"Vencimento\",\n"
    "       T.VALOR \"Valor\", T.CODIGO_CLIENTE \"Codigo Cliente\", T.DATA_EMISSAO \"Data Emissão\", T.ORIGEM \"Origem\",\n"
    "       T.CODIGO_BANCO \"Codigo Banco\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO, T.SEQUENCIAL_BORDERO \"Borderô\",\n"
    "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.V_TITULO_RECEBER T\n"
    " WHERE T.DATA_BAIXA IS NULL\n"
    "   AND (:EMPRESA = 0 OR T.CODIGO_EMPRESA = :EMPRESA)\n"
    "   AND (:CODIGO_EMPRESA_LOCAL = 0 OR T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL)");

// Titles of closed load lists, of a species sent to the bank, charged through
// a bank account and without an instruction that goes in the remittance.
const QString kSqlPastasFechadas = QStringLiteral(
    "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",\n"
    "       E.CODIGO_ESPECIE \"Especie\", SUBSTR(KEPRA_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) \"Favorecido\",\n"
    "       T.DATA_VENCIMENTO \"Vencimento\", T.VALOR \"Valor\", T.CODIGO_CLIENTE \"Codigo Cliente\", T.DATA_EMISSAO \"Data Emissão\",\n"
    "       T.ORIGEM \"Origem\", T.CODIGO_BANCO \"Codigo Banco\", T.ABATIMENTO, T.NUMERO_TITULO_BANCO, T.SEQUENCIAL_BORDERO \"Borderô\",\n"
    "       KEPRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "  FROM KEPRA_FIN.TITULO_RECEBER T\n"
    "  JOIN KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
    "  JOIN KEPRA_VEN.ITEM_ROMANEIO IR ON IR.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO\n"
    "  JOIN KEPRA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = IR.SEQUENCIAL_ROMANEIO\n"
    "  JOIN KEPRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    "  JOIN KEPRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    " WHERE T.DATA_BAIXA IS NULL AND RO.DATA_BAIXA IS NOT NULL AND E.REMESSA_BANCARIA = 1 AND EC.TIPO = 'CO'\n"
    "   AND NOT EXISTS (SELECT 1 FROM KEPRA_FIN.INSTRUCAO_TITULO I\n"
    "                     JOIN KEPRA_FIN.INSTRUCAO_COBRANCA C ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA\n"
    "                    WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND C.GERA_REMESSA = 1)\n"
    "   AND (:EMPRESA = 0 OR T.CODIGO_EMPRESA = :EMPRESA)\n"
    "   AND (:CODIGO_EMPRESA_LOCAL = 0 OR T.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL)");

// The three marks are SQL comments, so the server passes over them. Only kMarcaOrderT is searched
// for again, by OrdenaTitulosPorColuna, to replace an earlier sort.
const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString kMarcaOrder = QStringLiteral("/* Clausula ORDER BY */");
const QString kMarcaOrderT = QStringLiteral("/* Clausula ORDER BY T */");

// The list's SQL changes with the kind of search, so a parameter may be absent from it; such a
// parameter is skipped.
void defineSeExiste(db::Query& q, const char* nome, qint64 valor)
{
    if (db::Param* p = q.GetParams().FindParam(QString::fromLatin1(nome)))
        p->SetAsInteger(valor);
}

// An empty edit reads as 0, which the list's SQL takes as no filter. Anything else must be a whole
// number from end to end: "12a" raises the conversion error.
qint64 numeroDoEdit(const EditInstrucao* e)
{
    const QString t = e->Text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
    return v;
}

// The name is taken as UTF-8 because the list's column names are captions and some carry accents.
db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromUtf8(nome)); }

// Amounts as "###,###,##0.00" shows them in Brazil.
QString valorFormatado(qint64 centavos)
{
    // For display in the closing question only: 123456 cents shows as "1.234,56". The sums
    // themselves stay in integer cents, so the conversion to double does not affect a comparison.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100.0, 'f', 2);
}

} // namespace

// ---------------------------------------------------------------- bank account

void TContaCorrente::carregaDados(double chave)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT C.NUMERO_CONTA, C.NOME, B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA,\n"
                                "       A.NOME NOME_AGENCIA\n"
                                "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
                                "  JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                                "  JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
                                " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
    q.Open();
    // A key without an account row empties the fields, so the account read before does not survive
    // under the new request. The key then is 0, which VerificaContaCorrente takes as a failure.
    if (q.IsEmpty()) {
        limpaDados();
        return;
    }
    // The key is stored only once the row is found, so a positive key here means that the other
    // fields were read along with it.
    sequencialContaCorrente = chave;
    numeroConta = q.FieldByName(QStringLiteral("NUMERO_CONTA")).AsFloat();
    descricaoConta = q.FieldByName(QStringLiteral("NOME")).AsString();
    codigoBanco = q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat();
    nomeBanco = q.FieldByName(QStringLiteral("NOME_BANCO")).AsString();
    codigoAgencia = q.FieldByName(QStringLiteral("CODIGO_AGENCIA")).AsString();
    nomeAgencia = q.FieldByName(QStringLiteral("NOME_AGENCIA")).AsString();
}

void TContaCorrente::limpaDados()
{
    sequencialContaCorrente = numeroConta = codigoBanco = 0;
    descricaoConta.clear();
    nomeBanco.clear();
    codigoAgencia.clear();
    nomeAgencia.clear();
}

// ---------------------------------------------------------------- detail dialog

void TF_Instrucao_Titulo_Detalhe::FormShow()
{
    // The date comes from the server, so it does not depend on the workstation's clock. The user
    // cannot change it, and Adiciona copies it from Data into the pending rows.
    Data = DataHoraServidor().date();
    DBDateEdit1->setDate(Data);
    DBDateEdit1->setEnabled(false);
    // novoPendente may have disabled the complement for this instruction, and a disabled edit
    // cannot take the focus.
    if (Complemento->isEnabled())
        Complemento->setFocus();
}

// Checks the complement against the instruction being added and answers whether the dialog may
// close. Instructions without a complement pass. A text that is not a number for type "N" leaves
// through the conversion error, not through false.
bool TF_Instrucao_Titulo_Detalhe::B_OKClick()
{
    const InstrucaoCobranca* i = janela_.instrucaoDoDetalhe();
    if (i && i->complemento == 1) {
        const QString recusa = ValidaComplemento(i->tipoComplemento, Complemento->Text());
        if (!recusa.isEmpty()) {
            MessageDlg(recusa, MsgType::Error, mbOK);
            if (Complemento->isEnabled())
                Complemento->setFocus();
            return false;
        }
    }
    return true;
}

// The click closes the dialog only after the check above has passed; otherwise it stays open with
// what was typed.
void TF_Instrucao_Titulo_Detalhe::B_OKClick(QObject*)
{
    if (B_OKClick())
        SetModalResult(mrOk);
}

// The dialog is a member of the window and is shown again for later additions, so the result of
// the previous showing is cleared before exec.
bool TF_Instrucao_Titulo_Detalhe::Executa()
{
    SetModalResult(0);
    return exec() == mrOk;
}

// Keeps a reference to the window because the check on OK asks it for the instruction being added;
// the dialog holds no instruction of its own.
TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(TF_Instrucao_Titulo& janela)
    : forms::TFilter(&janela), janela_(janela)
{
    setObjectName(QStringLiteral("F_Instrucao_Titulo_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Instrução"));
    auto* area = ClientArea();
    auto* grade = new QFormLayout(area);
    DBDateEdit1 = new QDateEdit(area);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBDateEdit1->setEnabled(false);
    Complemento = new EditInstrucao(area);
    Complemento->setObjectName(QStringLiteral("Complemento"));
    // The same 30 characters to which Adiciona cuts the text and which the COMPLEMENTO column of
    // the pending dataset holds.
    Complemento->setMaxLength(30);
    Observacao = new forms::TMemo(area);
    Observacao->setObjectName(QStringLiteral("Observacao"));
    // The memo keeps at most 1024 characters, as its column.
    connect(Observacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Observacao->toPlainText();
        // Setting the shortened text fires textChanged once more; that second run finds 1024
        // characters and stops. A pasted text of 1500 characters keeps its first 1024.
        if (t.size() > 1024)
            Observacao->setPlainText(t.left(1024));
    });
    grade->addRow(QStringLiteral("Data"), DBDateEdit1);
    grade->addRow(QStringLiteral("Complemento"), Complemento);
    grade->addRow(QStringLiteral("Observação"), Observacao);
    QMenu* menu = CreatePopupMenu(QStringLiteral("PopupMenu1"));
    OK1 = AddMenuItem(menu, QStringLiteral("OK1"), QStringLiteral("&OK"), QKeySequence(Qt::Key_Insert),
                      [this](QObject* s) { B_OKClick(s); });
    Cancela1 = AddMenuItem(menu, QStringLiteral("Cancela1"), QStringLiteral("&Cancela"), QKeySequence(Qt::Key_Escape),
                           [this](QObject* s) { B_CancelaClick(s); });
    SetPopupMenu(menu);
}

// ---------------------------------------------------------------- window

namespace {

// Hands back the control with its own type, so creating, naming and assigning it fit in one
// expression.
template <class W> W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}


} // namespace

// The order of the calls matters. criaGrades continues the layout made by criaControles,
// ligaPesquisa connects to controls and to the title grid made by both, and abreEmpresas comes
// after it so that the choice of a company reaches the member empresa through the connected
// handler.
TF_Instrucao_Titulo::TF_Instrucao_Titulo(QWidget* parent) : forms::TF_Single_Form(parent), detalhe(*this)
{
    F_Instrucao_Titulo = this;
    setObjectName(QStringLiteral("F_Instrucao_Titulo"));
    setWindowTitle(QStringLiteral("Instruções"));
    Q_Titulo.SetSQLText(kSqlTitulos);
    // Both texts start as the plain list. Montar_SQL_Titulo can therefore run before a search was
    // made, for instance on leaving the local company, and baseEscolhida has a query to which it
    // can add its conditions.
    sql_anterior_titulo = sql_apos_pesquisa = kSqlTitulos;
    criaControles();
    criaGrades();
    ligaPesquisa();
    abreEmpresas();
    // The detail dialog and the account lookup are called through replaceable functions, so a
    // caller can answer for the user. Without the shared lookup window the account function gives
    // a null value, which its caller reads as key 0.
    mostraDetalhe = [](TF_Instrucao_Titulo_Detalhe& d) { return d.Executa(); };
    pesquisaConta = [](const QString& sql) { return F_PesquisaGlobal2 ? F_PesquisaGlobal2->Open(sql, 7, 1, 1, pgSingle) : QVariant(); };
}

TF_Instrucao_Titulo::~TF_Instrucao_Titulo()
{
    // The grids observe the lists: they go first.
    delete DBGrid_Titulo;
    delete DBGrid_Instrucao;
    // Another window may have taken the global pointer in the meantime. It is cleared only while
    // it still points to this one, so it does not dangle and the other window keeps its place.
    if (F_Instrucao_Titulo == this)
        F_Instrucao_Titulo = nullptr;
}

void TF_Instrucao_Titulo::criaControles()
{
    auto* area = ClientArea();
    auto* coluna = new QVBoxLayout(area);

    // The instruction and the charge species, with the account panel.
    auto* instrucao = new QGridLayout;
    coluna->addLayout(instrucao);
    // Builds one row of caption, edit, lookup button and description, and returns the controls
    // through its reference parameters. The parent is passed in because the local company and
    // account rows belong to Panel_Conta and must hide with it.
    auto linhaDeEdit = [&](int linha, const QString& legenda, EditInstrucao*& edit, const char* nomeEdit,
                           QToolButton*& botao, const char* nomeBotao, QLabel*& label, const char* nomeLabel,
                           QGridLayout* onde, QWidget* pai) {
        onde->addWidget(new QLabel(legenda, pai), linha, 0);
        edit = nomeado(new EditInstrucao(pai), nomeEdit);
        onde->addWidget(edit, linha, 1);
        botao = BotaoDePesquisa(edit, QString::fromLatin1(nomeBotao));
        onde->addWidget(botao, linha, 2);
        label = forms::Rotulo(pai, {}, nomeLabel);
        onde->addWidget(label, linha, 3);
    };
    linhaDeEdit(0, QStringLiteral("Instrução"), Edit_Instrucao, "Edit_Instrucao", B_Instrucao, "B_Instrucao", Label_Instrucao,
                "Label_Instrucao", instrucao, area);
    linhaDeEdit(1, QStringLiteral("Espécie Co&brança"), Edit_Especie, "Edit_Especie", B_Especie, "B_Especie", Label_Especie,
                "Label_Especie", instrucao, area);
    // SaiInstrucao enables this edit for an instruction that changes the species. Its enabled
    // state is read later by Adiciona and pendenteDoTitulo as part of the sign that a species
    // change is wanted, so it is more than appearance.
    Edit_Especie->setEnabled(false);
    Panel_Conta = nomeado(new QFrame(area), "Panel_Conta");
    auto* conta = new QGridLayout(Panel_Conta);
    linhaDeEdit(0, QStringLiteral("Local"), Edit_Local, "Edit_Local", B_Local, "B_Local", Label_Local, "Label_Local", conta,
                Panel_Conta);
    linhaDeEdit(1, QStringLiteral("Conta Corrente"), Edit_Conta, "Edit_Conta", B_Conta, "B_Conta", Label_Conta, "Label_Conta",
                conta, Panel_Conta);
    Label_Banco = forms::Rotulo(Panel_Conta, {}, "Label_Banco");
    Label_Agencia = forms::Rotulo(Panel_Conta, {}, "Label_Agencia");
    conta->addWidget(Label_Banco, 2, 3);
    conta->addWidget(Label_Agencia, 3, 3);
    // Hiding the panel also has an effect on data: while it is hidden, the local company does not
    // filter the list, Adiciona asks for no account and the pending rows carry none. SaiEspecie
    // shows it for the species that need an account.
    Panel_Conta->setVisible(false);
    coluna->addWidget(Panel_Conta);
    Edit_Instrucao->OnPesquisa = [this] { PesquisaInstrucao(); };
    Edit_Instrucao->OnExit = [this](QObject*) { SaiInstrucao(); };
    Edit_Especie->OnPesquisa = [this] { PesquisaEspecie(); };
    Edit_Especie->OnExit = [this](QObject*) { SaiEspecie(); };
    Edit_Local->OnPesquisa = [this] { VerificaEmpresaLocal(true); };
    Edit_Local->OnExit = [this](QObject*) { VerificaEmpresaLocal(false); };
    // The account has a lookup but no check on exit. It is checked by Adiciona, through
    // VerificaContaCorrente(false), before a row is made.
    Edit_Conta->OnPesquisa = [this] { VerificaContaCorrente(true); };

    // The company and the search.
    auto* pesquisa = new QGridLayout;
    coluna->addLayout(pesquisa);
    pesquisa->addWidget(new QLabel(QStringLiteral("E&mpresa"), area), 0, 0);
    ComboBox_Empresa = nomeado(new QComboBox(area), "ComboBox_Empresa");
    pesquisa->addWidget(ComboBox_Empresa, 0, 1, 1, 3);
    ComboBox_Campo = nomeado(new QComboBox(area), "ComboBox_Campo");
    ComboBox_Operador = nomeado(new QComboBox(area), "ComboBox_Operador");
    // Predicado compares the operator with these very texts and raises an error for one it does
    // not know, so a change of wording must be made in both places.
    ComboBox_Operador->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                 QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                 QStringLiteral(">="), QStringLiteral("<>")});
    Edit_Pesquisa = nomeado(new forms::TEdit(area), "Edit_Pesquisa");
    pesquisa->addWidget(ComboBox_Campo, 1, 0);
    pesquisa->addWidget(ComboBox_Operador, 1, 1);
    pesquisa->addWidget(Edit_Pesquisa, 1, 2, 1, 2);
    RadioButton_Maiusculas = nomeado(new QRadioButton(QStringLiteral("&Maiúsculas"), area), "RadioButton_Maiusculas");
    RadioButton_Minusculas = nomeado(new QRadioButton(QStringLiteral("Mi&núsculas"), area), "RadioButton_Minusculas");
    RadioButton_Identico = nomeado(new QRadioButton(QStringLiteral("&Idêntico"), area), "RadioButton_Identico");
    RadioButton_Maiusculas->setChecked(true);
    pesquisa->addWidget(RadioButton_Maiusculas, 2, 0);
    pesquisa->addWidget(RadioButton_Minusculas, 2, 1);
    pesquisa->addWidget(RadioButton_Identico, 2, 2);
    CheckBox_Periodo = nomeado(new QCheckBox(QStringLiteral("Período"), area), "CheckBox_Periodo");
    RadioButton_Vencimento = nomeado(new QRadioButton(QStringLiteral("Vencimento"), area), "RadioButton_Vencimento");
    RadioButton_Emissao = nomeado(new QRadioButton(QStringLiteral("Emissão"), area), "RadioButton_Emissao");
    RadioButton_Vencimento->setChecked(true);
    DateEdit_Inicial = nomeado(new QDateEdit(area), "DateEdit_Inicial");
    DateEdit_Final = nomeado(new QDateEdit(area), "DateEdit_Final");
    for (QDateEdit* d : {DateEdit_Inicial, DateEdit_Final})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    pesquisa->addWidget(CheckBox_Periodo, 3, 0);
    pesquisa->addWidget(RadioButton_Vencimento, 3, 1);
    pesquisa->addWidget(RadioButton_Emissao, 3, 2);
    pesquisa->addWidget(DateEdit_Inicial, 4, 1);
    pesquisa->addWidget(DateEdit_Final, 4, 2);
    CheckBox_PastasFechadas =
        nomeado(new QCheckBox(QStringLiteral("Todos os Títulos de Pastas Fechadas"), area), "CheckBox_PastasFechadas");
    CheckBox_Especie = nomeado(new QCheckBox(QStringLiteral("Espécie"), area), "CheckBox_Especie");
    Edit_EspecieTitulo = nomeado(new EditInstrucao(area), "Edit_EspecieTitulo");
    B_EspecieTitulo = BotaoDePesquisa(Edit_EspecieTitulo, QStringLiteral("B_EspecieTitulo"));
    Label_EspecieTitulo = forms::Rotulo(area, {}, "Label_EspecieTitulo");
    pesquisa->addWidget(CheckBox_PastasFechadas, 5, 0, 1, 2);
    pesquisa->addWidget(CheckBox_Especie, 6, 0);
    pesquisa->addWidget(Edit_EspecieTitulo, 6, 1);
    pesquisa->addWidget(B_EspecieTitulo, 6, 2);
    pesquisa->addWidget(Label_EspecieTitulo, 6, 3);
    // These controls belong to the period and closed-list options, and the handlers in
    // ligaPesquisa show them when their check box is switched on.
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton_Vencimento, RadioButton_Emissao, DateEdit_Inicial,
                                                      DateEdit_Final, CheckBox_Especie, Edit_EspecieTitulo, B_EspecieTitulo,
                                                      Label_EspecieTitulo})
        w->setVisible(false);
    Edit_EspecieTitulo->setEnabled(false);
    Edit_EspecieTitulo->OnPesquisa = [this] { PesquisaEspecieTitulo(); };
    // A code that is not found leaves the description empty and raises no message.
    // PesquisaEspecieTitulo calls this same handler after a choice, so typed and looked-up codes
    // are described alike.
    Edit_EspecieTitulo->OnExit = [this](QObject*) {
        Label_EspecieTitulo->setText(BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                                                QStringLiteral("CODIGO_ESPECIE"), Edit_EspecieTitulo->Text().trimmed())
                                         .toString());
    };

    // The window's buttons.
    auto* botoes = new QHBoxLayout;
    coluna->addLayout(botoes);
    auto botao = [&](const char* nome, const QString& legenda, std::function<void()> clique) {
        auto* b = nomeado(new QToolButton(area), nome);
        b->setText(legenda);
        // The action runs inside guarded because the methods behind the buttons raise errors and
        // silent aborts, and an exception must not pass through Qt's signal delivery.
        connect(b, &QToolButton::clicked, this, [clique = std::move(clique)] { guarded(clique); });
        botoes->addWidget(b);
        return b;
    };
    B_Pesquisar = botao("B_Pesquisar", QStringLiteral("&Pesquisar"), [this] { Pesquisar(); });
    B_PesquisarIncluir = botao("B_PesquisarIncluir", QStringLiteral("Pesquisar e &Incluir"), [this] { PesquisarEIncluir(); });
    B_SelecionarTodos = botao("B_SelecionarTodos", QStringLiteral("Selecionar &Todos"), [this] { SelecionarTodos(); });
    B_Adiciona = botao("B_Adiciona", QStringLiteral("&Adiciona"), [this] { Adiciona(); });
    B_Remove = botao("B_Remove", QStringLiteral("&Remove"), [this] { Remove(); });
    B_Confirmar = botao("B_Confirmar", QStringLiteral("&Confirmar"), [this] { Confirmar(); });
    // No title is listed and nothing is pending yet. Opening the list enables Adiciona, and
    // atualizaBotoes enables the other two once pendentes has a row.
    B_Adiciona->setEnabled(false);
    B_Remove->setEnabled(false);
    B_Confirmar->setEnabled(false);
}

// Needs criaControles to have run: it fetches the column layout from the client area and adds both
// grids and the total below the search controls.
void TF_Instrucao_Titulo::criaGrades()
{
    auto* area = ClientArea();
    auto* coluna = qobject_cast<QVBoxLayout*>(area->layout());
    DBGrid_Titulo = nomeado(new forms::TDBGrid(area), "DBGrid_Titulo");
    DBGrid_Titulo->SetDataSet(&Q_Titulo);
    struct Coluna {
        const char* campo;
        const char* legenda;
    };
    // The field names are the column names given by both list queries, the plain one and the one
    // for closed load lists, so either of them fills the same grid. A renamed column must change
    // in all three places.
    static const Coluna colunasTitulo[] = {{"Codigo Empresa", "Empresa"}, {"Chave", "Chave"}, {"Especie", "Esp."},
                                           {"Numero", "Número"}, {"NUMERO_TITULO_BANCO", "No Titulo Banco"},
                                           {"Favorecido", "Favorecido"}, {"Vencimento", "Vencimento"}, {"Valor", "Valor"}};
    for (const Coluna& c : colunasTitulo)
        DBGrid_Titulo->CreateColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.campo), QString::fromUtf8(c.legenda));
    // leSelecao asks Qt for the selected rows, and Qt counts a row only when it is selected across
    // its whole width. Selection by single cells would leave the set of keys empty.
    DBGrid_Titulo->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Titulo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(DBGrid_Titulo, &forms::DataGrid::TitleClick, this,
            [this](forms::GridColumn* c) { guarded([&] { OrdenaTitulosPorColuna(c->FieldName()); }); });
    coluna->addWidget(DBGrid_Titulo, 1);
    QMenu* menuTitulo = CreatePopupMenu(QStringLiteral("PopupMenu_Titulo"));
    Adiciona1 = AddMenuItem(menuTitulo, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert),
                            [this](QObject*) { Adiciona(); });
    SetControlPopupMenu(DBGrid_Titulo, menuTitulo);

    // Opened only for its column names and types: its single row is deleted by mostraPendentes and
    // the real rows come from pendentes. The casts fix the lengths 30, 40 and 1024, the same to
    // which pendenteDoTitulo and Adiciona cut their texts.
    Q_Instrucao.SetSQLText(QStringLiteral(
        "SELECT CAST(0 AS NUMERIC) SEQUENCIAL_TITULO_RECEBER, CAST(' ' AS VARCHAR(30)) NUMERO_TITULO,\n"
        "       CAST(' ' AS VARCHAR(30)) NUMERO_TITULO_BANCO, CAST(CURRENT_DATE AS DATE) DATA_VENCIMENTO,\n"
        "       CAST(0 AS NUMERIC(15, 2)) VALOR, CAST(' ' AS VARCHAR(40)) FAVORECIDO,\n"
        "       CAST(0 AS NUMERIC) CODIGO_INSTRUCAO_COBRANCA, CAST(CURRENT_DATE AS DATE) DATA, CAST(0 AS NUMERIC) USUARIO,\n"
        "       CAST(' ' AS VARCHAR(30)) COMPLEMENTO, CAST(' ' AS VARCHAR(40)) DESCRICAO_INSTRUCAO,\n"
        "       CAST(0 AS NUMERIC) ID_ESPECIE_COBRANCA, CAST(' ' AS VARCHAR(1024)) OBSERVACAO,\n"
        "       CAST(0 AS NUMERIC) SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM DUAL"));
    // Appended and deleted rows stay in the dataset's memory, since this query has no table of its
    // own to which they could be written.
    Q_Instrucao.SetCachedUpdates(true);
    // Follows the user's cursor: record numbers start at 1 and pendenteAtual at 0, so standing on
    // record 3 means pendentes[2], the row that Remove takes out. While andando_ is set the
    // movement comes from code and is ignored.
    Q_Instrucao.AfterScroll = [this](db::Dataset& ds) {
        if (!andando_ && ds.RecNo() > 0)
            pendenteAtual = ds.RecNo() - 1;
    };
    DBGrid_Instrucao = nomeado(new forms::TDBGrid(area), "DBGrid_Instrucao");
    DBGrid_Instrucao->SetDataSet(&Q_Instrucao);
    static const Coluna colunasInstrucao[] = {{"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"NUMERO_TITULO", "Número"},
                                              {"NUMERO_TITULO_BANCO", "No Título Banco"}, {"DATA_VENCIMENTO", "Vencimento"},
                                              {"VALOR", "Valor"}, {"DESCRICAO_INSTRUCAO", "Instrução"},
                                              {"COMPLEMENTO", "Complemento"}, {"OBSERVACAO", "Observação"}};
    for (const Coluna& c : colunasInstrucao)
        DBGrid_Instrucao->CreateColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.campo), QString::fromUtf8(c.legenda));
    // The grid only shows a copy of pendentes. A change typed here would not reach the rows that
    // Confirmar stores and would vanish at the next redraw.
    DBGrid_Instrucao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coluna->addWidget(DBGrid_Instrucao, 1);
    QMenu* menuInstrucao = CreatePopupMenu(QStringLiteral("PopupMenu_Instrucao"));
    Remove1 = AddMenuItem(menuInstrucao, QStringLiteral("Remove1"), QStringLiteral("&Remove"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), [this](QObject*) { Remove(); });
    SetControlPopupMenu(DBGrid_Instrucao, menuInstrucao);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total"), area));
    Label_Total = forms::Rotulo(area, QStringLiteral("0.00"), "Label_Total");
    total->addWidget(Label_Total);
    coluna->addLayout(total);
}

// Each search control writes the member the operations read.
void TF_Instrucao_Titulo::ligaPesquisa()
{
    // FormShow empties and refills this combo, and those changes pass through here as well, so
    // campoPesquisa follows the entry then chosen.
    connect(ComboBox_Campo, &QComboBox::currentTextChanged, this, [this](const QString& t) { campoPesquisa = t; });
    connect(ComboBox_Operador, &QComboBox::currentTextChanged, this, [this](const QString& t) { operadorPesquisa = t; });
    connect(Edit_Pesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Text with small letters runs this handler twice: "abc" is stored first, then
        // setText("ABC") calls it again and "ABC" replaces it. The second run finds nothing to
        // change, which ends the recursion.
        textoPesquisa = t;
        // Typed in capitals.
        if (t != t.toUpper())
            Edit_Pesquisa->setText(t.toUpper());
    });
    auto caixaDe = [this](QRadioButton* r, Caixa c) {
        connect(r, &QRadioButton::toggled, this, [this, c](bool ligado) {
            if (ligado)
                caixa = c;
        });
    };
    caixaDe(RadioButton_Maiusculas, Caixa::Maiusculas);
    caixaDe(RadioButton_Minusculas, Caixa::Minusculas);
    caixaDe(RadioButton_Identico, Caixa::Identico);
    // Period and closed load lists exclude each other: switching one on switches the other off.
    // The other handler then runs with ligado false, which sets nothing back, so the two do not
    // call each other in a circle.
    connect(CheckBox_Periodo, &QCheckBox::toggled, this, [this](bool ligado) {
        periodo = ligado;
        for (QWidget* w : std::initializer_list<QWidget*>{RadioButton_Vencimento, RadioButton_Emissao, DateEdit_Inicial,
                                                          DateEdit_Final})
            w->setVisible(ligado);
        // The dates are set on the controls and not on the members; dateChanged carries them on to
        // dataInicial and dataFinal.
        if (ligado) {
            DateEdit_Inicial->setDate(QDate::currentDate());
            DateEdit_Final->setDate(QDate::currentDate());
            CheckBox_PastasFechadas->setChecked(false);
        }
    });
    connect(RadioButton_Emissao, &QRadioButton::toggled, this, [this](bool ligado) { porEmissao = ligado; });
    connect(DateEdit_Inicial, &QDateEdit::dateChanged, this, [this](const QDate& d) { dataInicial = d; });
    connect(DateEdit_Final, &QDateEdit::dateChanged, this, [this](const QDate& d) { dataFinal = d; });
    connect(CheckBox_PastasFechadas, &QCheckBox::toggled, this, [this](bool ligado) {
        pastasFechadas = ligado;
        for (QWidget* w :
             std::initializer_list<QWidget*>{CheckBox_Especie, Edit_EspecieTitulo, B_EspecieTitulo, Label_EspecieTitulo})
            w->setVisible(ligado);
        // The species filter starts switched off whenever this option is switched on, and its own
        // handler then clears filtraEspecie and disables the species edit.
        if (ligado) {
            CheckBox_Especie->setChecked(false);
            CheckBox_Periodo->setChecked(false);
        }
    });
    connect(CheckBox_Especie, &QCheckBox::toggled, this, [this](bool ligado) {
        filtraEspecie = ligado;
        Edit_EspecieTitulo->setEnabled(ligado);
    });
    connect(Edit_EspecieTitulo, &QLineEdit::textChanged, this, [this](const QString& t) { especieTitulo = t; });
    // The item data holds the company code, with 0 standing for all companies, which the list's
    // SQL reads as no company filter. Index -1 comes from an empty combo and leaves the last
    // company in force.
    connect(ComboBox_Empresa, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            empresa = ComboBox_Empresa->itemData(i).toLongLong();
    });
    // Connected to the selection model the grid has at this moment. Giving the grid another Qt
    // model later would also give it another selection model, and this connection would be lost.
    connect(DBGrid_Titulo->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { leSelecao(); });
}

void TF_Instrucao_Titulo::abreEmpresas()
{
    // The row with code 0 stands for all companies; the others appear only where the permission
    // function answers 1 for the connected user.
    Q_Empresa.SetSQLText(QStringLiteral(
        "SELECT 0 CODIGO_EMPRESA, '<Todas>' NOME FROM DUAL\n"
        "UNION ALL\n"
        "SELECT E.CODIGO_EMPRESA, '[' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || '] ' || E.RAZAO_SOCIAL NOME\n"
        "  FROM KEPRA_FIS.EMPRESA E WHERE KEPRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
        " ORDER BY 2"));
    Q_Empresa.Open();
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        ComboBox_Empresa->addItem(Q_Empresa.FieldByName(QStringLiteral("NOME")).AsString(),
                                  QVariant::fromValue(Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsLargeInt()));
    Q_Empresa.Close();
    // The starting entry is found by its code and not by its position, because the place of
    // "<Todas>" among names that begin with "[" depends on the database's sort order.
    ComboBox_Empresa->setCurrentIndex(ComboBox_Empresa->findData(QVariant::fromValue(qint64(0))));
}

// The user's selection in the title grid becomes the titles Add takes.
void TF_Instrucao_Titulo::leSelecao()
{
    // Reloading or walking the list can change the grid's selection as well. Without this test
    // such a change would overwrite the keys that Adiciona or PesquisarEIncluir is working with.
    if (andando_)
        return;
    forms::GridColumn* chave = DBGrid_Titulo->ColumnByFieldName(QStringLiteral("Chave"));
    // The selection is read by column position, so the key column is located first. If the grid
    // has no such column, the method returns before clearing and the previous keys remain.
    const int coluna = chave ? int(DBGrid_Titulo->Columns().indexOf(chave)) : -1;
    if (coluna < 0)
        return;
    selecionados.clear();
    for (const QModelIndex& i : DBGrid_Titulo->selectionModel()->selectedRows(coluna))
        selecionados.insert(i.data(Qt::EditRole).toLongLong());
}

// The pending grid's dataset refilled from the pending rows.
void TF_Instrucao_Titulo::mostraPendentes()
{
    // Closing, opening and appending move the dataset's cursor. With andando_ set, AfterScroll
    // leaves pendenteAtual alone, and the last lines can use it to put the cursor back on the row
    // the user had. The earlier value of the flag returns on leaving, so calls may be nested.
    const QScopedValueRollback<bool> andando(andando_, true);
    Q_Instrucao.Close();
    Q_Instrucao.Open();
    Q_Instrucao.Delete(); // the row that gave the shape
    // A missing date, species or account becomes a null field and shows as blank, not as 0 or as
    // an invalid date.
    auto nulo = [](bool tem, const QVariant& v) { return tem ? v : QVariant(); };
    for (const InstrucaoPendente& p : pendentes) {
        Q_Instrucao.Append();
        const std::pair<const char*, QVariant> valores[] = {
            {"SEQUENCIAL_TITULO_RECEBER", QVariant::fromValue(p.titulo)},
            {"NUMERO_TITULO", p.numeroTitulo},
            {"NUMERO_TITULO_BANCO", p.numeroTituloBanco},
            {"DATA_VENCIMENTO", nulo(p.vencimento.isValid(), p.vencimento)},
            {"VALOR", QVariant::fromValue(double(p.valor) / 100.0)},
            {"FAVORECIDO", p.favorecido},
            {"CODIGO_INSTRUCAO_COBRANCA", QVariant::fromValue(p.codigoInstrucao)},
            {"DATA", nulo(p.data.isValid(), p.data)},
            {"COMPLEMENTO", p.complemento},
            {"DESCRICAO_INSTRUCAO", p.descricaoInstrucao},
            {"ID_ESPECIE_COBRANCA", nulo(p.especieCobranca.has_value(), QVariant::fromValue(p.especieCobranca.value_or(0)))},
            {"OBSERVACAO", p.observacao},
            {"SEQUENCIAL_CONTA_CORRENTE", nulo(p.contaCorrente != 0, QVariant::fromValue(p.contaCorrente))}};
        for (const auto& [nome, valor] : valores)
            campo(Q_Instrucao, nome).SetValue(valor);
        Q_Instrucao.Post();
    }
    // Turns the index into a record number, index 0 being record 1. With no pending row the index
    // is -1 and the cursor is left alone.
    if (pendenteAtual >= 0 && pendenteAtual < Q_Instrucao.RecordCount())
        Q_Instrucao.SetRecNo(pendenteAtual + 1);
}

// Common end of the lookups. A null value leaves the edit as it was; a chosen one is written into
// it and the exit handler is run, so that descriptions, enabled states and checks follow as they
// do for a typed code.
void TF_Instrucao_Titulo::escolhe(EditInstrucao* edit, const QVariant& valor, const std::function<void()>& sai)
{
    if (valor.isNull())
        return;
    edit->SetText(valor.toString());
    sai();
}

void TF_Instrucao_Titulo::PesquisaInstrucao()
{
    if (F_PesquisaGlobal2)
        escolhe(Edit_Instrucao, F_PesquisaGlobal2->Open(SqlPesquisaInstrucao(), 2, 1, 1, pgWordSearch), [this] { SaiInstrucao(); });
}

void TF_Instrucao_Titulo::PesquisaEspecie()
{
    if (F_PesquisaGlobal2)
        escolhe(Edit_Especie,
                F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n"
                                                       "  FROM KEPRA_FIN.ESPECIE_COBRANCA"),
                                        1, 2, 1, pgWordSearch),
                [this] { SaiEspecie(); });
}

void TF_Instrucao_Titulo::PesquisaEspecieTitulo()
{
    if (!F_PesquisaGlobal)
        return;
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KEPRA_FIN.ESPECIE_TITULO\n"
                                " ORDER BY DESCRICAO"));
    // The shared lookup window borrows this local query for one call. The pointer is set back to
    // null afterwards because q ceases to exist when the method returns.
    F_PesquisaGlobal->Query = &q;
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    QVariant escolhida;
    F_PesquisaGlobal->Open(escolhida);
    F_PesquisaGlobal->Query = nullptr;
    escolhe(Edit_EspecieTitulo, escolhida, [this] { Edit_EspecieTitulo->OnExit(Edit_EspecieTitulo); });
}

void TF_Instrucao_Titulo::SelecionarTodos()
{
    DBGrid_Titulo->selectAll();
    // The keys are read directly as well, because Qt sends no selectionChanged when the rows were
    // already selected. That can happen in a goods return, where Adiciona empties selecionados but
    // does not reload the list.
    leSelecao();
    if (Q_Titulo.Active())
        Q_Titulo.First();
}

void TF_Instrucao_Titulo::closeEvent(QCloseEvent* event)
{
    // A check that fails keeps the window open, its error shown.
    bool fecha = false;
    guarded([&] { fecha = PodeFechar(); });
    if (!fecha) {
        event->ignore();
        return;
    }
    forms::TF_Single_Form::closeEvent(event);
}

// A screen set in tela takes precedence over the global one. With neither the method raises an
// error, so it is called only on the paths that run for a goods return.
TelaDevolucaoMercadoria& TF_Instrucao_Titulo::telaAtual() const
{
    TelaDevolucaoMercadoria* t = tela ? tela : F_DevolucaoMercadoria;
    if (!t)
        throw Error(QStringLiteral("A tela de devolução de mercadoria não está aberta!"));
    return *t;
}

// Starts a new round: pending rows, total and key lists are emptied and the instruction limit is
// read again. In a goods return the title list is not opened here and the instruction's
// description is kept; the list is used as it stands.
void TF_Instrucao_Titulo::FormShow(QObject* Sender)
{
    forms::TF_Single_Form::FormShow(Sender);
    // Hidden before the list is opened, so that ligaParametros passes 0 for the local company and
    // the first list is not narrowed by it.
    Panel_Conta->setVisible(false);
    // Key list 0 receives the titles found by PesquisarEIncluir, and key list 5 those that were
    // given an instruction in a goods return. Keys left from an earlier showing would otherwise
    // take part in this one's filters.
    LimpaClausulaIn(0);
    LimpaClausulaIn(5);
    if (!devolucao) {
        Label_Instrucao->setText(kNenhum);
        abreTitulos();
    }
    Label_Especie->setText(kNenhum);
    pendentes.clear();
    pendenteAtual = -1;
    valor_total = 0;
    B_Remove->setEnabled(false);
    B_Confirmar->setEnabled(false);
    const QVariant limite = BuscaValor(QStringLiteral("KEPRA_FIN.PARAMETROS"), QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"),
                                       QStringLiteral("CODIGO_EMPRESA"), EmpresaAtual());
    // A null parameter means that there is no upper limit, while toLongLong would turn it into 0.
    // The flag keeps the two cases apart for SqlPesquisaInstrucao.
    temLimite_ = !limite.isNull();
    parametroLimite_ = limite.toLongLong();
    // Repeated here because a goods return does not pass through abreTitulos, which sets the same
    // state for the ordinary list.
    B_Adiciona->setEnabled(Q_Titulo.Active() && !Q_Titulo.IsEmpty());
    ComboBox_Campo->clear();
    if (Q_Titulo.Active())
        ComboBox_Campo->addItems(Q_Titulo.FieldNames());
    // Index 4 is the fifth column, "Favorecido" in this window's own list. A list with fewer than
    // five columns starts with no search column, and a search then is refused until one is chosen.
    ComboBox_Campo->setCurrentIndex(ComboBox_Campo->count() > 4 ? 4 : -1);
    ComboBox_Operador->setCurrentIndex(0);
    mostraPendentes();
}

// The limit can be written into the text without quoting because it is held as an integer. The
// lookup receives finished SQL, so nothing has to be bound to it.
QString TF_Instrucao_Titulo::SqlPesquisaInstrucao() const
{
    QString sql = QStringLiteral("SELECT UPPER(DESCRICAO) \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
                                 "  FROM KEPRA_FIN.INSTRUCAO_COBRANCA\n"
                                 " WHERE KEPRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1");
    if (temLimite_)
        sql += QStringLiteral("\n   AND CODIGO_INSTRUCAO_COBRANCA <= %1").arg(parametroLimite_);
    return sql;
}

// Returns only with an instruction that exists and that the user may give. In the other cases it
// shows the message and leaves by exception, so the callers need no test of their own. An empty
// edit is looked up as code 0.
InstrucaoCobranca TF_Instrucao_Titulo::instrucaoDigitada()
{
    const std::optional<InstrucaoCobranca> i = LeInstrucaoCobranca(numeroDoEdit(Edit_Instrucao));
    if (!i) {
        MessageDlg(QStringLiteral("Instrução cobrança inválida !"), MsgType::Error, mbOK);
        SilentAbort();
    }
    if (!i->permitida)
        RecusaPermissao(*i);
    return *i;
}

void TF_Instrucao_Titulo::SaiInstrucao()
{
    // Set before the checks, so the description of the previous instruction is gone both when the
    // edit is empty and when instrucaoDigitada aborts.
    Label_Instrucao->setText(kNenhum);
    if (Edit_Instrucao->Text().trimmed().isEmpty())
        return;
    const InstrucaoCobranca i = instrucaoDigitada();
    Label_Instrucao->setText(i.descricao);
    // "I" marks an instruction that changes the charge species, so the species may be filled in;
    // the account panel follows later, when SaiEspecie sees the kind of species.
    if (i.campoModificacao == QLatin1String("I")) {
        Edit_Especie->setEnabled(true);
        return;
    }
    // What was filled in for an earlier "I" instruction is emptied and locked. Otherwise its
    // species and account would be carried into rows of an instruction that has no use for them.
    Edit_Especie->clear();
    Edit_Especie->setEnabled(false);
    Label_Especie->clear();
    Edit_Local->clear();
    Edit_Conta->clear();
    Label_Local->clear();
    Label_Conta->clear();
    Label_Banco->clear();
    Label_Agencia->clear();
    Panel_Conta->setVisible(false);
}

// Chooses the parameter column that holds the proposed instruction. Kind 0 with extent 0 gives
// CODIGO_INSTRUCAO_PARCIAL for electronic charging, but with quebraPeso set the first test wins
// and gives CLASSIFICACAO_COM_ENVIO. For kinds 0 and 1 an extent other than 0 takes the INTEGRAL
// name, even -1. Kinds without a rule give an empty text.
QString TF_Instrucao_Titulo::ParametroProposto(int tipo, int extensao, bool quebraPeso, bool eletronica)
{
    auto escolhe = [eletronica](const char* com, const char* sem) { return QString::fromLatin1(eletronica ? com : sem); };
    QString p;
    if ((tipo == 0 && quebraPeso) || tipo == 6)
        p = escolhe("CLASSIFICACAO_COM_ENVIO", "CLASSIFICACAO_SEM_ENVIO");
    else if ((tipo == 0 || tipo == 1) && extensao == 0)
        p = escolhe("CODIGO_INSTRUCAO_PARCIAL", "INSTRUCAO_PARCIAL_DEPOSITO");
    else if (tipo == 0 || tipo == 1)
        p = escolhe("CODIGO_INSTRUCAO_INTEGRAL", "INSTRUCAO_INTEGRAL_DEPOSITO");
    if (tipo == 8)
        p = escolhe("DEVOLUCAO_OUTRA_VENDA_C_ENVIO", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO");
    return p;
}

void TF_Instrucao_Titulo::SaiEspecie()
{
    if (Edit_Especie->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar uma Espécie Cobrança!"), MsgType::Warning, mbOK);
        SilentAbort();
    }
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO, TIPO, COBRANCA_ELETRONICA FROM KEPRA_FIN.ESPECIE_COBRANCA\n"
                                " WHERE ID_ESPECIE_COBRANCA = :ESPECIE"));
    q.ParamByName(QStringLiteral("ESPECIE")).SetAsInteger(numeroDoEdit(Edit_Especie));
    q.Open();
    // A species of type "CO" brings up the account panel, and with it the demand for an account in
    // Adiciona. An unknown species hides the panel and empties the description without a message.
    Panel_Conta->setVisible(!q.IsEmpty() && q.FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("CO"));
    Label_Especie->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESCRICAO")).AsString());
    if (!devolucao)
        return;
    TelaDevolucaoMercadoria& t = telaAtual();
    // In a goods return the species also decides the instruction: the options on that screen, with
    // -1 for a group that is missing, and the species' electronic flag select the parameter
    // column. No column means that the instruction already entered is kept.
    const QString parametro = ParametroProposto(
        t.AdrockRadioGroup1 ? t.AdrockRadioGroup1->ItemIndex() : -1, t.AdrockRadioGroup2 ? t.AdrockRadioGroup2->ItemIndex() : -1,
        t.CheckBox1 && t.CheckBox1->isChecked(),
        !q.IsEmpty() && q.FieldByName(QStringLiteral("COBRANCA_ELETRONICA")).AsInteger() == 1);
    if (parametro.isEmpty() || !t.Q_Parametros)
        return;
    Edit_Instrucao->SetText(t.Q_Parametros->FieldByName(parametro).AsString());
    // The description is fetched directly and not through SaiInstrucao, which would empty and lock
    // the species just entered if the proposed instruction is not of kind "I".
    Label_Instrucao->setText(BuscaValor(QStringLiteral("KEPRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                        QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), Edit_Instrucao->Text())
                                 .toString());
}

// Serves both the lookup and the exit of the edit. When the lookup gives nothing, the code already
// in the edit is checked in the same way.
void TF_Instrucao_Titulo::VerificaEmpresaLocal(bool pesquisa)
{
    if (pesquisa && B_Local->isEnabled() && F_PesquisaGlobal2) {
        const QVariant escolhida = F_PesquisaGlobal2->Open(
            QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM KEPRA_FIS.EMPRESA\n"
                           " ORDER BY CODIGO_EMPRESA"),
            1, 2, 1, pgSingle);
        if (!escolhida.isNull())
            Edit_Local->SetText(escolhida.toString());
    }
    if (Edit_Local->Text().trimmed().isEmpty())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("KEPRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_EMPRESA"), numeroDoEdit(Edit_Local));
    if (nome.isNull()) {
        Label_Local->clear();
        MessageBox(QStringLiteral("Empresa Local não cadastrada!"), kAtencao, MsgType::Warning, mbOK);
        // The panel may be hidden by now, or the window driven without being shown; focus is given
        // only where it can be received.
        if (Edit_Local->isVisible() && Edit_Local->isEnabled())
            Edit_Local->setFocus();
        return;
    }
    Label_Local->setText(nome.toString());
    // The list is filtered by the local company, so it is opened again. In a goods return the list
    // is not built from this window's search text and must not be replaced by it.
    if (!devolucao)
        Montar_SQL_Titulo();
}

// Checks species, bank of the species, local company and account in that order, because each step
// needs the value before it; the first failure is reported and gives false. On success
// contaCorrenteSelecionada holds the account that pendenteDoTitulo copies into the rows.
bool TF_Instrucao_Titulo::VerificaContaCorrente(bool pesquisa)
{
    auto falha = [](const QString& texto, MsgType tipo) {
        MessageBox(texto, kAtencao, tipo, mbOK);
        return false;
    };
    if (Edit_Especie->Text().trimmed().isEmpty())
        return falha(QStringLiteral("Informe a Epécie de Cobrança!"), MsgType::Warning);
    // A species without a bank comes back as 0 through COALESCE, so a null answer can only mean
    // that the species does not exist. That is how the two cases get different messages.
    const QVariant banco = BuscaValor(QStringLiteral("KEPRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("COALESCE(CODIGO_BANCO, 0)"),
                                      QStringLiteral("ID_ESPECIE_COBRANCA"), numeroDoEdit(Edit_Especie));
    if (banco.isNull())
        return falha(QStringLiteral("Espécie de Cobrança não cadastrada!"), MsgType::Warning);
    if (banco.toLongLong() == 0)
        return falha(QStringLiteral("Banco não informado na Epécie de Cobrança!"), MsgType::Warning);
    if (Edit_Local->Text().trimmed().isEmpty())
        return falha(QStringLiteral("Informe a Empresa Local!"), MsgType::Information);
    // The accounts of the species' bank in the local company or a company it is a branch of.
    const QString sqlContas = QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Número\", C.NOME \"Descrição\", B.CODIGO_BANCO \"Banco\", B.NOME \"Nome Banco\",\n"
        "       A.CODIGO_AGENCIA \"Agência\", A.NOME \"Nome Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"Chave\"\n"
        "  FROM KEPRA_FIN.CONTA_CORRENTE C\n"
        "  JOIN KEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "  JOIN KEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
        " WHERE B.CODIGO_BANCO = :BANCO\n"
        "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KEPRA_FIS.FILIAL F\n"
        "                                                          WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
        " ORDER BY B.CODIGO_BANCO, C.NUMERO_CONTA");
    const qint64 empresaLocal = numeroDoEdit(Edit_Local);
    qint64 lembrada = 0;
    if (pesquisa && pesquisaConta)
        lembrada = pesquisaConta(sqlContas).toLongLong();
    // An empty number is accepted when the lookup was asked for, since the lookup identifies the
    // account by its key.
    if (Edit_Conta->Text().trimmed().isEmpty() && !pesquisa)
        return falha(QStringLiteral("Conta Corrente não Informada!\rPreenchimento obrigatório para Instruções de alteração de "
                                    "Espécie de Cobrança."),
                     MsgType::Warning);
    db::Query q;
    // Adds two filters that can be switched off to the account list: number '0' and key 0 let all
    // rows pass. A typed number without a lookup thus finds every account of the bank and company
    // that has it.
    q.SetSQLText(QStringLiteral("SELECT * FROM (") + sqlContas + QStringLiteral(") X\n"
                                                                  " WHERE (:NUMERO = '0' OR X.\"Número\" = :NUMERO)\n"
                                                                  "   AND (:CHAVE = 0 OR X.\"Chave\" = :CHAVE)"));
    q.ParamByName(QStringLiteral("BANCO")).SetAsInteger(banco.toLongLong());
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresaLocal);
    const QString numero = Edit_Conta->Text().trimmed();
    q.ParamByName(QStringLiteral("NUMERO")).SetAsString(numero.isEmpty() ? QStringLiteral("0") : numero);
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(lembrada);
    q.Open();
    qint64 chave = 0;
    if (q.IsEmpty()) {
        Label_Conta->clear();
        Label_Banco->clear();
        Label_Agencia->clear();
        return falha(QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"),
                     MsgType::Warning);
    }
    // A single match is taken at once. With several the lookup is asked to decide; if it is not
    // set or gives nothing, chave stays 0 and the method ends with false.
    if (q.RecordCount() == 1)
        chave = q.FieldByName(QStringLiteral("Chave")).AsLargeInt();
    else if (pesquisaConta)
        chave = pesquisaConta(q.SQLText()).toLongLong();
    contaCorrenteSelecionada.carregaDados(double(chave));
    if (contaCorrenteSelecionada.getSequencialContaCorrente() <= 0)
        return false;
    const TContaCorrente& c = contaCorrenteSelecionada;
    Label_Conta->setText(c.descricaoConta);
    Label_Banco->setText(QStringLiteral("%1 - %2").arg(qint64(c.codigoBanco)).arg(c.nomeBanco));
    Label_Agencia->setText(QStringLiteral("%1 - %2").arg(c.codigoAgencia, c.nomeAgencia));
    // The number is written back from the account found, so that a choice made by key in the
    // lookup also appears in the edit.
    Edit_Conta->SetText(QString::number(qint64(c.numeroConta)));
    return true;
}

// ---------------------------------------------------------------- search and list

QString Predicado(const QString& coluna, const QString& operador, const QString& valor, QString& valorLigado)
{
    // The operator is placed in the SQL text itself, so only the entries of this list get that
    // far; an unknown one raises an error below.
    static const QStringList operadores = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                           QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    const QString v = valor.trimmed();
    // The column name cannot be bound and is written as a quoted identifier with inner quotes
    // doubled: a"b becomes "a""b". The quotes also keep names with spaces and mixed case intact.
    const QString c = QStringLiteral("\"%1\"").arg(QString(coluna).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    // The three text operators differ only in where the wildcard stands: for SILVA they bind
    // %SILVA%, SILVA% and %SILVA. The value is handed back through valorLigado and does not enter
    // the SQL.
    if (operador == QLatin1String("Contendo"))
        valorLigado = QLatin1Char('%') + v + QLatin1Char('%');
    else if (operador == QLatin1String("Iniciado"))
        valorLigado = v + QLatin1Char('%');
    else if (operador == QLatin1String("Finalizado"))
        valorLigado = QLatin1Char('%') + v;
    else if (operadores.contains(operador)) {
        valorLigado = v;
        return QStringLiteral("%1 %2 :VALOR_PESQUISA").arg(c, operador);
    } else
        throw Error(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(operador));
    // The cast to text lets LIKE work on number and date columns too.
    return QStringLiteral("CAST(%1 AS VARCHAR(4000)) LIKE :VALOR_PESQUISA").arg(c);
}

// Binds what the query's present text contains, so it is called after the text is set and before
// the query is opened. Both the list and the helper query of PesquisarEIncluir pass through here
// and so see the same filters.
void TF_Instrucao_Titulo::ligaParametros(db::Query& q)
{
    defineSeExiste(q, "EMPRESA", empresa);
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window is not on screen, and the local company would then be dropped from the filter.
    const bool local = !Panel_Conta->isHidden() && !Edit_Local->Text().trimmed().isEmpty();
    defineSeExiste(q, "CODIGO_EMPRESA_LOCAL", local ? numeroDoEdit(Edit_Local) : 0);
    if (periodo) {
        if (db::Param* p = q.GetParams().FindParam(QStringLiteral("DATA_INICIAL")))
            p->SetAsDate(dataInicial);
        if (db::Param* p = q.GetParams().FindParam(QStringLiteral("DATA_FINAL")))
            p->SetAsDate(dataFinal);
    }
    if (db::Param* p = q.GetParams().FindParam(QStringLiteral("CODIGO_ESPECIE")))
        p->SetAsString(especieTitulo.trimmed());
    if (db::Param* p = q.GetParams().FindParam(QStringLiteral("CHAVES_PENDENTES")))
        p->SetAsString(chavesPendentes());
    // Holds the value of the last search clause, not the text now in the edit, so a reload after
    // adding or removing repeats the search that produced the list.
    if (db::Param* p = q.GetParams().FindParam(QStringLiteral("VALOR_PESQUISA")))
        p->SetAsString(valorPesquisa_);
}

void TF_Instrucao_Titulo::abreTitulos()
{
    // Stops the selection changes caused by the reload from reaching selecionados. Inside a caller
    // that has already set the flag, leaving this method restores it to true and not to false.
    const QScopedValueRollback<bool> andando(andando_, true);
    Q_Titulo.Close();
    ligaParametros(Q_Titulo);
    Q_Titulo.Open();
    B_Adiciona->setEnabled(!Q_Titulo.IsEmpty());
}

// The conditions can simply be appended because this window's base queries end inside their WHERE
// clause. The result is wrapped as a subquery so that a search can name the output columns, such
// as "Favorecido", which the inner WHERE could not use.
QString TF_Instrucao_Titulo::baseEscolhida() const
{
    QString base = sql_anterior_titulo;
    if (periodo)
        base += porEmissao ? QStringLiteral("\n   AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL")
                           : QStringLiteral("\n   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL");
    else if (pastasFechadas)
        base = kSqlPastasFechadas + (filtraEspecie ? QStringLiteral("\n   AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE") : QString());
    return QStringLiteral("SELECT * FROM (") + base + QStringLiteral(") P");
}

// The WHERE clause of the search on the chosen column, its value bound.
QString TF_Instrucao_Titulo::clausulaPesquisa()
{
    // The columns of the open list are the names allowed in a search. With the list closed there
    // are none, so the search is refused with an error before any SQL is composed.
    const QStringList colunas = Q_Titulo.Active() ? Q_Titulo.FieldNames() : QStringList();
    if (!colunas.contains(campoPesquisa))
        throw Error(QStringLiteral("O campo de pesquisa \"%1\" não é uma coluna da lista de títulos!").arg(campoPesquisa));
    QString texto = textoPesquisa;
    // The case option changes the bound value and not the column, so it must fit the way the
    // stored text is written. With the third option the text is used as it is.
    if (caixa == Caixa::Maiusculas)
        texto = texto.toUpper();
    else if (caixa == Caixa::Minusculas)
        texto = texto.toLower();
    // Also leaves the value to bind in valorPesquisa_, from where ligaParametros takes it when the
    // query is opened.
    return QLatin1Char('\n') + kMarcaWhere + QStringLiteral("\nWHERE ") + Predicado(campoPesquisa, operadorPesquisa, texto, valorPesquisa_) +
           QLatin1Char('\n') + kMarcaOrder;
}

// Gives the keys as one text for a single parameter: titles 7 and 12 become "7,12", which the SQL
// splits into an array again. The number of keys can change without a change in the number of
// parameters.
QString TF_Instrucao_Titulo::chavesPendentes() const
{
    QStringList chaves;
    for (const InstrucaoPendente& p : pendentes)
        chaves << QString::number(p.titulo);
    return chaves.join(QLatin1Char(','));
}

// Stores the search in sql_apos_pesquisa and leaves the opening to Montar_SQL_Titulo, so later
// reloads repeat it. If the clause is refused, the error comes before the assignment and the
// previous search stays in force.
void TF_Instrucao_Titulo::Pesquisar()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    sql_apos_pesquisa = baseEscolhida() + clausulaPesquisa();
    Montar_SQL_Titulo();
}

void TF_Instrucao_Titulo::PesquisarEIncluir()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    // Composed first because it checks the column against the list still open; a refusal leaves
    // the stored search as it was.
    const QString where = clausulaPesquisa();
    const QString base = baseEscolhida();
    // Two queries are prepared. This one becomes the visible list and admits only the keys written
    // to key list 0; the next one carries the search and finds those keys.
    sql_apos_pesquisa = QStringLiteral("SELECT * FROM (") + base +
                        QStringLiteral(") G\nWHERE G.\"Chave\" IN (SELECT C.NUMERO FROM KEPRA.CLAUSULA_IN C WHERE C.CHAVE = 0)");
    sql_apos_pesquisa2 = base + where;
    db::Query auxiliar;
    QString sql = QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa2 + QStringLiteral(" ) L");
    // Titles that are already pending are left out, so running the same inclusion twice does not
    // add them a second time.
    if (!pendentes.empty())
        sql += QStringLiteral("\nWHERE NOT (L.\"Chave\" = ANY (STRING_TO_ARRAY(:CHAVES_PENDENTES, ',')::NUMERIC[]))");
    auxiliar.SetSQLText(sql);
    ligaParametros(auxiliar);
    auxiliar.Open();
    std::set<qint64> achados;
    for (auxiliar.First(); !auxiliar.Eof(); auxiliar.Next()) {
        const qint64 chave = auxiliar.FieldByName(QStringLiteral("Chave")).AsLargeInt();
        achados.insert(chave);
        InsereClausulaIn(0, QVariant::fromValue(chave));
    }
    // Must follow the loop, because the new list reads the keys the loop wrote. It must also
    // precede Adiciona, which walks this list and looks for the found keys in it.
    Montar_SQL_Titulo();
    // With no match the list has been rebuilt but nothing is added, and the dialog is not shown.
    if (achados.empty())
        return;
    // The found keys take the place of the user's selection, so Adiciona treats them as if they
    // had been marked in the grid.
    selecionados = std::move(achados);
    Adiciona();
}

// Rebuilds the list from the stored search and leaves out the pending titles. A title therefore
// disappears from the list when it is added and can return when its pending row is removed.
void TF_Instrucao_Titulo::Montar_SQL_Titulo()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    QString sql = QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa + QStringLiteral(" ) L");
    if (!pendentes.empty())
        sql += QStringLiteral("\nWHERE NOT (L.\"Chave\" = ANY (STRING_TO_ARRAY(:CHAVES_PENDENTES, ',')::NUMERIC[]))");
    Q_Titulo.Close();
    Q_Titulo.SetSQLText(sql);
    ++reconstrucoes;
    abreTitulos();
}

void TF_Instrucao_Titulo::OrdenaTitulosPorColuna(const QString& coluna)
{
    const QScopedValueRollback<bool> andando(andando_, true);
    QString sql = Q_Titulo.SQLText();
    // A list sorted before carries the mark: the text is cut there and the new order written in
    // its place, so repeated sorting does not nest one query inside another. The order lives only
    // in this text, and the next Montar_SQL_Titulo drops it.
    const int marca = sql.indexOf(kMarcaOrderT);
    if (marca >= 0)
        sql.truncate(marca);
    else
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X\n");
    sql += kMarcaOrderT + QStringLiteral("\nORDER BY \"") + QString(coluna).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
    // The values are copied out because new SQL text brings a new parameter list. Putting them
    // back by name, without ligaParametros, keeps the filters with which the list was opened even
    // if the controls have changed since, and also serves a goods-return list with parameters of
    // its own.
    std::vector<std::pair<QString, QVariant>> valores;
    for (int i = 0; i < Q_Titulo.GetParams().Count(); ++i)
        valores.emplace_back(Q_Titulo.GetParams()[i].Name(), Q_Titulo.GetParams()[i].Value());
    Q_Titulo.Close();
    Q_Titulo.SetSQLText(sql);
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = Q_Titulo.GetParams().FindParam(nome))
            p->SetValue(valor);
    Q_Titulo.Open();
}

// ---------------------------------------------------------------- add and remove

InstrucaoPendente TF_Instrucao_Titulo::pendenteDoTitulo() const
{
    // Reads the record on which the title list stands, so the caller must place the list first.
    // The cast is there because field access is not const; nothing is written.
    db::Query& t = const_cast<db::Query&>(Q_Titulo);
    InstrucaoPendente p = linhaNova_;
    p.titulo = campo(t, "Chave").AsLargeInt();
    p.codigoInstrucao = Edit_Instrucao->Text().trimmed().toLongLong();
    // A starting value: Adiciona replaces it with the date of the detail dialog when that dialog
    // is shown.
    p.data = QDate::currentDate();
    p.descricaoInstrucao = Label_Instrucao->text().left(40);
    // Left unset for an instruction that does not change the species. gravaPendente later
    // recalculates interest and fine only for rows in which it is set.
    if (Edit_Especie->isEnabled() && !Edit_Especie->Text().trimmed().isEmpty())
        p.especieCobranca = Edit_Especie->Text().trimmed().toLongLong();
    p.numeroTitulo = campo(t, "Numero").AsString().left(30);
    p.numeroTituloBanco = campo(t, "NUMERO_TITULO_BANCO").AsString().left(30);
    p.vencimento = campo(t, "Vencimento").AsDate();
    p.valor = campo(t, "Valor").AsCents();
    p.favorecido = campo(t, "Favorecido").AsString().left(40);
    // contaCorrenteSelecionada keeps the last account even after the panel is hidden, so the
    // panel's state decides whether it belongs to this row. A value of 0 is stored as null.
    p.contaCorrente = !Panel_Conta->isHidden() ? qint64(contaCorrenteSelecionada.getSequencialContaCorrente()) : 0;
    return p;
}

std::optional<qint64> TF_Instrucao_Titulo::complementoProposto() const
{
    TelaDevolucaoMercadoria& t = telaAtual();
    db::Query& titulo = const_cast<db::Query&>(Q_Titulo);
    // A field that is empty or not a plain decimal counts as 0.
    auto exato = [](db::Field& f) { return DecimosMilesimos(f.AsString()).value_or(0); };
    auto item = [&](const char* c) { return t.Q_WorkItemPedido->FieldByName(QString::fromLatin1(c)).AsCents(); };
    // For this composition the proposal is the surcharge discount, rounded at the third decimal:
    // 12.3456 is read as 123456 and becomes 1235 cents, proposed as "12,35".
    if (t.Q_Representante && t.Q_Representante->FieldByName(QStringLiteral("COMPOSICAO")).AsString() == QLatin1String("O"))
        return Truncar(exato(t.Q_WorkItemPedido->FieldByName(QStringLiteral("DESCONTO_SOBREPRECO"))));
    const int tipo = t.AdrockRadioGroup1 ? t.AdrockRadioGroup1->ItemIndex() : -1;
    const bool integral = t.AdrockRadioGroup2 && t.AdrockRadioGroup2->ItemIndex() == 1;
    if (t.pedido_agrupado != 1) {
        if (integral || tipo == 3 || tipo == 6) {
            // A whole return, or kinds 3 and 6, proposes discount total plus tax total, but not
            // more than is open on the title: 150,00 plus 10,00 with 120,00 open proposes 120,00.
            const qint64 v = item("TOTAL_DESCONTO_2") + item("TOTAL_VALOR_ICMS_ST");
            const qint64 aberto = campo(titulo, "VALOR_ABERTO").AsCents();
            return aberto >= v ? v : aberto;
        }
        return item("TOTAL_GERAL");
    }
    // For a grouped order the proposal is limited to what the rebate leaves of the title. With a
    // value of 100,00, a rebate of 30,00 and a total of 80,00, 100 is less than 110 and 70,00 is
    // proposed.
    const qint64 valor = campo(titulo, "Valor").AsCents();
    const qint64 abatimento = campo(titulo, "ABATIMENTO").AsCents();
    if (valor < item("TOTAL_DESCONTO") + abatimento)
        return valor - abatimento;
    return item("TOTAL_DESCONTO");
}

// Resets the dialog for the next row and sets up its complement by the instruction's rule. It has
// to run before a proposed amount is written, since it clears the edit; without a fixed text the
// edit stays empty.
void TF_Instrucao_Titulo::novoPendente(const InstrucaoCobranca& instrucao)
{
    linhaNova_ = {};
    detalhe.Complemento->clear();
    const RegraComplemento r = RegraDoComplemento(instrucao);
    detalhe.Complemento->setEnabled(r.habilitado);
    detalhe.Complemento->SetReadOnly(r.somenteLeitura);
    detalhe.Complemento->SetEditMask(r.mascara);
    if (r.texto)
        detalhe.Complemento->SetText(*r.texto);
    detalhe.Observacao->clear();
}

// Keeps three things in step: the row joins pendentes, its value joins valor_total and it becomes
// the current row. Remove undoes the same three, so rows should not be added by another way.
void TF_Instrucao_Titulo::posta(InstrucaoPendente linha)
{
    valor_total += linha.valor;
    pendentes.push_back(std::move(linha));
    pendenteAtual = int(pendentes.size()) - 1;
}

void TF_Instrucao_Titulo::atualizaBotoes()
{
    // The total is shown with a decimal point, like the initial "0.00": 123456 cents becomes
    // "1234.56".
    Label_Total->setText(ComplementoDeCentavos(valor_total).replace(QLatin1Char(','), QLatin1Char('.')));
    B_Remove->setEnabled(!pendentes.empty());
    B_Confirmar->setEnabled(!pendentes.empty());
    mostraPendentes();
}

// Checks account and instruction, prepares the dialog, then makes one pending row for each title
// taken. The checks and the dialog come before the first posta, so a refusal or a cancelled dialog
// leaves the pending rows and the selection as they were.
void TF_Instrucao_Titulo::Adiciona()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    if (!Q_Titulo.Active() || Q_Titulo.IsEmpty())
        return;
    // Besides checking, this call loads the account that pendenteDoTitulo copies into the rows, so
    // it must come before they are made.
    if (!Panel_Conta->isHidden() && !VerificaContaCorrente(false))
        return;
    // Read again from the database, since the code in the edit may have changed after its
    // description was fetched. An invalid or forbidden instruction ends the method here.
    const InstrucaoCobranca instrucao = instrucaoDigitada();
    instrucaoDetalhe_ = instrucao;
    novoPendente(instrucao);
    // A change of species needs no dialog: the species code itself becomes the complement and "."
    // the observation.
    const bool mudaEspecie = Edit_Especie->isEnabled() && !Edit_Especie->Text().trimmed().isEmpty();
    // With one selected key the list is moved to that title, because complementoProposto and
    // pendenteDoTitulo both read the current record.
    if (selecionados.size() == 1)
        Q_Titulo.Locate(QStringLiteral("Chave"), {QVariant::fromValue(*selecionados.begin())});
    // Comes after novoPendente, which would clear it. The amount is only a proposal: the dialog
    // can still change it where the complement can be edited.
    if (devolucao)
        if (const std::optional<qint64> c = complementoProposto())
            detalhe.Complemento->SetText(ComplementoDeCentavos(*c));
    if (!variosSelecionados()) {
        InstrucaoPendente p = pendenteDoTitulo();
        if (mudaEspecie) {
            p.complemento = Edit_Especie->Text();
            p.observacao = QStringLiteral(".");
        } else {
            detalhe.FormShow();
            if (!mostraDetalhe(detalhe))
                return;
            p.data = detalhe.Data;
            p.complemento = detalhe.Complemento->Text().left(30);
            p.observacao = detalhe.Observacao->Text().left(1024);
        }
        posta(std::move(p));
    } else {
        // For several titles the dialog is shown once and its date, complement and observation are
        // given to each of them; number, value and due date still come from each title's own
        // record.
        QString complemento = Edit_Especie->Text(), observacao = QStringLiteral(".");
        QDate data = QDate::currentDate();
        if (!mudaEspecie) {
            detalhe.FormShow();
            if (!mostraDetalhe(detalhe))
                return;
            data = detalhe.Data;
            complemento = detalhe.Complemento->Text().left(30);
            observacao = detalhe.Observacao->Text().left(1024);
        }
        // Walks the list and picks out the selected keys, so rows are added in the list's order. A
        // selected key that is not in the list gives no row.
        for (Q_Titulo.First(); !Q_Titulo.Eof(); Q_Titulo.Next()) {
            if (!selecionados.count(campo(Q_Titulo, "Chave").AsLargeInt()))
                continue;
            InstrucaoPendente p = pendenteDoTitulo();
            p.data = data;
            p.complemento = complemento;
            p.observacao = observacao;
            posta(std::move(p));
        }
    }
    selecionados.clear();
    // The rebuild takes the new pending titles out of the list. A goods-return list is left as it
    // is, and its titles can be given a further instruction.
    if (!devolucao)
        Montar_SQL_Titulo();
    atualizaBotoes();
}

void TF_Instrucao_Titulo::Remove()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    if (pendentes.empty() || pendenteAtual < 0)
        return;
    // Subtracted while the row still exists; after the erase the index points to another row.
    valor_total -= pendentes[size_t(pendenteAtual)].valor;
    pendentes.erase(pendentes.begin() + pendenteAtual);
    // The index stays in place and so moves on to the following row, or falls back to the last
    // one: removing index 2 of three rows gives 1, and removing the only row gives -1.
    pendenteAtual = std::min(pendenteAtual, int(pendentes.size()) - 1);
    // With the key no longer pending, the rebuilt list can show the title again.
    if (!devolucao)
        Montar_SQL_Titulo();
    atualizaBotoes();
}

// ---------------------------------------------------------------- confirm

void TF_Instrucao_Titulo::gravaPendente(const InstrucaoPendente& p, bool temEspecie)
{
    // The key is drawn before the insert because the link to the goods return and chavesGravadas
    // both need it.
    const qint64 chave = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_INSTRUCAO_TITULO"));
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "INSERT INTO KEPRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,\n"
        "       SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, SEQ_CONTA_CORRENTE)\n"
        "VALUES (:CHAVE, :INSTRUCAO, :TITULO, :DATA, UID, :COMPLEMENTO, :OBSERVACAO, :CONTA)"));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
    q.ParamByName(QStringLiteral("INSTRUCAO")).SetAsInteger(p.codigoInstrucao);
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(p.titulo);
    q.ParamByName(QStringLiteral("DATA")).SetAsDate(p.data);
    q.ParamByName(QStringLiteral("COMPLEMENTO")).SetAsString(p.complemento);
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(p.observacao);
    // A row without an account stores null in the column, so that 0 is not taken for an account
    // key.
    if (p.contaCorrente != 0)
        q.ParamByName(QStringLiteral("CONTA")).SetAsInteger(p.contaCorrente);
    else
        q.ParamByName(QStringLiteral("CONTA")).SetValue(QVariant());
    q.ExecSQL();
    chavesGravadas.push_back(chave);
    if (devolucao) {
        db::Query r;
        r.SetSQLText(QStringLiteral("BEGIN KEPRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO(:ID_DEVOLUCAO, :INSTRUCAO); END;"));
        r.ParamByName(QStringLiteral("ID_DEVOLUCAO")).SetAsInteger(telaAtual().ID_DEVOLUCAO_PEDIDO);
        r.ParamByName(QStringLiteral("INSTRUCAO")).SetAsInteger(chave);
        // Run without a commit of its own, so the instruction and its link stand or fall with the
        // unit of work opened in Confirmar.
        db::execWithoutCommit(r);
        // Records the title in key list 5, by which Confirmar then leaves it out of the
        // goods-return list.
        InsereClausulaIn(5, QVariant::fromValue(p.titulo));
    } else if (temEspecie) {
        // Reached only for a row that has a species, which recalculaMultaMora relies on when it
        // reads the optional value without testing it.
        recalculaMultaMora(p);
    }
}

void TF_Instrucao_Titulo::recalculaMultaMora(const InstrucaoPendente& p)
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT T.ORIGEM, T.CODIGO_BANCO, E.TIPO, E.CODIGO_BANCO BANCO_ESPECIE\n"
                                "  FROM KEPRA_FIN.V_TITULO_RECEBER T, KEPRA_FIN.ESPECIE_COBRANCA E\n"
                                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO AND T.DATA_BAIXA IS NULL\n"
                                "   AND E.ID_ESPECIE_COBRANCA = :ESPECIE"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(p.titulo);
    q.ParamByName(QStringLiteral("ESPECIE")).SetAsInteger(*p.especieCobranca);
    q.Open();
    // Interest and fine are recalculated only when an open title of origin "D" goes to a "CO"
    // species of a different bank. In the other cases the title keeps its values and the
    // instruction is stored all the same.
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("D") ||
        q.FieldByName(QStringLiteral("TIPO")).AsString() != QLatin1String("CO") ||
        q.FieldByName(QStringLiteral("CODIGO_BANCO")).AsString() == q.FieldByName(QStringLiteral("BANCO_ESPECIE")).AsString())
        return;
    // A setting that cannot be read must not stop the confirmation; it counts as different from
    // METODO_C, so both calculations take their ELSE branch.
    auto metodo = [](const char* coluna) {
        try {
            return ConfigKepra(QString::fromLatin1(coluna)).toString().trimmed().toUpper();
        } catch (const std::exception&) {
            return QString();
        }
    };
    db::Query u;
    // METODO_C has opposite effects in the two columns. For interest it stores the percentage as
    // it is, and otherwise an amount: 1000,00 at 0.2 gives 2,00 a day. For the fine it calculates
    // the amount, 1000,00 at 2 giving 20,00, and otherwise copies the species' figure.
    u.SetSQLText(QStringLiteral(
        "UPDATE KEPRA_FIN.TITULO_RECEBER T SET\n"
        "  MORA_DIARIA = (SELECT CASE WHEN :METODO_MORA = 'METODO_C' THEN E.PERCENTUAL_MORA_DIARIA\n"
        "                             ELSE T.VALOR * E.PERCENTUAL_MORA_DIARIA / 100 END\n"
        "                   FROM KEPRA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ESPECIE),\n"
        "  MULTA = (SELECT CASE WHEN :METODO_MULTA = 'METODO_C' THEN T.VALOR * E.MULTA / 100 ELSE E.MULTA END\n"
        "             FROM KEPRA_FIN.ESPECIE_COBRANCA E WHERE E.ID_ESPECIE_COBRANCA = :ESPECIE)\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    u.ParamByName(QStringLiteral("METODO_MORA")).SetAsString(metodo("CALCULO_MORA"));
    u.ParamByName(QStringLiteral("METODO_MULTA")).SetAsString(metodo("CALCULO_MULTA"));
    u.ParamByName(QStringLiteral("ESPECIE")).SetAsInteger(*p.especieCobranca);
    u.ParamByName(QStringLiteral("TITULO")).SetAsInteger(p.titulo);
    u.ExecSQL();
}

void TF_Instrucao_Titulo::limpaAposConfirmar()
{
    pendentes.clear();
    pendenteAtual = -1;
    // Comes after the rows and the index are cleared, so the grid is redrawn empty.
    mostraPendentes();
    valor_total = 0;
    Label_Instrucao->clear();
    // In a goods return the instruction code stays in the edit for the next title; in the ordinary
    // window it must be entered again.
    if (!devolucao)
        Edit_Instrucao->clear();
    Edit_Especie->clear();
    Label_Especie->clear();
    Edit_Local->clear();
    Edit_Conta->clear();
    Label_Local->clear();
    Label_Conta->clear();
    Label_Banco->clear();
    Label_Agencia->clear();
    Panel_Conta->setVisible(false);
    B_Remove->setEnabled(false);
    B_Confirmar->setEnabled(false);
}

// Stores the pending rows together. An error in one of them leaves the block before the commit and
// before limpaAposConfirmar, so the rows are still in the window and can be corrected or confirmed
// again.
void TF_Instrucao_Titulo::Confirmar()
{
    const QScopedValueRollback<bool> andando(andando_, true);
    chavesGravadas.clear();
    {
        db::UnitOfWork unidade(db::Database::require(Q_Titulo.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_confirma_instrucoes"));
        try {
            for (const InstrucaoPendente& p : pendentes)
                gravaPendente(p, p.especieCobranca.has_value());
        } catch (...) {
            // The keys gathered so far belong to rows that were not committed, so callers must not
            // find them here.
            chavesGravadas.clear();
            throw;
        }
        unidade.commit();
    }
    // Runs only after the commit, since it discards the rows that would be needed for another
    // attempt.
    limpaAposConfirmar();
    if (devolucao) {
        Q_Titulo.Close();
        Q_Titulo.SetSQLText(Q_Titulo.SQLText() + QStringLiteral(
                                                     "\nAND T.SEQUENCIAL_TITULO_RECEBER NOT IN (SELECT C.NUMERO FROM "
                                                     "KEPRA.CLAUSULA_IN C WHERE C.CHAVE = 5)"));
        // The changed text has a new parameter list, so the order's key is bound again before
        // opening.
        if (db::Param* p = Q_Titulo.GetParams().FindParam(QStringLiteral("SEQUENCIAL_PEDIDO")))
            p->SetAsInteger(telaAtual().SEQUENCIAL_PEDIDO);
        Q_Titulo.Open();
        B_Adiciona->setEnabled(!Q_Titulo.IsEmpty());
    } else {
        // Nothing is pending any more, so the confirmed titles can appear in the list again, as
        // far as the search itself still admits them.
        Montar_SQL_Titulo();
    }
    // Shown after the unit of work has ended, so no transaction stays open while the user reads
    // the message.
    MessageDlg(QStringLiteral("Operação confirmada !"), MsgType::Information, mbOK);
}

// ---------------------------------------------------------------- closing

bool TF_Instrucao_Titulo::PodeFechar()
{
    // Outside a goods return there is no total to compare with, and rows not yet confirmed do not
    // hold the window open.
    if (!devolucao)
        return true;
    TelaDevolucaoMercadoria& t = telaAtual();
    const int tipo = t.AdrockRadioGroup1 ? t.AdrockRadioGroup1->ItemIndex() : -1;
    const bool integral = t.AdrockRadioGroup2 && t.AdrockRadioGroup2->ItemIndex() == 1;
    const bool sobrepreco =
        t.Q_Representante && t.Q_Representante->FieldByName(QStringLiteral("COMPOSICAO")).AsString() == QLatin1String("O");
    // The comparison applies to an ungrouped order returned whole, of kind 0 or 1, whose
    // representative does not have composition "O". The other cases propose amounts by other rules
    // and close without it.
    if (t.pedido_agrupado != 0 || (tipo != 0 && tipo != 1) || !integral || sobrepreco)
        return true;
    db::Query q;
    // Reads stored rows, so it also counts instructions given to the order's titles elsewhere,
    // provided that they have the code for a whole return.
    q.SetSQLText(QStringLiteral(
        "SELECT IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.COMPLEMENTO FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
        " WHERE IT.CODIGO_INSTRUCAO_COBRANCA = :INTEGRAL\n"
        "   AND IT.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER\n"
        "                                          FROM KEPRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        "                                         WHERE R.SEQUENCIAL_PEDIDO = :PEDIDO)\n"
        " ORDER BY IT.SEQUENCIAL_INSTRUCAO_RECEBER"));
    q.ParamByName(QStringLiteral("INTEGRAL"))
        .SetAsInteger(t.Q_Parametros->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_INTEGRAL")).AsLargeInt());
    q.ParamByName(QStringLiteral("PEDIDO")).SetAsInteger(t.SEQUENCIAL_PEDIDO);
    q.Open();
    qint64 soma = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString texto = q.FieldByName(QStringLiteral("COMPLEMENTO")).AsString();
        const std::optional<qint64> c = CentavosDoComplemento(texto);
        // One unreadable complement would make the sum meaningless, so the window stays open and
        // the message names the row. Readable ones add up in cents whatever their form: "1.234,56"
        // and "100" give 133456.
        if (!c) {
            MessageDlg(QStringLiteral("O complemento \"%1\" da instrução %2 não é um valor: a soma das instruções não pode "
                                      "ser conferida.")
                           .arg(texto, q.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER")).AsString()),
                       MsgType::Error, mbOK);
            return false;
        }
        soma += *c;
    }
    const qint64 total = t.Q_WorkItemPedido->FieldByName(QStringLiteral("TOTAL_DESCONTO")).AsCents();
    // Both sides are integer cents, so equality is exact and needs no tolerance.
    if (soma == total)
        return true;
    const QString pergunta = QStringLiteral("Valor da Instrução (R$ %1) não confere com o Valor Total da Devolução (R$ %2). "
                                            "Deseja Continuar!")
                                 .arg(valorFormatado(soma), valorFormatado(total));
    // Yes accepts the difference and closes with the instructions kept. The question is asked
    // before the unit of work below is opened, so the answer is not awaited inside a transaction.
    if (MessageDlg(pergunta, MsgType::Information, mbYes | mbNo) == mrYes)
        return true;
    db::UnitOfWork unidade(db::Database::require(Q_Titulo.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_retira_instrucoes"));
    // The instructions go first because the first statement finds them through the links that the
    // second one deletes. Only those linked to this goods return are removed, although the sum
    // above covers the whole order.
    for (const char* sql :
         {"DELETE FROM KEPRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER IN\n"
          "  (SELECT D.SEQUENCIAL_INSTRUCAO_RECEBER FROM KEPRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO D\n"
          "    WHERE D.ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO)",
          "DELETE FROM KEPRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO"}) {
        db::Query d;
        d.SetSQLText(QString::fromLatin1(sql));
        d.ParamByName(QStringLiteral("DEVOLUCAO")).SetAsInteger(t.ID_DEVOLUCAO_PEDIDO);
        d.ExecSQL();
    }
    unidade.commit();
    // The window stays open after the removal, so the instructions can be given again with the
    // right amounts.
    return false;
}

} // namespace kf::receivables
