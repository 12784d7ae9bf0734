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
#include "core/forms/grid.h"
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

// What is left is the title's net value less its payments linked to no row
// (a reversal cancelling its payment, however its amounts are signed) less
// what the rows launched (600.00); VALOR_CARTEIRA takes it.
TEST_F(AbaModalidadeTest, RestoDoValorLiquidoMenosOPagoSemModalidade)
{
    struct Caso {
        const char* nome;
        const char* titulo;      // SET list of the title
        const char* pagamentos;  // (id, gross, reversal, row) of PAGAMENTO_TITULO
        qint64 resto;
    };
    const Caso casos[] = {
        {"abatement", "abatimento = 100.00, taxa_boleto = 0", "", 30000},
        {"boleto fee", "abatimento = 0, taxa_boleto = 2.50", "", 40250},
        {"payment without a row", "abatimento = 0, taxa_boleto = 0", "(1, 100.00, 0, NULL)", 30000},
        {"payment and its reversal", "abatimento = 0, taxa_boleto = 0", "(1, 100.00, 0, NULL), (2, -100.00, 1, NULL)",
         40000},
        {"reversal written positive", "abatimento = 0, taxa_boleto = 0", "(1, 100.00, 0, NULL), (2, 100.00, 1, NULL)",
         40000},
        {"payment through the row", "abatimento = 0, taxa_boleto = 0", "(1, 100.00, 0, 901)", 40000},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.pagamento_titulo");
        exec(std::string("UPDATE kepra_fin.titulo_pagar SET ") + c.titulo + " WHERE sequencial_titulo_pagar = 1");
        if (*c.pagamentos)
            exec(std::string("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, valor_bruto, estorno, "
                             "id_titulo_pagar_modalidade, sequencial_titulo_pagar, data_pagamento, valor_pago) "
                             "SELECT p.column1, p.column2, p.column3, p.column4::numeric, 1, current_date, p.column2 FROM (VALUES ")
                 + c.pagamentos + ") p");
        // The title read again, as a new showing of the detail does.
        db::Query* titulo = lista_->Q_TituloPagar;
        if (titulo->State() != db::DataSetState::Browse)
            titulo->Cancel();
        titulo->Close();
        titulo->Open();
        entraNaAba();
        EXPECT_EQ(aba_->Resto, c.resto) << c.nome;
        EXPECT_EQ(scalar("SELECT (valor_carteira * 100)::bigint FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"),
                  std::to_string(c.resto))
            << c.nome;
    }
}

// A new row defaults to what is left of the updated value, with its sign:
// rows launched beyond the title's value leave a negative default.
TEST_F(AbaModalidadeTest, NovaLinhaGuardaOSinalDoResto)
{
    const struct {
        const char* lancado;  // the existing row's VALOR
        qint64 valor;         // the new row's default
    } casos[] = {{"1000.50", -50}, {"1000.01", -1}, {"1000.99", -99}, {"1001.25", -125}, {"999.50", 50},
                 {"1000.00", 0}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra_fin.titulo_pagar_modalidade SET valor = ") + c.lancado
             + " WHERE id_titulo_pagar_modalidade = 901");
        aba_->Linhas.Abre(1);
        aba_->Linhas.Novo();
        EXPECT_EQ(aba_->Linhas.Q_Titulo_Modalidade.FieldByName("VALOR").AsCents(), c.valor) << c.lancado;
        aba_->Linhas.Q_Titulo_Modalidade.Cancel();
    }
}

