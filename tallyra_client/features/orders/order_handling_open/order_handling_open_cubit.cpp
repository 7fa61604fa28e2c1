#include "features/orders/order_handling_open/order_handling_open_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/product_enums.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/template/transaction_template_response.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/exceptions.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "features/printer/printer_choice.h"
#include "features/serialnumber/serialnumber_item.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// The current state with the one-shot fields cleared.
OrderHandlingOpenState handlingNextOf(const OrderHandlingOpenState& current)
{
    OrderHandlingOpenState s = current;
    s.handlingSubmissionState = {};
    s.updateOrderHandlingStatusState = {};
    s.updateCustomerMessage.reset();
    return s;
}

// After a print: one that went through clears its mark; one whose answer was lost may have printed,
// so its next print asks first; a refusal leaves the mark as it was.
void notePrint(OrderHandlingOpenState& s, const QString& mark, const std::exception_ptr& failure)
{
    if (!failure)
        s.printMayHaveGone.removeAll(mark);
    else if (isWriteOutcomeUnknown(failure) && !s.printMayHaveGone.contains(mark))
        s.printMayHaveGone.append(mark);
}

// A repeated booking: the delivery has its shipment already.
bool isShipmentThere(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        return e.errorCode() == QStringLiteral("ErrShipmentExists");
    } catch (...) {
        return false;
    }
}

std::optional<HandlingStateENUM> handlingStateOf(const Order& order, const QString& orderHandlingUid)
{
    for (const OrderHandling& h : order.orderhandlings)
        if (h.orderHandlingUid == orderHandlingUid)
            return h.state;
    return std::nullopt;
}

std::optional<BasicPrinter> firstPickupLabelPrinter()
{
    const DeviceManager& device = DeviceManager::instance();
    if (!device.hasDeviceInfo())
        return std::nullopt;
    for (const BasicPrinter& p : device.deviceInfo().printers)
        if (p.type == PrinterTypeENUM::label && p.availablePrintActions.contains(AvailablePrintActionENUM::pickupLabel))
            return p;
    return std::nullopt;
}

} // namespace

OrderHandlingOpenCubit::OrderHandlingOpenCubit(Repositories repositories, Handling handling, QString orderUid,
                                               QString storeUid, QString orderHandlingUid)
    : GlobalItemsActionDialogCubit([&] {
          OrderHandlingOpenState s;
          s.handling = std::move(handling);
          s.hideFinishedItems = false;
          return s;
      }()),
      m_repositories(std::move(repositories)), m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid)),
      m_orderHandlingUid(std::move(orderHandlingUid))
{}

std::shared_ptr<OrderHandlingOpenCubit> OrderHandlingOpenCubit::create(Repositories repositories, Handling handling,
                                                                       QString orderUid, QString storeUid,
                                                                       QString orderHandlingUid)
{
    auto cubit = std::shared_ptr<OrderHandlingOpenCubit>(
        new OrderHandlingOpenCubit(std::move(repositories), std::move(handling), std::move(orderUid),
                                   std::move(storeUid), std::move(orderHandlingUid)));
    spawn(cubit->onInit(), QStringLiteral("OrderHandlingOpenCubit"));
    return cubit;
}

void OrderHandlingOpenCubit::publishState(OrderHandlingOpenState next)
{
    const bool complete = next.isOrderHandlingComplete();
    for (OrderHandlingOpenActionItem& line : next.allItems)
        line.handlingComplete = complete;
    publish(std::move(next));
}

