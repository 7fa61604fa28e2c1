// Customers with contacts and consents, customer groups, contacts and their bodies, against
// hand-written JSON.

#include "tenant_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerContactAddCustomerRequestSchema.h"
#include "tallyra_api/gen/CustomerContactExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerContactListResponse.h"
#include "tallyra_api/gen/CustomerContactSearchRequestSchema.h"
#include "tallyra_api/gen/CustomerContactUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerContactsListSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerExtensionRequestSchema.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerListResponse.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"
#include "tallyra_api/gen/CustomerSearchSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// The unchanged round trip proves that no value is lost, but it would also pass if two members
// were swapped in both directions. The typed checks after it tie single JSON keys to the member
// and enum value they must land in.
TEST(CustomerRecord, WholeCustomerDecodesAndComesBackUnchanged)
{
    const Json in = loadTenantFixture("customer.json");
    const CustomerResponseSchema customer = CustomerResponseSchema::fromJson(in);
    expectSameJson(customer.toJson(), in);
    EXPECT_EQ(customer.customerType, CustomerTypeENUM::company);
    // The ledger number is optional in this record. The external customer tested further down has
    // the same key as a required text, so the two types can't share one reading rule.
    EXPECT_FALSE(customer.ledgerNumber.has_value());
    // ASSERT rather than EXPECT, because the lines below index into the list: a wrong size ends
    // the test here instead of reading past the end.
    ASSERT_EQ(customer.contacts.size(), 2);
    EXPECT_EQ(customer.contacts[0].role, CustomerContactRoleENUM::purchaser);
    EXPECT_EQ(customer.contacts[0].extensions.front().extensionCode, CustomerExtensionCodeENUM::twoInvoice);
    ASSERT_EQ(customer.consents.size(), 2);
    EXPECT_TRUE(customer.consents[0].status);
    EXPECT_FALSE(customer.consents[1].status);
    EXPECT_EQ(customer.addresses.front().type, CustomerAddressTypeENUM::deliveryAddress);
    EXPECT_EQ(customer.credit.balance, 1250000);
    EXPECT_EQ(customer.ehfEnabled, std::optional<bool>(true));
    EXPECT_FALSE(customer.representedStore.has_value());
    EXPECT_EQ(customer.defaultStore->storeUid, "store-oslo");
    // Two separate decodes of the same JSON must hash alike. Equal records with different hashes
    // would get lost as keys in a hash container.
    EXPECT_EQ(CustomerResponseSchema::fromJson(in).hash(), customer.hash());

    // The group list is part of the record's identity, and its elements are compared in order. The
    // check needs a fixture whose list is not already group-bike followed by group-b2b.
    Json reordered = in;
    reordered["customerGroupUids"] = {"group-bike", "group-b2b"};
    EXPECT_NE(CustomerResponseSchema::fromJson(reordered), customer);
}

