// The list's boleto action over the issuing run's demo titles, offscreen:
// the plural confirmation, a batch of three new titles issued with the
// options of one dialog, the non-collection title's inconsistency, the list
// reopened with the outcome, a title whose boleto is refused inside the
// dialog and one whose boleto fails in the database, each followed by a good
// one (a new dialog with the remembered choices after the refusal), a title
// whose boleto button is disabled, two actions in a row, the second's dialog
// closed without a choice, a title ticked in the grid's "Gerar" column, and
// an earlier action's divergence rows gone from the next one's report.
#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_divergencia.h"
#include "boleto_issuing/emissao_faixa.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "grid_click.h"
#include "receivables/boleto_aba.h"
#include "receivables/boleto_lote.h"
#include "receivables/pefin_aba.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::receivables;

namespace {

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class BoletoLoteTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        exec("CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0) DEFAULT LOCALTIMESTAMP(0))");
        exec("INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
        exec(le(KF_DEMO_EMISSAO_SQL).toStdString());
        // Two more titles on the approved account and one of a deposit species.
        exec(R"(
          INSERT INTO kepra_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) VALUES (41009, 'DE', 'Depósito');
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
            codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento,
            valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
          SELECT k, 41001, 41001, 41001, 41001, 41001, '70' || k, DATE '2025-10-01', DATE '2025-11-14', 100 + k - 41000,
                 2, 0.30, 341, 41002, e, 'A'
            FROM (VALUES (41004, 41002), (41005, 41002), (41006, 41009)) v(k, e);
          UPDATE kepra_fin.titulo_receber SET data_vencimento = current_date + 20, data_vencimento_original = NULL
           WHERE sequencial_titulo_receber BETWEEN 41001 AND 41999;
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_receber, alterar_titulo)
            VALUES (41001, 'Demo', upper(current_user), 1, '1') ON CONFLICT DO NOTHING;
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        qputenv("TMPDIR", dir_.filePath("tmp").toUtf8());
        QDir().mkpath(dir_.filePath("tmp"));
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        kf::boleto::saida::InstalaSaidaBoletos();
        setMessageService(&mensagens_);
        boleto_issuing::exibicaoMensagemNossoNumero() = [](const QString&, const QVariant&) {};
        InstalaBoletoReceber();
        exibicaoDialogoBoleto() = [this](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
            ++dialogos_;
            if (!clica_)
                return;
            d.Emissao()->lancador = [](const QString&, const QString&) { return true; };
            d.edtDataBase->SetDate(QDate::currentDate());
            d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
            d.ExecutaImprime(d.B_Imprime);
        };
        impressaoDivergencias() = [this] { ++relatorios_; };
        lista_ = forms::CreateForm<TF_Titulo_Receber_Novo>();
        lista_->B_PesquisaClick(nullptr);
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        exibicaoDialogoBoleto() = [](boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto& d) { d.exec(); };
        impressaoDivergencias() = nullptr;
        boleto_issuing::InstalaReceberBoleto(nullptr);
        setMessageService(nullptr);
        qunsetenv("TMPDIR");
        database_.reset();
        DatabaseTest::TearDown();
    }
    void seleciona(std::initializer_list<int> chaves)
    {
        for (int c : chaves)
            lista_->SetSelecionado(c, true);
    }
    int registros(int titulo)
    {
        return std::stoi(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = " +
                                std::to_string(titulo)));
    }
    // The account in homologation records its key with a first action's
    // boleto (41001); then it is approved and a setting of the boleto
    // changes, so title 41008 of the same account diverges.
    void tituloDivergente()
    {
        seleciona({41001});
        BoletoLista(*lista_);
        ASSERT_EQ(registros(41001), 1);
        exec(R"(
          UPDATE kepra_fin.homologacao_boleto SET homologado = 1 WHERE sequencial_conta_corrente = 41001;
          UPDATE kepra_fin.carteira SET dias_protesto = 7 WHERE codigo_carteira = 'D41A';
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
            codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_emissao, data_vencimento,
            valor, multa, mora_diaria, codigo_banco, sequencial_conta_corrente, id_especie_cobranca, situacao_aprovacao)
          VALUES (41008, 41001, 41001, 41001, 41001, 41001, '7008/1', DATE '2025-10-01', current_date + 25, 310, 2, 0.1,
                  237, 41001, 41001, 'A');
        )");
    }
    std::string inconsistencias(int titulo)
    {
        return scalar("SELECT coalesce(string_agg(mensagem, '|' ORDER BY id_titulo_receb_inconsistencia), '') "
                      "FROM kepra_fin.titulo_receb_inconsistencia WHERE sequencial_titulo_receber = " +
                      std::to_string(titulo));
    }

    QTemporaryDir dir_;
    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    TF_Titulo_Receber_Novo* lista_ = nullptr;
    int dialogos_ = 0;
    int relatorios_ = 0;
    bool clica_ = true; // false: the dialog is closed without a click
};

