#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"

#include <QByteArray>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/diagnostics/exception_message.h"
#include "core/files/base64_encoded_file.h"
#include "core/files/download_file.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/tallyra_user.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "widgets/pdf/pdf_printer.h"

namespace tallyra {

namespace {

// At most this many pages of a store's warehouses are read.
constexpr qint64 kIpoWarehousePages = 20;

} // namespace

InternalPurchaseOrderOpenFormCubit::InternalPurchaseOrderOpenFormCubit(
    InternalPurchaseOrderOpenFormRepositories repositories, QString organizationUid, QString tenantUid)
    : Cubit(InternalPurchaseOrderOpenFormState{}), m_repositories(std::move(repositories)),
      m_organizationUid(std::move(organizationUid)), m_tenantUid(std::move(tenantUid))
{}

std::shared_ptr<InternalPurchaseOrderOpenFormCubit>
InternalPurchaseOrderOpenFormCubit::create(InternalPurchaseOrderOpenFormRepositories r)
{
    const DeviceManager& device = DeviceManager::instance();
    const QString organization = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    QString tenant = UserManager::instance().user().tenantUid;
    if (tenant.isEmpty() && device.hasDeviceInfo())
        tenant = device.deviceInfo().tenantInfo.tenantUid;
    return std::make_shared<InternalPurchaseOrderOpenFormCubit>(std::move(r), organization, tenant);
}

QString InternalPurchaseOrderOpenFormCubit::orderUid() const
{
    return state().order.data ? state().order.data->internalPurchaseOrderUid : m_orderUid;
}

QCoro::Task<QList<Warehouse>> InternalPurchaseOrderOpenFormCubit::getWarehouses(QString storeUid)
{
    // Every page, so that a line's warehouse beyond the first page still has its name.
    QList<Warehouse> all;
    for (qint64 page = 1; page <= kIpoWarehousePages; ++page) {
        auto read = m_repositories.warehouses.listWarehouses(storeUid, m_tenantUid, page);
        WarehouseListResponse answer = co_await std::move(read);
        all.append(answer.items);
        if (answer.items.isEmpty() || all.size() >= answer.paging.totalCount)
            break;
    }
    co_return all;
}

QCoro::Task<QList<ProductSearchStockDetails>>
InternalPurchaseOrderOpenFormCubit::getItemStockInfoOfFromStoreWarehouses(QString storeUid, InternalPurchaseOrder order)
{
    ProductSearchStockRequest request;
    for (const InternalPurchaseOrderItem& line : order.items)
        request.productUids.append(line.product.productUid);
    request.storeUids = QList<QString>{storeUid};
    try {
        auto read = m_repositories.stock.getStockListForProductsAndLocations(request, m_tenantUid);
        ProductSearchStockListResponse answer = co_await std::move(read);
        co_return answer.items;
    } catch (...) {
        // Without stock every available quantity is 0.
    }
    co_return QList<ProductSearchStockDetails>{};
}

QCoro::Task<InternalPurchaseOrder> InternalPurchaseOrderOpenFormCubit::getPurchaseOrderDetails()
{
    auto read =
        m_repositories.internalPurchases.getInternalPurchaseOrderDetails(orderUid(), m_organizationUid, m_tenantUid);
    InternalPurchaseOrder order = co_await std::move(read);
    co_return order;
}

QCoro::Task<InternalPurchaseOrder>
InternalPurchaseOrderOpenFormCubit::updatePurchaseOrder(InternalPurchaseOrderUpdate u)
{
    auto call = m_repositories.internalPurchases.updateInternalPurchaseOrderDetails(std::move(u), orderUid(),
                                                                                    m_organizationUid, m_tenantUid);
    InternalPurchaseOrder order = co_await std::move(call);
    co_return order;
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onInit(Store fromStore, QString internalPurchaseOrderUid,
                                                             Store toStore)
{
    auto self = selfPtr(this);
    m_orderUid = std::move(internalPurchaseOrderUid);
    publish({.order = AsyncData<InternalPurchaseOrder>::inProgress(),
             .fromStore = AsyncData<Store>::complete(fromStore),
             .toStore = AsyncData<Store>::inProgress()});
    std::exception_ptr failure;
    try {
        auto reading = getPurchaseOrderDetails();
        InternalPurchaseOrder order = co_await std::move(reading);
        auto readingFrom = getWarehouses(fromStore.storeUid);
        QList<Warehouse> fromWarehouses = co_await std::move(readingFrom);
        auto readingTo = getWarehouses(toStore.storeUid);
        QList<Warehouse> toWarehouses = co_await std::move(readingTo);
        AsyncData<QList<ProductSearchStockDetails>> stock;
        if (!order.items.isEmpty()) {
            auto readingStock = getItemStockInfoOfFromStoreWarehouses(fromStore.storeUid, order);
            QList<ProductSearchStockDetails> rows = co_await std::move(readingStock);
            stock = AsyncData<QList<ProductSearchStockDetails>>::complete(std::move(rows));
        }
        publish({.order = AsyncData<InternalPurchaseOrder>::complete(std::move(order)),
                 .toStore = AsyncData<Store>::complete(toStore),
                 .fromStoreWarehouses = AsyncData<QList<Warehouse>>::complete(std::move(fromWarehouses)),
                 .toStoreWarehouses = AsyncData<QList<Warehouse>>::complete(std::move(toWarehouses)),
                 .productStockInfo = std::move(stock)});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.order = AsyncData<InternalPurchaseOrder>::failed(exceptionMessage(failure))});
}

QCoro::Task<bool> InternalPurchaseOrderOpenFormCubit::readBackWrite(std::exception_ptr failure, QDateTime sentAt,
                                                                    Holds holds, Landed landed)
{
    auto self = selfPtr(this);
    if (!isWriteOutcomeUnknown(failure))
        co_return false;
    auto reading = readBackAfter<InternalPurchaseOrder>(failure, [this] { return getPurchaseOrderDetails(); });
    const std::optional<InternalPurchaseOrder> read = co_await std::move(reading);
    if (isClosed())
        co_return false;
    if (read) {
        publish({.order = AsyncData<InternalPurchaseOrder>::complete(*read)});
        if (holds(*read))
            co_return true;
    }
    std::weak_ptr<InternalPurchaseOrderOpenFormCubit> weak = selfPtr(this);
    const QString uid = orderUid();
    m_writeLook.start(sentAt, [weak, uid, holds, landed]() -> QCoro::Task<LandingSeen> {
        auto c = weak.lock();
        if (!c || c->isClosed() || c->orderUid() != uid) {
            if (c)
                c->m_writeLook.stop();
            co_return LandingSeen::unread;
        }
        std::optional<InternalPurchaseOrder> order;
        try {
            auto rereading = c->getPurchaseOrderDetails();
            order = co_await std::move(rereading);
        } catch (...) {
            co_return LandingSeen::unread;
        }
        if (c->isClosed())
            co_return LandingSeen::unread;
        InternalPurchaseOrderOpenFormStateChange shown;
        shown.order = AsyncData<InternalPurchaseOrder>::complete(*order);
        const bool held = holds(*order);
        if (held && landed)
            landed(shown);
        c->publish(std::move(shown));
        co_return held ? LandingSeen::landed : LandingSeen::notYet;
    });
    co_return false;
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::writeLineThenReread(LineOperation operation,
                                                                          std::function<QCoro::Task<void>()> write,
                                                                          Holds holds)
{
    auto self = selfPtr(this);
    InternalPurchaseOrderOpenFormStateChange working;
    working.*operation = AsyncState<>::inProgress();
    publish(std::move(working));
    std::exception_ptr failure;
    const QDateTime sentAt = appClock().nowUtc();
    try {
        auto call = write();
        co_await std::move(call);
        auto rereading = getPurchaseOrderDetails();
        InternalPurchaseOrder order = co_await std::move(rereading);
        InternalPurchaseOrderOpenFormStateChange done;
        done.order = AsyncData<InternalPurchaseOrder>::complete(std::move(order));
        done.*operation = AsyncState<>::complete();
        publish(std::move(done));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: the order as the backend holds it tells whether the write landed.
    auto reading = readBackWrite(failure, sentAt, holds, [operation](InternalPurchaseOrderOpenFormStateChange& c) {
        c.*operation = AsyncState<>::complete();
    });
    const bool landed = co_await std::move(reading);
    InternalPurchaseOrderOpenFormStateChange ended;
    ended.*operation = landed ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    publish(std::move(ended));
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onAddItem(internal_purchase_orders::AddProductFormData formData)
{
    auto self = selfPtr(this);
    publish({.addItemState = AsyncState<>::inProgress()});
    if (!formData.storeProduct) {
        publish({.addItemState = AsyncState<>::failed(AppLocalizations::current().somethingWentWrong())});
        co_return;
    }
    const QString productUid = formData.storeProduct->productUid;
    const QString purchaseOrderUid = orderUid();
    const QDateTime sentAt = appClock().nowUtc();
    InternalPurchaseOrderItemCreate create;
    create.productUid = productUid;
    create.quantityOrdered = formData.quantity * 100;
    create.costPrice = 0;
    // The same add sent again carries the same uid: a try that landed is read back, never made twice.
    const QString lineUid = m_lineUids.uidFor(purchaseOrderUid + u'|' + inputOf(create));
    create.internalPurchaseOrderItemUid = lineUid;
    std::exception_ptr failure;
    bool written = false;
    try {
        auto call = m_repositories.internalPurchases.createInternalPurchaseOrderItem(create, purchaseOrderUid,
                                                                                     m_organizationUid, m_tenantUid);
        co_await std::move(call);
        written = true;
        m_lineUids.forget(lineUid);
        auto rereading = getPurchaseOrderDetails();
        InternalPurchaseOrder order = co_await std::move(rereading);
        publish({.order = AsyncData<InternalPurchaseOrder>::complete(std::move(order)),
                 .addItemState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (written) {
        // Added; only the read after it failed.
        publish({.addItemState = AsyncState<>::complete()});
        co_return;
    }
    if (isWriteOutcomeUnknown(failure)) {
        // The answer was lost: the order as the backend holds it tells whether the line landed.
        std::optional<InternalPurchaseOrder> read;
        try {
            auto rereading = getPurchaseOrderDetails();
            read = co_await std::move(rereading);
        } catch (...) {}
        const bool landed = read && std::any_of(read->items.begin(), read->items.end(), [&](const auto& l) {
                                return l.internalPurchaseOrderItemUid == lineUid;
                            });
        InternalPurchaseOrderOpenFormStateChange change;
        if (read)
            change.order = AsyncData<InternalPurchaseOrder>::complete(*read);
        if (landed) {
            change.addItemState = AsyncState<>::complete();
        } else {
            startLookingForLandingLine({purchaseOrderUid, productUid, lineUid, sentAt});
            change.addItemState = AsyncState<>::failed(lostAnswerText(WriteWay::guard));
            change.addItemMayStillLandProductUid = productUid;
        }
        publish(std::move(change));
        co_return;
    }
    publish({.addItemState = AsyncState<>::failed(exceptionMessage(failure))});
}

void InternalPurchaseOrderOpenFormCubit::startLookingForLandingLine(LandingLine line)
{
    const QDateTime sentAt = line.sentAt;
    m_landingLine = std::move(line);
    std::weak_ptr<InternalPurchaseOrderOpenFormCubit> weak = selfPtr(this);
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

QCoro::Task<LandingSeen> InternalPurchaseOrderOpenFormCubit::lookForLandingLine()
{
    auto self = selfPtr(this);
    if (!m_landingLine)
        co_return LandingSeen::unread;
    const LandingLine line = *m_landingLine;
    if (orderUid() != line.internalPurchaseOrderUid) {
        // Another order is open: the line is not looked for there.
        m_landingLook.stop();
        endLookingForLandingLine();
        co_return LandingSeen::unread;
    }
    std::optional<InternalPurchaseOrder> read;
    try {
        auto rereading = getPurchaseOrderDetails();
        read = co_await std::move(rereading);
    } catch (...) {
        // Looked for again until its time has passed.
    }
    if (isClosed() || !m_landingLine)
        co_return LandingSeen::unread;
    const bool landed = read && std::any_of(read->items.begin(), read->items.end(), [&](const auto& l) {
                            return l.internalPurchaseOrderItemUid == line.lineUid;
                        });
    InternalPurchaseOrderOpenFormStateChange change;
    if (read)
        change.order = AsyncData<InternalPurchaseOrder>::complete(*read);
    if (landed) {
        m_lineUids.forget(line.lineUid);
        m_landingLine.reset();
        change.addItemMayStillLandProductUid = QString();
        change.addItemState = AsyncState<>::complete();
    }
    publish(std::move(change));
    co_return landed ? LandingSeen::landed : (read ? LandingSeen::notYet : LandingSeen::unread);
}

void InternalPurchaseOrderOpenFormCubit::endLookingForLandingLine()
{
    if (!m_landingLine)
        return;
    m_landingLine.reset();
    publish({.addItemMayStillLandProductUid = QString()});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::updateItem(QString itemUid, qint64 quantityOrdered)
{
    InternalPurchaseOrderItemUpdate update;
    update.quantityOrdered = quantityOrdered;
    auto running = writeLineThenReread(
        &InternalPurchaseOrderOpenFormStateChange::updateItemState,
        [this, update, itemUid]() -> QCoro::Task<void> {
            auto call = m_repositories.internalPurchases.updateInternalPurchaseOrderItemDetails(
                update, itemUid, orderUid(), m_organizationUid, m_tenantUid);
            co_await std::move(call);
        },
        [itemUid, quantityOrdered](const InternalPurchaseOrder& order) {
            return std::any_of(order.items.begin(), order.items.end(), [&](const InternalPurchaseOrderItem& l) {
                return l.internalPurchaseOrderItemUid == itemUid && l.quantityOrdered == quantityOrdered;
            });
        });
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onDeleteItem(QString itemUid)
{
    if (state().deleteItemState.isInProgress())
        co_return;
    auto running = writeLineThenReread(
        &InternalPurchaseOrderOpenFormStateChange::deleteItemState,
        [this, itemUid]() -> QCoro::Task<void> {
            auto call = m_repositories.internalPurchases.deleteInternalPurchaseOrderItem(
                itemUid, orderUid(), m_organizationUid, m_tenantUid);
            co_await std::move(call);
        },
        [itemUid](const InternalPurchaseOrder& order) {
            return std::none_of(order.items.begin(), order.items.end(), [&](const InternalPurchaseOrderItem& l) {
                return l.internalPurchaseOrderItemUid == itemUid;
            });
        });
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onUpdateItemSendQuantity(QString itemUid,
                                                                               std::optional<qint64> quantitySent,
                                                                               std::optional<QList<QString>> serials,
                                                                               std::optional<QString> warehouseUid)
{
    if (!state().order.data)
        co_return;
    std::optional<InternalPurchaseOrderItem> found;
    for (const InternalPurchaseOrderItem& line : state().order.data->items)
        if (line.internalPurchaseOrderItemUid == itemUid)
            found = line;
    // A line that went since the table was built: nothing is sent for it.
    if (!found)
        co_return;
    const InternalPurchaseOrderItem line = *found;
    const QString current = state().getItemShipFromWarehouseUid(line);
    const bool quantityChanged = quantitySent && *quantitySent != line.quantitySent;
    const bool warehouseChanged = warehouseUid && *warehouseUid != current;
    if (!quantityChanged && !warehouseChanged && !serials)
        co_return;
    InternalPurchaseOrderItemSend send;
    send.warehouseUid = warehouseUid.value_or(current);
    if (send.warehouseUid != current) {
        // Another warehouse: what was picked from the old one no longer counts.
        send.quantitySent = 0;
        send.serialnumbers = QList<QString>{};
    } else {
        send.quantitySent = quantityChanged ? *quantitySent : line.quantitySent;
        send.serialnumbers = serials ? *serials : line.serialnumbers;
    }
    auto running = writeLineThenReread(
        &InternalPurchaseOrderOpenFormStateChange::updateItemState,
        [this, send, itemUid]() -> QCoro::Task<void> {
            auto call = m_repositories.internalPurchases.sendInternalPurchaseOrderItem(send, itemUid, orderUid(),
                                                                                       m_organizationUid, m_tenantUid);
            co_await std::move(call);
        },
        [send, itemUid](const InternalPurchaseOrder& order) {
            return std::any_of(order.items.begin(), order.items.end(), [&](const InternalPurchaseOrderItem& l) {
                return l.internalPurchaseOrderItemUid == itemUid && l.quantitySent == send.quantitySent
                    && l.serialnumbers == send.serialnumbers && l.shipFromWarehouseUid == send.warehouseUid;
            });
        });
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onUpdateOrderNote(QString note)
{
    auto self = selfPtr(this);
    publish({.updateGeneralDataState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        InternalPurchaseOrderUpdate update;
        update.note = note;
        auto updating = updatePurchaseOrder(update);
        InternalPurchaseOrder order = co_await std::move(updating);
        publish({.order = AsyncData<InternalPurchaseOrder>::complete(std::move(order)),
                 .updateGeneralDataState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.updateGeneralDataState = AsyncState<>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::moveStatus(InternalPurchaseOrderStatusENUM status,
                                                                 std::optional<QString> trackingNumber)
{
    auto self = selfPtr(this);
    InternalPurchaseOrderUpdate update;
    update.status = status;
    update.trackingNumber = std::move(trackingNumber);
    std::optional<InternalPurchaseOrder> answer;
    std::exception_ptr failure;
    const QDateTime sentAt = appClock().nowUtc();
    try {
        auto updating = updatePurchaseOrder(update);
        answer = co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: the order as the backend holds it tells whether it moved.
        auto holds = [status](const InternalPurchaseOrder& o) { return o.status == status; };
        auto reading = readBackWrite(failure, sentAt, holds, [status](InternalPurchaseOrderOpenFormStateChange& c) {
            c.updateStatusState = AsyncState<InternalPurchaseOrderStatusENUM>::complete(status);
        });
        const bool landed = co_await std::move(reading);
        if (!landed)
            std::rethrow_exception(failure);
        publish({.updateStatusState = AsyncState<InternalPurchaseOrderStatusENUM>::complete(status)});
        co_return;
    }
    InternalPurchaseOrder order = *std::move(answer);
    const InternalPurchaseOrderStatusENUM answered = order.status;
    publish({.order = AsyncData<InternalPurchaseOrder>::complete(std::move(order)),
             .updateStatusState = AsyncState<InternalPurchaseOrderStatusENUM>::complete(answered)});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::runStatusStep(std::function<QCoro::Task<void>()> step)
{
    auto self = selfPtr(this);
    publish({.updateStatusState = AsyncState<InternalPurchaseOrderStatusENUM>::inProgress()});
    std::exception_ptr failure;
    try {
        auto stepping = step();
        co_await std::move(stepping);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.updateStatusState = AsyncState<InternalPurchaseOrderStatusENUM>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetStatusToReadyForConfirmation()
{
    std::function<QCoro::Task<void>()> step = [this] {
        return moveStatus(InternalPurchaseOrderStatusENUM::readyForConfirmation, std::nullopt);
    };
    auto running = runStatusStep(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetStatusToConfirmedByStore()
{
    std::function<QCoro::Task<void>()> step = [this] {
        return moveStatus(InternalPurchaseOrderStatusENUM::preparingForShipment, std::nullopt);
    };
    auto running = runStatusStep(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetStatusToInTransit(QString trackingNumber)
{
    std::function<QCoro::Task<void>()> step = [this, trackingNumber] {
        return moveStatus(InternalPurchaseOrderStatusENUM::inTransit, trackingNumber);
    };
    auto running = runStatusStep(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetStatusToArrived()
{
    std::function<QCoro::Task<void>()> step = [this] {
        return moveStatus(InternalPurchaseOrderStatusENUM::arrived, std::nullopt);
    };
    auto running = runStatusStep(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetToCancelled()
{
    std::function<QCoro::Task<void>()> step = [this] {
        return moveStatus(InternalPurchaseOrderStatusENUM::cancelled, std::nullopt);
    };
    auto running = runStatusStep(std::move(step));
    co_await std::move(running);
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onSetStatusToReceived(QString warehouseUid)
{
    auto receiveAll = [this, warehouseUid]() -> QCoro::Task<void> {
        // One line at a time, the newest first; a failure stops before the status moves.
        const QList<InternalPurchaseOrderItem> lines = state().items();
        for (const InternalPurchaseOrderItem& line : lines) {
            InternalPurchaseOrderItemReceive receive;
            receive.quantityReceived = line.quantitySent;
            receive.receiveToWarehouseUid = warehouseUid;
            const QDateTime sentAt = appClock().nowUtc();
            std::exception_ptr failure;
            try {
                auto call = m_repositories.internalPurchases.receiveInternalPurchaseOrderItem(
                    receive, line.internalPurchaseOrderItemUid, orderUid(), m_organizationUid, m_tenantUid);
                co_await std::move(call);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure)
                continue;
            // The answer was lost: a line the order holds as received was received; the order is
            // shown as it is, and followed while the receive may land.
            auto holds = [lineUid = line.internalPurchaseOrderItemUid,
                          wanted = line.quantitySent](const InternalPurchaseOrder& o) {
                return std::any_of(o.items.begin(), o.items.end(), [&](const InternalPurchaseOrderItem& i) {
                    return i.internalPurchaseOrderItemUid == lineUid && i.quantityReceived >= wanted;
                });
            };
            auto reading = readBackWrite(failure, sentAt, holds, {});
            const bool landed = co_await std::move(reading);
            if (!landed)
                std::rethrow_exception(failure);
        }
        auto completing = moveStatus(InternalPurchaseOrderStatusENUM::complete, std::nullopt);
        co_await std::move(completing);
    };
    auto running = runStatusStep(std::move(receiveAll));
    co_await std::move(running);
}

QString InternalPurchaseOrderOpenFormCubit::orderPdfFilename() const
{
    const InternalPurchaseOrderOpenFormState& s = state();
    return AppLocalizations::current().downloadFileNameInternalPurchaseOrderPdf(
               s.order.data ? s.order.data->internalPurchaseOrderNumber : QString(),
               s.fromStore.data ? s.fromStore.data->name : QString(), s.toStore.data ? s.toStore.data->name : QString())
        + QStringLiteral(".pdf");
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onDownloadOrderAsPdf()
{
    auto self = selfPtr(this);
    publish({.downloadOrderAsPdfState = AsyncState<QString>::inProgress()});
    std::exception_ptr failure;
    try {
        auto read = m_repositories.internalPurchases.downloadInternalPurchaseOrderPDF(orderUid(), m_organizationUid,
                                                                                      m_tenantUid);
        Base64EncodedFile file = co_await std::move(read);
        const QString name = orderPdfFilename();
        auto saving = downloadFile(std::move(file), name);
        const std::optional<QString> saved = co_await std::move(saving);
        publish({.downloadOrderAsPdfState = saved ? AsyncState<QString>::complete(name) : AsyncState<QString>::idle()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.downloadOrderAsPdfState = AsyncState<QString>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onPrintOrderAsPdf()
{
    auto self = selfPtr(this);
    publish({.printOrderAsPdfState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        auto read = m_repositories.internalPurchases.downloadInternalPurchaseOrderPDF(orderUid(), m_organizationUid,
                                                                                      m_tenantUid);
        Base64EncodedFile file = co_await std::move(read);
        auto printing = pdfPrinter().printPdf(QByteArray::fromBase64(file.content.toLatin1()), orderPdfFilename());
        const bool printed = co_await std::move(printing);
        publish({.printOrderAsPdfState = printed ? AsyncState<>::complete() : AsyncState<>::idle()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    publish({.printOrderAsPdfState = AsyncState<>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> InternalPurchaseOrderOpenFormCubit::onDelete()
{
    auto self = selfPtr(this);
    publish({.deleteOrderState = AsyncState<>::inProgress()});
    std::exception_ptr failure;
    try {
        auto call =
            m_repositories.internalPurchases.deleteInternalPurchaseOrder(orderUid(), m_organizationUid, m_tenantUid);
        co_await std::move(call);
        publish({.deleteOrderState = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer was lost: an order the backend no longer holds was deleted.
    const std::weak_ptr<InternalPurchaseOrderOpenFormCubit> weak = self;
    auto checking = goneAfterLostDelete(
        failure, m_writeLook,
        [transfers = m_repositories.internalPurchases, uid = orderUid(), organization = m_organizationUid,
         tenant = m_tenantUid]() -> QCoro::Task<void> {
            auto reading = transfers.getInternalPurchaseOrderDetails(uid, organization, tenant);
            co_await std::move(reading);
        },
        [weak] {
            if (auto c = weak.lock(); c && !c->isClosed())
                c->publish({.deleteOrderState = AsyncState<>::complete()});
        });
    if (co_await std::move(checking)) {
        publish({.deleteOrderState = AsyncState<>::complete()});
        co_return;
    }
    publish({.deleteOrderState = AsyncState<>::failed(exceptionMessage(failure))});
}

} // namespace tallyra
