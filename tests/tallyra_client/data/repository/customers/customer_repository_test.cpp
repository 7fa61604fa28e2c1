/*
 * Checks the customer, contact and customer group repositories mainly through tables of wire
 * cases. Each case holds a call, the expected method, path, query and body, and the status and
 * answer to serve. One templated fixture plays a case: it sets the answer, runs the call, then
 * compares the recorded request with the case. Two plain tests at the end cover the other
 * direction, that answers become models and that a refusal becomes an exception. A new endpoint or
 * option usually needs just one more table entry.
 */
#include <gtest/gtest.h>

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address_requests.h"
#include "data/models/customer/customer_contact_requests.h"
#include "data/models/customer/customer_external.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/customer/customer_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/exceptions.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// The tables store these functions rather than their bytes, so a fixture is loaded when its case
// runs and not while the tables are being initialised.
QByteArray customerAnswer() { return fixtureAnswer("customers", "customer_person.json"); }
QByteArray customerPageAnswer() { return fixturePageAnswer("customers", "customer_person.json"); }
// The empty body that goes with status 204; the contact and group tables use it as well.
QByteArray noCustomerAnswer() { return {}; }
// Address endpoints answer with a bare address, so one is cut out of the person fixture.
QByteArray addressAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("customers", "customer_person.json").at("addresses").at(0).dump());
}
// The contact as it is embedded in a customer, used for the calls under /customers/c1/contacts.
QByteArray contactAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("tenant", "customer.json").at("contacts").at(0).dump());
}
// Wraps the contacts embedded in a customer in a page, because listing a customer's contacts
// expects items with paging around them.
QByteArray contactPageAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::onePage(tallyra::test::loadWireFixture("tenant", "customer.json").at("contacts")).dump());
}
// The contact as the register returns it, used for creates and updates under /customer-contacts,
// where contactAnswer serves the calls below a customer.
QByteArray registerContactAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("customers", "contact_search_without_paging.json").at("items").at(0).dump());
}

using CustomerCase = tallyra::test::RepositoryWireCase<CustomerRepository>;

