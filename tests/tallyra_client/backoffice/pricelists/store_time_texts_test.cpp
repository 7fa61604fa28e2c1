// Back-office times read on the store's clock, not the computer's, and an edited price start
// that goes back in the store's zone.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <functional>

#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/pricelist_texts.h"
#include "core/time/date_utils.h"
#include "data/models/campaign/campaign.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/price/pricelist_price.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"

using namespace tallyra;
using api::DateTime;

namespace {

PricelistPriceListResponse storeTimePrices()
{
    return PricelistPriceListResponse::fromTallyraCore(
        api::PriceListResponse::fromJson(test::loadWireFixture("pricing", "prices_page.json")));
}

Campaign storeTimeCampaign()
{
    return Campaign::fromTallyraCore(
        api::CampaignResponseSchema::fromJson(test::loadWireFixture("pricing", "campaign.json")));
}

struct StoreTimeCase {
    const char* what;
    std::function<QString()> text;
    const char* bogota;
};

} // namespace

// The computer runs on UTC, the store is in Bogotá (five hours behind): every text shows the
// store's wall clock, and a day near midnight UTC is the store's day.
TEST(StoreTimeTexts, BackOfficeTimesShowTheStoresClock)
{
    const test::ScopedProcessTimeZone machine("UTC0");
    const ScopedLocalTimeZone store(QTimeZone("America/Bogota"));
    const QList<StoreTimeCase> cases = {
        {"price created", [] { return pricelistLocalDateTimeText(storeTimePrices().items[0].createdAt); },
         "01.05.2024 01:00"},
        {"price from", [] { return pricelistLocalDateTimeText(storeTimePrices().items[0].fromDate); },
         "10.05.2024 07:30"},
        {"price from at 22:00 UTC", [] { return pricelistLocalDateTimeText(storeTimePrices().items[1].fromDate); },
         "31.05.2024 17:00"},
        {"price to", [] { return pricelistLocalDateTimeText(*storeTimePrices().items[1].toDate); }, "30.06.2024 16:59"},
        {"wire time as sent", [] { return pricelistLocalDateTimeText(DateTime::utc(2024, 3, 1, 2, 15)); },
         "29.02.2024 21:15"},
        {"campaign from", [] { return pricelistLocalDateTimeText(storeTimeCampaign().validFrom); }, "30.04.2024 17:00"},
        {"campaign to", [] { return pricelistLocalDateTimeText(storeTimeCampaign().validTo); }, "31.05.2024 16:59"},
        {"delivery date", [] { return deliveryDateText(DateTime::utc(2024, 5, 1, 3, 0)); }, "30.04.2024"},
    };
    for (const StoreTimeCase& c : cases)
        EXPECT_EQ(c.text(), QString::fromUtf8(c.bogota)) << c.what;
}

// The form shows a price's start on the store's clock, and what it sends back is the store's
// reading turned into UTC: untouched it is the same instant, a typed 08:00 is 13:00 UTC.
TEST(StoreTimeTexts, AnEditedPriceStartIsSentFromTheStoresClock)
{
    const test::ScopedProcessTimeZone machine("UTC0");
    const ScopedLocalTimeZone store(QTimeZone("America/Bogota"));
    const PricelistPrice bike = storeTimePrices().items[0];
    PricelistPriceFormData edit = PricelistPriceFormData::fromPrice(bike);
    EXPECT_EQ(edit.fromTime.hour, 7);
    EXPECT_EQ(edit.fromTime.minute, 30);
    EXPECT_EQ(pricelistPriceSavedFromDate(edit), DateTime::utc(2024, 5, 10, 12, 30));

    edit.fromTime = TimeOfDay{8, 0};
    EXPECT_EQ(pricelistPriceSavedFromDate(edit), DateTime::utc(2024, 5, 10, 13, 0));

    const PricelistPrice lock = storeTimePrices().items[1];
    edit = PricelistPriceFormData::fromPrice(lock);
    EXPECT_EQ(pricelistPriceSavedFromDate(edit), DateTime::utc(2024, 5, 31, 22, 0));
}

// The conversions keep the microseconds and go back to the same instant across a change of
// clocks in the store's zone.
TEST(StoreTimeTexts, TheStoresWallClockGoesBackToTheSameInstant)
{
    const test::ScopedProcessTimeZone machine("UTC0");
    const ScopedLocalTimeZone store(QTimeZone("Europe/Oslo"));
    const struct {
        DateTime utc;
        DateTime oslo;
    } cases[] = {
        {DateTime::utc(2024, 1, 15, 23, 30), DateTime::local(2024, 1, 16, 0, 30)},
        {DateTime::utc(2024, 7, 15, 22, 0, 0, 1500), DateTime::local(2024, 7, 16, 0, 0, 0, 1500)},
        {DateTime::utc(2024, 3, 31, 0, 59), DateTime::local(2024, 3, 31, 1, 59)},
        {DateTime::utc(2024, 3, 31, 1, 0), DateTime::local(2024, 3, 31, 3, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toLocalWallClock(c.utc), c.oslo) << c.utc.toIsoString();
        EXPECT_EQ(localWallClockToUtc(c.oslo), c.utc) << c.oslo.toIsoString();
        EXPECT_EQ(toLocalWallClock(c.oslo), c.oslo);
        EXPECT_EQ(localWallClockToUtc(c.utc), c.utc);
    }
}
