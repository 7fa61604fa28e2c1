#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "core/state/completer.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/repository/write_ways.h"
#include "features/address_form/address_form_data.h"
#include "features/customers/customer_dialogs_sale.h"
#include "features/sale/sale_cubit/sale_backend.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// The named arguments of adding a product line.
struct ProductAddOptions {
    // Minor units; none lets the backend price the line.
    std::optional<qint64> itemPrice{};
    bool requestPurchaseOrder = false;
    bool reserveStock = false;
    std::optional<QString> serialnumber;
    std::optional<QString> warehouseUid{};
};

// The named arguments of a price edit.
struct PriceChangeOptions {
    std::optional<QString> discountReasonCode;
    std::optional<QString> discountReference{};
    std::optional<qint64> itemCostPrice{};
    std::optional<QString> productName{};
};

// A place in the line of the operations that replace the open order. It waits for the one before
// it and lets the next one go when it ends.
class SaleOrderTurn {
public:
    SaleOrderTurn(std::optional<Completer<bool>> previous, Completer<bool> own)
        : m_previous(std::move(previous)), m_own(std::move(own))
    {}
    SaleOrderTurn(SaleOrderTurn&& other) noexcept
        : m_previous(std::move(other.m_previous)), m_own(std::exchange(other.m_own, std::nullopt))
    {}
    SaleOrderTurn& operator=(SaleOrderTurn&&) = delete;
    SaleOrderTurn(const SaleOrderTurn&) = delete;
    ~SaleOrderTurn()
    {
        if (m_own)
            m_own->complete(true);
    }

    // Completes when every operation started before this one has ended.
    QCoro::Task<void> wait();

private:
    std::optional<Completer<bool>> m_previous;
    std::optional<Completer<bool>> m_own;
};

// The one state holder of the open sale, shared by keyboard and touch mode for the whole run.
// It keeps the open order exactly as the backend answered and shows nothing itself; every
// operation publishes its progress and end in the state. The operations that replace the open
// order run one after another in the order they were started, so an older answer never
// overwrites a newer order; selection and flags publish at once.
class SaleCubit : public Cubit<SaleState>, public CustomerDialogsSale {
    Q_OBJECT
public:
    // How often the order is read again while an add whose answer was lost may still land.
    static constexpr int kLandingLookMs = LandingLook::kLookMs;

    static std::shared_ptr<SaleCubit> create(SaleBackend backend);

    // Starts the sale after a sign-in: reads the delivery providers, then restores the till's last
    // open order in the background. Completes before the restore.
    QCoro::Task<void> onInit();
    // Opens an order; with updatedOrder that order is taken as read.
    QCoro::Task<void> onOpenOrder(QString orderUid, QString storeUid, bool returnMode = false,
                                  std::optional<Order> updatedOrder = std::nullopt);
    // Ends the open order by the action, then opens the other one. Stops with the current order
    // still open when ending it failed.
    QCoro::Task<void> onOrderReplaced(OrderActionENUM action, Order order);
    // Reads the open order again. A failing read reaches the caller.
    QCoro::Task<void> onRefreshOrder();
    void onResetStateToInitial();
    void onOrderSettled();
    QCoro::Task<void> onCreateNewOrder(bool returnMode, bool createNextAsVatFree);

    void onReturnModeSet(bool value);
    void onCreateNextVatFreeSet(bool value);
    void onCreateNextVatFreeToggled();
    void onSetDisplayGrossProfit(bool value);

    // ---- The order as a whole
    QCoro::Task<void> onOrderParked(std::optional<api::DateTime> overrideValidUntil = std::nullopt);
    // Parks the open order with its status alone (its validity left as it is), as the log-out does.
    QCoro::Task<void> onOrderParkedAsItIs();
    QCoro::Task<void> onOrderConfirmed();
    // A park or a confirmation of the open order is asked for and not done yet (it may wait for
    // its turn): what follows a line added meanwhile offers nothing more on that order.
    bool isEndingOrder() const { return m_endingOrder > 0; }
    QCoro::Task<void> onOrderDeleted();
    QCoro::Task<void> onChangeTypeToOrder();
    QCoro::Task<void> onOfferValidUntilDateUpdated(QDateTime date);
    // None leaves a note as it is.
    QCoro::Task<void> onOrderNoteUpdated(std::optional<QString> internalNote, std::optional<QString> note);
    // Takes over an order another feature changed. A failing read reaches the caller.
    QCoro::Task<void> onUpdateOrder(Order order, bool updateDeliveries = false);
    // Reads the tenant's handlings once per run.
    QCoro::Task<void> onFetchHandlings();
    // Sets the order's one handling; none removes every handling.
    QCoro::Task<void> onUpdateHandlingOnOrder(std::optional<Handling> handling);
    // Sends the order's PDF to the print dialog.
    QCoro::Task<void> onPrintOrderAsPdf();
    QCoro::Task<void> onSendReceiptToEmail(QString email);
    // Sends the open order's e-mail to the address: the banner text when it went; a failure is
    // thrown as it came, so a lost answer stays told from a refusal.
    QCoro::Task<QString> sendOrderEmail(QString email);
    QCoro::Task<void> onGetPaymentMethods();
    // Reads the selected customer's loyalty points; not twice at once.
    QCoro::Task<void> onFetchCustomerLoyaltyPoints();

