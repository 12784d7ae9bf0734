// The boleto issuing run on a fresh database with the demo titles: records
// with their PDF and typeable line, the merged file in title order, stored
// boleto reuse, the approval key (homologation, approved, divergence), the
// range warning, the notification rows, the ActiveX road, and what must not
// happen: a failing record leaves no record and no file.
#include "boleto_engine/output/blSaidaBoleto.h"
#include "boleto_issuing/emissao_chave.h"
#include "boleto_issuing/emissao_divergencia.h"
#include "boleto_issuing/emissao_faixa.h"
#include "boleto_issuing/emissao_janela.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/report/renderer.h"
#include "core/routines/database_routines.h"
#include "core/util/private_folder.h"
#include "db_fixture.h"
#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kf::boleto_issuing::TF_eDocImpressaoBoleto;

// A file that cannot be opened fails the test and reads as empty, since ASSERT is not possible in
// a function with a result.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class EmissaoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The marker row is written before the demo script runs. IF NOT EXISTS lets this pass on a
        // schema that already has the table.
        exec("CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0) DEFAULT LOCALTIMESTAMP(0))");
        exec("INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
        exec(le(KF_DEMO_EMISSAO_SQL).toStdString());
        database_ = std::make_unique<kf::db::Database>();
        database_->attachHandle(conn());
        // The private folder then falls inside this test's own directory, so PDFs found there were
        // made by this test.
        qputenv("TMPDIR", dir_.filePath("tmp").toUtf8());
        QDir().mkpath(dir_.filePath("tmp"));
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        kf::boleto::saida::InstalaSaidaBoletos();
        kf::setMessageService(&mensagens_);
        // Range warnings go into a list instead of being shown, so a test can count them and read
        // their text.
        kf::boleto_issuing::exibicaoMensagemNossoNumero() = [this](const QString& texto, const QVariant&) {
            avisosFaixa_ << texto;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the message service, the database and the connection it
        // works with still exist.
        janela_.reset();
        kf::setMessageService(nullptr);
        qunsetenv("TMPDIR");
        database_.reset();
        DatabaseTest::TearDown();
    }
    // The window is built on first use, so a test can change the data before that. Its clock
    // stands on the same day that gera() passes, and its launcher records "print:path" or
    // "open:path" and reports success, so no program is started.
    TF_eDocImpressaoBoleto& janela()
    {
        if (!janela_) {
            janela_ = std::make_unique<TF_eDocImpressaoBoleto>();
            janela_->relogio = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30, 0)); };
            janela_->lancador = [this](const QString& acao, const QString& caminho) {
                lancamentos_ << acao + ":" + caminho;
                return true;
            };
        }
        return *janela_;
    }
    // List 10 holds the titles of the run. It is cleared first so that titles of an earlier run in
    // the same test do not come along.
    void lista(std::initializer_list<int> titulos)
    {
        kf::LimpaClausulaIn(10);
        for (int t : titulos)
            kf::InsereClausulaIn(10, t);
    }
    // "M" and "demo" end up in the record as its origin and justification, which the first test
    // reads back.
    bool gera(bool regerar = false, const QString& operacao = "V", bool enviar = false)
    {
        return janela().GerarBoleto("M", operacao, 0, QDate(2026, 12, 19), "demo", regerar, enviar, false);
    }
    // Each generation adds a row, so this count tells a reused boleto (unchanged) from a
    // regenerated one (one more).
    int registros(int titulo)
    {
        return std::stoi(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = " +
                                std::to_string(titulo)));
    }

    QTemporaryDir dir_;
    std::unique_ptr<kf::db::Database> database_;
    std::unique_ptr<TF_eDocImpressaoBoleto> janela_;
    kf::RecordingMessageService mensagens_;
    QStringList lancamentos_;
    QStringList avisosFaixa_;
};

