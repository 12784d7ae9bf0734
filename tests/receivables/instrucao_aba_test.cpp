// The detail's instruction tab on a real database, behind a fake detail
// window: button states from remittance, return and approval, the checks
// before posting and deleting, the deletion rights, the last-in first-out
// deletion of title-updating instructions, goods-return rows, the locks from
// stored rows, the seen and approved users, and the dialog and viewer rules.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "receivables/instrucao_aba.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// Stands in for the detail window: the tab asks it for the title's state, which a test sets
// through the plain fields, and calls it back to save, reload or lock, which it only counts or
// remembers. AbaTest stores title 2001 and a set of instruction codes, puts rows on that title,
// and drives the tab's click methods with callbacks in place of the dialogs. Results are read from
// the buttons, the last message, the fake's fields and the table itself.
class DetalheFalso : public DetalheDoTitulo {
public:
    // Must equal the key of the title inserted in SetUp and used by linha, or the tab would look
    // for the rows of another title.
    qint64 chaveTitulo() const override { return 2001; }
    bool tituloNovo() const override { return novo; }
    bool tituloEditando() const override { return editando; }
    bool tituloDevolucao() const override { return devolucao; }
    bool tituloAlterado() const override { return alterado; }
    // Nothing is written; the count tells a test whether the tab asked for the save.
    void gravaTitulo() override { ++gravacoes; }
    void editaTitulo() override {}
    void recarregaTitulo() override { ++recargas; }
    qint64 valorAtualizado() const override { return atualizado; }
    // Keeps the last value received, so a test sees the lock as the tab left it. Both locks start
    // open.
    void habilitaEmpresaLocal(bool h) override { empresaLocal = h; }
    void habilitaDesconto(bool h) override { desconto = h; }

    bool novo = false, editando = true, devolucao = false, alterado = true;
    int gravacoes = 0, recargas = 0;
    qint64 atualizado = 10000;
    bool empresaLocal = true, desconto = true;
};

class AbaTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The codes differ in what the tests need: 1 and 2 update the title and take a complement,
        // 3, 4 and 5 do neither, 7 is not visible for receivables, and 8 is denied to the session
        // user. That user also gets an employee row with the right to delete instructions, so a
        // refusal in a test comes from the condition it sets up.
        exec(R"(
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Matriz');
          INSERT INTO kepra_ger.grupo_empenho VALUES (1, 'Receitas', 'R');
          INSERT INTO kepra_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES (10, 'Vendas', 1);
          INSERT INTO kepra_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES (1, 'DM', 'Duplicata');
          INSERT INTO kepra_fin.titulo_receber (sequencial_titulo_receber, codigo_empenho, sequencial_especie_titulo,
              codigo_empresa, codigo_empresa_local, numero_titulo, valor) VALUES (2001, 10, 1, 1, 1, 'A1', 100);
          INSERT INTO kepra_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao, complemento,
              tipo_complemento, atualiza_titulo, visivel_titulo_receber, necessita_aprovacao) VALUES
            (1, 'PRORROGAR', 'V', 1, 'D', 1, 1, 0), (2, 'ABATIMENTO', 'A', 1, 'N', 1, 1, 1),
            (3, 'PROTESTAR', 'P', 0, NULL, 0, 1, 0), (4, 'ESPECIE', 'I', 0, NULL, 0, 1, 0),
            (5, 'DESCONTO', 'T', 0, NULL, 0, 1, 0), (7, 'OCULTA', 'O', 0, NULL, 0, 0, 0), (8, 'NEGADA', 'N', 0, NULL, 0, 1, 0);
          INSERT INTO kepra_fin.instrucao_cobranca_negada VALUES (upper(session_user), 8);
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, permite_excluir_instrucoes)
            VALUES (1, 'Eu', upper(session_user), 1);
          INSERT INTO kepra_fin.remessa VALUES (1, 17, '2030-01-01');
          INSERT INTO kepra_fin.retorno VALUES (1, '2030-01-02');
        )");
        // The connection and the message service are in place before the tab is built, and
        // TearDown undoes them in the opposite order.
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        aba_ = std::make_unique<TF_Instrucao_Titulo_Aba>(detalhe_);
    }
    void TearDown() override
    {
        // The tab holds a query and a reference to detalhe_, so it goes while the database is
        // still there.
        aba_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // A stored row: key, code, created that many days ago, and extra columns.
    void linha(int chave, int codigo, int dias, const std::string& extra = "", const std::string& valores = "")
    {
        // Both extra and valores start with a comma and must name as many columns as values: ",
        // sequencial_remessa" goes with ", 1". The complement is "." and the observation "obs" in
        // every row made here, which later checks rely on.
        exec("INSERT INTO kepra_fin.instrucao_titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca,"
             " sequencial_titulo_receber, complemento, observacao, data_criacao" +
             extra + ") VALUES (" + std::to_string(chave) + ", " + std::to_string(codigo) + ", 2001, '.', 'obs', " +
             "current_date - " + std::to_string(dias) + valores + ")");
    }
    // Reopens the list first, so rows and settings changed by direct SQL are read again. The
    // scroll handler is then called explicitly, so the buttons are computed for this row even if
    // the cursor did not have to move. A failed ASSERT leaves only this helper, not the calling
    // test.
    void vaiPara(int chave)
    {
        aba_->Abre();
        ASSERT_TRUE(aba_->Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), {chave}));
        aba_->Q_InstrucaoAfterScroll();
    }
    // Messages pile up over the whole test, so this is the newest one shown so far, or an empty
    // string when there was none.
    QString ultima() const { return mensagens_.shown.empty() ? QString() : mensagens_.shown.back().text; }
    // The count covers the whole table and comes back as text, hence the comparisons with "0" and
    // "1".
    std::string quantas() { return scalar("SELECT count(*) FROM kepra_fin.instrucao_titulo"); }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    DetalheFalso detalhe_;
    std::unique_ptr<TF_Instrucao_Titulo_Aba> aba_;
};

