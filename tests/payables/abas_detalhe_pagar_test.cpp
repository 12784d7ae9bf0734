// The payable detail's data tabs on a real database, driven through their
// controls offscreen: a line added through the tab's button and its dialog,
// the posting checks in order (METODO_C skipping the per-user ones), the
// delete warning, the distribution right before each write, the goods-return
// delete applied at once inside the wizard's transaction, an entry
// invoice's lines generated on entering the tab; occurrences with a date
// complement stored as digits and applied to the title, RecarregaTitulo
// writing nothing, the delete rules (two title-updating rows of one second
// leaving by their key), the goods-return delete applied in the wizard's
// transaction; attachments stored with their row and
// opened from the private folder; the payment history's reversal colours,
// report lines (the foreign one printed with its sum's currency) and an
// advance's balance; the entry invoice's due dates and
// attachments; the lookups (the apportionment tables' on the SQL lookup
// dialog itself); the dialogs' saves inside an open
// transaction committing nothing; the allocation check on the detail's close
// and B_Novo, the tabs' pop-up menus, the amounts' display formats, the tabs
// reloaded after instalments and the summary's foreign sums.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/errors.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/forms/pesquisa_global.h"
#include "core/report/renderer.h"
#include "db_fixture.h"
#include "payables/anexos_aba.h"
#include "payables/historico_abas.h"
#include "payables/ocorrencias_aba.h"
#include "payables/parcelas_pagar.h"
#include "payables/rateio_aba.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"
#include "core/routines/database_routines.h"
#include "core/util/extenso.h"
#include "payables/titulo_pagar_regras.h"
#include "pdf_tools.h"

#include <QLabel>
#include <QLineEdit>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

using namespace kf;
using namespace kf::payables;

namespace {

class AbasDetalheTest : public kf::test::DatabaseTest {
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
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, permite_excluir_distrib_fin,
              alterar_distribuicao, permite_excluir_ocorrencia)
            VALUES (1, 'Demo', upper(current_user), 1, 1, 1);
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem,
              sequencial_especie_titulo, codigo_indice, usuario_criacao)
            VALUES (1, 1, 1, 10, 'NF1', 150, DATE '2026-01-10', DATE '2026-02-10', DATE '2026-02-10', 'D', 2, 1,
                    upper(current_user));
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Despesas', 'D'), (2, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES
            (100, 'Fretes', 1), (200, 'Vendas', 2), (300, 'Sem vínculo', 1);
          INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (7, 'Loja', 1), (8, 'CD', 1);
          INSERT INTO kepra_ger.empenho_conta VALUES (100, 1, 7), (200, 1, 7), (300, 1, 8);
          INSERT INTO kepra_ger.objeto_custo_funcionario VALUES (7, 1);
          INSERT INTO kepra_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, complemento, tipo_complemento,
              campo_modificacao, atualiza_titulo) VALUES
            (1, 'Prorrogação', 1, 'D', NULL, 1), (2, 'Aviso', 0, NULL, NULL, 0), (3, 'Troca de número', 1, 'C', 'U', 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        detalhe_ = lista_->F_Titulo_Pagar_Detalhe;
        custo_ = AbaDistribuicaoDe(*detalhe_);
        ocorrencias_ = detalhe_->findChild<AbaOcorrencias*>(QStringLiteral("AbaOcorrencias"));
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The title opened in edit and the detail's show steps run.
    void abreTitulo()
    {
        db::Query* q = lista_->Q_TituloPagar;
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(1);
        q->Open();
        q->Edit();
        detalhe_->FormShow(detalhe_);
    }
    static void digita(forms::TDBEdit* e, const QString& texto)
    {
        e->SetText(texto);
        e->UpdateRecord();
        if (e->OnExit)
            e->OnExit(e);
    }
    // "A&diciona" of the cost tab with its dialog played: the amount (when
    // given), commitment and cost object typed and left, "&Grava". Answers
    // the amount the dialog proposed.
    QString adicionaLinha(const QString& valor, const QString& empenho, const QString& objeto)
    {
        QString proposto;
        QTimer::singleShot(0, custo_->F_Custo, [&] {
            TF_Titulo_Pagar_Detalhe_Custo& d = *custo_->F_Custo;
            proposto = d.DBEdit1->text();
            if (!valor.isEmpty())
                digita(d.DBEdit1, valor);
            digita(d.DBEdit3, empenho);
            digita(d.DBEdit2, objeto);
            d.B_Grava->click();
            if (d.isVisible())
                d.reject();
        });
        detalhe_->findChild<QToolButton*>(QStringLiteral("b_adiciona"))->click();
        return proposto;
    }
    // Title 1 made from an entry invoice whose two cost shares own its lines.
    void tituloDaNota()
    {
        exec(R"(
          UPDATE kepra.config_kepra SET data_sistema_custo_ne = DATE '2026-01-01';
          INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, data_entrada, valor_total)
            VALUES (40, 'M', DATE '2026-01-09', 150);
          INSERT INTO kepra_mat.nota_entrada_custo VALUES (1, 40, 100, 7, 60), (2, 40, 100, 8, 40);
          UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 40, origem = 'M';
        )");
    }
    // The dollar (2) as the configured first foreign currency, the euro (3)
    // beside it; answers the history tab.
    AbaHistorico* historicoComDolarEEuro()
    {
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_estrangeira1 = 2;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$'), (3, 'Euro', 'EUR');
        )");
        return detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    }
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    TF_Titulo_Pagar* lista_ = nullptr;
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    AbaDistribuicao* custo_ = nullptr;
    AbaOcorrencias* ocorrencias_ = nullptr;
};

TEST_F(AbasDetalheTest, LinhaAdicionadaPeloBotaoDaAbaEDialogo)
{
    ASSERT_NE(custo_, nullptr);
    abreTitulo();
    EXPECT_EQ(custo_->LADistribuir->text(), QStringLiteral("150,00"));
    EXPECT_EQ(adicionaLinha(QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("7")), QStringLiteral("150,00"));
    EXPECT_EQ(scalar("SELECT codigo_empenho || ':' || codigo_objeto_custo || ':' || valor FROM kepra_fin.custo_titulo_pagar"),
              "100:7:100.00");
    EXPECT_EQ(custo_->LDistribuido->text(), QStringLiteral("100,00"));
    EXPECT_EQ(custo_->LADistribuir->text(), QStringLiteral("50,00"));
    EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(),
              QStringLiteral("(100) Fretes"));
}

// Each line is posted through the dataset's own handler; the first failing
// check stops it with its text and leaves nothing stored.
TEST_F(AbasDetalheTest, ChecagensDaLinhaEmOrdem)
{
    abreTitulo();
    const struct {
        const char* config;
        const char* empenho;
        const char* objeto;
        const char* texto;
    } casos[] = {
        {"", "300", "8", "Empenho Inexistente ou não permitido para o usuário!"},
        {"", "100", "8", "Objeto Custo Inexistente ou não permitido para o usuário!"},
        {"METODO_C", "300", "7", "Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"METODO_C", "300", "8", "Objeto Custo não cadastrado ou não permitido para o usuário!"},
        {"", "200", "7", "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
    };
    for (const auto& c : casos) {
        exec(QStringLiteral("UPDATE kepra.config_kepra SET calculo_faturamento = '%1'").arg(QLatin1String(c.config)).toStdString());
        db::Query& linhas = *custo_->Q_Custo_Titulo_Pagar;
        linhas.Append();
        linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(QString::fromLatin1(c.empenho));
        linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(QString::fromLatin1(c.objeto));
        EXPECT_THROW(linhas.Post(), Abort) << c.texto;
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.texto));
        linhas.Cancel();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "0");
}

// Deleting with the right off is refused before anything; with it, the last
// line's delete warns with the title's value.
TEST_F(AbasDetalheTest, ExclusaoComDireitoEAviso)
{
    exec("INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, "
         "codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 150)");
    abreTitulo();
    exec("UPDATE kepra_rh.funcionario SET permite_excluir_distrib_fin = 0");
    custo_->F_Custo->NO_Delete = false;
    EXPECT_THROW(custo_->b_excluiClick(), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !"));
    exec("UPDATE kepra_rh.funcionario SET permite_excluir_distrib_fin = 1");
    messages_.answers.push_back(mrYes);
    custo_->b_excluiClick();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "0");
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Atenção! Faltam 150")));
    EXPECT_TRUE(ultimaMensagem().endsWith(QStringLiteral(" a serem distribuídos na apuração dos custos!!!")));
}

// The goods-return path: the removal reaches the database at once, inside
// the wizard's open transaction, which the tab neither commits nor ends.
TEST_F(AbasDetalheTest, ExclusaoNaDevolucaoAplicadaNaTransacaoDoAssistente)
{
    exec("INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, "
         "codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 100), (2, 1, 100, 7, 50)");
    lista_->utiliza_devolucao = 1;
    abreTitulo();
    exec("BEGIN");
    custo_->b_excluiClick();
    custo_->AbreLinhas();
    EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->RecordCount(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "1");
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Atenção! Faltam ")));
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "2");
}

// A date occurrence through the dialog: the digits stored, the title's due
// date changed by the database and re-read into the list's row, which then
// has nothing to write.
TEST_F(AbasDetalheTest, OcorrenciaDeDataGravaDigitosERecarregaOTitulo)
{
    ASSERT_NE(ocorrencias_, nullptr);
    abreTitulo();
    QTimer::singleShot(0, ocorrencias_->F_Ocorrencia, [&] {
        TF_Titulo_Pagar_Detalhe_Ocorrencia& d = *ocorrencias_->F_Ocorrencia;
        digita(d.DBEdit1, QStringLiteral("1"));
        d.AdrockMaskEdit1->setFocus();
        d.AdrockMaskEdit1->setCursorPosition(0);
        QTest::keyClicks(d.AdrockMaskEdit1, QStringLiteral("15032026"));
        d.B_Grava->click();
        if (d.isVisible())
            d.reject();
    });
    ocorrencias_->b_add_ocorrencia->click();
    EXPECT_EQ(scalar("SELECT complemento FROM kepra_fin.historico_ocorrencia"), "15032026");
    EXPECT_EQ(scalar("SELECT to_char(data_vencimento, 'DD/MM/YYYY') FROM kepra_fin.titulo_pagar"), "15/03/2026");
    db::Query& t = *lista_->Q_TituloPagar;
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date(), QDate(2026, 3, 15));
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_FALSE(detalhe_->findChild<QWidget*>(QStringLiteral("DBEdit7"))->isEnabled());
    EXPECT_EQ(ocorrencias_->Q_HistoricoOcorrencia->RecordCount(), 1);
}

