// Records decoded straight from answer text: text that is not JSON, values that do not fit deep in
// lists, and answers of many megabytes all end in a DecodeError that names the key path.

#include "tallyra_api/gen/EngineAllKindsSchema.h"
#include "tallyra_api/gen/EnginePageListResponse.h"
#include "tallyra_api/wire/record_table.h"

#include <gtest/gtest.h>

#include "support/pump.h"
#include "support/test_paths.h"
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sstream>
#include <string>
#include <thread>

using namespace tallyra::api;
using K = DecodeError::Kind;

namespace {

std::string allKindsText()
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/wire/all_kinds.json", std::ios::binary);
    EXPECT_TRUE(in.good());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with the first occurrence of from replaced by to.
std::string textWithReplaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The text up to and with the first occurrence of end: an answer cut short there.
std::string textCutAfter(const std::string& text, const std::string& end)
{
    const auto at = text.find(end);
    EXPECT_NE(at, std::string::npos) << end;
    return text.substr(0, at == std::string::npos ? 0 : at + end.size());
}

// A page of n all-kinds items; the last one changed by lastItem.
std::string allKindsPageText(std::size_t n, const std::function<std::string(std::string)>& lastItem = {})
{
    const std::string item = allKindsText();
    std::string text = "{\"items\": [";
    text.reserve(n * (item.size() + 2) + 100);
    for (std::size_t i = 0; i + 1 < n; ++i)
        text += item + ",";
    text += lastItem ? lastItem(item) : item;
    text += "], \"paging\": {\"pageNumber\": 1, \"pageSize\": " + std::to_string(n)
        + ", \"totalCount\": " + std::to_string(n) + "}}";
    return text;
}

// The text read where it lies: the room after it holds bytes the reader must not take for its own.
template <class Record>
Record decodedInPlace(const std::string& text)
{
    std::string room = text;
    const std::string junk = "\"\\}]\"x\xff:";
    while (room.size() < text.size() + wire::kTextPadding)
        room += junk;
    Record record;
    wire::decodeRecord(Record::wireTable, std::string_view(room.data(), text.size()), room.size(), &record);
    return record;
}

// The fault of decoding the text, the same whether it is copied first or read where it lies.
template <class Record>
std::optional<DecodeError> textDecodeFault(const std::string& text)
{
    std::optional<DecodeError> copied;
    try {
        (void)Record::fromJsonText(text);
    } catch (const DecodeError& e) {
        copied = e;
    }
    std::optional<DecodeError> inPlace;
    try {
        (void)decodedInPlace<Record>(text);
    } catch (const DecodeError& e) {
        inPlace = e;
    }
    EXPECT_EQ(copied.has_value(), inPlace.has_value());
    if (copied && inPlace) {
        EXPECT_EQ(copied->path(), inPlace->path());
        EXPECT_EQ(copied->kind(), inPlace->kind());
    }
    return copied;
}

struct TextFault {
    const char* name;
    std::function<std::string()> text;
    const char* path;
    K kind;
};

const TextFault kAllKindsFaults[] = {
    // cut short
    {"cut inside a text of a list element", [] { return textCutAfter(allKindsText(), "\"mainUrl\": \"https://img/b"); },
     "covers[1].mainUrl", K::Syntax},
    {"cut after a key of a list element",
     [] { return textCutAfter(allKindsText(), "{\"productMediaUid\": \"b\", \"mainUrl\""); }, "covers[1].mainUrl",
     K::Syntax},
    {"cut between two list elements", [] { return textCutAfter(allKindsText(), "\"https://img/a-t.png\"},"); },
     "covers[1]", K::Syntax},
    {"cut inside a number", [] { return textCutAfter(allKindsText(), "\"integer\": 12"); }, "integer", K::Syntax},
    {"cut inside a nested record",
     [] { return textCutAfter(allKindsText(), "\"cover\": {\"productMediaUid\": \"m-1\""); }, "cover.productMediaUid",
     K::Syntax},
    {"nothing at all", [] { return std::string(); }, "", K::Syntax},
    // bytes that are no UTF-8, control characters
    {"a byte that starts no UTF-8 sequence",
     [] { return textWithReplaced(allKindsText(), "Counter sale", "Counter \xff sale"); }, "text", K::Syntax},
    {"a sequence cut short in a list element",
     [] { return textWithReplaced(allKindsText(), "img/b.png", "img/b\xc3.png"); }, "covers[1].mainUrl", K::Syntax},
    {"an overlong form", [] { return textWithReplaced(allKindsText(), "\"front\"", "\"fr\xc0\xafont\""); },
     "group:", K::Syntax},
    {"a surrogate written as UTF-8", [] { return textWithReplaced(allKindsText(), "\"yes\"", "\"y\xed\xa0\x80s\""); },
     "delete", K::Syntax},
    {"a control character inside a text",
     [] { return textWithReplaced(allKindsText(), "Counter sale", "Counter\x01sale"); }, "text", K::Syntax},
    {"an escape that does not exist", [] { return textWithReplaced(allKindsText(), "\"yes\"", "\"y\\qs\""); }, "delete",
     K::Syntax},
    // numbers too large for their fields
    {"an integer of 2^63", [] { return textWithReplaced(allKindsText(), "1250", "9223372036854775808"); }, "integer",
     K::Type},
    {"an integer of twenty digits", [] { return textWithReplaced(allKindsText(), "1250", "99999999999999999999"); },
     "integer", K::Type},
    {"an integer below -2^63", [] { return textWithReplaced(allKindsText(), "-3", "-9223372036854775809"); },
     "optionalInteger", K::Type},
    {"a real beyond a double", [] { return textWithReplaced(allKindsText(), "0.25", "1e400"); }, "number", K::Type},
    {"an integer beyond a double", [] { return textWithReplaced(allKindsText(), "1250", "-1e999"); }, "integer",
     K::Type},
    // broken structure
    {"a number with a leading zero", [] { return textWithReplaced(allKindsText(), "1250", "01250"); }, "integer",
     K::Syntax},
    {"a misspelt true", [] { return textWithReplaced(allKindsText(), "\"flag\": true", "\"flag\": tru"); }, "flag",
     K::Syntax},
    {"a misspelt null", [] { return textWithReplaced(allKindsText(), "\"neverSet\": null", "\"optionalText\": nul"); },
     "optionalText", K::Syntax},
    {"a comma missing between list elements",
     [] { return textWithReplaced(allKindsText(), "\"https://img/a-t.png\"},", "\"https://img/a-t.png\"}"); }, "covers",
     K::Syntax},
    {"a second value after the first", [] { return allKindsText() + " {\"text\": \"again\"}"; }, "", K::Syntax},
    {"an array instead of an object", [] { return std::string("[1, 2]"); }, "", K::Type},
};

class TextFaults : public ::testing::TestWithParam<TextFault> {};

void PrintTo(const TextFault& f, std::ostream* os) { *os << f.name; }

TEST_P(TextFaults, FailWithTheKeyPath)
{
    const TextFault& f = GetParam();
    const auto fault = textDecodeFault<EngineAllKindsSchema>(f.text());
    ASSERT_TRUE(fault) << "decoded";
    EXPECT_EQ(fault->path(), f.path) << fault->what();
    EXPECT_EQ(fault->kind(), f.kind) << fault->what();
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TextFaults, ::testing::ValuesIn(kAllKindsFaults),
                         [](const ::testing::TestParamInfo<TextFault>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(TextFaults, DeepInAPageTheWholePathIsNamed)
{
    const struct {
        const char* name;
        std::function<std::string(std::string)> lastItem;
        const char* path;
        K kind;
    } cases[] = {
        {"a number for a text two lists down",
         [](std::string item) { return textWithReplaced(item, "\"https://img/b-t.png\"", "5"); },
         "items[3].covers[1].thumbnailUrl", K::Type},
        {"a record for a text in a list", [](std::string item) { return textWithReplaced(item, "\"x\"", "{}"); },
         "items[3].optionalTags[0]", K::Type},
        {"no UTF-8 in a nested record", [](std::string item) { return textWithReplaced(item, "main2", "ma\x80n2"); },
         "items[3].optionalCover.mainUrl", K::Syntax},
        {"a date that does not parse",
         [](std::string item) { return textWithReplaced(item, "2024-11-12", "12.11.2024"); }, "items[3].optionalDay",
         K::Format},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = textDecodeFault<EnginePageListResponse>(allKindsPageText(4, c.lastItem));
        ASSERT_TRUE(fault) << "decoded";
        EXPECT_EQ(fault->path(), c.path) << fault->what();
        EXPECT_EQ(fault->kind(), c.kind);
    }
    const auto paging = textDecodeFault<EnginePageListResponse>(
        textWithReplaced(allKindsPageText(2), "\"totalCount\": 2", "\"totalCount\": 18446744073709551616"));
    ASSERT_TRUE(paging);
    EXPECT_EQ(paging->path(), "paging.totalCount");
    EXPECT_EQ(paging->kind(), K::Type);
}

// Every answer cut short fails as text that is not JSON; none decodes, none crashes.
TEST(TextFaults, EveryCutFails)
{
    const std::string text = allKindsText();
    const std::size_t end = text.rfind('}');
    ASSERT_NE(end, std::string::npos);
    for (std::size_t n = 0; n < end; ++n) {
        const auto fault = textDecodeFault<EngineAllKindsSchema>(text.substr(0, n));
        ASSERT_TRUE(fault) << "decoded when cut after " << n << " bytes";
        ASSERT_EQ(fault->kind(), K::Syntax) << n << ": " << fault->what();
    }
    EXPECT_FALSE(textDecodeFault<EngineAllKindsSchema>(text.substr(0, end + 1)));
}

// One byte replaced anywhere: the answer decodes or fails with a DecodeError, nothing else.
TEST(TextFaults, AnyByteReplacedDecodesOrFails)
{
    const std::string text = allKindsText();
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (const char c : {'"', '{', '}', '[', ']', ',', ':', '\\', '\0', '\xff', 'n', '7'}) {
            std::string changed = text;
            changed[i] = c;
            (void)textDecodeFault<EngineAllKindsSchema>(changed);
        }
    }
}

TEST(TextFaults, KeysGivenTwiceTakeTheLaterValue)
{
    const std::string text = allKindsText();
    const auto record = EngineAllKindsSchema::fromJsonText(
        textWithReplaced(text, "\"optionalText\": \"note\",",
                         "\"optionalText\": \"note\", \"text\": \"Second\", \"optionalText\": null, \"covers\": [], "
                         "\"falseFlag\": null,"));
    EXPECT_EQ(record.text, QStringLiteral("Second"));
    EXPECT_EQ(record.optionalText, std::nullopt);
    EXPECT_EQ(record.covers.size(), 2); // the fixture's covers come later
    EXPECT_TRUE(record.falseFlag);      // so does its falseFlag

    const auto later = EngineAllKindsSchema::fromJsonText(textWithReplaced(
        text, "\"neverSet\": null", "\"neverSet\": null, \"optionalText\": null, \"covers\": [], \"falseFlag\": null"));
    EXPECT_EQ(later.optionalText, std::nullopt);
    EXPECT_TRUE(later.covers.isEmpty());
    EXPECT_FALSE(later.falseFlag);
}

TEST(TextFaults, EscapesAndUnknownKeysAreReadOrSteppedOver)
{
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    const auto record = EngineAllKindsSchema::fromJsonText(
        textWithReplaced(allKindsText(), "\"text\": \"Counter sale\"",
                         "\"unknown\": {\"a\": [1, {\"b\": null}]}, \"deep\": " + deep
                             + ", \"te\\u0078t\": \"Caf\\u00e9 \\\"A\\\" \\ud83d\\ude00 \xc3\xa5\""));
    EXPECT_EQ(record.text, QString::fromUtf8("Café \"A\" \xf0\x9f\x98\x80 å"));
}

// A key is matched by all its bytes: one that differs from a field's anywhere, or is longer or
// shorter, is stepped over (its value here would not fit the field), also as the answer's last key.
TEST(TextKeys, OnlyTheWholeKeyMatches)
{
    const std::string text = allKindsText();
    for (const char* other : {"optionalIntegeX", "XptionalInteger", "optionaXInteger", "optionalXnteger",
                              "optionalInteg", "optionalIntegerX", "optional", "optionalI", "Pin", "pi", "pinX"}) {
        SCOPED_TRACE(other);
        for (const bool last : {false, true}) {
            const std::string changed = last
                ? textWithReplaced(text, "\"neverSet\": null",
                                   std::string("\"neverSet\": null, \"") + other + "\": [{}]")
                : textWithReplaced(text, "\"integer\": 1250",
                                   std::string("\"") + other + "\": [{}], \"integer\": 1250");
            const auto copied = EngineAllKindsSchema::fromJsonText(changed);
            EXPECT_EQ(copied.optionalInteger, -3);
            EXPECT_EQ(copied.pin, QStringLiteral("1234"));
            EXPECT_EQ(decodedInPlace<EngineAllKindsSchema>(changed), copied);
        }
    }
}

// Read where it lies or copied first, and however long the answer's own list: the same record as
// the parsed tree gives, its lists at their final size.
TEST(TextKeys, ReadInPlaceOrCopiedTheRecordIsTheTreesOwn)
{
    for (const std::size_t n : {0, 1, 7, 8, 9, 16, 17, 40}) {
        SCOPED_TRACE(n);
        const std::string text = n == 0 ? std::string("{\"items\": [], \"paging\": {\"pageNumber\": 1, \"pageSize\": "
                                                      "0, \"totalCount\": 0}}")
                                        : allKindsPageText(n);
        const auto tree = EnginePageListResponse::fromJson(Json::parse(text));
        ASSERT_EQ(tree.items.size(), qsizetype(n));
        const auto copied = EnginePageListResponse::fromJsonText(text);
        EXPECT_EQ(copied, tree);
        EXPECT_EQ(copied.items.capacity(), copied.items.size());
        const auto inPlace = decodedInPlace<EnginePageListResponse>(text);
        EXPECT_EQ(inPlace, tree);
        EXPECT_EQ(inPlace.items.capacity(), inPlace.items.size());
    }
    // The list given twice: the later one alone, none of the earlier one's values in it.
    const std::string lessItem = textWithReplaced(allKindsText(), "\"optionalText\": \"note\",", "");
    for (const std::size_t earlier : {1, 9}) {
        SCOPED_TRACE(earlier);
        std::string text = allKindsPageText(earlier);
        text = textWithReplaced(text, "], \"paging\"", "], \"items\": [" + lessItem + "], \"paging\"");
        const auto copied = EnginePageListResponse::fromJsonText(text);
        ASSERT_EQ(copied.items.size(), 1);
        EXPECT_EQ(copied.items[0], EngineAllKindsSchema::fromJsonText(lessItem));
        EXPECT_EQ(copied.items[0].optionalText, std::nullopt);
        EXPECT_EQ(decodedInPlace<EnginePageListResponse>(text), copied);
    }
    // Short texts and keys at the very end, escapes across eight-byte steps.
    for (const std::string tail :
         {"\"pin\": \"1\"", "\"pin\": \"\"", "\"pin\": \"12345678\"", "\"pin\": \"1234567\\\"\"",
          "\"pin\": \"12345678\\u0041\"", "\"p\\u0069n\": \"9\""}) {
        SCOPED_TRACE(tail);
        const std::string text = textWithReplaced(allKindsText(), "\"pin\": \"1234\",\n  \"neverSet\": null", tail);
        const auto tree = EngineAllKindsSchema::fromJson(Json::parse(text));
        EXPECT_EQ(EngineAllKindsSchema::fromJsonText(text), tree);
        EXPECT_EQ(decodedInPlace<EngineAllKindsSchema>(text), tree);
    }
}

// 50 MB answers: they decode, and a fault at the very end still names its path.
TEST(LargeAnswers, FiftyMegabytes)
{
    const std::size_t itemBytes = allKindsText().size() + 1;
    const std::size_t n = (std::size_t(50) << 20) / itemBytes + 1;
    const std::string page = allKindsPageText(n);
    ASSERT_GE(page.size(), std::size_t(50) << 20);
    const auto decoded = EnginePageListResponse::fromJsonText(page);
    ASSERT_EQ(decoded.items.size(), qsizetype(n));
    EXPECT_EQ(decoded.items.back().covers[1].mainUrl, QStringLiteral("https://img/b.png"));
    EXPECT_EQ(decoded.paging.totalCount, qint64(n));

    const std::string last = "items[" + std::to_string(n - 1) + "]";
    const auto missing = textDecodeFault<EnginePageListResponse>(allKindsPageText(
        n, [](std::string item) { return textWithReplaced(item, ", \"thumbnailUrl\": \"https://img/r-t.png\"", ""); }));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->path(), last + ".requiredCovers[0].thumbnailUrl");

    const auto cut = textDecodeFault<EnginePageListResponse>(page.substr(0, page.size() - 200));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->kind(), K::Syntax);
    EXPECT_EQ(cut->path().rfind(last, 0), 0u) << cut->path();

