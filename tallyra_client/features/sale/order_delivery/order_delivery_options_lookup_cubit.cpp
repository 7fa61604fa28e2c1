/*
 * Runs the delivery options lookup: it loads the services offered for the order lines, searches
 * for options in a date range and holds what is chosen. The services come first, because the
 * search request includes the selected ones. A new complete range or a toggled service emits the
 * state and then starts another search, which reads its input from that state. Searches may
 * overlap, and a shared counter lets only the newest one write its answer. The state then turns
 * the choice into a result for the delivery form.
 */
#include "features/sale/order_delivery/order_delivery_options_lookup_cubit.h"

#include <algorithm>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "features/sale/widgets/product_notice_dialogs.h"

namespace tallyra {

namespace {

// A start date bars the sale only while it lies ahead of the local time. A product marked as not
// before a date, but without one, is not barred.
bool lookupSaleBarred(const StoreProduct& p)
{
    if (p.allowSale == AllowSaleENUM::no)
        return true;
    return p.allowSale == AllowSaleENUM::notBeforeDate && p.allowSaleDate
        && p.allowSaleDate->toQDateTime() > localNow();
}

QString lookupStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
}

QString lookupTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// Keeps a choice only if the new list still holds an entry equal to it, so a choice cannot outlive
// the offer it came from.
template <class T>
std::optional<T> keptChoice(const std::optional<T>& chosen, const QList<T>& offered)
{
    if (chosen && offered.contains(*chosen))
        return chosen;
    return std::nullopt;
}

} // namespace

// ---- State

bool OrderDeliveryOptionsLookupState::hasErrors() const
{
    // Looks at errors reported inside a completed answer. A request that is idle or in progress
    // counts as having none, and the completeness test must come before the data is read.
    const bool servicesErrors = productsWithServices.isComplete() && !productsWithServices.data->errors.isEmpty();
    const bool optionsErrors = deliveryOptions.isComplete() && !deliveryOptions.data->errors.isEmpty();
    return servicesErrors || optionsErrors;
}

QList<OrderItem> OrderDeliveryOptionsLookupState::orderItemsWithAvailableServices() const
{
    QList<OrderItem> out;
    if (!productsWithServices.isComplete())
        return out;
    for (const OrderItem& item : orderItems)
        for (const OrderDeliveryServiceProduct& entry : productsWithServices.data->items)
            if (entry.productUid == item.productUid && entry.hasAnyServices()) {
                out.append(item);
                // Ends the search for this line, so it is listed once even if two entries name its
                // product. Two order lines with the same product are both listed.
                break;
            }
    return out;
}

// None means the choice is not finished and there is nothing to hand back yet.
std::optional<OrderDeliveryOptionsLookupResult> OrderDeliveryOptionsLookupState::selectionResult() const
{
    if (!selectedDeliveryOption)
        return std::nullopt;
    const OrderDeliveryOption& option = *selectedDeliveryOption;
    // An option that lists addresses, pickup points or parcels needs one of them chosen. An option
    // with three empty lists is complete by itself, and its result then has no delivery date and
    // the default price of 0.
    const bool offersEntries =
        !option.addressDelivery.isEmpty() || !option.pickupDelivery.isEmpty() || !option.parcelDelivery.isEmpty();
    if (offersEntries && !selectedDeliveryOptionAddress && !selectedDeliveryOptionPickupPoint
        && !selectedDeliveryOptionParcel)
        return std::nullopt;
    OrderDeliveryOptionsLookupResult r;
    r.freightProductName = option.freightProductName;
    r.freightProductUid = option.freightProductUid;
    r.deliveryProviderProcessIndicator = option.deliveryProviderProcessIndicator;
    r.selectedServiceProducts = selectedServiceProducts;
    // The change handlers leave at most one of the three entries set, so the order of these
    // branches decides nothing as long as they do. Only an address fills the time window, and only
    // a pickup point fills the pickup point.
    if (selectedDeliveryOptionAddress) {
        r.deliveryDate = selectedDeliveryOptionAddress->deliveryDate;
        r.fromTime = selectedDeliveryOptionAddress->startTime;
        r.toTime = selectedDeliveryOptionAddress->endTime;
        r.price = selectedDeliveryOptionAddress->price;
    } else if (selectedDeliveryOptionPickupPoint) {
        r.deliveryDate = selectedDeliveryOptionPickupPoint->deliveryDate;
        r.price = selectedDeliveryOptionPickupPoint->price;
        r.pickupPoint = selectedDeliveryOptionPickupPoint;
    } else if (selectedDeliveryOptionParcel) {
        r.deliveryDate = selectedDeliveryOptionParcel->deliveryDate;
        r.price = selectedDeliveryOptionParcel->price;
    }
    return r;
}