TEST_F(AbasDetalheTest, RecarregaTituloNaoGravaNada)
{
    abreTitulo();
    exec("UPDATE kepra_fin.titulo_pagar SET numero_titulo = 'NF1-B'");
    const std::string antes = scalar("SELECT count(*) FROM kepra.clausula_in");
    ocorrencias_->RecarregaTitulo();
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("NF1-B"));
    EXPECT_FALSE(lista_->Q_TituloPagar->UpdatesPending());
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.clausula_in"), antes);
}

// Title-updating occurrences leave last in, first out; a logistics row never.
TEST_F(AbasDetalheTest, RegrasDeExclusaoDeOcorrencias)
{
    exec(R"(
      INSERT INTO kepra_fin.historico_ocorrencia (id_historico_ocorrencia, codigo_ocorrencia, sequencial_titulo_pagar,
          data, usuario, complemento, data_criacao) VALUES
        (1, 3, 1, DATE '2026-01-11', 'U', 'NF1-X', TIMESTAMP '2026-01-11 10:00:00'),
        (2, 3, 1, DATE '2026-01-12', 'U', 'NF1-Y', TIMESTAMP '2026-01-12 10:00:00'),
        (3, 2, 1, DATE '2026-01-13', 'U', '.', TIMESTAMP '2026-01-13 10:00:00');
      INSERT INTO kepra_fin.ocorrencia_logistica VALUES (9, 3);
    )");
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1-Y");
    abreTitulo();
    db::Query& h = *ocorrencias_->Q_HistoricoOcorrencia;
    const auto exclui = [&](int id) {
        ocorrencias_->AbreHistorico();
        ASSERT_TRUE(h.Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), {id}));
        messages_.answers.push_back(mrYes);
        ocorrencias_->b_del_ocorrenciaClick();
    };
    EXPECT_THROW(exclui(3), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística "
                                               "(9). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."));
    EXPECT_THROW(exclui(1), Abort);
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Exclusão Não Permitida! As instruções")));
    exclui(2);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia"), "2");
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1-X");
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("NF1-X"));
    exclui(1);
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1");
}

// Two title-updating occurrences made in the same second (DATA_CRIACAO keeps
// whole seconds): the one created last, by its key, leaves first, through
// the tab's "Exclui" button; the older one is refused until then.
TEST_F(AbasDetalheTest, OcorrenciasDoMesmoSegundoSaemPelaOrdemDaChave)
{
    exec(R"(
      INSERT INTO kepra_fin.historico_ocorrencia (id_historico_ocorrencia, codigo_ocorrencia, sequencial_titulo_pagar,
          data, usuario, complemento, data_criacao) VALUES
        (4, 3, 1, DATE '2026-01-11', 'U', 'NF1-X', TIMESTAMP '2026-01-11 10:00:00');
      INSERT INTO kepra_fin.historico_ocorrencia (id_historico_ocorrencia, codigo_ocorrencia, sequencial_titulo_pagar,
          data, usuario, complemento, data_criacao) VALUES
        (5, 3, 1, DATE '2026-01-11', 'U', 'NF1-Y', TIMESTAMP '2026-01-11 10:00:00');
    )");
    abreTitulo();
    db::Query& h = *ocorrencias_->Q_HistoricoOcorrencia;
    EXPECT_EQ(h.RecordCount(), 2);
    const auto exclui = [&](int id) {
        messages_.shown.clear();
        messages_.answers.clear();
        ocorrencias_->AbreHistorico();
        ASSERT_TRUE(h.Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), {id}));
        messages_.answers.push_back(mrYes);
        ocorrencias_->b_del_ocorrencia->click();
    };
    exclui(4);
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Exclusão Não Permitida! As instruções")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia"), "2");
    exclui(5);
    EXPECT_FALSE(ultimaMensagem().startsWith(QStringLiteral("Exclusão Não Permitida!")));
    EXPECT_EQ(scalar("SELECT string_agg(id_historico_ocorrencia::text, ' ') FROM kepra_fin.historico_ocorrencia"), "4");
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1-X");
    exclui(4);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia"), "0");
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1");
}

// The goods-return path: "Exclui" asks nothing and applies the delete at once
// inside the wizard's open transaction, which it neither commits nor ends;
// the newer title-updating row takes its number back from the title, re-read
// into the list's row, and the older one is still refused until then. The
// wizard's rollback brings the row and the number back.
TEST_F(AbasDetalheTest, ExclusaoDeOcorrenciaNaDevolucaoNaTransacaoDoAssistente)
{
    exec(R"(
      INSERT INTO kepra_fin.historico_ocorrencia (id_historico_ocorrencia, codigo_ocorrencia, sequencial_titulo_pagar,
          data, usuario, complemento, data_criacao) VALUES
        (1, 3, 1, DATE '2026-01-11', 'U', 'NF1-X', TIMESTAMP '2026-01-11 10:00:00'),
        (2, 3, 1, DATE '2026-01-12', 'U', 'NF1-Y', TIMESTAMP '2026-01-12 10:00:00');
    )");
    // The wizard's title: its supplier, company and value (cents) go in on showing.
    lista_->utiliza_devolucao = 1;
    lista_->v_ClienteDevolucao = 10;
    lista_->v_EmpresaDevolucao = 1;
    lista_->v_ValorDevolucao = 15000;
    abreTitulo();
    exec("BEGIN");
    const std::string transacao = scalar("SELECT txid_current()");
    db::Query& h = *ocorrencias_->Q_HistoricoOcorrencia;
    const auto exclui = [&](int id) {
        messages_.shown.clear();
        ocorrencias_->AbreHistorico();
        ASSERT_TRUE(h.Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), {id}));
        ocorrencias_->b_del_ocorrencia->click();
    };
    exclui(1);
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Exclusão Não Permitida! As instruções")));
    exclui(2);
    EXPECT_TRUE(messages_.shown.empty()) << ultimaMensagem().toStdString();
    EXPECT_EQ(scalar("SELECT string_agg(id_historico_ocorrencia::text, ' ') FROM kepra_fin.historico_ocorrencia"), "1");
    EXPECT_EQ(scalar("SELECT numero_titulo || ':' || valor FROM kepra_fin.titulo_pagar"), "NF1-X:150.00");
    db::Query& t = *lista_->Q_TituloPagar;
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("NF1-X"));
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_FALSE(h.UpdatesPending());
    EXPECT_EQ(scalar("SELECT txid_current()"), transacao);
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia"), "2");
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar"), "NF1-Y");
}

} // namespace

namespace {

// An entry-invoice title without lines: entering the tab generates them from
// the invoice's shares; inside the caller's open transaction nothing is
// committed (a rollback takes them away).
TEST_F(AbasDetalheTest, LinhasDaNotaGeradasAoEntrarNaAbaSemCommitProprio)
{
    tituloDaNota();
    abreTitulo();
    exec("BEGIN");
    detalhe_->PageControl1->setCurrentWidget(detalhe_->Aba(QStringLiteral("TabSheet2")));
    EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->RecordCount(), 2);
    EXPECT_EQ(scalar("SELECT string_agg(valor::text, ' ' ORDER BY valor) FROM kepra_fin.custo_titulo_pagar"), "60.00 90.00");
    EXPECT_EQ(custo_->LADistribuir->text(), QStringLiteral("0,00"));
    // The invoice owns them: a delete is refused.
    EXPECT_THROW(custo_->b_excluiClick(), Abort);
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição")));
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "0");
}

} // namespace