// Each row holds a name, an edit to the fixture and the path of the key that the decode error must
// name, with list positions counted from zero: a null phone in the first address gives
// addresses[0].phone. A null pointer in place of the path marks an edit the decoder accepts, such
// as the unknown customer type, which decodes to no value.
const Fault kCustomerFaults[] = {
    {"no credit", [](Json& j) { j.erase("credit"); }, "credit"},
    {"account manager null", [](Json& j) { j["accountManager"] = nullptr; }, "accountManager"},
    {"an empty default store", [](Json& j) { j["defaultStore"] = Json::object(); }, "defaultStore.name"},
    {"no relevance", [](Json& j) { j.erase("relevance"); }, "relevance"},
    {"a null group uid",
     [](Json& j) {
         // Two plain values in braces become a JSON array, not a key and value pair. The null is
         // the second element, hence index 1 in the expected path; the decoder reports it rather
         // than skipping it and returning a shorter list.
         j["customerGroupUids"] = {"a", nullptr};
     },
     "customerGroupUids[1]"},
    {"an address phone null", [](Json& j) { j["addresses"][0]["phone"] = nullptr; }, "addresses[0].phone"},
    {"an extension without organization", [](Json& j) { j["extensions"][0].erase("organizationUid"); },
     "extensions[0].organizationUid"},
    {"a contact mobile null", [](Json& j) { j["contacts"][1]["mobile"] = nullptr; }, "contacts[1].mobile"},
    {"a consent status null", [](Json& j) { j["consents"][1]["status"] = nullptr; }, "consents[1].status"},
    {"an EHF setting without enabled", [](Json& j) { j["ehf"].erase("enabled"); }, "ehf.enabled"},
    {"ehfEnabled as a text", [](Json& j) { j["ehfEnabled"] = "yes"; }, "ehfEnabled"},
    {"an unknown customer type", [](Json& j) { j["customerType"] = "VIP"; }, nullptr},
    {"an unknown contact role", [](Json& j) { j["contacts"][0]["role"] = "OWNER"; }, nullptr},
    {"a zero credit",
     [](Json& j) {
         // Braces around pairs build a JSON object, here with a limit and a balance. Zero is an
         // ordinary amount and passes, while the first row shows that a missing credit object
         // fails.
         j["credit"] = {{"limit", 0}, {"balance", 0}};
     },
     nullptr},
    {"lists absent",
     [](Json& j) {
         // Absent lists are no error and stand for empty ones. This is the counterpart to the rows
         // above, where a list that is present but holds a bad element fails the record.
         for (const char* k : {"addresses", "contacts", "extensions", "consents", "customerGroupUids"})
             j.erase(k);
     },
     nullptr},
};

TEST(CustomerRecord, FaultsFailTheWholeCustomerAndNameTheKey)
{
    expectFaults<CustomerResponseSchema>("customer.json", kCustomerFaults);
}

// Decoding is tolerant in places, so writing a record back can change it. The edits below each hit
// one such case, and the checks follow in the same order as the output they expect.
TEST(CustomerRecord, NumbersAndAbsentValuesAreWrittenBack)
{
    Json in = loadTenantFixture("customer.json");
    // A fraction in a whole-number field is cut off, not rounded: 30.7 becomes 30, where rounding
    // would give 31.
    in["paymentTerms"] = 30.7;
    in["relevance"] = 3;
    in.erase("ehfEnabled");
    in.erase("defaultStore");
    // An unknown enum text is not kept anywhere in the record. It decodes to an empty value and is
    // written as null, so the original text VIP can't be recovered from the output.
    in["customerType"] = "VIP";
    const Json out = CustomerResponseSchema::fromJson(in).toJson();
    EXPECT_EQ(out.at("paymentTerms"), Json(30));
    // The integer 3 is read into a floating-point member and written as 3.0. The type and the
    // dumped text are checked because Json compares numbers by value, so comparing with Json(3)
    // would pass for either form.
    EXPECT_TRUE(out.at("relevance").is_number_float());
    EXPECT_EQ(out.at("relevance").dump(), "3.0");
    // Values missing from the input come back as explicit nulls, not as missing keys. Using at()
    // proves this, since it throws when the key isn't there.
    EXPECT_TRUE(out.at("ehfEnabled").is_null());
    EXPECT_TRUE(out.at("defaultStore").is_null());
    EXPECT_TRUE(out.at("customerType").is_null());
    // The encoder writes its full set of keys, including the two erased from the input above. A
    // member added to or removed from the schema changes this number.
    EXPECT_EQ(out.size(), 37u);
}

