/*
 * Holds the state behind one open purchase order and turns user actions into backend calls. A
 * handler typically publishes an in-progress state, copies the loaded order, awaits the
 * repository, then publishes the answered order with a complete or failed state. Writes whose
 * answer may have been lost are handled apart: several handlers read the backend again, and some
 * keep looking in the background for a late result. The state is the single source for the loaded
 * order, so handlers that change the order work only once onInit has published it. Coroutines keep
 * the cubit alive through selfPtr, while background callbacks hold it weakly and check that it is
 * still open.
 */
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/diagnostics/exception_message.h"
#include "core/files/download_file.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/store.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "data/user/user_manager.h"
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/PurchaseOrderItemCreateSchema.h"
#include "widgets/pdf/pdf_printer.h"

namespace tallyra {

namespace {

// An absent date stays absent, so callers can assign the result straight to an optional request
// field. A present one is reduced to its calendar day by purchaseOrderStoreDayOf, which drops the
// time.
std::optional<QDate> calendarDayOf(const std::optional<api::DateTime>& date)
{
    if (!date)
        return std::nullopt;
    return purchaseOrderStoreDayOf(*date);
}

// Package products take a separate path for prices: the add and update handlers leave unitPrice
// unset for them, and onNewAddItem skips the supplier price prompt.
bool isPackage(const StoreProduct& product)
{
    return product.productType == ProductTypeENUM::packageFixed
        || product.productType == ProductTypeENUM::packageDynamic;
}

// The result points into order.items, so it is valid only while that order lives unchanged.
// Callers copy the line, or finish with it, before they await or publish a new order. Null means
// no line has the uid.
const PurchaseOrderItem* lineWithUid(const PurchaseOrder& order, const QString& uid)
{
    for (const PurchaseOrderItem& l : order.items)
        if (l.purchaseOrderItemUid == uid)
            return &l;
    return nullptr;
}

// An exception_ptr can't be inspected directly, so it is rethrown and sorted by catch type. Only
// an API exception with status 403 counts; other statuses and other exception types give false.
// The pointer must not be null, which onInit checks first.
bool isForbidden(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode() == 403;
    } catch (...) {
        return false;
    }
}

} // namespace

// Quantities are sent in hundredths of a piece: 2.5 becomes 250. Rounding matters because the
// product may fall just under the whole number: 0.29 * 100 is 28.999999999999996 in a double,
// which a plain cast would cut to 28 while llround gives 29.
qint64 purchaseOrderQuantityOf(double pieces) { return qint64(std::llround(pieces * 100.0)); }

PurchaseOrderOpenCubit::PurchaseOrderOpenCubit(PurchaseOrderOpenRepositories repositories, TallyraUser user)
    : Cubit(PurchaseOrderOpenState{}), m_repositories(std::move(repositories)), m_user(std::move(user))
{}

// The cubit is put under a shared pointer before onInit starts, because onInit takes its own share
// through selfPtr. QCoro tasks run at once up to their first suspension, so the returned cubit has
// already published its in-progress state, while the order itself arrives later.
std::shared_ptr<PurchaseOrderOpenCubit> PurchaseOrderOpenCubit::create(PurchaseOrderOpenRepositories repositories,
                                                                       QString purchaseOrderUid, QString storeUid)
{
    auto cubit = std::make_shared<PurchaseOrderOpenCubit>(std::move(repositories), UserManager::instance().user());
    spawn(cubit->onInit(std::move(purchaseOrderUid), std::move(storeUid)),
          QStringLiteral("PurchaseOrderOpenCubit.onInit"));
    return cubit;
}

// Every state change of this class passes through here, as a set of changed fields laid over the
// current state. Values that must be seen together belong in one change, since two calls emit two
// states. The guard in onDeleteItem and the empty change after the price prompt both count on a
// finished or running action state not being carried into the next change.
void PurchaseOrderOpenCubit::publish(PurchaseOrderOpenStateChange change) { emit(state().copyWith(std::move(change))); }

// Null while the order is loading or after its load failed. The pointer refers into the current
// state, which publish replaces, so handlers copy the order, or the fields they need, before
// publishing or awaiting.
const PurchaseOrder* PurchaseOrderOpenCubit::loadedOrder() const
{
    const auto& o = state().purchaseOrder;
    return o.isComplete() && o.data ? &*o.data : nullptr;
}

// Failures pass through to the caller, and the two callers differ: onInit tolerates only a 403,
// onRefreshConfirmedReceivements tolerates any failure.
QCoro::Task<QList<Receivement>> PurchaseOrderOpenCubit::listConfirmedReceivements(QString purchaseOrderUid,
                                                                                  QString storeUid)
{
    auto call = m_repositories.receivements.listReceivements(purchaseOrderUid, {ReceivementStatusENUM::confirmed},
                                                             storeUid, tenantUid());
    const ReceivementListResponse answer = co_await std::move(call);
    co_return answer.items;
}

// Reads order, store, supplier and confirmed receivements one after another and publishes them in
// a single change, so a view never sees a complete order with its supplier or receiving warehouse
// still pending. The supplier read has to follow the order read, which gives supplierUid. A
// failure of the order, store or supplier read ends in the failed state at the bottom.
QCoro::Task<void> PurchaseOrderOpenCubit::onInit(QString purchaseOrderUid, QString storeUid)
{
    auto self = selfPtr(this);
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::inProgress(), .supplier = AsyncData<Supplier>::inProgress()});
    std::exception_ptr failure;
    try {
        auto readOrder = m_repositories.purchases.getPurchaseOrder(purchaseOrderUid, storeUid, tenantUid());
        PurchaseOrder order = co_await std::move(readOrder);
        const DeviceManager& device = DeviceManager::instance();
        const QString deviceTenant = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
        auto readStore = m_repositories.stores.getStoreDetails(storeUid, deviceTenant);
        const Store store = co_await std::move(readStore);
        auto readSupplier = m_repositories.suppliers.getSupplier(order.supplierUid, tenantUid());
        Supplier supplier = co_await std::move(readSupplier);
        QList<Receivement> confirmed;
        std::exception_ptr listFailure;
        // This inner try keeps the receivement read apart from the others. After a 403 the list
        // stays empty and the order still opens; after, say, a 500 the exception is rethrown into
        // the outer catch and the whole load fails.
        try {
            confirmed = co_await listConfirmedReceivements(purchaseOrderUid, storeUid);
        } catch (...) {
            listFailure = std::current_exception();
        }
        // The user may not list receivements: the order opens without them.
        if (listFailure && !isForbidden(listFailure))
            std::rethrow_exception(listFailure);
        publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(order),
                 .supplier = AsyncData<Supplier>::complete(std::move(supplier)),
                 .receivementItems = receivementItemFormsOf(order),
                 .warehouseUidToReceiveAt = Wrapped<QString>{store.defaultWarehouseUid},
                 .confirmedReceivements = std::move(confirmed)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::failed(exceptionMessage(failure))});
}

