#include "features/orders/order_handling_list/list_item_body_order_handling_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "features/orders/order_items_action/order_action_table.h"
#include "l10n/app_localizations.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

ListItemBodyOrderHandlingListWidget::ListItemBodyOrderHandlingListWidget(const Order& order, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderHandlingListRow"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* number = new QWidget;
    auto* numberColumn = new QVBoxLayout(number);
    numberColumn->setContentsMargins(0, 0, 0, 0);
    numberColumn->addWidget(orderActionText(order.orderNumber, "handlingListNumber", 2));
    if (order.hasDeviations())
        numberColumn->addWidget(new GlobalChipWidget(
            {.dense = true, .backgroundColor = orderNegativeFill(), .textColor = orderNegativeText()},
            l.orderDeviationLabel()));
    auto* customer = new QWidget;
    auto* customerRow = new QHBoxLayout(customer);
    customerRow->setContentsMargins(0, 0, 0, 0);
    customerRow->addWidget(orderActionText(order.customerAddress.displayName, "handlingListCustomer", 2), 1);
    auto* payment = new QWidget;
    auto* paymentColumn = new QVBoxLayout(payment);
    paymentColumn->setContentsMargins(0, 0, 0, 0);
    paymentColumn->addWidget(
        new GlobalTouchOrderSettleStateChipWidget(order.settleState, order.unpaidInvoiceSettlement().has_value()));
    if (order.orderState == OrderOrderStateENUM::canceled)
        paymentColumn->addWidget(new GlobalTouchOrderStateChipWidget(order.orderState, order.orderNumber, false, true));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The same columns as the list's header; the handling status takes the payment's.
    outer->addWidget(new GlobalTouchListItemBodyColumnsWidget({
        new GlobalListItemBodyColumnWidget(CustomerOrdersTableColumnConfig::orderNumber, number),
        new GlobalListItemBodyColumnWidget(
            OrderHandlingListColumnConfig::createdAt,
            orderActionText(DateTimeX::toUserFacedTime(order.createdAt().toQDateTime(), {.includeDate = true}),
                            "handlingListCreated", 1)),
        new GlobalListItemBodyColumnWidget(OrderHandlingListColumnConfig::customer, customer),
        new GlobalListItemBodyColumnWidget(OrderHandlingListColumnConfig::payment,
                                           new GlobalTouchOrderHandlingStateChipWidget(order.orderhandlingState)),
        new GlobalListItemBodyColumnWidget(OrderHandlingListColumnConfig::payment, payment),
        new GlobalListItemBodyColumnWidget(OrderHandlingListColumnConfig::delivery,
                                           new GlobalTouchOrderDeliveryStateChipWidget(order.deliveryState)),
    }));
}

} // namespace tallyra
