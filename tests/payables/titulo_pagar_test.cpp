// The payable-title list and its record rules on a real database: the
// situation and search tables through the window (value ">=", "Contendo"
// upper-cased, an apostrophe matched literally, a bad date refused with the
// list unchanged), the species default, the emission window, the abatement,
// the write rules, the delete rules (approval rows, origin from the shown and
// unshown list; the question and the delete right), the read-only edit of
// an approved title, the after-edit rules on any edit, a save the database
// refuses left in edit, the favoured party
// of an approved title, the refused party clearing its bank data, the
// invoice unlink done with the save only, the save inside a caller's
// transaction and the audit row rolling back with its save.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/unit_of_work.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "core/forms/units96.h"
#include "core/report/renderer.h"
#include "core/report/report_preview.h"
#include "core/routines/database_routines.h"
#include "receivables/titulo_receber_regras.h"
#include "db_fixture.h"
#include "pesquisa_lista_fixture.h"
#include "payables/titulo_pagar_lista.h"
#include "payables/titulo_pagar_regras.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <set>

using namespace kf;
using namespace kf::payables;

namespace {

// Fixture for the tests below: each starts from the same four titles and a newly created list
// form. The form's queries run on the connection that the base class hands out, so a test can
// change rows with exec, act through the form or its Regras object, and check the stored result
// with scalar. Messages and questions go to a recorder, so no test waits for a user.
class TituloPagarTest : public kf::test::DatabaseTest {
protected:
    // The order matters. Reference rows go in before the titles that point to them, the database
    // object and the message service are set before the form exists, and the form is created last.
    // The company is selected on this same connection, which is why a new title later comes up
    // with company 1.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The rows are chosen for contrast. The current user is granted species TIT and NFE but
        // not DUP. Supplier 11 is active but blocked, so a refusal can come only from the block.
        // Account 1 joins entity 100 (supplier 10) with entity 101 (supplier 12), so supplier 12
        // as favoured party has an account on titles of supplier 10 and on no others.
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_nacional = 1;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1), (2, 'Outra', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1), (2);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DUP', 'Duplicata'), (2, 'TIT', 'Título'), (3, 'NFE', 'Nota');
          INSERT INTO kepra_fin.especie_titulo_usuario VALUES (2, upper(current_user)), (3, upper(current_user));
          INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (100, 'Frigo', 1), (101, 'Banco X', 1);
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, situacao, id_entidade, bloqueado)
            VALUES (10, 'FRIGORÍFICO D''ÁVILA', 'DAVILA', 'A', 100, 0), (11, 'Bloqueado SA', 'BLOQ', 'A', NULL, 1),
                   (12, 'Favorecida Ltda', 'FAV', 'A', 101, 0);
          INSERT INTO kepra_fin.conta_corrente_entidade VALUES (1, 100, 101, 237, '1234', '5', '99887', '6', 'J');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
            VALUES (1, 'Demo', upper(current_user), 1);
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        // 1 open due later (value 50); 2 open overdue (150); 3 settled (100);
        // 4 open due later (200), supplier 12.
        titulo(1, "current_date + 5", "NULL", 50, 10);
        // Dates are relative to current_date, so the situations hold on whatever day the tests
        // run. The values 50, 150, 100 and 200 all differ, which lets a value search single out
        // one title.
        titulo(2, "current_date - 5", "NULL", 150, 10);
        titulo(3, "current_date - 10", "current_date - 2", 100, 10);
        // Title 4 is the one title of supplier 12, so supplier searches can leave it out and
        // favoured-party rules can be tried on a title without a matching account.
        titulo(4, "current_date + 2", "NULL", 200, 12);
        database_ = std::make_unique<db::Database>();
        // The form works on the fixture's own connection instead of opening another. Uncommitted
        // changes of the form are therefore visible to scalar, which the transaction test relies
        // on.
        database_->attachHandle(conn());
        // From here on questions are answered from the recorder's answers list and messages are
        // kept in shown. This must be in place before a form can raise one.
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
    }
    // Takes things down in the reverse order of SetUp: the form first, because its query still
    // uses the database, then the message service and the database object, and the base class
    // last.
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped before creating the form, for example on a
        // failing insert.
        if (lista_)
            lista_->Free();
        // The service points at a member of this fixture, so the global pointer is cleared before
        // that member is destroyed.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Inserts one title of company 1 with origin D, species TIT and approval N. The two date
    // arguments are pasted in as SQL expressions, not quoted values, so "current_date - 5" and
    // "NULL" both work. The due date also fills the original due date, and the number comes from
    // the key: key 2 gives NF2.
    void titulo(int chave, const char* vencimento, const char* baixa, int valor, int fornecedor)
    {
        exec("INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, "
             "codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento, data_vencimento_original, "
             "data_baixa, origem, sequencial_especie_titulo, codigo_indice, usuario_criacao, situacao_aprovacao) VALUES (" +
             std::to_string(chave) + ", 1, 1, " + std::to_string(fornecedor) + ", 'NF" + std::to_string(chave) + "', " +
             std::to_string(valor) + ", current_date - 20, " + vencimento + ", " + vencimento + ", " + baixa +
             ", 'D', 2, 1, upper(current_user), 'N')");
    }

    // Collects the keys now in the list as a set, so the expectations do not depend on the order
    // in which the list sorts its rows.
    std::set<int> chaves() const { return kf::test::ChavesDaLista(*lista_->Q_TituloPagar, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")); }

    // Runs a search as the window does and returns the keys it left in the list. The three flags
    // are the situation boxes Abertos, Liquidados and Vencidos. With the defaults no content is
    // typed, so the boxes alone decide; caixa picks the radio button for upper or exact case when
    // a test needs one.
    std::set<int> pesquisa(bool abertos, bool liquidados, bool vencidos, int campo = 0, const QString& texto = {},
                           const QString& operador = QStringLiteral("="), QRadioButton* caixa = nullptr)
    {
        kf::test::PesquisaNaLista(*lista_, abertos, liquidados, vencidos, campo, texto, operador, caixa);
        return chaves();
    }

    // A new title as the detail window fills it, posted and saved.
    void preencheNovo(int fornecedor = 10)
    {
        // The caller must already have put the query in insert through NovoTitulo. The emission
        // date is left as NovoTitulo set it, so a test that cares about it sets it afterwards.
        db::Query* q = lista_->Q_TituloPagar;
        q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(fornecedor);
        // The supplier exit has to run after the code is set, as leaving the field would do,
        // because Grava refuses a title whose RAZAO_SOCIAL_FORNECEDOR is empty. A failing ASSERT
        // here leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(lista_->Regras->SaiFornecedor());
        q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("N1"));
        q->FieldByName(QStringLiteral("VALOR")).SetValue(10);
        q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(QDate::currentDate().addDays(10));
    }

    // Text of the latest message, or an empty string when none was shown, so back() is not called
    // on an empty list. Tests clear shown before the call they check, otherwise an older message
    // could satisfy the comparison.
    QString ultimaMensagem() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

    // Held by pointer so that TearDown can destroy it after the form and before the base class's
    // own teardown.
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // Owned by the fixture and released with Free, not delete. A test that frees it must assign a
    // new form at once, since TearDown frees whatever it points to.
    TF_Titulo_Pagar* lista_ = nullptr;
};

