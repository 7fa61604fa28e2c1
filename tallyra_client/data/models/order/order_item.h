#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/enums/product_enums.h"
#include "data/models/order/order_item_action.h"
#include "data/models/order/order_link_type.h"
#include "data/models/order/order_product_line_property_response.h"
#include "data/models/order/sales_reservation_details.h"
#include "data/models/product/product_cover_image.h"
#include "data/models/product/product_gtin.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderItemResponseSchema;
}

namespace tallyra {

// One line of an order: a product sold, returned, reserved or delivered. Money in minor units,
// quantities in hundredths (one piece is 100), percentages in hundredths of a percent.
struct OrderItem {
    QString orderItemUid;
    // Empty while the line is on no receipt.
    QString orderReceiptUid;
    qint64 sortOrder = 0;
    QString productUid;
    QString sku;
    QString name;
    QString serialnumber;
    QString note;
    // Negative for a return line.
    qint64 quantityOrdered = 0;
    qint64 quantityDelivered = 0;
    qint64 quantityReserved = 0;
    qint64 quantityCredited = 0;
    qint64 itemPrice = 0;
    qint64 originalItemPrice = 0;
    ItemPriceOriginENUM itemPriceOrigin = ItemPriceOriginENUM::unknown;
    QString priceReductionReasonCode;
    QString priceReductionReference;
    qint64 itemCost = 0;
    qint64 totalPrice = 0;
    qint64 totalCost = 0;
    qint64 itemVatAmount = 0;
    qint64 totalVatAmount = 0;
    std::optional<QString> warehouseUid;
    QString warehouseName;
    qint64 itemGrossProfitAmount = 0;
    qint64 itemGrossProfitPercentage = 0;
    qint64 itemDiscountAmount = 0;
    qint64 itemDiscountPercentage = 0;
    qint64 totalDiscountAmount = 0;
    qint64 totalGrossProfitAmount = 0;
    QString discountReasonCode;
    QString returnReasonCode;
    QString returnReference;
    QList<AllowedActionENUM> allowedActions;
    QString internalInfo;
    ProductTypeENUM productType = ProductTypeENUM::unknown;
    QList<OrderProductLinePropertyResponse> properties;
    QList<OrderLinkType> orderLinks;
    ProductCoverImage coverImage;
    // Empty when the line belongs to no delivery.
    QString deliveryUid;
    QList<OrderItemAction> actions;
    std::optional<api::DateTime> allowDeliveryFromDate;
    AllowDeliveryENUM allowDelivery = AllowDeliveryENUM::unknown;
    SalesReservationTypeENUM reservationType = SalesReservationTypeENUM::unknown;
    SalesReservationDetails reservationDetails;
    QString tenantUserDisplayName;
    QList<ProductGtin> gtins;
    std::optional<OrderStockStatusENUM> stockStatus;
    std::optional<qint64> quantityStock;
    QString productGroupUid;
    ProductGroupScopeENUM productGroupScope = ProductGroupScopeENUM::unknown;

    static OrderItem fromTallyraCore(const api::OrderItemResponseSchema& wire);

    // The fields copyWith may change; an absent one keeps its value.
    struct Changes {
        std::optional<qint64> sortOrder;
        std::optional<QString> warehouseUid;
        std::optional<QString> warehouseName;
        std::optional<SalesReservationTypeENUM> reservationType;
    };
    OrderItem copyWith(const Changes& changes) const;

    // ---- Allowed actions
    bool isCreditAllowed() const { return allows(AllowedActionENUM::credit); }
    bool isDeliverAllowedAction() const { return allows(AllowedActionENUM::deliver); }
    bool isPayableAllowed() const { return allows(AllowedActionENUM::payable); }
    bool isDiscountAllowed() const { return allows(AllowedActionENUM::discount); }
    bool isAddonAllowed() const { return allows(AllowedActionENUM::addon); }
    bool isNegativePriceAllowed() const { return allows(AllowedActionENUM::negativePrice); }
    bool isQuantitySoldAllowed() const { return allows(AllowedActionENUM::quantitySold); }
    bool isProductNameAllowed() const { return allows(AllowedActionENUM::productName); }
    bool isCostPriceAllowed() const { return allows(AllowedActionENUM::costPrice); }

    // ---- Delivered and received
    // Delivered equals ordered less credited, or ordered.
    bool isFullyDelivered() const;
    bool hasReceipt() const { return !orderReceiptUid.isEmpty(); }

    // ---- Serial numbers (never for a payment-only line)
    bool isSerialnumberRequiredOnSaleOnly() const;
    bool isSerialnumberRequiredOnSaleAndReceive() const;
    bool isSerialnumberRequiredOnSale() const;
    bool isSerialnumberRequiredInDelivery() const { return isSerialnumberRequiredOnSale(); }
    bool isSerialnumberRequiredInCredit() const { return isFullyDelivered() && isSerialnumberRequiredOnSale(); }

