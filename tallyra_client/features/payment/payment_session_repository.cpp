#include "features/payment/payment_session_repository.h"

#include <QMetaObject>
#include <vector>

#include "core/diagnostics/named_log.h"
#include "core/storage/key_value_store.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/order/order_requests.h"
#include "data/models/receipt/order_receipt_task.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

PaymentSessionBackend PaymentSessionBackend::of(const OrderRepository& orders, const ReceiptRepository& receipts,
                                                const CustomerRepository& customers,
                                                const CustomerContactRepository& contacts)
{
    PaymentSessionBackend b;
    b.getOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.getOrderStatus = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrderStatus(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.listPaymentMethods = [&orders](QString orderUid, QString storeUid, QString tenantUid,
                                     std::optional<QList<QString>> itemUids) {
        return orders.listAvailablePaymentMethodsForOrder(std::move(orderUid), std::move(storeUid),
                                                          std::move(tenantUid), std::move(itemUids));
    };
    b.getCustomer = [&customers](QString customerUid, QString tenantUid) {
        return customers.getCustomer(std::move(customerUid), std::move(tenantUid));
    };
    b.getCustomerContact = [&contacts](QString contactUid, QString customerUid, QString tenantUid) {
        return contacts.getCustomerContactOnCustomer(std::move(contactUid), std::move(customerUid),
                                                     std::move(tenantUid));
    };
    b.getLoyaltyBalance = [&orders](QString orderUid, QString tenantUid) {
        return orders.getLoyaltyProgramMemberBalanceForCustomerForOrder(std::move(orderUid), std::move(tenantUid));
    };
    b.listReceiptTasks = [&receipts](QString receiptUid, QString storeUid, QString tenantUid,
                                     std::optional<qint64> waitSeconds) {
        return receipts.listReceiptTasks(std::move(receiptUid), std::move(storeUid), std::move(tenantUid), waitSeconds);
    };
    b.retryFailedReceiptTasks = [&receipts](QString receiptUid, QString storeUid, QString tenantUid) {
        return receipts.retryFailedReceiptTasks(std::move(receiptUid), std::move(storeUid), std::move(tenantUid));
    };
    b.createReceipt = [&receipts](ReceiptCreateRequest create, QString storeUid, QString tenantUid) {
        return receipts.createReceiptOnOrder(std::move(create), std::move(storeUid), std::move(tenantUid));
    };
    b.getReceipt = [&receipts](QString receiptUid, QString storeUid, QString tenantUid) {
        return receipts.getReceipt(std::move(receiptUid), std::move(storeUid), std::move(tenantUid));
    };
    b.deleteReceipt = [&receipts](QString receiptUid, QString storeUid, QString tenantUid) {
        return receipts.deleteReceipt(std::move(receiptUid), std::move(storeUid), std::move(tenantUid));
    };
    b.deleteOrderSettlement = [&orders](QString orderUid, QString settlementUid, QString storeUid, QString tenantUid) {
        return orders.deleteOrderSettlement(std::move(orderUid), std::move(settlementUid), std::move(storeUid),
                                            std::move(tenantUid));
    };
    b.deleteSettlementOnReceipt = [&receipts](QString receiptUid, QString settlementUid, QString storeUid,
                                              QString tenantUid) {
        return receipts.deleteSettlementOnReceipt(std::move(receiptUid), std::move(settlementUid), std::move(storeUid),
                                                  std::move(tenantUid));
    };
    b.updateOrder = [&orders](OrderCreate update, QString orderUid, QString storeUid, QString tenantUid) {
        return orders.updateOrder(std::move(update), std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.createCapture = [&receipts](ReceiptCaptureCreateRequest capture, QString receiptUid, QString storeUid,
                                  QString tenantUid) {
        return receipts.createCaptureOnReceipt(std::move(capture), std::move(receiptUid), std::move(storeUid),
                                               std::move(tenantUid));
    };
    b.tenantUid = [] {
        const QString uid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        if (uid.isEmpty())
            throw std::runtime_error("The device context is not loaded");
        return uid;
    };
    b.deviceStoreUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
    b.noteUnfinishedReceipt = [](UnfinishedReceipt receipt) -> QCoro::Task<void> {
        DeviceManager& device = DeviceManager::instance();
        receipt.onboardingUid = device.currentOnboardingData().onboardingUid;
        KeyValueStore* store = device.storage().preferences();
        if (!store)
            co_return;
        auto noting = tallyra::noteUnfinishedReceipt(*store, std::move(receipt));
        co_await std::move(noting);
    };
    b.dropUnfinishedReceipt = [](QString receiptUid) -> QCoro::Task<void> {
        DeviceManager& device = DeviceManager::instance();
        KeyValueStore* store = device.storage().preferences();
        if (!store)
            co_return;
        auto dropping =
            tallyra::dropUnfinishedReceipt(*store, device.currentOnboardingData().onboardingUid, receiptUid);
        co_await std::move(dropping);
    };
    return b;
}

namespace {

const TallyraCoreApiException* coreFailureOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        // The exception object lives as long as the exception_ptr that holds it.
        return &e;
    } catch (...) {
        return nullptr;
    }
}

bool isRefusedByCore(const std::exception_ptr& failure)
{
    const TallyraCoreApiException* core = coreFailureOf(failure);
    return core && !isCaptureInDoubt(failure) && core->statusCode() >= 400 && core->statusCode() <= 499;
}

} // namespace

bool isCaptureInDoubt(const std::exception_ptr& failure)
{
    const TallyraCoreApiException* core = coreFailureOf(failure);
    if (!core)
        return true;
    if (core->statusCode() == 504)
        return true;
    const std::optional<QString> code = core->errorCode();
    if (code && !code->isEmpty())
        return *code == QLatin1String("ErrOrderReceiptPaymentGatewayCaptureUnconfirmed");
    return true;
}

bool isAuthorizedPaymentRefusal(const std::exception_ptr& failure)
{
    const TallyraCoreApiException* core = coreFailureOf(failure);
    return core && core->errorCode() == QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureFailed");
}

PaymentSessionRepository::PaymentSessionRepository(PaymentSessionBackend backend, PaymentDialogOptions options,
                                                   QString orderUid, QString storeUid)
    : m_backend(std::move(backend)), m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid))
{
    m_data.options = std::move(options);
}

