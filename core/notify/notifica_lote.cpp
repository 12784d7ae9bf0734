// The batch road to the notification dialog (see notifica_lote.h).
#include "core/notify/notifica_lote.h"

#include "core/app/application.h"
#include "core/forms/data_controls.h"
#include "core/notify/notify_dialog.h"
#include "core/routines/database_routines.h"

#include <QFileInfo>

#include <memory>

namespace kf::notify {

namespace {

QString texto(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

// Each entity with the request's variables and the list of its attachments.
ListaObjetos<TEntidade> entidadesDoPedido(const KfPedidoNotificacao& pedido)
{
    ListaObjetos<TEntidade> lista;
    for (int i = 0; i < pedido.numEntidades; ++i) {
        auto entidade = std::make_shared<TEntidade>();
        entidade->idEntidade = double(pedido.entidades[i]);
        // Each entity gets tag objects of its own, because the writer later puts the attachment
        // names into the entity's kTagListaAnexo tag.
        for (int t = 0; t < pedido.numTags; ++t)
            entidade->adicionarTag(texto(pedido.tagVariaveis[t]), texto(pedido.tagValores[t]));
        // The writer fills this tag only where it finds it, so an empty one is added unless the
        // request brought its own, in whatever letter case.
        if (entidade->ListaTags.IndexOf(kTagListaAnexo) < 0)
            entidade->adicionarTag(kTagListaAnexo, QString());
        // The key is the id as text, by which the dialog finds the entity again when it builds the
        // notifications.
        lista.AddObject(QString::number(pedido.entidades[i]), std::move(entidade));
    }
    return lista;
}

void anexaArquivos(TF_Notify& dialogo, const KfPedidoNotificacao& pedido)
{
    for (int i = 0; i < pedido.numAnexos; ++i) {
        const QFileInfo arquivo(texto(pedido.anexos[i]));
        TAnexo anexo;
        anexo.nomeArquivo = arquivo.fileName();
        anexo.caminhoArquivo = arquivo.absoluteFilePath();
        anexo.tamanhoArquivo = dialogo.getTamanhoArquivoFormatado(arquivo.absoluteFilePath());
        // Owner 0 makes the file go with every entity. The dialog keys its list by file name, so a
        // second file of the same name is refused with a warning even if it lies in another
        // folder.
        dialogo.adicionarAnexo(anexo, 0);
    }
}

} // namespace

// The request is read without a null check, so the caller must pass a valid pointer; only tabela,
// the texts and gravada may be null.
int NotificaEmLote(const KfPedidoNotificacao* pedido)
{
    std::unique_ptr<TF_Notify, void (*)(TF_Notify*)> dialogo(forms::CreateForm<TF_Notify>(),
                                                            [](TF_Notify* d) { d->Free(); });
    const QString tabela = pedido->tabela ? texto(pedido->tabela) : QStringLiteral("KEPRA_VEN.ENTIDADE");
    // Fills the recipient rows, one ticked row per entity found, which btnEnviarClick reads; it
    // therefore has to come before the send.
    dialogo->gerenciarNotificacoes(pedido->processo, tabela, entidadesDoPedido(*pedido), EmpresaAtual(), true);
    anexaArquivos(*dialogo, *pedido);
    dialogo->edtAssunto->SetText(texto(pedido->assunto));
    dialogo->meMensagens->SetText(texto(pedido->mensagem));
    // The handler returns nothing, so the outcome is read from idsGerados, which stays empty after
    // a refusal or a failure.
    dialogo->btnEnviarClick(dialogo->btnEnviar);
    if (dialogo->idsGerados().empty())
        return 0;
    if (pedido->gravada)
        for (qint64 id : dialogo->idsGerados())
            pedido->gravada(pedido->contexto, id);
    return 1;
}

} // namespace kf::notify