// The pointer leads into the answer held by this state, so it must not be kept longer than that
// answer lives. It is null until the services are loaded, and also when no entry names the
// product.
const OrderDeliveryServiceProduct*
OrderDeliveryOptionsLookupState::serviceProductForOrderItem(const OrderItem& item) const
{
    if (!productsWithServices.isComplete())
        return nullptr;
    for (const OrderDeliveryServiceProduct& entry : productsWithServices.data->items)
        if (entry.productUid == item.productUid)
            return &entry;
    return nullptr;
}

std::optional<StoreProduct>
OrderDeliveryOptionsLookupState::storeProductFromServiceProduct(const ServiceProduct& service) const
{
    if (!productsWithServices.isComplete())
        return std::nullopt;
    for (const OrderDeliveryServiceProduct& entry : productsWithServices.data->items) {
        if (entry.productUid != service.itemProductUid)
            continue;
        for (const ServiceProductWithType& p : entry.allServiceProductsWithType())
            if (p.product.productUid == service.productUid)
                return p.product;
        // The first entry for the line's product decides. If it lacks the service, later entries
        // are not searched.
        return std::nullopt;
    }
    return std::nullopt;
}

// Matches by order line and not by product, so two lines of the same product keep separate
// services.
QList<ServiceProduct> serviceProductsForOrderItem(const QList<ServiceProduct>& services, const QString& orderItemUid)
{
    QList<ServiceProduct> out;
    for (const ServiceProduct& s : services)
        if (s.orderItemUid == orderItemUid)
            out.append(s);
    return out;
}

ServiceProductChecks ServiceProductChecks::dialogs()
{
    ServiceProductChecks c;
    c.allowSaleNotice = [](QWidget* context, StoreProduct p) {
        return ProductAllowSaleNoticeDialog::open(context, std::move(p));
    };
    c.ageRestrictionNotice = [](QWidget* context, StoreProduct p) {
        return ProductAgeRestrictionNoticeDialog::open(context, std::move(p));
    };
    c.internalInfoNotice = [](QWidget* context, StoreProduct p) {
        return ProductInternalInfoNoticeDialog::open(context, std::move(p));
    };
    return c;
}

// ---- Controller

OrderDeliveryOptionsLookupCubit::OrderDeliveryOptionsLookupCubit(OrderRepository orders, Args args,
                                                                 ServiceProductChecks checks)
    : Cubit(OrderDeliveryOptionsLookupState{}), m_orders(std::move(orders)), m_args(std::move(args)),
      m_checks(std::move(checks))
{
    // One missing check replaces the whole set, including those that were passed in. After this,
    // onServicePressed can call each of the three without testing it.
    if (!m_checks.allowSaleNotice || !m_checks.ageRestrictionNotice || !m_checks.internalInfoNotice)
        m_checks = ServiceProductChecks::dialogs();
}

