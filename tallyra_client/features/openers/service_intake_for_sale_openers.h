#pragma once

// The workshop's intake for a finished sale, for the counter features that offer "New service
// order"; registered by the code that builds the workshop. Not registered, nothing offers it.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/order/order.h"

namespace tallyra {

struct ServiceIntakeForSaleOutcome {
    // Something was registered.
    bool registered = false;
    // The one case made, when a single one was.
    std::optional<QString> serviceOrderUid{};

    bool operator==(const ServiceIntakeForSaleOutcome&) const = default;
};

struct ServiceIntakeForSaleOpeners {
    // Whether the order offers a new service order to the signed-in user, given its known linked
    // cases (none while they are not known).
    OpenerSlot<bool(const Order& order, std::optional<qsizetype> linkedServiceOrderCount)> offersServiceOrder;
    // The intake for the order, its customer and lines taken over; none when it closed early.
    OpenerSlot<QCoro::Task<std::optional<ServiceIntakeForSaleOutcome>>(QWidget* context, Order order,
                                                                       bool opensServiceOrdersReadOnly)>
        openIntake;
    // Opens one case, and completes when it closes.
    OpenerSlot<QCoro::Task<void>(QWidget* context, QString serviceOrderUid, bool readOnly)> openServiceOrder;
};

} // namespace tallyra
