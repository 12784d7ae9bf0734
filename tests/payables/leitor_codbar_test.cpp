// The modality window's bar-code reader: which edit takes a line, the
// indicator labels, the station's settings on a real database, and the
// reader on a pseudo-terminal pair (a CR LF line arriving trimmed, the
// missing-bank message, a port that cannot be opened, no parameter row); the
// typing limit after a long line; "&Leitor" ignoring a port that will not
// open and writing nothing back.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "db_fixture.h"
#include "core/serial/dialogo_porta.h"
#include "core/serial/lampada_porta.h"
#include "payables/modality/leitor_codbar.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace kf;
using namespace kf::payables::modality;

// The target edit depends on bank, modality and layout together, and this table fixes how they
// combine. For bank 237 the layout decides first: under "CNAB 240" modality 11 and modality 31
// have their own edits, while "PAGFOR" or an empty layout sends both to the same one. For bank 33
// the modality alone separates the two edits. A bank without a reader edit (104) and no bank at
// all both give an empty name, which the reader tests below see as a dropped line with a message.
TEST(LeitorCodBar, EditPorBancoModalidadeELeiaute)
{
    const struct {
        std::optional<int> banco;
        const char* modalidade;
        const char* leiaute;
        const char* edit;
    } casos[] = {
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "31", "CNAB 240", "edtCodBarBradesco"},
        {237, "11", "PAGFOR", "ed_Codigo_Barra"},
        {237, "31", "", "ed_Codigo_Barra"},
        {1, "11", "", "edtCodBarBB"},
        {33, "11", "", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "", "edtCodBarSantander"},
        {41, "30", "", "edtBanrisulCodBarraTT"},
        {422, "11", "", "edtSafraCodBarraTT"},
        {637, "11", "", "EdtCodBarraSofisaCtaTriComCodigoBarra"},
        {756, "31", "", "EdtCodBarraSicoob"},
        {745, "31", "", "edtCodBarCtb"},
        {104, "31", "", ""},
        {std::nullopt, "31", "", ""},
    };
    // The -1 stands for "no bank" in the failure text only; the function itself receives the empty
    // optional.
    for (const auto& c : casos)
        EXPECT_EQ(EditDoLeitorCodBar(c.banco, c.modalidade, c.leiaute), c.edit)
            << c.banco.value_or(-1) << "/" << c.modalidade << "/" << c.leiaute;
}

TEST(LeitorCodBar, RotulosDosIndicadores)
{
    // Several indicators may share one label: ComLed1 and ComLed14 both answer lblCodBarBrd,
    // ComLed10 and ComLed11 both lblCodBarraItau. The mapping therefore cannot be inverted to find
    // an indicator from its label.
    const std::pair<const char*, const char*> casos[] = {
        {"ComLed1", "lblCodBarBrd"},          {"ComLed14", "lblCodBarBrd"},     {"ComLed2", "lblCodBarHSBC"},
        {"ComLed10", "lblCodBarraItau"},      {"ComLed11", "lblCodBarraItau"},  {"ComLed8", "lblCodBarraSantander"},
        {"ComLedCtoSicoob", "LblCodBarCtoSicoob"}, {"ComLedSicoob", "LblCodBarSicoob"},
    };
    for (auto [indicador, rotulo] : casos)
        EXPECT_STREQ(RotuloDoIndicador(indicador), rotulo) << indicador;
    // An indicator without a label answers a null pointer, not an empty string, so a caller has to
    // test the result before using it as a name.
    EXPECT_EQ(RotuloDoIndicador("ComLed15"), nullptr);
    EXPECT_EQ(TextoIndicador(true), "Leitor CodBar ativado");
    EXPECT_EQ(TextoIndicador(false), "Leitor CodBar desativado");
}

TEST(LeitorCodBar, LinhaLongaNaoECortada)
{
    QLineEdit edit;
    // QLineEdit cuts a text set from code at maxLength too, so a plain setText of the 48
    // characters would keep 47 and look like a valid line. PoeLinhaLeitor has to lift the limit
    // before it sets the text.
    edit.setMaxLength(47);
    const QString longa(48, QLatin1Char('1'));
    PoeLinhaLeitor(&edit, longa);
    EXPECT_EQ(edit.text(), longa) << "the checks must see (and refuse) the whole line";
    // A second line replaces the first instead of being appended to it.
    PoeLinhaLeitor(&edit, QStringLiteral("123"));
    EXPECT_EQ(edit.text(), "123");
}

namespace {

// Delivers a key press straight to the edit and returns once it is handled, so the next check sees
// its effect without running the event loop. The edit inserts `texto`, not the key code, which is
// why a digit needs both; Backspace is recognised by its code and passes no text.
void digita(QLineEdit& edit, Qt::Key tecla, const QString& texto = {})
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(&edit, &e);
}

} // namespace

