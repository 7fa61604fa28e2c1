#include "data/models/reports/store_turnover_response.h"

#include "core/time/clock.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"

namespace tallyra {

namespace {

std::optional<api::DateTime> storeReportRowDate(const QList<StoreReportTurnoverDate>& dates, bool first)
{
    if (dates.isEmpty())
        return std::nullopt;
    const StoreReportTurnoverDate& row = first ? dates.first() : dates.last();
    if (auto read = row.dateTime())
        return read;
    return api::DateTime::fromQDateTime(appClock().now().toLocalTime());
}

} // namespace

StoreReportTurnover StoreReportTurnover::fromTallyraCore(const api::StoreReportTurnoverItemSchema& wire)
{
    return {wire.costAmount,    wire.count,          wire.discountAmount, wire.name,
            wire.revenueAmount, wire.revenuePercent, wire.storeUid,       wire.turnoverAmount};
}

std::size_t StoreReportTurnover::hash() const
{
    return model_hash::fields("StoreReportTurnover", costAmount, count, discountAmount, name, revenueAmount,
                              revenuePercent, storeUid, turnoverAmount);
}

StoreReportTurnoverDate StoreReportTurnoverDate::fromTallyraCore(const api::StoreReportTurnoverDateSchema& wire)
{
    return {wire.costAmount,    wire.count,          wire.date,          wire.discountAmount,
            wire.revenueAmount, wire.revenuePercent, wire.turnoverAmount};
}

std::optional<api::DateTime> StoreReportTurnoverDate::dateTime() const
{
    const std::string text = date.trimmed().toStdString();
    return api::DateTime::parse(text);
}

std::size_t StoreReportTurnoverDate::hash() const
{
    return model_hash::fields("StoreReportTurnoverDate", costAmount, count, date, discountAmount, revenueAmount,
                              revenuePercent, turnoverAmount);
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
    if (!from || !to)
        return false;
    return start.toUtc() == from->toUtc() && end.toUtc() == to->toUtc();
}

} // namespace tallyra
