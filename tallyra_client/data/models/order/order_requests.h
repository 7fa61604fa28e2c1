#pragma once

// What the sale and order views send to create or change an order, its lines and discounts, and
// to print, e-mail or render it. An absent field is left out of the body.

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "data/models/order/order_product_line_property.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderAddressSchema;
struct OrderConsentRequestSchema;
struct OrderCreateRequestSchema;
struct OrderDiscountCreateRequest;
struct OrderDiscountUpdateRequest;
struct OrderEmailSchema;
struct OrderItemCreateSchema;
struct OrderItemLinkSchema;
struct OrderItemUpdateReservationSchema;
struct OrderItemUpdateSchema;
struct OrderItemsReservationUpdateSchema;
struct OrderPDFSchema;
struct OrderPrintSchema;
struct OrderStatusChangeSchema;
} // namespace tallyra::api

namespace tallyra {

struct Customer;
struct OrderAddress;

// An address to put on an order. E-mail and VAT number may be absent.
struct OrderAddressCreate {
    QString address;
    QString city;
    QString companyName;
    QString countryCode;
    std::optional<QString> email;
    QString firstname;
    QString lastname;
    QString mobile;
    QString postalCode;
    std::optional<QString> vatNumber;

    // All ten fields the empty text.
    static OrderAddressCreate empty();
    static OrderAddressCreate fromCustomer(const Customer& customer);
    static OrderAddressCreate fromOrderAddress(const OrderAddress& address);

    api::OrderAddressSchema toTallyraCore() const;
    bool operator==(const OrderAddressCreate&) const = default;
};

// Creates an order; also the body of an order update.
struct OrderCreate {
    std::optional<QString> customerUid;
    std::optional<QString> customerContactUid;
    std::optional<OrderAddressCreate> customerAddress;
    std::optional<OrderAddressCreate> invoiceAddress;
    std::optional<QString> deviceIdentifier;
    std::optional<QString> note;
    std::optional<QString> internalNote;
    std::optional<OrderTypeENUM> type;
    std::optional<api::DateTime> overrideValidUntil;
    std::optional<bool> vatFree;
    // The client-made uid of a new order, kept across every try of the same input.
    std::optional<QString> orderUid{};

    api::OrderCreateRequestSchema toTallyraCore() const;
};

struct OrderStatusChange {
    OrderChangeStatusENUM status = OrderChangeStatusENUM::unknown;

    api::OrderStatusChangeSchema toTallyraCore() const;
    bool operator==(const OrderStatusChange&) const = default;
};

// Links a new line to an existing one.
struct OrderItemLink {
    OrderLinkTypeRequestENUM linkType = OrderLinkTypeRequestENUM::unknown;
    QString orderItemUid;

    api::OrderItemLinkSchema toTallyraCore() const;
    bool operator==(const OrderItemLink&) const = default;
};

// A new line. Quantities in hundredths, money in minor units, percentages in hundredths.
struct OrderItemCreate {
    QString productUid;
    std::optional<QString> discountReasonCode;
    std::optional<qint64> itemDiscountAmount;
    std::optional<qint64> itemDiscountPercentage;
    std::optional<qint64> itemPrice;
    std::optional<OrderItemLink> orderItemLink;
    std::optional<QList<OrderProductLineProperty>> properties;
    qint64 quantityOrdered = 0;
    std::optional<QString> returnReasonCode;
    std::optional<QString> returnReference;
    std::optional<QString> serialnumber;
    std::optional<QString> warehouseUid;
    // paymentOnly and unknown are not sent.
    std::optional<SalesReservationTypeENUM> reservationType;
    std::optional<QString> deliveryUid;
    // The client-made uid of the new line, kept across every try of the same add.
    std::optional<QString> orderItemUid{};

