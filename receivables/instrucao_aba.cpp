// The detail's instruction tab (see the header for the decisions).
#include "receivables/instrucao_aba.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/app/application.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::receivables {

namespace {

// Lists the collection instructions of one receivable title and lets the user add, annotate and
// delete them. The dialog just collects values and is reused for each add or edit; the tab checks
// them and writes the row. Each write has the title reloaded through detalhe_ before its unit of
// work commits, and afterwards the handler reopens the list and puts the title back in edit. The
// shared novaChave_ is nonzero only while a new row is being added, and the save check uses it to
// tell a new row from an existing one.
const QString kSqlInstrucoes = QStringLiteral(
    "SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO,\n"
    "       IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.USUARIO_CRIACAO USERNAME,\n"
    "       IT.SITUACAO_APROVACAO, IT.ID_BOLETIM_OCORRENCIA_DEV, IC.DESCRICAO, IC.NECESSITA_APROVACAO,\n"
    "       IC.CAMPO_MODIFICACAO, IC.ATUALIZA_TITULO, R.NUMERO_REMESSA, R.DATA_REMESSA, RT.DATA_RETORNO,\n"
    "       IT.SEQUENCIAL_RETORNO, SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, IT.OBSERVACAO,\n"
    "       (SELECT A.USUARIO FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V'\n"
    "         ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_VISTO,\n"
    "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V') DATA_VISTO,\n"
    "       (SELECT A.USUARIO FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A'\n"
    "         ORDER BY A.DATA DESC FETCH FIRST 1 ROWS ONLY) USUARIO_APROVACAO,\n"
    "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KEPRA_FIN.TITULO_PAGAR_APROVACAO A\n"
    "         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A') DATA_APROVACAO\n"
    "  FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
    "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
    "  LEFT JOIN KEPRA_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA\n"
    "  LEFT JOIN KEPRA_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO\n"
    " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL\n"
    " ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER");

// Shared by the save and delete checks, for rows whose ID_BOLETIM_OCORRENCIA_DEV is filled.
const QString kDevolucaoFinanceira = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) para "
    "efetuar a manutenção da instrução.");

db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }

// To be tested before a field of the list is read: a closed query has no row, and an open one may
// be empty.
bool linhaAtual(db::Query& q) { return q.Active() && !q.IsEmpty(); }

} // namespace

