// The boleto options dialog on the issuing run's demo titles: the
// justification's length, option 2's base-date rules, the second click that
// reprints, the e-mail button (hidden without the company's setting, one
// notification when it generates) and, in batch mode, a refusal recorded as
// the title's inconsistency with the dialog closed.
#include "boleto_issuing/emissao_faixa.h"
#include "boleto_issuing/emissao_janela.h"
#include "boleto_issuing/opcoes_boleto.h"
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "db_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kf::boleto_issuing::EscolhaBoleto;
using kf::boleto_issuing::TF_Titulo_Receber_Novo_Detalhe_Boleto;

const QDate kHoje(2026, 12, 19);

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The receivable windows' side as the batch sees it.
struct ReceberFalso : kf::boleto_issuing::ReceberBoleto {
    QDate vencimento;
    EscolhaBoleto escolha;
    QStringList inconsistencias;
    bool erroHomologacao = false;
    int reaberturas = 0;
    QDate PrimeiroVencimento(double) override { return vencimento; }
    void LembraEscolha(const EscolhaBoleto& e) override { escolha = e; }
    EscolhaBoleto EscolhaLembrada() const override { return escolha; }
    void InsereInconsistencia(double titulo, const QString& m) override
    {
        inconsistencias << QString::number(qint64(titulo)) + ":" + m;
    }
    void ReabreBoletos() override { ++reaberturas; }
    void MarcaErroHomologacao(bool e) override { erroHomologacao = erroHomologacao || e; }
};

class OpcoesBoletoTest : public kf::test::DatabaseTest {
protected:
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
        QDir().mkpath(dir_.filePath("tmp"));
        qputenv("KF_CHAVE_CRIPTOGRAFIA", "kepra-chave-de-teste-do-embaralhador-0123456789");
        kf::boleto::saida::InstalaSaidaBoletos();
        kf::setMessageService(&mensagens_);
        kf::boleto_issuing::exibicaoMensagemNossoNumero() = [](const QString&, const QVariant&) {};
        kf::boleto_issuing::InstalaReceberBoleto(&receber_);
    }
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
    TF_Titulo_Receber_Novo_Detalhe_Boleto& dialogo(int titulo = 41002)
    {
        dialogo_ = kf::forms::CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>();
        dialogo_->hoje = [] { return kHoje; };
        dialogo_->Emissao()->relogio = [] { return QDateTime(kHoje, QTime(10, 30, 0)); };
        dialogo_->Emissao()->lancador = [this](const QString& acao, const QString& caminho) {
            lancamentos_ << acao + ":" + caminho;
            return true;
        };
        dialogo_->setSequencialTitulo(titulo);
        dialogo_->show();
        return *dialogo_;
    }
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
    QStringList textos() const
    {
        QStringList t;
        for (const auto& m : mensagens_.shown)
            t << m.text;
        return t;
    }

    QTemporaryDir dir_;
    std::unique_ptr<kf::db::Database> database_;
    TF_Titulo_Receber_Novo_Detalhe_Boleto* dialogo_ = nullptr;
    kf::RecordingMessageService mensagens_;
    ReceberFalso receber_;
    QStringList lancamentos_;
};

TEST_F(OpcoesBoletoTest, TheJustificationNeedsTenCharacters)
{
    struct Caso {
        const char* justificativa;
        int registros;
    };
    for (const Caso& c : {Caso{"123456789", 0}, Caso{"1234567890", 1}}) {
        exec("DELETE FROM kepra_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 41002");
        mensagens_.shown.clear();
        auto& d = dialogo();
        EXPECT_EQ(d.edtDataBase->Date(), kHoje);
        d.mmJustificativa->SetText(QString::fromUtf8(c.justificativa));
        d.B_Visualiza->click();
        EXPECT_EQ(registros(), c.registros) << c.justificativa;
        EXPECT_EQ(textos().contains(QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. "
                                                   "Por favor verifique.")),
                  c.registros == 0);
        EXPECT_EQ(d.getNovoBoletoGerado(), c.registros == 1);
        dialogo_->Free();
        dialogo_ = nullptr;
    }
    // The choice is remembered for the batch.
    EXPECT_EQ(receber_.escolha.ImprimeVisualiza, "V");
    EXPECT_EQ(receber_.escolha.Justificativa, "1234567890");
    EXPECT_EQ(receber_.escolha.DataBase, kHoje);
}

TEST_F(OpcoesBoletoTest, OptionTwoBaseDateRules)
{
    struct Caso {
        QDate vencimento;  // first due date of the list's row
        QDate proposta;    // the base date the option proposes
        QDate base;        // the base date typed
        const char* aviso; // "" when accepted
    };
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
            EXPECT_EQ(mensagens_.shown.back().type, kf::MsgType::Information);
        }
        dialogo_->Free();
        dialogo_ = nullptr;
    }
}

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
    EXPECT_TRUE(lancamentos_[1].startsWith("open:")) << lancamentos_[1].toStdString();
}

TEST_F(OpcoesBoletoTest, EnviaNeedsTheCompanysSettingAndRecordsOneNotification)
{
    exec("UPDATE kepra_fin.parametros SET enviar_email_boleto = 0 WHERE codigo_empresa = 41001");
    auto& sem = dialogo();
    EXPECT_FALSE(sem.B_Envia->isVisible());
    EXPECT_FALSE(sem.B_Envia->isEnabled());
    sem.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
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
    EXPECT_EQ(textos().last(), QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. "
                                              "Por favor verifique."));
    com.mmJustificativa->SetText(QStringLiteral("pedido do cliente"));
    com.B_Envia->click();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(notificacoes(), 1);
    EXPECT_EQ(textos().last(), QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
}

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

TEST_F(OpcoesBoletoTest, BatchRefusalBecomesTheTitlesInconsistencyAndClosesTheDialog)
{
    auto& d = dialogo();
    d.ImpressaoBoletoPelaTelaTituloReceber = true;
    d.mmJustificativa->SetText(QStringLiteral("lote de boletos"));
    d.rdgValorDocumento->SetItemIndex(2);
    d.edtDataBase->SetDate(kHoje.addDays(-1));
    d.B_Imprime->click();
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_EQ(receber_.inconsistencias, QStringList{"41002:A Data Base não pode ser menor que a data corrente!"});
    EXPECT_FALSE(d.isVisible());
}

} // namespace
