/*
 * Turns calendar days into request bounds, does the week arithmetic and runs the cubits that read
 * timeslots. A read emits an in-progress state, awaits the repository inside a guard or try block,
 * and then emits the slots or the failure. Reads of available slots also take a number from
 * m_request first and drop their answer when a later call has raised it. The one-day cubit changes
 * single fields on a copy of its state, while the week cubit builds its state anew for each emit.
 */
#include "features/delivery_changes/timeslots_cubits.h"

#include <vector>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "features/delivery_changes/update_deliveries_cubit.h"

namespace tallyra {

api::DateTime timeslotDayStart(const QDate& day)
{
    // The day's own numbers go in without a zone conversion, which could move the bound to a
    // neighbouring day: 5 March becomes 00:00:00 on 5 March, whatever the local offset.
    return api::DateTime::utc(day.year(), day.month(), day.day(), 0, 0, 0);
}

api::DateTime timeslotDayEnd(const QDate& day)
{
    return api::DateTime::utc(day.year(), day.month(), day.day(), 23, 59, 59);
}

QDate timeslotDayOf(const api::DateTime& value) { return QDate(value.year(), value.month(), value.day()); }

// QDate counts Monday as 1 and Sunday as 7, so Monday moves by 0, Wednesday by -2 and Sunday by
// -6.
QDate timeslotWeekStart(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

// Going to Monday first lets the caller pass any day of the week: a Thursday goes back 3 days,
// then on 7. The previous week may do it in the other order, as a step of 7 days keeps the
// weekday.
QDate timeslotNextWeekStart(const QDate& weekStart) { return timeslotWeekStart(weekStart).addDays(7); }

QDate timeslotPreviousWeekStart(const QDate& weekStart) { return timeslotWeekStart(weekStart.addDays(-7)); }

bool isTimeslotInPast(const QDate& day, const QString& startTime, const QDate& today, int nowHour, int nowMinute)
{
    // The day decides first, so the start time is parsed only for today's slots.
    if (day < today)
        return true;
    if (day > today)
        return false;
    const std::optional<TimeOfDay> start = tryParseTimeOfDay(startTime);
    if (!start)
        return false;
    // Strictly earlier: at 10:30 a slot starting at 10:29 is past, one starting at 10:30 is not.
    return *start < TimeOfDay{nowHour, nowMinute};
}

QList<DeliveryTimeslot> firstDayTimeslots(const DeliveryProviderMethodTimeslotAvailableListResponse& answer)
{
    // QList::first() must not be called on an empty list. Later days in the answer are ignored,
    // which fits callers that ask for a single day.
    return answer.items.isEmpty() ? QList<DeliveryTimeslot>{} : answer.items.first().timeslots;
}

DeliveryTimeslotsCubit::DeliveryTimeslotsCubit(QString methodUid, QString providerUid, TimeslotRepository repository)
    : Cubit(DeliveryTimeslotsState{}), m_methodUid(std::move(methodUid)), m_providerUid(std::move(providerUid)),
      m_repository(std::move(repository))
{}

std::shared_ptr<DeliveryTimeslotsCubit> DeliveryTimeslotsCubit::create(QString methodUid, QString providerUid,
                                                                       TimeslotRepository repository)
{
    // The constructor is private, so std::make_shared could not reach it.
    auto cubit = std::shared_ptr<DeliveryTimeslotsCubit>(
        new DeliveryTimeslotsCubit(std::move(methodUid), std::move(providerUid), std::move(repository)));
    if (!cubit->m_methodUid.isEmpty() && !cubit->m_providerUid.isEmpty())
        spawn(cubit->loadProviderTimeslots(), QStringLiteral("DeliveryTimeslotsCubit"));
    return cubit;
}

QCoro::Task<void> DeliveryTimeslotsCubit::loadProviderTimeslots()
{
    auto self = selfPtr(this);
    DeliveryTimeslotsState s = state();
    // No request number is needed here: create is the only caller, so this read runs at most once
    // per cubit.
    s.providerTimeslots = AsyncData<QList<DeliveryTimeslot>>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    auto loading = AsyncData<QList<DeliveryTimeslot>>::guard([&]() -> QCoro::Task<QList<DeliveryTimeslot>> {
        auto call = m_repository.listDeliveryProviderMethodTimeslots(m_methodUid, m_providerUid, tenantUid);
        co_return (co_await std::move(call)).items;
    });
    auto loaded = co_await std::move(loading);
    // The state is read again after the await, because a selection or another read may have been
    // emitted meanwhile; emitting the earlier copy would undo it.
    DeliveryTimeslotsState done = state();
    done.providerTimeslots = std::move(loaded);
    emit(done);
}

QCoro::Task<void> DeliveryTimeslotsCubit::loadAvailableTimeslots(QDate date, QString methodUid, QString providerUid)
{
    auto self = selfPtr(this);
    // If two dates are asked for in quick succession, the calls hold 1 and 2. When the answer to 1
    // comes last, 1 no longer equals m_request and it is dropped below.
    const quint64 request = ++m_request;
    DeliveryTimeslotsState s = state();
    s.availableTimeslots = AsyncData<QList<DeliveryTimeslot>>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    auto loading = AsyncData<QList<DeliveryTimeslot>>::guard([&]() -> QCoro::Task<QList<DeliveryTimeslot>> {
        auto call = m_repository.listAvailableDeliveryProviderMethodTimeslots(
            timeslotDayStart(date), timeslotDayEnd(date), methodUid, providerUid, tenantUid);
        co_return firstDayTimeslots(co_await std::move(call));
    });
    auto loaded = co_await std::move(loading);
    if (request != m_request)
        co_return;
    DeliveryTimeslotsState done = state();
    done.availableTimeslots = std::move(loaded);
    emit(done);
}

QCoro::Task<void> DeliveryTimeslotsCubit::onDateChanged(QDate date)
{
    // The selected timeslot is left as it is; clearing it takes a separate call.
    auto loading = loadAvailableTimeslots(date, m_methodUid, m_providerUid);
    co_await std::move(loading);
}

void DeliveryTimeslotsCubit::onTimeslotSelected(const DeliveryTimeslot& timeslot)
{
    DeliveryTimeslotsState s = state();
    s.selectedTimeslot = timeslot;
    emit(s);
}

void DeliveryTimeslotsCubit::onTimeslotUnselected()
{
    DeliveryTimeslotsState s = state();
    s.selectedTimeslot.reset();
    emit(s);
}

void DeliveryTimeslotsCubit::onAvailableTimeslotsCleared()
{
    // Makes a read still under way stale; otherwise its answer would refill the list cleared here.
    ++m_request;
    DeliveryTimeslotsState s = state();
    s.availableTimeslots = AsyncData<QList<DeliveryTimeslot>>::complete({});
    s.selectedTimeslot.reset();
    emit(s);
}

ListTimeslotsCubit::ListTimeslotsCubit(TimeslotRepository repository)
    : Cubit(ListTimeslotsState{}), m_repository(std::move(repository))
{}

std::shared_ptr<ListTimeslotsCubit> ListTimeslotsCubit::create(TimeslotRepository repository)
{
    return std::shared_ptr<ListTimeslotsCubit>(new ListTimeslotsCubit(std::move(repository)));
}

QCoro::Task<void> ListTimeslotsCubit::loadTimeslotsForWeek(QString methodUid, QString providerUid, QDate weekStart)
{
    auto self = selfPtr(this);
    const quint64 request = ++m_request;
    // A new state instead of a copy, so the former week's slots disappear as soon as another week
    // is asked for.
    ListTimeslotsState s;
    s.weekStart = weekStart;
    s.timeslots = AsyncData<QMap<QDate, QList<DeliveryTimeslot>>>::inProgress();
    emit(s);
    const QString tenantUid = deliveriesTenantUid();
    // Seven calendar days, so a clock change inside the week reads no day twice.
    std::vector<QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse>> reads;
    QList<QDate> days;
    for (int i = 0; i < 7; ++i) {
        const QDate day = weekStart.addDays(i);
        days.append(day);
        // A QCoro task starts running when it is called, so all seven reads are under way before
        // the first one is awaited.
        reads.push_back(m_repository.listAvailableDeliveryProviderMethodTimeslots(
            timeslotDayStart(day), timeslotDayEnd(day), methodUid, providerUid, tenantUid));
    }
    QMap<QDate, QList<DeliveryTimeslot>> week;
    std::optional<QString> failure;
    for (int i = 0; i < 7; ++i) {
        // The try block sits inside the loop, so one failed day does not keep the remaining reads
        // from being awaited. The first failure in day order is kept, and it fails the whole week
        // even if six days were read.
        try {
            const auto answer = co_await std::move(reads[size_t(i)]);
            // A day without slots is stored too, with an empty list, so a completed week has seven
            // keys.
            week.insert(days[i], firstDayTimeslots(answer));
        } catch (...) {
            if (!failure)
                failure = exceptionMessage(std::current_exception());
        }
    }
    // A stale week's failure is dropped here as well as its slots.
    if (request != m_request)
        co_return;
    ListTimeslotsState done;
    done.weekStart = weekStart;
    done.timeslots = failure ? AsyncData<QMap<QDate, QList<DeliveryTimeslot>>>::failed(*failure)
                             : AsyncData<QMap<QDate, QList<DeliveryTimeslot>>>::complete(std::move(week));
    emit(done);
}

} // namespace tallyra