// ---------------------------------------------------------------- dialog

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(bool linhaNova, const DetalheDoTitulo& detalhe)
{
    // For an existing row this leaves just the observation editable, which matches
    // alteraObservacao, the one update the tab makes. The caller must have set DATA and the texts
    // before this call.
    for (QWidget* w : std::initializer_list<QWidget*>{DBDateEdit1, DBEdit1, DBEdit2, B_Pesquisa})
        w->setEnabled(linhaNova);
    // A new title replaces the date given by the caller with the server's day at midnight: 14:35
    // on a given day becomes 00:00 of that same day.
    if (detalhe.tituloNovo())
        DATA = QDateTime(DataHoraServidor().date(), QTime(0, 0));
    // Must follow the loop above, which enables the date for a new row. While the title itself is
    // new or in edit, the date stays locked even for a new instruction.
    if (detalhe.tituloNovo() || detalhe.tituloEditando())
        DBDateEdit1->setEnabled(false);
    DBDateEdit1->setDateTime(DATA);
    FirstTabField = linhaNova ? static_cast<QWidget*>(DBEdit1) : OBSERVACAO;
}

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget* parent)
    : forms::TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao"));
    setWindowTitle(QStringLiteral("Instrução"));
    // The dialog edits one row the tab writes: no new record from here.
    B_Novo->setVisible(false);
    Novo1->setEnabled(false);
    auto* area = ClientArea();
    auto* grade = new QGridLayout(area);
    auto nomeado = [](auto* w, const char* nome) {
        w->setObjectName(QString::fromLatin1(nome));
        return w;
    };
    DBDateEdit1 = nomeado(new QDateTimeEdit(area), "DBDateEdit1");
    DBDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DBEdit1 = nomeado(new EditInstrucao(area), "DBEdit1");
    B_Pesquisa = BotaoDePesquisa(DBEdit1, QStringLiteral("B_Pesquisa"));
    DESCRICAO = nomeado(new QLabel(area), "DESCRICAO");
    DBEdit2 = nomeado(new EditInstrucao(area), "DBEdit2");
    // The same 30 characters that insere keeps when it writes the complement.
    DBEdit2->setMaxLength(30);
    OBSERVACAO = nomeado(new forms::TMemo(area), "OBSERVACAO");
    // The plain text editor has no length limit of its own, so the excess is cut after each
    // change. setPlainText fires textChanged again, but the second pass finds exactly 1024
    // characters and stops: 1030 typed or pasted become 1024, then nothing more happens.
    connect(OBSERVACAO, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = OBSERVACAO->toPlainText();
        if (t.size() > 1024)
            OBSERVACAO->setPlainText(t.left(1024));
    });
    grade->addWidget(new QLabel(QStringLiteral("Data"), area), 0, 0);
    grade->addWidget(DBDateEdit1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Instrução"), area), 1, 0);
    grade->addWidget(DBEdit1, 1, 1);
    grade->addWidget(B_Pesquisa, 1, 2);
    grade->addWidget(DESCRICAO, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Complemento"), area), 2, 0);
    grade->addWidget(DBEdit2, 2, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Observação"), area), 3, 0);
    grade->addWidget(OBSERVACAO, 3, 1, 1, 3);
    DBEdit1->OnExit = [this](QObject*) { SaiCodigo(); };
    // A missing search window or a null answer leaves the typed code untouched. SaiCodigo is
    // called explicitly after a choice because setting the text does not mean leaving the field,
    // and the description and complement rule must follow the new code.
    DBEdit1->OnPesquisa = [this] {
        if (!F_PesquisaGlobal2)
            return;
        const QVariant v = F_PesquisaGlobal2->Open(SqlPesquisa(), 2, 1, 1, pgWordSearch);
        if (v.isNull())
            return;
        DBEdit1->SetText(v.toString());
        SaiCodigo();
    };
}

// The dialog object is reused, so what SaiCodigo left from the previous instruction has to go: the
// mask is removed before the complement is cleared, and read-only is lifted. The enabled states
// are not reset here; FormShow sets them afterwards.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Limpa()
{
    instrucao_.reset();
    DATA = {};
    DBEdit1->clear();
    DBEdit2->SetEditMask(QString());
    DBEdit2->clear();
    DBEdit2->SetReadOnly(false);
    DESCRICAO->clear();
    OBSERVACAO->clear();
}

bool TF_Titulo_Receber_Novo_Detalhe_Instrucao::Executa()
{
    // Drops the result of the previous run, since an earlier save leaves mrOk in this same object.
    // Any result other than mrOk counts as giving up.
    SetModalResult(0);
    return exec() == mrOk;
}

// The tab writes the row; saving here closes the dialog with OK.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Grava()
{
    TerminaEdicao(true);
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- viewer

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(const QString& observacao,
                                                                                       QWidget* parent)
    : forms::TForm(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Observacao_Instrucao"));
    setWindowTitle(QStringLiteral("Observação"));
    auto* coluna = new QVBoxLayout(ClientArea());
    Memo1 = new forms::TMemo(ClientArea());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(observacao.left(1024));
    Memo1->SetReadOnly(true);
    // The bar depends on the text length and not on the layout, so it is settled before the window
    // is shown: 500 characters give no bar, 501 give one. barraVertical reads this policy back.
    Memo1->setVerticalScrollBarPolicy(Memo1->toPlainText().size() > 500 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    coluna->addWidget(Memo1);
}

QString TF_Titulo_Receber_Novo_Observacao_Instrucao::texto() const { return Memo1->toPlainText(); }
bool TF_Titulo_Receber_Novo_Observacao_Instrucao::somenteLeitura() const { return Memo1->isReadOnly(); }
bool TF_Titulo_Receber_Novo_Observacao_Instrucao::barraVertical() const
{
    return Memo1->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// Offers the instructions marked visible for receivable titles that the database says this user
// may use. The description is compared in upper case, so the WordSearch value has to be in upper
// case too. A code typed by hand does not pass through this list, which is why SaiCodigo looks at
// the permission again.
QString TF_Titulo_Receber_Novo_Detalhe_Instrucao::SqlPesquisa()
{
    return QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
                          "  FROM KEPRA_FIN.INSTRUCAO_COBRANCA\n"
                          " WHERE VISIVEL_TITULO_RECEBER = 1\n"
                          "   AND KEPRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1\n"
                          "   AND UPPER(DESCRICAO) LIKE :WordSearch");
}

// Returns true for an empty or accepted code and false for an invalid one. The kept instruction is
// dropped at the start, so a refused code cannot leave the previous instruction in place.
bool TF_Titulo_Receber_Novo_Detalhe_Instrucao::SaiCodigo()
{
    instrucao_.reset();
    if (DBEdit1->Text().trimmed().isEmpty()) {
        DBEdit2->clear();
        return true;
    }
    bool ok = false;
    const qint64 codigo = DBEdit1->Text().trimmed().toLongLong(&ok);
    // Text that is not a whole number, such as "12a", skips the lookup and ends in the same
    // message as a code that is not found.
    std::optional<InstrucaoCobranca> i = ok ? LeInstrucaoCobranca(codigo, true) : std::nullopt;
    if (!i) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), MsgType::Error, mbOK);
        return false;
    }
    if (!i->permitida)
        RecusaPermissao(*i);
    // The instruction decides the complement's mask, enabling and read-only state, and these are
    // set before the text. When the rule brings no text, what is already in the field stays.
    const RegraComplemento r = RegraDoComplemento(*i);
    DBEdit2->SetEditMask(r.mascara);
    DBEdit2->setEnabled(r.habilitado);
    DBEdit2->SetReadOnly(r.somenteLeitura);
    if (r.texto)
        DBEdit2->SetText(*r.texto);
    DESCRICAO->setText(i->descricao);
    // Moved last, because the description and the complement rule are read from it above.
    instrucao_ = std::move(i);
    return true;
}

// ---------------------------------------------------------------- tab

TF_Instrucao_Titulo_Aba::TF_Instrucao_Titulo_Aba(DetalheDoTitulo& detalhe, QWidget* parent)
    : QWidget(parent), dialogo(this), detalhe_(detalhe)
{
    setObjectName(QStringLiteral("TS_Instrucao"));
    // Shipment and return files are outer joined, so instructions that have neither still appear,
    // with those columns null. The approval columns come from subselects that take the latest
    // record of type V and of type A, which keeps one line per instruction however many approvals
    // it has.
    Q_Instrucao.SetSQLText(kSqlInstrucoes);
    // Moving through the grid re-evaluates which buttons the new row allows.
    Q_Instrucao.AfterScroll = [this](db::Dataset&) { Q_InstrucaoAfterScroll(); };
    auto* coluna = new QVBoxLayout(this);
    auto* botoes = new QHBoxLayout;
    coluna->addLayout(botoes);
    auto botao = [&](const char* nome, const QString& legenda, void (TF_Instrucao_Titulo_Aba::*clique)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(legenda);
        // The member pointer is captured by value because this lambda runs long after the
        // constructor's locals are gone.
        connect(b, &QToolButton::clicked, this, [this, clique] { guarded([&] { (this->*clique)(); }); });
        botoes->addWidget(b);
        return b;
    };
    b_add_instrucao = botao("b_add_instrucao", QStringLiteral("Adiciona"), &TF_Instrucao_Titulo_Aba::b_add_instrucaoClick);
    b_mod_Instrucao = botao("b_mod_Instrucao", QStringLiteral("Modifica"), &TF_Instrucao_Titulo_Aba::b_mod_InstrucaoClick);
    b_del_instrucao = botao("b_del_instrucao", QStringLiteral("Exclui"), &TF_Instrucao_Titulo_Aba::b_del_instrucaoClick);
    botoes->addStretch();
    b_mod_Instrucao->setEnabled(false);
    b_del_instrucao->setEnabled(false);
    DBGrid2 = new forms::TDBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSet(&Q_Instrucao);
    struct Coluna {
        const char* campo;
        const char* legenda;
    };
    static const Coluna colunas[] = {
        {"DATA", "Data"},
        {"CODIGO_INSTRUCAO_COBRANCA", "Código"},
        {"DESCRICAO", "Instrução"},
        {"COMPLEMENTO", "Complemento"},
        {"NECESSITA_APROVACAO", "Necessita Aprovação"},
        {"NUMERO_REMESSA", "Remessa"},
        {"DATA_REMESSA", "Data Remessa"},
        {"DATA_RETORNO", "Data Retorno"},
        {"USERNAME", "Usuário"},
        {"USUARIO_VISTO", "Visto por"},
        {"DATA_VISTO", "Data Visto"},
        {"USUARIO_APROVACAO", "Aprovado por"},
        {"DATA_APROVACAO", "Data Aprovação"},
        {"OBSERVACAO_MOSTRAR", "Observação"},
    };
    // The captions hold accented UTF-8 text and would be garbled by fromLatin1, which is enough
    // for the plain ASCII field names.
    for (const Coluna& c : colunas)
        DBGrid2->CreateColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), QString::fromUtf8(c.legenda));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { DBGrid2DblClick(); }); });
    coluna->addWidget(DBGrid2, 1);
    // The handlers show both windows through these two members and not by calling exec themselves,
    // so the way of showing can be replaced. A replacement for the first must return true just
    // when the dialog was accepted, as that leads to a write.
    mostraDialogo = [](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) { return d.Executa(); };
    mostraObservacao = [](TF_Titulo_Receber_Novo_Observacao_Instrucao& v) { v.exec(); };
}

