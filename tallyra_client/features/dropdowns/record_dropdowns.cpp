#include "features/dropdowns/record_dropdowns.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/ui/display_helpers.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/country_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/till_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/dropdown_loading.h"
#include "l10n/app_localizations.h"
#include "widgets/error_view.h"

namespace tallyra {

namespace {

QString markedRecordLabel(const QString& label, bool required)
{
    return required ? label + QStringLiteral(" *") : label;
}

template <class T>
std::function<std::optional<T>(const QList<T>&)> recordPick(std::optional<QString> wanted,
                                                            std::function<QString(const T&)> key)
{
    return [wanted, key](const QList<T>& items) -> std::optional<T> {
        if (!wanted)
            return std::nullopt;
        for (const T& item : items)
            if (key(item) == *wanted)
                return item;
        return std::nullopt;
    };
}

QCoro::Task<QList<Store>> loadStoreChoices(StoreRepository repository, FutureStoreDropdownOptions o)
{
    const QString tenantUid = choiceListUserTenantUid();
    const DeviceManager& device = DeviceManager::instance();
    const QString organizationUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    auto pages = collectAllPages<StoreListResponse>(
        [repository, tenantUid, organizationUid](qint64 page) {
            StoreListOptions options;
            options.pageNumber = page;
            options.pageSize = kChoiceListPageSize;
            options.storeOrganizationUid = organizationUid;
            return repository.listStores(tenantUid, options);
        },
        kChoiceListPagesBound);
    QList<Store> stores = co_await std::move(pages);
    stores = FutureStoreDropdownWidget::storesWithAccess(stores, UserManager::instance().user(), o.allowedStoreRoles);
    stores.removeIf([&](const Store& s) { return o.excludedStoreUids.contains(s.storeUid); });
    if (o.selectedStoreUid && o.onSelectedStoreLoaded)
        for (const Store& s : stores)
            if (s.storeUid == *o.selectedStoreUid) {
                o.onSelectedStoreLoaded(s);
                break;
            }
    co_return stores;
}

GlobalFutureDropDownButtonOptions<Store> storeFieldOptions(const FutureStoreDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Store> f;
    f.itemLabel = [](const Store& s) { return s.name; };
    f.initialValueSelector = recordPick<Store>(o.selectedStoreUid, [](const Store& s) { return s.storeUid; });
    f.label = markedRecordLabel(o.label.value_or(m.selectStore()), o.isRequired);
    f.searchHintText = m.storeSearchHintText();
    f.emptyText = o.emptyText;
    f.autofocus = o.autofocus;
    f.focusNode = o.focusNode;
    f.variant = o.variant;
    f.isRequired = o.isRequired;
    f.onChanged = o.onChanged;
    return f;
}

} // namespace

// ---- Stores -----------------------------------------------------------------------------------------

QList<Store> FutureStoreDropdownWidget::storesWithAccess(const QList<Store>& stores, const TallyraUser& user,
                                                         const QList<StoreRoleENUM>& allowedStoreRoles)
{
    const bool admin = user.tenantUser && user.tenantUser->tenantRole == TenantRoleENUM::admin;
    if (admin || allowedStoreRoles.isEmpty() || user.hasPermissionAny())
        return stores;
    QList<Store> out;
    for (const Store& s : stores) {
        const bool allowed = user.tenantUser
            && std::any_of(user.tenantUser->storeAccess.begin(), user.tenantUser->storeAccess.end(),
                           [&](const TenantUserStoreAccess& a) {
                               return a.storeUid == s.storeUid && allowedStoreRoles.contains(a.storeRole);
                           });
        if (allowed)
            out.append(s);
    }
    return out;
}

FutureStoreDropdownWidget::FutureStoreDropdownWidget(FutureStoreDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Store>(loadStoreChoices(*options.repository, options),
                                              storeFieldOptions(options), parent)
{}

void FutureStoreDropdownWidget::setSelectedStoreUid(std::optional<QString> uid)
{
    restart(recordPick<Store>(std::move(uid), [](const Store& s) { return s.storeUid; }));
}

namespace {

GlobalDropDownButtonOptions<Store> storeListOptions(StoreDropdownOptions o)
{
    GlobalDropDownButtonOptions<Store> d;
    o.stores.removeIf([&](const Store& s) { return o.excludedStoreUids.contains(s.storeUid); });
    d.items = o.stores;
    d.itemLabel = [](const Store& s) { return s.name; };
    d.value = recordPick<Store>(o.selectedStoreUid, [](const Store& s) { return s.storeUid; })(o.stores);
    d.label = markedRecordLabel(o.label, true);
    d.searchHintText = AppLocalizations::current().storeSearchHintText();
    d.isRequired = true;
    d.autofocus = o.autofocus;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

StoreDropdownWidget::StoreDropdownWidget(StoreDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<Store>(storeListOptions(std::move(options)), parent)
{}

// ---- Tills ------------------------------------------------------------------------------------------

namespace {

QCoro::Task<QList<Till>> loadTillChoices(TillRepository repository, QString storeUid, QList<QString> excluded)
{
    auto read = repository.listTills(storeUid, choiceListDeviceTenantUid());
    const TillListResponse answer = co_await std::move(read);
    QList<Till> tills = answer.items;
    tills.removeIf([&](const Till& t) { return excluded.contains(t.tillUid); });
    co_return tills;
}

GlobalFutureDropDownButtonOptions<Till> tillFieldOptions(const FutureTillDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Till> f;
    f.itemLabel = [](const Till& t) { return t.name + QStringLiteral(" (") + QString::number(t.tlllNumber) + u')'; };
    f.label = markedRecordLabel(m.selectTill(), true);
    f.searchHintText = m.tillSearchHintText();
    f.isRequired = true;
    f.onChanged = o.onChanged;
    return f;
}

} // namespace

FutureTillDropdownWidget::FutureTillDropdownWidget(FutureTillDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Till>(
        loadTillChoices(*options.repository, options.storeUid, options.excludedTillUids), tillFieldOptions(options),
        parent)
{}

// ---- Suppliers --------------------------------------------------------------------------------------

namespace {

QCoro::Task<QList<Supplier>> loadSupplierChoices(SupplierRepository repository)
{
    const QString tenantUid = choiceListUserTenantUid();
    auto pages = collectAllPages<SupplierListResponse>(
        [repository, tenantUid](qint64 page) {
            SupplierListOptions options;
            options.pageNumber = page;
            options.pageSize = kChoiceListPageSize;
            return repository.listSuppliers(tenantUid, options);
        },
        kChoiceListPagesBound);
    QList<Supplier> all = co_await std::move(pages);
    co_return all;
}

GlobalFutureDropDownButtonOptions<Supplier> supplierFieldOptions(const FutureSupplierDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Supplier> f;
    f.itemLabel = [](const Supplier& s) { return s.name; };
    f.initialValueSelector =
        recordPick<Supplier>(o.selectedSupplierUid, [](const Supplier& s) { return s.supplierUid; });
    f.label = markedRecordLabel(m.supplier(), o.isRequired);
    f.searchHintText = m.supplierSearchHintText();
    f.isRequired = o.isRequired;
    f.variant = o.variant;
    f.onChanged = o.onChanged;
    return f;
}

GlobalDropDownButtonOptions<Supplier> supplierListOptions(SupplierDropdownOptions o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalDropDownButtonOptions<Supplier> d;
    d.items = o.suppliers;
    d.itemLabel = [](const Supplier& s) { return s.name; };
    d.value = recordPick<Supplier>(o.selectedSupplierUid, [](const Supplier& s) { return s.supplierUid; })(o.suppliers);
    d.label = m.supplier();
    d.searchHintText = m.supplierSearchHintText();
    d.isRequired = true;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

FutureSupplierDropdownWidget::FutureSupplierDropdownWidget(FutureSupplierDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Supplier>(loadSupplierChoices(*options.repository),
                                                 supplierFieldOptions(options), parent)
{}

SupplierDropdownWidget::SupplierDropdownWidget(SupplierDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<Supplier>(supplierListOptions(std::move(options)), parent)
{}

// ---- Countries --------------------------------------------------------------------------------------

namespace {

QCoro::Task<QList<Country>> loadCountryChoices(CountryRepository repository)
{
    auto read = repository.listCountries();
    const CountryListResponse answer = co_await std::move(read);
    co_return answer.items;
}

GlobalFutureDropDownButtonOptions<Country> countryFieldOptions(const FutureCountryDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<Country> f;
    f.itemLabel = [](const Country& c) { return c.name; };
    f.initialValueSelector = recordPick<Country>(o.selectedCountryCode, [](const Country& c) { return c.code; });
    f.label = markedRecordLabel(m.country(), o.isRequired);
    f.searchHintText = m.countrySearchHintText();
    f.isRequired = o.isRequired;
    f.disabled = o.disabled;
    f.onChanged = o.onChanged;
    return f;
}

} // namespace

FutureCountryDropdownWidget::FutureCountryDropdownWidget(FutureCountryDropdownOptions options, QWidget* parent)
    : GlobalFutureDropDownButtonWidget<Country>(loadCountryChoices(*options.repository), countryFieldOptions(options),
                                                parent)
{}

// ---- Customer groups --------------------------------------------------------------------------------

namespace {

QCoro::Task<QList<CustomerGroup>> loadCustomerGroupChoices(CustomerGroupRepository repository)
{
    const QString tenantUid = choiceListDeviceTenantUid();
    auto pages = collectAllPages<CustomerGroupListResponse>(
        [repository, tenantUid](qint64 page) {
            CustomerGroupListOptions options;
            options.pageNumber = page;
            options.pageSize = kChoiceListPageSize;
            options.sortBy = QStringLiteral("name");
            return repository.listCustomerGroups(tenantUid, options);
        },
        kChoiceListPagesBound);
    QList<CustomerGroup> all = co_await std::move(pages);
    co_return all;
}

GlobalFutureDropDownButtonOptions<CustomerGroup> customerGroupFieldOptions(const FutureCustomerGroupDropdownOptions& o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalFutureDropDownButtonOptions<CustomerGroup> f;
    f.itemLabel = [](const CustomerGroup& g) { return g.name; };
    f.initialValueSelector = recordPick<CustomerGroup>(o.selectedCustomerGroupUid,
                                                       [](const CustomerGroup& g) { return g.customerGroupUid; });
    f.label = m.customerGroup();
    f.searchHintText = m.searchCustomerGroups();
    f.isRequired = false;
    f.onChanged = o.onChanged;
    return f;
}

} // namespace

FutureCustomerGroupDropdownWidget::FutureCustomerGroupDropdownWidget(FutureCustomerGroupDropdownOptions options,
                                                                     QWidget* parent)
    : GlobalFutureDropDownButtonWidget<CustomerGroup>(loadCustomerGroupChoices(*options.repository),
                                                      customerGroupFieldOptions(options), parent)
{}

FutureCustomerGroupMultiselectDropdownWidget::FutureCustomerGroupMultiselectDropdownWidget(
    FutureCustomerGroupMultiselectDropdownOptions options, QWidget* parent)
    : DropdownLoaderBase(parent), m_options(std::move(options))
{
    setContent(new DropdownLoadingFrame);
    auto task = load(loadCustomerGroupChoices(*m_options.repository),
                     QPointer<FutureCustomerGroupMultiselectDropdownWidget>(this));
    spawn(std::move(task), QStringLiteral("customer groups"));
}

QCoro::Task<void>
FutureCustomerGroupMultiselectDropdownWidget::load(QCoro::Task<QList<CustomerGroup>> task,
                                                   QPointer<FutureCustomerGroupMultiselectDropdownWidget> self)
{
    std::exception_ptr failure;
    QList<CustomerGroup> groups;
    try {
        groups = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->setContent(new GlobalErrorWidget(AppLocalizations::current().customerGroupsErrorCouldNotBeLoaded(),
                                               exceptionMessage(failure)));
        co_return;
    }
    MultiSelectDropdownOptions<CustomerGroup> o;
    o.items = groups;
    for (const CustomerGroup& g : groups)
        if (self->m_options.selectedCustomerGroupUids.contains(g.customerGroupUid))
            o.initialSelection.append(g);
    o.itemLabel = [](const CustomerGroup& g) { return g.name; };
    o.searchHintText = AppLocalizations::current().searchCustomerGroups();
    o.onChanged = self->m_options.onChanged;
    self->m_dropdown = new MultiSelectDropdownWidget<CustomerGroup>(std::move(o));
    self->m_loaded = true;
    self->setContent(self->m_dropdown);
}

// ---- Contacts and addresses -------------------------------------------------------------------------

namespace {

GlobalDropDownButtonOptions<CustomerContact> contactListOptions(CustomerContactDropdownOptions o)
{
    const AppLocalizations& m = AppLocalizations::current();
    GlobalDropDownButtonOptions<CustomerContact> d;
    d.items = o.contacts;
    d.itemLabel = [](const CustomerContact& c) { return c.displayName; };
    d.value = o.value;
    d.label = m.selectCustomerContact();
    d.searchHintText = m.customerContactSearchHintText();
    d.isRequired = false;
    d.autofocus = o.autofocus;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

GlobalDropDownButtonOptions<StoreAddress> addressListOptions(StoreAddressDropdownOptions o)
{
    GlobalDropDownButtonOptions<StoreAddress> d;
    d.items = o.addresses;
    d.itemLabel = [](const StoreAddress& a) { return StoreAddressDropdownWidget::addressLabel(a); };
    d.value = o.value;
    d.label = o.label;
    d.searchHintText = AppLocalizations::current().deliveryAddress();
    d.emptyText = o.emptyText;
    d.isRequired = false;
    d.checkmarkAtEnd = true;
    d.onChanged = std::move(o.onChanged);
    return d;
}

} // namespace

CustomerContactDropdownWidget::CustomerContactDropdownWidget(CustomerContactDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<CustomerContact>(contactListOptions(std::move(options)), parent)
{}

StoreAddressDropdownWidget::StoreAddressDropdownWidget(StoreAddressDropdownOptions options, QWidget* parent)
    : GlobalDropDownButtonWidget<StoreAddress>(addressListOptions(std::move(options)), parent)
{}

QString StoreAddressDropdownWidget::addressLabel(const StoreAddress& a)
{
    QStringList parts;
    for (const QString& p : {a.companyName, a.address, a.postalCode, a.city})
        if (!p.isEmpty())
            parts.append(p);
    return parts.join(QStringLiteral(", "));
}

} // namespace tallyra
