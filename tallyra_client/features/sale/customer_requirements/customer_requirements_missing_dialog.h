#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order_item.h"
#include "features/customers/edit/customer_edit_dialog.h"

class QWidget;

namespace tallyra {

class SaleCubit;
struct SaleState;

enum class CustomerMissingDialogResultENUM {
    // No customer was on the order and the seller chose to add one; the caller adds it.
    addCustomer,
    // The present customer was opened for editing.
    changeCustomer,
};

// What the dialog says is missing for the lines (the given ones, else the open order's); none
// when there are no lines.
std::optional<QString> customerRequirementsMissingText(const SaleState& sale,
                                                       const std::optional<QList<OrderItem>>& items,
                                                       bool prePayment = false);

// Says what customer data the lines need and offers to add a customer or to edit the present
// one. dialogs.sale is the open sale. Completes with what the seller chose, or none.
QCoro::Task<std::optional<CustomerMissingDialogResultENUM>>
openCustomerRequirementsMissingInfoDialog(QWidget* context, CustomerDialogsContext dialogs,
                                          std::optional<QList<OrderItem>> items, bool prePayment = false);

} // namespace tallyra
