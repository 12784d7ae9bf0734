// The notification dialog (see notify_dialog.h).
#include "core/notify/notify_dialog.h"

#include "core/app/application.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace kf {

namespace {

// The condition 1 = 2 gives the columns without any row; alimentarGridDestinatario appends the
// rows itself. The CAST gives EMAIL room for several addresses joined by ";".
const char* const kSqlDestinatario =
    "SELECT 0 SELECIONADO, e.id_entidade ID_ENTIDADE, e.codigo_entidade CODIGO_CLIENTE, e.nome RAZAO_SOCIAL,"
    " CAST(NULL AS VARCHAR(4000)) EMAIL FROM kepra_ven.entidade e WHERE 1 = 2";

// The process's default sender first, then the user's own addresses.
const char* const kSqlRemetente =
    "SELECT 1 ORDEM, 0 SEQUENCIA, p.remetente_default REMETENTE_DEFAULT FROM kepra.processo_notificacao p"
    " WHERE p.id_processo_notificacao = :ID_PROCESSO AND p.remetente_default IS NOT NULL"
    " UNION ALL"
    " SELECT 2 ORDEM, em.id_entidade_email SEQUENCIA, em.email REMETENTE_DEFAULT"
    " FROM kepra_ven.entidade_email em, kepra_rh.funcionario f"
    " WHERE em.id_entidade = f.id_entidade AND TRIM(f.username) = TRIM(:USUARIO)"
    " ORDER BY 1, 2";

// An entity with each of its addresses (none: one row without), in the order stored.
const char* const kSqlEntidade =
    "SELECT e.codigo_entidade CODIGO_ENTIDADE, e.nome NOME, em.email EMAIL, NVL(em.tipo_mail, 'PE') TIPO_MAIL"
    " FROM kepra_ven.entidade e, kepra_ven.entidade_email em"
    " WHERE e.id_entidade = :ID_ENTIDADE AND em.id_entidade(+) = e.id_entidade"
    " ORDER BY em.id_entidade_email";

// Upper case on both sides makes an address known even if it was stored in other letter case.
const char* const kSqlLocalizaEmail =
    "SELECT 1 ACHOU FROM kepra_ven.entidade_email WHERE id_entidade = :ID_ENTIDADE AND tipo_mail = :TIPO_MAIL"
    " AND UPPER(email) = UPPER(:EMAIL)";

const char* const kSqlInsereEmail =
    "INSERT INTO kepra_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)"
    " VALUES (KEPRA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)";

// A number the dialog holds, as an integer for an SQL text.
QString inteiroSql(const QVariant& valor)
{
    // Going through qint64 writes out all digits: as a double, 1234567 would become "1.23457e+06".
    // For a null value the text is NULL, and a comparison with "=" then finds no row.
    return valor.isNull() ? QStringLiteral("NULL") : QString::number(qint64(valor.toDouble()));
}

// Cells the user cannot edit.
class CelulaSomenteLeitura : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Without an editor widget the view has nothing to open, whichever trigger starts the editing.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

// A check box over a 0/1 field: a click or the space bar swaps the value,
// which the grid's model posts at once.
class CelulaMarcacao : public CelulaSomenteLeitura {
public:
    using CelulaSomenteLeitura::CelulaSomenteLeitura;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // Calls the plain delegate first, so that font, colours and selection are set before the
        // check box is added.
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(Qt::EditRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        // The field's 0 or 1 would otherwise be drawn beside the box.
        option->text.clear();
    }
    // This is the one way the cell's value changes by hand, since the base class gives it no
    // editor.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        // Reacting to the release and not also to the press makes one click swap the value once.
        const bool clique = event->type() == QEvent::MouseButtonRelease;
        const bool espaco = event->type() == QEvent::KeyPress
                            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        // Returning false leaves the other events to the view, for example the arrow keys that
        // move between cells.
        if (!clique && !espaco)
            return false;
        // Uses the same test as the drawing: 1 becomes 0, and whatever is shown unticked becomes
        // 1.
        return model->setData(index, index.data(Qt::EditRole).toInt() == 1 ? 0 : 1, Qt::EditRole);
    }
};

