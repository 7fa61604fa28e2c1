#pragma once

// The workshop overview's figures: how many cases each to-do and completed list, each open state
// and each saved list shown as a card holds, counted in keyed batches of at most 20 queries.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

class ServiceRepository;
struct ServiceStore;

// The count key of a built-in list ("workspace.open.mine", ...).
QString serviceOverviewCountKey(ServiceBuiltInListENUM list);
// "now.state." and the state's wire value.
QString serviceOverviewOpenStateCountKey(ServiceStateENUM state);

// The to-do lists in their order: the other-store lists only with other stores, the received
// list with other stores or external workshops.
QList<ServiceBuiltInListENUM> serviceOverviewToDoLists(bool hasExternalWorkshops, const QList<QString>& otherStoreUids);
// One keyed query a list; "mine" is left out for a user without a tenant user uid.
QList<ServiceOrderCountRequest> serviceOverviewBuiltInCountQueries(const QList<ServiceBuiltInListENUM>& lists,
                                                                   const QDateTime& now,
                                                                   const QList<QString>& otherStoreUids,
                                                                   const QString& storeUid,
                                                                   const QString& tenantUserUid, const QTimeZone& zone);
// Every state but complete and cancelled, in their order.
QList<ServiceStateENUM> serviceOverviewOpenStates();
QList<ServiceOrderCountRequest> serviceOverviewOpenStateCountQueries(const QString& storeUid);
// "now.open": every open case of the store, whatever its state; a state the client does not know
// (a newer backend's) is counted here and in no state row.
QString serviceOverviewOpenCountKey();
ServiceOrderCountRequest serviceOverviewOpenCountQuery(const QString& storeUid);
QList<ServiceSavedList> serviceOverviewSavedListCards(const QList<ServiceSavedList>& savedLists);
// Consecutive batches of at most 20, in order.
QList<QList<ServiceOrderCountRequest>> serviceOverviewCountBatches(const QList<ServiceOrderCountRequest>& queries);
// A refusal with status 400 or 404: the stored filters name something that is gone.
bool serviceOverviewIsBrokenListRefusal(const std::exception_ptr& error);

// What one counting run found.
struct ServiceOverviewCountAnswer {
    QMap<QString, qint64> counts;
    QMap<QString, QString> brokenSavedLists;
    std::optional<QString> builtInsCountsFailure;
    std::optional<QString> savedListsCountsFailure;

    bool operator==(const ServiceOverviewCountAnswer&) const = default;
};

// Counts one batch; throws what the backend refused.
using ServiceOverviewCountFunction = std::function<QCoro::Task<ServiceOrderCounts>(QList<ServiceOrderCountRequest>)>;

// Asks every batch at once; a batch refused for a broken saved list asks its other queries again
// together and each saved list alone. Answers are taken by key, only the batch's own.
QCoro::Task<ServiceOverviewCountAnswer> countServiceOverview(QList<ServiceOrderCountRequest> builtInQueries,
                                                             ServiceOverviewCountFunction count,
                                                             QList<ServiceOrderCountRequest> savedListQueries);

// The open states' rows: every state, atExternalWorkshop only with a count above 0, then the open
// cases in none of them (state unknown) when there are any.
struct ServiceOverviewOpenStateRow {
    // unknown: the row of the other states.
    ServiceStateENUM state = ServiceStateENUM::unknown;
    std::optional<qint64> count;

    bool operator==(const ServiceOverviewOpenStateRow&) const = default;
};

QList<ServiceOverviewOpenStateRow> serviceOverviewOpenStateRows(const std::optional<QMap<QString, qint64>>& counts);
// The count of every open case; none without it.
std::optional<qint64> serviceOverviewOpenStatesTotal(const std::optional<QMap<QString, qint64>>& counts);
// The row's count over the largest of the rows; 0 without a count.
double serviceOverviewOpenStateBarFraction(const ServiceOverviewOpenStateRow& row,
                                           const QList<ServiceOverviewOpenStateRow>& rows);

