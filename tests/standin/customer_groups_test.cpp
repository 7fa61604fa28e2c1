#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// Gives an empty object when the body is no JSON object, so the checks on its fields fail in the
// ordinary way.
QJsonObject groupsAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Collects one field from the listed items in the order of the answer, so comparing the result
// also tests the sorting. An item without the field gives an empty string instead of being left
// out.
QStringList groupsAnswerTexts(const StandinServer::Answer& a, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : groupsAnswerObject(a).value("items").toArray())
        out << v.toObject().value(key).toString();
    return out;
}

// Kari signed in on Kasse 1 of Storgata, as the customer group views call the stand-in.
class StandinCustomerGroups : public ::testing::Test {
protected:
    // The account call needs the token from the device link, so the order cannot be changed. The
    // ASSERTs stop a test whose sign-in failed before it reports misleading errors.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + groupsAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + groupsAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    // The path starts after the tenant, and the access token from SetUp goes with it.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Reads membership from the customer's side. A failed call also gives an empty list, so an
    // empty result proves most where the same customer was seen in the group before.
    QStringList groupsOf(const QString& customerUid)
    {
        const auto a = call("GET", "/customers/" + customerUid);
        QStringList out;
        for (const QJsonValue& v : groupsAnswerObject(a).value("customerGroupUids").toArray())
            out << v.toString();
        return out;
    }

    // Holds its own demo data for each test, so groups created or deleted in one test do not
    // change the lists in another.
    StandinServer server;
    QByteArray access;
};

TEST_F(StandinCustomerGroups, ListsByNameUpToNineThousandNineHundredAndNinetyNine)
{
    const auto all = call("GET", "/customer-groups?pageSize=9999");
    ASSERT_EQ(all.status, 200) << all.body.constData();
    (void)tallyra::standin::checkedBody(all.body, "CustomerGroupListResponse");
    EXPECT_EQ(groupsAnswerTexts(all, "name"), QStringList({"Ansatte", "Skoler", "Sykkelklubber", "VIP-kunder"}))
        << "by name without a sort key";
    EXPECT_EQ(groupsAnswerObject(all).value("paging").toObject().value("totalCount").toInt(), 4);
    // One item of the descending order is the last name in the list above.
    EXPECT_EQ(groupsAnswerTexts(call("GET", "/customer-groups?sortBy=name&sortDirection=DESC&pageSize=1"), "name"),
              QStringList({"VIP-kunder"}));
    // The limit is inclusive: 9999 was accepted above and 10000 is refused, not cut down to the
    // limit.
    EXPECT_EQ(call("GET", "/customer-groups?pageSize=10000").status, 400);
    // A sort key that is not supported is refused too, rather than ignored.
    EXPECT_EQ(call("GET", "/customer-groups?sortBy=createdAt").status, 400);
}

TEST_F(StandinCustomerGroups, CreateRenameAndRefuseABlankName)
{
    const auto created = call("POST", "/customer-groups", R"({"name":" Gull "})");
    ASSERT_EQ(created.status, 200) << created.body.constData();
    (void)tallyra::standin::checkedBody(created.body, "CustomerGroupResponseSchema");
    const QJsonObject group = groupsAnswerObject(created);
    EXPECT_EQ(group.value("name").toString(), " Gull ") << "kept as sent";
    // Taken from the signed-in user, as the request sends only a name.
    EXPECT_EQ(group.value("createdBy").toString(), "Kari Nordmann");
    const QString uid = group.value("customerGroupUid").toString();
    ASSERT_FALSE(uid.isEmpty());
    // An equal name is no refusal.
    EXPECT_EQ(call("POST", "/customer-groups", R"({"name":"Ansatte"})").status, 200);

    const auto renamed = call("PUT", "/customer-groups/" + uid, R"({"name":"Gull"})");
    ASSERT_EQ(renamed.status, 200) << renamed.body.constData();
    // Fetched anew, so the rename is known to be stored and not only echoed in the answer.
    EXPECT_EQ(groupsAnswerObject(call("GET", "/customer-groups/" + uid)).value("name").toString(), "Gull");

    // Spaces alone count as blank, although " Gull " above kept its spaces: the name is trimmed
    // for the check but not for storing.
    for (const QByteArray& blank : {QByteArray(R"({"name":""})"), QByteArray(R"({"name":"   "})")}) {
        const auto refused = call("POST", "/customer-groups", blank);
        EXPECT_EQ(refused.status, 422) << blank.constData();
        EXPECT_EQ(groupsAnswerObject(refused).value("code").toString(), "ErrInvalidName");
        EXPECT_EQ(call("PUT", "/customer-groups/" + uid, blank).status, 422) << blank.constData();
    }
    // The refused PUTs must leave the earlier name in place.
    EXPECT_EQ(groupsAnswerObject(call("GET", "/customer-groups/" + uid)).value("name").toString(), "Gull");
    EXPECT_EQ(call("PUT", "/customer-groups/nope", R"({"name":"X"})").status, 404);
    EXPECT_EQ(call("GET", "/customer-groups/nope").status, 404);
}

