// The bank receipt window ("Recebimento Título") and the receipt detail
// dialog ("Detalhes Recebimento Título"). The bank window records the work
// rows of the receipt window as one credit movement of a bank account and
// one receipt row per title; the detail dialog edits the amounts and
// accounts of one work row.
//
// Decisions a reader might question:
// - OK is one unit of work: its own transaction in plain mode, a savepoint
//   inside the open transaction in return mode (or when the host holds one).
//   A failing step undoes OK alone and leaves the window open; closing never
//   rolls back work the window did not start.
// - OK with no work row says "Falta Dados !" and writes nothing (no movement
//   of value 0).
// - In return mode the detail dialog applies what the user typed to the work
//   row without committing; its Tag is 1 whenever the row was saved.
// - The windows' user interaction is a hook (ShowModal): the widget layer or
//   a test plays the user through the published handlers. Without one, the
//   batch road confirms at once (OK, "Grava").
#pragma once

#include "receivables/recebimento_titulo.h"

#include <QObject>

#include <functional>

namespace kf::receivables {

class TF_Recebimento_Titulo_Banco_Detalhe : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(TF_Recebimento_Titulo& recebimento, QObject* owner = nullptr);

    // The work row edited (copied in by AlteraRegistro, written back on save).
    LinhaTrabalho linha;
    bool bruto = true;        // "&Bruto" (else "&Líquido")
    bool dataHabilitada = false;
    bool valoresSomenteLeitura = false;
    int Tag = 0;
    // What the parameters of the local company let the user change.
    bool permiteValor[4] = {false, false, false, false}; // acréscimo 1, 2, desconto 1, 2
    bool permiteConta[4] = {false, false, false, false};

    // Opens the dialog on the work row and plays the user; Tag tells how it was left.
    int AlteraRegistro(const LinhaTrabalho& atual);
    void FormShow();
    void Atualiza_Valor();
    // Checks and saves; false when a check refused (the dialog stays open).
    bool B_GravaClick();
    void B_SairClick();

    // Who plays the user (the widget layer or a test). Returns after calling
    // B_GravaClick or B_SairClick; without a hook the row is saved as proposed.
    using Interacao = std::function<void(TF_Recebimento_Titulo_Banco_Detalhe&)>;
    static void InstalaInteracao(Interacao interacao);

private:
    TF_Recebimento_Titulo& recebimento_;
    bool aberto_ = false;
};

class TF_Recebimento_Titulo_Banco : public QObject {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco(TF_Recebimento_Titulo& recebimento, QObject* owner = nullptr);

    QString operacao;
    double seq_conta = 0;
    qint64 seq_movimento_bancario = 0;

    QString Edit3; // account number
    QString Edit5; // standard-text code
    QString Edit6; // movement kind
    QString Edit7; // document
    QDate DateEdit1;
    QString Label9;  // total
    QString Label14; // currency
    QString Label12; // standard-text description
    bool contaEditavel = false, historicoEditavel = false, especieEditavel = false;
    bool fechada = false;

    void FormShow();
    // Each returns false when it refused (its message shown, focus back).
    bool Edit3Exit(bool deControle = true);
    bool Edit5Exit(bool deControle = true);
    bool Edit7Exit();
    // "Modifica" and "Exclui" over the work rows.
    void b_modificaClick(qint64 titulo);
    void b_excluiClick(qint64 titulo);
    // Posts the receipt; false when refused or failed (the window stays open).
    bool B_OKClick();
    void B_CancelaClick();

    // The movement's key once posted.
    qint64 movimento() const { return movimento_; }

    // Runs the window modally: FormShow, then the user (hook), until closed.
    void ShowModal();
    using Interacao = std::function<void(TF_Recebimento_Titulo_Banco&)>;
    static void InstalaInteracao(Interacao interacao);

    static QString FormataTotal(qint64 centavos);

private:
    void atualizaTotal();
    int tipoBaixa() const;
    bool geraDocSequencial() const;

    TF_Recebimento_Titulo& recebimento_;
    qint64 movimento_ = 0;
};

} // namespace kf::receivables