// A glyph button of the dialog (the texts are hints; "texto" only where the
// design writes one).
QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica,
                   std::function<void()> clique, QStyle::StandardPixmap glifo = QStyle::SP_CustomBase)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    // SP_CustomBase is the default argument and serves as the mark for a button without a glyph.
    if (glifo != QStyle::SP_CustomBase)
        b->setIcon(pai->style()->standardIcon(glifo));
    b->setToolTip(dica);
    // The button is the context object as well as the sender, so the connection ends with it. The
    // handler is copied into the lambda because the parameter is gone by the time of the click.
    QObject::connect(b, &QToolButton::clicked, b, [clique] { guarded(clique); });
    return b;
}

} // namespace

TF_Notify::TF_Notify(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Notify"));
    setWindowTitle(QStringLiteral("Notificação"));
    btnEnviar = AddSpeedButton(QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"),
                               QStringLiteral("Enviar Notificação"), [this](QObject* s) { btnEnviarClick(s); });
    // Keeps B_Sair as the last item, now that btnEnviar has been added to the tool bar.
    MoveToolBarItemToEnd(B_Sair);

    qryDestinatario = CreateDataset<db::Query>(QStringLiteral("qryDestinatario"));
    // With cached updates the rows appended and edited by the dialog are kept in the dataset, and
    // the dialog does not apply them to the entity table.
    qryDestinatario->SetCachedUpdates(true);
    qryDestinatario->SetSQLText(QLatin1String(kSqlDestinatario));
    qryRemetente = CreateDataset<db::Query>(QStringLiteral("qryRemetente"));
    qryRemetente->SetSQLText(QLatin1String(kSqlRemetente));
    qryEntidade = CreateDataset<db::Query>(QStringLiteral("qryEntidade"));
    qryEntidade->SetSQLText(QLatin1String(kSqlEntidade));

    // The layout must exist before the four calls below, as each of them adds its part to the
    // layout of the client area. Their order is the order on the window from top to bottom.
    new QVBoxLayout(ClientArea());
    montaRemetente(ClientArea());
    montaMensagem(ClientArea());
    montaDestinatarios(ClientArea());
    montaAnexos(ClientArea());
}

void TF_Notify::montaRemetente(QWidget* area)
{
    auto* painel = new QFrame(area);
    painel->setObjectName(QStringLiteral("pnlRemetente"));
    auto* linha = new QHBoxLayout(painel);
    linha->addWidget(new QLabel(QStringLiteral("Remetente"), painel));
    dsRemetente = new forms::TDataSource(this);
    dsRemetente->setObjectName(QStringLiteral("dsRemetente"));
    dsRemetente->SetDataSet(qryRemetente);
    cmbRemetente = new forms::TDBLookupComboBox(painel);
    cmbRemetente->setObjectName(QStringLiteral("cmbRemetente"));
    cmbRemetente->SetListSource(dsRemetente);
    // Key and list field are the same column, so KeyValue() yields the sender's address itself,
    // which goes into the notification as it is.
    cmbRemetente->SetKeyField(QStringLiteral("REMETENTE_DEFAULT"));
    cmbRemetente->SetListField(QStringLiteral("REMETENTE_DEFAULT"));
    linha->addWidget(cmbRemetente, 1);
    area->layout()->addWidget(painel);
}

void TF_Notify::montaMensagem(QWidget* area)
{
    auto* assunto = new QHBoxLayout();
    assunto->addWidget(new QLabel(QStringLiteral("Assunto"), area));
    edtAssunto = new forms::TEdit(area);
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    assunto->addWidget(edtAssunto, 1);
    // The handler ignores its sender, so nullptr will do.
    btnLocalizarAssunto = botao(area, QStringLiteral("btnLocalizarAssunto"), QStringLiteral("..."),
                                QStringLiteral("Selecionar o Assunto"), [this] { btnLocalizarAssuntoClick(nullptr); });
    assunto->addWidget(btnLocalizarAssunto);
    // Adding a nested layout needs the box layout's own interface, hence the cast. It relies on
    // the QVBoxLayout that the constructor installed.
    auto* caixa = qobject_cast<QVBoxLayout*>(area->layout());
    caixa->addLayout(assunto);
    caixa->addWidget(new QLabel(QStringLiteral("Mensagem"), area));
    meMensagens = new forms::TMemo(area);
    meMensagens->setObjectName(QStringLiteral("meMensagens"));
    caixa->addWidget(meMensagens);
}

