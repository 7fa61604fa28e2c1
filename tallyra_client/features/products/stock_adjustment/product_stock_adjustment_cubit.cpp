/*
 * Runs one stock adjustment: it holds the chosen store, warehouse, kind and amounts in one state,
 * reads the stock of the warehouse and sends the write. The setters copy the current state, change
 * the copy and publish it with the write state set back to idle, while submitting and its recovery
 * emit directly so that their outcome stays visible. A new store or warehouse clears the choices
 * that hang on it. After a wait the coroutines build on the state as it is then, since the user
 * may have changed it. A failed write is checked against the stock before it is reported.
 */
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/money/price.h"
#include "data/models/stock/adjust_stock_request.h"
#include "data/models/stock/move_stock_request.h"
#include "data/repository/exceptions.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "features/serialnumber/serialnumber_item.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

// The dropdown of the dialog is given the kinds in this order.
QList<StockAdjustmentType> allStockAdjustmentTypes()
{
    return {StockAdjustmentType::adjustQuantity, StockAdjustmentType::setNewQuantity, StockAdjustmentType::setCostPrice,
            StockAdjustmentType::moveBetweenWarehouses};
}

QString stockAdjustmentTypeLabel(StockAdjustmentType type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    // There is no default case. The last kind breaks out to the return after the switch, so that
    // each path ends in a label.
    case StockAdjustmentType::adjustQuantity:
        return l.stockWithdrawal();
    case StockAdjustmentType::setNewQuantity:
        return l.stockSetNewQuantity();
    case StockAdjustmentType::setCostPrice:
        return l.stockSetNewCostPrice();
    case StockAdjustmentType::moveBetweenWarehouses:
        break;
    }
    return l.stockMoveBetweenWarehouses();
}

bool mayChangeCostPrice(const TallyraUser& user)
{
    return user.isStoreManager() || (user.tenantUser && user.tenantUser->tenantRole == TenantRoleENUM::admin);
}

QString plainCurrencyUnits(qint64 minorUnits)
{
    const bool negative = minorUnits < 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart and
    // negating it as signed would overflow.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(minorUnits) : static_cast<quint64>(minorUnits);
    const quint64 cents = magnitude % 100;
    QString text = groupThousands(QString::number(magnitude / 100)) + u'.';
    // A last zero is dropped, but a leading one must stay: 1250 ends in ".5", 1205 in ".05" and
    // 1200 in ".0".
    text += cents % 10 == 0 ? QString::number(cents / 10) : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return negative ? u'-' + text : text;
}

std::optional<AdjustStockRequest> adjustStockRequestFor(const ProductStockAdjustmentState& s,
                                                        QList<QString> serialnumbers)
{
    // These are the only cases without a request, so a caller that has ruled out both may use the
    // result unchecked.
    if (!s.adjustmentType || *s.adjustmentType == StockAdjustmentType::moveBetweenWarehouses)
        return std::nullopt;
    AdjustStockRequest r;
    switch (*s.adjustmentType) {
    case StockAdjustmentType::adjustQuantity:
        // The user enters how much to take out, while the request carries a change, hence the
        // sign: 250 is sent as -250.
        r.changeQuantity = -s.quantity.value_or(0);
        break;
    case StockAdjustmentType::setNewQuantity:
        // A level and not a change, so it is sent as entered, together with the cost that goes
        // with it.
        r.quantity = s.quantity;
        r.averageCost = s.newAverageCost;
        break;
    case StockAdjustmentType::setCostPrice:
        r.averageCost = s.newAverageCost;
        break;
    case StockAdjustmentType::moveBetweenWarehouses:
        break;
    }
    r.reason = s.reason;
    r.serialnumbers = std::move(serialnumbers);
    return r;
}

QString stockAdjustmentSuccessMessage(const ProductStockAdjustmentState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString quantity = displayableQuantity(s.quantity.value_or(0));
    const QString cost = plainCurrencyUnits(s.newAverageCost.value_or(0));
    // A state without a kind gets the withdrawal text. Missing amounts were already replaced by 0
    // above.
    switch (s.adjustmentType.value_or(StockAdjustmentType::adjustQuantity)) {
    case StockAdjustmentType::adjustQuantity:
        return l.productWasWithdrawnFromStock(quantity, s.product.name);
    case StockAdjustmentType::setNewQuantity:
        return l.productStockQuantityWasChanged(quantity, s.product.name, cost);
    case StockAdjustmentType::setCostPrice:
        return l.productStockCostPriceWasChanged(cost, s.product.name);
    case StockAdjustmentType::moveBetweenWarehouses:
        break;
    }
    return l.productStockWasMovedBetweenWarehouses(quantity, s.product.name,
                                                   s.warehouse ? s.warehouse->warehouseName : QString(),
                                                   s.targetWarehouse ? s.targetWarehouse->warehouseName : QString());
}

