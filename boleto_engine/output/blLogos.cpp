// Logos from the resources, loaded once into a function-local cache.
#include "boleto_engine/output/blLogos.h"

#include <QHash>
#include <QMutex>

// The resources live in this static library: pulled in explicitly, since
// nothing else references their object file.
static void iniciarRecursosBoleto() { Q_INIT_RESOURCE(boleto_logos); }

namespace kf::boleto::saida {

QImage logoBanco(const QString& codigo)
{
    static QMutex trava;
    static QHash<QString, QImage> cache;
    static const bool iniciado = (iniciarRecursosBoleto(), true);
    (void)iniciado;
    QMutexLocker guarda(&trava);
    auto it = cache.find(codigo);
    if (it == cache.end())
        it = cache.insert(codigo, QImage(QStringLiteral(":/boleto/logo_%1.png").arg(codigo)));
    return it.value();
}

} // namespace kf::boleto::saida
