// The bank receipt window ("Recebimento Título") and the receipt detail
// dialog ("Detalhes Recebimento Título"). The bank window records the work
// rows of the receipt window as one credit movement of a bank account and
// one receipt row per title; the detail dialog edits the amounts and
// accounts of one work row, over the receipt window's work-row dataset.
//
// Decisions a reader might question:
// - OK is one unit of work: its own transaction in plain mode, a savepoint
//   inside the open transaction in return mode (or when the host holds one).
//   A failing step undoes OK alone and leaves the window open; closing never
//   rolls back work the window did not start.
// - OK with no work row says "Falta Dados !" and writes nothing (no movement
//   of value 0).
// - The detail dialog saves through the record form in both modes: the
//   record form commits only a transaction it began, so in return mode the
//   typed amounts reach the work row inside the screen's transaction and
//   nothing is committed. Its Tag is 1 whenever the row was saved.
// - Amounts are read and written as exact cents; the edits show the field's
//   decimal text.
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/data_controls.h"
#include "core/forms/detail_grid.h"
#include "core/forms/grid.h"
#include "receivables/recebimento_titulo.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace kf::receivables {

class TF_Recebimento_Titulo_Banco_Detalhe : public forms::TF_DetailGrid2 {
    Q_OBJECT
public:
    // Edits the work rows of `recebimento` (its DS_Recebimento_Titulo).
    explicit TF_Recebimento_Titulo_Banco_Detalhe(TF_Recebimento_Titulo& recebimento, QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Banco_Detalhe() override;

    // 1 after "Grava", 0 after "Sair"; the close box leaves it as it was.
    int Tag = 0;

    // Captions of the title (read only).
    forms::TDBEdit* DBEdit_Especie = nullptr; // CODIGO_ESPECIE
    forms::TDBEdit* DBEdit_Titulo = nullptr;  // NUMERO_TITULO
    forms::TDBDateEdit* DBDateEdit_Vencimento = nullptr;
    forms::TDBEdit* DBEdit_Valor = nullptr;
    forms::TDBEdit* DBEdit_ValorAberto = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "&Bruto"
    QRadioButton* RadioButton2 = nullptr; // "&Líquido"
    forms::TDBEdit* DBEdit1 = nullptr;    // VALOR_BRUTO
    forms::TDBEdit* DBEdit6 = nullptr;    // VALOR_LIQUIDO
    forms::TDBEdit* DBEdit7 = nullptr;    // ACRESCIMO1
    forms::TDBEdit* DBEdit8 = nullptr;    // ACRESCIMO2
    forms::TDBEdit* DBEdit9 = nullptr;    // DESCONTO1
    forms::TDBEdit* DBEdit10 = nullptr;   // DESCONTO2
    forms::TDBEdit* DBEdit11 = nullptr;   // CONTA_CA1
    forms::TDBEdit* DBEdit12 = nullptr;   // CONTA_CA2
    forms::TDBEdit* DBEdit13 = nullptr;   // CONTA_CD1
    forms::TDBEdit* DBEdit14 = nullptr;   // CONTA_CD2
    QToolButton* b_ca1 = nullptr;
    QToolButton* b_ca2 = nullptr;
    QToolButton* b_cd1 = nullptr;
    QToolButton* b_cd2 = nullptr;
    QLabel* Label_CA1 = nullptr; // the accounts' descriptions
    QLabel* Label_CA2 = nullptr;
    QLabel* Label_CD1 = nullptr;
    QLabel* Label_CD2 = nullptr;
    forms::TDBDateEdit* DBDateEdit1 = nullptr; // DATA, disabled unless the caller enables it
    forms::TDBMemo* DBMemo1 = nullptr;         // OBSERVACAO

    // Caller's switch before opening: the amounts read only (the date is
    // enabled through DBDateEdit1 itself).
    void SomenteContas(bool on);

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, forms::TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void Verifica_Opcao(QObject* Sender);
    void Atualiza_Valor();
    // Leaving an account field shows its description; the lookups choose one.
    void ContaExit(int conta);
    void ContaClick(int conta);

private:
    struct Conta;
    const Conta& conta(int indice) const;
    void pinta(QWidget* controle, bool habilitado, bool faceBotao) const;
    bool devolucao() const;

    TF_Recebimento_Titulo& recebimento_;
    bool somenteContas_ = false;
    bool semPergunta_ = false;
};

extern TF_Recebimento_Titulo_Banco_Detalhe* F_Recebimento_Titulo_Banco_Detalhe;

// An account a receipt may be deposited into: an active account of the local
// company (or of its head company, under UTILIZA_EMPRESA_LOCAL) with that
// number, accepted by the receipt window's write-off type. False when none.
struct ContaRecebimento {
    qint64 chave = 0; // SEQUENCIAL_CONTA_CORRENTE
    QString nome, codigoBanco, codigoAgencia, nomeBanco, nomeAgencia;
};
bool ResolveContaRecebimento(const TF_Recebimento_Titulo& recebimento, const QString& numero, ContaRecebimento& conta);

// The receipt account's controls the bank and cheque windows share: the
// account edit, its lookup button and the account, bank and agency labels
// (members of the window, made here).
struct ControlesConta {
    forms::TEdit*& edit;
    QToolButton*& botao;
    QLabel*& nomeConta;
    QLabel*& codigoBanco;
    QLabel*& nomeBanco;
    QLabel*& codigoAgencia;
    QLabel*& nomeAgencia;
};
// Makes them on `area` in rows 0 to 2 of `grade`, the labels reading "-".
void MontaControlesConta(QWidget* area, QGridLayout* grade, const ControlesConta& c);
// Shows a resolved account's texts (name, bank code, agency code, bank name,
// agency name), or "-" in each for none.
void MostraControlesConta(const ControlesConta& c, const QStringList& textos);

class TF_Recebimento_Titulo_Banco : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco(TF_Recebimento_Titulo& recebimento, QWidget* parent = nullptr);
    ~TF_Recebimento_Titulo_Banco() override;

