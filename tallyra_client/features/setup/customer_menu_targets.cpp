#include "features/setup/customer_menu_targets.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "core/state/spawn.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/consent_repository.h"
#include "data/repository/country_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/template_repository.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/printer/printer_choice.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "widgets/buttons.h"

namespace tallyra {

CustomerFeatureContext customerFeatureContext(TallyraSalesApp& root)
{
    CustomerFeatureContext c;
    c.dialogs.backend = CustomerEditBackend::of(
        root.lookup<AccountingRepository>(), root.lookup<ConsentRepository>(), root.lookup<CustomerRepository>(),
        root.lookup<NotificationRepository>(), root.lookup<TemplateRepository>());
    c.dialogs.repositories = {&root.lookup<CountryRepository>(), &root.lookup<CustomerGroupRepository>()};
    c.dialogs.sale = std::static_pointer_cast<SaleCubit>(root.lookup<SaleCubit>().shared_from_this());
    c.search = CustomerSearchBackend::of(root.lookup<CustomerRepository>());
    c.info = CustomerInfoBackend::of(root.lookup<CustomerRepository>(), root.lookup<CustomerContactRepository>(),
                                     root.lookup<CustomerGroupRepository>(), root.lookup<AccountingRepository>());
    c.groups = CustomerGroupBackend::of(root.lookup<CustomerGroupRepository>());
    // ---- Addresses and contacts.
    c.contacts =
        CustomerContactsBackend::of(root.lookup<CustomerRepository>(), root.lookup<CustomerContactRepository>());
    // ----
    const NotificationRepository& notifications = root.lookup<NotificationRepository>();
    c.sendSms = [&notifications](NotificationCreateRequest request, QString store, QString tenant) {
        return notifications.sendNotification(std::move(request), store, tenant);
    };
    c.messages = {searchNotificationsOf(notifications), &root.lookup<StoreRepository>()};
    const PrinterRepository& printers = root.lookup<PrinterRepository>();
    c.chooseMembershipCardPrinter = [&printers](QWidget* context) {
        return onSelectPrinterForAction(context, printers, AvailablePrintActionENUM::customerMembershipCard);
    };
    return c;
}

void registerCustomerMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    targets.pages.insert(AppPageENUM::customersCustomers,
                         [r](QWidget*) -> QWidget* { return new CustomersPage(customerFeatureContext(*r)); });
    // ---- Customer groups
    targets.pages.insert(AppPageENUM::customersCustomerGroups,
                         [r](QWidget*) -> QWidget* { return new CustomerGroupsPage(customerFeatureContext(*r)); });
    // ----
    // The contacts of every customer, searched from the menu.
    targets.buttons.insert(AppMenuAction::customerContacts, [r](QWidget* context) {
        spawn(CustomerContactSearchDialog::open(context, customerFeatureContext(*r).contacts, std::nullopt),
              QStringLiteral("CustomerContactSearchDialog"));
    });
}

void registerCustomerDialogOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    FeatureDialogOpeners& openers = openerSet<FeatureDialogOpeners>();
    openers.openCustomerInfoDialog = [guard](QWidget* context, const QString& customerUid) {
        if (guard)
            spawn(CustomerInfoDialog::open(context, customerFeatureContext(*guard), customerUid, {}),
                  QStringLiteral("CustomerInfoDialog"));
    };
    openers.openCustomerInfoDialogForOutcome =
        [guard](QWidget* context, QString customerUid,
                CustomerInfoDialogOpenArgs args) -> QCoro::Task<std::optional<CustomerInfoDialogOutcome>> {
        if (!guard)
            co_return std::nullopt;
        CustomerInfoDialog::Args dialogArgs;
        dialogArgs.allowEdit = args.allowEdit;
        dialogArgs.updatesOpenSale = args.updatesOpenSale;
        auto opening =
            CustomerInfoDialog::open(context, customerFeatureContext(*guard), std::move(customerUid), dialogArgs);
        const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
        if (!result)
            co_return std::nullopt;
        co_return CustomerInfoDialogOutcome{result->changed, result->hasChangedServiceOrder};
    };
    openers.onOpenSelectCustomerDialog =
        [guard](QWidget* context, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
        if (!guard)
            co_return std::nullopt;
        SelectCustomerArgs select;
        select.customerTypes = args.customerTypes;
        select.dialogTitle = args.dialogTitle;
        select.excludedCustomerUids = args.excludedCustomerUids;
        if (!args.initialSearchText.isEmpty())
            select.initialSearchText = args.initialSearchText;
        select.updatesOpenSale = args.updatesOpenSale;
        auto choosing = onOpenSelectCustomerDialog(context, customerFeatureContext(*guard), std::move(select));
        co_return co_await std::move(choosing);
    };
}

} // namespace tallyra
