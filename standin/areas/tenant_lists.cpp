#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/areas/users.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include <algorithm>

#include "tallyra_api/gen/CountryListResponse.h"
#include "tallyra_api/gen/OrganizationListResponse.h"
#include "tallyra_api/gen/ReasonListResponse.h"
#include "tallyra_api/gen/ReasonTypeENUM.h"
#include "tallyra_api/gen/StoreListResponse.h"
#include "tallyra_api/gen/TenantUserListResponse.h"

// The tenant's lists that forms and filters offer: its stores, its organisations, its users, the
// countries and its reasons.
namespace tallyra::standin {

namespace {

template <class Record>
QList<Record> tenantListRows(Call& call, const char* table)
{
    QList<Record> out;
    for (const auto& [uid, row] : call.store.table(QLatin1String(table)).rows())
        out.append(Record::fromJson(row));
    return out;
}

// The stores of one organisation when one is asked, else all.
Answer listStores(Call& call)
{
    const QString organization = call.query().value(QStringLiteral("storeOrganizationUid")).value_or(QString());
    QList<api::StoreResponseSchema> stores;
    for (const StandinShop& shop : call.store.stores)
        if (organization.isEmpty() || shop.store.organizationUid == organization)
            stores.append(shop.store);
    const SortKeys<api::StoreResponseSchema> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }}};
    auto [items, paging] = pageOf(stores, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::StoreListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// One store of the tenant.
Answer getStore(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    for (const StandinShop& shop : call.store.stores)
        if (shop.store.storeUid == storeUid)
            return recordAnswer(shop.store);
    throw Refusal::notFound(refusalText("No store %1", storeUid));
}

// Every user of the tenant, by display name.
Answer listUsers(Call& call)
{
    QList<api::TenantUserResponseSchema> users;
    for (const StandinUser& u : call.store.users)
        users.append(tenantUserRecord(call, u));
    const SortKeys<api::TenantUserResponseSchema> keys = {
        {QStringLiteral("displayName"),
         [](const auto& a, const auto& b) { return a.displayName.localeAwareCompare(b.displayName) < 0; }}};
    PageRequest request = PageRequest::read(call.query(), sortKeyNames(keys), std::max<qint64>(users.size(), 1));
    if (!request.sortBy)
        request.sortBy = QStringLiteral("displayName");
    auto [items, paging] = pageOf(users, request, keys);
    api::TenantUserListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer listCountries(Call& call)
{
    const QList<api::CountrySchema> countries = tenantListRows<api::CountrySchema>(call, "countries");
    PageRequest request;
    request.size = std::max<qint64>(countries.size(), 1);
    auto [items, paging] = pageOf(countries, request, SortKeys<api::CountrySchema>{});
    api::CountryListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// The reasons of one type when one is asked, all of them in one answer; "code" sorts by code as
// text.
Answer listReasons(Call& call)
{
    std::optional<api::ReasonTypeENUM> type;
    if (const auto asked = call.query().value(QStringLiteral("reasonType")); asked && !asked->isEmpty()) {
        type = api::reasonTypeENUMFromJson(Json(asked->toStdString()));
        if (*type == api::ReasonTypeENUM::swaggerGeneratedUnknown)
            throw Refusal::badRequest(refusalText("reasonType: \"%1\" is not one of DISCOUNT, RETURN, RMA", *asked));
    }
    QList<api::ReasonResponseSchema> reasons;
    for (const api::ReasonResponseSchema& r : tenantListRows<api::ReasonResponseSchema>(call, "reasons"))
        if (!type || r.type == *type)
            reasons.append(r);
    const SortKeys<api::ReasonResponseSchema> keys = {
        {QStringLiteral("code"), [](const auto& a, const auto& b) { return a.code < b.code; }}};
    PageRequest request = PageRequest::read(call.query(), sortKeyNames(keys), std::max<qint64>(reasons.size(), 1));
    request.size = std::max<qint64>(reasons.size(), 1);
    request.number = 1;
    auto [items, paging] = pageOf(reasons, request, keys);
    api::ReasonListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

// The tenant's organisations (table "organizations"), by name, 500 a page.
Answer listOrganizations(Call& call)
{
    QList<api::OrganizationResponseSchema> organizations =
        tenantListRows<api::OrganizationResponseSchema>(call, "organizations");
    std::stable_sort(organizations.begin(), organizations.end(),
                     [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; });
    PageRequest request = PageRequest::read(call.query(), {}, 500);
    request.size = std::clamp<qint64>(request.size, 1, 500);
    auto [items, paging] = pageOf(organizations, request, SortKeys<api::OrganizationResponseSchema>{});
    api::OrganizationListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerTenantListsArea(Operations& operations)
{
    operations.add(QStringLiteral("listOrganizations"), listOrganizations);
    operations.add(QStringLiteral("listStores"), listStores);
    operations.add(QStringLiteral("getStore"), getStore);
    operations.add(QStringLiteral("listUsers"), listUsers);
    operations.add(QStringLiteral("listCountries"), listCountries);
    operations.add(QStringLiteral("listReasons"), listReasons);
}

} // namespace tallyra::standin
