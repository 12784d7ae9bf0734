// The approval request on the database: sending stores "N" and a PDF
// attachment, returning stores "P" and no attachment, an approved title asks
// the removal question, No changes nothing, a settled or waiting title is
// refused, a failing attachment leaves the state, and inside the host's open
// transaction nothing is committed.
#include "acoes_titulo_fixture.h"
#include "core/db/query.h"
#include "receivables/aprovacao_titulo.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// Clicks the approval button of a request object built over one title row, then compares what is
// stored in the database with what the open dataset shows. SetUp defines the query on title 1,
// solicitacao() reopens it and wraps it in a new request object, and estado() reads the outcome
// back with separate SQL. The dataset and the list perfis_ are shared by the request objects of
// one test, so a change made by plain SQL reaches the row only through another solicitacao().
class AprovacaoTest : public kf::test::AcoesTituloTest {
protected:
    void SetUp() override
    {
        AcoesTituloTest::SetUp();
        // The description is a typed NULL with no column behind it, so a text found there later
        // was written by the code under test.
        linha_.SetSQLText(QStringLiteral(
            "SELECT T.SEQUENCIAL_TITULO_RECEBER CHAVE, T.CODIGO_EMPRESA, T.MANUAL, T.DATA_BAIXA, "
            "T.SITUACAO_APROVACAO, CAST(NULL AS VARCHAR(40)) DESCRICAO_SITUACAO_APROVACAO, "
            "T.SITUACAO_APROVACAO SITUACAO_APROVA, T.USUARIO_APROVACAO USUARIO_APROVA, T.DATA_APROVACAO DATA_APROVA "
            "FROM KEPRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = 1"));
        linha_.SetCachedUpdates(true);
    }
    std::unique_ptr<SolicitacaoAprovacao> solicitacao()
    {
        // Closing first makes Open run the query again, which brings in what exec() changed since
        // the last call.
        linha_.Close();
        linha_.Open();
        DetalheAprovacao d;
        d.titulo = &linha_;
        // Records the calls in order: true when the title was sent, false when it returned to
        // editing. A refused or declined click must add no entry.
        d.habilitaCampos = [this](bool travado) { perfis_.push_back(travado); };
        d.hoje = [] { return QDate(2025, 3, 5); };
        auto s = std::make_unique<SolicitacaoAprovacao>(d, nullptr, nullptr);
        s->AtualizaBotaoAprovacao(true, QStringLiteral("Diversos"));
        return s;
    }
    // Gives the approval letter and the attachment count in one string: "N 1" is a sent title with
    // one attachment, and a null state reads "-". The count covers the whole attachment table, not
    // just title 1.
    std::string estado() const
    {
        return scalar("SELECT coalesce(situacao_aprovacao, '-') || ' ' || (SELECT count(*) FROM "
                      "kepra_fin.titulo_receber_anexo) FROM kepra_fin.titulo_receber WHERE sequencial_titulo_receber = 1");
    }

    db::Query linha_;
    std::vector<bool> perfis_;
};

TEST_F(AprovacaoTest, SendThenReturn)
{
    auto s = solicitacao();
    EXPECT_FALSE(s->B_EnviarAprovacao->isHidden());
    EXPECT_EQ(s->B_EnviarAprovacao->text(), QStringLiteral("Enviar Aprovação"));
    EXPECT_EQ(s->B_EnviarAprovacao->toolTip(), QStringLiteral("Enviar Título para Aprovação"));
    s->B_EnviarAprovacaoClick(s->B_EnviarAprovacao);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja Enviar para Aprovação o Título à Receber?"));
    EXPECT_EQ(estado(), "N 1");
    // A PDF file begins with the bytes %PDF. The escape encoding turns those four bytes into text
    // that can be compared.
    EXPECT_TRUE(scalar("SELECT encode(substr(relatorio_aprovacao, 1, 4), 'escape') FROM "
                       "kepra_fin.titulo_receber_anexo WHERE sequencial_titulo_receber = 1") == "%PDF");
    // The dataset was not reopened after the click, so the sending itself must have written the
    // new state into the row.
    EXPECT_EQ(linha_.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")).AsString(),
              QStringLiteral("Aguardando Aprovação"));
    EXPECT_EQ(linha_.FieldByName(QStringLiteral("SITUACAO_APROVA")).AsString(), QStringLiteral("N"));
    EXPECT_EQ(s->B_EnviarAprovacao->text(), QStringLiteral("Retornar Edição"));
    EXPECT_EQ(s->B_EnviarAprovacao->toolTip(), QStringLiteral("Retornar Enviar Título Edição"));
    EXPECT_EQ(perfis_, std::vector<bool>{true});

    // Waiting for the decision: refused.
    messages_.shown.clear();
    s->B_EnviarAprovacaoClick(s->B_EnviarAprovacao);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.startsWith(QStringLiteral("Existem Solicitações Pendentes de Aprovação")));

    // Rejected outside: return to editing, no new attachment.
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'R'");
    // The rejection was written by SQL behind the dataset, so the row has to be read again before
    // the button can react to it.
    auto r = solicitacao();
    EXPECT_EQ(r->B_EnviarAprovacao->text(), QStringLiteral("Retornar Edição"));
    messages_.shown.clear();
    r->B_EnviarAprovacaoClick(r->B_EnviarAprovacao);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja Retornar para Edição o Título à Receber?"));
    // The 1 is the attachment of the earlier sending: returning to editing neither adds one nor
    // deletes the old one.
    EXPECT_EQ(estado(), "P 1");
    EXPECT_EQ(linha_.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")).AsString(), QStringLiteral("Pendente"));
    // The list still holds the true of the sending. The refused click in between left no entry, so
    // exactly one false follows.
    EXPECT_EQ(perfis_, (std::vector<bool>{true, false}));
}

