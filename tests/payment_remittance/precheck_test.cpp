// Pre-checks that keep a faulty item out of a file, through the whole run on
// the demo batch (a segment O bar code that is not 44 digits with its right
// general digit, numeric fields that hold other characters, an item with no
// amount), the check of a title that comes twice in one batch, and what the
// host's queries give the records: the company's inscription type and the
// favoured party, which falls back to the supplier only for the banks 399,
// 341 and 1.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "host/host_windows.h"
#include "payment_remittance/cnab240.h"
#include "payment_remittance/remittance_run.h"
#include "payment_remittance/verificacao_lote.h"
#include "qt_print.h"
#include "remessa_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::remittance;

namespace {

// Runs the demo batch against a database after changing one thing in it, and compares what the run
// reports with the expected messages. run() starts the generation and returns the texts that
// relatorio() collected in report_ while the inconsistency report was open; an empty list goes
// with a written file. The duplicate check is driven directly with items built in memory. The last
// two tests write no file: they change a row, open the batch with AbrePagamento and, where items
// are needed, call abreItens after it, then read the fields of the host's queries.
class PreCheckTest : public kf::test::RemessaTest {
protected:
    void relatorio(TF_Relatorio_Log_Remessa_Pagfor& r) override
    {
        for (r.Q_Relatorio.First(); !r.Q_Relatorio.Eof(); r.Q_Relatorio.Next())
            report_ << r.Q_Relatorio.FieldByName(QStringLiteral("OBSERVACAO")).AsString();
    }
    // The messages of the inconsistency report of a run of the demo batch
    // (empty when the run wrote its file).
    QStringList run()
    {
        // relatorio() only appends, so without this the messages of an earlier case would be
        // returned again.
        report_.clear();
        // A cancelled run ends in kf::Abort, which is an expected outcome here; an exception of
        // another type still leaves run() and fails the test.
        try {
            gera(1);
        } catch (const kf::Abort&) {
        }
        return report_;
    }

