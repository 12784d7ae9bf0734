// The receipt by conversion: the conversion window ("Detalhes Recebimento",
// on TFilter) replaces the receipt's titles (the origin, the receipt
// window's work rows) by new titles of the same client, entered through the
// title dialog ("Detalhes Recebimento", on TF_DetailGrid2), and records the
// conversion with one item per origin and per new title.
//
// Decisions a reader might question:
// - The receipt is one unit of work from showing to OK or Cancel (a
//   transaction of its own in plain mode, a savepoint in the goods-return
//   screen's or the host's). A new title is saved under a nested savepoint
//   of its own name (kf_conversao_titulo_<key>) around the record form's, so
//   a window that dies, Cancel or closing leaves no open title settling
//   nothing; OK's rows go under one more savepoint, undone at once when a
//   statement fails, the window staying open with its titles.
// - The totals compare the origin's VALOR_BRUTO (open values) with the new
//   titles' VALOR as ",##0.00" texts of exact cents.
// - The new titles' list (Q_Titulo_Destino) opens empty and holds only the
//   titles entered here, written through its update object.
// - Deleting an origin work row is a savepoint of its own inside the
//   receipt's unit: Cancel undoes it with the rest (the work rows are the
//   receipt window's scratch rows, emptied at its next "Baixar").
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "core/forms/grid.h"
#include "receivables/recebimento_titulo.h"

#include <QLabel>

#include <vector>

