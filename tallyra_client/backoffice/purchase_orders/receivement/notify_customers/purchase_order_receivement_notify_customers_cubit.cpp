/*
 * Groups a delivery's reservations by customer order, reads each order, keeps the ones with a
 * notification number, and later sends one SMS request per selected row. Changes are made on a
 * copy of the state and emitted whole, so listeners see only finished steps. init() has to deliver
 * the rows before there is anything to select or send; onToggleOrderSelection() then builds the
 * selection that sendNotifications() works through, and markOrderAsNotified() records an SMS that
 * was sent outside this class. A failed order read, template read or SMS is caught where it
 * happens, so the remaining work goes on.
 */
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_cubit.h"

#include <QDebug>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/log_areas.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/template/transaction_template_response.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// The order's notification number is private to the order; the notify step is its reader.
struct OrderNotificationAccess {
    static std::optional<QString> mobile(const Order& order) { return order.getNotificationMobile(); }
};

namespace {

// Used both to pick the template text in init() and as the type in the send request, so the
// preview and the message sent refer to the same template type.
const QString kNotifyDeliveryTemplate = QStringLiteral("SMS_DELIVERY_CONFIRMATION");

// Empty while the device has no info; the callers pass that on as it is.
QString notifyTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

QString notifyStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
}

} // namespace

std::shared_ptr<PurchaseOrderReceivementNotifyCustomersCubit>
PurchaseOrderReceivementNotifyCustomersCubit::create(PurchaseOrderReceivementNotifyCustomersRepositories repositories,
                                                     PurchaseOrder purchaseOrder, Receivement receivement)
{
    // init() takes a pointer to its own object first, so the cubit must already be held by a
    // shared_ptr when it is started.
    auto cubit = std::make_shared<PurchaseOrderReceivementNotifyCustomersCubit>(
        std::move(repositories), std::move(purchaseOrder), std::move(receivement));
    // Not awaited: the coroutine runs to its first suspension here, so the returned cubit is
    // already in progress, or complete when the delivery has no reservations.
    spawn(cubit->init(), QStringLiteral("notify customers load"));
    return cubit;
}

// The state is filled by position, receivement before purchase order, so a field added or moved in
// the struct must be matched here.
PurchaseOrderReceivementNotifyCustomersCubit::PurchaseOrderReceivementNotifyCustomersCubit(
    PurchaseOrderReceivementNotifyCustomersRepositories repositories, PurchaseOrder purchaseOrder,
    Receivement receivement)
    : Cubit(PurchaseOrderReceivementNotifyCustomersState{
        {}, {}, {}, {}, std::nullopt, {}, std::move(receivement), std::move(purchaseOrder)}),
      m_repositories(std::move(repositories))
{}

QCoro::Task<void> PurchaseOrderReceivementNotifyCustomersCubit::init()
{
    // Keeps the cubit alive across the awaits, after which state() is used again.
    auto self = selfPtr(this);
    {
        auto next = state();
        next.initStatus = AsyncState<>::inProgress();
        emit(std::move(next));
    }
    // Results collect in locals and reach the state in one emit at the end, so no half-filled list
    // is shown.
    std::exception_ptr failure;
    QList<OrderNotificationItem> rows;
    std::optional<QString> smsTemplate;
    try {
        // Grouped by order, in order of first appearance.
        QList<std::pair<QString, QList<OrderItemReservation>>> groups;
        for (const ReceivementItem& item : state().receivement.items)
            for (const OrderItemReservation& r : item.reservations) {
                // Reservations for orders A, B, A give two groups: A with two entries, then B with
                // one.
                auto it =
                    std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.orderUid; });
                if (it == groups.end())
                    groups.append({r.orderUid, {r}});
                else
                    it->second.append(r);
            }
        // Without reservations the load is complete with no rows, and neither orders nor templates
        // are read.
        if (groups.isEmpty()) {
            auto next = state();
            next.initStatus = AsyncState<>::complete();
            emit(std::move(next));
            co_return;
        }
        const QString tenant = notifyTenantUid();
        for (const auto& [orderUid, reservations] : groups) {
            // Held per order, so an order that can't be read costs only its own row and the loop
            // goes on.
            std::exception_ptr readFailure;
            try {
                // Tenant-wide: a reserved line may belong to another store's order.
                auto read = m_repositories.orders.getOrderByOrderUid(orderUid, tenant);
                Order order = co_await std::move(read);
                // An order without a notification number gets no row, so there can be fewer rows
                // than groups.
                if (const auto mobile = OrderNotificationAccess::mobile(order)) {
                    // Built before the order is moved into the row below, because it copies the
                    // customer uid out of it.
                    NotificationInfo info{
                        *mobile, order.customerUid.isEmpty() ? std::nullopt : std::optional(order.customerUid)};
                    rows.append({std::move(order), std::move(info), reservations, false});
                }
            } catch (...) {
                readFailure = std::current_exception();
            }
            if (readFailure)
                qCDebug(lcPurchasing).noquote() << "Notify customers: the order" << orderUid
                                                << "could not be read:" << exceptionMessage(readFailure);
        }
        // A missing template doesn't fail the load: smsTemplate stays empty and the rows are still
        // offered, since the send request carries the template's type and not its text.
        std::exception_ptr templateFailure;
        try {
            auto read = m_repositories.templates.listTransactionTemplates(tenant);
            const TransactionTemplateListResponse templates = co_await std::move(read);
            for (const TransactionTemplateResponse& t : templates.items)
                if (t.type == kNotifyDeliveryTemplate) {
                    smsTemplate = t.template_;
                    break;
                }
        } catch (...) {
            templateFailure = std::current_exception();
        }
        if (templateFailure)
            qCDebug(lcPurchasing).noquote()
                << "Notify customers: the templates could not be read:" << exceptionMessage(templateFailure);
    } catch (...) {
        failure = std::current_exception();
    }
    // Read again after the awaits, so that changes emitted in the meantime are not overwritten by
    // an old copy.
    auto next = state();
    if (failure) {
        next.initStatus = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        next.initStatus = AsyncState<>::complete();
        next.orderNotificationItems = std::move(rows);
        next.smsTemplate = std::move(smsTemplate);
    }
    emit(std::move(next));
}