QCoro::Task<void> OrderHandlingOpenCubit::onInit()
{
    auto self = selfPtr(this);
    OrderHandlingOpenState next = handlingNextOf(state());
    next.initStatus = AsyncState<>::inProgress();
    next.order = AsyncData<Order>::inProgress();
    next.submissionOptions.printPickupNote = next.shouldPrintPickupLabels();
    publishState(next);
    try {
        const QString tenantUid = orderActionTenantUid();
        auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
        const Order order = co_await std::move(reading);
        next = handlingNextOf(state());
        next.order = AsyncData<Order>::complete(order);
        publishState(next);

        QList<OrderHandlingOpenActionItem> lines;
        for (const OrderItem& line : order.items) {
            OrderHandlingOpenActionItem item;
            item.item = line;
            item.input = OrderHandlingOpenActionInputDetails::fromOrderItem(line);
            lines.append(item);
        }
        auto listing = m_repositories.orders.listDeliveriesForAnOrder(m_orderUid, m_storeUid, tenantUid);
        const OrderDeliveryListResponse deliveries = co_await std::move(listing);
        QString source;
        bool arrivedOnly = false;
        const Handling& handling = state().handling;
        if (!handling.templateUidForComplete.isEmpty()) {
            auto fetching = m_repositories.templates.getTransactionTemplate(handling.templateUidForComplete, tenantUid);
            const TransactionTemplateResponse found = co_await std::move(fetching);
            CustomerMessagePlaceholders values;
            values.orderNumber = order.orderNumber;
            values.customerName = order.customerAddress.displayName;
            values.customerMobile = order.customerAddress.mobile;
            values.customerEmail = order.customerAddress.email.value_or(QString());
            if (DeviceManager::instance().hasDeviceInfo()) {
                const Store& store = DeviceManager::instance().deviceInfo().storeInfo;
                values.storeAddress = storeAddressText(store.address, store.postalCode, store.city);
                values.storeName = store.name;
                values.storePhone = store.phone;
                values.storeEmail = store.email;
            }
            source = fillCustomerMessageSource(found.template_, values);
            arrivedOnly = isArrivedOnlyTemplateType(found.type);
        }
        next = handlingNextOf(state());
        next.allItems = lines;
        next.deliveries = deliveries.items;
        next.customerMessageSource = source;
        next.customerMessageArrivedOnly = arrivedOnly;
        const bool hasTemplate = next.hasCompleteTemplate();
        QString message;
        if (hasTemplate) {
            const CustomerMessageProducts built = next.customerMessageFromItems();
            message = built.message;
            next.customerMessageTemplate = built.message;
            next.customerMessageProductLines = built.lines;
            next.customerMessageFieldProductLines = built.lines;
            next.customerMessageProductNames = built.names;
            next.customerMessageFieldProductNames = built.names;
        }
        const DeviceManager& device = DeviceManager::instance();
        const bool sms = device.hasDeviceInfo() && device.deviceInfo().tenantHasSMSExtension();
        next.submissionOptions = next.submissionOptions.withCustomerMessageDefaults(
            message, order.customerAddress.email.value_or(QString()), sms, hasTemplate, order.customerAddress.mobile);
        next.submissionOptions.pickupNotePrinter = firstPickupLabelPrinter();
        publishState(next);

        QList<QString> productUids;
        for (const OrderHandlingOpenActionItem& l : state().unfinishedItems())
            if (!productUids.contains(l.item.productUid))
                productUids.append(l.item.productUid);
        WarehouseStockDetailsByProduct stock;
        if (!productUids.isEmpty()) {
            auto stocking = m_repositories.stock.getWarehouseStockDetailsForProducts(
                WarehouseAccessRoleENUM::reserve, productUids, orderActionStoreUid(), tenantUid);
            stock = co_await std::move(stocking);
        }
        next = handlingNextOf(state());
        next.warehouseStockDetails = stock;
        publishState(next);

        auto methods = m_repositories.deliveries.listDeliveryMethodsWithProvider(tenantUid);
        const DeliveryProviderWithMethodListResponse providers = co_await std::move(methods);
        next = handlingNextOf(state());
        next.deliveryProvidersWithMethods = providers.items;
        publishState(next);

        next = handlingNextOf(state());
        next.initStatus = AsyncState<>::complete();
        next.submissionOptions.createProfraktShippingLabel = !next.notCreatedProfraktDeliveries().isEmpty();
    } catch (...) {
        next = handlingNextOf(state());
        next.initStatus = AsyncState<>::failed(exceptionMessage(std::current_exception()));
    }
    publishState(next);
}