// With an order passed in, for instance one another dialog answered with, nothing is read and that
// order is shown directly. Without one, the loaded order is read again by its own uid and store;
// if none is loaded there is nothing to refresh and no state is published.
QCoro::Task<void> PurchaseOrderOpenCubit::onRefreshPurchaseOrder(std::optional<PurchaseOrder> purchaseOrder)
{
    auto self = selfPtr(this);
    if (!purchaseOrder) {
        const PurchaseOrder* loaded = loadedOrder();
        if (!loaded)
            co_return;
        std::exception_ptr failure;
        try {
            auto read =
                m_repositories.purchases.getPurchaseOrder(loaded->purchaseOrderUid, loaded->storeUid, tenantUid());
            purchaseOrder = co_await std::move(read);
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed refresh touches only the refresh state, so the order already shown stays
        // usable.
        if (failure) {
            publish({.refreshPurchaseOrderState = AsyncState<>::failed(exceptionMessage(failure))});
            co_return;
        }
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(*purchaseOrder))});
}

QCoro::Task<void> PurchaseOrderOpenCubit::onRefreshConfirmedReceivements()
{
    auto self = selfPtr(this);
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded)
        co_return;
    QList<Receivement> confirmed;
    try {
        confirmed = co_await listConfirmedReceivements(loaded->purchaseOrderUid, loaded->storeUid);
    } catch (...) {
        // Whatever the failure, not just a 403 as in onInit, the list becomes empty and no error
        // state is published.
        confirmed.clear();
    }
    publish({.confirmedReceivements = std::move(confirmed)});
}

// Ties one line of the loaded order to a line of another store's order and returns the order as
// answered. It dereferences loadedOrder() unchecked, so an order must be loaded; onNewAddItem and
// updateItem call it only after a successful write to that order.
QCoro::Task<PurchaseOrder>
PurchaseOrderOpenCubit::sourceFromAnotherStore(const PurchaseOrderItemWithOrderInfo& selection,
                                               QString purchaseOrderItemUid)
{
    const PurchaseOrder order = *loadedOrder();
    InterStorePurchaseItemReservation reservation{selection.storeUid, selection.purchaseOrderUid,
                                                  selection.purchaseOrderItemUid};
    auto call = m_repositories.purchases.sourcePurchaseOrderItemFromAnotherStorePurchaseOrder(
        reservation, purchaseOrderItemUid, order.purchaseOrderUid, order.storeUid, tenantUid());
    co_return co_await std::move(call);
}

// Adds a line in up to four stages: create it, find it in the answer, optionally source it from
// another store's order, then offer the supplier price update. A lost answer is resolved by
// reading the order back. If the line isn't found there, the add is reported as failed and a
// background look goes on for it.
QCoro::Task<void> PurchaseOrderOpenCubit::onNewAddItem(AddProductFormData form)
{
    auto self = selfPtr(this);
    publish({.addItemState = AsyncState<PurchaseOrderItem>::inProgress()});
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded || !form.storeProduct.value) {
        publish(
            {.addItemState = AsyncState<PurchaseOrderItem>::failed(AppLocalizations::current().somethingWentWrong())});
        co_return;
    }
    // Order and product are copied here because the awaits below give other handlers time to
    // publish a new state, which would leave loaded pointing at a replaced one.
    const PurchaseOrder before = *loaded;
    const StoreProduct product = *form.storeProduct.value;
    PurchaseOrderItemCreate create;
    create.productUid = product.productUid;
    create.quantityOrdered = purchaseOrderQuantityOf(form.quantity);
    create.expectedDeliveryDate = calendarDayOf(form.expectedDeliveryDate.value);
    create.supplierSku = form.supplierSku;
    create.note = form.note;
    // A package product is created without a unit price, whatever price the form holds.
    if (!isPackage(product))
        create.unitPrice = form.unitPrice;
    // The same add sent again carries the same uid: a try that landed is read back, never made twice.
    const QString lineUid = m_lineUids.uidFor(before.purchaseOrderUid + u'|' + inputOf(create));
    create.purchaseOrderItemUid = lineUid;

    std::optional<PurchaseOrder> answered;
    std::optional<PurchaseOrderItem> added;
    std::exception_ptr failure;
    // Taken before the call goes out, so the later look for the line is timed from the send and
    // not from the moment the failure came back.
    const QDateTime sentAt = appClock().nowUtc();
    // The uids before the add allow a fallback when the answer doesn't use the uid sent. With
    // lines a and b before and c, a, b answered, c is taken as the added line, although it stands
    // first.
    QSet<QString> uidsBefore;
    for (const PurchaseOrderItem& l : before.items)
        uidsBefore.insert(l.purchaseOrderItemUid);
    try {
        auto call = m_repositories.purchases.addPurchaseOrderItem(create, before.purchaseOrderUid, before.storeUid,
                                                                  tenantUid());
        answered = co_await std::move(call);
        // The added line is the one of the add's uid, else the one whose uid is new: the backend may
        // list it before an older line of the same product.
        for (const PurchaseOrderItem& l : answered->items)
            if (l.purchaseOrderItemUid == lineUid) {
                added = l;
                break;
            }
        for (const PurchaseOrderItem& l : answered->items)
            if (!added && !uidsBefore.contains(l.purchaseOrderItemUid)) {
                added = l;
                break;
            }
        // Thrown after answered was set. The failure therefore skips the lost-answer branch below,
        // which needs an unanswered call, and ends in the plain failure branch, where the answered
        // order is still shown.
        if (!added)
            throw PurchaseOrderItemNotAddedException();
        // Forgetting the uid closes this add. If the user later enters the same product, quantity
        // and price on purpose, that add gets a new uid and makes a second line instead of being
        // taken for a repeat.
        m_lineUids.forget(lineUid);
    } catch (...) {
        failure = std::current_exception();
    }
    // Taken only when the call threw, no order came back and the error leaves open whether the
    // backend did the write. A definite refusal goes straight to the plain failure branch.
    if (failure && !answered && isWriteOutcomeUnknown(failure)) {
        // The answer was lost: the order as the backend holds it tells whether the line landed.
        std::optional<PurchaseOrder> read;
        try {
            auto call =
                m_repositories.purchases.getPurchaseOrder(before.purchaseOrderUid, before.storeUid, tenantUid());
            read = co_await std::move(call);
        } catch (...) {}
        if (read)
            for (const PurchaseOrderItem& l : read->items)
                if (l.purchaseOrderItemUid == lineUid) {
                    added = l;
                    break;
                }
        // The line is on the order after all, so clearing failure and adopting the read order lets
        // the code continue as if the first call had answered, including the sourcing and price
        // steps below.
        if (added) {
            m_lineUids.forget(lineUid);
            answered = read;
            failure = nullptr;
        } else {
            // The uid is deliberately not forgotten here, so the same input sent again still
            // carries it while the look for this line runs.
            startLookingForLandingLine({before.purchaseOrderUid, product.productUid, lineUid, sentAt});
            PurchaseOrderOpenStateChange change{
                .addItemState = AsyncState<PurchaseOrderItem>::failed(lostAnswerText(WriteWay::guard)),
                .addItemMayStillLandProductUid = product.productUid};
            // The order read back is shown even though the new line isn't on it; it is at least as
            // recent as the one before the add. When the read failed too, the shown order stays as
            // it is.
            if (read)
                change.purchaseOrder = AsyncData<PurchaseOrder>::complete(*read);
            publish(std::move(change));
            co_return;
        }
    }
    if (failure) {
        PurchaseOrderOpenStateChange change{.addItemState =
                                                AsyncState<PurchaseOrderItem>::failed(exceptionMessage(failure))};
        if (answered)
            change.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered);
        publish(std::move(change));
        co_return;
    }

    if (form.selectedInterStorePurchase.value) {
        std::exception_ptr sourcingFailure;
        try {
            // If sourcing throws, the assignment never happens and answered still holds the order
            // with the new line. The failure branch below relies on that: it shows the line as
            // added while reporting the add as failed.
            answered =
                co_await sourceFromAnotherStore(*form.selectedInterStorePurchase.value, added->purchaseOrderItemUid);
        } catch (...) {
            sourcingFailure = std::current_exception();
        }
        if (sourcingFailure) {
            publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
                     .addItemState = AsyncState<PurchaseOrderItem>::failed(exceptionMessage(sourcingFailure))});
            co_return;
        }
    }

    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .addItemState = AsyncState<PurchaseOrderItem>::complete(*added),
             .lastSetExpectedDeliveryDate = form.expectedDeliveryDate.value});
    // Comes after the completed add is published, so the form can finish without waiting for the
    // supplier lookup. The SKU is the one on the answered line, not the one typed.
    if (!isPackage(product))
        co_await promptUpdateSupplierProductPurchasePrice(form.unitPrice, product.productUid, added->supplierSku);
}