// The grid observes the list: it goes first.
TF_Instrucao_Titulo_Aba::~TF_Instrucao_Titulo_Aba() { delete DBGrid2; }

void TF_Instrucao_Titulo_Aba::Abre()
{
    Q_Instrucao.Close();
    Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsInteger(detalhe_.chaveTitulo());
    Q_Instrucao.Open();
    // Called outright so the buttons are right whether or not opening moved the cursor, for
    // instance when the title has no instructions.
    Q_InstrucaoAfterScroll();
}

void TF_Instrucao_Titulo_Aba::Q_InstrucaoAfterScroll()
{
    const bool linha = linhaAtual(Q_Instrucao);
    // An instruction already tied to a shipment or a return file cannot be deleted. The row test
    // comes first, so no field is read from an empty list.
    b_del_instrucao->setEnabled(linha && campo(Q_Instrucao, "SEQUENCIAL_RETORNO").IsNull() && campo(Q_Instrucao, "NUMERO_REMESSA").IsNull());
    if (!linha) {
        b_mod_Instrucao->setEnabled(false);
        return;
    }
    const bool aprovacao = ConfigKepra(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 0;
    // Editing is blocked when three things meet: approval is switched on, the instruction needs
    // it, and its status is "A". With the setting at 0, the same row can be edited.
    b_mod_Instrucao->setEnabled(!aprovacao || !(campo(Q_Instrucao, "NECESSITA_APROVACAO").AsInteger() == 1 &&
                                                campo(Q_Instrucao, "SITUACAO_APROVACAO").AsString() == QLatin1String("A")));
}

// The letter is upper-cased but the column is not, so it matches values stored in upper case.
// COUNT returns one row even when nothing matches, so the result needs no empty test.
bool TF_Instrucao_Titulo_Aba::PossuiInstrucaoCampo(const QString& letra) const
{
    db::Query q;
    q.SetSQLText(QStringLiteral("SELECT /*PRG# 4050*/ COUNT(*) QUANTAS FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
                                "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO AND IC.CAMPO_MODIFICACAO = :CAMPO"));
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(letra.toUpper());
    q.Open();
    return q.FieldByName(QStringLiteral("QUANTAS")).AsInteger() > 0;
}

// The discount is locked while the title has an instruction with "T" in CAMPO_MODIFICACAO, the
// local company while it has one with "L". Both are counted in the database, so this has to run
// after the insert or delete; editing an observation cannot change the answer.
void TF_Instrucao_Titulo_Aba::RecalculaTravas()
{
    detalhe_.habilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    detalhe_.habilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
}

bool TF_Instrucao_Titulo_Aba::checaAntesDeGravar()
{
    // This depends on the add handler keeping novaChave_ set until the check and the insert are
    // over.
    const bool existente = novaChave_ == 0;
    // An existing row keeps its instruction whatever the dialog shows.
    const QString codigo = existente ? campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsString() : dialogo.DBEdit1->Text().trimmed();
    if (codigo.isEmpty()) {
        MessageDlg(QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), MsgType::Error, mbOK);
        return false;
    }
    // Read again here because the dialog's own lookup does not stop it from being accepted. A code
    // that is not a number converts to 0 and is looked up as instruction 0.
    const std::optional<InstrucaoCobranca> i = LeInstrucaoCobranca(codigo.toLongLong());
    if (!i) {
        MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), MsgType::Error, mbOK);
        return false;
    }
    if (!i->permitida) {
        MessageDlg(MensagemPermissao(UsuarioBanco(), i->descricao), MsgType::Information, mbOK);
        return false;
    }
    // Refused for new and existing rows alike, so not even the observation of such an instruction
    // can be changed from this tab.
    if (i->campoModificacao == QLatin1String("I")) {
        MessageBox(QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a "
                                  "partir do programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
                   QStringLiteral(".:: Atenção ::."), MsgType::Information, mbOK);
        return false;
    }
    if (existente && !campo(Q_Instrucao, "ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
        MessageDlg(kDevolucaoFinanceira, MsgType::Error, mbOK);
        return false;
    }
    // An empty complement is an error just when the user could have typed one. FormShow disables
    // the field for existing rows, so this concerns new ones.
    if (dialogo.DBEdit2->isEnabled() && !dialogo.DBEdit2->ReadOnly() && dialogo.DBEdit2->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."),
                   MsgType::Error, mbOK);
        return false;
    }
    // An update writes the observation alone, so the stored complement is not validated again.
    if (existente)
        return true;
    if (i->complemento == 1) {
        // An empty answer means the complement is accepted; otherwise the answer is the message to
        // show.
        const QString recusa = ValidaComplemento(i->tipoComplemento, dialogo.DBEdit2->Text());
        if (!recusa.isEmpty()) {
            MessageDlg(recusa, MsgType::Error, mbOK);
            return false;
        }
    }
    return true;
}