QCoro::Task<std::optional<OrderHandlingOpenActionItem>>
OrderHandlingOpenCubit::updateItem(OrderHandlingOpenActionItem line, OrderItemHandlingOpenUpdate update)
{
    auto self = selfPtr(this);
    const bool handled = update.handled.value_or(line.input.handled);
    const WarehouseInfo warehouse = update.warehouse.value_or(line.input.warehouse);
    const bool warehouseChanged = warehouse.uid != line.input.warehouse.uid;
    OrderHandlingOpenActionItem out = line;
    out.input.warehouse = warehouse;
    out.input.handled = handled;
    if (!handled) {
        out.input.serialnumber = line.item.serialnumber;
        co_return out;
    }
    const bool newMark = !line.input.handled && update.handled.value_or(false);
    const bool emptySerialAsked = update.serialnumber && update.serialnumber->isEmpty();
    const bool ask = out.requiresAdditionalInformation() && state().handling.requireSerialnumberForComplete
        && !warehouse.uid.isEmpty()
        && ((line.item.serialnumber.isEmpty() && newMark) || warehouseChanged || emptySerialAsked);
    if (!ask)
        co_return out;
    const SerialnumberItem request = SerialnumberItem::fromOrderItem(
        line.item, line.item.quantityOrdered < 0 ? AvailabilityTypeENUM::receive : AvailabilityTypeENUM::deliver,
        line.item.quantityReserved + line.item.quantityDelivered, !line.item.isSerialnumberRequiredOnSaleAndReceive(),
        orderActionStoreUid(), warehouse.uid);
    auto asking = requestSerialnumber(request);
    const SerialnumberInputResult answer = co_await std::move(asking);
    if (!answer.isValid())
        co_return std::nullopt;
    out.input.serialnumber = answer.serialnumbers().first();
    co_return out;
}

QCoro::Task<void> OrderHandlingOpenCubit::onItemChanged(QString orderItemUid, OrderItemHandlingOpenUpdate update)
{
    auto self = selfPtr(this);
    const std::optional<OrderHandlingOpenActionItem> line = state().getItem(orderItemUid);
    if (!line)
        co_return;
    auto updating = updateItem(*line, update);
    const std::optional<OrderHandlingOpenActionItem> changed = co_await std::move(updating);
    if (!changed)
        co_return;
    OrderHandlingOpenState next = handlingNextOf(state());
    next.allItems = getUpdatedItems(orderItemUid, *changed);
    publishState(next);
    onCustomerMessageItemsChanged();
}

QCoro::Task<void> OrderHandlingOpenCubit::onOrderItemWarehouseChanged(QString orderItemUid, WarehouseInfo warehouse)
{
    auto self = selfPtr(this);
    auto changing = onItemChanged(std::move(orderItemUid), {std::nullopt, std::nullopt, std::move(warehouse)});
    co_await std::move(changing);
}

void OrderHandlingOpenCubit::onCustomerMessageItemsChanged()
{
    const OrderHandlingOpenState& current = state();
    if (!current.hasCompleteTemplate())
        return;
    const CustomerMessageProducts fresh = current.customerMessageFromItems();
    if (fresh.lines == current.customerMessageProductLines && fresh.names == current.customerMessageProductNames
        && fresh.lines == current.customerMessageFieldProductLines
        && fresh.names == current.customerMessageFieldProductNames)
        return;
    const std::optional<QString> field = customerMessageWithNewProducts(
        current.customerMessageSource, current.customerMessageTemplate, current.submissionOptions.customerMessage,
        current.customerMessageFieldProductLines, current.customerMessageFieldProductNames, fresh);
    OrderHandlingOpenState next = handlingNextOf(current);
    next.customerMessageTemplate = fresh.message;
    next.customerMessageProductLines = fresh.lines;
    next.customerMessageProductNames = fresh.names;
    if (field) {
        next.customerMessageFieldProductLines = fresh.lines;
        next.customerMessageFieldProductNames = fresh.names;
        if (*field != current.submissionOptions.customerMessage) {
            next.submissionOptions.customerMessage = *field;
            next.updateCustomerMessage = *field;
        }
    }
    publishState(next);
}