    api::OrderItemCreateSchema toTallyraCore() const;
};

// A change of a line; absent fields stay as they are.
struct OrderItemUpdate {
    std::optional<qint64> itemPrice;
    std::optional<QString> note;
    std::optional<QList<OrderProductLineProperty>> properties;
    std::optional<qint64> quantityOrdered;
    std::optional<QString> serialnumber;
    std::optional<QString> warehouseUid;
    std::optional<QString> deliveryUid;
    std::optional<SalesReservationTypeENUM> reservationType;
    std::optional<QString> purchaseOrderItemUid;
    std::optional<qint64> sortOrder;
    std::optional<qint64> itemCostPrice;
    std::optional<QString> productName;
    std::optional<QString> priceReductionReasonCode;
    // Goes as the price reduction's reference.
    std::optional<QString> discountReference;

    api::OrderItemUpdateSchema toTallyraCore() const;
    bool operator==(const OrderItemUpdate&) const = default;
};

struct OrderDiscountCreate {
    std::optional<QString> discountCode;
    std::optional<DiscountTypeENUM> type;
    std::optional<qint64> amount;
    DiscountOriginENUM origin = DiscountOriginENUM::unknown;
    // The line the discount is for; none for the whole order.
    std::optional<QString> orderItemUid;
    std::optional<QString> discountReasonCode;
    std::optional<QString> discountReference;
    // The client-made uid of the new discount, kept across every try of the same input.
    std::optional<QString> orderDiscountUid{};

    api::OrderDiscountCreateRequest toTallyraCore() const;
    bool operator==(const OrderDiscountCreate&) const = default;
};

struct OrderDiscountUpdate {
    DiscountTypeENUM type = DiscountTypeENUM::unknown;
    std::optional<qint64> amount;
    DiscountOriginENUM origin = DiscountOriginENUM::unknown;
    std::optional<QString> orderItemUid;
    std::optional<QString> discountReasonCode;
    std::optional<QString> discountReference;

    api::OrderDiscountUpdateRequest toTallyraCore() const;
    bool operator==(const OrderDiscountUpdate&) const = default;
};

// One sales order line of a reservation move.
struct OrderItemReservationUpdate {
    QString orderUid;
    QString orderItemUid;

    api::OrderItemUpdateReservationSchema toTallyraCore() const;
    bool operator==(const OrderItemReservationUpdate&) const = default;
};

// Moves sales order lines onto a reservation; uid is the record they are reserved on.
struct OrderItemsReservationUpdate {
    QString uid;
    OrderItemsReservationUpdateReservationTypeENUM reservationType =
        OrderItemsReservationUpdateReservationTypeENUM::unknown;
    QList<OrderItemReservationUpdate> orders;

    api::OrderItemsReservationUpdateSchema toTallyraCore() const;
    bool operator==(const OrderItemsReservationUpdate&) const = default;
};

// Asks the customer for the subscription consent.
struct OrderConsentRequest {
    api::OrderConsentRequestSchema toTallyraCore() const;
    bool operator==(const OrderConsentRequest&) const { return true; }
};

struct OrderPrintRequest {
    OrderPrintTypeENUM type = OrderPrintTypeENUM::unknown;
    QList<QString> orderItemUids;
    // Written as a date only; not part of equality.
    std::optional<api::DateTime> exchangenoteValidUntil;
    std::optional<QString> printerUid;
    std::optional<QString> orderHandlingUid;

    api::OrderPrintSchema toTallyraCore() const;
    bool operator==(const OrderPrintRequest& other) const
    {
        return type == other.type && orderItemUids == other.orderItemUids && printerUid == other.printerUid
            && orderHandlingUid == other.orderHandlingUid;
    }
};

struct OrderEmail {
    OrderEmailTypeENUM type = OrderEmailTypeENUM::unknown;
    QString email;

    api::OrderEmailSchema toTallyraCore() const;
    bool operator==(const OrderEmail&) const = default;
};

// Renders the order as a receipt PDF.
struct OrderPdfCreate {
    api::OrderPDFSchema toTallyraCore() const;
    bool operator==(const OrderPdfCreate&) const { return true; }
};

} // namespace tallyra