void TF_Notify::montaDestinatarios(QWidget* area)
{
    grpDestinatarios = new QGroupBox(QStringLiteral("Destinatários"), area);
    grpDestinatarios->setObjectName(QStringLiteral("grpDestinatarios"));
    auto* linha = new QHBoxLayout(grpDestinatarios);
    grdDestinatario = new forms::TcxGridDBTableView(grpDestinatarios);
    grdDestinatario->setObjectName(QStringLiteral("grdDestinatario"));
    grdDestinatario->SetDataSet(qryDestinatario);
    grdDestinatario->CreateColumn(QStringLiteral("grdDestinatarioSELECIONADO"), QStringLiteral("SELECIONADO"),
                                  QStringLiteral(" "), 20);
    grdDestinatario->CreateColumn(QStringLiteral("grdDestinatarioCODIGO_CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                                  QStringLiteral("Código"), 60);
    grdDestinatario->CreateColumn(QStringLiteral("grdDestinatarioRAZAO_SOCIAL"), QStringLiteral("RAZAO_SOCIAL"),
                                  QStringLiteral("Razão Social"), 220);
    grdDestinatario->CreateColumn(QStringLiteral("grdDestinatarioEMAIL"), QStringLiteral("EMAIL"),
                                  QStringLiteral("e-mail"), 260);
    // The delegates go by column position, so they must follow any change in the order of the
    // columns created above. Column 3, the e-mail, gets none of them and keeps the grid's own
    // editing.
    grdDestinatario->setItemDelegateForColumn(0, new CelulaMarcacao(grdDestinatario));
    grdDestinatario->setItemDelegateForColumn(1, new CelulaSomenteLeitura(grdDestinatario));
    grdDestinatario->setItemDelegateForColumn(2, new CelulaSomenteLeitura(grdDestinatario));
    linha->addWidget(grdDestinatario, 1);

    auto* botoes = new QVBoxLayout();
    btnEmailDestinatario = botao(grpDestinatarios, QStringLiteral("btnEmailDestinatario"), QStringLiteral("@"), {},
                                 [this] { btnEmailDestinatarioClick(nullptr); });
    b_SelecionarTodos = botao(grpDestinatarios, QStringLiteral("b_SelecionarTodos"), {},
                              QStringLiteral("Selecionar Todos"), [this] { b_SelecionarTodosClick(nullptr); },
                              QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = botao(grpDestinatarios, QStringLiteral("b_DesmarcarTodos"), {},
                             QStringLiteral("Desmarcar Todos"), [this] { b_DesmarcarTodosClick(nullptr); },
                             QStyle::SP_DialogCancelButton);
    b_InverterSelecao = botao(grpDestinatarios, QStringLiteral("b_InverterSelecao"), {},
                              QStringLiteral("Inverter Seleção"), [this] { b_InverterSelecaoClick(nullptr); },
                              QStyle::SP_BrowserReload);
    for (QToolButton* b : {btnEmailDestinatario, b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        botoes->addWidget(b);
    botoes->addStretch();
    linha->addLayout(botoes);
    area->layout()->addWidget(grpDestinatarios);
}

void TF_Notify::montaAnexos(QWidget* area)
{
    pnlAnexo = new QFrame(area);
    pnlAnexo->setObjectName(QStringLiteral("pnlAnexo"));
    auto* caixa = new QVBoxLayout(pnlAnexo);
    auto* linha = new QHBoxLayout();
    linha->addWidget(new QLabel(QStringLiteral("Anexo"), pnlAnexo));
    btnAnexarArquivo = botao(pnlAnexo, QStringLiteral("btnAnexarArquivo"), {}, QStringLiteral("Anexar Arquivo"),
                             [this] { btnAnexarArquivoClick(nullptr); }, QStyle::SP_FileIcon);
    btnRemoverAnexo = botao(pnlAnexo, QStringLiteral("btnRemoverAnexo"), {}, QStringLiteral("Remover Anexo"),
                            [this] { btnRemoverAnexoClick(nullptr); }, QStyle::SP_TrashIcon);
    linha->addWidget(btnAnexarArquivo);
    linha->addWidget(btnRemoverAnexo);
    linha->addStretch();
    caixa->addLayout(linha);
    lvAnexos = new QTreeWidget(pnlAnexo);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setRootIsDecorated(false);
    // Column 0 carries the file name, by which btnRemoverAnexoClick and lvAnexosDblClick find the
    // entry in listaAnexos. A different text or order there would break that link.
    lvAnexos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    lvAnexos->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    lvAnexos->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    connect(lvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([this] { lvAnexosDblClick(lvAnexos); }); });
    caixa->addWidget(lvAnexos);
    area->layout()->addWidget(pnlAnexo);
}

// ---------------------------------------------------------------- handlers of the form

void TF_Notify::FormCreate(QObject* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // The search window is shared through a global pointer, so it is made only if none exists yet,
    // and is then handed to the application. Both picker handlers use the pointer without testing
    // it and depend on this step.
    if (!F_PesquisaGlobal2) {
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        Application::instance().adopt(F_PesquisaGlobal2);
    }
    grdDestinatario->SetStyles(&forms::Main_StyleRepository().Default());
    listaAnexos.Clear();
}

void TF_Notify::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Rebuilt from listaAnexos, because adicionarAnexo changes the list alone: files a caller
    // attached before the window was shown have no row yet.
    lvAnexos->clear();
    for (const auto& item : listaAnexos)
        listaAnexo(*item.objeto);
}

void TF_Notify::FormDestroy(QObject* Sender)
{
    TF_Single_Form5::FormDestroy(Sender);
    listaAnexos.Clear();
}

// ---------------------------------------------------------------- preparing

void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                                      const ListaEntidades_t& ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    // Has to be set before alimentarGridDestinatario runs, which chooses the address type by it.
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->setVisible(vExibiListaAnexos);
    // Without the attachment panel the message box is 130 pixels higher and uses the room the
    // panel leaves.
    meMensagens->setFixedHeight(vExibiListaAnexos ? 248 : 378);
    // Reopening drops the rows of an earlier call, and as the statement returns none, the grid
    // starts empty.
    qryDestinatario->Close();
    qryDestinatario->Open();
    qryRemetente->Close();
    // The parameters are set between Close and Open, since the rows are selected with the values
    // present at opening.
    qryRemetente->ParamByName(QStringLiteral("ID_PROCESSO")).SetAsInteger(qint64(idTipoProcesso));
    qryRemetente->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed());
    qryRemetente->Open();
    // The query sorts the process's default sender to the top, so index 0 prefers it and falls
    // back to the user's first address. Without any address nothing is selected, and
    // validarListaDeEmail refuses an empty sender.
    cmbRemetente->setCurrentIndex(cmbRemetente->count() > 0 ? 0 : -1);
    grdDestinatario->ColumnByFieldName(QStringLiteral("CODIGO_CLIENTE"))->SetCaption(QStringLiteral("Código"));
    alimentarGridDestinatario(ListaEntidade);
    // Kept for alimentarListaNotificacoes, which needs the entities for their message variables.
    // The list holds shared pointers, so the caller's objects are the ones used and not copies.
    ListaEntidades = ListaEntidade;
}

void TF_Notify::alimentarGridDestinatario(const ListaEntidades_t& ListaEntidade)
{
    // For a process other than 1 and 2 the type is empty; no stored address is then preselected,
    // and the e-mail cells start blank.
    const QString tipo = notify::TipoEmailDoProcesso(idProcesso, {});
    for (const auto& item : ListaEntidade) {
        qryEntidade->Close();
        qryEntidade->ParamByName(QStringLiteral("ID_ENTIDADE")).SetValue(item.objeto->idEntidade);
        qryEntidade->Open();
        // The query gives one row per stored address, but the grid needs one row per entity: the
        // first pass appends it and the later ones extend it. In process 1, an entity with
        // addresses A (FI), B (CP) and C (FI) gets a single row with "A;C". An id the query does
        // not find adds no row.
        for (bool primeira = true; !qryEntidade->Eof(); qryEntidade->Next(), primeira = false) {
            // An entity without addresses still yields one row, whose type NVL turns into "PE".
            // That is not a type looked for here, so the entity gets a grid row with an empty
            // e-mail.
            const bool doTipo = !tipo.isEmpty()
                                && qryEntidade->FieldByName(QStringLiteral("TIPO_MAIL")).AsString() == tipo;
            if (primeira) {
                qryDestinatario->Append();
                qryDestinatario->FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(1);
                qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
                    .SetValue(qryEntidade->FieldByName(QStringLiteral("CODIGO_ENTIDADE")).Value());
                qryDestinatario->FieldByName(QStringLiteral("RAZAO_SOCIAL"))
                    .SetValue(qryEntidade->FieldByName(QStringLiteral("NOME")).Value());
                // The id is the one the caller gave, as its text must later match the key of the
                // entity list.
                qryDestinatario->FieldByName(QStringLiteral("ID_ENTIDADE")).SetValue(item.objeto->idEntidade);
            } else {
                // The row appended in the first pass is still the current one, because nothing
                // moves the cursor of qryDestinatario inside this loop.
                qryDestinatario->Edit();
            }
            if (doTipo)
                acrescentaEmail(qryEntidade->FieldByName(QStringLiteral("EMAIL")).AsString());
            qryDestinatario->Post();
        }
        qryEntidade->Close();
    }
}

// Writes into the current grid row, so the caller must have called Append or Edit before and must
// call Post afterwards.
void TF_Notify::acrescentaEmail(const QString& email)
{
    db::Field& campo = qryDestinatario->FieldByName(QStringLiteral("EMAIL"));
    const QString atual = campo.AsString();
    // A blank cell takes the address alone; otherwise "A" followed by B gives "A;B", the form that
    // validarListaDeEmail and enderecosDe split again.
    campo.SetAsString(atual.trimmed().isEmpty() ? email : atual + QLatin1Char(';') + email);
}

// ---------------------------------------------------------------- pickers

void TF_Notify::btnEmailDestinatarioClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    // Without a row there is neither an entity to search for nor a cell to fill.
    if (qryDestinatario->IsEmpty())
        return;
    qryDestinatario->CheckBrowseMode();
    const QString tipo = notify::TipoEmailDoProcesso(idProcesso, QStringLiteral("TODOS"));
    const QString sql =
        QStringLiteral(" select em.email  \"Email\" ,          decode(em.tipo_mail, 'FI','Financeiro', 'FA' , "
                       "'Faturamento' , 'CO', 'Comercial', 'EX' , 'Exportação' ,'PE', 'Pessoal', 'CP', "
                       "'Compras','Transferencia de Arquivos') \"Tipo de Email\"         from "
                       "kepra_ven.entidade_email em ,              kepra_ven.entidade e                 where "
                       "em.tipo_mail <>  ")
        + QLatin1Char('\'') + tipo + QLatin1Char('\'') + QStringLiteral("   and em.id_entidade    =  e.id_entidade  ")
        + QStringLiteral("   and e.codigo_entidade = ")
        + inteiroSql(qryDestinatario->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
    const QVariant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    // A null answer means nothing was chosen, and the row stays as it is.
    if (escolhido.isNull())
        return;
    qryDestinatario->Edit();
    acrescentaEmail(escolhido.toString());
    qryDestinatario->Post();
}

void TF_Notify::btnLocalizarAssuntoClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    const QString processo = inteiroSql(idProcesso);
    const QString sql = QStringLiteral(" select a.id_auto_texto \"Código\" ,                   a.assunto \"Assunto\"  , "
                                       "                       a.mensagem \"Mensagem\"                    from "
                                       "kepra.auto_texto a                      where a.id_processo_notificacao =  ")
                        + processo;
    const QVariant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 3, pgWordSearch);
    if (escolhido.isNull())
        return;
    // Repeats the restriction of the search, so that the text read belongs to the same process.
    const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
    edtAssunto->SetText(
        BuscaValor(QStringLiteral("kepra.auto_texto"), QStringLiteral("assunto"), QStringLiteral("id_auto_texto"),
                   escolhido, condicao)
            .toString());
    // The message is added below what the box already holds, whereas the subject above is
    // replaced. Picking two texts in turn leaves the second subject and both messages.
    meMensagens->appendPlainText(BuscaValor(QStringLiteral("kepra.auto_texto"), QStringLiteral("mensagem"),
                                            QStringLiteral("id_auto_texto"), escolhido, condicao)
                                     .toString());
}

