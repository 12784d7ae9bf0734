// Display formats of numeric fields, by the platform's FormatFloat rules, with
// the Brazilian separators ("." thousands, "," decimals). The value comes as
// the database's exact decimal text, never as a binary double, so an amount
// rounds on its true digits (half away from zero).
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace kf::db {

// `valorDecimalExato` is the value as the database writes it ("-1234.505",
// "500"). The format has up to three sections split by ";" (positive,
// negative, zero); "0" is a forced digit, "#" an optional one, the first "."
// the decimal point, a "," anywhere before it asks for thousands separators,
// and any other text (or text in quotes) is kept where it stands. A negative
// value with no negative section gets a leading "-"; one that rounds to zero
// shows as zero, unsigned. An empty format, or a value that is no plain
// decimal, gives the value's text unchanged.
QString FormataNumero(QStringView formato, QStringView valorDecimalExato);

class Dataset;

// The windows' after-open lists: each named field takes the format. A name
// the dataset's statement does not return is passed over, as the same list
// serves the variants of a window's query.
void AplicaFormato(Dataset& dados, const QString& formato, std::initializer_list<const char*> campos);
// Each named field takes the display format `origem` has now.
void CopiaFormato(Dataset& dados, const char* origem, std::initializer_list<const char*> campos);

} // namespace kf::db
