#include <gtest/gtest.h>

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/consent/consent.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_requests.h"
#include "data/repository/consent_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "support/client_harness.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// GoogleTest builds a new fixture for each test, so the harness, the clock and the collected logs
// start afresh.
class CustomerRepositoriesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        // The sink captures this fixture and is process-wide, so TearDown has to remove it. Each
        // entry is the log's name, a bar and the line.
        setNamedLogSink([this](const QString& name, const QString& line) { logs.append(name + u'|' + line); });
        h.linkDemoDevice();
        // Ola Hansen of Storgata; the user client signs him in on its first call.
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
    }
    void TearDown() override
    {
        // Removed first, so that nothing logged from here on reaches the logs member.
        setNamedLogSink({});
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Keeps the order of the page, so a comparison with a list checks sorting and count together.
    QStringList namesOf(const CustomerListResponse& page)
    {
        QStringList names;
        for (const Customer& c : page.items)
            names << c.displayName;
        return names;
    }

    // Declared first, so the virtual clock is in place before the harness and the repositories are
    // built and goes away after them.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    QStringList logs;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    const QString tenant = QStringLiteral("tenant-demo");
};

} // namespace

TEST_F(CustomerRepositoriesEndToEnd, SearchTheDemoCustomers)
{
    CustomerRepository& customers = repositories.customerRepository();
    const CustomerListResponse solberg = runTask(customers.searchCustomers(false, "solberg", tenant));
    EXPECT_EQ(namesOf(solberg), QStringList{"Ingrid Solberg"});
    EXPECT_EQ(solberg.items[0].consents.size(), 1);

    // A look-up field: the customer number exactly, one a page.
    CustomerSearchOptions one;
    one.pageSize = 1;
    const CustomerListResponse byNumber = runTask(customers.searchCustomers(true, "CUST#10003", tenant, one));
    ASSERT_EQ(byNumber.items.size(), 1);
    EXPECT_EQ(byNumber.items[0].displayName, "Nordmarka Sykkelklubb");
    EXPECT_EQ(byNumber.items[0].contacts.size(), 1);
    EXPECT_TRUE(byNumber.items[0].isCompanyOrB2B());

    // The sale's codes to try: the company with two contacts and the customer with a loyalty id.
    const CustomerListResponse cafe = runTask(customers.searchCustomers(true, "CUST#1002", tenant, one));
    ASSERT_EQ(namesOf(cafe), QStringList{"Fjordkanten Kafé AS"});
    EXPECT_EQ(cafe.items[0].contacts.size(), 2);
    // Written in lower case on purpose of the check: the prefix is accepted in either case.
    const CustomerListResponse member = runTask(customers.searchCustomers(true, "cust#1001", tenant, one));
    ASSERT_EQ(namesOf(member), QStringList{"Maja Lind"});
    EXPECT_EQ(member.items[0].loyaltyId, "LOY-1001");

    CustomerSearchOptions companies;
    companies.customerTypes = QList<CustomerTypeENUM>{CustomerTypeENUM::company, CustomerTypeENUM::b2b};
    companies.sortBy = "displayName";
    companies.sortDirection = SortDirectionENUM::desc;
    // The empty text leaves the choice to the type filter. Descending by name puts the N before
    // the F and the B.
    const CustomerListResponse firms = runTask(customers.searchCustomers(false, "", tenant, companies));
    EXPECT_EQ(namesOf(firms),
              (QStringList{"Nordmarka Sykkelklubb", "Fjordkanten Kafé AS", "Bryggen Båt og Fritid AS"}));
    EXPECT_TRUE(firms.items[2].ehf.enabled);

    // By customer number as a number: 1001 to 1003, then 10001 to 10005.
    CustomerSearchOptions page2;
    page2.pageNumber = 2;
    page2.pageSize = 2;
    page2.sortBy = "customerNumber";
    // Pages count from 1, so page 2 of size 2 skips 1001 and 1002 and holds 1003 and 10001. Sorted
    // as text, 10001 to 10005 would come before 1001, and this page would hold 10003 and 10004.
    const CustomerListResponse second = runTask(customers.searchCustomers(false, "", tenant, page2));
    EXPECT_EQ(namesOf(second), (QStringList{"Jonas Moe", "Ingrid Solberg"}));
    // The count covers the whole result, three plus five customers, and not the two on this page.
    EXPECT_EQ(second.itemCount(), 8);
}

