/*
 * Runs the till operations against a client that records requests and gives prepared answers, so
 * no network is used. A table of cases pairs a call with the method, path and body it has to put
 * on the wire, and one parameterised test walks it. Two further tests look at the way back: JSON
 * turned into models, and a 404 turned into an exception. The fixture holds the same client the
 * repository sends through, so a test sets the answer before the call and reads what was sent
 * after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/enums/payment_enums.h"
#include "data/models/till.h"
#include "data/models/till/cash_report_update.h"
#include "data/models/till/cash_report_withdrawal_create.h"
#include "data/models/till/till_cash_report.h"
#include "data/repository/exceptions.h"
#include "data/repository/till_repository.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// The fixture is parsed and dumped again, so the bytes hold its content but not necessarily the
// file's own spacing.
QByteArray tillFixture(const char* name)
{
    return QByteArray::fromStdString(tallyra::test::loadWireFixture("tenant", name).dump());
}

// The till fixture as the one item of a page.
QByteArray tillPage()
{
    return QByteArray::fromStdString(
        tallyra::test::onePage(api::Json::array({tallyra::test::loadWireFixture("tenant", "till.json")})).dump());
}

// gtest builds a new fixture for each test, so no recorded request carries over from one case to
// the next. The client is declared before the repository because the repository's initialiser uses
// it.
class TillRepositoryTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    TillRepository repository{
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<tallyra::test::FixedRegistration>()), client)};
};

// One operation with the store "s1" of the tenant "t1", the till "k1" and the cash report "c1",
// and what it puts on the wire.
struct TillWireCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    std::function<QCoro::Task<void>(const TillRepository&)> call;
    const char* method;
    const char* path;
    // Null means that no body, or an empty one, is expected. That differs from "{}", which has to
    // be sent as text.
    std::optional<const char*> body;
    // Read in three ways: "till_page" is the page built above, an empty string is a 204 without
    // content, and anything else is the name of a fixture file.
    const char* answer;
};

// Turns a task of some result into a task of none, so that calls with different results fit the
// one function type of the table. The task is taken by value, which keeps it alive in this
// coroutine's frame after the lambda has returned.
template <class T>
QCoro::Task<void> tillResultDropped(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The numbers agree with each other: 6 pieces of 50000 make 300000.
const CashDetail kFiftyNotes{"NOK", 50000, CurrencyDenominationMaterialENUM::note, 6, 300000};

// The repository takes the store before the tenant, while the path has the tenant first. The
// distinct ids show a mix-up: swapped arguments would give /tenants/s1/stores/t1.
const TillWireCase kTillWireCases[] = {
    {"GetTill", [](const TillRepository& r) { return tillResultDropped(r.getTill("s1", "t1", "k1")); }, "GET",
     "/tenants/t1/stores/s1/tills/k1", std::nullopt, "till.json"},
    {"ListTills", [](const TillRepository& r) { return tillResultDropped(r.listTills("s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/tills", std::nullopt, "till_page"},
    {"GetTillStatus", [](const TillRepository& r) { return tillResultDropped(r.getTillStatus("s1", "t1", "k1")); },
     "GET", "/tenants/t1/stores/s1/tills/k1/status", std::nullopt, "till_cash_report.json"},
    {"StatusOfTheDevicesTill",
     [](const TillRepository& r) { return tillResultDropped(r.getTillCashReportByDeviceInToken("s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/till/status", std::nullopt, "till_cash_report.json"},
    {"OpenWithoutCashDetails",
     [](const TillRepository& r) {
         // The two null arguments must leave their keys out of the body altogether, not send them
         // as null.
         return tillResultDropped(
             r.setTillStatus(std::nullopt, 150000, std::nullopt, TillStatusENUM::open, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/till/status", R"({"cashAmount":150000,"status":"OPEN"})", "till_cash_report.json"},
    {"CloseWithAnEmptyCount",
     [](const TillRepository& r) {
         // An empty list is not the same as null here: it is sent as "cashDetails":[], whereas the
         // case above sends no such key.
         return tillResultDropped(r.setTillStatus(std::nullopt, std::nullopt, QList<CashDetail>{},
                                                  TillStatusENUM::closedNotCounted, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/till/status", R"({"status":"CLOSED_NOT_COUNTED","cashDetails":[]})",
     "till_cash_report.json"},
    {"CloseWithDepositAndCount",
     [](const TillRepository& r) {
         // The body is compared as text, so this case also fixes the order of the keys, with the
         // deposit first and the cash details last.
         return tillResultDropped(r.setTillStatus(250000, 307500, QList<CashDetail>{kFiftyNotes},
                                                  TillStatusENUM::closed, "s1", "t1", QString("BD-2024-03-07")));
     },
     "POST", "/tenants/t1/stores/s1/till/status",
     R"({"bankdepositAmount":250000,"bankdepositReference":"BD-2024-03-07","cashAmount":307500,"status":"CLOSED",)"
     R"("cashDetails":[{"currencyCode":"NOK","denomination":50000,"material":"NOTE","quantityCounted":6,"amount":300000}]})",
     "till_cash_report.json"},
    {"UnknownStatusSendsNone",
     [](const TillRepository& r) {
         // A status of unknown is dropped like a null argument, which leaves an empty object as
         // the body.
         return tillResultDropped(
             r.setTillStatus(std::nullopt, std::nullopt, std::nullopt, TillStatusENUM::unknown, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/till/status", "{}", "till_cash_report.json"},
    {"GetCashReport",
     [](const TillRepository& r) { return tillResultDropped(r.getTillCashReport("c1", "s1", "t1", "k1")); }, "GET",
     "/tenants/t1/stores/s1/tills/k1/cashreports/c1", std::nullopt, "till_cash_report.json"},
    {"CommentOnly",
     [](const TillRepository& r) {
         return tillResultDropped(r.updateTillCashReport(CashReportUpdate{"Manglet 50 kr"}, "c1", "s1", "t1", "k1"));
     },
     "PUT", "/tenants/t1/stores/s1/tills/k1/cashreports/c1", R"({"comment":"Manglet 50 kr"})", "till_cash_report.json"},
    {"Withdrawal",
     [](const TillRepository& r) {
         // Unlike the calls above, this one has no result to drop, and its empty answer makes the
         // test reply with 204.
         return r.withdrawCashFromCashDrawer(CashReportWithdrawalCreate{20000, "Kaffe"}, "c1", "s1", "t1", "k1");
     },
     "POST", "/tenants/t1/stores/s1/tills/k1/cashreports/c1/withdrawals", R"({"amount":20000,"comment":"Kaffe"})", ""},
    {"OpenCashdrawer", [](const TillRepository& r) { return r.openCashdrawer("s1", "t1", "k1"); }, "POST",
     "/tenants/t1/stores/s1/tills/k1/cashdrawer", std::nullopt, ""},
};

class TillWire : public TillRepositoryTest, public ::testing::WithParamInterface<TillWireCase> {};

} // namespace

TEST_P(TillWire, SendsTheOperationWithItsUidsInPlace)
{
    const TillWireCase& c = GetParam();
    // Copied into a string so that the comparison below is of text and not of pointers.
    const std::string answer = c.answer;
    if (answer == "till_page")
        client->answer = RecordingClient::respond(200, tillPage());
    else if (!answer.empty())
        client->answer = RecordingClient::respond(200, tillFixture(c.answer));
    else
        client->answer = RecordingClient::respond(204, "");
    runTask(c.call(repository));
    // Stops the test here if nothing was sent, since first() on an empty list is not allowed. It
    // also catches an operation that sends twice.
    ASSERT_EQ(client->sent.size(), 1);
    const auto& sent = client->sent.first();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.url.path(), c.path);
    if (c.body)
        EXPECT_EQ(sent.bodyText().value_or(QString()), QString::fromUtf8(*c.body));
    else
        EXPECT_FALSE(sent.bodyText().has_value() && !sent.bodyText()->isEmpty()) << sent.bodyText()->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Till, TillWire, ::testing::ValuesIn(kTillWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TillRepositoryTest, TheTillAndItsPageComeAsModels)
{
    client->answer = RecordingClient::respond(200, tillFixture("till.json"));
    const Till till = runTask(repository.getTill("s1", "t1", "k1"));
    EXPECT_EQ(till.displayName(), "1 - Kasse 1");
    EXPECT_TRUE(till.hasCashDrawer());
    EXPECT_FALSE(till.hasCashDrawerWithControl());
    EXPECT_EQ(till.paymentTerminal, TillPaymentTerminalENUM::payex);

    client->answer = RecordingClient::respond(200, tillPage());
    const TillListResponse page = runTask(repository.listTills("s1", "t1"));
    ASSERT_EQ(page.items.size(), 1);
    // The page wraps the same fixture, so its item has to equal the till read on its own.
    EXPECT_EQ(page.items[0], till);
    EXPECT_EQ(page.itemCount(), 1);
}

TEST_F(TillRepositoryTest, ADeviceWithoutATillFailsWithTheBackendsCode)
{
    client->answer = RecordingClient::respond(404, R"({"code":"ErrTillNotFound","message":"No till for this device"})");
    try {
        runTask(repository.getTillCashReportByDeviceInToken("s1", "t1"));
        // Reached only when the call returns normally. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "found a till";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrTillNotFound");
    }
}
