#include "features/customers/edit/customer_edit_backend.h"

#include "data/models/accounting/accounting_configs.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/notification/notification_search_schema.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/consent_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/template_repository.h"

namespace tallyra {

CustomerEditBackend CustomerEditBackend::of(const AccountingRepository& accounting, const ConsentRepository& consents,
                                            const CustomerRepository& customers,
                                            const NotificationRepository& notifications,
                                            const TemplateRepository& templates)
{
    CustomerEditBackend b;
    b.listConsents = [&consents](QString tenant) { return consents.listConsents(tenant); };
    b.listTransactionTemplates = [&templates](QString tenant) { return templates.listTransactionTemplates(tenant); };
    b.searchCustomersExact = [&customers](QString query, QString tenant) {
        return customers.searchCustomers(true, query, tenant);
    };
    b.companyRegistryLookup = [&customers](CompanyRegistryLookup lookup, QString tenant) {
        return customers.companyRegistryLookup(lookup, tenant);
    };
    b.createCustomer = [&customers](CustomerCreate create, QString tenant) {
        return customers.createCustomer(std::move(create), tenant);
    };
    b.updateCustomer = [&customers](CustomerUpdate update, QString customerUid, QString tenant) {
        return customers.updateCustomer(std::move(update), customerUid, tenant);
    };
    b.addConsentChangeForCustomer = [&consents](CustomerConsentChangeSchema change, QString consentUid,
                                                QString customerUid, QString tenant) {
        return consents.addConsentChangeForCustomer(change, consentUid, customerUid, tenant);
    };
    b.updateAccountingConfigCustomer = [&accounting](AccountingConfigs configs, QString customerUid, QString store,
                                                     QString tenant) {
        return accounting.updateAccountingConfigCustomer(configs, customerUid, store, tenant);
    };
    b.getAccountingConfigCustomer = [&accounting](QString customerUid, QString store, QString tenant) {
        return accounting.getAccountingConfigCustomer(customerUid, store, tenant);
    };
    b.sendNotification = [&notifications](NotificationCreateRequest request, QString store, QString tenant) {
        return notifications.sendNotification(std::move(request), store, tenant);
    };
    b.searchNotifications = [&notifications](NotificationSearchSchema search, QString tenant) {
        return notifications.searchNotifications(std::move(search), 1, std::nullopt, tenant);
    };
    return b;
}

} // namespace tallyra
