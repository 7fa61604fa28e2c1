#include <gtest/gtest.h>

#include "app/api_clients.h"
#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "data/user/user_manager.h"
#include "http/global_user_auth_middleware.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/app_localizations.h"
#include "standin/route_faults.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// The users of the demo device's store: four staff and the support account.
constexpr qsizetype kStoreDeviceUsers = 5;

// The time-out is a template argument because the harness is built with the fixture's members,
// before SetUp or a test body could choose another value.
template <int RequestTimeoutMs>
class AuthMiddlewaresWith : public ::testing::Test {
protected:
    // Static because it runs in the initializer of h, while the fixture is still under
    // construction; it depends on nothing but the template argument.
    static ClientHarness::Options harnessOptions()
    {
        ClientHarness::Options o;
        o.requestTimeoutMs = RequestTimeoutMs;
        return o;
    }

    // The app root receives the addresses of fixture members and both handlers capture this, so
    // everything installed here has to be withdrawn again in TearDown.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString& where) { reports.append(where); });
        setNamedLogSink([this](const QString& name, const QString& line) { logs.append(name + u'|' + line); });
    }
    // Runs while the members still exist. Without it the app root would keep pointers into a
    // destroyed fixture, and the handlers would append to lists that are gone.
    void TearDown() override
    {
        setNamedLogSink({});
        setUnexpectedErrorHandler({});
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Counts renewals sent, granted or not. Linking the demo device adds none, so a test can
    // compare with absolute numbers as well as with differences.
    int renewals() { return h.standin().count("POST", "/device/token"); }
    // Counts attempts, including those refused or never answered; use acceptedSignIns() where only
    // a granted token matters.
    int signIns() { return h.standin().count("POST", "/account"); }
    // Sign-ins the stand-in answered with a token (one refused for its device token is sent again).
    int acceptedSignIns()
    {
        int n = 0;
        // The conditional is evaluated before the addition, so an entry adds 1 only when method,
        // path and status all match, and 0 otherwise.
        for (const auto& r : h.standin().received())
            n += r.method == "POST" && r.path == u"/account" && r.status == 200 ? 1 : 0;
        return n;
    }
    // A QCoro task starts running when it is called, not when it is awaited. Calling this several
    // times before the first runTask therefore puts the requests in flight together.
    QCoro::Task<api::DeviceUserListResponse> users_() { return h.api().deviceApi->listDeviceUsers({}, std::nullopt); }
    // A request of the user client; the stand-in checks its token and then knows no such route.
    int userRequestStatus()
    {
        // A 404 is the good outcome here: the token was accepted and only the route is unknown,
        // while 401 means the token was refused. Exceptions other than ApiException pass through
        // to the test.
        try {
            runTask(h.api().coreApi->frame().sendForNone(api::ApiRequest::get("/tenants/tenant-demo/probe")));
        } catch (const api::ApiException& e) {
            return e.statusCode();
        }
        return 200;
    }
    void signInUser(const QString& password = "demo1002")
    {
        TallyraUser user;
        user.username = "1002";
        user.password = password;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        user.tenantUser = tenantUser;
        users.setUser(user);
    }

    // Declaration order matters: the virtual clock, the notifier and the user manager are built
    // before the harness and destroyed after it.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h{harnessOptions()};
    QStringList reports;
    QStringList logs;
};

using AuthMiddlewares = AuthMiddlewaresWith<HttpClientWithMiddleware::kDefaultRequestTimeoutMs>;

} // namespace

TEST_F(AuthMiddlewares, EmptyOrMalformedDeviceTokenIsRenewedFirst)
{
    h.linkDemoDevice();
    // Three unusable forms: nothing at all, text without the parts of a JWT, and text with three
    // parts but no readable content. Each has to cost exactly one renewal and still end in a full
    // user list.
    for (const QString& stored : {QString(), QStringLiteral("not-a-jwt"), QStringLiteral("a.b.c")}) {
        OnboardingDataChange change;
        change.deviceToken = stored;
        runTask(h.device().saveCurrentOnboardingData(change));
        const int before = renewals();
        EXPECT_EQ(runTask(users_()).items.size(), kStoreDeviceUsers);
        EXPECT_EQ(renewals(), before + 1) << stored.toStdString();
        EXPECT_TRUE(h.device().isDeviceTokenValid());
    }
    EXPECT_TRUE(logs.contains("_verifyDeviceTokenValid|Refreshing device token..."));
    EXPECT_TRUE(logs.contains("_verifyDeviceTokenValid|Device token was successfully refreshed"));
    // Looks for the token in use at the end. An empty token would be found in every line, so this
    // check relies on the loop having left a valid one.
    for (const auto& line : logs)
        EXPECT_FALSE(line.contains(h.device().getDeviceToken())) << "a token in a log line";
}