TEST_F(EmissaoTest, TwoBanksGiveTwoRecordsAndTheMergedFileInTitleOrder)
{
    // Given in reverse on purpose: page 1 must still be title 41001.
    lista({41002, 41001});
    ASSERT_TRUE(gera());
    for (int titulo : {41001, 41002}) {
        const std::string t = std::to_string(titulo);
        EXPECT_EQ(registros(titulo), 1);
        const std::string linha =
            scalar("SELECT linha_digitavel_boleto FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " + t);
        // The typeable line has 47 digits, three points and four blanks, 54 characters in all.
        EXPECT_EQ(linha.size(), 54u) << linha;
        // The four facts are read as one text. If one of them were NULL the whole text would be
        // NULL, so the comparison covers missing values too.
        EXPECT_EQ(scalar("SELECT origem || ':' || justificativa || ':' || (length(boleto_impresso) > 1000)::text || ':' || "
                         "(nome_arquivo LIKE 'Tit%.pdf')::text FROM kepra_fin.titulo_receber_boleto "
                         "WHERE sequencial_titulo_receber = " + t),
                  "M:demo:true:true");
    }
    // 237's range ends at 10 and its counter sat at 9: the warning names it.
    ASSERT_EQ(avisosFaixa_.size(), 1);
    EXPECT_TRUE(avisosFaixa_[0].startsWith("A faixa de nosso-número da conta corrente 0012345-6(Cobrança Bradesco) acabou!"));
    // Two titles but one launch, because the user receives the merged file and not one file per
    // title.
    ASSERT_EQ(lancamentos_.size(), 1);
    EXPECT_TRUE(lancamentos_[0].startsWith("print:")) << lancamentos_[0].toStdString();
    // Skips the six characters of "print:" to leave the path.
    const QString juntado = lancamentos_[0].mid(6);
    EXPECT_TRUE(juntado.endsWith("/Merge.pdf"));
    const QString pagina1 = kf::test::pdfText(juntado, 1), pagina2 = kf::test::pdfText(juntado, 2);
    const auto linhaDe = [this](int t) {
        return QString::fromStdString(scalar(
            "SELECT linha_digitavel_boleto FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = " +
            std::to_string(t)));
    };
    EXPECT_TRUE(pagina1.contains(linhaDe(41001))) << pagina1.toStdString();
    EXPECT_TRUE(pagina2.contains(linhaDe(41002))) << pagina2.toStdString();
}

TEST_F(EmissaoTest, StoredBoletoReuseBySupplierCodeAndRegeneration)
{
    lista({41002});
    ASSERT_TRUE(gera());
    ASSERT_EQ(registros(41002), 1);
    struct Caso {
        const char* autorizacao;
        bool regerar;
        int registrosDepois;
    };
    // The cases build on each other, as the rows are not reset between them. Regeneration in the
    // second gives 2, and the third stays at 2 although it asks for regeneration as well.
    const Caso casos[] = {
        {"", false, 1},        // reused
        {"", true, 2},         // regenerated
        {"AUT-1", true, 2},    // a supplier code keeps the stored one
    };
    for (const Caso& c : casos) {
        exec(std::string("UPDATE kepra_fin.titulo_receber SET supplier_codigo_autorizacao = '") + c.autorizacao +
             "' WHERE sequencial_titulo_receber = 41002");
        lancamentos_.clear();
        ASSERT_TRUE(gera(c.regerar)) << c.autorizacao << c.regerar;
        EXPECT_EQ(registros(41002), c.registrosDepois) << c.autorizacao << c.regerar;
        // A reused boleto is handed to the user just like a new one.
        EXPECT_EQ(lancamentos_.size(), 1);
    }
}

