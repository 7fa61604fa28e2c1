/*
 * Holds the state of a new return and writes it to the server in steps that can be repeated.
 * Initialisation looks up supplier and cost for a repair case, first through its purchase order or
 * its goods receipt. Submitting makes the order, then its lines, and for a case finally links the
 * line to the service order. The uids are chosen here before anything is sent, and the newest
 * answer is remembered along with what failed. A new submission can therefore find what was
 * already stored and go on from there without making it twice.
 */
#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_cubit.h"

#include <QUuid>

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/service/serial_timeline.h"
#include "data/models/supplier/supplier.h"
#include "data/repository/exceptions.h"

namespace tallyra {

namespace {

QString createRmaOrderNewUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Looks for a uid chosen by this cubit, which shows whether a create that seemed to fail was
// stored after all.
bool createRmaOrderHasLine(const RMAOrder& order, const QString& rmaOrderItemUid)
{
    for (const RMAOrderItem& item : order.items)
        if (item.rmaOrderItemUid == rmaOrderItemUid)
            return true;
    return false;
}

} // namespace

// " AB12 " becomes "ab12", and a serial number of blanks becomes empty, which callers treat as
// none.
QString createRmaOrderFoldedSerial(const QString& serialNumber) { return serialNumber.trimmed().toLower(); }

// Picks the receipt the sold unit most likely came from. With receipts on days 1, 5 and 9 and a
// sale on day 6 it is day 5. If all receipts lie after the sale, or there is no sale date, the
// latest one counts, here day 9. Entries without a receipt uid are left out, so a caller may use
// the receipt of the result unchecked.
std::optional<SerialTimelineEntry> createRmaOrderReceivedEntry(const QList<SerialTimelineEntry>& timeline,
                                                               const std::optional<api::DateTime>& saleDate)
{
    QList<SerialTimelineEntry> received;
    for (const SerialTimelineEntry& e : timeline)
        if (e.kind == SerialTimelineEntryKindENUM::stockReceived && e.receivement
            && !e.receivement->receivementUid.isEmpty())
            received.append(e);
    const auto latest = [](const QList<SerialTimelineEntry>& entries) -> std::optional<SerialTimelineEntry> {
        std::optional<SerialTimelineEntry> best;
        // Only a strictly later entry replaces the best one, so of two at the same time the first
        // in the list stays. An empty list gives none.
        for (const SerialTimelineEntry& e : entries)
            if (!best || e.occurredAt.toQDateTime() > best->occurredAt.toQDateTime())
                best = e;
        return best;
    };
    if (saleDate) {
        QList<SerialTimelineEntry> before;
        // A receipt at the very moment of the sale still counts as before it.
        for (const SerialTimelineEntry& e : received)
            if (!(e.occurredAt.toQDateTime() > saleDate->toQDateTime()))
                before.append(e);
        if (auto entry = latest(before))
            return entry;
    }
    return latest(received);
}

// Without a supplier the receipt is of no use and gives none. If no item carries the serial
// number, the supplier is still returned with the cost left open. The first matching item decides.
std::optional<CreateRmaOrderSupply> createRmaOrderSupplyOfReceipt(const Receivement& receipt,
                                                                  const QString& serialNumber)
{
    if (receipt.supplier.supplierUid.isEmpty())
        return std::nullopt;
    const QString folded = createRmaOrderFoldedSerial(serialNumber);
    CreateRmaOrderSupply supply{receipt.supplier.supplierUid, std::nullopt};
    for (const ReceivementItem& item : receipt.items)
        if (item.serialnumber && createRmaOrderFoldedSerial(*item.serialnumber) == folded) {
            supply.unitCost = item.unitCost;
            break;
        }
    return supply;
}

// None when the order has no line with that uid; the caller then knows the supplier but not the
// cost.
std::optional<qint64> createRmaOrderPurchaseOrderUnitCost(const PurchaseOrder& order,
                                                          const QString& purchaseOrderItemUid)
{
    for (const PurchaseOrderItem& item : order.items)
        if (item.purchaseOrderItemUid == purchaseOrderItemUid)
            return item.localCurrency.unitPrice != 0 ? item.localCurrency.unitCost : item.unitCost;
    return std::nullopt;
}

// Without device information the store starts out empty. The order's uid is fixed here for the
// cubit's whole life, so each attempt names the same order.
CreateRmaOrderCubit::CreateRmaOrderCubit(CreateRmaOrderLinkToServiceOrder linkToServiceOrder,
                                         std::optional<QList<ProductQuantityDetails>> products,
                                         std::optional<PurchaseOrder> purchaseOrder,
                                         CreateRmaOrderRepositories repositories,
                                         std::optional<CreateRmaOrderServiceCase> serviceCase)
    : Cubit(CreateRmaOrderState::initial(
        std::move(products), std::move(purchaseOrder), std::move(serviceCase),
        DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().deviceInfo().storeUid() : QString())),
      m_linkToServiceOrder(std::move(linkToServiceOrder)), m_repositories(std::move(repositories)),
      m_rmaOrderUid(createRmaOrderNewUid())
{
    // One uid per product in the same sequence, so index i means the same line in both lists and
    // on every attempt.
    for (qsizetype i = 0; i < state().products.value_or(QList<ProductQuantityDetails>{}).size(); ++i)
        m_rmaOrderItemUids.append(createRmaOrderNewUid());
}

QString CreateRmaOrderCubit::tenantUid() const
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// These handlers only store what was chosen or typed. Text is kept as it is; the serial number is
// trimmed when its line is made.
void CreateRmaOrderCubit::onStoreChanged(QString storeUid) { publish({.storeUid = std::move(storeUid)}); }
void CreateRmaOrderCubit::onSupplierChanged(QString supplierUid) { publish({.supplierUid = std::move(supplierUid)}); }
void CreateRmaOrderCubit::onWarehouseChanged(QString warehouseUid)
{
    publish({.warehouseUid = std::move(warehouseUid)});
}
void CreateRmaOrderCubit::onSerialNumberChanged(QString text) { publish({.serialNumber = std::move(text)}); }
void CreateRmaOrderCubit::onOurReferenceChanged(QString text) { publish({.ourReference = std::move(text)}); }
void CreateRmaOrderCubit::onSuppliersReferenceChanged(QString text)
{
    publish({.suppliersReference = std::move(text)});
}
void CreateRmaOrderCubit::onReasonReferenceChanged(QString text) { publish({.reasonReference = std::move(text)}); }
void CreateRmaOrderCubit::onReasonChanged(std::optional<Reason> reason)
{
    // The wrapper lets "no reason" be written as a value, whereas a field left out of the change
    // keeps what the state holds.
    publish({.reason = Wrapped<Reason>{std::move(reason)}, .reasonReference = QString()});
}

// ---- Prefill of a case

QCoro::Task<void> CreateRmaOrderCubit::onInit()
{
    // Without a case there is nothing to look up, and the prefill state stays untouched.
    if (!state().serviceCase)
        co_return;
    auto self = selfPtr(this);
    publish({.prefill = AsyncState<>::inProgress()});
    if (state().serviceCase->cameFromPurchaseOrder())
        co_await prefillFromPurchaseOrder();
    else
        co_await prefillFromReceipt();
}

QCoro::Task<void> CreateRmaOrderCubit::prefillFromPurchaseOrder()
{
    auto self = selfPtr(this);
    // A copy, because edits published during the wait may replace the state it comes from.
    const CreateRmaOrderServiceCase unit = *state().serviceCase;
    std::exception_ptr failure;
    try {
        auto reading =
            m_repositories.purchases.getPurchaseOrder(unit.purchaseOrderUid, unit.purchaseOrderStoreUid, tenantUid());
        const PurchaseOrder order = co_await std::move(reading);
        // Supplier and cost are kept together, because the cost only holds for a line returned to
        // this very supplier.
        m_supply = CreateRmaOrderSupply{order.supplierUid,
                                        createRmaOrderPurchaseOrderUnitCost(order, unit.purchaseOrderItemUid)};
        publish({.supplierUid = order.supplierUid, .prefill = AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Here a failed read is reported, unlike on the receipt path, where it only leaves the
    // supplier open.
    publish({.prefill = AsyncState<>::failed(exceptionMessage(failure))});
}

// Tries the receipt first, then the product's list of suppliers. It completes even if both find
// nothing, and the user then picks the supplier.
QCoro::Task<void> CreateRmaOrderCubit::prefillFromReceipt()
{
    auto self = selfPtr(this);
    std::optional<CreateRmaOrderSupply> supply = co_await readReceiptSupplyOrNull();
    std::optional<QString> supplierUid;
    if (supply)
        supplierUid = supply->supplierUid;
    else
        supplierUid = co_await readOnlySupplierUidOrNull(state().serviceCase->productUid);
    // Stays empty when the supplier came from the product's list, as that tells nothing about what
    // this unit cost.
    m_supply = std::move(supply);
    publish({.supplierUid = supplierUid, .prefill = AsyncState<>::complete()});
}

QCoro::Task<std::optional<CreateRmaOrderSupply>> CreateRmaOrderCubit::readReceiptSupplyOrNull()
{
    auto self = selfPtr(this);
    const CreateRmaOrderServiceCase unit = *state().serviceCase;
    // A blank serial number would match any receipt item whose own serial number is blank, so the
    // lookup ends here.
    if (createRmaOrderFoldedSerial(unit.serialNumber).isEmpty() || unit.productUid.isEmpty())
        co_return std::nullopt;
    try {
        auto readingTimeline =
            m_repositories.services.getSerialNumberTimeline(unit.productUid, unit.serialNumber.trimmed(), tenantUid());
        const SerialTimelineListResponse timeline = co_await std::move(readingTimeline);
        const std::optional<SerialTimelineEntry> entry = createRmaOrderReceivedEntry(timeline.items, unit.saleDate);
        if (!entry)
            co_return std::nullopt;
        // Asks with the store of the timeline entry, which may differ from the case's store.
        auto readingReceipt = m_repositories.receivements.getReceivement(entry->receivement->receivementUid,
                                                                         entry->store.storeUid, tenantUid());
        const Receivement receipt = co_await std::move(readingReceipt);
        co_return createRmaOrderSupplyOfReceipt(receipt, unit.serialNumber);
    } catch (...) {
        // Silent: the user picks the supplier.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CreateRmaOrderCubit::readOnlySupplierUidOrNull(QString productUid)
{
    auto self = selfPtr(this);
    if (productUid.isEmpty())
        co_return std::nullopt;
    try {
        auto reading = m_repositories.suppliers.listSupplierProductsForProduct(productUid, tenantUid());
        const SupplierProductListResponse answer = co_await std::move(reading);
        // The set folds repeated entries of one supplier: A, A gives A, while A, B is ambiguous
        // and gives none, as does an empty list or a failed read.
        QSet<QString> uids;
        for (const SupplierProduct& p : answer.items)
            uids.insert(p.supplierUid);
        if (uids.size() == 1)
            co_return *uids.begin();
    } catch (...) {}
    co_return std::nullopt;
}

// ---- Submitting

RMAOrderCreate CreateRmaOrderCubit::orderCreate() const
{
    const CreateRmaOrderState& s = state();
    RMAOrderCreate c;
    c.storeUid = s.storeUid;
    c.supplierUid = s.supplierUid;
    c.supplierReference = s.suppliersReference;
    c.ourReference = s.ourReference;
    if (s.reason)
        c.reason = s.reason->description;
    c.reference = s.reasonReference;
    c.rmaOrderUid = m_rmaOrderUid;
    return c;
}

// The index must lie within the products, and it picks the product and its uid alike. For a case,
// ensureLine then replaces the price and possibly the serial number.
RMAOrderItemCreate CreateRmaOrderCubit::lineCreate(int index) const
{
    const CreateRmaOrderState& s = state();
    const ProductQuantityDetails& p = s.products->at(index);
    RMAOrderItemCreate c;
    c.requestedQuantity = p.quantity;
    c.requestedUnitPrice = p.unitCost;
    c.productUid = p.productUid;
    if (!p.serialNumber.isEmpty())
        c.serialNumber = p.serialNumber;
    c.warehouseUid = s.warehouseUid;
    c.rmaOrderItemUid = m_rmaOrderItemUids.at(index);
    // A return made from a purchase order names it on every line.
    if (s.purchaseOrder && !s.purchaseOrder->purchaseNumber.isEmpty())
        c.originalPurchaseNumber = s.purchaseOrder->purchaseNumber;
    return c;
}

// None means either that the order does not exist or that the read failed; callers cannot tell the
// two apart.
QCoro::Task<std::optional<RMAOrder>> CreateRmaOrderCubit::readRmaOrderOrNull()
{
    auto self = selfPtr(this);
    try {
        auto reading = m_repositories.rmaOrders.getRMAOrder(m_rmaOrderUid, tenantUid());
        RMAOrder order = co_await std::move(reading);
        co_return order;
    } catch (...) {}
    co_return std::nullopt;
}

// Returns the remembered order, or one found on the server, or a new one. If a create was stored
// but its answer got lost, the next submission reads the order by its uid and goes on with it. If
// the read finds nothing, the create is sent again with the same uid.
QCoro::Task<RMAOrder> CreateRmaOrderCubit::ensureOrder()
{
    auto self = selfPtr(this);
    if (m_createdOrder)
        co_return *m_createdOrder;
    if (m_orderCreateFailed) {
        if (std::optional<RMAOrder> stored = co_await readRmaOrderOrNull()) {
            m_createdOrder = stored;
            co_return *stored;
        }
    }
    std::exception_ptr failure;
    try {
        auto creating = m_repositories.rmaOrders.createRMAOrder(orderCreate(), tenantUid());
        RMAOrder order = co_await std::move(creating);
        m_createdOrder = order;
        co_return order;
    } catch (...) {
        // C++ allows no co_await inside a handler, so the exception is carried out and the read
        // that may follow happens after it.
        failure = std::current_exception();
    }
    m_orderCreateFailed = true;
    // A duplicate uid means an earlier request did get through, so the stored order is taken. If
    // it cannot be read, the first error goes to the caller.
    if (isDuplicateUidError(failure)) {
        if (std::optional<RMAOrder> stored = co_await readRmaOrderOrNull()) {
            m_createdOrder = stored;
            co_return *stored;
        }
    }
    std::rethrow_exception(failure);
}

// Returns the order including this line. Say the second of three lines failed: on the next
// submission the first is found in the remembered order, the second is looked up on the server
// before it is sent again, and the third is made as usual.
QCoro::Task<RMAOrder> CreateRmaOrderCubit::ensureLine(RMAOrder order, int index)
{
    auto self = selfPtr(this);
    const QString lineUid = m_rmaOrderItemUids.at(index);
    if (createRmaOrderHasLine(order, lineUid))
        co_return order;
    if (m_failedLineUids.contains(lineUid)) {
        std::optional<RMAOrder> stored = co_await readRmaOrderOrNull();
        if (stored && createRmaOrderHasLine(*stored, lineUid)) {
            m_createdOrder = stored;
            co_return *stored;
        }
    }
    RMAOrderItemCreate create = lineCreate(index);
    if (state().serviceCase) {
        // The number typed in the form wins; a blank field leaves the product's own number in
        // place.
        const QString serial = state().serialNumber.trimmed();
        if (!serial.isEmpty())
            create.serialNumber = serial;
        create.requestedUnitPrice = co_await serviceCaseItemUnitPrice(state().products->at(index));
    }
    std::exception_ptr failure;
    try {
        auto creating = m_repositories.rmaOrders.createRMAOrderItem(create, m_rmaOrderUid, tenantUid());
        RMAOrder answered = co_await std::move(creating);
        // Remembered after every line, so a failure further on does not lose track of the lines
        // already made.
        m_createdOrder = answered;
        co_return answered;
    } catch (...) {
        failure = std::current_exception();
    }
    m_failedLineUids.insert(lineUid);
    if (isDuplicateUidError(failure)) {
        std::optional<RMAOrder> stored = co_await readRmaOrderOrNull();
        if (stored && createRmaOrderHasLine(*stored, lineUid)) {
            m_createdOrder = stored;
            co_return *stored;
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> CreateRmaOrderCubit::onSubmit()
{
    auto self = selfPtr(this);
    if (state().serviceCase) {
        // The check and the publish that sets the flag have no wait between them, so a second call
        // cannot slip in.
        if (state().isSubmittingServiceCase)
            co_return;
        publish({.isSubmittingServiceCase = true,
                 .hasServiceCaseLinkFailed = false,
                 .createRmaOrderState = AsyncState<RMAOrder>::inProgress()});
        const AsyncState<RMAOrder> result = co_await submitServiceCase();
        // Any failure after the order was made sets this, be it in the line or in the link. A
        // failure before that leaves it false and the form open to edits.
        publish({.isSubmittingServiceCase = false,
                 .hasServiceCaseLinkFailed = result.isError() && state().serviceCaseRmaOrder.has_value(),
                 .createRmaOrderState = result});
        co_return;
    }
    if (m_submitting)
        co_return;
    m_submitting = true;
    publish({.createRmaOrderState = AsyncState<RMAOrder>::inProgress()});
    std::exception_ptr failure;
    try {
        RMAOrder order = co_await ensureOrder();
        const int count = int(state().products.value_or(QList<ProductQuantityDetails>{}).size());
        // Lines are sent one after another, each starting from the order the last one returned. An
        // error ends the loop, and an order without products is complete without lines.
        for (int i = 0; i < count; ++i)
            order = co_await ensureLine(std::move(order), i);
        // Lowered before the result is published, so a listener that reacts to it finds the cubit
        // ready for another submission.
        m_submitting = false;
        publish({.createRmaOrderState = AsyncState<RMAOrder>::complete(std::move(order))});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    m_submitting = false;
    publish({.createRmaOrderState = AsyncState<RMAOrder>::failed(exceptionMessage(failure))});
}

QCoro::Task<AsyncState<RMAOrder>> CreateRmaOrderCubit::submitServiceCase()
{
    auto self = selfPtr(this);
    std::optional<RMAOrder> line;
    std::exception_ptr failure;
    try {
        std::optional<RMAOrder> order = state().serviceCaseRmaOrder;
        if (!order)
            order = co_await ensureOrder();
        // Published before the line is tried, so the order stays in the state, and the form
        // locked, even if the next step fails.
        publish({.serviceCaseRmaOrder = Wrapped<RMAOrder>{order},
                 .createRmaOrderState = AsyncState<RMAOrder>::inProgress()});
        // The remembered order is newer than the one in the state. After a failed link it already
        // holds the line, so ensureLine returns at once and only the link is tried again.
        line = co_await ensureLine(m_createdOrder.value_or(*order), 0);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return AsyncState<RMAOrder>::failed(exceptionMessage(failure));
    if (m_linkToServiceOrder) {
        // The link receives the uid of the line, not of the order. An empty answer means success;
        // otherwise its text becomes the error.
        auto linking = m_linkToServiceOrder(m_rmaOrderItemUids.at(0));
        const std::optional<QString> linkFailure = co_await std::move(linking);
        if (linkFailure)
            co_return AsyncState<RMAOrder>::failed(*linkFailure);
    }
    co_return AsyncState<RMAOrder>::complete(*line);
}

// Sources in order: the unit's known cost, the price remembered from an earlier attempt, the
// supplier's price for the product, the product's own cost. With a known cost of 1200 from
// supplier A, keeping A gives 1200. Changing to B, who lists 1350, gives 1350, and a supplier not
// in the list gives the product's cost.
QCoro::Task<qint64> CreateRmaOrderCubit::serviceCaseItemUnitPrice(ProductQuantityDetails product)
{
    auto self = selfPtr(this);
    const QString supplierUid = state().supplierUid;
    if (m_supply && m_supply->supplierUid == supplierUid && m_supply->unitCost && *m_supply->unitCost != 0)
        co_return *m_supply->unitCost;
    if (m_serviceCaseUnitPrice)
        co_return *m_serviceCaseUnitPrice;
    try {
        auto reading = m_repositories.suppliers.listSupplierProductsForProduct(product.productUid, tenantUid());
        const SupplierProductListResponse answer = co_await std::move(reading);
        qint64 price = product.unitCost;
        for (const SupplierProduct& p : answer.items)
            if (p.supplierUid == supplierUid) {
                price = p.purchasePrice;
                break;
            }
        // Remembered only after a successful read, so a failed one is tried again next time. The
        // supplier can no longer change in the form by then, because the order is made and the
        // form locked before its line is priced.
        m_serviceCaseUnitPrice = price;
        co_return price;
    } catch (...) {}
    co_return product.unitCost;
}

} // namespace tallyra
