/*
 * Fills the intake's slot for a new customer with a coroutine that opens the customer editor,
 * prefilled with the address and country code it is given, and passes the editor's result on.
 */
#include "features/customers/customer_feature_context.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/setup/workshop_setup.h"

namespace tallyra {

void registerServiceIntakeSaleLookupOpeners(std::function<std::optional<CustomerDialogsContext>()> customerDialogs)
{
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor =
        [customerDialogs](QWidget* context, OrderAddress address,
                          std::optional<QString> countryCode) -> QCoro::Task<std::optional<Customer>> {
        // The capture lives in the closure and not in the coroutine's frame, so it is read before
        // the first suspension; later steps use only parameters and locals.
        std::optional<CustomerDialogsContext> dialogs = customerDialogs();
        if (!dialogs)
            co_return std::nullopt;
        CustomerEditDialog::Args args;
        args.address = std::move(address);
        args.countryCode = std::move(countryCode);
        // The open sale at the till is left alone.
        args.updatesOpenSale = false;
        auto editing = CustomerEditDialog::open(context, *dialogs, std::move(args));
        co_return co_await std::move(editing);
    };
}

} // namespace tallyra
