#pragma once

// The signed-in user's saved lists of the service workspace: reading, creating, renaming,
// refiltering and deleting them, and a count of cases for the first 20, with the lists the backend
// can no longer count marked as broken.

#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_saved_list.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_orders/service_orders_filter.h"

namespace tallyra {

struct ServiceOrdersSavedListsState {
    // In the backend's order.
    AsyncData<QList<ServiceSavedList>> savedLists;
    // Cases per savedListUid.
    AsyncData<QMap<QString, qint64>> counts;
    // A create or rename; complete carries the stored list.
    AsyncState<ServiceSavedList> nameSaveState;
    // A delete (complete without a list) or a save of filters (with the stored list).
    AsyncState<std::optional<ServiceSavedList>> listChangeState;
    // Lists the backend refused to count, with its words.
    QMap<QString, QString> brokenSavedLists;
    // The first text of a list that failed alone for another reason.
    std::optional<QString> unreadCountsMessage;
    AsyncState<> savedListsRetry;

    std::optional<qint64> countFor(const QString& savedListUid) const;
    std::optional<QString> brokenMessageFor(const QString& savedListUid) const;
    std::optional<ServiceSavedList> savedListFor(const QString& savedListUid) const;
    bool hasSavedLists() const { return savedLists.data && !savedLists.data->isEmpty(); }
    // Counting as a whole failed, else the message of the lists counted alone.
    std::optional<QString> countsFailureMessage() const;

    ServiceOrdersSavedListsState
    copyWith(std::optional<AsyncData<QList<ServiceSavedList>>> savedLists = std::nullopt,
             std::optional<AsyncData<QMap<QString, qint64>>> counts = std::nullopt,
             std::optional<AsyncState<ServiceSavedList>> nameSaveState = std::nullopt,
             std::optional<AsyncState<std::optional<ServiceSavedList>>> listChangeState = std::nullopt,
             std::optional<QMap<QString, QString>> brokenSavedLists = std::nullopt,
             std::optional<Wrapped<QString>> unreadCountsMessage = std::nullopt,
             std::optional<AsyncState<>> savedListsRetry = std::nullopt) const;

    bool operator==(const ServiceOrdersSavedListsState&) const = default;
};

class ServiceOrdersSavedListsCubit : public Cubit<ServiceOrdersSavedListsState> {
public:
    // How many lists are counted.
    static constexpr int kCountedLists = 20;

    // Reads the lists and counts them at once.
    static std::shared_ptr<ServiceOrdersSavedListsCubit> create(ServiceRepository service, TallyraUser user);
    ServiceOrdersSavedListsCubit(ServiceRepository service, TallyraUser user);

    QCoro::Task<void> onInit();
    // Reads again while the lists stay shown; one at a time.
    QCoro::Task<void> onRetried();
    // One create or rename at a time. A create refused because the uid is stored already counts
    // as done: its first answer was lost, so the list is taken from the reloaded lists.
    QCoro::Task<void> onSavedListCreated(ServiceOrderSearch search, QString name, QString savedListUid,
                                         ServiceOrderSortByENUM sortBy, SortDirectionENUM sortDirection);
    // Sends the name only.
    QCoro::Task<void> onSavedListRenamed(ServiceSavedList savedList, QString name);
    // Keeps name, position and card flag.
    QCoro::Task<void> onSavedListFiltersSaved(ServiceSavedList savedList, ServiceOrderSearch search,
                                              ServiceOrderSortByENUM sortBy, SortDirectionENUM sortDirection);
    QCoro::Task<void> onSavedListDeleted(ServiceSavedList savedList);
    // Counts the first 20 lists; a newer run drops an older one's answers.
    QCoro::Task<void> onCountsRefreshed();

    void close() override;

private:
    QCoro::Task<AsyncData<QList<ServiceSavedList>>> readLists() const;
    QCoro::Task<void> reloadSavedLists();
    // After a write whose answer was lost: the lists are read again; while they still hold what they
    // held before, they are read again until the write lands or its time to land has passed.
    QCoro::Task<void> rereadAfterLostAnswer(std::exception_ptr failure, std::optional<QList<ServiceSavedList>> before);
    QCoro::Task<void> changeSavedList(std::function<QCoro::Task<std::optional<ServiceSavedList>>()> action);
    QCoro::Task<QMap<QString, qint64>> countOf(QList<ServiceSavedList> lists) const;
    QCoro::Task<void> countEachOf(QList<ServiceSavedList> lists, int generation, QMap<QString, QString> stillBroken);
    static bool isBrokenListRefusal(const std::exception_ptr& error);

    ServiceRepository m_service;
    TallyraUser m_user;
    LandingLook m_landingLook;
    int m_countGeneration = 0;
    // The filters each broken list was refused with: it is not counted again until they change.
    QMap<QString, api::ServiceOrderSearchRequestSchema> m_brokenFilters;
};

} // namespace tallyra
