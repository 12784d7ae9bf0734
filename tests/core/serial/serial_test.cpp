// The serial layer: the settings table, the packet splitter, and a port on a
// pseudo-terminal pair standing in for a reader.
#include "core/app/errors.h"
#include "core/serial/configuracao_porta.h"
#include "core/serial/lampada_porta.h"
#include "core/serial/pacote_dados.h"
#include "core/serial/porta_serial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace kf::serial;

namespace {

// Takes the serial layer from settings to received packets. Text parameters are laid over a form's
// default configuration, a port opens the device that configuration names, and the characters it
// reads go to a packet splitter that emits whatever lies between a start and a stop mark. A lamp
// attached to the same port follows its opening and closing. The splitter is tested by feeding it
// text directly, and the whole chain runs once over a pseudo-terminal, where the Qt event loop
// must turn for data to arrive.
struct CasoParametros {
    ParametrosLeitor linha;
    int bps;
    int bits;
    BitsParada parada;
    Paridade paridade;
    ControleFluxo fluxo;
};

TEST(ConfiguracaoPorta, ParametrosDaEstacaoComoTabelados)
{
    // Stop bits may be written "1,5" or "1.5". Parity needs its accent: "Ímpar" is odd, while
    // "impar" counts as unknown.
    const CasoParametros casos[] = {
        // Known values are applied.
        {{"COM3", "9600", "8", "1", "Par", "Hardware"}, 9600, 8, BitsParada::Um, Paridade::Par, ControleFluxo::Hardware},
        {{"COM3", "38400", "5", "1,5", "Ímpar", "Software"}, 38400, 5, BitsParada::UmEMeio, Paridade::Impar,
         ControleFluxo::Software},
        {{"COM3", "14400", "6", "1.5", "Marca", "Nenhum"}, 14400, 6, BitsParada::UmEMeio, Paridade::Marca,
         ControleFluxo::Nenhum},
        // Unknown speed, data bits and flow keep the form's; stop bits other
        // than 1 and 1.5 are two; unknown parity is space.
        {{"COM3", "1200", "9", "2", "impar", "RTS"}, 2400, 7, BitsParada::Dois, Paridade::Espaco, ControleFluxo::Nenhum},
        {{"COM3", "", "", "0", "", ""}, 2400, 7, BitsParada::Dois, Paridade::Espaco, ControleFluxo::Nenhum},
    };
    for (const auto& c : casos) {
        // Starts from the form's values for each row, so that 2400, 7 and no flow control in the
        // last two rows are what the form had and not leftovers.
        ConfiguracaoPorta cfg = ConfiguracaoLeitorCheque();
        AplicaParametros(cfg, c.linha);
        SCOPED_TRACE(c.linha.bitsPorSegundo.toStdString() + "/" + c.linha.paridade.toStdString());
        EXPECT_EQ(cfg.porta, "COM3");
        EXPECT_EQ(cfg.bitsPorSegundo, c.bps);
        EXPECT_EQ(cfg.bitsDados, c.bits);
        EXPECT_EQ(cfg.bitsParada, c.parada);
        EXPECT_EQ(cfg.paridade, c.paridade);
        EXPECT_EQ(cfg.controleFluxo, c.fluxo);
    }
}

// These defaults matter because unknown station parameters fall back on them.
TEST(ConfiguracaoPorta, ValoresDosFormularios)
{
    const ConfiguracaoPorta cheque = ConfiguracaoLeitorCheque();
    EXPECT_EQ(cheque.porta, "COM2");
    EXPECT_EQ(cheque.bitsPorSegundo, 2400);
    EXPECT_EQ(cheque.bitsDados, 7);
    EXPECT_EQ(cheque.controleFluxo, ControleFluxo::Nenhum);
    const ConfiguracaoPorta codbar = ConfiguracaoLeitorCodBar();
    EXPECT_EQ(codbar.bitsPorSegundo, 9600);
    EXPECT_EQ(codbar.bitsDados, 8);
    EXPECT_EQ(codbar.controleFluxo, ControleFluxo::Hardware);
}

TEST(PortaSerial, NomesDosDispositivos)
{
    // COM ports count from 1 and ttyS devices from 0, so COM1 is ttyS0. Case does not matter.
    // Another bare name gets /dev/ in front, and a full path is left as it is.
    EXPECT_EQ(CaminhoDispositivo("COM1"), "/dev/ttyS0");
    EXPECT_EQ(CaminhoDispositivo("com2"), "/dev/ttyS1");
    EXPECT_EQ(CaminhoDispositivo("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(CaminhoDispositivo("/dev/pts/7"), "/dev/pts/7");
}

// Feeds the parts one by one and returns the packets emitted meanwhile. Packets come out during
// Recebe itself, so no event loop is needed. Each test calls this once on a fresh object, because
// the connected lambda writes to a list local to this call.
std::vector<QString> pacotes(TComDataPacket& p, const QStringList& partes)
{
    std::vector<QString> saida;
    QObject::connect(&p, &TComDataPacket::Packet, [&](const QString& t) { saida.push_back(t); });
    for (const QString& parte : partes)
        p.Recebe(parte);
    return saida;
}

// The start mark is two characters together, so a "<" standing alone inside the data does not
// begin a new packet.
const QString STX = QStringLiteral("\x02<");
const QString ETX = QStringLiteral(":\x03");

TEST(PacoteDados, CortaEntreInicioEFimSemEles)
{
    TComDataPacket p;
    p.StartString = STX;
    p.StopString = ETX;
    // Noise before the start, a packet split across reads, two in one read.
    const auto r = pacotes(p, {"lixo\x02", "<12345678>0123", "456789:\x03\x02<A:\x03\x02<B:", "\x03"});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "12345678>0123456789");
    EXPECT_EQ(r[1], "A");
    EXPECT_EQ(r[2], "B");
}

TEST(PacoteDados, SemInicioCadaLinhaEhUmPacote)
{
    // With StartString left empty, each stop mark closes a packet. Two stop marks in a row give an
    // empty packet, which is still emitted.
    TComDataPacket p;
    p.StopString = QStringLiteral("\r\n");
    const auto r = pacotes(p, {"0019000\r", "\n34191\r\n\r\n"});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], "0019000");
    EXPECT_EQ(r[1], "34191");
    EXPECT_EQ(r[2], "");
}

