// The record rules of a payable title: the defaults of a new title, the
// checks that may refuse a post, the effects of a post and of an edit, the
// delete rules, the update object that writes the cached changes, the save
// and the audit row. They are handlers of the list's Q_TituloPagar, so they
// run whoever drives it (the list, its detail, the goods-return wizard); a
// refused check shows its message and abandons the post silently, the record
// staying in edit with the user's values.
//
// Decisions a reader might question:
// - A species code without an ESPECIE_TITULO row, and a non-numeric
//   enrolment, are refused with the species and the enrolment messages
//   instead of failing with a conversion error.
// - Unlinking the entry invoices on an origin change is done with the save,
//   in its unit of work: closing the title unsaved keeps the links. The row
//   that save posts holds no invoice, so nothing after it (the invoice's
//   cost lines of this save or of a later one) takes it for still linked.
// - A species code that no species has is refused on the species editor
//   (DBEdit15), as a species the user may not use is.
// - A refused favoured party clears its bank-data (_CCE) columns too, so a
//   later modality row cannot copy the former party's account.
// - The audit row (CONFIG_KEPRA.ATIVA_LOG_AUDITORIA 1) is written inside the
//   save or delete it describes, under a savepoint of its own: it rolls back
//   with that save, and a failing insert is ignored without a commit.
// - Saves and deletes run in a unit of work: a transaction of their own, or a
//   savepoint inside the caller's (the goods-return path), so nothing is
//   committed that the save did not start.
// - What a post asks for once the row is written (an entry invoice's cost
//   lines) runs inside the save's unit of work, so a failure of it fails the
//   save and leaves the title as it was stored.
#pragma once

#include "core/db/query.h"
#include "payables/valor_liquido.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace kf::payables {

class TF_Titulo_Pagar;

// "Título nº 5" → "Titulo n. 5": the number as NUMERO_TITULO stores it.
QString NormalizaNumeroTitulo(const QString& digitado);

// The amounts of the dataset's current row, for ValorLiquidoTitulo.
ValoresTitulo ValoresDoRegistro(db::Dataset& ds);

class RegrasTituloPagar {
public:
    explicit RegrasTituloPagar(TF_Titulo_Pagar& lista);

    db::UpdateSQL UpdateSQL1;
    // The workstation's date (no time); a test may fix it.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };
    // Whether the detail window's cost rows are not empty (check 6); none
    // without the cost tab.
    std::function<bool()> PossuiCustos = [] { return false; };

    bool habilitarDataEmissao(db::Dataset& ds) const;
    int DiasEmissaoTituloAvulso() const;
    bool ValidaDataEmissao(db::Dataset& ds);
    // DBDateEdit1 of the detail window: enabled until a valid emission date.
    bool EditorEmissaoHabilitado = true;
    void AjustaTipoDesconto(db::Dataset& ds);

    // Starts an edit of the current row with its after-edit steps.
    void Altera();
    // Checks the delete rules and deletes the current row in a unit of work.
    void Exclui();
    // Posts a pending edit and writes the cached updates in a unit of work,
    // with the audit row of an edit and the pending invoice unlink. A save
    // that fails leaves the title in edit as Gravar does.
    void Grava();
    // The record form's Gravar: post, apply (no transaction of its own in the
    // caller's), clear the cache and put the title in edit again.
    void Gravar();
    // Work a post of the title asks for once its row is written (its
    // after-post rules): the save applying that post runs it inside its unit
    // of work, after the row and before the commit, so it stands or falls
    // with the save. It waits only while its change waits in the cache.
    void AposAplicar(std::function<void()> passo);

    // The origin group's click: an origin above "A" for a title with linked
    // entry invoices asks whether to unlink them; Yes unlinks them with the
    // save, No puts back `anterior`. Answers whether the new origin stays.
    bool MudaOrigem(const QString& origem, const QString& anterior);
    bool DesvinculaNotasAoGravar() const { return desvincularNotas_; }

    // The favoured party's exit: fills the display and _CCE columns from the
    // supplier's favoured account; an unknown party clears them all.
    bool SaiFavorecido();
    // The supplier's exit: its name, CNPJ and kind from an active supplier;
    // an inactive entity or a blocked supplier refuses (false).
    bool SaiFornecedor();
    // The species' exit: its description among the species linked to the
    // user; an unknown, unlinked or empty species is refused (false) and
    // cleared with its description.
    bool SaiEspecie();

    // The field exits of the amounts, in edit or insert (exact in cents):
    // the fine and daily interest from their percentages of VALOR, a fixed
    // interest and a daily interest excluding each other, a daily discount
    // clearing the discount, and a discount date after the due date refused
    // (false, the date cleared). Each recomputes the net value.
    void SaiMultaPercentual();
    void SaiMoraPercentual();
    void SaiValorJuros();
    void SaiDescontoDiario();
    bool SaiDataDesconto();
    // VALOR_ATUALIZADO from the database routine of today, VALOR_LIQUIDO by
    // ValorLiquidoTitulo of the row and Hoje().
    void Calcula_Valor_Liquido();

    // The audit row, inside the caller's unit of work; failures ignored.
    void Registra_Log_Kepra(const QString& descricao, const QString& acao, const QString& form);

private:
    void depoisDeInserir(db::Dataset& ds);
    void antesDeGravar(db::Dataset& ds);

    // One function per step of the checks.
    void modalidadePadrao(db::Dataset& ds);
    void exigeFornecedor(db::Dataset& ds);
    void buscaEspecie(db::Dataset& ds);
    void descricaoDoTitulo(db::Dataset& ds);
    void verificaMatricula(db::Dataset& ds);
    void verificaVencimentoFuturo(db::Dataset& ds);
    void verificaSituacaoFornecedor(db::Dataset& ds);
    void verificaContrato(db::Dataset& ds);
    void calculaAbatimento(db::Dataset& ds);
    void verificaEmpresas(db::Dataset& ds);
    void verificaDesconto(db::Dataset& ds);
    void verificaEspecieDoUsuario(db::Dataset& ds);
    void verificaDataEmissao(db::Dataset& ds);
    void contaDoFavorecido(db::Dataset& ds);
    void verificaFavorecidoAprovado(db::Dataset& ds);

    void verificaExclusao(db::Dataset& ds);
    void desvinculaNotas(const QVariant& chave);
    // Either save; one that fails resumes the edit (retomaEdicao) and passes
    // the error on.
    void grava(bool editaDeNovo);
    void retomaEdicao();
    // Post, apply in a unit of work, clear the update cache.
    void aplica();
    void depoisDeEditar(db::Dataset& ds);
    // Focuses the named control of the detail window when it can take the focus.
    std::function<void()> focoNoDetalhe(const char* controle) const;
    bool auditoriaAtiva() const;

    TF_Titulo_Pagar& lista_;
    bool desvincularNotas_ = false;
    // Set while a failed save puts the title back in edit.
    bool retomandoEdicao_ = false;
    std::vector<std::function<void()>> aposAplicar_;
};

} // namespace kf::payables