    // ---- The order's customer
    // The customer was edited elsewhere: it becomes the selected one, no backend call.
    QCoro::Task<void> onCustomerUpdated(Customer customer) override;
    // Puts the addresses on the open order, creating one first when there is none (a failed
    // creation reaches the caller). Nothing happens when neither address differs from the order's.
    QCoro::Task<void> onOrderAddressesChanged(AddressFormData customerAddress,
                                              std::optional<AddressFormData> invoiceAddress = std::nullopt) override;

    // ---- What the customer dialogs read
    CubitBase& saleChanges() override { return *this; }
    std::optional<Order> saleOrder() const override { return state().order.data; }
    std::optional<Customer> saleSelectedCustomer() const override { return state().selectedCustomer; }
    AsyncState<> saleOrderAddressesUpdateState() const override { return state().orderAddressesUpdateState; }

    // ---- Adding lines
    // Creates the order first when the sale has none; the result lands in productAddState.
    QCoro::Task<void> onProductAdded(StoreProduct product, QList<OrderProductLineProperty> properties, qint64 quantity,
                                     ProductAddOptions options = {});
    // Needs an open order; never creates one.
    QCoro::Task<void> onProductAddonAdded(OrderItemAddon addon, std::optional<OrderItemLink> link,
                                          std::optional<QList<OrderProductLineProperty>> properties, qint64 quantity,
                                          bool reserveStock, std::optional<QString> serialnumber = std::nullopt);
    QCoro::Task<void> onProductInsuranceAdded(OrderItemAddon addon, QString insuredOrderItemUid,
                                              std::optional<QList<OrderProductLineProperty>> properties,
                                              qint64 quantity);
    // An empty list when the read fails (the failure is in orderItemAddonsFetchState).
    QCoro::Task<QList<OrderItemAddon>> onFetchAddons(QString orderItemUid);
    // Failures reach the caller.
    QCoro::Task<std::optional<OrderItemAddon>> onFetchAddonByProductUid(ProductLinkTypeENUM productLinkType,
                                                                        QString orderItemUid, QString productUid);
    QCoro::Task<StoreProduct> onFetchProductByUid(QString productUid);
    QCoro::Task<Order> onCreateOrderForAddons(Order order);
    static QString missingCustomerInfoText(bool customerPresent, bool severalLines,
                                           const QList<MissingCustomerInfo>& missing);

    // ---- Editing lines (quantities in hundredths, money in minor units)
    QCoro::Task<void> onOrderItemQuantityChanged(OrderItem item, qint64 quantity,
                                                 std::optional<QString> serialnumber = std::nullopt);
    // One piece more or less, never through zero; not awaited.
    void onOrderItemQuantityIncreased(const OrderItem& item);
    void onOrderItemQuantityDecreased(const OrderItem& item);
    QCoro::Task<void> onOrderItemPriceChanged(OrderItem item, qint64 newPrice, PriceChangeOptions options = {});
    static std::optional<DeviceReason> orderItemPriceReductionReason(const OrderItem& item,
                                                                     const QList<DeviceReason>& reasons);
    QCoro::Task<void> onOrderItemNoteUpdated(QString note, OrderItem item);
    QCoro::Task<void> onOrderItemNoteDeleted(OrderItem item);
    // reservationType none-given is not sent.
    QCoro::Task<void> onOrderItemSerialNumberChanged(OrderItem item,
                                                     std::optional<SalesReservationTypeENUM> reservationType,
                                                     QString serialnumber, std::optional<QString> warehouseUid);
    QCoro::Task<void> onUpdateDigitalProductActivationCode(QString code, OrderItem item);
    QCoro::Task<void> onOrderItemReservationChanged(OrderItem item);
    QCoro::Task<void> onBatchUpdateReservationTypeOnItemsToRequestPurchase();
    QCoro::Task<void> onOrderItemDeleted(OrderItem item);
    QCoro::Task<void> onDeleteSelectedOrderItems();
    QCoro::Task<void> onOrderItemSortOrderChanged(OrderItem item, qint64 sortOrder);
    void onOrderItemSelected(const OrderLine& line);
    void onSelectAllOrderItems();
    void onUnselectAllOrderItems();
    void onAllOrderItemsSelectionToggled();