// ---------------------------------------------------------------- selection

template <class Regra> void TF_Notify::marcaLinhas(Regra regra)
{
    // The dataset is first opened by gerenciarNotificacoes; before that the selection buttons do
    // nothing.
    if (!qryDestinatario->Active())
        return;
    qryDestinatario->CheckBrowseMode();
    // The loop moves the cursor that the grid shares, so the user's row is remembered here and
    // restored at the end.
    const int onde = qryDestinatario->RecNo();
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        const int atual = qryDestinatario->FieldByName(QStringLiteral("SELECIONADO")).AsInteger();
        const int novo = regra(atual);
        // Rows that already have the wanted value are not edited or posted at all.
        if (novo == atual)
            continue;
        qryDestinatario->Edit();
        qryDestinatario->FieldByName(QStringLiteral("SELECIONADO")).SetAsInteger(novo);
        qryDestinatario->Post();
    }
    // Without a current row at the start there is no position to return to.
    if (onde > 0)
        qryDestinatario->SetRecNo(onde);
}

void TF_Notify::b_SelecionarTodosClick(QObject*)
{
    // The rules change only the values they name. A value other than 0 and 1, say 2, passes
    // through this rule and the two below unaltered.
    marcaLinhas([](int v) { return v == 0 ? 1 : v; });
}

