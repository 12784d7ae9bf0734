// The fixture the in-process tests of the remittance run share: a fresh
// database with the demo data, its remittance directory a temporary folder
// (stored without its closing separator: the run adds it), the data layer on
// the test's session, the messages recorded, a fixed clock, and the sending
// dialog built as the host builds it. What a test keeps of the inconsistency
// report is its own: a test class overrides relatorio(), which the run's
// preview calls. The bank generators' run tests share RemessaBancoTest: the
// report's messages, the messages shown and the batch's state after a run.
#pragma once

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "db_fixture.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/remittance_run.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <memory>

#include <gtest/gtest.h>

namespace kf::test {

// The file's bytes (empty when it cannot be read).
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RemessaTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QFile demo(QStringLiteral(KF_DEMO_SQL));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        exec(demo.readAll().toStdString());
        scalar("UPDATE kepra_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = $1",
               {dir_.path().toStdString()});
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        remittance::setRelogio([] { return QDateTime(QDate(2025, 3, 13), QTime(9, 5, 7)); });
        remittance::setPreviewRelatorio([this](remittance::TF_Relatorio_Log_Remessa_Pagfor& r) { relatorio(r); });
        envio_.FormCreate();
    }
    void TearDown() override
    {
        remittance::setPreviewRelatorio({});
        remittance::setRelogio({});
        setMessageService(nullptr);
        envio_.Q_Pagamento.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }
    // What the test keeps of an inconsistency report the run shows.
    virtual void relatorio(remittance::TF_Relatorio_Log_Remessa_Pagfor&) {}
    using Gerador = void (*)(::TF_Enviar_Pagamento_Banco**, ::TF_Enviar_Pagamento_Banco_Senha*);
    // Runs a generator (the generic one unless said) as the host does: its
    // queries opened on the batch.
    void gera(qint64 pagamento = 1, Gerador gerador = remittance::GeraPagamentoEletronicoCNAB240)
    {
        envio_.AbrePagamento(pagamento);
        ::TF_Enviar_Pagamento_Banco* variavel = &envio_;
        gerador(&variavel, &senha_);
    }

    QTemporaryDir dir_;
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    ::TF_Enviar_Pagamento_Banco envio_;
    ::TF_Enviar_Pagamento_Banco_Senha senha_;
};

// A bank generator, its demo batch and that batch's paying account.
struct Banco {
    const char* nome;
    void (*gera)(::TF_Enviar_Pagamento_Banco**, ::TF_Enviar_Pagamento_Banco_Senha*);
    qint64 pagamento;
    int conta;
};

class RemessaBancoTest : public RemessaTest {
protected:
    // Runs the bank's generator as the host does, the report's messages and
    // the messages shown cleared first; false when the run stopped.
    bool run(const Banco& b)
    {
        report_.clear();
        messages_.shown.clear();
        try {
            gera(b.pagamento, b.gera);
            return true;
        } catch (const kf::Abort&) {
            return false;
        }
    }
    // Keeps the messages of the inconsistency report's rows.
    void relatorio(remittance::TF_Relatorio_Log_Remessa_Pagfor& r) override
    {
        for (r.Q_Relatorio.First(); !r.Q_Relatorio.Eof(); r.Q_Relatorio.Next())
            report_ << r.Q_Relatorio.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    }
    // The texts of the messages shown.
    QStringList texts() const
    {
        QStringList t;
        for (const auto& m : messages_.shown)
            t << m.text;
        return t;
    }
    // The batch's state and file name ("E/PG130300", "A/-").
    std::string situacao(const Banco& b)
    {
        return scalar("SELECT situacao || '/' || coalesce(nome_arquivo, '-') FROM kepra_fin.pagamento_eletronico "
                      "WHERE sequencial_pagamento = " +
                      std::to_string(b.pagamento));
    }

    QStringList report_;
};

} // namespace kf::test