// Walks all eight combinations of the situation boxes. Each title belongs to one box: 1 and 4 to
// Abertos, 3 to Liquidados, 2 to Vencidos. Title 3 was settled after its due date and still counts
// as settled only. With no box ticked the list is not empty: it shows the same four titles as with
// all three ticked.
TEST_F(TituloPagarTest, SituacoesDaLista)
{
    lista_->show();
    const struct {
        bool a, l, v;
        std::set<int> esperadas;
    } casos[] = {
        {true, false, false, {1, 4}}, {true, true, false, {1, 3, 4}}, {true, false, true, {1, 2, 4}},
        {false, true, false, {3}},    {false, true, true, {2, 3}},    {false, false, true, {2}},
        {true, true, true, {1, 2, 3, 4}}, {false, false, false, {1, 2, 3, 4}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(pesquisa(c.a, c.l, c.v), c.esperadas) << c.a << c.l << c.v;
}

TEST_F(TituloPagarTest, PesquisaPorCampo)
{
    lista_->show();
    // Field 9 is the value. Title 3 is worth exactly 100 and must be included, so this also checks
    // the edge of ">="; title 1, at 50, stays out.
    EXPECT_EQ(pesquisa(true, true, true, 9, QStringLiteral("100"), QStringLiteral(">=")), (std::set<int>{2, 3, 4}));
    // "Contendo" with "Maiúsculas": the typed content upper-cased; the
    // apostrophe is part of the bound content, matched literally.
    EXPECT_EQ(pesquisa(true, true, true, 4, QStringLiteral("d'ávila"), QStringLiteral("Contendo")),
              (std::set<int>{1, 2, 3}));
    // With RadioIdentico the content stays in lower case and no longer matches the supplier name,
    // which is stored in capitals.
    EXPECT_EQ(pesquisa(true, true, true, 4, QStringLiteral("d'ávila"), QStringLiteral("Contendo"), lista_->RadioIdentico),
              (std::set<int>{}));
    // Quotes and parentheses in the content are compared as plain text. No supplier name contains
    // this string, so the list is empty; read as part of the condition, the OR would bring in all
    // four titles.
    EXPECT_EQ(pesquisa(true, true, true, 4, QStringLiteral("x') OR ('1'='1"), QStringLiteral("Contendo")),
              (std::set<int>{}));
    EXPECT_EQ(pesquisa(true, true, true, 1, QStringLiteral("4")), (std::set<int>{4}));
    // A bad date is refused before the list is touched.
    pesquisa(true, true, true, 9, QStringLiteral("150"), QStringLiteral("="));
    // The search by value 150 has just left title 2 alone in the list. That makes the later
    // comparison telling: a refused search that had reset or emptied the list would give a
    // different set.
    const std::set<int> antes = chaves();
    // A try block is used instead of EXPECT_THROW because the message has to be read too. The
    // year-first date is the invalid content here, and ADD_FAILURE catches the case where it is
    // accepted.
    try {
        pesquisa(true, true, true, 7, QStringLiteral("2026-12-01"));
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conteúdo inválido para o campo Data_Vencimento!"));
    }
    EXPECT_TRUE(lista_->Q_TituloPagar->Active());
    EXPECT_EQ(chaves(), antes);
}

// Follows one new title from its defaults through a refused save to a good one. The refusal must
// leave the same record in insert, so that correcting a single field is enough for the second
// save.
TEST_F(TituloPagarTest, PadroesDeUmNovoTitulo)
{
    // The window length is stored before NovoTitulo runs, so it is in force for the whole life of
    // the new title. With 5, an emission date five days back is the oldest allowed.
    exec("INSERT INTO kepra_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5)");
    lista_->show();
    lista_->NovoTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    const auto v = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
    // TIT is one of the two species granted to the user in SetUp, so this default would also pass
    // the species check of Grava.
    EXPECT_EQ(v("CODIGO_ESPECIE"), QStringLiteral("TIT"));
    EXPECT_EQ(v("CODIGO_EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(v("ORIGEM"), QStringLiteral("D"));
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO"), QStringLiteral("00"));
    EXPECT_EQ(v("DESC_TIPO_DESCONTO"), QStringLiteral("%"));
    EXPECT_EQ(v("CODIGO_INDICE"), QStringLiteral("1"));
    preencheNovo();
    // Six days back is outside the five-day window.
    q->FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDate::currentDate().addDays(-6));
    // The amount is typed on purpose to show that it does not reach the table: the stored row is
    // expected to have an abatement of 0.00.
    q->FieldByName(QStringLiteral("ABATIMENTO")).SetValue(10);
    messages_.shown.clear();
    // Abort means that the user has already been told, so one message is expected and no further
    // error text. The title then stays in insert with its emission editor enabled, and the editor
    // is disabled again once a save succeeds.
    EXPECT_THROW(lista_->Regras->Grava(), Abort);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ")));
    EXPECT_EQ(q->State(), db::DataSetState::Insert);
    EXPECT_TRUE(lista_->Regras->EditorEmissaoHabilitado);
    q->FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDate::currentDate());
    lista_->Regras->Grava();
    EXPECT_FALSE(lista_->Regras->EditorEmissaoHabilitado);
    const std::string chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsString().toStdString();
    // Reads back what the save filled in by itself: a dot as the bank's title number, a fine of
    // zero instead of null, and an emission date without a time part. The -1 in coalesce tells a
    // null document value from a stored 0.00.
    EXPECT_EQ(scalar("SELECT abatimento || '|' || numero_titulo_banco || '|' || multa || '|' || coalesce(valor_documento, -1)"
                     " || '|' || to_char(data_emissao, 'HH24:MI') FROM kepra_fin.titulo_pagar"
                     " WHERE sequencial_titulo_pagar = " + chave),
              "0.00|.|0.00|0.00|00:00");
}

// Each case starts from a title that would save and spoils one thing, so the message can come only
// from the rule under test. Fields are set directly, without running their exits, which means the
// checks are those of Grava itself.
TEST_F(TituloPagarTest, RecusasAntesDeGravar)
{
    lista_->show();
    // A species that does not exist (XYZ) and one that exists but is not granted to the user (DUP)
    // give the same message, so the user cannot tell the two apart from it.
    const struct {
        const char* nome;
        std::function<void(db::Query&)> ajusta;
        const char* mensagem;
    } casos[] = {
        {"sem fornecedor", [](db::Query& q) { q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).Clear(); },
         "Fornecedor inexistente ou inativo!"},
        {"especie sem registro", [](db::Query& q) { q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue("XYZ"); },
         "Espécie de título não permitida para o usuário! Por favor, verifique!"},
        {"especie nao permitida", [](db::Query& q) { q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue("DUP"); },
         "Espécie de título não permitida para o usuário! Por favor, verifique!"},
        {"matricula nao numerica",
         [](db::Query& q) {
             // Both fields are needed: with origin C the document is taken as a registration
             // number. A12 is not a number, and this must end in the ordinary refusal instead of a
             // conversion error.
             q.FieldByName(QStringLiteral("ORIGEM")).SetValue("C");
             q.FieldByName(QStringLiteral("DOCUMENTO")).SetValue("A12");
         },
         "A matrícula informada não pertence a mesma empresa do título!"},
        {"contrato ausente", [](db::Query& q) { q.FieldByName(QStringLiteral("ORIGEM")).SetValue("T"); },
         "É necessário informar o contrato !"},
        {"desconto sem data", [](db::Query& q) { q.FieldByName(QStringLiteral("DESCONTO")).SetValue(5); },
         "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, "
         "verifique!"},
    };
    for (const auto& c : casos) {
        lista_->NovoTitulo();
        preencheNovo();
        c.ajusta(*lista_->Q_TituloPagar);
        // Cleared after the title is filled in, so the last message is the one from Grava and not
        // one left by the earlier steps.
        messages_.shown.clear();
        EXPECT_THROW(lista_->Regras->Grava(), Abort) << c.nome;
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem)) << c.nome;
        // Drops the refused insert, so that the next round's NovoTitulo starts from a query that
        // is no longer being edited.
        lista_->Q_TituloPagar->Cancel();
    }
    // Still the four titles of SetUp: none of the refused saves left a row behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), "4");
}

