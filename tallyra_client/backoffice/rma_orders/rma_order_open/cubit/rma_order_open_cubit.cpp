/*
 * Holds the state of one open return and carries out the reads and writes on it. create() starts
 * onInit, which loads the order with its store, supplier and reasons; after that, each operation
 * publishes in-progress, calls the repository and publishes complete or failed in its own state
 * field. Writes that yield an order replace only the order within the loaded data. When a write to
 * an existing return fails, its answer may merely have been lost, so the return is read back
 * through showOrderAfterLostWrite, compared with the copy taken before the write and, if still
 * undecided, watched further through m_writeLook.
 */
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"

#include <QByteArray>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/files/download_file.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Throws when the device context holds no device information.
QString rmaOrderOpenTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

} // namespace

// The number goes in unchanged between the fixed parts: "1042" gives "RMA1042-lagerrapport.pdf".
QString rmaOrderStockReportFileName(const QString& rmaNumber)
{
    return QStringLiteral("RMA") + rmaNumber + QStringLiteral("-lagerrapport.pdf");
}

// Only stores its arguments. Nothing is read until onInit runs, which create() takes care of.
RMAOrderOpenCubit::RMAOrderOpenCubit(RMAOrderOpenRepositories repositories, QString rmaOrderUid)
    : Cubit(RMAOrderOpenState{}), m_repositories(std::move(repositories)), m_rmaOrderUid(std::move(rmaOrderUid))
{}

// The cubit must be owned by a shared_ptr before onInit starts, because onInit takes a share of it
// through selfPtr. The caller gets the cubit back without waiting for the load, so it has to
// expect a state that is not loaded yet.
std::shared_ptr<RMAOrderOpenCubit> RMAOrderOpenCubit::create(RMAOrderOpenRepositories repositories, QString rmaOrderUid)
{
    auto cubit = std::make_shared<RMAOrderOpenCubit>(std::move(repositories), std::move(rmaOrderUid));
    spawn(cubit->onInit(), QStringLiteral("RMAOrderOpenCubit.onInit"));
    return cubit;
}

// Puts a new order into the loaded data and keeps the store, supplier and reasons read by onInit.
// If nothing was loaded there is nothing to combine it with, so the current data is returned
// unchanged and the order is dropped.
AsyncData<RMAOrderOpenData> RMAOrderOpenCubit::withOrder(RMAOrder order) const
{
    const auto& d = state().data;
    if (!d.data)
        return d;
    return AsyncData<RMAOrderOpenData>::complete(d.data->copyWith(std::move(order)));
}

// Failures are not caught here; they reach the awaiting method, which decides what to publish.
QCoro::Task<RMAOrder> RMAOrderOpenCubit::fetchRMAOrder()
{
    auto read = m_repositories.rmaOrders.getRMAOrder(m_rmaOrderUid, rmaOrderOpenTenantUid());
    RMAOrder order = co_await std::move(read);
    co_return order;
}

QCoro::Task<RMAOrder> RMAOrderOpenCubit::updateRMAOrder(RMAOrderUpdate update)
{
    auto call = m_repositories.rmaOrders.updateRMAOrder(std::move(update), m_rmaOrderUid, rmaOrderOpenTenantUid());
    RMAOrder order = co_await std::move(call);
    co_return order;
}

QCoro::Task<void> RMAOrderOpenCubit::onInit()
{
    // Holds a share of the cubit in the coroutine's frame, so it outlives the awaits below even if
    // the screen drops its pointer. The other operations do the same.
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        // Inside the try because the lookup throws without device information; that too then ends
        // as a failed state.
        const QString tenantUid = rmaOrderOpenTenantUid();
        // The order comes first, since the store and the supplier are found by the uids it holds.
        RMAOrder order = co_await fetchRMAOrder();
        auto readStore = m_repositories.stores.getStoreDetails(order.storeUid, tenantUid);
        Store store = co_await std::move(readStore);
        auto readSupplier = m_repositories.suppliers.getSupplier(order.supplierUid, tenantUid);
        Supplier supplier = co_await std::move(readSupplier);
        auto readReasons = m_repositories.reasons.listReasons(ReasonTypeENUM::rma, tenantUid);
        ReasonListResponse reasons = co_await std::move(readReasons);
        // Published once, with all four parts together, so a loaded state has its store, supplier
        // and reasons as well as the order. If any one read fails, none of them is shown.
        publish({.data = AsyncData<RMAOrderOpenData>::complete(
                     {std::move(order), std::move(store), std::move(supplier), std::move(reasons.items)})});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.data = AsyncData<RMAOrderOpenData>::failed(exceptionMessage(failure))});
}