TEST_F(EmissaoTest, HomologationRecordsTheKeyThenAChangeIsADivergenceAndARefusal)
{
    lista({41001});
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;
    // An account that is not yet approved does not stop the run. The boleto is made, its key is
    // stored as version 1 with one history row, and the user is warned.
    ASSERT_TRUE(gera());
    EXPECT_EQ(scalar("SELECT homologado || ':' || versao_chave_boleto || ':' || (length(chave_boleto) > 200)::text "
                     "FROM kepra_fin.homologacao_boleto WHERE sequencial_conta_corrente = 41001"),
              "0:1:true");
    EXPECT_EQ(scalar("SELECT count(*) || ':' || min(tipo) FROM kepra_fin.historico_homologacao "
                     "WHERE sequencial_conta_corrente = 41001"),
              "1:B");
    // The key row and its history carry the same server time and database user.
    EXPECT_EQ(scalar("SELECT (hb.usuario_chave_boleto = upper(session_user) AND h.usuario = hb.usuario_chave_boleto "
                     "AND h.data = hb.data_chave_boleto AND hb.data_chave_boleto IS NOT NULL)::text "
                     "FROM kepra_fin.homologacao_boleto hb JOIN kepra_fin.historico_homologacao h "
                     "ON h.sequencial_conta_corrente = hb.sequencial_conta_corrente "
                     "WHERE hb.sequencial_conta_corrente = 41001"),
              "true");
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown[0].text.toStdString(), "ATENÇÃO! Conta Corrente em Homologação!");
    EXPECT_EQ(mensagens_.shown[0].caption.toStdString(), ".:: Advertência ::.");

    // Approved; another session's rows of the same account stay untouched.
    exec("UPDATE kepra_fin.homologacao_boleto SET homologado = 1 WHERE sequencial_conta_corrente = 41001");
    exec("INSERT INTO kepra_fin.divergencia_homologacao_row (session_key, sequencial_conta_corrente, id_especie_cobranca, "
         "campo_alterado) VALUES ('outra', 41001, 41001, 'Outra sessão')");
    // The days to protest are one piece of the key, so this change from 5 to 7 must give exactly
    // one divergence.
    exec("UPDATE kepra_fin.carteira SET dias_protesto = 7 WHERE codigo_carteira = 'D41A'");
    try {
        // Regeneration is requested because the first run left a stored boleto that could
        // otherwise be reused.
        gera(true);
        FAIL() << "a divergent title must be refused";
    } catch (const kf::Error& e) {
        EXPECT_EQ(e.message(), "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
    }
    EXPECT_TRUE(janela().VDivergenciaHomologacao);
    // The one record is from the run before approval; the refused run adds none.
    EXPECT_EQ(registros(41001), 1);
    // This relation shows the current session's divergences, so the row of session 'outra' does
    // not appear. The table with the _row ending holds the rows of both sessions.
    EXPECT_EQ(scalar("SELECT string_agg(campo_alterado || '=' || valor_antigo || '>' || valor_novo, ',') "
                     "FROM kepra_fin.divergencia_homologacao_boleto"),
              "Dias Protesto=5>7");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.divergencia_homologacao_row WHERE session_key = 'outra'"), "1");

    // The report reads the session's rows only, on Letter with the page count.
    kf::boleto_issuing::TF_Rel_DivergenciaHomologacao relatorio;
    // The query is opened before the report is built from it.
    relatorio.Q_DivergenciaHomologacaoBoleto().Open();
    auto r = relatorio.Relatorio();
    const QString pdf = dir_.filePath("divergencias.pdf");
    ASSERT_EQ(kf::report::renderToPdf(*r, pdf), 1);
    const kf::test::PdfInfo info = kf::test::pdfInfo(pdf);
    // Letter paper is 8.5 inches wide, 612 points.
    EXPECT_NEAR(info.widthPt, 612, 0.5);
    // Runs of blanks and line breaks from the PDF become single blanks, so labels of several words
    // can be found.
    const QString texto = kf::test::pdfText(pdf).simplified();
    for (const char* esperado : {"Divergências Homologação Boleto", "Dias Protesto", "Banco:", "237 - Bradesco",
                                 "Espécie Cobrança:", "Campo Alterado", "Valor Antigo", "Valor Novo", "Página 1", "de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("Outra sessão"));
}

TEST_F(EmissaoTest, AnApprovedRowWithAnEmptyKeyGivesTheCountDivergence)
{
    // The account has an approval row without a recorded key. Once approved, its zero pieces are
    // compared with the 58 of the current key, which gives the count divergence and no boleto.
    exec("UPDATE kepra_fin.homologacao_boleto SET homologado = 1 WHERE sequencial_conta_corrente = 41002");
    lista({41002});
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_THROW(gera(), kf::Error);
    EXPECT_EQ(scalar("SELECT campo_alterado || ':' || valor_antigo || ':' || valor_novo "
                     "FROM kepra_fin.divergencia_homologacao_boleto"),
              "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE:0:58");
    EXPECT_EQ(registros(41002), 0);
}

TEST_F(EmissaoTest, NotificationRowsCarryTheAttachmentAndBothAddresses)
{
    lista({41002});
    // The last argument asks for the notification. Both recipients go into one field separated by
    // ";", and the row must have exactly one attachment.
    ASSERT_TRUE(gera(false, "N", true));
    EXPECT_EQ(scalar("SELECT destinatario || '|' || remetente FROM kepra.notificacao WHERE chave = '41002'"),
              "contas@mercado.invalid;tesouraria@mercado.invalid|cobranca@demo.invalid");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.notificacao_anexo a JOIN kepra.notificacao n "
                     "ON n.id_notificacao = a.id_notificacao WHERE n.chave = '41002'"),
              "1");

    // No sender: the notification is due and none is recorded, so false.
    exec("UPDATE kepra.processo_notificacao SET remetente_default = NULL WHERE id_processo_notificacao = 41001");
    EXPECT_FALSE(janela().GerarNotificacaoEnvioBoleto(41002, true));
}

