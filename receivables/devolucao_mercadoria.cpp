/*
 * Tracks the current return wizard in a global and creates wizards through a replaceable factory.
 * Each wizard puts itself in the global when constructed and remembers the one it displaced, so
 * with A and then B open, freeing B brings A back. Without an installed factory, CriaAssistente
 * builds the standard wizard.
 */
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
    if (F_DevolucaoMercadoriaAssistente) {
        anterior_ = F_DevolucaoMercadoriaAssistente;
        anteriorVivo_ = true;
        // Clears the flag when the earlier wizard dies first, so the destructor never restores a
        // dangling pointer.
        QObject::connect(anterior_, &QObject::destroyed, this, [this] { anteriorVivo_ = false; });
    }
    F_DevolucaoMercadoriaAssistente = this;
}

// A freed wizard never stays in the global; the one it replaced returns.
TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente()
{
    // An older wizard freed while a newer one is current leaves the global alone.
    if (F_DevolucaoMercadoriaAssistente == this)
        F_DevolucaoMercadoriaAssistente =
            anteriorVivo_ ? static_cast<TF_DevolucaoMercadoriaAssistente*>(anterior_) : nullptr;
}

void InstalaFabricaAssistente(FabricaAssistente f) { fabrica() = std::move(f); }

TF_DevolucaoMercadoriaAssistente* CriaAssistente(QObject* owner)
{
    if (fabrica())
        return fabrica()(owner);
    return new TF_DevolucaoMercadoriaAssistente(owner);
}

} // namespace kf::receivables
