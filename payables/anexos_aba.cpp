// The attachment tab of the payable-title detail and its dialog (see the header).
#include "payables/anexos_aba.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/forms/data_controls.h"
#include "core/forms/tecla_consulta.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"
#include "payables/anexos_pagar.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kf::payables {

namespace {

// Runs the attachment list of a payable title and the dialog that edits one attachment. The tab
// owns the query, its update statements and the data source; the dialog binds its editors to that
// same data source, so both work on one current row. A picked file travels in two parts: its bare
// name goes into the row, while its full path waits in arquivoAnexado until the dialog's commit
// hands it to GravaArquivoDoAnexo. The button handlers end by reloading the list through
// AbreAnexos, and each open refreshes the buttons through habilita. The query must exist before
// the controls, and the data source before the dialog.
QString tr(const char* texto) { return QCoreApplication::translate("kf::payables::Anexos", texto); }

} // namespace

// ---------------------------------------------------------------- dialog

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(AbaAnexos& aba, QWidget* parent)
    : TF_DetailGrid5(parent), aba_(aba)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    setWindowTitle(tr("Título Pagar Detalhe Anexos"));
    auto* campos = new QFormLayout(ClientArea());
    edtArquivo = AbaDoTitulo::EditorLigado(ClientArea(), "edtArquivo", aba_.DS_TituloPagarAnexos, "NOME_ARQUIVO");
    // The name can only come from B_Anexo, because a typed name would have no path in
    // arquivoAnexado and so no bytes to store.
    edtArquivo->SetReadOnly(true);
    B_Anexo = forms::FlatButton(ClientArea(), QStringLiteral("B_Anexo"), QStringLiteral("..."));
    auto* arquivo = new QHBoxLayout;
    arquivo->addWidget(edtArquivo, 1);
    arquivo->addWidget(B_Anexo);
    campos->addRow(tr("Arquivo"), arquivo);
    edtDescricao = AbaDoTitulo::MemoLigado(ClientArea(), "edtDescricao", aba_.DS_TituloPagarAnexos, "DESCRICAO");
    campos->addRow(tr("Descrição"), edtDescricao);
    FirstTabField = edtArquivo;
    connect(B_Anexo, &QToolButton::clicked, this, [this] { guarded([this] { B_AnexoClick(); }); });
    forms::TeclaConsulta::Liga(edtArquivo, B_Anexo, this);
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(QObject* Sender)
{
    // A path left from an earlier showing, such as one that was cancelled, would otherwise be
    // written to the next row that is committed.
    arquivoAnexado.clear();
    edtArquivo->setFocus();
    TF_DetailGrid5::FormShow(Sender);
}

