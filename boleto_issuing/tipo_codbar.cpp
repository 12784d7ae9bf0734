// The bar-code layouts of a bank (tipo_codbar.h).
#include "boleto_issuing/tipo_codbar.h"

#include "boleto_issuing/banco_consulta.h"
#include "boleto_issuing/banco_detalhe.h"
#include "boleto_issuing/banco_lista.h"
#include "boleto_issuing/config_boleto.h"
#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "core/routines/database_routines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kf::boleto_issuing {

namespace {

// Captions hold accented letters as UTF-8 bytes; read as Latin-1, the "ç" of "Descrição" would
// show as two characters.
QString t8(const char* s) { return QString::fromUtf8(s); }

// An insert or edit not yet posted. Grava and editaCampo use it to tell whether the layout has a
// change to check or save.
bool editando(const db::Dataset& d)
{
    return d.State() == db::DataSetState::Insert || d.State() == db::DataSetState::Edit;
}

} // namespace

std::optional<QColor> corDoTextoTipo(bool padrao, bool selecionada)
{
    // An empty result, not a default colour, so that initStyleOption leaves the palette of an
    // ordinary row as it was.
    if (!padrao)
        return std::nullopt;
    return selecionada ? QColor(Qt::white) : QColor(Qt::blue);
}

// The dataset is kept as a plain pointer and read whenever a row is painted, so it has to outlive
// the delegate.
DestaquePadrao::DestaquePadrao(db::Dataset* tipos, QObject* parent) : QStyledItemDelegate(parent), tipos_(tipos) {}

void DestaquePadrao::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base fills the option from the model, which may set a foreground colour, so the
    // highlight has to be applied after it.
    QStyledItemDelegate::initStyleOption(option, index);
    // With the dataset closed, or without this column, the row keeps its normal colours.
    const db::Field* padrao = tipos_->Active() ? tipos_->FindField(QStringLiteral("CODIGO_BARRA_PADRAO")) : nullptr;
    if (!padrao)
        return;
    // The view's row number is used directly as the dataset's row, so the list must show the
    // records in dataset order.
    const bool ehPadrao = tipos_->displayTextAt(index.row(), padrao->Index()) == QLatin1String("1");
    if (const auto cor = corDoTextoTipo(ehPadrao, option->state.testFlag(QStyle::State_Selected))) {
        option->palette.setColor(QPalette::Text, *cor);
        // Styles draw a selected item with HighlightedText and the others with Text; setting both
        // makes the colour hold in either state.
        option->palette.setColor(QPalette::HighlightedText, *cor);
    }
}

// ---------------------------------------------------------------- layout form

