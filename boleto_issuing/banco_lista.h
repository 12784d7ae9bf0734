// The bank register's list: every bank of KEPRA_FIN.BANCO in a grid, with
// new, change and delete through the bank record form. The list owns the
// bank dataset (Q_Banco, cached, written by its update object) and its data
// source DS_Banco, which the record form and the cheque-position dialogs bind
// to, so all of them work on the same row.
//
// Decisions a reader might question:
// - The update object's column lists come from one table of the groups the
//   register writes (identity, electronic payment files, cheque printing,
//   boleto numbering and the "other" group written back as read); the
//   read-only group is never written. Update and delete go by the old code.
// - NUMERO_INICIAL_REMESSA_PAGFOR is written as 1 when empty, and the record
//   form raises a value below 1 to 1 before the post.
#pragma once

#include "core/db/dataset.h"
#include "core/forms/entry_grid.h"

#include <QStringList>

namespace kf::db {
class Query;
}

namespace kf::forms {
class TDataSource;
class TDBGrid;
} // namespace kf::forms

namespace kf::boleto_issuing {

class TF_Banco_Detalhe;

class TF_Banco : public forms::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco(QWidget* parent = nullptr);

    db::Query* Q_Banco = nullptr;
    db::UpdateSQL UpdateSQL_Banco;
    forms::TDataSource* DS_Banco = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr;
    // Created with the list, freed with it.
    TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;

    // The columns the update object writes, by group.
    static const QStringList& ColunasGravadas();

private:
    void valoresPadrao(db::Dataset& banco);
};

// The list window the payable modality opens ("Cadastrar Bancos").
extern TF_Banco* F_Banco;

// Opens the list as the modality window does: created into F_Banco, shown
// modally, freed. `codigo` positions it on a bank first (0: none).
void MostraCadastroBancos(int codigo = 0);

} // namespace kf::boleto_issuing