// Checks that the exit of the species field keeps code and description in step. An accepted code
// fills the description without a message. A refused one clears both fields and shows a message,
// and an empty code counts as refused.
TEST_F(TituloPagarTest, SaidaDaEspecie)
{
    lista_->show();
    lista_->NovoTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    const struct {
        const char* codigo;
        bool aceita;
    } casos[] = {{"NFE", true}, {"DUP", false}, {"XYZ", false}, {"", false}, {"TIT", true}};
    // The order of the cases matters. NFE comes first and fills the description, so the refusal of
    // DUP has something to clear, and TIT comes last to show that a good code is accepted again
    // after refusals.
    for (const auto& c : casos) {
        q->FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(QString::fromLatin1(c.codigo));
        messages_.shown.clear();
        EXPECT_EQ(lista_->Regras->SaiEspecie(), c.aceita) << c.codigo;
        EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).IsNull(), !c.aceita) << c.codigo;
        EXPECT_EQ(messages_.shown.empty(), c.aceita) << c.codigo;
        if (!c.aceita)
            EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_ESPECIE")).IsNull());
    }
    q->Cancel();
}

// Supplier 11 exists and has situation A, so the refusal comes from its bloqueado flag alone. The
// check runs at the supplier's exit, before a save is tried.
TEST_F(TituloPagarTest, FornecedorBloqueado)
{
    lista_->show();
    lista_->NovoTitulo();
    lista_->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(11);
    EXPECT_FALSE(lista_->Regras->SaiFornecedor());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, QStringLiteral("Fornecedor bloqueado"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"));
}

// Two rules can stop a deletion: the title has an approval row, or its origin belongs to another
// window. The origin rule depends on whether the list is shown, so the test deletes first without
// show and then repeats with it.
TEST_F(TituloPagarTest, RegrasDeExclusao)
{
    // Title 1 gets two approval rows of different types, R and A. Title 4 gets origin M for the
    // unshown case; title 2 gets the same origin only later, for the shown one.
    exec("UPDATE kepra.config_kepra SET aprovacao_pagamento = 1;"
         "INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo)"
         " VALUES (1, 1, 'R'), (2, 1, 'A');"
         "UPDATE kepra_fin.titulo_pagar SET origem = 'M' WHERE sequencial_titulo_pagar = 4");
    // Not shown (the goods-return wizard's use): the origin rule does not apply.
    db::Query* q = lista_->Q_TituloPagar;
    // Opened directly, because calling show or running a search would change the condition under
    // test.
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {4}));
    // No answer has been queued, and the deletion still goes through: the recorder's default reply
    // lets the question pass.
    lista_->B_ExcluiClick(lista_->B_Exclui);
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 4"), "0");

    exec("UPDATE kepra_fin.titulo_pagar SET origem = 'M' WHERE sequencial_titulo_pagar = 2");
    lista_->show();
    // The search reads the rows again, so the list now knows the origin M just written to title 2
    // and no longer holds the deleted title 4.
    pesquisa(true, true, true);
    const struct {
        int chave;
        const char* mensagem;
    } casos[] = {
        {1, "Atenção! Não é permitido excluir um título já aprovado!"},
        {2, "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão "
            "por suas respectivas Telas!"},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {c.chave}));
        messages_.shown.clear();
        EXPECT_THROW(lista_->B_ExcluiClick(lista_->B_Exclui), Abort);
        EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem));
    }
    // Only title 4 has gone; both refusals left their rows in place.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_pagar"), "3");
}

// Deleting asks first, and a No deletes nothing; without the delete right
// the list refuses before its rules or the question run.
TEST_F(TituloPagarTest, ExclusaoPerguntaEExigeODireito)
{
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    // Asks the table and not the list, so the answer does not depend on whether the list has
    // refreshed itself.
    const auto existe = [this] {
        return scalar("SELECT count(*) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 4");
    };
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {4}));
    // One queued answer serves one question. The later deletion queues nothing and therefore gets
    // the default reply.
    messages_.answers = {mrNo};
    lista_->B_ExcluiClick(lista_->B_Exclui);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(existe(), "1");

    lista_->NO_Delete = true;
    messages_.shown.clear();
    // The missing right raises Error, and the recorder stays empty. That shows the refusal comes
    // before the confirmation, so a user without the right is not asked a question whose answer
    // would not count.
    EXPECT_THROW(lista_->B_ExcluiClick(lista_->B_Exclui), Error);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(existe(), "1");

    lista_->NO_Delete = false;
    lista_->B_ExcluiClick(lista_->B_Exclui);
    EXPECT_EQ(existe(), "0");
}

// The after-edit rules run on any edit of the row, not only the list's: the
// stored approval is read again, and the favoured-party check compares with
// the value the row was read with (an unchanged party saves).
TEST_F(TituloPagarTest, RegrasDepoisDeEditarEmQualquerEdicao)
{
    // Written before the search, so the list reads the row with favoured party 12, the value later
    // changes are compared with.
    exec("UPDATE kepra_fin.titulo_pagar SET codigo_favorecido = 12 WHERE sequencial_titulo_pagar = 1");
    lista_->show();
    pesquisa(true, true, true);
    // Written after the search, so the list is out of date on purpose: it still shows N until the
    // row enters edit.
    exec("UPDATE kepra_fin.titulo_pagar SET situacao_aprovacao = 'A' WHERE sequencial_titulo_pagar = 1");
    db::Query* q = lista_->Q_TituloPagar;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(), QStringLiteral("N"));
    // Calls Edit on the query itself instead of AlteraTitulo. The stored approval must still be
    // read at this point, and SITUACAO must follow it to Aprovado.
    q->Edit();
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("Aprovado"));
    q->FieldByName(QStringLiteral("DESPESAS")).SetValue(3);
    EXPECT_NO_THROW(lista_->Regras->Gravar());
    EXPECT_EQ(scalar("SELECT despesas FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "3.00");
    // No new Edit is needed, because Gravar saves and leaves the row in edit. Changing the party
    // from 12 to 0 on a title that is now approved is a real change, so this save is refused,
    // while the one above with the party untouched went through.
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(0);
    messages_.shown.clear();
    EXPECT_THROW(lista_->Regras->Grava(), Abort);
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, "
                                               "caso necessário desfaça o processo de aprovação!"));
    q->Cancel();
}

