#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "data/base_list_response.h"
#include "data/models/device/device_health_status_response.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_frame.h"
#include "http/http_exceptions.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/wire/errors.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// The device API over a scripted transport, and what the failure conversion reports and logs.
class RepositoryGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString&) { ++reports; });
        setNamedLogSink([this](const QString& name, const QString& message) { logs.append(name + u'|' + message); });
    }
    void TearDown() override
    {
        setUnexpectedErrorHandler({});
        setNamedLogSink({});
    }

    template <class T>
    std::exception_ptr failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<const api::DeviceApi> deviceApi =
        std::make_shared<api::DeviceApi>(api::ApiConfig(std::make_shared<tallyra::test::FixedRegistration>()), client);
    DeviceRepository repository{deviceApi};
    int reports = 0;
    QStringList logs;
};

struct RepositoryGuardCase {
    const char* name;
    std::function<void(RecordingClient&)> script;
    std::function<void(const std::exception_ptr&)> check;
    int reports;
    int logs;
};

// The failure is an E; inspect looks at it.
template <class E, class Inspect = void (*)(const E&)>
void expectGuardFailure(
    const std::exception_ptr& error, Inspect inspect = [](const E&) {})
{
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        inspect(e);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another failure: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "another failure";
    }
}

const RepositoryGuardCase kRepositoryGuardCases[] = {
    {"RefusalIsWrappedWithTheBackendsRecord",
     [](RecordingClient& c) {
         c.script("GET", "/health", 409, R"({"code":"ErrDuplicatePrimaryKey","message":"exists"})");
     },
     [](const std::exception_ptr& e) {
         expectGuardFailure<TallyraCoreApiException>(e, [](const TallyraCoreApiException& wrapped) {
             EXPECT_EQ(wrapped.errorCode(), "ErrDuplicatePrimaryKey");
             EXPECT_EQ(wrapped.errorMessage(), "exists");
         });
         EXPECT_TRUE(isDuplicateUidError(e));
     },
     0, 1},
    {"InvalidTokenBecomesInvalidDeviceToken",
     [](RecordingClient& c) { c.script("GET", "/health", 401, R"({"code":"ErrInvalidToken","message":"no"})"); },
     [](const std::exception_ptr& e) {
         expectGuardFailure<api::InvalidDeviceTokenException>(e, [](const api::InvalidDeviceTokenException& invalid) {
             EXPECT_EQ(invalid.message(), "Invalid device token");
         });
     },
     1, 0},
    {"NetworkFailurePassesUnchanged",
     [](RecordingClient& c) {
         c.scriptFailure("GET", "/health", std::make_exception_ptr(NoInternetConnectionException()));
     },
     [](const std::exception_ptr& e) { expectGuardFailure<NoInternetConnectionException>(e); }, 0, 0},
    {"MalformedAnswerPassesUnchanged",
     [](RecordingClient& c) {
         c.script("GET", "/health", 200, R"({"status":"OK","message":"fine","environment":"STAGE"})");
     },
     [](const std::exception_ptr& e) {
         expectGuardFailure<api::DecodeError>(
             e, [](const api::DecodeError& decode) { EXPECT_EQ(decode.path(), "version"); });
     },
     0, 0},
};

class RepositoryGuardCases : public RepositoryGuard, public ::testing::WithParamInterface<RepositoryGuardCase> {};

} // namespace

TEST_P(RepositoryGuardCases, ConvertsTheFailureOfOneCall)
{
    const RepositoryGuardCase& c = GetParam();
    c.script(*client);
    const auto failure = failureOf(repository.getHealth());
    ASSERT_NE(failure, nullptr) << "succeeded";
    c.check(failure);
    EXPECT_EQ(client->sent.size(), 1);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(logs.size(), c.logs);
}