TEST_F(AprovacaoTest, ApprovedAsksTheRemovalQuestionAndNoChangesNothing)
{
    exec("UPDATE kepra_fin.titulo_receber SET situacao_aprovacao = 'A', usuario_aprovacao = 'CHEFE'");
    auto s = solicitacao();
    messages_.answers = {mrNo};
    s->B_EnviarAprovacaoClick(s->B_EnviarAprovacao);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?"));
    EXPECT_EQ(messages_.shown[0].type, MsgType::Confirmation);
    // The approval was set by SQL without a sending, hence zero attachments.
    EXPECT_EQ(estado(), "A 0");
    EXPECT_TRUE(perfis_.empty());

    // The single queued No served the first click. This one goes ahead, and removing the approval
    // must also clear the approving user, which then reads "-".
    s->B_EnviarAprovacaoClick(s->B_EnviarAprovacao);
    EXPECT_EQ(estado(), "P 0");
    EXPECT_EQ(scalar("SELECT coalesce(usuario_aprovacao, '-') FROM kepra_fin.titulo_receber"), "-");
}

TEST_F(AprovacaoTest, RefusalsAndFailures)
{
    // Settled: refused, nothing asked.
    exec("UPDATE kepra_fin.titulo_receber SET data_baixa = '2025-02-01'");
    auto s = solicitacao();
    s->B_EnviarAprovacaoClick(s->B_EnviarAprovacao);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Operação não permitida! O Título já foi baixado."));
    EXPECT_EQ(estado(), "P 0");

    // A failing attachment leaves the state unchanged.
    exec("UPDATE kepra_fin.titulo_receber SET data_baixa = NULL");
    // A function in pg_temp lasts only for the database session. Its trigger fires before the
    // attachment row is inserted, so the failure comes in the middle of the sending.
    exec("CREATE FUNCTION pg_temp.recusa() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'anexo recusado'; END $$");
    exec("CREATE TRIGGER recusa BEFORE INSERT ON kepra_fin.titulo_receber_anexo FOR EACH ROW "
         "EXECUTE FUNCTION pg_temp.recusa()");
    auto f = solicitacao();
    messages_.shown.clear();
    f->B_EnviarAprovacaoClick(f->B_EnviarAprovacao);
    // The first message is the question and the second is the failure.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_TRUE(messages_.shown[1].text.startsWith(
        QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ")));
    EXPECT_TRUE(messages_.shown[1].text.contains(QStringLiteral("anexo recusado")));
    EXPECT_EQ(estado(), "P 0");
    EXPECT_EQ(f->B_EnviarAprovacao->text(), QStringLiteral("Enviar Aprovação"));
    // The row on screen must be as untouched as the database, so no description was filled in.
    EXPECT_TRUE(linha_.FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")).IsNull());
    exec("DROP TRIGGER recusa ON kepra_fin.titulo_receber_anexo");

    // Inside the host's open transaction: nothing committed.
    exec("BEGIN");
    auto t = solicitacao();
    t->B_EnviarAprovacaoClick(t->B_EnviarAprovacao);
    EXPECT_EQ(estado(), "N 1");
    exec("ROLLBACK");
    // Had the click committed, the rollback could no longer take back the state and the attachment
    // seen one step earlier.
    EXPECT_EQ(estado(), "P 0");
}

TEST_F(AprovacaoTest, VisibleOnlyForManualDiversosTitlesOfAnApprovingCompany)
{
    const struct {
        int obrigatoria, manual;
        const char* origem;
        bool visivel;
    } casos[] = {
        {1, 1, "Diversos", true}, {0, 1, "Diversos", false}, {1, 0, "Diversos", false}, {1, 1, "Previsões", false},
    };
    for (const auto& c : casos) {
        exec("UPDATE kepra_fin.parametros SET obrig_aprov_receber_manuais = " + std::to_string(c.obrigatoria));
        exec("UPDATE kepra_fin.titulo_receber SET manual = " + std::to_string(c.manual));
        auto s = solicitacao();
        // solicitacao() has already applied the origin "Diversos". This second call puts the
        // case's own origin in its place.
        s->AtualizaBotaoAprovacao(true, QString::fromUtf8(c.origem));
        // isHidden() is used because a Qt widget whose window was never shown reports isVisible()
        // as false even when it is not hidden.
        EXPECT_EQ(!s->B_EnviarAprovacao->isHidden(), c.visivel) << c.origem << c.obrigatoria << c.manual;
        // Not showing: left as it is.
        const bool antes = s->B_EnviarAprovacao->isHidden();
        // In the first row the button is visible and "Previsões" would hide it, so its staying
        // visible proves that the origin is ignored when the first argument is false.
        s->AtualizaBotaoAprovacao(false, QStringLiteral("Previsões"));
        EXPECT_EQ(s->B_EnviarAprovacao->isHidden(), antes);
    }
}

} // namespace