TEST_F(BoletoLoteTest, ThreeNewTitlesWithOneDialogAndTheNonCollectionInconsistency)
{
    seleciona({41002, 41004, 41005, 41006});
    BoletoLista(*lista_);
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.front().text, QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"));
    EXPECT_EQ(lista_->BoletosNovos, 4);
    EXPECT_EQ(dialogos_, 1);
    for (int t : {41002, 41004, 41005}) {
        EXPECT_EQ(registros(t), 1) << t;
        EXPECT_EQ(inconsistencias(t), "") << t;
    }
    EXPECT_EQ(registros(41006), 0);
    EXPECT_EQ(inconsistencias(41006), "Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
    EXPECT_EQ(relatorios_, 0);
    // The list was reopened with the outcome.
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {41004}));
    EXPECT_EQ(lista_->Q_Titulo_Receber->FieldByName(QStringLiteral("GERADO")).AsString(), QStringLiteral("Sim"));
}

TEST_F(BoletoLoteTest, OneTitleConfirmsInTheSingularAndNothingSelectedWarns)
{
    BoletoLista(*lista_);
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Nenhum título foi selecionado."));
    seleciona({41002});
    mensagens_.answers = {kf::mrNo};
    BoletoLista(*lista_);
    EXPECT_EQ(mensagens_.shown.back().text, QStringLiteral("Confirma a geração do boleto do Título selecionado?"));
    EXPECT_EQ(registros(41002), 0);
    EXPECT_EQ(dialogos_, 0);
}

TEST_F(BoletoLoteTest, AFailingTitleThenAGoodOneWithANewDialog)
{
    // 41004 awaits approval: the issuing run refuses its boleto inside the dialog.
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = 41004");
    seleciona({41002, 41004, 41005});
    BoletoLista(*lista_);
    EXPECT_EQ(registros(41002), 1);
    EXPECT_EQ(registros(41004), 0);
    EXPECT_EQ(inconsistencias(41004),
              "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!");
    EXPECT_EQ(registros(41005), 1);
    EXPECT_EQ(inconsistencias(41005), "");
    EXPECT_EQ(dialogos_, 1);
}

// "Atualizar" is each title's own: a title whose button the supplier
// restriction disables gets no boleto and the refusal as its inconsistency,
// whichever title is current when the batch starts; the other is issued.
TEST_F(BoletoLoteTest, ATitleWhoseBoletoButtonIsDisabledIsRefusedAndTheOtherIssued)
{
    exec("UPDATE kepra_fin.titulo_receber SET supplier_codigo_autorizacao = 'AUT-9' WHERE sequencial_titulo_receber = 41004");
    const std::string recusa = "Não é permitido gerar boleto de título com código de autorização Supplier! "
                               "Somente é permitido visualizar e enviar o boleto.";
    for (int atual : {41004, 41002}) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber IN (41002, 41004);"
             "DELETE FROM kepra_fin.titulo_receb_inconsistencia");
        lista_->B_PesquisaClick(nullptr);
        seleciona({41002, 41004});
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {atual}));
        BoletoLista(*lista_);
        EXPECT_EQ(registros(41002), 1) << atual;
        EXPECT_EQ(inconsistencias(41002), "") << atual;
        EXPECT_EQ(registros(41004), 0) << atual;
        EXPECT_EQ(inconsistencias(41004), recusa) << atual;
    }
}