// The wire record writes an absent scope or type list as [], so every search body carries both.
const CustomerCase kCustomerWireCases[] = {
    {"SearchWithNoDirectionScopeOrTypes",
     [](const CustomerRepository& r) { return resultDropped(r.searchCustomers(false, "solberg", "t1")); }, "POST",
     "/tenants/t1/customers/search", "", R"({"exactMatch":false,"query":"solberg","scope":[],"customerTypes":[]})", 200,
     customerPageAnswer},
    {"SearchWithAnUnknownDirection",
     [](const CustomerRepository& r) {
         // Paging and sorting belong in the query while the search text belongs in the body, so
         // these options must leave the body the same as in a search without options.
         CustomerSearchOptions o;
         o.pageNumber = 2;
         o.pageSize = 30;
         o.sortBy = "displayName";
         // An unknown direction has no wire value, so sortDirection is dropped from the query even
         // though sortBy is still sent.
         o.sortDirection = SortDirectionENUM::unknown;
         return resultDropped(r.searchCustomers(false, "solberg", "t1", o));
     },
     "POST", "/tenants/t1/customers/search", "pageNumber=2&pageSize=30&sortBy=displayName",
     R"({"exactMatch":false,"query":"solberg","scope":[],"customerTypes":[]})", 200, customerPageAnswer},
    {"SearchWithEverything",
     [](const CustomerRepository& r) {
         // Fills options for both places: pageSize and sortDirection go to the query, and the rest
         // go to the body with enum lists as upper-case strings. The page number and sortBy are
         // not set, so neither is sent.
         CustomerSearchOptions o;
         o.customerParentUid = "cust-301";
         o.customerTypes = QList<CustomerTypeENUM>{CustomerTypeENUM::company, CustomerTypeENUM::b2b};
         o.email = "post@drammensykkel.example";
         o.mobile = "+4790000001";
         o.pageSize = 1;
         o.scope = QList<CustomerSearchScopeENUM>{CustomerSearchScopeENUM::customer, CustomerSearchScopeENUM::contact};
         o.sortDirection = SortDirectionENUM::desc;
         return resultDropped(r.searchCustomers(true, "CUST#10301", "t1", o));
     },
     "POST", "/tenants/t1/customers/search", "pageSize=1&sortDirection=DESC",
     R"({"exactMatch":true,"query":"CUST#10301","mobile":"+4790000001","email":"post@drammensykkel.example",)"
     R"("scope":["CUSTOMER","CONTACT"],"customerTypes":["COMPANY","B2B"],"customerParentUid":"cust-301"})",
     200, customerPageAnswer},
    {"ExternalSearchAsksThirtyAPage",
     [](const CustomerRepository& r) {
         // The caller gives the page number, 2, but no page size; the 30 in the expected query
         // comes from the repository. The missing sort field leaves no sortBy behind.
         return resultDropped(
             r.searchCustomersExternal(false, 2, "bryggen", std::nullopt, SortDirectionENUM::asc, "t1"));
     },
     "POST", "/tenants/t1/customers/search/external", "pageNumber=2&pageSize=30&sortDirection=ASC",
     R"({"exactMatch":false,"query":"bryggen","scope":[],"customerTypes":[]})", 200,
     [] { return fixtureAnswer("customers", "customer_external_page.json"); }},
    {"ExternalSearchWithAnUnknownDirection",
     [](const CustomerRepository& r) {
         // Here a sort field is given with an unknown direction, so sortBy=name is sent alone, as
         // in the ordinary customer search.
         return resultDropped(
             r.searchCustomersExternal(true, 1, "987654321", QString("name"), SortDirectionENUM::unknown, "t1"));
     },
     "POST", "/tenants/t1/customers/search/external", "pageNumber=1&pageSize=30&sortBy=name",
     R"({"exactMatch":true,"query":"987654321","scope":[],"customerTypes":[]})", 200,
     [] { return fixtureAnswer("customers", "customer_external_page.json"); }},
    {"Get", [](const CustomerRepository& r) { return resultDropped(r.getCustomer("c1", "t1")); }, "GET",
     "/tenants/t1/customers/c1", "", std::nullopt, 200, customerAnswer},
    {"Create",
     [](const CustomerRepository& r) {
         // Text fields that are not set are still written, as empty strings, and the group list as
         // an empty array. The flat creditLimit becomes a nested credit object, and a limit of 0
         // is sent as a real value.
         CustomerCreate c;
         c.customerType = CustomerTypeENUM::person;
         c.firstname = "Ingrid";
         c.creditLimit = 0;
         return resultDropped(r.createCustomer(c, "t1"));
     },
     "POST", "/tenants/t1/customers", "",
     R"({"customerType":"PERSON","address":"","city":"","companyName":"","countryCode":"","email":"","externalId":"",)"
     R"("firstname":"Ingrid","lastname":"","mobile":"","postalCode":"","vatNumber":"","pricelistUid":"",)"
     R"("credit":{"limit":0},"customerGroupUids":[]})",
     200, customerAnswer},
    {"Update",
     [](const CustomerRepository& r) {
         // Only paymentTerms is set, yet the body also carries empty texts, a credit limit of 0
         // and an empty group list. The body is thus the whole record and not a patch, so a caller
         // has to fill in the values it wants to keep. The customer type is not part of it.
         CustomerUpdate u;
         u.paymentTerms = 10;
         return resultDropped(r.updateCustomer(u, "c1", "t1"));
     },
     "PUT", "/tenants/t1/customers/c1", "",
     R"({"address":"","city":"","companyName":"","countryCode":"","email":"","externalId":"","firstname":"",)"
     R"("lastname":"","mobile":"","postalCode":"","vatNumber":"","pricelistUid":"","credit":{"limit":0},)"
     R"("paymentTerms":10,"internalNote":"","customerGroupUids":[]})",
     200, customerAnswer},
    {"Delete", [](const CustomerRepository& r) { return r.deleteCustomer("c1", "t1"); }, "DELETE",
     "/tenants/t1/customers/c1", "", std::nullopt, 204, noCustomerAnswer},
    {"CompanyRegistry",
     [](const CustomerRepository& r) {
         // The braces fill the request in member order, identifier first and country code second,
         // and the answer is read as a page of customers.
         return resultDropped(r.companyRegistryLookup({"912345678", "NO"}, "t1"));
     },
     "POST", "/tenants/t1/company-registry/lookup", "", R"({"identifier":"912345678","countryCode":"NO"})", 200,
     customerPageAnswer},
    {"LoyaltyPoints", [](const CustomerRepository& r) { return resultDropped(r.getCustomerLoyaltyPoints("c1", "t1")); },
     "GET", "/tenants/t1/customers/c1/loyalty/points", "", std::nullopt, 200,
     [] { return fixtureAnswer("customers", "loyalty_points.json"); }},
    {"CreateAddress",
     [](const CustomerRepository& r) {
         // Unlike the customer create, an address body holds just the fields that were set: two
         // are given here and two are expected.
         CustomerAddressCreate a;
         a.address = "Munkegata 20";
         a.type = CustomerAddressTypeENUM::deliveryAddress;
         return resultDropped(r.createCustomerAddress(a, "c1", "t1"));
     },
     "POST", "/tenants/t1/customers/c1/addresses", "", R"({"address":"Munkegata 20","type":"DELIVERY_ADDRESS"})", 200,
     addressAnswer},
    {"UpdateAddress",
     [](const CustomerRepository& r) {
         // A partial update: the postal code alone is sent. The uids are passed innermost first,
         // address, customer, tenant, which is the reverse of the path.
         CustomerAddressUpdate a;
         a.postalCode = "7014";
         return resultDropped(r.updateCustomerAddress(a, "a1", "c1", "t1"));
     },
     "PUT", "/tenants/t1/customers/c1/addresses/a1", "", R"({"postalCode":"7014"})", 200, addressAnswer},
    {"DeleteAddress", [](const CustomerRepository& r) { return r.deleteCustomerAddress("a1", "c1", "t1"); }, "DELETE",
     "/tenants/t1/customers/c1/addresses/a1", "", std::nullopt, 204, noCustomerAnswer},
    {"TwoInvoiceExtension",
     [](const CustomerRepository& r) { return resultDropped(r.createCustomerExtension({"s1"}, "c1", "t1")); }, "POST",
     "/tenants/t1/customers/c1/extensions/TWO_INVOICE", "", R"({"storeUid":"s1"})", 200, customerAnswer},
    {"MembershipCard", [](const CustomerRepository& r) { return r.printCustomerMembershipCard("c1", "p1", "t1"); },
     "POST", "/tenants/t1/customers/c1/print", "", R"({"printerUid":"p1"})", 204, noCustomerAnswer},
};

