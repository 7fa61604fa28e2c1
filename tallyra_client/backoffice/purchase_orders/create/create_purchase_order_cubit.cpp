/*
 * Holds the state of the form that creates a purchase order, loads its choices and submits it.
 * Loading reads the store, then currencies, suppliers and addresses, and emits after each list so
 * the form fills step by step. Each edit copies the state through next(), changes the copy and
 * emits it. Submitting builds the order from a snapshot, creates it and, for lines that came from
 * purchase requests, moves their reservations to it. The order's uid and the created order are
 * kept between attempts, so a retry resumes where the last one failed.
 */
#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"

#include <QHash>
#include <QUuid>
#include <exception>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/supplier/supplier.h"
#include "data/models/warehouse/warehouse.h"
#include "data/repository/exceptions.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

namespace {

// Read from the device at each call rather than stored, and empty while there is no device info.
// The two helpers below follow the same rule.
QString createPurchaseOrderTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

QString createPurchaseOrderDeviceCurrency()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().currencyCode() : QString();
}

QString createPurchaseOrderDeviceStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
}

} // namespace

// Computed from storeAddresses on each call, so it follows whatever that field holds; while no
// data is loaded the list is empty.
QList<StoreAddress> CreatePurchaseOrderState::deliveryAddresses() const
{
    QList<StoreAddress> out;
    if (storeAddresses.data)
        for (const StoreAddress& a : *storeAddresses.data)
            if (a.type == StoreAddressTypeENUM::deliveryAddress)
                out.append(a);
    return out;
}

QList<StoreAddress> CreatePurchaseOrderState::invoiceAddresses() const
{
    QList<StoreAddress> out;
    if (storeAddresses.data)
        for (const StoreAddress& a : *storeAddresses.data)
            if (a.type == StoreAddressTypeENUM::purchaseInvoiceAddress)
                out.append(a);
    return out;
}

// True only for a currency that differs from the device's: with a device in EUR, USD asks for a
// rate and EUR doesn't. With no device currency known, any chosen currency with a code asks for
// one.
bool CreatePurchaseOrderState::showCurrencyExchangeRateInput() const
{
    return selectedCurrency && !selectedCurrency->currencyCode.isEmpty()
        && selectedCurrency->currencyCode != createPurchaseOrderDeviceCurrency();
}

CreatePurchaseOrderCubit::CreatePurchaseOrderCubit(CreatePurchaseOrderInputs inputs,
                                                   CreatePurchaseOrderRepositories repositories)
    : Cubit(CreatePurchaseOrderState{}), m_inputs(std::move(inputs)), m_repositories(std::move(repositories))
{}

std::shared_ptr<CreatePurchaseOrderCubit> CreatePurchaseOrderCubit::create(CreatePurchaseOrderInputs inputs,
                                                                           CreatePurchaseOrderRepositories repositories)
{
    auto cubit = std::make_shared<CreatePurchaseOrderCubit>(std::move(inputs), std::move(repositories));
    // Started here and not in the constructor, because onInit takes a shared pointer to the cubit,
    // which exists only once make_shared has returned.
    spawn(cubit->onInit(), QStringLiteral("CreatePurchaseOrderCubit.onInit"));
    return cubit;
}

// The starting point for each change: a copy of the current state with the submit result set back
// to idle. An earlier success or failure therefore disappears with the next edit. Code that
// reports a submit result must set it after calling this.
CreatePurchaseOrderState CreatePurchaseOrderCubit::next() const
{
    CreatePurchaseOrderState s = state();
    s.purchaseOrderCreateState = AsyncState<PurchaseOrder>::idle();
    return s;
}