// A save the database refuses leaves the title in edit with the values as
// typed and nothing stored; corrected, the next save stores it and keeps
// the title in edit.
TEST_F(TituloPagarTest, GravarRecusadoPeloBancoVoltaAEdicao)
{
    // A value of 5000 passes the form's own rules but breaks this constraint, so the error arises
    // in the database after those rules have agreed.
    exec("ALTER TABLE kepra_fin.titulo_pagar ADD CONSTRAINT valor_de_teste CHECK (valor < 1000)");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    const auto gravado = [this] {
        return scalar("SELECT valor FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    };
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    lista_->AlteraTitulo();
    const QDate vencimento = QDate::currentDate().addDays(40);
    q->FieldByName(QStringLiteral("VALOR")).SetValue(5000);
    q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(vencimento);
    // The kind of exception is left open, since what matters is the state afterwards: still in
    // edit, both typed fields as entered, and the stored value still 50.00.
    EXPECT_ANY_THROW(lista_->Regras->Gravar());
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).AsInteger(), 5000);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate(), vencimento);
    EXPECT_EQ(gravado(), "50.00");
    // Only the wrong field is corrected. The save then stores 70.00 without a new Edit.
    q->FieldByName(QStringLiteral("VALOR")).SetValue(70);
    EXPECT_NO_THROW(lista_->Regras->Gravar());
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(gravado(), "70.00");
    q->Cancel();
}

TEST_F(TituloPagarTest, ValorPesquisadoComoDecimalExato)
{
    exec("UPDATE kepra_fin.titulo_pagar SET valor = 0.10 WHERE sequencial_titulo_pagar = 1;"
         "UPDATE kepra_fin.titulo_pagar SET valor = 1234.56 WHERE sequencial_titulo_pagar = 2");
    // The last two cases differ from the stored amounts by less than a double can hold. As
    // doubles, 0,1000000000000000001 and 0.10 are the same number, so "<" would find nothing;
    // compared as decimals, title 1 is smaller and is listed.
    const struct {
        const char* texto;
        const char* operador;
        std::set<int> esperadas;
    } casos[] = {
        {"0,10", "=", {1}},
        {"0.1", "=", {1}},
        {"1.234,56", "=", {2}},
        {"1234.56", "=", {2}},
        {"-0,10", "=", {}},
        // Beyond a double's digits: only an exact comparison tells these apart.
        {"0,1000000000000000001", "<", {1}},
        {"1234,5599999999999999", ">", {2}},
    };
    for (const auto& c : casos) {
        // A fresh list: a block keeps the first operator written into it.
        lista_->Free();
        // Assigned straight after Free, so that the next step and TearDown work with a living
        // form.
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        lista_->show();
        EXPECT_EQ(pesquisa(true, true, true, 9, QString::fromUtf8(c.texto), QString::fromLatin1(c.operador)), c.esperadas)
            << c.texto << " " << c.operador;
    }
}

// AlteraTitulo opens a title for editing unless it has approval rows, and a row of type V blocks
// it just as type A does. The parameter altera_titulo_pagar set to 1 lifts the block, which the
// last case shows with the same title 1 that was refused first.
TEST_F(TituloPagarTest, TituloAprovadoSoConsulta)
{
    exec("INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo)"
         " VALUES (1, 1, 'A'), (2, 2, 'V')");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    const struct {
        int chave, altera;
        bool edita;
    } casos[] = {{1, 0, false}, {2, 0, false}, {4, 0, true}, {1, 1, true}};
    for (const auto& c : casos) {
        // Changes the parameter between calls on one and the same form, so AlteraTitulo has to
        // look at its current value instead of one kept from creation. The update has no condition
        // and covers both companies.
        exec("UPDATE kepra_fin.parametros SET altera_titulo_pagar = " + std::to_string(c.altera));
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {c.chave}));
        lista_->AlteraTitulo();
        EXPECT_EQ(q->State() == db::DataSetState::Edit, c.edita) << c.chave << " " << c.altera;
        if (c.edita) {
            // Entering edit also prepares the start of the audit text, with the key in front. A
            // refused edit is not checked for this.
            EXPECT_TRUE(lista_->Log_Kepra.startsWith(QStringLiteral("Chave: %1; Emissao: ").arg(c.chave)));
            q->Cancel();
        }
    }
}

TEST_F(TituloPagarTest, FavorecidoDeTituloAprovado)
{
    // Approval is set in the title's own column, without approval rows. AlteraTitulo therefore
    // still opens these titles, and the refusal comes later, from Grava.
    exec("UPDATE kepra_fin.titulo_pagar SET codigo_favorecido = 12, situacao_aprovacao = 'A' WHERE sequencial_titulo_pagar = 1;"
         "UPDATE kepra_fin.titulo_pagar SET situacao_aprovacao = 'A' WHERE sequencial_titulo_pagar = 2");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    // For an approved title the stored party counts, not the mere presence of one. Clearing 12,
    // setting it to 0 or adding 12 where there was none is refused; writing 12 over 12 is no
    // change and saves. Title 4 is not approved, so its party can change.
    const struct {
        int chave;
        QVariant favorecido;
        bool recusa;
    } casos[] = {{1, QVariant(), true}, {1, 0, true}, {2, 12, true}, {1, 12, false}, {4, 12, false}};
    for (const auto& c : casos) {
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {c.chave}));
        lista_->AlteraTitulo();
        q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(c.favorecido);
        messages_.shown.clear();
        if (c.recusa) {
            EXPECT_THROW(lista_->Regras->Grava(), Abort) << c.chave;
            EXPECT_EQ(ultimaMensagem(), QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, "
                                                       "caso necessário desfaça o processo de aprovação!"));
            q->Cancel();
        } else {
            EXPECT_NO_THROW(lista_->Regras->Grava()) << c.chave;
        }
    }
    // Title 4 (supplier 12) has no favoured account of its own supplier for 12.
    EXPECT_EQ(scalar("SELECT coalesce(id_conta_corrente_entidade, 0) FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 4"), "0");
    // Title 1 belongs to supplier 10, whose entity has account 1 for the entity of supplier 12, so
    // the save found and stored that account.
    EXPECT_EQ(scalar("SELECT id_conta_corrente_entidade FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "1");
}

TEST_F(TituloPagarTest, FavorecidoRecusadoLimpaDadosBancarios)
{
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    lista_->AlteraTitulo();
    // A valid party goes first to fill the bank columns. Without it they could be null from the
    // start, and the check after the refusal would prove nothing.
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(12);
    ASSERT_TRUE(lista_->Regras->SaiFavorecido());
    EXPECT_EQ(q->FieldByName(QStringLiteral("CONTA_FAVORECIDO_CCE")).AsString(), QStringLiteral("99887"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("BANCO_FAV")).AsString().left(4), QStringLiteral("237-"));
    // Supplier 11 is the blocked one. Its refusal must also remove what party 12 had filled in, or
    // the title would show one party's code beside another's bank account.
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(11);
    EXPECT_FALSE(lista_->Regras->SaiFavorecido());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
    for (const char* c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV",
                          "CODIGO_BANCO_FAVORECIDO_CCE", "TIPO_PESSOA_FAVORECIDO_CCE", "CONTA_FAVORECIDO_CCE",
                          "DIGITO_CONTA_FAVORECIDO_CCE", "AGENCIA_FAVORECIDO_CCE", "DIGITO_AGENCIA_CCE"})
        EXPECT_TRUE(q->FieldByName(QString::fromLatin1(c)).IsNull()) << c;
}