// Records which line is awaited and starts m_landingLook with two callbacks: one reads the order
// and reports what was seen, the other runs at the end and clears the waiting state unless the
// line landed. A call replaces any line awaited earlier.
void PurchaseOrderOpenCubit::startLookingForLandingLine(LandingLine line)
{
    // Copied first because line is moved into the member on the next statement.
    const QDateTime sentAt = line.sentAt;
    m_landingLine = std::move(line);
    // The callbacks go to an object the cubit itself owns. A shared pointer kept in them would
    // form a cycle and hold the cubit alive after its dialog is gone, so each run locks the weak
    // pointer instead.
    std::weak_ptr<PurchaseOrderOpenCubit> weak = selfPtr(this);
    m_landingLook.start(
        sentAt,
        [weak]() -> QCoro::Task<LandingSeen> {
            auto c = weak.lock();
            if (!c || c->isClosed()) {
                if (c)
                    c->m_landingLook.stop();
                co_return LandingSeen::unread;
            }
            auto looking = c->lookForLandingLine();
            co_return co_await std::move(looking);
        },
        [weak](bool landed) {
            auto c = weak.lock();
            if (c && !c->isClosed() && !landed)
                c->endLookingForLandingLine();
        });
}

// One round of the look. It answers landed when the line's uid is on the order, notYet when the
// order was read without it, and unread when nothing could be learned, as after a failed read. A
// successful read is published in either of the first two cases, so the shown order is also
// brought up to date.
QCoro::Task<LandingSeen> PurchaseOrderOpenCubit::lookForLandingLine()
{
    auto self = selfPtr(this);
    if (!m_landingLine)
        co_return LandingSeen::unread;
    // A copy, because m_landingLine can be reset by another path while the read below is awaited.
    const LandingLine line = *m_landingLine;
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded || loaded->purchaseOrderUid != line.purchaseOrderUid) {
        // Another order is loaded: the line is not looked for there.
        m_landingLook.stop();
        endLookingForLandingLine();
        co_return LandingSeen::unread;
    }
    std::optional<PurchaseOrder> read;
    try {
        auto call = m_repositories.purchases.getPurchaseOrder(loaded->purchaseOrderUid, loaded->storeUid, tenantUid());
        read = co_await std::move(call);
    } catch (...) {
        // Looked for again until its time has passed.
    }
    // Checked again after the await: the cubit may have closed or the look may have ended in the
    // meantime, and then neither the state nor the uid store may be touched.
    if (isClosed() || !m_landingLine)
        co_return LandingSeen::unread;
    std::optional<PurchaseOrderItem> landed;
    if (read)
        for (const PurchaseOrderItem& l : read->items)
            if (l.purchaseOrderItemUid == line.lineUid) {
                landed = l;
                break;
            }
    PurchaseOrderOpenStateChange change;
    if (read)
        change.purchaseOrder = AsyncData<PurchaseOrder>::complete(*read);
    // The late line ends the add just as a direct answer would: its uid is released, the awaited
    // line is cleared and the add state turns from failed to complete with that line.
    if (landed) {
        // A line that landed is the add's: its form is done with, as after an answer.
        m_lineUids.forget(line.lineUid);
        m_landingLine.reset();
        change.addItemMayStillLandProductUid = QString();
        change.addItemState = AsyncState<PurchaseOrderItem>::complete(*landed);
    }
    publish(std::move(change));
    co_return landed ? LandingSeen::landed : (read ? LandingSeen::notYet : LandingSeen::unread);
}

// Does nothing when no line is awaited, so it can be called both from a round that meets another
// order and from the look's own end without publishing twice.
void PurchaseOrderOpenCubit::endLookingForLandingLine()
{
    if (!m_landingLine)
        return;
    m_landingLine.reset();
    publish({.addItemMayStillLandProductUid = QString()});
}

// Translates the form into an ItemChange and leaves all publishing and backend work to updateItem.
// A form without a product counts as no package, so its unit price is sent.
QCoro::Task<void> PurchaseOrderOpenCubit::onNewUpdateItem(AddProductFormData form, QString purchaseOrderItemUid)
{
    ItemChange change;
    change.quantityOrdered = purchaseOrderQuantityOf(form.quantity);
    change.supplierSku = form.supplierSku;
    if (!form.storeProduct.value || !isPackage(*form.storeProduct.value))
        change.unitPrice = form.unitPrice;
    change.expectedDeliveryDate = form.expectedDeliveryDate.value;
    change.note = form.note;
    change.interStorePurchaseItem = form.selectedInterStorePurchase.value;
    if (change.interStorePurchaseItem && loadedOrder()) {
        // The line serving that other store's line already: nothing to source again.
        if (const PurchaseOrderItem* line = lineWithUid(*loadedOrder(), purchaseOrderItemUid);
            line && line->interStoreSalesOrder && line->interStoreSalesOrder->reservationDetails.purchaseOrder) {
            // Both uids must match for the sourcing to be dropped. If the line already serves line
            // L3 of order P1, choosing P1/L3 again skips the call, while choosing P1/L4 keeps it,
            // since that is a different line of the same order.
            const SalesReservationPurchaseOrder& served = *line->interStoreSalesOrder->reservationDetails.purchaseOrder;
            if (served.purchaseOrderUid == change.interStorePurchaseItem->purchaseOrderUid
                && served.purchaseOrderItemUid == change.interStorePurchaseItem->purchaseOrderItemUid)
                change.interStorePurchaseItem.reset();
        }
    }
    co_await updateItem(std::move(purchaseOrderItemUid), std::move(change));
}

