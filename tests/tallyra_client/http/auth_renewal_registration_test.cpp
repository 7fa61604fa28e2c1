/*
 * Drives the device and the user auth middleware through a token renewal whose answer is held
 * back, and checks where the late result ends up. Each row of kRenewals pairs a scripted answer
 * with a builder for the middleware that renews. The fixture starts one request, a test may swap
 * `current` while the renewal is under way, and then the answer is released. The outcome shows in
 * the `saved` lists of the two registrations and in the failure flags of the notifier that SetUp
 * puts into AppRoot. renewHeld() has to come before answer(), which releases what the former held.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "http/global_device_auth_middleware.h"
#include "http/global_user_auth_middleware.h"
#include "http/middleware_contract.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/test_paths.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra;

namespace auth_renewal_registration_tests {

// The tokens of one registration, known by its refresh token; what is stored in it is kept.
class RegistrationOf final : public RegistrationTokens {
public:
    explicit RegistrationOf(QString refresh) : refresh(std::move(refresh)) {}
    QString getDeviceToken() const override { return QStringLiteral("device-of-") + refresh; }
    QString getDeviceRefreshToken() const override { return refresh; }
    bool isDeviceTokenValid() const override { return deviceValid; }
    QCoro::Task<void> saveDeviceToken(QString token) override
    {
        // The prefix tells the two kinds of token apart in one list: a stored device-token-2 is
        // kept as "device device-token-2".
        saved.append(QStringLiteral("device ") + token);
        co_return;
    }
    QString accessToken() const override { return {}; }
    // Not valid, like the device token by default, so that an intercepted request has something to
    // renew.
    bool isAccessTokenValid() const override { return false; }
    QCoro::Task<void> saveAccessToken(QString token) override
    {
        saved.append(QStringLiteral("access ") + token);
        co_return;
    }

    QString refresh;
    bool deviceValid = false;
    QStringList saved;
};

class Kari final : public SignedInUser {
public:
    SignInCredentials signInCredentials() const override
    {
        return {QStringLiteral("1001"), QStringLiteral("demo1001"), QStringLiteral("user-demo-1")};
    }
};

QByteArray fixture(const char* area, const char* name)
{
    std::ifstream in(std::string(test::fixturesDir()) + "/" + area + "/" + name);
    // A file that cannot be opened reads as an empty array, not as an error at this point.
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

struct Renewal {
    const char* name;
    // The renewal's call and its answer.
    const char* path;
    int status;
    // A function, not the bytes, so a fixture file is read when its case runs and not while the
    // static table is built.
    std::function<QByteArray()> body;
    // The middleware that renews, over the client and whichever registration is current.
    std::function<std::shared_ptr<MiddlewareContract>(std::shared_ptr<test::RecordingClient>, RegistrationTokensAccess)>
        middleware;
};

// googletest finds this by argument-dependent lookup and prints the row's name instead of a dump
// of its bytes.
void PrintTo(const Renewal& r, std::ostream* os) { *os << r.name; }

std::shared_ptr<MiddlewareContract> deviceAuth(std::shared_ptr<test::RecordingClient> client,
                                               RegistrationTokensAccess registration)
{
    auto publicApi =
        std::make_shared<api::CorePublicApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    return std::make_shared<GlobalDeviceAuthHTTPMiddleware>(publicApi, std::move(registration));
}

std::shared_ptr<MiddlewareContract> userAuth(std::shared_ptr<test::RecordingClient> client,
                                             RegistrationTokensAccess registration)
{
    // Static because the lambda below hands out a reference to it and captures nothing; the object
    // has to outlive the middleware.
    static const Kari kari;
    auto deviceApi =
        std::make_shared<api::DeviceApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    return std::make_shared<GlobalUserAuthHTTPMiddleware>(deviceApi, std::move(registration),
                                                          []() -> const SignedInUser& { return kari; });
}

const QByteArray kRefusedToken = R"({"code":"ErrInvalidToken","message":"The device token is not valid"})";

// Each call appears once with a renewed token and once refused with 401, which is the split
// renewed() makes.
const Renewal kRenewals[] = {
    {"DeviceToken", "/device/token", 200,
     [] { return QByteArray(R"({"token":"device-token-2","token_type":"Bearer","expires":3600})"); }, deviceAuth},
    {"DeviceTokenRefused", "/device/token", 401, [] { return kRefusedToken; }, deviceAuth},
    {"AccessToken", "/account", 200, [] { return fixture("tenant", "account_login.json"); }, userAuth},
    {"AccessTokenRefused", "/account", 401, [] { return kRefusedToken; }, userAuth},
};

class AuthRenewalRegistration : public ::testing::TestWithParam<Renewal> {
protected:
    void SetUp() override { AppRoot::self().replace<TokenRefreshNotifier>(&notifier); }
    // The notifier is a member of the fixture and dies with it, so AppRoot must not keep the
    // pointer.
    void TearDown() override { AppRoot::self().replace<TokenRefreshNotifier>(nullptr); }

    // Asks for a request's token while `first` is current and holds the renewal's answer.
    void renewHeld()
    {
        const Renewal& r = GetParam();
        client->script("POST", QString::fromLatin1(r.path), r.status, r.body());
        // The hold is set before the request starts; otherwise the answer could come before a test
        // has swapped the registration.
        client->holdNext("POST", QString::fromLatin1(r.path));
        // The lambda reads `current` anew at each call, so a swap made after this line is seen by
        // the middleware.
        middleware = r.middleware(client, [this]() -> RegistrationTokens& { return *current; });
        // The spawned task refers to `request`, `done` and the middleware, which are members so
        // that they outlive this function.
        spawn(run(middleware->interceptRequest(request), &done), QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return !client->sent.isEmpty(); }));
    }
    void answer()
    {
        client->releaseOldest("POST", QString::fromLatin1(GetParam().path));
        ASSERT_TRUE(test::pumpUntil([&] { return done; }));
    }
    // A refused renewal may end the request with an exception. It is swallowed here so that `done`
    // is set either way and answer() does not wait in vain.
    static QCoro::Task<void> run(QCoro::Task<void> task, bool* done)
    {
        try {
            co_await std::move(task);
        } catch (...) {}
        *done = true;
    }
    bool renewed() const { return GetParam().status == 200; }

    TokenRefreshNotifier notifier;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    RegistrationOf first{QStringLiteral("refresh-1")};
    RegistrationOf second{QStringLiteral("refresh-2")};
    RegistrationOf* current = &first;
    std::shared_ptr<MiddlewareContract> middleware;
    RequestData request{Method::GET, QUrl(QStringLiteral("https://core.example/probe")),
                        std::make_shared<api::HttpHeaders>(), api::HttpBody{}};
    bool done = false;
};

// Another registration took the place of the one renewed for (a new link; in the tests, the next
// test's): the late answer is not stored in it, nor is a late refusal told as its own.
TEST_P(AuthRenewalRegistration, AnAnswerForARegistrationThatWasReplacedIsStoredInNoneAndToldToNone)
{
    ASSERT_NO_FATAL_FAILURE(renewHeld());
    current = &second;
    ASSERT_NO_FATAL_FAILURE(answer());
    // With a 200 row the two lists are the checks that can fail, with a 401 row the two flags
    // below.
    EXPECT_EQ(first.saved, QStringList{});
    EXPECT_EQ(second.saved, QStringList{});
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());
    EXPECT_FALSE(notifier.accessTokenRefreshFailed().value());
}

TEST_P(AuthRenewalRegistration, AnAnswerForTheRegistrationStillCurrentIsStoredInItOrToldAsItsRefusal)
{
    ASSERT_NO_FATAL_FAILURE(renewHeld());
    ASSERT_NO_FATAL_FAILURE(answer());
    // The QByteArray makes this a comparison of text; two bare char pointers would be compared by
    // address.
    const bool device = QByteArray(GetParam().path) == "/device/token";
    if (renewed())
        EXPECT_EQ(first.saved.size(), 1) << first.saved.join(u',').toStdString();
    else
        EXPECT_TRUE(device ? notifier.deviceTokenRefreshFailed().value() : notifier.accessTokenRefreshFailed().value());
}

// The row's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Renewals, AuthRenewalRegistration, ::testing::ValuesIn(kRenewals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace auth_renewal_registration_tests
