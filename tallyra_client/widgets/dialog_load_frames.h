#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tallyra {

class DialogLayer;

// A frame a record dialog shows in its layer before the record, and what has the focus in it.
struct DialogLoadFrame {
    QWidget* frame = nullptr;
    QWidget* focus = nullptr;
};

// While the record is read: a 120 by 120 box with a working indicator that holds the focus;
// Escape ends the layer.
DialogLoadFrame dialogLoadingFrame(DialogLayer* layer, const QString& objectName, int indicatorSize = 50);

// The read failed: the general text over the error, with a retry button, as a dialog named
// <objectName>Dialog; the retry button has the focus.
DialogLoadFrame dialogLoadFailedFrame(std::function<void()> retry, const std::optional<QString>& error,
                                      const QString& objectName);

} // namespace tallyra
