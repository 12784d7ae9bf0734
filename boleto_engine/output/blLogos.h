// The bank logos of the printed boletos, embedded as Qt resources
// (resources/boleto). Each picture is loaded once and shared: every layout
// built afterwards holds the same QImage, so a PDF of many boletos stores
// each logo once.
#pragma once

#include <QImage>
#include <QString>

namespace kf::boleto::saida {

// The logo of the bank with that three-digit code; a null image for a bank
// without one.
QImage logoBanco(const QString& codigo);

} // namespace kf::boleto::saida
