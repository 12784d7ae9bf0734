// Layout fields and the layout copy (config_boleto.h).
#include "boleto_issuing/config_boleto.h"

#include "boleto_issuing/banco_consulta.h"
#include "boleto_issuing/banco_detalhe.h"
#include "boleto_issuing/tipo_codbar.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

namespace kf::boleto_issuing {

namespace {

// Decodes the literal as UTF-8, so accented letters such as the "á" of "Inválido" arrive as one
// character. QString::fromLatin1 would turn each of their two bytes into a character of its own,
// so it is kept for plain ASCII names and SQL.
QString t8(const char* s) { return QString::fromUtf8(s); }

// The dictionary's columns of the modality record (names in upper case).
const char* const kColunasModalidade = " FROM ALL_TAB_COLUMNS\n"
                                       " WHERE OWNER = 'KEPRA_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'";

QString nomeInvalido() { return t8("Nome de Campo Inválido!"); }

} // namespace

// True when the dictionary holds a row for exactly this name. The comparison is case-sensitive:
// "valor" does not match a column VALOR. ALL_TAB_COLUMNS lists only tables the connected user may
// access, so a user without rights on the table has every name refused.
bool NomeCampoValido(const QString& nome)
{
    // kColunasModalidade ends inside its WHERE clause, so a caller can append a further AND, as
    // here, or an ORDER BY, as PesquisaCampo does.
    return contagemDe(QStringLiteral("SELECT COUNT(1)") + QString::fromLatin1(kColunasModalidade)
                          + QStringLiteral(" AND COLUMN_NAME = :NOME_CAMPO"),
                      {{"NOME_CAMPO", nome}})
           > 0;
}

// ---------------------------------------------------------------- field form

TF_Config_Boleto::TF_Config_Boleto(TF_TipoCodBar* tipo) : TF_DetailGrid2(tipo), Tipo(tipo)
{
    setObjectName(QStringLiteral("F_Config_Boleto"));
    setWindowTitle(t8("Detalhes Pagamento Eletrônico"));
    DS_ConfigBoleto = new forms::TDataSource(this);
    DS_ConfigBoleto->SetDataSet(tipo->Q_ConfigBoleto);
    auto* f = new QFormLayout(ClientArea());
    // Builds one edit bound to a column of the record. With numero set, typing is limited to whole
    // numbers from 0 to 99999; the validator belongs to the edit and is deleted with it. It
    // restrains typing only, not values that reach the dataset another way.
    const auto edit = [this](const QString& nome, const char* campo, bool numero) {
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(nome);
        e->SetDataSource(DS_ConfigBoleto);
        e->SetDataField(QString::fromLatin1(campo));
        if (numero)
            e->setValidator(new QIntValidator(0, 99999, e));
        return e;
    };
    DBEditOrdem = edit(QStringLiteral("DBEditOrdem"), "ORDEM", true);
    DBEditCampo = edit(QStringLiteral("DBEditCampo"), "NOME_CAMPO", false);
    // The result is dropped here, so a refusal on leaving the edit only shows the message. Grava
    // repeats the check before the record is saved.
    DBEditCampo->OnExit = [this](QObject*) { DBEditCampoExit(); };
    DBEditDescricao = edit(QStringLiteral("DBEditDescricao"), "DESCRICAO", false);
    DBEditPosicao = edit(QStringLiteral("DBEditPosicao"), "POSICAO", true);
    DBEditTamanho = edit(QStringLiteral("DBEditTamanho"), "TAMANHO", true);
    auto* campo = new QWidget(ClientArea());
    auto* h = new QHBoxLayout(campo);
    h->setContentsMargins(0, 0, 0, 0);
    auto* busca = forms::FlatButton(campo, QStringLiteral("B_PesquisaCampo"), QStringLiteral("..."),
                                    t8("Pesquisa Proprietário"));
    connect(busca, &QToolButton::clicked, this, [this] { guarded([this] { PesquisaCampo(); }); });
    // With Qt::WidgetShortcut, F3 opens the lookup only while DBEditCampo itself has the focus,
    // not from the other edits of the form.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), DBEditCampo, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, [this] { guarded([this] { PesquisaCampo(); }); });
    h->addWidget(DBEditCampo);
    h->addWidget(busca);
    DBRadioGroupTipo = new forms::TcxDBRadioGroup(ClientArea());
    DBRadioGroupTipo->setObjectName(QStringLiteral("DBRadioGroupTipo"));
    DBRadioGroupTipo->setTitle(t8(" Tipo "));
    DBRadioGroupTipo->SetItems({t8("Código Barra"), t8("Linha Digitável")});
    // Paired by position with the captions above: "Código Barra" stands for "0" and "Linha
    // Digitável" for "1" in TIPO. Reordering one list without the other would change the meaning
    // of stored records.
    DBRadioGroupTipo->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    DBRadioGroupTipo->SetDataSource(DS_ConfigBoleto);
    DBRadioGroupTipo->SetDataField(QStringLiteral("TIPO"));
    f->addRow(t8("Ordem"), DBEditOrdem);
    f->addRow(t8("Campo"), campo);
    f->addRow(t8("Descrição"), DBEditDescricao);
    f->addRow(t8("Posição"), DBEditPosicao);
    f->addRow(t8("Tamanho"), DBEditTamanho);
    f->addRow(QString(), DBRadioGroupTipo);
}

void TF_Config_Boleto::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEditCampo;
}

