// The box move's database fixture: orders 1 (origin, a category making
// reception-consistency rows), 2 and 3 local, 4 invoiced, 5 cancelled, 9 in
// the master database; product 105 is made of 104, 104 of 102; boxes
// 501-506 on the items of orders 1 and 4. A message fake answers Yes.
// Test-only triggers on both box tables note the replication mode (local
// and master) each time a box row changes.
#pragma once

#include "core/app/messages.h"
#include "core/db/database.h"
#include "db_fixture.h"

#include <memory>
#include <string>

namespace kf::test {

class CaixasFixture : public DatabaseTest {
public:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Orders 1 (origin, consistency category), 2 and 3 local, 9 in the
        // master database. Product 105 is made of 104, 104 of 102.
        exec(R"(
          INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao,
              gera_consistencia_entrada) VALUES (1, 'Venda', 'V', 1), (2, 'Outra', 'V', 0);
          INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (101, 101, 'Picanha'), (102, 102, 'Alcatra'), (103, 103, 'Costela'), (104, 104, 'Kit'), (105, 105, 'Caixa kit');
          INSERT INTO kepra_ven.composicao VALUES (105, 104), (104, 102);
          INSERT INTO master_kepra_ven.produto SELECT * FROM kepra_ven.produto;
          INSERT INTO kepra_ven.pedido (sequencial_pedido, sequencial_categoria_pedido, situacao) VALUES
            (1, 1, 'A'), (2, 2, 'A'), (3, 2, 'A'), (4, 2, 'F'), (5, 2, 'C');
          INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) VALUES
            (11, 1, 101), (12, 1, 102), (13, 1, 103), (21, 2, 101), (22, 2, 105), (31, 3, 101), (41, 4, 101);
          INSERT INTO master_kepra_ven.pedido (sequencial_pedido, situacao) VALUES (9, 'A');
          INSERT INTO master_kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
            VALUES (91, 9, 101);
          INSERT INTO kepra_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
              sequencial_produto, peso, quantidade, id_lote, liberado) VALUES
            (1, 11, 501, 101, 10.5, 1, 7, 0), (2, 11, 502, 101, 11.0, 2, 7, 0), (3, 13, 503, 103, 20.0, 1, 7, 0),
            (4, 12, 504, 102, 9.0, 1, 7, 0), (5, 13, 505, 103, 21.0, 1, 7, 0), (6, 41, 506, 101, 1, 1, 7, 0);
          INSERT INTO kepra_ven.consistencia_item_recepcao VALUES (501, 1, 'x'), (503, 1, 'x'), (504, 1, 'x');
          CREATE TABLE public.modo_na_mudanca (mudanca text, modo text);
          CREATE FUNCTION public.anota_modo() RETURNS trigger LANGUAGE plpgsql AS $$
          BEGIN
            INSERT INTO public.modo_na_mudanca VALUES (TG_TABLE_SCHEMA || '.' || TG_OP,
              kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode());
            RETURN NULL;
          END $$;
          CREATE TRIGGER anota_modo AFTER INSERT OR UPDATE OR DELETE ON kepra_ven.item_pedido_lote
            FOR EACH ROW EXECUTE FUNCTION public.anota_modo();
          CREATE TRIGGER anota_modo AFTER INSERT OR UPDATE OR DELETE ON master_kepra_ven.item_pedido_lote
            FOR EACH ROW EXECUTE FUNCTION public.anota_modo();
        )");
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->attachHandle(conn());
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    std::string controles() const
    {
        return scalar("SELECT coalesce(string_agg(numero_caixa || ':' || sequencial_pedido_origem || '>' ||"
                      " sequencial_pedido_destino, ',' ORDER BY numero_caixa, id_controle_etiqueta), '')"
                      " FROM kepra_ven.controle_etiqueta");
    }
    std::string itemDaCaixa(int numero) const
    {
        return scalar("SELECT sequencial_item_pedido FROM kepra_ven.item_pedido_lote WHERE numero_caixa = " +
                      std::to_string(numero));
    }

    // Each kind of change of a box row with the mode (local:master) it ran
    // under, and the mode now.
    std::string modosNaMudanca() const
    {
        return scalar("SELECT coalesce(string_agg(DISTINCT mudanca || '=' || modo, ','"
                      " ORDER BY mudanca || '=' || modo), '') FROM public.modo_na_mudanca");
    }
    std::string modoAgora() const
    {
        return scalar("SELECT kepra.pkg_rpl__get_replication_mode() || ':' || master_kepra.pkg_rpl__get_replication_mode()");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};


} // namespace kf::test
