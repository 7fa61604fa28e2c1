#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/payment/order_payment_method.h"
#include "data/models/receipt/receipt_response.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/sale_cubit/sale_results.h"

namespace tallyra {

// The displayed lines of one state, made on first use. A copy starts empty and any two compare
// equal, so the cache never takes part in a state's value.
class SaleOrderLinesCache {
public:
    SaleOrderLinesCache() = default;
    SaleOrderLinesCache(const SaleOrderLinesCache&) {}
    SaleOrderLinesCache(SaleOrderLinesCache&&) noexcept {}
    SaleOrderLinesCache& operator=(const SaleOrderLinesCache&)
    {
        clear();
        return *this;
    }
    SaleOrderLinesCache& operator=(SaleOrderLinesCache&&) noexcept
    {
        clear();
        return *this;
    }
    bool operator==(const SaleOrderLinesCache&) const { return true; }

    mutable std::optional<QList<OrderLine>> flat;
    mutable std::optional<QList<OrderLine>> packed;

private:
    void clear()
    {
        flat.reset();
        packed.reset();
    }
};

// The open sale, one immutable value. Kept fields stay as they are when a copy does not name
// them; the one-shot operation states, the receipt in progress and orderWasSettled do not, so
// each operation's progress, end or failure shows in exactly one published state.
struct SaleState {
    // ---- Kept
    AsyncState<> initState;
    // The last start failed, so whether the till has an open order is not known: no new order is
    // made until a start or an opening succeeds.
    bool startFailed = false;
    AsyncData<DeviceInfo> deviceInfo;
    AsyncData<Order> order;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries;
    AsyncData<QList<DeliveryProviderWithMethod>> deliveryProviders;
    AsyncData<QList<OrderPaymentMethod>> paymentMethods;
    std::optional<Customer> selectedCustomer;
    std::optional<CustomerContact> selectedCustomerContact;
    AsyncData<CustomerLoyaltyPoints> customerLoyaltyPoints;
    AsyncData<QList<OrderAdditionalNote>> additionalNotes;
    AsyncState<> printOrderAsPdfState;
    AsyncData<QList<Handling>> handlings;
    bool displayGrossProfit = false;
    bool returnMode = false;
    bool createNextAsVatFree = false;
    // The uniqueId of the selected displayed lines, in the order they were selected.
    QList<QString> selectedOrderItemUids;
    // The state the open order had when it was opened.
    std::optional<OrderOrderStateENUM> originalOrderState;
    // Earlier orders that add-ons of the open order belong to.
    QList<Order> linkedOrders;
    // The product of an add whose answer was lost and whose line may still land; empty when none.
    QString lineMayStillLandProductUid;

    // ---- One-shot
    AsyncState<ProductAddResultData, ProductAddResultError> productAddState;
    AsyncState<> orderItemRemoveState;
    AsyncState<OrderLineUpdateResultData> orderItemUpdateState;
    AsyncState<> customerAddState;
    AsyncState<> customerRemoveState;
    AsyncState<> orderAddressesUpdateState;
    AsyncState<> customerContactAddState;
    AsyncState<> customerContactRemoveState;
    // Complete with the deleted order's number.
    AsyncState<QString> orderDeleteState;
    AsyncState<Order> orderParkState;
    AsyncState<Order> orderConfirmState;
    // Complete with the banner text.
    AsyncState<QString> orderChangeTypeToOrderState;
    AsyncState<> orderNoteUpdateState;
    AsyncState<QString> orderSendToEmailState;
    AsyncState<QString> offerValidUntilDateUpdateState;
    AsyncState<> orderItemAddonsFetchState;
    AsyncState<> setCustomerAddressAsDeliveryAddressState;
    AsyncState<> batchUpdateReservationTypeOnItemsToRequestPurchaseState;
    AsyncState<> orderHandlingUpdateState;
    // Set only by the restore that finds a receipt whose payment is still running.
    std::optional<ReceiptResponse> receiptWithSettlementsInProgress;
    // True only in the state published when the open order became settled.
    bool orderWasSettled = false;

