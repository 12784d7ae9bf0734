// The returned-order details view on a real database, offscreen: both modes
// shown modally and read through their controls (header, the three tabs with
// their type texts and formats, the footer's sums), a title without an
// order, the receivable title read-only with the approval timer started
// again, the order read-only writing nothing on closing, and the wizard's
// reason register.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "goods_returns/detalhes_devolucao.h"
#include "goods_returns/devolucao_assistente.h"
#include "goods_returns/digitacao_pedido.h"
#include "goods_returns/motivos_devolucao.h"
#include "host/quando_modal.h"
#include "receivables/titulo_receber_detalhe.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::goods_returns;

namespace {

// A grid's rows as shown: its columns' texts, ";" apart, one row a line.
QString linhas(forms::TDBGrid& g)
{
    // Collects one entry per row and joins them at the end, so the text has no trailing line break
    // and a dataset without rows gives an empty string.
    QStringList l;
    db::Dataset& d = *g.DataSet();
    // A closed dataset gives the same empty text as an open one without rows. A comparison with
    // QString() therefore holds in both cases and does not tell them apart.
    if (!d.Active())
        return {};
    // The walk moves the cursor of the grid's own dataset, not of a copy, so whatever follows that
    // cursor moves along with it during the loop.
    for (d.First(); !d.Eof(); d.Next()) {
        QStringList c;
        // The texts are taken in column order through DisplayText, so formats are part of what is
        // compared: 1234.5 must read "1.234,50". A column bound to no field adds "?" rather than
        // being skipped, which keeps the positions of the others and makes the comparison fail
        // visibly.
        for (forms::GridColumn* col : g.Columns())
            c << (col->Field() ? col->Field()->DisplayText() : QStringLiteral("?"));
        l << c.join(QLatin1Char(';'));
    }
    // Puts the cursor back on the first row, so that steps run on the view after the reading do
    // not start at the end of the data.
    d.First();
    return l.join(QLatin1Char('\n'));
}

// What a user reads on the view.
struct Lido {
    QString cabecalho, instrucoes, itens, conta, rodape;
    // -1 is also what QTabWidget gives when it has no current page, so a Lido that was never
    // filled cannot pass for one with the first tab shown.
    int aba = -1;
    bool pedido = false, historico = false;
};
// Copies everything into plain values while the view is still alive. The tests compare the copy
// after the modal loop has ended and the form is gone, so no pointer into the view may be kept in
// Lido.
Lido le(TF_AprovacaoTituloPagarDetalhe& v)
{
    Lido l;
    // An empty control still takes its place between the bars. Four controls always give three
    // bars, so a title with only its number reads "||T2|" and a text in the wrong control is
    // noticed.
    l.cabecalho = QStringList{v.DBEditPedido->text(), v.DBEditNotaFiscal->text(), v.DBEditTitulo->text(),
                              v.DBEditAgente->text()}
                      .join(QLatin1Char('|'));
    l.instrucoes = linhas(*v.GridInstrucoes);
    l.itens = linhas(*v.GridItens);
    l.conta = linhas(*v.GridContaCorrente);
    l.rodape = QStringList{v.DBEditValorBase->text(), v.DBEditComissao->text(), v.DBEditExtorno->text()}.join(
        QLatin1Char('|'));
    l.aba = v.PageControl1->currentIndex();
    l.pedido = v.b_imprime->isEnabled();
    l.historico = v.titulo_historico;
    return l;
}

// Fixture for the view in both modes. It seeds the database, opens the list of titles that the
// approval mode runs over, and offers aprovacao() to show the view modally on one of them.
// GoogleTest builds a new fixture object for each test, so the timer, the messages and the list
// start fresh each time.
class DetalhesDevolucaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The rows are chosen to catch wrong joins. Title 1 is linked to order 800 twice, so a
        // plain join would double its items and account rows. Title 2 has neither link nor
        // representative. Invoice 8002 goes in before 8001, so the header's order must come from
        // sorting. Item 4 has no returned quantity and no discount, and account row 5 belongs to
        // order 801; neither may appear for order 800.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (1, 1, 'Cliente Um'), (2, 7, 'Rep Sete');
          INSERT INTO kepra_fin.regiao_venda VALUES (1, 'Oeste');
          INSERT INTO kepra_fin.situacao_cliente VALUES (1, 'Liberado');
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade, sequencial_regiao_venda,
                                         sequencial_situacao_cliente) VALUES (1, 'Cliente Um', 1, 1, 1);
          INSERT INTO kepra_fin.representante (codigo_representante, razao_social, id_entidade) VALUES (7, 'Rep Sete', 2);
          INSERT INTO kepra_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa)
            VALUES (10, 10, 'Tabela', 1);
          INSERT INTO kepra_ven.condicao_pagamento VALUES (20, 20, '30 dias');
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (30, 'CO', 'Cobrança');
          INSERT INTO kepra_ven.categoria_pedido (sequencial_categoria_pedido, descricao, operacao) VALUES (1, 'Venda', 'V');
          INSERT INTO kepra_ger.grupo_empenho (codigo_grupo_empenho, descricao, tipo) VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (1, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (101, '101', 'Picanha'), (102, '102', 'Costela'), (103, '103', 'Alcatra'), (104, '104', 'Fraldinha');
          INSERT INTO kepra_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao) VALUES (1, 'Avaria');
          INSERT INTO kepra_ven.parametros (codigo_empresa, filtro_categoria_pedido) VALUES (1, 0);
          INSERT INTO kepra_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante, situacao,
              sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, id_especie_cobranca,
              sequencial_regiao_venda, data_emissao)
            VALUES (800, 1, 1, 7, 'D', 10, 20, 1, 30, 1, DATE '2026-01-01'), (900, 1, 1, 7, 'A', 10, 20, 1, 30, 1, DATE '2026-01-04');
          INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (800);
          INSERT INTO kepra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
              quantidade_devolvida, desconto_devolucao, codigo_motivo_devolucao, tipo_devolucao) VALUES
            (1, 800, 101, 10, 2, 1234.5, 1, 'D'), (2, 800, 102, 5, 1, 2.38, NULL, 'Q'),
            (3, 800, 103, 4, 0.5, 1, NULL, 'O'), (4, 800, 104, 3, 0, 0, NULL, 'D'),
            (5, 800, 101, 1, 1, 3, NULL, 'B'), (6, 800, 102, 1, 1, 4, NULL, 'R');
          INSERT INTO kepra_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido) VALUES
            (80, 8002, 800), (81, 8001, 800);
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, codigo_empenho,
              sequencial_especie_titulo, codigo_cliente, codigo_representante, numero_titulo, valor, data_emissao,
              data_vencimento)
            VALUES (1, 1, 1, 1, 1, 1, 7, 'T1', 10, DATE '2026-01-01', DATE '2026-02-01'),
                   (2, 1, 1, 1, 1, 1, NULL, 'T2', 10, DATE '2026-01-01', DATE '2026-02-01');
          INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (1, 800), (1, 800);
          INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) VALUES (12, 'CONCEDER ABATIMENTO');
          INSERT INTO kepra_fin.remessa (sequencial_remessa, numero_remessa, data_remessa) VALUES (5, 17, DATE '2026-01-03');
          INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca,
              sequencial_titulo_receber, data, usuario, complemento, observacao, usuario_criacao, sequencial_remessa)
            VALUES (10, 12, 1, DATE '2026-01-02', 0, '9,80', 'Abatimento ' || repeat('x', 300), 'ANA', 5),
                   (11, 12, 2, DATE '2026-01-02', 0, '1,00', 'Outro título', 'ANA', NULL);
          INSERT INTO kepra_fin.especie_comissao (codigo_especie_comissao, descricao, operacao) VALUES
            (1, 'Venda', 'C'), (2, 'Estorno', 'D');
          INSERT INTO kepra_fin.conta_corrente_agente (id_conta_corrente_agente, codigo_representante, sequencial_pedido,
              sequencial_produto, codigo_especie_comissao, tipo_liberacao, data_criacao, usuario_criacao, data, documento,
              valor, valor_base, aliquota_comissao) VALUES
            (1, 7, 800, NULL, 1, 'L', TIMESTAMP '2026-01-01 08:00:00', 'ANA', DATE '2026-01-01', 'NF', 1500, 30000, 5),
            (2, 7, 800, 101, 2, 'D', TIMESTAMP '2026-01-02 08:00:00', 'ANA', DATE '2026-01-02', 'DEV', 0.21, 4.24, 5),
            (3, 7, 800, 102, NULL, 'D', TIMESTAMP '2026-01-02 09:00:00', 'ANA', DATE '2026-01-02', 'DEV', 0.12, 2.38, 5),
            (4, 7, 800, 103, 1, NULL, TIMESTAMP '2026-01-03 09:00:00', 'ANA', NULL, 'AJ', 0.50, 10, 5),
            (5, 7, 801, 101, 2, 'D', TIMESTAMP '2026-01-03 09:00:00', 'ANA', NULL, 'OUTRO', 9, 9, 5);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // The service is registered as a raw pointer to a member of the fixture, so TearDown has
        // to clear it before the fixture is destroyed.
        setMessageService(&mensagens_);
        // Both seeded titles are listed, ordered by the second column, the title's key. The same
        // query then plays the approval window's list, with its cursor on the title to be shown.
        aprovacao_.SetSQLText(
            QStringLiteral("SELECT CODIGO_EMPRESA, SEQUENCIAL_TITULO_RECEBER FROM KEPRA_FIN.TITULO_RECEBER ORDER BY 2"));
        aprovacao_.Open();
    }
    void TearDown() override
    {
        // Order matters here: the global pointer to the messages goes first, then the list is
        // closed while its database still exists, and only then is the database released. The
        // query is a member and outlives the reset, so it would otherwise stay open over a
        // database that is gone.
        setMessageService(nullptr);
        aprovacao_.Close();
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The view in approval mode on title `titulo`, shown modally; `passos`
    // runs on it before it closes.
    Lido aprovacao(qint64 titulo, const std::function<void(TF_AprovacaoTituloPagarDetalhe&)>& passos = {})
    {
        // The title reaches the view through the list's cursor, not as an argument, so the list
        // must stand on it before the form is shown. The check is an EXPECT because GoogleTest's
        // fatal assertions cannot be used in a function that returns a value.
        EXPECT_TRUE(aprovacao_.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {titulo}));
        auto* v = forms::CreateForm<TF_AprovacaoTituloPagarDetalhe>();
        // A newly created view is in approval mode; history mode has to be switched on by whoever
        // opens it.
        EXPECT_FALSE(v->titulo_historico);
        // Hands the view the list, given for two of the members, and the timer. The timer is not
        // started by the fixture, which is what lets a later test see the view start it.
        v->Aprovacao = {v, &aprovacao_, &aprovacao_, &timer_};
        Lido l;
        // Queued before exec() because exec() blocks: the lambda runs inside the modal loop, reads
        // the view, runs the caller's steps and closes it, which lets exec() return. Without the
        // close the test would hang. The captures by reference stay valid since this function does
        // not return before the loop ends.
        QTimer::singleShot(0, v, [&] {
            l = le(*v);
            if (passos)
                passos(*v);
            v->close();
        });
        v->exec();
        v->Free();
        return l;
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    db::Query aprovacao_;
    QTimer timer_;
};

