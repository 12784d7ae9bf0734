// The receivable detail window's history tabs on a real database, offscreen,
// driven through the window's controls: the write-offs of every source (the
// "BAI" row only without receipts, the pending invoice receipt), the summary
// by currency and the paid title's quotation, the borderô's radio rule, the
// observation lines, the comment rights, the conversions with the
// transferred commission, and the account button.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/routines/database_routines.h"
#include "detalhe_fixture.h"
#include "receivables/conta_corrente_titulo.h"
#include "receivables/detalhe_abas.h"
#include "receivables/devolucao_mercadoria.h"
#include "receivables/inconsistencia_titulo.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kf;
using namespace kf::receivables;

namespace {

// Seeds a small receivables database and checks what the detail window's tabs read from it and
// write back. SetUp() lays down the titles, banks, accounts and write-off type that the tests
// build on; a test then adds its own rows with SQL before the window loads them. Where a title is
// opened, a callback passed to abre() works the controls and copies results into locals, which are
// compared after abre() returns. Stored effects are read back with scalar(), and messages are
// collected in messages_, which also supplies the answers. Where a button brings up another
// window, a timer started before the click plays the user's part in it.
class AbasTest : public kf::test::DetalheReceberTest {
protected:
    // The base fixture has to be set up first, since semeia() and exec() rely on it. The keys used
    // here are fixed points for the tests: titles 1 to 3, accounts 1 and 2 in bank 237, account 3
    // in bank 1, and write-off type 1 of kind D. Changing one of them changes expected values
    // further down.
    void SetUp() override
    {
        DetalheReceberTest::SetUp();
        semeia({{1, "D"}, {2, "D"}, {3, "D"}});
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (1, 'Brasil');
          INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome)
            VALUES (1, 237, '1234', 'Centro'), (2, 1, '0001', 'Praça');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco,
              sequencial_agencia, numero_conta, nome)
            VALUES (1, 1, 237, 1, '5678-9', 'Conta Movimento'), (2, 1, 237, 1, '222', 'Conta Cobrança'),
                   (3, 1, 1, 2, '333', 'Conta Brasil');
          INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo) VALUES (1, 'Dinheiro', 'D');
        )");
    }
    // Dereferences the detail window's Abas, so it may be used only once the window exists.
    AbasDoDetalhe& abas() { return *d().Abas; }
    // Returns only the texts, in the order shown, as std::string so that they compare directly
    // with string literals; captions are checked separately. The list keeps growing until a test
    // clears messages_.shown.
    std::vector<std::string> mensagens() const
    {
        std::vector<std::string> out;
        for (const Message& m : messages_.shown)
            out.push_back(m.text.toStdString());
        return out;
    }
};

// One write-off row cut down to the columns the tests compare. The net value is kept in cents, so
// 100.00 is 10000 and no floating-point comparison is involved; a row without a bank is expected
// with banco 0.
struct LinhaBaixa {
    std::string especie, documento, situacao;
    qint64 liquido;
    int banco;
};

// Walks the query from its first row and leaves the cursor at the end, so a caller that reads the
// same query again must call First() itself. Row order is kept, and the vector comparisons
// therefore check the order as well as the contents.
std::vector<LinhaBaixa> linhas(db::Query& b)
{
    std::vector<LinhaBaixa> out;
    for (b.First(); !b.Eof(); b.Next())
        out.push_back({b.FieldByName(QStringLiteral("ESPECIE")).AsString().toStdString(),
                       b.FieldByName(QStringLiteral("DOCUMENTO")).AsString().toStdString(),
                       b.FieldByName(QStringLiteral("SITUACAO")).AsString().toStdString(),
                       b.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsCents(),
                       b.FieldByName(QStringLiteral("BANCO")).AsInteger()});
    return out;
}

// Needed by the vector comparison inside EXPECT_EQ. It stands in the same namespace as LinhaBaixa
// so that argument-dependent lookup finds it from within the standard library; a new field in the
// struct must be added here too, or differences in it go unnoticed.
bool operator==(const LinhaBaixa& a, const LinhaBaixa& b)
{
    return a.especie == b.especie && a.documento == b.documento && a.situacao == b.situacao && a.liquido == b.liquido &&
           a.banco == b.banco;
}

// GoogleTest finds this by name and argument type and uses it to print a row when a comparison
// fails; without it a failure would show only the object's raw bytes.
void PrintTo(const LinhaBaixa& l, std::ostream* os)
{
    *os << "{" << l.especie << ", " << l.documento << ", " << l.situacao << ", " << l.liquido << ", " << l.banco << "}";
}