// Shared by the full form edit and the change of date alone. Fields left unset in the change stay
// unset in the request. The write comes first and the sourcing second, so a sourcing failure still
// shows the saved line values.
QCoro::Task<void> PurchaseOrderOpenCubit::updateItem(QString purchaseOrderItemUid, ItemChange change)
{
    auto self = selfPtr(this);
    publish({.updateItemState = AsyncState<PurchaseOrderItem>::inProgress()});
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded) {
        publish({.updateItemState =
                     AsyncState<PurchaseOrderItem>::failed(AppLocalizations::current().somethingWentWrong())});
        co_return;
    }
    const PurchaseOrder before = *loaded;
    // The line as it was before the write is kept to tell afterwards whether the unit price really
    // changed; the answered order holds only the new price.
    std::optional<PurchaseOrderItem> previous;
    if (const PurchaseOrderItem* l = lineWithUid(before, purchaseOrderItemUid))
        previous = *l;

    PurchaseOrderItemUpdate update;
    update.quantityOrdered = change.quantityOrdered;
    update.supplierSku = change.supplierSku;
    update.unitPrice = change.unitPrice;
    update.expectedDeliveryDate = calendarDayOf(change.expectedDeliveryDate);
    update.note = change.note;

    std::optional<PurchaseOrder> answered;
    std::optional<PurchaseOrderItem> updated;
    // C++ forbids co_await inside a catch handler. The exception is stored and handled after the
    // try block, where orderAfterLostWrite can be awaited.
    std::exception_ptr failure;
    try {
        auto call = m_repositories.purchases.updatePurchaseOrderItem(
            purchaseOrderItemUid, update, before.purchaseOrderUid, before.storeUid, tenantUid());
        answered = co_await std::move(call);
        const PurchaseOrderItem* l = lineWithUid(*answered, purchaseOrderItemUid);
        if (!l)
            throw std::runtime_error("purchase order answered without the changed line");
        updated = *l;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto reading = orderAfterLostWrite(failure, before);
        const std::optional<PurchaseOrder> held = co_await std::move(reading);
        PurchaseOrderOpenStateChange failed{.updateItemState =
                                                AsyncState<PurchaseOrderItem>::failed(exceptionMessage(failure))};
        // An order read back replaces the shown one together with its receivement forms, which are
        // derived from its lines and would otherwise describe the old ones. The action itself is
        // still reported as failed.
        if (held) {
            failed.purchaseOrder = AsyncData<PurchaseOrder>::complete(*held);
            failed.receivementItems = receivementItemFormsOf(*held);
        }
        publish(std::move(failed));
        co_return;
    }

    if (change.interStorePurchaseItem) {
        std::exception_ptr sourcingFailure;
        try {
            answered = co_await sourceFromAnotherStore(*change.interStorePurchaseItem, purchaseOrderItemUid);
        } catch (...) {
            sourcingFailure = std::current_exception();
        }
        if (sourcingFailure) {
            publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
                     .updateItemState = AsyncState<PurchaseOrderItem>::failed(exceptionMessage(sourcingFailure)),
                     .receivementItems = receivementItemFormsOf(*answered)});
            co_return;
        }
    }

    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .updateItemState = AsyncState<PurchaseOrderItem>::complete(*updated),
             .receivementItems = receivementItemFormsOf(*answered)});
    // The supplier price is offered only when this change carried a price, the line existed before
    // and the price differs: 1200 to 1350 asks, 1200 to 1200 does not. A change of date alone has
    // no unitPrice and never asks.
    if (change.unitPrice && previous && previous->unitPrice != *change.unitPrice && !updated->isPackageProduct())
        co_await promptUpdateSupplierProductPurchasePrice(*change.unitPrice, updated->productUid, updated->supplierSku);
}

// Runs one removal at a time; a second call during the first returns without a state change. The
// rules for deletion are checked here as well as by whoever offers the button. Each return path
// after the guard is set clears it first, otherwise no further line could be deleted.
QCoro::Task<void> PurchaseOrderOpenCubit::onDeleteItem(QString purchaseOrderItemUid)
{
    // The guard is held here: any other publication resets the delete state to idle.
    if (m_deletingItem)
        co_return;
    auto self = selfPtr(this);
    m_deletingItem = true;
    publish({.deleteItemState = AsyncState<>::inProgress()});
    const PurchaseOrder* loaded = loadedOrder();
    const PurchaseOrderItem* line = loaded ? lineWithUid(*loaded, purchaseOrderItemUid) : nullptr;
    if (!line) {
        m_deletingItem = false;
        publish({.deleteItemState = AsyncState<>::failed(AppLocalizations::current().somethingWentWrong())});
        co_return;
    }
    if (!state().canDeleteItem(*line)) {
        const AppLocalizations& l10n = AppLocalizations::current();
        // The hasReceivements test is needed because all_of is true for an empty list. Two
        // confirmed receivements give the confirmation text; one confirmed and one in another
        // status give the general receivement text.
        const bool onlyConfirmed = line->hasReceivements()
            && std::all_of(line->receivementItems.begin(), line->receivementItems.end(),
                           [](const auto& r) { return r.receivementStatus == ReceivementStatusENUM::confirmed; });
        m_deletingItem = false;
        publish({.deleteItemState =
                     AsyncState<>::failed(onlyConfirmed ? l10n.purchaseOrderItemDeleteWhenConfirmationBannerText()
                                                        : l10n.purchaseOrderItemDeleteWhenReceivementBannerText())});
        co_return;
    }
    const PurchaseOrder before = *loaded;
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        auto call = m_repositories.purchases.removePurchaseOrderItem(purchaseOrderItemUid, before.purchaseOrderUid,
                                                                     before.storeUid, tenantUid());
        answered = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto reading = orderAfterLostWrite(failure, before);
        const std::optional<PurchaseOrder> held = co_await std::move(reading);
        // The guard is released only after the read-back has finished, so a second removal can't
        // start while the outcome of the first is still being determined.
        m_deletingItem = false;
        PurchaseOrderOpenStateChange failed{.deleteItemState = AsyncState<>::failed(exceptionMessage(failure))};
        if (held) {
            failed.purchaseOrder = AsyncData<PurchaseOrder>::complete(*held);
            failed.receivementItems = receivementItemFormsOf(*held);
        }
        publish(std::move(failed));
        co_return;
    }
    m_deletingItem = false;
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .deleteItemState = AsyncState<>::complete(),
             .receivementItems = receivementItemFormsOf(*answered)});
}