TEST(PacoteDados, MaisDe1024CaracteresEsperandoSaoDescartados)
{
    TComDataPacket p;
    p.StartString = STX;
    p.StopString = ETX;
    // The 1025 nines arrive with no stop mark and are dropped with their start, so "fim" then has
    // no start and is lost too. The next packet works again, and one with exactly 1024 characters
    // between its marks still comes out.
    const auto r = pacotes(p, {STX + QString(1025, QLatin1Char('9')), "fim" + ETX, STX + "ok" + ETX,
                               STX + QString(1024, QLatin1Char('7')) + ETX});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "ok");
    EXPECT_EQ(r[1].size(), 1024);
}

// A pseudo-terminal pair: the test writes on the master as the reader would.
struct ParPty {
    int master = -1;
    int slave = -1;
    QString caminho;
    // If the pair cannot be opened, caminho stays empty, which is what the test checks before
    // going on.
    ParPty()
    {
        char nome[256];
        if (openpty(&master, &slave, nome, nullptr, nullptr) == 0)
            caminho = QString::fromLocal8Bit(nome);
    }
    // A descriptor still at -1 was not opened and is left alone.
    ~ParPty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

// Turns the event loop until the condition holds or five seconds have passed. Received data is
// delivered through that loop, so a plain sleep would wait in vain. The condition is asked once
// more at the end, and that is the answer.
bool esperaAte(const std::function<bool()>& pronto)
{
    QElapsedTimer t;
    t.start();
    while (!pronto() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pronto();
}

TEST(PortaSerial, LePacotesDoLeitorNumPseudoTerminal)
{
    ParPty pty;
    ASSERT_FALSE(pty.caminho.isEmpty());
    TComPort porta;
    porta.Configuracao.porta = pty.caminho;
    // Declared after the port, so the splitter and the lamp are destroyed before the port they are
    // attached to.
    TComDataPacket pacote;
    pacote.StartString = STX;
    pacote.StopString = ETX;
    pacote.SetComPort(&porta);
    TComLed lampada;
    lampada.SetComPort(&porta);
    lampada.SetHints("Leitor Ativado", "Leitor Desativado");
    std::vector<bool> mudancas;
    // Connected before Open, so the change to on is recorded as well.
    QObject::connect(&lampada, &TComLed::Change, [&](bool on) { mudancas.push_back(on); });
    QStringList recebidos;
    QObject::connect(&pacote, &TComDataPacket::Packet, [&](const QString& t) { recebidos << t; });

    EXPECT_EQ(lampada.toolTip(), "Leitor Desativado");
    porta.Open();
    ASSERT_TRUE(porta.Connected());
    EXPECT_EQ(lampada.toolTip(), "Leitor Ativado");

    // The content has its own "<" and ">", which must come through; just the outer two-character
    // marks are removed.
    const QByteArray cmc7 = "\x02<23712345<0123456789>123456789012:\x03";
    ASSERT_EQ(::write(pty.master, cmc7.constData(), cmc7.size()), cmc7.size());
    ASSERT_TRUE(esperaAte([&] { return !recebidos.isEmpty(); }));
    EXPECT_EQ(recebidos.front(), "23712345<0123456789>123456789012");

    porta.Close();
    EXPECT_FALSE(porta.Connected());
    // Exactly one change for the opening and one for the closing.
    EXPECT_EQ(mudancas, (std::vector<bool>{true, false}));
    EXPECT_EQ(lampada.toolTip(), "Leitor Desativado");
}

TEST(PortaSerial, RecusaOQueNaoEhDispositivoSerial)
{
    QTemporaryFile arquivo;
    ASSERT_TRUE(arquivo.open());
    // A regular file and /dev/null can be opened but are not terminals, an empty name says
    // nothing, and the last path does not exist. Each must throw, stay disconnected and emit no
    // AfterOpen.
    for (const QString& nome : {arquivo.fileName(), QStringLiteral("/dev/null"), QStringLiteral(""),
                                QStringLiteral("/nao/existe/tty")}) {
        TComPort porta;
        porta.Configuracao.porta = nome;
        bool emitiu = false;
        QObject::connect(&porta, &TComPort::AfterOpen, [&] { emitiu = true; });
        EXPECT_THROW(porta.Open(), kf::Error) << nome.toStdString();
        EXPECT_FALSE(porta.Connected());
        EXPECT_FALSE(emitiu);
    }
}

} // namespace
