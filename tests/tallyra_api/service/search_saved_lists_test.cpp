// The service order search in its three uses (search body, count query, saved list filters), its
// copies, and the count and saved list records.

#include "service_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListListResponse.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/service/service_order_search_extension.h"

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// Works on one decoded record throughout: the whole record is first encoded again and compared
// with the fixture, then single filters are read where a round trip could hide a wrong value in
// memory.
TEST(ServiceSavedList, DecodesAndComesBackWithEveryFilter)
{
    const Json in = loadServiceFixture("saved_list.json");
    const ServiceSavedListResponseSchema list = ServiceSavedListResponseSchema::fromJson(in);
    expectSameJson(list.toJson(), in);

    const ServiceOrderSearchRequestSchema& f = list.filters;
    EXPECT_EQ(list.sortDirection, SortDirectionENUM::desc);
    // The order of the list counts as well as its content: QList equality compares position by
    // position, so highest must come before high.
    EXPECT_EQ(f.priorities, (QList<PriorityENUM>{PriorityENUM::highest, PriorityENUM::high}));
    EXPECT_EQ(f.locationStoreUids, QList<QString>{});
    // An unset flag and a flag set to false are different filters. A decoder that turned an absent
    // flag into false would fail here, while inTransit below must really hold false.
    EXPECT_FALSE(f.overdue.has_value());
    EXPECT_EQ(f.inTransit, false);
    // Reading through an empty optional is undefined behaviour, so this has to stop the test
    // before the next line dereferences it.
    ASSERT_TRUE(f.fromReadyAtEstimate.has_value());
    // The estimate has to stay a local time. Marking it as UTC would name another moment wherever
    // the local zone is not UTC.
    EXPECT_FALSE(f.fromReadyAtEstimate->isUtc());
    ASSERT_TRUE(f.formValueFilters.has_value());
    EXPECT_EQ(f.formValueFilters->at(0).fieldKey, "waterDamage");

    // The explicit Json::array matters: braces around a single Json value may be taken as a copy
    // of that value, and items would then be an object. The paging part needs no such help, since
    // a list of pairs that start with a text becomes an object.
    const Json page = {{"items", Json::array({in})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
    expectSameJson(ServiceSavedListListResponse::fromJson(page).toJson(), page);
    EXPECT_EQ(ServiceSavedListResponseSchema::fromJson(in), list);
    // Two separate decodes of the same JSON must agree in hash as well as in equality, or equal
    // lists would be missed in a hashed container.
    EXPECT_EQ(ServiceSavedListResponseSchema::fromJson(in).hash(), list.hash());
}

TEST(ServiceSavedList, Faults)
{
    // Each entry holds a label, a change to the good record and the path the error must name, down
    // to the list index in formValueFilters[0].value. The date entry also gives the kind Format,
    // because a text is the right JSON type there and just its content is wrong. The last entry
    // has nullptr for a path: that change must still decode, as the block below confirms.
    expectFaults<ServiceSavedListResponseSchema>(
        loadServiceFixture("saved_list.json"),
        {
            {"filters null", [](Json& j) { j["filters"] = nullptr; }, "filters"},
            {"position absent", [](Json& j) { j.erase("position"); }, "position"},
            {"a filter of the wrong kind", [](Json& j) { j["filters"]["storeUids"] = "store-1"; }, "filters.storeUids"},
            {"a form value filter without value", [](Json& j) { j["filters"]["formValueFilters"][0].erase("value"); },
             "filters.formValueFilters[0].value"},
            {"a date that does not parse", [](Json& j) { j["filters"]["toFinishedDate"] = "30.04.2024"; },
             "filters.toFinishedDate", tallyra::api::DecodeError::Kind::Format},
            {"open as text", [](Json& j) { j["filters"]["open"] = "yes"; }, "filters.open"},
            {"unknown sort direction", [](Json& j) { j["sortDirection"] = "RANDOM"; }, nullptr},
        });

    // The lenient side of decoding: 3.7 is cut to 3, not rounded to 4, and an unknown sort
    // direction becomes the unknown member. That member encodes as null, so the text RANDOM does
    // not survive a round trip.
    Json in = loadServiceFixture("saved_list.json");
    in["position"] = 3.7;
    in["sortDirection"] = "RANDOM";
    const ServiceSavedListResponseSchema list = ServiceSavedListResponseSchema::fromJson(in);
    EXPECT_EQ(list.position, 3);
    EXPECT_EQ(list.sortDirection, SortDirectionENUM::swaggerGeneratedUnknown);
    EXPECT_TRUE(list.toJson().at("sortDirection").is_null());
}

TEST(ServiceSavedList, AFilterValueTheClientDoesNotKnowKeepsTheListUsable)
{
    Json in = loadServiceFixture("saved_list.json");
    in["filters"]["priorities"] = Json::array({"URGENT", "HIGH"});
    // ON_HOLD is the sole entry, so leaving it out must give an empty array, neither null nor an
    // error.
    in["filters"]["serviceStates"] = Json::array({"ON_HOLD"});
    const ServiceSavedListResponseSchema list = ServiceSavedListResponseSchema::fromJson(in);
    // Decoding keeps the unknown member, so the list can tell that a filter was not understood ...
    EXPECT_EQ(list.filters.priorities,
              (QList<PriorityENUM>{PriorityENUM::swaggerGeneratedUnknown, PriorityENUM::high}));
    // ... and encoding leaves it out instead of failing, so the list can still be used and saved.
    const Json out = list.toJson();
    EXPECT_EQ(out["filters"]["priorities"], Json::array({"HIGH"}));
    EXPECT_EQ(out["filters"]["serviceStates"], Json::array());
    ServiceSavedListUpdateRequestSchema update;
    // The decoded filters are put into an update as they are, unknown member included, to show
    // that saving takes the same tolerant path as encoding the list itself.
    update.filters = list.filters;
    EXPECT_EQ(update.toJson()["filters"]["priorities"], Json::array({"HIGH"}));
}

TEST(ServiceOrderSearch, EmptyDecodedAndEmptyBuiltSearches)
{
    // Decoding an empty object fills the absent text lists with empty ones, so storeUids has a
    // value although the JSON never named it.
    const ServiceOrderSearchRequestSchema decoded = ServiceOrderSearchRequestSchema::fromJson(Json::object());
    ASSERT_TRUE(decoded.storeUids.has_value());
    EXPECT_TRUE(decoded.storeUids->isEmpty());
    expectSameJson(decoded.toJson(), loadServiceFixture("search_decoded_empty.json"));
    // Decoding the encoded form again must change nothing, so the defaults are filled in once and
    // then stay stable.
    expectSameJson(ServiceOrderSearchRequestSchema::fromJson(loadServiceFixture("search_decoded_empty.json")).toJson(),
                   loadServiceFixture("search_decoded_empty.json"));
    // Built by the client: an absent list of texts or of filters is null, an absent list of
    // enumerations an empty array.
    expectSameJson(ServiceOrderSearchRequestSchema{}.toJson(), loadServiceFixture("search_built_empty.json"));
    // The built search has no text lists while the decoded one has empty ones, so the two are
    // unequal even though neither filters by store.
    EXPECT_NE(ServiceOrderSearchRequestSchema{}, decoded);
}

TEST(ServiceOrderSearch, DatesKeepTheirDayAndDateTimesTheirZone)
{
    // The times lie close to midnight on purpose. Moving 23:30Z to a zone one hour ahead would
    // give 8 March, and reading 01:30 as local time two hours ahead and moving it to UTC would
    // give 6 March. Both must still encode as 7 March.
    const Json in = Json::parse(R"({"fromCreatedDate": "2024-03-07", "toCreatedDate": "2024-03-07T23:30:00Z",
        "fromFinishedDate": "2024-03-07T01:30:00", "fromReadyAtNeeded": "2024-03-07T09:05:00Z"})");
    const Json out = ServiceOrderSearchRequestSchema::fromJson(in).toJson();
    EXPECT_EQ(out.at("fromCreatedDate"), Json("2024-03-07"));
    EXPECT_EQ(out.at("toCreatedDate"), Json("2024-03-07"));
    EXPECT_EQ(out.at("fromFinishedDate"), Json("2024-03-07"));
    // A date-time field keeps its time and its Z, and milliseconds are written even when the input
    // had none.
    EXPECT_EQ(out.at("fromReadyAtNeeded"), Json("2024-03-07T09:05:00.000Z"));
}

TEST(ServiceOrderSearch, CopiesChangeOnlyWhatTheyAreGiven)
{
    const ServiceOrderSearchRequestSchema search =
        ServiceSavedListResponseSchema::fromJson(loadServiceFixture("saved_list.json")).filters;
    const DateTime from = DateTime::utc(2024, 4, 1);
    const DateTime to = DateTime::utc(2024, 4, 2);

    // Nothing given, or none given: an equal search.
    EXPECT_EQ(copyWith(search), search);
    // In copyWith, nullopt means keep the old value, so this function cannot clear a field.
    // Clearing the query takes copyWithWrapped, tested below.
    EXPECT_EQ(copyWith(search, std::nullopt, std::nullopt, std::nullopt), search);

    ServiceOrderSearchRequestSchema expected = search;
    expected.query = "samsung";
    expected.fromReadyAtEstimate = from;
    expected.toReadyAtEstimate = to;
    EXPECT_EQ(copyWith(search, QString("samsung"), from, to), expected);
    // Starting again from search drops the query and the lower bound set above, so the next check
    // fails if copyWith touches either of them.
    expected = search;
    expected.toReadyAtEstimate = to;
    EXPECT_EQ(copyWith(search, std::nullopt, std::nullopt, to), expected);

    // The box clears the query or sets it; everything else stays.
    ServiceOrderSearchRequestSchema cleared = copyWithWrapped(search, Wrapped<std::optional<QString>>(std::nullopt));
    EXPECT_FALSE(cleared.query.has_value());
    // Putting the old query back and comparing whole records proves that clearing changed no other
    // field, without naming each one.
    cleared.query = search.query;
    EXPECT_EQ(cleared, search);
    EXPECT_EQ(copyWithWrapped(search, Wrapped<std::optional<QString>>(QString("ipad"))).query, "ipad");
    const Json out = copyWithWrapped(search, Wrapped<std::optional<QString>>(QString("ipad"))).toJson();
    // The expected JSON comes straight from the fixture with one key replaced, so the copy is
    // checked on the wire as well as in memory.
    Json in = loadServiceFixture("saved_list.json")["filters"];
    in["query"] = "ipad";
    expectSameJson(out, in);
}

TEST(ServiceOrderCounts, RequestAndAnswer)
{
    ServiceOrderSearchRequestSchema due;
    due.serviceTypeUids = QList<QString>{"type-phone"};
    due.fromReadyAtEstimate = DateTime::utc(2024, 3, 12);
    // Both bounds lie on the same day, one at its first second and one at 23:59:59, so the range
    // spans that day.
    due.toReadyAtEstimate = DateTime::utc(2024, 3, 12, 23, 59, 59);
    ServiceOrderCountRequestListSchema request;
    request.queries = {ServiceOrderCountRequestSchema{"estimate-day-of-type", due}};
    // Unset fields encode as null. Those nulls are removed first, because the fixture holds the
    // body as it is sent.
    const Json body = omitNullValues(request.toJson());
    expectSameJson(body, loadServiceFixture("count_request_sent.json"));

    const ServiceOrderCountResponseListSchema counts = ServiceOrderCountResponseListSchema::fromJson(
        Json::parse(R"({"results": [{"queryKey": "estimate-day-of-type", "count": 12.0}]})"));
    // Must stop the test on a wrong size, since the next line indexes the first result.
    ASSERT_EQ(counts.results.size(), 1);
    // A count written as 12.0 is accepted as the whole number 12.
    EXPECT_EQ(counts.results[0].count, 12);
    // A missing results list reads as no results, but a result without its count, as in the next
    // check, is an error.
    EXPECT_TRUE(ServiceOrderCountResponseListSchema::fromJson(Json::object()).results.isEmpty());
    EXPECT_THROW(
        (void)ServiceOrderCountResponseListSchema::fromJson(Json::parse(R"({"results": [{"queryKey": "a"}]})")),
        DecodeError);
}

TEST(ServiceSavedListBodies, CreateAndUpdate)
{
    ServiceOrderSearchRequestSchema filters;
    filters.priorities = QList<PriorityENUM>{PriorityENUM::highest};
    filters.open = true;
    // The values are given by position, so a change in the order of the record's fields has to be
    // followed here. The last two, 0 and false, are real values and not absences.
    const ServiceSavedListCreateRequestSchema create{
        "7c8d9e0f-1a2b-4c3d-9e4f-5a6b7c8d9e0f", "Urgent", filters, "createdAt", SortDirectionENUM::asc, 0, false};
    expectSameJson(omitNullValues(create.toJson()), loadServiceFixture("saved_list_create_sent.json"));

    ServiceSavedListUpdateRequestSchema update;
    update.name = "Insurance cases";
    // Zero is a position like any other and must still be there once the nulls are removed.
    update.position = 0;
    const Json encoded = update.toJson();
    // An update encodes the fields nobody set as null, and omitNullValues then takes them out, so
    // the sent body names just what is to change.
    EXPECT_TRUE(encoded.at("filters").is_null());
    EXPECT_TRUE(encoded.at("sortDirection").is_null());
    EXPECT_TRUE(encoded.at("showAsCard").is_null());
    expectSameJson(omitNullValues(encoded), loadServiceFixture("saved_list_update_sent.json"));
}

} // namespace
