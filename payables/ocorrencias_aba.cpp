// The occurrence tab of the payable-title detail and its dialogs (see the header).
#include "payables/ocorrencias_aba.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/control_state.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"
#include "payables/ocorrencias_pagar.h"
#include "payables/rateio_aba.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// Keeps the occurrence history of a payable title: a cached query loaded by the title's key, a
// grid with add and delete, and a dialog that edits the query's current row. Leaving the type
// field makes the dialog read the type through LeTipo and shape the complement edit, whose text is
// then written to COMPLEMENTO. A post passes through antesDeGravar, which can abort it, and then
// depoisDeGravar, which fills the log text. Adding and deleting may save the title first, and both
// end by reading its row again. Tab and dialog share one query and data source, so these must
// exist before the dialog is built.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Ocorrencias", texto); }

// The register's mask "!99/99/0000;0;" as Qt's: a digit each, separators shown.
QString mascaraQt(const QString& mascara)
{
    // Any mask other than the date one gives an empty string, which removes the input mask from a
    // QLineEdit. A 0 position accepts a digit without demanding it, so a half-typed date does not
    // hold the user in the edit.
    return mascara == QLatin1String(kMascaraData) ? QStringLiteral("00/00/0000;_") : QString();
}

// The type code is selected under the alias ID_OCORRENCIA_PAGAR, and the update statements bind
// that alias, so renaming it means changing them too. The left join keeps rows that have no
// logistics occurrence; their ID_OCORRENCIA_LOGISTICA is null.
const char* const kSqlHistorico =
    "SELECT H.ID_HISTORICO_OCORRENCIA, H.CODIGO_OCORRENCIA ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.DATA,\n"
    "       H.USUARIO, H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA, H.ORIGEM,\n"
    "       O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR,\n"
    "       L.ID_OCORRENCIA_LOGISTICA\n"
    "  FROM KEPRA_FIN.HISTORICO_OCORRENCIA H\n"
    " INNER JOIN KEPRA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
    "  LEFT JOIN KEPRA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA\n"
    " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
    " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR, H.ID_HISTORICO_OCORRENCIA";

// The key fields locked after an occurrence, with their lookup buttons.
constexpr const char* kCamposTravados[] = {"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1",
                                           "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7",
                                           "DBEdit2", "b_Fornecedor"};

} // namespace

// ---------------------------------------------------------------- dialogs

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(AbaOcorrencias& aba, QWidget* parent)
    : TF_DetailGrid2(parent), aba_(aba)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    setWindowTitle(tr("Detalhes Ocorrências"));
    auto* campos = new QFormLayout(ClientArea());
    // Binds to the tab's data source, so the tab must have created DS_HistoricoOcorrencia before
    // it creates this dialog.
    const auto editor = [this](const char* nome, const char* campo) {
        return AbaDoTitulo::EditorLigado(ClientArea(), nome, aba_.DS_HistoricoOcorrencia, campo);
    };
    AdrockDBDateTimeEdit1 = editor("AdrockDBDateTimeEdit1", "DATA");
    AdrockDBDateTimeEdit1->setEnabled(false);
    campos->addRow(tr("Data"), AdrockDBDateTimeEdit1);
    DBEdit1 = editor("DBEdit1", "ID_OCORRENCIA_PAGAR");
    b_ocorrencia = forms::FlatButton(ClientArea(), QStringLiteral("b_ocorrencia"), QStringLiteral("..."));
    LDescricaoOcorrencia = new QLabel(ClientArea());
    LDescricaoOcorrencia->setObjectName(QStringLiteral("DESCRICAO_OCORRENCIA"));
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(DBEdit1);
    tipo->addWidget(b_ocorrencia);
    tipo->addWidget(LDescricaoOcorrencia, 1);
    campos->addRow(tr("Ocorrência"), tipo);
    // This edit is not bound to a field. Its text reaches COMPLEMENTO through textChanged and
    // MudaComplemento, so code that changes the edit for its own reasons has to block its signals.
    AdrockMaskEdit1 = new QLineEdit(ClientArea());
    AdrockMaskEdit1->setObjectName(QStringLiteral("AdrockMaskEdit1"));
    campos->addRow(tr("Complemento"), AdrockMaskEdit1);
    DBMemo1 = AbaDoTitulo::MemoLigado(ClientArea(), "DBMemo1", aba_.DS_HistoricoOcorrencia, "OBSERVACAO");
    campos->addRow(tr("Observação"), DBMemo1);
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](QObject*) { SaiOcorrencia(); };
    PerguntaPesquisa = &AbaDoTitulo::PerguntaNaPesquisaGlobal;
    connect(b_ocorrencia, &QToolButton::clicked, this, [this] { guarded([this] { b_ocorrenciaClick(); }); });
    // The shortcut fires only while DBEdit1 has the focus. It does not go through the button, so
    // the button's enabled state is tested by hand.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), DBEdit1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, this, [this] {
        if (b_ocorrencia->isEnabled())
            guarded([this] { b_ocorrenciaClick(); });
    });
    connect(AdrockMaskEdit1, &QLineEdit::textChanged, this, [this] { guarded([this] { MudaComplemento(); }); });
}