TEST_F(DetalhesDevolucaoTest, ApprovalModeShowsTheTitlesOrderInstructionsItemsAndAccount)
{
    const Lido l = aprovacao(1);
    // Agent 7 is shown padded to eight digits, "00000007", and the invoices come in ascending
    // order although 8002 was stored first.
    EXPECT_EQ(l.cabecalho, QStringLiteral("800|8001, 8002|T1|00000007 - Rep Sete"));
    // The note's first word and its blank take 11 characters, so 250 - 11 = 239 of the 300 stored
    // "x" remain after the cut.
    EXPECT_EQ(l.instrucoes, QStringLiteral("02/01/2026;ANA;CONCEDER ABATIMENTO;9,80;Abatimento ") +
                                QString(250 - 11, QLatin1Char('x')))
        << "only the title's instruction, its note cut at 250 characters";
    // The rows follow the product and then the item: items 1 and 5 (product 101), 2 and 6 (102),
    // then 3 (103). Each type letter has its text: D Devolução, B Bonificação, Q Quebra de Peso, R
    // Refaturamento. An item without a reason leaves that column empty but keeps its place.
    EXPECT_EQ(l.itens, QStringLiteral("Picanha;2,00;1.234,50;Avaria;Devolução\n"
                                      "Picanha;1,00;3,00;;Bonificação\n"
                                      "Costela;1,00;2,38;;Quebra de Peso\n"
                                      "Costela;1,00;4,00;;Refaturamento\n"
                                      "Alcatra;0,50;1,00;;"))
        << "104 has no discount; an 'O' shows no type";
    // The first letter is the species' operation where the row has a species. Row 3 has none and
    // still reads "D", in line with its own release type. Row 4 has a species but neither release
    // type nor date, so it reads "C" with an empty date.
    EXPECT_EQ(l.conta, QStringLiteral("C;01/01/2026 08:00:00;ANA;01/01/2026;NF;1.500,00;30.000,00;5,00\n"
                                      "D;02/01/2026 08:00:00;ANA;02/01/2026;DEV;0,21;4,24;5,00\n"
                                      "D;02/01/2026 09:00:00;ANA;02/01/2026;DEV;0,12;2,38;5,00\n"
                                      "C;03/01/2026 09:00:00;ANA;;AJ;0,50;10,00;5,00"));
    // Base and commission add up the "C" rows and the reversal adds up the "D" rows: 30000 + 10 =
    // 30.010,00, then 1500 + 0,50 = 1.500,50, then 0,21 + 0,12 = 0,33. Order 801's value of 9
    // would show in any of them if it were let in.
    EXPECT_EQ(l.rodape, QStringLiteral("30.010,00|1.500,50|0,33"));
    EXPECT_EQ(l.aba, 0) << "\"Instruções\" shown";
    EXPECT_TRUE(l.pedido) << "\"&Pedido\" in approval mode";
}

