// The record rules of a receivable title on a real database: the defaults of
// a new title, the checks as a table (origin, empenho group, cost object of
// the account, emission window, advance rounding, inactive and entity-less
// parties), the extended due date stored bound as a date, a selection post
// running nothing, the save in a unit of work inside the host's transaction,
// and the accounting-account check with 0, 1 and 3 cost objects and a branch.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "receivables/titulo_receber_detalhe.h"
#include "receivables/titulo_receber_lista.h"
#include "receivables/titulo_receber_regras.h"

#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::receivables;

namespace {

// Checks what happens to a title record between being appended, posted and saved, through the list
// form's own query. A test appends a title that passes, spoils or changes a field, and posts; the
// post either accepts silently or shows one message and throws Abort with the record still being
// inserted. An accepted post stays in the query's pending updates, and Grava writes it to the
// table, so most cases are dropped with CancelUpdates. The derived fixture further down adds banks
// and current accounts to the same form for the account rules.
class RegrasTest : public kf::test::DatabaseTest {
protected:
    // Account numbers repeat the empenho codes: 10 leads to an account without cost objects, 11 to
    // one with a single object, 12 to one with three, and 20 to no account. Company 2 is a branch
    // of company 1 and has no accounts of its own.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', NULL),
            (2, 'Filial', NULL);
          INSERT INTO kepra_fis.filial VALUES (1, 2);
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R'), (2, 'Despesas', 'D');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES
            (10, 'Vendas', 1), (11, 'Subprodutos', 1), (12, 'Diversas', 1), (20, 'Despesas', 2);
          INSERT INTO kepra_ger.objeto_custo VALUES (1, 'Abate', 1), (2, 'Desossa', 1), (3, 'Expedição', 1),
            (4, 'Graxaria', 1), (5, 'Antigo', 0);
          INSERT INTO kepra_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES
            (100, 1, 10, 'Vendas'), (101, 1, 11, 'Subprodutos'), (102, 1, 12, 'Diversas');
          INSERT INTO kepra_fis.conta_contabil_objeto_custo VALUES (101, 4), (102, 1), (102, 2), (102, 3);
          INSERT INTO kepra_fin.especie_titulo VALUES (1, 'DM', 'Duplicata'), (2, 'NP', 'Promissória');
          INSERT INTO kepra_ven.entidade (id_entidade, nome, ativa) VALUES (1, 'Ativa', 1), (2, 'Inativa', 0);
          INSERT INTO kepra_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES
            (1, 'Cliente Ativo', 1), (2, 'Cliente Inativo', 2), (3, 'Sem Entidade', NULL);
          INSERT INTO kepra_fis.parametro_contabil VALUES ('p$dias_emissao_titulo_avulso', 5, NULL);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        lista_ = forms::CreateForm<TF_Titulo_Receber_Novo>();
        // Company 1 is picked by its code, not its position, and becomes the company of the new
        // titles.
        lista_->DBLookupComboBox1->setCurrentIndex(lista_->DBLookupComboBox1->findData(qint64(1)));
        // The search opens the query, which has to be open before a title can be appended.
        lista_->B_PesquisaClick(nullptr);
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    db::Query& q() { return *lista_->Q_Titulo_Receber; }
    // Sets the field of the current record, so the query must already be in insert or edit.
    void poe(const char* campo, const QVariant& v) { q().FieldByName(QString::fromLatin1(campo)).SetValue(v); }