INSTANTIATE_TEST_SUITE_P(Frame, RepositoryGuardCases, ::testing::ValuesIn(kRepositoryGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RepositoryGuard, FailingRequestConversionPassesUnchangedAndSendsNothing)
{
    auto task = guarded<DeviceHealthStatusResponse>([api = deviceApi]() -> QCoro::Task<DeviceHealthStatusResponse> {
        throw std::invalid_argument("no such member");
        auto call = api->getHealth();
        const auto wire = co_await std::move(call);
        co_return DeviceHealthStatusResponse::fromTallyraCore(wire);
    });
    expectGuardFailure<std::invalid_argument>(failureOf(std::move(task)), [](const std::invalid_argument& invalid) {
        EXPECT_STREQ(invalid.what(), "no such member");
    });
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(logs.isEmpty());
}

TEST_F(RepositoryGuard, TheRepositoryStaysUsableAfterAFailure)
{
    client->script("GET", "/health", 500, "down");
    client->script(
        "GET", "/health", 200,
        R"({"status":"OK","message":"","environment":"STAGE","version":"2.1","buildNumber":"7","buildDate":"2024-03-01","minimumVersions":[]})");
    EXPECT_THROW(runTask(repository.getHealth()), TallyraCoreApiException);
    const DeviceHealthStatusResponse health = runTask(repository.getHealth());
    EXPECT_EQ(health.status, HealthStatusENUM::ok);
    EXPECT_EQ(health.environment, EnvironmentENUM::stage);
}

namespace {

using FakeIntPage = BaseListResponse<int>;

// Pages of `pageSize` numbers out of `total`, the backend claiming `claimed` as the total; the
// page numbers asked for are kept.
struct FakePageSource {
    explicit FakePageSource(qint64 total, qint64 pageSize = 30) : total(total), pageSize(pageSize) {}

    qint64 total;
    qint64 pageSize;
    qint64 claimed = -1;
    qint64 emptyFrom = -1;
    qint64 failingPage = -1;
    QList<qint64> asked;

    auto reader()
    {
        return [this](qint64 pageNumber) -> QCoro::Task<FakeIntPage> {
            asked.append(pageNumber);
            if (pageNumber == failingPage)
                throw std::runtime_error("page failed");
            FakeIntPage page;
            if (emptyFrom < 0 || pageNumber < emptyFrom) {
                const qint64 first = (pageNumber - 1) * pageSize;
                for (qint64 i = first; i < std::min(first + pageSize, total); ++i)
                    page.items.append(int(i));
            }
            page.paging = {claimed >= 0 ? claimed : total, pageSize, pageNumber};
            co_return page;
        };
    }
};

QList<int> collectFakePages(FakePageSource& pages, std::optional<qint64> maxPages = std::nullopt)
{
    auto task = collectAllPages<FakeIntPage>(pages.reader(), maxPages);
    return runTask(std::move(task));
}

} // namespace

TEST(CollectAllPages, ReadsUntilTheTotalIsCollected)
{
    FakePageSource pages(95);
    const QList<int> all = collectFakePages(pages);
    EXPECT_EQ(pages.asked, (QList<qint64>{1, 2, 3, 4}));
    ASSERT_EQ(all.size(), 95);
    EXPECT_EQ(all.first(), 0);
    EXPECT_EQ(all.last(), 94);
}

TEST(CollectAllPages, StopsAtAnEmptyPageThatClaimsMore)
{
    FakePageSource pages(95);
    pages.emptyFrom = 3;
    EXPECT_EQ(collectFakePages(pages).size(), 60);
    EXPECT_EQ(pages.asked, (QList<qint64>{1, 2, 3}));

    FakePageSource none(0);
    none.claimed = 10;
    EXPECT_TRUE(collectFakePages(none).isEmpty());
    EXPECT_EQ(none.asked, (QList<qint64>{1}));
}

TEST(CollectAllPages, AFailingPageFailsTheWhole)
{
    FakePageSource pages(95);
    pages.failingPage = 2;
    EXPECT_THROW(collectFakePages(pages), std::runtime_error);
    EXPECT_EQ(pages.asked, (QList<qint64>{1, 2}));
}

TEST(CollectAllPages, ACapStopsTheReading)
{
    FakePageSource pages(95);
    EXPECT_EQ(collectFakePages(pages, 2).size(), 60);
    EXPECT_EQ(pages.asked, (QList<qint64>{1, 2}));
}

TEST(CollectAllPages, ATotalThatNeverComesTrueEndsAtTheBound)
{
    QStringList logs;
    setNamedLogSink([&](const QString& name, const QString&) { logs.append(name); });
    FakePageSource pages(1'000'000, 1);
    EXPECT_EQ(collectFakePages(pages).size(), kCollectedPagesBound);
    EXPECT_EQ(pages.asked.size(), kCollectedPagesBound);
    EXPECT_EQ(logs, QStringList{"collectAllPages"});
    setNamedLogSink({});
}
