// The fields of a bar-code layout (TF_Config_Boleto) and the copy of a layout
// to another bank (TF_Copia_Config_Boleto).
//
// Decisions a reader might question:
// - A field's name is checked against the dictionary with the name bound as a
//   value (ALL_TAB_COLUMNS gives names in upper case), never written into the
//   statement.
// - The copy runs in a unit of work: its own transaction, or a savepoint of
//   a transaction the caller holds, which it never commits or rolls back.
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/detail_grid.h"

class QLabel;
class QLineEdit;

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TEdit;
class TcxDBRadioGroup;
} // namespace kf::forms

namespace kf::boleto_issuing {

class TF_TipoCodBar;

// The name is a column of KEPRA_FIN.TITULO_PAGAR_MODALIDADE.
bool NomeCampoValido(const QString& nome);

class TF_Config_Boleto : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Config_Boleto(TF_TipoCodBar* tipo);

    TF_TipoCodBar* Tipo = nullptr;
    forms::TDataSource* DS_ConfigBoleto = nullptr;
    forms::TDBEdit* DBEditOrdem = nullptr;
    forms::TDBEdit* DBEditCampo = nullptr;
    forms::TDBEdit* DBEditDescricao = nullptr;
    forms::TDBEdit* DBEditPosicao = nullptr;
    forms::TDBEdit* DBEditTamanho = nullptr;
    forms::TcxDBRadioGroup* DBRadioGroupTipo = nullptr;

    void FormCreate(QObject* Sender) override;
    // Refuses a name that is not a column, then saves.
    void Grava() override;
    // Leaving the name: refused with the error, or filling an empty
    // description of a new field. False when refused.
    bool DBEditCampoExit();
    // The dictionary lookup ("Nome do Campo").
    void PesquisaCampo();
};

class TF_Copia_Config_Boleto : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Copia_Config_Boleto(QWidget* parent = nullptr);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    QLabel* LabelBancoOrigem = nullptr;
    QLabel* LabelTipoOrigem = nullptr;
    forms::TEdit* EditBancoDestino = nullptr;
    QLabel* LabelNomeDestino = nullptr;
    // The new layout's key after a copy (0: none made).
    qint64 NovoTipo = 0;

    // Fills the source labels from codigoBancoOrigem and idTipoCodBarOrigem.
    void MostraOrigem();
    // Leaving the bank edit: the bank's name, or nothing for 0.
    void EditBancoDestinoExit();
    void PesquisaBanco();
    // Checks the destination and copies; the dialog closes unless the bank
    // is unknown.
    void B_OKClick(QObject* Sender) override;
};

} // namespace kf::boleto_issuing
