#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/order_enums.h"
#include "data/base_list_response.h"
#include "data/models/order/inter_store_purchase_order.h"
#include "data/models/order/invoice_address.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_customer_contact.h"
#include "data/models/order/order_deviation.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_external_id.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_totals.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/settlement.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderResponseSchema;
struct OrderListResponse;
} // namespace tallyra::api

namespace tallyra {

struct DeviceInfo;

struct GiftcardMetaData;
struct OrderItemWithLinkedOrderItems;
struct ServiceProduct;

// One order of the backend: a sale being built, a parked or confirmed order, an offer or an
// incoming payment, with its lines, payments, discounts and handlings. "In order" below means the
// order of the lists as the backend sent them; every list result keeps it.
struct Order {
    QString orderUid;
    QString storeUid;
    QString storeName;
    // Empty when the order has no registered customer.
    QString customerUid;
    OrderCustomerContact customerContact;
    OrderAddress customerAddress;
    InvoiceAddress invoiceAddress;
    QString orderNumber;
    OrderTypeENUM orderType = OrderTypeENUM::unknown;
    OrderSettleStateENUM settleState = OrderSettleStateENUM::unknown;
    OrderDeliveryStateENUM deliveryState = OrderDeliveryStateENUM::unknown;
    OrderOrderStateENUM orderState = OrderOrderStateENUM::unknown;
    QString note;
    QString internalNote;
    QString tenantUserUid;
    QString tenantUserDisplayName;
    QString tillUid;
    QString voucherNumber;
    // The backend's; never recomputed here.
    OrderTotals orderTotals;
    QList<OrderItem> items;
    api::DateTime creationTime;
    api::DateTime lastModifiedAt;
    std::optional<api::DateTime> settledAt;
    std::optional<api::DateTime> validUntil;
    std::optional<api::DateTime> orderDate;
    OrderSettlementTotals settlementTotals;
    QList<Settlement> settlements;
    QList<OrderHandling> orderhandlings;
    HandlingStateENUM orderhandlingState = HandlingStateENUM::unknown;
    bool vatFree = false;
    QList<OrderDiscount> discounts;
    QList<AllowedOrderActionENUM> allowedActions;
    std::optional<InterStorePurchaseOrder> interStorePurchaseOrder;
    std::optional<OrderStockStatusENUM> stockStatus;
    QList<OrderDeviation> deviations;
    QList<OrderExternalId> externalIds;

    static Order fromTallyraCore(const api::OrderResponseSchema& wire);

    // The fields copyWith may change; an absent one keeps its value.
    struct Changes {
        std::optional<QList<OrderItem>> items{};
        std::optional<QList<OrderDeviation>> deviations{};
    };
    Order copyWith(const Changes& changes) const;

    // ---- Type, states and actions
    bool isSettled() const { return settleState == OrderSettleStateENUM::complete; }
    bool hasValidDeliveryState() const { return orderType == OrderTypeENUM::order; }
    bool isSoldNotDelivered() const;
    bool isOfferAllowed() const { return allowedActions.contains(AllowedOrderActionENUM::offer); }
    bool isDeleteAllowed() const { return allowedActions.contains(AllowedOrderActionENUM::delete_); }
    bool hasLoyaltyPointsProgram() const { return allowedActions.contains(AllowedOrderActionENUM::loyaltyPoints); }
    bool hasDeviations() const { return !deviations.isEmpty(); }
    // The order date of an order that has one; else when it was created.
    api::DateTime createdAt() const;
    // No line on a receipt, an order, no handlings, and the device's tenant parks orders for a day or more.
    bool orderCanBeParkedWithValidUntilDate(const DeviceInfo& device) const;

    // ---- Receipts
    // The receipts of the lines, then those of the settlements, each once.
    QList<QString> uniqueReceiptUids() const;
    bool hasReceipts() const { return !uniqueReceiptUids().isEmpty(); }
    bool hasMultipleReceipts() const { return uniqueReceiptUids().size() > 1; }
    bool itemsHasReceipts() const;
    // The payment settled last on the receipt of the line (roundings and cash back aside).
    std::optional<Settlement> getLastOrderItemReceiptSettlement(const OrderItem& item) const;

