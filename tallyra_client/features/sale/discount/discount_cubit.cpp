#include "features/sale/discount/discount_cubit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/money/price.h"
#include "data/repository/order_repository.h"
#include "features/sale/discount/package_price_discount_util.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

QString discountTypeLabel(DiscountType type)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (type) {
    case DiscountType::amount:
        return l.amount();
    case DiscountType::percentage:
        return l.percentage();
    case DiscountType::packagePrice:
        return l.packagePrice();
    }
    return {};
}

const QList<DiscountType>& allDiscountTypes()
{
    static const QList<DiscountType> types{DiscountType::amount, DiscountType::percentage, DiscountType::packagePrice};
    return types;
}

DiscountBackend DiscountBackend::of(const OrderRepository& repository)
{
    const OrderRepository* r = &repository;
    DiscountBackend b;
    b.getOrder = [r](QString orderUid, QString storeUid, QString tenantUid) {
        return r->getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.addDiscount = [r](OrderDiscountCreate d, QString orderUid, QString storeUid,
                        QString tenantUid) -> QCoro::Task<void> {
        auto call = r->addDiscountToOrder(std::move(d), std::move(orderUid), std::move(storeUid), std::move(tenantUid));
        co_await std::move(call);
    };
    b.updateDiscount = [r](OrderDiscountUpdate u, QString discountUid, QString orderUid, QString storeUid,
                           QString tenantUid) -> QCoro::Task<void> {
        auto call = r->updateOrderDiscount(std::move(u), std::move(discountUid), std::move(orderUid),
                                           std::move(storeUid), std::move(tenantUid));
        co_await std::move(call);
    };
    b.deleteDiscount = [r](QString discountUid, QString orderUid, QString storeUid, QString tenantUid) {
        return r->deleteOrderDiscount(std::move(discountUid), std::move(orderUid), std::move(storeUid),
                                      std::move(tenantUid));
    };
    return b;
}

std::optional<qint64> readDiscountInput(const QString& text)
{
    try {
        return api::parseStringToApiDecimalValue(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---- State rules

DiscountState DiscountState::next() const
{
    DiscountState s = *this;
    s.orderDiscountUpdateState = {};
    s.orderDiscountRemoveState = {};
    s.orderCampaignCodeActivationState = {};
    s.orderCampaignCodeRemoveState = {};
    return s;
}

QList<OrderItem> DiscountState::selectableOrderItems() const
{
    QList<OrderItem> out;
    if (order)
        for (const OrderItem& item : order->items)
            if (item.isDiscountAllowed())
                out.append(item);
    return out;
}

QList<OrderItem> DiscountState::selectedOrderItems() const
{
    QList<OrderItem> out;
    if (order)
        for (const OrderItem& item : order->items)
            if (selectedItems.contains(item.orderItemUid))
                out.append(item);
    return out;
}

bool DiscountState::isAllSelected() const
{
    return !selectedItems.isEmpty() && selectedItems.size() == selectableOrderItems().size();
}

QList<OrderDiscount> DiscountState::campaignCodeDiscounts() const
{
    QList<OrderDiscount> out;
    if (order)
        for (const OrderDiscount& d : order->discounts)
            if (!d.discountCode.isEmpty())
                out.append(d);
    return out;
}

QList<DeviceReason> DiscountState::reasons() const
{
    QList<DeviceReason> out;
    for (const DeviceReason& r : deviceDiscountReasons)
        if (r.discountBehavior != DiscountReasonBehaviorENUM::priceReduction)
            out.append(r);
    return out;
}

bool DiscountState::requireReasonReference() const
{
    if (!reasonCode)
        return false;
    for (const DeviceReason& r : reasons())
        if (r.code == *reasonCode)
            return r.requiresReference;
    return false;
}

bool DiscountState::missingReasonCode() const { return !reasons().isEmpty() && !reasonCode; }

bool DiscountState::missingReasonReference() const
{
    return requireReasonReference() && (!reasonReference || reasonReference->isEmpty());
}

qint64 DiscountState::maxDiscountAmount() const
{
    if (type == DiscountType::packagePrice) {
        qint64 sum = 0;
        for (const OrderItem& item : selectedOrderItems())
            sum += PackagePriceDiscountUtil::lineAmount(item.itemPrice, item.quantityOrdered);
        return sum;
    }
    const bool anySelected = !selectedItems.isEmpty();
    const QList<OrderItem> lines = anySelected ? selectedOrderItems() : selectableOrderItems();
    if (lines.isEmpty())
        return 0;
    QList<qint64> prices;
    for (const OrderItem& item : lines)
        prices.append(item.itemPrice);
    std::sort(prices.begin(), prices.end());
    return anySelected ? prices.first() : prices.last();
}

bool DiscountState::isDeleteAllowed() const
{
    return !selectedItems.isEmpty() && !orderDiscountUpdateState.isInProgress();
}

bool DiscountState::isConfirmAllowed() const
{
    if (selectedItems.isEmpty() || discountInput.isEmpty())
        return false;
    if (type == DiscountType::packagePrice) {
        if (packagePriceItemDiscounts.isEmpty())
            return false;
        const std::optional<qint64> price = readDiscountInput(discountInput);
        if (!price || *price > maxDiscountAmount())
            return false;
    }
    return !missingReasonCode() && !missingReasonReference() && !orderDiscountRemoveState.isInProgress();
}

std::optional<OrderDiscount> DiscountState::getOrderItemCampaignDiscount(const OrderItem& line) const
{
    return order ? order->getOrderItemCampaignDiscount(line.orderItemUid) : std::nullopt;
}

bool DiscountState::isItemSelectedWithDiscountInput(const OrderItem& line) const
{
    return isItemSelected(line) && !discountInput.isEmpty();
}

bool DiscountState::showItemDiscount(const OrderItem& line) const
{
    return line.totalDiscountAmount != 0 || isItemSelected(line);
}

bool DiscountState::showItemOriginalTotalPrice(const OrderItem& line) const
{
    return line.totalDiscountAmount != 0 || isItemSelectedWithDiscountInput(line);
}

qint64 DiscountState::getOriginalItemPriceWithoutDiscount(const OrderItem& line) const
{
    return line.itemPrice * line.quantityOrdered / 100;
}

qint64 DiscountState::getNewItemPrice(const OrderItem& line) const
{
    return isItemSelected(line) ? getNewPriceAfterDiscount(line) : line.totalPrice;
}

qint64 DiscountState::getNewPriceAfterDiscount(const OrderItem& line) const
{
    if (discountInput.isEmpty())
        return line.totalPrice;
    return PackagePriceDiscountUtil::lineAmount(line.itemPrice, line.quantityOrdered)
        - PackagePriceDiscountUtil::lineAmount(getNewDiscountAmount(line), line.quantityOrdered);
}

qint64 DiscountState::getNewDiscountAmount(const OrderItem& line) const
{
    switch (type) {
    case DiscountType::amount:
        return readDiscountInput(discountInput).value_or(0);
    case DiscountType::percentage:
        return qint64(
            std::llround(double(line.itemPrice) * double(readDiscountInput(discountInput).value_or(0)) / 10000.0));
    case DiscountType::packagePrice:
        return getPackagePriceDiscountAmount(line);
    }
    return 0;
}

qint64 DiscountState::getPackagePriceDiscountAmount(const OrderItem& line) const
{
    return packagePriceItemDiscounts.value(line.orderItemUid, 0);
}

QString DiscountState::getNewItemDiscountDisplayable(const OrderItem& line) const
{
    const QString minus = QStringLiteral("- ");
    switch (type) {
    case DiscountType::packagePrice:
        return minus + Price::fromInt(getPackagePriceDiscountAmount(line)).displayable();
    case DiscountType::percentage: {
        const qint64 hundredths = readDiscountInput(discountInput).value_or(0);
        // a percent: never above 100
        return minus + (hundredths == 0 ? QString() : api::intFromApiDecimalValueToString(hundredths))
            + QStringLiteral("%");
    }
    case DiscountType::amount:
        return minus + Price::fromInt(readDiscountInput(discountInput).value_or(0)).displayable();
    }
    return minus;
}

QString DiscountState::getOriginalItemDiscountDisplayable(const OrderItem& line) const
{
    const QString minus = QStringLiteral("- ");
    if (line.isAmountDiscounted())
        return minus + Price::fromInt(line.itemDiscountAmount).displayable();
    // a percent: never above 100
    return minus + api::intFromApiDecimalValueToString(line.itemDiscountPercentage) + QStringLiteral("%");
}

// ---- The cubit

std::shared_ptr<DiscountCubit> DiscountCubit::create(Order order, DiscountBackend backend,
                                                     std::optional<QString> preselectedOrderItemUid,
                                                     QList<DeviceReason> deviceDiscountReasons, QString tenantUid)
{
    std::shared_ptr<DiscountCubit> cubit(new DiscountCubit(std::move(order), std::move(backend),
                                                           std::move(preselectedOrderItemUid),
                                                           std::move(deviceDiscountReasons), std::move(tenantUid)));
    cubit->onInit();
    return cubit;
}

DiscountCubit::DiscountCubit(Order order, DiscountBackend backend, std::optional<QString> preselected,
                             QList<DeviceReason> reasons, QString tenantUid)
    : Cubit(DiscountState{.deviceDiscountReasons = std::move(reasons)}), m_order(std::move(order)),
      m_backend(std::move(backend)), m_preselected(std::move(preselected)), m_tenantUid(std::move(tenantUid))
{}

void DiscountCubit::onInit()
{
    DiscountState s = state().next();
    s.type = DiscountType::percentage;
    s.order = m_order;
    s.selectedItems.clear();
    if (m_preselected) {
        for (const OrderItem& item : m_order.items) {
            if (item.orderItemUid != *m_preselected)
                continue;
            // A line that already has an amount discount starts in the amount kind.
            if (item.totalDiscountAmount != 0 && item.isAmountDiscounted())
                s.type = DiscountType::amount;
        }
        s.selectedItems = {*m_preselected};
    }
    emit(std::move(s));
}

QMap<QString, qint64> DiscountCubit::packageDiscounts(const DiscountState& s, std::optional<qint64> packagePrice,
                                                      std::optional<QList<OrderItem>> lines) const
{
    if (s.type != DiscountType::packagePrice)
        return {};
    const QList<OrderItem> items = lines ? *lines : s.selectedOrderItems();
    const std::optional<qint64> price = packagePrice ? packagePrice : readDiscountInput(s.discountInput);
    if (items.isEmpty() || !price)
        return {};
    QList<PackagePriceItem> records;
    for (const OrderItem& item : items)
        records.append({item.itemPrice, item.orderItemUid, item.quantityOrdered});
    return PackagePriceDiscountUtil::calculateUnitDiscounts(records, *price);
}

void DiscountCubit::onItemSelectionToggled(const OrderItem& line)
{
    DiscountState s = state().next();
    if (s.selectedItems.contains(line.orderItemUid))
        s.selectedItems.removeAll(line.orderItemUid);
    else
        s.selectedItems.append(line.orderItemUid);
    QList<OrderItem> lines;
    for (const OrderItem& item : s.selectableOrderItems())
        if (s.selectedItems.contains(item.orderItemUid))
            lines.append(item);
    s.packagePriceItemDiscounts = packageDiscounts(s, std::nullopt, lines);
    emit(std::move(s));
}

void DiscountCubit::onItemAllSelectionToggled()
{
    DiscountState s = state().next();
    if (s.isAllSelected()) {
        s.selectedItems.clear();
        s.packagePriceItemDiscounts.clear();
    } else {
        const QList<OrderItem> lines = s.selectableOrderItems();
        s.selectedItems.clear();
        for (const OrderItem& item : lines)
            s.selectedItems.append(item.orderItemUid);
        s.packagePriceItemDiscounts = packageDiscounts(s, std::nullopt, lines);
    }
    emit(std::move(s));
}

void DiscountCubit::onDiscountTypeChanged(DiscountType type)
{
    DiscountState s = state().next();
    s.type = type;
    s.discountInput.clear();
    s.packagePriceItemDiscounts.clear();
    emit(std::move(s));
}

void DiscountCubit::onDiscountInputChanged(const QString& text)
{
    DiscountState s = state().next();
    s.discountInput = text;
    if (s.type == DiscountType::packagePrice && !text.isEmpty()) {
        const std::optional<qint64> price = readDiscountInput(text);
        s.packagePriceItemDiscounts = price ? packageDiscounts(s, price, std::nullopt) : QMap<QString, qint64>{};
    }
    emit(std::move(s));
}

void DiscountCubit::onDiscountReasonChanged(std::optional<QString> code)
{
    DiscountState s = state().next();
    s.reasonCode = std::move(code);
    emit(std::move(s));
}

void DiscountCubit::onDiscountReferenceChanged(const QString& text)
{
    DiscountState s = state().next();
    s.reasonReference = text.trimmed();
    emit(std::move(s));
}

QCoro::Task<void> DiscountCubit::refresh()
{
    auto read = m_backend.getOrder(m_order.orderUid, m_order.storeUid, m_tenantUid);
    Order order = co_await std::move(read);
    DiscountState s = state().next();
    s.order = std::move(order);
    emit(std::move(s));
}

QCoro::Task<void> DiscountCubit::refreshIgnoringFailure()
{
    try {
        auto read = refresh();
        co_await std::move(read);
    } catch (...) {}
}

QCoro::Task<void> DiscountCubit::setDiscount(QString orderItemUid)
{
    const DiscountState& s = state();
    std::optional<OrderDiscount> existing = s.order ? s.order->getOrderItemDiscount(orderItemUid) : std::nullopt;
    const bool ownManual = existing
        && (existing->origin == DiscountOriginENUM::manual || existing->origin == DiscountOriginENUM::priceReduction);
    qint64 value = 0;
    if (s.type == DiscountType::packagePrice) {
        value = s.packagePriceItemDiscounts.value(orderItemUid, 0);
        if (value == 0) {
            if (ownManual) {
                auto call = m_backend.deleteDiscount(existing->orderDiscountUid, m_order.orderUid, m_order.storeUid,
                                                     m_tenantUid);
                co_await std::move(call);
            }
            co_return;
        }
    } else {
        value = readDiscountInput(s.discountInput).value_or(0);
    }
    const DiscountTypeENUM wireType =
        s.type == DiscountType::percentage ? DiscountTypeENUM::percentage : DiscountTypeENUM::amount;
    if (ownManual) {
        OrderDiscountUpdate u;
        u.type = wireType;
        u.amount = value;
        u.origin = DiscountOriginENUM::manual;
        u.orderItemUid = orderItemUid;
        u.discountReasonCode = s.reasonCode;
        u.discountReference = s.requireReasonReference() ? s.reasonReference : std::optional<QString>(QString());
        auto call = m_backend.updateDiscount(std::move(u), existing->orderDiscountUid, m_order.orderUid,
                                             m_order.storeUid, m_tenantUid);
        co_await std::move(call);
    } else {
        OrderDiscountCreate d;
        d.type = wireType;
        d.amount = value;
        d.origin = DiscountOriginENUM::manual;
        d.orderItemUid = orderItemUid;
        d.discountReasonCode = s.reasonCode;
        d.discountReference = s.reasonReference;
        auto call = m_backend.addDiscount(std::move(d), m_order.orderUid, m_order.storeUid, m_tenantUid);
        co_await std::move(call);
    }
}

QCoro::Task<void> DiscountCubit::runLinesWrite(AsyncState<> DiscountState::*progress,
                                               std::function<QCoro::Task<void>()> write)
{
    auto self = selfPtr(this);
    DiscountState start = state().next();
    start.*progress = AsyncState<>::inProgress();
    emit(std::move(start));
    std::exception_ptr failure;
    try {
        auto lines = write();
        co_await std::move(lines);
        auto read = refresh();
        co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto reread = refreshIgnoringFailure();
        co_await std::move(reread);
    }
    DiscountState s = state().next();
    s.*progress = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(std::move(s));
}

QCoro::Task<void> DiscountCubit::onSubmitted()
{
    return runLinesWrite(&DiscountState::orderDiscountUpdateState, [this]() -> QCoro::Task<void> {
        const QList<OrderItem> lines = state().selectedOrderItems();
        for (const OrderItem& line : lines) {
            auto one = setDiscount(line.orderItemUid);
            co_await std::move(one);
        }
    });
}

QCoro::Task<void> DiscountCubit::onDiscountDeleted()
{
    return runLinesWrite(&DiscountState::orderDiscountRemoveState, [this]() -> QCoro::Task<void> {
        const QList<QString> uids = state().selectedItems;
        for (const QString& uid : uids) {
            const std::optional<OrderDiscount> d =
                state().order ? state().order->getOrderItemDiscount(uid) : std::nullopt;
            if (!d)
                continue;
            auto call = m_backend.deleteDiscount(d->orderDiscountUid, m_order.orderUid, m_order.storeUid, m_tenantUid);
            co_await std::move(call);
        }
    });
}

QCoro::Task<void> DiscountCubit::onCampaignCodeDiscountActivated(QString code)
{
    auto self = selfPtr(this);
    DiscountState start = state().next();
    start.orderCampaignCodeActivationState = AsyncState<>::inProgress();
    emit(std::move(start));
    OrderDiscountCreate d;
    d.discountCode = code.trimmed();
    d.origin = DiscountOriginENUM::campaign;
    auto task = AsyncState<>::guard([this, d]() -> QCoro::Task<void> {
        auto add = m_backend.addDiscount(d, m_order.orderUid, m_order.storeUid, m_tenantUid);
        co_await std::move(add);
        auto read = refresh();
        co_await std::move(read);
    });
    AsyncState<> outcome = co_await std::move(task);
    DiscountState s = state().next();
    s.orderCampaignCodeActivationState = std::move(outcome);
    emit(std::move(s));
}

QCoro::Task<void> DiscountCubit::onCampaignCodeDiscountRemoved(QString orderDiscountUid)
{
    auto self = selfPtr(this);
    DiscountState start = state().next();
    start.orderCampaignCodeRemoveState = AsyncState<>::inProgress();
    emit(std::move(start));
    auto task = AsyncState<>::guard([this, orderDiscountUid]() -> QCoro::Task<void> {
        auto del = m_backend.deleteDiscount(orderDiscountUid, m_order.orderUid, m_order.storeUid, m_tenantUid);
        co_await std::move(del);
        auto read = refresh();
        co_await std::move(read);
    });
    AsyncState<> outcome = co_await std::move(task);
    DiscountState s = state().next();
    s.orderCampaignCodeRemoveState = std::move(outcome);
    emit(std::move(s));
}

} // namespace tallyra
