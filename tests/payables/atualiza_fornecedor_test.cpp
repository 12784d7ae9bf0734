// "&Atualizar Fornecedor" on a real database: the PIX key or the account
// written to the supplier by paying bank and modality, the question and its
// answers, a refused key and a failing update leaving the register as it was;
// a title without a supplier and an error of the key check are failures.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "db_fixture.h"
#include "payables/modality/atualiza_fornecedor.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::modality;

namespace {

// Keeps the row's columns in a public map, so a test fills it before the call and can read back
// what was written. A column that was never set reads as a null QVariant.
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
};

// The row SetUp inserts, in the format fornecedor() builds: bank, agency and digit, account and
// digit, key type, key. Comparing the whole string shows that neither the account nor the key was
// touched.
const char* kAntes = "341/0001/1/9999/0/01/ANTIGA@X.COM";

class AtualizaFornecedorTest : public test::DatabaseTest {
protected:
    // The base class comes first because conn() is attached to the new Database. The message
    // service is replaced so that the question is recorded and answered by messages_ without a
    // user.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        exec("INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, codigo_banco, codigo_agencia, "
             "digito_agencia, conta_corrente_fornecedor, digito_conta_corrente, tipo_chave, chave_pix) VALUES "
             "(7, 'Fornecedor', 341, '0001', '1', '9999', '0', '01', 'ANTIGA@X.COM')");
    }
    // Undone in reverse: the service pointer is cleared while messages_ still exists, and the
    // Database is released before the base class tears down its own part.
    void TearDown() override
    {
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Joins the seven columns into one string. In SQL a NULL operand makes the whole || chain
    // NULL, so a supplier read this way needs a value in each of them, as the SetUp row has.
    std::string fornecedor() const
    {
        return scalar("SELECT codigo_banco || '/' || codigo_agencia || '/' || digito_agencia || '/' || conta_corrente_fornecedor "
                      "|| '/' || digito_conta_corrente || '/' || tipo_chave || '/' || chave_pix "
                      "FROM kepra_mat.fornecedor WHERE codigo_fornecedor = 7");
    }
    // Each supplier value here differs from the stored one, so a write of either the key or the
    // account shows. Both sets are present, which leaves bank and modality to decide which is
    // written. Agency and account are text with leading zeros that must survive ("0123456").
    static LinhaFake linha(int banco, const char* modalidade)
    {
        LinhaFake l;
        l.colunas = {{"CODIGO_BANCO_MODALIDADE", banco},      {"MODALIDADE_PAGAMENTO", modalidade},
                     {"TIPO_CHAVE", "02"},                    {"CHAVE_PIX", "NOVA@KEPRA.COM.BR"},
                     {"CODIGO_BANCO_FORNECEDOR", 41},         {"CODIGO_AGENCIA_FORNECEDOR", "0100"},
                     {"DIGITO_AGENCIA_FORNECEDOR", "5"},      {"CONTA_CORRENTE_FORNECEDOR", "0123456"},
                     {"DIGITO_CONTA_FORNECEDOR", "7"}};
        return l;
    }
    // Texts only, in the order shown; the type and buttons of the question are checked apart.
    QStringList textos() const
    {
        QStringList t;
        for (const auto& m : messages_.shown)
            t << m.text;
        return t;
    }
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};

// Compared character by character, the bare \r included, so a change of the text in the program
// has to be repeated here.
const QString kPergunta = QStringLiteral(
    "Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?");
const QString kFalha = QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!");

} // namespace

// Neither bank nor modality decides alone: "45" writes the key for bank 341 but the account for
// bank 1, and bank 341 with "01" writes the account too. Each result leaves the other half of the
// row as it was, and only the account road ends with "Dados atualizados!".
TEST_F(AtualizaFornecedorTest, ChaveOuContaPorBancoEModalidade)
{
    const struct {
        int banco;
        const char* modalidade;
        AtualizacaoFornecedor resultado;
        const char* depois;
        QStringList mensagens;
    } casos[] = {
        {341, "45", AtualizacaoFornecedor::ChavePix, "341/0001/1/9999/0/02/NOVA@KEPRA.COM.BR", {kPergunta}},
        {637, "47", AtualizacaoFornecedor::ChavePix, "341/0001/1/9999/0/02/NOVA@KEPRA.COM.BR", {kPergunta}},
        {1, "45", AtualizacaoFornecedor::Conta, "41/0100/5/0123456/7/01/ANTIGA@X.COM", {kPergunta, "Dados atualizados!"}},
        {341, "01", AtualizacaoFornecedor::Conta, "41/0100/5/0123456/7/01/ANTIGA@X.COM",
         {kPergunta, "Dados atualizados!"}},
    };
    for (const auto& c : casos) {
        // Puts the row back to kAntes, as the previous case has overwritten part of it and the
        // expected strings are built from the old values.
        exec("UPDATE kepra_mat.fornecedor SET codigo_banco = 341, codigo_agencia = '0001', digito_agencia = '1', "
             "conta_corrente_fornecedor = '9999', digito_conta_corrente = '0', tipo_chave = '01', chave_pix = 'ANTIGA@X.COM'");
        // Messages pile up over the calls; without this the second case would also see the first
        // one's question.
        messages_.shown.clear();
        EXPECT_EQ(AtualizaFornecedor(linha(c.banco, c.modalidade), 7), c.resultado) << c.banco << c.modalidade;
        EXPECT_EQ(fornecedor(), c.depois) << c.banco << c.modalidade;
        EXPECT_EQ(textos(), c.mensagens) << c.banco << c.modalidade;
    }
    // The list now holds the last case's messages. The assertion stops the test before indexing an
    // empty list.
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown[0].type, MsgType::Information);
    EXPECT_EQ(messages_.shown[0].buttons, unsigned(mbYes | mbNo));
}

