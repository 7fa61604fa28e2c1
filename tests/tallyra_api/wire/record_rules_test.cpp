/*
 * Checks how generated records turn JSON into C++ values and back, using one fixture that holds a
 * valid value for each key of the big record. A table of cases edits one key at a time, decodes
 * the result, and then expects either an error with a path and kind or a given encoding. The
 * separate tests after it cover what one key cannot show: key order, default records, records that
 * are only encoded, paths through nested lists, equality and hashes, secret keys and the marked
 * null. Each test parses its own input, so the tests share no changing state and can run in any
 * order.
 */
#include "tallyra_api/gen/EngineAllKindsSchema.h"
#include "tallyra_api/gen/EnginePageListResponse.h"
#include "tallyra_api/gen/EngineRequestSchema.h"
#include "tallyra_api/gen/EngineTwinASchema.h"
#include "tallyra_api/gen/EngineTwinBSchema.h"
#include "tallyra_api/gen/Paging.h"
#include "tallyra_api/wire/secrets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_paths.h"
#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

// A missing file is reported by name but does not stop here, because ASSERT macros cannot be used
// in a function that returns a value. The parse that follows then throws on the unreadable stream,
// which ends the calling test as failed.
Json loadRuleFixture(const char* name)
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/wire/" + name);
    EXPECT_TRUE(in.good()) << name;
    return Json::parse(in);
}

// Reads and parses the file again on each call, so a test may erase or overwrite keys in its copy
// without affecting another test.
Json allKinds() { return loadRuleFixture("all_kinds.json"); }

// True when a call to T::fromJson with a const Json compiles. It looks at neither the result type
// nor the behaviour, and it lets a test assert that a record has no decoder without breaking the
// build.
template <class T>
concept HasDecoder = requires(const Json& j)
{
    T::fromJson(j);
};

// Marks a key to be removed, which differs from a key set to null. The text is not valid JSON, so
// it cannot clash with a real value in the table.
constexpr const char* kAbsent = "<absent>";

// One edit to the fixture and its expected outcome. A non-null errorPath selects the failure
// branch, where encoded and check are not used. With errorPath null, decoding must succeed, and
// encoded and check are each applied if given. Both expectations may be null at once, as for the
// list of states holding unknown members, where check alone decides. Note that encoded as the text
// "null" expects a JSON null, while a null pointer skips the comparison.
struct DecodeCase {
    const char* name;
    const char* key;
    const char* value;     // JSON text put under key, or kAbsent to remove it
    const char* encoded;   // expected JSON text under key after decode and encode; null when it fails
    const char* errorPath; // expected error path when decoding fails
    // Read only when errorPath is set. Rows that decode but carry a check still spell out a kind,
    // since the initializers are positional and check comes after it.
    DecodeError::Kind errorKind = DecodeError::Kind::Type;
    // Looks at the decoded value where the JSON text is not enough: an unknown state and an empty
    // nullable state are both written as null, yet they are different values in the record.
    std::function<void(const EngineAllKindsSchema&)> check = {};
};

using K = DecodeError::Kind;