// Reads the order back after a failed write and returns it, or nothing when it couldn't be read.
// If the outcome is unknown and the read shows no change, or there was no read, it also starts a
// background look that publishes the order once it differs from before. The caller reports its
// failure right away and doesn't wait for that look.
QCoro::Task<std::optional<PurchaseOrder>> PurchaseOrderOpenCubit::orderAfterLostWrite(std::exception_ptr failure,
                                                                                      PurchaseOrder before)
{
    auto self = selfPtr(this);
    const QString orderUid = before.purchaseOrderUid;
    const QString storeUid = before.storeUid;
    std::weak_ptr<PurchaseOrderOpenCubit> weak = self;
    const std::function<QCoro::Task<PurchaseOrder>()> read = [weak, orderUid,
                                                              storeUid]() -> QCoro::Task<PurchaseOrder> {
        // Captures live in the lambda object, not in the coroutine frame. They are used before the
        // suspension, and c, a local of the frame, keeps the cubit alive while the read is
        // awaited.
        auto c = weak.lock();
        if (!c || c->isClosed())
            throw std::runtime_error("closed");
        auto reading = c->m_repositories.purchases.getPurchaseOrder(orderUid, storeUid, c->tenantUid());
        co_return co_await std::move(reading);
    };
    auto reading = readBackAfter<PurchaseOrder>(failure, read);
    std::optional<PurchaseOrder> held = co_await std::move(reading);
    // An order that already differs from before needs no further look, since the caller publishes
    // it from the return value. A definite refusal needs none either, because nothing can land
    // later.
    if (isWriteOutcomeUnknown(failure) && (!held || *held == before))
        lookUntilChanged<PurchaseOrder>(m_writeLook, std::move(before), read, [weak](PurchaseOrder order) {
            auto c = weak.lock();
            if (!c || c->isClosed())
                return;
            // The look may end long after the write, so its result is dropped unless the same
            // order is still the loaded one.
            const auto* loaded = c->loadedOrder();
            if (!loaded || loaded->purchaseOrderUid != order.purchaseOrderUid)
                return;
            const auto forms = receivementItemFormsOf(order);
            c->publish(
                {.purchaseOrder = AsyncData<PurchaseOrder>::complete(std::move(order)), .receivementItems = forms});
        });
    co_return held;
}

// Shows the move before the backend confirms it, so a dragged line stays where it was dropped, and
// puts the old order of lines back if the write fails.
QCoro::Task<void> PurchaseOrderOpenCubit::onUpdateItemSortOrder(PurchaseOrderItem line, qint64 sortOrder)
{
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded)
        co_return;
    auto self = selfPtr(this);
    const PurchaseOrder before = *loaded;
    QList<PurchaseOrderItem> moved = before.items;
    for (PurchaseOrderItem& l : moved)
        if (l.purchaseOrderItemUid == line.purchaseOrderItemUid)
            l.sortOrder = sortOrder;
    // With sort orders A 10, B 20 and C 30, moving C to 15 gives A, C, B. The stable sort keeps
    // equal values in their earlier sequence: C moved to 20 stays behind B.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
    const PurchaseOrder shown = before.copyWith(moved);
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(shown),
             .updateItemState = AsyncState<PurchaseOrderItem>::inProgress(),
             .receivementItems = receivementItemFormsOf(shown)});

    PurchaseOrderItemUpdate update;
    update.sortOrder = sortOrder;
    std::optional<PurchaseOrder> answered;
    std::optional<PurchaseOrderItem> updated;
    std::exception_ptr failure;
    try {
        auto call = m_repositories.purchases.updatePurchaseOrderItem(
            line.purchaseOrderItemUid, update, before.purchaseOrderUid, before.storeUid, tenantUid());
        answered = co_await std::move(call);
        const PurchaseOrderItem* l = lineWithUid(*answered, line.purchaseOrderItemUid);
        if (!l)
            throw std::runtime_error("purchase order answered without the moved line");
        updated = *l;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the lines are rolled back. The rest comes from the currently loaded order, so other
    // changes published during the await, such as new general data, survive; before is used whole
    // only if no order is loaded any more.
    if (failure) {
        // Back where it was.
        const PurchaseOrder current = loadedOrder() ? loadedOrder()->copyWith(before.items) : before;
        publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(current),
                 .updateItemState = AsyncState<PurchaseOrderItem>::failed(exceptionMessage(failure)),
                 .receivementItems = receivementItemFormsOf(current)});
        co_return;
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .updateItemState = AsyncState<PurchaseOrderItem>::complete(*updated),
             .receivementItems = receivementItemFormsOf(*answered)});
}

// Remembers the date as the last one set before the write starts, so it is kept even if the update
// fails. The rest is an updateItem change that carries nothing but the date.
QCoro::Task<void> PurchaseOrderOpenCubit::onNewUpdateItemExpectedDeliveryDate(api::DateTime date,
                                                                              QString purchaseOrderItemUid)
{
    auto self = selfPtr(this);
    publish({.lastSetExpectedDeliveryDate = date});
    ItemChange change;
    change.expectedDeliveryDate = date;
    co_await updateItem(std::move(purchaseOrderItemUid), std::move(change));
}

// Writes the date line by line and goes on after a failure, so one refused line doesn't block the
// others. The result is a single publication at the end with the order from the last successful
// answer.
QCoro::Task<void> PurchaseOrderOpenCubit::onUpdateExpectedDeliveryDateOnAllItems(api::DateTime date)
{
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded)
        co_return;
    auto self = selfPtr(this);
    PurchaseOrder current = *loaded;
    publish(
        {.updateExpectedDeliveryDateOnAllItemsState = AsyncState<>::inProgress(), .lastSetExpectedDeliveryDate = date});
    // The uids are collected up front because current is replaced by each answer; looping over its
    // items directly would walk a list that is being reassigned.
    QList<QString> editable;
    for (const PurchaseOrderItem& l : current.items)
        if (state().canEditItem(l))
            editable.append(l.purchaseOrderItemUid);
    int failed = 0;
    std::optional<QString> firstError;
    for (const QString& uid : editable) {
        PurchaseOrderItemUpdate update;
        update.expectedDeliveryDate = calendarDayOf(date);
        std::exception_ptr failure;
        try {
            auto call = m_repositories.purchases.updatePurchaseOrderItem(uid, update, current.purchaseOrderUid,
                                                                         current.storeUid, tenantUid());
            current = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        // Failures are counted and only the first message is kept. With five editable lines of
        // which two fail, the final text gets 2, 5 and the first error. With no editable line the
        // loop doesn't run and the action completes.
        if (failure) {
            ++failed;
            if (!firstError)
                firstError = exceptionMessage(failure);
        }
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(current),
             .updateExpectedDeliveryDateOnAllItemsState = failed == 0
                 ? AsyncState<>::complete()
                 : AsyncState<>::failed(AppLocalizations::current().purchaseOrderExpectedDeliveryDateNotSetOnAllItems(
                     failed, int(editable.size()), *firstError)),
             .receivementItems = receivementItemFormsOf(current)});
}

// Adds the pasted rows one request at a time and stops at the first failure. If the third of five
// rows fails, the first two are on the order, and the fourth and fifth are never sent.
QCoro::Task<void> PurchaseOrderOpenCubit::onNewAddPastedTableItems(QList<ParsedPurchaseOrderItemTableData> rows)
{
    auto self = selfPtr(this);
    publish({.addPastedTableItemsState = AsyncState<>::inProgress()});
    const PurchaseOrder* loaded = loadedOrder();
    if (!loaded) {
        publish({.addPastedTableItemsState = AsyncState<>::failed(AppLocalizations::current().somethingWentWrong())});
        co_return;
    }
    // Nothing pasted is nothing to add, not a failure.
    if (rows.isEmpty()) {
        publish({.addPastedTableItemsState = AsyncState<>::complete()});
        co_return;
    }
    const PurchaseOrder before = *loaded;
    std::optional<PurchaseOrder> last;
    std::exception_ptr failure;
    for (const ParsedPurchaseOrderItemTableData& row : rows) {
        PurchaseOrderItemCreate create;
        create.productUid = row.productUid;
        create.supplierSku = row.supplierSku;
        // The same hundredths scale as purchaseOrderQuantityOf: a pasted quantity of 3 is sent as
        // 300.
        create.quantityOrdered = row.quantity * 100;
        create.unitPrice = row.unitPrice;
        create.expectedDeliveryDate = calendarDayOf(row.expectedDeliveryDate);
        try {
            auto call = m_repositories.purchases.addPurchaseOrderItem(create, before.purchaseOrderUid, before.storeUid,
                                                                      tenantUid());
            last = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    if (failure) {
        // The rows added before the failure are on the order: show them, so a new paste does not
        // add them twice.
        PurchaseOrderOpenStateChange change{.addPastedTableItemsState =
                                                AsyncState<>::failed(exceptionMessage(failure))};
        if (last)
            change.purchaseOrder = AsyncData<PurchaseOrder>::complete(*last);
        publish(std::move(change));
        co_return;
    }
    // last is set here: rows is not empty and each call answered. The date remembered for the next
    // add is that of the final row.
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*last),
             .addPastedTableItemsState = AsyncState<>::complete(),
             .lastSetExpectedDeliveryDate = rows.last().expectedDeliveryDate});
}

