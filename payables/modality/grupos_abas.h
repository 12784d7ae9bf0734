// The small rules of the modality window's bank tabs that fill defaults and
// switch controls while the user moves through a tab: the clearing house with
// its PIX restriction, the PagFor DOC sub-tab's DOC/TED type, finality and
// account type, HSBC's finality, the DDA document type, the favoured party's
// person type, the FGTS boxes, the clear buttons and the " Tipo Lay-Out "
// groups of the boleto and bills-and-tributes sub-tabs. Each family is a
// function on the row (`ColunasModalidade`) or a table of its members; the
// window wires them to its controls by object name.
//
// Decisions a reader might question:
// - The modality test of the clearing house is equality with "45" (a
//   containment test on two-digit codes means the same; a one-character code
//   must not pass).
// - The Bradesco CNAB 240 boleto group has a row of its own: it sets the
//   label beside its own code edit, not the Itaú tab's.
// - A default only fills an empty column; a value the user chose stays.
#pragma once

#include "payables/modality/limpeza_modalidade.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kf::payables::modality {

// ---- clearing house with PIX (Banrisul's group, also bound on Safra's)

struct CliqueCamaraPix {
    std::optional<bool> pixHabilitado;  // the PIX panel, key and account groups (unset: group disabled)
    bool limpaChave = false;            // CHAVE_PIX and TIPO_CHAVE emptied
    std::optional<QString> recusa;      // the box shown before the silent abort
};
// The Banrisul group's state (enabled, its selected item, -1 none), the
// row's modality and whether the row is being edited or inserted.
CliqueCamaraPix CamaraCompensacaoClick(bool grupoHabilitado, int indice, const QString& modalidade, bool editando);
inline constexpr int kIndiceCamaraPix = 2;
QString TituloOpcaoNaoDisponivel();  // ".:: Opção Não Disponível ::."

// ---- the Bradesco PagFor DOC sub-tab

// Leaving the time edit: CAMPO_LIVRE becomes "C" unless it holds "C" or "D".
void PadraoTipoDocTed(ColunasModalidade& linha);
// Which finality group the DOC/TED type shows: the short one for
// "D (Mesma Titularidade)" (index 1), else the full one.
bool FinalidadeCurta(int indiceTipoDocTed);
// An empty FINALIDADE_DOC takes `valor`; true when it was set.
bool PadraoFinalidadeDoc(ColunasModalidade& linha, const QVariant& valor);
// Leaving the full finality group: TIPO_CONTA null, "1" or "2" becomes "01";
// true when it was set.
bool PadraoTipoContaPagFor(ColunasModalidade& linha);
// Leaving the DDA account-type group with the document-type group shown: an
// empty TIPO_DOCUMENTO becomes "01".
void PadraoTipoDocumentoDda(ColunasModalidade& linha);
// Leaving a favoured-name edit: a name typed makes the party a person ("F").
void TipoPessoaDoFavorecido(ColunasModalidade& linha);

// ---- "Pagamento de FGTS"
enum class EstadoLinha { Consulta, Edicao, Insercao };
// A new row paying FGTS takes contributor type 2; true when the tabs are
// then re-arranged (edit or insert).
bool MudaPagamentoFgts(ColunasModalidade& linha, EstadoLinha estado);
// The check boxes that run it, by the name of their handler.
struct CaixaFgts {
    const char* caixa;
    const char* manipulador;
};
const std::vector<CaixaFgts>& CaixasFgts();

// The favoured-name edits and the handler each runs.
struct EditFavorecido {
    const char* edit;
    const char* manipulador;
};
const std::vector<EditFavorecido>& EditsFavorecido();

// ---- clear buttons
struct BotaoLimpa {
    const char* botao;
    std::vector<const char*> edits;  // emptied; the first takes the focus when `foco`
    const char* coluna;              // emptied while the row is edited (nullptr: none)
    bool foco;
};
const std::vector<BotaoLimpa>& BotoesLimpa();
const BotaoLimpa* BotaoLimpaDe(const QString& botao);

// ---- " Tipo Lay-Out " groups
// A boleto group: its label follows the selected item's text.
struct GrupoLeiauteBoleto {
    const char* grupo;
    const char* rotulo;
};
const std::vector<GrupoLeiauteBoleto>& GruposLeiauteBoleto();
// A bills-and-tributes group: the layout kind passed on ("B" bar code for
// index 0, else "L").
const std::vector<const char*>& GruposLeiauteTributo();
QString LeiauteTributoDoIndice(int indice);

} // namespace kf::payables::modality