namespace {

// The attachment tab: a file chosen in the dialog stored with its row, a
// description change keeping the bytes, the name's click opening it from
// the private folder; on the goods-return path an add and a delete are seen
// after the reopen, inside the wizard's transaction.
TEST_F(AbasDetalheTest, AnexosPelaAbaEDialogo)
{
    auto* anexos = detalhe_->findChild<AbaAnexos*>(QStringLiteral("AbaAnexos"));
    ASSERT_NE(anexos, nullptr);
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("nota.pdf"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 'n'));
    }
    abreTitulo();
    detalhe_->PageControl1->setCurrentWidget(detalhe_->Aba(QStringLiteral("tabAnexos")));
    EXPECT_FALSE(anexos->B_ModificaAnexos->isEnabled());
    const auto salva = [&](const QString& descricao, bool escolhe) {
        TF_Titulo_Pagar_Detalhe_Anexos& d = *anexos->F_Anexos;
        QTimer::singleShot(0, &d, [&d, descricao, escolhe, this, caminho] {
            if (escolhe) {
                messages_.files.push_back(caminho);
                d.B_Anexo->click();
            }
            d.edtDescricao->setPlainText(descricao);
            d.edtDescricao->UpdateRecord();
            d.B_Grava->click();
            if (d.isVisible())
                d.reject();
        });
    };
    // Without a file the row is refused and nothing is stored.
    salva(QStringLiteral("Sem arquivo"), false);
    anexos->B_AdicionaAnexos->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar_anexos"), "0");
    salva(QStringLiteral("Nota fiscal"), true);
    anexos->B_AdicionaAnexos->click();
    EXPECT_EQ(scalar("SELECT nome_arquivo || ':' || descricao || ':' || length(arquivo) FROM kepra_fin.titulo_pagar_anexos"),
              "nota.pdf:Nota fiscal:300000");
    EXPECT_TRUE(anexos->B_ModificaAnexos->isEnabled());
    salva(QStringLiteral("Nota fiscal de janeiro"), false);
    anexos->B_ModificaAnexos->click();
    EXPECT_EQ(scalar("SELECT descricao || ':' || length(arquivo) FROM kepra_fin.titulo_pagar_anexos"),
              "Nota fiscal de janeiro:300000");

    QString aberto;
    anexos->PastaBase = pasta.path();
    anexos->Abre = [&](const QString& p) {
        aberto = p;
        return true;
    };
    const QModelIndex nome = anexos->cxGridAnexos->model()->index(0, 1);
    Q_EMIT anexos->cxGridAnexos->clicked(nome);
    EXPECT_TRUE(aberto.startsWith(pasta.path())) << aberto.toStdString();
    EXPECT_TRUE(aberto.endsWith(QStringLiteral("/nota.pdf")));
    EXPECT_EQ(QFileInfo(aberto).size(), 300000);

    lista_->utiliza_devolucao = 1;
    exec("BEGIN");
    salva(QStringLiteral("Recibo"), true);
    anexos->B_AdicionaAnexosClick();
    EXPECT_EQ(anexos->Q_TituloPagarAnexos->RecordCount(), 2);
    ASSERT_TRUE(anexos->Q_TituloPagarAnexos->Locate(QStringLiteral("DESCRICAO"), {QStringLiteral("Nota fiscal de janeiro")}));
    messages_.answers.push_back(mrYes);
    anexos->B_ExcluiAnexosClick();
    EXPECT_EQ(anexos->Q_TituloPagarAnexos->RecordCount(), 1);
    EXPECT_EQ(scalar("SELECT string_agg(descricao, ',') FROM kepra_fin.titulo_pagar_anexos"), "Recibo");
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT string_agg(descricao, ',') FROM kepra_fin.titulo_pagar_anexos"), "Nota fiscal de janeiro");
}

} // namespace

namespace {

TEST(HistoricoPagamento, CorDasCelulas)
{
    const struct {
        bool selecionadaComFoco, estorno;
        QColor cor;
    } casos[] = {{true, true, Qt::white}, {true, false, Qt::white}, {false, true, Qt::red}, {false, false, Qt::black}};
    for (const auto& c : casos)
        EXPECT_EQ(CorDaBaixa(c.selecionadaComFoco, c.estorno), c.cor) << c.selecionadaComFoco << c.estorno;
}

// An advance compensated by two invoices and partly reimbursed by a
// receivable: Saldo is its value less both; a payment and its reversal in
// the national currency: the reversal's row red, the report without the
// foreign line and "Em Aberto" moved up to its place.
TEST_F(AbasDetalheTest, AdiantamentoEHistoricoDePagamento)
{
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_estrangeira1 = 2;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');
      UPDATE kepra_fin.titulo_pagar SET origem = 'A';
      INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
          codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 150);
      INSERT INTO kepra_fin.adiantamento_fornecedor (id_adiantamento_fornecedor, valor_adiantamento, sequencial_titulo_pagar)
        VALUES (1, 150, 1);
      INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, sequencial_especie_titulo,
          codigo_empresa, codigo_empresa_local, valor, valor_recebido, numero_titulo)
        VALUES (9, 100, 2, 1, 1, 100, 30, 'R9');
      INSERT INTO kepra_fin.adiantamento_resarcimento VALUES (9, 1);
      INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, valor_total) VALUES (50, 'M', 40), (51, 'M', 60);
      INSERT INTO kepra_mat.vencimentos_nota (sequencial_vencimento, sequencial_titulo_pagar, valor_pago,
          sequencial_nota_entrada) VALUES (1, 1, 40, 50), (2, 1, 50, 51);
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
          valor_liquido, codigo_indice, estorno) VALUES
        (1, 1, DATE '2026-01-20', 100, 100, 1, 0), (2, 1, DATE '2026-01-21', -100, -100, 1, 1),
        (3, 1, DATE '2026-01-22', 20, 20, 1, 0);
    )");
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    ASSERT_NE(historico, nullptr);
    abreTitulo();
    EXPECT_EQ(historico->LCompensado->text(), QStringLiteral("90,00"));
    EXPECT_EQ(historico->LRessarcido->text(), QStringLiteral("30,00"));
    EXPECT_EQ(historico->SaldoCentavos(), 3000);
    EXPECT_EQ(historico->LSaldo->text(), QStringLiteral("30,00"));

    const QModelIndex estorno = historico->DBGrid1->model()->index(1, 0);
    const QModelIndex pagamento = historico->DBGrid1->model()->index(0, 0);
    EXPECT_EQ(historico->Pintura->OpcaoDaCelula(estorno, QStyle::State_Enabled).palette.color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(historico->Pintura->OpcaoDaCelula(pagamento, QStyle::State_Enabled).palette.color(QPalette::Text),
              QColor(Qt::black));
    EXPECT_EQ(historico->Pintura->OpcaoDaCelula(estorno, QStyle::State_Selected | QStyle::State_HasFocus)
                  .palette.color(QPalette::Text),
              QColor(Qt::white));

    EXPECT_EQ(historico->LLiquidadoN->text(), QStringLiteral("20,00"));
    EXPECT_TRUE(historico->LLiquidado1E->isHidden());
    bool mostrado = false;
    historico->MostraRelatorio = [&](report::Report& r) {
        mostrado = true;
        EXPECT_FALSE(r.element(QStringLiteral("QRValorLiquidadoE"))->visible);
        EXPECT_TRUE(r.element(QStringLiteral("QRValorLiquidadoN"))->visible);
        EXPECT_DOUBLE_EQ(r.element(QStringLiteral("QRValorEmAberto"))->top, 0.8646 * 96);
        EXPECT_EQ(r.element(QStringLiteral("QRLabelLiquidadoN"))->text, QStringLiteral("Liquidado R$"));
    };
    historico->b_imprimir->click();
    EXPECT_TRUE(mostrado);

    exec("DELETE FROM kepra_fin.pagamento_titulo");
    historico->AbreHistorico();
    messages_.shown.clear();
    EXPECT_THROW(historico->b_imprimirClick(), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não há Dados para Imprimir! "));
}

} // namespace

namespace {

// Inside a transaction the caller holds, the line and occurrence dialogs'
// saves work under savepoints: the caller's rollback leaves nothing.
TEST_F(AbasDetalheTest, SalvamentosDosDialogosNaoComitamATransacaoAberta)
{
    abreTitulo();
    exec("BEGIN");
    adicionaLinha({}, QStringLiteral("100"), QStringLiteral("7"));
    QTimer::singleShot(0, ocorrencias_->F_Ocorrencia, [&] {
        TF_Titulo_Pagar_Detalhe_Ocorrencia& d = *ocorrencias_->F_Ocorrencia;
        digita(d.DBEdit1, QStringLiteral("2"));
        d.B_Grava->click();
        if (d.isVisible())
            d.reject();
    });
    ocorrencias_->b_add_ocorrencia->click();
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "1");
    EXPECT_EQ(scalar("SELECT complemento FROM kepra_fin.historico_ocorrencia"), ".");
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = pg_backend_pid() AND xact_start IS NOT NULL"), "1");
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.historico_ocorrencia"), "0");
}

} // namespace

namespace {

// The line dialog's lookups list what the user may choose (their statement
// run with its bound values); the chosen row fills the field and its exit
// runs; the history's also sets its key.
TEST_F(AbasDetalheTest, PesquisasDoDialogoDeCusto)
{
    exec("INSERT INTO kepra_fis.historico VALUES (30, 'FRT', 'Frete')");
    abreTitulo();
    TF_Titulo_Pagar_Detalhe_Custo& d = *custo_->F_Custo;
    QStringList listados;
    d.PerguntaPesquisa = [&](db::Query& consulta, int resultado) {
        consulta.Open();
        listados.clear();
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            listados << consulta.Fields(resultado - 1).AsString();
        return consulta.IsEmpty() ? QVariant() : QVariant(listados.front());
    };
    QStringList empenhos, objetos, historicos;
    QString descricao, idHistorico;
    QTimer::singleShot(0, &d, [&] {
        d.b_empenho->click();
        empenhos = listados;
        d.b_objeto->click();
        objetos = listados;
        d.btn_historico->click();
        historicos = listados;
        descricao = custo_->Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString();
        idHistorico = custo_->Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("ID_HISTORICO")).AsString();
        d.reject();
    });
    detalhe_->findChild<QToolButton*>(QStringLiteral("b_adiciona"))->click();
    EXPECT_EQ(empenhos, QStringList{QStringLiteral("100")});
    EXPECT_EQ(objetos, QStringList{QStringLiteral("7")});
    EXPECT_EQ(historicos, QStringList{QStringLiteral("FRT")});
    EXPECT_EQ(descricao, QStringLiteral("(100) Fretes"));
    EXPECT_EQ(idHistorico, QStringLiteral("30"));
}

} // namespace

