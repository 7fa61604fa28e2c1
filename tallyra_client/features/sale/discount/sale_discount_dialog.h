#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/discount/discount_cubit.h"

class QWidget;

namespace tallyra {

class OrderRepository;
class SaleCubit;

struct SaleDiscountDialogArgs {
    Order order;
    DiscountBackend backend;
    // A line that allows a discount is selected at opening; any other is ignored.
    std::optional<OrderItem> orderItem;
    QList<DeviceReason> discountReasons;
    QString tenantUid;
    QString currencyCode;
    // Every new order the dialog reads; the sale takes it over.
    std::function<void(const Order&)> onOrderUpdated;
};

// Discounts on the lines of the open sale, package prices and campaign codes. A successful
// submit or deletion closes it; campaign code changes keep it open.
class SaleDiscountDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, SaleDiscountDialogArgs args);
    // On the sale's open order (it must have one), with the device's reasons; the sale takes
    // every re-read order at once.
    static QCoro::Task<void> openForSale(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                         const OrderRepository& orders, std::optional<OrderItem> orderItem = {});
};

} // namespace tallyra
