// The cheque-printing window's work rows and its runs on the database: the
// session's temporary WORK_CHEQUE, the next cheque number of an account, the
// numbering of a print run and the faces printed with their movements
// numbered as one unit.
//
// Decisions a reader might question:
// - WORK_CHEQUE is a temporary table of the session, made when the session
//   has none and never dropped while it lives; each window keys its rows by
//   its own number and deletes only those. A second window (or a second
//   session of the same user) never rebuilds the first one's rows, and no
//   DDL ends a transaction half way.
// - The movements' DOCUMENTO and NOMINAL are written in a unit of work that
//   ends only after the job was handed to the printer: a failure before that
//   (a cheque refused, the port failing) leaves every movement at "-".
// - Keys reach SQL as bound values, one statement per key; no key list is
//   ever spliced into a statement.
#pragma once

#include "payables/cheques/cheque_layout.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kf::db {
class Database;
}

namespace kf::payables::cheques {

// One work row as a print run reads it (Q_Cheque).
struct ChequeTrabalho {
    QString documento;
    QString nominal;
    QDate data;
    qint64 centavos = 0;
    qint64 movimento = 0;
    qint64 empresa = 0;
};

class TrabalhoCheque {
public:
    // Makes the session's work table when missing and fills this window's
    // rows with every unprinted "CHE" movement. Raises the database error.
    explicit TrabalhoCheque(kf::db::Database& db);
    // Deletes this window's rows.
    ~TrabalhoCheque();
    TrabalhoCheque(const TrabalhoCheque&) = delete;
    TrabalhoCheque& operator=(const TrabalhoCheque&) = delete;

    qint64 janela() const { return janela_; }

    // The listed rows of the account (IMPRIME = 1), by document.
    std::vector<ChequeTrabalho> listados(qint64 conta) const;
    // At most `quantidade` listed rows of the account, as a print run takes them.
    std::vector<ChequeTrabalho> cheques(qint64 conta, qint64 quantidade) const;
    // The sum of the listed rows of the account, in cents.
    qint64 total(qint64 conta) const;
    // Numbers the rows a print run takes from `inicial` on; returns their
    // movement keys in order.
    std::vector<qint64> numera(qint64 conta, qint64 inicial, qint64 final);
    // Takes the rows of those movements out of the list (IMPRIME = 0).
    void retiraDaLista(const std::vector<qint64>& movimentos);
    // The account's "CHE" movements that may be added (none listed with
    // IMPRIME = 1): the unprinted ones, or the printed ones dated from `de`
    // to `ate`; by document.
    std::vector<ChequeTrabalho> disponiveis(qint64 conta, bool impressos, const QDate& de = {}, const QDate& ate = {}) const;
    // Adds a movement to the list: "Este registro já existe !" when listed.
    void adiciona(qint64 movimento);
    // Marks the rows of those movements as the key list of the next receipt
    // or issued-cheque list (read by their queries through the work table).
    void seleciona(const std::vector<qint64>& movimentos);
    // Deletes the row of a movement.
    void exclui(qint64 movimento);
    // Changes the payee of a row.
    void alteraNominal(qint64 movimento, const QString& nominal);

private:
    void carrega();

    kf::db::Database& db_;
    qint64 janela_;
};

// The next cheque number of an account (its printed "CHE" movements).
qint64 proximoNumeroConta(kf::db::Database& db, qint64 conta);
// The print geometry of a bank; raises "Banco Inexistente !" when missing.
GeometriaBanco geometriaDoBanco(kf::db::Database& db, qint64 codigoBanco);

// The titles a movement pays, by title number: for the back and the copy.
struct TituloPago {
    QString especie;
    QString numeroTitulo;
    QString numeroTituloBanco;
    QString descricao;
    qint64 valorLiquido = 0;
};
std::vector<TituloPago> titulosDoMovimento(qint64 movimento);

// The faces of a print run: the rows the run takes, refused whole when one
// cheque's words do not fit, printed through `impressora`, and their
// movements numbered from `inicial` in a unit that ends after the job was
// handed over. Answers the number of cheques printed (0: none, or the set-up
// was cancelled).
int imprimeCheques(kf::db::Database& db, const TrabalhoCheque& trabalho, kf::report::TextPrinter& impressora,
                   qint64 codigoBanco, qint64 conta, qint64 inicial, qint64 final);

} // namespace kf::payables::cheques
