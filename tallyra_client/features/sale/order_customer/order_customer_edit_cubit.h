#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/accounting/accounting_configs.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "features/address_form/address_form_data.h"

namespace tallyra {

class AccountingRepository;
class SaleCubit;

using AccountingConfigRead =
    std::function<QCoro::Task<AccountingConfigs>(QString customerUid, QString storeUid, QString tenantUid)>;
// The repository outlives the read (the root context holds it).
AccountingConfigRead accountingConfigReadOf(const AccountingRepository& accounting);

struct OrderCustomerEditState {
    Customer customer;
    std::optional<CustomerContact> customerContact;
    // As the dialog opened; never changes.
    AddressFormData initialCustomerAddress;
    AddressFormData customerAddress;
    AddressFormData invoiceAddress;
    AsyncData<AccountingConfigs> accountingConfig;
    // Contact or addresses differ from the order.
    bool hasChanges = false;

    bool operator==(const OrderCustomerEditState& other) const;
};

// What a save asks of the seller; the dialog shows them, tests answer them.
struct OrderCustomerSaveAsks {
    // The order's address switched between company and person: a notice to close.
    std::function<QCoro::Task<void>(QString text)> showCustomerTypeChanged;
    // Whether the customer card takes the new address: yes, no, or none when dismissed.
    std::function<QCoro::Task<std::optional<bool>>()> askUpdateCustomer;
    // The customer update with the edited address: the updated customer, or none.
    std::function<QCoro::Task<std::optional<Customer>>(AddressFormData address, Customer customer)> updateCustomer;
    // False once the dialog is gone: the save stops.
    std::function<bool()> isOnScreen;
};

enum class OrderCustomerSaveOutcome {
    // Nothing to save, or stopped by the seller, a failure or a closed dialog.
    stopped,
    // The addresses went to the sale; its update state tells the end.
    addressesSent,
    // Saved without an address change.
    savedWithoutAddressChange,
};

// The contact and the two addresses of the sale's order as the customer dialog edits them, and
// whether they differ from the order as it was when the dialog opened. The sale saves them.
class OrderCustomerEditCubit : public Cubit<OrderCustomerEditState> {
public:
    // The sale must have an order with a customer. Reads the customer's ledger account at once.
    static std::shared_ptr<OrderCustomerEditCubit> create(std::shared_ptr<SaleCubit> sale,
                                                          AccountingConfigRead readAccounting);

    void onCustomerContactChanged(std::optional<CustomerContact> contact);
    void onCustomerAddressChanged(AddressFormData address, bool hasManualChanges = false);
    void onInvoiceAddressChanged(AddressFormData address);
    void onCustomerUpdated(Customer customer);
    bool isCustomerContactChanged(const OrderCustomerEditState& s) const;
    bool isAddressesChanged(const OrderCustomerEditState& s) const;

    QCoro::Task<OrderCustomerSaveOutcome> onSaved(OrderCustomerSaveAsks asks);
    void close() override;

    const Order& order() const { return m_order; }

private:
    OrderCustomerEditCubit(std::shared_ptr<SaleCubit> sale, AccountingConfigRead readAccounting);
    QCoro::Task<void> readAccounting();
    void onSaleChanged();
    bool changesOf(const OrderCustomerEditState& s) const
    {
        return isCustomerContactChanged(s) || isAddressesChanged(s);
    }

    std::shared_ptr<SaleCubit> m_sale;
    AccountingConfigRead m_readAccounting;
    Order m_order;
    QMetaObject::Connection m_saleWatch;
};

} // namespace tallyra