// The dialog is created once and shown again and again, so the mask, colour and disabled state
// left by the previous type are reset here. The complement edit starts blank whatever the row
// holds.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    AdrockDBDateTimeEdit1->setEnabled(false);
    MascaraComplemento.clear();
    {
        // Without the blocker, clearing the edit would run MudaComplemento, which would put the
        // history into edit state and write an empty COMPLEMENTO just because the window was
        // shown.
        const QSignalBlocker calado(AdrockMaskEdit1);
        AdrockMaskEdit1->setInputMask(QString());
        AdrockMaskEdit1->clear();
    }
    AdrockMaskEdit1->setEnabled(true);
    PintaComplemento(CorComplemento::Janela);
    LDescricaoOcorrencia->setText(aba_.Q_HistoricoOcorrencia->FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).AsString());
}

// Applies the typed type code to the rest of the dialog. It runs when the field loses focus and
// also directly from the lookup. An empty or unknown code leaves the complement edit as it was and
// blanks the description.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::SaiOcorrencia()
{
    db::Query& h = *aba_.Q_HistoricoOcorrencia;
    const QString texto = DBEdit1->text().trimmed();
    const auto tipo = texto.isEmpty() ? std::nullopt : aba_.LeTipo(texto);
    // Field values can be set only in edit or insert state, and both the complement and the
    // description are written further down.
    if (!AbaDoTitulo::Editando(h))
        h.Edit();
    if (tipo) {
        // The mask of the previously chosen type goes first, so a date mask cannot stay on the
        // edit when the new type is refused, nor filter the text that is preset below.
        MascaraComplemento.clear();
        {
            const QSignalBlocker calado(AdrockMaskEdit1);
            AdrockMaskEdit1->setInputMask(QString());
        }
        // The focus returns to the code before the abort, so the user can correct it at once. The
        // steps below rely on SilentAbort leaving the method: a refused type neither shapes the
        // complement nor writes its description.
        if (!tipo->permitido) {
            MessageDlg(MensagemSemPermissaoOcorrencia(UsuarioBanco(), tipo->descricao), MsgType::Error, mbOK);
            DBEdit1->setFocus();
            SilentAbort();
        }
        TipoOcorrenciaPagar t{tipo->descricao, tipo->complemento, tipo->tipoComplemento, tipo->campoModificacao};
        db::Query& titulo = aba_.Titulo();
        // Both title numbers are handed over because some types preset the complement with one of
        // them.
        const CampoComplemento campo =
            ComplementoDoTipo(t, titulo.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                              titulo.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString());
        AdrockMaskEdit1->setEnabled(campo.habilitado);
        PintaComplemento(campo.cor);
        // MudaComplemento reads this value to decide whether separators are stripped, so it has to
        // match the mask now being put on the edit before the user types.
        MascaraComplemento = campo.mascara;
        {
            const QSignalBlocker calado(AdrockMaskEdit1);
            AdrockMaskEdit1->setInputMask(mascaraQt(campo.mascara));
        }
        // A preset text goes to the edit and to the field separately, because the blocked signal
        // no longer carries it across. A type without complement, for example, puts "." in both,
        // and that non-empty value is what lets the row pass the required-complement check in
        // antesDeGravar. Without a preset, the field keeps its value.
        if (campo.texto) {
            const QSignalBlocker calado(AdrockMaskEdit1);
            AdrockMaskEdit1->setText(*campo.texto);
            h.FieldByName(QStringLiteral("COMPLEMENTO")).SetValue(*campo.texto);
        }
    }
    // This column comes from the joined type table and is not part of the insert or update
    // statement. Setting it only makes the grid row show the new description before the history is
    // read again.
    h.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).SetValue(tipo ? tipo->descricao : QString());
    LDescricaoOcorrencia->setText(tipo ? tipo->descricao : QString());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::PintaComplemento(CorComplemento cor)
{
    // The colours come from the application palette, not from the edit's own, which may still hold
    // the colour of an earlier call.
    const QPalette geral = QApplication::palette();
    const QColor fundo = cor == CorComplemento::Janela     ? geral.color(QPalette::Base)
                         : cor == CorComplemento::FaceBotao ? geral.color(QPalette::Button)
                                                            : forms::clMenu();
    QPalette p = AdrockMaskEdit1->palette();
    // A disabled edit paints from the disabled group, so both groups take it.
    p.setColor(QPalette::Active, QPalette::Base, fundo);
    p.setColor(QPalette::Inactive, QPalette::Base, fundo);
    p.setColor(QPalette::Disabled, QPalette::Base, fundo);
    AdrockMaskEdit1->setPalette(p);
}