PaymentSessionRepository::~PaymentSessionRepository() = default;

void PaymentSessionRepository::publish()
{
    if (m_disposed)
        return;
    PaymentData snapshot = m_data;
    const quint64 number = ++m_publishedCount;
    QMetaObject::invokeMethod(
        this,
        [this, number, snapshot = std::move(snapshot)] {
            if (m_disposed)
                return;
            m_deliveringNumber = number;
            Q_EMIT published(snapshot);
        },
        Qt::QueuedConnection);
}

void PaymentSessionRepository::dispose() { m_disposed = true; }

void PaymentSessionRepository::setSettlementInProgress(bool value)
{
    m_data.isSettlementInProgress = value;
    publish();
}

QCoro::Task<PaymentData> PaymentSessionRepository::loadData()
{
    if (m_data.options.type == PaymentTypeENUM::openOrder) {
        auto step1 = getOrderStatus();
        [[maybe_unused]] const auto step1Result = co_await std::move(step1);
    }
    auto step2 = getOrder();
    [[maybe_unused]] const auto step2Result = co_await std::move(step2);
    if (!m_data.order->addonLinksToOtherOrders().isEmpty()) {
        auto step3 = getLinkedOrders();
        [[maybe_unused]] const auto step3Result = co_await std::move(step3);
    }
    auto step4 = getOrderPaymentMethods();
    [[maybe_unused]] const auto step4Result = co_await std::move(step4);
    if (!m_data.order->customerUid.isEmpty()) {
        auto step5 = getCustomer();
        [[maybe_unused]] const auto step5Result = co_await std::move(step5);
    }
    if (!m_data.order->customerContact.customerContactUid.isEmpty()) {
        auto step6 = getCustomerContact();
        [[maybe_unused]] const auto step6Result = co_await std::move(step6);
    }
    if (m_data.hasLoyaltyPointsProgram()) {
        auto step7 = getLoyaltyBalanceForCustomerForOrder();
        [[maybe_unused]] const auto step7Result = co_await std::move(step7);
    }
    if (m_data.order->settleState == OrderSettleStateENUM::complete) {
        if (const std::optional<QString> last = m_data.lastReceiptUidOnOrder()) {
            auto step8 = getOrderReceiptTasks(*last);
            [[maybe_unused]] const auto step8Result = co_await std::move(step8);
        }
    }
    if (!m_data.options.orderReceipt) {
        if (m_data.order->hasSettlementsInProgress()) {
            const QList<Settlement>& all = m_data.order->settlements;
            for (auto it = all.crbegin(); it != all.crend(); ++it)
                if (it->state == SettlementStateENUM::inProgress) {
                    m_settlementInProgress = *it;
                    break;
                }
        }
        if (!m_data.orderReceipt && m_data.options.hasChosenItems()) {
            auto step9 = createReceiptForChosenLines();
            [[maybe_unused]] const auto step9Result = co_await std::move(step9);
        }
    } else {
        m_data.orderReceipt = m_data.options.orderReceipt;
        m_settlementInProgress.reset();
        for (const Settlement& s : m_data.orderReceipt->settlements)
            if (s.state == SettlementStateENUM::inProgress) {
                m_settlementInProgress = s;
                break;
            }
        publish();
    }
    // A copy: g++ 12 moves from a member named in co_return.
    PaymentData loaded = m_data;
    co_return loaded;
}

