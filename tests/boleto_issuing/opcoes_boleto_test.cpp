// The boleto options dialog on the issuing run's demo titles: the
// justification's length, option 2's base-date rules, the second click that
// reprints, the e-mail button (hidden without the company's setting, one
// notification when it generates, the failure text when that notification
// cannot be recorded) and, in batch mode, a refusal recorded as
// the title's inconsistency with the dialog closed (a database error too);
// a reprint failing in a batch raised; the service road of a "PA" title on a
// loopback server: the body's date and money texts, an escaped accent in the
// answer, and each refusal, held-back situation, non-PDF download and refused
// record leaving the title without boleto, print or file; the service's
// failure reasons reaching the batch; a failed batch print keeping no
// record; the batch print holding back "REJEITADO".
#include "boleto_issuing/emissao_faixa.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "boleto_issuing/webservice_plugboleto.h"
#include "boleto_issuing/webservice_registro.h"
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/app/errors.h"
#include "core/forms/form.h"
#include "core/util/private_folder.h"
#include "db_fixture.h"
#include "servidor_http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kf::boleto_issuing::EscolhaBoleto;
using kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto;

// The tests' fixed today. The dialog and its issuing object both receive it, so limits such as the
// day before or ten days ahead do not depend on the day of the run.
const QDate kHoje(2026, 12, 19);

// A file that does not open marks the test as failed and yields empty bytes, since an ASSERT
// cannot be used in a function that returns a value.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The receivable windows' side as the batch sees it.
struct ReceberFalso : kf::boleto_issuing::ReceberBoleto {
    // While a test sets nothing here the date is invalid, which plays the part of a list row
    // without a due date.
    QDate vencimento;
    EscolhaBoleto escolha;
    QStringList inconsistencias;
    bool erroHomologacao = false;
    int reaberturas = 0;
    // The title asked for is ignored: the answer is whatever date the test has set.
    QDate PrimeiroVencimento(double) override { return vencimento; }
    void LembraEscolha(const EscolhaBoleto& e) override { escolha = e; }
    EscolhaBoleto EscolhaLembrada() const override { return escolha; }
    void InsereInconsistencia(double titulo, const QString& m) override
    {
        // The entry reads like "41002:message". The cast to an integer matters because
        // QString::number keeps six significant digits of a double and would write a longer title
        // number in exponent form.
        inconsistencias << QString::number(qint64(titulo)) + ":" + m;
    }
    void ReabreBoletos() override { ++reaberturas; }
    // Once true the flag stays true, so a later call with false cannot hide an earlier error.
    void MarcaErroHomologacao(bool e) override { erroHomologacao = erroHomologacao || e; }
};

class OpcoesBoletoTest : public kf::test::DatabaseTest {
protected:
    // The demo rows are loaded first, then the application's database object is given the
    // fixture's own connection, and last the hooks are pointed at members of this fixture. Sharing
    // the connection lets the tests see the dialog's rows at once, and lets triggers built on
    // session-local functions act on the dialog's statements.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        exec("CREATE TABLE IF NOT EXISTS kepra.banco_demonstracao (marcado_em timestamp(0) DEFAULT LOCALTIMESTAMP(0))");
        exec("INSERT INTO kepra.banco_demonstracao DEFAULT VALUES");
        exec(le(KF_DEMO_EMISSAO_SQL).toStdString());
        database_ = std::make_unique<kf::db::Database>();
        database_->attachHandle(conn());
        qputenv("TMPDIR", dir_.filePath("tmp").toUtf8());
        // Qt takes the temporary folder from TMPDIR on Unix but does not create it, so it is made
        // here before anything writes to it.
        QDir().mkpath(dir_.filePath("tmp"));
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        kf::boleto::saida::InstalaSaidaBoletos();
        // The service is installed as a plain pointer to a member. TearDown has to take it out
        // again, because the fixture object is destroyed after each test.
        kf::setMessageService(&mensagens_);
        kf::boleto_issuing::exibicaoMensagemNossoNumero() = [](const QString&, const QVariant&) {};
        kf::boleto_issuing::InstalaReceberBoleto(&receber_);
    }
    // The order matters: the dialog goes while the hooks and the database object are still in
    // place, then the hooks are cleared, and the database object is released before the base class
    // ends the connection it was given.
    void TearDown() override
    {
        if (dialogo_)
            dialogo_->Free();
        kf::boleto_issuing::InstalaReceberBoleto(nullptr);
        kf::setMessageService(nullptr);
        qunsetenv("TMPDIR");
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Opens the dialog on a title with fixed clocks and a recording launcher, all set before the
    // title is loaded and the window shown, so that nothing read at opening uses the real date. A
    // test that opens several dialogs must free the previous one and reset dialogo_ first, because
    // the pointer here is simply overwritten.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& dialogo(int titulo = 41002)
    {
        dialogo_ = kf::forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>();
        dialogo_->hoje = [] { return kHoje; };
        dialogo_->Emissao()->relogio = [] { return QDateTime(kHoje, QTime(10, 30, 0)); };
        // No viewer or printer is started: the launcher notes "action:path" and answers true,
        // which the issuing code takes as the file having been handed over.
        dialogo_->Emissao()->lancador = [this](const QString& acao, const QString& caminho) {
            lancamentos_ << acao + ":" + caminho;
            return true;
        };
        dialogo_->setSequencialTitulo(titulo);
        dialogo_->show();
        return *dialogo_;
    }
    // Counts the boletos stored for a title. The tests use it as proof of whether a click issued
    // anything.
    int registros(int titulo = 41002)
    {
        return std::stoi(scalar("SELECT count(*) FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = " +
                                std::to_string(titulo)));
    }
    int notificacoes(int titulo = 41002)
    {
        return std::stoi(scalar("SELECT count(*) FROM kepra.notificacao WHERE tabela = 'KEPRA_FIN.TITULO_RECEBER' "
                                "AND chave = '" + std::to_string(titulo) + "'"));
    }
    // Copies the texts of the messages shown so far, in order, so a later message does not appear
    // in a list already taken.
    QStringList textos() const
    {
        QStringList t;
        for (const auto& m : mensagens_.shown)
            t << m.text;
        return t;
    }

    QTemporaryDir dir_;
    std::unique_ptr<kf::db::Database> database_;
    // Null means that no dialog is open. TearDown frees whatever is left here, so a test that
    // frees a dialog itself must also set this to null.
    TF_Titulo_Receber_Novo_Detalhe_Boleto* dialogo_ = nullptr;
    kf::RecordingMessageService mensagens_;
    ReceberFalso receber_;
    QStringList lancamentos_;
};

