#pragma once

#include <QApplication>
#include <QWidget>

#include "support/pump.h"

namespace tallyra::test {

// A payment's completed view takes the focus a moment after it shows; a key before then reaches
// nothing. True once the focus is inside a completed view (within five seconds).
inline bool paymentCompletedViewHasFocus()
{
    return pumpUntil(
        [] {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (w->objectName().endsWith(QLatin1String("CompletedView")))
                    return true;
            return false;
        },
        5000);
}

} // namespace tallyra::test