void PurchaseOrderOpenCubit::onSetShowDetailedAmounts(bool value) { publish({.showDetailedAmounts = value}); }

void PurchaseOrderOpenCubit::onToggleShowDetailedAmounts()
{
    publish({.showDetailedAmounts = !state().showDetailedAmounts});
}

void PurchaseOrderOpenCubit::onItemSortingSettingChanged(PurchaseOrderItemSortingSetting setting)
{
    publish({.itemSortingSetting = setting});
}

// The supplier uid is overwritten with that of the loaded order, so callers fill in only the
// fields they change. The order is dereferenced unchecked; each caller tests loadedOrder() first
// and throws inside its own try block if it is null.
QCoro::Task<PurchaseOrder> PurchaseOrderOpenCubit::updatePurchaseOrder(PurchaseOrderUpdate update)
{
    const PurchaseOrder order = *loadedOrder();
    update.supplierUid = order.supplierUid;
    auto call =
        m_repositories.purchases.updatePurchaseOrder(order.purchaseOrderUid, update, order.storeUid, tenantUid());
    co_return co_await std::move(call);
}

// Saves the form's address, note, discount, freight and reservation date in one request. Without a
// loaded order it ends in the same failed state as a refused write.
QCoro::Task<void> PurchaseOrderOpenCubit::onGeneralDataUpdated(PurchaseOrderGeneralFormData form)
{
    auto self = selfPtr(this);
    publish({.updateGeneralDataState = AsyncState<>::inProgress()});
    PurchaseOrderUpdate update;
    update.deliveryAddress = form.deliveryAddress;
    update.deliveryCity = form.deliveryCity;
    update.deliveryCountryCode = form.deliveryCountryCode;
    update.deliveryName = form.deliveryName;
    update.deliveryPostalCode = form.deliveryPostalCode;
    update.note = form.note;
    update.discountRate = form.discountRate;
    update.freight = form.freight;
    if (form.invoiceAddress)
        update.invoiceAddress = PurchaseOrderUpdateInvoiceAddress::fromPurchaseOrderInvoiceAddress(form.invoiceAddress);
    // The end of the chosen day on the store's clock.
    if (const std::optional<QDate> day = calendarDayOf(form.reserveAfter))
        update.reserveAfter =
            api::DateTime::fromQDateTime(zonedEndOfDay(QDateTime(*day, QTime(0, 0), Qt::UTC), localTimeZone()));
    std::optional<PurchaseOrder> answered;
    // Stays empty when no order was loaded. That tells the failure branch that nothing was sent,
    // so there is nothing to read back.
    std::optional<PurchaseOrder> before;
    std::exception_ptr failure;
    try {
        if (!loadedOrder())
            throw std::runtime_error("no purchase order loaded");
        before = *loadedOrder();
        answered = co_await updatePurchaseOrder(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::optional<PurchaseOrder> held;
        if (before) {
            auto reading = orderAfterLostWrite(failure, *before);
            held = co_await std::move(reading);
        }
        PurchaseOrderOpenStateChange failed{.updateGeneralDataState = AsyncState<>::failed(exceptionMessage(failure))};
        if (held) {
            failed.purchaseOrder = AsyncData<PurchaseOrder>::complete(*held);
            failed.receivementItems = receivementItemFormsOf(*held);
        }
        publish(std::move(failed));
        co_return;
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .updateGeneralDataState = AsyncState<>::complete(),
             .receivementItems = receivementItemFormsOf(*answered)});
}

// Takes the freight from the state's own calculation and sends it alone, next to the supplier uid
// that updatePurchaseOrder adds.
QCoro::Task<void> PurchaseOrderOpenCubit::onRecalculateFreightCost()
{
    auto self = selfPtr(this);
    publish({.recalculateFreightCostState = AsyncState<>::inProgress()});
    PurchaseOrderUpdate update;
    update.freight = state().freightCostCalculatedFromSupplierFreightPercentage();
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        if (!loadedOrder())
            throw std::runtime_error("no purchase order loaded");
        answered = co_await updatePurchaseOrder(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.recalculateFreightCostState = AsyncState<>::failed(exceptionMessage(failure))});
        co_return;
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .recalculateFreightCostState = AsyncState<>::complete()});
}

// Two steps with separate results: the status is written first, then the mail is sent if asked for
// and an address is given. A mail failure doesn't undo the status, so updateStatusState still
// completes and sendOrderToEmailState carries the error.
QCoro::Task<void> PurchaseOrderOpenCubit::onNewSetAsSentToSupplier(std::optional<QString> email, bool sendEmail)
{
    auto self = selfPtr(this);
    publish({.updateStatusState = AsyncState<PurchaseOrderStatusChange>::inProgress()});
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        if (!loadedOrder())
            throw std::runtime_error("no purchase order loaded");
        answered = co_await updatePurchaseOrder(
            PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM::sentToSupplier, loadedOrder()->supplierUid));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.updateStatusState = AsyncState<PurchaseOrderStatusChange>::failed(exceptionMessage(failure))});
        co_return;
    }
    // Keeps its default value when no mail is to be sent, and so isn't reported as an error.
    AsyncState<> mailed;
    if (sendEmail && email && !email->isEmpty()) {
        std::exception_ptr mailFailure;
        try {
            auto call = m_repositories.purchases.sendPurchaseOrderEmail(*email, answered->purchaseOrderUid,
                                                                        answered->storeUid, tenantUid());
            co_await std::move(call);
        } catch (...) {
            mailFailure = std::current_exception();
        }
        mailed = mailFailure ? AsyncState<>::failed(exceptionMessage(mailFailure)) : AsyncState<>::complete();
    }
    // The second value of the status change is false only when a mail was tried and failed. The
    // same position takes closeDialog in onSetAsReceived, so a failed mail yields the value that a
    // caller there passes to keep the dialog open.
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .updateStatusState = AsyncState<PurchaseOrderStatusChange>::complete(
                 PurchaseOrderStatusChange{answered->status, !mailed.isError()}),
             .sendOrderToEmailState = mailed,
             .receivementItems = receivementItemFormsOf(*answered)});
}

