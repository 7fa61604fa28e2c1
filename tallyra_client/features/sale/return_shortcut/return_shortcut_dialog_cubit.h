#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"

namespace tallyra {

class OrderRepository;

// The order of a number across the tenant's stores; none when there is none.
using OrderByNumberRead = std::function<QCoro::Task<std::optional<Order>>(QString orderNumber)>;

// Finds the earlier order of a scanned or typed number for the return shortcut.
class ReturnShortcutDialogCubit : public Cubit<AsyncData<Order>> {
public:
    static std::shared_ptr<ReturnShortcutDialogCubit> create(OrderByNumberRead read);
    // The repository outlives the read (the root context holds it).
    static OrderByNumberRead readOf(const OrderRepository& repository);

    // An empty number is never searched (a search without a number matches any order): it
    // counts as not found.
    QCoro::Task<void> onGetOrderByOrderNumber(QString orderNumber);

private:
    explicit ReturnShortcutDialogCubit(OrderByNumberRead read);
    OrderByNumberRead m_read;
};

} // namespace tallyra
