#pragma once

// What the case's sale actions reach outside the workshop: the sale page's open order, and the
// dialogs they ask with. The app sets what it owns; tests put their own in.

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/order/order.h"
#include "data/repository/service_repository.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "widgets/confirm_dialog.h"

class QWidget;

namespace tallyra {

struct ServiceOrderCaseSaleHooks {
    // Whether the sale page holds this order now; unset: never.
    OpenerSlot<bool(const QString& orderUid)> isOrderOpenInSale{};
    // The confirmation dialog.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, GlobalConfirmDialogType type,
                                                GlobalConfirmDialogOptions options)>
        confirm;
    // The warning that the order is open on a till: true to take it over.
    OpenerSlot<QCoro::Task<std::optional<bool>>(QWidget* context, Order order, ServiceRepository service)>
        confirmTakeOver;
    // The sale lookup: the lines picked, none when closed.
    OpenerSlot<QCoro::Task<std::optional<QList<ServiceIntakeSaleLine>>>(QWidget* context,
                                                                        ServiceOrderIntakeSaleLookupDialogArgs args)>
        saleLookup;

    // The standard dialogs, no sale page.
    static ServiceOrderCaseSaleHooks standard();
    // What the root starts with: the standard ones.
    static ServiceOrderCaseSaleHooks defaults();
};

} // namespace tallyra
