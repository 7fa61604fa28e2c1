#include <gtest/gtest.h>

#include <cctype>

#include "core/diagnostics/named_log.h"
#include "core/files/base64_encoded_file.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/models/giftcard/giftcard_details.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"
#include "data/repository/exceptions.h"
#include "data/repository/giftcard_repository.h"
#include "data/repository/reports_repository.h"
#include "data/user/user_manager.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;
using api::DateTime;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

const QString kStoreReportPath = QStringLiteral("/tenants/t1/reports/turnover/stores");

// The store report fixture has the rows of the 6th and the 7th of March 2024.
const DateTime kReportFrom = DateTime::local(2024, 3, 6);
const DateTime kReportTo = DateTime::local(2024, 3, 7);

QByteArray storeTurnoverAnswer() { return tallyra::test::fixtureAnswer("tenant", "store_turnover.json"); }

TallyraUser signedInSeller(const QString& tenantUserUid)
{
    TallyraUser user;
    user.tenantUid = QStringLiteral("t1");
    user.username = QStringLiteral("kari");
    TenantUser tenantUser;
    tenantUser.tenantUserUid = tenantUserUid;
    user.tenantUser = tenantUser;
    return user;
}

StoreTurnoverOptions storesOf(QList<QString> storeUids,
                              TurnoverReportBasisENUM basis = TurnoverReportBasisENUM::settled,
                              std::optional<QString> seller = std::nullopt)
{
    StoreTurnoverOptions o;
    o.storeUids = std::move(storeUids);
    o.reportBasis = basis;
    o.tenantUserUid = std::move(seller);
    return o;
}

// Oslo time, the virtual clock, a signed-in user and a repository over the recording client.
class StoreReportCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<UserManager>(&users);
        users.setUser(signedInSeller("tu-kari"));
        client->answer = RecordingClient::respond(200, storeTurnoverAnswer());
    }
    void TearDown() override { AppRoot::self().replace<UserManager>(nullptr); }

    StoreTurnoverResponse read(StoreTurnoverOptions options, DateTime from = kReportFrom, DateTime to = kReportTo)
    {
        return runTask(reports.getTurnoverReportForStores(from, QStringLiteral("t1"), to, std::move(options)));
    }

    tallyra::test::ScopedProcessTimeZone oslo{"Europe/Oslo"};
    ScopedVirtualClock clock;
    UserManager users;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ReportsRepository reports{tallyra::test::coreApiOver(client)};
};

struct StoreCacheCase {
    const char* name;
    StoreTurnoverOptions first;
    qint64 laterMs;
    StoreTurnoverOptions second;
    // The signed-in tenant user of the second read.
    const char* secondUser;
    qsizetype calls;
};

