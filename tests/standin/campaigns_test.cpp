/*
 * Exercises the endpoints of a single campaign on an in-process StandinServer: reading, status
 * moves, edits, deletion and changes to the selection. Requests go out through the fixture's call
 * helper, and the tests then read the row straight from the server's store to compare it with the
 * answer or with its earlier state. Changes stay in the server for the length of a test, so tables
 * whose cases reuse a campaign reset the demo data before each case. Much of the checking is about
 * status: discount, rules and selection can be changed only while a campaign is NEW, and a refused
 * write must leave the row as it was.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include <nlohmann/json.hpp>

#include "standin/areas/campaigns.h"
#include "standin/areas/prices.h"
#include "standin/body_check.h"
#include "standin/demo_catalogue.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/standin_sign_in.h"

using tallyra::standin::StandinServer;
namespace campaign_figures = tallyra::standin::campaign_figures;
using Json = nlohmann::ordered_json;

namespace {

// Kari signed in on Kasse 1 of Storgata, as the campaign views call the stand-in.
class StandinCampaigns : public ::testing::Test {
protected:
    void SetUp() override { signIn(); }
    // Shared by SetUp and reset. The ASSERT macro needs a function that returns void, and on
    // failure it leaves this function only.
    void signIn()
    {
        access = tallyra::test::standinAccessToken(server, tallyra::test::standinDeviceToken(server, "DEMO-1234"));
        ASSERT_GT(access.size(), 7);
    }
    // Back to the demo data; the reset forgets the linked PC.
    void reset()
    {
        // The reset path lies outside the tenant and is called without a token.
        ASSERT_EQ(server.answer("POST", "/_standin/reset", {}, {}).status, 200);
        // Has to follow the reset: the token held so far belongs to a device link that is now
        // gone.
        signIn();
    }
    // The path is a campaign uid, with a suffix where needed and no leading slash. A null body,
    // the default, is sent as no bytes at all; dump would turn it into the text "null".
    StandinServer::Answer call(const QByteArray& method, const QString& path, const Json& body = nullptr)
    {
        return server.answer(method, "/tenants/tenant-demo/campaigns/" + path, access,
                             body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    }
    // Null when no row has the uid, which the deletion test relies on. Tests that need the earlier
    // state copy the row into a Json before they send the next request.
    const Json* stored(const QString& uid) { return server.store().table(campaign_figures::kCampaigns).find(uid); }
    // A missing row gives "(gone)" and a row without a status gives an empty string, so the two
    // can be told apart in a failure message.
    std::string storedStatus(const QString& uid)
    {
        const Json* c = stored(uid);
        return c ? c->value("status", std::string()) : std::string("(gone)");
    }
    // The stored selection as "in: p[..] b[..] g[..] | ex: ...", each list in its order.
    std::string storedSelection(const QString& uid)
    {
        // Read without a null check, so the campaign must exist.
        const Json& selection = stored(uid)->at("selection");
        std::string out;
        for (const char* side : {"include", "exclude"}) {
            // The text is empty only on the first pass, which makes include "in:" and exclude " |
            // ex:".
            out += out.empty() ? "in:" : " | ex:";
            // The colon at the end of "productGroups:" is part of the stored key. Without it the
            // lookup below would fall back to an empty array and the groups would vanish from the
            // text without an error.
            for (const auto& [letter, key, uidKey] :
                 {std::tuple{"p", "products", "productUid"}, std::tuple{"b", "brands", "brandUid"},
                  std::tuple{"g", "productGroups:", "productGroupUid"}}) {
                out += std::string(" ") + letter + "[";
                bool first = true;
                // A list that is missing prints like an empty one, for example b[]. The side
                // itself must be there, since at throws.
                for (const Json& item : selection.at(side).value(key, Json::array())) {
                    out += (first ? "" : ",") + item.at(uidKey).get<std::string>();
                    first = false;
                }
                out += "]";
            }
        }
        return out;
    }
    // Empty when the answer has no code or its body is not a JSON object.
    static std::string errorCode(const StandinServer::Answer& a)
    {
        return QJsonDocument::fromJson(a.body).object().value("code").toString().toStdString();
    }

    // Keeps its changes between the requests of one test until reset is called.
    StandinServer server;
    // Set by signIn, and so replaced after each reset.
    QByteArray access;
};

// Searches row by row and gives null for an unknown uid. The result points into rows and is valid
// only as long as they are.
const Json* catalogueRow(const tallyra::standin::DemoCatalogue::Rows& rows, const std::string& uid)
{
    for (const auto& [rowUid, row] : rows)
        if (rowUid.toStdString() == uid)
            return &row;
    return nullptr;
}

// Goes through each stored campaign, checks its GET answer against the response schema and looks
// up its selection by uid in the catalogue, so a name that differs between the two is caught.
TEST_F(StandinCampaigns, TheDemoHasBothTypesInEveryStatusWithTheCatalogueNames)
{
    std::set<std::pair<std::string, std::string>> kinds;
    const auto& catalogue = tallyra::standin::demoCatalogue();
    for (const auto& [uid, row] : server.store().table(campaign_figures::kCampaigns).rows()) {
        SCOPED_TRACE(uid.toStdString());
        const auto answer = call("GET", uid);
        ASSERT_EQ(answer.status, 200) << answer.body.constData();
        (void)tallyra::standin::checkedBody(answer.body, "CampaignResponseSchema");
        // Collects the pairs of type and status that occur; the loops at the end look for all six
        // combinations.
        kinds.insert({row.at("type").get<std::string>(), row.at("status").get<std::string>()});
        for (const char* side : {"include", "exclude"}) {
            const Json& s = row.at("selection").at(side);
            for (const Json& p : s.at("products")) {
                const Json* product = catalogueRow(catalogue.products, p.at("productUid").get<std::string>());
                ASSERT_TRUE(product) << p.dump();
                EXPECT_EQ(p.at("name"), product->at("name"));
                // Only an included product carries its item code.
                EXPECT_EQ(p.at("sku"), side == std::string("include") ? product->at("sku") : Json(""));
            }
            for (const Json& b : s.at("brands")) {
                const Json* brand = catalogueRow(catalogue.brands, b.at("brandUid").get<std::string>());
                ASSERT_TRUE(brand) << b.dump();
                EXPECT_EQ(b.at("name"), brand->at("name"));
            }
            for (const Json& g : s.at("productGroups:")) {
                const Json* group = catalogueRow(catalogue.productGroups, g.at("productGroupUid").get<std::string>());
                ASSERT_TRUE(group) << g.dump();
                EXPECT_EQ(g.at("name"), group->at("name"));
            }
        }
        // Only this type has to name a pricelist. A row of type CAMPAIGN may lack the key, on
        // which at would throw.
        if (row.at("type") == "PRICELIST") {
            const Json* pricelist = server.store()
                                        .table(tallyra::standin::price_figures::kPricelists)
                                        .find(QString::fromStdString(row.at("pricelist").at("pricelistUid")));
            ASSERT_TRUE(pricelist);
            EXPECT_EQ(row.at("pricelist").at("name"), pricelist->at("name"));
        }
    }
    for (const char* type : {"CAMPAIGN", "PRICELIST"})
        for (const char* status : {"NEW", "ACTIVE", "CLOSED"})
            EXPECT_TRUE(kinds.count({type, status})) << type << " " << status;
    EXPECT_EQ(call("GET", "campaign-none").status, 404);
}

// The moves accepted are NEW to ACTIVE, and ACTIVE to NEW or CLOSED. NEW cannot go straight to
// CLOSED, and the cases that try to leave CLOSED are refused.
TEST_F(StandinCampaigns, StatusMovesFollowTheTableAndRefusedOnesChangeNothing)
{
    // The last field is the status expected in the store afterwards, which for a refusal is the
    // one the campaign began with. An empty code is not checked.
    struct Case {
        const char* campaign;
        const char* wanted;
        int httpStatus;
        const char* code;
        const char* after;
    };
    // The answers tell three kinds of refusal apart: 400 for a status that does not exist, such as
    // PAUSED, 409 for a known status that cannot be reached from the present one, and 422 for a
    // campaign that lacks what activation needs.
    const Case cases[] = {
        {"campaign-demo-spring", "ACTIVE", 200, "", "ACTIVE"},
        {"campaign-demo-helmet", "NEW", 200, "", "NEW"},
        {"campaign-demo-helmet", "CLOSED", 200, "", "CLOSED"},
        {"campaign-demo-club-prices", "ACTIVE", 200, "", "ACTIVE"},
        {"campaign-demo-staff-prices", "CLOSED", 200, "", "CLOSED"},
        // The same status is no move.
        {"campaign-demo-helmet", "ACTIVE", 200, "", "ACTIVE"},
        {"campaign-demo-spring", "CLOSED", 409, "ErrInvalidCampaignStatus", "NEW"},
        {"campaign-demo-christmas", "ACTIVE", 409, "ErrInvalidCampaignStatus", "CLOSED"},
        {"campaign-demo-winter-prices", "NEW", 409, "ErrInvalidCampaignStatus", "CLOSED"},
        // A campaign of its own discount without any selection item is not activated.
        {"campaign-demo-autumn", "ACTIVE", 422, "ErrCampaignHasNoSelection", "NEW"},
        {"campaign-demo-spring", "PAUSED", 400, "", "NEW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.campaign) + " -> " + c.wanted);
        // The cases reuse campaigns. Without the reset, helmet would still be NEW from the second
        // case when the third closes it, and NEW to CLOSED is refused.
        reset();
        // A copy, so that it still holds the old values after the request.
        const Json before = *stored(c.campaign);
        const auto answer = call("PUT", c.campaign, Json{{"status", c.wanted}});
        EXPECT_EQ(answer.status, c.httpStatus) << answer.body.constData();
        EXPECT_EQ(storedStatus(c.campaign), c.after);
        if (c.httpStatus == 200) {
            EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("status").toString().toStdString(), c.after);
            // Changing one field of the old row lets the comparison cover all the others as well.
            // Assigning to an existing key keeps its place, which matters because ordered_json
            // compares objects in key order.
            Json expected = before;
            expected["status"] = c.after;
            EXPECT_EQ(*stored(c.campaign), expected) << "only the status changes";
        } else {
            EXPECT_EQ(*stored(c.campaign), before);
            if (*c.code) {
                EXPECT_EQ(errorCode(answer), c.code);
            }
            // Applies to each refusal, also to PAUSED, whose code is not checked.
            EXPECT_FALSE(QJsonDocument::fromJson(answer.body).object().value("message").toString().isEmpty());
        }
    }
}

// One request may carry a status move together with new dates. The later requests use other
// campaigns, so no reset is needed in between.
TEST_F(StandinCampaigns, ActivationKeepsTheValiditySentInUtcAndRefusesAnEndBeforeTheStart)
{
    const auto activated = call(
        "PUT", "campaign-demo-spring",
        Json{{"status", "ACTIVE"}, {"validFrom", "2027-03-05T08:00:00+01:00"}, {"validTo", "2027-04-01T00:00:00Z"}});
    ASSERT_EQ(activated.status, 200) << activated.body.constData();
    // Reading the row through the API type compares points in time, whatever way the text is
    // written.
    const tallyra::api::CampaignResponseSchema c =
        tallyra::api::CampaignResponseSchema::fromJson(*stored("campaign-demo-spring"));
    // 08:00 at an offset of one hour is 07:00 in UTC.
    EXPECT_EQ(c.validFrom, tallyra::api::DateTime::utc(2027, 3, 5, 7, 0));
    EXPECT_EQ(c.validTo, tallyra::api::DateTime::utc(2027, 4, 1));

    // Only the end is sent, so it has to be checked against the start already stored. The campaign
    // is active, and the refusal must still be about the dates and not about its status.
    const auto backwards = call("PUT", "campaign-demo-helmet", Json{{"validTo", "2025-12-01T00:00:00Z"}});
    EXPECT_EQ(backwards.status, 422);
    EXPECT_EQ(errorCode(backwards), "ErrInvalidDateRange");
    // The validity and the stores change in every status.
    const auto stores = call("PUT", "campaign-demo-christmas", Json{{"storeUids", {"store-demo-2"}}});
    ASSERT_EQ(stores.status, 200) << stores.body.constData();
    // The row must hold exactly the one store that was sent, with its name filled in by the
    // server.
    EXPECT_EQ(stored("campaign-demo-christmas")->at("stores"),
              Json::parse(R"([{"storeUid":"store-demo-2","name":"Bryggen"}])"));
    EXPECT_EQ(call("PUT", "campaign-demo-christmas", Json{{"storeUids", {"store-none"}}}).status, 422);
}

TEST_F(StandinCampaigns, OnlyADraftIsDeleted)
{
    // Each uid occurs once, so a deletion cannot disturb a later case.
    const std::pair<const char*, int> cases[] = {
        {"campaign-demo-autumn", 200},    {"campaign-demo-club-prices", 200},   {"campaign-demo-helmet", 409},
        {"campaign-demo-christmas", 409}, {"campaign-demo-winter-prices", 409}, {"campaign-none", 404}};
    for (const auto& [uid, status] : cases) {
        SCOPED_TRACE(uid);
        // Noted before the call, because campaign-none does not exist to begin with. Afterwards a
        // row must be there only if it was there before and the deletion was refused; for
        // campaign-none both sides are false.
        const bool existed = stored(uid) != nullptr;
        EXPECT_EQ(call("DELETE", uid).status, status);
        EXPECT_EQ(stored(uid) != nullptr, existed && status != 200);
    }
}

TEST_F(StandinCampaigns, DiscountAndRulesChangeOnADraftOnly)
{
    // An empty code and customer group take the rule away; zero values stay zero.
    const Json update{{"discountAmount", 0},
                      {"discountPercent", 2500},
                      {"discountType", "ORDER_DISCOUNT"},
                      {"quantityThreshold", 0},
                      {"amountThreshold", 50000},
                      {"maxUsage", 3},
                      {"priority", 0},
                      {"preventCombinations", true},
                      {"campaignCode", "VAR25"},
                      {"customerGroupUid", "customer-group-demo-1"}};
    const auto saved = call("PUT", "campaign-demo-spring", update);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    (void)tallyra::standin::checkedBody(saved.body, "CampaignResponseSchema");
    const Json& c = *stored("campaign-demo-spring");
    // Each value must be stored under the key it was sent with. The customer group is the
    // exception: the row holds it as an object with uid and name, checked separately below.
    for (const auto& [key, value] : update.items()) {
        if (key != "customerGroupUid") {
            EXPECT_EQ(c.at(key), value) << key;
        }
    }
    EXPECT_EQ(c.at("customerGroup"),
              Json::parse(R"({"customerGroupUid":"customer-group-demo-1","name":"Sykkelklubber"})"));
    // The request did not send a name, so the old one must remain: a PUT changes only the fields
    // it carries.
    EXPECT_EQ(c.at("name"), "Vårkampanje terreng");

    // Builds on the update above without a reset, so there is a code and a group to take away.
    ASSERT_EQ(call("PUT", "campaign-demo-spring", Json{{"campaignCode", ""}, {"customerGroupUid", ""}}).status, 200);
    // The two are cleared differently: the code stays as an empty string, while the customer
    // group's key disappears from the row.
    EXPECT_EQ(stored("campaign-demo-spring")->at("campaignCode"), "");
    EXPECT_FALSE(stored("campaign-demo-spring")->contains("customerGroup"));

    // One value per body is out of bounds or unknown. For discountPercent, 2500 was accepted above
    // and 15000 is refused.
    const std::pair<Json, int> refused[] = {
        {Json{{"discountPercent", 15000}}, 422},
        {Json{{"maxUsage", -1}}, 422},
        {Json{{"customerGroupUid", "customer-group-none"}}, 422},
    };
    for (const auto& [body, status] : refused) {
        // Copied anew on each pass, so a change is pinned to the body that caused it.
        const Json before = *stored("campaign-demo-spring");
        EXPECT_EQ(call("PUT", "campaign-demo-spring", body).status, status) << body.dump();
        EXPECT_EQ(*stored("campaign-demo-spring"), before);
    }
    // Not while active or closed.
    for (const char* uid : {"campaign-demo-helmet", "campaign-demo-christmas", "campaign-demo-staff-prices"}) {
        // The values themselves would do for a draft, so the answer is 409 for the status and not
        // 422 for the content.
        const auto answer = call("PUT", uid, Json{{"discountPercent", 500}, {"name", "Ny"}});
        EXPECT_EQ(answer.status, 409) << uid;
        EXPECT_EQ(errorCode(answer), "ErrCampaignNotEditable") << uid;
    }
}

TEST_F(StandinCampaigns, SelectionWritesAddWithNamesAndRemoveSideBySide)
{
    // The selection that campaign-demo-spring starts with, in the notation of storedSelection. It
    // is also the expected result of the cases that must change nothing.
    const std::string demo = "in: p[product-0001,product-0002] b[brand-trek] g[group-1-1] | ex: p[product-bike-1] b[] "
                             "g[group-1-1-3]";
    struct Case {
        const char* name;
        const char* body;
        int httpStatus;
        std::string after;
    };
    // Additions go to the end of their list and a uid already there is not repeated: brand-bell
    // and brand-trek added to brand-trek give brand-trek,brand-bell. The two sides are
    // independent, so group-1-1 may stand in both, and removing it from a side that lacks it is
    // accepted without effect.
    const Case cases[] = {
        {"products are appended on their side",
         R"({"create":{"include":{"productUids":["product-0003","product-0004"]}}})", 200,
         "in: p[product-0001,product-0002,product-0003,product-0004] b[brand-trek] g[group-1-1] | ex: "
         "p[product-bike-1] b[] g[group-1-1-3]"},
        {"brands and groups of both sides, a known uid once only",
         R"({"create":{"include":{"brandUids":["brand-bell","brand-trek"],"productGroupUids":["group-2"]},
                      "exclude":{"brandUids":["brand-abus"],"productGroupUids":["group-1-1"]}}})",
         200,
         "in: p[product-0001,product-0002] b[brand-trek,brand-bell] g[group-1-1,group-2] | ex: p[product-bike-1] "
         "b[brand-abus] g[group-1-1-3,group-1-1]"},
        {"removal of ticked rows sends both sides with all lists",
         R"({"delete":{"include":{"productUids":["product-0002"],"brandUids":[],"productGroupUids":["group-1-1"]},
                      "exclude":{"productUids":["product-bike-1"],"brandUids":[],"productGroupUids":[]}}})",
         200, "in: p[product-0001] b[brand-trek] g[] | ex: p[] b[] g[group-1-1-3]"},
        {"a removal of a uid the side lacks changes nothing",
         R"({"delete":{"exclude":{"productGroupUids":["group-1-1"]}}})", 200, demo},
        {"an addition and a removal in one call",
         R"({"create":{"include":{"productGroupUids":["group-1-2"]}},"delete":{"include":{"productGroupUids":["group-1-1"]}}})",
         200, "in: p[product-0001,product-0002] b[brand-trek] g[group-1-2] | ex: p[product-bike-1] b[] g[group-1-1-3]"},
        {"an unknown product refuses the whole call",
         R"({"create":{"include":{"brandUids":["brand-bell"],"productUids":["product-none"]}}})", 404, demo},
        {"an unknown group too", R"({"create":{"exclude":{"productGroupUids":["group-9"]}}})", 404, demo},
    };
    // A write counts as a whole. In the case with product-none, brand-bell is known and could be
    // added, but the 404 must leave it out too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The expected texts are written against this start, so changed demo data fails here
        // before the cases mislead.
        ASSERT_EQ(storedSelection("campaign-demo-spring"), demo);
        const auto answer = call("POST", "campaign-demo-spring/selections", Json::parse(c.body));
        EXPECT_EQ(answer.status, c.httpStatus) << answer.body.constData();
        EXPECT_EQ(storedSelection("campaign-demo-spring"), c.after);
        if (answer.status == 200) {
            (void)tallyra::standin::checkedBody(answer.body, "CampaignResponseSchema");
            // The answer must match the stored row in full, including the order of keys.
            EXPECT_EQ(Json::parse(answer.body.toStdString()), *stored("campaign-demo-spring"));
        }
    }
}

// This campaign starts without any selection item, so each list can be compared whole with just
// the item added.
TEST_F(StandinCampaigns, AddedItemsCarryTheCatalogueNamesAndOnlyIncludedProductsTheirCode)
{
    const auto answer = call("POST", "campaign-demo-autumn/selections",
                             Json::parse(R"({"create":{"include":{"productUids":["product-sale-helmet"],
                                                                   "brandUids":["brand-thule"],
                                                                   "productGroupUids":["group-1-2-2"]},
                                                       "exclude":{"productUids":["product-0003"]}}})"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json& selection = stored("campaign-demo-autumn")->at("selection");
    EXPECT_EQ(
        selection.at("include").at("products"),
        Json::parse(R"([{"productUid":"product-sale-helmet","name":"Bell Z20 MIPS hjelm","sku":"SALE-Z20-MIPS"}])"));
    EXPECT_EQ(selection.at("include").at("brands"), Json::parse(R"([{"brandUid":"brand-thule","name":"Thule"}])"));
    EXPECT_EQ(selection.at("include").at("productGroups:"),
              Json::parse(R"([{"productGroupUid":"group-1-2-2","name":"Gravel"}])"));
    EXPECT_EQ(selection.at("exclude").at("products"),
              Json::parse(R"([{"productUid":"product-0003","name":"Castelli Lager Max 109","sku":""}])"));

    // A campaign that is no longer a draft keeps its selection.
    for (const char* uid : {"campaign-demo-helmet", "campaign-demo-christmas"}) {
        // The copy shows that the refused removal left the whole row alone, not only its
        // selection.
        const Json before = *stored(uid);
        const auto refused = call(
            "POST", QString::fromLatin1(uid) + "/selections",
            Json::parse(
                R"({"delete":{"include":{"productUids":["product-sale-helmet"],"brandUids":["brand-shimano"]}}})"));
        EXPECT_EQ(refused.status, 409) << uid;
        EXPECT_EQ(errorCode(refused), "ErrCampaignNotEditable");
        EXPECT_EQ(*stored(uid), before);
    }
}

} // namespace
