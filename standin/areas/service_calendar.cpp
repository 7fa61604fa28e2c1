/*
 * Answers the holidays of one requested year as an unpaged list, in the order of the table, after
 * checking that the year is a number from 1 to 9999.
 */
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceHolidayListResponse.h"

// The tenant's service holidays, by year (table serviceHolidays).
namespace tallyra::standin {

namespace {

Answer listServiceHolidays(Call& call)
{
    bool ok = false;
    const QString text = call.query().value(QStringLiteral("year")).value_or(QString());
    const int year = text.toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        throw Refusal::badRequest(refusalText("year: expected a year such as 2026"));
    // Padding to four digits and the closing dash make the prefix match the year of an ISO date:
    // 2026 gives "2026-", which "2026-12-24" starts with, and 26 gives "0026-".
    const QString prefix = QStringLiteral("%1-").arg(year, 4, 10, QLatin1Char('0'));
    api::ServiceHolidayListResponse answer;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("serviceHolidays")).rows()) {
        // A row without a date reads as empty text and falls in no year.
        if (QString::fromStdString(row.value("date", "")).startsWith(prefix))
            answer.items.append(api::ServiceHolidayResponseSchema::fromJson(row));
    }
    return recordAnswer(answer);
}

} // namespace

void registerServiceCalendarArea(Operations& operations)
{
    operations.add(QStringLiteral("listServiceHolidays"), listServiceHolidays);
}

} // namespace tallyra::standin