namespace {

// The occurrence types' lookup lists only the types the user may use.
TEST_F(AbasDetalheTest, PesquisaDosTiposDeOcorrencia)
{
    exec("INSERT INTO kepra_fin.ocorrencia_pagar_usuario VALUES (3, 'OUTRO')");
    abreTitulo();
    QStringList listados;
    const auto primeiro = [&](db::Query& consulta, int resultado) {
        consulta.Open();
        listados.clear();
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            listados << consulta.Fields(resultado - 1).AsString();
        return consulta.IsEmpty() ? QVariant() : QVariant(listados.front());
    };
    TF_Titulo_Pagar_Detalhe_Ocorrencia& d = *ocorrencias_->F_Ocorrencia;
    d.PerguntaPesquisa = primeiro;
    QString descricao;
    QTimer::singleShot(0, &d, [&] {
        d.b_ocorrencia->click();
        descricao = d.LDescricaoOcorrencia->text();
        d.reject();
    });
    ocorrencias_->b_add_ocorrencia->click();
    // Type 3 is another user's; "Aviso" comes first by description.
    EXPECT_EQ(listados, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(descricao, QStringLiteral("Aviso"));

}

// The complement edit after the type's exit, by the type: enabled in the
// window colour while it takes a complement, the button face for a title
// field of none, the menu colour for a type without one. The application
// palette gets three distinct colours so each is told apart.
TEST_F(AbasDetalheTest, CoresDoComplementoPeloTipo)
{
    exec(R"(
      INSERT INTO kepra_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, complemento, tipo_complemento,
          campo_modificacao, atualiza_titulo) VALUES
        (4, 'Sem campo', 1, 'C', 'G', 0), (5, 'Valor', 1, 'V', NULL, 0);
    )");
    const QPalette original = QApplication::palette();
    QPalette distinta = original;
    distinta.setColor(QPalette::Base, QColor(250, 250, 240));
    distinta.setColor(QPalette::Button, QColor(200, 190, 180));
    distinta.setColor(QPalette::Window, QColor(170, 180, 190));
    QApplication::setPalette(distinta);
    struct Caso {
        const char* tipo;
        bool habilitado;
        QPalette::ColorRole cor;
    };
    const Caso casos[] = {
        {"1", true, QPalette::Base},    // date
        {"3", true, QPalette::Base},    // the title number
        {"4", false, QPalette::Button}, // a title field of none
        {"5", false, QPalette::Base},   // nothing to type
        {"2", false, QPalette::Window}, // no complement
    };
    abreTitulo();
    TF_Titulo_Pagar_Detalhe_Ocorrencia& d = *ocorrencias_->F_Ocorrencia;
    std::vector<std::pair<bool, QColor>> vistos;
    QTimer::singleShot(0, &d, [&] {
        for (const Caso& c : casos) {
            digita(d.DBEdit1, QString::fromLatin1(c.tipo));
            const QPalette::ColorGroup grupo = d.AdrockMaskEdit1->isEnabled() ? QPalette::Active : QPalette::Disabled;
            vistos.emplace_back(d.AdrockMaskEdit1->isEnabled(), d.AdrockMaskEdit1->palette().color(grupo, QPalette::Base));
        }
        d.reject();
    });
    ocorrencias_->b_add_ocorrencia->click();
    QApplication::setPalette(original);
    ASSERT_EQ(vistos.size(), std::size(casos));
    for (std::size_t i = 0; i < vistos.size(); ++i) {
        SCOPED_TRACE(casos[i].tipo);
        EXPECT_EQ(vistos[i].first, casos[i].habilitado);
        EXPECT_EQ(vistos[i].second, distinta.color(casos[i].cor));
    }
}

// The payment history report carries the company logo in its header when
// the company has one, and prints without it when it has none.
TEST_F(AbasDetalheTest, LogotipoNoRelatorioDoHistorico)
{
    exec(R"(
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
          valor_liquido, codigo_indice, estorno) VALUES (1, 1, DATE '2026-01-20', 100, 100, 1, 0);
    )");
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    ASSERT_NE(historico, nullptr);
    abreTitulo();
    const std::pair<std::string, std::optional<QSize>> casos[] = {
        {"NULL", std::nullopt},
        {"decode('" + png.toHex().toStdString() + "', 'hex')", QSize(8, 4)},
        {"decode('00ff00', 'hex')", std::nullopt}, // not a picture
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.first);
        exec("UPDATE kepra_fis.empresa SET logotipo = " + caso.first);
        const std::optional<QSize> tamanho = caso.second;
        bool mostrado = false;
        historico->MostraRelatorio = [&](report::Report& r) {
            mostrado = true;
            const report::Element* imagem = r.element(QStringLiteral("QRImageLogotipo"));
            ASSERT_EQ(imagem != nullptr, tamanho.has_value());
            if (imagem) {
                EXPECT_EQ(imagem->kind, report::ElementKind::Image);
                EXPECT_EQ(imagem->image.size(), *tamanho);
            }
        };
        historico->b_imprimir->click();
        EXPECT_TRUE(mostrado);
    }
}

// The report's foreign "Liquidado" line prints the summary's first foreign
// sum with the currency that sum was taken in: alone it takes the national
// line's place and the window's caption; beside national payments both print
// under the report's own captions; a title paid only in the national
// currency prints no foreign line. The dollar is the configured foreign
// currency; the euro, paid alone, is summed as the currency paid.
TEST_F(AbasDetalheTest, LinhaEstrangeiraDoRelatorioDoHistorico)
{
    AbaHistorico* historico = historicoComDolarEEuro();
    ASSERT_NE(historico, nullptr);
    QTemporaryDir pasta;
    const QString pdf = QDir(pasta.path()).filePath(QStringLiteral("historico.pdf"));
    const struct {
        const char* caso;
        std::vector<std::pair<int, const char*>> pagamentos; // currency, net value
        const char* linhas;                                  // the "Liquidado" lines as printed
        std::optional<double> topoEstrangeira;               // inches; none: not printed
    } casos[] = {
        {"só em dólar", {{2, "12345.67"}}, "Liquidado US$ 12.345,67", 0.6979},
        {"real e dólar", {{1, "20"}, {2, "10"}}, "Liquidado 20,00 | Liquidado 10,00", 0.8646},
        {"só em euro", {{3, "40"}}, "Liquidado EUR 40,00", 0.6979},
        {"só em real", {{1, "20"}}, "Liquidado R$ 20,00", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec("DELETE FROM kepra_fin.pagamento_titulo");
        int id = 0;
        for (const auto& [moeda, valor] : c.pagamentos)
            exec(QStringLiteral("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, "
                                "data_pagamento, valor_bruto, valor_liquido, codigo_indice, estorno) "
                                "VALUES (%1, 1, DATE '2026-01-20', %2, %2, %3, 0)")
                     .arg(++id)
                     .arg(QLatin1String(valor))
                     .arg(moeda)
                     .toStdString());
        abreTitulo();
        QStringList linhas;
        bool mostrado = false;
        historico->MostraRelatorio = [&](report::Report& r) {
            mostrado = true;
            const report::Element* estrangeira = r.element(QStringLiteral("QRValorLiquidadoE"));
            ASSERT_NE(estrangeira, nullptr);
            EXPECT_EQ(estrangeira->visible, c.topoEstrangeira.has_value());
            if (c.topoEstrangeira)
                EXPECT_DOUBLE_EQ(estrangeira->top, *c.topoEstrangeira * 96);
            ASSERT_EQ(report::renderToPdf(r, pdf), 1);
            for (const QString& linha : kf::test::pdfText(pdf).split(QLatin1Char('\n')))
                if (linha.contains(QStringLiteral("Liquidado")))
                    linhas << linha.simplified();
        };
        historico->b_imprimir->click();
        EXPECT_TRUE(mostrado);
        EXPECT_EQ(linhas.join(QStringLiteral(" | ")).toStdString(), c.linhas);
    }
}

// F3 in the apportionment table's edit opens the SQL lookup dialog itself
// over every table, ordered by description; a word searched there is bound,
// never written into the dialog's SQL; the one row found is taken, written
// into the edit and its exit fills the description. A cancel changes
// nothing.
TEST_F(AbasDetalheTest, TabelaDeRateioPeloDialogoDePesquisaSql)
{
    std::unique_ptr<TF_PesquisaGlobal5> global5;
    if (!F_PesquisaGlobal5) {
        global5 = std::make_unique<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = global5.get();
    }
    struct Solta {
        bool nossa;
        ~Solta()
        {
            if (nossa)
                F_PesquisaGlobal5 = nullptr;
        }
    } solta{global5 != nullptr};
    exec("INSERT INTO kepra_ger.tabela_rateio VALUES (12, 'Fretes divididos'), (13, 'Aluguel dividido'), "
         "(14, 'Frota própria')");
    abreTitulo();
    const struct {
        const char* palavra; // nullptr: the dialog cancelled
        const char* edit;
        const char* descricao;
    } casos[] = {
        {"fretes", "12", "Fretes divididos"},
        {nullptr, "12", "Fretes divididos"},
        {"alu'guel", "12", "Fretes divididos"}, // nothing found: the dialog stays until cancelled
    };
    for (const auto& c : casos) {
        QStringList listados;
        QString sql;
        QTimer espera;
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            TF_PesquisaGlobal5* p = F_PesquisaGlobal5;
            if (!p->isVisible())
                return;
            espera.stop();
            db::Query& lista = *p->Query;
            for (lista.First(); !lista.Eof(); lista.Next())
                listados << lista.FieldByName(QStringLiteral("Tabela")).AsString();
            if (c.palavra) {
                p->Word_Search->setText(QString::fromUtf8(c.palavra));
                p->B_Localiza->click();
                sql = lista.SQLText();
            }
            if (p->isVisible())
                p->B_CancelaClick(p->B_Cancela);
        });
        espera.start();
        auto* f3 = custo_->Edit2->findChild<QShortcut*>();
        ASSERT_NE(f3, nullptr);
        f3->activated();
        espera.stop();
        EXPECT_EQ(listados, (QStringList{QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("14")}));
        if (c.palavra) {
            EXPECT_FALSE(sql.contains(QString::fromUtf8(c.palavra), Qt::CaseInsensitive)) << sql.toStdString();
        }
        EXPECT_EQ(custo_->Edit2->text(), QString::fromUtf8(c.edit)) << (c.palavra ? c.palavra : "cancel");
        EXPECT_EQ(custo_->Label44->text(), QString::fromUtf8(c.descricao));
    }
}

} // namespace