// Not a coroutine itself: it hands on the task of writeStatus, which holds the cubit alive for the
// whole write.
QCoro::Task<void> PurchaseOrderOpenCubit::onSetToInTransit()
{
    return writeStatus(PurchaseOrderStatusENUM::inTransit, &PurchaseOrderOpenStateChange::setToInTransitState);
}

// Written out instead of using writeStatus because the answered order and its receivement forms
// are published along with the progress.
QCoro::Task<void> PurchaseOrderOpenCubit::onSetToPartiallyReceived()
{
    auto self = selfPtr(this);
    publish({.setToPartiallyReceivedState = AsyncState<>::inProgress()});
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        auto writing = updateLoadedStatus(PurchaseOrderStatusENUM::partiallyReceived);
        answered = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.setToPartiallyReceivedState = AsyncState<>::failed(exceptionMessage(failure))});
        co_return;
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .setToPartiallyReceivedState = AsyncState<>::complete(),
             .receivementItems = receivementItemFormsOf(*answered)});
}

// closeDialog isn't acted on here; it travels in the completed status change for the listener to
// read, next to the status the backend answered with rather than the one requested.
QCoro::Task<void> PurchaseOrderOpenCubit::onSetAsReceived(bool closeDialog)
{
    auto self = selfPtr(this);
    publish({.updateStatusState = AsyncState<PurchaseOrderStatusChange>::inProgress()});
    std::optional<PurchaseOrder> answered;
    std::exception_ptr failure;
    try {
        auto writing = updateLoadedStatus(PurchaseOrderStatusENUM::received);
        answered = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.updateStatusState = AsyncState<PurchaseOrderStatusChange>::failed(exceptionMessage(failure))});
        co_return;
    }
    publish({.purchaseOrder = AsyncData<PurchaseOrder>::complete(*answered),
             .updateStatusState = AsyncState<PurchaseOrderStatusChange>::complete(
                 PurchaseOrderStatusChange{answered->status, closeDialog})});
}

QCoro::Task<void> PurchaseOrderOpenCubit::onArchive()
{
    return writeStatus(PurchaseOrderStatusENUM::closed, &PurchaseOrderOpenStateChange::archiveOrderState);
}

