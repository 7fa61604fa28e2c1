/*
 * Drives the receiving of a purchase order: it loads the order with an optional existing
 * receivement, keeps the user's edits per order line, and writes them back as receivement lines
 * and sales reservations. New state goes out through publishChange, and a submit ends in onCreate
 * or onUpdate. An update rewrites the lines before the receivement's own fields, and reservations
 * are confirmed once the lines they attach to exist. The writes run one after another, and where
 * an answer may have been lost the backend is read again to learn the outcome. Quantities count in
 * hundredths, so one serial-numbered piece is 100.
 */
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"

#include <QDebug>
#include <QUuid>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/log_areas.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

using ReservationType = OrderItemsReservationUpdateReservationTypeENUM;

// Rethrows the stored exception to get at its type, since an exception_ptr cannot be inspected
// directly. The pointer must not be null, so callers test it first. Errors of another type, such
// as a lost connection, give false.
bool isNotFound(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

// A failure whose text is ours, not the backend's.
struct ReceivementFailure : std::runtime_error, UserFacingFailure {
    // The base class is initialised before m_text, so the text is converted for what() before it
    // is moved away.
    explicit ReceivementFailure(QString text) : std::runtime_error(text.toStdString()), m_text(std::move(text)) {}
    std::optional<QString> userMessage() const override { return m_text; }
    QString m_text;
};

// Identity is the order and its item. Quantity and reservation type are left out, so a reservation
// still matches itself after it has moved from the purchase order line to a receivement line.
bool samePair(const OrderItemReservation& a, const OrderItemReservation& b)
{
    return a.orderUid == b.orderUid && a.orderItemUid == b.orderItemUid;
}

// Flattens the confirmed reservations of several lines into one list, in line order and without
// removing duplicates. Reservations of other types are dropped.
QList<OrderItemReservation> confirmedOf(const QList<ReceivementItem>& items)
{
    QList<OrderItemReservation> out;
    for (const ReceivementItem& i : items)
        for (const OrderItemReservation& r : i.reservations)
            if (r.reservationType == SalesReservationTypeENUM::purchaseOrderConfirmed)
                out.append(r);
    return out;
}

// The result points into groups, so it is valid only while that list lives unchanged. Null means
// the order line has no receivement lines, which callers treat as an empty list.
const QList<ReceivementItem>* groupOf(const QList<std::pair<QString, QList<ReceivementItem>>>& groups,
                                      const QString& uid)
{
    for (const auto& g : groups)
        if (g.first == uid)
            return &g.second;
    return nullptr;
}

// An absent date stays absent, so clearing a date field passes through here unchanged.
std::optional<api::DateTime> endOfDayUtc(const std::optional<api::DateTime>& date)
{
    if (!date)
        return std::nullopt;
    return api::DateTime::fromQDateTime(endOfDateUtc(date->toQDateTime()));
}

} // namespace

std::shared_ptr<PurchaseOrderReceivementCubit>
PurchaseOrderReceivementCubit::create(PurchaseOrderReceivementRepositories repositories, QString purchaseOrderUid,
                                      QString storeUid, ReceivementModeENUM mode, std::optional<QString> receivementUid)
{
    // Loading starts once the shared pointer exists, not in the constructor, because onInit begins
    // by taking an owning pointer to the object. The caller gets the cubit back without waiting
    // for the load and follows its progress through the state.
    auto cubit = std::make_shared<PurchaseOrderReceivementCubit>(std::move(repositories), std::move(purchaseOrderUid),
                                                                 std::move(storeUid), mode, std::move(receivementUid));
    spawn(cubit->onInit(), QStringLiteral("PurchaseOrderReceivementCubit::onInit"));
    return cubit;
}

PurchaseOrderReceivementCubit::PurchaseOrderReceivementCubit(PurchaseOrderReceivementRepositories repositories,
                                                             QString purchaseOrderUid, QString storeUid,
                                                             ReceivementModeENUM mode,
                                                             std::optional<QString> receivementUid)
    : GlobalItemsActionDialogCubit(PurchaseOrderReceivementState::initial()), m_repositories(std::move(repositories)),
      m_purchaseOrderUid(std::move(purchaseOrderUid)), m_storeUid(std::move(storeUid)), m_mode(mode),
      m_receivementUid(std::move(receivementUid))
{}

// Fields not named in the change keep their current value, which is why callers list just what
// they alter. Values that belong together go into one change, so listeners do not see them half
// updated.
void PurchaseOrderReceivementCubit::publishChange(PurchaseOrderReceivementStateChange change)
{
    publish(state().copyWith(std::move(change)));
}