// After a title fails inside the dialog its dialog is gone: the next title
// is printed by a new dialog filled from the first one's choices, through
// the launcher the first dialog's caller set.
TEST_F(BoletoLoteTest, AfterAFailedTitleTheNextGetsANewDialogWithTheRememberedChoices)
{
    using boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto;
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE sequencial_titulo_receber = 41004");
    struct Impressao {
        bool primeiroVivo; // the batch's first dialog still exists
        bool peloPrimeiro; // ... and printed this title
        QDate data;
        QString justificativa;
        int opcao;
    };
    std::vector<Impressao> impressoes;
    QPointer<TF_Titulo_Receber_Novo_Detalhe_Boleto> primeiro;
    const QDate base = QDate::currentDate();
    exibicaoDialogoBoleto() = [&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        ++dialogos_;
        primeiro = &d;
        d.Emissao()->lancador = [&](const QString&, const QString&) {
            auto* atual = lista_->Detalhe->findChild<TF_Titulo_Receber_Novo_Detalhe_Boleto*>();
            EXPECT_NE(atual, nullptr);
            if (atual)
                impressoes.push_back({!primeiro.isNull(), atual == primeiro.data(), atual->edtDataBase->Date(),
                                      atual->mmJustificativa->Text(), atual->rdgValorDocumento->ItemIndex()});
            return true;
        };
        d.edtDataBase->SetDate(base);
        d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
        d.rdgValorDocumento->SetItemIndex(1);
        d.ExecutaImprime(d.B_Imprime);
    };
    seleciona({41002, 41004, 41005});
    BoletoLista(*lista_);
    EXPECT_EQ(dialogos_, 1);
    EXPECT_EQ(registros(41004), 0);
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_TRUE(impressoes[0].peloPrimeiro);
    EXPECT_FALSE(impressoes[1].primeiroVivo);
    EXPECT_FALSE(impressoes[1].peloPrimeiro);
    for (const Impressao& i : impressoes) {
        EXPECT_EQ(i.data, base);
        EXPECT_EQ(i.justificativa, QStringLiteral("lote de boletos"));
        EXPECT_EQ(i.opcao, 1);
    }
    EXPECT_EQ(registros(41005), 1);
}

// A database error while one title's boleto is recorded undoes that title's
// work, is its one inconsistency (an older one is gone), and the next title
// is issued.
TEST_F(BoletoLoteTest, ADatabaseErrorOfOneTitleIsItsInconsistencyAndTheBatchGoesOn)
{
    exec(R"(
      INSERT INTO kepra_fin.titulo_receb_inconsistencia (id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem)
        VALUES (nextval('kepra_fin.sq_titulo_receb_inconsistencia'), 41004, 'antiga');
      CREATE FUNCTION pg_temp.recusa_boleto() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION 'falha ao gravar o boleto do título %', NEW.sequencial_titulo_receber; END $$;
      CREATE TRIGGER recusa_boleto BEFORE INSERT ON kepra_fin.titulo_receber_boleto
        FOR EACH ROW WHEN (NEW.sequencial_titulo_receber = 41004) EXECUTE FUNCTION pg_temp.recusa_boleto();
    )");
    seleciona({41002, 41004, 41005});
    BoletoLista(*lista_);
    EXPECT_EQ(registros(41002), 1);
    EXPECT_EQ(registros(41004), 0);
    EXPECT_EQ(inconsistencias(41004), "falha ao gravar o boleto do título 41004");
    EXPECT_EQ(registros(41005), 1);
    EXPECT_EQ(inconsistencias(41005), "");
    EXPECT_EQ(dialogos_, 1);
}

// The choices belong to one action: the second action's dialog, closed
// without a click, issues nothing, and its other titles get no boleto made
// with the first action's choices.
TEST_F(BoletoLoteTest, TwoActionsInARowEachWithItsOwnChoices)
{
    seleciona({41002});
    BoletoLista(*lista_);
    ASSERT_EQ(registros(41002), 1);
    EXPECT_EQ(lista_->ImprimeVisualiza, QStringLiteral("I"));
    EXPECT_EQ(lista_->ImpressaoBoletoJustificativa, QStringLiteral("lote de boletos"));

    lista_->SetSelecionado(41002, false);
    seleciona({41004, 41005});
    clica_ = false;
    BoletoLista(*lista_);
    EXPECT_EQ(dialogos_, 2);
    EXPECT_EQ(lista_->ImprimeVisualiza, QString());
    EXPECT_EQ(registros(41004), 0);
    EXPECT_EQ(inconsistencias(41004), "");
    EXPECT_EQ(registros(41005), 0);
    EXPECT_EQ(inconsistencias(41005), "Boleto não gerado.");
}

