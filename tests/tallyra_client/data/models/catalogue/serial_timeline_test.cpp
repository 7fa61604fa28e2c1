// The history of one serial number: dated entries with their store and the records behind them.

#include <gtest/gtest.h>

#include "catalogue_fixtures.h"
#include "data/models/service/serial_timeline.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"

using namespace tallyra;
using api::Json;
using test::utc;

namespace {

// Converts a page of serial number history from JSON through the wire schema to the client model,
// and checks the order of entries, the fallback for unfamiliar kinds and the optional references.
// The tests obtain the page from serialTimelinePage, which loads and converts it anew on every
// call. Whole entries are compared where possible, so that equality and hashing are exercised
// along with the conversion.
SerialTimelineListResponse serialTimelinePage()
{
    return SerialTimelineListResponse::fromTallyraCore(
        api::SerialTimelineListResponse::fromJson(test::catalogueFixture("serial_timeline_page.json")));
}

} // namespace

TEST(SerialTimelineModel, EntriesInTheOrderSentWithTheirStoreAndReferences)
{
    const SerialTimelineListResponse page = serialTimelinePage();
    EXPECT_EQ(page.itemCount(), 3);
    ASSERT_EQ(page.items.size(), 3);

    // The expected entry is filled in member by member, and the references not set here stay
    // empty. The comparison below thus also fails if the conversion invents a service order, sales
    // order or other reference.
    SerialTimelineEntry received;
    received.occurredAt = utc(2024, 3, 1, 10, 0);
    received.kind = SerialTimelineEntryKindENUM::stockReceived;
    received.title = "Received from supplier";
    received.store = {"store-1", "Storgata"};
    received.product = SerialTimelineProduct{"prod-ebike", "E-bike City", "EB-CITY"};
    received.receivement = SerialTimelineReceivement{"rec-12", "PL-4410"};
    EXPECT_EQ(page.items[0], received);
    EXPECT_EQ(qHash(page.items[0]), qHash(received));

    EXPECT_EQ(page.items[2].kind, SerialTimelineEntryKindENUM::stockCounted) << "not sorted by the client";
}

TEST(SerialTimelineModel, AnUnknownKindKeepsItsTitleStoreAndReferences)
{
    // Copied by value because the page is a temporary that is gone after this statement; a
    // reference into its items would dangle.
    const SerialTimelineEntry swapped = serialTimelinePage().items[1];
    EXPECT_EQ(swapped.kind, SerialTimelineEntryKindENUM::unknown);
    // Uses the full factory because this time has a seconds part, 30, which must survive the
    // conversion.
    EXPECT_EQ(swapped.occurredAt, api::DateTime::utc(2024, 3, 20, 14, 45, 30));
    EXPECT_EQ(swapped.title, "Battery swapped");
    EXPECT_EQ(swapped.store, (StoreRef{"store-2", "Torget"}));
    EXPECT_EQ(swapped.product, (SerialTimelineProduct{"prod-ebike", "E-bike City", "EB-CITY"}));
    EXPECT_EQ(swapped.serviceOrder, (SerialTimelineServiceOrder{"so-88", "S-1088"}));
    EXPECT_EQ(swapped.salesOrder, (SerialTimelineSalesOrder{"order-301", "100301"}));
    EXPECT_EQ(swapped.receivement, std::nullopt) << "sent as null";
    EXPECT_EQ(swapped.rmaOrder, (SerialTimelineRmaOrder{"rma-4", "RMA-0004"}));
    EXPECT_EQ(swapped.stocktaking, SerialTimelineStocktaking{"st-55"});
}

TEST(SerialTimelineModel, AnEntryWithoutReferencesStillNamesItsStore)
{
    const SerialTimelineEntry counted = serialTimelinePage().items[2];
    EXPECT_EQ(counted.store, (StoreRef{"store-1", "Storgata"}));
    EXPECT_EQ(counted.title, "Counted");
    // Each reference is an optional that tests as false when empty, so one filled reference is
    // enough to make the whole condition true and fail the check.
    EXPECT_FALSE(counted.product || counted.serviceOrder || counted.salesOrder || counted.receivement
                 || counted.rmaOrder || counted.stocktaking);

    // Entries that differ in one reference only are different values.
    SerialTimelineEntry other = counted;
    // The copy gains a single reference and changes nothing else, so both operator== and qHash
    // have to take stocktaking into account.
    other.stocktaking = SerialTimelineStocktaking{"st-55"};
    EXPECT_NE(other, counted);
    EXPECT_NE(qHash(other), qHash(counted));
}