bool TF_Config_Boleto::DBEditCampoExit()
{
    db::Query& q = *Tipo->Q_ConfigBoleto;
    // A record that is merely being browsed passes without a query to the dictionary or a message,
    // so moving through the form never complains about it.
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit)
        return true;
    const QString nome = q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString();
    if (!NomeCampoValido(nome)) {
        MessageDlg(nomeInvalido(), MsgType::Error, mbOK);
        return false;
    }
    db::Field& descricao = q.FieldByName(QStringLiteral("DESCRICAO"));
    // Only a new record with an empty description takes the name: entering VALOR gives the
    // description "VALOR". A description typed beforehand stays, and one cleared on an existing
    // record stays empty.
    if (q.State() == db::DataSetState::Insert && descricao.AsString().isEmpty())
        descricao.SetValue(nome);
    return true;
}

void TF_Config_Boleto::Grava()
{
    // Brings text still pending in the controls into the record first, because the check below
    // reads the dataset's field and not the edit. In the other order it would judge the previous
    // name.
    DS_ConfigBoleto->UpdateRecord();
    db::Query& q = *Tipo->Q_ConfigBoleto;
    // Checked again although DBEditCampoExit does it too: that handler cannot stop a save, and
    // PesquisaCampo writes the name straight into the field.
    if ((q.State() == db::DataSetState::Insert || q.State() == db::DataSetState::Edit)
        && !NomeCampoValido(q.FieldByName(QStringLiteral("NOME_CAMPO")).AsString())) {
        MessageDlg(nomeInvalido(), MsgType::Error, mbOK);
        // Refused: the form stays open with the record in edit.
        SilentAbort();
    }
    TF_DetailGrid2::Grava();
}

void TF_Config_Boleto::PesquisaCampo()
{
    db::Query& q = *Tipo->Q_ConfigBoleto;
    // The search dialog is shared with PesquisaBanco, so the SQL, ResultField and WordSearch are
    // all set before each Open. A ResultField of 2 left by the bank search would point past this
    // one-column list.
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->SetSQLText(QStringLiteral("SELECT COLUMN_NAME AS \"Nome do Campo\"") + QString::fromLatin1(kColunasModalidade)
                        + QStringLiteral("\n ORDER BY COLUMN_NAME"));
    p.ResultField = 1;
    p.WordSearch = false;
    QVariant nome;
    p.Open(nome);
    // Null means nothing was chosen. Leaving before Edit keeps a browsed record out of edit state.
    if (nome.isNull())
        return;
    // A field can be written only in an editing state; a record already in insert or edit goes on
    // as it is.
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    q.FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(nome);
}