// ---- Options ------------------------------------------------------------------------------------

void OrderHandlingOpenCubit::onCustomerMessageChanged(const QString& text)
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.customerMessage = text;
    publishState(next);
}

void OrderHandlingOpenCubit::onCustomerMobileChanged(const QString& text)
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.customerMobile = text;
    publishState(next);
}

void OrderHandlingOpenCubit::onCustomerEmailChanged(const QString& text)
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.customerEmail = text;
    publishState(next);
}

void OrderHandlingOpenCubit::onPickupPrinterChanged(std::optional<BasicPrinter> printer)
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.pickupNotePrinter = std::move(printer);
    publishState(next);
}

void OrderHandlingOpenCubit::onPrintPickupLabelsToggled()
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.printPickupNote = !next.submissionOptions.printPickupNote;
    publishState(next);
}

void OrderHandlingOpenCubit::onCreateProfraktShippingLabelsToggled()
{
    OrderHandlingOpenState next = handlingNextOf(state());
    next.submissionOptions.createProfraktShippingLabel = !next.submissionOptions.createProfraktShippingLabel;
    publishState(next);
}

void OrderHandlingOpenCubit::onSendSMSToggled() { onChannelToggled(true); }

void OrderHandlingOpenCubit::onSendEmailToggled() { onChannelToggled(false); }

void OrderHandlingOpenCubit::onChannelToggled(bool sms)
{
    OrderHandlingOpenState next = handlingNextOf(state());
    SubmissionOptions& o = next.submissionOptions;
    const OrderAddress address = next.order.data ? next.order.data->customerAddress : OrderAddress{};
    bool switchedOn = false;
    if (sms) {
        o.sendSMS = !o.sendSMS;
        switchedOn = o.sendSMS;
        if (switchedOn)
            o.customerMobile = address.mobile;
    } else {
        o.sendEmail = !o.sendEmail;
        switchedOn = o.sendEmail;
        if (switchedOn)
            o.customerEmail = address.email.value_or(QString());
    }
    const bool anyOn = o.sendSMS || o.sendEmail;
    o.customerMessage = anyOn ? next.customerMessageTemplate : QString();
    if (anyOn) {
        next.customerMessageFieldProductLines = next.customerMessageProductLines;
        next.customerMessageFieldProductNames = next.customerMessageProductNames;
    }
    next.updateCustomerMessage = o.customerMessage;
    publishState(next);
}

// ---- Completion ---------------------------------------------------------------------------------

QCoro::Task<std::optional<Order>> OrderHandlingOpenCubit::saveItemChanges()
{
    auto self = selfPtr(this);
    std::optional<Order> last;
    const QString tenantUid = orderActionTenantUid();
    const QList<OrderHandlingOpenActionItem> lines = state().allItems;
    const Order current = state().order.data.value_or(Order{});
    const QString orderUid = current.orderUid.isEmpty() ? m_orderUid : current.orderUid;
    const QString storeUid = current.storeUid.isEmpty() ? m_storeUid : current.storeUid;
    for (const OrderHandlingOpenActionItem& line : lines) {
        const bool warehouseToSave = line.isWarehouseChanged() && !line.input.warehouse.uid.isEmpty();
        const bool serialToSave = line.isSerialnumberChanged() && !line.input.serialnumber.isEmpty();
        if (line.item.isPaymentOnly() || !(warehouseToSave || serialToSave))
            continue;
        OrderItemUpdate update;
        update.serialnumber = line.input.serialnumber;
        update.warehouseUid = line.input.warehouse.uid;
        if (line.input.warehouse.uid != line.item.warehouseUid.value_or(QString()))
            update.reservationType = SalesReservationTypeENUM::warehouse;
        auto saving =
            m_repositories.orders.updateOrderItem(update, line.item.orderItemUid, orderUid, storeUid, tenantUid);
        last = co_await std::move(saving);
    }
    co_return last;
}