// Adds a line and publishes the order that comes back. After a failure it looks for the line in
// the stored order before reporting an error, which is possible only when the form gave the line
// its own uid.
QCoro::Task<void> RMAOrderOpenCubit::onAddRMAOrderItem(RMAOrderItemFormData formData, QString productUid)
{
    auto self = selfPtr(this);
    publish({.addRMAOrderItemState = AsyncState<QString>::inProgress()});
    std::exception_ptr failure;
    try {
        auto call = m_repositories.rmaOrders.createRMAOrderItem(formData.toRMAOrderItemCreate(productUid),
                                                                m_rmaOrderUid, rmaOrderOpenTenantUid());
        RMAOrder order = co_await std::move(call);
        // Order and result go out in one change, so a listener that sees the success also sees the
        // new line.
        publish({.data = withOrder(std::move(order)),
                 .addRMAOrderItemState = AsyncState<QString>::complete(
                     AppLocalizations::current().rmaOrderProductAddedSuccessBannerText())});
        co_return;
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is kept and dealt
        // with after it. The writes below follow the same pattern.
        failure = std::current_exception();
    }
    // A line sent under its own uid may have landed though its answer was lost or refused as a
    // repeat: the order read back tells.
    if (formData.rmaOrderItemUid) {
        std::optional<RMAOrder> stored;
        try {
            stored = co_await fetchRMAOrder();
        } catch (...) {}
        if (stored) {
            for (const RMAOrderItem& item : stored->items) {
                // Only the uid proves that this very line landed; another line of the same product
                // does not count.
                if (item.rmaOrderItemUid != *formData.rmaOrderItemUid)
                    continue;
                // Moving the order out also empties the list this loop runs over, so the method
                // has to return without another step of the loop.
                publish({.data = withOrder(std::move(*stored)),
                         .addRMAOrderItemState = AsyncState<QString>::complete(
                             AppLocalizations::current().rmaOrderProductAddedSuccessBannerText())});
                co_return;
            }
        }
    }
    publish({.addRMAOrderItemState = AsyncState<QString>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderItem(RMAOrderItemFormData formData, QString rmaOrderItemUid)
{
    auto self = selfPtr(this);
    publish({.updateRMAOrderItemState = AsyncState<QString>::inProgress()});
    // Taken before the write is sent, as a copy, so it can tell later whether the stored order has
    // changed since.
    const std::optional<RMAOrder> before = shownOrder();
    std::exception_ptr failure;
    try {
        auto call = m_repositories.rmaOrders.updateRMAOrderItem(formData.toRMAOrderItemUpdate(), rmaOrderItemUid,
                                                                m_rmaOrderUid, rmaOrderOpenTenantUid());
        RMAOrder order = co_await std::move(call);
        publish({.data = withOrder(std::move(order)),
                 .updateRMAOrderItemState = AsyncState<QString>::complete(
                     AppLocalizations::current().rmaOrderProductUpdatedSuccessBannerText())});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The read-back comes before the failure is published, so the order on show is as fresh as
    // possible when the error appears.
    co_await showOrderAfterLostWrite(failure, before);
    publish({.updateRMAOrderItemState = AsyncState<QString>::failed(exceptionMessage(failure))});
}

// Changes one field of a line by sending the whole line: the line's current values are turned into
// form data, change replaces one of them, and onUpdateRMAOrderItem sends the result. Without a
// loaded order or a matching line nothing is sent and no progress is published. The uid is taken
// by reference, so the caller has to keep it alive until the task is done, as the methods below do
// by awaiting it.
QCoro::Task<void>
RMAOrderOpenCubit::updateItemField(const QString& rmaOrderItemUid,
                                   std::function<RMAOrderItemFormData(const RMAOrderItemFormData&)> change)
{
    if (!state().isLoaded())
        co_return;
    for (const RMAOrderItem& item : state().rmaOrderItems()) {
        if (item.rmaOrderItemUid != rmaOrderItemUid)
            continue;
        // The form data is built before the update publishes anything. Returning right after the
        // await matters too, as the state this loop reads from may have been replaced by then.
        auto sending = onUpdateRMAOrderItem(change(RMAOrderItemFormData::fromRMAOrderItem(item)), rmaOrderItemUid);
        co_await std::move(sending);
        co_return;
    }
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderItemRequestedQuantity(qint64 requestedQuantity,
                                                                           QString rmaOrderItemUid)
{
    auto self = selfPtr(this);
    // copyWith takes note, quantity, unit price and warehouse in that order, and {} leaves a value
    // as the line has it. A value in the wrong place would change another field.
    auto change = [requestedQuantity](const RMAOrderItemFormData& f) { return f.copyWith({}, requestedQuantity); };
    co_await updateItemField(rmaOrderItemUid, change);
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderItemUnitPrice(QString rmaOrderItemUid, qint64 requestedUnitPrice)
{
    // updateItemField takes no share of the cubit itself, so it is held here while that runs.
    auto self = selfPtr(this);
    auto change = [requestedUnitPrice](const RMAOrderItemFormData& f) {
        return f.copyWith({}, {}, requestedUnitPrice);
    };
    co_await updateItemField(rmaOrderItemUid, change);
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderItemWarehouse(QString rmaOrderItemUid, QString warehouseUid)
{
    auto self = selfPtr(this);
    auto change = [warehouseUid](const RMAOrderItemFormData& f) { return f.copyWith({}, {}, {}, warehouseUid); };
    co_await updateItemField(rmaOrderItemUid, change);
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderItemNote(QString note, QString rmaOrderItemUid)
{
    auto self = selfPtr(this);
    auto change = [note](const RMAOrderItemFormData& f) { return f.copyWith(note); };
    co_await updateItemField(rmaOrderItemUid, change);
}

QCoro::Task<void> RMAOrderOpenCubit::onDeleteRMAOrderItem(QString rmaOrderItemUid)
{
    auto self = selfPtr(this);
    publish({.deleteRMAOrderItemState = AsyncState<>::inProgress()});
    const std::optional<RMAOrder> before = shownOrder();
    std::exception_ptr failure;
    try {
        auto call =
            m_repositories.rmaOrders.deleteRMAOrderItem(rmaOrderItemUid, m_rmaOrderUid, rmaOrderOpenTenantUid());
        co_await std::move(call);
        // The result of the delete is not used as an order, so the return is read again to show it
        // without the line.
        RMAOrder order = co_await fetchRMAOrder();
        publish({.data = withOrder(std::move(order)), .deleteRMAOrderItemState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await showOrderAfterLostWrite(failure, before);
    publish({.deleteRMAOrderItemState = AsyncState<>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> RMAOrderOpenCubit::onUpdateRMAOrderStatus(RMAOrderStatusRequestENUM status)
{
    auto self = selfPtr(this);
    publish({.updateRMAOrderStatusState = AsyncState<RMAOrderStatusRequestENUM>::inProgress()});
    const std::optional<RMAOrder> before = shownOrder();
    std::exception_ptr failure;
    try {
        RMAOrderUpdate update;
        update.status = status;
        RMAOrder order = co_await updateRMAOrder(std::move(update));
        // The completed state carries the requested status, which lets a listener tell which
        // change went through.
        publish({.data = withOrder(std::move(order)),
                 .updateRMAOrderStatusState = AsyncState<RMAOrderStatusRequestENUM>::complete(status)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await showOrderAfterLostWrite(failure, before);
    publish({.updateRMAOrderStatusState = AsyncState<RMAOrderStatusRequestENUM>::failed(exceptionMessage(failure))});
}

// Takes the return out of stock and receives the stock report as the answer to that call. The
// order is read again for its new status and for the number used in the report's file name.
QCoro::Task<void> RMAOrderOpenCubit::onFinalizeRMAOrder()
{
    auto self = selfPtr(this);
    publish({.finalizeRMAOrderState = AsyncState<>::inProgress()});
    const std::optional<RMAOrder> before = shownOrder();
    std::exception_ptr failure;
    try {
        auto call = m_repositories.rmaOrders.finalizeRMAOrder(m_rmaOrderUid, rmaOrderOpenTenantUid());
        QByteArray report = co_await std::move(call);
        RMAOrder order = co_await fetchRMAOrder();
        // Has to be read before the next statement moves the order away.
        const QString fileName = rmaOrderStockReportFileName(order.rmaNumber);
        publish({.data = withOrder(std::move(order)), .finalizeRMAOrderState = AsyncState<>::complete()});
        // Not awaited: the user may cancel the save.
        spawn(downloadBytes(std::move(report), QStringLiteral("application/pdf"), fileName),
              QStringLiteral("RMAOrderOpenCubit.saveStockReport"));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the return is shown as the backend holds it (taken out of stock or not).
    co_await showOrderAfterLostWrite(failure, before);
    // Read back as complete, the take-out is done; its stock report went with the answer.
    const bool wasComplete = before && before->status == RMAOrderStatusResponseENUM::complete;
    // Success is claimed only if the outcome was unknown, the return was not complete before, and
    // the state just refreshed shows it complete. A return already complete beforehand proves
    // nothing about this call, so the failure is reported then.
    if (isWriteOutcomeUnknown(failure) && !wasComplete && state().isLoaded()
        && state().rmaOrder().status == RMAOrderStatusResponseENUM::complete) {
        publish({.finalizeRMAOrderState = AsyncState<>::complete()});
        co_return;
    }
    publish({.finalizeRMAOrderState = AsyncState<>::failed(exceptionMessage(failure))});
}

// Reason and reference travel in one update and share one progress field. This is a plain function
// that hands on the task of writeOrderField; the update is moved into that task, so nothing local
// is left behind in use.
QCoro::Task<void> RMAOrderOpenCubit::onUpdateReason(Reason reason, QString reference)
{
    RMAOrderUpdate update;
    update.reason = reason.description;
    update.reference = reference;
    return writeOrderField(std::move(update), &RMAOrderOpenStateChange::updateReasonState);
}

QCoro::Task<void> RMAOrderOpenCubit::onNoteChanged(QString note)
{
    RMAOrderUpdate update;
    update.note = note;
    return writeOrderField(std::move(update), &RMAOrderOpenStateChange::updateNoteState);
}

QCoro::Task<void> RMAOrderOpenCubit::onSupplierReferenceChanged(QString supplierReference)
{
    RMAOrderUpdate update;
    update.supplierReference = supplierReference;
    return writeOrderField(std::move(update), &RMAOrderOpenStateChange::updateSupplierReferenceState);
}

QCoro::Task<void> RMAOrderOpenCubit::onOurReferenceChanged(QString ourReference)
{
    RMAOrderUpdate update;
    update.ourReference = ourReference;
    return writeOrderField(std::move(update), &RMAOrderOpenStateChange::updateOurReferenceState);
}

// The common path for the order's own fields. progress is a pointer to the member of the state
// change that belongs to the field, so the same code reports for note, reason or either reference
// without touching the progress of the others.
QCoro::Task<void> RMAOrderOpenCubit::writeOrderField(RMAOrderUpdate update,
                                                     std::optional<AsyncState<>> RMAOrderOpenStateChange::*progress)
{
    auto self = selfPtr(this);
    RMAOrderOpenStateChange started;
    started.*progress = AsyncState<>::inProgress();
    publish(std::move(started));
    const std::optional<RMAOrder> before = shownOrder();
    std::exception_ptr failure;
    try {
        RMAOrder order = co_await updateRMAOrder(std::move(update));
        // The order and the completed progress are set on one change and published together, as in
        // the other writes.
        RMAOrderOpenStateChange written;
        written.data = withOrder(std::move(order));
        written.*progress = AsyncState<>::complete();
        publish(std::move(written));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await showOrderAfterLostWrite(failure, before);
    RMAOrderOpenStateChange failed;
    failed.*progress = AsyncState<>::failed(exceptionMessage(failure));
    publish(std::move(failed));
}

// Returns a copy, so publishing a newer order later does not alter what a write compares against.
// Empty when no order is loaded.
std::optional<RMAOrder> RMAOrderOpenCubit::shownOrder() const
{
    if (!state().isLoaded())
        return std::nullopt;
    return state().rmaOrder();
}

// Static and given a weak pointer, so a read waiting to be repeated does not keep the cubit alive.
// A cubit that is gone or closed is reported by throwing, like any failed read; once the read
// starts, c holds the cubit until it ends.
QCoro::Task<RMAOrder> RMAOrderOpenCubit::fetchRMAOrderOf(std::weak_ptr<RMAOrderOpenCubit> weak)
{
    auto c = weak.lock();
    if (!c || c->isClosed())
        throw std::runtime_error("closed");
    auto reading = c->fetchRMAOrder();
    co_return co_await std::move(reading);
}

// Used after a failed write to bring the shown order in line with the stored one. It publishes no
// progress or error; that stays with the caller, which still has the original failure.
QCoro::Task<void> RMAOrderOpenCubit::showOrderAfterLostWrite(std::exception_ptr failure, std::optional<RMAOrder> before)
{
    auto self = selfPtr(this);
    const std::weak_ptr<RMAOrderOpenCubit> weak = self;
    const std::function<QCoro::Task<RMAOrder>()> read = [weak] { return fetchRMAOrderOf(weak); };
    auto reading = readBackAfter<RMAOrder>(failure, read);
    const std::optional<RMAOrder> held = co_await std::move(reading);
    // No order read back leaves the shown one as it is.
    if (held)
        publish({.data = withOrder(*held)});
    // The look goes on only while the question is open: the outcome is unknown, there is an order
    // to compare with, and the read gave nothing or the same order. If a line had 100 before and a
    // write of 300 was lost, reading 100 keeps looking, while reading 300 settles it.
    if (isWriteOutcomeUnknown(failure) && before && (!held || *held == *before))
        lookUntilChanged<RMAOrder>(m_writeLook, *before, read, [weak](RMAOrder order) {
            // This may run long after the method has ended, so the cubit is locked again and
            // skipped if closed.
            if (auto c = weak.lock(); c && !c->isClosed())
                c->publish({.data = c->withOrder(std::move(order))});
        });
}

// Fetches the file for the given assets and hands it over in the completed state. The order is
// left alone, so a failure is just reported, with no read-back.
QCoro::Task<void> RMAOrderOpenCubit::onOpenRMAOrderPdf(QList<QString> assetUids)
{
    auto self = selfPtr(this);
    publish({.openRMAOrderPdfState = AsyncState<Base64EncodedFile>::inProgress()});
    std::exception_ptr failure;
    try {
        auto call =
            m_repositories.rmaOrders.downloadRMAOrderPDF(std::move(assetUids), m_rmaOrderUid, rmaOrderOpenTenantUid());
        Base64EncodedFile file = co_await std::move(call);
        publish({.openRMAOrderPdfState = AsyncState<Base64EncodedFile>::complete(std::move(file))});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.openRMAOrderPdfState = AsyncState<Base64EncodedFile>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> RMAOrderOpenCubit::onDeleteRMAOrder()
{
    auto self = selfPtr(this);
    publish({.deleteRMAOrderState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        auto call = m_repositories.rmaOrders.deleteRMAOrder(m_rmaOrderUid, rmaOrderOpenTenantUid());
        co_await std::move(call);
        // Only the delete state changes; the order data stays in place, as there is no newer order
        // to show.
        publish({.deleteRMAOrderState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: a return the backend no longer holds was deleted.
    const std::weak_ptr<RMAOrderOpenCubit> weak = self;
    auto checking = goneAfterLostDelete(
        failure, m_writeLook,
        [weak]() -> QCoro::Task<void> {
            // The order read is thrown away; what counts is whether the read succeeds or throws.
            // weak is copied into the call before the first suspension, so the lambda's capture is
            // not needed afterwards.
            auto reading = fetchRMAOrderOf(weak);
            co_await std::move(reading);
        },
        [weak] {
            // Publishes the success on its own, outside this method's flow, and therefore checks
            // again that the cubit exists and is open.
            if (auto c = weak.lock(); c && !c->isClosed())
                c->publish({.deleteRMAOrderState = AsyncState<>::complete()});
        });
    if (co_await std::move(checking)) {
        publish({.deleteRMAOrderState = AsyncState<>::complete()});
        co_return;
    }
    // Reached when the check could not confirm that the return is gone; the error shown is the one
    // from the delete, not from the check.
    publish({.deleteRMAOrderState = AsyncState<>::failed(exceptionMessage(failure))});
}

} // namespace tallyra