    // The fields a copy sets; a box field takes a Wrapped, whose empty value sets none.
    struct Change {
        std::optional<AsyncState<>> initState;
        std::optional<bool> startFailed;
        std::optional<AsyncData<DeviceInfo>> deviceInfo;
        std::optional<AsyncData<Order>> order;
        std::optional<AsyncData<QList<OrderDeliveryWithDetails>>> deliveries;
        std::optional<AsyncData<QList<DeliveryProviderWithMethod>>> deliveryProviders;
        std::optional<AsyncData<QList<OrderPaymentMethod>>> paymentMethods;
        std::optional<Wrapped<Customer>> selectedCustomer;
        std::optional<Wrapped<CustomerContact>> selectedCustomerContact;
        std::optional<AsyncData<CustomerLoyaltyPoints>> customerLoyaltyPoints;
        std::optional<AsyncData<QList<OrderAdditionalNote>>> additionalNotes;
        std::optional<AsyncState<>> printOrderAsPdfState;
        std::optional<AsyncData<QList<Handling>>> handlings;
        std::optional<bool> displayGrossProfit;
        std::optional<bool> returnMode;
        std::optional<bool> createNextAsVatFree;
        std::optional<QList<QString>> selectedOrderItemUids;
        std::optional<Wrapped<OrderOrderStateENUM>> originalOrderState;
        std::optional<QList<Order>> linkedOrders;
        std::optional<QString> lineMayStillLandProductUid;

        std::optional<AsyncState<ProductAddResultData, ProductAddResultError>> productAddState;
        std::optional<AsyncState<>> orderItemRemoveState;
        std::optional<AsyncState<OrderLineUpdateResultData>> orderItemUpdateState;
        std::optional<AsyncState<>> customerAddState;
        std::optional<AsyncState<>> customerRemoveState;
        std::optional<AsyncState<>> orderAddressesUpdateState;
        std::optional<AsyncState<>> customerContactAddState;
        std::optional<AsyncState<>> customerContactRemoveState;
        std::optional<AsyncState<QString>> orderDeleteState;
        std::optional<AsyncState<Order>> orderParkState;
        std::optional<AsyncState<Order>> orderConfirmState;
        std::optional<AsyncState<QString>> orderChangeTypeToOrderState;
        std::optional<AsyncState<>> orderNoteUpdateState;
        std::optional<AsyncState<QString>> orderSendToEmailState;
        std::optional<AsyncState<QString>> offerValidUntilDateUpdateState;
        std::optional<AsyncState<>> orderItemAddonsFetchState;
        std::optional<AsyncState<>> setCustomerAddressAsDeliveryAddressState;
        std::optional<AsyncState<>> batchUpdateReservationTypeOnItemsToRequestPurchaseState;
        std::optional<AsyncState<>> orderHandlingUpdateState;
        std::optional<Wrapped<ReceiptResponse>> receiptWithSettlementsInProgress;
        std::optional<bool> orderWasSettled;
    };
    SaleState copyWith(const Change& change) const;

    // ---- Order status and type
    // The open order, null without one.
    const Order* openOrder() const { return order.data ? &*order.data : nullptr; }
    bool hasOpenOrder() const;
    bool hasOrderToResume() const;
    bool getIsThisOrderOpen(const QString& orderUid) const;
    // Leaving the order confirms it rather than parks it.
    bool orderShouldBeConfirmedNotParked() const;
    QString orderTypeLabel() const;
    bool isOrderDiscountAvailable() const;
    bool isCustomerLoyaltyPointsAvailable() const;

    // ---- Customer
    bool hasGuestCustomer() const;
    bool hasCustomerAny() const;
    CustomerTypeENUM customerType() const;
    std::optional<QString> customerDisplayName() const;

    // ---- Payment methods and pre-payments
    QList<OrderPaymentMethod> featuredPaymentMethods() const;
    bool showFeaturedPaymentMethods() const;
    bool isFeaturedPaymentMethodButtonEnabled(const OrderPaymentMethod& method) const;
    bool hasPrePaymentPaymentMethod() const;
    bool hasRefundablePrePayments() const;
    std::optional<Settlement> getNewestOrderLineReceiptSettlement(const OrderLine& line) const;