QCoro::Task<void> OrderHandlingOpenCubit::onSubmitted()
{
    auto self = selfPtr(this);
    const OrderHandlingOpenState start = state();
    if (start.selectedItems().isEmpty() || start.handlingSubmissionState.isInProgress())
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    std::optional<QString> refusal;
    if (start.handling.requireSerialnumberForComplete)
        for (const OrderHandlingOpenActionItem& line : start.selectedItems())
            if (line.requiresAdditionalInformation() && line.input.serialnumber.isEmpty()
                && line.input.warehouse.uid.isEmpty())
                refusal = l.orderHandlingOrderDeliveryMissingWarehouseError();
    if (!refusal)
        refusal = start.submissionOptions.missingRecipientError();
    if (refusal) {
        OrderHandlingOpenState next = handlingNextOf(start);
        next.handlingSubmissionState = AsyncState<>::failed(*refusal);
        publishState(next);
        co_return;
    }
    OrderHandlingOpenState next = handlingNextOf(start);
    next.handlingSubmissionState = AsyncState<>::inProgress();
    publishState(next);

    const QString tenantUid = orderActionTenantUid();
    std::optional<Order> freshest;
    Order order;
    try {
        if (start.anyItemHasWarehouseChanges() || start.anyItemHasSerialnumberChanges()) {
            auto saving = saveItemChanges();
            if (std::optional<Order> saved = co_await std::move(saving))
                freshest = std::move(saved);
        }
        // Landing later, the completion shows, but what goes with it (the messages, the prints) was
        // not sent: the submission is not told as done.
        auto completing = setHandlingState(HandlingStateENUM::complete, tenantUid, nullptr);
        order = co_await std::move(completing);
    } catch (...) {
        // The marks stay, so the same completion can be tried again.
        next = handlingNextOf(state());
        if (freshest)
            next.order = AsyncData<Order>::complete(*freshest);
        next.handlingSubmissionState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        publishState(next);
        co_return;
    }

    const SubmissionOptions options = start.submissionOptions;
    QStringList failures;
    std::optional<std::exception_ptr> pickupPrinted;
    const QString deviceStoreUid = orderActionStoreUid();
    if (options.shouldSendSMS()) {
        try {
            NotificationCreateRequest sms;
            sms.messageType = MessageTypeENUM::sms;
            sms.recipient = options.customerMobile;
            sms.message = options.customerMessage;
            sms.customerUid = order.customerUid;
            sms.orderUid = order.orderUid;
            auto sending = m_repositories.notifications.sendNotification(sms, deviceStoreUid, tenantUid);
            co_await std::move(sending);
        } catch (...) {
            failures << exceptionMessage(std::current_exception());
        }
    }
    if (options.shouldSendEmail()) {
        try {
            NotificationCreateRequest email;
            email.messageType = MessageTypeENUM::email;
            email.recipient = options.customerEmail;
            const std::optional<OrderHandling> entry = start.orderHandling();
            email.subject = (entry ? entry->name : start.handling.name) + QStringLiteral(" - ") + order.orderNumber;
            email.message = options.customerMessage;
            email.customerUid = order.customerUid;
            email.orderUid = order.orderUid;
            auto sending = m_repositories.notifications.sendNotification(email, deviceStoreUid, tenantUid);
            co_await std::move(sending);
        } catch (...) {
            failures << exceptionMessage(std::current_exception());
        }
    }
    if (options.printPickupNote) {
        const std::optional<QString> printerUid = options.pickupNotePrinter
            ? std::optional<QString>(options.pickupNotePrinter->printerUid)
            : pickAutoPrinterForAction(AvailablePrintActionENUM::pickupLabel);
        if (!printerUid) {
            failures << l.noPrintersSupportingAction(label(AvailablePrintActionENUM::pickupLabel));
        } else {
            try {
                OrderPrintRequest print;
                print.type = OrderPrintTypeENUM::pickup;
                print.printerUid = printerUid;
                print.orderHandlingUid = m_orderHandlingUid;
                auto printing = m_repositories.orders.printOrder(print, m_orderUid, m_storeUid, tenantUid);
                co_await std::move(printing);
                pickupPrinted = std::exception_ptr();
            } catch (...) {
                pickupPrinted = std::current_exception();
                failures << exceptionMessage(std::current_exception());
            }
        }
    }
    QList<OrderDelivery> shipped;
    if (options.createProfraktShippingLabel) {
        for (const OrderDelivery& delivery : start.notCreatedProfraktDeliveries()) {
            try {
                auto creating = createShipment(delivery.deliveryUid, tenantUid);
                shipped.append(co_await std::move(creating));
            } catch (...) {
                failures << exceptionMessage(std::current_exception());
            }
        }
    }
    next = handlingNextOf(state());
    next.order = AsyncData<Order>::complete(order);
    if (pickupPrinted)
        notePrint(next, printMark(OrderPrintTypeENUM::pickup), *pickupPrinted);
    for (const OrderDelivery& made : shipped) {
        next.deliveries.removeIf([&](const OrderDelivery& d) { return d.deliveryUid == made.deliveryUid; });
        next.deliveries.append(made);
    }
    for (OrderHandlingOpenActionItem& line : next.allItems)
        line.input.handled = false;
    next.handlingSubmissionState =
        failures.isEmpty() ? AsyncState<>::complete() : AsyncState<>::failed(failures.join(QLatin1Char('\n')));
    publishState(next);
}

