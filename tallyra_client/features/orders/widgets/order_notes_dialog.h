#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

struct Order;

// What the note dialog changed of an order's two notes; a note not changed is none.
struct OrderNotesChange {
    std::optional<QString> note;
    std::optional<QString> internalNote;
};

// Asks for the order's visible and internal notes, tab shown first (none: the first with text).
// None when the dialog is closed or neither note changed.
QCoro::Task<std::optional<OrderNotesChange>> askOrderNotes(const QWidget* context, Order order,
                                                           std::optional<int> tab = std::nullopt);

} // namespace tallyra
