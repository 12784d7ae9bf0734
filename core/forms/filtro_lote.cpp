// The filter road without windows (filtro_lote.h).
#include "core/forms/filtro_lote.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/entry_grid.h"
#include "core/forms/filtro_global.h"

#include <vector>

namespace kf::forms {

namespace {

QString texto(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Answers the input boxes of the button being clicked from its values, in
// turn (the default text once they run out); every other message goes to the
// service in use as it would.
class RespostasDoPasso : public MessageService {
public:
    explicit RespostasDoPasso(MessageService& anterior) : anterior_(anterior) {}
    QStringList valores;

    int show(const Message& message) override { return anterior_.show(message); }
    std::optional<QString> chooseFile(const FileDialogRequest& request) override
    {
        return anterior_.chooseFile(request);
    }
    std::optional<QString> inputText(const InputRequest& request) override
    {
        if (valores.isEmpty())
            return request.defaultText;
        return valores.takeFirst();
    }

private:
    MessageService& anterior_;
};

// Installs a service for the road's lifetime and puts the former one back.
struct ServicoDoRoteiro {
    MessageService& anterior;
    RespostasDoPasso respostas{anterior};
    explicit ServicoDoRoteiro(MessageService& a) : anterior(a) { setMessageService(&respostas); }
    ~ServicoDoRoteiro() { setMessageService(&anterior); }
};

struct LiberaLista {
    TF_EntryGrid2* lista;
    ~LiberaLista() { lista->Free(); }
};

// The operator caption no button has, so that the road stops as bad usage.
struct OperadorDesconhecido {
    QString legenda;
};

// Clicks the buttons in turn; a click that appends nothing was refused (its
// message given, or its value left empty) and stops the road.
void jogaPassos(TF_FiltroGlobal& dialogo, const KfFiltroPedido& pedido, RespostasDoPasso& respostas)
{
    for (int i = 0; i < pedido.quantidadePassos; ++i) {
        const KfFiltroPasso& passo = pedido.passos[i];
        dialogo.SelecionaCampo(texto(passo.campo));
        respostas.valores.clear();
        for (int v = 0; v < passo.quantidadeValores; ++v)
            respostas.valores << texto(passo.valores[v]);
        const QString antes = dialogo.MemoWhere->Text();
        if (!dialogo.AcionaOperador(texto(passo.operador)))
            throw OperadorDesconhecido{texto(passo.operador)};
        if (dialogo.MemoWhere->Text() == antes)
            SilentAbort();
    }
}

} // namespace

int ExecutaFiltroLote(const KfFiltroPedido& pedido)
{
    ServicoDoRoteiro servico(messages());
    try {
        LiberaLista libera{CreateForm<TF_EntryGrid2>()};
        TF_EntryGrid2& lista = *libera.lista;
        db::Query* query = lista.CreateDataset<db::Query>(QStringLiteral("MainTable"));
        query->SetSQLText(texto(pedido.sql));
        for (int i = 0; i < pedido.quantidadeParametros; ++i) {
            const QString p = texto(pedido.parametros[i]);
            const qsizetype igual = p.indexOf(QLatin1Char('='));
            query->ParamByName(p.left(igual)).SetAsString(p.mid(igual + 1));
        }
        lista.MainTable = query;
        lista.FormShow(&lista);
        lista.ULTIMO_CRITERIO_Filtro = texto(pedido.criterio);
        lista.ULTIMO_ORDER_BY_Filtro = texto(pedido.ordem);
        const QString sql = lista.AplicaFiltro(texto(pedido.extra), [&](TF_FiltroGlobal& dialogo) {
            jogaPassos(dialogo, pedido, servico.respostas);
        });
        pedido.escreve(pedido.contexto, sql.toUtf8().constData());
        pedido.escreve(pedido.contexto, QByteArray::number(lista.MainTableFiltro->RecordCount()).constData());
        return 0;
    } catch (const Abort&) {
        return 1;
    } catch (const OperadorDesconhecido& e) {
        MessageDlg(QStringLiteral("Operador de filtro desconhecido: %1").arg(e.legenda), MsgType::Error, mbOK);
        return 2;
    } catch (...) {
        Application::instance().handleException(std::current_exception());
        return 1;
    }
}

} // namespace kf::forms
