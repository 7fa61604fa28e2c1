#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressResponseSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerConsentStatusSchema.h"
#include "tallyra_api/gen/CustomerContactAddCustomerRequestSchema.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactResponseSchema.h"
#include "tallyra_api/gen/CustomerContactSearchRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerContactsListSchema.h"
#include "tallyra_api/gen/CustomerContactsWithCustomersResponseSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerGroupResponseSchema.h"
#include "tallyra_api/gen/CustomerGroupUpdateRequest.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/CustomerSearchSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"
#include "tallyra_api/gen/GeneralNotificationRequestSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/NotificationSearchSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra::api {

namespace {

QString customer(const QString& tenantUid, const QString& customerUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/customers/") + customerUid;
}

QString customerContact(const QString& tenantUid, const QString& customerUid, const QString& contactUid)
{
    return customer(tenantUid, customerUid) + QStringLiteral("/contacts/") + contactUid;
}

QString contactPerson(const QString& tenantUid, const QString& customerContactUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/customer-contacts/") + customerContactUid;
}

QString customerGroup(const QString& tenantUid, const QString& customerGroupUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/customer-groups/") + customerGroupUid;
}

QString accountingConfig(const QString& tenantUid, const QString& storeUid, const QString& customerUid)
{
    return paths::store(tenantUid, storeUid) + QStringLiteral("/accountingConfigs/customers/") + customerUid;
}

// "pageNumber", "pageSize", "sortBy" and "sortDirection", each when given.
QueryParams pagedQuery(std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                       const std::optional<QString>& sortBy, std::optional<SortDirectionENUM> sortDirection)
{
    QueryParams query;
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    return query;
}

} // namespace

QCoro::Task<CustomerListResponse>
CoreApi::searchCustomers(const QString& tenantUid, const CustomerSearchSchema& body, std::optional<qint64> pageNumber,
                         std::optional<qint64> pageSize, std::optional<QString> sortBy,
                         std::optional<SortDirectionENUM> sortDirection, HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customers/search"), body.toJson());
    request.query = pagedQuery(pageNumber, pageSize, sortBy, sortDirection);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<CustomerListResponse>(std::move(request));
}

QCoro::Task<CustomerExternalListResponse>
CoreApi::searchCustomersExternal(const QString& tenantUid, const CustomerSearchSchema& body, qint64 pageNumber,
                                 std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
                                 HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customers/search/external"), body.toJson());
    request.query = pagedQuery(pageNumber, qint64(30), sortBy, sortDirection);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<CustomerExternalListResponse>(std::move(request));
}

QCoro::Task<CustomerResponseSchema> CoreApi::getCustomer(const QString& tenantUid, const QString& customerUid) const
{
    return m_frame.sendForRecord<CustomerResponseSchema>(ApiRequest::get(customer(tenantUid, customerUid)));
}

QCoro::Task<CustomerResponseSchema> CoreApi::createCustomer(const QString& tenantUid,
                                                            const CustomerCreateSchema& body) const
{
    return m_frame.sendForRecord<CustomerResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customers"), body.toJson()));
}

