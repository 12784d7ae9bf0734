#include "core/serial/porta_serial.h"

#include "core/app/errors.h"

#include <QRegularExpression>
#include <QSerialPort>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kf::serial {

namespace {

// A character device that answers as a terminal: what a serial line is here.
bool ehDispositivoSerial(const QString& caminho)
{
    const QByteArray c = caminho.toLocal8Bit();
    struct stat st {};
    if (::stat(c.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const int fd = ::open(c.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // a serial device we may not open: QSerialPort reports why
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

// A pseudo-terminal's slave (majors 136 to 143) has no line: a program
// standing in for a reader drives it, and speed, parity and data bits mean
// nothing there (the kernel refuses some of them), so they are not set.
bool ehPseudoTerminal(const QString& caminho)
{
    struct stat st {};
    if (::stat(caminho.toLocal8Bit().constData(), &st) != 0)
        return false;
    const unsigned maior = major(st.st_rdev);
    return maior >= 136 && maior <= 143;
}

QSerialPort::StopBits stopBits(BitsParada b)
{
    switch (b) {
    case BitsParada::Dois:
        return QSerialPort::TwoStop;
    // One and a half is not offered by the platform's driver; one stop bit is
    // read correctly by a receiver that checks the first.
    case BitsParada::UmEMeio:
    case BitsParada::Um:
        break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::Parity parity(Paridade p)
{
    switch (p) {
    case Paridade::Nenhuma:
        return QSerialPort::NoParity;
    case Paridade::Par:
        return QSerialPort::EvenParity;
    case Paridade::Impar:
        return QSerialPort::OddParity;
    case Paridade::Marca:
        return QSerialPort::MarkParity;
    case Paridade::Espaco:
        break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl flow(ControleFluxo f)
{
    switch (f) {
    case ControleFluxo::Hardware:
        return QSerialPort::HardwareControl;
    case ControleFluxo::Software:
        return QSerialPort::SoftwareControl;
    case ControleFluxo::Nenhum:
        break;
    }
    return QSerialPort::NoFlowControl;
}

} // namespace

QString CaminhoDispositivo(const QString& porta)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QString nome = porta.trimmed();
    if (const auto m = com.match(nome); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (nome.contains(QLatin1Char('/')))
        return nome;
    return QStringLiteral("/dev/") + nome;
}

TComPort::TComPort(const ConfiguracaoPorta& configuracao, QObject* parent)
    : QObject(parent), Configuracao(configuracao), porta_(new QSerialPort(this))
{
    connect(porta_, &QSerialPort::readyRead, this, [this] { Q_EMIT RxBuf(porta_->readAll()); });
}

TComPort::~TComPort() { porta_->close(); }

void TComPort::Open()
{
    if (porta_->isOpen())
        return;
    const QString caminho = CaminhoDispositivo(Configuracao.porta);
    if (Configuracao.porta.trimmed().isEmpty() || !ehDispositivoSerial(caminho))
        throw Error(QStringLiteral("A porta \"%1\" não é um dispositivo serial.").arg(Configuracao.porta));
    porta_->setPortName(caminho);
    if (!porta_->open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Não foi possível abrir a porta \"%1\": %2").arg(Configuracao.porta, porta_->errorString()));
    if (ehPseudoTerminal(caminho)) {
        Q_EMIT AfterOpen();
        return;
    }
    const bool ok = porta_->setBaudRate(Configuracao.bitsPorSegundo)
        && porta_->setDataBits(static_cast<QSerialPort::DataBits>(Configuracao.bitsDados))
        && porta_->setStopBits(stopBits(Configuracao.bitsParada)) && porta_->setParity(parity(Configuracao.paridade))
        && porta_->setFlowControl(flow(Configuracao.controleFluxo));
    if (!ok) {
        const QString motivo = porta_->errorString();
        porta_->close();
        throw Error(QStringLiteral("Não foi possível configurar a porta \"%1\": %2").arg(Configuracao.porta, motivo));
    }
    Q_EMIT AfterOpen();
}

void TComPort::Close()
{
    if (!porta_->isOpen())
        return;
    porta_->close();
    Q_EMIT AfterClose();
}

bool TComPort::Connected() const { return porta_->isOpen(); }

} // namespace kf::serial