TF_TipoCodBar::TF_TipoCodBar(TF_Banco_Detalhe* banco) : TF_DetailGrid2(banco), Banco(banco)
{
    setObjectName(QStringLiteral("F_TipoCodBar"));
    setWindowTitle(t8("Tipo de CodBar"));
    DS_TipoCodBar = new forms::TDataSource(this);
    // The form works on the bank form's own layout dataset, not on a copy: both share one cursor
    // and one edit state.
    DS_TipoCodBar->SetDataSet(banco->Q_TipoCodBar);

    // Rows are read from a view but written to the table CONFIG_BOLETO by the three statements
    // below. A view column they do not name, such as DESCRICAO_TIPO, is for display and is not
    // saved.
    Q_ConfigBoleto = CreateDataset<db::Query>(QStringLiteral("Q_ConfigBoleto"));
    Q_ConfigBoleto->SetSQLText(QStringLiteral("SELECT * FROM KEPRA_FIN.V_CONFIG_BOLETO\n"
                                              " WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
                                              " ORDER BY TIPO, ORDEM"));
    Q_ConfigBoleto->SetCachedUpdates(true);
    UpdateSQL_ConfigBoleto.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO KEPRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, NOME_CAMPO,\n"
        "       DESCRICAO, POSICAO, TAMANHO, TIPO)\n"
        "VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM, :NOME_CAMPO, :DESCRICAO, :POSICAO,\n"
        "       :TAMANHO, :TIPO)")};
    // The key is among the columns set, so the row is found by its value before the edit, the
    // parameter with the OLD_ prefix.
    UpdateSQL_ConfigBoleto.ModifySQL = QStringList{QStringLiteral(
        "UPDATE KEPRA_FIN.CONFIG_BOLETO SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO,\n"
        "       ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO, ORDEM = :ORDEM,\n"
        "       NOME_CAMPO = :NOME_CAMPO, DESCRICAO = :DESCRICAO, POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO\n"
        " WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    UpdateSQL_ConfigBoleto.DeleteSQL = QStringList{QStringLiteral(
        "DELETE FROM KEPRA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
    Q_ConfigBoleto->SetUpdateObject(&UpdateSQL_ConfigBoleto);
    // Gives a new field its key from the sequence, the current layout's id, kind 0 and the next
    // free order.
    Q_ConfigBoleto->OnNewRecord = [this](db::Dataset& d) {
        const QVariant tipo = IdTipo();
        d.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
            .SetValue(ProximoSequencial(QStringLiteral("KEPRA_FIN.SQ_CONFIG_BOLETO")));
        d.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(tipo);
        d.FieldByName(QStringLiteral("TIPO")).SetValue(0);
        // The maximum is taken over kind 0 alone, to match the TIPO set just above; change one and
        // the other must follow. With 7 as the highest order of that kind, the new field gets 8.
        d.FieldByName(QStringLiteral("ORDEM"))
            .SetValue(1 + contagemDe(QStringLiteral("SELECT MAX(ORDEM) FROM KEPRA_FIN.CONFIG_BOLETO\n"
                                                    " WHERE ID_TIPO_CODBAR = :TIPO AND TIPO = 0"),
                                     {{"TIPO", tipo}}));
    };

    auto* v = new QVBoxLayout(ClientArea());
    auto* f = new QFormLayout;
    const auto edit = [this](const QString& nome, const char* campo) {
        auto* e = new forms::TDBEdit(ClientArea());
        e->setObjectName(nome);
        e->SetDataSource(DS_TipoCodBar);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    DBEditCodigo = edit(QStringLiteral("DBEditCodigo"), "ID_TIPO_CODBAR");
    // The code is the key that the field rows point at, so it is shown but cannot be typed over.
    DBEditCodigo->SetReadOnly(true);
    DBEditDescricao = edit(QStringLiteral("DBEditDescricao"), "DESCRICAO");
    DBEditDescricao->setMaxLength(100);
    DBCheckBoxPadrao = new forms::TDBCheckBox(ClientArea());
    DBCheckBoxPadrao->setObjectName(QStringLiteral("DBCheckBoxPadrao"));
    DBCheckBoxPadrao->setText(t8("Padrão"));
    // Grava and DestaquePadrao compare the column with the text "1", so this value must stay in
    // step with them.
    DBCheckBoxPadrao->SetValueChecked(QStringLiteral("1"));
    DBCheckBoxPadrao->SetValueUnchecked(QStringLiteral("0"));
    DBCheckBoxPadrao->SetDataSource(DS_TipoCodBar);
    DBCheckBoxPadrao->SetDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    f->addRow(t8("Código"), DBEditCodigo);
    f->addRow(t8("Descrição"), DBEditDescricao);
    f->addRow(QString(), DBCheckBoxPadrao);
    v->addLayout(f);

    GridCampos = new forms::TcxGridDBTableView(ClientArea());
    GridCampos->setObjectName(QStringLiteral("GridCampos"));
    GridCampos->SetDataSet(Q_ConfigBoleto);
    const struct {
        const char* campo;
        const char* legenda;
        int largura;
    } colunas[] = {
        {"DESCRICAO_TIPO", "Tipo", 100}, {"ORDEM", "Ordem", 50},       {"DESCRICAO", "Descrição Campo", 200},
        {"NOME_CAMPO", "Campo", 200},    {"POSICAO", "Posição", 60}, {"TAMANHO", "Tamanho", 60},
    };
    for (const auto& c : colunas)
        GridCampos->CreateColumn(QStringLiteral("GridCampos") + QString::fromLatin1(c.campo), QString::fromLatin1(c.campo),
                                 t8(c.legenda), c.largura);
    GridCampos->ColumnByFieldName(QStringLiteral("DESCRICAO_TIPO"))->SetVisible(false);
    GridCampos->SetGroupByField(QStringLiteral("DESCRICAO_TIPO"));
    // Rows are not edited in place: a double click or the buttons below lead to the field form.
    GridCampos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grava can end in a silent abort, and an exception must not escape from a Qt slot, so the
    // handlers run inside guarded.
    connect(GridCampos, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { ModificaCampoClick(); }); });
    v->addWidget(GridCampos);
    auto* botoes = new QHBoxLayout;
    const struct {
        QPushButton** botao;
        const char* nome;
        const char* legenda;
        void (TF_TipoCodBar::*acao)();
    } comandos[] = {
        {&B_AdicionaCampo, "B_AdicionaCampo", "Adiciona", &TF_TipoCodBar::AdicionaCampoClick},
        {&B_ModificaCampo, "B_ModificaCampo", "Modifica", &TF_TipoCodBar::ModificaCampoClick},
        {&B_ExcluiCampo, "B_ExcluiCampo", "Exclui", &TF_TipoCodBar::ExcluiCampoClick},
    };
    for (const auto& c : comandos) {
        auto* b = new QPushButton(t8(c.legenda), ClientArea());
        b->setObjectName(QString::fromLatin1(c.nome));
        // The connection outlives the local table, so the member pointer is copied. The inner
        // lambda may capture by reference because it runs at once.
        const auto acao = c.acao;
        connect(b, &QPushButton::clicked, this, [this, acao] { guarded([&] { (this->*acao)(); }); });
        botoes->addWidget(b);
        *c.botao = b;
    }
    botoes->addStretch();
    v->addLayout(botoes);
}

