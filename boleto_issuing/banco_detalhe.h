// The bank record form and its history dialog. The record form edits the row
// of the bank list's dataset through the list's data source; its tabs hold
// the electronic-payment settings, the drawn cheque (whose buttons open the
// cheque-position dialogs), the bar-code layouts, the statement histories and
// the financial products of the bank.
//
// Decisions a reader might question:
// - A sub-list command (histories, products, layouts) saves a bank being
//   inserted or edited first and puts it back into edit: the sub-rows point at
//   the bank's row, which must exist before them.
// - Product links are written at once, each in a unit of work (a savepoint
//   inside a transaction the caller holds), never ending another's work.
// - Code, name and "Banco Correspondente" are read-only for a bank on which a
//   boleto approval row depends, directly or through a correspondent account.
#pragma once

#include "core/db/dataset.h"
#include "core/forms/detail_grid.h"

namespace kf::db {
class Query;
}

namespace kf::forms {
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TcxDBRadioGroup;
class TcxGridDBTableView;
} // namespace kf::forms

class QLabel;
class QPushButton;
class QTabWidget;

namespace kf::boleto_issuing {

class TF_Banco;
class TF_Banco_Detalhe_Extrato_Bancario;
class TF_TipoCodBar;

class TF_Banco_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco_Detalhe(TF_Banco* lista);

    TF_Banco* Lista = nullptr;
    // Header.
    forms::TDBEdit* DBEditCodigo = nullptr;
    forms::TDBEdit* DBEditNome = nullptr;
    forms::TDBEdit* DBEditHomePage = nullptr;
    forms::TDBCheckBox* DBCheckBoxCorrespondente = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "Pagamento Eletrônico".
    forms::TDBEdit* DBEditRemessa = nullptr;
    forms::TDBEdit* DBEditRetorno = nullptr;
    forms::TDBComboBox* DBComboBoxLeiaute = nullptr;
    forms::TDBEdit* DBEditISPB = nullptr;
    forms::TDBEdit* DBEditVersao = nullptr;
    forms::TDBEdit* DBEditDensidade = nullptr;
    forms::TDBEdit* DBEditNumeroInicial = nullptr;
    // "Cheque": the drawn cheque's buttons and the four numbers.
    QPushButton* B_Valor = nullptr;
    QPushButton* B_Extenso1 = nullptr;
    QPushButton* B_Extenso2 = nullptr;
    QPushButton* B_Nominal = nullptr;
    QPushButton* B_Data = nullptr;
    QPushButton* B_Ano = nullptr;
    QPushButton* B_Vencimento = nullptr;
    forms::TDBEdit* DBEditLinhas = nullptr;
    forms::TDBEdit* DBEditLargura = nullptr;
    forms::TDBEdit* DBEditDigito = nullptr;
    forms::TDBEdit* DBEditCheques = nullptr;
    // "Tipos de Códigos de Barra".
    db::Query* Q_TipoCodBar = nullptr;
    db::UpdateSQL UpdateSQL_TipoCodBar;
    forms::TcxGridDBTableView* GridTipoCodBar = nullptr;
    QLabel* LabelPadrao = nullptr;
    QPushButton* B_AdicionaTipo = nullptr;
    QPushButton* B_ModificaTipo = nullptr;
    QPushButton* B_ExcluiTipo = nullptr;
    QPushButton* B_CopiaTipo = nullptr;
    QMenu* PopupMenuTipo = nullptr;
    // "Extrato Bancário".
    db::Query* Q_Historico = nullptr;
    db::UpdateSQL UpdateSQL_Historico;
    forms::TDBGrid* GridHistorico = nullptr;
    QPushButton* B_AdicionaHistorico = nullptr;
    QPushButton* B_ModificaHistorico = nullptr;
    QPushButton* B_ExcluiHistorico = nullptr;
    // "Produtos Financeiros".
    db::Query* Q_Produto = nullptr;
    forms::TDBGrid* GridProduto = nullptr;
    QPushButton* B_AdicionaProduto = nullptr;
    QPushButton* B_ExcluiProduto = nullptr;

    TF_TipoCodBar* F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Extrato = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Raises NUMERO_INICIAL_REMESSA_PAGFOR below 1 to 1, then saves.
    void Grava() override;

    // The bank's code in the row.
    QVariant CodigoBanco() const;
    // Reopens the three sub-lists for the bank and sets the header's
    // editability.
    void AbreSubListas();
    // An approval row depends on the bank (directly or through a
    // correspondent account).
    static bool TemHomologacao(const QVariant& codigoBanco);
    // Header editable or read-only (menu colour, box disabled).
    void HabilitaIdentificacao(bool editavel);
    // Saves a bank row being inserted or edited and puts it back into edit;
    // puts a browsing row into edit.
    void SalvaBancoAntes();
    // Leaving the code: NOME and HOME_PAGE of that code's row.
    void DBEditCodigoExit();

    // Histories.
    void AdicionaHistoricoClick();
    void ModificaHistoricoClick();
    void ExcluiHistoricoClick();
    // Products: the lookup, then the link.
    void AdicionaProdutoClick();
    void VinculaProduto(const QVariant& idProduto);
    void ExcluiProdutoClick();
    // Layouts.
    void AdicionaTipoClick();
    void ModificaTipoClick();
    void ExcluiTipoClick();
    void CopiaTipoClick();

private:
    void montaCabecalho(QWidget* area);
    QWidget* montaPagamento();
    QWidget* montaCheque();
    QWidget* montaTipos();
    QWidget* montaExtrato();
    QWidget* montaProdutos();
    forms::TDBEdit* edita(QWidget* parent, const QString& name, const char* field, int maxLength = 0);
    void reabre(db::Query& q, const QVariant& codigo);
    // A command of the layout list acts only while its button is usable.
    bool usavel(const QPushButton* b) const;
};

class TF_Banco_Detalhe_Extrato_Bancario : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe* banco);

    TF_Banco_Detalhe* Banco = nullptr;
    forms::TDataSource* DS_Historico = nullptr;
    forms::TDBEdit* DBEditDescricao = nullptr;
    forms::TDBEdit* DBEditCredito = nullptr;
    forms::TDBEdit* DBEditDebito = nullptr;
    QLabel* LabelCredito = nullptr;
    QLabel* LabelDebito = nullptr;
    forms::TDBCheckBox* DBCheckBoxAtualiza = nullptr;
    forms::TcxDBRadioGroup* DBRadioGroupForma = nullptr;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void Novo() override;
    // Refuses an empty description, then saves.
    void Grava() override;

    // Leaving a history code: kind "C" fills DESC_HIST_CRE, "D" DESC_HIST_DEB.
    // False when the code was refused (the edit then has the focus).
    bool VerificaHistorico(char tipo);

private:
    void pesquisa(char tipo);
};

} // namespace kf::boleto_issuing
