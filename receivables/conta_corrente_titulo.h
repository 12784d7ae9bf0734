// The bank account of a receivable title: the check the record rules run
// before every post (the account must belong to the title's bank, and to its
// local company when accounts are restricted by it; an account of a
// correspondent bank moves the title to the account it points to, keeping
// the typed one as its correspondent), and the reading of an account's name.
//
// Decisions a reader might question:
// - Names are read by the account's key: two accounts may share a number.
// - With no account number but a changed key and a correspondent bank, an
//   inactive account (ATIVA other than "S") is refused; an active one passes.
// - The account-number exit reads key and name under the same restriction
//   (bank, local company) by which it counted the matches.
// - The last validated bank and account (old_banco, old_conta) keep an
//   unchanged account from being read again, so a title already moved to
//   the pointed-to account keeps its correspondent columns on later saves.
#pragma once

#include "core/db/dataset.h"

#include <QVariant>

#include <functional>

namespace kf::receivables {

class ContaCorrenteTitulo {
public:
    QVariant old_banco, old_conta;
    QVariant new_banco, new_conta;
    bool PesquisarConta = false;
    // 1: accounts are restricted by the title's local company.
    int nUtilizaEmpresaLocal = 0;

    // Refuses with a message box and a silent abort.
    void ValidaContaCorrente(db::Dataset& titulo);
    // The account's name into NOME_CONTA_CORRENTE; false (nothing changed) when none.
    bool BuscarDadosConta(db::Dataset& titulo, double sequencialContaCorrente);
    // old_banco and old_conta from the row (after showing and after a post).
    void Lembra(db::Dataset& titulo);

    // Exit of the account-number field (after a change set PesquisarConta):
    // the typed number resolved among the accounts of the title's bank (and
    // local company, when restricted); one match fills key and name, none
    // empties both, several ask the account lookup. A database error empties
    // the account and goes on to the caller.
    void SaiNumeroConta(db::Dataset& titulo);
    // The account lookup (column 5 is the key); null when cancelled. The
    // detail window installs its dialog here.
    std::function<QVariant(int colunaRetorno)> pesquisaContaCorrente = [](int) { return QVariant(); };

private:
    void recusa(db::Dataset& titulo, const QString& mensagem);
    void leConta(db::Dataset& titulo);
    void verificaInativa(db::Dataset& titulo);
    void semConta(db::Dataset& titulo);
    void limpaContaCorrente(db::Dataset& titulo);
};

} // namespace kf::receivables
