#include "receivables/devolucao_mercadoria.h"

namespace kf::receivables {

TelaDevolucaoMercadoria* F_DevolucaoMercadoria = nullptr;
TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente = nullptr;

namespace {
FabricaAssistente& fabrica()
{
    static FabricaAssistente f;
    return f;
}
} // namespace

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QObject* owner) : QObject(owner)
{
    F_DevolucaoMercadoriaAssistente = this;
}

// A freed wizard never stays in the global.
TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente()
{
    if (F_DevolucaoMercadoriaAssistente == this)
        F_DevolucaoMercadoriaAssistente = nullptr;
}

void InstalaFabricaAssistente(FabricaAssistente f) { fabrica() = std::move(f); }

TF_DevolucaoMercadoriaAssistente* CriaAssistente(QObject* owner)
{
    if (fabrica())
        return fabrica()(owner);
    return new TF_DevolucaoMercadoriaAssistente(owner);
}

} // namespace kf::receivables
