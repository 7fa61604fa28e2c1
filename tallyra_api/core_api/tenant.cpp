#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/CountryListResponse.h"
#include "tallyra_api/gen/CurrencyListResponse.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"
#include "tallyra_api/gen/StoreResponseSchema.h"
#include "tallyra_api/gen/TemplateOriginENUM.h"
#include "tallyra_api/gen/TenantExtensionResponseSchema.h"
#include "tallyra_api/gen/TenantUserListResponse.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"
#include "tallyra_api/gen/TransactionTemplateResponseSchema.h"
#include "tallyra_api/gen/TransactionTemplatesResponse.h"

namespace tallyra::api {

QCoro::Task<TenantUserListResponse> CoreApi::listUsers(const QString& tenantUid) const
{
    QueryParams query;
    query.add(QStringLiteral("sortBy"), QStringLiteral("displayName"));
    return m_frame.sendForRecord<TenantUserListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/users"), query));
}

QCoro::Task<TenantUserResponseSchema> CoreApi::getTenantAccountInfo(const QString& tenantUid) const
{
    return m_frame.sendForRecord<TenantUserResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/account")));
}

QCoro::Task<TenantUserResponseSchema> CoreApi::updateTenantAccountInfo(const QString& tenantUid,
                                                                       const TenantUserUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<TenantUserResponseSchema>(
        ApiRequest::put(paths::tenant(tenantUid) + QStringLiteral("/account"), body.toJson()));
}

QCoro::Task<StoreListResponse> CoreApi::listStores(const QString& tenantUid,
                                                   std::optional<QString> storeOrganizationUid,
                                                   std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                                                   std::optional<QString> sortBy) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("storeOrganizationUid"), storeOrganizationUid)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy);
    return m_frame.sendForRecord<StoreListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/stores"), query));
}

QCoro::Task<StoreResponseSchema> CoreApi::getStore(const QString& tenantUid, const QString& storeUid) const
{
    return m_frame.sendForRecord<StoreResponseSchema>(ApiRequest::get(paths::store(tenantUid, storeUid)));
}

QCoro::Task<StoreAddressListResponse> CoreApi::listStoreAddresses(const QString& tenantUid,
                                                                  const QString& storeUid) const
{
    return m_frame.sendForRecord<StoreAddressListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/addresses")));
}

QCoro::Task<TenantExtensionResponseSchema> CoreApi::getTenantExtensionDetails(const QString& tenantUid,
                                                                              const QString& extensionUid) const
{
    return m_frame.sendForRecord<TenantExtensionResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/extensions/") + extensionUid));
}

QCoro::Task<CountryListResponse> CoreApi::listCountries() const
{
    return m_frame.sendForRecord<CountryListResponse>(ApiRequest::get(QStringLiteral("/countries")));
}

QCoro::Task<CurrencyListResponse> CoreApi::listCurrencies(const QString& tenantUid) const
{
    return m_frame.sendForRecord<CurrencyListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/currencies")));
}

QCoro::Task<TransactionTemplatesResponse>
CoreApi::listTransactionTemplates(const QString& tenantUid, std::optional<qint64> pageNumber,
                                  std::optional<qint64> pageSize, std::optional<QString> templateType,
                                  std::optional<TemplateOriginENUM> templateOrigin) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("templateType"), templateType)
        .addEnumIfSet(QStringLiteral("templateOrigin"), templateOrigin);
    return m_frame.sendForRecord<TransactionTemplatesResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/templates"), query));
}

QCoro::Task<TransactionTemplateResponseSchema> CoreApi::getTransactionTemplate(const QString& tenantUid,
                                                                               const QString& templateUid) const
{
    return m_frame.sendForRecord<TransactionTemplateResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/templates/") + templateUid));
}

} // namespace tallyra::api