// The user ticks one title in the grid: the action confirms in the singular
// and issues that title's boleto alone.
TEST_F(BoletoLoteTest, TheTitleTickedInTheGridIsTheOnlyOneIssued)
{
    lista_->resize(1600, 600);
    lista_->show();
    forms::TcxGridDBBandedTableView* grade = lista_->view_TituloReceber;
    db::Query* q = lista_->Q_Titulo_Receber;
    ASSERT_TRUE(q->Locate(QStringLiteral("CHAVE"), {41004}));
    kf::test::ClicaCelula(*grade, grade->RowOfRecord(q->RecNo() - 1),
                          int(grade->Columns().indexOf(grade->ColumnByFieldName(QStringLiteral("check")))));
    ASSERT_EQ(lista_->QtdeSelecionados(), 1);
    BoletoLista(*lista_);
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.front().text, QStringLiteral("Confirma a geração do boleto do Título selecionado?"));
    EXPECT_EQ(registros(41004), 1);
    for (int t : {41001, 41002, 41005, 41006})
        EXPECT_EQ(registros(t), 0) << t;
}

TEST_F(BoletoLoteTest, ADivergentTitleIsRefusedAsItsInconsistencyAndTheReportFollowsTheBatch)
{
    ASSERT_NO_FATAL_FAILURE(tituloDivergente());
    EXPECT_EQ(relatorios_, 0);
    lista_->B_PesquisaClick(nullptr);
    lista_->SetSelecionado(41001, false);
    seleciona({41008, 41002});
    BoletoLista(*lista_);
    EXPECT_EQ(registros(41008), 0);
    EXPECT_EQ(inconsistencias(41008),
              "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
    EXPECT_EQ(registros(41002), 1);
    EXPECT_EQ(relatorios_, 1);
    EXPECT_EQ(scalar("SELECT string_agg(campo_alterado || '=' || valor_antigo || '>' || valor_novo, ',') "
                     "FROM kepra_fin.divergencia_homologacao_boleto"),
              "Dias Protesto=5>7");
}

// The action starts by emptying this session's divergence rows, so its
// report never shows an earlier action's: neither when no title reaches the
// approval check (a refused species, an account without approval row, whose
// report follows) nor when one diverges. Another session's rows stay.
TEST_F(BoletoLoteTest, TheActionEmptiesTheSessionsOlderDivergencesAndKeepsAnotherSessions)
{
    QStringList relatorio; // the report's rows when it was printed
    impressaoDivergencias() = [&] {
        ++relatorios_;
        boleto_issuing::TF_Rel_DivergenciaHomologacao r;
        db::Query& q = r.Q_DivergenciaHomologacaoBoleto();
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            relatorio << q.FieldByName(QStringLiteral("CAMPO_ALTERADO")).AsString();
    };
    const auto divergente = [&] {
        ASSERT_NO_FATAL_FAILURE(tituloDivergente());
        lista_->SetSelecionado(41001, false);
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        int titulo;
        int relatorios;       // reports printed by the action
        const char* mostrado; // the report's and the session's rows afterwards
    };
    const Caso casos[] = {
        {"species not of collection", [] {}, 41006, 0, ""},
        {"account without approval row",
         [&] { exec("DELETE FROM kepra_fin.homologacao_boleto WHERE sequencial_conta_corrente = 41002"); }, 41002, 1,
         ""},
        {"divergent title", divergente, 41008, 1, "Dias Protesto"},
    };
    for (const Caso& c : casos) {
        c.prepara();
        // Rows an earlier check left: this session's (with a real account
        // and title, so the report's joins would show it) and another's.
        exec(R"(
          DELETE FROM kepra_fin.divergencia_homologacao_row;
          INSERT INTO kepra_fin.divergencia_homologacao_boleto (sequencial_conta_corrente, id_especie_cobranca,
            sequencial_titulo_receber, campo_alterado, valor_antigo, valor_novo)
            VALUES (41001, 41001, 41001, 'Carteira', 'D41A', 'D41X');
          INSERT INTO kepra_fin.divergencia_homologacao_row (session_key, sequencial_conta_corrente, id_especie_cobranca,
            sequencial_titulo_receber, campo_alterado) VALUES ('outra', 41001, 41001, 41001, 'Outra sessão');
        )");
        relatorios_ = 0;
        relatorio.clear();
        lista_->B_PesquisaClick(nullptr);
        seleciona({c.titulo});
        BoletoLista(*lista_);
        EXPECT_EQ(registros(c.titulo), 0) << c.nome;
        EXPECT_NE(inconsistencias(c.titulo), "") << c.nome;
        EXPECT_EQ(relatorios_, c.relatorios) << c.nome;
        EXPECT_EQ(relatorio.join(QLatin1Char(',')).toStdString(), c.mostrado) << c.nome;
        EXPECT_EQ(scalar("SELECT coalesce(string_agg(campo_alterado, ','), '') "
                         "FROM kepra_fin.divergencia_homologacao_boleto"),
                  c.mostrado)
            << c.nome;
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.divergencia_homologacao_row WHERE session_key = 'outra'"), "1")
            << c.nome;
        lista_->SetSelecionado(c.titulo, false);
    }
}

class BoletoPefinTest : public BoletoLoteTest {
protected:
    void SetUp() override
    {
        BoletoLoteTest::SetUp();
        exec(R"(
          INSERT INTO kepra_fin.serasa_pefin (id_serasa_pefin, codigo_empresa, numero_remessa, data_fechamento,
                                             usuario_fechamento)
          VALUES (1, 41001, 77, now(), 'DEMO'), (2, 41001, 78, NULL, NULL);
          INSERT INTO kepra_fin.serasa_pefin_item (id_serasa_pefin_item, id_serasa_pefin, sequencial_titulo_receber,
            indicador_tipo_comunicado, data_vencimento, data_base, valor_boleto, numero_titulo)
          VALUES (11, 1, 41002, 'B', current_date + 10, current_date, 95.50, 'PF-11'),
                 (12, 2, 41002, 'B', current_date + 10, current_date, 95.50, 'PF-12');
        )");
        visualizacaoPefin() = [this](const QString& acao, const QString&) {
            acoes_ << acao;
            return true;
        };
    }
    void TearDown() override
    {
        visualizacaoPefin() = nullptr;
        BoletoLoteTest::TearDown();
    }
    std::string titulos() { return scalar("SELECT count(*) FROM kepra_fin.titulo_receber"); }
    QStringList acoes_;
};

TEST_F(BoletoPefinTest, AClosedRemittancesBoletoIsShownAndNothingOfTheGeneratedTitleStays)
{
    const std::string antes = titulos();
    VisualizaBoletoPefin(*lista_->Detalhe, 11);
    EXPECT_EQ(titulos(), antes);
    EXPECT_EQ(scalar("SELECT (sequencial_titulo_gerado IS NULL)::text || ':' || (length(boleto_impresso) > 1000)::text "
                     "FROM kepra_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 11"),
              "true:true");
    EXPECT_EQ(acoes_, QStringList{"open"});
}

TEST_F(BoletoPefinTest, TheTabsGridsFollowTheTitleAndVisualizaShowsTheCurrentItem)
{
    exec("INSERT INTO kepra_fin.serasa_pefin_item_documento (id_serasa_pefin_item, sequencial_titulo_receber) "
         "VALUES (11, 41002), (11, 41004), (12, 41002)");
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista_->Detalhe;
    AbaPefin* aba = AbaPefinDe(detalhe);
    ASSERT_NE(aba, nullptr);
    EXPECT_EQ(detalhe.PageControl1->tabText(detalhe.PageControl1->indexOf(aba->PaginaPefin)), QStringLiteral("Serasa/PEFIN"));
    const auto coluna = [](kf::db::Query& q, const char* campo) {
        QStringList valores;
        for (q.First(); !q.Eof(); q.Next())
            valores << q.FieldByName(QLatin1String(campo)).AsString();
        return valores;
    };
    struct Caso {
        int titulo;
        QStringList origem, itens;
    };
    const Caso casos[] = {
        {41002, {"41002", "41004"}, {"11", "12"}},
        {41004, {"41002", "41004"}, {"11"}},
        {41005, {}, {}},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {c.titulo}));
        detalhe.PageControl1->setCurrentWidget(aba->PaginaPefin);
        detalhe.PageControl1Change();
        EXPECT_EQ(coluna(*aba->Q_OrigemSerasa, "SEQUENCIAL_TITULO_RECEBER"), c.origem) << c.titulo;
        EXPECT_EQ(coluna(*aba->Q_BoletoSerasa, "ID_SERASA_PEFIN_ITEM"), c.itens) << c.titulo;
        EXPECT_EQ(aba->btnVisualizaBoletoSerasa->isEnabled(), !c.itens.isEmpty()) << c.titulo;
    }
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {41004}));
    detalhe.PageControl1Change();
    aba->btnVisualizaBoletoSerasa->click();
    EXPECT_EQ(acoes_, QStringList{"open"});
    EXPECT_EQ(scalar("SELECT (length(boleto_impresso) > 1000)::text FROM kepra_fin.serasa_pefin_item "
                     "WHERE id_serasa_pefin_item = 11"),
              "true");
}

