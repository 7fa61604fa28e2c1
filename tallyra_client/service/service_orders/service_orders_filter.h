#pragma once

// Which cases the service workspace lists: the criteria of the filter dialog, or a built-in or
// saved list whose stored request is searched as it is.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/enums/service_enums.h"
#include "core/lists/sort_direction.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_form.h"
#include "data/models/service/service_order_search.h"
#include "data/models/service/service_saved_list.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"

namespace tallyra {

namespace ServiceOrderSortByENUMX {
// The member whose value text is `text`; none for any other text (a saved list may hold anything).
std::optional<ServiceOrderSortByENUM> fromValue(const QString& text);
} // namespace ServiceOrderSortByENUMX

// A built-in list with the request its search converts to.
struct ServiceOrdersBuiltInList {
    ServiceBuiltInListENUM list = ServiceBuiltInListENUM::mine;
    api::ServiceOrderSearchRequestSchema filters;

    bool operator==(const ServiceOrdersBuiltInList&) const = default;
};

// A span of time between two instants (the week view's days).
struct ServiceTimeWindow {
    QDateTime start;
    QDateTime end;

    bool operator==(const ServiceTimeWindow&) const = default;
};

struct ServiceOrdersFilter {
    // The store the signed-in user works at.
    QString defaultCaseStoreUid;
    // Stores that own the case; empty means all stores.
    QList<QString> caseStoreUids;
    QList<QString> storeUids;
    QList<QString> workshopStoreUids;
    // Stores where the unit is.
    QList<QString> locationStoreUids;
    bool inTransit = false;
    bool open = true;
    QList<QString> serviceStatusUids;
    QList<ServiceStateENUM> serviceStates;
    QList<QString> serviceTypeUids;
    QList<QString> serviceJobTypeUids;
    QList<PriorityENUM> priorities;
    QList<ServiceOrderCoverageENUM> coverages;
    QList<ServiceOrderPaymentStateENUM> paymentStates;
    // An empty uid stands for the unassigned cases.
    QList<QString> assignedUserUids;
    QList<QString> createdFromStoreUids;
    // Calendar-day ranges.
    std::optional<DateRange> createdAt;
    std::optional<DateRange> readyAtEstimate;
    std::optional<DateRange> finishedAt;
    bool overdue = false;
    QString serial;
    QString claimNumber;
    QString externalSalesOrderNumber;
    QString externalServiceNumber;
    QList<QString> productUids;
    // At most one per field key.
    QList<ServiceOrderFormValueFilter> formValueFilters;
    ServiceOrderSortByENUM sortBy = ServiceOrderSortByENUM::createdAt;
    SortDirectionENUM sortDirection = SortDirectionENUM::desc;
    std::optional<ServiceSavedList> savedList;
    std::optional<ServiceOrdersBuiltInList> builtInList;

    // Open cases of the user's store.
    static ServiceOrdersFilter initial(const QString& storeUid);
    static ServiceOrdersFilter fromBuiltInList(ServiceBuiltInListENUM list, const QString& defaultCaseStoreUid,
                                               const ServiceOrderSearch& search, ServiceOrderSortByENUM sortBy,
                                               SortDirectionENUM sortDirection, const QTimeZone& zone);
    // A sort key other than the four sorts by creation, newest first.
    static ServiceOrdersFilter fromSavedList(const ServiceSavedList& savedList, const QString& defaultCaseStoreUid,
                                             const QTimeZone& zone);

    bool hasDefaultCaseStore() const
    {
        return caseStoreUids.size() == 1 && caseStoreUids.front() == defaultCaseStoreUid;
    }
    bool hasAllCaseStores() const { return caseStoreUids.isEmpty(); }
    // The criteria set, of the 25 the dialog offers; sort and list links do not count.
    int activeFiltersCount() const;
    bool hasFilters() const { return activeFiltersCount() > 0 || savedList || builtInList; }

    // Days are read on the zone's wall clock. A list's request is searched as stored but for the
    // query (removed when empty) and, with a window, its ready-at bounds.
    ServiceOrderSearch toSearch(const QString& query, const QTimeZone& zone,
                                const std::optional<ServiceTimeWindow>& readyAtEstimateWindow = std::nullopt) const;
    // What of the window the ready-at criterion leaves; none when nothing.
    std::optional<ServiceTimeWindow> readyAtEstimateOverlap(const ServiceTimeWindow& window,
                                                            const QTimeZone& zone) const;

    bool operator==(const ServiceOrdersFilter&) const = default;

private:
    const api::ServiceOrderSearchRequestSchema* listRequest() const;
    std::pair<std::optional<QDateTime>, std::optional<QDateTime>> readyAtEstimateBounds(const QTimeZone& zone) const;
};

// The filter a stored request means, for the dialog and the summary line.
ServiceOrdersFilter serviceOrdersFilterFromRequest(const api::ServiceOrderSearchRequestSchema& request,
                                                   const QString& defaultCaseStoreUid, ServiceOrderSortByENUM sortBy,
                                                   SortDirectionENUM sortDirection, const QTimeZone& zone,
                                                   std::optional<ServiceOrdersBuiltInList> builtInList,
                                                   std::optional<ServiceSavedList> savedList);

} // namespace tallyra