// Tries both sides of the limit: nine characters are refused with the warning and store nothing,
// ten are accepted.
TEST_F(OpcoesBoletoTest, TheJustificationNeedsTenCharacters)
{
    struct Caso {
        const char* justificativa;
        int registros;
    };
    for (const Caso& c : {Caso{"123456789", 0}, Caso{"1234567890", 1}}) {
        // The table is cleared in each round, since a boleto left from another round would falsify
        // the count and could turn the click into a reprint.
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        mensagens_.shown.clear();
        auto& d = dialogo();
        EXPECT_EQ(d.edtDataBase->Date(), kHoje);
        d.mmJustificativa->SetText(QString::fromUtf8(c.justificativa));
        d.B_Visualiza->click();
        EXPECT_EQ(registros(), c.registros) << c.justificativa;
        // The warning must appear exactly when nothing was stored, so one comparison covers both
        // rounds.
        EXPECT_EQ(textos().contains(QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. "
                                                   "Por favor verifique.")),
                  c.registros == 0);
        EXPECT_EQ(d.getNovoBoletoGerado(), c.registros == 1);
        dialogo_->Free();
        dialogo_ = nullptr;
    }
    // The choice is remembered for the batch.
    EXPECT_EQ(receber_.escolha.ImprimeVisualiza, "V");
    // The fixture keeps the last choice it was given, here that of the accepted round.
    EXPECT_EQ(receber_.escolha.Justificativa, "1234567890");
    EXPECT_EQ(receber_.escolha.DataBase, kHoje);
}

// Option 2 proposes the later of today and the first due date, and refuses an earlier date. Which
// of the two limits applies decides the wording of the refusal.
TEST_F(OpcoesBoletoTest, OptionTwoBaseDateRules)
{
    struct Caso {
        QDate vencimento;  // first due date of the list's row
        QDate proposta;    // the base date the option proposes
        QDate base;        // the base date typed
        const char* aviso; // "" when accepted
    };
    // With today at 19/12/2026, a due date of 14/11/2025 is past, so today is the limit and 18/12
    // is refused. A due date of 29/12 becomes the limit itself: 24/12 is refused although it lies
    // after today, and 29/12 is accepted, so the limit is included. Without a due date, today is
    // the limit again.
    const Caso casos[] = {
        {QDate(2025, 11, 14), kHoje, kHoje.addDays(-1), "A Data Base não pode ser menor que a data corrente!"},
        {kHoje.addDays(10), kHoje.addDays(10), kHoje.addDays(5), "A Data Base não pode ser menor que a data de vencimento!"},
        {QDate(), kHoje, kHoje.addDays(-3), "A Data Base não pode ser menor que a data corrente!"},
        {kHoje.addDays(10), kHoje.addDays(10), kHoje.addDays(10), ""},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        mensagens_.shown.clear();
        receber_.vencimento = c.vencimento;
        auto& d = dialogo();
        d.mmJustificativa->SetText(QStringLiteral("segunda via pedida"));
        d.rdgValorDocumento->SetItemIndex(2);
        // The click handler is called directly and puts the proposed date in the field. The typed
        // date has to be set after it, or the proposal would take its place.
        d.rdgValorDocumentoClick(d.rdgValorDocumento);
        EXPECT_EQ(d.edtDataBase->Date(), c.proposta);
        d.edtDataBase->SetDate(c.base);
        d.B_Imprime->click();
        const QString aviso = QString::fromUtf8(c.aviso);
        if (aviso.isEmpty()) {
            EXPECT_EQ(registros(), 1);
        } else {
            EXPECT_EQ(registros(), 0);
            ASSERT_FALSE(mensagens_.shown.empty());
            EXPECT_EQ(mensagens_.shown.back().text, aviso);
            // A refused date is shown as information, not as an error.
            EXPECT_EQ(mensagens_.shown.back().type, kf::MsgType::Information);
        }
        dialogo_->Free();
        dialogo_ = nullptr;
    }
}

// The first click stores the boleto and locks the value options. The second finds it already
// generated and opens it again: two launches, still one record.
TEST_F(OpcoesBoletoTest, ASecondVisualizaPreviewsTheSameBoleto)
{
    auto& d = dialogo();
    d.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
    d.B_Visualiza->click();
    ASSERT_EQ(registros(), 1);
    EXPECT_FALSE(d.rdgValorDocumento->isEnabled());
    d.B_Visualiza->click();
    EXPECT_EQ(registros(), 1);
    ASSERT_EQ(lancamentos_.size(), 2);
    // The action before the colon tells a preview from a print, so the repeated click must still
    // be "open".
    EXPECT_TRUE(lancamentos_[1].startsWith("open:")) << lancamentos_[1].toStdString();
}

TEST_F(OpcoesBoletoTest, EnviaNeedsTheCompanysSettingAndRecordsOneNotification)
{
    exec("UPDATE kepra_fin.parametros SET enviar_email_boleto = 0 WHERE codigo_empresa = 41001");
    auto& sem = dialogo();
    EXPECT_FALSE(sem.B_Envia->isVisible());
    EXPECT_FALSE(sem.B_Envia->isEnabled());
    sem.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
    // Qt ignores click() on a disabled button, so the handler is called directly. The
    // justification is long enough, which leaves the company's setting as the reason why nothing
    // is generated.
    sem.B_EnviaClick(sem.B_Envia);
    EXPECT_EQ(registros(), 0);
    dialogo_->Free();
    dialogo_ = nullptr;

    exec("UPDATE kepra_fin.parametros SET enviar_email_boleto = 1 WHERE codigo_empresa = 41001");
    auto& com = dialogo();
    ASSERT_TRUE(com.B_Envia->isVisible());
    // The e-mail button's own warning.
    com.mmJustificativa->SetText(QStringLiteral("curta"));
    com.B_Envia->click();
    // The comparison is letter for letter, and this text is not the same as the one Imprime and
    // Visualiza show.
    EXPECT_EQ(textos().last(), QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. "
                                              "Por favor verifique."));
    com.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
    com.B_Envia->click();
    // The refused click before this one stored nothing, so the single record and the single
    // notification both come from the second click.
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(notificacoes(), 1);
    EXPECT_EQ(textos().last(), QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
}