    // A new title that passes every check.
    void novo()
    {
        // The defaults are filled during Append, so the values below replace them; the defaults
        // test checks fields that are left alone here.
        q().Append();
        poe("CODIGO_EMPENHO", 10);
        poe("CODIGO_ESPECIE", QStringLiteral("DM"));
        poe("NUMERO_TITULO", QStringLiteral("T1"));
        poe("VALOR", QStringLiteral("100.00"));
        // A weekend date would be moved at the post, so a working day keeps this rule out of the
        // other tests.
        poe("DATA_VENCIMENTO", QDate(2030, 1, 7)); // a Monday
        poe("CODIGO_CLIENTE", 1);
        poe("RAZAO_SOCIAL_CLIENTE", QStringLiteral("Cliente Ativo"));
    }
    // Posts; the refusal's message, empty when accepted.
    QString posta()
    {
        // Messages of an earlier post would upset the count of one that a refusal is held to.
        messages_.shown.clear();
        try {
            q().Post();
        } catch (const Abort&) {
            // Fits appended titles: a refusal while editing a stored one would leave the state
            // Edit and fail here.
            EXPECT_EQ(q().State(), db::DataSetState::Insert) << "a refused post leaves the record in edit";
            EXPECT_EQ(messages_.shown.size(), 1u);
            // A refusal without a message returns "?", since the empty text means accepted.
            return messages_.shown.empty() ? QStringLiteral("?") : messages_.shown.back().text;
        }
        EXPECT_TRUE(messages_.shown.empty());
        return {};
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    TF_Titulo_Receber_Novo* lista_ = nullptr;
};

TEST_F(RegrasTest, DefaultsOfANewTitle)
{
    novo();
    // The key is already there after Append, long before anything is saved.
    EXPECT_GE(q().FieldByName(QStringLiteral("CHAVE")).AsInteger(), 1000);
    EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsInteger(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("D"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("MANUAL")).AsInteger(), 1);
    EXPECT_EQ(q().FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString(), QStringLiteral("P"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO")).AsString(), QStringLiteral("Pendente"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate(), QDate::currentDate());
    // This dot lives in the record; the Saturday test shows that the column is stored as null.
    EXPECT_EQ(q().FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString(), QStringLiteral("."));
    q().Cancel();
    // A fresh title without novo(), which would have replaced the species with DM.
    q().Append();
    // The greatest species code of the whole table.
    EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(), QStringLiteral("NP"));
    EXPECT_EQ(q().FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).AsString(), QStringLiteral("Promissória"));
    q().Cancel();
}

TEST_F(RegrasTest, ChecksBeforePost)
{
    const QDate hoje = QDate::currentDate();
    // The parameter p$dias_emissao_titulo_avulso is 5, so the window runs from five days ago to
    // today with both ends allowed: six days ago and tomorrow are refused.
    const QString janela = QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                           hoje.addDays(-5).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" e ") +
                           hoje.toString(QStringLiteral("dd/MM/yyyy"));
    // An advance of 300.00 with valorPago already compensated, against the new title's 100.00.
    // With 200.004 the sum rounds to 300.00 and passes; with 200.01 it is 300.01 and is refused.
    // The form's id links the title to the advance.
    const auto adiantamento = [this](const char* valorPago) {
        exec("INSERT INTO kepra_fin.adiantamento_fornecedor VALUES (1, 300.00, '2025-03-10', 77)");
        exec(std::string("INSERT INTO kepra_mat.vencimentos_nota VALUES (1, 77, ") + valorPago + ")");
        lista_->id_adiantamento_fornecedor = 1;
    };
    const struct {
        const char* nome;
        std::function<void()> prepara;
        QString mensagem;
    } casos[] = {
        {"aceito", [] {}, {}},
        {"origem F", [&] { poe("ORIGEM", QStringLiteral("F")); },
         QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!")},
        {"grupo do empenho", [&] { poe("CODIGO_EMPENHO", 20); },
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"grupo da conta, plano unificado",
         [&] {
             // The same empenho 20 as in the case above: with the unified chart of accounts on,
             // the refusal speaks of the accounting account and no longer of the empenho.
             exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 1");
             poe("CODIGO_EMPENHO", 20);
         },
         QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"conta com objetos de custo, nenhum no título",
         [&] {
             exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 1");
             // Account 102 allows objects 1, 2 and 3, so a title without one is refused, while the
             // next case names object 2 and passes.
             poe("CODIGO_EMPENHO", 12);
         },
         QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ")},
        {"conta com objetos de custo, um deles no título",
         [&] {
             exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 1");
             poe("CODIGO_EMPENHO", 12);
             poe("CODIGO_OBJETO_CUSTO", 2);
         },
         {}},
        {"conta de outra empresa",
         [&] {
             exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 1");
             // The title stays in company 1 while its account moves to company 2.
             exec("UPDATE kepra_fis.conta_contabil SET codigo_empresa = 2 WHERE codigo_conta_contabil = 100");
         },
         QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                        "necessário configurá-la no cadastro de Plano de Contas! ")},
        {"emissão seis dias atrás", [&] { poe("DATA_EMISSAO", hoje.addDays(-6)); }, janela},
        {"emissão cinco dias atrás", [&] { poe("DATA_EMISSAO", hoje.addDays(-5)); }, {}},
        {"emissão amanhã", [&] { poe("DATA_EMISSAO", hoje.addDays(1)); }, janela},
        {"adiantamento excedido em 0,004", [&] { adiantamento("200.004"); }, {}},
        {"adiantamento excedido em 0,01",
         [&] { adiantamento("200.01"); },
         QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia 10/03/2025.A somatória dos "
                        "ressarcimentos: 100,00 com valor compensado :200,01, ultrapassa o valor do "
                        "adiantamento:300,00. Por Favor, verifique!")},
        {"cliente inativo",
         [&] {
             // This client's entity has ativa = 0.
             poe("CODIGO_CLIENTE", 2);
             poe("RAZAO_SOCIAL_CLIENTE", QStringLiteral("Cliente Inativo"));
         },
         QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {"emitente sem entidade",
         [&] {
             // A party with no entity row at all is refused with the same message as an inactive
             // one, here through the issuer.
             poe("CODIGO_CLIENTE_EMITENTE", 3);
             poe("EMITENTE", QStringLiteral("Sem Entidade"));
         },
         QStringLiteral("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
    };
    // Cases change configuration, accounts and advance, so these are put back before each one;
    // otherwise an earlier case would decide a later one.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 0");
        exec("UPDATE kepra_fis.conta_contabil SET codigo_empresa = 1");
        exec("DELETE FROM kepra_mat.vencimentos_nota; DELETE FROM kepra_fin.adiantamento_fornecedor");
        lista_->id_adiantamento_fornecedor = 0;
        // The valid title comes first and the case then spoils it, so the refusal can be traced to
        // that one change.
        novo();
        c.prepara();
        EXPECT_EQ(posta(), c.mensagem);
        // A refused title is still being inserted and has to be cancelled; an accepted one has
        // left that state and is dropped from the pending updates below.
        if (q().State() == db::DataSetState::Insert)
            q().Cancel();
        q().CancelUpdates();
    }
    // Even the accepted cases left no row: posting alone does not write to the table.
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "0");
}

TEST_F(RegrasTest, ASaturdayDueDateIsStoredAsMondayAndTheSaveKeepsTheHostsTransaction)
{
    // Opened on the connection the form uses, so the save runs inside it. A commit within Grava
    // would let the title survive the ROLLBACK at the end.
    exec("BEGIN");
    novo();
    poe("DATA_VENCIMENTO", QDate(2030, 1, 5)); // a Saturday
    EXPECT_EQ(posta(), QString());
    // The record itself already holds the Monday after the post, before the save.
    EXPECT_EQ(q().FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDate(), QDate(2030, 1, 7));
    lista_->Regras->Grava();
    // The coalesce turns a null bank number into "-", so this also shows that the default dot was
    // not stored.
    EXPECT_EQ(scalar("SELECT to_char(data_vencimento, 'DD/MM/YYYY') || ' ' || manual || ' ' || origem || ' ' || "
                     "coalesce(numero_titulo_banco, '-') FROM kepra_fin.titulo_receber"),
              "07/01/2030 1 D -");
    // The save ran as a savepoint: the host's transaction is still open and decides.
    exec("ROLLBACK");
    EXPECT_EQ(scalar("SELECT count(*) FROM kepra_fin.titulo_receber"), "0");
}

TEST_F(RegrasTest, TheWizardsRoadClicksNewWithoutShowingTheWindow)
{
    // As the goods-return wizard does: a window never shown, its query opened
    // for the company with CHAVE 0, then B_Novo.
    TF_Titulo_Receber_Novo* outra = forms::CreateForm<TF_Titulo_Receber_Novo>();
    db::Query* t = outra->Q_Titulo_Receber;
    t->Close();
    t->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
    t->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        t->ParamByName(QString::fromLatin1(p)).SetAsString(QStringLiteral("S"));
    t->Open();
    EXPECT_FALSE(outra->isVisible());
    EXPECT_TRUE(outra->Q_Titulo_Receber->SQLText().contains(QStringLiteral("/*CRITERIO-E(I)*/")));
    // The new title is shown in the detail window; the list stays hidden.
    db::DataSetState estado = db::DataSetState::Inactive;
    QString origem;
    bool listaVisivel = true;
    // Queued before the click because the click does not return until the detail window closes;
    // the timer fires inside that window's event loop, notes the state, cancels the title and
    // closes the window.
    QTimer::singleShot(0, outra->Detalhe, [&] {
        estado = t->State();
        origem = t->FieldByName(QStringLiteral("ORIGEM")).AsString();
        listaVisivel = outra->isVisible();
        outra->Detalhe->Cancela();
        outra->Detalhe->close();
    });
    outra->B_Novo->click();
    EXPECT_EQ(estado, db::DataSetState::Insert);
    EXPECT_EQ(origem, QStringLiteral("D"));
    EXPECT_FALSE(listaVisivel);
    EXPECT_NE(t->State(), db::DataSetState::Insert) << "the unsaved title is cancelled when the window closes";
    outra->Free();
}

TEST_F(RegrasTest, ASelectionPostRunsNothing)
{
    novo();
    // Origin F is refused in an ordinary post, so acceptance here shows that the checks were
    // skipped.
    poe("ORIGEM", QStringLiteral("F"));
    lista_->vSelecao = true;
    EXPECT_EQ(posta(), QString());
    EXPECT_FALSE(lista_->vSelecao) << "cleared after the post";
    q().CancelUpdates();
}

// With the unified chart on, the empenho leads to an account, and the number of its cost objects
// decides: one is filled in and locked, several or none leave the field free with its value, and a
// missing account empties and locks it.
TEST_F(RegrasTest, AccountingAccountCheck)
{
    exec("UPDATE kepra.config_kepra SET plano_contas_unificado = 1");
    RegrasTituloReceber& r = *lista_->Regras;
    const struct {
        const char* nome;
        int empenho;
        int empresa;
        QVariant objetoAntes;
        QVariant objetoDepois;
        bool travado;
    } casos[] = {
        {"um objeto: preenchido e travado", 11, 1, {}, 4, true},
        {"um objeto, pela filial", 11, 2, {}, 4, true},
        {"três objetos: livre, o do título fica", 12, 1, 2, 2, false},
        {"nenhum objeto, centro de custo: livre", 10, 1, 3, 3, false},
        {"sem conta: limpo e travado", 20, 1, 3, {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        novo();
        poe("CODIGO_EMPRESA", c.empresa);
        poe("CODIGO_OBJETO_CUSTO", c.objetoAntes);
        // Called directly rather than through a post, so the field and the lock are judged without
        // the checks of the post.
        r.verifica_conta_contabil(c.empenho);
        EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value().toInt(), c.objetoDepois.toInt());
        // A null field reads as 0 in the comparison above, so null is checked on its own.
        EXPECT_EQ(q().FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull(), c.objetoDepois.isNull());
        EXPECT_EQ(r.ObjetoCustoTravado, c.travado);
        q().Cancel();
    }
    // The pick list binds the account; an inactive code is refused on exit.
    EXPECT_TRUE(r.sqlPesquisaObjetoCusto(true).contains(QStringLiteral(":CODIGO_CONTA_CONTABIL")));
    novo();
    messages_.shown.clear();
    // Object 5 is inactive, 99 does not exist and 1 is active: two refusals with one message each
    // and one silent acceptance, hence two messages in all.
    EXPECT_FALSE(r.SaiObjetoCusto(QStringLiteral("5")));
    EXPECT_FALSE(r.SaiObjetoCusto(QStringLiteral("99")));
    EXPECT_TRUE(r.SaiObjetoCusto(QStringLiteral("1")));
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Objeto de Custo Desativado!!"));
    q().Cancel();
}

TEST(CentavosMeioParaPar, RoundsHalfToEven)
{
    const struct {
        const char* texto;
        qint64 centavos;
    } casos[] = {{"200.004", 20000}, {"200.005", 20000}, {"200.015", 20002}, {"200.0151", 20002},
                 {"200.0050001", 20001}, {"-1.235", -124}, {"7", 700}, {"0,1", 10}};
    for (const auto& c : casos)
        EXPECT_EQ(centavosMeioParaPar(QString::fromLatin1(c.texto)), c.centavos) << c.texto;
}

} // namespace

namespace {

// Account 11 at bank 237 names account 10 as its correspondent, 10 and 13 share the number 111, 12
// belongs to company 2, and 14 is inactive. The cases below rest on these relations.
class ContaCorrenteTest : public RegrasTest {
protected:
    void SetUp() override
    {
        // Runs first because it creates the companies that these accounts refer to, and the form.
        RegrasTest::SetUp();
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome, banco_correspondente) VALUES
            (1, 'Banco do Brasil', 0), (237, 'Bradesco', 1), (341, 'Itaú', 0);
          INSERT INTO kepra_fin.agencia (sequencial_agencia, codigo_banco, nome) VALUES
            (1, 1, 'Centro'), (2, 237, 'Oeste'), (3, 341, 'Sul');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco,
              sequencial_agencia, numero_conta, nome, ativa) VALUES
            (10, 1, 1, 1, '111', 'Conta BB', 'S'),
            (12, 2, 1, 1, '333', 'Conta da Filial', 'S'),
            (13, 1, 1, 1, '111', 'Outra com o mesmo número', 'S'),
            (14, 1, 1, 1, '444', 'Encerrada', 'N');
          INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco,
              sequencial_agencia, numero_conta, nome, ativa, seq_conta_correspondente) VALUES
            (11, 1, 237, 2, '222', 'Bradesco correspondente', 'S', 10);
        )");
    }
    // Sets bank, key and number independently, so a case can make them disagree; an empty QVariant
    // leaves the field null.
    void conta(int banco, const QVariant& chave, const QVariant& numero)
    {
        poe("CODIGO_BANCO", banco);
        poe("SEQUENCIAL_CONTA_CORRENTE", chave);
        poe("NUMERO_CONTA", numero);
    }
    // A null field reads as an empty text, which is how the tables below express a cleared key.
    QString valor(const char* c) { return q().FieldByName(QString::fromLatin1(c)).AsString(); }
};