// Offers only the types the user has permission for and puts the chosen code through the same path
// as a typed one.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    db::Query consulta;
    consulta.SetSQLText(QStringLiteral(
        "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OCORRENCIA \"Código\" FROM KEPRA_FIN.OCORRENCIA_PAGAR O\n"
        " WHERE KEPRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.CODIGO_OCORRENCIA) = 1\n"
        " ORDER BY O.DESCRICAO"));
    const QVariant escolha = PerguntaPesquisa(consulta, 2);
    // A cancelled search ends here, before the history is put into edit state, so the row stays
    // untouched.
    if (escolha.isNull() || escolha.toString().isEmpty())
        return;
    db::Query& h = *aba_.Q_HistoricoOcorrencia;
    if (!AbaDoTitulo::Editando(h))
        h.Edit();
    DBEdit1->setFocus();
    // UpdateRecord pushes the new text into the field. The focus is still in DBEdit1, so its exit
    // has not run for this code and SaiOcorrencia is called by hand.
    DBEdit1->SetText(escolha.toString());
    DBEdit1->UpdateRecord();
    SaiOcorrencia();
}

// Follows each text change in the complement edit that is not signal-blocked, so COMPLEMENTO is up
// to date before any post. Under the date mask the edit's 12/03/2024 is stored as 12032024; under
// an empty mask the text is stored as typed.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::MudaComplemento()
{
    db::Query& h = *aba_.Q_HistoricoOcorrencia;
    if (!AbaDoTitulo::Editando(h))
        h.Edit();
    h.FieldByName(QStringLiteral("COMPLEMENTO")).SetValue(ComplementoGravado(MascaraComplemento, AdrockMaskEdit1->text()));
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(QObject* Sender)
{
    if (PodeFocar(DBEdit1))
        DBEdit1->setFocus();
    TF_DetailGrid2::B_NovoClick(Sender);
}

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(tr("Observação"));
    auto* l = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    l->addWidget(Memo1);
}

// ---------------------------------------------------------------- the tab

