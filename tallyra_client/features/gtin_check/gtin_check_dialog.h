#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct OrderItem;

// Asks the seller to scan the line's barcode: true when it matched, false when the seller
// skipped the check, none when the dialog was dismissed.
class GtinCheckDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, OrderItem line);
};

} // namespace tallyra