namespace {

// The title's entry invoice on "Nota Entrada"; " &Anexos" lists the
// invoice's and its titles' attachments and opens each from its own table;
// an invoice with none warns and shows nothing.
TEST_F(AbasDetalheTest, AnexosDaNotaDeEntrada)
{
    exec(R"(
      INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, valor_total, numero_nota)
        VALUES (40, 'M', 150, 'NF-40'), (41, 'M', 10, 'NF-41');
      UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 40;
      INSERT INTO kepra_mat.nota_entrada_anexos VALUES (5, 40, 'XML da nota', 'nota.xml', '<nfe/>');
      INSERT INTO kepra_fin.titulo_pagar_anexos VALUES (6, 1, 'Boleto', 'boleto.pdf', '%PDF');
    )");
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    abreTitulo();
    ASSERT_EQ(historico->Q_NotaEntrada->RecordCount(), 1);
    EXPECT_EQ(historico->Q_NotaEntrada->FieldByName(QStringLiteral("NUMERO_NOTA")).AsString(), QStringLiteral("NF-40"));
    EXPECT_TRUE(historico->B_AnexosNotaEntrada->isEnabled());
    QTemporaryDir pasta;
    QStringList origens, abertos;
    historico->MostraAnexosNota = [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& janela) {
        janela.PastaBase = pasta.path();
        janela.Abre = [&](const QString& p) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            abertos << QString::fromLatin1(f.readAll());
            return true;
        };
        db::Query& q = *janela.Q_NotaEntradaAnexos;
        for (q.First(); !q.Eof(); q.Next()) {
            origens << q.FieldByName(QStringLiteral("ORIGEM")).AsString();
            janela.AbreAnexoAtual();
        }
    };
    historico->B_AnexosNotaEntrada->click();
    EXPECT_EQ(origens, (QStringList{QStringLiteral("Nota Entrada"), QStringLiteral("Título - NF1")}));
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("<nfe/>"), QStringLiteral("%PDF")}));

    // "&Vencimentos": the invoice's titles with what is open and settled.
    QStringList vencimentos;
    historico->MostraVencimentos = [&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& janela) {
        db::Query& q = *janela.Q_VencimentosNotaEntrada;
        for (q.First(); !q.Eof(); q.Next())
            vencimentos << q.FieldByName(QStringLiteral("ORIGEM")).AsString() + QLatin1Char(':') +
                               q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() + QLatin1Char(':') +
                               FormataCentavos(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsCents());
    };
    historico->B_Vencimentos->click();
    EXPECT_EQ(vencimentos, QStringList{QStringLiteral("Outras Despesas:NF1:150,00")});

    // Invoice 41 has no file of its own and its one title none either.
    exec("UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 41; DELETE FROM kepra_fin.titulo_pagar_anexos");
    historico->AbreHistorico();
    origens.clear();
    historico->B_AnexosNotaEntradaClick();
    EXPECT_TRUE(origens.isEmpty());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
}

} // namespace

namespace {

QStringList linhasDe(db::Query& q, std::initializer_list<const char*> campos)
{
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList partes;
        for (const char* c : campos) {
            db::Field& f = q.FieldByName(QLatin1String(c));
            partes << (f.DataType() == db::FieldType::Date || f.DataType() == db::FieldType::DateTime
                           ? f.AsDate().toString(QStringLiteral("dd/MM/yyyy"))
                           : f.AsString());
        }
        linhas << partes.join(QLatin1Char('|'));
    }
    return linhas;
}

// An advance that paid another title, a title paid by two advances, and a
// conversion of two sources into one destination: each grid lists its rows,
// the conversion header shows the destination, the current title's row is
// drawn navy bold.
TEST_F(AbasDetalheTest, AdiantamentosEConversao)
{
    exec(R"(
      UPDATE kepra_fin.titulo_pagar SET origem = 'A';
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
          codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem,
          sequencial_especie_titulo, codigo_indice, data_baixa) VALUES
        (2, 1, 1, 10, 'NF2', 40, DATE '2026-01-10', DATE '2026-02-10', DATE '2026-02-10', 'D', 2, 1, DATE '2026-01-25'),
        (3, 1, 1, 10, 'AD3', 25, DATE '2026-01-02', DATE '2026-01-02', DATE '2026-01-02', 'A', 2, 1, DATE '2026-01-26'),
        (4, 1, 1, 10, 'AD4', 15, DATE '2026-01-03', DATE '2026-01-03', DATE '2026-01-03', 'A', 2, 1, NULL),
        (5, 1, 1, 10, 'CV5', 150, DATE '2026-01-05', DATE '2026-03-05', DATE '2026-03-05', 'O', 2, 1, NULL);
      INSERT INTO kepra_fin.pagamento_tit_com_adiantamento VALUES (1, 2, 1, 40), (2, 1, 3, 25), (3, 1, 4, 15);
      INSERT INTO kepra_fin.conversao_titulo_pagar VALUES (7, 1, DATE '2026-01-05');
      INSERT INTO kepra_fin.item_conversao_pagar (id_item_conversao_pagar, sequencial_titulo_origem,
          sequencial_titulo_destino, sequencial_conversao, valor_convertido) VALUES (1, 1, 5, 7, 100), (2, 3, 5, 7, 50);
    )");
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    abreTitulo();
    EXPECT_FALSE(historico->gbTipoBaixa->isHidden());
    EXPECT_EQ(historico->DBGridTipoBaixa->DataSet(), historico->Q_TipoBaixa.get());
    EXPECT_EQ(linhasDe(*historico->Q_TipoBaixa, {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "RAZAO_SOCIAL", "DATA_BAIXA",
                                                 "VALOR_PAGO"}),
              QStringList{QStringLiteral("2|NF2|FORNECEDOR|25/01/2026|40")});
    EXPECT_EQ(linhasDe(*historico->Q_TitulosAdiantamento, {"SEQUENCIAL_TITULO_ADIANTAMENTO", "NUMERO_TITULO", "VALOR",
                                                           "DATA_BAIXA", "VALOR_PAGO", "TOTAL_PAGO"}),
              (QStringList{QStringLiteral("3|AD3|25|26/01/2026|25|40"), QStringLiteral("4|AD4|15||15|40")}));
    EXPECT_EQ(linhasDe(*historico->Q_ConversaoOrigem, {"SEQUENCIAL_TITULO_PAGAR", "VALOR", "SEQUENCIAL_CONVERSAO"}),
              (QStringList{QStringLiteral("1|100|7"), QStringLiteral("3|50|7")}));
    EXPECT_EQ(linhasDe(*historico->Q_ConversaoDestino, {"SEQUENCIAL_TITULO_PAGAR", "VALOR", "NUMERO_TITULO"}),
              QStringList{QStringLiteral("5|150|CV5")});
    EXPECT_EQ(historico->LConversao->text(), QStringLiteral("7"));
    EXPECT_EQ(historico->LDataConversao->text(), QStringLiteral("05/01/2026"));
    EXPECT_EQ(historico->LValorConversao->text(), QStringLiteral("150,00"));

    const struct {
        int linha;
        QStyle::State estado;
        QColor cor;
        bool negrito;
    } casos[] = {{0, QStyle::State_Enabled, Qt::darkBlue, true},
                 {1, QStyle::State_Enabled, Qt::black, false},
                 {0, QStyle::State_Selected | QStyle::State_HasFocus, Qt::white, false}};
    for (const auto& c : casos) {
        const QModelIndex i = historico->DBGridConversaoOrigem->model()->index(c.linha, 0);
        const QStyleOptionViewItem o = historico->PinturaOrigem->OpcaoDaCelula(i, c.estado);
        EXPECT_EQ(o.palette.color(QPalette::Text), c.cor) << c.linha;
        EXPECT_EQ(o.font.bold(), c.negrito) << c.linha;
    }

    // Not an advance: the "Tipo Baixa" group goes away.
    exec("UPDATE kepra_fin.titulo_pagar SET origem = 'D' WHERE sequencial_titulo_pagar = 1");
    abreTitulo();
    EXPECT_TRUE(historico->gbTipoBaixa->isHidden());
}

// Invoice payments count by the title's index; a title that pays a livestock
// settlement lists the settlement's invoices, not its own.
TEST_F(AbasDetalheTest, FaturasNasSomasENotasDoAcerto)
{
    exec(R"(
      UPDATE kepra.config_kepra SET moeda_estrangeira1 = 2;
      INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (2, 'Dólar', 'US$');
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_bruto,
          valor_liquido, codigo_indice, estorno) VALUES (1, 1, DATE '2026-01-20', 20, 20, 1, 0);
      INSERT INTO kepra_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, data_pagamento, valor_liquido)
        VALUES (1, 1, DATE '2026-01-21', 30);
    )");
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    const struct {
        const char* indice;
        const char* nacional;
        const char* estrangeira;
    } casos[] = {{"1", "50,00", "0,00"}, {"2", "20,00", "30,00"}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra_fin.titulo_pagar SET codigo_indice = ") + c.indice);
        abreTitulo();
        EXPECT_EQ(FormataCentavos(historico->Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDADO_N")).AsCents()),
                  QLatin1String(c.nacional))
            << c.indice;
        EXPECT_EQ(FormataCentavos(historico->Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDADO1_E")).AsCents()),
                  QLatin1String(c.estrangeira))
            << c.indice;
    }

    exec(R"(
      UPDATE kepra_fin.titulo_pagar SET codigo_indice = 1, sequencial_nota_entrada = 40;
      INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, valor_total, numero_nota) VALUES
        (40, 'M', 150, 'NF-40'), (60, 'M', 70, 'NF-60'), (61, 'M', 80, 'NF-61');
    )");
    abreTitulo();
    EXPECT_EQ(linhasDe(*historico->Q_NotaEntrada, {"NUMERO_NOTA", "VALOR_PAGO"}), QStringList{QStringLiteral("NF-40|150")});
    // Invoice 99 of the settlement does not exist: it counts for nothing.
    exec(R"(
      INSERT INTO kepra_pec.acerto VALUES (1, DATE '2026-01-15', 33, 10);
      INSERT INTO kepra_pec.acerto_nota_fiscal VALUES (1, 60), (1, 61), (1, 99);
      INSERT INTO kepra_pec.acerto_forma_pagamento VALUES (1, 1);
    )");
    abreTitulo();
    EXPECT_EQ(linhasDe(*historico->Q_NotaEntrada, {"NUMERO_NOTA", "VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO", "ORDEM_COMPRA"}),
              (QStringList{QStringLiteral("NF-60|70|70|20|33 - 15/01/2026"),
                           QStringLiteral("NF-61|80|80|20|33 - 15/01/2026")}));
}

} // namespace