// A title settled directly shows its one "BAI" row with the received value;
// once receipts exist, their rows take its place, each source as tabled, the
// pending invoice receipt awaiting approval, and the total received on every row.
TEST_F(AbasTest, WriteOffsOfEverySourceAndTheDirectSettlement)
{
    // Title 1 is marked as settled for 100 while no receipt row exists yet, which is the state
    // that yields the single BAI row of 10000 cents.
    exec("UPDATE kepra_fin.titulo_receber SET data_baixa = TIMESTAMP '2025-03-01 00:00:00', valor_recebido = 100, "
         "usuario_baixa = 'DEMO' WHERE sequencial_titulo_receber = 1");
    std::vector<LinhaBaixa> direta, recebimentos;
    std::vector<qint64> totais;
    abre(1, [&] { direta = linhas(*d().Q_Baixa); });
    // One row per source, each with its own amount so that it can be told apart: 60 through a bank
    // movement, 40 as an invoice receipt, 25 as a workflow row in state P and 99 as one in state
    // A. The last must not appear in the list.
    exec(R"(
      INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('DEP', 'Depósito', 'C');
      INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
          codigo_especie_movimento, documento, valor)
        VALUES (1000, 1, TIMESTAMP '2025-03-05 00:00:00', 'DEP', '777', 60);
      INSERT INTO kepra_fin.recebimento_titulo (sequencial_movimento_bancario, sequencial_titulo_receber,
          codigo_tipo_baixa, valor_bruto, valor_liquido, data)
        VALUES (1000, 1, 1, 60, 60, TIMESTAMP '2025-03-04 00:00:00');
      INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto,
          valor_liquido, data, numero_fatura, observacao)
        VALUES (1, 1, 40, 40, TIMESTAMP '2025-03-06 00:00:00', 'F-9', 'parcial');
      INSERT INTO kepra_ger.recebimento_fatura_wf (id_recebimento_fatura_wf, sequencial_titulo_receber,
          codigo_tipo_baixa, situacao, valor_bruto, valor_liquido, data)
        VALUES (1, 1, 1, 'P', 25, 25, TIMESTAMP '2025-03-07 00:00:00'),
               (2, 1, 1, 'A', 99, 99, TIMESTAMP '2025-03-08 00:00:00');
    )");
    // Opened a second time because the receipts were inserted after the first reading. The rows
    // are walked twice, once for the compared columns and once for the total, which repeats on
    // each row.
    abre(1, [&] {
        recebimentos = linhas(*d().Q_Baixa);
        db::Query& b = *d().Q_Baixa;
        for (b.First(); !b.Eof(); b.Next())
            totais.push_back(b.FieldByName(QStringLiteral("VALOR_RECEBIDO")).AsCents());
    });
    EXPECT_EQ(direta, (std::vector<LinhaBaixa>{{"BAI", "T1", "Aprovação", 10000, 0}}));
    // The movement's row carries bank 237, reached through account 1, and shows the movement's
    // document 777. The two invoice rows have no bank and show the title's number T1 instead.
    EXPECT_EQ(recebimentos, (std::vector<LinhaBaixa>{{"DEP", "777", "Aprovação", 6000, 237},
                                                     {"FAT", "T1", "Aprovação", 4000, 0},
                                                     {"FAT", "T1", "Aguardando Aprovação", 2500, 0}}));
    // The total is 60 + 40 = 100.00. The pending 25 is listed but not counted, otherwise each row
    // would read 12500.
    EXPECT_EQ(totais, (std::vector<qint64>{10000, 10000, 10000})) << "receipts and invoice receipts of type D";
}

// The summary by currency: national receipts in N and in the dollar column,
// the first foreign currency from its receipts and the title's invoice
// receipts, or from the receipts alone when the currency account is set;
// the foreign panels show for a foreign title.
TEST_F(AbasTest, SummaryByCurrencyAndTheCurrencyPanels)
{
    // The net values differ from the gross ones by a few cents, so a summary that added the gross
    // column would be caught: 30.10 received in currency 1, 20.05 in currency 2, and an invoice
    // receipt of 10.01. The currencies are written as an upsert because their codes may already
    // exist, and the test needs these descriptions and symbols.
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_nacional = 1, moeda_estrangeira1 = 2, moeda_estrangeira2 = 3;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'),
          (3, 'Euro', 'EUR')
        ON CONFLICT (codigo_indice) DO UPDATE SET descricao = EXCLUDED.descricao, cifra = EXCLUDED.cifra;
      UPDATE kepra_fin.titulo_receber SET codigo_indice = 2 WHERE sequencial_titulo_receber = 1;
      INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('DEP', 'Depósito', 'C');
      INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
          codigo_especie_movimento, valor)
        VALUES (1000, 1, DATE '2025-03-05', 'DEP', 30), (1001, 1, DATE '2025-03-06', 'DEP', 20);
      INSERT INTO kepra_fin.recebimento_titulo (sequencial_movimento_bancario, sequencial_titulo_receber,
          codigo_tipo_baixa, valor_bruto, valor_liquido, data, moeda_recebimento)
        VALUES (1000, 1, 1, 30, 30.10, DATE '2025-03-05', 1), (1001, 1, 1, 20, 20.05, DATE '2025-03-06', 2);
      INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto,
          valor_liquido, data)
        VALUES (1, 1, 10, 10.01, DATE '2025-03-07');
    )");
    struct Caso {
        int contaMoeda;
        ResumoRecebimento esperado;
    };
    // In cents, ordered national, first foreign, second foreign, dollar. With the account setting
    // at 0 the first foreign sum is 20.05 + 10.01 = 30.06; at 1 the invoice receipt drops out and
    // 20.05 remains. Nothing was received in currency 3, so the second foreign sum stays 0 in both
    // cases.
    const Caso casos[] = {
        {0, {3010, 3006, 0, 3010}},
        {1, {3010, 2005, 0, 3010}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contaMoeda);
        // Written before the title is opened, so that the opening calculates the summary under
        // this setting.
        exec("UPDATE kepra.config_kepra SET conta_moeda_internacional = " + std::to_string(c.contaMoeda));
        ResumoRecebimento r;
        bool cotacao = false, estrangeira = false;
        int largura = 0;
        QString liquidado;
        abre(1, [&] {
            r = abas().Resumo();
            // isHidden() reports whether the panel itself was hidden, whereas isVisible() would
            // also be false when the panel merely lies on a tab page that is not the current one.
            cotacao = !abas().pCotacao->isHidden();
            estrangeira = !abas().pMoedaEstrangeira->isHidden();
            largura = abas().pMoedaNacional->width();
            liquidado = abas().ValorResumo(QStringLiteral("Liquidado"))->text();
        });
        EXPECT_EQ(r.nacional, c.esperado.nacional);
        EXPECT_EQ(r.estrangeira1, c.esperado.estrangeira1);
        EXPECT_EQ(r.estrangeira2, c.esperado.estrangeira2);
        EXPECT_EQ(r.dolar, c.esperado.dolar);
        EXPECT_TRUE(cotacao);
        EXPECT_TRUE(estrangeira);
        EXPECT_EQ(largura, 409);
        EXPECT_EQ(liquidado, QStringLiteral("30.10"));
    }
    // A national title: the foreign panels hidden, the national one wide.
    exec("UPDATE kepra_fin.titulo_receber SET codigo_indice = 1 WHERE sequencial_titulo_receber = 2");
    // The window is set up anew after title 2 has become a national one. The local below starts as
    // true, the opposite of what is expected, so the check cannot pass unless the callback has
    // run.
    cria();
    bool cotacao = true;
    int largura = 0;
    abre(2, [&] {
        cotacao = !abas().pCotacao->isHidden();
        largura = abas().pMoedaNacional->width();
    });
    EXPECT_FALSE(cotacao);
    // With the foreign panels gone the national panel takes 608 pixels instead of 409; the two
    // widths are a pair and have to be adjusted together if the layout changes.
    EXPECT_EQ(largura, 608);
}

