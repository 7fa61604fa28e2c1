/*
 * Fetches turnover reports from the store level down to single orders, and the till and cash
 * reports as files. Reports whose conversion needs more than the response, or that take the
 * optional seller filter, run their own coroutine inside guarded; the others go through callApi.
 * The store-level report alone is cached: a request builds a scope key, compares it and the dates
 * with the kept report, and calls the backend when they do not match. The cache sits behind a
 * shared pointer, so a running request can fill it without referring to the repository.
 */
#include "data/repository/reports_repository.h"

#include <algorithm>

#include "core/files/base64_encoded_file.h"
#include "core/state/cached_data.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"
#include "data/repository/repository_frame.h"
#include "data/user/user_manager.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"

namespace tallyra {

// Holds a single report together with the scope it was fetched for. Both are empty until a first
// request succeeds, and they are written together, so a report must not be used without comparing
// its scope.
struct ReportsRepository::StoreReportCache {
    std::optional<CachedData<StoreTurnoverResponse>> report;
    std::optional<QString> scope;
};

namespace {

// Reads the user at the moment of the call and gives an empty string when there is no tenant user.
// turnoverScope turns that empty string into "-".
QString signedInTenantUserUid()
{
    const auto& tenantUser = UserManager::instance().user().tenantUser;
    return tenantUser ? tenantUser->tenantUserUid : QString();
}

} // namespace

// Creating the cache needs the full StoreReportCache, which the header just declares. Copies of
// the repository share the one cache through the pointer.
ReportsRepository::ReportsRepository(std::shared_ptr<const api::CoreApi> api)
    : CoreApiRepository(std::move(api)), m_cache(std::make_shared<StoreReportCache>())
{}

ReportsRepository::~ReportsRepository() = default;

// Builds the text that decides whether a kept report answers a new request. For tenant t1, no
// seller, stores s2, s1, s2 and signed-in user u1 it gives "t1|-|-|s1,s2|", then the basis name,
// then "|u1". The dates are not part of it and are compared separately, so any new option that
// changes the report must be added here.
QString ReportsRepository::turnoverScope(const QString& tenantUid, const std::optional<QString>& tenantUserUid,
                                         const std::optional<QList<QString>>& storeUids,
                                         TurnoverReportBasisENUM reportBasis, const QString& signedInTenantUserUid)
{
    // Stands for no store list at all. An empty list joins to an empty text instead, so the two
    // cases keep different keys.
    QString stores = QStringLiteral("-");
    if (storeUids) {
        QList<QString> unique = *storeUids;
        // Sorting makes the key independent of the order in which stores were chosen. It has to
        // come before std::unique, which drops equal neighbours only: s2, s1, s2 becomes s1, s2,
        // s2 and then s1, s2.
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        stores = unique.join(u',');
    }
    const QString user = signedInTenantUserUid.isEmpty() ? QStringLiteral("-") : signedInTenantUserUid;
    return QStringList{tenantUid, QStringLiteral("-"),     tenantUserUid.value_or(QStringLiteral("-")),
                       stores,    memberName(reportBasis), user}
        .join(u'|');
}

// Answers from the kept report when it fits, and otherwise asks the backend and keeps the new
// result. There is one slot, so asking for A, then B, then A again makes three backend calls.
QCoro::Task<StoreTurnoverResponse> ReportsRepository::getTurnoverReportForStores(api::DateTime fromDate,
                                                                                 QString tenantUid,
                                                                                 api::DateTime toDate,
                                                                                 StoreTurnoverOptions options) const
{
    // Taken before the request starts, so the report is stored under the user who asked for it,
    // even if another user signs in while the call is running.
    const QString scope = turnoverScope(tenantUid, options.tenantUserUid, options.storeUids, options.reportBasis,
                                        signedInTenantUserUid());
    const auto& kept = m_cache->report;
    // The test of kept must stay ahead of the ones that dereference it. Turning useCacheIfValid
    // off skips the lookup alone: the fresh report still replaces the kept one.
    if (options.useCacheIfValid && kept && !kept->isExpired() && kept->value.isDateRangesTheSame(fromDate, toDate)
        && m_cache->scope == scope) {
        // Hands out a copy and leaves the entry as it is, so a hit does not extend its lifetime.
        const StoreTurnoverResponse hit = kept->value;
        co_return hit;
    }
    // Captures the api, the cache pointer and the arguments by value. The cache therefore stays
    // alive until the result is stored, even if the repository is destroyed first.
    auto task = guarded<StoreTurnoverResponse>([coreApi = m_api, cache = m_cache, scope, fromDate, tenantUid, toDate,
                                                options]() -> QCoro::Task<StoreTurnoverResponse> {
        auto call =
            coreApi->getTurnoverReportForStores(tenantUid, fromDate, toDate, toTallyraCoreEnum(options.reportBasis),
                                                options.tenantUserUid, options.storeUids);
        const auto wire = co_await std::move(call);
        // The requested dates go into the report along with the response, as a later lookup asks
        // the report itself whether its date range is the same.
        StoreTurnoverResponse report = StoreTurnoverResponse::fromTallyraCore(wire, fromDate, toDate);
        // Reached after the call and the conversion have succeeded; an exception from either
        // leaves the previous report and scope in place. Nothing is awaited between the two
        // writes, so no other coroutine on this thread sees a new report with an old scope. When
        // two requests overlap, the one that finishes last is kept.
        cache->report.emplace(report);
        cache->scope = scope;
        co_return report;
    });
    StoreTurnoverResponse report = co_await std::move(task);
    co_return report;
}

QCoro::Task<TenantUserReportTurnoverResponse>
ReportsRepository::getTurnoverReportForUsers(api::DateTime fromDate, QString storeUid, QString tenantUid,
                                             api::DateTime toDate, TurnoverReportBasisENUM reportBasis) const
{
    // The conversion gets no dates here, so callApi is enough. Nothing is cached, and each call
    // reaches for the backend.
    return callApi<TenantUserReportTurnoverResponse>(&api::CoreApi::getTurnoverReportForUsers, tenantUid, storeUid,
                                                     fromDate, toDate, toTallyraCoreEnum(reportBasis));
}

QCoro::Task<ProductGroupTurnoverResponse>
ReportsRepository::getTurnoverReportForRootProductGroups(api::DateTime fromDate, TurnoverReportBasisENUM reportBasis,
                                                         QString storeUid, QString tenantUid, api::DateTime toDate,
                                                         std::optional<QString> tenantUserUid) const
{
    // Runs its own coroutine so that fromDate and toDate can be handed to the conversion next to
    // the response.
    return guarded<ProductGroupTurnoverResponse>([coreApi = m_api, fromDate, reportBasis, storeUid, tenantUid, toDate,
                                                  tenantUserUid]() -> QCoro::Task<ProductGroupTurnoverResponse> {
        auto call = coreApi->getTurnoverReportForRootProductGroups(tenantUid, storeUid, fromDate, toDate,
                                                                   toTallyraCoreEnum(reportBasis), tenantUserUid);
        const auto wire = co_await std::move(call);
        co_return ProductGroupTurnoverResponse::fromTallyraCore(wire, fromDate, toDate);
    });
}

// Same result type as the root level, but narrowed by productGroupUid, which goes between the
// store and the dates in the api call.
QCoro::Task<ProductGroupTurnoverResponse> ReportsRepository::getTurnoverReportForProductGroups(
    api::DateTime fromDate, QString productGroupUid, TurnoverReportBasisENUM reportBasis, QString storeUid,
    QString tenantUid, std::optional<QString> tenantUserUid, api::DateTime toDate) const
{
    return guarded<ProductGroupTurnoverResponse>([coreApi = m_api, fromDate, productGroupUid, reportBasis, storeUid,
                                                  tenantUid, tenantUserUid,
                                                  toDate]() -> QCoro::Task<ProductGroupTurnoverResponse> {
        auto call = coreApi->getTurnoverReportForProductGroup(tenantUid, storeUid, productGroupUid, fromDate, toDate,
                                                              toTallyraCoreEnum(reportBasis), tenantUserUid);
        const auto wire = co_await std::move(call);
        co_return ProductGroupTurnoverResponse::fromTallyraCore(wire, fromDate, toDate);
    });
}

// One level further down, the products of a group. This conversion takes the response alone, so
// the resulting report is not given the requested dates.
QCoro::Task<TurnoverResponse> ReportsRepository::getTurnoverReportForProducts(
    api::DateTime fromDate, QString productGroupUid, TurnoverReportBasisENUM reportBasis, QString storeUid,
    QString tenantUid, std::optional<QString> tenantUserUid, api::DateTime toDate) const
{
    return guarded<TurnoverResponse>([coreApi = m_api, fromDate, productGroupUid, reportBasis, storeUid, tenantUid,
                                      tenantUserUid, toDate]() -> QCoro::Task<TurnoverResponse> {
        auto call = coreApi->getTurnoverReportForProducts(tenantUid, storeUid, productGroupUid, fromDate, toDate,
                                                          toTallyraCoreEnum(reportBasis), tenantUserUid);
        const auto wire = co_await std::move(call);
        co_return TurnoverResponse::fromTallyraCore(wire);
    });
}

// The narrowest level: the call takes both the group's and the product's uid, in that order.
QCoro::Task<TurnoverResponse>
ReportsRepository::getTurnoverReportForOrders(api::DateTime fromDate, QString productGroupUid, QString productUid,
                                              TurnoverReportBasisENUM reportBasis, QString storeUid, QString tenantUid,
                                              std::optional<QString> tenantUserUid, api::DateTime toDate) const
{
    return guarded<TurnoverResponse>([coreApi = m_api, fromDate, productGroupUid, productUid, reportBasis, storeUid,
                                      tenantUid, tenantUserUid, toDate]() -> QCoro::Task<TurnoverResponse> {
        auto call = coreApi->getTurnoverReportForOrders(tenantUid, storeUid, productGroupUid, productUid, fromDate,
                                                        toDate, toTallyraCoreEnum(reportBasis), tenantUserUid);
        const auto wire = co_await std::move(call);
        co_return TurnoverResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<Base64EncodedFile> ReportsRepository::getZReport(api::DateTime day, QString storeUid, QString tenantUid,
                                                             QString tillUid) const
{
    // The till comes before the day in the api call, although it is the last parameter here.
    return callApi<Base64EncodedFile>(&api::CoreApi::getXZReportAsFile, tenantUid, storeUid, tillUid, day);
}

QCoro::Task<Base64EncodedFile> ReportsRepository::getCashControlPerTillAndPaymentmethodAsFile(api::DateTime day,
                                                                                              QString storeUid,
                                                                                              QString tenantUid) const
{
    // Takes no till uid; the request names just the store and the day.
    return callApi<Base64EncodedFile>(&api::CoreApi::getCashControlPerTillAndPaymentmethodAsFile, tenantUid, storeUid,
                                      day);
}

} // namespace tallyra