QCoro::Task<CustomerResponseSchema> CoreApi::updateCustomer(const QString& tenantUid, const QString& customerUid,
                                                            const CustomerUpdateSchema& body) const
{
    return m_frame.sendForRecord<CustomerResponseSchema>(
        ApiRequest::put(customer(tenantUid, customerUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteCustomer(const QString& tenantUid, const QString& customerUid) const
{
    return m_frame.sendForNone(ApiRequest::del(customer(tenantUid, customerUid)));
}

QCoro::Task<CustomerLoyaltyPointResponseSchema> CoreApi::getCustomerLoyaltyPoints(const QString& tenantUid,
                                                                                  const QString& customerUid) const
{
    return m_frame.sendForRecord<CustomerLoyaltyPointResponseSchema>(
        ApiRequest::get(customer(tenantUid, customerUid) + QStringLiteral("/loyalty/points")));
}

QCoro::Task<CustomerAddressResponseSchema>
CoreApi::createCustomerAddress(const QString& tenantUid, const QString& customerUid,
                               const CustomerAddressCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerAddressResponseSchema>(
        ApiRequest::post(customer(tenantUid, customerUid) + QStringLiteral("/addresses"), body.toJson()));
}

QCoro::Task<CustomerAddressResponseSchema>
CoreApi::updateCustomerAddress(const QString& tenantUid, const QString& customerUid, const QString& addressUid,
                               const CustomerAddressUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerAddressResponseSchema>(
        ApiRequest::put(customer(tenantUid, customerUid) + QStringLiteral("/addresses/") + addressUid, body.toJson()));
}

QCoro::Task<void> CoreApi::deleteCustomerAddress(const QString& tenantUid, const QString& customerUid,
                                                 const QString& addressUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(customer(tenantUid, customerUid) + QStringLiteral("/addresses/") + addressUid));
}

QCoro::Task<CustomerResponseSchema> CoreApi::createCustomerExtension(const QString& tenantUid,
                                                                     const QString& customerUid,
                                                                     const CustomerExtensionRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerResponseSchema>(
        ApiRequest::post(customer(tenantUid, customerUid) + QStringLiteral("/extensions/TWO_INVOICE"), body.toJson()));
}

QCoro::Task<CustomerConsentStatusSchema>
CoreApi::addConsentChangeForCustomer(const QString& tenantUid, const QString& customerUid, const QString& consentUid,
                                     const CustomerConsentChangeSchema& body) const
{
    return m_frame.sendForRecord<CustomerConsentStatusSchema>(
        ApiRequest::post(customer(tenantUid, customerUid) + QStringLiteral("/consents/") + consentUid, body.toJson()));
}

QCoro::Task<void> CoreApi::printCustomerMembershipCard(const QString& tenantUid, const QString& customerUid,
                                                       std::optional<QString> printerUid) const
{
    Json body = Json::object();
    if (printerUid)
        body["printerUid"] = printerUid->toStdString();
    return m_frame.sendForNone(
        ApiRequest::post(customer(tenantUid, customerUid) + QStringLiteral("/print"), std::move(body)));
}

QCoro::Task<CustomerListResponse> CoreApi::companyRegistryLookup(const QString& tenantUid,
                                                                 const CompanyRegistryLookupSchema& body) const
{
    return m_frame.sendForRecord<CustomerListResponse>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/company-registry/lookup"), body.toJson()));
}

QCoro::Task<CustomerContactListResponse> CoreApi::listContactsForACustomer(const QString& tenantUid,
                                                                           const QString& customerUid) const
{
    return m_frame.sendForRecord<CustomerContactListResponse>(
        ApiRequest::get(customer(tenantUid, customerUid) + QStringLiteral("/contacts")));
}

QCoro::Task<CustomerContactResponseSchema> CoreApi::getCustomerContactOnCustomer(const QString& tenantUid,
                                                                                 const QString& customerUid,
                                                                                 const QString& contactUid) const
{
    return m_frame.sendForRecord<CustomerContactResponseSchema>(
        ApiRequest::get(customerContact(tenantUid, customerUid, contactUid)));
}

QCoro::Task<CustomerContactResponseSchema>
CoreApi::createCustomerContactAndAddItToACustomer(const QString& tenantUid, const QString& customerUid,
                                                  const CustomerContactCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerContactResponseSchema>(
        ApiRequest::post(customer(tenantUid, customerUid) + QStringLiteral("/contacts"), body.toJson()));
}

QCoro::Task<void> CoreApi::removeCustomerContactFromACustomer(const QString& tenantUid, const QString& customerUid,
                                                              const QString& contactUid) const
{
    return m_frame.sendForNone(ApiRequest::del(customerContact(tenantUid, customerUid, contactUid)));
}

QCoro::Task<CustomerContactResponseSchema>
CoreApi::createCustomerContactExtension(const QString& tenantUid, const QString& customerUid, const QString& contactUid,
                                        const CustomerExtensionRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerContactResponseSchema>(ApiRequest::post(
        customerContact(tenantUid, customerUid, contactUid) + QStringLiteral("/extensions/TWO_INVOICE"),
        body.toJson()));
}

QCoro::Task<CustomerContactsListResponse>
CoreApi::searchCustomerContacts(const QString& tenantUid, const CustomerContactSearchRequestSchema& body,
                                std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                                std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
                                HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customer-contacts/search"), body.toJson());
    request.query = pagedQuery(pageNumber, pageSize, sortBy, sortDirection);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<CustomerContactsListResponse>(std::move(request));
}

QCoro::Task<CustomerContactsWithCustomersResponseSchema>
CoreApi::createCustomerContact(const QString& tenantUid, const CustomerContactsCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerContactsWithCustomersResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customer-contacts"), body.toJson()));
}

QCoro::Task<CustomerContactsWithCustomersResponseSchema>
CoreApi::updateCustomerContact(const QString& tenantUid, const QString& customerContactUid,
                               const CustomerContactUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerContactsWithCustomersResponseSchema>(
        ApiRequest::put(contactPerson(tenantUid, customerContactUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteCustomerContact(const QString& tenantUid, const QString& customerContactUid) const
{
    return m_frame.sendForNone(ApiRequest::del(contactPerson(tenantUid, customerContactUid)));
}

QCoro::Task<CustomerContactsListSchema>
CoreApi::addCustomersToContactCustomer(const QString& tenantUid, const QString& customerContactUid,
                                       const CustomerContactAddCustomerRequestSchema& body) const
{
    return m_frame.sendForRecord<CustomerContactsListSchema>(
        ApiRequest::post(contactPerson(tenantUid, customerContactUid) + QStringLiteral("/customers"), body.toJson()));
}

QCoro::Task<CustomerGroupListResponse>
CoreApi::listCustomerGroups(const QString& tenantUid, std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                            std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
                            HttpRequestAbortContext abort) const
{
    ApiRequest request = ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/customer-groups"),
                                         pagedQuery(pageNumber, pageSize, sortBy, sortDirection));
    request.abort = std::move(abort);
    return m_frame.sendForRecord<CustomerGroupListResponse>(std::move(request));
}

QCoro::Task<CustomerGroupResponseSchema> CoreApi::getCustomerGroup(const QString& tenantUid,
                                                                   const QString& customerGroupUid) const
{
    return m_frame.sendForRecord<CustomerGroupResponseSchema>(
        ApiRequest::get(customerGroup(tenantUid, customerGroupUid)));
}

QCoro::Task<CustomerGroupResponseSchema> CoreApi::createCustomerGroup(const QString& tenantUid,
                                                                      const CustomerGroupCreateRequest& body) const
{
    return m_frame.sendForRecord<CustomerGroupResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/customer-groups"), body.toJson()));
}

QCoro::Task<CustomerGroupResponseSchema> CoreApi::updateCustomerGroup(const QString& tenantUid,
                                                                      const QString& customerGroupUid,
                                                                      const CustomerGroupUpdateRequest& body) const
{
    return m_frame.sendForRecord<CustomerGroupResponseSchema>(
        ApiRequest::put(customerGroup(tenantUid, customerGroupUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteCustomerGroup(const QString& tenantUid, const QString& customerGroupUid) const
{
    return m_frame.sendForNone(ApiRequest::del(customerGroup(tenantUid, customerGroupUid)));
}

QCoro::Task<CustomerListResponse> CoreApi::listCustomerGroupCustomers(const QString& tenantUid,
                                                                      const QString& customerGroupUid, qint64 pageSize,
                                                                      std::optional<qint64> pageNumber,
                                                                      std::optional<QString> sortBy,
                                                                      HttpRequestAbortContext abort) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), pageSize);
    if (sortBy && !sortBy->isEmpty())
        query.add(QStringLiteral("sortBy"), *sortBy);
    ApiRequest request =
        ApiRequest::get(customerGroup(tenantUid, customerGroupUid) + QStringLiteral("/customers"), query);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<CustomerListResponse>(std::move(request));
}

QCoro::Task<void> CoreApi::updateCustomerGroupCustomers(const QString& tenantUid, const QString& customerGroupUid,
                                                        const CustomerGroupCustomersUpdateRequest& body) const
{
    return m_frame.sendForNone(
        ApiRequest::put(customerGroup(tenantUid, customerGroupUid) + QStringLiteral("/customers"), body.toJson()));
}

QCoro::Task<AccountingConfigsCustomerSchema> CoreApi::getAccountingConfigCustomer(const QString& tenantUid,
                                                                                  const QString& storeUid,
                                                                                  const QString& customerUid) const
{
    return m_frame.sendForRecord<AccountingConfigsCustomerSchema>(
        ApiRequest::get(accountingConfig(tenantUid, storeUid, customerUid)));
}

QCoro::Task<AccountingConfigsFullCustomerResponseSchema>
CoreApi::getAccountingConfigCustomerFull(const QString& tenantUid, const QString& storeUid,
                                         const QString& customerUid) const
{
    return m_frame.sendForRecord<AccountingConfigsFullCustomerResponseSchema>(
        ApiRequest::get(accountingConfig(tenantUid, storeUid, customerUid) + QStringLiteral("/full")));
}

QCoro::Task<AccountingConfigsCustomerSchema>
CoreApi::updateAccountingConfigCustomer(const QString& tenantUid, const QString& storeUid, const QString& customerUid,
                                        const AccountingConfigsCustomerSchema& body) const
{
    return m_frame.sendForRecord<AccountingConfigsCustomerSchema>(
        ApiRequest::put(accountingConfig(tenantUid, storeUid, customerUid), body.toJson()));
}

QCoro::Task<NotificationListResponse> CoreApi::searchNotifications(const QString& tenantUid,
                                                                   const NotificationSearchSchema& body,
                                                                   qint64 pageNumber, std::optional<QString> sortBy,
                                                                   HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/notifications/search"), body.toJson());
    request.query = pagedQuery(pageNumber, qint64(30), sortBy, SortDirectionENUM::desc);
    request.abort = std::move(abort);
    return m_frame.sendForRecord<NotificationListResponse>(std::move(request));
}

QCoro::Task<NotificationResponseSchema> CoreApi::sendNotification(const QString& tenantUid, const QString& storeUid,
                                                                  const GeneralNotificationRequestSchema& body) const
{
    return m_frame.sendForRecord<NotificationResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/notifications"), body.toJson()));
}

} // namespace tallyra::api
