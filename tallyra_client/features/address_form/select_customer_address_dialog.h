#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer_address.h"

class QWidget;

namespace tallyra {

// What the user chose in the address choice dialog.
struct SelectCustomerAddressResult {
    enum class Kind { address, enterAddress, searchForCustomer, removeAddress };
    Kind kind = Kind::enterAddress;
    // With Kind::address.
    std::optional<CustomerAddress> address;
};

// The customer's stored addresses to pick from, with tiles to type an address, look up another
// customer or remove the address in use. Completes with the choice, or none when dismissed.
class SelectCustomerAddressDialog {
public:
    struct Options {
        std::optional<QString> noAddressesText{};
        bool showClear = false;
        bool showSearchForCustomer = false;
    };
    static QCoro::Task<std::optional<SelectCustomerAddressResult>>
    open(QWidget* context, QList<CustomerAddress> addresses, Options options);
    static QCoro::Task<std::optional<SelectCustomerAddressResult>> open(QWidget* context,
                                                                        QList<CustomerAddress> addresses)
    {
        return open(context, std::move(addresses), Options{});
    }
};

} // namespace tallyra