AbaOcorrencias::AbaOcorrencias(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
    : AbaDoTitulo(detalhe, lista, QStringLiteral("AbaOcorrencias"))
{
    // The order of this constructor matters: the grid needs the query, and the dialog's
    // constructor binds its fields to the data source. Both therefore come after the query and its
    // handlers are set up.
    Q_HistoricoOcorrencia = std::make_unique<db::Query>();
    Q_HistoricoOcorrencia->SetSQLText(QString::fromLatin1(kSqlHistorico));
    Q_HistoricoOcorrencia->SetCachedUpdates(true);
    // DATA_CRIACAO is left out on purpose of this statement's column list: an edit keeps the
    // creation time, on which the deletion order in RecusaExclusaoOcorrencia depends. The OLD_
    // parameter finds the row by the key it had when read.
    Upd_HistoricoOcorrencia.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.HISTORICO_OCORRENCIA SET CODIGO_OCORRENCIA = :ID_OCORRENCIA_PAGAR,\n"
        "       SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,\n"
        "       COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO\n"
        " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA")};
    Upd_HistoricoOcorrencia.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, CODIGO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,\n"
        "       DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
        "VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,\n"
        "       :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)")};
    Upd_HistoricoOcorrencia.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA")};
    Q_HistoricoOcorrencia->SetUpdateObject(&Upd_HistoricoOcorrencia);
    // The server time is read once, so both dates belong to the same moment. A row added at 14:35
    // on 10 March gets DATA 10 March 00:00 and DATA_CRIACAO 10 March 14:35. The key is drawn from
    // the sequence already here, so a cancelled row leaves a gap in the numbering.
    Q_HistoricoOcorrencia->OnNewRecord = [this](db::Dataset& d) {
        const QDateTime agora = DataHoraServidor();
        d.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))
            .SetValue(ProximoSequencial(QStringLiteral("kepra_fin.sq_historico_ocorrencia")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(ChaveTitulo());
        d.FieldByName(QStringLiteral("USUARIO")).SetValue(UsuarioBanco());
        d.FieldByName(QStringLiteral("DATA")).SetValue(QDateTime(agora.date(), QTime(0, 0)));
        d.FieldByName(QStringLiteral("DATA_CRIACAO")).SetValue(agora);
    };
    Q_HistoricoOcorrencia->BeforePost = [this](db::Dataset& d) { antesDeGravar(d); };
    Q_HistoricoOcorrencia->AfterPost = [this](db::Dataset&) { depoisDeGravar(); };
    DS_HistoricoOcorrencia = new forms::TDataSource(this);
    DS_HistoricoOcorrencia->SetDataSet(Q_HistoricoOcorrencia.get());
    criaControles();
    F_Ocorrencia = forms::CreateForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>(*this, &detalhe_);
    MostraObservacao = [](TF_Titulo_Pagar_Ocorrencia& janela) { janela.exec(); };
    // Loading is registered as a step of the detail's show, because the history depends on the
    // title that is open then, not on the one present at construction.
    detalhe_.AdicionaPassoShow({QStringLiteral("historico de ocorrencias"), [this] { AbreHistorico(); }});
}

AbaOcorrencias::~AbaOcorrencias() = default;

void AbaOcorrencias::criaControles()
{
    QWidget* aba = detalhe_.Aba(QStringLiteral("TabSheet5"));
    auto* coluna = new QVBoxLayout(aba);
    DBGrid4 = new forms::TDBGrid(aba);
    // CliqueCelula compares the clicked position with a fixed index counted from 0, so inserting
    // or moving a column here changes which one opens the note.
    PreparaGrade(DBGrid4, QStringLiteral("DBGrid4"), Q_HistoricoOcorrencia.get(),
                 {{"ID_HISTORICO_OCORRENCIA", "Id", 50},
                  {"DATA", "Data", 80},
                  {"USUARIO", "Usuário", 90},
                  {"ID_OCORRENCIA_PAGAR", "Ocorrência", 70},
                  {"DESCRICAO_OCORRENCIA", "Descrição", 200},
                  {"COMPLEMENTO", "Complemento", 100},
                  {"OBSERVACAO_MOSTRAR", "Observação", 300}});
    QObject::connect(DBGrid4, &QAbstractItemView::clicked, this,
                     [this](const QModelIndex& i) { guarded([this, i] { CliqueCelula(i.column()); }); });
    coluna->addWidget(DBGrid4, 1);
    auto* botoes = new QHBoxLayout;
    b_add_ocorrencia = forms::FlatButton(aba, QStringLiteral("b_add_ocorrencia"), tr("Adiciona"));
    b_del_ocorrencia = forms::FlatButton(aba, QStringLiteral("b_del_ocorrencia"), tr("Exclui"));
    botoes->addWidget(b_add_ocorrencia);
    botoes->addWidget(b_del_ocorrencia);
    botoes->addStretch();
    coluna->addLayout(botoes);
    QObject::connect(b_add_ocorrencia, &QToolButton::clicked, this, [this] { guarded([this] { b_add_ocorrenciaClick(); }); });
    QObject::connect(b_del_ocorrencia, &QToolButton::clicked, this, [this] { guarded([this] { b_del_ocorrenciaClick(); }); });
    MenuDaGrade(DBGrid4, "PopupMenuOcorrencias",
                {{"Adiciona2", "Adiciona", QKeySequence(Qt::Key_Insert), b_add_ocorrencia},
                 {"Exclui2", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), b_del_ocorrencia}});
}