// Envia generates the boleto, then its notification cannot be recorded: the
// failure is said, the boleto stays and no notification nor attachment row
// is left. A second Envia only tries the notification again.
TEST_F(OpcoesBoletoTest, EnviaWhoseNotificationFailsSaysSoAndLeavesNoNotification)
{
    // One way to make the notification fail: falha is the SQL that causes it and desfaz the SQL
    // that restores the demo data for the next case.
    struct Caso {
        const char* nome;
        const char* falha;
        const char* desfaz;
        const char* aviso; // shown before the failure text ("" none)
    };
    // The cases break the notification at different points: no default sender, no address of type
    // "FI" for the recipient, and a database error when the attachment row is inserted. In the
    // last one the trigger function lives in pg_temp, which belongs to one session; it works
    // because the dialog uses the test's connection. Dropping the trigger is enough to undo it,
    // and the function ends with the session.
    const Caso casos[] = {
        {"no sender", "UPDATE kepra.processo_notificacao SET remetente_default = NULL WHERE id_processo_notificacao = 41001",
         "UPDATE kepra.processo_notificacao SET remetente_default = 'cobranca@demo.invalid' "
         "WHERE id_processo_notificacao = 41001",
         ""},
        {"no \"FI\" address", "UPDATE kepra_ven.entidade_email SET tipo_mail = 'CP' WHERE id_entidade = 41001",
         "UPDATE kepra_ven.entidade_email SET tipo_mail = 'FI' WHERE id_entidade = 41001", ""},
        {"attachment refused",
         "CREATE FUNCTION pg_temp.recusa_anexo() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN RAISE EXCEPTION 'anexo recusado'; END $$;"
         "CREATE TRIGGER recusa_anexo BEFORE INSERT ON kepra.notificacao_anexo "
         "FOR EACH ROW EXECUTE FUNCTION pg_temp.recusa_anexo()",
         "DROP TRIGGER recusa_anexo ON kepra.notificacao_anexo", "Erro ao gerar Anexo Notificação. Erro: "},
    };
    const QString falhou = QStringLiteral("Falha ao gerar Notificação de Envio de E-mail.");
    const QString naoGerada = QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do "
                                             "destinatário para o tipo Financeiro está preenchido!");
    for (const Caso& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        exec(c.falha);
        mensagens_.shown.clear();
        auto& d = dialogo();
        // If the demo data had the e-mail setting off, the clicks below would do nothing and the
        // counts would mislead, so the test stops here.
        ASSERT_TRUE(d.B_Envia->isVisible()) << c.nome;
        d.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
        d.B_Envia->click();
        // The boleto and its notification do not stand or fall together: the record stays and
        // counts as newly generated, while the notification side must be left without rows.
        EXPECT_EQ(registros(), 1) << c.nome;
        EXPECT_TRUE(d.getNovoBoletoGerado()) << c.nome;
        EXPECT_EQ(notificacoes(), 0) << c.nome;
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra.notificacao_anexo"), "0") << c.nome;
        ASSERT_FALSE(mensagens_.shown.empty()) << c.nome;
        EXPECT_EQ(mensagens_.shown.back().text, falhou) << c.nome;
        EXPECT_EQ(mensagens_.shown.back().type, kf::MsgType::Error) << c.nome;
        const QStringList t = textos();
        EXPECT_EQ(t.count(falhou), 1) << c.nome;
        // A database error adds a message of its own just before the general failure text, hence
        // the look at the last but one. In the other two cases no such message may appear.
        if (*c.aviso) {
            ASSERT_GE(t.size(), 2) << c.nome;
            EXPECT_TRUE(t[t.size() - 2].startsWith(QString::fromUtf8(c.aviso))) << t[t.size() - 2].toStdString();
            EXPECT_TRUE(t[t.size() - 2].contains(QStringLiteral("anexo recusado"))) << t[t.size() - 2].toStdString();
        } else {
            EXPECT_TRUE(t.filter(QStringLiteral("Erro ao gerar")).isEmpty()) << t.join(" / ").toStdString();
        }

        // The boleto now exists, so this click goes straight to the notification. It fails again
        // for the same cause but with another text, and the record count stays at 1.
        d.B_Envia->click();
        EXPECT_EQ(registros(), 1) << c.nome;
        EXPECT_EQ(notificacoes(), 0) << c.nome;
        EXPECT_EQ(textos().last(), naoGerada) << c.nome;
        dialogo_->Free();
        dialogo_ = nullptr;
        // Undone after the dialog is closed, so the next case starts with its own fault alone.
        exec(c.desfaz);
    }
}

// Locking the option empties the base date, makes it read-only and disables the value choice.
// Visualiza then issues without a date or a justification, for the title's own value of 820.00.
TEST_F(OpcoesBoletoTest, AValueOptionLockedByTheDetailNeedsNoDateNorJustification)
{
    auto& d = dialogo();
    d.habilitaOpcaoValorDocumento(true);
    EXPECT_FALSE(d.edtDataBase->Date().isValid());
    EXPECT_TRUE(d.edtDataBase->ReadOnly());
    EXPECT_FALSE(d.rdgValorDocumento->isEnabled());
    d.B_Visualiza->click();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(scalar("SELECT valor_boleto FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002"),
              "820.00");
}

