#include <gtest/gtest.h>

#include <memory>

#include "core/state/spawn.h"
#include "http/global_device_auth_middleware.h"
#include "http/http_exceptions.h"
#include "http/middleware_contract.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra;

namespace auth_middleware_lifetime_tests {

// The tokens of a registration that counts what is stored in it.
class CountingTokens final : public RegistrationTokens {
public:
    QString getDeviceToken() const override { return device; }
    QString getDeviceRefreshToken() const override { return QStringLiteral("refresh-1"); }
    bool isDeviceTokenValid() const override { return false; }
    QCoro::Task<void> saveDeviceToken(QString token) override
    {
        saved.append(token);
        co_return;
    }
    QString accessToken() const override { return {}; }
    bool isAccessTokenValid() const override { return false; }
    QCoro::Task<void> saveAccessToken(QString) override { co_return; }

    QString device;
    QStringList saved;
};

struct Outcome {
    bool done = false;
    bool aborted = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        try {
            co_await std::move(task);
        } catch (const RequestAbortedException&) {
            aborted = true;
        } catch (...) {}
        done = true;
    }
};

// A program that goes while its device token is being renewed (a restart, a test's end): the
// answer that comes after touches neither the middleware nor the registration it had, and the
// waiting request is dropped.
TEST(DeviceAuthMiddlewareLifetime, ARenewalAnsweredAfterTheMiddlewareWentTouchesNothingAndDropsTheRequest)
{
    auto client = std::make_shared<test::RecordingClient>();
    client->script("POST", QStringLiteral("/device/token"), 200,
                   R"({"token":"device-token-2","token_type":"Bearer","expires":3600})");
    client->holdNext("POST", QStringLiteral("/device/token"));
    auto publicApi =
        std::make_shared<api::CorePublicApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    auto tokens = std::make_unique<CountingTokens>();
    CountingTokens* current = tokens.get();
    auto middleware = std::make_unique<GlobalDeviceAuthHTTPMiddleware>(
        publicApi, [&current]() -> RegistrationTokens& { return *current; });
    auto request = std::make_unique<RequestData>(Method::GET, QUrl(QStringLiteral("https://core.example/probe")),
                                                 std::make_shared<api::HttpHeaders>(), api::HttpBody{});
    Outcome outcome;
    auto started = test::start(outcome.run(middleware->interceptRequest(*request)));
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() == 1; }));
    EXPECT_FALSE(outcome.done) << "waits for the renewal";

    // The program goes: its middleware and its registration with it.
    middleware.reset();
    tokens.reset();
    current = nullptr;
    client->releaseOldest("POST", QStringLiteral("/device/token"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.aborted);
}

// While the middleware lives, the answer goes into the registration in effect when it comes: the same
// registration (its refresh token) through another object. Another registration gets nothing.
TEST(DeviceAuthMiddlewareLifetime, TheRenewedTokenGoesToTheRegistrationInEffectWhenTheAnswerComes)
{
    auto client = std::make_shared<test::RecordingClient>();
    client->script("POST", QStringLiteral("/device/token"), 200,
                   R"({"token":"device-token-2","token_type":"Bearer","expires":3600})");
    client->holdNext("POST", QStringLiteral("/device/token"));
    auto publicApi =
        std::make_shared<api::CorePublicApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    CountingTokens first;
    CountingTokens second;
    CountingTokens* current = &first;
    GlobalDeviceAuthHTTPMiddleware middleware(publicApi, [&current]() -> RegistrationTokens& { return *current; });
    RequestData request(Method::GET, QUrl(QStringLiteral("https://core.example/probe")),
                        std::make_shared<api::HttpHeaders>(), api::HttpBody{});
    Outcome outcome;
    auto started2 = test::start(outcome.run(middleware.interceptRequest(request)));
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() == 1; }));
    current = &second;
    client->releaseOldest("POST", QStringLiteral("/device/token"));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_TRUE(first.saved.isEmpty());
    EXPECT_EQ(second.saved, QStringList{QStringLiteral("device-token-2")});
}

} // namespace auth_middleware_lifetime_tests
