// Instalments of a receivable title: the number split as a table, then the
// generation on the database through the window: numbers, due dates and
// values, "Fixo", a duplicate leaving none, No leaving nothing, count 0, and
// the generation inside the host's open transaction.
#include "acoes_titulo_fixture.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "receivables/parcelas_titulo.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// A number is cut at the given separator or at "/", and only the first two pieces count, so
// "1234-1-A" gives prefix 1234 and instalment 1. Without a separator the prefix stays empty and
// the whole number is the instalment, which makes 1234 go on at 1235. A missing instalment reads
// as 1, and one that is not a number, such as X, starts at 1.
TEST(NumeroParcelado, SplitsPrefixAndInstalment)
{
    const struct {
        const char* numero;
        const char* separador;
        const char* prefixo;
        const char* parcela;
        int primeira;
    } casos[] = {
        {"1234-1", "-", "1234", "1", 2},   {"1234/1", "-", "1234", "1", 2},  {"1234", "-", "", "1234", 1235},
        {"1234-1-A", "-", "1234", "1", 2}, {"1234-", "-", "1234", "1", 2},   {"1234-X", "-", "1234", "X", 1},
        {"77.3", ".", "77", "3", 4},       {"77/3", ".", "77", "3", 4},      {"1234- 7 ", "-", "1234", "7", 8},
    };
    for (const auto& c : casos) {
        const NumeroParcelado n = LeNumeroParcelado(QString::fromUtf8(c.numero), QString::fromUtf8(c.separador));
        EXPECT_EQ(n.prefixo, QString::fromUtf8(c.prefixo)) << c.numero;
        EXPECT_EQ(n.parcela, QString::fromUtf8(c.parcela)) << c.numero;
        EXPECT_EQ(PrimeiraParcela(n.parcela), c.primeira) << c.numero;
    }
}

// Drives the generation window without showing it: title 1 is read into linha_, handed to the
// window as its current row, and the handlers are then called directly in the order a user would
// cause them.
class ParcelasTest : public kf::test::AcoesTituloTest {
protected:
    void SetUp() override
    {
        AcoesTituloTest::SetUp();
        linha_.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER CHAVE, VALOR, DATA_VENCIMENTO_ORIGINAL "
                                         "FROM KEPRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
        linha_.Open();
        janela_ = forms::CreateForm<TF_GerarParcelasContasReceber>();
        // The window keeps a pointer to linha_, so the query has to stay open and alive until the
        // window is freed.
        janela_->detalhe.titulo = &linha_;
        janela_->detalhe.grava = [this] { ++gravacoes_; };
        janela_->Prepara();
        janela_->FormShow(janela_);
    }
    void TearDown() override
    {
        janela_->Free();
        AcoesTituloTest::TearDown();
    }
    // Rule 0 gives every instalment the title's due date and rule 1 spaces them by the term in
    // days. The term is typed after the rule's click handler has run, so nothing that handler does
    // to the edit can replace it.
    void gera(const char* quantidade, int regra, const char* prazo = "30")
    {
        janela_->Edit1->setText(QString::fromLatin1(quantidade));
        janela_->AdrockRadioGroup1->SetItemIndex(regra);
        janela_->AdrockRadioGroup1Click(janela_->AdrockRadioGroup1);
        janela_->Edit2->setText(QString::fromLatin1(prazo));
        janela_->B_OKClick(janela_->B_OK);
    }
    // Lists the titles other than title 1 by key, which is the order of generation. The coalesce
    // keeps a table holding only title 1 from yielding null.
    std::string parcelas() const
    {
        return scalar("SELECT coalesce(string_agg(numero_titulo || ' ' || to_char(data_vencimento, 'DD/MM/YYYY') || ' ' "
                      "|| to_char(data_vencimento_original, 'DD/MM/YYYY') || ' ' || valor, '; ' ORDER BY "
                      "sequencial_titulo_receber), '') FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber <> 1");
    }

    db::Query linha_;
    TF_GerarParcelasContasReceber* janela_ = nullptr;
    int gravacoes_ = 0;
};