QCoro::Task<void> CreatePurchaseOrderCubit::onInit()
{
    auto self = selfPtr(this);
    CreatePurchaseOrderState s = next();
    s.initState = AsyncState<>::inProgress();
    emit(std::move(s));
    try {
        // The store comes first because the address read needs it.
        auto readStore =
            m_repositories.stores.getStoreDetails(createPurchaseOrderDeviceStoreUid(), createPurchaseOrderTenantUid());
        const Store store = co_await std::move(readStore);
        // Currencies must be in the state before the suppliers are read: a single offered supplier
        // is selected at once, and its currency is looked up in that list.
        auto currencies = fetchAndSetCurrencies();
        co_await std::move(currencies);
        auto suppliers = fetchAndSetSuppliers();
        co_await std::move(suppliers);
        auto addresses = fetchAndSetAddresses(store);
        co_await std::move(addresses);
        // Taken after the reads, so it includes what the helpers have emitted. A copy made before
        // them would wipe out the currencies, suppliers and addresses.
        CreatePurchaseOrderState done = next();
        done.selectedStore = store;
        done.initState = AsyncState<>::complete();
        emit(std::move(done));
    } catch (...) {
        // The first failing read ends the loading. Lists emitted before it stay in the state, but
        // the store isn't selected.
        CreatePurchaseOrderState failed = next();
        failed.initState = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        emit(std::move(failed));
    }
}

QCoro::Task<void> CreatePurchaseOrderCubit::fetchAndSetCurrencies()
{
    auto list = m_repositories.currencies.listCurrencies(createPurchaseOrderTenantUid());
    const CurrencyListResponse currencies = co_await std::move(list);
    CreatePurchaseOrderState s = next();
    s.currencies = currencies.items;
    emit(std::move(s));
}

QCoro::Task<void> CreatePurchaseOrderCubit::fetchAndSetSuppliers()
{
    SupplierListOptions options;
    options.sortBy = QStringLiteral("name");
    auto list = m_repositories.suppliers.listSuppliers(createPurchaseOrderTenantUid(), options);
    const SupplierListResponse all = co_await std::move(list);
    // Collects the suppliers named by the request's products and by the request itself; the set
    // drops duplicates.
    QSet<QString> wanted;
    if (m_inputs.purchaseRequestProducts)
        for (const PurchaseRequestProduct& p : *m_inputs.purchaseRequestProducts)
            for (const PurchaseRequestSupplier& s : p.suppliers)
                wanted.insert(s.supplierUid);
    if (m_inputs.purchaseRequestSuppliers)
        for (const PurchaseRequestSupplier& s : *m_inputs.purchaseRequestSuppliers)
            wanted.insert(s.supplierUid);
    const QList<Supplier> offered = suppliersForRequest(all.items, wanted);
    CreatePurchaseOrderState s = next();
    s.availableSuppliers = offered;
    emit(std::move(s));
    // With one supplier on offer there is nothing to choose, so it is selected together with its
    // currency and rate.
    if (offered.size() == 1)
        onSupplierChanged(offered.first());
}

// Narrows the list to the wanted suppliers in their given order, but never to nothing while
// suppliers exist. Of A, B and C with B wanted, only B is left; with nothing wanted, or only an
// unknown D, all three are returned.
QList<Supplier> CreatePurchaseOrderCubit::suppliersForRequest(const QList<Supplier>& suppliers,
                                                              const QSet<QString>& wanted)
{
    QList<Supplier> out;
    for (const Supplier& s : suppliers)
        if (wanted.contains(s.supplierUid))
            out.append(s);
    return out.isEmpty() ? suppliers : out;
}

// Lets a failed read throw and leaves storeAddresses in progress, so each caller must catch it and
// emit a final state.
QCoro::Task<void> CreatePurchaseOrderCubit::fetchAndSetAddresses(Store store)
{
    CreatePurchaseOrderState loading = next();
    loading.storeAddresses = AsyncData<QList<StoreAddress>>::inProgress();
    emit(std::move(loading));
    auto list = m_repositories.stores.listStoreAddresses(store.storeUid, createPurchaseOrderTenantUid());
    const StoreAddressListResponse addresses = co_await std::move(list);
    CreatePurchaseOrderState s = next();
    s.storeAddresses = AsyncData<QList<StoreAddress>>::complete(addresses.items);
    // The first address marked as default wins, else the first of the list, else none.
    const auto pick = [](const QList<StoreAddress>& list) -> std::optional<StoreAddress> {
        for (const StoreAddress& a : list)
            if (a.default_)
                return a;
        if (!list.isEmpty())
            return list.first();
        return std::nullopt;
    };
    // The two filters read s.storeAddresses, so the new list has to be set on s before this.
    s.selectedStoreAddress = pick(s.deliveryAddresses());
    s.selectedInvoiceAddress = pick(s.invoiceAddresses());
    s.deliveryInfo = s.selectedStoreAddress ? PurchaseOrderDeliveryInfo::fromStoreAddress(s.selectedStoreAddress)
                                            : PurchaseOrderDeliveryInfo::fromStore(store);
    // Without a stored delivery address there is nothing to pick, so the form starts with typed
    // entry.
    s.isManualDeliveryEntry = s.deliveryAddresses().isEmpty();
    emit(std::move(s));
}

