// Leaving the paying-bank edit on a real database: the supplier's default
// bank from the stored row, the supplier or its entity's active account;
// inserting keeps a typed bank, editing replaces it; a bank without an
// electronic-payment routine is refused; and the four lookup lists.
#include "core/db/database.h"
#include "core/db/query.h"
#include "db_fixture.h"
#include "payables/modality/banco_pagador.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::modality;

namespace {

// Row kept in a map, shared by what the exit reads (paying bank, title and row keys) and what it
// writes back (supplier bank and both bank names).
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
    // A missing or null column gives an empty string, so an expected "" in the tables also covers
    // a column that was never written.
    QString texto(const char* c) const { return colunas.value(QString::fromLatin1(c)).toString(); }
};

class BancoPagadorTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Title 10 belongs to supplier 1, whose own bank is 341; its stored rows 501 and 502 have
        // no supplier bank. Title 20 belongs to supplier 2, who has no bank, only accounts of
        // entity 91: an inactive one at 104 and an active one at 756. Bank 104 is also the one
        // without a remittance routine. There is no title 30.
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico) VALUES
            (41, 'Banrisul', 'CNAB 240', 'REM041'), (237, 'Bradesco', 'CNAB 240', 'REM237'),
            (104, 'Caixa', 'CNAB 240', NULL), (341, 'Itaú', 'CNAB 240', 'REM341'), (756, 'Sicoob', 'CNAB 240', 'R756');
          INSERT INTO kepra_ven.entidade (id_entidade) VALUES (90), (91);
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, codigo_banco, id_entidade) VALUES
            (1, 'Com banco', 341, 90), (2, 'Sem banco', NULL, 91);
          INSERT INTO kepra_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade,
            id_entidade_favorecido, codigo_banco, ativa) VALUES (1, 91, 91, 104, 0), (2, 91, 91, 756, 1);
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10'), (20, 1, 2, 'T-20');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
            modalidade_pagamento) VALUES (10, 501, '01'), (10, 502, '01');
        )");
    }
    // The Database goes before the base class tears down, the reverse of SetUp.
    void TearDown() override
    {
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
};

} // namespace

TEST_F(BancoPagadorTest, BancoPadraoDoFornecedor)
{
    EXPECT_EQ(BancoFornecedorPadrao(10, 502).toInt(), 341) << "the supplier's bank";
    // The inactive account at 104 has the lower id, so 756 shows that the choice goes by the
    // active flag and not by the first account.
    EXPECT_EQ(BancoFornecedorPadrao(20, QVariant()).toInt(), 756) << "then an active account of its entity";
    EXPECT_TRUE(BancoFornecedorPadrao(30, QVariant()).isNull());
    // Text that is not a number must not be read as title 10, which would give 341.
    EXPECT_TRUE(BancoFornecedorPadrao("10 OR 1=1", "501; DROP TABLE x").isNull()) << "keys are numbers";
}

// The stored row's own supplier bank comes first: editing a row stored with
// bank 1 gives 1, though the supplier's register says 341; a row stored
// without one falls back to the supplier.
TEST_F(BancoPagadorTest, BancoDaLinhaGravadaPrimeiro)
{
    // Row 503 is the only one with a supplier bank of its own. Bank 1 has to be registered as
    // well, because the exit below looks up its name.
    exec("INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil');"
         "INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,"
         " modalidade_pagamento, codigo_banco_fornecedor) VALUES (10, 503, '01', 1)");
    EXPECT_EQ(BancoFornecedorPadrao(10, 503).toInt(), 1);
    EXPECT_EQ(BancoFornecedorPadrao("10", "503").toInt(), 1) << "keys given as text are bound as numbers";
    // The same title through row 501, stored without a bank: the answer falls back to supplier 1's
    // 341.
    EXPECT_EQ(BancoFornecedorPadrao(10, 501).toInt(), 341);
    EXPECT_EQ(BancoFornecedorPadrao(10, QVariant()).toInt(), 341) << "a new row has no stored bank";
    // The result also tells whether the title was found, which a null bank alone could not show: a
    // stored title may have no bank to offer.
    const BancoFornecedorDoTitulo novo = ConsultaBancoFornecedor(30, QVariant());
    EXPECT_FALSE(novo.tituloGravado);
    EXPECT_TRUE(ConsultaBancoFornecedor(10, 503).tituloGravado);

    // The same rule through the whole exit: the row on screen says 341, but editing replaces it
    // with the 1 stored in row 503, and the credit bank's name follows.
    LinhaFake l;
    l.colunas["CODIGO_BANCO_MODALIDADE"] = 41;
    l.colunas["CODIGO_BANCO_FORNECEDOR"] = 341;
    l.colunas["SEQUENCIAL_TITULO_PAGAR"] = 10;
    l.colunas["ID_TITULO_PAGAR_MODALIDADE"] = 503;
    // The state flags are, in order, inserting, editing and read-only.
    SaiBancoPagador(l, {false, true, false});
    EXPECT_EQ(l.texto("CODIGO_BANCO_FORNECEDOR"), "1");
    EXPECT_EQ(l.texto("BANCO_CREDITO"), "Banco do Brasil");
}