TEST_F(AuthMiddlewares, ExpiredTokenIsRenewedOnceForConcurrentRequests)
{
    h.linkDemoDevice();
    const QString linked = h.device().getDeviceToken();
    EXPECT_EQ(runTask(users_()).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(renewals(), 0);

    // Brings the token to one second before its expiry; the request must go out without a renewal.
    vc->advance(59'000); // one second ahead still counts as valid
    EXPECT_EQ(runTask(users_()).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(renewals(), 0);

    // The total is now 59,000 + 1,000 = 60,000 ms, the moment of expiry, which already counts as
    // expired. All three requests start before the first is waited for, so the later ones must
    // share the renewal under way: 1 renewal, not 3.
    vc->advance(1'000);
    auto a = users_();
    auto b = users_();
    auto c = users_();
    EXPECT_EQ(runTask(std::move(a)).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(runTask(std::move(b)).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(runTask(std::move(c)).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(renewals(), 1);
    EXPECT_NE(h.device().getDeviceToken(), linked);
    // The refresh token is kept.
    EXPECT_EQ(standin::credentialDigest(h.device().getDeviceRefreshToken()),
              h.standin().store().devices[0].refreshTokenDigest);
}

TEST_F(AuthMiddlewares, RenewalRequestedByTheBackendRepeatsTheRequest)
{
    h.linkDemoDevice();
    // The tokens become invalid on the backend only. The PC still takes its token for valid and
    // sends it, so it is the refusal that sets off the renewal, not the check before sending.
    h.standin().invalidateDeviceTokens();
    // Both requests go out with the invalidated token and are repeated after the refusal: 2
    // requests sent 2 times each make the 4 received.
    auto a = users_();
    auto b = users_();
    EXPECT_EQ(runTask(std::move(a)).items.size(), kStoreDeviceUsers);
    EXPECT_EQ(runTask(std::move(b)).items.size(), kStoreDeviceUsers);
    // Both were refused; the second found the token already renewed.
    EXPECT_EQ(h.standin().count("GET", "/device/users"), 4);
    EXPECT_EQ(renewals(), 1);
}

TEST_F(AuthMiddlewares, RefusedRenewalRequiresOnboarding)
{
    h.linkDemoDevice();
    // The empty token forces a renewal and the unknown refresh token gets it refused, so the
    // device has no way left to obtain a token.
    OnboardingDataChange change;
    change.deviceToken = QString();
    change.deviceRefreshToken = QStringLiteral("revoked");
    runTask(h.device().saveCurrentOnboardingData(change));
    try {
        runTask(users_());
        FAIL() << "no failure";
    } catch (const OnboardingRequiredException& e) {
        EXPECT_EQ(e.cause(), "Unable to refresh device token");
        EXPECT_EQ(e.method(), "GET");
        EXPECT_EQ(e.url().path(), "/device/users");
    }
    EXPECT_TRUE(notifier.deviceTokenRefreshFailed().value());
    EXPECT_EQ(reports, QStringList{"_verifyDeviceTokenValid"});
    EXPECT_EQ(h.standin().count("GET", "/device/users"), 0);
}

TEST_F(AuthMiddlewares, OfflineRefusesBeforeAnyRenewal)
{
    h.linkDemoDevice();
    // 61 seconds put the token past its expiry, so the renewal is the first thing to need the
    // network. An unreachable backend says nothing about the refresh token, hence no failure
    // notice and no report.
    vc->advance(61'000);
    h.stopStandin();
    // The renewal itself cannot reach the backend: the network failure, and no notice.
    EXPECT_THROW(runTask(users_()), NoInternetConnectionException);
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(AuthMiddlewares, RenewalsInARowAreBounded)
{
    // A backend that asks for a renewal of every token it is given.
    tallyra::test::LoopbackServer backend([](const tallyra::test::LoopbackServer::Received& r) {
        // The token route grants every renewal and everything else is refused with a demand for
        // another one, so only the client's own limit can end the exchange.
        if (r.target.startsWith("/device/token"))
            return tallyra::test::LoopbackServer::answer(
                200,
                R"({"expires":60,"token":"eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln","token_type":"Bearer"})");
        return tallyra::test::LoopbackServer::answer(401, R"({"code":"RequestDeviceTokenRefresh","message":"again"})");
    });
    h.pointAt(backend.url("/vx"));
    try {
        runTask(users_());
        FAIL() << "no failure";
    } catch (const api::ApiException& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    int attempts = 0;
    // Renewals arrive at the same server, so the attempts are picked out by target. The expected
    // number is the first send plus kMaxResends repeats.
    for (const auto& r : backend.received())
        attempts += r.target.startsWith("/device/users") ? 1 : 0;
    EXPECT_EQ(attempts, HttpClientWithMiddleware::kMaxResends + 1);
}

TEST_F(AuthMiddlewares, AccessTokenIsRenewedBySigningInAgain)
{
    h.linkDemoDevice();
    signInUser();
    EXPECT_EQ(userRequestStatus(), 404); // the token passed, the route is unknown
    EXPECT_EQ(signIns(), 1);
    const QString access = h.device().accessToken();
    EXPECT_TRUE(h.device().isAccessTokenValid());
    EXPECT_EQ(h.standin().received().last().authorization, "Bearer " + access.toLatin1());

    // The token from the first sign-in is still valid, so the count of sign-ins stays at 1.
    EXPECT_EQ(userRequestStatus(), 404);
    EXPECT_EQ(signIns(), 1);

    // Takes both the access token and the device token past their expiry, so the sign-in needs a
    // device renewal of its own first.
    vc->advance(61'000);
    int a = 0, b = 0;
    // The captures live in the lambda object, not in the coroutine's frame. The lambda must stay a
    // named local that outlives the running task; calling a temporary one would leave the
    // references dangling after the first suspension.
    auto first = [&]() -> QCoro::Task<void> {
        try {
            co_await h.api().coreApi->frame().sendForNone(api::ApiRequest::get("/tenants/tenant-demo/probe"));
        } catch (const api::ApiException& e) {
            a = e.statusCode();
        }
    };
    auto second = [&]() -> QCoro::Task<void> {
        try {
            co_await h.api().coreApi->frame().sendForNone(api::ApiRequest::get("/tenants/tenant-demo/probe"));
        } catch (const api::ApiException& e) {
            b = e.statusCode();
        }
    };
    auto t1 = test::start(first());
    auto t2 = test::start(second());
    // Zero stands for no failure yet. A request that succeeded would also leave its variable at 0,
    // so this wait ends only when both have been answered with an error status.
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return a != 0 && b != 0; }));
    EXPECT_EQ(a, 404);
    EXPECT_EQ(b, 404);
    // One sign-in for both; the device token, expired as well, was renewed on the way.
    EXPECT_EQ(signIns(), 2);
    EXPECT_EQ(renewals(), 1);
    EXPECT_NE(h.device().accessToken(), access);
    EXPECT_TRUE(logs.contains("_verifyAccessTokenValid|Refreshing access token..."));
}

TEST_F(AuthMiddlewares, RefusedSignInIsToldAndTheRequestGoesOn)
{
    h.linkDemoDevice();
    // The wrong password makes the sign-in fail, yet the user request is still sent and its 401
    // comes from the backend. A device request whose renewal is refused is not sent at all.
    signInUser("changed-meanwhile");
    EXPECT_EQ(userRequestStatus(), 401);
    EXPECT_TRUE(notifier.accessTokenRefreshFailed().value());
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());
    // The uid is the one signInUser stored, which ties the notice to the user whose sign-in was
    // refused.
    EXPECT_EQ(notifier.takeAccessTokenRefusedTenantUserUid(), "user-demo-2");
    EXPECT_EQ(reports, QStringList{"_verifyAccessTokenValid"});
    // Sent with the old (empty) token; the trailing blank of the header does not travel.
    EXPECT_EQ(h.standin().received().last().authorization.trimmed(), "Bearer");
}

TEST_F(AuthMiddlewares, DeviceRenewalRefusedDuringSignInCountsAsRefusedSignIn)
{
    h.linkDemoDevice();
    signInUser();
    // Without a usable device token the sign-in cannot be made, so one cause raises both notices.
    // The user request goes out all the same, as the last path received shows.
    OnboardingDataChange change;
    change.deviceToken = QString();
    change.deviceRefreshToken = QStringLiteral("revoked");
    runTask(h.device().saveCurrentOnboardingData(change));
    EXPECT_EQ(userRequestStatus(), 401);
    EXPECT_TRUE(notifier.accessTokenRefreshFailed().value());
    EXPECT_TRUE(notifier.deviceTokenRefreshFailed().value());
    EXPECT_EQ(h.standin().received().last().path, "/tenants/tenant-demo/probe");
}

namespace {

// A request of a user client: its status (200 for an answer the frame took) and the text the user
// would read of a refusal.
int authProbeStatus(const api::ApiFrame& frame, api::ApiRequest request, QString* shown = nullptr)
{
    try {
        runTask(frame.sendForNone(std::move(request)));
    } catch (const api::ApiException& e) {
        // The text is written only on a refusal, and becomes empty if the exception has no message
        // for the user; after a success the caller's string is unchanged.
        if (shown)
            *shown = TallyraCoreApiException(e).userMessage().value_or(QString());
        return e.statusCode();
    }
    return 200;
}

} // namespace

// The backend's clock runs a day ahead of this PC's: the access token it gave is expired for it and
// valid for the PC. Its refusal renews the token once; a read, or a change that is the same when
// made twice, goes again; a POST that makes a record is told to the caller in the app's words and
// goes through when the user sends it again.
TEST_F(AuthMiddlewares, AnAccessTokenTheBackendCallsExpiredIsRenewedAndAReadSentAgain)
{
    struct Case {
        const char* name;
        api::Verb verb;
        const char* path;
        bool sentAgain;
    };
    // The search and the new record are both POSTs and differ only in path, so the verb alone
    // cannot decide whether a request may be repeated.
    const Case cases[] = {
        {"a read", api::Verb::GET, "/tenants/tenant-demo/probe", true},
        {"a search", api::Verb::POST, "/tenants/tenant-demo/orders/search", true},
        {"a change", api::Verb::PUT, "/tenants/tenant-demo/probe", true},
        {"a deletion", api::Verb::DELETE, "/tenants/tenant-demo/probe", true},
        {"a record made", api::Verb::POST, "/tenants/tenant-demo/probe", false},
    };
    h.linkDemoDevice();
    signInUser();
    // Obtains the first access token, so that every case below starts with one the PC considers
    // valid.
    ASSERT_EQ(userRequestStatus(), 404);
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case moves the backend one day further, because the token renewed in the previous
        // case is good by the backend's last clock. The second case, for instance, runs at day 2
        // with a token given at day 1. The PC's clock stays put.
        h.standin().setClock(appClock().nowUtc().addDays(++day));
        ASSERT_TRUE(h.device().isAccessTokenValid()) << "valid by this PC's clock";
        const QString before = h.device().accessToken();
        // Accepted sign-ins are compared because the backend's moved clock can also get a sign-in
        // refused for its device token and sent again, which would raise the plain count.
        const int signInsBefore = acceptedSignIns();
        const QByteArray method = verbName(c.verb).toLatin1();
        const QString path = QString::fromLatin1(c.path);
        const int sentBefore = h.standin().count(method, path);
        api::ApiRequest request = api::ApiRequest::get(path);
        request.verb = c.verb;
        if (c.verb == api::Verb::POST)
            request.body = api::Json::object();
        QString shown;
        // The request is passed as a copy, since the case that is not repeated sends the same one
        // again below.
        const int status = authProbeStatus(h.api().coreApi->frame(), request, &shown);
        // Compares two conditions: the caller sees 401 exactly when the request was not sent
        // again. The repeated ones end in another status, printed on failure.
        EXPECT_EQ(status == 401, !c.sentAgain) << status;
        EXPECT_EQ(h.standin().count(method, path) - sentBefore, c.sentAgain ? 2 : 1);
        EXPECT_EQ(acceptedSignIns(), signInsBefore + 1) << "renewed once";
        EXPECT_NE(h.device().accessToken(), before);
        EXPECT_FALSE(notifier.accessTokenRefreshFailed().value());
        if (!c.sentAgain) {
            // Nobody reads the backend's words; the next try goes through with the renewed token.
            EXPECT_EQ(shown, AppLocalizations::current().accessTokenRenewedTryAgain());
            EXPECT_NE(authProbeStatus(h.api().coreApi->frame(), request), 401);
            EXPECT_EQ(acceptedSignIns(), signInsBefore + 1);
        }
    }
}

// Two requests refused together share one sign-in; a write the predicate names goes again; a
// refused sign-in leaves the refusal to the caller and tells the notifier.
TEST_F(AuthMiddlewares, AccessTokenExpiryRenewsOnceForAllAndAskedWritesGoAgain)
{
    h.linkDemoDevice();
    signInUser();
    ASSERT_EQ(userRequestStatus(), 404);
    QStringList asked;
    // The accessors spell out reference return types; a lambda without them would return by value,
    // and the middleware would not be working on the harness's device and the fixture's user.
    auto middleware = std::make_shared<GlobalUserAuthHTTPMiddleware>(
        h.api().deviceApi, [this]() -> RegistrationTokens& { return h.device(); },
        [this]() -> const SignedInUser& { return users; },
        [&asked](Method method, QUrl url) -> QCoro::Task<bool> {
            // Allows POST and holds back PUT, the reverse of how the same path is treated in the
            // test above. The outcome therefore shows that the predicate decides.
            asked << methodName(method) + u' ' + url.path();
            co_return method == Method::POST;
        });
    // Takes the harness client's configuration but gets an HTTP client built with this middleware
    // alone.
    api::CoreApi core(h.api().coreApi->frame().config(), HttpClientWithMiddleware::build({middleware}));
    const auto probe = [](api::Verb verb) {
        api::ApiRequest request = api::ApiRequest::get(QStringLiteral("/tenants/tenant-demo/probe"));
        request.verb = verb;
        return request;
    };

    h.standin().setClock(appClock().nowUtc().addDays(1));
    int signInsBefore = acceptedSignIns();
    int a = 0, b = 0;
    // The status is a reference parameter, so the coroutine writes into a or b after suspension;
    // these and the lambda itself must outlive both tasks.
    const auto send = [&core, &probe](api::Verb verb, int& status) -> QCoro::Task<void> {
        try {
            co_await core.frame().sendForNone(probe(verb));
        } catch (const api::ApiException& e) {
            status = e.statusCode();
        }
    };
    auto t1 = test::start(send(api::Verb::POST, a));
    auto t2 = test::start(send(api::Verb::PUT, b));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return a != 0 && b != 0; }));
    EXPECT_EQ(a, 404) << "the predicate let the write go again";
    EXPECT_EQ(b, 401) << "and kept the other back";
    EXPECT_EQ(acceptedSignIns(), signInsBefore + 1);
    // Which of the two refusals is handled first is not fixed, so the list is sorted before the
    // comparison. The parentheses around the expected list keep the macro from splitting it at its
    // comma.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"POST /tenants/tenant-demo/probe", "PUT /tenants/tenant-demo/probe"}));

    // The sign-in is refused (the password changed meanwhile): the refusal stays the caller's.
    h.standin().setClock(appClock().nowUtc().addDays(2));
    // The access token in hand still looks valid to the PC, so the request is sent first and the
    // wrong password matters only when the refusal leads to a new sign-in.
    signInUser("changed-meanwhile");
    signInsBefore = acceptedSignIns();
    const int triesBefore = signIns();
    EXPECT_EQ(authProbeStatus(core.frame(), probe(api::Verb::GET)), 401);
    EXPECT_EQ(acceptedSignIns(), signInsBefore);
    EXPECT_GT(signIns(), triesBefore) << "the sign-in was tried";
    EXPECT_TRUE(notifier.accessTokenRefreshFailed().value());
    // The 2 entries come from the first half. The predicate is asked only once a renewed token
    // makes a repeat possible.
    EXPECT_EQ(asked.size(), 2) << "nothing asked without a renewed token";
}

TEST_F(AuthMiddlewares, OfflineWatchRefusesEveryClientAtOnce)
{
    h.linkDemoDevice();
    int refusals = 0;
    // Both managers are connected to the same counter, so a refusal is counted whichever of them
    // announces it.
    QObject::connect(&h.network(), &NetworkManager::failedHttpRequest, [&] { ++refusals; });
    // The watch reports offline after its confirmation probes (all refused here).
    auto offline = std::make_unique<NetworkManager>(
        [] {
            struct Down final : ReachabilityChecker {
                QCoro::Task<bool> hasInternetAccess() override { co_return false; }
            };
            return std::make_unique<Down>();
        },
        [] { return QList<ConnectivityResult>{}; });
    AppRoot::self().replace<NetworkManager>(offline.get());
    runTask(offline->init());
    QObject::connect(offline.get(), &NetworkManager::failedHttpRequest, [&] { ++refusals; });
    const int before = int(h.standin().received().size());
    // Makes a device renewal due as well. The unchanged request count then proves that neither a
    // renewal nor a sign-in was tried while offline.
    vc->advance(61'000);
    EXPECT_THROW(runTask(users_()), NoInternetConnectionException);
    EXPECT_THROW(runTask(h.api().coreApi->frame().sendForNone(api::ApiRequest::get("/tenants/tenant-demo/x"))),
                 NoInternetConnectionException);
    // Gives pending events a chance to run before counting; two requests must give exactly two
    // notices.
    tallyra::test::pumpEvents(20);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(int(h.standin().received().size()), before);
    // The harness's manager has to be back in the app root before the local one is destroyed at
    // the end of the test.
    AppRoot::self().replace<NetworkManager>(&h.network());
}

namespace {

// A renewal whose answer never came is not a refusal: the request fails as unanswered, nobody is
// signed out or sent to onboarding, and the next request renews and goes through.
struct UnansweredRenewal {
    const char* name;
    // The operation whose route gets the fault; it has to match the flag below, the sign-in for
    // true and the device token renewal for false.
    const char* operation;
    standin::RouteFault::Kind kind;
    // Chooses the path under test: true sends a user request that has to sign in, false a device
    // request that has to renew the device token.
    bool accessToken;
};

// A time-out of 1,000 ms is passed by an advance of 2,000 ms, which is still far from the 60
// seconds after which a token expires.
class AuthRenewalUnanswered : public AuthMiddlewaresWith<1000>,
                              public ::testing::WithParamInterface<UnansweredRenewal> {};

} // namespace

TEST_P(AuthRenewalUnanswered, FailsAsUnansweredAndSignsNobodyOut)
{
    const UnansweredRenewal& c = GetParam();
    h.linkDemoDevice();
    if (c.accessToken) {
        signInUser();
    } else {
        OnboardingDataChange change;
        change.deviceToken = QString();
        runTask(h.device().saveCurrentOnboardingData(change));
    }
    h.standin().faultRoute(QString::fromLatin1(c.operation), {c.kind});
    std::exception_ptr failure;
    bool done = false;
    // Any exception is kept for inspection, and done is set on both paths, so the wait ends
    // whether the request fails or unexpectedly succeeds.
    const auto request = [&]() -> QCoro::Task<void> {
        try {
            if (c.accessToken)
                co_await h.api().coreApi->frame().sendForNone(api::ApiRequest::get("/tenants/tenant-demo/probe"));
            else
                co_await users_();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    const auto renewalsSent = [&] { return c.accessToken ? signIns() : renewals(); };
    auto running = test::start(request());
    // The clock may move only once the renewal is on its way: a time-out that began after the jump
    // would not have run out. A dropped connection can end the request before that, hence the
    // check of done.
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return done || renewalsSent() == 1; }));
    // The request time-out runs on the app's clock.
    vc->advance(2'000);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return done; }));
    ASSERT_TRUE(failure) << "the renewal's answer never came, yet the request went through";
    EXPECT_TRUE(isAnswerLostError(failure)) << exceptionText(failure, QStringLiteral("?")).toStdString();
    EXPECT_FALSE(notifier.accessTokenRefreshFailed().value());
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());
    // Besides the flags, no user may be recorded as refused, since a lost answer says nothing
    // about the password or the refresh token.
    EXPECT_TRUE(notifier.takeAccessTokenRefusedTenantUserUid().isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u',').toStdString();

    // The fault is used up: the next request renews and reaches the backend.
    if (c.accessToken) {
        EXPECT_EQ(userRequestStatus(), 404);
        // Two in total: the sign-in whose answer was lost and the one that now succeeds. The
        // device branch counts its renewals the same way.
        EXPECT_EQ(signIns(), 2);
    } else {
        EXPECT_EQ(runTask(users_()).items.size(), kStoreDeviceUsers);
        EXPECT_EQ(renewals(), 2);
    }
    EXPECT_FALSE(notifier.accessTokenRefreshFailed().value());
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());
}

// Crosses the two renewals with two ways of losing the answer, a cut connection and silence until
// the time-out. The names become part of the test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthRenewalUnanswered,
    ::testing::Values(
        UnansweredRenewal{"SignInCutOff", "accountLogin", standin::RouteFault::Kind::Drop, true},
        UnansweredRenewal{"SignInTimedOut", "accountLogin", standin::RouteFault::Kind::Silent, true},
        UnansweredRenewal{"DeviceRenewalCutOff", "requestDeviceToken", standin::RouteFault::Kind::Drop, false},
        UnansweredRenewal{"DeviceRenewalTimedOut", "requestDeviceToken", standin::RouteFault::Kind::Silent, false}),
    [](const ::testing::TestParamInfo<UnansweredRenewal>& info) { return std::string(info.param.name); });
