// The register of the reasons for which sold goods come back
// (KEPRA_VEN.MOTIVO_DEVOLUCAO_VENDA): the list window TF_MotivoDevolucao,
// one view per state ("Ativo"/"Inativo"), and its record form
// TF_MotivoDevolucaoDetalhe, which edits the list's current row.
//
// Decisions a reader might question:
// - A new reason takes its code from the sequence when the row is inserted,
//   so a cancelled new reason uses up a value; the code is never typed.
// - The grid's "Sim"/"Não" texts are computed by the query and set again
//   before a post, so a row shows its flags before it is read back.
// - "Quebra de Peso" cannot be unticked on a saved reason: a weight loss,
//   once recorded, is not turned back from here.
#pragma once

#include "core/db/dataset.h"
#include "core/forms/detail_grid.h"
#include "core/forms/entry_grid.h"

namespace kf::db {
class Query;
}

namespace kf::forms {
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TRadioGroup;
} // namespace kf::forms

namespace kf::goods_returns {

class TF_MotivoDevolucao;

class TF_MotivoDevolucaoDetalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_MotivoDevolucaoDetalhe(TF_MotivoDevolucao* lista);

    TF_MotivoDevolucao* Lista = nullptr;
    forms::TDBEdit* DBEditCodigo = nullptr;
    forms::TDBEdit* DBEditDescricao = nullptr;
    forms::TDBCheckBox* DBCheckBoxQuebraPeso = nullptr;
    forms::TDBCheckBox* DBCheckBoxConfirmar = nullptr;
    forms::TDBCheckBox* DBCheckBoxAtivo = nullptr;
    forms::TDBLookupComboBox* DBLookupSetor = nullptr;
    db::Query* qrySetorOcorrenciaDevolucao = nullptr;
    forms::TDataSource* DS_Setor = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;
};

class TF_MotivoDevolucao : public forms::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_MotivoDevolucao(QWidget* parent = nullptr);

    db::Query* Q_MotivoDevolucao = nullptr;
    db::UpdateSQL UpdateSQL1;
    forms::TDataSource* DS_MainTable = nullptr;
    forms::TRadioGroup* rdgAtivos = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void B_PrintClick(QObject* Sender) override;
    void rdgAtivosClick();

    // 1 for "Ativo", 0 for "Inativo".
    int AtivoSelecionado() const;
    // Closes the list and opens it again on the selected state.
    void ReabreLista();

private:
    void Q_MotivoDevolucaoAfterInsert(db::Dataset& d);
    void Q_MotivoDevolucaoBeforePost(db::Dataset& d);
};

// The list the goods-return wizard opens from its reason step: created into
// F_MotivoDevolucao owned by `owner`, shown modally, freed.
extern TF_MotivoDevolucao* F_MotivoDevolucao;
void MostraMotivosDevolucao(QWidget* owner = nullptr);

// The record form of the reasons list: created with the list, freed and
// cleared with it.
extern TF_MotivoDevolucaoDetalhe* F_MotivoDevolucaoDetalhe;

} // namespace kf::goods_returns
