// "Gerar Parcelas Contas Receber": copies a stored receivable title into a
// series of instalments, each with its own key, an instalment number that
// continues the title's own and its own due date; every instalment carries
// the title's full VALOR.
//
// Decisions a reader might question:
// - One generation is one unit of work: a duplicate number or a failed insert
//   leaves no instalment of that click behind (and no key-list row), and
//   v_new_sequencial is 0, rather than keeping the ones made before.
// - The due date is bound as a date, never as text in a date format.
// - The title's number is split here, not in SQL, so the rule is one small
//   function with its table of cases.
// - The window reads the detail window through DetalheParcelas, so it is
//   mounted on the detail without depending on it.
#pragma once

#include "core/forms/base_forms.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;

namespace kf::db {
class Dataset;
}
namespace kf::forms {
class TRadioGroup;
}

namespace kf::receivables {

// The title's number read as prefix and instalment: every "/" becomes "-" and
// every "-" the company's separator; the prefix is what precedes the first
// separator (empty without one), the instalment what lies between the first
// and the second (the whole number without a separator), trimmed, "1" when empty.
struct NumeroParcelado {
    QString prefixo;
    QString parcela;
};
NumeroParcelado LeNumeroParcelado(const QString& numeroTitulo, const QString& separador);
// The first instalment counter: the instalment + 1, or 1 when it is not a number.
int PrimeiraParcela(const QString& parcela);

enum class RegraVencimento { Fixo = 0, ProjecaoDias = 1 };

struct PedidoParcelas {
    qint64 chave = 0;      // the stored title
    int quantidade = 0;
    RegraVencimento regra = RegraVencimento::ProjecaoDias;
    int prazoDias = 30;
    QDate vencimento;      // the title's original due date
};

struct ParcelasGeradas {
    QList<qint64> chaves;   // in order
    QStringList numeros;
    QString prefixo;        // the title number's prefix, for the list's re-search
    bool duplicada = false; // stopped at a number already present: nothing stays
};

// Inserts the instalments in one unit of work on "Data_Base" (a savepoint in
// an open transaction). Raises kf::Error when the title is not stored; a
// duplicate rolls everything back and answers duplicada.
ParcelasGeradas GeraParcelas(const PedidoParcelas& pedido);

// What the window reads of the detail window.
struct DetalheParcelas {
    db::Dataset* titulo = nullptr;  // the list row the detail edits (CHAVE, VALOR, DATA_VENCIMENTO_ORIGINAL)
    std::function<void()> grava;    // the detail's save
};

class TF_GerarParcelasContasReceber : public forms::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasReceber(QWidget* parent = nullptr);

    DetalheParcelas detalhe;

    QLineEdit* Edit1 = nullptr; // "Parcelas"
    forms::TRadioGroup* AdrockRadioGroup1 = nullptr; // "Fixo", "Projeção Dias"
    QLineEdit* Edit2 = nullptr; // "Prazo"
    QLabel* Label3 = nullptr;   // the title's due date
    QLabel* Label4 = nullptr;   // "Valor Parcela"
    QLabel* Label5 = nullptr;   // "Valor Total Parcela"
    QLabel* Label6 = nullptr;   // "Valor Contrato"
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* DBText1 = nullptr;
    QToolButton* B_OK = nullptr;

    QString v_numero_titulo;
    double v_new_sequencial = 0;
    // The prefix of the last generation's title number ("" before one).
    QString v_prefixo;

    // The caller's preparation before showing: due date, value, count 1,
    // totals hidden, "Projeção Dias".
    void Prepara();

    void FormShow(QObject* Sender) override;
    void AdrockRadioGroup1Click(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void B_OKClick(QObject* Sender);

private:
    qint64 valorCentavos() const;
};

} // namespace kf::receivables