// Every page change of a fully paid title with something received sets its
// quotation of today to 0; an open title keeps it.
TEST_F(AbasTest, PageChangeZeroesThePaidTitlesQuotation)
{
    // Gives title 1 a receipt of 100, the "something received" half of the condition. The other
    // half, the open value, is set on the loaded row inside the loop, so both cases share this
    // data.
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_nacional = 1;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$')
        ON CONFLICT (codigo_indice) DO NOTHING;
      INSERT INTO kepra_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('DEP', 'Depósito', 'C');
      INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
          codigo_especie_movimento, valor)
        VALUES (1000, 1, DATE '2025-03-05', 'DEP', 100);
      INSERT INTO kepra_fin.recebimento_titulo (sequencial_movimento_bancario, sequencial_titulo_receber,
          codigo_tipo_baixa, valor_bruto, valor_liquido, data, moeda_recebimento)
        VALUES (1000, 1, 1, 100, 100, DATE '2025-03-05', 1);
    )");
    for (const bool pago : {true, false}) {
        SCOPED_TRACE(pago);
        QVariant cotacao;
        abre(1, [&] {
            // Both fields are set before the page is switched, because the page change is what
            // evaluates them. An open value of 0 stands for the paid title and 10 for the open
            // one; the 5.25 must then turn into 0 or survive.
            q().FieldByName(QStringLiteral("VALOR_ABERTO")).SetValue(pago ? 0 : 10);
            q().FieldByName(QStringLiteral("COTACAO_HOJE")).SetValue(5.25);
            d().PageControl1->setCurrentWidget(d().PaginaComentarios);
            cotacao = q().FieldByName(QStringLiteral("COTACAO_HOJE")).AsFloat();
        });
        // Exact comparison of doubles works here because 5.25 and 0 have exact binary
        // representations; a rate such as 5.1 would need a tolerance.
        EXPECT_EQ(cotacao.toDouble(), pago ? 0.0 : 5.25);
    }
}

