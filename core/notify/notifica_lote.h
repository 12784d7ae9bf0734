// Notifications prepared and sent without the user, for the host's batch
// mode: the request crosses the library's boundary as plain C data (UTF-8
// texts, arrays with their counts), so host and library share no class.
#pragma once

extern "C" {

struct KfPedidoNotificacao {
    int processo;                    // the notification process
    const long long* entidades;      // the entities' ids
    int numEntidades;
    const char* tabela;              // the table the notifications refer to (nullptr: KEPRA_VEN.ENTIDADE)
    const char* assunto;
    const char* mensagem;
    const char* const* anexos;       // paths of files attached for every entity
    int numAnexos;
    const char* const* tagVariaveis; // message variables of every entity ("<EMPRESA_CNPJ>")
    const char* const* tagValores;   // and their values, one per variable
    int numTags;
    // Called with each id written, once the whole batch is kept.
    void (*gravada)(void* contexto, long long idNotificacao);
    void* contexto;
};

} // extern "C"

namespace kf::notify {

// Prepares the dialog as a caller does (the entities with the variables and
// "<LISTA_ANEXO>", the attachments, subject and message) and sends as the
// user would, every recipient ticked. 1 when the batch was written, else 0
// (the reason was shown through the message service).
int NotificaEmLote(const KfPedidoNotificacao* pedido);

} // namespace kf::notify
