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
// - Banks 41, 422, 637 and 756 have tabs but no table here: their layout is
//   their own routines' (the window's `AbreConsultasBanco` seam); HSBC's tab
//   follows its entry form (`TabelaHsbc`), as does the PagFor one in full.
// - The Bradesco CNAB 240 list's captions are written so that they sort in
//   the list's order.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kf::payables {

// One setting of a control of the tab, named by the control's object name.
// LegendaAba names a page of the bank's sub-page control and sets its tab's
// caption; SomenteLeitura makes an edit read-only (true) or writable.
struct AjusteControle {
    enum class Tipo { Visivel, Habilitado, Legenda, BotaoHabilitado, Indice, LegendaAba, SomenteLeitura };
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
    std::optional<bool> controlePaginasVisivel;           // the sub-page control shown or hidden

    bool visivel(const QString& controle, bool seNada = false) const;
    bool habilitado(const QString& controle, bool seNada = true) const;
    std::optional<bool> botaoHabilitado(const QString& grupo, int botao) const;
    QString legenda(const QString& controle) const;
    std::optional<bool> abaVisivel(const QString& pagina) const;
    std::optional<QVariant> coluna(const QString& nome) const;
};

// What a bank tab's layout reads of the row and of the title.
struct SituacaoAbas {
    int banco = 0;                 // CODIGO_BANCO_MODALIDADE
    QString modalidade;            // MODALIDADE_PAGAMENTO
    bool pagamentoFgts = false;    // PAGAMENTO_FGTS is 1
    QString leiautePagfor;         // bank 237: "CNAB 240" or another layout
    bool linhaNova = false;        // the row is being inserted
    bool temFavorecido = false;    // the title has a favoured party (CODIGO_FAVORECIDO not 0)
    int bancoFornecedor = 0;       // CODIGO_BANCO_FORNECEDOR (0: empty)
    QString descricao;             // the entry form's text, else DESCRICAO_MODALIDADE
};

// The layout of the row's bank tab for its modality. Banks without a table
// (41, 422, 637, 756: their own routines; 399: the entry form lays it out)
// give nothing.
LeiauteAba AjustaAbasModalidade(const SituacaoAbas& situacao);
// The same for a bank other than 237, with no title data.
LeiauteAba AjustaAbasModalidade(int banco, const QString& modalidade, bool pagamentoFgts);

// The whole Bradesco PagFor table (display and its entry form) and the HSBC
// table, which AjustaAbasModalidade applies in part or not at all.
LeiauteAba TabelaPagFor(const SituacaoAbas& situacao);
LeiauteAba TabelaHsbc(const QString& modalidade);

// True when the bank's tab has a layout table here.
bool TemTabelaDeAbas(int banco);

// One bank tab of the modality window: the bank it stands for, its caption,
// its entry-form list, sub-page control and pages, and the boleto code edit
// with its layout group (empty names: the tab has none).
struct AbaDeBanco {
    int banco;
    bool cnab240;                 // bank 237: the tab of the "CNAB 240" layout
    const char* aba;
    const char* legenda;
    const char* formas;           // entry-form list
    const char* paginas;          // sub-page control
    const char* sufixo;           // suffix of the panels' names
    std::vector<const char*> subAbas;  // its pages, in order
    const char* paginaBoleto;     // page that holds the code edit and the field grid
    const char* codigo;           // code edit
    const char* grupoLeiaute;     // " Tipo Lay-Out " group
};
const std::vector<AbaDeBanco>& AbasDeBanco();
// The tab shown for the bank (237 by its layout); none for a bank without one.
const AbaDeBanco* AbaDoBanco(int banco, const QString& leiautePagfor);

// One item of an entry-form list and the columns it writes.
struct ItemFormaLancamento {
    const char* legenda;
    const char* modalidade;
    std::vector<const char*> limpa;  // columns emptied when chosen
};

// The entry-form list of a bank tab, in the list's order (empty: none here).
// Bank 237 has two tabs: the "CNAB 240" layout's list and the PagFor one.
const std::vector<ItemFormaLancamento>& FormasLancamento(int banco, const QString& leiautePagfor = {});
// The item whose caption is `legenda`; none when the list has no such item.
const ItemFormaLancamento* FormaLancamento(int banco, const QString& legenda, const QString& leiautePagfor = {});

// What choosing an entry form writes into the row (the change handler's
// steps before the layout), as column := value (a null QVariant clears).
// `pagamentoFgts` and `bancoFornecedor` are the row's; `leiautePagfor` tells
// Bradesco's two lists apart.
std::vector<std::pair<QString, QVariant>> EscolheFormaLancamento(int banco, const QString& legenda, bool linhaNova,
                                                                  const QString& modalidadeAtual,
                                                                  const QString& leiautePagfor = {},
                                                                  bool pagamentoFgts = false);

} // namespace kf::payables