TEST_F(DetalhesDevolucaoTest, CommissionDebitOfEachItem)
{
    QString debitos;
    // The query is walked inside the modal callback because it belongs to the view. The total is
    // read after the loop: 1234,50 + 3 + 2,38 + 4 + 1 = 1244,88. It comes through AsString, hence
    // without the thousands separator that DisplayText would add.
    aprovacao(1, [&](TF_AprovacaoTituloPagarDetalhe& v) {
        for (v.Q_Comissao.First(); !v.Q_Comissao.Eof(); v.Q_Comissao.Next())
            debitos += v.Q_Comissao.FieldByName(QStringLiteral("Desc. Comissão")).DisplayText() + QLatin1Char(' ');
        debitos += v.Q_Comissao.FieldByName(QStringLiteral("DESCONTO_TOTAL")).AsString();
    });
    // 101: the species "D" row of the order (801's is another order's); 102:
    // a row without species; 103: a species "C" row does not count.
    EXPECT_EQ(debitos, QStringLiteral("0,21 0,21 0,12 0,12 0,00 1244,88"));
}

TEST_F(DetalhesDevolucaoTest, TitleWithoutOrderShowsEmptyTabs)
{
    const Lido l = aprovacao(2);
    EXPECT_EQ(l.cabecalho, QStringLiteral("||T2|")) << "no order, invoice nor agent";
    // Instructions hang on the title and not on the order, so this tab is filled even without an
    // order.
    EXPECT_EQ(l.instrucoes, QStringLiteral("02/01/2026;ANA;CONCEDER ABATIMENTO;1,00;Outro título"));
    EXPECT_EQ(l.itens, QString());
    EXPECT_EQ(l.conta, QString());
    // With no account rows the sums are empty, not "0,00".
    EXPECT_EQ(l.rodape, QStringLiteral("||"));
}

