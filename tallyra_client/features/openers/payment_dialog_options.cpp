/*
 * Compares two sets of payment dialog options field by field. The chosen lines go through
 * chosenItems(), so no list and an empty list compare equal.
 */
#include "features/openers/payment_dialog_options.h"

namespace tallyra {

bool PaymentDialogOptions::operator==(const PaymentDialogOptions& o) const
{
    return type == o.type && invoiceSettlement == o.invoiceSettlement
        && preselectedPaymentMethod == o.preselectedPaymentMethod && onAddCustomer == o.onAddCustomer
        && order == o.order && chosenItems() == o.chosenItems() && orderReceipt == o.orderReceipt
        && prePaymentSettlement == o.prePaymentSettlement && unlinkedPaymentInfo == o.unlinkedPaymentInfo
        && amount == o.amount;
}

} // namespace tallyra
