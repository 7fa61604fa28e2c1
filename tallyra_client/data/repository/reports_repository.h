#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/payment_enums.h"
#include "data/repository/core_api_repository.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

struct Base64EncodedFile;
struct ProductGroupTurnoverResponse;
struct StoreTurnoverResponse;
struct TenantUserReportTurnoverResponse;
struct TurnoverResponse;

struct StoreTurnoverOptions {
    TurnoverReportBasisENUM reportBasis = TurnoverReportBasisENUM::settled;
    // None: every store the user may see.
    std::optional<QList<QString>> storeUids;
    std::optional<QString> tenantUserUid;
    // False asks the backend even when the kept report would answer.
    bool useCacheIfValid = true;
};

// The turnover report at its levels and the X/Z and cash control reports as files. Keeps the last
// store-level report of the signed-in user for ten minutes.
class ReportsRepository : public CoreApiRepository {
public:
    explicit ReportsRepository(std::shared_ptr<const api::CoreApi> api);
    ~ReportsRepository();

    QCoro::Task<StoreTurnoverResponse> getTurnoverReportForStores(api::DateTime fromDate, QString tenantUid,
                                                                  api::DateTime toDate,
                                                                  StoreTurnoverOptions options = {}) const;
    QCoro::Task<TenantUserReportTurnoverResponse>
    getTurnoverReportForUsers(api::DateTime fromDate, QString storeUid, QString tenantUid, api::DateTime toDate,
                              TurnoverReportBasisENUM reportBasis = TurnoverReportBasisENUM::settled) const;
    QCoro::Task<ProductGroupTurnoverResponse>
    getTurnoverReportForRootProductGroups(api::DateTime fromDate, TurnoverReportBasisENUM reportBasis, QString storeUid,
                                          QString tenantUid, api::DateTime toDate,
                                          std::optional<QString> tenantUserUid = std::nullopt) const;
    // The subgroups of one group.
    QCoro::Task<ProductGroupTurnoverResponse>
    getTurnoverReportForProductGroups(api::DateTime fromDate, QString productGroupUid,
                                      TurnoverReportBasisENUM reportBasis, QString storeUid, QString tenantUid,
                                      std::optional<QString> tenantUserUid, api::DateTime toDate) const;
    QCoro::Task<TurnoverResponse> getTurnoverReportForProducts(api::DateTime fromDate, QString productGroupUid,
                                                               TurnoverReportBasisENUM reportBasis, QString storeUid,
                                                               QString tenantUid, std::optional<QString> tenantUserUid,
                                                               api::DateTime toDate) const;
    QCoro::Task<TurnoverResponse> getTurnoverReportForOrders(api::DateTime fromDate, QString productGroupUid,
                                                             QString productUid, TurnoverReportBasisENUM reportBasis,
                                                             QString storeUid, QString tenantUid,
                                                             std::optional<QString> tenantUserUid,
                                                             api::DateTime toDate) const;
    // The day goes as year-month-day.
    QCoro::Task<Base64EncodedFile> getZReport(api::DateTime day, QString storeUid, QString tenantUid,
                                              QString tillUid) const;
    QCoro::Task<Base64EncodedFile> getCashControlPerTillAndPaymentmethodAsFile(api::DateTime day, QString storeUid,
                                                                               QString tenantUid) const;

    // The cache key of a store-level report: tenant, "-", seller, the sorted stores without
    // duplicates, the basis and the signed-in tenant user, joined by "|".
    static QString turnoverScope(const QString& tenantUid, const std::optional<QString>& tenantUserUid,
                                 const std::optional<QList<QString>>& storeUids, TurnoverReportBasisENUM reportBasis,
                                 const QString& signedInTenantUserUid);

    struct StoreReportCache;

private:
    std::shared_ptr<StoreReportCache> m_cache;
};

} // namespace tallyra