void TF_Instrucao_Titulo_Aba::insere()
{
    // The insert and the title reload share one unit, with the commit last, so an exception in
    // either one skips the commit.
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral(
        "INSERT INTO KEPRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,\n"
        "       SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, USUARIO_CRIACAO)\n"
        "VALUES (:CHAVE, :INSTRUCAO, :TITULO, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :CRIACAO, :USERNAME)"));
    // The key was drawn by the add handler before the dialog opened.
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(novaChave_);
    q.ParamByName(QStringLiteral("INSTRUCAO")).SetAsInteger(dialogo.DBEdit1->Text().trimmed().toLongLong());
    q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
    q.ParamByName(QStringLiteral("DATA")).SetAsDateTime(dialogo.DATA);
    q.ParamByName(QStringLiteral("USUARIO")).SetAsInteger(CodigoUsuarioBanco());
    q.ParamByName(QStringLiteral("COMPLEMENTO")).SetAsString(dialogo.DBEdit2->Text().left(30));
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(dialogo.OBSERVACAO->Text().left(1024));
    q.ParamByName(QStringLiteral("CRIACAO")).SetAsDateTime(DataHoraServidor());
    q.ParamByName(QStringLiteral("USERNAME")).SetAsString(UsuarioBanco());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
    // Set after the commit, so a nonzero value means the row was really written. The add handler
    // zeroes it at the start, and a cancelled or refused add leaves it at 0.
    chaveGravada = novaChave_;
}

