// Two small windows of the receivable titles:
// - "Detalhes Inconsistência": the boleto inconsistencies recorded for the
//   list's current title, read-only; a new window for every click on a
//   "Gerado" cell, released once closed.
// - "Acompanhamento de Cobrança": one collection follow-up note of a title
//   (comment and next follow-up date), a record form the detail window's
//   comments tab drives on its comments query; the check box
//   "Próximo Acompanhamento em" switches the date edit and is not data.
//
// The comment is edited in a plain data-aware memo (the library has no rich
// edit; the notes are plain text).
#pragma once

#include "core/forms/base_forms.h"
#include "core/forms/detail_grid.h"

namespace kf::db {
class Dataset;
class Query;
} // namespace kf::db

namespace kf::forms {
class TCheckBox;
class TDataSource;
class TDBDateEdit;
class TDBMemo;
class TcxGridDBTableView;
} // namespace kf::forms

namespace kf::receivables {

class TF_Titulo_Receber_Inconsistencias : public forms::TCF_DetailGrid7 {
    Q_OBJECT
public:
    // `titulos`: the list's Q_Titulo_Receber, read at its current row.
    explicit TF_Titulo_Receber_Inconsistencias(db::Dataset* titulos, QWidget* parent = nullptr);

    db::Query* Q_Inconsistencias = nullptr;
    forms::TcxGridDBTableView* view_Inconsistencias = nullptr;

    void FormShow(QObject* Sender);

private:
    db::Dataset* titulos_;
};

// The window of the last click (null when none lives).
extern TF_Titulo_Receber_Inconsistencias* F_Titulo_Receber_Inconsistencias;

// A click on a "Gerado" cell: a new window owned by `dono` for the current
// title of `titulos`, shown modally and released.
void MostraInconsistencias(db::Dataset& titulos, QWidget* dono);

class TF_Acompanhamento_Titulo_Receber : public forms::TF_DetailGrid5 {
    Q_OBJECT
public:
    // `comentarios`: the detail window's Ds_Comentario (over Q_Comentario).
    explicit TF_Acompanhamento_Titulo_Receber(forms::TDataSource* comentarios, QWidget* parent = nullptr);

    forms::TDBMemo* DBRichEdit1 = nullptr;                   // "Comentários", field comentario
    forms::TDBDateEdit* DBEDATA_PROX_OCORRENCIA = nullptr;   // DATA_PROX_OCORRENCIA
    forms::TCheckBox* cbProxAcompanhamento = nullptr;        // "Próximo Acompanhamento em"

    void FormShow(QObject* Sender) override;
    void cbProxAcompanhamentoClick(QObject* Sender);

private:
    void habilitaData(bool ligada);
    forms::TDataSource* comentarios_;
};

} // namespace kf::receivables
