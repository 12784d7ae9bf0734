// The payable detail's "Modalidade Pagamento" tab on a real database,
// offscreen, with the message fake, mounted by its install as the library
// does: a title of 1,000.00 with a row of 600.00 leaves "Ad&iciona" enabled
// and VALOR_CARTEIRA at 400.00; the next row defaults to 400.00, 400.01 is
// refused with the title's-value message and nothing written, 400.00 is
// saved and closes the rest; "&Modifica" changes a row, a window left through
// "&Sair" with its question answered No writes nothing, "Excl&ui" deletes it
// after its question; in goods-return mode the window offers no "&Novo" and
// a deletion asks nothing; a row rejected once or twice frees its amount once, a
// row sent again after its rejection or paid does not.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "payables/modalidade_aba_detalhe.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

class AbaModalidadeTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_nacional = 1;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.especie_titulo VALUES (2, 'TIT', 'Título');
          INSERT INTO kepra_fin.especie_titulo_usuario VALUES (2, upper(current_user));
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, tipo_pessoa, cgc,
              codigo_agencia, conta_corrente_fornecedor)
            VALUES (10, 'FORNECEDOR', 'A', 'J', '11.222.333/0001-81', '1234', '56789');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username) VALUES (1, 'Demo', upper(current_user));
          INSERT INTO kepra_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico)
            VALUES (1, 'Banco do Brasil', 'CNAB 240', 'ex_gera_pagamento_eletronico_cnab240');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, origem,
              sequencial_especie_titulo, codigo_indice, usuario_criacao)
            VALUES (1, 1, 1, 10, 'NF1', 1000.00, current_date, current_date + 5, 'D', 2, 1, upper(current_user));
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_banco_fornecedor, valor,
              finalidade_doc)
            VALUES (1, 901, '01', 'Crédito em Conta Corrente', 1, 1, 600.00, '20');
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        InstalaAbaModalidade();
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        db::Query* q = lista_->Q_TituloPagar;
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(1);
        q->Open();
        aba_ = AbaModalidadeDe(*lista_->F_Titulo_Pagar_Detalhe);
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        DesinstalaAbaModalidade();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Enters the detail's modality tab, as a click on it does.
    void entraNaAba()
    {
        TF_Titulo_Pagar_Detalhe& d = *lista_->F_Titulo_Pagar_Detalhe;
        d.PageControl1Change(d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet4"))));
    }
    static void digitaValor(TF_Titulo_Pagar_Detalhe_Modalidade& j, const QString& valor)
    {
        auto* e = j.findChild<forms::TDBEdit*>(QStringLiteral("DBEditValor"));
        ASSERT_NE(e, nullptr);
        e->SetText(valor);
        e->UpdateRecord();
    }
    // Plays the user in the modality window the next step shows modally; a
    // window the steps leave open is closed, its row dropped.
    template <class F> void aoAbrir(F passos)
    {
        QTimer::singleShot(0, qApp, [this, passos] {
            auto* j = qobject_cast<TF_Titulo_Pagar_Detalhe_Modalidade*>(QApplication::activeModalWidget());
            if (!j) {
                ADD_FAILURE() << "no modality window shown";
                return;
            }
            ++mostrada_;
            try {
                passos(*j);
            } catch (...) {
                ADD_FAILURE() << "the user's steps raised";
            }
            if (j->isVisible()) {
                j->Cancela();
                j->SetModalResult(mrCancel);
            }
        });
    }
    std::string linhas() const
    {
        return scalar("SELECT count(*) || ' ' || coalesce(sum(valor), 0) FROM kepra_fin.titulo_pagar_modalidade "
                      "WHERE sequencial_titulo_pagar = 1");
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    TF_Titulo_Pagar* lista_ = nullptr;
    AbaModalidadePagar* aba_ = nullptr;
    int mostrada_ = 0;  // modality windows shown
};

} // namespace

