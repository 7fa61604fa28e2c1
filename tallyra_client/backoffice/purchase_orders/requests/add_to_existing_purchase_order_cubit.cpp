/*
 * Puts requested goods on an existing purchase order in a run that can be repeated after a
 * failure. onInit() takes one of two routes, addOrderLines() or addProducts(), and turns the
 * outcome into a complete or failed state. Both routes price their new lines through
 * atSupplierPrices(), add them one call at a time and finish by reading the order again. Counters
 * and flags in the members move on only after a step has succeeded, so a later onInit() starts at
 * the step that threw. m_purchaseOrder is replaced by the backend's answers along the way, and
 * later steps work from it.
 */
#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_cubit.h"

#include <QHash>
#include <algorithm>

#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"
#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/models/product/store_product.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

std::shared_ptr<AddToExistingPurchaseOrderCubit>
AddToExistingPurchaseOrderCubit::create(PurchaseOrder purchaseOrder,
                                        std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
                                        std::optional<QList<PurchaseRequestProduct>> productsToAdd,
                                        AddToExistingPurchaseOrderRepositories repositories, QString tenantUid)
{
    auto cubit = std::make_shared<AddToExistingPurchaseOrderCubit>(std::move(purchaseOrder), std::move(orderLinesToAdd),
                                                                   std::move(productsToAdd), std::move(repositories),
                                                                   std::move(tenantUid));
    // The run starts here and not in the constructor, because onInit() takes a shared pointer to
    // the cubit, which needs make_shared to have finished.
    spawn(cubit->onInit(), QStringLiteral("AddToExistingPurchaseOrderCubit"));
    return cubit;
}

AddToExistingPurchaseOrderCubit::AddToExistingPurchaseOrderCubit(
    PurchaseOrder purchaseOrder, std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
    std::optional<QList<PurchaseRequestProduct>> productsToAdd, AddToExistingPurchaseOrderRepositories repositories,
    QString tenantUid)
    : Cubit(AsyncState<AddToExistingPurchaseOrderResult>::idle()), m_orderLinesToAdd(std::move(orderLinesToAdd)),
      m_productsToAdd(std::move(productsToAdd)), m_repositories(std::move(repositories)),
      m_tenantUid(std::move(tenantUid)), m_purchaseOrder(std::move(purchaseOrder))
{
    // m_items is fixed once, in sorted order, because m_itemsTried is an index into it that has to
    // stay valid from one run to the next.
    if (m_orderLinesToAdd)
        for (const PurchaseRequestOrderLine& line : orderedLines(*m_orderLinesToAdd))
            m_items.append(itemWithReservationOf(line));
}

QList<PurchaseRequestOrderLine>
AddToExistingPurchaseOrderCubit::orderedLines(const QList<PurchaseRequestOrderLine>& lines)
{
    QHash<QString, int> orderRank;
    // The rank is the number of orders seen before. Lines of orders B, A, B give B rank 0 and A
    // rank 1, so both B lines come out ahead of the A line.
    for (const PurchaseRequestOrderLine& line : lines)
        if (!orderRank.contains(line.order.orderUid))
            orderRank.insert(line.order.orderUid, int(orderRank.size()));
    QList<PurchaseRequestOrderLine> out = lines;
    std::stable_sort(out.begin(), out.end(), [&orderRank](const auto& a, const auto& b) {
        const int ra = orderRank.value(a.order.orderUid);
        const int rb = orderRank.value(b.order.orderUid);
        if (ra != rb)
            return ra < rb;
        if (a.item.sortOrder != b.item.sortOrder)
            return a.item.sortOrder < b.item.sortOrder;
        return a.item.orderItemUid < b.item.orderItemUid;
    });
    return out;
}

// Leaves unitPrice unset for atSupplierPrices() to fill, and sets a note only when there is text.
// The two uids tie the new line to the customer order line it is reserved for.
PurchaseOrderItemWithReservation
AddToExistingPurchaseOrderCubit::itemWithReservationOf(const PurchaseRequestOrderLine& line)
{
    PurchaseOrderItemWithReservation entry;
    entry.lineToAdd.productUid = line.item.productUid;
    entry.lineToAdd.quantityOrdered = line.item.quantityOrdered;
    if (!line.item.note.isEmpty())
        entry.lineToAdd.note = line.item.note;
    entry.orderUid = line.order.orderUid;
    entry.orderItemUid = line.item.orderItemUid;
    return entry;
}

