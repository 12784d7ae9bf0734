// The payment-date dialog of the payment receipts (see the header).
#include "payables/recibo_data_pagamento.h"

#include "core/app/messages.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>

namespace kf::payables {

namespace {

QString tr(const char* texto) { return QCoreApplication::translate("ReciboPagar", texto); }

// Later dates are typing errors: ten years ahead at most.
constexpr int kDiasAFrente = 3650;

} // namespace

std::optional<QDate> dataDoRecibo(const QDate& digitada, const QDate& hoje)
{
    if (!digitada.isValid() || digitada < QDate(1970, 1, 1) || digitada > hoje.addDays(kDiasAFrente))
        return std::nullopt;
    return digitada;
}

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(tr("Informe a data"));
    auto* layout = new QFormLayout(ClientArea());
    data_pagamento = new QLineEdit(ClientArea());
    data_pagamento->setObjectName(QStringLiteral("data_pagamento"));
    data_pagamento->setInputMask(QStringLiteral("99/99/9999;_"));
    layout->addRow(tr("Data Pagamento"), data_pagamento);
}

QDate TF_Titulo_Pagar_DataPagamento::Data() const
{
    return QDate::fromString(data_pagamento->text(), QStringLiteral("dd/MM/yyyy"));
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick(QObject* Sender)
{
    if (!Data().isValid()) {
        MessageDlg(tr("Informe uma data válida !"), MsgType::Error, mbOK);
        data_pagamento->setFocus();
        return;
    }
    SetModalResult(mrOk);
    TFilter::B_OKClick(Sender);
}

} // namespace kf::payables