    const std::string text(std::size_t(50) << 20, 'x');
    const auto one = EngineAllKindsSchema::fromJsonText(textWithReplaced(allKindsText(), "Counter sale", text));
    EXPECT_EQ(one.text.size(), qsizetype(text.size()));
    const auto badByte =
        textDecodeFault<EngineAllKindsSchema>(textWithReplaced(allKindsText(), "Counter sale", text + "\xfe"));
    ASSERT_TRUE(badByte);
    EXPECT_EQ(badByte->path(), "text");
}

// What a large answer made the reader hold stays for the next answer while answers come, and is
// given back once the event loop has had none for a while; on a thread without the event loop it
// goes once read. An answer under a megabyte (a long sale's order) leaves its room at once on the
// event loop's thread too. Decoded or failed, only a small answer's worth stays for good.
TEST(LargeAnswers, WhatALargeAnswerMadeTheReaderHoldIsGivenBack)
{
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t itemBytes = allKindsText().size() + 1;
    const std::size_t large = (std::size_t(4) << 20) / itemBytes;
    const std::string page = allKindsPageText(large);
    const std::size_t medium = (std::size_t(700) << 10) / itemBytes;
    const std::string mediumPage = allKindsPageText(medium);
    ASSERT_LT(mediumPage.size(), std::size_t(1) << 20);
    // Whatever an answer before left with the reader goes first: the room it gives back once idle
    // is at least this page's copy.
    ASSERT_EQ(EnginePageListResponse::fromJsonText(page).items.size(), qsizetype(large));
    const std::size_t held = heapInUse();
    if (held == 0)
        GTEST_SKIP() << "this allocator gives no heap figures (a sanitizer's)";
    (void)tallyra::test::pumpUntil([&] { return heapInUse() + page.size() < held; }, 5000);
    const std::size_t before = heapInUse();
    const std::size_t small = std::size_t(512) << 10;

    struct Case {
        const char* name;
        bool onThread;
        bool fails;
        bool underAMegabyte;
        bool inPlace = false; // no copy: the reader alone holds room
    };
    for (const Case& c :
         {Case{"decoded", false, false, false}, Case{"failed", false, true, false},
          Case{"decoded on a thread", true, false, false}, Case{"failed on a thread", true, true, false},
          Case{"under a megabyte, decoded", false, false, true}, Case{"under a megabyte, failed", false, true, true},
          Case{"read where it lies", false, false, false, true},
          Case{"read where it lies on a thread", true, false, false, true},
          Case{"under a megabyte, read where it lies", false, false, true, true}}) {
        SCOPED_TRACE(c.name);
        const std::string& text = c.underAMegabyte ? mediumPage : page;
        const qsizetype items = qsizetype(c.underAMegabyte ? medium : large);
        const auto read = [&] {
            if (c.inPlace) {
                EXPECT_EQ(decodedInPlace<EnginePageListResponse>(text).items.size(), items);
            } else if (c.fails) {
                EXPECT_TRUE(textDecodeFault<EnginePageListResponse>(text.substr(0, text.size() - 200)));
            } else {
                EXPECT_EQ(EnginePageListResponse::fromJsonText(text).items.size(), items);
            }
        };
        if (c.onThread) {
            std::size_t onThread = 0;
            std::thread([&] {
                read();
                onThread = heapInUse();
            }).join();
            EXPECT_LT(onThread, before + small);
            continue;
        }
        read();
        if (c.underAMegabyte) {
            // Its copy alone is larger than a small answer's room: none of it stays.
            EXPECT_LT(heapInUse(), before + small) << "still held: " << (heapInUse() - before) << " bytes";
            continue;
        }
        // Kept for the next answer: the text's copy alone is larger than a small answer's room.
        EXPECT_GT(heapInUse(), before + page.size());
        EXPECT_TRUE(tallyra::test::pumpUntil([&] { return heapInUse() < before + small; }, 10000))
            << "still held: " << (heapInUse() - before) << " bytes";
    }
    // A small answer after them still decodes.
    EXPECT_EQ(EnginePageListResponse::fromJsonText(allKindsPageText(3)).items.size(), 3);
}

} // namespace