void TF_Notify::b_DesmarcarTodosClick(QObject*)
{
    marcaLinhas([](int v) { return v == 1 ? 0 : v; });
}

void TF_Notify::b_InverterSelecaoClick(QObject*)
{
    marcaLinhas([](int v) { return v == 1 ? 0 : v == 0 ? 1 : v; });
}

bool TF_Notify::HaDestinatarioSelecionado()
{
    if (!qryDestinatario->Active())
        return false;
    // Reads by row number and not by moving through the dataset, so the current row stays where
    // the user left it.
    for (int linha = 0; linha < qryDestinatario->RecordCount(); ++linha)
        if (qryDestinatario->valueAt(linha, qryDestinatario->FieldByName(QStringLiteral("SELECIONADO")).Index())
                .toInt()
            == 1)
            return true;
    return false;
}

// ---------------------------------------------------------------- attachments

bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade)
{
    const QString nome = anexo.nomeArquivo.toString();
    // The file name without its folder is the key, and IndexOf ignores letter case: "Nota.pdf" and
    // "NOTA.PDF" from two folders count as the same file.
    if (listaAnexos.IndexOf(nome) >= 0) {
        MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome
                       + QStringLiteral("\" já foi anexado. Por favor verifique."),
                   MsgType::Warning, mbOK);
        return false;
    }
    // The list gets its own copy, so setting the owner does not touch the caller's object, and the
    // idEntidade argument overrides any owner the caller had set there.
    auto copia = std::make_shared<TAnexo>(anexo);
    copia->idEntidade = idEntidade;
    listaAnexos.AddObject(nome, std::move(copia));
    return true;
}