    // ---- Customer and contact
    // Creates the order first when the sale has none (a failed creation reaches the caller).
    // True when the customer was set on the order.
    QCoro::Task<bool> onCustomerAdded(Customer customer);
    QCoro::Task<void> onCustomerRemoved();
    QCoro::Task<void> onCustomerContactAdded(CustomerContact contact);
    QCoro::Task<void> onCustomerContactRemoved();
    QCoro::Task<void> onSetCustomerAddressAsDeliveryAddress(QList<QString> deliveryUids);
    // Nothing is published; failures reach the caller.
    QCoro::Task<std::optional<Customer>> onFindCustomerExactMatch(QString query);

    QString tenantUid() const;
    QString myStoreUid() const;

    // ---- Steps shared with the other operations of the sale
    QCoro::Task<Order> internalCreateOrder();
    QCoro::Task<Order> internalGetOrder(QString orderUid, QString storeUid);
    QCoro::Task<QList<OrderDeliveryWithDetails>> internalGetDeliveries(QString orderUid, QString storeUid);
    QCoro::Task<QList<OrderAdditionalNote>> internalGetAdditionalNotes(QString orderUid, QString storeUid);
    // Never fails: an order that cannot be read is left out.
    QCoro::Task<QList<Order>> internalGetLinkedOrders(Order order, QList<Order> alreadyFetched = {});
    std::optional<api::DateTime> internalGetDefaultValidUntilForParking() const;
    // Completes when every write on the open order started before it has ended.
    QCoro::Task<void> whenOrderWritesEnded();

Q_SIGNALS:
    // A product line was added, after its complete state was published. Listeners that react to
    // that state may publish again at once, so one connected later can miss the complete state.
    void productAddCompleted();

protected:
    // A place in the line of the operations that replace the open order.
    SaleOrderTurn takeOrderTurn();

private:
    explicit SaleCubit(SaleBackend backend);
    int m_endingOrder = 0;
    void publish(const SaleState::Change& change) { emit(state().copyWith(change)); }
    const Order& requireOpenOrder() const;

    QCoro::Task<void> restoreLastOrder(SaleOrderTurn turn, DeviceInfo deviceInfo, QString lastOrderUid);
    void completeInitWithNoOrder(const DeviceInfo& deviceInfo);
    QCoro::Task<void> openOrder(QString orderUid, QString storeUid, bool returnMode, std::optional<Order> updatedOrder);
    // keepValidity: the status alone is sent.
    QCoro::Task<bool> parkOrder(std::optional<api::DateTime> overrideValidUntil, bool keepValidity = false);
    QCoro::Task<bool> confirmOrder();
    QCoro::Task<bool> deleteOrder();
    QCoro::Task<QList<ReceiptResponse>> getOrderReceipts(Order order);
    QCoro::Task<void> deleteOrderReceipt(ReceiptResponse receipt);

