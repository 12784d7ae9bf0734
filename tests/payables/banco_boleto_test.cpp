// The boleto bank and bar-code type exits on a real database: a new bank
// takes its standard type, the same bank keeps the user's type, a bank
// without one keeps the former type and is remembered, an empty bank is
// refused, a type of another bank shows no description, and the Bradesco
// check of a bank that does not exist.
#include "core/db/database.h"
#include "db_fixture.h"
#include "payables/modality/banco_boleto.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::modality;

namespace {

// The exit reads the bank and type from this map and writes a new type back under ID_TIPO_CODBAR,
// where the tests look for it.
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
};

class BancoBoletoTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Bank 1 has just a standard type, 341 has a standard one (12) and a user's one (13), and
        // 237 has only type 14, which is not standard. Bank 999 is left out on purpose for the
        // unknown-bank case.
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil'), (237, 'Bradesco'),
            (341, 'Itaú');
          INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
            (11, 1, 'Padrão BB', 1), (12, 341, 'Padrão Itaú', 1), (13, 341, 'Itaú do usuário', 0),
            (14, 237, 'Bradesco comum', 0);
        )");
    }
    void TearDown() override
    {
        // Released before the base class tears down, since it was given the connection of that
        // class.
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
};

} // namespace

// The standard type is the one flagged with codigo_barra_padrao 1. Bank 237 has a type without the
// flag and gives 0, the answer for none found. The code may come as a number or as text.
TEST_F(BancoBoletoTest, TipoPadraoPorBanco)
{
    EXPECT_EQ(BuscaTipoCodBarPadrao(1), 11);
    EXPECT_EQ(BuscaTipoCodBarPadrao("341"), 12);
    EXPECT_EQ(BuscaTipoCodBarPadrao(237), 0);
    EXPECT_EQ(BuscaTipoCodBarPadrao("1 OR 1=1"), 0) << "the code is bound as a number";
    EXPECT_EQ(DescricaoTipoCodBar(13, 341), "Itaú do usuário");
    // The description needs both the type and its bank to match: type 13 exists, but under 341, so
    // bank 1 gets an empty text.
    EXPECT_EQ(DescricaoTipoCodBar(13, 1), "") << "a type of another bank";
    EXPECT_EQ(DescricaoTipoCodBar(13, "341 OR 1=1"), "");
}

// The remembered bank decides whether the type is looked up. From 341 to 1 the type goes from 13
// to 11 and 1 is remembered; staying on 341 keeps 13 although the standard is 12. An empty type is
// looked up even for the same bank. For 237 nothing is found, so 13 stays, and its description is
// empty because 13 belongs to 341.
TEST_F(BancoBoletoTest, SaidaDoBancoDoBoleto)
{
    const struct {
        const char* nome;
        QVariant banco;
        QVariant tipoAntes;
        qint64 novoAntes;
        VarianteBancoBoleto variante;
        QVariant tipoDepois;
        qint64 novoDepois;
        const char* nomeBanco;
        const char* descricao;
        const char* aviso;
    } casos[] = {
        {"a new bank takes its standard type", 1, 13, 341, VarianteBancoBoleto::A, 11, 1, "Banco do Brasil",
         "Padrão BB", ""},
        {"the same bank keeps the user's type", 341, 13, 341, VarianteBancoBoleto::A, 13, 341, "Itaú",
         "Itaú do usuário", ""},
        {"a bank without one keeps the former type", 237, 13, 341, VarianteBancoBoleto::B, 13, 237, "Bradesco", "",
         ""},
        {"no type yet: looked up for the same bank", 341, QVariant(), 341, VarianteBancoBoleto::A, 12, 341, "Itaú",
         "Padrão Itaú", ""},
        {"Bradesco's check of an unknown bank", 999, 14, 237, VarianteBancoBoleto::AComVerificacao, 14, 999, "", "",
         "Banco não encontrado. Verifique!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaFake l;
        l.colunas = {{"CODIGO_BANCO_FORNECEDOR", c.banco}, {"ID_TIPO_CODBAR", c.tipoAntes}};
        // A copy per case, because the exit changes the remembered bank through this variable.
        qint64 novo = c.novoAntes;
        const SaidaBancoBoleto s = SaiBancoBoleto(l, novo, c.banco.toString(), c.variante);
        // Compared as text, so the integer type held by the QVariant does not matter.
        EXPECT_EQ(l.colunas.value("ID_TIPO_CODBAR").toString(), c.tipoDepois.toString());
        EXPECT_EQ(novo, c.novoDepois);
        // Tells an absent name from an empty one: the unknown bank 999 must give an empty name,
        // which clears the label, while no value would read "(kept)" and fail.
        EXPECT_EQ(s.nomeBanco.value_or(QStringLiteral("(kept)")), c.nomeBanco);
        EXPECT_EQ(s.tipo.descricao, c.descricao);
        EXPECT_EQ(s.aviso.value_or(QString()), c.aviso);
        EXPECT_TRUE(s.tipo.montaGrid);
    }

    // With an empty bank the exit stops early: it gives the refusal text, asks for no grid and
    // leaves type 13 in the row.
    LinhaFake vazio;
    vazio.colunas = {{"CODIGO_BANCO_FORNECEDOR", QVariant()}, {"ID_TIPO_CODBAR", 13}};
    qint64 novo = 341;
    const SaidaBancoBoleto s = SaiBancoBoleto(vazio, novo, QString(), VarianteBancoBoleto::A);
    EXPECT_EQ(s.tipo.recusa.value_or(QString()), "Informe o banco do fornecedor/pagamento para continuar!");
    EXPECT_FALSE(s.tipo.montaGrid);
    EXPECT_EQ(vazio.colunas.value("ID_TIPO_CODBAR").toInt(), 13);
    EXPECT_EQ(TituloAdvertencia(), ".:: Advertência ::.");
}

// A failing name lookup: variant A keeps the label's text (no name given),
// variant B lets the error reach the window.
TEST_F(BancoBoletoTest, ErroDoNomeDoBanco)
{
    // Makes only the query of the bank name fail. The bar-code types are in another table, so the
    // type exit can still find its description.
    exec("ALTER TABLE kepra_fin.banco RENAME TO banco_fora");
    LinhaFake l;
    l.colunas = {{"CODIGO_BANCO_FORNECEDOR", 341}, {"ID_TIPO_CODBAR", 13}};
    qint64 novo = 341;
    const SaidaBancoBoleto s = SaiBancoBoleto(l, novo, QStringLiteral("341"), VarianteBancoBoleto::A);
    // No value, unlike the empty name of an unknown bank, and no warning either.
    EXPECT_FALSE(s.nomeBanco.has_value());
    EXPECT_FALSE(s.aviso.has_value());
    EXPECT_EQ(s.tipo.descricao, "Itaú do usuário") << "the type exit still runs";
    // A fresh variable, so variant B starts from the same remembered bank whatever the first call
    // did to its own.
    qint64 novoB = 341;
    EXPECT_ANY_THROW(SaiBancoBoleto(l, novoB, QStringLiteral("341"), VarianteBancoBoleto::B));
}