QCoro::Task<ReceiptResponse> PaymentSessionRepository::createReceiptForChosenLines()
{
    const QString tenant = m_backend.tenantUid();
    const QString deviceStore = m_backend.deviceStoreUid();
    // An earlier attempt may have made the receipt and lost the answer: the chosen lines are then
    // all on one receipt of the re-read order, which is read instead of made again.
    QString sharedReceipt;
    bool allOnOne = true;
    for (const OrderItem& chosen : m_data.options.chosenItems()) {
        QString on;
        for (const OrderItem& item : m_data.order->items)
            if (item.orderItemUid == chosen.orderItemUid)
                on = item.orderReceiptUid;
        if (on.isEmpty() || (!sharedReceipt.isEmpty() && on != sharedReceipt)) {
            allOnOne = false;
            break;
        }
        sharedReceipt = on;
    }
    if (allOnOne && !sharedReceipt.isEmpty()) {
        auto read = m_backend.getReceipt(sharedReceipt, deviceStore, tenant);
        ReceiptResponse receipt = co_await std::move(read);
        if (!receipt.isSettled()) {
            m_data.orderReceipt = receipt;
            publish();
            co_return receipt;
        }
    }
    ReceiptCreateRequest create;
    for (const OrderItem& chosen : m_data.options.chosenItems())
        create.orderItemUids.append(chosen.orderItemUid);
    auto task = m_backend.createReceipt(std::move(create), deviceStore, tenant);
    ReceiptResponse receipt = co_await std::move(task);
    m_data.orderReceipt = receipt;
    publish();
    co_return receipt;
}

QCoro::Task<Order> PaymentSessionRepository::getOrder()
{
    auto task = m_backend.getOrder(m_orderUid, m_storeUid, m_backend.tenantUid());
    Order order = co_await std::move(task);
    m_data.order = order;
    publish();
    co_return order;
}

QCoro::Task<OrderStatus> PaymentSessionRepository::getOrderStatus()
{
    auto task = m_backend.getOrderStatus(m_orderUid, m_storeUid, m_backend.tenantUid());
    OrderStatus status = co_await std::move(task);
    m_data.orderStatus = status;
    publish();
    co_return status;
}

QCoro::Task<QList<Order>> PaymentSessionRepository::getLinkedOrders()
{
    const QString tenant = m_backend.tenantUid();
    std::vector<QCoro::Task<Order>> reads;
    QSet<QString> seen;
    for (const OrderLinkType& link : m_data.order->addonLinksToOtherOrders()) {
        if (seen.contains(link.orderUid))
            continue;
        seen.insert(link.orderUid);
        reads.push_back(m_backend.getOrder(link.orderUid, link.storeUid, tenant));
    }
    // The reads run side by side once started; each is awaited in turn.
    QList<Order> linked;
    for (auto& read : reads) {
        try {
            linked.append(co_await std::move(read));
        } catch (...) {}
    }
    m_data.linkedOrders = linked;
    publish();
    co_return linked;
}