QCoro::Task<void> AddToExistingPurchaseOrderCubit::onInit()
{
    // A call during a run returns at once; two runs side by side would share the same counters and
    // add lines twice.
    if (state().isInProgress())
        co_return;
    // Held until the coroutine ends, so that the members are still there after each co_await even
    // if the caller has let go of the cubit.
    auto self = selfPtr(this);
    emit(AsyncState<AddToExistingPurchaseOrderResult>::inProgress());
    try {
        PurchaseOrder read;
        // Order lines win if both lists are given. addProducts() dereferences m_productsToAdd
        // without a test and so relies on one list being there.
        if (m_orderLinesToAdd)
            read = co_await addOrderLines();
        else
            read = co_await addProducts();
        emit(AsyncState<AddToExistingPurchaseOrderResult>::complete({std::move(read), m_failedCount}));
    } catch (...) {
        // Only the state changes on failure; the progress members keep their values for the next
        // run.
        emit(AsyncState<AddToExistingPurchaseOrderResult>::failed(exceptionMessage(std::current_exception())));
    }
}

QCoro::Task<QList<PurchaseOrderItemCreate>>
AddToExistingPurchaseOrderCubit::atSupplierPrices(QList<PurchaseOrderItemCreate> lines) const
{
    // Without a supplier to ask, the lines go back as they came, and the fallback to the product's
    // own prices is skipped too.
    if (!m_repositories.suppliers || m_purchaseOrder.supplierUid.isEmpty())
        co_return lines;
    auto pricing = purchaseOrderLinesAtSupplierPrices(*m_repositories.suppliers, std::move(lines),
                                                      m_purchaseOrder.supplierUid, m_tenantUid);
    QList<PurchaseOrderItemCreate> priced = co_await std::move(pricing);
    if (!m_repositories.products)
        co_return priced;
    // Not offered by the supplier: the product's purchase price, else its cost price. A failed
    // read leaves the line to the backend's price.
    QHash<QString, std::optional<qint64>> prices;
    for (PurchaseOrderItemCreate& line : priced) {
        if (line.unitPrice)
            continue;
        // Each product is read at most once per call, however many unpriced lines it has. A failed
        // read is remembered as well, as an empty price.
        if (!prices.contains(line.productUid)) {
            std::optional<qint64> price;
            try {
                auto reading =
                    m_repositories.products->getProductForStore(line.productUid, m_purchaseOrder.storeUid, m_tenantUid);
                const StoreProduct product = co_await std::move(reading);
                // Zero means no price here: a purchase price of 0 with a cost price of 450 gives
                // 450, and 0 for both leaves the line unpriced.
                const qint64 own =
                    product.purchasePrice != 0 ? product.purchasePrice : product.storeProductDetails.costPrice;
                if (own != 0)
                    price = own;
            } catch (...) {}
            prices.insert(line.productUid, price);
        }
        line.unitPrice = prices.value(line.productUid);
    }
    co_return priced;
}

QCoro::Task<PurchaseOrder> AddToExistingPurchaseOrderCubit::addOrderLines()
{
    if (!m_orderLinesPriced) {
        QList<PurchaseOrderItemCreate> lines;
        for (const PurchaseOrderItemWithReservation& item : std::as_const(m_items))
            lines.append(item.lineToAdd);
        auto pricing = atSupplierPrices(std::move(lines));
        const QList<PurchaseOrderItemCreate> priced = co_await std::move(pricing);
        // Matches by position, so the pricing has to keep the order of the lines. Only lineToAdd
        // is replaced; the order and order item uids stay.
        for (qsizetype i = 0; i < m_items.size() && i < priced.size(); ++i)
            m_items[i].lineToAdd = priced.at(i);
        // Set after the prices are stored, so a pricing that throws is repeated, while a retry
        // after it reuses the same prices.
        m_orderLinesPriced = true;
    }
    // One line at a time, so that each line's outcome is known and a retry adds none twice.
    while (m_itemsTried < m_items.size()) {
        auto adding = addPurchaseOrderItemsWithReservations({m_items.at(m_itemsTried)}, m_repositories.orders,
                                                            m_purchaseOrder, m_repositories.purchases, m_tenantUid);
        const PurchaseOrderItemsAddResult added = co_await std::move(adding);
        // Counted only once the call has returned. If the third of five lines throws, m_itemsTried
        // stays at 2 and the next run begins with that line; a line that comes back in failedCount
        // is counted as tried and not repeated.
        ++m_itemsTried;
        m_failedCount += added.failedCount;
        if (added.purchaseOrder)
            m_purchaseOrder = *added.purchaseOrder;
    }
    // If this read throws, a retry finds the loop finished and only reads again.
    auto reading = m_repositories.purchases.getPurchaseOrder(m_purchaseOrder.purchaseOrderUid, m_purchaseOrder.storeUid,
                                                             m_tenantUid);
    co_return co_await std::move(reading);
}

