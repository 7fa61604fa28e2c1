#include <QList>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order_requests.h"
#include "features/sale/sale_cubit/sale_cubit.h"

namespace tallyra {

QCoro::Task<void> SaleCubit::onCustomerUpdated(Customer customer)
{
    auto self = selfPtr(this);
    SaleState::Change change;
    change.selectedCustomer = Wrapped<Customer>{std::move(customer)};
    publish(change);
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

QCoro::Task<void> SaleCubit::onOrderAddressesChanged(AddressFormData customerAddress,
                                                     std::optional<AddressFormData> invoiceAddress)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    Order order;
    if (!state().hasOpenOrder()) {
        // A failed creation reaches the caller.
        auto createTask = internalCreateOrder();
        order = co_await std::move(createTask);
    } else {
        order = *state().order.data;
        const bool customerChanged =
            !customerAddress.isEqualTo(AddressFormData::fromOrderAddress(order.customerAddress));
        const bool invoiceChanged =
            invoiceAddress && !invoiceAddress->isEqualTo(AddressFormData::fromInvoiceAddress(order.invoiceAddress));
        if (!customerChanged && !invoiceChanged)
            co_return;
    }
    SaleState::Change start;
    start.order = AsyncData<Order>::complete(order);
    start.orderAddressesUpdateState = AsyncState<>::inProgress();
    publish(start);
    try {
        OrderCreate update;
        update.customerAddress = customerAddress.toOrderAddressCreate();
        if (invoiceAddress)
            update.invoiceAddress = invoiceAddress->toOrderAddressCreate();
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.orderAddressesUpdateState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        SaleState::Change failed;
        failed.orderAddressesUpdateState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        publish(failed);
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

} // namespace tallyra
