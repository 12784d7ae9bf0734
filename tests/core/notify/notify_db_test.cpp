// The notification writer and dialog on a real database with the demo rows:
// a batch read back (variables, "<LISTA_ANEXO>" per entity, attachment
// bytes), a failing notification or attachment leaving nothing and answering
// false, nothing committed inside the host's transaction, the recipients of
// each process, the selection buttons, the template picker, and a dialog that
// stays open with the user's input after a warning or a failed send.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "core/notify/notify_dialog.h"
#include "db_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::notify;

namespace {

// Every test gets a live connection, the demo rows, a Database laid over that same connection and
// a service that records message boxes instead of showing them. Sharing one connection matters: a
// BEGIN issued through exec() is the very transaction GravaNotificacoes then finds open.
class NotifyTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base class runs first because conn(), used below, comes from it. A failed ASSERT in
        // SetUp skips the test body but not TearDown, so TearDown must cope with members still
        // empty.
        DatabaseTest::SetUp();
        QFile demo(QStringLiteral(KF_NOTIFY_DEMO_SQL));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        exec(demo.readAll().toStdString());
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // The service is registered by address, so messages_ has to stay registered no longer than
        // the fixture lives.
        setMessageService(&messages_);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override
    {
        // Dialogs go first, while the database under their open datasets still exists. The vector
        // holds raw pointers, so without this loop nobody would free them.
        for (TF_Notify* d : dialogos_)
            d->Free();
        // Without this the registered pointer would dangle once messages_ is destroyed with the
        // fixture.
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // Writes a file into the temporary folder and returns its full path; the same name again
    // replaces the content. The QFile closes on return, so the bytes are on disk before the caller
    // asks for the size. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = QDir(dir_.path()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    // Builds the attachment record from the path alone. The size is stored as ready text, and
    // QFileInfo gives 0 for a file that does not exist, so a test may name a missing file here and
    // let the writer run into it. An entidade of 0 marks the file as meant for every entity in the
    // batch.
    static std::shared_ptr<TAnexo> anexo(const QString& caminho, double entidade)
    {
        auto a = std::make_shared<TAnexo>();
        a->nomeArquivo = QFileInfo(caminho).fileName();
        a->caminhoArquivo = caminho;
        a->tamanhoArquivo = FormataTamanhoArquivo(QFileInfo(caminho).size());
        a->idEntidade = entidade;
        return a;
    }
    // A notification as a caller without the dialog builds it.
    static std::shared_ptr<TNotificacoes> notificacao(double entidade, const QString& destinatario,
                                                      const std::vector<std::shared_ptr<TAnexo>>& anexos)
    {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = entidade;
        n->nome = QStringLiteral("Entidade");
        n->tabela = QStringLiteral("KEPRA_VEN.ENTIDADE");
        n->remetente = QStringLiteral("financeiro@frigorifico-demo.com.br");
        n->destinatario = destinatario;
        // The tag is upper case in the subject and lower case in the message, while the entity
        // registers it in upper case, so both being replaced shows that letter case does not
        // matter.
        n->assunto = QStringLiteral("Boleto de <EMPRESA>");
        n->mensagem = QStringLiteral("Para <empresa>: <lista_anexo>");
        n->idProcesso = 1;
        n->codigoEmpresa = 1;
        n->Entidade->idEntidade = entidade;
        // The double prints without decimals, so 901 gives "Cliente 901".
        n->Entidade->adicionarTag(QStringLiteral("<EMPRESA>"), QStringLiteral("Cliente %1").arg(entidade));
        // Only the tag is registered here. The names that replace it are worked out by the writer,
        // per notification.
        n->Entidade->adicionarTag(kTagListaAnexo, QString());
        // Every attachment is added, including those of other entities; sorting out which ones
        // belong to the notification is left to GravaNotificacoes.
        for (const auto& a : anexos)
            n->ListaAnexos.AddObject(a->nomeArquivo.toString(), a);
        return n;
    }
    // The table name is pasted into the SQL, so pass only constants. The count runs on the
    // fixture's own connection and therefore includes rows not yet committed.
    int linhas(const char* tabela) const { return std::stoi(scalar(std::string("SELECT count(*) FROM ") + tabela)); }

    // A dialog prepared as the receivable window prepares it, for entities 901 and 902.
    TF_Notify* dialogo(double processo)
    {
        TF_Notify* d = forms::CreateForm<TF_Notify>();
        // Registered at once, so TearDown frees the dialog even if the test stops early.
        dialogos_.push_back(d);
        TF_Notify::ListaEntidades_t entidades;
        // The ids are doubles, and QString::number turns 901.0 into the key "901".
        for (double id : {901.0, 902.0}) {
            auto e = std::make_shared<TEntidade>();
            e->idEntidade = id;
            e->adicionarTag(kTagListaAnexo, QString());
            entidades.AddObject(QString::number(id), e);
        }
        // The final true asks for the attachment panel to be shown; the panel test passes both
        // values.
        d->gerenciarNotificacoes(processo, QStringLiteral("KEPRA_VEN.ENTIDADE"), entidades, 1, true);
        return d;
    }
    // Reads one column of the recipient dataset by row number, without First or Next calls, so a
    // test can look at the rows between two clicks and still rely on the current record it set.
    static QStringList coluna(TF_Notify* d, const char* campo)
    {
        QStringList valores;
        const int c = d->qryDestinatario->FieldByName(QLatin1String(campo)).Index();
        for (int r = 0; r < d->qryDestinatario->RecordCount(); ++r)
            valores << d->qryDestinatario->valueAt(r, c).toString();
        return valores;
    }
    // The message texts in the order they were shown, for comparing a whole sequence at once.
    QStringList textos() const
    {
        QStringList t;
        for (const Message& m : messages_.shown)
            t << m.text;
        return t;
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
    // The folder and whatever the tests put in it are removed when the fixture is destroyed.
    QTemporaryDir dir_;
    // Owned by the fixture: TearDown frees each entry. Tests also use back() to reach the dialog
    // made last.
    std::vector<TF_Notify*> dialogos_;
};

TEST_F(NotifyTest, ABatchReadsBackWithItsVariablesAttachmentListsAndBytes)
{
    // Three kinds of content that a careless conversion would damage: accented text, 200000 bytes
    // of 0x01, and bytes holding a NUL and 0xFF. The last needs its length spelled out, 8 + 1 + 1
    // = 10, because otherwise the array would end at the NUL after "%PDF-902".
    const QByteArray condicoes("condições gerais\n"), boleto901(200000, '\x01'), boleto902("%PDF-902\0\xff", 10);
    const auto todos = anexo(arquivo("condicoes.txt", condicoes), 0);
    const auto de901 = anexo(arquivo("boleto_901.pdf", boleto901), 901);
    const auto de902 = anexo(arquivo("boleto_902.pdf", boleto902), 902);
    ListaNotificacoes lista;
    // Both notifications carry all three files. Entity 901 must keep the shared one and its own,
    // and drop boleto_902.pdf; 902 the other way round.
    lista.AddObject("901", notificacao(901, "financeiro@bomcorte.com.br;cobranca@bomcorte.com.br", {todos, de901, de902}));
    lista.AddObject("902", notificacao(902, "contas.receber@valeverde.com.br", {todos, de901, de902}));

    // The ids come back in the order of the batch, so ids[0] belongs to 901 and ids[1] to 902.
    std::vector<qint64> ids;
    ASSERT_TRUE(GravaNotificacoes(lista, &ids));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(messages_.shown.empty());

    // The row is joined into a single text so that one comparison covers all its columns. In
    // PostgreSQL a NULL operand makes the whole || result NULL, so a column left unset fails the
    // test too. The creating user is compared inside the SQL because the session's user name
    // depends on where the test runs.
    const std::string linha =
        "SELECT chave || '|' || assunto || '|' || mensagem || '|' || destinatario || '|' || remetente || '|' || tipo"
        " || '|' || enviado || '|' || tabela || '|' || codigo_empresa || '|' || id_processo_notificacao"
        " || '|' || (usuario_criacao = upper(session_user)) || '|' || (data_criacao IS NOT NULL)"
        " FROM kepra.notificacao WHERE id_notificacao = $1::numeric";
    // Traced for 901: "Para <empresa>: <lista_anexo>" becomes "Para Cliente 901: " followed by the
    // names of its two files, joined with "; ".
    EXPECT_EQ(scalar(linha, {std::to_string(ids[0])}),
              "901|Boleto de Cliente 901|Para Cliente 901: condicoes.txt; boleto_901.pdf|"
              "financeiro@bomcorte.com.br;cobranca@bomcorte.com.br|financeiro@frigorifico-demo.com.br|E|0|"
              "KEPRA_VEN.ENTIDADE|1|1|true|true");
    EXPECT_EQ(scalar(linha, {std::to_string(ids[1])}),
              "902|Boleto de Cliente 902|Para Cliente 902: condicoes.txt; boleto_902.pdf|"
              "contas.receber@valeverde.com.br|financeiro@frigorifico-demo.com.br|E|0|KEPRA_VEN.ENTIDADE|1|1|true|"
              "true");

    // Comparing digests keeps a failure readable where the raw 200000 bytes would not be. Qt's
    // toHex and PostgreSQL's md5 both write lower-case hex, so the texts compare directly.
    const auto md5 = [](const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex(); };
    // Ordering by the attachment id gives the order of insertion, so the expected text fixes the
    // order of writing as well as the content: two files for 901, then two for 902.
    const std::string anexos =
        "SELECT string_agg(n.chave || ':' || a.nome_arquivo || ':' || md5(a.anexo), ',' ORDER BY a.id_notificacao_anexo)"
        " FROM kepra.notificacao_anexo a JOIN kepra.notificacao n ON n.id_notificacao = a.id_notificacao";
    EXPECT_EQ(QString::fromStdString(scalar(anexos)),
              "901:condicoes.txt:" + md5(condicoes) + ",901:boleto_901.pdf:" + md5(boleto901) + ",902:condicoes.txt:"
                  + md5(condicoes) + ",902:boleto_902.pdf:" + md5(boleto902));
}

// The batch is one unit: the first notification is undone with the second.
TEST_F(NotifyTest, AFailingSecondNotificationLeavesNoRowsAndAnswersFalse)
{
    const QString boleto = arquivo("boleto.pdf", "%PDF");
    // Each case spoils only the second notification, at a different step: a recipient of 4001
    // letters that the database refuses, and an attachment path at which no file was ever created.
    // The first notification is valid in both, so it has been accepted by the time the failure
    // comes.
    const struct {
        const char* caso;
        QString destinatario;
        QString segundoAnexo;
        const char* erro;
    } casos[] = {
        {"notification refused by the database", QString(4001, QLatin1Char('a')), boleto,
         "Erro ao gerar Notificação. Erro: "},
        {"attachment file gone", QStringLiteral("contas.receber@valeverde.com.br"),
         QDir(dir_.path()).filePath("sumiu.pdf"), "Erro ao gerar Anexo Notificação. Erro: "},
    };
    for (const auto& c : casos) {
        messages_.shown.clear();
        ListaNotificacoes lista;
        lista.AddObject("901", notificacao(901, "financeiro@bomcorte.com.br", {anexo(boleto, 0)}));
        lista.AddObject("902", notificacao(902, c.destinatario, {anexo(c.segundoAnexo, 902)}));
        // Starts with a stray value, so an empty vector afterwards proves that the writer clears
        // it on failure instead of leaving it untouched.
        std::vector<qint64> ids{99};
        EXPECT_FALSE(GravaNotificacoes(lista, &ids)) << c.caso;
        EXPECT_TRUE(ids.empty()) << c.caso;
        EXPECT_EQ(linhas("kepra.notificacao"), 0) << c.caso;
        EXPECT_EQ(linhas("kepra.notificacao_anexo"), 0) << c.caso;
        // One failure gives exactly one box. This has to be an ASSERT because the next lines index
        // shown[0].
        ASSERT_EQ(messages_.shown.size(), 1u) << c.caso;
        EXPECT_EQ(messages_.shown[0].type, MsgType::Error) << c.caso;
        EXPECT_TRUE(messages_.shown[0].text.startsWith(QString::fromUtf8(c.erro)))
            << c.caso << ": " << messages_.shown[0].text.toStdString();
        // What follows the prefix comes from the server or the file system and may vary, so only
        // its presence is checked.
        EXPECT_GT(messages_.shown[0].text.size(), QString::fromUtf8(c.erro).size()) << "the cause is named";
    }
}

// In the host's transaction the batch is a savepoint: nothing is committed,
// and a failing batch leaves the host's own work in place.
TEST_F(NotifyTest, InAHostTransactionNothingIsCommitted)
{
    const QString boleto = arquivo("boleto.pdf", "%PDF");
    // A second connection sees committed rows only, which is what tells "written" apart from
    // "committed" below.
    host::Conn outra = db_->connect();
    exec("BEGIN");
    exec("INSERT INTO kepra_ven.entidade (id_entidade, nome) VALUES (950, 'do host')");
    ListaNotificacoes boa;
    boa.AddObject("901", notificacao(901, "financeiro@bomcorte.com.br", {anexo(boleto, 0)}));
    ASSERT_TRUE(GravaNotificacoes(boa));
    ListaNotificacoes ruim;
    ruim.AddObject("902", notificacao(902, QString(4001, QLatin1Char('a')), {}));
    // A refused statement puts a PostgreSQL transaction into the failed state, where further
    // commands are rejected until a rollback. Finding PQTRANS_INTRANS and not PQTRANS_INERROR next
    // shows that the batch went back to its own savepoint.
    EXPECT_FALSE(GravaNotificacoes(ruim));
    EXPECT_EQ(PQtransactionStatus(conn()), PQTRANS_INTRANS);
    EXPECT_EQ(linhas("kepra.notificacao"), 1) << "the good batch is in the host's transaction";
    EXPECT_EQ(host::scalar(outra.get(), "SELECT count(*) FROM kepra.notificacao"), "0") << "and not committed";
    // The host's rollback must also take away the batch that had succeeded, leaving 0 rows in both
    // tables.
    exec("ROLLBACK");
    EXPECT_EQ(linhas("kepra.notificacao"), 0);
    EXPECT_EQ(linhas("kepra.notificacao_anexo"), 0);

    // The same failure, this time followed by COMMIT. Had the transaction been left in the failed
    // state, COMMIT would act as a rollback and entity 950 would be missing.
    exec("BEGIN");
    exec("INSERT INTO kepra_ven.entidade (id_entidade, nome) VALUES (950, 'do host')");
    EXPECT_FALSE(GravaNotificacoes(ruim));
    exec("COMMIT");
    EXPECT_EQ(scalar("SELECT nome FROM kepra_ven.entidade WHERE id_entidade = 950"), "do host");
}

TEST_F(NotifyTest, RecipientsCollectTheAddressesOfTheirProcessType)
{
    // Only process 1 finds addresses among the demo rows, and several addresses of one entity
    // arrive joined with ";". For the others the address is blank, but both entities still appear
    // as ticked rows, so the user can type one in. The preselected sender changes with the process
    // as well.
    const struct {
        double processo;
        const char* remetente;
        QStringList emails;
    } casos[] = {
        {1, "financeiro@frigorifico-demo.com.br",
         {"financeiro@bomcorte.com.br;cobranca@bomcorte.com.br", "contas.receber@valeverde.com.br"}},
        {2, "usuario.demo@frigorifico-demo.com.br", {"", ""}},
        {7, "usuario.demo@frigorifico-demo.com.br", {"", ""}},
    };
    for (const auto& c : casos) {
        TF_Notify* d = dialogo(c.processo);
        EXPECT_EQ(coluna(d, "SELECIONADO"), QStringList({"1", "1"})) << c.processo;
        EXPECT_EQ(coluna(d, "CODIGO_CLIENTE"), QStringList({"5001", "5002"})) << c.processo;
        EXPECT_EQ(coluna(d, "RAZAO_SOCIAL"), QStringList({"Açougue Bom Corte Ltda", "Mercado Vale Verde S.A."}));
        EXPECT_EQ(coluna(d, "EMAIL"), c.emails) << c.processo;
        EXPECT_EQ(d->cmbRemetente->KeyValue().toString(), QString::fromUtf8(c.remetente)) << c.processo;
    }
}

TEST_F(NotifyTest, SelectionButtonsTickUntickAndInvert)
{
    TF_Notify* d = dialogo(1);
    // The grid must be on screen and laid out before visualRect can give a position to click.
    d->show();
    // The user clicks the second row's check box in the grid.
    forms::TcxGridDBTableView* grade = d->grdDestinatario;
    const QModelIndex caixa = grade->model()->index(1, 0);
    // Item views take their mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click goes there and not to the grid itself.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(caixa).center());
    EXPECT_EQ(coluna(d, "SELECIONADO"), QStringList({"1", "0"}));
    // Inverting starts from the mixed state 1,0 on purpose: from all ticked or none ticked it
    // could not be told apart from the other two buttons.
    d->b_InverterSelecaoClick(nullptr);
    EXPECT_EQ(coluna(d, "SELECIONADO"), QStringList({"0", "1"}));
    d->b_SelecionarTodosClick(nullptr);
    EXPECT_EQ(coluna(d, "SELECIONADO"), QStringList({"1", "1"}));
    d->b_DesmarcarTodosClick(nullptr);
    EXPECT_EQ(coluna(d, "SELECIONADO"), QStringList({"0", "0"}));
    EXPECT_FALSE(d->HaDestinatarioSelecionado());
    // A delegate that returns no editor is what blocks editing in these columns. The e-mail column
    // is checked through its item flags.
    for (int c : {1, 2})
        EXPECT_EQ(grade->itemDelegateForColumn(c)->createEditor(grade->viewport(), {}, grade->model()->index(0, c)),
                  nullptr)
            << "column " << c << " is read-only";
    EXPECT_TRUE(grade->model()->flags(grade->model()->index(0, 3)).testFlag(Qt::ItemIsEditable)) << "e-mail is edited";
}

TEST_F(NotifyTest, TheTemplatePickerFillsSubjectAndAppendsTheMessage)
{
    TF_Notify* d = dialogo(1);
    d->meMensagens->SetText(QStringLiteral("Linha do usuário"));
    // Opening the picker blocks until it is closed, so the click has to be queued beforehand; the
    // timer then fires inside the picker's own event loop. Set after the call, it would never be
    // reached. No row is chosen, so OK takes the record the picker opens on.
    QTimer::singleShot(0, F_PesquisaGlobal2, [] { F_PesquisaGlobal2->B_OK->click(); });
    d->btnLocalizarAssuntoClick(nullptr);
    // The subject is replaced, whereas the message keeps the user's line and adds the template
    // after a line break. Tags stay as typed in the dialog.
    EXPECT_EQ(d->edtAssunto->Text(), QStringLiteral("Boleto - <EMPRESA_RAZAO_SOCIAL>"));
    EXPECT_EQ(d->meMensagens->Text(),
              QStringLiteral("Linha do usuário\nPrezado cliente, segue em anexo o boleto emitido por "
                             "<EMPRESA_RAZAO_SOCIAL> (CNPJ <EMPRESA_CNPJ>).\nArquivos: <LISTA_ANEXO>"));
}

TEST_F(NotifyTest, TheAddressPickerAppendsAnAddressOfAnotherType)
{
    TF_Notify* d = dialogo(1);
    // The picker works on the current record, so the cursor is put on entity 901 first.
    d->qryDestinatario->First();
    QTimer::singleShot(0, F_PesquisaGlobal2, [] { F_PesquisaGlobal2->B_Cancela->click(); });
    d->btnEmailDestinatarioClick(nullptr);
    EXPECT_EQ(coluna(d, "EMAIL").first(), "financeiro@bomcorte.com.br;cobranca@bomcorte.com.br") << "cancelled";
    // A single-shot timer is spent after one firing, so the second opening needs its own.
    QTimer::singleShot(0, F_PesquisaGlobal2, [] { F_PesquisaGlobal2->B_OK->click(); });
    d->btnEmailDestinatarioClick(nullptr);
    // The chosen address joins the current row's list after a ";", and the row of 902 stays as it
    // was.
    EXPECT_EQ(coluna(d, "EMAIL"), QStringList({"financeiro@bomcorte.com.br;cobranca@bomcorte.com.br;joao.silva@bomcorte.com.br",
                                               "contas.receber@valeverde.com.br"}));
}

TEST_F(NotifyTest, TheAttachmentPanelFollowsTheCallerAndShowListsTheStoredFiles)
{
    // Hiding the panel hands its room to the message box: 378 - 248 = 130 pixels more.
    const struct {
        bool exibe;
        int altura;
    } casos[] = {{true, 248}, {false, 378}};
    for (const auto& c : casos) {
        TF_Notify* d = forms::CreateForm<TF_Notify>();
        dialogos_.push_back(d);
        d->gerenciarNotificacoes(1, QStringLiteral("KEPRA_VEN.ENTIDADE"), {}, 1, c.exibe);
        // The dialog has not been shown yet, so isVisible() would be false in both cases;
        // isVisibleTo(d) answers whether the panel would appear once the dialog does.
        EXPECT_EQ(d->pnlAnexo->isVisibleTo(d), c.exibe);
        EXPECT_EQ(d->meMensagens->height(), c.altura);
        EXPECT_EQ(d->qryDestinatario->RecordCount(), 0);
    }
    // This is the dialog whose panel is hidden; it must accept and list attachments all the same.
    TF_Notify* d = dialogos_.back();
    EXPECT_TRUE(d->adicionarAnexo(*anexo(arquivo("a.pdf", QByteArray(1536, 'a')), 0), 0));
    EXPECT_TRUE(d->adicionarAnexo(*anexo(arquivo("b.pdf", "b"), 902), 902));
    // Files handed over through adicionarAnexo are looked for in the list after show(). The button
    // used in the next test lists its file without one.
    d->show();
    ASSERT_EQ(d->lvAnexos->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvAnexos->topLevelItem(0)->text(0), "a.pdf");
    // 1536 / 1024 = 1.5, written with the decimal separator of the current locale, hence the text
    // put together here.
    EXPECT_EQ(d->lvAnexos->topLevelItem(0)->text(1), QStringLiteral("1") + QLocale().decimalPoint() + "5 Kb");
    EXPECT_EQ(d->listaAnexos.Objects(1)->idEntidade.toDouble(), 902.0);
}

TEST_F(NotifyTest, TheSameFileTwiceWarnsAndKeepsOneRow)
{
    TF_Notify* d = dialogo(1);
    const QString boleto = arquivo("boleto.pdf", "%PDF");
    // The recording service answers each file question with the next of these paths, so both
    // clicks pick the same file.
    messages_.files = {boleto, boleto};
    d->btnAnexarArquivoClick(nullptr);
    d->btnAnexarArquivoClick(nullptr);
    EXPECT_EQ(d->lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(d->listaAnexos.Count(), 1);
    EXPECT_EQ(textos(), QStringList({"ATENÇÃO: O Arquivo \" boleto.pdf\" já foi anexado. Por favor verifique."}));
    // Refused on the name alone: this path differs from the stored one and no such file was made.
    EXPECT_FALSE(d->adicionarAnexo(*anexo(QStringLiteral("BOLETO.PDF"), 0), 0)) << "letter case ignored";
    EXPECT_EQ(d->lvAnexos->topLevelItem(0)->text(1), QStringLiteral("4 bytes"));
    // The remove button acts on the current item of the list, so one has to be current first.
    d->lvAnexos->setCurrentItem(d->lvAnexos->topLevelItem(0));
    d->btnRemoverAnexoClick(nullptr);
    EXPECT_EQ(d->lvAnexos->topLevelItemCount(), 0);
    EXPECT_EQ(d->listaAnexos.Count(), 0);
}

// A warning or a failed send keeps the dialog open with what the user typed,
// ticked and attached, and writes nothing; a whole batch closes it after the
// success box, the new address stored with it.
TEST_F(NotifyTest, AWarningOrFailedSendKeepsTheDialogOpenWithTheInput)
{
    const QString boleto = arquivo("boleto.pdf", "%PDF");
    const struct {
        const char* caso;
        // Each case starts from a dialog that is ready to send and breaks it in one way only, so
        // the last message can have just one cause.
        std::function<void(TF_Notify*)> prepara;
        const char* aviso;
    } casos[] = {
        {"no recipient ticked", [](TF_Notify* d) { d->b_DesmarcarTodosClick(nullptr); },
         "ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."},
        {"an invalid address",
         [](TF_Notify* d) {
             // The first address of the pair is valid and the second is not, so the check has to
             // look at each piece between the semicolons.
             d->qryDestinatario->First();
             d->qryDestinatario->Edit();
             d->qryDestinatario->FieldByName("EMAIL").SetAsString("novo@bomcorte.com.br;ana.@x.com");
             d->qryDestinatario->Post();
         },
         "Email Inválido para a Entidade: 901 - Açougue Bom Corte Ltda!"},
        {"an empty message", [](TF_Notify* d) { d->meMensagens->SetText("  \n"); },
         "É Necessário Informar uma Mensagem para a Entidade: 901 - Açougue Bom Corte Ltda!"},
        {"the attachment gone before the write",
         [this](TF_Notify* d) {
             // All input is valid here, and a new address is added, so the send passes the checks
             // and fails only while writing. That shows the address is not stored when the batch
             // is undone.
             d->qryDestinatario->First();
             d->qryDestinatario->Edit();
             d->qryDestinatario->FieldByName("EMAIL").SetAsString("novo@bomcorte.com.br");
             d->qryDestinatario->Post();
             QFile::rename(QDir(dir_.path()).filePath("boleto.pdf"), QDir(dir_.path()).filePath("outro.pdf"));
         },
         "Erro ao gerar Anexo Notificação. Erro: "},
    };
    const std::string emails = "SELECT count(*) FROM kepra_ven.entidade_email";
    const std::string antes = scalar(emails);
    for (const auto& c : casos) {
        // Gives the file its name back should an earlier case have moved it. With no outro.pdf
        // present the rename fails and changes nothing.
        QFile::rename(QDir(dir_.path()).filePath("outro.pdf"), boleto);
        TF_Notify* d = dialogo(1);
        messages_.files = {boleto};
        d->btnAnexarArquivoClick(nullptr);
        d->edtAssunto->SetText("Boleto");
        d->meMensagens->SetText("Segue o boleto.");
        d->show();
        c.prepara(d);
        // Copied after prepara has run, so the comparisons below include what it changed as user
        // input.
        const QString mensagem = d->meMensagens->Text();
        const QStringList selecionados = coluna(d, "SELECIONADO"), enderecos = coluna(d, "EMAIL");
        // Drops whatever the preparation showed, so that shown[0] is the question asked by the
        // send button.
        messages_.shown.clear();
        d->btnEnviarClick(d->btnEnviar);
        EXPECT_TRUE(d->isVisible()) << c.caso;
        ASSERT_GE(messages_.shown.size(), 2u) << c.caso;
        EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Deseja Enviar as Notificações?")) << c.caso;
        EXPECT_TRUE(messages_.shown.back().text.startsWith(QString::fromUtf8(c.aviso)))
            << c.caso << ": " << messages_.shown.back().text.toStdString();
        EXPECT_FALSE(textos().contains("Notificações Geradas com Sucesso!")) << c.caso;
        EXPECT_EQ(d->edtAssunto->Text(), "Boleto") << c.caso;
        EXPECT_EQ(d->meMensagens->Text(), mensagem) << c.caso;
        EXPECT_EQ(coluna(d, "SELECIONADO"), selecionados) << c.caso;
        EXPECT_EQ(coluna(d, "EMAIL"), enderecos) << c.caso;
        EXPECT_EQ(d->lvAnexos->topLevelItemCount(), 1) << c.caso;
        EXPECT_EQ(linhas("kepra.notificacao"), 0) << c.caso;
        EXPECT_EQ(scalar(emails), antes) << c.caso << ": no address stored for a send not written";
        EXPECT_TRUE(d->idsGerados().empty()) << c.caso;
    }

    // The last dialog, its file back, sends the whole batch.
    TF_Notify* d = dialogos_.back();
    // Nothing is typed again: with the file back, the input kept from the failed attempt is enough
    // for the send to succeed.
    QFile::rename(QDir(dir_.path()).filePath("outro.pdf"), boleto);
    messages_.shown.clear();
    d->btnEnviarClick(d->btnEnviar);
    EXPECT_EQ(textos().last(), "Notificações Geradas com Sucesso!");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->idsGerados().size(), 2u);
    EXPECT_EQ(linhas("kepra.notificacao"), 2);
    // One attached file for two entities gives two rows, one per notification.
    EXPECT_EQ(linhas("kepra.notificacao_anexo"), 2);
    EXPECT_EQ(scalar("SELECT string_agg(tipo_mail || ' ' || email, ',') FROM kepra_ven.entidade_email"
                     " WHERE id_entidade = 901 AND lower(email) = 'novo@bomcorte.com.br'"),
              "FI novo@bomcorte.com.br");
}

TEST_F(NotifyTest, NewAddressesAreStoredOnceInLowerCaseWithTheProcessType)
{
    const struct {
        double processo;
        const char* tipo;
    } casos[] = {{1, "FI"}, {2, "CP"}, {5, "PE"}};
    for (const auto& c : casos) {
        // Rows left by the previous pass would show up in the query below with the type of another
        // process.
        exec("DELETE FROM kepra_ven.entidade_email WHERE lower(email) LIKE 'novo%'");
        TF_Notify* d = dialogo(c.processo);
        ListaNotificacoes lista;
        // Split at ";" and trimmed, this gives the same address twice, differing only in case, and
        // an empty piece. Together they must leave one row.
        lista.AddObject("901", notificacao(901, " Novo@BomCorte.com.br ;\r\nnovo@bomcorte.com.br; ", {}));
        lista.AddObject("902", notificacao(902, "novo2@valeverde.com.br", {}));
        // An address the database refuses (too long) is passed over; the
        // host's transaction goes on.
        lista.AddObject("902", notificacao(902, QString(200, QLatin1Char('x')) + "@valeverde.com.br", {}));
        exec("BEGIN");
        d->GravaEmailsEntidade(lista);
        // The repeated call must add nothing, since the addresses are stored by then.
        d->GravaEmailsEntidade(lista);
        exec("COMMIT");
        // LIKE is case-sensitive, so an address stored with its capitals would not match and would
        // be missing from the result.
        EXPECT_EQ(scalar("SELECT string_agg(id_entidade || ' ' || tipo_mail || ' ' || email, ',' ORDER BY id_entidade)"
                         " FROM kepra_ven.entidade_email WHERE email LIKE 'novo%'"),
                  std::string("901 ") + c.tipo + " novo@bomcorte.com.br,902 " + c.tipo + " novo2@valeverde.com.br")
            << c.processo;
    }
}

} // namespace
