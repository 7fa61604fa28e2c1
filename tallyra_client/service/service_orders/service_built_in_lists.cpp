/*
 * Turns each ready-made list into one ServiceOrderSearch and decides which lists are offered. A
 * search is put together from what the caller passes in: the moment, the zone, the store uids and
 * the user's uid. Offering and searching are separate steps, and the search does not check the
 * offer itself: the lists between stores copy the other stores' uids as given, even when there are
 * none. A caller therefore asks for the offer first.
 */
#include "service/service_orders/service_built_in_lists.h"

#include "core/time/date_utils.h"
#include "data/models/service/service_settings.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

namespace {

// The result is midnight in the computer's own time, so it only carries the date into the zoned
// day helpers and is not sent as a moment itself.
QDateTime dayOf(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

api::DateTime instant(const QDateTime& value) { return api::DateTime::fromQDateTime(value.toUTC()); }

// Keeps year, month and day as they are, with no shift to UTC as in instant(), so a finished date
// of 3 May stays 3 May in whatever zone the computer runs.
api::DateTime plainDate(const QDate& date) { return api::DateTime::local(date.year(), date.month(), date.day()); }

// Completed cases of the store finished in the last `days` calendar days, today included.
ServiceOrderSearch completedWithin(int days, const QString& storeUid, const QDate& today)
{
    ServiceOrderSearch search;
    search.storeUids = QList<QString>{storeUid};
    search.serviceStates = QList<ServiceStateENUM>{ServiceStateENUM::complete};
    // Today is one of the days, hence days - 1: 7 days on 10 March run from 4 to 10 March, and
    // with 1 day both ends are today.
    search.fromFinishedDate = plainDate(today.addDays(-(days - 1)));
    search.toFinishedDate = plainDate(today);
    return search;
}

} // namespace

QTimeZone serviceCalendarZone(const std::optional<QTimeZone>& tenantZone)
{
    return tenantZone.value_or(QTimeZone::systemTimeZone());
}

ServiceOrderSearch serviceBuiltInListSearch(ServiceBuiltInListENUM list, const QDateTime& now,
                                            const QList<QString>& otherStoreUids, const QString& storeUid,
                                            const QString& tenantUserUid, const QTimeZone& zone)
{
    // The day is the zone's, not the computer's: at 23:30 UTC on 4 May a zone two hours ahead is
    // already on 5 May.
    const QDate today = zonedDay(now, zone).date();
    const QList<QString> own{storeUid};
    ServiceOrderSearch search;
    switch (list) {
    case ServiceBuiltInListENUM::mine:
        search.open = true;
        search.caseStoreUids = own;
        search.assignedUserUids = QList<QString>{tenantUserUid};
        break;
    case ServiceBuiltInListENUM::readyToday:
        search.open = true;
        search.caseStoreUids = own;
        search.fromReadyAtEstimate = instant(zonedStartOfDay(dayOf(today), zone));
        search.toReadyAtEstimate = instant(zonedLastMillisecondOfDay(dayOf(today), zone));
        break;
    case ServiceBuiltInListENUM::pastReady:
        search.open = true;
        search.caseStoreUids = own;
        search.overdue = true;
        break;
    case ServiceBuiltInListENUM::upForGrabs:
        search.open = true;
        search.locationStoreUids = own;
        // One empty uid, not an empty list, asks for cases without an assignee. An empty
        // tenantUserUid would give "mine" this same filter.
        search.assignedUserUids = QList<QString>{QString()};
        break;
    case ServiceBuiltInListENUM::readyThisWeek: {
        // QDate numbers Monday 1 and Sunday 7, so Monday goes back 0 days and Sunday 6. On
        // Wednesday the 12th this gives the 10th, and the week ends six days later on Sunday the
        // 16th.
        const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
        search.open = true;
        search.caseStoreUids = own;
        search.fromReadyAtEstimate = instant(zonedStartOfDay(dayOf(monday), zone));
        search.toReadyAtEstimate = instant(zonedLastMillisecondOfDay(dayOf(monday.addDays(6)), zone));
        break;
    }
    case ServiceBuiltInListENUM::completedToday:
        return completedWithin(1, storeUid, today);
    case ServiceBuiltInListENUM::completed7Days:
        return completedWithin(7, storeUid, today);
    case ServiceBuiltInListENUM::completed30Days:
        return completedWithin(30, storeUid, today);
    case ServiceBuiltInListENUM::sentOn:
        search.open = true;
        search.storeUids = own;
        search.workshopStoreUids = otherStoreUids;
        break;
    case ServiceBuiltInListENUM::fromOtherStores:
        search.open = true;
        // The reverse of sentOn, with the store and workshop filters swapped. The location filter
        // comes on top, so the case has to be at this store as well as assigned to its workshop.
        search.storeUids = otherStoreUids;
        search.workshopStoreUids = own;
        search.locationStoreUids = own;
        break;
    case ServiceBuiltInListENUM::inTransit:
        search.open = true;
        search.caseStoreUids = own;
        search.inTransit = true;
        break;
    case ServiceBuiltInListENUM::receivedNotReady:
        search.locationStoreUids = own;
        search.serviceStates =
            QList<ServiceStateENUM>{ServiceStateENUM::inTransit, ServiceStateENUM::atExternalWorkshop};
        break;
    }
    return search;
}

bool serviceBuiltInListOffered(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                               const QList<QString>& otherStoreUids)
{
    switch (list) {
    case ServiceBuiltInListENUM::sentOn:
    case ServiceBuiltInListENUM::fromOtherStores:
    case ServiceBuiltInListENUM::inTransit:
        return !otherStoreUids.isEmpty();
    case ServiceBuiltInListENUM::receivedNotReady:
        // An external workshop is enough here, because being at one is among the two states this
        // list searches for; a tenant with a single store can still get it.
        return !otherStoreUids.isEmpty() || hasExternalWorkshops;
    default:
        return true;
    }
}

bool serviceBuiltInListOfferedTo(ServiceBuiltInListENUM list, bool hasExternalWorkshops,
                                 const QList<QString>& otherStoreUids, const QString& tenantUserUid)
{
    if (list == ServiceBuiltInListENUM::mine && tenantUserUid.isEmpty())
        return false;
    return serviceBuiltInListOffered(list, hasExternalWorkshops, otherStoreUids);
}

QList<QString> serviceOverviewOtherStoreUids(const QList<ServiceStore>& stores, const QString& storeUid)
{
    QList<QString> uids;
    for (const ServiceStore& store : stores)
        if (store.storeUid != storeUid)
            uids.append(store.storeUid);
    return uids;
}

std::optional<QList<QString>> serviceOrdersBuiltInListOtherStoreUids(ServiceBuiltInListENUM list,
                                                                     bool hasExternalWorkshops,
                                                                     const QList<QString>& otherStoreUids,
                                                                     const QString& storeUid,
                                                                     const QList<ServiceStore>& stores)
{
    // Uids handed in win over the stores. With stores A, B and C and storeUid B the fallback gives
    // A and C; with B alone it gives an empty list, and the lists between stores then come back as
    // nullopt.
    const QList<QString> others =
        otherStoreUids.isEmpty() ? serviceOverviewOtherStoreUids(stores, storeUid) : otherStoreUids;
    if (!serviceBuiltInListOffered(list, hasExternalWorkshops, others))
        return std::nullopt;
    return others;
}

} // namespace tallyra
