#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tallyra_api/wire/registry.h"

using namespace tallyra::api;
using namespace tallyra::api::wire;

namespace {

struct Member {
    const char* name;
    const char* text;
};

struct Expected {
    const char* enumeration;
    std::vector<Member> members; // after swaggerGeneratedUnknown, in order
    unsigned converters;         // 0: not checked
};

// Transcribed by hand from the backend's enumeration tables, one or more per area.
const std::vector<Expected> kExpected = {
    {"OrderOrderStateENUM",
     {{"open", "OPEN"},
      {"parked", "PARKED"},
      {"canceled", "CANCELED"},
      {"complete", "COMPLETE"},
      {"confirmed", "CONFIRMED"}},
     FromJsonConverter | ListToJsonConverter},
    {"ProductTypeENUM",
     {{"stock", "STOCK"},
      {"noStock", "NO_STOCK"},
      {"configurable", "CONFIGURABLE"},
      {"tallyragiftcard", "TALLYRAGIFTCARD"},
      {"payexGiftcard", "PAYEX_GIFTCARD"},
      {"nonPhysical", "NON_PHYSICAL"},
      {"packageFixed", "PACKAGE_FIXED"},
      {"packageDynamic", "PACKAGE_DYNAMIC"}},
     FromJsonConverter | ListToJsonConverter},
    {"CampaignStatusENUM",
     {{"new", "NEW"}, {"active", "ACTIVE"}, {"closed", "CLOSED"}},
     FromJsonConverter | ListToJsonConverter},
    {"ProductLinkTypeENUM",
     {{"insurance", "INSURANCE"},
      {"alternative", "ALTERNATIVE"},
      {"accessory", "ACCESSORY"},
      {"sparePart", "SPARE_PART"},
      {"service", "SERVICE"},
      {"autoAdd", "AUTO_ADD"},
      {"freightService", "FREIGHT_SERVICE"}},
     FromJsonConverter},
    {"PriorityENUM", {{"highest", "HIGHEST"}, {"high", "HIGH"}, {"low", "LOW"}, {"none", "NONE"}}, 0},
    {"ServiceOrderQuoteStateENUM",
     {{"none", "NONE"}, {"sent", "SENT"}, {"approved", "APPROVED"}, {"declined", "DECLINED"}},
     0},
    {"VisibilityENUM", {{"internal", "INTERNAL"}, {"public", "PUBLIC"}, {"report", "REPORT"}}, 0},
    {"ServiceShipmentLegENUM", {{"$null", ""}, {"toWorkshop", "TO_WORKSHOP"}, {"toStore", "TO_STORE"}}, 0},
    {"ServiceFormFieldSystemKindENUM",
     {{"serialNumber", "SERIAL_NUMBER"},
      {"imei", "IMEI"},
      {"passcode", "PASSCODE"},
      {"accessories", "ACCESSORIES"},
      {"locationLabel", "LOCATION_LABEL"},
      {"issueReproduced", "ISSUE_REPRODUCED"},
      {"internalNote", "INTERNAL_NOTE"},
      {"product", "PRODUCT"},
      {"priority", "PRIORITY"},
      {"$null", "null"}},
     0},
    {"FiscalRegisterStateENUM",
     {{"$null", ""}, {"acquired", "ACQUIRED"}, {"commissioned", "COMMISSIONED"}, {"decommissioned", "DECOMMISSIONED"}},
     0},
    {"ZReportSummarySchemaProducedBy",
     {{"tillClose", "TILL_CLOSE"}, {"storeCashReconciliation", "STORE_CASH_RECONCILIATION"}, {"$null", "null"}},
     0},
};

TEST(WireEnumerations, MembersAndTextsAsTheTablesGiveThem)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.enumeration);
        const EnumInfo* info = findEnum(e.enumeration);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->memberNames.size(), e.members.size() + 1);
        EXPECT_EQ(info->memberNames[0], "swaggerGeneratedUnknown");
        for (size_t i = 0; i < e.members.size(); ++i) {
            EXPECT_EQ(info->memberNames[i + 1], e.members[i].name);
            EXPECT_EQ(info->texts[i + 1], e.members[i].text);
        }
        if (e.converters != 0) {
            EXPECT_EQ(info->converters, e.converters);
        }
    }
}

// Every generated enumeration: each member travels both ways; what matches nothing is unknown or none.
TEST(WireEnumerations, EveryMemberRoundTripsThroughItsConverters)
{
    ASSERT_GE(enums().size(), 100u);
    for (const EnumInfo& info : enums()) {
        SCOPED_TRACE(std::string(info.name));
        bool hasEmptyText = false;
        bool hasNullText = false;
        for (size_t i = 1; i < info.texts.size(); ++i) {
            const Json text = std::string(info.texts[i]);
            hasEmptyText |= info.texts[i].empty();
            hasNullText |= info.texts[i] == "null";
            if (info.fromJson) {
                EXPECT_EQ(info.fromJson(text), int(i));
            }
            if (info.nullableFromJson) {
                EXPECT_EQ(info.nullableFromJson(text), std::optional<int>(int(i)));
            }
            if (info.listFromJson) {
                EXPECT_EQ(info.listFromJson(Json::array({text})), std::vector<int>{int(i)});
            }
            if (info.listToJson) {
                EXPECT_EQ(info.listToJson({int(i)}), Json::array({text}));
            }
        }
        const Json unmatched = "NO SUCH MEMBER";
        if (info.fromJson) {
            EXPECT_EQ(info.fromJson(unmatched), 0);
            EXPECT_EQ(info.fromJson(Json(nullptr)), 0); // JSON null is never the text "null"
            if (!hasEmptyText) {
                EXPECT_EQ(info.fromJson(Json("")), 0);
            }
            if (!hasNullText) {
                EXPECT_EQ(info.fromJson(Json("null")), 0);
            }
        }
        if (info.nullableFromJson) {
            EXPECT_EQ(info.nullableFromJson(unmatched), std::nullopt);
            EXPECT_EQ(info.nullableFromJson(Json(nullptr)), std::nullopt);
        }
        if (info.listToJson) {
            EXPECT_ANY_THROW(info.listToJson({1, 0}));
        }
    }
}

} // namespace