// The supplier bank and the paying bank are handled separately. Banks 104 and 999 are refused, yet
// the supplier bank has already become 341 with its name. Read-only and browsing leave the
// supplier bank alone but still find the paying bank's name and layout. Bank 0 does neither and is
// not refused.
TEST_F(BancoPagadorTest, SaidaDoBancoPagador)
{
    const struct {
        const char* nome;
        QVariant banco;
        EstadoBancoPagador estado;
        QVariant fornecedorAntes;
        const char* fornecedor;
        const char* credito;
        const char* nomeBanco;
        const char* leiaute;
        bool recusa;
    } casos[] = {
        {"editing replaces the supplier bank", 41, {false, true, false}, 1, "341", "Itaú", "Banrisul", "CNAB 240",
         false},
        {"inserting keeps a typed one", 41, {true, false, false}, 341, "341", "Itaú", "Banrisul", "CNAB 240", false},
        {"inserting fills an empty one", 41, {true, false, false}, QVariant(), "341", "Itaú", "Banrisul",
         "CNAB 240", false},
        {"read-only keeps it", 41, {false, true, true}, 1, "1", "", "Banrisul", "CNAB 240", false},
        {"browsing looks nothing up", 41, {false, false, false}, 1, "1", "", "Banrisul", "CNAB 240", false},
        {"no electronic remittance", 104, {false, true, false}, 1, "341", "Itaú", "", "", true},
        {"unknown bank", 999, {false, true, false}, 1, "341", "Itaú", "", "", true},
        {"bank 0", 0, {false, true, false}, 1, "1", "", "", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaFake l;
        l.colunas["CODIGO_BANCO_MODALIDADE"] = c.banco;
        l.colunas["CODIGO_BANCO_FORNECEDOR"] = c.fornecedorAntes;
        // Row 501 is stored without a supplier bank, so each lookup in this table ends at supplier
        // 1's 341.
        l.colunas["SEQUENCIAL_TITULO_PAGAR"] = 10;
        l.colunas["ID_TITULO_PAGAR_MODALIDADE"] = 501;
        // Column values go back into the row; the returned struct brings only the layout and the
        // refusal for the window.
        const SaidaBancoPagador s = SaiBancoPagador(l, c.estado);
        EXPECT_EQ(l.texto("CODIGO_BANCO_FORNECEDOR"), c.fornecedor);
        EXPECT_EQ(l.texto("BANCO_CREDITO"), c.credito);
        EXPECT_EQ(l.texto("BANCO_MODALIDADE"), c.nomeBanco);
        EXPECT_EQ(s.leiautePagfor, c.leiaute);
        // No refusal and an empty text count as the same here.
        EXPECT_EQ(s.recusa.value_or(QString()),
                  c.recusa ? QStringLiteral("Banco não Localizado! Por favor, verifique!") : QString());
    }
}

// Checks the first list by its content and the others by whether their SQL runs.
TEST_F(BancoPagadorTest, ConsultasDoBanco)
{
    // The row of bank 756 must not show up in a list asked for bank 41. '45' is inserted before
    // '01', so insertion order would not give the expected result.
    exec(R"(
      INSERT INTO kepra_fin.descricao_modalidade_pagto (codigo_banco, modalidade_pagamento, descricao_modalidade)
        VALUES (41, '45', 'PIX'), (41, '01', 'Crédito em Conta'), (756, '01', 'Crédito');
      INSERT INTO kepra_fin.finalidade_ted_pagto VALUES (41, '5', 'Fornecedores');
    )");
    // The steps below take entry 0 to be the modality list; if the order changes, the test stops
    // here and not on a puzzling result.
    ASSERT_EQ(ConsultasBanco()[0].query, std::string("Q_ModalidadePagFor"));
    db::Query q;
    q.SetSQLText(SqlConsultaBanco(ConsultasBanco()[0]));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(41);
    q.Open();
    QStringList modalidades;
    for (q.First(); !q.Eof(); q.Next())
        modalidades << q.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString();
    // "Crédito em Conta" sorts before "PIX", which puts 01 ahead of 45.
    EXPECT_EQ(modalidades, QStringList({"01", "45"})) << "ordered by description";
    // Each list takes the same single parameter, CODIGO_BANCO. Opening it proves that its tables
    // and columns exist, even where it returns no rows.
    for (const auto& c : ConsultasBanco()) {
        db::Query t;
        t.SetSQLText(SqlConsultaBanco(c));
        t.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsInteger(41);
        EXPECT_NO_THROW(t.Open()) << c.query;
    }
    EXPECT_TRUE(UsaConsultasBanco(422));
    EXPECT_FALSE(UsaConsultasBanco(341));
}