std::shared_ptr<OrderDeliveryOptionsLookupCubit>
OrderDeliveryOptionsLookupCubit::create(OrderRepository orders, Args args, ServiceProductChecks checks)
{
    std::shared_ptr<OrderDeliveryOptionsLookupCubit> cubit(
        new OrderDeliveryOptionsLookupCubit(std::move(orders), std::move(args), std::move(checks)));
    // Started only once a shared_ptr owns the cubit, since onInit begins by taking selfPtr(this).
    spawn(cubit->onInit(), QStringLiteral("OrderDeliveryOptionsLookupCubit::onInit"));
    return cubit;
}

QCoro::Task<void> OrderDeliveryOptionsLookupCubit::onInit()
{
    auto self = selfPtr(this);
    OrderDeliveryOptionsLookupState s = state();
    s.lookupDateRange = DateRange::next10Days();
    s.orderItems = m_args.orderItems;
    emit(std::move(s));
    // Must finish before the search, which sends the selected services that this step restores.
    // The search follows even if loading the services failed.
    co_await loadServices();
    if (isClosed())
        co_return;
    co_await onFetchDeliveryOptions();
}

QCoro::Task<void> OrderDeliveryOptionsLookupCubit::loadServices()
{
    auto self = selfPtr(this);
    OrderDeliveryOptionsLookupState s = state();
    s.productsWithServices = AsyncData<OrderDeliveryServiceListResponse>::inProgress();
    emit(std::move(s));

    OrderDeliveryServiceRequest request;
    request.postalCode = m_args.postalCode;
    for (const OrderItem& item : m_args.orderItems)
        request.productUids.append(item.productUid);
    request.warehouseUid = m_args.warehouseUid.value_or(QString());
    // The lambda refers to the local request, which lives in this coroutine and so outlasts the
    // awaited call.
    auto loading = AsyncData<OrderDeliveryServiceListResponse>::guard([&]() {
        return m_orders.fetchDeliveryServices(request, m_args.orderUid, lookupStoreUid(), lookupTenantUid());
    });
    AsyncData<OrderDeliveryServiceListResponse> answer = co_await std::move(loading);

    // The state is read again after the wait, so that changes made meanwhile, such as a new date
    // range, are not overwritten by an older copy.
    OrderDeliveryOptionsLookupState next = state();
    next.productsWithServices = answer;
    if (answer.isComplete()) {
        // Services chosen before are kept only where the line's product is offered them again.
        QList<ServiceProduct> kept;
        for (const ServiceProduct& service : m_args.initialServiceProducts)
            for (const OrderDeliveryServiceProduct& entry : answer.data->items)
                if (entry.isServiceProductPartOf(service)) {
                    kept.append(service);
                    // Stops at the first match, so a service offered by two entries is kept only
                    // once.
                    break;
                }
        next.selectedServiceProducts = kept;
    }
    emit(std::move(next));
}

OrderDeliveryOptionsRequest OrderDeliveryOptionsLookupCubit::buildOrderDeliveryOptionsRequest() const
{
    const OrderDeliveryOptionsLookupState& s = state();
    OrderDeliveryOptionsRequest request;
    if (s.lookupDateRange && s.lookupDateRange->start && s.lookupDateRange->end) {
        request.startDate = api::DateTime::fromQDateTime(*s.lookupDateRange->start);
        request.endDate = api::DateTime::fromQDateTime(*s.lookupDateRange->end);
    }
    request.postalCode = m_args.postalCode;
    request.warehouseUid = m_args.warehouseUid.value_or(QString());
    for (const OrderItem& item : m_args.orderItems) {
        // Service lines are not products to deliver. Selected services travel as uids under the
        // product they belong to: a line of quantity 2 with one freight service and one other
        // service becomes one product with quantity 2 and one uid in each list.
        if (item.isService() || item.isFreightService())
            continue;
        OrderDeliveryOptionProduct product;
        product.productUid = item.productUid;
        product.quantity = item.quantityOrdered;
        for (const ServiceProduct& service :
             serviceProductsForOrderItem(s.selectedServiceProducts, item.orderItemUid)) {
            if (service.serviceType == ServiceTypeENUM::freight)
                product.freightServiceProductUids.append(service.productUid);
            else
                product.serviceProductUids.append(service.productUid);
        }
        request.products.append(product);
    }
    return request;
}

