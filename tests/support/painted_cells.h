#pragma once

#include <QString>
#include <QWidget>

#include "widgets/list/list_painted_cell.h"

namespace tallyra::test {

// The shown painted cell under root whose part of that name holds text; null when none (or no root).
inline ListPaintedCell* shownPaintedCellWith(QWidget* root, const QString& partName, const QString& text)
{
    if (!root)
        return nullptr;
    for (ListPaintedCell* cell : root->findChildren<ListPaintedCell*>()) {
        const ListCellPart* part = cell->part(partName);
        if (cell->isVisible() && part && part->text.contains(text))
            return cell;
    }
    return nullptr;
}

} // namespace tallyra::test
