// The payment-date dialog of the payment receipts ("Informe a data") and the
// date rule of the receipt queries: a date from 01/01/1970 to today + 3650
// days is the receipts' payment date; any other (or none) means no date, and
// the receipts are then issued with today's date.
#pragma once

#include "core/forms/base_forms.h"

#include <QDate>

#include <optional>

class QLineEdit;

namespace kf::payables {

// The date the receipt queries receive for the date typed (nullopt: no date).
std::optional<QDate> dataDoRecibo(const QDate& digitada, const QDate& hoje);

class TF_Titulo_Pagar_DataPagamento : public forms::TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* owner = nullptr);

    QLineEdit* data_pagamento = nullptr; // dd/mm/aaaa

    // The date typed (invalid when empty or not a date).
    QDate Data() const;
    // "Informe uma data válida !" and stays open when no date is typed.
    void B_OKClick(QObject* Sender) override;
};

} // namespace kf::payables
