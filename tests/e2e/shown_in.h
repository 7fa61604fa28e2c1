#pragma once

#include <QString>
#include <QWidget>

namespace tallyra::test {

// The first widget of the window with the object name that shows, or none.
template <class T = QWidget>
T* shownIn(QWidget& window, const QString& name)
{
    for (T* w : window.findChildren<T*>(name))
        if (w->isVisibleTo(&window))
            return w;
    return nullptr;
}

} // namespace tallyra::test
