/*
 * Builds the store turnover report from its day rows, store rows and total, and checks which
 * period the day rows span. The total carries the period asked for, while fromDate and toDate read
 * the rows themselves, so isDateRangesTheSame compares the caller's dates with the rows and not
 * with the total.
 */
#include "data/models/reports/store_turnover_response.h"

#include "core/time/clock.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"

namespace tallyra {

namespace {

std::optional<api::DateTime> storeReportRowDate(const QList<StoreReportTurnoverDate>& dates, bool first)
{
    if (dates.isEmpty())
        return std::nullopt;
    // Takes the rows in the order received, without sorting. With a single row, first and last are
    // the same day.
    const StoreReportTurnoverDate& row = first ? dates.first() : dates.last();
    if (auto read = row.dateTime())
        return read;
    return api::DateTime::fromQDateTime(appClock().now().toLocalTime());
}

} // namespace

TALLYRA_MODEL_FROM_WIRE(StoreReportTurnover, api::StoreReportTurnoverItemSchema, costAmount, count, discountAmount,
                        name, revenueAmount, revenuePercent, storeUid, turnoverAmount)

TALLYRA_MODEL_FROM_WIRE(StoreReportTurnoverDate, api::StoreReportTurnoverDateSchema, costAmount, count, date,
                        discountAmount, revenueAmount, revenuePercent, turnoverAmount)

std::optional<api::DateTime> StoreReportTurnoverDate::dateTime() const
{
    const std::string text = date.trimmed().toStdString();
    return api::DateTime::parse(text);
}

StoreTurnoverResponse StoreTurnoverResponse::fromTallyraCore(const api::StoreTurnoverResponse& wire,
                                                             const api::DateTime& fromDate, const api::DateTime& toDate)
{
    return {listFromTallyraCore<StoreReportTurnoverDate>(wire.dates),
            listFromTallyraCore<StoreReportTurnover>(wire.stores),
            ReportTurnoverTotal::fromTallyraCore(wire.total, fromDate, toDate)};
}

std::optional<api::DateTime> StoreTurnoverResponse::fromDate() const { return storeReportRowDate(dates, true); }

std::optional<api::DateTime> StoreTurnoverResponse::toDate() const { return storeReportRowDate(dates, false); }

bool StoreTurnoverResponse::isDateRangesTheSame(const api::DateTime& start, const api::DateTime& end) const
{
    const auto from = fromDate();
    const auto to = toDate();
    // A report without day rows matches no period.
    if (!from || !to)
        return false;
    // Converting to UTC makes 00:00 at +01:00 equal 23:00 UTC of the day before. A row holding
    // only a day reads as local midnight, so an end of 23:59 on the last day does not match.
    return start.toUtc() == from->toUtc() && end.toUtc() == to->toUtc();
}

} // namespace tallyra