    QString operacao;
    double seq_conta = 0;
    qint64 seq_movimento_bancario = 0;

    forms::TDBGrid* DBGrid1 = nullptr; // "Títulos Selecionados"
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;
    forms::TEdit* Edit3 = nullptr; // "Conta"
    QToolButton* b_conta = nullptr;
    QLabel* Label_NomeConta = nullptr;
    QLabel* Label_CodigoBanco = nullptr;
    QLabel* Label_NomeBanco = nullptr;
    QLabel* Label_CodigoAgencia = nullptr;
    QLabel* Label_NomeAgencia = nullptr;
    forms::TEdit* Edit5 = nullptr; // "Histórico"
    QToolButton* b_historico = nullptr;
    QLabel* Label12 = nullptr;     // the standard text's description
    forms::TEdit* Edit6 = nullptr; // "Espécie"
    QToolButton* b_especie = nullptr;
    forms::TEdit* Edit7 = nullptr; // "Documento"
    forms::TcxDateEdit* DateEdit1 = nullptr; // "Data"
    QLabel* Label9 = nullptr;  // "Total"
    QLabel* Label14 = nullptr; // the currency

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, forms::TCloseAction& Action);
    // Each returns false when it refused (its message shown, focus back).
    bool Edit3Exit(bool deControle = true);
    bool Edit5Exit(bool deControle = true);
    bool Edit7Exit();
    void b_contaClick(QObject* Sender);
    void b_historicoClick(QObject* Sender);
    void b_especieClick(QObject* Sender);
    // "Modifica" and "Exclui" over the current work row.
    void b_modificaClick(QObject* Sender);
    void b_excluiClick(QObject* Sender);
    // Posts the receipt; the window stays open when refused or failed.
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;

    // The movement's key once posted (0 before).
    qint64 movimento() const { return movimento_; }

    static QString FormataTotal(qint64 centavos);

private:
    bool posta();
    void atualizaTotal();
    int tipoBaixa() const;
    bool geraDocSequencial() const;
    void mostraConta(const QStringList& textos);

    TF_Recebimento_Titulo& recebimento_;
    TF_Recebimento_Titulo_Banco_Detalhe* detalhe_ = nullptr;
    qint64 movimento_ = 0;
};

extern TF_Recebimento_Titulo_Banco* F_Recebimento_Titulo_Banco;

} // namespace kf::receivables
