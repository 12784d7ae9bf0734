// The bar-code layouts of a bank: the layout record form TF_TipoCodBar with
// its field grid, the standard layout's highlight in the bank form's list,
// and the deletion of a layout with its fields.
//
// Decisions a reader might question:
// - Deleting a layout that has fields asks the field question, then deletes
//   the fields and the layout in one unit of work: a No to the record's own
//   confirmation rolls the fields back, so a layout never loses its fields
//   without being deleted itself.
// - The field grid groups its rows by the kind's description (the hidden
//   column "Tipo"), groups always expanded; the list is read ordered by kind
//   and order, so the groups and their fields come in that order.
#pragma once

#include "core/db/dataset.h"
#include "core/forms/detail_grid.h"

#include <QColor>
#include <QStyledItemDelegate>

class QPushButton;

namespace kf::db {
class Query;
}

namespace kf::forms {
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TcxGridDBTableView;
} // namespace kf::forms

namespace kf::boleto_issuing {

class TF_Banco_Detalhe;
class TF_Config_Boleto;

// The text colour of a layout's row: blue for the standard layout, white on
// the selected row; nothing (the grid's own) for the others.
std::optional<QColor> corDoTextoTipo(bool padrao, bool selecionada);

// Paints the standard layout's row by corDoTextoTipo.
class DestaquePadrao : public QStyledItemDelegate {
public:
    DestaquePadrao(db::Dataset* tipos, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    db::Dataset* tipos_;
};

class TF_TipoCodBar : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_TipoCodBar(TF_Banco_Detalhe* banco);

    TF_Banco_Detalhe* Banco = nullptr;
    forms::TDataSource* DS_TipoCodBar = nullptr;
    forms::TDBEdit* DBEditCodigo = nullptr;
    forms::TDBEdit* DBEditDescricao = nullptr;
    forms::TDBCheckBox* DBCheckBoxPadrao = nullptr;
    db::Query* Q_ConfigBoleto = nullptr;
    db::UpdateSQL UpdateSQL_ConfigBoleto;
    forms::TcxGridDBTableView* GridCampos = nullptr;
    QPushButton* B_AdicionaCampo = nullptr;
    QPushButton* B_ModificaCampo = nullptr;
    QPushButton* B_ExcluiCampo = nullptr;
    TF_Config_Boleto* F_Config_Boleto = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Refuses a second standard layout of the bank, then saves.
    void Grava() override;

    QVariant IdTipo() const;
    void AbreCampos();
    void AdicionaCampoClick();
    void ModificaCampoClick();
    void ExcluiCampoClick();

private:
    void editaCampo(bool novo);
};

// "Exclui" of the bank form's layout list.
void ExcluiTipoCodBar(TF_Banco_Detalhe& banco);

} // namespace kf::boleto_issuing
