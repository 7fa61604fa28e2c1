#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/enums/product_enums.h"
#include "data/models/order/sales_reservation_details.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct InterStoreSalesOrderItemResponseSchema;
struct OrderItemReservationSchema;
struct PurchaseOrderItemCurrencySchema;
struct PurchaseOrderItemLinkSchema;
struct PurchaseOrderItemResponseSchema;
struct PurchaseReceivementItemResponseSchema;
} // namespace tallyra::api

namespace tallyra {

class Price;

// A customer order line reserved on goods. Quantity in hundredths.
struct OrderItemReservation {
    QString orderUid;
    QString orderItemUid;
    QString orderNumber;
    qint64 quantity = 0;
    SalesReservationTypeENUM reservationType = SalesReservationTypeENUM::unknown;

    static OrderItemReservation fromTallyraCore(const api::OrderItemReservationSchema& wire);
    bool operator==(const OrderItemReservation&) const = default;
};

// A link from a purchase order line to its package line or to one of its components.
struct PurchaseOrderItemLink {
    QString purchaseOrderItemUid;
    PurchaseOrderLinkTypeResponseENUM type = PurchaseOrderLinkTypeResponseENUM::unknown;

    static PurchaseOrderItemLink fromTallyraCore(const api::PurchaseOrderItemLinkSchema& wire);
    bool operator==(const PurchaseOrderItemLink&) const = default;
};

// A line's amounts in the store's own currency, minor units.
struct PurchaseOrderItemCurrency {
    qint64 unitPrice = 0;
    qint64 discountAmount = 0;
    qint64 freightAmount = 0;
    qint64 unitCost = 0;
    qint64 totalLinePrice = 0;

    static PurchaseOrderItemCurrency fromTallyraCore(const api::PurchaseOrderItemCurrencySchema& wire);
    bool operator==(const PurchaseOrderItemCurrency&) const = default;
};

// The fields of a booked-in line: one serial number per line when the product needs them, the
// line's status as the backend writes it. Quantity in hundredths; money in minor units.
#define TALLYRA_RECEIVEMENT_ITEM_FIELDS                                                                                \
    api::DateTime createdAt;                                                                                           \
    QString createdBy;                                                                                                 \
    QString externalId;                                                                                                \
    api::DateTime lastModifiedAt;                                                                                      \
    QString lastModifiedBy;                                                                                            \
    QString purchaseOrderItemUid;                                                                                      \
    qint64 quantity = 0;                                                                                               \
    std::optional<qint64> unitCost;                                                                                    \
    QString receivementItemUid;                                                                                        \
    std::optional<QString> serialnumber;                                                                               \
    QString status;                                                                                                    \
    QString note;                                                                                                      \
    QList<OrderItemReservation> reservations;

// A receivement line booked against a purchase order line.
struct PurchaseReceivementItem {
    QString receivementUid;
    // The status of the whole receivement.
    ReceivementStatusENUM receivementStatus = ReceivementStatusENUM::unknown;
    TALLYRA_RECEIVEMENT_ITEM_FIELDS

    static PurchaseReceivementItem fromTallyraCore(const api::PurchaseReceivementItemResponseSchema& wire);
    bool operator==(const PurchaseReceivementItem&) const = default;
};

// The sales order line in another store that a purchase order line serves.
struct InterStoreSalesOrderItem {
    QString orderUid;
    QString orderNumber;
    OrderOrderStateENUM orderState = OrderOrderStateENUM::unknown;
    QString storeUid;
    QString storeName;
    QString orderItemUid;
    SalesReservationTypeENUM reservationType = SalesReservationTypeENUM::unknown;
    SalesReservationDetails reservationDetails;

    static InterStoreSalesOrderItem fromTallyraCore(const api::InterStoreSalesOrderItemResponseSchema& wire);
    // "Reserved against …" for the other store's line; empty when it is reserved against nothing.
    QString reservationDetailsText() const;
    bool operator==(const InterStoreSalesOrderItem&) const = default;
};

// One line of a purchase order. Quantities in hundredths; money in minor units.
struct PurchaseOrderItem {
    api::DateTime createdAt;
    QString createdBy;
    std::optional<api::DateTime> expectedDeliveryDate;
    QString externalId;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString productUid;
    QString productName;
    SerialNoRequiredENUM productSerialNoRequired = SerialNoRequiredENUM::unknown;
    QString productSku;
    QString purchaseOrderItemUid;
    qint64 quantityOrdered = 0;
    qint64 quantityReceived = 0;
    QString supplierSku;
    // In the order's currency.
    qint64 unitPrice = 0;
    qint64 unitCost = 0;
    // In the order's currency.
    qint64 totalLinePrice = 0;
    QList<PurchaseReceivementItem> receivementItems;
    qint64 discountAmount = 0;
    // Per unit.
    qint64 freightAmount = 0;
    PurchaseOrderItemCurrency localCurrency;
    QList<OrderItemReservation> reservations;
    QString note;
    qint64 sortOrder = 0;
    QList<PurchaseOrderItemLink> purchaseOrderItemLinks;
    std::optional<InterStoreSalesOrderItem> interStoreSalesOrder;

    static PurchaseOrderItem fromTallyraCore(const api::PurchaseOrderItemResponseSchema& wire);
    PurchaseOrderItem copyWith(std::optional<qint64> quantityReceived, std::optional<qint64> sortOrder = {}) const;

    // Always the sum of the reservations, whatever the backend counted.
    qint64 quantityReserved() const;
    bool hasReceivements() const { return !receivementItems.isEmpty(); }
    bool hasOnlyConfirmedReceivements() const;
    QSet<QString> receivedReceivementUids() const;
    bool hasReservations() const;
    // Goods have come in while customer lines are still reserved on the purchase order.
    bool hasUnhandledReservations() const;
    bool isSerialnumberRequiredOnReceive() const { return productSerialNoRequired == SerialNoRequiredENUM::onReceive; }
    std::optional<QString> packageParentPurchaseOrderItemUid() const;
    // The line is a component of a package line.
    bool hasPackageParentLink() const { return packageParentPurchaseOrderItemUid().has_value(); }
    // The line is a package whose components are other lines.
    bool isPackageProduct() const;
    bool hasInterStoreReservationDetails() const;
    bool hasInterStoreReservationPurchaseOrder() const;

    Price totalCostBeforeFreightAndDiscount() const;
    Price totalFreightAmount() const;
    // In the store's own currency.
    Price totalDiscountAmount() const;
    // In the order's currency: the line total with the line's own discount added back.
    Price totalCostWithFreightWithoutDiscount() const;

    bool operator==(const PurchaseOrderItem&) const = default;
};

} // namespace tallyra