// A species that requires the allocation: the detail's close and its B_Novo
// refuse while the stored lines miss the title's value by a cent, put the
// title in edit and keep the window open; lines that add up to the cent
// pass, however many small amounts they are.
TEST_F(AbasDetalheTest, RateioConferidoAoFecharENoNovo)
{
    exec("UPDATE kepra_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 1 WHERE sequencial_especie_titulo = 2");
    const struct {
        const char* valorTitulo;
        std::vector<const char*> linhas;
        const char* erro; // nullptr: passes
    } casos[] = {
        {"150", {"100"}, "O total do rateio custo ( 100,00 ) não confere com o \r\nvalor do título ( 150,00 ) !"},
        {"150", {"100", "49.99"}, "O total do rateio custo ( 149,99 ) não confere com o \r\nvalor do título ( 150,00 ) !"},
        {"1", {"0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10"}, nullptr},
        {"150", {"100", "50"}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas.size());
        exec("DELETE FROM kepra_fin.custo_titulo_pagar");
        exec(QStringLiteral("UPDATE kepra_fin.titulo_pagar SET valor = %1").arg(QLatin1String(c.valorTitulo)).toStdString());
        int id = 0;
        for (const char* v : c.linhas)
            exec(QStringLiteral("INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, "
                                "codigo_empenho, codigo_objeto_custo, valor) VALUES (%1, 1, 100, 7, %2)")
                     .arg(++id)
                     .arg(QLatin1String(v))
                     .toStdString());
        abreTitulo();
        messages_.shown.clear();
        detalhe_->show();
        const bool fechou = detalhe_->close();
        if (!c.erro) {
            EXPECT_TRUE(fechou);
            EXPECT_TRUE(messages_.shown.empty());
            continue;
        }
        EXPECT_FALSE(fechou);
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.erro));
        EXPECT_EQ(lista_->Q_TituloPagar->State(), db::DataSetState::Edit);
        // B_Novo stops before its save and its new row.
        messages_.shown.clear();
        EXPECT_THROW(detalhe_->B_NovoClick(detalhe_), Abort);
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.erro));
        EXPECT_EQ(lista_->Q_TituloPagar->State(), db::DataSetState::Edit);
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), "1");
        detalhe_->hide();
    }
}

// With the unified chart, an account that has cost objects linked takes one:
// a line without a cost object is refused like one with a foreign object.
TEST_F(AbasDetalheTest, ContaComObjetosExigeObjetoDaConta)
{
    exec(R"(
      UPDATE kepra.config_kepra SET plano_contas_unificado = 1, calculo_faturamento = 'METODO_C';
      INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo)
        VALUES (40, 1, 100, 'Fretes', 1);
      INSERT INTO kepra_fis.conta_contabil_objeto_custo VALUES (40, 7), (40, 8);
      INSERT INTO kepra_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (9, 'Outro', 1);
    )");
    abreTitulo();
    custo_->F_Custo->plano_contas_unificado = 1;
    for (const char* objeto : {"", "9"}) {
        SCOPED_TRACE(objeto);
        db::Query& linhas = *custo_->Q_Custo_Titulo_Pagar;
        linhas.Append();
        linhas.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(QStringLiteral("100"));
        linhas.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(QString::fromLatin1(objeto));
        EXPECT_THROW(linhas.Post(), Abort);
        EXPECT_EQ(ultimaMensagem(),
                  QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        linhas.Cancel();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "0");
}

// The new line's proposed amount is the exact remainder, bound as decimal
// text: a title of 0,30 with 0,10 distributed proposes 0,20 and stores it.
TEST_F(AbasDetalheTest, ValorPropostoExatoEmCentavos)
{
    exec("UPDATE kepra_fin.titulo_pagar SET valor = 0.30");
    exec("INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, "
         "codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 0.10)");
    abreTitulo();
    adicionaLinha(QString(), QStringLiteral("100"), QStringLiteral("7"));
    EXPECT_EQ(scalar("SELECT string_agg(valor::text, ' ' ORDER BY valor) FROM kepra_fin.custo_titulo_pagar"), "0.10 0.20");
    EXPECT_EQ(custo_->LADistribuir->text(), QStringLiteral("0,00"));
}

// Each tab's pop-up items click their buttons, only while those are enabled,
// and carry their shortcuts; the occurrence grid's Insert reaches its item
// from the keyboard.
TEST_F(AbasDetalheTest, MenusDasAbasClicamSoBotoesHabilitados)
{
    abreTitulo();
    const struct {
        const char* item;
        const char* botao;
        QKeySequence atalho; // empty: the base form's own
    } casos[] = {
        {"Adiciona1", "b_adiciona", QKeySequence(Qt::Key_Insert)},
        {"Modifica1", "b_modifica", QKeySequence()},
        {"Exclui1", "b_exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Adiciona2", "b_add_ocorrencia", QKeySequence(Qt::Key_Insert)},
        {"Exclui2", "b_del_ocorrencia", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"AdicionaAnexos1", "B_AdicionaAnexos", QKeySequence(Qt::Key_Insert)},
        {"ModificaAnexos1", "B_ModificaAnexos", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"ExcluiAnexos1", "B_ExcluiAnexos", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Imprime1", "b_imprimir", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"Vencimentos1", "B_Vencimentos", QKeySequence(Qt::ALT | Qt::Key_V)},
    };
    std::map<QString, int> cliques;
    for (const auto& c : casos) {
        auto* botao = detalhe_->findChild<QToolButton*>(QString::fromLatin1(c.botao));
        ASSERT_NE(botao, nullptr) << c.botao;
        // The handlers' work is their own tests'; here only the click counts.
        QObject::disconnect(botao, &QToolButton::clicked, nullptr, nullptr);
        QObject::connect(botao, &QToolButton::clicked, [&cliques, c] { ++cliques[QString::fromLatin1(c.botao)]; });
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        auto* item = detalhe_->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        if (!c.atalho.isEmpty()) {
            EXPECT_EQ(item->shortcut(), c.atalho);
        }
        auto* botao = detalhe_->findChild<QToolButton*>(QString::fromLatin1(c.botao));
        botao->setEnabled(false);
        item->trigger();
        EXPECT_EQ(cliques[QString::fromLatin1(c.botao)], 0);
        botao->setEnabled(true);
        item->trigger();
        EXPECT_EQ(cliques[QString::fromLatin1(c.botao)], 1);
    }
    // Insert on the focused occurrence grid.
    auto* grade = ocorrencias_->DBGrid4;
    for (QWidget* w = grade; w; w = w->parentWidget())
        if (const int i = detalhe_->PageControl1->indexOf(w); i >= 0)
            detalhe_->PageControl1->setCurrentIndex(i);
    detalhe_->show();
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Insert);
    EXPECT_EQ(cliques[QStringLiteral("b_add_ocorrencia")], 2);
    detalhe_->hide();
}

// F3 in the attachment dialog's file field opens the file chooser.
TEST_F(AbasDetalheTest, F3NoArquivoDoAnexoAbreOSeletor)
{
    auto* anexos = detalhe_->findChild<AbaAnexos*>(QStringLiteral("AbaAnexos"));
    ASSERT_NE(anexos, nullptr);
    int cliques = 0;
    TF_Titulo_Pagar_Detalhe_Anexos& dialogo = *anexos->F_Anexos;
    QObject::disconnect(dialogo.B_Anexo, &QToolButton::clicked, nullptr, nullptr);
    QObject::connect(dialogo.B_Anexo, &QToolButton::clicked, [&cliques] { ++cliques; });
    QTest::keyClick(dialogo.edtArquivo, Qt::Key_F3);
    EXPECT_EQ(cliques, 1);
}

// After "G&erar Parcelas" the tabs follow the instalment the list now shows:
// its copied cost lines, and none of the source title's occurrences.
TEST_F(AbasDetalheTest, AbasRecarregadasAposGerarParcelas)
{
    exec(R"(
      INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
          codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 150);
      INSERT INTO kepra_fin.historico_ocorrencia (id_historico_ocorrencia, codigo_ocorrencia, sequencial_titulo_pagar,
          data, usuario, complemento, data_criacao) VALUES (1, 2, 1, DATE '2026-01-11', 'U', '.', TIMESTAMP '2026-01-11 10:00:00');
    )");
    abreTitulo();
    ASSERT_FALSE(ocorrencias_->Q_HistoricoOcorrencia->IsEmpty());
    messages_.answers.push_back(mrYes);
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, detalhe_, [&] {
        auto* janela = qobject_cast<TF_GerarParcelasContasPagar*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        espera.stop();
        janela->B_OKClick(janela->B_OK);
        janela->close();
    });
    espera.start();
    detalhe_->b_parcelaClick();
    const std::string nova = scalar("SELECT max(sequencial_titulo_pagar) FROM kepra_fin.titulo_pagar");
    ASSERT_NE(nova, "1");
    db::Query& linhas = *custo_->Q_Custo_Titulo_Pagar;
    ASSERT_FALSE(linhas.IsEmpty());
    EXPECT_EQ(linhas.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString().toStdString(), nova);
    EXPECT_TRUE(ocorrencias_->Q_HistoricoOcorrencia->IsEmpty());
}