// Cancelling the file choice leaves both the row and arquivoAnexado as they were. Choosing
// /tmp/nota.pdf keeps that whole path in arquivoAnexado and puts only nota.pdf in NOME_ARQUIVO.
void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    FileDialogRequest pedido;
    pedido.caption = tr("Arquivo");
    pedido.filter = QStringLiteral("*.*");
    const std::optional<QString> escolhido = messages().chooseFile(pedido);
    if (!escolhido || escolhido->isEmpty())
        return;
    db::Query& anexos = *aba_.Q_TituloPagarAnexos;
    // The field is about to be set, so the row must be in an editing state; a row already being
    // inserted or edited is left in its state.
    if (!AbaDoTitulo::Editando(anexos))
        anexos.Edit();
    arquivoAnexado = *escolhido;
    anexos.FieldByName(QStringLiteral("NOME_ARQUIVO")).SetValue(QFileInfo(*escolhido).fileName());
    edtDescricao->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(QObject* Sender)
{
    edtArquivo->setFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

// ---------------------------------------------------------------- the tab

AbaAnexos::AbaAnexos(TF_Titulo_Pagar_Detalhe& detalhe, TF_Titulo_Pagar& lista)
    : AbaDoTitulo(detalhe, lista, QStringLiteral("AbaAnexos"))
{
    Q_TituloPagarAnexos = std::make_unique<db::Query>();
    Q_TituloPagarAnexos->SetSQLText(QStringLiteral(
        "SELECT ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
        "  FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " ORDER BY ID_TITULO_PAGAR_ANEXOS"));
    // Changes are held in the cache until they are applied, and UPD_TituloPagarAnexos supplies the
    // statement for each kind of change.
    Q_TituloPagarAnexos->SetCachedUpdates(true);
    // The row is found by its OLD_ key value, since the SET list also assigns the key column.
    UPD_TituloPagarAnexos.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS,\n"
        "       SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS")};
    UPD_TituloPagarAnexos.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO)\n"
        "VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)")};
    UPD_TituloPagarAnexos.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS")};
    Q_TituloPagarAnexos->SetUpdateObject(&UPD_TituloPagarAnexos);
    // The key is drawn from the sequence as soon as the row is created, so OnCommit already has
    // the ID under which to store the file's bytes. The title key is copied here too, so the title
    // must have its key by then.
    Q_TituloPagarAnexos->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))
            .SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(ChaveTitulo());
    };
    // Throwing here stops the post. Values are trimmed first, so a description of three spaces
    // counts as missing. With both fields blank, the message about the file is the one shown.
    Q_TituloPagarAnexos->BeforePost = [](db::Dataset& d) {
        if (d.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed().isEmpty())
            throw Error(tr("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
        if (d.FieldByName(QStringLiteral("DESCRICAO")).AsString().trimmed().isEmpty())
            throw Error(tr("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
    };
    // habilita uses the buttons made in criaControles, so the query must not be opened before that
    // call.
    Q_TituloPagarAnexos->AfterOpen = [this](db::Dataset&) { habilita(); };
    DS_TituloPagarAnexos = new forms::TDataSource(this);
    DS_TituloPagarAnexos->SetDataSet(Q_TituloPagarAnexos.get());
    criaControles();
    F_Anexos = forms::CreateForm<TF_Titulo_Pagar_Detalhe_Anexos>(*this, &detalhe_);
    // After the row is applied, inside the save's unit of work: the chosen
    // file's bytes (a failure rolls both back and keeps the dialog's row).
    F_Anexos->OnCommit = [this](quint8 tipo) {
        // Changing only the description leaves arquivoAnexado empty, so the stored file is not
        // rewritten.
        if (tipo != 0 || F_Anexos->arquivoAnexado.isEmpty())
            return;
        GravaArquivoDoAnexo(Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsLargeInt(),
                            F_Anexos->arquivoAnexado);
        // Reached only when the write did not throw; after a failure the path is still held for
        // another try at saving.
        F_Anexos->arquivoAnexado.clear();
    };
    detalhe_.AdicionaPassoShow({QStringLiteral("anexos"), [this] { AbreAnexos(); }});
    // B_AdicionaAnexos is enabled here because habilita covers only the two buttons that need an
    // existing row.
    detalhe_.AdicionaPassoPagina(QStringLiteral("tabAnexos"), {QStringLiteral("anexos habilitados"), [this] {
                                     B_AdicionaAnexos->setEnabled(true);
                                     habilita();
                                 }});
}

AbaAnexos::~AbaAnexos() = default;

void AbaAnexos::criaControles()
{
    QWidget* aba = detalhe_.Aba(QStringLiteral("tabAnexos"));
    auto* coluna = new QVBoxLayout(aba);
    cxGridAnexos = new forms::TcxGridDBTableView(aba);
    PreparaGrade(cxGridAnexos, QStringLiteral("cxGridAnexos"), Q_TituloPagarAnexos.get(),
                 {{"DESCRICAO", "Descrição", 300}, {"NOME_ARQUIVO", "Arquivo", 200}});
    // The file name is a link: a click opens the file.
    QObject::connect(cxGridAnexos, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        guarded([this, i] {
            // Only a click in the NOME_ARQUIVO column opens the file; a click on the description
            // just selects. ColumnAt's result is checked for null before use.
            if (forms::GridColumn* c = cxGridAnexos->ColumnAt(i.column());
                c && c->FieldName() == QLatin1String("NOME_ARQUIVO"))
                AbreAnexoAtual();
        });
    });
    QObject::connect(cxGridAnexos, &QAbstractItemView::doubleClicked, this,
                     [this] { guarded([this] { B_ModificaAnexosClick(); }); });
    coluna->addWidget(cxGridAnexos, 1);
    auto* botoes = new QHBoxLayout;
    B_AdicionaAnexos = forms::FlatButton(aba, QStringLiteral("B_AdicionaAnexos"), tr("&Adiciona"));
    B_ModificaAnexos = forms::FlatButton(aba, QStringLiteral("B_ModificaAnexos"), tr("&Modifica"));
    B_ExcluiAnexos = forms::FlatButton(aba, QStringLiteral("B_ExcluiAnexos"), QStringLiteral("E&xclui   "));
    for (QToolButton* b : {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos})
        botoes->addWidget(b);
    botoes->addStretch();
    coluna->addLayout(botoes);
    QObject::connect(B_AdicionaAnexos, &QToolButton::clicked, this, [this] { guarded([this] { B_AdicionaAnexosClick(); }); });
    QObject::connect(B_ModificaAnexos, &QToolButton::clicked, this, [this] { guarded([this] { B_ModificaAnexosClick(); }); });
    QObject::connect(B_ExcluiAnexos, &QToolButton::clicked, this, [this] { guarded([this] { B_ExcluiAnexosClick(); }); });
    MenuDaGrade(cxGridAnexos, "PopupMenuAnexos",
                {{"AdicionaAnexos1", "&Adiciona", QKeySequence(Qt::Key_Insert), B_AdicionaAnexos},
                 {"ModificaAnexos1", "&Modifica", QKeySequence(Qt::ALT | Qt::Key_Return), B_ModificaAnexos},
                 {"ExcluiAnexos1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), B_ExcluiAnexos}});
}

// Modify and delete need a row: both are off when the query is closed or has 0 rows, and on from 1
// row up. Active is tested first so that IsEmpty is asked only of an open query.
void AbaAnexos::habilita()
{
    const bool tem = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
    B_ModificaAnexos->setEnabled(tem);
    B_ExcluiAnexos->setEnabled(tem);
}

// Closing first makes Open run the query again with the current title's key, which also picks up
// rows just added, changed or removed. AfterOpen then updates the buttons.
void AbaAnexos::AbreAnexos()
{
    Q_TituloPagarAnexos->Close();
    Q_TituloPagarAnexos->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetAsInteger(ChaveTitulo());
    Q_TituloPagarAnexos->Open();
}

// An attachment row refers to its title by key, so a title still being inserted is saved before
// the dialog opens. A title in any other state is left alone. A return (Devolucao) is saved
// through the list's Regras, other titles through the detail window's Grava.
void AbaAnexos::salvaTituloNovo()
{
    db::Query& t = Titulo();
    if (t.State() != db::DataSetState::Insert)
        return;
    if (Devolucao())
        lista_.Regras->Gravar();
    else
        detalhe_.Grava();
    // Saving can take the title out of its editing state; it is put back so the user can go on
    // changing it.
    if (!AbaDoTitulo::Editando(t))
        t.Edit();
}

void AbaAnexos::B_AdicionaAnexosClick()
{
    db::Query& t = Titulo();
    // The dialog opens only while the title is being inserted or edited.
    if (B_AdicionaAnexos->isEnabled() && AbaDoTitulo::Editando(t)) {
        salvaTituloNovo();
        db::Query* anexos = Q_TituloPagarAnexos.get();
        F_Anexos->NovoRegistro(anexos);
    }
    // The title is put in edit if it is not there already, but only when there is an open,
    // non-empty dataset to edit.
    if (!AbaDoTitulo::Editando(t) && t.Active() && !t.IsEmpty())
        t.Edit();
    AbreAnexos();
}

void AbaAnexos::B_ModificaAnexosClick()
{
    // A double click on the grid calls this handler directly, without passing through the button,
    // so the enabled state has to be tested here as well.
    if (!B_ModificaAnexos->isEnabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    salvaTituloNovo();
    db::Query* anexos = Q_TituloPagarAnexos.get();
    F_Anexos->AlteraRegistro(anexos);
    AbreAnexos();
}

void AbaAnexos::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    db::Query* anexos = Q_TituloPagarAnexos.get();
    // An ordinary title deletes through the dialog's ExcluiRegistro. A return asks its own
    // question and deletes with ExcluiAplicando only on mrYes; answering no keeps the row, and the
    // list is reloaded in either case.
    if (!Devolucao()) {
        F_Anexos->ExcluiRegistro(anexos, true, 0);
    } else if (MessageDlg(tr("Deseja excluir registro?"), MsgType::Confirmation, mbYes | mbNo) == mrYes) {
        ExcluiAplicando(*anexos);
    }
    AbreAnexos();
}

// Gives an empty string when there is no row; otherwise it returns what AbreAnexo returns for the
// current row's ID. PastaBase and Abre are passed along as they are set on the tab.
QString AbaAnexos::AbreAnexoAtual()
{
    if (Q_TituloPagarAnexos->IsEmpty())
        return {};
    return AbreAnexo(OrigemAnexo::TituloPagar,
                     Q_TituloPagarAnexos->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).AsLargeInt(), PastaBase,
                     Abre);
}

} // namespace kf::payables