// A refusal does more than stop the post: the invalid account key is also cleared, so the record
// still being inserted shows it empty.
TEST_F(ContaCorrenteTest, TheAccountCheck)
{
    const QString invalida = QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!");
    const struct {
        const char* nome;
        std::function<void()> prepara;
        QString mensagem;
        const char* conta; // SEQUENCIAL_CONTA_CORRENTE after the post ("" null)
        const char* corres; // SEQ_CONTA_CORRESPONDENTE after it
    } casos[] = {
        {"conta do banco", [&] { conta(1, 10, "111"); }, {}, "10", ""},
        {"conta de outro banco", [&] { conta(341, 10, "111"); }, invalida, "", ""},
        {"conta que não existe", [&] { conta(1, 99, "999"); }, invalida, "", ""},
        {"conta de outra empresa",
         [&] {
             // This flag turns on the company restriction; account 12 is at the right bank and
             // fails just for belonging to company 2.
             lista_->Regras->ContaCorrente.nUtilizaEmpresaLocal = 1;
             conta(1, 12, "333");
         },
         QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!"), "", ""},
        {"título liquidado não é verificado",
         [&] {
             // The same mismatch of bank and account as in the second case, but a settlement date
             // makes the check pass over it and keep key 10.
             conta(341, 10, "111");
             poe("DATA_BAIXA", QDate(2025, 1, 2));
         },
         {}, "10", ""},
        {"sem número: perde a conta e o correspondente",
         [&] {
             conta(1, 10, QVariant());
             // Without a number the title keeps neither its own account nor the correspondent's.
             poe("SEQ_CONTA_CORRESPONDENTE", 11);
         },
         {}, "", ""},
        {"sem número, conta inativa de correspondente",
         [&] {
             conta(1, 14, QVariant());
             // With a correspondent bank set, a missing number is looked at more closely: inactive
             // account 14 is refused, active account 10 in the next case is accepted. The key ends
             // up empty in both.
             poe("BANCO_CORRESPONDENTE", 237);
         },
         QStringLiteral("Número da conta inválido! Verifique!"), "", ""},
        {"sem número, conta ativa de correspondente",
         [&] {
             conta(1, 10, QVariant());
             poe("BANCO_CORRESPONDENTE", 237);
         },
         {}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh object, so the restriction set by one case does not reach the next.
        lista_->Regras->ContaCorrente = ContaCorrenteTitulo{};
        novo();
        c.prepara();
        EXPECT_EQ(posta(), c.mensagem);
        EXPECT_EQ(valor("SEQUENCIAL_CONTA_CORRENTE"), QString::fromLatin1(c.conta));
        EXPECT_EQ(valor("SEQ_CONTA_CORRESPONDENTE"), QString::fromLatin1(c.corres));
        if (q().State() == db::DataSetState::Insert)
            q().Cancel();
        q().CancelUpdates();
    }
}

TEST_F(ContaCorrenteTest, ACorrespondentsAccountMovesTheTitleAndASecondSaveKeepsIt)
{
    novo();
    // Chosen at bank 237, account 11 passes the title on to account 10 at bank 1; the post swaps
    // account, bank and number and keeps 11 and 237 in the correspondent fields.
    conta(237, 11, "222");
    EXPECT_EQ(posta(), QString());
    const auto confere = [&] {
        EXPECT_EQ(valor("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("10"));
        EXPECT_EQ(valor("CODIGO_BANCO"), QStringLiteral("1"));
        EXPECT_EQ(valor("NUMERO_CONTA"), QStringLiteral("111"));
        // By key: account 13 shares the number.
        EXPECT_EQ(valor("NOME_CONTA_CORRENTE"), QStringLiteral("Conta BB"));
        EXPECT_EQ(valor("SEQ_CONTA_CORRESPONDENTE"), QStringLiteral("11"));
        EXPECT_EQ(valor("BANCO_CORRESPONDENTE"), QStringLiteral("237"));
        EXPECT_EQ(valor("NOME_BANCO_CORRESPONDENTE"), QStringLiteral("Bradesco"));
        EXPECT_EQ(valor("NOME_CONTA_CORRES"), QStringLiteral("Bradesco correspondente"));
        EXPECT_EQ(valor("NUMERO_CONTA_CORRES"), QStringLiteral("222"));
    };
    confere();
    lista_->Regras->Grava();
    // The title now carries account 10 with correspondent 11. The second post must recognise that
    // state: moving it again or clearing the correspondent would lose where the title came from.
    q().Edit();
    poe("VALOR", QStringLiteral("150.00"));
    EXPECT_EQ(posta(), QString());
    confere();
    lista_->Regras->Grava();
    // Reads the table rather than the record, to see that the swapped pair and the new amount were
    // really saved.
    EXPECT_EQ(scalar("SELECT sequencial_conta_corrente || ' ' || codigo_banco || ' ' || seq_conta_correspondente || ' ' "
                     "|| banco_correspondente || ' ' || valor FROM kepra_fin.titulo_receber"),
              "10 1 11 237 150.00");
}

TEST_F(ContaCorrenteTest, BuscarDadosConta)
{
    novo();
    // Account 13 is looked up by key; by its number, 111, account 10 would fit as well.
    EXPECT_TRUE(lista_->Regras->ContaCorrente.BuscarDadosConta(q(), 13));
    EXPECT_EQ(valor("NOME_CONTA_CORRENTE"), QStringLiteral("Outra com o mesmo número"));
    // An unknown key returns false and leaves the fields as they were, so the caller has to look
    // at the result.
    EXPECT_FALSE(lista_->Regras->ContaCorrente.BuscarDadosConta(q(), 99));
    EXPECT_EQ(valor("NOME_CONTA_CORRENTE"), QStringLiteral("Outra com o mesmo número"));
    q().Cancel();
}

} // namespace

namespace {

// Leaving the number field turns a typed number into an account key within the title's bank. One
// match is taken, even the inactive account 14; no match clears key and name; several open the
// search. The company restriction applies to the count and the lookup alike: 555 gives nothing
// when restricted and account 15 otherwise.
TEST_F(ContaCorrenteTest, TheAccountNumberResolvesUnderTheSameRestrictionItCounts)
{
    exec("INSERT INTO kepra_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, "
         "sequencial_agencia, numero_conta, nome, ativa) VALUES (15, 2, 1, 1, '555', 'Só da filial', 'S')");
    ContaCorrenteTitulo& c = lista_->Regras->ContaCorrente;
    int pesquisas = 0;
    // Stands in for the search window: it counts its calls and picks account 13, the second of the
    // two numbered 111.
    c.pesquisaContaCorrente = [&](int coluna) {
        EXPECT_EQ(coluna, 5);
        ++pesquisas;
        return QVariant(13);
    };
    const struct {
        const char* nome;
        int banco;
        const char* numero;
        int restrito;
        const char* chave;
        const char* conta;
        int pesquisas;
    } casos[] = {
        {"uma conta do banco", 1, "444", 0, "14", "Encerrada", 0},
        {"o número em outro banco", 341, "444", 0, "", "", 0},
        {"só de outra empresa, restrito", 1, "555", 1, "", "", 0},
        {"só de outra empresa, sem restrição", 1, "555", 0, "15", "Só da filial", 0},
        {"duas contas com o número: a pesquisa escolhe", 1, "111", 0, "13", "Outra com o mesmo número", 1},
        {"sem número", 1, "", 0, "", "", 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        pesquisas = 0;
        novo();
        poe("CODIGO_BANCO", k.banco);
        // Leftovers from an earlier account, so the cases without a match must actively clear
        // them.
        poe("SEQUENCIAL_CONTA_CORRENTE", 99);
        poe("NOME_CONTA_CORRENTE", QStringLiteral("antiga"));
        poe("NUMERO_CONTA", QString::fromUtf8(k.numero));
        c.nUtilizaEmpresaLocal = k.restrito;
        // Set before the call as the request to resolve the number; it has to be false again
        // afterwards, whatever the result.
        c.PesquisarConta = true;
        messages_.shown.clear();
        c.SaiNumeroConta(q());
        EXPECT_EQ(valor("SEQUENCIAL_CONTA_CORRENTE"), QString::fromLatin1(k.chave));
        EXPECT_EQ(valor("NOME_CONTA_CORRENTE"), QString::fromUtf8(k.conta));
        EXPECT_EQ(pesquisas, k.pesquisas);
        // A message appears just when the search had to open, so a number without a match is
        // cleared silently.
        EXPECT_EQ(messages_.shown.size(), size_t(k.pesquisas));
        EXPECT_FALSE(c.PesquisarConta);
        q().Cancel();
    }
}

} // namespace