TEST_F(AbaTest, ButtonStatesByRow)
{
    linha(10, 3, 5, ", sequencial_remessa", ", 1");
    linha(11, 3, 4, ", sequencial_retorno", ", 1");
    linha(12, 2, 3, ", situacao_aprovacao", ", 'A'");
    linha(13, 2, 2, ", situacao_aprovacao", ", 'P'");
    // Rows 10 and 11, in a remittance and in a return, may be changed but not deleted. Row 12 is
    // tried under both settings: with approval off both buttons work, with it on the 'A' row can
    // no longer be changed. Row 13, with 'P', keeps both even with approval on.
    const struct {
        int chave;
        int aprovacao;
        bool exclui, modifica;
    } casos[] = {{10, 0, false, true}, {11, 0, false, true}, {12, 0, true, true},
                 {12, 1, true, false}, {13, 1, true, true}};
    for (const auto& c : casos) {
        // The setting has to be written before vaiPara, which is where the button states are
        // worked out.
        exec("UPDATE kepra.config_kepra SET aprovacao_pagamento = " + std::to_string(c.aprovacao));
        vaiPara(c.chave);
        EXPECT_EQ(aba_->b_del_instrucao->isEnabled(), c.exclui) << c.chave;
        EXPECT_EQ(aba_->b_mod_Instrucao->isEnabled(), c.modifica) << c.chave << " " << c.aprovacao;
    }
    // With no current row there is nothing to act on, so both buttons go off.
    exec("DELETE FROM kepra_fin.instrucao_titulo");
    aba_->Abre();
    EXPECT_FALSE(aba_->b_del_instrucao->isEnabled());
    EXPECT_FALSE(aba_->b_mod_Instrucao->isEnabled());
}

