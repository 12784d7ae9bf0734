// The return-reason register (motivos_devolucao.h).
#include "goods_returns/motivos_devolucao.h"

#include "core/app/application.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace kf::goods_returns {

// Set by MostraMotivosDevolucao while the window is open and null at other times.
TF_MotivoDevolucao* F_MotivoDevolucao = nullptr;

namespace {

// For texts with accents: the literals are UTF-8 and fromLatin1 would spoil them. Field and object
// names are plain ASCII and go through fromLatin1.
QString t8(const char* s) { return QString::fromUtf8(s); }

// Must agree with the DECODE in the list query, where 0 is Não and anything else Sim; otherwise a
// row would change its text when the list is reread.
QString simNao(const db::Field& flag) { return flag.AsInteger() != 0 ? t8("Sim") : t8("Não"); }

// The grid's columns: field, caption, width.
const struct {
    // The first column must be a field of the list query and also gives the grid column its object
    // name. The flags are shown through their text fields, not as 0 and 1.
    const char* campo;
    const char* legenda;
    int largura;
} kColunas[] = {
    {"CODIGO_MOTIVO_DEVOLUCAO_VENDA", "Código", 60},
    {"DESCRICAO", "Descrição", 300},
    {"DESCRICAO_QUEBRA_PESO", "Quebra de Peso", 100},
    {"DESCRICAO_CONFIRMAR", "Confirmar Motivo", 110},
};

// The check boxes of the record form: member, name, caption, field.
struct Marca {
    // A pointer to the form's field, through which the form's constructor stores the box it
    // creates.
    forms::TDBCheckBox* TF_MotivoDevolucaoDetalhe::*membro;
    const char* nome;
    const char* legenda;
    const char* campo;
};
// The boxes appear on the form in this order. A new line here creates and binds its box, but the
// field must also be in the list query and in the insert and update statements to be saved.
const Marca kMarcas[] = {
    {&TF_MotivoDevolucaoDetalhe::DBCheckBoxQuebraPeso, "DBCheckBoxQuebraPeso", "Quebra de Peso", "QUEBRA_PESO"},
    {&TF_MotivoDevolucaoDetalhe::DBCheckBoxConfirmar, "DBCheckBoxConfirmar", "Confirmar Motivo na Recepção Física",
     "CONFIRMAR_MOTIVO"},
    {&TF_MotivoDevolucaoDetalhe::DBCheckBoxAtivo, "DBCheckBoxAtivo", "Ativo", "ATIVO"},
};

} // namespace

// ---------------------------------------------------------------- list

TF_MotivoDevolucaoDetalhe* F_MotivoDevolucaoDetalhe = nullptr;

