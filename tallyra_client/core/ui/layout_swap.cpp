#include "core/ui/layout_swap.h"

#include <QLayout>
#include <QWidget>

namespace tallyra {

bool swapLayoutWidget(QLayout* layout, QWidget* old, QWidget* next)
{
    if (!old || old == next)
        return false;
    // Qt hands the old item to the caller.
    QLayoutItem* item = layout && next ? layout->replaceWidget(old, next) : nullptr;
    delete item;
    old->hide();
    old->deleteLater();
    return item != nullptr;
}

} // namespace tallyra
