/*
 * Checks how customers, external hits, addresses and contacts are read from wire records, and what
 * their getters work out from the fields. Most tests load a fixture, sometimes with one JSON value
 * changed, and convert it with fromTallyraCore. The rules for names, titles and the external state
 * use small tables of hand-filled models instead. Equality and hash are tested together, as both
 * must look at the same fields.
 */
#include <gtest/gtest.h>

#include "customer_fixtures.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_external.h"
#include "support/qstring_printer.h"
#include "tallyra_api/gen/CustomerContactsListResponse.h"
#include "tallyra_api/gen/CustomerExternalListResponse.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"

using namespace tallyra;
using tallyra::test::customerRecord;

TEST(CustomerModel, APersonFromTheBackendKeepsEveryField)
{
    const Customer c = Customer::fromTallyraCore(customerRecord<api::CustomerResponseSchema>("customer_person.json"));
    EXPECT_EQ(c.customerUid, "cust-1001");
    EXPECT_EQ(c.customerNumber, "11001");
    EXPECT_EQ(c.customerType, CustomerTypeENUM::person);
    EXPECT_FALSE(c.isCompanyOrB2B());
    EXPECT_EQ(c.displayName, "Ingrid Solberg");
    EXPECT_EQ(c.createdAt, api::DateTime::utc(2024, 2, 3, 12, 30));
    EXPECT_EQ(c.paymentTerms, 14);
    EXPECT_EQ(c.loyaltyId, "LOY-55501");
    EXPECT_EQ(c.preferredLanguage, "nn");
    EXPECT_EQ(c.customerGroupUids, QList<QString>{"group-members"});
    EXPECT_TRUE(c.isInCustomerGroup("group-members"));
    EXPECT_FALSE(c.isInCustomerGroup("group-b2b"));
    // An empty optional must not be dereferenced, so the test stops here if the store is missing.
    ASSERT_TRUE(c.representedStore.has_value());
    // The store's name comes first and its uid second.
    EXPECT_EQ(*c.representedStore, (CustomerStore{"Storgata", "store-demo-1"}));
    ASSERT_EQ(c.consents.size(), 1);
    EXPECT_EQ(c.consents[0].source, "Storgata, Kasse 1");
    EXPECT_TRUE(c.consents[0].status);
    // Street, postal code and city are joined by single blanks, without a comma.
    EXPECT_EQ(c.displayAddress(), "Kongens gate 14 7011 Trondheim");
    // The customer has a tenant uid, cust-1001, which alone rules out external, whatever its
    // origin is.
    EXPECT_FALSE(c.isExternal());
    EXPECT_FALSE(c.hasTwoInvoiceExtension());
}

// Of the three addresses one is for delivery, one for invoices and one of unknown type. The two
// filtered lists therefore need not add up to the full list.
TEST(CustomerModel, AddressesSplitByTypeAndAnUnknownTypeIsInNeither)
{
    const Customer c = Customer::fromTallyraCore(customerRecord<api::CustomerResponseSchema>("customer_person.json"));
    ASSERT_EQ(c.addresses.size(), 3);
    EXPECT_EQ(c.addresses[2].type, CustomerAddressTypeENUM::unknown);
    ASSERT_EQ(c.deliveryAddresses().size(), 1);
    EXPECT_EQ(c.deliveryAddresses()[0].customerAddressUid, "caddr-11");
    ASSERT_EQ(c.invoiceAddresses().size(), 1);
    EXPECT_EQ(c.invoiceAddresses()[0].customerAddressUid, "caddr-12");

    // With no addresses at all, both getters give empty lists.
    Customer without = c;
    without.addresses.clear();
    EXPECT_TRUE(without.deliveryAddresses().isEmpty());
    EXPECT_TRUE(without.invoiceAddresses().isEmpty());
}

