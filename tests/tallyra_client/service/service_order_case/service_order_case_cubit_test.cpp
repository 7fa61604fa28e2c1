/*
 * Drives a ServiceOrderCaseCubit through real repositories over a RecordingClient, which hands out
 * scripted HTTP answers and logs what was sent. A test queues answers for a method and path, runs
 * one of the cubit's tasks, then checks the published state, the sent requests or both. Answers
 * queued for the same method and path are used in the order they were scripted, so the order of
 * the script calls is part of each scenario. Overlapping reads are staged by holding a request,
 * pumping the event loop and releasing it later. The opening scripts and the reread scripts carry
 * different record counts, so the size of a list shows which reading supplied it.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_cubit_tests {

// The ids in these paths must match the tenant, store and case uids that made() gives the cubit.
// If one side changes alone, requests no longer meet their scripts.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kCase = kTenant + "/stores/store-oslo/serviceorders/so-7001";
const QString kEvents = kCase + "/events";
const QString kNotifications = kCase + "/notifications";
const QString kOrders = kCase + "/orders";
const QString kShipments = kCase + "/shipments";
const QString kAssign = kCase + "/assign";
const QString kStatuses = kTenant + "/serviceorders/statuses";
const QString kSettings = kTenant + "/serviceorders/settings";
const QString kStoreSettings = kTenant + "/stores/store-oslo/serviceorders/settings";
const QString kStores = kTenant + "/serviceorders/stores";
const QString kTypes = kTenant + "/serviceorders/types";
const QString kForms = kTenant + "/serviceorders/forms";
const QString kInsurers = kTenant + "/serviceorders/insurancecompanies";
const QString kCustomerSearch = kTenant + "/customers/search";

// Customers and orders are addressed under the tenant, while products are addressed under the
// store, so a product path also depends on the store uid used in made().
QString customerPath(const QString& uid) { return kTenant + "/customers/" + uid; }
QString orderPath(const QString& uid) { return kTenant + "/orders/" + uid; }
QString productPath(const QString& uid) { return kTenant + "/stores/store-oslo/products/" + uid; }

QByteArray bodyOf(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }
// The message in this body is what the tests expect to find later as the error text of a failed
// write, reread or customer search.
QByteArray failureBody() { return QByteArray(R"({"code":"ErrInternal","message":"The workshop database is away"})"); }

api::Json page(api::Json items)
{
    // The count is taken before the array is moved. The braces are evaluated from left to right,
    // so items.size() read inside them would look at a moved-from value. Two items give a
    // totalCount of 2 on page 1, and an empty array gives 0.
    const auto n = items.size();
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", n}}}};
}

api::Json controllerFixture(const char* key)
{
    // at() throws when the key is absent, so a misspelled key stops the test instead of scripting
    // a null body.
    return test::loadWireFixture("service_order_case", "case_controller.json").at(key);
}

// The case of the models' fixture: customer cust-77, sale line line-31 of order-31, unit prod-laptop, an
// insurance claim of cust-insurer, intake form form-laptop, type type-repair, made at store-oslo.
api::Json theCase() { return test::loadWireFixture("service_models", "case.json"); }

api::Json customerJson(const QString& uid, const char* name)
{
    // The fixture supplies a complete record and just the uid and name are replaced, so the body
    // still parses as a whole customer while the test can tell one customer from another.
    api::Json c = test::loadWireFixture("customers", "customer_person.json");
    c["customerUid"] = uid.toStdString();
    c["displayName"] = name;
    return c;
}

api::Json orderJson(const QString& uid)
{
    api::Json o = test::loadWireFixture("order_models", "whole_order.json");
    o["orderUid"] = uid.toStdString();
    return o;
}

api::Json productJson(const QString& uid)
{
    api::Json p = test::loadWireFixture("products", "store_product.json");
    p["productUid"] = uid.toStdString();
    return p;
}

api::Json eventsItems() { return test::loadWireFixture("service_models", "events.json").at("items"); }

// One note, told apart from the fixture's three entries.
api::Json oneEvent(const char* uid)
{
    // Copies the first fixture entry and gives it its own uid. The resulting page holds one event
    // where the opening page holds three, which is how the tests recognise a reread's log.
    api::Json e = eventsItems().at(0);
    e["serviceEventUid"] = uid;
    return page(api::Json::array({e}));
}

api::Json shipmentsPage(std::size_t count)
{
    // Takes the first count shipments, or fewer if the fixture runs out. The opening asks for 2
    // and a reread for 1, and page() derives totalCount from what was really copied.
    api::Json items = api::Json::array();
    const api::Json all = test::loadWireFixture("service", "order_shipment_page.json").at("items");
    for (std::size_t i = 0; i < count && i < all.size(); ++i)
        items.push_back(all.at(i));
    return page(items);
}

// A case that has not been read gives an empty title instead of dereferencing missing data, so a
// comparison fails with a readable message.
QString title(const ServiceOrderCaseState& s) { return s.serviceOrder.data ? s.serviceOrder.data->title : QString(); }

// Holds the client and the script helpers shared by the tests. GoogleTest builds a new fixture
// object for each test, so queues and the log of sent requests start empty. A test that loops over
// several cases has to replace the client itself to get the same clean start.
class ServiceOrderCaseCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceOrderCaseCubit> made(bool readOnly = false)
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        // The API is built over the client that is current at this moment. Assigning a new client
        // later does not reach a cubit made earlier, so loops replace the client first and call
        // opened() or made() afterwards.
        auto api = test::coreApiOver(client);
        return std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                       OrderRepository(api), ProductRepository(api), readOnly,
                                                       QStringLiteral("so-7001"), QStringLiteral("store-oslo"), user);
    }

    // The nine reads that every opening read makes.
    void scriptOpeningFacts(const api::Json& serviceOrder, const api::Json& events)
    {
        // These calls append to the queues. A test that wants one of these reads to fail must
        // queue the failing answer before calling this helper, so that the failure is used first.
        client->script("GET", kCase, 200, bodyOf(serviceOrder));
        client->script("GET", kEvents, 200, bodyOf(events));
        client->script("GET", kNotifications, 200,
                       bodyOf(test::loadWireFixture("notifications", "notifications_page.json")));
        client->script("GET", kOrders, 200, bodyOf(page(api::Json::array())));
        client->script("GET", kShipments, 200, bodyOf(shipmentsPage(2)));
        client->script("GET", kStatuses, 200,
                       bodyOf(test::loadWireFixture("service_orders", "options.json").at("statuses")));
        client->script("GET", kSettings, 200,
                       bodyOf(test::loadWireFixture("service_orders", "options.json").at("settings")));
        client->script("GET", kStoreSettings, 200,
                       bodyOf(test::loadWireFixture("service_orders", "options.json").at("storeSettings")));
        client->script("GET", kStores, 200, bodyOf(controllerFixture("stores")));
    }

    // The records of the case: customer, linked sale and unit product.
    void scriptRecords(const QString& customerUid = QStringLiteral("cust-77"))
    {
        // The customer uid is a parameter because a reread can bring a case with another customer.
        // The sale and the product keep the uids of the fixture case.
        client->script("GET", customerPath(customerUid), 200, bodyOf(customerJson(customerUid, "Ingrid Haugen")));
        client->script("GET", orderPath("order-31"), 200, bodyOf(orderJson("order-31")));
        client->script("GET", productPath("prod-laptop"), 200, bodyOf(productJson("prod-laptop")));
    }

    void scriptOpening(const api::Json& serviceOrder = theCase())
    {
        // The case facts come first and the records after them, because the record uids are known
        // to the cubit only once the case has been read. The script order between different paths
        // does not matter, as each path has its own queue.
        scriptOpeningFacts(serviceOrder, page(eventsItems()));
        scriptRecords();
        client->script("GET", kTypes, 200, bodyOf(controllerFixture("serviceTypes")));
        // Both form reads go to the same path and differ only in their query, so the queue order
        // decides which body each gets: first the list of the created-from store, then the list
        // across stores.
        client->script("GET", kForms, 200, bodyOf(controllerFixture("formsOfCreatedFromStore")));
        client->script("GET", kForms, 200, bodyOf(controllerFixture("formsOfAllStores")));
        client->script("GET", kInsurers, 200,
                       bodyOf(test::loadWireFixture("service_models", "configuration.json").at("insuranceCompanies")));
    }

    // The five reads of every reread, and the case records.
    void scriptReread(const api::Json& serviceOrder = theCase(), const char* eventUid = "ev-reread")
    {
        // The counts differ from the opening on purpose: one event instead of three, no
        // notifications instead of three, one shipment instead of two. Making them equal would
        // leave the tests unable to tell an old answer from a new one.
        client->script("GET", kCase, 200, bodyOf(serviceOrder));
        client->script("GET", kEvents, 200, bodyOf(oneEvent(eventUid)));
        client->script("GET", kNotifications, 200, bodyOf(page(api::Json::array())));
        client->script("GET", kOrders, 200, bodyOf(page(api::Json::array())));
        client->script("GET", kShipments, 200, bodyOf(shipmentsPage(1)));
        // The customer path follows the case body being scripted. A body with customerUid
        // "cust-new" queues an answer for that customer, and a body without the key falls back to
        // "cust-77".
        scriptRecords(QString::fromStdString(serviceOrder.value("customerUid", std::string("cust-77"))));
    }

    std::shared_ptr<ServiceOrderCaseCubit> opened(const api::Json& serviceOrder = theCase())
    {
        // The answers must be queued before onInit() sends its requests. runTask() drives the
        // opening to its end, so the caller gets a cubit whose reads have landed.
        scriptOpening(serviceOrder);
        auto cubit = made();
        test::runTask(cubit->onInit());
        return cubit;
    }

    qsizetype sentTo(const QString& method, const QString& path) const
    {
        qsizetype n = 0;
        // Compares the path without its query, so the two form reads with different queries count
        // as two requests to the same path. The log includes the opening, so the counts start from
        // the opening reads and not from zero.
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path ? 1 : 0;
        return n;
    }

    nlohmann::json sentBody(const QString& method, const QString& path, int index) const
    {
        int seen = 0;
        // The index counts from zero among matching requests. seen++ stands last in the condition,
        // so it runs only when method and path match: with index 2, the first two matches raise
        // seen to 2 and the third is returned.
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path && seen++ == index)
                return nlohmann::json::parse(s.bodyText()->toStdString());
        // With too few matching requests the result is a null JSON value. Calling at() with a key
        // on it throws, so a request that was never sent fails the test.
        return {};
    }

    // Shared with the API built in made(), so scripts, holds and releases made here after the
    // cubit exists still affect its requests.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ServiceOrderCaseCubitTest, OpeningReadsEveryFactWithArchivedFormsAndNumbersTheCaseAndEventsAnswers)
{
    auto cubit = opened();
    const ServiceOrderCaseState& s = cubit->state();
    EXPECT_EQ(title(s), QStringLiteral("Laptop will not charge"));
    // The ASSERT stops the test before data is dereferenced below, which an EXPECT would not do.
    ASSERT_TRUE(s.events.isComplete());
    EXPECT_EQ(s.events.data->size(), 3);
    EXPECT_EQ(s.notifications.data->size(), 3);
    EXPECT_TRUE(s.salesOrders.isComplete());
    EXPECT_EQ(s.shipments.data->size(), 2);
    EXPECT_TRUE(s.serviceStatuses.isComplete());
    EXPECT_TRUE(s.serviceSettings.isComplete());
    EXPECT_TRUE(s.storeSettings.isComplete());
    EXPECT_EQ(s.stores.data->size(), 2);
    EXPECT_EQ(s.caseCustomer()->customerUid, QStringLiteral("cust-77"));
    EXPECT_TRUE(s.linkedSale.isComplete());
    EXPECT_TRUE(s.caseProduct().has_value());
    EXPECT_EQ(s.caseServiceType()->name, QStringLiteral("Repair"));
    EXPECT_EQ(s.caseInsurerName(), std::optional<QString>(QStringLiteral("Trygg Forsikring")));
    // The case's form was archived since the intake and still shows, with its accounts field.
    ASSERT_TRUE(s.intakeForm.isComplete());
    EXPECT_EQ(s.intakeForm.data->serviceFormUid, QStringLiteral("form-laptop"));
    EXPECT_EQ(s.accountsFields().size(), 1);
    EXPECT_EQ(s.owningStore()->name, QStringLiteral("Oslo City"));
    EXPECT_EQ(s.workshopStore()->name, QStringLiteral("Bergen Workshop"));
    EXPECT_TRUE(s.reread.isIdle());
    EXPECT_FALSE(s.hasChanged);

    // Both form lists with archived forms: the created-from store's, then every store's.
    QList<QUrlQuery> formQueries;
    // Collects the queries in sending order, so index 0 is the first form request and index 1 the
    // second.
    for (const auto& sent : client->sent)
        if (sent.url.path() == kForms)
            formQueries.append(QUrlQuery(sent.url));
    ASSERT_EQ(formQueries.size(), 2);
    EXPECT_EQ(formQueries[0].queryItemValue("storeUid"), QStringLiteral("store-oslo"));
    EXPECT_EQ(formQueries[1].queryItemValue("storeUid"), QString());
    for (const auto& q : formQueries)
        EXPECT_EQ(q.queryItemValue("includeArchived"), QStringLiteral("true"));

    // Both numbers start at 1 with the opening read. The reread below raises them to 2 although
    // the case content is the same, while hasChanged stays false because nothing differs.
    EXPECT_EQ(s.serviceOrderReadNumber, 1);
    EXPECT_EQ(s.eventsReadNumber, 1);

    // An unchanged case read again is a new reading all the same; its type, form and named insurer
    // are kept without being read again.
    scriptReread();
    test::runTask(cubit->onReread());
    EXPECT_EQ(cubit->state().serviceOrderReadNumber, 2);
    EXPECT_EQ(cubit->state().eventsReadNumber, 2);
    EXPECT_TRUE(cubit->state().reread.isComplete());
    EXPECT_FALSE(cubit->state().hasChanged);
    EXPECT_EQ(cubit->state().events.data->size(), 1);
    EXPECT_EQ(sentTo("GET", kTypes), 1);
    EXPECT_EQ(sentTo("GET", kForms), 2);
    EXPECT_EQ(sentTo("GET", kInsurers), 1);
    EXPECT_EQ(sentTo("GET", customerPath("cust-77")), 2);
    // Every queued answer has been used, which also proves that the linked sale and the unit
    // product were read again, since scriptReread() queued one answer for each.
    EXPECT_EQ(client->unusedScripts(), 0);
}

TEST_F(ServiceOrderCaseCubitTest, ARereadOvertakingTheOpeningReadDropsItsLateAnswersButNotTheTenantFacts)
{
    scriptOpening();
    // Holding the next request on these paths leaves the opening unfinished while the case itself
    // lands. The held requests are the opening's, so those sent by the reread pass straight
    // through.
    for (const QString& path : {kEvents, kNotifications, kOrders, kShipments, kStatuses, kStores})
        client->holdNext("GET", path);
    auto cubit = made();
    auto opening = cubit->onInit();
    // The case has to be present before onReread() is called, because a reread without a case
    // sends nothing.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().serviceOrder.isComplete(); }));

    scriptReread();
    test::runTask(cubit->onReread());
    EXPECT_EQ(cubit->state().events.data->size(), 1);
    // The number is already 2 although no earlier log was published. It belongs to the read that
    // supplied the fact and is not a count of the answers that landed.
    EXPECT_EQ(cubit->state().eventsReadNumber, 2);
    EXPECT_TRUE(cubit->state().reread.isComplete());
    // Statuses and stores still out from the opening read are not read again.
    EXPECT_TRUE(cubit->state().serviceStatuses.isInProgress());
    EXPECT_EQ(sentTo("GET", kStatuses), 1);

    // The opening's three events, three notifications and two shipments arrive now, after the
    // reread's 1, 0 and 1. The smaller sizes below show that the late answers were dropped, while
    // statuses and stores, which the reread did not ask for, are accepted.
    for (const QString& path : {kEvents, kNotifications, kOrders, kShipments, kStatuses, kStores})
        client->releaseOldest("GET", path);
    test::runTask(std::move(opening));
    const ServiceOrderCaseState& s = cubit->state();
    EXPECT_EQ(s.events.data->size(), 1);
    EXPECT_EQ(s.eventsReadNumber, 2);
    EXPECT_EQ(s.notifications.data->size(), 0);
    EXPECT_EQ(s.shipments.data->size(), 1);
    EXPECT_TRUE(s.serviceStatuses.isComplete());
    EXPECT_EQ(s.stores.data->size(), 2);
}

// Two rereads overlap with the older one held on its case read. The newer one must win whatever
// the order of landing, and the status flag must last until the held one is finished too.
TEST_F(ServiceOrderCaseCubitTest, OfTwoRereadsOnlyTheSecondPublishesAndTheStatusRereadWaitsForBoth)
{
    auto cubit = opened();
    api::Json first = theCase();
    first["title"] = "First reading";
    api::Json second = theCase();
    second["title"] = "Second reading";
    // The first set of answers is queued and its requests are sent by pumping before the second
    // set is queued, so the held case request stands for "First reading".
    scriptReread(first);
    client->holdNext("GET", kCase);
    auto written = cubit->onStatusWritten();
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isStatusRereading);
    EXPECT_TRUE(cubit->state().reread.isInProgress());
    // No status write starts while the status reread runs, though none is being written.
    EXPECT_FALSE(cubit->state().isStatusWriting);
    EXPECT_FALSE(cubit->onStatusWriteStarted());
    EXPECT_FALSE(cubit->state().isStatusWriting);

    scriptReread(second);
    test::runTask(cubit->onReread());
    EXPECT_EQ(title(cubit->state()), QStringLiteral("Second reading"));
    // The second reading is published, but the task begun by onStatusWritten() is still waiting
    // for its held request, so the flag has to remain set.
    EXPECT_TRUE(cubit->state().isStatusRereading);

    client->releaseOldest("GET", kCase);
    test::runTask(std::move(written));
    EXPECT_EQ(title(cubit->state()), QStringLiteral("Second reading"));
    // The opening was read 1, the held reread 2 and the later reread 3. Read 2 was dropped, so the
    // published number goes from 1 straight to 3.
    EXPECT_EQ(cubit->state().serviceOrderReadNumber, 3);
    EXPECT_FALSE(cubit->state().isStatusRereading);
    EXPECT_TRUE(cubit->state().hasChanged);
    // onStatusWriteStarted() returns whether the write may begin, and sets isStatusWriting when it
    // does. The second call returns false because the first has not been ended, so a caller must
    // check the result and pair a true with onStatusWriteEnded().
    EXPECT_TRUE(cubit->onStatusWriteStarted());
    EXPECT_TRUE(cubit->state().isStatusWriting);
    EXPECT_FALSE(cubit->onStatusWriteStarted());
    cubit->onStatusWriteEnded();
    EXPECT_FALSE(cubit->state().isStatusWriting);
}

TEST_F(ServiceOrderCaseCubitTest, OverlappingStatusRereadsClearTheFlagOnlyWhenTheLastHasLanded)
{
    auto cubit = opened();
    scriptReread();
    // The hold is placed before the call that sends the request. Both case requests end up held,
    // and releaseOldest() then lets them go one at a time in the order they were sent.
    client->holdNext("GET", kCase);
    auto first = cubit->onStatusWritten();
    test::pumpEvents();
    scriptReread();
    client->holdNext("GET", kCase);
    auto second = cubit->onStatusWritten();
    test::pumpEvents();
    // The first reread lands; both status writes now wait for the second, the latest.
    client->releaseOldest("GET", kCase);
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().isStatusRereading);
    EXPECT_TRUE(cubit->state().reread.isInProgress());
    client->releaseOldest("GET", kCase);
    // Both tasks are run to their end before the final checks, since the flag may clear only when
    // neither status write is waiting any longer.
    test::runTask(std::move(first));
    test::runTask(std::move(second));
    EXPECT_FALSE(cubit->state().isStatusRereading);
    EXPECT_TRUE(cubit->state().reread.isComplete());
}

// Which reread answer fails, and what the reread then reports and keeps.
struct FailedRereadCase {
    const char* name;
    QString path;
    bool failsTheReread;
};

TEST_F(ServiceOrderCaseCubitTest, AFailedRereadAnswerKeepsTheFactAndOnlyTheCaseAndLogFailTheReread)
{
    // The table marks a failure of the case, events, notifications or sales orders as failing the
    // reread. A failure of the shipments leaves it complete, though the old shipments are kept in
    // the same way.
    const FailedRereadCase cases[] = {
        {"case", kCase, true},           {"events", kEvents, true},        {"notifications", kNotifications, true},
        {"sales orders", kOrders, true}, {"shipments", kShipments, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client gives each case empty queues. The failing path keeps one unused success
        // answer from scriptReread(), which would otherwise be served to the next case.
        client = std::make_shared<RecordingClient>();
        auto cubit = opened();
        // Taken as a copy, so it still holds the opening state after the reread has published new
        // ones.
        const ServiceOrderCaseState before = cubit->state();
        api::Json renamed = theCase();
        renamed["title"] = "Read again";
        // The failing path's answer comes first in its queue.
        client->script("GET", c.path, 500, failureBody());
        scriptReread(renamed);
        test::runTask(cubit->onReread());
        const ServiceOrderCaseState& s = cubit->state();
        if (c.failsTheReread) {
            ASSERT_TRUE(s.reread.isError());
            EXPECT_EQ(*s.reread.error, QStringLiteral("The workshop database is away"));
        } else {
            EXPECT_TRUE(s.reread.isComplete());
        }
        if (c.path == kCase) {
            // When the case read fails, the old case, its number and hasChanged are left alone,
            // even though the other facts of the same reread are published.
            EXPECT_EQ(s.serviceOrder, before.serviceOrder);
            EXPECT_EQ(s.serviceOrderReadNumber, 1);
            EXPECT_FALSE(s.hasChanged);
        } else {
            EXPECT_EQ(title(s), QStringLiteral("Read again"));
            EXPECT_TRUE(s.hasChanged);
        }
        // A failed path keeps the opening's size and the others take the reread's. For the events
        // row this gives 3 events with number 1, and for the other rows 1 event with number 2.
        EXPECT_EQ(s.events.data->size(), c.path == kEvents ? 3 : 1);
        EXPECT_EQ(s.eventsReadNumber, c.path == kEvents ? 1 : 2);
        EXPECT_EQ(s.notifications.data->size(), c.path == kNotifications ? 3 : 0);
        EXPECT_EQ(s.shipments.data->size(), c.path == kShipments ? 2 : 1);
        EXPECT_TRUE(s.salesOrders.isComplete());
    }
}

TEST_F(ServiceOrderCaseCubitTest, AFailedCustomerReadKeepsTheOldCustomerOnlyWhileTheCaseKeepsItsCustomer)
{
    struct Case {
        const char* name;
        const char* customerUid;
        bool kept;
    };
    const Case cases[] = {{"same customer", "cust-77", true}, {"changed customer", "cust-new", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = opened();
        api::Json reread = theCase();
        reread["customerUid"] = c.customerUid;
        // Queued ahead of the success answer that scriptReread() adds for the same customer, so
        // the reread meets the failure first.
        client->script("GET", customerPath(QString::fromUtf8(c.customerUid)), 500, failureBody());
        scriptReread(reread);
        test::runTask(cubit->onReread());
        const ServiceOrderCaseState& s = cubit->state();
        // With "cust-77" again, the customer already held still belongs to the case and stays
        // complete. With "cust-new", keeping it would show the wrong person on the case, so the
        // field turns into an error and caseCustomer() has no value.
        EXPECT_EQ(s.customer.isComplete(), c.kept);
        EXPECT_EQ(s.customer.isError(), !c.kept);
        EXPECT_EQ(s.caseCustomer().has_value(), c.kept);
        // A failed record read does not fail the reread.
        EXPECT_TRUE(s.reread.isComplete());
    }
}

// The opening is scripted by hand because scriptOpening() would supply the insurer's name straight
// away. The form uid "form-gone" stands in neither form list.
TEST_F(ServiceOrderCaseCubitTest, AnUnnamedInsurerIsLookedUpAgainAndAMissingFormNeverIs)
{
    api::Json c = theCase();
    c["intakeFormUid"] = "form-gone";
    scriptOpeningFacts(c, page(eventsItems()));
    scriptRecords();
    client->script("GET", kTypes, 200, bodyOf(controllerFixture("serviceTypes")));
    client->script("GET", kForms, 200, bodyOf(controllerFixture("formsOfCreatedFromStore")));
    client->script("GET", kForms, 200, bodyOf(controllerFixture("formsOfAllStores")));
    // Neither the companies nor the insurer's customer record give a name.
    client->script("GET", kInsurers, 200, bodyOf(controllerFixture("insuranceCompaniesWithoutTheInsurer")));
    // The insurer's own customer record is asked for when the company list does not name the
    // insurer, so both sources must fail for the name to stay unknown.
    client->script("GET", customerPath("cust-insurer"), 404, R"({"code":"ErrNotFound","message":"No such customer"})");
    auto cubit = made();
    test::runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().caseInsurerName(), std::optional<QString>(QString()));
    // A form that was looked for and not found leaves the field idle and not in error. The two
    // form requests are the two lists, and the count stays at 2 through both rereads below.
    EXPECT_TRUE(cubit->state().intakeForm.isIdle());
    EXPECT_EQ(sentTo("GET", kForms), 2);

    // The next reread asks again and finds the name; the form is not looked for again.
    scriptReread(c);
    client->script("GET", kInsurers, 200,
                   bodyOf(test::loadWireFixture("service_models", "configuration.json").at("insuranceCompanies")));
    test::runTask(cubit->onReread());
    EXPECT_EQ(cubit->state().caseInsurerName(), std::optional<QString>(QStringLiteral("Trygg Forsikring")));
    EXPECT_EQ(sentTo("GET", kInsurers), 2);
    // This time the company list names the insurer, so the customer record is not asked for a
    // second time.
    EXPECT_EQ(sentTo("GET", customerPath("cust-insurer")), 1);

    // A named insurer is kept.
    scriptReread(c);
    test::runTask(cubit->onReread());
    EXPECT_EQ(sentTo("GET", kInsurers), 2);
    EXPECT_EQ(sentTo("GET", kForms), 2);
    EXPECT_EQ(client->unusedScripts(), 0);
}

TEST_F(ServiceOrderCaseCubitTest, AFailedOpeningCaseReadLeavesTheRecordsIdleAndRereadDoesNothing)
{
    // This failure is used before the success that scriptOpeningFacts() queues for the same path.
    // No records are scripted, because without a case there are no uids to read them by.
    client->script("GET", kCase, 500, failureBody());
    scriptOpeningFacts(theCase(), page(eventsItems()));
    auto cubit = made();
    test::runTask(cubit->onInit());
    const ServiceOrderCaseState& s = cubit->state();
    EXPECT_TRUE(s.serviceOrder.isError());
    EXPECT_TRUE(s.events.isComplete());
    EXPECT_TRUE(s.serviceStatuses.isComplete());
    EXPECT_TRUE(s.customer.isIdle());
    EXPECT_TRUE(s.linkedSale.isIdle());
    EXPECT_TRUE(s.unitProduct.isIdle());
    EXPECT_TRUE(s.intakeForm.isIdle());
    EXPECT_FALSE(s.reach().has_value());
    const auto sentBefore = client->sent.size();
    test::runTask(cubit->onReread());
    // A success answer for the case is still queued here, so the unchanged request count shows
    // that onReread() itself declined to send and did not merely fail.
    EXPECT_EQ(client->sent.size(), sentBefore);
    EXPECT_TRUE(cubit->state().reread.isIdle());
}

TEST_F(ServiceOrderCaseCubitTest, ARetriedEntryKeepsItsUidUntilItIsWritten)
{
    auto cubit = opened();
    // The draft is set apart from the submission. It survives the failed attempt below and is
    // cleared by the successful one.
    cubit->setNoteDraft(ServiceOrderCaseNoteDraft{QStringLiteral("Customer called"), true, VisibilityENUM::internal});
    const QByteArray created = bodyOf(eventsItems().at(0));
    client->script("POST", kEvents, 500, failureBody());
    const AsyncState<> failed =
        test::runTask(cubit->onNoteSubmitted(QStringLiteral("  Customer called "), true, VisibilityENUM::internal));
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(*failed.error, QStringLiteral("The workshop database is away"));
    // Even a failed write sets hasChanged; no reread has run at this point.
    EXPECT_TRUE(cubit->state().hasChanged);
    EXPECT_TRUE(cubit->noteDraft().has_value());

    client->script("POST", kEvents, 201, created);
    scriptReread();
    const AsyncState<> written =
        test::runTask(cubit->onNoteSubmitted(QStringLiteral("  Customer called "), true, VisibilityENUM::internal));
    EXPECT_TRUE(written.isComplete());
    EXPECT_FALSE(cubit->noteDraft().has_value());
    // The submission can finish before the reread it starts, so the event loop is pumped until
    // that reread has landed. Queuing the next answers earlier would mix two rereads.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().reread.isComplete(); }));

    client->script("POST", kEvents, 201, created);
    scriptReread();
    test::runTask(cubit->onNoteSubmitted(QStringLiteral("  Customer called "), true, VisibilityENUM::internal));
    // reread is already complete from the previous round and would end the wait at once. Waiting
    // for the queues to empty proves that the new reread has sent its requests, and settle() then
    // lets the answers land.
    ASSERT_TRUE(test::pumpUntil([&] { return client->unusedScripts() == 0; }));
    test::settle();

    const auto first = sentBody("POST", kEvents, 0);
    const auto retry = sentBody("POST", kEvents, 1);
    const auto next = sentBody("POST", kEvents, 2);
    // Requests 0 and 1 are the failed try and its retry and share one uid. Request 2 has the same
    // text but follows a successful write, so it is a new entry with a new uid.
    EXPECT_EQ(first.at("serviceEventUid"), retry.at("serviceEventUid"));
    EXPECT_NE(first.at("serviceEventUid"), next.at("serviceEventUid"));
    EXPECT_EQ(first.at("eventType"), "NOTE");
    // The text was submitted with spaces around it and is sent trimmed.
    EXPECT_EQ(first.at("note"), "Customer called");
    EXPECT_EQ(first.at("notifyAssignee"), true);
    EXPECT_EQ(first.at("visibility"), "INTERNAL");
}

// After a 504 the client cannot know whether the entry was stored. As the retry carries the same
// uid, the duplicate key answer means the first attempt did reach the database, so the result is
// success and not an error.
TEST_F(ServiceOrderCaseCubitTest, ARetryRefusedBecauseItsUidIsTakenCountsAsWritten)
{
    auto cubit = opened();
    client->script("POST", kEvents, 504, QByteArray());
    client->script("POST", kEvents, 409, R"({"code":"ErrDuplicatePrimaryKey","message":"Exists"})");
    // The read-back after the lost answer, then the reread once the retry counts as written.
    scriptReread();
    scriptReread();
    EXPECT_TRUE(
        test::runTask(cubit->onNoteSubmitted(QStringLiteral("Seen"), false, VisibilityENUM::internal)).isError());
    const AsyncState<> retried =
        test::runTask(cubit->onNoteSubmitted(QStringLiteral("Seen"), false, VisibilityENUM::internal));
    EXPECT_TRUE(retried.isComplete());
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().reread.isComplete(); }));
    // The same text once more must get a new uid, because the refused retry closed the earlier
    // entry. Otherwise a deliberate second note would be taken for a retry and lost.
    client->script("POST", kEvents, 500, failureBody());
    test::runTask(cubit->onNoteSubmitted(QStringLiteral("Seen"), false, VisibilityENUM::internal));
    EXPECT_EQ(sentBody("POST", kEvents, 0).at("serviceEventUid"), sentBody("POST", kEvents, 1).at("serviceEventUid"));
    EXPECT_NE(sentBody("POST", kEvents, 1).at("serviceEventUid"), sentBody("POST", kEvents, 2).at("serviceEventUid"));
}

TEST_F(ServiceOrderCaseCubitTest, MessagesTextsAndEditsSendWhatTheirKindAsks)
{
    auto cubit = opened();
    const QByteArray created = bodyOf(eventsItems().at(0));
    client->script("POST", kEvents, 201, created);
    scriptReread();
    test::runTask(cubit->onMessageSubmitted({MessageTypeENUM::sms, MessageTypeENUM::email}, QStringLiteral(" Ready ")));
    ASSERT_TRUE(test::pumpUntil([&] { return client->unusedScripts() == 0; }));
    // The three texts below all fail, so their uids stay pending. They become requests 1, 2 and 3,
    // after the message at index 0.
    client->script("POST", kEvents, 500, failureBody());
    test::runTask(cubit->onTextEventSubmitted(ServiceEventTypeENUM::diagnosis, QStringLiteral("Broken jack"),
                                              VisibilityENUM::report));
    // The same text of the other kind is another entry.
    client->script("POST", kEvents, 500, failureBody());
    test::runTask(cubit->onTextEventSubmitted(ServiceEventTypeENUM::resolution, QStringLiteral("Broken jack"),
                                              VisibilityENUM::report));
    client->script("POST", kEvents, 500, failureBody());
    test::runTask(cubit->onTextEventSubmitted(ServiceEventTypeENUM::diagnosis, QStringLiteral("Broken jack"),
                                              VisibilityENUM::report));

    const auto message = sentBody("POST", kEvents, 0);
    EXPECT_EQ(message.at("eventType"), "STORE_MESSAGE");
    // The caller gives no visibility for a message; the cubit sends it as public. The two message
    // types become two entries in notifications.
    EXPECT_EQ(message.at("visibility"), "PUBLIC");
    EXPECT_EQ(message.at("note"), "Ready");
    EXPECT_EQ(message.at("notifications").size(), 2u);
    const auto diagnosis = sentBody("POST", kEvents, 1);
    EXPECT_EQ(diagnosis.at("eventType"), "DIAGNOSIS");
    EXPECT_EQ(diagnosis.at("visibility"), "REPORT");
    // The resolution at index 2 gets its own uid, and the repeated diagnosis at index 3 still
    // finds the uid of index 1. A pending uid is therefore kept by kind as well as text, and an
    // attempt of another kind does not displace it.
    EXPECT_NE(diagnosis.at("serviceEventUid"), sentBody("POST", kEvents, 2).at("serviceEventUid"));
    EXPECT_EQ(diagnosis.at("serviceEventUid"), sentBody("POST", kEvents, 3).at("serviceEventUid"));

    // An edited message to the customer stays public; a note takes the visibility asked for.
    ServiceEvent message_;
    message_.serviceEventUid = QStringLiteral("ev-msg");
    message_.eventType = ServiceEventTypeENUM::storeMessage;
    ServiceEvent note = message_;
    note.serviceEventUid = QStringLiteral("ev-note");
    note.eventType = ServiceEventTypeENUM::note;
    // An edit is a PUT to the path of the event's own uid, so the two edits have separate queues
    // and sentBody() finds each at index 0.
    client->script("PUT", kEvents + "/ev-msg", 200, created);
    client->script("PUT", kEvents + "/ev-note", 200, created);
    scriptReread();
    scriptReread();
    // Internal visibility is passed for the message as well, so the PUBLIC expected below shows
    // that the event type overrides the argument.
    test::runTask(cubit->onEventEdited(message_, QStringLiteral(" Ready now "), VisibilityENUM::internal));
    test::runTask(cubit->onEventEdited(note, QStringLiteral("Seen"), VisibilityENUM::internal));
    ASSERT_TRUE(test::pumpUntil([&] { return client->unusedScripts() == 0; }));
    test::settle();
    EXPECT_EQ(sentBody("PUT", kEvents + "/ev-msg", 0).at("visibility"), "PUBLIC");
    EXPECT_EQ(sentBody("PUT", kEvents + "/ev-msg", 0).at("note"), "Ready now");
    EXPECT_EQ(sentBody("PUT", kEvents + "/ev-note", 0).at("visibility"), "INTERNAL");
}

TEST_F(ServiceOrderCaseCubitTest, AFieldWriteMarksTheChangedRecordsAsReadingAndRereads)
{
    auto cubit = opened();
    api::Json written = theCase();
    written["productUid"] = "prod-other";
    written["title"] = "Written";
    client->script("PUT", kCase, 200, bodyOf(written));
    scriptReread(written);
    // scriptReread() queues the product of the fixture case, while the written case names
    // "prod-other", so that product needs an answer of its own.
    client->script("GET", productPath("prod-other"), 200, bodyOf(productJson("prod-other")));
    QList<ServiceOrderCaseState> seen;
    // Copies the state at each change signal, which makes the passing states visible after the
    // task has ended.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen.append(cubit->state()); });
    ServiceOrderUpdate update;
    update.title = QStringLiteral("Written");
    const AsyncState<> result = test::runTask(cubit->onFieldsUpdated(update));
    EXPECT_TRUE(result.isComplete());
    // Guards the index used next. The second recorded state is the one expected to carry the
    // write's answer, so an extra state emitted before it would shift this check.
    ASSERT_GE(seen.size(), 2);
    // The answer is shown at once, with the unit's product being read; the linked sale stays.
    const auto& shown = seen[1];
    EXPECT_EQ(title(shown), QStringLiteral("Written"));
    EXPECT_TRUE(shown.unitProduct.isInProgress());
    EXPECT_TRUE(shown.linkedSale.isComplete());
    EXPECT_EQ(cubit->state().caseProduct()->productUid, QStringLiteral("prod-other"));
    EXPECT_TRUE(cubit->state().reread.isComplete());

    client->script("PUT", kCase, 500, failureBody());
    const AsyncState<> failed = test::runTask(cubit->onFieldsUpdated(update));
    EXPECT_TRUE(failed.isError());
    EXPECT_TRUE(cubit->state().hasChanged);
}

// onAssigned() reports through assignWrite and not through a returned result, so success and
// failure are both read from the state.
TEST_F(ServiceOrderCaseCubitTest, AnAssignmentShowsTheAnswerAndRereadsAndAFailureStaysInItsOwnField)
{
    auto cubit = opened();
    client->script("POST", kAssign, 500, failureBody());
    test::runTask(cubit->onAssigned(QStringLiteral("user-new")));
    ASSERT_TRUE(cubit->state().assignWrite.isError());
    // A failed assignment starts no reread and leaves the assigned user as it was.
    EXPECT_TRUE(cubit->state().reread.isIdle());
    EXPECT_EQ(cubit->state().serviceOrder.data->assignedUserUid, QStringLiteral("user-tech"));

    api::Json assigned = theCase();
    assigned["assignedUserUid"] = "user-new";
    client->script("POST", kAssign, 200, bodyOf(assigned));
    scriptReread(assigned);
    // Holding the request keeps the first assignment running, so that the second call really meets
    // one in progress.
    client->holdNext("POST", kAssign);
    auto assigning = cubit->onAssigned(QStringLiteral("user-new"));
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().assignWrite.isInProgress());
    // A second assignment while one runs is not sent.
    test::runTask(cubit->onAssigned(QStringLiteral("user-other")));
    client->releaseOldest("POST", kAssign);
    test::runTask(std::move(assigning));
    // The two requests are the earlier failed one and the held one. The call for "user-other"
    // added none, and index 1 is therefore the body of the held request.
    EXPECT_EQ(sentTo("POST", kAssign), 2);
    EXPECT_EQ(sentBody("POST", kAssign, 1).at("assignedUserUid"), "user-new");
    EXPECT_TRUE(cubit->state().assignWrite.isComplete());
    EXPECT_TRUE(cubit->state().reread.isComplete());
    EXPECT_EQ(cubit->state().serviceOrder.data->assignedUserUid, QStringLiteral("user-new"));
}

TEST_F(ServiceOrderCaseCubitTest, AnExternalSaleCustomerIsPublishedOnlyWhenSomeoneElseIsFound)
{
    struct Case {
        const char* name;
        QString lineCustomerUid;
        QString mobile;
        int searchStatus; // 0: no search expected
        QList<QString> found;
        std::optional<QString> customerUid;
        std::optional<QString> problem;
    };
    // A customer is published in one row alone, where the search finds a single customer other
    // than "cust-77". Finding the case's own customer or several candidates publishes nothing and
    // is not a problem; a failed search publishes its message as a problem instead.
    const Case cases[] = {
        {"the case's own customer named by the line", "cust-77", "", 0, {}, std::nullopt, std::nullopt},
        {"a buyer without contacts", "", "", 0, {}, std::nullopt, std::nullopt},
        {"the case's own customer found", "", "+4791234567", 200, {"cust-77"}, std::nullopt, std::nullopt},
        {"one other customer found",
         "",
         "+4791234567",
         200,
         {"cust-buyer"},
         QStringLiteral("cust-buyer"),
         std::nullopt},
        {"several found", "", "+4791234567", 200, {"cust-a", "cust-b"}, std::nullopt, std::nullopt},
        {"the search fails", "", "+4791234567", 500, {}, std::nullopt, QStringLiteral("The workshop database is away")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        auto cubit = opened();
        ServiceIntakeSaleLine line;
        // The padded number checks trimming: " EXT-9 " must come back as "EXT-9" in the published
        // saleNumber.
        line.orderNumber = QStringLiteral(" EXT-9 ");
        line.customerUid = c.lineCustomerUid;
        line.customerName = QStringLiteral("Buyer on the sale");
        // Without a mobile number the line gets no address at all, which leaves nothing to search
        // by.
        if (!c.mobile.isEmpty()) {
            line.customerAddress.emplace();
            line.customerAddress->mobile = c.mobile;
        }
        if (c.searchStatus == 200) {
            api::Json items = api::Json::array();
            for (const QString& uid : c.found)
                items.push_back(customerJson(uid, "Found buyer"));
            client->script("POST", kCustomerSearch, 200, bodyOf(page(items)));
        } else if (c.searchStatus == 500) {
            client->script("POST", kCustomerSearch, 500, failureBody());
        }
        test::runTask(cubit->onExternalSaleCustomerMatched(line));
        const ServiceOrderCaseState& s = cubit->state();
        // A searchStatus of 0 expects no request, and 200 or 500 expects exactly one.
        EXPECT_EQ(sentTo("POST", kCustomerSearch), c.searchStatus ? 1 : 0);
        // Reduces the optional customer to its uid, so that one comparison covers both the rows
        // with a customer and those without.
        EXPECT_EQ(s.externalSaleCustomer.value ? std::optional<QString>(s.externalSaleCustomer.value->customerUid)
                                               : std::nullopt,
                  c.customerUid);
        if (c.customerUid) {
            EXPECT_EQ(s.externalSaleCustomer.value->name, QStringLiteral("Found buyer"));
            EXPECT_EQ(s.externalSaleCustomer.value->saleNumber, QStringLiteral("EXT-9"));
        }
        EXPECT_EQ(s.externalSaleCustomerProblem.value
                      ? std::optional<QString>(s.externalSaleCustomerProblem.value->message)
                      : std::nullopt,
                  c.problem);
        // Clearing runs in every row, so it is also checked when there is nothing to clear.
        cubit->onExternalSaleCustomerCleared();
        EXPECT_FALSE(cubit->state().externalSaleCustomer.value.has_value());
        EXPECT_FALSE(cubit->state().externalSaleCustomerProblem.value.has_value());
    }
}

// The scripted answer is the one that would normally publish a customer, a single buyer who is not
// the case's own. The field staying empty is therefore due to the clear.
TEST_F(ServiceOrderCaseCubitTest, AClearDuringAMatchDropsTheMatchsAnswer)
{
    auto cubit = opened();
    ServiceIntakeSaleLine line;
    line.orderNumber = QStringLiteral("EXT-9");
    line.customerAddress.emplace();
    line.customerAddress->mobile = QStringLiteral("+4791234567");
    client->script("POST", kCustomerSearch, 200, bodyOf(page(api::Json::array({customerJson("cust-buyer", "Found")}))));
    client->holdNext("POST", kCustomerSearch);
    auto matching = cubit->onExternalSaleCustomerMatched(line);
    // Pumping makes sure the search has been sent and is held before the clear, so the clear
    // happens during the match and not ahead of it.
    test::pumpEvents();
    cubit->onExternalSaleCustomerCleared();
    client->releaseOldest("POST", kCustomerSearch);
    test::runTask(std::move(matching));
    EXPECT_FALSE(cubit->state().externalSaleCustomer.value.has_value());
}

TEST_F(ServiceOrderCaseCubitTest, AnswersLandingAfterTheCloseChangeNothing)
{
    scriptOpening();
    client->hold("GET", kEvents);
    auto cubit = made();
    auto opening = cubit->onInit();
    // Waits for the case, so that the cubit is closed partway through its opening with the events
    // still outstanding.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().serviceOrder.isComplete(); }));
    cubit->close();
    // A copy of the whole state. The comparison at the end covers every field that takes part in
    // its equality, so the late events may not change even a number or a flag.
    const ServiceOrderCaseState before = cubit->state();
    client->release("GET", kEvents);
    // The opening task is still run to its end after the close, which shows that a late answer
    // lets it finish and does not leave it waiting.
    test::runTask(std::move(opening));
    EXPECT_EQ(cubit->state(), before);
}

} // namespace service_order_case_cubit_tests