// The quotation query's aggregates over the exchange-contract movements the
// title's invoice receipts are tied to; a title without them gets zeros.
TEST_F(AbasTest, QuotationAggregatesOverTheExchangeMovements)
{
    // Title 1 has two invoice receipts, 30 and 20, each tied to its own exchange movement with a
    // different rate. Title 2 gets none and serves as the empty case.
    exec(R"(
      INSERT INTO kepra_fin.contrato_cambio (id_contrato_cambio, numero_contrato) VALUES (1, 'ACC-1');
      INSERT INTO kepra_fin.movimento_contrato_cambio (id_movimento_contrato_cambio, id_contrato_cambio, valor,
          taxa_conversao)
        VALUES (1, 1, 30, 5.1), (2, 1, 20, 5.3);
      INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto, valor_liquido,
          data, id_movimento_contrato_cambio)
        VALUES (1, 1, 30, 30, DATE '2025-03-01', 1), (1, 1, 20, 20, DATE '2025-03-02', 2);
    )");
    struct Caso {
        int chave;
        const char* esperado; // liquidated, open, liquidated at today's rate, E1, E2
    };
    // For title 1 the receipts give 30 + 20 = 50.00, leaving 100.00 - 50.00 = 50.00 open, and
    // 50.00 x 5.5 = 275.00 at today's rate. The E1 value is 10.01 x 5.5 = 55.055, rounded to
    // 55.06. It depends on the parameters alone, so title 2 shows it as well, while its first
    // three columns are 0.00, the open value included.
    for (const Caso& c : {Caso{1, "50.00 50.00 275.00 55.06 0.00"}, Caso{2, "0.00 0.00 0.00 55.06 0.00"}}) {
        SCOPED_TRACE(c.chave);
        QString obtido;
        abre(c.chave, [&] {
            db::Query& k = *d().Q_Cotacao;
            // Closed first so that the query runs again with the parameters given here rather than
            // keeping the result it may already hold from the opening.
            k.Close();
            const std::pair<const char*, QVariant> parametros[] = {
                {"VALOR_TOTAL", QStringLiteral("100.00")}, {"COTACAO_HOJE", QStringLiteral("5.5")},
                {"VALOR_LIQUIDO_E1", QStringLiteral("10.01")}, {"VALOR_LIQUIDO_E2", QStringLiteral("0")},
                {"SEQUENCIAL_TITULO_RECEBER", c.chave}, {"ORIGEM", QStringLiteral("D")},
                {"VALOR", QStringLiteral("100.00")}, {"CODIGO_INDICE", 1},
                {"HOJE", QDateTime(QDate::currentDate(), QTime(0, 0))}};
            for (const auto& [nome, valor] : parametros) {
                db::Param& p = k.ParamByName(QString::fromLatin1(nome));
                p.SetValue(valor);
                // The amounts and the rate are written as text to keep their decimals exact, then
                // typed as currency so that they are not bound as strings. ORIGEM is the one
                // parameter that really is text and keeps its type.
                if (valor.typeId() == QMetaType::QString && QString::fromLatin1(nome) != QLatin1String("ORIGEM"))
                    p.SetDataType(db::FieldType::Currency);
            }
            k.Open();
            QStringList v;
            for (const char* coluna : {"VALOR_LIQUIDADO_CONVERSAO", "VALOR_ABERTO_CONVERSAO", "VALOR_LIQUIDADO",
                                       "VALOR_LIQE1_CONVERSAO", "VALOR_LIQE2_CONVERSAO"}) {
                const qint64 centavos = k.FieldByName(QString::fromLatin1(coluna)).AsCents();
                // Built from whole cents, with the remainder padded to two digits: 5506 becomes 55
                // and 06. The text is thus independent of the locale, but the split suits only
                // values that are not negative.
                v << QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
            }
            obtido = v.join(QLatin1Char(' '));
        });
        EXPECT_EQ(obtido.toStdString(), c.esperado);
    }
}

// "Banco" for a bank borderô, "Factoring" for a factoring one, neither for a
// borderô of an associated company; the tab only with a borderô.
TEST_F(AbasTest, BorderoSelectsItsKindAndShowsItsValues)
{
    // Borderô and title share the same key, so title 1 belongs to borderô 1 and so on. Borderô 3
    // names a bank, a factoring company and an associated company at once, which shows that the
    // associated company takes precedence over both others.
    exec(R"(
      INSERT INTO kepra_fin.factoring (codigo_factoring, razao_social) VALUES (5, 'Fomento Sul');
      INSERT INTO kepra_fin.bordero (sequencial_bordero, codigo_banco, codigo_factoring, codigo_empresa_coligada,
          valor_bruto, sequencial_agencia, sequencial_conta_corrente)
        VALUES (1, 237, NULL, NULL, 1500.5, 1, 1), (2, NULL, 5, NULL, NULL, NULL, NULL), (3, 237, 5, 2, NULL, NULL, NULL);
      UPDATE kepra_fin.titulo_receber SET sequencial_bordero = sequencial_titulo_receber, retornado_carteira_cobranca = 1
       WHERE sequencial_titulo_receber = 1;
      UPDATE kepra_fin.titulo_receber SET sequencial_bordero = sequencial_titulo_receber
       WHERE sequencial_titulo_receber IN (2, 3);
    )");
    struct Caso {
        int chave;
        bool banco, factoring;
    };
    for (const Caso& c : {Caso{1, true, false}, Caso{2, false, true}, Caso{3, false, false}}) {
        SCOPED_TRACE(c.chave);
        bool banco = false, factoring = false, aba = false, retornado = false;
        QString conta, bruto, quantos;
        abre(c.chave, [&] {
            aba = d().PageControl1->isTabVisible(d().PageControl1->indexOf(d().PaginaNegociacao));
            // The radio buttons are read before the page is selected, so their state has to come
            // from opening the title; the remaining values are read once the page is current.
            banco = abas().rbBanco->isChecked();
            factoring = abas().rbFactoring->isChecked();
            d().PageControl1->setCurrentWidget(d().PaginaNegociacao);
            retornado = abas().cbRetornadoCarteira->isChecked();
            conta = abas().ValorBordero(QStringLiteral("CONTA_CORRENTE"))->text();
            bruto = abas().ValorBordero(QStringLiteral("VALOR_BRUTO"))->text();
            quantos = abas().ValorBordero(QStringLiteral("QTD_TITULOS"))->text();
        });
        EXPECT_TRUE(aba);
        EXPECT_EQ(banco, c.banco);
        EXPECT_EQ(factoring, c.factoring);
        EXPECT_EQ(retornado, c.chave == 1);
        // Each of the three borderôs holds exactly one title, hence the count of 1 in all the
        // cases.
        EXPECT_EQ(quantos, QStringLiteral("1"));
        if (c.chave == 1) {
            // Composed of the branch code 1234 and the account's name, not its number. Borderôs 2
            // and 3 have neither branch nor account, and their text must be empty rather than a
            // bare label.
            EXPECT_EQ(conta, QStringLiteral("Agência: 1234 Conta Movimento"));
            EXPECT_EQ(bruto, QStringLiteral("1,500.50"));
        } else {
            EXPECT_TRUE(conta.isEmpty());
        }
    }
    bool semBordero = true;
    exec("UPDATE kepra_fin.titulo_receber SET sequencial_bordero = NULL WHERE sequencial_titulo_receber = 1");
    cria();
    abre(1, [&] { semBordero = d().PageControl1->isTabVisible(d().PageControl1->indexOf(d().PaginaNegociacao)); });
    EXPECT_FALSE(semBordero);
}