QCoro::Task<void> OrderHandlingOpenCubit::onUpdateOrderHandlingStatus(HandlingStateENUM handlingState)
{
    auto self = selfPtr(this);
    OrderHandlingOpenState next = handlingNextOf(state());
    next.updateOrderHandlingStatusState = AsyncState<>::inProgress();
    publishState(next);
    try {
        auto updating = setHandlingState(handlingState, orderActionTenantUid(),
                                         &OrderHandlingOpenState::updateOrderHandlingStatusState);
        const Order order = co_await std::move(updating);
        next = handlingNextOf(state());
        next.order = AsyncData<Order>::complete(order);
        next.updateOrderHandlingStatusState = AsyncState<>::complete();
    } catch (...) {
        next = handlingNextOf(state());
        next.updateOrderHandlingStatusState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
    }
    publishState(next);
}

// ---- Notes and labels ---------------------------------------------------------------------------

QCoro::Task<void> OrderHandlingOpenCubit::printNote(OrderPrintTypeENUM type, QList<QString> orderItemUids,
                                                    QString printerUid, AsyncState<> OrderHandlingOpenState::*status)
{
    auto self = selfPtr(this);
    OrderHandlingOpenState next = handlingNextOf(state());
    next.*status = AsyncState<>::inProgress();
    publishState(next);
    std::exception_ptr failure;
    try {
        OrderPrintRequest print;
        print.type = type;
        print.orderItemUids = std::move(orderItemUids);
        print.printerUid = std::move(printerUid);
        print.orderHandlingUid = m_orderHandlingUid;
        auto printing = m_repositories.orders.printOrder(print, m_orderUid, m_storeUid, orderActionTenantUid());
        co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    next = handlingNextOf(state());
    next.*status = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    notePrint(next, printMark(type), failure);
    publishState(next);
}

QCoro::Task<void> OrderHandlingOpenCubit::onPrintPickupNote(QString printerUid)
{
    auto self = selfPtr(this);
    auto printing =
        printNote(OrderPrintTypeENUM::pickup, {}, std::move(printerUid), &OrderHandlingOpenState::printPickupNoteState);
    co_await std::move(printing);
}

QCoro::Task<void> OrderHandlingOpenCubit::onPrintPickNote(QString printerUid)
{
    auto self = selfPtr(this);
    const QList<QString> uids = state().pickNoteItemUids();
    if (uids.isEmpty())
        co_return;
    auto printing = printNote(OrderPrintTypeENUM::picknote, uids, std::move(printerUid),
                              &OrderHandlingOpenState::printPickNoteState);
    co_await std::move(printing);
}

QCoro::Task<void> OrderHandlingOpenCubit::onPrintShortageNote(QString printerUid)
{
    auto self = selfPtr(this);
    const QList<QString> uids = state().shortageNoteItemUids();
    if (uids.isEmpty())
        co_return;
    auto printing = printNote(OrderPrintTypeENUM::shortagenote, uids, std::move(printerUid),
                              &OrderHandlingOpenState::printShortageNoteState);
    co_await std::move(printing);
}

QCoro::Task<void> OrderHandlingOpenCubit::onPrintProfraktShippingLabels(QString deliveryUid)
{
    auto self = selfPtr(this);
    OrderHandlingOpenState next = handlingNextOf(state());
    next.printProfraktShippingLabelState = AsyncState<>::inProgress();
    publishState(next);
    const auto hasUid = [&](const QList<OrderDelivery>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const OrderDelivery& d) { return d.deliveryUid == deliveryUid; });
    };
    std::exception_ptr failure;
    bool printedLabel = false;
    try {
        const QString tenantUid = orderActionTenantUid();
        if (hasUid(state().alreadyCreatedProfraktDeliveries())) {
            printedLabel = true;
            auto printing =
                m_repositories.orders.printProfraktLabelForOrder(deliveryUid, m_orderUid, m_storeUid, tenantUid);
            co_await std::move(printing);
        } else if (hasUid(state().notCreatedProfraktDeliveries())) {
            auto creating = createShipment(deliveryUid, tenantUid);
            const OrderDelivery created = co_await std::move(creating);
            next = handlingNextOf(state());
            next.deliveries.removeIf([&](const OrderDelivery& d) { return d.deliveryUid == deliveryUid; });
            next.deliveries.append(created);
            publishState(next);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    next = handlingNextOf(state());
    next.printProfraktShippingLabelState =
        failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    if (printedLabel)
        notePrint(next, deliveryUid, failure);
    publishState(next);
}

QString OrderHandlingOpenCubit::printMark(OrderPrintTypeENUM type)
{
    switch (type) {
    case OrderPrintTypeENUM::picknote:
        return QStringLiteral("picknote");
    case OrderPrintTypeENUM::shortagenote:
        return QStringLiteral("shortagenote");
    default:
        return QStringLiteral("pickup");
    }
}

// A repeat is refused as one that has its shipment already, so the booking is sent again safely;
// after a lost answer or that refusal the order's deliveries are read back, and the delivery
// holding a shipment is the one made (its label printed with it). Not there yet after a lost
// answer: the deliveries are looked at while it may land, and shown once it does.
QCoro::Task<OrderDelivery> OrderHandlingOpenCubit::createShipment(QString deliveryUid, QString tenantUid)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto creating =
            m_repositories.orders.createProfraktDeliveryForOrder(deliveryUid, m_orderUid, m_storeUid, tenantUid);
        co_return co_await std::move(creating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isWriteOutcomeUnknown(failure) && !isShipmentThere(failure))
        std::rethrow_exception(failure);
    const auto read = [deliveryUid, tenantUid](OrderHandlingOpenCubit& c) -> QCoro::Task<std::optional<OrderDelivery>> {
        auto listing = c.m_repositories.orders.listDeliveriesForAnOrder(c.m_orderUid, c.m_storeUid, tenantUid);
        const OrderDeliveryListResponse held = co_await std::move(listing);
        for (const OrderDelivery& d : held.items)
            if (d.deliveryUid == deliveryUid && d.shipping.shippingId)
                co_return d;
        co_return std::nullopt;
    };
    std::optional<OrderDelivery> made;
    bool readBack = false;
    try {
        auto reading = read(*this);
        made = co_await std::move(reading);
        readBack = true;
    } catch (...) {}
    if (made)
        co_return *made;
    if (readBack && isWriteOutcomeUnknown(failure))
        lookUntilChangedWhileOpen<std::optional<OrderDelivery>>(
            *this, m_shipmentLook, std::nullopt, read, [](OrderHandlingOpenCubit& c, std::optional<OrderDelivery> now) {
                OrderHandlingOpenState next = handlingNextOf(c.state());
                next.deliveries.removeIf([&](const OrderDelivery& d) { return d.deliveryUid == now->deliveryUid; });
                next.deliveries.append(*now);
                // Booked: its label printed with it.
                if (next.printProfraktShippingLabelState.isError())
                    next.printProfraktShippingLabelState = AsyncState<>::complete();
                c.publishState(next);
            });
    std::rethrow_exception(failure);
}