TEST_F(CustomerRepositoriesEndToEnd, CreateChangeConsentAndDeleteACustomer)
{
    CustomerRepository& customers = repositories.customerRepository();
    ConsentRepository& consents = repositories.consentRepository();
    const ConsentListResponse offered = runTask(consents.listConsents(tenant));
    // Fatal, because the first consent's uid goes into the create request below.
    ASSERT_EQ(offered.items.size(), 2);
    EXPECT_EQ(offered.items[0].name, "Nyhetsbrev");

    CustomerCreate create;
    create.customerType = CustomerTypeENUM::person;
    create.firstname = "Sindre";
    create.lastname = "Bakke";
    create.mobile = "+4795551234";
    create.email = "sindre.bakke@epost.example";
    create.address = "Markveien 35";
    create.postalCode = "0554";
    create.city = "Oslo";
    create.countryCode = "NO";
    create.consents = QList<CustomerCreateConsentSchema>{{offered.items[0].consentUid, "Storgata, Kasse 1", true}};
    const Customer created = runTask(customers.createCustomer(create, tenant));
    EXPECT_FALSE(created.customerUid.isEmpty());
    // One above the highest number in the demo data, 10005.
    EXPECT_EQ(created.customerNumber, "10006");
    EXPECT_EQ(created.displayName, "Sindre Bakke");
    EXPECT_EQ(created.credit.limit, 0);
    ASSERT_EQ(created.consents.size(), 1);
    EXPECT_EQ(created.consents[0].name, "Nyhetsbrev");
    EXPECT_TRUE(created.consents[0].status);
    // Reading the customer back must give an equal object, so the create's answer is what was
    // stored.
    EXPECT_EQ(runTask(customers.getCustomer(created.customerUid, tenant)), created);

    // Moves time on between create and update; otherwise the check below for a later
    // lastModifiedAt could see two equal times.
    vc->advance(60'000);
    CustomerUpdate update;
    update.firstname = created.firstname;
    update.lastname = created.lastname;
    update.mobile = created.mobile;
    update.email = created.email;
    update.address = "Thorvald Meyers gate 50";
    update.postalCode = "0555";
    update.city = "Oslo";
    update.countryCode = "NO";
    update.creditLimit = 500000;
    update.paymentTerms = 14;
    update.internalNote = "Henter alltid selv.";
    const Customer changed = runTask(customers.updateCustomer(update, created.customerUid, tenant));
    // Street, postal code and city are joined by single spaces; the country code is not part of
    // it.
    EXPECT_EQ(changed.displayAddress(), "Thorvald Meyers gate 50 0555 Oslo");
    EXPECT_EQ(changed.paymentTerms, 14);
    EXPECT_EQ(changed.internalNote, "Henter alltid selv.");
    EXPECT_EQ(changed.credit.limit, 500000);
    // The update carries no type, so the one given at creation has to survive.
    EXPECT_EQ(changed.customerType, CustomerTypeENUM::person);
    EXPECT_GT(changed.lastModifiedAt, created.lastModifiedAt);

    const CustomerConsentStatus sms = runTask(
        consents.addConsentChangeForCustomer({true, "Storgata, Kasse 1"}, "consent-sms", created.customerUid, tenant));
    EXPECT_EQ(sms.name, "SMS-varsler");
    EXPECT_TRUE(sms.status);
    // The newsletter consent from the creation and the SMS one: a consent change adds to the
    // others and does not replace them.
    EXPECT_EQ(runTask(customers.getCustomer(created.customerUid, tenant)).consents.size(), 2);

    runTask(customers.deleteCustomer(created.customerUid, tenant));
    try {
        // This call has to throw. FAIL records the failure and leaves the test, so a customer that
        // can still be read is not missed.
        runTask(customers.getCustomer(created.customerUid, tenant));
        FAIL() << "the customer is still there";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.statusCode(), 404);
    }

    // Nothing here writes the customer's name, phone or e-mail to a log.
    for (const QString& line : logs) {
        // The search is case-sensitive, so the surname alone would not find the e-mail address,
        // which is in lower case.
        for (const QString& personal : {QString("Bakke"), QString("+4795551234"), QString("sindre.bakke")})
            EXPECT_FALSE(line.contains(personal)) << line.toStdString();
    }
}

TEST_F(CustomerRepositoriesEndToEnd, ACreateWithoutATypeIsRefusedAndBooksNothing)
{
    CustomerRepository& customers = repositories.customerRepository();
    CustomerCreate create;
    create.firstname = "Uten";
    create.lastname = "Type";
    try {
        runTask(customers.createCustomer(create, tenant));
        FAIL() << "created without a type";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.statusCode(), 400);
        // The message must name the missing field, which tells the refusal apart from a 400 for
        // another reason.
        EXPECT_TRUE(e.errorMessage().value_or(QString()).contains("customerType"));
    }
    // Still the eight demo customers, so the refused request stored nothing.
    EXPECT_EQ(runTask(customers.searchCustomers(false, "", tenant)).itemCount(), 8);
}