TEST_F(EmissaoTest, AFailingRecordLeavesNoRecordAndNoFile)
{
    exec("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "RAISE EXCEPTION 'gravação recusada'; END $$");
    // The insert fails when the boleto is being recorded. The typeable line on the title must be
    // undone with it, and the PDF must not stay on disk.
    exec("CREATE TRIGGER recusa BEFORE INSERT ON kepra_fin.titulo_receber_boleto FOR EACH ROW EXECUTE FUNCTION public.recusa()");
    lista({41002});
    try {
        gera();
        FAIL() << "the refused record must end the run";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("gravação recusada"), std::string::npos) << e.what();
    }
    // The three checks belong together: no record, no typeable line on the title, no file in the
    // private folder.
    EXPECT_EQ(registros(41002), 0);
    EXPECT_EQ(scalar("SELECT coalesce(linha_digitavel_boleto, '-') FROM kepra_fin.titulo_receber "
                     "WHERE sequencial_titulo_receber = 41002"),
              "-");
    const QStringList pdfs = QDir(kf::privateFolder()).entryList({"Tit*.pdf"}, QDir::Files);
    EXPECT_TRUE(pdfs.isEmpty()) << pdfs.join(",").toStdString();
}

TEST_F(EmissaoTest, TheActiveXRoadWritesTheComponentAndEndsTheRun)
{
    // The window gets its component from this factory. The recording one keeps the values set and
    // the calls made, so the test can read them back without the real component.
    janela().criaCobreBemX = [] {
        return std::unique_ptr<kf::boleto_issuing::ComponenteCobreBemX>(
            std::make_unique<kf::boleto_issuing::ComponenteCobreBemXGravado>());
    };
    // A title after the ActiveX one gets no boleto; the user is told so.
    exec("INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, "
         "codigo_empenho, sequencial_especie_titulo, codigo_cliente, numero_titulo, data_vencimento, valor, codigo_banco, "
         "sequencial_conta_corrente, id_especie_cobranca) SELECT 41004, codigo_empresa, codigo_empresa_local, codigo_empenho, "
         "sequencial_especie_titulo, codigo_cliente, '7004/1', data_vencimento, valor, codigo_banco, "
         "sequencial_conta_corrente, id_especie_cobranca FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 41002");
    // The run follows title order, not list order. Title 41003 goes to the component first and
    // ends the run with Abort, which leaves 41004 undone.
    lista({41004, 41003});
    EXPECT_THROW(gera(), kf::Abort);
    // The component prints by itself, so its own title gets no stored record either.
    EXPECT_EQ(registros(41003), 0);
    EXPECT_EQ(registros(41004), 0);
    ASSERT_FALSE(mensagens_.shown.empty());
    EXPECT_EQ(mensagens_.shown.back().text,
              "Geração encerrada pelo componente de boletos; não foram gerados os boletos dos títulos 41004.");
    // The account's counter went from 95 to 96; bank 104 drops its first character.
    auto* c = dynamic_cast<kf::boleto_issuing::ComponenteCobreBemXGravado*>(janela().CobreBemX.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->le("DocumentosCobranca[0].NossoNumero").toString(), "6");
    EXPECT_EQ(c->le("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto").toString(), "CarnetReciboTopo");
    EXPECT_EQ(c->le("CaminhoExe").toString(), "/opt/cobrebemx/imagens\\");
    EXPECT_EQ(c->le("DocumentosCobranca[0].CNPJSacado").toString(), "12345678000195");
    // Printing must be the last call, after the values have been set.
    EXPECT_EQ(c->chamadas.back(), "ImprimeBoletosSemPreview");
    // The range 1 to 100 at 95 with a warning 10 ahead.
    ASSERT_EQ(avisosFaixa_.size(), 1);
    EXPECT_TRUE(avisosFaixa_[0].startsWith("A faixa de nosso-número atual da conta corrente 00012345-0(Cobrança Caixa) "
                                           "está acabando!!"));
}