// The amounts' display formats, set when each dataset opens; the cost
// totals take the mask of the title's currency.
TEST_F(AbasDetalheTest, FormatosDosValoresAoAbrir)
{
    exec("UPDATE kepra_fin.indice SET mascara = '#,##0.000' WHERE codigo_indice = 1");
    exec("INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho, "
         "codigo_objeto_custo, valor) VALUES (1, 1, 100, 7, 1234.5)");
    abreTitulo();
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    ASSERT_NE(historico, nullptr);
    const struct {
        db::Query* dados;
        const char* campo;
        const char* formato;
    } casos[] = {
        {custo_->Q_Custo_Titulo_Pagar.get(), "VALOR", "##,###,##0.00"},
        {custo_->Q_Total_Custo.get(), "VALOR_DISTRIBUIDO", "#,##0.000"},
        {custo_->Q_Total_Custo.get(), "A_DISTRIBUIR", "#,##0.000"},
        {historico->Q_Resumo.get(), "VALOR_LIQUIDADO_N", ",0.00"},
        {historico->Q_Resumo.get(), "VALOR_LIQUIDADO1_E", ",0.00"},
        {historico->Q_NotaEntrada.get(), "VALOR_TOTAL", ",0.00"},
        {historico->Q_NotaEntrada.get(), "ADIANTAMENTO", ",0.00"},
        {historico->Q_HistoricoCancelamento.get(), "VALOR", "##,###,##0.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        ASSERT_TRUE(c.dados->Active());
        EXPECT_EQ(c.dados->FieldByName(QString::fromLatin1(c.campo)).DisplayFormat(), QString::fromLatin1(c.formato));
    }
    EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("1.234,50"));
}

// "Histórico Cancelamento PagFor": the cancelled electronic payments of the
// title's modality rows, newest cancellation first, with the remittance's
// number and file and the return as text; a cancellation whose remittance
// row is gone is listed too, and another title's are not.
TEST_F(AbasDetalheTest, HistoricoCancelamentoPagForDoTitulo)
{
    exec(R"(
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco');
      INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco) VALUES (1, 1, 237);
      INSERT INTO kepra_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
          numero_pagamento, data_pagamento, nome_arquivo) VALUES (7, 1, 1, 31, DATE '2026-01-20', 'PG0120.REM');
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
          codigo_fornecedor, numero_titulo, valor, origem, sequencial_especie_titulo)
        VALUES (2, 1, 1, 10, 'NF2', 10, 'D', 2);
      INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar) VALUES (1), (2);
      INSERT INTO kepra_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor, id_titulo_pagar_modalidade,
          sequencial_pagamento, data_cancelamento, usuario, retorno)
        SELECT h.id, m.id_titulo_pagar_modalidade, h.pagamento, h.quando, h.usuario, h.retorno
          FROM (VALUES (1, 1, 7, TIMESTAMP '2026-01-21 10:00', 'ANA', 'R'),
                       (2, 1, NULL, TIMESTAMP '2026-01-22 09:00', 'RUI', 'F'),
                       (3, 1, 7, TIMESTAMP '2026-01-20 08:00', 'EVA', 'E'),
                       (4, 2, 7, TIMESTAMP '2026-01-23 08:00', 'LIA', 'O')) h (id, titulo, pagamento, quando, usuario, retorno)
          JOIN kepra_fin.titulo_pagar_modalidade m ON m.sequencial_titulo_pagar = h.titulo;
    )");
    abreTitulo();
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    ASSERT_NE(historico, nullptr);
    db::Query& q = *historico->Q_HistoricoCancelamentoPagFor;
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList linha;
        for (const char* c : {"USUARIO", "NUMERO_PAGAMENTO", "NOME_ARQUIVO", "RETORNO"})
            linha << q.FieldByName(QString::fromLatin1(c)).AsString();
        linhas << linha.join(QLatin1Char('|'));
    }
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("RUI|||Finalizado"), QStringLiteral("ANA|31|PG0120.REM|Rejeitado"),
                                   QStringLiteral("EVA|31|PG0120.REM|Enviado")}));
    QWidget* aba = detalhe_->Aba(QStringLiteral("TabSheet7"));
    EXPECT_TRUE(detalhe_->PageControl1->isTabVisible(detalhe_->PageControl1->indexOf(aba)));
    auto* grade = aba->findChild<forms::TDBGrid*>(QStringLiteral("DBGridCancelamentoPagFor"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->DataSet(), &q);
    QStringList colunas;
    for (const forms::GridColumn* c : grade->Columns())
        colunas << c->FieldName();
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("USUARIO"),
                                    QStringLiteral("NUMERO_PAGAMENTO"), QStringLiteral("DATA_PAGAMENTO"),
                                    QStringLiteral("NOME_ARQUIVO"), QStringLiteral("RETORNO")}));
}

// The invoice-attachments window: a title that pays a livestock settlement
// of the invoice is listed through the settlement, once, and not as a title
// that came from the invoice.
TEST_F(AbasDetalheTest, AnexosDaNotaPeloAcertoDePecuaria)
{
    exec(R"(
      INSERT INTO kepra_mat.nota_entrada (sequencial_nota_entrada, origem, valor_total, numero_nota)
        VALUES (40, 'M', 150, 'NF-40');
      UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 40;
      INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
          codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, origem,
          sequencial_especie_titulo, codigo_indice, usuario_criacao)
        VALUES (2, 1, 1, 10, 'GADO', 90, DATE '2026-01-10', DATE '2026-02-10', DATE '2026-02-10', 'D', 2, 1,
                upper(current_user));
      INSERT INTO kepra_pec.acerto (id_acerto) VALUES (1);
      INSERT INTO kepra_pec.acerto_nota_fiscal VALUES (1, 40);
      INSERT INTO kepra_pec.acerto_forma_pagamento VALUES (1, 1), (1, 2);
      INSERT INTO kepra_fin.titulo_pagar_anexos VALUES (6, 1, 'Boleto', 'boleto.pdf', '%PDF'), (7, 2, 'Recibo', 'r.pdf', '%PDF');
    )");
    auto* historico = detalhe_->findChild<AbaHistorico*>(QStringLiteral("AbaHistorico"));
    abreTitulo();
    QStringList origens;
    historico->MostraAnexosNota = [&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& janela) {
        db::Query& q = *janela.Q_NotaEntradaAnexos;
        for (q.First(); !q.Eof(); q.Next())
            origens << q.FieldByName(QStringLiteral("ORIGEM")).AsString();
    };
    ASSERT_TRUE(historico->B_AnexosNotaEntrada->isEnabled());
    historico->B_AnexosNotaEntrada->click();
    origens.sort();
    EXPECT_EQ(origens, (QStringList{QStringLiteral("Título - GADO"), QStringLiteral("Título - NF1")}));
}

// The summary's foreign sums: the configuration's currency while
// CONTA_MOEDA_INTERNACIONAL is 0 and its sum is not zero, else the
// currencies the title was paid in, first paid first.
TEST_F(AbasDetalheTest, SomasEstrangeirasDoResumo)
{
    AbaHistorico* historico = historicoComDolarEEuro();
    ASSERT_NE(historico, nullptr);
    const struct {
        int conta;
        bool pagoEmDolar;
        qint64 primeira, segunda; // cents
    } casos[] = {
        {0, true, 1000, 1000}, // the configuration's dollar; no second configured: the second paid
        {0, false, 4000, 0},   // no dollar paid: the euro paid
        {1, true, 4000, 1000}, // the currencies paid, first paid first
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        exec(QStringLiteral("UPDATE kepra.config_kepra SET conta_moeda_internacional = %1").arg(c.conta).toStdString());
        exec("DELETE FROM kepra_fin.pagamento_titulo");
        exec("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, "
             "valor_bruto, valor_liquido, codigo_indice, estorno) VALUES (1, 1, DATE '2026-01-20', 40, 40, 3, 0)");
        if (c.pagoEmDolar)
            exec("INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, "
                 "valor_bruto, valor_liquido, codigo_indice, estorno) VALUES (2, 1, DATE '2026-01-21', 10, 10, 2, 0)");
        abreTitulo();
        db::Query& resumo = *historico->Q_Resumo;
        EXPECT_EQ(resumo.FieldByName(QStringLiteral("VALOR_LIQUIDADO1_E")).AsCents(), c.primeira);
        EXPECT_EQ(resumo.FieldByName(QStringLiteral("VALOR_LIQUIDADO2_E")).AsCents(), c.segunda);
    }
}

// Leaving the title's value generates an entry-invoice title's lines, and so
// does the detail's B_Novo before its check.
TEST_F(AbasDetalheTest, LinhasDaNotaGeradasNaSaidaDoValorENoNovo)
{
    tituloDaNota();
    exec("UPDATE kepra_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 1");
    abreTitulo();
    auto* valor = dynamic_cast<forms::TWinControl*>(detalhe_->findChild<QWidget*>(QStringLiteral("DBEdit7")));
    ASSERT_NE(valor, nullptr);
    valor->OnExit(detalhe_->findChild<QWidget*>(QStringLiteral("DBEdit7")));
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"), "2");
    EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->RecordCount(), 2);

    // B_Novo: the lines generated again (they were removed), then the check passes.
    exec("DELETE FROM kepra_fin.custo_titulo_pagar");
    custo_->AbreLinhas();
    messages_.shown.clear();
    try {
        detalhe_->B_NovoClick(detalhe_);
    } catch (const Abort&) {
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 1"), "2");
    for (const auto& m : messages_.shown)
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("O total do rateio custo"))) << m.text.toStdString();
    if (lista_->Q_TituloPagar->State() == db::DataSetState::Insert)
        lista_->Q_TituloPagar->Cancel();
}

