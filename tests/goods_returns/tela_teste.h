// A goods-return screen of the tests' own: the kind, extent and weight-break
// controls and the three datasets the wizard and its windows read, filled by
// each test.
#pragma once

#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "goods_returns/tela_devolucao.h"

namespace kf::goods_returns::teste {

class Tela : public TelaDevolucao {
public:
    Tela()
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

} // namespace kf::goods_returns::teste