    QCoro::Task<void> addProductToOrder(Order order, std::optional<OrderItemLink> link, QString productUid,
                                        std::optional<QList<OrderProductLineProperty>> properties, qint64 quantity,
                                        std::optional<OrderItemAddon> addon, std::optional<StoreProduct> product,
                                        ProductAddOptions options);
    QCoro::Task<void> updateOrderItem(OrderItem item, OrderItemUpdate update,
                                      std::optional<OrderLineUpdateResultData> result);
    QCoro::Task<void> changeOrderItemPrice(OrderItem item, qint64 newPrice, PriceChangeOptions options);
    QCoro::Task<void> deleteOrderItem(OrderItem item);
    QCoro::Task<void> changeOrderItemReservation(OrderItem item);
    QCoro::Task<bool> addCustomerToOrder(Customer customer, Order order);
    QCoro::Task<void> internalDeleteDelivery(QString deliveryUid);
    void updateLocalOrderItems(QList<OrderItem> items);
    void publishSelection(QList<QString> uids);
    // Runs the work when every order write started before it has ended.
    QCoro::Task<void> inOrderTurn(std::function<QCoro::Task<void>()> work);
    // The open order to write on. After a write whose outcome is not known the order is read and
    // shown first; a failing read reaches the caller, so nothing is written on a stale order.
    QCoro::Task<Order> orderForWrite();
    // After a failed write on the order: when it may have been done all the same (its answer was
    // lost), the order as the backend holds it, read at once; none when it was not or when that
    // read fails too (the next write then reads it first).
    // Unless told not to, a write not seen in that read is then looked for while it may still land.
    QCoro::Task<std::optional<Order>> orderAfterFailedWrite(std::exception_ptr failure, Order order,
                                                            bool lookWhileItMayLand = true);
    // In a handler of a failed write on the order: when it may have been done all the same, the next
    // write reads the order first, and the order is looked at until it changed or the write's time
    // to land has passed.
    void noteFailedOrderWrite();
    // Looks for a write on the order whose answer was lost: the order is read every look while it
    // is what it was before the write, and shown once it changed.
    void startLookingForOrderWrite(Order before);
    QCoro::Task<LandingSeen> lookForOrderWrite();
    // Parks, confirms or deletes the open order; false when it stays open. When the answer was
    // lost the order is read back: landed(held) gives the ending's result when the order as the
    // backend holds it (none: it holds no such order) shows the ending went through; while it does
    // not yet, the order is looked at until it does or the write's time to land has passed.
    template <class Result, class Call, class Landed>
    QCoro::Task<bool> endOpenOrder(std::optional<AsyncState<Result>> SaleState::Change::*field, bool leaveReturnMode,
                                   Call call, Landed landed);
    // What ends the sale once an ending whose answer was lost shows on the backend's order (none:
    // the order is gone); none while it does not.
    using EndingLanded = std::function<std::optional<SaleState::Change>(const std::optional<Order>& held)>;
    // The order as the backend holds it: none when it holds no such order; throws when unread.
    QCoro::Task<std::optional<Order>> heldOrder(QString orderUid, QString storeUid);
    void startLookingForOrderEnding(QString orderUid, QString storeUid, EndingLanded landed);
    QCoro::Task<LandingSeen> lookForOrderEnding(QString orderUid, QString storeUid, EndingLanded landed);

    // An add whose answer was lost while the order could not be read since: whether it made its
    // line is not known until the order is read.
    struct UnsettledAdd {
        QString orderUid;
        QString productUid;
        qint64 quantity = 0;
        std::optional<QString> serialnumber;
        QList<QString> itemUidsBefore;
        // The uid the add sent.
        QString lineUid;
    };
    // Publishes an add as done with the line it made.
    QCoro::Task<void> completeAdd(Order order, OrderItem made, std::optional<OrderItemLink> link,
                                  std::optional<StoreProduct> product, std::optional<OrderItemAddon> addon);

    SaleBackend m_backend;
    // The open order may differ from the backend's: a write's outcome was not known.
    bool m_orderNeedsReload = false;
    // Taken by the next add: the same add tried again is the unsettled one when the order read
    // before it holds that add's line.
    std::optional<UnsettledAdd> m_unsettledAdd;
    std::optional<Completer<bool>> m_lastTurn;
    // An add whose answer was lost and whose line the order did not hold yet: the order is read
    // again until the line shows or the add's time to land has passed.
    struct LandingAdd {
        UnsettledAdd add;
        // The last look read the order.
        bool read = false;
    };
    std::optional<LandingAdd> m_landingAdd;
    LandingLook m_landingLook;
    // The order as it was before a write whose answer was lost, while that write is looked for.
    std::optional<Order> m_orderBeforeLostWrite;
    LandingLook m_orderWriteLook;
    // An ending (park, confirm, delete) whose answer was lost, while it may still land.
    LandingLook m_orderEndingLook;
    // The uid of a new line, kept while the same add may be sent again.
    KeptUids m_lineUids;
    void startLookingForLandingAdd(UnsettledAdd add, QDateTime sentAt);
    QCoro::Task<LandingSeen> lookForLandingAdd();
    void endLookingForLandingAdd();
};

// The sale behind the customer dialogs' one: null when that is none or another.
inline std::shared_ptr<SaleCubit> saleCubitOf(const std::shared_ptr<CustomerDialogsSale>& sale)
{
    return std::dynamic_pointer_cast<SaleCubit>(sale);
}

} // namespace tallyra