// Three ways to end without a write: the user says no, the key is refused before the update, and
// the database rejects the update.
TEST_F(AtualizaFornecedorTest, NaoRecusaEFalhaNadaEscrevem)
{
    // Serves the first question only. The two later calls get past the question, as their failure
    // messages show, and the table test relies on the same yes when no answer is given.
    messages_.answers = {mrNo};
    EXPECT_EQ(AtualizaFornecedor(linha(341, "01"), 7), AtualizacaoFornecedor::NaoConfirmada);
    EXPECT_EQ(fornecedor(), kAntes);
    EXPECT_EQ(textos(), QStringList{kPergunta});

    messages_.shown.clear();
    // Key type "02" is checked as an e-mail, so a key without "@" is refused. The refusal text
    // comes between the question and the general failure.
    LinhaFake semArroba = linha(237, "45");
    semArroba.colunas["CHAVE_PIX"] = "nova.kepra.com.br";
    EXPECT_EQ(AtualizaFornecedor(semArroba, 7), AtualizacaoFornecedor::Falhou);
    EXPECT_EQ(fornecedor(), kAntes);
    EXPECT_EQ(textos(), QStringList({kPergunta, "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.",
                                     kFalha}));

    messages_.shown.clear();
    LinhaFake longa = linha(341, "01");
    longa.colunas["DIGITO_AGENCIA_FORNECEDOR"] = "123";  // wider than the column
    EXPECT_EQ(AtualizaFornecedor(longa, 7), AtualizacaoFornecedor::Falhou);
    EXPECT_EQ(fornecedor(), kAntes);
    EXPECT_EQ(textos(), QStringList({kPergunta, kFalha})) << "only the failure, no database text";
}

// A title without a supplier updates no row: the failure, never "Dados
// atualizados!"; an error of the system's own (not the database's) is a
// failure too; the caller's key check decides the PIX road.
TEST_F(AtualizaFornecedorTest, SemFornecedorOuOutroErroFalha)
{
    // The question is still asked with a null supplier; the failure shows only after the yes.
    EXPECT_EQ(AtualizaFornecedor(linha(341, "01"), QVariant()), AtualizacaoFornecedor::Falhou);
    EXPECT_EQ(textos(), QStringList({kPergunta, kFalha}));
    messages_.shown.clear();
    // The key itself is valid here, so the failure comes from the update finding no row for
    // supplier 8.
    EXPECT_EQ(AtualizaFornecedor(linha(341, "45"), 8), AtualizacaoFornecedor::Falhou) << "no supplier 8";
    EXPECT_EQ(textos(), QStringList({kPergunta, kFalha}));

    // The row's key is valid and the supplier exists, so the function passed as third argument
    // alone decides each result. The passing case stands last because it writes the row and
    // nothing restores it between cases; the two before it still compare with kAntes.
    const struct {
        const char* nome;
        std::function<bool()> checa;
        AtualizacaoFornecedor resultado;
        QStringList mensagens;
    } casos[] = {
        {"the check refuses", [] { return false; }, AtualizacaoFornecedor::Falhou, {kPergunta, kFalha}},
        {"the check fails", []() -> bool { throw Error(QStringLiteral("Janela fechada")); },
         AtualizacaoFornecedor::Falhou, {kPergunta, kFalha}},
        {"the check passes", [] { return true; }, AtualizacaoFornecedor::ChavePix, {kPergunta}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        messages_.shown.clear();
        // Only a ChavePix result may change the row, so the expected string is derived from the
        // expected result.
        const bool escreve = c.resultado == AtualizacaoFornecedor::ChavePix;
        EXPECT_EQ(AtualizaFornecedor(linha(341, "45"), 7, c.checa), c.resultado);
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(fornecedor(), escreve ? std::string("341/0001/1/9999/0/02/NOVA@KEPRA.COM.BR") : std::string(kAntes));
    }
}