// Read anew for each request instead of being stored. Without device information the requests
// carry an empty tenant.
QString PurchaseOrderReceivementCubit::tenantUid() const
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// Reads the order, then the receivement if there is one, then the warehouses the user may receive
// into, and publishes the result in one change. A failure in one of these reads ends up in
// initStatus as a message, and none of the rows read so far are shown.
QCoro::Task<void> PurchaseOrderReceivementCubit::onInit()
{
    auto self = selfPtr(this);
    // The existing receivement is marked as loading just when a uid was given. Otherwise that
    // field is left out of the change, and the later submit takes the create path.
    publishChange(
        {.initStatus = AsyncState<>::inProgress(),
         .purchaseOrder = AsyncData<PurchaseOrder>::inProgress(),
         .existingReceivement = m_receivementUid ? std::optional(AsyncData<Receivement>::inProgress()) : std::nullopt,
         .mode = m_mode});
    std::exception_ptr failure;
    try {
        auto readOrder = m_repositories.purchases.getPurchaseOrder(m_purchaseOrderUid, m_storeUid, tenantUid());
        PurchaseOrder order = co_await std::move(readOrder);
        std::optional<Receivement> receivement;
        if (m_receivementUid) {
            auto read = m_repositories.receivements.getReceivement(*m_receivementUid, m_storeUid, tenantUid());
            receivement = co_await std::move(read);
        }
        // A new receivement gives empty groups, so the rows below get their input details from
        // nullopt, as do order lines that the existing receivement does not contain.
        const Groups groups = receivement ? receivement_rules::groupByPurchaseOrderLine(receivement->items) : Groups{};
        QList<PurchaseOrderReceivementActionItem> rows;
        for (const PurchaseOrderItem& line : order.items) {
            PurchaseOrderReceivementActionItem row;
            row.item = line;
            const QList<ReceivementItem>* group = groupOf(groups, line.purchaseOrderItemUid);
            row.input =
                receivement_rules::inputDetailsForExistingReceivement(group ? std::optional(*group) : std::nullopt);
            rows.append(row);
        }
        rows = receivement_rules::groupPackageItems(rows);

        const DeviceManager& device = DeviceManager::instance();
        const QString deviceStore = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
        auto listAccess =
            m_repositories.warehouses.listWarehouseAccess(deviceStore, tenantUid(), WarehouseAccessRoleENUM::receive);
        const WarehouseAccessListResponse access = co_await std::move(listAccess);
        // The warehouse of the existing receivement wins over the device's default one. Either is
        // selected only if it is in the access list. With no match the selection stays empty, and
        // the user has to choose before serial numbers can be asked for or a receivement created.
        QString wanted = receivement ? receivement->warehouse.warehouseUid : QString();
        if (wanted.isEmpty() && device.hasDeviceInfo())
            wanted = device.deviceInfo().storeInfo.defaultWarehouseUid;
        Wrapped<WarehouseAccess> selected;
        for (const WarehouseAccess& a : access.items) {
            if (!wanted.isEmpty() && a.warehouseUid == wanted) {
                selected.value = a;
                break;
            }
        }
        // A QHash does not keep its order, so the sequence of the order lines is stored beside it
        // in lineOrder. The order uids behind the reservations go into a set, as several
        // reservations can belong to one order.
        QHash<QString, QList<ReceivementItem>> byLine;
        QStringList lineOrder;
        QSet<QString> orderUids;
        for (const auto& [uid, items] : groups) {
            byLine.insert(uid, items);
            lineOrder.append(uid);
            for (const ReceivementItem& i : items)
                for (const OrderItemReservation& r : i.reservations)
                    orderUids.insert(r.orderUid);
        }
        PurchaseOrderReceivementStateChange change{
            .initStatus = AsyncState<>::complete(),
            .allItems = rows,
            .purchaseOrder = AsyncData<PurchaseOrder>::complete(order),
            .warehouses = access.items,
            .selectedWarehouse = selected,
            .originalReceivementItems = byLine,
            .originalReceivementItemOrder = lineOrder,
            .originalReservationOrderUids = orderUids,
        };
        // For a new receivement these fields stay out of the change, so it does not touch the
        // values of the initial state.
        if (receivement) {
            change.existingReceivement = AsyncData<Receivement>::complete(*receivement);
            change.packageSlip = Wrapped<QString>{receivement->packingList};
            change.expectedArrival = Wrapped<api::DateTime>{receivement->expectedArrival};
            change.expectedDispatch = Wrapped<api::DateTime>{receivement->expectedDispatch};
            change.supplierOrderReference = Wrapped<QString>{receivement->supplierOrderReference};
        }
        publishChange(std::move(change));
        // Runs after the publish because the check reads its rows and the selected warehouse from
        // the state. Confirming asks for no serial numbers, so that mode skips it.
        if (m_mode != ReceivementModeENUM::confirm) {
            auto askMissing = checkAndRequestMissingSerialNumbers();
            co_await std::move(askMissing);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publishChange({.initStatus = AsyncState<>::failed(exceptionMessage(failure))});
}

// Asks, one row after another, for serial numbers that a loaded quantity still lacks. Package
// parents, rows below a quantity of 1 and rows that already hold serial numbers are passed over. A
// question the user cancels leaves its row as it was and the loop goes on with the next.
QCoro::Task<void> PurchaseOrderReceivementCubit::checkAndRequestMissingSerialNumbers()
{
    auto self = selfPtr(this);
    // A copy, since the loop publishes new item lists while it is still walking through this one.
    const QList<PurchaseOrderReceivementActionItem> rows = state().allItems;
    for (const PurchaseOrderReceivementActionItem& row : rows) {
        if (row.isPackageParent() || row.input.quantity < 1 || !row.input.serialnumbers.isEmpty()
            || !row.requiresAdditionalInformation())
            continue;
        auto ask = getSerialNumbersForItem(row, row.input.quantity);
        const std::optional<QStringList> serials = co_await std::move(ask);
        if (!serials || isClosed())
            continue;
        // The row as it is now, so a change made while the question was open is not lost.
        const std::optional<PurchaseOrderReceivementActionItem> current = state().getItem(row.itemUid());
        if (!current)
            continue;
        const PurchaseOrderReceivementActionItem changed = current->copyWith(current->input.copyWith(*serials));
        publishChange({.allItems = getUpdatedItems(row.itemUid(), changed)});
    }
}

// The result has three meanings. An empty list says that none are needed, a filled list is the
// user's answer, and nullopt says that the question was cancelled or could not be asked. Callers
// must not treat nullopt as an empty list: updateItem drops the whole edit on it.
QCoro::Task<std::optional<QStringList>>
PurchaseOrderReceivementCubit::getSerialNumbersForItem(PurchaseOrderReceivementActionItem row, qint64 quantity)
{
    auto self = selfPtr(this);
    if (quantity == 0 || !row.item.isSerialnumberRequiredOnReceive() || m_mode == ReceivementModeENUM::confirm)
        co_return QStringList{};
    // Taken by value, so the request is filled from one warehouse even if the selection changes
    // later.
    const std::optional<WarehouseAccess> warehouse = state().selectedWarehouse.value;
    if (!warehouse) {
        // The question needs the warehouse the serial numbers go into.
        GlobalBanner::showWarningBanner(AppLocalizations::current().receivementChooseWarehouseFirst());
        co_return std::nullopt;
    }
    SerialnumberItem ask;
    ask.uid = row.item.productUid;
    ask.productUid = row.item.productUid;
    ask.productName = row.item.productName;
    ask.storeUid = warehouse->storeUid;
    ask.warehouseUid = warehouse->warehouseUid;
    ask.availabilityType = AvailabilityTypeENUM::receive;
    ask.expectedQuantity = quantity;
    // Serial numbers already entered go along with the question, while the expected quantity is
    // the new one. After raising a row from 200 to 300, the request carries two known numbers and
    // expects 300.
    ask.serialnumbers = row.input.serialnumbers;
    ask.skipAvailabilityCheck = false;
    auto request = requestSerialnumber(ask);
    const SerialnumberInputResult answer = co_await std::move(request);
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.serialnumbers();
}

// Works out the new row without publishing it. An unchanged update returns the row as it came, a
// refused or cancelled one returns nullopt, and the rest return a copy with new input details.
QCoro::Task<std::optional<PurchaseOrderReceivementActionItem>>
PurchaseOrderReceivementCubit::updateItem(PurchaseOrderReceivementActionItem row,
                                          PurchaseOrderItemReceivementUpdate update)
{
    auto self = selfPtr(this);
    const PurchaseOrderReceivementActionInputDetails& now = row.input;
    if (update.quantity == now.quantity && update.note == now.note
        && update.selectedReservations == now.selectedReservations)
        co_return row;
    // An update without a quantity acts as a toggle. A row at 300 is reset to empty input, its
    // note and reservations included, while a row at 0 passes this test and takes its unfinished
    // quantity in the next step.
    if (!update.quantity && now.quantity != 0)
        co_return row.copyWith(PurchaseOrderReceivementActionInputDetails::empty());
    const qint64 quantity = update.quantity.value_or(row.quantityUnfinished());
    const QString note = update.note.value_or(now.note);
    const QList<OrderItemReservation> reservations = update.selectedReservations.value_or(now.selectedReservations);
    // Customers' reservations must fit into what is received: with 300 reserved, a quantity of 200
    // is refused. The test comes before the serial number question, so the user is not asked for
    // numbers of an edit that cannot stand.
    if (quantity < receivement_rules::reservationsQuantity(reservations))
        co_return std::nullopt;
    auto ask = getSerialNumbersForItem(row, quantity);
    const std::optional<QStringList> serials = co_await std::move(ask);
    // A cancelled question discards the note and the reservations of this edit too, so the row
    // does not end up with a quantity whose serial numbers are missing.
    if (!serials)
        co_return std::nullopt;
    PurchaseOrderReceivementActionInputDetails next;
    next.quantity = quantity;
    next.serialnumbers = *serials;
    next.note = note;
    next.selectedReservations = reservations;
    co_return row.copyWith(next);
}

// An unknown row, a refused quantity and a cancelled question all end without a publish, so the
// screen keeps the last accepted values.
QCoro::Task<void> PurchaseOrderReceivementCubit::onItemChanged(QString itemUid,
                                                               PurchaseOrderItemReceivementUpdate update)
{
    auto self = selfPtr(this);
    const std::optional<PurchaseOrderReceivementActionItem> row = state().getItem(itemUid);
    if (!row)
        co_return;
    auto task = updateItem(*row, std::move(update));
    const std::optional<PurchaseOrderReceivementActionItem> changed = co_await std::move(task);
    if (!changed)
        co_return;
    publishChange({.allItems = getUpdatedItems(itemUid, *changed)});
}

// The picked day is moved to its end before it is stored. The wrapper lets the change say that the
// date is now empty, which differs from leaving the field out.
void PurchaseOrderReceivementCubit::onExpectedArrivalChanged(std::optional<api::DateTime> date)
{
    publishChange({.expectedArrival = Wrapped<api::DateTime>{endOfDayUtc(date)}});
}

void PurchaseOrderReceivementCubit::onExpectedDispatchChanged(std::optional<api::DateTime> date)
{
    publishChange({.expectedDispatch = Wrapped<api::DateTime>{endOfDayUtc(date)}});
}

void PurchaseOrderReceivementCubit::onPackageSlipChanged(QString text)
{
    publishChange({.packageSlip = Wrapped<QString>{std::move(text)}});
}

void PurchaseOrderReceivementCubit::onSupplierOrderReferenceChanged(QString text)
{
    publishChange({.supplierOrderReference = Wrapped<QString>{std::move(text)}});
}

void PurchaseOrderReceivementCubit::onWarehouseChanged(WarehouseAccess warehouse)
{
    publishChange({.selectedWarehouse = Wrapped<WarehouseAccess>{std::move(warehouse)}});
}

// A second toggle of the same column turns the direction round, and a different column starts
// ascending. Sorting by A, A, B therefore gives ascending, descending, ascending. The sorted rows
// go out together with the column and direction that produced them.
void PurchaseOrderReceivementCubit::onSortToggled(PurchaseOrderReceivementSortColumnENUM column)
{
    const PurchaseOrderReceivementState& s = state();
    const SortDirectionENUM direction = s.sortBy == column
        ? (s.sortDirection == SortDirectionENUM::asc ? SortDirectionENUM::desc : SortDirectionENUM::asc)
        : SortDirectionENUM::asc;
    publishChange({.allItems = receivement_rules::sortItems(s.allItems, column, direction),
                   .sortBy = std::optional(column),
                   .sortDirection = direction});
}

// Reads each order once, even if several reservations point to it. An order that cannot be read is
// logged and left out, so callers must expect uids without an entry in the result. One failure
// does not stop the remaining reads.
QCoro::Task<QHash<QString, Order>>
PurchaseOrderReceivementCubit::fetchOrdersForReservations(QList<OrderItemReservation> reservations)
{
    auto self = selfPtr(this);
    QStringList uids;
    for (const OrderItemReservation& r : reservations)
        if (!uids.contains(r.orderUid))
            uids.append(r.orderUid);
    QHash<QString, Order> orders;
    for (const QString& uid : uids) {
        std::exception_ptr failure;
        try {
            auto read = m_repositories.orders.getOrderByOrderUid(uid, tenantUid());
            orders.insert(uid, co_await std::move(read));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            qCDebug(lcPurchasing).noquote() << "Receiving: the order" << uid
                                            << "behind a reservation could not be read:" << exceptionMessage(failure);
    }
    co_return orders;
}

// Picks between update and create by whether a loaded receivement is in the state. Nothing happens
// without a selected row or while an earlier save is running.
QCoro::Task<void> PurchaseOrderReceivementCubit::onSubmitted()
{
    auto self = selfPtr(this);
    const PurchaseOrderReceivementState& s = state();
    // m_createCompleted closes the way after a finished create. That create leaves
    // existingReceivement untouched and clears the pending uid, so another submit would draw a new
    // uid and create a second receivement.
    if (!s.isAnySelected() || s.createReceivementState.isInProgress() || s.updateReceivementState.isInProgress()
        || m_createCompleted)
        co_return;
    if (s.existingReceivement.data) {
        auto update = onUpdate();
        co_await std::move(update);
    } else {
        auto create = onCreate();
        co_await std::move(create);
    }
}

// Sends the receivement with its lines in one request, confirms the reservations when in confirm
// mode, and reads the order again. Failures at any of these steps are published as a message, and
// the user can submit again under the same uid.
QCoro::Task<void> PurchaseOrderReceivementCubit::onCreate()
{
    auto self = selfPtr(this);
    // The uid is chosen on this side and put into the state before the first write. A failed
    // attempt leaves it there, so the retry repeats the same uid and the backend can recognise it
    // as a duplicate instead of storing a second receivement.
    const QString uid =
        state().pendingReceivementUid.value.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    publishChange({.createReceivementState = AsyncState<Receivement>::inProgress(),
                   .pendingReceivementUid = Wrapped<QString>{uid}});
    std::exception_ptr failure;
    try {
        const PurchaseOrderReceivementState s = state();
        // Thrown inside the try, so this takes the same way out as a backend error and resets the
        // in-progress state.
        if (!s.selectedWarehouse.value)
            throw ReceivementFailure(AppLocalizations::current().receivementChooseWarehouseFirst());
        ReceivementCreate create;
        create.receivementUid = uid;
        for (const PurchaseOrderReceivementActionItem& row : s.selectedItems()) {
            // A row without serial numbers becomes one line with its whole quantity; otherwise
            // there is one line of 100 per number. A quantity of 300 gives a single line of 300,
            // or three lines of 100 if three numbers were entered.
            if (row.input.serialnumbers.isEmpty()) {
                create.items.append(
                    {row.item.purchaseOrderItemUid, row.input.quantity, std::nullopt, std::nullopt, row.input.note});
                continue;
            }
            for (const QString& serial : row.input.serialnumbers)
                create.items.append({row.item.purchaseOrderItemUid, 100, serial, row.item.unitCost, row.input.note});
        }
        create.packingList = s.packageSlip.value;
        // Falls back to the uid the cubit was created with if the state holds no order.
        create.purchaseOrderUid = s.purchaseOrder.data ? s.purchaseOrder.data->purchaseOrderUid : m_purchaseOrderUid;
        create.status =
            m_mode == ReceivementModeENUM::confirm ? ReceivementStatusENUM::confirmed : ReceivementStatusENUM::received;
        create.warehouseUid = s.selectedWarehouse.value->warehouseUid;
        create.expectedArrival = s.expectedArrival.value;
        create.expectedDispatch = s.expectedDispatch.value;
        create.supplierOrderReference = s.supplierOrderReference.value;

        std::optional<Receivement> created;
        std::exception_ptr createFailure;
        try {
            auto write = m_repositories.receivements.createReceivement(create, m_storeUid, tenantUid());
            created = co_await std::move(write);
        } catch (...) {
            createFailure = std::current_exception();
        }
        if (createFailure) {
            // An earlier attempt got through although its answer was lost.
            if (!isDuplicateUidError(createFailure))
                std::rethrow_exception(createFailure);
            // The duplicate is resolved by reading what the earlier attempt stored, and the steps
            // below continue as if this attempt had created it. Other errors have already left for
            // the outer handler.
            auto read = m_repositories.receivements.getReceivement(uid, m_storeUid, tenantUid());
            created = co_await std::move(read);
        }
        // The lines must exist first, because reservations are confirmed onto their uids. There
        // are no earlier lines to compare with, hence the empty groups. The second read fetches
        // the receivement as it stands after the moves. If a move fails, the retry comes back here
        // through the duplicate branch.
        if (m_mode == ReceivementModeENUM::confirm) {
            auto confirm = updateReservations(*created, {});
            co_await std::move(confirm);
            auto read = m_repositories.receivements.getReceivement(created->receivementUid, m_storeUid, tenantUid());
            created = co_await std::move(read);
        }
        auto readOrder = m_repositories.purchases.getPurchaseOrder(m_purchaseOrderUid, m_storeUid, tenantUid());
        PurchaseOrder order = co_await std::move(readOrder);
        // Set after the last call that can fail, so a failed attempt can be repeated, and before
        // the publish, so a submit made in reaction to that change is already refused.
        m_createCompleted = true;
        publishChange({.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(order)),
                       .createReceivementState = AsyncState<Receivement>::complete(*created),
                       .pendingReceivementUid = Wrapped<QString>{}});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publishChange({.createReceivementState = AsyncState<Receivement>::failed(exceptionMessage(failure))});
}

// Saves in steps: read the current lines, bring them in line with the rows, move the reservations,
// then write the receivement's own fields. The steps are separate requests, so a failure can leave
// some of them done. A retry starts again from what the backend then holds. m_receivementUid must
// be set, which holds here because a loaded receivement exists only if a uid was given.
QCoro::Task<void> PurchaseOrderReceivementCubit::onUpdate()
{
    auto self = selfPtr(this);
    // A look started by an earlier lost save may still be running. It is stopped so that it does
    // not finish the old save while this one is writing.
    m_landingLook.stop();
    publishChange({.updateReceivementState = AsyncState<Receivement>::inProgress()});
    const QString uid = *m_receivementUid;
    std::exception_ptr failure;
    // These three live outside the try because the handling of a lost answer needs them
    // afterwards. An empty before means that the first read failed and nothing was written yet.
    std::optional<Receivement> before;
    Groups original;
    bool reservationsMoved = false;
    try {
        // The lines as the backend holds them now: a retry after a partly failed update must not
        // create again what the failed one created, nor delete what it deleted.
        auto readBefore = m_repositories.receivements.getReceivement(uid, m_storeUid, tenantUid());
        before = co_await std::move(readBefore);
        original = receivement_rules::groupByPurchaseOrderLine(before->items);
        {
            QHash<QString, QList<ReceivementItem>> byLine;
            QStringList order;
            for (const auto& [line, items] : original) {
                byLine.insert(line, items);
                order.append(line);
            }
            publishChange({.updateReceivementState = AsyncState<Receivement>::inProgress(),
                           .originalReceivementItems = byLine,
                           .originalReceivementItemOrder = order});
        }
        auto writeLines = updateModifiedReceivementItems(original);
        co_await std::move(writeLines);
        // When receiving, the reservations move before the status is written. The lines are read
        // again first, since lines created a moment ago have uids that are not known here. When
        // confirming, the flag stays false and finishUpdate does the move after the status is
        // written.
        if (m_mode == ReceivementModeENUM::receive) {
            auto read = m_repositories.receivements.getReceivement(uid, m_storeUid, tenantUid());
            const Receivement written = co_await std::move(read);
            auto moveReceived = updateReservations(written, original);
            co_await std::move(moveReceived);
            reservationsMoved = true;
        }
        const PurchaseOrderReceivementState s = state();
        ReceivementUpdate update;
        update.packingList = s.packageSlip.value;
        update.status =
            m_mode == ReceivementModeENUM::confirm ? ReceivementStatusENUM::confirmed : ReceivementStatusENUM::received;
        update.expectedArrival = s.expectedArrival.value;
        update.expectedDispatch = s.expectedDispatch.value;
        update.supplierOrderReference = s.supplierOrderReference.value;
        // Without a selection the warehouse is left out of the request instead of being sent as
        // empty.
        if (s.selectedWarehouse.value)
            update.warehouseUid = s.selectedWarehouse.value->warehouseUid;
        auto write = m_repositories.receivements.updateReceivement(uid, update, m_storeUid, tenantUid());
        Receivement updated = co_await std::move(write);
        auto finishing = finishUpdate(std::move(updated), original, reservationsMoved);
        co_await std::move(finishing);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Awaiting is not allowed inside a catch handler, so the exception is kept and dealt with
    // here. If the write may have reached the backend, the outcome is looked up before the save is
    // called failed; without a first read there is nothing to compare with.
    if (before && isWriteOutcomeUnknown(failure)) {
        auto settling = settleLostUpdate(failure, *before, original, reservationsMoved);
        co_await std::move(settling);
        co_return;
    }
    publishChange({.updateReceivementState = AsyncState<Receivement>::failed(exceptionMessage(failure))});
}

// The tail shared by a normal save and one whose answer was lost. It catches nothing, so each
// caller decides what a failure means. reservationsMoved keeps a move that is already done from
// being repeated.
QCoro::Task<void> PurchaseOrderReceivementCubit::finishUpdate(Receivement updated, Groups original,
                                                              bool reservationsMoved)
{
    auto self = selfPtr(this);
    if (!reservationsMoved) {
        auto moveConfirmed = updateReservations(updated, original);
        co_await std::move(moveConfirmed);
    }
    // The receivement passed in dates from before the reservation moves, so it is replaced by a
    // fresh read. The order is read again as well, and both are published in one change with the
    // completed state.
    auto read = m_repositories.receivements.getReceivement(updated.receivementUid, m_storeUid, tenantUid());
    updated = co_await std::move(read);
    auto readOrder = m_repositories.purchases.getPurchaseOrder(m_purchaseOrderUid, m_storeUid, tenantUid());
    PurchaseOrder order = co_await std::move(readOrder);
    publishChange({.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(order)),
                   .updateReceivementState = AsyncState<Receivement>::complete(std::move(updated))});
}

// Entered from a look that found the lost save in place after all. It is spawned with no caller
// waiting for it, so it has to catch its own failures and publish them. Marking the save as
// running first makes onSubmitted refuse a second one meanwhile.
QCoro::Task<void> PurchaseOrderReceivementCubit::finishLandedUpdate(Receivement updated, Groups original,
                                                                    bool reservationsMoved)
{
    auto self = selfPtr(this);
    publishChange({.updateReceivementState = AsyncState<Receivement>::inProgress()});
    std::exception_ptr failure;
    try {
        auto finishing = finishUpdate(std::move(updated), std::move(original), reservationsMoved);
        co_await std::move(finishing);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publishChange({.updateReceivementState = AsyncState<Receivement>::failed(exceptionMessage(failure))});
}

// Tells whether the backend's receivement matches what the user last submitted. It compares
// status, package slip, supplier reference, warehouse, quantities and serial numbers; notes and
// dates take no part. Fields that are empty in the state are passed over.
bool PurchaseOrderReceivementCubit::holdsSubmitted(const Receivement& held) const
{
    const PurchaseOrderReceivementState& s = state();
    const ReceivementStatusENUM status =
        m_mode == ReceivementModeENUM::confirm ? ReceivementStatusENUM::confirmed : ReceivementStatusENUM::received;
    if (held.status != status || (s.packageSlip.value && held.packingList != *s.packageSlip.value)
        || (s.supplierOrderReference.value && held.supplierOrderReference != *s.supplierOrderReference.value)
        || (s.selectedWarehouse.value && held.warehouse.warehouseUid != s.selectedWarehouse.value->warehouseUid))
        return false;
    const Groups lines = receivement_rules::groupByPurchaseOrderLine(held.items);
    for (const PurchaseOrderReceivementActionItem& row : s.allItems) {
        // Package parents are passed over here because updateModifiedReceivementItems does not
        // write lines for them either.
        if (row.isPackageParent())
            continue;
        const QList<ReceivementItem>* heldLines = groupOf(lines, row.itemUid());
        qint64 quantity = 0;
        QStringList serials;
        for (const ReceivementItem& line : heldLines ? *heldLines : QList<ReceivementItem>{}) {
            quantity += line.quantity;
            if (line.serialnumber)
                serials.append(*line.serialnumber);
        }
        // The lines of a row are added up, so three lines of 100 match an input of 300. A row that
        // is not selected must have nothing left, so one remaining line of 100 means its deletion
        // has not gone through.
        if (quantity != (row.isSelected() ? row.input.quantity : 0))
            return false;
        QStringList wanted = row.isSelected() ? row.input.serialnumbers : QStringList{};
        // Both lists are sorted because the backend may return the lines in another order. Rows
        // without entered numbers are judged by quantity alone.
        if (!wanted.isEmpty()) {
            wanted.sort();
            serials.sort();
            if (serials != wanted)
                return false;
        }
    }
    return true;
}

// Finds out what became of a save whose answer was lost. If the backend holds the submitted
// values, the remaining steps run and the save ends as saved. If not, the original failure is
// shown and a look goes on in the background.
QCoro::Task<void> PurchaseOrderReceivementCubit::settleLostUpdate(std::exception_ptr failure, Receivement before,
                                                                  Groups original, bool reservationsMoved)
{
    auto self = selfPtr(this);
    const QString uid = before.receivementUid;
    // Takes the cubit as an argument instead of capturing it, so the same function serves the
    // immediate read here and the later look, which passes in the cubit itself.
    const std::function<QCoro::Task<Receivement>(PurchaseOrderReceivementCubit&)> read =
        [uid](PurchaseOrderReceivementCubit& c) {
            return c.m_repositories.receivements.getReceivement(uid, c.m_storeUid, c.tenantUid());
        };
    auto reading = readBackAfter<Receivement>(failure, [this, read] { return read(*this); });
    const std::optional<Receivement> held = co_await std::move(reading);
    std::exception_ptr finishFailure;
    if (held && holdsSubmitted(*held)) {
        try {
            auto finishing = finishUpdate(*held, original, reservationsMoved);
            co_await std::move(finishing);
            co_return;
        } catch (...) {
            finishFailure = std::current_exception();
        }
    }
    // The message is that of the lost write, even when the write had landed and a finishing step
    // failed. In that case no look is started, as the receivement already holds the submitted
    // values and there is no landing to wait for.
    publishChange({.updateReceivementState = AsyncState<Receivement>::failed(exceptionMessage(failure))});
    if (finishFailure)
        co_return;
    // It may still land: once the receivement holds what was saved, the save ends as saved.
    lookUntilChangedWhileOpen<Receivement>(
        *this, m_landingLook, held.value_or(before), read,
        [original, reservationsMoved](PurchaseOrderReceivementCubit& c, Receivement now) {
            // The state may have moved on since the look began. A receivement that does not match
            // the current input is ignored, and so is one that arrives while another save is
            // running.
            if (!c.holdsSubmitted(now) || c.state().updateReceivementState.isInProgress())
                return;
            spawn(c.finishLandedUpdate(std::move(now), original, reservationsMoved),
                  QStringLiteral("PurchaseOrderReceivementCubit::finishLandedUpdate"));
        });
}

// Deleting a line twice ends the same way as deleting it once, which lets a repeated save go over
// lines that an earlier one already removed. Other failures are thrown on and stop the save.
QCoro::Task<void> PurchaseOrderReceivementCubit::deleteReceivementLine(QString receivementItemUid)
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto del = m_repositories.receivements.deleteReceivementItem(receivementItemUid, *m_receivementUid, m_storeUid,
                                                                     tenantUid());
        co_await std::move(del);
    } catch (...) {
        failure = std::current_exception();
    }
    // A line already gone is what was asked for.
    if (failure && !isNotFound(failure))
        std::rethrow_exception(failure);
}

// Brings the stored lines in step with the rows in two passes: first it deletes the lines of rows
// that are no longer selected, then it writes the selected ones. The lines come from the caller's
// fresh read, not from those loaded when the screen opened.
QCoro::Task<void> PurchaseOrderReceivementCubit::updateModifiedReceivementItems(Groups original)
{
    auto self = selfPtr(this);
    if (!state().existingReceivement.data || original.isEmpty())
        co_return;
    for (const auto& [lineUid, items] : original) {
        const std::optional<PurchaseOrderReceivementActionItem> row = state().getItem(lineUid);
        // A group whose order line has no row in the state falls through to the deletion, just
        // like a row the user has deselected.
        if (row && (row->isPackageParent() || row->isSelected()))
            continue;
        for (const ReceivementItem& i : items) {
            auto deleteLine = deleteReceivementLine(i.receivementItemUid);
            co_await std::move(deleteLine);
        }
    }
    // A copy, so that a publish during the awaits below does not change the list being walked
    // through.
    const QList<PurchaseOrderReceivementActionItem> selected = state().selectedItems();
    for (const PurchaseOrderReceivementActionItem& row : selected) {
        if (row.isPackageParent())
            continue;
        // No group means the row was added in this edit. The empty list then makes the helpers
        // create its lines.
        const QList<ReceivementItem>* loaded = groupOf(original, row.itemUid());
        const QList<ReceivementItem> lines = loaded ? *loaded : QList<ReceivementItem>{};
        if (row.item.isSerialnumberRequiredOnReceive()) {
            auto syncSerials = updateSerialNumberItems(row, lines);
            co_await std::move(syncSerials);
        } else {
            auto syncQuantity = updateNonSerialItems(row, lines);
            co_await std::move(syncQuantity);
        }
    }
}

// Leaves one line with the whole quantity. If the receivement has lines of 100, 100 and 100 and
// the row says 300, the first becomes 300 and the other two are deleted. A first line that already
// matches in quantity and note is not written again.
QCoro::Task<void> PurchaseOrderReceivementCubit::updateNonSerialItems(PurchaseOrderReceivementActionItem row,
                                                                      QList<ReceivementItem> loaded)
{
    auto self = selfPtr(this);
    const QString receivementUid = *m_receivementUid;
    if (loaded.isEmpty()) {
        ReceivementItemCreate create{row.item.purchaseOrderItemUid, row.input.quantity, std::nullopt, std::nullopt,
                                     row.input.note};
        auto write = m_repositories.receivements.createReceivementItem(create, receivementUid, m_storeUid, tenantUid());
        co_await std::move(write);
        co_return;
    }
    // The reference stays valid across the awaits because loaded is a by-value parameter and lives
    // in the coroutine's own frame.
    const ReceivementItem& first = loaded.first();
    if (first.quantity != row.input.quantity || first.note != row.input.note) {
        ReceivementItemUpdate update{row.item.purchaseOrderItemUid, row.input.quantity, std::nullopt, row.item.unitCost,
                                     row.input.note};
        auto write = m_repositories.receivements.updateReceivementItem(update, first.receivementItemUid, receivementUid,
                                                                       m_storeUid, tenantUid());
        co_await std::move(write);
    }
    for (qsizetype i = 1; i < loaded.size(); ++i) {
        auto deleteExtra = deleteReceivementLine(loaded[i].receivementItemUid);
        co_await std::move(deleteExtra);
    }
}

// Leaves one line of 100 per piece, reusing the stored lines by position. Take one confirmed line
// of 300 and the numbers A, B and C: the line is rewritten to 100 with A, and two new lines are
// created for B and C.
QCoro::Task<void> PurchaseOrderReceivementCubit::updateSerialNumberItems(PurchaseOrderReceivementActionItem row,
                                                                         QList<ReceivementItem> loaded)
{
    auto self = selfPtr(this);
    const QString receivementUid = *m_receivementUid;
    const QStringList& serials = row.input.serialnumbers;
    // Without entered numbers the quantity gives the line count, so 300 asks for three lines.
    const qsizetype wanted = serials.isEmpty() ? qsizetype(row.input.quantity / 100) : serials.size();
    const qsizetype n = loaded.size();
    const qsizetype kept = std::min(n, wanted);
    for (qsizetype i = 0; i < kept; ++i) {
        const ReceivementItem& line = loaded[i];
        // Where no number was entered for this position, the line keeps the one it has, so a
        // changed note does not wipe it.
        const std::optional<QString> serial = i < serials.size() ? std::optional(serials[i]) : line.serialnumber;
        // A confirmed line holds the whole quantity; one line per piece makes the lines add up.
        if (serial == line.serialnumber && row.input.note == line.note && line.quantity == 100)
            continue;
        ReceivementItemUpdate update{row.item.purchaseOrderItemUid, 100, serial, row.item.unitCost, row.input.note};
        auto write = m_repositories.receivements.updateReceivementItem(update, line.receivementItemUid, receivementUid,
                                                                       m_storeUid, tenantUid());
        co_await std::move(write);
    }
    // Just one of the two loops below does work. With four lines and two wanted, the third and
    // fourth are deleted; with two lines and four wanted, kept equals n and the second loop
    // creates the missing two.
    for (qsizetype i = kept; i < n; ++i) {
        auto deleteExtra = deleteReceivementLine(loaded[i].receivementItemUid);
        co_await std::move(deleteExtra);
    }
    for (qsizetype i = n; i < wanted; ++i) {
        ReceivementItemCreate create{row.item.purchaseOrderItemUid, 100,
                                     i < serials.size() ? std::optional(serials[i]) : std::nullopt, std::nullopt,
                                     row.input.note};
        auto write = m_repositories.receivements.createReceivementItem(create, receivementUid, m_storeUid, tenantUid());
        co_await std::move(write);
    }
}

// Puts the given reservations on one target in a single request. What uid means depends on type:
// callers pass a purchase order line for purchaseorder and a receivement line for
// purchaseOrderConfirmed. They also make sure that the list is not empty.
QCoro::Task<void> PurchaseOrderReceivementCubit::moveReservations(QString uid, ReservationType type,
                                                                  QList<OrderItemReservation> reservations)
{
    auto self = selfPtr(this);
    OrderItemsReservationUpdate update;
    update.uid = std::move(uid);
    update.reservationType = type;
    for (const OrderItemReservation& r : reservations)
        update.orders.append({r.orderUid, r.orderItemUid});
    auto write = m_repositories.orders.updateSalesOrderReservations(update, tenantUid());
    co_await std::move(write);
}

// Compares the reservations confirmed before with those selected now. The dropped ones return to
// the purchase order line, and the selected ones are confirmed onto the written receivement lines.
// With A and B confirmed earlier and B and C selected, A is released, and B and C are confirmed.
QCoro::Task<void> PurchaseOrderReceivementCubit::updateReservations(Receivement receivement, Groups original)
{
    auto self = selfPtr(this);
    const Groups written = receivement_rules::groupByPurchaseOrderLine(receivement.items);
    // Collects order lines from three sources without repeats. The earlier lines must be included
    // because a row that was deselected has no written lines left, yet its reservations still have
    // to be released.
    QStringList visit;
    const auto add = [&visit](const QString& uid) {
        if (!visit.contains(uid))
            visit.append(uid);
    };
    for (const auto& g : written)
        add(g.first);
    for (const auto& g : original)
        add(g.first);
    for (const PurchaseOrderReceivementActionItem& row : state().selectedItems())
        add(row.itemUid());
    const bool editing = m_receivementUid.has_value();

    for (const QString& lineUid : visit) {
        const std::optional<PurchaseOrderReceivementActionItem> row = state().getItem(lineUid);
        if (!row)
            continue;
        const QList<ReceivementItem>* newLinesOf = groupOf(written, lineUid);
        const QList<ReceivementItem> newLines = newLinesOf ? *newLinesOf : QList<ReceivementItem>{};
        const QList<ReceivementItem>* loaded = groupOf(original, lineUid);
        // Confirmed reservations from before exist only when an existing receivement is edited.
        // For a new one the list is empty and nothing is released.
        const QList<OrderItemReservation> earlier =
            editing && loaded ? confirmedOf(*loaded) : QList<OrderItemReservation>{};
        const QList<OrderItemReservation>& selected = row->input.selectedReservations;
        QList<OrderItemReservation> released;
        for (const OrderItemReservation& r : earlier)
            if (std::none_of(selected.begin(), selected.end(), [&](const auto& s) { return samePair(s, r); }))
                released.append(r);
        if (!released.isEmpty()) {
            auto release = moveReservations(lineUid, ReservationType::purchaseorder, released);
            co_await std::move(release);
        }
        // Comes after the release on purpose: a row with its reservations removed still needs that
        // step, but has nothing to confirm. Without a written line there is no uid to confirm
        // onto.
        if (selected.isEmpty() || newLines.isEmpty())
            continue;
        // Such a row has its quantity on one line, so the whole selection goes there in a single
        // request.
        if (!row->item.isSerialnumberRequiredOnReceive()) {
            auto confirmAll = moveReservations(newLines.first().receivementItemUid,
                                               ReservationType::purchaseOrderConfirmed, selected);
            co_await std::move(confirmAll);
            continue;
        }
        // One customer line per piece; what is left over goes onto the first line, so no selected
        // reservation stays behind on the purchase order line.
        const qsizetype paired = std::min(selected.size(), newLines.size());
        for (qsizetype i = 0; i < paired; ++i) {
            auto confirmOne = moveReservations(newLines[i].receivementItemUid, ReservationType::purchaseOrderConfirmed,
                                               QList<OrderItemReservation>{selected[i]});
            co_await std::move(confirmOne);
        }
        if (selected.size() > paired) {
            auto confirmRest = moveReservations(newLines.first().receivementItemUid,
                                                ReservationType::purchaseOrderConfirmed, selected.mid(paired));
            co_await std::move(confirmRest);
        }
    }
}

// Hands confirmed reservations back to their purchase order lines, using the receivement as it was
// loaded into the state. Lines without confirmed reservations cause no request.
QCoro::Task<void> PurchaseOrderReceivementCubit::revertReservationsOnDelete()
{
    auto self = selfPtr(this);
    const std::optional<Receivement> existing = state().existingReceivement.data;
    if (!existing)
        co_return;
    for (const auto& [lineUid, items] : receivement_rules::groupByPurchaseOrderLine(existing->items)) {
        const QList<OrderItemReservation> confirmed = confirmedOf(items);
        if (confirmed.isEmpty())
            continue;
        auto revert = moveReservations(lineUid, ReservationType::purchaseorder, confirmed);
        co_await std::move(revert);
    }
}

// Available for a loaded receivement outside receive mode. The result goes into
// deleteReceivementState, including the case where the delete went through but its answer did not
// arrive.
QCoro::Task<void> PurchaseOrderReceivementCubit::onDeleteReceivement()
{
    auto self = selfPtr(this);
    if (!state().existingReceivement.data || m_mode == ReceivementModeENUM::receive || !m_receivementUid)
        co_return;
    publishChange({.deleteReceivementState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        // The reservations are returned before the delete. If returning them fails, the exception
        // skips the delete and the receivement stays.
        auto revert = revertReservationsOnDelete();
        co_await std::move(revert);
        auto del = m_repositories.receivements.deleteReceivement(*m_receivementUid, m_storeUid, tenantUid());
        co_await std::move(del);
        publishChange({.deleteReceivementState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: a receivement the backend no longer holds was deleted.
    std::weak_ptr<PurchaseOrderReceivementCubit> weak = self;
    // The read gets its own copies of the repository, the uids and the tenant, so it does not
    // reach into the cubit. The second callback holds a weak pointer, so a pending check does not
    // keep a closed screen's cubit alive.
    auto checking = goneAfterLostDelete(
        failure, m_landingLook,
        [receivements = m_repositories.receivements, uid = *m_receivementUid, store = m_storeUid,
         tenant = tenantUid()]() -> QCoro::Task<void> {
            auto reading = receivements.getReceivement(uid, store, tenant);
            co_await std::move(reading);
        },
        [weak] {
            // By the time this runs the cubit may be gone or closed, and then there is no one left
            // to tell.
            if (auto c = weak.lock(); c && !c->isClosed())
                c->publishChange({.deleteReceivementState = AsyncState<>::complete()});
        });
    // True means the receivement is gone, so the delete counts as done despite the failed call.
    // Otherwise the original failure is shown.
    if (co_await std::move(checking)) {
        publishChange({.deleteReceivementState = AsyncState<>::complete()});
        co_return;
    }
    publishChange({.deleteReceivementState = AsyncState<>::failed(exceptionMessage(failure))});
}

} // namespace tallyra
