// kepra-host caixas (caixas_command.h).
#include "host/caixas_command.h"

#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "goods_returns/caixas_transferencia.h"
#include "host/sessao_host.h"

#include <map>

namespace kf::host {

namespace {

const char* const kUso =
    "uso: kepra-host caixas --origem P --destino Q [--produto C] (--todas | --caixas n1,n2) [--volta]\n";

struct Opcoes {
    qint64 origem = 0, destino = 0, produto = 0;
    bool todas = false, volta = false;
    std::vector<qint64> caixas;
};

bool leOpcoes(const QStringList& args, Opcoes& o)
{
    bool temOrigem = false, temDestino = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == QLatin1String("--todas"))
            o.todas = true;
        else if (a == QLatin1String("--volta"))
            o.volta = true;
        else if (i + 1 >= args.size())
            return false;
        else if (a == QLatin1String("--origem"))
            o.origem = args[++i].toLongLong(&ok), temOrigem = true;
        else if (a == QLatin1String("--destino"))
            o.destino = args[++i].toLongLong(&ok), temDestino = true;
        else if (a == QLatin1String("--produto"))
            o.produto = args[++i].toLongLong(&ok);
        else if (a == QLatin1String("--caixas")) {
            for (const QString& n : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                o.caixas.push_back(n.toLongLong(&ok));
                if (!ok)
                    return false;
            }
            if (o.caixas.empty())
                return false;
        } else
            return false;
        if (!ok)
            return false;
    }
    return temOrigem && temDestino && (o.todas != !o.caixas.empty());
}

// Every message to standard error; a question is answered Yes.
class Respostas : public MessageService {
public:
    explicit Respostas(QTextStream& err) : err_(err) {}
    int show(const Message& m) override
    {
        err_ << m.text << Qt::endl;
        return (m.buttons & mbYes) ? mrYes : mrOk;
    }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }

private:
    QTextStream& err_;
};

int move(const Opcoes& o, QTextStream& out, QTextStream& err)
{
    using goods_returns::TransferenciaCaixas;
    const QString linkOrigem = TransferenciaCaixas::LinkDoPedido(o.origem, false);
    const QString linkDestino = TransferenciaCaixas::LinkDoPedido(o.destino, true, o.origem);
    if (o.todas && o.produto == 0 && !o.volta)
        TransferenciaCaixas::ConfereProdutosDaOrigem(o.origem, linkOrigem);
    goods_returns::PedidoCaixas p;
    p.pedidoDe = o.volta ? o.destino : o.origem;
    p.pedidoPara = o.volta ? o.origem : o.destino;
    p.linkDe = o.volta ? linkDestino : linkOrigem;
    p.linkPara = o.volta ? linkOrigem : linkDestino;
    p.produtoOrigem = p.produtoDestino = o.produto;
    if (o.produto != 0) {
        const QVariant item = TransferenciaCaixas::ItemDoProduto(p.pedidoPara, o.produto, p.linkPara);
        if (item.isNull()) {
            err << QString::fromUtf8("Item Pedido inexistente!") << Qt::endl;
            return 1;
        }
        p.itemDestino = item.toLongLong();
    }
    std::map<qint64, qint64> numeros;
    for (const auto& [id, numero] : TransferenciaCaixas::CaixasDoPedido(p.pedidoDe, o.produto, p.linkDe)) {
        p.caixasDaLista.push_back(id);
        numeros[id] = numero;
    }
    for (const qint64 n : o.caixas)
        for (const auto& [id, numero] : numeros)
            if (numero == n)
                p.selecionadas.push_back(id);
    p.todas = o.todas;
    const QString pergunta = o.todas ? QString::fromUtf8("Deseja transferir todas caixas e atualizar as quantidades dos itens "
                                                         "de pedido origem/destino ?")
                                     : QString::fromUtf8("Deseja transferir as caixas selecionadas e atualizar as quantidades "
                                                         "dos itens de pedido origem/destino ?");
    if (MessageBox(pergunta, QString::fromUtf8(".:: Confirmação ::."), MsgType::Confirmation, mbYes | mbNo) != mrYes)
        return 1;
    const goods_returns::ResultadoCaixas r = TransferenciaCaixas().TransfereCaixas(p);
    for (const qint64 id : r.movidas)
        out << "Caixa " << numeros[id] << " movida: " << p.pedidoDe << " > " << p.pedidoPara << Qt::endl;
    db::Query controles;
    controles.SetSQLText(QStringLiteral("SELECT NUMERO_CAIXA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO\n"
                                        "  FROM KEPRA_VEN.CONTROLE_ETIQUETA\n"
                                        " WHERE SEQUENCIAL_PEDIDO_ORIGEM IN (:A, :B) OR SEQUENCIAL_PEDIDO_DESTINO IN (:A, :B)\n"
                                        " ORDER BY NUMERO_CAIXA, ID_CONTROLE_ETIQUETA"));
    controles.ParamByName(QStringLiteral("A")).SetValue(o.origem);
    controles.ParamByName(QStringLiteral("B")).SetValue(o.destino);
    controles.Open();
    for (controles.First(); !controles.Eof(); controles.Next())
        out << "Controle " << controles.Fields(0).AsString() << ": " << controles.Fields(1).AsString() << " > "
            << controles.Fields(2).AsString() << Qt::endl;
    return r.naoMovidos.isEmpty() ? 0 : 1;
}

} // namespace

int runCaixasCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Opcoes o;
    if (!leOpcoes(args, o)) {
        err << kUso;
        return 2;
    }
    Respostas respostas(err);
    setMessageService(&respostas);
    struct Restaura {
        ~Restaura() { setMessageService(nullptr); }
    } restaura;
    return NaSessaoDoHost([&] { return move(o, out, err); }, err);
}

} // namespace kf::host