    // Keeps the messages in the order of the report's rows, and the expected lists are compared in
    // that order.
    QStringList report_;
};

TEST_F(PreCheckTest, ItemsTheFileWouldCarryWronglyAreLoggedNamingTheirField)
{
    // Title 1004 is the one the messages call CELESC-03; %1 takes the bar code of each case.
    const char* const boleto = "UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_barra_boleto = '%1' "
                               "WHERE sequencial_titulo_pagar = 1004";
    struct Case {
        const char* name;
        QString sql;
        QStringList messages; // empty: the file is written
    };
    const QString semDigito = "O código de barras do título CELESC-03 não tem 44 dígitos com o dígito verificador correto!";
    // The general digit is the fourth, worked out over the other 43. Kind 7: weights 2 and 1 from
    // the right, with the digits of each product added, give 135; remainder 5, digit 10 - 5 = 5.
    // Kind 8: weights 2 to 9 from the right give 704 = 64 * 11, remainder 0, digit 0. Ending that
    // code in 7 instead of 1 adds 6 * 2 = 12, so the remainder is 1 and the digit again 0.
    const Case cases[] = {
        {"the demo batch", "SELECT 1", {}},
        // Position 3 is 6 or 7: modulo 10; 8 or 9: modulo 11 (its remainders 0 and 1 give 0, 10 gives 1).
        {"modulo 10, kind 7", QString(boleto).arg("83750000008451000820000123456789012345678901"), {}},
        {"modulo 11, kind 8, remainder 0", QString(boleto).arg("83800000008451000820000123456789012345678901"), {}},
        {"modulo 11, kind 9, remainder 10", QString(boleto).arg("83910000008451000820000123456789012345678905"), {}},
        {"modulo 11, remainder 1 gives 0", QString(boleto).arg("83800000008451000820000123456789012345678907"), {}},
        {"wrong digit, modulo 10", QString(boleto).arg("83680000008451000820000123456789012345678901"), {semDigito}},
        {"wrong digit, modulo 11", QString(boleto).arg("83810000008451000820000123456789012345678901"), {semDigito}},
        {"42 digits", QString(boleto).arg("836500000084451000820000123456789012345678"), {semDigito}},
        {"45 digits", QString(boleto).arg("836700000084510008200001234567890123456789010"), {semDigito}},
        {"kind 5 has no rule", QString(boleto).arg("83570000008451000820000123456789012345678901"), {semDigito}},
        {"a letter", QString(boleto).arg("8367000000845100082000012345678901234567890A"), {semDigito}},
        {"blanks after it", QString(boleto).arg("83670000008451000820000123456789012345678901  "), {}},
        {"a blank before it", QString(boleto).arg(" 83670000008451000820000123456789012345678901"), {semDigito}},
        {"supplier agency", "UPDATE kepra_mat.fornecedor SET codigo_agencia = '12-3' WHERE codigo_fornecedor = 100",
         {"O campo CODIGO_AGENCIA_FORNECEDOR do título 4521/1 só pode conter dígitos (está \"12-3\")!"}},
        {"supplier account", "UPDATE kepra_mat.fornecedor SET conta_corrente_fornecedor = '5678-9' WHERE codigo_fornecedor = 100",
         {"O campo CONTA_CORRENTE do título 4521/1 só pode conter dígitos (está \"5678-9\")!"}},
        {"paying account, named for each item",
         "UPDATE kepra_fin.conta_corrente SET numero_conta = ' 5678' WHERE sequencial_conta_corrente = 10",
         {"O campo NUMERO_CONTA do título 4521/1 só pode conter dígitos (está \" 5678\")!",
          "O campo NUMERO_CONTA do título NF88123 só pode conter dígitos (está \" 5678\")!",
          "O campo NUMERO_CONTA do título DARF-0225 só pode conter dígitos (está \" 5678\")!",
          "O campo NUMERO_CONTA do título CELESC-03 só pode conter dígitos (está \" 5678\")!",
          "O campo NUMERO_CONTA do título T505 só pode conter dígitos (está \" 5678\")!"}},
        {"tax year of segment N", "UPDATE kepra_fin.titulo_pagar_modalidade SET exercicio = '2025/02' "
                                  "WHERE sequencial_titulo_pagar = 1003",
         {"O campo EXERCICIO do título DARF-0225 só pode conter dígitos (está \"2025/02\")!"}},
        {"zero amount", "UPDATE kepra_fin.titulo_pagar_modalidade SET valor = 0 WHERE sequencial_titulo_pagar = 1001",
         {"O valor a pagar do título 4521/1 não pode ser zero nem vazio!"}},
        {"empty amount", "UPDATE kepra_fin.titulo_pagar_modalidade SET valor = NULL WHERE sequencial_titulo_pagar = 1003",
         {"O valor a pagar do título DARF-0225 não pode ser zero nem vazio!"}},
        {"zero amount of a transfer", "UPDATE kepra_fin.item_pagamento_transferencia SET valor = 0",
         {"O valor a pagar do título T505 não pode ser zero nem vazio!"}},
    };
    for (const Case& c : cases) {
        // The run has to see the case's change and the next case must not, so both happen inside
        // one transaction that is rolled back. The checks are EXPECT and not ASSERT, so a failing
        // case still reaches the ROLLBACK.
        exec("BEGIN");
        exec(c.sql.toStdString());
        EXPECT_EQ(run(), c.messages) << c.name;
        // Counting files is a second proof beside the messages, since run() also returns an empty
        // list when a run aborts without a report.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), c.messages.isEmpty() ? 1 : 0) << c.name;
        exec("ROLLBACK");
        // The rollback does not reach the disk: a file left here would be counted in the next
        // case.
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(f));
    }
}

