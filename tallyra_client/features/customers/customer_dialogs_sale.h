#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "features/address_form/address_form_data.h"

namespace tallyra {

class CubitBase;

// What the customer dialogs read of the open sale and ask of it; the sale's controller is one.
class CustomerDialogsSale {
public:
    virtual ~CustomerDialogsSale() = default;

    // Reports every change of the sale.
    virtual CubitBase& saleChanges() = 0;
    // The sale's order; none while it has none.
    virtual std::optional<Order> saleOrder() const = 0;
    virtual std::optional<Customer> saleSelectedCustomer() const = 0;
    // The last putting of addresses on the order.
    virtual AsyncState<> saleOrderAddressesUpdateState() const = 0;

    // The customer was edited elsewhere: it becomes the selected one.
    virtual QCoro::Task<void> onCustomerUpdated(Customer customer) = 0;
    // Puts the addresses on the order, creating one first when there is none.
    virtual QCoro::Task<void> onOrderAddressesChanged(AddressFormData customerAddress,
                                                      std::optional<AddressFormData> invoiceAddress = std::nullopt) = 0;
};

} // namespace tallyra
