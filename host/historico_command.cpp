// kepra-host devolucao-historico (historico_command.h).
#include "host/historico_command.h"

#include "core/app/errors.h"
#include "goods_returns/detalhes_devolucao.h"
#include "goods_returns/digitacao_pedido.h"
#include "host/aprovacao_janela.h"
#include "host/quando_modal.h"
#include "host/sessao_host.h"

#include <QToolButton>

namespace kf::host {

namespace {

const char* const kUso = "uso: kepra-host devolucao-historico --pedido P --titulo K\n";

// Reads name and value pairs, in either order; a repeated name keeps its last value. Both numbers
// must be above zero, so the caller's initial 0 marks an option that was not given.
bool leOpcoes(const QStringList& args, qint64& pedido, qint64& titulo)
{
    for (int i = 0; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const qint64 valor = args[i + 1].toLongLong(&ok);
        if (!ok || valor <= 0)
            return false;
        if (args[i] == QLatin1String("--pedido"))
            pedido = valor;
        else if (args[i] == QLatin1String("--titulo"))
            titulo = valor;
        else
            return false;
    }
    // The loop stops before an unpaired last argument, so the even count is what refuses "--pedido
    // 12 --titulo".
    return args.size() % 2 == 0 && pedido > 0 && titulo > 0;
}

// Once the order is shown: "&Devolução" pressed, the view printed and
// closed, then the order closed.
void jogaHistorico(goods_returns::TF_DevolucaoDigitacaoPedido& janela, QTextStream& out, QString& falha, bool& mostrada)
{
    // Must come before the click, which opens the view this call is to print.
    ImprimeAoMostrar(out, falha, mostrada);
    janela.B_Devolucao->click();
    janela.close();
}

int mostra(qint64 pedido, qint64 titulo, QTextStream& out)
{
    const bool lote = qEnvironmentVariable("KF_BATCH") == QLatin1String("1");
    QString falha;
    bool mostrada = false;
    goods_returns::MostraPedidoSomenteLeitura(nullptr, pedido, [&](goods_returns::TF_DevolucaoDigitacaoPedido& j) {
        goods_returns::LigaHistoricoPedido(j, titulo);
        if (!lote)
            return;
        // Registered only in batch; otherwise the user works the window. The handler holds
        // references to this function's locals, so it has to run before mostra returns.
        QuandoModal<goods_returns::TF_DevolucaoDigitacaoPedido>(
            [&](goods_returns::TF_DevolucaoDigitacaoPedido& janela) { jogaHistorico(janela, out, falha, mostrada); });
    });
    // A recorded failure is thrown first, so its own text is reported and not the general message
    // below.
    if (!falha.isEmpty())
        throw Error(falha);
    // Outside batch nothing sets mostrada, so the check applies to batch alone.
    if (lote && !mostrada)
        throw Error(QStringLiteral("Detalhes da devolução não mostrados"));
    return 0;
}

} // namespace

int runHistoricoCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    qint64 pedido = 0, titulo = 0;
    if (!leOpcoes(args, pedido, titulo)) {
        err << kUso;
        return 2;
    }
    return NaSessaoDoHost([&] { return mostra(pedido, titulo, out); }, err);
}

} // namespace kf::host