TEST_F(AbaTest, SeenAndApprovedUsers)
{
    linha(10, 2, 1);
    // Two 'V' rows exist for the same instruction; the later one, BIA on 2 January, is the one the
    // list must show.
    exec("INSERT INTO kepra_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, sequencial_instrucao_receber, tipo, usuario, data) VALUES"
         " (1, 10, 'V', 'ANA', '2030-01-01 10:00:00'), (2, 10, 'V', 'BIA', '2030-01-02 11:30:00'),"
         " (3, 10, 'A', 'CAIO', '2030-01-03 09:15:00')");
    vaiPara(10);
    auto v = [&](const char* c) { return aba_->Q_Instrucao.FieldByName(QString::fromLatin1(c)).AsString(); };
    EXPECT_EQ(v("USUARIO_VISTO"), QStringLiteral("BIA"));
    EXPECT_EQ(v("DATA_VISTO"), QStringLiteral("02/01/2030 11:30:00"));
    EXPECT_EQ(v("USUARIO_APROVACAO"), QStringLiteral("CAIO"));
    EXPECT_EQ(v("DATA_APROVACAO"), QStringLiteral("03/01/2030 09:15:00"));
    // The row is in no remittance, and the null number reads as an empty string.
    EXPECT_EQ(v("NUMERO_REMESSA"), QString());
}

TEST_F(AbaTest, ChecksBeforePosting)
{
    const struct {
        const char* codigo;
        const char* complemento;
        const char* mensagem;
    } casos[] = {
        {"", "", "É necessário informar uma instrução de cobrança! Por Favor verifique! ."},
        {"8", ".", ""}, // the permission message, checked below
        {"4", ".", "ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir do programa "
                   "específico para inclusão de instruções -> \"Cadastro de Instruções\""},
        {"2", "", "É necessário preencher o complemento para esta instrução! Por Favor verifique! ."},
    };
    for (const auto& c : casos) {
        // Takes the place of showing the dialog: it fills the fields as a user would, and
        // returning true confirms them. It is set again on each turn because it reads the current
        // case by reference.
        aba_->mostraDialogo = [&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
            d.DBEdit1->SetText(QString::fromLatin1(c.codigo));
            d.DBEdit2->clear();
            d.DBEdit2->SetText(QString::fromLatin1(c.complemento));
            return true;
        };
        aba_->b_add_instrucaoClick();
        // The expected texts hold accented letters and are decoded as UTF-8; the codes are plain
        // digits, for which Latin-1 is enough. An empty text marks the permission case, where only
        // the end of the message, with the instruction's description, is compared.
        if (*c.mensagem)
            EXPECT_EQ(ultima(), QString::fromUtf8(c.mensagem));
        else
            EXPECT_TRUE(ultima().endsWith(QStringLiteral("\"NEGADA\".  Por favor, verifique"))) << ultima().toStdString();
        // A refused instruction must leave no row behind, whichever check stopped it.
        EXPECT_EQ(quantas(), "0");
    }
    // A good one: saves the changed title first, stored with the creating user.
    aba_->mostraDialogo = [&](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
        d.DBEdit1->SetText(QStringLiteral("1"));
        // Leaving the code field is simulated by this call, which looks the code up and sets the
        // complement's mask. Code 1 has complement type 'D', so the mask must be a date's.
        EXPECT_TRUE(d.SaiCodigo());
        EXPECT_EQ(d.DBEdit2->EditMask(), QStringLiteral("99/99/0000"));
        d.DBEdit2->SetText(QStringLiteral("10/02/2030"));
        return true;
    };
    // An updated value of 0 after the instruction is what the flag gerou_abatimento_integral is
    // checked against below.
    detalhe_.atualizado = 0;
    // The refused attempts above also went through the add button, so the count starts again to
    // cover this one alone.
    detalhe_.gravacoes = 0;
    aba_->b_add_instrucaoClick();
    EXPECT_EQ(quantas(), "1");
    EXPECT_EQ(detalhe_.gravacoes, 1);
    EXPECT_EQ(detalhe_.recargas, 1);
    EXPECT_EQ(aba_->gerou_abatimento_integral, 1);
    // PostgreSQL gives a true comparison back as the text "t".
    EXPECT_EQ(scalar("SELECT usuario_criacao = upper(session_user) FROM kepra_fin.instrucao_titulo"), "t");
}