TEST_F(AbaModalidadeTest, AdicionaAteOValorDoTitulo)
{
    ASSERT_NE(aba_, nullptr);
    EXPECT_EQ(lista_->F_Titulo_Pagar_Detalhe->Aba(QStringLiteral("TabSheet4"))->findChild<QToolButton*>("SpeedButton1"),
              aba_->SpeedButton1);
    entraNaAba();
    EXPECT_TRUE(aba_->SpeedButton1->isEnabled());
    EXPECT_EQ(aba_->Resto, 40000);
    EXPECT_EQ(scalar("SELECT valor_carteira FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "400.00");
    EXPECT_EQ(aba_->Linhas.Q_Titulo_Modalidade.RecordCount(), 1);

    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        EXPECT_EQ(j.MainTable, &aba_->Linhas.Q_Titulo_Modalidade);
        db::Query& linha = aba_->Linhas.Q_Titulo_Modalidade;
        EXPECT_EQ(linha.State(), db::DataSetState::Insert);
        EXPECT_EQ(linha.FieldByName("VALOR").AsCents(), 40000);
        EXPECT_EQ(linha.FieldByName("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("01"));
        // The supplier's account, for a new row.
        EXPECT_EQ(linha.FieldByName("CONTA_CORRENTE_FORNECEDOR").AsString(), QStringLiteral("56789"));
        EXPECT_TRUE(j.B_Novo->isEnabled());
        j.DBEdit2->setText(QStringLiteral("1"));
        j.DBEdit2Exit();
        EXPECT_TRUE(j.PageControl1->isTabVisible(j.PageControl1->indexOf(j.abaBanco(1))));
        digitaValor(j, QStringLiteral("400.01"));
        j.B_Grava->click();
        ASSERT_EQ(mensagens_.shown.size(), 1u);
        EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
        EXPECT_EQ(linhas(), "1 600.00");
        digitaValor(j, QStringLiteral("400.00"));
        j.B_Grava->click();
        EXPECT_EQ(mensagens_.shown.size(), 1u);
        EXPECT_FALSE(j.isVisible());
    });
    aba_->SpeedButton1->click();
    EXPECT_EQ(mostrada_, 1);
    EXPECT_EQ(linhas(), "2 1000.00");
    EXPECT_EQ(aba_->Linhas.Q_Titulo_Modalidade.RecordCount(), 2);
    EXPECT_FALSE(aba_->SpeedButton1->isEnabled());
    EXPECT_EQ(scalar("SELECT valor_carteira FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "0.00");

    // Disabled, the button's menu shortcut still reaches the handler: it opens nothing.
    aba_->SpeedButton1Click();
    EXPECT_EQ(mostrada_, 1);
}

TEST_F(AbaModalidadeTest, ModificaEExclui)
{
    entraNaAba();
    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        EXPECT_EQ(aba_->Linhas.Q_Titulo_Modalidade.State(), db::DataSetState::Edit);
        digitaValor(j, QStringLiteral("1000.00"));
        j.B_Grava->click();
    });
    aba_->SpeedButton2->click();
    EXPECT_EQ(mostrada_, 1);
    EXPECT_TRUE(mensagens_.shown.empty()) << mensagens_.shown[0].text.toStdString();
    EXPECT_EQ(linhas(), "1 1000.00");

    // A window closed without saving writes nothing.
    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        digitaValor(j, QStringLiteral("10.00"));
        mensagens_.answers = {mrNo};
        j.B_Sair->click();
        EXPECT_FALSE(j.isVisible());
    });
    aba_->SpeedButton2->click();
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(linhas(), "1 1000.00");

    // In the goods-return mode the window offers no "&Novo".
    lista_->utiliza_devolucao = 1;
    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        EXPECT_FALSE(j.B_Novo->isEnabled());
        digitaValor(j, QStringLiteral("10.00"));
    });
    aba_->SpeedButton2->click();
    EXPECT_EQ(mostrada_, 3);
    EXPECT_EQ(linhas(), "1 1000.00");
    lista_->utiliza_devolucao = 0;

    mensagens_.answers = {mrNo};
    aba_->SpeedButton3->click();
    EXPECT_EQ(linhas(), "1 1000.00");
    mensagens_.answers = {mrYes};
    aba_->SpeedButton3->click();
    ASSERT_EQ(mensagens_.shown.size(), 3u);
    EXPECT_EQ(mensagens_.shown[1].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(mensagens_.shown[2].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(linhas(), "0 0");
    EXPECT_FALSE(aba_->SpeedButton3->isEnabled());
}

TEST_F(AbaModalidadeTest, RetornosDaLinhaNoQueResta)
{
    // The 600.00 row's remittance items and what the tab leaves to launch.
    exec(R"(
      INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco) VALUES (1, 1, 1);
      INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
          data_pagamento) VALUES (1, 1, 1, current_date), (2, 1, 1, current_date);
    )");
    struct Caso {
        const char* nome;
        std::vector<const char*> retornos;  // one item per batch; "" awaits its return
        qint64 resto;
    };
    const Caso casos[] = {
        {"rejected once", {"R"}, 100000},
        {"rejected twice", {"R", "R"}, 100000},
        {"rejected, then sent again", {"R", ""}, 40000},
        {"paid", {"O"}, 40000},
    };
    for (const auto& c : casos) {
        exec("DELETE FROM kepra_fin.item_pagamento_eletronico");
        int lote = 0;
        for (const char* r : c.retornos) {
            ++lote;
            exec("INSERT INTO kepra_fin.item_pagamento_eletronico (sequencial_item_pagamento, sequencial_pagamento, "
                 "sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES ("
                 + std::to_string(lote) + ", " + std::to_string(lote) + ", 1, 901, "
                 + (*r ? "'" + std::string(r) + "'" : std::string("NULL")) + ")");
        }
        entraNaAba();
        EXPECT_EQ(aba_->Resto, c.resto) << c.nome;
        EXPECT_TRUE(aba_->SpeedButton1->isEnabled()) << c.nome;
    }
}