TEST_F(EmissaoTest, HandOverAnswersByPreferenceLaunchAndStoredRecords)
{
    lista({41002});
    ASSERT_TRUE(gera());
    // Nothing stored for the title: false, and nothing is shown.
    lancamentos_.clear();
    // Title 41001 was not in the run, so it has no stored boleto to hand over.
    EXPECT_FALSE(janela().ImprimeBoletoGerado(41001, true));
    EXPECT_TRUE(lancamentos_.isEmpty());
    // The user who prefers viewing gets the merged file opened, Imprimir 1.
    exec("INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, modo_emissao_documento_edoc) "
         "VALUES (41001, 'Usuário', upper(session_user), 'V')");
    ASSERT_TRUE(gera());
    EXPECT_TRUE(lancamentos_.last().startsWith("open:")) << lancamentos_.last().toStdString();
    // A failed launch answers false and says so.
    janela().lancador = [](const QString&, const QString&) { return false; };
    mensagens_.shown.clear();
    EXPECT_FALSE(janela().ImprimeBoletoGerado(41002, false));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_TRUE(mensagens_.shown[0].text.startsWith("Não foi possível imprimir o arquivo "));
    // A stored name with a folder part is written as a plain name in the private folder.
    exec("UPDATE kepra_fin.titulo_receber_boleto SET nome_arquivo = '../../etc/x.pdf' WHERE sequencial_titulo_receber = 41002");
    const QString caminho = janela().carregarBoleto(41002);
    EXPECT_EQ(caminho, QDir(kf::privateFolder()).filePath("x.pdf"));
}

TEST_F(EmissaoTest, AFailedStoredBoletoNotificationMakesTheRunFalse)
{
    lista({41002});
    ASSERT_TRUE(gera());
    exec("UPDATE kepra.processo_notificacao SET remetente_default = NULL WHERE id_processo_notificacao = 41001");
    lancamentos_.clear();
    // The stored boleto is reused, but its notification is due and cannot be recorded without a
    // sender. The run answers false and opens nothing, and the record made earlier stays.
    EXPECT_FALSE(gera(false, "N", true));
    EXPECT_TRUE(lancamentos_.isEmpty());
    EXPECT_EQ(registros(41002), 1);
}

TEST_F(EmissaoTest, MetodoEReadsCompaniesOneAndTwoAsThreeAndFour)
{
    // Companies the demo data already has are renamed, so each code has a known name to compare.
    exec("INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Um'), (2, 'Dois'), (3, 'Três'), "
         "(4, 'Quatro'), (5, 'Cinco') ON CONFLICT (codigo_empresa) DO UPDATE SET razao_social = excluded.razao_social");
    // METODO_E shifts 1 to 3 and 2 to 4 and leaves 5 alone. Under METODO_B company 1 stays company
    // 1.
    const struct {
        const char* metodo;
        int empresa;
        const char* cedente;
    } casos[] = {{"METODO_E", 1, "Três"}, {"METODO_E", 2, "Quatro"}, {"METODO_E", 5, "Cinco"}, {"METODO_B", 1, "Um"}};
    for (const auto& c : casos) {
        exec(std::string("UPDATE kepra.config_kepra SET calculo_faturamento = '") + c.metodo + "'");
        // One window serves the four cases while the setting changes between them, so the method
        // has to be taken into account when the query is opened. Closing it first makes Open run
        // again with the new company.
        kf::db::Query& q = *janela().Q_DadosCedente;
        q.Close();
        q.ParamByName("EMPRESA").SetAsInteger(c.empresa);
        q.Open();
        EXPECT_EQ(q.FieldByName("CEDENTE").AsString().toStdString(), c.cedente) << c.metodo << c.empresa;
    }
}

} // namespace