namespace kf::receivables {

class TF_Recebimento_Titulo_Conversao;

class TF_Recebimento_Titulo_Conversao_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(TF_Recebimento_Titulo_Conversao& janela,
                                                     QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Conversao_Detalhe() override;

    int plano_contas_unificado = 0;

    forms::TDBEdit* DBEdit1 = nullptr;  // SEQUENCIAL_TITULO_RECEBER (shown)
    forms::TDBEdit* DBEdit2 = nullptr;  // NUMERO_TITULO
    forms::TDBEdit* DBEdit4 = nullptr;  // CODIGO_CLIENTE (read only)
    QLabel* lbCliente = nullptr;
    forms::TDBEdit* DBEdit11 = nullptr; // CODIGO_EMPRESA_LOCAL
    QToolButton* b_Local = nullptr;
    forms::TDBEdit* DBEdit_Local = nullptr; // RAZAO_SOCIAL_EMPRESA_ORIGEM
    forms::TDBEdit* DBEdit30 = nullptr; // CODIGO_EMPRESA
    QToolButton* b_empresa = nullptr;
    QLabel* lbEmpresa = nullptr;
    forms::TDBEdit* DBEdit12 = nullptr; // CODIGO_ESPECIE
    QToolButton* B_Especie = nullptr;
    forms::TDBEdit* DBEdit_Especie = nullptr; // DESCRICAO_ESPECIE_TITULO
    forms::TDBEdit* DBEdit16 = nullptr; // CODIGO_REPRESENTANTE
    QToolButton* b_representante = nullptr;
    forms::TDBEdit* DBEdit_Representante = nullptr; // RAZAO_SOCIAL_REPRESENTANTE
    forms::TDBEdit* DBEdit8 = nullptr;  // ID_ESPECIE_COBRANCA
    QToolButton* b_Especie_Cobranca = nullptr;
    forms::TDBEdit* DBEdit_EspecieCobranca = nullptr; // DESCRICAO_ESPECIE_COBRANCA
    forms::TDBEdit* DBEdit27 = nullptr; // CODIGO_BANCO
    QToolButton* b_banco = nullptr;
    QLabel* lbBanco = nullptr;
    QLabel* Label_Empenho = nullptr;    // "Empenho" or "Conta Contábil"
    forms::TDBEdit* DBEdit3 = nullptr;  // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;
    forms::TDBEdit* DBEdit_Empenho = nullptr; // DESCRICAO_EMPENHO
    forms::TDBDateEdit* DBDateEdit1 = nullptr; // DATA_EMISSAO
    forms::TDBDateEdit* AdrockDBDateTimeEdit2 = nullptr; // DATA_VENCIMENTO_ORIGINAL
    forms::TDBDateEdit* DBDateEdit3 = nullptr; // DATA_VENCIMENTO
    forms::TDBEdit* DBEdit5 = nullptr;  // VALOR
    forms::TDBEdit* DBEdit6 = nullptr;  // MULTA
    forms::TDBEdit* DBEdit9 = nullptr;  // MORA_DIARIA
    forms::TDBEdit* DBEdit7 = nullptr;  // DESCONTO
    forms::TDBDateEdit* DBDateEdit4 = nullptr; // DATA_DESCONTO
    forms::TDBEdit* DBEdit13 = nullptr; // CODIGO_INDICE
    QToolButton* b_indice = nullptr;
    forms::TDBEdit* DBEdit_Indice = nullptr; // DESCRICAO_INDICE
    forms::TDBEdit* DBEdit14 = nullptr; // DESPESAS
    forms::TDBEdit* DBEdit15 = nullptr; // NUMERO_TITULO_BANCO
    forms::TDBMemo* DBMemo1 = nullptr;  // OBSERVACAO

    void FormShow(QObject* Sender) override;
    void AdrockDBDateTimeEdit2Exit(); // "Vencimento Original" left
    void DBEdit7Enter();              // "Desconto" entered
    void DBDateEdit4Enter();          // the discount date entered
    void DBEdit11Exit();
    void DBEdit30Exit();
    void DBEdit12Exit();
    void DBEdit16Exit();
    void DBEdit3Exit();
    void DBEdit8Exit();
    void DBEdit27Exit();
    void DBEdit13Exit();
    // Saves under a savepoint of the title's own name around the record form's.
    void Grava() override;
    // The checks before a title is saved (the list's BeforePost); false when refused.
    bool Verifica();

    bool Inserindo() const;

private:
    struct Pesquisa;
    void pesquisa(const Pesquisa& p);
    // The field is being edited or added.
    bool editando() const;

    TF_Recebimento_Titulo_Conversao& janela_;
};

class TF_Recebimento_Titulo_Conversao : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao(TF_Recebimento_Titulo& recebimento, QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Conversao() override;

    qint64 valor_novo_titulo = 0; // cents

    QLabel* lbCliente = nullptr;
    forms::TDBGrid* DBGrid1 = nullptr; // "Origem"
    QToolButton* b_exclui_origem = nullptr;
    QLabel* Label_Total = nullptr;     // the origin total
    forms::TDBGrid* DBGrid2 = nullptr; // "Destino"
    QToolButton* b_adiciona = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    QToolButton* B_Imprime = nullptr;
    QLabel* lbTotalTitulo = nullptr;
    QMenu* PopupMenu1 = nullptr; // the origin grid
    QAction* Exclui1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the destination grid
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui2 = nullptr;

    db::Query* Q_Titulo_Destino = nullptr;
    db::UpdateSQL Upd_Titulo_Destino;
    forms::TDataSource* DS_Titulo_Destino = nullptr;

    TF_Recebimento_Titulo& recebimento() { return recebimento_; }
    TF_Recebimento_Titulo_Conversao_Detalhe& detalhe() { return *detalhe_; }
    // "Vencimento" of the dialog; once disabled it stays so while the window exists.
    bool vencimentoHabilitado = true;

    void FormShow(QObject* Sender);
    void b_exclui_origemClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void Total_Titulo();
    // The promissory note of the current new title: previewed, or into the PDF given.
    int B_ImprimeClick(const QString& arquivoPdf = {});
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;

    // Shows the window modally inside the receipt's unit of work; true when
    // OK posted it.
    bool Executa();
    // The conversion's key once posted (0 before).
    qint64 conversao() const { return conversao_; }

    qint64 TotalOrigem() const;
    qint64 TotalDestino();

private:
    void criaDados();
    bool posta();
    void novoTitulo(db::Dataset& titulo);
    void antesDeGravar(db::Dataset& titulo);
    void atualizaOrigem();

    TF_Recebimento_Titulo& recebimento_;
    TF_Recebimento_Titulo_Conversao_Detalhe* detalhe_ = nullptr;
    bool postado_ = false;
    qint64 conversao_ = 0;
    qint64 totalDestino_ = 0; // cents, as TotalDestino read it last
};

extern TF_Recebimento_Titulo_Conversao* F_Recebimento_Titulo_Conversao;
extern TF_Recebimento_Titulo_Conversao_Detalhe* F_Recebimento_Titulo_Conversao_Detalhe;

// What the receipt window's "Baixar" does for the kind "V": the conversion
// window, modal, for the work rows; the receipt window's lists are refreshed
// once OK posted (installed by InstalaJanelasReceber).
void AbreRecebimentoConversao(TF_Recebimento_Titulo& recebimento);

} // namespace kf::receivables