TEST_F(AbaTest, TitleUpdatingInstructionsLeaveNewestFirst)
{
    // Both codes update the title. Row 10 is five days old and row 11 two, so row 10 is refused
    // while row 11 exists and may go once it is deleted.
    linha(10, 1, 5);
    linha(11, 2, 2);
    vaiPara(10);
    aba_->b_del_instrucaoClick();
    EXPECT_TRUE(ultima().startsWith(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas")));
    EXPECT_EQ(quantas(), "2");
    vaiPara(11);
    aba_->b_del_instrucaoClick();
    vaiPara(10);
    aba_->b_del_instrucaoClick();
    EXPECT_EQ(quantas(), "0");
}

TEST_F(AbaTest, GoodsReturnRowNeitherChangedNorDeleted)
{
    // A filled id_boletim_ocorrencia_dev is what marks the row as coming from a goods return; the
    // rest of it is an ordinary instruction that is in no remittance or return.
    linha(10, 3, 1, ", id_boletim_ocorrencia_dev", ", 99");
    const QString mensagem = QStringLiteral("Esta instrução foi gerada através da uma devolução financeira, utilize este "
                                            "programa (Devolução Financeira) para efetuar a manutenção da instrução.");
    vaiPara(10);
    // Should the dialog be shown, its code must be locked, and the text typed here must not reach
    // the table.
    aba_->mostraDialogo = [](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
        EXPECT_FALSE(d.DBEdit1->isEnabled());
        d.OBSERVACAO->SetText(QStringLiteral("nova"));
        return true;
    };
    aba_->b_mod_InstrucaoClick();
    EXPECT_EQ(ultima(), mensagem);
    // Reopening the list puts the test back on the stored row before the deletion is tried.
    vaiPara(10);
    aba_->b_del_instrucaoClick();
    EXPECT_EQ(ultima(), mensagem);
    EXPECT_EQ(scalar("SELECT observacao FROM kepra_fin.instrucao_titulo"), "obs");
}

TEST_F(AbaTest, ChangeWritesTheObservationOnly)
{
    linha(10, 3, 1);
    vaiPara(10);
    aba_->mostraDialogo = [](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
        // One expectation covers four controls: it fails as soon as any of them is enabled.
        EXPECT_FALSE(d.DBEdit1->isEnabled() || d.DBEdit2->isEnabled() || d.B_Pesquisa->isEnabled() || d.DBDateEdit1->isEnabled());
        // Setting text from code works on a disabled edit too, so these two lines check that the
        // tab itself ignores the locked fields on saving.
        d.DBEdit1->SetText(QStringLiteral("1"));
        d.DBEdit2->SetText(QStringLiteral("mudado"));
        d.OBSERVACAO->SetText(QStringLiteral("nova"));
        return true;
    };
    aba_->b_mod_InstrucaoClick();
    // The three columns joined: code 3 and complement "." as stored, then the new observation. Had
    // the typed values been written, it would read "1mudadonova".
    EXPECT_EQ(scalar("SELECT codigo_instrucao_cobranca || complemento || observacao FROM kepra_fin.instrucao_titulo"), "3.nova");
}

TEST_F(AbaTest, DeletionRights)
{
    // Code 8 is denied to this user, although the employee row grants deletion in general, so the
    // message must be the one about the instruction.
    linha(10, 8, 1);
    vaiPara(10);
    aba_->b_del_instrucaoClick();
    EXPECT_EQ(ultima(), QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança.  "
                                       "Por favor, verifique!")
                            .arg(QString::fromStdString(scalar("SELECT upper(session_user)"))));
    // Without the employee row the general right is gone. The code is still denied, yet the other
    // message appears, so the general right is checked first; and as the list is not reopened, it
    // is read at the moment of the click.
    exec("DELETE FROM kepra_rh.funcionario");
    aba_->b_del_instrucaoClick();
    EXPECT_EQ(ultima(), QStringLiteral("Usuário não possui permissão para excluir a Instrução !"));
    EXPECT_EQ(quantas(), "1");
}

TEST_F(AbaTest, DiscountLockedUntilTheInstructionIsDeleted)
{
    aba_->Abre();
    // With no rows stored, recalculating must leave the discount free.
    aba_->RecalculaTravas();
    EXPECT_TRUE(detalhe_.desconto);
    aba_->mostraDialogo = [](TF_Titulo_Receber_Novo_Detalhe_Instrucao& d) {
        d.DBEdit1->SetText(QStringLiteral("5"));
        // The dialog counts as confirmed only if the code was accepted.
        return d.SaiCodigo();
    };
    aba_->b_add_instrucaoClick();
    // Instruction 5 closes the discount and nothing else: the local company stays free.
    EXPECT_FALSE(detalhe_.desconto);
    EXPECT_TRUE(detalhe_.empresaLocal);
    // Queues the answer to the confirmation question. The row just added is the only one, so no
    // move is needed before deleting it.
    mensagens_.answers = {mrYes};
    aba_->b_del_instrucaoClick();
    EXPECT_TRUE(detalhe_.desconto);
    EXPECT_EQ(quantas(), "0");
}

TEST_F(AbaTest, DialogCodeCheckAndViewer)
{
    // The dialog works without the tab here, its code check being called directly.
    TF_Titulo_Receber_Novo_Detalhe_Instrucao d;
    // Code 7 exists but is not visible for receivables, which makes it as invalid as an unknown
    // one.
    d.DBEdit1->SetText(QStringLiteral("7"));
    EXPECT_FALSE(d.SaiCodigo());
    EXPECT_EQ(ultima(), QStringLiteral("A instrução de cobrança informada não é válida."));
    // "." and a disabled edit, then the date mask again.
    d.DBEdit1->SetText(QStringLiteral("3"));
    EXPECT_TRUE(d.SaiCodigo());
    EXPECT_EQ(d.DBEdit2->Text(), QStringLiteral("."));
    EXPECT_FALSE(d.DBEdit2->isEnabled());
    // Going from a code without complement to one with it must undo the lock as well as bring back
    // the mask.
    d.DBEdit1->SetText(QStringLiteral("1"));
    EXPECT_TRUE(d.SaiCodigo());
    EXPECT_TRUE(d.DBEdit2->isEnabled());
    EXPECT_EQ(d.DBEdit2->EditMask(), QStringLiteral("99/99/0000"));
    EXPECT_EQ(d.DESCRICAO->text(), QStringLiteral("PRORROGAR"));
    // The lookup does not offer the hidden one.
    db::Query q;
    q.SetSQLText(TF_Titulo_Receber_Novo_Detalhe_Instrucao::SqlPesquisa());
    // The wildcard lets every text through, so a code absent from the result was left out by the
    // query's own conditions: 7 as not visible, 8 as denied to the user.
    q.ParamByName(QStringLiteral("WordSearch")).SetAsString(QStringLiteral("%"));
    q.Open();
    QStringList codigos;
    for (; !q.Eof(); q.Next())
        codigos << q.FieldByName(QStringLiteral("Código")).AsString();
    EXPECT_FALSE(codigos.contains(QStringLiteral("7")));
    EXPECT_FALSE(codigos.contains(QStringLiteral("8")));
    EXPECT_TRUE(codigos.contains(QStringLiteral("1")));

    // The limit lies between these two: 500 characters show no vertical bar, 501 do.
    EXPECT_FALSE(TF_Titulo_Receber_Novo_Observacao_Instrucao(QString(500, QLatin1Char('x'))).barraVertical());
    EXPECT_TRUE(TF_Titulo_Receber_Novo_Observacao_Instrucao(QString(501, QLatin1Char('x'))).barraVertical());
    linha(10, 3, 1);
    vaiPara(10);
    // Counts the calls, since the expectations inside the callback would prove nothing if it never
    // ran.
    int vistos = 0;
    aba_->mostraObservacao = [&](TF_Titulo_Receber_Novo_Observacao_Instrucao& v) {
        ++vistos;
        EXPECT_TRUE(v.somenteLeitura());
        EXPECT_EQ(v.texto(), QStringLiteral("obs"));
    };
    aba_->DBGrid2DblClick();
    EXPECT_EQ(vistos, 1);
}

} // namespace

