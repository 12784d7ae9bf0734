// What the receivable windows read of the goods-return flow.
//
// The goods-return wizard and its screen sit above this folder (they open the
// receivable list, the instruction window and the receipt window in their
// return mode), so this header holds only what those windows read of them:
// - TelaDevolucaoMercadoria: the goods-return screen's members. The host's
//   screen (TF_DevolucaoMercadoria) derives from it and fills it; tests fill
//   one of their own. F_DevolucaoMercadoria points at the live screen, or is
//   null when no return is in progress.
// - TF_DevolucaoMercadoriaAssistente: the wizard's flag. The receivable detail
//   window creates one for its own life; the goods-return folder installs a
//   factory making the real wizard, and without it a bare holder whose flag
//   stays false is made.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace kf::db {
class Query;
}
namespace kf::forms {
class TRadioGroup;
class TCheckBox;
} // namespace kf::forms

namespace kf::receivables {

class TelaDevolucaoMercadoria {
public:
    virtual ~TelaDevolucaoMercadoria() = default;

    // Return kind: 0 "Devolução", 1 "Refaturamento", 2 "Instruções",
    // 3 "Bonificação", 4 "Retorno de Bonificação", 5 "Devolução Rejeitada",
    // 6 "Classificação", 7 "Devolução com Título a Pagar",
    // 8 "Devolução com Abatimento Outra Venda".
    forms::TRadioGroup* AdrockRadioGroup1 = nullptr;
    // Extent: 0 "Parcial", 1 "Integral".
    forms::TRadioGroup* AdrockRadioGroup2 = nullptr;
    // "Quebra de Peso".
    forms::TCheckBox* CheckBox1 = nullptr;

    // Open datasets, read at their current row.
    db::Query* Q_WorkItemPedido = nullptr; // TOTAL_DESCONTO, TOTAL_DESCONTO_2, TOTAL_VALOR_ICMS_ST, TOTAL_GERAL, DESCONTO_SOBREPRECO
    db::Query* Q_Parametros = nullptr;     // the company's return parameters (CODIGO_INSTRUCAO_INTEGRAL, ...)
    db::Query* Q_Representante = nullptr;  // COMPOSICAO: "O" = the rebate is the over-price discount

    std::int64_t SEQUENCIAL_PEDIDO = 0;    // the returned order
    int pedido_agrupado = 0;               // grouped-order indicator (0, 1, ...)
    std::int64_t ID_DEVOLUCAO_PEDIDO = 0;  // the goods return, once made
    std::int64_t codigo_cliente = 0;       // the return's client

    // Text of the screen's title query (parameter SEQUENCIAL_PEDIDO) and of
    // its open-titles query, which the receipt window takes as its own.
    QString sqlTitulo;
    QString sqlTitulosAbertos;
};

// The live goods-return screen; null outside a return.
extern TelaDevolucaoMercadoria* F_DevolucaoMercadoria;

class TF_DevolucaoMercadoriaAssistente : public QObject {
    Q_OBJECT
public:
    explicit TF_DevolucaoMercadoriaAssistente(QObject* owner = nullptr);
    ~TF_DevolucaoMercadoriaAssistente() override;

    // True while the wizard edits a receivable title through the detail
    // window and commits on its own.
    bool titulo_devolucao = false;

private:
    // The wizard this one replaced in F_DevolucaoMercadoriaAssistente; it is
    // put back when this one goes, so the global always holds a live wizard.
    QObject* anterior_ = nullptr;
    bool anteriorVivo_ = false;
};

// The wizard of the detail window created last (null when none lives).
extern TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente;

// Makes the wizard the detail window holds; the goods-return folder installs
// its own at load. An empty factory makes the bare holder.
using FabricaAssistente = std::function<TF_DevolucaoMercadoriaAssistente*(QObject* owner)>;
void InstalaFabricaAssistente(FabricaAssistente fabrica);
TF_DevolucaoMercadoriaAssistente* CriaAssistente(QObject* owner);

} // namespace kf::receivables
