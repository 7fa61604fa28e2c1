#include "app/main/area_setup.h"

#include <QPointer>

#include "app/main/customer_menu_targets.h"
#include "app/root/tallyra_sales_app.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"

namespace tallyra {

void registerServiceIntakeSaleLookupOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    openerSet<ServiceOrderIntakeOpeners>().newCustomerEditor =
        [guard](QWidget* context, OrderAddress address,
                std::optional<QString> countryCode) -> QCoro::Task<std::optional<Customer>> {
        if (!guard)
            co_return std::nullopt;
        CustomerEditDialog::Args args;
        args.address = std::move(address);
        args.countryCode = std::move(countryCode);
        // The open sale at the till is left alone.
        args.updatesOpenSale = false;
        auto editing = CustomerEditDialog::open(context, customerFeatureContext(*guard).dialogs, std::move(args));
        co_return co_await std::move(editing);
    };
}

} // namespace tallyra