// Sets the handling's state and reads the order. After a lost answer the order is read back:
// holding the handling at that state, it is done; else the order is looked at while the change may
// land, and shown once the handling's state changes (status, when given, then ends as done).
QCoro::Task<Order> OrderHandlingOpenCubit::setHandlingState(HandlingStateENUM target, QString tenantUid,
                                                            AsyncState<> OrderHandlingOpenState::*status)
{
    auto self = selfPtr(this);
    m_handlingLook.stop();
    std::exception_ptr failure;
    try {
        OrderHandlingUpdateRequest update;
        update.state = target;
        auto updating = m_repositories.orderHandlings.updateOrderHandling(update, m_orderHandlingUid, m_orderUid,
                                                                          m_storeUid, tenantUid);
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        auto reading = m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid);
        co_return co_await std::move(reading);
    }
    auto reading = readBackAfter<Order>(
        failure, [this, tenantUid] { return m_repositories.orders.getOrder(m_orderUid, m_storeUid, tenantUid); });
    const std::optional<Order> held = co_await std::move(reading);
    if (held && handlingStateOf(*held, m_orderHandlingUid) == target)
        co_return *held;
    if (held)
        lookUntilChangedWhileOpen<std::optional<HandlingStateENUM>>(
            *this, m_handlingLook, handlingStateOf(*held, m_orderHandlingUid),
            [tenantUid](OrderHandlingOpenCubit& c) -> QCoro::Task<std::optional<HandlingStateENUM>> {
                auto reading = c.m_repositories.orders.getOrder(c.m_orderUid, c.m_storeUid, tenantUid);
                const Order now = co_await std::move(reading);
                c.m_lookedOrder = now;
                co_return handlingStateOf(now, c.m_orderHandlingUid);
            },
            [target, status](OrderHandlingOpenCubit& c, std::optional<HandlingStateENUM> now) {
                if (!c.m_lookedOrder)
                    return;
                OrderHandlingOpenState next = handlingNextOf(c.state());
                next.order = AsyncData<Order>::complete(*c.m_lookedOrder);
                if (now == target) {
                    if (target == HandlingStateENUM::complete)
                        for (OrderHandlingOpenActionItem& line : next.allItems)
                            line.input.handled = false;
                    if (status)
                        next.*status = AsyncState<>::complete();
                }
                c.publishState(next);
            });
    std::rethrow_exception(failure);
}

void OrderHandlingOpenCubit::close()
{
    m_shipmentLook.stop();
    m_handlingLook.stop();
    GlobalItemsActionDialogCubit::close();
}

} // namespace tallyra
