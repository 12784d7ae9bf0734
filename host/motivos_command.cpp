// kepra-host motivos (motivos_command.h).
#include "host/motivos_command.h"

#include "core/app/errors.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "goods_returns/motivos_devolucao.h"
#include "host/sessao_host.h"

namespace kf::host {

namespace {

// Shows the return-reason list to a user or, in batch mode, prints both of its views and closes
// it. runMotivosCommand takes no arguments and runs mostra inside NaSessaoDoHost, so the form is
// created, read and freed within that call. The window is shared through the global
// F_MotivoDevolucao while mostra runs.
const char* const kUso = "uso: kepra-host motivos\n";

void imprimeVisao(goods_returns::TF_MotivoDevolucao& lista, int item, QTextStream& out)
{
    // The click handler is called by hand once the index is set, so the rows read below belong to
    // the chosen view.
    lista.rdgAtivos->SetItemIndex(item);
    lista.rdgAtivosClick();
    out << lista.rdgAtivos->Items().value(item) << Qt::endl;
    db::Query& q = *lista.Q_MotivoDevolucao;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList colunas;
        for (const char* c : {"CODIGO_MOTIVO_DEVOLUCAO_VENDA", "DESCRICAO", "DESCRICAO_QUEBRA_PESO", "DESCRICAO_CONFIRMAR"})
            colunas << q.FieldByName(QString::fromLatin1(c)).AsString();
        out << colunas.join(QLatin1Char(';')) << Qt::endl;
    }
}

int mostra(QTextStream& out)
{
    goods_returns::F_MotivoDevolucao = forms::CreateForm<goods_returns::TF_MotivoDevolucao>();
    struct Libera {
        ~Libera()
        {
            // The global is cleared before the window is freed, so nothing that runs during the
            // freeing can reach the dying window through it.
            auto* f = goods_returns::F_MotivoDevolucao;
            goods_returns::F_MotivoDevolucao = nullptr;
            freeWindow(f);
        }
    } libera;
    auto& lista = *goods_returns::F_MotivoDevolucao;
    if (qEnvironmentVariable("KF_BATCH") != QLatin1String("1")) {
        lista.exec();
        return 0;
    }
    lista.show();
    imprimeVisao(lista, 0, out);
    imprimeVisao(lista, 1, out);
    lista.close();
    return 0;
}

} // namespace

int runMotivosCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << kUso;
        return 2;
    }
    return NaSessaoDoHost([&] { return mostra(out); }, err);
}

} // namespace kf::host