TEST_F(AbaModalidadeTest, DevolucaoExcluiSemPerguntar)
{
    entraNaAba();
    lista_->utiliza_devolucao = 1;
    aba_->SpeedButton3->click();
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(linhas(), "0 0");
    EXPECT_EQ(mostrada_, 0);
}

TEST_F(AbaModalidadeTest, NovoGravaELancaOutraLinha)
{
    entraNaAba();
    const auto banco = [](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        j.DBEdit2->setText(QStringLiteral("1"));
        j.DBEdit2Exit();
    };
    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        db::Query& linha = aba_->Linhas.Q_Titulo_Modalidade;
        banco(j);
        digitaValor(j, QStringLiteral("100.00"));
        // "&Novo" saves this row and starts the next with what is left.
        j.B_Novo->click();
        EXPECT_EQ(linhas(), "2 700.00");
        EXPECT_EQ(linha.State(), db::DataSetState::Insert);
        EXPECT_EQ(linha.FieldByName("VALOR").AsCents(), 30000);
        EXPECT_TRUE(j.isVisible());
        banco(j);
        j.B_Grava->click();
    });
    aba_->SpeedButton1->click();
    EXPECT_TRUE(mensagens_.shown.empty()) << mensagens_.shown[0].text.toStdString();
    EXPECT_EQ(linhas(), "3 1000.00");
    EXPECT_FALSE(aba_->SpeedButton1->isEnabled());
}

TEST_F(AbaModalidadeTest, DevolucaoGravaSemConfirmarATransacao)
{
    // In goods-return mode the window posts and applies inside the wizard's
    // transaction and commits nothing: rolling that transaction back undoes it.
    entraNaAba();
    lista_->utiliza_devolucao = 1;
    exec("BEGIN");
    aoAbrir([&](TF_Titulo_Pagar_Detalhe_Modalidade& j) {
        digitaValor(j, QStringLiteral("700.00"));
        j.B_Grava->click();
        EXPECT_FALSE(j.isVisible());
    });
    aba_->SpeedButton2->click();
    EXPECT_TRUE(mensagens_.shown.empty()) << mensagens_.shown[0].text.toStdString();
    EXPECT_EQ(linhas(), "1 700.00");
    exec("ROLLBACK");
    EXPECT_EQ(linhas(), "1 600.00");
}