TEST(CustomerRecord, PagesAndTheRecordsAroundTheCustomer)
{
    const Json customer = loadTenantFixture("customer.json");
    // One paging object serves both the customer page and the external customer page below, so
    // those pages differ in their items alone.
    const Json paging = Json::parse(R"({"pageNumber":1,"pageSize":50,"totalCount":1})");

    Json page = Json::object();
    // Json::array states outright that the single customer is wrapped in a list. Bare braces
    // around one Json value can be taken as a copy of that value instead.
    page["items"] = Json::array({customer});
    page["paging"] = paging;
    expectSameJson(CustomerListResponse::fromJson(page).toJson(), page);
    // The page does not drop an item it can't read: one customer without credit makes the whole
    // page fail.
    page["items"][0].erase("credit");
    EXPECT_THROW((void)CustomerListResponse::fromJson(page), DecodeError);

    Json full = Json::object();
    // An empty ledger number is a valid text and survives the round trip. Null in the same place,
    // tried a few lines down, is an error, so callers can't use the two interchangeably.
    full["accounting"] = {{"ledgerNumber", ""}};
    full["customer"] = customer;
    expectSameJson(AccountingConfigsFullCustomerResponseSchema::fromJson(full).toJson(), full);
    full["accounting"]["ledgerNumber"] = nullptr;
    EXPECT_THROW((void)AccountingConfigsFullCustomerResponseSchema::fromJson(full), DecodeError);

    // An external customer carries the plain fields only, and its ledger number is required.
    Json external = Json::object();
    // The external record is cut from the full fixture so that both describe the same customer.
    // The lookup on a const Json doesn't add missing keys, so each name listed here has to exist
    // in customer.json.
    for (const char* k : {"address", "city", "companyName", "countryCode", "createdAt", "customerUid", "customerType",
                          "email", "externalId", "firstname", "lastModifiedAt", "lastname", "ledgerNumber", "mobile",
                          "postalCode", "pricelistUid", "vatNumber", "origin"})
        external[k] = customer[k];
    // The copied value has to be replaced, because the first test reads the fixture's ledger
    // number as absent and this type demands a text.
    external["ledgerNumber"] = "40301";
    Json externals = Json::object();
    externals["items"] = Json::array({external});
    externals["paging"] = paging;
    expectSameJson(CustomerExternalListResponse::fromJson(externals).toJson(), externals);
    externals["items"][0]["ledgerNumber"] = nullptr;
    EXPECT_THROW((void)CustomerExternalListResponse::fromJson(externals), DecodeError);

    // The balance has a fraction and the key redeemableToday is left out on purpose: 1250.9 must
    // be cut to 1250, and the missing key must give an empty optional rather than a default value.
    const Json loyalty = Json::parse(R"({"customerUid":"cust-301","balance":1250.9,"currency":"NOK",
        "expiringBalance":200,"expirationDate":"2024-12-31T23:59:59.000Z"})");
    const CustomerLoyaltyPointResponseSchema points = CustomerLoyaltyPointResponseSchema::fromJson(loyalty);
    EXPECT_EQ(points.balance, 1250);
    EXPECT_FALSE(points.redeemableToday.has_value());
}

TEST(CustomerContactRecords, BothSidesOfAContact)
{
    // The contact is copied by value out of a fixture that lives just for this statement. Binding
    // a reference to the nested element would leave it dangling.
    const Json contact = loadTenantFixture("customer.json")["contacts"][0];
    Json page = Json::object();
    page["items"] = Json::array({contact});
    page["paging"] = Json::parse(R"({"pageNumber":1,"pageSize":50,"totalCount":1})");
    expectSameJson(CustomerContactListResponse::fromJson(page).toJson(), page);
    // Paging is required in CustomerContactListResponse. CustomerContactsListResponse, whose name
    // differs by one letter, treats it as optional, so the two are easy to confuse and behave
    // differently on the same input.
    page.erase("paging");
    EXPECT_THROW((void)CustomerContactListResponse::fromJson(page), DecodeError);

    // This is the opposite view of the link: the contact is on the outside and lists its
    // customers, each with the role the contact has there. The empty texts are valid values for
    // required fields.
    const Json withCustomers = Json::parse(R"({"items":[{"firstname":"Per","lastname":"Hansen","email":"",
        "mobile":"","address":"","postalCode":"","city":"","createdAt":"2023-04-12T11:25:00.000Z",
        "lastModifiedAt":"2023-04-12T11:25:00.000Z","customerContactUid":"contact-1","displayName":"Per Hansen",
        "customers":[{"customerUid":"cust-301","displayName":"Drammen Sykkel AS","role":"ADMIN",
        "extensions":[{"extensionCode":"KLAVIYO_PROFILE_ID","organizationUid":"org-1"}]}]}]})");
    const CustomerContactsListResponse search = CustomerContactsListResponse::fromJson(withCustomers);
    EXPECT_FALSE(search.paging.has_value());
    // Paging that was absent on the way in is written as null, so this answer would not pass an
    // exact round trip.
    EXPECT_TRUE(search.toJson().at("paging").is_null());
    EXPECT_EQ(search.items[0].customers[0].role, CustomerContactRoleENUM::admin);
    EXPECT_EQ(search.items[0].customers[0].extensions[0].extensionCode, CustomerExtensionCodeENUM::klaviyoProfileId);

    // Even an empty object decodes here and gives an empty item list; nothing at this level is
    // required.
    EXPECT_TRUE(CustomerContactsListSchema::fromJson(Json::object()).items.isEmpty());
    Json noLinks = withCustomers["items"][0];
    // A contact without the customers key is read as one with no links, not as a fault.
    noLinks.erase("customers");
    EXPECT_TRUE(CustomerContactsWithCustomersResponseSchema::fromJson(noLinks).customers.isEmpty());
}