using ContactCase = tallyra::test::RepositoryWireCase<CustomerContactRepository>;

// Contact bodies leave out what is not set, so a search with no options sends an empty JSON
// object, where a customer search always writes its scope and type lists.
const ContactCase kContactWireCases[] = {
    {"SearchWithNothing",
     [](const CustomerContactRepository& r) { return resultDropped(r.searchCustomerContacts("t1")); }, "POST",
     "/tenants/t1/customer-contacts/search", "", "{}", 200,
     [] { return fixtureAnswer("customers", "contact_search_without_paging.json"); }},
    {"SearchWithEverything",
     [](const CustomerContactRepository& r) {
         // The same split as for customers: the text and email filters go to the body, paging and
         // sorting to the query.
         CustomerContactSearchOptions o;
         o.email = "per@drammensykkel.example";
         o.pageNumber = 1;
         o.pageSize = 20;
         o.query = "per";
         o.sortBy = "firstname";
         o.sortDirection = SortDirectionENUM::asc;
         return resultDropped(r.searchCustomerContacts("t1", o));
     },
     "POST", "/tenants/t1/customer-contacts/search", "pageNumber=1&pageSize=20&sortBy=firstname&sortDirection=ASC",
     R"({"query":"per","email":"per@drammensykkel.example"})", 200,
     [] { return fixtureAnswer("customers", "contact_search_without_paging.json"); }},
    {"ContactsOfACustomer",
     [](const CustomerContactRepository& r) { return resultDropped(r.listCustomerContacts("c1", "t1")); }, "GET",
     "/tenants/t1/customers/c1/contacts", "", std::nullopt, 200, contactPageAnswer},
    {"ContactOnACustomer",
     [](const CustomerContactRepository& r) { return resultDropped(r.getCustomerContactOnCustomer("k1", "c1", "t1")); },
     "GET", "/tenants/t1/customers/c1/contacts/k1", "", std::nullopt, 200, contactAnswer},
    {"CreateInTheRegister",
     [](const CustomerContactRepository& r) {
         // Creates a contact in the register without tying it to a customer, so neither the path
         // nor the body names one.
         CustomerContactCreate c;
         c.firstname = "Per";
         return resultDropped(r.createCustomerContact(c, "t1"));
     },
     "POST", "/tenants/t1/customer-contacts", "", R"({"firstname":"Per"})", 200, registerContactAnswer},
    {"CreateOnACustomer",
     [](const CustomerContactRepository& r) {
         // Creating below a customer uses a request type and path of its own; the customer is
         // named by the path and not by the body.
         CustomerContactOnCustomerCreate c;
         c.lastname = "Berg";
         return resultDropped(r.createCustomerContactAndAddItToACustomer(c, "c1", "t1"));
     },
     "POST", "/tenants/t1/customers/c1/contacts", "", R"({"lastname":"Berg"})", 200, contactAnswer},
    {"Update",
     [](const CustomerContactRepository& r) {
         // The path names the contact alone, since this update goes to the register and not
         // through a customer.
         CustomerContactUpdate u;
         u.city = "Drammen";
         return resultDropped(r.updateCustomerContact(u, "k1", "t1"));
     },
     "PUT", "/tenants/t1/customer-contacts/k1", "", R"({"city":"Drammen"})", 200, registerContactAnswer},
    {"Delete", [](const CustomerContactRepository& r) { return r.deleteCustomerContact("k1", "t1"); }, "DELETE",
     "/tenants/t1/customer-contacts/k1", "", std::nullopt, 204, noCustomerAnswer},
    {"AddACustomerSendsOneLink",
     [](const CustomerContactRepository& r) { return r.addCustomerToContactCustomer("k1", "c1", "t1"); }, "POST",
     "/tenants/t1/customer-contacts/k1/customers", "", R"({"customers":[{"customerUid":"c1"}]})", 200,
     [] { return QByteArray(R"({"customers":[]})"); }},
    {"RemoveFromACustomer",
     [](const CustomerContactRepository& r) { return r.removeCustomerContactFromACustomer("k1", "c1", "t1"); },
     "DELETE", "/tenants/t1/customers/c1/contacts/k1", "", std::nullopt, 204, noCustomerAnswer},
    {"TwoInvoiceExtension",
     [](const CustomerContactRepository& r) {
         // The braces build the extension request from the store uid. The contact uid is passed
         // before the customer uid, while the path has the customer first; the distinct values k1
         // and c1 expose a swap.
         return resultDropped(r.createCustomerContactExtension({"s1"}, "k1", "c1", "t1"));
     },
     "POST", "/tenants/t1/customers/c1/contacts/k1/extensions/TWO_INVOICE", "", R"({"storeUid":"s1"})", 200,
     contactAnswer},
};