TF_MotivoDevolucao::TF_MotivoDevolucao(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_MotivoDevolucao"));
    setWindowTitle(t8("Motivo Devolução"));
    Q_MotivoDevolucao = CreateDataset<db::Query>(QStringLiteral("Q_MotivoDevolucao"));
    // The list holds either active or inactive reasons, never both. The Sim and Não texts are
    // computed by the query, so they are not in the statements below and have to be kept up to
    // date by the dataset events.
    Q_MotivoDevolucao->SetSQLText(QStringLiteral(
        "/*PRG#5134*/ SELECT M.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO, M.QUEBRA_PESO, M.CONFIRMAR_MOTIVO,\n"
        "       M.ID_SETOR_OCORRENCIA_DEVOLUCAO, M.ATIVO, M.GERA_ENTRADA_ESTOQUE, M.EFETUA_ABATIMENTO_TITULO,\n"
        "       M.CODIGO_BAIXA_DEVOLUCAO, M.DEDUZIR_COTA_VENDA, M.GERA_DEBITO_COMISSAO_AGENTE,\n"
        "       M.INSTRUCAO_COBRANCA_COM_ENVIO, M.INSTRUCAO_COBRANCA_SEM_ENVIO,\n"
        "       DECODE(NVL(M.QUEBRA_PESO, 0), 0, 'Não', 'Sim') DESCRICAO_QUEBRA_PESO,\n"
        "       DECODE(NVL(M.CONFIRMAR_MOTIVO, 0), 0, 'Não', 'Sim') DESCRICAO_CONFIRMAR\n"
        "  FROM KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA M\n"
        " WHERE M.ATIVO = :ATIVO\n"
        " ORDER BY M.CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    Q_MotivoDevolucao->SetCachedUpdates(true);
    UpdateSQL1.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO,\n"
        "       CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO)\n"
        "VALUES (:CODIGO_MOTIVO_DEVOLUCAO_VENDA, :DESCRICAO, :QUEBRA_PESO, :CONFIRMAR_MOTIVO,\n"
        "       :ID_SETOR_OCORRENCIA_DEVOLUCAO, :ATIVO)")};
    // The key is found by its OLD_ value and is not itself updated. Columns the list reads but
    // this statement omits, such as GERA_ENTRADA_ESTOQUE, keep their stored values.
    UpdateSQL1.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA SET DESCRICAO = :DESCRICAO, QUEBRA_PESO = :QUEBRA_PESO,\n"
        "       CONFIRMAR_MOTIVO = :CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO = :ID_SETOR_OCORRENCIA_DEVOLUCAO,\n"
        "       ATIVO = :ATIVO\n"
        " WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA")};
    UpdateSQL1.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA\n"
        " WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA")};
    Q_MotivoDevolucao->SetUpdateObject(&UpdateSQL1);
    // Both events belong to the dataset, so the defaults and the texts are also set when the
    // record form, which edits this same query, inserts or posts.
    Q_MotivoDevolucao->OnNewRecord = [this](db::Dataset& d) { Q_MotivoDevolucaoAfterInsert(d); };
    Q_MotivoDevolucao->BeforePost = [this](db::Dataset& d) { Q_MotivoDevolucaoBeforePost(d); };

    DS_MainTable = new forms::TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(Q_MotivoDevolucao);

    auto* layout = new QVBoxLayout(ClientArea());
    rdgAtivos = new forms::TRadioGroup(ClientArea());
    rdgAtivos->setObjectName(QStringLiteral("rdgAtivos"));
    // AtivoSelecionado depends on this order: index 0 is active and index 1 inactive.
    rdgAtivos->SetItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    // Chosen before OnClick is assigned, so it cannot start rdgAtivosClick, which uses DBGrid1
    // before that grid exists.
    rdgAtivos->SetItemIndex(0);
    rdgAtivos->OnClick = [this](QObject*) { rdgAtivosClick(); };
    layout->addWidget(rdgAtivos);

    DBGrid1 = new forms::TDBGrid(ClientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Q_MotivoDevolucao);
    for (const auto& c : kColunas)
        DBGrid1->CreateColumn(QStringLiteral("DBGrid1") + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                              t8(c.legenda), c.largura);
    // Rows are changed only in the record form, which a double click opens just as the alter
    // button does.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { B_AlteraClick(this); }); });
    connect(DBGrid1, &forms::DataGrid::TitleClick, this, [this](forms::GridColumn* c) { guarded([&] { OnCliqueTitulo(c); }); });
}

void TF_MotivoDevolucao::FormCreate(QObject* Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    // The button handlers below pass MainTable to the record form, so it must be set before any of
    // them can run.
    MainTable = Q_MotivoDevolucao;
    Grid = DBGrid1;
    Q_MotivoDevolucao->ParamByName(QStringLiteral("ATIVO")).SetAsInteger(AtivoSelecionado());
    // One record form serves the list for its whole life. It is created after the constructor has
    // finished because its controls bind to DS_MainTable.
    F_MotivoDevolucaoDetalhe = forms::CreateForm<TF_MotivoDevolucaoDetalhe>(this);
    // The register offers the listing of the view shown.
    B_Print->setEnabled(true);
}

void TF_MotivoDevolucao::FormShow(QObject* Sender)
{
    TF_EntryGrid2::FormShow(Sender);
    // The first opening of the query; until the window is shown the list stays closed.
    ReabreLista();
}

