#pragma once
// Keys a test presses once no loading overlay covers a shown window: while one is up every key
// stops at it (and a write dialog refuses to close), so a person at the counter waits for it to go.

#include <QApplication>
#include <QWidget>

#include "support/keys.h"
#include "support/pump.h"
#include "widgets/loading_overlay.h"

namespace tallyra::test {

// Whether no loading overlay is up over a shown window.
inline bool noOverlayUp()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* overlay = qobject_cast<GlobalLoadingOverlayWidget*>(widget);
            overlay && overlay->isLoading() && overlay->isVisible())
            return false;
    return true;
}

// Taps key once no overlay is up, after a wait through pumpUntil (which scales); an overlay still
// up after timeoutMs gets the key as it is, and the caller's own check fails. Whether none was up.
inline bool tapUncovered(Qt::Key key, Qt::KeyboardModifiers mods = {}, int timeoutMs = 5000)
{
    const bool uncovered = pumpUntil(noOverlayUp, timeoutMs);
    tap(key, mods);
    return uncovered;
}

} // namespace tallyra::test
