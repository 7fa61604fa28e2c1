#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/enums/tenant_enums.h"
#include "data/models/country/country.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/models/supplier/supplier.h"
#include "data/models/till.h"
#include "widgets/dropdown_button.h"
#include "widgets/multiselect_dropdown.h"

namespace tallyra {

class CountryRepository;
class CustomerGroupRepository;
class StoreRepository;
class SupplierRepository;
class TillRepository;
struct TallyraUser;

struct FutureStoreDropdownOptions {
    const StoreRepository* repository = nullptr;
    std::optional<QString> label;
    std::optional<QString> selectedStoreUid;
    QList<QString> excludedStoreUids;
    // Empty: every store. Otherwise a restricted user sees the stores where one of these is theirs.
    QList<StoreRoleENUM> allowedStoreRoles;
    std::optional<QString> emptyText;
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    DropdownVariant variant = DropdownVariant::outlined;
    bool isRequired = false;
    std::function<void(const std::optional<Store>&)> onChanged;
    // Once, with the store of selectedStoreUid when the list holds it.
    std::function<void(const Store&)> onSelectedStoreLoaded;
};

// The stores of the device's organisation that the signed-in user may work in.
class FutureStoreDropdownWidget : public GlobalFutureDropDownButtonWidget<Store> {
public:
    explicit FutureStoreDropdownWidget(FutureStoreDropdownOptions options, QWidget* parent = nullptr);
    void setSelectedStoreUid(std::optional<QString> uid);

    // The stores the user may see: all for a tenant administrator, with no roles asked or with any
    // permission; else those with a store access in one of the roles.
    static QList<Store> storesWithAccess(const QList<Store>& stores, const TallyraUser& user,
                                         const QList<StoreRoleENUM>& allowedStoreRoles);
};

struct StoreDropdownOptions {
    QList<Store> stores;
    QList<QString> excludedStoreUids;
    std::optional<QString> selectedStoreUid;
    QString label;
    bool autofocus = false;
    std::function<void(const std::optional<Store>&)> onChanged;
};

class StoreDropdownWidget : public GlobalDropDownButtonWidget<Store> {
public:
    explicit StoreDropdownWidget(StoreDropdownOptions options, QWidget* parent = nullptr);
};

struct FutureTillDropdownOptions {
    const TillRepository* repository = nullptr;
    QString storeUid;
    QList<QString> excludedTillUids;
    std::function<void(const std::optional<Till>&)> onChanged;
};

// A store's tills as "name (number)"; required.
class FutureTillDropdownWidget : public GlobalFutureDropDownButtonWidget<Till> {
public:
    explicit FutureTillDropdownWidget(FutureTillDropdownOptions options, QWidget* parent = nullptr);
};

struct FutureSupplierDropdownOptions {
    const SupplierRepository* repository = nullptr;
    std::optional<QString> selectedSupplierUid;
    bool isRequired = false;
    DropdownVariant variant = DropdownVariant::outlined;
    std::function<void(const std::optional<Supplier>&)> onChanged;
};

// Every supplier of the tenant.
class FutureSupplierDropdownWidget : public GlobalFutureDropDownButtonWidget<Supplier> {
public:
    explicit FutureSupplierDropdownWidget(FutureSupplierDropdownOptions options, QWidget* parent = nullptr);
};

struct SupplierDropdownOptions {
    QList<Supplier> suppliers;
    std::optional<QString> selectedSupplierUid;
    std::function<void(const std::optional<Supplier>&)> onChanged;
};

class SupplierDropdownWidget : public GlobalDropDownButtonWidget<Supplier> {
public:
    explicit SupplierDropdownWidget(SupplierDropdownOptions options, QWidget* parent = nullptr);
};

struct FutureCountryDropdownOptions {
    const CountryRepository* repository = nullptr;
    std::optional<QString> selectedCountryCode;
    bool isRequired = false;
    bool disabled = false;
    std::function<void(const std::optional<Country>&)> onChanged;
};

class FutureCountryDropdownWidget : public GlobalFutureDropDownButtonWidget<Country> {
public:
    explicit FutureCountryDropdownWidget(FutureCountryDropdownOptions options, QWidget* parent = nullptr);
};

struct FutureCustomerGroupDropdownOptions {
    const CustomerGroupRepository* repository = nullptr;
    std::optional<QString> selectedCustomerGroupUid;
    std::function<void(const std::optional<CustomerGroup>&)> onChanged;
};

// The tenant's customer groups by name; not required.
class FutureCustomerGroupDropdownWidget : public GlobalFutureDropDownButtonWidget<CustomerGroup> {
public:
    explicit FutureCustomerGroupDropdownWidget(FutureCustomerGroupDropdownOptions options, QWidget* parent = nullptr);
};

struct FutureCustomerGroupMultiselectDropdownOptions {
    const CustomerGroupRepository* repository = nullptr;
    QList<QString> selectedCustomerGroupUids{};
    std::function<void(const QList<CustomerGroup>&)> onChanged{};
};

// The customer groups as ticks; a list that fails to load shows an error view.
class FutureCustomerGroupMultiselectDropdownWidget : public DropdownLoaderBase {
    Q_OBJECT
public:
    explicit FutureCustomerGroupMultiselectDropdownWidget(FutureCustomerGroupMultiselectDropdownOptions options,
                                                          QWidget* parent = nullptr);
    MultiSelectDropdownWidget<CustomerGroup>* dropdown() const { return m_dropdown; }

private:
    static QCoro::Task<void> load(QCoro::Task<QList<CustomerGroup>> task,
                                  QPointer<FutureCustomerGroupMultiselectDropdownWidget> self);
    FutureCustomerGroupMultiselectDropdownOptions m_options;
    MultiSelectDropdownWidget<CustomerGroup>* m_dropdown = nullptr;
};

struct CustomerContactDropdownOptions {
    QList<CustomerContact> contacts;
    std::optional<CustomerContact> value;
    bool autofocus = false;
    std::function<void(const std::optional<CustomerContact>&)> onChanged;
};

class CustomerContactDropdownWidget : public GlobalDropDownButtonWidget<CustomerContact> {
public:
    explicit CustomerContactDropdownWidget(CustomerContactDropdownOptions options, QWidget* parent = nullptr);
};

struct StoreAddressDropdownOptions {
    QList<StoreAddress> addresses;
    std::optional<StoreAddress> value;
    QString label;
    std::optional<QString> emptyText;
    std::function<void(const std::optional<StoreAddress>&)> onChanged;
};

class StoreAddressDropdownWidget : public GlobalDropDownButtonWidget<StoreAddress> {
public:
    explicit StoreAddressDropdownWidget(StoreAddressDropdownOptions options, QWidget* parent = nullptr);
    // The non-empty ones of company name, address, postal code and city, joined by ", ".
    static QString addressLabel(const StoreAddress& address);
};

} // namespace tallyra