// Does nothing without both ends of the range. The date handler relies on the same rule when it
// stops a search for a half-open range.
QCoro::Task<void> OrderDeliveryOptionsLookupCubit::onFetchDeliveryOptions()
{
    auto self = selfPtr(this);
    const std::optional<DateRange>& range = state().lookupDateRange;
    if (!range || !range->start || !range->end)
        co_return;
    OrderDeliveryOptionsLookupState s = state();
    s.deliveryOptions = AsyncData<OrderDeliveryOptions>::inProgress();
    emit(std::move(s));

    // Each search takes its own number before it waits. If search 1 is still running when search 2
    // starts, the counter is 2, so answer 1 is dropped without touching the state, even if it
    // arrives last.
    const quint64 request = ++m_optionsRequest;
    const OrderDeliveryOptionsRequest body = buildOrderDeliveryOptionsRequest();
    auto searching = AsyncData<OrderDeliveryOptions>::guard(
        [&]() { return m_orders.fetchDeliveryOptions(body, m_args.orderUid, lookupStoreUid(), lookupTenantUid()); });
    AsyncData<OrderDeliveryOptions> answer = co_await std::move(searching);
    // Only the newest search lands.
    if (request != m_optionsRequest)
        co_return;

    // Read after the wait, so an option or entry picked while the search ran is the one checked
    // against the new answer. If the answer is not complete, the choice stays as it was.
    OrderDeliveryOptionsLookupState next = state();
    next.deliveryOptions = answer;
    if (answer.isComplete()) {
        std::optional<OrderDeliveryOption> option;
        if (next.selectedDeliveryOption)
            for (const OrderDeliveryOption& o : answer.data->deliveryOptions)
                if (o.freightProductUid == next.selectedDeliveryOption->freightProductUid) {
                    option = o;
                    break;
                }
        if (option) {
            // The entry is held to a stricter test than the option: it stays only if an equal one
            // is in the new list. An option can therefore stay chosen while its entry is lost, and
            // selectionResult is none until another is picked.
            next.selectedDeliveryOptionAddress =
                keptChoice(next.selectedDeliveryOptionAddress, option->addressDelivery);
            next.selectedDeliveryOptionPickupPoint =
                keptChoice(next.selectedDeliveryOptionPickupPoint, option->pickupDelivery);
            next.selectedDeliveryOptionParcel = keptChoice(next.selectedDeliveryOptionParcel, option->parcelDelivery);
        } else {
            next.selectedDeliveryOptionAddress.reset();
            next.selectedDeliveryOptionPickupPoint.reset();
            next.selectedDeliveryOptionParcel.reset();
        }
        // Assigned last, because the lookup above still needs the old option's uid. With no match
        // this clears the option along with its entries.
        next.selectedDeliveryOption = option;
    }
    emit(std::move(next));
}

// None is ignored and the old range stays. A range with one end missing is stored, but it stops
// the search and sets the options back to idle.
void OrderDeliveryOptionsLookupCubit::onDateRangeChanged(const std::optional<DateRange>& range)
{
    if (!range)
        return;
    OrderDeliveryOptionsLookupState s = state();
    s.lookupDateRange = range;
    if (!range->start || !range->end) {
        // A running search no longer lands.
        ++m_optionsRequest;
        s.deliveryOptions = AsyncData<OrderDeliveryOptions>::idle();
        emit(std::move(s));
        return;
    }
    // The range must be in the state before the search starts, since the search takes its dates
    // from there.
    emit(std::move(s));
    spawn(onFetchDeliveryOptions(), QStringLiteral("OrderDeliveryOptionsLookupCubit::onFetchDeliveryOptions"));
}