QCoro::Task<OrderPaymentMethodListResponse> PaymentSessionRepository::getOrderPaymentMethods()
{
    if (!m_data.order) {
        m_data.paymentMethods = OrderPaymentMethodListResponse{};
        publish();
        OrderPaymentMethodListResponse none;
        co_return none;
    }
    std::optional<QList<QString>> itemUids;
    if (m_data.options.hasChosenItems()) {
        itemUids = QList<QString>{};
        for (const OrderItem& item : m_data.options.chosenItems())
            itemUids->append(item.orderItemUid);
    }
    auto task = m_backend.listPaymentMethods(m_orderUid, m_storeUid, m_backend.tenantUid(), std::move(itemUids));
    OrderPaymentMethodListResponse answer = co_await std::move(task);
    const PaymentData& d = m_data;
    const qint64 remaining = d.settlementTotals().remaining;
    QList<OrderPaymentMethod> kept;
    for (const OrderPaymentMethod& m : answer.items) {
        const PaymentMethodCodeENUM code = m.paymentMethodCode;
        if ((code == PaymentMethodCodeENUM::invoice || code == PaymentMethodCodeENUM::twoInvoice)
            && d.hasInvoiceSettlementToPay())
            continue;
        if (!m.allowPrepayment && d.isPrePaymentAny())
            continue;
        if (code == PaymentMethodCodeENUM::prePayment) {
            if (d.order->settlementTotals.remainingPrePayment > 0)
                kept.append(m);
            continue;
        }
        if (remaining == 0 && m.minimumPaymentAmountOnOthers.sum() >= 1
            && (m.minimumPaymentAmount == 0 || d.minimumPaymentAmountIsSettled(m)))
            continue;
        kept.append(m);
    }
    answer.items = kept;
    m_data.paymentMethods = answer;
    publish();
    co_return answer;
}

QCoro::Task<Customer> PaymentSessionRepository::getCustomer()
{
    auto task = m_backend.getCustomer(m_data.order->customerUid, m_backend.tenantUid());
    Customer customer = co_await std::move(task);
    m_data.customer = customer;
    publish();
    co_return customer;
}

QCoro::Task<CustomerContact> PaymentSessionRepository::getCustomerContact()
{
    auto task = m_backend.getCustomerContact(m_data.order->customerContact.customerContactUid,
                                             m_data.order->customerUid, m_backend.tenantUid());
    CustomerContact contact = co_await std::move(task);
    m_data.customerContact = contact;
    publish();
    co_return contact;
}

QCoro::Task<qint64> PaymentSessionRepository::getLoyaltyBalanceForCustomerForOrder()
{
    if (!m_data.hasLoyaltyPointsProgram())
        co_return 0;
    qint64 balance = 0;
    try {
        auto task = m_backend.getLoyaltyBalance(m_orderUid, m_backend.tenantUid());
        balance = co_await std::move(task);
    } catch (...) {
        balance = 0;
    }
    m_data.loyaltyPointsBalanceOnOrder = balance;
    publish();
    co_return balance;
}

QCoro::Task<QList<BasicOrderReceiptTask>>
PaymentSessionRepository::getOrderReceiptTasks(QString receiptUid, std::optional<qint64> waitSeconds)
{
    auto task = m_backend.listReceiptTasks(receiptUid, m_storeUid, m_backend.tenantUid(), waitSeconds);
    const QList<OrderReceiptTask> tasks = co_await std::move(task);
    QList<BasicOrderReceiptTask> basic;
    for (const OrderReceiptTask& t : tasks)
        basic.append(BasicOrderReceiptTask::fromOrderReceiptTask(t));
    m_data.orderReceiptTasks = basic;
    publish();
    auto dropping = dropNoteWhenFinished(receiptUid, basic);
    co_await std::move(dropping);
    co_return basic;
}

QCoro::Task<QList<BasicOrderReceiptTask>> PaymentSessionRepository::retryFailedReceiptTasks(QString receiptUid)
{
    auto task = m_backend.retryFailedReceiptTasks(receiptUid, m_storeUid, m_backend.tenantUid());
    const QList<OrderReceiptTask> tasks = co_await std::move(task);
    QList<BasicOrderReceiptTask> basic;
    for (const OrderReceiptTask& t : tasks)
        basic.append(BasicOrderReceiptTask::fromOrderReceiptTask(t));
    m_data.orderReceiptTasks = basic;
    if (m_data.orderReceipt)
        m_data.orderReceipt = m_data.orderReceipt->updateTasks(basic);
    publish();
    auto dropping = dropNoteWhenFinished(receiptUid, basic);
    co_await std::move(dropping);
    co_return basic;
}

QCoro::Task<void> PaymentSessionRepository::noteSettledReceipt(QString receiptUid)
{
    if (receiptUid.isEmpty() || !m_backend.noteUnfinishedReceipt || m_notedReceipts.contains(receiptUid))
        co_return;
    m_notedReceipts.append(receiptUid);
    UnfinishedReceipt receipt;
    receipt.receiptUid = receiptUid;
    receipt.storeUid = m_data.orderReceipt && m_data.orderReceipt->orderReceiptUid == receiptUid
        ? m_data.orderReceipt->storeUid
        : m_storeUid;
    receipt.orderUid = m_orderUid;
    receipt.orderNumber = m_data.order ? m_data.order->orderNumber : QString();
    try {
        auto noting = m_backend.noteUnfinishedReceipt(std::move(receipt));
        co_await std::move(noting);
    } catch (...) {
        namedLog(lcPayment(), QStringLiteral("PaymentSessionRepository"),
                 QStringLiteral("the settled receipt could not be noted"), std::current_exception());
    }
}

