#include "features/setup/customer_menu_targets.h"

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
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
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

CustomerFeatureContext customerFeatureContext(RepositoryHolder& held, std::shared_ptr<SaleCubit> sale)
{
    CustomerFeatureContext c;
    c.dialogs.backend =
        CustomerEditBackend::of(held.accountingRepository(), held.consentRepository(), held.customerRepository(),
                                held.notificationRepository(), held.templateRepository());
    c.dialogs.repositories = {&held.countryRepository(), &held.customerGroupRepository()};
    c.dialogs.sale = std::move(sale);
    c.search = CustomerSearchBackend::of(held.customerRepository());
    c.info = CustomerInfoBackend::of(held.customerRepository(), held.customerContactRepository(),
                                     held.customerGroupRepository(), held.accountingRepository());
    c.groups = CustomerGroupBackend::of(held.customerGroupRepository());
    // ---- Addresses and contacts.
    c.contacts = CustomerContactsBackend::of(held.customerRepository(), held.customerContactRepository());
    // ----
    const NotificationRepository& notifications = held.notificationRepository();
    c.sendSms = [&notifications](NotificationCreateRequest request, QString store, QString tenant) {
        return notifications.sendNotification(std::move(request), store, tenant);
    };
    c.messages = {searchNotificationsOf(notifications), &held.storeRepository()};
    const PrinterRepository& printers = held.printerRepository();
    c.chooseMembershipCardPrinter = [&printers](QWidget* context) {
        return onSelectPrinterForAction(context, printers, AvailablePrintActionENUM::customerMembershipCard);
    };
    return c;
}

namespace {

// The customer views' parts now: none once the run's repositories or its sale are gone.
std::optional<CustomerFeatureContext> customerFeatureContextNow(const std::function<std::shared_ptr<SaleCubit>()>& sale)
{
    RepositoryHolder* held = rootRepositories();
    std::shared_ptr<SaleCubit> open = sale ? sale() : nullptr;
    if (!held || !open)
        return std::nullopt;
    return customerFeatureContext(*held, std::move(open));
}

} // namespace

void registerCustomerMenuTargets(AppMenuTargets& targets, std::function<std::shared_ptr<SaleCubit>()> sale)
{
    targets.pages.insert(AppPageENUM::customersCustomers, [sale](QWidget*) -> QWidget* {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        return c ? new CustomersPage(std::move(*c)) : nullptr;
    });
    // ---- Customer groups
    targets.pages.insert(AppPageENUM::customersCustomerGroups, [sale](QWidget*) -> QWidget* {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        return c ? new CustomerGroupsPage(std::move(*c)) : nullptr;
    });
    // ----
    // The contacts of every customer, searched from the menu.
    targets.buttons.insert(AppMenuAction::customerContacts, [sale](QWidget* context) {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        if (c)
            spawn(CustomerContactSearchDialog::open(context, c->contacts, std::nullopt),
                  QStringLiteral("CustomerContactSearchDialog"));
    });
}

void registerCustomerDialogOpeners(std::function<std::shared_ptr<SaleCubit>()> sale)
{
    FeatureDialogOpeners& openers = openerSet<FeatureDialogOpeners>();
    openers.openCustomerInfoDialog = [sale](QWidget* context, const QString& customerUid) {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        if (c)
            spawn(CustomerInfoDialog::open(context, std::move(*c), customerUid, {}),
                  QStringLiteral("CustomerInfoDialog"));
    };
    openers.openCustomerInfoDialogForOutcome =
        [sale](QWidget* context, QString customerUid,
               CustomerInfoDialogOpenArgs args) -> QCoro::Task<std::optional<CustomerInfoDialogOutcome>> {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        if (!c)
            co_return std::nullopt;
        CustomerInfoDialog::Args dialogArgs;
        dialogArgs.allowEdit = args.allowEdit;
        dialogArgs.updatesOpenSale = args.updatesOpenSale;
        auto opening = CustomerInfoDialog::open(context, std::move(*c), std::move(customerUid), dialogArgs);
        const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
        if (!result)
            co_return std::nullopt;
        co_return CustomerInfoDialogOutcome{result->changed, result->hasChangedServiceOrder};
    };
    openers.onOpenSelectCustomerDialog = [sale](QWidget* context,
                                                SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
        std::optional<CustomerFeatureContext> c = customerFeatureContextNow(sale);
        if (!c)
            co_return std::nullopt;
        SelectCustomerArgs select;
        select.customerTypes = args.customerTypes;
        select.dialogTitle = args.dialogTitle;
        select.excludedCustomerUids = args.excludedCustomerUids;
        if (!args.initialSearchText.isEmpty())
            select.initialSearchText = args.initialSearchText;
        select.updatesOpenSale = args.updatesOpenSale;
        auto choosing = onOpenSelectCustomerDialog(context, std::move(*c), std::move(select));
        co_return co_await std::move(choosing);
    };
}

} // namespace tallyra