// A line without its day or its value vanishes once posted; the save button
// stores the kept line with the title; "Exclui" removes a stored line at once.
TEST_F(AbasTest, ObservationLinesPostSaveAndDelete)
{
    // Starts at -1, a count no query returns, so the expected 0 can only come from the callback.
    int depoisDaIncompleta = -1;
    abre(1, [&] {
        abas().b_add_pagar->click();
        db::Query& o = *abas().Q_Observacao;
        o.FieldByName(QStringLiteral("DIA")).SetValue(QStringLiteral("05"));
        o.FieldByName(QStringLiteral("N_NOTA")).SetValue(QStringLiteral("12"));
        // This line has a day and a note number but no value, so posting it must leave the query
        // empty.
        o.Post();
        depoisDaIncompleta = o.RecordCount();
        abas().b_add_pagar->click();
        o.FieldByName(QStringLiteral("DIA")).SetValue(QStringLiteral("06"));
        o.FieldByName(QStringLiteral("VALOR")).SetValue(QStringLiteral("10,00"));
        // The second line is not posted by the test: the save button has to post the pending edit
        // itself before storing it.
        d().B_Grava->click();
    });
    EXPECT_EQ(depoisDaIncompleta, 0);
    // The day is stored in observacao1 and the value in observacao4, the latter as the text typed,
    // comma included. The count of 1 also shows that the incomplete line never reached the table.
    EXPECT_EQ(scalar("SELECT count(*) || ':' || max(observacao1) || ':' || max(observacao4) "
                     "FROM kepra_fin.titulo_receber_observacao WHERE sequencial_titulo_receber = 1"),
              "1:06:10,00");
    abre(1, [&] {
        // A failed ASSERT leaves only this callback, not the test; its use here is to keep the
        // delete button from being clicked when the line was not loaded.
        ASSERT_EQ(abas().Q_Observacao->RecordCount(), 1);
        abas().b_exclui_pagar->click();
    });
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_observacao"), "0");
}

// Under the goods-return wizard the save button applies the lines and the
// title inside the wizard's transaction and closes: its rollback leaves
// nothing.
TEST_F(AbasTest, WizardSaveLeavesTheCommitToTheWizard)
{
    cria();
    d().Assistente()->titulo_devolucao = true;
    // The transaction is opened here in the wizard's place, before the title is, so that the save
    // finds one already running and has to leave it open.
    database_->startTransaction();
    bool fechada = false;
    std::string durante;
    abre(1, [&] {
        abas().b_add_pagar->click();
        db::Query& o = *abas().Q_Observacao;
        o.FieldByName(QStringLiteral("DIA")).SetValue(QStringLiteral("07"));
        o.FieldByName(QStringLiteral("VALOR")).SetValue(QStringLiteral("5,00"));
        d().DBEdit1->setFocus();
        d().DBEdit1->SetText(QStringLiteral("DEVOLVIDO"));
        // Calling click() on a button does not move the keyboard focus, so the edit is left
        // explicitly; that gives the typed number its chance to reach the field before the save.
        d().SetActiveControl(nullptr);
        d().B_Grava->click();
        fechada = !d().isVisible();
        // Read while the transaction is still open, to see the applied but uncommitted state: the
        // new title number followed by the number of observation lines.
        durante = scalar("SELECT (SELECT numero_titulo FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1)"
                         " || ' ' || (SELECT count(*) FROM kepra_fin.titulo_receber_observacao)");
    });
    EXPECT_TRUE(fechada);
    EXPECT_EQ(durante, "DEVOLVIDO 1") << "applied in the wizard's transaction";
    // An ASSERT because the rollback that follows makes sense only while the transaction is still
    // open.
    ASSERT_TRUE(database_->inTransaction()) << "nothing committed it";
    database_->rollback();
    // The same query as before the rollback. The title has its old number T1 again and the line is
    // gone, so both writes belonged to the one transaction.
    EXPECT_EQ(scalar("SELECT (SELECT numero_titulo FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1)"
                     " || ' ' || (SELECT count(*) FROM kepra_fin.titulo_receber_observacao)"),
              "T1 0");
    d().Assistente()->titulo_devolucao = false;
}

