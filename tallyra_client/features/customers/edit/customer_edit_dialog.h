#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/accounting/accounting_configs.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order_address.h"
#include "features/address_form/address_form_data.h"
#include "features/customers/customer_dialogs_sale.h"
#include "features/customers/edit/customer_edit_backend.h"
#include "features/customers/form/customer_form_widget.h"

class QWidget;

namespace tallyra {

// What the customer dialogs reach: the backend of the form, the lists it chooses from and the
// open sale (none where there is no sale).
struct CustomerDialogsContext {
    CustomerEditBackend backend;
    CustomerFormRepositories repositories;
    std::shared_ptr<CustomerDialogsSale> sale;
};

// Creates or edits a customer or a department with the full form. After a save it brings the open
// sale up to date when its order belongs to the saved customer and asks whether the order takes
// the customer's address. Completes with the saved customer, or none.
class CustomerEditDialog {
public:
    struct Args {
        std::optional<Customer> customer{};
        // An order address to create a customer from.
        std::optional<OrderAddress> address{};
        // What the user typed in a customer search.
        std::optional<QString> prefill{};
        // The company under which a department is created.
        std::optional<Customer> parentCustomer{};
        std::optional<QString> countryCode{};
        std::optional<AccountingConfigs> accountingConfig{};
        std::optional<QString> submitButtonText{};
        bool updatesOpenSale = true;
    };
    static QCoro::Task<std::optional<Customer>> open(QWidget* context, CustomerDialogsContext dialogs, Args args);

    // The form value the dialog starts from.
    static CustomerFormData startValue(const Args& args);
    // The title for the form value the dialog opens with.
    static QString title(const CustomerFormData& formData);
};

// Stores changed address data on a stored customer without showing the form: it saves at once and
// shows only progress, errors with retry, and the duplicate question. Completes with the updated
// customer, or none.
class CustomerUpdateDialog {
public:
    static QCoro::Task<std::optional<Customer>> open(QWidget* context, CustomerDialogsContext dialogs,
                                                     AddressFormData address, Customer customer);
};

// Asks whether the open order takes the saved customer's address; yes updates the order and keeps
// the question open until the order is updated or the update failed.
QCoro::Task<void> openUpdateOrderAddressOnOpenOrderDialog(QWidget* context, std::shared_ptr<CustomerDialogsSale> sale,
                                                          Customer customer);

} // namespace tallyra
