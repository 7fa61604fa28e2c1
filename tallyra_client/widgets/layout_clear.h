#pragma once

#include <QLayout>
#include <QWidget>

namespace tallyra {

// Empties a layout to be filled again: its widgets are hidden and deleted later, the layouts in it
// emptied the same way. With `detach` each widget also leaves its parent at once, so that nothing
// looking for the parent's children finds it before it is gone.
inline void clearLayoutWidgets(QLayout* layout, bool detach = false)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            if (detach)
                w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* inner = item->layout())
            clearLayoutWidgets(inner, detach);
        delete item;
    }
}

} // namespace tallyra