const StoreCacheCase kStoreCacheCases[] = {
    {"the same within 600 s", storesOf({"s1", "s2"}), 600'000, storesOf({"s1", "s2"}), "tu-kari", 1},
    {"the same after 601 s", storesOf({"s1", "s2"}), 601'000, storesOf({"s1", "s2"}), "tu-kari", 2},
    {"stores reordered", storesOf({"s2", "s1"}), 1000, storesOf({"s1", "s2"}), "tu-kari", 1},
    {"a store given twice", storesOf({"s1", "s2"}), 1000, storesOf({"s2", "s1", "s2"}), "tu-kari", 1},
    {"another store", storesOf({"s1", "s2"}), 1000, storesOf({"s1"}), "tu-kari", 2},
    {"no list and an empty list", StoreTurnoverOptions{}, 1000, storesOf({}), "tu-kari", 2},
    {"another basis", storesOf({"s1"}), 1000, storesOf({"s1"}, TurnoverReportBasisENUM::ordered), "tu-kari", 2},
    {"another seller", storesOf({"s1"}, TurnoverReportBasisENUM::settled, "tu-ola"), 1000,
     storesOf({"s1"}, TurnoverReportBasisENUM::settled, "tu-per"), "tu-kari", 2},
    {"the same seller", storesOf({"s1"}, TurnoverReportBasisENUM::settled, "tu-ola"), 1000,
     storesOf({"s1"}, TurnoverReportBasisENUM::settled, "tu-ola"), "tu-kari", 1},
    {"another signed-in user", storesOf({"s1"}), 1000, storesOf({"s1"}), "tu-ola", 2},
};

class StoreReportCacheCases : public StoreReportCacheTest, public ::testing::WithParamInterface<StoreCacheCase> {};

auto storeCacheCaseName = [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
};

} // namespace

TEST_P(StoreReportCacheCases, CallsTheBackendOnlyWhenTheKeptReportDoesNotAnswer)
{
    const StoreCacheCase& c = GetParam();
    const StoreTurnoverResponse first = read(c.first);
    clock->advance(c.laterMs);
    users.setUser(signedInSeller(QString::fromUtf8(c.secondUser)));
    const StoreTurnoverResponse second = read(c.second);
    EXPECT_EQ(client->sent.size(), c.calls);
    EXPECT_EQ(second, first);
}

INSTANTIATE_TEST_SUITE_P(StoreReports, StoreReportCacheCases, ::testing::ValuesIn(kStoreCacheCases),
                         storeCacheCaseName);

TEST_F(StoreReportCacheTest, TheKeptReportAnswersOnlyTheSamePeriod)
{
    const StoreTurnoverResponse first = read(storesOf({"s1"}));
    EXPECT_EQ(first.total.fromDate, kReportFrom);
    EXPECT_EQ(first.total.toDate, kReportTo);

    read(storesOf({"s1"}), DateTime::utc(2024, 3, 5, 23), DateTime::utc(2024, 3, 6, 23));
    EXPECT_EQ(client->sent.size(), 1) << "the same instants written in UTC";
    read(storesOf({"s1"}), kReportFrom, DateTime::local(2024, 3, 7, 23, 59, 59));
    EXPECT_EQ(client->sent.size(), 2) << "to the end of the last day";
}

TEST_F(StoreReportCacheTest, AReportWithoutRowsIsNeverReused)
{
    client->answer = RecordingClient::respond(200, R"({"dates": [], "stores": [], "total": {"costAmount": 0,
        "count": 0, "discountAmount": 0, "revenueAmount": 0, "revenuePercent": 0, "turnoverAmount": 0,
        "orderCount": 0}})");
    read(storesOf({"s1"}));
    read(storesOf({"s1"}));
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(StoreReportCacheTest, WithoutTheCacheEveryReadCallsAndRenewsTheKeptReport)
{
    read(storesOf({"s1"}));
    clock->advance(500'000);
    StoreTurnoverOptions fresh = storesOf({"s1"});
    fresh.useCacheIfValid = false;
    read(fresh);
    EXPECT_EQ(client->sent.size(), 2);
    clock->advance(400'000);
    read(storesOf({"s1"}));
    EXPECT_EQ(client->sent.size(), 2) << "kept 400 s ago by the fresh read";
}

TEST_F(StoreReportCacheTest, AFailedReadKeepsTheReportBefore)
{
    const StoreTurnoverResponse first = read(storesOf({"s1"}));
    clock->advance(10'000);
    client->script(QStringLiteral("POST"), kStoreReportPath, 503,
                   R"({"code": "ErrServiceUnavailable", "message": "Reports are busy"})");
    StoreTurnoverOptions fresh = storesOf({"s1"});
    fresh.useCacheIfValid = false;
    EXPECT_THROW(read(fresh), TallyraCoreApiException);
    EXPECT_EQ(read(storesOf({"s1"})), first);
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(StoreReportCacheTest, TheStoreReadSendsThePeriodBasisSellerAndStores)
{
    read(storesOf({"s2", "s1"}, TurnoverReportBasisENUM::ordered, "tu-ola"));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url.path(), kStoreReportPath);
    EXPECT_EQ(client->sent[0].bodyText(),
              R"({"fromDateTime":"2024-03-06T00:00:00.000Z","toDateTime":"2024-03-07T00:00:00.000Z",)"
              R"("reportBasis":"ordered","tenantUserUid":"tu-ola","storeUids":["s2","s1"]})");
}

namespace {

QByteArray giftcardAnswer() { return tallyra::test::fixtureAnswer("payments", "giftcard.json"); }
QByteArray sellerTurnoverAnswer() { return tallyra::test::fixtureAnswer("tenant", "seller_turnover.json"); }
QByteArray productGroupTurnoverAnswer()
{
    return R"({"items": [], "total": {"costAmount": 0, "count": 0, "discountAmount": 0, "revenueAmount": 0,
        "revenuePercent": 0, "turnoverAmount": 0, "orderCount": 0}})";
}
QByteArray reportFileAnswer()
{
    return R"({"content": "JVBERi0=", "contentType": "application/pdf", "filename": "z-report.pdf"})";
}

using GiftcardCase = tallyra::test::RepositoryWireCase<GiftcardRepository>;
using tallyra::test::resultDropped;

const GiftcardCase kGiftcardWireCases[] = {
    {"LookUpWithCvcAndSystem",
     [](const GiftcardRepository& r) {
         return resultDropped(r.getGiftcardDetails(
             QStringLiteral("123"), ExtendedGiftcardExtensionCodeENUM::payexGiftcard, "6280001234567890", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/giftcards/6280001234567890", "extensionCode=PAYEX_GIFTCARD&cvc=123", std::nullopt,
     200, giftcardAnswer},
    {"LookUpWithAnEmptyCvcAndAnUnknownSystem",
     [](const GiftcardRepository& r) {
         return resultDropped(r.getGiftcardDetails(QString(), ExtendedGiftcardExtensionCodeENUM::unknown,
                                                   "6280001234567890", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/giftcards/6280001234567890", "", std::nullopt, 200, giftcardAnswer},
    {"LookUpWithNeither",
     [](const GiftcardRepository& r) {
         return resultDropped(r.getGiftcardDetails(std::nullopt, std::nullopt, "6280001234567890", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/giftcards/6280001234567890", "", std::nullopt, 200, giftcardAnswer},
    {"UpdateOfTheNote",
     [](const GiftcardRepository& r) {
         return resultDropped(r.updateGiftcardDetails(GiftCardUpdate{std::nullopt, std::nullopt, "Replaced"},
                                                      "6280001234567890", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/giftcards/6280001234567890", "", R"({"note":"Replaced"})", 200, giftcardAnswer},
};

class GiftcardWire : public ::testing::TestWithParam<GiftcardCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    GiftcardRepository repository{tallyra::test::coreApiOver(client)};
};

using ReportsCase = tallyra::test::RepositoryWireCase<ReportsRepository>;

const DateTime kDayFrom = DateTime::local(2024, 3, 1);
const DateTime kDayTo = DateTime::local(2024, 3, 2);

const ReportsCase kReportsWireCases[] = {
    {"Sellers",
     [](const ReportsRepository& r) {
         return resultDropped(r.getTurnoverReportForUsers(kDayFrom, "s1", "t1", kDayTo));
     },
     "POST", "/tenants/t1/reports/turnover/stores/s1/users", "",
     R"({"fromDateTime":"2024-03-01T00:00:00.000Z","toDateTime":"2024-03-02T00:00:00.000Z","reportBasis":"settled"})",
     200, sellerTurnoverAnswer},
    {"RootProductGroups",
     [](const ReportsRepository& r) {
         return resultDropped(r.getTurnoverReportForRootProductGroups(kDayFrom, TurnoverReportBasisENUM::ordered, "s1",
                                                                      "t1", kDayTo, QStringLiteral("tu-ola")));
     },
     "POST", "/tenants/t1/reports/turnover/stores/s1/product-groups", "",
     R"({"fromDateTime":"2024-03-01T00:00:00.000Z","toDateTime":"2024-03-02T00:00:00.000Z","reportBasis":"ordered",)"
     R"("tenantUserUid":"tu-ola"})",
     200, productGroupTurnoverAnswer},
    {"ProductsOfAGroup",
     [](const ReportsRepository& r) {
         return resultDropped(r.getTurnoverReportForProducts(kDayFrom, "pg-1", TurnoverReportBasisENUM::settled, "s1",
                                                             "t1", std::nullopt, kDayTo));
     },
     "POST", "/tenants/t1/reports/turnover/stores/s1/product-groups/pg-1/products", "",
     R"({"fromDateTime":"2024-03-01T00:00:00.000Z","toDateTime":"2024-03-02T00:00:00.000Z","reportBasis":"settled"})",
     200, productGroupTurnoverAnswer},
    {"OrdersOfAProduct",
     [](const ReportsRepository& r) {
         return resultDropped(r.getTurnoverReportForOrders(kDayFrom, "pg-1", "prod-1", TurnoverReportBasisENUM::settled,
                                                           "s1", "t1", std::nullopt, kDayTo));
     },
     "POST", "/tenants/t1/reports/turnover/stores/s1/product-groups/pg-1/products/prod-1/orders", "",
     R"({"fromDateTime":"2024-03-01T00:00:00.000Z","toDateTime":"2024-03-02T00:00:00.000Z","reportBasis":"settled"})",
     200, productGroupTurnoverAnswer},
    {"ZReportOfADay",
     [](const ReportsRepository& r) {
         return resultDropped(r.getZReport(DateTime::local(2024, 3, 7, 15, 30), "s1", "t1", "k1"));
     },
     "POST", "/tenants/t1/stores/s1/tills/k1/xzreport/download", "", R"({"date":"2024-03-07"})", 200, reportFileAnswer},
    {"CashControlOfADay",
     [](const ReportsRepository& r) {
         return resultDropped(r.getCashControlPerTillAndPaymentmethodAsFile(DateTime::local(2024, 3, 7), "s1", "t1"));
     },
     "POST", "/tenants/t1/reports/cashcontrolreport/stores/s1", "", R"({"date":"2024-03-07"})", 200, reportFileAnswer},
};

class ReportsWire : public ::testing::TestWithParam<ReportsCase> {
protected:
    tallyra::test::ScopedProcessTimeZone oslo{"Europe/Oslo"};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ReportsRepository repository{tallyra::test::coreApiOver(client)};
};

auto reportsCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(GiftcardWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Giftcards, GiftcardWire, ::testing::ValuesIn(kGiftcardWireCases), reportsCaseName);

TEST_P(ReportsWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportsWire, ::testing::ValuesIn(kReportsWireCases), reportsCaseName);

TEST(GiftcardRepositoryAnswers, TheCardComesBackAndARefusalNamesNeitherNumberNorCvc)
{
    auto client = std::make_shared<RecordingClient>();
    const GiftcardRepository giftcards(tallyra::test::coreApiOver(client));
    client->answer = RecordingClient::respond(200, giftcardAnswer());
    const GiftcardDetails card =
        runTask(giftcards.getGiftcardDetails(QStringLiteral("987"), std::nullopt, "6280001234567890", "s1", "t1"));
    EXPECT_EQ(card.balance, 50000);
    EXPECT_TRUE(card.active());

    QStringList lines;
    setNamedLogSink([&lines](const QString& name, const QString& message) { lines.append(name + u' ' + message); });
    client->answer = RecordingClient::respond(404, R"({"code": "ErrGiftcardNotFound", "message": "No such card"})");
    try {
        runTask(giftcards.getGiftcardDetails(QStringLiteral("987"), std::nullopt, "6280001234567890", "s1", "t1"));
        ADD_FAILURE() << "found";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrGiftcardNotFound");
    }
    setNamedLogSink({});
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("6280001234567890"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("987"))) << line.toStdString();
    }
}