// The supplier's CNPJ and account reach the list, the supplier exit and the
// favoured party's columns (the register's account stands in when the title
// names no favoured account).
TEST_F(TituloPagarTest, DocumentoEContaDoCadastroDoFornecedor)
{
    // The account numbers begin with zeros, which are lost if they are handled as numbers. The two
    // documents have different formats, one of a company and one of a person, and both must come
    // through as stored.
    exec("UPDATE kepra_mat.fornecedor SET cgc = '11.222.333/0001-81', conta_corrente_fornecedor = '0045678' "
         " WHERE codigo_fornecedor = 10;"
         "UPDATE kepra_mat.fornecedor SET cgc = '123.456.789-09', conta_corrente_fornecedor = '0077' "
         " WHERE codigo_fornecedor = 12;"
         "UPDATE kepra_fin.titulo_pagar SET codigo_favorecido = 12 WHERE sequencial_titulo_pagar = 2");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    const auto valor = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
    // Title 1 names no favoured party, so its favoured columns stay empty instead of repeating the
    // supplier. Title 2 names party 12 but no account, so 0077 comes from that supplier's
    // register. Title 4 has supplier 12 as its own supplier.
    const struct {
        int chave;
        const char *cgc, *conta, *cgcFavorecido, *contaFavorecido;
    } casos[] = {{1, "11.222.333/0001-81", "0045678", "", ""},
                 {2, "11.222.333/0001-81", "0045678", "123.456.789-09", "0077"},
                 {4, "123.456.789-09", "0077", "", ""}};
    for (const auto& c : casos) {
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {c.chave}));
        EXPECT_EQ(valor("CGC_FORNECEDOR"), QString::fromLatin1(c.cgc)) << c.chave;
        EXPECT_EQ(valor("CONTA_CORRENTE_F"), QString::fromLatin1(c.conta)) << c.chave;
        EXPECT_EQ(valor("CGC_FAVORECIDO"), QString::fromLatin1(c.cgcFavorecido)) << c.chave;
        EXPECT_EQ(valor("CONTA_FAVORECIDO_CCE"), QString::fromLatin1(c.contaFavorecido)) << c.chave;
    }

    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    // The same document must also arrive through the exits, where it is looked up for a code just
    // typed instead of read with the list.
    lista_->AlteraTitulo();
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(12);
    ASSERT_TRUE(lista_->Regras->SaiFavorecido());
    EXPECT_EQ(valor("CGC_FAVORECIDO"), QStringLiteral("123.456.789-09"));
    q->Cancel();

    lista_->NovoTitulo();
    q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(12);
    ASSERT_TRUE(lista_->Regras->SaiFornecedor());
    EXPECT_EQ(valor("CGC_FORNECEDOR"), QStringLiteral("123.456.789-09"));
}

// Changing the origin away from M asks whether the related invoices may be dropped. A Yes only
// notes the decision; the links are removed by Grava. Cancelling the edit must therefore undo it
// completely.
TEST_F(TituloPagarTest, DesvinculoDasNotasSoComAGravacao)
{
    exec("UPDATE kepra_fin.titulo_pagar SET origem = 'M', sequencial_nota_entrada = 77 WHERE sequencial_titulo_pagar = 1;"
         "INSERT INTO kepra_mat.vencimentos_nota (sequencial_vencimento, sequencial_titulo_pagar) VALUES (1, 1)");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    // Joins both kinds of link in one text: the invoice key on the title and the number of
    // due-date rows. Before a save this reads 77|1, and after the unlinking 0|0.
    const auto vinculos = [this] {
        return scalar("SELECT coalesce(sequencial_nota_entrada, 0) || '|' || (SELECT count(*) FROM kepra_mat.vencimentos_nota)"
                      " FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1");
    };
    // Yes, then closed without saving: the links stay.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    lista_->AlteraTitulo();
    messages_.answers = {mrYes};
    // The new origin comes first and the old one second. The old one is what a No restores.
    EXPECT_TRUE(lista_->Regras->MudaOrigem(QStringLiteral("D"), QStringLiteral("M")));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"));
    q->Cancel();
    EXPECT_EQ(vinculos(), "77|1");
    // No puts the origin back.
    lista_->AlteraTitulo();
    // The query is still on title 1 after the cancel, so no new Locate is needed for this round or
    // the next.
    messages_.answers = {mrNo};
    EXPECT_FALSE(lista_->Regras->MudaOrigem(QStringLiteral("D"), QStringLiteral("M")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("M"));
    q->Cancel();
    // Yes and saved: unlinked with the save.
    lista_->AlteraTitulo();
    messages_.answers = {mrYes};
    // The return value was checked above; here the Yes only has to be on record before Grava runs.
    lista_->Regras->MudaOrigem(QStringLiteral("D"), QStringLiteral("M"));
    lista_->Regras->Grava();
    EXPECT_EQ(vinculos(), "0|0");
    EXPECT_EQ(scalar("SELECT origem FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "D");
}

// Covers the two ways of saving. Inside a caller's transaction the save must not commit by itself,
// so title and audit row disappear together on rollback. On its own, the save must survive an
// audit row that cannot be written.
TEST_F(TituloPagarTest, GravacaoDentroDaTransacaoDoChamadorEAuditoria)
{
    exec("UPDATE kepra.config_kepra SET ativa_log_auditoria = 1");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    // The goods-return path: the caller's transaction, rolled back by it.
    lista_->utiliza_devolucao = 1;
    {
        // Opened before the edit, so that everything Gravar writes falls inside it.
        db::UnitOfWork chamador(*database_, db::UnitOfWork::Mode::ReadWrite, QStringLiteral("chamador"));
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
        lista_->AlteraTitulo();
        q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("ALTERADO"));
        lista_->Regras->Gravar();
        EXPECT_EQ(q->State(), db::DataSetState::Edit);
        // Read on the same connection, so the row is visible although nothing has been committed.
        // This shows that the audit row was really written and that the later zero is due to the
        // rollback.
        EXPECT_EQ(scalar("SELECT count(*) FROM kepra.log_kepra"), "1");
        // Leaves the edit state before the rollback, since Gravar keeps the title in edit.
        q->Cancel();
        chamador.rollback();
    }
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"), "NF1");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.log_kepra"), "0");
    // A failing audit insert is ignored; the save stays.
    lista_->utiliza_devolucao = 0;
    // The rollback restores the table but not the rows the query has already read, which still
    // hold ALTERADO. Closing and opening reads them again.
    q->Close();
    q->Open();
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {2}));
    lista_->AlteraTitulo();
    // Replaced after AlteraTitulo, because that call writes its own text here. The 5000 characters
    // make the audit insert fail. In PostgreSQL a failed statement spoils the transaction it runs
    // in, so the save can last only if the failure is kept apart from it.
    lista_->Log_Kepra = QString(5000, QLatin1Char('x'));
    q->FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("NOVO2"));
    lista_->Regras->Grava();
    EXPECT_EQ(scalar("SELECT numero_titulo FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 2"), "NOVO2");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra.log_kepra"), "0");
    // The text is used up even when its insert failed, so it cannot be written with a later save.
    EXPECT_TRUE(lista_->Log_Kepra.isEmpty());
}

