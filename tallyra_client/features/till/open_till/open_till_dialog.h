#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// Starts a cash period of the device's till: with a typed or counted float when the till has a
// cash drawer, at once with 0 otherwise.
class OpenTillDialog {
public:
    // True when the till was opened; none when the dialog was closed otherwise.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, TillContext till);
};

} // namespace tallyra
