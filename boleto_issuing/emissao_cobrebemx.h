// The ActiveX boleto component's road, behind an interface: the window
// writes the component's properties by their names in the component's object
// model (a dot is a sub-object, "DocumentosCobranca[0]." the one document)
// and calls its methods by name. There is no COM here: the shipped component
// prints the same title through the boleto engine, without preview, and
// keeps no PDF and no record; tests install one that records every write.
#pragma once

#include "boleto_engine/blModelo.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace kf::boleto_issuing {

class ComponenteCobreBemX {
public:
    virtual ~ComponenteCobreBemX() = default;
    virtual void escreve(const QString& propriedade, const QVariant& valor) = 0;
    virtual QVariant le(const QString& propriedade) const = 0;
    virtual void chama(const QString& metodo) = 0;
    // The title the engine prints for the document (the shipped component).
    virtual void defineTitulo(const boleto::TblTitulo& titulo) = 0;
};

// Records the writes and calls in order; answers what was written.
class ComponenteCobreBemXGravado : public ComponenteCobreBemX {
public:
    std::vector<std::pair<QString, QVariant>> escritas;
    std::vector<QString> chamadas;
    void escreve(const QString& propriedade, const QVariant& valor) override { escritas.emplace_back(propriedade, valor); }
    QVariant le(const QString& propriedade) const override;
    void chama(const QString& metodo) override { chamadas.push_back(metodo); }
    void defineTitulo(const boleto::TblTitulo&) override {}
};

// The shipped component ("CobreBemX.ContaCorrente"): ImprimeBoletosSemPreview
// prints the title through the engine.
std::unique_ptr<ComponenteCobreBemX> CriaComponenteCobreBemX();

} // namespace kf::boleto_issuing