    // ---- Deliveries
    std::optional<OrderDeliveryWithDetails> getDelivery(const QString& deliveryUid) const;
    QList<OrderDeliveryWithDetails> deliveriesWithDeliveryAddress() const;
    bool hasDeliveries() const { return !deliveriesWithDeliveryAddress().isEmpty(); }
    QList<OrderDeliveryWithDetails> storePickupDeliveries() const;
    bool hasDeliveryProviders() const;
    QList<OrderItem> deliverableItems() const;
    QList<OrderItem> deliverableItemsNotRequestedPurchaseOrder() const;
    bool hasItemsWithRequestPurchaseOrder() const;
    // Leaves out the delivery's own freight line.
    QList<OrderItem> getOrderItemsOnDelivery(const QString& deliveryUid) const;
    bool orderItemIsFreight(const OrderItem& item) const;
    bool isOnCollectedDelivery(const OrderItem& item) const;

    // ---- Other lookups
    std::optional<OrderItem> getOrderItem(const QString& orderItemUid) const;
    QList<OrderItem> getOrderItemsOnReceipt(const QString& orderReceiptUid) const;
    std::optional<Handling> selectedHandling() const;
    QList<QString> serialnumbersOnOrder() const;
    // All lines when the list is empty.
    QList<OrderItem> orderItemsMissingSerialnumber(const QList<QString>& orderItemUids) const;
    // The insurance line that covers the line, on this order or a linked one.
    std::optional<OrderItem> getInsuranceOrderItem(const OrderItem& item) const;
    // The line this insurance line covers.
    std::optional<OrderItem> getInsuredOrderItem(const OrderItem& item) const;

    // ---- Displayed lines (made once per state value)
    const QList<OrderLine>& getOrderLines(bool packComponentsInsideParent = false) const;
    std::optional<OrderLine> getOwnInsuranceLine(const OrderItem& item) const;
    QList<QString> selectableOrderLineUids() const;
    bool isOrderLineSelected(const OrderLine& line) const;
    bool isAnyOrderItemSelected() const { return !selectedOrderItemUids.isEmpty(); }
    bool areAllOrderLinesSelected() const;
    // false: none; true: all; none: some.
    std::optional<bool> allOrderLinesSelectedState() const;
    bool hasSelectedAllOrderLinesSince(const SaleState& previous) const;
    QList<OrderItem> selectedOrderItems() const;
    QList<SelectedOrderItemActionENUM> selectedOrderItemActions() const;
    bool isSelectedOrderItemActionDisabled(SelectedOrderItemActionENUM action) const;
    bool isAnySelectedOrderItemActionEnabled() const;
    std::optional<SelectedOrderItemActionENUM> firstEnabledSelectedOrderItemAction() const;
    bool orderItemCanDelete(const OrderItem& item) const;
    bool areAllSelectedItemsDeletable() const;
    QList<OrderItem> selectedDeletableOrderItems() const;
    bool orderLineCanEditPrice(const OrderLine& line) const;
    bool orderLineCanEditDiscount(const OrderLine& line) const;
    bool orderLineQuantityLimitedToOne(const OrderLine& line) const;
    bool orderLineCanIncreaseQuantity(const OrderLine& line) const;
    bool orderLineCanDecreaseQuantity(const OrderLine& line) const;
    bool orderLineCanEditQuantity(const OrderLine& line) const;
    ItemFlowSelection itemFlowSelectionOf(const QList<OrderItem>& items) const;
    ItemFlowSelection selectedItemFlowSelection() const { return itemFlowSelectionOf(selectedOrderItems()); }
    bool orderItemCanHaveItemFlow(const OrderItem& item) const { return itemFlowSelectionOf({item}).isAllowed(); }
    std::optional<DeliveryNotAllowedReason> deliveryNotAllowedReasonOf(const OrderItem& item) const;
    QList<MissingCustomerInfo> getMissingCustomerInfo(const QList<OrderItem>& items) const;
    bool hasRequiredCustomerInfo(const QList<OrderItem>& items) const
    {
        return getMissingCustomerInfo(items).isEmpty();
    }
    // Also the test that the sale has lines.
    bool canPark() const { return !getOrderLines().isEmpty(); }
    bool isRefundPrePaymentEnabled() const;
    bool isAddPrePaymentEnabled() const;

    bool operator==(const SaleState&) const = default;

private:
    QList<OrderLine> buildOrderLines(bool packComponentsInsideParent) const;
    std::optional<OrderDeliveryWithDetails> deliveryOfLine(const QString& deliveryUid, bool trimmed) const;
    std::optional<OrderItem> addonCounterpart(const OrderItem& item, OrderLinkTypeResponseENUM type) const;

    SaleOrderLinesCache m_linesCache;
};

} // namespace tallyra