// The same refusal that is shown as a message outside a batch goes to the list of inconsistencies
// here, and no message may appear, since it would hold up the batch. The dialog closes by itself.
TEST_F(OpcoesBoletoTest, BatchRefusalBecomesTheTitlesInconsistencyAndClosesTheDialog)
{
    auto& d = dialogo();
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    // The text is longer than ten characters, so the date of 18/12/2026 is the one reason left for
    // a refusal.
    d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
    d.rdgValorDocumento->SetItemIndex(2);
    d.edtDataBase->SetDate(kHoje.addDays(-1));
    d.B_Imprime->click();
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(receber_.inconsistencias, QStringList{"41002:A Data Base não pode ser menor que a data corrente!"});
    EXPECT_FALSE(d.isVisible());
}

// The database refuses every boleto record.
const char* const kRecusaRegistro = R"(
  CREATE FUNCTION kepra_fin.recusa_boleto_teste() RETURNS trigger LANGUAGE plpgsql AS $$
  BEGIN RAISE EXCEPTION 'registro de boleto recusado'; END $$;
  CREATE TRIGGER recusa_boleto_teste BEFORE INSERT ON kepra_fin.titulo_receber_boleto
    FOR EACH ROW EXECUTE FUNCTION kepra_fin.recusa_boleto_teste();)";

// A database error of the issuing steps is, in a batch, the title's
// inconsistency as any other: the dialog closes and the batch goes on.
TEST_F(OpcoesBoletoTest, ADatabaseErrorInABatchBecomesTheTitlesInconsistency)
{
    // The trigger makes the insert itself fail, so the error comes from the database in the middle
    // of issuing and not from a check the dialog makes beforehand.
    exec(kRecusaRegistro);
    auto& d = dialogo();
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
    d.B_Imprime->click();
    // The query runs on the connection that has just failed. PostgreSQL rejects statements in a
    // failed transaction until it is rolled back, so an answer here also shows that the issuing
    // code left the connection usable.
    EXPECT_EQ(registros(), 0);
    ASSERT_EQ(receber_.inconsistencias.size(), 1);
    EXPECT_TRUE(receber_.inconsistencias.at(0).startsWith("41002:"));
    // The database's own message has more text around the trigger's words, so the entry is
    // searched for them and not compared whole.
    EXPECT_TRUE(receber_.inconsistencias.at(0).contains("registro de boleto recusado"))
        << receber_.inconsistencias.at(0).toStdString();
    EXPECT_FALSE(d.getNovoBoletoGerado());
    EXPECT_FALSE(d.isVisible());
}

// With the value locked to the title's (no base date to give), Envia still
// asks for the justification and then generates.
TEST_F(OpcoesBoletoTest, EnviaWithTheBaseDateLockedChecksOnlyTheJustification)
{
    exec("UPDATE kepra_fin.parametros SET enviar_email_boleto = 1 WHERE codigo_empresa = 41001");
    auto& d = dialogo();
    d.habilitaOpcaoValorDocumento(true);
    d.mmJustificativa->SetText(QStringLiteral("curta"));
    d.B_Envia->click();
    EXPECT_EQ(registros(), 0);
    // The whole list is compared, so a second warning, for instance about the empty base date,
    // would fail the test.
    EXPECT_EQ(textos(), QStringList{QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. "
                                                   "Por favor verifique.")});
    d.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
    d.B_Envia->click();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(notificacoes(), 1);
    EXPECT_EQ(textos().last(), QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
}

// A reprint of the recorded boleto: in a batch each failure is raised (the
// batch records it), otherwise shown and answered false.
TEST_F(OpcoesBoletoTest, AReprintFailureIsRaisedInABatchAndShownOtherwise)
{
    // The stored boleto is written directly, without the dialog. Title 41001 gets none and serves
    // as the case with nothing to reprint.
    exec("INSERT INTO kepra_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, boleto_impresso,"
         " data_criacao, origem) VALUES (41002, 'b.pdf', '%PDF-1.4', now(), 'M')");
    struct Caso {
        int titulo;
        bool lote;
        bool entrega; // the launcher hands the file over
        const char* falha; // "" when printed; %1 the file
    };
    // For title 41002 the launcher's answer decides the result: a file not handed over is raised
    // in a batch and shown outside one. For title 41001 there is no boleto: a batch gets an error
    // naming the title, while outside a batch the call just answers false and shows nothing.
    const Caso casos[] = {
        {41002, false, true, ""},
        {41002, true, true, ""},
        {41002, true, false, "Não foi possível imprimir o arquivo %1."},
        {41002, false, false, "Não foi possível imprimir o arquivo %1."},
        {41001, true, true, "Não existe Boleto Gerado para o título 41001."},
        {41001, false, true, ""},
    };
    for (const Caso& c : casos) {
        mensagens_.shown.clear();
        kf::boleto_issuing::TF_eDocImpressaoBoleto emissao;
        emissao.ImpressaoBoletoPelaTelaTituloReceber = c.lote;
        QString entregue;
        // The launcher keeps the path it receives, because the expected message has to name the
        // same file and the path is known only at run time.
        emissao.lancador = [&](const QString&, const QString& caminho) {
            entregue = caminho;
            return c.entrega;
        };
        QString erro;
        bool impresso = false;
        try {
            impresso = emissao.ImprimeBoletoGerado(c.titulo, false);
        } catch (const kf::Error& e) {
            erro = e.message();
        }
        // Only the texts about an unprinted file have a %1. QString::arg leaves the others as they
        // are, apart from a warning in the log.
        const QString falha = QString::fromUtf8(c.falha).arg(entregue);
        const QString desc = QStringLiteral("%1 %2 %3").arg(c.titulo).arg(c.lote).arg(c.entrega);
        // An empty falha is not enough to expect true: the last case has no message either and
        // still answers false.
        EXPECT_EQ(impresso, falha.isEmpty() && c.titulo == 41002) << desc.toStdString();
        EXPECT_EQ(erro, c.lote ? falha : QString()) << desc.toStdString();
        // A failure takes exactly one road. In a batch the message list must be empty, outside a
        // batch no exception may come.
        EXPECT_EQ(textos(), !c.lote && !falha.isEmpty() ? QStringList{falha} : QStringList{}) << desc.toStdString();
    }
}