// Exercises the exits of the amount fields, where entering one form of interest or discount clears
// the competing one. Results are compared in whole cents to keep rounding out of the comparison.
TEST_F(TituloPagarTest, SaidasDosValores)
{
    lista_->show();
    lista_->NovoTitulo();
    db::Query* q = lista_->Q_TituloPagar;
    RegrasTituloPagar& r = *lista_->Regras;
    // The date is fixed before an exit runs, because the net value depends on the days of delay:
    // from 28 November to 1 December is three.
    r.Hoje = [] { return QDate(2026, 12, 1); };
    const auto v = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)).AsString(); };
    const auto poe = [q](const char* c, const QVariant& x) { q->FieldByName(QString::fromLatin1(c)).SetValue(x); };
    poe("VALOR", QStringLiteral("1000.00"));
    poe("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 11, 28));
    poe("DATA_VENCIMENTO", QDate(2026, 11, 28));
    // 2.5 % fine of 1,000.00; 0.0333 % a day is 0.33.
    poe("JUROS_MULTA", QStringLiteral("2.5"));
    r.SaiMultaPercentual();
    EXPECT_EQ(receivables::centavosMeioParaPar(v("MULTA")), 2500);
    // A fixed interest of 7 is put in first so that the next exit has something to clear: choosing
    // a daily percentage sets it back to zero.
    poe("VALOR_JUROS", QStringLiteral("7"));
    poe("JUROS_MORA", QStringLiteral("0.0333"));
    r.SaiMoraPercentual();
    EXPECT_EQ(receivables::centavosMeioParaPar(v("MORA_DIARIA")), 33);
    EXPECT_EQ(receivables::centavosMeioParaPar(v("VALOR_JUROS")), 0);
    // Late three days: 1,000.00 + 25.00 + 3 × 0.33.
    EXPECT_EQ(receivables::centavosMeioParaPar(v("VALOR_LIQUIDO")), 100000 + 2500 + 99);
    // The opposite direction: a fixed interest amount clears both the daily amount and its
    // percentage, so interest is not counted twice.
    poe("VALOR_JUROS", QStringLiteral("5"));
    r.SaiValorJuros();
    EXPECT_EQ(receivables::centavosMeioParaPar(v("MORA_DIARIA")), 0);
    EXPECT_EQ(receivables::centavosMeioParaPar(v("JUROS_MORA")), 0);
    // A single discount with its limit date is filled in first; entering a daily discount then
    // clears both.
    poe("DESCONTO", QStringLiteral("10"));
    poe("DATA_DESCONTO", QDate(2026, 11, 20));
    poe("DESCONTO_DIARIO", QStringLiteral("1"));
    r.SaiDescontoDiario();
    EXPECT_EQ(receivables::centavosMeioParaPar(v("DESCONTO")), 0);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    // Two days after the due date of 28 November, so the exit refuses it, shows the message and
    // empties the field.
    poe("DATA_DESCONTO", QDate(2026, 11, 30));
    EXPECT_FALSE(r.SaiDataDesconto());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de "
                                               "Vencimento do Título!"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    q->Cancel();
}

// The grid's font colour by selection, the grid's focus, settlement and due
// date, and the "PagFor" icon by RETORNO, as the real grid paints its cells:
// the selected cell is white only while the grid has the focus.
TEST_F(TituloPagarTest, CoresDaGradeEIconesPagFor)
{
    const QDate hoje(2030, 5, 10);
    struct Caso {
        bool selecionada, foco, liquidado;
        QDate vencimento;
        QColor cor;
    };
    // The order of precedence is readable here. A selected cell in a focused grid is white even
    // when settled. Otherwise a settled title has no colour of its own, given as an invalid
    // QColor; an unsettled one is red when due before today and blue when due today.
    for (const Caso& c : {Caso{true, true, false, hoje.addDays(-1), Qt::white},
                          Caso{true, true, true, hoje.addDays(-1), Qt::white},
                          Caso{true, false, false, hoje.addDays(-1), Qt::red},
                          Caso{true, false, false, hoje, Qt::blue},
                          Caso{true, false, true, hoje, QColor()},
                          Caso{false, true, false, hoje.addDays(-1), Qt::red},
                          Caso{false, false, false, hoje, Qt::blue},
                          Caso{false, false, true, hoje.addDays(-1), QColor()}})
        EXPECT_EQ(corDaCelula(c.selecionada, c.foco, c.liquidado, c.vencimento, hoje), c.cor)
            << c.selecionada << c.foco << c.liquidado;
    // Only a set RETORNO gives Image2. Null is treated like 0, so a title without a return still
    // has an icon.
    EXPECT_EQ(iconePagFor(1), QStringLiteral("Image2"));
    EXPECT_EQ(iconePagFor(0), QStringLiteral("Image1"));
    EXPECT_EQ(iconePagFor(QVariant()), QStringLiteral("Image1"));

    lista_->show();
    // A widget gets the keyboard focus only in an active window, and the colours below depend on
    // that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(lista_));
    pesquisa(true, true, true);
    auto* grade = qobject_cast<forms::TDBGrid*>(lista_->Grid);
    ASSERT_NE(grade, nullptr);
    QAbstractItemModel* modelo = grade->model();
    // Start at -1 so that a column or row that is not found fails the assertions instead of
    // silently pointing at the first one.
    int colunaPagFor = -1, linhaVencida = -1, linhaLiquidada = -1;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QStringLiteral("PagFor"))
            colunaPagFor = c;
    ASSERT_GE(colunaPagFor, 0);
    db::Query* q = lista_->Q_TituloPagar;
    int r = 0;
    // Rows are found by walking the query, because the list's sort order is not fixed here. The
    // count r serves as the row number in the grid, whose rows follow the records of the query.
    for (q->First(); !q->Eof(); q->Next(), ++r) {
        const int chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
        if (chave == 2)
            linhaVencida = r;
        if (chave == 3)
            linhaLiquidada = r;
    }
    ASSERT_GE(linhaVencida, 0);
    ASSERT_GE(linhaLiquidada, 0);
    const QModelIndex vencida = modelo->index(linhaVencida, 0);
    // Returns the colour the text would really be painted in. Qt draws a selected cell with
    // HighlightedText and others with Text, so reading just one of them would miss the colour in
    // half of the cases.
    const auto corDoTexto = [&](const QModelIndex& i) {
        const QStyleOptionViewItem o = lista_->Pintura->OpcaoDaCelula(i);
        return o.state.testFlag(QStyle::State_Selected) ? o.palette.color(QPalette::HighlightedText)
                                                        : o.palette.color(QPalette::Text);
    };
    // The overdue row selected by a click, the focus in the grid: white.
    grade->setFocus();
    ASSERT_TRUE(grade->hasFocus());
    grade->setCurrentIndex(vencida);
    ASSERT_TRUE(grade->selectionModel()->isSelected(vencida));
    EXPECT_EQ(corDoTexto(vencida), QColor(Qt::white));
    EXPECT_EQ(corDoTexto(modelo->index(linhaLiquidada, 0)), grade->palette().color(QPalette::Text))
        << "a settled row keeps the grid's colour";
    // The focus in the search content: the selected overdue row is red again.
    lista_->Word_Search->setFocus();
    ASSERT_FALSE(grade->hasFocus());
    // The selection must outlast the loss of focus; otherwise the red below would only show an
    // unselected row.
    ASSERT_TRUE(grade->selectionModel()->isSelected(vencida));
    EXPECT_EQ(corDoTexto(vencida), QColor(Qt::red));
    grade->setFocus();
    EXPECT_EQ(corDoTexto(vencida), QColor(Qt::white));

    // The icon is compared by its cache key, which tells whether it is the form's Image1 itself.
    // The titles of the fixture have no RETORNO, so Image1 is the one expected.
    const QStyleOptionViewItem pagFor = lista_->Pintura->OpcaoDaCelula(modelo->index(linhaLiquidada, colunaPagFor));
    EXPECT_EQ(pagFor.displayAlignment, Qt::AlignCenter);
    EXPECT_EQ(pagFor.icon.cacheKey(), lista_->Image1.cacheKey());
}

