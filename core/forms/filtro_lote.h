// The list form's filter road without windows, for the host's filtro command:
// a list over the given SQL is shown (rights read, query opened), its filter
// dialog prepared with the given criterion, ordering and extra condition, the
// operator buttons clicked in turn (each on its field, its input boxes
// answered by its values), and the dialog's OK step run hidden; the list is
// then reopened with the built SQL.
//
// The request crosses the library's boundary with the C calling convention,
// so it is a plain structure of UTF-8 texts. Messages go through the
// library's message service as worded (standard error in batch mode).
#pragma once

extern "C" {

// One operator button: its caption, the field selected before the click
// (null: none) and the answers of its input boxes, in turn.
struct KfFiltroPasso {
    const char* operador;
    const char* campo;
    const char* const* valores;
    int quantidadeValores;
};

struct KfFiltroPedido {
    const char* sql;                // the list's select
    const char* const* parametros;  // "NOME=valor", set as text
    int quantidadeParametros;
    const char* criterio;           // the criterion the dialog starts with (null: none)
    const KfFiltroPasso* passos;
    int quantidadePassos;
    const char* ordem;              // the order list as comma text (null: none)
    const char* extra;              // the extra condition (null: none)
    // Receives each line of the answer: the built SQL, then the row count.
    void (*escreve)(void* contexto, const char* linha);
    void* contexto;
};

} // extern "C"

namespace kf::forms {

// Runs the road; 0 done, 1 refused (its message already given), 2 a request
// the road cannot play (an operator caption no button has).
int ExecutaFiltroLote(const KfFiltroPedido& pedido);

} // namespace kf::forms
