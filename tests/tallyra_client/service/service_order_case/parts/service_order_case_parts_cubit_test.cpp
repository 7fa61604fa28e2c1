/*
 * Exercises the requests behind the parts of one service case: adding, pricing and replacing
 * lines, choosing a starting warehouse and looking up suggested products. A recording client plays
 * scripted answers, and the tests judge the cubit by its outcomes, its state and the bodies sent.
 * The uid of a new line ties the writes together: it goes out with the POST, comes back when a
 * price is needed, is reused on a resend and is looked for in the case when an outcome is unknown.
 * Landed writes are reported through a callback, counted in caseWrites.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "http/http_exceptions.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_order_case_parts_cubit_tests {

// The case so-1 of store-1 (tests/fixtures/service/service_order.json).
const QString kPartsCase = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/so-1");
// Built from kPartsCase, so it must stay below it: constants in one source file are initialised in
// the order of their definitions.
const QString kPartsItems = kPartsCase + QStringLiteral("/items");
const QString kPartsWarehouses = QStringLiteral("/tenants/tenant-1/stores/store-1/warehouses");
const QString kPartsAccess = QStringLiteral("/tenants/tenant-1/stores/store-1/warehouses/access");
const QString kPartsCatalogue = QStringLiteral("/tenants/tenant-1/products/search");

api::Json partsFixture(const char* key)
{
    return test::loadWireFixture("service_order_case", "case_parts.json").at(key);
}
QByteArray partsBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// The case as the backend answers it, with a line of the uid when one is given.
QByteArray caseWithLine(const QString& serviceOrderItemUid = {})
{
    api::Json c = test::loadWireFixture("service", "service_order.json");
    if (!serviceOrderItemUid.isEmpty()) {
        // A copy of the first line with only the uid changed; at(0) throws if the fixture has no
        // items.
        api::Json line = c["items"].at(0);
        line["serviceOrderItemUid"] = serviceOrderItemUid.toStdString();
        c["items"].push_back(line);
    }
    return partsBody(c);
}

// Has no price, which is what lets a refusal for a missing price turn into a question.
ServiceOrderPartDraft stockDraft()
{
    ServiceOrderPartDraft d;
    d.productUid = QStringLiteral("p-battery");
    d.warehouseUid = QStringLiteral("wh-1");
    return d;
}

class ServiceOrderCasePartsCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceOrderCasePartsCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto api = test::coreApiOver(client);
        auto cubit = std::make_shared<ServiceOrderCasePartsCubit>(
            [this]() -> QCoro::Task<void> {
                // Stands in for rereading the case, so the tests can count how often that is asked
                // for.
                ++caseWrites;
                co_return;
            },
            ProductRepository(api), ServiceRepository(api), WarehouseRepository(api), QStringLiteral("store-1"),
            QStringLiteral("so-1"), user);
        // The lambda reads the member when it is called, not when it is set here.
        cubit->setDeviceWarehouseSource([this] { return deviceWarehouse; });
        return cubit;
    }
    // Compares the exact path without the query, so a DELETE of /items/item-1 is not found under
    // /items, while a read with query parameters is still found.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }
    // A missing or unparsable body gives an empty object, so checks that a key is absent would
    // pass for it as well.
    QJsonObject bodyOf(const RecordingClient::Sent& s) const
    {
        return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
    }
    // The index counts only POSTs to the items path, oldest first, and must be below their number
    // because at() needs a valid index.
    QString sentUid(int index) const
    {
        return bodyOf(sentTo("POST", kPartsItems).at(index)).value("serviceOrderItemUid").toString();
    }
    // Choosing a warehouse reads both lists, so they are scripted as a pair.
    void scriptWarehouses()
    {
        client->script("GET", kPartsWarehouses, 200, partsBody(partsFixture("warehouses")));
        client->script("GET", kPartsAccess, 200, partsBody(partsFixture("accesses")));
    }

    ScopedVirtualClock clock;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    int caseWrites = 0;
    // Differs from the wh-1 used in drafts and settings, so a test can see which source was
    // chosen.
    QString deviceWarehouse = QStringLiteral("wh-2");
};

} // namespace service_order_case_parts_cubit_tests

using namespace service_order_case_parts_cubit_tests;

TEST_F(ServiceOrderCasePartsCubitTest, ASecondAddWhileOneRunsChangesNothingAndTheFirstLandsAndRereadsTheCase)
{
    auto cubit = made();
    // Keeps the first add in flight; otherwise it could finish before the second call is made.
    client->holdNext("POST", kPartsItems);
    client->script("POST", kPartsItems, 200, caseWithLine());
    // The task is kept rather than run to its end: the coroutine starts on the call and waits at
    // the held POST, so the state is already in progress.
    auto first = cubit->onPartAdded(stockDraft());
    ASSERT_TRUE(cubit->state().addWrite.isInProgress());
    const ServiceOrderCasePartsState during = cubit->state();

    const auto second = test::runTask(cubit->onPartAdded(stockDraft()));
    // The second call is neither queued nor reported as an error; it returns a default outcome
    // while the first is still held.
    EXPECT_EQ(second, ServiceOrderPartAddOutcome{});
    EXPECT_EQ(cubit->state(), during);
    EXPECT_EQ(sentTo("POST", kPartsItems).size(), 1);

    client->releaseOldest("POST", kPartsItems);
    const auto landed = test::runTask(std::move(first));
    EXPECT_EQ(landed.kind, ServiceOrderPartAddENUM::added);
    EXPECT_TRUE(cubit->state().addWrite.isComplete());
    // Only the add that landed is reported, not the ignored call.
    EXPECT_EQ(caseWrites, 1);
    // One unit, from the warehouse, with no price: the store's applies.
    const QJsonObject sent = bodyOf(sentTo("POST", kPartsItems).at(0));
    // One unit travels as quantity 100.
    EXPECT_EQ(sent.value("quantity").toInt(), 100);
    EXPECT_EQ(sent.value("warehouseUid").toString(), "wh-1");
    EXPECT_FALSE(sent.contains("price"));
    EXPECT_FALSE(sent.contains("fromSupplier"));
}

TEST_F(ServiceOrderCasePartsCubitTest, AResendAfterAnUnknownOutcomeCarriesTheSameUidAndALineReadBackCountsAsAdded)
{
    auto cubit = made();
    // The first send times out and the case read does not find the line.
    client->scriptFailure("POST", kPartsItems, std::make_exception_ptr(RequestTimedOutException()));
    // A timeout does not tell whether the line was stored, so the case is read to look for the uid
    // that was sent.
    client->script("GET", kPartsCase, 200, caseWithLine());
    const auto lost = test::runTask(cubit->onPartAdded(stockDraft()));
    EXPECT_EQ(lost.kind, ServiceOrderPartAddENUM::notAdded);
    // Not finding the line is no proof that it was never stored, so the outcome is both notAdded
    // and unknown, and the callback is not run.
    EXPECT_TRUE(lost.isOutcomeUnknown);
    EXPECT_TRUE(cubit->state().addWrite.isError());
    EXPECT_EQ(caseWrites, 0);
    // Taken from the request body because the cubit chose the uid; the draft does not carry it.
    const QString uid = sentUid(0);
    ASSERT_FALSE(uid.isEmpty());

    // The backend had stored it after all: the resend is refused as a duplicate and read back.
    client->script("POST", kPartsItems, 409, partsBody(partsFixture("duplicate")));
    // This time the case holds the uid of the first send, so the line is recognised as this
    // draft's own and the 409 ends as a success.
    client->script("GET", kPartsCase, 200, caseWithLine(uid));
    const auto resent = test::runTask(cubit->onPartAdded(stockDraft()));
    EXPECT_EQ(sentUid(1), uid);
    EXPECT_EQ(resent.kind, ServiceOrderPartAddENUM::added);
    EXPECT_FALSE(resent.isOutcomeUnknown);
    EXPECT_TRUE(cubit->state().addWrite.isComplete());
    EXPECT_EQ(caseWrites, 1);

    // Once added, the keys are retired: the same draft again is a new line.
    client->script("POST", kPartsItems, 200, caseWithLine());
    test::runTask(cubit->onPartAdded(stockDraft()));
    // Reusing the uid after success would make a second, wanted line look like a resend of the
    // first.
    EXPECT_NE(sentUid(2), uid);
}

TEST_F(ServiceOrderCasePartsCubitTest, APriceRequiredRefusalAsksOnlyForADraftWithoutPriceNotFromTheSupplier)
{
    ServiceOrderPartDraft priced = stockDraft();
    priced.price = 1000;
    ServiceOrderPartDraft supplier = stockDraft();
    // Supplier drafts name no warehouse, so the one taken over from stockDraft() has to go.
    supplier.warehouseUid.clear();
    supplier.fromSupplier = true;
    struct Case {
        const char* name;
        ServiceOrderPartDraft draft;
        ServiceOrderPartAddENUM kind;
    };
    // The backend gives the same refusal three times. Only the unpriced stock line can be helped
    // by asking for a price; the other two end as plain failures.
    const Case cases[] = {
        {"no price", stockDraft(), ServiceOrderPartAddENUM::priceRequired},
        {"priced", priced, ServiceOrderPartAddENUM::notAdded},
        {"from the supplier", supplier, ServiceOrderPartAddENUM::notAdded},
    };
    for (const Case& c : cases) {
        // A new cubit per case keeps the write state of the previous one out; the client and its
        // list of requests are shared.
        auto cubit = made();
        client->script("POST", kPartsItems, 400, partsBody(partsFixture("priceRequired")));
        const auto outcome = test::runTask(cubit->onPartAdded(c.draft));
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.message.value_or(QString()), "The product has no price in the store") << c.name;
        // A 400 is a definite answer, unlike a timeout.
        EXPECT_FALSE(outcome.isOutcomeUnknown) << c.name;
        if (c.kind == ServiceOrderPartAddENUM::priceRequired) {
            // Using the count of all requests as an index works only while each of them is a POST
            // to the items path; a different request before this one would shift it.
            EXPECT_EQ(outcome.serviceOrderItemUid, sentUid(int(client->sent.size()) - 1)) << c.name;
            // Needing a price is not a failure, so the write returns to idle and the uid is handed
            // out for onPartPriced().
            EXPECT_TRUE(cubit->state().addWrite.isIdle()) << c.name;
        } else {
            EXPECT_TRUE(outcome.serviceOrderItemUid.isEmpty()) << c.name;
            EXPECT_TRUE(cubit->state().addWrite.isError()) << c.name;
        }
    }
}

TEST_F(ServiceOrderCasePartsCubitTest, APricedAddUsesTheUidThePriceWasAskedFor)
{
    auto cubit = made();
    client->script("POST", kPartsItems, 400, partsBody(partsFixture("priceRequired")));
    const auto asked = test::runTask(cubit->onPartAdded(stockDraft()));
    ASSERT_EQ(asked.kind, ServiceOrderPartAddENUM::priceRequired);

    client->script("POST", kPartsItems, 200, caseWithLine());
    // Passing the uid back makes this the same line as the refused one. The price of 0 must reach
    // the body, so its presence has to be tested, not whether it is above zero.
    const auto priced = test::runTask(cubit->onPartPriced(stockDraft(), 0, asked.serviceOrderItemUid));
    EXPECT_EQ(priced.kind, ServiceOrderPartAddENUM::added);
    const QJsonObject sent = bodyOf(sentTo("POST", kPartsItems).at(1));
    EXPECT_EQ(sent.value("serviceOrderItemUid").toString(), asked.serviceOrderItemUid);
    // A price of 0 is a price.
    ASSERT_TRUE(sent.contains("price"));
    EXPECT_EQ(sent.value("price").toInt(), 0);
}

TEST_F(ServiceOrderCasePartsCubitTest, TheStartingWarehouseFollowsTheStoreSetting)
{
    struct Case {
        const char* name;
        // No value means the settings are unknown, an empty string that none is set, and anything
        // else is a warehouse uid.
        std::optional<QString> setting;
        QString preselected;
        bool stale;
    };
    const Case cases[] = {
        // Settings unknown: nothing chosen, never stale.
        {"settings unknown", std::nullopt, "", false},
        {"pickable setting", QStringLiteral("wh-1"), "wh-1", false},
        // Owned without an access is still pickable when it is the setting.
        {"own warehouse without access", QStringLiteral("wh-3"), "wh-3", false},
        // Another store's warehouse, or one that no longer exists.
        {"stale setting", QStringLiteral("wh-9"), "", true},
        {"gone setting", QStringLiteral("wh-gone"), "", true},
        // Not set: the device store's default, when pickable.
        {"empty setting", QString(), "wh-2", false},
    };
    for (const Case& c : cases) {
        auto cubit = made();
        // Each new cubit reads the lists again, so they are scripted inside the loop.
        scriptWarehouses();
        const auto choice = test::runTask(cubit->onPartWarehousePreselected(c.setting));
        // The device's wh-2 is chosen only for the empty setting; an unknown or stale setting does
        // not fall back to it.
        EXPECT_EQ(choice.warehouseUid, c.preselected) << c.name;
        EXPECT_EQ(choice.isSettingStale, c.stale) << c.name;
        // A stale setting has its own flag and does not count as a problem.
        EXPECT_FALSE(choice.problem.has_value()) << c.name;
        EXPECT_EQ(choice.storeUid, "store-1") << c.name;
        QStringList uids;
        for (const auto& w : choice.warehouses)
            uids.append(w.warehouseUid);
        // wh-9 is offered in all cases and is still stale as a setting, so being listed is not
        // enough. wh-3 is offered only while it is the setting. An absent setting compares unequal
        // to wh-3 and gets the shorter list.
        const QStringList expected = c.setting == QStringLiteral("wh-3") ? QStringList{"wh-1", "wh-2", "wh-3", "wh-9"}
                                                                         : QStringList{"wh-1", "wh-2", "wh-9"};
        EXPECT_EQ(uids, expected) << c.name;
    }
}

TEST_F(ServiceOrderCasePartsCubitTest, WarehouseListsAreReadOnceUntilAStockLineIsRefusedAndAFailureIsAChoiceWithItsText)
{
    auto cubit = made();
    // No warehouses at all.
    client->script("GET", kPartsWarehouses, 200,
                   partsBody(api::Json{{"items", api::Json::array()},
                                       {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 0}}}}));
    client->script("GET", kPartsAccess, 200,
                   partsBody(api::Json{{"items", api::Json::array()},
                                       {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 0}}}}));
    const auto empty = test::runTask(cubit->onPartWarehousePreselected(QString()));
    // Having no warehouses is a valid answer, not a problem, and it is kept like a filled list;
    // treating empty as not yet read would repeat the request.
    EXPECT_TRUE(empty.warehouses.isEmpty());
    EXPECT_TRUE(empty.warehouseUid.isEmpty());
    EXPECT_FALSE(empty.problem.has_value());
    // Kept: asked again, nothing is read.
    test::runTask(cubit->onPartWarehousePreselected(QString()));
    EXPECT_EQ(sentTo("GET", kPartsWarehouses).size(), 1);

    // A refused stock line makes the next choice read afresh; that read fails.
    client->script("POST", kPartsItems, 422, partsBody(partsFixture("serialNotFound")));
    // The 422 drops the kept lists. Without this step the next choice would give the old empty
    // answer and the count would stay at 1.
    test::runTask(cubit->onPartAdded(stockDraft()));
    client->script("GET", kPartsWarehouses, 500, partsBody(partsFixture("outOfService")));
    // The access list answers normally, yet the failed warehouse list alone makes the whole choice
    // fail.
    client->script("GET", kPartsAccess, 200, partsBody(partsFixture("accesses")));
    const auto failed = test::runTask(cubit->onPartWarehousePreselected(QStringLiteral("wh-1")));
    EXPECT_EQ(sentTo("GET", kPartsWarehouses).size(), 2);
    EXPECT_EQ(failed.problem.value_or(QString()), "Internal error");
    EXPECT_TRUE(failed.warehouses.isEmpty());
    // A successful choice names store-1 here; a failed one names no store.
    EXPECT_TRUE(failed.storeUid.isEmpty());
}

TEST_F(ServiceOrderCasePartsCubitTest, SuggestionReadsAskOnlyForNewUidsAndAMissingProductIsKeptAsNone)
{
    auto cubit = made();
    // With nothing needed, no request is made.
    test::runTask(cubit->onSuggestedProductsNeeded({}));
    EXPECT_TRUE(client->sent.isEmpty());

    api::Json product = test::loadWireFixture("products", "product.json");
    product["productUid"] = "p-chain";
    client->script("POST", kPartsCatalogue, 200, partsBody(test::onePage(api::Json::array({product}))));
    test::runTask(cubit->onSuggestedProductsNeeded(
        {QStringLiteral("p-chain"), QStringLiteral("p-gone"), QStringLiteral("p-chain")}));
    ASSERT_EQ(sentTo("POST", kPartsCatalogue).size(), 1);
    const QJsonObject body = bodyOf(sentTo("POST", kPartsCatalogue).at(0));
    EXPECT_TRUE(body.value("exactMatch").toBool());
    EXPECT_TRUE(body.value("includeDiscontinued").toBool());
    // Three uids with one repeat give two entries: p-chain with a product and p-gone without one.
    EXPECT_EQ(cubit->state().suggestedProducts.size(), 2);
    ASSERT_TRUE(cubit->state().suggestedProducts.value("p-chain").has_value());
    EXPECT_FALSE(cubit->state().suggestedProducts.value("p-gone").has_value());
    // value() also returns an empty optional for an absent key, so only contains() shows that
    // p-gone was kept as asked for and not found.
    EXPECT_TRUE(cubit->state().suggestedProducts.contains("p-gone"));

    // Asked before: nothing is sent. A failed read is asked again next time.
    test::runTask(cubit->onSuggestedProductsNeeded({QStringLiteral("p-chain")}));
    client->script("POST", kPartsCatalogue, 500, partsBody(partsFixture("outOfService")));
    test::runTask(cubit->onSuggestedProductsNeeded({QStringLiteral("p-new")}));
    EXPECT_EQ(cubit->state().suggestedProductErrors.value("p-new"), "Internal error");
    client->script("POST", kPartsCatalogue, 200, partsBody(test::onePage(api::Json::array())));
    test::runTask(cubit->onSuggestedProductsNeeded({QStringLiteral("p-new")}));
    // One request for the first set and two for p-new; repeating p-chain added none.
    EXPECT_EQ(sentTo("POST", kPartsCatalogue).size(), 3);
    // The second read found no product either, but it succeeded, and that clears the error.
    EXPECT_FALSE(cubit->state().suggestedProductErrors.contains("p-new"));
}

TEST_F(ServiceOrderCasePartsCubitTest, AReplacementWhoseRemovalFailsKeepsTheOldLineAndCountsTheNewOne)
{
    auto cubit = made();
    ServiceOrderItem old;
    old.serviceOrderItemUid = QStringLiteral("item-1");
    client->script("POST", kPartsItems, 200, caseWithLine());
    client->script("DELETE", kPartsItems + "/item-1", 500, partsBody(partsFixture("outOfService")));
    const auto outcome = test::runTask(cubit->onPartReplaced(old, stockDraft()));
    // The new line is written first, so the failed DELETE leaves both lines on the case. The
    // outcome carries the new line's uid and the error text, while addWrite stays complete because
    // the add itself landed.
    EXPECT_EQ(outcome.kind, ServiceOrderPartReplaceENUM::oldLineKept);
    EXPECT_EQ(outcome.serviceOrderItemUid, sentUid(0));
    EXPECT_EQ(outcome.message.value_or(QString()), "Internal error");
    EXPECT_TRUE(cubit->state().addWrite.isComplete());
    // Reported despite the failed removal, since the new line did change the case.
    EXPECT_EQ(caseWrites, 1);
}

TEST_F(ServiceOrderCasePartsCubitTest, AnUnpricedReplacementKeepsTheOldLineUntilThePricedLineLandsUnderTheSameUid)
{
    auto cubit = made();
    ServiceOrderItem old;
    old.serviceOrderItemUid = QStringLiteral("item-1");
    client->script("POST", kPartsItems, 400, partsBody(partsFixture("priceRequired")));
    const auto asked = test::runTask(cubit->onPartReplaced(old, stockDraft()));
    EXPECT_EQ(asked.kind, ServiceOrderPartReplaceENUM::priceRequired);
    EXPECT_EQ(asked.serviceOrderItemUid, sentUid(0));
    // Removing item-1 at this point would leave the case with neither line if no price is ever
    // given.
    EXPECT_TRUE(sentTo("DELETE", kPartsItems + "/item-1").isEmpty());
    EXPECT_TRUE(cubit->state().addWrite.isIdle());
    EXPECT_EQ(caseWrites, 0);

    client->script("POST", kPartsItems, 200, caseWithLine(asked.serviceOrderItemUid));
    client->script("DELETE", kPartsItems + "/item-1", 200, QByteArray());
    // The old line and the draft are passed in again, together with the price and the uid from the
    // refusal.
    const auto replaced =
        test::runTask(cubit->onPartReplacedPriced(old, stockDraft(), 12900, asked.serviceOrderItemUid));
    EXPECT_EQ(replaced.kind, ServiceOrderPartReplaceENUM::replaced);
    EXPECT_EQ(replaced.serviceOrderItemUid, asked.serviceOrderItemUid);
    ASSERT_EQ(sentTo("POST", kPartsItems).size(), 2);
    EXPECT_EQ(sentUid(1), asked.serviceOrderItemUid);
    EXPECT_EQ(bodyOf(sentTo("POST", kPartsItems).at(1)).value("price").toInteger(), 12900);
    // The new line is written before the old one goes.
    int posted = -1, deleted = -1;
    // Each index ends on its last match, so posted is the priced POST, not the refused one.
    // Because deleted starts at -1, a DELETE that was never sent fails the comparison too.
    for (int i = 0; i < client->sent.size(); ++i) {
        if (client->sent.at(i).method == "POST" && client->sent.at(i).url.path() == kPartsItems)
            posted = i;
        if (client->sent.at(i).method == "DELETE")
            deleted = i;
    }
    EXPECT_LT(posted, deleted);
    // Adding and removing are reported once together, and the refused attempt not at all.
    EXPECT_EQ(caseWrites, 1);
}
