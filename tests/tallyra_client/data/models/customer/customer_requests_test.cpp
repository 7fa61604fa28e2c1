/*
 * Checks the JSON bodies made from the customer, contact, address, group and consent requests, and
 * the reading of a page of consents. A test fills a request model, turns it into its wire record
 * with toTallyraCore and looks at the JSON once the null entries are gone. What matters throughout
 * is the difference between a key that is missing and one sent with an empty value, since the
 * request types don't treat unset fields alike. The EHF toggle is tested on the model alone,
 * without JSON.
 */
#include <gtest/gtest.h>

#include "customer_fixtures.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerContactCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerContactsCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"

using namespace tallyra;

namespace {

// The body as the API client sends it: null entries left out.
template <class Wire>
std::string sentBodyOf(const Wire& wire)
{
    // The result is compact text that the tests compare character by character, so the order of
    // the keys is pinned along with their values.
    return api::omitNullValues(wire.toJson()).dump();
}

// Fills only the person and address fields. Type, credit limit, groups and the optional parts keep
// their defaults, and the tests rely on that to see what an untouched field sends.
CustomerCreate ingridCreate()
{
    CustomerCreate c;
    c.address = "Kongens gate 14";
    c.city = "Trondheim";
    c.countryCode = "NO";
    c.email = "ingrid.solberg@example.no";
    c.firstname = "Ingrid";
    c.lastname = "Solberg";
    c.mobile = "+4791234567";
    c.postalCode = "7011";
    return c;
}

} // namespace

// The unknown type has no wire value, so its key disappears. The credit limit is never set here
// and still goes as {"limit":0}, just as the unset texts go as "" and the groups as [].
TEST(CustomerCreateRequest, AnUnknownTypeIsLeftOutAndTheCreditLimitAlwaysGoes)
{
    CustomerCreate c = ingridCreate();
    c.customerType = CustomerTypeENUM::unknown;
    // The adjacent raw literals join into one string, so each piece has to carry its own comma and
    // no extra blanks.
    EXPECT_EQ(sentBodyOf(c.toTallyraCore()),
              R"({"address":"Kongens gate 14","city":"Trondheim","companyName":"","countryCode":"NO",)"
              R"("email":"ingrid.solberg@example.no","externalId":"","firstname":"Ingrid","lastname":"Solberg",)"
              R"("mobile":"+4791234567","postalCode":"7011","vatNumber":"","pricelistUid":"","credit":{"limit":0},)"
              R"("customerGroupUids":[]})");
}

TEST(CustomerCreateRequest, ConsentsEhfAndParentGoWhenGivenButNeverTermsOrANote)
{
    CustomerCreate c = ingridCreate();
    c.customerType = CustomerTypeENUM::b2b;
    c.creditLimit = 2500000;
    // The original has status false and copyWith(true) returns a copy with only the status
    // changed. The body below shows true with the same uid and source.
    const CustomerCreateConsentSchema asked{"consent-news", "Storgata, Kasse 1", false};
    c.consents = QList<CustomerCreateConsentSchema>{asked.copyWith(true)};
    c.ehf = CustomerEHF{true, "0192:912345678"};
    c.customerGroupUids = {"group-b2b"};
    c.customerParentUid = "cust-301";
    c.preferredLanguage = "nb";
    // Kept as JSON and not as text, so that single keys can be checked without spelling out the
    // whole body.
    const api::Json body = api::omitNullValues(c.toTallyraCore().toJson());
    EXPECT_EQ(body.at("customerType"), "B2B");
    EXPECT_EQ(body.at("consents").dump(),
              R"([{"consentUid":"consent-news","source":"Storgata, Kasse 1","status":true}])");
    EXPECT_EQ(body.at("ehf").dump(), R"({"enabled":true,"address":"0192:912345678"})");
    // The limit is a plain number in the model but is nested under credit on the wire.
    EXPECT_EQ(body.at("credit").dump(), R"({"limit":2500000})");
    EXPECT_EQ(body.at("customerParentUid"), "cust-301");
    EXPECT_EQ(body.at("preferredLanguage"), "nb");
    // Pins keys that must not be in a create body even with the optional parts filled in. Two of
    // them, paymentTerms and internalNote, do belong to the update body tested next. The streamed
    // name tells which key failed.
    for (const char* never : {"customerUid", "paymentTerms", "internalNote", "ledgerNumber", "origin", "loyaltyId",
                              "accountManager", "ehfEnabled", "defaultStoreUid", "representedStoreUid"})
        EXPECT_FALSE(body.contains(never)) << never;
}

