#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/receivement.h"

namespace tallyra {

// How one customer is reached.
struct NotificationInfo {
    QString mobile;
    // None when the order has no customer.
    std::optional<QString> customerUid;
    bool operator==(const NotificationInfo&) const = default;
};

// One customer order a delivery covers.
struct OrderNotificationItem {
    Order order;
    NotificationInfo notificationInfo;
    // The delivery's reservations of this order, in delivery line order.
    QList<OrderItemReservation> reservations;
    bool isNotified = false;

    // The only way the flag changes: the same row, notified.
    OrderNotificationItem copyWith() const
    {
        OrderNotificationItem out = *this;
        out.isNotified = true;
        return out;
    }
    bool operator==(const OrderNotificationItem&) const = default;
};

struct PurchaseOrderReceivementNotifyCustomersState {
    AsyncState<> initStatus;
    QList<OrderNotificationItem> orderNotificationItems;
    QSet<QString> selectedOrderUids;
    QSet<QString> notifiedOrderUids;
    std::optional<QString> smsTemplate;
    AsyncState<> sendNotificationStatus;
    Receivement receivement;
    PurchaseOrder purchaseOrder;

    QList<OrderNotificationItem> selectedOrders() const;
    bool hasSelectedOrders() const { return !selectedOrderUids.isEmpty(); }
    bool hasSingleOrderSelected() const { return selectedOrderUids.size() == 1; }
    // The row's product lines, "SKU - name (Qty n)" one a line.
    QString getProductDetailsForOrder(const OrderNotificationItem& row) const;

    bool operator==(const PurchaseOrderReceivementNotifyCustomersState&) const = default;
};

// The delivery-confirmation template's placeholders and how they are shown and filled.
namespace notify_template {

inline constexpr const char* kOrderNumber = "{{.OrderNumber}}";
inline constexpr const char* kStoreName = "{{.StoreName}}";
inline constexpr const char* kReceivementConfirmedETA = "{{.ReceivementConfirmedETA}}";

// A run of the template as shown: the tenant's text plain, a placeholder's label bold.
struct TemplateSpan {
    QString text;
    bool bold = false;
    bool operator==(const TemplateSpan&) const = default;
};

using PlaceholderValues = QList<std::pair<QString, QString>>;

// Placeholder, value pairs in the order the placeholders are known.
PlaceholderValues placeholderFallbacks();
// Splits the template at the known placeholders; an unknown key stays plain text.
QList<TemplateSpan> buildTemplateSpans(const QString& text, const PlaceholderValues& values);
QList<TemplateSpan> parseTemplateRichText(const QString& text);
// Plain replacement, no escaping.
QString replacePlaceholders(QString text, const PlaceholderValues& values);
QString parseTemplateString(const QString& text, const QString& dateText, const QString& orderNumber,
                            const QString& storeName);
// The delivery's expected arrival as "dd.MM.yyyy" local, empty without one.
QString expectedArrivalText(const Receivement& receivement);

} // namespace notify_template

} // namespace tallyra