// Each row changes a single key of an otherwise valid record, so a failure can only come from that
// key. Paths join keys with dots and count list elements from zero: in the list of two covers
// whose second lacks thumbnailUrl, the path is covers[1].thumbnailUrl. Offsets are subtracted to
// reach UTC, so 10:35 at +01:30 is written as 09:05Z. A new row needs a name that stays unique
// once its punctuation is turned into underscores, because the test names are built from it.
const DecodeCase kDecodeCases[] = {
    // integers
    {"integer 12.9 truncates", "integer", "12.9", "12", nullptr},
    {"integer -12.9 truncates toward zero", "integer", "-12.9", "-12", nullptr},
    {"integer 12.0", "integer", "12.0", "12", nullptr},
    {"integer -0.5 gives 0", "integer", "-0.5", "0", nullptr},
    {"integer text fails", "integer", "\"12\"", nullptr, "integer", K::Type},
    {"integer boolean fails", "integer", "true", nullptr, "integer", K::Type},
    {"integer too large fails", "integer", "1e300", nullptr, "integer", K::Type},
    {"integer absent fails", "integer", kAbsent, nullptr, "integer", K::Type},
    {"integer null fails", "integer", "null", nullptr, "integer", K::Type},
    {"optional integer null", "optionalInteger", "null", "null", nullptr},
    {"optional integer absent", "optionalInteger", kAbsent, "null", nullptr},
    {"optional integer 7.7", "optionalInteger", "7.7", "7", nullptr},
    // texts
    {"text number fails", "text", "5", nullptr, "text", K::Type},
    {"text empty is a value", "text", "\"\"", "\"\"", nullptr},
    {"text null fails", "text", "null", nullptr, "text", K::Type},
    {"optional text null", "optionalText", "null", "null", nullptr},
    {"optional text object fails", "optionalText", "{}", nullptr, "optionalText", K::Type},
    {"text kept as sent", "text", "\" Mixed Case \"", "\" Mixed Case \"", nullptr},
    // numbers stay reals
    {"number integral becomes real", "number", "3", "3.0", nullptr},
    {"number text fails", "number", "\"3\"", nullptr, "number", K::Type},
    {"optional number absent", "optionalNumber", kAbsent, "null", nullptr},
    // booleans
    {"boolean text fails", "flag", "\"true\"", nullptr, "flag", K::Type},
    {"boolean absent fails", "flag", kAbsent, nullptr, "flag", K::Type},
    {"optional boolean absent", "optionalFlag", kAbsent, "null", nullptr},
    {"false when absent: absent", "falseFlag", kAbsent, "false", nullptr},
    {"false when absent: null", "falseFlag", "null", "false", nullptr},
    {"false when absent: number fails", "falseFlag", "1", nullptr, "falseFlag", K::Type},
    // date-times
    {"UTC text keeps Z and gains milliseconds", "moment", "\"2024-03-07T09:05:00Z\"", "\"2024-03-07T09:05:00.000Z\"",
     nullptr, K::Type, [](const EngineAllKindsSchema& r) { EXPECT_TRUE(r.moment.isUtc()); }},
    {"local text stays local", "moment", "\"2024-03-07T09:05:00\"", "\"2024-03-07T09:05:00.000\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_TRUE(r.moment.isLocal()); }},
    {"offset applied to UTC", "moment", "\"2024-03-07T10:35:00+01:30\"", "\"2024-03-07T09:05:00.000Z\"", nullptr},
    {"microseconds written when not zero", "moment", "\"2024-03-07T09:05:00.0015Z\"", "\"2024-03-07T09:05:00.001500Z\"",
     nullptr},
    {"bare date is local midnight", "moment", "\"2024-03-07\"", "\"2024-03-07T00:00:00.000\"", nullptr},
    {"dotted date fails with format error", "moment", "\"07.03.2024\"", nullptr, "moment", K::Format},
    {"date-time number fails with type error", "moment", "5", nullptr, "moment", K::Type},
    {"optional date-time empty text fails", "optionalMoment", "\"\"", nullptr, "optionalMoment", K::Format},
    {"optional date-time null", "optionalMoment", "null", "null", nullptr},
    // A year the microsecond count cannot hold is refused, never read as another year.
    {"date-time of the year 999999 fails with format error", "moment", "\"+999999-12-31T23:59:59.999999Z\"", nullptr,
     "moment", K::Format},
    {"date-time of the year -999999 fails with format error", "optionalMoment", "\"-999999-01-01T00:00:00\"", nullptr,
     "optionalMoment", K::Format},
    // dates
    {"date round trip", "day", "\"2024-03-05\"", "\"2024-03-05\"", nullptr},
    {"date from UTC late evening keeps UTC date", "day", "\"2024-03-05T23:30:00Z\"", "\"2024-03-05\"", nullptr},
    {"date from local keeps local date", "day", "\"2024-03-05T23:30:00\"", "\"2024-03-05\"", nullptr},
    {"date year below 1000 without leading zeros", "day", "\"0999-01-01\"", "\"999-01-01\"", nullptr},
    {"optional date absent", "optionalDay", kAbsent, "null", nullptr},
    {"date of the year 999999 fails with format error", "day", "\"+999999-12-31\"", nullptr, "day", K::Format},
    // records
    {"nested record missing key names the path", "cover", R"({"productMediaUid":"m","mainUrl":"u"})", nullptr,
     "cover.thumbnailUrl", K::Type},
    {"nested record of wrong type", "cover", "\"cover\"", nullptr, "cover", K::Type},
    {"required record absent", "cover", kAbsent, nullptr, "cover", K::Type},
    {"optional record absent", "optionalCover", kAbsent, "null", nullptr},
    {"optional record present is checked", "optionalCover", "{}", nullptr, "optionalCover.productMediaUid", K::Type},
    // lists of records
    {"list absent gives empty", "covers", kAbsent, "[]", nullptr},
    {"list null gives empty", "covers", "null", "[]", nullptr},
    {"list element failure names index", "covers",
     R"([{"productMediaUid":"a","mainUrl":"u","thumbnailUrl":"t"},{"productMediaUid":"b","mainUrl":"u"}])", nullptr,
     "covers[1].thumbnailUrl", K::Type},
    {"list null element fails", "covers", "[null]", nullptr, "covers[0]", K::Type},
    {"list of wrong type fails", "covers", "{}", nullptr, "covers", K::Type},
    {"optional list absent gives none", "optionalCovers", kAbsent, "null", nullptr},
    {"optional list empty stays empty", "optionalCovers", "[]", "[]", nullptr},
    {"required list absent fails", "requiredCovers", kAbsent, nullptr, "requiredCovers", K::Type},
    // lists of text
    {"text list keeps order and duplicates", "tags", R"(["b","a","b"])", R"(["b","a","b"])", nullptr},
    {"text list number element fails", "tags", R"(["a",5])", nullptr, "tags[1]", K::Type},
    {"text list null element fails", "tags", R"([null])", nullptr, "tags[0]", K::Type},
    {"text list null gives empty", "tags", "null", "[]", nullptr},
    {"optional text list absent", "optionalTags", kAbsent, "null", nullptr},
    {"required text list null fails", "requiredTags", "null", nullptr, "requiredTags", K::Type},
    // enumerations
    {"enum known text", "state", "\"CLOSED\"", "\"CLOSED\"", nullptr},
    {"enum case differs gives unknown", "state", "\"closed\"", "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.state, EngineStateENUM::swaggerGeneratedUnknown); }},
    {"enum number gives unknown", "state", "5", "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.state, EngineStateENUM::swaggerGeneratedUnknown); }},
    {"enum absent gives unknown", "state", kAbsent, "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.state, EngineStateENUM::swaggerGeneratedUnknown); }},
    {"nullable enum unknown text gives none", "nullableState", "\"SHUT\"", "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.nullableState, std::nullopt); }},
    {"nullable enum absent gives none", "nullableState", kAbsent, "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.nullableState, std::nullopt); }},
    {"nullable enum known text", "nullableState", "\"NEW\"", "\"NEW\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.nullableState, EngineStateENUM::new_); }},
    {"enum empty text is a member", "colour", "\"\"", "\"\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.colour, EngineColourENUM::null_); }},
    {"enum text null is a member", "colour", "\"null\"", "\"null\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.colour, EngineColourENUM::nullText); }},
    {"enum JSON null is unknown", "colour", "null", "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.colour, EngineColourENUM::swaggerGeneratedUnknown); }},
    {"enum number 5 never matches text 5", "colour", "5", "null", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.colour, EngineColourENUM::swaggerGeneratedUnknown); }},
    // lists of enumeration
    {"enum list text form", "states", R"(["OPEN",5,null])", nullptr, nullptr, K::Type,
     [](const EngineAllKindsSchema& r) {
         // Elements that match no member keep their place as unknown, so three elements in give
         // three out. The extra parentheses are needed because the preprocessor would otherwise
         // split the macro's arguments at the commas inside the braces.
         EXPECT_EQ(r.states,
                   (QList<EngineStateENUM>{EngineStateENUM::open, EngineStateENUM::swaggerGeneratedUnknown,
                                           EngineStateENUM::swaggerGeneratedUnknown}));
     }},
    {"enum list absent gives empty", "states", kAbsent, "[]", nullptr},
    {"enum list of wrong type fails", "states", "\"OPEN\"", nullptr, "states", K::Type},
    // keys and fields
    {"key that is no C++ name", "group:", "\"back\"", "\"back\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.group, QStringLiteral("back")); }},
    {"key that is a C++ keyword", "delete", "\"no\"", "\"no\"", nullptr, K::Type,
     [](const EngineAllKindsSchema& r) { EXPECT_EQ(r.delete_, QStringLiteral("no")); }},
    {"never-set key is ignored and written null", "neverSet", "\"something\"", "null", nullptr},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; it ties the parameter type to the suite name used by TEST_P and by the
// instantiation below.
class DecodeRules : public ::testing::TestWithParam<DecodeCase> {};

// Applies the row's edit to a fresh fixture, then follows one of two paths: a failure is judged by
// its path, kind and message, a success by re-encoding the edited key and by the row's own check.
TEST_P(DecodeRules, DecodesOrFailsAsTheRulesSay)
{
    const DecodeCase& c = GetParam();
    Json input = allKinds();
    if (std::string(c.value) == kAbsent)
        input.erase(c.key);
    else
        input[c.key] = Json::parse(c.value);

    if (c.errorPath) {
        // Written as try and catch because EXPECT_THROW would not give access to the path and
        // kind. An exception of another type leaves the test body and is reported by GoogleTest as
        // a failure.
        try {
            (void)EngineAllKindsSchema::fromJson(input);
            // FAIL returns from the test body, so a record that wrongly decodes does not go on to
            // the checks below.
            FAIL() << "decoded, expected a failure at " << c.errorPath;
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.errorPath);
            EXPECT_EQ(e.kind(), c.errorKind);
            // The message must carry the path as well, so that a log line holding only what()
            // still tells which key was at fault.
            EXPECT_NE(std::string(e.what()).find(c.errorPath), std::string::npos);
        }
        return;
    }
    const EngineAllKindsSchema record = EngineAllKindsSchema::fromJson(input);
    // Skipped for a record that decodes but cannot be encoded: a list of states holding an unknown
    // member makes toJson throw.
    if (c.encoded) {
        const Json out = record.toJson();
        // Fatal on purpose, since at() throws on a missing key and would hide the plain reason.
        ASSERT_TRUE(out.contains(c.key));
        // The texts are compared because nlohmann's equality treats 3 and 3.0 as the same number.
        // Comparing dumps keeps the row that turns 3 into 3.0 meaningful, and likewise 12.9 must
        // come out as 12 and not 12.0.
        EXPECT_EQ(out.at(c.key).dump(), Json::parse(c.encoded).dump());
    }
    if (c.check)
        c.check(record);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, DecodeRules, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, so
                             // "integer -0.5 gives 0" becomes integer__0_5_gives_0. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Adds a foreign key, runs one round trip and compares the keys as a sequence, so a missing, extra
// or moved key fails.
TEST(RecordEncoding, WritesEveryKeyInTableOrderAndDropsUnknownKeys)
{
    Json input = allKinds();
    input["notInTheTable"] = 1;
    const Json out = EngineAllKindsSchema::fromJson(input).toJson();
    std::vector<std::string> keys;
    for (const auto& item : out.items())
        keys.push_back(item.key());
    // The order is not alphabetical, so a JSON type that sorts its keys would fail here. A field
    // added to the record needs its key at the same place in this list.
    const std::vector<std::string> expected = {"text",           "optionalText",   "integer",        "optionalInteger",
                                               "number",         "optionalNumber", "flag",           "optionalFlag",
                                               "falseFlag",      "moment",         "optionalMoment", "day",
                                               "optionalDay",    "cover",          "optionalCover",  "covers",
                                               "optionalCovers", "requiredCovers", "tags",           "optionalTags",
                                               "requiredTags",   "state",          "nullableState",  "states",
                                               "colour",         "group:",         "delete",         "pin",
                                               "neverSet"};
    EXPECT_EQ(keys, expected);

    // What arrived comes back unchanged.
    Json fixture = allKinds();
    // The fixture lacks the key added above, so equality also shows that it was dropped. This
    // holds only while the fixture is written in the encoder's own form, for example with
    // milliseconds in its date-times.
    EXPECT_EQ(out, fixture);
    // Equality ignores whether a number is an integer or a real, so the two kinds are checked on
    // their own.
    EXPECT_TRUE(out.at("integer").is_number_integer());
    EXPECT_TRUE(out.at("number").is_number_float());
}

// Encodes a record that never went through the decoder, which shows the defaults of its fields.
TEST(RecordEncoding, NoneIsNullAndListsOfEnumerationAreEmptyArrays)
{
    const Json out = EngineAllKindsSchema{}.toJson();
    // Unset fields are written too, so the count equals the number of keys in the ordered list of
    // the test above. Both change together when a field is added.
    EXPECT_EQ(out.size(), 29u);
    EXPECT_TRUE(out.at("optionalText").is_null());
    EXPECT_TRUE(out.at("optionalCovers").is_null());
    // A plain list has no none state and is written as an empty array, while an unset optional
    // list is written as null.
    EXPECT_EQ(out.at("covers"), Json::array());
    EXPECT_EQ(out.at("states"), Json::array());
    EXPECT_TRUE(out.at("state").is_null());
    EXPECT_TRUE(out.at("nullableState").is_null());
    EXPECT_TRUE(out.at("optionalDay").is_null());
    // A required date cannot be none either, so an untouched one is written as the first day of
    // the Unix epoch.
    EXPECT_EQ(out.at("day"), "1970-01-01");
}

// An unset field of a request is written in one of two ways: as an ordinary null, or as the marked
// null that wire::isSendNull recognises. The test encodes the same request before and after
// setting its fields.
TEST(RecordEncoding, RequestRecordWritesNoneAsNullOrSendNull)
{
    // Evaluated at compile time, so giving this record a decoder breaks the build of the test. The
    // assertion after it guards the concept itself, which would prove nothing if it were false for
    // every type.
    static_assert(!HasDecoder<EngineRequestSchema>, "a request-only record has no decoder");
    static_assert(HasDecoder<EngineAllKindsSchema>);
    EngineRequestSchema request;
    request.name = QStringLiteral("n");
    const Json out = request.toJson();
    EXPECT_TRUE(out.at("note").is_null());
    EXPECT_TRUE(wire::isSendNull(out.at("clearedNote")));
    EXPECT_TRUE(wire::isSendNull(out.at("clearedDay")));
    // The counterpart of the two checks above: it fails if isSendNull accepted ordinary nulls as
    // well.
    EXPECT_FALSE(wire::isSendNull(out.at("note")));
    EXPECT_EQ(out.at("states"), Json::array());
    EXPECT_TRUE(out.at("state").is_null());
    EXPECT_TRUE(out.at("quiet").is_null());
    EXPECT_EQ(out.at("neverSetStates"), Json::array());

    // Once set, the same fields carry their values and the marker is gone.
    request.clearedNote = QStringLiteral("kept");
    // Only the date is written: 18:00 local on 5 March gives 2024-03-05, with the time of day left
    // out.
    request.clearedDay = DateTime::local(2024, 3, 5, 18, 0);
    // Closed comes before open here to show that the list is written in the order given.
    request.states = QList<EngineStateENUM>{EngineStateENUM::closed, EngineStateENUM::open};
    request.quiet = EngineQuietENUM::on;
    const Json set = request.toJson();
    EXPECT_EQ(set.at("clearedNote"), "kept");
    EXPECT_EQ(set.at("clearedDay"), "2024-03-05");
    EXPECT_EQ(set.at("states"), Json::parse(R"(["CLOSED","OPEN"])"));
    EXPECT_EQ(set.at("quiet"), "ON");
}

// A single unknown state is written as null, but inside a list it makes encoding throw. Decoding
// can produce such a list, so a record that decoded without error may still fail to encode.
TEST(RecordEncoding, ListOfEnumerationHoldingUnknownFails)
{
    EngineAllKindsSchema record = EngineAllKindsSchema::fromJson(allKinds());
    record.states = {EngineStateENUM::open, EngineStateENUM::swaggerGeneratedUnknown};
    EXPECT_THROW((void)record.toJson(), EncodeError);
    // The same record encodes once the unknown element is gone, which pins the failure above on
    // that element.
    record.states = {EngineStateENUM::open};
    EXPECT_NO_THROW((void)record.toJson());
}

TEST(RecordEncoding, JsonTextOfARequestRecord)
{
    EngineRequestSchema request;
    request.name = QStringLiteral("Ann");
    request.clearedNote = QStringLiteral("c");
    request.clearedDay = DateTime::utc(2024, 1, 2);
    // The text is compact, follows the field order and names unset fields too. The expected value
    // is two adjacent raw literals that the compiler joins into one string.
    EXPECT_EQ(request.toString(),
              QStringLiteral(R"({"name":"Ann","note":null,"clearedNote":"c","clearedDay":"2024-01-02","states":[],)"
                             R"("state":null,"quiet":null,"neverSetStates":[],"secret":null})"));
}

// Breaks one key at a time in a page of four complete items and checks that each level adds its
// own part to the path.
TEST(RecordDecoding, FailureDeepInAListAnswerNamesTheWholePath)
{
    Json page = Json::parse(R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 4, "totalCount": 4}})");
    for (int i = 0; i < 4; ++i)
        page["items"].push_back(allKinds());
    // Only the last item is damaged, so the index 3 in the path shows that the three before it
    // decoded and that counting starts at zero.
    page["items"][3]["cover"].erase("thumbnailUrl");
    try {
        (void)EnginePageListResponse::fromJson(page);
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.path(), "items[3].cover.thumbnailUrl");
        EXPECT_EQ(e.kind(), DecodeError::Kind::Type);
    }

    // Puts a complete item back so that the missing pageSize is the only fault left for the second
    // attempt.
    page["items"][3] = allKinds();
    page["paging"].erase("pageSize");
    try {
        (void)EnginePageListResponse::fromJson(page);
        FAIL() << "decoded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.path(), "paging.pageSize");
    }
    // A top-level value of the wrong type must end in the same exception type as a fault inside
    // the record.
    EXPECT_THROW((void)EnginePageListResponse::fromJson(Json::array()), DecodeError);
}

TEST(RecordDecoding, PageWithoutItemsIsEmptyAndWithoutPagingFails)
{
    // A null list of items is read as empty, and 2.9 is cut to page 2 by the same truncation the
    // integer rows of the table check.
    const auto page = EnginePageListResponse::fromJson(
        Json::parse(R"({"items": null, "paging": {"pageNumber": 2.9, "pageSize": 50, "totalCount": 0}})"));
    EXPECT_TRUE(page.items.isEmpty());
    EXPECT_EQ(page.paging.pageNumber, 2);
    EXPECT_EQ(page.paging.totalCount, 0);
    // Here the list is present and paging is missing; as a required record, it has no empty form
    // to fall back on.
    EXPECT_THROW((void)EnginePageListResponse::fromJson(Json::parse(R"({"items": []})")), DecodeError);
}

// Decodes the fixture twice for equality, then changes one thing at a time to show what equality
// takes into account.
TEST(RecordEquality, EqualDecodesAreEqualWithEqualHashes)
{
    const auto a = EngineAllKindsSchema::fromJson(allKinds());
    const auto b = EngineAllKindsSchema::fromJson(allKinds());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    // The std::hash specialization must agree with hash(), so that unordered containers and direct
    // callers see the same value.
    EXPECT_EQ(std::hash<EngineAllKindsSchema>{}(a), b.hash());

    Json reordered = allKinds();
    // Same elements, other order: lists compare by position. The step needs a fixture whose first
    // two covers differ, or the swap would change nothing.
    std::swap(reordered["covers"][0], reordered["covers"][1]);
    const auto c = EngineAllKindsSchema::fromJson(reordered);
    EXPECT_NE(a, c);
    // Unequal records may share a hash in general; this asks only that the order of these two
    // elements affects it.
    EXPECT_NE(a.hash(), c.hash());

    Json local = allKinds();
    // Without a Z or an offset the text decodes as local time.
    local["moment"] = "2024-03-05T09:07:02.000";
    EXPECT_NE(a, EngineAllKindsSchema::fromJson(local));

    Json changedDeep = allKinds();
    // The change sits in a record inside a list, so equality has to reach through both levels to
    // notice it.
    changedDeep["covers"][1]["mainUrl"] = "other";
    EXPECT_NE(a, EngineAllKindsSchema::fromJson(changedDeep));
}

TEST(RecordEquality, RecordsOfDifferentTypesNeverCompareEqual)
{
    // Checked on the types at compile time, since a comparison between the two records is not
    // meant to exist and so cannot be tried at run time.
    static_assert(!std::equality_comparable_with<EngineTwinASchema, EngineTwinBSchema>);
    // Both fields hold the same text on purpose. If field hashes were merely combined by XOR, two
    // equal values would cancel to zero, and the u-1 record would hash like the u-2 record
    // compared at the end.
    const Json same = Json::parse(R"({"uid": "u-1", "name": "u-1"})");
    const auto a = EngineTwinASchema::fromJson(same);
    const auto b = EngineTwinBSchema::fromJson(same);
    EXPECT_EQ(a.toJson(), b.toJson());
    // The JSON of both is equal, so the hash has to depend on more than keys and values to keep
    // the twins apart.
    EXPECT_NE(a.hash(), b.hash());
    // Equal values in two fields do not cancel out.
    EXPECT_NE(a.hash(), EngineTwinASchema::fromJson(Json::parse(R"({"uid": "u-2", "name": "u-2"})")).hash());
}

// Compares the general lookup with the one each record offers. The general one knows the marked
// keys of both records used here, while a record answers only for its own: "secret" is secret in
// general and in the request, but not for the all-kinds record.
TEST(SecretKeys, MarkedKeysAreSecretEverywhere)
{
    EXPECT_TRUE(isSecretWireKey("pin"));
    EXPECT_TRUE(isSecretWireKey("secret"));
    EXPECT_FALSE(isSecretWireKey("text"));
    // The match is case-sensitive, so "Pin" is not taken for "pin".
    EXPECT_FALSE(isSecretWireKey("Pin"));
    EXPECT_TRUE(EngineAllKindsSchema::isSecretKey("pin"));
    EXPECT_FALSE(EngineAllKindsSchema::isSecretKey("secret"));
    EXPECT_TRUE(EngineRequestSchema::isSecretKey("secret"));
    EXPECT_FALSE(Paging::isSecretKey("pageSize"));
}

TEST(SendNull, IsTheOneMarkedNull)
{
    EXPECT_TRUE(wire::isSendNull(wire::sendNull()));
    // An ordinary null must not pass as the marker, or the request's note and clearedNote could no
    // longer be told apart when unset.
    EXPECT_FALSE(wire::isSendNull(Json(nullptr)));
    EXPECT_FALSE(wire::isSendNull(Json("")));
}

} // namespace
