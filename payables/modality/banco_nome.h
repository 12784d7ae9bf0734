// The bank register as the modality window's exits read it: a code as a
// number (a bank, type or payment code typed or stored as text, bound and
// never formatted into SQL) and the bank's name. One home for what the
// boleto-bank, credit-bank and paying-bank exits, the lookups and the
// window's own rules share.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kf::payables::modality {

// The code as a number; nothing for an empty or non-numeric value.
std::optional<qint64> CodigoNumerico(const QVariant& codigo);
// The same as a bindable value: null for nothing.
QVariant CodigoNumericoOuNulo(const QVariant& codigo);

// NOME of KEPRA_FIN.BANCO for the code (with an extra condition when given);
// null for no code or a bank that does not exist. Database errors reach the
// caller, which decides whether its step ignores them.
QVariant NomeBanco(const QVariant& codigo, const QString& condicao = {});

} // namespace kf::payables::modality