void TF_MotivoDevolucao::FormDestroy(QObject* Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    // The record form is freed with the list it is bound to, and the pointer is cleared so that
    // nothing reaches the freed form.
    if (F_MotivoDevolucaoDetalhe) {
        freeWindow(F_MotivoDevolucaoDetalhe);
        F_MotivoDevolucaoDetalhe = nullptr;
    }
}

// The value for the ATIVO parameter: "Inativo" gives 0, and "Ativo" or no choice gives 1.
int TF_MotivoDevolucao::AtivoSelecionado() const { return rdgAtivos->ItemIndex() == 1 ? 0 : 1; }

void TF_MotivoDevolucao::ReabreLista()
{
    // The parameter is bound while the query is closed, so the new result follows the choice on
    // screen.
    Q_MotivoDevolucao->Close();
    Q_MotivoDevolucao->ParamByName(QStringLiteral("ATIVO")).SetAsInteger(AtivoSelecionado());
    Q_MotivoDevolucao->Open();
}

void TF_MotivoDevolucao::rdgAtivosClick()
{
    ReabreLista();
    DBGrid1->setFocus();
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoAfterInsert(db::Dataset& d)
{
    // The code field is read-only on the form and the insert statement takes it as a parameter, so
    // it has to be filled here.
    d.FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))
        .SetValue(ProximoSequencial(QStringLiteral("KEPRA_VEN.SQ_MOTIVO_DEVOLUCAO_VENDA")));
    d.FieldByName(QStringLiteral("QUEBRA_PESO")).SetValue(0);
    d.FieldByName(QStringLiteral("CONFIRMAR_MOTIVO")).SetValue(1);
    // A new row has not been through the query's DECODE, so the texts are set by hand to match the
    // flags above: 1 reads Sim and 0 reads Não.
    d.FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).SetValue(t8("Sim"));
    d.FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).SetValue(t8("Não"));
    d.FieldByName(QStringLiteral("ATIVO")).SetValue(1);
}

void TF_MotivoDevolucao::Q_MotivoDevolucaoBeforePost(db::Dataset& d)
{
    // The check boxes change only the flags. Without this the grid would go on showing the old
    // words until the list is read again.
    d.FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO")).SetValue(simNao(d.FieldByName(QStringLiteral("QUEBRA_PESO"))));
    d.FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR")).SetValue(simNao(d.FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))));
}

void TF_MotivoDevolucao::B_NovoClick(QObject* Sender)
{
    TF_EntryGrid2::B_NovoClick(Sender);
    F_MotivoDevolucaoDetalhe->NovoRegistro(MainTable);
}

void TF_MotivoDevolucao::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    // With an empty list there is no record to open, so the form stays closed.
    if (!MainTable->IsEmpty())
        F_MotivoDevolucaoDetalhe->AlteraRegistro(MainTable);
}

void TF_MotivoDevolucao::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    // The deletion is carried out through the record form, and an empty list has nothing to
    // delete.
    if (!MainTable->IsEmpty())
        F_MotivoDevolucaoDetalhe->ExcluiRegistro(MainTable);
}