// Who may delete a comment: its author under BO_PERMITE_USUARIO_EXCLUIR, a
// registered collection user under BO_PERMITE_OUTROS_EXCLUIR; anyone else
// gets the message and the comment stays. Only the author may change it.
TEST_F(AbasTest, CommentRightsAsATable)
{
    const QString eu = UsuarioBanco().trimmed();
    struct Caso {
        const char* nome;
        bool meu;
        int usuarioExcluir, outrosExcluir;
        bool cadastrado, permitido;
    };
    // The two rights are independent: the flag for own deletion does not help with another's
    // comment even for a registered collector (last row), and the flag for others' deletion does
    // not cover an author who is not registered (second row).
    const Caso casos[] = {
        {"own comment, own deletion allowed", true, 1, 0, false, true},
        {"own comment, only others' deletion", true, 0, 1, false, false},
        {"other's comment, registered collector", false, 0, 1, true, true},
        {"other's comment, collector not registered", false, 0, 1, false, false},
        {"other's comment, only own deletion", false, 1, 0, true, false},
    };
    const std::string excluir = "Não foi possível excluir o comentário. Por favor, verifique os parametros de "
                                "\"Crédito e Cobrança\" nos Parâmetros de Vendas!";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables, since rights or comments left by the previous one
        // would alter the outcome; a refused deletion, for instance, leaves its comment behind.
        exec("DELETE FROM kepra_fin.comentario_titulo_receber; DELETE FROM kepra_ven.parametros_usuario_cobranca; "
             "DELETE FROM kepra_ven.parametros;");
        exec("INSERT INTO kepra_ven.parametros (codigo_empresa, bo_permite_usuario_excluir, bo_permite_outros_excluir) "
             "VALUES (1, " + std::to_string(c.usuarioExcluir) + ", " + std::to_string(c.outrosExcluir) + ")");
        if (c.cadastrado)
            exec("INSERT INTO kepra_ven.parametros_usuario_cobranca VALUES (1, '" + eu.toStdString() + "')");
        exec("INSERT INTO kepra_fin.comentario_titulo_receber (sequencial_titulo_receber, comentario, usuario) "
             "VALUES (1, 'ligar', '" + (c.meu ? eu.toStdString() : std::string("OUTRO")) + "')");
        messages_.shown.clear();
        // Supplies a Yes for a question asked on deletion. Texts and answers are both reset per
        // case, so that the message list below holds this case's messages alone.
        messages_.answers = {mrYes};
        abre(1, [&] {
            d().PageControl1->setCurrentWidget(d().PaginaComentarios);
            abas().b_exclui_comentario->click();
        });
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.comentario_titulo_receber"), c.permitido ? "0" : "1");
        if (!c.permitido) {
            // The list must hold exactly one text, so the refusal has to come at once, without a
            // confirmation question before it.
            ASSERT_EQ(mensagens(), std::vector<std::string>{excluir});
            EXPECT_EQ(messages_.shown.front().caption, QStringLiteral("Mensagem do Sistema"));
        }
    }
    // The last case was refused, so its comment by OUTRO is still there beside this one. Whichever
    // of the two is current, its author is someone else and the change must be refused.
    exec("INSERT INTO kepra_fin.comentario_titulo_receber (sequencial_titulo_receber, comentario, usuario) "
         "VALUES (1, 'de outro', 'OUTRO')");
    messages_.shown.clear();
    abre(1, [&] {
        d().PageControl1->setCurrentWidget(d().PaginaComentarios);
        abas().b_Mod_Comentario->click();
    });
    EXPECT_EQ(mensagens(), std::vector<std::string>{"Não foi possível alterar o comentário. Apenas o usuário de "
                                                    "criação poderá altera-lo!"});
}

// "Adiciona" writes a new comment through the follow-up window (author and
// date filled by the new row); the author's "Modifica" changes its text.
TEST_F(AbasTest, CommentsAddedAndChangedThroughTheFollowUpWindow)
{
    // Plays the follow-up window once it is up: the text typed, then saved.
    const auto noAcompanhamento = [this](const QString& texto) {
        // Owned by the detail window, so it is released with it even if the follow-up window never
        // appears. The text is captured by value because this helper has returned long before the
        // timer fires.
        auto* espera = new QTimer(&d());
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, [this, espera, texto] {
            TF_Acompanhamento_Titulo_Receber* f = d().F_Acompanhamento;
            if (!f || !f->isVisible())
                return;
            // Stopped before saving, so that the text is entered and saved only once even if
            // events are processed while the window closes.
            espera->stop();
            espera->deleteLater();
            d().Q_Comentario->FieldByName(QStringLiteral("COMENTARIO")).SetValue(texto);
            f->B_Grava->click();
        });
        espera->start();
    };
    abre(1, [&] {
        d().PageControl1->setCurrentWidget(d().PaginaComentarios);
        // Armed before the click: nothing after the click operates the follow-up window, so the
        // polling must already be running when it comes up.
        noAcompanhamento(QStringLiteral("ligar na sexta"));
        abas().b_add_adiciona->click();
    });
    const std::string eu = UsuarioBanco().trimmed().toStdString();
    // Joining with || yields NULL as soon as one part is NULL, so a missing author would fail the
    // comparison too; the date is checked only for being filled, as its value varies.
    EXPECT_EQ(scalar("SELECT comentario || ' ' || usuario || ' ' || (data_ocorrencia IS NOT NULL) "
                     "FROM kepra_fin.comentario_titulo_receber WHERE sequencial_titulo_receber = 1"),
              "ligar na sexta " + eu + " true");
    abre(1, [&] {
        d().PageControl1->setCurrentWidget(d().PaginaComentarios);
        noAcompanhamento(QStringLiteral("ligou, paga na sexta"));
        abas().b_Mod_Comentario->click();
    });
    // The count of 1 shows that the existing comment was rewritten rather than a second one added.
    EXPECT_EQ(scalar("SELECT count(*) || ' ' || max(comentario) FROM kepra_fin.comentario_titulo_receber"),
              "1 ligou, paga na sexta");
}