// ---------------------------------------------------------------- copy dialog

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
    setWindowTitle(t8("Copiar Configuração do Boleto de um Banco para Outro"));
    auto* f = new QFormLayout(ClientArea());
    LabelBancoOrigem = new QLabel(ClientArea());
    LabelBancoOrigem->setObjectName(QStringLiteral("LabelBancoOrigem"));
    LabelTipoOrigem = new QLabel(ClientArea());
    LabelTipoOrigem->setObjectName(QStringLiteral("LabelTipoOrigem"));
    EditBancoDestino = new forms::TEdit(ClientArea());
    EditBancoDestino->setObjectName(QStringLiteral("EditBancoDestino"));
    EditBancoDestino->setValidator(new QIntValidator(0, 99999, EditBancoDestino));
    EditBancoDestino->OnExit = [this](QObject*) { EditBancoDestinoExit(); };
    LabelNomeDestino = new QLabel(ClientArea());
    LabelNomeDestino->setObjectName(QStringLiteral("LabelNomeDestino"));
    auto* destino = new QWidget(ClientArea());
    auto* h = new QHBoxLayout(destino);
    h->setContentsMargins(0, 0, 0, 0);
    auto* busca = forms::FlatButton(destino, QStringLiteral("B_PesquisaBanco"), QStringLiteral("..."));
    connect(busca, &QToolButton::clicked, this, [this] { guarded([this] { PesquisaBanco(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F3), EditBancoDestino, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, [this] { guarded([this] { PesquisaBanco(); }); });
    h->addWidget(EditBancoDestino);
    h->addWidget(busca);
    h->addWidget(LabelNomeDestino, 1);
    f->addRow(t8("Banco Origem"), LabelBancoOrigem);
    f->addRow(t8("Tipo CodBar"), LabelTipoOrigem);
    f->addRow(t8("Banco Destino"), destino);
}

// Set codigoBancoOrigem and idTipoCodBarOrigem before calling this. Both are doubles and are cut
// to whole numbers, so the labels read like "12 - name" and the lookups compare integers.
void TF_Copia_Config_Boleto::MostraOrigem()
{
    const qint64 banco = qint64(codigoBancoOrigem);
    const qint64 tipo = qint64(idTipoCodBarOrigem);
    LabelBancoOrigem->setText(
        QString::number(banco) + QStringLiteral(" - ")
        + BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco)
              .toString());
    LabelTipoOrigem->setText(QString::number(tipo) + QStringLiteral(" - ")
                             + BuscaValor(QStringLiteral("KEPRA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_TIPO_CODBAR"), tipo)
                                   .toString());
}

void TF_Copia_Config_Boleto::EditBancoDestinoExit()
{
    // toLongLong gives 0 for an empty or unreadable text, which clears the name below without a
    // lookup.
    const qint64 codigo = EditBancoDestino->text().toLongLong();
    LabelNomeDestino->setText(codigo != 0 ? BuscaValor(QStringLiteral("KEPRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                       QStringLiteral("CODIGO_BANCO"), codigo)
                                                .toString()
                                          : QString());
}

void TF_Copia_Config_Boleto::PesquisaBanco()
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query->SetSQLText(QStringLiteral("SELECT NOME AS \"Nome\", CODIGO_BANCO AS \"Código\" FROM KEPRA_FIN.BANCO\n"
                                       " WHERE UPPER(NOME) LIKE UPPER(:WordSearch)\n"
                                       " ORDER BY NOME"));
    // Counted from 1: the list shows the name first, but the second column, CODIGO_BANCO, is what
    // comes back.
    p.ResultField = 2;
    p.WordSearch = true;
    QVariant codigo;
    p.Open(codigo);
    if (codigo.isNull())
        return;
    EditBancoDestino->setText(codigo.toString());
    // Setting the text from code does not leave the edit, so the exit handler is called directly
    // to show the chosen bank's name.
    EditBancoDestinoExit();
}

void TF_Copia_Config_Boleto::B_OKClick(QObject* Sender)
{
    // The typed text is kept beside its number so that the message can quote it: an empty edit
    // converts to 0 but is shown as empty.
    const QString digitado = EditBancoDestino->text();
    const qint64 destino = digitado.toLongLong();
    // Checked before the unit of work opens, so an unknown bank starts no transaction and the
    // dialog stays open for another try.
    if (contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"), {{"BANCO", destino}})
        == 0) {
        MessageBox(t8("Banco Destino informado (") + digitado + t8(") não encontrado !") + QLatin1Char('\r')
                       + t8("Informe um Banco válido!"),
                   t8(".:: Advertência ::."), MsgType::Warning, mbOK);
        EditBancoDestino->setFocus();
        return;
    }
    // Cleared on each attempt, so a key from an earlier copy cannot be taken for the result of
    // this one.
    NovoTipo = 0;
    try {
        // Declared inside the try, so on a failure the unit has ended before the catch block shows
        // its message and waits for the user.
        db::UnitOfWork unidade(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                               QStringLiteral("kf_copia_tipo_codbar"));
        const QVariant origem = qint64(idTipoCodBarOrigem);
        // When the source layout no longer exists, nothing is inserted and no message appears, yet
        // the dialog still ends with mrOk. Callers must therefore look at NovoTipo, not at the
        // modal result, to learn whether a layout was made.
        if (contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ORIGEM"),
                       {{"ORIGEM", origem}})
            > 0) {
            // Drawn before the inserts because the layout row and its field rows share this key. A
            // sequence is not rolled back, so a failed copy leaves a gap in the numbers.
            const qint64 novo = ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TIPO_CODBAR"));
            // The copy keeps the source's description, but CODIGO_BARRA_PADRAO starts at 0
            // whatever the source holds.
            executa(QStringLiteral("INSERT INTO KEPRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO,\n"
                                   "       CODIGO_BARRA_PADRAO)\n"
                                   "SELECT :NOVO, :DESTINO, DESCRICAO, 0 FROM KEPRA_FIN.TIPO_CODBAR\n"
                                   " WHERE ID_TIPO_CODBAR = :ORIGEM"),
                    {{"NOVO", novo}, {"DESTINO", destino}, {"ORIGEM", origem}});
            // NEXTVAL advances for each selected row, so a layout of three fields gets three new
            // keys. ORDEM is copied and carries the sequence of the fields; the new keys need not
            // follow it. A source without fields yields a layout without fields.
            executa(QStringLiteral("INSERT INTO KEPRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR,\n"
                                   "       CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
                                   "SELECT KEPRA_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :NOVO, :DESTINO, ORDEM, DESCRICAO,\n"
                                   "       NOME_CAMPO, POSICAO, TAMANHO, TIPO\n"
                                   "  FROM KEPRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ORIGEM"),
                    {{"NOVO", novo}, {"DESTINO", destino}, {"ORIGEM", origem}});
            NovoTipo = novo;
        }
        unidade.commit();
    } catch (...) {
        // NovoTipo is already set when commit runs, so a failing commit has to take it back. The
        // exception ends here: the caller sees 0, not an error.
        NovoTipo = 0;
        MessageBox(t8("Problemas ao Copiar Tipo. Processo Cancelado!") + QStringLiteral("\r\r")
                       + exceptionText(std::current_exception()),
                   t8(".:: Advertência ::."), MsgType::Warning, mbOK);
    }
    // OK ends the dialog whether the copy worked or not (the failure was shown).
    SetModalResult(mrOk);
    TFilter::B_OKClick(Sender);
}

} // namespace kf::boleto_issuing
