/*
 * Moves the dates of untouched demo cases from the day their seed row names to today in the
 * tenant's zone. anchorServiceWorkspaceCases reads the one seed row, shifts each matching case and
 * its finished time through seedShift, then writes the row back with the new day and the shifted
 * change times, which the next run compares against. It returns false and writes nothing when the
 * seed is missing or its day is unreadable or already today.
 */
#include "standin/areas/service_workspace_seed.h"

#include <QDate>
#include <QString>
#include <utility>

#include <nlohmann/json.hpp>

#include "standin/areas/service_case_criteria.h"
#include "standin/store.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::standin {

namespace {

const QString kSeedTable = QStringLiteral("serviceWorkspaceSeed");
const QString kSeedRow = QStringLiteral("anchor");

// The instant moved by whole days on the zone's wall clock; other values stay.
void seedShift(Json& row, const char* key, const QTimeZone& zone, qint64 days)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string() || days == 0)
        return;
    const auto parsed = api::DateTime::parse(it->get<std::string>());
    if (!parsed)
        return;
    const QDateTime moved = parsed->toQDateTime().toTimeZone(zone).addDays(days).toUTC();
    *it = api::DateTime::fromQDateTime(moved).toIsoString();
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Thursday moves by 1 - 4 = -3 days.
QDate seedMonday(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

} // namespace

bool anchorServiceWorkspaceCases(StandinStore& store, const QDateTime& now)
{
    const auto seedTable = store.tables.find(kSeedTable);
    if (seedTable == store.tables.end())
        return false;
    const Json* seen = std::as_const(*seedTable).find(kSeedRow);
    if (!seen)
        return false;
    const QTimeZone zone = serviceTenantZone(store);
    const QDate today = now.toTimeZone(zone).date();
    const QDate day = QDate::fromString(QString::fromStdString(seen->value("day", std::string())), Qt::ISODate);
    if (!day.isValid() || day == today)
        return false;
    Json seed = *seen;
    const qint64 days = day.daysTo(today);
    // Counted between the two Mondays, so it is a multiple of 7: from a Friday to the Monday
    // after, days is 3 but weeks is 7.
    const qint64 weeks = seedMonday(day).daysTo(seedMonday(today));
    Table& cases = store.table(QStringLiteral("serviceOrders"));
    Table& finished = store.table(QStringLiteral("serviceCaseFinishedAt"));
    Json kept = Json::object();
    for (auto it = seed["cases"].begin(); it != seed["cases"].end(); ++it) {
        const QString uid = QString::fromStdString(it.key());
        const Json* current = std::as_const(cases).find(uid);
        // A case deleted or changed since the last run is left out of kept too, so later runs no
        // longer look at it.
        if (!current || current->value("lastModifiedAt", Json()) != it.value().value("lastModifiedAt", Json()))
            continue;
        Json row = *current;
        for (const char* key : {"createdAt", "lastModifiedAt", "readyAtNeeded"})
            seedShift(row, key, zone, days);
        seedShift(row, "readyAtEstimate", zone, it.value().value("weekly", false) ? weeks : days);
        if (const Json* done = std::as_const(finished).find(uid)) {
            Json moved = *done;
            seedShift(moved, "finishedAt", zone, days);
            finished.put(uid, moved);
        }
        Json entry = it.value();
        // Without the shifted time here, the next run would take this case for changed.
        entry["lastModifiedAt"] = row.value("lastModifiedAt", Json());
        kept[it.key()] = entry;
        cases.put(uid, row);
    }
    seed["day"] = today.toString(Qt::ISODate).toStdString();
    seed["cases"] = kept;
    seedTable->put(kSeedRow, seed);
    return true;
}

} // namespace tallyra::standin
