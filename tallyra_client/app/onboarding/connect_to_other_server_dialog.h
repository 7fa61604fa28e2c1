#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

// Asks for another backend address, the given one shown first. A typed short server name becomes
// that server's address. Enter, the button and Ctrl+Enter submit a valid address.
class ConnectToOtherServerDialog {
public:
    // The address typed, or none when the dialog was closed.
    static QCoro::Task<std::optional<QString>> open(const QWidget* context, QString address);
};

} // namespace tallyra