// The service road of title 41002 with its account registering through the
// service, on a loopback server; the title holds an identifier from before.
class ServicoBoletoTest : public OpcoesBoletoTest {
protected:
    // The base SetUp has to run first, because it loads the account changed here. The variables
    // are set before the service is installed, so it finds the loopback address and the zero
    // waits.
    void SetUp() override
    {
        OpcoesBoletoTest::SetUp();
        exec("UPDATE kepra_fin.conta_corrente SET tipo_remessa = 'PA' WHERE sequencial_conta_corrente = 41002");
        for (const auto& [nome, valor] : ambiente())
            qputenv(nome, valor);
        kf::boleto_issuing::InstalaServicoBoleto();
    }
    // The reverse order of SetUp: the service is taken out, then its variables, and the database
    // goes last.
    void TearDown() override
    {
        kf::boleto_issuing::servicoBoleto() = nullptr;
        for (const auto& [nome, valor] : ambiente())
            qunsetenv(nome);
        OpcoesBoletoTest::TearDown();
    }
    // SetUp and TearDown both walk this list, so a variable added here is also removed again. The
    // waits are zero so that the service's pauses do not slow the tests.
    std::vector<std::pair<const char*, QByteArray>> ambiente() const
    {
        return {{"KF_PLUGBOLETO_URL", servidor_.url().toUtf8()},
                {"KF_PLUGBOLETO_ESPERA_BOLETO_MS", "0"},
                {"KF_PLUGBOLETO_ESPERA_LOTE_MS", "0"}};
    }
    // Imprime on title 41002's dialog, in a batch or not; the launcher given
    // replaces the recording one.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& imprime(bool lote, kf::boleto_issuing::LancadorArquivo lancador = {})
    {
        auto& d = dialogo();
        // An empty function object counts as false, so without an argument the recording launcher
        // set by dialogo stays in place.
        if (lancador)
            d.Emissao()->lancador = std::move(lancador);
        // The batch flag has to be set before the click, since it decides whether a failure is
        // recorded or shown.
        d.ImpressaoBoletoPelaTelaTituloReceber = lote;
        d.mmJustificativa->SetText(QStringLiteral("registro pelo serviço"));
        d.B_Imprime->click();
        return d;
    }
    void fechaDialogo()
    {
        // The pointer is reset as well, so TearDown does not free the same dialog twice.
        dialogo_->Free();
        dialogo_ = nullptr;
    }
    // The files of the private folder.
    QStringList arquivos() const { return QDir(kf::privateFolder()).entryList(QDir::Files); }

    kf::test::ServidorHttpTeste servidor_;
};

const QByteArray kPdf = "%PDF-1.4\n%%EOF\n";
// The answer to a situation query that lets the print go on.
const QByteArray kSalvo = R"({"_dados":[{"situacao":"SALVO","idintegracao":"PB-1"}]})";
// The answer to a print request: the protocol with which the finished PDF is then fetched.
const QByteArray kProtocolo = R"({"_dados":{"protocolo":"P1"}})";
const kf::test::RespostaHttpTeste kPdfServico{200, kPdf, "application/pdf"};
const QByteArray kIncluido =
    R"({"_dados":{"_sucesso":[{"idintegracao":"PB-1","mensagem":"Inclus\u00e3o conclu\u00edda"}],"_falha":[]}})";