TEST_F(DetalhesDevolucaoTest, HistoryModeFromTheOrderEntrysButton)
{
    TelaDevolucaoPropria tela;
    tela.codigo_empresa = 1;
    TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
    // The history road starts from a wizard's order data, loaded here with order 800, and the
    // entry window is built over that wizard.
    w.PedidoDados().Abre(800);
    TF_DevolucaoDigitacaoPedido janela(w);
    EXPECT_TRUE(janela.B_Devolucao->isHidden()) << "hidden until Historico_Pedido";
    // Title 2 is given on purpose although order 800 is linked to title 1. The header and
    // instructions must then come from the title and the items and sums from the window's order,
    // so a mix-up of the two sources shows.
    LigaHistoricoPedido(janela, 2);
    EXPECT_TRUE(janela.Historico_Pedido);
    EXPECT_TRUE(janela.B_Devolucao->isHidden()) << "the window's showing steps show it";
    // The window itself is never shown, so its showing steps are called by hand. isHidden() reads
    // the button's own hidden flag and works without a visible parent, where isVisible() would
    // stay false.
    janela.OnShow(&janela);
    EXPECT_FALSE(janela.B_Devolucao->isHidden());
    EXPECT_TRUE(janela.B_Devolucao->isEnabled());
    Lido l;
    bool global = false;
    QString tituloMostrado;
    // The callback has to be registered before the click, because the click does not return until
    // the modal view is closed. Inside it a second callback is set for the title window, again
    // before the press that opens it. The windows close from the inside out: first the title, then
    // the view.
    host::QuandoModal<TF_AprovacaoTituloPagarDetalhe>([&](TF_AprovacaoTituloPagarDetalhe& v) {
        l = le(v);
        // The global and the parent can only be compared while the view lives, so the result is
        // kept in a flag; after the click the global must be empty again.
        global = F_AprovacaoTituloPagarDetalhe == &v && v.parentWidget() == &janela;
        // "&Título Receber": the title given, read-only, without a timer.
        host::QuandoModal<receivables::TF_Titulo_Receber_Novo_Detalhe>([&](receivables::TF_Titulo_Receber_Novo_Detalhe& d) {
            tituloMostrado = d.DBEdit1->text();
            d.close();
        });
        v.b_detalhe->click();
        v.close();
    });
    janela.B_Devolucao->click();
    EXPECT_TRUE(global);
    EXPECT_EQ(tituloMostrado, QStringLiteral("T2"));
    EXPECT_TRUE(l.historico);
    EXPECT_FALSE(l.pedido) << "\"&Pedido\" stays disabled in history mode";
    EXPECT_EQ(l.cabecalho, QStringLiteral("||T2|")) << "the title given, whatever the order";
    EXPECT_EQ(l.instrucoes, QStringLiteral("02/01/2026;ANA;CONCEDER ABATIMENTO;1,00;Outro título"));
    EXPECT_TRUE(l.itens.startsWith(QStringLiteral("Picanha;2,00;1.234,50;Avaria;Devolução"))) << "the window's order";
    EXPECT_EQ(l.rodape, QStringLiteral("30.010,00|1.500,50|0,33"));
    EXPECT_EQ(F_AprovacaoTituloPagarDetalhe, nullptr);
}