TEST(ConsentRecords, PageOfConsents)
{
    const Json page = Json::parse(R"({"items":[{"consentUid":"consent-news","name":"Nyhetsbrev","description":"",
        "active":true,"externalId":"","createdAt":"2023-01-01T00:00:00.000Z","createdBy":"user-1",
        "lastModifiedAt":"2023-01-01T00:00:00.000Z","lastModifiedBy":"user-1"}],
        "paging":{"pageNumber":1,"pageSize":50,"totalCount":1}})");
    expectSameJson(ConsentListResponse::fromJson(page).toJson(), page);
    Json noExternal = page;
    // The external id may be empty, as in the page above, but its key must be there. Erasing it
    // from the one item fails the page.
    noExternal["items"][0].erase("externalId");
    EXPECT_THROW((void)ConsentListResponse::fromJson(noExternal), DecodeError);
}

// Each row pairs a file of expected JSON with a function that fills a request. Members that a
// function leaves alone keep their defaults, so the file also fixes what those defaults are
// written as.
const TenantBodyCase kCustomerBodies[] = {
    {"customer_create.json",
     [] {
         CustomerCreateSchema b;
         b.customerType = CustomerTypeENUM::person;
         b.consents = QList<CustomerCreateConsentSchema>{{"consent-news", "Tallyra Oslo City Disk 1", true}};
         b.preferredLanguage = "nb";
         b.countryCode = "NO";
         b.email = "ola@example.no";
         b.firstname = "Ola";
         b.lastname = "Nordmann";
         b.mobile = "+4791111111";
         // The value in braces is the credit limit, as the PERSON update further down shows. A
         // limit of 0 is a real value and is not treated like an unset credit.
         b.credit = CustomerCreditSchema{0};
         return b.toJson();
     }},
    {"customer_update.json",
     [] {
         CustomerUpdateSchema b;
         b.preferredLanguage = "nb";
         b.address = "Industriveien 9";
         b.city = "Drammen";
         b.companyName = "Drammen Sykkel AS";
         b.countryCode = "NO";
         b.email = "post@drammensykkel.example";
         b.externalId = "ERP-301";
         b.postalCode = "3015";
         b.vatNumber = "NO912345678MVA";
         b.pricelistUid = "pricelist-b2b";
         b.credit = CustomerCreditSchema{500000};
         b.paymentTerms = 30;
         b.internalNote = "Faktura samles månedlig.";
         b.customerGroupUids = QList<QString>{"group-b2b"};
         b.ehf = CustomerEhfSchema{true, QString("0192:912345678")};
         return b.toJson();
     }},
    {"customer_search.json",
     [] {
         CustomerSearchSchema b;
         b.exactMatch = false;
         b.query = "drammen";
         b.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::customer};
         b.customerTypes = QList<CustomerTypeENUM>{CustomerTypeENUM::b2b};
         return b.toJson();
     }},
    {"contact_create.json",
     [] {
         // Two names are set and nothing else, which makes this row mainly a check on how the
         // untouched members of the request are written.
         CustomerContactsCreateRequestSchema b;
         b.firstname = "Per";
         b.lastname = "Hansen";
         return b.toJson();
     }},
    {"contact_link.json",
     [] {
         CustomerContactLinkRequestSchema link;
         link.customerUid = "cust-301";
         return CustomerContactAddCustomerRequestSchema{{link}}.toJson();
     }},
    {"consent_change.json",
     [] {
         return CustomerConsentChangeSchema{"Tallyra Oslo City Disk 1", true}.toJson();
     }},
};