// Both grids show their amounts as money, at every opening of the tab (a
// close drops a format); a whole amount and one under a thousand too.
TEST_F(BoletoPefinTest, TheGridsShowTheAmountsAsMoney)
{
    exec("INSERT INTO kepra_fin.serasa_pefin_item_documento (id_serasa_pefin_item, sequencial_titulo_receber) "
         "VALUES (11, 41002), (11, 41004), (12, 41002);"
         "UPDATE kepra_fin.titulo_receber SET valor = 1234567.5 WHERE sequencial_titulo_receber = 41002;"
         "UPDATE kepra_fin.titulo_receber SET valor = 7 WHERE sequencial_titulo_receber = 41004;"
         "UPDATE kepra_fin.serasa_pefin_item SET valor_boleto = 1234.505 WHERE id_serasa_pefin_item = 12");
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *lista_->Detalhe;
    AbaPefin* aba = AbaPefinDe(detalhe);
    ASSERT_NE(aba, nullptr);
    const auto mostrados = [](forms::TDBGrid& g, const char* campo) {
        const int coluna = int(g.Columns().indexOf(g.ColumnByFieldName(QLatin1String(campo))));
        QStringList textos;
        for (int linha = 0; linha < g.model()->rowCount(); ++linha)
            textos << g.model()->index(linha, coluna).data().toString();
        return textos;
    };
    ASSERT_TRUE(lista_->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), {41002}));
    detalhe.PageControl1->setCurrentWidget(aba->PaginaPefin);
    for (int vez = 0; vez < 2; ++vez) {
        detalhe.PageControl1Change();
        EXPECT_EQ(mostrados(*aba->GradeOrigem, "VALOR"), (QStringList{"1.234.567,50", "7,00"})) << vez;
        EXPECT_EQ(mostrados(*aba->GradeBoletoDestino, "VALOR_BOLETO"), (QStringList{"95,50", "1.234,51"})) << vez;
    }
}