TEST_F(StandinCustomerGroups, MembersFollowTheCustomersGroupsBothWays)
{
    // The demo group that starts with two members, cust-demo-2 and cust-demo-3, as the first list
    // below confirms.
    const QString club = "customer-group-demo-1";
    const auto seeded = call("GET", "/customer-groups/" + club + "/customers?pageSize=9999");
    ASSERT_EQ(seeded.status, 200) << seeded.body.constData();
    (void)tallyra::standin::checkedBody(seeded.body, "CustomerListResponse");
    EXPECT_EQ(groupsAnswerTexts(seeded, "customerUid"), QStringList({"cust-demo-2", "cust-demo-3"}));

    const auto changed =
        call("PUT", "/customer-groups/" + club + "/customers",
             R"({"addCustomerUids":["cust-demo-1","cust-demo-2"],"removeCustomerUids":["cust-demo-3"]})");
    // Accepts any 2xx status, since the membership read afterwards is what counts.
    ASSERT_LT(changed.status, 300) << changed.body.constData();
    // From 2 and 3, adding 1 and 2 and removing 3 leaves 1 and 2.
    EXPECT_EQ(groupsAnswerTexts(call("GET", "/customer-groups/" + club + "/customers"), "customerUid"),
              QStringList({"cust-demo-1", "cust-demo-2"}));
    EXPECT_EQ(groupsOf("cust-demo-1"), QStringList({club}));
    EXPECT_EQ(groupsOf("cust-demo-2"), QStringList({club})) << "added twice, listed once";
    // Removal has to reach the customer's own list as well as the group's.
    EXPECT_TRUE(groupsOf("cust-demo-3").isEmpty());

    // An unknown customer refuses the whole change.
    const auto unknown = call("PUT", "/customer-groups/" + club + "/customers",
                              R"({"addCustomerUids":["cust-demo-5","nobody"],"removeCustomerUids":[]})");
    EXPECT_EQ(unknown.status, 404);
    // cust-demo-5 stood before the unknown uid in the request and still was not added, so the uids
    // are checked before anything is stored.
    EXPECT_TRUE(groupsOf("cust-demo-5").isEmpty());
    EXPECT_EQ(call("GET", "/customer-groups/nope/customers").status, 404);

    ASSERT_LT(call("DELETE", "/customer-groups/" + club).status, 300);
    // The members are looked up only after the group is known to be gone, so the empty lists below
    // come from the deletion.
    EXPECT_EQ(call("GET", "/customer-groups/" + club).status, 404);
    EXPECT_TRUE(groupsOf("cust-demo-1").isEmpty()) << "the deleted group leaves its members";
    EXPECT_TRUE(groupsOf("cust-demo-2").isEmpty());
    // Deleting the group once more finds nothing and answers 404.
    EXPECT_EQ(call("DELETE", "/customer-groups/" + club).status, 404);
}

} // namespace
