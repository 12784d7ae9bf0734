// The record rules of a receivable title: the defaults of a new title, the
// checks that may refuse a post, the effects that follow one, and the update
// object that writes the cached changes. They are handlers of the list's
// main query, so they run for every insert and post of it, whoever starts
// them; a refused check shows its message and abandons the post silently,
// the record staying in edit with the user's values.
//
// Decisions a reader might question:
// - The extended due date is asked of the database with the local company
//   and the date bound as a date (never as text in the statement).
// - A party whose row has no ID_ENTIDADE counts as inactive: the post stops
//   with that party's message instead of a conversion error.
// - The supplier-advance sums are compared in cents, each side rounded half
//   to even first, so no binary fraction decides a refusal.
// - The list's detail window takes part when there is one: its local-company
//   exit after the defaults, its company parameters reopened before the
//   cost-object checks, its correspondent panel, its company lock after a
//   save of replicated data.
// - Saving runs in a unit of work: a transaction of its own, or a savepoint
//   inside the host's, so a save never commits work it did not start.
#pragma once

#include "core/db/query.h"
#include "receivables/conta_corrente_titulo.h"

#include <QDate>
#include <QString>

#include <functional>

namespace kf::receivables {

class TF_Titulo_Receber_Novo;

// Exact decimal text ("1234.5678", "-0,004") to cents, half to even.
qint64 centavosMeioParaPar(const QString& decimal);

class RegrasTituloReceber {
public:
    // Installs the handlers and the update object on the list's main query.
    explicit RegrasTituloReceber(TF_Titulo_Receber_Novo& lista);

    db::UpdateSQL Upd_Titulo_Receber;
    // The bank-account check run before every post (step of the checks).
    ContaCorrenteTitulo ContaCorrente;
    // The client's date (no time); a test may fix it.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    // A new title of origin D while N = DiasEmissaoAvulso() > 0.
    bool habilitarDataEmissao(db::Dataset& ds) const;
    bool ValidaDataEmissao(db::Dataset& ds);
    int DiasEmissaoAvulso() const;

    // Posts a pending edit and writes the cached updates in a unit of work.
    void Grava();

    // The accounting-account check of a unified chart: reopens Q_ContaContabil
    // for the item and the title's company (or its head company), fills the
    // single tied cost object and locks the field, unlocks it for an account
    // that takes a chosen one, clears it for an account that takes none.
    db::Query Q_ContaContabil;
    bool ObjetoCustoTravado = true; // DBEdit15 read-only, b_objeto_custo disabled
    void verifica_conta_contabil(double codigoEmpenho);
    // The cost-object pick list: the active ones, only those tied to the
    // account when it has more than one (the account bound, never written in).
    QString sqlPesquisaObjetoCusto(bool soDaConta) const;
    // Exit of the cost-object edit: false (after "Objeto de Custo
    // Desativado!!") for an inactive or unknown code.
    bool SaiObjetoCusto(const QString& codigoDigitado);

private:
    void depoisDeInserir(db::Dataset& ds);
    void antesDeGravar(db::Dataset& ds);
    void depoisDeGravar(db::Dataset& ds);

    bool somenteSelecao(db::Dataset& ds) const;
    void marcaManual(db::Dataset& ds);
    void buscaEspecie(db::Dataset& ds);
    void recusaFaturamento(db::Dataset& ds);
    void descricaoDoTitulo(db::Dataset& ds);
    void exigeGrupoDeReceita(db::Dataset& ds);
    void verificaContaContabil(db::Dataset& ds);
    void exigeObjetoCusto(db::Dataset& ds);
    void tipoDeCobranca(db::Dataset& ds);
    void verificaAdiantamento(db::Dataset& ds);
    void verificaPartes(db::Dataset& ds);
    void verificaDataEmissao(db::Dataset& ds);
    void aprovacaoDaCriacao(db::Dataset& ds);
    void aplicaVencimentoProrrogado(db::Dataset& ds);

    bool planoContasUnificado() const;
    bool objetoCustoObrigatorio(db::Dataset& ds) const;

    TF_Titulo_Receber_Novo& lista_;
    bool prorrogando_ = false;
};

} // namespace kf::receivables
