// The cheque-position dialogs: each edits where one part of a cheque is
// printed (line and column, for the year also its digits, for the due date
// also its text) in the current row of the bank list. The bank window owns the
// row and saves it; a dialog only writes the row's fields.
//
// Decisions a reader might question:
// - The dialogs take the bank list's data source from their caller instead of
//   reading F_Banco: this library lies below the bank register, which opens
//   them, so naming the register here would make a cycle.
// - The seven dialogs are one class with a row of a table each: what differs
//   (caption, fields, the year's list, the due date's text and focus) is data.
#pragma once

#include "core/forms/base_forms.h"

#include <QString>

namespace kf::db {
class Query;
}

namespace kf::forms {
class TDataSource;
class TDBEdit;
class TDBLookupComboBox;
} // namespace kf::forms

namespace kf::payables {

// What one dialog edits.
struct PosicaoCheque {
    const char* nome;    // the window's name
    const char* legenda; // the caption
    const char* linha;   // the line's field
    const char* coluna;  // the column's field
    // The due date's text field (nullptr: none).
    const char* descricao = nullptr;
    // The year's digits field, chosen from Q_Caracteres (nullptr: none).
    const char* casas = nullptr;
    // The line editor takes the focus when shown.
    bool focaLinha = true;
};

class TF_Detalhe_Banco_Cheque : public forms::TF_Single_Form {
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque(QWidget* owner, forms::TDataSource* DS_Banco, const PosicaoCheque& posicao);

    forms::TDBEdit* SpinEditLinha = nullptr;
    forms::TDBEdit* SpinEditColuna = nullptr;
    forms::TDBEdit* DBEditDescricao = nullptr;
    forms::TDBLookupComboBox* DBLookupCaracteres = nullptr;
    // The year's two choices (4 "4 - AAAA", 2 "2 - AA").
    db::Query* Q_Caracteres = nullptr;

    void FormShow(QObject* Sender) override;
    // Takes the active control off first, so a value being typed reaches the
    // bank row, then closes.
    void B_SairClick(QObject* Sender) override;

    const PosicaoCheque& Posicao() const { return posicao_; }

private:
    forms::TDBEdit* numero(const QString& name, const char* field, forms::TDataSource* source);
    PosicaoCheque posicao_;
    forms::TDataSource* fonteCaracteres_ = nullptr;
};

#define KF_POSICAO_CHEQUE(Classe)                                                                                      \
    class Classe : public TF_Detalhe_Banco_Cheque {                                                                    \
    public:                                                                                                            \
        Classe(QWidget* owner, forms::TDataSource* DS_Banco);                                                          \
    };
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Data)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Vencimento)
KF_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Ano)
#undef KF_POSICAO_CHEQUE

// The table of the seven dialogs, in the order of the cheque tab's buttons.
enum class ParteCheque { Valor, Extenso1, Extenso2, Nominal, Data, Ano, Vencimento };
const PosicaoCheque& posicaoDe(ParteCheque parte);

// Creates the part's dialog owned by `owner`, shows it modally and frees it.
void MostraPosicaoCheque(ParteCheque parte, QWidget* owner, forms::TDataSource* DS_Banco);

} // namespace kf::payables