ProductStockAdjustmentCubit::ProductStockAdjustmentCubit(ProductStockAdjustmentState initial,
                                                         StockRepository repository, TallyraUser user)
    : Cubit(std::move(initial)), m_repository(std::move(repository)), m_user(std::move(user))
{}

std::shared_ptr<ProductStockAdjustmentCubit>
ProductStockAdjustmentCubit::create(Product product, StockRepository repository, TallyraUser user)
{
    ProductStockAdjustmentState s;
    s.product = std::move(product);
    // Has to be read before the user is moved into the constructor call below.
    s.storeUid = user.storeUid;
    // The constructor is private and out of reach for std::make_shared, so the object is created
    // here and handed over at once.
    return std::shared_ptr<ProductStockAdjustmentCubit>(
        new ProductStockAdjustmentCubit(std::move(s), std::move(repository), std::move(user)));
}

void ProductStockAdjustmentCubit::publishState(ProductStockAdjustmentState next)
{
    // Clears the outcome of an earlier write as soon as the user edits something. A second failure
    // is then a change of status again, which is what the dialog reacts to.
    next.stockAdjustingState = AsyncState<>::idle();
    emit(std::move(next));
}

// Clears the kind together with the amounts that depend on it. The reason, the store and the
// warehouses are left to the caller.
void ProductStockAdjustmentCubit::resetParameters(ProductStockAdjustmentState& s)
{
    s.quantity.reset();
    s.newAverageCost.reset();
    s.adjustmentType.reset();
}

void ProductStockAdjustmentCubit::onStoreChanged(const QString& storeUid)
{
    // Choosing the same store again must not throw away the warehouse and the entries made for it.
    if (storeUid == state().storeUid)
        return;
    ProductStockAdjustmentState next = state();
    next.storeUid = storeUid;
    // The figures belong to the old store, and no warehouse is left to read new ones for.
    next.productStock = AsyncData<Stock>::idle();
    resetParameters(next);
    next.warehouse.reset();
    next.targetWarehouse.reset();
    publishState(std::move(next));
}

