// kepra-host retorno as a separate process through the real library, for the
// host tests of every reader: one run of the command on the test's database,
// and the heading of the result table it prints.
#pragma once

#include "db_fixture.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kf::test {

class RetornoHostFixture : public DatabaseTest {
protected:
    struct Fim {
        int codigo;
        QString saida, erros;
        QStringList linhas() const { return saida.split('\n', Qt::SkipEmptyParts); }
    };
    Fim host(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PGDATABASE", QString::fromStdString(db_->name()));
        p.setProcessEnvironment(e);
        p.start(KF_HOST_PROGRAM, QStringList{"retorno"} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

inline constexpr const char* kCabecalhoRetorno =
    "ID\tSITUACAO\tCGC\tFORNECEDOR\tBANCO\tAGENCIA\tDIGITO_AGENCIA\tCONTA_CORRENTE\tDIGITO_CONTA_CORRENTE\t"
    "CAMPO_TOTAL\tNUMERO_PAGAMENTO\tVALOR_DOCUMENTO\tVALOR_PAGAMENTO\tTIPO_DOCUMENTO\tFORMA_PAGAMENTO\t"
    "DATA_VENCIMENTO\tDATA_PAGAMENTO\tIR1\tIR2\tIR3\tIR4\tIR5\tNUMERO_TITULO\tTIPO\tCODIGO_BANCO\t"
    "ID_TITULO_PAGAR_MODALIDADE\tPROCESSAR\tAGENDAMENTO";

} // namespace kf::test
