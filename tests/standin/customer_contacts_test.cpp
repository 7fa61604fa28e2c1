/*
 * Exercises customer addresses and contacts through the same calls as the till's dialog, on a
 * server kept to one test. The fixture links a PC, signs a user in and sends the access token with
 * every later call. A contact lives in a register of its own and is linked to customers, so the
 * tests change it on one path and read it back on the other. Demo customers and contacts are part
 * of the expected results, so a change to the demo data can move the counts and orders here.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is empty or no JSON gives an empty object, so lookups return empty values and the
// expectation fails rather than the parser.
QJsonObject contactsAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari signed in on Kasse 1 of Storgata, as the customer information dialog calls the stand-in.
class StandinCustomerContacts : public ::testing::Test {
protected:
    // Two steps in a fixed order: linking gives the device token, and only with that can the user
    // sign in for the access token. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + contactsAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + contactsAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    // Adds the demo tenant and the access token, so the tests name only the path after the tenant.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Fetches the customer anew, which shows what was stored and not merely what a change
    // answered.
    QJsonObject customer(const QString& uid) { return contactsAnswerObject(call("GET", "/customers/" + uid)); }
    // Creates a contact already linked to the customer and returns its uid. A refused request is
    // reported by EXPECT and gives an empty uid, since ASSERT cannot be used in a function that
    // returns a value.
    QString createdContactOn(const QString& customerUid, const QByteArray& body)
    {
        const auto made = call("POST", "/customers/" + customerUid + "/contacts", body);
        EXPECT_EQ(made.status, 200) << made.body.constData();
        (void)tallyra::standin::checkedBody(made.body, "CustomerContactResponseSchema");
        return contactsAnswerObject(made).value("customerContactUid").toString();
    }

    // Made anew with the fixture for each test, so contacts created in one test do not show up in
    // another's searches.
    StandinServer server;
    QByteArray access;
};

TEST_F(StandinCustomerContacts, AddressesAreCreatedChangedWithoutTheirTypeAndDeleted)
{
    const auto made = call("POST", "/customers/cust-demo-1/addresses",
                           R"({"type":"DELIVERY_ADDRESS","address":"Hytteveien 3","postalCode":"2390",)"
                           R"("city":"Moelv","countryCode":"NO","firstname":"Ingrid","lastname":"Solberg"})");
    ASSERT_EQ(made.status, 200) << made.body.constData();
    (void)tallyra::standin::checkedBody(made.body, "CustomerAddressResponseSchema");
    const QString uid = contactsAnswerObject(made).value("customerAddressUid").toString();
    // Without a company name the display name is put together from the first and last names.
    EXPECT_EQ(contactsAnswerObject(made).value("displayName").toString(), "Ingrid Solberg");
    EXPECT_EQ(customer("cust-demo-1").value("addresses").toArray().size(), 1);

    // Only the fields sent change; the type stays a delivery address.
    const auto changed =
        call("PUT", "/customers/cust-demo-1/addresses/" + uid, R"({"city":"Brumunddal","companyName":"Hytta"})");
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    // The only address left on the customer, so index 0 is the one just changed.
    const QJsonObject address = customer("cust-demo-1").value("addresses").toArray().at(0).toObject();
    EXPECT_EQ(address.value("type").toString(), "DELIVERY_ADDRESS");
    EXPECT_EQ(address.value("city").toString(), "Brumunddal");
    // Not part of the PUT, so it must keep the value from the creation.
    EXPECT_EQ(address.value("address").toString(), "Hytteveien 3");
    // The company name now goes before "Ingrid Solberg", so the display name is worked out again
    // on a change.
    EXPECT_EQ(address.value("displayName").toString(), "Hytta");

    // A new address needs more than a city, while the PUT above was free to send just a few
    // fields.
    EXPECT_EQ(call("POST", "/customers/cust-demo-1/addresses", R"({"city":"Oslo"})").status, 400);
    EXPECT_EQ(call("PUT", "/customers/cust-demo-1/addresses/nope", R"({"city":"Oslo"})").status, 404);
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-1/addresses/" + uid).status, 204);
    // Deleting twice is not silently accepted: the second call finds no address and answers 404.
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-1/addresses/" + uid).status, 404);
    EXPECT_TRUE(customer("cust-demo-1").value("addresses").toArray().isEmpty());
}

TEST_F(StandinCustomerContacts, TheRegisterSearchesByNameAndEmailWithTheCustomerLinks)
{
    // Created directly in the register, so this contact has no customer, unlike the next one,
    // which is made on a customer.
    const auto alone = call("POST", "/customer-contacts",
                            R"({"firstname":"Anne","lastname":"Berg","email":"Anne.Berg@firma.example"})");
    ASSERT_EQ(alone.status, 200) << alone.body.constData();
    (void)tallyra::standin::checkedBody(alone.body, "CustomerContactsWithCustomersResponseSchema");
    EXPECT_TRUE(contactsAnswerObject(alone).value("customers").toArray().isEmpty());
    createdContactOn("cust-demo-4", R"({"firstname":"Bjørn","lastname":"Aas","email":"bjorn@bryggenbaat.example"})");

    // The names are compared as a list, so they stand in the order expected from sorting by first
    // name.
    struct SearchCase {
        QByteArray body;
        QStringList names;
    };
    // Three demo contacts and the two made above give five names for an empty search. A query
    // matches parts of names, with its words in any order: "an" finds Anne and Hansen. An email
    // has to match whole, but spaces around it and letter case are ignored, so "anne" alone finds
    // nobody.
    const SearchCase searches[] = {
        // The demo company Fjordkanten's two contacts are in the register too.
        {R"({})", {"Anne Berg", "Bjørn Aas", "Mona Lie", "Per Hansen", "Tor Vik"}},
        {R"({"query":"hansen per"})", {"Per Hansen"}},
        {R"({"query":"an"})", {"Anne Berg", "Per Hansen"}},
        {R"({"email":"  anne.berg@FIRMA.example "})", {"Anne Berg"}},
        {R"({"email":"anne"})", {}},
    };
    for (const SearchCase& c : searches) {
        const auto found = call("POST", "/customer-contacts/search?pageNumber=1&pageSize=30&sortBy=firstname", c.body);
        ASSERT_EQ(found.status, 200) << found.body.constData();
        (void)tallyra::standin::checkedBody(found.body, "CustomerContactsListResponse");
        QStringList names;
        for (const auto& item : contactsAnswerObject(found).value("items").toArray())
            names << item.toObject().value("displayName").toString();
        EXPECT_EQ(names, c.names) << c.body.constData();
        // All hits fit on one page of 30, so the total must equal the number of names listed.
        EXPECT_EQ(contactsAnswerObject(found).value("paging").toObject().value("totalCount").toInt(), c.names.size());
    }
    const auto per = call("POST", "/customer-contacts/search", R"({"query":"Per"})");
    const QJsonArray links =
        contactsAnswerObject(per).value("items").toArray().at(0).toObject().value("customers").toArray();
    // The search answer carries the contact's customer links. The size is asserted first because
    // the next line reads index 0.
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).toObject().value("customerUid").toString(), "cust-demo-3");
    // The second page of one a page.
    const auto second = call("POST", "/customer-contacts/search?pageNumber=2&pageSize=1&sortBy=firstname", R"({})");
    // Five contacts by first name with one on a page: page 1 is Anne Berg, so page 2 is Bjørn Aas.
    EXPECT_EQ(contactsAnswerObject(second).value("items").toArray().at(0).toObject().value("displayName"), "Bjørn Aas");
}

TEST_F(StandinCustomerContacts, LinkUnlinkChangeAndDeleteOnlyWhenUnlinked)
{
    const QString uid =
        createdContactOn("cust-demo-3", R"({"firstname":"Siri","lastname":"Moe","mobile":"+4790000001"})");
    // A first name alone is not enough for a contact, and the refusal is 422, not the 400 that an
    // incomplete address gets.
    EXPECT_EQ(call("POST", "/customers/cust-demo-3/contacts", R"({"firstname":"Siri"})").status, 422);
    // Linked to a second customer, changed once: both copies follow.
    const auto linked =
        call("POST", "/customer-contacts/" + uid + "/customers", R"({"customers":[{"customerUid":"cust-demo-4"}]})");
    ASSERT_EQ(linked.status, 200) << linked.body.constData();
    // The answer lists the contact's links after the change: cust-demo-3 from the creation and
    // cust-demo-4 from this call.
    EXPECT_EQ(contactsAnswerObject(linked).value("items").toArray().size(), 2);
    // Changed through the register and read back below through the second customer, which was not
    // named in the change.
    ASSERT_EQ(call("PUT", "/customer-contacts/" + uid, R"({"email":"siri@moe.example"})").status, 200);
    const auto listed = call("GET", "/customers/cust-demo-4/contacts");
    ASSERT_EQ(listed.status, 200);
    (void)tallyra::standin::checkedBody(listed.body, "CustomerContactListResponse");
    EXPECT_EQ(contactsAnswerObject(listed).value("items").toArray().at(0).toObject().value("email"),
              "siri@moe.example");

    // Both links still stand, so the contact may not be deleted. The answer must hold a code to
    // tell the case by and a message that is not empty.
    const auto refused = call("DELETE", "/customer-contacts/" + uid);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(contactsAnswerObject(refused).value("code").toString(), "ErrContactLinkedToCustomer");
    EXPECT_FALSE(contactsAnswerObject(refused).value("message").toString().isEmpty());

    // Unlinking removes the link only; with no link left the contact may go.
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-3/contacts/" + uid).status, 204);
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-3/contacts/" + uid).status, 404);
    // The second link has to go as well, since one remaining link would still block the deletion.
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-4/contacts/" + uid).status, 204);
    // Found in the register with no customer left, so unlinking the last customer does not delete
    // the contact.
    EXPECT_EQ(contactsAnswerObject(call("POST", "/customer-contacts/search", R"({"query":"Siri"})"))
                  .value("items")
                  .toArray()
                  .size(),
              1);
    EXPECT_EQ(call("DELETE", "/customer-contacts/" + uid).status, 204);
    EXPECT_EQ(call("DELETE", "/customer-contacts/" + uid).status, 404);
    // A demo contact unlinked stays in the register.
    EXPECT_EQ(call("DELETE", "/customers/cust-demo-3/contacts/contact-demo-1").status, 204);
    EXPECT_EQ(contactsAnswerObject(call("POST", "/customer-contacts/search", R"({"query":"Per"})"))
                  .value("items")
                  .toArray()
                  .size(),
              1);
}

TEST_F(StandinCustomerContacts, TwoInvoiceComesThroughOnTheThirdReadForACreatedContactOnly)
{
    // Given both a mobile number and an email, so missing contact details cannot be the reason for
    // a refusal in the first part.
    const QString uid = createdContactOn(
        "cust-demo-3", R"({"firstname":"Siri","lastname":"Moe","mobile":"+4790000001","email":"siri@moe.example"})");
    const QString path = "/customers/cust-demo-3/contacts/" + uid;
    const QByteArray store = R"({"storeUid":"store-demo-1"})";
    // The customer must use TWO invoice first.
    EXPECT_EQ(contactsAnswerObject(call("POST", path + "/extensions/TWO_INVOICE", store)).value("code").toString(),
              "ErrMissingCustomerExtension");
    // Turns TWO invoice on for the customer. The request just refused is then repeated unchanged
    // and accepted.
    ASSERT_EQ(call("POST", "/customers/cust-demo-3/extensions/TWO_INVOICE", store).status, 200);
    const auto requested = call("POST", path + "/extensions/TWO_INVOICE", store);
    ASSERT_EQ(requested.status, 200) << requested.body.constData();
    // The request is accepted, but the extension is not there yet: it appears only after later
    // reads of the contact.
    EXPECT_TRUE(contactsAnswerObject(requested).value("extensions").toArray().isEmpty());
    // Reading moves the state on: reads 1 and 2 show no extension, read 3 shows it. An extra GET
    // of this contact before the loop would shift the count and break the test.
    for (int read = 1; read <= 3; ++read) {
        const auto seen = call("GET", path);
        ASSERT_EQ(seen.status, 200);
        EXPECT_EQ(contactsAnswerObject(seen).value("extensions").toArray().size(), read == 3 ? 1 : 0) << read;
    }
    // A fourth read still shows one extension, so it neither disappears nor is added again.
    EXPECT_EQ(contactsAnswerObject(call("GET", path)).value("extensions").toArray().size(), 1);

    // The demo contact never confirms.
    ASSERT_EQ(call("POST", "/customers/cust-demo-3/contacts/contact-demo-1/extensions/TWO_INVOICE", store).status, 200);
    // Five reads, two more than the created contact needed, so the demo contact is not just
    // slower.
    for (int read = 1; read <= 5; ++read)
        EXPECT_TRUE(contactsAnswerObject(call("GET", "/customers/cust-demo-3/contacts/contact-demo-1"))
                        .value("extensions")
                        .toArray()
                        .isEmpty());
    // Without a mobile number no link can be sent.
    const QString bare = createdContactOn("cust-demo-3", R"({"firstname":"Ola","lastname":"Bare"})");
    // The customer already has the extension from above, so the refusal can only concern the
    // contact, and its code differs from the first one.
    EXPECT_EQ(
        contactsAnswerObject(call("POST", "/customers/cust-demo-3/contacts/" + bare + "/extensions/TWO_INVOICE", store))
            .value("code")
            .toString(),
        "ErrMissingContactInfo");
}

} // namespace