void TF_Notify::removerAnexo(const QString& arquivo)
{
    const int onde = listaAnexos.IndexOf(arquivo);
    // An unknown name is ignored.
    if (onde >= 0)
        listaAnexos.Delete(onde);
}

QString TF_Notify::getTamanhoArquivoFormatado(const QString& Caminho)
{
    return notify::FormataTamanhoArquivo(TamanhoArquivoBytes(Caminho));
}

qint64 TF_Notify::TamanhoArquivoBytes(const QString& arquivo) { return notify::TamanhoArquivoBytes(arquivo); }

void TF_Notify::listaAnexo(const TAnexo& anexo)
{
    // Passing the tree as parent adds the row to it and gives it ownership.
    auto* linha = new QTreeWidgetItem(lvAnexos, {anexo.nomeArquivo.toString(), anexo.tamanhoArquivo.toString()});
    linha->setTextAlignment(1, Qt::AlignCenter);
}

void TF_Notify::btnAnexarArquivoClick(QObject*)
{
    FileDialogRequest pedido;
    pedido.filter = QStringLiteral("*.*");
    const std::optional<QString> caminho = messages().chooseFile(pedido);
    // Covers a cancelled file dialog as well as a path that does not name an existing file, such
    // as a folder.
    if (!caminho || !QFileInfo(*caminho).isFile())
        return;
    const QFileInfo arquivo(*caminho);
    TAnexo anexo;
    anexo.nomeArquivo = arquivo.fileName();
    anexo.caminhoArquivo = arquivo.absoluteFilePath();
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(arquivo.absoluteFilePath());
    // The row appears only if the list accepted the file, which keeps the view and listaAnexos in
    // step; a refused duplicate gets no second row.
    if (adicionarAnexo(anexo, 0))
        listaAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick(QObject*)
{
    QTreeWidgetItem* linha = lvAnexos->currentItem();
    if (!linha)
        return;
    // The name must be read before the row is deleted. Deleting a QTreeWidgetItem also takes it
    // out of its tree.
    removerAnexo(linha->text(0));
    delete linha;
}

void TF_Notify::lvAnexosDblClick(QObject*)
{
    QTreeWidgetItem* linha = lvAnexos->currentItem();
    // Without a current row, or with a name the list no longer holds, the index is -1 and the
    // double click has no effect.
    const int onde = linha ? listaAnexos.IndexOf(linha->text(0)) : -1;
    if (onde < 0)
        return;
    const QString caminho = listaAnexos.Objects(onde)->caminhoArquivo.toString();
    // Opens the file from its original place with the program the desktop assigns to its type.
    if (!caminho.trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
}

// ---------------------------------------------------------------- sending

void TF_Notify::btnEnviarClick(QObject*)
{
    // Cleared before the first question, so that each early return leaves the list empty.
    // NotificaEmLote reads an empty list as "nothing written".
    idsGerados_.clear();
    if (MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    // Settles an edit still open in the grid, so that the rows read from here on hold what the
    // user entered last.
    qryDestinatario->CheckBrowseMode();
    if (!HaDestinatarioSelecionado()) {
        MessageDlg(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."),
                   MsgType::Warning, mbOK);
        return;
    }
    bool enviado = false;
    // An exception leaves enviado at false and so takes the same way out as a refused validation.
    // Unwinding has ended the unit of work in envia before the message appears.
    try {
        enviado = envia();
    } catch (const std::exception& e) {
        MessageDlg(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()), MsgType::Warning, mbOK);
    }
    // The notifications are rebuilt from the grid at each send, so they are released after success
    // and failure alike.
    listaNotificacoes.Clear();
    // The ids can be filled even though the send failed: GravaNotificacoes hands them over after
    // its own commit, and the enclosing unit in envia may still fail at its commit.
    if (!enviado) {
        // Nothing of this send was kept.
        idsGerados_.clear();
        return;
    }
    ShowMessage(QStringLiteral("Notificações Geradas com Sucesso!"));
    // Reached only after success; after a failure the dialog keeps its contents, so the user can
    // correct them and send again.
    B_SairClick(B_Sair);
}

bool TF_Notify::envia()
{
    listaNotificacoes.Clear();
    alimentarListaNotificacoes();
    // Checked before the unit of work begins, so a refused list has written nothing, not even new
    // addresses.
    if (!validarListaDeEmail(listaNotificacoes))
        return false;
    // This unit encloses both the new addresses and the unit that GravaNotificacoes opens for
    // itself. If notificar fails, the return without commit gives up the addresses as well.
    db::UnitOfWork envio(db::Database::require(QStringLiteral("Data_Base")), db::UnitOfWork::Mode::ReadWrite,
                         QStringLiteral("kf_envio_notificacoes"));
    GravaEmailsEntidade(listaNotificacoes);
    if (!notificar(listaNotificacoes))
        return false;
    envio.commit();
    return true;
}

void TF_Notify::alimentarListaNotificacoes()
{
    const QVariant remetente = cmbRemetente->KeyValue();
    for (int linha = 0; linha < qryDestinatario->RecordCount(); ++linha) {
        // Reads a field of the given row without moving the cursor, so the grid does not jump
        // while the list is built.
        auto valor = [&](const char* campo) {
            return qryDestinatario->valueAt(linha, qryDestinatario->FieldByName(QLatin1String(campo)).Index());
        };
        if (valor("SELECIONADO").toInt() != 1)
            continue;
        auto n = std::make_shared<TNotificacoes>();
        n->assunto = edtAssunto->Text();
        n->mensagem = meMensagens->Text();
        n->remetente = remetente;
        // The cell is taken whole: a row with "A;B" makes one notification to both addresses, not
        // two.
        n->destinatario = valor("EMAIL");
        n->tabela = vTabela;
        n->chave = valor("ID_ENTIDADE");
        n->nome = valor("RAZAO_SOCIAL");
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        // Every notification refers to the same attachment objects, whoever owns them. Which of
        // them apply to its entity is decided by the writer.
        for (const auto& anexo : listaAnexos)
            n->ListaAnexos.AddObject(anexo.texto, anexo.objeto);
        // The lookup compares the text of the id with the keys the caller gave the list. Without a
        // match the notification keeps its default entity, which has no tags, so variables in the
        // texts stay as written.
        const int entidade = ListaEntidades.IndexOf(n->chave.toString());
        if (entidade >= 0)
            n->Entidade = ListaEntidades.Objeto(entidade);
        listaNotificacoes.AddObject(n->chave.toString(), n);
    }
}

bool TF_Notify::validarListaDeEmail(const notify::ListaNotificacoes& pListaNotificacoes)
{
    // Stops at the first failing entity, so the user sees one message per attempt.
    for (const auto& item : pListaNotificacoes) {
        const TNotificacoes& n = *item.objeto;
        const QString entidade = n.chave.toString() + QStringLiteral(" - ") + n.nome.toString() + QLatin1Char('!');
        // Returns false after showing the message, which lets each check below end the method in
        // one statement.
        auto falha = [&](const QString& inicio) {
            MessageDlg(inicio + entidade, MsgType::Warning, mbOK);
            return false;
        };
        if (n.mensagem.toString().trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: "));
        if (n.remetente.toString().trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar o Remetente para a Entidade: "));
        if (n.assunto.toString().trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar o Assunto para a Entidade: "));
        const QString destinatario = n.destinatario.toString().trimmed();
        if (destinatario.isEmpty())
            return falha(QStringLiteral("É Necessário informar o Email para a Entidade: "));
        // The pieces are tested as they stand, without trimming and without dropping empty ones. A
        // text that ends in ";" or holds ";;" therefore has an empty piece, which EmailValido
        // refuses for its length.
        for (const QString& endereco : destinatario.split(QLatin1Char(';')))
            if (!notify::EmailValido(endereco))
                return falha(QStringLiteral("Email Inválido para a Entidade: "));
    }
    return true;
}

namespace {

// The addresses of a recipient text: split at ";", line breaks removed, each
// trimmed, the empty ones left out.
QStringList enderecosDe(const QString& destinatario)
{
    QString texto = destinatario.trimmed() + QLatin1Char(';');
    texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QStringList enderecos;
    for (const QString& parte : texto.split(QLatin1Char(';'))) {
        const QString email = parte.trimmed();
        if (!email.isEmpty())
            enderecos << email;
    }
    return enderecos;
}

// The statements that store an entity's new addresses, prepared once.
class EmailsEntidade {
public:
    EmailsEntidade()
    {
        localiza_.SetSQLText(QLatin1String(kSqlLocalizaEmail));
        insere_.SetSQLText(QLatin1String(kSqlInsereEmail));
    }
    bool conhecido(const QVariant& entidade, const QString& tipo, const QString& email)
    {
        // The query is reused for each address, so it is closed before new parameter values are
        // set.
        localiza_.Close();
        localiza_.ParamByName(QStringLiteral("ID_ENTIDADE")).SetValue(entidade);
        localiza_.ParamByName(QStringLiteral("TIPO_MAIL")).SetAsString(tipo);
        localiza_.ParamByName(QStringLiteral("EMAIL")).SetAsString(email);
        localiza_.Open();
        const bool achou = !localiza_.IsEmpty();
        localiza_.Close();
        return achou;
    }
    void grava(const QVariant& entidade, const QString& tipo, const QString& email)
    {
        insere_.ParamByName(QStringLiteral("ID_ENTIDADE")).SetValue(entidade);
        insere_.ParamByName(QStringLiteral("TIPO_MAIL")).SetAsString(tipo);
        // Addresses are stored in lower case, while conhecido compares without regard to case and
        // so also recognises older rows written otherwise.
        insere_.ParamByName(QStringLiteral("EMAIL")).SetAsString(email.toLower());
        // Only database errors are passed over; any other exception leaves the method and ends the
        // send in btnEnviarClick.
        try {
            insere_.ExecSQL();
        } catch (const db::DatabaseError&) {
            // Storing the address is a convenience for the next send; the
            // statement ran under its own savepoint, so the send goes on.
        }
    }

private:
    db::Query localiza_;
    db::Query insere_;
};

} // namespace

void TF_Notify::GravaEmailsEntidade(const notify::ListaNotificacoes& pListaNotificacoes)
{
    // For processes other than 1 and 2 new addresses are stored as "PE". alimentarGridDestinatario
    // does not preload them there, but the search behind btnEmailDestinatario offers them.
    const QString tipo = notify::TipoEmailDoProcesso(idProcesso, QStringLiteral("PE"));
    EmailsEntidade emails;
    // Each address is looked up right before it is stored, so one that occurs twice in the same
    // text is found the second time and gets a single row.
    for (const auto& item : pListaNotificacoes)
        for (const QString& email : enderecosDe(item.objeto->destinatario.toString()))
            if (!emails.conhecido(item.objeto->chave, tipo, email))
                emails.grava(item.objeto->chave, tipo, email);
}

bool TF_Notify::notificar(const notify::ListaNotificacoes& pListaNotificacoes)
{
    // A failure has already been shown to the user by the writer, which has also emptied
    // idsGerados_; envia then just returns without a further message.
    return notify::GravaNotificacoes(pListaNotificacoes, &idsGerados_);
}

QString TF_Notify::SubstituiVariavelMensagem(const notify::ListaObjetos<notify::TTag>& ListaTags,
                                             const QString& mensagemOriginal)
{
    return notify::SubstituiVariavelMensagem(ListaTags, mensagemOriginal);
}

} // namespace kf
