// The payable-title detail window on a real database: its named tabs, the
// origin items with and without the academic module, the show steps (the
// cheque-request warning, the enabling applied by name, a step added after
// a named one), the page-change steps and desabilita_origem_avulso.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

class DetalheTest : public kf::test::DatabaseTest {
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
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao) VALUES (10, 'FORNECEDOR', 'A');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username) VALUES (1, 'Demo', upper(current_user));
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, origem,
              sequencial_especie_titulo, codigo_indice, usuario_criacao, pedido_cheque)
            VALUES (1, 1, 1, 10, 'NF1', 50, current_date, current_date + 5, 'D', 2, 1, upper(current_user), 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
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
    TF_Titulo_Pagar_Detalhe& cria()
    {
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        return *lista_->F_Titulo_Pagar_Detalhe;
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    TF_Titulo_Pagar* lista_ = nullptr;
};

TEST_F(DetalheTest, AbasNomeadasEItensDeOrigem)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    EXPECT_EQ(d.PageControl1->count(), 13);
    ASSERT_NE(d.Aba(QStringLiteral("TabSheet4")), nullptr);
    EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(d.Aba(QStringLiteral("TabSheet4")))),
              QStringLiteral("Modalidade Pagamento"));
    EXPECT_NE(d.Aba(QStringLiteral("tbsHistoricoAprovacao")), nullptr);
    EXPECT_EQ(d.RG_Origem->findChildren<QRadioButton*>().size(), 7);
    EXPECT_FALSE(d.OrigemHabilitada(QStringLiteral("A")));
    EXPECT_EQ(origensDoGrupo(false), QStringLiteral("MTADPOL"));
    EXPECT_EQ(origensDoGrupo(true), QStringLiteral("MTADPCOL"));
    lista_->Free();
    exec("UPDATE kepra.config_kepra SET utiliza_academico = 1");
    TF_Titulo_Pagar_Detalhe& academico = cria();
    EXPECT_EQ(academico.RG_Origem->findChildren<QRadioButton*>().size(), 8);
}

TEST_F(DetalheTest, PassosDoShowEDaMudancaDePagina)
{
    TF_Titulo_Pagar_Detalhe& d = cria();
    lista_->show();
    db::Query* q = lista_->Q_TituloPagar;
    q->Close();
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(1);
    q->Open();
    q->Edit();
    QStringList ordem;
    d.AdicionaPassoShow({QStringLiteral("depois do aviso"), [&] { ordem << QStringLiteral("depois do aviso"); }},
                        QStringLiteral("pedido de cheque"));
    d.AdicionaPassoPagina(QStringLiteral("TabSheet4"), {QStringLiteral("modalidades"), [&] { ordem << QStringLiteral("modalidades"); }});
    messages_.shown.clear();
    d.FormShow(&d);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.front().text, QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
    EXPECT_EQ(ordem, QStringList{QStringLiteral("depois do aviso")});
    // An edit from the shown list: value and supplier locked, the local open.
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("DBEdit7"))->isEnabled());
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("DBEdit2"))->isEnabled());
    EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("DBEdit13"))->isEnabled());
    // A D title on the shown list: only "Outras Despesas" among the first seven.
    for (const char* o : {"M", "T", "A", "P", "O", "L"})
        EXPECT_FALSE(d.OrigemHabilitada(QString::fromLatin1(o))) << o;
    EXPECT_TRUE(d.OrigemHabilitada(QStringLiteral("D")));
    d.PageControl1->setCurrentWidget(d.Aba(QStringLiteral("TabSheet4")));
    EXPECT_EQ(ordem.back(), QStringLiteral("modalidades"));
    q->Cancel();
}

} // namespace