// The title is due on 10/01/2025 and each date is counted from the one before: 30 days on is
// 09/02, then 11/03 (February has 28 days), then 10/04. The 150.00 is repeated on each instalment,
// not divided by three.
TEST_F(ParcelasTest, ThreeInstalmentsThirtyDaysApartCarryTheFullValue)
{
    gera("3", 1);
    EXPECT_EQ(parcelas(), "1234-2 09/02/2025 09/02/2025 150.00; 1234-3 11/03/2025 11/03/2025 150.00; "
                          "1234-4 10/04/2025 10/04/2025 150.00");
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Parcelas geradas com sucesso !"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Warning);
    EXPECT_EQ(janela_->v_numero_titulo, QStringLiteral("1234-4"));
    EXPECT_EQ(janela_->v_prefixo, QStringLiteral("1234"));
    EXPECT_EQ(qint64(janela_->v_new_sequencial),
              std::stoll(scalar("SELECT max(sequencial_titulo_receber) FROM kepra_fin.titulo_receber")));
    // The title itself is unchanged; every instalment went through key list 33.
    EXPECT_EQ(scalar("SELECT numero_titulo || ' ' || valor FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = 1"),
              "1234-1 150.00");
    EXPECT_EQ(count("SELECT count(*) FROM kepra.clausula_in WHERE chave = 33"), 3);
}

// Under rule 0 the term of 30 that gera passes by default has no effect on the dates.
TEST_F(ParcelasTest, FixedDueDateAndTheNumberForms)
{
    const struct {
        const char* numero;
        const char* esperado;
    } casos[] = {
        {"1234-1", "1234-2 10/01/2025 10/01/2025 150.00; 1234-3 10/01/2025 10/01/2025 150.00"},
        {"1234/1", "1234-2 10/01/2025 10/01/2025 150.00; 1234-3 10/01/2025 10/01/2025 150.00"},
        {"1234", "1235 10/01/2025 10/01/2025 150.00; 1236 10/01/2025 10/01/2025 150.00"},
        {"1234-1-A", "1234-2 10/01/2025 10/01/2025 150.00; 1234-3 10/01/2025 10/01/2025 150.00"},
    };
    for (const auto& c : casos) {
        // The window is shared by the cases, so the previous case's instalments must go first;
        // otherwise they would be listed again and their numbers would collide. With title 1 left
        // alone, the update below needs no WHERE. linha_ does not select the number, so the new
        // one is found without reopening it.
        exec("DELETE FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber <> 1");
        exec(std::string("UPDATE kepra_fin.titulo_receber SET numero_titulo = '") + c.numero + "'");
        gera("2", 0);
        EXPECT_EQ(parcelas(), c.esperado) << c.numero;
    }
}

// From 1234-1 the first instalment, 1234-2, is free and the second meets the planted 1234-3. The
// count of 2 is title 1 plus the planted one, so the instalment already written was undone with
// its key-list row, and the window's last key is back at 0.
TEST_F(ParcelasTest, ADuplicateAtTheSecondLeavesNone)
{
    titulo(2, "1234-3");
    gera("3", 1);
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM kepra.clausula_in WHERE chave = 33"), 0);
    EXPECT_EQ(janela_->v_new_sequencial, 0);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.back().text,
              QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, cliente, "
                             "data emissão, espécie e empresa!"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Warning);
}

TEST_F(ParcelasTest, NoCountZeroAndBadCounts)
{
    messages_.answers = {mrNo};
    gera("3", 1);
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 1);
    ASSERT_EQ(messages_.shown.size(), 1u); // the question only
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Confirma a criação das parcelas?"));

    gera("0", 1);
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 1);
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Parcelas geradas com sucesso !"));

    // A count or a term that is not a number raises, and the count of titles below shows that no
    // row was written before the error.
    EXPECT_ANY_THROW(gera("três", 1));
    EXPECT_ANY_THROW(gera("2", 1, "x"));
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 1);

    const size_t antes = messages_.shown.size();
    janela_->Edit1->setText(QString());
    janela_->Edit1Exit(janela_->Edit1);
    ASSERT_EQ(messages_.shown.size(), antes + 1);
    EXPECT_EQ(messages_.shown.back().text, QStringLiteral("Digite a quantidade de parcelas !"));
    EXPECT_EQ(messages_.shown.back().type, MsgType::Error);
}

// The BEGIN is issued on the connection the window also works on. Its two instalments are visible
// there beside title 1, hence 3, and they vanish with the host's ROLLBACK, which they would not do
// had the window committed.
TEST_F(ParcelasTest, InsideTheHostsTransactionNothingIsCommitted)
{
    exec("BEGIN");
    gera("2", 1);
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 3);
    exec("ROLLBACK");
    EXPECT_EQ(count("SELECT count(*) FROM kepra_fin.titulo_receber"), 1);
}

} // namespace