QCoro::Task<void> CreatePurchaseOrderCubit::onStoreChanged(Store store)
{
    auto self = selfPtr(this);
    try {
        // The addresses are read before the store is switched, so a failure can leave the earlier
        // selection in place.
        auto addresses = fetchAndSetAddresses(store);
        co_await std::move(addresses);
    } catch (...) {
        // The previous store stays; no stored address is offered, the typed one stays usable.
        reportUnexpectedError(std::current_exception(), QStringLiteral("CreatePurchaseOrderCubit.onStoreChanged"));
        CreatePurchaseOrderState failed = next();
        failed.storeAddresses = AsyncData<QList<StoreAddress>>::failed(exceptionMessage(std::current_exception()));
        failed.selectedStoreAddress.reset();
        failed.selectedInvoiceAddress.reset();
        emit(std::move(failed));
        co_return;
    }
    CreatePurchaseOrderState s = next();
    s.selectedStore = store;
    s.selectedStoreAddress.reset();
    s.selectedInvoiceAddress.reset();
    s.deliveryInfo = PurchaseOrderDeliveryInfo::fromStore(store);
    // The proposal holds a warehouse taken from or chosen under the previous store, so it doesn't
    // carry over.
    s.autoOrderProposal.reset();
    s.isManualDeliveryEntry = false;
    emit(std::move(s));
}

// Finds the currency to preselect for a supplier. One with USD gets USD and its listed rate; one
// without a currency gets the device's currency and no rate. If the code isn't in the list, both
// parts stay empty.
CreatePurchaseOrderCubit::SupplierCurrency
CreatePurchaseOrderCubit::currencyForSupplier(const Supplier& supplier, const QList<CurrencyDetails>& currencies) const
{
    const QString code = supplier.currency.isEmpty() ? createPurchaseOrderDeviceCurrency() : supplier.currency;
    for (const CurrencyDetails& c : currencies)
        if (c.currencyCode == code)
            return {c, supplier.currency.isEmpty() ? std::nullopt : std::optional<qint64>(c.exchangeRate)};
    return {};
}

void CreatePurchaseOrderCubit::onSupplierChanged(const Supplier& supplier)
{
    CreatePurchaseOrderState s = next();
    const SupplierCurrency currency = currencyForSupplier(supplier, s.currencies);
    s.selectedSupplier = supplier;
    s.selectedCurrency = currency.currency;
    s.currencyExchangeRate = currency.exchangeRate;
    emit(std::move(s));
}

