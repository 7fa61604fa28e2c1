#pragma once

// The one store of a payment dialog: every backend read and write of the session, each followed
// by a new snapshot published to the dialog's state holders.

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/device/unfinished_receipts.h"
#include "data/models/payment/settlement_requests.h"
#include "features/payment/payment_data.h"

namespace tallyra {

struct OrderCreate;
struct OrderReceiptTask;
class CustomerContactRepository;
class CustomerRepository;
class OrderRepository;
class ReceiptRepository;

// The backend calls of a payment session; the repositories' by default, fakes in tests.
struct PaymentSessionBackend {
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    std::function<QCoro::Task<OrderStatus>(QString orderUid, QString storeUid, QString tenantUid)> getOrderStatus;
    std::function<QCoro::Task<OrderPaymentMethodListResponse>(QString orderUid, QString storeUid, QString tenantUid,
                                                              std::optional<QList<QString>> orderItemUids)>
        listPaymentMethods;
    std::function<QCoro::Task<Customer>(QString customerUid, QString tenantUid)> getCustomer;
    std::function<QCoro::Task<CustomerContact>(QString contactUid, QString customerUid, QString tenantUid)>
        getCustomerContact;
    std::function<QCoro::Task<qint64>(QString orderUid, QString tenantUid)> getLoyaltyBalance;
    std::function<QCoro::Task<QList<OrderReceiptTask>>(QString receiptUid, QString storeUid, QString tenantUid,
                                                       std::optional<qint64> waitSeconds)>
        listReceiptTasks;
    std::function<QCoro::Task<QList<OrderReceiptTask>>(QString receiptUid, QString storeUid, QString tenantUid)>
        retryFailedReceiptTasks;
    std::function<QCoro::Task<ReceiptResponse>(ReceiptCreateRequest create, QString storeUid, QString tenantUid)>
        createReceipt;
    std::function<QCoro::Task<ReceiptResponse>(QString receiptUid, QString storeUid, QString tenantUid)> getReceipt;
    std::function<QCoro::Task<void>(QString receiptUid, QString storeUid, QString tenantUid)> deleteReceipt;
    std::function<QCoro::Task<void>(QString orderUid, QString settlementUid, QString storeUid, QString tenantUid)>
        deleteOrderSettlement;
    std::function<QCoro::Task<void>(QString receiptUid, QString settlementUid, QString storeUid, QString tenantUid)>
        deleteSettlementOnReceipt;
    std::function<QCoro::Task<Order>(OrderCreate update, QString orderUid, QString storeUid, QString tenantUid)>
        updateOrder;
    std::function<QCoro::Task<ReceiptResponse>(ReceiptCaptureCreateRequest capture, QString receiptUid,
                                               QString storeUid, QString tenantUid)>
        createCapture;
    // The device's tenant and store; throw when the device context is not loaded.
    std::function<QString()> tenantUid;
    std::function<QString()> deviceStoreUid;
    // The receipts this PC settled whose tasks it has not seen finish, kept in the device's store
    // for the next sign-in (the registration's uid filled in); none keeps nothing.
    std::function<QCoro::Task<void>(UnfinishedReceipt receipt)> noteUnfinishedReceipt;
    std::function<QCoro::Task<void>(QString receiptUid)> dropUnfinishedReceipt;

    // The repositories outlive the backend (the root context holds them).
    static PaymentSessionBackend of(const OrderRepository& orders, const ReceiptRepository& receipts,
                                    const CustomerRepository& customers, const CustomerContactRepository& contacts);
};

// A capture whose outcome is not known, kept whole for a resend.
struct PendingReceiptCapture {
    QString orderReceiptUid;
    QString storeUid;
    ReceiptCaptureCreateRequest request;
};

// Failure classifiers of a capture.
bool isCaptureInDoubt(const std::exception_ptr& failure);
bool isAuthorizedPaymentRefusal(const std::exception_ptr& failure);

class PaymentSessionRepository : public QObject {
    Q_OBJECT
public:
    PaymentSessionRepository(PaymentSessionBackend backend, PaymentDialogOptions options, QString orderUid,
                             QString storeUid);
    ~PaymentSessionRepository() override;

    const PaymentData& paymentData() const { return m_data; }
    const QString& orderUid() const { return m_orderUid; }
    const QString& storeUid() const { return m_storeUid; }
    // Needs a loaded order.
    const Order& order() const { return *m_data.order; }
    const std::optional<ReceiptResponse>& orderReceipt() const { return m_data.orderReceipt; }
    const std::optional<CustomerContact>& customerContact() const { return m_data.customerContact; }
    const std::optional<Settlement>& selectedPrePaymentSettlement() const
    {
        return m_data.options.prePaymentSettlement;
    }
    bool isPrePayment() const { return m_data.options.type == PaymentTypeENUM::prePayment; }
    bool hasCaptureInDoubt() const { return m_data.hasCaptureInDoubt; }
    const std::optional<Settlement>& settlementInProgress() const { return m_settlementInProgress; }
    const std::optional<PendingReceiptCapture>& pendingCapture() const { return m_pendingCapture; }
    bool isDisposed() const { return m_disposed; }
    // The number of snapshots published so far, and the number of the one being delivered now.
    quint64 publishedCount() const { return m_publishedCount; }
    quint64 deliveringNumber() const { return m_deliveringNumber; }

