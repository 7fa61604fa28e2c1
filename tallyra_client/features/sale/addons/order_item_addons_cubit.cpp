#include "features/sale/addons/order_item_addons_cubit.h"

#include "core/state/spawn.h"
#include "data/repository/order_repository.h"

namespace tallyra {

namespace {

QList<OrderItemAddon> addonsOfLink(const OrderItemAddonsState& s, ProductLinkTypeENUM type)
{
    QList<OrderItemAddon> out;
    if (s.availableAddons.isComplete() && s.availableAddons.data)
        for (const OrderItemAddon& a : *s.availableAddons.data)
            if (a.productLinkType == type)
                out.append(a);
    return out;
}

void addonsToggle(QList<OrderItemAddon>& list, const OrderItemAddon& addon)
{
    if (list.contains(addon))
        list.removeAll(addon);
    else
        list.append(addon);
}

} // namespace

QList<OrderItemAddon> OrderItemAddonsState::availableInsurances() const
{
    if (hasActiveInsurance)
        return {};
    return addonsOfLink(*this, ProductLinkTypeENUM::insurance);
}

QList<OrderItemAddon> OrderItemAddonsState::availableAccessories() const
{
    return addonsOfLink(*this, ProductLinkTypeENUM::accessory);
}

QList<OrderItemAddon> OrderItemAddonsState::availableServices() const
{
    return addonsOfLink(*this, ProductLinkTypeENUM::service);
}

bool OrderItemAddonsState::hasAnyAvailableAddons() const
{
    return availableAddons.data && !availableAddons.data->isEmpty()
        && (!availableInsurances().isEmpty() || !availableAccessories().isEmpty() || !availableServices().isEmpty());
}

int OrderItemAddonsState::selectedProductsCount() const
{
    return int(selectedAccessories.size()) + (selectedInsurance ? 1 : 0) + int(selectedServices.size());
}

OrderItemAddonsDialogResult OrderItemAddonsState::selectionResult() const
{
    return {selectedInsurance, selectedAccessories, selectedServices};
}

std::shared_ptr<OrderItemAddonsCubit> OrderItemAddonsCubit::create(OrderItemAddonsRead read, QString storeUid,
                                                                   QString orderUid, OrderItem orderItem,
                                                                   bool hasActiveInsurance, QString tenantUid)
{
    std::shared_ptr<OrderItemAddonsCubit> cubit(new OrderItemAddonsCubit(std::move(read), std::move(storeUid),
                                                                         std::move(orderUid), std::move(orderItem),
                                                                         hasActiveInsurance, std::move(tenantUid)));
    spawn(cubit->onInit(), QStringLiteral("OrderItemAddonsCubit.onInit"));
    return cubit;
}

OrderItemAddonsRead OrderItemAddonsCubit::readOf(const OrderRepository& repository)
{
    return [&repository](QString orderItemUid, QString orderUid, QString storeUid, QString tenantUid) {
        return repository.listOrderItemAddOns(std::move(orderItemUid), std::move(orderUid), std::move(storeUid),
                                              std::move(tenantUid));
    };
}

OrderItemAddonsCubit::OrderItemAddonsCubit(OrderItemAddonsRead read, QString storeUid, QString orderUid,
                                           OrderItem orderItem, bool hasActiveInsurance, QString tenantUid)
    : Cubit(OrderItemAddonsState{.orderItem = std::move(orderItem), .hasActiveInsurance = hasActiveInsurance}),
      m_read(std::move(read)), m_storeUid(std::move(storeUid)), m_orderUid(std::move(orderUid)),
      m_tenantUid(std::move(tenantUid))
{}

QCoro::Task<void> OrderItemAddonsCubit::onInit()
{
    auto self = selfPtr(this);
    auto fetch = onFetchAddons();
    co_await std::move(fetch);
}

QCoro::Task<void> OrderItemAddonsCubit::onFetchAddons()
{
    auto self = selfPtr(this);
    OrderItemAddonsState start = state();
    start.availableAddons = AsyncData<QList<OrderItemAddon>>::inProgress();
    emit(std::move(start));
    auto task = AsyncData<QList<OrderItemAddon>>::guard(
        [this] { return m_read(state().orderItem.orderItemUid, m_orderUid, m_storeUid, m_tenantUid); });
    AsyncData<QList<OrderItemAddon>> outcome = co_await std::move(task);
    OrderItemAddonsState s = state();
    s.availableAddons = std::move(outcome);
    emit(std::move(s));
}

void OrderItemAddonsCubit::onInsuranceSelected(const OrderItemAddon& addon)
{
    OrderItemAddonsState s = state();
    if (s.selectedInsurance == addon)
        s.selectedInsurance.reset();
    else
        s.selectedInsurance = addon;
    emit(std::move(s));
}

void OrderItemAddonsCubit::onAccessorySelected(const OrderItemAddon& addon)
{
    OrderItemAddonsState s = state();
    addonsToggle(s.selectedAccessories, addon);
    emit(std::move(s));
}

void OrderItemAddonsCubit::onServiceSelected(const OrderItemAddon& addon)
{
    OrderItemAddonsState s = state();
    addonsToggle(s.selectedServices, addon);
    emit(std::move(s));
}

} // namespace tallyra
