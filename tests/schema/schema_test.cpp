// The schema's keys and indexes: every foreign key has an index led by its
// columns (a delete of the referenced rows, or a join from them, would scan
// the whole referencing table), and a payable title is in a batch once.
#include "db_fixture.h"

#include <gtest/gtest.h>

namespace {

class SchemaTest : public kf::test::DatabaseTest {};

TEST_F(SchemaTest, EveryForeignKeyHasAnIndexLedByItsColumns)
{
    // Foreign keys of the system's schemas whose columns lead no index.
    const std::string semIndice = scalar(R"(
        SELECT string_agg(c.conrelid::regclass || ' (' || c.conname || ')', ', ' ORDER BY 1)
          FROM pg_constraint c
          JOIN pg_namespace n ON n.oid = c.connamespace
         WHERE c.contype = 'f'
           AND n.nspname LIKE 'kepra%'
           AND NOT EXISTS (
                 SELECT 1 FROM pg_index i
                  WHERE i.indrelid = c.conrelid
                    AND (i.indkey::int2[])[0:cardinality(c.conkey) - 1] @> c.conkey
                    AND (i.indkey::int2[])[0:cardinality(c.conkey) - 1] <@ c.conkey))");
    EXPECT_EQ(semIndice, "");
}

TEST_F(SchemaTest, AModalityRowIsInABatchOnce)
{
    exec("INSERT INTO kepra_fin.banco (codigo_banco) VALUES (1)");
    exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco) VALUES (10, 1, 1)");
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo) "
         "VALUES (1001, 1, 100, 'NF1')");
    exec("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade) "
         "VALUES (1001, 71), (1001, 72)");
    exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
         "data_pagamento) VALUES (1, 1, 10, '2025-03-14'), (2, 1, 10, '2025-03-14')");
    const char* item = "INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
                       "sequencial_titulo_pagar, id_titulo_pagar_modalidade) VALUES ";
    exec(std::string(item) + "(501, 1, 1001, 71)");
    exec(std::string(item) + "(502, 1, 1001, 72)"); // the title's other row: allowed
    exec(std::string(item) + "(601, 2, 1001, 71)"); // another batch: allowed
    try {
        exec(std::string(item) + "(503, 1, 1001, 71)");
        ADD_FAILURE() << "the same modality row twice in one batch was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("item_pagamento_eletronico_modalidade_uk"), std::string::npos) << e.what();
    }
}

} // namespace
