#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/tenant_enums.h"
#include "core/time/time_of_day.h"
#include "data/models/service/service_order_search.h"

namespace tallyra {

class ServiceRepository;
class StoreRepository;
struct ServiceHoliday;

// A ready day of the tenant's zone with a time "HH:MM", or the empty text for the end of the day.
struct ServiceIntakeReadyChoice {
    QDate day;
    QString time;

    bool operator==(const ServiceIntakeReadyChoice&) const = default;
};

enum class ServiceIntakeReadyQuickPickENUM { inOneHour, inTwoHours, todayEndOfDay, tomorrowEndOfDay };

// The weekdays (1 Monday … 7 Sunday) and dates on which a store is closed; empty: none known.
struct ServiceIntakeClosedDays {
    QSet<int> closedWeekdays;
    QSet<QDate> closedDates;

    bool isClosed(const QDate& day) const
    {
        return closedWeekdays.contains(day.dayOfWeek()) || closedDates.contains(day);
    }
    bool hasAny() const { return !closedWeekdays.isEmpty() || !closedDates.isEmpty(); }
    bool operator==(const ServiceIntakeClosedDays&) const = default;
};

// The open service orders of the chosen type and of the whole store, as far as answered.
struct ServiceIntakeCounts {
    std::optional<qint64> ofType;
    std::optional<qint64> atStore;

    bool operator==(const ServiceIntakeCounts&) const = default;
};

// "HH:MM" from 00:00 to 23:59; none for the empty text or anything else.
std::optional<TimeOfDay> serviceIntakeReadyTime(const QString& text);

// The instant (UTC) to store for a chosen day and time: the end of the day (23:59:59) without a
// time. An unchanged choice keeps the current instant exactly, its seconds included.
std::optional<QDateTime> serviceIntakeReadyAtEstimate(const std::optional<QDate>& day,
                                                      const std::optional<QDateTime>& current,
                                                      const std::optional<TimeOfDay>& time, const QTimeZone& zone);
ServiceIntakeReadyChoice serviceIntakeReadyChoiceOf(const QDateTime& instant, const QTimeZone& zone);
// Hour picks round up to the next five minutes; day picks are the end of that day.
ServiceIntakeReadyChoice serviceIntakeReadyQuickPick(ServiceIntakeReadyQuickPickENUM pick, const QDateTime& now,
                                                     const QTimeZone& zone);

// A store without open days listed is open every day; a holiday without a country closes every
// store, one with a country only the stores of exactly that country; inactive ones close nothing.
ServiceIntakeClosedDays serviceIntakeClosedDays(const QList<ServiceHoliday>& holidays,
                                                const QList<WeekDayENUM>& openDays, const QString& countryCode);
// The years whose holidays are read: from last year (or the initial date's year when earlier) to
// two years ahead.
QList<int> serviceIntakeHolidayYears(const QDate& today, const std::optional<QDate>& initialDate);
// Reads the store and the holidays of those years side by side; never fails: a store that cannot
// be read gives no closed days, a year that cannot be read is left out.
QCoro::Task<ServiceIntakeClosedDays> fetchServiceIntakeClosedDays(const ServiceRepository& services,
                                                                  const StoreRepository& stores, QString storeUid,
                                                                  QString tenantUid, QTimeZone zone,
                                                                  std::optional<QDate> initialDate = std::nullopt);

ServiceOrderCountsRequest serviceIntakeBusyDayCountsRequest(const QDate& day, const QString& serviceTypeUid,
                                                            const QString& storeUid, const QTimeZone& zone);
ServiceIntakeCounts serviceIntakeBusyDayCounts(const ServiceOrderCounts& counts);
ServiceOrderCountsRequest serviceIntakeQueueCountsRequest(const QString& serviceTypeUid, const QString& storeUid);
ServiceIntakeCounts serviceIntakeQueueCounts(const ServiceOrderCounts& counts);

} // namespace tallyra
