// The per-bank layout step of the Banrisul (41), Safra (422), Sofisa (637)
// and SICOOB (756) tabs: which sub-tab the modality shows, which controls it
// shows, enables or makes read-only, the captions and lengths it sets, the
// clearing-house code it implies, and what the window runs afterwards (the
// field grid, the tribute layout, the tab's supplier-bank exit, Banrisul's
// key-type click). The four banks share one frame; what differs is a row of
// one table and a function per bank.
//
// Decisions a reader might question:
// - A list test is membership among the listed codes ("1" does not match
//   "01, 03"), the same answer the bank's text test gives for every code
//   these tabs offer.
// - Setting a data-bound group is writing its column: the result lists the
//   columns in the order the step writes them; a null value clears.
// - A modality of no branch leaves the page control hidden and still shows
//   the payee panel.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace kf::payables::modality {

struct SituacaoBanco {
    int banco = 0;
    QString modalidade;
    bool editando = false;                  // edit state (a stored row)
    bool inserindo = false;                 // insert state (a new row)
    int bancoFornecedor = 0;                // CODIGO_BANCO_FORNECEDOR (0: empty)
    bool bancoFornecedorBoletoPreenchido = false;  // the boleto sub-tab's bank edit is not blank
    bool tributoLinhaDigitavel = false;     // the bills-and-tributes group stands at "Linha Digitável"
    QString tipoDocumento;                  // TIPO_DOCUMENTO (Safra's boleto groups)
    QString indicativoFormaPagamento;       // INDICATIVO_FORMA_PAGAMENTO
};

struct AjusteBanco {
    enum class Tipo { Visivel, Habilitado, SomenteLeitura, Legenda, LegendaAba, Indice, TamanhoMaximo };
    Tipo tipo;
    QString controle;
    QVariant valor;
};

struct LeiauteBanco {
    QString controlePaginas;   // the bank's inner page control
    QStringList paginas;       // its sub-tabs, all hidden first
    QString painelFavorecido;  // shown first
    QString pagina;            // the sub-tab shown and made active (empty: the page control stays hidden)
    std::vector<AjusteBanco> ajustes;
    std::vector<std::pair<QString, QVariant>> colunas;
    bool montaGrid = false;
    QString leiauteTributo;        // "B" or "L" for SetaLayoutTributo; empty: not called
    QString saidaBancoFornecedor;  // the supplier-bank edit whose exit runs (empty: none)
    bool clicaTipoChave = false;   // Banrisul's key-type click runs last

    bool visivel(const QString& controle, bool seNada) const;
    bool habilitado(const QString& controle, bool seNada) const;
    QVariant ultimo(AjusteBanco::Tipo tipo, const QString& controle) const;
    std::optional<QVariant> coluna(const QString& nome) const;
};

// True for the four banks of this step.
bool TemLeiauteBanco(int banco);
LeiauteBanco AjustaAbaBanco(const SituacaoBanco& situacao);

// The sub-tabs of a bank's inner page control and their captions.
struct PaginaBanco {
    const char* nome;
    const char* legenda;
};
const std::vector<PaginaBanco>& PaginasDoBanco(int banco);
const char* ControlePaginasDoBanco(int banco);
// The bank's bills-and-tributes " Tipo Lay-Out " group (nullptr: none).
const char* GrupoLeiauteTributoDoBanco(int banco);

} // namespace kf::payables::modality