void TF_TipoCodBar::FormCreate(QObject* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEditDescricao;
    // One field form, created here and reused by the add, modify and delete commands, which
    // therefore need FormCreate to have run.
    F_Config_Boleto = forms::CreateForm<TF_Config_Boleto>(this);
}

void TF_TipoCodBar::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    // The bank form may stand on another layout than at the last showing, so the fields are read
    // again each time.
    AbreCampos();
}

QVariant TF_TipoCodBar::IdTipo() const
{
    // Follows the bank form's current row: after its cursor moves, the same call gives another
    // layout's id.
    return Banco->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
}

void TF_TipoCodBar::AbreCampos()
{
    // A new parameter value takes effect at the next open, hence close, set, open. The previous
    // row position is lost, which is why editaCampo locates it again.
    Q_ConfigBoleto->Close();
    Q_ConfigBoleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(IdTipo());
    Q_ConfigBoleto->Open();
}

void TF_TipoCodBar::Grava()
{
    // Moves what is still being typed in a control into the record; without it the check below
    // could read the old values.
    DS_TipoCodBar->UpdateRecord();
    db::Query& tipos = *Banco->Q_TipoCodBar;
    if (editando(tipos)) {
        const bool marcado = tipos.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).AsString() == QLatin1String("1");
        // The layout's own id is left out, so saving the standard layout again does not count
        // itself. If layout 3 is standard, saving 3 finds 0 others and passes, while marking 5
        // finds 1 and is refused.
        const qint64 outros = contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.TIPO_CODBAR\n"
                                                        " WHERE CODIGO_BANCO = :BANCO AND ID_TIPO_CODBAR <> :TIPO\n"
                                                        "   AND CODIGO_BARRA_PADRAO = 1"),
                                         {{"BANCO", tipos.FieldByName(QStringLiteral("CODIGO_BANCO")).Value()},
                                          {"TIPO", IdTipo()}});
        if (marcado && outros > 0) {
            MessageBox(t8("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."),
                       t8(".:: Informação ::."), MsgType::Information, mbOK);
            // Refused: the form stays open with the record in edit.
            SilentAbort();
        }
        // An empty or unexpected value counts as not marked, so the column is stored as 1 or 0.
        tipos.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).SetValue(marcado ? 1 : 0);
    }
    TF_DetailGrid2::Grava();
}