void TF_MotivoDevolucao::B_PrintClick(QObject* Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// ---------------------------------------------------------------- record form

TF_MotivoDevolucaoDetalhe::TF_MotivoDevolucaoDetalhe(TF_MotivoDevolucao* lista) : TF_DetailGrid2(lista), Lista(lista)
{
    setObjectName(QStringLiteral("F_MotivoDevolucaoDetalhe"));
    setWindowTitle(t8("Motivo Devolução Detalhe"));
    qrySetorOcorrenciaDevolucao = CreateDataset<db::Query>(QStringLiteral("qrySetorOcorrenciaDevolucao"));
    qrySetorOcorrenciaDevolucao->SetSQLText(QStringLiteral(
        "SELECT ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO FROM KEPRA_VEN.SETOR_OCORRENCIA_DEVOLUCAO ORDER BY DESCRICAO"));
    DS_Setor = new forms::TDataSource(this);
    DS_Setor->SetDataSet(qrySetorOcorrenciaDevolucao);

    auto* f = new QFormLayout(ClientArea());
    const auto edit = [this](const char* nome, const char* campo) {
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(nome));
        // The edits bind to the list's data source, so the form has no copy of the record: what is
        // typed goes into the current row of the list query.
        e->SetDataSource(Lista->DS_MainTable);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    DBEditCodigo = edit("DBEditCodigo", "CODIGO_MOTIVO_DEVOLUCAO_VENDA");
    DBEditCodigo->SetReadOnly(true);
    DBEditDescricao = edit("DBEditDescricao", "DESCRICAO");
    DBEditDescricao->setMaxLength(60);
    f->addRow(t8("Código"), DBEditCodigo);
    f->addRow(t8("Descrição"), DBEditDescricao);
    for (const Marca& m : kMarcas) {
        auto* c = new forms::TDBCheckBox(ClientArea());
        c->setObjectName(QString::fromLatin1(m.nome));
        c->setText(t8(m.legenda));
        // The values checked and unchecked are the 1 and 0 the table stores, the same that the
        // DECODE and simNao read.
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        c->SetDataSource(Lista->DS_MainTable);
        c->SetDataField(QString::fromLatin1(m.campo));
        f->addRow(QString(), c);
        this->*m.membro = c;
    }
    DBLookupSetor = new forms::TDBLookupComboBox(ClientArea());
    DBLookupSetor->setObjectName(QStringLiteral("DBLookupSetor"));
    // Two sources meet here: the sector query supplies the lines and their descriptions, while the
    // chosen key is written to the reason's own row.
    DBLookupSetor->SetListSource(DS_Setor);
    DBLookupSetor->SetKeyField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    DBLookupSetor->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupSetor->SetDataSource(Lista->DS_MainTable);
    DBLookupSetor->SetDataField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    f->addRow(t8("Setor Ocorrência"), DBLookupSetor);
}

void TF_MotivoDevolucaoDetalhe::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // The code cannot be typed, so the description is the first field to fill in.
    FirstTabField = DBEditDescricao;
}

void TF_MotivoDevolucaoDetalhe::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    db::Query& motivos = *Lista->Q_MotivoDevolucao;
    // A reason already saved with QUEBRA_PESO 1 gets its box locked: the flag can be switched on,
    // but not off once it is stored. A new record is left out of the test, so the user may tick
    // and untick it until it is saved.
    const bool salvoComQuebra = motivos.State() != db::DataSetState::Insert
        && motivos.FieldByName(QStringLiteral("QUEBRA_PESO")).AsInteger() == 1;
    DBCheckBoxQuebraPeso->SetReadOnly(salvoComQuebra);
    // Read again at each showing, so a sector registered in the meantime appears in the list.
    qrySetorOcorrenciaDevolucao->Close();
    qrySetorOcorrenciaDevolucao->Open();
}

void TF_MotivoDevolucaoDetalhe::FormClose(QObject* Sender, forms::TCloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    // caNone means the closing was refused. The form stays on screen and still needs its sectors
    // and the current row.
    if (Action == forms::caNone)
        return;
    qrySetorOcorrenciaDevolucao->Close();
    // Rereading applies the filter again: a reason changed from active to inactive leaves the
    // "Ativo" list, since the query asks for ATIVO = 1.
    Lista->ReabreLista();
    Lista->DBGrid1->setFocus();
}

// ---------------------------------------------------------------- opening

void MostraMotivosDevolucao(QWidget* owner)
{
    F_MotivoDevolucao = forms::CreateForm<TF_MotivoDevolucao>(owner);
    // Freeing in a destructor covers both ways out, the normal closing and an exception from exec.
    // The global pointer is cleared before the window is freed, so it does not point at a window
    // being destroyed.
    struct Libera {
        ~Libera()
        {
            TF_MotivoDevolucao* f = F_MotivoDevolucao;
            F_MotivoDevolucao = nullptr;
            freeWindow(f);
        }
    } libera;
    F_MotivoDevolucao->exec();
}

} // namespace kf::goods_returns