TEST_F(BoletoPefinTest, AnOpenRemittanceIsRefused)
{
    const std::string antes = titulos();
    EXPECT_THROW(VisualizaBoletoPefin(*lista_->Detalhe, 12), kf::Abort);
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.back().text,
              QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa 78 ainda não foi fechada. "
                             "Por favor, verifique!"));
    EXPECT_EQ(titulos(), antes);
    EXPECT_TRUE(acoes_.isEmpty());
}

TEST_F(BoletoPefinTest, AFailureAfterTheDatabasesBlockLeavesNothing)
{
    // Clearing the item's link fails: the block's title, its link and the
    // rendered boleto must all be undone.
    exec(R"(
      CREATE FUNCTION pg_temp.recusa() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION 'falha ao limpar o item'; END $$;
      CREATE TRIGGER recusa BEFORE UPDATE OF sequencial_titulo_gerado ON kepra_fin.serasa_pefin_item
        FOR EACH ROW WHEN (NEW.sequencial_titulo_gerado IS NULL) EXECUTE FUNCTION pg_temp.recusa();
    )");
    const std::string antes = titulos();
    EXPECT_ANY_THROW(VisualizaBoletoPefin(*lista_->Detalhe, 11));
    EXPECT_EQ(titulos(), antes);
    EXPECT_EQ(scalar("SELECT (sequencial_titulo_gerado IS NULL)::text || ':' || (boleto_impresso IS NULL)::text "
                     "FROM kepra_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 11"),
              "true:true");
}

} // namespace
