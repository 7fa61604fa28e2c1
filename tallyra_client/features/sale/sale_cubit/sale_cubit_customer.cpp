#include <QList>

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "features/sale/sale_cubit/sale_cubit.h"

namespace tallyra {

namespace {

QString saleCustomerFailureText() { return exceptionMessage(std::current_exception()); }

} // namespace

QCoro::Task<bool> SaleCubit::onCustomerAdded(Customer customer)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    Order order;
    if (state().hasOpenOrder()) {
        // A failed read reaches the caller.
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
    } else {
        // A failed creation reaches the caller. The new order shows at once, so a failing
        // customer update leaves it in the sale rather than open and unseen.
        auto createTask = internalCreateOrder();
        order = co_await std::move(createTask);
        SaleState::Change created;
        created.order = AsyncData<Order>::complete(order);
        publish(created);
    }
    auto addTask = addCustomerToOrder(std::move(customer), std::move(order));
    const bool added = co_await std::move(addTask);
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
    co_return added;
}

QCoro::Task<bool> SaleCubit::addCustomerToOrder(Customer customer, Order order)
{
    auto self = selfPtr(this);
    SaleState::Change start;
    start.customerAddState = AsyncState<>::inProgress();
    publish(start);
    try {
        OrderCreate update;
        update.customerUid = customer.customerUid;
        update.customerContactUid = QString();
        update.customerAddress = OrderAddressCreate::fromCustomer(customer);
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.selectedCustomer = Wrapped<Customer>{std::move(customer)};
        done.selectedCustomerContact = Wrapped<CustomerContact>{};
        done.customerAddState = AsyncState<>::complete();
        publish(done);
        co_return true;
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.customerAddState = AsyncState<>::failed(saleCustomerFailureText());
        publish(failed);
    }
    co_return false;
}

QCoro::Task<void> SaleCubit::onCustomerRemoved()
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.customerRemoveState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        OrderCreate update;
        update.customerUid = QString();
        update.customerAddress = OrderAddressCreate::empty();
        update.invoiceAddress = OrderAddressCreate::empty();
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.selectedCustomer = Wrapped<Customer>{};
        done.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::idle();
        done.customerRemoveState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.customerRemoveState = AsyncState<>::failed(saleCustomerFailureText());
        publish(failed);
    }
}

QCoro::Task<void> SaleCubit::onCustomerContactAdded(CustomerContact contact)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.customerContactAddState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        const QString tenant = tenantUid();
        OrderCreate update;
        update.customerContactUid = contact.customerContactUid;
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenant);
        Order changed = co_await std::move(task);
        auto customerTask = m_backend.getCustomer(changed.customerUid, tenant);
        Customer customer = co_await std::move(customerTask);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.selectedCustomerContact = Wrapped<CustomerContact>{std::move(contact)};
        done.selectedCustomer = Wrapped<Customer>{std::move(customer)};
        done.customerContactAddState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.customerContactAddState = AsyncState<>::failed(saleCustomerFailureText());
        publish(failed);
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

QCoro::Task<void> SaleCubit::onCustomerContactRemoved()
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.customerContactRemoveState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        OrderCreate update;
        update.customerContactUid = QString();
        auto task = m_backend.updateOrder(std::move(update), order.orderUid, order.storeUid, tenantUid());
        Order changed = co_await std::move(task);
        SaleState::Change done;
        done.order = AsyncData<Order>::complete(std::move(changed));
        done.selectedCustomerContact = Wrapped<CustomerContact>{};
        done.customerContactRemoveState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.customerContactRemoveState = AsyncState<>::failed(saleCustomerFailureText());
        publish(failed);
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

QCoro::Task<void> SaleCubit::onSetCustomerAddressAsDeliveryAddress(QList<QString> deliveryUids)
{
    auto self = selfPtr(this);
    SaleOrderTurn turn = takeOrderTurn();
    co_await turn.wait();
    SaleState::Change start;
    start.setCustomerAddressAsDeliveryAddressState = AsyncState<>::inProgress();
    publish(start);
    try {
        auto orderTask = orderForWrite();
        const Order order = co_await std::move(orderTask);
        const QString tenant = tenantUid();
        OrderDeliveryShippingRequest shipping;
        shipping.deliveryAddress = OrderDeliveryAddress::fromOrderAddress(order.customerAddress);
        for (const QString& deliveryUid : deliveryUids) {
            OrderDeliveryUpdate update;
            update.shipping = shipping;
            auto task =
                m_backend.updateOrderDelivery(std::move(update), deliveryUid, order.orderUid, order.storeUid, tenant);
            co_await std::move(task);
        }
        auto deliveriesTask = internalGetDeliveries(order.orderUid, order.storeUid);
        QList<OrderDeliveryWithDetails> deliveries = co_await std::move(deliveriesTask);
        SaleState::Change done;
        done.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(std::move(deliveries));
        done.setCustomerAddressAsDeliveryAddressState = AsyncState<>::complete();
        publish(done);
    } catch (...) {
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.setCustomerAddressAsDeliveryAddressState = AsyncState<>::failed(saleCustomerFailureText());
        publish(failed);
    }
}

QCoro::Task<std::optional<Customer>> SaleCubit::onFindCustomerExactMatch(QString query)
{
    auto task = m_backend.searchCustomers(true, std::move(query), 1, 1, tenantUid());
    const QList<Customer> customers = co_await std::move(task);
    if (customers.isEmpty())
        co_return std::nullopt;
    co_return customers.first();
}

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
        auto orderTask = orderForWrite();
        order = co_await std::move(orderTask);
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
        noteFailedOrderWrite();
        SaleState::Change failed;
        failed.orderAddressesUpdateState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        publish(failed);
        co_return;
    }
    auto pointsTask = onFetchCustomerLoyaltyPoints();
    co_await std::move(pointsTask);
}

} // namespace tallyra