QCoro::Task<void> PaymentSessionRepository::dropNotedReceipts()
{
    const QStringList noted = std::exchange(m_notedReceipts, QStringList());
    for (const QString& uid : noted) {
        if (!m_backend.dropUnfinishedReceipt)
            break;
        try {
            auto dropping = m_backend.dropUnfinishedReceipt(uid);
            co_await std::move(dropping);
        } catch (...) {
            namedLog(lcPayment(), QStringLiteral("PaymentSessionRepository"),
                     QStringLiteral("a noted receipt could not be let go"), std::current_exception());
        }
    }
}

QCoro::Task<void> PaymentSessionRepository::dropNoteWhenFinished(QString receiptUid, QList<BasicOrderReceiptTask> tasks)
{
    if (!m_backend.dropUnfinishedReceipt || !receiptTasksFinished(tasks))
        co_return;
    m_notedReceipts.removeAll(receiptUid);
    try {
        auto dropping = m_backend.dropUnfinishedReceipt(receiptUid);
        co_await std::move(dropping);
    } catch (...) {
        namedLog(lcPayment(), QStringLiteral("PaymentSessionRepository"),
                 QStringLiteral("a finished receipt could not be let go"), std::current_exception());
    }
}

QCoro::Task<ReceiptResponse> PaymentSessionRepository::getOrderReceipt(std::optional<QString> receiptUid)
{
    if (!receiptUid && !m_data.orderReceipt)
        throw std::logic_error("No receipt to read");
    const QString uid = receiptUid ? *receiptUid : m_data.orderReceipt->orderReceiptUid;
    const QString store = m_data.orderReceipt ? m_data.orderReceipt->storeUid
        : m_data.order                        ? m_data.order->storeUid
                                              : m_storeUid;
    auto task = m_backend.getReceipt(uid, store, m_backend.tenantUid());
    ReceiptResponse receipt = co_await std::move(task);
    m_data.orderReceipt = receipt;
    if (receipt.settleState == ReceiptStateENUM::complete) {
        m_pendingCapture.reset();
        m_data.hasCaptureInDoubt = false;
    }
    publish();
    co_return receipt;
}

QCoro::Task<ReceiptResponse> PaymentSessionRepository::createOrderReceiptForOpenOrderItems()
{
    ReceiptCreateRequest create;
    create.orderItemUids = m_data.openOrderItemUids();
    auto task = m_backend.createReceipt(std::move(create), m_data.order->storeUid, m_backend.tenantUid());
    ReceiptResponse receipt = co_await std::move(task);
    m_data.orderReceipt = receipt;
    publish();
    co_return receipt;
}

