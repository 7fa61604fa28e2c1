#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/address_form/address_form_data.h"
#include "features/customers/customer_feature_context.h"
#include "features/sale/order_customer/order_customer_edit_cubit.h"

class QWidget;

namespace tallyra {

// One address block of the order: the rows with an Edit action, or an Add button when empty.
class OrderAddressListTileWidget : public QWidget {
    Q_OBJECT
public:
    OrderAddressListTileWidget(const QString& label, const AddressFormData& address, std::function<void()> onEdit,
                               std::function<void()> onAdd = {}, QWidget* parent = nullptr);
};

// The customer of the open sale with the order's contact person and its two addresses, which
// the seller may change; the sale saves them. feature.dialogs.sale is the open sale, whose order
// must have a customer. Completes with true when the order's addresses were saved, false when it
// was saved without an address change, none when closed without saving.
class OrderCustomerDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, CustomerFeatureContext feature,
                                                 AccountingConfigRead readAccounting);
};

} // namespace tallyra