void PurchaseOrderReceivementNotifyCustomersCubit::onToggleOrderSelection(const QString& orderUid)
{
    // remove() tells whether the uid was there, so one call both tests and deselects; a uid that
    // was not selected is added instead.
    auto next = state();
    if (!next.selectedOrderUids.remove(orderUid))
        next.selectedOrderUids.insert(orderUid);
    emit(std::move(next));
}

QCoro::Task<void> PurchaseOrderReceivementNotifyCustomersCubit::sendNotifications()
{
    auto self = selfPtr(this);
    // A copy of the rows, so ticking or unticking during the sends doesn't change this batch.
    const QList<OrderNotificationItem> selected = state().selectedOrders();
    if (selected.isEmpty())
        co_return;
    {
        auto next = state();
        next.sendNotificationStatus = AsyncState<>::inProgress();
        emit(std::move(next));
    }
    // Starts from the orders notified earlier, so the set grows from one batch to the next.
    QSet<QString> notified = state().notifiedOrderUids;
    QStringList failed;
    const QString store = notifyStoreUid();
    const QString tenant = notifyTenantUid();
    for (const OrderNotificationItem& row : selected) {
        NotificationCreateRequest request;
        request.messageType = MessageTypeENUM::sms;
        request.recipient = row.notificationInfo.mobile;
        request.templateType = kNotifyDeliveryTemplate;
        request.customerUid = row.notificationInfo.customerUid;
        request.orderUid = row.order.orderUid;
        request.purchaseOrderUid = state().purchaseOrder.purchaseOrderUid;
        request.receivementUid = state().receivement.receivementUid;
        // Set only after the await has returned, so an exception from the call or from the await
        // counts as failed.
        bool sent = false;
        try {
            auto send = m_repositories.notifications.sendNotification(std::move(request), store, tenant);
            co_await std::move(send);
            sent = true;
        } catch (...) {
            qCDebug(lcPurchasing).noquote() << "Notify customers: the SMS for" << row.order.orderUid
                                            << "failed:" << exceptionMessage(std::current_exception());
        }
        if (sent)
            notified.insert(row.order.orderUid);
        else
            failed << row.order.orderUid;
    }
    auto next = state();
    for (OrderNotificationItem& row : next.orderNotificationItems)
        if (notified.contains(row.order.orderUid))
            row = row.copyWith();
    const AppLocalizations& l = AppLocalizations::current();
    // Of three sends, one failure gives the singular text and two give the text with the count 2;
    // the successful rows are marked as notified either way.
    if (failed.isEmpty())
        next.sendNotificationStatus = AsyncState<>::complete();
    else if (failed.size() == 1)
        next.sendNotificationStatus = AsyncState<>::failed(l.failedToSendNotificationSms());
    else
        next.sendNotificationStatus = AsyncState<>::failed(l.failedToSendNotifications(int(failed.size())));
    next.notifiedOrderUids = std::move(notified);
    // Failed orders are deselected too and have to be ticked again for another try.
    next.selectedOrderUids.clear();
    emit(next);
    // The result is emitted once and followed by idle at once, so later changes such as a toggle
    // don't carry the old result again.
    next.sendNotificationStatus = AsyncState<>::idle();
    emit(std::move(next));
}

void PurchaseOrderReceivementNotifyCustomersCubit::markOrderAsNotified(const QString& orderUid)
{
    // Both the uid set and the row flag are updated, because sendNotifications() builds on the set
    // while the view reads the flag.
    auto next = state();
    next.notifiedOrderUids.insert(orderUid);
    for (OrderNotificationItem& row : next.orderNotificationItems)
        if (row.order.orderUid == orderUid)
            row = row.copyWith();
    emit(std::move(next));
}

} // namespace tallyra
