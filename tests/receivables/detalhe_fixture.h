// The receivable detail window's tests on a real database, offscreen: one
// company with its finance parameters, a budget line, a species, an active
// client, the user's change right, and titles 100.00 due in 30 days; the
// list made after the test's own rows, its detail window shown and closed
// around the test's steps.
#pragma once

#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kf::test {

class DetalheReceberTest : public DatabaseTest {
protected:
    // The common rows and the titles (key, origin), numbered "T<key>".
    void semeia(const std::vector<std::pair<int, const char*>>& titulos)
    {
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (1, 'Ativa', 1);
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES (1, 'Cliente Ativo', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
            VALUES (1, 'Demo', upper(current_user), 1, '1');
        )");
        for (const auto& [chave, origem] : titulos)
            exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
                 "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, valor, data_emissao, "
                 "data_vencimento, origem, manual) VALUES (" +
                 std::to_string(chave) + ", 1, 1, 10, 1, 1, 'T" + std::to_string(chave) +
                 "', 100, current_date, current_date + 30, '" + origem + "', 0)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    void cria()
    {
        if (lista_)
            lista_->Free();
        lista_ = forms::CreateForm<receivables::TF_Titulo_Receber_Novo>();
        lista_->CheckBox2->setChecked(true);
        lista_->B_PesquisaClick(nullptr);
    }
    receivables::TF_Titulo_Receber_Novo_Detalhe& d() { return *lista_->Detalhe; }
    db::Query& q() { return *lista_->Q_Titulo_Receber; }

    // Runs the steps once the detail window is up, then closes it.
    void quandoAberto(std::function<void()> passos)
    {
        QTimer::singleShot(0, &d(), [this, passos] {
            d().activateWindow();
            (void)QTest::qWaitForWindowActive(&d());
            passos();
            if (d().isVisible()) {
                d().Cancela();
                d().close();
            }
        });
    }
    // The title shown in the detail window by the list's "Altera".
    void abre(int chave, std::function<void()> passos)
    {
        if (!lista_)
            cria();
        ASSERT_TRUE(q().Locate(QStringLiteral("CHAVE"), {chave}));
        quandoAberto(std::move(passos));
        lista_->B_AlteraClick(lista_->B_Altera);
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    receivables::TF_Titulo_Receber_Novo* lista_ = nullptr;
};

} // namespace kf::test
