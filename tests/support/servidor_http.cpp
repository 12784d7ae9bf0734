// The loopback test server (see the header).
#include "servidor_http.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <condition_variable>

namespace kf::test {

// Returns only once run() has published the port, so url() can be used at once. The pronto_ test
// covers a notification sent before the wait began.
ServidorHttpTeste::ServidorHttpTeste(std::vector<RespostaHttpTeste> respostas) : respostas_(std::move(respostas))
{
    start();
    std::unique_lock trava(mutex_);
    prontoCv_.wait(trava, [this] { return pronto_; });
}

// quit() ends the event loop in run(); wait() then keeps the members alive until that thread is
// done with them.
ServidorHttpTeste::~ServidorHttpTeste()
{
    quit();
    wait();
}

QString ServidorHttpTeste::url() const
{
    std::lock_guard trava(mutex_);
    return QStringLiteral("http://127.0.0.1:%1").arg(porta_);
}

std::vector<PedidoHttp> ServidorHttpTeste::pedidos() const
{
    std::lock_guard trava(mutex_);
    return pedidos_;
}

// Recorded requests stay, so after two of them the next one takes the third answer of the new
// list.
void ServidorHttpTeste::defineRespostas(std::vector<RespostaHttpTeste> respostas)
{
    std::lock_guard trava(mutex_);
    respostas_ = std::move(respostas);
}

void ServidorHttpTeste::adicionaResposta(RespostaHttpTeste resposta)
{
    std::lock_guard trava(mutex_);
    respostas_.push_back(std::move(resposta));
}

void ServidorHttpTeste::limpaPedidos()
{
    std::lock_guard trava(mutex_);
    pedidos_.clear();
}

// The request is stored first, so the new size is its place counted from 1: the third request
// takes index 2, or the 500 when only two answers exist.
RespostaHttpTeste ServidorHttpTeste::registra(PedidoHttp pedido)
{
    std::lock_guard trava(mutex_);
    pedidos_.push_back(std::move(pedido));
    if (pedidos_.size() > respostas_.size())
        return {500, "sem resposta preparada", "text/plain"};
    return respostas_.at(pedidos_.size() - 1);
}

void ServidorHttpTeste::run()
{
    // Created here rather than in the constructor, so that the server and its sockets belong to
    // this thread and its event loop. Port 0 lets the system pick a free one.
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    // One buffer per connection, as a request may arrive in several pieces.
    std::map<QTcpSocket*, QByteArray> buffers;
    QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [&] {
        while (QTcpSocket* s = servidor.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
                QByteArray& buf = buffers[s];
                buf += s->readAll();
                const qsizetype fim = buf.indexOf("\r\n\r\n");
                if (fim < 0)
                    return;
                PedidoHttp p;
                const QList<QByteArray> linhas = buf.left(fim).split('\n');
                const QList<QByteArray> primeira = linhas.at(0).trimmed().split(' ');
                p.metodo = primeira.value(0);
                p.caminho = primeira.value(1);
                for (qsizetype i = 1; i < linhas.size(); ++i) {
                    const qsizetype dp = linhas.at(i).indexOf(':');
                    p.cabecalhos[linhas.at(i).left(dp).trimmed().toLower()] = linhas.at(i).mid(dp + 1).trimmed();
                }
                // A missing header reads as 0, meaning no body.
                const int tamanho = p.cabecalhos["content-length"].toInt();
                // With the headers ending at 100 and a length of 20, the request is complete at
                // 124 bytes. Until then the buffer is kept and parsed again from its start.
                if (buf.size() < fim + 4 + tamanho)
                    return;
                p.corpo = buf.mid(fim + 4, tamanho);
                // Ends the life of buf, so the body is copied out before this.
                buffers.erase(s);
                const RespostaHttpTeste r = registra(std::move(p));
                s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.tipo
                         + "\r\nContent-Length: " + QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n"
                         + r.corpo);
                // Closes only after the pending bytes are written; the disconnected signal then
                // deletes the socket.
                s->disconnectFromHost();
            });
        }
    });
    {
        // The lock must be released before exec(), because registra() takes the same mutex on this
        // thread.
        std::lock_guard trava(mutex_);
        porta_ = servidor.serverPort();
        pronto_ = true;
    }
    prontoCv_.notify_all();
    exec();
}

} // namespace kf::test