TEST(CustomerModel, ACompanyWithContactsAndTheTwoInvoiceExtension)
{
    // This fixture lies in the tenant folder. The customerRecord helper reads only from customers,
    // so the file is loaded and parsed directly.
    const Customer c = Customer::fromTallyraCore(
        api::CustomerResponseSchema::fromJson(tallyra::test::loadWireFixture("tenant", "customer.json")));
    EXPECT_TRUE(c.isCompanyOrB2B());
    EXPECT_TRUE(c.hasTwoInvoiceExtension());
    EXPECT_EQ(c.credit, (CustomerCredit{5000000, 1250000}));
    EXPECT_EQ(c.accountManager, (CustomerAccountManager{"user-42", "Kari N.", "1042"}));
    EXPECT_EQ(c.ehf, (CustomerEHF{true, "0192:912345678"}));
    EXPECT_FALSE(c.representedStore.has_value());
    ASSERT_EQ(c.contacts.size(), 2);
    // One contact has an extension and the other has none, so the getter is seen giving both
    // answers. The equality test for contacts below needs the first one to have it.
    EXPECT_TRUE(c.contacts[0].hasExtension());
    EXPECT_FALSE(c.contacts[1].hasExtension());
}

// A type the model doesn't know must not make the read fail. It becomes unknown, and unknown
// counts as neither company nor B2B.
TEST(CustomerModel, TypesMapByNameAndAnythingElseIsUnknown)
{
    struct Case {
        const char* wire;
        CustomerTypeENUM type;
        bool companyOrB2B;
    };
    const Case cases[] = {
        {"PERSON", CustomerTypeENUM::person, false},
        {"COMPANY", CustomerTypeENUM::company, true},
        {"B2B", CustomerTypeENUM::b2b, true},
        {"GOVERNMENT", CustomerTypeENUM::unknown, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wire);
        // Takes the person fixture and changes only its type, so isCompanyOrB2B can't be answering
        // from the other fields.
        const Customer c = Customer::fromTallyraCore(customerRecord<api::CustomerResponseSchema>(
            "customer_person.json", [&](api::Json& j) { j["customerType"] = k.wire; }));
        EXPECT_EQ(c.customerType, k.type);
        EXPECT_EQ(c.isCompanyOrB2B(), k.companyOrB2B);
    }
}

