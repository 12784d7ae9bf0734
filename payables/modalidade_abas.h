// How a bank tab of the payment-modality window lays itself out for the row's
// modality: which sub-tab (credit, boleto settlement, tax, vehicle tax, bills
// with bar code, PIX) is shown, which panels and controls are shown or
// enabled, which columns the modality writes, and the entry-form lists with
// their codes. One table per bank, as data; the window applies the result to
// its controls by their object names, so the rules are tested without
// widgets.
//
// Decisions a reader might question:
// - The result is a list of settings in the order the rules give them; a
//   later setting of the same control wins, as it would on the controls.
// - A code a bank does not know changes no sub-tab; the bank's tail (the
//   settings every code gets) still runs.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kf::payables {

// One setting of a control of the tab, named by the control's object name.
struct AjusteControle {
    enum class Tipo { Visivel, Habilitado, Legenda, BotaoHabilitado, Indice };
    Tipo tipo;
    QString controle;
    QVariant valor;   // bool, caption or index
    int botao = -1;   // BotaoHabilitado: the button's position, from 0
};

struct LeiauteAba {
    QString paginaAtiva;                                  // sub-tab made active (empty: untouched)
    std::vector<std::pair<QString, bool>> abasPaginas;    // sub-tabs whose tab is shown or hidden
    std::vector<AjusteControle> ajustes;
    std::vector<std::pair<QString, QVariant>> colunas;    // columns the layout writes
    bool montaGrid = false;                               // rebuild the bar-code field grid
    QString leiauteTributo;                               // "B" or "L": SetaLayoutTributo; empty: not called

    bool visivel(const QString& controle, bool seNada = false) const;
    bool habilitado(const QString& controle, bool seNada = true) const;
    std::optional<bool> botaoHabilitado(const QString& grupo, int botao) const;
    QString legenda(const QString& controle) const;
    std::optional<bool> abaVisivel(const QString& pagina) const;
    std::optional<QVariant> coluna(const QString& nome) const;
};

// The layout of bank `banco`'s tab for modality `modalidade`.
// `pagamentoFgts`: PAGAMENTO_FGTS is 1. Banks without a table give nothing.
LeiauteAba AjustaAbasModalidade(int banco, const QString& modalidade, bool pagamentoFgts);

// True when the bank's tab has a layout table here.
bool TemTabelaDeAbas(int banco);

// One item of an entry-form list and the columns it writes.
struct ItemFormaLancamento {
    const char* legenda;
    const char* modalidade;
    std::vector<const char*> limpa;  // columns emptied when chosen
};

// The entry-form list of a bank tab, in the list's order (empty: none here).
const std::vector<ItemFormaLancamento>& FormasLancamento(int banco);
// The item whose caption is `legenda`; none when the list has no such item.
const ItemFormaLancamento* FormaLancamento(int banco, const QString& legenda);

// What choosing an entry form writes into the row (the change handler's
// steps before the layout), as column := value (a null QVariant clears).
std::vector<std::pair<QString, QVariant>> EscolheFormaLancamento(int banco, const QString& legenda, bool linhaNova,
                                                                  const QString& modalidadeAtual);

} // namespace kf::payables