// Each answer of the service, in a batch and interactively: what the title
// is left with. Only a registered, printable boleto whose PDF came is stored,
// printed and taken for a new boleto; the identifier from before is never
// printed in its place.
TEST_F(ServicoBoletoTest, OnlyARegisteredPrintedBoletoIsStoredAndPrinted)
{
    // A known number is written to the title, because the refusal text quotes it and the expected
    // message is spelled out in full.
    const std::string nosso = "41002777";
    exec("UPDATE kepra_fin.titulo_receber SET numero_titulo_banco = '" + nosso + "' WHERE sequencial_titulo_receber = 41002");
    const QString recusado = QStringLiteral("Boleto com título nosso número 41002777 não foi incluído. ");
    const QByteArray salvo = R"({"_dados":[{"situacao":"SALVO","idintegracao":"PB-1"}]})";
    const QByteArray protocolo = R"({"_dados":{"protocolo":"P1"}})";
    // One scripted conversation with the service. The number of requests, pedidos, tells how far
    // the road went before it stopped.
    struct Caso {
        const char* nome;
        bool lote;
        std::vector<kf::test::RespostaHttpTeste> respostas;
        QString falha; // "" when the boleto was made
        int pedidos;
        const char* preparo = "";
    };
    // The good case takes seven requests: the registration, then situation, print request and PDF,
    // and the same three again for the batch print. Failures stop earlier: a refused registration
    // after 1, a held-back situation after 2, a download that is not a PDF after 4. The refused
    // record also stops at 4, because the insert comes after the first PDF and before the batch
    // print. The situation "falha" arrives in lower case and is named in upper case.
    const std::vector<Caso> casos{
        {"registrado", true,
         {{200, kIncluido}, {200, salvo}, {200, protocolo}, {200, kPdf, "application/pdf"}, {200, salvo}, {200, protocolo},
          {200, kPdf, "application/pdf"}},
         {}, 7},
        {"403", true, {{403, "{}"}}, recusado + "Número do Banco, Conta e/ou Dígito Verificador Inválidos.", 1},
        {"403 fora do lote", false, {{403, "{}"}}, recusado + "Número do Banco, Conta e/ou Dígito Verificador Inválidos.", 1},
        {"sucesso vazio", true,
         {{200, R"({"_dados":{"_sucesso":[],"_falha":[{"_erro":{"erros":{"SacadoCPFCNPJ":"inv\u00e1lido"}}}]}})"}},
         recusado + "Ocorreu um erro:\"SacadoCPFCNPJ\":\"inválido\"", 1},
        {"rejeitado", true, {{200, kIncluido}, {200, R"({"_dados":[{"situacao":"REJEITADO","idintegracao":"PB-1"}]})"}},
         QStringLiteral("O boleto PB-1 está na situação REJEITADO e não foi impresso."), 2},
        {"rejeitado fora do lote", false,
         {{200, kIncluido}, {200, R"({"_dados":[{"situacao":"falha","idintegracao":"PB-1"}]})"}},
         QStringLiteral("O boleto PB-1 está na situação FALHA e não foi impresso."), 2},
        {"download não é PDF", true, {{200, kIncluido}, {200, salvo}, {200, protocolo}, {200, R"({"_dados":"erro"})"}},
         QStringLiteral("A resposta do serviço de registro de boletos não é um documento PDF."), 4},
        {"registro recusado", true, {{200, kIncluido}, {200, salvo}, {200, protocolo}, {200, kPdf, "application/pdf"}},
         QStringLiteral("registro de boleto recusado"), 4, kRecusaRegistro},
    };
    for (const Caso& c : casos) {
        // Removes the fault a former round may have installed. The trigger goes first because
        // PostgreSQL does not drop a function that a trigger still uses.
        exec("DROP TRIGGER IF EXISTS recusa_boleto_teste ON kepra_fin.titulo_receber_boleto");
        exec("DROP FUNCTION IF EXISTS kepra_fin.recusa_boleto_teste()");
        if (*c.preparo)
            exec(c.preparo);
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        // Each round starts with an old identifier on the title, so the success case can show that
        // it was replaced by PB-1.
        exec("UPDATE kepra_fin.titulo_receber SET id_integracao_plugboleto = 'PB-ANTIGO' WHERE sequencial_titulo_receber = 41002");
        // The folder is emptied, so any file found after the click was left by this round.
        for (const QString& f : arquivos())
            QFile::remove(QDir(kf::privateFolder()).filePath(f));
        servidor_.limpaPedidos();
        servidor_.defineRespostas(c.respostas);
        mensagens_.shown.clear();
        receber_.inconsistencias.clear();
        lancamentos_.clear();

        auto& d = dialogo();
        d.ImpressaoBoletoPelaTelaTituloReceber = c.lote;
        d.mmJustificativa->SetText(QStringLiteral("registro pelo serviço"));
        d.B_Imprime->click();

        // Stopping at the right request matters as much as the message: one request too many would
        // mean going on after a refusal.
        EXPECT_EQ(servidor_.pedidos().size(), size_t(c.pedidos)) << c.nome;
        EXPECT_EQ(d.getNovoBoletoGerado(), c.falha.isEmpty()) << c.nome;
        EXPECT_EQ(registros(), c.falha.isEmpty() ? 1 : 0) << c.nome;
        if (c.falha.isEmpty()) {
            ASSERT_EQ(lancamentos_.size(), 1) << c.nome;
            EXPECT_TRUE(lancamentos_[0].endsWith("/TARVESINPlugBoleto.pdf")) << lancamentos_[0].toStdString();
            EXPECT_EQ(scalar("SELECT id_integracao_plugboleto FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 41002"),
                      "PB-1");
            EXPECT_TRUE(receber_.inconsistencias.isEmpty()) << c.nome;
        } else {
            // Nothing printed, stored or left in the private folder.
            EXPECT_TRUE(lancamentos_.isEmpty()) << c.nome;
            // This also covers the refused record, where a good PDF had already arrived before the
            // insert failed.
            EXPECT_EQ(arquivos(), QStringList{}) << c.nome;
            if (c.lote) {
                ASSERT_EQ(receber_.inconsistencias.size(), 1) << c.nome;
                // Only the beginning is compared, since a database error carries further text
                // after the trigger's words.
                EXPECT_TRUE(receber_.inconsistencias.at(0).startsWith("41002:" + c.falha))
                    << c.nome << ": " << receber_.inconsistencias.at(0).toStdString();
            } else {
                EXPECT_TRUE(receber_.inconsistencias.isEmpty()) << c.nome;
                ASSERT_FALSE(mensagens_.shown.empty()) << c.nome;
                EXPECT_EQ(mensagens_.shown.back().type, kf::MsgType::Error) << c.nome;
                EXPECT_TRUE(mensagens_.shown.back().text.startsWith(c.falha)) << c.nome;
            }
        }
        dialogo_->Free();
        dialogo_ = nullptr;
    }
}

