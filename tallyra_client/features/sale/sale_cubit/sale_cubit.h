#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "core/state/completer.h"
#include "core/state/cubit.h"
#include "features/customers/address_form_data.h"
#include "features/sale/sale_cubit/sale_backend.h"
#include "features/sale/sale_cubit/sale_state.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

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
class SaleCubit : public Cubit<SaleState> {
    Q_OBJECT
public:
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
    QCoro::Task<void> onOrderConfirmed();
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
    QCoro::Task<void> onGetPaymentMethods();
    // Reads the selected customer's loyalty points; not twice at once.
    QCoro::Task<void> onFetchCustomerLoyaltyPoints();

    // ---- The order's customer
    // The customer was edited elsewhere: it becomes the selected one, no backend call.
    QCoro::Task<void> onCustomerUpdated(Customer customer);
    // Puts the addresses on the open order, creating one first when there is none (a failed
    // creation reaches the caller). Nothing happens when neither address differs from the order's.
    QCoro::Task<void> onOrderAddressesChanged(AddressFormData customerAddress,
                                              std::optional<AddressFormData> invoiceAddress = std::nullopt);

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

protected:
    // A place in the line of the operations that replace the open order.
    SaleOrderTurn takeOrderTurn();

private:
    explicit SaleCubit(SaleBackend backend);
    void publish(const SaleState::Change& change) { emit(state().copyWith(change)); }
    const Order& requireOpenOrder() const;

    QCoro::Task<void> restoreLastOrder(SaleOrderTurn turn, DeviceInfo deviceInfo, QString lastOrderUid);
    void completeInitWithNoOrder(const DeviceInfo& deviceInfo);
    QCoro::Task<void> openOrder(QString orderUid, QString storeUid, bool returnMode, std::optional<Order> updatedOrder);
    QCoro::Task<bool> parkOrder(std::optional<api::DateTime> overrideValidUntil);
    QCoro::Task<bool> confirmOrder();
    QCoro::Task<bool> deleteOrder();
    QCoro::Task<QList<ReceiptResponse>> getOrderReceipts(Order order);
    QCoro::Task<void> deleteOrderReceipt(ReceiptResponse receipt);

    SaleBackend m_backend;
    std::optional<Completer<bool>> m_lastTurn;
};

} // namespace tallyra
