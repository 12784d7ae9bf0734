// A canned-answer HTTP server on the loopback address for tests of the
// boleto-registration client. It runs in a thread of its own, so it answers
// both a client in the test's own process (blocked in its event loop) and a
// kepra-host child process the test waits for. Each request is recorded
// (method, path, headers with lower-case names, body) and answered with the
// next canned answer; requests past the list get HTTP 500.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <map>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kf::test {

struct PedidoHttp {
    QByteArray metodo;
    QByteArray caminho;
    std::map<QByteArray, QByteArray> cabecalhos;
    QByteArray corpo;
};

struct RespostaHttpTeste {
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/json";
};

class ServidorHttpTeste : public QThread {
public:
    explicit ServidorHttpTeste(std::vector<RespostaHttpTeste> respostas = {});
    ~ServidorHttpTeste() override;

    // "http://127.0.0.1:<port>"
    QString url() const;
    std::vector<PedidoHttp> pedidos() const;
    // The answers, by the request's place since the last limpaPedidos.
    void defineRespostas(std::vector<RespostaHttpTeste> respostas);
    void adicionaResposta(RespostaHttpTeste resposta);
    void limpaPedidos();

protected:
    void run() override;

private:
    // The answer to the request just recorded.
    RespostaHttpTeste registra(PedidoHttp pedido);

    mutable std::mutex mutex_;
    std::vector<RespostaHttpTeste> respostas_;
    std::vector<PedidoHttp> pedidos_;
    quint16 porta_ = 0;
    bool pronto_ = false;
    std::condition_variable_any prontoCv_;
};

} // namespace kf::test
