// A click on a grid cell as the user plays it: the cell scrolled into view,
// then the left button pressed and released in its middle.
#pragma once

#include "core/forms/grid.h"

#include <QTest>

namespace kf::test {

inline void ClicaCelula(forms::DataGrid& grade, int linha, int coluna)
{
    const QModelIndex celula = grade.model()->index(linha, coluna);
    grade.scrollTo(celula);
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(celula).center());
}

} // namespace kf::test
