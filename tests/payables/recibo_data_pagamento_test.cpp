// The payment-date rule of the payment receipts as a table (both ends of the
// range, a day past each, no date), and the dialog refusing an empty date
// and closing with OK on a typed one.
#include "core/app/messages.h"
#include "core/forms/form.h"
#include "payables/recibo_data_pagamento.h"

#include "core/forms/data_controls.h"

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

TEST(ReciboDataPagamento, DateRule)
{
    const QDate hoje(2026, 12, 19);
    struct Caso {
        QDate digitada;
        std::optional<QDate> esperada;
    } casos[] = {
        {QDate(1970, 1, 1), QDate(1970, 1, 1)},
        {QDate(1969, 12, 31), std::nullopt},
        {hoje.addDays(3650), hoje.addDays(3650)},
        {hoje.addDays(3651), std::nullopt},
        {QDate(2024, 3, 20), QDate(2024, 3, 20)},
        {QDate(), std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(dataDoRecibo(c.digitada, hoje), c.esperada) << c.digitada.toString().toStdString();
}

TEST(ReciboDataPagamento, DialogRefusesAnEmptyDate)
{
    RecordingMessageService mensagens;
    setMessageService(&mensagens);
    auto* dialogo = forms::CreateForm<TF_Titulo_Pagar_DataPagamento>();
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Informe a data"));
    dialogo->B_OKClick(nullptr);
    ASSERT_EQ(mensagens.shown.size(), 1u);
    EXPECT_EQ(mensagens.shown[0].text, QStringLiteral("Informe uma data válida !"));
    EXPECT_EQ(dialogo->ModalResult(), 0);
    EXPECT_FALSE(dialogo->Data().isValid());
    dialogo->data_pagamento->setFocus();
    dialogo->data_pagamento->SetText(QStringLiteral("20/03/2024"));
    EXPECT_EQ(dialogo->Data(), QDate(2024, 3, 20));
    dialogo->B_OKClick(nullptr);
    EXPECT_EQ(dialogo->ModalResult(), mrOk);
    EXPECT_EQ(mensagens.shown.size(), 1u);
    dialogo->Free();
    setMessageService(nullptr);
}

} // namespace
