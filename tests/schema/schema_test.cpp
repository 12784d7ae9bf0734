// The schema's keys and indexes: every foreign key has an index led by its
// columns (a delete of the referenced rows, or a join from them, would scan
// the whole referencing table), and a payable title is in a batch once.
#include "db_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks a loaded schema from the database's own side: two tests only read the catalogs and
// compare the answer with an expected string, and one writes payment rows to see which the
// constraints accept. The class adds nothing to its base and only names the suite. Before each
// test the base copies the template into a new database and opens a session on it, which exec and
// scalar then use; afterwards it closes the session and drops the database. No rows pass from one
// test to another, so the ids can be fixed numbers.
class SchemaTest : public kf::test::DatabaseTest {};

// indkey counts from 0, so the slice takes as many leading index columns as the key has.
// Containment both ways compares them as sets, in any order: a key on columns {2,1} is served by
// an index on (1,2,5), whose slice is {1,2}, but not by one on (5,1,2), whose slice is {5,1}.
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
    // On failure the value printed names each offending table with its constraint.
    EXPECT_EQ(semIndice, "");
}

TEST_F(SchemaTest, AModalityRowIsInABatchOnce)
{
    exec("INSERT INTO kepra_fin.banco (codigo_banco) VALUES (1)");
    exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco) VALUES (10, 1, 1)");
    exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo) "
         "VALUES (1001, 1, 100, 'NF1')");
    // Two rows under one title let the test tell a rule on the modality row from one on the whole
    // title, which would refuse item 502.
    exec("INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade) "
         "VALUES (1001, 71), (1001, 72)");
    // The batches differ only in their number, so item 601 shows that the rule stops at the batch.
    exec("INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, "
         "data_pagamento) VALUES (1, 1, 10, '2025-03-14'), (2, 1, 10, '2025-03-14')");
    const char* item = "INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
                       "sequencial_titulo_pagar, id_titulo_pagar_modalidade) VALUES ";
    exec(std::string(item) + "(501, 1, 1001, 71)");
    exec(std::string(item) + "(502, 1, 1001, 72)"); // the title's other row: allowed
    exec(std::string(item) + "(601, 2, 1001, 71)"); // another batch: allowed
    try {
        // Item id 503 is new; what repeats is batch 1, title 1001 and row 71, already held by item
        // 501.
        exec(std::string(item) + "(503, 1, 1001, 71)");
        ADD_FAILURE() << "the same modality row twice in one batch was accepted";
    } catch (const std::runtime_error& e) {
        // Matching the constraint's name keeps an unrelated error, such as a misspelled column,
        // from passing as the expected refusal.
        EXPECT_NE(std::string(e.what()).find("item_pagamento_eletronico_modalidade_uk"), std::string::npos) << e.what();
    }
}

// The modality record's columns under their own names, keyed by its own id;
// the names the table once carried are gone, so no reader finds a stale one.
TEST_F(SchemaTest, TheModalityTableCarriesTheRecordsColumns)
{
    // The query splits this on single spaces, so every piece but the last must end in one; without
    // it two names fuse and are reported missing. Order is free.
    const std::string colunas =
        "id_titulo_pagar_modalidade sequencial_titulo_pagar valor modalidade_pagamento "
        "razao_social_favorecido tipo_pessoa_favorecido cnpj_cpf_favorecido codigo_banco_fornecedor "
        "codigo_agencia_fornecedor digito_agencia_fornecedor conta_corrente_fornecedor "
        "digito_conta_fornecedor tipo_documento campo_livre finalidade_doc tipo_conta instrucao carteira "
        "valor_documento fator_vencimento codigo_banco codigo_empresa_local digito_codigo_barra nosso_numero "
        "hora_consulta_saldo codigo_banco_modalidade codigo_compensacao id_parametro_pagamento_inss "
        "descricao_modalidade tipo_contribuinte id_contribuinte nome_contribuinte codigo_receita_tributo "
        "numero_referencia_tributo codigo_divida_ativa inscricao_estadual numero_parcela_notificacao "
        "exercicio renavam unidade_federativa codigo_municipio placa valor_receita_bruta_acumulada "
        "pagamento_fgts id_fgts numero_lacre_conect_social digito_lacre_conect_social codigo_filial "
        "linha_digitavel_boleto valor_honorario codigo_indice codigo_barra_boleto valor_outras_entidades "
        "id_tipo_codbar novo_renavam codigo_rastreamento reconhecimento_divida codigo_motivo_alegacao moeda "
        "data_vencimento_boleto data_pagamento_boleto razao_social_pagador tipo_pessoa_pagador "
        "cnpj_cpf_pagador razao_social_sacador tipo_pessoa_sacador cnpj_cpf_sacador tipo_chave chave_pix "
        "pix_qrcode indicativo_forma_pagamento comp_tipo_servico finalidade_ted";
    // Lists the expected names the table lacks; extra columns go unnoticed. string_agg over no
    // rows is NULL, which coalesce turns into the empty string compared below.
    const std::string faltam = scalar("SELECT coalesce(string_agg(c, ' ' ORDER BY c), '') "
                                      "  FROM unnest(string_to_array($1, ' ')) c "
                                      " WHERE NOT EXISTS (SELECT 1 FROM information_schema.columns i "
                                      "                    WHERE i.table_schema = 'kepra_fin' "
                                      "                      AND i.table_name = 'titulo_pagar_modalidade' "
                                      "                      AND i.column_name = c)",
                                      {colunas});
    EXPECT_EQ(faltam, "");
    // The reverse check: any old name still present is listed.
    const std::string antigas = scalar("SELECT coalesce(string_agg(column_name, ' ' ORDER BY column_name), '') "
                                       "  FROM information_schema.columns "
                                       " WHERE table_schema = 'kepra_fin' AND table_name = 'titulo_pagar_modalidade' "
                                       "   AND column_name IN ('codigo_agencia', 'digito_agencia', 'conta_corrente', "
                                       "       'digito_conta_corrente', 'cnpj_favorecido', 'valor_pagamento', "
                                       "       'codigo_moeda', 'inscricao_estadual_tributo')");
    EXPECT_EQ(antigas, "");
    // A composite primary key would give several names here, and a table without one gives none,
    // so both fail.
    EXPECT_EQ(scalar("SELECT string_agg(a.attname, ' ') FROM pg_index i "
                     "  JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                     " WHERE i.indrelid = 'kepra_fin.titulo_pagar_modalidade'::regclass AND i.indisprimary"),
              "id_titulo_pagar_modalidade");
}

} // namespace
