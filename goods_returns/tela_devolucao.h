// The goods-return screen as the wizard and the windows of its steps use it:
// the members the receivable windows read, plus what the wizard reads and
// writes back (the invoice, the supplier, the value, the company, the
// conclusion flags) and the remove-item action. The host's screen derives from
// it; a test may fill one of its own.
#pragma once

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "receivables/devolucao_mercadoria.h"

#include <functional>

namespace kf::goods_returns {

class TelaDevolucao : public receivables::TelaDevolucaoMercadoria {
public:
    std::int64_t sequencial_nota_saida = 0;
    std::int64_t codigo_fornecedor = 0;
    std::int64_t valor_devolucao = 0; // cents
    std::int64_t codigo_empresa = 0;  // key value of the company box (DBLookupComboBox1)
    // The load of the re-invoiced goods.
    QString placa_veiculo;
    QString numero_lacre;
    std::int64_t sequencial_transportadora = 0;
    bool concluido = false;
    int assistente_ativo = 0;

    // Takes the current row out of the returned items. The items are a cached
    // dataset: the row leaves the list and nothing is written. Then
    // aposRemoverItem runs (a screen sums its totals again there).
    virtual void RemoveItem()
    {
        if (Q_WorkItemPedido && Q_WorkItemPedido->Active() && !Q_WorkItemPedido->IsEmpty()) {
            Q_WorkItemPedido->Delete();
            if (aposRemoverItem)
                aposRemoverItem();
        }
    }
    std::function<void()> aposRemoverItem;
};

// A screen that owns its controls and datasets, for a caller that fills the
// members itself (a test, a benchmark) rather than through a window.
class TelaDevolucaoPropria : public TelaDevolucao {
public:
    TelaDevolucaoPropria()
    {
        tipo.SetItems({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
        extensao.SetItems({"Parcial", "Integral"});
        AdrockRadioGroup1 = &tipo;
        AdrockRadioGroup2 = &extensao;
        CheckBox1 = &quebra;
        Q_WorkItemPedido = &itens;
        Q_Parametros = &parametros;
        Q_Representante = &representante;
    }
    forms::TRadioGroup tipo, extensao;
    forms::TCheckBox quebra;
    db::Query itens, parametros, representante;
};

} // namespace kf::goods_returns
