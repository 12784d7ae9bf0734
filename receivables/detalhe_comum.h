// Small helpers the detail window's source files share: field access on the
// list row by name and the colours of locked controls.
#pragma once

#include "core/db/dataset.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace kf::receivables::detalhe {

inline QString s(const char* texto) { return QString::fromUtf8(texto); }
inline db::Field& campo(db::Dataset& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }
inline QString texto(db::Dataset& ds, const char* nome) { return campo(ds, nome).AsString(); }
// The button-face colour of read-only controls.
inline QColor clBtnFace() { return QPalette().color(QPalette::Button); }

} // namespace kf::receivables::detalhe