// After a line longer than the typing limit, the user may shorten it but not
// type it longer; once it fits, the limit is the edit's own again.
TEST(LeitorCodBar, DigitarDepoisDeUmaLeituraLonga)
{
    QLineEdit edit;
    edit.setMaxLength(47);
    const QString longa(49, QLatin1Char('1'));
    PoeLinhaLeitor(&edit, longa);
    edit.setFocus();
    // Puts the cursor at the end with nothing selected; a selection would let the typed digit
    // replace text instead of trying to lengthen it.
    edit.end(false);
    digita(edit, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(edit.text(), longa) << "no typing past the scanned line";
    // The raised limit follows the text down: 49 characters become 48 and the limit 48, so the
    // deleted character cannot be typed back. The next deletion reaches 47, the edit's own limit,
    // and it stops falling there.
    digita(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text().size(), 48);
    EXPECT_EQ(edit.maxLength(), 48);
    digita(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text().size(), 47);
    EXPECT_EQ(edit.maxLength(), 47) << "the text fits: the limit is back";
    digita(edit, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(edit.text().size(), 47);

    // A clear button after a long line, and a second long line after a first.
    PoeLinhaLeitor(&edit, longa);
    // The second long line arrives while the limit is still raised for the first (49). The edit's
    // own 47 must be the value remembered, not the limit found at that moment, or the clear below
    // would restore 49.
    PoeLinhaLeitor(&edit, QString(50, QLatin1Char('4')));
    EXPECT_EQ(edit.text().size(), 50);
    // Clearing goes from 50 characters to none in one step, so the limit must return to 47 and not
    // follow the text down to 0, which would block all typing.
    edit.clear();
    EXPECT_EQ(edit.maxLength(), 47);
    // One key more than the limit: the 48th is refused and 47 fives remain.
    for (int i = 0; i < 48; ++i)
        digita(edit, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QString(47, QLatin1Char('5')));
}

namespace {

// Owns both ends of a pseudo-terminal for one test: the test writes to `master` as the scanner
// would, and the reader opens the other end by its path. The pair's own `slave` descriptor stays
// open until the destructor, so the terminal keeps an open end when the reader closes its port.
struct ParPty {
    int master = -1, slave = -1;
    QString caminho;
    ParPty()
    {
        char nome[256];
        // On failure the path stays empty and the descriptors stay -1; the tests check the path
        // before using the pair, and the destructor skips what was not opened.
        if (openpty(&master, &slave, nome, nullptr, nullptr) == 0)
            caminho = QString::fromLocal8Bit(nome);
    }
    ~ParPty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

// Gives each test a database, a recorder in place of message boxes and a station name. No
// parameter row is written here, so a test that wants the reader on calls parametro() before
// opening it.
class LeitorCodBarDb : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The `false` makes the company setting last for the session and not just the transaction.
        // It reaches the code under test because database_ is attached to this same connection.
        exec("SELECT set_config('kepra.empresa', '1', false)");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&messages_);
        // Lower case on purpose of the lookup: parametro() stores 'CAIXA07', so the reader opens
        // only if the station is matched without regard to case.
        qputenv("ClientName", "caixa07");
    }
    // Undoes SetUp in reverse: the message service is unhooked while messages_ still exists, and
    // database_ is dropped before the base class ends its connection.
    void TearDown() override
    {
        qunsetenv("ClientName");
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    // Leaves exactly one row, for company 1 and station CAIXA07, whatever an earlier call wrote.
    // `velocidade` and `parada` go into the SQL unquoted and must be numeric literals such as
    // "1.5"; the other arguments are placed between quotes as text. Data bits are fixed at 7,
    // which differs from the usual 8 and so shows that the column is really read.
    void parametro(const std::string& porta, const std::string& velocidade, const std::string& parada,
                   const std::string& paridade, const std::string& fluxo)
    {
        exec("DELETE FROM kepra_pcp.parametro_balanca");
        exec("INSERT INTO kepra_pcp.parametro_balanca (codigo_empresa, estacao, tipo_leitor, porta_leitor, "
             "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor) "
             "VALUES (1, 'CAIXA07', 'S', '" + porta + "', " + velocidade + ", 7, " + parada + ", '" + paridade +
             "', '" + fluxo + "')");
    }
    std::unique_ptr<db::Database> database_;
    RecordingMessageService messages_;
};

} // namespace

TEST_F(LeitorCodBarDb, ConfiguracaoDaEstacao)
{
    using serial::BitsParada;
    using serial::ControleFluxo;
    using serial::Paridade;
    // Besides the plain values, the rows pin what unlisted ones become: speed 115200 gives 9600,
    // parity "Qualquer" gives Espaco, and flow "Xon" or an empty flow gives Hardware. Stop bits 0
    // and 2 both give Dois; 1 and 1.5 have values of their own.
    const struct {
        const char* velocidade;
        const char* parada;
        const char* paridade;
        const char* fluxo;
        int bps;
        BitsParada bitsParada;
        Paridade par;
        ControleFluxo controle;
    } casos[] = {
        {"19200", "2", "Par", "Nenhum", 19200, BitsParada::Dois, Paridade::Par, ControleFluxo::Nenhum},
        {"9600", "0", "Ímpar", "Software", 9600, BitsParada::Dois, Paridade::Impar, ControleFluxo::Software},
        {"2400", "1", "Marca", "Hardware", 2400, BitsParada::Um, Paridade::Marca, ControleFluxo::Hardware},
        {"4800", "1.5", "Nenhum", "Xon", 4800, BitsParada::UmEMeio, Paridade::Nenhuma, ControleFluxo::Hardware},
        {"115200", "1", "Qualquer", "", 9600, BitsParada::Um, Paridade::Espaco, ControleFluxo::Hardware},
    };
    for (const auto& c : casos) {
        parametro("ttyUSB3", c.velocidade, c.parada, c.paridade, c.fluxo);
        const auto cfg = ConfiguracaoLeitorEstacao(1, QStringLiteral("caixa07"));
        ASSERT_TRUE(cfg.has_value());
        EXPECT_EQ(cfg->porta, "ttyUSB3");
        EXPECT_EQ(cfg->bitsPorSegundo, c.bps) << c.velocidade;
        EXPECT_EQ(cfg->bitsDados, 7);
        EXPECT_EQ(cfg->bitsParada, c.bitsParada) << c.parada;
        EXPECT_EQ(cfg->paridade, c.par) << c.paridade;
        EXPECT_EQ(cfg->controleFluxo, c.controle) << c.fluxo;
    }
    // The station has a row, but for company 1; the company is part of the key, so company 2 gets
    // no settings.
    EXPECT_FALSE(ConfiguracaoLeitorEstacao(2, QStringLiteral("CAIXA07")).has_value());
}

TEST_F(LeitorCodBarDb, LinhasDoLeitorNumPseudoTerminal)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    parametro(pty.caminho.toStdString(), "9600", "1", "Nenhum", "Nenhum");
    LeitorCodBar leitor;
    // The handler captures this by reference and answers with its current value, so changing it
    // between lines plays a user who changes the modality while the port stays open.
    std::optional<LinhaLeitor> linha = LinhaLeitor{237, QStringLiteral("11"), QStringLiteral("CNAB 240")};
    int lidas = 0;  // lines that reached the handler
    // Counts each line the reader asks about, including those it then drops. Waiting on
    // `recebidos` instead would run to the time limit for a line without a target.
    leitor.Linha = [&] {
        ++lidas;
        return linha;
    };
    QStringList recebidos;
    leitor.Recebe = [&](const QString& edit, const QString& texto) { recebidos << edit + "=" + texto; };
    leitor.AbrirLeitorCodBar();
    ASSERT_TRUE(leitor.ComPortLeitor.Connected());
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(leitor.ComDataPacketLeitor.StartString.isEmpty());
    EXPECT_EQ(leitor.ComDataPacketLeitor.StopString, "\r\n");

    // `esperados` is the total of lines since the port was opened, not the number in this call.
    // The event loop must run here because the reader gets its bytes through it; after 5 seconds
    // the wait ends without failing, and the checks that follow judge the result.
    auto envia = [&](const QByteArray& bytes, qsizetype esperados) {
        ASSERT_EQ(::write(pty.master, bytes.constData(), size_t(bytes.size())), bytes.size());
        QElapsedTimer t;
        t.start();
        while (lidas < esperados && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    envia("  83620000000 \r\n", 1);
    ASSERT_EQ(recebidos, QStringList{"edtCodBarraBradescoCtaTriComCodigoBarra=83620000000"});
    linha->modalidade = QStringLiteral("31");
    envia("2379\r\n", 2);
    // value(1) gives an empty string when the second line did not arrive, so the test reports a
    // mismatch instead of reading past the list.
    EXPECT_EQ(recebidos.value(1), "edtCodBarBradesco=2379");
    // A row without a bank is an error shown to the user, unlike the missing row tried afterwards,
    // which stays silent.
    linha->banco.reset();
    envia("2379\r\n", 3);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
    EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
    EXPECT_EQ(recebidos.size(), 2) << "a line without a target is dropped";
    linha.reset();
    envia("2379\r\n", 4);  // no modality table: nothing, no message
    EXPECT_EQ(recebidos.size(), 2);
    EXPECT_EQ(messages_.shown.size(), 1u);
}

TEST_F(LeitorCodBarDb, PortaQueNaoAbreESemParametro)
{
    LeitorCodBar leitor;
    leitor.AbrirLeitorCodBar();  // no row for the station: off, silently
    EXPECT_FALSE(leitor.ComPortLeitor.Connected());
    EXPECT_TRUE(messages_.shown.empty());

    // /dev/null exists and can be opened as a file, but it is no terminal and refuses serial
    // settings. The same reader object is used again: opening reads the station's row afresh, so
    // the new row counts without a new reader.
    parametro("/dev/null", "9600", "1", "Nenhum", "Nenhum");
    leitor.AbrirLeitorCodBar();
    EXPECT_FALSE(leitor.ComPortLeitor.Connected());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas "
                                       "configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
    EXPECT_EQ(messages_.shown[0].type, MsgType::Error);
}

TEST_F(LeitorCodBarDb, JanelaRecebeALinhaInteiraEAcendeOIndicador)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    parametro(pty.caminho.toStdString(), "9600", "1", "Nenhum", "Nenhum");
    QWidget janela;
    auto* edit = new QLineEdit(&janela);
    // The names are what ties these controls to the reader, so they are set before
    // AbreLeitorDaJanela runs. Bank 341 with modality 31 leads to this edit, ComLed7 and
    // lblCodBarraItau.
    edit->setObjectName("edtCodBarItau");
    edit->setMaxLength(47);
    auto* led = new serial::TComLed(&janela);
    led->setObjectName("ComLed7");
    auto* rotulo = new QLabel(QStringLiteral("Leitor CodBar"), &janela);
    rotulo->setObjectName("lblCodBarraItau");
    LeitorCodBar* leitor = AbreLeitorDaJanela(&janela, [] {
        return std::optional<LinhaLeitor>(LinhaLeitor{341, QStringLiteral("31"), QString()});
    });
    ASSERT_TRUE(leitor->ComPortLeitor.Connected());
    EXPECT_TRUE(led->State());
    EXPECT_EQ(rotulo->text(), "Leitor CodBar ativado");

    const QByteArray longa = QByteArray(48, '3') + "\r\n";
    ASSERT_EQ(::write(pty.master, longa.constData(), size_t(longa.size())), longa.size());
    QElapsedTimer t;
    t.start();
    // The loop may stop at the first text seen because the line is set in one piece, after its CR
    // LF has arrived.
    while (edit->text().isEmpty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(edit->text(), QString(48, QLatin1Char('3'))) << "over the typing limit, the line arrives uncut";
    // Closing the port is enough to change the label; the test calls nothing else to refresh it.
    leitor->ComPortLeitor.Close();
    EXPECT_EQ(rotulo->text(), "Leitor CodBar desativado");
}

// "&Leitor": the set-up dialog's port that cannot be opened is ignored (no
// message, no error), the settings apply to this reader only and the
// station's row keeps what it had.
TEST_F(LeitorCodBarDb, LeitorIgnoraAFalhaENadaGravaDeVolta)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    parametro(pty.caminho.toStdString(), "9600", "1", "Nenhum", "Nenhum");
    // Port and speed joined in one string, taken before the dialog, so a single comparison at the
    // end shows whether either was written back.
    const std::string antes = scalar("SELECT porta_leitor || '/' || bits_segundos_leitor FROM kepra_pcp.parametro_balanca");
    LeitorCodBar leitor;
    leitor.AbrirLeitorCodBar();
    ASSERT_TRUE(leitor.ComPortLeitor.Connected());
    bool mostrado = false;
    // B_LeitorClick blocks while the dialog is open, so the user's part must run from the dialog's
    // own event loop. The timer repeats until a modal window of the right type is active, and
    // stops before acting so that it plays only once.
    QTimer dialogo;  // plays the modal dialog once it is up
    dialogo.setInterval(0);
    QObject::connect(&dialogo, &QTimer::timeout, [&] {
        auto* d = qobject_cast<serial::TF_ConfiguraPorta*>(QApplication::activeModalWidget());
        if (!d)
            return;
        dialogo.stop();
        mostrado = true;
        // The port is typed into the combo's edit field, as it is not among the choices of a real
        // machine.
        d->Porta->setEditText(QStringLiteral("/dev/kf-nao-existe"));
        d->accept();
    });
    dialogo.start();
    EXPECT_NO_THROW(leitor.B_LeitorClick());
    EXPECT_TRUE(mostrado);
    // The reader was connected before the click, so this also shows that the old port is not kept
    // when the new one fails.
    EXPECT_FALSE(leitor.ComPortLeitor.Connected());
    EXPECT_EQ(leitor.ComPortLeitor.Configuracao.porta, "/dev/kf-nao-existe") << "for this reader only";
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(scalar("SELECT porta_leitor || '/' || bits_segundos_leitor FROM kepra_pcp.parametro_balanca"), antes);
}