void TF_Instrucao_Titulo_Aba::alteraObservacao()
{
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_grava_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral("UPDATE KEPRA_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO\n"
                                " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"));
    q.ParamByName(QStringLiteral("OBSERVACAO")).SetAsString(dialogo.OBSERVACAO->Text().left(1024));
    // The key comes from the list's current row, so the list must not be moved or reopened between
    // the dialog and this update.
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(campo(Q_Instrucao, "SEQUENCIAL_INSTRUCAO_RECEBER").AsLargeInt());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
}

void TF_Instrucao_Titulo_Aba::b_add_instrucaoClick()
{
    // The title's pending changes are saved first because insere has the title reloaded. They are
    // not saved when the title belongs to a goods return or has no change; editing is resumed in
    // either case.
    if (detalhe_.tituloEditando()) {
        if (!detalhe_.tituloDevolucao() && detalhe_.tituloAlterado())
            detalhe_.gravaTitulo();
        detalhe_.editaTitulo();
    }
    // The new row (Q_InstrucaoAfterInsert).
    chaveGravada = 0;
    // A sequence number is not given back, so a cancelled or refused add leaves a gap in the keys.
    novaChave_ = ProximoSequencial(QStringLiteral("kepra_fin.sq_instrucao_titulo"));
    dialogo.Limpa();
    // This order is needed: Limpa empties DATA, and FormShow copies it to the date edit, so it has
    // to be filled between the two.
    dialogo.DATA = DataHoraServidor();
    dialogo.FormShow(true, detalhe_);
    // The check runs once the dialog has closed, and a refusal drops the new row: the dialog is
    // not opened again with the typed values.
    const bool gravou = mostraDialogo(dialogo) && checaAntesDeGravar();
    if (gravou)
        insere();
    // From here on the checks take the current row as an existing one again.
    novaChave_ = 0;
    // Read after insere has had the title reloaded, so the amount already reflects the new
    // instruction. The flag is raised when nothing is left to receive and is not lowered here.
    if (gravou && detalhe_.valorAtualizado() == 0)
        gerou_abatimento_integral = 1;
    Abre();
    RecalculaTravas();
    detalhe_.editaTitulo();
}