    // ---- Settlements
    bool hasSettlementsInProgress() const;
    bool hasCompletedSettlements() const;
    std::optional<Settlement> prePaymentSettlement() const;
    bool hasPrePaymentSettlement() const { return prePaymentSettlement().has_value(); }
    // Minor units.
    qint64 totalPrePaidAmount() const;
    qint64 unusedPrePaymentAmount() const;
    qint64 remainingAfterPrePayment() const { return settlementTotals.remaining - unusedPrePaymentAmount(); }
    // The negative pre-payments that no later positive one of the same size offsets.
    QList<Settlement> completedPrePaymentSettlements() const;
    std::optional<Settlement> invoiceSettlement() const;
    bool hasInvoiceSettlement() const { return invoiceSettlement().has_value(); }
    // The first invoice with something owed, whatever its state.
    std::optional<Settlement> unpaidInvoiceSettlement() const;
    qint64 outstandingInvoiceAmount() const;
    bool hasSettlementsWithGiftcard() const;
    bool hasSettlementsWithStoreCredit() const;
    // The cards that paid the order, each once, for the gift card lookup.
    QList<GiftcardMetaData> settlementGiftcardAndStoreCreditCardsMetaData() const;
    bool hasDeliveredTallyraGiftcard() const;

    // ---- Lines and deliveries
    bool hasReturns() const;
    QList<OrderItem> deliverableItems() const;
    // Lines with a reservation and stock in hand.
    QList<OrderItem> deliverableOrderItems() const;
    bool hasDeliveries() const;
    bool hasNoUndeliveredItems() const;
    QList<OrderItem> deliverableItemsNotDelivered() const;
    bool hasItemsReadyToBeDeliveredOut() const;
    QList<OrderItem> pickupLabelItems() const;
    // Lines not in stock or waiting for a purchase.
    qint64 waitingItemsCount() const;
    bool billsServiceOrderItems() const;
    // A line from the tenant's central warehouse (none: no line is).
    bool hasOrderItemsFromCentralWarehouse(const std::optional<QString>& centralWarehouseUid) const;

    // ---- Collection (the goods a customer can come for)
    QList<OrderItem> itemsToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const;
    // "Helmet, Lock".
    QString productNamesToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const;
    // One line per item: "- 1.50 x Rope".
    QString productLinesToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const;
    // The quantity the return lines of this order credit from the line (hundredths).
    qint64 quantityCreditedFrom(const QString& orderItemUid) const;
    QList<OrderItemWithLinkedOrderItems> orderItemsWithLinkedOrderItems() const;
    // Add-on links of the lines that point to other orders.
    QList<OrderLinkType> addonLinksToOtherOrders() const;
    std::optional<OrderItem> getOrderItemByServiceProduct(const ServiceProduct& serviceProduct) const;

    // ---- Discounts of a line
    std::optional<OrderDiscount> getOrderItemDiscount(const QString& orderItemUid) const;
    std::optional<OrderDiscount> getOrderItemCampaignDiscount(const QString& orderItemUid) const;
    std::optional<OrderDiscount> getOrderItemPriceReductionDiscount(const QString& orderItemUid) const;

    // ---- Consents
    bool hasMissingCustomerConsentForRecurringPayment() const;
    qint64 numberCustomerConsentForRecurringPayment() const;

    // ---- Customer
    bool hasCustomer() const { return !customerUid.isEmpty(); }
    bool hasCustomerContact() const { return !customerContact.customerContactUid.isEmpty(); }
    // A customer given only by name and address on the order.
    bool hasGuestCustomer() const { return customerUid.isEmpty() && !customerAddress.isEmpty(); }
    bool hasCustomerAny() const { return hasCustomer() || hasGuestCustomer(); }

    bool operator==(const Order&) const = default;
    std::size_t hash() const;

private:
    friend struct OrderNotificationAccess;

    // The mobile number for customer notifications: the contact's, the address's, the invoice
    // address's, whichever is first not empty; none when all are empty.
    std::optional<QString> getNotificationMobile() const;
    std::optional<OrderDiscount> firstDiscountOf(const QString& orderItemUid,
                                                 std::optional<DiscountOriginENUM> origin) const;
};

inline std::size_t qHash(const Order& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct OrderListResponse : BaseListResponse<Order> {
    static OrderListResponse fromTallyraCore(const api::OrderListResponse& wire);
};

} // namespace tallyra