// After the rows are opened the five amounts show as "##,###,##0.00", and a
// VALOR_CARTEIRA changed computes the title's net value again before the save.
TEST_F(AbaModalidadeTest, AoAbrirFormataValoresERecalculaOLiquido)
{
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET valor = 1234.5, valor_documento = 1234567.891, "
         "valor_honorario = 0 WHERE id_titulo_pagar_modalidade = 901");
    exec("UPDATE kepra_fin.titulo_pagar SET abatimento = 10.00, valor_carteira = NULL WHERE sequencial_titulo_pagar = 1");
    lista_->Q_TituloPagar->Refresh();
    entraNaAba();
    db::Query& q = aba_->Linhas.Q_Titulo_Modalidade;
    for (const char* c : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                          "VALOR_OUTRAS_ENTIDADES"})
        EXPECT_EQ(q.FieldByName(c).DisplayFormat(), QStringLiteral("##,###,##0.00")) << c;
    EXPECT_EQ(q.FieldByName("VALOR").DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(q.FieldByName("VALOR_DOCUMENTO").DisplayText(), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(q.FieldByName("VALOR_HONORARIO").DisplayText(), QStringLiteral("0,00"));
    EXPECT_EQ(scalar("SELECT valor_carteira FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "0.00");
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName("VALOR_LIQUIDO").AsCents(), 99000);
}

// The row's payee bank data falls back to the supplier's, then to the first
// active account of the supplier's entity; its person type and PIX key to
// the supplier's. The INSS code comes with its description cut to 250, and
// the title's totals with every row.
TEST_F(AbaModalidadeTest, LinhaMostraOsDadosDoFornecedorEDaEntidade)
{
    exec(R"(
      INSERT INTO kepra_ven.entidade (id_entidade, nome) VALUES (100, 'FORNECEDOR'), (101, 'EMPRESA');
      UPDATE kepra_mat.fornecedor SET id_entidade = 100, tipo_chave = '03', chave_pix = '11222333000181',
          digito_agencia = NULL, digito_conta_corrente = NULL WHERE codigo_fornecedor = 10;
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú'), (237, 'Bradesco');
      INSERT INTO kepra_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,
          codigo_banco, agencia, digito_agencia, conta, digito_conta, ativa)
        VALUES (5, 100, 101, 237, '1111', '1', '22222', '3', 0), (7, 100, 101, 341, '4444', '5', '66666', '7', 1),
               (9, 100, 101, 1, '8888', '9', '00000', '0', 1);
      INSERT INTO kepra_rh.parametro_pagamento_inss VALUES (3, 2100, repeat('x', 249) || 'yz');
      UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = NULL, id_parametro_pagamento_inss = 3
       WHERE id_titulo_pagar_modalidade = 901;
      INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
          modalidade_pagamento, codigo_banco_modalidade, valor, codigo_banco_fornecedor, codigo_agencia_fornecedor,
          digito_agencia_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor, tipo_pessoa_favorecido,
          tipo_chave, chave_pix)
        VALUES (1, 902, '45', 1, 100.00, 1, '0001', '2', '303', '4', 'F', '02', 'A@B.COM');
    )");
    aba_->Linhas.Abre(1);
    db::Query& q = aba_->Linhas.Q_Titulo_Modalidade;
    const char* const colunas[] = {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                                   "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
                                   "TIPO_PESSOA_FAVORECIDO", "TIPO_CHAVE", "CHAVE_PIX"};
    const auto linha = [&] {
        QStringList v;
        for (const char* c : colunas)
            v << q.FieldByName(c).AsString();
        return v.join(u'|');
    };
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(linha(), QStringLiteral("341|Itaú|1234|5|56789|7|J|03|11222333000181"));
    EXPECT_EQ(q.FieldByName("CODIGO_PARAMETRO_PAG_INSS").AsString(), QStringLiteral("2100"));
    EXPECT_EQ(q.FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), QString(249, u'x') + u'y');
    q.Next();
    EXPECT_EQ(linha(), QStringLiteral("1|Banco do Brasil|0001|2|303|4|F|02|A@B.COM"));
    EXPECT_TRUE(q.FieldByName("CODIGO_PARAMETRO_PAG_INSS").IsNull());
    for (q.First(); !q.Eof(); q.Next())
        EXPECT_EQ(q.FieldByName("VALOR_TOTAL_LANCADO").AsCents(), 70000);
    EXPECT_EQ(q.FieldByName("VALOR_TOTAL_REJEITADO").AsCents(), 0);
    EXPECT_EQ(q.FieldByName("VALOR_TOTAL_LIQUIDADO").AsCents(), 0);

    // The grid shows the payee's bank beside the value.
    QStringList campos;
    for (const forms::GridColumn* c : aba_->Grade->Columns())
        campos << c->FieldName();
    EXPECT_EQ(campos.indexOf(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), campos.indexOf(QStringLiteral("VALOR")) + 1);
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