// Publishes the new warehouse with its stock in progress, reads the stock, then publishes the
// figures or the error. Failures end up in the state and are not thrown to the caller.
QCoro::Task<void> ProductStockAdjustmentCubit::onWarehouseChanged(WarehouseAccess warehouse)
{
    auto self = selfPtr(this);
    if (state().warehouse == warehouse)
        co_return;
    ProductStockAdjustmentState next = state();
    next.warehouse = warehouse;
    resetParameters(next);
    next.targetWarehouse.reset();
    next.productStock = AsyncData<Stock>::inProgress();
    publishState(next);
    // Fixes the product and store that this read is for.
    const ProductStockAdjustmentState asked = state();
    AsyncData<Stock> stock;
    try {
        auto read = m_repository.getStockForProductInWarehouse(asked.product.productUid, asked.storeUid,
                                                               m_user.tenantUid, warehouse.warehouseUid);
        stock = AsyncData<Stock>::complete(co_await std::move(read));
    } catch (const TallyraCoreApiException& e) {
        // A product that does not exist in the warehouse gets a text of its own; the other errors
        // go through the general wording.
        stock = AsyncData<Stock>::failed(e.errorCode() == QStringLiteral("ErrWarehouseProductNotFound")
                                             ? AppLocalizations::current().stockWithdrawalProductNotFoundErrorText()
                                             : exceptionMessage(std::current_exception()));
    } catch (...) {
        stock = AsyncData<Stock>::failed(exceptionMessage(std::current_exception()));
    }
    // A later choice of warehouse has its own read.
    if (state().warehouse != warehouse)
        co_return;
    // Taken anew, so that entries made during the read are kept. A change of store clears the
    // warehouse, so the test above drops an answer for the old store as well.
    next = state();
    next.productStock = stock;
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onTargetWarehouseChanged(const WarehouseAccess& warehouse)
{
    if (state().targetWarehouse == warehouse)
        return;
    ProductStockAdjustmentState next = state();
    next.targetWarehouse = warehouse;
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onAdjustmentTypeChanged(StockAdjustmentType type)
{
    ProductStockAdjustmentState next = state();
    resetParameters(next);
    // Published once without a kind, so that the dialog removes the old fields and builds new ones
    // even if the same kind is chosen again.
    publishState(next);
    // Refers into the local copy, so it holds only until that copy is moved away in the last line.
    const std::optional<Stock>& stock = next.productStock.data;
    next.adjustmentType = type;
    switch (type) {
    case StockAdjustmentType::adjustQuantity:
    case StockAdjustmentType::moveBetweenWarehouses:
        // Quantities are in hundredths, so this is one whole unit.
        next.quantity = 100;
        break;
    case StockAdjustmentType::setNewQuantity:
        // Starts from the present level and cost, for the user to correct. Without a finished read
        // both stay empty.
        if (stock) {
            next.quantity = stock->quantityStock;
            next.newAverageCost = stock->averageCost;
        }
        break;
    case StockAdjustmentType::setCostPrice:
        if (stock)
            next.newAverageCost = stock->averageCost;
        break;
    }
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onRemoveAdjustmentType()
{
    ProductStockAdjustmentState next = state();
    resetParameters(next);
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onQuantityChanged(std::optional<qint64> quantity)
{
    // Stored as it comes, empty or not: the form checks the amounts before the dialog submits.
    ProductStockAdjustmentState next = state();
    next.quantity = quantity;
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onCostChanged(std::optional<qint64> cost)
{
    ProductStockAdjustmentState next = state();
    next.newAverageCost = cost;
    publishState(std::move(next));
}

void ProductStockAdjustmentCubit::onReasonChanged(const QString& reason)
{
    ProductStockAdjustmentState next = state();
    next.reason = reason;
    publishState(std::move(next));
}

// Checks that the entries are complete, asks for serial numbers where needed, sends one write and
// emits its outcome. Each early return comes before the write state goes to in progress.
QCoro::Task<void> ProductStockAdjustmentCubit::onSubmitted()
{
    auto self = selfPtr(this);
    // The kind, the amounts and the later comparison all use this copy, even if the state changes
    // during a wait.
    const ProductStockAdjustmentState s = state();
    if (s.productStock.isError() || !s.adjustmentType || !s.warehouse)
        co_return;
    // The earlier write may still take effect, and sending again could then take the same quantity
    // out twice.
    if (m_landingLook.isLooking()) {
        ProductStockAdjustmentState told = state();
        told.stockAdjustingState = AsyncState<>::failed(lostAnswerText(WriteWay::guard));
        // Emitted directly, because publishState() would turn the failure back to idle.
        emit(std::move(told));
        co_return;
    }
    const StockAdjustmentType type = *s.adjustmentType;
    const bool move = type == StockAdjustmentType::moveBetweenWarehouses;
    // The warehouse is part of the path and the target is the move's body: nothing goes without.
    if (move && !s.targetWarehouse)
        co_return;
    QList<QString> serialnumbers;
    if (s.product.serialNoRequired == SerialNoRequiredENUM::onReceive) {
        SerialnumberItem ask;
        ask.uid = s.product.productUid;
        ask.productUid = s.product.productUid;
        ask.productName = s.product.name;
        ask.storeUid = s.storeUid;
        ask.warehouseUid = s.warehouse->warehouseUid;
        ask.availabilityType = AvailabilityTypeENUM::deliver;
        // A new cost price moves no goods, so no number of serials is expected for it.
        if (type != StockAdjustmentType::setCostPrice)
            ask.expectedQuantity = s.quantity;
        ask.skipAvailabilityCheck = type == StockAdjustmentType::setNewQuantity;
        auto asking = SerialnumberInputService::instance().requestInput(ask);
        const SerialnumberInputResult answer = co_await std::move(asking);
        // The user gave no usable numbers. Nothing has been emitted yet, so the dialog stays as it
        // was.
        if (!answer.isValid())
            co_return;
        serialnumbers = answer.serialnumbers();
    }
    ProductStockAdjustmentState next = state();
    next.stockAdjustingState = AsyncState<>::inProgress();
    emit(next);
    // C++ allows no co_await inside a catch block, so the exception is kept here and the recovery
    // runs after it.
    std::exception_ptr failure;
    try {
        if (move) {
            auto moving = moveStockToWarehouse(s.quantity.value_or(0), serialnumbers, s.targetWarehouse->warehouseUid);
            co_await std::move(moving);
        } else {
            // The request cannot be empty at this point: the kind was checked at the top and a
            // move takes the other branch.
            auto writing = m_repository.setStockForProductOnWarehouse(*adjustStockRequestFor(s, serialnumbers),
                                                                      s.product.productUid, s.storeUid,
                                                                      m_user.tenantUid, s.warehouse->warehouseUid);
            co_await std::move(writing);
        }
        next = state();
        next.stockAdjustingState = AsyncState<>::complete();
        emit(std::move(next));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    auto recovering = afterAdjustmentFailed(failure, s);
    co_await std::move(recovering);
}

namespace {

// Whether the stock read after the write shows the change sent: a withdrawal or a move took its
// quantity out of the stock before it, a new level or cost is the one sent.
bool stockShowsAdjustment(const ProductStockAdjustmentState& sent, const Stock& now)
{
    // The stock as it was known when the write was sent; empty if no read had finished.
    const std::optional<Stock>& before = sent.productStock.data;
    const qint64 quantity = sent.quantity.value_or(0);
    switch (sent.adjustmentType.value_or(StockAdjustmentType::adjustQuantity)) {
    case StockAdjustmentType::adjustQuantity:
    case StockAdjustmentType::moveBetweenWarehouses:
        // A difference can only be judged against the earlier level: from 1000 with 250 taken out,
        // only 750 counts as done. For a move this is the warehouse the goods leave.
        return before && now.quantityStock == before->quantityStock - quantity;
    case StockAdjustmentType::setNewQuantity:
        // The cost is compared only if one was sent.
        return now.quantityStock == quantity && (!sent.newAverageCost || now.averageCost == *sent.newAverageCost);
    case StockAdjustmentType::setCostPrice:
        return sent.newAverageCost && now.averageCost == *sent.newAverageCost;
    }
    return false;
}

} // namespace

// Both arguments are taken by value, because the coroutine still needs them after its first wait.
QCoro::Task<void> ProductStockAdjustmentCubit::afterAdjustmentFailed(std::exception_ptr failure,
                                                                     ProductStockAdjustmentState sent)
{
    auto self = selfPtr(this);
    const QString productUid = sent.product.productUid;
    const QString storeUid = sent.storeUid;
    // Present for sure, since onSubmitted() does not send without a warehouse.
    const QString warehouseUid = sent.warehouse->warehouseUid;
    const auto readStock = [this, productUid, storeUid, warehouseUid] {
        return m_repository.getStockForProductInWarehouse(productUid, storeUid, m_user.tenantUid, warehouseUid);
    };
    auto reading = readBackAfter<Stock>(failure, readStock);
    const std::optional<Stock> held = co_await std::move(reading);
    // Without a stock read back there is nothing to compare, and the write counts as failed for
    // now.
    const bool landed = held && stockShowsAdjustment(sent, *held);
    ProductStockAdjustmentState next = state();
    // Fresh figures are shown even when the change is not among them.
    if (held)
        next.productStock = AsyncData<Stock>::complete(*held);
    next.stockAdjustingState = landed ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    emit(std::move(next));
    // A write known to have been refused ends here. Only an unknown outcome is followed up,
    // measured against the stock just read, or else the one held before the write.
    if (landed || !isWriteOutcomeUnknown(failure))
        co_return;
    // It may still land: the stock is shown once it changes, as after an answer.
    lookUntilChangedWhileOpen<Stock>(
        *this, m_landingLook, held.value_or(sent.productStock.data.value_or(Stock{})),
        [productUid, storeUid, warehouseUid](ProductStockAdjustmentCubit& c) {
            // Works through the cubit handed in and captures only the ids, so this function holds
            // no pointer of its own to the cubit.
            return c.m_repository.getStockForProductInWarehouse(productUid, storeUid, c.m_user.tenantUid, warehouseUid);
        },
        [](ProductStockAdjustmentCubit& c, Stock now) {
            // A change found later is reported like a normal answer, so the dialog shows its
            // success message then.
            ProductStockAdjustmentState shown = c.state();
            shown.productStock = AsyncData<Stock>::complete(std::move(now));
            shown.stockAdjustingState = AsyncState<>::complete();
            c.emit(std::move(shown));
        });
}

void ProductStockAdjustmentCubit::close()
{
    // Stopped before the base class closes, so that no late find is emitted into a closed cubit.
    m_landingLook.stop();
    Cubit::close();
}

// Sends the move and lets a failure pass through to the caller, which does the recovery.
QCoro::Task<void> ProductStockAdjustmentCubit::moveStockToWarehouse(qint64 quantity, QList<QString> serialnumbers,
                                                                    QString targetWarehouseUid)
{
    auto self = selfPtr(this);
    const ProductStockAdjustmentState s = state();
    if (!s.warehouse)
        co_return;
    MoveStockRequest request;
    request.quantity = quantity;
    request.serialnumbers = std::move(serialnumbers);
    // The body names the warehouse the goods go to; the one they leave is the last argument of the
    // call below.
    request.warehouseUid = std::move(targetWarehouseUid);
    auto moving = m_repository.moveProductWarehouseStock(request, s.product.productUid, s.storeUid, m_user.tenantUid,
                                                         s.warehouse->warehouseUid);
    co_await std::move(moving);
}

} // namespace tallyra