    // ---- Delivery and stock
    bool isDeliverable() const;
    bool isAllDeliveredToCustomer() const { return quantityDelivered != 0 && isFullyDelivered(); }
    bool isNeverDelivered() const;
    // Delivery refused, or not before a date still ahead of the clock.
    bool allowDeliveryIsNoOrInFuture() const;
    bool canHaveStockInfo() const;
    OrderItemWarehouseTransaction warehouseTransaction() const;

    // ---- Reservation
    bool isReserved() const { return isAny(reservationType); }
    bool isFromPurchase() const;
    bool isFromWarehouse() const;
    bool isReceivedFromAPurchaseOrder() const;
    bool isPaymentOnly() const { return reservationType == SalesReservationTypeENUM::paymentOnly; }

    // ---- Product kind and links
    bool isTallyraGiftcard() const { return productType == ProductTypeENUM::tallyragiftcard; }
    bool isGiftcard() const;
    bool isService() const { return hasLink(OrderLinkTypeResponseENUM::service); }
    bool hasService() const { return hasLink(OrderLinkTypeResponseENUM::hasService); }
    bool isFreightService() const { return hasLink(OrderLinkTypeResponseENUM::freightService); }
    bool hasFreightService() const { return hasLink(OrderLinkTypeResponseENUM::hasFreightService); }
    bool isInsurance() const { return hasLink(OrderLinkTypeResponseENUM::insurance); }
    // The first link to the insurance sold with this line.
    std::optional<OrderLinkType> insuranceLink() const { return firstLink(OrderLinkTypeResponseENUM::insured); }
    // The first link to the line this insurance line insures.
    std::optional<OrderLinkType> insuredLink() const { return firstLink(OrderLinkTypeResponseENUM::insurance); }
    std::optional<OrderLinkType> addonParentLink() const;
    QList<OrderLinkType> addonChildLinks() const;
    std::optional<OrderLinkType> packageProductLink() const { return firstLink(OrderLinkTypeResponseENUM::package); }
    bool isPackageComponent() const { return packageProductLink().has_value(); }
    QList<OrderLinkType> packageProductComponentLinks() const
    {
        return linksOf(OrderLinkTypeResponseENUM::packageComponent);
    }
    QList<OrderLinkType> creditLinks() const { return linksOf(OrderLinkTypeResponseENUM::credit); }
    bool canSellAddonsAfterSale() const;

    // ---- Properties
    // A consent property whose value, trimmed, is not exactly "ACCEPT".
    bool hasMissingCustomerConsentForRecurringPayment() const;
    qint64 numberCustomerConsentForRecurringPayment() const;
    bool isInterStoreReservationOwner() const;
    std::optional<QString> digitalActivationCode() const;
    bool hasDigitalActivationCode() const;
    // The line's reference text; empty when it has none.
    QString reference() const;
    bool hasGiftCardNumber() const;

    // ---- Barcodes
    bool hasGtins() const;
    // Some barcode equal to the text, letter case ignored; never for an empty text.
    bool matchesGtin(const QString& text) const;

    // ---- Prices and discounts
    // The price less the discount; never positive for a return line.
    qint64 itemPriceWithDiscount() const;
    bool isPriceSetBySeller() const { return isSetBySeller(itemPriceOrigin); }
    bool isPriceReduction() const { return itemPriceOrigin == ItemPriceOriginENUM::priceReduction; }
    // The discount is an amount, not a percentage.
    bool isAmountDiscounted() const { return itemDiscountPercentage <= 0; }
    // "Discount", or "Discount (12%)" for a percentage discount.
    QString discountPrefix() const;
    // "1 234,00": the total price grouped by spaces, always with decimals.
    QString totalPriceDisplayableClean() const;

    // ---- Quantities for display (whole pieces truncated toward zero)
    qint64 quantityOrderedDisplayable() const { return quantityOrdered / 100; }
    // Pieces with their fraction when there is one (1.5), else whole pieces.
    double quantityOrderedDisplayableDecimal() const;
    qint64 quantityDeliveredDisplayable() const { return quantityDelivered / 100; }
    qint64 quantityTotalToDeliverDisplayable() const { return (quantityReserved + quantityDelivered) / 100; }
    // What is left to collect: "1.50" with a fraction, "3" without.
    QString quantityToCollectDisplayable() const;
    bool hasProductCoverImage() const { return !coverImage.mainUrl.isEmpty(); }

    bool operator==(const OrderItem&) const = default;
    std::size_t hash() const;

private:
    bool allows(AllowedActionENUM action) const { return allowedActions.contains(action); }
    bool hasLink(OrderLinkTypeResponseENUM type) const;
    std::optional<OrderLinkType> firstLink(OrderLinkTypeResponseENUM type) const;
    QList<OrderLinkType> linksOf(OrderLinkTypeResponseENUM type) const;
    const OrderProductLinePropertyResponse* firstProperty(QLatin1String key) const;
};

inline std::size_t qHash(const OrderItem& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
