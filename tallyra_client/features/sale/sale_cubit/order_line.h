#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "core/state/shared_optional.h"
#include "data/models/order/order.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item.h"
#include "data/models/order_delivery/order_delivery_with_details.h"

namespace tallyra {

enum class OrderLineType { product, insurance, service, freightService, note };

// One line of the open sale as the screens show it: an order line with the delivery and discount
// that go with it, or the note of a line. The delivery and the earlier order are shared between
// copies: every state copies the whole list of lines.
struct OrderLine {
    OrderLineType type = OrderLineType::product;
    SharedOptional<OrderDeliveryWithDetails> delivery;
    std::optional<OrderDiscount> discount;
    // For a note line: the line whose note it shows.
    OrderItem orderItem;
    // The package's components in the packed form; empty otherwise.
    QList<OrderLine> components;
    // Set when the line belongs to another, earlier order.
    SharedOptional<Order> linkedOrder;

    bool isPackageComponent() const { return orderItem.isPackageComponent(); }
    bool isSelectable() const { return type != OrderLineType::note && !isPackageComponent() && !linkedOrder; }
    // May be dragged to another position.
    bool isReordable() const;
    bool hasDiscount() const { return orderItem.totalDiscountAmount != 0 && discount.has_value(); }
    // The line uid; for a note line the note text followed by the line uid.
    QString uniqueId() const;

    // The components are not compared; of the linked order only its uid.
    bool operator==(const OrderLine& other) const;
};

// Why a line may not go to another delivery, in the order the checks run.
enum class DeliveryNotAllowedReason { notDeliverable, freight, delivered, received, credited };
// "Helmet has been credited".
QString deliveryNotAllowedReasonLabel(DeliveryNotAllowedReason reason, const QString& productName);
// "Credited".
QString deliveryNotAllowedReasonShortLabel(DeliveryNotAllowedReason reason);

// The lines that may change delivery, and those that may not with the reason.
struct ItemFlowSelection {
    QList<OrderItem> allowed;
    QList<std::pair<OrderItem, DeliveryNotAllowedReason>> notAllowed;

    // Sale lines and return lines together.
    bool mixesSaleAndReturn() const;
    bool isAllowed() const { return !allowed.isEmpty() && !mixesSaleAndReturn(); }

    bool operator==(const ItemFlowSelection&) const = default;
};

// The actions offered for the selected lines.
enum class SelectedOrderItemActionENUM { partialPay, delivery, remove };
QString selectedOrderItemActionLabel(SelectedOrderItemActionENUM action);

// What a line needs to know of the customer that the sale does not have.
enum class MissingCustomerInfo { all, email, phone, address };

} // namespace tallyra