// Replaces the rate along with the currency, so a rate typed for the previous currency never stays
// behind. Clearing the currency clears the rate.
void CreatePurchaseOrderCubit::onCurrencyChanged(const std::optional<CurrencyDetails>& currency)
{
    CreatePurchaseOrderState s = next();
    s.selectedCurrency = currency;
    s.currencyExchangeRate = currency ? std::optional<qint64>(currency->exchangeRate) : std::nullopt;
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onCurrencyExchangeRateChanged(const QString& text)
{
    CreatePurchaseOrderState s = next();
    // "2,5" and "2.5" are both 250; text without a number leaves no rate, which the form refuses.
    s.currencyExchangeRate = api::parseStringToApiDecimalValueOrNull(text);
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onDeliveryInfoChanged(const PurchaseOrderDeliveryInfo& info)
{
    CreatePurchaseOrderState s = next();
    s.deliveryInfo = info;
    // The stored address stays selected as long as the fields still match it. The first edit that
    // differs drops the selection and switches to manual entry, while the typed text is kept.
    if (s.selectedStoreAddress && !info.matchesStoreAddress(*s.selectedStoreAddress)) {
        s.selectedStoreAddress.reset();
        s.isManualDeliveryEntry = true;
    }
    emit(std::move(s));
}

// Choosing a stored address overwrites the delivery fields with its values; choosing none switches
// to manual entry.
void CreatePurchaseOrderCubit::onStoreAddressChanged(const std::optional<StoreAddress>& address)
{
    CreatePurchaseOrderState s = next();
    s.selectedStoreAddress = address;
    s.deliveryInfo = PurchaseOrderDeliveryInfo::fromStoreAddress(address);
    s.isManualDeliveryEntry = !address;
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onInvoiceAddressChanged(const std::optional<StoreAddress>& address)
{
    CreatePurchaseOrderState s = next();
    s.selectedInvoiceAddress = address;
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onToggleAutoOrderProposalChanged()
{
    CreatePurchaseOrderState s = next();
    if (s.autoOrderProposal) {
        s.autoOrderProposal.reset();
    } else {
        // Switching on starts from the store's default warehouse, or an empty uid when no store is
        // selected. Switching off discards the proposal, so a warehouse or reserved-items choice
        // made earlier doesn't come back.
        PurchaseOrderCreateAutoOrderProposal proposal;
        proposal.warehouseUid = s.selectedStore ? s.selectedStore->defaultWarehouseUid : QString();
        s.autoOrderProposal = proposal;
    }
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onToggleCountReservedItemsChanged()
{
    CreatePurchaseOrderState s = next();
    // Without a proposal there is nothing to change, and returning before emit also leaves the
    // last submit result visible.
    if (!s.autoOrderProposal)
        return;
    s.autoOrderProposal->countReservedItems = !s.autoOrderProposal->countReservedItems;
    emit(std::move(s));
}

void CreatePurchaseOrderCubit::onWarehouseChanged(const Warehouse& warehouse)
{
    CreatePurchaseOrderState s = next();
    if (!s.autoOrderProposal)
        return;
    s.autoOrderProposal->warehouseUid = warehouse.warehouseUid;
    emit(std::move(s));
}

// Ready-made items take precedence over the request's products. With neither the list is empty,
// and the order is created without lines.
QList<PurchaseOrderItemCreate> CreatePurchaseOrderCubit::createPurchaseOrderItems() const
{
    if (m_inputs.purchaseOrderItems)
        return *m_inputs.purchaseOrderItems;
    QList<PurchaseOrderItemCreate> out;
    if (m_inputs.purchaseRequestProducts)
        for (const PurchaseRequestProduct& p : *m_inputs.purchaseRequestProducts)
            out.append(p.toPurchaseOrderItemCreate(false));
    return out;
}

QCoro::Task<QList<PurchaseOrderItemCreate>> purchaseOrderLinesAtSupplierPrices(SupplierRepository suppliers,
                                                                               QList<PurchaseOrderItemCreate> lines,
                                                                               QString supplierUid, QString tenantUid)
{
    // As a line added by search: the supplier's purchase price and product code, where it offers
    // the product. A failed read leaves the line to the backend's price.
    QHash<QString, std::optional<SupplierProduct>> offers;
    for (PurchaseOrderItemCreate& line : lines) {
        // A price already on the line is kept, and its product isn't looked up.
        if (line.unitPrice)
            continue;
        // One read per product, however many lines share it. A missing offer or a failed read is
        // stored too, as an empty optional, so three lines of the same product never cause three
        // reads.
        if (!offers.contains(line.productUid)) {
            std::optional<SupplierProduct> offer;
            try {
                auto reading = suppliers.listSupplierProductsForProduct(line.productUid, tenantUid);
                const SupplierProductListResponse listed = co_await std::move(reading);
                for (const SupplierProduct& sp : listed.items)
                    if (sp.supplierUid == supplierUid) {
                        offer = sp;
                        break;
                    }
            } catch (...) {}
            offers.insert(line.productUid, offer);
        }
        // The lookup returns a copy, which the const reference keeps alive through the whole if
        // statement.
        if (const std::optional<SupplierProduct>& offer = offers.value(line.productUid)) {
            line.unitPrice = offer->purchasePrice;
            // An offer without a code of its own leaves the line's supplierSku as it was.
            if (!offer->supplierSku.isEmpty())
                line.supplierSku = offer->supplierSku;
        }
    }
    co_return lines;
}

QCoro::Task<QList<PurchaseOrderItemCreate>>
CreatePurchaseOrderCubit::withSupplierPrices(QList<PurchaseOrderItemCreate> lines, QString supplierUid,
                                             QString tenantUid) const
{
    auto pricing = purchaseOrderLinesAtSupplierPrices(m_repositories.suppliers, std::move(lines),
                                                      std::move(supplierUid), std::move(tenantUid));
    co_return co_await std::move(pricing);
}

// Can be called again after a failure. What has already succeeded isn't repeated: once m_created
// is set, a new attempt goes straight to the reservations.
QCoro::Task<void> CreatePurchaseOrderCubit::onSubmitted()
{
    auto self = selfPtr(this);
    CreatePurchaseOrderState busy = next();
    busy.purchaseOrderCreateState = AsyncState<PurchaseOrder>::inProgress();
    emit(std::move(busy));
    const QString tenantUid = createPurchaseOrderTenantUid();
    try {
        // A snapshot, so edits made while the calls below are suspended don't mix into the order
        // being sent.
        const CreatePurchaseOrderState s = state();
        // Thrown inside the outer try, so a missing choice ends as a failed submit state like any
        // other error.
        if (!s.selectedStore || !s.selectedSupplier)
            throw std::runtime_error("No store or supplier chosen");
        if (!m_created) {
            // Made once and reused by later attempts, so that a repeated create is recognised as
            // the same order instead of adding a second one.
            if (m_purchaseOrderUid.isEmpty())
                m_purchaseOrderUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            PurchaseOrderCreate create;
            create.items = createPurchaseOrderItems();
            // Lines are priced at the chosen supplier only now, because the supplier can change
            // until the form is submitted.
            if (m_inputs.purchaseRequestProducts && create.items) {
                auto pricing = withSupplierPrices(*create.items, s.selectedSupplier->supplierUid, tenantUid);
                create.items = co_await std::move(pricing);
            }
            create.deliveryName = s.deliveryInfo.name;
            create.deliveryAddress = s.deliveryInfo.address;
            create.deliveryCity = s.deliveryInfo.city;
            create.deliveryPostalCode = s.deliveryInfo.postalCode;
            create.supplierUid = s.selectedSupplier->supplierUid;
            if (s.selectedCurrency)
                create.currency = s.selectedCurrency->currencyCode;
            create.exchangeRate = s.currencyExchangeRate;
            create.autoOrderProposal = s.autoOrderProposal;
            if (s.selectedInvoiceAddress)
                create.invoiceAddress = PurchaseOrderCreateInvoiceAddress::fromStoreAddress(*s.selectedInvoiceAddress);
            create.purchaseOrderUid = m_purchaseOrderUid;
            const QString storeUid = s.selectedStore->storeUid;
            // The exception is carried out of the handler because C++ doesn't allow co_await
            // inside a catch block, and the recovery below has to await a read.
            std::exception_ptr refused;
            try {
                auto call = m_repositories.purchases.createPurchaseOrder(create, storeUid, tenantUid);
                m_created = co_await std::move(call);
            } catch (...) {
                refused = std::current_exception();
            }
            if (refused) {
                // The backend has the order already: an earlier answer was lost.
                if (!isDuplicateUidError(refused))
                    std::rethrow_exception(refused);
                auto read = m_repositories.purchases.getPurchaseOrder(m_purchaseOrderUid, storeUid, tenantUid);
                m_created = co_await std::move(read);
            }
        }
        // Stands outside the creation block so that it also runs on a retry after the order was
        // created but this call failed.
        if (m_inputs.purchaseRequestProducts) {
            auto reserve = m_repositories.orders.updateReservationsToPurchaseOrder(
                *m_created, *m_inputs.purchaseRequestProducts, tenantUid);
            co_await std::move(reserve);
        }
        CreatePurchaseOrderState done = next();
        done.purchaseOrderCreateState = AsyncState<PurchaseOrder>::complete(*m_created);
        emit(std::move(done));
    } catch (...) {
        // Only the submit result changes here; the entered values stay for another attempt.
        CreatePurchaseOrderState failed = next();
        failed.purchaseOrderCreateState = AsyncState<PurchaseOrder>::failed(exceptionMessage(std::current_exception()));
        emit(std::move(failed));
    }
}

} // namespace tallyra
