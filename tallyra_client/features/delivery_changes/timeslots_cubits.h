#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/repository/timeslot_repository.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

using DeliveryTimeslot = DeliveryProviderMethodTimeslotResponseSchema;

// A chosen timeslot on its day.
struct SelectedTimeslot {
    QDate date;
    DeliveryTimeslot timeslot;

    bool operator==(const SelectedTimeslot&) const = default;
};

// A local day's first and last second as UTC-designated texts that keep the wall-clock reading.
api::DateTime timeslotDayStart(const QDate& day);
api::DateTime timeslotDayEnd(const QDate& day);
// The calendar day a value reads on its own clock.
QDate timeslotDayOf(const api::DateTime& value);

// Monday of the day's week; the Monday after; the Monday before.
QDate timeslotWeekStart(const QDate& day);
QDate timeslotNextWeekStart(const QDate& weekStart);
QDate timeslotPreviousWeekStart(const QDate& weekStart);

// A slot is past when its day is before today, or it is today and its "HH:mm" start is before the
// current minute; an unreadable start is never past.
bool isTimeslotInPast(const QDate& day, const QString& startTime, const QDate& today, int nowHour, int nowMinute);

struct DeliveryTimeslotsState {
    AsyncData<QList<DeliveryTimeslot>> availableTimeslots;
    AsyncData<QList<DeliveryTimeslot>> providerTimeslots;
    std::optional<DeliveryTimeslot> selectedTimeslot;

    bool operator==(const DeliveryTimeslotsState&) const = default;
};

// The method's timeslots, the slots free on one day (only the newest read is shown) and the chosen one.
class DeliveryTimeslotsCubit : public Cubit<DeliveryTimeslotsState> {
public:
    // Reads the method's timeslots when both uids are given.
    static std::shared_ptr<DeliveryTimeslotsCubit> create(QString methodUid, QString providerUid,
                                                          TimeslotRepository repository);

    QCoro::Task<void> loadAvailableTimeslots(QDate date, QString methodUid, QString providerUid);
    QCoro::Task<void> onDateChanged(QDate date);
    void onTimeslotSelected(const DeliveryTimeslot& timeslot);
    void onTimeslotUnselected();
    void onAvailableTimeslotsCleared();

private:
    DeliveryTimeslotsCubit(QString methodUid, QString providerUid, TimeslotRepository repository);
    QCoro::Task<void> loadProviderTimeslots();

    QString m_methodUid;
    QString m_providerUid;
    TimeslotRepository m_repository;
    quint64 m_request = 0;
};

struct ListTimeslotsState {
    AsyncData<QMap<QDate, QList<DeliveryTimeslot>>> timeslots;
    // The week the held slots belong to.
    std::optional<QDate> weekStart;

    bool operator==(const ListTimeslotsState&) const = default;
};

// The free slots of a week, the seven days read side by side; only the newest week's answer lands.
class ListTimeslotsCubit : public Cubit<ListTimeslotsState> {
public:
    static std::shared_ptr<ListTimeslotsCubit> create(TimeslotRepository repository);

    QCoro::Task<void> loadTimeslotsForWeek(QString methodUid, QString providerUid, QDate weekStart);

private:
    explicit ListTimeslotsCubit(TimeslotRepository repository);

    TimeslotRepository m_repository;
    quint64 m_request = 0;
};

// The slots of the first day of an available-slots answer; empty when it has none.
QList<DeliveryTimeslot> firstDayTimeslots(const DeliveryProviderMethodTimeslotAvailableListResponse& answer);

} // namespace tallyra
