// A database with one company, its instalment and approval parameters, one
// client, species and budget line, and a title to work on: key 1, number
// "1234-1", VALOR 150.00, emitted 05/01/2025, due 10/01/2025.
#pragma once

#include "core/app/messages.h"
#include "core/db/database.h"
#include "db_fixture.h"

#include <memory>

namespace kf::test {

// Tests get the same rows both through the base class's SQL helpers and through database_, which
// works on the same connection. Messages are recorded instead of shown.
class AcoesTituloTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The budget group goes in before the budget line that names it. The codes 1 and 10 used
        // here are the ones that titulo() writes into its rows, so the two must change together.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_fin.parametros (codigo_empresa, separador_sufixo_parcela, formato_sufixo_parcela,
                                            obrig_aprov_receber_manuais) VALUES (1, '-', '', 1);
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, nome_fantazia) VALUES (1, 'Abc Carnes', 'ABC');
        )");
        titulo(1, "1234-1");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the global message pointer must not outlive
        // messages_, and database_ goes before the base class ends the connection it uses.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Only key and number vary. The key must be new, and numero goes between the SQL quotes as it
    // stands, so it must not contain a quote itself.
    void titulo(int chave, const std::string& numero) const
    {
        exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
             "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, "
             "data_vencimento_original, data_vencimento, origem, manual, situacao_aprovacao) VALUES (" +
             std::to_string(chave) + ", 1, 1, 10, 1, 1, '" + numero +
             "', 150.00, '2025-01-05', '2025-01-10', '2025-01-10', 'D', 1, 'P')");
    }
    // For queries that give one whole number; std::stoi throws on text that does not start with
    // one.
    int count(const std::string& sql) const { return std::stoi(scalar(sql)); }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};

} // namespace kf::test