// The common course of onSetToInTransit and onArchive. The member pointer names the state field to
// report in, so archiving runs its in-progress, failed and complete states through
// archiveOrderState alone. The answered order is not published: the shown one keeps its former
// status until something refreshes it.
QCoro::Task<void>
PurchaseOrderOpenCubit::writeStatus(PurchaseOrderStatusENUM status,
                                    std::optional<AsyncState<>> PurchaseOrderOpenStateChange::*progress)
{
    auto self = selfPtr(this);
    PurchaseOrderOpenStateChange started;
    started.*progress = AsyncState<>::inProgress();
    publish(std::move(started));
    std::exception_ptr failure;
    try {
        auto writing = updateLoadedStatus(status);
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    PurchaseOrderOpenStateChange ended;
    ended.*progress = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    publish(std::move(ended));
}

// Throws when no order is loaded, which the callers' try blocks turn into a failed state. This
// check also covers the unchecked access in updatePurchaseOrder.
QCoro::Task<PurchaseOrder> PurchaseOrderOpenCubit::updateLoadedStatus(PurchaseOrderStatusENUM status)
{
    if (!loadedOrder())
        throw std::runtime_error("no purchase order loaded");
    auto writing = updatePurchaseOrder(PurchaseOrderUpdate::statusChange(status, loadedOrder()->supplierUid));
    co_return co_await std::move(writing);
}

// Deletes the loaded order and, if the answer was lost, asks the backend whether the order is
// still there before reporting a failure.
QCoro::Task<void> PurchaseOrderOpenCubit::onDelete()
{
    auto self = selfPtr(this);
    publish({.deleteOrderState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    // Filled just before the call. Empty after a failure means there was no order to delete, and
    // the check for a lost answer is skipped.
    std::optional<PurchaseOrder> deleting;
    try {
        const PurchaseOrder* order = loadedOrder();
        if (!order)
            throw std::runtime_error("no purchase order loaded");
        deleting = *order;
        auto call = m_repositories.purchases.deletePurchaseOrder(order->purchaseOrderUid, order->storeUid, tenantUid());
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && deleting) {
        // The answer was lost: a purchase order the backend no longer holds was deleted.
        std::weak_ptr<PurchaseOrderOpenCubit> weak = self;
        // The reading callback captures the repository and uids by value and touches no cubit
        // member, so it can run after the cubit has closed. The second callback does need the
        // cubit: it reports a deletion noticed later, and only if the cubit is still open.
        auto checking = goneAfterLostDelete(
            failure, m_writeLook,
            [purchases = m_repositories.purchases, uid = deleting->purchaseOrderUid, store = deleting->storeUid,
             tenant = tenantUid()]() -> QCoro::Task<void> {
                auto reading = purchases.getPurchaseOrder(uid, store, tenant);
                co_await std::move(reading);
            },
            [weak] {
                if (auto c = weak.lock(); c && !c->isClosed())
                    c->publish({.deleteOrderState = AsyncState<>::complete()});
            });
        // True means the order is gone, so the delete counts as done and the failure is dropped.
        if (co_await std::move(checking))
            failure = nullptr;
    }
    publish({.deleteOrderState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete()});
}

// Needs a loaded order, which onPrintOrderAsPdf checks first. It either throws or returns a pair,
// so that caller reads the result without testing it. The content is Base64 text, which is plain
// ASCII and therefore survives toLatin1 unchanged.
QCoro::Task<std::optional<std::pair<QByteArray, QString>>> PurchaseOrderOpenCubit::orderPdf()
{
    const PurchaseOrder order = *loadedOrder();
    auto call = m_repositories.purchases.getPurchaseOrderAsPdf(order.purchaseOrderUid, order.storeUid, tenantUid());
    const Base64EncodedFile file = co_await std::move(call);
    const QString name =
        AppLocalizations::current().downloadFileNamePurchaseOrderPdf(order.purchaseNumber, order.supplierName);
    co_return std::pair{QByteArray::fromBase64(file.content.toLatin1()), name};
}

// Fetches the PDF and saves it under a localized name built from order number and supplier. The
// order is copied because the name is built after the download, when the state may have moved on.
QCoro::Task<void> PurchaseOrderOpenCubit::onDownloadOrderAsPdf()
{
    auto self = selfPtr(this);
    publish({.downloadOrderAsPdfState = AsyncState<QString>::inProgress()});
    std::optional<QString> saved;
    QString name;
    std::exception_ptr failure;
    try {
        const PurchaseOrder* order = loadedOrder();
        if (!order)
            throw std::runtime_error("no purchase order loaded");
        const PurchaseOrder shown = *order;
        auto call = m_repositories.purchases.getPurchaseOrderAsPdf(shown.purchaseOrderUid, shown.storeUid, tenantUid());
        const Base64EncodedFile file = co_await std::move(call);
        name = AppLocalizations::current().downloadFileNamePurchaseOrderPdf(shown.purchaseNumber, shown.supplierName);
        auto save = downloadFile(file, name);
        saved = co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    // Three outcomes: an exception is a failure, no saved path returns the state to idle without
    // an error, and a saved file completes with the file's name, not its path.
    if (failure)
        publish({.downloadOrderAsPdfState = AsyncState<QString>::failed(exceptionMessage(failure))});
    else if (!saved)
        publish({.downloadOrderAsPdfState = AsyncState<QString>::idle()});
    else
        publish({.downloadOrderAsPdfState = AsyncState<QString>::complete(name)});
}

QCoro::Task<void> PurchaseOrderOpenCubit::onPrintOrderAsPdf()
{
    auto self = selfPtr(this);
    publish({.printOrderAsPdfState = AsyncState<>::inProgress()});
    bool printed = false;
    std::exception_ptr failure;
    try {
        if (!loadedOrder())
            throw std::runtime_error("no purchase order loaded");
        const auto pdf = co_await orderPdf();
        auto print = pdfPrinter().printPdf(pdf->first, pdf->second);
        printed = co_await std::move(print);
    } catch (...) {
        failure = std::current_exception();
    }
    // A print call that returns false, without throwing, leads back to idle, so neither success
    // nor an error is shown.
    if (failure)
        publish({.printOrderAsPdfState = AsyncState<>::failed(exceptionMessage(failure))});
    else
        publish({.printOrderAsPdfState = printed ? AsyncState<>::complete() : AsyncState<>::idle()});
}

// Lists the product's entries for all suppliers and picks the one of the loaded order's supplier.
// Nothing is returned when no order is loaded or that supplier has no entry; a failed request
// throws. The supplier uid is copied before the await.
QCoro::Task<std::optional<SupplierProduct>>
PurchaseOrderOpenCubit::getSupplierProductForCurrentSupplier(QString productUid)
{
    const PurchaseOrder* order = loadedOrder();
    if (!order)
        co_return std::nullopt;
    const QString supplierUid = order->supplierUid;
    auto call = m_repositories.suppliers.listSupplierProductsForProduct(productUid, tenantUid());
    const SupplierProductListResponse entries = co_await std::move(call);
    for (const SupplierProduct& entry : entries.items)
        if (entry.supplierUid == supplierUid)
            co_return entry;
    co_return std::nullopt;
}

// Asks whether the supplier's entry should take over the price just used on a line. Only tenant
// admins are asked, and only if the entry exists with another price: an entry at 1200 and a line
// at 1350 ask, equal prices don't.
QCoro::Task<void> PurchaseOrderOpenCubit::promptUpdateSupplierProductPurchasePrice(qint64 unitPrice, QString productUid,
                                                                                   std::optional<QString> supplierSku)
{
    if (!m_user.tenantUser || m_user.tenantUser->tenantRole != TenantRoleENUM::admin)
        co_return;
    auto self = selfPtr(this);
    std::optional<SupplierProduct> entry;
    std::exception_ptr failure;
    try {
        entry = co_await getSupplierProductForCurrentSupplier(productUid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        publish({.promptUpdateSupplierProductPurchasePriceState =
                     AsyncState<SupplierProductPurchasePriceUpdatePrompt>::failed(exceptionMessage(failure))});
        co_return;
    }
    if (!entry || entry->purchasePrice == unitPrice)
        co_return;
    // The later save receives just the supplier product uid, but reading the entry back needs the
    // product uid. This map keeps the link between the two.
    m_promptedProducts.insert(entry->supplierProductUid, productUid);
    // Seen in one state only: asked once per price change.
    publish(
        {.promptUpdateSupplierProductPurchasePriceState =
             AsyncState<SupplierProductPurchasePriceUpdatePrompt>::complete(SupplierProductPurchasePriceUpdatePrompt{
                 entry->supplierProductUid, supplierSku, entry->purchasePrice, unitPrice})});
    // An empty change, which moves the state past the completed prompt, so a listener that reacts
    // to it doesn't see it again with the next unrelated change.
    publish({});
}

// Saves the accepted price. A failure is checked in two steps: one read right away, which can turn
// it into success, and then a background look while the cubit stays open. An empty SKU is left out
// of the request.
QCoro::Task<void> PurchaseOrderOpenCubit::onUpdateSupplierProductPurchasePrice(qint64 unitPrice,
                                                                               QString supplierProductUid,
                                                                               std::optional<QString> supplierSku)
{
    const PurchaseOrder* order = loadedOrder();
    if (!order)
        co_return;
    auto self = selfPtr(this);
    const QString supplierUid = order->supplierUid;
    publish({.updateSupplierProductPurchasePriceState = AsyncState<>::inProgress()});
    SupplierProductUpdate update;
    update.purchasePrice = unitPrice;
    if (supplierSku && !supplierSku->isEmpty())
        update.supplierSku = supplierSku;
    std::exception_ptr failure;
    try {
        auto call =
            m_repositories.suppliers.updateSupplierProduct(supplierProductUid, update, supplierUid, tenantUid());
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        publish({.updateSupplierProductPurchasePriceState = AsyncState<>::complete()});
        co_return;
    }
    // The answer was lost: the supplier's entry read back at the new price was saved.
    const QString productUid = m_promptedProducts.value(supplierProductUid);
    // Two levels of optional: the outer one says whether the entry could be read, the inner one
    // whether the supplier has an entry at all. A product that was never prompted for has no uid
    // in the map, so no read is made and the outer one stays empty.
    std::optional<std::optional<SupplierProduct>> held;
    const std::function<QCoro::Task<std::optional<SupplierProduct>>(PurchaseOrderOpenCubit&)> read =
        [productUid](PurchaseOrderOpenCubit& c) { return c.getSupplierProductForCurrentSupplier(productUid); };
    if (!productUid.isEmpty()) {
        // The callback uses this directly, which holds because the task is awaited here while self
        // keeps the cubit alive.
        auto reading = readBackAfter<std::optional<SupplierProduct>>(failure, [this, read] { return read(*this); });
        held = co_await std::move(reading);
    }
    const auto atPrice = [unitPrice](const std::optional<SupplierProduct>& entry) {
        return entry && entry->purchasePrice == unitPrice;
    };
    if (held && atPrice(*held)) {
        publish({.updateSupplierProductPurchasePriceState = AsyncState<>::complete()});
        co_return;
    }
    publish({.updateSupplierProductPurchasePriceState = AsyncState<>::failed(exceptionMessage(failure))});
    // Without a first reading there is no baseline to compare later ones with, so no background
    // look is started and the failure stands.
    if (!held)
        co_return;
    // It may still land: the change ends as saved once the entry holds the price.
    lookUntilChangedWhileOpen<std::optional<SupplierProduct>>(
        *this, m_priceLook, *held, read, [atPrice](PurchaseOrderOpenCubit& c, std::optional<SupplierProduct> now) {
            // A change to some other price is ignored. The in-progress test keeps a late result of
            // this save from marking a newer, still running one as finished.
            if (atPrice(now) && !c.state().updateSupplierProductPurchasePriceState.isInProgress())
                c.publish({.updateSupplierProductPurchasePriceState = AsyncState<>::complete()});
        });
}

// The day is read from the local wall clock, not from the UTC moment. With a local zone two hours
// ahead of UTC, 22:30 UTC is 00:30 locally, so the result is the following day.
QDate purchaseOrderStoreDayOf(const api::DateTime& moment)
{
    const api::DateTime wall = toLocalWallClock(moment);
    return QDate(wall.year(), wall.month(), wall.day());
}

} // namespace tallyra
