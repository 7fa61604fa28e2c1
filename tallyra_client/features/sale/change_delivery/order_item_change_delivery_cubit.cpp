/*
 * Holds the choices of a dialog that moves order lines to a delivery, to a pickup or out at once,
 * and keeps them in step with one child cubit per delivery tile. Creation starts four loads, of
 * which the shared-data load builds the tiles. A choice is published first and then passed on by
 * updateTiles, which gives the tiles their new moves, gathers their states and checks the
 * warehouse again. Changes that start in a tile come back through onTileChanged. The warehouse,
 * central stock and forecast loads drop an answer that the state has moved past.
 */
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"

namespace tallyra {

namespace {

const QString kChangeDeliveryWhere = QStringLiteral("OrderItemChangeDeliveryCubit");

// No match is a normal result: the delivery is then listed without a provider.
std::optional<DeliveryProviderWithMethod> cdPairForMethod(const QList<DeliveryProviderWithMethod>& pairs,
                                                          const QString& methodUid)
{
    for (const DeliveryProviderWithMethod& p : pairs)
        if (p.deliveryProviderMethod.deliveryProviderMethodUid == methodUid)
            return p;
    return std::nullopt;
}

// The first item of each product in order; none when one has no dated item. Latest date wins, the
// earlier product on equal dates.
std::optional<SupplyForecastItem> latestForecastOf(const QList<QString>& productUids,
                                                   const SupplyForecastListResponse& answer)
{
    std::optional<SupplyForecastItem> latest;
    for (const QString& uid : productUids) {
        const std::optional<SupplyForecastItem> item = answer.itemForProduct(uid);
        // One undated product makes the whole answer none, because a latest date over only the
        // known products could be too early for the lines together.
        if (!item || !item->confirmedDate)
            return std::nullopt;
        // The comparison is strict, which is what keeps the earlier product on a tie: with days 3,
        // 10 and 10 the second product's item is returned.
        if (!latest || *item->confirmedDate > *latest->confirmedDate)
            latest = item;
    }
    return latest;
}

} // namespace

// Shares one api pointer between the repositories and also keeps it by itself, because
// collectWarehouseAccess takes the api and not a repository.
OrderItemChangeDeliveryCubit::Repositories
OrderItemChangeDeliveryCubit::Repositories::over(std::shared_ptr<const api::CoreApi> api)
{
    return {OrderRepository(api),    PurchaseRepository(api),  CustomerRepository(api),
            DeliveryRepository(api), WarehouseRepository(api), StockRepository(api),
            ProductRepository(api),  TimeslotRepository(api),  api};
}

OrderItemChangeDeliveryCubit::OrderItemChangeDeliveryCubit(Repositories repositories,
                                                           OrderItemChangeDeliveryState initial)
    : Cubit(std::move(initial)), m_repositories(std::move(repositories))
{}

OrderItemChangeDeliveryCubit::~OrderItemChangeDeliveryCubit()
{
    // A tile is held by shared pointer and can outlive this object, so the connections whose slots
    // capture this are cut before the members go.
    for (const QMetaObject::Connection& c : m_tileSubscriptions)
        QObject::disconnect(c);
}

std::shared_ptr<OrderItemChangeDeliveryCubit>
OrderItemChangeDeliveryCubit::create(Repositories repositories, QList<OrderDeliveryWithDetails> deliveries,
                                     QList<OrderDeliveryWithDetails> pickups, QList<OrderItem> orderItems, Order order,
                                     bool hasDeliveryProviders, ChangeDeliveryDeviceContext device)
{
    auto cubit = std::shared_ptr<OrderItemChangeDeliveryCubit>(new OrderItemChangeDeliveryCubit(
        std::move(repositories),
        OrderItemChangeDeliveryState::initial(deliveries, hasDeliveryProviders, order, orderItems, pickups, device)));
    // Started only once a shared pointer owns the cubit, since each load begins with
    // selfPtr(this). The loads run independently, so the caller gets a cubit whose data may still
    // be on its way, and no load may count on another having finished.
    spawn(cubit->onLoadWarehouses(), kChangeDeliveryWhere);
    spawn(cubit->onLoadCentralWarehouse(), kChangeDeliveryWhere);
    spawn(cubit->loadSupplyForecast(), kChangeDeliveryWhere);
    spawn(cubit->onLoadSharedData(), kChangeDeliveryWhere);
    return cubit;
}

void OrderItemChangeDeliveryCubit::publish(const OrderItemChangeDeliveryState::Changes& changes)
{
    // The changes are laid over the state as it is at this moment, so a handler that publishes
    // twice builds on its own first publish. References into the earlier state should not be
    // relied on afterwards.
    emit(state().copyWith(changes));
}

QString OrderItemChangeDeliveryCubit::tenantUid() const
{
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the uid is empty, and the loads send their requests with that empty uid.
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

std::shared_ptr<OrderDeliveryCubit> OrderItemChangeDeliveryCubit::tileCubit(const QString& tileKey) const
{
    // Null for an unknown key, and for every key until the shared data has been loaded and the
    // tiles built; callers test for it.
    return m_tileCubits.value(tileKey);
}

void OrderItemChangeDeliveryCubit::close()
{
    closeTiles();
    Cubit::close();
}

void OrderItemChangeDeliveryCubit::closeTiles()
{
    // Connections go first, so that a change a tile emits while closing can't come back into
    // onTileChanged. Besides close(), each reload of the shared data runs this before it builds
    // new tiles.
    for (const QMetaObject::Connection& c : m_tileSubscriptions)
        QObject::disconnect(c);
    m_tileSubscriptions.clear();
    for (const std::shared_ptr<OrderDeliveryCubit>& tile : std::as_const(m_tileCubits))
        tile->close();
    m_tileCubits.clear();
}

// ---- Lines and moves

QList<OrderItem> OrderItemChangeDeliveryCubit::dialogLines() const
{
    const OrderItemChangeDeliveryState& s = state();
    // Until the shared data is loaded, the lines the dialog was opened with are the only ones
    // there are.
    if (!s.sharedData.data)
        return s.orderItems;
    // The pointers lead into the order held by the state. They are good only as long as nothing is
    // published, so they must not leave this function.
    QHash<QString, const OrderItem*> loaded;
    for (const OrderItem& line : s.sharedData.data->order.items)
        loaded.insert(line.orderItemUid, &line);
    QList<OrderItem> out;
    out.reserve(s.orderItems.size());
    for (const OrderItem& line : s.orderItems) {
        // The dialog's lines decide order and number; the loaded order only supplies newer
        // contents. A line the loaded order no longer has keeps its earlier copy.
        const OrderItem* fresh = loaded.value(line.orderItemUid);
        out.append(fresh ? *fresh : line);
    }
    return out;
}

std::optional<OrderItem> OrderItemChangeDeliveryCubit::dialogLine(const QString& orderItemUid) const
{
    for (const OrderItem& line : dialogLines())
        if (line.orderItemUid == orderItemUid)
            return line;
    return std::nullopt;
}

OrderDeliveryMove OrderItemChangeDeliveryCubit::moveOf(const QString& tileKey, const QList<OrderItem>& lines) const
{
    const OrderItemChangeDeliveryState& s = state();
    const std::optional<QString> selected = s.selectedTileKey();
    const bool isSelected = selected && *selected == tileKey;
    const bool isNew = isNewTileKey(tileKey);
    const bool fromPurchase = s.isFromPurchase();
    OrderDeliveryMove move;
    for (const OrderItem& line : lines) {
        // The new-delivery tile has an empty key, and a line without a delivery can have an empty
        // deliveryUid. Without the isNew test such a line would count as already being on the new
        // delivery.
        const bool onTile = !isNew && line.deliveryUid == tileKey;
        if (isSelected) {
            if (onTile)
                move.itemsStaying.append(line);
            else
                move.itemsToPutOn.append(line);
        } else if (onTile) {
            move.itemsToTakeOff.append(line);
        }
    }
    // The warehouse stays unset when the goods come from a purchase or none is chosen. Lines taken
    // off use the same warehouse as lines put on, so this one test covers both.
    if (!fromPurchase && !s.warehouseUid.isEmpty())
        move.warehouseUid = s.warehouseUid;
    move.isFromWarehouse = !fromPurchase;
    move.takeOffWarehouseUid = move.warehouseUid;
    return move;
}

std::optional<OrderDeliveryWithDetails> OrderItemChangeDeliveryCubit::deliveryOfTile(const QString& tileKey) const
{
    const OrderItemChangeDeliveryState& s = state();
    // The two new tiles stand for deliveries that don't exist yet, so none is the expected answer
    // for them and not an error.
    if (isNewTileKey(tileKey) || !s.sharedData.data)
        return std::nullopt;
    for (const OrderDeliveryWithDetails& d : s.sharedData.data->deliveries)
        if (d.delivery.deliveryUid == tileKey)
            return d;
    for (const OrderDeliveryWithDetails& d : s.sharedData.data->pickups)
        if (d.delivery.deliveryUid == tileKey)
            return d;
    return std::nullopt;
}

QList<QString> OrderItemChangeDeliveryCubit::tileKeys() const
{
    // The keys here are the ones the tile map is filled with: deliveries, new delivery, pickups,
    // new pickup. Without shared data just the two new tiles remain.
    QList<QString> keys;
    const OrderItemChangeDeliveryState& s = state();
    if (s.sharedData.data)
        for (const OrderDeliveryWithDetails& d : s.sharedData.data->deliveries)
            keys.append(d.delivery.deliveryUid);
    keys.append(QString());
    if (s.sharedData.data)
        for (const OrderDeliveryWithDetails& d : s.sharedData.data->pickups)
            keys.append(d.delivery.deliveryUid);
    keys.append(kNewPickupTileKey);
    return keys;
}

// ---- Loads

QCoro::Task<void> OrderItemChangeDeliveryCubit::onLoadWarehouses()
{
    // Held over the awaits, because members and state are read again after each of them.
    auto self = selfPtr(this);
    // Raised before the early return, so a load still under way is outdated even when this call
    // loads nothing. Example: load 1 waits, load 2 raises the number to 2, and load 1 then finds 1
    // != 2 and publishes nothing.
    const quint64 generation = ++m_warehouseLoadGeneration;
    const OrderItemChangeDeliveryState& s = state();
    if (!s.isStockProduct())
        co_return;
    const WarehouseAccessRoleENUM role = s.accessRole();
    // Remembered so that onDeliverOutOptionChanged can tell whether a new option needs another
    // warehouse list.
    m_lastAccessRole = role;
    const bool single = s.orderItems.size() == 1;
    // These values are copied out before the first publish, since s refers to the state and the
    // state is replaced while the load waits.
    const QString productUid = s.orderItems.first().productUid;
    const bool isReturn = s.isReturn();
    const QString storeUid = s.order.storeUid;
    const QString tenant = tenantUid();
    OrderItemChangeDeliveryState::Changes loading;
    loading.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::inProgress();
    publish(loading);
    std::exception_ptr failure;
    try {
        const QList<WarehouseAccess> access =
            co_await WarehouseRepository::collectWarehouseAccess(m_repositories.api, storeUid, tenant, role);
        QList<WarehouseStockDetails> rows;
        // Stock figures are asked for only when the dialog has one line. With several lines the
        // rows come straight from the warehouse access and no stock request is sent.
        if (single) {
            ProductSearchStockRequest request;
            request.productUids = {productUid};
            for (const WarehouseAccess& a : access)
                request.warehouseUids.append(a.warehouseUid);
            const ProductSearchStockListResponse answer =
                co_await m_repositories.stock.getStockListForProductsAndLocations(request, tenant);
            // One test after the second await covers the first as well; the other branch has only
            // the first await behind it and tests there.
            if (generation != m_warehouseLoadGeneration)
                co_return;
            // A product missing from the answer leaves the rows empty, and the load still
            // completes, with an empty list.
            if (const std::optional<ProductSearchStockDetails> product = answer.getStockForProduct(productUid))
                rows = product->warehouseStockDetails;
        } else {
            if (generation != m_warehouseLoadGeneration)
                co_return;
            for (const WarehouseAccess& a : access)
                rows.append(WarehouseStockDetails::fromWarehouseAccess(a));
        }
        OrderItemChangeDeliveryState::Changes done;
        done.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::complete(
            StockRepository::sortWarehouseStockDetails(rows, storeUid, isReturn));
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // An outdated load must not put its error over the result or the progress of a newer one.
    if (generation != m_warehouseLoadGeneration)
        co_return;
    OrderItemChangeDeliveryState::Changes failed;
    failed.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::failed(exceptionMessage(failure));
    publish(failed);
}

QCoro::Task<void> OrderItemChangeDeliveryCubit::onLoadCentralWarehouse()
{
    auto self = selfPtr(this);
    const OrderItemChangeDeliveryState& s = state();
    const QString central = s.device.centralWarehouseUid;
    // Leaves the stock field as it is when the central warehouse is not shown or the device has
    // none.
    if (!s.isCentralWarehouseInfoShown() || central.isEmpty())
        co_return;
    const QList<QString> products = s.stockProductUids();
    OrderItemChangeDeliveryState::Changes loading;
    loading.centralWarehouseStock = AsyncData<WarehouseStockDetails>::inProgress();
    publish(loading);
    std::exception_ptr failure;
    try {
        ProductSearchStockRequest request;
        request.productUids = products;
        request.warehouseUids = {central};
        const ProductSearchStockListResponse answer =
            co_await m_repositories.stock.getStockListForProductsAndLocations(request, tenantUid());
        // The product list serves as the stamp here in place of a counter. If a line was removed
        // during the wait and the products changed, this answer belongs to the old list and
        // onOrderItemRemoved has started a new load.
        if (state().stockProductUids() != products)
            co_return;
        OrderItemChangeDeliveryState::Changes done;
        // Starts as idle so that an answer without a row for the central warehouse still ends the
        // progress state. The first matching row replaces it and ends both loops.
        done.centralWarehouseStock = AsyncData<WarehouseStockDetails>::idle();
        for (const ProductSearchStockDetails& product : answer.items) {
            for (const WarehouseStockDetails& row : product.warehouseStockDetails)
                if (row.warehouseUid == central) {
                    done.centralWarehouseStock = AsyncData<WarehouseStockDetails>::complete(row);
                    break;
                }
            if (done.centralWarehouseStock->isComplete())
                break;
        }
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (state().stockProductUids() != products)
        co_return;
    OrderItemChangeDeliveryState::Changes failed;
    failed.centralWarehouseStock = AsyncData<WarehouseStockDetails>::failed(exceptionMessage(failure));
    publish(failed);
}

QCoro::Task<void> OrderItemChangeDeliveryCubit::loadSupplyForecast()
{
    auto self = selfPtr(this);
    const OrderItemChangeDeliveryState& s = state();
    // Nothing is requested or published when the estimated date is not shown.
    if (!s.isEstimatedDateToStoreShown())
        co_return;
    const QList<QString> products = s.stockProductUids();
    OrderItemChangeDeliveryState::Changes loading;
    loading.supplyForecastItem = AsyncData<SupplyForecastItem>::inProgress();
    publish(loading);
    std::exception_ptr failure;
    try {
        QList<SupplyForecastProduct> asked;
        for (const QString& uid : products)
            asked.append({uid, 100});
        const SupplyForecastListResponse answer =
            co_await m_repositories.products.getSupplyForecastForProducts(asked, s.order.storeUid, tenantUid());
        // Same stamp as in the central stock load: an answer for an earlier product list is
        // dropped.
        if (state().stockProductUids() != products)
            co_return;
        const std::optional<SupplyForecastItem> latest = latestForecastOf(products, answer);
        OrderItemChangeDeliveryState::Changes done;
        // No common date is a normal outcome and ends as idle; failed is kept for errors of the
        // request.
        done.supplyForecastItem =
            latest ? AsyncData<SupplyForecastItem>::complete(*latest) : AsyncData<SupplyForecastItem>::idle();
        publish(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (state().stockProductUids() != products)
        co_return;
    OrderItemChangeDeliveryState::Changes failed;
    failed.supplyForecastItem = AsyncData<SupplyForecastItem>::failed(exceptionMessage(failure));
    publish(failed);
}

QCoro::Task<void> OrderItemChangeDeliveryCubit::onLoadSharedData()
{
    auto self = selfPtr(this);
    OrderItemChangeDeliveryState::Changes loading;
    loading.sharedData = AsyncData<OrderDeliverySharedData>::inProgress();
    publish(loading);
    // The order and the line uids are copied before the first await, so the whole load works on
    // one fixed set of lines even if a line is removed meanwhile.
    const Order current = state().order;
    const QString tenant = tenantUid();
    QSet<QString> dialogUids;
    for (const OrderItem& line : state().orderItems)
        dialogUids.insert(line.orderItemUid);

    std::exception_ptr failure;
    // Filled locally over all the requests and published only when complete, so listeners see
    // either the whole set or a failure. An error in any one request fails the load.
    OrderDeliverySharedData shared;
    try {
        shared.order = co_await m_repositories.orders.getOrder(current.orderUid, current.storeUid, tenant);
        const OrderDeliveryListResponse listed =
            co_await m_repositories.orders.listDeliveriesForAnOrder(current.orderUid, current.storeUid, tenant);
        const DeliveryProviderWithMethodListResponse pairs =
            co_await m_repositories.deliveries.listDeliveryMethodsWithProvider(tenant);
        shared.deliveryProvidersWithMethods = pairs.items;

        // Taken from the order just loaded and not from the dialog's own lines, which may still
        // name the delivery a line was on before a save.
        QSet<QString> lineDeliveryUids;
        for (const OrderItem& line : shared.order.items)
            if (dialogUids.contains(line.orderItemUid))
                lineDeliveryUids.insert(line.deliveryUid);
        QList<OrderDeliveryWithDetails> pickups;
        for (const OrderDelivery& d : listed.items) {
            // The filter sees the delivery together with the uids of those the dialog's lines are
            // on now.
            if (!isDeliveryShown(d, lineDeliveryUids))
                continue;
            // The address and the pickup mark are tested separately. A delivery with neither is in
            // no list and so gets no tile.
            if (!d.shipping.deliveryAddress.isEmpty())
                shared.deliveries.append({d, cdPairForMethod(pairs.items, d.shipping.deliveryProviderMethodUid)});
            if (d.storePickup)
                pickups.append({d, std::nullopt});
        }
        shared.pickups = sortedPickups(pickups);

        // An order without a customer skips the request and leaves the address list empty.
        if (shared.order.hasCustomer()) {
            const Customer customer = co_await m_repositories.customers.getCustomer(shared.order.customerUid, tenant);
            shared.customerDeliveryAddresses = customer.deliveryAddresses();
        }

        const QList<WarehouseAccess> access = co_await WarehouseRepository::collectWarehouseAccess(
            m_repositories.api, current.storeUid, tenant, WarehouseAccessRoleENUM::ship);
        QList<WarehouseStockDetails> rows;
        for (const WarehouseAccess& a : access)
            rows.append(WarehouseStockDetails::fromWarehouseAccess(a));
        shared.warehouses = StockRepository::sortWarehouseStockDetails(rows, current.storeUid, false);

        // Covers all lines of the order, not just those in the dialog. Purchase and payment-only
        // lines are passed over and each product is asked for once: lines with products A, B and A
        // give A, B.
        QList<QString> products;
        for (const OrderItem& line : shared.order.items) {
            const SalesReservationTypeENUM r = line.reservationType;
            if (r == SalesReservationTypeENUM::purchaseorder || r == SalesReservationTypeENUM::requestPurchaseorder
                || r == SalesReservationTypeENUM::paymentOnly)
                continue;
            if (!products.contains(line.productUid))
                products.append(line.productUid);
        }
        // With no product or no warehouse there is nothing to ask, and stockByProduct stays empty.
        if (!products.isEmpty() && !access.isEmpty()) {
            const WarehouseStockDetailsByProduct stock =
                co_await m_repositories.stock.getWarehouseStockDetailsForProducts(
                    WarehouseAccessRoleENUM::ship, products, current.storeUid, tenant, access);
            for (const auto& [uid, productRows] : stock.entries)
                shared.stockByProduct.insert(uid, productRows);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OrderItemChangeDeliveryState::Changes failed;
        failed.sharedData = AsyncData<OrderDeliverySharedData>::failed(exceptionMessage(failure));
        publish(failed);
        co_return;
    }
    // The cubit may have been closed during the awaits. Tiles built now would miss the closeTiles
    // call that close() has already made.
    if (isClosed())
        co_return;

    try {
        // The old tiles are closed and their states emptied in the same publish that brings the
        // new data, so no listener sees new deliveries next to states of tiles that are gone.
        closeTiles();
        OrderItemChangeDeliveryState::Changes loaded;
        loaded.sharedData = AsyncData<OrderDeliverySharedData>::complete(shared);
        loaded.tileStates = QMap<QString, OrderDeliveryState>();
        publish(loaded);
        // Has to come before the selected key is read: it may choose the new-delivery tile, and
        // each tile is created with its selected flag and its move.
        chooseNewDeliveryWhenNoneToChoose();

        const std::optional<QString> selected = state().selectedTileKey();
        const QList<OrderItem> lines = dialogLines();
        QMap<QString, OrderDeliveryState> states;
        for (const QString& key : tileKeys()) {
            auto tile = OrderDeliveryCubit::create({m_repositories.orders, m_repositories.timeslots},
                                                   deliveryOfTile(key), selected && *selected == key,
                                                   key == kNewPickupTileKey, moveOf(key, lines), shared);
            m_tileCubits.insert(key, tile);
            // The first state is read directly, because the connection is made only afterwards and
            // would not report it.
            states.insert(key, tile->state());
            // Captures the key and not the tile pointer. The slot looks the tile up again, and the
            // connection does not keep the tile alive.
            m_tileSubscriptions.append(
                QObject::connect(tile.get(), &CubitBase::changed, this, [this, key] { onTileChanged(key); }));
        }
        // One publish for all the tiles together, in place of one for each.
        OrderItemChangeDeliveryState::Changes tiles;
        tiles.tileStates = states;
        publish(tiles);
        // Comes last because it judges the state with the new tile states already in it, and may
        // itself change the warehouse and tell the tiles again.
        keepAllowedWarehouse();
    } catch (...) {
        OrderItemChangeDeliveryState::Changes failed;
        failed.sharedData = AsyncData<OrderDeliverySharedData>::failed(exceptionMessage(std::current_exception()));
        publish(failed);
    }
}

QCoro::Task<void> OrderItemChangeDeliveryCubit::onReloadAfterFailedSave()
{
    auto self = selfPtr(this);
    const OrderItemChangeDeliveryState& s = state();
    OrderItemChangeDeliveryState::Changes c;
    c.submission = ChangeDeliverySubmission::idle();
    // A save can fail after a tile has already stored its new delivery. The choice then moves from
    // new to that stored uid, so that it points at the existing delivery. Example: the new tile
    // saved D7 before the failure, so deliveryUid becomes D7, createNewDelivery becomes false, and
    // D7 is the choice after the reload.
    auto savedUid = [this](const QString& key) -> std::optional<QString> {
        const std::shared_ptr<OrderDeliveryCubit> tile = tileCubit(key);
        if (tile && tile->state().savedDelivery)
            return tile->state().savedDelivery->deliveryUid;
        return std::nullopt;
    };
    if (s.createNewDelivery)
        if (const std::optional<QString> uid = savedUid(QString())) {
            c.deliveryUid = *uid;
            c.createNewDelivery = false;
        }
    if (s.createNewPickup)
        if (const std::optional<QString> uid = savedUid(kNewPickupTileKey)) {
            c.pickupDeliveryUid = *uid;
            c.createNewPickup = false;
        }
    // Must precede the reload, which closes the tiles and with them loses savedDelivery.
    publish(c);
    co_await onLoadSharedData();
}

// ---- Tiles

void OrderItemChangeDeliveryCubit::onTileChanged(const QString& tileKey)
{
    const std::shared_ptr<OrderDeliveryCubit> tile = tileCubit(tileKey);
    // While updateTiles is telling the tiles, their changes are ignored here, since it publishes
    // all the states itself afterwards. Otherwise each tile told would cause its own publish and
    // could start another round.
    if (!tile || isClosed() || m_tellingTiles)
        return;
    QMap<QString, OrderDeliveryState> states = state().tileStates;
    states.insert(tileKey, tile->state());
    OrderItemChangeDeliveryState::Changes c;
    c.tileStates = std::move(states);
    publish(c);
    // During a save the tile's state is still mirrored, but the warehouse choice is left alone so
    // it does not shift under the running save.
    if (state().submission.isInProgress())
        return;
    const std::optional<QString> selected = state().selectedTileKey();
    // The warehouse choice follows the selected tile only; a change in another tile needs no more
    // than the publish above.
    if (selected && *selected == tileKey) {
        keepAllowedWarehouse();
        recheckSerialsAfterWarehouseChange();
    }
}

void OrderItemChangeDeliveryCubit::updateTiles()
{
    const std::optional<QString> selected = state().selectedTileKey();
    const QList<OrderItem> lines = dialogLines();
    // A tile may publish while it is told; the map is copied first, and the tiles' new states are
    // published together.
    const QMap<QString, std::shared_ptr<OrderDeliveryCubit>> tiles = m_tileCubits;
    // Makes onTileChanged return early for as long as the loop runs.
    m_tellingTiles = true;
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
        it.value()->onChoiceChanged(selected && *selected == it.key(), moveOf(it.key(), lines));
    m_tellingTiles = false;
    if (!tiles.isEmpty() && !isClosed()) {
        QMap<QString, OrderDeliveryState> states = state().tileStates;
        for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
            states.insert(it.key(), it.value()->state());
        OrderItemChangeDeliveryState::Changes c;
        c.tileStates = std::move(states);
        publish(c);
    }
    // May lead through onWarehouseChanged back into this method, so the tiles also learn of the
    // corrected warehouse. The nesting ends once the warehouse worked out equals the one in the
    // state.
    keepAllowedWarehouse();
    recheckSerialsAfterWarehouseChange();
}

void OrderItemChangeDeliveryCubit::keepAllowedWarehouse()
{
    const OrderItemChangeDeliveryState& s = state();
    // Until the shared data is there the allowed list can't be judged, so the present choice is
    // kept. The same goes for a warehouse locked by the tile.
    if (!s.showWarehouseDropdown() || !s.sharedData.data || s.isFraWarehouseLockedByTile())
        return;
    QList<QString> allowed;
    for (const WarehouseStockDetails& w : s.fraWarehouses())
        allowed.append(w.warehouseUid);
    // With W1 chosen, allowed W2 alone gives W2, allowed W1 and W3 keeps W1, and allowed W2 and W3
    // clears the choice because neither can be preferred. An empty allowed list clears it too.
    QString result;
    if (allowed.size() == 1)
        result = allowed.first();
    else if (!s.warehouseUid.isEmpty() && allowed.contains(s.warehouseUid))
        result = s.warehouseUid;
    if (result != s.warehouseUid)
        onWarehouseChanged(result);
}

void OrderItemChangeDeliveryCubit::chooseNewDeliveryWhenNoneToChoose()
{
    const OrderItemChangeDeliveryState& s = state();
    // Acts only for delivery to an address with nothing selected, so it never replaces a choice
    // already made.
    if (s.deliverOutOption != DeliverOutOption::deliverToAddress || s.selectedTileKey())
        return;
    // Before the shared data arrives, the deliveries given at creation decide. The shared-data
    // load calls this method again with the loaded list.
    const bool anyDelivery = s.sharedData.data ? !s.sharedData.data->deliveries.isEmpty() : !s.deliveries.isEmpty();
    if (anyDelivery)
        return;
    OrderItemChangeDeliveryState::Changes c;
    c.deliveryUid = QString();
    c.createNewDelivery = true;
    publish(c);
}

void OrderItemChangeDeliveryCubit::forgetObtainedPurchaseOrder(
    std::optional<OrderItemPurchaseSelectionKind> earlierKind)
{
    const OrderItemChangeDeliveryState& s = state();
    // Callers read the earlier kind before they publish their change and call this after it. As
    // long as the kind is the same, the purchase order obtained so far is kept.
    if (!s.obtainedPurchaseOrder || earlierKind == s.pendingPurchaseOrderKind())
        return;
    OrderItemChangeDeliveryState::Changes c;
    // The wrapped empty value clears the field, whereas a field not set in the changes keeps its
    // value. The two item records belong to this purchase order and go with it.
    c.obtainedPurchaseOrder = Wrapped<PurchaseOrder>{std::nullopt};
    c.itemsOnObtainedPurchaseOrder = QSet<QString>();
    c.unreservedPurchaseOrderItems = QHash<QString, QString>();
    publish(c);
}

void OrderItemChangeDeliveryCubit::spawnWarehouseLoad() { spawn(onLoadWarehouses(), kChangeDeliveryWhere); }

void OrderItemChangeDeliveryCubit::spawnCentralAndForecastLoads()
{
    // Both loads depend on the list of stock products, so they are started as a pair when it
    // changes.
    spawn(onLoadCentralWarehouse(), kChangeDeliveryWhere);
    spawn(loadSupplyForecast(), kChangeDeliveryWhere);
}

// ---- Choices

void OrderItemChangeDeliveryCubit::onDeliverOutOptionChanged(DeliverOutOption option)
{
    // The earlier kind and option have to be read before the publish below overwrites them.
    const std::optional<OrderItemPurchaseSelectionKind> earlierKind = state().pendingPurchaseOrderKind();
    const bool wasPickedUpLater =
        state().isDeliverOutOptionChosen && state().deliverOutOption == DeliverOutOption::pickedUpLater;
    OrderItemChangeDeliveryState::Changes c;
    c.deliverOutOption = option;
    c.isDeliverOutOptionChosen = true;
    // Goods handed out now are taken from a warehouse, so any purchase selection is dropped
    // together with the source.
    if (option == DeliverOutOption::deliverOutNow) {
        c.itemSource = ItemSource::warehouse;
        c.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{std::nullopt};
        c.purchaseSelectionsByItem = QHash<QString, OrderItemPurchaseSelection>();
    }
    publish(c);
    forgetObtainedPurchaseOrder(earlierKind);
    chooseNewDeliveryWhenNoneToChoose();
    // On a fresh switch to later pickup, a single open pickup is chosen in advance. One open and
    // one collected pickup select the open one; two open ones, or none, give an empty uid, the
    // same state onNoAgreedPickupSelected sets.
    if (!wasPickedUpLater && option == DeliverOutOption::pickedUpLater && !state().selectedTileKey()) {
        QString only;
        int open = 0;
        for (const OrderDeliveryWithDetails& p : state().pickups())
            if (!p.delivery.isCollected()) {
                ++open;
                only = p.delivery.deliveryUid;
            }
        OrderItemChangeDeliveryState::Changes pickup;
        pickup.pickupDeliveryUid = open == 1 ? only : QString();
        pickup.createNewPickup = false;
        pickup.isPickupChosen = true;
        publish(pickup);
    }
    // Runs after the choices above are settled, so the tiles are told only once about the final
    // selection.
    updateTiles();
    // The warehouse list depends on the access role, so it is loaded again only when the option
    // changed that role.
    if (state().accessRole() != m_lastAccessRole)
        spawnWarehouseLoad();
}

void OrderItemChangeDeliveryCubit::onItemSourceChanged(ItemSource source)
{
    const std::optional<OrderItemPurchaseSelectionKind> earlierKind = state().pendingPurchaseOrderKind();
    OrderItemChangeDeliveryState::Changes c;
    c.itemSource = source;
    // Only the switch to the warehouse clears the selections; the switch to a purchase keeps those
    // already there.
    if (source == ItemSource::warehouse) {
        c.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{std::nullopt};
        c.purchaseSelectionsByItem = QHash<QString, OrderItemPurchaseSelection>();
    }
    publish(c);
    forgetObtainedPurchaseOrder(earlierKind);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onPurchaseSelected(std::optional<OrderItemPurchaseSelection> selection,
                                                      QHash<QString, OrderItemPurchaseSelection> byItem)
{
    const std::optional<OrderItemPurchaseSelectionKind> earlierKind = state().pendingPurchaseOrderKind();
    // Delivering out now excludes a purchase, so the option is moved to later pickup first. This
    // has to come before the publish below, because the nested call publishes and updates the
    // tiles on its own.
    if (state().deliverOutOption == DeliverOutOption::deliverOutNow)
        onDeliverOutOptionChanged(DeliverOutOption::pickedUpLater);
    OrderItemChangeDeliveryState::Changes c;
    c.itemSource = ItemSource::purchase;
    c.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{std::move(selection)};
    // Replaces the whole map, so a line not in byItem loses its earlier selection.
    c.purchaseSelectionsByItem = std::move(byItem);
    publish(c);
    forgetObtainedPurchaseOrder(earlierKind);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onWarehouseChanged(const QString& warehouseUid)
{
    OrderItemChangeDeliveryState::Changes c;
    c.warehouseUid = warehouseUid;
    publish(c);
    // The moves carry the warehouse, so each tile needs a new one. keepAllowedWarehouse also comes
    // through here when it corrects the choice.
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onDeliverySelected(const QString& deliveryUid)
{
    OrderItemChangeDeliveryState::Changes c;
    c.deliveryUid = deliveryUid;
    // A chosen uid and the wish for a new delivery exclude each other, so both are set together.
    // The pickup fields are not touched.
    c.createNewDelivery = false;
    publish(c);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onCreateNewDeliverySelected()
{
    OrderItemChangeDeliveryState::Changes c;
    c.deliveryUid = QString();
    c.createNewDelivery = true;
    publish(c);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onPickupSelected(const QString& deliveryUid)
{
    OrderItemChangeDeliveryState::Changes c;
    c.pickupDeliveryUid = deliveryUid;
    c.createNewPickup = false;
    c.isPickupChosen = true;
    publish(c);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onNewPickupSelected()
{
    OrderItemChangeDeliveryState::Changes c;
    c.pickupDeliveryUid = QString();
    c.createNewPickup = true;
    c.isPickupChosen = true;
    publish(c);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onNoAgreedPickupSelected()
{
    OrderItemChangeDeliveryState::Changes c;
    c.pickupDeliveryUid = QString();
    c.createNewPickup = false;
    // An empty uid without a new pickup means that no pickup is agreed. Only this flag tells that
    // apart from a pickup question not answered yet.
    c.isPickupChosen = true;
    publish(c);
    updateTiles();
}

void OrderItemChangeDeliveryCubit::onOrderItemRemoved(const QString& orderItemUid)
{
    // A full copy and not a reference, because it is compared with the new state after several
    // publishes.
    const OrderItemChangeDeliveryState before = state();
    bool isDialogLine = false;
    for (const OrderItem& line : before.orderItems)
        isDialogLine = isDialogLine || line.orderItemUid == orderItemUid;
    if (!before.canRemoveItems() || !isDialogLine)
        return;

    // Moves the line's check number on, so a serial number check started earlier no longer holds
    // the current one, and forgets the results stored for the line.
    ++m_serialnumberCheckGenerations[orderItemUid];
    m_validatedSerialnumberWarehouses.remove(orderItemUid);
    m_serialnumberCheckResults.remove(orderItemUid);

    const bool wasSingle = before.orderItems.size() == 1;
    const WarehouseAccessRoleENUM roleBefore = before.accessRole();
    const QList<QString> productsBefore = before.stockProductUids();
    const bool centralBefore = before.isCentralWarehouseInfoShown();
    const QSet<QString> duplicatesBefore = duplicateSerialLines();
    // The tile and a copy of its state are taken now, because updateTiles below gives the tile a
    // new move.
    std::shared_ptr<OrderDeliveryCubit> selectedTile;
    if (const std::optional<QString> key = before.selectedTileKey())
        selectedTile = tileCubit(*key);
    const std::optional<OrderDeliveryState> tileBefore =
        selectedTile ? std::optional<OrderDeliveryState>(selectedTile->state()) : std::nullopt;

    QList<OrderItem> lines;
    for (const OrderItem& line : before.orderItems)
        if (line.orderItemUid != orderItemUid)
            lines.append(line);
    // The line leaves the list and each map keyed by its uid in one step, so no serial number,
    // error or purchase selection stays behind for a line that is gone.
    OrderItemChangeDeliveryState::Changes c;
    c.orderItems = lines;
    QHash<QString, QString> serials = before.serialnumbers;
    serials.remove(orderItemUid);
    c.serialnumbers = serials;
    QHash<QString, QString> errors = before.serialnumberErrors;
    errors.remove(orderItemUid);
    c.serialnumberErrors = errors;
    QSet<QString> checking = before.serialnumberChecksInProgress;
    checking.remove(orderItemUid);
    c.serialnumberChecksInProgress = checking;
    QHash<QString, OrderItemPurchaseSelection> byItem = before.purchaseSelectionsByItem;
    byItem.remove(orderItemUid);
    c.purchaseSelectionsByItem = byItem;
    OrderItemChangeDeliveryState next = before.copyWith(c);
    // The remaining lines may not offer the chosen option. The starting choice is put in before
    // the emit, so listeners never see the shorter list with an option it does not allow.
    if (!next.isDeliverOutOptionChosen || !next.deliverOutOptions().contains(next.deliverOutOption))
        next = next.withStartingChoice();
    emit(next);

    // Lines that are no longer stock products can't keep the purchase source. onItemSourceChanged
    // updates the tiles itself, hence the else.
    if (state().itemSource == ItemSource::purchase && !state().isStockProduct())
        onItemSourceChanged(ItemSource::warehouse);
    else
        updateTiles();

    if (selectedTile && tileBefore) {
        const OrderDeliveryState& tileNow = selectedTile->state();
        if (tileBefore->move.isEmpty() || !tileNow.move.isEmpty()) {
            auto warehouses = [](const OrderDeliveryState& t) {
                QMap<QString, std::optional<QString>> out;
                for (const OrderItem& line : t.itemsAfterChange())
                    out.insert(line.orderItemUid, t.warehouseOfItem(line));
                return out;
            };
            if (warehouses(*tileBefore) != warehouses(tileNow))
                selectedTile->onLookupCleared();
        }
    }

    const QSet<QString> duplicatesNow = duplicateSerialLines();
    // Lines A and B share a serial number and A is removed: B is no longer a duplicate, so it is
    // validated anew. Lines that are still duplicates, and the removed line itself, are left out.
    for (const QString& uid : duplicatesBefore)
        if (uid != orderItemUid && !duplicatesNow.contains(uid))
            spawn(onSerialnumberValidated(uid), kChangeDeliveryWhere);

    const OrderItemChangeDeliveryState& now = state();
    // Going from two lines to one changes the load from plain access rows to real stock figures,
    // so it must run again. Going from three to two does not, unless the access role changed.
    if (wasSingle != (now.orderItems.size() == 1) || roleBefore != now.accessRole())
        spawnWarehouseLoad();
    // A changed product list makes running loads drop their answers, so without a new start their
    // fields could stay in progress. The second case covers central warehouse info that the
    // removal has only now made visible.
    if (productsBefore != now.stockProductUids() || (!centralBefore && now.isCentralWarehouseInfoShown()))
        spawnCentralAndForecastLoads();
}

} // namespace tallyra
