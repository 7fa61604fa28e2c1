/*
 * Turns the filter of the orders table into a search, and turns a stored list request back into a
 * filter. A filter made from a list carries two things: fields unpacked from the request, and the
 * request itself. While that request is present, toSearch and readyAtEstimateBounds read it
 * instead of the fields, so edited fields shape the search only after both list members are empty.
 * Created and finished days travel as plain calendar dates, whereas the ready estimate travels as
 * instants and needs a time zone in both directions.
 */
#include "service/service_orders/service_orders_filter.h"

#include <set>

#include "tallyra_api/wire/date_time.h"

namespace tallyra {

namespace ServiceOrderSortByENUMX {
// Compares the text with the sort key of each member. Text that matches none gives no value, which
// fromSavedList relies on to keep its default order.
std::optional<ServiceOrderSortByENUM> fromValue(const QString& text)
{
    for (const ServiceOrderSortByENUM member : values())
        if (sortKey(member) == text)
            return member;
    return std::nullopt;
}
} // namespace ServiceOrderSortByENUMX

namespace {

// An empty list means no condition, so it becomes an absent value rather than a condition that
// lists nothing.
template <class T>
std::optional<QList<T>> listOrNone(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

// Same rule as listOrNone, but the set also drops duplicates and orders the members by value, so
// the order of selection is lost.
template <class T>
std::optional<std::set<T>> setOrNone(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return std::set<T>(list.begin(), list.end());
}

// Null and empty text both count as no condition; text made of spaces is still passed on.
std::optional<QString> textOrNone(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The calendar date of a day as the request carries it.
std::optional<api::DateTime> dateOnly(const std::optional<QDateTime>& day)
{
    if (!day)
        return std::nullopt;
    // The date is read as the value itself shows it, without a zone conversion. Going through UTC
    // first would turn midnight of 5 March at UTC+2 into 4 March.
    const QDate d = day->date();
    return api::DateTime::local(d.year(), d.month(), d.day());
}

// Unlike dateOnly this keeps the moment: the value is converted to UTC, so its calendar day may
// change.
std::optional<api::DateTime> instant(const std::optional<QDateTime>& value)
{
    if (!value)
        return std::nullopt;
    return api::DateTime::fromQDateTime(value->toUTC());
}

std::optional<QDateTime> qInstant(const std::optional<api::DateTime>& value)
{
    if (!value)
        return std::nullopt;
    return value->toQDateTime();
}

// A wire date as the local-flagged midnight of its calendar day.
std::optional<QDateTime> wireDay(const std::optional<api::DateTime>& value)
{
    if (!value)
        return std::nullopt;
    // Without a zone argument the result is in local time, so dateOnly reads the same year, month
    // and day back from it.
    return QDateTime(QDate(value->year(), value->month(), value->day()), QTime(0, 0));
}

// Client must be named by the caller because it appears only in the return type; Wire is deduced.
// An absent list becomes an empty one, the reverse of listOrNone.
template <class Client, class Wire>
QList<Client> clientMembers(const std::optional<QList<Wire>>& wire)
{
    QList<Client> members;
    if (wire)
        for (const Wire member : *wire)
            members.append(toClientEnum(member));
    return members;
}

// One missing end leaves the range open on that side. With both missing there is no range at all,
// which keeps activeFiltersCount from counting an empty one.
std::optional<DateRange> customRange(std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    if (!start && !end)
        return std::nullopt;
    return DateRange{DateRangeIntervalTypeENUM::custom, std::move(start), std::move(end)};
}

} // namespace

ServiceOrdersFilter ServiceOrdersFilter::initial(const QString& storeUid)
{
    ServiceOrdersFilter filter;
    filter.defaultCaseStoreUid = storeUid;
    filter.caseStoreUids = {storeUid};
    return filter;
}

// Absent lists and texts become empty and absent flags become false. The request's own query is
// not taken over, since a filter has no place for it here; toSearch receives the query separately.
ServiceOrdersFilter serviceOrdersFilterFromRequest(const api::ServiceOrderSearchRequestSchema& request,
                                                   const QString& defaultCaseStoreUid, ServiceOrderSortByENUM sortBy,
                                                   SortDirectionENUM sortDirection, const QTimeZone& zone,
                                                   std::optional<ServiceOrdersBuiltInList> builtInList,
                                                   std::optional<ServiceSavedList> savedList)
{
    ServiceOrdersFilter f;
    f.defaultCaseStoreUid = defaultCaseStoreUid;
    f.sortBy = sortBy;
    f.sortDirection = sortDirection;
    f.builtInList = std::move(builtInList);
    f.savedList = std::move(savedList);
    f.caseStoreUids = request.caseStoreUids.value_or(QList<QString>{});
    f.storeUids = request.storeUids.value_or(QList<QString>{});
    f.workshopStoreUids = request.workshopStoreUids.value_or(QList<QString>{});
    f.locationStoreUids = request.locationStoreUids.value_or(QList<QString>{});
    f.createdFromStoreUids = request.createdFromStoreUids.value_or(QList<QString>{});
    f.serviceStatusUids = request.serviceStatusUids.value_or(QList<QString>{});
    f.serviceTypeUids = request.serviceTypeUids.value_or(QList<QString>{});
    f.serviceJobTypeUids = request.serviceJobTypeUids.value_or(QList<QString>{});
    f.assignedUserUids = request.assignedUserUids.value_or(QList<QString>{});
    f.productUids = request.productUids.value_or(QList<QString>{});
    f.serviceStates = clientMembers<ServiceStateENUM>(request.serviceStates);
    f.priorities = clientMembers<PriorityENUM>(request.priorities);
    f.coverages = clientMembers<ServiceOrderCoverageENUM>(request.coverages);
    f.paymentStates = clientMembers<ServiceOrderPaymentStateENUM>(request.paymentStates);
    if (request.formValueFilters)
        for (const auto& wire : *request.formValueFilters)
            f.formValueFilters.append(ServiceOrderFormValueFilter::fromTallyraCore(wire));
    f.inTransit = request.inTransit.value_or(false);
    // An absent flag reads as not open, which activeFiltersCount counts as an active condition.
    f.open = request.open.value_or(false);
    f.overdue = request.overdue.value_or(false);
    f.serial = request.serial.value_or(QString());
    f.claimNumber = request.claimNumber.value_or(QString());
    f.externalSalesOrderNumber = request.externalSalesOrderNumber.value_or(QString());
    f.externalServiceNumber = request.externalServiceNumber.value_or(QString());
    f.createdAt = customRange(wireDay(request.fromCreatedDate), wireDay(request.toCreatedDate));
    f.finishedAt = customRange(wireDay(request.fromFinishedDate), wireDay(request.toFinishedDate));
    // The ready estimate is an instant, so its day depends on the zone. At UTC+2, 7 May starts at
    // 22:00 UTC on 6 May; taking the UTC date would show the day before.
    auto readyDay = [&](const std::optional<api::DateTime>& v) -> std::optional<QDateTime> {
        if (!v)
            return std::nullopt;
        return zonedDay(v->toQDateTime(), zone);
    };
    f.readyAtEstimate = customRange(readyDay(request.fromReadyAtEstimate), readyDay(request.toReadyAtEstimate));
    return f;
}

ServiceOrdersFilter ServiceOrdersFilter::fromBuiltInList(ServiceBuiltInListENUM list,
                                                         const QString& defaultCaseStoreUid,
                                                         const ServiceOrderSearch& search,
                                                         ServiceOrderSortByENUM sortBy, SortDirectionENUM sortDirection,
                                                         const QTimeZone& zone)
{
    // Converted once and used twice, so the fields shown and the request kept for sending describe
    // the same search.
    const api::ServiceOrderSearchRequestSchema request = search.toTallyraCore();
    return serviceOrdersFilterFromRequest(request, defaultCaseStoreUid, sortBy, sortDirection, zone,
                                          ServiceOrdersBuiltInList{list, request}, std::nullopt);
}

ServiceOrdersFilter ServiceOrdersFilter::fromSavedList(const ServiceSavedList& savedList,
                                                       const QString& defaultCaseStoreUid, const QTimeZone& zone)
{
    ServiceOrderSortByENUM sortBy = ServiceOrderSortByENUM::createdAt;
    SortDirectionENUM direction = SortDirectionENUM::desc;
    // The saved direction counts only together with a known key. An unknown key saved as ascending
    // still gives createdAt descending, and a known key with an unknown direction is sorted
    // descending.
    if (const auto known = ServiceOrderSortByENUMX::fromValue(savedList.sortBy)) {
        sortBy = *known;
        if (savedList.sortDirection != SortDirectionENUM::unknown)
            direction = savedList.sortDirection;
    }
    return serviceOrdersFilterFromRequest(savedList.filters, defaultCaseStoreUid, sortBy, direction, zone, std::nullopt,
                                          savedList);
}

// Counts conditions, not chosen values: three statuses plus overdue add two. A filter that is not
// open adds one, because open is the state that counts as unfiltered.
int ServiceOrdersFilter::activeFiltersCount() const
{
    const bool conditions[] = {
        !open,
        !hasDefaultCaseStore(),
        !storeUids.isEmpty(),
        !workshopStoreUids.isEmpty(),
        !locationStoreUids.isEmpty(),
        inTransit,
        !serviceStatusUids.isEmpty(),
        !serviceStates.isEmpty(),
        !serviceTypeUids.isEmpty(),
        !serviceJobTypeUids.isEmpty(),
        !priorities.isEmpty(),
        !coverages.isEmpty(),
        !paymentStates.isEmpty(),
        !assignedUserUids.isEmpty(),
        !createdFromStoreUids.isEmpty(),
        createdAt.has_value(),
        readyAtEstimate.has_value(),
        finishedAt.has_value(),
        overdue,
        !serial.isEmpty(),
        !claimNumber.isEmpty(),
        !externalSalesOrderNumber.isEmpty(),
        !externalServiceNumber.isEmpty(),
        !productUids.isEmpty(),
        !formValueFilters.isEmpty(),
    };
    // Adding or removing a condition above stops the build until this number is changed too.
    static_assert(std::size(conditions) == 25);
    int count = 0;
    for (const bool c : conditions)
        count += c ? 1 : 0;
    return count;
}

// A saved list takes precedence over a built-in one. The pointer leads into this filter's own
// members, so it must not outlive the filter or a change of its list.
const api::ServiceOrderSearchRequestSchema* ServiceOrdersFilter::listRequest() const
{
    if (savedList)
        return &savedList->filters;
    if (builtInList)
        return &builtInList->filters;
    return nullptr;
}

ServiceOrderSearch ServiceOrdersFilter::toSearch(const QString& query, const QTimeZone& zone,
                                                 const std::optional<ServiceTimeWindow>& window) const
{
    ServiceOrderSearch search;
    search.query = textOrNone(query);
    if (const api::ServiceOrderSearchRequestSchema* stored = listRequest()) {
        // Works on a copy, so the filter's stored request stays unchanged. The typed query
        // replaces the stored one even when it is empty.
        api::ServiceOrderSearchRequestSchema request = *stored;
        request.query = search.query;
        search.savedListRequest = request;
        // The window is set beside the request copy, whose own bounds stay as stored. It is not
        // narrowed here; readyAtEstimateOverlap computes the part common to both.
        if (window) {
            search.fromReadyAtEstimate = instant(window->start);
            search.toReadyAtEstimate = instant(window->end);
        }
        return search;
    }

    search.open = open;
    search.caseStoreUids = listOrNone(caseStoreUids);
    search.storeUids = listOrNone(storeUids);
    search.workshopStoreUids = listOrNone(workshopStoreUids);
    search.locationStoreUids = listOrNone(locationStoreUids);
    search.createdFromStoreUids = listOrNone(createdFromStoreUids);
    search.serviceStatusUids = listOrNone(serviceStatusUids);
    search.serviceStates = listOrNone(serviceStates);
    search.serviceTypeUids = listOrNone(serviceTypeUids);
    search.serviceJobTypeUids = listOrNone(serviceJobTypeUids);
    search.priorities = setOrNone(priorities);
    search.coverages = setOrNone(coverages);
    search.paymentStates = setOrNone(paymentStates);
    search.assignedUserUids = listOrNone(assignedUserUids);
    search.productUids = listOrNone(productUids);
    search.formValueFilters = listOrNone(formValueFilters);
    // Set only when true, so an unset flag leaves the search's default in place, whereas open and
    // overdue are assigned either way.
    if (inTransit)
        search.inTransit = true;
    if (createdAt) {
        search.fromCreatedDate = dateOnly(createdAt->start);
        search.toCreatedDate = dateOnly(createdAt->end);
    }
    if (finishedAt) {
        search.fromFinishedDate = dateOnly(finishedAt->start);
        search.toFinishedDate = dateOnly(finishedAt->end);
    }
    // A given window replaces the filter's own ready estimate range rather than being combined
    // with it.
    if (window) {
        search.fromReadyAtEstimate = instant(window->start);
        search.toReadyAtEstimate = instant(window->end);
    } else if (readyAtEstimate) {
        const auto [from, to] = readyAtEstimateBounds(zone);
        search.fromReadyAtEstimate = instant(from);
        search.toReadyAtEstimate = instant(to);
    }
    search.overdue = overdue;
    search.serial = textOrNone(serial);
    search.claimNumber = textOrNone(claimNumber);
    search.externalSalesOrderNumber = textOrNone(externalSalesOrderNumber);
    search.externalServiceNumber = textOrNone(externalServiceNumber);
    return search;
}

std::pair<std::optional<QDateTime>, std::optional<QDateTime>>
ServiceOrdersFilter::readyAtEstimateBounds(const QTimeZone& zone) const
{
    // Stored bounds are returned as the exact instants they hold, without rounding to whole days,
    // and the zone plays no part.
    if (const api::ServiceOrderSearchRequestSchema* stored = listRequest())
        return {qInstant(stored->fromReadyAtEstimate), qInstant(stored->toReadyAtEstimate)};
    if (!readyAtEstimate)
        return {};
    // Whole days are widened to instants, with both days included. At UTC+2, 6 to 7 May runs from
    // 22:00 UTC on 5 May to 21:59:59.999 UTC on 7 May. A missing side stays open.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    if (readyAtEstimate->start)
        from = zonedStartOfDay(*readyAtEstimate->start, zone);
    if (readyAtEstimate->end)
        to = zonedLastMillisecondOfDay(*readyAtEstimate->end, zone);
    return {from, to};
}

// Takes the later start and the earlier end; an open bound leaves the window's edge. A window of
// 8:00 to 16:00 with a filter from 12:00 gives 12:00 to 16:00.
std::optional<ServiceTimeWindow> ServiceOrdersFilter::readyAtEstimateOverlap(const ServiceTimeWindow& window,
                                                                             const QTimeZone& zone) const
{
    const auto [from, to] = readyAtEstimateBounds(zone);
    const QDateTime start = from && *from > window.start ? *from : window.start;
    const QDateTime end = to && *to < window.end ? *to : window.end;
    // With a filter from 17:00 that window would end before it starts, so there is no overlap.
    // Touching at a single instant still counts and gives a window of zero length.
    if (end < start)
        return std::nullopt;
    return ServiceTimeWindow{start, end};
}

} // namespace tallyra