void OrderDeliveryOptionsLookupCubit::onSelectedDeliveryOptionChanged(const OrderDeliveryOption& option)
{
    OrderDeliveryOptionsLookupState s = state();
    s.selectedDeliveryOption = option;
    // Entries belong to the option that listed them, so they are cleared with every pick, even
    // when the same option is picked again.
    s.selectedDeliveryOptionAddress.reset();
    s.selectedDeliveryOptionPickupPoint.reset();
    s.selectedDeliveryOptionParcel.reset();
    emit(std::move(s));
}

// Address, pickup point and parcel exclude one another, so each of the three handlers clears the
// other two. An address left set would win in selectionResult over a pickup point chosen later.
void OrderDeliveryOptionsLookupCubit::onSelectedDeliveryOptionAddressChanged(const DeliveryOptionAddress& address)
{
    OrderDeliveryOptionsLookupState s = state();
    s.selectedDeliveryOptionAddress = address;
    s.selectedDeliveryOptionPickupPoint.reset();
    s.selectedDeliveryOptionParcel.reset();
    emit(std::move(s));
}

void OrderDeliveryOptionsLookupCubit::onSelectedDeliveryOptionPickupPointChanged(const DeliveryOptionPickupPoint& point)
{
    OrderDeliveryOptionsLookupState s = state();
    s.selectedDeliveryOptionPickupPoint = point;
    s.selectedDeliveryOptionAddress.reset();
    s.selectedDeliveryOptionParcel.reset();
    emit(std::move(s));
}

void OrderDeliveryOptionsLookupCubit::onSelectedDeliveryOptionParcelChanged(const DeliveryOptionParcel& parcel)
{
    OrderDeliveryOptionsLookupState s = state();
    s.selectedDeliveryOptionParcel = parcel;
    s.selectedDeliveryOptionAddress.reset();
    s.selectedDeliveryOptionPickupPoint.reset();
    emit(std::move(s));
}

void OrderDeliveryOptionsLookupCubit::onSelectedServiceToggled(const ServiceProduct& service)
{
    OrderDeliveryOptionsLookupState s = state();
    if (s.selectedServiceProducts.contains(service))
        s.selectedServiceProducts.removeAll(service);
    else
        s.selectedServiceProducts.append(service);
    // Emitted before the search starts, as the request is built from the services in the state.
    // Toggling twice in quick succession starts two searches, and only the second one lands.
    emit(std::move(s));
    spawn(onFetchDeliveryOptions(), QStringLiteral("OrderDeliveryOptionsLookupCubit::onFetchDeliveryOptions"));
}

// The checks run only when a service is being added; removing one asks nothing. The service is
// taken by value, because a reference could dangle while a dialog is awaited.
QCoro::Task<void> OrderDeliveryOptionsLookupCubit::onServicePressed(QWidget* context, ServiceProduct service)
{
    auto self = selfPtr(this);
    if (!state().selectedServiceProducts.contains(service)) {
        const std::optional<StoreProduct> product = state().storeProductFromServiceProduct(service);
        if (product) {
            // A barred product ends here after its notice, whatever the dialog gives back.
            if (lookupSaleBarred(*product)) {
                co_await m_checks.allowSaleNotice(context, *product);
                co_return;
            }
            if (product->customerAgeRestriction > 0) {
                const std::optional<bool> answer = co_await m_checks.ageRestrictionNotice(context, *product);
                // Only an explicit yes goes on. A dialog closed without an answer gives none,
                // which differs from true and so counts as a refusal. The cubit may also have
                // closed while the dialog was open.
                if (answer != true || isClosed())
                    co_return;
            }
            // Asked after the age question has been accepted, so a product with both an age limit
            // and internal info needs two confirmations before it is toggled.
            if (!product->internalInfo.isEmpty()) {
                const std::optional<bool> answer = co_await m_checks.internalInfoNotice(context, *product);
                if (answer != true || isClosed())
                    co_return;
            }
        }
    }
    if (isClosed())
        co_return;
    onSelectedServiceToggled(service);
}

} // namespace tallyra