using GroupCase = tallyra::test::RepositoryWireCase<CustomerGroupRepository>;

QByteArray groupAnswer() { return fixtureAnswer("customers", "customer_group.json"); }

// Group cases follow the same layout as the two tables above; std::nullopt in the body column
// stands for a request without a body, which differs from an empty JSON object.
const GroupCase kGroupWireCases[] = {
    {"ListWithNothing", [](const CustomerGroupRepository& r) { return resultDropped(r.listCustomerGroups("t1")); },
     "GET", "/tenants/t1/customer-groups", "", std::nullopt, 200,
     [] { return fixturePageAnswer("customers", "customer_group.json"); }},
    {"ListSorted",
     [](const CustomerGroupRepository& r) {
         // Sets every list option once, to fix the order in which they appear in the query.
         CustomerGroupListOptions o;
         o.pageNumber = 1;
         o.pageSize = 50;
         o.sortBy = "name";
         o.sortDirection = SortDirectionENUM::asc;
         return resultDropped(r.listCustomerGroups("t1", o));
     },
     "GET", "/tenants/t1/customer-groups", "pageNumber=1&pageSize=50&sortBy=name&sortDirection=ASC", std::nullopt, 200,
     [] { return fixturePageAnswer("customers", "customer_group.json"); }},
    {"Get", [](const CustomerGroupRepository& r) { return resultDropped(r.getCustomerGroup("g1", "t1")); }, "GET",
     "/tenants/t1/customer-groups/g1", "", std::nullopt, 200, groupAnswer},
    {"Create",
     [](const CustomerGroupRepository& r) {
         // QString is spelled out so that the braces initialise the request's name from a Qt
         // string and not from a bare literal.
         return resultDropped(r.createCustomerGroup({QString("Medlemmer")}, "t1"));
     },
     "POST", "/tenants/t1/customer-groups", "", R"({"name":"Medlemmer"})", 200, groupAnswer},
    {"Update",
     [](const CustomerGroupRepository& r) {
         return resultDropped(r.updateCustomerGroup("g1", {QString("Gullmedlemmer")}, "t1"));
     },
     "PUT", "/tenants/t1/customer-groups/g1", "", R"({"name":"Gullmedlemmer"})", 200, groupAnswer},
    {"Delete", [](const CustomerGroupRepository& r) { return r.deleteCustomerGroup("g1", "t1"); }, "DELETE",
     "/tenants/t1/customer-groups/g1", "", std::nullopt, 204, noCustomerAnswer},
    {"Members",
     [](const CustomerGroupRepository& r) {
         // The page size, 25, is a required argument and the page number is an option; both end up
         // in the query, page number first.
         CustomerGroupCustomersOptions o;
         o.pageNumber = 3;
         return resultDropped(r.listCustomerGroupCustomers("g1", 25, "t1", o));
     },
     "GET", "/tenants/t1/customer-groups/g1/customers", "pageNumber=3&pageSize=25", std::nullopt, 200,
     customerPageAnswer},
    {"ChangeMembers",
     [](const CustomerGroupRepository& r) {
         // The first list holds members to add and the second those to remove. Both are plain uid
         // lists, so swapping them would compile and be caught only by the expected body.
         return r.updateCustomerGroupCustomers({{"c1", "c2"}, {"c3"}}, "g1", "t1");
     },
     "PUT", "/tenants/t1/customer-groups/g1/customers", "",
     R"({"addCustomerUids":["c1","c2"],"removeCustomerUids":["c3"]})", 204, noCustomerAnswer},
};

