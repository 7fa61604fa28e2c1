#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"

namespace tallyra {

class OrderRepository;

// The outcome of looking up a submitted text as an order or service number.
struct OrderExactMatchResult {
    enum class Kind {
        // Nothing found, or the lookup failed.
        none,
        // Several orders were offered and none was chosen.
        selectionCancelled,
        order,
    };
    Kind kind = Kind::none;
    // Set for Kind::order.
    std::optional<Order> order;

    static OrderExactMatchResult none() { return {}; }
    static OrderExactMatchResult selectionCancelled() { return {Kind::selectionCancelled, std::nullopt}; }
    static OrderExactMatchResult of(Order o) { return {Kind::order, std::move(o)}; }
};

// Looks the text up as an order number, else as a service number, under the app-wide loading
// overlay. One order is the result; several are offered for a choice; a failure or nothing found
// shows an error banner and gives none. Never throws.
QCoro::Task<OrderExactMatchResult> onSearchForOrderExactMatch(QWidget* context, const OrderRepository& orders,
                                                              QString text);

} // namespace tallyra