// The conversion page lists the conversion's origin and destinations through
// key list 50; the commission page shows the titles the commission moved to.
TEST_F(AbasTest, ConversionsAndTheTransferredCommission)
{
    // Conversion 1000 turns title 1 into titles 2 and 3. Origin and destinations are separate item
    // rows, each filling only one of the two title columns, and that is why the page needs two
    // queries.
    exec(R"(
      INSERT INTO kepra_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, gerar_estorno_comissao)
        VALUES (5, 'Conversão', 'V', 2);
      INSERT INTO kepra_fin.conversao_titulo_receber (sequencial_conversao, data, codigo_tipo_baixa)
        VALUES (1000, DATE '2025-03-01', 5);
      INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_origem) VALUES (1000, 1);
      INSERT INTO kepra_fin.item_conversao_receber (sequencial_conversao, sequencial_titulo_destino)
        VALUES (1000, 2), (1000, 3);
    )");
    std::vector<int> origens, destinos, lista50;
    QStringList transferidas;
    bool painel = false;
    abre(1, [&] {
        d().PageControl1->setCurrentWidget(abas().PaginaConversao);
        for (abas().Q_Origem->First(); !abas().Q_Origem->Eof(); abas().Q_Origem->Next())
            origens.push_back(abas().Q_Origem->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_ORIGEM")).AsInteger());
        for (abas().Q_Destino->First(); !abas().Q_Destino->Eof(); abas().Q_Destino->Next())
            destinos.push_back(abas().Q_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_DESTINO")).AsInteger());
        // Reads back the key list the page filled: under key 50 it must hold just conversion 1000,
        // the conversion and not the titles.
        db::Query chave50;
        chave50.SetSQLText(QStringLiteral("SELECT NUMERO FROM KEPRA.CLAUSULA_IN WHERE CHAVE = 50"));
        chave50.Open();
        for (; !chave50.Eof(); chave50.Next())
            lista50.push_back(chave50.Fields(0).AsInteger());
        d().PageControl1->setCurrentWidget(abas().PaginaComissao);
        // The panel counts as open if it has a height or is at least allowed one; only a panel
        // collapsed to zero in both respects fails.
        painel = abas().Pnl_ComissaoTransferida->height() > 0 || abas().Pnl_ComissaoTransferida->maximumHeight() > 0;
        // Splits on each kind of line end, including Qt's paragraph separator; skipping empty
        // parts removes the gap a CR LF pair would leave between two lines.
        transferidas = abas().MemoComissaoTransferida->toPlainText().split(QRegularExpression(QStringLiteral("[\r\n\u2029]")),
                                                                            Qt::SkipEmptyParts);
    });
    EXPECT_EQ(origens, std::vector<int>{1});
    EXPECT_EQ(destinos, (std::vector<int>{2, 3}));
    EXPECT_EQ(lista50, std::vector<int>{1000});
    EXPECT_TRUE(painel);
    EXPECT_EQ(transferidas, (QStringList{QStringLiteral("T2, chave 2"), QStringLiteral("T3, chave 3")}));
}

// The commission and cancelled write-off tabs follow the list's current row
// without the detail being shown: opening the list fills them for its first
// title, each move of the row for the new one (once events are processed), a
// title without rows empties them.
TEST_F(AbasTest, CommissionAndCancelledWriteOffTabsFollowTheListsRow)
{
    // Spreads the rows so that the titles differ in both tabs: title 1 has commissions only, title
    // 2 one row of each, title 3 cancellations only. A tab still showing the previous title is
    // therefore noticed.
    exec(R"(
      INSERT INTO kepra_fin.titulo_conta_corrente_agente (id_conta_corrente_agente, sequencial_titulo_receber, status)
        VALUES (11, 1, 'A'), (12, 1, 'L'), (21, 2, 'A');
      INSERT INTO kepra_fin.cancelamento_baixa_receber (id_cancelamento_baixa, sequencial_titulo_receber, usuario)
        VALUES (31, 2, 'ANA'), (32, 3, 'BIA'), (33, 3, 'CAIO');
    )");
    cria();
    QApplication::processEvents();
    // Moves only the tab's own query, not the list's row. The column names are decoded as UTF-8
    // because one of them has an accented letter, which a Latin-1 conversion would garble.
    const auto contas = [&](db::Query& consulta, const char* coluna) {
        QStringList out;
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            out << consulta.FieldByName(QString::fromUtf8(coluna)).AsString();
        return out;
    };
    struct Caso {
        int chave;
        QStringList comissoes, cancelamentos;
    };
    // Title 1 comes again at the end, so the commission tab has to fill up after being empty for
    // title 3, and the cancellations have to empty after having rows.
    const Caso casos[] = {
        {1, {QStringLiteral("11"), QStringLiteral("12")}, {}},
        {2, {QStringLiteral("21")}, {QStringLiteral("ANA")}},
        {3, {}, {QStringLiteral("BIA"), QStringLiteral("CAIO")}},
        {1, {QStringLiteral("11"), QStringLiteral("12")}, {}},
    };
    // Opened on its first row, whichever title that is.
    const int primeira = q().FieldByName(QStringLiteral("CHAVE")).AsInteger();
    // The list's sort order is not part of this test, so the expected rows are looked up by the
    // key of whichever title comes first.
    const auto aberto = std::find_if(std::begin(casos), std::end(casos), [&](const Caso& c) { return c.chave == primeira; });
    ASSERT_NE(aberto, std::end(casos));
    EXPECT_EQ(contas(*abas().Q_Comissao, "Conta Corrente Agente"), aberto->comissoes);
    EXPECT_EQ(contas(*abas().Q_HistCancelamentoBaixa, "Usuário"), aberto->cancelamentos);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        ASSERT_TRUE(q().Locate(QStringLiteral("CHAVE"), {c.chave}));
        // The tabs are refilled only when events are processed after the move; reading them
        // straight after Locate() could still show the previous title.
        QApplication::processEvents();
        EXPECT_EQ(contas(*abas().Q_Comissao, "Conta Corrente Agente"), c.comissoes);
        EXPECT_EQ(contas(*abas().Q_HistCancelamentoBaixa, "Usuário"), c.cancelamentos);
    }
    // A step to the next row follows too.
    q().First();
    q().Next();
    QApplication::processEvents();
    const int segunda = q().FieldByName(QStringLiteral("CHAVE")).AsInteger();
    const auto seguinte = std::find_if(std::begin(casos), std::end(casos), [&](const Caso& c) { return c.chave == segunda; });
    ASSERT_NE(seguinte, std::end(casos));
    EXPECT_EQ(contas(*abas().Q_HistCancelamentoBaixa, "Usuário"), seguinte->cancelamentos);
    EXPECT_FALSE(d().isVisible());
}