void TF_Instrucao_Titulo_Aba::b_mod_InstrucaoClick()
{
    // The button state is tested again because the handler can be reached without a click, and the
    // approval rule is held in that state.
    if (!linhaAtual(Q_Instrucao) || !b_mod_Instrucao->isEnabled())
        return;
    // Here the title is saved without asking whether it changed or belongs to a return, unlike in
    // the add.
    if (detalhe_.tituloEditando()) {
        detalhe_.gravaTitulo();
        detalhe_.editaTitulo();
    }
    dialogo.Limpa();
    dialogo.DATA = campo(Q_Instrucao, "DATA").AsDateTime();
    // The stored values are shown as they are, without SaiCodigo, so no complement rule or mask is
    // applied to them.
    dialogo.DBEdit1->SetText(campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsString());
    dialogo.DBEdit2->SetText(campo(Q_Instrucao, "COMPLEMENTO").AsString());
    dialogo.DESCRICAO->setText(campo(Q_Instrucao, "DESCRICAO").AsString());
    dialogo.OBSERVACAO->SetText(campo(Q_Instrucao, "OBSERVACAO").AsString());
    dialogo.FormShow(false, detalhe_);
    if (mostraDialogo(dialogo) && checaAntesDeGravar())
        alteraObservacao();
    Abre();
    detalhe_.editaTitulo();
}