QCoro::Task<void> PaymentSessionRepository::deleteOrderReceipt()
{
    const ReceiptResponse receipt = *m_data.orderReceipt;
    const QString tenant = m_backend.tenantUid();
    std::exception_ptr failure;
    try {
        auto task = m_backend.deleteReceipt(receipt.orderReceiptUid, receipt.storeUid, tenant);
        co_await std::move(task);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A receipt the backend no longer holds is deleted: a repeat is refused as not found, and
    // after a lost answer the read-back tells.
    if (isNotFoundError(failure))
        co_return;
    auto reading = readBackAfter<std::optional<ReceiptResponse>>(failure, [this, receipt, tenant] {
        return heldOrNone<ReceiptResponse>([this, receipt, tenant] {
            return m_backend.getReceipt(receipt.orderReceiptUid, receipt.storeUid, tenant);
        });
    });
    const std::optional<std::optional<ReceiptResponse>> held = co_await std::move(reading);
    if (held && !*held)
        co_return;
    std::rethrow_exception(failure);
}

QCoro::Task<void> PaymentSessionRepository::discardOrderReceipt()
{
    auto step10 = deleteOrderReceipt();
    co_await std::move(step10);
    m_data = m_data.withoutOrderReceipt();
    publish();
}

QCoro::Task<void> PaymentSessionRepository::deleteOrderSettlement(Settlement settlement)
{
    const QString tenant = m_backend.tenantUid();
    if (m_data.orderReceipt) {
        auto task = m_backend.deleteSettlementOnReceipt(m_data.orderReceipt->orderReceiptUid, settlement.settlementUid,
                                                        m_storeUid, tenant);
        co_await std::move(task);
    } else {
        auto task = m_backend.deleteOrderSettlement(m_orderUid, settlement.settlementUid, m_storeUid, tenant);
        co_await std::move(task);
    }
    auto step11 = getOrder();
    [[maybe_unused]] const auto step11Result = co_await std::move(step11);
    if (m_data.orderReceipt) {
        auto step12 = getOrderReceipt();
        [[maybe_unused]] const auto step12Result = co_await std::move(step12);
    }
}

QCoro::Task<void> PaymentSessionRepository::updateOrderCustomer(Customer customer)
{
    OrderCreate update;
    update.customerUid = customer.customerUid;
    update.customerAddress = customer.toOrderAddressCreate();
    QList<CustomerAddress> invoiceAddresses;
    for (const CustomerAddress& a : customer.addresses)
        if (a.type == CustomerAddressTypeENUM::invoiceAddress)
            invoiceAddresses.append(a);
    const bool ownInvoiceAddress = invoiceAddresses.size() == 1 && !invoiceAddresses.first().email.isEmpty()
        && (!invoiceAddresses.first().firstname.isEmpty() || !invoiceAddresses.first().companyName.isEmpty());
    update.invoiceAddress = ownInvoiceAddress ? invoiceAddresses.first().toOrderAddressCreate()
                                              : OrderAddressCreate::fromCustomer(customer);
    auto task = m_backend.updateOrder(std::move(update), m_orderUid, m_storeUid, m_backend.tenantUid());
    Order order = co_await std::move(task);
    m_data.order = order;
    m_data.customer = customer;
    publish();
}

QCoro::Task<void> PaymentSessionRepository::updateOrderCustomerContact(CustomerContact contact)
{
    const QString tenant = m_backend.tenantUid();
    OrderCreate update;
    update.customerContactUid = contact.customerContactUid;
    auto task = m_backend.updateOrder(std::move(update), m_orderUid, m_storeUid, tenant);
    Order order = co_await std::move(task);
    auto read = m_backend.getCustomer(order.customerUid, tenant);
    Customer customer = co_await std::move(read);
    m_data.order = order;
    m_data.customer = customer;
    m_data.customerContact = contact;
    publish();
}

QCoro::Task<void> PaymentSessionRepository::refreshOrderCustomer()
{
    auto step13 = getCustomer();
    Customer customer = co_await std::move(step13);
    auto step14 = updateOrderCustomer(std::move(customer));
    co_await std::move(step14);
}

QCoro::Task<ReceiptResponse> PaymentSessionRepository::sendCapture(PendingReceiptCapture capture)
{
    // What was in doubt before this send; a failure that decides nothing leaves it so.
    const std::optional<PendingReceiptCapture> before = m_pendingCapture;
    m_pendingCapture = capture;
    std::exception_ptr failure;
    try {
        auto task =
            m_backend.createCapture(capture.request, capture.orderReceiptUid, capture.storeUid, m_backend.tenantUid());
        ReceiptResponse receipt = co_await std::move(task);
        m_pendingCapture.reset();
        m_data.hasCaptureInDoubt = false;
        m_data.orderReceipt = receipt;
        publish();
        co_return receipt;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCaptureInDoubt(failure)) {
        m_data.hasCaptureInDoubt = true;
    } else if (isAuthorizedPaymentRefusal(failure)) {
        m_pendingCapture.reset();
        m_data.hasCaptureInDoubt = false;
        QSet<QString> refused = m_data.refusedAuthorizedSettlementUids;
        refused.insert(capture.request.settlementUid);
        m_data.refusedAuthorizedSettlementUids = refused;
    } else if (isRefusedByCore(failure)) {
        m_pendingCapture.reset();
        m_data.hasCaptureInDoubt = false;
    } else {
        m_pendingCapture = before;
        m_data.hasCaptureInDoubt = before.has_value();
    }
    publish();
    std::rethrow_exception(failure);
}

QCoro::Task<ReceiptResponse> PaymentSessionRepository::resendCaptureInDoubt()
{
    if (!m_pendingCapture)
        throw std::logic_error("No capture in doubt");
    auto step15 = sendCapture(*m_pendingCapture);
    co_return co_await std::move(step15);
}

} // namespace tallyra