// DBGrid1's columns with their titles and widths once the list is open; a
// border of "PagFor" dragged wider goes back to 40 as the button is released,
// and so does a click in the cells; the selection stays.
TEST_F(TituloPagarTest, LargurasDasColunasEPagForNoSoltarDoMouse)
{
    // The order of the entries is the order of the columns on screen, and the positions used
    // further down depend on it: index 10 is RETORNO and index 5 is RAZAO_SOCIAL_FORNECEDOR. A
    // column added before them moves both.
    const struct {
        const char* campo;
        const char* titulo;
        int largura;  // 64: the grid's default, where the design gives none
    } esperadas[] = {
        {"CODIGO_EMPRESA", "Empresa", 46},
        {"SEQUENCIAL_TITULO_PAGAR", "Chave", 59},
        {"CODIGO_ESPECIE", "Espécie", 64},
        {"NUMERO_TITULO", "Número", 93},
        {"CODIGO_FORNECEDOR", "Fornecedor", 70},
        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 280},
        {"DATA_VENCIMENTO", "Vencimento", 63},
        {"CIFRA", "Moeda", 40},
        {"VALOR", "Valor", 68},
        {"SITUACAO", "Situação", 67},
        {"RETORNO", "PagFor", 40},
        {"VALOR_ATUALIZADO", "Valor Atualizado", 89},
        {"VALOR_PAGO", "Valor Pago", 81},
        {"NUMERO_TITULO_BANCO", "Nº Título Banco", 93},
        {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 82},
        {"DATA_BAIXA", "Liquidação", 64},
        {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 64},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 199},
        {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 98},
        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 107},
        {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 140},
        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 139},
        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 109},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 144},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 155},
    };
    lista_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lista_));
    pesquisa(true, true, true);
    auto* grade = qobject_cast<forms::TDBGrid*>(lista_->Grid);
    ASSERT_NE(grade, nullptr);
    QHeaderView* titulos = grade->horizontalHeader();
    const std::vector<forms::GridColumnInfo> colunas = grade->ColumnInfo();
    // Must stop the test when the counts differ, since the loop uses the same index in both
    // tables.
    ASSERT_EQ(colunas.size(), std::size(esperadas));
    for (size_t i = 0; i < colunas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].campo);
        EXPECT_EQ(colunas[i].fieldName, QString::fromLatin1(esperadas[i].campo));
        EXPECT_EQ(colunas[i].caption, QString::fromUtf8(esperadas[i].titulo));
        // As shown on screen.
        EXPECT_EQ(titulos->sectionSize(int(i)), forms::px96(esperadas[i].largura, grade));
    }
    const int pagFor = 10;
    EXPECT_EQ(colunas[pagFor].alignment, Qt::AlignHCenter);

    // Two rows selected; then the user drags "PagFor"'s right border to the right.
    grade->selectRow(0);
    // Select without Clear adds the second row to the first. Two rows are used because a plain
    // click would reduce them to one, so the later count shows that the drag did not touch the
    // selection.
    grade->selectionModel()->select(grade->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The last pixel inside the section, where the header lets a border be gripped. A section that
    // starts at 700 and is 40 wide gives 739.
    const int borda = titulos->sectionViewportPosition(pagFor) + titulos->sectionSize(pagFor) - 1;
    const int meio = titulos->height() / 2;
    QTest::mousePress(titulos->viewport(), Qt::LeftButton, {}, QPoint(borda, meio));
    // Built by hand so that the move carries the left button as held down: no button changes with
    // this event, but the left one is in the list of pressed buttons. The header treats only such
    // a move as a drag.
    QMouseEvent arrasto(QEvent::MouseMove, QPointF(borda + 80, meio), titulos->viewport()->mapToGlobal(QPointF(borda + 80, meio)),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(titulos->viewport(), &arrasto);
    // Confirms that the drag had an effect. Without this the width check after the release would
    // also pass if nothing had moved.
    EXPECT_GT(titulos->sectionSize(pagFor), forms::px96(40, grade)) << "the drag widens the column";
    QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, {}, QPoint(borda + 80, meio));
    EXPECT_EQ(titulos->sectionSize(pagFor), forms::px96(40, grade));
    EXPECT_EQ(grade->selectionModel()->selectedRows().size(), 2) << "the selection stays";
    EXPECT_EQ(titulos->sectionSize(5), forms::px96(280, grade)) << "the other columns keep their widths";

    // Widened by other means, it comes back at the next release over the cells.
    titulos->resizeSection(pagFor, forms::px96(100, grade));
    // A cell of another column, since a release anywhere over the cells is meant to restore the
    // width, not only one over PagFor.
    const QRect celula = grade->visualRect(grade->model()->index(0, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(titulos->sectionSize(pagFor), forms::px96(40, grade));
}

// "Imprime" of the list: the listing of the titles shown, with the boxes,
// the company, the four amounts and their totals to the cent.
TEST_F(TituloPagarTest, ListagemDosTitulosMostrados)
{
    lista_->show();
    pesquisa(true, false, true);
    QTemporaryDir pasta;
    QString texto;
    // The viewer is a global setting, so the former one is kept and put back after the print for
    // the tests that follow.
    const report::ReportViewer antes = report::reportViewer();
    // Takes the place of the preview window: the report is written to a PDF in a temporary folder
    // and turned back into text, so the test checks what would stand on paper.
    report::reportViewer() = [&](report::Report& r, QWidget*) {
        // A fixed clock makes the printed time predictable: it must appear as 05/03/2030 14:07:09.
        r.clock = [] { return QDateTime(QDate(2030, 3, 5), QTime(14, 7, 9)); };
        const QString caminho = pasta.filePath(QStringLiteral("l.pdf"));
        report::renderToPdf(r, caminho);
        QProcess p;
        // Needs the pdftotext program on the machine. With -layout it keeps the columns in place,
        // and the final dash sends the text to standard output. If it cannot start, texto stays
        // empty and the checks below fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
        p.waitForFinished();
        texto = QString::fromUtf8(p.readAllStandardOutput());
    };
    ASSERT_TRUE(lista_->B_Print->isEnabled());
    lista_->B_PrintClick(lista_->B_Print);
    report::reportViewer() = antes;
    // Titles 1, 2 and 4 (open): 50 + 150 + 200.
    for (const char* esperado : {"Listagem de Títulos a Pagar", "[X] Abertos", "[ ] Liquidados", "[X] Vencidos",
                                 "[ ] PagFor", "Empresa: <Todas>", "Vr. Original", "Vr. Aberto", "Vr. Atualizado",
                                 "Vr.Pago", "NF2", "NF4", "Total", "400,00", "Emissão: 05/03/2030 14:07:09"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Usuário: ") + UsuarioBanco().trimmed())) << texto.toStdString();
    // Title 3 is settled and was not in the search, so the listing must follow the rows shown and
    // not the whole table.
    EXPECT_FALSE(texto.contains(QStringLiteral("NF3")));
}

} // namespace

namespace {

// The list's columns read from other tables: the latest "visto" and approval
// of each kind with their counts, the payment bank data ("DIVERSOS" or
// "DIVERSAS" when the payments differ, 0 without payments), the amounts paid
// up to today (a payment dated tomorrow does not count) agreeing with the
// package's key forms, and the sales orders by the due-date rows' invoices
// or, without due-date rows, by the title's own.
TEST_F(TituloPagarTest, ColunasDeAprovacaoPagamentosEOrdensDeVenda)
{
    // The two bank accounts share the number 5555 but differ in bank and agency, so one title can
    // show both a common value and a mixed one. Title 2 has a due-date row for invoice 500 and its
    // own link to 502, to show which one wins; title 4 has only its own link.
    exec(R"(
      INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_titulo_pagar, tipo, usuario, data)
        VALUES (1, 1, 'V', 'ANA', '2026-01-02 10:00:00'), (2, 1, 'A', 'CAIO', '2026-01-04 09:30:00'),
               (3, 1, 'V', 'BIA', '2026-01-03 11:15:20');
      INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú');
      INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia,
          numero_conta) VALUES (1, 1, 237, '1234', '5555'), (2, 1, 341, '4321', '5555');
      INSERT INTO kepra_fin.especie_movimento VALUES ('CH', 'Cheque', 'D');
      INSERT INTO kepra_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
          codigo_especie_movimento, documento, codigo_empresa) VALUES (1, 1, 'CH', '100', 1), (2, 2, 'CH', '200', 1);
      INSERT INTO kepra_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, data_pagamento, valor_pago,
          sequencial_movimento_bancario)
        VALUES (1, 2, current_date - 1, 40, 1), (2, 2, current_date, 10.5, 2), (3, 2, current_date + 1, 99, 2),
               (4, 4, current_date, 20, 1);
      INSERT INTO kepra_ven.ordem_venda VALUES (7001, 'F1', 'C1'), (7002, 'F2', 'C1'), (7003, 'F3', 'C3');
      INSERT INTO kepra_ven.invoice VALUES (1, 'I1', 7001), (2, 'I2', 7002), (3, 'I3', 7003);
      INSERT INTO kepra_mat.nota_entrada_invoice VALUES (500, 1), (501, 2), (502, 3);
      INSERT INTO kepra_mat.vencimentos_nota (sequencial_vencimento, sequencial_titulo_pagar, sequencial_nota_entrada)
        VALUES (1, 1, 500), (2, 1, 501), (3, 2, 500);
      UPDATE kepra_fin.titulo_pagar SET sequencial_nota_entrada = 502 WHERE sequencial_titulo_pagar IN (2, 4);
    )");
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    // Title 1 shows the later of two V rows, and the customer reference C1 appears once although
    // two orders carry it. For title 2 the account number is the same in both payments and is
    // shown as it is, while bank and agency turn into the words for mixed values. Its order is
    // 7001, from the due-date row, not 7003.
    const struct {
        int chave;
        std::vector<std::pair<const char*, const char*>> colunas;
    } casos[] = {
        {1,
         {{"USUARIO_VISTO", "BIA"}, {"DATA_VISTO", "03/01/2026 11:15:20"}, {"USUARIO_APROVACAO", "CAIO"},
          {"DATA_APROVACAO", "04/01/2026 09:30:00"}, {"EXISTE_VISTO", "2"}, {"EXISTE_APROVACAO", "1"},
          {"CODIGO_BANCO_PAGAMENTO", "0"}, {"NUMERO_CONTA_PAGAMENTO", "0"}, {"DOCUMENTO_PAGAMENTO", "0"},
          {"NUMERO_ORDEM_VENDA", "7001, 7002"}, {"NUMERO_REFERENCIA_CLIENTE", "C1"}}},
        {2,
         {{"USUARIO_VISTO", ""}, {"EXISTE_VISTO", "0"}, {"CODIGO_BANCO_PAGAMENTO", "DIVERSOS"},
          {"CODIGO_AGENCIA_PAGAMENTO", "DIVERSAS"}, {"NUMERO_CONTA_PAGAMENTO", "5555"},
          {"DOCUMENTO_PAGAMENTO", "DIVERSOS"}, {"NUMERO_ORDEM_VENDA", "7001"}}},
        {4,
         {{"CODIGO_BANCO_PAGAMENTO", "237"}, {"CODIGO_AGENCIA_PAGAMENTO", "1234"}, {"NUMERO_CONTA_PAGAMENTO", "5555"},
          {"DOCUMENTO_PAGAMENTO", "(CH) 100"}, {"NUMERO_ORDEM_VENDA", "7003"},
          {"NUMERO_REFERENCIA_FRIGORIFICO", "F3"}}},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {c.chave})) << c.chave;
        for (const auto& [coluna, esperado] : c.colunas)
            EXPECT_EQ(q->FieldByName(QString::fromLatin1(coluna)).AsString(), QString::fromUtf8(esperado))
                << c.chave << " " << coluna;
    }
    // Title 2: 150, paid 50.50 up to today, overdue 5 days without fine.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {2}));
    // Amounts are compared in cents: 150.00 less 40.00 and 10.50 leaves 99.50, or 9950. The 99
    // dated tomorrow would push it below zero.
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_ABERTO")).AsCents(), 9950);
    // This column carries the amount paid so far: 40.00 plus 10.50 is 5050 cents.
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_LIQUIDO_DOLAR")).AsCents(), 5050);
    // The list works out its amounts in its own query, while other callers use the package
    // functions by key. Both must agree for each title, including the settled one and the one with
    // payments, so a change to either calculation has to be made in both.
    for (int chave : {1, 2, 3, 4}) {
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {chave}));
        const std::string k = std::to_string(chave);
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_ABERTO")).AsCents(),
                  std::stoll(scalar("SELECT (kepra_fin.pkg_titulo_pagar__valor_aberto(" + k + ", current_date) * 100)::bigint")))
            << chave;
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsCents(),
                  std::stoll(scalar("SELECT (kepra_fin.pkg_titulo_pagar__valor_atualizado(" + k +
                                    ", current_date) * 100)::bigint")))
            << chave;
    }
    // The grid shows the payment bank columns.
    QStringList titulos;
    // Looks at the captions the grid really offers, since a field can be in the query without
    // having a column.
    for (int c = 0; c < lista_->Grid->model()->columnCount(); ++c)
        titulos << lista_->Grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(titulos.contains(QStringLiteral("Banco Pagamento")));
    EXPECT_TRUE(titulos.contains(QStringLiteral("Documento Pagamento")));
}

// Gravar writes the exchange-closing date and value with the rest.
TEST_F(TituloPagarTest, GravarEscreveOFechamentoDeCambio)
{
    lista_->show();
    pesquisa(true, true, true);
    db::Query* q = lista_->Q_TituloPagar;
    lista_->utiliza_devolucao = 1;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), {1}));
    lista_->AlteraTitulo();
    q->FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO")).SetValue(QDate(2026, 3, 9));
    // Set as text with four decimals, and all four must reach the table; rounding to cents would
    // store 5.12.
    q->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).SetAsString(QStringLiteral("5.1234"));
    lista_->Regras->Gravar();
    EXPECT_EQ(q->State(), db::DataSetState::Edit);
    EXPECT_EQ(scalar("SELECT to_char(data_fechamento_cambio, 'DD/MM/YYYY') || ' ' || valor_fechamento_cambio "
                     "FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"),
              "09/03/2026 5.1234");
    // Gravar leaves the title in edit, so the edit is closed here before the form is freed.
    q->Cancel();
}

} // namespace