// The account button lists the accounts of the title's bank; the pick fills
// the account's key, number and name and leaves nothing for the exit.
TEST_F(AbasTest, AccountButtonFillsTheChosenAccount)
{
    std::unique_ptr<TF_PesquisaGlobal> dialogo;
    // The search dialog is a global that may already exist. One is created only if it is missing,
    // and the local pointer then owns it, so the global must be cleared again before this test
    // ends or it would point to a destroyed dialog.
    if (!F_PesquisaGlobal) {
        dialogo = std::make_unique<TF_PesquisaGlobal>();
        F_PesquisaGlobal = dialogo.get();
    }
    exec("UPDATE kepra.config_kepra SET conta_corrente_titulo_receber = 1");
    // Bank 237 owns accounts 1 and 2, while account 3 belongs to bank 1 and must be missing from
    // the list.
    exec("UPDATE kepra_fin.titulo_receber SET codigo_banco = 237 WHERE sequencial_titulo_receber = 1");
    QStringList listadas;
    QString chave, numero, nome;
    bool pesquisar = true;
    abre(1, [&] {
        QTimer espera;
        espera.setInterval(10);
        // Plays the user in the search dialog: it waits until the dialog is visible, notes the
        // accounts offered, then picks one and confirms. Capturing by reference works because the
        // timer is local to this callback and ends with it.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            TF_PesquisaGlobal* p = F_PesquisaGlobal;
            if (!p->isVisible())
                return;
            espera.stop();
            db::Query& l = *p->Query;
            for (l.First(); !l.Eof(); l.Next())
                listadas << l.Fields(0).AsString();
            // Back to the start, since collecting the numbers left the cursor at the end. The
            // fifth column is compared with the account key, and key 2 is account 222.
            l.First();
            while (!l.Eof() && l.Fields(4).AsInteger() != 2)
                l.Next();
            p->B_OKClick(p->B_OK);
        });
        espera.start();
        d().b_conta_corrente->click();
        // Ends the polling when the dialog never became visible; otherwise the timer has already
        // stopped itself.
        espera.stop();
        chave = q().FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsString();
        numero = q().FieldByName(QStringLiteral("NUMERO_CONTA")).AsString();
        nome = q().FieldByName(QStringLiteral("NOME_CONTA_CORRENTE")).AsString();
        pesquisar = lista_->Regras->ContaCorrente.PesquisarConta;
    });
    if (dialogo)
        F_PesquisaGlobal = nullptr;
    // Sorted as text because the order in the dialog is not being tested; this puts 222 before
    // 5678-9.
    listadas.sort();
    EXPECT_EQ(listadas, (QStringList{QStringLiteral("222"), QStringLiteral("5678-9")})) << "only bank 237's accounts";
    EXPECT_EQ(chave, QStringLiteral("2"));
    EXPECT_EQ(numero, QStringLiteral("222"));
    EXPECT_EQ(nome, QStringLiteral("Conta Cobrança"));
    EXPECT_FALSE(pesquisar);
}

} // namespace