struct ServiceOverviewCountsState {
    // The tenant's service stores other than the user's; read once and kept.
    AsyncData<QList<QString>> otherStoreUids;
    AsyncData<bool> hasExternalWorkshops;
    // Read again on every refresh.
    AsyncData<QList<ServiceSavedList>> savedLists;
    AsyncData<QMap<QString, qint64>> counts;
    QMap<QString, QString> brokenSavedLists;
    std::optional<QString> builtInsCountsFailure;
    std::optional<QString> savedListsCountsFailure;
    bool isReading = false;

    QList<ServiceBuiltInListENUM> toDoLists() const;
    // The to-do lists, then the three completed ones.
    QList<ServiceBuiltInListENUM> builtInLists() const;
    QList<ServiceSavedList> savedListCards() const;

    std::optional<qint64> countFor(const QString& key) const;
    bool showsSavedLists() const;
    std::optional<QString> builtInsFailureMessage() const;
    std::optional<QString> openStatesFailureMessage() const;
    std::optional<QString> savedListsFailureMessage() const;
    QList<ServiceOverviewOpenStateRow> openStateRows() const { return serviceOverviewOpenStateRows(counts.data); }

    ServiceOverviewCountsState copyWith(std::optional<AsyncData<QList<QString>>> otherStoreUids = std::nullopt,
                                        std::optional<AsyncData<bool>> hasExternalWorkshops = std::nullopt,
                                        std::optional<AsyncData<QList<ServiceSavedList>>> savedLists = std::nullopt,
                                        std::optional<AsyncData<QMap<QString, qint64>>> counts = std::nullopt,
                                        std::optional<QMap<QString, QString>> brokenSavedLists = std::nullopt,
                                        std::optional<Wrapped<QString>> builtInsCountsFailure = std::nullopt,
                                        std::optional<Wrapped<QString>> savedListsCountsFailure = std::nullopt,
                                        std::optional<bool> isReading = std::nullopt) const;

    bool operator==(const ServiceOverviewCountsState&) const = default;
};

// The backend reads of the overview; of() binds them to the repository.
struct ServiceOverviewCountsBackend {
    std::function<QCoro::Task<QList<ServiceStore>>(QString tenantUid)> listServiceOrderStores;
    std::function<QCoro::Task<bool>(QString tenantUid)> hasExternalWorkshops;
    std::function<QCoro::Task<QList<ServiceSavedList>>(QString tenantUid)> listAllServiceSavedLists;
    std::function<QCoro::Task<ServiceOrderCounts>(ServiceOrderCountsRequest request, QString tenantUid)>
        getCountOfServiceOrders;

    static ServiceOverviewCountsBackend of(const ServiceRepository& service);
};

class ServiceOverviewCountsCubit : public Cubit<ServiceOverviewCountsState> {
public:
    // Reads at once.
    static std::shared_ptr<ServiceOverviewCountsCubit> create(ServiceOverviewCountsBackend backend, QString storeUid,
                                                              QTimeZone zone, TallyraUser user,
                                                              std::function<QDateTime()> now = {});
    ServiceOverviewCountsCubit(ServiceOverviewCountsBackend backend, QString storeUid, QTimeZone zone, TallyraUser user,
                               std::function<QDateTime()> now = {});

    const TallyraUser& user() const { return m_user; }
    const QString& storeUid() const { return m_storeUid; }

    // Both read again; a newer read overtakes an older one.
    QCoro::Task<void> onRefreshed();
    QCoro::Task<void> onRetried();

private:
    QCoro::Task<void> read();
    QCoro::Task<AsyncData<QList<QString>>> readOtherStoreUids() const;

    ServiceOverviewCountsBackend m_backend;
    QString m_storeUid;
    QTimeZone m_zone;
    TallyraUser m_user;
    std::function<QDateTime()> m_now;
    int m_generation = 0;
    // Saved lists the backend refused to count, with the filters and text it refused: not asked
    // again until their filters change.
    QMap<QString, std::pair<ServiceSavedList, QString>> m_broken;
};

} // namespace tallyra
