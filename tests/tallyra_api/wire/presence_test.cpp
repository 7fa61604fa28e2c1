// Walks every record of the API description: the sample decodes and comes back unchanged; each
// field, dropped or of the wrong JSON type, does what its presence says.

#include "tallyra_api/wire/errors.h"
#include "tallyra_api/wire/registry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tallyra::api;
using wire::FieldKind;
using wire::Presence;

namespace {

// A value of another JSON type than the field takes.
Json wrongType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::DateTime:
    case FieldKind::Date:
        return Json(5);
    case FieldKind::Integer:
    case FieldKind::Number:
    case FieldKind::Boolean:
    case FieldKind::Record:
        return Json("5");
    case FieldKind::RecordList:
    case FieldKind::TextList:
    case FieldKind::EnumList:
        return Json::object();
    default:
        return Json(nullptr);
    }
}

Json decodeAndEncode(const wire::SchemaInfo& s, const Json& in) { return s.decodeAndEncode(in); }

TEST(PresenceWalk, EverySchemaOfTheDescription)
{
    ASSERT_FALSE(wire::schemas().empty());
    for (const wire::SchemaInfo& s : wire::schemas()) {
        SCOPED_TRACE(std::string(s.name));
        if (!s.hasDecoder) {
            EXPECT_EQ(s.decodeAndEncode, nullptr);
            continue;
        }
        const Json sample = Json::parse(s.sample);
        const Json again = decodeAndEncode(s, sample);
        EXPECT_EQ(again, sample);
        ASSERT_EQ(again.size(), s.fields.size());

        for (const wire::FieldInfo& f : s.fields) {
            SCOPED_TRACE(std::string(f.key));
            for (const bool asNull : {false, true}) {
                Json in = sample;
                if (asNull)
                    in[std::string(f.key)] = nullptr;
                else
                    in.erase(std::string(f.key));
                switch (f.presence) {
                case Presence::Required:
                    try {
                        (void)decodeAndEncode(s, in);
                        ADD_FAILURE() << "decoded without a required key";
                    } catch (const DecodeError& e) {
                        EXPECT_EQ(e.path(), f.key);
                        EXPECT_EQ(e.kind(), DecodeError::Kind::Type);
                    }
                    break;
                case Presence::Optional: {
                    const Json out = decodeAndEncode(s, in);
                    if (f.kind == FieldKind::EnumList)
                        EXPECT_EQ(out.at(std::string(f.key)), Json::array());
                    else
                        EXPECT_TRUE(out.at(std::string(f.key)).is_null());
                    break;
                }
                case Presence::EmptyWhenAbsent:
                case Presence::OptionalEmptyWhenAbsent:
                    EXPECT_EQ(decodeAndEncode(s, in).at(std::string(f.key)), Json::array());
                    break;
                case Presence::FalseWhenAbsent:
                    EXPECT_EQ(decodeAndEncode(s, in).at(std::string(f.key)), Json(false));
                    break;
                case Presence::UnknownWhenAbsent:
                case Presence::NoneWhenAbsent:
                case Presence::AlwaysNone:
                    EXPECT_TRUE(decodeAndEncode(s, in).at(std::string(f.key)).is_null()
                                || decodeAndEncode(s, in).at(std::string(f.key)) == Json::array());
                    break;
                }
            }

            // A value of the wrong JSON type fails and names the key; enumerations never fail.
            const Json bad = wrongType(f.kind);
            if (bad.is_null()) {
                Json in = sample;
                in[std::string(f.key)] = Json(5);
                EXPECT_NO_THROW((void)decodeAndEncode(s, in));
                continue;
            }
            Json in = sample;
            in[std::string(f.key)] = bad;
            try {
                (void)decodeAndEncode(s, in);
                ADD_FAILURE() << "decoded a value of the wrong type";
            } catch (const DecodeError& e) {
                EXPECT_EQ(e.path(), f.key);
                EXPECT_EQ(e.kind(), DecodeError::Kind::Type);
            }
        }
    }
}

TEST(PresenceWalk, RegistryFindsByName)
{
    const wire::SchemaInfo* paging = wire::findSchema("Paging");
    ASSERT_NE(paging, nullptr);
    ASSERT_EQ(paging->fields.size(), 3u);
    EXPECT_EQ(paging->fields[2].key, "totalCount");
    EXPECT_EQ(paging->fields[2].presence, Presence::Required);
    EXPECT_EQ(wire::findSchema("NoSuchSchema"), nullptr);
    ASSERT_NE(wire::findEnum("EngineStateENUM"), nullptr);
    EXPECT_EQ(wire::findEnum("EngineStateENUM")->memberNames.size(), 4u);
}

} // namespace