// Shared by the three repositories, which differ just in the type that the case's call receives.
// Any repository that can be built from the core API can use it.
template <class Repository>
class CustomerSideWire : public ::testing::TestWithParam<tallyra::test::RepositoryWireCase<Repository>> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Must stay below client, which it is built from: members are initialised in the order they
    // are declared.
    Repository repository{tallyra::test::coreApiOver(client)};

    void runCase()
    {
        // The base class depends on the template parameter, so GetParam is found only when it is
        // called through this.
        const auto& c = this->GetParam();
        // The answer has to be in place before the call runs, because the request is answered
        // while runTask is working.
        client->answer = RecordingClient::respond(c.status, c.answer());
        runTask(c.call(repository));
        // Looks at the request, not at the result: by now the task has finished without throwing,
        // so the served answer was also accepted.
        tallyra::test::expectSentAsCase(*client, c);
    }
};

using CustomerWire = CustomerSideWire<CustomerRepository>;
using ContactWire = CustomerSideWire<CustomerContactRepository>;
using GroupWire = CustomerSideWire<CustomerGroupRepository>;

// Generic because the parameter type differs between the three suites. Case names become part of
// the test names, as in Customers/CustomerWire.SendsWhatTheOperationHolds/Get, so they must be
// unique within a table and contain no spaces or punctuation.
auto customerCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

