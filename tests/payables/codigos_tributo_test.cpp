// Tribute codes on a real database: the INSS payment-code exits (standard
// with its message, HSBC silent, both clearing a stale identifier and both
// ignoring a failed lookup), the GPS
// codes and their document types, and the Citibank branches, also through
// the lookup dialog's statements.
#include "core/db/database.h"
#include "core/db/query.h"
#include "db_fixture.h"
#include "payables/modality/codigos_tributo.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables::modality;

namespace {

// Stands in for the edited row, so the exits run without a dataset or a window. A column that was
// not set reads as an invalid QVariant, which texto() turns into an empty string; a cleared column
// and a missing one therefore look the same to these tests.
class LinhaFake : public ColunasModalidade {
public:
    QMap<QString, QVariant> colunas;
    QVariant Valor(const QString& c) const override { return colunas.value(c); }
    void Escreve(const QString& c, const QVariant& v) override { colunas[c] = v; }
    QString texto(const char* c) const { return colunas.value(QString::fromLatin1(c)).toString(); }
};

class CodigosTributoTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base class goes first because conn() is its connection, and database_ is attached to
        // that handle. The exits and queries under test receive no connection as an argument.
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // This row supplies the identifier 31 that the cases expect for code 2100; code 9999 is
        // left out of the insert so that its lookup finds nothing.
        exec("INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) VALUES "
             "(31, 2100, 'Empresas em Geral CNPJ')");
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, so that database_ is gone before the base class
        // tears down the connection it was attached to.
        database_.reset();
        DatabaseTest::TearDown();
    }
    std::unique_ptr<db::Database> database_;
};

} // namespace

TEST_F(CodigosTributoTest, SaidasDoCodigoInss)
{
    const QString naoLocalizado = QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!");
    const struct {
        QVariant codigo;
        const char* id;
        const char* descricao;
        QString mensagem;
        bool falhaBanco = false;  // the parameter table cannot be read
    } casos[] = {
        {2100, "31", "Empresas em Geral CNPJ", {}},
        {"2100", "31", "Empresas em Geral CNPJ", {}},
        {9999, "", "", naoLocalizado},
        {0, "77", "antiga", {}},
        {QVariant(), "77", "antiga", {}},
        {2100, "77", "antiga", {}, true},  // ignored by both exits: no message, the row as it was
    };
    for (const auto& c : casos) {
        // Renaming the table makes the lookup fail with a database error instead of returning no
        // row, which is the difference under test: no row clears the columns, an error leaves
        // them. The name is put back after both exits have run.
        if (c.falhaBanco)
            exec("ALTER TABLE kepra_rh.parametro_pagamento_inss RENAME TO parametro_pagamento_inss_fora");
        for (bool hsbc : {false, true}) {
            // A fresh row for each exit, because the first one writes to the columns the second
            // would start from.
            LinhaFake l;
            l.colunas = {{"CODIGO_PARAMETRO_PAG_INSS", c.codigo},
                         {"ID_PARAMETRO_PAGAMENTO_INSS", 77},
                         {"DESCRICAO_PARAMETRO_PAG_INSS", "antiga"}};
            std::optional<QString> mensagem;
            if (hsbc)
                SaiCodigoPagamentoInssHsbc(l);
            else
                mensagem = SaiCodigoPagamentoInss(l);
            const std::string caso = c.codigo.toString().toStdString() + (hsbc ? " HSBC" : "");
            EXPECT_EQ(l.texto("ID_PARAMETRO_PAGAMENTO_INSS"), c.id) << caso;
            EXPECT_EQ(l.texto("DESCRICAO_PARAMETRO_PAG_INSS"), c.descricao) << caso;
            EXPECT_EQ(l.colunas.value("CODIGO_PARAMETRO_PAG_INSS"), c.codigo) << caso << ": the code stays";
            // The HSBC exit returns nothing, so the optional stays empty and is compared as an
            // empty text.
            EXPECT_EQ(mensagem.value_or(QString()), hsbc ? QString() : c.mensagem) << caso;
        }
        if (c.falhaBanco)
            exec("ALTER TABLE kepra_rh.parametro_pagamento_inss_fora RENAME TO parametro_pagamento_inss");
    }
}

TEST_F(CodigosTributoTest, GpsEFiliaisCitibank)
{
    EXPECT_EQ(CodigosGps().size(), 76u);
    // Stops the test on a null pointer, since the next line dereferences the result of the same
    // lookup.
    ASSERT_NE(CodigoGpsDe(2208), nullptr);
    EXPECT_STREQ(CodigoGpsDe(2208)->tipoDocumento, "6");
    EXPECT_STREQ(CodigoGpsDe(2100)->tipoDocumento, "3");
    EXPECT_STREQ(CodigoGpsDe(9016)->tipoDocumento, "8");
    EXPECT_EQ(QString::fromUtf8(CodigoGpsDe(6459)->descricao),
              "Conversão em Receita de Depósito Judicial - casos anteriores à Lei No 9.703 -98 NB");
    EXPECT_STREQ(CodigoGpsDe(9016)->descricao, "") << "no description is made up";
    EXPECT_EQ(CodigoGpsDe(1234), nullptr);
    EXPECT_EQ(NomeFilialCitibank("010"), "CURITUBA");
    EXPECT_EQ(NomeFilialCitibank("016"), "RIBEIRÃO PRETO");
    // An unknown branch and an empty code both give an empty name, not an error.
    EXPECT_EQ(NomeFilialCitibank("002"), "");
    EXPECT_EQ(NomeFilialCitibank(""), "");

    db::Query gps;
    gps.SetSQLText(SqlCodigosGps());
    gps.Open();
    EXPECT_EQ(gps.RecordCount(), 76);
    // Starts empty, so the first row passes the order check. The comparison is between texts, not
    // numbers: a type "10" would have to come before "3".
    QString ultimoTipo;
    bool achou2208 = false;
    for (gps.First(); !gps.Eof(); gps.Next()) {
        const QString tipo = gps.FieldByName(QStringLiteral("Tipo documento")).AsString();
        EXPECT_GE(tipo, ultimoTipo) << "ordered by document type";
        ultimoTipo = tipo;
        if (gps.FieldByName(QStringLiteral("Código")).AsInteger() == 2208) {
            achou2208 = true;
            EXPECT_EQ(tipo, "6");
            EXPECT_EQ(gps.FieldByName(QStringLiteral("Descrição")).AsString(), "Empresas em Geral CEI");
        }
    }
    // Without this flag the checks on code 2208 would be skipped silently if the statement did not
    // return it.
    EXPECT_TRUE(achou2208);

    db::Query filiais;
    filiais.SetSQLText(SqlFiliaisCitibank());
    filiais.Open();
    QStringList codigos;
    for (filiais.First(); !filiais.Eof(); filiais.Next())
        codigos << filiais.FieldByName(QStringLiteral("Código")).AsString();
    // The list comparison fixes the order as well as the content, so the statement must return the
    // branches by ascending code; 002, which has no name above, is absent here too.
    EXPECT_EQ(codigos, QStringList({"001", "003", "004", "006", "007", "008", "009", "010", "011", "016", "021"}));
}