namespace {

// Each post of the list's title reaches the invoice generator through the
// save that applies it; the package runs once, after the title's row is
// written. The lines are told as "commitment:object:value:origin", and the
// keys the sequence gave after the save began tell how often the package ran.
class GeracaoAposPostarTest : public AbasDetalheTest {
protected:
    // Title 1 of invoice 40 at 150,00 with a line of its own, the invoice's
    // lines coming from it since 01/01/2026.
    void tituloComLinhaPropria()
    {
        exec(R"(
          UPDATE kepra.config_kepra SET data_sistema_custo_ne = DATE '2026-01-01';
          UPDATE kepra_fin.titulo_pagar SET valor = 150, despesas = 0, sequencial_nota_entrada = 40, origem = 'M';
          DELETE FROM kepra_fin.custo_titulo_pagar;
          INSERT INTO kepra_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_empenho,
              codigo_objeto_custo, valor) VALUES (1, 1, 300, 8, 150);
        )");
    }
    std::string linhas() const
    {
        return scalar("SELECT string_agg(codigo_empenho || ':' || codigo_objeto_custo || ':' || valor || ':' ||"
                      " coalesce(origem, ''), ' ' ORDER BY valor DESC) FROM kepra_fin.custo_titulo_pagar");
    }
    // The keys given after `antes`, relative to it.
    std::string chavesNovas(const std::string& antes) const
    {
        return scalar("SELECT coalesce(string_agg((id_custo_titulo_pagar - " + antes +
                      ")::text, ' ' ORDER BY id_custo_titulo_pagar), '') FROM kepra_fin.custo_titulo_pagar"
                      " WHERE id_custo_titulo_pagar > " + antes);
    }
    // The title opened in the detail, `valor` and 1,00 of expenses posted,
    // saved by the window's save.
    void posta(const QString& valor)
    {
        abreTitulo();
        db::Query* q = lista_->Q_TituloPagar;
        q->FieldByName(QStringLiteral("VALOR")).SetAsString(valor);
        q->FieldByName(QStringLiteral("DESPESAS")).SetAsString(QStringLiteral("1"));
        detalhe_->Grava();
    }
};

TEST_F(GeracaoAposPostarTest, EntradaRecebeADistribuicaoDaNotaEAComumGuardaAsSuas)
{
    tituloDaNota();
    const struct {
        const char* caso;
        const char* preparo; // after the title with a line of its own
        const char* valor;   // posted
        const char* linhas;  // after the save
        const char* novas;   // keys the package gave
    } casos[] = {
        {"nota, valor novo", "", "200", "100:7:120.00:A 100:8:80.00:A", "1 2"},
        {"nota sem linhas", "DELETE FROM kepra_fin.custo_titulo_pagar", "150", "100:7:90.00:A 100:8:60.00:A", "1 2"},
        {"nota, linhas com o valor guardado", "", "150", "300:8:150.00:", ""},
        {"título comum", "UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = NULL, origem = 'D'", "200",
         "300:8:150.00:", ""},
        {"emitido antes da data da nota", "UPDATE kepra.config_kepra SET data_sistema_custo_ne = DATE '2026-01-11'",
         "200", "300:8:150.00:", ""},
        {"sem data da nota", "UPDATE kepra.config_kepra SET data_sistema_custo_ne = NULL", "200", "300:8:150.00:", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        tituloComLinhaPropria();
        if (*c.preparo)
            exec(c.preparo);
        const std::string antes = scalar("SELECT nextval('kepra_fin.sq_custo_titulo_pagar')");
        posta(QString::fromLatin1(c.valor));
        EXPECT_EQ(scalar("SELECT valor || ':' || despesas FROM kepra_fin.titulo_pagar"), std::string(c.valor) + ".00:1.00");
        EXPECT_EQ(linhas(), c.linhas);
        EXPECT_EQ(chavesNovas(antes), c.novas);
        // The tab shows the lines stored.
        EXPECT_EQ(custo_->Q_Custo_Titulo_Pagar->RecordCount(), std::count(c.linhas, c.linhas + strlen(c.linhas), ':') / 3);
    }
}

// A save that unlinks the invoice (an origin above "A", Yes to the
// question) generates no line from it: the row it leaves holds no invoice
// and nothing pending, and a later save of the title does not bring the
// invoice's lines back. On the window's save and on Gravar, which keeps
// the title in edit.
TEST_F(GeracaoAposPostarTest, DesvinculoDaNotaNaoGeraAsLinhasDela)
{
    tituloDaNota();
    const auto linhasDoTitulo = [this] { return scalar("SELECT count(*) FROM kepra_fin.custo_titulo_pagar"); };
    const struct {
        const char* caso;
        bool gravar;
    } casos[] = {{"gravação da janela", false}, {"Gravar", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec("UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 40, origem = 'M', despesas = 0;"
             "DELETE FROM kepra_fin.custo_titulo_pagar");
        abreTitulo();
        db::Query* q = lista_->Q_TituloPagar;
        messages_.answers = {mrYes};
        EXPECT_TRUE(lista_->Regras->MudaOrigem(QStringLiteral("D"), QStringLiteral("M")));
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"));
        const auto grava = [&] {
            if (c.gravar)
                lista_->Regras->Gravar();
            else
                detalhe_->Grava();
        };
        grava();
        EXPECT_EQ(scalar("SELECT origem || ':' || coalesce(sequencial_nota_entrada, 0) FROM kepra_fin.titulo_pagar"), "D:0");
        EXPECT_EQ(linhasDoTitulo(), "0");
        EXPECT_TRUE(q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull());
        EXPECT_EQ(q->State(), c.gravar ? db::DataSetState::Edit : db::DataSetState::Browse);
        EXPECT_FALSE(q->UpdatesPending());
        EXPECT_FALSE(RegistroAlterado(q));
        // The next save of the title.
        if (!c.gravar)
            q->Edit();
        q->FieldByName(QStringLiteral("DESPESAS")).SetAsString(QStringLiteral("2"));
        grava();
        EXPECT_EQ(scalar("SELECT despesas FROM kepra_fin.titulo_pagar"), "2.00");
        EXPECT_EQ(linhasDoTitulo(), "0");
        if (q->State() == db::DataSetState::Edit)
            q->Cancel();
    }
}

// The tab's own generator (the value's exit) saves the title being edited
// before calling the package: that save's post asks for nothing more, and the
// window's save afterwards finds the lines standing with the value.
TEST_F(GeracaoAposPostarTest, SaidaDoValorEGravacaoGeramUmaVez)
{
    tituloDaNota();
    tituloComLinhaPropria();
    abreTitulo();
    const std::string antes = scalar("SELECT nextval('kepra_fin.sq_custo_titulo_pagar')");
    lista_->Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).SetAsString(QStringLiteral("300"));
    auto* valor = dynamic_cast<forms::TWinControl*>(detalhe_->findChild<QWidget*>(QStringLiteral("DBEdit7")));
    ASSERT_NE(valor, nullptr);
    valor->OnExit(detalhe_->findChild<QWidget*>(QStringLiteral("DBEdit7")));
    detalhe_->Grava();
    EXPECT_EQ(linhas(), "100:7:180.00:A 100:8:120.00:A");
    EXPECT_EQ(chavesNovas(antes), "1 2");
}

// A failing package fails the save with the server's message and leaves the
// title and its lines as stored: on the window's save (a transaction of its
// own) and on the goods-return path, inside the wizard's open transaction,
// which goes on with the title back in edit and the user's values; there a
// working package commits nothing of its own.
TEST_F(GeracaoAposPostarTest, FalhaDoGeradorFalhaOSalvamentoSemDeixarNadaPelaMetade)
{
    tituloDaNota();
    tituloComLinhaPropria();
    exec("CREATE FUNCTION public.recusa_custo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
         "  IF current_setting('kf.recusa_custo', true) = 'S' THEN"
         "    RAISE EXCEPTION 'Distribuição da nota recusada'; END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER recusa_custo BEFORE INSERT ON kepra_fin.custo_titulo_pagar"
         "  FOR EACH ROW EXECUTE FUNCTION public.recusa_custo();"
         "SET kf.recusa_custo = 'S'");
    const auto falha = [this](const QString& valor) {
        try {
            posta(valor);
        } catch (const db::DatabaseError& e) {
            return e.message();
        } catch (const Abort&) {
            ADD_FAILURE() << ultimaMensagem().toStdString();
        }
        return QString();
    };
    const std::string guardado = "150.00:0.00";
    EXPECT_TRUE(falha(QStringLiteral("200")).contains(QStringLiteral("Distribuição da nota recusada")));
    EXPECT_EQ(scalar("SELECT valor || ':' || despesas FROM kepra_fin.titulo_pagar"), guardado);
    EXPECT_EQ(linhas(), "300:8:150.00:");

    // The wizard's title: its supplier, company and value go in on showing.
    lista_->utiliza_devolucao = 1;
    lista_->v_ClienteDevolucao = 10;
    lista_->v_EmpresaDevolucao = 1;
    lista_->v_ValorDevolucao = 15000; // cents: the title's 150,00
    exec("BEGIN");
    EXPECT_TRUE(falha(QStringLiteral("200")).contains(QStringLiteral("Distribuição da nota recusada")));
    EXPECT_EQ(scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = pg_backend_pid() AND xact_start IS NOT NULL"), "1");
    EXPECT_EQ(scalar("SELECT valor || ':' || despesas FROM kepra_fin.titulo_pagar"), guardado);
    EXPECT_EQ(linhas(), "300:8:150.00:");
    EXPECT_EQ(lista_->Q_TituloPagar->State(), db::DataSetState::Edit);
    EXPECT_EQ(lista_->Q_TituloPagar->FieldByName(QStringLiteral("VALOR")).AsCents(), 20000);
    exec("SET kf.recusa_custo = 'N'");
    detalhe_->Grava();
    EXPECT_EQ(linhas(), "100:7:120.00:A 100:8:80.00:A");
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT valor || ':' || despesas FROM kepra_fin.titulo_pagar"), guardado);
    EXPECT_EQ(linhas(), "300:8:150.00:");
}

} // namespace