TEST_F(AbaTest, TheTabIsAWidgetWhoseGridMovesTheButtons)
{
    linha(10, 3, 5, ", sequencial_remessa", ", 1");
    linha(11, 2, 3);
    const struct {
        const char* nome;
        const char* legenda;
    } botoes[] = {{"b_add_instrucao", "Adiciona"}, {"b_mod_Instrucao", "Modifica"}, {"b_del_instrucao", "Exclui"}};
    for (const auto& b : botoes) {
        // Found by object name, so renaming a button's object breaks this lookup even if the
        // member stays.
        auto* w = aba_->findChild<QToolButton*>(QString::fromLatin1(b.nome));
        ASSERT_NE(w, nullptr) << b.nome;
        EXPECT_EQ(w->text(), QString::fromLatin1(b.legenda));
    }
    // The detail mounts the tab on its page.
    QTabWidget pagina;
    // The tab widget becomes the Qt parent of the tab, which aba_ also owns; the last two lines of
    // the test take it back.
    pagina.addTab(aba_.get(), QStringLiteral("Instruções"));
    EXPECT_EQ(pagina.widget(0), aba_.get());
    aba_->Abre();
    QStringList titulos;
    for (forms::GridColumn* c : aba_->DBGrid2->Columns())
        titulos << c->Caption();
    EXPECT_TRUE(titulos.contains(QStringLiteral("Remessa")) && titulos.contains(QStringLiteral("Aprovado por")));
    // Moving in the grid moves the list, and the buttons follow the row.
    ASSERT_EQ(aba_->Q_Instrucao.RecordCount(), 2);
    // Grid row 0 is instruction 10 and row 1 is instruction 11. No scroll handler is called by
    // hand here, so the button states prove that the grid's own selection drives them.
    aba_->DBGrid2->setCurrentIndex(aba_->DBGrid2->model()->index(0, 0));
    EXPECT_FALSE(aba_->b_del_instrucao->isEnabled()); // in a remittance
    aba_->DBGrid2->setCurrentIndex(aba_->DBGrid2->model()->index(1, 0));
    EXPECT_EQ(aba_->Q_Instrucao.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER")).AsInteger(), 11);
    EXPECT_TRUE(aba_->b_del_instrucao->isEnabled());
    // Removing the page does not delete the widget or free it from its Qt parent, so the parent is
    // cleared too. Otherwise pagina, destroyed at the end of the test, would delete the tab that
    // aba_ still holds.
    pagina.removeTab(0);
    aba_->setParent(nullptr);
}

TEST_F(AbaTest, TheRecordDialogsControls)
{
    TF_Titulo_Receber_Novo_Detalhe_Instrucao& d = aba_->dialogo;
    // isHidden tells a control hidden on purpose from one that is merely not on screen, which
    // matters as the dialog is not shown here.
    EXPECT_TRUE(d.B_Novo->isHidden());
    for (const char* nome : {"DBDateEdit1", "DBEdit1", "B_Pesquisa", "DBEdit2", "DESCRICAO", "OBSERVACAO"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
    d.Limpa();
    // The fields open for typing while the title is being edited; the date stays locked even then.
    detalhe_.editando = true;
    d.FormShow(true, detalhe_);
    EXPECT_TRUE(d.DBEdit1->isEnabled() && d.DBEdit2->isEnabled() && d.B_Pesquisa->isEnabled());
    EXPECT_FALSE(d.DBDateEdit1->isEnabled());
    // Six characters over the limit: the edit keeps 1024 of the 1030, also for text set from code.
    d.OBSERVACAO->SetText(QString(1030, QLatin1Char('x')));
    EXPECT_EQ(d.OBSERVACAO->Text().size(), 1024);
    // Saving from the dialog closes it with OK; the tab writes the row.
    d.Grava();
    EXPECT_EQ(d.ModalResult(), mrOk);
}