TEST(CustomerRequestBodies, EqualTheWrittenBodies) { expectWrittenBodies(kCustomerBodies); }

// An encoded request still has a null for each unset optional member. These cases pin what is left
// after omitNullValues: nulls disappear, while empty lists, false and zero are values and remain.
TEST(CustomerRequestBodies, WhatTravelsOnceNullsAreRemoved)
{
    // The encoded side is computed while the table is being built; the expected side stays text
    // until the loop parses it, which keeps the rows readable.
    struct Travel {
        const char* name;
        Json encoded;
        const char* sent;
    };
    // The scope and type lists are left alone here. They are plain lists, not optionals, so the
    // search travels with both as empty arrays.
    CustomerSearchSchema external;
    external.exactMatch = true;
    external.query = "Drammen";
    CustomerUpdateSchema person;
    // An update carries what the caller set and leaves out the rest. Here that is three members,
    // and after null removal exactly those three keys remain.
    person.customerType = CustomerTypeENUM::person;
    person.credit = CustomerCreditSchema{500000};
    person.paymentTerms = 14;
    CustomerAddressCreateRequestSchema address;
    address.city = "Oslo";
    address.type = CustomerAddressTypeENUM::deliveryAddress;
    CustomerAddressUpdateRequestSchema addressChange;
    addressChange.city = "Oslo";
    CustomerGroupCustomersUpdateRequest members;
    // Just the additions are filled. The list of removals is still sent as an empty array, because
    // an empty list is not null.
    members.addCustomerUids = {"cust-1"};
    // With no filter set, every member is null and the body shrinks to an empty object, not to
    // null.
    CustomerContactSearchRequestSchema noFilter;
    CustomerContactUpdateRequestSchema contactChange;
    contactChange.email = "per@example.no";

    const Travel cases[] = {
        {"external search", external.toJson(),
         R"({"exactMatch":true,"query":"Drammen","scope":[],"customerTypes":[]})"},
        {"update to a person", person.toJson(),
         R"({"customerType":"PERSON","credit":{"limit":500000},"paymentTerms":14})"},
        {"address create", address.toJson(), R"({"city":"Oslo","type":"DELIVERY_ADDRESS"})"},
        {"address update", addressChange.toJson(), R"({"city":"Oslo"})"},
        {"extension", CustomerExtensionRequestSchema{QString("store-oslo")}.toJson(), R"({"storeUid":"store-oslo"})"},
        {"contact extension", CustomerContactExtensionRequestSchema{"store-oslo"}.toJson(),
         R"({"storeUid":"store-oslo"})"},
        {"registry lookup", CompanyRegistryLookupSchema{QString("912345678"), QString("NO")}.toJson(),
         R"({"identifier":"912345678","countryCode":"NO"})"},
        {"group create", CustomerGroupCreateRequest{QString("VIP"), std::nullopt}.toJson(), R"({"name":"VIP"})"},
        {"members added only", members.toJson(), R"({"addCustomerUids":["cust-1"],"removeCustomerUids":[]})"},
        {"contact search without filters", noFilter.toJson(), R"({})"},
        {"contact update", contactChange.toJson(), R"({"email":"per@example.no"})"},
    };
    for (const Travel& c : cases) {
        // The trace puts the row's name into a failure message; without it, all rows would report
        // the same source line.
        SCOPED_TRACE(c.name);
        expectSameJson(omitNullValues(c.encoded), Json::parse(c.sent));
    }

    // Seen before null removal, an unset member does have its key, with null as the value. The
    // clean-up is thus a separate step after toJson().
    EXPECT_TRUE(CustomerCreateSchema{}.toJson().at("accountManager").is_null());
    CustomerSearchSchema a = external;
    // The two searches get the same scopes in opposite order and must differ, since lists compare
    // element by element. Once b takes over the order of a, both equality and hash agree again.
    a.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::customer, CustomerSearchScopeENUM::contact};
    CustomerSearchSchema b = external;
    b.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::contact, CustomerSearchScopeENUM::customer};
    EXPECT_NE(a, b);
    b.scope = a.scope;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
}

} // namespace