// The service's own failures on the print road: a print answered "FALHA"
// (its reason queried) and an HTTP 400, 403 or 404 of the batch print. In a
// batch the title's inconsistency names the service's warning and reason;
// interactively the warning, then the reason. The title keeps no record.
TEST_F(ServicoBoletoTest, TheServicesFailureReasonReachesTheBatch)
{
    // This warning ends with a full stop, while the one below ends with a space. The difference
    // matters where a batch joins the warning and the reason into one text.
    const QString falha = QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.");
    const QString aviso = QStringLiteral("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ");
    struct Caso {
        const char* nome;
        std::vector<kf::test::RespostaHttpTeste> respostas;
        QString aviso, motivo;
    };
    // In the first case the print request itself is answered "FALHA", and a fourth request asks
    // for the reason. The others let the first print succeed and fail in the batch print: the
    // situation query is the 5th request, the print request the 6th and the download the 7th. For
    // those the reason is the HTTP status followed by the body, or the status alone when the body
    // is empty.
    const std::vector<Caso> casos{
        {"falha",
         {{200, kIncluido}, {200, kSalvo}, {200, R"({"_dados":{"situacao":"FALHA"}})"},
          {200, R"({"_dados":[{"situacao":"FALHA","idintegracao":"PB-1","motivo":"CEP do sacado inv\u00e1lido"}]})"}},
         falha, QStringLiteral("CEP do sacado inválido")},
        {"400 no pedido do lote",
         {{200, kIncluido}, {200, kSalvo}, {200, kProtocolo}, kPdfServico, {200, kSalvo},
          {400, R"({"_mensagem":"Boletos inválidos"})"}},
         aviso, QStringLiteral("(HTTP 400) {\"_mensagem\":\"Boletos inválidos\"}")},
        {"403 na consulta do lote", {{200, kIncluido}, {200, kSalvo}, {200, kProtocolo}, kPdfServico, {403, "Acesso negado"}},
         aviso, QStringLiteral("(HTTP 403) Acesso negado")},
        {"404 no download do lote",
         {{200, kIncluido}, {200, kSalvo}, {200, kProtocolo}, kPdfServico, {200, kSalvo}, {200, kProtocolo}, {404, ""}},
         aviso, QStringLiteral("(HTTP 404)")},
    };
    for (const Caso& c : casos)
        for (bool lote : {true, false}) {
            const std::string nome = std::string(c.nome) + (lote ? " no lote" : " fora do lote");
            exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
            servidor_.limpaPedidos();
            servidor_.defineRespostas(c.respostas);
            mensagens_.shown.clear();
            receber_.inconsistencias.clear();
            lancamentos_.clear();

            auto& d = imprime(lote);

            // As many requests as scripted answers: the road went up to the failing one and asked
            // nothing after it.
            EXPECT_EQ(servidor_.pedidos().size(), c.respostas.size()) << nome;
            EXPECT_FALSE(d.getNovoBoletoGerado()) << nome;
            // In the three HTTP cases the first PDF had already come when the batch print failed,
            // so this also checks that no record outlives that failure.
            EXPECT_EQ(registros(), 0) << nome;
            EXPECT_TRUE(lancamentos_.isEmpty()) << nome;
            if (lote) {
                // Exactly one space separates the two parts. The first warning gets one added,
                // giving "verifique os dados do título. CEP do sacado inválido"; the second
                // already ends with its own.
                const QString juntos = (c.aviso.endsWith(' ') ? c.aviso : c.aviso + ' ') + c.motivo;
                EXPECT_EQ(receber_.inconsistencias, QStringList{"41002:" + juntos}) << nome;
            } else {
                EXPECT_TRUE(receber_.inconsistencias.isEmpty()) << nome;
                // Outside a batch the two parts stay apart: first a warning with the general text,
                // then an error with the reason.
                ASSERT_EQ(mensagens_.shown.size(), 2u) << nome;
                EXPECT_EQ(mensagens_.shown[0].type, kf::MsgType::Warning) << nome;
                EXPECT_EQ(mensagens_.shown[0].text, c.aviso) << nome;
                EXPECT_EQ(mensagens_.shown[1].type, kf::MsgType::Error) << nome;
                EXPECT_EQ(mensagens_.shown[1].text, c.motivo) << nome;
            }
            fechaDialogo();
        }
}

// The "pb_" record goes with its batch print: a batch print that fails
// after the record (a download that is not a PDF, a file the launcher could
// not print) leaves the title without a record, and the next attempt prints
// and records it.
TEST_F(ServicoBoletoTest, AFailedBatchPrintLeavesNoRecordAndTheNextAttemptPrints)
{
    struct Caso {
        const char* nome;
        QByteArray download; // the batch print's answer
        bool entrega;        // the launcher hands the file over
        QString falha;       // "" when printed
    };
    // The order counts, because the rounds share the title and nothing is deleted between them.
    // Had a failed round left its record, the next one would not start as a new issue.
    const Caso casos[] = {
        {"download não é PDF", R"({"_dados":"erro"})", true,
         QStringLiteral("A resposta do serviço de registro de boletos não é um documento PDF.")},
        {"não impresso", kPdf, false, QStringLiteral("Não foi possível imprimir o arquivo ")},
        {"nova tentativa", kPdf, true, QString()},
    };
    for (const Caso& c : casos) {
        servidor_.limpaPedidos();
        // The first six answers are good in every round; only the seventh, the batch print's
        // download, changes. The failures therefore come as late as possible, after the
        // registration and the first PDF.
        servidor_.defineRespostas({{200, kIncluido}, {200, kSalvo}, {200, kProtocolo}, kPdfServico, {200, kSalvo}, {200, kProtocolo},
                                   {200, c.download, c.download == kPdf ? "application/pdf" : "application/json"}});
        receber_.inconsistencias.clear();
        // The lambda refers to the loop's case and the dialog keeps it, so the dialog has to be
        // closed before the round ends.
        auto& d = imprime(true, [&](const QString&, const QString&) { return c.entrega; });
        // Seven also in the last round: the retry goes through the whole road, registration
        // included, and does not resume halfway.
        EXPECT_EQ(servidor_.pedidos().size(), 7u) << c.nome;
        EXPECT_EQ(registros(), c.falha.isEmpty() ? 1 : 0) << c.nome;
        EXPECT_EQ(d.getNovoBoletoGerado(), c.falha.isEmpty()) << c.nome;
        if (c.falha.isEmpty()) {
            EXPECT_TRUE(receber_.inconsistencias.isEmpty()) << c.nome;
            // The name's beginning shows that the stored boleto came from the service.
            EXPECT_EQ(scalar("SELECT nome_arquivo LIKE 'pb_%' FROM kepra_fin.titulo_receber_boleto "
                             "WHERE sequencial_titulo_receber = 41002"),
                      "t");
        } else {
            ASSERT_EQ(receber_.inconsistencias.size(), 1) << c.nome;
            EXPECT_TRUE(receber_.inconsistencias[0].startsWith("41002:" + c.falha))
                << receber_.inconsistencias[0].toStdString();
        }
        fechaDialogo();
    }
}

// A service print's record takes the amount in whole cents, exactly.
TEST_F(ServicoBoletoTest, TheRecordTakesTheAmountInWholeCents)
{
    // The amount is an integer count of cents, so no binary fraction takes part. The small values
    // check the padding: 30 gives 0.30, 5 gives 0.05, and zero is stored as 0.00 and not as null.
    const struct {
        qint64 centavos;
        const char* gravado;
    } casos[] = {{123450, "1234.50"}, {30, "0.30"}, {5, "0.05"}, {0, "0.00"}};
    for (const auto& c : casos) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        // The record is written by a direct call with made-up data, so neither the dialog nor the
        // service takes part.
        kf::boleto_issuing::TDadosBoleto dados;
        dados.sequencialTitulo = 41002;
        dados.valorBoleto = c.centavos;
        dados.nomeArquivo = QStringLiteral("pb_19-12-2026_PB-1.pdf");
        dados.arquivoBoleto = kPdf;
        kf::boleto_issuing::GravaBoletoPlugBoleto(dados, QStringLiteral("FINANCEIRO"), QStringLiteral("justificativa"));
        // The cast to text makes the comparison cover both decimal places as they are stored.
        EXPECT_EQ(scalar("SELECT valor_boleto::text FROM kepra_fin.titulo_receber_boleto "
                         "WHERE sequencial_titulo_receber = 41002"),
                  c.gravado)
            << c.centavos;
    }
}

