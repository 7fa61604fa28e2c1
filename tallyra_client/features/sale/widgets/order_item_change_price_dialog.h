#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class GlobalDialog;
class SaleCubit;
class SaleOperationWatch;
struct OrderItem;

// The one price dialog of the sale: a line's unit price and, where the line allows them, its cost
// price and name. A price below the line's original price on a device with discount reasons asks
// for a reason, and a reference when the reason wants one. "*" and a factor multiply the stored
// cost price. It closes when the sale reports the change; scans are ignored while it is open.
class OrderItemChangePriceDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item);
    // "*1,25" with a cost of 40,00 gives 5000; none when the text is no factor.
    static std::optional<qint64> factorAmount(const QString& text, qint64 itemCost);
};

// Follows a line's price change for the dialog that asks it: once the sale has it, the updated
// banner, and the dialog pops with `popWith`.
std::unique_ptr<SaleOperationWatch> watchOrderItemPriceChange(std::shared_ptr<SaleCubit> sale, GlobalDialog* dialog,
                                                              std::optional<QVariant> popWith = std::nullopt);

} // namespace tallyra