// Shared road of add and modify: save a pending layout, open the field form, read the list again
// and return to the row that was current.
void TF_TipoCodBar::editaCampo(bool novo)
{
    db::Query& tipos = *Banco->Q_TipoCodBar;
    // The layout is saved before its fields, so that no field is added under an unsaved one. When
    // Grava refuses, its abort ends this method and the field form does not open.
    if (editando(tipos)) {
        db::Query* principal = MainTable;
        MainTable = &tipos;
        Grava();
        MainTable = principal;
    }
    // Puts a layout in browse state back in edit, so the open form goes on editing it and a later
    // Grava runs its standard-layout check.
    if (tipos.State() == db::DataSetState::Browse)
        tipos.Edit();
    // Taken before the list is reopened. After an add this is the row that was current before, not
    // the new one; from an empty list it is null and nothing is located.
    const QVariant lembrado =
        Q_ConfigBoleto->IsEmpty() ? QVariant() : Q_ConfigBoleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).Value();
    if (novo)
        F_Config_Boleto->NovoRegistro(Q_ConfigBoleto);
    else if (!Q_ConfigBoleto->IsEmpty())
        F_Config_Boleto->AlteraRegistro(Q_ConfigBoleto);
    // The kind's description and the row order come from the query, so a changed field shows
    // properly after a fresh read.
    AbreCampos();
    if (!lembrado.isNull())
        Q_ConfigBoleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), {lembrado});
}

void TF_TipoCodBar::AdicionaCampoClick() { editaCampo(true); }

void TF_TipoCodBar::ModificaCampoClick() { editaCampo(false); }

void TF_TipoCodBar::ExcluiCampoClick()
{
    if (!Q_ConfigBoleto->IsEmpty())
        F_Config_Boleto->ExcluiRegistro(Q_ConfigBoleto);
    // Same return to edit as in editaCampo, done even when there was no field to delete.
    if (Banco->Q_TipoCodBar->State() == db::DataSetState::Browse)
        Banco->Q_TipoCodBar->Edit();
}

// ---------------------------------------------------------------- deletion

void ExcluiTipoCodBar(TF_Banco_Detalhe& banco)
{
    db::Query& tipos = *banco.Q_TipoCodBar;
    if (tipos.IsEmpty()) {
        MessageBox(t8("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"), t8(".:: Advertência ::."),
                   MsgType::Warning, mbOK);
        return;
    }
    // Kept in a variable because the final count needs it after the record, and with it the
    // cursor's row, may be gone.
    const QVariant id = tipos.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value();
    const qint64 campos = contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :TIPO"),
                                     {{"TIPO", id}});
    // A layout without fields skips this question. With fields, any answer but Yes leaves before
    // the unit of work starts, so nothing has changed.
    if (campos > 0
        && MessageBox(t8("Existem registros de campos para esse tipo de CodBar.") + QLatin1Char('\r')
                          + t8("Deseja excluir eles para poder continuar?"),
                      t8(".:: Confirmação ::."), MsgType::Confirmation, mbYes | mbNo)
               != mrYes)
        return;
    // Fields and layout go together: the record's own confirmation comes
    // after the fields were deleted inside the unit, and a No rolls them back.
    db::UnitOfWork unidade(db::Database::require(tipos.DatabaseName()), db::UnitOfWork::Mode::ReadWrite,
                           QStringLiteral("kf_exclui_tipo_codbar"));
    executa(QStringLiteral("DELETE FROM KEPRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :TIPO"), {{"TIPO", id}});
    banco.F_TipoCodBar->ExcluiRegistro(banco.Q_TipoCodBar);
    // Whether the user confirmed is read from the table itself: 0 rows means the layout was
    // deleted and the unit is committed, 1 row means it is still there and the fields come back.
    if (contagemDe(QStringLiteral("SELECT COUNT(1) FROM KEPRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :TIPO"),
                   {{"TIPO", id}})
        == 0)
        unidade.commit();
    else
        unidade.rollback();
}

} // namespace kf::boleto_issuing
