#pragma once

// The sales orders of an open case: creating one from the case's unbilled lines, opening one in the
// order details, taking payment for one at the till, the registry that remembers which case a sale
// was opened from, and the button that offers the creation.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/service/service_order_item.h"

namespace tallyra {

class FocusNode;
class ServiceOrderCaseCubit;
class ServiceOrderCasePartsCubit;

// Which case each sales order was opened from for payment, for the run (order uid to case uid).
class ServiceOrderSaleOrigin {
public:
    ServiceOrderSaleOrigin() = delete;

    // Records, or replaces, the case of the order.
    static void onSaleOpened(const QString& orderUid, const QString& serviceOrderUid);
    static void onSaleLeft(const QString& orderUid);
    static std::optional<QString> serviceOrderUidFor(const QString& orderUid);
};

// Asks, then has the parts controller bill the case's unbilled lines on a new sales order; offers
// payment when the order is paid here. The new order, or none (not allowed, declined, failed).
QCoro::Task<std::optional<Order>>
onCreateServiceOrderCaseSalesOrder(QPointer<QWidget> context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                   std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit);
// The order details of one of the case's sales orders; the case is read again when a case was
// changed from there.
QCoro::Task<void> onOpenServiceOrderCaseSalesOrder(QPointer<QWidget> context,
                                                   std::shared_ptr<ServiceOrderCaseCubit> caseCubit, Order order);
// Opens the sales order in the sale for payment, remembering the case it came from.
QCoro::Task<void> onPayServiceOrderCaseSalesOrder(QPointer<QWidget> context,
                                                  std::shared_ptr<ServiceOrderCaseCubit> caseCubit, Order order);

// "Create sales order" while the case store may bill and something is left to bill; the note that
// nothing is left when the lines are all billed; nothing otherwise. It follows the case's reach and
// the parts controller's running creation by itself.
class ServiceOrderCaseCreateSaleButtonWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseCreateSaleButtonWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                           std::shared_ptr<ServiceOrderCasePartsCubit> partsCubit,
                                           QList<ServiceOrderItem> items, AsyncData<QList<Order>> salesOrders,
                                           FocusNode* focusNode, std::function<void()> onPressed,
                                           QWidget* parent = nullptr);
    ~ServiceOrderCaseCreateSaleButtonWidget() override;

    // New lines or sales orders of the case.
    void setLines(QList<ServiceOrderItem> items, AsyncData<QList<Order>> salesOrders);
    // The button, or null when it is not offered.
    QWidget* button() const;

private:
    void render();

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePartsCubit> m_partsCubit;
    QList<ServiceOrderItem> m_items;
    AsyncData<QList<Order>> m_salesOrders;
    QPointer<FocusNode> m_focusNode;
    std::function<void()> m_onPressed;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_button;
    int m_shown = -1;
};

} // namespace tallyra