// The query is closed before the parameter changes, so that Open runs the select again for the
// current title. It is called both on show and after an addition.
void AbaOcorrencias::AbreHistorico()
{
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->ParamByName(QStringLiteral("sequencial_titulo_pagar")).SetAsInteger(ChaveTitulo());
    Q_HistoricoOcorrencia->Open();
}

// Reads one type with the current user's permission for it. A null, empty or non-numeric id
// returns nothing without a query, and so does a code that is not in the table; callers must test
// the result before they look at its permission.
std::optional<AbaOcorrencias::Tipo> AbaOcorrencias::LeTipo(const QVariant& id)
{
    bool numero = false;
    const qint64 codigo = id.toString().trimmed().toLongLong(&numero);
    if (!numero)
        return std::nullopt;
    db::Query q;
    // NVL turns a null flag into 0, so a type with no setting counts as having no complement and
    // as not updating the title.
    q.SetSQLText(QStringLiteral("SELECT DESCRICAO, NVL(COMPLEMENTO, 0) COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,\n"
                                "       NVL(ATUALIZA_TITULO, 0) ATUALIZA_TITULO,\n"
                                "       KEPRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(CODIGO_OCORRENCIA) PERMISSAO_USUARIO\n"
                                "  FROM KEPRA_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :id"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    const auto texto = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsString(); };
    Tipo t;
    t.descricao = texto("DESCRICAO");
    t.tipoComplemento = texto("TIPO_COMPLEMENTO");
    t.campoModificacao = texto("CAMPO_MODIFICACAO");
    t.complemento = q.FieldByName(QStringLiteral("COMPLEMENTO")).AsInteger() == 1;
    t.atualizaTitulo = q.FieldByName(QStringLiteral("ATUALIZA_TITULO")).AsInteger() == 1;
    t.permitido = q.FieldByName(QStringLiteral("PERMISSAO_USUARIO")).AsInteger() != 0;
    return t;
}

// Last check before a history row is posted. The permission is tested again because a post can be
// reached without the type field's exit having accepted the code. Aborting here keeps the row from
// being posted.
void AbaOcorrencias::antesDeGravar(db::Dataset& d)
{
    // The history can be in edit state while the dialog is hidden, as CliqueCelula leaves it, and
    // then there is no field to focus.
    const auto foca = [this] {
        if (F_Ocorrencia->isVisible() && F_Ocorrencia->DBEdit1->isEnabled())
            F_Ocorrencia->DBEdit1->setFocus();
    };
    if (const auto tipo = LeTipo(d.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value()); tipo && !tipo->permitido) {
        MessageDlg(MensagemSemPermissaoOcorrencia(UsuarioBanco(), tipo->descricao), MsgType::Error, mbOK);
        foca();
        SilentAbort();
    }
    if (d.FieldByName(QStringLiteral("COMPLEMENTO")).AsString().isEmpty()) {
        MessageDlg(tr("Por Favor informe o Complemento!"), MsgType::Warning, mbOK);
        foca();
        SilentAbort();
    }
}

void AbaOcorrencias::depoisDeGravar()
{
    db::Query& t = Titulo();
    const auto texto = [&t](const char* c) { return t.FieldByName(QString::fromLatin1(c)).AsString(); };
    const auto valor = [&t](const char* c) { return FormataCentavos(t.FieldByName(QString::fromLatin1(c)).AsCents()); };
    // The text is built from the title's current row, not from the occurrence just posted.
    // VALOR_PAGO is looked up with FindField because the list's statement may not select it; the
    // log then shows a zero amount.
    lista_.Log_Kepra = QStringLiteral("Chave: ") + texto("SEQUENCIAL_TITULO_PAGAR") + QStringLiteral("; Emissao: ") +
                       texto("DATA_EMISSAO") + QStringLiteral("; Vencimento: ") + texto("DATA_VENCIMENTO") +
                       QStringLiteral("; Valor: ") + valor("VALOR") + QStringLiteral("; Baixa: ") + texto("DATA_BAIXA") +
                       QStringLiteral("; Valor Pago: ") +
                       (t.FindField(QLatin1String("VALOR_PAGO")) ? valor("VALOR_PAGO") : FormataCentavos(0)) +
                       QStringLiteral("; Local de cobrança: ") + texto("CODIGO_EMPRESA_LOCAL");
}

// Saves the title by the path that fits the window: the list's rules for a goods return, the
// detail's own save otherwise. The title is then put back into edit state if saving took it out,
// since the callers carry on with an open title.
void AbaOcorrencias::salvaTitulo()
{
    if (Devolucao())
        lista_.Regras->Gravar();
    else
        detalhe_.Grava();
    if (!AbaDoTitulo::Editando(Titulo()))
        Titulo().Edit();
}

void AbaOcorrencias::b_add_ocorrenciaClick()
{
    db::Query& t = Titulo();
    // A title being inserted is saved in any case, because the history row refers to it by key.
    // One in edit state is saved only while it has no payment date; a paid title goes on without
    // this save.
    if ((t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && t.State() == db::DataSetState::Edit) ||
        t.State() == db::DataSetState::Insert)
        salvaTitulo();
    db::Query* historico = Q_HistoricoOcorrencia.get();
    F_Ocorrencia->NovoRegistro(historico);
    // An occurrence may change the title's data in the database, so the row is read again before
    // editing goes on. The history is reopened last to show what was stored.
    RecarregaTitulo();
    if (!AbaDoTitulo::Editando(t))
        t.Edit();
    AbreHistorico();
}

// Checks run from the user's general right, through the right on the type, to the rules for the
// row itself. The title is saved between them, once both rights are confirmed, and the row is
// removed only after the last check.
void AbaOcorrencias::b_del_ocorrenciaClick()
{
    db::Query& h = *Q_HistoricoOcorrencia;
    if (!h.Active() || h.IsEmpty())
        return;
    const QVariant permite = BuscaValor(QStringLiteral("KEPRA_RH.FUNCIONARIO"), QStringLiteral("PERMITE_EXCLUIR_OCORRENCIA"),
                                        QStringLiteral("USERNAME"), UsuarioBanco().trimmed());
    // A user with no matching record or with a null flag converts to 0 and is refused like one
    // whose flag is 0.
    if (permite.toInt() == 0) {
        MessageDlg(tr("Usuário não possui permissão para excluir a Ocorrência !"), MsgType::Information, mbOK);
        SilentAbort();
    }
    const auto tipo = LeTipo(h.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    if (tipo && !tipo->permitido) {
        MessageDlg(tr("Operação não permitida! Usuário: \"%1\", não tem permissão na Ocorrência à pagar.  Por favor, "
                      "verifique!")
                       .arg(UsuarioBanco()),
                   MsgType::Error, mbOK);
        SilentAbort();
    }
    db::Query& t = Titulo();
    if (t.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull() && t.State() == db::DataSetState::Edit)
        salvaTitulo();
    LinhaOcorrenciaPagar linha;
    linha.idOcorrenciaLogistica = h.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).AsLargeInt();
    linha.temNotaEntrada = !h.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull();
    linha.origem = h.FieldByName(QStringLiteral("ORIGEM")).AsString();
    linha.observacao = h.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    // A type that could not be read counts as not updating the title, so the creation-order rule
    // does not apply to its row.
    linha.atualizaTitulo = tipo && tipo->atualizaTitulo;
    linha.criacao = h.FieldByName(QStringLiteral("DATA_CRIACAO")).AsDateTime();
    linha.id = h.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).AsLargeInt();
    std::vector<CriacaoOcorrencia> criacoes;
    db::Query q;
    // The rows are read from the database, not from the grid's cache, and only those whose type
    // updates the title take part. The row being deleted may be among them; it does no harm,
    // because CriadaAntes does not place a row before itself.
    q.SetSQLText(QStringLiteral("SELECT H.DATA_CRIACAO, H.ID_HISTORICO_OCORRENCIA FROM KEPRA_FIN.HISTORICO_OCORRENCIA H\n"
                                " INNER JOIN KEPRA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
                                " WHERE H.SEQUENCIAL_TITULO_PAGAR = :chave AND O.ATUALIZA_TITULO = 1"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(ChaveTitulo());
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        criacoes.push_back({q.Fields(0).AsDateTime(), q.Fields(1).AsLargeInt()});
    if (const auto recusa = RecusaExclusaoOcorrencia(linha, criacoes)) {
        MessageDlg(*recusa, linha.idOcorrenciaLogistica > 0 ? MsgType::Information : MsgType::Error, mbOK);
        SilentAbort();
    }
    db::Query* historico = Q_HistoricoOcorrencia.get();
    if (!Devolucao()) {
        F_Ocorrencia->ExcluiRegistro(historico);
    } else {
        ExcluiAplicando(*historico);
    }
    RecarregaTitulo();
    if (!AbaDoTitulo::Editando(t))
        t.Edit();
}

// Refreshes the open title after an occurrence was added or removed, then reloads what hangs on it
// and locks its key fields.
void AbaOcorrencias::RecarregaTitulo()
{
    db::Query& t = Titulo();
    if (!t.Active() || t.IsEmpty())
        return;
    // The list's own statement restricted to the title: the same columns.
    db::Query fonte;
    // The list's statement becomes a subquery, so its columns match those of the open row exactly.
    // It must keep selecting SEQUENCIAL_TITULO_PAGAR, or the outer filter has no column to test.
    fonte.SetSQLText(QStringLiteral("SELECT * FROM (\n") + t.SQLText() +
                     QStringLiteral("\n) KF_TITULO WHERE KF_TITULO.SEQUENCIAL_TITULO_PAGAR = :KF_CHAVE_RECARGA"));
    // The inner statement still carries its own parameters, so their values are copied by name
    // before Open. The added key parameter is not among them and is set separately.
    db::Params& origem = t.GetParams();
    for (int i = 0; i < origem.Count(); ++i)
        if (db::Param* p = fonte.GetParams().FindParam(origem[i].Name()))
            *p = origem[i];
    fonte.ParamByName(QStringLiteral("KF_CHAVE_RECARGA")).SetAsInteger(ChaveTitulo());
    fonte.Open();
    // If the list's own conditions no longer match the title, nothing comes back and the row keeps
    // the values it had.
    if (!fonte.IsEmpty()) {
        t.StoreCurrentRecord(fonte);
    }
    if (AbaDistribuicao* custo = AbaDistribuicaoDe(detalhe_))
        custo->AbreLinhas();
    // A name that is not found in the detail is skipped, so a renamed control would silently stay
    // enabled.
    for (const char* nome : kCamposTravados)
        if (auto* w = detalhe_.findChild<QWidget*>(QString::fromLatin1(nome)))
            w->setEnabled(false);
    if (auto* l = detalhe_.findChild<QWidget*>(QStringLiteral("Label32")))
        l->hide();
    if (QWidget* nota = detalhe_.Aba(QStringLiteral("TabSheet6")))
        detalhe_.PageControl1->setTabVisible(detalhe_.PageControl1->indexOf(nota), false);
}

void AbaOcorrencias::CliqueCelula(int coluna)
{
    db::Query& h = *Q_HistoricoOcorrencia;
    if (coluna != 4 || h.IsEmpty())
        return;
    const QString nota = h.FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR")).AsString();
    if (nota.isEmpty())
        return;
    auto* janela = new TF_Titulo_Pagar_Ocorrencia(&detalhe_);
    janela->Memo1->clear();
    // The select already cuts OBSERVACAO_MOSTRAR to 250 characters, so a longer window text needs
    // both limits changed.
    janela->Memo1->setPlainText(nota.left(250));
    MostraObservacao(*janela);
    delete janela;
    // A browsing history is put into edit state once the note window has closed; a row already
    // being edited or inserted is left in its state.
    if (h.State() == db::DataSetState::Browse)
        h.Edit();
}

} // namespace kf::payables