    QCoro::Task<PaymentData> loadData();
    QCoro::Task<Order> getOrder();
    QCoro::Task<OrderStatus> getOrderStatus();
    QCoro::Task<QList<Order>> getLinkedOrders();
    QCoro::Task<OrderPaymentMethodListResponse> getOrderPaymentMethods();
    QCoro::Task<Customer> getCustomer();
    QCoro::Task<CustomerContact> getCustomerContact();
    QCoro::Task<qint64> getLoyaltyBalanceForCustomerForOrder();
    QCoro::Task<QList<BasicOrderReceiptTask>> getOrderReceiptTasks(QString receiptUid,
                                                                   std::optional<qint64> waitSeconds = std::nullopt);
    QCoro::Task<QList<BasicOrderReceiptTask>> retryFailedReceiptTasks(QString receiptUid);
    QCoro::Task<ReceiptResponse> getOrderReceipt(std::optional<QString> receiptUid = std::nullopt);
    QCoro::Task<ReceiptResponse> createOrderReceiptForOpenOrderItems();
    QCoro::Task<void> deleteOrderReceipt();
    QCoro::Task<void> discardOrderReceipt();
    QCoro::Task<void> deleteOrderSettlement(Settlement settlement);
    QCoro::Task<void> updateOrderCustomer(Customer customer);
    QCoro::Task<void> updateOrderCustomerContact(CustomerContact contact);
    QCoro::Task<void> refreshOrderCustomer();
    // Sends a capture of a reserved web payment and keeps it while its outcome is in doubt.
    QCoro::Task<ReceiptResponse> sendCapture(PendingReceiptCapture capture);
    QCoro::Task<ReceiptResponse> resendCaptureInDoubt();
    void setSettlementInProgress(bool value);
    // A settlement seen complete on the receipt: the receipt stays noted in the device's store until
    // a read of its tasks finds them all done or dropNotedReceipts; failing to keep it is logged
    // and the payment goes on.
    QCoro::Task<void> noteSettledReceipt(QString receiptUid);
    // The seller went on without the tasks: what this session noted is let go.
    QCoro::Task<void> dropNotedReceipts();
    // Nothing is published afterwards; the snapshot can still be read.
    void dispose();

Q_SIGNALS:
    // Queued: delivered after the publishing step has finished.
    void published(const PaymentData& data);

private:
    void publish();
    QCoro::Task<ReceiptResponse> createReceiptForChosenLines();
    // Lets the note of the receipt go once none of its tasks waits or failed.
    QCoro::Task<void> dropNoteWhenFinished(QString receiptUid, QList<BasicOrderReceiptTask> tasks);

    PaymentSessionBackend m_backend;
    QString m_orderUid;
    QString m_storeUid;
    PaymentData m_data;
    std::optional<Settlement> m_settlementInProgress;
    std::optional<PendingReceiptCapture> m_pendingCapture;
    QStringList m_notedReceipts;
    bool m_disposed = false;
    quint64 m_publishedCount = 0;
    quint64 m_deliveringNumber = 0;
};

// The base of the payment dialog's state holders: the session store and at most one subscription.
template <class State>
class PaymentSessionCubit : public Cubit<State> {
public:
    PaymentSessionRepository& session() const { return *m_session; }
    const std::shared_ptr<PaymentSessionRepository>& sessionPtr() const { return m_session; }

    void close() override
    {
        unsubscribeFromPaymentSession();
        Cubit<State>::close();
    }

protected:
    PaymentSessionCubit(std::shared_ptr<PaymentSessionRepository> session, State initial)
        : Cubit<State>(std::move(initial)), m_session(std::move(session))
    {}

    // Only the snapshots published from now on: one still queued is older than what the store
    // holds now, and would take the state back.
    void subscribeToPaymentSession(std::function<void(const PaymentData&)> onData)
    {
        if (m_subscription)
            return;
        const PaymentSessionRepository* session = m_session.get();
        const quint64 from = session->publishedCount();
        m_subscription = QObject::connect(session, &PaymentSessionRepository::published, this,
                                          [session, from, onData = std::move(onData)](const PaymentData& d) {
                                              if (session->deliveringNumber() > from)
                                                  onData(d);
                                          });
    }
    void unsubscribeFromPaymentSession()
    {
        if (m_subscription)
            QObject::disconnect(m_subscription);
        m_subscription = {};
    }
    bool isSubscribed() const { return bool(m_subscription); }

private:
    std::shared_ptr<PaymentSessionRepository> m_session;
    QMetaObject::Connection m_subscription;
};

} // namespace tallyra
