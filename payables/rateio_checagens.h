// The checks a cost line of a payable title passes before it is posted, in
// the order they run: the commitment and the cost object permitted to the
// user, the commitment usable with the object, the object usable by the user
// with the commitment, the commitment's group, the minimum due term, the
// unified chart's account rules, the entry-invoice lock and the accounting
// history. Each check is a named step of one table; the first refusal stops
// the post with its message.
//
// Decisions a reader might question:
// - A check reads the database but never writes; what it changes in the line
//   (the cost object cleared by an account without cost centre, the history
//   key) is returned in the line and written by the caller, so a refused
//   post leaves the line as the user typed it.
// - "METODO_C" skips the two per-user checks only; the rest always run.
#pragma once

#include "core/app/messages.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kf::payables {

// What the checks read of the line, its title and the window.
struct LinhaCusto {
    QVariant empenho;          // CODIGO_EMPENHO
    QVariant objeto;           // CODIGO_OBJETO_CUSTO (null: none)
    QVariant codigoHistorico;  // CODIGO_HISTORICO
    bool nova = false;         // an inserted line
    bool empenhoOuObjetoMudou = false;
    qint64 chaveTitulo = 0;
    QVariant empresa;          // the title's CODIGO_EMPRESA
    bool unificado = false;    // the dialog's plano_contas_unificado = 1
    bool metodoC = false;      // calculo_faturamento = "METODO_C"
    int possuiObjetoCusto = 0; // of the account as verifica_conta_contabil last read it
    // Set by the checks for the caller to write.
    bool limpaObjeto = false;
    QVariant idHistorico;
};

struct RecusaCusto {
    MsgType tipo;
    QString texto;
};

struct ChecagemCusto {
    const char* nome;
    std::optional<RecusaCusto> (*checa)(LinhaCusto& linha);
};

// The checks in the order they run.
const std::vector<ChecagemCusto>& ChecagensCusto();

// Runs them in order; the first refusal, or nothing when the line may be posted.
std::optional<RecusaCusto> ChecaLinhaCusto(LinhaCusto& linha);

// The account of a commitment for the title's company (or its head company),
// as the dialog's Q_ContaContabil reads it.
struct ContaDoEmpenho {
    bool existe = false;
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;   // cost objects linked to the account
    QVariant objetoUnico;        // the linked object when there is exactly one
    QString descricaoObjetoUnico;
    QVariant codigoContaContabil;
};
ContaDoEmpenho LeContaDoEmpenho(const QVariant& empenho, const QVariant& empresa);

// The refusal of a line delete of an entry-invoice title whose lines the
// invoice owns; nothing when the delete may go on.
std::optional<RecusaCusto> TravaNotaEntrada(qint64 chaveTitulo, bool nova, bool empenhoOuObjetoMudou, bool qualquer);

} // namespace kf::payables