// Instructions that update the title must be undone in reverse order of creation. With two of them
// created at 10:00 and 10:05, the latest is 10:05, so deleting the first is refused until the
// second is gone. Instructions that do not update the title are neither held to this order nor
// counted in it.
bool TF_Instrucao_Titulo_Aba::checaAntesDeExcluir()
{
    if (campo(Q_Instrucao, "ATUALIZA_TITULO").AsInteger() == 1) {
        db::Query q;
        q.SetSQLText(QStringLiteral("SELECT MAX(IT.DATA_CRIACAO) ULTIMA FROM KEPRA_FIN.INSTRUCAO_TITULO IT\n"
                                    "  JOIN KEPRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                    " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :TITULO AND IC.ATUALIZA_TITULO = 1"));
        q.ParamByName(QStringLiteral("TITULO")).SetAsInteger(detalhe_.chaveTitulo());
        q.Open();
        const db::Field& ultima = q.FieldByName(QStringLiteral("ULTIMA"));
        // Equality is by creation time and not by key, so two such instructions created at the
        // same moment both pass as the last one.
        if (!ultima.IsNull() && ultima.AsDateTime() != campo(Q_Instrucao, "DATA_CRIACAO").AsDateTime()) {
            MessageDlg(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                                      "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                                      "criada deverá ser a primeira a ser excluída."),
                       MsgType::Error, mbOK);
            return false;
        }
    }
    if (!campo(Q_Instrucao, "ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
        MessageDlg(kDevolucaoFinanceira, MsgType::Error, mbOK);
        return false;
    }
    return true;
}

void TF_Instrucao_Titulo_Aba::exclui()
{
    db::UnitOfWork unidade(db::Database::require(Q_Instrucao.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_exclui_instrucao"));
    db::Query q;
    q.SetSQLText(QStringLiteral("DELETE FROM KEPRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"));
    // Taken from the current row, which is still the deleted one because the list is reopened
    // after this method returns.
    q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(campo(Q_Instrucao, "SEQUENCIAL_INSTRUCAO_RECEBER").AsLargeInt());
    q.ExecSQL();
    detalhe_.recarregaTitulo();
    unidade.commit();
}

void TF_Instrucao_Titulo_Aba::b_del_instrucaoClick()
{
    if (!b_del_instrucao->isEnabled())
        return;
    db::Query f;
    // MAX makes this return one row even when no employee matches the database user, and the value
    // is then null.
    f.SetSQLText(QStringLiteral("SELECT MAX(PERMITE_EXCLUIR_INSTRUCOES) PERMITE FROM KEPRA_RH.FUNCIONARIO\n"
                                " WHERE USERNAME = TRIM(USER)"));
    f.Open();
    if (f.FieldByName(QStringLiteral("PERMITE")).AsInteger() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), MsgType::Information, mbOK);
        return;
    }
    const std::optional<InstrucaoCobranca> i =
        LeInstrucaoCobranca(campo(Q_Instrucao, "CODIGO_INSTRUCAO_COBRANCA").AsLargeInt());
    // An instruction that cannot be found is refused with the same message as one the user has no
    // permission for.
    if (!i || !i->permitida) {
        MessageDlg(MensagemPermissaoExclusao(UsuarioBanco()), MsgType::Information, mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // The order and financial return rules are checked after the confirmation. Even when they
    // refuse, the list is reopened and the locks are recomputed below.
    if (checaAntesDeExcluir())
        exclui();
    Abre();
    RecalculaTravas();
    detalhe_.editaTitulo();
}

void TF_Instrucao_Titulo_Aba::DBGrid2DblClick()
{
    // Reads the full observation, not the 250-character extract shown in the grid, and opens
    // nothing when it is empty.
    if (!linhaAtual(Q_Instrucao) || campo(Q_Instrucao, "OBSERVACAO").AsString().isEmpty())
        return;
    // The viewer lives on the stack, so whatever is put in mostraObservacao must be done with it
    // before returning.
    TF_Titulo_Receber_Novo_Observacao_Instrucao visor(campo(Q_Instrucao, "OBSERVACAO").AsString());
    mostraObservacao(visor);
}

} // namespace kf::receivables
