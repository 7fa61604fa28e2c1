#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/purchasing/product_quantity_details.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct InterStoreSalesOrderResponseSchema;
struct PurchaseOrderCurrencySchema;
struct PurchaseOrderInvoiceAddress;
struct PurchaseOrderListResponse;
struct PurchaseOrderRefResponseSchema;
struct PurchaseOrderResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct StoreAddress;

// The currency of a purchase order; an empty code is the store's own.
struct PurchaseOrderCurrency {
    QString code;
    qint64 exchangeRate = 0;

    static PurchaseOrderCurrency fromTallyraCore(const api::PurchaseOrderCurrencySchema& wire);
    bool operator==(const PurchaseOrderCurrency&) const = default;
};

struct PurchaseOrderInvoiceAddress {
    QString companyName;
    QString address;
    QString postalCode;
    QString city;
    QString countryCode;
    QString vatNumber;
    QString email;

    static PurchaseOrderInvoiceAddress fromTallyraCore(const api::PurchaseOrderInvoiceAddress& wire);
    // Proposed from one of the store's addresses; all empty without one.
    static PurchaseOrderInvoiceAddress fromStoreAddress(const std::optional<StoreAddress>& address);
    bool operator==(const PurchaseOrderInvoiceAddress&) const = default;
};

// A purchase order as a receivement names it.
struct PurchaseOrderRef {
    QString purchaseOrderUid;
    QString purchaseNumber;
    QString externalId;

    static PurchaseOrderRef fromTallyraCore(const api::PurchaseOrderRefResponseSchema& wire);
    bool operator==(const PurchaseOrderRef&) const = default;
};

// The customer order in another store that a purchase order was made for.
struct InterStoreSalesOrder {
    QString orderUid;
    QString orderNumber;
    OrderOrderStateENUM orderState = OrderOrderStateENUM::unknown;
    QString storeUid;
    QString storeName;

    static InterStoreSalesOrder fromTallyraCore(const api::InterStoreSalesOrderResponseSchema& wire);
    bool operator==(const InterStoreSalesOrder&) const = default;
};

// A purchase order a store sends to a supplier. Quantities in hundredths; money in minor units.
struct PurchaseOrder {
    api::DateTime createdAt;
    QString createdBy;
    QString deliveryAddress;
    QString deliveryCity;
    QString deliveryCountryCode;
    QString deliveryName;
    QString deliveryPostalCode;
    QString externalId;
    QList<PurchaseOrderItem> items;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString note;
    QString purchaseNumber;
    QString purchaseOrderUid;
    PurchaseOrderStatusENUM status = PurchaseOrderStatusENUM::unknown;
    QString storeUid;
    QString storeName;
    QString supplierUid;
    QString supplierName;
    // Hundredths of a percent.
    qint64 discountRate = 0;
    // In the order's currency.
    qint64 freight = 0;
    PurchaseOrderCurrency currency;
    QString supplierReferenceNumber;
    PurchaseOrderInvoiceAddress invoiceAddress;
    // None when the backend sends its empty date.
    std::optional<api::DateTime> reserveAfter;
    bool hasConfirmedReceivements = false;
    std::optional<InterStoreSalesOrder> interStoreSalesOrder;

    static PurchaseOrder fromTallyraCore(const api::PurchaseOrderResponseSchema& wire);
    PurchaseOrder copyWith(QList<PurchaseOrderItem> newItems) const;

    bool hasItems() const { return !items.isEmpty(); }
    bool hasProduct(const QString& productUid) const;
    // The first line of the product that is not a package component.
    std::optional<PurchaseOrderItem> getItem(const QString& productUid) const;
    qint64 getQuantityOrderedOfItem(const QString& productUid) const;
    qint64 getQuantityReservedOfItem(const QString& productUid) const;
    bool allItemsReceived() const;
    qint64 totalCost() const;
    qint64 totalCostWithoutFreight() const { return totalCost() - freight; }
    qint64 totalCostInLocalCurrency() const;
    // Against the device's currency.
    bool isInLocalCurrency(const QString& deviceCurrencyCode) const;
    // Against the start of today on the app clock.
    bool isAvailableForReservation() const;
    bool hasReservations() const;
    qint64 reservationsCount() const;
    bool hasUnhandledReservations() const;
    QList<ProductQuantityDetails> getReceivedProductQuantityDetails() const;
    // The received lines as they can go back: a line received with serial numbers gives one
    // entry per serial number (one piece each), and a plain entry for what came without one.
    QList<ProductQuantityDetails> getReturnableProductQuantityDetails() const;

    bool operator==(const PurchaseOrder&) const = default;
};

struct PurchaseOrderListResponse : BaseListResponse<PurchaseOrder> {
    static PurchaseOrderListResponse fromTallyraCore(const api::PurchaseOrderListResponse& wire);
};

// True when the instant lies before 00:00 of today on the app clock's local calendar.
bool isBeforeStartOfToday(const api::DateTime& instant);

} // namespace tallyra
