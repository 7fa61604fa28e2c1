/*
 * Converts between a stored ready instant and the day and time text a user picks, and works out a
 * store's closed days and open-case counts. A choice is read in the zone passed in, and an empty
 * time text stands for the end of the day in both directions, so a stored instant survives a round
 * trip. Closed days come from one asynchronous fetch that hands its results to a pure function.
 * Counts take two steps: a request builder labels its queries with keys, and the matching reader
 * finds the answers by those same keys.
 */
#include "service/shared/service_intake_ready_date.h"

#include <QRegularExpression>

#include "core/enums/tenant_enums.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_settings.h"
#include "data/models/store.h"
#include "data/repository/service_repository.h"
#include "data/repository/store_repository.h"

namespace tallyra {

namespace {

// Five minutes in milliseconds. Rounding with it works on epoch time, so the local clock shows a
// multiple of five where the zone's offset is itself a multiple of five minutes.
constexpr qint64 kQuickPickStepMs = 5 * 60 * 1000;

// Wraps a calendar day in the QDateTime form that the zoned helpers take; the zone is handed to
// them separately.
QDateTime midnightOf(const QDate& day) { return QDateTime(day, QTime(0, 0)); }

QDate zonedDate(const QDateTime& instant, const QTimeZone& zone) { return zonedDay(instant, zone).date(); }

// Pads both parts to two digits, so 9:05 becomes "09:05"; serviceIntakeReadyTime rejects the
// unpadded form.
QString timeText(TimeOfDay t)
{
    return QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
}

const QList<ServiceStateENUM>& openStates()
{
    static const QList<ServiceStateENUM> states{
        ServiceStateENUM::awaitingProduct,    ServiceStateENUM::notStarted,      ServiceStateENUM::inTransit,
        ServiceStateENUM::inProgress,         ServiceStateENUM::waitingCustomer, ServiceStateENUM::waitingSupplier,
        ServiceStateENUM::atExternalWorkshop,
    };
    return states;
}

// Without a type the type filter stays unset, so the search covers the store's open cases of all
// types.
ServiceOrderSearch openCasesAt(const QString& storeUid, const std::optional<QString>& serviceTypeUid)
{
    ServiceOrderSearch s;
    s.workshopStoreUids = QList<QString>{storeUid};
    if (serviceTypeUid)
        s.serviceTypeUids = QList<QString>{*serviceTypeUid};
    s.serviceStates = openStates();
    return s;
}

// Matches results by key, not position, and keeps the first count found for a key. A key without a
// result leaves its field empty, which is different from a count of 0.
ServiceIntakeCounts countsOf(const ServiceOrderCounts& counts, const QString& ofTypeKey, const QString& atStoreKey)
{
    ServiceIntakeCounts out;
    for (const ServiceOrderCount& c : counts.results) {
        if (c.queryKey == ofTypeKey && !out.ofType)
            out.ofType = c.count;
        else if (c.queryKey == atStoreKey && !out.atStore)
            out.atStore = c.count;
    }
    return out;
}

} // namespace

std::optional<TimeOfDay> serviceIntakeReadyTime(const QString& text)
{
    // Both digits of the hour are required: "09:05" matches, while "9:05" and "24:00" do not.
    static const QRegularExpression pattern(QStringLiteral("^([01]\\d|2[0-3]):([0-5]\\d)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return TimeOfDay{m.captured(1).toInt(), m.captured(2).toInt()};
}

std::optional<QDateTime> serviceIntakeReadyAtEstimate(const std::optional<QDate>& day,
                                                      const std::optional<QDateTime>& current,
                                                      const std::optional<TimeOfDay>& time, const QTimeZone& zone)
{
    // Without a valid day there is no estimate, even when a time was given.
    if (!day || !day->isValid())
        return std::nullopt;
    if (current && current->isValid()) {
        const ServiceIntakeReadyChoice held = serviceIntakeReadyChoiceOf(*current, zone);
        // The comparison is by minute, so a current 14:30:27 with 14:30 chosen returns 14:30:27
        // and not 14:30:00. For an end of day the held text is empty, which parses to no time and
        // so equals a missing choice of time.
        if (held.day == *day && serviceIntakeReadyTime(held.time) == time)
            return *current;
    }
    return time ? zonedInstant(midnightOf(*day), *time, zone) : zonedEndOfDay(midnightOf(*day), zone);
}

ServiceIntakeReadyChoice serviceIntakeReadyChoiceOf(const QDateTime& instant, const QTimeZone& zone)
{
    ServiceIntakeReadyChoice choice;
    choice.day = zonedDate(instant, zone);
    // An end-of-day instant leaves the time text empty, so it is not mistaken for a time the user
    // picked.
    if (!isZonedEndOfDay(instant, zone))
        choice.time = timeText(zonedTimeOfDay(instant, zone));
    return choice;
}

ServiceIntakeReadyChoice serviceIntakeReadyQuickPick(ServiceIntakeReadyQuickPickENUM pick, const QDateTime& now,
                                                     const QTimeZone& zone)
{
    switch (pick) {
    case ServiceIntakeReadyQuickPickENUM::inOneHour:
    case ServiceIntakeReadyQuickPickENUM::inTwoHours: {
        const int hours = pick == ServiceIntakeReadyQuickPickENUM::inOneHour ? 1 : 2;
        const qint64 ahead = now.toMSecsSinceEpoch() + hours * 3'600'000LL;
        // Integer division rounds down, and one step is added when there is a remainder: 10:02
        // plus one hour is 11:02 and becomes 11:05, while an exact 11:00 stays 11:00.
        const qint64 steps = ahead / kQuickPickStepMs + (ahead % kQuickPickStepMs != 0 ? 1 : 0);
        // The day is taken from the rounded instant, so one hour from 23:30 falls on the next day.
        return serviceIntakeReadyChoiceOf(QDateTime::fromMSecsSinceEpoch(steps * kQuickPickStepMs, Qt::UTC), zone);
    }
    case ServiceIntakeReadyQuickPickENUM::todayEndOfDay:
        return {zonedDate(now, zone), {}};
    case ServiceIntakeReadyQuickPickENUM::tomorrowEndOfDay:
        // Adds a calendar day, not 24 hours, so a clock change overnight cannot shift the date.
        return {zonedDate(now, zone).addDays(1), {}};
    }
    // Reached just for a value outside the enum; the choice then has an invalid day.
    return {};
}

ServiceIntakeClosedDays serviceIntakeClosedDays(const QList<ServiceHoliday>& holidays,
                                                const QList<WeekDayENUM>& openDays, const QString& countryCode)
{
    ServiceIntakeClosedDays out;
    if (!openDays.isEmpty()) {
        using W = WeekDayENUM;
        static const W week[] = {W::monday, W::tuesday, W::wednesday, W::thursday, W::friday, W::saturday, W::sunday};
        for (int i = 0; i < 7; ++i) {
            // The number i + 1 matches QDate::dayOfWeek, which isClosed compares with. Open days
            // Monday to Friday give closed weekdays 6 and 7.
            if (!openDays.contains(week[i]))
                out.closedWeekdays.insert(i + 1);
        }
    }
    for (const ServiceHoliday& h : holidays) {
        if (!h.active || (!h.countryCode.isEmpty() && h.countryCode != countryCode))
            continue;
        // The date as the backend wrote it, without a time.
        out.closedDates.insert(QDate(h.date.year(), h.date.month(), h.date.day()));
    }
    return out;
}

QList<int> serviceIntakeHolidayYears(const QDate& today, const std::optional<QDate>& initialDate)
{
    // With today in 2025 the years are 2024 to 2027; an initial date in 2022 makes them 2022 to
    // 2027. A later initial date does not extend the end.
    int first = today.year() - 1;
    if (initialDate && initialDate->isValid())
        first = std::min(first, initialDate->year());
    QList<int> years;
    for (int y = first; y <= today.year() + 2; ++y)
        years.append(y);
    return years;
}

// The repositories are taken by reference, so the caller must keep both alive until the task has
// finished. The texts, zone and date are held by value.
QCoro::Task<ServiceIntakeClosedDays> fetchServiceIntakeClosedDays(const ServiceRepository& services,
                                                                  const StoreRepository& stores, QString storeUid,
                                                                  QString tenantUid, QTimeZone zone,
                                                                  std::optional<QDate> initialDate)
{
    const QDate today = zonedDate(appClock().nowUtc(), zone);
    // Each read turns its failure into a missing value; all are started before any is awaited.
    auto readStore = [](const StoreRepository& repo, QString store,
                        QString tenant) -> QCoro::Task<std::optional<Store>> {
        try {
            co_return co_await repo.getStoreDetails(std::move(store), std::move(tenant));
        } catch (...) {
            co_return std::nullopt;
        }
    };
    auto readYear = [](const ServiceRepository& repo, QString tenant,
                       int year) -> QCoro::Task<std::optional<QList<ServiceHoliday>>> {
        try {
            co_return co_await repo.listServiceHolidays(std::move(tenant), year);
        } catch (...) {
            co_return std::nullopt;
        }
    };
    QCoro::Task<std::optional<Store>> storeRead = readStore(stores, storeUid, tenantUid);
    std::vector<QCoro::Task<std::optional<QList<ServiceHoliday>>>> yearReads;
    for (int year : serviceIntakeHolidayYears(today, initialDate))
        yearReads.push_back(readYear(services, tenantUid, year));

    const std::optional<Store> store = co_await std::move(storeRead);
    QList<ServiceHoliday> holidays;
    // A year whose read failed adds nothing, and the other years still count.
    for (auto& read : yearReads) {
        const std::optional<QList<ServiceHoliday>> year = co_await std::move(read);
        if (year)
            holidays.append(*year);
    }
    // Without the store neither its open days nor its country is known, so the holidays already
    // read are dropped as well.
    if (!store)
        co_return ServiceIntakeClosedDays{};
    co_return serviceIntakeClosedDays(holidays, store->openDays, store->countryCode);
}

ServiceOrderCountsRequest serviceIntakeBusyDayCountsRequest(const QDate& day, const QString& serviceTypeUid,
                                                            const QString& storeUid, const QTimeZone& zone)
{
    // The bounds are the day's edges in the given zone, expressed in UTC. At UTC+2, 10 June runs
    // from 9 June 22:00:00.000 to 10 June 21:59:59.999.
    const auto from = api::DateTime::fromQDateTime(zonedStartOfDay(midnightOf(day), zone).toUTC());
    const auto to = api::DateTime::fromQDateTime(zonedLastMillisecondOfDay(midnightOf(day), zone).toUTC());
    ServiceOrderCountRequest ofType{QStringLiteral("estimate-day-of-type"), openCasesAt(storeUid, serviceTypeUid)};
    ServiceOrderCountRequest atStore{QStringLiteral("estimate-day-at-store"), openCasesAt(storeUid, std::nullopt)};
    // Loops over pointers so that the bounds land in the two requests themselves and not in
    // copies.
    for (ServiceOrderCountRequest* r : {&ofType, &atStore}) {
        r->query.fromReadyAtEstimate = from;
        r->query.toReadyAtEstimate = to;
    }
    return {{ofType, atStore}};
}

// These keys must stay equal to those in serviceIntakeBusyDayCountsRequest; a mismatch would leave
// the counts empty without an error.
ServiceIntakeCounts serviceIntakeBusyDayCounts(const ServiceOrderCounts& counts)
{
    return countsOf(counts, QStringLiteral("estimate-day-of-type"), QStringLiteral("estimate-day-at-store"));
}

// Sets no bounds on the ready estimate, unlike the busy-day request, so open cases count whatever
// their estimate.
ServiceOrderCountsRequest serviceIntakeQueueCountsRequest(const QString& serviceTypeUid, const QString& storeUid)
{
    return {{{QStringLiteral("intake-queue-of-type"), openCasesAt(storeUid, serviceTypeUid)},
             {QStringLiteral("intake-queue-at-store"), openCasesAt(storeUid, std::nullopt)}}};
}

// The keys must stay equal to those in serviceIntakeQueueCountsRequest.
ServiceIntakeCounts serviceIntakeQueueCounts(const ServiceOrderCounts& counts)
{
    return countsOf(counts, QStringLiteral("intake-queue-of-type"), QStringLiteral("intake-queue-at-store"));
}

} // namespace tallyra