// Unset texts are not left out here: address and city go as "", so an update carries them even
// when the caller never touched them. What is left out is the unset type, language and parent.
TEST(CustomerUpdateRequest, SendsTermsAndNoteAndLeavesOutWhatIsAbsent)
{
    CustomerUpdate u;
    u.companyName = "Drammen Sykkel AS";
    u.vatNumber = "NO912345678MVA";
    u.creditLimit = 5000000;
    u.paymentTerms = 30;
    u.internalNote = "Faktura samles månedlig.";
    u.customerGroupUids = {"group-b2b", "group-bike"};
    EXPECT_EQ(sentBodyOf(u.toTallyraCore()),
              R"({"address":"","city":"","companyName":"Drammen Sykkel AS","countryCode":"","email":"",)"
              R"("externalId":"","firstname":"","lastname":"","mobile":"","postalCode":"",)"
              R"("vatNumber":"NO912345678MVA","pricelistUid":"","credit":{"limit":5000000},"paymentTerms":30,)"
              R"("internalNote":"Faktura samles månedlig.","customerGroupUids":["group-b2b","group-bike"]})");

    // Adds to the same request, so the second body shows that the type and language appear only
    // once they are set.
    u.customerType = CustomerTypeENUM::company;
    u.preferredLanguage = "sv";
    const api::Json typed = api::omitNullValues(u.toTallyraCore().toJson());
    EXPECT_EQ(typed.at("customerType"), "COMPANY");
    EXPECT_EQ(typed.at("preferredLanguage"), "sv");
    EXPECT_FALSE(typed.contains("consents"));
}

// No setting at all counts as off with an empty address, so toggling always gives a full
// CustomerEHF.
TEST(CustomerEhfToggle, OffClearsTheAddressAndOnKeepsIt)
{
    struct Case {
        const char* name;
        std::optional<CustomerEHF> before;
        bool enabled;
        CustomerEHF after;
    };
    const Case cases[] = {
        {"OnWithoutASetting", std::nullopt, true, {true, ""}},
        {"OffWithoutASetting", std::nullopt, false, {false, ""}},
        {"OnKeepsTheAddress", CustomerEHF{false, "0192:912345678"}, true, {true, "0192:912345678"}},
        {"OffClearsTheAddress", CustomerEHF{true, "0192:912345678"}, false, {false, ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(toggled(k.before, k.enabled), k.after);
    }
    const CustomerEHF withAddress{true, "0192:912345678"};
    // Turning the setting off and on again doesn't bring the address back: "0192:912345678"
    // becomes "" and stays "".
    EXPECT_EQ(toggled(toggled(withAddress, false), true), (CustomerEHF{true, ""}));
    // Without arguments copyWith changes nothing. With one text it replaces the address and keeps
    // the enabled flag.
    EXPECT_EQ(withAddress.copyWith(), withAddress);
    EXPECT_EQ(withAddress.copyWith(QString("0192:999999999")), (CustomerEHF{true, "0192:999999999"}));
}

// Unlike the customer create and update bodies, these leave unset texts out. An email set to ""
// was given, so it is sent.
TEST(CustomerSideRequests, AbsentTextsAreLeftOutOfTheBody)
{
    CustomerContactCreate contact;
    contact.firstname = "Lise";
    contact.lastname = "Berg";
    contact.email = "";
    EXPECT_EQ(sentBodyOf(contact.toTallyraCore()), R"({"firstname":"Lise","lastname":"Berg","email":""})");

    CustomerContactOnCustomerCreate onCustomer;
    onCustomer.mobile = "+4790000002";
    EXPECT_EQ(sentBodyOf(onCustomer.toTallyraCore()), R"({"mobile":"+4790000002"})");

    CustomerAddressCreate address;
    address.address = "Lagergata 2";
    address.type = CustomerAddressTypeENUM::invoiceAddress;
    EXPECT_EQ(sentBodyOf(address.toTallyraCore()), R"({"address":"Lagergata 2","type":"INVOICE_ADDRESS"})");
    // Setting the type to unknown removes the key again, leaving the same body as if no type had
    // been chosen.
    address.type = CustomerAddressTypeENUM::unknown;
    EXPECT_EQ(sentBodyOf(address.toTallyraCore()), R"({"address":"Lagergata 2"})");

    CustomerAddressUpdate update;
    update.city = "Lier";
    EXPECT_EQ(sentBodyOf(update.toTallyraCore()), R"({"city":"Lier"})");

    // Both lists go even when one is empty, so adding a customer still sends an empty removal
    // list.
    EXPECT_EQ(sentBodyOf(CustomerGroupCustomersUpdate{{"cust-1"}, {}}.toTallyraCore()),
              R"({"addCustomerUids":["cust-1"],"removeCustomerUids":[]})");
    // The model takes the status first and the source second, while the body has the source first.
    EXPECT_EQ(sentBodyOf(CustomerConsentChangeSchema{false, "Nettbutikk"}.toTallyraCore()),
              R"({"source":"Nettbutikk","status":false})");
}

TEST(ConsentPage, TheTenantsConsentsInOrder)
{
    const auto page = ConsentListResponse::fromTallyraCore(
        tallyra::test::customerRecord<api::ConsentListResponse>("consent_page.json"));
    // Stops the test before the items are indexed. The first consent is active and the second is
    // not, so a changed order would fail below.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].externalId, "NEWS");
    EXPECT_TRUE(page.items[0].active);
    EXPECT_FALSE(page.items[1].active);
    EXPECT_EQ(page.items[1].lastModifiedBy, "user-1002");
    EXPECT_EQ(page.items[1].lastModifiedAt, api::DateTime::utc(2022, 6, 1));
}