TEST_F(PreCheckTest, ATitleTwiceInOneBatchIsLoggedAtItsSecondItem)
{
    ItemRemessa a;
    a.TIPO = "D";
    a.SEQUENCIAL_ITEM_PAGAMENTO = "501";
    a.SEQUENCIAL_TITULO_PAGAR = 1001;
    a.CODIGO_FORNECEDOR = 100;
    a.NUMERO_TITULO = "4521/1";
    a.VALOR_BRUTO = 100;
    // Same title, another item: only the item's sequence differs from the first.
    ItemRemessa b = a;
    b.SEQUENCIAL_ITEM_PAGAMENTO = "506";
    ItemRemessa outro = a;
    outro.SEQUENCIAL_TITULO_PAGAR = 1002;
    outro.NUMERO_TITULO = "NF88123";
    // Transfers carry title 0. Two of them go through the check to show that an equal 0 is not
    // taken for a repeated title.
    ItemRemessa transferencia = a;
    transferencia.TIPO = "T";
    transferencia.SEQUENCIAL_TITULO_PAGAR = 0;
    LogRemessa log(4242);
    VerificacaoLote v(7);
    // The repeated title comes last, with other items in between, so the check has to remember
    // more than the item just before.
    for (const ItemRemessa& i : {a, outro, transferencia, transferencia, b})
        v.verifica(i, log);
    // The rows are read back from the table, so the log is flushed before the query.
    log.flush();
    // string_agg joins whatever rows the run number has, so one more logged item would show up
    // after a | and break the comparison.
    EXPECT_EQ(scalar("SELECT string_agg(sequencial_titulo_pagar || ' ' || codigo_fornecedor || ' ' || observacao, '|') "
                     "FROM kepra_fin.log_remessa_pagfor WHERE id_execucao = 4242"),
              "1001 100 O título 4521/1 está mais de uma vez no pagamento 7!");
}

TEST_F(PreCheckTest, TheCompanysInscriptionTypeIsTwoOnlyForALegalPerson)
{
    struct Case {
        const char* tipoPessoa;
        const char* inscricao;
    };
    // The values carry their own SQL quotes because they are pasted into the statement, where NULL
    // has to stand bare.
    const Case cases[] = {{"'J'", "02"}, {"'F'", "01"}, {"NULL", "01"}, {"'X'", "01"}};
    for (const Case& c : cases) {
        exec(std::string("UPDATE kepra_fis.empresa SET tipo_pessoa = ") + c.tipoPessoa + " WHERE codigo_empresa = 1");
        // Opened again after each update, so that Q_Parametro is read with the new value.
        envio_.AbrePagamento(1);
        EXPECT_EQ(envio_.Q_Parametro.FieldByName("TIPO_INSCRICAO_EMPRESA").AsString(), c.inscricao) << c.tipoPessoa;
    }
}

TEST_F(PreCheckTest, TheFavouredPartyFallsBackToTheSupplierOnlyForBanks399_341And1)
{
    struct Case {
        int banco;
        const char* favorecido; // name / person type / number of title 1001, which has no favoured party of its own
    };
    // The expected text joins three fields with slashes, so "//" means that all three are empty.
    const Case cases[] = {{341, "Açougue São João Ltda/J/11.222.333/0001-81"},
                          {1, "Açougue São João Ltda/J/11.222.333/0001-81"},
                          {399, "Açougue São João Ltda/J/11.222.333/0001-81"},
                          {237, "//"},
                          {33, "//"}};
    for (const Case& c : cases) {
        // Both bank columns get the same number, so remittance bank and payee bank agree in each
        // case.
        exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = " + std::to_string(c.banco)
             + ", codigo_banco_fornecedor = " + std::to_string(c.banco) + " WHERE sequencial_titulo_pagar = 1001");
        envio_.AbrePagamento(1);
        abreItens(envio_);
        // Stays empty if title 1001 is not among the items; that differs from "//" too, so a
        // missing item also fails.
        QString favorecido;
        // There is no First() here: the loop relies on abreItens leaving the query on its first
        // row.
        for (db::Query& q = envio_.Q_Arquivo; !q.Eof(); q.Next())
            if (q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsLargeInt() == 1001)
                favorecido = q.FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString() + "/" +
                             q.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString() + "/" +
                             q.FieldByName("CNPJ_FAVORECIDO").AsString();
        EXPECT_EQ(favorecido, QString::fromUtf8(c.favorecido)) << c.banco;
    }
    // A favoured party of its own stays whatever the bank.
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET razao_social_favorecido = 'Outro' WHERE sequencial_titulo_pagar = 1001");
    envio_.AbrePagamento(1);
    abreItens(envio_);
    // Read without a search, so title 1001 has to be the first item. Its row still has bank 33
    // from the last case, one without the fallback.
    EXPECT_EQ(envio_.Q_Arquivo.FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString(), "Outro");
}

} // namespace
