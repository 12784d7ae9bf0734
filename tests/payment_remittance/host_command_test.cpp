// The remessa command's usage errors (the run itself is tested in-process).
#include "host/remessa_command.h"

#include <gtest/gtest.h>

// Runs the remessa command in-process with argument lists it must refuse, and expects exit code 2
// and the usage text on the error stream for each.
TEST(RemessaCommand, BadUsageExitsWithTwo)
{
    // Covers missing and unknown options, payment keys that are no number, and dates that do not
    // exist, such as 31/02/2025. Bank names must match exactly, case included: Itau and hsbcx are
    // refused even with --demo.
    const QStringList cases[] = {{}, {"cnab400"}, {"cnab240"}, {"cnab240", "--pagamento"},
                                 {"cnab240", "--pagamento", "x"}, {"cnab240", "--pagamento", "1", "--data", "31/02/2025"},
                                 {"cnab240", "--pagamento", "1", "--nada"}, {"bradescocnab240"},
                                 {"bradescocnab240", "--pagamento", "x"}, {"brasil"}, {"brasil", "--data", "1/1/2025"},
                                 {"bradesco"}, {"BRASIL", "--pagamento", "1"}, {"itau"}, {"hsbc", "--pagamento", "x"},
                                 {"itau", "--data", "32/01/2025", "--demo"}, {"hsbcx", "--demo"}, {"Itau", "--demo"},
                                 {"real"}, {"santander", "--pagamento", "x"}, {"Santander", "--demo"},
                                 {"unibanco"}, {"unibanco", "--pagamento", "x"}};
    for (const QStringList& args : cases) {
        // New strings for each case, so the usage text of an earlier one cannot satisfy the check.
        QString o, e;
        QTextStream out(&o), err(&e);
        EXPECT_EQ(kf::remittance::runRemessaCommand(args, out, err), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(e.startsWith("uso: kepra-host remessa cnab240|bradescocnab240|brasil|itau|hsbc|real|santander|unibanco ")) << e.toStdString();
    }
}