TEST_F(DetalhesDevolucaoTest, ReceivableTitleReadOnlyAndTheTimerRunsAgain)
{
    QString numero;
    // Both flags start false and the number empty, so a callback that never ran fails the checks
    // below.
    bool desligado = false, sair = false;
    aprovacao(1, [&](TF_AprovacaoTituloPagarDetalhe& v) {
        host::QuandoModal<receivables::TF_Titulo_Receber_Novo_Detalhe>([&](receivables::TF_Titulo_Receber_Novo_Detalhe& d) {
            numero = d.DBEdit1->text();
            // Read-only is read from three places: the edit is not editable, the new-record
            // control is not visible and the instalment button is hidden. The exit button must
            // stay enabled, or the user could not leave.
            desligado = !receivables::TF_Titulo_Receber_Novo_Detalhe::Editavel(d.DBEdit1) && !d.Novo1->isVisible() &&
                        d.b_parcela->isHidden();
            sair = d.B_Sair->isEnabled();
            d.close();
        });
        v.TituloReceber1->trigger();
    });
    EXPECT_EQ(numero, QStringLiteral("T1"));
    EXPECT_TRUE(desligado);
    EXPECT_TRUE(sair);
    // Nothing in the fixture starts this timer, so it can only be running because the view started
    // it after the title window closed.
    EXPECT_TRUE(timer_.isActive()) << "the approval window's timer enabled again";
}