// The registration's body: the title's dates as the dataset shows them, its
// value as money, the nosso número.
TEST_F(ServicoBoletoTest, TheBodyCarriesTheDatasetsDateAndMoneyTexts)
{
    // A 403 ends the road at the first request, so the registration is the one body to look at.
    servidor_.defineRespostas({{403, "{}"}});
    auto& d = dialogo();
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    d.mmJustificativa->SetText(QStringLiteral("registro pelo serviço"));
    d.B_Imprime->click();
    ASSERT_EQ(servidor_.pedidos().size(), 1u);
    // The bytes are read as Latin-1 and turned into UTF-8, the encoding Qt's JSON parser expects.
    // The body is an array, and the title is its first element.
    const QJsonObject boleto =
        QJsonDocument::fromJson(QString::fromLatin1(servidor_.pedidos().at(0).corpo).toUtf8()).array().at(0).toObject();
    EXPECT_EQ(boleto.value(QStringLiteral("TituloDataEmissao")).toString(), QStringLiteral("01/10/2025"));
    EXPECT_EQ(boleto.value(QStringLiteral("TituloDataVencimento")).toString(), QStringLiteral("14/11/2025"));
    // The service gets a decimal comma, whereas the database gives the same amount as 820.00.
    EXPECT_EQ(boleto.value(QStringLiteral("TituloValor")).toString(), QStringLiteral("820,00"));
    // The expected number is read after the click, so the body is compared with what the title
    // holds at that point.
    EXPECT_EQ(boleto.value(QStringLiteral("TituloNossoNumero")).toString(),
              QString::fromStdString(scalar("SELECT numero_titulo_banco FROM kepra_fin.titulo_receber"
                                            " WHERE sequencial_titulo_receber = 41002")));
}

// The batch print: boletos held back are left out of the print request and
// named after the others were printed; with none printable nothing is asked.
TEST_F(ServicoBoletoTest, TheBatchPrintHoldsBackRejectedBoletos)
{
    QTemporaryDir pasta;
    struct Caso {
        QByteArray consulta;
        const char* pedido; // the print request's body, "" when none
        QString erro;
    };
    // In the first case A is asked for alone and B is named; in the second both are held back and
    // named on a line each, and no print request is made. EMITIDO prints just as SALVO does. The
    // lower-case "rejeitado" checks that the situation is compared without regard to case, while
    // the message gives it in capitals.
    const Caso casos[] = {
        {R"({"_dados":[{"situacao":"SALVO","idintegracao":"A"},{"situacao":"rejeitado","idintegracao":"B"}]})",
         R"({"Boletos":["A"],"TipoImpressao":0})",
         QStringLiteral("O boleto B está na situação REJEITADO e não foi impresso.")},
        {R"({"_dados":[{"situacao":"REJEITADO","idintegracao":"A"},{"situacao":"FALHA","idintegracao":"B"}]})", "",
         QStringLiteral("O boleto A está na situação REJEITADO e não foi impresso.\n"
                        "O boleto B está na situação FALHA e não foi impresso.")},
        {R"({"_dados":[{"situacao":"SALVO","idintegracao":"A"},{"situacao":"EMITIDO","idintegracao":"B"}]})",
         R"({"Boletos":["A","B"],"TipoImpressao":0})", QString()},
    };
    for (const Caso& c : casos) {
        servidor_.limpaPedidos();
        // All three answers are offered even when nothing is printable. A code path that wrongly
        // asked for a print would then get one, and the request count would show it.
        servidor_.defineRespostas({{200, c.consulta}, {200, R"({"_dados":{"protocolo":"P1"}})"}, {200, kPdf, "application/pdf"}});
        // The rounds share the folder and the file name, so the former PDF is removed to keep it
        // from being taken for this round's.
        QFile::remove(QDir(pasta.path()).filePath(QStringLiteral("TARVESINPlugBoleto.pdf")));
        kf::boleto_issuing::ClientePlugBoleto cliente(kf::boleto_issuing::ConfiguracaoDasDefinicoes());
        QStringList entregues;
        QString erro;
        // The error about held-back boletos is raised after the others were printed, so in the
        // first case both an error and a delivered file are expected. The launcher's notes
        // therefore live outside the try block.
        try {
            kf::boleto_issuing::SolicitaLotePlugBoleto(
                cliente, {QStringLiteral("A"), QStringLiteral("B")}, false,
                [&](const QString&, const QString& caminho) {
                    entregues << caminho;
                    return true;
                },
                pasta.path());
        } catch (const kf::Error& e) {
            erro = e.message();
        }
        EXPECT_EQ(erro, c.erro);
        const std::vector<kf::test::PedidoHttp> pedidos = servidor_.pedidos();
        // One query covers the whole batch, with the identifiers joined by a comma in the order
        // given.
        EXPECT_EQ(pedidos.at(0).caminho, "/api/v1/boletos?IdIntegracao=A,B");
        if (*c.pedido) {
            ASSERT_EQ(pedidos.size(), 3u);
            // The body is compared byte for byte, so the order of its keys and the absence of
            // spaces belong to what is checked.
            EXPECT_EQ(pedidos.at(1).corpo, QByteArray(c.pedido));
            EXPECT_EQ(entregues, QStringList{QDir(pasta.path()).filePath(QStringLiteral("TARVESINPlugBoleto.pdf"))});
        } else {
            EXPECT_EQ(pedidos.size(), 1u);
            EXPECT_TRUE(entregues.isEmpty());
        }
    }
}

} // namespace
