// "Gerar Parcelas Contas Pagar": further instalments of a stored payable
// title, each a copy of the title's row with its own key, number, due date,
// amount and origin, and a copy of the title's cost lines.
//
// Decisions a reader might question:
// - One run is one unit of work: every instalment and its cost lines, or
//   none. The allocation check, the forecast's local data and every number
//   are checked before anything is written, so a stop leaves nothing behind;
//   the success message comes only after the commit. Inside an open
//   transaction the run is a savepoint of it and commits nothing.
// - Due dates are bound as dates; "Dia Fixo" follows Oracle's ADD_MONTHS
//   (the last day of a month stays the last day) from the start date.
// - The title's number is split here, in one function with its table of
//   cases, rather than in SQL.
// - The copied cost lines are adjusted on the line of the greatest key, so
//   which line takes the difference does not depend on the row order.
// - The window reads the detail window through DetalheParcelasPagar, so it
//   mounts on the detail without depending on its class.
#pragma once

#include "core/forms/base_forms.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace kf::db {
class Dataset;
}
namespace kf::forms {
class TRadioGroup;
}

namespace kf::payables {

// NUMERO_TITULO read as prefix, instalment part and suffix: every "/" counts
// as "-"; the prefix precedes the first "-", the part lies between the first
// and the second (all of it without a "-"), trimmed, "1" when empty; the
// suffix follows the second.
struct NumeroParcelaPagar {
    QString prefixo;
    QString parte;
    QString sufixo;
};
NumeroParcelaPagar DivideNumeroTitulo(const QString& numeroTitulo);
// The counter of the first instalment: the part + 1, or 1 when it is not a
// whole number.
qint64 PrimeiraParcelaPagar(const NumeroParcelaPagar& numero);
// prefix + "-" + counter [+ "/" + suffix].
QString NumeroDaParcelaPagar(const NumeroParcelaPagar& numero, qint64 contador);

enum class ModoVencimento { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

// Oracle's ADD_MONTHS.
QDate AdicionaMeses(const QDate& data, int meses);
// The due date of instalment i (from 1).
QDate VencimentoDaParcela(ModoVencimento modo, const QDate& inicio, int i, int dias);

struct PedidoParcelasPagar {
    qint64 chave = 0; // the stored title
    int quantidade = 0;
    ModoVencimento modo = ModoVencimento::ProjecaoDias;
    QDate inicio;     // the start date (the title's original due date by default)
    int dias = 30;
    bool previsao = false;  // origin "P" with the local company and emission below
    QVariant empresaLocal;
    QDate emissao;
    bool abertoParaEdicao = true; // the detail's AtivaOuDesativa, for the allocation check
};

struct ParcelaPagarGerada {
    qint64 chave = 0;
    QString numero;
    QDate vencimento;
    qint64 valorCentavos = 0;
};

// Why a run stopped before writing anything.
struct RecusaParcelas {
    QString mensagem;
    bool rateio = false; // the allocation check (v_new_sequencial goes back to 0)
};

struct ResultadoParcelasPagar {
    std::vector<ParcelaPagarGerada> parcelas;
    std::optional<RecusaParcelas> recusa;
    // The last instalment's amount when it took the invoice remainder.
    std::optional<qint64> restanteNota;
};

// Creates the instalments in one unit of work on "Data_Base". A refusal is
// answered with nothing written; a database failure raises with everything
// rolled back.
ResultadoParcelasPagar GeraParcelasPagar(const PedidoParcelasPagar& pedido);

// Copies the source title's cost lines to the new title, when it has none,
// the line of the greatest new key taking the difference to `totalCentavos`.
// Runs in the caller's unit of work.
void CopiaCustoParcela(qint64 totalCentavos, qint64 novaChave, qint64 chaveOrigem);

// What the window reads of the detail window.
struct DetalheParcelasPagar {
    db::Dataset* titulo = nullptr;       // the list's row the detail edits
    std::function<bool()> abertoParaEdicao = [] { return true; };
    std::function<void()> grava;         // the detail's save
};

class TF_GerarParcelasContasPagar : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(QWidget* parent = nullptr);

    DetalheParcelasPagar detalhe;

    QLineEdit* Edit1 = nullptr;                      // "Parcelas"
    QLabel* Label4 = nullptr;                        // "Valor Parcela"
    QLabel* Label7 = nullptr;                        // the amount
    forms::TRadioGroup* AdrockRadioGroup1 = nullptr; // "Prazo"
    QDateEdit* cxDateEdit1 = nullptr;                // start date
    QLineEdit* edtDiaFixo = nullptr;
    QLineEdit* Edit2 = nullptr;                      // days
    forms::TRadioGroup* cxRadioGroup1 = nullptr;     // "Origem"
    QWidget* Panel2 = nullptr;
    QLineEdit* EditEmpresaLocal = nullptr;
    QToolButton* B_Local = nullptr;                  // the local company's lookup (F3 in EditEmpresaLocal)
    QLabel* Label10 = nullptr;
    QDateEdit* cxDateEdit2 = nullptr;                // "Emissão"
    QToolButton* B_OK = nullptr;

    QString v_numero_titulo;
    double v_new_sequencial = 0;
    // The instalments of the last run that was committed.
    std::vector<ParcelaPagarGerada> geradas;

    // The detail's preparation: count "1", the title's amount, "Projeção Dias",
    // the start date.
    void Prepara();
    void FormShow(QObject* Sender) override;
    void AdrockRadioGroup1Click(QObject* Sender);
    void cxRadioGroup1Click(QObject* Sender);
    void EditEmpresaLocalExit(QObject* Sender);
    // The permitted companies on the global SQL lookup (word search): a
    // chosen code goes into EditEmpresaLocal and its exit runs; a cancel
    // changes nothing.
    void B_LocalClick(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void B_OKClick(QObject* Sender);
};

} // namespace kf::payables
