#include "tallyra_api/gen/EngineColourENUM.h"
#include "tallyra_api/gen/EngineQuietENUM.h"
#include "tallyra_api/gen/EngineStateENUM.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tallyra::api;
using C = EngineColourENUM;

namespace {

struct ColourCase {
    const char* json;
    C plain;
    std::optional<C> nullable;
};

// What each JSON value decodes to by the plain and the nullable decoder.
const ColourCase kColourCases[] = {
    {R"("RED")", C::red, C::red},
    {R"("red")", C::swaggerGeneratedUnknown, std::nullopt},
    {R"(" RED")", C::swaggerGeneratedUnknown, std::nullopt},
    {R"("LIGHT_BLUE")", C::lightBlue, C::lightBlue},
    {R"("")", C::null_, C::null_},
    {R"("null")", C::nullText, C::nullText},
    {R"(null)", C::swaggerGeneratedUnknown, std::nullopt},
    {R"("5")", C::five, C::five},
    {R"(5)", C::swaggerGeneratedUnknown, std::nullopt},
    {R"(true)", C::swaggerGeneratedUnknown, std::nullopt},
    {R"({"v":"RED"})", C::swaggerGeneratedUnknown, std::nullopt},
    {R"(["RED"])", C::swaggerGeneratedUnknown, std::nullopt},
    {R"("DEFAULT")", C::default_, C::default_},
};

TEST(EnumConverters, PlainAndNullableDecoders)
{
    for (const ColourCase& c : kColourCases) {
        const Json v = Json::parse(c.json);
        EXPECT_EQ(engineColourENUMFromJson(v), c.plain) << c.json;
        EXPECT_EQ(engineColourENUMNullableFromJson(v), c.nullable) << c.json;
    }
}

TEST(EnumConverters, ListDecoderTakesEachElementInItsTextForm)
{
    EXPECT_EQ(engineStateENUMListFromJson(Json::parse(R"(["OPEN", 5, null])")),
              (QList<EngineStateENUM>{EngineStateENUM::open, EngineStateENUM::swaggerGeneratedUnknown,
                                      EngineStateENUM::swaggerGeneratedUnknown}));
    // The number 5 reads as the text 5, null as the text null; nothing is dropped.
    EXPECT_EQ(engineColourENUMListFromJson(Json::parse(R"([5, null, "RED", "RED", false, "x"])")),
              (QList<C>{C::five, C::nullText, C::red, C::red, C::swaggerGeneratedUnknown, C::swaggerGeneratedUnknown}));
    EXPECT_TRUE(engineStateENUMListFromJson(Json(nullptr)).isEmpty());
    EXPECT_THROW((void)engineStateENUMListFromJson(Json("OPEN")), DecodeError);
}

TEST(EnumConverters, ListEncoderWritesTextsAndRefusesUnknown)
{
    EXPECT_EQ(engineColourENUMListToJson(QList<C>{C::lightBlue, C::null_, C::nullText}),
              Json::parse(R"(["LIGHT_BLUE", "", "null"])"));
    EXPECT_EQ(engineStateENUMListToJson(std::optional<QList<EngineStateENUM>>()), Json::array());
    EXPECT_EQ(engineStateENUMListToJson(QList<EngineStateENUM>{}), Json::array());
    EXPECT_THROW((void)engineStateENUMListToJson(
                     QList<EngineStateENUM>{EngineStateENUM::open, EngineStateENUM::swaggerGeneratedUnknown}),
                 EncodeError);
}

TEST(EnumConverters, ValueAndTextForm)
{
    EXPECT_EQ(value(EngineStateENUM::new_), QStringLiteral("NEW"));
    EXPECT_EQ(value(C::null_), QString(""));
    EXPECT_EQ(value(C::swaggerGeneratedUnknown), std::nullopt);
    EXPECT_EQ(toString(EngineStateENUM::open), QStringLiteral("EngineStateENUM.open"));
    EXPECT_EQ(toString(EngineStateENUM::new_), QStringLiteral("EngineStateENUM.new"));
    EXPECT_EQ(toString(C::default_), QStringLiteral("EngineColourENUM.$default"));
    EXPECT_EQ(toString(C::swaggerGeneratedUnknown), QStringLiteral("EngineColourENUM.swaggerGeneratedUnknown"));
    EXPECT_EQ(value(EngineQuietENUM::on), QStringLiteral("ON"));
}

} // namespace
