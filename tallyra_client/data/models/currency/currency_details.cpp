/*
 * Turns currency answers into models whose modification time is already local text. A page
 * converts its items one by one, and each item passes its timestamp through the wall-clock helper
 * before formatting.
 */
#include "data/models/currency/currency_details.h"

#include <QDateTime>

#include "core/time/date_utils.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/CurrencyListResponse.h"

namespace tallyra {

namespace {
// The same instant on the local calendar's wall clock; a value without a zone already is.
api::DateTime onLocalWallClock(const api::DateTime& t)
{
    if (t.isLocal())
        return t;
    const QDateTime local = t.toQDateTime().toTimeZone(localTimeZone());
    // Date and time both come from the converted value, since the shift can cross midnight: 23:30
    // UTC is 01:30 the next day at UTC+2.
    const QDate d = local.date();
    const QTime time = local.time();
    // QTime stops at milliseconds, so the microseconds come from the original value.
    return api::DateTime::local(d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second(),
                                t.microsecond());
}
} // namespace

CurrencyDetails CurrencyDetails::fromTallyraCore(const api::CurrencyResponseSchema& wire)
{
    return {wire.currencyUid, wire.currencyCode, wire.exchangeRate,
            QString::fromStdString(onLocalWallClock(wire.lastModifiedAt).toIsoString())};
}

std::size_t CurrencyDetails::hash() const
{
    return model_hash::fields("CurrencyDetails", currencyUid, currencyCode, exchangeRate, lastModifiedAt);
}

CurrencyListResponse CurrencyListResponse::fromTallyraCore(const api::CurrencyListResponse& wire)
{
    // Must run before paging is dereferenced below.
    if (!wire.paging)
        throw api::DecodeError(api::DecodeError::Kind::Type, "paging", "a currency page needs its paging");
    CurrencyListResponse page;
    for (const auto& item : wire.items)
        page.items.append(CurrencyDetails::fromTallyraCore(item));
    page.paging = AppPaging::fromTallyraCore(*wire.paging);
    return page;
}

} // namespace tallyra