QCoro::Task<PurchaseOrder> AddToExistingPurchaseOrderCubit::addProducts()
{
    const QList<PurchaseRequestProduct>& products = *m_productsToAdd;
    const QString orderUid = m_purchaseOrder.purchaseOrderUid;
    const QString storeUid = m_purchaseOrder.storeUid;
    while (m_productsDone < products.size()) {
        const PurchaseRequestProduct& product = products.at(m_productsDone);
        auto pricingNoted = atSupplierPrices(product.toPurchaseOrderItemCreate(true));
        const QList<PurchaseOrderItemCreate> noted = co_await std::move(pricingNoted);
        // The noted lines are built anew on a retry, and m_notedLinesDone skips those already
        // added for the current product.
        while (m_notedLinesDone < noted.size()) {
            auto adding = m_repositories.purchases.addPurchaseOrderItem(noted.at(m_notedLinesDone), orderUid, storeUid,
                                                                        m_tenantUid);
            m_purchaseOrder = co_await std::move(adding);
            ++m_notedLinesDone;
        }
        // What the noted lines did not cover: a total of 10 with 3 under notes leaves 7 for the
        // line without a note.
        const qint64 rest = product.totalQuantityOrdered - product.quantityOrderedWithNote();
        if (rest > 0) {
            const auto& items = m_purchaseOrder.items;
            // Searches the order as last answered, so lines added earlier in this run are found
            // too. The iterator points into m_purchaseOrder and must not be used after that is
            // assigned again.
            const auto line = std::find_if(items.begin(), items.end(), [&product](const PurchaseOrderItem& item) {
                return item.productUid == product.productUid && item.note.isEmpty();
            });
            if (line == items.end()) {
                PurchaseOrderItemCreate line;
                line.productUid = product.productUid;
                line.quantityOrdered = rest;
                auto pricing = atSupplierPrices({line});
                const QList<PurchaseOrderItemCreate> priced = co_await std::move(pricing);
                const PurchaseOrderItemCreate create = priced.value(0, line);
                auto adding = m_repositories.purchases.addPurchaseOrderItem(create, orderUid, storeUid, m_tenantUid);
                // The new line must land in m_purchaseOrder, since the reservation step below is
                // given that order.
                m_purchaseOrder = co_await std::move(adding);
            } else if (line->quantityOrdered - line->quantityReserved() < rest) {
                // Raises the line only when its unreserved part is too small. With 12 ordered, 8
                // reserved and a rest of 7, only 4 are free, so the quantity becomes 15; with 20
                // ordered, 12 are free and nothing changes.
                PurchaseOrderItemUpdate update;
                update.quantityOrdered = rest + line->quantityReserved();
                auto updating = m_repositories.purchases.updatePurchaseOrderItem(line->purchaseOrderItemUid, update,
                                                                                 orderUid, storeUid, m_tenantUid);
                m_purchaseOrder = co_await std::move(updating);
            }
        }
        ++m_productsDone;
        // Reset together with the step to the next product, whose noted lines are counted from 0
        // again.
        m_notedLinesDone = 0;
    }
    // Reserves for all products in one call, after every line is on the order. The flag keeps a
    // retry from reserving again when only the final read failed.
    if (!m_reservationsDone) {
        auto reserving =
            m_repositories.orders.updateReservationsToPurchaseOrder(m_purchaseOrder, products, m_tenantUid);
        co_await std::move(reserving);
        m_reservationsDone = true;
    }
    auto reading = m_repositories.purchases.getPurchaseOrder(orderUid, storeUid, m_tenantUid);
    co_return co_await std::move(reading);
}

} // namespace tallyra