// External needs both conditions: a blank tenant uid and an origin that isn't blank. Blanks count
// as empty on both sides, so the uid "   " with BRREG is external, while an empty uid with the
// origin "  " is not.
TEST(CustomerModel, ExternalOnlyWithoutATenantUidAndWithAnOrigin)
{
    struct Case {
        const char* name;
        QString uid;
        QString origin;
        bool external;
    };
    const Case cases[] = {
        {"BlankUidWithOrigin", "   ", "BRREG", true}, {"EmptyUidWithOrigin", "", "BRREG", true},
        {"UidWithOrigin", "cust-9", "BRREG", false},  {"EmptyUidBlankOrigin", "", "  ", false},
        {"EmptyUidNoOrigin", "", "", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Customer c;
        c.customerUid = k.uid;
        c.origin = k.origin;
        EXPECT_EQ(c.isExternal(), k.external);
    }
}

TEST(CustomerModel, EqualCustomersHashAlikeAndOneFieldMakesThemDiffer)
{
    const Customer a = Customer::fromTallyraCore(customerRecord<api::CustomerResponseSchema>("customer_person.json"));
    Customer b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    // Drops a single optional field. Equal values must hash alike. Here the hashes must differ
    // too, which shows that the store is part of the hash.
    b.representedStore.reset();
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
}

// A person is shown by the names that are there, without a stray blank when one is missing, and by
// the company name only when both are empty. For the other types the personal names are ignored:
// the unknown type with Knut Eide and no company name shows an empty text.
TEST(ExternalCustomer, DisplayNameByTypeAndWhatTheHitHas)
{
    struct Case {
        const char* name;
        CustomerTypeENUM type;
        QString firstname, lastname, companyName;
        QString shown;
    };
    const Case cases[] = {
        {"PersonWithBothNames", CustomerTypeENUM::person, "Sigrid", "Lie", "Lie Regnskap", "Sigrid Lie"},
        {"PersonWithFirstNameOnly", CustomerTypeENUM::person, "Sigrid", "", "Lie Regnskap", "Sigrid"},
        {"PersonWithLastNameOnly", CustomerTypeENUM::person, "", "Lie", "Lie Regnskap", "Lie"},
        {"PersonWithNoNames", CustomerTypeENUM::person, "", "", "Lie Regnskap", "Lie Regnskap"},
        {"PersonWithNothing", CustomerTypeENUM::person, "", "", "", ""},
        {"CompanyWithNames", CustomerTypeENUM::company, "Knut", "Eide", "Bryggen Båt AS", "Bryggen Båt AS"},
        {"UnknownTypeWithNames", CustomerTypeENUM::unknown, "Knut", "Eide", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CustomerExternal hit;
        hit.customerType = k.type;
        hit.firstname = k.firstname;
        hit.lastname = k.lastname;
        hit.companyName = k.companyName;
        EXPECT_EQ(hit.displayName(), k.shown);
    }
}

// A hit carries fewer fields than a customer. The rest must come out as empty values, and the
// shared ones must survive the way back.
TEST(ExternalCustomer, AHitBecomesACustomerWithEmptyDefaults)
{
    const auto page = CustomerExternalListResponse::fromTallyraCore(
        customerRecord<api::CustomerExternalListResponse>("customer_external_page.json"));
    ASSERT_EQ(page.items.size(), 2);
    // The order is total, page size and page number. With 32 hits and 30 to a page, page 2 holds
    // the last 2, which agrees with the item count above.
    EXPECT_EQ(page.paging, (AppPaging{32, 30, 2}));
    const CustomerExternal& hit = page.items[1];
    EXPECT_EQ(hit.customerType, CustomerTypeENUM::person);
    EXPECT_EQ(hit.origin, "KLUBB");

    const Customer c = Customer::fromCustomerExternal(hit);
    // Customer keeps its display name in a field, which the conversion fills from the name the hit
    // works out for itself.
    EXPECT_EQ(c.displayName, "Sigrid");
    EXPECT_EQ(c.mobile, "+4740000007");
    EXPECT_EQ(c.externalId, "P-778");
    EXPECT_EQ(c.lastModifiedAt, api::DateTime::utc(2023, 3, 3));
    // The hit has an origin and no tenant uid, so the customer made from it is still recognised as
    // external.
    EXPECT_TRUE(c.isExternal());
    // Credit, account manager and EHF are plain values here and not optionals, so they get zeros,
    // empty texts and false. Only the represented store is truly absent.
    EXPECT_EQ(c.credit, (CustomerCredit{0, 0}));
    EXPECT_EQ(c.paymentTerms, 0);
    EXPECT_EQ(c.accountManager, (CustomerAccountManager{"", "", ""}));
    EXPECT_EQ(c.ehf, (CustomerEHF{false, ""}));
    EXPECT_FALSE(c.representedStore.has_value());
    EXPECT_TRUE(c.customerNumber.isEmpty() && c.internalNote.isEmpty() && c.loyaltyId.isEmpty()
                && c.customerParentUid.isEmpty() && c.preferredLanguage.isEmpty());
    EXPECT_TRUE(c.addresses.isEmpty() && c.contacts.isEmpty() && c.extensions.isEmpty() && c.customerGroupUids.isEmpty()
                && c.consents.isEmpty());

    // And back: the seventeen shared fields survive.
    EXPECT_EQ(CustomerExternal::fromCustomer(c), hit);
    // The other hit takes its name from the company, so both ways of choosing a display name pass
    // through the conversion.
    EXPECT_EQ(Customer::fromCustomerExternal(page.items[0]).displayName, "Bryggen Båt og Fritid AS");
}

// The first non-empty one wins: the given name, then the company, then the person's names joined
// without a stray blank. With all four empty the title is an empty text.
TEST(CustomerAddressModel, TitleFallsBackFromGivenNameToCompanyToPerson)
{
    struct Case {
        const char* name;
        QString displayName, companyName, firstname, lastname;
        QString title;
    };
    const Case cases[] = {
        {"GivenName", "Hytta", "Solberg AS", "Ingrid", "Solberg", "Hytta"},
        {"Company", "", "Solberg AS", "Ingrid", "Solberg", "Solberg AS"},
        {"Person", "", "", "Ingrid", "Solberg", "Ingrid Solberg"},
        {"FirstNameOnly", "", "", "Ola", "", "Ola"},
        {"LastNameOnly", "", "", "", "Nordmann", "Nordmann"},
        {"Nothing", "", "", "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CustomerAddress a;
        a.displayName = k.displayName;
        a.companyName = k.companyName;
        a.firstname = k.firstname;
        a.lastname = k.lastname;
        EXPECT_EQ(a.displayTitle(), k.title);
    }
    // Built from street, postal code and city, in the same form as the address line of a customer.
    CustomerAddress street;
    street.address = "Munkegata 20";
    street.postalCode = "7013";
    street.city = "Trondheim";
    EXPECT_EQ(street.displayAddress(), "Munkegata 20 7013 Trondheim");
}

// The display name is left out of both equality and hash. Adding it to only one of them would let
// equal contacts hash differently.
TEST(CustomerContactModel, ContactsThatDifferOnlyInTheirDisplayNameAreEqual)
{
    const Customer c = Customer::fromTallyraCore(
        api::CustomerResponseSchema::fromJson(tallyra::test::loadWireFixture("tenant", "customer.json")));
    const CustomerContact per = c.contacts[0];
    CustomerContact renamed = per;
    renamed.displayName = "Per H.";
    EXPECT_EQ(per, renamed);
    EXPECT_EQ(per.hash(), renamed.hash());

    // The email and the extensions do count. This contact has an extension in the fixture, so
    // clearing the list is a real change.
    CustomerContact otherMail = per;
    otherMail.email = "innkjop@drammensykkel.example";
    EXPECT_NE(per, otherMail);
    CustomerContact noExtension = per;
    noExtension.extensions.clear();
    EXPECT_NE(per, noExtension);
}

TEST(CustomerContactModel, ASearchWithoutPagingKeepsItsItemsOnAnEmptyPage)
{
    const auto page = CustomerContactSearchListResponse::fromTallyraCore(
        customerRecord<api::CustomerContactsListResponse>("contact_search_without_paging.json"));
    // The first line ties the missing paging to empty(), and the second pins what that holds: a
    // total and a size of 0, but page number 1.
    EXPECT_EQ(page.paging, AppPaging::empty());
    EXPECT_EQ(page.paging, (AppPaging{0, 0, 1}));
    ASSERT_EQ(page.items.size(), 1);
    const CustomerContactWithCustomers& per = page.items[0];
    ASSERT_EQ(per.customers.size(), 2);
    EXPECT_EQ(per.customers[0].extensions.size(), 1);
    EXPECT_EQ(per.customers[0].extensions[0].extensionCode, CustomerExtensionCodeENUM::twoInvoice);
    EXPECT_TRUE(per.isLinkedToCustomer(QString("cust-302")));
    // The uid must match in full: "cust-30" is only the beginning of the linked "cust-302".
    // Without a uid the answer is false.
    EXPECT_FALSE(per.isLinkedToCustomer(QString("cust-30")));
    EXPECT_FALSE(per.isLinkedToCustomer(std::nullopt));

    // The same record with paging added shows that real values win over the empty page. The wire
    // goes by names while AppPaging takes total, size and number, so 3, 20 and 41 come out as 41,
    // 20 and 3.
    api::Json paged = tallyra::test::customerFixture("contact_search_without_paging.json");
    paged["paging"] = {{"pageNumber", 3}, {"pageSize", 20}, {"totalCount", 41}};
    EXPECT_EQ(
        CustomerContactSearchListResponse::fromTallyraCore(api::CustomerContactsListResponse::fromJson(paged)).paging,
        (AppPaging{41, 20, 3}));
}