TEST_F(DetalhesDevolucaoTest, OrderReadOnlyWritesNothingOnClosing)
{
    // Order 900 has no items: the entry window's own close would delete it.
    exec("INSERT INTO kepra_ven.container (sequencial_pedido) VALUES (900);"
         "INSERT INTO kepra_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) VALUES (2, 900)");
    // Each variable starts with the value the checks reject, which is why historico starts true
    // while the others start false. If the order window never opened, the test fails rather than
    // passing on defaults.
    bool somenteLeitura = false, sair = false, historico = true, global = false;
    qint64 mostrado = 0;
    aprovacao(2, [&](TF_AprovacaoTituloPagarDetalhe& v) {
        host::QuandoModal<TF_DevolucaoDigitacaoPedido>([&](TF_DevolucaoDigitacaoPedido& j) {
            mostrado = j.OrdemPedido().FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsLargeInt();
            // Every input of the order window is checked one by one, since one left open would let
            // the user write. For the two memos either state will do, disabled or read-only, as
            // both keep the text from being edited.
            somenteLeitura = j.DBEdit2->isReadOnly() && j.DBEdit5->isReadOnly() && !j.b_adiciona->isEnabled() &&
                             !j.B_Grava->isEnabled() && !j.DescontoPromocional.edit->isEnabled() &&
                             !j.DescontoEspecial.edit->isEnabled() && !j.DescontoFinanceiro.edit->isEnabled() &&
                             !j.CheckBox1->isEnabled() && !j.AdrockDBDateTimeEdit1->isEnabled() &&
                             (!j.DBMemoObsFaturamento->isEnabled() || j.DBMemoObsFaturamento->isReadOnly()) &&
                             (!j.DBMemoObsExpedicao->isEnabled() || j.DBMemoObsExpedicao->isReadOnly());
            sair = j.B_Sair->isEnabled();
            historico = !j.B_Devolucao->isHidden();
            global = F_DevolucaoDigitacaoPedido == &j;
            // Leaves through the window's own exit button, so the closing code runs as it does for
            // a user. That code is what must spare order 900.
            j.B_Sair->click();
        });
        v.b_imprime->click();
    });
    EXPECT_EQ(mostrado, 900);
    EXPECT_TRUE(somenteLeitura);
    EXPECT_TRUE(sair);
    EXPECT_FALSE(historico);
    EXPECT_TRUE(global) << "held in F_DevolucaoDigitacaoPedido while shown";
    EXPECT_EQ(F_DevolucaoDigitacaoPedido, nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_ven.pedido WHERE sequencial_pedido = 900"), "1");
    // The text of the first message is only evaluated when the check fails, that is when there is
    // one, so front() is not called on an empty list.
    EXPECT_TRUE(mensagens_.shown.empty()) << mensagens_.shown.front().text.toStdString();
}

TEST_F(DetalhesDevolucaoTest, TheWizardsReasonButtonOpensTheRegister)
{
    TelaDevolucaoPropria tela;
    TF_DevolucaoMercadoriaAssistente w(nullptr, &tela);
    // The wizard's showing steps are run by hand; its window need not be on screen for its buttons
    // to work.
    w.FormShow();
    bool dono = false;
    // -1 tells a callback that never ran from a register that opened without rows. The seed has
    // exactly one reason.
    int motivos = -1;
    host::QuandoModal<TF_MotivoDevolucao>([&](TF_MotivoDevolucao& m) {
        dono = F_MotivoDevolucao == &m && m.parentWidget() == w.Janela();
        motivos = m.Q_MotivoDevolucao->RecordCount();
        m.close();
    });
    w.Botao(QStringLiteral("SpeedButton21"))->click();
    EXPECT_TRUE(dono);
    EXPECT_EQ(motivos, 1);
    EXPECT_EQ(F_MotivoDevolucao, nullptr);
}

} // namespace