// The macro builds an identifier from the fixture name, so it needs the alias; a name with
// template brackets would not work here.
TEST_P(CustomerWire, SendsWhatTheOperationHolds) { runCase(); }
TEST_P(ContactWire, SendsWhatTheOperationHolds) { runCase(); }
TEST_P(GroupWire, SendsWhatTheOperationHolds) { runCase(); }

// Every table entry becomes a test of its own, so one failing case does not hide the others.
INSTANTIATE_TEST_SUITE_P(Customers, CustomerWire, ::testing::ValuesIn(kCustomerWireCases), customerCaseName);
INSTANTIATE_TEST_SUITE_P(Contacts, ContactWire, ::testing::ValuesIn(kContactWireCases), customerCaseName);
INSTANTIATE_TEST_SUITE_P(Groups, GroupWire, ::testing::ValuesIn(kGroupWireCases), customerCaseName);

TEST(CustomerRepositoryAnswers, PagesAndRecordsComeBackAsModels)
{
    auto client = std::make_shared<RecordingClient>();
    const auto coreApi = tallyra::test::coreApiOver(client);
    const CustomerRepository customers(coreApi);

    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "customer_external_page.json"));
    const CustomerExternalListResponse hits =
        runTask(customers.searchCustomersExternal(false, 2, "bryggen", std::nullopt, SortDirectionENUM::asc, "t1"));
    ASSERT_EQ(hits.items.size(), 2);
    EXPECT_EQ(hits.items[0].displayName(), "Bryggen Båt og Fritid AS");
    // The count is not the size of the list, which is 2. With 30 hits a page, two hits on page 2
    // make 30 + 2 = 32 in total.
    EXPECT_EQ(hits.itemCount(), 32);

    client->answer = RecordingClient::respond(200, customerAnswer());
    const Customer ingrid = runTask(customers.getCustomer("cust-1001", "t1"));
    EXPECT_EQ(ingrid.displayName, "Ingrid Solberg");
    EXPECT_EQ(ingrid.invoiceAddresses().size(), 1);

    const CustomerContactRepository contacts(coreApi);
    client->answer = RecordingClient::respond(200, fixtureAnswer("customers", "contact_search_without_paging.json"));
    // The trailing underscore is needed because register is a reserved word in C++.
    const CustomerContactSearchListResponse register_ = runTask(contacts.searchCustomerContacts("t1"));
    // This answer has no paging block, and that must read as empty paging instead of failing the
    // whole search.
    EXPECT_EQ(register_.paging, AppPaging::empty());
    // The link check takes a customer uid and looks at the contact's own record, so no further
    // request is needed.
    EXPECT_TRUE(register_.items[0].isLinkedToCustomer(QString("cust-301")));

    const CustomerGroupRepository groups(coreApi);
    client->answer = RecordingClient::respond(200, groupAnswer());
    EXPECT_EQ(runTask(groups.getCustomerGroup("group-members", "t1")).name, "Medlemmer");
}

TEST(CustomerRepositoryAnswers, ARefusalReachesTheCallerWithTheBackendsCode)
{
    auto client = std::make_shared<RecordingClient>();
    const CustomerRepository customers(tallyra::test::coreApiOver(client));
    // The code and message in the body must reach the caller unchanged; the status 409 alone would
    // not tell which rule was broken.
    client->answer = RecordingClient::respond(
        409, R"({"code":"ErrDuplicateMobile","message":"A customer with this mobile exists"})");
    try {
        // An empty customer is enough, since the refusal is fixed in advance and does not depend
        // on the request.
        runTask(customers.createCustomer(CustomerCreate{}, "t1"));
        // Reached only if the call returns normally; without it, a swallowed refusal would let the
        // test pass with nothing checked.
        FAIL() << "created";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrDuplicateMobile");
        EXPECT_EQ(e.errorMessage(), "A customer with this mobile exists");
    }
}
